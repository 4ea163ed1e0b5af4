// The application loop and what runs in it: modal forms, MDI frames, the message
// hook, idle-time action updates, shortcuts, menus, timers and error reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "framework/Action.h"
#include "framework/AllocateHWnd.h"
#include "framework/Bitmap.h"
#include "framework/Button.h"
#include "framework/CustomControl.h"
#include "framework/Dialogs.h"
#include "framework/Form.h"
#include "framework/ImageList.h"
#include "framework/Menus.h"
#include "framework/Panel.h"
#include "framework/Screen.h"
#include "framework/StringUtils.h"
#include "framework/Timer.h"
#include "framework/Unicode.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/framework_controls/UiTestSupport.h"
#include "tests/suite_bars/BarRealInput.h"

namespace {

// Exercises the application loop and what runs inside it, using real windows, timers and posted
// messages. Tests bind methods of a recorder to events, let messages run through Pump, PumpUntil,
// ShowModal or Run, and then compare what was recorded with the expected entries, often as one
// ordered list. Application and Screen are shared between tests, so an event set on Application is
// either cleared by the test or set while a local TTestApplication is alive. Bindings hold the
// address of a local recorder, which therefore has to outlive the timer or form that calls it.
struct Recorder : TObject {
  std::vector<std::string> Log;
  TForm* Dialog = nullptr;
  TButton* Press = nullptr;
  HWND Owner = nullptr;
  bool OwnerEnabledDuringModal = true;
  // Has two uses. Without a Dialog it only logs, so the timer keeps ticking; with one it acts once
  // as the user, ending the dialog through its button or, when Press is null, by setting the modal
  // result directly.
  void Tick(TObject* Sender) {
    Log.push_back("tick");
    auto* T = static_cast<TTimer*>(Sender);
    if (Dialog) {
      // Read inside the tick because the tick runs within ShowModal's own loop; once ShowModal has
      // returned, the owner is enabled again and there is nothing left to see.
      OwnerEnabledDuringModal = IsWindowEnabled(Owner) != 0;
      // The user presses the dialog's button.
      if (Press)
        PostMessageW(Press->GetHandle(), BM_CLICK, 0, 0);
      else
        Dialog->SetModalResult(mrOk);
      // One tick per modal session. A test that shows the dialog again has to enable the timer
      // again first.
      T->SetEnabled(false);
    }
  }
  void Execute(TObject* Sender) { Log.push_back("execute " + static_cast<TComponent*>(Sender)->GetName()); }
  void Throw(TObject*) { throw EConvertError("Bad number"); }
  void Report(TObject*, const Exception& E) { Log.push_back("error " + E.ClassName() + ": " + E.GetMessage()); }
  // Logs just the private message. A wParam of 1 sets Handled to true and ends the message there;
  // a wParam of 2 sets it to false, so the message goes on to its window. Handled is left
  // untouched for other messages.
  void Message(MSG& M, bool& Handled) {
    if (M.message == WM_APP + 7) {
      Log.push_back("hook " + std::to_string(M.wParam));
      Handled = M.wParam == 1;
    }
  }
  // A Tag of 1 marks the component that refuses to close; another Tag lets it go. The question is
  // logged before the answer, so the log also shows who was asked and said no.
  void Refuse(TObject* Sender, bool& CanClose) {
    Log.push_back("query " + static_cast<TComponent*>(Sender)->GetName());
    CanClose = static_cast<TComponent*>(Sender)->GetTag() != 1;
  }
  // Overwrites whatever action was proposed with caFree, so a form bound to this handler is freed
  // by closing and pointers to it must not be used afterwards.
  void Closed(TObject* Sender, TCloseAction& Action) {
    Log.push_back("close " + static_cast<TComponent*>(Sender)->GetName());
    Action = caFree;
  }
  // Leaves Done false, so the handler does not report its idle work as finished.
  void Idle(TObject*, bool& Done) {
    Log.push_back("idle");
    Done = false;
  }
  // The answer UpdateSave copies into the action. Tests flip it between idle passes or key presses
  // to stand for a command becoming available.
  bool CanRun = false;
  void UpdateSave(TObject* Sender) { static_cast<TAction*>(Sender)->SetEnabled(CanRun); }
};

// A control with a window that can take the focus and that shows which posted messages get as far
// as its own dispatch. Log starts null and has to be set before the private message arrives.
class TSink : public TCustomControl {
  SONVELT_CLASS(TSink, TCustomControl)
public:
  explicit TSink(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  std::vector<std::string>* Log = nullptr;

protected:
  // Logs before handing the message on, so a message stopped by the application's hook leaves a
  // "hook" entry but no "window" entry.
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_APP + 7) Log->push_back("window " + std::to_string(M.WParam));
    TCustomControl::Dispatch(M);
  }
};

TEST(ApplicationLoop, OnMessageSeesPostedMessagesBeforeDispatchAndCanStopThem) {
  Recorder R;
  TForm* F = TForm::Create(nullptr);
  auto* S = TSink::Create(F);
  S->Log = &R.Log;
  S->SetParent(F);
  // Of the two messages posted below, 1 is logged by the hook and stopped, while 2 is logged by
  // the hook and then by the window. That gives three entries, not four.
  Application->OnMessage = TMessageEvent(&R, &Recorder::Message);
  PostMessageW(S->GetHandle(), WM_APP + 7, 1, 0);
  PostMessageW(S->GetHandle(), WM_APP + 7, 2, 0);
  Pump();
  Application->OnMessage = nullptr;
  Free(F);
  EXPECT_EQ((std::vector<std::string>{"hook 1", "hook 2", "window 2"}), R.Log);
}

