// The standard controls as a user meets them: clicks, typing, selection and the
// events and values that follow.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/Action.h"
#include "framework/BitBtn.h"
#include "framework/Button.h"
#include "framework/DateTimePicker.h"
#include "framework/Dialogs.h"
#include "framework/DropFiles.h"
#include "framework/Edit.h"
#include "framework/Form.h"
#include "framework/Image.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/RangeControls.h"
#include "framework/Screen.h"
#include "framework/Shape.h"
#include "framework/SpeedButton.h"
#include "framework/StringUtils.h"
#include "framework/Timer.h"
#include "framework/TreeView.h"
#include "framework/Unicode.h"
#include "tests/framework_controls/UiTestSupport.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/support/ClipboardText.h"

namespace {

// Asks the window itself for its text, so a test sees what the system control holds and not what
// the framework object remembers. The buffer takes 255 characters and a terminator; a longer text
// comes back cut.
std::string TextOf(HWND Wnd) {
  wchar_t Text[256] = {};
  GetWindowTextW(Wnd, Text, 256);
  return WideToUtf8(Text);
}

// Each test gets a white, borderless form of its own and an empty log. Tests place controls with
// Add, bind Note to the events under test, call ShowForm, act as a user would, then compare Log
// and the values held by both the framework object and its window. Controls made by Add are
// created with Form as owner, and TearDown frees the form alone.
struct Controls : ::testing::Test {
  TForm* Form = nullptr;
  std::vector<std::string> Log;
  void SetUp() override {
    Form = TForm::Create(nullptr);
    // Without a border or title bar the client area is the whole window, so the coordinates given
    // to Add also fit inside the 480 x 360 of the bounds.
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(30, 30, 480, 360);
    Form->SetColor(clWhite);
  }
  void TearDown() override { Free(Form); }
  // R holds left, top, right and bottom in the parent's coordinates, not a width and height: {10,
  // 10, 90, 35} makes a control of 80 x 25. Without a Parent the control goes straight on the
  // form. The name matters, since it is what Note writes to the log.
  template <class T>
  T* Add(RECT R, const char* Name, TWinControl* Parent = nullptr) {
    T* C = T::Create(Form);
    C->SetName(Name);
    C->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    C->SetParent(Parent ? Parent : Form);
    return C;
  }
  // Logs who sent an event. The cast is unchecked, so bind this only to events whose sender is a
  // TComponent. A test reads both the order and the number of events from the log.
  void Note(TObject* S) { Log.push_back(static_cast<TComponent*>(S)->GetName()); }
  // What a test sets before this call must be carried into the window when it appears; what it
  // sets afterwards must reach a window that already exists. Several tests do some of each on
  // purpose.
  void ShowForm() {
    Form->Show();
    Pump();
  }
  // Clicks a windowed control in its middle, as the mouse would.
  void ClickOn(TWinControl* C) {
    // The point is in the control's own client coordinates. Both messages are posted, so nothing
    // happens until Pump runs them, and by the time this returns the click's handlers have run.
    int X = C->GetWidth() / 2, Y = C->GetHeight() / 2;
    PostMouse(C->GetHandle(), WM_LBUTTONDOWN, X, Y, MK_LBUTTON);
    PostMouse(C->GetHandle(), WM_LBUTTONUP, X, Y);
    Pump();
  }
};

TEST_F(Controls, ButtonClickRunsOnClickAndSetsTheFormsModalResult) {
  auto* B = Add<TButton>({10, 10, 90, 35}, "Ok");
  B->SetCaption("OK");
  B->SetModalResult(mrOk);
  B->OnClick = Bind(this, &Controls::Note);
  ShowForm();
  ClickOn(B);
  EXPECT_EQ(std::vector<std::string>{"Ok"}, Log);
  EXPECT_EQ(mrOk, Form->GetModalResult());
  // Reads the caption back from the window, to show that SetCaption, called before the form was
  // shown, reached it.
  EXPECT_EQ("OK", WideToUtf8([&] {
              wchar_t Buf[16] = {};
              GetWindowTextW(B->GetHandle(), Buf, 16);
              return std::wstring(Buf);
            }()));
}

TEST_F(Controls, GlyphButtonShowsItsGlyphAndStillClicks) {
  auto* B = Add<TBitBtn>({10, 10, 110, 40}, "Help");
  TBitmap* G = TBitmap::Create();
  G->SetSize(16, 16);
  // Mark is 8 x 8 inside the 16 x 16 glyph, so a glyph drawn once at its own size shows 64 red
  // pixels, and the fuchsia round it should let the button's face through.
  RECT All{0, 0, 16, 16}, Mark{4, 4, 12, 12};
  G->GetCanvas()->GetBrush()->SetColor(clFuchsia);  // the bottom-left pixel: transparent
  G->GetCanvas()->FillRect(All);
  G->GetCanvas()->GetBrush()->SetColor(clRed);
  G->GetCanvas()->FillRect(Mark);
  // The bitmap is freed right after it is handed over and before the button is first drawn, so the
  // button has to show the glyph without the caller's object.
  B->SetGlyph(G);
  Free(G);
  B->SetCaption("Help");
  B->SetModalResult(mrRetry);
  B->OnClick = Bind(this, &Controls::Note);
  ShowForm();
  // Find the glyph: the only red pixels of the button.
  int Red = 0, Fuchsia = 0;
  // The loops cover the whole button, 100 x 30 pixels. Each comparison adds 0 or 1 to its count.
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 100; ++X) {
      COLORREF C = ScreenPixel(B->GetHandle(), X, Y);
      Red += C == RGB(255, 0, 0);
      Fuchsia += C == RGB(255, 0, 255);
    }
  // Exactly 64 also rules out a glyph that is scaled, clipped or blended at its edges; any fuchsia
  // left would mean the transparent colour was painted.
  EXPECT_EQ(64, Red);
  EXPECT_EQ(0, Fuchsia);
  ClickOn(B);
  EXPECT_EQ(std::vector<std::string>{"Help"}, Log);
  EXPECT_EQ(mrRetry, Form->GetModalResult());
}

TEST_F(Controls, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  auto* Edit = Add<TEdit>({10, 10, 110, 31}, "Edit");
  auto* Ok = Add<TButton>({10, 40, 90, 65}, "Ok");
  auto* Cancel = Add<TButton>({100, 40, 180, 65}, "Cancel");
  Ok->SetDefault(true);
  Cancel->SetCancel(true);
  Ok->OnClick = Bind(this, &Controls::Note);
  Cancel->OnClick = Bind(this, &Controls::Note);
  ShowForm();
  Edit->SetFocus();
  // The keys below are meant for the focused control, so the test waits until the edit really has
  // the focus and stops here if it never does.
  ASSERT_TRUE(PumpUntil([&] { return Edit->Focused(); }));
  // The edit has the focus throughout: Enter and Esc must pass from it to the buttons marked as
  // default and cancel, each clicking its button once and in this order.
  PressKey(VK_RETURN);
  PressKey(VK_ESCAPE);
  EXPECT_EQ((std::vector<std::string>{"Ok", "Cancel"}), Log);
}

TEST_F(Controls, KeysTheFocusedControlWantsDoNotPressButtons) {
  auto* Memo = Add<TMemo>({10, 10, 200, 100}, "Memo");
  auto* Ok = Add<TButton>({10, 110, 90, 135}, "Ok");
  Ok->SetDefault(true);
  Ok->OnClick = Bind(this, &Controls::Note);
  ShowForm();
  Memo->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return Memo->Focused(); }));
  PressKey(VK_RETURN);  // reaches the memo as a line break
  // The character after the break makes the second line one with text in it: the memo then holds
  // an empty line and "x", which is the count of 2 expected below.
  PostMessageW(Memo->GetHandle(), WM_CHAR, 'x', 1);
  Pump();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(2, Memo->GetLines()->GetCount());
  // Without WantReturns the memo lets Enter through to the default button.
  Memo->SetWantReturns(false);
  PressKey(VK_RETURN);
  EXPECT_EQ(std::vector<std::string>{"Ok"}, Log);
}

