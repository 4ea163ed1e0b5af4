// In-place edits and combos on a toolbar docked on the form, driven by keys and
// clicks posted to the focused window: which ways of leaving store the text,
// long text, and how combos open and step through their entries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Font.h"

#include "suite/bars/BarAccessibility.h"
#include "suite/bars/BarComboControls.h"
#include "suite/bars/BarDropDownListBox.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarItemRegistry.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxStyles.h"
#include "tests/suite_bars_controls/ToolbarFixture.h"
#include "tests/support/Screenshot.h"

namespace {
// A key pressed with Alt held down on the keyboard.
void PressAltKey(WORD Key) {
  SendKey(VK_MENU, true);
  Tap(Key);
  SendKey(VK_MENU, false);
  Pump();
}

struct TOpenCounter {
  int Count = 0;
  void Opened(TObject*) { ++Count; }
};

// A key pressed with Ctrl held down on the keyboard.
void TapWithCtrl(WORD Key) {
  SendKey(VK_CONTROL, true);
  Tap(Key);
  SendKey(VK_CONTROL, false);
  Pump();
}

// Lower-case letters, typed on the keyboard.
void TypeText(const std::string& Text) {
  for (char Ch : Text) Tap(static_cast<WORD>(Ch - 'a' + 'A'));
  Pump();
}
}  // namespace

struct InPlaceEditFixture : ToolbarFixture {
  HWND Other = nullptr;

