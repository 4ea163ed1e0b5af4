// The edit commands on real documents: the selection and clipboard commands, trim,
// split, repeat, mixing, silence and files, and the save question reached by hand.
#include <gtest/gtest.h>

#include "app/GlobalVars.h"
#include "app/dialogs/InsertSilenceForm.h"
#include "app/dialogs/PasteMixForm.h"
#include "app/dialogs/RepeatLoopForm.h"
#include "engine/document/AudioEditorPainter.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/Menus.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {

// A selection from S to E with the cursor left at Cursor (the cursor need not lie
// at the selection start, as after Select Specified Time).
void SelectWithCursor(TAudioEditor2* Ed, int Cursor, int S, int E) {
  Ed->SetSelectionActive(false);
  Ed->SetCursor(Cursor);
  // Equal bounds stand for "no selection": the selection stays inactive and Cursor alone gives the
  // position, which is why callers pass the same number three times, as in 4000, 4000, 4000.
  if (S == E) return;
  Ed->SetSelectionActive(true);
  Ed->SetSelStart(S);
  Ed->SetSelEnd(E);
}

// Each frame of the document against the fixture frame it should hold.
void ExpectFrames(TAudioEditor2* Ed, std::initializer_list<std::pair<int, int>> DocAndFixtureFrames) {
  // Each pair is {frame in the document, frame in the fixture audio}, compared on the first
  // channel only. After frames 1000 to 2999 are cut, for example, {1000, 3000} says that fixture
  // frame 3000 has moved up to position 1000. A failure prints the document frame.
  for (const auto& [At, From] : DocAndFixtureFrames) EXPECT_EQ(FixtureSample(From, 0), DocSample(Ed, At)) << At;
}

// The scripted dialog answers are reached through static calls and belong to no single test, so
// this fixture empties both sets after each one.
class EditCommands : public MainFixture {
protected:
  // GoogleTest runs this even after a failed ASSERT has ended the test early. Answers such a test
  // left unused are dropped here, so they can't be given to a dialog of the next test.
  void TearDown() override {
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    MainFixture::TearDown();
  }
};

}  // namespace

// A selection runs from its start up to, but not including, its end, so the whole of this document
// is 0 to 8000. "To start" keeps the selection end and moves the start to 0; "to end" makes the
// old end the new start, so 2000 to 3000 becomes 3000 to 8000.
TEST_F(EditCommands, SelectionCommandsReachFromTheSelectionEndInsideTheDocument) {
  StartMain();
  TAudioEditor2* E = NewDocument(8000, 1, 8000)->AudioEditor;
  const struct {
    const char* Name;
    void (TMainForm::*Command)(TObject*);
    // The "cursor away" rows tell the cursor and the selection apart: with the cursor at 5000 and
    // 2000 to 3000 selected, working from the cursor would give 0 to 5000 instead of the wanted 0
    // to 3000.
    int Cursor, S, E;
    int WantStart, WantEnd;
  } Cases[] = {
      {"all", &TMainForm::ActionSelectAllExecute, 4000, 4000, 4000, 0, 8000},
      {"to start, cursor at start", &TMainForm::ActionSelectToStartExecute, 2000, 2000, 3000, 0, 3000},
      {"to start, cursor away", &TMainForm::ActionSelectToStartExecute, 5000, 2000, 3000, 0, 3000},
      {"to start, no selection", &TMainForm::ActionSelectToStartExecute, 4000, 4000, 4000, 0, 4000},
      {"to end, cursor at start", &TMainForm::ActionSelectToEndExecute, 2000, 2000, 3000, 3000, 8000},
      {"to end, cursor away", &TMainForm::ActionSelectToEndExecute, 7500, 2000, 3000, 3000, 8000},
      {"to end, no selection", &TMainForm::ActionSelectToEndExecute, 4000, 4000, 4000, 4000, 8000},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The commands change the selection, so each case sets its own before it runs and doesn't
    // depend on the order of the rows.
    SelectWithCursor(E, C.Cursor, C.S, C.E);
    (Main->*C.Command)(nullptr);
    EXPECT_TRUE(E->GetSelectionActive());
    EXPECT_EQ(C.WantStart, E->GetSelStart());
    EXPECT_EQ(C.WantEnd, E->GetSelEnd());
  }
  // A double click on the waveform selects everything.
  SelectWithCursor(E, 100, 100, 200);
  Main->EditorDblClick(E);
  EXPECT_EQ(0, E->GetSelStart());
  EXPECT_EQ(8000, E->GetSelEnd());
  // The tag is checked once, after the seven cases and the double click: had one of these
  // selection changes marked the document, it would show here, as nothing in between resets the
  // tag.
  EXPECT_EQ(DocumentSaved, E->GetTag());
}

