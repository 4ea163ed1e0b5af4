/*
 * Parses, rebuilds and copies the chunks that carry colours, time and text. A ReadFrom first lets
 * TChunk load the payload and then takes its fields from it; a WriteTo brings the payload up to
 * date from the fields and hands it to WritePayload. The colour kinds also work through shared
 * state: gamma fills the owner's two lookup tables, the palette passes through them into the
 * header's colour table, and transparency reads both. The header must therefore be read first, and
 * gamma before the palette, since reading gamma leaves stored colours as they are.
 */
#include "skins/PngChunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "skins/PngExceptions.h"
#include "skins/PngHeaderChunk.h"
#include "skins/PngPicture.h"
#include "skins/PngStreamIO.h"
#include "skins/PngZlib.h"

namespace {

// A compressed text may not inflate beyond this: a few bytes of hostile zlib
// data can otherwise ask for gigabytes.
constexpr size_t MaxInflatedText = 16u << 20;

// Casts the source of a copy and raises EPngError when it is of another kind. A derived kind
// passes too, so TChunktEXt and TChunkzTXt can be copied into each other: the second inherits
// CopyFrom from the first.
template <class T>
const T& SameKind(const TChunk& source) {
  auto* s = dynamic_cast<const T*>(&source);
  if (!s) PngFail<EPngError>(PngMessages::ChunksNotCompatible);
  return *s;
}

}  // namespace

// --- palette ---------------------------------------------------------------

void TChunkPLTE::CopyFrom(const TChunk& source) { EntryCount = SameKind<TChunkPLTE>(source).EntryCount; }

bool TChunkPLTE::ReadFrom(TStream& stream, const char type[4], uint32_t size) {
  TChunk::ReadFrom(stream, type, size);
  // Entries are three bytes each and at most 256 of them: 768 bytes pass, 769 and 771 are refused.
  // The check must come before the loop, which relies on EntryCount.
  if (size % 3 != 0 || size / 3 > 256) PngFail<EPNGInvalidPalette>(PngMessages::InvalidPalette);
  EntryCount = size / 3;
  TChunkIHDR* header = HeaderOf();
  const uint8_t* lut = Owner->GammaLut;
  for (uint32_t i = 0; i < EntryCount; ++i) {
    // The file stores red, green, blue, while RGBQUAD starts with blue, so the indexes run
    // backwards. The table holds gamma-corrected levels from here on.
    const uint8_t* rgb = Payload.data() + i * 3;
    header->DibInfo.bmiColors[i] = RGBQUAD{lut[rgb[2]], lut[rgb[1]], lut[rgb[0]], 0};
  }
  Owner->ColourTableChanged(*header);
  return true;
}

bool TChunkPLTE::WriteTo(TStream& stream) {
  ResizePayload(EntryCount * 3);
  const TChunkIHDR* header = HeaderOf();
  const uint8_t* inverse = Owner->InverseGammaLut;
  for (uint32_t i = 0; i < EntryCount; ++i) {
    const RGBQUAD& c = header->DibInfo.bmiColors[i];
    Payload[i * 3] = inverse[c.rgbRed];
    Payload[i * 3 + 1] = inverse[c.rgbGreen];
    Payload[i * 3 + 2] = inverse[c.rgbBlue];
  }
  return WritePayload(stream);
}

RGBQUAD TChunkPLTE::GetPaletteItem(uint32_t i) const {
  if (i >= EntryCount) PngFail<EPngError>(PngMessages::NoPaletteEntry);
  return HeaderOf()->DibInfo.bmiColors[i];
}

// --- gamma -----------------------------------------------------------------

TChunkgAMA::TChunkgAMA(TPngPicture* owner) : TChunk(owner) { SetGammaValue(1); }

void TChunkgAMA::CopyFrom(const TChunk& source) { TChunk::CopyFrom(SameKind<TChunkgAMA>(source)); }

uint32_t TChunkgAMA::GetGammaValue() const { return PayloadSize == 4 ? GetBigEndian32(Payload.data()) : 0; }

