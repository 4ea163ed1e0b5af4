#include "engine/files/WavFile.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <emmintrin.h>

#include "engine/codecs/CodecDecoder.h"
#include "engine/codecs/tags/Id3Tags.h"
#include "engine/disk/ByteOrder.h"
#include "engine/disk/EngineError.h"
#include "engine/disk/RawFile.h"
#include "engine/dsp/SampleRates.h"
#include "engine/files/AudioCodecBridge.h"
#include "engine/files/RiffWalk.h"
#include "engine/files/WavInfo.h"
#include "engine/store/SampleCoding.h"
#include "framework/FileUtils.h"

namespace {

// Above any rate a recording is made at: a header that gives more is damaged.
constexpr uint32_t kMostWavRate = 1000000;
// The common tail of the sub-format identifiers of the extensible header.
const uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint64_t TagChunkEnd(TRawFile& file, const char* id, uint64_t body, uint32_t n, uint64_t size);

void PutId(std::vector<uint8_t>& v, const char* id) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(id[i]));
}

// True when a whole chunk (an identifier of letters, digits or blanks and a
// body inside the file) starts at pos.
bool IsChunkAt(TRawFile& file, uint64_t pos, uint64_t size) {
  TRiffWalk walk(file, size, pos);
  TRiffChunk c;
  return walk.Next(c) && c.HasIdText() && c.FitsIn(size);
}

// True when whole chunks, one after another, run from pos to the end of the
// file (the last may lack its pad byte). With lastTagMayRunPast, the last may
// also be a tag's whose size runs past the end: a damaged size there says
// nothing of whether the bytes before it are audio.
bool ChunksRunToEnd(TRawFile& file, uint64_t pos, uint64_t size, bool lastTagMayRunPast = false) {
  TRiffWalk walk(file, size, pos);
  for (TRiffChunk c; walk.GetPosition() < size;) {
    if (!walk.Next(c)) return false;
    if (!c.HasIdText() || !c.FitsIn(size)) return lastTagMayRunPast && c.Body() + 4 <= size && WavTagChunkName(c.Id);
  }
  return true;
}

// The first place from from on where a chunk a writer puts after the audio
// (tags, lists, markers) starts a run of whole chunks up to the end of the
// file, at a whole number of frames of frameBytes after body (or a pad byte
// more); size where there is none.
uint64_t TrailingChunksStart(TRawFile& file, uint64_t from, uint64_t body, uint32_t frameBytes, uint64_t size) {
  // The letters they start with, so that most bytes are passed over at once.
  static const std::array<bool, 256> FirstLetters = [] {
    std::array<bool, 256> first{};
    for (const char* id : kTrailingChunkIds) first[uint8_t(id[0])] = true;
    return first;
  }();
  // Whole frames, or an odd length of them and the pad byte after it.
  const auto framed = [&](uint64_t at) {
    const uint64_t bytes = at - body;
    return frameBytes <= 1 || bytes % frameBytes == 0 || (bytes % 2 == 0 && (bytes - 1) % frameBytes == 0);
  };
  constexpr size_t Block = 1 << 20;
  std::vector<uint8_t> buf(Block + 3);
  for (uint64_t start = from; start + 8 <= size; start += Block) {
    const size_t want = size_t(std::min<uint64_t>(Block + 3, size - start));
    file.Seek(start);
    file.ReadExact(buf.data(), want);
    for (size_t i = 0; i + 4 <= want && i < Block; ++i) {
      if (!FirstLetters[buf[i]]) continue;
      for (const char* id : kTrailingChunkIds)
        if (std::memcmp(&buf[i], id, 4) == 0 && framed(start + i) && ChunksRunToEnd(file, start + i, size))
          return start + i;
    }
  }
  return size;
}

// The end of the audio of a data chunk that runs past the end of the file. The
// chunks a writer puts after the audio may have survived the cut: where such
// a chunk starts a run of whole chunks up to the end of the file, the audio
// ends there, and their bytes are no sound.
uint64_t CutDataEnd(TRawFile& file, uint64_t body, uint64_t size) {
  return TrailingChunksStart(file, body, body, 1, size);
}

