// The bar under real mouse messages: hot tracking, clicks, scroll buttons, the
// wheel, hints, dragging links and groups, and the control splitter.
#include "tests/suite_navbar/NavBarFixture.h"

#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/ListControls.h"
#include "framework/Screen.h"
#include "framework/StringLists.h"
#include "suite/navbar/NavBarController.h"
#include "suite/navbar/NavBarExplorerViews.h"
#include "suite/navbar/NavBarScrollBar.h"
#include "suite/navbar/NavBarViewsFactory.h"
#include "tests/net/PoisonedFree.h"

namespace {
// View 10 with a controller as big as a component: the fenced allocator takes
// its pages away when it is freed, so that a touch afterwards is counted.
class TFencedController : public TdxNavBarExplorerBarController {
  SONVELT_CLASS(TFencedController, TdxNavBarExplorerBarController)
public:
  using TdxNavBarExplorerBarController::TdxNavBarExplorerBarController;
  char Padding[256] = {};
};
class TFencedPainter : public TdxNavBarAdvExplorerBarPainter {
  SONVELT_CLASS(TFencedPainter, TdxNavBarAdvExplorerBarPainter)
public:
  using TdxNavBarAdvExplorerBarPainter::TdxNavBarAdvExplorerBarPainter;
  // The painter names the controller class, so registering this painter under a view number is
  // enough to make the bar run on the fenced controller.
  TClassOf<TdxNavBarController> GetControllerClass() override { return TFencedController::StaticClass(); }
};
constexpr int FencedView = 40;

struct InteractionFixture : NavBarFixture {
  // The handlers below append here as they fire, so one comparison checks which events came, how
  // many, and in what order. A test that reads it more than once clears it in between.
  std::vector<std::string> Log;
  // A null link is logged too: it is how the bar reports that the mouse has left a link.
  void LinkHotTrack(TObject*, TdxNavBarItemLink* L) {
    Log.push_back(L ? "link " + L->GetItem()->GetCaption() : "no link");
  }
  void GroupHotTrack(TObject*, TdxNavBarGroup* Gr) { Log.push_back(Gr ? "group " + Gr->GetCaption() : "no group"); }
  void GroupClick(TObject*, TdxNavBarGroup* Gr) { Log.push_back(Gr->GetCaption()); }
  void BarLinkClick(TObject*, TdxNavBarItemLink*) { Log.push_back("bar"); }
  void ItemClick(TObject*) { Log.push_back("item"); }
  void ActionExecute(TObject*) { Log.push_back("action"); }
  // Has to be set before the click, because SwitchView reads it while the click is still being
  // handled.
  int NextView = 0;
  void SwitchView(TObject*) { Bar->SetView(NextView); }
  struct TDragOverCall {
    TDragState State;
    bool Accept;
    TdxNavBarGroup* Target;
    int Index;
  };
  std::vector<TDragOverCall> DragOvers;
  // Accept is stored before it is overwritten, so the record holds the bar's own answer while the
  // caller gets true. The drop target and index are read from the bar during the call, since they
  // change with the next move.
  void BarDragOver(TObject*, TObject*, int, int, TDragState State, bool& Accept) {
    DragOvers.push_back(TDragOverCall{State, Accept, Bar->GetDropTargetGroup(), Bar->GetDropIndex()});
    Accept = true;
  }
  // The width stays at 180 and the height decides whether the content fits: 100 or 200 brings out
  // scroll buttons or a scroll bar, 400 gives room for the groups. Painting comes last, as the
  // tests then take their mouse points from the view info rectangles.
  void Use(int View, int Height = 300) {
    Bar->SetView(View);
    Bar->SetBounds(0, 0, 180, Height);
    Paint();
  }
  // Inside the fixture this name hides the framework's global object, which the tests therefore
  // write as ::Screen.
  POINT Screen(POINT P) { return Bar->ClientToScreen(P); }
  // The move comes first so that the bar has seen the mouse at P before the button goes down
  // there.
  void Down(POINT P) {
    Move(P);
    PostMouse(Wnd(), WM_LBUTTONDOWN, P.x, P.y, MK_LBUTTON);
    Pump();
  }
  // Sends no move of its own. A release away from the press needs a Move before it.
  void Up(POINT P) {
    PostMouse(Wnd(), WM_LBUTTONUP, P.x, P.y);
    Pump();
  }
  void ClickAt(POINT P) {
    Down(P);
    Up(P);
  }
  // The framework's drag follows the cursor and holds the capture.
  void DragTo(POINT P) {
    // The posted message carries 0 as its position, so the cursor has to be in place, in screen
    // coordinates, before the message is handled.
    POINT S = Screen(P);
    SetCursorPos(S.x, S.y);
    PostMessageW(GetCapture(), WM_MOUSEMOVE, MK_LBUTTON, 0);
    Pump();
  }
  void Drop() {
    // No point is given: the drop lands where the last DragTo left the cursor. It needs a running
    // drag, as without a capture window the message reaches no window.
    PostMessageW(GetCapture(), WM_LBUTTONUP, 0, 0);
    Pump();
  }
  // Six pixels down is beyond the three a press may wander before it becomes a drag. A failed
  // ASSERT here leaves this helper only, and the calling test runs on.
  void StartDrag(POINT From) {
    Down(From);
    Move(POINT{From.x, From.y + 6}, MK_LBUTTON);
    ASSERT_TRUE(Bar->IsDragging());
  }
  // Works from the last layout, so a test paints after changing links or groups and before asking
  // for a point.
  POINT LinkAt(int Group, int Link) { return Center(LVI(Group, Link)->ImageRect); }
  std::vector<std::string> Captions(TdxNavBarGroup* Group) {
    std::vector<std::string> R;
    for (int K = 0; K < Group->LinkCount(); ++K) R.push_back(Group->Links(K)->GetItem()->GetCaption());
    return R;
  }
};
}  // namespace

