/*
 * Draws the bar into its off-screen bitmap and copies the finished picture to the window. Change
 * requests only set pending flags; the next PrepareBitmap works them off in the order recreate,
 * recalculate, redraw, because each stage uses the result of the one before. Drawing then runs
 * from the whole bar down to groups and links, and many steps first offer themselves to a
 * custom-draw event and fall back to a virtual method that a view can override. The view info
 * supplies the rectangles, fonts and colours used on the way.
 */
#include "suite/navbar/NavBarPainter.h"

#include <algorithm>

#include "framework/HintWindow.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "suite/common/cxImageDrawing.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarController.h"
#include "suite/navbar/NavBarGraphics.h"

TdxNavBarPainter::TdxNavBarPainter(TdxCustomNavBar* ANavBar) : TdxNavBarPersistent(ANavBar) {}

// The parts are created here and not in the constructor, where a virtual call would not reach the
// overrides of a derived view. Until this has run, the view info, the controller and the canvas
// wrapper are null. The bar's off-screen bitmap must already exist.
void TdxNavBarPainter::AfterConstruction() {
  TdxNavBarPersistent::AfterConstruction();
  FViewInfo.reset(CreateViewInfo());
  FController.reset(GetControllerClass().Create(GetNavBar()));
  FcxCanvas.reset(TcxCanvas::Create(GetNavBar()->GetOffscreenBitmap()->GetCanvas()));
}

// Fixes the order: the controller goes first, while the view info still exists. The canvas wrapper
// is released last, with the remaining members.
TdxNavBarPainter::~TdxNavBarPainter() {
  FController.reset();
  FViewInfo.reset();
}

void TdxNavBarPainter::Assign(TPersistent* Source) {
  // A null source fails this cast as well and is passed on to the base class.
  if (dynamic_cast<TdxNavBarPainter*>(Source)) return;
  TdxNavBarPersistent::Assign(Source);
}

TdxNavBarViewInfo* TdxNavBarPainter::CreateViewInfo() { return ViewInfoClassOf().Create(this); }

// Creates the base class directly and does not consult GetGroupViewInfoClass. A view with its own
// group view info has to override this method too; the same holds for CreateLinkViewInfo and
// GetLinkViewInfoClass.
TdxNavBarGroupViewInfo* TdxNavBarPainter::CreateGroupViewInfo(TdxNavBarViewInfo* ViewInfo, TdxNavBarGroup* Group,
                                                              bool CaptionVisible, bool ItemsVisible) {
  return TdxNavBarGroupViewInfo::Create(ViewInfo, Group, CaptionVisible, ItemsVisible);
}

TdxNavBarLinkViewInfo* TdxNavBarPainter::CreateLinkViewInfo(TdxNavBarGroupViewInfo* GroupViewInfo,
                                                            TdxNavBarItemLink* Link, bool CaptionVisible,
                                                            bool ImageVisible) {
  return TdxNavBarLinkViewInfo::Create(GroupViewInfo, Link, CaptionVisible, ImageVisible);
}

TClassOf<TdxNavBarViewInfo> TdxNavBarPainter::ViewInfoClassOf() { return TdxNavBarViewInfo::StaticClass(); }
TClass TdxNavBarPainter::GetGroupViewInfoClass() { return TdxNavBarGroupViewInfo::StaticClass(); }
TClass TdxNavBarPainter::GetLinkViewInfoClass() { return TdxNavBarLinkViewInfo::StaticClass(); }
TClassOf<TdxNavBarController> TdxNavBarPainter::GetControllerClass() { return TdxNavBarController::StaticClass(); }
TClassOf<TcxControlScrollBar> TdxNavBarPainter::GetScrollBarClass() { return TcxControlScrollBar::StaticClass(); }
// Created without an owner, so the caller has to free it, as TdxNavBarScrollBar does.
TcxControlScrollBar* TdxNavBarPainter::CreateScrollBar() { return GetScrollBarClass().Create(nullptr); }

TdxNavBarCustomDrawEvents* TdxNavBarPainter::CustomDraw() { return GetNavBar()->GetOnCustomDraw(); }

TCanvas* TdxNavBarPainter::GetCanvas() { return GetNavBar()->GetOffscreenBitmap()->GetCanvas(); }

TcxCanvas* TdxNavBarPainter::GetcxCanvas() {
  // The wrapper is bound to one canvas, so it is pointed at the bitmap's present canvas whenever
  // the two differ. Callers should fetch it through this method instead of keeping it.
  if (FcxCanvas->GetCanvas() != GetCanvas()) FcxCanvas->SetCanvas(GetCanvas());
  return FcxCanvas.get();
}

