// Entries as servers send them, sound and hostile, through the parser.
#include <gtest/gtest.h>

#include <functional>

#include "cd/LocalCDDB.h"

namespace {

using Lines = std::vector<std::string>;

// Builds a complete entry that the parser accepts with 0, and the other cases are variations of
// it. The order matters to WithOffsets: the twelve offset lines stand at indexes 3 to 14, right
// after the three heading lines.
Lines Entry() {
  Lines L = {"# xmcd", "#", "# Track frame offsets:"};
  for (const char* O :
       {"150", "18780", "39527", "54074", "74490", "90415", "112426", "126960", "147308", "166758", "186050", "207612"})
    L.push_back(std::string("#\t") + O);
  for (const char* S : {"#", "# Disc length: 3075 seconds", "#", "# Revision: 2", "# Submitted via: Sonvelt 2.0", "#",
                        "DISCID=a80c010c", "DTITLE=Artist / Album", "DYEAR=1999", "DGENRE=Rock"})
    L.push_back(S);
  // Track numbers in the keys count from 0 and the titles from 1, so TTITLE11 holds "Song 12".
  for (int I = 0; I < 12; ++I) L.push_back("TTITLE" + std::to_string(I) + "=Song " + std::to_string(I + 1));
  for (const char* S : {"EXTD=", "EXTT0=", "PLAYORDER="}) L.push_back(S);
  return L;
}

// Copies the lines into the fixed-size array the parser takes. Lines beyond its size are dropped,
// and the slots left over stay empty strings, which the parser reads as the end of the entry.
int Parse(const Lines& L, TCDInfo& Info) {
  TEntryArray A;
  for (size_t I = 0; I < L.size() && I < A.size(); ++I) A[I] = L[I];
  return TLocalCDDB().ParseEntry(Info, A);
}

// Drops each line that starts with Prefix, so a prefix shared by several keys would remove them
// all.
Lines Without(Lines L, const std::string& Prefix) {
  std::erase_if(L, [&](const std::string& S) { return S.rfind(Prefix, 0) == 0; });
  return L;
}

Lines With(Lines L, const std::vector<std::string>& More) {
  L.insert(L.end(), More.begin(), More.end());
  return L;
}

// Puts Line in place of the whole line, key included, so Line has to bring its own key. An entry
// without the prefix comes back unchanged.
Lines Replaced(Lines L, const std::string& Prefix, const std::string& Line) {
  for (std::string& S : L)
    if (S.rfind(Prefix, 0) == 0) S = Line;
  return L;
}

// An entry whose offsets block holds Count lines of Offset.
Lines WithOffsets(size_t Count, const std::string& Offset = "150") {
  Lines L = Entry();
  // Removes the twelve offsets at indexes 3 to 14. The new ones go in at the same index, so they
  // still follow the "# Track frame offsets:" heading directly.
  L.erase(L.begin() + 3, L.begin() + 15);
  L.insert(L.begin() + 3, Count, "#\t" + Offset);
  return L;
}

}  // namespace