TEST_F(InteractionFixture, HotTrackingFollowsTheMouse) {
  Use(0);
  Bar->OnLinkHotTrack = Bind(this, &InteractionFixture::LinkHotTrack);
  Bar->OnGroupHotTrack = Bind(this, &InteractionFixture::GroupHotTrack);
  Move(LinkAt(0, 1));
  EXPECT_EQ(Bar->GetHotTrackedLink(), G[0]->Links(1));
  EXPECT_TRUE(LVI(0, 1)->GetState() & nsHotTracked);
  Move(Center(GVI(2)->CaptionRect));
  EXPECT_EQ(Bar->GetHotTrackedLink(), nullptr);
  EXPECT_EQ(Bar->GetHotTrackedGroup(), G[2]);
  // Two moves give three entries: going from the link to the caption first reports that no link is
  // hot, then names the group.
  EXPECT_EQ(Log, (std::vector<std::string>{"link Save", "no link", "group Help"}));
}

TEST_F(InteractionFixture, ClickRunsTheItemsHandlerElseItsActionElseTheBars) {
  Use(0);
  TAction* A = TAction::Create(Form);
  A->OnExecute = Bind(this, &InteractionFixture::ActionExecute);
  Bar->OnLinkClick = Bind(this, &InteractionFixture::BarLinkClick);
  // The bar's own handler stays set in all three rows, so the first row has every handler in place
  // and must still log a single entry. Each later row takes away the one that ran before it.
  struct Case {
    bool ItemHandler, Action;
    const char* Runs;
  } Cases[] = {{true, true, "item"}, {false, true, "action"}, {false, false, "bar"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Runs);
    Log.clear();
    // The empty event removes the handler that an earlier row had set.
    I[0]->OnClick = C.ItemHandler ? Bind(this, &InteractionFixture::ItemClick) : TNotifyEvent();
    I[0]->SetAction(C.Action ? A : nullptr);
    Paint();
    ClickAt(LinkAt(0, 0));
    EXPECT_EQ(Log, std::vector<std::string>{C.Runs});
  }
  // Pressing, moving off and releasing elsewhere clicks nothing.
  Bar->SetDragDropFlags(TdxNavBarDragDropFlags{});
  // The last row left neither an item handler nor an action, so a stray click from here on would
  // show up as "bar".
  Log.clear();
  Down(LinkAt(0, 0));
  // With the drag-drop flags cleared, moving with the button held remains a plain press and does
  // not turn into a link drag.
  Move(LinkAt(0, 2), MK_LBUTTON);
  Up(LinkAt(0, 2));
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Bar->GetPressedLink(), nullptr);
  // A disabled link does not react.
  I[2]->SetEnabled(false);
  Paint();
  ClickAt(LinkAt(0, 2));
  EXPECT_TRUE(Log.empty());
}

