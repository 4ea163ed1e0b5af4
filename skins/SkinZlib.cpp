/*
 * Wraps zlib in two stream classes, one that deflates what is written to it into a target stream
 * and one that inflates from a source as it is read. Both work through FBuffer and keep their own
 * position in the underlying stream, going back to it before they transfer data. Compressed output
 * is complete only after Flush, which BeforeDestruction also calls. CompressStream and
 * DecompressStream run these classes over whole streams.
 */
#include "skins/SkinZlib.h"

#include <zlib.h>

#include "framework/OwnedObject.h"

namespace {

const char* const InvalidStreamOperation = "Invalid stream operation";

// Returns non-negative codes so that callers can still test for Z_STREAM_END.
int CompressionCheck(int Code) {
  if (Code < 0) throw ECompressionError("error");
  return Code;
}

int DecompressionCheck(int Code) {
  // A stream asking for a dictionary would ask again on every call.
  if (Code < 0 || Code == Z_NEED_DICT) throw EDecompressionError("compression error");
  return Code;
}

int ZlibLevel(TCompressionLevel Level) {
  switch (Level) {
    case TCompressionLevel::clNone:
      return Z_NO_COMPRESSION;
    case TCompressionLevel::clFastest:
      return Z_BEST_SPEED;
    case TCompressionLevel::clMax:
      return Z_BEST_COMPRESSION;
    default:
      return Z_DEFAULT_COMPRESSION;
  }
}

}  // namespace

// make_unique zeroes the record, and its null allocator fields make zlib use its default
// allocation.
TCustomZlibStream::TCustomZlibStream(TStream* Strm)
    : FStrm(Strm), FStrmPos(Strm->GetPosition()), FZRec(std::make_unique<z_stream_s>()) {}

TCustomZlibStream::~TCustomZlibStream() = default;

// Undoes any move of the shared stream by other code since RememberPosition.
void TCustomZlibStream::RestorePosition() {
  if (FStrm->GetPosition() != FStrmPos) FStrm->SetPosition(FStrmPos);
}

void TCustomZlibStream::RememberPosition() { FStrmPos = FStrm->GetPosition(); }

// --- compression -------------------------------------------------------------

TCompressionStream::TCompressionStream(TCompressionLevel CompressionLevel, TStream* Dest) : TCustomZlibStream(Dest) {
  FZRec->next_out = FBuffer;
  FZRec->avail_out = sizeof FBuffer;
  CompressionCheck(deflateInit_(FZRec.get(), ZlibLevel(CompressionLevel), ZLIB_VERSION, int(sizeof(z_stream))));
  FInitialised = true;
}

TCompressionStream::~TCompressionStream() {
  if (FInitialised) deflateEnd(FZRec.get());
}

void TCompressionStream::BeforeDestruction() {
  // A failure here has no caller to reach; callers that must know use Flush.
  try {
    Flush();
  } catch (const Exception&) {
  }
  TCustomZlibStream::BeforeDestruction();
}

void TCompressionStream::Flush() {
  if (FFinished) return;
  // Set before the work, so a Flush that fails is not tried again by BeforeDestruction.
  FFinished = true;
  FZRec->next_in = nullptr;
  FZRec->avail_in = 0;
  RestorePosition();
  // Z_FINISH is repeated while the buffer fills up. If the stream ends exactly on a full buffer,
  // the loop stops and the write below stores it.
  while (CompressionCheck(deflate(FZRec.get(), Z_FINISH)) != Z_STREAM_END && FZRec->avail_out == 0) {
    FStrm->WriteBuffer(FBuffer, sizeof FBuffer);
    FZRec->next_out = FBuffer;
    FZRec->avail_out = sizeof FBuffer;
  }
  if (FZRec->avail_out < sizeof FBuffer) FStrm->WriteBuffer(FBuffer, int(sizeof FBuffer - FZRec->avail_out));
  RememberPosition();
}

int TCompressionStream::Read(void*, int) { throw ECompressionError(InvalidStreamOperation); }

int TCompressionStream::Write(const void* Buffer, int Count) {
  if (FFinished) throw ECompressionError(InvalidStreamOperation);
  if (Count <= 0) return 0;
  FZRec->next_in = static_cast<Bytef*>(const_cast<void*>(Buffer));
  FZRec->avail_in = uInt(Count);
  RestorePosition();
  // Runs until deflate has taken all input, so the caller's Buffer is not needed afterwards. A
  // full buffer is emptied at once, so deflate always has room; without room it could return
  // Z_BUF_ERROR, which the check throws. A partly filled buffer waits for a later Write or Flush.
  while (FZRec->avail_in > 0) {
    CompressionCheck(deflate(FZRec.get(), Z_NO_FLUSH));
    if (FZRec->avail_out == 0) {
      FStrm->WriteBuffer(FBuffer, sizeof FBuffer);
      FZRec->next_out = FBuffer;
      FZRec->avail_out = sizeof FBuffer;
      RememberPosition();
      Progress(this);
    }
  }
  return Count;
}

