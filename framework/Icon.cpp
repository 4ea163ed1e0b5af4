/*
 * Holds an icon handle together with the ICO bytes it was loaded from, so that a loaded icon saves
 * back byte for byte. LoadFromBytes picks one image, checks it and has the system build a handle
 * before the old state is dropped. SetHandle takes ownership of a handle and discards the bytes,
 * after which SaveToBytes builds a one-image file from the handle.
 */
#include "framework/Icon.h"

#include <cstring>

#include "framework/Canvas.h"
#include "framework/DibFormat.h"
#include "framework/LittleEndian.h"

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("Icon image is not valid"); }

void IconSize(HICON icon, int& w, int& h) {
  ICONINFO ii{};
  w = h = 0;
  // GetIconInfo creates new bitmaps that the caller must delete. For a monochrome 32 by 32 icon
  // the mask is 32 by 64, hence the halving below. On failure both sizes stay 0.
  if (!GetIconInfo(icon, &ii)) return;
  BITMAP bm{};
  GetObjectW(ii.hbmMask, sizeof bm, &bm);
  w = bm.bmWidth;
  h = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;  // a monochrome mask holds AND and XOR halves
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
}

// The rows of a bitmap as a bottom-up DIB of the given depth.
std::vector<std::uint8_t> ReadRows(HBITMAP bmp, const TDibLayout& l) {
  // A buffer rather than a plain header, because for the 1-bit mask GetDIBits also writes the
  // colour table behind it.
  std::vector<std::uint8_t> info = l.MakeInfo();
  std::vector<std::uint8_t> rows(l.ImageSize());
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bmp, 0, static_cast<UINT>(l.Height), rows.data(), reinterpret_cast<BITMAPINFO*>(info.data()),
            DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  return rows;
}

}  // namespace

TIcon::~TIcon() { Clear(); }

void TIcon::Clear() {
  // The width and height are left alone, so each caller has to set them afterwards.
  if (FHandle) DestroyIcon(FHandle);
  FHandle = nullptr;
  FData.clear();
}

void TIcon::SetWidth(int Value) {
  if (Value == FWidth) return;
  if (!GetEmpty()) throw EInvalidGraphicOperation("Cannot change the size of an icon");
  FWidth = Value;
}

void TIcon::SetHeight(int Value) {
  if (Value == FHeight) return;
  if (!GetEmpty()) throw EInvalidGraphicOperation("Cannot change the size of an icon");
  FHeight = Value;
}

void TIcon::SetHandle(HICON Value) {
  if (Value == FHandle) return;
  Clear();
  FHandle = Value;
  if (Value)
    IconSize(Value, FWidth, FHeight);
  else
    FWidth = FHeight = 0;
  Changed(this);
}

HICON TIcon::ReleaseHandle() {
  // The caller now owns the handle and must destroy it. OnChange is not told.
  HICON h = FHandle;
  FHandle = nullptr;
  FData.clear();
  FWidth = FHeight = 0;
  return h;
}