// The handler runs inside the old view's controller, which the new view frees.
TEST_F(InteractionFixture, AClickHandlerMaySwitchTheView) {
  RegisterView(FencedView, "Fenced", TFencedPainter::StaticClass());
  // Unregisters the view however the test ends. The last round starts in view 19 and switches to
  // 10, so the bar no longer uses the fenced view by then.
  struct TUnregister {
    ~TUnregister() { UnregisterView(FencedView); }
  } Unregister;
  for (int View : {FencedView, 8, 9, 10, 11, 12, 16, 18, 19}) {
    SCOPED_TRACE(View);
    // The counter runs on across rounds, so the round compares with its value at the start and not
    // with zero.
    const int Touches = FreedMemoryTouches();
    Use(View, 400);
    // The target must differ from the current view, or no controller would be replaced: view 10
    // goes to 8, and the others go to 10.
    NextView = View == 10 ? 8 : 10;
    I[1]->OnClick = Bind(this, &InteractionFixture::SwitchView);
    ClickAt(LinkAt(0, 1));
    EXPECT_EQ(Bar->GetView(), NextView);
    EXPECT_EQ(FreedMemoryTouches(), Touches);
    // A group's caption click as well (the task pane shows the active group's only).
    Use(View, 400);
    TdxNavBarGroup* Clicked = GVI(2) ? G[2] : G[0];
    Clicked->OnClick = Bind(this, &InteractionFixture::SwitchView);
    ClickAt(Center(VI()->GetGroupViewInfoByGroup(Clicked)->CaptionRect));
    EXPECT_EQ(Bar->GetView(), NextView);
    EXPECT_EQ(FreedMemoryTouches(), Touches);
    // The group outlives the view, so its handler has to go, or a later caption click would switch
    // views again.
    Clicked->OnClick = TNotifyEvent();
    // The bar goes on working in the new view.
    Paint();
    Log.clear();
    I[0]->OnClick = Bind(this, &InteractionFixture::ItemClick);
    ClickAt(LinkAt(0, 0));
    EXPECT_EQ(Log, std::vector<std::string>{"item"});
  }
}

TEST_F(InteractionFixture, ClickingACaptionActivatesItsGroup) {
  Use(0);
  Bar->OnGroupClick = Bind(this, &InteractionFixture::GroupClick);
  ClickAt(Center(GVI(1)->CaptionRect));
  EXPECT_EQ(Bar->GetActiveGroup(), G[1]);
  EXPECT_EQ(Log, std::vector<std::string>{"Edit"});
}

TEST_F(InteractionFixture, AHeldScrollButtonRepeatsUntilReleased) {
  // At a height of 100 the three links of the first group do not fit, which brings out the bottom
  // button.
  Use(0, 100);
  ASSERT_TRUE(VI()->IsBottomScrollButtonVisible());
  POINT B = Center(VI()->BottomScrollButtonRect);
  Down(B);
  // The press itself scrolls one link at once. The timer adds the further steps while the button
  // is held.
  EXPECT_EQ(G[0]->GetTopVisibleLinkIndex(), 1);
  EXPECT_TRUE(Bar->GetScrollTimer()->GetEnabled());
  // The button stays under the mouse while the links scroll.
  EXPECT_TRUE(PumpUntil([&] { return G[0]->GetTopVisibleLinkIndex() == 2; }, 2000));
  Up(B);
  EXPECT_FALSE(Bar->GetScrollTimer()->GetEnabled());
  EXPECT_FALSE(Bar->GetBottomHeld());
  // The top button scrolls back.
  Paint();
  ClickAt(Center(VI()->TopScrollButtonRect));
  // The hold ended with link 2 on top, so one step back leaves link 1 there.
  EXPECT_EQ(G[0]->GetTopVisibleLinkIndex(), 1);
}

