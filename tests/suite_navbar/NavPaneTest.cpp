// The navigation pane (view 13) under real messages: the overflow row, caption
// buttons moving there as the pane shrinks, the splitter, collapsing by width and
// by the header sign, the popup of a collapsed pane, the configuration menu,
// hints and the pane's accessible parts.
#include "tests/suite_navbar/NavBarFixture.h"

#include <array>

#include "framework/Edit.h"
#include "framework/HintWindow.h"
#include "framework/Panel.h"
#include "suite/common/Office11Colors.h"
#include "suite/navbar/NavBarNavPaneAccessibility.h"
#include "suite/navbar/NavBarNavPaneController.h"
#include "suite/navbar/NavBarNavPaneViewInfo.h"
#include "suite/navbar/NavBarOffice11Views.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SysColors.h"

namespace {
int Height(const RECT& R) { return R.bottom - R.top; }

// Runs Body once from a timer, while a nested loop (the popup's) is running.
struct TTimerCall {
  static inline std::function<void()> Body;
  static void CALLBACK Fire(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    auto B = std::move(Body);
    Body = nullptr;
    if (B) B();
  }
  static void After(int Ms, std::function<void()> F) {
    Body = std::move(F);
    SetTimer(nullptr, 0, static_cast<UINT>(Ms), &Fire);
  }
};
struct PaneFixture : NavBarFixture {
  int ViewNumber() override { return 13; }
  void AddControls() override {
    NavBarFixture::AddControls();
    for (const char* C : {"Mail", "Notes"}) {
      TdxNavBarGroup* Gr = Bar->GetGroups()->Add();
      Gr->SetCaption(C);
      G.push_back(Gr);
      TdxNavBarItem* It = Bar->GetItems()->Add();
      It->SetCaption(std::string("In ") + C);
      Gr->CreateLink(It);
    }
    Bar->SetBounds(0, 0, 180, 400);
  }
  TdxNavBarNavigationPaneViewInfo* Pane() { return static_cast<TdxNavBarNavigationPaneViewInfo*>(VI()); }
  TdxNavBarOverflowPanelViewInfo* Overflow() { return Pane()->GetOverflowPanel(); }
  TdxNavBarNavigationPaneController* Controller() {
    return static_cast<TdxNavBarNavigationPaneController*>(Bar->GetController());
  }
  std::vector<std::string> CaptionButtons() {
    std::vector<std::string> R;
    for (int K = Pane()->PanelGroupCount(); K < Pane()->GroupCount(); ++K)
      R.push_back(Pane()->Groups(K)->GetGroup()->GetCaption());
    return R;
  }
  std::vector<std::string> OverflowGroups() {
    std::vector<std::string> R;
    for (auto& B : Overflow()->Buttons) R.push_back(B.TargetGroup->GetCaption());
    return R;
  }
  std::vector<std::string> Log;
  void Collapsed(TObject*) { Log.push_back("collapsed"); }
  void Expanded(TObject*) { Log.push_back("expanded"); }
  void ItemClick(TObject* Sender) { Log.push_back(static_cast<TdxNavBarItem*>(Sender)->GetCaption()); }
  std::vector<TdxNavBarItemLink*> ClickedLinks;
  void LinkClick(TObject*, TdxNavBarItemLink* Link) { ClickedLinks.push_back(Link); }
  TdxNavBarNavigationPaneBehaviorOptions* PaneOptions() { return Bar->GetOptionsBehavior()->GetNavigationPane(); }
  void ClickAt(POINT P) {
    Move(P);
    PostMouse(Wnd(), WM_LBUTTONDOWN, P.x, P.y, MK_LBUTTON);
    PostMouse(Wnd(), WM_LBUTTONUP, P.x, P.y);
    Pump();
  }
  // Collapses the pane on G[0], opens its popup by a click on the strip and runs
  // Body inside the popup's loop (Body closes it); answers whether Body ran.
  bool WithPopup(const std::function<void(TdxNavBarPopupControl*)>& Body) {
    PaneOptions()->SetCollapsible(true);
    Bar->SetActiveGroup(G[0]);
    PaneOptions()->SetCollapsed(true);
    Paint();
    bool Seen = false;
    TTimerCall::After(100, [&] {
      TdxNavBarPopupControl* P = Controller()->GetPopup();
      if (!P || !P->IsListed()) return;
      Seen = true;
      Body(P);
    });
    ClickAt(Center(Pane()->GetItemPanel()->CollapseBarBounds));
    return Seen;
  }
  std::vector<std::string> Captions(TdxNavBarGroup* Group) {
    std::vector<std::string> R;
    for (int K = 0; K < Group->LinkCount(); ++K) R.push_back(Group->Links(K)->GetItem()->GetCaption());
    return R;
  }
};

}  // namespace

TEST_F(PaneFixture, MaxVisibleGroupsSendsTheRestToTheOverflowRow) {
  struct Row {
    int Max;
    std::vector<std::string> Buttons, Overflowing;
  } Rows[] = {
      {-1, {"Files", "Edit", "Help", "Mail", "Notes"}, {}},
      {2, {"Files", "Edit"}, {"Help", "Mail", "Notes"}},
      {0, {}, {"Files", "Edit", "Help", "Mail", "Notes"}},
  };
  for (const Row& R : Rows) {
    Bar->SetNavigationPaneMaxVisibleGroups(R.Max);
    Paint();
    EXPECT_EQ(CaptionButtons(), R.Buttons) << R.Max;
    EXPECT_EQ(OverflowGroups(), R.Overflowing) << R.Max;
    // The icons are right-aligned against the chevron.
    if (!R.Overflowing.empty()) {
      EXPECT_EQ(Overflow()->ShownButtonCount, static_cast<int>(R.Overflowing.size()));
      EXPECT_EQ(Overflow()->Buttons.back().ButtonBounds.right, Overflow()->SignBounds.left);
      EXPECT_EQ(Overflow()->Buttons[0].ButtonBounds.right, Overflow()->Buttons[1].ButtonBounds.left);
    }
    // The layout fills the pane to its bottom border.
    EXPECT_EQ(Overflow()->PanelBounds.bottom, Bar->GetClientHeight());
  }
}

