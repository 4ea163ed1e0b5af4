/*
 * Turns mouse input on a navigation pane into actions and runs the popup that shows the active
 * group. A point is first resolved to a part; the hot, pressed and open parts then drive painting,
 * cursor, hints and clicks. The popup window holds an inner bar that mirrors the owner's active
 * group: opening copies links and state and moves the group's control over, closing writes them
 * back. Each inner link carries a pointer to its owner link, so hit tests and clicks in the popup
 * end at the owner's links.
 */
#include "suite/navbar/NavBarNavPaneController.h"

#include <algorithm>

#include "framework/HintWindow.h"
#include "framework/Screen.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/WindowUtils.h"
#include "suite/navbar/NavBarConsts.h"
#include "suite/navbar/NavBarNavPanePainter.h"

namespace {
int Height(const RECT& R) { return R.bottom - R.top; }
// Relies on the order of the enumeration: each pane part kind must lie between npChevron and
// npCollapseBar, or its clicks, cursor and hints fall through to the base controller.
bool IsPanePart(const TdxNavBarPartRef& P) { return P.Kind >= npChevron && P.Kind <= npCollapseBar; }
}  // namespace

TdxNavBarNavigationPaneController::TdxNavBarNavigationPaneController(TdxCustomNavBar* ANavBar)
    : TdxNavBarNavigationBarController(ANavBar) {
  ANavBar->CollapseStateNotification = Bind(this, &TdxNavBarNavigationPaneController::CollapseStateChanged);
}

// The notification goes first, so a collapse change raised while the popup closes cannot reach a
// half destroyed controller. CloseUp comes before Free because it returns the group's control and
// links to the bar; for a popup not on screen it does nothing.
TdxNavBarNavigationPaneController::~TdxNavBarNavigationPaneController() {
  GetNavBar()->CollapseStateNotification = TNotifyEvent();
  if (FPopup) {
    FPopup->CloseUp();
    Free(FPopup);
  }
}

// Null when the bar has no view info or one of another kind; callers have to test the result.
TdxNavBarNavigationPaneViewInfo* TdxNavBarNavigationPaneController::PaneViewInfo() {
  return dynamic_cast<TdxNavBarNavigationPaneViewInfo*>(GetNavBar()->GetViewInfo());
}

bool TdxNavBarNavigationPaneController::CanFocusOnClick(POINT P) {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  // Pressing the splitter starts a drag and leaves the focus where it is.
  if (V && V->IsPtSplitter(P)) return false;
  return TdxNavBarNavigationBarController::CanFocusOnClick(P);
}

// The tests run in order and the first hit wins. Parts that exist once get index -1, buttons and
// links their position. In a collapsed pane a point inside the item panel that misses the entries
// counts as the collapse bar: a hit on entry 2 gives {npCollapsedLink, 2}, a miss {npCollapseBar,
// -1}.
void TdxNavBarNavigationPaneController::GetPartAtPos(POINT P, TdxNavBarPartRef& Part) {
  Part = dxNavBarPartNone;
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  if (!V) return;
  int B = V->GetOverflowPanel()->ButtonAtPos(P);
  if (B >= 0)
    Part = TdxNavBarPartRef{npOverflowButton, B};
  else if (V->IsPtOverflowSign(P))
    Part = TdxNavBarPartRef{npChevron, -1};
  else if (V->IsPtHeaderSign(P))
    Part = TdxNavBarPartRef{npHeaderSign, -1};
  else if (V->IsPtSplitter(P))
    Part = TdxNavBarPartRef{npSplitter, -1};
  else if (V->IsCollapsed() && PtInRect(&V->GetItemPanel()->PanelBounds, P)) {
    int E = V->GetItemPanel()->EntryAtPos(P);
    Part = E >= 0 ? TdxNavBarPartRef{npCollapsedLink, E} : TdxNavBarPartRef{npCollapseBar, -1};
  }
}

void TdxNavBarNavigationPaneController::SetOpenPart(const TdxNavBarPartRef& Part) {
  // An unchanged part costs no redraw.
  if (FOpenPart == Part) return;
  FOpenPart = Part;
  InvalidateAll(ctRedraw);
}

// The active group's button is decided first and gets 3 or 4, so the open and pressed states never
// show on it. For other parts open wins over pressed. A part pressed and then left with the button
// down gives 0, and so does another part the pointer passes meanwhile, because hot counts only
// when nothing is pressed.
int TdxNavBarNavigationPaneController::PartPaintState(const TdxNavBarPartRef& Part) {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  TdxNavBarPartRef Hot = GetHotPart(), Pressed = GetPressedPart();
  if (V && Part.Kind == npOverflowButton && Part.Index >= 0 && Part.Index < V->GetOverflowPanel()->ItemCount() &&
      V->GetOverflowPanel()->Buttons[static_cast<size_t>(Part.Index)].TargetGroup == GetNavBar()->GetActiveGroup()) {
    bool HotNow = Part == Hot && (Pressed == dxNavBarPartNone || Pressed == Part);
    return HotNow ? 4 : 3;
  }
  if (Part == FOpenPart) return 5;
  if (Part == Pressed && Part == Hot) return 2;
  if (Part == Hot && Pressed == dxNavBarPartNone) return 1;
  return 0;
}