// The end of the audio of a data chunk whose size is smaller than the audio
// that follows it: bytes after the size it gives that are no whole chunks up
// to the end of the file (nor zeros, which pad a file to a sector, nor an
// ID3v1 tag some programs append) are its audio, as far as the chunks that
// writers put after it. body + n where nothing more follows.
uint64_t UndeclaredDataEnd(TRawFile& file, uint64_t body, uint32_t n, uint64_t size) {
  const uint64_t given = body + n;
  if (given >= size || ChunksRunToEnd(file, given + (n & 1), size, true) || ChunksRunToEnd(file, given, size, true))
    return given;
  // A tag's chunk there whose size is damaged, which its own bytes end.
  for (const uint64_t at : {given + (n & 1), given}) {
    TRiffWalk walk(file, size, at);
    TRiffChunk c;
    if (walk.Next(c) && WavTagChunkName(c.Id)) {
      const uint64_t end = TagChunkEnd(file, c.Id, c.Body(), c.Size, size);
      if (end != c.Body() + c.Size && (end >= size || ChunksRunToEnd(file, end + ((end - c.Body()) & 1), size, true)))
        return given;
    }
  }
  uint64_t end = CutDataEnd(file, given, size);
  if (end == size && size - given >= 128) {
    char tag[3];
    file.Seek(size - 128);
    file.ReadExact(tag, 3);
    if (std::memcmp(tag, "TAG", 3) == 0) end = size - 128;
  }
  std::vector<uint8_t> buf(65536);
  for (uint64_t at = given; at < end;) {
    const size_t want = size_t(std::min<uint64_t>(buf.size(), end - at));
    file.Seek(at);
    file.ReadExact(buf.data(), want);
    for (size_t i = 0; i < want; ++i)
      if (buf[i]) return end;
    at += want;
  }
  return given;
}

// True when a RIFF header's size ending the file at riffEnd agrees with a data
// chunk of n bytes from body: the file ends with that chunk, or with whole
// chunks after it, there.
bool SizesAgree(TRawFile& file, uint64_t body, uint32_t n, uint64_t riffEnd, uint64_t size) {
  const uint64_t given = body + n;
  if (riffEnd > size || riffEnd < given) return false;
  return riffEnd - given <= (n & 1) || ChunksRunToEnd(file, given + (n & 1), riffEnd) ||
         ChunksRunToEnd(file, given, riffEnd);
}

// Where the first chunk of this id starts whose body fits in the file (else
// the first of the id at all), after the RIFF header; 0 when there is none.
uint64_t FindChunkId(TRawFile& file, const char* id, uint64_t size) {
  constexpr size_t Block = 1 << 20;
  std::vector<uint8_t> buf(Block + 7);
  uint64_t first = 0;
  for (uint64_t start = 12; start + 8 <= size; start += Block) {
    const size_t want = size_t(std::min<uint64_t>(Block + 7, size - start));
    file.Seek(start);
    file.ReadExact(buf.data(), want);
    for (size_t i = 0; i + 8 <= want && i < Block; ++i) {
      if (std::memcmp(&buf[i], id, 4) != 0) continue;
      const uint32_t n = GetLE32(&buf[i + 4]);
      if (start + i + 8 + n <= size || n == 0xFFFFFFFF) return start + i;
      if (!first) first = start + i;
    }
  }
  return first;
}

// Samples become integers by rounding the scaled value to the nearest, ties to
// even (the processor's default mode), saturating at full scale; NaN becomes
// silence. Scaling by a power of two is exact in single precision, so the
// packed conversions give what rounding in double precision would.
inline __m128 Quantize(__m128 v, __m128 scale, __m128 lo, __m128 hi) {
  v = _mm_and_ps(v, _mm_cmpord_ps(v, v));
  return _mm_min_ps(_mm_max_ps(_mm_mul_ps(v, scale), lo), hi);
}

void FloatToPcm16(const float* s, size_t n, uint8_t* p) {
  const __m128 scale = _mm_set1_ps(32768.0f), lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i a = _mm_cvtps_epi32(Quantize(_mm_loadu_ps(s + i), scale, lo, hi));
    __m128i b = _mm_cvtps_epi32(Quantize(_mm_loadu_ps(s + i + 4), scale, lo, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * i), _mm_packs_epi32(a, b));
  }
  for (; i < n; ++i) {
    int v = _mm_cvtss_si32(Quantize(_mm_set_ss(s[i]), scale, lo, hi));
    p[2 * i] = uint8_t(v);
    p[2 * i + 1] = uint8_t(v >> 8);
  }
}

void FloatToPcm8(const float* s, size_t n, uint8_t* p) {
  const __m128 scale = _mm_set1_ps(128.0f), lo = _mm_set1_ps(-128.0f), hi = _mm_set1_ps(127.0f);
  for (size_t i = 0; i < n; ++i) p[i] = uint8_t(_mm_cvtss_si32(Quantize(_mm_set_ss(s[i]), scale, lo, hi)) + 128);
}

void FloatToPcm24(const float* s, size_t n, uint8_t* p) {
  const __m128 scale = _mm_set1_ps(8388608.0f), lo = _mm_set1_ps(-8388608.0f), hi = _mm_set1_ps(8388607.0f);
  for (size_t i = 0; i < n; ++i) {
    int v = _mm_cvtss_si32(Quantize(_mm_set_ss(s[i]), scale, lo, hi));
    p[3 * i] = uint8_t(v);
    p[3 * i + 1] = uint8_t(v >> 8);
    p[3 * i + 2] = uint8_t(v >> 16);
  }
}

