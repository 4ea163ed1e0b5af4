/*
 * Draws a progress gauge, either from a skin picture or, without a skin, as a plain framed bar.
 * The setters store a value and invalidate; painting then turns the value into a fraction, the
 * fraction into a filled rectangle, and puts the caption on top. RefreshSkinDescriptor copies the
 * skin's settings into fields that the drawing methods read, so it has to run before them. With
 * FUseSkinSize the base class does the painting and calls back here; without it Paint composes the
 * skin at a size its geometry allows and stretches that over the control.
 */
#include "skins/SkinGauge.h"

#include <cmath>

#include "framework/Bitmap.h"
#include "framework/ClassRegistry.h"
#include "framework/Conversions.h"
#include "framework/Published.h"
#include "skins/SkinData.h"
#include "skins/SkinEffectBitmap.h"
#include "skins/SkinResourceStrings.h"

namespace {
// Runs during static initialisation; the comma expression gives the call a value to initialise the
// constant with.
const bool Registered = (RegisterClass(TspSkinGauge::StaticClass()), true);

// (Value - Min) / (Max - Min) in 64 bits: extreme bounds must not overflow.
double Fraction(int Value, int Min, int Max) {
  const int64_t range = int64_t(Max) - Min;
  // Equal bounds count as no progress, which also avoids a division by zero.
  return range == 0 ? 0.0 : double(int64_t(Value) - Min) / double(range);
}
}  // namespace

// SetValue clamps to the bounds in force at that moment, so code that applies the properties in
// this order needs the bounds ahead of Value.
SONVELT_PUBLISHED(TspSkinGauge, P) {
  P.Integer("MinValue", &TspSkinGauge::GetMinValue, &TspSkinGauge::SetMinValue).Default(0);
  P.Integer("MaxValue", &TspSkinGauge::GetMaxValue, &TspSkinGauge::SetMaxValue).Default(100);
  P.Integer("Value", &TspSkinGauge::GetValue, &TspSkinGauge::SetValue).Default(50);
  P.Boolean("Vertical", &TspSkinGauge::GetVertical, &TspSkinGauge::SetVertical).Default(false);
  P.Boolean("UseSkinSize", &TspSkinGauge::GetUseSkinSize, &TspSkinGauge::SetUseSkinSize).Default(true);
  P.Boolean("ShowProgressText", &TspSkinGauge::GetShowProgressText, &TspSkinGauge::SetShowProgressText).Default(false);
  P.String("ProgressText", &TspSkinGauge::GetProgressText, &TspSkinGauge::SetProgressText);
  P.Boolean("ShowPercent", &TspSkinGauge::GetShowPercent, &TspSkinGauge::SetShowPercent).Default(false);
  P.Boolean("TextAlphaBlend", &TspSkinGauge::GetTextAlphaBlend, &TspSkinGauge::SetTextAlphaBlend).Default(false);
  P.Integer("TextAlphaBlendValue", &TspSkinGauge::GetTextAlphaBlendValue, &TspSkinGauge::SetTextAlphaBlendValue)
      .Default(200);
  P.Integer("ProgressAnimationPause", &TspSkinGauge::GetProgressAnimationPause,
            &TspSkinGauge::SetProgressAnimationPause)
      .Default(1000);
  P.Event("OnGaugePaint", &TspSkinGauge::OnGaugePaint);
  P.Event("OnMouseDown", &TControl::OnMouseDown);
  P.Event("OnMouseMove", &TControl::OnMouseMove);
  P.Event("OnMouseUp", &TControl::OnMouseUp);
  P.Event("OnResize", &TControl::OnResize);
}

TspSkinGauge::TspSkinGauge(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  // The qualified name binds the call to this class, as virtual dispatch could not reach a derived
  // override from a constructor anyway.
  TspSkinGauge::SetBounds(0, 0, 100, 20);
  FSkinDataName = "gauge";
}