HCURSOR TdxNavBarNavigationPaneController::GetCursor() {
  // The pressed part is asked before the hot one, so a splitter drag keeps its cursor when the
  // pointer slips off the splitter.
  for (const TdxNavBarPartRef& P : {GetPressedPart(), GetHotPart()}) {
    if (!IsPanePart(P)) continue;
    if (P.Kind == npSplitter) return Screen->GetCursors(GetNavBar()->GetShowGroupCaptions() ? crSizeNS : crDefault);
    return Screen->GetCursors(GetNavBar()->GetHotTrackedGroupCursor());
  }
  return TdxNavBarNavigationBarController::GetCursor();
}

void TdxNavBarNavigationPaneController::MouseDown(TMouseButton Button, TShiftState Shift, POINT P) {
  // The click that closed the popup does not open it again.
  if (FPopup && FPopup->TakeJustClosedFlag()) return;
  // With the left button down the pressed part is recorded even when it is none, which replaces an
  // older one. A press on a pane part ends here; the base sees only the others.
  if (Shift.Contains(ssLeft)) {
    TdxNavBarPartRef Part;
    GetPartAtPos(P, Part);
    SetPressedPart(Part);
    if (IsPanePart(Part)) return;
  }
  TdxNavBarNavigationBarController::MouseDown(Button, Shift, P);
}

void TdxNavBarNavigationPaneController::MouseMove(TShiftState Shift, POINT P) {
  TdxNavBarPartRef Part;
  GetPartAtPos(P, Part);
  SetHotPart(Part);
  TdxCustomNavBar* Bar = GetNavBar();
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  // Without a splitter drag the base handles the move. During one it is bypassed, so the drag does
  // not also act on links or groups.
  if (GetPressedPart().Kind != npSplitter || !V) {
    TdxNavBarNavigationBarController::MouseMove(Shift, P);
    return;
  }
  bool Changed = false;
  // One move event shows or hides at most one group. A long drag therefore works in steps, each
  // measured against the layout the previous step left.
  if (Bar->CanShowMoreGroups() && V->IsFarEnoughUp(P.y)) {
    Bar->ShowMoreGroups();
    Changed = true;
  } else if (Bar->CanShowFewerGroups() && V->IsFarEnoughDown(P.y)) {
    Bar->ShowFewerGroups();
    Changed = true;
  }
  // The thresholds move with the splitter: lay the pane out now.
  if (Changed && Bar->HasPainter()) Bar->GetPainter()->PrepareBitmap();
}

void TdxNavBarNavigationPaneController::MouseLeave() {
  SetHotPart(dxNavBarPartNone);
  TdxNavBarNavigationBarController::MouseLeave();
}

void TdxNavBarNavigationPaneController::ShowConfigurationMenu(POINT ScreenPoint) {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  if (!V) return;
  // Menu commands can run while the menu is up, and one of them may destroy the bar together with
  // this controller. After Popup returns, no member may be touched until the guard has been asked.
  TcxObjectLinkGuard Link(this);
  SetOpenPart(TdxNavBarPartRef{npChevron, -1});
  V->UpdateOverflowMenu();
  V->GetConfigurationMenu()->Popup(ScreenPoint.x, ScreenPoint.y);
  if (!Link.Alive()) return;
  SetOpenPart(dxNavBarPartNone);
  TdxCustomNavBar* Bar = GetNavBar();
  // Converting the cursor position needs a window, and the bar may have lost its own meanwhile.
  if (!Bar->HandleAllocated()) return;
  POINT C;
  // The pointer may have moved while the menu was open, so the hot part is worked out afresh from
  // where it is now.
  GetCursorPos(&C);
  TdxNavBarPartRef Part;
  GetPartAtPos(Bar->ScreenToClient(C), Part);
  SetHotPart(Part);
}

void TdxNavBarNavigationPaneController::DoPartClick(const TdxNavBarPartRef& Part) {
  TdxCustomNavBar* Bar = GetNavBar();
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  if (!V) return;
  switch (Part.Kind) {
    case npChevron: {
      // The menu opens at the sign's right edge, halfway down: a sign from 100 to 120 gives y =
      // 110, turned into screen coordinates.
      const RECT& S = V->GetOverflowPanel()->SignBounds;
      ShowConfigurationMenu(Bar->ClientToScreen(POINT{S.right, (S.top + S.bottom) / 2}));
      break;
    }
    case npOverflowButton:
      // The part may have been recorded before the panel was rebuilt; an index that no longer fits
      // is ignored.
      if (Part.Index >= 0 && Part.Index < V->GetOverflowPanel()->ItemCount())
        Bar->SetActiveGroup(V->GetOverflowPanel()->Buttons[static_cast<size_t>(Part.Index)].TargetGroup);
      break;
    case npHeaderSign: {
      TdxNavBarNavigationPaneBehaviorOptions* O = Bar->GetOptionsBehavior()->GetNavigationPane();
      O->SetCollapsed(!O->GetCollapsed());
      // Toggling changes the pane's layout, so the old hot part is dropped until the next move
      // finds the right one.
      SetHotPart(dxNavBarPartNone);
      break;
    }
    case npCollapsedLink:
      if (Part.Index >= 0 && Part.Index < V->GetItemPanel()->ItemCount())
        DoLinkClick(Bar, V->GetItemPanel()->Entries[static_cast<size_t>(Part.Index)].Link);
      break;
    case npCollapseBar:
      OpenPopup();
      break;
    default:
      TdxNavBarNavigationBarController::DoPartClick(Part);
      break;
  }
}