// 2^31 - 1 has no single-precision value: this one scales in double.
void FloatToPcm32(const float* s, size_t n, uint8_t* p) {
  for (size_t i = 0; i < n; ++i) {
    double x = double(s[i]) * 2147483648.0;
    x = x != x ? 0.0 : std::clamp(x, -2147483648.0, 2147483647.0);
    uint32_t v = uint32_t(_mm_cvtsd_si32(_mm_set_sd(x)));
    std::memcpy(p + 4 * i, &v, 4);
  }
}

}  // namespace

const char* WavTagChunkName(const char* id) {
  if (!std::memcmp(id, "LIST", 4)) return "INFO";
  if (!std::memcmp(id, "bext", 4)) return "broadcast extension";
  if (!std::memcmp(id, "id3 ", 4) || !std::memcmp(id, "ID3 ", 4)) return "ID3v2";
  return nullptr;
}

namespace {

// Where the coding history of a broadcast extension starts, after its fields.
constexpr size_t kBextHistoryAt = 602;

// True where a chunk starts at at, after a tag's chunk whose body is at body
// (a pad byte after an odd body or not), or (where the file's end may follow
// it) the file ends there.
bool ChunkFollows(TRawFile& file, uint64_t body, uint64_t at, uint64_t size, bool endMayFollow) {
  if (at >= size || (at + 1 == size && ((at - body) & 1))) return endMayFollow && at <= size;
  return IsChunkAt(file, at, size) || (((at - body) & 1) && IsChunkAt(file, at + 1, size));
}

// Where a tag's chunk (of the id, its body at body) ends by what its own
// bytes say, where a chunk (or, with endMayFollow, the file's end) follows
// there: an id3 chunk where the header of its tag says, an INFO list after
// its last whole entry, a broadcast extension within or after its coding
// history's text (its zeros after it or not); 0 where none does. No more
// than a tag holds is read.
uint64_t OwnTagChunkEnd(TRawFile& file, const char* id, uint64_t body, uint64_t size, bool endMayFollow) {
  if (body >= size) return 0;
  std::vector<uint8_t> b(size_t(std::min<uint64_t>(size - body, uint64_t(1) << 24)));
  file.Seek(body);
  file.ReadExact(b.data(), b.size());
  const auto follows = [&](size_t p) { return ChunkFollows(file, body, body + p, size, endMayFollow); };
  if ((!std::memcmp(id, "id3 ", 4) || !std::memcmp(id, "ID3 ", 4)) && b.size() >= 10) {
    if (const size_t tag = Id3v2TagSize(b.data()); tag > 10 && tag <= b.size() && follows(tag)) return body + tag;
  } else if (!std::memcmp(id, "LIST", 4) && b.size() >= 4 && !std::memcmp(b.data(), "INFO", 4)) {
    size_t p = 4;
    for (; b.size() - p >= 8 && b[p] == 'I' &&
           std::all_of(&b[p], &b[p + 4], [](uint8_t c) { return std::isalnum(c); });) {
      const uint32_t e = GetLE32(&b[p + 4]);
      if (e > b.size() - p - 8) break;
      p += std::min<size_t>(8 + size_t(e) + (e & 1), b.size() - p);
    }
    if (p > 4 && follows(p)) return body + p;
  } else if (!std::memcmp(id, "bext", 4) && b.size() >= kBextHistoryAt) {
    // The history is text, which the next chunk's id may look like: it ends
    // at the first place in it where a chunk starts, else at its zero.
    const auto text = [](uint8_t c) { return c >= 0x20 || c == '\r' || c == '\n' || c == '\t'; };
    size_t p = kBextHistoryAt;
    while (p < b.size() && text(b[p]) && !IsChunkAt(file, body + p, size)) ++p;
    if (follows(p)) return body + p;
    while (p < b.size() && b[p] == 0) ++p;
    if (follows(p)) return body + p;
  }
  return 0;
}

// Where a tag's chunk (of the id, its body at body) ends whose size n ends it
// at no chunk nor at the end of the file: where its own bytes say, a chunk or
// the end of the file following there; body + n where neither does.
uint64_t TagChunkEnd(TRawFile& file, const char* id, uint64_t body, uint32_t n, uint64_t size) {
  const uint64_t given = body + n;
  if (given > size || ChunkFollows(file, body, given, size, true)) return given;
  const uint64_t end = OwnTagChunkEnd(file, id, body, size, true);
  return end ? end : given;
}

// The same before the format or the audio: where its own bytes say, a chunk
// following there; else where the first of the format and the data not yet
// passed starts, found by its id; body + n where none is found.
uint64_t TagChunkEndBeforeAudio(TRawFile& file, const char* id, uint64_t body, uint32_t n, uint64_t size,
                                bool formatPassed, bool dataPassed) {
  const uint64_t given = body + n;
  if (given == size || (given < size && (IsChunkAt(file, given + (n & 1), size) || IsChunkAt(file, given, size))))
    return given;
  if (const uint64_t end = OwnTagChunkEnd(file, id, body, size, false)) return end;
  uint64_t end = 0;
  for (const char* chunk : {"fmt ", "data"}) {
    if (!std::memcmp(chunk, "fmt ", 4) ? formatPassed : dataPassed) continue;
    const uint64_t at = FindChunkId(file, chunk, size);
    if (at > body + 4 && (!end || at < end)) end = at;
  }
  return end ? end : given;
}

}  // namespace

