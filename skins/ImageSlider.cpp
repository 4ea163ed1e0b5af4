/*
 * Draws a slider from bitmaps and turns mouse, timer and keyboard input into an integer value.
 * RebuildLayout composes the ruler and sets the rectangles that painting and hit tests read, so
 * changes of size, images or bevel go through it. OffsetFromValue and ValueFromOffset convert
 * between values and pixels; MoveThumb shifts the thumb rectangle and, only during a drag, writes
 * the value back from it. Ruler presses and keys go through StepValue to SetValue instead.
 * OnChange follows a change of the value, while OnChanged marks the end of a drag, a ruler press
 * or a handled key.
 */
#include "skins/ImageSlider.h"

#include <algorithm>
#include <cmath>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/ClassRegistry.h"
#include "framework/DrawingHelpers.h"
#include "framework/Exceptions.h"
#include "framework/OwnedObject.h"
#include "framework/Published.h"
#include "framework/Screen.h"
#include "framework/Streams.h"
#include "skins/TransparentBitmap.h"

namespace {

// Margin between the slider rectangle and the ruler.
constexpr int RulerMargin = 6;
constexpr UINT_PTR RepeatTimer = 1;
constexpr UINT RepeatPeriod = 400;

// Forms name the slider by class.
const bool Registered = (RegisterClass(TImageSlider::StaticClass()), true);

// Indexed like FImages, so the order has to stay in step with the image numbers.
const char* const BuiltInImages[4] = {"W95_HTB", "W95_HRL", "W95_VTB", "W95_VRL"};

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
inline int RoundEven(double v) { return int(std::nearbyint(v)); }

// Loads the cursors once per process. Without a Screen it returns before setting done, so a slider
// built later tries again.
void RegisterSliderCursors() {
  static bool done = false;
  if (done || !Screen) return;
  done = true;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  Screen->SetCursors(crSliderHand, LoadCursorFileResource(instance, L"RX_HANDCUR"));
  Screen->SetCursors(crSliderDrag, LoadCursorFileResource(instance, L"RX_DRAGCUR"));
}

}  // namespace

// Images come before EdgeSize, which needs the ruler's length, and the range before
// the value, which it bounds.
SONVELT_PUBLISHED(TImageSlider, P) {
  // The defaults here repeat the constructor's settings and the field initializers in the header;
  // change both together.
  P.Boolean("ParentColor", &TImageSlider::GetParentColor, &TImageSlider::SetParentColor).Default(true);
  P.Boolean("TabStop", &TImageSlider::GetTabStop, &TImageSlider::SetTabStop).Default(true);
  P.Enum("Orientation", &TImageSlider::GetOrientation, &TImageSlider::SetOrientation, {"soHorizontal", "soVertical"})
      .Default(soHorizontal);
  P.Set("Options", &TImageSlider::GetOptions, &TImageSlider::SetOptions,
        {"soShowFocus", "soShowPoints", "soSmooth", "soRulerOpaque", "soThumbOpaque"})
      .Default(TSliderOptions{soShowFocus, soShowPoints, soSmooth});
  P.Integer("NumThumbStates", &TImageSlider::GetNumThumbStates, &TImageSlider::SetNumThumbStates).Default(2);
  // An image counts as stored only when its user bit is set: with FUserImages 5 (bits 0 and 2) the
  // two thumbs are stored and the rulers are not. The bits themselves travel in the UserImages
  // property that DefineProperties adds.
  const char* const images[4] = {"ImageHThumb", "ImageHRuler", "ImageVThumb", "ImageVRuler"};
  for (int i = 0; i < 4; ++i)
    P.Object(images[i], [i](TImageSlider* S) { return S->GetImage(i); }).Stored([i](TImageSlider* S) {
      return (S->GetUserImages() >> i) & 1;
    });
  P.Integer("EdgeSize", &TImageSlider::GetEdgeSize, &TImageSlider::SetEdgeSize).Default(2);
  P.Enum("BevelStyle", &TImageSlider::GetBevelStyle, &TImageSlider::SetBevelStyle,
         {"bvNone", "bvLowered", "bvRaised", "bvSpace"})
      .Default(bvNone);
  P.Integer("MinValue", &TImageSlider::GetMinValue, &TImageSlider::SetMinValue).Default(0);
  P.Integer("MaxValue", &TImageSlider::GetMaxValue, &TImageSlider::SetMaxValue).Default(100);
  P.Integer("Increment", &TImageSlider::GetIncrement, &TImageSlider::SetIncrement).Default(10);
  P.Integer("Value", &TImageSlider::GetValue, &TImageSlider::SetValue).Default(0);
  P.Event("OnChange", &TImageSlider::OnChange);
  P.Event("OnChanged", &TImageSlider::OnChanged);
  P.Event("OnDrawPoints", &TImageSlider::OnDrawPoints);
}

