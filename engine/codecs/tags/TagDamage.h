// What becomes of a damaged tag, the same for every kind: its reader reads
// each unit (frame, item, attribute, entry, comment) as far as its bytes make
// sense and says what it could not read; its writer keeps those bytes, each
// unit written with the size its bytes have; and a save says so once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One tag of a file that could not be read whole.
struct TTagDamage {
  std::string Tag;                  // as the user knows it: "ID3v2", "APE", "WMA", "Vorbis comment", "INFO"
  std::vector<std::string> Faults;  // each in words that follow "is damaged: "
  bool Lost = false;                // some bytes could not be read as what they are (not only sizes or counts mended)
  bool operator==(const TTagDamage&) const = default;
};

// Adds a fault to the damage of the tag of that name (once); lost where bytes
// could not be read as what they are, rather than the tag's size mended.
void AddTagFault(std::vector<TTagDamage>& damage, const std::string& tag, const std::string& fault, bool lost = true);
// Adds the faults of more (another tag's reader's) to damage.
void AddTagDamage(std::vector<TTagDamage>& damage, const std::vector<TTagDamage>& more);

// The sentences a save says of the damaged tags: "The ID3v2 tag of "path" is
// damaged: ...; what could not be read is kept as it was." for each, when
// kept; when the file written is of another kind, which has no place for
// those bytes, that path alone keeps them. A tag of which only sizes and
// counts were mended was read whole, and its sentence says so: a road that
// writes no tag says nothing of it. Empty when no tag is damaged.
std::string TagDamageText(const std::vector<TTagDamage>& damage, const std::string& path, bool kept);

// Where a unit of a tag really ends. Its body starts at bodyStart, its header
// says it ends at declared; the units run up to end, their bytes up to limit
// (a tag's padding may follow its units); step(p) is where the unit whose
// header is at p says it ends (past limit where its size is larger than the
// bytes left), or SIZE_MAX where no unit's header is there. Whole units "run"
// from p when one starts there within the bytes and another unit's header (or
// the end) follows it.
// - The end its header gives, where a unit's header (or the end) follows.
// - Else the first place inside it where whole units run again: its size runs
//   into the next unit's header and it is cut there; past the tag, it keeps
//   every byte up to the tag's end (Beyond).
// - Else the first place after it where they do: its size is short of its
//   bytes, which it takes up to there (up to end at the latest: ToEnd).
// lookInside also cuts a unit whose size runs exactly to limit at a place
// inside it where whole units run (a size set to the bytes left), for tags
// whose units hold no units of their own.
// A unit cut where the next one starts, or that takes the bytes up to it, is
// read whole: only its size was wrong. One whose size runs past the tag's
// bytes, or that takes every byte up to the units' end, ends where no unit
// tells that it does (a tag cut short, bytes that are no unit's, a zero
// that is no padding), and so counts as lost.
enum class TUnitEnd { Whole, Cut, Extended, Beyond, ToEnd };
inline bool UnitEndLoses(TUnitEnd how) { return how == TUnitEnd::Beyond || how == TUnitEnd::ToEnd; }
template <class TStep>
size_t UnitEnd(size_t bodyStart, size_t declared, size_t end, size_t limit, const TStep& step, bool lookInside,
               TUnitEnd& how) {
  auto whole = [&](size_t p) { return p >= end || step(p) != SIZE_MAX; };
  auto runs = [&](size_t p) {
    const size_t next = p >= end ? p : step(p);
    return p >= end || (next <= limit && whole(next));
  };
  how = TUnitEnd::Whole;
  if (declared <= limit && whole(declared) && !(lookInside && declared == limit)) return declared;
  for (size_t p = bodyStart + 1; p < declared && p < end; ++p)
    if (runs(p)) {
      how = TUnitEnd::Cut;
      return p;
    }
  if (declared > limit) {
    how = TUnitEnd::Beyond;
    return limit;
  }
  if (declared >= end) return declared;
  how = TUnitEnd::Extended;
  for (size_t p = declared + 1; p < end; ++p)
    if (runs(p)) return p;
  how = TUnitEnd::ToEnd;
  return end;
}

// The first place from from on where whole units run (end at the latest).
template <class TStep>
size_t UnitsRunFrom(size_t from, size_t end, size_t limit, const TStep& step) {
  for (size_t p = from; p < end; ++p) {
    const size_t next = step(p);
    if (next <= limit && (next >= end || step(next) != SIZE_MAX)) return p;
  }
  return end;
}