TWavChunkSize WavChunkSize(TRawFile& file, const TRiffChunk& chunk, uint64_t size, bool formatPassed, bool dataPassed) {
  TWavChunkSize r;
  r.Bytes = chunk.Size;
  if (!WavTagChunkName(chunk.Id)) return r;
  const uint64_t body = chunk.Body();
  if (!formatPassed || !dataPassed) {
    if (const uint64_t end = TagChunkEndBeforeAudio(file, chunk.Id, body, r.Bytes, size, formatPassed, dataPassed);
        end <= size) {
      r.NextAtEnd = end != body + r.Bytes;
      r.Bytes = uint32_t(end - body);
    }
  } else if (body + r.Bytes <= size) {
    if (const uint64_t end = TagChunkEnd(file, chunk.Id, body, r.Bytes, size); end != body + r.Bytes) {
      r.Fault = TWavChunkSize::TFault::Wrong;
      r.Bytes = uint32_t(end - body);
    }
  }
  if (body + r.Bytes > size && size - body >= 4) {
    r.Fault = TWavChunkSize::TFault::RunsPast;
    r.Bytes = uint32_t(size - body);
  }
  return r;
}

bool DataRunsToEnd(TRawFile& file, uint64_t body, uint32_t n, uint64_t size) {
  return n == 0xFFFFFFFF || (n == 0 && !IsChunkAt(file, body, size));
}

uint64_t StreamedDataEnd(TRawFile& file, uint64_t body, uint32_t frameBytes) {
  // Chunks after the audio are tags, lists and markers: only the file's last
  // bytes are looked through for them.
  constexpr uint64_t kLooked = uint64_t(8) << 20;
  const uint64_t size = file.GetSize();
  return TrailingChunksStart(file, std::max(body, size > kLooked ? size - kLooked : 0), body, frameBytes, size);
}

std::string WavTruncation(const std::string& path) {
  TRawFile file(path, TRawFile::TMode::Read);
  TRiffWalk walk = TRiffWalk::OfWave(file);
  const uint64_t size = walk.GetSize();
  for (TRiffChunk c; walk.Next(c);)
    if (c.Is("data")) {
      if (DataRunsToEnd(file, c.Body(), c.Size, size) || c.FitsIn(size)) return {};
      return TruncatedDataText(path, c.Size, CutDataEnd(file, c.Body(), size) - c.Body());
    }
  return {};
}

int64_t StreamedWavFrames(const std::string& path) {
  TRawFile file(path, TRawFile::TMode::Read);
  TRiffWalk walk = TRiffWalk::OfWave(file);
  const uint64_t size = walk.GetSize();
  TWavCoding coding;
  for (TRiffChunk c; walk.Next(c);) {
    if (c.Is("fmt ") && c.FitsIn(size)) {
      ReadWavCoding(file, c.Body(), c.Size, coding);
    } else if (c.Is("data")) {
      // Codings of one frame in every block: integers, floats, A-law, µ-law.
      const int tag = coding.Tag, blockAlign = coding.BlockAlign;
      if (!DataRunsToEnd(file, c.Body(), c.Size, size) || blockAlign <= 0 ||
          (tag != kWavTagPcm && tag != kWavTagFloat && tag != kWavTagALaw && tag != kWavTagMuLaw))
        return -1;
      return int64_t((StreamedDataEnd(file, c.Body(), uint32_t(blockAlign)) - c.Body()) / uint32_t(blockAlign));
    }
  }
  return -1;
}

bool ReadWavCoding(TRawFile& file, uint64_t body, uint32_t size, TWavCoding& coding) {
  if (size < 16) return false;
  // The extensible header ends with its sub-format's identifier; what follows
  // is the coding's own.
  uint8_t f[40];
  const size_t n = std::min<size_t>(size, sizeof f);
  file.Seek(body);
  file.ReadExact(f, n);
  coding = TWavCoding();
  coding.Tag = GetLE16(f);
  coding.Channels = GetLE16(f + 2);
  coding.Rate = int(GetLE32(f + 4));
  coding.BlockAlign = GetLE16(f + 12);
  coding.Bits = GetLE16(f + 14);
  if (coding.Tag == kWavTagExtensible) {
    coding.Extensible = true;
    coding.KnownSubFormat = n >= 40 && std::memcmp(f + 26, kGuidTail, 14) == 0;
    // The extensible header's sub-format is the coding.
    if (n >= 26) coding.Tag = GetLE16(f + 24);
  }
  return true;
}

bool ReadWavCoding(const std::string& path, TWavCoding& coding) {
  TRawFile file(path, TRawFile::TMode::Read);
  TRiffWalk walk = TRiffWalk::OfWave(file);
  for (TRiffChunk c; walk.Next(c);) {
    if (c.Is("fmt ")) {
      if (!c.FitsIn(walk.GetSize())) return false;
      return ReadWavCoding(file, c.Body(), c.Size, coding);
    }
  }
  return false;
}

