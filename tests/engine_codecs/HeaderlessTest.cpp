// Headerless and hand-made files open with the parameters users expect.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "CodecTestSupport.h"
#include "engine/codecs/FFmpegSupport.h"
#include "engine/codecs/Mp3Encoder.h"

namespace {

// Builds small audio files in memory and checks that they open with the rate, channels, length and
// waveform of the tones behind them. The tones start as floats, are rounded to 16 bits, pass
// through a bare encoder or a hand-written container, and land in a test folder. DecodeAll reads
// them back, and the result is correlated with the original floats. Where a stream has no header,
// the expected format is the customary one for its extension. A second test stores one MP3 stream
// under several names, where the content has to decide.
std::vector<int16_t> ToS16(const std::vector<float>& f) {
  std::vector<int16_t> s(f.size());
  for (size_t i = 0; i < f.size(); ++i) s[i] = int16_t(std::lround(f[i] * 32767));
  return s;
}

// Encodes 8 kHz mono samples with one of FFmpeg's encoders into bare packets.
std::vector<unsigned char> EncodeBare(AVCodecID id, const std::vector<int16_t>& pcm, int bitRate, int bits) {
  const AVCodec* codec = avcodec_find_encoder(id);
  TAVCodecPtr c(avcodec_alloc_context3(codec));
  c->sample_rate = 8000;
  av_channel_layout_default(&c->ch_layout, 1);
  c->sample_fmt = AV_SAMPLE_FMT_S16;
  c->bit_rate = bitRate;
  // For G.726 this has to agree with the bit rate: 4 bits a sample at 8000 samples a second is
  // 32000 bit/s.
  c->bits_per_coded_sample = bits;
  EXPECT_EQ(avcodec_open2(c.get(), codec, nullptr), 0);
  // An encoder that sets no frame size gets the whole of pcm as one frame, so the loop below runs
  // once.
  int frame = c->frame_size > 0 ? c->frame_size : int(pcm.size());
  TAVFramePtr f(av_frame_alloc());
  TAVPacketPtr p(av_packet_alloc());
  std::vector<unsigned char> out;
  // Receiving stops with a non-zero result both when the encoder wants more input and at the end
  // of the stream, so the same loop serves after each frame and after the flush.
  auto drain = [&] {
    while (avcodec_receive_packet(c.get(), p.get()) == 0) {
      out.insert(out.end(), p->data, p->data + p->size);
      av_packet_unref(p.get());
    }
  };
  bool smallLast = codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
  for (size_t at = 0; at < pcm.size(); at += size_t(frame)) {
    int n = int(std::min(pcm.size() - at, size_t(frame)));
    // A short tail is dropped when the encoder takes whole frames only. The G.723.1 fixture loses
    // nothing here: 7920 samples are exactly 33 frames of 240.
    if (n < frame && !smallLast) break;
    // Unreferencing also resets the fields, so format, count and layout are set again on each
    // pass, before av_frame_get_buffer sizes the buffer from them.
    av_frame_unref(f.get());
    f->nb_samples = n, f->format = AV_SAMPLE_FMT_S16, f->sample_rate = 8000;
    av_channel_layout_default(&f->ch_layout, 1);
    av_frame_get_buffer(f.get(), 0);
    std::memcpy(f->data[0], pcm.data() + at, size_t(n) * 2);
    avcodec_send_frame(c.get(), f.get());
    drain();
  }
  // A null frame starts the flush; packets the encoder still holds come out only after it.
  avcodec_send_frame(c.get(), nullptr);
  drain();
  return out;
}

// Dialogic ADPCM, written out here from its definition to make a fixture.
std::vector<unsigned char> EncodeOki(const std::vector<int16_t>& pcm) {
  static const int kSteps[49] = {16,  17,  19,  21,  23,  25,   28,   31,   34,   37,  41,  45,  50,
                                 55,  60,  66,  73,  80,  88,   97,   107,  118,  130, 143, 157, 173,
                                 190, 209, 230, 253, 279, 307,  337,  371,  408,  449, 494, 544, 598,
                                 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
  static const int kAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
  int predicted = 0, index = 0;
  std::vector<unsigned char> out;
  for (size_t i = 0; i < pcm.size(); ++i) {
    int step = kSteps[index];
    // Worked example from the initial state: a sample of 1600 becomes 100, which exceeds 16, then
    // 8, then 4, so the code is 7. The delta is 2 + 16 + 8 + 4 = 30, the prediction becomes 30,
    // and the index moves from 0 to 8, a step of 34.
    int diff = (pcm[i] >> 4) - predicted;  // 12-bit samples
    int code = diff < 0 ? 8 : 0;
    diff = std::abs(diff);
    if (diff >= step) code |= 4, diff -= step;
    if (diff >= step / 2) code |= 2, diff -= step / 2;
    if (diff >= step / 4) code |= 1;
    // The prediction moves by what the code says, not by the true difference. A decoder knows only
    // the code, so this keeps both sides in step and stops rounding errors from adding up.
    int delta = step / 8 + ((code & 4) ? step : 0) + ((code & 2) ? step / 2 : 0) + ((code & 1) ? step / 4 : 0);
    predicted = std::clamp(predicted + ((code & 8) ? -delta : delta), -2048, 2047);
    // Small codes shrink the step and large ones grow it; the clamp keeps the index inside the 49
    // entries.
    index = std::clamp(index + kAdjust[code & 7], 0, 48);
    // The earlier sample of a pair takes the high four bits. An odd count leaves the last low half
    // zero.
    if (i % 2 == 0)
      out.push_back((unsigned char)(code << 4));
    else
      out.back() |= (unsigned char)code;
  }
  return out;
}

// Most significant byte first, the order AIFF uses for its numbers.
void Put32(std::vector<unsigned char>& v, uint32_t x) {
  for (int s : {24, 16, 8, 0}) v.push_back((unsigned char)(x >> s));
}

// An AIFF (or AIFC with big-endian "NONE" coding) file of 16-bit samples.
std::vector<unsigned char> MakeAiff(const std::vector<int16_t>& pcm, int channels, int rate, bool aifc) {
  std::vector<unsigned char> comm, body;
  comm.push_back(0), comm.push_back((unsigned char)channels);
  Put32(comm, uint32_t(pcm.size() / size_t(channels)));
  comm.push_back(0), comm.push_back(16);
  // The rate as an 80-bit extended float.
  int exponent = 16383 + 31;
  // Shifts the rate until its top bit is set, lowering the exponent once a shift. 44100 takes 16
  // shifts, giving mantissa 0xAC440000 and exponent 16398. The rate must not be zero, or the loop
  // would never end.
  uint32_t mantissa = uint32_t(rate);
  while (!(mantissa & 0x80000000u)) mantissa <<= 1, --exponent;
  comm.push_back((unsigned char)(exponent >> 8)), comm.push_back((unsigned char)exponent);
  Put32(comm, mantissa);
  Put32(comm, 0);
  if (aifc) {
    // The 14 is the length byte of the name that follows. With it the name takes 15 bytes, hence
    // the pad.
    comm.insert(comm.end(), {'N', 'O', 'N', 'E', 14});
    const char* name = "not compressed";
    comm.insert(comm.end(), name, name + 14);
    comm.push_back(0);  // pad the name to an even length
  }
  // The four zero bytes after FORM hold the place of the size, filled in once the whole file is
  // built.
  std::vector<unsigned char> f = {'F', 'O', 'R', 'M', 0,   0,
                                  0,   0,   'A', 'I', 'F', aifc ? (unsigned char)'C' : (unsigned char)'F'};
  if (aifc) {
    f.insert(f.end(), {'F', 'V', 'E', 'R'});
    Put32(f, 4);
    Put32(f, 0xA2805140u);
  }
  f.insert(f.end(), {'C', 'O', 'M', 'M'});
  Put32(f, uint32_t(comm.size()));
  f.insert(f.end(), comm.begin(), comm.end());
  f.insert(f.end(), {'S', 'S', 'N', 'D'});
  // The 8 extra bytes are the two zero words, offset and block size, that precede the samples.
  Put32(f, uint32_t(8 + pcm.size() * 2));
  Put32(f, 0), Put32(f, 0);
  for (int16_t s : pcm) f.push_back((unsigned char)(uint16_t(s) >> 8)), f.push_back((unsigned char)s);
  // The size leaves out the FORM tag and the size field itself.
  uint32_t size = uint32_t(f.size() - 8);
  for (int i = 0; i < 4; ++i) f[size_t(4 + i)] = (unsigned char)(size >> (24 - 8 * i));
  return f;
}

struct TKind {
  const char* Name;
  const char* File;
  int Rate, Channels;
  // The bound follows the loss in the coding: 0.999 for plain 16-bit samples, 0.95 for ADPCM, 0.9
  // for G.723.1.
  double MinCorrelation;
};

TEST(Headerless, EveryKindOpensWithItsCustomaryFormat) {
  TTestFolder dir;
  // Whole G.723.1 frames (240 samples).
  std::vector<float> voice = Tones(7920, 8000, {300});
  std::vector<int16_t> voice16 = ToS16(voice);
  std::vector<float> cd = Tones(44100, 44100, {440, 660});
  std::vector<int16_t> cd16 = ToS16(cd);
  std::vector<unsigned char> raw(cd16.size() * 2);
  std::memcpy(raw.data(), cd16.data(), raw.size());
  WriteBytes(dir.Path("cd.raw"), raw);
  WriteBytes(dir.Path("voice.vox"), EncodeOki(voice16));
  WriteBytes(dir.Path("voice.g726"), EncodeBare(AV_CODEC_ID_ADPCM_G726LE, voice16, 32000, 4));
  // The same stream as voice.g726, so only the extension differs between the two.
  WriteBytes(dir.Path("voice.g721"), EncodeBare(AV_CODEC_ID_ADPCM_G726LE, voice16, 32000, 4));
  WriteBytes(dir.Path("voice.g723"), EncodeBare(AV_CODEC_ID_G723_1, voice16, 6300, 0));
  WriteBytes(dir.Path("cd.aiff"), MakeAiff(cd16, 2, 44100, false));
  WriteBytes(dir.Path("cd.aif"), MakeAiff(cd16, 2, 44100, false));
  WriteBytes(dir.Path("voice.aifc"), MakeAiff(voice16, 1, 8000, true));

  const TKind kinds[] = {{"raw", "cd.raw", 44100, 2, 0.999},    {"vox", "voice.vox", 8000, 1, 0.95},
                         {"g726", "voice.g726", 8000, 1, 0.95}, {"g721", "voice.g721", 8000, 1, 0.95},
                         {"g723", "voice.g723", 8000, 1, 0.9},  {"aiff", "cd.aiff", 44100, 2, 0.999},
                         {"aif", "cd.aif", 44100, 2, 0.999},    {"aifc", "voice.aifc", 8000, 1, 0.999}};
  for (const TKind& k : kinds) {
    SCOPED_TRACE(k.Name);
    TDecoded d = DecodeAll(dir.Path(k.File));
    EXPECT_EQ(d.Rate, k.Rate);
    EXPECT_EQ(d.Channels, k.Channels);
    // The rate alone picks the reference, which works because the 8000 Hz kinds all come from
    // voice and the others from cd.
    const std::vector<float>& src = k.Rate == 8000 ? voice : cd;
    int64_t frames = int64_t(src.size()) / k.Channels;
    // Length is what the decoder announces and Frames() what reading gave; both must match the
    // source exactly.
    EXPECT_EQ(d.Length, frames);
    EXPECT_EQ(d.Frames(), frames);
    for (int c = 0; c < k.Channels; ++c)
      EXPECT_GT(Correlation(src, k.Channels, d.Samples, d.Channels, c, 80), k.MinCorrelation);
  }
}

TEST(Headerless, ExtensionsOfMpegAudioAndMisnamedFilesOpenByContent) {
  TTestFolder dir;
  std::vector<float> src = Tones(22050, 44100, {440, 660});
  {
    TLameSettings s;
    s.SetPreset(9);
    TMp3Encoder e(dir.Path("a.mp3"), 44100, 2, s, {});
    e.Write(src.data(), 22050);
    e.Finish();
  }
  std::vector<unsigned char> mp3 = ReadBytes(dir.Path("a.mp3"));
  // The names cover other MPEG extensions, an upper-case one and one that says nothing about
  // audio.
  for (const char* name : {"b.mp2", "c.mpga", "d.MP3", "e.bin"}) {
    WriteBytes(dir.Path(name), mp3);
    TDecoded d = DecodeAll(dir.Path(name));
    EXPECT_EQ(d.Rate, 44100) << name;
    EXPECT_EQ(d.Frames(), 22050) << name;
  }
}

}  // namespace
