/*
 * Gathers the chunks of a WAV file that are neither its format, its audio nor its INFO list, and
 * works out which of them still hold for audio written from that file. ReadWavChunks walks the
 * RIFF structure and lists them in file order, CarriedWavChunks filters and patches a copy of that
 * list for one output and words what was lost, and WavChunkBytes turns a list back into bytes for
 * one side of the data chunk. Bodies stay raw bytes throughout, so fields are read and patched at
 * fixed offsets, and the counts in cue and sampler chunks are limited to what the body has room
 * for.
 */
#include "engine/files/WavChunks.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "engine/codecs/tags/Id3Tags.h"
#include "engine/disk/ByteOrder.h"
#include "engine/disk/RawFile.h"
#include "engine/files/AudioCodecBridge.h"
#include "engine/files/RiffWalk.h"
#include "engine/files/WavFile.h"

namespace {

bool IsId(const TWavChunk& c, const char* id) { return std::memcmp(c.Id, id, 4) == 0; }
bool IsList(const TWavChunk& c, const char* type) {
  return IsId(c, "LIST") && c.Body.size() >= 4 && std::memcmp(c.Body.data(), type, 4) == 0;
}

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool IsUtf8(const std::string& s) {
  // The call returns 0 for invalid bytes and also for a length of 0, so an empty label counts as
  // not UTF-8 and is not used as a name.
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), nullptr, 0) > 0;
}

struct TCuePoint {
  uint32_t Id = 0;
  int64_t Frame = 0;
  const uint8_t* Record = nullptr;  // the point's 24 bytes in the cue chunk
};

// The records point into cue.Body, so the points must not outlive the chunk or a change of its
// body.
std::vector<TCuePoint> CuePoints(const TWavChunk& cue) {
  std::vector<TCuePoint> points;
  const std::vector<uint8_t>& b = cue.Body;
  if (b.size() < 4) return points;
  // The stored count is not relied on: a body of 52 bytes that claims 10 points yields min(10, 48
  // / 24) = 2.
  const size_t n = std::min<size_t>(GetLE32(b.data()), (b.size() - 4) / 24);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* r = b.data() + 4 + 24 * i;
    points.push_back({GetLE32(r), int64_t(GetLE32(r + 20)), r});  // the sample offset in the data chunk
  }
  return points;
}

// Each sub-chunk of an associated-data list (labl, note, ltxt and others)
// starts with the id of the cue point it belongs to.
struct TAdtlEntry {
  size_t At = 0, Size = 0;  // of the whole sub-chunk, padding included
  uint32_t Cue = 0;
  bool Label = false;
  std::string Text;           // of a label
  int64_t RegionFrames = -1;  // of a labelled region
};