int64_t TCompressionStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (Offset == 0 && Origin == soCurrent) return int64_t(FZRec->total_in);
  throw ECompressionError(InvalidStreamOperation);
}

// A percentage saved: 1000 bytes in and 250 out give 75. It is negative when the output is larger
// than the input.
float TCompressionStream::GetCompressionRate() const {
  if (FZRec->total_in == 0) return 0;
  return (1.0f - float(FZRec->total_out) / float(FZRec->total_in)) * 100.0f;
}

// --- decompression -----------------------------------------------------------

TDecompressionStream::TDecompressionStream(TStream* Source) : TCustomZlibStream(Source) {
  FZRec->next_in = FBuffer;
  FZRec->avail_in = 0;
  DecompressionCheck(inflateInit_(FZRec.get(), ZLIB_VERSION, int(sizeof(z_stream))));
  FInitialised = true;
}

TDecompressionStream::~TDecompressionStream() {
  if (FInitialised) inflateEnd(FZRec.get());
}

int TDecompressionStream::Read(void* Buffer, int Count) {
  if (Count <= 0 || FEnded) return 0;
  FZRec->next_out = static_cast<Bytef*>(Buffer);
  FZRec->avail_out = uInt(Count);
  RestorePosition();
  while (FZRec->avail_out > 0) {
    // Refilling first means inflate gets both input and room. If the source runs dry, the count so
    // far is returned without an error.
    if (FZRec->avail_in == 0) {
      const int got = FStrm->Read(FBuffer, sizeof FBuffer);
      if (got <= 0) return Count - int(FZRec->avail_out);
      FZRec->next_in = FBuffer;
      FZRec->avail_in = uInt(got);
      RememberPosition();
      Progress(this);
    }
    // The end of the zlib stream ends the data, whatever follows it.
    if (DecompressionCheck(inflate(FZRec.get(), Z_NO_FLUSH)) == Z_STREAM_END) {
      FEnded = true;
      break;
    }
  }
  return Count - int(FZRec->avail_out);
}

int TDecompressionStream::Write(const void*, int) { throw EDecompressionError(InvalidStreamOperation); }

int64_t TDecompressionStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t produced = int64_t(FZRec->total_out);
  // Rewinding restarts inflate, discards buffered input and reads the source again from its
  // position 0.
  if (Offset == 0 && Origin == soBeginning) {
    DecompressionCheck(inflateReset(FZRec.get()));
    FZRec->next_in = FBuffer;
    FZRec->avail_in = 0;
    FEnded = false;
    FStrm->SetPosition(0);
    FStrmPos = 0;
  } else if ((Offset >= 0 && Origin == soCurrent) || (Origin == soBeginning && Offset > produced)) {
    // Moving forward means inflating and discarding: from 4000 to 10000 skips 6000 bytes, one
    // block of 4096 and then 1904.
    if (Origin == soBeginning) Offset -= produced;
    uint8_t scrap[4096];
    for (int64_t i = Offset / 4096; i > 0; --i) ReadBuffer(scrap, sizeof scrap);
    ReadBuffer(scrap, int(Offset % 4096));
  } else {
    throw EDecompressionError(InvalidStreamOperation);
  }
  return int64_t(FZRec->total_out);
}

// --- whole streams -----------------------------------------------------------

void CompressStream(TStream* Source, TStream* Dest) {
  auto compressor = MakeOwned<TCompressionStream>(TCompressionLevel::clMax, Dest);
  Source->SetPosition(0);
  uint8_t buffer[4096];
  for (int got; (got = Source->Read(buffer, sizeof buffer)) > 0;) compressor->WriteBuffer(buffer, got);
  // Called explicitly so that a failure reaches the caller; BeforeDestruction would swallow it.
  compressor->Flush();
}

void DecompressStream(TStream* Dest, TStream* Source, int64_t Limit) {
  // Must precede the constructor, which records the source position that the first Read returns
  // to.
  Source->SetPosition(0);
  auto decompressor = MakeOwned<TDecompressionStream>(Source);
  uint8_t buffer[4096];
  int64_t total = 0;
  for (int got; (got = decompressor->Read(buffer, sizeof buffer)) > 0;) {
    total += got;
    // Checked before writing, so Dest receives no more than Limit bytes. With 5000, the first 4096
    // are written and a second full block raises. A negative Limit means no bound.
    if (Limit >= 0 && total > Limit) throw EDecompressionError("compression error");
    Dest->WriteBuffer(buffer, got);
  }
}