// Changes the stored value alone: the owner's lookup tables are built in ReadFrom, so a new value
// does not alter colours already decoded.
void TChunkgAMA::SetGammaValue(uint32_t value) {
  if (PayloadSize != 4) ResizePayload(4);
  PutBigEndian32(Payload.data(), value);
}

bool TChunkgAMA::ReadFrom(TStream& stream, const char type[4], uint32_t size) {
  TChunk::ReadFrom(stream, type, size);
  // A chunk without a value, or with 0, means no gamma: taken as a value it
  // would darken the picture to black. Its payload is kept as read.
  const uint32_t value = GetGammaValue();
  if (value == 0) return true;
  // A value of 45455 gives an exponent of about 1 and leaves levels alone; 100000 gives 1 / 2.2,
  // about 0.45, and lifts level 64 to 136.
  const double e = 1.0 / ((value / 100000.0) * 2.2);
  for (int i = 0; i < 256; ++i) {
    const double base = i / 255.0;
    const double power = base == 0 ? 0.0 : (e == 0 ? 1.0 : std::pow(base, e));
    const double t = std::nearbyint(power * 255.0);
    const uint8_t level = t >= 255 ? 255 : t <= 0 ? 0 : uint8_t(t);
    Owner->GammaLut[i] = level;
    // Where several inputs round to one level, the highest input wins. Levels that no input
    // reaches keep their former entry: at 100000, input 0 gives 0 and input 1 gives 21, so entries
    // 1 to 20 are not written.
    Owner->InverseGammaLut[level] = uint8_t(i);
  }
  return true;
}

// --- transparency ----------------------------------------------------------

void TChunktRNS::CopyFrom(const TChunk& source) {
  const auto& s = SameKind<TChunktRNS>(source);
  std::memcpy(AlphaValues, s.AlphaValues, sizeof AlphaValues);
  SingleTransparent = s.SingleTransparent;
  TChunk::CopyFrom(source);
}

bool TChunktRNS::ReadFrom(TStream& stream, const char type[4], uint32_t size) {
  TChunk::ReadFrom(stream, type, size);
  // A quiet owner keeps the first 256 values, as many as there are entries.
  if (size > 256 && !Owner->QuietFailures()) PngFail<EPNGInvalidPalette>(PngMessages::InvalidPalette);
  const uint32_t count = std::min<uint32_t>(size, sizeof AlphaValues);
  std::memset(AlphaValues, 255, sizeof AlphaValues);
  // Entries beyond the payload stay at 255, opaque. For a grey or RGB picture these bytes are the
  // colour key and mean nothing as alpha.
  std::memcpy(AlphaValues, Payload.data(), count);
  switch (HeaderOf()->ColourType) {
    case COLOR_GRAYSCALE:
    case COLOR_RGB:
      SingleTransparent = true;
      break;
    case COLOR_PALETTE: {
      // One colour shown or hidden is drawn by a mask; one half-transparent
      // entry needs blending like several.
      int below = 0, hidden = 0;
      for (uint32_t i = 0; i < count; ++i) {
        below += AlphaValues[i] != 255;
        hidden += AlphaValues[i] == 0;
      }
      // Alphas 255, 0, 255 give below 1 and hidden 1, so a mask will do; a lone 128 gives 1 and 0,
      // and two zeros give 2 and 2, so neither counts as single.
      SingleTransparent = below == 1 && hidden == 1;
      break;
    }
    default:
      SingleTransparent = false;
  }
  return true;
}

bool TChunktRNS::WriteTo(TStream& stream) {
  // Only an indexed picture's payload is its alpha values; a grey or RGB
  // picture's is its colour key, which they would overwrite.
  if (HeaderOf()->ColourType == COLOR_PALETTE && PayloadSize <= 256)
    std::memcpy(Payload.data(), AlphaValues, PayloadSize);
  return WritePayload(stream);
}

// Samples are two bytes, high byte first, whatever the picture's depth: a grey payload of 00 FF
// gives 255. A payload too short for its samples counts as no key, and extra bytes are ignored.
bool TChunktRNS::ColourKey(uint16_t key[3]) const {
  const uint8_t colourType = HeaderOf()->ColourType;
  const uint32_t samples = colourType == COLOR_GRAYSCALE ? 1 : colourType == COLOR_RGB ? 3 : 0;
  if (samples == 0 || PayloadSize < samples * 2) return false;
  for (uint32_t c = 0; c < samples; ++c) key[c] = uint16_t(Payload[c * 2] << 8 | Payload[c * 2 + 1]);
  return true;
}

