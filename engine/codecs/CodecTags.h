// The descriptive tags the containers store, as plain text.
#pragma once
#include <string>
#include <vector>

// Frames of a source's ID3v2 tag that the fields of the tags do not stand for
// (a picture, the track number, frames of other programs), each whole as the
// tag held it, header and body in the layout of its version: an MP3 file
// written from that source carries them over.
struct TId3v2Frames {
  int Version = 0;  // 2, 3 or 4; 0 when there are none
  std::vector<std::vector<unsigned char>> Frames;
  bool operator==(const TId3v2Frames&) const = default;
};

struct TCodecTags {
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Comment;
  int Year = 0;            // 0: none
  std::string Genre;       // the genre's name; empty: none
  // ID3v1 stores only an index into the standard genre list: the caller, who
  // owns that list, gives it here (-1: none).
  int GenreIndex = -1;
  TId3v2Frames KeptId3v2;
  bool operator==(const TCodecTags&) const = default;
};
