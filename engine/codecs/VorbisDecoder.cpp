#include "engine/codecs/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/Downmix.h"
#include "engine/codecs/FiniteSamples.h"
#include "engine/codecs/tags/VorbisComments.h"
#include "engine/disk/ByteOrder.h"

namespace {

// True when text reads as a comment: a name of printable ASCII but '=', then '='.
bool LooksLikeComment(const unsigned char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == '=') return i > 0;
    if (text[i] < 0x20 || text[i] > 0x7D) return false;
  }
  return false;
}

// The comments of a comment header from at on, count of them, then its
// framing byte; false when they do not end so. What follows that byte is no
// part of the header (some writers leave room there for the comments to
// grow), nor is a comment without '=' damage: readers pass both by. A header
// being mended needs more to tell one length from another: each comment must
// read as one, and only zeros follow the framing byte.
bool CommentsFrom(const std::vector<unsigned char>& p, size_t at, uint32_t count, std::vector<std::string>* out,
                  bool mending) {
  for (uint32_t i = 0; i < count; ++i) {
    if (p.size() - at < 5) return false;
    const uint32_t n = GetLE32(&p[at]);
    if (n > p.size() - at - 5 || (mending && !LooksLikeComment(&p[at + 4], n))) return false;
    if (out) out->emplace_back(reinterpret_cast<const char*>(&p[at + 4]), n);
    at += 4 + n;
  }
  return at < p.size() && (p[at] & 1) &&
         (!mending || std::all_of(p.begin() + std::ptrdiff_t(at + 1), p.end(), [](unsigned char b) { return b == 0; }));
}

// The comments from at on, each reading as one, up to a framing byte that
// only zeros follow: as many as are there, whatever count the header gives.
// False where they do not end so.
bool CommentsToEnd(const std::vector<unsigned char>& p, size_t at, std::vector<std::string>& out) {
  out.clear();
  while (at >= p.size() || !(p[at] & 1) ||
         !std::all_of(p.begin() + std::ptrdiff_t(at + 1), p.end(), [](unsigned char b) { return b == 0; })) {
    if (at > p.size() || p.size() - at < 5) return false;
    const uint32_t n = GetLE32(&p[at]);
    if (n > p.size() - at - 5 || !LooksLikeComment(&p[at + 4], n)) return false;
    out.emplace_back(reinterpret_cast<const char*>(&p[at + 4]), n);
    at += 4 + n;
  }
  return true;
}

// Reads a Vorbis comment header as the decoder does; of a damaged one, the
// comments that can still be read: those before the damage, and those after a
// comment whose length lies, where some length of it lets all the rest read
// to the header's end; all of them where only their count lies. True when
// the header is whole; where it is not, mended says what was wrong where all
// of it was read none the less (a count, or one comment's length), and is
// empty where comments were lost.
bool ReadCommentHeader(const std::vector<unsigned char>& p, std::vector<std::string>& comments,
                       std::string* mended = nullptr) {
  comments.clear();
  if (mended) mended->clear();
  if (p.size() < 16 || std::memcmp(p.data(), "\x03vorbis", 7) != 0) return false;
  const uint32_t vendor = GetLE32(&p[7]);
  if (vendor > p.size() - 16) return false;
  size_t at = 11 + vendor;
  const uint32_t count = GetLE32(&p[at]);
  at += 4;
  const bool whole = CommentsFrom(p, at, count, &comments, false);
  // A count that is wrong, where the comments run to the header's end: the
  // decoder would pass by those it does not count, or read none.
  if (std::vector<std::string> all; CommentsToEnd(p, at, all) && all.size() != count) {
    if (mended)
      *mended = "it counts " + std::to_string(count) + (count == 1 ? " comment" : " comments") + " where it holds " +
                std::to_string(all.size());
    comments = std::move(all);
    return false;
  }
  if (whole) return true;
  comments.clear();
  for (uint32_t i = 0; i < count && p.size() - at >= 5; ++i) {
    const uint32_t n = GetLE32(&p[at]);
    // Another length for this comment, after which the others read to the end.
    for (size_t m = 0; m + at + 5 <= p.size(); ++m) {
      if (m == n || !LooksLikeComment(&p[at + 4], m)) continue;
      std::vector<std::string> rest;
      if (!CommentsFrom(p, at + 4 + m, count - i - 1, &rest, true)) continue;
      comments.emplace_back(reinterpret_cast<const char*>(&p[at + 4]), m);
      comments.insert(comments.end(), rest.begin(), rest.end());
      if (mended)
        *mended = "the length of its \"" + comments[i].substr(0, comments[i].find('=')) + "\" comment is wrong";
      return false;
    }
    if (n > p.size() - at - 5 || !LooksLikeComment(&p[at + 4], n)) break;
    comments.emplace_back(reinterpret_cast<const char*>(&p[at + 4]), n);
    at += 4 + n;
  }
  return false;
}

