/*
 * Translates genres between numbers and names, and words the notices a user gets about tags when
 * audio read from one file is saved to another. The notices rest on the tag source kept in the
 * tags' extras and on the extension of the target path; the source path only names the file in the
 * text. One notice tells of damage met in reading the tags, another of fields that the target's
 * kind of tag cannot hold, and the last function joins the two. An empty string means there is
 * nothing to tell.
 */
#include "engine/files/AudioTags.h"

#include <algorithm>
#include <cctype>

#include "engine/codecs/tags/Id3Tags.h"

namespace {

// The position of a name is its genre number, the one ID3v1 stores: Blues is 0, Rock is 17 and
// Synthpop is 147. Reordering or inserting entries would therefore change the genre of existing
// files. The spellings count too, odd ones such as Psychadelic and Bebob included, because
// GenreIndex compares names with them. The list must have exactly kGenreCount names: a longer one
// does not compile, while a shorter one leaves null pointers at the end, which GenreName would
// return and GenreIndex would pass to SameName.
const char* const kGenres[kGenreCount] = {"Blues",
                                          "Classic Rock",
                                          "Country",
                                          "Dance",
                                          "Disco",
                                          "Funk",
                                          "Grunge",
                                          "Hip-Hop",
                                          "Jazz",
                                          "Metal",
                                          "New Age",
                                          "Oldies",
                                          "Other",
                                          "Pop",
                                          "R&B",
                                          "Rap",
                                          "Reggae",
                                          "Rock",
                                          "Techno",
                                          "Industrial",
                                          "Alternative",
                                          "Ska",
                                          "Death Metal",
                                          "Pranks",
                                          "Soundtrack",
                                          "Euro-Techno",
                                          "Ambient",
                                          "Trip-Hop",
                                          "Vocal",
                                          "Jazz+Funk",
                                          "Fusion",
                                          "Trance",
                                          "Classical",
                                          "Instrumental",
                                          "Acid",
                                          "House",
                                          "Game",
                                          "Sound Clip",
                                          "Gospel",
                                          "Noise",
                                          "AlternRock",
                                          "Bass",
                                          "Soul",
                                          "Punk",
                                          "Space",
                                          "Meditative",
                                          "Instrumental Pop",
                                          "Instrumental Rock",
                                          "Ethnic",
                                          "Gothic",
                                          "Darkwave",
                                          "Techno-Industrial",
                                          "Electronic",
                                          "Pop-Folk",
                                          "Eurodance",
                                          "Dream",
                                          "Southern Rock",
                                          "Comedy",
                                          "Cult",
                                          "Gangsta",
                                          "Top 40",
                                          "Christian Rap",
                                          "Pop/Funk",
                                          "Jungle",
                                          "Native American",
                                          "Cabaret",
                                          "New Wave",
                                          "Psychadelic",
                                          "Rave",
                                          "Showtunes",
                                          "Trailer",
                                          "Lo-Fi",
                                          "Tribal",
                                          "Acid Punk",
                                          "Acid Jazz",
                                          "Polka",
                                          "Retro",
                                          "Musical",
                                          "Rock & Roll",
                                          "Hard Rock",
                                          "Folk",
                                          "Folk-Rock",
                                          "National Folk",
                                          "Swing",
                                          "Fast Fusion",
                                          "Bebob",
                                          "Latin",
                                          "Revival",
                                          "Celtic",
                                          "Bluegrass",
                                          "Avantgarde",
                                          "Gothic Rock",
                                          "Progressive Rock",
                                          "Psychedelic Rock",
                                          "Symphonic Rock",
                                          "Slow Rock",
                                          "Big Band",
                                          "Chorus",
                                          "Easy Listening",
                                          "Acoustic",
                                          "Humour",
                                          "Speech",
                                          "Chanson",
                                          "Opera",
                                          "Chamber Music",
                                          "Sonata",
                                          "Symphony",
                                          "Booty Bass",
                                          "Primus",
                                          "Porn Groove",
                                          "Satire",
                                          "Slow Jam",
                                          "Club",
                                          "Tango",
                                          "Samba",
                                          "Folklore",
                                          "Ballad",
                                          "Power Ballad",
                                          "Rhythmic Soul",
                                          "Freestyle",
                                          "Duet",
                                          "Punk Rock",
                                          "Drum Solo",
                                          "A capella",
                                          "Euro-House",
                                          "Dance Hall",
                                          "Goa",
                                          "Drum & Bass",
                                          "Club-House",
                                          "Hardcore",
                                          "Terror",
                                          "Indie",
                                          "BritPop",
                                          "Negerpunk",
                                          "Polsk Punk",
                                          "Beat",
                                          "Christian Gangsta Rap",
                                          "Heavy Metal",
                                          "Black Metal",
                                          "Crossover",
                                          "Contemporary Christian",
                                          "Christian Rock",
                                          "Merengue",
                                          "Salsa",
                                          "Thrash Metal",
                                          "Anime",
                                          "JPop",
                                          "Synthpop"};

}  // namespace

