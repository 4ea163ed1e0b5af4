// Sonvelt's dialogs used from the keyboard, with real keys: a field reached by the
// keys is replaced by what is typed, access keys reach their controls, Esc with the
// presets list open closes only the list, Ctrl+Tab turns the Options pages, and a
// focused slider shows its focus.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/GlobalVars.h"
#include "app/dialogs/ConvertSampleRateForm.h"
#include "app/dialogs/EditID3Form.h"
#include "app/dialogs/EffectForm.h"
#include "app/dialogs/OptionsForm.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/ListControls.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "skins/ImageSlider.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/framework_controls/RealKeys.h"
#include "tests/support/Screenshot.h"

namespace {

template <class T>
T* Find(TComponent* Owner, const std::string& Name) {
  T* C = dynamic_cast<T*>(Owner->FindComponent(Name));
  EXPECT_NE(nullptr, C) << Name;
  return C;
}

// The pixels of a control's row Y that differ from its background at (1, 1).
int MarkedPixelsInRow(TWinControl* Control, int Y) {
  const COLORREF Back = ScreenPixel(Control->GetHandle(), 1, 1);
  int Marked = 0;
  for (int X = 2; X < Control->GetWidth() - 2; ++X) Marked += ScreenPixel(Control->GetHandle(), X, Y) != Back;
  return Marked;
}

// A slider shows its focus rectangle on its rectangle shrunk by 2: a dotted
// line along row 2.
bool ShowsFocusRectangle(TImageSlider* Slider) { return MarkedPixelsInRow(Slider, 2) > Slider->GetWidth() / 4; }

class DialogKeys : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    MainFixture::TearDown();
  }
  // Runs the command; Steps drive its dialog with keys once it shows. A dialog
  // the steps leave open (a failed assertion) is cancelled.
  void Run(TAction* TMainForm::*Command, const char* Dialog, std::function<void(TCustomForm*)> Steps) {
    TModalAnswers::Add(Dialog, [Steps](TCustomForm* F) { Drive(F, Steps); });
    RunCommand(Main->*Command);
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    Pump();
  }
  TChildForm* ConstantDocument(int Value) {
    const std::string Path = Folder + "constant.wav";
    WriteConstantWav(Path, 8000, 1, 800, Value);
    return Open(Path);
  }
};

}  // namespace

// Amplify opens with its field focused and its text selected: what is typed takes
// its place. Tab away and Shift+Tab back select it again; a click places the caret
// and adds to the text; Ctrl+A selects it all. Enter applies the typed value.
TEST_F(DialogKeys, AmplifyAppliesTheValueTypedIntoItsField) {
  StartMain();
  TChildForm* Doc = ConstantDocument(1000);
  GlobalVarsRecord->DefAmplify = 25;
  Run(&TMainForm::ActionAmplify, "TAmplifyForm", [&](TCustomForm* F) {
    auto* Edit = Find<TEdit>(F, "EditAmplify");
    ASSERT_EQ(Edit, FocusedControl());
    EXPECT_EQ((TSelection{0, 2}), SelectionOf(Edit));
    TypeText("9");
    EXPECT_EQ("9", Edit->GetText()) << "not 925";
    PressKeys({}, VK_TAB);
    EXPECT_NE(Edit, FocusedControl());
    PressKeys({VK_SHIFT}, VK_TAB);
    ASSERT_EQ(Edit, FocusedControl());
    EXPECT_EQ((TSelection{0, 1}), SelectionOf(Edit));
    TypeText("15");
    RECT R;
    GetWindowRect(Edit->GetHandle(), &R);
    PressKeys({}, VK_TAB);
    ClickAt(POINT{R.right - 6, (R.top + R.bottom) / 2});
    Settle();
    ASSERT_EQ(Edit, FocusedControl());
    EXPECT_EQ((TSelection{2, 0}), SelectionOf(Edit)) << "a click places the caret";
    TypeText("0");
    EXPECT_EQ("150", Edit->GetText());
    PressKeys({VK_CONTROL}, 'A');
    EXPECT_EQ((TSelection{0, 3}), SelectionOf(Edit));
    TypeText("150");
    PressKeys({}, VK_RETURN);
  });
  EXPECT_EQ(150, GlobalVarsRecord->DefAmplify);
  EXPECT_NEAR(1500, DocSample(Doc->AudioEditor, 400), 1);
}

