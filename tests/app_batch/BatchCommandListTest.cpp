// The batch converter's command list: the seventeen commands made from the
// settings record with their settings texts, edited through their real dialogs
// (Preview hidden, OK taking the controls, Cancel changing nothing, the settings
// record left alone), and the Add Command dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "app/dialogs/AddCommandForm.h"
#include "app/dialogs/BatchItems.h"
#include "app/dialogs/ConvertSampleRateForm.h"
#include "app/dialogs/EffectForm.h"
#include "framework/Action.h"
#include "framework/Button.h"
#include "framework/Conversions.h"
#include "framework/Edit.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/OwnedObject.h"
#include "framework/Panel.h"
#include "framework/StringLists.h"
#include "skins/ImageSlider.h"
#include "tests/app_batch/BatchTestSupport.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_core/Typing.h"
#include "tests/framework_controls/UiTestSupport.h"

namespace {

// Values unlike every default, so that a field read from the wrong setting shows.
void SetDistinctDefaults() {
  // The record is shared by the whole program and written in place, so this has to run before the
  // commands whose texts are checked are added.
  TGlobalVars& G = *GlobalVarsRecord;
  G.InsertSilenceTime = 1234;
  G.DefAmplify = 150;
  G.DefNormalize = 87;
  G.DefHighPass = 321;
  int32_t* Bands[] = {&G.EqualizerBuf1, &G.EqualizerBuf2,  &G.EqualizerBuf3,  &G.EqualizerBuf4,
                      &G.EqualizerBuf5, &G.EqualizerBuf6,  &G.EqualizerBuf7,  &G.EqualizerBuf8,
                      &G.EqualizerBuf9, &G.EqualizerBuf10, &G.EqualizerBuf11, &G.EqualizerBuf12};
  // Band 1 gets 10, band 2 gets 20 and band 12 gets 120, so two swapped bands would show.
  for (int I = 0; I < 12; ++I) *Bands[I] = (I + 1) * 10;
  // Values may recur between commands, but within one command no two are equal, so that two
  // settings read in the wrong order change the expected text.
  G.DefEchoDelayTime = 210, G.DefEchoMixDepth = 71, G.DefEchoFeedbackGain = 41;
  G.DefReverbDelayTime = 31, G.DefReverbMixDepth = 61, G.DefReverbFeedbackGain = 62;
  G.DefReverbGain = 33, G.DefReverbFrequency = 11000, G.DefReverbTaps = 7;
  G.DefNoiseReductionThreshold = -50, G.DefNoiseReductionRate = 70, G.DefNoiseReductionRMSTime = 90;
  G.DefSpeedChange = 130;
  G.DefPitchChange = 140;
  G.DefCompressorThreshold = -12, G.DefCompressorRate = 45;
  G.DefMixChanLL = 11, G.DefMixChanLR = 22, G.DefMixChanRL = 33, G.DefMixChanRR = 44;
  G.DefPhaserDelayTime = 301, G.DefPhaserMixDepth = 31, G.DefPhaserFeedbackGain = 46;
  G.DefFlangerDelayRate = 15, G.DefFlangerMixDepth = 51, G.DefFlangerFeedbackGain = 31;
  G.DefFlangerSweepDepth = 98, G.DefFlangerSweepRate = 17, G.DefFlangerSweepPhase = 41;
  G.DefChorusDelayRate = 11, G.DefChorusMixDepth = 21, G.DefChorusFeedbackGain = 61;
  G.DefChorusSweepDepth = 5, G.DefChorusSweepRate = 6, G.DefChorusSweepPhase = 91;
}

// Echo and Phaser have the same slider names, Flanger and Chorus share the longer list below. The
// order is that of the command's values, not of the layout of the dialog.
const std::vector<const char*> Delay = {"ImageSliderDelayTime", "ImageSliderMixDepth", "ImageSliderFeedbackGain"};
const std::vector<const char*> Modulation = {"ImageSliderDelayRate",  "ImageSliderMixDepth",  "ImageSliderFeedbackGain",
                                             "ImageSliderSweepDepth", "ImageSliderSweepRate", "ImageSliderSweepPhase"};
// The equalizer's text holds no numbers and is the same before and after an edit, so only the
// comparison of GetValues can tell whether its bands were taken.
const char* const EqualizerText = "Click on Settings to view or change.";

struct TCommandCase {
  const char* Caption;
  const char* Dialog;  // its class
  std::vector<const char*> Controls;
  std::string Text;  // from the distinct defaults
  std::vector<int> NewValues;
  std::string NewText;
};

// Indexed by command kind, so the rows stand in the order of the bc constants and Cases()[bcEcho]
// has to be the echo. The tests loop up to bcCount, so a new command needs its row here or the
// index runs past the end.
const std::vector<TCommandCase>& Cases() {
  // Built on the first call, from within a test, when the control lists above, which it copies,
  // have already been constructed.
  static const std::vector<TCommandCase> C = {
      {"Insert Silence At The Start",
       "TInsertSilenceForm",
       {"EditSilenceTime"},
       "Silence Time (ms) = 1234",
       {50},
       "Silence Time (ms) = 50"},
      {"Insert Silence At The End",
       "TInsertSilenceForm",
       {"EditSilenceTime"},
       "Silence Time (ms) = 1234",
       {2500},
       "Silence Time (ms) = 2500"},
      {"Amplify", "TAmplifyForm", {"EditAmplify"}, "Amplify Gain (%) = 150", {75}, "Amplify Gain (%) = 75"},
      {"Normalize",
       "TNormalizeForm",
       {"EditNormalizePeak"},
       "Normalize Peak Level (%) = 87",
       {60},
       "Normalize Peak Level (%) = 60"},
      {"High-Pass Filter", "THighPassForm", {"EditFrequency"}, "Frequency (Hz) = 321", {4000}, "Frequency (Hz) = 4000"},
      {"Equalizer",
       "TEqualizerForm",
       {"Band1", "Band2", "Band3", "Band4", "Band5", "Band6", "Band7", "Band8", "Band9", "Band10", "Band11", "Band12"},
       EqualizerText,
       {-180, -150, -120, -90, -60, -30, 0, 30, 60, 90, 120, 180},
       EqualizerText},
      {"Echo",
       "TEchoForm",
       Delay,
       "Delay Time (ms) = 210, Mix Depth (%) = 71, Feedback Gain (%) = 41",
       {400, 20, 5},
       "Delay Time (ms) = 400, Mix Depth (%) = 20, Feedback Gain (%) = 5"},
      {"Reverb",
       "TReverbForm",
       {"ImageSliderDelayTime", "ImageSliderMixDepth", "ImageSliderFeedbackGain", "ImageSliderReverbGain",
        "ImageSliderReverbFrequency", "ImageSliderTaps"},
       "Delay Time (ms) = 31, Mix Depth (%) = 61, Feedback Gain (%) = 62Reverb Gain (%) = 33, Reverb Frequency: (Hz) "
       "= 11000, Taps Before delay Feedback = 7",
       {15, 10, 28, 88, 5000, 10},
       "Delay Time (ms) = 15, Mix Depth (%) = 10, Feedback Gain (%) = 28Reverb Gain (%) = 88, Reverb Frequency: (Hz) "
       "= 5000, Taps Before delay Feedback = 10"},
      {"Noise Reduction",
       "TNoiseReductionForm",
       {"ImageSliderThreshold", "ImageSliderRate", "ImageSliderRMSTime"},
       "Threshold (dB) = -50, Rate (%) = 70, Root-Mean-Square Time (ms) = 90",
       {-20, 40, 500},
       "Threshold (dB) = -20, Rate (%) = 40, Root-Mean-Square Time (ms) = 500"},
      {"Speed Change",
       "TSpeedChangeForm",
       {"EditSpeedAdjust"},
       "Speed Adjust (%) = 130",
       {70},
       "Speed Adjust (%) = 70"},
      {"Pitch Change",
       "TPitchChangeForm",
       {"EditPitchAdjust"},
       "Pitch Adjust (%) = 140",
       {80},
       "Pitch Adjust (%) = 80"},
      {"Dynamic Range Compressor",
       "TDynamicRangeCompressorForm",
       {"ImageSliderThreshold", "ImageSliderRate"},
       "Threshold (dB) = -12, Rate (%) = 45",
       {-30, 90},
       "Threshold (dB) = -30, Rate (%) = 90"},
      {"Convert Sample Rate And Channel",
       "TConvertSampleRateForm",
       {},
       "Convert Sample Rate = 44100, Convert Channel = Stereo",
       {},
       ""},
      {"Mix Stereo Channels",
       "TMixStereoForm",
       {"ImageSliderNewLeftChannelLeft", "ImageSliderNewLeftChannelRight", "ImageSliderNewRightChannelLeft",
        "ImageSliderNewRightChannelRight"},
       "New Left Channel, Left (%) = 11, New Left Channel, Right (%) = 22, New Right Channel, Left (%) = 33, New Right "
       "Channel, Right (%) = 44",
       {100, 0, 0, 100},
       "New Left Channel, Left (%) = 100, New Left Channel, Right (%) = 0, New Right Channel, Left (%) = 0, New Right "
       "Channel, Right (%) = 100"},
      {"Phaser",
       "TPhaserForm",
       Delay,
       "Delay Time (ms) = 301, Mix Depth (%) = 31, Feedback Gain (%) = 46",
       {60, 30, 60},
       "Delay Time (ms) = 60, Mix Depth (%) = 30, Feedback Gain (%) = 60"},
      {"Flanger",
       "TFlangerForm",
       Modulation,
       "Delay Rate (%) = 15, Mix Depth (%) = 51, Feedback Gain (%) = 31, Sweep Depth (%) = 98, Sweep Rate (%) = 17, "
       "Sweep Phase (Deg) = 41",
       {1, 2, 3, 4, 5, 6},
       "Delay Rate (%) = 1, Mix Depth (%) = 2, Feedback Gain (%) = 3, Sweep Depth (%) = 4, Sweep Rate (%) = 5, Sweep "
       "Phase (Deg) = 6"},
      {"Chorus",
       "TChorusForm",
       Modulation,
       "Delay Rate (%) = 11, Mix Depth (%) = 21, Feedback Gain (%) = 61, Sweep Depth (%) = 5, Sweep Rate (%) = 6, "
       "Sweep Phase (Deg) = 91",
       {100, 99, 98, 97, 96, 359},
       "Delay Rate (%) = 100, Mix Depth (%) = 99, Feedback Gain (%) = 98, Sweep Depth (%) = 97, Sweep Rate (%) = 96, "
       "Sweep Phase (Deg) = 359"},
  };
  return C;
}

// The value a control shows: a slider's position or an edit's number.
int ShownValue(TCustomForm* Dialog, const char* Name) {
  // A name that is not found gives null, which fails both casts and so ends in the recorded
  // failure below.
  TComponent* C = Dialog->FindComponent(Name);
  if (auto* Slider = dynamic_cast<TImageSlider*>(C)) return Slider->GetValue();
  if (auto* Edit = dynamic_cast<TCustomEdit*>(C)) return StrToInt(Edit->GetText());
  // Records the failure without stopping the test; the 0 only lets the caller go on to the next
  // control.
  ADD_FAILURE() << "no control " << Name;
  return 0;
}

// Sets the value through the control itself, without keys. A name that finds neither a slider nor
// an edit changes nothing here; it is ShownValue that reports it.
void Enter(TCustomForm* Dialog, const char* Name, int Value) {
  TComponent* C = Dialog->FindComponent(Name);
  if (auto* Slider = dynamic_cast<TImageSlider*>(C))
    Slider->SetValue(Value);
  else if (auto* Edit = dynamic_cast<TCustomEdit*>(C))
    Edit->SetText(IntToStr(Value));
}

// The OK and Cancel buttons of any of the dialogs.
TButton* ButtonCaptioned(TCustomForm* Dialog, const std::string& Caption) {
  // Takes the first button whose caption matches exactly, ampersand included, so callers ask for
  // "&OK" and not "OK".
  for (int I = 0; I < Dialog->GetComponentCount(); ++I)
    if (auto* B = dynamic_cast<TButton*>(Dialog->GetComponent(I)); B && B->GetCaption() == Caption) return B;
  ADD_FAILURE() << "no button " << Caption;
  return nullptr;
}

// The first subitem of a command's row holds its settings text; the row's caption holds the
// command's name.
std::string SettingsText(TListItem* Item) { return Item->GetSubItems()->GetStrings(0); }

}  // namespace

