// The control container item: an edit of the form carried onto a toolbar inside
// the place form, the bars relaying out when the edit is resized (not when it is
// moved; a control without a window too), surviving a re-created window, and the
// hatched placeholder with its named text once the edit is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "framework/Edit.h"
#include "framework/Shape.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarControlContainer.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/Bars.h"
#include "suite/common/SuiteException.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/suite_bars_items/ToolbarItemFixture.h"
#include "tests/support/DemoPictures.h"
#include "tests/support/Screenshot.h"

namespace {

class TCountingToolbar : public TFakeToolbar {
public:
  using TFakeToolbar::TFakeToolbar;
  int Rebuilds = 0;
  void Rebuild() override {
    ++Rebuilds;
    TFakeToolbar::Rebuild();
  }
};

struct ContainerFixture : ToolbarItemFixture {
  TCountingToolbar* Bar = nullptr;
  std::unique_ptr<TFakeLinksOwner> BarLinks;
  TdxBarControlContainerItem* Item = nullptr;
  TEdit* Edit = nullptr;
  void SetUp() override {
    ToolbarItemFixture::SetUp();
    Bar = Construct<TCountingToolbar>(Form);
    Bar->ChangeDockingStyle(dsTop);
    Bar->V.Painter = Toolbar->V.Painter;
    Bar->SetParent(Form);
    BarLinks = std::make_unique<TFakeLinksOwner>(M, Bar);
    Edit = Construct<TEdit>(Form);
    Edit->SetName("NameEdit");
    Edit->SetParent(Form);
    Edit->SetBounds(0, 100, 80, 21);
    Item = TdxBarControlContainerItem::Create(Form);
    Item->SetName("Holder");
    Item->SetControl(Edit);
    BarLinks->Links()->AddItem(Item);
  }
  void TearDown() override {
    BarLinks.reset();
    Free(Bar);
    ToolbarItemFixture::TearDown();
  }
  // Lays the bar out and paints it, as a shown bar does; gives the item's control.
  TdxBarControlContainerControl* Painted(TMemoryDC* Into = nullptr) {
    SIZE S = Bar->Layout();
    Bar->SetBounds(0, 0, S.cx, S.cy);
    Bar->SetVisible(true);
    Pump();
    TMemoryDC Own(std::max(1, static_cast<int>(S.cx)), std::max(1, static_cast<int>(S.cy)));
    TMemoryDC* Dc = Into ? Into : &Own;
    Bar->PaintTo(Dc->DC(), RECT{0, 0, S.cx, S.cy});
    Pump();
    return static_cast<TdxBarControlContainerControl*>(Bar->ControlOf(0));
  }
  // A move of the hosted control leaves the bars alone; a resize to Width relays
  // them out once, the item as wide as the control.
  void ExpectRelayoutOnResizeOnly(TControl* Hosted, int Width) {
    int Before = Bar->Rebuilds;
    Hosted->SetBounds(5, 3, Hosted->GetWidth(), Hosted->GetHeight());
    Pump();
    EXPECT_EQ(Before, Bar->Rebuilds) << "a move";
    Hosted->SetWidth(Width);
    Pump();
    EXPECT_EQ(Before + 1, Bar->Rebuilds) << "a resize";
    TdxBarControlContainerControl* C = Painted();
    EXPECT_EQ(Width, C->ItemBounds().right - C->ItemBounds().left);
  }
};

TEST_F(ContainerFixture, EditSitsInThePlaceFormOverTheItem) {
  TdxBarControlContainerControl* C = Painted();
  TPlaceForm* Place = Item->GetPlaceForm();
  ASSERT_TRUE(Place->HandleAllocated());
  EXPECT_EQ(Bar->GetHandle(), GetParent(Place->GetHandle()));
  EXPECT_EQ(Place, Edit->GetParent());
  EXPECT_TRUE(IsWindowVisible(Edit->GetHandle()));
  RECT R = C->ItemBounds(), Placed;
  GetWindowRect(Place->GetHandle(), &Placed);
  MapWindowPoints(nullptr, Bar->GetHandle(), reinterpret_cast<POINT*>(&Placed), 2);
  EXPECT_EQ(R.left, Placed.left);
  EXPECT_EQ(R.top, Placed.top);
  EXPECT_EQ(80, R.right - R.left) << "the item is as wide as the edit";
  EXPECT_EQ(1, SendMessageW(Place->GetHandle(), PlaceFormMessage(), 0, 0));
}

TEST_F(ContainerFixture, ResizingRelaysOutTheBarsMovingDoesNot) {
  Painted();
  int Before = Bar->Rebuilds;
  ExpectRelayoutOnResizeOnly(Edit, 120);

  // A new window keeps the edit in the bar and the size watch in place.
  HWND Old = Edit->GetHandle();
  Edit->RecreateWnd();
  Pump();
  ASSERT_NE(Old, Edit->GetHandle());
  EXPECT_EQ(Item->GetPlaceForm()->GetHandle(), GetParent(Edit->GetHandle()));
  EXPECT_TRUE(IsChild(Bar->GetHandle(), Edit->GetHandle()));
  Edit->SetWidth(90);
  Pump();
  EXPECT_EQ(Before + 2, Bar->Rebuilds);
}

// A control without a window of its own relays the bars out as well when it is
// resized, and not when it is only moved.
TEST_F(ContainerFixture, AResizedControlWithoutAWindowRelaysOutTheBars) {
  TShape* Shape = Construct<TShape>(Form);
  Shape->SetParent(Form);
  Shape->SetBounds(0, 140, 40, 20);
  Item->SetControl(Shape);
  TdxBarControlContainerControl* C = Painted();
  EXPECT_EQ(40, C->ItemBounds().right - C->ItemBounds().left);
  ExpectRelayoutOnResizeOnly(Shape, 70);
}

TEST_F(ContainerFixture, OneControlPerManagerWithTheBuiltInText) {
  EnsureBarStrings();
  ResourceStringsRepository()->SetReplacement("dxSBAR_CANTASSIGNCONTROL", "replaced");
  TdxBarControlContainerItem* Second = TdxBarControlContainerItem::Create(Form);
  TEdit* Other = Construct<TEdit>(Form);
  Second->SetControl(Other);
  try {
    Second->SetControl(Edit);
    ADD_FAILURE() << "no exception";
  } catch (const EdxException& E) {
    EXPECT_STREQ("You cannot assign the same control to more than one TdxBarControlContainerItem", E.what());
  }
  ResourceStringsRepository()->RemoveReplacement("dxSBAR_CANTASSIGNCONTROL");
  EXPECT_EQ(Other, Second->GetControl()) << "the item keeps its control";
  EXPECT_EQ(Edit, Item->GetControl());
}

// The placeholder reads the library's named string, so a text registered in its
// place takes its room too.
TEST_F(ContainerFixture, ThePlaceholderTextIsTheNamedString) {
  Free(Edit);
  auto Width = [&] {
    RECT R = Painted()->ItemBounds();
    return R.right - R.left;
  };
  const int Plain = Width();
  EnsureBarStrings();
  ResourceStringsRepository()->SetReplacement("dxSBAR_PLACEFORCONTROL",
                                              "The space this toolbar keeps for the control named ");
  const int Replaced = Width();
  ResourceStringsRepository()->RemoveReplacement("dxSBAR_PLACEFORCONTROL");
  EXPECT_GT(Replaced, Plain + 60);
  EXPECT_EQ(Plain, Width());
}

// The placeholder's hatch lies over the bar's own background: the button face
// in the classic look, the flat look's lighter toolbar colour there.
TEST_F(ContainerFixture, FreedControlLeavesTheHatchedPlaceholder) {
  Painted();
  Free(Edit);
  EXPECT_EQ(nullptr, Item->GetControl());
  for (TClass Painter : {TdxBarStandardPainter::StaticClass(), TdxBarFlatPainter::StaticClass()}) {
    SCOPED_TRACE(Painter->ClassName());
    Use(Painter);
    Bar->V.Painter = Toolbar->V.Painter;
    SIZE S = Bar->Layout();
    TMemoryDC Dc(S.cx, S.cy);
    TdxBarControlContainerControl* C = Painted(&Dc);
    RECT R = C->ItemBounds();
    EXPECT_GT(R.right - R.left, 40) << "as wide as the item's name";
    LOGBRUSH Back{};
    ASSERT_TRUE(GetObjectW(Bar->BackgroundBrush(), sizeof Back, &Back));
    int Hatch = 0, OnBack = 0, Face = 0;
    for (int Y = R.top + 1; Y < R.bottom - 1; ++Y)
      for (int X = R.left + 1; X < R.right - 1; ++X) {
        COLORREF P = Dc.Pixel(X, Y);
        Hatch += P == GetSysColor(COLOR_BTNSHADOW);
        OnBack += P == Back.lbColor;
        Face += P == GetSysColor(COLOR_BTNFACE);
      }
    const int Area = (R.right - R.left) * (R.bottom - R.top);
    EXPECT_GT(Hatch, Area / 20);
    EXPECT_GT(OnBack, Area / 3) << "the hatch's ground";
    if (Painter == TdxBarFlatPainter::StaticClass()) {
      EXPECT_NE(GetSysColor(COLOR_BTNFACE), Back.lbColor) << "the flat look's own toolbar colour";
      EXPECT_EQ(0, Face) << "the button face under the hatch";
    }
    EXPECT_FALSE(IsWindowVisible(Item->GetPlaceForm()->GetHandle()));
  }
}

// ---- in the popup of a cut-off toolbar's mark

// A real toolbar too long for the form: the buttons, then the container item
// with its own glyph and caption.
struct ContainerOverflowFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TdxBar* Bar = nullptr;
  TdxBarControlContainerItem* Item = nullptr;
  TEdit* Edit = nullptr;
  void AddControls() override {
    M = NewManager();
    M->SetHideFloatingBarsWhenInactive(false);
  }
  void TearDown() override {
    MoveTo(POINT{5, 5});
    Free(M);
    BarFormFixture::TearDown();
  }
  // The item first (the bar keeps its last links and cuts off the first ones).
  void MakeBar() {
    Bar = M->GetBars()->Add();
    Bar->SetCaption("Tools");
    Edit = TEdit::Create(Form);
    Edit->SetName("VolumeEdit");
    Edit->SetParent(Form);
    Edit->SetBounds(0, 150, 80, 21);
    Item = TdxBarControlContainerItem::Create(Form);
    Item->SetName("Holder");
    Item->SetCaption("Volume");
    TOwned<TBitmap> Glyph(DiscPicture(16, clRed, clRed, true));
    Item->SetGlyph(Glyph.get());
    Item->SetControl(Edit);
    Bar->GetItemLinks()->AddItem(Item);
    for (int I = 0; I < 30; ++I) {
      TdxBarButton* B = TdxBarButton::Create(Form);
      B->SetCaption("Button" + std::to_string(I));
      Bar->GetItemLinks()->AddItem(B);
    }
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    SetForegroundWindow(Form->GetHandle());
    Pump();
  }
};

