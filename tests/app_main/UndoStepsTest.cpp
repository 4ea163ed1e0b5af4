// Undo and Redo after each command that changes a document, the command run the
// way a user runs it (its keys, the Edit or Effects menu, the Quick toolbar, the
// waveform's context menu): one Undo gives back the audio, the selection and the
// cursor the command started from, Redo those it ended with, however the user
// moved the cursor in between.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/GlobalVars.h"
#include "app/dialogs/EffectForm.h"
#include "app/dialogs/InsertSilenceForm.h"
#include "app/dialogs/PasteMixForm.h"
#include "app/dialogs/RepeatLoopForm.h"
#include "engine/document/AudioEditorPainter.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/Bars.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"

namespace {

// The place a step has to restore besides the audio. The defaulted comparison takes in all four
// fields, so Start and End count even with no selection active: a bare cursor at 6000 has to read
// back as 6000..6000, cursor 6000.
struct TPositions {
  bool Active;
  int Start, End, Cursor;
  bool operator==(const TPositions&) const = default;
};

// GoogleTest finds this by the argument's namespace when it prints a failed comparison, so it has
// to stay in the same namespace as TPositions. Without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& Out, const TPositions& P) {
  return Out << (P.Active ? "selected " : "no selection ") << P.Start << ".." << P.End << ", cursor " << P.Cursor;
}

// The values fill the struct by position, so this order has to follow the order of its fields.
TPositions PositionsOf(TAudioEditor2* E) {
  return {E->GetSelectionActive(), E->GetSelStart(), E->GetSelEnd(), E->GetCursor()};
}

// Reads the whole document from frame 0. The tests compare two such vectors with ==, which demands
// the same size and exactly equal samples, with no tolerance.
std::vector<float> AudioOf(TAudioEditor2* E) { return E->GetAudio().Read(0, E->GetLength()); }

// The values index RoadNames in the test below, so a new road needs its name at the same place
// there.
enum class TRoad { Keys, Menu, Quick, WaveformMenu };

using TAnswer = std::function<void(TCustomForm*)>;

// The cast is unchecked: use this answer only for dialogs whose form derives from TEffectForm.
TAnswer EffectOk() {
  return [](TCustomForm* F) { ClickButton(static_cast<TEffectForm*>(F)->ButtonOK); };
}

// The answer keeps the pointer, not a copy of the text, and runs after this function has returned.
// Pass a string literal, or text that lives at least as long as the answer.
TAnswer SilenceOf(const char* Ms) {
  return [Ms](TCustomForm* F) {
    auto* D = static_cast<TInsertSilenceForm*>(F);
    D->EditSilenceTime->SetText(Ms);
    ClickButton(D->ButtonOK);
  };
}

TAnswer RepeatTimes(const char* Times) {
  return [Times](TCustomForm* F) {
    auto* D = static_cast<TRepeatLoopForm*>(F);
    D->EditRepeatTimes->SetText(Times);
    ClickButton(D->ButtonOK);
  };
}

// One of the two radio buttons is clicked in either case, so the outcome does not hang on which
// choice the form opens with.
TAnswer MixBy(bool InsertSilence) {
  return [InsertSilence](TCustomForm* F) {
    auto* D = static_cast<TPasteMixForm*>(F);
    ClickButton(InsertSilence ? D->RadioButtonInsertSilence : D->RadioButtonIncreaseSelection);
    ClickButton(D->ButtonOK);
  };
}

// The screen point of the command's button on the Quick toolbar; false when the
// toolbar shows none (or cuts it off).
bool QuickButton(TMainForm* Main, TBasicAction* Action, POINT& P) {
  TdxBar* Bar = Main->BarManager->BarByCaption("Quick");
  TdxBarItemLinks* Links = Bar->GetItemLinks();
  for (int I = 0; I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    const RECT R = L->GetItemRect();
    // Links are matched by their action, not by caption. An empty rectangle means the link has no
    // place on the bar, so the search passes over it.
    if (L->GetItem()->GetAction() != Action || IsRectEmpty(&R)) continue;
    P = CentreOf(R);
    // The item's rectangle is relative to the bar's own window, while the click needs a screen
    // point.
    ClientToScreen(Bar->GetBarControl()->GetHandle(), &P);
    return true;
  }
  // P is left as it was here, so a caller may use it only after a true result.
  return false;
}