// Each command is edited twice, first cancelled and then accepted, so that the second dialog also
// proves that nothing of the cancelled values was kept.
TEST_F(BatchFixture, EveryCommandTakesTheStoredDefaultsAndIsEditedThroughItsOwnDialog) {
  SetDistinctDefaults();
  // A copy of the whole record, not a reference, to hold against the record once all the dialogs
  // have run.
  const TGlobalVars Before = *GlobalVarsRecord;
  NewForm(true);
  // Added in order of kind, so that the row number in the list is the kind, which the loop below
  // relies on.
  for (int Kind = 0; Kind < bcCount; ++Kind) Form->AddCommand(Kind);
  Form->AddCommand(bcEcho);  // the same command twice keeps two sets of values
  TListItems* Items = Form->ListViewCommand->GetItems();
  ASSERT_EQ(bcCount + 1, Items->GetCount());

  for (int Kind = 0; Kind < bcCount; ++Kind) {
    const TCommandCase& C = Cases()[static_cast<size_t>(Kind)];
    SCOPED_TRACE(C.Caption);
    TListItem* Item = Items->GetItem(Kind);
    EXPECT_EQ(C.Caption, Item->GetCaption());
    EXPECT_EQ(C.Text, SettingsText(Item));
    // The sample rate command is chosen from lists and not from sliders or number fields;
    // ConvertSampleRateCommandKeepsTheListIndexes edits it.
    if (C.Controls.empty()) continue;
    // The item's data is the command object. Its values are copied here, because the accepted edit
    // further down changes them.
    const std::vector<int> Defaults = static_cast<TBatchCommand*>(Item->GetData())->GetValues();

    // Cancel, after other values were entered: the command stays as it was.
    TModalAnswers::Add(C.Dialog, [&](TCustomForm* Dialog) {
      for (size_t I = 0; I < C.Controls.size(); ++I) Enter(Dialog, C.Controls[I], C.NewValues[I]);
      ClickButton(ButtonCaptioned(Dialog, "&Cancel"));
    });
    // The dialog is modal, so the answer queued above runs inside this call, while the locals it
    // captures by reference are still alive. The result is false when the dialog was cancelled.
    EXPECT_FALSE(Form->EditCommand(Item));
    // Proves that a dialog of the expected class did open; without it, checks inside an answer
    // that never ran would go unnoticed.
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_EQ(C.Text, SettingsText(Item));
    EXPECT_EQ(Defaults, static_cast<TBatchCommand*>(Item->GetData())->GetValues());

    // OK: the dialog showed the command's values, without a preview; the new ones are taken.
    TModalAnswers::Add(C.Dialog, [&](TCustomForm* Dialog) {
      // The cast and the pointer are both tested, so a dialog of another class, or one without a
      // Preview button, just skips this check.
      auto* Effect = dynamic_cast<TEffectForm*>(Dialog);
      if (Effect && Effect->ButtonPreview) {
        EXPECT_FALSE(IsWindowVisible(Effect->ButtonPreview->GetHandle()));
      }
      for (size_t I = 0; I < C.Controls.size(); ++I) {
        // Read before Enter overwrites it: the echo's first slider has to show 210 here and is
        // then set to 400.
        EXPECT_EQ(Defaults[I], ShownValue(Dialog, C.Controls[I])) << C.Controls[I];
        Enter(Dialog, C.Controls[I], C.NewValues[I]);
      }
      ClickButton(ButtonCaptioned(Dialog, "&OK"));
    });
    EXPECT_TRUE(Form->EditCommand(Item));
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_EQ(C.NewText, SettingsText(Item));
    EXPECT_EQ(C.NewValues, static_cast<TBatchCommand*>(Item->GetData())->GetValues());
  }
  // The second echo, in the row after the last kind, still shows 210, 71 and 41 although the first
  // was edited to 400, 20 and 5.
  EXPECT_EQ(Cases()[bcEcho].Text, SettingsText(Items->GetItem(bcCount)));
  // The dialogs' own settings were neither loaded nor stored.
  const TGlobalVars& After = *GlobalVarsRecord;
  // Four settings whose commands were all edited above to other values: the echo delay to 400 from
  // 210, band 12 to 180 from 120, the peak to 60 from 87, and the silence to 50 and 2500 from
  // 1234. A dialog that stored its values would show in them.
  EXPECT_EQ(Before.DefEchoDelayTime, After.DefEchoDelayTime);
  EXPECT_EQ(Before.EqualizerBuf12, After.EqualizerBuf12);
  EXPECT_EQ(Before.DefNormalize, After.DefNormalize);
  EXPECT_EQ(Before.InsertSilenceTime, After.InsertSilenceTime);
}