// The file's pages as the library reads them, but for a stream that begins
// under a serial number already used (files of one encoder joined with cat
// repeat it), which gets a new one: the library would take the new stream's
// headers for audio of the old. A stream's comment header that the library
// would refuse (its audio with it) is replaced by an empty one of the same
// size; the comments that can be read are kept here.
class TPageReader {
public:
  explicit TPageReader(TDiskFile& file) : File(file) { ogg_sync_init(&Sync); }
  ~TPageReader() { ogg_sync_clear(&Sync); }
  size_t Read(unsigned char* to, size_t bytes) {
    size_t done = 0;
    while (done < bytes) {
      if (!Ready.empty() && At < Ready.front().size()) {
        std::vector<unsigned char>& page = Ready.front();
        size_t n = std::min(bytes - done, page.size() - At);
        std::memcpy(to + done, page.data() + At, n);
        At += n, done += n;
        continue;
      }
      if (!Ready.empty()) {
        Ready.pop_front();
        At = 0;
        continue;
      }
      ogg_page page;
      if (const long r = ogg_sync_pageseek(&Sync, &page); r != 0) {
        if (r > 0)
          Take(page);
        else
          TakeFailed(r);
        continue;
      }
      char* buffer = ogg_sync_buffer(&Sync, 65536);
      size_t n = File.Read(buffer, 65536);
      if (n == 0) {
        // A comment header the file never finishes goes as it is.
        for (auto& p : Held) Ready.push_back(std::move(p));
        Held.clear();
        if (Ready.empty()) break;
        continue;
      }
      ogg_sync_wrote(&Sync, long(n));
    }
    return done;
  }
  // Whether a stream's comment header was damaged, and the comments of the
  // first stream's that could be read; whether comments were lost with it,
  // and what was wrong with the first stream's where all of it was read.
  bool CommentsDamaged() const { return Damaged; }
  const std::vector<std::string>& GetComments() const { return Comments; }
  bool CommentsLost() const { return Lost; }
  const std::string& GetMended() const { return Mended; }

private:
  // A whole page of a stream's headers that fails its checksum goes on to
  // the library as it is (which leaves it out), unless the comment header in
  // it is damaged: the damage then is the comment header's, and the page
  // goes with an empty one in its place.
  void TakeFailed(long skipped) {
    unsigned char* bad = Sync.data + Sync.returned + skipped;
    const long bytes = Sync.fill - (Sync.returned + skipped);
    if (Header.Packets >= 2 || bytes < 27 || std::memcmp(bad, "OggS", 4) != 0 || GetLE32(bad + 14) != Header.Serial ||
        bytes < 27 + bad[26])
      return;
    long length = 27 + bad[26];
    for (int i = 0; i < bad[26]; ++i) length += bad[27 + i];
    if (length > bytes) return;
    ogg_page page{bad, 27 + bad[26], bad + 27 + bad[26], length - 27 - bad[26]};
    Take(page);
    Sync.returned = int(bad + length - Sync.data);
  }

