/*
 * Animates the opening of a menu by growing its window in steps and copying parts of an image
 * painted beforehand. The menu computes the parameters and creates the thread, whose constructor
 * paints the image; the worker then draws step by step. At its end, a synchronised call lets the
 * menu take its final bounds and post itself a message to free the thread. Input and destruction
 * go through StopAnimation, which waits for the worker before freeing it.
 */
#include "suite/bars/BarAnimation.h"

#include "suite/bars/BarShadow.h"

#include <algorithm>

#include "suite/bars/BarControl.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarShadow.h"
#include "suite/common/WindowUtils.h"

namespace {
// Shared by all animation threads; 0 leaves only the wait for the tick count to change.
DWORD gMinStepTime = 0;
}  // namespace

MenuAnimationParams MenuAnimationParamsFor(TdxBarSubMenuControl* Menu, TdxBarMenuAnimations Animation, bool GrowsLeft,
                                           bool GrowsUp) {
  MenuAnimationParams P;
  P.Menu = Menu;
  P.Animation = Animation;
  P.GrowsLeft = GrowsLeft;
  P.GrowsUp = GrowsUp;
  RECT W = Menu->HandleAllocated() ? QueryWindowRect(Menu->GetHandle()) : Menu->GetBoundsRect();
  RECT C = Menu->GetClientRect();
  int CW = C.right - C.left, CH = C.bottom - C.top;
  P.FinalLeft = W.left;
  P.FinalTop = W.top;
  P.FinalClientWidth = CW;
  P.FinalClientHeight = CH;
  P.FrameWidth = (W.right - W.left) - CW;
  P.FrameHeight = (W.bottom - W.top) - CH;
  switch (Animation) {
    // Unfold grows both sides equally from a strip as long as their difference. A client of 200 by
    // 300 gives offset 100 and extent 200, so 25 steps of 8 pixels.
    case maUnfold:
      P.StartOffset = CH - CW;
      P.Extent = CH > CW ? CW : CH;
      P.StepSize = 8;
      P.ShownRect = CW >= CH ? RECT{0, 0, CW - CH, 0} : RECT{0, 0, 0, CH - CW};
      break;
    // Slide grows the height alone. A height of 300 gives 17 steps of 17 pixels, ending at 289;
    // AnimationFinished supplies the rest.
    case maSlide:
      P.Extent = CH;
      P.StepSize = 17;
      P.ShownRect = RECT{0, 0, CW, 0};
      break;
    default:
      P.Extent = 128;
      P.StepSize = 1;
      break;
  }
  return P;
}

SIZE AnimationStepSize(const MenuAnimationParams& P, int Step) {
  int A = Step * P.StepSize;
  // The offset goes to the longer side. With offset 100, step 1 is 8 by 108; with -100 it is 108
  // by 8.
  if (P.StartOffset < 0) return SIZE{A - P.StartOffset, A};
  SIZE S{A, A + P.StartOffset};
  if (P.Animation == maSlide) S.cx = P.FinalClientWidth;
  return S;
}

// A window growing down shows the bottom of the image, so the menu seems to slide out from its top
// edge. For a full size of 200 by 300 and a step of 8 by 108, the source is 0, 192, 8, 300, or
// 192, 192, 200, 300 when growing left.
RECT AnimationSourceRect(const MenuAnimationParams& P, SIZE S) {
  if (P.GrowsUp) return RECT{0, 0, S.cx, S.cy};
  if (P.GrowsLeft)
    return RECT{P.FinalClientWidth - S.cx, P.FinalClientHeight - S.cy, P.FinalClientWidth, P.FinalClientHeight};
  return RECT{0, P.FinalClientHeight - S.cy, S.cx, P.FinalClientHeight};
}

// ---- TdxBarAnimationThread

TdxBarAnimationThread::TdxBarAnimationThread(const MenuAnimationParams& Params)
    : TThread(true), FInfo(Params), FWnd(Params.Menu->GetHandle()) {
  HDC WindowDC = GetDC(FWnd);
  FMemoryDC = CreateCompatibleDC(WindowDC);
  // The size is at least 1 by 1 because GDI gives a bitmap for a zero size that is not usable as
  // an image of the menu.
  FBitmap = CreateCompatibleBitmap(WindowDC, std::max(FInfo.FinalClientWidth, 1), std::max(FInfo.FinalClientHeight, 1));
  ReleaseDC(FWnd, WindowDC);
  FSavedBitmap = SelectObject(FMemoryDC, FBitmap);
  FInfo.Menu->PaintAnimationImage(FMemoryDC);
}

TdxBarAnimationThread::~TdxBarAnimationThread() {
  if (FMemoryDC) {
    // The bitmap must leave the DC before it can be deleted, so the old one is selected back
    // first.
    SelectObject(FMemoryDC, FSavedBitmap);
    DeleteDC(FMemoryDC);
  }
  if (FBitmap) DeleteObject(FBitmap);
}

void TdxBarAnimationThread::SetMinStepTime(DWORD Milliseconds) { gMinStepTime = Milliseconds; }

void TdxBarAnimationThread::Execute() { Animate(); }