class UndoSteps : public MainFixture {
protected:
  // The queued answers are static and would outlive this test. A failed ASSERT can leave some
  // unused, or a menu open, so both are cleared before the base class takes the main window down.
  void TearDown() override {
    TModalAnswers::Clear();
    CloseWaveformMenus();
    MainFixture::TearDown();
  }

  // What a command, an Undo or a Redo changes somewhere.
  auto Fingerprint(TAudioEditor2* E) {
    // Each part serves some command: the child count shows a new document, the clipboard length
    // shows a Copy that leaves the audio alone, and the undo and redo flags show a step taken or
    // given back. The return type is deduced, so this body has to stand above RunBy, which calls
    // it.
    return std::make_tuple(E->GetRevision().Audio, PositionsOf(E), E->CanUndo(), E->CanRedo(), Main->GetMDIChildCount(),
                           Main->ClipboardLength);
  }

  // Runs the command by Road on the active document E and waits until it is done.
  void RunBy(TRoad Road, TAction* Action, TAudioEditor2* E) {
    // Taken before any input is sent, so that even a command that finishes at once shows as a
    // change in the wait below.
    const auto Before = Fingerprint(E);
    // Keys go to the focused control of the foreground window, so the editor has to hold the focus
    // before a chord is sent.
    SetForegroundWindow(Main->GetHandle());
    E->SetFocus();
    Pump();
    // As the idle moment after the user's selection would.
    Application->UpdateActions();
    switch (Road) {
      case TRoad::Keys:
        // ASSERT macros return from the function they stand in, which is why RunBy returns void.
        // The return ends RunBy, not the test that called it.
        ASSERT_NE(0, Action->GetShortCut()) << Action->GetName();
        SendChord(Action->GetShortCut());
        break;
      case TRoad::Menu: {
        // Edit is searched first and Effects only when Edit lacks the action, so a row need not
        // say which menu holds its command.
        TdxBarItem* Item = MenuItemOf(Main, "dxBarSubItemEdit", Action);
        if (!Item) Item = MenuItemOf(Main, "dxBarSubItemEffects", Action);
        ASSERT_TRUE(Item) << Action->GetName();
        PostItemClick(Item);
        break;
      }
      case TRoad::Quick: {
        POINT P;
        ASSERT_TRUE(QuickButton(Main, Action, P)) << Action->GetName() << " shows no button on the Quick toolbar";
        ClickAt(P);
        break;
      }
      case TRoad::WaveformMenu: {
        // The entry that runs the command (several sub-menus hold an "End").
        std::vector<std::string> Path;
        TMenuItem* Items = Main->PopupMenu->GetItems();
        for (int I = 0; I < Items->GetCount() && Path.empty(); ++I) {
          TMenuItem* Item = Items->GetItem(I);
          // An entry belongs to the command when both run the same handler. Path gets one caption
          // for a top-level entry and two for one in a sub-menu; once it is filled, the loop
          // conditions stop the search at that first match.
          if (Item->OnClick == Action->OnExecute) Path = {Item->GetCaption()};
          for (int J = 0; J < Item->GetCount() && Path.empty(); ++J)
            if (Item->GetItem(J)->OnClick == Action->OnExecute)
              Path = {Item->GetCaption(), Item->GetItem(J)->GetCaption()};
        }
        ASSERT_FALSE(Path.empty()) << Action->GetName() << " is not in the waveform's menu";
        ChooseFromWaveformMenu(Main, Main->ActiveDocument(), Path);
        break;
      }
    }
    // A changed fingerprint alone is not enough: the queued dialog answer and file name must be
    // used up too, or they would be left for the next command. The wait gives up after ten
    // seconds.
    EXPECT_TRUE(PumpUntil(
        [&] { return TModalAnswers::AllAnswered() && Main->OpenNames.empty() && Fingerprint(E) != Before; }, 10000))
        << Action->GetName() << " did nothing";
    // Handles what is still queued once the change first shows, so the caller reads a settled
    // state.
    Pump();
  }

