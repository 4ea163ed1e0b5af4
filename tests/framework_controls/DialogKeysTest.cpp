// A form used from the keyboard as the platform's dialogs are: an edit reached by
// the keys shows its whole text selected, access keys reach the control of their
// caption (with Alt, or alone where the focus takes no characters), Esc and Enter
// with a list open close only the list, and Ctrl+Tab turns a page control's pages.
// Every key is real input, as a user's reaches the window.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/Button.h"
#include "framework/ClassRegistry.h"
#include "framework/ComponentStreams.h"
#include "framework/Edit.h"
#include "framework/Form.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/MemoryStreams.h"
#include "framework/ObjectText.h"
#include "framework/OwnedObject.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/SpeedButton.h"
#include "tests/framework_controls/RealKeys.h"
#include "tests/framework_controls/UiTestSupport.h"

namespace {

struct DialogKeys : ::testing::Test {
  TForm* Form = nullptr;
  std::vector<std::string> Log;
  void SetUp() override {
    Form = TForm::Create(nullptr);
    Form->SetBorderStyle(bsDialog);
    Form->SetCaption("Keys");
    Form->SetBounds(60, 60, 420, 330);
  }
  void TearDown() override {
    Free(Form);
    Pump();
  }
  template <class T>
  T* Add(RECT R, const char* Caption, TWinControl* Parent = nullptr) {
    T* C = T::Create(Form);
    C->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    C->SetParent(Parent ? Parent : Form);
    if (*Caption) C->SetCaption(Caption);
    return C;
  }
  void Note(TObject* S) { Log.push_back(static_cast<TControl*>(S)->GetCaption()); }
  void ShowForm() {
    Form->Show();
    SetForegroundWindow(Form->GetHandle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == Form->GetHandle(); }));
    Settle();
  }
  TWinControl* Focus() { return FocusedControl(); }
  // A default OK and a cancel button below, whose clicks are noted.
  std::pair<TButton*, TButton*> AddOkCancel() {
    auto* Ok = Add<TButton>({10, 200, 90, 225}, "OK");
    Ok->SetDefault(true);
    auto* Cancel = Add<TButton>({100, 200, 180, 225}, "Cancel");
    Cancel->SetCancel(true);
    Ok->OnClick = Bind(this, &DialogKeys::Note);
    Cancel->OnClick = Bind(this, &DialogKeys::Note);
    return {Ok, Cancel};
  }
};

// The first control of the form and every edit reached by Tab or Shift+Tab shows
// its text selected, so typing replaces it; a click places the caret, and Ctrl+A
// selects all again. An edit told not to select keeps its caret.
TEST_F(DialogKeys, AnEditReachedByTheKeysSelectsItsTextAndAClickPlacesTheCaret) {
  auto* First = Add<TEdit>({10, 10, 150, 31}, "");
  First->SetText("hello");
  auto* Second = Add<TEdit>({10, 40, 150, 61}, "");
  Second->SetText("1234");
  auto* Kept = Add<TEdit>({10, 70, 150, 91}, "");
  Kept->SetText("kept");
  Kept->SetAutoSelect(false);
  ShowForm();
  ASSERT_EQ(First, Focus());
  EXPECT_EQ((TSelection{0, 5}), SelectionOf(First)) << "the form's first control";
  TypeText("9");
  EXPECT_EQ("9", First->GetText());
  PressKeys({}, VK_TAB);
  ASSERT_EQ(Second, Focus());
  EXPECT_EQ((TSelection{0, 4}), SelectionOf(Second)) << "Tab";
  PressKeys({VK_SHIFT}, VK_TAB);
  ASSERT_EQ(First, Focus());
  EXPECT_EQ((TSelection{0, 1}), SelectionOf(First)) << "Shift+Tab";
  Second->SetFocus();
  Pump();
  EXPECT_EQ((TSelection{0, 4}), SelectionOf(Second)) << "focus given by code";

  // A click at the end of the text leaves the caret there, nothing selected.
  First->SetFocus();
  Pump();
  RECT R;
  GetWindowRect(Second->GetHandle(), &R);
  ClickAt(POINT{R.right - 6, (R.top + R.bottom) / 2});
  Settle();
  ASSERT_EQ(Second, Focus());
  EXPECT_EQ((TSelection{4, 0}), SelectionOf(Second)) << "a click";
  TypeText("5");
  EXPECT_EQ("12345", Second->GetText());
  PressKeys({VK_CONTROL}, 'A');
  EXPECT_EQ((TSelection{0, 5}), SelectionOf(Second)) << "Ctrl+A";
  TypeText("7");
  EXPECT_EQ("7", Second->GetText()) << "Ctrl+A types nothing itself";

  Kept->SetSelStart(2);
  PressKeys({}, VK_TAB);
  ASSERT_EQ(Kept, Focus());
  EXPECT_EQ((TSelection{2, 0}), SelectionOf(Kept)) << "AutoSelect off";
}

