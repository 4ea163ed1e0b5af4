// "Select to Boolmark": the other bookmark of the same document that a selection
// reaches to. The opener fills the list with the bookmarks as the items' objects.
#pragma once

#include "app/ProgramForm.h"

class TButton;
class TComboBox;
class TLabel;

class TSelectToBookmarkForm : public TProgramForm {
  SONVELT_CLASS(TSelectToBookmarkForm, TProgramForm)
public:
  explicit TSelectToBookmarkForm(TComponent* AOwner);

  TLabel* LabelBookmark = nullptr;
  TComboBox* ComboBoxBookmark = nullptr;
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;
};
