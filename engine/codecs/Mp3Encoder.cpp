#include "engine/codecs/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/MpegFrameHeader.h"
#include "engine/codecs/tags/Id3Tags.h"
#include "engine/disk/ByteOrder.h"

namespace {

MPEG_mode LameMode(TLameSettings::TMode m) {
  switch (m) {
    case TLameSettings::TMode::Stereo:
      return STEREO;
    case TLameSettings::TMode::JointStereo:
      return JOINT_STEREO;
    case TLameSettings::TMode::DualChannel:
      return DUAL_CHANNEL;
    default:
      return MONO;
  }
}

// The tag's checksum, of the frame up to it.
uint16_t Crc16(uint16_t crc, const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

// A frame's own checksum, of the header's last two bytes and the side information.
uint16_t FrameCrc(const unsigned char* header, const unsigned char* side, size_t sideBytes) {
  uint16_t crc = 0xFFFF;
  auto add = [&crc](unsigned char byte) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool top = ((crc >> 15) ^ (byte >> bit)) & 1;
      crc = uint16_t(crc << 1);
      if (top) crc ^= 0x8005;
    }
  };
  add(header[2]);
  add(header[3]);
  for (size_t i = 0; i < sideBytes; ++i) add(side[i]);
  return crc;
}

// The bit rate LAME gives the frame of a variable rate's header, which holds it
// at every rate of the MPEG version, and its index in the version's table.
int HeaderKbps(int rate) { return rate >= 32000 ? 128 : rate >= 16000 ? 64 : 32; }
int HeaderKbpsIndex(int rate) { return rate >= 32000 ? 9 : rate >= 16000 ? 8 : 4; }
size_t HeaderFrameSize(int rate) { return size_t(MpegFrameBytes(3, rate, HeaderKbps(rate))); }

// The header of a first frame that counts the frames and has LAME's note.
bool FindLameTag(const unsigned char* frame, size_t size, TMpegStreamHeader& tag) {
  tag = ReadMpegStreamHeader(frame, size);
  return tag.Frames >= 0 && tag.NoteAt && tag.NoteAt + 36 <= size && std::memcmp(frame + tag.NoteAt, "LAME", 4) == 0;
}

// The LAME extension ends with a checksum of the frame up to it.
void SealLameTag(unsigned char* frame, const TMpegStreamHeader& tag) {
  SetBE16(frame + tag.NoteAt + 34, Crc16(0, frame, tag.NoteAt + 34));
}

// Makes the header say that the frames hold no audio: every sample is
// padding. The encoder's delay goes into the padding too, as decoders trim a
// delay but keep what follows it when nothing does. False when it cannot.
bool MarkNoAudio(unsigned char* frame, const TMpegStreamHeader& tag) {
  const int64_t padding = tag.Frames * tag.Samples;
  if (padding > 0xFFF) return false;
  unsigned char* field = frame + tag.NoteAt + 21;  // 12 bits of delay, 12 of padding
  field[0] = 0;
  field[1] = (unsigned char)(padding >> 8);
  field[2] = (unsigned char)(padding & 0xFF);
  return true;
}

// LAME leaves the header out when the frames of a constant bit rate are too
// small to hold it (the frame's side information, the header and its LAME
// extension): low bit rates at each rate.
bool HeaderFitsFrame(int rate, int kbps, int channels, bool checksum) {
  return MpegFrameBytes(3, rate, kbps) >= 4 + MpegSideInfoBytes(3, rate, channels) + (checksum ? 2 : 0) + 156;
}

}  // namespace

