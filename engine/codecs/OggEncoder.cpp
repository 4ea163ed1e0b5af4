#include "engine/codecs/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/tags/VorbisComments.h"
#include "engine/disk/ByteOrder.h"
#include "engine/disk/DiskFile.h"

namespace {

int SetUp(vorbis_info* vi, int rate, int channels, int kbps, int minKbps, int maxKbps, int quality) {
  if (rate < 8000 || rate > 192000 || channels < 1 || channels > 2) return -1;
  if (quality >= 0) return vorbis_encode_init_vbr(vi, channels, rate, std::clamp(quality, 0, 1000) / 1000.0f);
  if (kbps <= 0) return -1;
  if (minKbps > 0 || maxKbps > 0)
    return vorbis_encode_init(vi, channels, rate, maxKbps > 0 ? maxKbps * 1000 : -1, kbps * 1000,
                              minKbps > 0 ? minKbps * 1000 : -1);
  // An average alone: the coder steers towards it without the bit-rate
  // manager's bounds, which cost several times the encoding work.
  if (int r = vorbis_encode_setup_managed(vi, channels, rate, -1, kbps * 1000, -1)) return r;
  if (int r = vorbis_encode_ctl(vi, OV_ECTL_RATEMANAGE2_SET, nullptr)) return r;
  return vorbis_encode_setup_init(vi);
}

}  // namespace

bool CanWriteOgg(int rate, int channels, int kbps, int minKbps, int maxKbps) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  bool ok = SetUp(&vi, rate, channels, kbps, minKbps, maxKbps, -1) == 0;
  vorbis_info_clear(&vi);
  return ok;
}

bool OggCodedAs(const std::string& path, const TOggSettings& s) {
  // The identification header is the first packet, alone on the first page.
  unsigned char page[27 + 255 + 30];
  TDiskFile file(path, TDiskFile::TMode::Read);
  const size_t n = file.Read(page, sizeof page);
  if (n < 28 || std::memcmp(page, "OggS", 4) != 0) return false;
  const size_t at = 27 + size_t(page[26]);
  const unsigned char* id = page + at;
  if (n < at + 30 || std::memcmp(id, "\x01vorbis", 7) != 0) return false;
  auto le32 = [&](int i) { return int32_t(GetLE32(id + i)); };
  vorbis_info vi;
  vorbis_info_init(&vi);
  const bool same = SetUp(&vi, s.Rate, s.Channels, s.Kbps, s.MinKbps, s.MaxKbps, s.Quality) == 0 &&
                    id[11] == vi.channels && le32(12) == vi.rate && le32(16) == vi.bitrate_upper &&
                    le32(20) == vi.bitrate_nominal && le32(24) == vi.bitrate_lower &&
                    (1 << (id[28] & 15)) == vorbis_info_blocksize(&vi, 0) &&
                    (1 << (id[28] >> 4)) == vorbis_info_blocksize(&vi, 1);
  vorbis_info_clear(&vi);
  return same;
}

int ValidOggRate(int rate) { return std::clamp(rate, 8000, 192000); }

int NearestOggBitRate(int rate, int channels, int kbps) {
  // The coder's setup tables bound the bit rate a rate and channel count can
  // have; looking them up is cheap, the whole setup is tried only on a match.
  auto fits = [&](int k) {
    if (k < 1) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    bool ok = vorbis_encode_setup_managed(&vi, channels, rate, -1, k * 1000, -1) == 0;
    vorbis_info_clear(&vi);
    return ok && CanWriteOgg(rate, channels, k, 0, 0);
  };
  for (int d = 0; d <= 1000; ++d) {
    if (fits(kbps - d)) return kbps - d;
    if (fits(kbps + d)) return kbps + d;
  }
  return 0;
}

int OggQualityForBitRate(int kbps, int channels) {
  // The coder's nominal bit rates of its qualities 0 to 10 for stereo at 44.1
  // kHz; a mono stream takes about half.
  static const int Nominal[11] = {64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 500};
  const double k = channels == 1 ? kbps * 2.0 : kbps;
  if (k <= Nominal[0]) return 0;
  for (int q = 1; q <= 10; ++q)
    if (k <= Nominal[q])
      return int(std::lround((q - 1 + (k - Nominal[q - 1]) / double(Nominal[q] - Nominal[q - 1])) * 100));
  return 1000;
}

