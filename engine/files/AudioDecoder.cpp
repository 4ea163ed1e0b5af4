/*
 * Finds a reader for an audio file and puts it behind one interface that reads in blocks. A file
 * that starts as RIFF WAVE goes to the WAV reader, and on to the codec layer when that reader
 * refuses its coding; other files are offered to the registered factories and then chosen by
 * extension. The codec adapter stops at a given frame limit and turns read errors into the
 * engine's own. The second opening function runs the first on another thread and hands its decoder
 * or its exception back to the caller.
 */
#include "engine/files/AudioDecoder.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "engine/codecs/CodecDecoder.h"
#include "engine/codecs/DamageTally.h"
#include "engine/disk/DiskFile.h"
#include "engine/disk/EngineError.h"
#include "engine/disk/RawFile.h"
#include "engine/files/AudioCodecBridge.h"
#include "engine/files/CdaDecoder.h"
#include "engine/files/WavFile.h"
#include "engine/threads/SpareThread.h"
#include "framework/FileUtils.h"

namespace {

class TWavDecoder : public TAudioDecoder {
public:
  explicit TWavDecoder(const std::string& path) : Reader(path) {}
  int GetRate() const override { return Reader.GetFormat().Rate; }
  int GetChannels() const override { return Reader.GetFormat().Channels; }
  int64_t GetLengthFrames() const override { return Reader.GetLengthFrames(); }
  int GetBitRate() const override {
    const TWavFormat& f = Reader.GetFormat();
    // These samples are uncompressed, so the format alone gives the figure: 44100 Hz, 2 channels
    // and 16 bits make 1411200 bits per second.
    return f.Rate * f.Channels * f.Bits;
  }
  TAudioTags GetTags() const override { return Reader.GetTags(); }
  TSampleSize GetSampleSize() const override {
    const TWavFormat w = WritableWavFormat(Reader.GetFormat());
    return {w.Bits, w.Float};
  }
  std::string GetWarning() const override { return Reader.GetTruncation(); }
  int64_t Read(float* out, int64_t frames) override { return Reader.Read(out, frames); }
  bool ReadsInt16() const override { return !Reader.GetFormat().Float && Reader.GetFormat().Bits == 16; }
  int64_t ReadInt16(int16_t* out, int64_t frames) override { return Reader.ReadInt16(out, frames); }
  // The offset is filled in even when WavSampleCoding returns false, so a caller must go by the
  // result before it uses either value.
  bool GetStoredFrames(uint64_t& offset, TSampleCoding& coding) const override {
    offset = Reader.GetDataOffset();
    return WavSampleCoding(Reader.GetFormat().Bits, Reader.GetFormat().Float, coding);
  }

private:
  TWavReader Reader;
};

// The format layer's decoders, their errors turned into the engine's.
class TCodecAudioDecoder : public TAudioDecoder {
public:
  // limit: the frames the file holds, where the decoder would read on past them (-1: none).
  explicit TCodecAudioDecoder(std::unique_ptr<TCodecDecoder> d, std::string warning = {}, TSampleSize size = {},
                              int64_t limit = -1)
      : Decoder(std::move(d)), Warning(std::move(warning)), Size(size), Limit(limit) {}
  int GetRate() const override { return Decoder->GetRate(); }
  int GetChannels() const override { return Decoder->GetChannels(); }
  int64_t GetLengthFrames() const override {
    return Limit < 0 ? Decoder->GetLengthFrames() : std::min(Limit, Decoder->GetLengthFrames());
  }
  int GetBitRate() const override { return Decoder->GetBitRate(); }
  int GetFileChannels() const override { return Decoder->GetFileChannels(); }
  TAudioTags GetTags() const override { return FromCodecTags(Decoder->GetTags()); }
  std::string GetWarning() const override {
    // A truncation text given at the open replaces the decoder's own, and damage found by a
    // separate reading replaces the decoder's own, so neither is told twice.
    const std::string truncation = Warning.empty() ? Decoder->GetTruncation() : Warning;
    const std::string damage = FoundDamage.empty() ? Decoder->GetDamage() : FoundDamage;
    return truncation.empty() || damage.empty() ? truncation + damage : truncation + " " + damage;
  }
  void SetFoundDamage(const std::string& said) override { FoundDamage = said; }
  TSampleSize GetSampleSize() const override { return Size; }
  int64_t Read(float* out, int64_t frames) override {
    // With a Limit of 1000 and 900 frames delivered, a request for 512 becomes 100. The next one
    // becomes 0 and returns without calling the decoder, which would read on past the audio.
    if (Limit >= 0) frames = std::min(frames, Limit - Delivered);
    const int64_t n = frames > 0 ? AsAudioError([&] { return Decoder->Read(out, frames); }) : 0;
    Delivered += n;
    return n;
  }

private:
  std::unique_ptr<TCodecDecoder> Decoder;
  std::string Warning, FoundDamage;
  TSampleSize Size;
  int64_t Limit = -1, Delivered = 0;
};

// A WAV file the codec layer reads (more than two channels, a compressed
// coding) still has the sample size the writer keeps of it.
TSampleSize WavSampleSize(const std::string& path) {
  TWavCoding coding;
  // When the coding cannot be read, the default size of 16-bit integers stands.
  if (!ReadWavCoding(path, coding)) return {};
  const TWavFormat w = WritableWavFormat(coding);
  return {w.Bits, w.Float};
}

// Bytes 4 to 7 hold the RIFF size and are not compared. A file shorter than 12 bytes fails the
// count and is simply no WAV file.
bool StartsWithRiffWave(const std::string& path) {
  TRawFile f(path, TRawFile::TMode::Read);
  char head[12]{};
  return f.ReadSome(head, 12) == 12 && !std::memcmp(head, "RIFF", 4) && !std::memcmp(head + 8, "WAVE", 4);
}

std::vector<TAudioDecoderFactory>& Factories() {
  // Built at the first call, so a registration made while other globals are still being
  // initialised finds the list ready. No lock guards it, so factories must be registered before
  // files are opened on other threads.
  static std::vector<TAudioDecoderFactory> factories;
  return factories;
}

}  // namespace

