// The Customize dialog's Commands list draws each command by its kind, in the
// standard, flat, Office 11 and themed looks: a button as a button, an edit as an
// edit box, a combo with its drop-down button, a spin edit with its two buttons,
// and the date, colour and font combos with what their boxes show. The rows are
// drawn by the list itself into memory bitmaps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/DateTime.h"
#include "framework/ListControls.h"
#include "framework/Messages.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarColorCombo.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarCustomizationForm.h"
#include "suite/bars/BarCustomizationLists.h"
#include "suite/bars/BarDateCombo.h"
#include "suite/bars/BarFontNameCombo.h"
#include "suite/bars/BarSpinEdit.h"
#include "tests/suite_bars_painters/PainterFixture.h"
#include "tests/support/Screenshot.h"

namespace {

constexpr int W = 240, H = 22, Mid = H / 2;

bool Dark(COLORREF C) { return GetRValue(C) < 70 && GetGValue(C) < 70 && GetBValue(C) < 70; }

struct Row {
  std::vector<COLORREF> Px = std::vector<COLORREF>(W * H);
  COLORREF At(int X, int Y) const { return Px[static_cast<size_t>(Y * W + X)]; }
  bool Any(int X0, int X1, int Y0, int Y1, const std::function<bool(COLORREF)>& Test) const {
    for (int Y = Y0; Y <= Y1; ++Y)
      for (int X = X0; X <= X1; ++X)
        if (Test(At(X, Y))) return true;
    return false;
  }
  bool DarkIn(int X0, int X1, int Y0, int Y1) const { return Any(X0, X1, Y0, Y1, Dark); }
};

struct CustomizingEntriesFixture : PainterFixture {
  std::vector<TdxBarItem*> Items;
  TdxBarColorCombo* Colour = nullptr;
  TdxBarSpinEdit* Spin = nullptr;

  template <class T>
  T* Add(int Category) {
    T* Item = T::Create(M);
    Item->SetCaption("E");
    Item->SetCategory(Category);
    Items.push_back(Item);
    return Item;
  }
  void SetUp() override {
    PainterFixture::SetUp();
    M->GetCategories()->Add("Kinds");
    const int Kinds = M->GetCategories()->GetCount() - 1;
    Add<TdxBarButton>(Kinds);
    Add<TdxBarEdit>(Kinds);
    Add<TdxBarCombo>(Kinds);
    Spin = Add<TdxBarSpinEdit>(Kinds);
    Spin->SetValue(123456);
    Add<TdxBarDateCombo>(Kinds)->SetDate(EncodeDate(2026, 12, 24));
    Colour = Add<TdxBarColorCombo>(Kinds);
    Colour->SetColor(clRed);
    auto* Font = Add<TdxBarFontNameCombo>(Kinds);
    if (Font->GetItems()->GetCount() > 0) Font->SetText(Font->GetItems()->GetStrings(0));
  }
  void TearDown() override {
    if (M->IsCustomizing()) M->SetCustomizing(false);
    PainterFixture::TearDown();
  }
  TdxBarCustomizationForm* Open(TdxBarManagerStyle Style, bool Themed) {
    Theme->Reset(Themed ? BarThemeClasses() : std::set<std::wstring>{}, Themed);
    M->SetStyle(Style);
    M->SetCustomizing(true);
    Pump();
    auto* F = dynamic_cast<TdxBarCustomizationForm*>(ActiveCustomizationForm());
    if (!F) return nullptr;
    F->ShowCommandsPage();
    F->lbCategories->SetItemIndex(M->GetCategories()->GetCount() - 1);
    F->lbCategories->Click();
    Pump();
    return F;
  }
  // Row Index as the list draws it (owner-drawn, not selected).
  static Row Drawn(TListBox* List, int Index, bool Selected = false) {
    TMemoryDC Bitmap(W, H);
    RECT All{0, 0, W, H};
    HBRUSH B = CreateSolidBrush(Backdrop);
    FillRect(Bitmap.DC(), &All, B);
    DeleteObject(B);
    DRAWITEMSTRUCT Item{};
    Item.CtlType = ODT_LISTBOX;
    Item.itemID = static_cast<UINT>(Index);
    Item.itemAction = ODA_DRAWENTIRE;
    Item.itemState = Selected ? ODS_SELECTED : 0;
    Item.hwndItem = List->GetHandle();
    Item.hDC = Bitmap.DC();
    Item.rcItem = All;
    TMessage Msg{CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&Item), 0};
    List->WindowProc(Msg);
    Row R;
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) R.Px[static_cast<size_t>(Y * W + X)] = Bitmap.Pixel(X, Y);
    return R;
  }
};