TEST_F(InteractionFixture, TheWheelScrollsByALineOrWithCtrlByAPage) {
  Use(10, 200);
  TdxNavBarScrollBar* S = Bar->GetScrollBar();
  ASSERT_TRUE(S->GetVisible());
  POINT P = Screen(POINT{60, 60});
  SetCursorPos(P.x, P.y);
  // WM_MOUSEWHEEL takes screen coordinates, unlike the button messages. The delta travels in the
  // high word, and the cast to WORD keeps the bits of a negative value.
  auto Wheel = [&](int Delta, WPARAM Keys) {
    PostMessageW(Wnd(), WM_MOUSEWHEEL, MAKEWPARAM(Keys, static_cast<WORD>(Delta)), MAKELPARAM(P.x, P.y));
    Pump();
  };
  Wheel(-120, 0);
  EXPECT_EQ(S->Position(), 22);
  {
    // Ctrl is held down as a key as well as passed in the message flags, and the block ends the
    // hold before the next plain notch.
    THeldKeys Ctrl({VK_CONTROL});
    Wheel(-120, MK_CONTROL);
  }
  // A page is added to the 22 of the first notch, but the position stops at Max less Page. With a
  // Max of 300 and a Page of 200, for instance, 222 would be cut to 100.
  EXPECT_EQ(S->Position(), std::min(22 + S->Page(), S->Max() - S->Page()));
  // Ten notches of 22 make 220, enough to reach the top, where the position stays at 0 and does
  // not go negative.
  for (int K = 0; K < 10; ++K) Wheel(120, 0);
  EXPECT_EQ(S->Position(), 0);
  // The groups move with the position.
  Wheel(-120, 0);
  Paint();
  // The first caption starts at 12 when nothing is scrolled, so one notch puts its top at -10,
  // partly above the bar.
  EXPECT_EQ(GVI(0)->CaptionRect.top, 12 - 22);
}

TEST_F(InteractionFixture, TheWheelGoesFirstToAScrollingListInsideAGroup) {
  G[0]->SetUseControl(true);
  TdxNavBarGroupControl* Holder = G[0]->GetControl();
  ASSERT_NE(Holder, nullptr);
  // Forty lines cannot fit in a height of 60, so the list has something to scroll.
  Holder->SetOriginalHeight(60);
  TListBox* List = Add<TListBox>(RECT{0, 0, 100, 60}, Holder);
  List->SetAlign(alClient);
  for (int K = 0; K < 40; ++K) List->GetItems()->Add("line " + std::to_string(K));
  Use(10, 200);
  ASSERT_TRUE(Bar->GetScrollBar()->GetVisible());
  auto TopIndex = [&] { return static_cast<int>(SendMessageW(List->GetHandle(), LB_GETTOPINDEX, 0, 0)); };
  auto Wheel = [&](POINT Client) {
    POINT P = Screen(Client);
    SetCursorPos(P.x, P.y);
    // Posted to the window under the cursor, so over the list it is the list's window that gets
    // the message first, and over a caption the bar's.
    PostMessageW(WindowFromPoint(P), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(P.x, P.y));
    Pump();
  };
  // Over the list: the list scrolls, the bar stays.
  RECT L;
  GetWindowRect(List->GetHandle(), &L);
  // The window rectangle is in screen coordinates, while the Wheel lambda expects client
  // coordinates and converts them back itself.
  POINT OnList = Bar->ScreenToClient(POINT{(L.left + L.right) / 2, (L.top + L.bottom) / 2});
  Wheel(OnList);
  EXPECT_GT(TopIndex(), 0);
  EXPECT_EQ(Bar->GetScrollBar()->Position(), 0);
  // Over a caption: the bar scrolls.
  const int ListTop = TopIndex();
  Wheel(Center(GVI(1)->CaptionRect));
  EXPECT_GT(Bar->GetScrollBar()->Position(), 0);
  EXPECT_EQ(TopIndex(), ListTop);
}

