// MPEG audio of free format, whose frames' headers name no bit rate (an
// encoder writes so above the rates the headers can name): FFmpeg's decoder
// refuses such frames, LAME's decoder finds each one's size from where the
// next one starts. The length is counted from the frames themselves, less the
// encoder's delay and padding where its tag in the first frame gives them, as
// for any other MPEG audio file.
#pragma once
#include <memory>
#include <vector>

#include "engine/codecs/CodecDecoder.h"
#include "engine/codecs/DamageTally.h"
#include "engine/disk/DiskFile.h"

class TFreeFormatMp3Decoder final : public TCodecDecoder {
public:
  explicit TFreeFormatMp3Decoder(const std::string& path);
  ~TFreeFormatMp3Decoder() override;
  int GetRate() const override { return Rate; }
  int GetChannels() const override { return Channels; }
  int64_t GetLengthFrames() const override { return Length; }
  int GetBitRate() const override { return BitRate; }
  TCodecTags GetTags() const override { return Tags; }
  int64_t Read(float* out, int64_t frames) override;
  std::string GetTruncation() const override { return Truncation; }
  std::string GetDamage() const override;

private:
  // One frame decoded into Pending; false at the end of the audio.
  bool DecodeFrame();
  std::string Path;
  std::unique_ptr<TDiskFile> File;
  struct THip;
  std::unique_ptr<THip> Hip;
  int Rate = 0, Channels = 0, BitRate = 0;
  int64_t Length = 0, Skip = 0, Delivered = 0;
  int64_t AudioAt = 0, AudioEnd = 0;  // of the file's bytes, the frames' (tags left out)
  int FrameSamples = 0;
  std::vector<float> Pending;
  size_t PendingAt = 0;
  TDamageTally Damage;
  bool Ended = false;
  TCodecTags Tags;
  std::string Truncation;
};

// True when the MPEG audio in the file (after any tags at its start) is of
// free format: its first frame's header names no bit rate, and frames of one
// size follow it.
bool IsFreeFormatMp3(const std::string& path);
