/*
 * Records from a sound input into a take file, which the user then keeps or throws away. Two
 * captures run side by side: AudioRecord delivers the blocks that AudioRecordEndArrayRecord writes
 * to AudioFile, while deAudioIn feeds the level gauges. Recording and Paused hold the transport
 * state, FWriting and FTakeOpen the state of the file, and FTakeFrames and FWaitingFrames the
 * lengths of the current take and of the finished one before it. UpdateState derives the buttons
 * and labels from these fields. StopRecording ends the capture first and has FinishTake close or
 * drop the file last.
 */
#include "app/dialogs/RecordControlForm.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/BusyCursor.h"
#include "app/ControlLayout.h"
#include "app/DialogPlacement.h"
#include "app/Drives.h"
#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "app/HelpViewer.h"
#include "app/LeftTakes.h"
#include "app/ShellFolders.h"
#include "app/dialogs/RecordingClock.h"
#include "app/dialogs/RecordingTimerForm.h"
#include "app/dialogs/RecordingWithoutSilenceForm.h"
#include "deAudio/Source/AudioControlSource.h"
#include "deAudio/Source/AudioIO.h"
#include "engine/files/TAudioFile2.h"
#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/ComponentStreams.h"
#include "framework/DateTimePicker.h"
#include "framework/Exceptions.h"
#include "framework/FileUtils.h"
#include "framework/Format.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/MemoryStreams.h"
#include "framework/Messages.h"
#include "framework/OwnedObject.h"
#include "framework/Panel.h"
#include "framework/RangeControls.h"
#include "framework/StringLists.h"
#include "framework/Timer.h"
#include "framework/Unicode.h"
#include "res/ResourceIds.h"
#include "skins/SkinButton.h"
#include "skins/SkinCheckRadioBox.h"
#include "skins/SkinData.h"
#include "skins/SkinGauge.h"
#include "skins/SkinPngImage.h"
#include "skins/SkinPngImageList.h"
#include "skins/SkinStore.h"
#include "skins/SkinTrackBar.h"

namespace {

constexpr TColor kOrange = 0x4080FF;    // red 255, green 128, blue 64
constexpr TColor kSkinBack = 0x342A26;  // the skin's own background
// Colours are stored as blue, green, red from the high byte down: this is red 120, green 170, blue
// 255.
constexpr TColor kLink = 0xFFAA78;
constexpr int kGaugeTop = 32512;  // the gauges' end: louder is too loud
// The volume bar's maximum, which ImageSliderVolumeChange shows as 100 %.
constexpr int kVolumeMax = 65535;

TTimer* AddTimer(TComponent* Owner, unsigned Interval, bool Enabled, TNotifyEvent OnTimer) {
  TTimer* T = TTimer::Create(Owner);
  // Kept off until the interval and the handler are set, so it cannot tick half configured.
  T->SetEnabled(false);
  T->SetInterval(Interval);
  T->OnTimer = OnTimer;
  T->SetEnabled(Enabled);
  return T;
}

// A resource of the program's as a stream; null when the program has none.
TOwned<TResourceStream> ProgramResource(int Id) {
  // Looked up first, so that a missing resource comes back as null and the callers go on without
  // that skin or picture.
  if (!FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(Id), RT_RCDATA)) return nullptr;
  return TOwned<TResourceStream>(TResourceStream::Create(GetModuleHandleW(nullptr), Id, RT_RCDATA));
}

}  // namespace

void TRecordControlForm::SystemLaunch(const std::string& CommandLine) {
  // CreateProcessW may write into its command line, so it needs this modifiable copy and not a
  // constant string. With no separate program name given, the first word of the line names the
  // program.
  std::wstring Line = Utf8ToWide(CommandLine);
  STARTUPINFOW Start{};
  Start.cb = sizeof Start;
  Start.dwFlags = STARTF_USESHOWWINDOW;
  Start.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION Process{};
  if (CreateProcessW(nullptr, Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Start, &Process)) {
    // The launched program runs on by itself; closing the two handles just gives up this side's
    // hold on it. If the start fails, nothing is opened and nothing is reported.
    CloseHandle(Process.hThread);
    CloseHandle(Process.hProcess);
  }
}

TAction* TRecordControlForm::AddAction(const std::string& Caption, void (TRecordControlForm::*Handler)(TObject*)) {
  TAction* A = TAction::Create(this);
  // Joining ActionList is what brings the action under ActionListUpdate, and so under UpdateState.
  A->SetActionList(ActionList);
  A->SetCaption(Caption);
  A->OnExecute = TNotifyEvent(this, Handler);
  return A;
}

TRecordControlForm::TRecordControlForm(TComponent* AOwner) : TForm(AOwner) {
  InitDialogForm(this, "Recording", 520, 382, TDialogFrame::DialogBorder);
  SetColor(kSkinBack);
  GetFont()->SetColor(clWhite);
  // The order of these steps matters. The builders use the skin data and the picture list from
  // LoadSkin, and the buttons take their captions and handlers from the actions. The level timer
  // runs from its creation and reads both gauges, so the timers come after BuildLevelControls.
  LoadSkin();
  CreateActions();
  BuildTimeDisplay();
  BuildTransport();
  BuildSourceControls();
  BuildLevelControls();
  BuildClosingButtons();
  CreateTimers();
  CreateAudio();
  OnShow = TNotifyEvent(this, &TRecordControlForm::FormShow);
  OnClose = TCloseEvent(this, &TRecordControlForm::FormClose);
}