TEST_F(PaneFixture, ShrinkingMovesButtonsOneAtATimeAndKeepsThePanelFull) {
  Paint();
  ASSERT_EQ(CaptionButtons().size(), 5u);
  int ButtonHeight = Height(Pane()->Groups(1)->Rect);
  size_t Last = 5;
  int Moves = 0;
  for (int H = 400; H >= 140; H -= 3) {
    Bar->SetHeight(H);
    Paint();
    size_t Now = CaptionButtons().size();
    ASSERT_LE(Now, Last) << H;
    ASSERT_GE(Now + 1, Last) << "more than one button at a time at height " << H;
    if (Now < Last) ++Moves;
    Last = Now;
    // The item panel never goes below its minimum, and the button that went
    // gives what it does not need back to the panel.
    EXPECT_GE(Height(Pane()->GetItemPanel()->PanelBounds), Pane()->GetActiveGroupMinHeight()) << H;
    EXPECT_EQ(Overflow()->PanelBounds.bottom, Bar->GetClientHeight()) << H;
    EXPECT_EQ(OverflowGroups().size() + Now, 5u);
  }
  EXPECT_GE(Moves, 2);
  EXPECT_EQ(ButtonHeight, 24);
}

TEST_F(PaneFixture, CollapsedWidthFollowsTheLargestGroupImage) {
  TImageList* Large = TImageList::Create(Form);
  Large->SetWidth(32);
  Large->SetHeight(32);
  PaneOptions()->SetCollapsible(true);
  struct Row {
    bool LargeImages;
    int Width;
  } Rows[] = {{false, 26}, {true, 42}};
  for (const Row& R : Rows) {
    Bar->SetLargeImages(R.LargeImages ? Large : nullptr);
    for (TdxNavBarGroup* Gr : G) Gr->SetUseSmallImages(!R.LargeImages);
    PaneOptions()->SetCollapsed(false);
    Bar->SetWidth(180);
    Paint();
    EXPECT_EQ(VI()->CollapsedWidth(), R.Width);
    EXPECT_EQ(VI()->MinExpandedWidth(), 2 * R.Width);
    PaneOptions()->SetCollapsed(true);
    Paint();
    EXPECT_EQ(Bar->GetWidth(), R.Width);
  }
}

TEST_F(PaneFixture, WidthAndHeaderSignCollapseAndExpand) {
  PaneOptions()->SetCollapsible(true);
  Paint();
  Bar->OnNavigationPaneCollapsed = Bind(this, &PaneFixture::Collapsed);
  Bar->OnNavigationPaneExpanded = Bind(this, &PaneFixture::Expanded);
  // Narrower than twice the strip collapses; the strip keeps its width.
  Bar->SetWidth(51);
  Paint();
  EXPECT_TRUE(PaneOptions()->GetCollapsed());
  EXPECT_EQ(Bar->GetWidth(), 26);
  Bar->SetWidth(40);
  EXPECT_EQ(Bar->GetWidth(), 26);
  // Wide enough expands to the new width.
  Bar->SetWidth(120);
  Paint();
  EXPECT_FALSE(PaneOptions()->GetCollapsed());
  EXPECT_EQ(Bar->GetWidth(), 120);
  // The header sign switches, and expanding restores the width.
  ClickAt(Center(Pane()->HeaderSignBounds));
  Paint();
  EXPECT_TRUE(PaneOptions()->GetCollapsed());
  EXPECT_EQ(Bar->GetWidth(), 26);
  ClickAt(Center(Pane()->HeaderSignBounds));
  Paint();
  EXPECT_EQ(Bar->GetWidth(), 120);
  EXPECT_EQ(Log, (std::vector<std::string>{"collapsed", "expanded", "collapsed", "expanded"}));
  // A pane that may not collapse refuses.
  PaneOptions()->SetCollapsible(false);
  Bar->SetWidth(30);
  Paint();
  EXPECT_FALSE(PaneOptions()->GetCollapsed());
}

TEST_F(PaneFixture, SplitterDragShowsOneButtonMoreOrFewerPerButtonHeight) {
  Paint();
  ASSERT_EQ(CaptionButtons().size(), 5u);
  int Step = Height(Pane()->Groups(Pane()->PanelGroupCount())->Rect);
  POINT P = Center(Pane()->SplitterBounds);
  Move(P);
  PostMouse(Wnd(), WM_LBUTTONDOWN, P.x, P.y, MK_LBUTTON);
  Pump();
  Move(POINT{P.x, P.y + Step + 1}, MK_LBUTTON);
  Paint();
  EXPECT_EQ(Bar->GetNavigationPaneMaxVisibleGroups(), 4);
  EXPECT_EQ(CaptionButtons().size(), 4u);
  // The splitter moved down with the drag: another step removes another one.
  int Y = Pane()->SplitterBounds.top + Height(Pane()->SplitterBounds) / 2;
  Move(POINT{P.x, Y + Step + 1}, MK_LBUTTON);
  Paint();
  EXPECT_EQ(CaptionButtons().size(), 3u);
  Y = Pane()->SplitterBounds.top + Height(Pane()->SplitterBounds) / 2;
  Move(POINT{P.x, Y - Step - 1}, MK_LBUTTON);
  Paint();
  EXPECT_EQ(CaptionButtons().size(), 4u);
  PostMouse(Wnd(), WM_LBUTTONUP, P.x, Y);
  Pump();
  // Without caption buttons the step is 20 pixels.
  Bar->SetNavigationPaneMaxVisibleGroups(0);
  Paint();
  EXPECT_TRUE(Pane()->IsFarEnoughUp(Center(Pane()->SplitterBounds).y - 21));
  EXPECT_FALSE(Pane()->IsFarEnoughUp(Center(Pane()->SplitterBounds).y - 20));
}

