// Keys reaching the thread hooks through real input, and the form messages the
// manager hears through the call-window hook.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/Application.h"
#include "framework/Form.h"
#include "framework/Panel.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"

namespace {
// A controller that wants every key and fails on one.
class TThrowingNavigation : public TdxBarNavigationController {
public:
  std::vector<WORD> Dispatched;
  bool WantsKey(WORD Key, TShiftState) override { return Key == 'Q' || Key == 'W'; }
  void DispatchNavigationKey(WORD Key, TShiftState, TdxBarAccessibilityHelper*, TdxBarAccessibilityHelper*) override {
    Dispatched.push_back(Key);
    if (Key == 'Q') throw std::runtime_error("navigation failed");
  }
};

// The last hook of the chain: it sees whatever the bar hook passed on.
std::vector<WORD> KeysSeenNext;
LRESULT CALLBACK NextKeyboardHook(int Code, WPARAM Key, LPARAM KeyData) {
  if (Code == HC_ACTION && (KeyData & 0x80000000) == 0) KeysSeenNext.push_back(static_cast<WORD>(Key));
  return CallNextHookEx(nullptr, Code, Key, KeyData);
}

void TypeKey(WORD Key) {
  Tap(Key);
  Pump();
}

struct BarHooksFixture : BarFormFixture {
  HHOOK Next = nullptr;
  TThrowingNavigation* Navigation = nullptr;
  TdxBarNavigationController* Saved = nullptr;
  std::vector<std::string> Reported;

  void SetUp() override {
    BarFormFixture::SetUp();
    KeysSeenNext.clear();
    // Installed before the manager, so the bar hook runs first and must chain to it.
    Next = SetWindowsHookExW(WH_KEYBOARD, &NextKeyboardHook, nullptr, GetCurrentThreadId());
    Navigation = new TThrowingNavigation;
    Saved = ReplaceBarNavigationController(Navigation);
    Application->OnException = TExceptionEvent(this, &BarHooksFixture::Report);
    SetForegroundWindow(Form->GetHandle());
    SetFocus(Form->GetHandle());
    Pump();
  }
  void TearDown() override {
    Application->OnException = nullptr;
    ReplaceBarNavigationController(Saved);
    delete Navigation;
    UnhookWindowsHookEx(Next);
    BarFormFixture::TearDown();
  }
  void Report(TObject*, const Exception& E) { Reported.push_back(E.what()); }
};

TEST_F(BarHooksFixture, AFailureInsideTheHookIsReportedAndTheKeyStillChains) {
  TdxBarManager* M = NewManager();
  TypeKey('Q');
  TypeKey('W');
  EXPECT_EQ((std::vector<WORD>{'Q', 'W'}), Navigation->Dispatched);
  ASSERT_EQ(1u, Reported.size());
  EXPECT_EQ("navigation failed", Reported[0]);
  EXPECT_NE(KeysSeenNext.end(), std::find(KeysSeenNext.begin(), KeysSeenNext.end(), 'Q'));
  EXPECT_NE(KeysSeenNext.end(), std::find(KeysSeenNext.begin(), KeysSeenNext.end(), 'W'));
  Free(M);
  // Without managers the bar hook is gone: the controller hears nothing more.
  TypeKey('W');
  EXPECT_EQ(2u, Navigation->Dispatched.size());
}

TEST_F(BarHooksFixture, AHeldCaptionButtonSwallowsEveryKeyButNegativeCodesGoStraightToTheNextHook) {
  TdxBarManager* M = NewManager();
  SetCaptionButtonCapture(true);
  EXPECT_EQ(0, BarKeyboardHook(-1, 'A', 1));
  EXPECT_EQ(1, BarKeyboardHook(HC_ACTION, 'A', 1));
  // An input method's key is swallowed too while the button is held, and only then.
  EXPECT_EQ(1, BarKeyboardHook(HC_ACTION, VK_PROCESSKEY, 1));
  SetCaptionButtonCapture(false);
  EXPECT_EQ(0, BarKeyboardHook(HC_ACTION, VK_PROCESSKEY, 1));
  Free(M);
}

TEST_F(BarHooksFixture, TheDirectCallAnswersWhetherTheBarsTookTheKeyWithoutChaining) {
  TdxBarManager* M = NewManager();
  SetHookDirectCall(true);
  EXPECT_EQ(1, BarKeyboardHook(HC_ACTION, 'W', 1));
  EXPECT_EQ(0, BarKeyboardHook(HC_ACTION, 'E', 1));
  SetHookDirectCall(false);
  EXPECT_TRUE(KeysSeenNext.empty());
  Free(M);
}

// Windows that count (and keep) the right-button releases they receive.
struct TReleaseCounter {
  static inline std::map<HWND, std::pair<WNDPROC, int>> Windows;
  static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    auto& Entry = Windows[Wnd];
    if (Msg == WM_RBUTTONUP) {
      ++Entry.second;
      return 0;
    }
    return CallWindowProcW(Entry.first, Wnd, Msg, W, L);
  }
  static void Watch(HWND Wnd) {
    Windows[Wnd] = {reinterpret_cast<WNDPROC>(SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc))),
                    0};
  }
  static void Release() {
    for (auto& [Wnd, Entry] : Windows)
      if (IsWindow(Wnd)) SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Entry.first));
    Windows.clear();
  }
  static int Count(HWND Wnd) { return Windows[Wnd].second; }
};

