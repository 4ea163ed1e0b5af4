/*
 * Wraps GDI+ brushes, drawing surfaces and images as framework objects that own one native handle
 * each and free it only while GDI+ is still available. Images come from factory functions that
 * create an object of the current image class and then call one of its virtual loaders, so the
 * null class can accept the same calls and hold nothing. Pixels loaded from memory sit in a shared
 * vector that the native bitmap reads in place, while pictures loaded from a stream keep a global
 * memory block and a COM stream. Native failures leave a status and usually a null handle, so
 * callers test the handle before using an object.
 */
#include "suite/common/dxGdiPlusClasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/Bitmap.h"
#include "framework/MemoryStreams.h"
#include "framework/OwnedObject.h"
#include "framework/StreamAdapter.h"
#include "suite/common/cxBitmap.h"

namespace {

// A class set on purpose; otherwise the one that suits whether GDI+ is there.
TClassOf<TdxGPImage>& ChosenImageClass() {
  // A function-local static is built on the first call, so start-up code of other units can ask
  // for the class before this file's own statics have run.
  static TClassOf<TdxGPImage> value;
  return value;
}

}  // namespace

TClassOf<TdxGPImage> CurrentImageClass() {
  if (ChosenImageClass()) return ChosenImageClass();
  return GdiPlusAvailable() ? TClassOf<TdxGPImage>(TdxGPImage::StaticClass())
                            : TClassOf<TdxGPImage>(TdxGPNullImage::StaticClass());
}

void SetCurrentImageClass(TClassOf<TdxGPImage> Value) { ChosenImageClass() = Value; }

// Returns width x height pixels. GetDIBits converts whatever format the bitmap has to 32 bits;
// only when it reports zero lines does a 32-bit bitmap get a second chance, by copying its scan
// lines.
std::vector<std::uint32_t> ReadBitmapBitsTopDown(TBitmap* Bitmap) {
  const int w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
  std::vector<std::uint32_t> bits(static_cast<size_t>(w) * h);
  // A bitmap without area ends here, since the fallback below would index an element that does not
  // exist.
  if (bits.empty()) return bits;
  BITMAPINFO bi{};
  InitDIBHeader(bi.bmiHeader, w, h, true);
  // GetDIBits requires that the bitmap is not selected into a device context, so its own context
  // is given up first.
  Bitmap->FreeContext();
  if (GetDIBits(SharedScreenCanvas()->DeviceContext(), Bitmap->GetHandle(), 0, static_cast<UINT>(h), bits.data(), &bi,
                DIB_RGB_COLORS) == 0 &&
      Bitmap->GetPixelFormat() == pf32bit) {
    for (int y = 0; y < h; ++y)
      std::memcpy(&bits[static_cast<size_t>(y) * w], Bitmap->ScanLine(y), static_cast<size_t>(w) * 4);
  }
  return bits;
}

// ---------------------------------------------------------------- brushes and graphics

TdxGPBrush::TdxGPBrush(Gdiplus::GpBrush* Native, Gdiplus::GpStatus Status) : FHandle(Native) { SetStatus(Status); }

// The test for GDI+ matters at exit: a brush that outlives the shut-down must not call into the
// library any more.
TdxGPBrush::~TdxGPBrush() {
  if (FHandle && GdiPlusAvailable()) GDIP(GdipDeleteBrush)(FHandle);
}

// The copy is a plain TdxGPBrush even when the source is a gradient brush; the cloned native brush
// carries the gradient. Null means there was nothing to clone or cloning failed, otherwise the
// caller owns the result.
TdxGPBrush* TdxGPBrush::Duplicate() const {
  if (!FHandle || !GdiPlusAvailable()) return nullptr;
  // The wrapper first: a clone made before it could not be freed if making it threw.
  TOwned<TdxGPBrush> copy(TdxGPBrush::Create());
  // On failure the owner frees the wrapper as it leaves the scope.
  if (GDIP(GdipCloneBrush)(FHandle, &copy->FHandle) != Gdiplus::Ok || !copy->FHandle) return nullptr;
  copy->SetStatus(FLastStatus);
  return copy.release();
}

TdxGPLinearGradientBrush::TdxGPLinearGradientBrush(const Gdiplus::Rect& XYWH, std::uint32_t Color1,
                                                   std::uint32_t Color2, Gdiplus::LinearGradientMode Mode) {
  if (!GdiPlusAvailable()) {
    SetStatus(Gdiplus::GdiplusNotInitialized);
    return;
  }
  // The entry wants the address of a gradient pointer, which FHandle is not, so a local receives
  // the brush and is then stored as its base type.
  Gdiplus::GpLineGradient* brush = nullptr;
  SetStatus(GDIP(GdipCreateLineBrushFromRectI)(&XYWH, Color1, Color2, Mode, Gdiplus::WrapModeTile, &brush));
  FHandle = brush;
}

