/*
 * Shows hints in one reusable window whose contents come from a view info object. Activation picks
 * a source for the view info, prepares the window for it, measures it and only then places and
 * shows the window. Painting draws from the same object, which lives until the window hides or the
 * next activation replaces it.
 */
#include "suite/bars/BarHintWindow.h"

#include "framework/Messages.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarScreenTips.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"

TdxBarHintWindow::TdxBarHintWindow(TComponent* AOwner) : TcxBaseHintWindow(AOwner) {
  SetColor(clInfoBk);
  SetNeedEraseBackground(true);
  SetAnimationStyle(hasNone);
}

TdxBarHintWindow::~TdxBarHintWindow() = default;

IdxBarScreenTipProvider* TdxBarHintWindow::GetScreenTipIntf(TdxBarManager* Manager) {
  return Manager ? dynamic_cast<IdxBarScreenTipProvider*>(Manager->GetHintObject()) : nullptr;
}

void TdxBarHintWindow::SetHintKind(int Kind) {
  bool ScreenTip = Kind == 1;
  // An unchanged kind returns early, so a showing hint is neither hidden nor its window recreated.
  if (ScreenTip == FScreenTip) return;
  HideHint();
  FScreenTip = ScreenTip;
  // The class style differs between the two kinds.
  if (HandleAllocated()) RecreateWnd();
}

bool TdxBarHintWindow::ActivateForManager(TdxBarManager* Manager, const std::string& Text,
                                          const std::string& ShortCutText) {
  FViewInfo.reset();
  POINT Cursor;
  ReadCursorPosition(Cursor);
  IdxBarScreenTipProvider* Provider = GetScreenTipIntf(Manager);
  auto* BarWindow = Manager ? dynamic_cast<TCustomdxBarControl*>(Manager->GetHintObject()) : nullptr;
  TOwned<TdxBarCustomHintViewInfo> Info;
  // A screen tip provider comes first, even when the hint object is a bar window too. The position
  // below is chosen in the same order.
  if (Provider)
    Info.reset(Provider->CreateHintViewInfo(Text, ShortCutText));
  else if (BarWindow)
    Info.reset(BarWindow->CreateHintViewInfo(Text, ShortCutText, nullptr));
  else
    Info.reset(TdxBarHintViewInfo::Create(Manager, Text, ShortCutText, Cursor));
  if (!Info) return false;
  // Preparing hides a showing window of the other kind, and hiding frees the view
  // info shown: the new one becomes the window's once it is prepared.
  Info->PrepareWindow(this);
  FViewInfo = std::move(Info);
  TOwned<TcxCanvas> Canvas(TcxCanvas::Create(GetCanvas()));
  FViewInfo->CalcBounds(Canvas.get());
  RECT B = FViewInfo->GetBounds();
  // Nothing to show: the view info is dropped so that Paint has nothing to draw.
  if (IsRectEmpty(&B)) {
    FViewInfo.reset();
    return false;
  }
  int Height = B.bottom - B.top;
  POINT P = Provider    ? Provider->CalcHintPosition(Cursor, Height)
            : BarWindow ? BarWindow->CalcHintPosition(RECT{0, 0, 0, 0}, Cursor, Height)
                        : Cursor;
  SetWindowPos(GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Moves the measured size to P: bounds of 80 by 20 at (100, 50) give (100, 50, 180, 70).
  ActivateHint(RECT{P.x, P.y, P.x + B.right - B.left, P.y + Height}, GetText());
  return true;
}

void TdxBarHintWindow::Paint() {
  if (!FViewInfo) return;
  TOwned<TcxCanvas> Canvas(TcxCanvas::Create(GetCanvas()));
  FViewInfo->Paint(Canvas.get());
}

void TdxBarHintWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SIZE && FScreenTip && HandleAllocated()) {
    TcxBaseHintWindow::WndProc(Message);
    RECT R = GetClientRect();
    // The region's right and bottom edges are exclusive, hence the added pixel. The system owns
    // the region after this call, so it is not deleted here.
    SetWindowRgn(GetHandle(), CreateRoundRectRgn(0, 0, R.right + 1, R.bottom + 1, 2, 2), TRUE);
    return;
  }
  if (Message.Msg == WM_SHOWWINDOW && !Message.WParam) FViewInfo.reset();
  TcxBaseHintWindow::WndProc(Message);
}

void TdxBarHintWindow::HideHint() {
  if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
}
