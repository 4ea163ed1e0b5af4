// Item controls on a real docked toolbar and in the real menu windows they open, driven by the mouse
// and keys: the click pipeline, hot parts, checked buttons, split buttons, sub-item opening by click, key
// and hover, containers, and the presses and releases the windows pass on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/Menus.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarInPlaceSubItem.h"
#include "suite/bars/BarItemRegistry.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItemControls.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/WindowUtils.h"
#include "tests/net/PoisonedFree.h"
#include "tests/suite_bars_controls/ToolbarFixture.h"
#include "tests/support/DemoPictures.h"

namespace {
struct ClickCounter {
  int Count = 0;
  std::function<void()> During;
  void Clicked(TObject*) {
    ++Count;
    if (During) During();
  }
};
}  // namespace

// A click whose handler frees the toolbar (and with it its window) ends without
// touching the freed control, whether it came by the mouse or by the control's
// own click (a key); the button is drawn pressed while its handler runs.
TEST_F(ToolbarFixture, ClickWhoseHandlerFreesTheWindow) {
  for (bool ByMouse : {false, true}) {
    if (!Bar) {
      Bar = M->GetBars()->Add();
      Bar->SetDockingStyle(dsTop);
      Bar->SetVisible(true);
    }
    TdxBarButton* B = AddToBar<TdxBarButton>("Close");
    TdxBarItemControl* C = BarControlOf(0);
    ASSERT_NE(nullptr, C);
    TCustomdxBarControl* W = Window();
    ClickCounter Counter;
    bool PressedDuringClick = false;
    Counter.During = [&] {
      PressedDuringClick = C->GetPressed();
      Free(Bar);
      Bar = nullptr;
    };
    B->OnClick = Bind(&Counter, &ClickCounter::Clicked);
    if (ByMouse) {
      ClickAtScreen(CentreOf(C));
      PumpUntil([&] { return Counter.Count == 1; }, 2000);
    } else {
      W->SetPressed(true);
      C->Click(false);
      EXPECT_TRUE(PressedDuringClick);
    }
    EXPECT_EQ(1, Counter.Count) << ByMouse;
    EXPECT_FALSE(IsBarControlAlive(W)) << ByMouse;
    Pump();
  }
}

// A handler that rebuilds the window's controls leaves the new control unpressed.
TEST_F(ToolbarFixture, ClickWhoseHandlerRebuildsTheControls) {
  TdxBarButton* B = AddToBar<TdxBarButton>("Rebuild");
  ClickCounter Counter;
  Counter.During = [&] { Window()->RecreateItemControls(); };
  B->OnClick = Bind(&Counter, &ClickCounter::Clicked);
  BarControlOf(0)->Click(false);
  EXPECT_EQ(1, Counter.Count);
  ASSERT_NE(nullptr, BarControlOf(0));
  EXPECT_FALSE(BarControlOf(0)->GetPressed());
}

// A change of an item or its link either rebuilds the whole toolbar window or
// repaints only the changed control, or does nothing, by the kind of change.
TEST_F(ToolbarFixture, ChangesRebuildTheWindowOrRepaintTheControl) {
  enum TOutcome { Nothing, Repaint, Rebuild };
  M->SetImages(DiscImages(Form, 16, {clRed, clBlue}, clBlack, false));
  // "Cut" has its image from the start, "Copy" gets its first one.
  TdxBarButton* B = TdxBarButton::Create(Form);
  B->SetCaption("Cut");
  B->SetImageIndex(0);
  Bar->GetItemLinks()->AddItem(B);
  TdxBarButton* Copy = AddToBar<TdxBarButton>("Copy");
  AddToBar<TdxBarButton>("Paste");
  TdxBarItemLink* Link = Bar->GetItemLinks()->GetLink(0);
  TdxBarItemLink* CopyLink = Bar->GetItemLinks()->GetLink(1);
  TBitmap* Large = DiscPicture(32, clGreen, clBlack, false);
  struct Case {
    const char* Change;
    TdxBarItemLink* Target;
    std::function<void()> Apply;
    TOutcome Expected;
  };
  const Case Cases[] = {
      {"caption", Link, [&] { B->SetCaption("Paste"); }, Rebuild},
      {"disabled", Link, [&] { B->SetEnabled(false); }, Repaint},
      {"enabled", Link, [&] { B->SetEnabled(true); }, Repaint},
      {"other image", Link, [&] { B->SetImageIndex(1); }, Repaint},
      {"first image shows a glyph", CopyLink, [&] { Copy->SetImageIndex(0); }, Rebuild},
      {"large glyph at small size", Link, [&] { B->SetLargeGlyph(Large); }, Nothing},
      {"begin group", Link, [&] { Link->SetBeginGroup(true); }, Rebuild},
      {"link hidden", Link, [&] { Link->SetVisible(false); }, Rebuild},
      {"link shown", Link, [&] { Link->SetVisible(true); }, Rebuild},
  };
  for (const Case& C : Cases) {
    Pump();
    HWND W = Window()->GetHandle();
    RECT Item = C.Target->GetItemRect(), Client;
    GetClientRect(W, &Client);
    ValidateRect(W, nullptr);
    C.Apply();
    RECT Dirty{};
    TOutcome Got = Nothing;
    if (GetUpdateRect(W, &Dirty, FALSE)) {
      RECT Both;
      IntersectRect(&Both, &Dirty, &Item);
      Got = EqualRect(&Both, &Dirty) && !EqualRect(&Item, &Client) ? Repaint : Rebuild;
    }
    EXPECT_EQ(C.Expected, Got) << C.Change;
  }
  Free(Large);
}