TMp3Encoder::TMp3Encoder(const std::string& path, int inRate, int inChannels, const TLameSettings& s,
                         const TCodecTags& tags)
    : TConvertingEncoder(path, inChannels) {
  int rate = s.GetRate() ? s.GetRate() : ValidMp3Rate(inRate);
  if (s.GetKind() == TLameSettings::TKind::Cbr && !CanWriteMp3(rate, s.GetBitRate(), s.GetChannels()))
    throw EDiskError("An MP3 file cannot have " + std::to_string(rate) + " Hz at " + std::to_string(s.GetBitRate()) +
                     " kbit/s.");
  Converter = std::make_unique<TSampleConverter>(inRate, inChannels, rate, s.GetChannels());
  Lame = lame_init();
  if (!Lame) throw EDiskError("The MP3 encoder cannot start.");
  lame_set_in_samplerate(Lame, rate);
  lame_set_out_samplerate(Lame, rate);
  lame_set_num_channels(Lame, s.GetChannels());
  lame_set_mode(Lame, LameMode(s.GetMode()));
  lame_set_error_protection(Lame, s.GetChecksum() ? 1 : 0);
  lame_set_write_id3tag_automatic(Lame, 0);
  // The header that counts the frames and the encoder's delay and padding is
  // what gives decoders the exact length: a constant bit rate always has it,
  // a variable one unless the settings leave it out.
  Xing = s.GetKind() != TLameSettings::TKind::Vbr || s.GetXingHeader();
  lame_set_bWriteVbrTag(Lame, Xing ? 1 : 0);
  if (s.GetKind() == TLameSettings::TKind::Vbr) {
    // The bounds come from callers unchecked and the rate may follow the
    // source, so they are brought to bit rates this rate's frames can hold
    // (the way the rate itself is), in order, with the average between them.
    int low = NearestMp3BitRate(rate, s.GetVbrMinBitRate());
    int high = NearestMp3BitRate(rate, s.GetVbrMaxBitRate());
    if (low > high) std::swap(low, high);
    lame_set_VBR(Lame, s.GetAverage() ? vbr_abr : vbr_default);
    if (s.GetAverage())
      lame_set_VBR_mean_bitrate_kbps(Lame, std::clamp(s.GetAbrBitRate(), low, high));
    else
      lame_set_VBR_quality(Lame, float(s.GetVbrQuality()));
    lame_set_VBR_min_bitrate_kbps(Lame, low);
    lame_set_VBR_max_bitrate_kbps(Lame, high);
    lame_set_VBR_hard_min(Lame, 1);
  } else {
    lame_set_VBR(Lame, vbr_off);
    lame_set_brate(Lame, s.GetBitRate());
    // Frames too small for the header: it goes into a larger frame of its
    // own, as LAME gives a variable rate's, which this encoder fills in.
    if (!HeaderFitsFrame(rate, s.GetBitRate(), s.GetChannels(), s.GetChecksum())) {
      OwnHeader = true;
      lame_set_bWriteVbrTag(Lame, 0);
    }
  }
  if (lame_init_params(Lame) < 0) {
    lame_close(Lame);
    Lame = nullptr;
    throw EDiskError("The MP3 encoder does not accept these settings.");
  }
  Out = std::make_unique<TOutputFile>(path);
  std::vector<unsigned char> v2 = BuildId3v2(tags, true);
  Out->File().Write(v2.data(), v2.size());
  FirstFrameAt = int64_t(v2.size());
  TagsAtEnd = BuildTagsAfterAudio(tags, true);
  Rate = rate;
  if (OwnHeader) {
    const std::vector<unsigned char> room(HeaderFrameSize(rate), 0);
    Out->File().Write(room.data(), room.size());
  }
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
  if (n < 0) throw EDiskError("The MP3 encoder failed on \"" + Path + "\" (" + std::to_string(n) + ").");
  Emit(size_t(n));
  Encoded += count;
}

void TMp3Encoder::Emit(size_t n) {
  Out->File().Write(Buffer.data(), n);
  if (!OwnHeader || n == 0) return;
  // The frames start with the first bytes the encoder gives.
  if (AudioBytes == 0 && n >= 4) std::memcpy(AudioHeader, Buffer.data(), 4);
  AudioBytes += n;
  AudioCrc = Crc16(AudioCrc, Buffer.data(), n);
}

