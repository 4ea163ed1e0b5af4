// The tags of WMA files, as ASF attributes: the title, author (artist),
// copyright, description (comment) and rating in the content description,
// every other attribute (each value of a field of several its own) in the
// extended content description, and those over 64 KB in the metadata library
// of the header extension. The muxer would write each field twice: it is
// given room of the right size instead, which the attributes then fill.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/codecs/FFmpegSupport.h"
#include "engine/codecs/tags/CodecTags.h"

class TDiskFile;

// The fields and attributes of a WMA file's header (a source of kind None
// where it has none). Its objects and attributes are read by the rule of
// TagDamage.h, a name to its terminator, and a value not of its type's form
// kept as bytes; what was mended is the source's damage.
TCodecTags ReadAsfTags(TDiskFile& file);
// The content description, extended content description and metadata library
// objects of tags: the attributes of the file they were read from as they
// were but for the fields the user changed, else the fields and extras as
// attributes.
std::vector<unsigned char> AsfTagObjects(const TCodecTags& tags);
// Sets the muxer's metadata so that its header holds one object exactly as
// long as objects, for PutAsfTags to fill.
void ReserveAsfTags(AVDictionary** metadata, const std::vector<unsigned char>& objects);
// Puts objects into the room ReserveAsfTags made in the header the muxer
// wrote, the metadata library into its header extension.
void PutAsfTags(TDiskFile& file, const std::vector<unsigned char>& objects);
// Where the packets of a WMA file lie: everything after its header, which
// holds every attribute. False where it has no header to be read.
bool AsfAudioSpan(TDiskFile& file, int64_t& start, int64_t& end);
// Puts tags into a WMA file (its packets are copied into a new file).
void WriteAsfTags(const std::string& path, const TCodecTags& tags);