// In Echo, Alt with a label's access key moves to its field, whose text is then
// replaced by what is typed; Alt+P reaches the presets and Alt+O presses OK, whose
// values are the ones typed. Alt+C presses Cancel: nothing is stored or applied.
TEST_F(DialogKeys, EchoFieldsAndButtonsAreReachedByTheirAccessKeys) {
  StartMain();
  TChildForm* Doc = ConstantDocument(1000);
  GlobalVarsRecord->DefEchoDelayTime = 200;
  Run(&TMainForm::ActionEcho, "TEchoForm", [&](TCustomForm* F) {
    auto* Delay = Find<TEdit>(F, "EditDelayTime");
    auto* Mix = Find<TEdit>(F, "EditMixDepth");
    auto* Feedback = Find<TEdit>(F, "EditFeedbackGain");
    PressKeys({VK_MENU}, 'G');  // "&Feedback &Gain:" shows G underlined
    ASSERT_EQ(Feedback, FocusedControl());
    TypeText("20");
    PressKeys({VK_MENU}, 'M');
    ASSERT_EQ(Mix, FocusedControl());
    TypeText("40");
    PressKeys({VK_MENU}, 'D');
    ASSERT_EQ(Delay, FocusedControl());
    EXPECT_EQ((TSelection{0, 3}), SelectionOf(Delay));
    TypeText("300");
    PressKeys({VK_MENU}, 'P');
    EXPECT_EQ(Find<TComboBox>(F, "ComboBoxPreset"), FocusedControl());
    PressKeys({VK_MENU}, 'O');
  });
  EXPECT_EQ(300, GlobalVarsRecord->DefEchoDelayTime);
  EXPECT_EQ(40, GlobalVarsRecord->DefEchoMixDepth);
  EXPECT_EQ(20, GlobalVarsRecord->DefEchoFeedbackGain);
  EXPECT_TRUE(Doc->IsModified()) << "the echo was applied";

  const int Before = DocSample(Doc->AudioEditor, 700);
  Run(&TMainForm::ActionEcho, "TEchoForm", [&](TCustomForm*) {
    TypeText("999");
    PressKeys({VK_MENU}, 'C');
  });
  EXPECT_EQ(300, GlobalVarsRecord->DefEchoDelayTime);
  EXPECT_EQ(Before, DocSample(Doc->AudioEditor, 700));
}

// With the presets list open the first Esc closes the list and leaves the dialog
// open with the values it had; the second Esc cancels the dialog.
TEST_F(DialogKeys, EscWithThePresetsListOpenClosesOnlyTheList) {
  StartMain();
  ConstantDocument(1000);
  GlobalVarsRecord->DefAmplify = 25;
  bool OpenAfterFirstEsc = false;
  Run(&TMainForm::ActionAmplify, "TAmplifyForm", [&](TCustomForm* F) {
    auto* Presets = Find<TComboBox>(F, "ComboBoxPreset");
    PressKeys({VK_MENU}, 'P');
    ASSERT_EQ(Presets, FocusedControl());
    PressKeys({VK_MENU}, VK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return Presets->GetDroppedDown(); }));
    SaveScreenshot("amplify-presets-open");
    PressKeys({}, VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !Presets->GetDroppedDown(); }));
    OpenAfterFirstEsc = IsWindowVisible(F->GetHandle()) && F->GetModalResult() == mrNone;
    EXPECT_EQ(0, Presets->GetItemIndex());
    PressKeys({}, VK_ESCAPE);
  });
  EXPECT_TRUE(OpenAfterFirstEsc);
  EXPECT_EQ(25, GlobalVarsRecord->DefAmplify);
  EXPECT_FALSE(Main->ActiveDocument()->IsModified());
}

