#include "engine/codecs/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/Id3Tags.h"

namespace {

MPEG_mode LameMode(TLameSettings::TMode m) {
  switch (m) {
    case TLameSettings::TMode::Stereo: return STEREO;
    case TLameSettings::TMode::JointStereo: return JOINT_STEREO;
    case TLameSettings::TMode::DualChannel: return DUAL_CHANNEL;
    default: return MONO;
  }
}

// Makes the LAME header of the first frame say that the frames hold no audio:
// every sample is padding. The encoder's delay goes into the padding too, as
// decoders trim a delay but keep what follows it when nothing does; the
// header's checksum is made again. False when the frame holds no such header.
bool MarkNoAudio(unsigned char* frame, size_t size) {
  size_t at = 4;
  while (at + 8 <= size && at < 48 && std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0)
    ++at;
  if (at >= 48 || at + 8 > size) return false;
  const uint32_t flags = uint32_t(frame[at + 4]) << 24 | frame[at + 5] << 16 | frame[at + 6] << 8 | frame[at + 7];
  if (!(flags & 1)) return false;  // no frame count
  const uint32_t frames = uint32_t(frame[at + 8]) << 24 | frame[at + 9] << 16 | frame[at + 10] << 8 | frame[at + 11];
  // The frame count, byte count, table of contents and quality that are there.
  const size_t lame = at + 12 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
  if (lame + 36 > size || std::memcmp(frame + lame, "LAME", 4) != 0) return false;
  const bool mpeg1 = (frame[1] & 0x18) == 0x18;
  const uint32_t padding = frames * (mpeg1 ? 1152 : 576);
  if (padding > 0xFFF) return false;
  unsigned char* field = frame + lame + 21;  // 12 bits of delay, 12 of padding
  field[0] = 0;
  field[1] = (unsigned char)(padding >> 8);
  field[2] = (unsigned char)(padding & 0xFF);
  uint16_t crc = 0;
  for (size_t i = 0; i < lame + 34; ++i) {
    crc ^= frame[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  frame[lame + 34] = (unsigned char)(crc >> 8);
  frame[lame + 35] = (unsigned char)(crc & 0xFF);
  return true;
}

}  // namespace

TMp3Encoder::TMp3Encoder(const std::string& path, int inRate, int inChannels, const TLameSettings& s,
                         const TCodecTags& tags)
    : TConvertingEncoder(path, inChannels) {
  int rate = s.GetRate() ? s.GetRate() : ValidMp3Rate(inRate);
  if (s.GetKind() == TLameSettings::TKind::Cbr && !CanWriteMp3(rate, s.GetBitRate(), s.GetChannels()))
    throw ECodecError("An MP3 file cannot have " + std::to_string(rate) + " Hz at " +
                      std::to_string(s.GetBitRate()) + " kbit/s.");
  Converter = std::make_unique<TSampleConverter>(inRate, inChannels, rate, s.GetChannels());
  Lame = lame_init();
  if (!Lame) throw ECodecError("The MP3 encoder cannot start.");
  lame_set_in_samplerate(Lame, rate);
  lame_set_out_samplerate(Lame, rate);
  lame_set_num_channels(Lame, s.GetChannels());
  lame_set_mode(Lame, LameMode(s.GetMode()));
  lame_set_error_protection(Lame, s.GetChecksum() ? 1 : 0);
  lame_set_write_id3tag_automatic(Lame, 0);
  Xing = s.GetXingHeader();
  lame_set_bWriteVbrTag(Lame, Xing ? 1 : 0);
  if (s.GetKind() == TLameSettings::TKind::Vbr) {
    // The bounds come from callers unchecked and the rate may follow the
    // source, so they are brought to bit rates this rate's frames can hold
    // (the way the rate itself is), in order, with the average between them.
    int low = NearestMp3BitRate(rate, s.GetVbrMinBitRate());
    int high = NearestMp3BitRate(rate, s.GetVbrMaxBitRate());
    if (low > high) std::swap(low, high);
    lame_set_VBR(Lame, s.GetAverage() ? vbr_abr : vbr_default);
    if (s.GetAverage()) lame_set_VBR_mean_bitrate_kbps(Lame, std::clamp(s.GetAbrBitRate(), low, high));
    else lame_set_VBR_quality(Lame, float(s.GetVbrQuality()));
    lame_set_VBR_min_bitrate_kbps(Lame, low);
    lame_set_VBR_max_bitrate_kbps(Lame, high);
    lame_set_VBR_hard_min(Lame, 1);
  } else {
    lame_set_VBR(Lame, vbr_off);
    lame_set_brate(Lame, s.GetBitRate());
  }
  if (lame_init_params(Lame) < 0) {
    lame_close(Lame);
    Lame = nullptr;
    throw ECodecError("The MP3 encoder does not accept these settings.");
  }
  Out = std::make_unique<TCodecOutputFile>(path);
  std::vector<unsigned char> v2 = BuildId3v2(tags);
  Out->File().Write(v2.data(), v2.size());
  FirstFrameAt = int64_t(v2.size());
  Id3v1 = BuildId3v1(tags);
}

TMp3Encoder::~TMp3Encoder() {
  if (Lame) lame_close(Lame);
}

void TMp3Encoder::Encode(const std::vector<float>& frames, bool) {
  int channels = Converter->GetOutChannels();
  int count = int(frames.size()) / channels;
  if (count == 0) return;
  // LAME takes planes; its float input is full scale at +-1.0.
  Left.resize(size_t(count));
  Right.resize(channels == 2 ? size_t(count) : 0);
  for (int i = 0; i < count; ++i) {
    Left[size_t(i)] = frames[size_t(i) * channels];
    if (channels == 2) Right[size_t(i)] = frames[size_t(i) * 2 + 1];
  }
  Buffer.resize(size_t(count) * 5 / 4 + 7200);
  int n = lame_encode_buffer_ieee_float(Lame, Left.data(), channels == 2 ? Right.data() : Left.data(), count,
                                        Buffer.data(), int(Buffer.size()));
  if (n < 0) throw ECodecError("The MP3 encoder failed on \"" + Path + "\" (" + std::to_string(n) + ").");
  Out->File().Write(Buffer.data(), size_t(n));
  Encoded += count;
}

void TMp3Encoder::Finish() {
  if (!Out) return;
  EncodeRest();
  // Decoders take a frame for the first of the audio only when another follows
  // it, and no audio flushes to a single frame: one silent sample more makes a
  // second, which the header then counts as padding.
  const bool empty = Encoded == 0;
  if (empty) Encode(std::vector<float>(size_t(Converter->GetOutChannels()), 0.0f), true);
  Buffer.resize(7200);
  int n = lame_encode_flush(Lame, Buffer.data(), int(Buffer.size()));
  if (n < 0) throw ECodecError("The MP3 encoder failed on \"" + Path + "\".");
  TCodecFile& f = Out->File();
  f.Write(Buffer.data(), size_t(n));
  f.Write(Id3v1.data(), Id3v1.size());
  if (Xing) {
    // The first frame was left empty for the header that needs the totals.
    unsigned char frame[2880];
    size_t size = lame_get_lametag_frame(Lame, frame, sizeof frame);
    if (size > 0 && size <= sizeof frame && (!empty || MarkNoAudio(frame, size))) {
      f.Seek(FirstFrameAt);
      f.Write(frame, size);
    }
  }
  Out->Commit();
  Out.reset();
}