// A button in a menu asks for the command sound before its click runs; one on a
// toolbar asks for none. A failure to note the use of the clicked link does not
// stop the click: it runs, and the failure is reported once after it.
TEST_F(ToolbarFixture, MenuCommandSoundAndFailedUseNoting) {
  static std::vector<int> Sounds;
  static int NotedUses = 0;
  static bool NotingFails = false;
  TTestApplication App;
  struct TReports {
    std::vector<std::string> Texts;
    void Report(TObject*, const Exception& E) { Texts.push_back(E.GetMessage()); }
  } Reports;
  Application->OnException = TExceptionEvent(&Reports, &TReports::Report);
  struct Restore {
    decltype(MenuSoundPlayer) Player = MenuSoundPlayer;
    decltype(RegisterClickedLinkUse) Noting = RegisterClickedLinkUse;
    ~Restore() {
      MenuSoundPlayer = Player;
      RegisterClickedLinkUse = Noting;
    }
  } Kept;
  MenuSoundPlayer = [](int Kind) { Sounds.push_back(Kind); };
  RegisterClickedLinkUse = [](TdxBarItemLink*) {
    ++NotedUses;
    if (NotingFails) throw std::runtime_error("noting failed");
  };
  TdxBarSubItem* File = AddToBar<TdxBarSubItem>("&File");
  TdxBarButton* Open = AddTo<TdxBarButton>(File->GetItemLinks(), "Open");
  TdxBarButton* Save = AddToBar<TdxBarButton>("Save");
  ClickCounter Counter;
  int CommandsAtClick = -1;
  size_t ReportsAtClick = 0;
  Counter.During = [&] {
    CommandsAtClick = static_cast<int>(std::count(Sounds.begin(), Sounds.end(), 1));
    ReportsAtClick = Reports.Texts.size();
  };
  Open->OnClick = Bind(&Counter, &ClickCounter::Clicked);
  Save->OnClick = Bind(&Counter, &ClickCounter::Clicked);
  for (bool Fails : {false, true}) {
    NotingFails = Fails;
    for (bool InMenu : {true, false}) {
      SCOPED_TRACE(std::string(InMenu ? "in a menu" : "on a toolbar") + (Fails ? ", noting fails" : ""));
      Sounds.clear();
      NotedUses = 0;
      Reports.Texts.clear();
      int Before = Counter.Count;
      if (InMenu) {
        ClickAtScreen(CentreOf(BarControlOf(0)));
        ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000));
        TdxBarItemControl* Entry = MenuOf(File)->GetItemLinks()->GetShownLink(0)->GetControl();
        ClickAtScreen(CentreOf(Entry));
      } else {
        ClickAtScreen(CentreOf(BarControlOf(1)));
      }
      PumpUntil([&] { return Counter.Count > Before; }, 2000);
      EXPECT_EQ(Before + 1, Counter.Count);
      EXPECT_GE(NotedUses, 1);
      EXPECT_EQ(InMenu ? 1 : 0, CommandsAtClick);
      EXPECT_EQ(InMenu ? 1 : 0, std::count(Sounds.begin(), Sounds.end(), 1));
      EXPECT_TRUE(PumpUntil([&] { return MenuOf(File) == nullptr; }, 2000)) << "the click closes the menu";
      EXPECT_EQ(0u, ReportsAtClick) << "reported before the click ran";
      EXPECT_EQ(Fails ? std::vector<std::string>{"noting failed"} : std::vector<std::string>{}, Reports.Texts);
    }
  }
}

// A checked button toggles Down on every mouse click; a plain one never changes it.
TEST_F(ToolbarFixture, CheckedButtonToggles) {
  TdxBarButton* Checked = AddToBar<TdxBarButton>("Bold");
  Checked->SetButtonStyle(bsChecked);
  TdxBarButton* Plain = AddToBar<TdxBarButton>("Plain");
  for (bool Expected : {true, false, true}) {
    ClickAtScreen(CentreOf(BarControlOf(0)));
    ClickAtScreen(CentreOf(BarControlOf(1)));
    EXPECT_EQ(Expected, Checked->GetDown());
    EXPECT_FALSE(Plain->GetDown());
  }
}

// A button that shows only its caption on a toolbar is as thick as the glyph
// area, so that it lines up with the glyph buttons beside it; a button that
// shows a glyph is as thick whatever it shows besides.
TEST_F(ToolbarFixture, ACaptionOnlyButtonIsAsThickAsTheGlyphArea) {
  AddToBar<TdxBarButton>("Text");
  TdxBarButton* Glyph = AddToBar<TdxBarButton>("Glyph");
  TOwned<TBitmap> Picture(DiscPicture(16, clRed, clBlack, true));
  Glyph->SetGlyph(Picture.get());
  TdxBarItemControl* T = BarControlOf(0);
  TdxBarItemControl* G = BarControlOf(1);
  ASSERT_TRUE(T && G);
  ASSERT_TRUE(T->GetDrawParams()->ShowsCaption());
  ASSERT_FALSE(T->GetDrawParams()->ShowsGlyph()) << "a psStandard button without image shows its caption";
  ASSERT_LT(T->TextSize(), T->GetDrawParams()->GlyphAreaSize.cy) << "the caption alone is lower than the glyph area";
  EXPECT_EQ(T->GetDrawParams()->GlyphAreaSize.cy, T->Height());
  EXPECT_EQ(G->Height(), T->Height());
  RECT TR = Bar->GetItemLinks()->GetShownLink(0)->GetItemRect(),
       GR = Bar->GetItemLinks()->GetShownLink(1)->GetItemRect();
  EXPECT_EQ(GR.bottom - GR.top, TR.bottom - TR.top);
}