// The edit's AutoSelect is published: form text sets it and the writer keeps it.
TEST(EditAutoSelect, IsReadAndWrittenWithTheForm) {
  RegisterClasses({TForm::StaticClass(), TEdit::StaticClass()});
  const std::string Text =
      "object F: TForm\n  object Plain: TEdit\n  end\n  object Kept: TEdit\n    AutoSelect = False\n  end\nend\n";
  TOwned<TMemoryStream> In(TMemoryStream::Create()), Binary(TMemoryStream::Create());
  In->WriteBuffer(Text.data(), static_cast<int>(Text.size()));
  In->SetPosition(0);
  ObjectTextToBinary(In.get(), Binary.get());
  Binary->SetPosition(0);
  TOwned<TForm> Read(TForm::Create(nullptr));
  ReadComponent(Binary.get(), Read.get());
  auto* Plain = dynamic_cast<TEdit*>(Read->FindComponent("Plain"));
  auto* Kept = dynamic_cast<TEdit*>(Read->FindComponent("Kept"));
  ASSERT_TRUE(Plain && Kept);
  EXPECT_TRUE(Plain->GetAutoSelect());
  EXPECT_FALSE(Kept->GetAutoSelect());

  TOwned<TMemoryStream> Out(TMemoryStream::Create()), Back(TMemoryStream::Create());
  WriteComponent(Out.get(), Read.get());
  Out->SetPosition(0);
  ObjectBinaryToText(Out.get(), Back.get());
  const std::string Written(static_cast<const char*>(Back->GetMemory()), static_cast<size_t>(Back->GetSize()));
  EXPECT_EQ(1u, [&] {
    size_t N = 0;
    for (size_t P = Written.find("AutoSelect"); P != std::string::npos; P = Written.find("AutoSelect", P + 1)) ++N;
    return N;
  }()) << Written;
  EXPECT_NE(std::string::npos, Written.find("AutoSelect = False")) << Written;
}

