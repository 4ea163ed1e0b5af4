// Writing tags into an existing file of a kind that holds them: ID3 for MP3
// and MP2, Vorbis comments for Ogg, ASF attributes for WMA. The file is
// rewritten through a temporary file.
#pragma once
#include <cstdint>
#include <string>

#include "engine/codecs/tags/CodecTags.h"
#include "engine/disk/FileWatch.h"

bool CanWriteCodecTags(const std::string& path);  // by the extension
// Raises EDiskError when the file cannot hold tags or cannot be rewritten.
void WriteCodecTags(const std::string& path, const TCodecTags& tags);
// Where a coded file holds its audio apart from its tags, as a tagger leaves
// it (though it may move it, behind a tag grown in front, or renumber the
// pages it lies in): a finder of a watch's part. False where the file keeps
// no tags apart from its audio here, or cannot be read.
bool CodedAudioPart(const std::string& path, TFileWatch::TPart& part);