TEST_F(Controls, KeyPreviewLetsTheFormSeeKeysFirst) {
  auto* Edit = Add<TEdit>({10, 10, 110, 31}, "Edit");
  // Has a log of its own, because the order in which form and edit see a key is the point here and
  // the sender's name alone would not show which key it was.
  struct TKeys : TObject {
    std::vector<std::string> Log;
    void FormKey(TObject*, WORD& Key, TShiftState) {
      Log.push_back("form " + std::to_string(Key));
      // Key comes by reference, and setting it to 0 swallows the key: the edit must not hear of F2
      // after this.
      if (Key == VK_F2) Key = 0;
    }
    void EditKey(TObject*, WORD& Key, TShiftState) { Log.push_back("edit " + std::to_string(Key)); }
  } K;
  Form->OnKeyDown = TKeyEvent(&K, &TKeys::FormKey);
  Edit->OnKeyDown = TKeyEvent(&K, &TKeys::EditKey);
  ShowForm();
  Edit->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return Edit->Focused(); }));
  PressKey(VK_F3);
  Form->SetKeyPreview(true);
  PressKey(VK_F2);
  PressKey(VK_F3);
  // F2 is 113 and F3 is 114. The first F3 comes before key preview is on, so only the edit sees
  // it. F2 then stops at the form, and the second F3 goes to the form first and on to the edit.
  EXPECT_EQ((std::vector<std::string>{"edit 114", "form 113", "form 114", "edit 114"}), K.Log);
}

TEST_F(Controls, CursorIsTheControlsUnlessTheScreenOverridesIt) {
  auto* Edit = Add<TEdit>({10, 10, 110, 31}, "Edit");
  auto* Panel = Add<TPanel>({10, 50, 110, 100}, "Panel");
  auto* Spot = Add<TShape>({10, 10, 40, 40}, "Spot", Panel);
  Panel->SetCursor(crHandPoint);
  Spot->SetCursor(crCross);
  // The system's hand is loaded here and registered under crHandPoint, so the handle that
  // GetCursor returns can be compared with a known one.
  HCURSOR Hand = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND));
  Screen->SetCursors(crHandPoint, Hand);
  ShowForm();
  (void)Edit;
  // Moves the real pointer and then sends WM_SETCURSOR as the system does, with the hit-test code
  // in the low word and the mouse message in the high word. The pointer has to move first for a
  // handler that asks where it is. The message is sent, not posted, so the cursor is already set
  // when GetCursor reads it.
  auto CursorOver = [&](TWinControl* W, POINT P) {
    POINT S = W->ClientToScreen(P);
    SetCursorPos(S.x, S.y);
    SendMessageW(W->GetHandle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(W->GetHandle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  // Both points go through the panel's window. (80, 30) lies on the bare panel, while (20, 20)
  // falls in Spot, which covers 10 to 40 each way, so the panel has to answer with Spot's cursor
  // there.
  EXPECT_EQ(Hand, CursorOver(Panel, POINT{80, 30}));
  EXPECT_EQ(Screen->GetCursors(crCross), CursorOver(Panel, POINT{20, 20}));
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(Screen->GetCursors(crHourGlass), CursorOver(Panel, POINT{80, 30}));
  // Screen is shared by the whole program: left at the hourglass, it would override the cursors of
  // whatever test runs next.
  Screen->SetCursor(crDefault);
}

TEST_F(Controls, CheckBoxAndRadioButtonsFollowClicks) {
  auto* Check = Add<TCheckBox>({10, 10, 120, 27}, "Check");
  auto* R1 = Add<TRadioButton>({10, 40, 120, 57}, "R1");
  auto* R2 = Add<TRadioButton>({10, 60, 120, 77}, "R2");
  Check->OnClick = Bind(this, &Controls::Note);
  // R1 is checked before its window exists, so that the click on R2 has something to take away.
  R1->SetChecked(true);
  ShowForm();
  ClickOn(Check);
  EXPECT_TRUE(Check->GetChecked());
  EXPECT_EQ(BST_CHECKED, SendMessageW(Check->GetHandle(), BM_GETCHECK, 0, 0));
  ClickOn(Check);
  EXPECT_FALSE(Check->GetChecked());
  // Two clicks, two events: neither the click that checks the box nor the one that clears it may
  // report twice.
  EXPECT_EQ(2u, Log.size());
  ClickOn(R2);
  EXPECT_TRUE(R2->GetChecked());
  EXPECT_FALSE(R1->GetChecked());
  EXPECT_EQ(BST_UNCHECKED, SendMessageW(R1->GetHandle(), BM_GETCHECK, 0, 0));
  // Grayed is reached only when allowed.
  Check->SetAllowGrayed(true);
  // The second click above left the box unchecked, so this one shows that grayed comes straight
  // after unchecked once it is allowed.
  ClickOn(Check);
  EXPECT_EQ(cbGrayed, Check->GetState());
}

TEST_F(Controls, EditTypingChangesTextAndRespectsItsLimits) {
  auto* Edit = Add<TEdit>({10, 10, 200, 31}, "Edit");
  // Records the text as it stands inside each OnChange, which shows that the edit already has the
  // new text when the event runs.
  struct TTexts : TObject {
    std::vector<std::string> Seen;
    void Change(TObject* S) { Seen.push_back(static_cast<TEdit*>(S)->GetText()); }
  } Texts;
  Edit->OnChange = Bind(&Texts, &TTexts::Change);
  Edit->SetMaxLength(4);
  Edit->SetNumbersOnly(true);
  ShowForm();
  Edit->SetFocus();
  // The "a" is refused because only digits may be typed, and the 5 because four characters are
  // already there: "12a345" leaves "1234".
  for (wchar_t C : std::wstring(L"12a345")) PostMessageW(Edit->GetHandle(), WM_CHAR, C, 1);
  Pump();
  EXPECT_EQ("1234", Edit->GetText());
  // Guards the range taken below, which would run past the end of a shorter list. Only the first
  // four entries are compared, so further reports after them are allowed.
  ASSERT_GE(Texts.Seen.size(), 4u);
  EXPECT_EQ((std::vector<std::string>{"1", "12", "123", "1234"}),
            std::vector<std::string>(Texts.Seen.begin(), Texts.Seen.begin() + 4));
  Edit->SetReadOnly(true);
  // Backspace arrives as a character too; a read-only edit has to ignore it.
  PostMessageW(Edit->GetHandle(), WM_CHAR, VK_BACK, 1);
  Pump();
  EXPECT_EQ("1234", Edit->GetText());
  // A programmatic change is reported too, and non-ASCII text survives the window.
  Edit->SetMaxLength(0);
  // These are the UTF-8 bytes of three characters, five bytes in all, which must come back
  // unchanged from a window that holds UTF-16. The edit is still read-only and for numbers only:
  // both restrain the user's typing, not a text set by the program.
  Edit->SetText("\xC3\xA9t\xC3\xA9");
  EXPECT_EQ("\xC3\xA9t\xC3\xA9", Edit->GetText());
  EXPECT_EQ("\xC3\xA9t\xC3\xA9", Texts.Seen.back());
}

// A read-only edit looks as the system draws one of its own beside it, pixel for
// pixel, on the face colour of dialogs (the form here is white): so does a
// disabled one, and one made read-only once shown. An editable edit stays on the
// window colour, and a read-only one given a colour of its own keeps it.
TEST_F(Controls, AReadOnlyEditIsDrawnOnTheFaceAsTheSystemDrawsOne) {
  auto* Edit = Add<TEdit>({10, 10, 210, 31}, "Edit");
  auto* Later = Add<TEdit>({10, 70, 210, 91}, "Later");
  auto* Coloured = Add<TEdit>({10, 100, 210, 121}, "Coloured");
  Edit->SetReadOnly(true);
  Coloured->SetReadOnly(true);
  Coloured->SetColor(clYellow);
  // With no tab stop the edits are not given the focus when the form is shown. A blinking caret in
  // one of them would make the pixel comparisons depend on when the shot is taken.
  for (TEdit* E : {Edit, Later, Coloured}) {
    E->SetText("C:\\Users\\Music");
    E->SetTabStop(false);
  }
  ShowForm();
  // The system's own edit has the same size as Edit, 200 x 21, and the same text and styles, and
  // stands 30 pixels below it. Made directly, it knows nothing of the form's font, so that is sent
  // to it before any comparison.
  HWND Own = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"C:\\Users\\Music",
                             WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_READONLY, 10, 40, 200, 21, Form->GetHandle(),
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(Own);
  SendMessageW(Own, WM_SETFONT, reinterpret_cast<WPARAM>(Edit->GetFont()->GetHandle()), TRUE);
  Pump();
  // Takes the window rectangle, not the client area, so that the border is compared as well.
  auto Shot = [](HWND W) {
    RECT R;
    GetWindowRect(W, &R);
    return ScreenPixels(R);
  };
  auto Inside = [](HWND W) {  // a pixel of the client area past the text
    RECT R;
    GetClientRect(W, &R);
    return ScreenPixel(W, R.right - 3, R.bottom - 3);
  };
  const COLORREF Face = GetSysColor(COLOR_BTNFACE);
  // If the face and window colours were the same on this system, the checks below could not tell a
  // read-only edit from an editable one.
  ASSERT_NE(Face, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Face, Inside(Own));
  EXPECT_EQ(Face, Inside(Edit->GetHandle()));
  EXPECT_EQ(Shot(Own), Shot(Edit->GetHandle()));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), Inside(Later->GetHandle()));
  EXPECT_EQ(RGB(255, 255, 0), Inside(Coloured->GetHandle()));
  // Disabled too, its text greyed as the system greys it.
  Edit->SetEnabled(false);
  // The system's edit is disabled through the API and the framework's through its property; after
  // that both must again match pixel for pixel.
  EnableWindow(Own, FALSE);
  Pump();
  EXPECT_EQ(Shot(Own), Shot(Edit->GetHandle()));
  // Made read-only once shown, it is drawn so at once; made editable, white again.
  Later->SetReadOnly(true);
  Pump();
  EXPECT_EQ(Face, Inside(Later->GetHandle()));
  Later->SetReadOnly(false);
  Pump();
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), Inside(Later->GetHandle()));
  // The form has no object for this window, so the test that made it also removes it.
  DestroyWindow(Own);
}