std::vector<TAdtlEntry> AdtlEntries(const TWavChunk& list) {
  std::vector<TAdtlEntry> entries;
  const std::vector<uint8_t>& b = list.Body;
  // Entries start after the four bytes of the list type. One that runs past the body ends the
  // loop, and those before it are kept.
  for (size_t p = 4; p + 8 <= b.size();) {
    const uint32_t n = GetLE32(&b[p + 4]);
    if (p + 8 + n > b.size()) break;
    TAdtlEntry e;
    e.At = p;
    // An odd body takes a pad byte, which the last entry may lack: n = 7 gives 16 bytes, or 15
    // where the list ends without the pad.
    e.Size = std::min<size_t>(8 + size_t(n) + (n & 1), b.size() - p);
    if (n >= 4) e.Cue = GetLE32(&b[p + 8]);
    if (std::memcmp(&b[p], "labl", 4) == 0 && n > 4) {
      e.Label = true;
      e.Text.assign(reinterpret_cast<const char*>(&b[p + 12]), n - 4);
      // The text ends at its first zero, so the terminator and anything after it stay out of the
      // messages.
      e.Text.erase(std::find(e.Text.begin(), e.Text.end(), '\0'), e.Text.end());
    }
    if (std::memcmp(&b[p], "ltxt", 4) == 0 && n >= 8) e.RegionFrames = GetLE32(&b[p + 12]);
    p += e.Size;
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string Seconds(int64_t frame, int rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", rate > 0 ? double(frame) / rate : 0.0);
  return text;
}

}  // namespace

TWavChunks ReadWavChunks(const std::string& path) {
  TWavChunks chunks;
  TRawFile file(path, TRawFile::TMode::Read);
  TRiffWalk walk = TRiffWalk::OfWave(file);
  const uint64_t size = walk.GetSize();
  bool formatSeen = false, dataSeen = false;
  // Until a format chunk has been read, any byte position counts as a frame boundary.
  uint32_t frameBytes = 1;
  for (TRiffChunk ch; walk.Next(ch);) {
    const uint64_t body = ch.Body();
    // A streamed file's data runs to the end, or to the chunks its writer put
    // after it; so does a data chunk of size 0 with no chunk after it.
    if (ch.Is("data") && DataRunsToEnd(file, body, ch.Size, size)) {
      dataSeen = true;
      walk.JumpTo(StreamedDataEnd(file, body, frameBytes));
      continue;
    }
    // The two flags tell whether the format and the audio still lie ahead, which decides how a tag
    // chunk with a wrong size is measured.
    const TWavChunkSize sized = WavChunkSize(file, ch, size, formatSeen, dataSeen);
    const uint32_t n = sized.Bytes;
    // A chunk that is no chunk or runs past the end stops the walk; what was collected up to there
    // is returned.
    if (!ch.HasIdText() || body + n > size) break;
    file.Seek(body);
    if (ch.Is("fmt ")) {
      formatSeen = true;
      if (TWavCoding coding; ReadWavCoding(file, body, n, coding)) {
        chunks.Channels = coding.Channels;
        chunks.Rate = coding.Rate;
        chunks.Bits = coding.Bits;
        chunks.Float = coding.Tag == kWavTagFloat;
        frameBytes = std::max(coding.BlockAlign, 1);
      }
    } else if (ch.Is("data")) {
      dataSeen = true;
    } else if (!ch.Is("fact")) {
      TWavChunk c;
      std::memcpy(c.Id, ch.Id, 4);
      c.Body.resize(n);
      if (n) file.ReadExact(c.Body.data(), n);
      c.BeforeData = !dataSeen;
      // The writer makes the INFO list from the document's tags.
      if (!IsList(c, "INFO")) chunks.List.push_back(std::move(c));
    }
    // A corrected size gives the exact place of the next chunk, so the walk jumps there instead of
    // deriving it from the size.
    if (sized.NextAtEnd)
      walk.JumpTo(body + n);
    else
      walk.Resize(ch, n);
  }
  return chunks;
}

std::vector<uint8_t> WavChunkBytes(const TWavChunks& chunks, bool beforeData) {
  std::vector<uint8_t> bytes;
  for (const TWavChunk& c : chunks.List) {
    if (c.BeforeData != beforeData) continue;
    bytes.insert(bytes.end(), c.Id, c.Id + 4);
    // The size leaves out the pad byte: a body of 5 bytes is written as 8 + 5 + 1 = 14 bytes with
    // 5 in its header.
    PutLE32(bytes, uint32_t(c.Body.size()));
    bytes.insert(bytes.end(), c.Body.begin(), c.Body.end());
    if (c.Body.size() & 1) bytes.push_back(0);
  }
  return bytes;
}

namespace {

// Chunks whose whole content is computed from the samples, and what they hold
// in the user's words.
const struct {
  const char* Id;
  const char* Holds;
} kSampleChunks[] = {{"PEAK", "the peak levels"},
                     {"levl", "the peak envelope"},
                     {"MD5 ", "the audio checksum"},
                     {"md5 ", "the audio checksum"}};

const char* SampleChunkHolds(const TWavChunk& c) {
  for (const auto& k : kSampleChunks)
    if (IsId(c, k.Id)) return k.Holds;
  return nullptr;
}

}  // namespace

bool IsId3(const TWavChunk& c) { return IsId(c, "id3 ") || IsId(c, "ID3 "); }
bool IsBext(const TWavChunk& c) { return IsId(c, "bext"); }

void MoveTimeReference(std::vector<uint8_t>& bext, int rate, int64_t frames, int framesRate, int newRate) {
  constexpr size_t kAt = 338;  // after the texts, the date and the time
  // A body too short for the field, or an unknown rate, leaves the bytes as they are.
  if (bext.size() < kAt + 8 || rate <= 0 || framesRate <= 0 || newRate <= 0) return;
  uint64_t reference = GetLE64(&bext[kAt]);
  // With equal rates the sum stays in integers and is exact. Otherwise both parts are added as
  // seconds: 48000 at 48000 Hz plus 22050 frames at 44100 Hz is 1.5 s, which is 144000 at 96000
  // Hz.
  if (rate == framesRate && rate == newRate)
    reference += uint64_t(frames);
  else
    reference = uint64_t(std::llround((double(reference) / rate + double(frames) / framesRate) * newRate));
  SetLE64(&bext[kAt], reference);
}

TWavChunksKept CarriedWavChunks(const TWavChunks& fromFile, const TWavChunksWrite& written) {
  TWavChunksKept result;
  result.Chunks.Rate = written.Rate;
  result.Chunks.Channels = written.Channels;
  result.Chunks.Bits = written.Bits;
  result.Chunks.Float = written.Float;
  const bool rateKept = written.Rate == fromFile.Rate;
  // Positions in [from, to) stay true, moved back by from.
  const int64_t from = written.From;
  // At another rate the range is empty, so no cue point or loop stays. With From 1000, Kept 3000
  // and To 5000 the range is [1000, 3000), and a cue at 2500 moves to 1500.
  const int64_t to = rateKept ? std::min(written.Kept, written.To) : from;
  const bool whole = from == 0 && written.To == kAllPositionsKept;
  // Kept plays no part here: a change to the samples counts only through AudioChanged.
  const bool samplesKept = !written.AudioChanged && whole && rateKept && written.Channels == fromFile.Channels &&
                           written.Bits == fromFile.Bits && written.Float == fromFile.Float;
  auto inside = [&](int64_t frame) { return frame >= from && frame < to; };

  // The cue points that stay, and the names of those that go.
  std::set<uint32_t> droppedCues;
  std::vector<TCuePoint> allPoints;
  // This needs a pass of its own, because a label list may stand before the cue chunk it refers
  // to.
  for (const TWavChunk& c : fromFile.List)
    if (IsId(c, "cue "))
      for (const TCuePoint& p : CuePoints(c)) {
        allPoints.push_back(p);
        // Points are dropped by id: where two share one, a single point outside the range removes
        // both.
        if (!inside(p.Frame)) droppedCues.insert(p.Id);
      }
  std::map<uint32_t, std::string> labels;
  size_t droppedNotes = 0, droppedLoops = 0;
  std::vector<uint32_t> droppedRegions;  // of points that stay
  bool droppedSampler = false;
  std::vector<std::string> droppedValues;
  for (const TWavChunk& c : fromFile.List) {
    // The branches below patch this copy or skip the chunk with continue; a chunk that matches
    // none of them passes through unchanged.
    TWavChunk k = c;
    if (IsId(c, "cue ")) {
      // The first four bytes are held for the count, which is known only after the loop.
      std::vector<uint8_t> body(4);
      uint32_t count = 0;
      for (const TCuePoint& p : CuePoints(c)) {
        if (droppedCues.count(p.Id)) continue;
        const size_t at = body.size();
        body.insert(body.end(), p.Record, p.Record + 24);
        // The play-order position, where the file gives it, is the same frame.
        if (GetLE32(p.Record + 4) == uint32_t(p.Frame)) SetLE32(&body[at + 4], uint32_t(p.Frame - from));
        SetLE32(&body[at + 20], uint32_t(p.Frame - from));
        ++count;
      }
      if (count == 0) continue;
      SetLE32(&body[0], count);
      k.Body = std::move(body);
    } else if (IsList(c, "adtl")) {
      std::vector<uint8_t> body(c.Body.begin(), c.Body.begin() + 4);
      for (const TAdtlEntry& e : AdtlEntries(c)) {
        // Labels are gathered before the entry is judged, since the message names dropped points
        // by them. The first label of a cue wins.
        if (e.Label && IsUtf8(e.Text)) labels.emplace(e.Cue, e.Text);
        bool keep = !droppedCues.count(e.Cue);
        if (keep && e.RegionFrames >= 0) {
          // A labelled region also needs its end inside.
          auto point =
              std::find_if(allPoints.begin(), allPoints.end(), [&](const TCuePoint& p) { return p.Id == e.Cue; });
          // The end is exclusive, so a region of 500 frames from 1000 still fits when to is 1500.
          // A region whose cue point is not found stays.
          keep = point == allPoints.end() || point->Frame + e.RegionFrames <= to;
        }
        if (keep)
          body.insert(body.end(), c.Body.begin() + e.At, c.Body.begin() + e.At + e.Size);
        else if (droppedCues.count(e.Cue))
          ++droppedNotes;
        else
          droppedRegions.push_back(e.Cue);
      }
      // Only the list type is left, so the list goes.
      if (body.size() == 4) continue;
      k.Body = std::move(body);
    } else if (IsId(c, "smpl")) {
      // Its sample period and loops are counted at the file's own rate.
      if (!rateKept || c.Body.size() < 36) {
        droppedSampler = true;
        continue;
      }
      const size_t loops = std::min<size_t>(GetLE32(&c.Body[28]), (c.Body.size() - 36) / 24);
      std::vector<uint8_t> body(c.Body.begin(), c.Body.begin() + 36);
      uint32_t count = 0;
      for (size_t i = 0; i < loops; ++i) {
        const uint8_t* loop = &c.Body[36 + 24 * i];
        const int64_t first = GetLE32(loop + 8), last = GetLE32(loop + 12);
        // The last frame belongs to the loop, so it must lie inside too: with the range [100, 200)
        // a loop from 100 to 199 becomes 0 to 99.
        if (!inside(first) || !inside(last)) {
          ++droppedLoops;
          continue;
        }
        const size_t at = body.size();
        body.insert(body.end(), loop, loop + 24);
        SetLE32(&body[at + 8], uint32_t(first - from));
        SetLE32(&body[at + 12], uint32_t(last - from));
        ++count;
      }
      // Whatever follows the loops is kept. The chunk stays even when no loop does, with a count
      // of 0.
      body.insert(body.end(), c.Body.begin() + 36 + 24 * loops, c.Body.end());
      SetLE32(&body[28], count);
      k.Body = std::move(body);
    } else if (const char* holds = SampleChunkHolds(c)) {
      if (!samplesKept) {
        // Id has no terminating zero, so its length is given.
        droppedValues.push_back(std::string(holds) + " (" + std::string(c.Id, 4) + " chunk)");
        continue;
      }
    } else if (IsBext(c)) {
      // The part's start is counted at the rate of the audio, which may differ from both the
      // file's rate and the one written.
      MoveTimeReference(k.Body, fromFile.Rate, from, written.AudioRate ? written.AudioRate : fromFile.Rate,
                        written.Rate);
    } else if (IsId3(c)) {
      const TCodecTags tags = written.Tags ? ToCodecTags(*written.Tags) : TCodecTags{};
      std::vector<unsigned char> tag = RewriteId3v2(c.Body, written.Tags ? &tags : nullptr, !samplesKept);
      if (tag.empty()) continue;
      k.Body.assign(tag.begin(), tag.end());
    }
    result.Chunks.List.push_back(std::move(k));
  }

  // A point without a usable label is named by its time, such as "at 1.500 s".
  auto nameOf = [&](const TCuePoint& p) {
    auto label = labels.find(p.Id);
    return label != labels.end() ? "\"" + label->second + "\"" : "at " + Seconds(p.Frame, fromFile.Rate);
  };
  std::vector<std::string> parts;
  if (!droppedCues.empty()) {
    std::string names;
    for (const TCuePoint& p : allPoints)
      if (droppedCues.count(p.Id)) names += (names.empty() ? "" : ", ") + nameOf(p);
    parts.push_back(Plural(droppedCues.size(), "cue point", "cue points") + " (" + names + ")" +
                    (!droppedNotes             ? ""
                     : droppedCues.size() == 1 ? " with its label"
                                               : " with their labels"));
  }
  if (!droppedRegions.empty()) {
    // The point stays; the length of its region goes.
    std::string names;
    for (const TCuePoint& p : allPoints)
      if (std::find(droppedRegions.begin(), droppedRegions.end(), p.Id) != droppedRegions.end())
        names += (names.empty() ? "" : ", ") + nameOf(p);
    parts.push_back(Plural(droppedRegions.size(), "labelled region", "labelled regions") +
                    (names.empty() ? "" : " (" + names + ")"));
  }
  if (droppedSampler)
    parts.push_back("the sampler chunk (its loops and timing are for " + std::to_string(fromFile.Rate) + " Hz)");
  else if (droppedLoops)
    parts.push_back(Plural(droppedLoops, "sampler loop", "sampler loops"));
  parts.insert(parts.end(), droppedValues.begin(), droppedValues.end());
  // Joins the parts as "a", "a and b" or "a, b and c".
  for (size_t i = 0; i < parts.size(); ++i)
    result.Dropped += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return result;
}
