/*
 * Implements list operations twice over: TStrings works through virtual primitives such as Get,
 * Insert and Delete, and TStringList overrides them for a vector of string and object pairs. Text,
 * delimited text, files and streamed properties all pass through Add and Get, so a sorted list
 * sorts and filters what is loaded into it. Changes in TStringList are bracketed by Changing and
 * Changed, which stay silent while the update count is above zero. Sorted lookups depend on the
 * items being in CompareStrings order.
 */
#include "framework/StringLists.h"

#include <algorithm>

#include <windows.h>

#include "framework/Exceptions.h"
#include "framework/MemoryStreams.h"
#include "framework/Reader.h"
#include "framework/StringUtils.h"
#include "framework/WithUpdate.h"
#include "framework/Writer.h"

// ---- TStrings ----

void TStrings::Error(const char* Msg, int Data) { throw EStringListError(Msg, {Data}); }
void TStrings::Error(const char* Msg) { throw EStringListError(std::string(Msg)); }

int TStrings::Add(const std::string& S) {
  int i = GetCount();
  // The index is returned as given to Insert, which holds for a plain append; TStringList
  // overrides Add because sorting may choose another place.
  Insert(i, S);
  return i;
}

int TStrings::AddObject(const std::string& S, TObject* AObject) {
  int i = Add(S);
  PutObject(i, AObject);
  return i;
}

void TStrings::AddStrings(TStrings* Strings) {
  WithUpdate(this, [&] {
    for (int i = 0; i < Strings->GetCount(); ++i) AddObject(Strings->Get(i), Strings->GetObj(i));
  });
}