TImageCustomSlider::TImageCustomSlider(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks});
  SetParentColor(true);
  SetTabStop(true);
  FRuler = TBitmap::Create();
  for (int i = 0; i < 4; ++i) {
    FImages[i] = TBitmap::Create();
    LoadBuiltInImage(i);
    // Bound after the built-in image is loaded, because a change notice at that point would lay
    // out with later images still null.
    FImages[i]->OnChange = Bind(this, &TImageCustomSlider::ImageChanged);
  }
  // Sizing and layout read the ruler and the images of both orientations, so they come after the
  // loop that creates them.
  TImageCustomSlider::SetBounds(GetLeft(), GetTop(), 150, 40);
  TImageCustomSlider::RebuildLayout();
  RegisterSliderCursors();
}

TImageCustomSlider::~TImageCustomSlider() = default;

// Detaches the handlers first, so that nothing during teardown calls into the form, and stops the
// timer while the window handle still exists. With FRuler null, ImageChanged and Resize skip the
// layout, which would otherwise touch freed images.
void TImageCustomSlider::BeforeDestruction() {
  OnChange = nullptr;
  OnChanged = nullptr;
  OnDrawPoints = nullptr;
  if (FTimerActive && HandleAllocated()) KillTimer(GetHandle(), RepeatTimer);
  FreeAndNil(FRuler);
  for (TBitmap*& image : FImages) {
    image->OnChange = nullptr;
    FreeAndNil(image);
  }
  TCustomControl::BeforeDestruction();
}

bool TImageCustomSlider::Reading() const { return GetComponentState().Contains(csReading); }

void TImageCustomSlider::LoadBuiltInImage(int Index) {
  FImages[Index]->LoadFromResourceName(GetModuleHandleW(nullptr), BuiltInImages[Index]);
}

void TImageCustomSlider::ImageChanged(TObject*) {
  if (FRuler && !GetControlState().Contains(csCreating)) RebuildLayout();
}

// --- geometry ------------------------------------------------------------------

int TImageCustomSlider::ThumbWidth() const { return FImages[0]->GetWidth() / FNumThumbStates; }
int TImageCustomSlider::VThumbHeight() const { return FImages[2]->GetHeight(); }

// The distance the thumb's leading edge can travel, not the ruler's full length: a 138-pixel ruler
// with an 18-pixel thumb leaves 120. It is negative when the thumb is longer than the ruler.
int TImageCustomSlider::RulerLength() const {
  return FOrientation == soHorizontal ? FRuler->GetWidth() - ThumbWidth() : FRuler->GetHeight() - VThumbHeight();
}

RECT TImageCustomSlider::SliderRect() {
  RECT r{0, 0, GetWidth(), GetHeight()};
  if (FBevelStyle != bvNone) InflateRect(&r, -FBevelWidth, -FBevelWidth);
  return r;
}

int TImageCustomSlider::Start() {
  const RECT r = SliderRect();
  return (FOrientation == soHorizontal ? r.left : r.top) + RulerMargin;
}

// Scales the value's distance from the minimum to the travel length. With a start of 6, a travel
// of 120 and the range 0 to 100, the value 25 gives 6 + 30 = 36. An empty or reversed range,
// possible while a form is being read, gives the start.
int TImageCustomSlider::OffsetFromValue(int Value) {
  const RECT r = SliderRect();
  const int start = Start();
  const int range = FMaxValue - FMinValue;
  int p = start + (range > 0 ? RoundEven(RulerLength() * (double(Value - FMinValue) / range)) : 0);
  // Mirrors the offset so that the minimum lies at the bottom. In a slider 150 high with an
  // 18-pixel thumb, the minimum goes from 6 to 150 - 6 - 18 = 126.
  if (FOrientation == soVertical) p = r.top + r.bottom - p - VThumbHeight();
  // Keeps the thumb at the start when the travel length is negative.
  return std::max(p, start);
}