  void SetUp() override {
    ToolbarFixture::SetUp();
    // A window of the form's own that a click can move the focus to.
    Other = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 200, 100, 24, Form->GetHandle(),
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  void TearDown() override {
    DestroyWindow(Other);
    ToolbarFixture::TearDown();
  }

  template <class T>
  T* AddEdit(const std::string& Text) {
    T* Item = AddToBar<T>("Name");
    Item->SetText(Text);
    return Item;
  }
  // The closed combo at the bar's first link, drawn again.
  TCustomdxBarComboControl* DrawnClosedCombo() {
    auto* Closed = static_cast<TCustomdxBarComboControl*>(BarControlOf(0));
    if (!Closed) return nullptr;
    Closed->GetParent()->Invalidate();
    Pump();
    return Closed;
  }
  // Starts editing the combo at the bar's first link and drops its list down,
  // drawn; null when no list shows.
  HWND OpenedListOf(TdxBarCustomCombo* Combo) {
    static_cast<TCustomdxBarComboControl*>(StartEditing())->SetDroppedDown(true);
    HWND List = Combo->GetListBox()->GetHandle();
    if (!IsWindowVisible(List)) return nullptr;
    RedrawWindow(List, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    return List;
  }
  static RECT EntryRect(HWND List, int Index) {
    RECT R{};
    SendMessageW(List, LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&R));
    return R;
  }
  // Starts editing the toolbar's first control with a click.
  TdxBarEditControl* StartEditing() {
    auto* C = static_cast<TdxBarEditControl*>(BarControlOf(0));
    C->Click(true);
    // The click's button comes up in the editor, which took the press.
    if (HWND Capture = GetCapture()) PostMessageW(Capture, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    Pump();
    return C;
  }
  // Clicks the other window, each time at another point so that no two clicks make a double click.
  void ClickAway() {
    RECT R{};
    GetWindowRect(Other, &R);
    ClickAtScreen(POINT{R.left + 5 + 20 * (Clicks++ % 4), R.top + 5});
  }
  int Clicks = 0;
};

// Enter and Tab store the typed text; Esc and a click away (without
// AlwaysSaveText) never do; with AlwaysSaveText the click away and Ctrl+Esc store
// it, Esc alone still does not. The
// keyboard focus goes back to the window that had it before the edit.
TEST_F(InPlaceEditFixture, WaysOfLeavingAnEdit) {
  struct Case {
    const char* Name;
    bool AlwaysSaveText;
    std::function<void(InPlaceEditFixture&)> Leave;
    bool Stored;
  };
  const Case Cases[] = {
      {"Enter", false, [](InPlaceEditFixture&) { TapKey(VK_RETURN); }, true},
      {"Tab", false, [](InPlaceEditFixture&) { TapKey(VK_TAB); }, true},
      {"Esc", false, [](InPlaceEditFixture&) { TapKey(VK_ESCAPE); }, false},
      {"Esc, AlwaysSaveText", true, [](InPlaceEditFixture&) { TapKey(VK_ESCAPE); }, false},
      {"Ctrl+Esc", false, [](InPlaceEditFixture&) { TapWithCtrl(VK_ESCAPE); }, false},
      {"Ctrl+Esc, AlwaysSaveText", true, [](InPlaceEditFixture&) { TapWithCtrl(VK_ESCAPE); }, true},
      {"click away", false, [](InPlaceEditFixture& F) { F.ClickAway(); }, false},
      {"click away, AlwaysSaveText", true, [](InPlaceEditFixture& F) { F.ClickAway(); }, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    M->SetAlwaysSaveText(C.AlwaysSaveText);
    TdxBarEdit* Item = AddEdit<TdxBarEdit>("old");
    SetFocus(Other);
    TdxBarEditControl* Control = StartEditing();
    ASSERT_TRUE(Control->IsFocused());
    ASSERT_EQ(Control->InnerWindow(), GetFocus());
    TypeText("new");
    C.Leave(*this);
    EXPECT_FALSE(Control->IsFocused());
    EXPECT_EQ(C.Stored ? "new" : "old", Item->GetText());
    EXPECT_EQ(Other, GetFocus());
    Free(Item);
  }
}

// A text longer than the window's read-back used to allow arrives whole.
TEST_F(InPlaceEditFixture, LongTextSurvives) {
  TdxBarEdit* Item = AddEdit<TdxBarEdit>("");
  TdxBarEditControl* Control = StartEditing();
  std::string Long;
  for (int I = 0; I < 300; ++I) Long += static_cast<char>('a' + I % 26);
  SetWindowTextW(Control->InnerWindow(), std::wstring(Long.begin(), Long.end()).c_str());
  TapKey(VK_RETURN);
  EXPECT_EQ(Long, Item->GetText());
}

// F4 and Alt+Down open a combo's list and close it again; a read-only combo never opens.
TEST_F(InPlaceEditFixture, ComboOpensByKeyUnlessReadOnly) {
  for (bool ReadOnly : {false, true}) {
    SCOPED_TRACE(ReadOnly ? "read-only" : "editable");
    TdxBarCombo* Combo = AddEdit<TdxBarCombo>("");
    Combo->GetItems()->Add("one");
    Combo->GetItems()->Add("two");
    Combo->SetReadOnly(ReadOnly);
    TOpenCounter Opened;
    Combo->OnDropDown = Bind(&Opened, &TOpenCounter::Opened);
    auto* Control = static_cast<TCustomdxBarComboControl*>(StartEditing());
    TapKey(VK_F4);
    EXPECT_EQ(!ReadOnly, Control->GetDroppedDown());
    TapKey(VK_F4);
    EXPECT_FALSE(Control->GetDroppedDown());
    PressAltKey(VK_DOWN);
    EXPECT_EQ(!ReadOnly, Control->GetDroppedDown());
    EXPECT_EQ(ReadOnly ? 0 : 2, Opened.Count);
    TapKey(VK_ESCAPE);
    Free(Combo);
  }
}

// Closed, Down shows the next entry in the edit; the item's ItemIndex follows
// only on Enter or Tab, and Esc leaves it.
TEST_F(InPlaceEditFixture, ComboDownShowsTheNextEntryAndEnterOrTabChoosesIt) {
  for (WORD Leave : {WORD(VK_RETURN), WORD(VK_TAB), WORD(VK_ESCAPE)}) {
    SCOPED_TRACE(Leave);
    TdxBarCombo* Combo = AddEdit<TdxBarCombo>("");
    for (const char* S : {"one", "two", "three"}) Combo->GetItems()->Add(S);
    Combo->SetItemIndex(0);
    TdxBarEditControl* Control = StartEditing();
    TapKey(VK_DOWN);
    auto Text = [&] {
      wchar_t Buf[32]{};
      GetWindowTextW(Control->InnerWindow(), Buf, 32);
      return std::wstring(Buf);
    };
    EXPECT_EQ(L"two", Text());
    EXPECT_EQ(0, Combo->GetItemIndex());
    TapKey(VK_DOWN);
    EXPECT_EQ(L"three", Text());
    EXPECT_EQ(0, Combo->GetItemIndex());
    TapKey(Leave);
    EXPECT_EQ(Leave == VK_ESCAPE ? 0 : 2, Combo->GetItemIndex());
    Free(Combo);
  }
}

namespace {
// Records the roots that menu mode was entered on.
class TMenuModeSpy : public TdxBarNavigationController {
public:
  std::vector<TdxBarAccessibilityHelper*> Roots;
  std::vector<std::pair<WORD, bool>> Keys;  // the key and whether Shift was down
  void SelectRootDefault(TdxBarAccessibilityHelper* Root) override { Roots.push_back(Root); }
  void DispatchNavigationKey(WORD Key, TShiftState Shift, TdxBarAccessibilityHelper*,
                             TdxBarAccessibilityHelper*) override {
    Keys.emplace_back(Key, Shift.Contains(ssShift));
  }
};
}  // namespace

// F10 or Alt alone typed into an edit enters the main menu's menu mode, as it
// does anywhere on the form: whether the edit was clicked or its toolbar was
// entered by the keyboard, which makes the toolbar the manager's focused bar
// window until it closes.
TEST_F(InPlaceEditFixture, F10InAnEditEntersMenuMode) {
  TdxBar* MainMenu = M->GetBars()->Add();
  MainMenu->SetIsMainMenu(true);
  MainMenu->SetDockingStyle(dsTop);
  MainMenu->SetVisible(true);
  SetForegroundWindow(Form->GetHandle());
  for (auto [Key, ByKeyboard] : {std::pair{WORD(VK_F10), false}, std::pair{WORD(VK_F10), true},
                                 std::pair{WORD(VK_MENU), false}, std::pair{WORD(VK_MENU), true}}) {
    SCOPED_TRACE(std::string(Key == VK_F10 ? "F10, " : "Alt, ") + (ByKeyboard ? "entered by the keyboard" : "clicked"));
    TdxBarEdit* Item = AddEdit<TdxBarEdit>("text");
    TdxBarEditControl* Control = nullptr;
    if (ByKeyboard) {
      Control = static_cast<TdxBarEditControl*>(BarControlOf(0));
      Item->FocusEditor();
      Pump();
      EXPECT_EQ(Window(), M->GetFocusedBarControl());
    } else {
      Control = StartEditing();
      EXPECT_EQ(nullptr, M->GetFocusedBarControl());
    }
    ASSERT_EQ(Control->InnerWindow(), GetFocus());
    TMenuModeSpy Spy;
    TdxBarNavigationController* Saved = ReplaceBarNavigationController(&Spy);
    TapKey(Key);
    PumpUntil([&] { return !Spy.Roots.empty(); }, 1000);
    ReplaceBarNavigationController(Saved);
    ASSERT_EQ(1u, Spy.Roots.size());
    EXPECT_EQ(M->MainMenuBarControl()->GetIAccessibilityHelper(), Spy.Roots[0]);
    EXPECT_EQ(nullptr, M->GetFocusedBarControl()) << "the edit's toolbar closed";
    Free(Item);
  }
}

// Tab and Shift+Tab in an edit store the text and go on to the bar navigation,
// which moves to the next or previous control.
TEST_F(InPlaceEditFixture, TabInAnEditGoesToTheNavigation) {
  for (bool Shift : {false, true}) {
    SCOPED_TRACE(Shift ? "Shift+Tab" : "Tab");
    TdxBarEdit* Item = AddEdit<TdxBarEdit>("old");
    StartEditing();
    TypeText("new");
    TMenuModeSpy Spy;
    TdxBarNavigationController* Saved = ReplaceBarNavigationController(&Spy);
    if (Shift) SendKey(VK_SHIFT, true);
    TapKey(VK_TAB);
    if (Shift) SendKey(VK_SHIFT, false);
    Pump();
    ReplaceBarNavigationController(Saved);
    EXPECT_EQ((std::vector<std::pair<WORD, bool>>{{WORD(VK_TAB), Shift}}), Spy.Keys);
    EXPECT_EQ("new", Item->GetText());
    Free(Item);
  }
}

// An edit whose item is not selectable is passed over by the keys: Tab from the
// edit before it goes on to the button after it.
TEST_F(InPlaceEditFixture, TabPassesOverAnUnselectableEdit) {
  TdxBarEdit* First = AddEdit<TdxBarEdit>("one");
  TdxBarEdit* Skipped = AddEdit<TdxBarEdit>("two");
  Skipped->SetSelectable(false);
  TdxBarButton* Last = AddToBar<TdxBarButton>("Go");
  auto* FirstControl = static_cast<TdxBarEditControl*>(BarControlOf(0));
  auto* SkippedControl = static_cast<TdxBarEditControl*>(BarControlOf(1));
  SetFocus(Other);
  RECT R = Bar->GetBarControl()->ItemScreenRect(FirstControl);
  ClickAtScreen(POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  ASSERT_EQ(FirstControl->InnerWindow(), GetFocus());
  TapKey(VK_TAB);
  Pump();
  EXPECT_FALSE(SkippedControl->IsFocused());
  TdxBarItemControl* Selected = Bar->GetBarControl()->SelectedItemControl();
  ASSERT_NE(nullptr, Selected);
  EXPECT_EQ(Last, Selected->GetItemLink()->GetItem());
  TapKey(VK_ESCAPE);
  Pump();
  Free(Last);
  Free(Skipped);
  Free(First);
}

// The edit's window goes with its bar window's; when the bar window (or the form
// under it) is made again, the edit still takes what is typed into it.
TEST_F(InPlaceEditFixture, AnEditStillEditsAfterItsWindowIsMadeAgain) {
  for (bool WholeForm : {false, true}) {
    SCOPED_TRACE(WholeForm ? "the form made again" : "the bar window made again");
    TdxBarEdit* Item = AddEdit<TdxBarEdit>("old");
    if (WholeForm)
      Form->RecreateWnd();
    else
      Window()->RecreateWnd();
    Pump();
    SetFocus(Other);
    TdxBarEditControl* Control = StartEditing();
    ASSERT_NE(nullptr, Control->InnerWindow());
    EXPECT_EQ(Control->InnerWindow(), GetFocus());
    TypeText("abc");
    TapKey(VK_RETURN);
    Pump();
    EXPECT_EQ("abc", Item->GetText());
    Free(Item);
  }
}

namespace {
// Counts the times the window it replaces the procedure of receives the keyboard focus.
int FocusArrivals = 0;
WNDPROC FocusCountedProc = nullptr;
LRESULT CALLBACK CountFocusProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_SETFOCUS) ++FocusArrivals;
  return CallWindowProcW(FocusCountedProc, Wnd, Msg, W, L);
}
}  // namespace

// Tab from an edit to the next edit takes the focus straight there: the window
// editing started from does not get it in between, and Esc in the second edit
// gives it back to that window. Tab on to a button gives it back at once.
TEST_F(InPlaceEditFixture, TabFromAnEditHandsTheFocusOn) {
  for (bool ToEdit : {true, false}) {
    SCOPED_TRACE(ToEdit ? "to an edit" : "to a button");
    TdxBarEdit* First = AddEdit<TdxBarEdit>("one");
    TdxBarItem* Next = ToEdit ? static_cast<TdxBarItem*>(AddEdit<TdxBarEdit>("two")) : AddToBar<TdxBarButton>("Go");
    auto* FirstControl = static_cast<TdxBarEditControl*>(BarControlOf(0));
    auto* NextEdit = dynamic_cast<TdxBarEditControl*>(BarControlOf(1));
    SetFocus(Other);
    FocusArrivals = 0;
    FocusCountedProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(Other, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountFocusProc)));
    // A real click makes the toolbar the active bar window the keys move along.
    RECT R = Bar->GetBarControl()->ItemScreenRect(FirstControl);
    ClickAtScreen(POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    EXPECT_EQ(FirstControl->InnerWindow(), GetFocus());
    TypeText("new");
    TapKey(VK_TAB);
    Pump();
    EXPECT_FALSE(FirstControl->IsFocused());
    EXPECT_EQ("new", First->GetText());
    if (ToEdit) {
      EXPECT_TRUE(NextEdit->IsFocused());
      EXPECT_EQ(NextEdit->InnerWindow(), GetFocus());
      EXPECT_EQ(0, FocusArrivals) << "the focus passed through the window editing started from";
      TapKey(VK_ESCAPE);
      Pump();
      EXPECT_FALSE(NextEdit->IsFocused());
    }
    EXPECT_EQ(Other, GetFocus());
    EXPECT_EQ(1, FocusArrivals);
    SetWindowLongPtrW(Other, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FocusCountedProc));
    TapKey(VK_ESCAPE);
    Pump();
    Free(Next);
    Free(First);
  }
}