TdxGPGraphics::TdxGPGraphics(HDC DC) {
  if (!GdiPlusAvailable()) {
    SetStatus(Gdiplus::GdiplusNotInitialized);
    return;
  }
  SetStatus(GDIP(GdipCreateFromHDC)(DC, &FHandle));
}

TdxGPGraphics::~TdxGPGraphics() {
  if (FHandle && GdiPlusAvailable()) GDIP(GdipDeleteGraphics)(FHandle);
}

// Only a failure is recorded, so a later successful fill does not wipe out the status of an
// earlier failed one.
void TdxGPGraphics::FillRectWithBrush(TdxGPBrush* Brush, const Gdiplus::Rect& XYWH) {
  if (!FHandle || !Brush || !Brush->GetHandle()) return;
  const Gdiplus::GpStatus status =
      GDIP(GdipFillRectangleI)(FHandle, Brush->GetHandle(), XYWH.X, XYWH.Y, XYWH.Width, XYWH.Height);
  if (status != Gdiplus::Ok) SetStatus(status);
}

// ---------------------------------------------------------------- images

TdxGPImage::~TdxGPImage() {
  // After GDI+ was shut down at exit its objects are gone with it.
  if (FHandle && GdiPlusAvailable()) GDIP(GdipDisposeImage)(FHandle);
  // The order counts: the image may still read from the stream until it is disposed, and the
  // stream reads the memory block. The block is freed here because the stream was created without
  // ownership of it. FBits goes after this body, so pixels also outlast the native bitmap.
  if (FStream) FStream->Release();
  if (FStreamMemory) GlobalFree(FStreamMemory);
}

TdxGPImage* TdxGPImage::CreateFromBitmap(TBitmap* Bitmap) {
  TdxGPImage* image = CurrentImageClass().Create();
  image->LoadFromBitmap(Bitmap);
  return image;
}

// The vector is shared, not copied: without HasAlpha the loader writes opaque alpha into the
// caller's own pixels.
TdxGPImage* TdxGPImage::CreateFromBits(int Width, int Height, TdxRGBColors Bits, bool HasAlpha) {
  TdxGPImage* image = CurrentImageClass().Create();
  image->LoadFromBits(Width, Height, std::move(Bits), HasAlpha);
  return image;
}

// Looks at two bytes to choose the loader and puts the position back, so the loader sees the data
// from its beginning. Sizes count from the current position: at position 10 of a 20-byte stream
// only 10 bytes remain, and the image stays without a picture.
TdxGPImage* TdxGPImage::CreateFromStream(TStream* Stream) {
  TdxGPImage* image = CurrentImageClass().Create();
  if (!GdiPlusAvailable()) return image;
  const std::int64_t start = Stream->GetPosition();
  if (Stream->GetSize() - start < 14) return image;
  char signature[2] = {};
  Stream->ReadBuffer(signature, 2);
  Stream->SetPosition(start);
  try {
    if (signature[0] == 'B' && signature[1] == 'M') {
      TOwned<TBitmap> bitmap(TBitmap::Create());
      bitmap->LoadFromStream(Stream);
      image->LoadFromBitmap(bitmap.get());
    } else {
      image->LoadFromStreamData(Stream);
    }
  } catch (...) {
    // The image is still a raw pointer here, so it has to be freed before the error goes on to the
    // caller.
    Free(image);
    throw;
  }
  return image;
}

void TdxGPImage::LoadFromBitmap(TBitmap* Bitmap) {
  EnsurePngEncoderId();
  auto bits = std::make_shared<std::vector<std::uint32_t>>(ReadBitmapBitsTopDown(Bitmap));
  LoadFromBits(Bitmap->GetWidth(), Bitmap->GetHeight(), std::move(bits), Bitmap->GetPixelFormat() == pf32bit);
}

void TdxGPImage::LoadFromBits(int Width, int Height, TdxRGBColors Bits, bool HasAlpha) {
  FBits = std::move(Bits);
  FWidth = Width;
  FHeight = Height;
  // Too few pixels for the stated size would let GDI+ read past the vector, so no native bitmap is
  // made and the handle stays null.
  if (!FBits || Width <= 0 || Height <= 0 || FBits->size() < static_cast<size_t>(Width) * Height) return;
  // Makes each pixel opaque, as 0x00102030 becomes 0xFF102030; GDI+ would otherwise take the zero
  // top byte for full transparency.
  if (!HasAlpha)
    for (std::uint32_t& p : *FBits) p |= 0xFF000000u;
  Gdiplus::GpBitmap* bitmap = nullptr;
  // The stride is positive, which means top row first: a width of 10 gives 40 bytes a row. GDI+
  // does not copy the pixels, hence FBits must live as long as the handle.
  SetStatus(GDIP(GdipCreateBitmapFromScan0)(Width, Height, Width * 4, PixelFormat32bppPARGB,
                                            reinterpret_cast<BYTE*>(FBits->data()), &bitmap));
  FHandle = bitmap;
}

