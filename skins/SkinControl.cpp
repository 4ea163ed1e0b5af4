/*
 * Paints windowed controls from pictures held in a skin data component. Applying a skin and
 * painting both look the descriptor up again by name; FIndex keeps its position, or -1 for none,
 * and decides between the skin image and a plain one. Painting goes into the kept bitmap FWork, is
 * blended over the parent's background if asked, and is then copied to the window.
 * TspSkinCustomControl turns the descriptor into a geometry, a resize mode and a layout for the
 * current size. Drawing and the window region both read these, so RefreshSkinDescriptor has to run
 * before either.
 */
#include "skins/SkinControl.h"

#include "framework/Bitmap.h"
#include "framework/ImageList.h"
#include "framework/Published.h"
#include "skins/SkinData.h"
#include "skins/SkinEffectBitmap.h"
#include "skins/SkinResourceStrings.h"

// The Default values repeat the fields' initial values in the header, such as 200 for
// FAlphaBlendValue, and have to be kept in step with them.
SONVELT_PUBLISHED(TspSkinControl, P) {
  P.Component("SkinData", &TspSkinControl::GetSkinData, &TspSkinControl::SetSkinData);
  P.String("SkinDataName", &TspSkinControl::GetSkinDataName, &TspSkinControl::SetSkinDataName);
  P.Boolean("DrawDefault", &TspSkinControl::GetDrawDefault, &TspSkinControl::SetDrawDefault).Default(true);
  P.Boolean("AlphaBlend", &TspSkinControl::GetAlphaBlend, &TspSkinControl::SetAlphaBlend).Default(false);
  P.Integer("AlphaBlendValue", &TspSkinControl::GetAlphaBlendValue, &TspSkinControl::SetAlphaBlendValue).Default(200);
  P.Boolean("UseSkinCursor", &TspSkinControl::GetUseSkinCursor, &TspSkinControl::SetUseSkinCursor).Default(false);
  P.String("AreaName", &TspSkinControl::GetAreaName, &TspSkinControl::SetAreaName);
  P.String("HintTitle", &TspSkinControl::GetHintTitle, &TspSkinControl::SetHintTitle);
  P.Integer("HintImageIndex", &TspSkinControl::GetHintImageIndex, &TspSkinControl::SetHintImageIndex).Default(0);
  P.Component("HintImageList", &TspSkinControl::GetHintImageList, &TspSkinControl::SetHintImageList);
  P.Event("OnMouseEnter", &TControl::OnMouseEnter);
  P.Event("OnMouseLeave", &TControl::OnMouseLeave);
}

TspSkinControl::TspSkinControl(TComponent* AOwner) : TCustomControl(AOwner) {}

TspSkinControl::~TspSkinControl() {
  // FRgn is set only while no window has taken the region over. Once SetWindowRgn succeeds the
  // system owns it, and it must not be deleted here.
  if (FRgn) DeleteObject(FRgn);
}

TspDataSkinControl* TspSkinControl::Descriptor() const {
  // Both tests are needed: FSD can be cleared while FIndex keeps its old value until the next
  // refresh.
  return FSD && FIndex >= 0 ? FSD->GetControlDescriptor(FIndex) : nullptr;
}

bool TspSkinControl::SkinEffectsEnabled() const { return FSD && !FSD->GetEmpty() && FSD->GetEnableSkinEffects(); }

void TspSkinControl::SetSkinData(TspSkinData* Value) {
  FSD = Value;
  // Asks to be told when the component is destroyed, so that Notification can clear the pointer.
  if (Value) Value->FreeNotification(this);
  // ApplySkin looks up the current FSkinDataName, so a name assigned after this is only picked up
  // by a later refresh.
  if (Value && !Value->GetEmpty() && !GetComponentState().Contains(csDesigning)) ApplySkin();
}

void TspSkinControl::SetDrawDefault(bool Value) {
  FDrawDefault = Value;
  Invalidate();
}

void TspSkinControl::SetAlphaBlend(bool Value) {
  FAlphaBlend = Value;
  Invalidate();
}

void TspSkinControl::SetAlphaBlendValue(uint8_t Value) {
  FAlphaBlendValue = Value;
  Invalidate();
}

void TspSkinControl::SetHintImageList(TCustomImageList* Value) {
  FHintImageList = Value;
  if (Value) Value->FreeNotification(this);
}

void TspSkinControl::RefreshSkinDescriptor() {
  // The condition covers both tests before the "?", so a missing or empty skin gives -1 without a
  // lookup.
  FIndex = !FSD || FSD->GetEmpty() ? -1 : FSD->FindControlIndex(FSkinDataName);
}