void TIcon::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    FWidth = FHeight = 0;
    Changed(this);
    return;
  }
  if (auto* src = dynamic_cast<TIcon*>(Source)) {
    if (src == this) return;
    Clear();
    // Each icon destroys its own handle, so the source's must be copied and not shared.
    FHandle = src->FHandle ? CopyIcon(src->FHandle) : nullptr;
    FData = src->FData;
    FWidth = src->FWidth;
    FHeight = src->FHeight;
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::Draw(TCanvas* ACanvas, const RECT& Rect) {
  if (!FHandle || !ACanvas) return;
  DrawIconEx(ACanvas->GetHandle(), Rect.left, Rect.top, FHandle, Rect.right - Rect.left, Rect.bottom - Rect.top, 0,
             nullptr, DI_NORMAL);
}

void TIcon::LoadFromBytes(const std::uint8_t* Data, std::size_t Size) {
  // The file starts with six bytes (0, type 1, image count), followed by 16 bytes for each image;
  // two images need at least 38 bytes.
  if (Size < 6 || ReadLE16(Data) != 0 || ReadLE16(Data + 2) != 1) Invalid();
  std::size_t count = ReadLE16(Data + 4);
  if (count == 0 || 6 + count * 16 > Size) Invalid();
  // The image of the size asked for (deepest first), else the largest.
  std::size_t best = count;
  long bestScore = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = Data + 6 + i * 16;
    // The size fields are single bytes, in which 0 stands for 256.
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bits = ReadLE16(e + 6);
    std::uint32_t bytes = ReadLE32(e + 8), off = ReadLE32(e + 12);
    // An entry with no data or with data outside the file is passed over, so the others can still
    // load. Subtracting avoids the overflow that off + bytes could have.
    if (bytes == 0 || off > Size || bytes > Size - off) continue;
    bool asked = FWidth > 0 && FHeight > 0 && w == FWidth && h == FHeight;
    // Area counts 64 per pixel, so depth decides between equal sizes: 48 by 48 at 8 bits scores
    // 147464, 32 by 32 at 32 bits 65568. The bonus for the size asked for exceeds the largest area
    // score, 4194304. Equal scores keep the earlier entry.
    long score = (asked ? 1L << 30 : 0) + static_cast<long>(w) * h * 64 + bits;
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  if (best == count) Invalid();
  const std::uint8_t* e = Data + 6 + best * 16;
  int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
  std::uint32_t bytes = ReadLE32(e + 8), off = ReadLE32(e + 12);
  // Check the image's own header before the system reads it.
  const std::uint8_t* img = Data + off;
  // A PNG image has no bitmap header, so it skips the checks below.
  bool png = bytes >= 8 && std::memcmp(img, "\x89PNG", 4) == 0;
  if (!png) {
    if (bytes < 40 || ReadLE32(img) < 40 || ReadLE32(img) > bytes) Invalid();
    std::int32_t iw = static_cast<std::int32_t>(ReadLE32(img + 4)), ih = static_cast<std::int32_t>(ReadLE32(img + 8));
    int bits = ReadLE16(img + 14);
    if (iw <= 0 || iw > 256 || ih <= 0 || ih > 512 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
      Invalid();
    std::size_t colors = bits <= 8 ? (std::size_t(1) << bits) : 0;
    std::size_t xorStride = ((iw * bits + 31) / 32) * 4, andStride = ((iw + 31) / 32) * 4;
    // The header's height counts the colour and mask rows together, hence ih / 2. For 32 by 32 at
    // 4 bits: 40 + 16 * 4 + (16 + 4) * 32 = 744 bytes.
    std::size_t need = ReadLE32(img) + colors * 4 + (xorStride + andStride) * static_cast<std::size_t>(ih / 2);
    if (need > bytes) Invalid();
  }
  HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(img), bytes, TRUE, 0x00030000, w, h, LR_DEFAULTCOLOR);
  if (!icon) Invalid();
  // Reached only with a new handle in hand, so bad data leaves the old icon intact. The wanted
  // size in FWidth and FHeight has been used by now and is replaced by the real one.
  Clear();
  FHandle = icon;
  FData.assign(Data, Data + Size);
  IconSize(icon, FWidth, FHeight);
  Changed(this);
}

std::vector<std::uint8_t> TIcon::SaveToBytes() {
  if (!FData.empty()) return FData;
  if (!FHandle) return {};
  ICONINFO ii{};
  if (!GetIconInfo(FHandle, &ii)) return {};
  int w = FWidth, h = FHeight;
  // Colour as 32 bits (alpha kept), the AND mask as 1 bit.
  TDibLayout color;
  color.Width = w;
  color.Height = h;
  color.BitCount = 32;
  std::vector<std::uint8_t> colorRows;
  if (ii.hbmColor) {
    colorRows = ReadRows(ii.hbmColor, color);
  } else {
    // A monochrome icon: its XOR half drawn alone.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP tmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, tmp);
    // The XOR half drawn on black comes out as its own colours.
    PatBlt(dc, 0, 0, w, h, BLACKNESS);
    DrawIconEx(dc, 0, 0, FHandle, w, h, 0, nullptr, DI_IMAGE);
    // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
    // before ReadRows.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    colorRows = ReadRows(tmp, color);
    DeleteObject(tmp);
  }
  TDibLayout mask;
  mask.Width = w;
  mask.Height = ii.hbmColor ? h : h * 2;
  mask.BitCount = 1;
  mask.Colors = DefaultColorTable(1);
  std::vector<std::uint8_t> maskRows = ReadRows(ii.hbmMask, mask);
  // Bottom-up: for a monochrome icon the AND half (the top) is the later rows.
  std::size_t andBytes = static_cast<std::size_t>(mask.Stride()) * h;
  // For 32 by 32 the mask has 64 rows of 4 bytes; the first 128 bytes are the XOR half and are
  // dropped, the last 128 kept.
  if (!ii.hbmColor) maskRows.erase(maskRows.begin(), maskRows.end() - static_cast<std::ptrdiff_t>(andBytes));
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);

  std::vector<std::uint8_t> header = color.MakeInfo();
  BITMAPINFOHEADER bih;
  std::memcpy(&bih, header.data(), sizeof bih);
  bih.biHeight = h * 2;  // icons count both planes
  bih.biSizeImage = static_cast<DWORD>(colorRows.size() + maskRows.size());
  std::memcpy(header.data(), &bih, sizeof bih);
  std::uint32_t imageSize = static_cast<std::uint32_t>(header.size() + colorRows.size() + maskRows.size());

  std::vector<std::uint8_t> out;
  AppendLE16(out, 0);
  AppendLE16(out, 1);
  AppendLE16(out, 1);
  // 256 does not fit in a byte and is written as 0, as LoadFromBytes expects.
  out.push_back(static_cast<std::uint8_t>(w >= 256 ? 0 : w));
  out.push_back(static_cast<std::uint8_t>(h >= 256 ? 0 : h));
  out.push_back(0);
  out.push_back(0);
  AppendLE16(out, 1);
  AppendLE16(out, 32);
  AppendLE32(out, imageSize);
  // The image starts after the 6-byte file header and its single 16-byte entry.
  AppendLE32(out, 22);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), colorRows.begin(), colorRows.end());
  out.insert(out.end(), maskRows.begin(), maskRows.end());
  return out;
}
