/*
 * Holds 32-bit ARGB pixel arithmetic, whole-bitmap reads, writes and rotation through GDI, and two
 * bitmap classes built on TBitmap. The base class batches change notices between BeginUpdate and
 * EndUpdate and can store its data run-length coded behind a small header. The derived class stays
 * 32-bit: ApplyPixelEffect copies the pixels out with ReadPixels, passes each through
 * ApplyEffectTo, writes them back and raises one change. Its transparent colours, hatch settings
 * and current position are members which ApplyEffectTo reads, so they must be set beforehand.
 * Scratch bitmaps at the end are shared and reused.
 */
#include "suite/common/cxBitmap.h"

#include <algorithm>
#include <cstring>

#include "framework/Exceptions.h"
#include "framework/MathUtils.h"
#include "framework/MemoryStreams.h"

namespace {

constexpr char CompressedSignature[4] = {'X', 'D', 'B', 'M'};
// A block length shares its byte with the literal flag 0x80, so it must stay at or below 127 for
// the decoder's 0x7F mask to recover it.
constexpr int MaxBlock = 125;

// Pixels are laid out as 0xAARRGGBB, which on little-endian Windows puts the bytes in the B, G, R,
// A order of a 32-bit DIB.
std::uint8_t A(std::uint32_t P) { return static_cast<std::uint8_t>(P >> 24); }
std::uint8_t R(std::uint32_t P) { return static_cast<std::uint8_t>(P >> 16); }
std::uint8_t G(std::uint32_t P) { return static_cast<std::uint8_t>(P >> 8); }
std::uint8_t B(std::uint32_t P) { return static_cast<std::uint8_t>(P); }

// Nothing is masked here: each argument must already be within 0..255, or its extra bits spill
// into the neighbouring channels. Computed values go through RoundChannel for that reason.
std::uint32_t Pack(int A_, int R_, int G_, int B_) {
  return (static_cast<std::uint32_t>(A_) << 24) | (static_cast<std::uint32_t>(R_) << 16) |
         (static_cast<std::uint32_t>(G_) << 8) | static_cast<std::uint32_t>(B_);
}

// A grey of the weighted channels, rounded as the program's Round does; alpha kept.
std::uint32_t Grey(std::uint32_t P, float WR, float WG, float WB) {
  const float v = WR * R(P) + WG * G(P) + WB * B(P);
  const int g = RoundChannel(v);
  return Pack(A(P), g, g, g);
}

}  // namespace

// ---------------------------------------------------------------- free routines

int RoundChannel(double X) { return static_cast<int>(EnsureRange<std::int64_t>(Round(X), 0, 255)); }