TEST_F(InteractionFixture, ADragStartsOnlyMoreThanThreePixelsFromThePress) {
  Use(0);
  const POINT P = LinkAt(0, 0);
  Down(P);
  // Three pixels on both axes is a diagonal of about 4.2, and still no drag starts: the axes are
  // measured separately.
  Move(POINT{P.x + 3, P.y - 3}, MK_LBUTTON);
  EXPECT_FALSE(Bar->IsDragging());
  // The distance counts from the press and not from the previous move: the offset here is 0 across
  // and 4 down.
  Move(POINT{P.x, P.y + 4}, MK_LBUTTON);
  EXPECT_TRUE(Bar->IsDragging());
  // Escape goes to the window holding the capture, which is the drag's, and cancels it without a
  // drop.
  PostMessageW(GetCapture(), WM_KEYDOWN, VK_ESCAPE, 1);
  Pump();
  EXPECT_FALSE(Bar->IsDragging());
}

TEST_F(InteractionFixture, TheThreeCursorsAreInTheScreensTableAndAHotLinkShowsTheHand) {
  const struct {
    int Slot;
    POINT HotSpot;
  } Cursors[] = {{-1120, {0, 0}}, {-1119, {0, 0}}, {-1118, {6, 0}}};
  for (const auto& C : Cursors) {
    SCOPED_TRACE(C.Slot);
    HCURSOR H = ::Screen->GetCursors(C.Slot);
    ASSERT_NE(H, nullptr);
    EXPECT_NE(H, ::Screen->GetCursors(0));
    ICONINFO Info{};
    // GetIconInfo hands out new bitmaps that the caller must delete, which the end of the loop
    // does.
    ASSERT_TRUE(GetIconInfo(H, &Info));
    EXPECT_FALSE(Info.fIcon);
    EXPECT_EQ(static_cast<int>(Info.xHotspot), C.HotSpot.x);
    EXPECT_EQ(static_cast<int>(Info.yHotspot), C.HotSpot.y);
    // Monochrome: a mask of AND and XOR halves and no colour bitmap.
    EXPECT_EQ(Info.hbmColor, nullptr);
    BITMAP Mask{};
    GetObjectW(Info.hbmMask, sizeof Mask, &Mask);
    EXPECT_EQ(Mask.bmWidth, 32);
    // Twice the cursor's 32 rows, because the two halves are stacked in one bitmap.
    EXPECT_EQ(Mask.bmHeight, 64);
    DeleteObject(Info.hbmMask);
    if (Info.hbmColor) DeleteObject(Info.hbmColor);
  }
  EXPECT_NE(::Screen->GetCursors(-1120), ::Screen->GetCursors(-1119));
  Use(0);
  Move(LinkAt(0, 1));
  // Sent and not posted, so the cursor is already set when the next line reads it. The hit-test
  // code says the mouse is in the client area.
  SendMessageW(Wnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Wnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), ::Screen->GetCursors(-1118));
}