// Text typed into the edit a toolbar carries survives the toolbar's window dying
// with its form's window and being made again, docked or floating.
TEST_F(ContainerOverflowFixture, TextTypedIntoTheEditSurvivesTheToolbarsWindowMadeAgain) {
  MakeBar();
  // Only the edit, which then has its room.
  while (Bar->GetItemLinks()->GetCount() > 1) Bar->GetItemLinks()->Delete(1);
  for (TdxBarDockingStyle Style : {dsTop, dsNone}) {
    SCOPED_TRACE(Style);
    Bar->SetDockingStyle(Style);
    Pump();
    ASSERT_TRUE(Bar->GetBarControl() && IsChild(Bar->GetBarControl()->GetHandle(), Edit->GetHandle()));
    const std::wstring Typed = Style == dsTop ? L"typed docked" : L"typed floating";
    SetWindowTextW(Edit->GetHandle(), Typed.c_str());
    const HWND Before = Bar->GetBarControl()->GetHandle();
    Form->RecreateWnd();
    ShowWindow(Form->GetHandle(), SW_SHOW);
    Pump();
    TCustomdxBarControl* W = Bar->GetBarControl();
    ASSERT_TRUE(W && W->HandleAllocated());
    ASSERT_NE(Before, W->GetHandle()) << "the toolbar's window was not made again";
    ASSERT_TRUE(Edit->HandleAllocated() && IsChild(W->GetHandle(), Edit->GetHandle())) << "the edit is not back";
    wchar_t Shown[64] = {};
    GetWindowTextW(Edit->GetHandle(), Shown, 64);
    EXPECT_EQ(Typed, Shown);
  }
}