// Lets a resize cross between collapsed and expanded; of the four values only Width is ever
// altered. With a minimum of 100, a collapsed pane asked for 80 snaps back to its collapsed width,
// and asked for 150 it expands. An expanded pane asked for 80 collapses. An unchanged width or a
// bar still loading is left alone.
void TdxNavBarNavigationPaneController::CheckBounds(int& Left, int& Top, int& Width, int& Height) {
  TdxCustomNavBar* Bar = GetNavBar();
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  if (!V || Width == Bar->GetWidth() || Bar->GetComponentState().Contains(csLoading)) return;
  TdxNavBarNavigationPaneBehaviorOptions* O = Bar->GetOptionsBehavior()->GetNavigationPane();
  int T = V->MinExpandedWidth();
  if (O->GetCollapsed()) {
    if (Width < T) {
      Width = V->CollapsedWidth();
    } else {
      // Stored before expanding, so code that reads the original width during the expansion finds
      // the new one.
      Bar->SetOriginalWidth(Width);
      O->SetCollapsed(false);
    }
  } else if (Width < T) {
    O->SetCollapsed(true);
  }
}

// ---- hints

void TdxNavBarNavigationPaneController::ShowHint(THintInfo& HintInfo) {
  TdxNavBarPartRef Part;
  GetPartAtPos(HintInfo.CursorPos, Part);
  if (!IsPanePart(Part)) {
    TdxNavBarNavigationBarController::ShowHint(HintInfo);
    return;
  }
  // With these hints switched off, HintInfo is left untouched and the base is not asked either.
  if (GetNavBar()->GetOptionsBehavior()->GetNavigationPane()->GetShowOverflowPanelHints()) ShowPartHint(HintInfo, Part);
}

// Text and rectangle go into the view info that belongs to the whole bar; only the area in which
// the hint stays valid goes back through HintInfo.
void TdxNavBarNavigationPaneController::ShowPartHint(THintInfo& HintInfo, const TdxNavBarPartRef& Part) {
  TdxNavBarViewInfo* V = GetNavBar()->GetViewInfo();
  GetPartHintText(Part, V->HintText);
  CalcPartHintRect(Part, V->HintRect);
  GetPartHintArea(Part, HintInfo.CursorRect);
}

// Text is cleared first, so an unknown part or an index past the end yields an empty hint. Indexes
// are checked only against the count here and in the two methods below; they must not be negative,
// which GetPartAtPos ensures.
void TdxNavBarNavigationPaneController::GetPartHintText(const TdxNavBarPartRef& Part, std::string& Text) {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  Text.clear();
  if (!V) return;
  switch (Part.Kind) {
    case npChevron:
      Text = ResolveResourceString(sdxNavigationPaneOverflowPanelCustomizeHint);
      break;
    case npOverflowButton:
      if (Part.Index < V->GetOverflowPanel()->ItemCount())
        Text =
            RemoveAccelMarks(V->GetOverflowPanel()->Buttons[static_cast<size_t>(Part.Index)].TargetGroup->GetCaption());
      break;
    case npHeaderSign:
      // The text names what a click would do, not the present state: a collapsed pane offers to
      // expand.
      Text = ResolveResourceString(V->IsCollapsed() ? sdxNavigationPaneExpandNavPaneSignHint
                                                    : sdxNavigationPaneMinimizeNavPaneSignHint);
      break;
    case npCollapsedLink:
      if (Part.Index < V->GetItemPanel()->ItemCount()) {
        GetLinkHintText(V->GetItemPanel()->Entries[static_cast<size_t>(Part.Index)].Link, Text);
        Text = RemoveAccelMarks(Text);
      }
      break;
    case npCollapseBar:
      Text = ResolveResourceString(sdxNavigationPaneCollapseBarHint);
      break;
    default:
      break;
  }
}