namespace {
// The screen point in the middle of entry Index of an open list.
POINT EntryCentre(HWND List, int Index) {
  RECT R{};
  SendMessageW(List, LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&R));
  POINT P{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  ClientToScreen(List, &P);
  return P;
}
}  // namespace

struct ComboListFixture : InPlaceEditFixture {
  TdxBarCombo* Combo = nullptr;
  TCustomdxBarComboControl* Control = nullptr;

  void SetUp() override {
    InPlaceEditFixture::SetUp();
    SetForegroundWindow(Form->GetHandle());
    Combo = AddEdit<TdxBarCombo>("");
    for (const char* S : {"one", "two", "three", "four"}) Combo->GetItems()->Add(S);
    Control = static_cast<TCustomdxBarComboControl*>(StartEditing());
  }
  void TearDown() override {
    if (IsLeftButtonDown()) SendButton(MOUSEEVENTF_LEFTUP);
    PumpUntil([] { return !IsLeftButtonDown(); }, 1000);
    Free(Combo);
    InPlaceEditFixture::TearDown();
  }
  HWND List() const { return Combo->GetListBox()->HandleAllocated() ? Combo->GetListBox()->GetHandle() : nullptr; }
  // The left button goes down on the combo's button: the press itself opens the list.
  void PressOnButton() {
    RECT Button = Control->PartRect(3);
    POINT At = OnScreen(Control, POINT{(Button.left + Button.right) / 2, (Button.top + Button.bottom) / 2});
    SendMouse(At, 0);
    SendButton(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil([] { return GetKeyState(VK_LBUTTON) < 0; }, 1000));
    ASSERT_TRUE(PumpUntil([&] { return List() && IsWindowVisible(List()); }, 1000)) << "the press opened no list";
    ASSERT_TRUE(Control->GetDroppedDown());
  }
};