// Alt with a caption's access key: a label moves the focus to its control (with
// none, to the next tab stop after it), a button is pressed, a check box toggles,
// a radio button is chosen and a group box's goes to the first tab stop inside. A key no
// caption has, and the key of a control that cannot take the focus, do nothing; a
// key two captions share reaches them in turn, from the focus on.
TEST_F(DialogKeys, AltWithAnAccessKeyReachesTheControlOfItsCaption) {
  auto* LabelName = Add<TLabel>({10, 12, 70, 26}, "&Name:");
  auto* Name = Add<TEdit>({80, 10, 200, 31}, "");
  Name->SetText("Intro");
  LabelName->SetFocusControl(Name);
  Add<TLabel>({10, 42, 70, 56}, "&Size:");  // no FocusControl: the edit placed after it
  auto* Size = Add<TEdit>({80, 40, 200, 61}, "");
  Size->SetText("42");
  auto* Loud = Add<TCheckBox>({10, 70, 150, 87}, "&Loud");
  auto* Side = Add<TGroupBox>({10, 95, 200, 170}, "S&ide");
  auto* Left = Add<TRadioButton>({10, 20, 150, 37}, "L&eft", Side);
  auto* Right = Add<TRadioButton>({10, 45, 150, 62}, "&Right", Side);
  Right->SetChecked(true);
  auto* Apply = Add<TButton>({10, 180, 90, 205}, "&Apply");
  Apply->OnClick = Bind(this, &DialogKeys::Note);
  auto* Hidden = Add<TButton>({100, 180, 180, 205}, "&Hidden");
  Hidden->OnClick = Bind(this, &DialogKeys::Note);
  Hidden->SetVisible(false);
  auto* LabelPresets = Add<TLabel>({210, 12, 270, 26}, "&Presets:");
  auto* Presets = Add<TComboBox>({280, 10, 400, 31}, "");
  LabelPresets->SetFocusControl(Presets);
  auto* Preview = Add<TButton>({210, 180, 290, 205}, "&Preview");
  Preview->OnClick = Bind(this, &DialogKeys::Note);
  ShowForm();
  Apply->SetFocus();
  Pump();

  PressKeys({VK_MENU}, 'N');
  EXPECT_EQ(Name, Focus()) << "Alt+N";
  EXPECT_EQ((TSelection{0, 5}), SelectionOf(Name));
  PressKeys({VK_MENU}, 'S');
  EXPECT_EQ(Size, Focus()) << "Alt+S";
  PressKeys({VK_MENU}, 'L');
  EXPECT_EQ(Loud, Focus()) << "Alt+L";
  EXPECT_TRUE(Loud->GetChecked());
  PressKeys({VK_MENU}, 'L');
  EXPECT_FALSE(Loud->GetChecked()) << "a second Alt+L";
  PressKeys({VK_MENU}, 'I');
  EXPECT_EQ(Right, Focus()) << "Alt+I: the group's tab stop, its checked button";
  EXPECT_TRUE(Right->GetChecked());
  PressKeys({VK_MENU}, 'E');
  EXPECT_EQ(Left, Focus()) << "Alt+E";
  EXPECT_TRUE(Left->GetChecked());
  EXPECT_FALSE(Right->GetChecked());
  EXPECT_TRUE(Log.empty());
  PressKeys({VK_MENU}, 'A');
  EXPECT_EQ(std::vector<std::string>{"&Apply"}, Log) << "Alt+A";
  PressKeys({VK_MENU}, 'H');
  PressKeys({VK_MENU}, 'Q');
  EXPECT_EQ(std::vector<std::string>{"&Apply"}, Log) << "a hidden button's key, and one nobody has";
  EXPECT_EQ(Left, Focus());
  EXPECT_EQ("Intro", Name->GetText());
  // A key two captions share moves the focus to the first after the focus, then
  // to the next and round, and presses nothing.
  PressKeys({VK_MENU}, 'P');
  EXPECT_EQ(Presets, Focus()) << "the first Alt+P";
  PressKeys({VK_MENU}, 'P');
  EXPECT_EQ(Preview, Focus()) << "the second Alt+P";
  PressKeys({VK_MENU}, 'P');
  EXPECT_EQ(Presets, Focus()) << "the third Alt+P";
  EXPECT_EQ(std::vector<std::string>{"&Apply"}, Log) << "a shared key pressed a button";
}