// On a desktop whose button face is pure white, the captions of the active, the
// hot and the pressed caption buttons are written in the highlight text colour;
// the others keep the window text.
TEST_F(PaneFixture, OnAWhiteButtonFaceActiveHotAndPressedCaptionsTakeTheHighlightText) {
  const COLORREF Highlight = RGB(230, 0, 120), Text = RGB(0, 90, 0);
  TSysColorsScope Colors(
      {{COLOR_BTNFACE, RGB(255, 255, 255)}, {COLOR_HIGHLIGHTTEXT, Highlight}, {COLOR_WINDOWTEXT, Text}});
  RefreshOffice11ColorSet();
  Bar->SetView(0);
  Bar->SetView(13);
  Bar->SetActiveGroup(G[0]);
  Paint();
  // A group's caption button as the last paint laid it out.
  auto Caption = [&](TdxNavBarGroup* Group) {
    Paint();
    for (int K = Pane()->PanelGroupCount(); K < Pane()->GroupCount(); ++K)
      if (Pane()->Groups(K)->GetGroup() == Group) return Pane()->Groups(K)->CaptionRect;
    ADD_FAILURE() << "no caption button for " << Group->GetCaption();
    return RECT{};
  };
  // Pixels of a caption button in a colour, as the bar drew them.
  auto Count = [&](TdxNavBarGroup* Group, COLORREF Color) {
    RECT R = Caption(Group);
    int N = 0;
    for (int Y = R.top; Y < R.bottom; ++Y)
      for (int X = R.left; X < R.right; ++X) N += BitmapPixel(X, Y) == Color;
    return N;
  };
  // Edit hot, Help pressed, Files the active group; Mail as it is.
  Move(Center(Caption(G[1])));
  EXPECT_EQ(Bar->GetHotTrackedGroup(), G[1]);
  SaveScreenshot("navbar-pane-white-face-hot");
  EXPECT_GT(Count(G[1], Highlight), 0) << "hot caption";
  EXPECT_EQ(Count(G[1], Text), 0) << "hot caption";
  EXPECT_GT(Count(G[0], Highlight), 0) << "active caption";
  EXPECT_EQ(Count(G[3], Highlight), 0) << "plain caption";
  EXPECT_GT(Count(G[3], Text), 0) << "plain caption";
  POINT OnHelp = Center(Caption(G[2]));
  Move(OnHelp);
  PostMouse(Wnd(), WM_LBUTTONDOWN, OnHelp.x, OnHelp.y, MK_LBUTTON);
  Pump();
  EXPECT_EQ(Bar->GetPressedGroup(), G[2]);
  SaveScreenshot("navbar-pane-white-face-pressed");
  EXPECT_GT(Count(G[2], Highlight), 0) << "pressed caption";
  EXPECT_EQ(Count(G[1], Highlight), 0) << "no longer hot";
  PostMouse(Wnd(), WM_LBUTTONUP, 0, 0);
  Pump();
  // The button face is not white any more: every caption keeps the window text.
  SetSysColors(1, std::array<int, 1>{COLOR_BTNFACE}.data(), std::array<COLORREF, 1>{RGB(212, 208, 200)}.data());
  RefreshOffice11ColorSet();
  Bar->SetView(0);
  Bar->SetView(13);
  Move(Center(Caption(G[1])));
  EXPECT_EQ(Bar->GetHotTrackedGroup(), G[1]);
  EXPECT_EQ(Count(G[1], Highlight), 0) << "hot caption on a grey face";
  EXPECT_GT(Count(G[1], Text), 0) << "hot caption on a grey face";
}

// The pane's own parts, which the side-bar view it derives from has none of: a
// one-pixel border, caption buttons and the overflow row under a line in the
// border colour, the splitter's white top line; collapsed, a strip of blended
// overflow colours with black lines under its parts; the popup's two-line frame.
TEST_F(PaneFixture, PaneDrawsItsBorderLinesSplitterStripAndPopupFrame) {
  Form->SetBounds(100, 100, 400, 420);  // the whole pane on the screen
  Bar->SetActiveGroup(G[0]);
  Bar->GetOptionsView()->GetNavigationPane()->SetMaxVisibleGroups(3);
  Paint();
  SaveScreenshot("navbar-pane-parts");
  const COLORREF Border = ColorToRGB(Pane()->GetBorderColor());
  for (POINT P : {POINT{0, 200}, POINT{179, 200}, POINT{90, 0}, POINT{90, 399}})
    EXPECT_EQ(BitmapPixel(P.x, P.y), Border) << P.x << "," << P.y;
  ASSERT_EQ(CaptionButtons().size(), 3u);
  for (int K = Pane()->PanelGroupCount(); K < Pane()->GroupCount(); ++K) {
    TdxNavBarGroupViewInfo* Gv = Pane()->Groups(K);
    RECT C = Gv->CaptionRect;
    EXPECT_EQ(BitmapPixel(C.left + 5, C.top), ColorToRGB(Gv->GetCaptionBorderColor())) << K;
    EXPECT_NE(BitmapPixel(C.left + 5, C.top + 1), ColorToRGB(Gv->GetCaptionBorderColor())) << K;
  }
  RECT O = Overflow()->PanelBounds;
  EXPECT_EQ(BitmapPixel(O.left + 5, O.top), Border);
  RECT S = Pane()->SplitterBounds;
  ASSERT_FALSE(IsRectEmpty(&S));
  EXPECT_EQ(BitmapPixel(S.left + 5, S.top), RGB(255, 255, 255));
  EXPECT_EQ(BitmapPixel(S.right - 5, S.top), RGB(255, 255, 255));
  EXPECT_NE(BitmapPixel(S.left + 5, S.top + 1), RGB(255, 255, 255));

  TdxNavBarStyleValues V = Pane()->OverflowPanelValues();
  const COLORREF Strip = ColorToRGB(BlendColors(V.BackColor, V.BackColor2, 50));
  ASSERT_TRUE(WithPopup([&](TdxNavBarPopupControl* P) {
    SaveScreenshot("navbar-pane-collapsed-popup");
    RECT W;
    GetWindowRect(P->GetHandle(), &W);
    HWND Popup = P->GetHandle();
    EXPECT_EQ(ScreenPixel(Popup, 0, 0), Border);
    EXPECT_EQ(ScreenPixel(Popup, W.right - W.left - 1, 20), Border);
    EXPECT_EQ(ScreenPixel(Popup, 1, 1), RGB(169, 198, 238));
    EXPECT_EQ(ScreenPixel(Popup, 1, 20), RGB(169, 198, 238));
    EXPECT_EQ(ScreenPixel(Popup, W.right - W.left - 2, W.bottom - W.top - 2), RGB(169, 198, 238));
    P->CloseUp();
  }));
  Paint();
  SaveScreenshot("navbar-pane-collapsed");
  // The strip and the entries under it (the mouse rests on the strip: it is hot).
  TdxNavBarItemPanelViewInfo* Items = Pane()->GetItemPanel();
  ASSERT_GE(Items->ItemCount(), 1);
  for (RECT R : {Items->CollapseBarBounds, Items->Entries[0].EntryBounds}) {
    ASSERT_FALSE(IsRectEmpty(&R));
    EXPECT_EQ(BitmapPixel(R.left + 2, R.bottom - 1), RGB(0, 0, 0));
    EXPECT_EQ(BitmapPixel(R.right - 3, R.bottom - 1), RGB(0, 0, 0));
    EXPECT_NE(BitmapPixel(R.left + 2, R.bottom - 2), RGB(0, 0, 0));
  }
  RECT Entry = Items->Entries[0].EntryBounds;
  EXPECT_EQ(BitmapPixel(Entry.left + 2, Entry.top + 2), Strip);
}

