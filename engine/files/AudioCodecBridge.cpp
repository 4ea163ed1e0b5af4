#include "engine/files/AudioCodecBridge.h"

namespace {

// The genre as the format layer has it: a name of the list by its index, else
// the name the file gave where the list lacks it and the user kept it.
void PutGenre(TTagFields& c, int genre, const TTagFields& shown) {
  c.GenreIndex = genre;
  c.Genre = genre >= 0 ? GenreName(genre) : shown.GenreIndex < 0 ? shown.Genre : "";
}

}  // namespace

TCodecTags ToCodecTags(const TAudioTags& t) {
  TCodecTags c;
  c.Title = t.Title;
  c.Artist = t.Artist;
  c.Album = t.Album;
  c.Comment = t.Comment;
  c.Year = t.Year;
  PutGenre(c, t.Genre, t.Extras.Source.Shown);
  c.Extras = t.Extras;
  return c;
}

TAudioTags FromCodecTags(const TCodecTags& c) {
  TAudioTags t;
  t.Title = c.Title;
  t.Artist = c.Artist;
  t.Album = c.Album;
  t.Comment = c.Comment;
  t.Year = c.Year;
  t.Genre =
      c.Genre.empty() ? (c.GenreIndex >= 0 && c.GenreIndex < kGenreCount ? c.GenreIndex : -1) : GenreIndex(c.Genre);
  t.Extras = c.Extras;
  if (t.Extras.Source.Kind != TTagSource::TKind::None) SetShownTags(t);
  return t;
}

void SetShownTags(TAudioTags& t) {
  TTagFields& shown = t.Extras.Source.Shown;
  const TTagFields read = shown;
  shown.Title = t.Title;
  shown.Artist = t.Artist;
  shown.Album = t.Album;
  shown.Comment = t.Comment;
  shown.Year = t.Year;
  // A name the list lacks stays the file's own.
  shown.GenreIndex = -1;
  shown.Genre = read.Genre;
  PutGenre(shown, t.Genre, shown);
}