  void Take(ogg_page& page) {
    const uint32_t serial = uint32_t(ogg_page_serialno(&page));
    if (ogg_page_bos(&page)) {
      if (Used.count(serial)) {
        uint32_t fresh = serial;
        while (Used.count(fresh)) ++fresh;
        Renamed[serial] = fresh;
        Used.insert(fresh);
      } else {
        Used.insert(serial);
      }
      Header = {};
      Header.Serial = serial;
      Header.Packets = page.body_len >= 7 && std::memcmp(page.body, "\x01vorbis", 7) == 0 ? 0 : 2;
    }
    if (auto it = Renamed.find(serial); it != Renamed.end()) {
      for (int i = 0; i < 4; ++i) page.header[14 + i] = (unsigned char)(it->second >> (8 * i));
      ogg_page_checksum_set(&page);
    }
    std::vector<unsigned char> bytes(page.header, page.header + page.header_len);
    bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    if (serial != Header.Serial || Header.Packets >= 2) {
      Ready.push_back(std::move(bytes));
      return;
    }
    // Where the comment header's bytes lie in the pages held back.
    const int segments = page.header[26];
    size_t at = size_t(27 + segments);
    for (int i = 0; i < segments && Header.Packets < 2; ++i) {
      const size_t lace = page.header[27 + i];
      if (Header.Packets == 1) Header.Parts.push_back({Held.size(), at, lace});
      at += lace;
      if (lace < 255) ++Header.Packets;
    }
    Held.push_back(std::move(bytes));
    if (Header.Packets < 2) return;
    MendCommentHeader();
    for (auto& p : Held) Ready.push_back(std::move(p));
    Held.clear();
  }

  void MendCommentHeader() {
    std::vector<unsigned char> packet;
    for (const TPart& part : Header.Parts)
      packet.insert(packet.end(), Held[part.Page].begin() + std::ptrdiff_t(part.At),
                    Held[part.Page].begin() + std::ptrdiff_t(part.At + part.Bytes));
    std::vector<std::string> comments;
    std::string mended;
    const bool whole = ReadCommentHeader(packet, comments, &mended);
    if (First) Comments = std::move(comments), Mended = mended;
    First = false;
    if (whole || packet.size() < 16 || std::memcmp(packet.data(), "\x03vorbis", 7) != 0) return;
    Damaged = true;
    Lost = Lost || mended.empty();
    // An empty header of the same size: its vendor string takes the rest.
    std::vector<unsigned char> empty(packet.size(), ' ');
    std::memcpy(empty.data(), "\x03vorbis", 7);
    const uint32_t vendor = uint32_t(packet.size() - 16);
    for (int i = 0; i < 4; ++i) empty[size_t(7 + i)] = (unsigned char)(vendor >> (8 * i));
    std::memset(&empty[11 + vendor], 0, 4);
    empty.back() = 1;
    size_t from = 0;
    for (const TPart& part : Header.Parts) {
      std::memcpy(Held[part.Page].data() + part.At, empty.data() + from, part.Bytes);
      from += part.Bytes;
    }
    for (std::vector<unsigned char>& bytes : Held) {
      ogg_page page{bytes.data(), long(27 + bytes[26]), bytes.data() + 27 + bytes[26],
                    long(bytes.size() - 27 - bytes[26])};
      ogg_page_checksum_set(&page);
    }
  }

  struct TPart {
    size_t Page, At, Bytes;
  };
  struct THeader {
    uint32_t Serial = 0;
    int Packets = 2;  // of the stream's headers read: from 2 on, its pages pass
    std::vector<TPart> Parts;
  };

  TDiskFile& File;
  ogg_sync_state Sync;
  std::deque<std::vector<unsigned char>> Ready;
  size_t At = 0;
  std::vector<std::vector<unsigned char>> Held;  // until the comment header is whole
  THeader Header;
  bool First = true, Damaged = false, Lost = false;
  std::vector<std::string> Comments;
  std::string Mended;
  std::set<uint32_t> Used;
  std::map<uint32_t, uint32_t> Renamed;
};

size_t ReadCallback(void* ptr, size_t size, size_t n, void* source) {
  try {
    return static_cast<TPageReader*>(source)->Read(static_cast<unsigned char*>(ptr), size * n) / (size ? size : 1);
  } catch (const EDiskError&) {
    return 0;
  }
}