void TRecordControlForm::LoadSkin() {
  spCompressedStoredSkin = TspCompressedStoredSkin::Create(this);
  spCompressedStoredSkin->SetFileName("cool.skn");
  if (TOwned<TResourceStream> Skin = ProgramResource(IDR_COOLSKIN))
    spCompressedStoredSkin->LoadFromCompressedStream(Skin.get());
  {
    // Set as a form stream sets it, before the skin loads: quietly.
    TLoadingScope Scope(nullptr);
    spSkinData = Scope.Create<TspSkinData>(this);
    spSkinData->SetSkinnableForm(false);
    Scope.Finish();
  }
  spSkinData->SetCompressedStoredSkin(spCompressedStoredSkin);
  spPngImageList = TspPngImageList::Create(this);
  spPngImageList->SetPngWidth(24);
  spPngImageList->SetPngHeight(24);
  // The order is that of the Transport table in BuildTransport, which numbers its buttons from 0:
  // record is 0, silence is 5. A new picture must go in at the same place in both.
  for (int Id : {IDP_REC_RECORD, IDP_REC_PAUSE, IDP_REC_DELETE, IDP_REC_TIMER, IDP_REC_MIXER, IDP_REC_SILENCE}) {
    // The item is added even when its picture is missing; skipping it would shift the pictures of
    // the buttons after it.
    auto* Item = static_cast<TspPngImageItem*>(spPngImageList->GetPngImages()->Add());
    if (TOwned<TResourceStream> Png = ProgramResource(Id)) Item->GetPngImage()->LoadFromStream(Png.get());
  }
}

void TRecordControlForm::CreateActions() {
  ActionList = TActionList::Create(this);
  ActionList->OnUpdate = TActionEventHandler(this, &TRecordControlForm::ActionListUpdate);
  ActionRecord = AddAction("Record", &TRecordControlForm::ActionRecordExecute);
  ActionPause = AddAction("Pause", &TRecordControlForm::ActionPauseExecute);
  ActionDelete = AddAction("Delete", &TRecordControlForm::ActionDeleteExecute);
  ActionTimerRecord = AddAction("Timer Record", &TRecordControlForm::ActionTimerRecordExecute);
  ActionWindowsMixer = AddAction("Windows Mixer", &TRecordControlForm::ActionWindowsMixerExecute);
  ActionSettings = AddAction("Settings", &TRecordControlForm::ActionSettingsExecute);
  ActionKeep = AddAction("&Keep", &TRecordControlForm::ActionKeepExecute);
  ActionDiscard = AddAction("&Discard", &TRecordControlForm::ActionDiscardExecute);
  ActionHelp = AddAction("&Help", &TRecordControlForm::ActionHelpExecute);
}

void TRecordControlForm::BuildTimeDisplay() {
  PanelTime = AddControl<TPanel>(this, 8, 8, 344, 56);
  PanelTime->SetColor(clBlack);
  PanelTime->SetBevelOuter(bvLowered);
  LabelTime = AddControl<TLabel>(this, PanelTime, 4, 8, 336, 40, "00:00:00:000");
  LabelTime->SetAutoSize(false);
  LabelTime->SetAlignment(taCenter);
  LabelTime->SetParentFont(false);
  LabelTime->GetFont()->SetName("Tahoma");
  LabelTime->GetFont()->SetHeight(-32);
  LabelTime->GetFont()->SetStyle({fsBold});
  LabelTime->GetFont()->SetColor(clWhite);
  // The label may have fitted itself to its text before auto-size went off, so the full width in
  // which the time is centred is set again.
  LabelTime->SetBounds(4, 8, 336, 40);
  LabelLabelStatus = AddControl<TLabel>(this, 8, 70, 200, 14, "[ ]");
}

void TRecordControlForm::BuildTransport() {
  // Each row holds the address of the member to fill, so one loop builds the buttons and stores
  // them in the form's fields.
  const struct {
    TspSkinButton** Button;
    TAction* Action;
    int Left, Top;
  } Transport[] = {{&ButtonRecord, ActionRecord, 8, 90},
                   {&ButtonPause, ActionPause, 101, 90},
                   {&ButtonDelete, ActionDelete, 194, 90},
                   {&ButtonTimerRecord, ActionTimerRecord, 8, 126},
                   {&ButtonWindowsMixer, ActionWindowsMixer, 101, 126},
                   {&ButtonSettings, ActionSettings, 194, 126}};
  int Glyph = 0;
  for (const auto& T : Transport) {
    TspSkinButton* B = AddControl<TspSkinButton>(this, T.Left, T.Top, 87, 30);
    B->SetSkinDataName("button");
    B->SetImageList(spPngImageList);
    B->SetImageIndex(Glyph++);
    B->SetSkinData(spSkinData);
    // The action supplies caption, handler and enabled state, so UpdateState works on the actions
    // and never on these buttons.
    B->SetAction(T.Action);
    *T.Button = B;
  }
}

void TRecordControlForm::BuildSourceControls() {
  TLabel* LabelDevice = AddControl<TLabel>(this, 8, 172, 60, 14, "Device:");
  ComboBoxDevice = AddControl<TComboBox>(this, 70, 168, 282, 21);
  ComboBoxDevice->SetStyle(csDropDownList);
  ComboBoxDevice->GetFont()->SetColor(clWindowText);
  ComboBoxDevice->OnChange = TNotifyEvent(this, &TRecordControlForm::ComboBoxDeviceChange);
  LabelDevice->SetFocusControl(ComboBoxDevice);
  TLabel* LabelMixer = AddControl<TLabel>(this, 8, 200, 60, 14, "Line In:");
  ComboBoxMixer = AddControl<TComboBox>(this, 70, 196, 282, 21);
  ComboBoxMixer->SetStyle(csDropDownList);
  ComboBoxMixer->GetFont()->SetColor(clWindowText);
  ComboBoxMixer->OnChange = TNotifyEvent(this, &TRecordControlForm::ComboBoxMixerChange);
  LabelMixer->SetFocusControl(ComboBoxMixer);
  CheckRecordingWithoutSilence = AddControl<TspSkinCheckRadioBox>(this, 8, 226, 220, 21, "Recording without silence");
  CheckRecordingWithoutSilence->SetSkinDataName("checkradio");
  CheckRecordingWithoutSilence->SetFlat(true);
  CheckRecordingWithoutSilence->GetDefaultFont()->SetColor(clWhite);
  CheckRecordingWithoutSilence->SetSkinData(spSkinData);
  CheckRecordingWithoutSilence->OnClick = TNotifyEvent(this, &TRecordControlForm::CheckRecordingWithoutSilenceClick);
  LabelStopAfter = AddControl<TLabel>(this, 8, 254, 344, 14, "Recording stops after: 00:00:00");
  // Both timer labels start hidden; UpdateState shows them while a timed stop or an automatic
  // start is set.
  LabelStopAfter->SetVisible(false);
  LabelRecordingTimer = AddControl<TLabel>(this, 8, 272, 344, 14, "Recording Timer...");
  LabelRecordingTimer->SetVisible(false);
  LabelAdjustInVista = AddControl<TLabel>(this, 8, 296, 220, 14, "Adjust audio source in Vista");
  LabelAdjustInVista->SetParentFont(false);
  LabelAdjustInVista->GetFont()->SetColor(kLink);
  LabelAdjustInVista->GetFont()->SetStyle({fsUnderline});
  LabelAdjustInVista->SetCursor(crHandPoint);
  LabelAdjustInVista->OnClick = TNotifyEvent(this, &TRecordControlForm::LabelAdjustInVistaClick);
}

