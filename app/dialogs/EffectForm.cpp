/*
 * Builds effect dialogs from parameter descriptions and moves their values between the controls,
 * the presets and the settings record. A derived form first calls BeginEffectForm, then adds its
 * parameters in the order of the effect's fields, and finishes with AddButtons, which checks their
 * number and sets the final size. In a slider and edit pair the slider holds the value and the
 * edit follows or feeds it; an edit on its own is checked before the value is used. Preview writes
 * the values to the record, starts the shared service and lets a timer unlock the dialog again.
 */
#include "app/dialogs/EffectForm.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "app/BusyCursor.h"
#include "app/ControlLayout.h"
#include "app/EffectPreviewService.h"
#include "app/FieldCheck.h"
#include "app/FontReplacement.h"
#include "app/HelpViewer.h"
#include "app/dialogs/LevelKeyFilter.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Colors.h"
#include "framework/Conversions.h"
#include "framework/Edit.h"
#include "framework/Font.h"
#include "framework/Format.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/Shape.h"
#include "framework/Timer.h"
#include "skins/ImageSlider.h"

// Shared by all effect dialogs and null until it is set, so the preview code tests it before each
// use.
TEffectPreviewService* EffectPreviewService = nullptr;

namespace {

template <class T>
T* AddNamed(TComponent* Owner, TWinControl* Parent, const std::string& Name, int Left, int Top, int Width, int Height,
            const std::string& Caption = {}) {
  T* Control = AddControl<T>(Owner, Parent, Left, Top, Width, Height, Caption);
  Control->SetName(Name);
  return Control;
}

TLabel* AddScaleLabel(TComponent* Owner, TWinControl* Parent, const std::string& Name, int Left, int Top,
                      const char* Caption, TAlignment Alignment) {
  TLabel* Label = AddNamed<TLabel>(Owner, Parent, Name, Left, Top, 100, 14);
  // A label that shrank to its text would leave no room for right alignment; the fixed width of
  // 100 lets the maximum end flush with the slider.
  Label->SetAutoSize(false);
  Label->SetAlignment(Alignment);
  Label->SetCaption(Caption);
  return Label;
}

}  // namespace

TEffectForm::TEffectForm(TComponent* AOwner) : TProgramForm(AOwner) {
  OnShow = TNotifyEvent(this, &TEffectForm::FormShow);
}

// FEffect has to be set before a parameter is added, since AddParameter takes the fields from it.
// The overload with a plain caption leaves FEffect as it is.
void TEffectForm::BeginEffectForm(TEffectKind Effect, TEffectOk Ok) {
  BeginEffectForm(EffectType(Effect).Name, Ok);
  FEffect = Effect;
}

// The height of 100 is provisional; AddButtons sets the client size once the content is known.
void TEffectForm::BeginEffectForm(const std::string& Caption, TEffectOk Ok) {
  InitDialogForm(this, Caption, 340, 100);
  FOk = Ok;
}

namespace {

constexpr int kMargin = 12, kDialogWidth = 340;

}  // namespace

// Each step places itself below the last through Top: the edit at 14, the presets at 46, the
// buttons at 90, which gives a client height of 123.
void TEffectForm::BuildEditDialog(const TEffectEditSpec& Spec, std::span<const TEffectPreset> Presets,
                                  const char* PresetLabelName) {
  int Top = 14;
  const int Width = kDialogWidth - 2 * kMargin;
  AddEditParameter(this, kMargin, Top, Width, Spec.LabelName, Spec.Caption, Spec.EditName, Spec.MaxLength);
  AddPresetRow(this, kMargin, Top, Width, Presets, PresetLabelName);
  AddButtons(Top + 34, kDialogWidth);
}

// A pair takes 70 pixels, so three pairs from 10 put the presets at 220 and the buttons at 264.
void TEffectForm::BuildPairDialog(std::span<const TEffectPairSpec> Pairs, std::span<const TEffectPreset> Presets) {
  int Top = 10;
  const int Width = kDialogWidth - 2 * kMargin;
  for (const TEffectPairSpec& Pair : Pairs) AddPair(this, kMargin, Top, Width, Pair);
  AddPresetRow(this, kMargin, Top, Width, Presets);
  AddButtons(Top + 34, kDialogWidth);
}