void TdxNavBarNavigationPaneController::GetPartHintArea(const TdxNavBarPartRef& Part, RECT& R) {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  // Starts empty, so a part that cannot be found has no hint area.
  R = RECT{};
  if (!V) return;
  switch (Part.Kind) {
    case npChevron:
      R = V->GetOverflowPanel()->SignBounds;
      break;
    case npOverflowButton:
      if (Part.Index < V->GetOverflowPanel()->ItemCount())
        R = V->GetOverflowPanel()->Buttons[static_cast<size_t>(Part.Index)].ButtonBounds;
      break;
    case npHeaderSign:
      R = V->HeaderSignBounds;
      break;
    case npCollapsedLink:
      if (Part.Index < V->GetItemPanel()->ItemCount())
        R = V->GetItemPanel()->Entries[static_cast<size_t>(Part.Index)].EntryBounds;
      break;
    case npCollapseBar:
      R = V->GetItemPanel()->CollapseBarBounds;
      break;
    default:
      break;
  }
}

void TdxNavBarNavigationPaneController::CalcPartHintRect(const TdxNavBarPartRef& Part, RECT& R) {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  // The event gets the group for an overflow button and the item for a collapsed link. For the
  // chevron, the header sign and the collapse bar it gets null, so a handler must allow for that.
  TObject* Hinted = nullptr;
  if (V && Part.Kind == npOverflowButton && Part.Index < V->GetOverflowPanel()->ItemCount())
    Hinted = V->GetOverflowPanel()->Buttons[static_cast<size_t>(Part.Index)].TargetGroup;
  if (V && Part.Kind == npCollapsedLink && Part.Index < V->GetItemPanel()->ItemCount())
    Hinted = V->GetItemPanel()->Entries[static_cast<size_t>(Part.Index)].Link->GetItem();
  TdxCustomNavBar* Bar = GetNavBar();
  MeasureHintRect(Hinted, R, [Bar, Hinted](RECT& Rc) {
    Bar->OnCalcNavigationPaneOverflowPanelHintRect(Bar, Hinted, Bar->GetViewInfo(), Rc);
  });
}

// ---- popup

void TdxNavBarNavigationPaneController::OpenPopup() {
  // The popup window is made on first use and kept for later openings; owner bounds and parent are
  // passed anew each time because the bar may have moved since. Without an active group nothing is
  // shown. The guard covers a controller destroyed during ShowPopup, whose open part can then no
  // longer be reset.
  if (FPopup && FPopup->IsListed()) return;
  TcxObjectLinkGuard Link(this);
  SetOpenPart(TdxNavBarPartRef{npCollapseBar, -1});
  TdxCustomNavBar* Bar = GetNavBar();
  if (Bar->GetActiveGroup()) {
    if (!FPopup) FPopup = TdxNavBarPopupControl::Create(Bar);
    FPopup->SetOwnerBounds(Bar->GetBoundsRect());
    FPopup->SetOwnerParent(Bar->GetParent());
    FPopup->ShowPopup(nullptr);
  }
  if (Link.Alive()) SetOpenPart(dxNavBarPartNone);
}

void TdxNavBarNavigationPaneController::LinkRemoving(TdxNavBarItemLink* Link) {
  // Needed for a closed popup too: the inner bar keeps its links, and their pointers to owner
  // links, until the next filling.
  if (FPopup && FPopup->GetInnerBar()) FPopup->GetInnerBar()->OwnerLinkRemoving(Link);
}

void TdxNavBarNavigationPaneController::ClosePopup() {
  if (FPopup && FPopup->IsListed()) FPopup->CloseUp();
}

// P is in the owner bar's client coordinates, and the result is the owner's link, not the popup's
// copy.
TdxNavBarItemLink* TdxNavBarNavigationPaneController::LinkInPopupAt(POINT P) {
  if (!FPopup || !FPopup->IsListed() || !FPopup->GetInnerBar()) return nullptr;
  return FPopup->GetInnerBar()->GetLinkAtPos(P);
}

// ---- popup view info

void TdxNavBarPopupControlViewInfo::Calculate(int Width) {
  TdxCustomNavBar* Bar = GetOwnerBar();
  RECT M;
  GetMargins(M);
  int H = 0;
  bool Control = false;
  if (TdxNavBarGroup* G = Bar->GetActiveGroup()) {
    // A temporary group view info lays the active group out from y = 0 just to learn its height;
    // it is released at the end of this block.
    TOwned<TdxNavBarGroupViewInfo> T(GetOwnerPainter()->CreateGroupViewInfo(GetPaneViewInfo(), G, false, true));
    int Y = 0;
    T->CalculateBounds(0, Y);
    H = Height(T->Rect);
    Control = G->GetUseControl() && G->GetShowControl();
  }
  H += M.top + M.bottom;
  // A group with a control takes the full height. Otherwise the content decides, up to the
  // maximum: 200 of content and margins of 2 and 2 give 204, or 150 if that is the maximum.
  if (Control || H > GetMaxHeight()) H = GetMaxHeight();
  PopupBounds = RECT{0, 0, Width + M.left + M.right, H};
}

void TdxNavBarPopupControlViewInfo::GetPopupPosition(POINT& P) {
  TdxCustomNavBar* Bar = GetOwnerBar();
  TdxNavBarNavigationPaneViewInfo* V = GetPaneViewInfo();
  // The popup starts inside the bar's right border and one pixel up into the header: with width
  // 40, border 1 and a header 25 high, the client point is (39, 24).
  P = Bar->ClientToScreen(POINT{Bar->GetWidth() - V->GetBorderWidth(), Height(V->HeaderBounds) - 1});
}