std::vector<unsigned char> TMp3Encoder::BuildOwnHeader() const {
  // The frame: the audio's MPEG version, rate, mode and checksum flag, silent
  // side information, then the header where a variable rate's has it.
  std::vector<unsigned char> frame(HeaderFrameSize(Rate), 0);
  frame[0] = 0xFF;
  frame[1] = AudioHeader[1];
  frame[2] = (unsigned char)(HeaderKbpsIndex(Rate) << 4 | (AudioHeader[2] & 0x0C));
  frame[3] = AudioHeader[3] & 0xCF;
  TMpegFrameHeader h;
  ReadMpegFrameHeader(frame.data(), frame.size(), h);
  const size_t side = size_t(h.SideInfo);
  const size_t at = h.StreamHeaderAt();
  const uint32_t frames = uint32_t(lame_get_frameNum(Lame));
  const uint32_t bytes = uint32_t(frame.size() + AudioBytes);
  unsigned char* p = frame.data() + at;
  std::memcpy(p, "Info", 4);
  SetBE32(p + 4, 0x0F);  // frames, bytes, table of contents and quality follow
  SetBE32(p + 8, frames);
  SetBE32(p + 12, bytes);
  for (int i = 0; i < 100; ++i) p[16 + i] = (unsigned char)(i * 256 / 100);  // a constant rate's
  SetBE32(p + 116, uint32_t(std::max(0, 100 - 10 * lame_get_VBR_q(Lame) - lame_get_quality(Lame))));
  // The LAME extension.
  unsigned char* e = p + 120;
  std::memcpy(e, get_lame_very_short_version(), std::min<size_t>(9, std::strlen(get_lame_very_short_version())));
  e[9] = 1;  // revision 0, constant bit rate
  e[10] = (unsigned char)std::min(255, (lame_get_lowpassfreq(Lame) + 50) / 100);
  e[20] = (unsigned char)std::min(255, lame_get_brate(Lame));
  const int delay = lame_get_encoder_delay(Lame), padding = lame_get_encoder_padding(Lame);
  e[21] = (unsigned char)(delay >> 4);
  e[22] = (unsigned char)((delay & 0x0F) << 4 | (padding >> 8 & 0x0F));
  e[23] = (unsigned char)padding;
  SetBE32(e + 28, bytes);
  SetBE16(e + 32, AudioCrc);
  // As LAME sums a protected header frame: over what follows the checksum for
  // the side information's length, which the header overlaps.
  if (h.Crc) SetBE16(frame.data() + 4, FrameCrc(frame.data(), frame.data() + 6, side));
  return frame;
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
  if (n < 0) throw EDiskError("The MP3 encoder failed on \"" + Path + "\".");
  TDiskFile& f = Out->File();
  Emit(size_t(n));
  f.Write(TagsAtEnd.data(), TagsAtEnd.size());
  if (Xing) {
    // The first frame was left empty for the header that needs the totals.
    std::vector<unsigned char> frame(2880);
    size_t size = 0;
    if (OwnHeader) {
      frame = BuildOwnHeader();
      size = frame.size();
    } else {
      size = lame_get_lametag_frame(Lame, frame.data(), frame.size());
    }
    TMpegStreamHeader tag;
    const bool found = size > 0 && size <= frame.size() && FindLameTag(frame.data(), size, tag);
    if (size > 0 && size <= frame.size() && (!empty || (found && MarkNoAudio(frame.data(), tag)))) {
      if (found) SealLameTag(frame.data(), tag);
      f.Seek(FirstFrameAt);
      f.Write(frame.data(), size);
    }
  }
  Out->Commit();
  Out.reset();
}

bool Mp3CodedAs(const std::string& path, int inRate, const TLameSettings& s) {
  TDiskFile file(path, TDiskFile::TMode::Read);
  int64_t start = 0, end = 0;
  Mp3AudioSpan(file, start, end);
  // The first frames tell the stream: the header frame, and those after it.
  constexpr size_t kLooked = 8;
  std::vector<unsigned char> bytes(size_t(std::min<int64_t>(end - start, int64_t(kLooked + 1) * 2881)));
  file.Seek(start);
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  // "Xing" counts the frames of a variable bit rate, "Info" of a constant one.
  const TMpegStreamHeader header = ReadMpegStreamHeader(bytes.data(), bytes.size());
  if (header.Present && header.FrameBytes == 0) return false;  // "VBRI", free format: not what the encoder writes
  std::vector<TMpegFrameHeader> frames;
  const size_t firstAt = header.Present ? size_t(header.FrameBytes) : 0;
  for (size_t at = firstAt; frames.size() < kLooked && at + 4 <= bytes.size();) {
    TMpegFrameHeader h;
    if (!ReadMpegFrameHeader(&bytes[at], bytes.size() - at, h) || h.Bytes == 0) return false;
    frames.push_back(h);
    at += size_t(h.Bytes);
  }
  if (frames.empty()) return false;
  const TMpegFrameHeader& first = frames.front();
  bool variable = header.Variable;
  for (const TMpegFrameHeader& h : frames) {
    if (h.Rate != first.Rate || h.Mpeg1 != first.Mpeg1 || h.Layer != 3 || h.Crc != first.Crc) return false;
    if (h.Kbps != first.Kbps) variable = true;
  }
  const int mode = bytes[firstAt + 3] >> 6;
  const int rate = s.GetRate() ? s.GetRate() : ValidMp3Rate(inRate);
  if (first.Rate != rate || first.Crc != s.GetChecksum() || mode != int(LameMode(s.GetMode()))) return false;
  if (s.GetKind() != TLameSettings::TKind::Vbr) return !variable && first.Kbps == s.GetBitRate();
  return variable && header.Present == s.GetXingHeader();
}
