// One undo step of the editor for everything done while it lives, closed also
// when a call raises.
#pragma once

#include "engine/document/TAudioEditor2.h"

class TCompoundEdit {
public:
  explicit TCompoundEdit(TAudioEditor2* Editor) : FEditor(Editor) { FEditor->BeginCompoundEdit(); }
  ~TCompoundEdit() { FEditor->EndCompoundEdit(); }
  TCompoundEdit(const TCompoundEdit&) = delete;
  TCompoundEdit& operator=(const TCompoundEdit&) = delete;

private:
  TAudioEditor2* FEditor;
};
