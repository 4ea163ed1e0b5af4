#include "engine/codecs/FreeFormatMp3Decoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/MpegFrameHeader.h"
#include "engine/codecs/tags/Id3Tags.h"

namespace {

// A frame header of free format: it names no bit rate.
bool FreeFormatHead(const unsigned char* p, TMpegFrameHeader& h) { return ReadMpegFrameHeader(p, 4, h) && h.Kbps == 0; }

// Headers of one stream: one version, layer, rate and number of channels.
bool SameStream(const unsigned char* a, const unsigned char* b) {
  return (a[1] & 0xFE) == (b[1] & 0xFE) && (a[2] & 0xFC) == (b[2] & 0xFC) && ((a[3] >> 6) == 3) == ((b[3] >> 6) == 3);
}

// The largest frame LAME's decoder takes.
constexpr size_t kMostFrameBytes = 2880;

// The size of an unpadded frame of the stream whose first frame starts d: the
// distance to a header of the same stream that a third follows at that
// distance again (or the end of the audio). 0 where there is none.
size_t FreeFrameSize(const unsigned char* d, size_t n) {
  TMpegFrameHeader first, second, third;
  if (n < 4 || !FreeFormatHead(d, first)) return 0;
  for (size_t q = first.SideInfoEnd() + 1; q + 4 <= n && q <= kMostFrameBytes; ++q) {
    if (!FreeFormatHead(d + q, second) || !SameStream(d, d + q)) continue;
    const size_t size = q - size_t(first.Padding), next = q + size + size_t(second.Padding);
    if (next == n || (next + 4 <= n && FreeFormatHead(d + next, third) && SameStream(d, d + next))) return size;
  }
  return 0;
}

// LAME's decoder writes each frame through buffers shared by all its users.
std::mutex& HipLock() {
  static std::mutex lock;
  return lock;
}

// The file's bytes from a place on, a block at a time.
class TBytesFrom {
public:
  TBytesFrom(TDiskFile& file, int64_t end) : File(file), End(end) {}
  // The n bytes at at, or null where the audio ends before them.
  const unsigned char* At(int64_t at, size_t n) {
    if (at < Start || at + int64_t(n) > Start + int64_t(Bytes.size())) {
      Start = at;
      Bytes.resize(size_t(std::min<int64_t>(std::max<size_t>(n, 1 << 16), End - at)));
      File.Seek(at);
      Bytes.resize(File.Read(Bytes.data(), Bytes.size()));
    }
    return at + int64_t(n) <= Start + int64_t(Bytes.size()) ? &Bytes[size_t(at - Start)] : nullptr;
  }

private:
  TDiskFile& File;
  int64_t End, Start = 0;
  std::vector<unsigned char> Bytes;
};

}  // namespace

struct TFreeFormatMp3Decoder::THip {
  hip_t H = hip_decode_init();
  ~THip() {
    if (H) hip_decode_exit(H);
  }
};

bool IsFreeFormatMp3(const std::string& path) {
  TDiskFile f(path, TDiskFile::TMode::Read);
  int64_t start = 0, end = 0;
  Mp3AudioSpan(f, start, end);
  std::vector<unsigned char> d(size_t(std::min<int64_t>(end - start, 3 * kMostFrameBytes)));
  f.Seek(start);
  d.resize(f.Read(d.data(), d.size()));
  return FreeFrameSize(d.data(), d.size()) > 0;
}