// TColor keeps red in the lowest byte while a pixel keeps it in bits 16 to 23, so the channels are
// swapped: 0x0000FF with Alpha 255 becomes 0xFFFF0000. ColorToRGB comes first because system
// colours such as clBtnShadow are indexes, not channel values.
std::uint32_t ColorToARGB(TColor Color, std::uint8_t Alpha) {
  const std::uint32_t c = static_cast<std::uint32_t>(ColorToRGB(Color));
  return Pack(Alpha, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Source-over blend in which ARGB must be premultiplied: its colours are scaled by Alpha alone,
// not by its own alpha. Opaque black at Alpha 128 over opaque white gives d = 128 and e = 127/255,
// so the colours become 127 and the alpha 128 + 127 = 255.
void BlendPixel(std::uint32_t ARGB, std::uint32_t& Pixel, std::uint8_t Alpha) {
  const float c = static_cast<float>(Alpha / 255.0L);
  const float d = static_cast<float>(c * static_cast<long double>(A(ARGB)));
  const float e = static_cast<float>(1.0L - d / 255.0L);
  Pixel = Pack(RoundChannel(d + e * A(Pixel)), RoundChannel(c * R(ARGB) + e * R(Pixel)),
               RoundChannel(c * G(ARGB) + e * G(Pixel)), RoundChannel(c * B(ARGB) + e * B(Pixel)));
}

void InitDIBHeader(BITMAPINFOHEADER& Header, int AWidth, int AHeight, bool TopDown) {
  Header = BITMAPINFOHEADER{};
  Header.biSize = sizeof Header;
  Header.biWidth = AWidth;
  // In a DIB header a negative height means the first row is the top one; a positive height means
  // the rows run bottom-up.
  Header.biHeight = TopDown ? -AHeight : AHeight;
  Header.biPlanes = 1;
  Header.biBitCount = 32;
  Header.biCompression = BI_RGB;
}

void InitDIBHeaderFor(BITMAPINFOHEADER& Header, TBitmap* Bitmap, bool TopDown) {
  InitDIBHeader(Header, Bitmap->GetWidth(), Bitmap->GetHeight(), TopDown);
}

TcxPixels ReadBitmapPixels(TBitmap* Bitmap, bool TopDown) {
  TcxPixels pixels(static_cast<size_t>(Bitmap->GetWidth()) * Bitmap->GetHeight());
  if (pixels.empty()) return pixels;
  BITMAPINFO bi{};
  InitDIBHeaderFor(bi.bmiHeader, Bitmap, TopDown);
  // GetDIBits requires that the bitmap not be selected into a device context, so the bitmap's own
  // context is released before its handle is used.
  Bitmap->FreeContext();
  GetDIBits(SharedScreenCanvas()->DeviceContext(), Bitmap->GetHandle(), 0, static_cast<UINT>(Bitmap->GetHeight()),
            pixels.data(), &bi, DIB_RGB_COLORS);
  return pixels;
}

// A buffer smaller than the bitmap is ignored without an error. TopDown must match the value used
// for reading, otherwise the image comes back upside down.
void WriteBitmapPixels(TBitmap* Bitmap, const TcxPixels& Pixels, bool TopDown) {
  if (Pixels.size() < static_cast<size_t>(Bitmap->GetWidth()) * Bitmap->GetHeight() || Pixels.empty()) return;
  BITMAPINFO bi{};
  InitDIBHeaderFor(bi.bmiHeader, Bitmap, TopDown);
  Bitmap->FreeContext();
  SetDIBits(SharedScreenCanvas()->DeviceContext(), Bitmap->GetHandle(), 0, static_cast<UINT>(Bitmap->GetHeight()),
            Pixels.data(), &bi, DIB_RGB_COLORS);
}

// Each source pixel is mapped to its new place in a separate buffer, with y = 0 at the top. In a 3
// by 2 image the top right pixel (2, 0) goes to (1, 2) when turned clockwise and to (0, 0) when
// turned counter-clockwise. Mirror then flips top to bottom, after the rotation and within the new
// height. The canvas argument is not used.
void RotateBitmapPixels(TcxCanvas*, TBitmap* Bitmap, TcxBitmapRotation Rotation, bool Mirror) {
  if (Rotation == brNone && !Mirror) return;
  const int w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
  const TcxPixels src = ReadBitmapPixels(Bitmap, true);
  const bool swap = Rotation == brCounterClockwise90 || Rotation == brClockwise90;
  const int nw = swap ? h : w, nh = swap ? w : h;
  TcxPixels dst(src.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int nx = x, ny = y;
      switch (Rotation) {
        case brCounterClockwise90:
          nx = y, ny = w - 1 - x;
          break;
        case brClockwise90:
          nx = h - 1 - y, ny = x;
          break;
        case br180:
          nx = w - 1 - x, ny = h - 1 - y;
          break;
        default:
          break;
      }
      if (Mirror) ny = nh - 1 - ny;
      dst[static_cast<size_t>(ny) * nw + nx] = src[static_cast<size_t>(y) * w + x];
    }
  // A quarter turn exchanges width and height. The resize must precede the write, because
  // WriteBitmapPixels builds its header from the bitmap's current size; the old pixels are already
  // held in src.
  if (swap) {
    Bitmap->SetHeight(0);
    Bitmap->SetSize(nw, nh);
  }
  WriteBitmapPixels(Bitmap, dst, true);
}

bool IsBitmapFilled(TBitmap* Bitmap) { return Bitmap && !Bitmap->GetEmpty(); }

// The new bitmap is handed over to the caller, who must free it.
TBitmap* CreateSizedBitmap(int AWidth, int AHeight, TPixelFormat APixelFormat) {
  TBitmap* b = TBitmap::Create();
  b->SetPixelFormat(APixelFormat);
  b->SetWidth(AWidth);
  b->SetHeight(AHeight);
  return b;
}

TBitmap* CreateBitmapForRect(const RECT& R, TPixelFormat APixelFormat) {
  return CreateSizedBitmap(R.right - R.left, R.bottom - R.top, APixelFormat);
}

// ---------------------------------------------------------------- TcxCustomBitmap

TcxCustomBitmap::TcxCustomBitmap() : TcxCustomBitmap(0, 0, pf24bit) {}

// Only remembers the size and format; AfterConstruction applies them.
TcxCustomBitmap::TcxCustomBitmap(int AWidth, int AHeight, TPixelFormat APixelFormat)
    : FInitWidth(AWidth), FInitHeight(AHeight), FInitPixelFormat(APixelFormat) {}

TcxCustomBitmap::TcxCustomBitmap(const RECT& R, TPixelFormat APixelFormat)
    : TcxCustomBitmap(R.right - R.left, R.bottom - R.top, APixelFormat) {}

TcxCustomBitmap::~TcxCustomBitmap() = default;

void TcxCustomBitmap::AfterConstruction() {
  TBitmap::AfterConstruction();
  FcxCanvas.reset(TcxCanvas::Create(GetCanvas()));
  // The lock merges the format and size changes into a single notice, and EndUpdate(true) sends it
  // even if neither setter reported a change.
  BeginUpdate();
  SetPixelFormat(FInitPixelFormat);
  SetSize(FInitWidth, FInitHeight);
  EndUpdate(true);
}

// Locks nest, and only the call that brings the count to zero can notify, so ForceChanged has no
// effect on an inner call. A call without a matching BeginUpdate is ignored.
void TcxCustomBitmap::EndUpdate(bool ForceChanged) {
  if (FLockCount == 0) return;
  --FLockCount;
  if (FLockCount == 0 && (ForceChanged || FChangeHeld)) Changed(this);
}

// Under a lock the change is only recorded, for EndUpdate to deliver later; several changes
// therefore end in one notice.
void TcxCustomBitmap::Changed(TObject* Sender) {
  if (IsUpdating()) {
    FChangeHeld = true;
    return;
  }
  TBitmap::Changed(Sender);
  BitmapChanged();
  FChangeHeld = false;
}

void TcxCustomBitmap::ChangeSize(int AWidth, int AHeight) {
  BeginUpdate();
  SetSize(AWidth, AHeight);
  EndUpdate(false);
}

void TcxCustomBitmap::ClearPixels() {
  if (GetEmpty()) return;
  GetCanvas()->GetBrush()->SetColor(clBlack);
  GetCanvas()->FillRect(BitmapClientRect());
}

// Copies without stretching, over this bitmap's own size from the source's top left corner. BitBlt
// draws straight on the device context, so the change has to be announced by hand.
void TcxCustomBitmap::CopyBitmap(TBitmap* Source, DWORD Rop) {
  BitBlt(GetCanvas()->GetHandle(), 0, 0, GetWidth(), GetHeight(), Source->GetCanvas()->GetHandle(), 0, 0, Rop);
  Changed(this);
}

void TcxCustomBitmap::CopyBitmapRect(TBitmap* Source, const RECT& DestRect, DWORD Rop, POINT SourcePoint) {
  BitBlt(GetCanvas()->GetHandle(), DestRect.left, DestRect.top, DestRect.right - DestRect.left,
         DestRect.bottom - DestRect.top, Source->GetCanvas()->GetHandle(), SourcePoint.x, SourcePoint.y, Rop);
  Changed(this);
}

void TcxCustomBitmap::RotateFlip(TcxBitmapRotation Rotation, bool Mirror) {
  RotateBitmapPixels(FcxCanvas.get(), this, Rotation, Mirror);
  Changed(this);
}

// The compressed form is a 10-byte header (4-byte length, 4-byte signature, 2-byte version)
// followed by the coded data. The length is known only after coding, so the header's place is
// skipped and filled in afterwards, which needs a seekable stream. Length excludes the header: 300
// coded bytes store 300 and advance the stream by 310.
void TcxCustomBitmap::WriteData(TStream* Stream) {
  if (!FCompressData) {
    TBitmap::WriteData(Stream);
    return;
  }
  TOwned<TMemoryStream> plain(TMemoryStream::Create());
  TBitmap::WriteData(plain.get());
  const std::int64_t headerAt = Stream->GetPosition();
  Stream->Seek(10, soCurrent);
  plain->SetPosition(0);
  CompressStream(plain.get(), Stream, plain->GetSize());
  const std::int64_t end = Stream->GetPosition();
  const std::uint32_t length = static_cast<std::uint32_t>(end - headerAt - 10);
  const std::uint16_t version = 1;
  Stream->SetPosition(headerAt);
  Stream->WriteBuffer(&length, 4);
  Stream->WriteBuffer(CompressedSignature, 4);
  Stream->WriteBuffer(&version, 2);
  // Filling in the header moved the position back; whatever is written next must follow the coded
  // data.
  Stream->SetPosition(end);
}

void TcxCustomBitmap::ReadData(TStream* Stream) {
  const std::int64_t start = Stream->GetPosition();
  std::uint32_t length = 0;
  char signature[4] = {};
  std::uint16_t version = 0;
  const bool header =
      Stream->Read(&length, 4) == 4 && Stream->Read(signature, 4) == 4 && Stream->Read(&version, 2) == 2;
  // Data without the signature is taken as the plain form, so the stream returns to where it began
  // and the base class reads it from there.
  if (!header || std::memcmp(signature, CompressedSignature, 4) != 0) {
    Stream->SetPosition(start);
    TBitmap::ReadData(Stream);
    return;
  }
  const std::int64_t remaining = Stream->GetSize() - Stream->GetPosition();
  TOwned<TMemoryStream> plain(TMemoryStream::Create());
  // The stored length is capped by what the stream still holds, so a damaged header cannot ask for
  // a huge buffer.
  DecompressStream(Stream, plain.get(), std::min<std::int64_t>(length, remaining));
  plain->SetPosition(0);
  TBitmap::ReadData(plain.get());
}

// Run-length coder: a byte below 0x80 is a count followed by the value to repeat, and a byte with
// 0x80 set is a count of literal bytes that follow. For example 5 5 5 7 8 8 becomes 03 05, 81 07,
// 02 08.
void TcxCustomBitmap::CompressStream(TStream* Source, TStream* Dest, std::int64_t Count) {
  std::vector<std::uint8_t> data(static_cast<size_t>(std::max<std::int64_t>(Count, 0)));
  // A short read shrinks the buffer, so only bytes actually read are coded.
  data.resize(static_cast<size_t>(Source->Read(data.data(), static_cast<int>(data.size()))));
  const size_t n = data.size();
  std::vector<std::uint8_t> out;
  // Just a starting capacity, not a limit: 7 8 8 codes to the four bytes 81 07 02 08, longer than
  // its input.
  out.reserve(n + n / MaxBlock + 2);
  size_t s = 0;
  while (s < n) {
    const bool literal = s + 1 >= n || data[s + 1] != data[s];
    size_t length = 1;
    if (literal) {
      // A literal ends before a byte that repeats its predecessor, so that the
      // repeated pair starts the next block.
      while (length < MaxBlock && s + length < n) {
        if (data[s + length] == data[s + length - 1]) {
          // Cannot reach zero: a literal block starts only where the second byte differs from the
          // first, so length is at least 2 here.
          --length;
          break;
        }
        ++length;
      }
      out.push_back(static_cast<std::uint8_t>(0x80 | length));
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(s),
                 data.begin() + static_cast<std::ptrdiff_t>(s + length));
    } else {
      while (length < MaxBlock && s + length < n && data[s + length] == data[s]) ++length;
      out.push_back(static_cast<std::uint8_t>(length));
      out.push_back(data[s]);
    }
    s += length;
  }
  if (!out.empty()) Dest->WriteBuffer(out.data(), static_cast<int>(out.size()));
}

void TcxCustomBitmap::DecompressStream(TStream* Source, TStream* Dest, std::int64_t Count) {
  std::vector<std::uint8_t> coded(static_cast<size_t>(std::max<std::int64_t>(Count, 0)));
  coded.resize(static_cast<size_t>(Source->Read(coded.data(), static_cast<int>(coded.size()))));
  std::vector<std::uint8_t> out;
  size_t i = 0;
  // A block cut short by the end of the data gives what is there.
  while (i < coded.size()) {
    const std::uint8_t h = coded[i++];
    // A zero length adds nothing to the output, yet the header byte has been consumed, so the loop
    // still moves forward.
    const size_t length = h & 0x7F;
    if (h & 0x80) {
      const size_t take = std::min(length, coded.size() - i);
      out.insert(out.end(), coded.begin() + static_cast<std::ptrdiff_t>(i),
                 coded.begin() + static_cast<std::ptrdiff_t>(i + take));
      i += take;
    } else {
      if (i >= coded.size()) break;
      out.insert(out.end(), length, coded[i++]);
    }
  }
  if (!out.empty()) Dest->WriteBuffer(out.data(), static_cast<int>(out.size()));
}

// ---------------------------------------------------------------- TcxBitmap

TcxBitmap::TcxBitmap() : TcxBitmap(0, 0, pf32bit) {}

// The requested pixel format is ignored; the pixel routines below copy four bytes per pixel and
// depend on pf32bit.
TcxBitmap::TcxBitmap(int AWidth, int AHeight, TPixelFormat) : TcxCustomBitmap(AWidth, AHeight, pf32bit) {}

TcxBitmap::TcxBitmap(int AWidth, int AHeight, std::uint32_t ATransparentBkColor)
    : TcxCustomBitmap(AWidth, AHeight, pf32bit), FTransparentBkColor(ATransparentBkColor) {}

TcxBitmap::~TcxBitmap() = default;

void TcxBitmap::AfterConstruction() {
  TcxCustomBitmap::AfterConstruction();
  ClearPixels();
}

void TcxBitmap::BitmapChanged() { InitDIBHeader(FHeader.bmiHeader, GetWidth(), GetHeight(), false); }

void TcxBitmap::ChangeSize(int AWidth, int AHeight) {
  TcxCustomBitmap::ChangeSize(AWidth, AHeight);
  // The base call notifies only if a change was held, so the header is refreshed here in every
  // case before the pixels are cleared.
  BitmapChanged();
  ClearPixels();
}

void TcxBitmap::ClearPixels() {
  // A background with any alpha goes through the pixel effect, which stores all four bytes
  // including alpha; otherwise the plain black fill is used.
  if (A(FTransparentBkColor) != 0)
    ApplyPixelEffect(bpeFillBackground);
  else
    TcxCustomBitmap::ClearPixels();
}

// Rows are reversed against ScanLines: with h = 3, row 0 of the result comes from offset 2 *
// stride. WritePixels applies the same reversal, so a read followed by a write keeps every row in
// place.
TcxPixels TcxBitmap::ReadPixels() {
  const int w = GetWidth(), h = GetHeight();
  TcxPixels pixels(static_cast<size_t>(w) * h);
  if (h == 0) return pixels;
  std::ptrdiff_t stride = 0;
  const auto* top = static_cast<const std::uint8_t*>(ScanLines(stride));
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * w, top + (h - 1 - y) * stride, static_cast<size_t>(w) * 4);
  return pixels;
}

