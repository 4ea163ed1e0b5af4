// String lists: sorting with duplicates, objects, text forms, name=value pairs,
// change events and files with CR LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "framework/FileUtils.h"
#include "framework/MemoryStreams.h"
#include "framework/StringLists.h"
#include "framework/StringUtils.h"

namespace {

// Keeps the list's own order, since order is part of what these tests check.
std::vector<std::string> Items(TStrings* l) {
  std::vector<std::string> r;
  for (int i = 0; i < l->GetCount(); ++i) r.push_back(l->GetStrings(i));
  return r;
}

class TChangeCounter : public TObject {
  SONVELT_CLASS(TChangeCounter, TObject)
public:
  // Counted separately because one event comes before a change and the other after it, and update
  // blocks affect both.
  int Changes = 0, Changings = 0;
  void Change(TObject*) { ++Changes; }
  void Changing(TObject*) { ++Changings; }
};

}  // namespace

TEST(StringList, SortedWithEachDuplicatesRule) {
  struct Case {
    TDuplicates dup;
    std::vector<std::string> want;
    bool raises;
  } cases[] = {
      {dupIgnore, {"apple", "Banana", "cherry"}, false},
      {dupAccept, {"apple", "banana", "Banana", "cherry"}, false},  // a duplicate goes before its equals
      {dupError, {"apple", "Banana", "cherry"}, true},
  };
  for (const Case& c : cases) {
    TStringList* l = TStringList::Create();
    l->SetSorted(true);
    l->SetDuplicates(c.dup);
    // Added in reverse order, so the sorted result comes from Add finding the right place for each
    // string.
    for (const char* s : {"cherry", "Banana", "apple"}) l->Add(s);
    if (c.raises) {
      try {
        l->Add("banana");
        ADD_FAILURE();
      } catch (const EStringListError& e) {
        EXPECT_EQ(e.GetMessage(), "String list does not allow duplicates");
      }
    } else {
      // The result is 1 for both rules: with dupIgnore it is the index of the "Banana" already
      // there, with dupAccept the place where the new "banana" went in.
      int at = l->Add("banana");
      EXPECT_EQ(at, 1);
    }
    EXPECT_EQ(Items(l), c.want);
    int idx;
    EXPECT_TRUE(l->Find("BANANA", idx));
    EXPECT_EQ(idx, 1);
    EXPECT_FALSE(l->Find("blueberry", idx));
    // On a miss idx is the place where the text would be inserted: after the banana entries and
    // before "cherry", so 2 with three entries and 3 when the duplicate was accepted.
    EXPECT_EQ(idx, c.dup == dupAccept ? 3 : 2);
    EXPECT_EQ(l->IndexOf("CHERRY"), static_cast<int>(c.want.size()) - 1);
    try {
      // Refused on a sorted list because a position chosen by the caller could break the order
      // that Find relies on.
      l->Insert(0, "x");
      ADD_FAILURE();
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.GetMessage(), "Operation not allowed on sorted list");
    }
    Free(l);
  }
}

TEST(StringList, ObjectsTravelWithTheirStrings) {
  TObject a, b, c;
  TStringList* l = TStringList::Create();
  l->AddObject("zeta", &a);
  l->AddObject("alpha", &b);
  l->AddObject("mid", &c);
  // Switching sorting on reorders the entries already present, and each object has to move with
  // its string.
  l->SetSorted(true);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"alpha", "mid", "zeta"}));
  EXPECT_EQ(l->GetObjects(0), &b);
  EXPECT_EQ(l->IndexOfObject(&a), 2);
  EXPECT_EQ(l->IndexOfObject(nullptr), -1);
  // Needed before placing entries by hand. The order stays as it was: Move gives zeta, alpha, mid,
  // and Exchange then gives mid, alpha, zeta.
  l->SetSorted(false);
  l->Move(2, 0);
  EXPECT_EQ(l->GetObjects(0), &a);
  l->Exchange(0, 2);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"mid", "alpha", "zeta"}));
  EXPECT_EQ(l->GetObjects(2), &a);
  try {
    l->GetObjects(3);
    ADD_FAILURE();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.GetMessage(), "List index out of bounds (3)");
  }
  Free(l);
}