TEST(Screen, CursorTableGivesTheSystemCursors) {
  // System cursors are shared: loading the same one again gives the same handle, so handles can be
  // compared directly and must not be destroyed here.
  auto Sys = [](LPCWSTR Id) { return LoadCursorW(nullptr, Id); };
  const struct {
    TCursor Cursor;
    LPCWSTR Id;
  } Cases[] = {{crDefault, IDC_ARROW}, {crIBeam, IDC_IBEAM},     {crHourGlass, IDC_WAIT}, {crSizeWE, IDC_SIZEWE},
               {crHSplit, IDC_SIZEWE}, {crSizeAll, IDC_SIZEALL}, {crNo, IDC_NO},          {crHelp, IDC_HELP}};
  for (const auto& C : Cases) EXPECT_EQ(Sys(C.Id), Screen->GetCursors(C.Cursor)) << C.Cursor;
  // A null cursor is what Windows takes for showing no pointer, so crNone has to differ from an
  // unknown number, which falls back to the arrow.
  EXPECT_EQ(nullptr, Screen->GetCursors(crNone));
  EXPECT_EQ(Sys(IDC_ARROW), Screen->GetCursors(12345));  // unknown: the default
  // The table belongs to the shared Screen, so the old entry is kept and put back at the end;
  // otherwise later tests would see the hand for crCross.
  HCURSOR Old = Screen->GetCursors(crCross);
  Screen->SetCursors(crCross, Sys(IDC_HAND));
  EXPECT_EQ(Sys(IDC_HAND), Screen->GetCursors(crCross));
  Screen->SetCursors(crCross, Old);
}

TEST(Screen, AFontIsInstalledExactlyWhenTheFontListNamesIt) {
  const std::string Hint = Screen->GetHintFont()->GetName();
  const std::vector<std::string> Fonts = Screen->GetFonts();
  ASSERT_FALSE(Fonts.empty());
  std::string Shouted = Fonts.front();
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes of a non-ASCII family name can have.
  for (char& C : Shouted) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  // A new screen has not listed its fonts: it asks for the one family.
  TScreen* Fresh = Construct<TScreen>(nullptr);
  for (const std::string& Name :
       {Fonts.front(), Fonts.back(), Hint, Shouted, std::string("No Such Family 7x"), std::string()}) {
    // The expectation is worked out from the font list itself, ignoring case, so the upper-case
    // name counts as listed. The made-up and the empty name also go by the list instead of a fixed
    // answer.
    const bool Listed =
        std::any_of(Fonts.begin(), Fonts.end(), [&](const std::string& F) { return SameText(F, Name); });
    EXPECT_EQ(Listed, Fresh->HasFont(Name)) << Name;
    EXPECT_EQ(Listed, Screen->HasFont(Name)) << Name;
  }
  Free(Fresh);
}

TEST(ApplicationLoop, TimerFiresFromTheLoopUntilDisabled) {
  Recorder R;
  TTimer* T = TTimer::Create(nullptr);
  T->SetInterval(10);
  T->OnTimer = Bind(&R, &Recorder::Tick);
  // Three ticks, not one, show that the timer repeats without being started again.
  EXPECT_TRUE(PumpUntil([&] { return R.Log.size() >= 3; }));
  T->SetEnabled(false);
  size_t N = R.Log.size();
  // Spans about five intervals of 10 ms, so a timer that was still running would have a tick ready
  // for the Pump that follows.
  Sleep(50);
  Pump();
  EXPECT_EQ(N, R.Log.size());
  T->SetEnabled(true);  // runs again
  EXPECT_TRUE(PumpUntil([&] { return R.Log.size() >= N + 2; }));
  Free(T);
}

TEST(ApplicationLoop, ExceptionInAHandlerIsReportedAndTheLoopGoesOn) {
  Recorder R;
  TTestApplication App;
  Application->OnException = TExceptionEvent(&R, &Recorder::Report);
  TTimer* T = TTimer::Create(nullptr);
  T->SetInterval(10);
  T->OnTimer = Bind(&R, &Recorder::Throw);
  // The first report shows that the exception reached OnException; the second can only come if the
  // loop survived the first.
  EXPECT_TRUE(PumpUntil([&] { return R.Log.size() >= 2; }));
  T->SetEnabled(false);
  EXPECT_EQ("error EConvertError: Bad number", R.Log[0]);
  // A window's handler too: the message is answered and later ones still run.
  TForm* F = TForm::Create(nullptr);
  F->OnClick = Bind(&R, &Recorder::Throw);
  F->SetBorderStyle(bsNone);
  F->SetBounds(0, 0, 100, 100);
  F->Show();
  // The timer's errors are dropped so that the count below belongs to the two clicks alone, one
  // report for each.
  R.Log.clear();
  Click(F->GetHandle(), 10, 10);
  Click(F->GetHandle(), 10, 10);
  EXPECT_EQ(2u, R.Log.size());
  // Other modules' window procedures report through the same road.
  R.Log.clear();
  // ReportException is given a sender but no exception, so it has to be called inside the catch
  // block, while the exception is still the current one.
  try {
    throw EConvertError("From a socket window");
  } catch (...) {
    ReportException(nullptr);
  }
  EXPECT_EQ(std::vector<std::string>{"error EConvertError: From a socket window"}, R.Log);
  Free(F);
  Free(T);
}

