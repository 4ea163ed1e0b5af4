/*
 * Surrounds a popup, and the owner control it joins, with small shadow windows. PlaceAround
 * decides whether the owner belongs to the shape, SetRects puts the two rectangles in a fixed
 * order, and Rebuild replaces the old parts with new ones cut from that layout. Each part computes
 * its own picture, and its window exists only from ShowPart to HidePart. The layered mode is read
 * again at each step and settles thickness, window style and drawing, so it should not change
 * while parts exist. Two free functions find the edge where popup and owner meet.
 */
#include "suite/bars/BarShadow.h"

#include <algorithm>

#include "framework/Bitmap.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarUnit.h"

namespace {
int LayeredOverride = -1;
}

// ---- TdxBarShadowPart

TdxBarShadowPart::TdxBarShadowPart(TdxBarShadow* AShadow, unsigned ACorners, TdxBarShadowPartKind AKind)
    : TCustomControl(nullptr), FShadow(AShadow), FCorners(ACorners), FKind(AKind), FImage(TBitmap::Create()) {
  SetVisible(false);
}

// The header only forward-declares TBitmap, so the destruction of FImage is compiled here.
TdxBarShadowPart::~TdxBarShadowPart() = default;

bool TdxBarShadowPart::CanShow() const {
  // A fading end needs Extent pixels to run out, so parts with end flags stay hidden when smaller
  // than that either way.
  int S = TdxBarShadow::Extent();
  return FCorners == 0 || (GetWidth() >= S && GetHeight() >= S);
}

BYTE TdxBarShadowPart::AlphaAt(TdxBarShadowPartKind Kind, unsigned Corners, int Extent, int Width, int Height, int X,
                               int Y) {
  // Alpha falls by 15 per pixel away from the rectangle: a band 4 high has rows of 60, 45, 30 and
  // 15. A byte holds this up to a distance of 17 (255).
  int Alpha = static_cast<BYTE>(15 * (Kind == skBelow ? Height - Y : Width - X));
  auto Fade = [&](int D) {
    // With an extent of 4 the outermost pixel keeps 1/5 and the fourth 4/5, so 60 becomes 12 and
    // 48.
    if (D < Extent) Alpha = MulDiv(Alpha, D + 1, Extent + 1);
  };
  if (Kind == skBelow) {
    if (Corners & sfLeftEnd) Fade(X);
    if (Corners & sfRightEnd) Fade(Width - 1 - X);
  } else if (Corners & sfTopEnd) {
    Fade(Y);
  }
  return static_cast<BYTE>(Alpha);
}

void TdxBarShadowPart::BuildImage() {
  if (!CanShow()) return;
  int W = GetWidth(), H = GetHeight();
  FImage->SetPixelFormat(pf32bit);
  FImage->SetSize(W, H);
  int S = TdxBarShadow::Extent();
  std::vector<DWORD> Pixels(static_cast<size_t>(W) * static_cast<size_t>(H));
  // Only the alpha byte is set. Black stays valid as premultiplied colour at every alpha, which
  // AC_SRC_ALPHA requires.
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Pixels[static_cast<size_t>(Y * W + X)] = static_cast<DWORD>(AlphaAt(FKind, FCorners, S, W, H, X, Y)) << 24;
  // Written in one call, top row first.
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = W;
  Info.bmiHeader.biHeight = -H;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  SetDIBits(FImage->GetCanvas()->GetHandle(), FImage->GetHandle(), 0, static_cast<UINT>(H), Pixels.data(), &Info,
            DIB_RGB_COLORS);
}

void TdxBarShadowPart::PlaceAt(const RECT& R) {
  // The bounds come first because BuildImage takes its size from them, and the picture must be
  // ready before ShowPart hands it to the window.
  SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  BuildImage();
  if (FShadow->GetShown()) ShowPart();
}

