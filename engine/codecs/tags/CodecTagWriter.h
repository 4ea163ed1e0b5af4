// Writing tags into an existing file of a kind that holds them: ID3 for MP3
// and MP2, Vorbis comments for Ogg, ASF attributes for WMA. The file is
// rewritten through a temporary file.
#pragma once
#include <cstdint>
#include <string>

#include "engine/codecs/tags/CodecTags.h"

bool CanWriteCodecTags(const std::string& path);  // by the extension
// Raises EDiskError when the file cannot hold tags or cannot be rewritten.
void WriteCodecTags(const std::string& path, const TCodecTags& tags);
// Where a coded file holds its audio apart from its tags, as a tagger leaves
// it (though it may move it, behind a tag grown in front): from first on,
// bytes long. False where the file keeps no tags apart from its audio here,
// or cannot be read.
bool CodedAudioSpan(const std::string& path, uint64_t& first, uint64_t& bytes);