  // The user clicks the waveform a quarter of the way in: the cursor moves there.
  void ClickWaveform(TAudioEditor2* E) {
    // Worked out afresh on each call, because a command may have changed the length: a quarter is
    // frame 4000 of 16000, but 2000 once a trim has left 8000.
    const TAudioEditorLayout L = LayoutAudioEditor(*E, E->GetClientWidth(), E->GetClientHeight());
    POINT P{L.XOf(E->GetLength() / 4), (L.Wave.top + L.Wave.bottom) / 2};
    ClientToScreen(E->GetHandle(), &P);
    ClickAt(P);
    Pump();
  }
};

}  // namespace

TEST_F(UndoSteps, EachCommandIsOneStepBackToTheSelectionItStartedFromAndRedoToTheOneItEndedWith) {
  StartMain();
  Main->RealPopups = true;
  // QuickButton finds nothing for a button that is cut off, so the window gets all the width there
  // is.
  ShowWindow(Main->GetHandle(), SW_MAXIMIZE);
  Pump();
  // Two seconds make 16000 frames. The selection below covers the middle 8000, and its cursor at
  // 1000 lies outside it, so an Undo that merely put the cursor at the selection's start would be
  // caught.
  constexpr int Rate = 8000, Frames = 2 * Rate;
  // Selected: 0:00:00.500 to 0:00:01.500 with the cursor left at 0:00:00.125, as
  // Select Specified Time leaves it; otherwise only the cursor, at 0:00:00.750.
  const TPositions Selected{true, 4000, 12000, 1000}, Cursor{false, 6000, 6000, 6000};
  const std::string Longer = Folder + "longer.wav", Short = Folder + "short.wav";
  // 12000 frames against 8000 selected leave 4000 over. The two files hold constant levels of
  // opposite sign.
  WriteConstantWav(Longer, Rate, 2, 12000, 3000);  // longer than the selection
  WriteConstantWav(Short, Rate, 2, 2000, -3000);
  // Rows are filled by position and may stop early; the members left out keep the defaults given
  // here. A new member belongs at the end, with a default.
  struct TRow {
    // A pointer to member, so the table names the action and the loop looks it up on Main.
    TAction* TMainForm::*Action;
    TRoad Road;
    // A reference to Selected or Cursor above, which outlive the table. Do not give a row a
    // temporary here.
    const TPositions& Start;
    const char* Dialog = nullptr;  // the form that asks first
    TAnswer Answer = nullptr;
    std::string File = "";       // chosen in the open dialog
    bool Edits = true;           // false: the command leaves no step
    bool MakesDocument = false;  // it makes a new document and activates it
  };
  // The rows share one running program and its clipboard, though each gets a fresh document, so
  // their order matters.
  const TRow Rows[] = {
      // The Edit menu; the copy serves the pastes after it.
      {&TMainForm::ActionCopy, TRoad::Keys, Selected, nullptr, nullptr, "", false},
      {&TMainForm::ActionCut, TRoad::Keys, Selected},
      {&TMainForm::ActionPaste, TRoad::Keys, Cursor},
      {&TMainForm::ActionPaste, TRoad::WaveformMenu, Selected},
      {&TMainForm::ActionPasteMix, TRoad::Menu, Cursor, "TPasteMixForm", MixBy(false)},
      {&TMainForm::ActionDelete, TRoad::Keys, Selected},
      {&TMainForm::ActionMixFile, TRoad::Quick, Selected, "TPasteMixForm", MixBy(true), Longer},
      {&TMainForm::ActionRepeatLoop, TRoad::Quick, Selected, "TRepeatLoopForm", RepeatTimes("2")},
      {&TMainForm::ActionRepeatLoop, TRoad::Menu, Cursor, "TRepeatLoopForm", RepeatTimes("1")},
      {&TMainForm::ActionTrim, TRoad::Keys, Selected},
      {&TMainForm::ActionTrim, TRoad::WaveformMenu, Selected},
      {&TMainForm::ActionTrimStart, TRoad::Keys, Selected},
      {&TMainForm::ActionTrimStart, TRoad::Quick, Cursor},
      {&TMainForm::ActionTrimEnd, TRoad::Quick, Selected},
      {&TMainForm::ActionTrimEnd, TRoad::Keys, Cursor},
      {&TMainForm::ActionSplitIntoTwo, TRoad::Quick, Selected, nullptr, nullptr, "", true, true},
      {&TMainForm::ActionSplitIntoTwo, TRoad::Menu, Cursor, nullptr, nullptr, "", true, true},
      {&TMainForm::ActionCopyToNew, TRoad::Quick, Selected, nullptr, nullptr, "", false, true},
      {&TMainForm::ActionSilenceSelect, TRoad::Menu, Selected},
      {&TMainForm::ActionInsertSilenceBegin, TRoad::Menu, Selected, "TInsertSilenceForm", SilenceOf("250")},
      {&TMainForm::ActionInsertSilenceCurrent, TRoad::Quick, Selected, "TInsertSilenceForm", SilenceOf("250")},
      {&TMainForm::ActionInsertSilenceEnd, TRoad::WaveformMenu, Selected, "TInsertSilenceForm", SilenceOf("250")},
      {&TMainForm::ActionInsertFileBegin, TRoad::Menu, Selected, nullptr, nullptr, Short},
      {&TMainForm::ActionInsertFileCurrent, TRoad::Quick, Cursor, nullptr, nullptr, Short},
      {&TMainForm::ActionInsertFileEnd, TRoad::WaveformMenu, Selected, nullptr, nullptr, Short},
      {&TMainForm::ActionSelectAll, TRoad::Keys, Selected, nullptr, nullptr, "", false},
      {&TMainForm::ActionSelectToStart, TRoad::Menu, Selected, nullptr, nullptr, "", false},
      {&TMainForm::ActionSelectToEnd, TRoad::Menu, Cursor, nullptr, nullptr, "", false},
      // The effects: nothing selected takes the whole document (the fades need a selection).
      {&TMainForm::ActionAmplify, TRoad::Quick, Cursor, "TAmplifyForm", EffectOk()},
      {&TMainForm::ActionNormalize, TRoad::Quick, Selected, "TNormalizeForm", EffectOk()},
      {&TMainForm::ActionDynamicRangeCompressor, TRoad::Quick, Selected, "TDynamicRangeCompressorForm", EffectOk()},
      {&TMainForm::ActionHighPass, TRoad::Menu, Cursor, "THighPassForm", EffectOk()},
      {&TMainForm::ActionEqualizer, TRoad::Menu, Selected, "TEqualizerForm", EffectOk()},
      {&TMainForm::ActionEcho, TRoad::Menu, Selected, "TEchoForm", EffectOk()},
      {&TMainForm::ActionReverb, TRoad::WaveformMenu, Selected, "TReverbForm", EffectOk()},
      {&TMainForm::ActionReverse, TRoad::Menu, Selected},
      {&TMainForm::ActionFadeIn, TRoad::WaveformMenu, Selected},
      {&TMainForm::ActionFadeOut, TRoad::Menu, Selected},
      {&TMainForm::ActionFadeOutAndTrim, TRoad::Menu, Selected},
      {&TMainForm::ActionFadeOutAndTrim, TRoad::WaveformMenu, Selected},
      {&TMainForm::ActionCrossFade, TRoad::Menu, Selected, "TCossFadeForm", EffectOk()},
      {&TMainForm::ActionEnvelope, TRoad::Menu, Cursor, "TEnvelopeForm", EffectOk()},
      {&TMainForm::ActionMixStereo, TRoad::Menu, Selected, "TMixStereoForm", EffectOk()},
      {&TMainForm::ActionNoiseReduction, TRoad::Menu, Selected, "TNoiseReductionForm", EffectOk()},
      {&TMainForm::ActionSpeedChange, TRoad::Menu, Selected, "TSpeedChangeForm", EffectOk()},
      {&TMainForm::ActionPitchChange, TRoad::WaveformMenu, Cursor, "TPitchChangeForm", EffectOk()},
      {&TMainForm::ActionPhaser, TRoad::Menu, Selected, "TPhaserForm", EffectOk()},
      {&TMainForm::ActionFlanger, TRoad::Menu, Selected, "TFlangerForm", EffectOk()},
      {&TMainForm::ActionChorus, TRoad::Menu, Cursor, "TChorusForm", EffectOk()},
  };
  // In the order of TRoad, whose value is the index.
  const char* const RoadNames[] = {"keys", "menu", "Quick toolbar", "waveform menu"};
  TdxBarItem* RedoItem = MenuItemOf(Main, "dxBarSubItemEdit", Main->ActionRedo);
  ASSERT_TRUE(RedoItem);
  for (const TRow& Row : Rows) {
    TAction* Action = Main->*Row.Action;
    SCOPED_TRACE(Action->GetName() + " by " + RoadNames[int(Row.Road)]);
    TChildForm* Doc = NewDocument(Rate, 2, Frames);
    TAudioEditor2* E = Doc->AudioEditor;
    // The selection is switched off before the cursor is set: in a cursor row nothing sets start
    // and end, yet the check below wants both at 6000 with the cursor. In a selection row the
    // cursor is set first and has to stay at 1000 while the range is set.
    E->SetSelectionActive(false);
    E->SetCursor(Row.Start.Cursor);
    if (Row.Start.Active) {
      E->SetSelectionActive(true);
      E->SetSelStart(Row.Start.Start);
      E->SetSelEnd(Row.Start.End);
    }
    ASSERT_EQ(Row.Start, PositionsOf(E));
    const std::vector<float> Original = AudioOf(E);
    // Queued before the command runs, since a modal dialog holds up its caller until it is
    // answered.
    if (Row.Dialog) TModalAnswers::Add(Row.Dialog, Row.Answer);
    if (!Row.File.empty()) Main->OpenNames = {Row.File};

    RunBy(Row.Road, Action, E);
    if (Row.MakesDocument) {
      // The new document starts as what it holds: Undo there takes nothing away.
      TChildForm* Made = Main->ActiveDocument();
      ASSERT_NE(Doc, Made);
      const std::vector<float> Held = AudioOf(Made->AudioEditor);
      EXPECT_FALSE(Held.empty());
      EXPECT_FALSE(Made->AudioEditor->CanUndo());
      SetForegroundWindow(Main->GetHandle());
      Made->AudioEditor->SetFocus();
      // Sent directly, not through RunBy, which would report a failure when nothing changes, and
      // no change is just what is wanted here.
      SendChord(Main->ActionUndo->GetShortCut());
      Pump();
      EXPECT_TRUE(Held == AudioOf(Made->AudioEditor)) << "the new document's first Undo changed it";
      Made->AudioEditor->SetTag(DocumentSaved);
      // The made document has to go so that the source is active again; the rest of the row works
      // on the source.
      Free(Made);
      Pump();
      ASSERT_EQ(Doc, Main->ActiveDocument());
    }
    // Copy To New passes through both this block and the one above, while Split goes on to the
    // Undo checks because it also edits its source.
    if (!Row.Edits) {
      EXPECT_FALSE(E->CanUndo()) << "a command that changes no audio left a step";
      EXPECT_TRUE(Original == AudioOf(E));
      E->SetTag(DocumentSaved);
      Free(Doc);
      Pump();
      continue;
    }
    ASSERT_TRUE(E->CanUndo());
    // Audio and positions are noted before the click below moves the cursor; Redo is measured
    // against them.
    const std::vector<float> Done = AudioOf(E);
    const TPositions Ended = PositionsOf(E);

    ClickWaveform(E);
    // Makes sure the click really moved something. Otherwise an Undo that ignored positions could
    // pass unnoticed.
    ASSERT_NE(Ended, PositionsOf(E));
    RunBy(TRoad::Keys, Main->ActionUndo, E);
    EXPECT_TRUE(Original == AudioOf(E)) << "Undo did not give back the audio";
    // The place before the command is wanted, not the one just clicked.
    EXPECT_EQ(Row.Start, PositionsOf(E));
    // The document was new, so after one Undo its history has to be empty.
    EXPECT_FALSE(E->CanUndo()) << "the command left more than one step";
    EXPECT_FALSE(Doc->IsModified());

    ClickWaveform(E);
    PostItemClick(RedoItem);
    // Only one step was undone, so the Redo is done when nothing is left to redo.
    EXPECT_TRUE(PumpUntil([&] { return !E->CanRedo(); }, 10000));
    Pump();
    EXPECT_TRUE(Done == AudioOf(E)) << "Redo did not give back the edited audio";
    EXPECT_EQ(Ended, PositionsOf(E));

    // A second Undo, this time without a click before it, shows that the Redo kept the step's
    // audio and starting positions intact.
    RunBy(TRoad::Keys, Main->ActionUndo, E);
    EXPECT_TRUE(Original == AudioOf(E));
    EXPECT_EQ(Row.Start, PositionsOf(E)) << "after a Redo";
    E->SetTag(DocumentSaved);
    Free(Doc);
    Pump();
  }
}