// Cut off the toolbar, the item is an entry like the others in its mark's
// popup: its glyph, then its caption, sized from them; no placeholder.
TEST_F(ContainerOverflowFixture, InTheMarksPopupTheItemShowsItsGlyphAndCaption) {
  MakeBar();
  auto* W = dynamic_cast<TdxBarControl*>(Bar->GetBarControl());
  ASSERT_TRUE(W && W->HasMark());
  POINT Mark = CentreOf(W->MarkScreenRect());
  DragAlong(Mark, {Mark});
  ASSERT_TRUE(PumpUntil([&] { return W->GetQuickPopup() != nullptr; }, 2000));
  TCustomdxBarControl* Popup = W->GetQuickPopup();
  ASSERT_TRUE(Settle());
  TdxBarItemControl* C = nullptr;
  for (int I = 0; I < Popup->GetItemLinks()->ShownLinkCount(); ++I)
    if (Popup->GetItemLinks()->GetShownLink(I)->GetItem() == Item)
      C = Popup->GetItemLinks()->GetShownLink(I)->GetControl();
  ASSERT_NE(nullptr, C);
  SaveScreenshot("container-in-overflow-popup");
  RECT R = C->ItemBounds();
  EXPECT_EQ(C->CalcTextAreaWidth() + 16 + 4, R.right - R.left) << "the caption, the glyph and 4";
  HDC DC = GetDC(Popup->GetHandle());
  int Red = 0, Dark = 0;
  for (int Y = R.top; Y < R.bottom; ++Y)
    for (int X = R.left; X < R.right; ++X) {
      COLORREF P = GetPixel(DC, X, Y);
      Red += X < R.left + 16 && P == RGB(255, 0, 0);
      Dark += X >= R.left + 16 && GetRValue(P) < 64 && GetGValue(P) < 64 && GetBValue(P) < 64;
    }
  ReleaseDC(Popup->GetHandle(), DC);
  EXPECT_GT(Red, 100) << "the glyph at the entry's start";
  EXPECT_GT(Dark, 20) << "the caption after it";
  EXPECT_FALSE(IsWindowVisible(Edit->GetHandle()) && IsChild(Popup->GetHandle(), Edit->GetHandle()));
  W->ShowHiddenItems(0);
}

}  // namespace