void TdxBarAnimationThread::Animate() {
  int Steps = StepCount();
  for (int I = 1; I <= Steps && !GetTerminated(); ++I) {
    DWORD Start = GetTickCount();
    DrawStep(I);
    Sleep(1);
    // Each step lasts at least one tick of the clock; a stop ends the wait at once.
    while (!GetTerminated()) {
      DWORD Now = GetTickCount();
      // Unsigned subtraction keeps the elapsed time right when the tick count wraps to zero.
      if (Now != Start && Now - Start >= gMinStepTime) break;
      Sleep(1);
    }
  }
}

void TdxBarAnimationThread::DrawStep(int Step) {
  HWND Wnd = FWnd;
  SIZE S = AnimationStepSize(FInfo, Step);
  RECT Window = QueryWindowRect(Wnd);
  RECT Client{0, 0, 0, 0};
  GetClientRect(Wnd, &Client);
  // The opposite edge stays in place: a client 108 wide at left 100 that becomes 116 wide moves to
  // 92.
  int Left = FInfo.GrowsLeft ? Window.left + Client.right - S.cx : Window.left;
  int Top = FInfo.GrowsUp ? Window.top + Client.bottom - S.cy : Window.top;
  SetWindowPos(Wnd, nullptr, Left, Top, FInfo.FrameWidth + S.cx, S.cy + FInfo.FrameHeight,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  HDC DC = GetDC(Wnd);
  FInfo.Menu->SelectLightPalette(DC);
  // The whole shown part comes from the image: a resized window does not keep its
  // earlier pixels on every window system, so the strips already shown are copied
  // again along with the newly exposed ones.
  RECT Source = AnimationSourceRect(FInfo, S);
  BitBlt(DC, 0, 0, S.cx, S.cy, FMemoryDC, Source.left, Source.top, SRCCOPY);
  GetClientRect(Wnd, &FInfo.ShownRect);
  FInfo.Menu->UnselectLightPalette(DC);
  UpdateColors(DC);
  ReleaseDC(Wnd, DC);
  InterlockedIncrement(&FStepsDrawn);
}

// Synchronize moves the finish to the main thread, where the menu's window may be changed and
// repainted.
void TdxBarAnimationThread::DoTerminate() {
  TThread::DoTerminate();
  Synchronize([this] { FinishAnimation(); });
}

void TdxBarAnimationThread::FinishAnimation() {
  TdxBarSubMenuControl* Menu = FInfo.Menu;
  if (Menu->GetComponentState().Contains(csDestroying)) return;
  Menu->AnimationFinished(this);
}

void StopAnimationThread(TdxBarAnimationThread*& Thread) {
  TdxBarAnimationThread* T = Thread;
  if (!T) return;
  // Cleared before the wait: the synchronised end can run meanwhile, and a nested stop then finds
  // null instead of freeing the thread twice.
  Thread = nullptr;
  // The menu owns the thread (it never frees itself), so waiting here cannot meet
  // a thread that freed itself meanwhile.
  T->Terminate();
  try {
    T->WaitFor();
  } catch (...) {
    Free(T);
    throw;
  }
  Free(T);
}

// ---- the menu's side

namespace {
// Posted by the thread's end so that the finished thread is freed outside its own calls.
constexpr UINT kFreeAnimationThread = WM_APP + 0x66;
}  // namespace

void TdxBarSubMenuControl::StartAnimation(const MenuAnimationParams& Params) {
  // An earlier animation is ended first, even when the new kind uses no thread.
  StopAnimation();
  if (!AnimationUsesThread(Params.Animation)) return;
  FAnimationThread = TdxBarAnimationThread::Create(Params);
  // Set before the start, since the thread's end clears it again.
  FAnimating = true;
  FAnimationThread->Start();
}

void TdxBarSubMenuControl::StopAnimation() { StopAnimationThread(FAnimationThread); }

void TdxBarSubMenuControl::AnimationFinished(TdxBarAnimationThread* Thread) {
  const MenuAnimationParams& Params = Thread->GetInfo();
  FAnimating = false;
  if (!HandleAllocated()) return;
  // The final bounds are set whether the steps ran out, fell short of the full size or were
  // stopped early.
  SetWindowPos(GetHandle(), nullptr, Params.FinalLeft, Params.FinalTop, Params.FrameWidth + Params.FinalClientWidth,
               Params.FrameHeight + Params.FinalClientHeight,
               SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
  Invalidate();
  Update();
  PostMessageW(GetHandle(), kFreeAnimationThread, 0, 0);
}

void TdxBarSubMenuControl::BeforeDestruction() {
  if (TdxBarManager* M = GetBarManager(); M && M->GetChangedSubMenu() == this) M->NoteChangedSubMenu(nullptr);
  // The worker uses the menu and its window, so it must have ended before the rest is torn down.
  StopAnimation();
  CollapseContainerItems();
  DeleteLightBrush();
  TCustomdxBarControl::BeforeDestruction();
}

bool TdxBarSubMenuControl::AnimationMessage(TMessage& Message) {
  switch (Message.Msg) {
    case kFreeAnimationThread:
      // A message left from an earlier animation must not cut short a newer one that still runs.
      if (FAnimationThread && FAnimationThread->GetFinished()) StopAnimation();
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_DESTROY:
      // A key or a click meets the menu at its final bounds.
      StopAnimation();
      // False lets the message go on to its usual handling after the stop.
      return false;
    default:
      return false;
  }
}
