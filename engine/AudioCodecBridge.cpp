/*
 * Copies tags field by field both ways; only the genre needs converting.
 */
#include "engine/AudioCodecBridge.h"

TCodecTags ToCodecTags(const TAudioTags& t) {
  TCodecTags c;
  c.Title = t.Title;
  c.Artist = t.Artist;
  c.Album = t.Album;
  c.Comment = t.Comment;
  c.Year = t.Year;
  c.Genre = GenreName(t.Genre);
  c.GenreIndex = t.Genre;
  c.KeptId3v2 = t.KeptId3v2;
  return c;
}

TAudioTags FromCodecTags(const TCodecTags& c) {
  TAudioTags t;
  t.Title = c.Title;
  t.Artist = c.Artist;
  t.Album = c.Album;
  t.Comment = c.Comment;
  t.Year = c.Year;
  // A genre name takes precedence over the index; without a name, an index outside the list
  // becomes -1.
  t.Genre = c.Genre.empty() ? (c.GenreIndex >= 0 && c.GenreIndex < kGenreCount ? c.GenreIndex : -1)
                            : GenreIndex(c.Genre);
  t.KeptId3v2 = c.KeptId3v2;
  return t;
}
