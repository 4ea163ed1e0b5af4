/*
 * Holds the picture's header fields and owns the memory that depends on them: the DIB section with
 * its device context, the alpha plane and the key mask. Reading goes through Validate before any
 * field changes, then AllocateStorage builds an empty store from the fields, which the image data
 * fills later. CopyFrom takes the same route and then copies the contents. Width, Height, BitDepth
 * and ColourType must therefore be set before AllocateStorage runs, and each call of it discards
 * the previous store.
 */
#include "skins/PngHeaderChunk.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "skins/PngExceptions.h"
#include "skins/PngPicture.h"
#include "skins/PngStreamIO.h"

namespace {

// GDI sizes are signed 32-bit; a store must stay below that.
constexpr uint64_t MaxStoreBytes = 0x7FFFFFFF;

bool ValidDepth(uint8_t colourType, uint8_t depth) {
  switch (colourType) {
    case COLOR_GRAYSCALE:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    // A palette holds at most 256 entries, so indices never take 16 bits.
    case COLOR_PALETTE:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case COLOR_RGB:
    case COLOR_GRAYSCALEALPHA:
    case COLOR_RGBALPHA:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

// Gives the bits per pixel of the DIB, not of the file. DIBs have no 2-bit format, so depth 2 is
// widened to 4, and 16-bit samples are kept as 8. Alpha is not counted because it has its own
// plane. A result of 0 means there is no stored form.
uint32_t BitCountFor(uint8_t colourType, uint8_t depth) {
  switch (colourType) {
    case COLOR_GRAYSCALE:
      return depth == 2 ? 4 : depth == 16 ? 8 : depth;
    case COLOR_PALETTE:
      return depth == 2 ? 4 : depth <= 8 ? depth : 0;
    case COLOR_GRAYSCALEALPHA:
      return 8;
    case COLOR_RGB:
    case COLOR_RGBALPHA:
      return 24;
    default:
      return 0;
  }
}

// DIB rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes. The
// 64-bit result lets Validate multiply by the height without overflow.
uint64_t StrideFor(uint32_t bits, uint32_t width) { return (uint64_t(bits) * width + 31) / 32 * 4; }

}  // namespace

TChunkIHDR::TChunkIHDR(TPngPicture* owner) : TChunk(owner) {}

TChunkIHDR::~TChunkIHDR() { ReleaseStorage(); }

uint32_t TChunkIHDR::StoredBitCount() const { return BitCountFor(ColourType, BitDepth); }

namespace {
// Mask rows hold one bit per pixel, padded to 16-bit words: width 16 takes 2 bytes, width 17 takes
// 4.
uint32_t MaskStride(uint32_t width) { return (width + 15) / 16 * 2; }
}  // namespace

uint32_t TChunkIHDR::KeyMaskStride() const { return MaskStride(Width); }

// Must run while Width and Height still hold the old size, because KeyMaskAt finds its row through
// Width. Bits are moved one by one since the row length may change; pixels added by growing start
// out visible.
void TChunkIHDR::ResizeKeyMask(uint32_t w, uint32_t h) {
  if (KeyMask.empty()) return;
  std::vector<uint8_t> resized(size_t(MaskStride(w)) * h, 0);
  for (uint32_t y = 0; y < std::min(h, Height); ++y)
    for (uint32_t x = 0; x < std::min(w, Width); ++x)
      if (KeyMaskAt(x, y)) resized[size_t(y) * MaskStride(w) + x / 8] |= uint8_t(0x80 >> (x % 8));
  KeyMask.swap(resized);
}

// The leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1. The mask must be allocated
// and the position inside the picture, as neither is checked here.
bool TChunkIHDR::KeyMaskAt(uint32_t x, uint32_t y) const {
  return (KeyMask[size_t(y) * KeyMaskStride() + x / 8] >> (7 - x % 8)) & 1;
}

void TChunkIHDR::SetKeyMaskAt(uint32_t x, uint32_t y, bool hidden) {
  uint8_t& bits = KeyMask[size_t(y) * KeyMaskStride() + x / 8];
  const uint8_t bit = uint8_t(0x80 >> (x % 8));
  bits = hidden ? uint8_t(bits | bit) : uint8_t(bits & ~bit);
}

// A zero bit means visible, so a new mask hides nothing.
void TChunkIHDR::AllocateKeyMask() {
  try {
    KeyMask.assign(size_t(KeyMaskStride()) * Height, 0);
  } catch (const std::bad_alloc&) {
    PngFail<EPNGOutMemory>(PngMessages::OutMemory);
  }
}

void TChunkIHDR::Validate(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType, uint8_t compression,
                          uint8_t interlace) {
  // Checking the sides first keeps the products below well within 64 bits. A width or height of 0
  // passes, and AllocateStorage then creates no store.
  if (width > 65535 || height > 65535) PngFail<EPNGSizeExceeds>(PngMessages::SizeExceeds);
  if (compression != 0) PngFail<EPNGUnknownCompression>(PngMessages::UnknownCompression);
  if (interlace > 1) PngFail<EPNGUnknownInterlace>(PngMessages::UnknownInterlace);
  // Combinations outside the format have no stored form and no decoder.
  if (!ValidDepth(colourType, bitDepth)) PngFail<EPngInvalidIHDR>(PngMessages::InvalidIHDR);
  // Pixels are limited separately because the alpha plane takes a byte for each and low depths
  // pack several into one: at 1 bit, 65535 by 65535 needs only about 537 million bytes of store
  // but has over 4 billion pixels.
  const uint64_t pixels = uint64_t(width) * height;
  if (StrideFor(BitCountFor(colourType, bitDepth), width) * height > MaxStoreBytes || pixels > MaxStoreBytes)
    PngFail<EPNGSizeExceeds>(PngMessages::SizeExceeds);
}

void TChunkIHDR::AllocateStorage() {
  std::memset(DibInfo.bmiColors, 0, sizeof DibInfo.bmiColors);
  ReleaseStorage();
  const uint32_t bits = StoredBitCount();
  Indexed = bits > 0 && bits <= 8;
  DibInfo.bmiHeader = BITMAPINFOHEADER{};
  DibInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  DibInfo.bmiHeader.biWidth = LONG(Width);
  DibInfo.bmiHeader.biHeight = LONG(Height);
  DibInfo.bmiHeader.biPlanes = 1;
  DibInfo.bmiHeader.biBitCount = WORD(bits);
  DibInfo.bmiHeader.biCompression = BI_RGB;
  // This must equal the row length GDI uses for the section, since clearing and copying run over
  // RowStride * Height bytes.
  RowStride = uint32_t(StrideFor(bits, Width));
  // No store for unknown kinds or an empty image; such a header draws nothing.
  if (bits == 0 || Width == 0 || Height == 0) {
    Owner->StoreCreated(*this);
    return;
  }
  // Sizes are reset so that the header does not describe pixels that were never allocated. PngFail
  // throws, so the code after a call to fail does not run.
  auto fail = [this] {
    ReleaseStorage();
    Width = Height = 0;
    DibInfo.bmiHeader.biWidth = DibInfo.bmiHeader.biHeight = 0;
    PngFail<EPNGOutMemory>(PngMessages::OutMemory);
  };
  try {
    if (ColourType == COLOR_GRAYSCALEALPHA || ColourType == COLOR_RGBALPHA)
      AlphaPlane.assign(size_t(Width) * Height, 0);
  } catch (const std::bad_alloc&) {
    fail();
  }
  DC = CreateCompatibleDC(nullptr);
  void* bitsPtr = nullptr;
  PixelStore = CreateDIBSection(DC, reinterpret_cast<BITMAPINFO*>(&DibInfo), DIB_RGB_COLORS, &bitsPtr, nullptr, 0);
  if (!DC || !PixelStore || !bitsPtr) fail();
  // The section stays selected for as long as the store lives, which is why ReleaseStorage deletes
  // the device context first.
  SelectObject(DC, PixelStore);
  Pixels = static_cast<uint8_t*>(bitsPtr);
  std::memset(Pixels, 0, size_t(RowStride) * Height);
  Owner->StoreCreated(*this);
}

void TChunkIHDR::ReleaseStorage() {
  // Deleting the context first frees the section from its selection; GDI would refuse to delete a
  // bitmap still selected. Everything is reset to null or empty, so a repeated call does no harm.
  if (DC) DeleteDC(DC);
  if (Palette) DeleteObject(Palette);
  Palette = nullptr;
  if (PixelStore) DeleteObject(PixelStore);
  DC = nullptr;
  PixelStore = nullptr;
  Pixels = nullptr;
  AlphaPlane.clear();
  AlphaPlane.shrink_to_fit();
  KeyMask.clear();
  KeyMask.shrink_to_fit();
}

void TChunkIHDR::CopyFrom(const TChunk& source) {
  auto* s = dynamic_cast<const TChunkIHDR*>(&source);
  if (!s) PngFail<EPngError>(PngMessages::ChunksNotCompatible);
  Width = s->Width;
  Height = s->Height;
  BitDepth = s->BitDepth;
  ColourType = s->ColourType;
  CompressionMethod = s->CompressionMethod;
  FilterMethod = s->FilterMethod;
  InterlaceMethod = s->InterlaceMethod;
  AllocateStorage();
  if (Pixels && s->Pixels) std::memcpy(Pixels, s->Pixels, size_t(RowStride) * Height);
  if (!AlphaPlane.empty() && AlphaPlane.size() == s->AlphaPlane.size())
    std::memcpy(AlphaPlane.data(), s->AlphaPlane.data(), AlphaPlane.size());
  // The mask can be taken over whole because equal widths give equal row lengths.
  if (Pixels && !s->KeyMask.empty()) KeyMask = s->KeyMask;
  // Colours are copied after AllocateStorage, which clears the table.
  std::memcpy(DibInfo.bmiColors, s->DibInfo.bmiColors, sizeof DibInfo.bmiColors);
}

bool TChunkIHDR::ReadFrom(TStream& stream, const char type[4], uint32_t size) {
  TChunk::ReadFrom(stream, type, size);
  // The fields take 13 bytes: two big-endian 32-bit sizes and five single bytes. Extra bytes are
  // ignored.
  if (size < 13) PngFail<EPngInvalidIHDR>(PngMessages::InvalidIHDR);
  const uint8_t* p = Payload.data();
  const uint32_t width = GetBigEndian32(p), height = GetBigEndian32(p + 4);
  // Nothing is taken over before the whole header has passed.
  Validate(width, height, p[8], p[9], p[10], p[12]);
  Width = width;
  Height = height;
  BitDepth = p[8];
  ColourType = p[9];
  CompressionMethod = p[10];
  FilterMethod = p[11];
  InterlaceMethod = p[12];
  Owner->InterlaceKind = InterlaceMethod;
  AllocateStorage();
  return true;
}

bool TChunkIHDR::WriteTo(TStream& stream) {
  // Depth 2 is stored as 4 bits per pixel, so the header written has to announce 4 to match. The
  // field keeps that value afterwards, and StoredBitCount stays the same.
  if (BitDepth == 2) BitDepth = 4;
  ResizePayload(13);
  uint8_t* p = Payload.data();
  PutBigEndian32(p, Width);
  PutBigEndian32(p + 4, Height);
  p[8] = BitDepth;
  p[9] = ColourType;
  p[10] = CompressionMethod;
  p[11] = FilterMethod;
  // The interlace byte comes from the picture, not from InterlaceMethod, so a change of
  // InterlaceKind since loading takes effect in the written file.
  p[12] = Owner->InterlaceKind;
  return WritePayload(stream);
}
