// The Effects commands and the preview service their dialogs use: a preview plays
// what the effect will write over the start of the selection, as the transformer
// computes it there for the document's own rate and channels.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "app/DialogPlacement.h"
#include "app/EffectTable.h"
#include "app/FormProgress.h"
#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "app/WorkName.h"
#include "app/dialogs/EnvelopeForm.h"
#include "engine/devices/TAudioPlayer2.h"
#include "engine/document/AudioEditorOperation.h"
#include "engine/document/CompoundEdit.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/effects/AudioTransform2.h"
#include "engine/effects/TAudioTransformDisplay2.h"
#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/ModalWindows.h"
#include "framework/OwnedObject.h"
#include "framework/RangeControls.h"

// The handler of an effect's command: it knows its effect whatever runs it (the
// action, or a menu entry or button that took its handler).
class TEffectCommand : public TComponent {
  SONVELT_CLASS(TEffectCommand, TComponent)
public:
  TEffectCommand(TMainForm* Main, TEffectKind Kind) : TComponent(Main), FMain(Main), FKind(Kind) {}
  void Execute(TObject*) { FMain->DialogEffect(FKind); }

private:
  TMainForm* FMain;
  TEffectKind FKind;
};

void TMainForm::BindEffectCommands() {
  for (const TEffectType& Type : EffectTypes()) {
    TAction* Command = EffectCommand(Type.Kind);
    Command->OnExecute = TNotifyEvent(TEffectCommand::Create(this, Type.Kind), &TEffectCommand::Execute);
    FEffectCommands.emplace_back(Command, &Type);
  }
  const std::pair<TAction*, void (TMainForm::*)(TObject*)> Handlers[] = {
      {ActionReverse, &TMainForm::ActionReverseExecute},
      {ActionFadeIn, &TMainForm::ActionFadeInExecute},
      {ActionFadeOut, &TMainForm::ActionFadeOutExecute},
      {ActionFadeOutAndTrim, &TMainForm::ActionFadeOutAndTrimExecute},
      {ActionEnvelope, &TMainForm::ActionEnvelopeExecute},
  };
  for (const auto& [Action, Handler] : Handlers) Action->OnExecute = TNotifyEvent(this, Handler);
}

TAction* TMainForm::EffectCommand(TEffectKind Kind) {
  const std::string Name = std::string("Action") + EffectType(Kind).Command;
  auto* Action = dynamic_cast<TAction*>(FindComponent(Name));
  if (!Action) throw std::logic_error("The main window has no command " + Name);
  return Action;
}

// --- Running the effects ---

bool TMainForm::RunEffectDialog(TEffectForm* Dialog, bool LoadSettings) {
  bool Ok = false;
  try {
    CentreOnOpener(Dialog, this);
    if (LoadSettings) Dialog->ReadSettings();
    Ok = Dialog->ShowModal() == mrOk;
    if (Ok) Dialog->WriteSettings();
  } catch (...) {
    if (PreviewPlaying) StopPreview();
    throw;
  }
  if (PreviewPlaying) StopPreview();
  return Ok;
}

std::string TMainForm::EffectWorkName(const TAction* Command) {
  std::string Name = StripHotkey(Command->GetCaption());
  if (Name.size() > 3 && Name.compare(Name.size() - 3, 3, "...") == 0) Name.resize(Name.size() - 3);
  return "the effect " + Name;
}

void TMainForm::ApplyEffect(const TAction* Command, const std::function<void(TAudioEditor2Effects&)>& Apply,
                            const std::function<bool()>& Ask) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  // A change of the document's files is told before its dialog asks anything:
  // one that lost audio refuses the command there.
  E->TellFileChanges();
  {
    // Opened before the whole document is selected for the dialog to show.
    TCompoundEdit Edit(E);
    SelectAllIfEmpty();
    if (Ask && !Ask()) return;
    const TWorkName Work(EffectWorkName(Command));
    Apply(*E->GetEffects());
  }
  EditDone(true);
}

void TMainForm::DialogEffect(TEffectKind Kind) {
  ApplyEffect(
      EffectCommand(Kind),
      [Kind](TAudioEditor2Effects& Effects) {
        Effects.Apply(EffectCall(Kind, StoredEffectValues(Kind, *GlobalVarsRecord)));
      },
      [&] {
        TOwned<TEffectForm> Dialog(EffectType(Kind).MakeDialog(this));
        return RunEffectDialog(Dialog.get(), true);
      });
}