// The inverse of OffsetFromValue: the vertical mirror is undone first, then pixels are scaled to a
// distance from the minimum. The result is held within the range, so offsets beyond either end are
// accepted.
int TImageCustomSlider::ValueFromOffset(int Offset) {
  if (FOrientation == soVertical) Offset = GetClientHeight() - Offset - VThumbHeight();
  const RECT r = SliderRect();
  const int length = RulerLength();
  // A ruler with no room to move along gives the minimum, not a division by zero.
  int t = length > 0 ? RoundEven(double(Offset - r.left - RulerMargin) * (FMaxValue - FMinValue) / length) : 0;
  // Snapping counts from the minimum, not from zero: with a minimum of 5 and an increment of 10
  // the stops are 5, 15, 25 and so on.
  if (!FOptions.Contains(soSmooth) && FIncrement > 0) t = RoundEven(double(t) / FIncrement) * FIncrement;
  return std::min(FMinValue + std::max(t, 0), FMaxValue);
}

// Clamps an offset to the travel, then converts it to a value and back, so the thumb rests only
// where a value falls. With the range 0 to 10 over 120 pixels from 6, offset 40 becomes value 3
// and then offset 42.
int TImageCustomSlider::SnapOffset(int Offset) {
  const int start = Start(), end = start + std::max(RulerLength(), 0);
  Offset = std::min(std::max(Offset, start), end);
  Offset = OffsetFromValue(ValueFromOffset(Offset));
  return std::min(Offset, end);
}

// Invalidates the thumb's rectangle before and after the shift, so that the old place is repainted
// as well as the new one.
void TImageCustomSlider::MoveThumb(int Offset) {
  Offset = SnapOffset(Offset);
  // Paint fills the background only for an opaque control; otherwise the system has to erase it.
  const bool erase = !GetControlStyle().Contains(csOpaque);
  if (HandleAllocated()) InvalidateRect(GetHandle(), &FThumbRect, erase);
  if (FOrientation == soHorizontal)
    OffsetRect(&FThumbRect, Offset - FThumbRect.left, 0);
  else
    OffsetRect(&FThumbRect, 0, Offset - FThumbRect.top);
  if (HandleAllocated()) InvalidateRect(GetHandle(), &FThumbRect, erase);
  // Outside a drag the value is left alone, because pixels can be coarser than values: with the
  // range 0 to 1000 over 120 pixels, 501 lands on the pixel that reads back as 500.
  if (FSliding) {
    const int v = ValueFromOffset(Offset);
    if (v != FValue) {
      FValue = v;
      OnChange(this);
    }
  }
}

RECT TImageCustomSlider::RulerHitRect() const {
  RECT r{FRulerOrg.x, FRulerOrg.y, FRulerOrg.x + FRuler->GetWidth(), FRulerOrg.y + FRuler->GetHeight()};
  if (FOrientation == soHorizontal)
    InflateRect(&r, 0, 3);
  else
    InflateRect(&r, 3, 0);
  return r;
}

// --- values --------------------------------------------------------------------

void TImageCustomSlider::SetValue(int Value) {
  // The minimum is applied last, so it wins if the range is reversed for a moment during loading.
  Value = std::max(std::min(Value, FMaxValue), FMinValue);
  const bool changed = Value != FValue;
  FValue = Value;
  MoveThumb(OffsetFromValue(Value));
  if (changed) OnChange(this);
}

// Sets both limits, then clamps the value to them through SetValue, which may fire OnChange.
// AfterRangeChange runs last and sees the settled value.
void TImageCustomSlider::SetRange(int Min, int Max) {
  // An empty or reversed range is ignored, so moving 0..100 to 200..300 takes the maximum first.
  // Reading has to let it pass, since a form storing 200 and 300 sets the minimum while the
  // maximum is still 100.
  if (Max <= Min && !Reading()) return;
  FMinValue = Min;
  FMaxValue = Max;
  // The increment may not exceed the range: narrowing 0..100 to 0..5 turns an increment of 10 into
  // 5.
  if (!Reading() && FMaxValue < FMinValue + FIncrement) FIncrement = FMaxValue - FMinValue;
  if (FOptions.Contains(soShowPoints)) Invalidate();
  SetValue(FValue);
  AfterRangeChange();
}