// The list is a topmost tool window owned by the combo's form, and it
// never takes the keyboard focus from the combo's edit.
TEST_F(ComboListFixture, ListFloatsWithoutTakingTheFocus) {
  Control->SetDroppedDown(true);
  ASSERT_TRUE(List() && IsWindowVisible(List()));
  LONG_PTR Ex = GetWindowLongPtrW(List(), GWL_EXSTYLE);
  EXPECT_TRUE(Ex & WS_EX_TOPMOST);
  EXPECT_TRUE(Ex & WS_EX_TOOLWINDOW);
  EXPECT_EQ(Form->GetHandle(), GetWindow(List(), GW_OWNER));
  EXPECT_EQ(Control->InnerWindow(), GetFocus());
  // Four entries, fewer than DropDownCount: no scroll bar, every entry shown.
  RECT Last{};
  SendMessageW(List(), LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&Last));
  RECT Client{};
  GetClientRect(List(), &Client);
  EXPECT_LE(Last.bottom, Client.bottom);
  // The combo's list draws its entries: the selected one in the highlight colour.
  Combo->GetListBox()->SetListIndex(1);
  RedrawWindow(List(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
  Pump();
  RECT Entry{};
  SendMessageW(List(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&Entry));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), ScreenPixel(List(), Entry.right - 3, Entry.top + 1));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), ScreenPixel(List(), Last.right - 3, Last.top + 1));
}

