// Sub-items, list items and container items held by a form: their menu band,
// tear-off, glyphs, images, captions, menu options and events stream as form
// text, come back the same, and the menus read back show them.
#include <gtest/gtest.h>

#include <string>

#include "framework/Bitmap.h"
#include "framework/Form.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars_items/ItemFormSupport.h"

// A form of its own: it holds its manager, bars and items, and the handlers
// their events name.
class TSubItemRoot : public TForm {
  SONVELT_CLASS(TSubItemRoot, TForm)
public:
  using TForm::TForm;
  static void Publish(TPublisher<TSubItemRoot>& P);
  // Nothing is drawn here; the rectangle is kept so that a test can tell that the band was painted
  // and how wide it was.
  void MenuPaintBar(TdxBarItemLink*, TcxCanvas*, const RECT& R) { BandsPainted.push_back(R); }
  // The body is empty because the tests only need a method whose name can be written to the form
  // and bound again on reading.
  void MenuDetaching(TObject*) {}
  std::vector<RECT> BandsPainted;
};

// These names stand in the form text, as in "OnPaintBar = MenuPaintBar". A handler has to be
// published here before an event in the text can name it.
SONVELT_PUBLISHED(TSubItemRoot, P) {
  P.Handler("MenuPaintBar", &TSubItemRoot::MenuPaintBar);
  P.Handler("MenuDetaching", &TSubItemRoot::MenuDetaching);
}