void TImageCustomSlider::SetMinValue(int Value) {
  if (Value != FMinValue) SetRange(Value, FMaxValue);
}

void TImageCustomSlider::SetMaxValue(int Value) {
  if (Value != FMaxValue) SetRange(FMinValue, Value);
}

// Out of range throws, except while a form is being read, when the limits may not be final; a
// value below 1 is then dropped. FIncrement therefore stays positive, which StepValue needs for
// its division.
void TImageCustomSlider::SetIncrement(int Value) {
  if (!Reading() && (Value < 1 || Value > FMaxValue - FMinValue))
    throw Exception("Value must be between %d and %d", {1, FMaxValue - FMinValue});
  if (Value > 0 && Value != FIncrement) {
    FIncrement = Value;
    SetValue(FValue);
    Invalidate();
  }
}

// Up and down start from the multiple of the increment nearest to the value, counted from zero.
// With an increment of 10, the value 34 rounds to 30 and steps up to 40 or down to 20. The result
// is clamped, and a step that changes nothing fires no OnChange.
void TImageCustomSlider::StepValue(TStep Step) {
  const int grid = RoundEven(double(FValue) / FIncrement) * FIncrement;
  int v = FValue;
  switch (Step) {
    case stMin:
      v = FMinValue;
      break;
    case stMax:
      v = FMaxValue;
      break;
    case stUp:
      v = grid + FIncrement;
      break;
    case stDown:
      v = grid - FIncrement;
      break;
    case stNone:
      return;
  }
  v = std::max(std::min(v, FMaxValue), FMinValue);
  if (v != FValue) SetValue(v);
}

// --- settings ------------------------------------------------------------------

void TImageCustomSlider::SetOrientation(TSliderOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  const TComponentState state = GetComponentState();
  // Turning the slider swaps width and height, but stored bounds already belong to the stored
  // orientation and must not be swapped during loading.
  if (!state.Contains(csLoading) && !state.Contains(csUpdating) && !state.Contains(csReading))
    SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
  RebuildLayout();
}

void TImageCustomSlider::SetEdgeSize(int Value) {
  const int length = FOrientation == soHorizontal ? FImages[1]->GetWidth() : FImages[3]->GetHeight();
  // Both edges have to leave at least one middle pixel to repeat: a ruler image 20 long accepts up
  // to 9. Other values are ignored without an error, and the limit comes from the image of the
  // current orientation.
  if (Value >= 0 && 2 * Value < length && Value != FEdgeSize) {
    FEdgeSize = Value;
    RebuildLayout();
  }
}

void TImageCustomSlider::SetNumThumbStates(TNumThumbStates Value) {
  // The count is a divisor of the thumb image's width, so it must never reach zero.
  Value = std::clamp(Value, 1, 2);
  if (Value == FNumThumbStates) return;
  FNumThumbStates = Value;
  RebuildLayout();
}

void TImageCustomSlider::SetBevelStyle(TBevelCut Value) {
  if (Value == FBevelStyle) return;
  FBevelStyle = Value;
  RebuildLayout();
  Invalidate();
}

void TImageCustomSlider::SetOptions(TSliderOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  Invalidate();
}

void TImageCustomSlider::SetImage(int Index, TBitmap* Value) {
  if (Value) {
    // Nothing here rebuilds the layout directly; that is left to ImageChanged, bound to the
    // image's OnChange.
    FImages[Index]->Assign(Value);
    FUserImages |= uint8_t(1 << Index);
    return;
  }
  LoadBuiltInImage(Index);
  FUserImages &= uint8_t(~(1 << Index));
  if (Reading()) return;
  // Going back to a built-in image also drops the matching opaque option: even indexes are thumbs,
  // odd ones rulers. While reading, the return above keeps the options the form has stored.
  FOptions.Exclude(Index % 2 == 0 ? soThumbOpaque : soRulerOpaque);
  Invalidate();
}

