// APEv2 tags, as many tools put them at the end of MP3 files (before an
// ID3v1 tag where there is one): items of a key and a value, UTF-8 text (its
// values apart by zero bytes) or binary.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/codecs/tags/CodecTags.h"

class TDiskFile;

// The whole APEv2 tag (its header where it has one, its items and footer)
// that ends at end, and where it starts; empty where none ends there, and
// for one over 64 MB, whose bytes are then as any others before the end. A
// footer whose size is wrong is passed over for the header that ends there,
// or, without one, for where as many items as it counts run up to it.
std::vector<unsigned char> ReadApeTag(TDiskFile& file, int64_t end, int64_t& start);
// The whole APEv2 tag whose header starts at start (as some tools put one
// before the audio), and where it ends; empty where none starts there that
// ReadApeTag reads back from that end.
std::vector<unsigned char> ReadApeTagFrom(TDiskFile& file, int64_t start, int64_t& end);
// The fields and extras of a whole tag: the fields the dialog shows, track,
// composer, lyrics, the cover pictures and every other text item as a user
// field (but those bound to the coded frames). Items are read while whole
// items follow, whatever the footer counts, each value by the rule of
// TagDamage.h; what was mended is the source's damage.
TCodecTags ReadApeFields(const std::vector<unsigned char>& tag);
// The tag to write for tags read from an MP3 with one: its own bytes while
// its fields are those of tags (the user changed none, and the file's other
// tags did not disagree), its sizes were right and, when
// audioChanged, it holds nothing bound to the old frames; else its items
// (those read, of a damaged tag; those bound to the old frames left out when
// audioChanged) with those of the fields that differ written anew (or left out
// when emptied), counted and sized anew. Empty for tags of a file without one.
std::vector<unsigned char> BuildApeTag(const TCodecTags& tags, bool audioChanged);
