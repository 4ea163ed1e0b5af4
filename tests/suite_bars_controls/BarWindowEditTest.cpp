// An edit and a combo on a real toolbar, typed in with real keys: the bar window
// passes every change of the in-place editor on to the item, colours the editor
// with the item's style (else the painter's colours), gives it the bar's own
// edit font when the bar has a font of its own, keeps it typing while the mouse
// passes other entries, and drops a combo's list beside its menu entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Font.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarComboControls.h"
#include "suite/bars/BarDropDownListBox.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarPainter.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxStyles.h"
#include "tests/net/PoisonedFree.h"
#include "tests/suite_bars_controls/ToolbarFixture.h"
#include "tests/support/Screenshot.h"

namespace {
struct TChangeRecorder {
  HWND Editor = nullptr;
  std::vector<std::string> Texts;
  void Changed(TObject*) {
    wchar_t Text[64]{};
    GetWindowTextW(Editor, Text, 64);
    std::string S;
    for (const wchar_t* C = Text; *C; ++C) S += static_cast<char>(*C);
    Texts.push_back(S);
  }
};
}  // namespace

struct BarWindowEditFixture : ToolbarFixture {
  // A menu "Menu" on the bar holding a combo with the entries one, two and three.
  TdxBarCombo* ComboInAMenu(TdxBarSubItem*& Sub) {
    Sub = AddToBar<TdxBarSubItem>("Menu");
    TdxBarCombo* Combo = AddTo<TdxBarCombo>(Sub->GetItemLinks(), "Pick");
    Combo->SetWidth(120);
    for (const char* S : {"one", "two", "three"}) Combo->GetItems()->Add(S);
    return Combo;
  }
  // Opens that menu with a click and answers the screen point of the combo's button.
  POINT OpenTheMenuOf(TdxBarSubItem* Sub) {
    ClickAtScreen(CentreOf(BarControlOf(0)));
    TdxBarItemLinks* Links = Sub->GetItemLinks();
    if (!PumpUntil([&] { return Links->GetBarControl() && IsWindowVisible(Links->GetBarControl()->GetHandle()); },
                   2000))
      return POINT{-1, -1};
    Pump();
    auto* Control = dynamic_cast<TCustomdxBarComboControl*>(Links->GetShownLink(0)->GetControl());
    if (!Control) return POINT{-1, -1};
    RECT Button = Control->PartRect(3);
    return OnScreen(Control, POINT{(Button.left + Button.right) / 2, (Button.top + Button.bottom) / 2});
  }
  // The screen point in the middle of entry Index of the open list.
  static POINT EntryOnScreen(TdxBarDropDownListBox* List, int Index) {
    RECT Entry{};
    SendMessageW(List->GetHandle(), LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&Entry));
    POINT At{(Entry.left + Entry.right) / 2, (Entry.top + Entry.bottom) / 2};
    ClientToScreen(List->GetHandle(), &At);
    return At;
  }
  static bool IsOpen(TdxBarDropDownListBox* List) {
    return List->HandleAllocated() && IsWindowVisible(List->GetHandle());
  }

  // Starts editing the bar's first control with a real click on it.
  TdxBarEditControl* ClickIntoEdit() {
    auto* C = dynamic_cast<TdxBarEditControl*>(BarControlOf(0));
    if (!C) return nullptr;
    ClickAtScreen(CentreOf(C));
    PumpUntil([&] { return C->IsFocused(); }, 2000);
    return C;
  }
};