int TdxNavBarPopupControlViewInfo::GetMaxHeight() {
  RECT M;
  // A client height of 400 and a header of 25 leave 350. At a height of 40 the difference is -10,
  // and the margins take over.
  GetMargins(M);
  // A short pane still leaves the popup its margins.
  return std::max<int>(GetOwnerBar()->GetClientHeight() - 2 * GetPaneViewInfo()->GetHeaderHeight(), M.top + M.bottom);
}

// An outer width with both margins in it, because MouseMove compares it with the width of the
// whole window.
int TdxNavBarPopupControlViewInfo::GetMinWidth() {
  RECT M;
  GetMargins(M);
  return M.left + GetPaneViewInfo()->MinExpandedWidth() + M.right;
}

bool TdxNavBarPopupControlViewInfo::IsSizingEdge(int X) {
  RECT M;
  GetMargins(M);
  // The right margin is the grip over its full height. X counts from the window's left edge: at
  // width 188 and a right margin of 6, it starts at 182.
  return X >= PopupBounds.right - PopupBounds.left - M.right;
}

RECT TdxNavBarPopupControlViewInfo::ContentRect() {
  RECT M;
  GetMargins(M);
  return RECT{PopupBounds.left + M.left, PopupBounds.top + M.top, PopupBounds.right - M.right,
              PopupBounds.bottom - M.bottom};
}

// ---- popup window

TdxNavBarPopupControl::TdxNavBarPopupControl(TComponent* ABar)
    : TcxCustomPopupWindow(ABar),
      FOwnerBar(static_cast<TdxCustomNavBar*>(ABar)),
      FPopupWidth(FOwnerBar->GetOriginalWidth()) {
  SetCaptureFocus(true);
}

TdxNavBarPopupControl::~TdxNavBarPopupControl() = default;

// Each opening gets fresh view info, and it has to exist before the base shows the window: without
// it FitToControls does nothing and ComputePosition falls back to the base. Nothing opens if the
// owner's painter or view info is not a navigation pane's.
void TdxNavBarPopupControl::ShowPopup(TWinControl* FocusedControl) {
  auto* P = dynamic_cast<TdxNavBarNavigationPanePainter*>(FOwnerBar->GetPainter());
  auto* V = dynamic_cast<TdxNavBarNavigationPaneViewInfo*>(FOwnerBar->GetViewInfo());
  if (!P || !V) return;
  FPopupViewInfo.reset(P->CreatePopupControlViewInfo(V));
  TcxCustomPopupWindow::ShowPopup(FocusedControl);
}

void TdxNavBarPopupControl::InheritOwnerFont() {
  // Does more than pass on a font: the inner bar is built once and refilled from the owner on each
  // call. Its groups are removed here because FillFromOwner adds the one it needs; the position of
  // 2, 2 holds until FitToControls sets the real bounds.
  if (!FInnerBar) {
    FInnerBar = TdxNavBarPopupInnerControl::Create(this);
    FInnerBar->SetOwnerBar(FOwnerBar);
    FInnerBar->SetParent(this);
    FInnerBar->SetLeft(2);
    FInnerBar->SetTop(2);
    FInnerBar->GetGroups()->RemoveAll();
    FInnerBar->SetShowGroupCaptions(false);
  }
  FInnerBar->FillFromOwner();
  // With this option the popup follows the bar's stored width; without it, the width last dragged
  // by the user stays.
  if (FOwnerBar->GetOptionsBehavior()->GetNavigationPane()->GetAdjustWidthByPopup())
    FPopupWidth = FOwnerBar->GetOriginalWidth();
}

// FPopupWidth is the width of the content. Calculate adds the margins for the window, and the
// inner bar gets what remains inside them.
void TdxNavBarPopupControl::FitToControls() {
  if (!FPopupViewInfo) return;
  FPopupViewInfo->Calculate(FPopupWidth);
  const RECT& B = FPopupViewInfo->PopupBounds;
  SetWidth(B.right - B.left);
  SetHeight(B.bottom - B.top);
  RECT C = FPopupViewInfo->ContentRect();
  if (FInnerBar) FInnerBar->SetBounds(C.left, C.top, C.right - C.left, C.bottom - C.top);
}

// True for the owner bar's window and the windows inside it. Such a click can reach the
// controller's MouseDown, which is why that method asks for the just closed flag.
bool TdxNavBarPopupControl::PassClickThrough(HWND Window, UINT, POINT, TShiftState) {
  if (!FOwnerBar || !FOwnerBar->HandleAllocated()) return false;
  const HWND Bar = FOwnerBar->GetHandle();
  return Window == Bar || IsChild(Bar, Window);
}

void TdxNavBarPopupControl::ComputePosition(POINT& P) {
  if (FPopupViewInfo)
    FPopupViewInfo->GetPopupPosition(P);
  else
    TcxCustomPopupWindow::ComputePosition(P);
}