// Copies the remaining data into memory of the image's own, so the picture does not depend on the
// caller's stream afterwards. Each early return leaves the handle null and what was allocated to
// the destructor.
void TdxGPImage::LoadFromStreamData(TStream* Stream) {
  // What is left of the stream, from its position on.
  const std::int64_t size = Stream->GetSize() - Stream->GetPosition();
  if (size <= 0) return;
  // CreateStreamOnHGlobal needs a movable block.
  FStreamMemory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
  if (!FStreamMemory) return;
  if (void* p = GlobalLock(FStreamMemory)) {
    const int read = Stream->Read(p, static_cast<int>(size));
    GlobalUnlock(FStreamMemory);
    if (read != size) return;
  }
  if (FAILED(CreateStreamOnHGlobal(FStreamMemory, FALSE, &FStream))) return;
  Gdiplus::GpBitmap* bitmap = nullptr;
  SetStatus(GDIP(GdipCreateBitmapFromStream)(FStream, &bitmap));
  FHandle = bitmap;
}

SIZE TdxGPImage::ImageSize() const {
  if (!FHandle || !GdiPlusAvailable()) return SIZE{0, 0};
  float w = 0, h = 0;
  if (GDIP(GdipGetImageDimension)(FHandle, &w, &h) != Gdiplus::Ok) return SIZE{0, 0};
  return SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
}

// An image with pixels shares them with its clone. HasAlpha is passed as true so that the loader
// leaves the shared pixels alone; they were made opaque at the first load if that was needed.
TdxGPImage* TdxGPImage::Clone() const {
  if (FBits) return CreateFromBits(FWidth, FHeight, FBits, true);
  TdxGPImage* image = CurrentImageClass().Create();
  if (FHandle && GdiPlusAvailable()) {
    Gdiplus::GpImage* clone = nullptr;
    image->SetStatus(GDIP(GdipCloneImage)(FHandle, &clone));
    image->FHandle = clone;
  }
  return image;
}

TdxGPImage* TdxGPImage::BlendWith(const TdxGPImage* Other, std::uint8_t Alpha) const {
  if (!FBits || !Other || !Other->FBits || FWidth != Other->FWidth || FHeight != Other->FHeight ||
      FBits->size() != Other->FBits->size())
    return nullptr;
  auto blended = std::make_shared<std::vector<std::uint32_t>>(FBits->size());
  const std::uint32_t* own = FBits->data();
  const std::uint32_t* other = Other->FBits->data();
  std::uint32_t* out = blended->data();
  const int a = Alpha;
  // (1 - a/255) x own + a/255 x other, rounded: never exactly half way, since
  // 255 is odd, so adding 127 before dividing rounds as the float sum would.
  for (size_t i = 0; i < blended->size(); ++i) {
    // All four bytes are mixed alike, which keeps premultiplied pixels premultiplied. With mine
    // 200, theirs 100 and a 128 the sum is 51000 - 12800 + 127 = 38327, and dividing by 255 gives
    // 150. The sum cannot be negative, as a is at most 255.
    std::uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int mine = static_cast<int>((own[i] >> shift) & 0xFF),
                theirs = static_cast<int>((other[i] >> shift) & 0xFF);
      v |= static_cast<std::uint32_t>((255 * mine + a * (theirs - mine) + 127) / 255) << shift;
    }
    out[i] = v;
  }
  return CreateFromBits(FWidth, FHeight, std::move(blended), true);
}

// Stretches the whole image to fill R, using a temporary graphics object that is deleted before
// returning.
void TdxGPImage::DrawTo(HDC DC, const RECT& R) const {
  if (!FHandle || !GdiPlusAvailable()) return;
  Gdiplus::GpGraphics* g = nullptr;
  if (GDIP(GdipCreateFromHDC)(DC, &g) != Gdiplus::Ok) return;
  const SIZE s = ImageSize();
  GDIP(GdipDrawImageRectRectI)
  (g, FHandle, R.left, R.top, R.right - R.left, R.bottom - R.top, 0, 0, s.cx, s.cy, Gdiplus::UnitPixel, nullptr,
   nullptr, nullptr);
  GDIP(GdipDeleteGraphics)(g);
}

bool TdxGPImage::SaveAsPng(TMemoryStream* Stream) const {
  if (!FHandle || !GdiPlusAvailable()) return false;
  const CLSID& encoder = EnsurePngEncoderId();
  IStream* adapter = new TStreamAdapter(Stream, soReference);
  // One reference is held for the length of the save, and Release then lets the adapter go. Stream
  // itself stays with the caller, who reads the result from it.
  adapter->AddRef();
  const bool ok = GDIP(GdipSaveImageToStream)(FHandle, adapter, &encoder, nullptr) == Gdiplus::Ok;
  adapter->Release();
  return ok;
}
