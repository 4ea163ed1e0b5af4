#include "engine/files/AudioEncoder.h"

#include <vector>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/FiniteSamples.h"
#include "engine/codecs/Mp3Encoder.h"
#include "engine/codecs/OggEncoder.h"
#include "engine/codecs/WmaEncoder.h"
#include "engine/disk/EngineError.h"
#include "engine/files/AudioCodecBridge.h"
#include "engine/files/FormatConverter.h"

namespace {

class TWavEncoder : public TAudioEncoder {
public:
  TWavEncoder(const std::string& path, const TWavFormat& f, int rate, int channels, const TAudioTags& tags,
              const TWavChunks& carried)
      : Writer(path, f, tags, carried),
        Converter(rate, channels, f.Rate, f.Channels),
        InChannels(channels),
        Channels(f.Channels) {}
  void Write(const float* frames, int64_t count) override {
    // Integer samples would saturate an infinity, float ones keep it, and a
    // rate converter would spread it. A float file keeps what lies beyond
    // full scale (Amplify puts it there on purpose); integer ones cannot hold
    // it, and the converter's filter would ring around a clipped sample.
    const size_t n = size_t(count) * size_t(InChannels);
    frames = Writer.GetFormat().Float ? FiniteSamples(frames, n, Limited) : EncodableSamples(frames, n, Limited);
    if (Converter.IsIdentity()) {
      Writer.Write(frames, count);
      return;
    }
    Out.clear();
    Converter.Process(frames, count, Out);
    WriteConverted();
  }
  void WriteSizes() override { Writer.WriteSizes(); }
  void Finish() override {
    Out.clear();
    Converter.Finish(Out);
    WriteConverted();
    Writer.Commit();
  }

private:
  // The converter's filter rings a little beyond full scale next to a limited
  // sample, and may overflow next to a huge one a float file holds.
  void WriteConverted() {
    if (Writer.GetFormat().Float)
      ZeroNonFinite(Out.data(), Out.size());
    else
      LimitToFullScale(Out.data(), Out.size());
    Writer.Write(Out.data(), int64_t(Out.size() / Channels));
  }

  TWavWriter Writer;
  TFormatConverter Converter;
  int InChannels, Channels;
  std::vector<float> Out, Limited;
};

// Codec failures reach callers as the engine's own errors.
class TCodecAudioEncoder : public TAudioEncoder {
public:
  explicit TCodecAudioEncoder(std::unique_ptr<TCodecEncoder> e) : Encoder(std::move(e)) {}
  void Write(const float* frames, int64_t count) override {
    AsAudioError([&] { Encoder->Write(frames, count); });
  }
  void Finish() override {
    AsAudioError([&] { Encoder->Finish(); });
  }

private:
  std::unique_ptr<TCodecEncoder> Encoder;
};

}  // namespace

bool FileCodedAs(const std::string& path, const TAudioOutputFormat& format, int rate) {
  try {
    if (format.Kind == TSaveFormat::Mp3) return Mp3CodedAs(path, rate, format.Mp3);
    if (format.Kind == TSaveFormat::Ogg) return OggCodedAs(path, format.Ogg);
    if (format.Kind == TSaveFormat::Wma)
      return format.WmaSet ? WmaCodedAs(path, TWmaFormat{format.WmaRate, format.WmaChannels, format.WmaKbps})
                           : WmaCodedAs(path, format.WmaProfile);
  } catch (const EDiskError&) {
    // Unreadable as such a file: it is written anew.
  }
  return false;
}

std::unique_ptr<TAudioEncoder> CreateAudioEncoder(const std::string& path, const TAudioOutputFormat& format, int rate,
                                                  int channels, const TAudioTags& tags, const TWavChunks& carried) {
  if (format.Kind == TSaveFormat::Wav) {
    TWavFormat f = format.WavSet ? format.Wav : TWavFormat{rate, channels, 16, false, false};
    return std::make_unique<TWavEncoder>(path, f, rate, channels, tags, carried);
  }
  TCodecTags t = ToCodecTags(tags);
  return std::make_unique<TCodecAudioEncoder>(AsAudioError([&]() -> std::unique_ptr<TCodecEncoder> {
    if (format.Kind == TSaveFormat::Mp3) return std::make_unique<TMp3Encoder>(path, rate, channels, format.Mp3, t);
    if (format.Kind == TSaveFormat::Ogg) return std::make_unique<TOggEncoder>(path, rate, channels, format.Ogg, t);
    if (format.WmaSet)
      return std::make_unique<TWmaEncoder>(path, rate, channels,
                                           TWmaFormat{format.WmaRate, format.WmaChannels, format.WmaKbps}, t);
    return std::make_unique<TWmaEncoder>(path, rate, channels, format.WmaProfile, t);
  }));
}