// Each kind of change includes the lighter ones through the fallthrough: ctRecalc sets the
// recalculate and redraw flags but leaves the recreate flag as it was. Flags are only set here, so
// several requests before the next PrepareBitmap merge into one pass.
void TdxNavBarPainter::SetChanged(TdxNavBarChangeType Change) {
  switch (Change) {
    case ctRecreate:
      FRecreatePending = true;
      [[fallthrough]];
    case ctRecalc:
      FRecalcPending = true;
      [[fallthrough]];
    case ctRedraw:
      FRedrawPending = true;
  }
}

void TdxNavBarPainter::PrepareBitmap() {
  TdxCustomNavBar* Bar = GetNavBar();
  // Under an update lock the window keeps the last picture, but a focused
  // element that can no longer take the focus still lets it go.
  if (Bar->GetUpdateLock() != 0) {
    Bar->RefreshFocusedObject();
    return;
  }
  TBitmap* B = Bar->GetOffscreenBitmap();
  // Fills in only a dimension that is still 0. In a client area of 200 by 300, a bitmap of 200 by
  // 0 becomes 200 by 300, while a bitmap that already has both dimensions keeps its size.
  if (B->GetWidth() == 0 || B->GetHeight() == 0)
    B->SetSize(B->GetWidth() ? B->GetWidth() : Bar->GetClientWidth(),
               B->GetHeight() ? B->GetHeight() : Bar->GetClientHeight());
  if (FRecreatePending) {
    // The flag is cleared before the work, so a request raised during the work is not lost. A
    // recalculation requested inside CreateInfo is done just below; a new recreation waits for the
    // next call.
    FRecreatePending = false;
    FViewInfo->CreateInfo();
  }
  if (FRecalcPending) {
    FRecalcPending = false;
    FViewInfo->CalculateBounds();
  }
  if (FRedrawPending) {
    FRedrawPending = false;
    // Removes a clip region left on the bitmap's DC, which would otherwise keep parts of the old
    // picture.
    SelectClipRgn(GetDC(), nullptr);
    DrawNavBarControl();
  }
  Bar->RefreshFocusedObject();
}

void TdxNavBarPainter::Paint() {
  TdxCustomNavBar* Bar = GetNavBar();
  // With no flag pending this draws nothing new, so a window that was merely uncovered costs one
  // copy. Under an update lock the old picture is copied.
  PrepareBitmap();
  Bar->CheckCollapseState();
  RECT C = Bar->GetClientRect();
  HDC Target = Bar->GetCanvas()->GetHandle();
  BitBlt(Target, 0, 0, C.right - C.left, C.bottom - C.top, GetDC(), 0, 0, SRCCOPY);
  SelectClipRgn(GetDC(), nullptr);
}

void TdxNavBarPainter::InvalidateScrollButtons() {
  TdxCustomNavBar* Bar = GetNavBar();
  // Without a window there is nothing to repaint, and InvalidateRect with a null handle would
  // invalidate all windows on the screen. The method marks window areas only; a changed button
  // picture also needs SetChanged(ctRedraw).
  if (!Bar->HandleAllocated()) return;
  if (FViewInfo->IsTopScrollButtonVisible()) InvalidateRect(Bar->GetHandle(), &FViewInfo->TopScrollButtonRect, TRUE);
  if (FViewInfo->IsBottomScrollButtonVisible())
    InvalidateRect(Bar->GetHandle(), &FViewInfo->BottomScrollButtonRect, TRUE);
}

// Paints from back to front: the scroll buttons cover the groups, and the drop target marks come
// last so that nothing hides them.
void TdxNavBarPainter::DrawNavBarControl() {
  bool Handled = false;
  if (CustomDraw()->Background) CustomDraw()->Background(GetNavBar(), GetCanvas(), FViewInfo.get(), Handled);
  if (!Handled) DrawBackground();
  for (int I = 0; I < FViewInfo->GroupCount(); ++I) {
    TdxNavBarGroupViewInfo* G = FViewInfo->Groups(I);
    // Skips a group that lies wholly outside the bitmap or its clip region, for instance one
    // scrolled out of view.
    if (RectVisible(GetDC(), &G->Rect)) DrawGroup(G);
  }
  DrawScrollButtons();
  DrawDropTargetGroupSelection();
  DrawDropTargetLinkSelection();
}

void TdxNavBarPainter::DrawGroup(TdxNavBarGroupViewInfo* G) {
  DrawGroupClient(G);
  if (!G->IsCaptionVisible()) return;
  bool Handled = false;
  if (CustomDraw()->GroupCaption) CustomDraw()->GroupCaption(GetNavBar(), GetCanvas(), G, Handled);
  if (!Handled) DrawGroupCaption(G);
  DrawGroupFocusRect(G);
  DrawGroupDesignRect(G);
}