std::string WavCodingName(int tag) {
  switch (tag) {
    case 2:
    case 0x11:
      return "ADPCM";
    case kWavTagALaw:
      return "A-law";
    case kWavTagMuLaw:
      return "\xC2\xB5-law";
    case 0x31:
      return "GSM 6.10";
    case 0x40:
      return "G.721 ADPCM";
    case 0x50:
      return "MPEG";
    case 0x55:
      return "MPEG Layer-3";
    case 0x64:
      return "G.726 ADPCM";
    default:
      return "compressed (format " + std::to_string(tag) + ")";
  }
}

TWavFormat WritableWavFormat(const TWavCoding& coding) {
  TWavFormat f{coding.Rate, coding.Channels == 1 ? 1 : 2, 16, false, false};
  if (coding.Tag == kWavTagFloat)
    f.Bits = 32, f.Float = true;
  else if (coding.Tag == kWavTagPcm && coding.Bits >= 1)
    f.Bits = std::min((coding.Bits + 7) / 8 * 8, 32);
  return f;
}

TWavFormat WritableWavFormat(const TWavFormat& format) {
  return WritableWavFormat(
      TWavCoding{format.Float ? kWavTagFloat : kWavTagPcm, format.Channels, format.Rate, format.Bits});
}

void ValidateWavFormat(const TWavFormat& f) {
  if (f.Channels < 1 || f.Channels > 2)
    throw EAudioError("Only mono and stereo WAV files are supported (this one has " + std::to_string(f.Channels) +
                      " channels).");
  if (!IsSupportedSampleRate(f.Rate)) throw EAudioError("Unsupported sample rate " + std::to_string(f.Rate) + " Hz.");
  bool ok = f.Float ? f.Bits == 32 : (f.Bits == 8 || f.Bits == 16 || f.Bits == 24 || f.Bits == 32);
  if (!ok)
    throw EAudioError("Unsupported sample format: " + std::to_string(f.Bits) + "-bit " +
                      (f.Float ? "floating point." : "integer."));
}