struct TBoxReader : TObject {
  std::wstring Caption, Text;
  // Runs on a timer inside the message box's own loop. Ticks that come before the box exists find
  // no window of the system's dialog class and return without effect.
  void Tick(TObject*) {
    HWND W = FindWindowW(L"#32770", nullptr);
    if (!W) return;
    wchar_t Buf[256] = {};
    GetWindowTextW(W, Buf, 256);
    Caption = Buf;
    for (HWND C = GetWindow(W, GW_CHILD); C; C = GetWindow(C, GW_HWNDNEXT)) {
      wchar_t Cls[32] = {}, T[256] = {};
      GetClassNameW(C, Cls, 32);
      GetWindowTextW(C, T, 256);
      // The icon of a message box is a Static too, but has no text. Testing the first character
      // keeps it from replacing the message.
      if (std::wstring(Cls) == L"Static" && T[0]) Text = T;
    }
    // Posted, not sent, so this handler finishes before the box acts on its OK command and closes.
    PostMessageW(W, WM_COMMAND, IDOK, 0);
  }
};

// Shown in a box when nothing else reports errors, and also when the handler that
// does fails itself: then the user still sees the first error.
TEST(ApplicationLoop, UnhandledErrorIsShownCaptionedWithTheTitle) {
  struct TBrokenReport : TObject {
    void Report(TObject*, const Exception&) { throw EConvertError("The report failed"); }
  } Broken;
  for (bool BrokenHandler : {false, true}) {
    TTestApplication App;
    Application->SetTitle("Sonvelt");
    if (BrokenHandler) Application->OnException = TExceptionEvent(&Broken, &TBrokenReport::Report);
    TBoxReader Reader;
    TTimer* Closer = TTimer::Create(nullptr);
    Closer->SetInterval(50);
    // The reader has to be running before the error is handled, because HandleException does not
    // return until the box it shows has been dismissed.
    Closer->OnTimer = Bind(&Reader, &TBoxReader::Tick);
    try {
      throw EConvertError("'abc' is not a valid number");
    } catch (...) {
      EXPECT_NO_THROW(Application->HandleException(nullptr));
    }
    Free(Closer);
    EXPECT_EQ(L"Sonvelt", Reader.Caption) << BrokenHandler;
    // The box ends the message with a full stop that the exception text lacks: "'abc' is not a
    // valid number" is shown with a "." added.
    EXPECT_EQ(L"'abc' is not a valid number.", Reader.Text) << BrokenHandler;
  }
}

TEST(ApplicationLoop, HiddenUtilityWindowsHearBroadcasts) {
  struct TListener : TObject {
    int Heard = 0;
    HWND Wnd = nullptr;
    // Counts the one message of interest and still gives every message the default answer, as a
    // window procedure must.
    void Proc(TMessage& M) {
      if (M.Msg == WM_SETTINGCHANGE) ++Heard;
      M.Result = DefWindowProcW(Wnd, M.Msg, M.WParam, M.LParam);
    }
  } L;
  // Windows delivers broadcasts to top-level windows, hidden ones included, but not to
  // message-only windows. Hearing one therefore tells which kind of window AllocateHWnd makes.
  L.Wnd = AllocateHWnd(TWndMethod(&L, &TListener::Proc));
  EXPECT_FALSE(IsWindowVisible(L.Wnd));
  DWORD_PTR Result = 0;
  // A broadcast goes to other programs' windows as well. The time limit and SMTO_ABORTIFHUNG keep
  // one that does not answer from holding up the test for good.
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG,
                      1000, &Result);
  Pump();
  DeallocateHWnd(L.Wnd);
  EXPECT_EQ(1, L.Heard);
}

TEST(ApplicationLoop, IdleTimeRunsOnIdleAndUpdatesActions) {
  Recorder R;
  TForm* F = TForm::Create(nullptr);
  auto* List = TActionList::Create(F);
  auto* Save = TAction::Create(F);
  Save->SetName("Save");
  Save->SetActionList(List);
  Save->OnExecute = Bind(&R, &Recorder::Execute);
  Save->OnUpdate = Bind(&R, &Recorder::UpdateSave);
  auto* Orphan = TAction::Create(F);  // no handler at all: disabled at idle
  Orphan->SetActionList(List);
  auto* Item = TMenuItem::Create(F);
  // The item has no state of its own set here. It follows Save, so its checks below show that an
  // update of the action also reaches the controls linked to it.
  Item->SetAction(Save);
  Application->OnIdle = TIdleEvent(&R, &Recorder::Idle);
  R.CanRun = false;
  // Each of the two HandleMessage calls is expected to reach idle time once, which gives the two
  // "idle" entries counted at the end. CanRun has to be set before the call that should pick it
  // up.
  Application->HandleMessage();
  EXPECT_FALSE(Save->GetEnabled());
  EXPECT_FALSE(Item->GetEnabled());
  EXPECT_FALSE(Orphan->GetEnabled());
  R.CanRun = true;
  Application->HandleMessage();
  Application->OnIdle = nullptr;
  EXPECT_TRUE(Save->GetEnabled());
  EXPECT_TRUE(Item->GetEnabled());
  EXPECT_EQ(2, std::count(R.Log.begin(), R.Log.end(), "idle"));
  Free(F);
}