// What the pages of a file tell of its Vorbis streams.
struct TPageCount {
  // The samples of every stream, one after the other as a joined file holds
  // them, counted at the rate of the first: the end of the last page of each.
  int64_t Samples = 0;
  bool Ended = true;       // every stream has its last page, the one that says it ends
  bool Damaged = false;    // pages fail their checksum (or bytes between pages are no page)
  bool CutInPage = false;  // the file ends inside a page
  bool Audio = false;      // some page of audio is whole
  // The comment header of each stream after the first, as its pages hold it.
  std::vector<std::vector<unsigned char>> LaterComments;
};

// The packets of a stream's pages, up to its comment header.
class TCommentHeaderOf {
public:
  explicit TCommentHeaderOf(long serial) { ogg_stream_init(&Stream, int(serial)); }
  ~TCommentHeaderOf() { ogg_stream_clear(&Stream); }
  TCommentHeaderOf(const TCommentHeaderOf&) = delete;
  TCommentHeaderOf& operator=(const TCommentHeaderOf&) = delete;
  // Takes a page of the stream; true once the comment header is whole.
  bool Take(ogg_page& page) {
    ogg_stream_pagein(&Stream, &page);
    for (ogg_packet p; Packets < 2 && ogg_stream_packetout(&Stream, &p) == 1;)
      if (++Packets == 2) Header.assign(p.packet, p.packet + p.bytes);
    return Packets == 2;
  }
  std::vector<unsigned char> Header;

private:
  ogg_stream_state Stream;
  int Packets = 0;
};

// The most samples a page of packets can end after the page before it: a
// packet gives at most half the longest block.
constexpr int64_t kMostSamplesOfPacket = 4096;

TPageCount CountSamples(TDiskFile& f) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  ogg_page page;
  struct TStream {
    long Serial;
    int64_t Rate, Last;
    bool Ended;
    std::shared_ptr<TCommentHeaderOf> Comments;  // until its comment header is whole
  };
  std::vector<TStream> streams;
  TPageCount count;
  auto streamOf = [&](long serial) -> TStream* {
    for (auto s = streams.rbegin(); s != streams.rend(); ++s)
      if (s->Serial == serial) return &*s;
    return nullptr;
  };
  for (;;) {
    const long r = ogg_sync_pageseek(&sync, &page);
    if (r > 0) {
      const long serial = ogg_page_serialno(&page);
      if (ogg_page_bos(&page) && page.body_len >= 16 && std::memcmp(page.body, "\x01vorbis", 7) == 0) {
        const int64_t rate = GetLE32(page.body + 12);
        if (rate > 0) streams.push_back({serial, rate, 0, false, std::make_shared<TCommentHeaderOf>(serial)});
      }
      if (TStream* s = streamOf(serial)) {
        if (s->Comments && s->Comments->Take(page)) {
          if (s != &streams[0]) count.LaterComments.push_back(std::move(s->Comments->Header));
          s->Comments.reset();
        }
        if (ogg_page_granulepos(&page) > 0) s->Last = ogg_page_granulepos(&page), count.Audio = true;
        if (ogg_page_eos(&page)) s->Ended = true;
      }
      continue;
    }
    if (r < 0) {
      // A whole page that fails its checksum (bytes that are no page are
      // skipped unsaid: a tag some programs append): its own count of
      // samples is taken where it follows on from the page before, as a
      // damaged one that ends the stream does.
      const unsigned char* bad = sync.data + sync.returned + r;
      const long bytes = sync.fill - (sync.returned + r);
      if (bytes >= 27 && std::memcmp(bad, "OggS", 4) == 0 && bad[4] == 0 && bytes >= 27 + bad[26]) {
        int64_t body = 0, packets = 0;
        for (int i = 0; i < bad[26]; ++i) body += bad[27 + i], packets += bad[27 + i] < 255;
        if (27 + bad[26] + body > bytes) continue;
        count.Damaged = true;
        const int64_t granule = int64_t(GetLE64(bad + 6));
        TStream* s = streamOf(long(GetLE32(bad + 14)));
        if (s && granule > s->Last && granule - s->Last <= packets * kMostSamplesOfPacket) {
          s->Last = granule;
          if (bad[5] & 4) s->Ended = true;
        }
      }
      continue;
    }
    char* buffer = ogg_sync_buffer(&sync, 65536);
    size_t n = f.Read(buffer, 65536);
    if (n == 0) break;
    ogg_sync_wrote(&sync, long(n));
  }
  // What is left is the start of a page the file ends in.
  const long left = sync.fill - sync.returned;
  count.CutInPage = left > 0 && std::memcmp(sync.data + sync.returned, "OggS", size_t(std::min(left, 4L))) == 0;
  ogg_sync_clear(&sync);
  for (const TStream& s : streams) {
    count.Samples +=
        streams[0].Rate == s.Rate ? s.Last : int64_t(std::llround(double(s.Last) * streams[0].Rate / s.Rate));
    count.Ended = count.Ended && s.Ended;
  }
  return count;
}