// A menu open from the main menu; a right-button release while it is open.
struct RightReleaseFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TdxBar* Menu = nullptr;
  TdxBar* Tools = nullptr;
  TdxBarSubItem* File = nullptr;
  void SetUp() override {
    BarFormFixture::SetUp();
    M = NewManager();
    M->SetMenuAnimations(maNone);
    Menu = M->GetBars()->Add();
    Menu->SetCaption("Menu");
    Menu->SetIsMainMenu(true);
    Menu->SetDockingStyle(dsTop);
    File = TdxBarSubItem::Create(Form);
    File->SetCaption("File");
    Menu->GetItemLinks()->AddItem(File);
    for (const char* Caption : {"New", "Open"}) {
      auto* B = TdxBarButton::Create(Form);
      B->SetCaption(Caption);
      File->GetItemLinks()->AddItem(B);
    }
    File->GetItemLinks()->GetLink(1)->SetBeginGroup(true);
    Tools = M->GetBars()->Add();
    Tools->SetCaption("Tools");
    // At the bottom, where the open menu covers none of it.
    Tools->SetDockingStyle(dsBottom);
    auto* Go = TdxBarButton::Create(Form);
    Go->SetCaption("Go");
    Tools->GetItemLinks()->AddItem(Go);
    Menu->SetVisible(true);
    Tools->SetVisible(true);
    SetForegroundWindow(Form->GetHandle());
    Pump();
  }
  void TearDown() override {
    TReleaseCounter::Release();
    if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    Free(M);
    BarFormFixture::TearDown();
  }
  TCustomdxBarControl* FileMenu() {
    TCustomdxBarControl* W = File->GetItemLinks()->GetBarControl();
    return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle()) ? W : nullptr;
  }
  static POINT Centre(TdxBarItemLink* Link) {
    return CentreOf(Link->GetControl()->GetParent()->ItemScreenRect(Link->GetControl()));
  }
  void ReleaseRightAt(POINT P) {
    MoveTo(P);
    SendButton(MOUSEEVENTF_RIGHTUP);
    Pump();
  }
};

// A right-button release while a menu is open belongs to the menus only where it
// meets nothing else: outside them and over no item it is swallowed; over the
// open menu, or over another bar's item, it arrives.
TEST_F(RightReleaseFixture, OnlyAReleaseOutsideTheMenusOverNoItemIsSwallowed) {
  ClickAt(Centre(Menu->GetItemLinks()->GetLink(0)));
  ASSERT_TRUE(PumpUntil([&] { return FileMenu() != nullptr; }, 2000));
  TCustomdxBarControl* Open = FileMenu();
  TCustomdxBarControl* ToolsWindow = Tools->GetBarControl();
  TReleaseCounter::Watch(Open->GetHandle());
  TReleaseCounter::Watch(ToolsWindow->GetHandle());
  TReleaseCounter::Watch(Form->GetHandle());
  // The gap of the group line between New and Open: the menu's, but no item's.
  RECT New = File->GetItemLinks()->GetLink(0)->GetItemRect(), Second = File->GetItemLinks()->GetLink(1)->GetItemRect();
  ASSERT_GT(Second.top, New.bottom);
  POINT Gap = Open->ClientToScreen(POINT{(New.left + New.right) / 2, (New.bottom + Second.top) / 2});
  ASSERT_EQ(nullptr, Open->ItemControlAtPos(Open->ScreenToClient(Gap)));
  ReleaseRightAt(Gap);
  EXPECT_EQ(1, TReleaseCounter::Count(Open->GetHandle())) << "over the open menu";
  ASSERT_EQ(Open, FileMenu());
  ReleaseRightAt(Centre(Tools->GetItemLinks()->GetLink(0)));
  EXPECT_EQ(1, TReleaseCounter::Count(ToolsWindow->GetHandle())) << "over an item of another bar";
  ReleaseRightAt(Form->ClientToScreen(POINT{200, 250}));
  EXPECT_EQ(0, TReleaseCounter::Count(Form->GetHandle())) << "outside the menus over no item";
}

