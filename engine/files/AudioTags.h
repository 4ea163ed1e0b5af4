// The descriptive tags a document carries and a file stores.
#pragma once
#include <string>

#include "engine/codecs/tags/CodecTags.h"

struct TAudioTags {
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Comment;
  int Year = 0;    // 0: none
  int Genre = -1;  // index into the genre names; -1: none
  // What else the file held: a save in its own format keeps it, one in another
  // format carries what that format has a place for.
  TTagExtras Extras;
  bool operator==(const TAudioTags&) const = default;
};

constexpr int kGenreCount = 148;
// Name of genre index 0 .. 147; empty outside.
const char* GenreName(int index);
// Index of a genre name (case does not matter), or -1.
int GenreIndex(const std::string& name);

// What a save from a file whose tags these are into the file to says of the
// tags (empty where nothing): of those that could not be read whole, that
// they are kept, where to is of the kind from is (their bytes are written as
// they were), else left out; and what of them to has no place for, which
// stays in from alone.
std::string TagDamageNotice(const TAudioTags& tags, const std::string& from, const std::string& to);
// Its two halves: what could not be read whole, and what to has no place for.
std::string TagReadDamageNotice(const TAudioTags& tags, const std::string& from, const std::string& to);
std::string TagsLeftBehindNotice(const TAudioTags& tags, const std::string& from, const std::string& to);