void TspSkinGauge::SetValue(int AValue) {
  // The lower bound is applied last and wins if the bounds are crossed. With 0 to 100, 150 becomes
  // 100; the comparison below then skips the repaint if that was the value already.
  AValue = std::max(std::min(AValue, FMaxValue), FMinValue);
  if (AValue == FValue) return;
  FValue = AValue;
  Invalidate();
}

// Pulls the value up to the new minimum but does not compare it with the maximum, so the two
// bounds can be set in either order.
void TspSkinGauge::SetMinValue(int AValue) {
  FMinValue = AValue;
  if (FValue < FMinValue) FValue = FMinValue;
  Invalidate();
}

void TspSkinGauge::SetMaxValue(int AValue) {
  FMaxValue = AValue;
  if (FValue > FMaxValue) FValue = FMaxValue;
  Invalidate();
}

// The skin element's name follows the orientation just while designing. During loading it is left
// alone, or a stored name would be replaced.
void TspSkinGauge::SetVertical(bool AValue) {
  FVertical = AValue;
  const TComponentState state = GetComponentState();
  if (state.Contains(csDesigning) && !state.Contains(csLoading)) FSkinDataName = AValue ? "vgauge" : "gauge";
  Invalidate();
}

void TspSkinGauge::SetUseSkinSize(bool AValue) {
  FUseSkinSize = AValue;
  // The flag affects both the control's size and its mask, so an applied skin has to be applied
  // again.
  if (FIndex != -1) ApplySkin();
  Invalidate();
}

void TspSkinGauge::SetShowProgressText(bool AValue) {
  FShowProgressText = AValue;
  Invalidate();
}

void TspSkinGauge::SetProgressText(const std::string& AValue) {
  FProgressText = AValue;
  Invalidate();
}

void TspSkinGauge::SetShowPercent(bool AValue) {
  FShowPercent = AValue;
  Invalidate();
}

void TspSkinGauge::SetTextAlphaBlend(bool AValue) {
  FTextAlphaBlend = AValue;
  Invalidate();
}

void TspSkinGauge::SetTextAlphaBlendValue(uint8_t AValue) {
  FTextAlphaBlendValue = AValue;
  Invalidate();
}

// With a skin the skin decides the orientation and FVertical is ignored.
bool TspSkinGauge::IsVertical() const { return FIndex != -1 ? SkinVertical : FVertical; }

// The percentage follows the progress text without a separator and is cut, not rounded: 2 in a
// range of 0 to 3 shows 66%. An empty result makes DrawGaugeText return early.
std::string TspSkinGauge::GetText() {
  std::string text = FShowProgressText ? FProgressText : std::string();
  if (FShowPercent) text += IntToStr(int64_t(std::trunc(Fraction(FValue, FMinValue, FMaxValue) * 100))) + "%";
  return text;
}

// The bar grows rightwards, or upwards from the bottom when vertical. An area from 1 to 99 at half
// progress gives trunc(0.5 * 98) = 49, so the bar ends at 50. At the minimum it has no length,
// which callers test before filling.
RECT TspSkinGauge::CalcProgressRect(const RECT& R, bool AVertical) const {
  const double f = Fraction(FValue, FMinValue, FMaxValue);
  RECT q = R;
  if (AVertical)
    q.top = R.bottom - int(std::trunc(f * RectHeight(R)));
  else
    q.right = R.left + int(std::trunc(f * RectWidth(R)));
  return q;
}