void TdxBarShadowPart::ShowPart() {
  if (!CanShow()) return;
  HandleNeeded();
  if (TdxBarShadow::IsLayered()) {
    RECT C = GetClientRect();
    SIZE Size{C.right, C.bottom};
    POINT Origin{0, 0};
    BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (TUpdateLayeredWindowProc Update = UpdateLayeredWindowEntry())
      Update(GetHandle(), nullptr, nullptr, &Size, FImage->GetCanvas()->GetHandle(), &Origin, 0, &Blend, ULW_ALPHA);
    FImage->Dormant();
  }
  TCustomdxBarControl* Popup = FShadow->GetOwner();
  // Inserting after the popup's window asks for a place right behind it, and SWP_NOACTIVATE leaves
  // the focus where it is.
  HWND After = Popup && Popup->HandleAllocated() ? Popup->GetHandle() : HWND_TOP;
  SetWindowPos(GetHandle(), After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TdxBarShadowPart::HidePart() {
  if (!HandleAllocated()) return;
  ShowWindow(GetHandle(), SW_HIDE);
  // The next ShowPart creates a new window, so CreateParams reads the layered mode and the popup's
  // topmost state afresh.
  DestroyHandle();
}

void TdxBarShadowPart::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle = TdxBarShadow::IsLayered() ? WS_EX_LAYERED : 0;
  TCustomdxBarControl* Popup = FShadow->GetOwner();
  HWND Owner = Popup && Popup->HandleAllocated() ? Popup->GetHandle() : nullptr;
  if (Owner && (GetWindowLongPtrW(Owner, GWL_EXSTYLE) & WS_EX_TOPMOST)) Params.ExStyle |= WS_EX_TOPMOST;
  Params.WndParent = Owner;
  Params.WindowClass.style = 0;
}

// Serves the solid shadow; a layered window gets its content from UpdateLayeredWindow instead.
void TdxBarShadowPart::Paint() {
  RECT R = GetClientRect();
  FillRect(GetCanvas()->GetHandle(), &R, GetSysColorBrush(COLOR_BTNSHADOW));
}

void TdxBarShadowPart::WndProc(TMessage& Message) {
  // The mouse passes through to the window below.
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::WndProc(Message);
}

// ---- TdxBarShadow

TdxBarShadow::~TdxBarShadow() { FreeParts(); }

void TdxBarShadow::SetLayeredOverride(int Value) { LayeredOverride = Value; }

bool TdxBarShadow::IsLayered() {
  // A forced 1 skips the test for the entry point, which is why ShowPart checks the pointer
  // itself.
  if (LayeredOverride >= 0) return LayeredOverride == 1;
  return UpdateLayeredWindowEntry() && ScreenColorDepth() > 8;
}

void TdxBarShadow::SetRects(const RECT& OwnerRect, const RECT& WindowRect) {
  RECT O = OwnerRect, W = WindowRect;
  // A popup opening upwards has its bottom at the owner's top, so the two are swapped. From then
  // on the fields tell position, not role: FOwnerRect may hold the popup.
  FHorizontal = IsRectEmpty(&O) || O.bottom == W.top || O.top == W.bottom;
  // The owner is always the upper or left one of the two afterwards.
  if ((FHorizontal && !IsRectEmpty(&O) && O.top == W.bottom) || (!FHorizontal && O.left == W.right)) std::swap(O, W);
  FOwnerRect = O;
  FWindowRect = W;
  Rebuild();
}

bool TdxBarShadow::Touch(const RECT& O, const RECT& W) {
  // The strict comparisons demand a shared stretch of at least one pixel; meeting at a corner is
  // not touching.
  return ((O.bottom == W.top || O.top == W.bottom) && O.left < W.right && W.left < O.right) ||
         ((O.right == W.left || O.left == W.right) && O.top < W.bottom && W.top < O.bottom);
}

RECT OwnerSeamStrip(const RECT& O, const RECT& W) {
  RECT None{0, 0, 0, 0}, S = None;
  if (IsRectEmpty(&O) || !TdxBarShadow::Touch(O, W)) return None;
  if (W.top == O.bottom || W.bottom == O.top) {
    LONG Y = W.top == O.bottom ? W.top : W.bottom - 1;
    // Owner (10,0,60,20) over window (10,20,110,120) gives (11,20,59,21). A shared stretch of two
    // pixels or less leaves nothing.
    S = RECT{std::max(W.left, O.left) + 1, Y, std::min(W.right, O.right) - 1, Y + 1};
  } else {
    LONG X = W.left == O.right ? W.left : W.right - 1;
    S = RECT{X, std::max(W.top, O.top) + 1, X + 1, std::min(W.bottom, O.bottom) - 1};
  }
  return IsRectEmpty(&S) ? None : S;
}

RECT OwnerLinkStrip(const RECT& O, const RECT& W, bool Screen) {
  RECT S = OwnerSeamStrip(O, W);
  if (IsRectEmpty(&S)) return S;
  // The same example becomes (1,0,49,1) in window coordinates, or (11,19,59,20) on the owner's
  // last row.
  if (!Screen)
    OffsetRect(&S, -W.left, -W.top);
  else if (O.bottom == W.top || O.top == W.bottom)
    OffsetRect(&S, 0, O.bottom == W.top ? -1 : 1);
  else
    OffsetRect(&S, O.right == W.left ? -1 : 1, 0);
  return S;
}

void TdxBarShadow::PlaceAround(const RECT& OwnerRect, const RECT& WindowRect) {
  TdxBarPainter* Painter = FOwner ? FOwner->GetPainter() : nullptr;
  bool Joins = Painter && !IsRectEmpty(&OwnerRect) && Touch(OwnerRect, WindowRect) && Painter->ShadowSkipsOwner(FOwner);
  SetRects(Joins ? OwnerRect : RECT{0, 0, 0, 0}, WindowRect);
}

void TdxBarShadow::SetShown(bool Value) {
  if (FShown == Value) return;
  FShown = Value;
  for (TdxBarShadowPart* P : FParts)
    if (Value)
      P->ShowPart();
    else
      P->HidePart();
}

void TdxBarShadow::Rebuild() {
  // Pointers obtained from Part are invalid after this.
  FreeParts();
  BuildParts();
}

void TdxBarShadow::FreeParts() {
  for (TdxBarShadowPart* P : FParts) Free(P);
  FParts.clear();
}

void TdxBarShadow::AddPart(TdxBarShadowPartKind Kind, unsigned Corners, const RECT& R) {
  // BuildParts relies on this to drop bands that come out empty or inverted, such as one beside a
  // very low popup.
  if (IsRectEmpty(&R)) return;
  auto* P = TdxBarShadowPart::Create(this, Corners, Kind);
  FParts.push_back(P);
  P->PlaceAt(R);
}

void TdxBarShadow::BuildParts() {
  const RECT& O = FOwnerRect;
  const RECT& W = FWindowRect;
  int S = Extent();
  bool HasOwner = !IsRectEmpty(&O);
  if (FHorizontal) {
    if (HasOwner) AddPart(skRight, sfTopEnd, RECT{O.right, O.top + S, O.right + S, O.bottom});
    // Bands below reach S past the right edge and so own the lower right corner; bands at the
    // right stop at the bottom edge. A lone popup (0,0,100,50) with S = 4 gets (4,50,104,54) and
    // (100,4,104,50).
    AddPart(skBelow, sfLeftEnd | sfRightEnd, RECT{W.left + S, W.bottom, W.right + S, W.bottom + S});
    if (HasOwner) {
      if (O.left + S < W.left) AddPart(skBelow, sfLeftEnd, RECT{O.left + S, O.bottom, W.left, O.bottom + S});
      if (W.right < O.right) AddPart(skBelow, sfRightEnd, RECT{W.right, O.bottom, O.right + S, O.bottom + S});
    }
    // Where the owner reaches at least as far right, the band starts at the seam without a fade,
    // so with equal right edges it continues the owner's band unbroken.
    if (!HasOwner || O.right < W.right)
      AddPart(skRight, sfTopEnd, RECT{W.right, W.top + S, W.right + S, W.bottom});
    else
      AddPart(skRight, 0, RECT{W.right, W.top, W.right + S, W.bottom});
    return;
  }
  AddPart(skRight, sfTopEnd, RECT{W.right, W.top + S, W.right + S, W.bottom});
  if (O.top + S < W.top) AddPart(skRight, sfTopEnd, RECT{O.right, O.top + S, O.right + S, W.top});
  if (W.bottom < O.bottom) {
    AddPart(skBelow, sfLeftEnd | sfRightEnd, RECT{O.left + S, O.bottom, O.right + S, O.bottom + S});
    AddPart(skRight, 0, RECT{O.right, W.bottom, O.right + S, O.bottom});
  } else {
    AddPart(skBelow, sfLeftEnd, RECT{O.left + S, O.bottom, O.right, O.bottom + S});
  }
  // With equal bottoms this band starts at the seam, where the owner's ends: owner (0,0,20,100)
  // and window (20,0,120,100) give (4,100,20,104) and (20,100,124,104), one strip fading only at
  // its outer ends.
  if (O.bottom < W.bottom)
    AddPart(skBelow, sfLeftEnd | sfRightEnd, RECT{W.left + S, W.bottom, W.right + S, W.bottom + S});
  else
    AddPart(skBelow, sfRightEnd, RECT{W.left, W.bottom, W.right + S, W.bottom + S});
}