// Press on the button, drag into the list and release over an entry: that entry
// is chosen and the list closes.
// The list looks like the edit it drops from: the edit's colours (here a style's)
// behind and in its unselected entries.
TEST_F(ComboListFixture, TheListTakesTheEditsColours) {
  TcxStyle* Edit = TcxStyle::Create(Form);
  Edit->SetColor(clYellow);
  Edit->SetTextColor(clMaroon);
  Combo->SetStyle(1, Edit);
  Control->SetDroppedDown(true);
  ASSERT_TRUE(List() && IsWindowVisible(List()));
  RedrawWindow(List(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
  Pump();
  RECT Entry{};
  SendMessageW(List(), LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&Entry));
  EXPECT_EQ(RGB(255, 255, 0), ScreenPixel(List(), Entry.right - 3, Entry.top + 1));
  int Text = 0;
  for (int Y = Entry.top; Y < Entry.bottom; ++Y)
    for (int X = Entry.left; X < Entry.left + 30; ++X)
      if (ScreenPixel(List(), X, Y) == RGB(128, 0, 0)) ++Text;
  EXPECT_GT(Text, 3) << "the entry's text in the edit's text colour";
  Control->SetDroppedDown(false);
  Combo->SetStyle(1, nullptr);
  Free(Edit);
}

// Typed text points the combo at its nearest entry, and the text stays as typed.
TEST_F(ComboListFixture, TheTypedTextsNearestEntryBecomesTheLocalIndex) {
  TypeText("tw");
  Control->SetDroppedDown(true);
  Pump();
  auto* Combo = static_cast<TdxBarComboControl*>(Control);
  EXPECT_EQ(1, Combo->GetLocalItemIndex());
  EXPECT_EQ("tw", Combo->GetInnerText());
  Control->SetDroppedDown(false);
}

TEST_F(ComboListFixture, PressDragReleaseChoosesTheEntry) {
  PressOnButton();
  EXPECT_TRUE(Combo->GetListBox()->GetDragSelecting());
  EXPECT_EQ(List(), GetCapture());
  SendMouse(EntryCentre(List(), 1), 0);
  Pump();
  SendMouse(EntryCentre(List(), 2), 0);
  ASSERT_TRUE(PumpUntil([&] { return Combo->GetListBox()->GetListIndex() == 2; }, 1000));
  EXPECT_EQ(-1, Combo->GetItemIndex());
  SendButton(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return Combo->GetItemIndex() == 2; }, 1000));
  EXPECT_EQ("three", Combo->GetText());
  PumpUntil([&] { return !IsWindowVisible(List()); }, 500);
  EXPECT_FALSE(IsWindowVisible(List()));
  EXPECT_FALSE(Control->GetDroppedDown());
}