// A command's field emptied by the keys and Enter pressed: a message names the
// field and the dialog stays with the field as it is; the number typed then is
// the command's.
TEST_F(BatchFixture, AnEmptiedFieldKeepsTheCommandDialogOpenUntilItHoldsANumber) {
  SetDistinctDefaults();
  NewForm(true);
  // The commands with a single number field, each with the name its message uses. That name can
  // differ from the settings text: Normalize has no "(%)" here.
  const std::pair<int, std::string> Fields[] = {{bcInsertSilenceAtTheStart, "Silence Time (ms)"},
                                                {bcAmplify, "Amplify Gain (%)"},
                                                {bcNormalize, "Normalize Peak Level"},
                                                {bcHighPass, "Frequency (Hz)"},
                                                {bcSpeedChange, "Speed Adjust (%)"},
                                                {bcPitchChange, "Pitch Adjust (%)"}};
  for (const auto& [Kind, Field] : Fields) {
    const TCommandCase& C = Cases()[static_cast<size_t>(Kind)];
    SCOPED_TRACE(C.Caption);
    // Drops the boxes of the round before, so that the texts compared below are those of this
    // command alone.
    TSystemDialogAnswers::Clear();
    Form->AddCommand(Kind);
    TListItems* Items = Form->ListViewCommand->GetItems();
    // Each round adds a command to the same list, so the new one is in the last row.
    TListItem* Item = Items->GetItem(Items->GetCount() - 1);
    // Queued before the dialog runs, since the message box comes up while the key press below is
    // still being handled.
    TSystemDialogAnswers::AnswerBox(IDOK);
    // Both start with values that fail the checks below, so an answer that never ran cannot pass
    // for a dialog that stayed open with an empty field.
    bool StayedOpen = false;
    std::string Kept = "?";
    TModalAnswers::Add(C.Dialog, [&](TCustomForm* Dialog) {
      auto* Edit = static_cast<TCustomEdit*>(Dialog->FindComponent(C.Controls[0]));
      Retype(Edit, "");
      PressKey(VK_RETURN);
      // mrNone means that no button has ended the dialog yet; the window is checked as well, as it
      // could have been hidden.
      StayedOpen = Dialog->GetModalResult() == mrNone && IsWindowVisible(Dialog->GetHandle());
      Kept = Edit->GetText();
      // The field now holds a number, so the second Enter is accepted and closes the dialog as OK
      // would.
      Enter(Dialog, C.Controls[0], C.NewValues[0]);
      // The focus comes back from the message box when the window system says so,
      // which may be after the box's nested loop ended: Enter goes to the field.
      Edit->SetFocus();
      PressKey(VK_RETURN);
    });
    EXPECT_TRUE(Form->EditCommand(Item));
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    // Exactly one message: the Enter on the empty field gave it and the Enter on the number gave
    // none.
    EXPECT_EQ(std::vector<std::string>{Field + " must be a whole number. Please try again."},
              TSystemDialogAnswers::Texts());
    EXPECT_TRUE(StayedOpen);
    EXPECT_EQ("", Kept);
    EXPECT_EQ(C.NewText, SettingsText(Item));
  }
  // Leaves no recorded boxes or answers of the last round behind for the next test.
  TSystemDialogAnswers::Clear();
}