void TdxNavBarPainter::DrawGroupClient(TdxNavBarGroupViewInfo* G) {
  bool Handled = false;
  if (CustomDraw()->GroupClientBackground) CustomDraw()->GroupClientBackground(GetNavBar(), GetCanvas(), G, Handled);
  if (!Handled) {
    DrawGroupClientBackground(G);
    RECT E;
    FViewInfo->GetGroupEdges(E);
    // A visible caption takes the place of the top edge. With a top edge of 1 and the others 0, a
    // group with a caption gets no border and one without a caption does.
    if (G->IsCaptionVisible()) E.top = 0;
    if (E.left || E.top || E.right || E.bottom) DrawGroupBorder(G);
  }
  if (G->GetControl()) return;
  // Reset, or a handler that drew the background would also suppress the links.
  Handled = false;
  if (CustomDraw()->GroupClientForeground) CustomDraw()->GroupClientForeground(GetNavBar(), GetCanvas(), G, Handled);
  if (!Handled) DrawGroupItems(G);
}

void TdxNavBarPainter::DrawGroupItems(TdxNavBarGroupViewInfo* G) {
  TcxCanvas* C = GetcxCanvas();
  C->PushClipRegion();
  C->IntersectClip(G->ClientRect);
  for (int I = 0; I < G->LinkCount(); ++I) {
    TdxNavBarLinkViewInfo* L = G->Links(I);
    // Only the top edge decides. In a client area from 100 to 300, a link starting at 90 is left
    // out even if it reaches inside, while one starting at 290 is drawn and cut off at 300 by the
    // clip region.
    if (L->Rect.top < G->ClientRect.top || L->Rect.top > G->ClientRect.bottom) continue;
    if (L->GetItem())
      L->GetItem()->DrawLink(this, L);
    else
      DrawLink(L);
  }
  C->PopClipRegion();
}

void TdxNavBarPainter::DrawGroupCaption(TdxNavBarGroupViewInfo* G) {
  DrawGroupCaptionButton(G);
  DrawGroupCaptionText(G);
  const RECT& C = G->CaptionRect;
  bool Signs = FViewInfo->HasGroupCaptionSign();
  // An image is drawn only if it fits whole between the caption's edges and ends before the sign.
  // With a sign starting at 180, an image from 4 to 20 is drawn; in a caption only 15 wide it is
  // dropped rather than cut.
  if (FViewInfo->HasGroupCaptionImage() && G->ImageRect.left >= C.left && G->ImageRect.right <= C.right &&
      (!Signs || G->ImageRect.right <= G->SignRect.left))
    DrawGroupCaptionImage(G);
  if (Signs && G->SignRect.left >= C.left && G->SignRect.right <= C.right) DrawGroupCaptionSign(G);
}

void TdxNavBarPainter::DrawGroupCaptionText(TdxNavBarGroupViewInfo* G) {
  TCanvas* C = GetCanvas();
  C->SetFont(G->GetCaptionFont());
  C->GetFont()->SetColor(G->GetCaptionFontColor());
  // The clear brush leaves the background of the text unfilled, so the caption button drawn before
  // stays visible.
  DrawTextWithBrushStyle(C, G->GetGroup()->GetCaption(), G->CaptionTextRect, G->GetCaptionFlags(), -1, bsClear);
}

void TdxNavBarPainter::DrawGroupDesignRect(TdxNavBarGroupViewInfo* G) {
  if (IsRectEmpty(&G->DesignRect)) return;
  PaintHatchedSwatch(GetcxCanvas(), G->DesignRect, 0);
}

void TdxNavBarPainter::DrawGroupFocusRect(TdxNavBarGroupViewInfo* G) {
  DrawDottedFrame(G->FocusRect, G->GetCaptionFontColor());
}

void TdxNavBarPainter::DrawLink(TdxNavBarLinkViewInfo* L) {
  bool Handled = false;
  if (CustomDraw()->Link) CustomDraw()->Link(GetNavBar(), GetCanvas(), L, Handled);
  if (!Handled) {
    DrawLinkSelection(L);
    TCustomImageList* List = L->GetImageList();
    int Index = L->GetImageIndex();
    // The index must exist in the list, and the image must lie strictly inside the link. In a link
    // from 0 to 100, an image from 1 to 17 is drawn and one from 0 to 16 is not.
    if (List && Index >= 0 && Index < List->GetCount() && L->IsImageVisibleFlag() && L->ImageRect.left > L->Rect.left &&
        L->ImageRect.right < L->Rect.right)
      DrawLinkImage(L);
    DrawLinkCaption(L);
  }
  DrawLinkFocusRect(L);
  DrawLinkDesignRect(L);
}