TFreeFormatMp3Decoder::TFreeFormatMp3Decoder(const std::string& path)
    : Path(path), File(std::make_unique<TDiskFile>(path, TDiskFile::TMode::Read)), Hip(std::make_unique<THip>()) {
  if (!Hip->H) throw EDiskError("The file \"" + path + "\" cannot be decoded: there is not enough memory.");
  Mp3AudioSpan(*File, AudioAt, AudioEnd);
  Tags = ReadId3Tags(*File);
  TBytesFrom bytes(*File, AudioEnd);
  const unsigned char* d = bytes.At(AudioAt, std::min<size_t>(size_t(AudioEnd - AudioAt), 3 * kMostFrameBytes));
  const size_t size = d ? FreeFrameSize(d, size_t(std::min<int64_t>(AudioEnd - AudioAt, 3 * kMostFrameBytes))) : 0;
  TMpegFrameHeader head;
  if (size == 0 || !FreeFormatHead(d, head))
    throw EDiskError("The file \"" + path + "\" is damaged: its first MPEG audio frames cannot be read.");
  Rate = head.Rate, Channels = head.Channels, FrameSamples = head.Samples;
  BitRate = int(int64_t(size) * 8 * Rate / FrameSamples);
  // An encoder's tag in the first frame ("Xing" or "Info") counts the frames,
  // and LAME's extension of it gives the encoder's delay and padding; the frame
  // holds no audio.
  const unsigned char* t = bytes.At(AudioAt, size);
  const TMpegStreamHeader header = t ? ReadMpegStreamHeader(t, size) : TMpegStreamHeader();
  const bool tagged = header.Present;
  const int64_t promised = header.Frames, delay = header.Delay, padding = header.Padding;
  // The frames that are there, whole.
  int64_t frames = 0;
  for (int64_t at = AudioAt;;) {
    const unsigned char* h = bytes.At(at, 4);
    TMpegFrameHeader next;
    if (!h || !FreeFormatHead(h, next) || !SameStream(d, h)) break;
    const int64_t end = at + int64_t(size) + next.Padding;
    if (end > AudioEnd) break;
    ++frames;
    at = end;
  }
  if (tagged) --frames;
  if (promised > frames) Truncation = TruncatedFramesText(path, promised * FrameSamples, frames * FrameSamples, Rate);
  Skip = delay >= 0 ? delay + kMpegDecoderDelay : 0;
  Length = std::max<int64_t>(
      0, frames * FrameSamples - Skip - (delay >= 0 ? std::max<int64_t>(0, padding - kMpegDecoderDelay) : 0));
  if (Length == 0) throw EDiskError(TDamageTally::NothingDecodableText(path));
  File->Seek(AudioAt);
}

TFreeFormatMp3Decoder::~TFreeFormatMp3Decoder() = default;

bool TFreeFormatMp3Decoder::DecodeFrame() {
  short left[1152], right[1152];
  std::vector<unsigned char> chunk;
  for (;;) {
    int n;
    {
      std::lock_guard<std::mutex> lock(HipLock());
      n = hip_decode1(Hip->H, chunk.data(), chunk.size(), left, right);
    }
    if (n < 0) return false;
    if (n > 0) {
      const int64_t skipped = std::min<int64_t>(Skip, n);
      Skip -= skipped;
      for (int64_t i = skipped; i < n; ++i) {
        Pending.push_back(float(left[i]) / 32768.0f);
        if (Channels == 2) Pending.push_back(float(right[i]) / 32768.0f);
      }
      return true;
    }
    const int64_t at = File->GetPosition();
    if (at >= AudioEnd) return false;
    chunk.resize(size_t(std::min<int64_t>(1 << 16, AudioEnd - at)));
    chunk.resize(File->Read(chunk.data(), chunk.size()));
    if (chunk.empty()) return false;
  }
}

int64_t TFreeFormatMp3Decoder::Read(float* out, int64_t frames) {
  int64_t done = 0;
  frames = std::min(frames, Length - Delivered);
  while (done < frames) {
    if (PendingAt < Pending.size()) {
      const size_t n = std::min(size_t(frames - done) * Channels, Pending.size() - PendingAt);
      std::copy_n(Pending.data() + PendingAt, n, out + done * Channels);
      PendingAt += n;
      done += int64_t(n) / Channels;
      continue;
    }
    Pending.clear();
    PendingAt = 0;
    if (!Ended && DecodeFrame()) continue;
    // Frames the decoder could not take: silence keeps the time of the rest.
    Ended = true;
    const int64_t left = frames - done;
    Damage.Add(Delivered + done, left);
    Pending.assign(size_t(left) * Channels, 0.0f);
  }
  Delivered += done;
  return done;
}

std::string TFreeFormatMp3Decoder::GetDamage() const { return Damage.Text(Path, Rate); }