// Each key typed into the editor of an edit or a combo reaches the item's
// OnCurChange with the text as it stands; the item's text changes only when
// the editing ends with Enter.
TEST_F(BarWindowEditFixture, EveryKeyTypedIntoAnEditorFiresCurChange) {
  for (bool Combo : {false, true}) {
    SCOPED_TRACE(Combo ? "combo" : "edit");
    TdxBarEdit* Item = Combo ? static_cast<TdxBarEdit*>(AddToBar<TdxBarCombo>("Find")) : AddToBar<TdxBarEdit>("Name");
    Item->SetText("");
    TdxBarEditControl* Control = ClickIntoEdit();
    ASSERT_NE(nullptr, Control);
    ASSERT_TRUE(Control->IsFocused());
    TChangeRecorder Recorder{Control->InnerWindow()};
    Item->OnCurChange = TNotifyEvent(&Recorder, &TChangeRecorder::Changed);
    for (WORD Key : {WORD('A'), WORD('B'), WORD('C'), WORD(VK_BACK)}) {
      Tap(Key);
      Pump();
    }
    EXPECT_EQ((std::vector<std::string>{"a", "ab", "abc", "ab"}), Recorder.Texts);
    EXPECT_EQ("", Item->GetText()) << "stored before the editing ended";
    TapKey(VK_RETURN);
    EXPECT_EQ("ab", Item->GetText());
    EXPECT_EQ(4u, Recorder.Texts.size()) << "ending the editing is no change of the text";
    Item->OnCurChange = TNotifyEvent();
    Free(Item);
  }
}