// A press on the button of an open combo leaves the list open while the button
// is down; its release closes the list.
TEST_F(ComboListFixture, ASecondClickOnTheButtonClosesTheListOnTheRelease) {
  PressOnButton();
  SendButton(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([] { return GetKeyState(VK_LBUTTON) >= 0; }, 1000));
  Pump();
  ASSERT_TRUE(IsWindowVisible(List()));
  SendButton(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(PumpUntil([] { return GetKeyState(VK_LBUTTON) < 0; }, 1000));
  Pump();
  EXPECT_TRUE(Control->GetDroppedDown()) << "the press closed it";
  EXPECT_TRUE(IsWindowVisible(List()));
  SendButton(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([] { return GetKeyState(VK_LBUTTON) >= 0; }, 1000));
  EXPECT_TRUE(PumpUntil([&] { return !Control->GetDroppedDown(); }, 1000)) << "the release left it open";
  EXPECT_FALSE(IsWindowVisible(List()));
  EXPECT_EQ(nullptr, GetCapture());
}

// Released outside the list, the press only ends: the list stays open, nothing
// is chosen, and a later move over it only highlights an entry.
TEST_F(ComboListFixture, ReleaseOutsideKeepsTheListOpen) {
  PressOnButton();
  RECT R{};
  GetWindowRect(List(), &R);
  SendMouse(POINT{R.right + 40, R.bottom + 40}, 0);
  Pump();
  SendButton(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([] { return GetKeyState(VK_LBUTTON) >= 0; }, 1000));
  Pump();
  EXPECT_NE(List(), GetCapture());
  EXPECT_FALSE(Combo->GetListBox()->GetDragSelecting());
  EXPECT_TRUE(IsWindowVisible(List()));
  EXPECT_EQ(-1, Combo->GetItemIndex());
  SendMouse(EntryCentre(List(), 3), 0);
  ASSERT_TRUE(PumpUntil([&] { return Combo->GetListBox()->GetListIndex() == 3; }, 1000));
  EXPECT_EQ(-1, Combo->GetItemIndex());
}

// A release that finds the combo without an active link (its control went while
// the list was open) still chooses the entry instead of touching a missing link.
TEST_F(ComboListFixture, ReleaseWithoutAnActiveLinkStillChooses) {
  Control->SetDroppedDown(true);
  HWND Wnd = List();
  ASSERT_TRUE(Wnd);
  Combo->GetListBox()->SetListIndex(1);
  Control->ControlInactivate(true);
  ASSERT_EQ(nullptr, Combo->GetActiveLink());
  SendMessageW(Wnd, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(1, Combo->GetItemIndex());
}

// The list's entries are measured on the list's own canvas in the list's font
// (the edit's): as high as that font's text, whatever font the shared screen
// canvas held last.
TEST_F(ComboListFixture, EntriesAreMeasuredInTheListsFont) {
  TFont* Shared = SharedScreenCanvas()->GetCanvas()->GetFont();
  const int SharedHeight = Shared->GetHeight();
  Shared->SetHeight(-8);
  M->GetEditFont()->SetHeight(-30);
  Control->SetDroppedDown(true);
  Shared->SetHeight(SharedHeight);
  ASSERT_TRUE(List() && IsWindowVisible(List()));
  HDC DC = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Combo->GetListBox()->GetFont()->GetHandle());
  SIZE Text{};
  GetTextExtentPoint32W(DC, L"Qq", 2, &Text);
  SelectObject(DC, Old);
  DeleteDC(DC);
  EXPECT_GT(Text.cy, 25) << "the list has the edit's font";
  for (int I = 0; I < 4; ++I) EXPECT_EQ(Text.cy, SendMessageW(List(), LB_GETITEMHEIGHT, I, 0)) << "entry " << I;
  Control->SetDroppedDown(false);
}

// Typing while the list is open moves the list to the nearest entry: scrolled
// to it while the text only starts it, selected once the text is the entry's.
TEST_F(InPlaceEditFixture, TypingMovesTheOpenList) {
  TdxBarCombo* Combo = AddEdit<TdxBarCombo>("");
  for (const char* S : {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india", "juliet",
                        "kilo", "lima", "mike", "november", "oscar", "papa"})
    Combo->GetItems()->Add(S);
  TOpenCounter Typed;
  Combo->OnCurChange = Bind(&Typed, &TOpenCounter::Opened);
  auto* Control = static_cast<TCustomdxBarComboControl*>(StartEditing());
  TapKey(VK_F4);
  ASSERT_TRUE(Control->GetDroppedDown());
  HWND List = Combo->GetListBox()->GetHandle();
  ASSERT_TRUE(IsWindowVisible(List));
  ASSERT_EQ(0, SendMessageW(List, LB_GETTOPINDEX, 0, 0));
  TypeText("ec");
  EXPECT_EQ(2, Typed.Count) << "each typed letter is a change of the text";
  EXPECT_EQ(4, SendMessageW(List, LB_GETTOPINDEX, 0, 0)) << "the list shows the nearest entry first";
  EXPECT_EQ(LB_ERR, SendMessageW(List, LB_GETCURSEL, 0, 0)) << "no entry is the text yet";
  TypeText("ho");
  EXPECT_EQ(4, SendMessageW(List, LB_GETCURSEL, 0, 0));
  EXPECT_EQ(4, static_cast<TdxBarComboControl*>(Control)->GetLocalItemIndex());
  TapKey(VK_ESCAPE);
  Free(Combo);
}

// A combo kind that draws its entries itself, as an application's subclass would:
// each entry a colour of its own on the canvas the combo lends.
class TSwatchCombo : public TdxBarCombo {
  SONVELT_CLASS(TSwatchCombo, TdxBarCombo)
public:
  using TdxBarCombo::TdxBarCombo;
  static COLORREF ColourOf(int Index) { return Index == 1 ? RGB(0, 160, 0) : RGB(160, 0, 0); }
  std::vector<std::pair<int, bool>> Drawn;  // the index and whether it was the closed face
  void DrawItem(TdxBarItemControl*, int Index, TdxBarOwnerDrawState, const RECT& R) override {
    Drawn.emplace_back(Index, IsDrawingInterior());
    HBRUSH B = CreateSolidBrush(ColourOf(Index));
    FillRect(GetListCanvas()->DeviceContext(), &R, B);
    DeleteObject(B);
  }
};

// The entries and the closed face are drawn by the combo's own DrawItem.
TEST_F(InPlaceEditFixture, AComboKindsDrawItemDrawsTheFaceAndTheListsEntries) {
  RegisterBarItemClass(TSwatchCombo::StaticClass(), TdxBarComboControl::StaticClass(), false);
  TSwatchCombo* Combo = AddEdit<TSwatchCombo>("");
  for (const char* S : {"one", "two", "three"}) Combo->GetItems()->Add(S);
  Combo->SetItemIndex(1);
  TCustomdxBarComboControl* Closed = DrawnClosedCombo();
  ASSERT_TRUE(Closed);
  RECT Face = Closed->PartRect(0);
  EXPECT_EQ(RGB(0, 160, 0),
            ScreenPixel(Closed->GetParent()->GetHandle(), (Face.left + Face.right) / 2, (Face.top + Face.bottom) / 2));
  HWND List = OpenedListOf(Combo);
  ASSERT_TRUE(List);
  RECT Entry = EntryRect(List, 2);
  EXPECT_EQ(RGB(160, 0, 0), ScreenPixel(List, (Entry.left + Entry.right) / 2, (Entry.top + Entry.bottom) / 2));
  bool Face1 = false, List2 = false;
  for (auto [Index, Interior] : Combo->Drawn) {
    Face1 |= Interior && Index == 1;
    List2 |= !Interior && Index == 2;
  }
  EXPECT_TRUE(Face1 && List2);
  TapKey(VK_ESCAPE);
  TapKey(VK_ESCAPE);
  Free(Combo);
  UnregisterBarItemClass(TSwatchCombo::StaticClass());
}

namespace {
// The first row of Rect (in Wnd's client) that holds a pixel of Colour; -1 when none.
int FirstRowOf(HWND Wnd, const RECT& Rect, COLORREF Colour) {
  UpdateWindow(Wnd);
  RECT OnScreen = Rect;
  MapWindowPoints(Wnd, nullptr, reinterpret_cast<POINT*>(&OnScreen), 2);
  std::vector<COLORREF> Pixels = ScreenPixels(OnScreen);
  const int Width = Rect.right - Rect.left;
  for (size_t I = 0; I < Pixels.size(); ++I)
    if (Pixels[I] == Colour) return Rect.top + static_cast<int>(I) / Width;
  return -1;
}
}  // namespace

// The painters draw a combo's entries: the text from the top of its row, however
// high the row; on the closed face the flat looks set it two pixels lower, level
// with an edit's text, and the classic ones do not.
TEST_F(InPlaceEditFixture, PaintersSetTheEntriesTextAtTheTopAndTheFlatFaceTwoLower) {
  const struct {
    TdxBarManagerStyle Style;
    int FaceLower;
  } Cases[] = {{bmsEnhanced, 0}, {bmsFlat, 2}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Style);
    M->SetStyle(C.Style);
    TdxBarCombo* Combo = AddEdit<TdxBarCombo>("");
    Combo->SetItemHeight(30);
    for (const char* S : {"Ab", "Ab2"}) Combo->GetItems()->Add(S);
    Combo->SetItemIndex(1);
    TCustomdxBarComboControl* Closed = DrawnClosedCombo();
    ASSERT_TRUE(Closed);
    const COLORREF Ink = GetSysColor(COLOR_WINDOWTEXT);
    RECT Face = Closed->PartRect(0);
    int FaceText = FirstRowOf(Closed->GetParent()->GetHandle(), Face, Ink) - Face.top;
    HWND List = OpenedListOf(Combo);
    ASSERT_TRUE(List);
    RECT Entry = EntryRect(List, 0);
    SaveScreenshot(std::string("combo-entries-") + (C.Style == bmsFlat ? "flat" : "enhanced"));
    ASSERT_EQ(30, Entry.bottom - Entry.top);
    int EntryText = FirstRowOf(List, Entry, Ink) - Entry.top;
    EXPECT_GE(EntryText, 0);
    EXPECT_LT(EntryText, 6) << "the text stands at the top of its row, not in its middle";
    EXPECT_EQ(C.FaceLower, FaceText - EntryText);
    TapKey(VK_ESCAPE);
    TapKey(VK_ESCAPE);
    Free(Combo);
  }
}