void TdxNavBarPopupControl::DoShowed() {
  TcxCustomPopupWindow::DoShowed();
  // Only a group with its own control needs what follows. The layout is prepared first, then the
  // control is placed by it, and only then does the first tab stop get the focus.
  if (!FInnerBar || !FInnerBar->ShowsGroupControl()) return;
  if (FInnerBar->HasPainter()) FInnerBar->GetPainter()->PrepareBitmap();
  if (TdxNavBarViewInfo* V = FInnerBar->GetViewInfo()) V->UpdateGroupControls();
  if (TWinControl* First = FindNextControl(nullptr, true, true, false)) SetActiveControl(First);
}

void TdxNavBarPopupControl::Paint() {
  auto* P = dynamic_cast<TdxNavBarNavigationPanePainter*>(FOwnerBar->GetPainter());
  if (P && FPopupViewInfo) P->DrawPopupControl(GetCanvas(), FPopupViewInfo.get());
}

void TdxNavBarPopupControl::CloseUp() {
  if (!IsListed()) return;
  // The focus may sit in a group control that is about to go back to the owner.
  SetActiveControl(nullptr);
  // Writes back while the inner bar still holds its links and control. A drag in progress is then
  // dropped without a new width, and the view info goes last, after the base has closed the
  // window.
  if (FInnerBar) FInnerBar->WriteBackToOwner();
  if (FSizing) EndSizing(true);
  TcxCustomPopupWindow::CloseUp();
  FPopupViewInfo.reset();
}

void TdxNavBarPopupControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    // Esc first gives up a sizing drag; only the next one closes.
    if (FSizing)
      EndSizing(true);
    else
      CloseUp();
    Key = 0;
    return;
  }
  TcxCustomPopupWindow::KeyDown(Key, Shift);
}

// P comes in Source's client coordinates, since a drag can start in the inner bar as well. The
// offset keeps the edge at its distance from the pointer: width 188 with P.x = 185 stores 3, and a
// later X of 205 asks for 208.
void TdxNavBarPopupControl::BeginSizing(TControl* Source, POINT P) {
  if (FSizing || !HandleAllocated()) return;
  // With the capture, moves and the release arrive here even when the pointer is outside the
  // window.
  SetCaptureControl(this);
  if (Source && Source != this) P = ScreenToClient(Source->ClientToScreen(P));
  FSizingOffset = GetWidth() - P.x;
  FSizing = true;
  FSizeFrame.reset(TcxSizeFrame::CreateWithFrameWidth(1));
  RECT W;
  GetWindowRect(GetHandle(), &W);
  FSizeFrame->PlaceAt(W);
  FSizeFrame->ShowNoActivate();
}

void TdxNavBarPopupControl::EndSizing(bool Cancel) {
  if (!FSizing) return;
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  FSizing = false;
  // Taken into a local so that the frame disappears on every way out, cancelled or not.
  TOwned<TcxSizeFrame> Frame = std::move(FSizeFrame);
  if (Cancel || !Frame) return;
  // Only the difference is added, because the frame has the outer width and FPopupWidth the inner:
  // a content of 180 in a window of 188 becomes 200 when the frame ends at 208.
  FPopupWidth += Frame->GetWidth() - GetWidth();
  if (FOwnerBar->GetOptionsBehavior()->GetNavigationPane()->GetAdjustWidthByPopup())
    FOwnerBar->SetOriginalWidth(FPopupWidth);
  FitToControls();
  Invalidate();
}

void TdxNavBarPopupControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && FPopupViewInfo && FPopupViewInfo->IsSizingEdge(X)) BeginSizing(this, POINT{X, Y});
}

void TdxNavBarPopupControl::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  if (FSizing) {
    int W = X + FSizingOffset;
    // Narrower than the pane allows: the frame stays where it was.
    if (FSizeFrame && FPopupViewInfo && W > FPopupViewInfo->GetMinWidth()) {
      RECT R;
      GetWindowRect(GetHandle(), &R);
      // Only the right edge moves; the window itself keeps its size until EndSizing.
      R.right = R.left + W;
      FSizeFrame->PlaceAt(R);
    }
    return;
  }
  FSizingEdgeHot = FPopupViewInfo && FPopupViewInfo->IsSizingEdge(X);
  SetCursor(FSizingEdgeHot ? crSizeWE : crDefault);
}

void TdxNavBarPopupControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  // The release of whichever button ends the drag and applies the new width.
  if (FSizing) EndSizing(false);
}

// ---- inner bar

TdxNavBarPopupInnerControl::TdxNavBarPopupInnerControl(TComponent* APopupWindow) : TdxCustomNavBar(APopupWindow) {
  // The popup shows the links or control alone; header and overflow panel remain the owner's.
  GetOptionsView()->GetNavigationPane()->SetShowHeader(false);
  GetOptionsView()->GetNavigationPane()->SetShowOverflowPanel(false);
}

