// Files with a container or self-describing frames (MP3, MP2, WMA, Ogg Vorbis,
// AIFF, Musepack, WAV), demuxed and decoded with FFmpeg.
#pragma once
#include <map>
#include <memory>

#include "engine/codecs/CodecDecoder.h"
#include "engine/codecs/DecodedAudio.h"
#include "engine/codecs/MpegFrameHeader.h"

class TFFmpegDecoder final : public TCodecDecoder {
public:
  explicit TFFmpegDecoder(const std::string& path);
  ~TFFmpegDecoder() override;
  int GetRate() const override { return Audio->GetRate(); }
  int GetChannels() const override { return Audio->GetChannels(); }
  int GetFileChannels() const override { return Audio->GetFileChannels(); }
  int64_t GetLengthFrames() const override { return Length; }
  int GetBitRate() const override { return BitRate; }
  TCodecTags GetTags() const override { return Tags; }
  int64_t Read(float* out, int64_t frames) override;
  std::string GetTruncation() const override { return Truncation; }
  std::string GetDamage() const override;

private:
  void Open();  // closes what it opened when it fails
  void OpenParts();
  void Close();
  int64_t CountFrames();  // from the packets; -1 when that cannot tell
  // An MPEG audio file whose frame-count header promises more than its packets hold.
  void CheckMpegLength(int64_t promised, int64_t packets);
  int64_t CountDecodedFrames();
  // Silence for the time before Packet that the file lost (packets the
  // demuxer could not read), as its time stamp tells.
  void KeepTime();
  // The end of the stream as its header gives it, in the stream's time base;
  // AV_NOPTS_VALUE where it gives none.
  int64_t StreamEnd() const;
  [[noreturn]] void Unreadable(const std::string& why) const;

  std::string Path;
  std::unique_ptr<TDiskFile> File;
  std::unique_ptr<TAVFileIO> IO;
  AVFormatContext* Format = nullptr;
  int Stream = -1;
  std::unique_ptr<TDecodedAudio> Audio;
  TAVPacketPtr Packet;
  TAVPacketPtr Next;  // read ahead of Packet, where the last packet needs telling
  bool HaveNext = false;
  bool MpegAudio = false;
  // The packets' time stamps are the file's own (WMA): a gap between them is
  // audio lost to damage.
  bool Timed = false;
  int64_t NextPts = AV_NOPTS_VALUE;  // where the next packet starts, in the stream's time base
  int64_t Delay0 = AV_NOPTS_VALUE;   // frames the decoder gives a packet's audio after its time stamp
  int64_t StartGiven = 0;            // frames given before the first packet: silence for those lost
  bool Ended = false;
  int64_t Length = 0;
  bool HeaderLength = false;  // Length is the header's count of frames
  int64_t Limit = -1;         // frames the file says it holds, where it says so exactly
  int64_t Delay = 0;          // frames the decoder gives before the first one of the file
  int64_t Delivered = 0;
  int64_t PacketDuration = 0;  // of the audio packets CountFrames went through, in the stream's time base
  // Of MPEG audio: the frames lost before the packet at each position, as
  // CountFrames found them (silence keeps the time of what follows), and
  // the header frame's count of the stream.
  std::map<int64_t, int64_t> LostAt;
  int64_t Lost = 0;
  TMpegStreamHeader MpegHeader;
  int BitRate = 0;
  TCodecTags Tags;
  std::string Truncation;  // also found at the end of the reading
};
