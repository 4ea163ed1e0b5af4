/*
 * Adjusts a marker list in place after audio is inserted, deleted, cut or resampled.
 */
#include "engine/document/AudioMarker.h"

#include <cmath>
#include <vector>

void ShiftMarkersForInsert(TAudioMarkers& markers, int64_t at, int64_t count) {
  for (auto& m : markers) {
    if (m.Position >= at)
      m.Position += count;
    else if (m.Position + m.Length > at)
      m.Length += count;  // the region now holds the new audio too
  }
}

void ShiftMarkersForDelete(TAudioMarkers& markers, int64_t start, int64_t count) {
  // Frames inside the deleted range land on its start: deleting 100 to 150 sends 120 to 100 and
  // 200 to 150.
  auto map = [&](int64_t x) { return x < start ? x : x >= start + count ? x - count : start; };
  for (auto& m : markers) {
    int64_t a = map(m.Position), b = map(m.Position + m.Length);
    m.Position = a;
    m.Length = b - a;
  }
}

void CutMarkers(TAudioMarkers& markers, int64_t start, int64_t count) {
  if (count <= 0) return;
  const int64_t end = start + count;
  std::erase_if(markers, [&](const TAudioMarker& m) {
    if (m.Length == 0) return m.Position > start && m.Position < end;
    return m.Position >= start && m.Position + m.Length <= end;
  });
  // Must follow the erasing, which compares positions from before the cut.
  ShiftMarkersForDelete(markers, start, count);
}

void ScaleMarkers(TAudioMarkers& markers, int from, int to) {
  if (from == to || from <= 0) return;
  for (auto& m : markers) {
    // Scaling the end instead of the length keeps adjoining regions adjoining after rounding.
    int64_t end = std::llround(double(m.Position + m.Length) * to / from);
    m.Position = std::llround(double(m.Position) * to / from);
    m.Length = end - m.Position;
  }
}