// Sends no change notice; ApplyPixelEffect calls Changed itself. A buffer that is too small is
// ignored.
void TcxBitmap::WritePixels(const TcxPixels& Pixels) {
  const int w = GetWidth(), h = GetHeight();
  if (h == 0 || Pixels.size() < static_cast<size_t>(w) * h) return;
  std::ptrdiff_t stride = 0;
  auto* top = static_cast<std::uint8_t*>(ScanLines(stride));
  for (int y = 0; y < h; ++y)
    std::memcpy(top + (h - 1 - y) * stride, Pixels.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4);
}

// Stops at the first pixel with non-zero alpha, so a fully opaque bitmap also answers true; false
// means every alpha is zero or there are no pixels.
bool TcxBitmap::HasAlphaChannel() {
  const int w = GetWidth(), h = GetHeight();
  if (h == 0) return false;
  std::ptrdiff_t stride = 0;
  const auto* top = static_cast<const std::uint8_t*>(ScanLines(stride));
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(top + y * stride);
    for (int x = 0; x < w; ++x)
      if (A(row[x]) != 0) return true;
  }
  return false;
}

// The background colour must match in all four bytes, whereas the listed colours match whatever
// the pixel's alpha is. That works because AddTransparentColor stores them with alpha 0: an entry
// 0x00FF00FF matches both 0xFFFF00FF and 0x80FF00FF.
bool TcxBitmap::IsTransparentPixel(std::uint32_t Pixel) const {
  if (Pixel == FTransparentBkColor) return true;
  const std::uint32_t rgb = Pixel & 0xFFFFFF;
  return std::find(FTransparentColors.begin(), FTransparentColors.end(), rgb) != FTransparentColors.end();
}

