// The manager's companions: the item-class registry, groups, the shared canvas,
// image options and popup-menu links.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/ClassRegistry.h"
#include "framework/Font.h"
#include "framework/ImageList.h"
#include "framework/Label.h"
#include "framework/Panel.h"
#include "framework/Screen.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarComponents.h"
#include "suite/bars/BarItemRegistry.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarPopupMenuLinks.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarUnit.h"
#include "suite/bars/Bars.h"
#include "suite/common/SuiteException.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/suite_bars/FormTextSupport.h"

namespace {
// Tests the helpers around a bar manager one at a time. The registry, cursor and canvas tests work
// without a manager, while the fixture tests build one on the fixture's form and free it at their
// end. The two form-text tests go through ReadManagerForm, which turns text into a binary stream,
// reads that into the form and returns the manager found there. TMyButton adds nothing to its base
// but a class identity of its own, which the registry test registers and then unregisters so that
// later lookups are not affected.
class TMyButton : public TdxBarButton {
  SONVELT_CLASS(TMyButton, TdxBarButton)
public:
  using TdxBarButton::TdxBarButton;
};

// TMyButton derives from a registered class, yet its lookup stays empty until it is registered
// itself: the registry does not fall back to an ancestor's control class.
TEST(BarItemRegistry, MatchesExactClassesOnly) {
  TdxBarItemList* Registry = BarItemClassRegistry();
  EXPECT_EQ(TClass(TdxBarButtonControl::StaticClass()), TClass(Registry->ControlClassOf(TdxBarButton::StaticClass())));
  EXPECT_FALSE(Registry->ControlClassOf(TMyButton::StaticClass()));
  RegisterBarItemClass(TMyButton::StaticClass(), TdxBarButtonControl::StaticClass(), false);
  EXPECT_EQ(TClass(TdxBarButtonControl::StaticClass()), TClass(Registry->ControlClassOf(TMyButton::StaticClass())));
  // Counted while TMyButton is still registered. The same count after unregistering shows that a
  // class registered with false as the last argument is not among the listed ones.
  int Listed = Registry->ListedClassCount();
  UnregisterBarItemClass(TMyButton::StaticClass());
  EXPECT_FALSE(Registry->ControlClassOf(TMyButton::StaticClass()));
  EXPECT_EQ(Listed, Registry->ListedClassCount());
}

// The unit makes its cursors from the cursor files' bytes: each comes out a
// cursor of its own with the hot spot its drawing gives it.
TEST(BarUnitStart, TheBarCursorsAreMadeFromTheirFilesWithTheirHotSpots) {
  EnsureBarUnit();
  const struct {
    TCursor Id;
    DWORD HotX, HotY;
  } Cases[] = {{crdxBarDrag, 1, 1}, {crdxBarDragCopy, 1, 1}, {crdxBarDragNoDrop, 1, 1}, {crdxBarEditSizing, 16, 16}};
  // Starting with the default cursor makes an id that merely yields the default fail as a
  // duplicate, just like two ids sharing one handle.
  std::vector<HCURSOR> Seen{Screen->GetCursors(crDefault)};
  for (const auto& C : Cases) {
    HCURSOR Cursor = Screen->GetCursors(C.Id);
    EXPECT_EQ(0, std::count(Seen.begin(), Seen.end(), Cursor)) << C.Id;
    Seen.push_back(Cursor);
    ICONINFO Info{};
    ASSERT_TRUE(GetIconInfo(Cursor, &Info)) << C.Id;
    EXPECT_FALSE(Info.fIcon) << C.Id;
    EXPECT_EQ(C.HotX, Info.xHotspot) << C.Id;
    EXPECT_EQ(C.HotY, Info.yHotspot) << C.Id;
    // GetIconInfo hands out bitmap copies that the caller must delete. A monochrome cursor has no
    // colour bitmap, hence the test before the second delete.
    DeleteObject(Info.hbmMask);
    if (Info.hbmColor) DeleteObject(Info.hbmColor);
  }
}

TEST_F(BarFormFixture, GroupsRefuseToContainThemselves) {
  TdxBarManager* M = NewManager();
  TdxBarGroup* Outer = M->CreateGroup();
  TdxBarGroup* Inner = M->CreateGroup();
  Outer->AddMember(Inner);
  // Outer already holds Inner, so this would close the loop Outer, Inner, Outer. The next line
  // tries the shortest loop, a group within itself.
  EXPECT_THROW(Inner->AddMember(Outer), EdxException);
  EXPECT_THROW(Outer->AddMember(Outer), EdxException);
  // A refused call must leave both groups as they were: Outer with its one member, Inner with
  // none.
  EXPECT_EQ(1, Outer->MemberCount());
  EXPECT_EQ(0, Inner->MemberCount());
  // EXPECT_THROW does not hand over the exception, so the call is repeated here to read its
  // message.
  try {
    Inner->AddMember(Outer);
  } catch (const EdxException& E) {
    EXPECT_STREQ("You cannot create recursive groups", E.what());
  }
  Free(M);
}

// The manager "Bars" read into Form from form text whose manager body is Lines.
TdxBarManager* ReadManagerForm(TForm* Form, const std::string& Lines) {
  // The reader creates components from the class names in the text, so the classes must be
  // registered before reading.
  RegisterClasses({TdxBarManager::StaticClass(), TdxBarButton::StaticClass()});
  // Lines must hold complete lines, each ending in a newline, because the closing "end" of the
  // manager follows directly.
  TOwned<TMemoryStream> Binary =
      BinaryOfText("object Form: TForm\n  object Bars: TdxBarManager\n" + Lines + "  end\nend\n");
  ReadComponent(Binary.get(), Form);
  // The result is null when no "Bars" was read, so callers assert it before use.
  return static_cast<TdxBarManager*>(Form->FindComponent("Bars"));
}

// A group read from form text belongs to its manager and takes the items its names
// find (a missing one is skipped); it writes the names back.
TEST_F(BarFormFixture, AGroupReadFromFormTextGathersItsNamedItems) {
  TdxBarManager* M = ReadManagerForm(Form,
                                     "    object Open: TdxBarButton\n"
                                     "    end\n"
                                     "    object Save: TdxBarButton\n"
                                     "    end\n"
                                     "    object Files: TdxBarGroup\n"
                                     "      Items = (\n"
                                     "        'Open'\n"
                                     "        'Gone'\n"
                                     "        'Save')\n"
                                     "    end\n");
  ASSERT_TRUE(M);
  ASSERT_EQ(1, M->GroupCount());
  TdxBarGroup* Files = M->GroupByIndex(0);
  // Three names were given, but 'Gone' matches no component. The gap closes up: Save, third in the
  // text, becomes member 1.
  ASSERT_EQ(2, Files->MemberCount());
  EXPECT_EQ("Open", Files->MemberName(0));
  EXPECT_EQ("Save", Files->MemberName(1));
  // Disabling the group must reach its members, seen here through Save as the form finds it.
  Files->SetEnabled(false);
  EXPECT_FALSE(static_cast<TdxBarItem*>(Form->FindComponent("Save"))->GetEnabled());
  std::string Text = TextOfComponent(Form);
  EXPECT_NE(std::string::npos, Text.find("Items = (\r\n        'Open'\r\n        'Save')")) << Text;
  Free(M);
}

// Older forms kept the manager's bars as a collection property: each item comes
// into a bar of the manager, an item led by its index too.
TEST_F(BarFormFixture, BarsStoredAsAnOlderFormsCollectionAreRead) {
  TdxBarManager* M = ReadManagerForm(Form,
                                     "    Bars = <\n"
                                     "      item\n"
                                     "        Caption = 'File'\n"
                                     "        DockingStyle = dsBottom\n"
                                     "      end\n"
                                     "      item [1]\n"
                                     "        Caption = 'Edit'\n"
                                     "      end>\n");
  ASSERT_TRUE(M);
  ASSERT_EQ(2, M->GetBars()->NumberOfItems());
  EXPECT_EQ("File", M->GetBars()->GetBar(0)->GetCaption());
  EXPECT_EQ(dsBottom, M->GetBars()->GetBar(0)->GetDockingStyle());
  EXPECT_EQ("Edit", M->GetBars()->GetBar(1)->GetCaption());
  Free(M);
}

// Pushes nest: each pop gives back the DC, its GDI state and the canvas's
// drawing objects that were current.
TEST(BarCanvasStack, PushesAndPopsNestOnMemoryDCs) {
  HDC First = CreateCompatibleDC(nullptr);
  HDC Second = CreateCompatibleDC(nullptr);
  // An unusual colour marks Second's state before the push, so that its return after the pop can
  // be recognised.
  SetTextColor(Second, RGB(9, 9, 9));
  auto Canvas = std::unique_ptr<TdxBarCanvas>(TdxBarCanvas::Create());
  EXPECT_FALSE(Canvas->GetCanvas()->HandleAllocated());
  Canvas->PopState();  // an empty stack is left alone
  Canvas->PushDC(First);
  EXPECT_EQ(First, Canvas->DeviceContext());
  Canvas->GetCanvas()->GetFont()->SetColor(clRed);
  Canvas->PushDC(Second);
  EXPECT_EQ(Second, Canvas->DeviceContext());
  Canvas->GetCanvas()->GetFont()->SetColor(clBlue);
  // Drawing must carry the font's blue into the DC itself, replacing the 9,9,9 set above.
  Canvas->GetCanvas()->TextOut(0, 0, "x");
  EXPECT_EQ(COLORREF(clBlue), GetTextColor(Second));
  // This one pop has three effects, checked below: First is current again, the canvas font is red
  // again, and Second has its own text colour back.
  Canvas->PopState();
  EXPECT_EQ(First, Canvas->DeviceContext());
  EXPECT_EQ(clRed, Canvas->GetCanvas()->GetFont()->GetColor());
  EXPECT_EQ(RGB(9, 9, 9), GetTextColor(Second));
  Canvas->PopState();
  EXPECT_EQ(0, Canvas->StateCount());
  EXPECT_FALSE(Canvas->GetCanvas()->HandleAllocated());
  // The test owns both DCs and deletes them only after the canvas has let go of them.
  DeleteDC(Second);
  DeleteDC(First);
}

TEST_F(BarFormFixture, AFreedImageListLeavesTheImageOptions) {
  TdxBarManager* M = NewManager();
  // One list serves as both the large and the normal images, so freeing it must clear two
  // references.
  TImageList* Large = TImageList::Create(Form);
  Large->SetWidth(48);
  Large->SetHeight(48);
  M->SetLargeImages(Large);
  M->SetImages(Large);
  M->SetLargeIcons(true);
  M->SetUseLargeImagesForLargeIcons(true);
  // The size comes from the 48 by 48 list. Once that list is freed, the size falls to 32 although
  // large icons stay switched on.
  EXPECT_EQ(48, M->GlyphSize());
  Free(Large);
  EXPECT_EQ(nullptr, M->GetLargeImages());
  EXPECT_EQ(nullptr, M->GetImages());
  EXPECT_EQ(32, M->GlyphSize());
  Free(M);
}

TEST_F(BarFormFixture, PopupMenuLinksTakeTheWindowedControlOfTheSameNameWhenAssigned) {
  TdxBarManager* M = NewManager();
  // The label is needed only at the end, as the control without a window whose link cannot be
  // copied.
  TLabel* Caption = Add<TLabel>({10, 10, 100, 30});
  Caption->SetName("Caption");
  TPanel* Panel = Add<TPanel>({10, 40, 200, 140});
  Panel->SetName("Panel");
  TdxBarPopupMenu* Menu = TdxBarPopupMenu::Create(Form);
  Menu->SetName("Menu");
  TdxBarPopupMenuLink* Source = M->GetPopupMenuLinks()->Add();
  Source->SetControl(Panel);
  Source->SetPopupMenu(Menu);
  Source->SetProcessChildren(false);
  TdxBarPopupMenuLink* Copy = M->GetPopupMenuLinks()->Add();
  Copy->Assign(Source);
  // Pointers are compared: the copy refers to the same panel and menu as its source, not to
  // duplicates.
  EXPECT_EQ(Panel, Copy->GetControl());
  EXPECT_EQ(Menu, Copy->GetPopupMenu());
  EXPECT_FALSE(Copy->GetProcessChildren());
  // A control going away leaves every link.
  Free(Panel);
  EXPECT_EQ(nullptr, Source->GetControl());
  EXPECT_EQ(nullptr, Copy->GetControl());
  // A graphic control has no window to hook: copying its link is refused.
  Source->SetControl(Caption);
  TdxBarPopupMenuLink* Refused = M->GetPopupMenuLinks()->Add();
  // Setting the label on Source is accepted; it is the copying that throws.
  EXPECT_THROW(Refused->Assign(Source), EInvalidCast);
  Free(M);
}
}  // namespace