TEST(EntryParser, EntriesSoundAndHostile) {
  const std::string Long(100 * 1024, 'x');
  struct Case {
    const char* Name;
    Lines Entry;
    // 0 for an entry that is accepted, -4 for a corrupt one. Fields read before the fault may
    // still be filled in with -4.
    int Result;
    // May be empty where only the result matters. It also runs for corrupt entries, to see what
    // was kept.
    std::function<void(const TCDInfo&)> Check;
  } Cases[] = {
      {"a complete entry", Entry(), 0,
       [](const TCDInfo& I) {
         EXPECT_EQ(I.DiscId, "a80c010c");
         EXPECT_EQ(I.Artist, "Artist");
         EXPECT_EQ(I.Title, "Album");
         EXPECT_EQ(I.Year, "1999");
         EXPECT_EQ(I.Genre, "Rock");
         EXPECT_EQ(I.Revision, 2);
         EXPECT_EQ(I.TrackTitles[0], "Song 1");
         EXPECT_EQ(I.TrackTitles[11], "Song 12");
         EXPECT_EQ(I.Toc.TrackCount, 12);
         // Minute, second and frame are packed as the decimal digits MMSSFF to compare them at
         // once. With 75 frames to a second, offset 150 is 0:02:00, hence 200.
         EXPECT_EQ(I.Toc.Tracks[0].Minute * 10000 + I.Toc.Tracks[0].Second * 100 + I.Toc.Tracks[0].Frame, 200);
         EXPECT_TRUE(I.Toc.Tracks[0].IsAudio);
         // 54074 is 720 * 75 + 74, which is 12 minutes, 0 seconds and 74 frames.
         EXPECT_EQ(I.Toc.Tracks[3].Minute * 10000 + I.Toc.Tracks[3].Second * 100 + I.Toc.Tracks[3].Frame, 120074);
         // The lead-out comes from the disc length, not from an offset line: 3075 seconds are
         // 51:15:00.
         EXPECT_EQ(I.Toc.LeadOut.Minute * 10000 + I.Toc.LeadOut.Second * 100 + I.Toc.LeadOut.Frame, 511500);
         EXPECT_FALSE(I.Toc.LeadOut.IsAudio);
         EXPECT_EQ(I.Category, "rock");
       }},
      {"a disc title without a slash", Replaced(Entry(), "DTITLE=", "DTITLE=Various"), 0,
       [](const TCDInfo& I) {
         EXPECT_EQ(I.Artist, "Various");
         EXPECT_EQ(I.Title, "");
       }},
      {"a disc title over two lines", With(Replaced(Entry(), "DTITLE=", "DTITLE=A / B"), {"DTITLE=C / D"}), 0,
       [](const TCDInfo& I) {
         EXPECT_EQ(I.Artist, "A");
         // Together the two lines read "A / BC / D". Only the first slash parts artist from title,
         // and the later one stays in the title.
         EXPECT_EQ(I.Title, "BC / D");
       }},
      {"a title split over lines", With(Entry(), {"TTITLE0= and more"}), 0,
       [](const TCDInfo& I) { EXPECT_EQ(I.TrackTitles[0], "Song 1 and more"); }},
      {"three-digit and missing track numbers add nothing", With(Entry(), {"TTITLE100=x", "TTITLE5 Five", "EXTT123=y"}),
       0,
       [](const TCDInfo& I) {
         // A number of three digits must not be cut down to a shorter one that happens to be
         // valid, and "TTITLE5 Five" without "=" must not add to track 5.
         EXPECT_EQ(I.TrackTitles[0], "Song 1");
         EXPECT_EQ(I.TrackTitles[5], "Song 6");
         EXPECT_EQ(I.TrackExtData[0], "");
       }},
      {"the ten required elements alone", Without(Without(Entry(), "DYEAR"), "DGENRE"), 0,
       [](const TCDInfo& I) { EXPECT_EQ(I.Year + I.Genre, ""); }},
      {"extended track data by one and two digits", With(Entry(), {"EXTT7=seven", "EXTT12=twelve"}), 0,
       [](const TCDInfo& I) {
         EXPECT_EQ(I.TrackExtData[7], "seven");
         EXPECT_EQ(I.TrackExtData[12], "twelve");
       }},
      {"escapes in one pass", With(Entry(), {"TTITLE1=\\\\n\\n\\t\\\\\\\\\\x\\"}), 0,
       [](const TCDInfo& I) { EXPECT_EQ(I.TrackTitles[1], "Song 2\\n\r\n\t\\\\\\x\\"); }},
      {"a line of 100 KB", With(Entry(), {"TTITLE2=" + Long}), 0,
       [&Long](const TCDInfo& I) { EXPECT_EQ(I.TrackTitles[2], "Song 3" + Long); }},
      {"an empty line ends the entry", With({"DISCID=a80c010c", ""}, Entry()), -4,
       [](const TCDInfo& I) {
         // The DISCID before the empty line is kept. The complete entry behind it is never looked
         // at, so the required elements are missing and the result is -4.
         EXPECT_EQ(I.DiscId, "a80c010c");
         EXPECT_EQ(I.Title, "");
       }},
      {"no PLAYORDER: corrupt, the rest kept", Without(Entry(), "PLAYORDER"), -4,
       [](const TCDInfo& I) { EXPECT_EQ(I.TrackTitles[11], "Song 12"); }},
      {"no xmcd mark", Without(Entry(), "# xmcd"), -4, nullptr},
      {"no disc length", Without(Entry(), "# Disc length"), -4, nullptr},
      {"99 offsets", WithOffsets(99, "449999"), 0,
       [](const TCDInfo& I) {
         EXPECT_EQ(I.Toc.TrackCount, 99);
         // 449999 is 5999 * 75 + 74, or 99:59:74, the last position that two-digit minutes can
         // show. The case with 450000 is one frame more and fails.
         EXPECT_EQ(I.Toc.Tracks[98].Minute * 10000 + I.Toc.Tracks[98].Second * 100 + I.Toc.Tracks[98].Frame, 995974);
       }},
      {"100 offsets", WithOffsets(100), -4, [](const TCDInfo& I) { EXPECT_EQ(I.Toc.TrackCount, 0); }},
      {"1024 offset lines", WithOffsets(1024), -4, [](const TCDInfo& I) { EXPECT_EQ(I.Toc.TrackCount, 0); }},
      {"an offset beyond 99:59:74", WithOffsets(3, "450000"), -4, nullptr},
      {"a huge offset", WithOffsets(3, "99999999999999999999999"), -4, nullptr},
      {"a negative offset", WithOffsets(3, "-150"), -4, nullptr},
      {"an offset that is no number", WithOffsets(3, "1e3"), -4, nullptr},
      {"a disc length beyond a disc", Replaced(Entry(), "# Disc length", "# Disc length: 6000 seconds"), -4, nullptr},
      {"the longest disc length", Replaced(Entry(), "# Disc length", "# Disc length: 5999 seconds"), 0,
       [](const TCDInfo& I) { EXPECT_EQ(I.Toc.LeadOut.Minute * 100 + I.Toc.LeadOut.Second, 9959); }},
      {"a huge revision", Replaced(Entry(), "# Revision", "# Revision: 99999999999"), -4, nullptr},
      {"a revision that is no number", Replaced(Entry(), "# Revision", "# Revision: two"), -4, nullptr},
      {"a track number that is no number", With(Entry(), {"TTITLEx1=x"}), -4, nullptr},
      {"a negative track number", With(Entry(), {"TTITLE-1=x"}), -4, nullptr},
      {"an extended track number that is no number", With(Entry(), {"EXTTa=x"}), -4, nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCDInfo Info;
    Info.Category = "rock";
    // Stale data that the parser has to clear. The case with the empty line shows it best: no
    // DTITLE is reached there, so only clearing can make the artist differ.
    Info.Artist = "left over";
    EXPECT_EQ(Parse(C.Entry, Info), C.Result);
    // The category is the caller's and not part of the entry's lines, so parsing must leave it
    // alone, whether it succeeds or fails.
    EXPECT_EQ(Info.Category, "rock");
    EXPECT_NE(Info.Artist, "left over");
    if (C.Check) C.Check(Info);
  }
}

TEST(EntryParser, UnescapingGoesLeftToRightOnce) {
  // The fifth pair is the one that needs a single pass: the text is two backslashes and an n,
  // which gives a backslash and an n. Replacing in separate passes could take the second backslash
  // and the n for a line break. Unknown escapes and a lone backslash at the end stay as they are.
  const std::pair<std::string, std::string> Cases[] = {
      {"a\\nb", "a\r\nb"}, {"a\\tb", "a\tb"},  {"a\\\\b", "a\\b"}, {"\\\\\\\\", "\\\\"},
      {"\\\\n", "\\n"},    {"\\q\\", "\\q\\"}, {"", ""},
  };
  for (const auto& [Text, Plain] : Cases) EXPECT_EQ(UnescapeEntryText(Text), Plain) << Text;
}