void TcxBitmap::AddTransparentColor(TColor Color) { FTransparentColors.push_back(ColorToARGB(Color, 0)); }

void TcxBitmap::Hatch(TColor Color1, TColor Color2, int Step, std::uint8_t Alpha1, std::uint8_t Alpha2) {
  TcxHatchData d;
  d.Color1 = ColorToARGB(Color1, 255);
  d.Color2 = ColorToARGB(Color2, 255);
  d.Alpha1 = Alpha1;
  d.Alpha2 = Alpha2;
  // The step is stored in one byte, so 300 becomes 255 instead of wrapping round to 44.
  d.Step = static_cast<std::uint8_t>(std::clamp(Step, 0, 255));
  SetHatchData(d);
}

void TcxBitmap::SetHatchData(const TcxHatchData& Data) {
  FHatch = Data;
  ApplyPixelEffect(bpeHatch);
}

void TcxBitmap::ApplyEffectTo(int Effect, std::uint32_t& P) const {
  switch (Effect) {
    case bpeLighten:
      if (IsTransparentPixel(P)) return;
      // Opaque pixels move 30 percent of the way to white, so a channel of 55 becomes 55 + 60 =
      // 115. Others have alpha and colours scaled alike by 200/255, 51 becoming 40, which keeps
      // premultiplied pixels consistent.
      if (A(P) == 255) {
        auto up = [](int C) { return C + MulDiv(255 - C, 3, 10); };
        P = Pack(255, up(R(P)), up(G(P)), up(B(P)));
      } else {
        auto down = [](int C) { return MulDiv(C, 200, 255); };
        P = Pack(down(A(P)), down(R(P)), down(G(P)), down(B(P)));
      }
      return;
    case bpeDisabled: {
      if (IsTransparentPixel(P)) return;
      P = Grey(P, 0.299f, 0.587f, 0.114f);
      // The shadow tint is blended as a premultiplied colour: its channels are
      // scaled by its alpha first, so the weights add up to one.
      const std::uint32_t shadow = ColorToARGB(clBtnShadow, 0xC0);
      const std::uint32_t premultiplied =
          Pack(0xC0, MulDiv(R(shadow), 0xC0, 255), MulDiv(G(shadow), 0xC0, 255), MulDiv(B(shadow), 0xC0, 255));
      // With weight 238 and alpha 0xC0 the result is about 70 percent shadow colour and 30 percent
      // grey.
      BlendPixel(premultiplied, P, 238);
      return;
    }
    case bpeGrayAverage: {
      if (IsTransparentPixel(P)) return;
      const int g = (R(P) + G(P) + B(P)) / 3;
      P = Pack(A(P), g, g, g);
      return;
    }
    case bpeOpaque:
      P |= 0xFF000000u;
      return;
    case bpeMask:
      P = IsTransparentPixel(P) ? 0xFFFFFFFFu : 0;
      return;
    case bpeGrayLuma:
      if (!IsTransparentPixel(P)) P = Grey(P, 0.299f, 0.587f, 0.114f);
      return;
    case bpeGrayTinted:
      if (!IsTransparentPixel(P)) P = Grey(P, 0.0729f, 0.7146f, 0.2125f);
      return;
    case bpeRestoreAlpha:
      // Only a zero alpha is raised to opaque; partly transparent pixels keep theirs. GDI drawing
      // commonly leaves zero in the alpha byte.
      if (!IsTransparentPixel(P) && A(P) == 0) P |= 0xFF000000u;
      return;
    case bpeHatch: {
      // A step of 0 would divide by zero: it stands for single-pixel squares.
      const int step = FHatch.Step ? FHatch.Step : 1;
      // Whole steps in x and y are added and the parity picks the colour, giving a checkerboard.
      // With step 4, (5, 2) gives 1 + 0, odd, so Color2; (5, 6) gives 1 + 1, even, so Color1.
      if ((FPosition.x / step + FPosition.y / step) % 2)
        BlendPixel(FHatch.Color2, P, FHatch.Alpha2);
      else
        BlendPixel(FHatch.Color1, P, FHatch.Alpha1);
      return;
    }
    case bpeFillBackground:
      P = FTransparentBkColor;
      return;
    case bpeClearAlpha:
      P &= 0x00FFFFFFu;
      return;
    default:
      return;
  }
}