// The parameter added as number N gets field number N of the effect, so the order of the calls
// decides which setting a control edits. One parameter too many throws here; one too few is caught
// in AddButtons.
const TEffectForm::TParameter& TEffectForm::AddParameter(TParameter P) {
  const std::vector<TEffectField>& Fields = EffectType(FEffect).Fields;
  if (FParams.size() >= Fields.size())
    throw std::logic_error(GetCaption() + " has more parameters than its effect has values");
  P.Field = &Fields[FParams.size()];
  if (P.Slider) {
    P.Slider->SetMinValue(P.Field->Min);
    P.Slider->SetMaxValue(P.Field->Max);
  }
  // Appended last: a change event raised while the range is being set finds no parameter in
  // ParameterOf and does nothing.
  FParams.push_back(P);
  return FParams.back();
}

const TEffectForm::TParameter& TEffectForm::AddPair(TWinControl* Parent, int Left, int& Top, int Width,
                                                    const TEffectPairSpec& Spec) {
  const std::string Name = Spec.Name;
  TParameter P;
  P.KeyFilter = Spec.KeyFilter;
  P.Label = AddNamed<TLabel>(this, Parent, Spec.LabelName ? Spec.LabelName : "Label" + Name, Left, Top + 3, Width - 80,
                             14, Spec.Caption);
  P.Edit = AddNamed<TEdit>(this, Parent, "Edit" + Name, Left + Width - 64, Top, 64, 21);
  P.Edit->SetMaxLength(Spec.MaxLength);
  P.Edit->OnChange = TNotifyEvent(this, &TEffectForm::EditChange);
  P.Edit->OnExit = TNotifyEvent(this, &TEffectForm::EditExit);
  // This edit must take more than digits, such as a minus sign, so it gets a key filter here and
  // FormShow leaves it out of the digits-only setting.
  if (Spec.KeyFilter) P.Edit->OnKeyPress = TKeyPressEvent(this, &TEffectForm::EditThresholdKeyPress);
  P.Label->SetFocusControl(P.Edit);
  P.Slider = AddNamed<TImageSlider>(this, Parent, "ImageSlider" + Name, Left, Top + 24, Width, 24);
  P.Slider->SetIncrement(1);
  P.Slider->SetOptions({soSmooth});
  P.Slider->OnChange = TNotifyEvent(this, &TEffectForm::ImageSliderChange);
  P.LabelMin = AddScaleLabel(this, Parent, Spec.MinName ? Spec.MinName : "Label" + Name + "Min", Left, Top + 50,
                             Spec.MinText, taLeftJustify);
  P.LabelMax = AddScaleLabel(this, Parent, Spec.MaxName ? Spec.MaxName : "Label" + Name + "Max", Left + Width - 100,
                             Top + 50, Spec.MaxText, taRightJustify);
  Top += 70;
  return AddParameter(P);
}

// Without a slider there is nothing to hold a valid value, so AddButtons makes OK check this edit
// before closing.
const TEffectForm::TParameter& TEffectForm::AddEditParameter(TWinControl* Parent, int Left, int& Top, int Width,
                                                             const char* LabelName, const char* Caption,
                                                             const char* EditName, int MaxLength) {
  TParameter P;
  P.Label = AddNamed<TLabel>(this, Parent, LabelName, Left, Top + 3, Width - 80, 14, Caption);
  P.Edit = AddNamed<TEdit>(this, Parent, EditName, Left + Width - 64, Top, 64, 21);
  P.Edit->SetMaxLength(MaxLength);
  P.Label->SetFocusControl(P.Edit);
  Top += 32;
  return AddParameter(P);
}

// Takes over controls the caller has made and placed, and connects no handlers to them.
const TEffectForm::TParameter& TEffectForm::AddSliderParameter(TImageSlider* Slider, TLabel* Label) {
  TParameter P;
  P.Slider = Slider;
  P.Label = Label;
  return AddParameter(P);
}

void TEffectForm::AddPresetRow(TWinControl* Parent, int Left, int Top, int Width,
                               std::span<const TEffectPreset> Presets, const char* LabelName) {
  // A view of the caller's array, which has to live as long as the form.
  FPresets = Presets;
  LabelPreset = AddNamed<TLabel>(this, Parent, LabelName, Left, Top + 3, 60, 14, "&Presets:");
  ComboBoxPreset = AddNamed<TComboBox>(this, Parent, "ComboBoxPreset", Left + 64, Top, Width - 64, 21);
  ComboBoxPreset->SetStyle(csDropDownList);
  ComboBoxPreset->SetDropDownCount(16);
  // This prompt takes item 0, so preset N of the array sits at item N + 1.
  ComboBoxPreset->GetItems()->Add("Select Preset");
  for (const TEffectPreset& Preset : Presets) ComboBoxPreset->GetItems()->Add(Preset.Name);
  ComboBoxPreset->SetItemIndex(0);
  ComboBoxPreset->OnChange = TNotifyEvent(this, &TEffectForm::ComboBoxPresetChange);
  LabelPreset->SetFocusControl(ComboBoxPreset);
}