TWavReader::TWavReader(const std::string& path) : File(std::make_unique<TRawFile>(path, TRawFile::TMode::Read)) {
  const std::string bad = "The file \"" + path + "\" is not a valid WAV file: ";
  TRiffWalk walk = TRiffWalk::OfWave(*File);
  if (!walk.IsKnownForm()) throw EAudioError(bad + "it has no RIFF/WAVE header.");
  const uint64_t size = walk.GetSize();
  bool haveFormat = false, haveData = false;
  uint64_t dataSize = 0;
  uint64_t declared = 0;  // the data size the header gives, where more audio follows it
  TCodecTags id3;
  std::vector<unsigned char> id3Chunk;
  // Where the walk goes on after the data chunk; 0 where the data ends the file.
  auto takeData = [&](uint64_t body, uint32_t n) -> uint64_t {
    DataOffset = body;
    haveData = true;
    if (DataRunsToEnd(*File, body, n, size)) {
      // Chunks a streaming writer put after the audio end it, and are read.
      const uint64_t end = StreamedDataEnd(*File, body, haveFormat ? uint32_t(Format.BytesPerFrame()) : 1);
      dataSize = end - body;
      return end < size ? end : 0;
    }
    // A recording cut off by a crash: the frames that are there are its audio.
    dataSize = n;
    if (body + n > size) {
      dataSize = CutDataEnd(*File, body, size) - body;
      Truncation = TruncatedDataText(path, n, dataSize);
      return 0;
    }
    // The RIFF header's size that ends the file where the data chunk ends, or
    // the whole chunks after it: the sizes agree, and bytes after that end
    // that are no chunks are not this file's (left over from a larger file).
    if (const uint64_t riffEnd = walk.GetRiffEnd(); SizesAgree(*File, body, n, riffEnd, size)) {
      if (!ChunksRunToEnd(*File, riffEnd, size)) walk.EndAt(riffEnd);
      return body + n + (n & 1);
    }
    if (const uint64_t end = UndeclaredDataEnd(*File, body, n, size); end > body + n) {
      dataSize = end - body;
      declared = n;
      return end;
    }
    return body + n + (n & 1);
  };
  auto takeFormat = [&](uint64_t body, uint32_t n) {
    if (n < 16 || body + n > size) throw EAudioError(bad + "its format chunk is broken.");
    TWavCoding coding;
    ReadWavCoding(*File, body, n, coding);
    TakeFormat(coding, path);
    haveFormat = true;
  };
  for (TRiffChunk c; walk.Next(c);) {
    const TWavChunkSize sized = WavChunkSize(*File, c, size, haveFormat, haveData);
    const uint32_t n = sized.Bytes;
    const uint64_t body = c.Body();
    if (sized.Fault == TWavChunkSize::TFault::Wrong)
      AddTagFault(Tags.Extras.Source.Damage, WavTagChunkName(c.Id), "the size of its chunk is wrong", false);
    else if (sized.Fault == TWavChunkSize::TFault::RunsPast)
      AddTagFault(Tags.Extras.Source.Damage, WavTagChunkName(c.Id),
                  "the size of its chunk runs past the end of the file");
    if (c.Is("fmt ")) {
      takeFormat(body, n);
    } else if (c.Is("data")) {
      const uint64_t next = takeData(body, n);
      if (next == 0) break;
      walk.JumpTo(next);
      continue;
    } else if (c.Is("LIST") && n >= 4 && body + n <= size) {
      // A list whose size swallows the format or the audio ends where they begin.
      File->Seek(body);
      std::vector<uint8_t> list(n);
      File->ReadExact(list.data(), n);
      if (std::memcmp(list.data(), "INFO", 4) == 0) ReadInfoList(list, Tags);
    } else if (c.Is("bext") && body + n <= size) {
      File->Seek(body);
      Tags.Extras.Source.Bext.resize(n);
      File->ReadExact(Tags.Extras.Source.Bext.data(), n);
    } else if ((c.Is("id3 ") || c.Is("ID3 ")) && body + n <= size) {
      File->Seek(body);
      std::vector<unsigned char> tag(n);
      File->ReadExact(tag.data(), n);
      id3 = ReadId3v2Fields(tag);
      id3Chunk = std::move(tag);
    }
    if (sized.NextAtEnd)
      walk.JumpTo(body + n);
    else
      walk.Resize(c, n);
  }
  // Sizes before the format or the data that lie (a list larger than it is)
  // step over them: they are found by their ids.
  const auto takeFound = [&](const char* id, const auto& take) {
    TRiffChunk c;
    if (const uint64_t at = FindChunkId(*File, id, size); at && TRiffWalk(*File, size, at).Next(c))
      take(c.Body(), c.Size);
  };
  if (!haveFormat) takeFound("fmt ", takeFormat);
  if (!haveData) takeFound("data", takeData);
  TakeId3Chunk(id3, id3Chunk);
  // The tags are the file's own whether it has an INFO list or not.
  Tags.Extras.Source.Kind = TTagSource::TKind::WavInfo;
  if (!Tags.Extras.Source.Bext.empty()) Tags.Extras.Source.BextRate = Format.Rate;
  SetShownTags(Tags);
  if (!haveFormat) throw EAudioError(bad + "it has no format chunk.");
  if (!haveData) throw EAudioError(bad + "it has no audio data.");
  Frames = int64_t(dataSize / Format.BytesPerFrame());
  if (declared && Frames > int64_t(declared / Format.BytesPerFrame()))
    Truncation = UndeclaredDataText(path, declared, dataSize);
  else if (declared)
    Frames = int64_t(declared / Format.BytesPerFrame());
  Rewind();
}

TWavReader::~TWavReader() = default;

void TWavReader::TakeId3Chunk(const TCodecTags& id3, std::vector<unsigned char>& chunk) {
  // What players show of the ID3 tag, where the INFO list says nothing; a
  // save elsewhere carries all of it, and one that writes the file anew
  // takes the chunk along.
  FillMissingButGenre(Tags, id3);
  TTagExtras& x = Tags.Extras;
  AddTagDamage(x.Source.Damage, id3.Extras.Source.Damage);
  std::string& genreName = x.Source.Shown.Genre;  // the INFO list's own name
  if (Tags.Genre < 0 && genreName.empty()) {
    Tags.Genre = FromCodecTags(id3).Genre;
    // A name the list lacks stays the tag's own.
    genreName = Tags.Genre < 0 ? id3.Genre : "";
    TakeValues(x, id3.Extras, "GENRE");
  }
  x.Source.Id3v2 = std::move(chunk);
}

void TWavReader::TakeFormat(const TWavCoding& c, const std::string& path) {
  const std::string file = "The file \"" + path + "\" ";
  // Values no file of the format can have: its header is damaged, whatever
  // the coding would be.
  const std::string damaged = file + "is damaged: its format chunk gives ";
  const uint32_t rate = uint32_t(c.Rate);
  if (rate == 0 || rate > kMostWavRate)
    throw EAudioError(damaged + "a sample rate of " + std::to_string(rate) + " Hz.");
  if (!IsSupportedSampleRate(int(rate)))
    throw EAudioError(file + "has a sample rate of " + std::to_string(rate) + " Hz, which is not supported.");
  Format.Rate = int(rate);
  Format.Channels = c.Channels;
  Format.Bits = c.Bits;
  Format.Extensible = c.Extensible;
  if (c.Extensible && !c.KnownSubFormat) throw EAudioError(damaged + "an extensible format of no known coding.");
  Format.Float = c.Tag == kWavTagFloat;
  if (Format.Channels < 1) throw EAudioError(damaged + "no channels.");
  if (!c.IsWritten()) throw EWavCodingError(file + "holds " + WavCodingName(c.Tag) + " audio, which is not supported.");
  if (Format.Channels > 2)
    throw EWavCodingError(file + "has " + std::to_string(Format.Channels) +
                          " channels; only mono and stereo WAV files are supported.");
  const std::string samples = std::to_string(Format.Bits) + "-bit " + (Format.Float ? "floating-point" : "integer");
  if (Format.Bits == 0 || Format.Bits > 64 || (Format.Float && Format.Bits % 16 != 0))
    throw EAudioError(damaged + samples + " samples.");
  // Samples of double precision are read, as the nearest the writer has.
  const bool ok = Format.Float ? Format.Bits == 32 || Format.Bits == 64
                               : Format.Bits == 8 || Format.Bits == 16 || Format.Bits == 24 || Format.Bits == 32;
  if (!ok) throw EAudioError(file + "holds " + samples + " samples, which are not supported.");
  if (c.BlockAlign != Format.BytesPerFrame())
    throw EAudioError(damaged + "a block size of " + std::to_string(c.BlockAlign) + " bytes for frames of " +
                      std::to_string(Format.BytesPerFrame()) + ".");
}