void TspSkinControl::ApplySkin() {
  RefreshSkinDescriptor();
  // Comes after the refresh, which may set FSkinCursorIndex. The index counts from the skin's
  // first cursor: a start index of 10 and an index of 2 give cursor 12.
  if (FUseSkinCursor)
    SetCursor(FSkinCursorIndex == -1 || !FSD ? crDefault : TCursor(FSD->GetStartCursorIndex() + FSkinCursorIndex));
  Invalidate();
}

void TspSkinControl::DrawDefaultImage(TCanvas* Canvas) {
  Canvas->GetBrush()->SetColor(clBtnFace);
  Canvas->FillRect(RECT{0, 0, GetWidth(), GetHeight()});
}

void TspSkinControl::ParentBackgroundChanged() {
  // An opaque control hides what lies under it, so neither its own image nor the background its
  // children see has changed.
  if (!FAlphaBlend) return;
  Invalidate();
  NotifySkinnedChildren();
}

void TspSkinControl::NotifySkinnedChildren() {
  // Only skinned children: other controls read this message number as their own.
  for (int i = 0; i < GetControlCount(); ++i) {
    auto* child = dynamic_cast<TspSkinControl*>(GetControl(i));
    if (!child) continue;
    // A child without a window has no handle to send to, so it gets the message directly.
    if (child->HandleAllocated())
      SendMessageW(child->GetHandle(), WM_SKINPARENTBACKGROUND, 0, 0);
    else
      child->Perform(WM_SKINPARENTBACKGROUND);
  }
}

void TspSkinControl::BlendOverBackground(TBitmap* Image, uint8_t Alpha) {
  auto background = MakeOwned<TBitmap>();
  background->SetSize(Image->GetWidth(), Image->GetHeight());
  DrawParentBackground(this, background->GetCanvas());
  // Both bitmaps are released from their device contexts before their handles are used, because
  // GDI does not give reliable access to the bits of a bitmap that is still selected.
  background->FreeContext();
  Image->FreeContext();
  TspEffectBmp own(Image->GetHandle()), under(background->GetHandle());
  // The factor is the background's share: an Alpha of 200 gives 1 - 200/255, about 0.22, and 255
  // gives 0, which leaves the image as it is.
  own.BlendWith(&under, 1.0 - Alpha / 255.0);
  own.DrawTo(Image->GetCanvas()->GetHandle(), 0, 0);
}

void TspSkinControl::PaintImage(TBitmap* Bitmap) {
  if (FIndex != -1) {
    DrawSkinImage(Bitmap);
  } else if (FDrawDefault) {
    DrawDefaultImage(Bitmap->GetCanvas());
  } else {
    // Blank, as a new bitmap is (the work bitmap is kept between paints).
    PatBlt(Bitmap->GetCanvas()->GetHandle(), 0, 0, Bitmap->GetWidth(), Bitmap->GetHeight(), WHITENESS);
  }
  // Blending comes last, so skin, default and blank images are all treated alike.
  if (FAlphaBlend) BlendOverBackground(Bitmap, FAlphaBlendValue);
}

void TspSkinControl::PaintIntoDC(HDC DC) {
  const int w = GetWidth(), h = GetHeight();
  // A control with no area needs no bitmap and has nothing to copy.
  if (w < 1 || h < 1) return;
  try {
    // The skin may have been loaded, changed or emptied since the last paint, so no index or
    // picture pointer from then is relied on.
    RefreshSkinDescriptor();
    if (!FWork) FWork = MakeOwned<TBitmap>();
    // If the bitmap cannot be given the control's size, the paint ends here and DC keeps what it
    // had.
    if (!SizeSkinBitmap(FWork.get(), w, h)) return;
    PaintImage(FWork.get());
    // A skin whose images cannot be made leaves the control unpainted.
    if (!FWork->GetEmpty() && FWork->HandleAllocated())
      BitBlt(DC, 0, 0, w, h, FWork->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
  } catch (const Exception&) {
  }
}

void TspSkinControl::Paint() {
  FPainting = true;
  PaintIntoDC(GetCanvas()->GetHandle());
  FPainting = false;
}

void TspSkinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Every pixel is painted.
      Message.Result = 1;
      return;
    case WM_SKINPARENTBACKGROUND:
      ParentBackgroundChanged();
      return;
    case WM_PAINT: {
      // The erase that BeginPaint sends belongs to this painting: the paint covers every pixel.
      const bool was = FPainting;
      FPainting = true;
      try {
        TCustomControl::WndProc(Message);
      } catch (...) {
        // The flag is put back on the exception path too, or the control would seem to be painting
        // from then on.
        FPainting = was;
        throw;
      }
      FPainting = was;
      return;
    }
    case WM_MOVE:
      TCustomControl::WndProc(Message);
      // The blended image contains the background of the old position, so a move makes it out of
      // date.
      if (FAlphaBlend) Invalidate();
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}

void TspSkinControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSD) {
    // Cleared before DetachSkin, so an override of that method already sees a control without skin
    // data.
    FSD = nullptr;
    DetachSkin();
  }
  if (AComponent == FHintImageList) FHintImageList = nullptr;
}

// --- geometry --------------------------------------------------------------------

SONVELT_PUBLISHED(TspSkinCustomControl, P) {
  P.Object("DefaultFont", &TspSkinCustomControl::GetDefaultFont);
  P.Boolean("UseSkinFont", &TspSkinCustomControl::GetUseSkinFont, &TspSkinCustomControl::SetUseSkinFont).Default(true);
  P.Integer("DefaultWidth", &TspSkinCustomControl::GetDefaultWidth, &TspSkinCustomControl::SetDefaultWidth).Default(0);
  P.Integer("DefaultHeight", &TspSkinCustomControl::GetDefaultHeight, &TspSkinCustomControl::SetDefaultHeight)
      .Default(0);
}

TspSkinCustomControl::TspSkinCustomControl(TComponent* AOwner)
    : TspSkinControl(AOwner), FDefaultFont(MakeOwned<TFont>()) {
  FDefaultFont->SetName("Arial");
  FDefaultFont->SetHeight(14);
  // Bound after the name and height are set, so those two changes do not reach FontChange during
  // construction.
  FDefaultFont->OnChange = Bind(this, &TspSkinCustomControl::FontChange);
}

TspSkinCustomControl::~TspSkinCustomControl() = default;

void TspSkinCustomControl::FontChange(TObject*) {
  DefaultFontChanged();
  if (FIndex == -1) Invalidate();
}

void TspSkinCustomControl::SetUseSkinFont(bool Value) {
  FUseSkinFont = Value;
  Invalidate();
}

void TspSkinCustomControl::SetDefaultWidth(int Value) {
  FDefaultWidth = Value;
  // The value is stored in any case but applied only without a descriptor, since a skin may
  // dictate the size. Zero means the current width is kept.
  if (FIndex == -1 && Value > 0) SetWidth(Value);
}

void TspSkinCustomControl::SetDefaultHeight(int Value) {
  FDefaultHeight = Value;
  if (FIndex == -1 && Value > 0) SetHeight(Value);
}

void TspSkinCustomControl::RefreshSkinDescriptor() {
  TspSkinControl::RefreshSkinDescriptor();
  // The pictures belong to the skin data, not to the control. Clearing them first leaves no old
  // pointer behind when the descriptor is gone.
  Picture = MaskPicture = nullptr;
  if (FIndex == -1) return;
  auto* d = dynamic_cast<TspDataSkinCustomControl*>(Descriptor());
  if (!d) {
    ResizeMode = 0;
    return;
  }
  FGeometry = TSkinGeometry{d->SkinRect, d->ClientRect, d->LTPoint, d->RTPoint, d->LBPoint, d->RBPoint};
  FStretch =
      TSkinStretch{d->LeftStretch, d->TopStretch, d->RightStretch, d->BottomStretch, d->StretchEffect, d->StretchType};
  FSkinCursorIndex = d->CursorIndex;
  Picture = FSD->GetActivePicture(d->PictureIndex);
  MaskPicture = FSD->GetActivePicture(d->MaskPictureIndex);
  const TSkinGeometry& g = FGeometry;
  // The order of the tests matters, as a point of (0, 0) counts as not set. RB (90, 30) gives mode
  // 1; without it RT (90, 0) gives 2; without both LB (0, 30) gives 3; with none set the size is
  // fixed.
  if (IsNullRect(g.S))
    ResizeMode = -1;
  else if (g.RB.x != 0 && g.RB.y != 0)
    ResizeMode = 1;
  else if (g.RT.x != 0 || g.RT.y != 0)
    ResizeMode = 2;
  else if (g.LB.x != 0 || g.LB.y != 0)
    ResizeMode = 3;
  else
    ResizeMode = 0;
  // The frame as laid out for the size the control has now.
  int w = GetWidth(), h = GetHeight();
  // Only FLayout is wanted here. The adjusted size stays in the locals, so a refresh does not
  // resize the control.
  CalcSkinSize(w, h);
}