TEST_F(Controls, MemoLinesAreTheLinesOfItsText) {
  auto* Memo = Add<TMemo>({10, 10, 200, 100}, "Memo");
  // The first two lines are added before the memo has a window and the third after, so both ways
  // of keeping the lines are used.
  Memo->GetLines()->Add("one");
  Memo->GetLines()->Add("two");
  ShowForm();
  Memo->GetLines()->Insert(1, "between");
  // Lines are joined by CR LF with nothing after the last one; a trailing break would make the
  // window count four lines instead of three.
  EXPECT_EQ("one\r\nbetween\r\ntwo", Memo->GetText());
  EXPECT_EQ(3, static_cast<int>(SendMessageW(Memo->GetHandle(), EM_GETLINECOUNT, 0, 0)));
  Memo->GetLines()->Delete(0);
  EXPECT_EQ("between", Memo->GetLines()->GetStrings(0));
  EXPECT_EQ(2, Memo->GetLines()->GetCount());
  // Two lines are left, so index 5 is out of range and must throw rather than return an empty
  // string.
  EXPECT_THROW(Memo->GetLines()->GetStrings(5), EStringListError);
}

// The system's edit wraps a long text slowly and draws no line of many
// thousands of characters: a text with a paragraph of 128,005 characters, set
// or pasted with Ctrl+V, is shown unwrapped, with a horizontal scroll bar, in
// lines of up to 2,000 characters, drawn; the memo's text, selection and
// copies are the text itself. A text that wraps quickly wraps again.
TEST_F(Controls, AMemoShowsATextTooLongToWrapQuicklyUnwrappedInLinesItDraws) {
  auto* Memo = Add<TMemo>({10, 10, 200, 100}, "Memo");
  std::string Short, Long;
  // Short is just over 400 characters of numbered words with blanks between them, enough to wrap
  // into several lines in a memo 190 pixels wide.
  for (int I = 0; Short.size() < 400; ++I) Short += "word" + std::to_string(I) + " ";
  while (Long.size() < 128005) Long += "The quick brown fox jumps over the lazy dog. ";
  Long.resize(128005);
  // These helpers ask for the handle each time and never keep it, because the memo may get a new
  // window when it changes between wrapped and unwrapped.
  auto Style = [&] { return GetWindowLongPtrW(Memo->GetHandle(), GWL_STYLE); };
  auto Lines = [&] { return static_cast<int>(SendMessageW(Memo->GetHandle(), EM_GETLINECOUNT, 0, 0)); };
  auto Wrapped = [&] { return !(Style() & ES_AUTOHSCROLL) && !(Style() & WS_HSCROLL) && Lines() > 1; };
  // True when the window has both unwrapped styles and no line longer than 2,000 characters. At
  // that length 128,005 characters need at least 65 lines, since 64 hold only 128,000; hence the
  // test for more than 64.
  auto InLines = [&] {
    if (!(Style() & ES_AUTOHSCROLL) || !(Style() & WS_HSCROLL)) return false;
    for (int L = 0; L < Lines(); ++L) {
      // EM_LINELENGTH takes the index of a character in the line, not the number of the line, so
      // the line's first character is looked up first.
      const auto At = SendMessageW(Memo->GetHandle(), EM_LINEINDEX, L, 0);
      if (SendMessageW(Memo->GetHandle(), EM_LINELENGTH, At, 0) > 2000) return false;
    }
    return Lines() > 64;
  };
  // Looks for ink where the first line of text stands: pixels in rows 2 to 15 whose red part is
  // below 128. More than 50 of them means that text was really drawn and the area is not blank.
  auto Drawn = [&] {
    Memo->Repaint();
    Pump();
    HDC Dc = GetDC(Memo->GetHandle());
    int Dark = 0;
    for (int X = 0; X < Memo->GetClientWidth(); ++X)
      for (int Y = 2; Y < 16; ++Y) Dark += GetRValue(GetPixel(Dc, X, Y)) < 128;
    ReleaseDC(Memo->GetHandle(), Dc);
    return Dark > 50;
  };
  Memo->SetText(Long);  // before its window is made
  ShowForm();
  EXPECT_EQ(Long, Memo->GetText());
  EXPECT_TRUE(InLines());
  EXPECT_TRUE(Drawn());
  Memo->SetText(Short);
  EXPECT_EQ(Short, Memo->GetText());
  EXPECT_TRUE(Wrapped());
  // Ctrl+V in the middle of a short text.
  ASSERT_TRUE(PutClipboardText(Form->GetHandle(), Long));
  Memo->SetFocus();
  Memo->SetSelStart(10);
  // Ctrl is held only for the life of the local object, so it is up again when the lambda returns.
  // Key is a virtual key code, which for letters is the capital.
  auto Keys = [](char Key) {
    THeldKeys Ctrl({VK_CONTROL});
    PressKey(Key);
  };
  Keys('V');
  // The text expected after pasting at position 10: the first ten characters of Short, the long
  // text, then the rest of Short.
  const std::string Pasted = Short.substr(0, 10) + Long + Short.substr(10);
  EXPECT_EQ(Pasted, Memo->GetText());
  EXPECT_TRUE(InLines());
  EXPECT_TRUE(Drawn());
  // The caret stands right after what was pasted, at 10 + 128,005 = 128,015, counted in the memo's
  // text and not in the broken lines that the window shows.
  EXPECT_EQ(10 + static_cast<int>(Long.size()), Memo->GetSelStart());
  EXPECT_TRUE(Memo->Focused());
  // What is copied is the text as it is.
  ASSERT_TRUE(PutClipboardText(Form->GetHandle(), ""));
  // The clipboard was emptied just before, so what is read below can only come from this Ctrl+C. A
  // selection of 5,000 characters is longer than two full lines, so it must cross line ends, and
  // the breaks put in for display must not show up in it.
  Memo->SetSelStart(5);
  Memo->SetSelLength(5000);
  EXPECT_EQ(Pasted.substr(5, 5000), Memo->GetSelText());
  Keys('C');
  ASSERT_TRUE(OpenClipboard(Form->GetHandle()));
  // The memory belongs to the clipboard: it is locked for reading, unlocked and never freed here,
  // and must be read before CloseClipboard. With no text on the clipboard Copied is null, and the
  // comparison fails with "(none)" instead of crashing.
  const auto* Copied = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  EXPECT_EQ(Pasted.substr(5, 5000), Copied ? WideToUtf8(Copied) : "(none)");
  GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  CloseClipboard();
  Memo->SetText(Short);
  EXPECT_TRUE(Wrapped());
}