// The steps build on each other, so their order matters. The length goes from 8000 to 6000 with
// the cut, back to 8000 with the paste, to 7500 with the delete, then 8000 and 7500 again with
// undo and redo.
TEST_F(EditCommands, ClipboardCommandsMoveAudioAndMarkTheDocument) {
  StartMain();
  TAudioEditor2* E = NewDocument(8000, 1, 8000)->AudioEditor;
  SelectWithCursor(E, 1000, 1000, 3000);
  Main->ActionCopyExecute(nullptr);
  EXPECT_TRUE(Main->ClipboardHasData);
  EXPECT_EQ(2000, Main->ClipboardLength);
  EXPECT_EQ(8000, E->GetLength());
  EXPECT_EQ(DocumentSaved, E->GetTag());

  // Copying left the selection in place, so the cut takes the same 2000 frames, 1000 to 2999,
  // without selecting them again.
  Main->ActionCutExecute(nullptr);
  EXPECT_EQ(6000, E->GetLength());
  ExpectFrames(E, {{999, 999}, {1000, 3000}});
  EXPECT_EQ(DocumentModified, E->GetTag());

  SelectWithCursor(E, 500, 500, 500);
  Main->ActionPasteExecute(nullptr);
  EXPECT_EQ(8000, E->GetLength());
  // The 2000 cut frames now lie at 500 to 2499, beginning with fixture frame 1000 and ending with
  // 2999. What stood at 500 before the paste follows at 2500.
  ExpectFrames(E, {{500, 1000}, {2499, 2999}, {2500, 500}});

  SelectWithCursor(E, 0, 0, 500);
  Main->ActionDeleteExecute(nullptr);
  EXPECT_EQ(7500, E->GetLength());
  Main->ActionUndoExecute(nullptr);
  EXPECT_EQ(8000, E->GetLength());
  Main->ActionRedoExecute(nullptr);
  EXPECT_EQ(7500, E->GetLength());

  // Silencing a saved document makes it modified too.
  E->SetTag(DocumentSaved);
  SelectWithCursor(E, 0, 0, 100);
  Main->ActionSilenceSelectExecute(nullptr);
  EXPECT_EQ(0, DocSample(E, 50));
  EXPECT_EQ(DocumentModified, E->GetTag());
}

TEST_F(EditCommands, TrimKeepsOnlyTheSelectionInOneUndoStep) {
  StartMain();
  TAudioEditor2* E = NewDocument(8000, 1, 8000)->AudioEditor;
  // The cursor is put outside the selection, at 6000, to show that the trim goes by the selection
  // alone.
  SelectWithCursor(E, 6000, 2000, 5000);
  Main->ActionTrimExecute(nullptr);
  EXPECT_EQ(3000, E->GetLength());
  ExpectFrames(E, {{0, 2000}, {2999, 4999}});
  EXPECT_EQ(DocumentModified, E->GetTag());
  EXPECT_TRUE(Main->Questions.empty());
  // Trimming takes audio away on both sides, 2000 frames before the selection and 3000 after it. A
  // single undo has to bring back both, which the first and last frames confirm.
  Main->ActionUndoExecute(nullptr);
  EXPECT_EQ(8000, E->GetLength());
  ExpectFrames(E, {{0, 0}, {7999, 7999}});

  // Without a selection: the message, and no edit left open.
  SelectWithCursor(E, 0, 0, 1000);
  // This delete gives the undo list one known step, from 8000 to 7000 frames. If the refused trim
  // below added a step of its own, the first undo would not return to 8000; the second undo then
  // finds nothing more to take back.
  Main->ActionDeleteExecute(nullptr);
  E->SetTag(DocumentSaved);
  SelectWithCursor(E, 300, 300, 300);
  Main->ActionTrimExecute(nullptr);
  ASSERT_EQ(1u, Main->Questions.size());
  EXPECT_EQ("You must select an audio part before this operstion.", Main->Questions[0]);
  EXPECT_EQ(7000, E->GetLength());
  EXPECT_EQ(DocumentSaved, E->GetTag());
  Main->ActionUndoExecute(nullptr);
  EXPECT_EQ(8000, E->GetLength());
  Main->ActionUndoExecute(nullptr);
  EXPECT_EQ(8000, E->GetLength());
}