// While the user types, the editor shows the colours of the item's edit style;
// without a style, the painter's edit colours.
TEST_F(BarWindowEditFixture, TheEditorBeingTypedInShowsItsColours) {
  TcxStyle* Style = TcxStyle::Create(Form);
  Style->SetColor(clYellow);
  Style->SetTextColor(clMaroon);
  for (bool Styled : {true, false}) {
    SCOPED_TRACE(Styled ? "styled" : "painter's");
    TdxBarEdit* Item = AddToBar<TdxBarEdit>("Name");
    Item->SetWidth(160);
    if (Styled) Item->SetStyleEdit(Style);
    Item->SetText("");
    TdxBarEditControl* Control = ClickIntoEdit();
    ASSERT_NE(nullptr, Control);
    ASSERT_TRUE(Control->IsFocused());
    for (WORD Key : {WORD('W'), WORD('M'), WORD('W'), WORD('M')}) Tap(Key);
    Pump();
    HWND Editor = Control->InnerWindow();
    RedrawWindow(Editor, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    TColor Text = clNone, Back = clNone;
    Control->GetPainter()->GetEditColors(Control, Text, Back);
    COLORREF WantBack = Styled ? RGB(255, 255, 0) : static_cast<COLORREF>(ColorToRGB(Back));
    COLORREF WantText = Styled ? RGB(128, 0, 0) : static_cast<COLORREF>(ColorToRGB(Text));
    RECT Client{};
    GetClientRect(Editor, &Client);
    EXPECT_EQ(WantBack, ScreenPixel(Editor, Client.right - 3, Client.bottom / 2)) << "behind the text";
    int Ink = 0;
    for (int Y = 0; Y < Client.bottom; ++Y)
      for (int X = 0; X < Client.right / 2; ++X)
        if (ScreenPixel(Editor, X, Y) == WantText) ++Ink;
    EXPECT_GT(Ink, 5) << "the typed text in the text colour";
    if (Styled) SaveScreenshot("bar_edit_typing");
    TapKey(VK_ESCAPE);
    Free(Item);
  }
  Free(Style);
}

// A bar with a font of its own gives its edits the bar's edit font: they grow
// with it and their editor writes in it.
TEST_F(BarWindowEditFixture, ABarsOwnFontIsItsEditsFont) {
  AddToBar<TdxBarEdit>("Name")->SetWidth(120);
  int Before = BarControlOf(0)->Height();
  ASSERT_FALSE(Bar->GetUseOwnFont());
  Bar->GetFont()->SetHeight(-24);
  ASSERT_TRUE(Bar->GetUseOwnFont());
  Pump();
  EXPECT_GT(BarControlOf(0)->Height(), Before + 5);
  TdxBarEditControl* Control = ClickIntoEdit();
  ASSERT_NE(nullptr, Control);
  ASSERT_TRUE(Control->IsFocused());
  EXPECT_EQ(reinterpret_cast<WPARAM>(Bar->GetEditFont()->GetHandle()),
            static_cast<WPARAM>(SendMessageW(Control->InnerWindow(), WM_GETFONT, 0, 0)));
  TapKey(VK_ESCAPE);
}

// While an edit on a toolbar or in a menu is typed in, the mouse passing over
// another entry selects nothing: the edit keeps the keys and what was typed.
TEST_F(BarWindowEditFixture, TheMousePassingOverOtherEntriesLeavesAnEditBeingTypedInAlone) {
  for (bool InMenu : {false, true}) {
    SCOPED_TRACE(InMenu ? "menu" : "toolbar");
    TdxBarSubItem* Sub = InMenu ? AddToBar<TdxBarSubItem>("Menu") : nullptr;
    TdxBarItemLinks* Links = InMenu ? Sub->GetItemLinks() : Bar->GetItemLinks();
    TdxBarEdit* Item = AddTo<TdxBarEdit>(Links, "Name");
    Item->SetWidth(120);
    Item->SetText("");
    TdxBarButton* Other = AddTo<TdxBarButton>(Links, "Other");
    if (InMenu) {
      ClickAtScreen(CentreOf(BarControlOf(0)));
      ASSERT_TRUE(PumpUntil(
          [&] { return Links->GetBarControl() && IsWindowVisible(Links->GetBarControl()->GetHandle()); }, 2000));
    }
    Pump();
    auto* Control = dynamic_cast<TdxBarEditControl*>(Links->GetShownLink(0)->GetControl());
    TdxBarItemControl* OtherControl = Links->GetShownLink(1)->GetControl();
    ASSERT_TRUE(Control && OtherControl);
    ClickAtScreen(CentreOf(Control));
    ASSERT_TRUE(PumpUntil([&] { return Control->IsFocused(); }, 2000));
    TapKey('A');
    TapKey('B');
    const POINT Over = CentreOf(OtherControl);
    MoveTo(Over);
    Settle();
    MoveTo(POINT{Over.x + 2, Over.y + 1});
    // Resting past the delay after which a menu entry under the mouse would open.
    EXPECT_FALSE(PumpUntil([&] { return !Control->IsFocused(); }, TdxBarButtonLikeControl::DropDownDelay + 200))
        << "the edit stopped";
    EXPECT_EQ(Links->GetShownLink(0), Links->GetBarControl()->GetSelectedLink());
    TapKey('C');
    TapKey(VK_RETURN);
    EXPECT_EQ("abc", Item->GetText());
    if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    MoveTo(Away());
    Pump();
    Free(Item);
    Free(Other);
    if (Sub) Free(Sub);
    Pump();
  }
}

// A combo in a menu drops its list beside its entry, raised as far as the look
// lines its menus up with their entries: two pixels in the standard look, one in
// the flat one.
TEST_F(BarWindowEditFixture, AComboInAMenuDropsItsListBesideTheEntryRaisedByTheLook) {
  const struct {
    TdxBarManagerStyle Style;
    int Raised;
  } Rows[] = {{bmsStandard, 2}, {bmsFlat, 1}};
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Raised);
    M->SetStyle(Row.Style);
    TdxBarSubItem* Sub = AddToBar<TdxBarSubItem>("Menu");
    TdxBarCombo* Combo = AddTo<TdxBarCombo>(Sub->GetItemLinks(), "Pick");
    Combo->SetWidth(120);
    for (const char* S : {"one", "two"}) Combo->GetItems()->Add(S);
    ClickAtScreen(CentreOf(BarControlOf(0)));
    TdxBarItemLinks* Links = Sub->GetItemLinks();
    ASSERT_TRUE(PumpUntil(
        [&] { return Links->GetBarControl() && IsWindowVisible(Links->GetBarControl()->GetHandle()); }, 2000));
    Pump();
    auto* Control = dynamic_cast<TCustomdxBarComboControl*>(Links->GetShownLink(0)->GetControl());
    ASSERT_TRUE(Control);
    RECT Button = Control->PartRect(3);
    ClickAtScreen(OnScreen(Control, POINT{(Button.left + Button.right) / 2, (Button.top + Button.bottom) / 2}));
    TdxBarDropDownListBox* List = Combo->GetListBox();
    ASSERT_TRUE(PumpUntil([&] { return List->HandleAllocated() && IsWindowVisible(List->GetHandle()); }, 2000));
    const RECT Entry = Links->GetBarControl()->ItemScreenRect(Control);
    const RECT Shown = QueryWindowRect(List->GetHandle());
    EXPECT_EQ(Entry.right, Shown.left);
    EXPECT_EQ(Entry.top - Row.Raised, Shown.top);
    if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    Pump();
    Free(Combo);
    Free(Sub);
    Pump();
  }
}