void TImageCustomSlider::Loaded() {
  TCustomControl::Loaded();
  for (int i = 0; i < 4; ++i)
    if ((FUserImages >> i) & 1) {
      // SetImage assigns into FImages[i], so the picture passes through a temporary copy instead
      // of being assigned to itself.
      TOwned<TBitmap> copy(TBitmap::Create());
      copy->Assign(FImages[i]);
      SetImage(i, copy.get());
    }
  // Resize skips the layout while the form is being read, so it is made up for here.
  RebuildLayout();
}

void TImageCustomSlider::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // The byte is written only when it differs from the ancestor's, or from zero without one; an
  // inherited form with the same images stores nothing.
  std::uint8_t stored = 0;
  if (auto* ancestor = dynamic_cast<TImageCustomSlider*>(Filer->GetAncestor())) stored = ancestor->FUserImages;
  Filer->DefineBinaryProperty("UserImages", Bind(this, &TImageCustomSlider::ReadUserImages),
                              Bind(this, &TImageCustomSlider::WriteUserImages), FUserImages != stored);
}

void TImageCustomSlider::ReadUserImages(TStream* Stream) { Stream->ReadBuffer(&FUserImages, 1); }

void TImageCustomSlider::WriteUserImages(TStream* Stream) { Stream->WriteBuffer(&FUserImages, 1); }

void TImageCustomSlider::AdjustClientRect(RECT& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  if (FBevelStyle != bvNone) InflateRect(&Rect, -FBevelWidth, -FBevelWidth);
}

void TImageCustomSlider::Resize() {
  TCustomControl::Resize();
  if (FRuler && !Reading()) RebuildLayout();
}

// --- layout --------------------------------------------------------------------

void TImageCustomSlider::RebuildLayout() {
  // The thumb is placed again from the value, not from its old pixel position, so resizing outside
  // a drag does not change the value.
  const int remembered = FValue;
  const RECT r = SliderRect();
  const bool horizontal = FOrientation == soHorizontal;
  TBitmap* image = FImages[horizontal ? 1 : 3];
  const int workWidth = horizontal ? std::max<int>(r.right - r.left - 2 * RulerMargin, 0) : image->GetWidth();
  const int workHeight = horizontal ? image->GetHeight() : std::max<int>(r.bottom - r.top - 2 * RulerMargin, 0);
  FRuler->SetPixelFormat(pf24bit);
  FRuler->SetSize(workWidth, workHeight);
  const int length = horizontal ? workWidth : workHeight;
  if (length > 0 && image->GetWidth() > 0 && image->GetHeight() > 0) {
    const int e = FEdgeSize;
    const int s = horizontal ? image->GetWidth() : image->GetHeight();
    const int thickness = horizontal ? image->GetHeight() : image->GetWidth();
    const int w = length - 2 * e;
    // An image assigned later can be shorter than two edges; a step of at least 1 keeps the
    // divisions below valid.
    const int step = std::max(s - 2 * e, 1);
    const int n = std::max(w, 0) / step + 1, rest = std::max(w, 0) % step;
    HDC to = FRuler->GetCanvas()->GetHandle();
    HDC from = image->GetCanvas()->GetHandle();
    auto piece = [&](int count, int source, int dest) {
      if (horizontal)
        BitBlt(to, dest, 0, count, thickness, from, source, 0, SRCCOPY);
      else
        BitBlt(to, 0, dest, thickness, count, from, 0, source, SRCCOPY);
    };
    // The first piece is the image without its far edge, the next ones repeat the middle, and the
    // last adds the remainder and the far edge. For a length of 138, an image of 20 and an edge of
    // 2, step is 16, n is 9 and rest is 6: the first covers 0 to 17, seven middles reach 129, and
    // the last copies source pixels 12 to 19 to 130 to 137.
    for (int i = 0; i < n; ++i) {
      if (i == 0)
        piece(s - e, 0, 0);
      else if (i < n - 1)
        piece(step, e, e + i * step);
      else
        piece(e + rest, e + step - rest, e + i * step);
    }
  }

  const int thumbW = ThumbWidth(), thumbH = FImages[0]->GetHeight();
  const int vThumbW = FImages[2]->GetWidth() / FNumThumbStates, vThumbH = VThumbHeight();
  const int left = r.left + RulerMargin, top = r.top + RulerMargin;
  if (horizontal) {
    const int h = FRuler->GetHeight();
    // Across the direction of travel, the thicker of thumb and ruler sits at the margin and the
    // other is centred on it. A thumb 25 high over a ruler 9 high puts the ruler 8 pixels lower.
    // Along the travel the thumb starts at the margin until MoveThumb shifts it below.
    if (thumbH > h) {
      FThumbRect = RECT{left, top, left + thumbW, top + thumbH};
      FRulerOrg = POINT{left, top + (thumbH - h) / 2};
    } else {
      FThumbRect = RECT{left, top + (h - thumbH) / 2, left + thumbW, top + (h - thumbH) / 2 + thumbH};
      FRulerOrg = POINT{left, top};
    }
    // Ticks begin one pixel beyond the thicker part: with a top of 0 and a thumb 25 high, at 6 + 1
    // + 25 = 32.
    FPointsRect = RECT{FRulerOrg.x, r.top + RulerMargin + 1 + std::max(thumbH, h), FRulerOrg.x + FRuler->GetWidth(),
                       r.bottom - r.top - 1};
  } else {
    const int w = FRuler->GetWidth();
    if (vThumbW > w) {
      FThumbRect = RECT{left, top, left + vThumbW, top + vThumbH};
      FRulerOrg = POINT{left + (vThumbW - w) / 2, top};
    } else {
      FThumbRect = RECT{left + (w - vThumbW) / 2, top, left + (w - vThumbW) / 2 + vThumbW, top + vThumbH};
      FRulerOrg = POINT{left, top};
    }
    FPointsRect = RECT{r.left + RulerMargin + 1 + std::max(vThumbW, w), FRulerOrg.y, r.right - r.left - 1,
                       FRulerOrg.y + FRuler->GetHeight()};
  }
  FValue = remembered;
  MoveThumb(OffsetFromValue(remembered));
  Invalidate();
}