// Vorbis fixes the speakers of up to eight channels; beyond that they are the application's.
std::vector<double> VorbisDownmix(int channels, int outChannels) {
  static const std::vector<AVChannel> kOrders[9] = {
      {},
      {},
      {},
      {AV_CHAN_FRONT_LEFT, AV_CHAN_FRONT_CENTER, AV_CHAN_FRONT_RIGHT},
      {AV_CHAN_FRONT_LEFT, AV_CHAN_FRONT_RIGHT, AV_CHAN_BACK_LEFT, AV_CHAN_BACK_RIGHT},
      {AV_CHAN_FRONT_LEFT, AV_CHAN_FRONT_CENTER, AV_CHAN_FRONT_RIGHT, AV_CHAN_BACK_LEFT, AV_CHAN_BACK_RIGHT},
      {AV_CHAN_FRONT_LEFT, AV_CHAN_FRONT_CENTER, AV_CHAN_FRONT_RIGHT, AV_CHAN_BACK_LEFT, AV_CHAN_BACK_RIGHT,
       AV_CHAN_LOW_FREQUENCY},
      {AV_CHAN_FRONT_LEFT, AV_CHAN_FRONT_CENTER, AV_CHAN_FRONT_RIGHT, AV_CHAN_SIDE_LEFT, AV_CHAN_SIDE_RIGHT,
       AV_CHAN_BACK_CENTER, AV_CHAN_LOW_FREQUENCY},
      {AV_CHAN_FRONT_LEFT, AV_CHAN_FRONT_CENTER, AV_CHAN_FRONT_RIGHT, AV_CHAN_SIDE_LEFT, AV_CHAN_SIDE_RIGHT,
       AV_CHAN_BACK_LEFT, AV_CHAN_BACK_RIGHT, AV_CHAN_LOW_FREQUENCY}};
  std::vector<AVChannel> speakers =
      channels >= 3 && channels <= 8 ? kOrders[channels] : std::vector<AVChannel>(size_t(channels), AV_CHAN_UNKNOWN);
  return DownmixMatrix(speakers, outChannels);
}

// Planes of channels into interleaved frames of outChannels.
void MixDown(float** pcm, long n, int channels, const std::vector<double>& mix, int outChannels, float* dst) {
  if (channels == outChannels && channels <= 2) {
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) dst[i * channels + c] = pcm[c][i];
  } else {
    for (long i = 0; i < n; ++i)
      for (int o = 0; o < outChannels; ++o) {
        double v = 0;
        for (int c = 0; c < channels; ++c) v += mix[size_t(o * channels + c)] * pcm[c][i];
        dst[i * outChannels + o] = float(v);
      }
  }
  ZeroNonFinite(dst, size_t(n) * outChannels);
}

}  // namespace

struct TVorbisDecoder::TState {
  explicit TState(TDiskFile& file) : Pages(file) {}
  ~TState() {
    if (Open) ov_clear(&Vf);
  }
  TPageReader Pages;
  OggVorbis_File Vf;
  bool Open = false;
};

bool IsOggVorbis(const std::string& path) {
  TDiskFile f(path, TDiskFile::TMode::Read);
  unsigned char head[64] = {};
  size_t n = f.Read(head, sizeof head);
  if (n < 28 + 7 || std::memcmp(head, "OggS", 4) != 0) return false;
  size_t body = 27 + size_t(head[26]);  // after the segment table
  return body + 7 <= n && std::memcmp(head + body, "\x01vorbis", 7) == 0;
}