TEST_F(CustomizingEntriesFixture, EachKindDrawsAsWhatItIsInEveryLook) {
  ASSERT_EQ("123456", Spin->GetText());
  const struct {
    const char* Name;
    TdxBarManagerStyle Style;
    bool Themed;
  } Looks[] = {{"standard", bmsStandard, false},
               {"flat", bmsFlat, false},
               {"office11", bmsOffice11, false},
               {"xp", bmsXP, true}};
  const COLORREF White = Rgb(clWindow), Red = RGB(255, 0, 0);
  // Past the caption "E" (which ends before x 36 in every look), before the drop-down button.
  const int BoxX0 = 36, BoxX1 = W - 17;
  const int ButtonX0 = W - 10, ButtonX1 = W - 5;
  for (const auto& L : Looks) {
    SCOPED_TRACE(L.Name);
    TdxBarCustomizationForm* F = Open(L.Style, L.Themed);
    ASSERT_TRUE(F);
    ASSERT_EQ(static_cast<int>(Items.size()), F->lbItems->GetItems()->GetCount());
    std::vector<Row> Rows;
    for (int I = 0; I < static_cast<int>(Items.size()); ++I) Rows.push_back(Drawn(F->lbItems, I));
    const Row &Button = Rows[0], &Edit = Rows[1], &Combo = Rows[2], &SpinRow = Rows[3], &Date = Rows[4],
              &ColourRow = Rows[5], &Font = Rows[6];
    auto HasDropDownButton = [&](const Row& R) {
      return R.Any(ButtonX0, ButtonX1, Mid - 2, Mid + 2, [&](COLORREF C) { return C != White; });
    };
    auto ShowsText = [&](const Row& R) { return R.DarkIn(BoxX0, BoxX1, 3, H - 4); };

    // An edit: an empty white box up to the row's end.
    EXPECT_EQ(White, Edit.At(W / 2, Mid));
    EXPECT_FALSE(HasDropDownButton(Edit));
    EXPECT_FALSE(Edit.DarkIn(BoxX0, W - 2, 0, H - 1));
    // A button has no box: its row differs from the edit's where the box is.
    bool BoxRegionDiffers = false;
    for (int Y = 0; Y < H && !BoxRegionDiffers; ++Y)
      for (int X = BoxX0; X < W - 2 && !BoxRegionDiffers; ++X) BoxRegionDiffers = Button.At(X, Y) != Edit.At(X, Y);
    EXPECT_TRUE(BoxRegionDiffers) << "the button row shows no edit box";
    // Combos: the edit box with a drop-down button (its arrow, or the themed part, in the middle only).
    for (const Row* R : {&Combo, &Date, &ColourRow, &Font}) {
      EXPECT_TRUE(HasDropDownButton(*R)) << R - Rows.data();
      EXPECT_FALSE(R->DarkIn(ButtonX0, ButtonX1, 2, Mid - 4)) << R - Rows.data();
    }
    EXPECT_FALSE(ShowsText(Combo)) << "a plain combo's box is empty";
    // A spin edit: its value and two stacked buttons, an arrow in each half.
    EXPECT_TRUE(ShowsText(SpinRow));
    EXPECT_TRUE(SpinRow.DarkIn(W - 14, W - 3, 2, Mid - 3)) << "up arrow";
    EXPECT_TRUE(SpinRow.DarkIn(W - 14, W - 3, Mid + 3, H - 3)) << "down arrow";
    // The date, the colour's swatch and name, and the font's name.
    EXPECT_TRUE(ShowsText(Date));
    EXPECT_TRUE(ShowsText(ColourRow));
    EXPECT_TRUE(ShowsText(Font));
    for (int I = 0; I < static_cast<int>(Rows.size()); ++I)
      EXPECT_EQ(I == 5, Rows[static_cast<size_t>(I)].Any(0, W - 1, 0, H - 1, [&](COLORREF C) { return C == Red; }))
          << "only the colour combo shows a red swatch, row " << I;

    F->lbItems->SetItemIndex(2);
    SetWindowPos(F->GetHandle(), HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Pump();
    SaveScreenshot(std::string("customize-commands-") + L.Name);
    M->SetCustomizing(false);
    Pump();
  }
}

// A selected edit row keeps its white box; only the caption cell takes the
// selection colour.
TEST_F(CustomizingEntriesFixture, ASelectedEditRowSelectsItsCaptionNotItsBox) {
  TdxBarCustomizationForm* F = Open(bmsStandard, false);
  ASSERT_TRUE(F);
  Row Selected = Drawn(F->lbItems, 1, true);
  EXPECT_EQ(Rgb(clHighlight), Selected.At(1, Mid));
  EXPECT_EQ(Rgb(clWindow), Selected.At(W / 2, Mid));
}

}  // namespace
