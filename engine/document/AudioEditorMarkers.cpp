/*
 * Markers live in the editor's MarkerList, and CurrentMarker is the index that the getters and
 * DeleteCurrent use. A change first checks its input, then opens a TCompoundEdit and remembers the
 * old state before it touches the list, and refreshes the view last.
 */
#include "engine/document/AudioEditorMarkers.h"

#include <algorithm>

#include "engine/disk/EngineError.h"
#include "engine/document/CompoundEdit.h"
#include "engine/document/TAudioEditor2.h"

namespace {

// Raises also for the index -1, which deleting the only marker leaves behind.
const TAudioMarker& Current(const TAudioMarkers& list, int index) {
  if (index < 0 || index >= int(list.size())) throw EAudioError("There is no current marker.");
  return list[size_t(index)];
}

}  // namespace

void IAudioEditor2Markers::AddMarker(int position, int length, const std::string& name, const std::string& kind, int,
                                     int, int, int, int) {
  if (kind != "Bookmark" && kind != "Region") throw EAudioError("Unknown marker kind \"" + kind + "\".");
  int64_t p = Editor.Clamp(position);
  // A region is cut at the end of the audio: at 100 of 1000 frames, a length of 5000 becomes 900,
  // and a negative one 0. A bookmark has no length.
  int64_t l = kind == "Region" ? std::clamp<int64_t>(length, 0, Editor.Audio.GetLength() - p) : 0;
  TCompoundEdit step(&Editor);
  Editor.RememberForUndo(false);
  // The id comes from a counter, not from the index, so it stays the same when deletions shift the
  // list.
  Editor.MarkerList.push_back(TAudioMarker{p, l, name, kind, ++Editor.LastMarkerId});
  Editor.CurrentMarker = int(Editor.MarkerList.size()) - 1;
  Editor.RefreshView();
  Editor.OnNewMarker(&Editor, Editor.CurrentMarker);
}

int IAudioEditor2Markers::GetCount() const { return int(Editor.MarkerList.size()); }

int IAudioEditor2Markers::GetCurrentIndex() const { return Editor.CurrentMarker; }

void IAudioEditor2Markers::SetCurrentIndex(int index) {
  int count = GetCount();
  if (count == 0 || index < 0) throw EAudioError("Marker " + std::to_string(index) + " does not exist.");
  Editor.CurrentMarker = std::min(index, count - 1);
}

std::string IAudioEditor2Markers::GetName() const { return Current(Editor.MarkerList, Editor.CurrentMarker).Name; }
std::string IAudioEditor2Markers::GetKind() const { return Current(Editor.MarkerList, Editor.CurrentMarker).Kind; }
int IAudioEditor2Markers::GetPosition() const { return int(Current(Editor.MarkerList, Editor.CurrentMarker).Position); }
int IAudioEditor2Markers::GetLength() const { return int(Current(Editor.MarkerList, Editor.CurrentMarker).Length); }
uint64_t IAudioEditor2Markers::GetId() const { return Current(Editor.MarkerList, Editor.CurrentMarker).Id; }

void IAudioEditor2Markers::DeleteCurrent() {
  // Called only for its check, so that nothing is remembered for undo when there is no marker to
  // delete.
  Current(Editor.MarkerList, Editor.CurrentMarker);
  TCompoundEdit step(&Editor);
  Editor.RememberForUndo(false);
  Editor.MarkerList.erase(Editor.MarkerList.begin() + Editor.CurrentMarker);
  // The index stays and so means the next marker; after the last of three it goes from 2 to 1, and
  // after the only one to -1.
  Editor.CurrentMarker = std::min(Editor.CurrentMarker, GetCount() - 1);
  Editor.RefreshView();
}