TEST_F(InteractionFixture, HintsShowTheShortTextBesideTheLink) {
  Use(0);
  Bar->SetShowLinksHint(true);
  // The part before the bar character is the short hint. Its 8 characters at 6 pixels each give
  // the 48 in the rectangle expected below, and the margin of 6 makes the width 54.
  I[1]->SetHint("Save all|Saves every open sound");
  THintInfo Info;
  Info.HintControl = Bar;
  Info.CursorPos = LinkAt(0, 1);
  // The message answers 0 when the hint may be shown and 1 when it is suppressed.
  LRESULT Hidden = Bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info));
  EXPECT_EQ(Hidden, 0);
  EXPECT_EQ(Info.HintStr, "Save all");
  EXPECT_EQ(Info.HintWindowClass.Get(), TdxNavBarHintWindow::StaticClass());
  EXPECT_EQ(Info.CursorRect, LVI(0, 1)->Rect);
  // Measured with the hint font, grown by 6 and moved 20 to the right.
  EXPECT_EQ(VI()->HintRect, (RECT{20, 0, 20 + 6 * 8 + 6, 13 + 6}));
  // Groups show their hint only when asked to.
  G[1]->SetHint("Edit commands");
  // Starts from a blank record, so the text of the link's hint cannot pass for the group's.
  Info = THintInfo{};
  Info.HintControl = Bar;
  Info.CursorPos = Center(GVI(1)->CaptionRect);
  EXPECT_EQ(Bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info)), 1);
  Bar->SetShowGroupsHint(true);
  EXPECT_EQ(Bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info)), 0);
  EXPECT_EQ(Info.HintStr, "Edit commands");
}

// The application keeps one hint window for all controls; the bar whose hint it
// showed may go while the window stays. The window forgets that bar, measures and
// paints as a plain hint afterwards, and the next bar's hint is that bar's.
TEST_F(InteractionFixture, TheHintWindowForgetsABarThatWent) {
  Use(0);
  Bar->SetShowHint(true);
  Bar->SetShowLinksHint(true);
  I[1]->SetHint("Save all");
  Application->ActivateHint(Screen(LinkAt(0, 1)));
  auto* Window = dynamic_cast<TdxNavBarHintWindow*>(Application->GetHintWindow());
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(Window->GetNavBar(), Bar);
  EXPECT_TRUE(Window->IsHintVisible());
  // Copied now, because the view info goes with the bar and the comparison comes after that.
  RECT BarsRect = VI()->HintRect;

  // A second bar prepares a hint it does not show, then both bars go.
  TdxNavBar* Other = Add<TdxNavBar>(RECT{200, 0, 380, 300});
  Pump();
  THintInfo Info;
  Info.HintControl = Other;
  Info.CursorPos = POINT{5, 5};
  // This leaves Other as the latest bar to have prepared a hint, while the window on screen still
  // belongs to the first bar.
  Other->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info));
  Free(Other);
  Free(Bar);
  // Bar is the fixture's own pointer and would otherwise dangle.
  Bar = nullptr;
  EXPECT_FALSE(Window->IsHintVisible());
  EXPECT_EQ(Window->GetNavBar(), nullptr);
  RECT Plain = Window->CalcHintRect(300, "Save all");
  EXPECT_FALSE(EqualRect(&Plain, &BarsRect));
  EXPECT_GT(Plain.right - Plain.left, 0);
  EXPECT_EQ(Window->GetNavBar(), nullptr);
  // Shown again for some other control, it paints as a plain hint.
  Window->ActivateHint(RECT{0, 0, Plain.right, Plain.bottom}, "Save all");
  // Forces the painting to happen now, with no bar behind the window.
  UpdateWindow(Window->GetHandle());
  Pump();
  EXPECT_TRUE(Window->IsHintVisible());
  Application->CancelHint();
}

TEST_F(InteractionFixture, DraggingALinkDownItsGroupMovesIt) {
  Use(0);
  StartDrag(LinkAt(0, 0));
  EXPECT_EQ(GetCapture() != nullptr, true);
  // Three pixels above the bottom edge lies in the lower half of the last link, which means the
  // place after it: index 3 in a group of three.
  DragTo(POINT{60, LVI(0, 2)->Rect.bottom - 3});
  EXPECT_EQ(Bar->GetDropIndex(), 3);
  Drop();
  EXPECT_FALSE(Bar->IsDragging());
  // The drop index counts the links before the move. Open leaves place 0, the others shift up, and
  // index 3 becomes the last place, 2.
  EXPECT_EQ(Captions(G[0]), (std::vector<std::string>{"Save", "Close", "Open"}));
}