// A memo showing a long text in lines keeps them through a new window (for
// its scroll bars, its border, its parent made anew): its text, its selection
// and what Ctrl+C copies are as before, and no line is longer than 2,000
// characters. Unwrapped, the text shows as one line; wrapped again, in lines.
// A text without a blank is cut into lines all the same.
TEST_F(Controls, AMemoShowingATextInLinesKeepsThemThroughANewWindow) {
  auto* Panel = Add<TPanel>({10, 10, 230, 130}, "Panel");
  auto* Memo = Add<TMemo>({5, 5, 200, 100}, "Memo", Panel);
  std::string Long;
  while (Long.size() < 30005) Long += "The quick brown fox jumps over the lazy dog. ";
  Long.resize(30005);
  ShowForm();
  Memo->SetText(Long);
  auto Lines = [&] { return static_cast<int>(SendMessageW(Memo->GetHandle(), EM_GETLINECOUNT, 0, 0)); };
  // Gives the length of the longest line the window now has, or 0 if it has none.
  auto Longest = [&] {
    LRESULT Most = 0;
    for (int L = 0; L < Lines(); ++L)
      Most = std::max(
          Most, SendMessageW(Memo->GetHandle(), EM_LINELENGTH, SendMessageW(Memo->GetHandle(), EM_LINEINDEX, L, 0), 0));
    return static_cast<int>(Most);
  };
  // Any 2,100 characters run over the end of a line.
  auto Select = [&] {
    Memo->SetSelStart(3000);
    Memo->SetSelLength(2100);
  };
  // Checks text, selection and copy together. The clipboard is emptied first so that an earlier
  // copy cannot pass for this one, and the memo takes the focus again because its window may be
  // new. An ASSERT that fails in here leaves only the lambda, and the test goes on.
  auto Kept = [&] {
    EXPECT_EQ(Long, Memo->GetText());
    EXPECT_EQ(3000, Memo->GetSelStart());
    EXPECT_EQ(2100, Memo->GetSelLength());
    ASSERT_TRUE(PutClipboardText(Form->GetHandle(), ""));
    Memo->SetFocus();
    {
      // The block ends Ctrl's hold before the clipboard is opened and read.
      THeldKeys Ctrl({VK_CONTROL});
      PressKey('C');
    }
    ASSERT_TRUE(OpenClipboard(Form->GetHandle()));
    const auto* Copied = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
    EXPECT_EQ(Long.substr(3000, 2100), Copied ? WideToUtf8(Copied) : "(none)");
    GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
  };
  // Three ways to make the memo lose its window: two through properties of its own, and one
  // through the panel, whose window takes the memo's down with it.
  const struct {
    const char* Name;
    std::function<void()> Rebuild;
  } Rebuilds[] = {{"scroll bars", [&] { Memo->SetScrollBars(ssBoth); }},
                  {"border", [&] { Memo->SetBorder(false); }},
                  {"parent", [&] { Panel->RecreateWnd(); }}};
  for (const auto& R : Rebuilds) {
    SCOPED_TRACE(R.Name);
    Select();
    // The handle has to differ afterwards. If the window had stayed, the checks that follow would
    // say nothing about carrying the text over.
    const HWND Before = Memo->GetHandle();
    R.Rebuild();
    Pump();
    ASSERT_NE(Before, Memo->GetHandle());
    // 30,005 characters in lines of at most 2,000 need at least 16 lines, as 15 hold only 30,000.
    EXPECT_GT(Lines(), 15);
    EXPECT_LE(Longest(), 2000);
    Kept();
  }
  Select();
  // Without word wrap the text has no breaks of its own, so the window shows a single line.
  // Wrapping again must bring the cut lines back, with the same selection.
  Memo->SetWordWrap(false);
  EXPECT_EQ(1, Lines());
  Kept();
  Memo->SetWordWrap(true);
  EXPECT_GT(Lines(), 15);
  EXPECT_LE(Longest(), 2000);
  Kept();

  // With no blank to break at, lines are filled to the limit: 15 of 2,000 characters make 30,000,
  // and the last five go into a sixteenth.
  const std::string Solid(30005, 'x');
  Memo->SetText(Solid);
  EXPECT_EQ(Solid, Memo->GetText());
  EXPECT_EQ(16, Lines());
  EXPECT_EQ(2000, Longest());
}

TEST_F(Controls, ComboBoxItemsWithObjectsAndSelection) {
  auto* Combo = Add<TComboBox>({10, 10, 150, 31}, "Combo");
  Combo->SetStyle(csDropDownList);
  // The tags are locals that are gone before TearDown frees the combo box, so the items may only
  // point at them and must not free them.
  TObject Tag1, Tag2;
  Combo->GetItems()->AddObject("44100", &Tag1);
  Combo->GetItems()->AddObject("48000", &Tag2);
  Combo->SetItemIndex(1);  // before the window exists
  Combo->OnChange = Bind(this, &Controls::Note);
  ShowForm();
  EXPECT_EQ(1, Combo->GetItemIndex());
  EXPECT_EQ("48000", Combo->GetText());
  EXPECT_EQ(&Tag2, Combo->GetItems()->GetObjects(Combo->GetItemIndex()));
  // The user picks with the keyboard: the selection and OnChange follow.
  Combo->SetFocus();
  // Up moves the selection from item 1 to item 0, as in the native control, and must report itself
  // exactly once.
  PressKey(VK_UP);
  EXPECT_EQ(0, Combo->GetItemIndex());
  EXPECT_EQ("44100", Combo->GetText());
  EXPECT_EQ(std::vector<std::string>{"Combo"}, Log);
  // Items survive a new window.
  Combo->SetStyle(csDropDown);
  // Changing the style makes a new window; the count is asked of that window, to show that the
  // items were put into it again.
  EXPECT_EQ(2, static_cast<int>(SendMessageW(Combo->GetHandle(), CB_GETCOUNT, 0, 0)));
  EXPECT_EQ(0, Combo->GetItemIndex());
}

TEST_F(Controls, ListBoxSortedItemsAndMultiSelection) {
  auto* List = Add<TListBox>({10, 10, 150, 150}, "List");
  List->SetSorted(true);
  // Added out of order, they must stand as apple, fig, pear, both in the items and in the window's
  // own list, where row 2 is read below.
  for (const char* S : {"pear", "apple", "fig"}) List->GetItems()->Add(S);
  List->OnClick = Bind(this, &Controls::Note);
  ShowForm();
  EXPECT_EQ("apple", List->GetItems()->GetStrings(0));
  wchar_t Buf[32] = {};
  SendMessageW(List->GetHandle(), LB_GETTEXT, 2, reinterpret_cast<LPARAM>(Buf));
  EXPECT_EQ(L"pear", std::wstring(Buf));
  // A click on the second row selects it.
  int H = static_cast<int>(SendMessageW(List->GetHandle(), LB_GETITEMHEIGHT, 0, 0));
  // Rows are H high, so H + H / 2 is the middle of the second row, which is "fig" after sorting.
  PostMouse(List->GetHandle(), WM_LBUTTONDOWN, 10, H + H / 2, MK_LBUTTON);
  PostMouse(List->GetHandle(), WM_LBUTTONUP, 10, H + H / 2);
  Pump();
  EXPECT_EQ(1, List->GetItemIndex());
  EXPECT_EQ(std::vector<std::string>{"List"}, Log);
  List->SetMultiSelect(true);
  EXPECT_TRUE(List->GetSelected(1));  // the selection survived the new window
  // Takes away the selection carried over on row 1 and selects rows 0 and 2, so the count of 2
  // holds only if the rows are kept apart.
  List->SetSelected(1, false);
  List->SetSelected(0, true);
  List->SetSelected(2, true);
  EXPECT_EQ(2, List->GetSelCount());
  EXPECT_FALSE(List->GetSelected(1));
}

