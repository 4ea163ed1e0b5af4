// ID3 tags of MP3 files: version 2.3 at the start (or the version of the
// frames carried over from the source) and version 1.1 at the end. Reading is
// left to the demuxer, but for the comment, which some encoders write in a way
// the demuxer drops, and the frames the tags' fields do not stand for; these
// build the tags and put them into files.
#pragma once
#include <string>
#include <vector>

#include "engine/codecs/CodecTags.h"

// The whole ID3v2 tag; empty when tags hold nothing.
std::vector<unsigned char> BuildId3v2(const TCodecTags& tags);
// The 128-byte ID3v1.1 tag (text outside Latin-1 becomes '?'); empty when tags hold nothing.
std::vector<unsigned char> BuildId3v1(const TCodecTags& tags);
class TCodecFile;
// What a file's ID3 tags hold beyond what the demuxer reads: the comments, in
// UTF-8 (empty where there is none or it cannot be read; UTF-16 without a
// byte-order mark is read as little-endian), and the ID3v2 frames to carry
// into a file written from it.
struct TId3Extras {
  std::string V2Comment, V1Comment;
  TId3v2Frames Kept;
};
TId3Extras ReadId3Extras(TCodecFile& file);
// The fields of a whole ID3v2 tag (header included), as a WAV file's "id3 "
// chunk holds one: the genre as its name, or its index where the tag gives a
// number. Empty where the tag has none or is of no version read here.
TCodecTags ReadId3v2Fields(const std::vector<unsigned char>& tag);
// A whole ID3v2 tag as a file written anew carries it: with the fields of tags
// in place of its own when tags is given, and without the frames bound to the
// old audio when audioChanged. The tag itself when nothing changes; empty when
// nothing is left of it.
std::vector<unsigned char> RewriteId3v2(const std::vector<unsigned char>& tag, const TCodecTags* tags,
                                        bool audioChanged);
// Replaces the ID3 tags of an MP3 file (through a temporary file).
void WriteId3Tags(const std::string& path, const TCodecTags& tags);