TEST_F(InteractionFixture, DraggingALinkIntoAnotherGroupMovesOrWithCtrlCopiesIt) {
  Use(10, 400);
  Bar->SetAllowSelectLinks(true);
  G[0]->SetSelectedLinkIndex(0);
  StartDrag(LinkAt(0, 0));
  DragTo(POINT{60, LVI(1, 1)->Rect.bottom - 3});
  EXPECT_EQ(Bar->GetDropTargetGroup(), G[1]);
  Drop();
  EXPECT_EQ(Captions(G[0]), (std::vector<std::string>{"Save", "Close"}));
  EXPECT_EQ(Captions(G[1]), (std::vector<std::string>{"Cut", "Copy", "Open"}));
  // The selected link was the one that left, so the group has no selection and does not pass it on
  // to Save, now at index 0.
  EXPECT_EQ(G[0]->GetSelectedLinkIndex(), -1);
  // With Ctrl the dragged link stays and the target gets a second link.
  Paint();
  StartDrag(LinkAt(0, 0));
  // Near the top edge the place is before the link, so the copy goes in front of About.
  DragTo(POINT{60, LVI(2, 0)->Rect.top + 3});
  {
    // Ctrl is pressed only for the drop, after the dragging is done, so it is the key's state at
    // the release that decides between copy and move.
    THeldKeys Ctrl({VK_CONTROL});
    EXPECT_NE(Bar->GetDragItem(), nullptr);
    Drop();
  }
  EXPECT_EQ(Captions(G[0]), (std::vector<std::string>{"Save", "Close"}));
  EXPECT_EQ(Captions(G[2]), (std::vector<std::string>{"Save", "About"}));
}

TEST_F(InteractionFixture, DroppingALinkBesideItselfIsRefused) {
  Use(0);
  StartDrag(LinkAt(0, 1));
  DragTo(POINT{60, LVI(0, 1)->Rect.bottom - 3});
  // Starts as true, so the false below must come from the bar.
  bool Accept = true;
  Bar->DragOver(nullptr, 60, LVI(0, 1)->Rect.bottom - 3, dsDragMove, Accept);
  EXPECT_FALSE(Accept);
  PostMessageW(GetCapture(), WM_KEYDOWN, VK_ESCAPE, 1);
  Pump();
  EXPECT_FALSE(Bar->IsDragging());
  EXPECT_EQ(Captions(G[0]), (std::vector<std::string>{"Open", "Save", "Close"}));
}

// The application's handler runs once per drag-over, last, and sees the target
// the bar computed and the bar's own answer.
TEST_F(InteractionFixture, OnDragOverHasTheLastWordOnceWithTheComputedTarget) {
  Use(10, 400);
  Bar->OnDragOver = Bind(this, &InteractionFixture::BarDragOver);
  StartDrag(LinkAt(0, 1));
  DragTo(POINT{60, LVI(0, 2)->Rect.bottom - 3});
  // Beside itself: the bar refuses, the handler accepts.
  DragOvers.clear();
  bool Accept = false;
  // Called directly, with client coordinates, so that exactly one call is made. The lower edge of
  // link 1 gives index 2, which is where that link already ends.
  Bar->DragOver(nullptr, 60, LVI(0, 1)->Rect.bottom - 3, dsDragMove, Accept);
  ASSERT_EQ(DragOvers.size(), 1u);
  EXPECT_FALSE(DragOvers[0].Accept);
  EXPECT_EQ(DragOvers[0].Target, G[0]);
  EXPECT_EQ(DragOvers[0].Index, 2);
  EXPECT_TRUE(Accept);
  // Moved into the next group (the platform may report a move more than once):
  // every call has the bar's acceptance and the new target.
  DragOvers.clear();
  DragTo(POINT{60, LVI(1, 0)->Rect.top + 3});
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(DragOvers.empty());
  for (const TDragOverCall& C : DragOvers) {
    EXPECT_EQ(C.State, dsDragMove);
    EXPECT_TRUE(C.Accept);
    EXPECT_EQ(C.Target, G[1]);
    EXPECT_EQ(C.Index, 0);
  }
  PostMessageW(GetCapture(), WM_KEYDOWN, VK_ESCAPE, 1);
  Pump();
  EXPECT_FALSE(Bar->IsDragging());
}