TVorbisDecoder::TVorbisDecoder(const std::string& path)
    : Path(path),
      File(std::make_unique<TDiskFile>(path, TDiskFile::TMode::Read)),
      State(std::make_unique<TState>(*File)) {
  // The length comes from the pages' own sample counts; the decoder then
  // reads straight through, which also serves a file cut off at the end.
  const TPageCount count = CountSamples(*File);
  Length = count.Samples;
  // Pages of audio that all fail their checksums leave nothing to open.
  if (count.Damaged && !count.Audio) throw EDiskError(NothingDecodable());
  File->Seek(0);
  ov_callbacks io = {ReadCallback, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&State->Pages, &State->Vf, nullptr, 0, io) != 0)
    throw EDiskError("The file \"" + path + "\" is damaged or is not Ogg Vorbis audio.");
  State->Open = true;
  vorbis_info* vi = ov_info(&State->Vf, -1);
  if (!vi || vi->channels < 1 || vi->rate <= 0)
    throw EDiskError("The file \"" + path + "\" is damaged: it has no sample rate or channels.");
  Rate = int(vi->rate), FileChannels = vi->channels, Channels = FileChannels == 1 ? 1 : 2;
  // A stream without its last page was cut, unless that page is there and
  // fails its checksum: damage, whose time the page's own count gives.
  Unended = !count.Ended && (count.CutInPage || !count.Damaged);
  DamagedEnd = !count.Ended && !Unended;
  if (Unended) Truncation = UnendedStreamText(path, Length, Rate);
  BitRate = int(vi->bitrate_nominal > 0 ? vi->bitrate_nominal : ov_bitrate(&State->Vf, -1));
  std::vector<std::string> comments = State->Pages.GetComments();
  if (!State->Pages.CommentsDamaged()) {
    comments.clear();
    vorbis_comment* vc = ov_comment(&State->Vf, -1);
    for (int i = 0; vc && i < vc->comments; ++i)
      comments.emplace_back(vc->user_comments[i], size_t(vc->comment_lengths[i]));
  }
  for (const std::vector<unsigned char>& header : count.LaterComments) {
    std::vector<std::string> later;
    ReadCommentHeader(header, later);
    TakeLaterComments(comments, later);
  }
  Tags = ReadVorbisComments(comments);
  // Read whole for all that was wrong, which a save that writes its comments
  // anew says; the decoder says what was lost.
  if (const std::string& mended = State->Pages.GetMended(); !mended.empty())
    AddTagFault(Tags.Extras.Source.Damage, "Vorbis comment", mended, false);
}

TVorbisDecoder::~TVorbisDecoder() = default;

std::string TVorbisDecoder::NothingDecodable() const { return TDamageTally::NothingDecodableText(Path); }

void TVorbisDecoder::Silence(int64_t frames, int64_t at) {
  if (frames <= 0) return;
  Damage.Add(at, frames);
  Pending.insert(Pending.end(), size_t(frames) * Channels, 0.0f);
}

