/*
 * Implements a picture class that keeps one GDI+ image and loads, saves, converts and paints it,
 * and enters that class for the "png" extension. Whatever sets the picture goes through
 * ReplaceImage, which frees the old image and calls Changed, and that in turn drops the remembered
 * answer about transparency. The drawing calls meet in PaintWithGraphics, either with a graphics
 * object made for a device context or with one the caller supplies. Comparing pixels and looking
 * for transparency both work on a 32-bit bitmap made by ToBitmap. Registration runs through the
 * units loader, so it is paired with a shut-down routine.
 */
#include "suite/common/dxPNGImage.h"

#include <vector>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/ClassRegistry.h"
#include "framework/MemoryStreams.h"
#include "framework/Picture.h"
#include "suite/common/cxBitmap.h"

namespace {

// GDI+ is loaded first because the image class is chosen by whether it is there. A graphic that is
// not a bitmap is assigned to a temporary one, which may go afterwards since the image keeps its
// own copy of the pixels.
TdxGPImage* CreateImageFromGraphic(TGraphic* Graphic) {
  EnsureGdiPlusLoaded();
  if (auto* bitmap = dynamic_cast<TBitmap*>(Graphic)) return TdxGPImage::CreateFromBitmap(bitmap);
  TOwned<TBitmap> bitmap(TBitmap::Create());
  bitmap->Assign(Graphic);
  return TdxGPImage::CreateFromBitmap(bitmap.get());
}

// Picture formats start-up and shut-down, registered before anything else of
// this file runs: the first call of the picture registry makes its table, which
// must outlive the shut-down routine.
const bool UnitStarted = [] {
  TPicture::FindGraphicClass("png");
  UnitsLoaderInstance()->RegisterUnit(RegisterPngPictureFormat, UnregisterPngPictureFormat);
  return true;
}();

}  // namespace

// Does nothing without GDI+. Otherwise it adds this class and then registers the other PNG classes
// again, so that they are later in the table than this one.
void RegisterPngPictureFormat() {
  if (!EnsureGdiPlusLoaded()) return;
  EnsurePngEncoderId();
  RegisterClass(TdxPNGImage::StaticClass());
  // Loading by extension answers the latest registration; a PNG codec that is
  // already there (the skins' own) stays the latest one.
  std::vector<TFileFormat> kept;
  for (const TFileFormat& f : TPicture::FileFormats())
    if (f.Extension == "png" && f.GraphicClass.Get() != TdxPNGImage::StaticClass()) kept.push_back(f);
  TPicture::RegisterFileFormat("png", "Portable Network Graphics (GDI+)", TdxPNGImage::StaticClass());
  // Goes from the last kept entry to the first, so the first one listed becomes the latest
  // registration: for A and B, B is registered again before A.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    // Unregistering goes by class and not by extension, so all formats of the class are copied
    // beforehand and put back afterwards, those for other extensions included.
    std::vector<TFileFormat> all;
    for (const TFileFormat& f : TPicture::FileFormats())
      if (f.GraphicClass.Get() == it->GraphicClass.Get()) all.push_back(f);
    TPicture::UnregisterGraphicClass(it->GraphicClass);
    for (auto f = all.rbegin(); f != all.rend(); ++f)
      TPicture::RegisterFileFormat(f->Extension, f->Description, f->GraphicClass);
  }
}

void UnregisterPngPictureFormat() {
  TPicture::UnregisterGraphicClass(TdxPNGImage::StaticClass());
  UnRegisterClass(TdxPNGImage::StaticClass());
}

TdxPNGImage::~TdxPNGImage() { ReplaceImage(nullptr); }

// Takes ownership of Image. Passing the image already held has to be a no-op, as nothing has
// changed and the picture goes on owning it.
void TdxPNGImage::ReplaceImage(TdxGPImage* Image) {
  if (Image == FImage.get()) return;
  FImage.reset(Image);
  Changed(this);
}

SIZE TdxPNGImage::ImageSize() const { return FImage ? FImage->ImageSize() : SIZE{0, 0}; }

// A missing image and one that failed to load both report a size of 0 x 0, so both count as empty.
bool TdxPNGImage::GetEmpty() const {
  const SIZE s = ImageSize();
  return s.cx < 1 || s.cy < 1;
}

// The flag is cleared before the inherited call, so a change handler that asks UsesAlpha gets an
// answer for the new image.
void TdxPNGImage::Changed(TObject* Sender) {
  FUsesAlphaKnown = false;
  TGraphic::Changed(Sender);
}

// A stream of size zero empties the picture. If reading throws, ReplaceImage is not reached and
// the old image stays.
void TdxPNGImage::LoadFromStream(TStream* Stream) {
  if (Stream->GetSize() == 0) {
    ReplaceImage(nullptr);
    return;
  }
  ReplaceImage(TdxGPImage::CreateFromStream(Stream));
}

// Encodes into memory first, so a failed encoding writes nothing to Stream; an empty picture
// writes nothing either.
void TdxPNGImage::SaveToStream(TStream* Stream) {
  if (!FImage) return;
  TOwned<TMemoryStream> png(TMemoryStream::Create());
  if (!FImage->SaveAsPng(png.get())) return;
  png->SetPosition(0);
  Stream->CopyFrom(png.get(), 0);
}