// A split button: a mouse click on its arrow part opens its DropDownMenu below
// it and fires no click; a click on the main part fires the click.
TEST_F(ToolbarFixture, SplitButtonArrowOpensTheMenuWithoutTheClick) {
  TdxBarPopupMenu* Menu = nullptr;
  TdxBarButton* B = AddSplitButton("Save", Menu);
  ClickCounter Counter;
  B->OnClick = Bind(&Counter, &ClickCounter::Clicked);
  TdxBarItemControl* C = BarControlOf(0);
  TCustomdxBarControl* W = Window();
  RECT Arrow = C->PartRect(1), Main = C->PartRect(0);
  ClickAtScreen(OnScreen(C, POINT{Arrow.left + 2, Arrow.top + 4}));
  TCustomdxBarControl* Popup = Menu->GetItemLinks()->GetBarControl();
  ASSERT_TRUE(PumpUntil([&] { return (Popup = Menu->GetItemLinks()->GetBarControl()) != nullptr; }, 2000));
  EXPECT_EQ(0, Counter.Count);
  EXPECT_TRUE(IsWindowVisible(Popup->GetHandle()));
  EXPECT_EQ(Popup, static_cast<TdxBarButtonLikeControl*>(C)->DropDownWindow());
  EXPECT_TRUE(C->IsDroppedDown());
  RECT Item = W->ItemScreenRect(C), Shown;
  GetWindowRect(Popup->GetHandle(), &Shown);
  EXPECT_EQ(Item.bottom, Shown.top) << "below the button";

  TapKey(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return !C->IsDroppedDown(); }, 2000));
  EXPECT_FALSE(Menu->GetItemLinks()->GetBarControl() && IsWindowVisible(Popup->GetHandle()));
  TapKey(VK_ESCAPE);
  ClickAtScreen(OnScreen(C, POINT{Main.left + 2, Main.top + 4}));
  EXPECT_TRUE(PumpUntil([&] { return Counter.Count == 1; }, 2000)) << "the main part clicks";
  // Freed after its closed menu window: the window and its controls go with it.
  Free(Menu);
}

// A control freed while its drop-down is open (the window rebuilding its
// controls, as the manager has it after a locked update) closes the drop-down
// first: the menu is gone, and neither the closing nor what comes after reaches
// the freed control (freed memory is fenced in this program: a touch is
// counted). For a split button's DropDownMenu and a sub-item's menu.
TEST_F(ToolbarFixture, AControlFreedWithItsDropDownOpenClosesItFirst) {
  TdxBarPopupMenu* Menu = nullptr;
  AddSplitButton("Save", Menu);
  TdxBarSubItem* File = AddToBar<TdxBarSubItem>("File");
  AddTo<TdxBarButton>(File->GetItemLinks(), "Open");
  for (int Index : {0, 1}) {
    SCOPED_TRACE(Index == 0 ? "split button" : "sub-item");
    TdxBarItemLink* Link = Bar->GetItemLinks()->GetLink(Index);
    Pump();
    auto* C = static_cast<TdxBarButtonLikeControl*>(Link->GetControl());
    ASSERT_NE(nullptr, C);
    RECT Arrow = C->PartRect(1);
    ClickAtScreen(Index == 0 ? OnScreen(C, POINT{Arrow.left + 2, Arrow.top + 4}) : CentreOf(C));
    ASSERT_TRUE(PumpUntil([&] { return C->IsDroppedDown(); }, 2000));
    TCustomdxBarControl* DropDown = C->DropDownWindow();
    ASSERT_NE(nullptr, DropDown);
    HWND Shown = DropDown->GetHandle();
    ASSERT_TRUE(IsWindowVisible(Shown));
    RECT Where;
    GetWindowRect(Shown, &Where);

    const int Touches = FreedMemoryTouches();
    Window()->RecreateItemControls();
    ASSERT_NE(C, Link->GetControl());
    EXPECT_FALSE(IsWindow(Shown) && IsWindowVisible(Shown)) << "the drop-down closed with its control";
    EXPECT_EQ(nullptr, Menu->GetOwnerItemControl());
    // What a user does next: a key, the mouse over where the menu was, a click away.
    TapKey(VK_ESCAPE);
    MoveTo(POINT{(Where.left + Where.right) / 2, Where.top + 8});
    Settle();
    ClickAtScreen(Away());
    Pump();
    EXPECT_EQ(Touches, FreedMemoryTouches()) << "the freed control was reached";
  }
}

// A popup menu goes with the manager it belongs to, its window with it: the
// form freed later holds no menu that would reach back to the freed manager.
TEST_F(ToolbarFixture, PopupMenuGoesWithItsManager) {
  TdxBarPopupMenu* Menu = TdxBarPopupMenu::Create(Form);
  Menu->GetItemLinks()->AddItem(AddToBar<TdxBarButton>("Save"));
  TCustomdxBarControl* Popup = Menu->GetItemLinks()->CreateBarControl();
  ASSERT_NE(nullptr, Popup);
  HWND Handle = Popup->GetHandle();
  TcxObjectLinkGuard MenuAlive(Menu);
  Free(M);
  M = nullptr;
  EXPECT_FALSE(MenuAlive.Alive());
  EXPECT_FALSE(IsWindow(Handle));
}

