/*
 * Routes mouse events and hint requests on the bar to scroll buttons, groups, links and the parts
 * a view adds. The bar keeps the pressed group or link, and a release compares it with the hot one
 * to decide whether it is a click. Hint requests enter at PrepareHintShow and leave a text and a
 * rectangle in the bar's view info, the text first because the rectangle is measured from it.
 */
#include "suite/navbar/NavBarController.h"

#include "framework/Control.h"
#include "suite/common/ObjectLinks.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarPainter.h"
#include "suite/navbar/NavBarScrollBar.h"

// Clearing the links is what lets a guard such as Self in MouseUp report that the controller is
// gone.
TdxNavBarController::~TdxNavBarController() { ClearLinksToObject(this); }

void TdxNavBarController::InvalidateAll(TdxNavBarChangeType Change) { FNavBar->InvalidateAll(Change); }

bool TdxNavBarController::CanFocusOnClick(POINT P) {
  return !FNavBar->IsPtTopScrollButton(P) && !FNavBar->IsPtBottomScrollButton(P);
}

void TdxNavBarController::SetHotPart(const TdxNavBarPartRef& Part) {
  // The hook runs on real changes alone and after the field is stored, so an override that calls
  // GetHotPart sees the new part.
  if (FHotPart == Part) return;
  FHotPart = Part;
  HotPartChanged(Part);
}

void TdxNavBarController::SetPressedPart(const TdxNavBarPartRef& Part) {
  if (FPressedPart == Part) return;
  FPressedPart = Part;
  PressedPartChanged(Part);
}

void TdxNavBarController::MouseDown(TMouseButton Button, TShiftState Shift, POINT P) {
  TdxCustomNavBar* Bar = FNavBar;
  // The first hit wins, so a scroll button takes the press before a caption or link at the same
  // point.
  if (Shift.Contains(ssLeft)) {
    if (Bar->IsPtTopScrollButton(P))
      Bar->DoTopScrollButtonDown();
    else if (Bar->IsPtBottomScrollButton(P))
      Bar->DoBottomScrollButtonDown();
    else if (TdxNavBarGroup* G = Bar->GetGroupAtCaptionPos(P))
      Bar->DoGroupMouseDown(G);
    else if (TdxNavBarItemLink* L = Bar->InDesignMode() ? Bar->GetLinkAtPos(P) : Bar->GetLinkAtSelectedPos(P))
      Bar->DoLinkMouseDown(L);
  } else if (Bar->GetHotTrackedGroup() || Bar->GetHotTrackedLink()) {
    Bar->SetHotGroup(nullptr);
    Bar->SetHotLink(nullptr);
    InvalidateAll(ctRedraw);
  }
}

void TdxNavBarController::MouseUp(TMouseButton Button, TShiftState Shift, POINT P) {
  TdxCustomNavBar* Bar = FNavBar;
  TdxNavBarPartRef Part;
  GetPartAtPos(P, Part);
  SetHotPart(Part);
  // Clicks run the application's handlers, which may free this controller (a new
  // View) or the bar itself.
  TcxObjectLinkGuard Self(this), BarLink(Bar);
  if (Part == FPressedPart && !(Part == dxNavBarPartNone)) {
    // Cleared before the click, because the click may free this controller and its fields with it.
    SetPressedPart(dxNavBarPartNone);
    DoPartClick(Part);
    if (!Self.Alive() || !BarLink.Alive()) return;
  } else {
    SetPressedPart(dxNavBarPartNone);
  }
  if (Part == dxNavBarPartNone) {
    // The held flag counts as well as the position, so a release away from the button still ends
    // the scrolling. The return keeps the same release from also clicking a group or link.
    if (Bar->IsPtTopScrollButton(P) || Bar->GetTopHeld()) {
      Bar->DoTopScrollButtonUp();
      return;
    }
    if (Bar->IsPtBottomScrollButton(P) || Bar->GetBottomHeld()) {
      Bar->DoBottomScrollButtonUp();
      return;
    }
    Bar->SetTopHeld(false);
    Bar->SetBottomHeld(false);
  }
  // Outside design mode the pressed group must still be the hot one, so moving off a caption
  // before the release cancels its click. From here on the code uses the local Bar, not FNavBar,
  // since the group's handler may free the controller.
  if (TdxNavBarGroup* G = Bar->GetMouseDownGroup())
    if (G == Bar->GetHotTrackedGroup() || Bar->InDesignMode()) Bar->DoGroupMouseUp(G);
  if (!BarLink.Alive()) return;
  if (TdxNavBarItemLink* L = Bar->GetMouseDownLink())
    if (L == Bar->GetHotTrackedLink() || Bar->InDesignMode()) Bar->DoLinkMouseUp(L);
}

void TdxNavBarController::MouseMove(TShiftState Shift, POINT P) {
  TdxCustomNavBar* Bar = FNavBar;
  // The hit tests use the bar's stored point, so that must be up to date before this runs.
  POINT Last = Bar->GetLastMousePoint();
  TdxNavBarItemLink* L = Bar->GetLinkAtSelectedPos(Last);
  if (L != Bar->GetHotTrackedLink()) Bar->DoLinkHotTrack(L);
  TdxNavBarGroup* G = Bar->GetGroupAtCaptionPos(Last);
  if (G != Bar->GetHotTrackedGroup()) Bar->DoGroupHotTrack(G);
}