TEST_F(EditCommands, TrimStartAndEndCutFromTheSelectionEnd) {
  StartMain();
  const struct {
    const char* Name;
    void (TMainForm::*Command)(TObject*);
    int Cursor, S, E;
    // Both commands work from the selection end, or from the cursor when nothing is selected. With
    // 2000 to 3000 selected, trimming the start drops frames 0 to 2999 and leaves 5000 that begin
    // with 3000; trimming the end drops 3000 to 7999 and leaves 3000 that begin with 0.
    int Length, FirstFrame;  // what is left, and the fixture frame it starts with
  } Cases[] = {
      {"start, cursor at start", &TMainForm::ActionTrimStartExecute, 2000, 2000, 3000, 5000, 3000},
      {"start, cursor away", &TMainForm::ActionTrimStartExecute, 6000, 2000, 3000, 5000, 3000},
      {"start, no selection", &TMainForm::ActionTrimStartExecute, 4000, 4000, 4000, 4000, 4000},
      {"end, cursor at start", &TMainForm::ActionTrimEndExecute, 2000, 2000, 3000, 3000, 0},
      {"end, cursor away", &TMainForm::ActionTrimEndExecute, 7000, 2000, 3000, 3000, 0},
      {"end, no selection", &TMainForm::ActionTrimEndExecute, 4000, 4000, 4000, 4000, 0},
  };
  TAudioEditor2* E = NewDocument(8000, 1, 8000)->AudioEditor;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    SelectWithCursor(E, C.Cursor, C.S, C.E);
    (Main->*C.Command)(nullptr);
    EXPECT_EQ(C.Length, E->GetLength());
    // The last frame is checked as well as the first, so the remaining audio is known to be one
    // unshifted stretch: with 5000 frames left from 3000 on, position 4999 must hold fixture frame
    // 7999.
    ExpectFrames(E, {{0, C.FirstFrame}, {C.Length - 1, C.FirstFrame + C.Length - 1}});
    EXPECT_EQ(DocumentModified, E->GetTag());
    Main->ActionUndoExecute(nullptr);
    // The rows share one document and their numbers assume 8000 frames. If the undo failed, the
    // later rows would mean nothing, so the test stops here.
    ASSERT_EQ(8000, E->GetLength());
    E->SetTag(DocumentSaved);
  }
}

TEST_F(EditCommands, SplitMakesASecondUntitledDocumentFromTheCursorOn) {
  StartMain();
  TChildForm* Doc = NewDocument(8000, 1, 8000);
  TAudioEditor2* E = Doc->AudioEditor;
  // A split at either end would leave one of the two documents empty. Both positions are refused
  // with a message, which makes the two questions counted after the loop.
  for (int At : {0, 8000}) {
    SelectWithCursor(E, At, At, At);
    Main->ActionSplitIntoTwoExecute(nullptr);
    EXPECT_EQ(1, Main->GetMDIChildCount());
    EXPECT_EQ(8000, E->GetLength());
  }
  ASSERT_EQ(2u, Main->Questions.size());
  EXPECT_EQ("You can not select the start or the end of the audio file when using this function.", Main->Questions[1]);
  EXPECT_EQ(DocumentSaved, E->GetTag());

  SelectWithCursor(E, 3000, 3000, 3000);
  Main->ActionSplitIntoTwoExecute(nullptr);
  Pump();
  ASSERT_EQ(2, Main->GetMDIChildCount());
  // The new document comes forward as the active one, and it is reached that way because the
  // command returns nothing.
  TChildForm* Second = Main->ActiveDocument();
  ASSERT_NE(Doc, Second);
  EXPECT_EQ(3000, E->GetLength());
  EXPECT_EQ(DocumentModified, E->GetTag());
  // The number in the name is the window's tag, so the expected name is built from the tag and not
  // from a count of open windows.
  EXPECT_EQ("Untitled" + std::to_string(Second->GetTag()), Second->FileName);
  EXPECT_EQ(8000, Second->AudioEditor->GetSampleRate());
  EXPECT_EQ(5000, Second->AudioEditor->GetLength());
  // The second document holds the 5000 frames from the cursor on, 3000 to 7999, while the first
  // keeps the 3000 before it.
  ExpectFrames(Second->AudioEditor, {{0, 3000}, {4999, 7999}});
  EXPECT_FALSE(Second->AudioEditor->GetSelectionActive());
  EXPECT_EQ(DocumentModified, Second->AudioEditor->GetTag());
  // It has no file yet: saving asks for a name.
  EXPECT_FALSE(Main->SaveDocument(false, false));
  // No name was supplied for the save dialog, so the save came back false. The one recorded
  // proposal shows that it got as far as asking for a name.
  EXPECT_EQ(1u, Main->SaveProposals.size());
}