void TRecordControlForm::BuildLevelControls() {
  AddControl<TLabel>(this, 364, 8, 40, 14, "100 %");
  ImageSliderVolume = AddControl<TspSkinTrackBar>(this, 375, 24, 18, 193);
  ImageSliderVolume->SetSkinDataName("trackbar");
  ImageSliderVolume->SetVertical(true);
  ImageSliderVolume->SetMaxValue(kVolumeMax);
  ImageSliderVolume->SetJumpWhenClick(true);
  ImageSliderVolume->SetCanFocused(false);
  ImageSliderVolume->SetSkinData(spSkinData);
  ImageSliderVolume->OnChange = TNotifyEvent(this, &TRecordControlForm::ImageSliderVolumeChange);
  AddControl<TLabel>(this, 372, 220, 40, 14, "0 %");
  LabelCurrent = AddControl<TLabel>(this, 398, 100, 52, 42, ".. %");
  LabelCurrent->SetAutoSize(false);
  LabelCurrent->SetWordWrap(true);
  LabelCurrent->SetLayout(tlCenter);
  LabelCurrent->SetBounds(398, 100, 52, 42);
  const struct {
    TspSkinGauge** Gauge;
    int Left;
    const char *Caption, *Area;
  } Gauges[] = {{&spSkinGaugeLeft, 452, "L", "LeftGauge"}, {&spSkinGaugeRight, 480, "R", "RightGauge"}};
  for (const auto& G : Gauges) {
    TspSkinGauge* Gauge = AddControl<TspSkinGauge>(this, G.Left, 24, 19, 193);
    Gauge->SetSkinDataName("gauge");
    Gauge->SetAreaName(G.Area);
    Gauge->SetVertical(true);
    // The gauge is full at 32512, and a peak above that also brings up the "too high" label in
    // deAudioControlSourceDataChanged.
    Gauge->SetMaxValue(kGaugeTop);
    Gauge->SetValue(0);
    Gauge->SetSkinData(spSkinData);
    AddControl<TLabel>(this, G.Left + 6, 220, 10, 14, G.Caption);
    *G.Gauge = Gauge;
  }
  LabelVolumeTooHigh = AddControl<TLabel>(this, 400, 244, 112, 14, "Volume is too high!");
  LabelVolumeTooHigh->SetParentFont(false);
  LabelVolumeTooHigh->GetFont()->SetColor(0x4040FF);
  LabelVolumeTooHigh->SetVisible(false);
}

void TRecordControlForm::BuildClosingButtons() {
  const struct {
    TButton** Button;
    TAction* Action;
    int Left;
  } Closing[] = {{&ButtonKeep, ActionKeep, 276}, {&ButtonDiscard, ActionDiscard, 356}, {&ButtonHelp, ActionHelp, 436}};
  for (const auto& C : Closing) {
    *C.Button = AddControl<TButton>(this, C.Left, 346, 75, 25);
    (*C.Button)->SetAction(C.Action);
  }
  // Discard is no Cancel button: Escape is the close box's road (Dispatch), which
  // asks before a take goes.
  SetHelpControl(ButtonHelp);
  LabelTitle = AddControl<TLabel>(this, 8, 348, 260, 22, "Recording Console");
  LabelTitle->SetParentFont(false);
  LabelTitle->GetFont()->SetName("Tahoma");
  LabelTitle->GetFont()->SetHeight(-18);
  LabelTitle->GetFont()->SetStyle({fsBold});
  LabelTitle->GetFont()->SetColor(clWhite);
}

void TRecordControlForm::CreateTimers() {
  // The first three timers start off and run when a recording or a timer setting calls for them.
  // The last one runs for as long as the form exists, since the gauges show the input before
  // recording too.
  TimerTimeDisplay = AddTimer(this, 40, false, TNotifyEvent(this, &TRecordControlForm::TimerTimeDisplayTimer));
  TimerAutoStop = AddTimer(this, 50, false, TNotifyEvent(this, &TRecordControlForm::TimerAutoStopTimer));
  TimerAutoStart = AddTimer(this, 50, false, TNotifyEvent(this, &TRecordControlForm::TimerAutoStartTimer));
  TimerDeLevel = AddTimer(this, 5, true, TNotifyEvent(this, &TRecordControlForm::TimerDeLevelTimer));
}

void TRecordControlForm::CreateAudio() {
  // The recorder reports each filled block through OnEndArrayRecord, which is where the take gets
  // written.
  AudioRecord = RecorderClass.Create(this);
  AudioRecord->OnEndArrayRecord = TNotifyEvent(this, &TRecordControlForm::AudioRecordEndArrayRecord);
  AudioFile = TAudioFile2::Create(this);
  deAudioIn = TdeAudioIn::Create(this);
  // The gauges' capture is opened by OpenLevelCapture when the form is shown, once a device has
  // been chosen.
  deAudioIn->SetAutoOpen(false);
  deAudioIn->SetBufferSize(22050);
  TdeWaveFormat* F = deAudioIn->GetFormat();
  F->SetChannels(2);
  F->SetSamplesPerSec(44100);
  F->SetBitsPerSample(16);
  // These two follow from the format above: 2 channels of 2 bytes make 4 bytes a frame, and 44100
  // frames of 4 bytes make 176400 bytes a second. Change one value and the others must follow.
  F->SetBlockAlign(4);
  F->SetAvgBytesPerSec(176400);
  deAudioControlSource = TdeAudioControlSource::Create(this);
  deAudioControlSource->SetAudioSource(deAudioIn);
  deAudioControlSource->OnDataChanged = TNotifyEvent(this, &TRecordControlForm::deAudioControlSourceDataChanged);
}

