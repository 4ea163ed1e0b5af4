// An edit and a combo on a real toolbar, typed in with real keys: the bar window
// passes every change of the in-place editor on to the item, colours the editor
// with the item's style (else the painter's colours), and gives it the bar's own
// edit font when the bar has a font of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Font.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarPainter.h"
#include "suite/common/cxStyles.h"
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