// Looks at the first group only, the one FillFromOwner fills. The flags are not enough: the
// control must be there as well.
bool TdxNavBarPopupInnerControl::ShowsGroupControl() const {
  TdxNavBarGroup* G = GetGroups()->Count() > 0 ? GetGroups()->Items(0) : nullptr;
  return G && G->GetUseControl() && G->GetShowControl() && G->GetControl();
}

// Translates an owner bar point through the screen into this bar, hence both need a window. The
// link found is answered as its owner link, or null if it has none.
TdxNavBarItemLink* TdxNavBarPopupInnerControl::GetLinkAtPos(POINT P) {
  if (!FOwnerBar || !HandleAllocated() || !FOwnerBar->HandleAllocated()) return nullptr;
  POINT Mine = ScreenToClient(FOwnerBar->ClientToScreen(P));
  TdxNavBarItemLink* L = TdxCustomNavBar::GetLinkAtPos(Mine);
  return L ? OwnerLinkOf(L) : nullptr;
}

TdxNavBarItemLink* TdxNavBarPopupInnerControl::OwnerLinkOf(TdxNavBarItemLink* Link) {
  // The link's data holds the owner link's address as an integer; zero means that there is none.
  return reinterpret_cast<TdxNavBarItemLink*>(Link->GetData());
}

void TdxNavBarPopupInnerControl::OwnerLinkRemoving(TdxNavBarItemLink* OwnerLink) {
  for (int G = 0; G < GetGroups()->Count(); ++G) {
    TdxNavBarGroup* Group = GetGroups()->Items(G);
    for (int I = 0; I < Group->LinkCount(); ++I)
      if (OwnerLinkOf(Group->Links(I)) == OwnerLink) Group->Links(I)->SetData(0);
  }
}

// Used in both directions. Styles and image settings go only to the popup; control, selected link
// and handlers also come back. The handlers are moved, not copied, so only one of the two groups
// raises them.
void CopyNavBarGroupState(TdxNavBarGroup* S, TdxNavBarGroup* D, bool FromOwnerActive) {
  if (FromOwnerActive) {
    D->GetCustomStyles()->Assign(S->GetCustomStyles());
    D->SetLinksUseSmallImages(S->GetLinksUseSmallImages());
    D->SetShowAsIconView(S->GetShowAsIconView());
  }
  // The control travels with the group; the popup's group lets go of it on the way back.
  S->MoveControlTo(D, !FromOwnerActive);
  // The index goes over before the handlers do, so copying it does not call the handler being
  // moved.
  D->SetSelectedLinkIndex(S->GetSelectedLinkIndex());
  D->OnSelectedLinkChanged = S->OnSelectedLinkChanged;
  D->OnTopVisibleLinkChanged = S->OnTopVisibleLinkChanged;
  S->OnSelectedLinkChanged = TNotifyEvent();
  S->OnTopVisibleLinkChanged = TNotifyEvent();
}