// Ctrl+Tab and Ctrl+Shift+Tab (also Ctrl+PageDown and Ctrl+PageUp) turn the Options
// pages, round at the ends, and the focus goes onto the page shown; the documents
// behind the dialog stay as they are, and Tab round the stops changes no choice.
TEST_F(DialogKeys, CtrlTabTurnsTheOptionsPages) {
  StartMain();
  NewDocument(8000, 1, 800);
  TChildForm* Active = NewDocument(8000, 1, 800);
  GlobalVarsRecord->OP_UseDefFolder = true;
  Run(&TMainForm::ActionOptions, "TOptionsForm", [&](TCustomForm* F) {
    auto* D = static_cast<TOptionsForm*>(F);
    TPageControl* Pages = D->PageControl;
    ASSERT_EQ(D->TabSheetGeneral, Pages->GetActivePage());
    struct TStep {
      std::vector<WORD> Held;
      WORD Key;
      TTabSheet* Page;
    };
    const TStep Steps[] = {{{VK_CONTROL}, VK_TAB, D->TabSheetAudioProcessing},
                           {{VK_CONTROL}, VK_TAB, D->TabSheetGeneral},
                           {{VK_CONTROL, VK_SHIFT}, VK_TAB, D->TabSheetAudioProcessing},
                           {{VK_CONTROL, VK_SHIFT}, VK_TAB, D->TabSheetGeneral},
                           {{VK_CONTROL}, VK_NEXT, D->TabSheetAudioProcessing},
                           {{VK_CONTROL}, VK_PRIOR, D->TabSheetGeneral}};
    for (const TStep& S : Steps) {
      PressKeys(S.Held, S.Key);
      EXPECT_EQ(S.Page, Pages->GetActivePage());
      TWinControl* Focus = FocusedControl();
      EXPECT_TRUE(Focus && (Focus == Pages || S.Page->ContainsControl(Focus)))
          << (Focus ? Focus->ClassName() : "no focus");
    }
    PressKeys({VK_CONTROL}, VK_TAB);
    SaveScreenshot("options-ctrl-tab");
    // Reaching a choice by the keys does not change it.
    for (int Stop = 0; Stop < 10; ++Stop) PressKeys({}, VK_TAB);
    PressKeys({VK_MENU}, 'O');
  });
  EXPECT_EQ(Active, Main->ActiveDocument());
  EXPECT_EQ(2, Main->GetMDIChildCount());
  EXPECT_FALSE(GlobalVarsRecord->OP_PromptNewFile);
  EXPECT_TRUE(GlobalVarsRecord->OP_UseDefFolder);
}

// In Edit Audio Tags the comment keeps what is typed but not Tab: Tab moves on to
// OK and Shift+Tab back, and Esc there cancels the dialog, leaving the tags as they
// were. Enter on OK stores the comment typed.
TEST_F(DialogKeys, TheTagsCommentLeavesTabAndEscToTheDialog) {
  StartMain();
  TChildForm* Doc = ConstantDocument(1000);
  Doc->AudioEditor->SetComment("old");
  // Tab from the title, the first field, round to the comment, whose text is replaced.
  auto ToComment = [](TEditID3Form* D, const char* Text) {
    ASSERT_EQ(D->EditTitle, FocusedControl());
    for (int Stop = 0; Stop < 5; ++Stop) PressKeys({}, VK_TAB);
    ASSERT_EQ(D->MemoComment, FocusedControl());
    PressKeys({VK_CONTROL}, 'A');
    TypeText(Text);
  };
  Run(&TMainForm::ActionEditID3, "TEditID3Form", [&](TCustomForm* F) {
    auto* D = static_cast<TEditID3Form*>(F);
    ToComment(D, "new");
    PressKeys({}, VK_TAB);
    EXPECT_EQ(D->ButtonOK, FocusedControl()) << "Tab";
    PressKeys({VK_SHIFT}, VK_TAB);
    ASSERT_EQ(D->MemoComment, FocusedControl()) << "Shift+Tab";
    EXPECT_EQ("new", D->MemoComment->GetText()) << "no tab typed";
    SaveScreenshot("edit-tags-comment");
    PressKeys({}, VK_ESCAPE);
    EXPECT_EQ(mrCancel, F->GetModalResult()) << "Esc";
  });
  EXPECT_EQ("old", Doc->AudioEditor->GetComment());
  EXPECT_FALSE(Doc->IsModified());

  Run(&TMainForm::ActionEditID3, "TEditID3Form", [&](TCustomForm* F) {
    auto* D = static_cast<TEditID3Form*>(F);
    ToComment(D, "kept");
    PressKeys({}, VK_TAB);
    ASSERT_EQ(D->ButtonOK, FocusedControl());
    PressKeys({}, VK_RETURN);
  });
  EXPECT_EQ("kept", Doc->AudioEditor->GetComment());
}

