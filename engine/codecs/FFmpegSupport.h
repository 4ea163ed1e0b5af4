// Owning handles and shared helpers for the FFmpeg libraries.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "engine/codecs/CodecError.h"
#include "engine/disk/DiskFile.h"

struct TAVPacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TAVFrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct TAVCodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct TSwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
using TAVPacketPtr = std::unique_ptr<AVPacket, TAVPacketFree>;
using TAVFramePtr = std::unique_ptr<AVFrame, TAVFrameFree>;
using TAVCodecPtr = std::unique_ptr<AVCodecContext, TAVCodecFree>;
using TSwrPtr = std::unique_ptr<SwrContext, TSwrFree>;

std::string AVErrorText(int error);

// What a decoder finds wrong with the data it is given often goes to the log
// alone (it decodes on, out of step): a watch notes the errors one context
// logs on this thread while the watch lives.
class TAVErrorWatch {
public:
  explicit TAVErrorWatch(const void* context);
  ~TAVErrorWatch();
  TAVErrorWatch(const TAVErrorWatch&) = delete;
  TAVErrorWatch& operator=(const TAVErrorWatch&) = delete;
  bool Seen() const { return Reported; }
  void Clear() { Reported = false; }
  // The libraries' log callback.
  static void Log(void* context, int level, const char* format, va_list args);

private:
  const void* Context;
  TAVErrorWatch* Outer;
  bool Reported = false;
};

// FFmpeg's byte I/O over a TDiskFile, so that file names go through the wide API.
class TAVFileIO {
public:
  TAVFileIO(TDiskFile& file, bool writing);
  ~TAVFileIO();
  AVIOContext* Get() const { return Context; }
  // Raises what the file said when a write or a seek failed (FFmpeg only hears
  // of an I/O error), also one the context has not reported yet.
  void RaiseFailure() const;
  // Bytes read at at are these in place of the file's: a header mended where
  // the file's own is damaged, for the library to read past it as Sonvelt does.
  void Overlay(int64_t at, const uint8_t* bytes, size_t size);
  // The file ends at end for the library: what lies after it is not audio it
  // knows to leave out.
  void EndAt(int64_t end) { End = end; }

private:
  static int ReadPacket(void* opaque, uint8_t* buf, int size);
  static int WritePacket(void* opaque, uint8_t* buf, int size);
  static int64_t SeekTo(void* opaque, int64_t offset, int whence);
  TDiskFile& File;
  AVIOContext* Context = nullptr;
  std::optional<EDiskError> Failure;
  std::vector<std::pair<int64_t, std::vector<uint8_t>>> Overlays;
  int64_t End = -1;
  int64_t Size() const { return End >= 0 ? End : File.GetSize(); }
};

// An opened decoder of codec id with the given stream parameters (when par is
// null, rate, channels and bitsPerSample describe the headerless stream).
TAVCodecPtr OpenAVDecoder(const AVCodecParameters* par, AVCodecID id = AV_CODEC_ID_NONE, int rate = 0, int channels = 0,
                          int bitsPerSample = 0);