TEST_F(EditCommands, CopyToNewTakesAStandardRateAndLeavesTheClipboardFlag) {
  StartMain();
  // 9000 Hz is chosen because it is not a standard rate, so the new document has to take another
  // one.
  TAudioEditor2* E = NewDocument(9000, 2, 9000)->AudioEditor;
  SelectWithCursor(E, 0, 0, 4500);
  Main->ActionCopyToNewExecute(nullptr);
  Pump();
  TAudioEditor2* New = Main->ActiveEditor();
  ASSERT_NE(E, New);
  EXPECT_EQ(44100, New->GetSampleRate());
  EXPECT_EQ(2, New->GetChannels());
  // 4500 frames at 9000 Hz last half a second, which is 22050 frames at 44100 Hz. The margin of 10
  // allows for the conversion not ending on that exact frame.
  EXPECT_NEAR(22050, New->GetLength(), 10);
  EXPECT_FALSE(Main->ClipboardHasData);
  EXPECT_EQ(DocumentSaved, E->GetTag());
}

TEST_F(EditCommands, RepeatLoopPutsTheCopiesRightAfterTheSelection) {
  StartMain();
  TAudioEditor2* E = NewDocument(8000, 1, 16000)->AudioEditor;
  // An insertion leaves the cursor where it was: the command places each copy.
  {
    E->SetCursor(100);
    // Ten silent frames go in at the cursor only to show that it stays at 100. The undo takes them
    // out again, because the loop below counts from 16000 frames.
    E->InsertSamples(TSampleArray(10, 0.0f));
    EXPECT_EQ(100, E->GetCursor());
    Main->ActionUndoExecute(nullptr);
  }
  // The cursor stands once at the selection start and once well before it, at 1000. The copies
  // must land at the same frames both times.
  for (int Cursor : {4000, 1000}) {
    SCOPED_TRACE(Cursor);
    SelectWithCursor(E, Cursor, 4000, 12000);
    TModalAnswers::Add("TRepeatLoopForm", [](TCustomForm* F) {
      auto* D = static_cast<TRepeatLoopForm*>(F);
      // The number typed counts the added copies and leaves out the original: 16000 + 3 * 8000 =
      // 40000 frames.
      D->EditRepeatTimes->SetText("3");
      ClickButton(D->ButtonOK);
    });
    Main->ActionRepeatLoopExecute(nullptr);
    ASSERT_EQ(40000, E->GetLength());
    // The selection 4000 to 11999 stays where it is, and its copies begin at 12000, 20000 and
    // 28000. The audio that followed the selection moves back by 24000, so fixture frame 12000 is
    // found at 36000.
    ExpectFrames(E, {{11999, 11999},
                     {12000, 4000},
                     {19999, 11999},
                     {20000, 4000},
                     {28000, 4000},
                     {35999, 11999},
                     {36000, 12000},
                     {39999, 15999}});
    EXPECT_EQ(4000, E->GetSelStart());
    EXPECT_EQ(12000, E->GetSelEnd());
    // The cursor, and its line, stay where they were.
    EXPECT_EQ(Cursor, E->GetCursor());
    EXPECT_EQ(DocumentModified, E->GetTag());
    Main->ActionUndoExecute(nullptr);
    EXPECT_EQ(16000, E->GetLength());
  }
  // Nothing selected: the whole document repeats; 0 times does nothing.
  SelectWithCursor(E, 0, 0, 0);
  TModalAnswers::Add("TRepeatLoopForm", [](TCustomForm* F) {
    auto* D = static_cast<TRepeatLoopForm*>(F);
    D->EditRepeatTimes->SetText("0");
    ClickButton(D->ButtonOK);
  });
  E->SetTag(DocumentSaved);
  Main->ActionRepeatLoopExecute(nullptr);
  EXPECT_EQ(16000, E->GetLength());
  EXPECT_EQ(DocumentSaved, E->GetTag());
  // The selection has grown from nothing to the whole document even though no copy was made.
  EXPECT_EQ(16000, E->GetSelEnd());
}