void TcxBitmap::ApplyPixelEffect(int Effect) {
  // Effects are accepted by range, so the value of a new one must lie between bpeLighten and
  // bpeClearAlpha or it is silently skipped.
  if (Effect < bpeLighten || Effect > bpeClearAlpha || GetEmpty()) return;
  TcxPixels pixels = ReadPixels();
  const int w = GetWidth(), h = GetHeight();
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      // The hatch effect picks its square from FPosition, so it must be set before each call.
      FPosition = POINT{x, y};
      ApplyEffectTo(Effect, pixels[static_cast<size_t>(y) * w + x]);
    }
  WritePixels(pixels);
  Changed(this);
}

// ---------------------------------------------------------------- scratch bitmaps

TcxBitmap* EnsureScratchBitmap(TcxScratchBitmap Which, int AWidth, int AHeight) {
  // One bitmap per slot, created on first request and kept for later ones. The caller must not
  // free it, and must be done with it before the same slot is requested again, since that call
  // resizes and clears the same object.
  static TOwned<TcxBitmap> scratch[sbScratchCount];
  TOwned<TcxBitmap>& b = scratch[Which];
  if (b) {
    // Transparent colours left by the previous user would otherwise make effects skip pixels for
    // the next one.
    b->ClearTransparentColors();
    b->ChangeSize(AWidth, AHeight);
  } else {
    b.reset(TcxBitmap::Create(AWidth, AHeight, pf32bit));
  }
  return b.get();
}