int64_t TVorbisDecoder::Read(float* out, int64_t frames) {
  int64_t done = 0;
  while (done < frames) {
    if (PendingAt < Pending.size()) {
      size_t n = std::min(size_t(frames - done) * Channels, Pending.size() - PendingAt);
      std::copy_n(Pending.data() + PendingAt, n, out + done * Channels);
      PendingAt += n;
      done += int64_t(n) / Channels;
      continue;
    }
    Pending.clear();
    PendingAt = 0;
    if (Ended) break;
    float** pcm = nullptr;
    int section = 0;
    long got = ov_read_float(&State->Vf, &pcm, int(std::min<int64_t>(frames - done, 4096)), &section);
    if (got == OV_HOLE) {
      // Where a joined file's next stream begins, the library reads the page
      // of its last header twice and takes that for a hole: nothing is lost.
      if (State->Vf.current_link != Section) {
        Section = State->Vf.current_link;
        continue;
      }
      // Pages are lost: what follows is held back until a page's count of
      // samples tells how much they held, which becomes silence before it.
      Holes = Holding = true;
      Damage.AddUntimed();
      continue;
    }
    if (got < 0) throw EDiskError(TDamageTally::UndecodableText(Path));
    if (got == 0) {
      Ended = true;
      if (Converter) {
        const std::vector<float>& tail = Converter->Convert(nullptr, 0);
        HeldBack.insert(HeldBack.end(), tail.begin(), tail.end());
      }
      // Lost pages no later page told the time of (the last page's count is
      // that of the stream's end), or damaged pages the stream ends in: the
      // time up to the stream's length is theirs.
      const int64_t at = Delivered + done, end = at + int64_t(HeldBack.size()) / Channels;
      if (Holding && end > 0) Silence(Length - end, at);
      Pending.insert(Pending.end(), HeldBack.begin(), HeldBack.end());
      HeldBack.clear();
      if (DamagedEnd && !Holding && end > 0) Silence(Length - end, end);
      Holding = false;
      continue;
    }
    Section = section;
    const int64_t now = ov_pcm_tell(&State->Vf), start = now - got;
    const bool resumed = Holding && start != PcmAt;
    const int64_t gap = resumed && start > PcmAt ? start - PcmAt : 0;
    PcmAt = now;
    // A joined file may change channels or rate from one stream to the next:
    // the later ones are converted to the first one's.
    const vorbis_info* vi = ov_info(&State->Vf, -1);
    const int channels = vi->channels, outChannels = channels == 1 ? 1 : 2, rate = int(vi->rate);
    if (channels != MixChannels) {
      Mix = VorbisDownmix(channels, outChannels);
      MixChannels = channels;
    }
    if (!Holding && rate == Rate && outChannels == Channels && !Converter) {
      MixDown(pcm, got, channels, Mix, Channels, out + done * Channels);
      done += got;
      continue;
    }
    std::vector<float> chunk;
    if (rate == Rate && outChannels == Channels && !Converter) {
      chunk.resize(size_t(got) * Channels);
      MixDown(pcm, got, channels, Mix, Channels, chunk.data());
    } else {
      if (Converter && (rate != ConverterRate || outChannels != ConverterChannels)) {
        chunk = Converter->Convert(nullptr, 0);
        Converter.reset();
      }
      if (!Converter) {
        Converter = std::make_unique<TSampleConverter>(rate, outChannels, Rate, Channels, AV_SAMPLE_FMT_FLT, false);
        ConverterRate = rate, ConverterChannels = outChannels;
      }
      Mixed.resize(size_t(got) * outChannels);
      MixDown(pcm, got, channels, Mix, outChannels, Mixed.data());
      const std::vector<float>& converted = Converter->Convert(Mixed.data(), got);
      chunk.insert(chunk.end(), converted.begin(), converted.end());
    }
    if (!Holding) {
      Pending.insert(Pending.end(), chunk.begin(), chunk.end());
      continue;
    }
    HeldBack.insert(HeldBack.end(), chunk.begin(), chunk.end());
    // A stream whose counts never resume is not held back for ever.
    if (!resumed && HeldBack.size() < size_t(Rate) * Channels * 60) continue;
    const int64_t at = Delivered + done;
    // No more than the file's length: a page's count can be damaged too.
    const int64_t most = std::max<int64_t>(0, Length - at - int64_t(HeldBack.size()) / Channels);
    Silence(std::min(most, rate == Rate ? gap : int64_t(std::llround(double(gap) * Rate / rate))), at);
    Pending.insert(Pending.end(), HeldBack.begin(), HeldBack.end());
    HeldBack.clear();
    Holding = false;
  }
  Delivered += done;
  if (done == 0 && Ended && Holes && Delivered == 0) throw EDiskError(NothingDecodable());
  // What was there is known now: the pages' own counts can be damaged too.
  if (done == 0 && Ended && Unended) Truncation = UnendedStreamText(Path, Delivered, Rate);
  return done;
}

std::string TVorbisDecoder::GetDamage() const {
  // A later stream's comment header is mended only as its pages are read.
  TDamageTally tally = Damage;
  if (State->Pages.CommentsLost()) tally.AddCommentDamage();
  return tally.Text(Path, Rate);
}
