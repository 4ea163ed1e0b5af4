/*
 * Connects the bar with two helper windows, its scroll bar and its hint window, whose look comes
 * from the current painter. The scroll bar object keeps its own range and position, passes them to
 * the control and turns scroll codes into positions before notifying OnScroll. The hint window
 * learns its bar from PendingNavBar or from the hint data, and holds it through an object link.
 */
#include "suite/navbar/NavBarScrollBar.h"

#include <algorithm>

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteCommonStrings.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarPainter.h"

TdxNavBarScrollBar::TdxNavBarScrollBar(TdxCustomNavBar* ANavBar, TScrollBarKind AKind)
    : FNavBar(ANavBar), FKind(AKind) {
  RecreateControl();
}

TdxNavBarScrollBar::~TdxNavBarScrollBar() { Free(FControl); }

void TdxNavBarScrollBar::RecreateControl() {
  Free(FControl);
  // Cleared at once, so that the destructor does not free the old control again if creating the
  // new one throws.
  FControl = nullptr;
  FControl = FNavBar->GetPainter()->CreateScrollBar();
  FControl->SetParent(FNavBar);
  FControl->SetKind(FKind);
  FControl->OnScroll = Bind(this, &TdxNavBarScrollBar::Scroll);
  // The new control starts hidden with the default range, so the caller has to set range and
  // visibility again.
  Reset();
}

void TdxNavBarScrollBar::Reset() {
  FMin = 0;
  FMax = 100;
  FPage = 0;
  FPosition = 0;
  FControl->SetVisible(false);
  FVisible = false;
}

int TdxNavBarScrollBar::Width() const { return GetSystemMetrics(SM_CXVSCROLL); }
int TdxNavBarScrollBar::Height() const { return FNavBar->GetClientHeight(); }

void TdxNavBarScrollBar::UpdateScrollRange(int AMin, int AMax, bool Redraw, int APage, int APosition) {
  if (AMax < AMin || AMax < APage) {
    EnsureSuiteCommonStrings();
    throw EInvalidOperation(ResolveResourceString(scxScrollBarPropertyOutOfRange));
  }
  // Keeps a full page in view: with a range of 0 to 100 and a page of 20, position 95 becomes 80.
  // If the page exceeds the range, the minimum wins.
  APosition = std::max(AMin, std::min(APosition, AMax - APage));
  RECT C = FNavBar->GetClientRect();
  // Done before the comparison below, so the control follows a resized bar even when the values
  // are unchanged.
  FControl->SetBounds(C.right, 0, Width(), C.bottom - C.top);
  if (AMin == FMin && AMax == FMax && APage == FPage && APosition == FPosition) return;
  FMin = AMin;
  FMax = AMax;
  FPage = APage;
  FPosition = APosition;
  FControl->AssignScrollRange(AMin, AMax, APosition, APage, Redraw);
  FLargeChange = APage;
  // The control takes a short, so the value is capped; FLargeChange keeps the full page for
  // Scroll.
  FControl->SetLargeChange(static_cast<short>(std::min(APage, 32767)));
  FControl->SetSmallChange(static_cast<short>(std::min(FSmallChange, 32767)));
}

void TdxNavBarScrollBar::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FControl->SetVisible(Value);
}

void TdxNavBarScrollBar::Scroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos) {
  int P = FPosition;
  switch (ScrollCode) {
    case scLineUp:
      P -= FSmallChange;
      break;
    case scLineDown:
      P += FSmallChange;
      break;
    case scPageUp:
      P -= FLargeChange;
      break;
    case scPageDown:
      P += FLargeChange;
      break;
    case scPosition:
    case scTrack:
      P = ScrollPos;
      break;
    case scTop:
      P = FMin;
      break;
    case scBottom:
      P = FMax;
      break;
    // Other codes leave the position alone but still reach OnScroll.
    default:
      break;
  }
  SetPosition(P);
  ScrollPos = FPosition;
  OnScroll(this, ScrollCode, ScrollPos);
}

// ---- hint window

TdxCustomNavBar* TdxNavBarHintWindow::PendingNavBar = nullptr;

TdxNavBarHintWindow::~TdxNavBarHintWindow() { DropObjectLink(FNavBarLink); }

void TdxNavBarHintWindow::NavBarDestroyed(TdxCustomNavBar* NavBar) {
  // Keeps the next CalcHintRect from picking up a bar that no longer exists.
  if (PendingNavBar == NavBar) PendingNavBar = nullptr;
}

TdxCustomNavBar* TdxNavBarHintWindow::GetNavBar() const {
  return FNavBarLink ? static_cast<TdxCustomNavBar*>(FNavBarLink->Ref) : nullptr;
}

void TdxNavBarHintWindow::SetNavBar(TdxCustomNavBar* NavBar) {
  if (GetNavBar() == NavBar) return;
  DropObjectLink(FNavBarLink);
  FNavBarLink = CreateObjectLink(NavBar);
}

RECT TdxNavBarHintWindow::CalcHintRect(int MaxWidth, const std::string& AHint) {
  if (PendingNavBar) SetNavBar(PendingNavBar);
  // The pending bar is used for one hint only; later calls rely on the link.
  PendingNavBar = nullptr;
  TdxCustomNavBar* Bar = GetNavBar();
  if (!Bar || !Bar->GetViewInfo()) return TcxBaseHintWindow::CalcHintRect(MaxWidth, AHint);
  return Bar->GetViewInfo()->HintRect;
}

void TdxNavBarHintWindow::ActivateHintData(RECT Rect, const std::string& AHint, void* AData) {
  if (auto* Info = static_cast<THintInfo*>(AData)) SetNavBar(dynamic_cast<TdxCustomNavBar*>(Info->HintControl));
  TcxBaseHintWindow::ActivateHintData(Rect, AHint, AData);
}

void TdxNavBarHintWindow::Paint() {
  TdxCustomNavBar* Bar = GetNavBar();
  if (Bar && Bar->HasPainter())
    Bar->GetPainter()->DrawHintWindow(this);
  else
    TcxBaseHintWindow::Paint();
}
