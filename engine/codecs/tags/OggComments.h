// The tags of an Ogg Vorbis file, written into its comment header.
#pragma once
#include <string>

#include "engine/codecs/tags/CodecTags.h"

// Puts tags into the comment header of an Ogg Vorbis file (through a temporary file).
void WriteOggComments(const std::string& path, const TCodecTags& tags);