TEST_F(Controls, ListViewReportColumnsItemsSortingAndEvents) {
  auto* LV = Add<TListView>({10, 10, 400, 200}, "LV");
  LV->SetViewStyle(vsReport);
  LV->SetRowSelect(true);
  LV->SetReadOnly(true);
  for (const char* C : {"Name", "Size"}) LV->AddColumn()->SetCaption(C);
  // The items keep pointers into this array through SetData, so it has to outlive their use. Names
  // and sizes belong together by index: c.wav is 30, a.wav 10 and b.wav 20.
  int Data[3] = {30, 10, 20};
  const char* Names[3] = {"c.wav", "a.wav", "b.wav"};
  LV->BeginUpdate();
  for (int I = 0; I < 3; ++I) {
    TListItem* It = LV->GetItems()->Add();
    It->SetCaption(Names[I]);
    It->GetSubItems()->Add(std::to_string(Data[I]));
    It->SetData(&Data[I]);
  }
  LV->EndUpdate();
  struct TRec : TObject {
    std::vector<std::string> Log;
    void Column(TObject*, TListColumn* C) { Log.push_back("column " + C->GetCaption()); }
    void Dbl(TObject*) { Log.push_back("double"); }
  } Rec;
  LV->OnColumnClick = TLVColumnClickEvent(&Rec, &TRec::Column);
  LV->OnDblClick = Bind(&Rec, &TRec::Dbl);
  ShowForm();
  // Sorts by the number behind the data pointer, not by the caption: 10, 20, 30 puts a.wav first,
  // then b.wav and c.wav. A negative result places A before B.
  LV->CustomSort([](TListItem* A, TListItem* B,
                    std::intptr_t) { return *static_cast<int*>(A->GetData()) - *static_cast<int*>(B->GetData()); },
                 0);
  wchar_t Buf[32] = {};
  // Reads a cell from the native control, where Sub 0 is the caption and 1 the first subitem. The
  // text is copied into the shared Buf, so the result is returned as a string of its own.
  auto TextAt = [&](int Row, int Sub) {
    LVITEMW I{};
    I.iSubItem = Sub;
    I.pszText = Buf;
    I.cchTextMax = 32;
    SendMessageW(LV->GetHandle(), LVM_GETITEMTEXTW, Row, reinterpret_cast<LPARAM>(&I));
    return WideToUtf8(Buf);
  };
  EXPECT_EQ("a.wav", TextAt(0, 0));
  EXPECT_EQ("20", TextAt(1, 1));
  EXPECT_EQ("c.wav", LV->GetItems()->GetItem(2)->GetCaption());
  LV->SetSelected(LV->GetItems()->GetItem(1));
  EXPECT_EQ(1, LV->GetItemIndex());
  // Row 1 after sorting is b.wav, which was added third: the data pointer must have moved with its
  // item.
  EXPECT_EQ(&Data[2], LV->GetSelected()->GetData());
  // The header reports a click on the second column to the list view, which
  // tells its parent.
  HWND Header = reinterpret_cast<HWND>(SendMessageW(LV->GetHandle(), LVM_GETHEADER, 0, 0));
  // Built by hand as the header would fill it in. It is sent, not posted, so the local structure
  // is still alive while the list view reads it.
  NMHEADERW NH{};
  NH.hdr.hwndFrom = Header;
  NH.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(Header));
  NH.hdr.code = HDN_ITEMCLICKW;
  NH.iItem = 1;
  SendMessageW(LV->GetHandle(), WM_NOTIFY, NH.hdr.idFrom, reinterpret_cast<LPARAM>(&NH));
  // LVM_GETITEMRECT reads from the left field which part of the item is wanted before it writes
  // the rectangle, so LVIR_BOUNDS has to be put there first.
  RECT IR{LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(LV->GetHandle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&IR));
  PostMouse(LV->GetHandle(), WM_LBUTTONDBLCLK, IR.left + 5, IR.top + 3, MK_LBUTTON);
  PostMouse(LV->GetHandle(), WM_LBUTTONUP, IR.left + 5, IR.top + 3);
  Pump();
  EXPECT_EQ((std::vector<std::string>{"column Size", "double"}), Rec.Log);
  // Items, selection and columns survive a new window.
  LV->SetMultiSelect(true);
  EXPECT_EQ(3, static_cast<int>(SendMessageW(LV->GetHandle(), LVM_GETITEMCOUNT, 0, 0)));
  EXPECT_EQ("a.wav", TextAt(0, 0));
  // Deleting after the window was made anew checks that item 0 of the object and row 0 of the new
  // window are still the same item.
  LV->GetItems()->Delete(0);
  EXPECT_EQ("b.wav", TextAt(0, 0));
  EXPECT_EQ(2, LV->GetItems()->GetCount());
}

TEST_F(Controls, TreeViewNodesAndSelection) {
  auto* TV = Add<TTreeView>({10, 10, 200, 200}, "TV");
  // Add puts a node beside the one given, or at the top when given null, and AddChild puts it
  // below. The tree is Effects with Echo and Reverb under it, then Tools. Counted from the top
  // that makes Reverb item 2.
  TTreeNode* Root = TV->GetItems()->Add(nullptr, "Effects");
  TTreeNode* Echo = TV->GetItems()->AddChild(Root, "Echo");
  TV->GetItems()->AddChild(Root, "Reverb");
  TV->GetItems()->Add(Root, "Tools");
  struct TRec : TObject {
    std::vector<std::string> Log;
    void Changed(TObject*, TTreeNode* N) { Log.push_back(N ? N->GetText() : "-"); }
  } Rec;
  TV->OnChange = TTVChangedEvent(&Rec, &TRec::Changed);
  ShowForm();
  EXPECT_EQ(4, TV->GetItems()->GetCount());
  EXPECT_EQ("Reverb", TV->GetItems()->GetItem(2)->GetText());
  EXPECT_EQ(1, Echo->GetLevel());
  Root->Expand(false);
  // Showing the form and expanding the root may already have reported a selection; the log is to
  // hold only what SetSelected causes.
  Rec.Log.clear();
  TV->SetSelected(Echo);
  EXPECT_EQ(Echo, TV->GetSelected());
  EXPECT_EQ(std::vector<std::string>{"Echo"}, Rec.Log);
  EXPECT_TRUE(Root->GetExpanded());
  // Deleting a node takes its children along, so of four nodes only Tools is left. Root and Echo
  // must not be used after this.
  Root->Delete();
  EXPECT_EQ(1, TV->GetItems()->GetCount());
  EXPECT_EQ(1, static_cast<int>(SendMessageW(TV->GetHandle(), TVM_GETCOUNT, 0, 0)));
}

TEST_F(Controls, ScrollBarReportsEveryPositionChange) {
  auto* SB = Add<TScrollBar>({10, 10, 210, 27}, "SB");
  // The arguments are position, minimum and maximum, in this order.
  SB->SetParams(0, 0, 100);
  SB->SetLargeChange(10);
  SB->OnChange = Bind(this, &Controls::Note);
  ShowForm();
  SB->SetPosition(40);
  EXPECT_EQ(40, GetScrollPos(SB->GetHandle(), SB_CTL));
  SB->SetPosition(40);  // no change, no report
  // A scroll bar tells its parent of the user's scrolling, so the message goes to the form with
  // the bar's handle in lParam. The form has to pass it back to the bar, which moves by its large
  // change from 40 to 50.
  SendMessageW(Form->GetHandle(), WM_HSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(SB->GetHandle()));
  EXPECT_EQ(50, SB->GetPosition());
  SB->SetPosition(500);  // clamped
  EXPECT_EQ(100, SB->GetPosition());
  // The three reports are for 40, 50 and 100; setting 40 a second time gave none. The last line
  // asks for a minimum of 10 above a maximum of 5, which is refused.
  EXPECT_EQ(3u, Log.size());
  EXPECT_THROW(SB->SetParams(0, 10, 5), EInvalidOperation);
}

// A themed bar that takes new values without drawing them and is painted later
// keeps a trail of its old thumb: the bar is drawn as its values change.
TEST_F(Controls, ScrollBarIsDrawnAtItsNewPositionWithoutATrail) {
  auto* SB = Add<TScrollBar>({10, 40, 210, 57}, "SB");
  // Stands at the end of its range from the start and never moves, so it shows how a bar at 100
  // looks without any trail.
  auto* Ref = Add<TScrollBar>({10, 70, 210, 87}, "Ref");
  SB->SetParams(0, 0, 100);
  Ref->SetParams(100, 0, 100);
  // A focused bar blinks its thumb: neither may take the focus, or the shots
  // depend on when they are taken.
  SB->SetTabStop(false);
  Ref->SetTabStop(false);
  ShowForm();
  Pump();
  auto Shot = [](TScrollBar* B) {
    RECT R;
    GetWindowRect(B->GetHandle(), &R);
    return ScreenPixels(R);
  };
  const std::vector<COLORREF> AtStart = Shot(SB), AtEnd = Shot(Ref);
  // If a bar at 0 and one at 100 looked the same here, the comparison at the end would pass
  // without any drawing.
  ASSERT_NE(AtStart, AtEnd);
  SB->SetPosition(100);
  EXPECT_EQ(100, GetScrollPos(SB->GetHandle(), SB_CTL));  // at once
  Pump();
  EXPECT_EQ(AtEnd, Shot(SB));  // and drawn there
}

TEST_F(Controls, ScrollBarLooksAsTheSystemDrawsABarOfItsOwn) {
  // The control paints through a memory bitmap; what reaches the window must be
  // the system's own drawing, pixel for pixel, at every paint.
  auto* SB = Add<TScrollBar>({10, 40, 210, 57}, "SB");
  SB->SetParams(30, 0, 100);
  SB->SetTabStop(false);
  HWND Own = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 70, 200, 17, Form->GetHandle(),
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(Own);
  // The same range and position as SetParams gave SB: 0 to 100 with no page, standing at 30. The
  // redraw flag is FALSE because the form is not shown yet.
  SCROLLINFO SI{sizeof SI, SIF_RANGE | SIF_POS | SIF_PAGE, 0, 100, 0, 30, 0};
  SetScrollInfo(Own, SB_CTL, &SI, FALSE);
  ShowForm();
  auto Shot = [](HWND W) {
    RECT R;
    GetWindowRect(W, &R);
    return ScreenPixels(R);
  };
  EXPECT_EQ(Shot(Own), Shot(SB->GetHandle()));
  SB->SetEnabled(false);
  EnableWindow(Own, FALSE);
  // Both bars are repainted in full, so the disabled look is compared from a fresh paint of each
  // and not from whatever part was drawn when they were disabled.
  InvalidateRect(SB->GetHandle(), nullptr, TRUE);
  InvalidateRect(Own, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Shot(Own), Shot(SB->GetHandle()));
  DestroyWindow(Own);
}

