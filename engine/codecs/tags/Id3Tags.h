// ID3 tags of MP3 files: version 2 at the start (of the version the file's
// own tag had, else 2.3) and version 1 at the end where the file had one. A
// tag written from one read keeps its frames as they were but for those of
// the fields the user changed.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/codecs/tags/CodecTags.h"

class TDiskFile;
// The tags of an MP3 file: its ID3v2 tags' fields (every tag at its start and
// one appended after its audio with its footer, read as one tag, the first
// tag's frame where two hold one), with what its APE tag (at its end, or at
// its start with a header), its Lyrics3 tag's lyrics and then its ID3v1 tag
// (in Latin-1, with the track of version 1.1) hold where version 2 has none,
// each of the tags after the audio kept whole; the source kind stays None
// for a file with none. A damaged tag is read by the rule of TagDamage.h (a
// tag whose size is too small for its frames read to their end where no
// audio follows where it says it ends), and what was mended is its source's
// damage.
TCodecTags ReadId3Tags(TDiskFile& file);
// The whole ID3v2 tag; empty when tags hold nothing. The frames of the file's
// own tag bound to its audio are left out when audioChanged.
std::vector<unsigned char> BuildId3v2(const TCodecTags& tags, bool audioChanged);
// The 128-byte ID3v1.1 tag, only for tags read from a file that had one: its
// bytes with the fields that differ from those of tags in Latin-1 ('?' for a character
// Latin-1 lacks); empty otherwise.
std::vector<unsigned char> BuildId3v1(const TCodecTags& tags);
// What an MP3 file written from tags carries after its audio: the APE tag,
// the Lyrics3 tag and the ID3v1 tag of the file they were read from, each
// with its fields written anew where they differ from those of tags.
std::vector<unsigned char> BuildTagsAfterAudio(const TCodecTags& tags, bool audioChanged);
// True when a whole Lyrics3 tag holds fields beyond its lyrics and those the
// dialog shows (information, the lyrics' author, image links), which only a
// Lyrics3 tag has a place for.
bool Lyrics3HoldsOtherFields(const std::vector<unsigned char>& tag);
// Where the audio of an MP3 file lies, between the tags ReadId3Tags reads.
void Mp3AudioSpan(TDiskFile& file, int64_t& start, int64_t& end);
// The header of an ID3v2 tag at the start of an MP3 file whose size was
// mended (ReadId3Tags says how), with the size the tag has: a reader that
// skips the tags by their headers finds the audio where Mp3AudioSpan does.
struct TId3v2HeaderMended {
  int64_t At = 0;
  std::array<unsigned char, 10> Bytes{};
};
std::vector<TId3v2HeaderMended> MendedId3v2Headers(TDiskFile& file);
// The size the header of an ID3v2 tag (its first 10 bytes) gives it, header
// and footer included; 0 where head starts no tag or gives no size.
size_t Id3v2TagSize(const unsigned char* head);
// The fields of a whole ID3v2 tag (header included), as a WAV file's "id3 "
// chunk holds one: the genre as its name, or its index where the tag gives a
// number. Empty where the tag has none or is of no version read here.
TCodecTags ReadId3v2Fields(const std::vector<unsigned char>& tag);
// A whole ID3v2 tag as a file written anew carries it: with the fields of tags
// in place of its own where they differ (the file's other tags may have held
// others) when tags is given, and without the frames bound
// to the old audio when audioChanged. The tag itself when nothing changes;
// empty when nothing is left of it.
std::vector<unsigned char> RewriteId3v2(const std::vector<unsigned char>& tag, const TCodecTags* tags,
                                        bool audioChanged);
// The whole ID3v2 tag a file of another kind (a WAV file's "id3 " chunk)
// carries of tags: the MP3's own tag with the fields the user changed and
// without the frames of its old audio where it had one, else a tag of every
// field and extra. Empty when nothing is left.
std::vector<unsigned char> Id3v2ForOtherKind(const TCodecTags& tags);
// True when a whole ID3v2 tag holds frames that no field or extra stands for
// (private data, objects, links, chapters...) but those of its old audio.
bool Id3v2HoldsOtherFrames(const std::vector<unsigned char>& tag);
// Replaces the ID3, APE and Lyrics3 tags of an MP3 file, wherever ReadId3Tags
// found them, with one ID3v2 tag at its start and BuildTagsAfterAudio's at its end
// (through a temporary file), its audio copied as it is: tags read from it
// keep what describes that audio.
void WriteId3Tags(const std::string& path, const TCodecTags& tags);