TEST(ApplicationLoop, ShortcutsReachTheActiveFormsActionsAndMenusOnlyWhenEnabled) {
  Recorder R;
  TForm* F = TForm::Create(nullptr);
  auto* Focus = TSink::Create(F);
  Focus->Log = &R.Log;
  Focus->SetParent(F);
  auto* List = TActionList::Create(F);
  auto* Save = TAction::Create(F);
  Save->SetName("Save");
  Save->SetShortCut(ShortCut('S', {ssCtrl}));
  Save->SetActionList(List);
  Save->OnExecute = Bind(&R, &Recorder::Execute);
  Save->OnUpdate = Bind(&R, &Recorder::UpdateSave);
  auto* Menu = TMainMenu::Create(F);
  auto* File = TMenuItem::Create(F);
  File->SetCaption("&File");
  Menu->GetItems()->Add(File);
  auto* Play = TMenuItem::Create(F);
  Play->SetName("Play");
  Play->SetCaption("&Play");
  Play->SetShortCut(VK_F9);
  Play->OnClick = Bind(&R, &Recorder::Execute);
  File->Add(Play);
  F->SetMenu(Menu);
  F->Show();
  // The keys go to a focused child, not to the form, so a shortcut has to find its way from that
  // control to the form's actions and menu.
  Focus->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return Focus->Focused(); }));
  // With UpdateSave answering false, Ctrl+S has to be refused and the log must stay empty. The
  // same keys run the action once CanRun is true.
  R.CanRun = false;
  {
    THeldKeys Ctrl({VK_CONTROL});
    PressKey('S');
  }
  EXPECT_TRUE(R.Log.empty());
  R.CanRun = true;
  {
    // The block limits how long Ctrl is held. The plain S pressed after it counts on the key being
    // up again.
    THeldKeys Ctrl({VK_CONTROL});
    PressKey('S');
  }
  PressKey('S');  // without Ctrl: not the shortcut
  PressKey(VK_F9);
  EXPECT_EQ((std::vector<std::string>{"execute Save", "execute Play"}), R.Log);
  // A menu text is the caption, a tab and the name of the shortcut; the tab is what puts the
  // shortcut in its own column.
  EXPECT_EQ("&Play\tF9", [&] {
    wchar_t Buf[64] = {};
    GetMenuStringW(File->GetHandle(), 0, Buf, 64, MF_BYPOSITION);
    return WideToUtf8(Buf);
  }());
  Free(F);
}

TEST(Menus, ItemsShowTheirImageAndGreyWhenDisabled) {
  TForm* F = TForm::Create(nullptr);
  auto* Images = TImageList::Create(F);
  TBitmap* Red = TBitmap::Create();
  Red->SetSize(16, 16);
  RECT All{0, 0, 16, 16};
  Red->GetCanvas()->GetBrush()->SetColor(clRed);
  Red->GetCanvas()->FillRect(All);
  Images->Add(Red, nullptr);
  // The bitmap goes right after it was added, so the image list has to hold its own copy of the
  // picture.
  Free(Red);
  auto* Menu = TPopupMenu::Create(F);
  Menu->SetImages(Images);
  auto* Cut = TMenuItem::Create(F);
  Cut->SetCaption("Cu&t");
  Cut->SetShortCut(ShortCut('X', {ssCtrl}));
  Cut->SetImageIndex(0);
  Menu->GetItems()->Add(Cut);
  auto* Line = TMenuItem::Create(F);
  Line->SetCaption("-");
  Menu->GetItems()->Add(Line);
  HMENU H = Menu->GetHandle();
  // Looks items up by position, which the TRUE selects, and asks Windows anew on each call, so a
  // later call sees the effect of a change made in between.
  auto Info = [&](int Pos) {
    MENUITEMINFOW MII{};
    MII.cbSize = sizeof MII;
    MII.fMask = MIIM_BITMAP | MIIM_STATE | MIIM_FTYPE;
    GetMenuItemInfoW(H, Pos, TRUE, &MII);
    return MII;
  };
  // The bitmap is selected into a temporary DC to read one pixel, (8, 8), the middle of a 16 by 16
  // image. The old bitmap is put back first because a bitmap still selected in one DC cannot be
  // selected into another.
  auto CenterOf = [](HBITMAP B) {
    HDC DC = CreateCompatibleDC(nullptr);
    HGDIOBJ Old = SelectObject(DC, B);
    COLORREF C = GetPixel(DC, 8, 8);
    SelectObject(DC, Old);
    DeleteDC(DC);
    return C;
  };
  ASSERT_NE(nullptr, Info(0).hbmpItem);
  EXPECT_EQ(RGB(255, 0, 0), CenterOf(Info(0).hbmpItem));
  EXPECT_TRUE(Info(1).fType & MFT_SEPARATOR);
  wchar_t Buf[32] = {};
  GetMenuStringW(H, 0, Buf, 32, MF_BYPOSITION);
  EXPECT_EQ(L"Cu&t\tCtrl+X", std::wstring(Buf));
  // The handle H is not fetched again, so the change has to reach the menu that already exists.
  // Both the state flag and the picture must change.
  Cut->SetEnabled(false);
  EXPECT_TRUE(Info(0).fState & MFS_GRAYED);
  EXPECT_NE(RGB(255, 0, 0), CenterOf(Info(0).hbmpItem));
  Free(F);
}