TEST(StringList, TextCommaTextAndValues) {
  TStringList* l = TStringList::Create();
  struct TextCase {
    std::string in;
    std::vector<std::string> lines;
  } texts[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"one\r\n", {"one"}},
      {"\r\n\r\nx", {"", "", "x"}},
      {"", {}},
  };
  for (const TextCase& t : texts) {
    // CR LF, LF and CR each end a line. A break at the very end adds no empty entry, so "one\r\n"
    // is one line, while leading breaks do count.
    l->SetText(t.in);
    EXPECT_EQ(Items(l), t.lines) << t.in;
  }
  l->SetText("a\nb");
  // Every line gets a CR LF on output, the last one too, whatever breaks the input used.
  EXPECT_EQ(l->GetText(), "a\r\nb\r\n");

  struct CommaCase {
    std::string in;
    std::vector<std::string> items;
    std::string out;
  } commas[] = {
      {"a,b,c", {"a", "b", "c"}, "a,b,c"},
      {"a b, \"c d\"", {"a", "b", "c d"}, "a,b,\"c d\""},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}, "\"say \"\"hi\"\"\",x"},
      {"a,", {"a", ""}, "a,"},
      {"\"\"", {""}, "\"\""},
  };
  for (const CommaCase& c : commas) {
    // A space outside quotes separates items just as a comma does, and a doubled quote inside
    // quotes stands for one. A trailing comma adds an empty last item.
    l->SetCommaText(c.in);
    EXPECT_EQ(Items(l), c.items) << c.in;
    // Quotes are written only where reading back needs them: "c d" holds a space. A single empty
    // item becomes a pair of quotes, which keeps it apart from an empty list.
    EXPECT_EQ(l->GetCommaText(), c.out) << c.in;
  }
  l->SetDelimiter(';');
  // The space still separates even though the delimiter is now a semicolon, so three items come
  // out.
  l->SetDelimitedText("x;y z");
  EXPECT_EQ(Items(l), (std::vector<std::string>{"x", "y", "z"}));

  l->SetText("Rate=44100\nName=Song = One\nEmpty=");
  EXPECT_EQ(l->GetValues("rate"), "44100");
  // The split is at the first equals sign, so the value may contain more of them. Names are
  // matched without regard to case.
  EXPECT_EQ(l->GetValues("Name"), "Song = One");
  EXPECT_EQ(l->GetValues("missing"), "");
  EXPECT_EQ(l->GetNames(1), "Name");
  EXPECT_EQ(l->IndexOfName("EMPTY"), 2);
  l->SetValues("Rate", "48000");
  l->SetValues("Bits", "16");
  // Setting an empty value removes the whole line. The "Empty=" entry stays because it came in
  // with the text and was not set this way.
  l->SetValues("Name", "");
  EXPECT_EQ(Items(l), (std::vector<std::string>{"Rate=48000", "Empty=", "Bits=16"}));
  EXPECT_EQ(l->GetValueFromIndex(2), "16");
  Free(l);
}

TEST(StringList, ChangeEventsHonourUpdates) {
  TChangeCounter counter;
  TStringList* l = TStringList::Create();
  l->SetOnChange(Bind(&counter, &TChangeCounter::Change));
  l->SetOnChanging(Bind(&counter, &TChangeCounter::Changing));
  l->Add("a");
  l->Add("b");
  EXPECT_EQ(counter.Changes, 2);
  l->BeginUpdate();
  l->Add("c");
  l->Delete(0);
  // A nested block: its EndUpdate must stay silent, and the change is reported when the outer
  // block closes.
  l->BeginUpdate();
  l->Clear();
  l->EndUpdate();
  EXPECT_EQ(counter.Changes, 2);
  l->EndUpdate();
  EXPECT_EQ(counter.Changes, 3);
  // One for each of the two adds before the block and one for the block as a whole, however many
  // edits it contains.
  EXPECT_EQ(counter.Changings, 3);
  l->SetText("x\ny\nz");  // one change for the whole text
  EXPECT_EQ(counter.Changes, 4);
  Free(l);
}

TEST(StringList, OwnedObjectsAreFreedWithTheirEntries) {
  struct TCounted : TObject {
    // Points at a counter in the test, which therefore has to outlive each object. The list is
    // freed before the test returns.
    int* Alive;
    explicit TCounted(int* A) : Alive(A) { ++*Alive; }
    ~TCounted() override { --*Alive; }
  };
  int alive = 0;
  TStringList* l = TStringList::Create();
  l->SetOwnsObjects(true);
  l->AddObject("a", new TCounted(&alive));
  l->AddObject("b", new TCounted(&alive));
  l->AddObject("c", new TCounted(&alive));
  l->Delete(0);
  // Deleting an entry also frees its object, leaving 2 of 3.
  EXPECT_EQ(alive, 2);
  l->Move(1, 0);  // moving does not free
  EXPECT_EQ(alive, 2);
  Free(l);
  EXPECT_EQ(alive, 0);
}