// The overflow row and the strip of a collapsed pane take their colours from
// the default group header style alone: not from the bar's button style item,
// nor from the default button style.
TEST_F(PaneFixture, TheOverflowRowAndTheStripTakeTheDefaultGroupHeaderColours) {
  Form->SetBounds(100, 100, 400, 420);
  Bar->SetActiveGroup(G[0]);
  Bar->GetOptionsView()->GetNavigationPane()->SetMaxVisibleGroups(3);
  const COLORREF Header = RGB(200, 20, 20);
  for (auto [Index, Colour] : {std::pair{dsGroupHeader, Header}, std::pair{dsButton, RGB(20, 200, 20)}}) {
    TdxNavBarBaseStyle* Style = Bar->GetDefaultStyles()->GetIndexedStyle(Index);
    Style->SetBackColor(Colour);
    Style->SetBackColor2(Colour);
  }
  TdxNavBarStyleItem* Button = Bar->GetOptionsStyle()->GetCustomStyleRepository()->Add();
  Button->GetStyle()->SetBackColor(RGB(20, 20, 200));
  Button->GetStyle()->SetBackColor2(RGB(20, 20, 200));
  Bar->SetBarStyle(4, Button);
  Paint();
  const RECT O = Overflow()->PanelBounds;
  ASSERT_FALSE(IsRectEmpty(&O));
  EXPECT_EQ(BitmapPixel(O.left + 3, (O.top + O.bottom) / 2), Header);
  PaneOptions()->SetCollapsible(true);
  PaneOptions()->SetCollapsed(true);
  Paint();
  TdxNavBarItemPanelViewInfo* Items = Pane()->GetItemPanel();
  ASSERT_GE(Items->ItemCount(), 1);
  const RECT Entry = Items->Entries[0].EntryBounds;
  EXPECT_EQ(BitmapPixel(Entry.left + 2, Entry.top + 2), Header);
}

TEST_F(PaneFixture, PopupBesideTheStripWritesLinkOrderBack) {
  ASSERT_TRUE(WithPopup([&](TdxNavBarPopupControl* P) {
    EXPECT_EQ(Bar->GetWidth(), 26);
    EXPECT_EQ(Controller()->GetOpenPart(), (TdxNavBarPartRef{npCollapseBar, -1}));
    RECT W;
    GetWindowRect(P->GetHandle(), &W);
    POINT Corner = Bar->ClientToScreen(POINT{Bar->GetWidth() - 1, Height(Pane()->HeaderBounds) - 1});
    EXPECT_EQ(W.left, Corner.x);
    EXPECT_EQ(W.top, Corner.y);
    TdxNavBarGroup* Inner = P->GetInnerBar()->GetGroups()->Items(0);
    ASSERT_EQ(Captions(Inner), (std::vector<std::string>{"Open", "Save", "Close"}));
    Inner->Links(2)->SetIndex(0);
    P->CloseUp();
  }));
  EXPECT_EQ(Controller()->GetOpenPart(), dxNavBarPartNone);
  EXPECT_EQ(Captions(G[0]), (std::vector<std::string>{"Close", "Open", "Save"}));
}

// With the popup open, a real click on another control of the form closes the
// popup and still reaches that control; one on the pane itself closes it and is
// taken by nothing there (the header's sign does not expand the pane).
TEST_F(PaneFixture, AClickOutsideThePopupClosesItAndReachesItsTarget) {
  struct TClickLog {
    std::vector<std::string> Clicks;
    void MouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
      Clicks.push_back(static_cast<TComponent*>(Sender)->GetName());
    }
  } Log;
  TPanel* Other = Add<TPanel>(RECT{300, 200, 390, 280});
  Other->SetName("Other");
  Other->OnMouseDown = Bind(&Log, &TClickLog::MouseDown);
  Pump();
  ASSERT_TRUE(WithPopup([&](TdxNavBarPopupControl* P) {
    RECT W;
    GetWindowRect(P->GetHandle(), &W);
    const POINT Target = Other->ClientToScreen(POINT{45, 40});
    ASSERT_FALSE(PtInRect(&W, Target)) << "the popup covers the other control";
    ::ClickAt(Target);
  }));
  EXPECT_FALSE(Controller()->GetPopup()->IsListed());
  EXPECT_EQ(Log.Clicks, std::vector<std::string>{"Other"});

  const POINT Sign = Bar->ClientToScreen(Center(Pane()->HeaderSignBounds));
  ASSERT_TRUE(WithPopup([&](TdxNavBarPopupControl*) { ::ClickAt(Sign); }));
  Pump();
  EXPECT_FALSE(Controller()->GetPopup()->IsListed());
  EXPECT_TRUE(PaneOptions()->GetCollapsed());
  EXPECT_EQ(Log.Clicks, std::vector<std::string>{"Other"});
}