TRecordControlForm::~TRecordControlForm() = default;

void TRecordControlForm::ShowBox(const std::string& Text, UINT Icon) {
  Application->MessageBox(Text, Application->GetTitle(), MB_OK | Icon);
}

void TRecordControlForm::FormShow(TObject*) {
  LabelAdjustInVista->SetVisible(IsVistaOrLater());
  AudioRecord->SetFormat(44100, 2);

  // Recorder devices are numbered from 1, and 0 stands here for none. The list holds the usable
  // ones, and FDeviceNumbers maps a list position to the recorder's number. An unusable default
  // passes the choice to the next number: with three devices, default 2 and device 2 unusable,
  // Preselect becomes 3 and the list holds 1 and 3, so item 1 is selected.
  int Preselect = AudioRecord->GetDefaultDevice();
  const int Count = AudioRecord->GetDeviceCount();
  ComboBoxDevice->GetItems()->Clear();
  FDeviceNumbers.clear();
  for (int I = 1; I <= Count; ++I) {
    AudioRecord->SelectDevice(I);
    if (AudioRecord->IsDeviceUsable()) {
      ComboBoxDevice->GetItems()->Add(AudioRecord->GetDeviceName());
      FDeviceNumbers.push_back(I);
    } else if (I == Preselect) {
      ++Preselect;
    }
  }
  // The search ran past the last device: nothing is preselected, and the list shows no choice.
  if (Preselect > Count) Preselect = 0;
  // The loop above left the recorder on the last device it tried, so the chosen one has to be
  // selected again before its lines are read.
  AudioRecord->SelectDevice(Preselect);
  const auto Item = std::find(FDeviceNumbers.begin(), FDeviceNumbers.end(), Preselect);
  ComboBoxDevice->SetItemIndex(Preselect && Item != FDeviceNumbers.end() ? int(Item - FDeviceNumbers.begin()) : -1);

  ListInputLines();
  ApplySelectedLine();

  // The form starts from a clean state each time it is shown: no take, no running clock, no timer
  // waiting.
  Recording = Paused = false;
  StartTime = PauseTime = PausedTotal = StopTimerStart = 0;
  AutoStartEnabled = StopAfterEnabled = false;
  TimerAutoStart->SetEnabled(false);
  TimerAutoStop->SetEnabled(false);
  NothingToKeep = true;
  PanelTime->SetDoubleBuffered(true);
  CheckRecordingWithoutSilence->SetChecked(GlobalVarsRecord->AccuEnabled);
  // Comes after the device selection, since the level capture follows the recorder's device.
  OpenLevelCapture();
  UpdateState();
}