namespace {
// The caller owns the bitmap. Its size is what counts: 16 and 32 tell the small glyph from the
// large one after reading.
TBitmap* SquareOf(int Size) {
  TBitmap* B = TBitmap::Create();
  B->SetSize(Size, Size);
  return B;
}

struct SubItemFormFixture : BarFormFixture {
  TSubItemRoot* Root = nullptr;
  void AddControls() override {
    // The form text names its objects by class, so the classes have to be registered before a test
    // reads one back.
    RegisterClasses({TSubItemRoot::StaticClass(), TdxBarManager::StaticClass(), TdxBarSubItem::StaticClass(),
                     TdxBarListItem::StaticClass(), TdxBarContainerItem::StaticClass(), TdxBarButton::StaticClass()});
  }
  void TearDown() override {
    // A failed test may leave a menu open, so it is closed while the root and the items it shows
    // still exist.
    if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    Free(Root);
    BarFormFixture::TearDown();
  }
  void NewRoot() {
    // On the first call Root is still null. On later calls the old manager, bars and items go with
    // it, so pointers to them must be looked up again with Find.
    Free(Root);
    Root = TSubItemRoot::Create(Form);
    Root->SetName("Root");
    Root->SetBounds(150, 150, 420, 300);
  }
  // The root with a manager, the bars Tools and Torn, and on Tools a menu File, a
  // list Windows and a container Group, each set away from its defaults.
  void Build() {
    NewRoot();
    TdxBarManager* M = NewManager(Root);
    M->SetName("Bars");
    M->SetMenuAnimations(maNone);
    TdxBar* Tools = M->GetBars()->Add();
    Tools->SetName("Tools");
    Tools->SetCaption("Tools");
    Tools->SetDockingStyle(dsTop);
    // Bars are counted from 0 in the order they are added: Tools is 0 and Torn is 1. The
    // DetachingBar numbers below mean these positions, so adding a bar before them would change
    // what they name.
    TdxBar* Torn = M->GetBars()->Add();
    Torn->SetName("Torn");
    Torn->SetCaption("Torn");
    auto* Cut = TdxBarButton::Create(Root);
    Cut->SetName("Cut");
    Cut->SetCaption("Cut");
    Cut->SetDescription("Moves the selection to the clipboard");

    auto* File = TdxBarSubItem::Create(Root);
    File->SetName("File");
    File->SetCaption("File");
    File->SetBarSize(20);
    File->SetDetachable(true);
    File->SetDetachingBar(1);
    // Both squares are freed when Build returns, before a test writes the form, so the tests rely
    // on the items not needing these two objects any longer.
    TOwned<TBitmap> Small(SquareOf(16)), Large(SquareOf(32));
    File->SetGlyph(Small.get());
    File->SetImageIndex(2);
    File->SetLargeGlyph(Large.get());
    File->SetLargeImageIndex(3);
    File->SetShowCaption(false);
    File->GetItemOptions()->SetSize(misLarge);
    File->GetItemOptions()->SetShowDescriptions(true);
    File->OnPaintBar = TdxBarPaintSubMenuBarEvent(Root, &TSubItemRoot::MenuPaintBar);
    File->OnDetaching = TNotifyEvent(Root, &TSubItemRoot::MenuDetaching);
    File->GetItemLinks()->AddItem(Cut);

    auto* Windows = TdxBarListItem::Create(Root);
    Windows->SetName("Windows");
    Windows->GetItems()->SetText("One\r\n-\r\nTwo\r\n");
    // DataIndex counts the entries without the dash: One is 0 and Two is 1. ItemIndex counts every
    // line, so the same entry is 2 there.
    Windows->SetDataIndex(1);
    Windows->SetShowCheck(true);
    Windows->SetBarSize(10);
    Windows->SetDetachable(true);
    Windows->SetDetachingBar(0);
    Windows->SetGlyph(Small.get());
    Windows->SetImageIndex(1);
    Windows->SetLargeGlyph(Large.get());
    Windows->SetLargeImageIndex(4);
    Windows->SetShowCaption(false);
    Windows->OnDetaching = TNotifyEvent(Root, &TSubItemRoot::MenuDetaching);

    auto* Group = TdxBarContainerItem::Create(Root);
    Group->SetName("Group");
    Group->SetBarSize(12);
    Group->SetDetachable(true);
    Group->SetDetachingBar(0);
    Group->SetImageIndex(5);
    Group->SetShowCaption(false);
    Group->OnDetaching = TNotifyEvent(Root, &TSubItemRoot::MenuDetaching);
    // Cut is a single item with two links, one in File and one here.
    Group->GetItemLinks()->AddItem(Cut);

    File->GetItemLinks()->AddItem(Windows);
    Tools->GetItemLinks()->AddItem(File);
    Tools->SetVisible(true);
  }
  template <class T>
  T* Find(const char* Name) const {
    // The result is null both when no component has the name and when it is of another class, so
    // one ASSERT_TRUE covers both.
    return dynamic_cast<T*>(Root->FindComponent(Name));
  }
};

TEST_F(SubItemFormFixture, SubItemsListsAndContainersRoundTripThroughFormText) {
  Build();
  ASSERT_EQ(2, Find<TdxBarListItem>("Windows")->GetItemIndex()) << "DataIndex 1 skips the dash";
  const std::string Text = TextOfComponent(Root);
  // Properties such as BarSize occur in several objects, so each one's own stretch of the text is
  // cut out and searched. This needs File, Windows and Group to be written in the order in which
  // Build creates them.
  const std::string FileText =
      Text.substr(Text.find("object File"), Text.find("object Windows") - Text.find("object File"));
  for (const char* Part :
       {"BarSize = 20", "Detachable = True", "DetachingBar = 1", "Glyph.Data", "ImageIndex = 2", "LargeGlyph.Data",
        "LargeImageIndex = 3", "ShowCaption = False", "ItemOptions.Size = misLarge",
        "ItemOptions.ShowDescriptions = True", "OnPaintBar = MenuPaintBar", "OnDetaching = MenuDetaching"})
    EXPECT_NE(std::string::npos, FileText.find(Part)) << Part << " missing from\n" << FileText;
  const std::string ListText =
      Text.substr(Text.find("object Windows"), Text.find("object Group") - Text.find("object Windows"));
  for (const char* Part : {"ItemIndex = 2", "BarSize = 10", "DetachingBar = 0", "ImageIndex = 1", "LargeImageIndex = 4",
                           "ShowCaption = False", "OnDetaching = MenuDetaching"})
    EXPECT_NE(std::string::npos, ListText.find(Part)) << Part << " missing from\n" << ListText;
  EXPECT_EQ(std::string::npos, ListText.find("DataIndex")) << "counted from ItemIndex, never written";

  // The root starts empty again, so whatever Find returns from here on came out of the text.
  NewRoot();
  TOwned<TMemoryStream> Binary = BinaryOfText(Text);
  ReadComponent(Binary.get(), Root);
  auto* File = Find<TdxBarSubItem>("File");
  auto* Windows = Find<TdxBarListItem>("Windows");
  auto* Group = Find<TdxBarContainerItem>("Group");
  ASSERT_TRUE(File && Windows && Group) << Text;
  EXPECT_EQ(20, File->GetBarSize());
  EXPECT_TRUE(File->GetDetachable());
  // The 1 has to lead to the second bar of the manager just read, not to one of the freed root.
  EXPECT_EQ(Find<TdxBarManager>("Bars")->GetBars()->GetBar(1), File->GetDetachingBarObject());
  EXPECT_EQ(16, File->GetGlyph()->GetWidth());
  EXPECT_EQ(2, File->GetImageIndex());
  EXPECT_EQ(32, File->GetLargeGlyph()->GetWidth());
  EXPECT_EQ(3, File->GetLargeImageIndex());
  EXPECT_FALSE(File->GetShowCaption());
  EXPECT_EQ(misLarge, File->GetItemOptions()->GetSize());
  EXPECT_TRUE(File->GetItemOptions()->GetShowDescriptions());
  // The event is compared with one made from the new Root, so the handler must have been bound to
  // this object and not merely to the right method.
  EXPECT_TRUE(File->OnPaintBar == TdxBarPaintSubMenuBarEvent(Root, &TSubItemRoot::MenuPaintBar));
  EXPECT_TRUE(File->OnDetaching == TNotifyEvent(Root, &TSubItemRoot::MenuDetaching));
  EXPECT_EQ(1, Windows->GetDataIndex());
  EXPECT_EQ(10, Windows->GetBarSize());
  EXPECT_EQ(0, Windows->GetDetachingBar());
  EXPECT_EQ(4, Windows->GetLargeImageIndex());
  EXPECT_FALSE(Windows->GetShowCaption());
  EXPECT_EQ(12, Group->GetBarSize());
  EXPECT_TRUE(Group->GetDetachable());
  EXPECT_EQ(5, Group->GetImageIndex());
  EXPECT_TRUE(Group->OnDetaching == TNotifyEvent(Root, &TSubItemRoot::MenuDetaching));
  // Comparing the whole text also covers the properties that are not checked one by one above.
  EXPECT_EQ(Text, TextOfComponent(Root)) << "written again, the text is the same";

  // A form may name the entry without the dashes.
  NewRoot();
  std::string ByData = Text;
  // 13 is the length of "ItemIndex = 2". With a 0 in its place, the 2 expected at the end can only
  // come from DataIndex.
  ByData.replace(ByData.find("ItemIndex = 2"), 13, "ItemIndex = 0");
  const std::string Strings = "Items.Strings = (";
  size_t End = ByData.find(")", ByData.find(Strings, ByData.find("object Windows")));
  // The line goes in right behind the bracket that closes the strings of Windows, so its entries
  // have been read by the time DataIndex is counted among them.
  ByData.insert(ByData.find('\n', End) + 1, "    DataIndex = 1\n");
  TOwned<TMemoryStream> Again = BinaryOfText(ByData);
  ReadComponent(Again.get(), Root);
  EXPECT_EQ(2, Find<TdxBarListItem>("Windows")->GetItemIndex()) << ByData;
}

// What the text set, the menus read back show: the side band painted by the
// form's handler, the tear-off caption, large entries with descriptions, and the
// list's checked entry.
TEST_F(SubItemFormFixture, TheMenusReadFromTheFormShowWhatItSet) {
  Build();
  const std::string Text = TextOfComponent(Root);
  NewRoot();
  TOwned<TMemoryStream> Binary = BinaryOfText(Text);
  ReadComponent(Binary.get(), Root);
  Root->Show();
  // The menu is opened by a click at a place on the screen, so the form has to be visible and in
  // front of other windows.
  SetForegroundWindow(Root->GetHandle());
  Pump();
  auto* File = Find<TdxBarSubItem>("File");
  auto* Tools = Find<TdxBarManager>("Bars")->GetBars()->GetBar(0);
  ASSERT_TRUE(File && Tools->GetBarControl());
  TCustomdxBarControl* Bar = Tools->GetBarControl();
  ClickAt(CentreOf(Bar->ItemScreenRect(Tools->GetItemLinks()->GetLink(0)->GetControl())));
  ASSERT_TRUE(PumpUntil(
      [&] {
        // The menu's control is asked for on every round, since it may not exist yet when the
        // waiting starts.
        auto* W = File->GetItemLinks()->GetBarControl();
        return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle());
      },
      2000));
  auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(File->GetItemLinks()->GetBarControl());
  ASSERT_TRUE(Menu);
  Pump();
  // The width of the band is File's BarSize of 20; the rectangle the handler was given must be
  // just as wide.
  EXPECT_EQ(20, Menu->GetSideBarWidth());
  ASSERT_FALSE(Root->BandsPainted.empty()) << "the form's handler paints the band";
  EXPECT_EQ(20, Root->BandsPainted.back().right - Root->BandsPainted.back().left);
  EXPECT_TRUE(Menu->ShowsDetachCaption());
  TdxBarItemLinks* Links = File->GetItemLinks();
  EXPECT_EQ(misLarge, Links->EffectiveItemSize());
  EXPECT_TRUE(Links->EffectiveShowDescriptions());

  // The list expands into its entries in the menu, the one its index names checked.
  ASSERT_EQ(2, Find<TdxBarListItem>("Windows")->GetItemIndex());
  TdxBarItemLinks* Shown = File->GetItemLinks();
  TdxBarButton* Checked = nullptr;
  std::string Seen;
  // The links walked here are the shown ones, in which the list item is replaced by a button for
  // each entry. Seen gathers the captions for the message should no button be down.
  for (int I = 0; I < Shown->ShownLinkCount(); ++I) {
    TdxBarItem* Item = Shown->GetShownLink(I)->GetItem();
    auto* B = dynamic_cast<TdxBarButton*>(Item);
    Seen += Item->GetCaption() + (B && B->GetDown() ? "(down) " : " ");
    if (B && B->GetDown()) Checked = B;
  }
  ASSERT_TRUE(Checked) << Seen;
  // The number in the caption leaves out the dash as DataIndex does, but starts at 1: Two is the
  // third line of the list and the second entry.
  EXPECT_EQ("&2 Two", Checked->GetCaption());
  Menu->CloseBar();
  Pump();
}
}  // namespace