namespace {
// An application's drawing of combo entries: each entry a colour of its own on
// the canvas the combo lends.
struct TEntryPainter {
  std::vector<std::pair<int, bool>> Drawn;  // the index and whether it was the closed face
  TdxBarCustomCombo* Combo = nullptr;
  static COLORREF ColourOf(int Index) {
    return Index == 1 ? RGB(0, 160, 0) : Index < 0 ? RGB(0, 0, 160) : RGB(160, 0, 0);
  }
  void Draw(TObject*, int Index, const RECT& R, TdxBarOwnerDrawState) {
    Drawn.emplace_back(Index, Combo->IsDrawingInterior());
    HBRUSH B = CreateSolidBrush(ColourOf(Index));
    FillRect(Combo->GetListCanvas()->DeviceContext(), &R, B);
    DeleteObject(B);
  }
};
}  // namespace

// With OnDrawItem the application draws the entries: in the list, where the
// focused one gets its focus rectangle over the application's drawing, on the
// closed combo's face, and wherever a caller asks for an entry outside painting.
TEST_F(InPlaceEditFixture, OnDrawItemDrawsTheFaceAndTheListsEntries) {
  TdxBarCombo* Combo = AddEdit<TdxBarCombo>("");
  for (const char* S : {"one", "two", "three"}) Combo->GetItems()->Add(S);
  TEntryPainter Painter;
  Painter.Combo = Combo;
  Combo->OnDrawItem = TdxBarDrawItemEvent(&Painter, &TEntryPainter::Draw);
  Combo->SetItemIndex(1);
  auto* Closed = static_cast<TCustomdxBarComboControl*>(BarControlOf(0));
  Closed->GetParent()->Invalidate();
  Pump();
  RECT Face = Closed->PartRect(0);
  EXPECT_EQ(RGB(0, 160, 0),
            ScreenPixel(Closed->GetParent()->GetHandle(), (Face.left + Face.right) / 2, (Face.top + Face.bottom) / 2))
      << "the face shows ItemIndex's entry as the application draws it";
  ASSERT_FALSE(Painter.Drawn.empty());
  EXPECT_EQ(std::make_pair(1, true), Painter.Drawn.back());

  auto* Control = static_cast<TCustomdxBarComboControl*>(StartEditing());
  TapKey(VK_F4);
  ASSERT_TRUE(Control->GetDroppedDown());
  HWND List = Combo->GetListBox()->GetHandle();
  RedrawWindow(List, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
  Pump();
  ASSERT_EQ(1, SendMessageW(List, LB_GETCURSEL, 0, 0));
  SaveScreenshot("combo-ondrawitem-list");
  // The top edge of an entry: all the application's colour, but for the dots of
  // the focused entry's rectangle.
  auto OffEdge = [&](int Index) {
    RECT R{};
    SendMessageW(List, LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&R));
    int Off = 0;
    for (int X = R.left + 2; X < R.right - 2; ++X)
      if (ScreenPixel(List, X, R.top) != TEntryPainter::ColourOf(Index)) ++Off;
    return Off;
  };
  EXPECT_EQ(0, OffEdge(0));
  EXPECT_EQ(0, OffEdge(2));
  EXPECT_GT(OffEdge(1), 3) << "the focused entry's focus rectangle";
  bool ListDrawn = false;
  for (auto [Index, Face] : Painter.Drawn) ListDrawn |= !Face && Index == 2;
  EXPECT_TRUE(ListDrawn);

  // A caller drawing an entry itself, outside any painting of the list, draws on
  // the open list too.
  RECT First{};
  SendMessageW(List, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&First));
  Painter.Drawn.clear();
  Combo->DrawItem(Control, 1, 0, First);
  GdiFlush();
  EXPECT_EQ(1u, Painter.Drawn.size());
  EXPECT_EQ(TEntryPainter::ColourOf(1),
            ScreenPixel(List, (First.left + First.right) / 2, (First.top + First.bottom) / 2));
  TapKey(VK_ESCAPE);
  TapKey(VK_ESCAPE);
  Free(Combo);
}