// The popup's links stand for links of the owner's active group. One of those may
// go while the popup is open (the program frees an item from a timer): the inner
// link forgets it, so that pointing at it finds nothing and clicking it runs a
// live owner link, made again when the popup writes its links back.
TEST_F(PaneFixture, AnOwnerLinkThatGoesWhileThePopupIsOpenIsForgottenByTheInnerLink) {
  Bar->OnLinkClick = Bind(this, &PaneFixture::LinkClick);
  ASSERT_TRUE(WithPopup([&](TdxNavBarPopupControl* P) {
    TdxNavBarPopupInnerControl* Inner = P->GetInnerBar();
    TdxNavBarGroup* InnerGroup = Inner->GetGroups()->Items(0);
    ASSERT_EQ(Captions(InnerGroup), (std::vector<std::string>{"Open", "Save", "Close"}));
    G[0]->RemoveLink(1);
    EXPECT_EQ(InnerGroup->Links(1)->GetData(), 0);
    EXPECT_NE(InnerGroup->Links(0)->GetData(), 0);
    Inner->GetPainter()->PrepareBitmap();
    TdxNavBarLinkViewInfo* Save = Inner->GetViewInfo()->GetLinkViewInfoByLink(InnerGroup->Links(1));
    ASSERT_NE(Save, nullptr);
    POINT OnSave = Center(Save->Rect);
    EXPECT_EQ(Bar->GetLinkAtPos(Bar->ScreenToClient(Inner->ClientToScreen(OnSave))), nullptr);
    POINT OnOpen = Center(Inner->GetViewInfo()->GetLinkViewInfoByLink(InnerGroup->Links(0))->Rect);
    EXPECT_EQ(Bar->GetLinkAtPos(Bar->ScreenToClient(Inner->ClientToScreen(OnOpen))), G[0]->Links(0));
    // The click goes through the popup's loop once this call returns.
    PostMouse(Inner->GetHandle(), WM_MOUSEMOVE, OnSave.x, OnSave.y);
    PostMouse(Inner->GetHandle(), WM_LBUTTONDOWN, OnSave.x, OnSave.y, MK_LBUTTON);
    PostMouse(Inner->GetHandle(), WM_LBUTTONUP, OnSave.x, OnSave.y);
  }));
  EXPECT_FALSE(Controller()->GetPopup()->IsListed());
  EXPECT_EQ(Captions(G[0]), (std::vector<std::string>{"Open", "Save", "Close"}));
  ASSERT_EQ(ClickedLinks.size(), 1u);
  EXPECT_EQ(ClickedLinks[0], G[0]->Links(1));
}