// Three seconds are mixed into a selection of one second with "insert silence" chosen. The missing
// two seconds are 16000 frames at the document's 8000 Hz, whatever the rate of the mixed audio, so
// all three cases expect the same numbers.
TEST_F(EditCommands, MixingPadsTheSelectionWithSilenceAtTheDocumentsRate) {
  StartMain();
  const std::string Same = Folder + "three seconds.wav", Faster = Folder + "three seconds fast.wav";
  WriteConstantWav(Same, 8000, 1, 24000, 1000);
  WriteConstantWav(Faster, 16000, 1, 48000, 1000);
  const struct {
    const char* Name;
    std::string File;  // empty: Paste Mix of the clipboard
  } Cases[] = {{"file", Same}, {"file at another rate", Faster}, {"clipboard from another rate", ""}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.File.empty()) {
      // Three seconds copied from a 16 kHz document.
      GlobalVarsRecord->OP_DefSample = 16000;
      GlobalVarsRecord->OP_DefChannel = 1;
      TAudioEditor2* Source = NewDocument()->AudioEditor;
      // The new document took 16000 Hz from the defaults set above, the rate of this file, so the
      // clipboard is filled at a rate other than that of the target.
      Source->InsertFile(Faster);
      SelectWithCursor(Source, 0, 0, Source->GetLength());
      Main->ActionCopyExecute(nullptr);
    }
    // The target is made after the source, so it is the active document when the mix command runs.
    TAudioEditor2* E = NewDocument(8000, 1, 80000)->AudioEditor;
    SelectWithCursor(E, 40000, 40000, 48000);  // 0:00:05.000 to 0:00:06.000
    Main->OpenNames = {C.File};
    // The setting starts as the opposite of what the dialog answer picks. Finding it false
    // afterwards shows that the choice was stored.
    GlobalVarsRecord->IncreaseSelection = true;
    TModalAnswers::Add("TPasteMixForm", [](TCustomForm* F) {
      auto* D = static_cast<TPasteMixForm*>(F);
      EXPECT_TRUE(D->RadioButtonIncreaseSelection->GetChecked());
      ClickButton(D->RadioButtonInsertSilence);
      SaveScreenshot("paste-mix");
      ClickButton(D->ButtonOK);
    });
    if (C.File.empty())
      Main->ActionPasteMixExecute(nullptr);
    else
      Main->ActionMixFileExecute(nullptr);
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_FALSE(GlobalVarsRecord->IncreaseSelection);
    // Two seconds of silence went in at 0:00:06.000 and the selection reaches to
    // 0:00:08.000: the mixed audio lies over its original and the silence.
    EXPECT_EQ(96000, E->GetLength());
    EXPECT_EQ(40000, E->GetSelStart());
    EXPECT_EQ(64000, E->GetSelEnd());
    // Frame 44000 lies in the original selection and holds the old sample plus 1000. Frame 56000
    // lies in the inserted silence and holds the mixed audio alone. From 64000 on, the old audio
    // follows 16000 frames later than before: 48000 is found at 64000 and 79999 at 95999.
    EXPECT_EQ(FixtureSample(44000, 0) + 1000, DocSample(E, 44000));
    EXPECT_NEAR(1000, DocSample(E, 56000), 2);
    EXPECT_EQ(FixtureSample(48000, 0), DocSample(E, 64000));
    EXPECT_EQ(FixtureSample(79999, 0), DocSample(E, 95999));
    EXPECT_EQ(DocumentModified, E->GetTag());
  }
  EXPECT_EQ(Folder, GlobalVarsRecord->LastOpenDir);
}