int64_t TWavReader::ReadInt16(int16_t* out, int64_t frames) {
  if (Format.Bits != 16 || Format.Float) throw EAudioError("Not a 16-bit file.");
  frames = std::min(frames, Frames - Done);
  if (frames <= 0) return 0;
  File->ReadExact(out, size_t(frames) * Format.BytesPerFrame());  // little-endian, as the file
  Done += frames;
  return frames;
}

void TWavReader::Seek(int64_t frame) {
  Done = std::clamp<int64_t>(frame, 0, Frames);
  File->Seek(DataOffset + uint64_t(Done) * Format.BytesPerFrame());
}

int64_t TWavReader::Read(float* out, int64_t frames) {
  frames = std::min(frames, Frames - Done);
  if (frames <= 0) return 0;
  const int ch = Format.Channels;
  size_t n = size_t(frames) * ch;
  Raw.resize(size_t(frames) * Format.BytesPerFrame());
  File->ReadExact(Raw.data(), Raw.size());
  TSampleCoding coding;
  WavSampleCoding(Format.Bits, Format.Float, coding);  // the header was checked
  DecodeSamples(coding, Raw.data(), n, out);
  Done += frames;
  return frames;
}

TWavWriter::TWavWriter(const std::string& path, const TWavFormat& format, const TAudioTags& tags,
                       const TWavChunks& carried)
    : Format(format), Tags(tags), Carried(carried) {
  // Tags of another kind bring what INFO has no place for in an ID3 tag.
  if (std::none_of(Carried.List.begin(), Carried.List.end(), IsId3))
    if (std::vector<uint8_t> tag = Id3BesideInfo(tags); !tag.empty()) {
      TWavChunk chunk;
      std::memcpy(chunk.Id, "id3 ", 4);
      chunk.Body = std::move(tag);
      Carried.List.push_back(std::move(chunk));
    }
  CarriedBytes = WavChunkBytes(Carried, true).size() + WavChunkBytes(Carried, false).size();
  ValidateWavFormat(Format);
  if (Format.Bits > 16 && !Format.Float) Format.Extensible = true;
  // A writer that is never made drops its file with its members.
  File = std::make_unique<TRawFile>(path, TRawFile::TMode::Replace);
  WriteHeader();
}

TWavWriter::~TWavWriter() = default;

void TWavWriter::WriteHeader() {
  std::vector<uint8_t> h;
  PutId(h, "RIFF");
  PutLE32(h, 0);
  PutId(h, "WAVE");
  PutId(h, "fmt ");
  uint16_t tag = Format.Extensible ? kWavTagExtensible : Format.Float ? kWavTagFloat : kWavTagPcm;
  PutLE32(h, Format.Extensible ? 40 : Format.Float ? 18 : 16);
  PutLE16(h, tag);
  PutLE16(h, uint16_t(Format.Channels));
  PutLE32(h, uint32_t(Format.Rate));
  PutLE32(h, uint32_t(Format.Rate * Format.BytesPerFrame()));
  PutLE16(h, uint16_t(Format.BytesPerFrame()));
  PutLE16(h, uint16_t(Format.Bits));
  if (Format.Extensible) {
    PutLE16(h, 22);
    PutLE16(h, uint16_t(Format.Bits));
    PutLE32(h, Format.Channels == 1 ? 0x4 : 0x3);  // front centre / front left and right
    PutLE16(h, Format.Float ? kWavTagFloat : kWavTagPcm);
    h.insert(h.end(), kGuidTail, kGuidTail + 14);
  } else if (Format.Float) {
    PutLE16(h, 0);
  }
  if (Format.Float || Format.Extensible) {
    PutId(h, "fact");
    PutLE32(h, 4);
    FactAt = h.size();
    PutLE32(h, 0);
  }
  const std::vector<uint8_t> before = WavChunkBytes(Carried, true);
  h.insert(h.end(), before.begin(), before.end());
  PutId(h, "data");
  DataSizeAt = h.size();
  PutLE32(h, 0);
  File->Write(h.data(), h.size());
}