TEST_F(InteractionFixture, DraggingAGroupCaptionReordersGroups) {
  Use(10, 400);
  StartDrag(Center(GVI(0)->CaptionRect));
  DragTo(Center(GVI(2)->CaptionRect));
  Drop();
  // The dragged group takes the place of the one it was dropped on, here the last of three.
  EXPECT_EQ(Bar->GetGroups()->Items(2), G[0]);
}

TEST_F(InteractionFixture, HoveringOverACollapsedCaptionExpandsIt) {
  Use(10, 400);
  G[1]->SetExpanded(false);
  Paint();
  StartDrag(LinkAt(0, 0));
  DragTo(Center(GVI(1)->CaptionRect));
  // Arriving over the caption is not enough: the group opens after a delay, which the wait below
  // allows up to two seconds.
  EXPECT_FALSE(G[1]->GetExpanded());
  EXPECT_TRUE(PumpUntil([&] { return G[1]->GetExpanded(); }, 2000));
  PostMessageW(GetCapture(), WM_KEYDOWN, VK_ESCAPE, 1);
  Pump();
  EXPECT_FALSE(Bar->IsDragging());
}

TEST_F(InteractionFixture, RemovingTheDraggedLinkEndsItsPartInTheDrag) {
  Use(0);
  StartDrag(LinkAt(0, 0));
  // Freeing the item also removes its link from the group while the drag holds that link. The drag
  // itself goes on, so the move and the drop below run without one.
  Free(I[0]);
  EXPECT_EQ(Bar->GetDragLink(), nullptr);
  DragTo(POINT{60, 60});
  Drop();
  EXPECT_FALSE(Bar->IsDragging());
  EXPECT_EQ(Captions(G[0]), (std::vector<std::string>{"Save", "Close"}));
}

TEST_F(InteractionFixture, TheControlSplitterSizesTheGroupsControl) {
  G[0]->SetUseControl(true);
  G[0]->GetOptionsGroupControl()->SetAllowControlResizing(true);
  ASSERT_NE(G[0]->GetControl(), nullptr);
  G[0]->GetControl()->SetOriginalHeight(60);
  Use(10, 400);
  // The cast relies on view 10 making this kind of group view info. The splitter rectangle is not
  // in the base type.
  auto* GV = static_cast<TdxNavBarExplorerBarGroupViewInfo*>(GVI(0));
  RECT S = GV->ControlSplitterRect;
  ASSERT_EQ(S.bottom - S.top, 3);
  EXPECT_EQ(S.top, GV->Rect.bottom);
  POINT P = Center(S);
  Down(P);
  // While sizing, the bar's own window holds the capture, so the moves still arrive when the mouse
  // leaves the narrow strip.
  EXPECT_EQ(GetCapture(), Wnd());
  Move(POINT{P.x, P.y + 10}, MK_LBUTTON);
  Up(POINT{P.x, P.y + 10});
  // The height follows the mouse: 60 at the start plus 10 pixels down.
  EXPECT_EQ(G[0]->GetControl()->GetOriginalHeight(), 70);
  EXPECT_NE(GetCapture(), Wnd());
}

TEST_F(InteractionFixture, AcceleratorsWorkOnlyWhenTheBarCanTakeFocus) {
  Use(0);
  G[1]->SetCaption("&Edit");
  Paint();
  // The answer 0 means the key was not taken. The lower-case letter is meant to match the
  // accelerator in "&Edit", and the refusal comes from the missing tab stop.
  EXPECT_EQ(Bar->Perform(CM_DIALOGCHAR, 'e', 0), 0);
  EXPECT_EQ(Bar->GetActiveGroup(), G[0]);
  Bar->SetTabStop(true);
  EXPECT_EQ(Bar->Perform(CM_DIALOGCHAR, 'e', 0), 1);
  EXPECT_EQ(Bar->GetActiveGroup(), G[1]);
}