// To be called last, when all parameters exist: their number is checked here, and whether one is a
// lone edit decides how OK behaves.
void TEffectForm::AddButtons(int Top, int ClientWidth, bool WithBevel) {
  SetClientWidth(ClientWidth);
  if (WithBevel) {
    Bevel = AddNamed<TBevel>(this, this, "Bevel", 8, Top, ClientWidth - 16, 2);
    Bevel->SetShape(bsTopLine);
  }
  const int ButtonTop = Top + 10;
  if (FEffect != TEffectKind::None && FParams.size() != EffectType(FEffect).Fields.size())
    throw std::logic_error(GetCaption() + " has fewer parameters than its effect has values");
  // Four buttons of 75 with gaps of 6, ending 8 from the right edge: at a width of 340 they start
  // at 14, 95, 176 and 257. A dialog without a preview leaves the first place empty.
  int Left = ClientWidth - 8 - 4 * 75 - 3 * 6;
  if (GetPreviewId() != 0) {
    ButtonPreview = AddNamed<TButton>(this, this, "ButtonPreview", Left, ButtonTop, 75, 25, "&Preview");
    ButtonPreview->OnClick = TNotifyEvent(this, &TEffectForm::ButtonPreviewClick);
    TimerMonitor = TTimer::Create(this);
    TimerMonitor->SetName("TimerMonitor");
    TimerMonitor->SetInterval(50);
    // Runs during a preview; ButtonPreviewClick turns it on.
    TimerMonitor->SetEnabled(false);
    TimerMonitor->OnTimer = TNotifyEvent(this, &TEffectForm::TimerMonitorTimer);
  }
  Left += 81;
  AddOkCancelButtons(this, Left, ButtonTop, ButtonOK, ButtonCancel);
  ButtonOK->SetName("ButtonOK");
  ButtonCancel->SetName("ButtonCancel");
  // AddOkCancelButtons puts Cancel 82 to the right; the four keep one spacing.
  ButtonCancel->SetLeft(Left + 81);
  // A dialog with an edit of its own checks it before it closes.
  const bool Checks =
      FOk == TEffectOk::Validates ||
      std::any_of(FParams.begin(), FParams.end(), [](const TParameter& P) { return P.Edit && !P.Slider; });
  if (FOk != TEffectOk::Plain || Checks) ButtonOK->OnClick = TNotifyEvent(this, &TEffectForm::ButtonOKClick);
  // The click would otherwise close the dialog before ButtonOKClick could refuse a value.
  if (Checks) ButtonOK->SetModalResult(mrNone);
  ButtonHelp = AddNamed<TButton>(this, this, "ButtonHelp", Left + 162, ButtonTop, 75, 25, "&Help");
  ButtonHelp->OnClick = TNotifyEvent(this, &TEffectForm::ButtonHelpClick);
  SetHelpControl(ButtonHelp);
  SetClientHeight(ButtonTop + 25 + 8);
}

// Null for a control that belongs to no parameter; the event handlers then do nothing.
TEffectForm::TParameter* TEffectForm::ParameterOf(TObject* Control) {
  for (TParameter& P : FParams)
    if (P.Slider == Control || P.Edit == Control) return &P;
  return nullptr;
}

// --- Settings ---

void TEffectForm::ReadSettings() {
  // Each field description holds a pointer to a member of the record, so one loop can serve every
  // effect without knowing its settings by name.
  const TGlobalVars& G = *GlobalVarsRecord;
  for (const TParameter& P : FParams) {
    if (P.Slider)
      P.Slider->SetValue(G.*P.Field->Field);
    else
      P.Edit->SetText(IntToStr(G.*P.Field->Field));
  }
}

// The slider wins where there is one, so a pair gives an in-range number even while its edit holds
// half-typed text. A lone edit is converted as it stands, which is why CheckNumbers goes first in
// a preview.
std::vector<int32_t> TEffectForm::GetValues() const {
  std::vector<int32_t> Values;
  for (const TParameter& P : FParams) Values.push_back(P.Slider ? P.Slider->GetValue() : StrToInt(P.Edit->GetText()));
  return Values;
}

void TEffectForm::WriteSettings() {
  // All values are collected before the record is touched, so a failing conversion leaves the old
  // settings whole.
  const std::vector<int32_t> Values = GetValues();
  TGlobalVars& G = *GlobalVarsRecord;
  // An id of 0 means the dialog has no preview, and the record keeps the operation it had.
  if (const int32_t Id = GetPreviewId(); Id != 0) G.PreviewOperationTypes = Id;
  for (size_t I = 0; I < FParams.size(); ++I) G.*FParams[I].Field->Field = Values[I];
}

