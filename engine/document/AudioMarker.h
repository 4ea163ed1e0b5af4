// A bookmark (length 0) or region inside a document, and how markers follow
// edits: they keep pointing at the same audio, and a marker whose audio is cut
// out goes with it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TAudioMarker {
  int64_t Position = 0;
  int64_t Length = 0;
  std::string Name;
  std::string Kind;  // "Bookmark" or "Region"
  // Names the marker for as long as its document lives, whatever its index
  // becomes and whichever undo step brings it back; never 0.
  uint64_t Id = 0;
  bool operator==(const TAudioMarker&) const = default;
};

using TAudioMarkers = std::vector<TAudioMarker>;

// Audio of count frames was inserted at 'at'.
void ShiftMarkersForInsert(TAudioMarkers& markers, int64_t at, int64_t count);
// Frames [start, start + count) were deleted to make room for others (a speed
// change): a marker inside moves to the cut.
void ShiftMarkersForDelete(TAudioMarkers& markers, int64_t start, int64_t count);
// Frames [start, start + count) were cut out: a bookmark strictly inside and a
// region lying wholly there go with them; a region cut in part keeps what is
// left, and the rest follow their audio.
void CutMarkers(TAudioMarkers& markers, int64_t start, int64_t count);
// The rate changed from 'from' to 'to' Hz.
void ScaleMarkers(TAudioMarkers& markers, int from, int to);
