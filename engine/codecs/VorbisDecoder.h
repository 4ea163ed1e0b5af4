// Ogg Vorbis files through libvorbisfile, which gives the exact length the
// encoder wrote and every sample of it; the streams of a joined file follow
// one another in the format of the first.
#pragma once
#include <memory>
#include <vector>

#include "engine/codecs/CodecDecoder.h"
#include "engine/codecs/DamageTally.h"
#include "engine/codecs/SampleConverter.h"
#include "engine/disk/DiskFile.h"

class TVorbisDecoder : public TCodecDecoder {
public:
  explicit TVorbisDecoder(const std::string& path);
  ~TVorbisDecoder() override;
  int GetRate() const override { return Rate; }
  int GetChannels() const override { return Channels; }
  int GetFileChannels() const override { return FileChannels; }
  int64_t GetLengthFrames() const override { return Length; }
  int GetBitRate() const override { return BitRate; }
  TCodecTags GetTags() const override { return Tags; }
  int64_t Read(float* out, int64_t frames) override;
  std::string GetTruncation() const override { return Truncation; }
  std::string GetDamage() const override;

private:
  struct TState;
  std::string NothingDecodable() const;
  // Frames of silence for damaged pages, from frame at of what is read.
  void Silence(int64_t frames, int64_t at);
  std::string Path;
  std::vector<double> Mix;  // a row of weights for each side, for MixChannels channels
  int MixChannels = 0;
  // Streams of a joined file that differ from the first, converted to it.
  std::unique_ptr<TSampleConverter> Converter;
  int ConverterRate = 0, ConverterChannels = 0;
  std::vector<float> Mixed, Pending;
  size_t PendingAt = 0;
  bool Ended = false;
  bool Unended = false;     // the last stream lacks the page that ends it
  bool Holes = false;       // pages were lost from the stream
  bool DamagedEnd = false;  // the last pages are there and fail their checksums
  bool Holding = false;     // what follows lost pages waits for a page's count of samples
  std::vector<float> HeldBack;
  int64_t PcmAt = 0;  // the decoder's place in the stream after the last read
  int Section = 0;    // the stream of a joined file the last samples came from
  TDamageTally Damage;
  int64_t Delivered = 0;
  std::unique_ptr<TDiskFile> File;
  std::unique_ptr<TState> State;
  int Rate = 0, Channels = 0, FileChannels = 0, BitRate = 0;
  int64_t Length = 0;
  TCodecTags Tags;
  std::string Truncation;
};

// True when the file starts with an Ogg page that carries a Vorbis stream.
bool IsOggVorbis(const std::string& path);