// A thumb drag reports the values of the pixels the thumb passes, and few
// positions are a pixel's value: a thumb brought back to where it started,
// or sprung back there by the system as the pointer strays from the bar,
// leaves the bar at the very position it had.
TEST_F(Controls, AThumbBackWhereItsDragStartedKeepsItsPosition) {
  auto* SB = Add<TScrollBar>({10, 40, 460, 54}, "SB");
  // The bar is 450 pixels long for 65,536 positions, so one pixel stands for more than 145 of them
  // and a position worked out from a pixel would seldom be exactly 30001.
  SB->SetParams(30001, 0, 65535);
  ShowForm();
  SetForegroundWindow(Form->GetHandle());
  Pump();
  struct TCase {
    const char* Name;
    POINT Last;  // from the thumb's centre, after moves of 10 and 40 pixels to the right
    bool Back;
  } Cases[] = {
      {"brought back along the bar", {0, 0}, true},
      {"sprung back past the bar's end", {500, 0}, true},
      {"sprung back far below the bar", {40, 300}, true},
      {"left 40 pixels to the right", {40, 0}, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Every case starts from the same position, so one that leaves the thumb elsewhere does not
    // affect the next.
    SB->SetPosition(30001);
    Pump();
    // For a horizontal bar the thumb's two edges are offsets from the bar's left end, while the
    // bar's rectangle is in screen coordinates. Adding the middle of the thumb to the left edge
    // gives the screen point to take hold of.
    SCROLLBARINFO Info{sizeof Info};
    GetScrollBarInfo(SB->GetHandle(), OBJID_CLIENT, &Info);
    const POINT T{Info.rcScrollBar.left + (Info.xyThumbTop + Info.xyThumbBottom) / 2,
                  (Info.rcScrollBar.top + Info.rcScrollBar.bottom) / 2};
    DragAlong(T, {POINT{T.x + 10, T.y}, POINT{T.x + 40, T.y}, POINT{T.x + C.Last.x, T.y + C.Last.y}});
    // Forty pixels of more than 145 positions each come to over 5,800, so asking for 2,000 leaves
    // ample room while still ruling out a thumb that hardly moved.
    if (C.Back)
      EXPECT_EQ(30001, SB->GetPosition());
    else
      EXPECT_GT(SB->GetPosition(), 30001 + 2000);
    EXPECT_EQ(SB->GetPosition(), GetScrollPos(SB->GetHandle(), SB_CTL));
  }
}

// A focused bar blinks its thumb. The blink stands on the thumb wherever the
// thumb goes, by keys or by its owner, and once the focus leaves the bar shows
// nothing of it: the bar looks as it does freshly drawn.
TEST_F(Controls, AFocusedBarBlinksWhereItsThumbIsAndLeavesNoMarkBehind) {
  auto* SB = Add<TScrollBar>({10, 40, 460, 54}, "SB");
  auto* Other = Add<TEdit>({10, 80, 110, 101}, "Other");
  SB->SetParams(10000, 0, 65535);
  SB->SetLargeChange(6000);
  ShowForm();
  SetForegroundWindow(Form->GetHandle());
  SB->SetFocus();
  Pump();
  // The blink is the system caret, so the thread's caret must belong to the bar's window and lie
  // between the thumb's two edges. Both are measured from the bar's left end, so they compare
  // directly.
  auto ExpectBlinkOnThumb = [&](const char* Step) {
    SCOPED_TRACE(Step);
    GUITHREADINFO G{sizeof G};
    GetGUIThreadInfo(GetCurrentThreadId(), &G);
    ASSERT_EQ(SB->GetHandle(), G.hwndCaret);
    SCROLLBARINFO Info{sizeof Info};
    GetScrollBarInfo(SB->GetHandle(), OBJID_CLIENT, &Info);
    EXPECT_GE(G.rcCaret.left, Info.xyThumbTop);
    EXPECT_LE(G.rcCaret.right, Info.xyThumbBottom);
  };
  ExpectBlinkOnThumb("on taking the focus");
  PressKey(VK_NEXT);
  ExpectBlinkOnThumb("Page Down");
  SB->SetPosition(50000);
  ExpectBlinkOnThumb("moved by its owner");
  // Form and bar lose the same 100 pixels. The thumb is then somewhere else although the position
  // has not changed, and the caret has to follow it.
  Form->SetWidth(Form->GetWidth() - 100);
  SB->SetWidth(SB->GetWidth() - 100);
  Pump();
  ExpectBlinkOnThumb("made narrower");
  // The thumb is moved once more just before the focus leaves, so a mark could be left at either
  // its old or its new place.
  PressKey(VK_PRIOR);
  Other->SetFocus();
  Pump();
  GUITHREADINFO G{sizeof G};
  GetGUIThreadInfo(GetCurrentThreadId(), &G);
  EXPECT_NE(SB->GetHandle(), G.hwndCaret);
  RECT R;
  GetWindowRect(SB->GetHandle(), &R);
  // This shot must come before the forced redraw, which would wipe out any mark left behind. The
  // fresh drawing afterwards is the measure.
  const std::vector<COLORREF> Left = ScreenPixels(R);
  RedrawWindow(SB->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Pump();
  EXPECT_EQ(ScreenPixels(R), Left);
}

TEST_F(Controls, TrackBarUpDownAndProgressBarHoldTheirValues) {
  auto* TB = Add<TTrackBar>({10, 10, 210, 50}, "TB");
  TB->SetRange(0, 20);
  TB->SetPosition(5);
  auto* Edit = Add<TEdit>({10, 60, 80, 81}, "Edit");
  auto* UD = Add<TUpDown>({80, 60, 97, 81}, "UD");
  UD->SetMin(0);
  UD->SetMax(10);
  UD->SetPosition(3);
  auto* PB = Add<TProgressBar>({10, 100, 210, 116}, "PB");
  PB->SetMax(50);
  PB->SetStep(20);
  TB->OnChange = Bind(this, &Controls::Note);
  ShowForm();
  // Tied to the edit, the up-down writes its position of 3 into it and places itself against the
  // edit's right side.
  UD->SetAssociate(Edit);
  EXPECT_EQ(5, static_cast<int>(SendMessageW(TB->GetHandle(), TBM_GETPOS, 0, 0)));
  TB->SetFocus();
  PressKey(VK_RIGHT);
  EXPECT_EQ(6, TB->GetPosition());
  EXPECT_EQ(std::vector<std::string>{"TB"}, Log);
  EXPECT_EQ("3", Edit->GetText());
  EXPECT_EQ(Edit->GetLeft() + Edit->GetWidth(), UD->GetLeft());
  PB->StepIt();
  PB->StepIt();
  EXPECT_EQ(40, PB->GetPosition());
  PB->StepIt();  // past the end: round again
  // The bar starts at 0 and steps by 20: the third step would reach 60, and what exceeds the
  // maximum of 50 is counted from the start again, giving 10.
  EXPECT_EQ(10, PB->GetPosition());
  EXPECT_EQ(10, static_cast<int>(SendMessageW(PB->GetHandle(), PBM_GETPOS, 0, 0)));
}

TEST_F(Controls, PageControlShowsOnlyTheActivePage) {
  auto* PC = Add<TPageControl>({10, 10, 300, 200}, "PC");
  TTabSheet* Pages[3];
  for (int I = 0; I < 3; ++I) {
    // A page is created with the form as owner and joins the tabs only through SetPageControl, so
    // the order of these calls is the order of the tabs.
    Pages[I] = TTabSheet::Create(Form);
    Pages[I]->SetCaption("Page " + std::to_string(I + 1));
    Pages[I]->SetPageControl(PC);
  }
  PC->OnChange = Bind(this, &Controls::Note);
  ShowForm();
  EXPECT_EQ(Pages[0], PC->GetActivePage());
  EXPECT_TRUE(IsWindowVisible(Pages[0]->GetHandle()));
  EXPECT_FALSE(IsWindowVisible(Pages[1]->GetHandle()));
  // The page fills the tab control's display area.
  RECT Display;
  GetClientRect(PC->GetHandle(), &Display);
  // With FALSE, TCM_ADJUSTRECT turns the tab control's whole area into the part left for a page,
  // in the same coordinates as the page's bounds.
  SendMessageW(PC->GetHandle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&Display));
  RECT Got = Pages[0]->GetBoundsRect();
  EXPECT_TRUE(EqualRect(&Display, &Got));
  // Clicking the third tab switches to it.
  RECT Tab;
  SendMessageW(PC->GetHandle(), TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&Tab));
  PostMouse(PC->GetHandle(), WM_LBUTTONDOWN, Tab.left + 5, Tab.top + 5, MK_LBUTTON);
  PostMouse(PC->GetHandle(), WM_LBUTTONUP, Tab.left + 5, Tab.top + 5);
  Pump();
  EXPECT_EQ(Pages[2], PC->GetActivePage());
  EXPECT_TRUE(IsWindowVisible(Pages[2]->GetHandle()));
  EXPECT_FALSE(IsWindowVisible(Pages[0]->GetHandle()));
  EXPECT_EQ(std::vector<std::string>{"PC"}, Log);
  // Hiding a tab keeps the mapping of tabs to pages right.
  Pages[1]->SetTabVisible(false);
  // There are still three pages but only two tabs, so the third page's tab moves from index 2 to
  // 1. From here on a page's index and its tab's index differ.
  EXPECT_EQ(2, static_cast<int>(SendMessageW(PC->GetHandle(), TCM_GETITEMCOUNT, 0, 0)));
  EXPECT_EQ(1, Pages[2]->GetTabIndex());
  // This is the page being shown. The hidden second page still counts among the two that remain.
  Free(Pages[2]);
  EXPECT_EQ(2, PC->GetPageCount());
  // Freeing the shown page shows the next one that has a tab, on its tab.
  EXPECT_EQ(Pages[0], PC->GetActivePage());
  EXPECT_TRUE(IsWindowVisible(Pages[0]->GetHandle()));
  EXPECT_EQ(0, static_cast<int>(SendMessageW(PC->GetHandle(), TCM_GETCURSEL, 0, 0)));
}

