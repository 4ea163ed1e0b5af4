/*
 * Connects FFmpeg's C callbacks to the program's files and error reporting. Error watches form a
 * stack per thread, which the log callback searches by context. File access runs through static
 * callbacks that turn disk exceptions into FFmpeg error codes; those from writes and seeks are
 * kept for RaiseFailure to throw once control is back in C++. Decoders are opened here too, from
 * stream parameters or from a bare description.
 */
#include "engine/codecs/FFmpegSupport.h"

#include <algorithm>
#include <cstring>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/FFmpegHeaps.h"

namespace {

// The innermost watch of this thread; Outer links to the rest. Watches must end in reverse order
// on the thread that made them, or this would point to a dead one.
thread_local TAVErrorWatch* Watching = nullptr;

}  // namespace

// Smaller levels are more severe, so warnings and chatter are dropped. The quiet log level does
// not stop calls to this, since only FFmpeg's default callback applies it.
void TAVErrorWatch::Log(void* context, int level, const char*, va_list) {
  if (level > AV_LOG_ERROR) return;
  for (TAVErrorWatch* w = Watching; w; w = w->Outer)
    if (w->Context == context) w->Reported = true;
}

namespace {

// Errors reach the user through EDiskError; FFmpeg's own log lines would only
// go to a console nobody sees.
const bool kQuietLog = (av_log_set_level(AV_LOG_QUIET), av_log_set_callback(&TAVErrorWatch::Log), true);
// Linked wherever FFmpeg is, so that its allocations take the heaps there.
[[maybe_unused]] const void* const kHeapsLinked = reinterpret_cast<const void*>(&FFmpegHeapOfThread);

}  // namespace

TAVErrorWatch::TAVErrorWatch(const void* context) : Context(context), Outer(Watching) { Watching = this; }

TAVErrorWatch::~TAVErrorWatch() { Watching = Outer; }

std::string AVErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

TAVFileIO::TAVFileIO(TDiskFile& file, bool writing) : File(file) {
  constexpr int kBufferSize = 64 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  Context = avio_alloc_context(buffer, kBufferSize, writing ? 1 : 0, this, writing ? nullptr : &ReadPacket,
                               writing ? &WritePacket : nullptr, &SeekTo);
  if (!Context) {
    // The destructor does not run when the constructor throws, so the buffer is freed here.
    av_free(buffer);
    throw EDiskError("Out of memory while opening \"" + file.GetPath() + "\".");
  }
}

TAVFileIO::~TAVFileIO() {
  // FFmpeg may have replaced the buffer it was given, so the context's current one is freed,
  // before the context itself.
  if (Context) av_freep(&Context->buffer);
  avio_context_free(&Context);
}

int TAVFileIO::ReadPacket(void* opaque, uint8_t* buf, int size) {
  auto* self = static_cast<TAVFileIO*>(opaque);
  try {
    // Taken before the read moves it, since overlays are placed by file position.
    const int64_t at = self->File.GetPosition();
    const int64_t left = self->End >= 0 ? std::max<int64_t>(0, self->End - at) : int64_t(size);
    size_t got = left > 0 ? self->File.Read(buf, size_t(std::min<int64_t>(size, left))) : 0;
    for (const auto& [from, bytes] : self->Overlays) {
      // The part of the overlay inside this read. For a read of 1000 bytes at 4096 and 200 overlay
      // bytes at 4000, it is 4096 to 4200: 104 bytes, from offset 96 of the overlay.
      const int64_t first = std::max(at, from), end = std::min(at + int64_t(got), from + int64_t(bytes.size()));
      if (first < end) std::memcpy(buf + (first - at), bytes.data() + (first - from), size_t(end - first));
    }
    return got ? int(got) : AVERROR_EOF;
  } catch (const EDiskError&) {
    return AVERROR(EIO);
  }
}

void TAVFileIO::Overlay(int64_t at, const uint8_t* bytes, size_t size) {
  Overlays.push_back({at, {bytes, bytes + size}});
}

int TAVFileIO::WritePacket(void* opaque, uint8_t* buf, int size) {
  auto* self = static_cast<TAVFileIO*>(opaque);
  try {
    self->File.Write(buf, size_t(size));
    return size;
  } catch (const EDiskError& e) {
    // The first failure is kept, whatever fails after it.
    if (!self->Failure) self->Failure = e;
    return AVERROR(EIO);
  }
}

void TAVFileIO::RaiseFailure() const {
  if (Failure) throw *Failure;
  if (Context && Context->error < 0)
    throw EDiskError("Cannot write \"" + File.GetShownPath() + "\": " + AVErrorText(Context->error) + ".");
}

int64_t TAVFileIO::SeekTo(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<TAVFileIO*>(opaque);
  try {
    // AVSEEK_FORCE is a flag added to whence, so it is masked off before the comparison.
    // AVSEEK_SIZE only asks for the size and moves nothing.
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE:
        return self->Size();
      case SEEK_SET:
        break;
      case SEEK_CUR:
        offset += self->File.GetPosition();
        break;
      case SEEK_END:
        offset += self->Size();
        break;
      default:
        return AVERROR(EINVAL);
    }
    self->File.Seek(offset);
    return offset;
  } catch (const EDiskError& e) {
    if (!self->Failure) self->Failure = e;
    return AVERROR(EIO);
  }
}

// Returns null when the codec is not found, memory runs out, or the parameters or the opening are
// refused; the context is freed on each of these paths.
TAVCodecPtr OpenAVDecoder(const AVCodecParameters* par, AVCodecID id, int rate, int channels, int bitsPerSample) {
  const AVCodec* codec = avcodec_find_decoder(par ? par->codec_id : id);
  if (!codec) return nullptr;
  TAVCodecPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx) return nullptr;
  if (par) {
    if (avcodec_parameters_to_context(ctx.get(), par) < 0) return nullptr;
  } else {
    ctx->sample_rate = rate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    ctx->bits_per_coded_sample = bitsPerSample;
  }
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
  return ctx;
}
