/*
 * Reads a PNG stream into the chunk list, writes the list back and answers size questions from its
 * header. ReadChunks checks the signature, then for each chunk takes length and type, creates the
 * matching object, lists it and lets it read its own payload. QuietFailures decides whether bad
 * input raises or ends the walk with the chunks read so far. The header counts only at position 0,
 * and list order is the order written.
 */
#include "skins/PngPicture.h"

#include <cstring>

#include "skins/PngChunks.h"
#include "skins/PngDataChunk.h"
#include "skins/PngExceptions.h"
#include "skins/PngHeaderChunk.h"
#include "skins/PngStreamIO.h"

namespace {

constexpr uint8_t Signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

}  // namespace

TPngPicture::TPngPicture() : ChunkList(std::make_unique<TPNGList>(this)) {
  for (int i = 0; i < 256; ++i) GammaLut[i] = InverseGammaLut[i] = uint8_t(i);
}

TPngPicture::~TPngPicture() { ChunkList.reset(); }

void TPngPicture::ResetChunks() {
  // The gamma tables go back to identity with the chunks, so one file's correction does not carry
  // over to the next.
  ChunkList->Clear();
  for (int i = 0; i < 256; ++i) GammaLut[i] = InverseGammaLut[i] = uint8_t(i);
}

void TPngPicture::ReadChunks(TStream& stream) {
  // The current list is emptied before anything is checked, which is why
  // TPNGObject::LoadFromStream swaps in a fresh list and saves the gamma tables first.
  ResetChunks();
  const bool quiet = QuietFailures();
  uint8_t signature[8]{};
  if (ReadBytes(stream, signature, 8) != 8 || std::memcmp(signature, Signature, 8) != 0) {
    if (quiet) return;
    PngFail<EPNGInvalidFileHeader>(PngMessages::InvalidFileHeader);
  }

  TPNGList& list = *ChunkList;
  uint32_t count = 0;
  bool hasData = false;
  for (;;) {
    uint32_t length = 0;
    char type[4]{};
    if (!ReadBigEndian32(stream, length) || ReadBytes(stream, type, 4) != 4) {
      if (quiet) return;
      PngFail<EPngUnexpectedEnd>(PngMessages::UnexpectedEnd);
    }
    if (count == 0 && std::memcmp(type, "IHDR", 4) != 0) {
      if (quiet) return;
      PngFail<EPNGIHDRNotFirst>(PngMessages::IHDRNotFirst);
    }
    // A payload read whole must be in the stream: a hostile length is refused
    // before it can size anything or wrap a position. Image data is read piece
    // by piece and keeps the rows a cut stream still holds.
    const bool imageData = std::memcmp(type, "IDAT", 4) == 0;
    // The 4 extra bytes are the chunk's CRC. The sum is made in 64 bits: a length of 0xFFFFFFFF
    // gives 4294967299, where 32 bits would wrap to 3.
    if (!(imageData && !hasData) && int64_t(length) + 4 > StreamRemaining(stream)) {
      if (quiet) return;
      PngFail<EPngUnexpectedEnd>(PngMessages::UnexpectedEnd);
    }
    if (std::memcmp(type, "cHRM", 4) == 0 || (hasData && imageData)) {
      StreamSkip(stream, int64_t(length) + 4);
      continue;
    }
    TChunk* chunk = ChunkForName(this, type);
    // Listed before it reads, so the list already owns the chunk if ReadFrom throws.
    list.Add(chunk);
    ++count;
    const bool unregistered = chunk->KindName().empty();
    // Bit 0x20 is the lower-case bit of the type's first letter: 'I' (0x49) lacks it and marks a
    // critical chunk, 't' (0x74) has it and may stay unknown.
    if (!quiet && unregistered && !(type[0] & 0x20))
      PngFail<EPNGUnknownCriticalChunk>(PngMessages::UnknownCriticalChunk);
    bool more = false;
    if (!quiet) {
      more = chunk->ReadFrom(stream, type, length);
    } else {
      // A chunk that fails its checks ends the reading; it and those before it stay.
      try {
        more = chunk->ReadFrom(stream, type, length);
      } catch (const EStreamError&) {
        // Handlers are tried in order, so this one comes first to pass stream errors on even from
        // a quiet picture.
        throw;
      } catch (const Exception&) {
        more = false;
      }
    }
    if (imageData) hasData = true;
    if (!more || std::memcmp(type, "IEND", 4) == 0) break;
  }
  if (!hasData && !quiet) PngFail<EPNGNoImageData>(PngMessages::NoImageData);
}

void TPngPicture::SaveToStream(TStream* stream) {
  WriteBytes(*stream, Signature, 8);
  for (uint32_t i = 0; i < ChunkList->GetCount(); ++i) ChunkList->GetItem(i)->WriteTo(*stream);
}

TChunkIHDR* TPngPicture::HeaderChunk() const {
  // An empty list gives a null item, which the cast keeps null.
  auto* header = dynamic_cast<TChunkIHDR*>(ChunkList->GetItem(0));
  if (!header && !QuietFailures()) PngFail<EPNGHeaderNotPresent>(PngMessages::HeaderNotPresent);
  return header;
}

bool TPngPicture::HasHeader() const { return dynamic_cast<TChunkIHDR*>(ChunkList->GetItem(0)) != nullptr; }

int TPngPicture::GetWidth() const { return HasHeader() ? int(HeaderChunk()->Width) : 0; }
int TPngPicture::GetHeight() const { return HasHeader() ? int(HeaderChunk()->Height) : 0; }

// The stride counts whole bytes, with packed depths rounded up to 1: 16-bit RGB gives 16 * 3 / 8 =
// 6, 8-bit grey with alpha 8 / 4 = 2, 8-bit RGBA 8 / 2 = 4.
void TPngPicture::RowGeometry(uint32_t& rowBytes, uint32_t& pixelStride) const {
  rowBytes = pixelStride = 0;
  if (!HasHeader()) return;
  const TChunkIHDR* h = HeaderChunk();
  rowBytes = uint32_t(RowByteCount(h->Width, h->ColourType, h->BitDepth));
  switch (h->ColourType) {
    case COLOR_GRAYSCALE:
      pixelStride = h->BitDepth == 16 ? 2 : 1;
      break;
    case COLOR_PALETTE:
      pixelStride = 1;
      break;
    case COLOR_RGB:
      pixelStride = h->BitDepth * 3 / 8;
      break;
    case COLOR_GRAYSCALEALPHA:
      pixelStride = h->BitDepth / 4;
      break;
    case COLOR_RGBALPHA:
      pixelStride = h->BitDepth / 2;
      break;
    default:
      break;
  }
}
