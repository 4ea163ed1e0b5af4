// The frames of the program's dialogs as their windows carry them: a single
// border with the system menu as the only caption button (and so the program's
// icon in the caption) for the selection, options, effect, text-to-speech,
// format and small parameter dialogs; the modal dialog frame for New File; no
// caption buttons at all for the progress window.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/FormProgress.h"
#include "app/dialogs/AboutForm.h"
#include "app/dialogs/AddRegionOrBookmarkForm.h"
#include "app/dialogs/ConvertSampleRateForm.h"
#include "app/dialogs/DelayEffectForms.h"
#include "app/dialogs/EditID3Form.h"
#include "app/dialogs/EnvelopeForm.h"
#include "app/dialogs/ExportRegionForm.h"
#include "app/dialogs/FilterEffectForms.h"
#include "app/dialogs/InsertSilenceForm.h"
#include "app/dialogs/LevelEffectForms.h"
#include "app/dialogs/ModulationEffectForms.h"
#include "app/dialogs/Mp3CustomSettingsForm.h"
#include "app/dialogs/Mp3FormatForm.h"
#include "app/dialogs/NewFileForm.h"
#include "app/dialogs/OGGCustomSettingsForm.h"
#include "app/dialogs/OGGFormatForm.h"
#include "app/dialogs/OptionsForm.h"
#include "app/dialogs/PasteMixForm.h"
#include "app/dialogs/RepeatLoopForm.h"
#include "app/dialogs/SelectTimeForm.h"
#include "app/dialogs/SelectToBookmarkForm.h"
#include "app/dialogs/SpeedPitchMixForms.h"
#include "app/dialogs/TextToSpeechForm.h"
#include "app/dialogs/WMAFormatForm.h"
#include "app/dialogs/WaveCustomFormatForm.h"
#include "app/dialogs/WaveFormatForm.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {

// Each value picks one group of checks in the switch of the test below. The checks before that
// switch hold for all three.
enum TFrame { SingleWithSystemMenu, DialogFrame, NoButtons };

// One row of the table: which dialog to make and which frame its window must carry.
struct TFrameCase {
  // Labels a failure and picks the two dialogs to be photographed. It is not compared with the
  // window's own title, so a change here cannot fail a frame check.
  const char* Name;
  // Makes the dialog for the owner passed in. The test makes one only when its row is reached and
  // frees it before the next.
  std::function<TForm*(TComponent*)> Make;
  TFrame Frame;
};

// Wraps T::Create in a std::function, so that forms of unrelated classes fit one table. T::Create
// must accept a TComponent* owner and return something that converts to TForm*.
template <class T>
std::function<TForm*(TComponent*)> Maker() {
  return [](TComponent* Owner) -> TForm* { return T::Create(Owner); };
}

}  // namespace