// The hot part follows the mouse over the toolbar: the part under it, 100 inside
// the control but in no part (an edit's frame), -1 once it leaves; a disabled
// control never becomes hot, and turns hot under the resting mouse once enabled.
TEST_F(ToolbarFixture, HotPartFollowsTheMouse) {
  AddToBar<TdxBarButton>("Split")->SetButtonStyle(bsDropDown);
  TdxBarButton* OffItem = AddToBar<TdxBarButton>("Off");
  OffItem->SetEnabled(false);
  AddToBar<TdxBarEdit>("Name");
  TdxBarItemControl* Split = BarControlOf(0);
  TdxBarItemControl* Off = BarControlOf(1);
  TdxBarItemControl* Edit = BarControlOf(2);
  ASSERT_TRUE(Split && Off && Edit);
  RECT Main = Split->PartRect(0), Arrow = Split->PartRect(1), Inner = Edit->PartRect(0);
  ASSERT_LT(Main.left, Arrow.left);
  struct Case {
    const char* Where;
    TdxBarItemControl* Control;
    POINT At;
    int Hot;
  };
  const Case Cases[] = {
      {"main part", Split, {Main.left + 2, Main.top + 3}, 0},
      {"arrow part", Split, {Arrow.left + 1, Arrow.top + 3}, 1},
      {"edit frame", Edit, {Inner.left - 1, Inner.top}, 100},
      {"disabled", Off, {Off->ItemBounds().left + 3, Off->ItemBounds().top + 3}, -1},
  };
  for (const Case& C : Cases) {
    MoveTo(OnScreen(C.Control, C.At));
    EXPECT_TRUE(PumpUntil([&] { return C.Control->GetHotPartIndex() == C.Hot; }, 1000))
        << C.Where << ": " << C.Control->GetHotPartIndex();
  }
  OffItem->SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return BarControlOf(1)->GetHotPartIndex() >= 0; }, 1000))
      << "the control enabled under the mouse stays cold until the mouse moves";
  MoveTo(OnScreen(Split, {Main.left + 2, Main.top + 3}));
  ASSERT_TRUE(PumpUntil([&] { return Split->GetHotPartIndex() == 0; }, 1000));
  EXPECT_EQ(-1, Edit->GetHotPartIndex()) << "the edit stays hot after the mouse moved on";
  MoveTo(Away());
  EXPECT_TRUE(PumpUntil([&] { return Split->GetHotPartIndex() == -1; }, 2000)) << "leaving the toolbar";
}

// A menu bar left by the keys hot-tracks again at once: the entry under the
// resting mouse is selected without the mouse moving.
TEST_F(ToolbarFixture, LeavingMenuModeHotTracksTheEntryUnderTheRestingMouse) {
  Bar->SetIsMainMenu(true);
  AddToBar<TdxBarButton>("One");
  AddToBar<TdxBarButton>("Two");
  TdxBarItemControl* Two = BarControlOf(1);
  ASSERT_TRUE(Two);
  TCustomdxBarControl* W = Window();
  MoveTo(CentreOf(Two));
  ASSERT_TRUE(PumpUntil([&] { return W->GetSelectedLink() == Two->GetItemLink(); }, 1000)) << "hot under the mouse";
  TapKey(VK_F10);
  ASSERT_TRUE(PumpUntil([&] { return W->IsActive(); }, 1000)) << "menu mode";
  ASSERT_TRUE(PumpUntil([&] { return W->GetSelectedLink() != Two->GetItemLink(); }, 1000))
      << "the keys take the selection from the mouse";
  TapKey(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !W->IsActive(); }, 1000)) << "menu mode left";
  EXPECT_TRUE(PumpUntil([&] { return W->GetSelectedLink() == Two->GetItemLink(); }, 1000))
      << "the entry under the resting mouse is hot again";
}

namespace {
// A toolbar window that keeps keyboard navigation to itself (behaviour bit 0x40),
// in a dock site that makes its bars' windows so.
class TNavigationToolbar : public TdxBarControl {
  SONVELT_CLASS(TNavigationToolbar, TdxBarControl)
public:
  using TdxBarControl::TdxBarControl;
  unsigned BehaviorFlags() const override { return TdxBarControl::BehaviorFlags() | 0x40; }
};

class TNavigationSite : public TdxBarDockControl {
  SONVELT_CLASS(TNavigationSite, TdxBarDockControl)
public:
  using TdxBarDockControl::TdxBarDockControl;
  TCustomdxBarControlClass BarControlClass() const override { return TNavigationToolbar::StaticClass(); }
};
}  // namespace

// A window that keeps keyboard navigation to itself keeps the keys' selection
// while the mouse moves over another entry in menu mode; an ordinary one lets the
// mouse take it.
TEST_F(ToolbarFixture, AWindowThatKeepsKeyboardNavigationIgnoresTheMouseInMenuMode) {
  Bar->SetVisible(false);
  for (bool Keeps : {true, false}) {
    SCOPED_TRACE(Keeps ? "keeps" : "ordinary");
    TdxBarDockControl* Site = Keeps ? TNavigationSite::Create(Form) : TdxBarDockControl::Create(Form);
    Site->SetParent(Form);
    Site->SetBarManager(M);
    TdxBar* Menu = M->GetBars()->Add();
    Menu->SetIsMainMenu(true);
    Menu->SetDockControl(Site);
    AddTo<TdxBarButton>(Menu->GetItemLinks(), "One");
    AddTo<TdxBarButton>(Menu->GetItemLinks(), "Two");
    Menu->SetVisible(true);
    Pump();
    TCustomdxBarControl* W = Menu->GetItemLinks()->GetBarControl();
    ASSERT_TRUE(W);
    ASSERT_EQ(Keeps, dynamic_cast<TNavigationToolbar*>(W) != nullptr);
    TdxBarItemLink* One = Menu->GetItemLinks()->GetShownLink(0);
    TdxBarItemLink* Two = Menu->GetItemLinks()->GetShownLink(1);
    TapKey(VK_F10);
    ASSERT_TRUE(PumpUntil([&] { return W->IsActive(); }, 1000)) << "menu mode";
    TapKey(VK_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return W->GetSelectedLink() == One; }, 1000)) << "the keys select the first entry";
    RECT R = W->ItemScreenRect(Two->GetControl());
    MoveTo(POINT{R.left + 3, R.top + 3});
    Pump();
    MoveTo(POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    Settle();
    EXPECT_EQ(Keeps ? One : Two, W->GetSelectedLink());
    TapKey(VK_ESCAPE);
    MoveTo(Away());
    Free(Menu);
    Free(Site);
  }
}