// Runs without the distinct defaults, as this command's text is the same with them: 44100 and
// Stereo.
TEST_F(BatchFixture, ConvertSampleRateCommandKeepsTheListIndexes) {
  NewForm(true);
  Form->AddCommand(bcConvertSampleType);
  TListItem* Item = Form->ListViewCommand->GetItems()->GetItem(0);
  TModalAnswers::Add("TConvertSampleRateForm", [](TCustomForm* Dialog) {
    auto* D = static_cast<TConvertSampleRateForm*>(Dialog);
    TRadioGroup* Channels = D->GroupBoxSChannels;
    // The dialog opens on what the command holds, checked by the words shown and not by position.
    EXPECT_EQ("44100 Hz", D->ComboBoxRate->GetText());
    EXPECT_EQ("Stereo", Channels->GetItems()->GetStrings(Channels->GetItemIndex()));
    // Chosen by what they say, so that the dialog's lists and the command's
    // indexes are held against each other.
    ChooseItem(D->ComboBoxRate, D->ComboBoxRate->GetItems()->IndexOf("8000 Hz"));
    Channels->SetItemIndex(Channels->GetItems()->IndexOf("Mono"));
    ClickButton(D->ButtonOK);
  });
  ASSERT_TRUE(Form->EditCommand(Item));
  const auto* Command = static_cast<TBatchConvertSampleType*>(Item->GetData());
  // "8000 Hz" has to be entry 8 of the rate list and "Mono" entry 1 of the channels. Reordering
  // either list in the dialog would change the meaning of the command's values and fails here.
  EXPECT_EQ((std::vector<int>{8, 1}), Command->GetValues());  // the rate's index, the channel index
  EXPECT_EQ("Convert Sample Rate = 8000, Convert Channel = Mono", SettingsText(Item));
}