void TdxNavBarController::DoLinkClick(TdxCustomNavBar* NavBar, TdxNavBarItemLink* Link) {
  TdxNavBarGroup* G = Link->Group();
  // With selection allowed the clicked link becomes its group's selected one; without it, a
  // selection left on this link is cleared with index -1.
  if (G) {
    if (NavBar->GetAllowSelectLinks())
      G->SetSelectedLinkIndex(Link->GetIndex());
    else if (Link->IsSelected())
      G->SetSelectedLinkIndex(-1);
  }
  TdxNavBarItem* Item = Link->GetItem();
  // One receiver gets the click: the item's own handler first, then its action, then the bar's
  // event.
  if (Item && Item->OnClick)
    Item->OnClick(Item);
  else if (Item && Item->GetAction())
    Item->GetActionLink()->Execute(Item);
  else
    NavBar->OnLinkClick(NavBar, Link);
}

// ---- hints

void TdxNavBarController::PrepareHintShow(THintInfo& HintInfo, bool& Show) {
  TdxCustomNavBar* Bar = FNavBar;
  Show = false;
  if (Bar->IsDragging()) return;
  if (!HintInfo.HintWindowClass || HintInfo.HintWindowClass.Get() == THintWindow::StaticClass())
    HintInfo.HintWindowClass = TdxNavBarHintWindow::StaticClass();
  HintInfo.HintData = &HintInfo;
  TdxNavBarHintWindow::SetPendingNavBar(Bar);
  TdxNavBarViewInfo* V = Bar->GetViewInfo();
  if (!V) return;
  // Emptied first because ShowHint may set nothing, and text left from an earlier hint would then
  // be shown again.
  V->HintText.clear();
  ShowHint(HintInfo);
  HintInfo.HintStr = V->HintText;
  Show = !V->HintText.empty();
}

void TdxNavBarController::ShowHint(THintInfo& HintInfo) {
  TdxNavBarViewInfo* V = FNavBar->GetViewInfo();
  // A caption hit ends the search even when group hints are off, so no link hint is tried there.
  // The view info must exist; PrepareHintShow checks that before calling.
  if (TdxNavBarGroupViewInfo* G = V->GetGroupViewInfoAtCaptionPos(HintInfo.CursorPos)) {
    if (FNavBar->GetShowGroupsHint()) ShowGroupHint(HintInfo, G);
  } else if (TdxNavBarLinkViewInfo* L = V->GetLinkViewInfoAtSelectedPos(HintInfo.CursorPos)) {
    if (FNavBar->GetShowLinksHint()) ShowLinkHint(HintInfo, L);
  }
}

void TdxNavBarController::ShowGroupHint(THintInfo& HintInfo, TdxNavBarGroupViewInfo* G) {
  TdxNavBarViewInfo* V = FNavBar->GetViewInfo();
  GetGroupHintText(G->GetGroup(), V->HintText);
  CalcGroupHintRect(G->GetGroup(), V->HintRect);
  HintInfo.CursorRect = G->CaptionRect;
}

void TdxNavBarController::ShowLinkHint(THintInfo& HintInfo, TdxNavBarLinkViewInfo* L) {
  TdxNavBarViewInfo* V = FNavBar->GetViewInfo();
  GetLinkHintText(L->GetLink(), V->HintText);
  CalcLinkHintRect(L->GetLink(), V->HintRect);
  HintInfo.CursorRect = L->Rect;
}

void TdxNavBarController::GetGroupHintText(TdxNavBarGroup* Group, std::string& Text) {
  Text = Group->GetHint();
  FNavBar->OnGetGroupHint(FNavBar, Group, Text);
  // Shortened after the event, so text supplied by the handler is cut the same way.
  Text = GetShortHint(Text);
}

void TdxNavBarController::GetLinkHintText(TdxNavBarItemLink* Link, std::string& Text) {
  Text = Link->GetItem() ? Link->GetItem()->GetHint() : std::string();
  FNavBar->OnGetLinkHint(FNavBar, Link, Text);
  Text = GetShortHint(Text);
}

void TdxNavBarController::MeasureHintRect(TObject* Object, RECT& R, const std::function<void(RECT&)>& Adjust) {
  TdxNavBarViewInfo* V = FNavBar->GetViewInfo();
  R = RECT{0, 0, std::max(V->ClientWidth(), FNavBar->GetOriginalWidth()), 0};
  UINT Flags = DT_NOPREFIX | (Object ? DT_WORDBREAK : 0);
  NavBarTextMetrics()->MeasureText(V->GetHintFont(), V->HintText, Flags, R);
  // Text measured at 100 by 13 becomes 106 by 19 and, after the move, spans 20 to 126. The margin
  // leaves room for the insets InternalDrawHint puts around its text.
  R.right += 6;
  R.bottom += 6;
  if (Adjust) Adjust(R);
  OffsetRect(&R, 20, 0);
}

void TdxNavBarController::CalcGroupHintRect(TdxNavBarGroup* Group, RECT& R) {
  MeasureHintRect(
      Group, R, [this, Group](RECT& Rc) { FNavBar->OnCalcGroupHintRect(FNavBar, Group, FNavBar->GetViewInfo(), Rc); });
}

void TdxNavBarController::CalcLinkHintRect(TdxNavBarItemLink* Link, RECT& R) {
  MeasureHintRect(Link, R,
                  [this, Link](RECT& Rc) { FNavBar->OnCalcLinkHintRect(FNavBar, Link, FNavBar->GetViewInfo(), Rc); });
}