TEST_F(Controls, SpeedButtonsOfAGroupStayDownOneAtATime) {
  TSpeedButton* B[3];
  for (int I = 0; I < 3; ++I) {
    // The buttons are 25 wide and start at 10, 40 and 70, so a click at x = 20 meets B0 and one at
    // x = 50 meets B1. The clicks are sent to the form's window, which has to find the button
    // under the point.
    B[I] = Add<TSpeedButton>({10 + I * 30, 10, 35 + I * 30, 35}, ("B" + std::to_string(I)).c_str());
    B[I]->SetGroupIndex(1);
    B[I]->OnClick = Bind(this, &Controls::Note);
  }
  ShowForm();
  Click(Form->GetHandle(), 20, 20);
  EXPECT_TRUE(B[0]->GetDown());
  Click(Form->GetHandle(), 50, 20);
  EXPECT_TRUE(B[1]->GetDown());
  EXPECT_FALSE(B[0]->GetDown());
  Click(Form->GetHandle(), 50, 20);  // the last one down stays down
  EXPECT_TRUE(B[1]->GetDown());
  B[1]->SetAllowAllUp(true);
  Click(Form->GetHandle(), 50, 20);
  EXPECT_FALSE(B[1]->GetDown());
  // The click on the button that was already down reports as well, though nothing changed, and so
  // does the one that lets it up: three entries for B1.
  EXPECT_EQ((std::vector<std::string>{"B0", "B1", "B1", "B1"}), Log);
}

TEST_F(Controls, RadioGroupChoosesOneItem) {
  auto* G = Add<TRadioGroup>({10, 10, 200, 120}, "Group");
  G->SetCaption("Channels");
  for (const char* S : {"Mono", "Stereo"}) G->GetItems()->Add(S);
  G->SetItemIndex(0);
  G->OnClick = Bind(this, &Controls::Note);
  ShowForm();
  // The click goes to the inner radio button, but the event must come once and from the group, as
  // the log below shows.
  ClickOn(G->GetButton(1));
  EXPECT_EQ(1, G->GetItemIndex());
  EXPECT_FALSE(G->GetButton(0)->GetChecked());
  EXPECT_EQ(std::vector<std::string>{"Group"}, Log);
  // The chosen item is the one removed, and the choice falls back to the item that is left.
  G->GetItems()->Delete(1);
  EXPECT_EQ(0, G->GetItemIndex());
}

TEST_F(Controls, DrawnControlsShowOnTheirParent) {
  auto* Panel = Add<TPanel>({10, 10, 210, 110}, "Panel");
  Panel->SetColor(clYellow);
  auto* Shape = Add<TShape>({20, 20, 60, 60}, "Shape", Panel);
  Shape->GetBrush()->SetColor(clRed);
  auto* Label = Add<TLabel>({250, 10, 300, 30}, "Label");
  Label->SetCaption("Wide label text");
  auto* Box = Add<TPaintBox>({250, 100, 290, 140}, "Box");
  struct TPainter : TObject {
    void Paint(TObject* S) {
      auto* B = static_cast<TPaintBox*>(S);
      B->GetCanvas()->GetBrush()->SetColor(clBlue);
      // Filled in the box's own coordinates, starting from its corner: the canvas has to be placed
      // where the box stands on its parent, or the blue would miss the point read below.
      RECT R = B->GetClientRect();
      B->GetCanvas()->FillRect(R);
    }
  } Painter;
  Box->OnPaint = Bind(&Painter, &TPainter::Paint);
  auto* Image = Add<TImage>({320, 100, 360, 140}, "Image");
  TBitmap* Bmp = TBitmap::Create();
  Bmp->SetSize(10, 10);
  Bmp->GetCanvas()->GetBrush()->SetColor(clLime);
  RECT BR{0, 0, 10, 10};
  Bmp->GetCanvas()->FillRect(BR);
  Image->GetPicture()->SetGraphic(Bmp);
  Image->SetStretch(true);
  // As with any caller's bitmap here, it is gone before the first paint, so the image has to draw
  // without it.
  Free(Bmp);
  ShowForm();
  EXPECT_EQ(RGB(255, 0, 0), ScreenPixel(Panel->GetHandle(), 40, 40));
  EXPECT_EQ(RGB(255, 255, 0), ScreenPixel(Panel->GetHandle(), 150, 80));
  EXPECT_EQ(RGB(0, 0, 255), ScreenPixel(Form->GetHandle(), 270, 120));
  // The bitmap is 10 x 10 and the image 40 x 40 from (320, 100). The point lies 35 pixels in each
  // way, so it is lime only if the picture was stretched.
  EXPECT_EQ(RGB(0, 255, 0), ScreenPixel(Form->GetHandle(), 355, 135));
  // The label sized itself to its text.
  EXPECT_GT(Label->GetWidth(), 50);
}

TEST_F(Controls, ActionKeepsLinkedControlsInStep) {
  auto* List = TActionList::Create(Form);
  auto* Act = TAction::Create(Form);
  Act->SetActionList(List);
  // The event's sender is the action and not the button clicked, so this is the name that the log
  // shows.
  Act->SetName("Act");
  Act->SetCaption("&Play");
  Act->OnExecute = Bind(this, &Controls::Note);
  auto* B = Add<TButton>({10, 10, 90, 35}, "B");
  B->SetAction(Act);
  auto* C = Add<TCheckBox>({10, 50, 120, 67}, "C");
  C->SetAction(Act);
  ShowForm();
  EXPECT_EQ("&Play", B->GetCaption());
  Act->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(B->GetHandle()));
  // Enabled again before the click further down, which a disabled button would ignore.
  Act->SetEnabled(true);
  Act->SetCaption("&Stop");
  Act->SetChecked(true);
  EXPECT_EQ("&Stop", C->GetCaption());
  EXPECT_TRUE(C->GetChecked());
  ClickOn(B);
  EXPECT_EQ(std::vector<std::string>{"Act"}, Log);
  // Freeing the action first must clear the link in the controls, which would otherwise point at
  // an object that is gone.
  Free(Act);
  EXPECT_EQ(nullptr, B->GetAction());
}

TEST(DroppedFiles, NamesAndPointAreReadFromTheDrop) {
  std::wstring Names = L"C:\\Music\\\x00E9t\x00E9.wav";
  // In a drop the names follow one another, each closed by a null, with one more null closing the
  // list. The nulls are pushed by hand because appending a literal stops at its first null.
  Names.push_back(L'\0');
  Names += L"C:\\Music\\b.mp3";
  Names.push_back(L'\0');
  Names.push_back(L'\0');
  HGLOBAL Mem = GlobalAlloc(GHND, sizeof(DROPFILES) + Names.size() * sizeof(wchar_t));
  auto* DF = static_cast<DROPFILES*>(GlobalLock(Mem));
  // The offset from the start of the structure to the first name: the names are copied right
  // behind the header. fWide says that they are UTF-16, and fNC FALSE that the point is in the
  // client area, which comes back as InClient.
  DF->pFiles = sizeof(DROPFILES);
  DF->pt = POINT{12, 34};
  DF->fNC = FALSE;
  DF->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(DF) + sizeof(DROPFILES), Names.data(), Names.size() * sizeof(wchar_t));
  GlobalUnlock(Mem);
  TDroppedFiles D = ReadDroppedFiles(static_cast<HDROP>(Mem));
  ASSERT_EQ(2u, D.Files.size());
  EXPECT_EQ("C:\\Music\\\xC3\xA9t\xC3\xA9.wav", D.Files[0]);
  EXPECT_EQ("C:\\Music\\b.mp3", D.Files[1]);
  EXPECT_EQ(12, D.Point.x);
  EXPECT_EQ(34, D.Point.y);
  EXPECT_TRUE(D.InClient);
}