// --- painting ------------------------------------------------------------------

void TImageCustomSlider::Paint() {
  TCanvas* canvas = GetCanvas();
  const bool horizontal = FOrientation == soHorizontal;
  const bool paintCopy = GetControlState().Contains(csPaintCopy);
  POINT thumb{FThumbRect.left, FThumbRect.top};
  // A paint copy shows CurrentValue, which a derived class may override, so the position is worked
  // out locally and FThumbRect, used for hit tests, stays as it is.
  if (paintCopy) {
    const int p = SnapOffset(OffsetFromValue(CurrentValue()));
    if (horizontal)
      thumb.x = p;
    else
      thumb.y = p;
  }
  RECT r = GetClientRect();
  if (FBevelStyle != bvNone) {
    // Styles other than bvNone and bvLowered draw as raised, bvSpace included.
    const bool lowered = FBevelStyle == bvLowered;
    Frame3D(canvas, r, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow, 1);
  }
  if (GetControlStyle().Contains(csOpaque)) {
    canvas->GetBrush()->SetColor(GetColor());
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(r);
  }
  if (FRuler->GetWidth() > 0 && FRuler->GetHeight() > 0) {
    if (FOptions.Contains(soRulerOpaque))
      canvas->Draw(FRulerOrg.x, FRulerOrg.y, FRuler);
    else
      DrawBitmapTransparent(canvas, FRulerOrg.x, FRulerOrg.y, FRuler, FRuler->GetTransparentColor());
  }
  if (FOptions.Contains(soShowFocus) && FFocused && !GetComponentState().Contains(csDesigning)) {
    RECT focus = SliderRect();
    InflateRect(&focus, -2, -2);
    canvas->DrawFocusRect(focus);
  }
  if (FOptions.Contains(soShowPoints)) {
    if (OnDrawPoints)
      OnDrawPoints(this);
    else
      DrawTicks(FIncrement, 3, 5);
  }
  // Drawn last, so the thumb covers the ruler, the focus rectangle and the ticks.
  TBitmap* image = FImages[horizontal ? 0 : 2];
  RECT source{0, 0, image->GetWidth(), image->GetHeight()};
  // With two states the left half is the normal thumb and the right half serves for both pressed
  // and disabled. An odd width leaves its last column unused: 27 gives two halves of 13.
  if (FNumThumbStates == 2) {
    const bool pressed = paintCopy ? !GetEnabled() : (FThumbDown || !GetEnabled());
    const int half = image->GetWidth() / 2;
    source = pressed ? RECT{half, 0, 2 * half, image->GetHeight()} : RECT{0, 0, half, image->GetHeight()};
  }
  DrawBitmapRectTransparent(canvas, thumb.x, thumb.y, source, image,
                            FOptions.Contains(soThumbOpaque) ? clNone : image->GetTransparentColor());
}