namespace {
// A toolbar with a sub-item "File" whose menu holds "Open" and the sub-item
// "Recent" (with "One" in it).
struct SubItemFixture : ToolbarFixture {
  TdxBarSubItem *File = nullptr, *Recent = nullptr;
  ClickCounter Counter;
  void SetUp() override {
    ToolbarFixture::SetUp();
    File = AddToBar<TdxBarSubItem>("&File");
    AddTo<TdxBarButton>(File->GetItemLinks(), "Open");
    Recent = AddTo<TdxBarSubItem>(File->GetItemLinks(), "Recent");
    AddTo<TdxBarButton>(Recent->GetItemLinks(), "One");
    File->OnClick = Bind(&Counter, &ClickCounter::Clicked);
  }
  TdxBarSubItemControl* FileControl() { return static_cast<TdxBarSubItemControl*>(BarControlOf(0)); }
  // The control of a link shown in an open menu window.
  static TdxBarItemControl* ControlIn(TCustomdxBarControl* W, int Index) {
    return W->GetItemLinks()->GetShownLink(Index)->GetControl();
  }
};
}  // namespace

// A click on a closed entry opens its menu and fires OnPopup, then its click; a
// second click on the entry closes the menu in every style, as a menu bar's title does.
TEST_F(SubItemFixture, ASecondClickClosesTheMenuInEveryStyle) {
  ClickCounter Popups;
  File->OnPopup = Bind(&Popups, &ClickCounter::Clicked);
  int PopupsAtClick = -1;
  Counter.During = [&] { PopupsAtClick = Popups.Count; };
  for (auto Style : {bmsXP, bmsStandard}) {
    M->SetStyle(Style);
    POINT At = CentreOf(FileControl());
    int Before = Counter.Count;
    ClickAtScreen(At);
    ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000)) << Style;
    EXPECT_TRUE(FileControl()->IsDroppedDown()) << Style;
    EXPECT_EQ(Before + 1, Counter.Count) << "the click fires as the menu opens";
    EXPECT_EQ(Before + 1, PopupsAtClick) << "OnPopup comes first";
    ClickAtScreen(At);
    Settle();
    EXPECT_FALSE(MenuOf(File)) << Style;
    EXPECT_EQ(Before + 1, Counter.Count) << "the second click opens nothing";
    EXPECT_EQ(Before + 1, Popups.Count);
    EXPECT_FALSE(FileControl()->IsDroppedDown());
  }
  // While customizing, the second click closes it too.
  M->SetStyle(bmsXP);
  M->SetCustomizing(true);
  Pump();
  for (bool Open : {true, false}) {
    Window()->SetPressed(true);
    FileControl()->Click(true);
    EXPECT_TRUE(PumpUntil([&] { return (MenuOf(File) != nullptr) == Open; }, 2000)) << "customizing, open " << Open;
  }
  M->SetCustomizing(false);
  Pump();
}

// Opened by the mouse, the menu selects no entry; opened by a key, its first.
TEST_F(SubItemFixture, KeyboardOpeningSelectsTheFirstEntry) {
  ClickAtScreen(CentreOf(FileControl()));
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000));
  TCustomdxBarControl* Menu = MenuOf(File);
  EXPECT_EQ(nullptr, Menu->GetSelectedLink());
  // Esc closes the menu and leaves its entry selected on the toolbar.
  TapKey(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) == nullptr; }, 2000));
  TapKey(VK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000)) << "Down did not open the menu";
  EXPECT_EQ(File->GetItemLinks()->GetLink(0), MenuOf(File)->GetSelectedLink());
}

// In a menu, resting on an entry opens its menu after 400 ms; passing over it
// opens nothing. On a toolbar resting never opens one.
TEST_F(SubItemFixture, HoverOpensAfterTheDelayInMenusOnly) {
  MoveTo(CentreOf(FileControl()));
  // Watched through a menu's pause before it opens, and a loaded machine's margin.
  EXPECT_FALSE(PumpUntil([&] { return MenuOf(File) != nullptr; }, TdxBarButtonLikeControl::DropDownDelay + 300))
      << "a toolbar opens only after a press or a key";

  ClickAtScreen(CentreOf(FileControl()));
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000));
  TCustomdxBarControl* Menu = MenuOf(File);
  TdxBarItemControl* Open = ControlIn(Menu, 0);
  TdxBarItemControl* RecentControl = ControlIn(Menu, 1);
  MoveTo(CentreOf(RecentControl));
  MoveTo(CentreOf(Open));
  EXPECT_FALSE(PumpUntil([&] { return MenuOf(Recent) != nullptr; }, TdxBarButtonLikeControl::DropDownDelay + 300))
      << "the menu opened although the mouse left its entry";
  EXPECT_FALSE(TdxBarButtonLikeControl::IsOpenPending(static_cast<TdxBarButtonLikeControl*>(RecentControl)));

  DWORD Start = GetTickCount();
  MoveTo(CentreOf(RecentControl));
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Recent) != nullptr; }, 2000));
  DWORD Took = GetTickCount() - Start;
  EXPECT_GE(Took, 350u);
  EXPECT_LE(Took, 1500u);
  EXPECT_EQ(1, Counter.Count) << "only File's own opening clicked it";
}

// A menu entry with a shortcut keeps room for it, the window's text height less 6
// beyond the shortcut's text, also when it writes no text of its own (a sub-item).
TEST_F(SubItemFixture, AShortCutWidensAMenuEntryThatWritesNoShortCutText) {
  Recent->SetCaption("Recently opened files");
  auto MenuWidth = [&] {
    ClickAtScreen(CentreOf(FileControl()));
    EXPECT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000));
    TCustomdxBarControl* Menu = MenuOf(File);
    if (!Menu) return std::pair{0, 0};
    std::pair Measured{ControlIn(Menu, 1)->Width(), Menu->GetTextSize()};
    ClickAtScreen(Away());
    EXPECT_TRUE(PumpUntil([&] { return MenuOf(File) == nullptr; }, 2000));
    return Measured;
  };
  const int Plain = MenuWidth().first;
  Recent->SetShortCut(TextToShortCut("Ctrl+R"));
  auto [WithShortCut, TextSize] = MenuWidth();
  EXPECT_EQ(Plain + TextSize - 6, WithShortCut);
}