void TRecordControlForm::Dispatch(TMessage& Message) {
  // Escape, from a control or from the window itself: with no control focused
  // (the button that had the focus was disabled, as Record is once it records)
  // keys come to the window as system keys, Alt not held.
  const bool Escape =
      Message.WParam == VK_ESCAPE &&
      (Message.Msg == CM_DIALOGKEY || (Message.Msg == CN_SYSKEYDOWN && !(HIWORD(Message.LParam) & KF_ALTDOWN)));
  if (Escape) {
    // Performed as a message so that it comes back through this method and meets the question
    // below, just as a click on the close box does.
    Perform(WM_CLOSE, 0, 0);
    Message.Result = 1;
    return;
  }
  // The caption's close box (Alt+F4 and Escape too) discards: a take to keep is
  // asked about first, and recorded on while the question stands.
  if (Message.Msg == WM_CLOSE && HoldsTake() && HandleAllocated() && IsWindowEnabled(GetHandle())) {
    const int Answer = Application->MessageBox(
        "Do you want to keep the recording?\r\n\r\nClick Yes to keep it, No to discard it, or Cancel to go back to "
        "the recording.",
        Application->GetTitle(), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (Answer == IDYES) ActionKeepExecute(this);
    // Yes has already been dealt with by the Keep action, and Cancel changes nothing, so both stop
    // here. No goes on to the inherited close, and FormClose ends the capture.
    if (Answer != IDNO) return;
  }
  TForm::Dispatch(Message);
}

void TRecordControlForm::FormClose(TObject*, TCloseAction&) {
  // The file is complete before the opener takes it or deletes it.
  StopRecording();
  try {
    // A level capture that cannot be closed must not keep the form from closing, so its error is
    // dropped.
    deAudioIn->SetActive(false);
  } catch (const Exception&) {
  }
}

void TRecordControlForm::OpenLevelCapture() {
  try {
    // Closed before the device number changes, then opened again on the new one.
    deAudioIn->SetActive(false);
    const int Device = AudioRecord->GetSelectedDevice();
    // The recorder counts devices from 1 and this capture from 0, so device 3 there is 2 here.
    // With no device selected, the system's wave mapper picks one.
    deAudioIn->SetDeviceID(Device > 0 ? Device - 1 : TdeCustomAudioIn::WaveMapper);
    deAudioIn->SetActive(true);
  } catch (const Exception& E) {
    // Without a capture no new peaks arrive, so the gauges are emptied instead of showing the last
    // device's level.
    FPeakLeft = FPeakRight = 0;
    spSkinGaugeLeft->SetValue(0);
    spSkinGaugeRight->SetValue(0);
    // One missing device is one message: the line list has told of it.
    if (FLevelErrorTold || FNoLineTold) return;
    FLevelErrorTold = true;
    ShowBox(E.GetMessage(), MB_ICONERROR);
  }
}

// Fills the line list for the selected device. FNoLineTold is set anew for each device and lets
// OpenLevelCapture keep quiet about an error the user has just been told of.
void TRecordControlForm::ListInputLines() {
  ComboBoxMixer->GetItems()->Clear();
  const int Count = AudioRecord->GetLineCount();
  FNoLineTold = Count <= 0;
  if (FNoLineTold) {
    ShowBox("No Line In detected. Please check the audio device.", MB_ICONERROR);
    return;
  }
  // Lines count from 1 and list items from 0. If no line reports itself selected, the first item
  // is taken; if several do, the last of them.
  int Selected = 0;
  for (int J = 1; J <= Count; ++J) {
    AudioRecord->SelectLine(J);
    ComboBoxMixer->GetItems()->Add(AudioRecord->GetLineName());
    if (AudioRecord->IsLineSelected()) Selected = J - 1;
  }
  ComboBoxMixer->SetItemIndex(Selected);
}

// Makes the list's choice the recorder's line. ListInputLines leaves the recorder on the last line
// it asked about, so this must follow it.
void TRecordControlForm::ApplySelectedLine() {
  const int Index = ComboBoxMixer->GetItemIndex();
  // An empty list has no selection, and then there is no volume to set.
  if (Index < 0) {
    ImageSliderVolume->SetEnabled(false);
    return;
  }
  AudioRecord->SelectLine(Index + 1);
  AudioRecord->SetLineSelected(true);
  const bool Volume = AudioRecord->HasLineVolume();
  ImageSliderVolume->SetEnabled(Volume);
  // The bar shows the line's volume; it is not written back.
  FUpdatingVolume = true;
  ImageSliderVolume->SetValue(AudioRecord->GetLineVolume());
  // Called directly so that the percentage is refreshed whether or not SetValue raised a change.
  // FUpdatingVolume is still set, so the line's volume is not written.
  ImageSliderVolumeChange(this);
  FUpdatingVolume = false;
  // A line without a volume of its own comes in as the device gives it, not muted.
  if (!Volume) LabelCurrent->SetCaption("No volume control");
}

void TRecordControlForm::ComboBoxDeviceChange(TObject*) {
  const int Index = ComboBoxDevice->GetItemIndex();
  if (Index < 0 || size_t(Index) >= FDeviceNumbers.size()) return;
  // The list position is not the device number, because unusable devices were left out of the
  // list; the table translates it. Lines, volume and level capture depend on the device and are
  // renewed in that order.
  AudioRecord->SelectDevice(FDeviceNumbers[size_t(Index)]);
  ListInputLines();
  ApplySelectedLine();
  OpenLevelCapture();
}

void TRecordControlForm::ComboBoxMixerChange(TObject*) { ApplySelectedLine(); }

void TRecordControlForm::ImageSliderVolumeChange(TObject*) {
  const int Value = ImageSliderVolume->GetValue();
  const int Index = ComboBoxMixer->GetItemIndex();
  // Written to the line when the user moves the bar, and not while ApplySelectedLine is merely
  // showing the stored volume.
  if (Index >= 0 && !FUpdatingVolume) {
    AudioRecord->SelectLine(Index + 1);
    AudioRecord->SetLineVolume(Value);
  }
  // The division rounds down: 32768 shows as 50 % and 65534 as 99 %. At the maximum the product is
  // 6553500, well within an int.
  LabelCurrent->SetCaption(std::to_string(Value * 100 / kVolumeMax) + " %");
}

// The recorder and the file get the same rate and channels, because recorded blocks are written to
// the file unconverted.
void TRecordControlForm::ApplyRecordFormat() {
  AudioRecord->SetFormat(RecordSampleRate, RecordChannels);
  AudioFile->SetWavFormat(RecordSampleRate, RecordChannels, 16);
}

// Passes the stored silence settings to the recorder. StartRecording calls it and
// ContinueRecording does not, so a change made during a pause counts from the next new take.
void TRecordControlForm::ApplySilenceSkipping() {
  const TGlobalVars& G = *GlobalVarsRecord;
  AudioRecord->SetSkipSilence(G.AccuEnabled);
  AudioRecord->SetAttackLevel(G.AccuAttackLevel);
  AudioRecord->SetAttackTime(G.AccuAttackTime);
  AudioRecord->SetReleaseLevel(G.AccuReleaseLevel);
  AudioRecord->SetReleaseTime(G.AccuReleaseTime);
}

void TRecordControlForm::SetTimeColor(int Color) { LabelTime->GetFont()->SetColor(Color); }

// Shows hours, minutes, seconds and milliseconds: 3725678 gives 01:02:05:678. Negative times show
// as zero.
void TRecordControlForm::ShowTime(std::int64_t Ms) {
  Ms = std::max<std::int64_t>(Ms, 0);
  LabelTime->SetCaption(
      Format("%.2d:%.2d:%.2d:%.3d", {int(Ms / 3600000), int(Ms / 60000 % 60), int(Ms / 1000 % 60), int(Ms % 1000)}));
}

void TRecordControlForm::ShowStopAfter(std::int64_t Ms) {
  // Whole seconds still to go, counted up: the last second shows as 00:00:01.
  const std::int64_t S = (std::max<std::int64_t>(Ms, 0) + 999) / 1000;
  LabelStopAfter->SetCaption(
      Format("Recording stops after: %.2d:%.2d:%.2d", {int(S / 3600), int(S / 60 % 60), int(S % 60)}));
}

void TRecordControlForm::CancelTimedStop() {
  StopAfterEnabled = false;
  TimerAutoStop->SetEnabled(false);
}

// Opens a new take and starts the capture; false means that nothing is being recorded.
// FWaitingFrames is left alone, so a finished take from before can come back if this one stays
// empty.
bool TRecordControlForm::StartRecording(const std::string& FileName) {
  ApplyRecordFormat();
  AudioFile->CreateForWriting(FileName, 1);
  // Set after the file has been created, so an exception from CreateForWriting leaves the record
  // of the earlier take untouched. They must be set before StartCapture, since
  // AudioRecordEndArrayRecord drops blocks while FWriting is false.
  FWriting = FTakeOpen = true;
  FTakeFrames = 0;
  // The format is read back from the file, so the capture matches what the file will hold.
  AudioRecord->SetFormat(AudioFile->GetPcmSampleRate(), AudioFile->GetPcmChannels());
  ApplySilenceSkipping();
  BlockSize = AudioRecord->GetBlockSize();
  AudioRecord->SetBlockSize(BlockSize);
  AudioRecord->StartCapture();
  if (AudioRecord->GetErrorState() != 0) {
    // Nothing was recorded into the new file: a take stopped before stays as it was.
    StopRecording();
    ShowTakeLength();
    ShowBox("Error when start recording.", MB_ICONERROR);
    return false;
  }
  NothingToKeep = false;
  StartTime = TRecordingClock::Ticks();
  PausedTotal = 0;
  TimerTimeDisplay->SetEnabled(true);
  SetTimeColor(kOrange);
  if (StopAfterEnabled) {
    // The countdown begins with the recording itself, however long ago the duration was set in the
    // timer dialog.
    StopTimerStart = TRecordingClock::Ticks();
    TimerAutoStop->SetEnabled(true);
  }
  return true;
}

// Ends the capture but leaves the file open for ContinueRecording. On false the take has been
// stopped and the user told, so the callers must not set Paused.
bool TRecordControlForm::PauseRecording() {
  // A take whose last blocks the disk refused ends there, stopped: paused, it
  // would have Record go on into a file that is closed.
  if (const std::string Refused = EndCapture(); !Refused.empty()) {
    StopAfterFailedWrite(Refused);
    return false;
  }
  PauseTime = TRecordingClock::Ticks();
  ShowTime(PauseTime - StartTime - PausedTotal);
  TimerTimeDisplay->SetEnabled(false);
  SetTimeColor(kOrange);
  // A pause also drops the timed stop; it has to be set again in the timer dialog to apply after
  // Record goes on.
  CancelTimedStop();
  return true;
}

// Goes on with the same open file. If the capture will not start, the take is finished instead,
// and what it holds can still be kept.
bool TRecordControlForm::ContinueRecording() {
  AudioRecord->StartCapture();
  if (AudioRecord->GetErrorState() != 0) {
    ShowBox("Error when continue recording.", MB_ICONERROR);
    StopRecording();
    ShowTakeLength();
    return false;
  }
  // The time spent paused is collected and left out of the display. Started at 1000, paused at
  // 5000 and resumed at 8000, PausedTotal is 3000, so at 10000 the display shows 10000 - 1000 -
  // 3000 = 6000 ms.
  PausedTotal += TRecordingClock::Ticks() - PauseTime;
  TimerTimeDisplay->SetEnabled(true);
  SetTimeColor(clWhite);
  if (StopAfterEnabled) {
    StopTimerStart = TRecordingClock::Ticks();
    TimerAutoStop->SetEnabled(true);
  }
  return true;
}

// Stops the capture and returns the error of a block refused on the way out, or an empty string.
// While FEndingCapture is set, AudioRecordEndArrayRecord keeps such an error in FRefusedWrite
// instead of calling StopAfterFailedWrite, which would stop the recording a second time from
// inside the first stop. The small guard object clears the flag even if StopCapture throws.
std::string TRecordControlForm::EndCapture() {
  FRefusedWrite.clear();
  FEndingCapture = true;
  const struct TEnded {
    bool& Ending;
    ~TEnded() { Ending = false; }
  } Ended{FEndingCapture};
  AudioRecord->StopCapture();
  return std::exchange(FRefusedWrite, {});
}

void TRecordControlForm::StopRecording() {
  // The roads that keep the take (Pause, the timed stop, Keep) end the capture
  // first and tell of a refused last block; every other stop throws the take
  // away, or has no one left to tell.
  EndCapture();
  // Cleared after EndCapture and not before, or the last blocks would be dropped.
  FWriting = false;
  StartTime = PauseTime = PausedTotal = 0;
  TimerTimeDisplay->SetEnabled(false);
  LabelTime->SetCaption("00:00:00:000");
  SetTimeColor(clWhite);
  CancelTimedStop();
  // Comes last because it may throw when the file cannot be finished; by then the clock, the
  // display and the timers are already reset.
  FinishTake();
}

void TRecordControlForm::FinishTake() {
  // Makes a second stop harmless: Keep stops the recording and FormClose stops it again, and the
  // second time there is no file to finish.
  if (!FTakeOpen) return;
  FTakeOpen = false;
  if (FTakeFrames > 0) {
    try {
      AudioFile->CloseFile();
    } catch (...) {
      // Not finished, it did not take the name: the take that waited is still there.
      AudioFile->DiscardFile();
      // The count goes back to the earlier take, and Keep stays possible if there was one. The
      // error then goes on to the caller.
      FTakeFrames = FWaitingFrames;
      NothingToKeep = FTakeFrames == 0;
      throw;
    }
    // The finished take becomes the one that waits. A following take that ends empty or fails
    // falls back to this length.
    FWaitingFrames = FTakeFrames;
    RememberTake(GlobalVarsRecord->RecordingFileName);
    return;
  }
  // No frames were written, so the new file is dropped and the earlier take, if any, counts again.
  // Example: a 44100-frame take is waiting, a new one stops at 0, and FTakeFrames returns to
  // 44100.
  AudioFile->DiscardFile();
  FTakeFrames = FWaitingFrames;
  if (FTakeFrames == 0) NothingToKeep = true;
}

// Says what is left after a refused write. NewFrames must be the length of the new take before it
// was finished; FTakeFrames is read as it stands after that, when it may already be the earlier
// take's.
std::string TRecordControlForm::TakeLeftText(std::int64_t NewFrames) const {
  if (NewFrames > 0) return "What it holds up to here can still be kept with Keep.";
  if (FTakeFrames > 0)
    return "Nothing of the new recording could be written. The recording made before it is kept as it was: Keep "
           "still keeps it.";
  return "Nothing of it could be written: nothing was recorded.";
}

void TRecordControlForm::UpdateState() {
  ActionRecord->SetEnabled(!Recording);
  ActionPause->SetEnabled(Recording);
  LabelLabelStatus->SetCaption(Recording     ? "[ Recording ]"
                               : Paused      ? "[ Paused ]"
                               : HoldsTake() ? "[ Stopped, ready to keep; Record replaces it ]"
                                             : "[ Ready ]");
  LabelStopAfter->SetVisible(StopAfterEnabled);
  LabelRecordingTimer->SetVisible(AutoStartEnabled);
  // While an automatic start is waiting, the three recording buttons are hidden altogether and not
  // just disabled.
  for (TAction* A : {ActionRecord, ActionPause, ActionDelete}) A->SetVisible(!AutoStartEnabled);
  ActionKeep->SetEnabled(!NothingToKeep);
}

void TRecordControlForm::ActionListUpdate(TBasicAction*, bool& Handled) {
  // An update of any one action refreshes the whole state, and Handled marks it as dealt with.
  UpdateState();
  Handled = true;
}

// Starts a new take or goes on with a paused one. In both cases a failure leaves Recording and
// Paused false, and the user has already been told.
void TRecordControlForm::ActionRecordExecute(TObject*) {
  bool Ok = false;
  if (!Recording && !Paused)
    Ok = StartRecording(GlobalVarsRecord->RecordingFileName);
  else if (Paused)
    Ok = ContinueRecording();
  else
    return;
  Recording = Ok;
  Paused = false;
  UpdateState();
}

void TRecordControlForm::ActionPauseExecute(TObject*) {
  if (!Recording || !PauseRecording()) return;
  Paused = true;
  Recording = false;
  UpdateState();
}

void TRecordControlForm::ActionDeleteExecute(TObject*) {
  // The file must be closed before it can be deleted.
  StopRecording();
  Recording = Paused = false;
  DeleteTake(GlobalVarsRecord->RecordingFileName);
  NothingToKeep = true;
  // Both counts are cleared, so no earlier take can come back through FinishTake.
  FTakeFrames = FWaitingFrames = 0;
  UpdateState();
}

void TRecordControlForm::ActionKeepExecute(TObject*) {
  // The blocks the device still holds go in first. A disk that refuses them
  // cuts the take short, which is told; what it holds is kept.
  const std::string Refused = EndCapture();
  // Taken before StopRecording, which may put the earlier take's length into FTakeFrames. -1 means
  // that no take was open, to tell it apart from an open one that got nothing written.
  const std::int64_t NewFrames = FTakeOpen ? FTakeFrames : -1;
  StopRecording();
  Recording = Paused = false;
  NothingToKeep = true;
  // Zero here means that neither the new recording nor an earlier take has any frames, so the
  // dialog stays open.
  if (FTakeFrames == 0) {
    // An empty take is no recording to put into a document.
    UpdateState();
    ShowBox(
        (Refused.empty() ? std::string() : Refused + "\r\n\r\n") + "Nothing was recorded: there is nothing to keep.",
        Refused.empty() ? MB_ICONINFORMATION : MB_ICONERROR);
    return;
  }
  if (!Refused.empty())
    ShowBox(Refused + "\r\n\r\n" +
                (NewFrames == 0 ? TakeLeftText(0)
                                : "The end of the recording could not be written. It is kept up to there."),
            MB_ICONERROR);
  // Still reached after a refused write, as long as there are frames to keep.
  SetModalResult(mrOk);
}

void TRecordControlForm::ActionDiscardExecute(TObject*) { SetModalResult(mrCancel); }

void TRecordControlForm::ActionTimerRecordExecute(TObject*) {
  TOwned<TRecordingTimerForm> Dialog(TRecordingTimerForm::Create(this));
  CentreOnOpener(Dialog.get(), this);
  TDateTime Start = TRecordingClock::Now();
  // While recording this is false, so the manual start is checked and OK leaves no automatic start
  // waiting.
  const bool Automatic = !Recording && AutoStartEnabled;
  if (Automatic) Start = AutoStartTime;
  (Automatic ? Dialog->RadioButtonAutomatically : Dialog->RadioButtonManually)->SetChecked(true);
  Dialog->DateTimePickerAutomaticallyData->SetDateTime(Start);
  Dialog->DateTimePickerAutomaticallyTime->SetDateTime(Start);
  if (Recording) {
    // Only the timed stop can change while recording.
    for (TControl* C : std::initializer_list<TControl*>{Dialog->RadioButtonManually, Dialog->RadioButtonAutomatically,
                                                        Dialog->DateTimePickerAutomaticallyData,
                                                        Dialog->DateTimePickerAutomaticallyTime})
      C->SetEnabled(false);
  }
  Dialog->CheckBoxStopAfter->SetChecked(StopAfterEnabled);
  Dialog->DateTimePickerWhenRecordingTime->SetDateTime(GlobalVarsRecord->RecordingTimerDuration);
  // Cancel leaves everything as it was, a running countdown included.
  if (Dialog->ShowModal() != mrOk) return;

  AutoStartEnabled = Dialog->RadioButtonAutomatically->GetChecked();
  AutoStartTime = Dialog->StartDateTime();
  StopAfterEnabled = Dialog->CheckBoxStopAfter->GetChecked();
  StopAfterDuration = Dialog->DateTimePickerWhenRecordingTime->GetTime();
  GlobalVarsRecord->RecordingTimerDuration = StopAfterDuration;
  // The duration is a fraction of a day: 30 minutes is 1/48, which gives 1800000 ms. That fraction
  // is not exact in binary, so the product is rounded, not cut off.
  const std::int64_t DurationMs = std::llround(StopAfterDuration * MSecsPerDay);
  TimerAutoStop->SetEnabled(false);
  if (StopAfterEnabled) {
    if (Recording) {
      // During a recording the countdown runs from this moment, not from the start of the take: 30
      // minutes set after 10 minutes of recording end it at 40.
      StopTimerStart = TRecordingClock::Ticks();
      TimerAutoStop->SetEnabled(true);
    }
    ShowStopAfter(DurationMs);
  }
  TimerAutoStart->SetEnabled(false);
  // The timer polls the clock until AutoStartTime. A time already past starts the recording on the
  // next tick.
  if (AutoStartEnabled && !Recording) {
    LabelRecordingTimer->SetCaption("Recording Timer...  [ " + DateToStr(AutoStartTime) + " " +
                                    TimeToStr(AutoStartTime) + " ]");
    TimerAutoStart->SetEnabled(true);
  }
  UpdateState();
}

void TRecordControlForm::ActionWindowsMixerExecute(TObject*) {
  TBusyScope Busy;
  // Vista and later have no sndvol32, so there the recording page of the Sound control panel is
  // opened instead.
  Launch(IncludeBackslash(SystemDir()) + (IsVistaOrLater() ? "control.exe mmsys.cpl,,1" : "sndvol32.exe /r"));
}

void TRecordControlForm::ActionSettingsExecute(TObject*) { RunSettingsDialog<TRecordingWithoutSilenceForm>(this); }

void TRecordControlForm::ActionHelpExecute(TObject*) { ShowHelpTopic(GetHandle(), THelpTopic::RecordControl); }

void TRecordControlForm::AudioRecordEndArrayRecord(TObject*) {
  const TSampleArray Block = AudioRecord->GetRecordedBlock();
  // Blocks still on their way when the file was closed belong to no take.
  if (Block.empty() || !FWriting) return;
  try {
    AudioFile->WriteBlock(Block);
    // A block holds the samples of all channels, so 8820 stereo samples count as 4410 frames.
    // Added after the write returns, so a refused block is not counted.
    FTakeFrames += int64_t(Block.size()) / std::max(1, AudioFile->GetPcmChannels());
  } catch (const Exception& E) {
    // Nothing after a refused block goes in: the take would have a hole there.
    FWriting = false;
    // During EndCapture the error is put aside for the caller. At any other time no one is waiting
    // for it, so the recording is stopped from here.
    if (FEndingCapture)
      FRefusedWrite = E.GetMessage();
    else
      StopAfterFailedWrite(E.GetMessage());
  }
}

void TRecordControlForm::ShowTakeLength() {
  // A take that stopped short of Keep shows what it holds, as the display counted it.
  if (!HoldsTake()) return;
  const int Rate = std::max(1, AudioFile->GetPcmSampleRate());
  // 66150 frames at 44100 a second show as 1500 ms. The rate is held to at least 1, so the
  // division cannot fail.
  ShowTime(FTakeFrames * 1000 / Rate);
}

void TRecordControlForm::StopAfterFailedWrite(const std::string& Reason) {
  // Stopped before the box: a recording going on behind it would fail again
  // with every block. What was written stays a take to keep.
  const std::int64_t NewFrames = FTakeFrames;
  std::string Text;
  try {
    StopRecording();
    Text = Reason + "\r\n\r\nThe recording was stopped. " + TakeLeftText(NewFrames);
  } catch (const Exception& E) {
    // The file could not be finished either: it is gone.
    Text = Reason + "\r\n" + E.GetMessage() + "\r\n\r\nThe recording was stopped, and nothing of it could be kept." +
           (FTakeFrames > 0 ? " The recording made before it is kept as it was: Keep still keeps it." : "");
  }
  Recording = Paused = false;
  ShowTakeLength();
  UpdateState();
  ShowBox(Text, MB_ICONERROR);
}

void TRecordControlForm::deAudioControlSourceDataChanged(TObject*) {
  FPeakLeft = deAudioControlSource->GetPeakLeft();
  FPeakRight = deAudioControlSource->GetPeakRight();
  // Each report sets the gauges to the new peaks at once; between reports TimerDeLevelTimer lets
  // them sink.
  spSkinGaugeLeft->SetValue(FPeakLeft);
  spSkinGaugeRight->SetValue(FPeakRight);
  LabelVolumeTooHigh->SetVisible(FPeakLeft > kGaugeTop || FPeakRight > kGaugeTop);
}

void TRecordControlForm::TimerTimeDisplayTimer(TObject*) {
  ShowTime(TRecordingClock::Ticks() - StartTime - PausedTotal);
}

void TRecordControlForm::TimerAutoStopTimer(TObject*) {
  if (!StopAfterEnabled) {
    TimerAutoStop->SetEnabled(false);
    return;
  }
  // What is left is the duration less the time since StopTimerStart: 60000 ms with 59960 gone
  // leaves 40, and the next tick 50 ms later ends the recording.
  const std::int64_t Remaining =
      std::llround(StopAfterDuration * MSecsPerDay) - (TRecordingClock::Ticks() - StopTimerStart);
  // A stalled clock or a late tick overshoots: whatever is left, nothing or less, ends it.
  if (Remaining > 0) {
    ShowStopAfter(Remaining);
    return;
  }
  // The timed stop is a pause, so the file stays open and Record could still go on with it. False
  // means that a refused write has already been reported, so the box about completion is left out.
  if (!PauseRecording()) return;
  Paused = true;
  Recording = false;
  LabelStopAfter->SetCaption("Recording stops after: 00:00:00");
  UpdateState();
  ShowBox("The timed recording is completed.\n\rClick on the Keep button to open the recording in the sound editor.",
          MB_ICONINFORMATION);
}

void TRecordControlForm::TimerAutoStartTimer(TObject*) {
  if (!AutoStartEnabled) {
    TimerAutoStart->SetEnabled(false);
    return;
  }
  // Waits while a whole second or more is left, so the start may come up to a second early: for
  // 10:00:00 it still waits at 09:59:58.5 and starts at 09:59:59.2.
  if ((AutoStartTime - TRecordingClock::Now()) * SecsPerDay >= 1) return;
  // Off first: a box the start may show must not let the timer start again.
  TimerAutoStart->SetEnabled(false);
  AutoStartEnabled = false;
  // Runs the same action as the Record button, so a paused take goes on and otherwise a new one
  // begins.
  ActionRecord->Execute();
  UpdateState();
}

void TRecordControlForm::TimerDeLevelTimer(TObject*) {
  // Lets the gauges fall by 500 a tick until the next report of peaks: from 32512, 65 ticks leave
  // 12.
  for (TspSkinGauge* G : {spSkinGaugeLeft, spSkinGaugeRight}) G->SetValue(G->GetValue() - 500);
}

void TRecordControlForm::CheckRecordingWithoutSilenceClick(TObject*) {
  // Just stores the choice; the recorder gets it through ApplySilenceSkipping when the next take
  // starts.
  GlobalVarsRecord->AccuEnabled = CheckRecordingWithoutSilence->GetChecked();
}

// The help's page of this window begins with choosing the input.
void TRecordControlForm::LabelAdjustInVistaClick(TObject*) { ShowHelpTopic(GetHandle(), THelpTopic::RecordControl); }