// Options' "Set Default Sample Rate and Channels": the channels are one Tab stop,
// the checked one, and the arrow keys choose; the choice is stored at once.
TEST_F(DialogKeys, TheRateDialogsChannelsAreOneTabStopChosenByTheArrows) {
  StartMain();
  GlobalVarsRecord->OP_PromptNewFile = false;
  GlobalVarsRecord->OP_DefSample = 44100;
  GlobalVarsRecord->OP_DefChannel = 2;
  auto ChooseMono = [](TCustomForm* F) {
    auto* D = static_cast<TConvertSampleRateForm*>(F);
    TRadioButton* Mono = D->GroupBoxSChannels->GetButton(0);
    TRadioButton* Stereo = D->GroupBoxSChannels->GetButton(1);
    ASSERT_EQ(D->ComboBoxRate, FocusedControl());
    PressKeys({}, VK_TAB);
    EXPECT_EQ(Stereo, FocusedControl()) << "Tab: the checked choice";
    PressKeys({}, VK_TAB);
    EXPECT_EQ(D->ButtonOK, FocusedControl()) << "the group is one stop";
    PressKeys({VK_SHIFT}, VK_TAB);
    ASSERT_EQ(Stereo, FocusedControl()) << "Shift+Tab";
    EXPECT_EQ(1, D->GroupBoxSChannels->GetItemIndex()) << "reaching a choice changes nothing";
    PressKeys({}, VK_LEFT);
    EXPECT_EQ(Mono, FocusedControl()) << "Left";
    EXPECT_EQ(0, D->GroupBoxSChannels->GetItemIndex());
    PressKeys({}, VK_DOWN);
    EXPECT_EQ(Stereo, FocusedControl()) << "Down";
    EXPECT_EQ(1, D->GroupBoxSChannels->GetItemIndex());
    PressKeys({}, VK_UP);
    EXPECT_EQ(0, D->GroupBoxSChannels->GetItemIndex()) << "Up";
    SaveScreenshot("rate-dialog-mono");
    PressKeys({}, VK_RETURN);
  };
  Run(&TMainForm::ActionOptions, "TOptionsForm", [&](TCustomForm*) {
    TModalAnswers::Add("TConvertSampleRateForm", [&](TCustomForm* F) { Drive(F, ChooseMono); });
    PressKeys({VK_MENU}, 'S');  // "&Set Default Sample Rate and Channels"
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    PressKeys({}, VK_ESCAPE);
  });
  EXPECT_EQ(1, GlobalVarsRecord->OP_DefChannel);
  EXPECT_EQ(44100, GlobalVarsRecord->OP_DefSample);
}

// Tab through Echo: every field shows where the focus is, with its caret and its
// text selected. The sliders draw no focus rectangle: theirs are made without
// soShowFocus, which the volume slider's test below shows at work.
TEST_F(DialogKeys, EchoShowsTheFocusOfItsFields) {
  StartMain();
  ConstantDocument(1000);
  Run(&TMainForm::ActionEcho, "TEchoForm", [&](TCustomForm* F) {
    auto* Delay = Find<TImageSlider>(F, "ImageSliderDelayTime");
    int Fields = 0;
    for (int Stop = 0; Stop < 6; ++Stop) {
      TWinControl* Focus = FocusedControl();
      SaveScreenshot("echo-focus-" + std::to_string(Stop));
      ASSERT_NE(nullptr, Focus);
      SCOPED_TRACE(Focus->GetName());
      if (auto* Edit = dynamic_cast<TEdit*>(Focus)) {
        ++Fields;
        GUITHREADINFO Info{};
        Info.cbSize = sizeof Info;
        ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &Info));
        EXPECT_EQ(Focus->GetHandle(), Info.hwndCaret) << "an edit shows its caret";
        EXPECT_EQ((TSelection{0, static_cast<int>(Edit->GetText().size())}), SelectionOf(Edit));
      } else {
        EXPECT_NE(nullptr, dynamic_cast<TImageSlider*>(Focus));
      }
      EXPECT_FALSE(ShowsFocusRectangle(Delay));
      PressKeys({}, VK_TAB);
    }
    EXPECT_GE(Fields, 3);
    PressKeys({}, VK_ESCAPE);
  });
}

// The main window's volume slider shows a focus rectangle only while it has the
// focus, which it has only when the user puts it there: not at start-up, and not
// after a dialog over a document, which gives the focus back to the document.
TEST_F(DialogKeys, TheVolumeSliderShowsAFocusRectangleOnlyWhenTheUserPutsTheFocusThere) {
  StartMain();
  SetForegroundWindow(Main->GetHandle());
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == Main->GetHandle(); }));
  Settle();
  TImageSlider* Volume = Main->ScrollBarValue;
  EXPECT_NE(Volume, FocusedControl()) << "start-up";
  EXPECT_FALSE(ShowsFocusRectangle(Volume)) << "start-up";
  TChildForm* Doc = NewDocument(8000, 1, 800);
  Settle();
  ASSERT_TRUE(Doc->ContainsControl(FocusedControl()));
  Run(&TMainForm::ActionAmplify, "TAmplifyForm", [](TCustomForm*) { PressKeys({}, VK_ESCAPE); });
  Settle();
  EXPECT_TRUE(Doc->ContainsControl(FocusedControl())) << "after a dialog";
  EXPECT_FALSE(ShowsFocusRectangle(Volume)) << "after a dialog";
  Volume->SetFocus();
  Settle();
  ASSERT_EQ(Volume, FocusedControl());
  EXPECT_TRUE(ShowsFocusRectangle(Volume));
  Doc->AudioEditor->SetFocus();
  Settle();
  EXPECT_FALSE(ShowsFocusRectangle(Volume));
}