// "Increase selection": five seconds mixed at 50 % into a selection of two mix in
// whole, over what follows the selection (and on past the document's end, which
// grows), and the selection grows over them.
TEST_F(EditCommands, MixingMoreThanTheSelectionIncreasesTheSelection) {
  StartMain();
  const std::string Five = Folder + "five seconds.wav";
  WriteConstantWav(Five, 8000, 1, 40000, 2000);
  const struct {
    const char* Name;
    bool File;
    int Start, End;  // the selection
    // The mixed audio is 40000 frames long and the document 64000. From 16000 it ends at 56000 and
    // from 24000 exactly at 64000, so the length stays; from 48000 it reaches 88000 and the
    // document grows to that.
    int Length;      // the document's afterwards
  } Cases[] = {
      {"paste mix", false, 16000, 32000, 64000},
      {"mix file", true, 16000, 32000, 64000},
      {"paste mix past the end", false, 48000, 56000, 88000},
      {"mix file, nothing selected", true, 24000, 24000, 64000},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (!C.File) {
      // The source is opened and copied before the target is opened, because the commands act on
      // the active document and the last one opened must be the target.
      TChildForm* Source = Open(Five);
      SelectWithCursor(Source->AudioEditor, 0, 0, 40000);
      Main->ActionCopyExecute(nullptr);
    }
    const std::string Target = Folder + "target " + C.Name + ".wav";
    WriteConstantWav(Target, 8000, 1, 64000, 1000);  // 8 s
    TChildForm* Doc = Open(Target);
    TAudioEditor2* E = Doc->AudioEditor;
    SelectWithCursor(E, C.Start, C.Start, C.End);
    Main->OpenNames = {C.File ? Five : ""};
    GlobalVarsRecord->IncreaseSelection = true;
    TModalAnswers::Add("TPasteMixForm", [](TCustomForm* F) {
      auto* D = static_cast<TPasteMixForm*>(F);
      EXPECT_TRUE(D->RadioButtonIncreaseSelection->GetChecked());
      // At 50 % each, 1000 in the document and 2000 in the mixed audio give 500 + 1000 = 1500.
      // Past the old end there is only the mixed half, 1000.
      D->EditSelectPart->SetText("50");
      D->EditAudioInBuffer->SetText("50");
      ClickButton(D->ButtonOK);
    });
    if (C.File)
      Main->ActionMixFileExecute(nullptr);
    else
      Main->ActionPasteMixExecute(nullptr);
    ASSERT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_EQ(C.Length, E->GetLength());
    EXPECT_EQ(C.Start, E->GetSelStart());
    EXPECT_EQ(C.Start + 40000, E->GetSelEnd());
    // Half of each inside the document, half of the mixed-in audio past its old end.
    for (int Frame : {C.Start, C.Start + 20000, C.Start + 39999})
      EXPECT_NEAR(Frame < 64000 ? 1500 : 1000, DocSample(E, Frame), 1) << Frame;
    EXPECT_EQ(1000, DocSample(E, C.Start - 1));
    // Only the rows starting at 16000 have audio after the mixed part. In the others it ends with
    // the document, so there is no frame to read at that position.
    if (C.Start + 40000 < C.Length) {
      EXPECT_EQ(1000, DocSample(E, C.Start + 40000));
    }
    // One undo takes back both the mix and any growth of the document.
    Main->ActionUndoExecute(nullptr);
    EXPECT_EQ(64000, E->GetLength());
    EXPECT_EQ(1000, DocSample(E, C.Start));
  }
}

TEST_F(EditCommands, MixingIntoAnEmptyDocumentCannotIncreaseTheSelection) {
  StartMain();
  const std::string File = Folder + "short.wav";
  WriteConstantWav(File, 8000, 1, 800, 500);
  GlobalVarsRecord->OP_DefSample = 8000;
  GlobalVarsRecord->OP_DefChannel = 1;
  TAudioEditor2* E = NewDocument()->AudioEditor;
  GlobalVarsRecord->IncreaseSelection = true;
  Main->OpenNames = {File};
  TModalAnswers::Add("TPasteMixForm", [](TCustomForm* F) {
    auto* D = static_cast<TPasteMixForm*>(F);
    // With no audio in the document there is nothing to grow a selection over. The dialog disables
    // the choice and checks "insert silence" instead, although the stored setting asks for the
    // increase.
    EXPECT_FALSE(D->RadioButtonIncreaseSelection->GetEnabled());
    EXPECT_TRUE(D->RadioButtonInsertSilence->GetChecked());
    D->EditSelectPart->SetText("50");
    ClickButton(D->ButtonOK);
  });
  Main->ActionMixFileExecute(nullptr);
  EXPECT_FALSE(GlobalVarsRecord->IncreaseSelection);
  EXPECT_EQ(50, GlobalVarsRecord->SelectePartPercent);
  EXPECT_EQ(800, E->GetLength());
  // The 50 % typed applies to audio already in the document, and there is none, so the file's 500
  // comes in at full level.
  EXPECT_EQ(500, DocSample(E, 400));
}

