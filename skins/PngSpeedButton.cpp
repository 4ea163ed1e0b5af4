/*
 * Draws a PNG picture over an ordinary speed button and keeps the inherited glyph in step with it.
 * Whichever replaces the picture, SetPngImage or ActionChange, rebuilds the placeholder glyph and
 * invalidates, so that the inherited part and the picture agree on the size at the next Paint.
 * FImageFromAction records which of the two supplied the picture; it decides whether a later
 * action may replace it and whether the form stores it.
 */
#include "skins/PngSpeedButton.h"

#include "framework/Action.h"
#include "framework/Bitmap.h"
#include "framework/ClassRegistry.h"
#include "framework/ImageList.h"
#include "framework/OwnedObject.h"
#include "framework/Published.h"
#include "skins/PngChunks.h"
#include "skins/PngHeaderChunk.h"
#include "skins/PngObject.h"

namespace {
// Forms name the button by class.
const bool Registered = (RegisterClass(TPngSpeedButton::StaticClass()), true);
}  // namespace

// The inherited button's settings that forms give these buttons, then the
// picture (kept out of the form when it came from the action) and the options.
SONVELT_PUBLISHED(TPngSpeedButton, P) {
  using B = TPngSpeedButton;
  P.Boolean("AllowAllUp", &B::GetAllowAllUp, &B::SetAllowAllUp).Default(false);
  P.String("Caption", &B::GetCaption, &B::SetCaption);
  P.Integer("GroupIndex", &B::GetGroupIndex, &B::SetGroupIndex).Default(0);
  P.Boolean("Down", &B::GetDown, &B::SetDown).Default(false);
  P.Boolean("Flat", &B::GetFlat, &B::SetFlat).Default(false);
  P.Enum("Layout", &B::GetLayout, &B::SetLayout, {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"})
      .Default(blGlyphLeft);
  P.Integer("Margin", &B::GetMargin, &B::SetMargin).Default(-1);
  P.Integer("Spacing", &B::GetSpacing, &B::SetSpacing).Default(4);
  P.Object("PngImage", &B::GetPngImage).Stored([](B* Button) { return !Button->GetImageFromAction(); });
  P.Set("PngOptions", &B::GetPngOptions, &B::SetPngOptions, {"pngBlendOnDisabled", "pngGrayscaleOnDisabled"})
      .Default(TPngOptions{pngBlendOnDisabled});
}

TPngSpeedButton::TPngSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner), FPngImage(TPNGObject::Create()) {}

TPngSpeedButton::~TPngSpeedButton() { FreeAndNil(FPngImage); }

void TPngSpeedButton::Loaded() {
  TSpeedButton::Loaded();
  // PngImage is published with a getter alone, so a picture loaded from the form does not pass
  // through SetPngImage and gets its placeholder here.
  RebuildPlaceholderGlyph();
}

void TPngSpeedButton::SetPngImage(TPNGObject* Value) {
  if (Value) {
    FPngImage->Assign(Value);
  } else {
    FreeAndNil(FPngImage);
    // An empty object takes the old one's place, as the other methods use FPngImage without a null
    // check.
    FPngImage = TPNGObject::Create();
  }
  if (FPngImage->HasHeader()) {
    const uint8_t type = FPngImage->HeaderChunk()->ColourType;
    if (type == COLOR_RGB || type == COLOR_PALETTE || type == COLOR_RGBALPHA)
      if (auto* gamma = FPngImage->ChunkList->Find<TChunkgAMA>()) FPngImage->ChunkList->RemoveChunk(gamma);
  }
  // A picture set directly is kept when the action changes; only an empty one can then be filled
  // by ActionChange.
  FImageFromAction = false;
  RebuildPlaceholderGlyph();
  Invalidate();
}

void TPngSpeedButton::SetPngOptions(TPngOptions Value) {
  if (Value == FPngOptions) return;
  FPngOptions = Value;
  RebuildPlaceholderGlyph();
  Invalidate();
}

void TPngSpeedButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TSpeedButton::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action || !(FPngImage->GetEmpty() || FImageFromAction)) return;
  TCustomActionList* list = action->GetActionList();
  TCustomImageList* images = list ? list->GetImages() : nullptr;
  // Without an image list, or with an index outside 0 to GetCount() - 1, the present picture
  // stays, even one taken from an earlier action image.
  if (!images || action->GetImageIndex() < 0 || action->GetImageIndex() >= images->GetCount()) return;
  PngFromImageListIcon(FPngImage, images, action->GetImageIndex());
  RebuildPlaceholderGlyph();
  FImageFromAction = true;
  Invalidate();
}

void TPngSpeedButton::RebuildPlaceholderGlyph() {
  auto placeholder = MakeOwned<TBitmap>();
  // A bitmap in memory rather than one of the screen's: under Wine every
  // selection of a screen bitmap asks the window system for the colour depth,
  // and a button selects its glyph at each paint.
  placeholder->SetPixelFormat(pf24bit);
  placeholder->SetSize(FPngImage->GetWidth(), FPngImage->GetHeight());
  placeholder->GetCanvas()->GetBrush()->SetColor(clBtnFace);
  placeholder->GetCanvas()->FillRect(RECT{0, 0, FPngImage->GetWidth(), FPngImage->GetHeight()});
  SetGlyph(placeholder.get());
  SetNumGlyphs(1);
}

void TPngSpeedButton::Paint() {
  // The inherited button goes first, because the picture is drawn over its placeholder.
  TSpeedButton::Paint();
  if (FPngImage->GetEmpty()) return;
  POINT at{};
  RECT text{};
  const bool pressed = GetState() == bsDown;
  LayOutPngButton(GetCanvas(), FPngImage, GetClientRect(), pressed, GetDown(), GetCaption(), GetLayout(), GetMargin(),
                  GetSpacing(), CaptionTextFlags(), at, text);
  // The target has the picture's own size, so the layout moves the picture but does not stretch
  // it.
  const RECT target{at.x, at.y, at.x + FPngImage->GetWidth(), at.y + FPngImage->GetHeight()};
  // An enabled button passes an empty set, so FPngOptions matter only while it is disabled.
  DrawPngWithOptions(FPngImage, GetCanvas(), target, GetEnabled() ? TPngOptions{} : FPngOptions);
}
