/*
 * Picks the decoder for an audio file and words the sentences that tell a user a file's length
 * does not match its header. OpenCodecDecoder tries the extension for headerless audio first, then
 * asks whether the file is Ogg Vorbis, then hands it to FFmpeg, and turns to the free-format MPEG
 * decoder only after FFmpeg has refused. The text functions take byte or frame counts from their
 * callers, and those that speak of time go through SecondsText.
 */
#include "engine/codecs/CodecDecoder.h"

#include <cstdio>
#include <set>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/FFmpegDecoder.h"
#include "engine/codecs/FFmpegSupport.h"
#include "engine/codecs/FreeFormatMp3Decoder.h"
#include "engine/codecs/HeaderlessDecoder.h"
#include "engine/codecs/VorbisDecoder.h"

namespace {

const std::set<std::string> kHeaderless = {".raw", ".vox", ".g721", ".g723", ".g726"};
// Only IsCodecExtension asks this set; OpenCodecDecoder does not need a name to be in it.
const std::set<std::string> kContainers = {".wav", ".mp3", ".mp2",  ".mpga", ".wma",
                                           ".ogg", ".aif", ".aiff", ".aifc", ".mpc"};

}  // namespace

std::string TruncatedDataText(const std::string& path, uint64_t declared, uint64_t present) {
  return "The file \"" + path + "\" is truncated: its audio data should be " + std::to_string(declared) +
         " bytes long but only " + std::to_string(present) + " are there.";
}

std::string UndeclaredDataText(const std::string& path, uint64_t declared, uint64_t present) {
  return "The file \"" + path + "\" holds more audio than its header gives: its header gives " +
         std::to_string(declared) + " bytes of audio data, but " + std::to_string(present) + " are there.";
}

std::string SecondsText(int64_t frames, int rate) {
  char text[32];
  // The cast keeps the fraction: 66150 frames at 44100 give "1.500", where integer division would
  // give 1. rate must be above zero.
  std::snprintf(text, sizeof text, "%.3f", double(frames) / rate);
  return text;
}

std::string TruncatedFramesText(const std::string& path, int64_t promised, int64_t present, int rate) {
  return "The file \"" + path + "\" is truncated: its header promises " + SecondsText(promised, rate) +
         " seconds of audio but only " + SecondsText(present, rate) + " are there.";
}

std::string UnendedStreamText(const std::string& path, int64_t present, int rate) {
  return "The file \"" + path + "\" is truncated: its audio stream stops without the page that ends it, after " +
         SecondsText(present, rate) + " seconds of audio.";
}

bool IsDecodableWavTag(int tag) {
  // av_codec_get_id walks the list of tables up to the null pointer, so that must stay last.
  const AVCodecTag* const tags[] = {avformat_get_riff_audio_tags(), nullptr};
  const AVCodecID id = av_codec_get_id(tags, unsigned(tag));
  // A tag can be in the RIFF table while the linked libavcodec has no decoder for it, so both are
  // asked.
  return id != AV_CODEC_ID_NONE && avcodec_find_decoder(id);
}

bool IsCodecExtension(const std::string& extension) {
  return kHeaderless.count(extension) || kContainers.count(extension);
}

std::unique_ptr<TCodecDecoder> OpenCodecDecoder(const std::string& path) {
  if (!DiskFileExists(path)) throw EDiskError("The file \"" + path + "\" does not exist.");
  // The extension alone decides here, before any look at the content.
  if (kHeaderless.count(DiskFileExtension(path))) return std::make_unique<THeaderlessDecoder>(path);
  if (IsOggVorbis(path)) return std::make_unique<TVorbisDecoder>(path);
  // Any other name is probed by its content, so a misnamed file still opens.
  try {
    return std::make_unique<TFFmpegDecoder>(path);
  } catch (const EDiskError&) {
    // MPEG audio of free format is refused there, and only there: asked after.
    if (IsFreeFormatMp3(path)) return std::make_unique<TFreeFormatMp3Decoder>(path);
    // Passes on FFmpeg's own error, as the free-format check found nothing to add.
    throw;
  }
}