// An in-place sub-item in a menu shows its links in that menu: resting on it
// opens no menu window of its own and fires neither OnPopup nor OnClick; a click
// expands it in place. On the toolbar the same item opens its own menu.
TEST_F(SubItemFixture, AnInPlaceItemInAMenuOpensNoMenuOfItsOwn) {
  TdxBarInPlaceSubItem* Group = AddTo<TdxBarInPlaceSubItem>(File->GetItemLinks(), "Effects");
  AddTo<TdxBarButton>(Group->GetItemLinks(), "Echo");
  ClickCounter Popups, Clicks;
  Group->OnPopup = Bind(&Popups, &ClickCounter::Clicked);
  Group->OnClick = Bind(&Clicks, &ClickCounter::Clicked);
  ClickAtScreen(CentreOf(FileControl()));
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000));
  TCustomdxBarControl* Menu = MenuOf(File);
  TdxBarItemControl* GroupControl = ControlIn(Menu, Menu->GetItemLinks()->ShownLinkCount() - 1);
  ASSERT_EQ("Effects", GroupControl->LinkCaption());
  MoveTo(CentreOf(GroupControl));
  EXPECT_FALSE(PumpUntil([&] { return MenuOf(Group) != nullptr; }, TdxBarButtonLikeControl::DropDownDelay + 500))
      << "a menu window of its own opened";
  EXPECT_EQ(Menu, TopActiveBarControl());
  EXPECT_EQ(0, Popups.Count);
  EXPECT_EQ(0, Clicks.Count);
  EXPECT_FALSE(GroupControl->IsDroppedDown());
  ClickAtScreen(CentreOf(GroupControl));
  EXPECT_TRUE(PumpUntil([&] { return Group->GetExpanded(); }, 2000));
  EXPECT_EQ(1, Clicks.Count) << "the click toggling it";
  EXPECT_FALSE(MenuOf(Group));
  TdxBarItemLinks* Links = File->GetItemLinks();
  ASSERT_TRUE(MenuOf(File)) << "the click closed the menu";
  ASSERT_GE(Links->GetCount(), 2);
  EXPECT_EQ("Effects", Links->GetLink(Links->GetCount() - 2)->GetItem()->GetCaption());
  EXPECT_EQ("Echo", Links->GetLink(Links->GetCount() - 1)->GetItem()->GetCaption()) << "shown in place, below it";
  Menu->CloseBar();
  Pump();

  TdxBarInPlaceSubItem* OnBar = AddToBar<TdxBarInPlaceSubItem>("Tools");
  AddTo<TdxBarButton>(OnBar->GetItemLinks(), "Trim");
  ClickAtScreen(CentreOf(BarControlOf(1)));
  EXPECT_TRUE(PumpUntil([&] { return MenuOf(OnBar) != nullptr; }, 2000)) << "on a toolbar it is a plain sub-item";
}

// An in-place sub-item's click handler that frees the item itself, or the menu
// it stands in, ends the click there: nothing freed is touched, and the menus
// close with what they showed.
TEST_F(SubItemFixture, AnInPlaceItemsClickThatFreesItOrItsMenu) {
  for (bool FreesMenu : {false, true}) {
    SCOPED_TRACE(FreesMenu ? "frees the menu's sub-item" : "frees itself");
    TdxBarInPlaceSubItem* Group = AddTo<TdxBarInPlaceSubItem>(File->GetItemLinks(), "Effects");
    AddTo<TdxBarButton>(Group->GetItemLinks(), "Echo");
    ClickCounter Freeing;
    Freeing.During = [&] {
      if (FreesMenu) {
        Free(File);
        File = nullptr;
      } else {
        Free(Group);
      }
    };
    Group->OnClick = Bind(&Freeing, &ClickCounter::Clicked);
    ClickAtScreen(CentreOf(FileControl()));
    ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000));
    TCustomdxBarControl* Menu = MenuOf(File);
    TdxBarItemControl* GroupControl = ControlIn(Menu, Menu->GetItemLinks()->ShownLinkCount() - 1);
    ASSERT_EQ("Effects", GroupControl->LinkCaption());
    const int Touches = FreedMemoryTouches();
    ClickAtScreen(CentreOf(GroupControl));
    Settle();
    EXPECT_EQ(1, Freeing.Count);
    EXPECT_EQ(Touches, FreedMemoryTouches()) << "the click went on with what its handler freed";
    if (File) {
      EXPECT_EQ(2, File->GetItemLinks()->GetCount()) << "the freed item's entries stay in the menu";
      ClickAtScreen(Away());
      EXPECT_TRUE(PumpUntil([&] { return MenuOf(File) == nullptr; }, 2000));
    }
    EXPECT_EQ(Touches, FreedMemoryTouches());
  }
}

// In an open menu F10 closes the menus only where the manager takes F10 for the
// menu key; Alt always does.
TEST_F(SubItemFixture, F10ClosesAnOpenMenuOnlyAsTheMenuKey) {
  const struct {
    WORD Key;
    bool UseF10, Closes;
  } Cases[] = {{VK_F10, true, true}, {VK_F10, false, false}, {VK_MENU, false, true}, {VK_MENU, true, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Key == VK_F10 ? "F10" : "Alt") + (C.UseF10 ? ", F10 the menu key" : ""));
    M->SetUseF10ForMenu(C.UseF10);
    ClickAtScreen(CentreOf(FileControl()));
    ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000));
    TapKey(C.Key);
    Settle();
    EXPECT_EQ(C.Closes, MenuOf(File) == nullptr);
    EXPECT_EQ(C.Closes, TopActiveBarControl() == nullptr);
    if (MenuOf(File)) ClickAtScreen(Away());
    ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) == nullptr && !TopActiveBarControl(); }, 2000));
  }
  M->SetUseF10ForMenu(true);
}