// Matches by position. Surplus values are ignored, and parameters without one keep theirs.
void TEffectForm::SetValues(std::span<const int32_t> Values) {
  for (size_t I = 0; I < FParams.size() && I < Values.size(); ++I) {
    const TParameter& P = FParams[I];
    if (P.Slider)
      P.Slider->SetValue(Values[I]);
    else
      P.Edit->SetText(IntToStr(Values[I]));
  }
}

// --- Showing, presets, locking, help ---

void TEffectForm::FormShow(TObject*) {
  ApplyHintFont(this);
  for (const TParameter& P : FParams)
    if (P.Edit && !P.KeyFilter) P.Edit->SetNumbersOnly(true);
  // Copies each slider's value into its edit, which covers the case where loading the settings did
  // not change the slider and so raised no event.
  for (const TParameter& P : FParams)
    if (P.Slider && P.Edit) ImageSliderChange(P.Slider);
  if (GetPreviewId() != 0) {
    // Clears a state left from an earlier dialog, so that the first click starts a preview instead
    // of stopping one.
    if (EffectPreviewService) EffectPreviewService->PreviewPlaying = false;
    TimerMonitor->SetEnabled(false);
  }
}

void TEffectForm::ComboBoxPresetChange(TObject*) {
  const int Index = ComboBoxPreset->GetItemIndex();
  // Item 0 is the prompt and -1 means no selection; neither changes the values. Item 3 of the Echo
  // dialog applies its third preset, 60, 50 and 0.
  if (Index < 1 || Index > static_cast<int>(FPresets.size())) return;
  SetValues(FPresets[static_cast<size_t>(Index - 1)].Values);
}

void TEffectForm::EnableControls(bool Enabled) {
  for (const TParameter& P : FParams) {
    for (TControl* C : {static_cast<TControl*>(P.Label), static_cast<TControl*>(P.Slider),
                        static_cast<TControl*>(P.LabelMin), static_cast<TControl*>(P.LabelMax)})
      if (C) C->SetEnabled(Enabled);
    // Edits become read-only where the other controls are disabled.
    if (P.Edit) P.Edit->SetReadOnly(!Enabled);
  }
  // Further controls a derived form wants locked along with the parameters.
  for (TControl* C : FLocked) C->SetEnabled(Enabled);
  for (TControl* C : {static_cast<TControl*>(LabelPreset), static_cast<TControl*>(ComboBoxPreset),
                      static_cast<TControl*>(ButtonOK), static_cast<TControl*>(ButtonCancel),
                      static_cast<TControl*>(ButtonHelp), static_cast<TControl*>(ButtonPreview)})
    if (C) C->SetEnabled(Enabled);
}

void TEffectForm::ButtonHelpClick(TObject*) { ShowHelpTopic(GetHandle(), THelpTopic::Effects); }

// --- Preview ---

void TEffectForm::ButtonPreviewClick(TObject*) {
  TBusyScope Busy;
  TEffectPreviewService* Service = EffectPreviewService;
  if (!Service) return;
  // While a preview plays, the same button stops it. The timer is left on and does the rest of the
  // tidying at its next tick.
  if (Service->PreviewPlaying) {
    ButtonPreview->SetCaption("&Preview");
    Service->StopPreview();
    return;
  }
  // Checked before locking, so a refused number leaves the dialog ready for correction.
  if (!CheckNumbers()) return;
  EnableControls(false);
  ButtonPreview->SetCaption("&Stop");
  try {
    // StartPreview takes no arguments; the values reach it through the record and must be there
    // first.
    WriteSettings();
    Service->StartPreview();
  } catch (...) {
    // Nothing plays: the dialog is the user's again.
    EnableControls(true);
    ButtonPreview->SetCaption("&Preview");
    // The caller still learns of the failure. The timer has not been started yet, so there is
    // nothing more to undo.
    throw;
  }
  TimerMonitor->SetEnabled(true);
}

void TEffectForm::TimerMonitorTimer(TObject*) {
  TEffectPreviewService* Service = EffectPreviewService;
  // The controls come back as soon as the transform is done, even if the sound is still playing;
  // that includes the preview button, which then serves as Stop.
  if (!Service || !Service->TransformRunning) EnableControls(true);
  // The caption and the timer wait for the end of playing.
  if (Service && Service->PreviewPlaying) return;
  ButtonPreview->SetCaption("&Preview");
  TimerMonitor->SetEnabled(false);
}

// --- OK ---