// A number outside the list gives an empty string and not null, so the -1 that GenreIndex returns
// for an unknown name can be passed straight in. The result points to a constant string, which the
// caller neither frees nor has to copy.
const char* GenreName(int index) { return index >= 0 && index < kGenreCount ? kGenres[index] : ""; }

// Goes through the list from the start and takes the first name SameName accepts. The result is
// the number GenreName turns back into the list's spelling, so Rock gives 17 and 17 gives Rock; a
// name the list does not have gives -1.
int GenreIndex(const std::string& name) {
  for (int i = 0; i < kGenreCount; ++i)
    if (SameName(name, kGenres[i])) return i;
  return -1;
}

namespace {

// Returns the extension with its dot and in lower case, so that the notices can compare it with
// plain constants: "C:\Music\Take.MP3" gives ".mp3". A name without a dot gives an empty string,
// which matches none of the formats below.
std::string LowerExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.'), slash = path.find_last_of("\\/");
  // A dot before the last separator belongs to a folder, so "C:\old.mp3\take" has no extension.
  // The separate test for npos is needed because npos is the largest size_t: without it, every dot
  // in a bare "take.mp3" would count as lying before a slash.
  std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot);
  // The characters go in as unsigned char because tolower is undefined for negative values, which
  // bytes of non-ASCII names have where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

// Works out whether the target takes the same kind of tag as the one that was read, and leaves the
// wording to TagDamageText. The source's kind comes from the tags themselves and not from the
// extension of from, which may differ from it.
std::string TagReadDamageNotice(const TAudioTags& tags, const std::string& from, const std::string& to) {
  const TTagSource& s = tags.Extras.Source;
  const std::string ext = LowerExtension(to);
  using K = TTagSource::TKind;
  const bool mpeg = ext == ".mp3" || ext == ".mp2" || ext == ".mpga";
  // Each kind of tag is paired with the extensions of the files that carry it on. Id3 tags saved
  // to "b.mp2" count as kept, the same tags saved to "b.ogg" do not, and a source of any kind not
  // listed here never does.
  const bool kept = (s.Kind == K::Id3 && mpeg) || (s.Kind == K::Vorbis && ext == ".ogg") ||
                    (s.Kind == K::Asf && ext == ".wma") || (s.Kind == K::WavInfo && ext == ".wav");
  return TagDamageText(s.Damage, from, kept);
}

// Checks three separate losses and gives each its own sentence. The last two ask for different
// source kinds, so at most two sentences come together: an Id3 source with chapters and extra
// Lyrics3 fields, saved as ".wma", gets both the first and the second.
std::string TagsLeftBehindNotice(const TAudioTags& tags, const std::string& from, const std::string& to) {
  const TTagSource& s = tags.Extras.Source;
  const std::string ext = LowerExtension(to);
  using K = TTagSource::TKind;
  const bool mpeg = ext == ".mp3" || ext == ".mp2" || ext == ".mpga";
  std::string text;
  // Puts each sentence in a paragraph of its own, with a blank line before all but the first. The
  // parentheses around the condition matter: without them the sentence would belong to the second
  // branch only, and the first one added would be lost.
  auto alone = [&](const std::string& sentence) { text += (text.empty() ? "" : "\r\n\r\n") + sentence; };
  const std::string named = "\"" + from + "\"";
  // This test does not look at the source's kind, since chapters are kept in the extras apart from
  // it; only a WMA target loses them.
  if (!tags.Extras.Chapters.empty() && ext == ".wma")
    alone("The chapters of " + named + " have no place in a WMA file: they are in that file alone, as they were.");
  // Any MPEG extension keeps this quiet, not just ".mp3", in line with the pairing in
  // TagReadDamageNotice.
  if (s.Kind == K::Id3 && !mpeg && Lyrics3HoldsOtherFields(s.Lyrics3))
    alone("The Lyrics3 tag of " + named +
          " holds fields beside its lyrics that only such a tag has a place for: "
          "they are in that file alone, as they were.");
  // A Vorbis comment has the form NAME=value, so one without an equals sign has no name to carry
  // over: "ARTIST=Someone" passes, "Someone" does not. However many such comments there are, the
  // sentence is added once.
  if (s.Kind == K::Vorbis && ext != ".ogg" &&
      std::any_of(s.Comments.begin(), s.Comments.end(),
                  [](const std::string& c) { return c.find('=') == std::string::npos; }))
    alone("A Vorbis comment of " + named +
          " has no field's name, and so no place in another kind of tag: it is in "
          "that file alone, as it was.");
  return text;
}

// Gives the damage first and the fields left behind after it, with a blank line between. When
// either is empty, plain joining yields the other one without a stray break, and when both are,
// the result is empty and the caller has nothing to show.
std::string TagDamageNotice(const TAudioTags& tags, const std::string& from, const std::string& to) {
  const std::string damage = TagReadDamageNotice(tags, from, to), left = TagsLeftBehindNotice(tags, from, to);
  return damage.empty() || left.empty() ? damage + left : damage + "\r\n\r\n" + left;
}