TEST(ApplicationLoop, PopupMenuRunsTheChosenItem) {
  Recorder R;
  TForm* F = TForm::Create(nullptr);
  F->SetBounds(50, 50, 200, 200);
  auto* Menu = TPopupMenu::Create(F);
  for (const char* Name : {"Cut", "Copy", "Paste"}) {
    auto* I = TMenuItem::Create(F);
    I->SetName(Name);
    I->SetCaption(Name);
    I->OnClick = Bind(&R, &Recorder::Execute);
    Menu->GetItems()->Add(I);
  }
  F->SetPopupMenu(Menu);
  F->Show();
  Pump();
  // Once the menu is up its own loop reads these keys: down twice selects the
  // second entry.
  struct TKeys : TObject {
    // Down, Down, Return: the first key selects Cut, the second moves on to Copy and Return runs
    // it, which is why the log expects "execute Copy".
    void Post(TObject*) {
      for (WORD K : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageW(GetFocus(), WM_KEYDOWN, K, 1);
    }
  } Keys;
  Menu->OnPopup = Bind(&Keys, &TKeys::Post);
  // Posted because the menu runs a loop of its own until it closes. The position is in screen
  // coordinates; (80, 80) lies inside the form, which covers 50 to 250 both ways.
  PostMessageW(F->GetHandle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(F->GetHandle()), MAKELPARAM(80, 80));
  PumpUntil([&] { return !R.Log.empty(); }, 2000);
  EXPECT_EQ(std::vector<std::string>{"execute Copy"}, R.Log);
  EXPECT_EQ(F, Menu->GetPopupComponent());
  Free(F);
}

TEST(ModalForm, EndsWithModalResultWhileTheOwnerIsDisabled) {
  Recorder R;
  TForm* Main = TForm::Create(nullptr);
  Main->Show();
  Pump();
  TForm* Dialog = TForm::Create(nullptr);
  Dialog->SetPosition(poScreenCenter);
  auto* Ok = TButton::Create(Dialog);
  Ok->SetParent(Dialog);
  Ok->SetModalResult(mrOk);
  R.Press = Ok;
  R.Dialog = Dialog;
  R.Owner = Main->GetHandle();
  TTimer* T = TTimer::Create(nullptr);
  T->SetInterval(20);
  T->OnTimer = Bind(&R, &Recorder::Tick);
  // ShowModal returns only after the timer's tick has pressed the OK button, whose modal result
  // then becomes the return value.
  EXPECT_EQ(mrOk, Dialog->ShowModal());
  EXPECT_FALSE(R.OwnerEnabledDuringModal);
  EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
  EXPECT_FALSE(Dialog->GetVisible());
  EXPECT_FALSE(IsWindowVisible(Dialog->GetHandle()));
  // Centred means half of the space left over: a dialog 300 wide on a screen 1000 wide would start
  // at 350.
  EXPECT_EQ((Screen->GetWidth() - Dialog->GetWidth()) / 2, Dialog->GetLeft());
  // A refused close keeps the modal loop going.
  R.Press = nullptr;
  Dialog->OnCloseQuery = TCloseQueryEvent(&R, &Recorder::Refuse);
  // Tag 1 makes Recorder::Refuse turn the close down, so the mrOk set by the next tick does not
  // end the dialog.
  Dialog->SetTag(1);
  Dialog->SetName("Dialog");
  T->SetEnabled(true);
  R.Log.clear();
  TTimer* Allow = TTimer::Create(nullptr);
  // Far longer than the 20 ms of the other timer, so the refused attempt comes first and the
  // allowed one after it.
  Allow->SetInterval(120);
  struct TAllow : TObject {
    TForm* D;
    // The Tag has to be cleared before the result is set, or this close would be refused like the
    // one before and ShowModal would not return.
    void Go(TObject* S) {
      D->SetTag(0);
      D->SetModalResult(mrCancel);
      static_cast<TTimer*>(S)->SetEnabled(false);
    }
  } A;
  A.D = Dialog;
  Allow->OnTimer = Bind(&A, &TAllow::Go);
  EXPECT_EQ(mrCancel, Dialog->ShowModal());
  // At least two questions: one for the refused mrOk, one for the accepted mrCancel.
  EXPECT_GE(std::count(R.Log.begin(), R.Log.end(), "query Dialog"), 2);
  Free(Allow);
  Free(T);
  Free(Dialog);
  Free(Main);
}

struct TLifeForm : TForm {
  std::vector<std::string>* Log;
  // The handlers are bound in the constructor, yet "create" is expected in the log, so OnCreate
  // has to fire after this body has run.
  TLifeForm(TComponent* Owner, std::vector<std::string>* L) : TForm(Owner), Log(L) {
    OnCreate = Bind(this, &TLifeForm::Note<0>);
    OnShow = Bind(this, &TLifeForm::Note<1>);
    OnActivate = Bind(this, &TLifeForm::Note<2>);
    OnDeactivate = Bind(this, &TLifeForm::Note<3>);
    OnHide = Bind(this, &TLifeForm::Note<4>);
    OnDestroy = Bind(this, &TLifeForm::Note<5>);
    OnClose = TCloseEvent(this, &TLifeForm::Closing);
    TLifeForm::SetBounds(100, 100, 200, 150);
  }
  // The template argument picks the word to log, so one function serves six events: Note<3> logs
  // "deactivate".
  template <int N>
  void Note(TObject*) {
    static const char* Names[] = {"create", "show", "activate", "deactivate", "hide", "destroy"};
    Log->push_back(Names[N]);
  }
  void Closing(TObject*, TCloseAction& Action) { Log->push_back(Action == caHide ? "close hide" : "close other"); }
};

TEST(FormLife, EventsComeInTheOrderAUserSeesThem) {
  std::vector<std::string> Log;
  TForm* Other = TForm::Create(nullptr);
  auto* F = Construct<TLifeForm>(nullptr, &Log);
  F->Show();
  // The result of the wait is not checked. If an event stays out, the list compared at the end
  // shows which one.
  PumpUntil([&] { return Log.size() >= 3; }, 1000);
  EXPECT_TRUE(IsWindowVisible(F->GetHandle()));
  Other->Show();
  PumpUntil([&] { return Log.size() >= 4; }, 1000);
  F->Close();
  Pump();
  EXPECT_FALSE(F->GetVisible());
  EXPECT_FALSE(IsWindowVisible(F->GetHandle()));
  // Freeing the form is what produces the last entry, "destroy", so the comparison has to come
  // after it, and Log has to outlive the form.
  Free(F);
  Free(Other);
  EXPECT_EQ((std::vector<std::string>{"create", "show", "activate", "deactivate", "close hide", "hide", "destroy"}),
            Log);
}

TEST(FormLife, ShowPutsTheFormInFrontOfTheOthers) {
  TForm* A = TForm::Create(nullptr);
  TForm* B = TForm::Create(nullptr);
  A->SetBounds(100, 100, 300, 200);
  B->SetBounds(200, 150, 300, 200);
  // Covered by both forms: A spans 100 to 400 by 100 to 300, B spans 200 to 500 by 150 to 350. The
  // window found at this point is therefore the one in front.
  const POINT Overlap{250, 200};
  A->Show();
  B->Show();
  Pump();
  // A hidden form that shows comes up in front.
  EXPECT_EQ(B->GetHandle(), GetAncestor(WindowFromPoint(Overlap), GA_ROOT));
  // So does one already on show, though another is active.
  A->Show();
  Pump();
  EXPECT_EQ(A->GetHandle(), GetAncestor(WindowFromPoint(Overlap), GA_ROOT));
  Free(B);
  Free(A);
}

// Goes through the control's own client origin, so it is right at whatever depth the control is
// nested. A control of 120 by 40 at screen (60, 60) gives (120, 80).
POINT ScreenCentre(TControl* C) {
  const POINT Origin = C->ClientToScreen(POINT{0, 0});
  return POINT{Origin.x + C->GetWidth() / 2, Origin.y + C->GetHeight() / 2};
}

// A window shown modally asks something as it shows (its OnShow shows a message
// box while the disabled main window is still the active one), through the
// application's box and through MessageDlg. The user clicks OK in the box by the
// mouse, then clicks a button of the main window and OK in the modal window: the
// main window stays disabled under it and its button is not pressed. (MessageDlg's
// box belonged to the disabled main window, and its end enabled it.)
TEST(ModalForm, AMessageBoxWhileItShowsLeavesTheWindowsUnderItDisabled) {
  TTestApplication App;
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  Main->SetBounds(40, 40, 400, 300);
  auto* MainButton = TButton::Create(Main);
  MainButton->SetParent(Main);
  MainButton->SetBounds(20, 20, 120, 40);
  // Plays the user from a timer. It first answers the message boxes that Ask opens, then, once the
  // dialog is modal and visible, clicks the main window's button and the dialog's OK a single
  // time.
  struct TScript : TObject {
    TForm* Dialog = nullptr;
    TButton *Ok = nullptr, *MainButton = nullptr;
    int MainClicks = 0, Boxes = 0;
    bool Clicked = false;
    // Counts ticks after the clicks. At 300 ticks of 30 ms, about nine seconds, the dialog is
    // cancelled, so a lost click fails the test instead of hanging it.
    int TicksAfter = 0;
    HWND Answered = nullptr;
    bool MainEnabledUnderDialog = false;
    bool ThroughMessageDlg = false;
    // Runs from the dialog's OnShow, inside ShowModal. Two boxes in a row also test the state that
    // the end of the first one leaves behind.
    void Ask(TObject*) {
      for (int I = 0; I < 2; ++I)
        if (ThroughMessageDlg)
          MessageDlg("No device.", mtError, TMsgDlgButtons{mbOK});
        else
          Application->MessageBox("No device.", "Test", MB_OK | MB_ICONERROR);
    }
    void Count(TObject*) { ++MainClicks; }
    void Tick(TObject*) {
      if (HWND Box = TSystemDialogAnswers::ShownBox()) {
        // A clicked box may still be up at the next tick. Remembering it keeps it from being
        // clicked and counted twice.
        if (Box == Answered) return;
        Answered = Box;
        ++Boxes;
        RECT R;
        GetWindowRect(GetDlgItem(Box, IDOK), &R);
        SendClickAt(CentreOf(R));
        return;
      }
      // A dialog behind the main window never sees its OK click.
      if (Clicked && ++TicksAfter == 300) Dialog->SetModalResult(mrCancel);
      if (Clicked || !Dialog->GetFormState().Contains(fsModal) || !IsWindowVisible(Dialog->GetHandle())) return;
      Clicked = true;
      // Read before the clicks go out, while the dialog is certain to be open still.
      MainEnabledUnderDialog = IsWindowEnabled(MainButton->GetParent()->GetHandle()) != 0;
      // The click on the dialog's OK comes after the one on the main window: once
      // the dialog ends, the display has delivered both.
      SendClickAt(ScreenCentre(MainButton));
      SendClickAt(ScreenCentre(Ok));
    }
  };
  Main->Show();
  for (bool ThroughMessageDlg : {false, true}) {
    SCOPED_TRACE(ThroughMessageDlg ? "MessageDlg" : "the application's box");
    // A fresh script for each pass starts the counters at zero; the main button is bound again
    // because it outlives the script of the pass before.
    TScript Script;
    Script.ThroughMessageDlg = ThroughMessageDlg;
    MainButton->OnClick = Bind(&Script, &TScript::Count);
    SetForegroundWindow(Main->GetHandle());
    Pump();
    TForm* Dialog = TForm::Create(Main);
    Dialog->SetBounds(200, 120, 300, 200);
    auto* Ok = TButton::Create(Dialog);
    Ok->SetParent(Dialog);
    Ok->SetBounds(100, 80, 100, 30);
    Ok->SetModalResult(mrOk);
    Dialog->OnShow = Bind(&Script, &TScript::Ask);
    Script.Dialog = Dialog;
    Script.Ok = Ok;
    Script.MainButton = MainButton;
    TTimer* T = TTimer::Create(nullptr);
    T->SetInterval(30);
    T->OnTimer = Bind(&Script, &TScript::Tick);
    EXPECT_EQ(mrOk, Dialog->ShowModal()) << "the modal window fell behind the main window";
    Free(T);
    EXPECT_EQ(2, Script.Boxes);
    EXPECT_FALSE(Script.MainEnabledUnderDialog);
    EXPECT_EQ(0, Script.MainClicks) << "the main window took a click under the modal window";
    EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
    Free(Dialog);
  }
}

TEST(ModalForm, ShowingAVisibleFormModallyIsRefused) {
  TForm* F = TForm::Create(nullptr);
  F->Show();
  EXPECT_THROW(F->ShowModal(), EInvalidOperation);
  Free(F);
}

struct MdiFixture : ::testing::Test {
  TTestApplication App;
  Recorder R;
  TForm* Main = nullptr;
  // In creation order, so Kids[0] is Doc1 and Kids[2] is Doc3. The forms are owned by Application;
  // these are plain pointers that go stale when a child is freed.
  std::vector<TForm*> Kids;
  void SetUp() override {
    // The frame has to exist before the children, since making an MDI child without one throws.
    Application->CreateForm(Main);
    Main->SetName("Main");
    Main->SetFormStyle(fsMDIForm);
    Main->SetBounds(0, 0, 600, 450);
    Main->Show();
    for (int I = 0; I < 3; ++I) {
      struct TKid : TForm {
        explicit TKid(TComponent* O) : TForm(O) {
          SetFormStyle(fsMDIChild);
          TKid::SetBounds(0, 0, 200, 150);
        }
      };
      auto* K = Construct<TKid>(Application);
      K->SetName("Doc" + std::to_string(I + 1));
      K->OnCloseQuery = TCloseQueryEvent(&R, &Recorder::Refuse);
      K->OnClose = TCloseEvent(&R, &Recorder::Closed);
      Kids.push_back(K);
    }
    Pump();
  }
};

TEST_F(MdiFixture, ChildrenAreListedAndArrangedInTheFrame) {
  ASSERT_EQ(3, Main->GetMDIChildCount());
  EXPECT_EQ(Kids[2], Main->GetActiveMDIChild());
  // Index 0 is the child on top, here the last one made, and not the first one created.
  EXPECT_EQ(Kids[2], Main->GetMDIChildren(0));
  EXPECT_EQ(Main->GetClientHandle(), GetParent(Kids[0]->GetHandle()));
  Main->Cascade();
  Pump();
  std::vector<POINT> Tops;
  for (TForm* K : Kids) Tops.push_back(POINT{K->GetLeft(), K->GetTop()});
  EXPECT_NE(Tops[0].y, Tops[1].y);
  EXPECT_NE(Tops[1].y, Tops[2].y);
  RECT Client;
  GetClientRect(Main->GetClientHandle(), &Client);
  Main->SetTileMode(tbVertical);
  Main->Tile();
  Pump();
  // Side by side: each as tall as the client area, together as wide.
  int Width = 0;
  for (TForm* K : Kids) {
    EXPECT_EQ(Client.bottom, K->GetHeight());
    Width += K->GetWidth();
  }
  // Dividing the width by three can lose a pixel or two: 590 / 3 is 196, and three times 196 is
  // only 588. Hence the tolerance.
  EXPECT_NEAR(Client.right, Width, 3);
  Main->SetTileMode(tbHorizontal);
  Main->Tile();
  Pump();
  for (TForm* K : Kids) EXPECT_EQ(Client.right, K->GetWidth());
  Main->Next();
  Pump();
  EXPECT_NE(Kids[2], Main->GetActiveMDIChild());
}

TEST_F(MdiFixture, TheClientAreaFillsWhatAlignedPanelsLeave) {
  TPanel* Top = TPanel::Create(Main);
  Top->SetParent(Main);
  Top->SetHeight(40);
  Top->SetAlign(alTop);
  Pump();
  // Turns the window's screen rectangle into the frame's client coordinates by mapping its two
  // corners as points, so it can be compared with the panel's height and the frame's client size.
  auto ClientBounds = [&] {
    RECT R;
    GetWindowRect(Main->GetClientHandle(), &R);
    MapWindowPoints(nullptr, Main->GetHandle(), reinterpret_cast<POINT*>(&R), 2);
    return R;
  };
  auto Expect = [&](const char* When) {
    SCOPED_TRACE(When);
    RECT Frame;
    GetClientRect(Main->GetHandle(), &Frame);
    const RECT R = ClientBounds();
    EXPECT_EQ(Top->GetHeight(), R.top);
    EXPECT_EQ(0, R.left);
    EXPECT_EQ(Frame.right, R.right);
    EXPECT_EQ(Frame.bottom, R.bottom);
    // Below the panel, so that the panel is never covered.
    EXPECT_EQ(Main->GetClientHandle(), GetWindow(Main->GetClientHandle(), GW_HWNDLAST));
  };
  Expect("panel added");
  Main->SetBounds(0, 0, 500, 380);
  Pump();
  Expect("frame made smaller");
  Main->Realign();
  Pump();
  Expect("aligned again unchanged");
  // Raises the client window above the panel behind the framework's back. Realign has to put it
  // last again although no size has changed.
  SetWindowPos(Main->GetClientHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Main->Realign();
  Expect("put back under the panel");
  Top->SetHeight(60);
  Pump();
  EXPECT_EQ(60, ClientBounds().top);
  // A maximized document keeps filling the client area as the frame changes.
  ShowWindow(Kids[0]->GetHandle(), SW_MAXIMIZE);
  Pump();
  Main->SetBounds(0, 0, 560, 420);
  Pump();
  Expect("frame resized with a maximized document");
  RECT Area, Doc;
  GetClientRect(Main->GetClientHandle(), &Area);
  GetClientRect(Kids[0]->GetHandle(), &Doc);
  EXPECT_EQ(Area.right, Doc.right);
  EXPECT_EQ(Area.bottom, Doc.bottom);
}

TEST_F(MdiFixture, ClosingTheFrameStopsOnTheFirstRefusingChild) {
  // Doc2 is the one that refuses. The frame asks Doc3 first, then stops at Doc2, so neither Doc1
  // nor the frame itself is asked.
  Kids[1]->SetTag(1);
  Main->OnCloseQuery = TCloseQueryEvent(&R, &Recorder::Refuse);
  Main->Close();
  Pump();
  EXPECT_FALSE(Application->GetTerminated());
  EXPECT_EQ(3, Main->GetMDIChildCount());
  // Children in z-order (Doc3 is on top), stopping at Doc2's refusal.
  EXPECT_EQ((std::vector<std::string>{"query Doc3", "query Doc2"}), R.Log);
  R.Log.clear();
  Kids[1]->SetTag(0);
  Main->Close();
  PumpUntil([&] { return Application->GetTerminated(); }, 1000);
  EXPECT_TRUE(Application->GetTerminated());
  // With no refusal the children are asked from top to bottom and the frame last. The exact list
  // also says that no "close" entry is logged for the children on this road.
  EXPECT_EQ((std::vector<std::string>{"query Doc3", "query Doc2", "query Doc1", "query Main"}), R.Log);
}

TEST_F(MdiFixture, AChildClosedWithCaFreeGoesAway) {
  Kids[0]->Close();
  // The child goes away through the loop, not necessarily before Close returns, hence the wait.
  // Kids[0] must not be used after this.
  EXPECT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 2; }));
  EXPECT_EQ((std::vector<std::string>{"query Doc1", "close Doc1"}), R.Log);
}

