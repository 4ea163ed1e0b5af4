// A selection typed into "Set Selection" up to the document's end, or past it,
// takes the whole of it, its last frame too, on files whose length falls between
// two milliseconds or on one: an effect applied to it then gives the very samples
// the batch converter gives on the same file. A start typed there puts the cursor
// at the very end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/TimeText.h"
#include "app/dialogs/BatchItems.h"
#include "app/dialogs/InsertSilenceForm.h"
#include "app/dialogs/SelectTimeForm.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/ListView.h"
#include "framework/OwnedObject.h"
#include "tests/app_batch/BatchTestSupport.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/app_main/EffectRuns.h"

namespace {

class TypedSelection : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    MainFixture::TearDown();
  }
};

// Where a typed time lies: the document's end as the dialog shows it, or past it.
enum class TTyped { AtTheEnd, PastTheEnd };

// Ctrl+G answered: the end typed At, and the start typed there too or as 0.
void AnswerSelection(TTyped At, bool StartThere) {
  TModalAnswers::Add("TSelectSpecifiedTimeForm", [=](TCustomForm* F) {
    auto* D = static_cast<TSelectSpecifiedTimeForm*>(F);
    const std::string There = At == TTyped::PastTheEnd ? "5:00" : FormatMsTime(D->FileLengthMs);
    D->EditStart->SetFocus();
    D->EditStart->SetText(StartThere ? There : "0");
    D->EditEnd->SetFocus();
    D->EditEnd->SetText(There);
    D->EditLength->SetFocus();
    ClickButton(D->ButtonOK);
  });
}

}  // namespace

TEST_F(TypedSelection, AnEndTypedAtOrPastTheEndGivesTheBatchsSamplesToTheLastFrame) {
  StartMain();
  const struct TFile {
    int Rate, Channels, Frames;
  } Files[] = {
      {22050, 1, 26198},  // 1188.118 ms: the dialog shows 1.188
      {44100, 2, 68545},  // 1554.308 ms
      {44100, 2, 66150},  // 1500 ms exactly
      {48000, 2, 48047},  // 1000.979 ms: the dialog shows 1.001
      {8000, 1, 3},       // 0.375 ms: the dialog shows 0
  };
  std::vector<std::string> Paths;
  for (const TFile& F : Files) {
    Paths.push_back(Folder + "in" + std::to_string(F.Rate) + "-" + std::to_string(F.Frames) + ".wav");
    MakeWav(Paths.back(), F.Rate, F.Channels, F.Frames, [&](int64_t Frame, int C) { return Music(Frame, C, F.Rate); });
  }
  const struct TCase {
    const char* Name;
    int Kind;
    std::vector<int> Values;
    TAction* TMainForm::*Command;
    const char* Dialog;
    TAnswer Answer;
    TTyped End;
    bool StartAtEnd = false;  // the start typed there too: the cursor goes to the end
  } Cases[] = {
      {"amplify",
       bcAmplify,
       {150},
       &TMainForm::ActionAmplify,
       "TAmplifyForm",
       Typed("EditAmplify", "150"),
       TTyped::PastTheEnd},
      {"echo", bcEcho, {26, 60, 10}, &TMainForm::ActionEcho, "TEchoForm", Preset(11), TTyped::AtTheEnd},
      {"flanger",
       bcFlanger,
       {100, 50, 85, 90, 30, 90},
       &TMainForm::ActionFlanger,
       "TFlangerForm",
       Preset(5),
       TTyped::PastTheEnd},
      {"silence at the end", bcInsertSilenceAtTheEnd, {250}, nullptr, nullptr, nullptr, TTyped::AtTheEnd, true},
  };
  const std::string Edited = Folder + "edited\\";
  ForceDirectories(Edited);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOwned<TTestBatchForm> Batch(TTestBatchForm::Create(nullptr));
    Batch->AddBatchFiles(Paths);
    Batch->AddCommand(C.Kind);
    TListItems* Commands = Batch->ListViewCommand->GetItems();
    static_cast<TBatchCommand*>(Commands->GetItem(0)->GetData())->SetValues(C.Values);
    ASSERT_EQ(mrOk, Finish(Batch.get()));
    for (size_t I = 0; I < Paths.size(); ++I) {
      const TFile& F = Files[I];
      SCOPED_TRACE(std::to_string(F.Frames) + " frames at " + std::to_string(F.Rate) + " Hz");
      // A document shorter than half a millisecond shows its end as 0, which is
      // its start: no start can be typed at its end.
      if (C.StartAtEnd && F.Frames * 2000 < F.Rate) continue;
      TChildForm* Doc = Open(Paths[I]);
      TAudioEditor2* E = Doc->AudioEditor;
      AnswerSelection(C.End, C.StartAtEnd);
      Main->ActionSelectSpecifiedTimeExecute(nullptr);
      EXPECT_EQ(C.StartAtEnd ? F.Frames : 0, E->GetSelStart());
      EXPECT_EQ(F.Frames, E->GetSelEnd());
      if (C.StartAtEnd) {
        EXPECT_EQ(F.Frames, E->GetCursor());
        TModalAnswers::Add("TInsertSilenceForm", [](TCustomForm* D) {
          static_cast<TInsertSilenceForm*>(D)->EditSilenceTime->SetText("250");
          ClickButton(static_cast<TInsertSilenceForm*>(D)->ButtonOK);
        });
        Main->ActionInsertSilenceCurrentExecute(nullptr);
        EXPECT_TRUE(TModalAnswers::AllAnswered());
      } else {
        RunEffect(Main, C.Command, C.Dialog, C.Answer);
      }
      // Both written by the same writer, frame for frame.
      const std::string Mine = Edited + ExtractFileName(Paths[I]);
      E->SaveAudioFile(Mine, false, 1);
      const TAudioContents Ours = ReadAudio(Mine), Theirs = ReadAudio(ChangeFileExt(Paths[I], "(1).wav"));
      ASSERT_EQ(F.Channels, Ours.Channels);
      ASSERT_EQ(Theirs.Frames, Ours.Frames);
      int Worst = 0;
      int64_t At = -1;
      for (size_t S = 0; S < Ours.Samples.size(); ++S)
        if (const int D = int(std::lround(std::fabs(Ours.Samples[S] - Theirs.Samples[S]) * 32768)); D > Worst) {
          Worst = D;
          At = int64_t(S) / F.Channels;
        }
      EXPECT_EQ(0, Worst) << "LSB at frame " << At << " of " << Ours.Frames;
      Doc->AudioEditor->SetTag(DocumentSaved);
      Free(Doc);
      Pump();
      DeleteFile(ChangeFileExt(Paths[I], "(1).wav"));
    }
  }
}