// Where controls share an access key, each press moves the focus to the next of
// them in the order they were placed, from the focused one and round, and presses,
// toggles or chooses nothing: two buttons, a label sent to its edit and a button,
// two labels whose edits were placed before them, and a check box with a radio
// button. A key of one control alone still acts.
TEST_F(DialogKeys, AKeyControlsShareMovesTheFocusAmongThemAndPressesNothing) {
  auto* Convert = Add<TButton>({10, 10, 110, 35}, "&Convert");
  auto* Cancel = Add<TButton>({120, 10, 220, 35}, "&Cancel");
  auto* Name = Add<TEdit>({80, 45, 200, 66}, "");
  auto* LabelName = Add<TLabel>({10, 47, 70, 61}, "&Name:");
  LabelName->SetFocusControl(Name);
  auto* Next = Add<TButton>({210, 45, 300, 70}, "&Next");
  auto* Left = Add<TEdit>({80, 80, 200, 101}, "");
  auto* Right = Add<TEdit>({80, 110, 200, 131}, "");
  Add<TLabel>({10, 82, 70, 96}, "&Level:")->SetFocusControl(Left);
  Add<TLabel>({10, 112, 70, 126}, "&Level:")->SetFocusControl(Right);
  auto* Mute = Add<TCheckBox>({10, 140, 150, 157}, "&Mute");
  auto* Mono = Add<TRadioButton>({160, 140, 300, 157}, "&Mono");
  auto* Stereo = Add<TRadioButton>({160, 160, 300, 177}, "&Stereo");
  Stereo->SetChecked(true);
  auto* Apply = Add<TButton>({210, 80, 300, 105}, "&Apply");
  for (TButton* B : {Convert, Cancel, Next, Apply}) B->OnClick = Bind(this, &DialogKeys::Note);
  ShowForm();
  Apply->SetFocus();
  Pump();
  const struct {
    WORD Key;
    std::vector<TWinControl*> Focus;
  } Cases[] = {{'C', {Convert, Cancel, Convert}},
               {'N', {Name, Next, Name}},
               {'L', {Left, Right, Left}},
               {'M', {Mute, Mono, Mute}}};
  for (const auto& C : Cases) {
    for (size_t I = 0; I < C.Focus.size(); ++I) {
      SCOPED_TRACE(std::string("Alt+") + static_cast<char>(C.Key) + " pressed " + std::to_string(I + 1) + " times");
      PressKeys({VK_MENU}, C.Key);
      EXPECT_EQ(C.Focus[I], Focus());
    }
  }
  EXPECT_TRUE(Log.empty()) << "a shared key pressed " << Log.front();
  EXPECT_FALSE(Mute->GetChecked()) << "a shared key toggled the check box";
  EXPECT_TRUE(Stereo->GetChecked()) << "a shared key chose the radio button";
  EXPECT_TRUE(Form->GetVisible());
  PressKeys({VK_MENU}, 'A');
  EXPECT_EQ(std::vector<std::string>{"&Apply"}, Log) << "a key of one button alone presses it";
}