// Bitmaps are converted and other PNG pictures are cloned, so source and target do not share one
// image object. The clone is made before the old image is freed, which also makes assigning a
// picture to itself work.
void TdxPNGImage::Assign(TPersistent* Source) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    ReplaceImage(CreateImageFromGraphic(bitmap));
    return;
  }
  if (auto* png = dynamic_cast<TdxPNGImage*>(Source)) {
    // A picture without an image makes this one empty too.
    ReplaceImage(png->FImage ? png->FImage->Clone() : nullptr);
    return;
  }
  TGraphic::Assign(Source);
}

void TdxPNGImage::AssignTo(TPersistent* Dest) {
  if (auto* png = dynamic_cast<TdxPNGImage*>(Dest)) {
    png->Assign(this);
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    TOwned<TBitmap> copy(ToBitmap());
    bitmap->Assign(copy.get());
    return;
  }
  TGraphic::AssignTo(Dest);
}

// The caller always gets a bitmap to free; without a usable image, or when the conversion fails,
// it is a 32-bit one with no picture in it.
TBitmap* TdxPNGImage::ToBitmap() const {
  TBitmap* bitmap = TBitmap::Create();
  bitmap->SetPixelFormat(pf32bit);
  if (!FImage || !FImage->GetHandle() || !GdiPlusAvailable()) return bitmap;
  // The last argument of the call below is the background colour; zero is fully transparent, so
  // the bitmap keeps the alpha of the image.
  HBITMAP handle = nullptr;
  if (GDIP(GdipCreateHBITMAPFromBitmap)(static_cast<Gdiplus::GpBitmap*>(FImage->GetHandle()), &handle, 0) ==
      Gdiplus::Ok)
    bitmap->SetHandle(handle);
  return bitmap;
}

void TdxPNGImage::TakeFrom(TGraphic* Source) { ReplaceImage(CreateImageFromGraphic(Source)); }

void TdxPNGImage::Draw(TCanvas* ACanvas, const RECT& Rect) {
  const SIZE s = ImageSize();
  PaintOnDC(ACanvas->GetHandle(), Rect, RECT{0, 0, s.cx, s.cy});
}

void TdxPNGImage::PaintWhole(HDC DC, const RECT& DestRect) {
  const SIZE s = ImageSize();
  PaintOnDC(DC, DestRect, RECT{0, 0, s.cx, s.cy});
}

// Makes a graphics object just for this call; if GDI+ cannot make one for DC, nothing is painted.
void TdxPNGImage::PaintOnDC(HDC DC, const RECT& DestRect, const RECT& SourceRect) {
  if (!FImage || !FImage->GetHandle()) return;
  TOwned<TdxGPGraphics> g(TdxGPGraphics::CreateForDC(DC));
  if (g->GetHandle()) PaintWithGraphics(g.get(), DestRect, SourceRect);
}

void TdxPNGImage::PaintTo(TdxGPGraphics* Graphics, const RECT& DestRect, const RECT& SourceRect) {
  if (FImage) PaintWithGraphics(Graphics, DestRect, SourceRect);
}

void TdxPNGImage::PaintWithGraphics(TdxGPGraphics* Graphics, const RECT& DestRect, const RECT& SourceRect) {
  if (!FImage || !FImage->GetHandle() || !Graphics || !Graphics->GetHandle()) return;
  const float dw = static_cast<float>(DestRect.right - DestRect.left),
              dh = static_cast<float>(DestRect.bottom - DestRect.top);
  float sw = static_cast<float>(SourceRect.right - SourceRect.left),
        sh = static_cast<float>(SourceRect.bottom - SourceRect.top);
  // Rectangles that are empty or turned round, with right before left, paint nothing.
  if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
  // Enlarging reads one pixel less, so that the edge pixels are not blended with
  // what lies past them.
  if (dw > sw && sw > 1) sw -= 1;
  // Each direction is decided on its own: a 16 x 16 source drawn to 32 x 16 reads 15 x 16 pixels.
  // A source one pixel high keeps its pixel, since nothing would be left to draw.
  if (dh > sh && sh > 1) sh -= 1;
  GDIP(GdipDrawImageRectRect)
  (Graphics->GetHandle(), FImage->GetHandle(), static_cast<float>(DestRect.left), static_cast<float>(DestRect.top), dw,
   dh, static_cast<float>(SourceRect.left), static_cast<float>(SourceRect.top), sw, sh, Gdiplus::UnitPixel, nullptr,
   nullptr, nullptr);
}

// Sizes are compared first because that is cheap; two empty pictures of equal size are the same.
// Otherwise both are converted to 32-bit bitmaps, so the way each was loaded does not matter.
bool TdxPNGImage::SamePixels(TdxPNGImage* Other) {
  if (!Other) return false;
  const SIZE a = ImageSize(), b = Other->ImageSize();
  if (a.cx != b.cx || a.cy != b.cy) return false;
  if (GetEmpty() || Other->GetEmpty()) return true;
  TOwned<TBitmap> mine(ToBitmap()), theirs(Other->ToBitmap());
  return ReadBitmapPixels(mine.get()) == ReadBitmapPixels(theirs.get());
}

// Scans once and remembers the answer until Changed clears it. The top byte of a pixel is its
// alpha, and the first value other than 0xFF ends the scan; an empty picture answers false.
bool TdxPNGImage::UsesAlpha() {
  if (!FUsesAlphaKnown) {
    FUsesAlpha = false;
    if (!GetEmpty()) {
      TOwned<TBitmap> b(ToBitmap());
      for (std::uint32_t p : ReadBitmapPixels(b.get()))
        if ((p >> 24) != 0xFF) {
          FUsesAlpha = true;
          break;
        }
    }
    FUsesAlphaKnown = true;
  }
  return FUsesAlpha;
}