void TImageCustomSlider::DrawTicks(int Step, int TickLength, int EndLength) {
  TCanvas* canvas = GetCanvas();
  canvas->GetPen()->SetColor(clWindowText);
  const int length = RulerLength();
  const int range = FMaxValue - FMinValue;
  Step = std::max(Step, 1);
  int k = 1, count = 1;
  // Widens the step by whole multiples until ticks are at least 4 pixels apart. Over 120 pixels
  // and a range of 100, a step of 1 gives spacings of 1, 2 and 3 before k = 4 gives 4. The loop
  // also ends once the step covers the range.
  for (;; ++k) {
    count = RoundEven(double(range) / (k * Step)) + 1;
    const int spacing = count > 1 ? length / (count - 1) : length;
    if (spacing >= 4 || spacing >= length || k * Step >= range) break;
  }
  const bool horizontal = FOrientation == soHorizontal;
  for (int i = 0; i < count; ++i) {
    // The last tick is put on the maximum even if the step does not divide the range: 0 to 100 by
    // 30 gives 0, 30, 60 and 100.
    const int v = i == count - 1 ? FMaxValue : FMinValue + i * k * Step;
    const int size = v == FMinValue || v == FMaxValue ? EndLength : TickLength;
    if (horizontal) {
      // Offsets are those of the thumb's leading edge; half a thumb more puts the tick at its
      // centre.
      const int x = OffsetFromValue(v) + ThumbWidth() / 2;
      canvas->MoveTo(x, FPointsRect.top);
      canvas->LineTo(x, FPointsRect.top + size);
    } else {
      const int y = OffsetFromValue(v) + VThumbHeight() / 2;
      canvas->MoveTo(FPointsRect.left, y);
      canvas->LineTo(FPointsRect.left + size, y);
    }
  }
}

// --- mouse and keys --------------------------------------------------------------

TImageCustomSlider::TStep TImageCustomSlider::DirectionOf(POINT P) const {
  if (FOrientation == soHorizontal) {
    if (P.x < FThumbRect.left) return stDown;
    if (P.x > FThumbRect.right) return stUp;
  } else {
    if (P.y < FThumbRect.top) return stUp;
    if (P.y > FThumbRect.bottom) return stDown;
  }
  return stNone;
}