// A check box or radio button that a click or its access key changes keeps
// showing its focus: the screen shows what the focused button draws when painted
// whole, which differs from the same button without the focus.
TEST_F(DialogKeys, AButtonChangedByAClickOrItsKeyShowsItsFocus) {
  auto* Loud = Add<TCheckBox>({10, 10, 150, 27}, "&Loud");
  auto* Left = Add<TRadioButton>({10, 40, 150, 57}, "L&eft");
  auto* Right = Add<TRadioButton>({10, 70, 150, 87}, "&Right");
  auto* Other = Add<TButton>({10, 100, 90, 125}, "Other");
  Right->SetChecked(true);
  ShowForm();
  auto Shown = [](TWinControl* C) {
    RECT R;
    GetWindowRect(C->GetHandle(), &R);
    return ScreenPixels(R);
  };
  auto ClickOn = [](TWinControl* C) {
    RECT R;
    GetWindowRect(C->GetHandle(), &R);
    ClickAt(POINT{R.left + 30, (R.top + R.bottom) / 2});
    Settle();
  };
  struct TCase {
    const char* Name;
    TWinControl* Box;
    std::function<void()> Change;
  };
  const TCase Cases[] = {{"click on a check box", Loud, [&] { ClickOn(Loud); }},
                         {"a check box's key", Loud, [] { PressKeys({VK_MENU}, 'L'); }},
                         {"click on a radio button", Left, [&] { ClickOn(Left); }},
                         {"a radio button's key", Right, [] { PressKeys({VK_MENU}, 'R'); }}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Other->SetFocus();
    Settle();
    C.Change();
    ASSERT_EQ(C.Box, Focus());
    const auto Focused = Shown(C.Box);
    RedrawWindow(C.Box->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Settle();
    EXPECT_EQ(Focused, Shown(C.Box)) << "the focus rectangle stays on the screen";
    Other->SetFocus();
    Settle();
    EXPECT_NE(Focused, Shown(C.Box)) << "the focus shows";
  }
  EXPECT_FALSE(Loud->GetChecked());
  EXPECT_TRUE(Right->GetChecked());
}

// A speed button takes no focus: Alt with its access key clicks it where it
// shows and is enabled; the focus stays where it was.
TEST_F(DialogKeys, ASpeedButtonsAccessKeyClicksIt) {
  auto* Apply = Add<TButton>({10, 10, 90, 35}, "&Apply");
  for (auto [Caption, Enabled, Visible] :
       {std::tuple{"&Play", true, true}, std::tuple{"&Stop", false, true}, std::tuple{"&Rewind", true, false}}) {
    auto* B = Add<TSpeedButton>({10, 50, 60, 75}, Caption);
    B->OnClick = Bind(this, &DialogKeys::Note);
    B->SetEnabled(Enabled);
    B->SetVisible(Visible);
  }
  ShowForm();
  Apply->SetFocus();
  Pump();
  for (WORD Key : {'P', 'S', 'R', 'P'}) PressKeys({VK_MENU}, Key);
  EXPECT_EQ((std::vector<std::string>{"&Play", "&Play"}), Log);
  EXPECT_EQ(Apply, Focus());
}

// Without Alt the key is a caption's access key only where the focused control
// takes no characters: on a button it toggles the check box, in an edit it is typed.
TEST_F(DialogKeys, AnAccessKeyWithoutAltWorksWhereTheFocusTakesNoCharacters) {
  auto* Edit = Add<TEdit>({10, 10, 150, 31}, "");
  auto* Loud = Add<TCheckBox>({10, 40, 150, 57}, "&Loud");
  auto* Apply = Add<TButton>({10, 70, 90, 95}, "&Apply");
  ShowForm();
  Apply->SetFocus();
  Pump();
  TypeText("l");
  EXPECT_TRUE(Loud->GetChecked());
  EXPECT_EQ(Loud, Focus());
  Edit->SetFocus();
  Pump();
  TypeText("l");
  EXPECT_EQ("l", Edit->GetText());
  EXPECT_TRUE(Loud->GetChecked());
}

// A memo keeps Enter for its new lines, but Tab and Shift+Tab move on and Esc
// presses the cancel button, unless it wants tabs (which it then types). A memo
// that does not want Enter leaves it to the default button.
TEST_F(DialogKeys, AMemoLeavesTabAndEscToTheDialog) {
  auto* Before = Add<TEdit>({10, 10, 150, 31}, "");
  auto* Memo = Add<TMemo>({10, 40, 200, 120}, "");
  auto [Ok, Cancel] = AddOkCancel();
  ShowForm();
  struct TCase {
    const char* Name;
    bool WantTabs, WantReturns;
    std::vector<WORD> Held;
    WORD Key;
    TWinControl* Focus;  // where the focus is after the key
    std::string Text;    // the memo's text after "ab" and the key
    std::vector<std::string> Pressed;
  };
  const TCase Cases[] = {
      {"Tab", false, true, {}, VK_TAB, Ok, "ab", {}},
      {"Shift+Tab", false, true, {VK_SHIFT}, VK_TAB, Before, "ab", {}},
      {"Esc", false, true, {}, VK_ESCAPE, Memo, "ab", {"Cancel"}},
      {"Enter", false, true, {}, VK_RETURN, Memo, "ab\r\n", {}},
      {"Tab, tabs wanted", true, true, {}, VK_TAB, Memo, "ab\t", {}},
      {"Esc, tabs wanted", true, true, {}, VK_ESCAPE, Memo, "ab", {"Cancel"}},
      {"Enter, returns not wanted", false, false, {}, VK_RETURN, Memo, "ab", {"OK"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Memo->SetWantTabs(C.WantTabs);
    Memo->SetWantReturns(C.WantReturns);
    Memo->SetText("");
    Log.clear();
    Memo->SetFocus();
    Pump();
    TypeText("ab");
    PressKeys(C.Held, C.Key);
    EXPECT_EQ(C.Focus, Focus());
    EXPECT_EQ(C.Text, Memo->GetText());
    EXPECT_EQ(C.Pressed, Log);
  }
}

// Radio buttons of one parent are one Tab stop, at the checked button (the first
// when none is checked, which the focus alone does not check); the arrow keys
// move round the group, checking where they land, and never leave it. A button
// that cannot take the focus is passed over.
TEST_F(DialogKeys, ARadioGroupIsOneTabStopAndTheArrowsMoveTheChoice) {
  auto* Before = Add<TEdit>({10, 10, 150, 31}, "");
  auto* Channels = Add<TRadioGroup>({10, 40, 260, 90}, "Channels");
  Channels->SetColumns(2);
  Channels->GetItems()->Add("Mono");
  Channels->GetItems()->Add("Stereo");
  Channels->SetItemIndex(1);
  auto* Box = Add<TGroupBox>({10, 100, 260, 220}, "Size");
  TRadioButton* Sizes[3];
  for (int I = 0; I < 3; ++I) Sizes[I] = Add<TRadioButton>({10, 20 + 25 * I, 120, 37 + 25 * I}, "", Box);
  Sizes[0]->SetCaption("Small");
  Sizes[1]->SetCaption("Medium");
  Sizes[2]->SetCaption("Large");
  auto* Apply = Add<TButton>({130, 20, 210, 45}, "Apply", Box);
  Channels->OnClick = Bind(this, &DialogKeys::Note);
  ShowForm();
  TRadioButton* Mono = Channels->GetButton(0);
  TRadioButton* Stereo = Channels->GetButton(1);
  ASSERT_EQ(Before, Focus());

  PressKeys({}, VK_TAB);
  EXPECT_EQ(Stereo, Focus()) << "Tab: the checked button";
  PressKeys({}, VK_TAB);
  EXPECT_EQ(Sizes[0], Focus()) << "Tab: into a group with none checked, its first";
  EXPECT_FALSE(Sizes[0]->GetChecked()) << "the focus alone chooses nothing";
  PressKeys({}, VK_TAB);
  EXPECT_EQ(Apply, Focus());
  PressKeys({VK_SHIFT}, VK_TAB);
  PressKeys({VK_SHIFT}, VK_TAB);
  EXPECT_EQ(Stereo, Focus()) << "Shift+Tab";
  EXPECT_EQ(1, Channels->GetItemIndex());
  EXPECT_TRUE(Log.empty()) << "reaching a choice changes nothing";

  PressKeys({}, VK_LEFT);
  EXPECT_EQ(Mono, Focus());
  EXPECT_EQ(0, Channels->GetItemIndex());
  EXPECT_TRUE(Mono->GetChecked());
  EXPECT_FALSE(Stereo->GetChecked());
  EXPECT_EQ(std::vector<std::string>{"Channels"}, Log);
  PressKeys({}, VK_TAB);
  PressKeys({VK_SHIFT}, VK_TAB);
  EXPECT_EQ(Mono, Focus()) << "the stop moved with the choice";

  Sizes[1]->SetEnabled(false);
  Sizes[0]->SetFocus();
  Pump();
  struct TStep {
    WORD Key;
    TRadioButton* Lands;
  };
  const TStep Steps[] = {{VK_DOWN, Sizes[2]}, {VK_DOWN, Sizes[0]}, {VK_RIGHT, Sizes[2]},
                         {VK_UP, Sizes[0]},   {VK_LEFT, Sizes[2]}, {VK_UP, Sizes[0]}};
  for (const TStep& S : Steps) {
    PressKeys({}, S.Key);
    ASSERT_EQ(S.Lands, Focus()) << "key " << S.Key;
    for (TRadioButton* R : Sizes) EXPECT_EQ(R == S.Lands, R->GetChecked()) << R->GetCaption();
  }
  EXPECT_EQ(0, Channels->GetItemIndex()) << "the other group keeps its choice";
}

// Esc or Enter with a drop-down list open closes the list and nothing else; the
// next Esc presses the cancel button. Both list kinds behave alike.
TEST_F(DialogKeys, EscOrEnterWithTheListOpenClosesOnlyTheList) {
  AddOkCancel();
  TComboBox* Boxes[2];
  for (int I = 0; I < 2; ++I) {
    Boxes[I] = Add<TComboBox>({10, 10 + 40 * I, 200, 31 + 40 * I}, "");
    Boxes[I]->SetStyle(I == 0 ? csDropDownList : csDropDown);
    for (const char* Item : {"One", "Two", "Three"}) Boxes[I]->GetItems()->Add(Item);
    Boxes[I]->SetItemIndex(0);
  }
  ShowForm();
  for (TComboBox* Box : Boxes) {
    SCOPED_TRACE(Box == Boxes[0] ? "drop-down list" : "drop-down");
    Box->SetFocus();
    Pump();
    for (WORD Key : {WORD(VK_ESCAPE), WORD(VK_RETURN)}) {
      PressKeys({}, VK_F4);
      ASSERT_TRUE(PumpUntil([&] { return Box->GetDroppedDown(); }));
      PressKeys({}, Key);
      EXPECT_TRUE(PumpUntil([&] { return !Box->GetDroppedDown(); }));
      Settle();
      EXPECT_TRUE(Log.empty()) << "the list took the key";
    }
  }
  PressKeys({}, VK_ESCAPE);
  EXPECT_EQ(std::vector<std::string>{"Cancel"}, Log) << "Esc with the list closed";
}

// Ctrl+Tab and Ctrl+PageDown turn to the next page, with Shift or PageUp back,
// round at the ends; the focus leaves a hidden page for the first control of the
// page shown. A focus outside the page control turns it too.
TEST_F(DialogKeys, CtrlTabTurnsThePagesAndTheFocusFollowsOntoThePage) {
  auto* Pages = Add<TPageControl>({10, 10, 400, 250}, "");
  TEdit* Edits[3];
  for (int I = 0; I < 3; ++I) {
    TTabSheet* Sheet = TTabSheet::Create(Form);
    Sheet->SetPageControl(Pages);
    Sheet->SetCaption("Page " + std::to_string(I + 1));
    Edits[I] = Add<TEdit>({10, 10, 150, 31}, "", Sheet);
  }
  auto* Ok = Add<TButton>({10, 260, 90, 285}, "OK");
  ShowForm();
  Edits[0]->SetFocus();
  Pump();
  struct TStep {
    std::vector<WORD> Held;
    WORD Key;
    int Page;
  };
  const TStep Steps[] = {{{VK_CONTROL}, VK_TAB, 1},           {{VK_CONTROL}, VK_TAB, 2},  {{VK_CONTROL}, VK_TAB, 0},
                         {{VK_CONTROL, VK_SHIFT}, VK_TAB, 2}, {{VK_CONTROL}, VK_NEXT, 0}, {{VK_CONTROL}, VK_PRIOR, 2}};
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Key == VK_TAB ? (S.Held.size() > 1 ? "Ctrl+Shift+Tab" : "Ctrl+Tab")
                                 : (S.Key == VK_NEXT ? "Ctrl+PageDown" : "Ctrl+PageUp"));
    PressKeys(S.Held, S.Key);
    EXPECT_EQ(Pages->GetPage(S.Page), Pages->GetActivePage());
    EXPECT_EQ(Edits[S.Page], Focus());
  }
  Ok->SetFocus();
  Pump();
  PressKeys({VK_CONTROL}, VK_TAB);
  EXPECT_EQ(Pages->GetPage(0), Pages->GetActivePage());
  EXPECT_EQ(Ok, Focus()) << "a focus outside the pages stays";
}

}  // namespace