void TspSkinGauge::RefreshSkinDescriptor() {
  // The base goes first, because the geometry and layout used further down belong to it.
  TspSkinCustomControl::RefreshSkinDescriptor();
  auto* d = dynamic_cast<TspDataSkinGaugeControl*>(Descriptor());
  // A descriptor of another kind leaves the gauge's fields with their former values.
  if (!d) return;
  ProgressRect = d->ProgressRect;
  ProgressArea = d->ProgressArea;
  BeginOffset = d->BeginOffset;
  EndOffset = d->EndOffset;
  FontName = d->FontName;
  FontHeight = d->FontHeight;
  FontStyle = d->FontStyle;
  FontColor = d->FontColor;
  ProgressTransparent = d->ProgressTransparent;
  ProgressTransparentColor = d->ProgressTransparentColor;
  ProgressStretch = d->ProgressStretch;
  SkinVertical = d->Vertical;
  // At a free size the skin's mask would not fit the control's outline, so it is dropped.
  if (!FUseSkinSize) MaskPicture = nullptr;
  NewProgressArea = ProgressArea;
  // The progress area grows by as much as the client rectangle did: a client width going from 80
  // to 180 moves the right edge by 100. Just the side along the bar is adjusted.
  if (ResizeMode >= 1) {
    if (SkinVertical)
      NewProgressArea.bottom += RectHeight(FLayout.NC) - RectHeight(FGeometry.C);
    else
      NewProgressArea.right += RectWidth(FLayout.NC) - RectWidth(FGeometry.C);
  }
}

bool TspSkinGauge::CalcSkinSize(int& W, int& H) {
  if (FUseSkinSize) return TspSkinCustomControl::CalcSkinSize(W, H);
  // Without the skin's size the base works on copies, so the caller keeps its own W and H and gets
  // just the result.
  int w = W, h = H;
  return TspSkinCustomControl::CalcSkinSize(w, h);
}

void TspSkinGauge::UpdateSkinRegion() {
  // Must precede the base call, which would otherwise find the mask still set.
  if (!FUseSkinSize) MaskPicture = nullptr;
  TspSkinCustomControl::UpdateSkinRegion();
}

void TspSkinGauge::DrawDefaultImage(TCanvas* Canvas) {
  const int w = GetWidth(), h = GetHeight();
  Canvas->GetBrush()->SetColor(clWindow);
  Canvas->FillRect(RECT{0, 0, w, h});
  Canvas->GetBrush()->SetColor(clBtnShadow);
  Canvas->FrameRect(RECT{0, 0, w, h});
  const RECT area{1, 1, w - 1, h - 1};
  const RECT q = CalcProgressRect(area, FVertical);
  // A handler replaces both the fill and the caption; the background and frame are already there.
  if (OnGaugePaint) {
    OnGaugePaint(Canvas, area, q);
    return;
  }
  if (!IsNullRect(q)) {
    Canvas->GetBrush()->SetColor(TColor(0x00D2BDB6));
    Canvas->FillRect(q);
  }
  DrawGaugeText(Canvas, w, h);
}