void TdxNavBarPainter::DrawLinkCaption(TdxNavBarLinkViewInfo* L) {
  TCanvas* C = GetCanvas();
  C->SetFont(L->GetFont());
  C->GetFont()->SetColor(L->GetFontColor());
  // A link without an item gets an empty caption instead of a null access.
  std::string Caption = L->GetItem() ? L->GetItem()->GetCaption() : std::string();
  DrawTextWithBrushStyle(C, Caption, L->CaptionRect, L->GetCaptionFlags() | DT_END_ELLIPSIS, -1, bsClear);
}

void TdxNavBarPainter::DrawLinkDesignRect(TdxNavBarLinkViewInfo* L) {
  if (IsRectEmpty(&L->DesignRect)) return;
  PaintHatchedSwatch(GetcxCanvas(), L->DesignRect, 0);
}

void TdxNavBarPainter::DrawLinkFocusRect(TdxNavBarLinkViewInfo* L) { DrawDottedFrame(L->FocusRect, L->GetFontColor()); }

void TdxNavBarPainter::DrawSeparator(TdxNavBarLinkViewInfo* L) {
  RECT R;
  L->GetSeparatorRect(R);
  GetcxCanvas()->FillRectColor(R, L->GetSeparatorColor());
}

void TdxNavBarPainter::DrawScrollButtons() {
  bool Handled = false;
  if (FViewInfo->IsTopScrollButtonVisible()) {
    if (CustomDraw()->TopScrollButton)
      CustomDraw()->TopScrollButton(GetNavBar(), GetCanvas(), FViewInfo.get(), Handled);
    if (!Handled) DrawTopScrollButton();
  }
  if (FViewInfo->IsBottomScrollButtonVisible()) {
    // Cleared again so that a handled top button does not suppress the bottom one.
    Handled = false;
    if (CustomDraw()->BottomScrollButton)
      CustomDraw()->BottomScrollButton(GetNavBar(), GetCanvas(), FViewInfo.get(), Handled);
    if (!Handled) DrawBottomScrollButton();
  }
}

void TdxNavBarPainter::DrawHintWindow(THintWindow* HintWindow) {
  TdxCustomNavBar* Bar = GetNavBar();
  RECT R = HintWindow->GetClientRect();
  // A hot group wins over a hot link. With neither, the hint is drawn directly and no event is
  // raised.
  if (Bar->GetHotTrackedGroup())
    DrawGroupHint(HintWindow->GetCanvas(), R);
  else if (Bar->GetHotTrackedLink())
    DrawLinkHint(HintWindow->GetCanvas(), R);
  else
    DrawHint(HintWindow->GetCanvas(), R);
}

void TdxNavBarPainter::DrawGroupHint(TCanvas* Canvas, const RECT& R) {
  bool Handled = false;
  if (CustomDraw()->GroupHint)
    CustomDraw()->GroupHint(GetNavBar(), Canvas, GetNavBar()->GetHotTrackedGroup(), FViewInfo->HintText, R, Handled);
  if (!Handled) DrawHint(Canvas, R);
}

void TdxNavBarPainter::DrawLinkHint(TCanvas* Canvas, const RECT& R) {
  bool Handled = false;
  if (CustomDraw()->LinkHint)
    CustomDraw()->LinkHint(GetNavBar(), Canvas, GetNavBar()->GetHotTrackedLink(), FViewInfo->HintText, R, Handled);
  if (!Handled) DrawHint(Canvas, R);
}

void TdxNavBarPainter::DrawDottedFrame(const RECT& Frame, TColor Color) {
  if (IsRectEmpty(&Frame)) return;
  RECT R{Frame.left + 1, Frame.top + 1, Frame.right - 1, Frame.bottom - 1};
  if (IsRectEmpty(&R)) return;
  HDC DC = GetDC();
  HBRUSH B = CreateSolidBrush(ColorToRGB(Color));
  auto Dot = [&](int X, int Y) {
    // A pixel is set only where X + Y is odd, so the four sides share one pattern. A frame of 0,
    // 0, 10, 6 shrinks to 1, 1, 9, 5; its top row at Y 1 gets dots at X 2, 4, 6 and 8, its bottom
    // row at Y 4 at 1, 3, 5 and 7. Corners are visited twice with the same result.
    if (((X + Y) & 1) == 0) return;
    RECT P{X, Y, X + 1, Y + 1};
    FillRect(DC, &P, B);
  };
  for (int X = R.left; X < R.right; ++X) {
    Dot(X, R.top);
    Dot(X, R.bottom - 1);
  }
  for (int Y = R.top; Y < R.bottom; ++Y) {
    Dot(R.left, Y);
    Dot(R.right - 1, Y);
  }
  DeleteObject(B);
}
