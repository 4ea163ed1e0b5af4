// What every effect dialog shares: parameters (a slider with an edit beside it, a
// slider alone or an edit alone) loaded from and stored into the settings record,
// a list of presets, OK, Cancel and Help, and for most of them a preview of the
// effect on the selection, watched by a 50 ms monitor. Each dialog describes its
// parameters and presets as data and builds its window from them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/EffectTable.h"
#include "app/GlobalVars.h"
#include "app/ProgramForm.h"

class TBevel;
class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TImageSlider;
class TTimer;

// How OK closes the dialog.
enum class TEffectOk {
  Plain,         // it closes with OK
  FocusesFirst,  // it takes the focus first, so the edit being left settles its value
  Validates      // it closes only when the value check accepts the edit
};

// A slider and the edit beside it, over the range of its value in the effect's
// row (EffectTable.h). The components are named after Name ("Rate": LabelRate,
// ImageSliderRate, EditRate, LabelRateMin, LabelRateMax) unless a name below says
// otherwise.
struct TEffectPairSpec {
  const char* Name;
  const char* Caption;
  int MaxLength;  // characters typed into the edit
  const char* MinText;
  const char* MaxText;
  bool KeyFilter = false;  // a threshold edit: it filters keys instead of taking digits only
  const char* LabelName = nullptr;
  const char* MinName = nullptr;
  const char* MaxName = nullptr;
};

// A label and an edit on one row, for the dialogs of one value.
struct TEffectEditSpec {
  const char* LabelName;
  const char* Caption;
  const char* EditName;
  int MaxLength;
};

struct TEffectPreset {
  const char* Name;
  std::vector<int> Values;  // one per parameter, in parameter order
};

// The messages of an edit-only dialog for a value below and above the range of
// its value in the effect's row (EffectTable.h); a side without a message lets
// the value by.
struct TEffectValueCheck {
  const char* TooLow;
  const char* TooHigh;
  bool OnExit;  // checked also when the edit loses the focus
};

class TEffectForm : public TProgramForm {
  SONVELT_CLASS(TEffectForm, TProgramForm)
public:
  explicit TEffectForm(TComponent* AOwner);

  TLabel* LabelPreset = nullptr;
  TComboBox* ComboBoxPreset = nullptr;
  TButton* ButtonPreview = nullptr;  // dialogs with a preview
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;
  TButton* ButtonHelp = nullptr;
  TTimer* TimerMonitor = nullptr;  // dialogs with a preview
  TBevel* Bevel = nullptr;

  // The settings record into the controls.
  void ReadSettings();
  // The controls into the settings record, the preview id first. Every edit is
  // checked before anything is stored: one that is not a whole number raises
  // EConvertError and leaves the record as it was (OK and Preview check first
  // and tell the user).
  void WriteSettings();
  // Locks (false) or unlocks the dialog while a preview transforms; edits stay
  // enabled but become read-only.
  void EnableControls(bool Enabled);
  TEffectKind GetEffect() const { return FEffect; }
  // The effect's preview id, or 0 for a dialog without a preview.
  int GetPreviewId() const { return PreviewIdOf(FEffect); }
  // The parameters' values, in the order of the effect's fields: a slider's
  // position, an edit's whole number (one that holds none raises EConvertError).
  std::vector<int32_t> GetValues() const;
  // Sets the parameters' controls to these values, in the same order.
  void SetValues(std::span<const int32_t> Values);

  void FormShow(TObject* Sender);
  void ComboBoxPresetChange(TObject* Sender);
  void ButtonPreviewClick(TObject* Sender);
  void TimerMonitorTimer(TObject* Sender);
  void ButtonHelpClick(TObject* Sender);
  void ButtonOKClick(TObject* Sender);
  void ImageSliderChange(TObject* Sender);
  void EditChange(TObject* Sender);
  void EditExit(TObject* Sender);
  void EditCheckExit(TObject* Sender);
  void EditThresholdKeyPress(TObject* Sender, char& Key);

protected:
  struct TParameter {
    TLabel* Label = nullptr;
    TImageSlider* Slider = nullptr;  // holds the value when there is one
    TEdit* Edit = nullptr;
    TLabel* LabelMin = nullptr;
    TLabel* LabelMax = nullptr;
    const TEffectField* Field = nullptr;
    bool KeyFilter = false;

    void Bind(TLabel*& ALabel, TImageSlider*& ASlider, TEdit*& AEdit, TLabel*& AMin, TLabel*& AMax) const {
      ALabel = Label, ASlider = Slider, AEdit = Edit, AMin = LabelMin, AMax = LabelMax;
    }
  };

  // The effect, which gives the caption, the preview id and the settings field of
  // each parameter added (in the order they are added), and the OK button's kind.
  void BeginEffectForm(TEffectKind Effect, TEffectOk Ok);
  // A dialog whose values are not stored (the envelope's).
  void BeginEffectForm(const std::string& Caption, TEffectOk Ok);
  // The whole window of a dialog of one edit, or of slider and edit pairs one under
  // the other.
  void BuildEditDialog(const TEffectEditSpec& Spec, std::span<const TEffectPreset> Presets,
                       const char* PresetLabelName = "LabelPreset");
  void BuildPairDialog(std::span<const TEffectPairSpec> Pairs, std::span<const TEffectPreset> Presets);
  const TParameter& Parameter(size_t Index) const { return FParams[Index]; }
  // A slider and edit pair at Top, Width wide; Top moves below it.
  const TParameter& AddPair(TWinControl* Parent, int Left, int& Top, int Width, const TEffectPairSpec& Spec);
  // A label and an edit on one row; Top moves below it.
  const TParameter& AddEditParameter(TWinControl* Parent, int Left, int& Top, int Width, const char* LabelName,
                                     const char* Caption, const char* EditName, int MaxLength);
  // A slider without an edit, over its value's range; its label (may be null) is
  // locked with it.
  const TParameter& AddSliderParameter(TImageSlider* Slider, TLabel* Label);
  // The preset label and list on one row.
  void AddPresetRow(TWinControl* Parent, int Left, int Top, int Width, std::span<const TEffectPreset> Presets,
                    const char* LabelName = "LabelPreset");
  // The bevel line at Top (when asked), then the buttons; sets the client size.
  void AddButtons(int Top, int ClientWidth, bool WithBevel = true);
  // Further controls that lock with the parameters.
  void AddLockedControl(TControl* Control) { FLocked.push_back(Control); }
  void SetValueCheck(const TEffectValueCheck& Check) { FCheck = Check; }
  // The edit-only dialog's value against its check: false (with the message and
  // the focus on the edit) when refused, a text that is not a number too.
  bool CheckValue();
  // Every edit without a slider holds a whole number: false, with the message
  // naming the first that does not and the focus on it, otherwise.
  bool CheckNumbers();

private:
  TParameter* ParameterOf(TObject* Control);
  // The next parameter, with the settings field of its place.
  const TParameter& AddParameter(TParameter P);

  std::vector<TParameter> FParams;
  std::span<const TEffectPreset> FPresets;
  std::vector<TControl*> FLocked;
  TEffectKind FEffect = TEffectKind::None;
  TEffectOk FOk = TEffectOk::Plain;
  TEffectValueCheck FCheck{};
};