void TdxNavBarPopupInnerControl::FillFromOwner() {
  TdxCustomNavBar* O = FOwnerBar;
  TdxNavBarGroup* Source = O ? O->GetActiveGroup() : nullptr;
  // Without an active group the previous contents stay as they are.
  if (!Source) return;
  SetView(O->GetView());
  if (HasPainter() && O->HasPainter()) GetPainter()->Assign(O->GetPainter());
  SetAllowSelectLinks(O->GetAllowSelectLinks());
  GetOptionsStyle()->Assign(O->GetOptionsStyle());
  GetOptionsImage()->Assign(O->GetOptionsImage());
  BeginUpdate();
  try {
    GetItems()->Assign(O->GetItems());
    if (GetGroups()->Count() == 0) GetGroups()->Add();
    TdxNavBarGroup* Mine = GetGroups()->Items(0);
    SetActiveGroup(Mine);
    Mine->ClearLinks();
    for (int I = 0; I < Source->LinkCount(); ++I) {
      TdxNavBarItemLink* L = Source->Links(I);
      // Items are matched by position, as the inner list was just assigned from the owner's: a
      // link to owner item 3 becomes a link to inner item 3. A link without an item is left out.
      int Index = L->GetItem() ? O->GetItems()->IndexOf(L->GetItem()) : -1;
      if (Index < 0 || Index >= GetItems()->Count()) continue;
      TdxNavBarItemLink* New = Mine->CreateLink(GetItems()->Items(Index));
      New->SetData(reinterpret_cast<std::intptr_t>(L));
    }
    CopyNavBarGroupState(Source, Mine, true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  GetFont()->Assign(O->GetFont());
  // Has to follow the group copy, which brings the control over: when there is one, it takes the
  // tab stop instead of the bar.
  SetTabStop(O->GetTabStop() && !ShowsGroupControl());
}

// Brings the owner's group in line in three passes: missing links are made, all are put in the
// popup's order, the surplus is cut off the end. If the owner has A, B, C and the popup ends with
// C, A, ordering gives C, A, B and B is removed.
void TdxNavBarPopupInnerControl::WriteBackToOwner() {
  TdxCustomNavBar* O = FOwnerBar;
  TdxNavBarGroup* Dest = O ? O->GetActiveGroup() : nullptr;
  if (!Dest || GetGroups()->Count() == 0) return;
  TdxNavBarGroup* Mine = GetGroups()->Items(0);
  O->BeginUpdate();
  try {
    // The owner link of each inner link, in Dest: one that went while the popup
    // was open (or belongs to a group no longer active) counts as new.
    auto OwnerIn = [Dest](TdxNavBarItemLink* L) {
      // Group() is read through this pointer, so it must not outlive its link; OwnerLinkRemoving
      // sets it to zero when an owner link goes.
      TdxNavBarItemLink* Owner = OwnerLinkOf(L);
      return Owner && Owner->Group() == Dest ? Owner : nullptr;
    };
    for (int I = 0; I < Mine->LinkCount(); ++I) {
      TdxNavBarItemLink* L = Mine->Links(I);
      if (!OwnerIn(L)) {
        int Index = L->GetItem() ? GetItems()->IndexOf(L->GetItem()) : -1;
        if (Index < 0 || Index >= O->GetItems()->Count()) continue;
        // The new owner link is noted on the inner one, for the ordering pass and for DoLinkClick,
        // which reads it after closing.
        L->SetData(reinterpret_cast<std::intptr_t>(Dest->CreateLink(O->GetItems()->Items(Index))));
      }
    }
    for (int I = 0; I < Mine->LinkCount(); ++I)
      if (TdxNavBarItemLink* Owner = OwnerIn(Mine->Links(I))) Owner->SetIndex(I);
    while (Dest->LinkCount() > Mine->LinkCount()) Dest->RemoveLink(Dest->LinkCount() - 1);
    // Comes last, so the selected index meets the links in their final order.
    CopyNavBarGroupState(Mine, Dest, false);
  } catch (...) {
    O->EndUpdate();
    throw;
  }
  O->EndUpdate();
}

void TdxNavBarPopupInnerControlController::DoLinkClick(TdxCustomNavBar* NavBar, TdxNavBarItemLink* Link) {
  auto* Inner = dynamic_cast<TdxNavBarPopupInnerControl*>(NavBar);
  TdxCustomNavBar* Owner = Inner ? Inner->GetOwnerBar() : nullptr;
  if (!Owner) {
    TdxNavBarNavigationPaneController::DoLinkClick(NavBar, Link);
    return;
  }
  // Selected before closing, so the write-back carries the choice to the owner's group.
  if (NavBar->GetAllowSelectLinks() && Link->Group()) Link->Group()->SetSelectedLinkIndex(Link->GetIndex());
  // Closing hands control to other code, which may destroy the owner and with it the popup and
  // Link; neither is used again unless the guard still holds.
  TcxObjectLinkGuard Guard(Owner);
  if (auto* C = dynamic_cast<TdxNavBarNavigationPaneController*>(Owner->GetController())) C->ClosePopup();
  // Read after closing: writing back gives a link whose owner link went a new one.
  TdxNavBarItemLink* OwnerLink = Guard.Alive() ? TdxNavBarPopupInnerControl::OwnerLinkOf(Link) : nullptr;
  if (OwnerLink)
    if (TdxNavBarController* C = Owner->GetController()) C->DoLinkClick(Owner, OwnerLink);
}

// The scroll buttons win where they overlap the grip. FGripHot is set only here, and both
// MouseDown and GetCursor go by the last move; while it is set, the base hears nothing of the
// pointer.
void TdxNavBarPopupInnerControlController::MouseMove(TShiftState Shift, POINT P) {
  TdxNavBarViewInfo* V = GetNavBar()->GetViewInfo();
  auto* Pane = dynamic_cast<TdxNavBarNavigationPaneViewInfo*>(V);
  FGripHot = Pane && !V->IsPtTopScrollButton(P) && !V->IsPtBottomScrollButton(P) && PtInRect(&Pane->SizeGripBounds, P);
  if (!FGripHot) TdxNavBarNavigationPaneController::MouseMove(Shift, P);
}

void TdxNavBarPopupInnerControlController::MouseDown(TMouseButton Button, TShiftState Shift, POINT P) {
  TdxNavBarPopupControl* Popup = FGripHot ? NavBarPopupOf(GetNavBar()) : nullptr;
  if (Popup && Button == mbLeft)
    Popup->BeginSizing(GetNavBar(), P);
  else
    TdxNavBarNavigationPaneController::MouseDown(Button, Shift, P);
}

HCURSOR TdxNavBarPopupInnerControlController::GetCursor() {
  return FGripHot ? Screen->GetCursors(crSizeWE) : TdxNavBarNavigationPaneController::GetCursor();
}

// Starts at the parent, not at Bar itself, and gives null for a bar that does not sit in a popup.
TdxNavBarPopupControl* NavBarPopupOf(TControl* Bar) {
  for (TControl* C = Bar ? Bar->GetParent() : nullptr; C; C = C->GetParent())
    if (auto* P = dynamic_cast<TdxNavBarPopupControl*>(C)) return P;
  return nullptr;
}