TEST_F(PaneFixture, PopupSizesByItsGripAndEdgeAndEscCancels) {
  PaneOptions()->SetAdjustWidthByPopup(true);
  int Original = 0;
  ASSERT_TRUE(WithPopup([&](TdxNavBarPopupControl* P) {
    Original = Bar->GetOriginalWidth();
    TdxNavBarPopupInnerControl* Inner = P->GetInnerBar();
    RECT Before;
    GetWindowRect(P->GetHandle(), &Before);
    EXPECT_EQ(Before.right - Before.left, Original + 4);
    // The grip of the inner bar: a press there starts a drag shown by a frame.
    auto* InnerPane = static_cast<TdxNavBarNavigationPaneViewInfo*>(Inner->GetViewInfo());
    POINT Grip = Center(InnerPane->SizeGripBounds);
    ASSERT_FALSE(IsRectEmpty(&InnerPane->SizeGripBounds));
    PostMouse(Inner->GetHandle(), WM_MOUSEMOVE, Grip.x, Grip.y);
    Pump();
    EXPECT_TRUE(static_cast<TdxNavBarPopupInnerControlController*>(Inner->GetController())->GetGripHot());
    PostMouse(Inner->GetHandle(), WM_LBUTTONDOWN, Grip.x, Grip.y, MK_LBUTTON);
    Pump();
    ASSERT_TRUE(P->GetSizing());
    ASSERT_TRUE(P->GetSizeFrame());
    RECT F;
    GetWindowRect(P->GetSizeFrame()->GetHandle(), &F);
    EXPECT_TRUE(EqualRect(&F, &Before));
    // A hollow frame from its first showing: the popup shows through its middle.
    HRGN Region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(P->GetSizeFrame()->GetHandle(), Region), ERROR);
    EXPECT_TRUE(PtInRegion(Region, 0, Height(F) / 2));
    EXPECT_FALSE(PtInRegion(Region, (F.right - F.left) / 2, Height(F) / 2));
    DeleteObject(Region);
    // The drag is the popup's now: its moves place the frame, never below the minimum.
    POINT InPopup = P->ScreenToClient(Inner->ClientToScreen(Grip));
    PostMouse(P->GetHandle(), WM_MOUSEMOVE, InPopup.x + 40, InPopup.y, MK_LBUTTON);
    Pump();
    GetWindowRect(P->GetSizeFrame()->GetHandle(), &F);
    EXPECT_EQ(F.right - F.left, Before.right - Before.left + 40);
    PostMouse(P->GetHandle(), WM_MOUSEMOVE, 5, InPopup.y, MK_LBUTTON);
    Pump();
    GetWindowRect(P->GetSizeFrame()->GetHandle(), &F);
    EXPECT_EQ(F.right - F.left, Before.right - Before.left + 40);
    PostMouse(P->GetHandle(), WM_LBUTTONUP, InPopup.x + 40, InPopup.y);
    Pump();
    EXPECT_FALSE(P->GetSizing());
    EXPECT_EQ(P->GetSizeFrame(), nullptr);
    EXPECT_EQ(P->GetWidth(), Before.right - Before.left + 40);
    EXPECT_EQ(Inner->GetWidth(), Original + 40);
    // The right margin is the sizing edge; Esc gives the drag up and keeps the popup.
    int Edge = P->GetWidth() - 1;
    PostMouse(P->GetHandle(), WM_MOUSEMOVE, Edge, 20);
    Pump();
    EXPECT_TRUE(P->GetSizingEdgeHot());
    PostMouse(P->GetHandle(), WM_LBUTTONDOWN, Edge, 20, MK_LBUTTON);
    PostMouse(P->GetHandle(), WM_MOUSEMOVE, Edge + 30, 20, MK_LBUTTON);
    Pump();
    ASSERT_TRUE(P->GetSizing());
    SendMessageW(P->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(P->GetSizing());
    EXPECT_TRUE(P->IsListed());
    EXPECT_EQ(P->GetWidth(), Before.right - Before.left + 40);
    SendMessageW(P->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(P->IsListed());
  }));
  // The pane will expand to the width the popup was given.
  EXPECT_EQ(Bar->GetOriginalWidth(), Original + 40);
  PaneOptions()->SetCollapsed(false);
  Paint();
  EXPECT_EQ(Bar->GetWidth(), Original + 40);
}

TEST_F(PaneFixture, GroupControlMovesIntoThePopupAndBack) {
  G[0]->SetUseControl(true);
  TdxNavBarGroupControl* Holder = G[0]->GetControl();
  ASSERT_NE(Holder, nullptr);
  Holder->SetOriginalHeight(60);
  TEdit* Field = Add<TEdit>(RECT{4, 4, 100, 24}, Holder);
  ASSERT_TRUE(WithPopup([&](TdxNavBarPopupControl* P) {
    TdxNavBarPopupInnerControl* Inner = P->GetInnerBar();
    TdxNavBarGroup* InnerGroup = Inner->GetGroups()->Items(0);
    // The control is the popup's group's now, shown inside the inner bar, and takes the focus.
    EXPECT_EQ(Holder->GetParent(), Inner);
    EXPECT_EQ(Holder->GetGroup(), InnerGroup);
    EXPECT_EQ(InnerGroup->GetControl(), Holder);
    EXPECT_EQ(G[0]->GetControl(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Holder->GetHandle()));
    EXPECT_GT(Holder->GetWidth(), 0);
    EXPECT_FALSE(Inner->GetTabStop());
    EXPECT_EQ(P->GetActiveControl(), Field);
    // A group with a control takes the popup's full height.
    EXPECT_EQ(P->GetHeight(), P->GetPopupViewInfo()->GetMaxHeight());
    P->CloseUp();
  }));
  TdxNavBarGroup* InnerGroup = Controller()->GetPopup()->GetInnerBar()->GetGroups()->Items(0);
  EXPECT_EQ(Holder->GetParent(), Bar);
  EXPECT_EQ(Holder->GetGroup(), G[0]);
  EXPECT_EQ(G[0]->GetControl(), Holder);
  EXPECT_TRUE(G[0]->GetUseControl());
  EXPECT_FALSE(InnerGroup->GetUseControl());
  EXPECT_EQ(InnerGroup->GetControl(), nullptr);
  EXPECT_EQ(Field->GetParent(), Holder);
  EXPECT_TRUE(Field->HandleAllocated());
  // Expanded again, the pane shows it in its item panel.
  PaneOptions()->SetCollapsed(false);
  Paint();
  EXPECT_TRUE(IsWindowVisible(Holder->GetHandle()));
  RECT Shown = Holder->GetBoundsRect();
  RECT Panel = Pane()->GetItemPanel()->PanelBounds;
  RECT Both;
  EXPECT_TRUE(IntersectRect(&Both, &Shown, &Panel));
}

// A group's control shown in the popup covers the inner bar's corner: it draws the
// popup's size grip there itself, shows the sizing cursor over it and starts the
// popup's sizing from it.
TEST_F(PaneFixture, AGroupControlInThePopupCarriesItsSizeGrip) {
  G[0]->SetUseControl(true);
  TdxNavBarGroupControl* Holder = G[0]->GetControl();
  Holder->SetOriginalHeight(60);
  Holder->SetCursor(crHandPoint);
  // On an ordinary form it has no grip.
  RECT None = Holder->GripArea();
  EXPECT_TRUE(IsRectEmpty(&None));
  ASSERT_TRUE(WithPopup([&](TdxNavBarPopupControl* P) {
    TdxNavBarPopupInnerControl* Inner = P->GetInnerBar();
    auto* InnerPane = static_cast<TdxNavBarNavigationPaneViewInfo*>(Inner->GetViewInfo());
    RECT Grip = Holder->GripArea();
    ASSERT_FALSE(IsRectEmpty(&Grip));
    POINT Corner = Inner->ClientToScreen(POINT{InnerPane->SizeGripBounds.right, InnerPane->SizeGripBounds.bottom});
    EXPECT_EQ(Holder->ClientToScreen(POINT{Grip.right, Grip.bottom}).x, Corner.x);
    EXPECT_EQ(Holder->ClientToScreen(POINT{Grip.right, Grip.bottom}).y, Corner.y);
    SaveScreenshot("navbar-popup-group-control-grip");
    // Drawn on the control: the first of the three lines starts 4 pixels left of
    // the corner, one in from the border.
    RedrawWindow(Holder->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC DC = GetDC(Holder->GetHandle());
    EXPECT_EQ(GetPixel(DC, Grip.right - 1 - 4, Grip.bottom - 2), RGB(0, 0, 0));
    EXPECT_NE(GetPixel(DC, Grip.left - 2, Grip.top - 2), RGB(0, 0, 0));
    ReleaseDC(Holder->GetHandle(), DC);
    POINT C = Center(Grip);
    PostMouse(Holder->GetHandle(), WM_MOUSEMOVE, C.x, C.y);
    Pump();
    EXPECT_TRUE(Holder->GetGripHot());
    EXPECT_EQ(Holder->GetCursor(), crSizeWE);
    PostMouse(Holder->GetHandle(), WM_MOUSEMOVE, 2, 2);
    Pump();
    EXPECT_FALSE(Holder->GetGripHot());
    EXPECT_EQ(Holder->GetCursor(), crHandPoint);
    PostMouse(Holder->GetHandle(), WM_MOUSEMOVE, C.x, C.y);
    PostMouse(Holder->GetHandle(), WM_LBUTTONDOWN, C.x, C.y, MK_LBUTTON);
    Pump();
    EXPECT_TRUE(P->GetSizing());
    SendMessageW(P->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(P->GetSizing());
    P->CloseUp();
  }));
  None = Holder->GripArea();
  EXPECT_TRUE(IsRectEmpty(&None));
}

TEST(NavBarGroupControl, ScalingKeepsTheGivenHeightInProportionAndPointsNeedAParent) {
  TOwned<TForm> Form(TForm::Create(nullptr));
  TdxNavBar* Bar = TdxNavBar::Create(Form.get());
  Bar->SetParent(Form.get());
  TdxNavBarGroup* Group = Bar->GetGroups()->Add();
  Group->SetUseControl(true);
  TdxNavBarGroupControl* Holder = Group->GetControl();
  Holder->SetOriginalHeight(60);
  Holder->ScaleBy(3, 2);
  EXPECT_EQ(Holder->GetOriginalHeight(), 90);
  Holder->SetName("Holder");
  POINT P = Holder->ParentToClient(POINT{10, 10}, Bar);
  EXPECT_EQ(P.x, 10 - Holder->GetLeft());
  P = Holder->ParentToClient(POINT{0, 0}, Form.get());
  EXPECT_EQ(P.x, -Holder->GetLeft() - Bar->GetLeft());
  TPanel* Elsewhere = TPanel::Create(Form.get());
  Elsewhere->SetParent(Form.get());
  try {
    Holder->ParentToClient(POINT{0, 0}, Elsewhere);
    ADD_FAILURE() << "a panel beside the bar is no parent";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.GetMessage(), "Parent given is not a parent of 'Holder'");
  }
  TPanel* Loose = TPanel::Create(Form.get());
  Loose->SetName("Loose");
  try {
    Loose->ParentToClient(POINT{0, 0});
    ADD_FAILURE() << "a control without a parent";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.GetMessage(), "Control 'Loose' has no parent window");
  }
}

TEST_F(PaneFixture, ExplorerBarInAGroupControlCarriesThePopupGrip) {
  G[0]->SetUseControl(true);
  TdxNavBarGroupControl* Holder = G[0]->GetControl();
  Holder->SetOriginalHeight(120);
  TdxNavBar* Nested = Add<TdxNavBar>(RECT{0, 0, 100, 120}, Holder);
  Nested->SetAlign(alClient);
  Nested->SetView(16);
  // On an ordinary form the bar has no grip.
  RECT Grip;
  EXPECT_EQ(Office11PopupGrip(Nested, Grip), nullptr);
  ASSERT_TRUE(WithPopup([&](TdxNavBarPopupControl* P) {
    ASSERT_EQ(Office11PopupGrip(Nested, Grip), P);
    // The grip is the inner bar's, in the nested bar's coordinates, drawn by the nested bar.
    auto* InnerPane = static_cast<TdxNavBarNavigationPaneViewInfo*>(P->GetInnerBar()->GetViewInfo());
    POINT Screen =
        P->GetInnerBar()->ClientToScreen(POINT{InnerPane->SizeGripBounds.right, InnerPane->SizeGripBounds.bottom});
    EXPECT_EQ(Nested->ClientToScreen(POINT{Grip.right, Grip.bottom}).x, Screen.x);
    EXPECT_EQ(Nested->ClientToScreen(POINT{Grip.right, Grip.bottom}).y, Screen.y);
    InvalidateRect(Nested->GetHandle(), nullptr, FALSE);
    UpdateWindow(Nested->GetHandle());
    HDC DC = Nested->GetOffscreenBitmap()->GetCanvas()->GetHandle();
    // The first of the three lines starts 4 pixels left of the corner, one in from the border.
    EXPECT_EQ(GetPixel(DC, Grip.right - 1 - 4, Grip.bottom - 2), RGB(0, 0, 0));
    // Over it the mouse sizes the popup.
    POINT C = Center(Grip);
    PostMouse(Nested->GetHandle(), WM_MOUSEMOVE, C.x, C.y);
    Pump();
    EXPECT_TRUE(static_cast<TdxNavBarOffice11ExplorerBarController*>(Nested->GetController())->GetGripHot());
    PostMouse(Nested->GetHandle(), WM_LBUTTONDOWN, C.x, C.y, MK_LBUTTON);
    Pump();
    EXPECT_TRUE(P->GetSizing());
    SendMessageW(P->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(P->GetSizing());
    P->CloseUp();
  }));
}

TEST_F(PaneFixture, ConfigurationMenuListsCommandsGroupsAndHiddenButtons) {
  Bar->SetNavigationPaneMaxVisibleGroups(2);
  Bar->SetWidth(60);  // room for one overflow icon only
  Paint();
  ASSERT_EQ(Overflow()->ItemCount(), 3);
  ASSERT_EQ(Overflow()->ShownButtonCount, 1);
  Pane()->UpdateOverflowMenu();
  TMenuItem* Root = Pane()->GetConfigurationMenu()->GetItems();
  ASSERT_EQ(Root->GetCount(), 6);
  EXPECT_EQ(Root->GetItem(0)->GetCaption(), "Show &More Buttons");
  EXPECT_TRUE(Root->GetItem(0)->GetEnabled());
  EXPECT_EQ(Root->GetItem(1)->GetCaption(), "Show &Fewer Buttons");
  EXPECT_EQ(Root->GetItem(2)->GetCaption(), "&Add or Remove Buttons");
  ASSERT_EQ(Root->GetItem(2)->GetCount(), 5);
  EXPECT_EQ(Root->GetItem(2)->GetItem(3)->GetTag(), 3);
  EXPECT_TRUE(Root->GetItem(2)->GetItem(3)->GetChecked());
  EXPECT_TRUE(Root->GetItem(3)->IsLine());
  // The two groups beyond the shown icon, carrying their group.
  EXPECT_EQ(Root->GetItem(4)->GetCaption(), "Mail");
  EXPECT_EQ(Root->GetItem(4)->GetTag(), reinterpret_cast<std::intptr_t>(G[3]));
  EXPECT_EQ(Root->GetItem(5)->GetTag(), reinterpret_cast<std::intptr_t>(G[4]));
  for (int K = 0; K < Root->GetCount(); ++K) EXPECT_TRUE(Root->GetItem(K)->IsOwnerDrawn());
  // Clicking them acts on the bar.
  Root->GetItem(2)->GetItem(1)->Click();
  EXPECT_FALSE(G[1]->GetVisible());
  Root->GetItem(5)->Click();
  EXPECT_EQ(Bar->GetActiveGroup(), G[4]);
  Root->GetItem(0)->Click();
  EXPECT_EQ(Bar->GetNavigationPaneMaxVisibleGroups(), 3);
  // Without customizing the sub-menu goes; the hidden groups stay.
  PaneOptions()->SetAllowCustomizing(false);
  Paint();
  Pane()->UpdateOverflowMenu();
  EXPECT_EQ(Root->GetItem(2)->GetCaption(), "-");
}

TEST_F(PaneFixture, PartHintsAndTheirSwitch) {
  PaneOptions()->SetCollapsible(true);
  Bar->SetNavigationPaneMaxVisibleGroups(3);
  Paint();
  auto HintAt = [&](POINT P) {
    THintInfo H{};
    H.CursorPos = P;
    bool Show = false;
    Controller()->PrepareHintShow(H, Show);
    return Show ? H.HintStr : std::string("<none>");
  };
  EXPECT_EQ(HintAt(Center(Overflow()->SignBounds)), "Configure buttons");
  EXPECT_EQ(HintAt(Center(Overflow()->Buttons[1].ButtonBounds)), "Notes");
  EXPECT_EQ(HintAt(Center(Pane()->HeaderSignBounds)), "Minimize Navigation Pane");
  PaneOptions()->SetShowOverflowPanelHints(false);
  EXPECT_EQ(HintAt(Center(Overflow()->SignBounds)), "<none>");
  PaneOptions()->SetShowOverflowPanelHints(true);
  PaneOptions()->SetCollapsed(true);
  Paint();
  EXPECT_EQ(HintAt(Center(Pane()->HeaderSignBounds)), "Expand Navigation Pane");
  EXPECT_EQ(HintAt(Center(Pane()->GetItemPanel()->CollapseBarBounds)), "Click to expand Navigation Pane");
}

TEST_F(PaneFixture, AccessiblePartsFollowThePane) {
  Bar->SetNavigationPaneMaxVisibleGroups(3);
  Bar->SetWidth(60);
  Paint();
  auto* Root = Bar->GetAccessibilityHelper();
  // The pane's four helpers come first, then the five groups.
  ASSERT_EQ(Root->ChildCount(), 4 + 5);
  auto* OverflowH = dynamic_cast<TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper*>(Root->ChildHelper(3));
  ASSERT_NE(OverflowH, nullptr);
  ASSERT_EQ(Overflow()->ShownButtonCount, 1);
  ASSERT_EQ(OverflowH->ChildCount(), 3);  // two buttons and the chevron
  EXPECT_EQ(OverflowH->ChildHelper(0)->StateOf(0), 0);
  EXPECT_EQ(OverflowH->ChildHelper(1)->StateOf(0), STATE_SYSTEM_INVISIBLE);
  auto* ItemPanel = Pane()->GetItemPanel()->GetAccessibilityHelper();
  EXPECT_EQ(ItemPanel->StateOf(0), STATE_SYSTEM_INVISIBLE);
  EXPECT_EQ(Pane()->GetHeaderSignAccessibilityHelper()->StateOf(0), STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE);
  // Collapsed: the active group's links in order, then the collapse bar.
  PaneOptions()->SetCollapsible(true);
  Bar->SetHeight(500);
  PaneOptions()->SetCollapsed(true);
  Paint();
  EXPECT_EQ(ItemPanel->StateOf(0), 0);
  ASSERT_EQ(ItemPanel->ChildCount(), G[0]->LinkCount() + 1);
  for (int K = 0; K < G[0]->LinkCount(); ++K)
    EXPECT_EQ(Pane()->GetItemPanel()->Entries[static_cast<size_t>(K)].Link, G[0]->Links(K));
  // Enter on an entry clicks its link.
  I[1]->OnClick = Bind(this, &PaneFixture::ItemClick);
  auto* Entry = dynamic_cast<TdxNavBarCustomAccessibilityHelper*>(ItemPanel->ChildHelper(1));
  WORD Enter = VK_RETURN;
  Entry->KeyDown(Enter);
  Entry->KeyUp(Enter);
  EXPECT_EQ(Log, (std::vector<std::string>{"Save"}));
}

TEST_F(PaneFixture, EnterOnTheChevronOpensTheConfigurationMenu) {
  Bar->SetNavigationPaneMaxVisibleGroups(3);
  Paint();
  auto* OverflowH = dynamic_cast<TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper*>(
      Bar->GetAccessibilityHelper()->ChildHelper(3));
  ASSERT_NE(OverflowH, nullptr);
  auto* Chevron =
      dynamic_cast<TdxNavBarCustomAccessibilityHelper*>(OverflowH->ChildHelper(OverflowH->ChildCount() - 1));
  ASSERT_NE(Chevron, nullptr);
  bool Seen = false;
  TTimerCall::After(100, [&] {
    Seen = true;
    EXPECT_EQ(Controller()->GetOpenPart(), (TdxNavBarPartRef{npChevron, -1}));
    EXPECT_EQ(Pane()->GetConfigurationMenu()->GetItems()->GetItem(0)->GetCaption(), "Show &More Buttons");
    EndMenu();
  });
  WORD Enter = VK_RETURN;
  Chevron->KeyDown(Enter);
  Chevron->KeyUp(Enter);
  EXPECT_TRUE(Seen);
  EXPECT_EQ(Controller()->GetOpenPart(), dxNavBarPartNone);
}