// Draws the bar in three parts: BeginOffset and EndOffset pixels at the ends keep their size, the
// middle is stretched or tiled. For a 40-pixel piece with both offsets 5 and a bar 72 wide, the
// middle spans 5 to 67 and is tiled as 5 to 35, 35 to 65 and a cut copy from 65 to 67.
void TspSkinGauge::DrawProgress(TBitmap* Bitmap, const RECT& Q) {
  if (!Picture || IsNullRect(ProgressRect)) return;
  const int w = RectWidth(Q), h = RectHeight(Q);
  const RECT& p = ProgressRect;
  const int b = BeginOffset, e = EndOffset;
  HDC target = Bitmap->GetCanvas()->GetHandle(), picture = Picture->GetCanvas()->GetHandle();
  // One piece of the filled part (in Q's coordinates), straight from the picture:
  // with progress transparency its colour is left out.
  auto put = [&](const RECT& Dest, const RECT& Src) {
    if (IsNullRect(Dest) || IsNullRect(Src)) return;
    if (!SkinImageSizeOk(RectWidth(Dest), RectHeight(Dest)) || !SkinImageSizeOk(RectWidth(Src), RectHeight(Src)))
      return;
    if (!ProgressTransparent) {
      CopySkinPiece(Bitmap, RECT{Dest.left + Q.left, Dest.top + Q.top, Dest.right + Q.left, Dest.bottom + Q.top},
                    Picture, Src);
      return;
    }
    // This mode drops pixels instead of averaging them; averaging would mix the transparent colour
    // into its neighbours and leave a fringe.
    SetStretchBltMode(target, COLORONCOLOR);
    GdiTransparentBlt(target, Q.left + Dest.left, Q.top + Dest.top, RectWidth(Dest), RectHeight(Dest), picture,
                      Src.left, Src.top, RectWidth(Src), RectHeight(Src), UINT(ColorToRGB(ProgressTransparentColor)));
  };
  if (IsVertical()) {
    // The middle needs length in both the bar and the picture; a source height above 0 also
    // guarantees that the tiling loop advances.
    if (h - b - e > 0 && RectHeight(p) - b - e > 0) {
      const RECT dest{0, b, w, h - e};
      const RECT src{p.left, p.top + b, p.right, p.bottom - e};
      if (ProgressStretch) {
        put(dest, src);
      } else {
        // Tiled upwards from the bottom; the copy that passes the top keeps its lower part.
        const int sh = RectHeight(src);
        for (int bottom = dest.bottom; bottom > dest.top; bottom -= sh) {
          const int top = std::max<int>(bottom - sh, dest.top);
          put(RECT{0, top, w, bottom}, RECT{src.left, src.bottom - (bottom - top), src.right, src.bottom});
        }
      }
    }
    // The ends are cut to a bar shorter than they are. Where both don't fit, the one drawn second
    // covers the first: with h = 8 and offsets of 5, rows 3 and 4 show the bottom end.
    put(RECT{0, 0, w, std::min(b, h)}, RECT{p.left, p.top, p.right, p.top + std::min(b, h)});
    put(RECT{0, h - std::min(e, h), w, h}, RECT{p.left, p.bottom - std::min(e, h), p.right, p.bottom});
  } else {
    if (w - b - e > 0 && RectWidth(p) - b - e > 0) {
      const RECT dest{b, 0, w - e, h};
      const RECT src{p.left + b, p.top, p.right - e, p.bottom};
      if (ProgressStretch) {
        put(dest, src);
      } else {
        // Tiled from the left; the copy that passes the right end is cut there.
        const int sw = RectWidth(src);
        for (int left = dest.left; left < dest.right; left += sw) {
          const int right = std::min<int>(left + sw, dest.right);
          put(RECT{left, 0, right, h}, RECT{src.left, src.top, src.left + (right - left), src.bottom});
        }
      }
    }
    // Same cutting as for the vertical ends, with the right end on top.
    put(RECT{0, 0, std::min(b, w), h}, RECT{p.left, p.top, p.left + std::min(b, w), p.bottom});
    put(RECT{w - std::min(e, w), 0, w, h}, RECT{p.right - std::min(e, w), p.top, p.right, p.bottom});
  }
}

void TspSkinGauge::DrawSkinImage(TBitmap* Bitmap) {
  CreateSkinImage(Bitmap, FGeometry.S);
  // Uses the area already adapted to the image size, not the one from the skin.
  const RECT q = CalcProgressRect(NewProgressArea, IsVertical());
  if (OnGaugePaint) {
    OnGaugePaint(Bitmap->GetCanvas(), NewProgressArea, q);
    return;
  }
  if (!IsNullRect(q)) DrawProgress(Bitmap, q);
  // Paint adds the caption itself in this case, after stretching, so that the letters are not
  // distorted.
  if (!FUseSkinSize) return;
  if (FTextAlphaBlend && !GetText().empty()) {
    // Keeps the picture without text. Blending the two versions changes just the pixels the
    // letters touched, which makes the text look translucent.
    auto copy = MakeOwned<TBitmap>();
    copy->Assign(Bitmap);
    DrawGaugeText(Bitmap->GetCanvas(), Bitmap->GetWidth(), Bitmap->GetHeight());
    // Both bitmaps are about to be read through their handles, and GDI lets a bitmap be selected
    // into one device context at a time.
    Bitmap->FreeContext();
    copy->FreeContext();
    TspEffectBmp withText(Bitmap->GetHandle()), without(copy->GetHandle());
    // The factor is the share of the text-free picture: 200 gives about 0.22, 255 gives 0 and so
    // opaque text.
    withText.BlendWith(&without, 1.0 - FTextAlphaBlendValue / 255.0);
    withText.DrawTo(Bitmap->GetCanvas()->GetHandle(), 0, 0);
  } else {
    DrawGaugeText(Bitmap->GetCanvas(), Bitmap->GetWidth(), Bitmap->GetHeight());
  }
}

