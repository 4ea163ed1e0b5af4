/*
 * Chooses a tag format by the file's extension alone and hands the path on to that format's code.
 * CanWriteCodecTags and WriteCodecTags test the same extensions, so a kind added to one must go
 * into the other, or a file reported writable throws. CodedAudioPart accepts .mpc as well, which
 * can be located but not written.
 */
#include "engine/codecs/tags/CodecTagWriter.h"

#include "engine/codecs/CodecError.h"
#include "engine/codecs/tags/AsfTags.h"
#include "engine/codecs/tags/Id3Tags.h"
#include "engine/codecs/tags/OggComments.h"
#include "engine/disk/DiskFile.h"

namespace {

bool IsMpegAudio(const std::string& ext) { return ext == ".mp3" || ext == ".mp2" || ext == ".mpga"; }

}  // namespace

bool CanWriteCodecTags(const std::string& path) {
  std::string ext = DiskFileExtension(path);
  return IsMpegAudio(ext) || ext == ".ogg" || ext == ".wma";
}

void WriteCodecTags(const std::string& path, const TCodecTags& tags) {
  std::string ext = DiskFileExtension(path);
  if (IsMpegAudio(ext))
    WriteId3Tags(path, tags);
  else if (ext == ".ogg")
    WriteOggComments(path, tags);
  else if (ext == ".wma")
    WriteAsfTags(path, tags);
  else
    throw EDiskError("The file \"" + path + "\" is of a kind that cannot hold tags.");
}

bool CodedAudioPart(const std::string& path, TFileWatch::TPart& part) {
  const std::string ext = DiskFileExtension(path);
  // Musepack keeps its tags as MPEG audio does, around the stream.
  const bool aroundStream = IsMpegAudio(ext) || ext == ".mpc";
  if (!aroundStream && ext != ".wma" && ext != ".ogg") return false;
  try {
    TDiskFile file(path, TDiskFile::TMode::Read);
    // Ogg audio is known by sums over its content, so First stays as the caller gave it.
    if (ext == ".ogg") {
      part.Printed = OggAudioPrint(file, part.Sum, part.Rest, part.Bytes);
      return part.Printed;
    }
    int64_t start = 0, end = 0;
    if (aroundStream)
      Mp3AudioSpan(file, start, end);
    else if (!AsfAudioSpan(file, start, end))
      return false;
    part.First = uint64_t(start);
    // Mp3AudioSpan never returns an end before its start, so this unsigned difference cannot wrap
    // there.
    part.Bytes = uint64_t(end - start);
    return true;
  } catch (const EDiskError&) {
    return false;
  }
}