void TStrings::Assign(TPersistent* Source) {
  // The separators are copied along with the lines; a source that is not a TStrings is left to the
  // base class.
  if (auto* src = dynamic_cast<TStrings*>(Source)) {
    WithUpdate(this, [&] {
      Clear();
      FDelimiter = src->FDelimiter;
      FQuoteChar = src->FQuoteChar;
      FNameValueSeparator = src->FNameValueSeparator;
      AddStrings(src);
    });
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::BeginUpdate() {
  // The state is announced while the count is still 0, because TStringList::Changing tests the
  // count and would otherwise stay silent. EndUpdate mirrors this by decrementing first. Nested
  // pairs announce nothing.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored, so the count cannot go negative.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Exchange(int Index1, int Index2) {
  WithUpdate(this, [&] {
    // The first entry is held in locals because the Put calls overwrite it before it reaches its
    // new place.
    std::string s = Get(Index1);
    TObject* o = GetObj(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObj(Index2));
    Put(Index2, s);
    PutObject(Index2, o);
  });
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  WithUpdate(this, [&] {
    std::string s = Get(CurIndex);
    TObject* o = GetObj(CurIndex);
    PutObject(CurIndex, nullptr);  // not freed by an owning list while it moves
    Delete(CurIndex);
    // NewIndex counts in the list after the removal: moving 0 to 2 in a, b, c deletes a, then
    // inserts it at 2, giving b, c, a.
    InsertObject(NewIndex, s, o);
  });
}

// Compares the strings exactly, whatever the list's case setting, and leaves the objects out.
bool TStrings::Equals(TStrings* Strings) const {
  if (GetCount() != Strings->GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

int TStrings::IndexOf(const std::string& S) const {
  std::string Scratch;
  for (int i = 0; i < GetCount(); ++i)
    if (SameStrings(View(i, Scratch), S)) return i;
  return -1;
}

int TStrings::IndexOfName(const std::string& Name) const {
  std::string Scratch;
  for (int i = 0; i < GetCount(); ++i) {
    std::string_view s = View(i, Scratch);
    size_t p = s.find(FNameValueSeparator);
    // Lines without a separator are passed over, and the name ends at the first separator. The
    // first matching line wins.
    if (p != std::string_view::npos && SameStrings(s.substr(0, p), Name)) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetObj(i) == AObject) return i;
  return -1;
}

void TStrings::Put(int Index, const std::string& S) {
  // This default replaces by deleting and inserting, so the object is fetched beforehand and put
  // back with the new string. TStringList overwrites in place instead.
  TObject* o = GetObj(Index);
  Delete(Index);
  InsertObject(Index, S, o);
}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const { return AnsiCompareText(S1, S2); }

bool TStrings::SameStrings(std::string_view S1, std::string_view S2) const { return AnsiSameText(S1, S2); }

std::string TStrings::GetText() const {
  std::string r;
  for (int i = 0; i < GetCount(); ++i) {
    r += Get(i);
    r += "\r\n";
  }
  return r;
}

// A break ends a line and does not start one: "a\r\n" gives one line, while "a\r\n\nb" gives "a",
// "" and "b". This makes it the inverse of GetText, which ends every line with a break.
void TStrings::SetText(std::string_view Text) {
  WithUpdate(this, [&] {
    Clear();
    size_t i = 0;
    while (i < Text.size()) {
      size_t start = i;
      while (i < Text.size() && Text[i] != '\r' && Text[i] != '\n') ++i;
      Add(std::string(Text.substr(start, i - start)));
      if (i < Text.size() && Text[i] == '\r') ++i;
      if (i < Text.size() && Text[i] == '\n') ++i;
    }
  });
}

std::string TStrings::GetDelimitedText() const {
  int n = GetCount();
  // A single empty string is written as a pair of quotes, since an empty result already stands for
  // a list with no entries.
  if (n == 1 && Get(0).empty()) return std::string(2, FQuoteChar);
  std::string r;
  for (int i = 0; i < n; ++i) {
    std::string s = Get(i);
    bool quote = false;
    for (char c : s)
      if (static_cast<unsigned char>(c) <= ' ' || c == FQuoteChar || c == FDelimiter) quote = true;
    if (quote) {
      std::string q(1, FQuoteChar);
      for (char c : s) {
        // Quote characters inside an entry are doubled: say "hi" becomes "say ""hi""" with the
        // default quote.
        if (c == FQuoteChar) q += c;
        q += c;
      }
      s = q + FQuoteChar;
    }
    if (i) r += FDelimiter;
    r += s;
  }
  return r;
}

// Splits at the delimiter and also at blanks outside quotes, so a b,"c d" gives "a", "b" and "c
// d". Blanks are the characters from 1 to the space; NUL is left out and counts as text.
void TStrings::SetDelimitedText(std::string_view Text) {
  auto blank = [](char c) { return c != 0 && static_cast<unsigned char>(c) <= ' '; };
  WithUpdate(this, [&] {
    Clear();
    size_t p = 0, n = Text.size();
    while (p < n && blank(Text[p])) ++p;
    while (p < n) {
      std::string s;
      if (Text[p] == FQuoteChar) {
        ++p;
        while (p < n) {
          if (Text[p] == FQuoteChar) {
            // Two quotes in a row stand for one quote in the entry; a lone one closes it. If the
            // closing quote is absent, the entry runs to the end of Text.
            if (p + 1 < n && Text[p + 1] == FQuoteChar) {
              s += FQuoteChar;
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          s += Text[p++];
        }
      } else {
        // This may take no characters at all: in a,,b the second comma stops it at once and an
        // empty entry is added. The delimiter is skipped further down, so the loop still moves on.
        size_t start = p;
        while (p < n && !blank(Text[p]) && Text[p] != FDelimiter) ++p;
        s = std::string(Text.substr(start, p - start));
      }
      Add(s);
      while (p < n && blank(Text[p])) ++p;
      if (p < n && Text[p] == FDelimiter) {
        // A delimiter at the very end means one more empty entry, which the loop would not reach:
        // "a," gives "a" and "".
        if (p + 1 == n) Add("");
        ++p;
        while (p < n && blank(Text[p])) ++p;
      }
    }
  });
}

std::string TStrings::GetCommaText() const {
  TStrings* self = const_cast<TStrings*>(this);
  char d = FDelimiter, q = FQuoteChar;
  // GetDelimitedText takes its characters from the fields, so they are switched for the call and
  // put back, leaving the list's own settings as they were.
  self->FDelimiter = ',';
  self->FQuoteChar = '"';
  std::string r = GetDelimitedText();
  self->FDelimiter = d;
  self->FQuoteChar = q;
  return r;
}

void TStrings::SetCommaText(std::string_view Text) {
  char d = FDelimiter, q = FQuoteChar;
  FDelimiter = ',';
  FQuoteChar = '"';
  // The caller's separators are restored on both paths, since adding entries can throw, for
  // example on a duplicate under dupError.
  try {
    SetDelimitedText(Text);
  } catch (...) {
    FDelimiter = d;
    FQuoteChar = q;
    throw;
  }
  FDelimiter = d;
  FQuoteChar = q;
}

std::string TStrings::GetNames(int Index) const {
  std::string s = Get(Index);
  size_t p = s.find(FNameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::GetValues(const std::string& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? std::string() : GetValueFromIndex(i);
}

void TStrings::SetValues(const std::string& Name, const std::string& Value) {
  int i = IndexOfName(Name);
  // A known name has its whole line replaced where it stands, and a new one is added. An empty
  // Value for an unknown name does nothing.
  if (!Value.empty()) {
    std::string line = Name + FNameValueSeparator + Value;
    if (i < 0)
      Add(line);
    else
      Put(i, line);
  } else if (i >= 0) {
    Delete(i);
  }
}

std::string TStrings::GetValueFromIndex(int Index) const {
  std::string s = Get(Index);
  size_t p = s.find(FNameValueSeparator);
  // The value starts after the first separator, so "a=b=c" gives "b=c".
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const std::string& Value) {
  if (Value.empty()) {
    Delete(Index);
    return;
  }
  std::string name = GetNames(Index);
  Put(Index, name + FNameValueSeparator + Value);
}

namespace {
// Valid UTF-8 stays; anything else is read in the system's ANSI code page.
std::string DecodeText(std::string bytes) {
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
  if (bytes.empty()) return bytes;
  // With MB_ERR_INVALID_CHARS the call returns 0 for malformed UTF-8, so a positive length proves
  // the bytes valid. Plain ASCII passes here too.
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0) > 0)
    return bytes;
  // There is no direct step from ANSI to UTF-8, so the text goes through UTF-16; each conversion
  // is called once for the length and once for the data.
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), w.data(), n);
  int m = WideCharToMultiByte(CP_UTF8, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
  std::string r(m, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), n, r.data(), m, nullptr, nullptr);
  return r;
}
}  // namespace

void TStrings::LoadFromStream(TStream* Stream) {
  // Loads from the current position to the end, not from the start. The bytes are read and decoded
  // before SetText clears the list, so a read error leaves the old lines in place.
  std::int64_t n = Stream->GetSize() - Stream->GetPosition();
  std::string bytes(static_cast<size_t>(std::max<std::int64_t>(n, 0)), '\0');
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  SetText(DecodeText(std::move(bytes)));
}

void TStrings::LoadFromFile(const std::string& FileName) {
  ReadFromFile(FileName, [this](TStream& s) { LoadFromStream(&s); });
}

void TStrings::SaveToStream(TStream* Stream) const {
  std::string t = GetText();
  Stream->WriteBuffer(t.data(), static_cast<int>(t.size()));
}

void TStrings::SaveToFile(const std::string& FileName) const {
  SaveToFileSafely(FileName, [this](TStream& s) { SaveToStream(&s); });
}

// ---- TStringList ----

TStringList::~TStringList() {
  // The handlers are dropped first so that freeing the objects cannot call back into the list's
  // user.
  FOnChange = nullptr;
  FOnChanging = nullptr;
  if (FOwnsObjects)
    for (TItem& it : FList) FreeAndNil(it.Obj);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
}

void TStringList::Changed() {
  if (GetUpdateCount() == 0) FOnChange(this);
}

void TStringList::Changing() {
  if (GetUpdateCount() == 0) FOnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject) {
  int i;
  if (!FSorted) {
    i = GetCount();
  } else if (Find(S, i)) {
    // Find has set i in either case. Under dupIgnore the existing index is returned and AObject is
    // not stored, so it stays with the caller. Under dupAccept the new entry goes in front of its
    // equals.
    if (FDuplicates == dupIgnore) return i;
    if (FDuplicates == dupError) Error("String list does not allow duplicates");
  }
  InsertItem(i, S, AObject);
  return i;
}

// Inserts without checking: callers supply an index from 0 to GetCount() and, for a sorted list,
// the one Find gave.
void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TItem{S, AObject});
  Changed();
}

void TStringList::Insert(int Index, const std::string& S) {
  // A sorted list chooses positions itself, so entries can enter it through Add and AddObject but
  // not at a given index.
  if (FSorted) Error("Operation not allowed on sorted list");
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds (%d)", Index);
  InsertItem(Index, S, nullptr);
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<TItem> old;
  // The list is emptied before the objects are freed, so a destructor that looks at it finds no
  // entry pointing to a dying object. Delete keeps the same order.
  old.swap(FList);
  if (FOwnsObjects)
    for (TItem& it : old) Free(it.Obj);
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  TObject* o = FList[Index].Obj;
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) Free(o);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  // Whole items are swapped, so each object stays with its string and none is freed.
  std::swap(FList[Index1], FList[Index2]);
  Changed();
}

// Binary search for the first entry not less than S, which needs the list in CompareStrings order.
// Index is set even when nothing is found: looking for "b" in a, c gives 1, where it would be
// inserted.
bool TStringList::Find(const std::string& S, int& Index) const {
  int lo = 0, hi = GetCount() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(FList[mid].Str, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Without accepted duplicates one match is enough: hi is already mid - 1, so this ends the
        // loop with Index at mid. With dupAccept the search goes on to the left: in a, b, b, c it
        // meets "b" at 1, then "a" at 0, and ends at 1, the first "b".
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  Index = lo;
  return found;
}

int TStringList::IndexOf(const std::string& S) const {
  // An unsorted list has to be scanned from the front; a sorted one uses the binary search.
  if (!FSorted) return TStrings::IndexOf(S);
  int i;
  return Find(S, i) ? i : -1;
}

std::string TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[Index].Str;
}

std::string_view TStringList::View(int Index, std::string&) const {
  CheckIndex(Index);
  // The view points into the stored string, so it holds only until that entry or the list changes.
  return FList[Index].Str;
}

void TStringList::Put(int Index, const std::string& S) {
  if (FSorted) Error("Operation not allowed on sorted list");
  CheckIndex(Index);
  Changing();
  FList[Index].Str = S;
  Changed();
}

TObject* TStringList::GetObj(int Index) const {
  CheckIndex(Index);
  return FList[Index].Obj;
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  // The object replaced here is not freed, even by an owning list; TStrings::Move relies on this
  // when it clears the slot before Delete.
  FList[Index].Obj = AObject;
  Changed();
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

bool TStringList::SameStrings(std::string_view S1, std::string_view S2) const {
  return FCaseSensitive ? AnsiSameStr(S1, S2) : AnsiSameText(S1, S2);
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorting comes before the flag is set, so the list does not count as sorted until its order is
  // right. Turning the flag off keeps the present order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  // Set before sorting, because CompareStrings reads it; the order for one setting need not suit
  // the other, and Find would miss entries.
  FCaseSensitive = Value;
  if (FSorted) Sort();
}

void TStringList::Sort() {
  CustomSort([](TStringList* L, int a, int b) { return L->CompareStrings(L->FList[a].Str, L->FList[b].Str); });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (GetCount() < 2) return;
  Changing();
  // Sort indexes so that Compare sees the list as it stands.
  std::vector<int> order(FList.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Equal entries keep their order: b, a, B with case ignored gives the indexes 1, 0, 2 and so a,
  // b, B.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
  std::vector<TItem> sorted;
  sorted.reserve(FList.size());
  // Items are moved out only now, when the comparing is over, as Compare may read any of them
  // through the list.
  for (int i : order) sorted.push_back(std::move(FList[i]));
  FList.swap(sorted);
  Changed();
}

void TStrings::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  bool hasData = GetCount() > 0;
  // With an ancestor the difference decides: an empty list whose ancestor has lines is still
  // written, so that reading it back clears them.
  if (auto* ancestor = dynamic_cast<TStrings*>(Filer->GetAncestor())) hasData = !Equals(ancestor);
  Filer->DefineProperty("Strings", Bind(this, &TStrings::ReadStringsData), Bind(this, &TStrings::WriteStringsData),
                        hasData);
}

void TStrings::ReadStringsData(TReader* Reader) {
  Reader->ReadListBegin();
  WithUpdate(this, [&] {
    // The stored lines replace those already present, such as ones inherited from an ancestor. The
    // begin and end marks must match what WriteStringsData writes.
    Clear();
    while (!Reader->EndOfList()) Add(Reader->ReadString());
  });
  Reader->ReadListEnd();
}

void TStrings::WriteStringsData(TWriter* Writer) {
  Writer->WriteListBegin();
  for (int i = 0; i < GetCount(); ++i) Writer->WriteString(Get(i));
  Writer->WriteListEnd();
}
