// The tags of an Ogg Vorbis file, written into its comment header.
#pragma once
#include <cstdint>
#include <string>

#include "engine/codecs/tags/CodecTags.h"

class TDiskFile;

// Puts tags into the comment header of an Ogg Vorbis file (through a temporary file).
void WriteOggComments(const std::string& path, const TCodecTags& tags);
// The fingerprint of what a decoder takes from an Ogg Vorbis file (its
// identification and setup headers, then each audio packet with its granule
// position, in order: not the pages' numbers and checksums, which a tagger
// rewrites when its comments take another page), that of its comment header
// (rest), and the size of the packets fingerprinted. False where the file is
// not one Vorbis stream alone, from its first byte to its last, whose pages
// all read.
bool OggAudioPrint(TDiskFile& file, uint64_t& sum, uint64_t& rest, uint64_t& bytes);