bool TEffectForm::CheckNumbers() {
  // Stops at the first edit that is refused. Pairs are passed over, because their value comes from
  // the slider.
  for (const TParameter& P : FParams) {
    int Value = 0;
    if (P.Edit && !P.Slider && !ReadWholeNumber(P.Edit, FieldName(P.Label), Value)) return false;
  }
  return true;
}

// For a dialog whose first parameter is a lone edit. The text must be a number first and then lie
// within the field's limits, both of which are allowed values themselves.
bool TEffectForm::CheckValue() {
  const TParameter& P = FParams.front();
  TEdit* Edit = P.Edit;
  int Value = 0;
  if (!ReadWholeNumber(Edit, FieldName(P.Label), Value)) return false;
  const char* Refusal = Value > P.Field->Max ? FCheck.TooHigh : Value < P.Field->Min ? FCheck.TooLow : nullptr;
  if (!Refusal) return true;
  // Focus returns before the message, so the user is back in the edit when it closes.
  Edit->SetFocus();
  Application->MessageBox(Refusal, Application->GetTitle(), MB_OK | MB_ICONERROR);
  return false;
}

// The result is ignored: a wrong value is reported, but leaving the edit is not prevented.
void TEffectForm::EditCheckExit(TObject*) { CheckValue(); }

void TEffectForm::ButtonOKClick(TObject*) {
  // The edit being left settles its value before the dialog closes.
  if (FOk == TEffectOk::FocusesFirst) ButtonOK->SetFocus();
  // Plain and FocusesFirst dialogs end here. If they have lone edits, the button's result was set
  // to mrNone in AddButtons and the form closes after a successful check.
  if (FOk != TEffectOk::Validates) {
    // The button closes by itself unless there are edits to check.
    if (ButtonOK->GetModalResult() == mrNone && CheckNumbers()) SetModalResult(mrOk);
    return;
  }
  const TParameter& P = FParams.front();
  // Moving the focus to OK fires the exit check, which has its own message. The test after it is
  // therefore silent, or the user would be told twice about one mistake.
  if (FCheck.OnExit && P.Edit->Focused()) {
    // Leaving the edit checks it and tells the user; OK then only looks.
    ButtonOK->SetFocus();
    int Value = 0;
    if (TryStrToInt(P.Edit->GetText(), Value) && Value >= P.Field->Min && Value <= P.Field->Max) SetModalResult(mrOk);
    return;
  }
  // The edit did not have the focus, or has no exit check, so the full check with its message runs
  // now.
  if (CheckValue()) SetModalResult(mrOk);
}

// --- Slider and edit pairs ---

void TEffectForm::ImageSliderChange(TObject* Sender) {
  // The edit's own change handler then sets the slider to the number it already has, so the two
  // settle.
  if (TParameter* P = ParameterOf(Sender); P && P->Edit) P->Edit->SetText(Format("%d", {P->Slider->GetValue()}));
}

// Text that is no number or out of range turns red and leaves the slider alone. Typing 150 into a
// pair from 0 to 100 moves the slider to 1, then to 15, where it stays when the last digit makes
// the text red.
void TEffectForm::EditChange(TObject* Sender) {
  TParameter* P = ParameterOf(Sender);
  if (!P || !P->Slider) return;
  int Value = 0;
  if (!TryStrToInt(P->Edit->GetText(), Value) || Value < P->Slider->GetMinValue() || Value > P->Slider->GetMaxValue()) {
    P->Edit->GetFont()->SetColor(clRed);
    return;
  }
  P->Edit->GetFont()->SetColor(clWindowText);
  P->Slider->SetValue(Value);
}

// Settles what EditChange left red: with a range of 0 to 100, 150 becomes 100, while -5 or an
// empty edit becomes 0. The new text passes through EditChange, which restores the colour and
// moves the slider.
void TEffectForm::EditExit(TObject* Sender) {
  TParameter* P = ParameterOf(Sender);
  if (!P || !P->Slider) return;
  int Value = 0;
  const bool Number = TryStrToInt(P->Edit->GetText(), Value);
  if (!Number || Value < P->Slider->GetMinValue())
    P->Edit->SetText(IntToStr(P->Slider->GetMinValue()));
  else if (Value > P->Slider->GetMaxValue())
    P->Edit->SetText(IntToStr(P->Slider->GetMaxValue()));
}

// Sender is cast unchecked, so this handler belongs on a TEdit.
void TEffectForm::EditThresholdKeyPress(TObject* Sender, char& Key) {
  FilterLevelKey(static_cast<TEdit*>(Sender), Key, TMinusRule::ThresholdEdit);
}