void TMainForm::ActionEnvelopeExecute(TObject*) {
  std::vector<float> Gains;
  ApplyEffect(
      ActionEnvelope, [&Gains](TAudioEditor2Effects& Effects) { Effects.Envelope(Gains); },
      [&] {
        TOwned<TEnvelopeForm> Dialog(TEnvelopeForm::Create(this));
        Dialog->FitScaleToSelection();
        if (!RunEffectDialog(Dialog.get(), false)) return false;
        Gains = Dialog->TD->GetCurve();
        // The curve is drawn in dB; the editor takes linear gains.
        for (float& V : Gains) V = std::pow(10.0f, V / 20.0f);
        return true;
      });
}

void TMainForm::ActionReverseExecute(TObject*) {
  ApplyEffect(ActionReverse, [](TAudioEditor2Effects& Effects) { Effects.Reverse(); });
}

void TMainForm::ActionFadeInExecute(TObject*) {
  ApplyEffect(ActionFadeIn, [](TAudioEditor2Effects& Effects) { Effects.Fade(0.0f, 100.0f); });
}

void TMainForm::ActionFadeOutExecute(TObject*) {
  ApplyEffect(ActionFadeOut, [](TAudioEditor2Effects& Effects) { Effects.Fade(100.0f, 0.0f); });
}

void TMainForm::ActionFadeOutAndTrimExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  {
    // One command, one step back.
    TCompoundEdit Edit(E);
    SelectAllIfEmpty();
    const TWorkName Work(EffectWorkName(ActionFadeOutAndTrim));
    E->GetEffects()->Fade(100.0f, 0.0f);
    ActionTrimEndExecute(this);
  }
  // Played, when the options ask so, once both steps are done.
  EditDone(true);
}

// --- The preview service ---

void TMainForm::StartPreview() {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  const int Rate = E->GetSampleRate(), Channels = E->GetChannels();
  AudioPlayer->SetFormat(Rate, Channels);
  AudioPlayer->OpenOutput();
  if (AudioPlayer->GetErrorState() != 0) {
    Application->MessageBox("Starting audio device error.", Application->GetTitle(), MB_OK | MB_ICONERROR);
    return;
  }
  // Delays, sweeps and filter frequencies follow the document's own format.
  AudioTransform->SetSampleRate(Rate);
  AudioTransform->SetChannels(Channels);
  // Only the start of a long selection: the whole of it would be held and
  // transformed before anything sounds.
  PreviewLength = std::min(E->GetSelEnd() - E->GetSelStart(), PreviewSeconds * Rate);
  PreviewPlaying = PlayPreviewBuffer();
}

bool TMainForm::PlayPreviewBuffer() {
  TAudioEditor2* E = ActiveEditor();
  // The effect reads the audio around the selection and blends with it as OK's
  // will, so that the preview plays the very samples OK writes.
  const int64_t Start = E->GetSelStart(), End = E->GetSelEnd();
  AudioTransform->SetSurroundings(
      {[E, Start](int64_t At, int64_t Frames, float* Dest) { E->GetAudio().Read(Start + At, Frames, Dest); }, Start,
       End - Start, E->GetLength() - End});
  TSampleArray Samples;
  try {
    Samples = TransformPreviewBuffer(E->GetSamples(PreviewLength));
  } catch (...) {
    AudioTransform->SetSurroundings({});
    throw;
  }
  AudioTransform->SetSurroundings({});
  if (Samples.empty()) return false;
  AudioPlayer->PlayArray(Samples);
  return true;
}

TSampleArray TMainForm::TransformPreviewBuffer(TSampleArray Buffer) {
  try {
    // Running work, as an editor's operation is: while it lets the queue run,
    // its dialog and every other window take no input (a click on Preview would
    // start another one under it).
    const TRunningWork Work;
    // Any other id leaves the buffer as it is.
    if (const TEffectKind Kind = PreviewedEffect(GlobalVarsRecord->PreviewOperationTypes); Kind != TEffectKind::None)
      AudioTransform->Apply(Buffer, EffectCall(Kind, StoredEffectValues(Kind, *GlobalVarsRecord)));
  } catch (const EAudioTransformError&) {
    // The transformer leaves no array when it fails.
    Buffer.clear();
  }
  if (Buffer.empty()) {
    Application->MessageBox("Preview Transform Buffer error.", Application->GetTitle(), MB_OK | MB_ICONERROR);
    StopPreview();
  }
  return Buffer;
}

void TMainForm::StopPreview() {
  AudioPlayer->StopOutput();
  PreviewPlaying = false;
}

void TMainForm::AudioPlayerEndPlay(TObject*) { StopPreview(); }

void TMainForm::AudioTransformTransformBlock(TObject*, int Percent) {
  TransformRunning = true;
  ShowProgressWindow(Percent);
  // The keys typed meanwhile wait for the end, as under an editor's operation.
  PumpMessages();
}

void TMainForm::AudioTransformEndTransform(TObject*) {
  TransformRunning = false;
  HideProgressWindow();
}