void RegisterAudioDecoder(TAudioDecoderFactory factory) { Factories().push_back(factory); }

std::unique_ptr<TAudioDecoder> OpenAudioDecoder(const std::string& path) {
  if (!FileExists(path)) throw EAudioError("The file \"" + path + "\" does not exist.");
  // No RIFF WAVE file gets past this block, which either returns a decoder or throws; the
  // factories below never see one.
  if (StartsWithRiffWave(path)) {
    try {
      return std::make_unique<TWavDecoder>(path);
    } catch (const EWavCodingError&) {
      // Compressed and multi-channel audio is the codec layer's. When that
      // cannot read it either, a coding it decodes is damaged, and its reason
      // says how; of any other coding the WAV reader's reason says more.
      try {
        // Their decoder reads a pipe's file to its end, chunks after the audio and all.
        return std::make_unique<TCodecAudioDecoder>(OpenCodecDecoder(path), WavTruncation(path), WavSampleSize(path),
                                                    StreamedWavFrames(path));
      } catch (const EDiskError& e) {
        TWavCoding coding;
        if (ReadWavCoding(path, coding) && IsDecodableWavTag(coding.Tag)) {
          // The constructor gets the text alone, so the system error code is copied across
          // separately.
          EAudioError error(e.what());
          error.SystemError = e.SystemError;
          throw error;
        }
      }
      // The inner handler has ended by now, so this rethrows the WAV reader's EWavCodingError and
      // not the codec layer's error.
      throw;
    }
  }
  // Factories are asked in the order of their registration and the first decoder wins. One that
  // throws ends the search.
  for (auto f : Factories())
    if (auto d = f(path)) return d;
  const std::string ext = DiskFileExtension(path);
  // A CD track has its own message there.
  if (ext == ".cda")
    return std::make_unique<TCodecAudioDecoder>(AsAudioError([&] { return std::make_unique<TCdaDecoder>(path); }));
  if (IsCodecExtension(ext))
    return std::make_unique<TCodecAudioDecoder>(AsAudioError([&] { return OpenCodecDecoder(path); }));
  throw EAudioError(TDamageTally::DamagedOrUnsupportedText(path));
}

std::unique_ptr<TAudioDecoder> OpenAudioDecoder(const std::string& path, const std::function<void()>& waiting) {
  // Both are declared ahead of the thread that writes to them by reference, so they outlive its
  // join even when waiting throws.
  std::unique_ptr<TAudioDecoder> decoder;
  std::exception_ptr error;
  TSpareThread opener([&] {
    try {
      decoder = OpenAudioDecoder(path);
    } catch (...) {
      error = std::current_exception();
    }
  });
  // The thread ends whatever waiting raises.
  struct TJoin {
    TSpareThread& Thread;
    ~TJoin() { Thread.join(); }
  } join{opener};
  while (!opener.WaitFor(2)) waiting();
  // The loop has ended, so the thread has set one of the two variables. Rethrowing here lets
  // callers catch the same exceptions as from the direct overload.
  if (error) std::rethrow_exception(error);
  return decoder;
}