void TspSkinGauge::DrawGaugeText(TCanvas* Canvas, int W, int H) {
  const std::string text = GetText();
  if (text.empty()) return;
  TFont* font = Canvas->GetFont();
  font->Assign(GetDefaultFont());
  if (FIndex != -1) {
    if (GetUseSkinFont()) {
      font->SetName(FontName);
      font->SetHeight(FontHeight);
      font->SetStyle(FontStyle);
    }
    // The skin's colour applies even when its font is not used.
    font->SetColor(FontColor);
  }
  if (FSD && FSD->GetResourceStrData()) font->SetCharset(FSD->GetResourceStrData()->GetCharSet());
  Canvas->GetBrush()->SetStyle(bsClear);
  // Measured before the font is turned, so cx is the length of the text and cy its height.
  const SIZE size = Canvas->TextExtent(text);
  if (IsVertical()) {
    // Turned a quarter to read upwards, centred.
    font->SetOrientation(900);
    // The text starts at its lower end. With W = 20, H = 100 and a size of 40 by 12, it starts at
    // (4, 70) and runs up to 30.
    Canvas->TextOut(W / 2 - size.cy / 2, size.cx / 2 + H / 2, text);
    font->SetOrientation(0);
  } else {
    Canvas->TextOut(W / 2 - size.cx / 2, H / 2 - size.cy / 2, text);
  }
}

void TspSkinGauge::Paint() {
  if (FUseSkinSize) {
    TspSkinCustomControl::Paint();
    return;
  }
  // FIndex is tested next and has to reflect the current skin.
  RefreshSkinDescriptor();
  if (FIndex == -1) {
    TspSkinCustomControl::Paint();
    return;
  }
  const int w = GetWidth(), h = GetHeight();
  if (w < 1 || h < 1) return;
  // While this is set, WndProc passes WM_ERASEBKGND to the base instead of starting another
  // painting.
  FPainting = true;
  try {
    // The skin image at the size its geometry allows, stretched over the control.
    int sw = w, sh = h;
    // Calls the base directly, because the override would hide the adjusted size.
    TspSkinCustomControl::CalcSkinSize(sw, sh);
    auto image = MakeOwned<TBitmap>();
    // The exception ends this painting before anything reaches the screen, and the handler below
    // lets the flag be reset.
    if (!SizeSkinBitmap(image.get(), sw, sh)) throw Exception("");
    DrawSkinImage(image.get());
    auto work = MakeOwned<TBitmap>();
    if (!SizeSkinBitmap(work.get(), w, h)) throw Exception("");
    CopySkinPiece(work.get(), RECT{0, 0, w, h}, image.get(), RECT{0, 0, image->GetWidth(), image->GetHeight()});
    DrawGaugeText(work->GetCanvas(), w, h);
    // Blending comes after the caption so that the text fades along with the skin.
    if (GetAlphaBlend()) BlendOverBackground(work.get(), GetAlphaBlendValue());
    BitBlt(GetCanvas()->GetHandle(), 0, 0, w, h, work->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
  } catch (const Exception&) {
  }
  FPainting = false;
}

void TspSkinGauge::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND && Message.WParam && !FPainting) {
    // Asked from outside (a copy of the screen, say): paint into the given context.
    PaintIntoDC(reinterpret_cast<HDC>(Message.WParam));
    // Tells the sender that the background has been erased.
    Message.Result = 1;
    return;
  }
  TspSkinCustomControl::WndProc(Message);
}