// A sub-item freed while its menu is open (as a closed document takes its icon
// item with it), a nested sub-item freed with its menu open, or a drop-down menu
// freed while it shows: the menus close first and their windows let go of them,
// and what a user does next (the mouse over the bar, a key, a click away) touches
// nothing freed.
TEST_F(ToolbarFixture, AMenuWhoseItemIsFreedWhileItIsOpenClosesFirst) {
  enum TWhat { SubItem, NestedSubItem, OuterWithNestedOpen, DropDownMenu };
  const struct {
    TWhat What;
    const char* Name;
  } Cases[] = {{SubItem, "the sub-item"},
               {NestedSubItem, "a nested sub-item"},
               {OuterWithNestedOpen, "the sub-item with a nested menu open"},
               {DropDownMenu, "a split button's drop-down menu"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TdxBarSubItem* File = AddToBar<TdxBarSubItem>("File");
    AddTo<TdxBarButton>(File->GetItemLinks(), "Open");
    TdxBarSubItem* Recent = AddTo<TdxBarSubItem>(File->GetItemLinks(), "Recent");
    AddTo<TdxBarButton>(Recent->GetItemLinks(), "One");
    TdxBarPopupMenu* DropDown = nullptr;
    TdxBarButton* Split = AddSplitButton("Save", DropDown);
    if (C.What == DropDownMenu) {
      auto* S = static_cast<TdxBarButtonLikeControl*>(BarControlOf(1));
      RECT Arrow = S->PartRect(1);
      ClickAtScreen(OnScreen(S, POINT{Arrow.left + 2, Arrow.top + 4}));
      ASSERT_TRUE(PumpUntil([&] { return S->IsDroppedDown(); }, 2000));
    } else {
      ClickAtScreen(CentreOf(BarControlOf(0)));
      ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000));
      if (C.What != SubItem) {
        TCustomdxBarControl* Menu = MenuOf(File);
        MoveTo(CentreOf(Menu->GetItemLinks()->GetShownLink(1)->GetControl()));
        ASSERT_TRUE(PumpUntil([&] { return MenuOf(Recent) != nullptr; }, 2000));
      }
    }
    const int Touches = FreedMemoryTouches();
    switch (C.What) {
      case SubItem:
      case OuterWithNestedOpen:
        Free(File);
        File = nullptr;
        break;
      case NestedSubItem:
        Free(Recent);
        break;
      case DropDownMenu:
        Free(DropDown);
        break;
    }
    Pump();
    int Shown = 0;
    for (TCustomdxBarControl* W : LiveBarControls())
      if (IsBarControlAlive(W) && W->Kind() == bwkSubMenu && W->HandleAllocated() && IsWindowVisible(W->GetHandle()))
        ++Shown;
    EXPECT_EQ(0, Shown) << "menus left open";
    EXPECT_EQ(nullptr, Window()->GetChildBar()) << "the toolbar holds a freed menu";
    EXPECT_EQ(nullptr, TopActiveBarControl());
    const RECT Along = QueryWindowRect(Window()->GetHandle());
    for (int X = Along.left + 2; X < Along.right; X += 8) MoveTo(POINT{X, (Along.top + Along.bottom) / 2});
    TapKey(VK_DOWN);
    TapKey(VK_ESCAPE);
    ClickAtScreen(Away());
    EXPECT_EQ(Touches, FreedMemoryTouches()) << "a freed menu or item was touched";
    if (File) Free(File);
    Free(Split);
    if (C.What != DropDownMenu) Free(DropDown);
    Pump();
  }
}

// A container on a toolbar reads its caption. In a menu its entries show in its
// place; while customizing, the container shows itself there as "(" + caption + ")".
TEST_F(SubItemFixture, ContainerCaptionOnToolbarsAndInMenus) {
  for (TdxBarItemLinks* Links : {Bar->GetItemLinks(), File->GetItemLinks()}) {
    // An empty container is hidden outside customizing.
    TdxBarContainerItem* Takes = AddTo<TdxBarContainerItem>(Links, "Takes");
    AddTo<TdxBarButton>(Takes->GetItemLinks(), "a.wav");
  }
  EXPECT_EQ("Takes", BarControlOf(1)->LinkCaption());
  auto CaptionsInFile = [&] {
    std::vector<std::string> Captions;
    if (M->IsCustomizing()) {
      Window()->SetPressed(true);
      FileControl()->Click(true);
    } else {
      ClickAtScreen(CentreOf(FileControl()));
    }
    if (!PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000)) return Captions;
    TCustomdxBarControl* Menu = MenuOf(File);
    for (int I = 0; I < Menu->GetItemLinks()->ShownLinkCount(); ++I)
      Captions.push_back(ControlIn(Menu, I)->LinkCaption());
    Menu->CloseBar();
    Pump();
    return Captions;
  };
  EXPECT_EQ((std::vector<std::string>{"Open", "Recent", "a.wav"}), CaptionsInFile());
  M->SetCustomizing(true);
  Pump();
  EXPECT_EQ((std::vector<std::string>{"Open", "Recent", "(Takes)"}), CaptionsInFile());
  M->SetCustomizing(false);
  Pump();
}