void AddVorbisComments(vorbis_comment* vc, const TCodecTags& tags) {
  for (const std::string& c : VorbisCommentsOf(tags)) vorbis_comment_add(vc, c.c_str());
}

struct TOggEncoder::TState {
  vorbis_info Info;
  vorbis_comment Comment;
  vorbis_dsp_state Dsp;
  vorbis_block Block;
  ogg_stream_state Stream;
  bool Started = false;
  TState() {
    vorbis_info_init(&Info);
    vorbis_comment_init(&Comment);
  }
  ~TState() {
    if (Started) {
      ogg_stream_clear(&Stream);
      vorbis_block_clear(&Block);
      vorbis_dsp_clear(&Dsp);
    }
    vorbis_comment_clear(&Comment);
    vorbis_info_clear(&Info);
  }
};

void WriteOggPage(TDiskFile& f, const ogg_page& page) {
  f.Write(page.header, size_t(page.header_len));
  f.Write(page.body, size_t(page.body_len));
}

TOggEncoder::TOggEncoder(const std::string& path, int inRate, int inChannels, const TOggSettings& s,
                         const TCodecTags& tags)
    : TConvertingEncoder(path, inChannels), State(std::make_unique<TState>()) {
  if (SetUp(&State->Info, s.Rate, s.Channels, s.Kbps, s.MinKbps, s.MaxKbps, s.Quality) != 0)
    throw EDiskError(
        "An Ogg Vorbis file cannot have " + std::to_string(s.Rate) + " Hz, " + std::to_string(s.Channels) +
        " channels at " +
        (s.Quality >= 0 ? "quality " + std::to_string(s.Quality / 10) + "%" : std::to_string(s.Kbps) + " kbit/s") +
        ".");
  Converter = std::make_unique<TSampleConverter>(inRate, inChannels, s.Rate, s.Channels);
  AddVorbisComments(&State->Comment, tags);
  vorbis_analysis_init(&State->Dsp, &State->Info);
  vorbis_block_init(&State->Dsp, &State->Block);
  // A serial number of the stream; a fixed one is as good as any for a file of one stream.
  ogg_stream_init(&State->Stream, 0x536f6e76);
  State->Started = true;
  Out = std::make_unique<TOutputFile>(path);
  ogg_packet id, comment, setup;
  vorbis_analysis_headerout(&State->Dsp, &State->Comment, &id, &comment, &setup);
  ogg_stream_packetin(&State->Stream, &id);
  ogg_stream_packetin(&State->Stream, &comment);
  ogg_stream_packetin(&State->Stream, &setup);
  // The headers end on a page of their own, as the format asks.
  ogg_page page;
  while (ogg_stream_flush(&State->Stream, &page)) WriteOggPage(Out->File(), page);
}

TOggEncoder::~TOggEncoder() = default;

void TOggEncoder::Encode(const std::vector<float>& frames, bool last) {
  const int channels = Converter->GetOutChannels();
  const int count = int(frames.size()) / channels;
  // The coder moves what it holds to the front of its buffer at every block
  // it takes: fed a piece of a block or two at a time, it moves little.
  constexpr int Piece = 1024;
  for (int at = 0; at < count || (at == 0 && last);) {
    const int n = std::min(Piece, count - at);
    if (n > 0) {
      float** planes = vorbis_analysis_buffer(&State->Dsp, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) planes[c][i] = frames[size_t(at + i) * channels + c];
      vorbis_analysis_wrote(&State->Dsp, n);
    }
    at += n;
    if (last && at >= count) vorbis_analysis_wrote(&State->Dsp, 0);
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&State->Dsp, &State->Block) == 1) {
      vorbis_analysis(&State->Block, nullptr);
      vorbis_bitrate_addblock(&State->Block);
      while (vorbis_bitrate_flushpacket(&State->Dsp, &packet)) {
        ogg_stream_packetin(&State->Stream, &packet);
        while (ogg_stream_pageout(&State->Stream, &page)) WriteOggPage(Out->File(), page);
      }
    }
    if (last && at >= count) {
      while (ogg_stream_flush(&State->Stream, &page)) WriteOggPage(Out->File(), page);
      break;
    }
  }
}

void TOggEncoder::Finish() {
  if (!Out) return;
  EncodeRest();
  Out->Commit();
  Out.reset();
}
