/*
 * Builds a window that speaks typed text into a sound file through a synthesiser it creates and
 * frees, whose three events drive the controls. The synthesize click reads SampleRate, Channels
 * and OutputFileName at that moment, so a caller must set them after creating the window and
 * before the user clicks. Starting a conversion locks the inputs, and block events then move the
 * bar. The end event closes the window with mrOk, while the error event unlocks the inputs and
 * leaves it open.
 */
#include "app/dialogs/TextToSpeechForm.h"

#include <algorithm>

#include "app/BusyCursor.h"
#include "app/ControlLayout.h"
#include "app/FontReplacement.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/Panel.h"
#include "framework/RangeControls.h"
#include "framework/StringLists.h"
#include "framework/StringUtils.h"

TTextToSpeechForm::TTextToSpeechForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Synthesize Speech", 400, 312);

  GroupBoxText = AddControl<TGroupBox>(this, 8, 6, 384, 176, "&Text of Speech to Synthesize");
  MemoInputString = AddControl<TMemo>(this, GroupBoxText, 10, 18, 364, 148);
  MemoInputString->SetScrollBars(ssVertical);
  LabelVoice = AddControl<TLabel>(this, 8, 190, 200, 14, "&Voice or Speech Engine:");
  ComboBoxVoice = AddControl<TComboBox>(this, 8, 206, 384, 21);
  ComboBoxVoice->SetStyle(csDropDownList);
  ComboBoxVoice->OnChange = Bind(this, &TTextToSpeechForm::ComboBoxVoiceChange);
  LabelVoice->SetFocusControl(ComboBoxVoice);
  LabelProgress = AddControl<TLabel>(this, 8, 236, 200, 14, "&Progress:");
  ProgressBar = AddControl<TProgressBar>(this, 8, 252, 384, 16);
  ProgressBar->SetMin(0);
  ProgressBar->SetMax(100);
  ButtonSynthesize = AddControl<TButton>(this, 206, 280, 110, 25, "Synthesize Speech");
  ButtonSynthesize->SetDefault(true);
  ButtonSynthesize->OnClick = Bind(this, &TTextToSpeechForm::ButtonSynthesizeClick);
  ButtonCancel = AddControl<TButton>(this, 322, 280, 70, 25, "Cancel");
  ButtonCancel->SetCancel(true);
  ButtonCancel->OnClick = Bind(this, &TTextToSpeechForm::ButtonCancelClick);
  OnShow = Bind(this, &TTextToSpeechForm::FormShow);

  TextToAudio = SynthesiserClass.Create(this);
  TextToAudio->OnConvertBlock = Bind(this, &TTextToSpeechForm::SynthesisProgress);
  TextToAudio->OnEndConvert = Bind(this, &TTextToSpeechForm::SynthesisFinished);
  TextToAudio->OnConvertError = Bind(this, &TTextToSpeechForm::SynthesisFailed);
  const int Count = TextToAudio->GetVoiceCount();
  // The result is not set here but in FormShow, so only a flag is kept. The voice list stays empty
  // in this case.
  if (Count <= 0) {
    ShowError("No Speech Engine detected.");
    FNoVoice = true;
    return;
  }
  // GetVoiceName takes no index, so each voice has to be selected before its name can be read.
  for (int I = 0; I < Count; ++I) {
    TextToAudio->SelectVoice(I);
    ComboBoxVoice->GetItems()->Add(TextToAudio->GetVoiceName());
  }
  // The loop leaves the last voice selected, for example voice 2 of three, so the first is
  // selected again to match the entry the list shows.
  TextToAudio->SelectVoice(0);
  ComboBoxVoice->SetItemIndex(0);
}

TTextToSpeechForm::~TTextToSpeechForm() {
  // However the window went, a conversion still running is stopped, so its file
  // never turns up after the caller gave up on it.
  if (TextToAudio) TextToAudio->CancelConversion();
  // Freed while the form's members still exist, because its events are bound to methods of this
  // form.
  FreeAndNil(TextToAudio);
}

void TTextToSpeechForm::ShowError(const std::string& Text) {
  Application->MessageBox(Text, Application->GetTitle(), MB_OK | MB_ICONERROR);
}

void TTextToSpeechForm::FormShow(TObject*) {
  ApplyHintFont(this);
  if (FNoVoice) {
    SetModalResult(mrCancel);
    // The modal loop looks at the result after its next message.
    PostMessageW(GetHandle(), WM_NULL, 0, 0);
  }
}

void TTextToSpeechForm::ComboBoxVoiceChange(TObject*) { TextToAudio->SetVoiceName(ComboBoxVoice->GetText()); }

// The Cancel button is left out on purpose: it must stay usable while the other controls are
// locked.
void TTextToSpeechForm::SetInputsEnabled(bool Enabled) {
  MemoInputString->SetEnabled(Enabled);
  LabelVoice->SetEnabled(Enabled);
  ComboBoxVoice->SetEnabled(Enabled);
  ButtonSynthesize->SetEnabled(Enabled);
}

void TTextToSpeechForm::ButtonSynthesizeClick(TObject*) {
  // This counts lines, not characters, so a single space passes as one line.
  if (MemoInputString->GetLines()->GetCount() == 0) {
    ShowError("No Text of Speech to Synthesize.");
    return;
  }
  // "<" would open the voice's markup: it is left out, so a text of nothing
  // else is spoken as an empty one.
  std::string Text = MemoInputString->GetText();
  // remove moves the kept characters forward and erase cuts the leftover tail: "a<b>" becomes
  // "ab>".
  Text.erase(std::remove(Text.begin(), Text.end(), '<'), Text.end());
  try {
    TextToAudio->SetOutputFormat(SampleRate, Channels);
    TextToAudio->SetSpeakingRate(0);
    TextToAudio->SetSpeakingVolume(100);
    TextToAudio->SetSpeakingOption(-1);
    // Ends with the try block, so the busy state is over before the handler below shows its error
    // box.
    TBusyScope Busy;
    SetInputsEnabled(false);
    ProgressBar->SetPosition(0);
    TextToAudio->ConvertToFile(Text, OutputFileName, 16);
  } catch (const std::exception& E) {
    // An exception takes the same path as the error event, so either way the inputs are unlocked
    // and the bar returns to 0.
    SynthesisFailed(TextToAudio, E.what());
  }
}

void TTextToSpeechForm::ButtonCancelClick(TObject*) {
  // This button works before a conversion as well as during one, so CancelConversion is called in
  // both states.
  TextToAudio->CancelConversion();
  SetModalResult(mrCancel);
}

void TTextToSpeechForm::SynthesisProgress(TObject*, int Percent) { ProgressBar->SetPosition(Percent); }

void TTextToSpeechForm::SynthesisFinished(TObject*) {
  SetInputsEnabled(true);
  SetModalResult(mrOk);
}

void TTextToSpeechForm::SynthesisFailed(TObject*, const std::string& Message) {
  // The text and voice can be changed and tried again.
  SetInputsEnabled(true);
  // The bar is reset before the message box, which waits for the user with the window visible
  // behind it.
  ProgressBar->SetPosition(0);
  ShowError("Speech synthesis failed: " + Message);
}