// Makes each dialog in turn with the main window as owner and reads the style bits and class icon
// from its real window handle, not from form properties. The checks in the loop are EXPECTs, so a
// wrong frame in one row does not keep the later rows from being tested.
TEST_F(MainFixture, EachDialogHasTheFrameAndCaptionButtonsItsPartGives) {
  StartMain();
  const TFrameCase Cases[] = {
      {"Set Selection", Maker<TSelectSpecifiedTimeForm>(), SingleWithSystemMenu},
      {"Options", Maker<TOptionsForm>(), SingleWithSystemMenu},
      {"About", Maker<TAboutForm>(), SingleWithSystemMenu},
      {"New Sample", Maker<TNewFileForm>(), DialogFrame},
      {"Processing...", Maker<TFormProgress>(), NoButtons},
      {"Dynamic Range Compressor", Maker<TDynamicRangeCompressorForm>(), SingleWithSystemMenu},
      {"Amplify", Maker<TAmplifyForm>(), SingleWithSystemMenu},
      {"High-Pass Filter", Maker<THighPassForm>(), SingleWithSystemMenu},
      {"Equalizer", Maker<TEqualizerForm>(), SingleWithSystemMenu},
      {"Echo", Maker<TEchoForm>(), SingleWithSystemMenu},
      {"Reverb", Maker<TReverbForm>(), SingleWithSystemMenu},
      {"Coss Fade", Maker<TCossFadeForm>(), SingleWithSystemMenu},
      {"Mix Stereo Channels", Maker<TMixStereoForm>(), SingleWithSystemMenu},
      {"Noise Reduction", Maker<TNoiseReductionForm>(), SingleWithSystemMenu},
      {"Speed Change", Maker<TSpeedChangeForm>(), SingleWithSystemMenu},
      {"Pitch Change", Maker<TPitchChangeForm>(), SingleWithSystemMenu},
      {"Phaser", Maker<TPhaserForm>(), SingleWithSystemMenu},
      {"Flanger", Maker<TFlangerForm>(), SingleWithSystemMenu},
      {"Chorus", Maker<TChorusForm>(), SingleWithSystemMenu},
      {"Normalize", Maker<TNormalizeForm>(), SingleWithSystemMenu},
      {"Envelope", Maker<TEnvelopeForm>(), SingleWithSystemMenu},
      {"Synthesize Speech", Maker<TTextToSpeechForm>(), SingleWithSystemMenu},
      {"Wave File Setup", Maker<TWaveFormatForm>(), SingleWithSystemMenu},
      {"MP3 File Setup", Maker<TMp3FormatForm>(), SingleWithSystemMenu},
      {"OGG File Setup", Maker<TOGGFormatForm>(), SingleWithSystemMenu},
      {"WMA File Setup", Maker<TWMAFormatForm>(), SingleWithSystemMenu},
      {"Configure Wave Settings", Maker<TWaveFormatSpecifyForm>(), SingleWithSystemMenu},
      {"Configure MP3 Settings", Maker<TMp3SettingsSpecifyForm>(), SingleWithSystemMenu},
      {"Configure OGG Settings", Maker<TOGGSettingsSpecifyForm>(), SingleWithSystemMenu},
      {"Convert Sample Rate", Maker<TConvertSampleRateForm>(), SingleWithSystemMenu},
      {"Edit Audio Tags", Maker<TEditID3Form>(), SingleWithSystemMenu},
      {"Repeat Loop", Maker<TRepeatLoopForm>(), SingleWithSystemMenu},
      {"Insert Silence", Maker<TInsertSilenceForm>(), SingleWithSystemMenu},
      {"Paste Mix", Maker<TPasteMixForm>(), SingleWithSystemMenu},
      {"Export Region(s)", Maker<TExportRegionForm>(), SingleWithSystemMenu},
      {"Enter Region or Bookmark Name", Maker<TAddRegionOrBookmarkForm>(), SingleWithSystemMenu},
      {"Select to Boolmark", Maker<TSelectToBookmarkForm>(), SingleWithSystemMenu},
  };
  // The icon is read from the main window's class and serves as the reference for the dialogs'
  // classes.
  const HICON ProgramIcon = reinterpret_cast<HICON>(GetClassLongPtrW(Main->GetHandle(), GCLP_HICON));
  // Guards the icon comparison below: if the main window had only the stock Windows icon, a dialog
  // with that same icon would match and prove nothing.
  ASSERT_NE(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)), ProgramIcon);
  for (const TFrameCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Without a voice the speech window says so while it is made.
    TSystemDialogAnswers::AnswerBox(IDOK);
    TForm* Dialog = C.Make(Main);
    // Most rows may never use the queued answer, so it is dropped here and cannot reply to a box
    // raised later.
    TSystemDialogAnswers::Clear();
    const HWND Wnd = Dialog->GetHandle();
    const LONG_PTR Style = GetWindowLongPtrW(Wnd, GWL_STYLE), Ex = GetWindowLongPtrW(Wnd, GWL_EXSTYLE);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Comparing with the whole mask fails a
    // window that has only one of them, which a test for non-zero would let through.
    EXPECT_EQ(WS_CAPTION, Style & WS_CAPTION);
    EXPECT_EQ(0, Style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX))
        << "no sizing frame, no minimize or maximize";
    // This style would add a question mark button to the caption.
    EXPECT_EQ(0, Ex & WS_EX_CONTEXTHELP);
    switch (C.Frame) {
      case SingleWithSystemMenu:
        EXPECT_NE(0, Style & WS_SYSMENU);
        // WS_EX_DLGMODALFRAME draws the double border and also keeps Windows from showing a class
        // icon in the caption, so the icon check below relies on its absence.
        EXPECT_EQ(0, Ex & WS_EX_DLGMODALFRAME) << "a single border";
        EXPECT_EQ(ProgramIcon, reinterpret_cast<HICON>(GetClassLongPtrW(Wnd, GCLP_HICON)))
            << "the program's icon in the caption";
        break;
      case DialogFrame:
        EXPECT_NE(0, Style & WS_SYSMENU);
        EXPECT_NE(0, Ex & WS_EX_DLGMODALFRAME);
        break;
      case NoButtons:
        EXPECT_EQ(0, Style & WS_SYSMENU);
        EXPECT_EQ(0, Ex & WS_EX_DLGMODALFRAME);
        // The progress window must also stay above ordinary windows, which is asked of no other
        // row.
        EXPECT_NE(0, Ex & WS_EX_TOPMOST);
        break;
    }
    // One dialog per bordered kind is shown: Amplify gives dialog-frame-single-border and New
    // Sample dialog-frame-dialog-border. Another name with the same frame would reuse a picture's
    // name. The std::string makes == compare text instead of pointers.
    if (std::string(C.Name) == "Amplify" || std::string(C.Name) == "New Sample") {
      Dialog->SetBounds(120, 120, Dialog->GetWidth(), Dialog->GetHeight());
      Dialog->Show();
      Pump();
      SaveScreenshot(std::string("dialog-frame-") + (C.Frame == DialogFrame ? "dialog-border" : "single-border"));
      Dialog->Hide();
    }
    // Main owns the dialog, so without this each one would live on until Main is destroyed.
    Free(Dialog);
  }
}