// Covers the dialog's place and list, the Add button that needs a selection, adding by double
// click, and Cancel.
TEST_F(BatchFixture, AddCommandListsTheCommandsCentredOnTheMainWindowAndAddsTheOneChosen) {
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  Main->SetBounds(20, 30, 900, 700);
  Main->Show();
  NewForm(true);
  // Put away from the centre of the main window, so that a dialog centred on the batch form
  // instead would miss the expected place.
  Form->SetBounds(500, 400, Form->GetWidth(), Form->GetHeight());
  TModalAnswers::Add("TAddCommandForm", [&](TCustomForm* Dialog) {
    auto* D = static_cast<TAddCommandForm*>(Dialog);
    // The main window's top plus half the height left over: a dialog 300 high goes to 30 + 400 / 2
    // = 230.
    EXPECT_EQ(30 + (700 - D->GetHeight()) / 2, D->GetTop());
    EXPECT_EQ(20 + (900 - D->GetWidth()) / 2, D->GetLeft());
    ASSERT_EQ(bcCount, D->ListBoxCommand->GetItems()->GetCount());
    // The list shows the commands in order of kind, each behind two spaces, so that an index in
    // the list is a command kind.
    for (int Kind = 0; Kind < bcCount; ++Kind)
      EXPECT_EQ(std::string("  ") + BatchCommandCaption(Kind), D->ListBoxCommand->GetItems()->GetStrings(Kind));
    // The button's state comes from its action, so the actions are updated by hand here rather
    // than waiting for the program to be idle. Without a selection Add is disabled.
    D->ActionList->UpdateActions();
    EXPECT_FALSE(IsWindowEnabled(D->ButtonAdd->GetHandle()));
    D->ListBoxCommand->SetItemIndex(bcPhaser);
    D->ActionList->UpdateActions();
    EXPECT_TRUE(IsWindowEnabled(D->ButtonAdd->GetHandle()));
    // A double click on an entry adds it.
    RECT R{};
    // Sent, so the rectangle is filled in when the call returns. It is in the list's client
    // coordinates, which the mouse message below needs too.
    SendMessageW(D->ListBoxCommand->GetHandle(), LB_GETITEMRECT, bcPhaser, reinterpret_cast<LPARAM>(&R));
    // Posted, not sent: this answer returns first, and the dialog's own message loop then handles
    // the double click. The point lies 4 pixels inside the entry.
    PostMessageW(D->ListBoxCommand->GetHandle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(R.left + 4, R.top + 4));
  });
  Form->ActionAddCommand->Execute();
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  ASSERT_EQ(1, Form->ListViewCommand->GetItems()->GetCount());
  EXPECT_EQ("Phaser", Form->ListViewCommand->GetItems()->GetItem(0)->GetCaption());

  // Cancel adds nothing.
  TModalAnswers::Add("TAddCommandForm", [](TCustomForm* Dialog) {
    // An entry is selected first, so that it is Cancel, and not the lack of a choice, that keeps
    // the list at one command.
    static_cast<TAddCommandForm*>(Dialog)->ListBoxCommand->SetItemIndex(bcEcho);
    ClickButton(static_cast<TAddCommandForm*>(Dialog)->ButtonCancel);
  });
  Form->ActionAddCommand->Execute();
  EXPECT_EQ(1, Form->ListViewCommand->GetItems()->GetCount());
  Free(Form);
  // The fixture's pointer is cleared because the form is gone; the main window is freed only after
  // it.
  Form = nullptr;
  Free(Main);
}
