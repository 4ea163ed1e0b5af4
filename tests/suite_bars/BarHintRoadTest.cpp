// Hints of real toolbars under the real mouse: the pause before a hint, its text
// and place, the switch to a neighbour, what hides it, the mark's hint, menus,
// disabled items and screen tips.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Font.h"
#include "framework/Menus.h"
#include "framework/Panel.h"
#include "suite/bars/BarCaptionButtons.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarHintWindow.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarLargeButton.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarScreenTipViewInfo.h"
#include "suite/bars/BarScreenTips.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/Bars.h"
#include "suite/common/WindowUtils.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {
// A square of Colour in a magenta frame (the corner pixel is the transparent colour).
TBitmap* GlyphOf(int Size, TColor Colour) {
  TBitmap* Glyph = TBitmap::Create();
  Glyph->SetSize(Size, Size);
  Glyph->GetCanvas()->GetBrush()->SetColor(clFuchsia);
  Glyph->GetCanvas()->FillRect(RECT{0, 0, Size, Size});
  Glyph->GetCanvas()->GetBrush()->SetColor(Colour);
  Glyph->GetCanvas()->FillRect(RECT{2, 2, Size - 2, Size - 2});
  return Glyph;
}

struct HintRoadFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TdxBar* Bar = nullptr;

  void AddControls() override {
    EnsureBarExtItemsUnit();
    M = NewManager();
    M->SetHideFloatingBarsWhenInactive(false);
  }
  void SetUp() override {
    BarFormFixture::SetUp();
    // The mouse starts away from every bar.
    MoveTo(POINT{5, 5});
    SetForegroundWindow(Form->GetHandle());
    Pump();
  }
  void TearDown() override {
    MoveTo(POINT{5, 5});
    Free(M);
    BarFormFixture::TearDown();
  }
  TdxBarButton* AddButton(TdxBarButton* B, const std::string& Caption, const std::string& Hint, TColor Colour) {
    TOwned<TBitmap> Glyph(GlyphOf(16, Colour));
    B->SetGlyph(Glyph.get());
    B->SetCaption(Caption);
    B->SetHint(Hint);
    Bar->GetItemLinks()->AddItem(B);
    return B;
  }
  void ShowBar() {
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    Pump();
  }
  // A top toolbar: Open (Ctrl+O), Save, a disabled Print and a large Export.
  void MakeBar() {
    Bar = M->GetBars()->Add();
    Bar->SetCaption("Tools");
    TdxBarButton* Open = AddButton(TdxBarButton::Create(Form), "Open", "Open|Opens a file", clRed);
    Open->SetShortCut(TextToShortCut("Ctrl+O"));
    AddButton(TdxBarButton::Create(Form), "Save", "Save", clGreen);
    AddButton(TdxBarButton::Create(Form), "Print", "Print", clBlue)->SetEnabled(false);
    AddButton(TdxBarLargeButton::Create(Form), "Export", "Export|Writes another format", clYellow);
    ShowBar();
  }
  TCustomdxBarControl* Window() const { return Bar->GetBarControl(); }
  POINT LinkCentre(int Index) const {
    return CentreOf(Window()->ItemScreenRect(Bar->GetItemLinks()->GetShownLink(Index)->GetControl()));
  }
  static TdxBarHintWindow* HintWindow() { return BarHintWindow(); }
  static bool HintShown() { return HintWindow() && HintWindow()->IsShowing(); }
  static std::string HintText() {
    auto* Plain = HintWindow() ? dynamic_cast<TdxBarHintViewInfo*>(HintWindow()->GetViewInfo()) : nullptr;
    return HintShown() && Plain ? Plain->GetText() : std::string();
  }
  static RECT HintRect() { return QueryWindowRect(HintWindow()->GetHandle()); }
  // The pause before a hint shows (the manager's own before its window exists).
  static int ShowPause() { return HintWindow() ? HintWindow()->GetShowPause() : 1000; }
  // A hint with this text within half the pause: one that waited for it fails.
  static bool HintAtOnce(const std::string& Text) {
    return PumpUntil([&] { return HintText() == Text; }, ShowPause() / 2);
  }
  // No hint all through the pause and a loaded machine's margin after it.
  static bool NoHintThroughThePause() {
    return !PumpUntil([] { return HintShown(); }, ShowPause() + 500);
  }
  // The hint hidden, and the quick re-show it leaves run out: the next hint waits its pause.
  static void HintGoneForGood() {
    ASSERT_TRUE(PumpUntil([] { return !HintShown(); }, 3000));
    Wait(int(TdxBarHintWindow::QuickReshowPause) + 100);
  }
  // Rests at P: no hint for Early ms, then one within the next second and a half.
  static ::testing::AssertionResult RestShowsHint(POINT P, int Early = 600) {
    MoveTo(P);
    if (PumpUntil([] { return HintShown(); }, Early))
      return ::testing::AssertionFailure() << "a hint showed within " << Early << " ms";
    if (!PumpUntil([] { return HintShown(); }, 1500)) return ::testing::AssertionFailure() << "no hint after the pause";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(HintRoadFixture, RestingOnAButtonShowsItsShortHintBelowTheCursorAfterThePause) {
  MakeBar();
  POINT Open = LinkCentre(0);
  ASSERT_TRUE(RestShowsHint(Open));
  EXPECT_EQ("Open (Ctrl+O)", HintText()) << "the short part, with the shortcut as the application's hints have it";
  RECT R = HintRect();
  EXPECT_EQ(Open.x, R.left);
  EXPECT_EQ(Open.y + ScaleByScreenPPI(20), R.top);
  RECT Item = Window()->ItemScreenRect(Bar->GetItemLinks()->GetShownLink(0)->GetControl());
  EXPECT_GE(R.top, Item.bottom) << "the hint covers the button";
  SaveScreenshot("bar_hint_open");

  // The neighbour's hint replaces it at once.
  MoveTo(LinkCentre(1));
  ASSERT_TRUE(HintAtOnce("Save"));
  EXPECT_EQ(LinkCentre(1).x, HintRect().left);

  // A press hides it, and the release brings no hint back while the mouse rests.
  ClickAt(LinkCentre(1));
  EXPECT_FALSE(HintShown()) << "a press leaves the hint";
}

struct TShowHintCounter {
  int Count = 0;
  void Shown(std::string& Text, bool&, THintInfo&) { Count += !Text.empty(); }
};

// On a form that shows hints the bar's hint is the only one: the framework's
// own tooltip stays away.
TEST_F(HintRoadFixture, TheFormsOwnHintsShowNoSecondTooltipOverABar) {
  Form->SetShowHint(true);
  TShowHintCounter Counter;
  Application->OnShowHint = TShowHintEvent(&Counter, &TShowHintCounter::Shown);
  MakeBar();
  ASSERT_TRUE(RestShowsHint(LinkCentre(0)));
  EXPECT_FALSE(PumpUntil([&] { return Counter.Count > 0; }, Application->GetHintPause() + 500));
  Application->OnShowHint = TShowHintEvent();
}

struct THintListener {
  std::vector<std::string> Heard;
  void Changed(TObject*) { Heard.push_back(Application->GetHint()); }
};

// A popup menu that hands its entries' hints to the application.
class THintingPopupMenu : public TdxBarPopupMenu {
public:
  using TdxBarPopupMenu::TdxBarPopupMenu;
  bool RoutesHintsToApplication() const override { return true; }
};

// The application hears of the selected item's long hint at once, as a status
// bar that shows hints needs it: under the mouse on a toolbar (the short part
// shows in the bar's own hint window only), and for an entry the keys choose in a
// popup menu that hands its hints on, not in an ordinary menu away from the
// mouse; none for a disabled item when the manager hides their hints.
TEST_F(HintRoadFixture, TheApplicationHearsTheSelectedItemsLongHint) {
  Form->SetShowHint(true);
  THintListener Listener;
  Application->OnHint = TNotifyEvent(&Listener, &THintListener::Changed);
  TShowHintCounter Counter;
  Application->OnShowHint = TShowHintEvent(&Counter, &TShowHintCounter::Shown);
  Bar = M->GetBars()->Add();
  TdxBarSubItem* File = TdxBarSubItem::Create(Form);
  File->SetCaption("&File");
  TdxBarButton* New = TdxBarButton::Create(Form);
  New->SetCaption("&New");
  New->SetHint("New|Makes an empty document");
  File->GetItemLinks()->AddItem(New);
  Bar->GetItemLinks()->AddItem(File);
  AddButton(TdxBarButton::Create(Form), "Open", "Open|Opens a file", clRed);
  AddButton(TdxBarButton::Create(Form), "Print", "Print|Prints the document", clBlue)->SetEnabled(false);
  ShowBar();
  MoveTo(LinkCentre(1));
  EXPECT_EQ("Opens a file", Application->GetHint()) << "heard with the move that reached the button";
  ASSERT_TRUE(PumpUntil([] { return HintShown(); }, 2000));
  EXPECT_EQ("Open", HintText());
  EXPECT_FALSE(PumpUntil([&] { return Counter.Count > 0; }, Application->GetHintPause() + 500)) << "a second tooltip";
  SaveScreenshot("bar_hint_application");
  MoveTo(LinkCentre(2));
  EXPECT_EQ("Prints the document", Application->GetHint()) << "a disabled item's hint while the manager shows it";
  MoveTo(LinkCentre(1));
  M->SetShowHintForDisabledItems(false);
  MoveTo(LinkCentre(2));
  EXPECT_EQ("", Application->GetHint());
  MoveTo(Form->ClientToScreen(POINT{200, 200}));
  EXPECT_EQ("", Application->GetHint());
  // Menu entries chosen by the keys.
  ClickAt(LinkCentre(0));
  ASSERT_TRUE(Window()->GetChildBar());
  const std::string Before = Application->GetHint();
  Tap(VK_DOWN);
  Pump();
  EXPECT_EQ(Before, Application->GetHint()) << "an ordinary menu away from the mouse";
  Tap(VK_ESCAPE);
  Tap(VK_ESCAPE);
  Pump();
  auto* Popup = Construct<THintingPopupMenu>(Form);
  TdxBarButton* Cut = TdxBarButton::Create(Form);
  Cut->SetCaption("Cu&t");
  Cut->SetHint("Cut|Moves the selection to the clipboard");
  Popup->GetItemLinks()->AddItem(Cut);
  const POINT At = Form->ClientToScreen(POINT{250, 220});
  Popup->PopupForOwner(At.x, At.y, 0, 0, false, nullptr, false, nullptr);
  Pump();
  ASSERT_TRUE(Popup->BarWindow() && Popup->BarWindow()->HandleAllocated());
  Tap(VK_DOWN);
  Pump();
  EXPECT_EQ("Moves the selection to the clipboard", Application->GetHint());
  Tap(VK_ESCAPE);
  Pump();
  EXPECT_NE(Listener.Heard.end(), std::find(Listener.Heard.begin(), Listener.Heard.end(), "Opens a file"));
  EXPECT_EQ(0, Counter.Count);
  Application->OnHint = TNotifyEvent();
  Application->OnShowHint = TShowHintEvent();
}

// Closing a chain of menus walked by the keys arms the quick re-show of hints for
// a moment; the manager of those menus, freed within it, takes it along, so that
// the next hint of another manager's bar waits for its pause.
TEST_F(HintRoadFixture, AFreedManagerLeavesNoQuickReshowBehind) {
  MakeBar();
  TPanel* Panel = Add<TPanel>({0, 150, 400, 300});
  TdxBarManager* Other = NewManager(Panel);
  TdxBar* Menu = Other->GetBars()->Add();
  Menu->SetCaption("Menu");
  TdxBarSubItem* File = TdxBarSubItem::Create(Panel);
  File->SetCaption("&File");
  TdxBarSubItem* Recent = TdxBarSubItem::Create(Panel);
  Recent->SetCaption("&Recent");
  TdxBarButton* One = TdxBarButton::Create(Panel);
  One->SetCaption("&One");
  Recent->GetItemLinks()->AddItem(One);
  File->GetItemLinks()->AddItem(Recent);
  Menu->GetItemLinks()->AddItem(File);
  Menu->SetDockingStyle(dsBottom);
  Menu->SetVisible(true);
  Pump();
  TCustomdxBarControl* MenuBar = Menu->GetBarControl();
  ASSERT_TRUE(MenuBar);
  TdxBarItemControl* Entry = Menu->GetItemLinks()->GetLink(0)->GetControl();
  ASSERT_TRUE(Entry);
  MenuBar->SelectAndActivate(Entry);
  MenuBar->OpenEntry(Entry, false);
  Tap(VK_RIGHT);
  Pump();
  ASSERT_TRUE(TopActiveBarControl());
  TopActiveBarControl()->CloseBar();
  Free(Other);
  EXPECT_TRUE(RestShowsHint(LinkCentre(1), 300));
}

// A hint asked for with a text and no hint object (no bar window places it, no
// screen tip draws it) is a plain one that stands at the cursor.
TEST_F(HintRoadFixture, APlainHintWithoutHintObjectStandsAtTheCursor) {
  MakeBar();
  const POINT At = Form->ClientToScreen(POINT{200, 150});
  MoveTo(At);
  M->RequestHint(true, "Plain words", nullptr);
  ASSERT_TRUE(PumpUntil([] { return HintShown(); }, 2500));
  EXPECT_EQ("Plain words", HintText());
  const RECT Hint = HintRect();
  EXPECT_EQ(At.x, Hint.left);
  EXPECT_EQ(At.y, Hint.top);
  M->CancelHint();
  Pump();
}

TEST_F(HintRoadFixture, LeavingTheBarOrTypingHidesTheHint) {
  MakeBar();
  ASSERT_TRUE(RestShowsHint(LinkCentre(1)));
  MoveTo(Form->ClientToScreen(POINT{200, 200}));
  EXPECT_TRUE(PumpUntil([] { return !HintShown(); }, 200)) << "the mouse left the bar";
  // Back within moments: the hint shows without the pause.
  MoveTo(LinkCentre(1));
  EXPECT_TRUE(HintAtOnce("Save")) << "quick re-show";
  Tap(VK_SHIFT);
  Pump();
  EXPECT_FALSE(HintShown()) << "a key leaves the hint";
}

struct THintShortCutsScope {
  bool Saved = Application->GetHintShortCuts();
  ~THintShortCutsScope() { Application->SetHintShortCuts(Saved); }
};

TEST_F(HintRoadFixture, ShortcutsAndDisabledItemsFollowTheManagersOptions) {
  THintShortCutsScope Scope;
  MakeBar();
  // The shortcut is named when the manager or the application asks for it.
  const struct {
    bool Manager, Application;
    const char* Text;
  } Cases[] = {{false, false, "Open"}, {true, false, "Open (Ctrl+O)"}, {false, true, "Open (Ctrl+O)"}};
  for (const auto& C : Cases) {
    M->SetShowShortCutInHint(C.Manager);
    Application->SetHintShortCuts(C.Application);
    // Away from the bar long enough that the next hint waits its pause again.
    MoveTo(Form->ClientToScreen(POINT{200, 200}));
    HintGoneForGood();
    ASSERT_TRUE(RestShowsHint(LinkCentre(0)));
    EXPECT_EQ(C.Text, HintText()) << C.Manager << C.Application;
  }
  // A disabled item shows its hint unless the manager says otherwise.
  MoveTo(LinkCentre(2));
  EXPECT_TRUE(HintAtOnce("Print"));
  MoveTo(POINT{5, 5});
  HintGoneForGood();
  M->SetShowHintForDisabledItems(false);
  MoveTo(LinkCentre(2));
  EXPECT_TRUE(NoHintThroughThePause()) << "a disabled item's hint";
  // Hints switched off show nothing anywhere.
  MoveTo(POINT{5, 5});
  M->SetShowHint(false);
  MoveTo(LinkCentre(1));
  EXPECT_TRUE(NoHintThroughThePause());
}

TEST_F(HintRoadFixture, TheLargeButtonAndTheCutOffBarsMarkShowTheirHints) {
  MakeBar();
  ASSERT_TRUE(RestShowsHint(LinkCentre(3)));
  EXPECT_EQ("Export", HintText());
  MoveTo(POINT{5, 5});
  // A loaded machine may take longer than the quick re-show's pause to hide the
  // hint; the mark's own pause is measured from a hidden hint.
  HintGoneForGood();

  // Buttons enough to cut the bar off at the form's edge.
  for (int I = 0; I < 40; ++I)
    AddButton(TdxBarButton::Create(Form), "More" + std::to_string(I), "More" + std::to_string(I), clTeal);
  Pump();
  // The rebuilt bar looks under the cursor again, which may start the quick re-show
  // of hints: the rest on the mark begins after it.
  Wait(int(TdxBarHintWindow::QuickReshowPause) + 100);
  auto* Toolbar = dynamic_cast<TdxBarControl*>(Window());
  ASSERT_TRUE(Toolbar && Toolbar->HasMark());
  RECT Mark = Toolbar->MarkScreenRect();
  ASSERT_FALSE(IsRectEmpty(&Mark));
  ASSERT_TRUE(RestShowsHint(CentreOf(Mark)));
  EXPECT_EQ("More Buttons", HintText());
  SaveScreenshot("bar_hint_mark");
}

TEST_F(HintRoadFixture, AnOpenMenusEntriesShowNoHintAndClosingTheBarHidesOne) {
  Bar = M->GetBars()->Add();
  TdxBarSubItem* File = TdxBarSubItem::Create(Form);
  File->SetCaption("File");
  File->SetHint("File menu");
  TdxBarButton* New = TdxBarButton::Create(Form);
  New->SetCaption("New");
  New->SetHint("New document");
  File->GetItemLinks()->AddItem(New);
  Bar->GetItemLinks()->AddItem(File);
  AddButton(TdxBarButton::Create(Form), "Save", "Save", clGreen);
  ShowBar();
  // The menu is used, not hovered: its entries show no hint.
  ClickAt(LinkCentre(0));
  TCustomdxBarControl* Menu = Window()->GetChildBar();
  ASSERT_TRUE(Menu);
  MoveTo(CentreOf(Menu->ItemScreenRect(Menu->GetItemLinks()->GetShownLink(0)->GetControl())));
  EXPECT_TRUE(NoHintThroughThePause()) << "a hint over an open menu";
  // A click on the form closes the menu and leaves the bar.
  ClickAt(Form->ClientToScreen(POINT{200, 200}));
  EXPECT_TRUE(PumpUntil([&] { return !Window()->GetChildBar(); }));
  HintGoneForGood();

  // A hint of a bar that goes goes with it.
  ASSERT_TRUE(RestShowsHint(LinkCentre(1)));
  Bar->SetVisible(false);
  Pump();
  EXPECT_FALSE(HintShown());
}

// The hint handler of the action a button runs sees the short hint first: it may
// rewrite it, or refuse it so that nothing shows.
struct THintRule {
  std::vector<std::string> Asked;
  void Hint(std::string& Text, bool& CanShow) {
    Asked.push_back(Text);
    if (Text == "Save") Text = "Save the file";
    if (Text == "Print") CanShow = false;
  }
};

TEST_F(HintRoadFixture, TheActionsHintHandlerRewritesOrRefusesTheHint) {
  Bar = M->GetBars()->Add();
  THintRule Rule;
  for (const char* Name : {"Save", "Print"}) {
    TAction* A = TAction::Create(Form);
    A->SetCaption(Name);
    A->SetHint(std::string(Name) + "|Long " + Name);
    A->OnExecute = TNotifyEvent([](TObject*) {});
    A->OnHint = THintEvent(&Rule, &THintRule::Hint);
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->SetAction(A);
    Bar->GetItemLinks()->AddItem(B);
  }
  ShowBar();
  ASSERT_TRUE(RestShowsHint(LinkCentre(0)));
  EXPECT_EQ("Save the file", HintText());
  MoveTo(POINT{5, 5});
  HintGoneForGood();
  MoveTo(LinkCentre(1));
  EXPECT_TRUE(NoHintThroughThePause()) << "the refused hint";
  ASSERT_FALSE(Rule.Asked.empty());
  EXPECT_EQ("Save", Rule.Asked.front()) << "the handler gets the short part";
  EXPECT_EQ("Print", Rule.Asked.back());
}

// ---- screen tips

struct ScreenTipFixture : HintRoadFixture {
  TdxBarScreenTipRepository* Repository = nullptr;
  TdxBarScreenTip* Tip = nullptr;
  void MakeTip(bool Glyph) {
    Repository = TdxBarScreenTipRepository::Create(Form);
    Repository->GetStandardFooter()->SetText("Press F1 for more help.");
    Tip = Repository->GetItems()->Add();
    Tip->GetHeader()->SetText("Paste");
    Tip->GetDescription()->SetText("Adds the contents of the clipboard at the cursor.");
    if (Glyph) {
      TOwned<TBitmap> G(GlyphOf(32, clLime));
      Tip->GetDescription()->SetGlyph(G.get());
    }
    Tip->SetUseStandardFooter(true);
  }
  static TdxBarScreenTipViewInfo* TipInfo() {
    return HintWindow() ? dynamic_cast<TdxBarScreenTipViewInfo*>(HintWindow()->GetViewInfo()) : nullptr;
  }
  // A pixel of the screen (the hint window lies topmost there).
  static COLORREF ScreenPixel(POINT P) {
    HDC DC = GetDC(nullptr);
    COLORREF C = GetPixel(DC, P.x, P.y);
    ReleaseDC(nullptr, DC);
    return C;
  }
  // The tip on the screen: the description's glyph where its rectangle says, dark
  // text at the start of the header.
  static void ExpectTipDrawn(TdxBarScreenTipViewInfo* Info) {
    RECT Hint = HintRect();
    RECT G = Info->GetBandGlyphRect(stbDescription);
    POINT GlyphAt{Hint.left + (G.left + G.right) / 2, Hint.top + (G.top + G.bottom) / 2};
    EXPECT_EQ(RGB(0, 255, 0), ScreenPixel(GlyphAt)) << "the description's glyph";
    RECT T = Info->GetBandTextRect(stbHeader);
    int Dark = 0;
    for (int Y = T.top; Y < T.bottom; ++Y)
      for (int X = T.left; X < T.left + 40; ++X)
        if (GetRValue(ScreenPixel(POINT{Hint.left + X, Hint.top + Y})) < 128) ++Dark;
    EXPECT_GT(Dark, 10) << "the header's text";
  }
};

TEST_F(ScreenTipFixture, AnItemsScreenTipShowsItsThreeBandsAtTheTipsWidth) {
  MakeTip(true);
  MakeBar();
  TdxBarItem* Save = Bar->GetItemLinks()->GetShownLink(1)->GetItem();
  Save->SetScreenTip(Tip);
  ASSERT_TRUE(RestShowsHint(LinkCentre(1), 500));
  ASSERT_TRUE(HintWindow()->IsScreenTip());
  TdxBarScreenTipViewInfo* Info = TipInfo();
  ASSERT_TRUE(Info);
  RECT Hint = HintRect();
  EXPECT_EQ(ScaleByScreenPPI(210), Hint.right - Hint.left) << "a description glyph makes the tip narrow";
  EXPECT_EQ("Paste", Info->GetBandText(stbHeader));
  for (TdxBarScreenTipBandType T : {stbHeader, stbDescription, stbFooter}) {
    RECT B = Info->GetBandRect(T);
    EXPECT_FALSE(IsRectEmpty(&B)) << T;
  }
  // The bands lie one under the other with the footer's line between.
  RECT H = Info->GetBandRect(stbHeader), D = Info->GetBandRect(stbDescription), F = Info->GetBandRect(stbFooter);
  RECT Line = Info->GetSeparatorRect();
  EXPECT_LE(H.bottom, D.top);
  EXPECT_LE(D.bottom, Line.top);
  EXPECT_LE(Line.bottom, F.top);
  // The fonts are the repository's: a bold header and footer, a plain description.
  EXPECT_TRUE(Info->GetBandFont(stbHeader)->GetStyle().Contains(fsBold));
  EXPECT_FALSE(Info->GetBandFont(stbDescription)->GetStyle().Contains(fsBold));
  EXPECT_EQ(0x4C4C4C, Info->GetBandFont(stbDescription)->GetColor());
  ExpectTipDrawn(Info);
  SaveScreenshot("bar_screen_tip");
}

// A plain hint shows; the mouse goes straight on to a neighbour with a screen tip
// (an item, a floating bar's caption button, from an item or from the caption
// button beside it): the showing window turns into the tip, which stays while the
// mouse rests there, and into a plain hint again on the way back.
TEST_F(ScreenTipFixture, AShowingPlainHintGivesWayToTheNeighboursScreenTip) {
  MakeTip(true);
  MakeBar();
  Bar->GetItemLinks()->GetShownLink(1)->GetItem()->SetScreenTip(Tip);
  TdxBar* Floating = M->GetBars()->Add();
  Floating->SetCaption("Floating");
  TdxBarButton* Cut = TdxBarButton::Create(Form);
  TOwned<TBitmap> CutGlyph(GlyphOf(16, clMaroon));
  Cut->SetGlyph(CutGlyph.get());
  Cut->SetCaption("Cut");
  Cut->SetHint("Cut");
  Floating->GetItemLinks()->AddItem(Cut);
  // The tip's button first: the buttons are told of the pointer in their order.
  TdxBarCaptionButton* Pin = Floating->GetCaptionButtons()->AddButton();
  TOwned<TBitmap> PinGlyph(GlyphOf(10, clPurple));
  Pin->SetGlyph(PinGlyph.get());
  Pin->SetHint("Pin the bar");
  Pin->SetScreenTip(Tip);
  TdxBarCaptionButton* Lock = Floating->GetCaptionButtons()->AddButton();
  TOwned<TBitmap> LockGlyph(GlyphOf(10, clNavy));
  Lock->SetGlyph(LockGlyph.get());
  Lock->SetHint("Lock the bar");
  const POINT FloatAt = Form->ClientToScreen(POINT{120, 150});
  Floating->SetFloatLeft(FloatAt.x);
  Floating->SetFloatTop(FloatAt.y);
  Floating->SetDockingStyle(dsNone);
  Floating->SetVisible(true);
  Pump();
  TCustomdxBarControl* FloatingWindow = Floating->GetBarControl();
  ASSERT_TRUE(FloatingWindow);
  auto CutCentre = [&] {
    return CentreOf(FloatingWindow->ItemScreenRect(Floating->GetItemLinks()->GetShownLink(0)->GetControl()));
  };
  auto CentreOfButton = [&](TdxBarCaptionButton* B) {
    RECT R = B->GetRect();
    RECT Origin = QueryWindowRect(FloatingWindow->GetHandle());
    return POINT{Origin.left + (R.left + R.right) / 2, Origin.top + (R.top + R.bottom) / 2};
  };
  auto PinCentre = [&] { return CentreOfButton(Pin); };
  auto LockCentre = [&] { return CentreOfButton(Lock); };
  const struct {
    const char* Road;
    std::function<POINT()> Plain, Tipped;
    const char* PlainText;
    const char* Shot;
  } Cases[] = {
      {"to the neighbouring item", [&] { return LinkCentre(0); }, [&] { return LinkCentre(1); }, "Open (Ctrl+O)",
       "bar_screen_tip_after_hint_item"},
      {"from an item to a caption button", CutCentre, PinCentre, "Cut", "bar_screen_tip_after_hint_caption"},
      {"from a caption button to its neighbour", LockCentre, PinCentre, "Lock the bar",
       "bar_screen_tip_after_hint_caption_button"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Road);
    MoveTo(POINT{5, 5});
    HintGoneForGood();
    ASSERT_TRUE(RestShowsHint(C.Plain()));
    ASSERT_FALSE(HintWindow()->IsScreenTip());
    ASSERT_EQ(C.PlainText, HintText());
    MoveTo(C.Tipped());
    ASSERT_TRUE(PumpUntil([] { return HintShown() && TipInfo(); }, 3000)) << "no tip";
    EXPECT_TRUE(HintWindow()->IsScreenTip());
    TdxBarScreenTipViewInfo* Info = TipInfo();
    EXPECT_EQ("Paste", Info->GetBandText(stbHeader));
    RECT Hint = HintRect();
    EXPECT_EQ(ScaleByScreenPPI(210), Hint.right - Hint.left);
    ExpectTipDrawn(Info);
    SaveScreenshot(C.Shot);
    EXPECT_FALSE(PumpUntil([] { return !HintShown() || !TipInfo(); }, 500))
        << "the tip went while the mouse rested on its button";
    MoveTo(C.Plain());
    ASSERT_TRUE(PumpUntil([] { return HintShown() && !HintWindow()->IsScreenTip(); }, 1500));
    EXPECT_EQ(C.PlainText, HintText());
  }
}

TEST_F(ScreenTipFixture, WithoutDescriptionsTheTipIsHeaderAndFooterOnly) {
  MakeTip(false);
  Repository->SetShowDescription(false);
  Tip->SetUseHintAsHeader(true);
  MakeBar();
  M->SetShowShortCutInHint(true);
  Bar->GetItemLinks()->GetShownLink(0)->GetItem()->SetScreenTip(Tip);
  ASSERT_TRUE(RestShowsHint(LinkCentre(0), 500));
  TdxBarScreenTipViewInfo* Info = TipInfo();
  ASSERT_TRUE(Info);
  EXPECT_EQ("Open (Ctrl+O)", Info->GetBandText(stbHeader)) << "the item's hint as header";
  EXPECT_FALSE(Info->IsBandShown(stbDescription));
  RECT D = Info->GetBandRect(stbDescription);
  EXPECT_TRUE(IsRectEmpty(&D));
  EXPECT_EQ(ScaleByScreenPPI(318), Info->GetWidth());
  EXPECT_EQ("Press F1 for more help.", Info->GetBandText(stbFooter));
}

TEST_F(ScreenTipFixture, ACaptionButtonShowsItsHintOrItsScreenTip) {
  MakeTip(false);
  Bar = M->GetBars()->Add();
  Bar->SetCaption("Floating");
  AddButton(TdxBarButton::Create(Form), "Save", "Save", clGreen);
  TdxBarCaptionButton* Pin = Bar->GetCaptionButtons()->AddButton();
  TOwned<TBitmap> Glyph(GlyphOf(10, clPurple));
  Pin->SetGlyph(Glyph.get());
  Pin->SetHint("Pin the bar");
  POINT At = Form->ClientToScreen(POINT{120, 120});
  Bar->SetFloatLeft(At.x);
  Bar->SetFloatTop(At.y);
  Bar->SetDockingStyle(dsNone);
  Bar->SetVisible(true);
  Pump();
  RECT R = Pin->GetRect();
  ASSERT_FALSE(IsRectEmpty(&R));
  RECT Origin = QueryWindowRect(Window()->GetHandle());
  POINT On{Origin.left + (R.left + R.right) / 2, Origin.top + (R.top + R.bottom) / 2};
  ASSERT_TRUE(RestShowsHint(On));
  EXPECT_EQ("Pin the bar", HintText());
  MoveTo(POINT{5, 5});
  HintGoneForGood();
  Pin->SetScreenTip(Tip);
  ASSERT_TRUE(RestShowsHint(On, 500));
  ASSERT_TRUE(TipInfo());
  EXPECT_EQ("Paste", TipInfo()->GetBandText(stbHeader));
}
}  // namespace