void TImageCustomSlider::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && !Shift.Contains(ssDouble)) {
    if (CanFocus()) SetFocus();
    const POINT p{X, Y};
    if (PointInRect(p, FThumbRect)) {
      ThumbPressed(Button, X, Y);
    } else if (PointInRect(p, RulerHitRect()) && CanChangeValue()) {
      // Capture brings the button release here even outside the window, so that the repeat timer
      // gets stopped.
      SetCapture(GetHandle());
      FTracking = true;
      FMousePos = p;
      // The direction is fixed at the press; later steps are taken only while the pointer is still
      // on that side of the thumb.
      FStartDirection = DirectionOf(p);
      RulerStep();
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

// Called at the press and then on timer ticks. Once the thumb reaches the pointer the steps pause
// but the timer runs on, so moving the pointer further the same way resumes them, while crossing
// to the other side never reverses them.
void TImageCustomSlider::RulerStep() {
  if (FStartDirection == stNone || DirectionOf(FMousePos) != FStartDirection) return;
  StepValue(FStartDirection);
  if (!FTimerActive) {
    SetTimer(GetHandle(), RepeatTimer, RepeatPeriod, nullptr);
    FTimerActive = true;
  }
}

void TImageCustomSlider::MouseMove(TShiftState Shift, int X, int Y) {
  if (Shift.Contains(ssLeft) && FSliding)
    ThumbDragged(X, Y);
  else if (FTracking)
    FMousePos = POINT{X, Y};
  TCustomControl::MouseMove(Shift, X, Y);
}

void TImageCustomSlider::StopTracking() {
  if (FTimerActive) KillTimer(GetHandle(), RepeatTimer);
  FTimerActive = false;
  FTracking = false;
  FStartDirection = stNone;
  ReleaseCapture();
  OnChanged(this);
}

void TImageCustomSlider::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FTracking) StopTracking();
  if (FSliding) ThumbReleased(Button);
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TImageCustomSlider::ThumbPressed(TMouseButton Button, int X, int Y) {
  if (CanFocus()) SetFocus();
  if (Button != mbLeft || !CanChangeValue()) return;
  FSliding = FThumbDown = true;
  // Where in the thumb it was taken hold of, so it does not jump to the pointer. Pressed at 41
  // with its edge at 36, the grab is 5, and moving to 61 asks for offset 56.
  FGrab = FOrientation == soHorizontal ? X - FThumbRect.left : Y - FThumbRect.top;
  if (HandleAllocated()) {
    InvalidateRect(GetHandle(), &FThumbRect, FALSE);
    // Paints the pressed thumb at once instead of waiting for queued messages.
    Update();
  }
}

void TImageCustomSlider::ThumbDragged(int X, int Y) {
  if (!CanChangeValue()) return;
  MoveThumb((FOrientation == soHorizontal ? X : Y) - FGrab);
}

void TImageCustomSlider::ThumbReleased(TMouseButton Button) {
  if (Button != mbLeft) return;
  // Cleared before the repaint, which chooses the thumb's picture by FThumbDown.
  FSliding = FThumbDown = false;
  if (HandleAllocated()) {
    InvalidateRect(GetHandle(), &FThumbRect, FALSE);
    Update();
  }
  if (CanChangeValue()) OnChanged(this);
}

void TImageCustomSlider::KeyDown(WORD& Key, TShiftState Shift) {
  TStep step = stNone;
  if (Shift.Empty()) {
    const bool horizontal = FOrientation == soHorizontal;
    switch (Key) {
      case VK_HOME:
        step = stMin;
        break;
      case VK_END:
        step = stMax;
        break;
      case VK_LEFT:
        step = horizontal ? stDown : stNone;
        break;
      case VK_RIGHT:
        step = horizontal ? stUp : stNone;
        break;
      case VK_UP:
        step = horizontal ? stNone : stUp;
        break;
      case VK_DOWN:
        step = horizontal ? stNone : stDown;
        break;
      default:
        break;
    }
  }
  if (step != stNone && CanChangeValue()) {
    // Marks the key as used before the handlers and the inherited method run. OnChanged fires even
    // if the value was already at the end of the range.
    Key = 0;
    StepValue(step);
    OnChanged(this);
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TImageCustomSlider::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Without this, a dialog would take the arrow keys to move the focus between controls.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_TIMER:
      // Timers with other ids, and a tick left in the queue after tracking has stopped, go to the
      // base class.
      if (Message.WParam == RepeatTimer && FTracking) {
        RulerStep();
        return;
      }
      break;
    case WM_SETCURSOR: {
      POINT p;
      GetCursorPos(&p);
      p = ScreenToClient(p);
      if (LOWORD(Message.LParam) == HTCLIENT && PointInRect(p, FThumbRect) &&
          !GetComponentState().Contains(csDesigning)) {
        ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
        // TRUE tells the system that the cursor is set and ends further processing.
        Message.Result = TRUE;
        return;
      }
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::WndProc(Message);
      FFocused = Message.Msg == WM_SETFOCUS;
      if (FOptions.Contains(soShowFocus)) Invalidate();
      return;
    case CM_ENABLEDCHANGED:
      TCustomControl::WndProc(Message);
      // A disabled thumb uses the second half of its image, so it has to be redrawn.
      if (HandleAllocated()) InvalidateRect(GetHandle(), &FThumbRect, FALSE);
      return;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}