// An MDI frame whose inactive document has a manager, while the active document
// has another one on a panel. From the inactive document's manager, the next
// manager for the form is the panel's, and the panel's has none but itself: the
// walks over the managers that look for a shortcut, an accelerator or a focused
// bar window must still end.
struct TWalkKid : TForm {
  explicit TWalkKid(TComponent* O) : TForm(O) {
    SetFormStyle(fsMDIChild);
    TWalkKid::SetBounds(0, 0, 200, 150);
  }
};

TEST(BarManagerWalks, EndWhenTheNextManagersCycleLeavesTheStartOut) {
  TTestApplication App;
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  Main->SetFormStyle(fsMDIForm);
  Main->SetBounds(0, 0, 640, 480);
  Main->Show();
  auto* Inactive = Construct<TWalkKid>(Application);
  TdxBarManager* OnInactive = TdxBarManager::Create(Inactive);
  auto* Active = Construct<TWalkKid>(Application);
  TPanel* Panel = TPanel::Create(Active);
  Panel->SetParent(Active);
  TdxBarManager* OnPanel = TdxBarManager::Create(Panel);
  SendMessageW(Main->GetClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Active->GetHandle()), 0);
  Pump();
  ASSERT_EQ(Active->GetHandle(), ActiveMDIChildWindow());
  TdxBarManagerList* List = BarManagerList();
  ASSERT_EQ(OnPanel, List->FindNextManager(OnInactive, true));
  ASSERT_EQ(OnPanel, List->FindNextManager(OnPanel, true))
      << "the arrangement: the panel's manager finds none after it";

  // A walk that never ends leaves nothing to wait for: the watch ends the program.
  std::atomic<bool> Done{false};
  std::thread Watch([&] {
    for (int I = 0; I < 200 && !Done; ++I) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!Done) {
      std::fprintf(stderr, "the walk over the managers did not end\n");
      std::fflush(stderr);
      std::_Exit(3);
    }
  });
  const bool Taken = HandleShortCutGlobally(OnInactive, ShortCut('K', TShiftState{ssCtrl}));
  TdxBarItemLink* Found = FindAcceleratorLink(OnInactive, 'K', TShiftState{});
  TdxBarAccessibilityHelper* Root = nullptr;
  SetFocus(Inactive->GetHandle());
  TdxBarManager* Keyboard = FindKeyboardManager(false, Root);
  Done = true;
  Watch.join();
  EXPECT_FALSE(Taken);
  EXPECT_EQ(nullptr, Found);
  (void)Keyboard;
  Free(OnPanel);
  Free(OnInactive);
  Free(Active);
  Free(Inactive);
  Free(Main);
}

TEST(BarWorkArea, FloatingRectanglesAreShiftedInside) {
  const RECT Area{0, 0, 800, 600};
  const struct {
    RECT In, Out;
  } Cases[] = {
      {{100, 100, 200, 150}, {100, 100, 200, 150}},
      {{750, 100, 850, 150}, {700, 100, 800, 150}},
      {{-30, 580, 70, 630}, {0, 550, 100, 600}},
      {{100, -20, 200, 30}, {100, 0, 200, 50}},
      // Larger than the area: the top and left edges win.
      {{-50, -50, 900, 700}, {0, 0, 950, 750}},
  };
  for (const auto& C : Cases) {
    RECT R = ClampRectToWorkArea(C.In, Area);
    EXPECT_TRUE(EqualRect(&R, &C.Out)) << R.left << "," << R.top << "," << R.right << "," << R.bottom;
  }
}
}  // namespace