void TWavWriter::Write(const float* s, int64_t frames) {
  if (frames <= 0) return;
  const size_t n = size_t(frames) * Format.Channels;
  uint64_t bytes = uint64_t(frames) * Format.BytesPerFrame();
  if (DataBytes + bytes + CarriedBytes > 0xFFFFFF00ull - 1024)
    throw EAudioError("The audio is too long for a WAV file (at most 4 GB of data).");
  Raw.resize(size_t(bytes));
  uint8_t* p = Raw.data();
  switch (Format.Bits) {
    case 8:
      FloatToPcm8(s, n, p);
      break;
    case 16:
      FloatToPcm16(s, n, p);
      break;
    case 24:
      FloatToPcm24(s, n, p);
      break;
    case 32:
      if (Format.Float)
        std::memcpy(p, s, n * sizeof(float));
      else
        FloatToPcm32(s, n, p);
      break;
  }
  const uint64_t end = File->GetPosition();
  try {
    File->Write(p, Raw.size());
  } catch (const EAudioError&) {
    // A disk that took part of the block keeps none of it: the file holds what
    // its sizes say.
    try {
      File->Seek(end);
      File->Truncate();
    } catch (const EAudioError&) {
    }
    throw;
  }
  DataBytes += bytes;
  Frames += frames;
}

void TWavWriter::PutSizes(uint64_t end) {
  std::vector<uint8_t> v;
  PutLE32(v, uint32_t(end - 8));
  File->Seek(RiffSizeAt);
  File->Write(v.data(), 4);
  v.clear();
  PutLE32(v, uint32_t(DataBytes));
  File->Seek(DataSizeAt);
  File->Write(v.data(), 4);
  if (FactAt) {
    v.clear();
    PutLE32(v, uint32_t(Frames));
    File->Seek(FactAt);
    File->Write(v.data(), 4);
  }
}

void TWavWriter::WriteSizes() {
  const uint64_t end = File->GetPosition();
  PutSizes(end);
  File->Seek(end);
}

void TWavWriter::Commit() {
  if (DataBytes & 1) {
    uint8_t pad = 0;
    File->Write(&pad, 1);
  }
  const std::vector<uint8_t> after = WavChunkBytes(Carried, false);
  if (!after.empty()) File->Write(after.data(), after.size());
  std::vector<uint8_t> list = InfoList(Tags);
  if (!list.empty()) File->Write(list.data(), list.size());
  PutSizes(File->GetPosition());
  File->Commit();
}

TWavFormat ReadWavFormat(const std::string& path) { return TWavReader(path).GetFormat(); }

void RewriteWavTags(const std::string& path, const TAudioTags& tags) {
  auto in = std::make_unique<TWavReader>(path);
  const TWavFormat& f = in->GetFormat();
  // An ID3 tag of the file takes the new tags as well.
  TWavChunks chunks = ReadWavChunks(path);
  const bool hasId3 = std::any_of(chunks.List.begin(), chunks.List.end(), IsId3);
  if (!(tags == in->GetTags()))
    chunks = CarriedWavChunks(chunks,
                              {.Rate = f.Rate, .Channels = f.Channels, .Bits = f.Bits, .Float = f.Float, .Tags = &tags})
                 .Chunks;
  // Tags of a WAV file with an "id3 " chunk bring it along to one without,
  // with the new tags, and without the frames bound to the audio it came with.
  const TTagSource& source = tags.Extras.Source;
  if (source.Kind == TTagSource::TKind::WavInfo && !source.Id3v2.empty() && !hasId3) {
    const TCodecTags codecTags = ToCodecTags(tags);
    if (std::vector<unsigned char> tag = RewriteId3v2(source.Id3v2, &codecTags, true); !tag.empty()) {
      TWavChunk chunk;
      std::memcpy(chunk.Id, "id3 ", 4);
      chunk.Body.assign(tag.begin(), tag.end());
      chunks.List.push_back(std::move(chunk));
    }
  }
  // So does its broadcast extension, the time reference counted at the rate written.
  if (source.Kind == TTagSource::TKind::WavInfo && !source.Bext.empty() &&
      std::none_of(chunks.List.begin(), chunks.List.end(), IsBext)) {
    TWavChunk chunk;
    std::memcpy(chunk.Id, "bext", 4);
    chunk.Body = source.Bext;
    chunk.BeforeData = true;
    MoveTimeReference(chunk.Body, source.BextRate, 0, f.Rate, f.Rate);
    chunks.List.insert(chunks.List.begin(), std::move(chunk));
  }
  TWavWriter out(path, f, tags, chunks);
  std::vector<float> buf(size_t(65536) * in->GetFormat().Channels);
  while (int64_t n = in->Read(buf.data(), 65536)) out.Write(buf.data(), n);
  in.reset();  // the file must be closed before it is replaced
  out.Commit();
}