// An entry a container shows in a menu is a copy that goes when the menu closes:
// its click names the container's own link, which stays.
TEST_F(SubItemFixture, ContainerEntryClickNamesTheContainersLink) {
  TdxBarContainerItem* Takes = AddTo<TdxBarContainerItem>(File->GetItemLinks(), "Takes");
  TdxBarButton* Wav = AddTo<TdxBarButton>(Takes->GetItemLinks(), "a.wav");
  TdxBarItemLink* TakesLink = File->GetItemLinks()->GetLink(File->GetItemLinks()->GetCount() - 1);
  ClickCounter Clicked;
  TdxBarItemLink* Named = nullptr;
  Clicked.During = [&] { Named = Wav->GetClickItemLink(); };
  Wav->OnClick = Bind(&Clicked, &ClickCounter::Clicked);
  ClickAtScreen(CentreOf(FileControl()));
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000));
  TCustomdxBarControl* Menu = MenuOf(File);
  TdxBarItemControl* Entry = ControlIn(Menu, Menu->GetItemLinks()->ShownLinkCount() - 1);
  ASSERT_EQ("a.wav", Entry->LinkCaption());
  ASSERT_NE(TakesLink, Entry->GetItemLink()) << "the menu shows a copy";
  ClickAtScreen(CentreOf(Entry));
  ASSERT_TRUE(PumpUntil([&] { return Clicked.Count == 1; }, 2000));
  EXPECT_EQ(TakesLink, Named);
  EXPECT_EQ(nullptr, Wav->GetClickItemLink()) << "cleared after the click";
}

// A list's menu is the window of the list's links: it shows the entries while
// open, opens again as the same window with the entries once each, and goes
// with the list.
TEST_F(ToolbarFixture, ContainerMenuIsTheWindowOfItsLinks) {
  TdxBarListItem* List = AddToBar<TdxBarListItem>("Recent");
  List->SetShowNumbers(false);
  List->GetItems()->Add("a.wav");
  List->GetItems()->Add("b.wav");
  TdxBarItemLinks* Links = List->GetItemLinks();
  TCustomdxBarControl* First = nullptr;
  for (int Round = 0; Round < 2; ++Round) {
    auto* C = static_cast<TdxBarSubItemControl*>(BarControlOf(0));
    ClickAtScreen(CentreOf(C));
    ASSERT_TRUE(PumpUntil([&] { return MenuOf(List) != nullptr; }, 2000)) << Round;
    TCustomdxBarControl* W = MenuOf(List);
    if (!First) First = W;
    EXPECT_EQ(First, W) << "opened again as the same window";
    EXPECT_EQ(W, C->DropDownWindow()) << Round;
    ASSERT_EQ(2, Links->GetCount()) << Round;
    EXPECT_EQ("a.wav", Links->GetLink(0)->GetItem()->GetCaption());
    EXPECT_EQ("b.wav", Links->GetLink(1)->GetItem()->GetCaption());
    TapKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return MenuOf(List) == nullptr; }, 2000)) << Round;
    EXPECT_FALSE(C->IsDroppedDown()) << Round;
    EXPECT_EQ(0, Links->GetCount()) << "closed, the entries are taken out";
    TapKey(VK_ESCAPE);
  }
  HWND Handle = First->GetHandle();
  Free(List);
  EXPECT_FALSE(IsWindow(Handle)) << "the menu window goes with the list";
}

namespace {
std::vector<std::string>* HeardButtons = nullptr;

// A button control that notes the presses and releases its window passes it.
class TListeningButtonControl : public TdxBarButtonControl {
  SONVELT_CLASS(TListeningButtonControl, TdxBarButtonControl)
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override { Note("down", Button, Shift, X, Y); }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override { Note("up", Button, Shift, X, Y); }

private:
  void Note(const char* What, TMouseButton Button, TShiftState Shift, int X, int Y) {
    RECT R = ItemBounds();
    if (!HeardButtons || !PtInRect(&R, POINT{X, Y})) return;
    HeardButtons->push_back(std::string(What) +
                            (Button == mbLeft    ? " left"
                             : Button == mbRight ? " right"
                                                 : " middle") +
                            (Shift.Contains(ssDouble) ? " double" : ""));
  }
};

class TListeningButton : public TdxBarButton {
  SONVELT_CLASS(TListeningButton, TdxBarButton)
public:
  using TdxBarButton::TdxBarButton;
};
}  // namespace

// Presses and releases over an item reach its control at the point under the
// mouse, on a toolbar and in a menu.
TEST_F(ToolbarFixture, PressesAndReleasesReachTheItemUnderTheMouse) {
  RegisterBarItemClass(TListeningButton::StaticClass(), TListeningButtonControl::StaticClass(), false);
  std::vector<std::string> Heard;
  HeardButtons = &Heard;
  TListeningButton* ToolItem = AddToBar<TListeningButton>("Tool");
  TdxBarSubItem* Sub = AddToBar<TdxBarSubItem>("Menu");
  AddTo<TListeningButton>(Sub->GetItemLinks(), "Entry");
  TdxBarItemControl* Tool = BarControlOf(0);
  ASSERT_TRUE(Tool);
  ClickAtScreen(CentreOf(Tool));
  EXPECT_EQ((std::vector<std::string>{"down left", "up left"}), Heard);
  Heard.clear();
  // The right press opens the toolbars list, which takes the release.
  ClickAt(CentreOf(Tool), true);
  EXPECT_EQ((std::vector<std::string>{"down right"}), Heard);
  if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
  Pump();
  Heard.clear();
  ClickAtScreen(CentreOf(BarControlOf(1)));
  TdxBarItemLinks* Links = Sub->GetItemLinks();
  ASSERT_TRUE(
      PumpUntil([&] { return Links->GetBarControl() && IsWindowVisible(Links->GetBarControl()->GetHandle()); }, 2000));
  Pump();
  Heard.clear();
  ClickAtScreen(CentreOf(Links->GetShownLink(0)->GetControl()));
  EXPECT_EQ((std::vector<std::string>{"down left", "up left"}), Heard) << "in the menu";
  HeardButtons = nullptr;
  if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
  Pump();
  Free(Sub);
  Free(ToolItem);
  Pump();
  UnregisterBarItemClass(TListeningButton::StaticClass());
}