bool TspSkinCustomControl::CalcSkinSize(int& W, int& H) {
  const TSkinGeometry& g = FGeometry;
  TSkinLayout& l = FLayout;
  // FIndex is tested as well because ResizeMode keeps its last value when the descriptor is lost.
  if (ResizeMode == -1 || FIndex == -1) return true;
  // A skin that would make the control larger than any image it can draw is refused.
  if (ResizeMode == 0 && !SkinImageSizeOk(RectWidth(g.S), RectHeight(g.S))) return false;
  // Checks the size that would result, with the skin's own height in mode 2 and width in mode 3.
  // All refusals come before W, H or the layout is written, so a refused call changes nothing.
  if ((ResizeMode == 2 && !SkinImageSizeOk(W, RectHeight(g.S))) ||
      (ResizeMode == 3 && !SkinImageSizeOk(RectWidth(g.S), H)))
    return false;
  if (ResizeMode == 0) {
    W = RectWidth(g.S);
    H = RectHeight(g.S);
    // The layout takes the client rectangle last, whereas TSkinGeometry takes it second.
    l = TSkinLayout{g.LT, g.RT, g.LB, g.RB, g.C};
    return true;
  }
  if (ResizeMode == 2) H = RectHeight(g.S);
  if (ResizeMode == 3) W = RectWidth(g.S);
  // The growth over the skin's own size moves the right and bottom points. A skin of 100 by 40 at
  // 250 by 60 gives dw 150 and dh 20, so RB (90, 30) moves to (240, 50).
  const int dw = W - RectWidth(g.S), dh = H - RectHeight(g.S);
  l.NLT = g.LT;
  l.NRT = POINT{g.RT.x + dw, g.RT.y};
  l.NLB = POINT{g.LB.x, g.LB.y + dh};
  l.NRB = POINT{g.RB.x + dw, g.RB.y + dh};
  l.NC = RECT{g.C.left, g.C.top, g.C.right + dw, g.C.bottom + dh};
  return true;
}

void TspSkinCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Brings the geometry up to date and lays it out for the old size, which is the layout that
  // remains if the new size is refused.
  RefreshSkinDescriptor();
  const int oldW = GetWidth(), oldH = GetHeight();
  if (FIndex != -1 && (AWidth != oldW || AHeight != oldH)) {
    int w = AWidth, h = AHeight;
    if (!CalcSkinSize(w, h)) {
      w = oldW;
      h = oldH;
    }
    AWidth = w;
    AHeight = h;
  }
  TspSkinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Compares the size really reached, since the skin or the base class may have altered the
  // request. A mere move keeps the region.
  if (GetWidth() != oldW || GetHeight() != oldH) {
    UpdateSkinRegion();
    Invalidate();
  }
  if (FIndex != -1 && FStretch.Effect) NotifySkinnedChildren();
}

void TspSkinCustomControl::ApplySkin() {
  TspSkinControl::ApplySkin();
  // Without a descriptor the control falls back to its default size, where that is set, and to a
  // rectangular window.
  if (FIndex == -1) {
    if (FDefaultWidth > 0) SetWidth(FDefaultWidth);
    if (FDefaultHeight > 0) SetHeight(FDefaultHeight);
    UpdateSkinRegion();
    Invalidate();
    return;
  }
  int w = GetWidth(), h = GetHeight();
  // A refused size leaves w and h untouched, so the result needs no test and the else branch below
  // follows.
  CalcSkinSize(w, h);
  if (w != GetWidth() || h != GetHeight()) {
    // SetBounds renews the region and repaints when the size changes; with an unchanged size it
    // would skip both, so the other branch does them itself.
    SetBounds(GetLeft(), GetTop(), w, h);
  } else {
    UpdateSkinRegion();
    Invalidate();
  }
}

void TspSkinCustomControl::CreateWnd() {
  TspSkinControl::CreateWnd();
  // On success the window owns the region and our handle is dropped; on failure it stays ours for
  // the destructor to delete.
  if (FRgn && SetWindowRgn(GetHandle(), FRgn, TRUE)) FRgn = nullptr;
}

void TspSkinCustomControl::SetSkinRegion(HRGN Region) {
  // Once set, the region is the window's: it deletes it when it is replaced.
  // A region not (yet) handed to a window is still ours.
  if (!HandleAllocated()) {
    if (FRgn) DeleteObject(FRgn);
    FRgn = Region;
    return;
  }
  if (FRgn) DeleteObject(FRgn);
  FRgn = nullptr;
  // A failed call leaves the region with the caller, so it is deleted here to avoid a leak.
  if (!SetWindowRgn(GetHandle(), Region, TRUE) && Region) DeleteObject(Region);
}