// Answers a modal dialog from a timer. MessageDlg does not return while its box is open, so the
// answer has to come from the messages the box itself runs. A tick that finds no dialog does
// nothing and the next one tries again.
struct TAnswer : TObject {
  int Button = IDNO;
  int Seen = 0;
  std::wstring Caption;
  void Tick(TObject*) {
    HWND W = FindWindowW(L"#32770", nullptr);
    if (!W) return;
    wchar_t Buf[64] = {};
    GetWindowTextW(W, Buf, 64);
    Caption = Buf;
    ++Seen;
    // Posted, so that Tick returns before the box closes. The message is the one a click on the
    // button would send to the dialog, with the button's id and handle.
    PostMessageW(W, WM_COMMAND, MAKEWPARAM(Button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(W, Button)));
  }
};

TEST(MessageDialogs, GiveTheAnsweredButtonsResult) {
  TAnswer A;
  TTimer* T = TTimer::Create(nullptr);
  T->SetInterval(50);
  T->OnTimer = Bind(&A, &TAnswer::Tick);
  EXPECT_EQ(mrNo, MessageDlg("Save the changes?", mtConfirmation, mbYesNoCancel));
  EXPECT_EQ(L"Confirm", A.Caption);
  // The same timer serves both boxes; only the button to press is changed in between.
  A.Button = IDCANCEL;
  EXPECT_EQ(mrCancel, MessageDlg("Really?", mtWarning, mbOKCancel));
  EXPECT_EQ(L"Warning", A.Caption);
  Free(T);
}

// Works like TAnswer for the file dialogs: at a tick it either cancels or puts Name in the file
// name box and confirms. Seen counts the ticks that found a dialog.
struct TFileAnswer : TObject {
  std::wstring Name;
  bool Cancel = false;
  int Seen = 0;
  void Tick(TObject*) {
    HWND W = FindWindowW(L"#32770", nullptr);
    if (!W) return;
    ++Seen;
    if (Cancel) {
      PostMessageW(W, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    // The file name box is an edit (or a combo box holding one).
    for (int Id : {0x480, 0x47C}) {
      // An id that this dialog does not have gives a null window and is skipped, so the name goes
      // to whichever of the two is there.
      if (HWND C = GetDlgItem(W, Id)) SetWindowTextW(C, Name.c_str());
    }
    PostMessageW(W, WM_COMMAND, IDOK, 0);
  }
};

// A damaged initial folder of 10,000 characters brought the dialog, and the
// program, down: the dialog comes up where it would by itself.
TEST(FileDialogs, AnInitialFolderTooLongForTheDialogIsLeftOut) {
  TFileAnswer A;
  A.Cancel = true;
  TTimer* T = TTimer::Create(nullptr);
  T->SetInterval(100);
  T->OnTimer = Bind(&A, &TFileAnswer::Tick);
  TOpenDialog* Open = TOpenDialog::Create(nullptr);
  // Three characters of drive and 9,997 of name make up the 10,000.
  Open->SetInitialDir("C:\\" + std::string(9997, 'x'));
  EXPECT_FALSE(Open->Execute());
  // Execute returns false both when cancelled and when no dialog opens; a tick that saw the dialog
  // tells the two apart.
  EXPECT_GT(A.Seen, 0);
  Free(Open);
  Free(T);
}

TEST(FileDialogs, OpenAndSaveGiveTheChosenFile) {
  wchar_t Temp[MAX_PATH];
  GetTempPathW(MAX_PATH, Temp);
  std::wstring Dir = std::wstring(Temp) + L"sonvelt-dlg";
  CreateDirectoryW(Dir.c_str(), nullptr);
  std::wstring Existing = Dir + L"\\take1.wav";
  // An empty file is enough: it only has to exist because the open dialog is set to accept
  // existing files only. The handle is closed at once, as it was opened without sharing.
  HANDLE F = CreateFileW(Existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(F);
  TFileAnswer A;
  TTimer* T = TTimer::Create(nullptr);
  T->SetInterval(100);
  T->OnTimer = Bind(&A, &TFileAnswer::Tick);
  TOpenDialog* Open = TOpenDialog::Create(nullptr);
  Open->SetFilter("Wave (*.wav)|*.wav|All files|*.*");
  Open->SetInitialDir(WideToUtf8(Dir));
  Open->SetOptions({ofFileMustExist, ofHideReadOnly});
  A.Name = Existing;
  EXPECT_TRUE(Open->Execute());
  EXPECT_TRUE(SameText(WideToUtf8(Existing), Open->GetFileName())) << Open->GetFileName();
  EXPECT_EQ(1, Open->GetFiles()->GetCount());
  TSaveDialog* Save = TSaveDialog::Create(nullptr);
  Save->SetFilter("Wave (*.wav)|*.wav");
  Save->SetDefaultExt("wav");
  // Given without an extension, so the name that comes back must have the default "wav" added. The
  // dialog only names the file and does not create it, so there is no take2 to delete at the end.
  A.Name = Dir + L"\\take2";
  EXPECT_TRUE(Save->Execute());
  EXPECT_TRUE(SameText(WideToUtf8(Dir + L"\\take2.wav"), Save->GetFileName())) << Save->GetFileName();
  A.Cancel = true;
  EXPECT_FALSE(Save->Execute());
  Free(Save);
  Free(Open);
  Free(T);
  // The file goes first, since a folder is removed only when it is empty.
  DeleteFileW(Existing.c_str());
  RemoveDirectoryW(Dir.c_str());
}

}  // namespace

TEST_F(Controls, DateTimePickersShowTheirPartInTheirFormatAndReportAUsersChange) {
  auto* Day = Add<TDateTimePicker>({10, 10, 200, 31}, "Day");
  auto* Clock = Add<TDateTimePicker>({10, 40, 200, 61}, "Clock");
  Day->SetFormat("yyyy'-'MM'-'dd");
  Clock->SetKind(dtkTime);
  Clock->SetFormat("HH:mm:ss");
  // A date and time in one number: whole days for the date and a fraction of a day for the time,
  // so the two simply add up.
  const TDateTime When = EncodeDate(2031, 7, 4) + EncodeTime(13, 5, 9, 0);
  Day->SetDateTime(When);
  Clock->SetDateTime(When);
  Clock->OnChange = TNotifyEvent(static_cast<Controls*>(this), &Controls::Note);
  ShowForm();
  EXPECT_EQ("2031-07-04", TextOf((Day->GetHandle())));
  EXPECT_EQ("13:05:09", TextOf((Clock->GetHandle())));
  EXPECT_DOUBLE_EQ(EncodeDate(2031, 7, 4), Day->GetDate());
  // The time is a fraction of a day worked out in floating point, so it is compared with a
  // tolerance of 1e-9 days, less than a tenth of a millisecond.
  EXPECT_NEAR(EncodeTime(13, 5, 9, 0), Clock->GetTime(), 1e-9);

  // Setting one part keeps the other.
  Clock->SetTime(EncodeTime(23, 59, 58, 0));
  EXPECT_EQ("23:59:58", TextOf((Clock->GetHandle())));
  EXPECT_DOUBLE_EQ(EncodeDate(2031, 7, 4), Clock->GetDate());
  EXPECT_TRUE(Log.empty()) << "the program's changes are not the user's";

  // The user picks the hour field and steps it up.
  Click(Clock->GetHandle(), 8, 10);
  PressKey(VK_UP);
  ASSERT_EQ(std::vector<std::string>{"Clock"}, Log);
  // One step up from 23 wraps round to 00 and leaves the minutes and seconds as they were.
  EXPECT_EQ("00:59:58", TextOf((Clock->GetHandle())));
  EXPECT_NEAR(EncodeTime(0, 59, 58, 0), Clock->GetTime(), 1e-9);

  // The value outlives the window.
  Clock->SetKind(dtkDate);
  EXPECT_NEAR(EncodeTime(0, 59, 58, 0), Clock->GetTime(), 1e-9);
}