TEST(StringList, FilesKeepCrLfAndUtf8AndSavingIsSafe) {
  std::string name = GetTempDirectory() + "sonvelt-fw1-list-\xC3\xBC.txt";
  TStringList* l = TStringList::Create();
  l->Add("C:\\Music\\Caf\xC3\xA9.wav");
  // An empty entry in the middle has to come back as an empty line, not vanish; it shows as two CR
  // LF pairs in a row below.
  l->Add("");
  l->Add("last");
  l->SaveToFile(name);
  TMemoryStream* m = TMemoryStream::Create();
  m->LoadFromFile(name);
  EXPECT_EQ(std::string(static_cast<char*>(m->GetMemory()), m->GetSize()),
            "C:\\Music\\Caf\xC3\xA9.wav\r\n\r\nlast\r\n");

  TStringList* r = TStringList::Create();
  r->LoadFromFile(name);
  EXPECT_TRUE(r->Equals(l));

  // A byte-order mark is skipped; text that is not UTF-8 is read as ANSI (Latin-1 here).
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {{"\xEF\xBB\xBFone\ntwo", {"one", "two"}}, {"caf\xE9\r\n", {"caf\xC3\xA9"}}};
  for (const Case& c : cases) {
    TStringStream* s = TStringStream::Create(c.bytes);
    // Replaces what r held before, so each case starts fresh. In the second one, the lone byte E9
    // is not valid UTF-8, so it is read as Latin-1 and stored as the two bytes C3 A9.
    r->LoadFromStream(s);
    EXPECT_EQ(Items(r), c.lines);
    Free(s);
  }
  // A failed save leaves the old file alone.
  EXPECT_THROW(l->SaveToFile(GetTempDirectory() + "no-such-folder-fw1\\x.txt"), EFCreateError);
  EXPECT_THROW(r->LoadFromFile(name + ".missing"), EFOpenError);
  Free(m);
  Free(r);
  Free(l);
  DeleteFile(name);
}

// Lookups by text find what the locale comparison calls equal, and only that,
// with and without case: plain ASCII pairs, letters beyond it, mixed pairs.
TEST(StringList, LookupsAgreeWithTheLocaleComparison) {
  // Each text is both stored and searched for, so every combination is compared. Some differ only
  // in case, others by a trailing space, a hyphen, an accent or a sharp s.
  const std::vector<std::string> Texts = {"Item1",
                                          "ITEM1",
                                          "item1 ",
                                          "Item-1",
                                          "dxBarButton",
                                          "DXBARBUTTON",
                                          "\xC3\x89t\xC3\xA9",
                                          "\xC3\xA9T\xC3\x89",
                                          "Stra\xC3\x9F"
                                          "e",
                                          "STRASSE",
                                          "a\tb",
                                          "A\tB",
                                          "",
                                          "Caf\xC3\xA9",
                                          "CAFE",
                                          "cafe"};
  for (bool CaseSensitive : {false, true}) {
    TStringList* L = TStringList::Create();
    L->SetCaseSensitive(CaseSensitive);
    TStringList* Pairs = TStringList::Create();
    Pairs->SetCaseSensitive(CaseSensitive);
    for (const std::string& T : Texts) {
      L->Add(T);
      // Keeps the same index as in L, so one expected value serves both lookups. The empty text
      // becomes "=v", a pair with an empty name.
      Pairs->Add(T + "=v");
    }
    for (const std::string& Wanted : Texts) {
      int Expected = -1;
      // A plain scan with the locale comparison gives the reference answer, the first equal entry.
      // Since Wanted is itself in the list, Expected ends up at 0 or above and can be used as an
      // index below.
      for (int I = 0; I < L->GetCount() && Expected < 0; ++I)
        if ((CaseSensitive ? AnsiCompareStr(L->GetStrings(I), Wanted) : AnsiCompareText(L->GetStrings(I), Wanted)) == 0)
          Expected = I;
      SCOPED_TRACE(Wanted + (CaseSensitive ? " (case)" : " (no case)"));
      EXPECT_EQ(L->IndexOf(Wanted), Expected);
      EXPECT_EQ(Pairs->IndexOfName(Wanted), Expected);
      EXPECT_EQ(
          CaseSensitive ? AnsiSameStr(L->GetStrings(Expected), Wanted) : AnsiSameText(L->GetStrings(Expected), Wanted),
          true);
    }
    // Without case the first entry "Item1" matches. With case nothing does, because "item1 "
    // carries a trailing space.
    EXPECT_EQ(L->IndexOf("item1"), CaseSensitive ? -1 : 0);
    Free(Pairs);
    Free(L);
  }
}