void TspSkinCustomControl::UpdateSkinRegion() {
  if (FIndex == -1 || !MaskPicture) {
    // A null region makes the whole window rectangle visible again.
    if (HandleAllocated()) SetWindowRgn(GetHandle(), nullptr, TRUE);
    if (FRgn) DeleteObject(FRgn);
    FRgn = nullptr;
    return;
  }
  const TSkinGeometry& g = FGeometry;
  const int w = GetWidth(), h = GetHeight();
  const int sw = RectWidth(g.S), sh = RectHeight(g.S);
  switch (ResizeMode) {
    case 0:
      SetSkinRegion(RegionFromMask(MaskPicture, 0, 0));
      break;
    case 1:
      SetSkinRegion(RegionFromMaskBorders(MaskPicture, g, FLayout, w, h));
      break;
    case 2: {
      TSkinGeometry g2 = g;
      // This mode is described by the top points alone, so they stand in for the bottom ones that
      // the four-corner function expects.
      g2.RB = g.RT;
      g2.LB = g.LT;
      // Keeps the right end at its own width: a skin 100 wide with RT.x 90 in a control 250 wide
      // gives 250 + 90 - 100 = 240, leaving 10 pixels.
      const POINT right{w + g.RT.x - sw, g.RT.y};
      SetSkinRegion(RegionFromMaskBorders(MaskPicture, g2, TSkinLayout{g.LT, right, g.LT, right, FLayout.NC}, w, h));
      break;
    }
    case 3: {
      TSkinGeometry g2 = g;
      g2.RT = g.LT;
      g2.RB = g.LB;
      // The same sum for the height: a skin 40 high with LB.y 30 in a control 100 high gives 90.
      const POINT bottom{g.LB.x, h + g.LB.y - sh};
      SetSkinRegion(RegionFromMaskBorders(MaskPicture, g2, TSkinLayout{g.LT, g.LT, bottom, bottom, FLayout.NC}, w, h));
      break;
    }
    default:
      break;
  }
}

void TspSkinCustomControl::DrawDefaultImage(TCanvas* Canvas) {
  Canvas->GetBrush()->SetColor(clBtnFace);
  Canvas->FillRect(RECT{0, 0, GetWidth(), GetHeight()});
}

void TspSkinCustomControl::DrawSkinImage(TBitmap* Bitmap) { CreateSkinImage(Bitmap, FGeometry.S); }

void TspSkinCustomControl::CreateSkinImage(TBitmap* Bitmap, const RECT& R) {
  const int w = GetWidth(), h = GetHeight();
  const TSkinGeometry& g = FGeometry;
  switch (ResizeMode) {
    case 0:
      // The bitmap takes the size of R, as a fixed-size skin is copied without stretching.
      if (!SizeSkinBitmap(Bitmap, RectWidth(R), RectHeight(R))) return;
      if (Picture) CopySkinPiece(Bitmap, RECT{0, 0, RectWidth(R), RectHeight(R)}, Picture, R);
      break;
    case 1: {
      TSkinGeometry at = g;
      // Only the source rectangle is exchanged. The corner points still come from S, so R has to
      // be the same size.
      at.S = R;
      ComposeSkinImage(Bitmap, w, h, Picture, at, FLayout, FStretch, true);
      break;
    }
    case 2:
      // The two numbers are the widths of the fixed ends: with LT.x 10, RT.x 90 and a width of
      // 100, both are 10.
      ComposeSkinImageH(Bitmap, w, Picture, R, g.LT.x, RectWidth(g.S) - g.RT.x, FStretch.Effect);
      break;
    case 3:
      ComposeSkinImageV(Bitmap, h, Picture, R, g.LT.y, RectHeight(g.S) - g.LB.y, FStretch.Effect);
      break;
    default:
      break;
  }
}

// The skin's text font, or the control's own, for a canvas.
void SelectSkinFont(TCanvas* Canvas, TspSkinCustomControl* Control, const std::string& Name, int Height,
                    TFontStyles Style) {
  TFont* font = Canvas->GetFont();
  // Starts from the control's own font, so whatever the skin does not set, such as the colour,
  // comes from there.
  font->Assign(Control->GetDefaultFont());
  if (Control->GetSkinIndex() != -1 && Control->GetUseSkinFont()) {
    font->SetName(Name);
    font->SetHeight(Height);
    font->SetStyle(Style);
  }
  TspSkinData* data = Control->GetSkinData();
  // Set last, because Assign would overwrite it, and applied even when UseSkinFont is off.
  if (data && data->GetResourceStrData()) font->SetCharset(data->GetResourceStrData()->GetCharSet());
}