TEST_F(EditCommands, InsertSilenceAndFilesAtTheirPlaces) {
  StartMain();
  TAudioEditor2* E = NewDocument(8000, 1, 8000)->AudioEditor;
  auto AnswerSilence = [](std::string Ms) {
    // The text is captured by copy because the answer runs later, when the dialog opens, and by
    // then the call that queued it has returned.
    TModalAnswers::Add("TInsertSilenceForm", [Ms](TCustomForm* F) {
      auto* D = static_cast<TInsertSilenceForm*>(F);
      // The dialog opens with the time stored last. The second answer therefore expects the 0 that
      // the first one left behind.
      EXPECT_EQ(std::to_string(GlobalVarsRecord->InsertSilenceTime), D->EditSilenceTime->GetText());
      D->EditSilenceTime->SetText(Ms);
      ClickButton(D->ButtonOK);
    });
  };
  // 0 ms is stored as the new default and inserts nothing.
  AnswerSilence("0");
  Main->ActionInsertSilenceEndExecute(nullptr);
  EXPECT_EQ(0, GlobalVarsRecord->InsertSilenceTime);
  EXPECT_EQ(8000, E->GetLength());
  EXPECT_EQ(DocumentSaved, E->GetTag());

  SelectWithCursor(E, 2000, 2000, 3000);
  AnswerSilence("250");
  Main->ActionInsertSilenceBeginExecute(nullptr);
  // 250 ms at 8000 Hz are 2000 frames. They go before the first frame whatever is selected, so
  // position 2000 now holds fixture frame 0.
  EXPECT_EQ(10000, E->GetLength());
  EXPECT_EQ(0, DocSample(E, 1999));
  ExpectFrames(E, {{2000, 0}});
  EXPECT_FALSE(E->GetSelectionActive());
  EXPECT_EQ(DocumentModified, E->GetTag());

  // The file lies in a subfolder so that the folder remembered after the insertion can be told
  // from the test's own.
  const std::string File = Folder + "sub" + "\\insert.wav";
  ForceDirectories(ExtractFilePath(File));
  WriteConstantWav(File, 8000, 1, 1000, 700);
  SelectWithCursor(E, 5000, 5000, 6000);
  Main->OpenNames = {File};
  Main->ActionInsertFileCurrentExecute(nullptr);
  // The whole 1000 frames are added at the cursor, and the selected 5000 to 5999 are pushed back,
  // not replaced.
  EXPECT_EQ(11000, E->GetLength());
  EXPECT_EQ(700, DocSample(E, 5000));
  EXPECT_EQ(ExtractFilePath(File), GlobalVarsRecord->LastOpenDir);
  Main->OpenNames = {File};
  Main->ActionInsertFileEndExecute(nullptr);
  EXPECT_EQ(700, DocSample(E, 11999));

  // A file the editor cannot read ends the command with its error; nothing changes.
  const std::string Broken = Folder + "broken.wav";
  WriteConstantWav(Broken, 8000, 1, 0, 0);
  {
    // Opening with "wb" empties the file, so it holds nothing but this short text: the first four
    // letters of a WAV file and no header after them.
    std::FILE* F = _wfopen(Utf8ToWide(Broken).c_str(), L"wb");
    std::fputs("RIFF junk", F);
    std::fclose(F);
  }
  E->SetTag(DocumentSaved);
  Main->OpenNames = {Broken};
  EXPECT_ANY_THROW(Main->ActionInsertFileBeginExecute(nullptr));
  EXPECT_EQ(12000, E->GetLength());
  EXPECT_EQ(DocumentSaved, E->GetTag());
}

TEST_F(EditCommands, WithoutADocumentTheCommandsDoNothing) {
  StartMain();
  // The handlers share one signature, so a single list of member pointers can hold them. Each is
  // called directly, past any disabling of menu items, and must cope by itself with there being no
  // active document.
  for (auto Command : {&TMainForm::ActionUndoExecute,
                       &TMainForm::ActionRedoExecute,
                       &TMainForm::ActionCutExecute,
                       &TMainForm::ActionCopyExecute,
                       &TMainForm::ActionPasteExecute,
                       &TMainForm::ActionDeleteExecute,
                       &TMainForm::ActionSelectAllExecute,
                       &TMainForm::ActionSelectToStartExecute,
                       &TMainForm::ActionSelectToEndExecute,
                       &TMainForm::ActionMixFileExecute,
                       &TMainForm::ActionRepeatLoopExecute,
                       &TMainForm::ActionPasteMixExecute,
                       &TMainForm::ActionCopyToNewExecute,
                       &TMainForm::ActionTrimExecute,
                       &TMainForm::ActionTrimStartExecute,
                       &TMainForm::ActionTrimEndExecute,
                       &TMainForm::ActionSplitIntoTwoExecute,
                       &TMainForm::ActionSilenceSelectExecute,
                       &TMainForm::ActionInsertSilenceBeginExecute,
                       &TMainForm::ActionInsertFileEndExecute,
                       &TMainForm::ActionSetBookmarkExecute,
                       &TMainForm::ActionAddRegionExecute,
                       &TMainForm::ActionSelectSpecifiedTimeExecute,
                       &TMainForm::ActionConvertSampleRateExecute,
                       &TMainForm::ActionEditID3Execute})
    (Main->*Command)(nullptr);
  EXPECT_EQ(0, Main->GetMDIChildCount());
  EXPECT_FALSE(Main->ClipboardHasData);
  // The commands stay silent as well: even those that complain about a missing selection or a
  // wrong cursor position show no message here.
  EXPECT_TRUE(Main->Questions.empty());
}

