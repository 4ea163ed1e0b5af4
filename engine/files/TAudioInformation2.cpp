/*
 * Loads a file's tags, length and format through its decoder, and stores the tags held in Tags
 * back into a file. A caller changes tags by ReadInfo, an edit and WriteInfo.
 */
#include "engine/files/TAudioInformation2.h"

#include "engine/codecs/tags/CodecTagWriter.h"
#include "engine/disk/EngineError.h"
#include "engine/disk/RawFile.h"
#include "engine/files/AudioCodecBridge.h"
#include "engine/files/AudioDecoder.h"
#include "engine/files/WavFile.h"
#include "framework/FileUtils.h"
#include "framework/Published.h"

SONVELT_PUBLISHED(TAudioInformation2, P) {
  P.Boolean("OptionFlag", &TAudioInformation2::GetOptionFlag, &TAudioInformation2::SetOptionFlag).Default(false);
}

void TAudioInformation2::ReadInfo(const std::string& path) {
  std::unique_ptr<TAudioDecoder> d = OpenAudioDecoder(path);
  Tags = d->GetTags();
  LengthSamples = int(d->GetLengthFrames());
  SampleRate = d->GetRate();
  Channels = d->GetChannels();
}

// Files the codec tag writer can handle go to it, the rest are treated as WAV. ReadWavFormat is
// called only for the error it raises, before RewriteWavTags touches the file.
void TAudioInformation2::WriteInfo(const std::string& path) {
  if (!FileExists(path)) throw EAudioError("The file \"" + path + "\" does not exist.");
  if (AsAudioError([&] { return CanWriteCodecTags(path); })) {
    AsAudioError([&] { WriteCodecTags(path, ToCodecTags(Tags)); });
    return;
  }
  // Anything else must be a WAV file we can read.
  ReadWavFormat(path);
  RewriteWavTags(path, Tags);
}
