// The library's reader of a file, and the format it finds the file to be.
#pragma once
#include <memory>
#include <string>

#include "engine/codecs/FFmpegSupport.h"
#include "engine/disk/DiskFile.h"

struct TAVInputProbe {
  std::unique_ptr<TAVFileIO> IO;
  const AVInputFormat* Format = nullptr;  // null where the library knows none
};

// The file as the library is to read it: an ID3v2 header whose size was
// damaged mended, and an MP3 ending where its audio does, since the library
// takes a tag it does not know after the audio (an ID3v2 tag with a footer,
// Lyrics3) for frames, and then keeps the padding it would have trimmed.
TAVInputProbe ProbeAVInput(TDiskFile& file, const std::string& path);