TEST_F(EditCommands, TheSaveQuestionIsReachedByHand) {
  StartMain();
  Application->SetTitle("Sonvelt");
  // In this test the question appears as a real message box, answered through TSystemDialogAnswers
  // and not from the list in Main->Answers.
  Main->RealQuestions = true;
  TChildForm* Doc = NewDocument(8000, 1, 16000);
  TAudioEditor2* E = Doc->AudioEditor;
  // Drag across the waveform, then press Del.
  const TAudioEditorLayout L = LayoutAudioEditor(*E, E->GetClientWidth(), E->GetClientHeight());
  // The layout turns frames into pixels for the editor's present size, so the drag hits frames
  // 4000 and 8000 at any window width, halfway down the waveform.
  const int Y = (L.Wave.top + L.Wave.bottom) / 2, X1 = L.XOf(4000), X2 = L.XOf(8000);
  const HWND Wnd = E->GetHandle();
  PostMouse(Wnd, WM_LBUTTONDOWN, X1, Y, MK_LBUTTON);
  PostMouse(Wnd, WM_MOUSEMOVE, (X1 + X2) / 2, Y, MK_LBUTTON);
  PostMouse(Wnd, WM_MOUSEMOVE, X2, Y, MK_LBUTTON);
  PostMouse(Wnd, WM_LBUTTONUP, X2, Y);
  Pump();
  // A pixel covers several frames, so the drag selects about 4000 frames but not exactly that
  // many. The measured number is used in the check after the delete.
  const int Selected = E->GetSelEnd() - E->GetSelStart();
  ASSERT_GT(Selected, 3000);
  // The key goes to the window with the focus, which the mouse press must have given to the
  // waveform.
  ASSERT_EQ(Wnd, GetFocus());
  PressKey(VK_DELETE);
  EXPECT_EQ(16000 - Selected, E->GetLength());
  EXPECT_EQ(DocumentModified, E->GetTag());

  // File > Close File, answered Cancel: the document stays.
  TdxBarItem* CloseFile = MenuItemOf(Main, "dxBarSubItemFile", Main->ActionCloseFile);
  ASSERT_TRUE(CloseFile);
  // The answer is queued before the click because the box is modal: the command does not return
  // until the box has been answered.
  TSystemDialogAnswers::AnswerBox(IDCANCEL, [](HWND) { SaveScreenshot("save-question"); });
  PostItemClick(CloseFile);
  ASSERT_TRUE(PumpUntil([] { return TSystemDialogAnswers::AllAnswered(); }));
  Pump();
  ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
  EXPECT_EQ("Sonvelt", TSystemDialogAnswers::Boxes()[0].Caption);
  EXPECT_EQ("Do you want to save the changes you made to \"" + Doc->FileName + "\"?",
            TSystemDialogAnswers::Boxes()[0].Text);
  EXPECT_EQ(1, Main->GetMDIChildCount());

  // A copy in a new document, closed with Yes: named through the save dialog, then
  // closed once its file is written.
  SelectWithCursor(E, 0, 0, 1000);
  // The copy becomes the active document, so the same Close File item now closes the copy and not
  // the document refused before.
  Main->ActionCopyToNewExecute(nullptr);
  Pump();
  ASSERT_EQ(2, Main->GetMDIChildCount());
  const std::string Name = Folder + "copy.wav";
  Main->SaveNames = {Name};
  Main->FormatAnswers = {true};
  TSystemDialogAnswers::AnswerBox(IDYES);
  PostItemClick(CloseFile);
  // The count drops only after the save has gone through, so waiting for it also waits for the
  // file that is read below.
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }));
  EXPECT_EQ(1u, Main->SaveProposals.size());
  TWavHeader H;
  ASSERT_TRUE(ReadWavHeader(Name, H));

  // Exit with two modified documents asks for each; Cancel keeps the program.
  NewDocument(8000, 1, 800)->AudioEditor->SetTag(DocumentModified);
  // Two documents are unsaved at this point, the first one, whose close was cancelled, and the one
  // just made. No lets the first question pass and Cancel at the second stops the exit.
  TSystemDialogAnswers::AnswerBox(IDNO);
  TSystemDialogAnswers::AnswerBox(IDCANCEL);
  TdxBarItem* Exit = MenuItemOf(Main, "dxBarSubItemFile", Main->ActionExit);
  ASSERT_TRUE(Exit);
  PostItemClick(Exit);
  ASSERT_TRUE(PumpUntil([] { return TSystemDialogAnswers::AllAnswered(); }));
  Pump();
  // The boxes are counted over the whole test: one Cancel and one Yes for the closes, then No and
  // Cancel for the exit.
  EXPECT_EQ(4u, TSystemDialogAnswers::Boxes().size());
  EXPECT_TRUE(Main->GetVisible());
}