// A click on an entry of a combo's open list (opened with a click on the
// combo's button) chooses that entry and closes the list, for a combo on the
// toolbar as for one in a menu, whose menus close with it.
TEST_F(BarWindowEditFixture, AClickOnAnEntryOfAComboListChoosesIt) {
  for (bool InMenu : {false, true}) {
    SCOPED_TRACE(InMenu ? "in a menu" : "on the toolbar");
    TdxBarSubItem* Sub = nullptr;
    TdxBarCombo* Combo = nullptr;
    POINT Button;
    if (InMenu) {
      Combo = ComboInAMenu(Sub);
      Button = OpenTheMenuOf(Sub);
    } else {
      Combo = AddToBar<TdxBarCombo>("Pick");
      Combo->SetWidth(120);
      for (const char* S : {"one", "two", "three"}) Combo->GetItems()->Add(S);
      auto* Control = dynamic_cast<TCustomdxBarComboControl*>(BarControlOf(0));
      ASSERT_TRUE(Control);
      RECT Part = Control->PartRect(3);
      Button = OnScreen(Control, POINT{(Part.left + Part.right) / 2, (Part.top + Part.bottom) / 2});
    }
    ASSERT_GE(Button.x, 0);
    TdxBarDropDownListBox* List = Combo->GetListBox();
    ClickAtScreen(Button);
    ASSERT_TRUE(PumpUntil([&] { return IsOpen(List); }, 2000));
    ClickAtScreen(EntryOnScreen(List, 1));
    EXPECT_TRUE(PumpUntil([&] { return Combo->GetItemIndex() == 1; }, 2000));
    EXPECT_EQ("two", Combo->GetText());
    EXPECT_FALSE(IsOpen(List));
    if (InMenu) {
      EXPECT_EQ(nullptr, TopActiveBarControl()) << "the menus closed";
    }
    while (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    Free(Combo);
    if (Sub) Free(Sub);
    Pump();
  }
}

// A combo's list lets go of the menu it dropped from when it closes: after that
// menu is gone (its sub-item freed), the combo still measures its entries on its
// list's canvas as before, and nothing reaches the freed menu window (freed
// memory is fenced in this program: a touch is counted).
TEST_F(BarWindowEditFixture, AComboMeasuresItsEntriesAfterTheMenuItDroppedFromIsGone) {
  TdxBarSubItem* Sub = nullptr;
  TdxBarCombo* Combo = ComboInAMenu(Sub);
  const int Height = Combo->MeasureItem(0);
  ASSERT_GT(Height, 0);
  POINT Button = OpenTheMenuOf(Sub);
  ASSERT_GE(Button.x, 0);
  TdxBarDropDownListBox* List = Combo->GetListBox();
  ClickAtScreen(Button);
  ASSERT_TRUE(PumpUntil([&] { return IsOpen(List); }, 2000));
  // The menus close, and the list with them.
  ClickAtScreen(Away());
  ASSERT_TRUE(PumpUntil([&] { return !IsOpen(List) && !TopActiveBarControl(); }, 2000));

  const int Touches = FreedMemoryTouches();
  Free(Sub);
  Pump();
  EXPECT_EQ(Height, Combo->MeasureItem(0));
  EXPECT_EQ(Touches, FreedMemoryTouches()) << "the freed menu window was reached";
}