// Must convert as TChunkIDAT::CopyRow does, or the key would name a colour the stored pixels do
// not have.
bool TChunktRNS::StoredKey(uint8_t key[3]) const {
  uint16_t raw[3];
  if (!ColourKey(raw)) return false;
  const TChunkIHDR* header = HeaderOf();
  const uint8_t depth = header->BitDepth;
  const bool grey = header->ColourType == COLOR_GRAYSCALE;
  for (int c = 0; c < (grey ? 1 : 3); ++c) {
    // At depth 8 a key of 256 shifts to 1 and is refused; cut to a byte it would match 0 instead.
    if (depth < 16 && raw[c] >> depth) return false;
    const uint8_t v = uint8_t(depth == 16 ? raw[c] >> 8 : raw[c]);
    // A 2-bit grey sample is stored as a four-bit index, so 3 becomes 15. Grey skips the gamma
    // lookup because the colour table it points into already has it applied.
    key[c] = grey ? uint8_t(depth == 2 ? v * 5 : v) : Owner->GammaLut[v];
  }
  return true;
}

COLORREF TChunktRNS::TransparentColour() const {
  const TChunkIHDR* header = HeaderOf();
  uint8_t key[3];
  switch (header->ColourType) {
    case COLOR_GRAYSCALE: {
      if (!StoredKey(key)) return 0;
      const RGBQUAD& c = header->DibInfo.bmiColors[key[0]];
      return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    case COLOR_RGB:
      return StoredKey(key) ? RGB(key[0], key[1], key[2]) : 0;
    case COLOR_PALETTE:
      for (uint32_t i = 0; i < PayloadSize && i < 256; ++i)
        if (AlphaValues[i] == 0) {
          const RGBQUAD& c = header->DibInfo.bmiColors[i];
          return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
        }
      return 0;
    default:
      return 0;
  }
}

uint32_t TChunktRNS::TransparentIndexOf(COLORREF colour) const {
  const TChunkIHDR* header = HeaderOf();
  for (uint32_t i = 0; i < 256; ++i) {
    const RGBQUAD& c = header->DibInfo.bmiColors[i];
    if (c.rgbBlue == GetBValue(colour) && c.rgbGreen == GetGValue(colour) && c.rgbRed == GetRValue(colour)) return i;
  }
  return 0;
}

void TChunktRNS::SetTransparentColour(COLORREF colour) {
  std::memset(AlphaValues, 0, sizeof AlphaValues);
  SingleTransparent = true;
  TChunkIHDR* header = HeaderOf();
  // The decoded key no longer applies; the stored colours tell the new one.
  header->KeyMask.clear();
  // A 16-bit picture stores (and writes) the high byte of each sample: the key
  // goes there, or it would name a near-black colour.
  const int at = header->BitDepth == 16 ? 0 : 1;
  switch (header->ColourType) {
    case COLOR_GRAYSCALE:
      ResizePayload(2);
      std::memset(Payload.data(), 0, 2);
      Payload[at] = GetRValue(colour);
      break;
    case COLOR_RGB:
      ResizePayload(6);
      std::memset(Payload.data(), 0, 6);
      Payload[at] = GetRValue(colour);
      Payload[2 + at] = GetGValue(colour);
      Payload[4 + at] = GetBValue(colour);
      break;
    case COLOR_PALETTE: {
      // TransparentIndexOf is virtual, so the clamp keeps index + 1 within the 256 alpha values
      // whatever an override returns.
      const uint32_t index = std::min<uint32_t>(TransparentIndexOf(colour), 255);
      std::memset(AlphaValues, 255, index);
      ResizePayload(index + 1);
      std::memcpy(Payload.data(), AlphaValues, index + 1);
      break;
    }
    default:
      break;
  }
}

// --- time ------------------------------------------------------------------

void TChunktIME::CopyFrom(const TChunk& source) {
  const auto& s = SameKind<TChunktIME>(source);
  TChunk::CopyFrom(source);
  Year = s.Year;
  Month = s.Month;
  Day = s.Day;
  Hour = s.Hour;
  Minute = s.Minute;
  Second = s.Second;
}

bool TChunktIME::ReadFrom(TStream& stream, const char type[4], uint32_t size) {
  TChunk::ReadFrom(stream, type, size);
  // Any other length leaves the fields as they were. The year is high byte first: 07 E8 gives 7 *
  // 256 + 232 = 2024.
  if (size == 7) {
    const uint8_t* p = Payload.data();
    Year = uint16_t(p[0] * 256 + p[1]);
    Month = p[2];
    Day = p[3];
    Hour = p[4];
    Minute = p[5];
    Second = p[6];
  }
  return true;
}

bool TChunktIME::WriteTo(TStream& stream) {
  ResizePayload(7);
  const uint8_t bytes[7] = {uint8_t(Year >> 8), uint8_t(Year), Month, Day, Hour, Minute, Second};
  std::memcpy(Payload.data(), bytes, 7);
  return WritePayload(stream);
}

// --- text ------------------------------------------------------------------

void TChunktEXt::CopyFrom(const TChunk& source) {
  const auto& s = SameKind<TChunktEXt>(source);
  Keyword = s.Keyword;
  Text = s.Text;
}

bool TChunktEXt::ReadFrom(TStream& stream, const char type[4], uint32_t size) {
  TChunk::ReadFrom(stream, type, size);
  if (size >= 3) {
    // The payload buffer ends in a zero byte, so the keyword always ends.
    Keyword = reinterpret_cast<const char*>(Payload.data());
    // "Title", a zero and "Hi" make size 8: the text starts at 6 and has 2 bytes. Without a zero
    // in the payload the keyword takes all of it, and the clamp leaves an empty text rather than a
    // negative length.
    const size_t start = std::min<size_t>(Keyword.size() + 1, size);
    Text.assign(reinterpret_cast<const char*>(Payload.data()) + start, size - start);
  }
  return true;
}

bool TChunktEXt::WriteTo(TStream& stream) {
  ResizePayload(uint32_t(Keyword.size() + Text.size() + 1));
  std::memcpy(Payload.data(), Keyword.data(), Keyword.size());
  Payload[Keyword.size()] = 0;
  std::memcpy(Payload.data() + Keyword.size() + 1, Text.data(), Text.size());
  return WritePayload(stream);
}

bool TChunkzTXt::ReadFrom(TStream& stream, const char type[4], uint32_t size) {
  TChunktEXt::ReadFrom(stream, type, size);
  if (size >= 4) {
    Keyword = reinterpret_cast<const char*>(Payload.data());
    // The base class has put the method byte and the packed data into Text; clearing it leaves an
    // empty text when the method is unknown or inflating fails.
    Text.clear();
    const size_t methodAt = Keyword.size() + 1;
    // Method 0 is deflate, the one PNG defines. The bound check also keeps size - methodAt - 1
    // from wrapping below zero.
    if (methodAt < size && Payload[methodAt] == 0) {
      std::vector<uint8_t> text;
      if (InflateWhole(Payload.data() + methodAt + 1, size - methodAt - 1, text, MaxInflatedText))
        Text.assign(text.begin(), text.end());
    }
  }
  return true;
}

bool TChunkzTXt::WriteTo(TStream& stream) {
  if (Text.empty()) Text = " ";
  std::vector<uint8_t> packed;
  // Failure returns before the payload is touched and before anything is written.
  if (!DeflateWhole(reinterpret_cast<const uint8_t*>(Text.data()), Text.size(), Owner->DeflateLevel, packed))
    return false;
  ResizePayload(uint32_t(Keyword.size() + packed.size() + 2));
  std::memcpy(Payload.data(), Keyword.data(), Keyword.size());
  Payload[Keyword.size()] = 0;
  Payload[Keyword.size() + 1] = 0;
  std::memcpy(Payload.data() + Keyword.size() + 2, packed.data(), packed.size());
  return WritePayload(stream);
}