TEST(MdiChild, WithoutAnMdiFrameIsRefusedCleanly) {
  TTestApplication App;
  struct TKid : TForm {
    explicit TKid(TComponent* O) : TForm(O) {
      SetFormStyle(fsMDIChild);
      TKid::SetBounds(0, 0, 200, 150);
    }
  };
  // The count is compared before and after, because a form whose constructor throws must not stay
  // behind in the screen's list.
  int Forms = Screen->GetFormCount();
  EXPECT_THROW(Construct<TKid>(nullptr), EInvalidOperation);
  EXPECT_EQ(Forms, Screen->GetFormCount());
}

TEST(ApplicationRun, ClosingTheMainFormEndsRun) {
  TTestApplication App;
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  EXPECT_EQ(Main, Application->GetMainForm());
  TForm* Second = nullptr;
  Application->CreateForm(Second);
  // The first form made through CreateForm stays the main form; a second one does not take its
  // place.
  EXPECT_EQ(Main, Application->GetMainForm());
  // Posted ahead of Run, so the loop finds it waiting. Run blocks, and nothing after it could
  // close the form.
  PostMessageW(Main->GetHandle(), WM_CLOSE, 0, 0);
  Application->Run();
  EXPECT_TRUE(Application->GetTerminated());
  // The test never shows the form itself, so being visible is the work of Run, and ending the loop
  // does not hide it.
  EXPECT_TRUE(Main->GetVisible());
}

}  // namespace
