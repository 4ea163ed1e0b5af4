// The transport while a document plays, heard through the sound device of
// scripts/lib/sound.sh: the Options that start playing after an open and after
// an edit, going to the start or the end and the seek steps move what is
// heard, and the time display follows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/GlobalVars.h"
#include "app/TimeText.h"
#include "engine/devices/AudioOutput.h"
#include "framework/Action.h"
#include "framework/Label.h"
#include "skins/PngSpeedButton.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/SoundDevice.h"

namespace {

constexpr int Rate = 8000;
// Long enough that the held button never reaches the end.
constexpr int Frames = 30 * Rate;

// Every frame tells its own number: the left channel its low 14 bits, the
// right one the rest, each plus one, so that no frame of the document is silent.
int FrameSample(int Frame, int Channel) { return Channel == 0 ? (Frame & 0x3FFF) + 1 : (Frame >> 14) + 1; }

// A stretch of the document heard without a break.
struct TRun {
  int From, To;  // frames From .. To - 1
  int At;        // where it began in what was played, in frames
};

// What was heard, as the stretches of the document it came from. Silent frames
// (the device's fill where the next buffer came late, the padding at the end)
// are left out.
std::vector<TRun> HeardRuns(const sound_device::TPlayed& P) {
  std::vector<TRun> Runs;
  for (size_t I = 0; I + 1 < P.Samples.size(); I += 2) {
    if (P.Samples[I] == 0 && P.Samples[I + 1] == 0) continue;
    const int Frame = (P.Samples[I] - 1) | (P.Samples[I + 1] - 1) << 14;
    if (!Runs.empty() && Runs.back().To == Frame)
      ++Runs.back().To;
    else
      Runs.push_back({Frame, Frame + 1, int(I / 2)});
  }
  return Runs;
}

std::string RunsText(const std::vector<TRun>& Runs) {
  std::string T;
  for (const TRun& R : Runs) T += std::to_string(R.From) + ".." + std::to_string(R.To) + " ";
  return T;
}

// Takes the messages one by one for Ms milliseconds: a held button's steps come
// as fast as they are handled.
void PumpFor(DWORD Ms) {
  for (const DWORD Start = GetTickCount(); GetTickCount() - Start < Ms;) {
    MSG M;
    if (!PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) continue;
    TranslateMessage(&M);
    DispatchMessageW(&M);
  }
}

POINT ButtonCentre(TGraphicControl* Button) {
  POINT P{Button->GetLeft() + Button->GetWidth() / 2, Button->GetTop() + Button->GetHeight() / 2};
  ClientToScreen(Button->GetParent()->GetHandle(), &P);
  return P;
}

class TransportSound : public MainFixture {
protected:
  void SetUp() override {
    MainFixture::SetUp();
    ASSERT_FALSE(sound_device::Folder().empty()) << "run through scripts/test, which provides the sound device";
    SetAudioOutputFactory(nullptr);
  }
};

// What the editor said of the play cursor each time it moved, and what the
// time display showed then.
struct TPlaceLog {
  TAudioEditor2* Editor;
  TLabel* Display;
  TNotifyEvent Shown;  // the main window's own handler, which runs first
  std::vector<std::pair<int, std::string>> Places;

  void Changed(TObject* Sender) {
    Shown(Sender);
    Places.push_back({int(Editor->GetPlayPosition()), Display->GetCaption()});
  }
  // The entry of the move to Frame and the one before it (where the sound was
  // as the transport acted); -1 when the cursor never went there.
  int MoveTo(int Frame) const {
    for (int I = int(Places.size()) - 1; I > 0; --I)
      if (Places[I].first == Frame && Places[I - 1].first != Frame) return I;
    return -1;
  }
};

// The first stretch heard, from where playing began, as far as it has come.
int HeardFrom(int From) {
  const std::vector<TRun> Runs = HeardRuns(sound_device::ReadPlayed());
  return !Runs.empty() && Runs.front().From == From ? Runs.front().To : From;
}

}  // namespace

// Home, F7, F8 and End, and the Go to Start button, while the document plays
// from its third second: the sound goes on from the start, two thousand frames
// back or on from where it was, and stops at the end; nothing more of where it
// was is heard once the transport has acted, and the time display shows the
// new place at once.
TEST_F(TransportSound, TheTransportMovesWhatIsHeardWhilePlaying) {
  StartMain();
  const std::string Path = Folder + "count.wav";
  WriteSampleWav(Path, Rate, 2, Frames, FrameSample);
  TChildForm* Doc = Open(Path);
  TAudioEditor2* E = Doc->AudioEditor;
  SetForegroundWindow(Main->GetHandle());
  Pump();
  TPlaceLog Log{E, Main->LabelStart, E->OnChangePlayPosition, {}};
  E->OnChangePlayPosition = TNotifyEvent(&Log, &TPlaceLog::Changed);
  const int From = 2 * Rate;
  struct TRoad {
    const char* Name;
    std::function<void()> Apply;
    // Where the sound goes on, from the frame playing when it was applied; -1: it stops.
    std::function<int(int Playing)> Target;
  };
  const auto Key = [&](TAction* A) { return [=] { SendChord(A->GetShortCut()); }; };
  const TRoad Roads[] = {
      {"Home", Key(Main->ActionStart), [](int) { return 0; }},
      {"F7", Key(Main->ActionRewind), [](int Playing) { return Playing - 2000; }},
      {"F8", Key(Main->ActionForword), [](int Playing) { return Playing + 2000; }},
      {"End", Key(Main->ActionEnd), [](int) { return -1; }},
      {"the Go to Start button", [&] { ClickAt(ButtonCentre(Main->ButtonStart)); }, [](int) { return 0; }},
  };
  for (const TRoad& Road : Roads) {
    SCOPED_TRACE(Road.Name);
    sound_device::Clear();
    Log.Places.clear();
    E->SetCursor(From);
    E->SetFocus();
    Main->ActionPlayExecute(nullptr);
    ASSERT_EQ(TAudioEditor2::psPlaying, E->GetPlayState());
    // Half a second heard without a break: what the device played, not what it
    // says it has, which runs ahead of that by as much as the machine is loaded.
    ASSERT_TRUE(PumpUntil([&] { return HeardFrom(From) >= From + Rate / 2; }, 10000)) << HeardFrom(From);
    Road.Apply();
    Pump();
    // The transport has acted: what was heard of where the sound was is all
    // that will be.
    const int HeardAsItActed = HeardFrom(From);
    // The end played, or a quarter of a second of the new place heard.
    const bool Ended = Road.Target(0) < 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
          if (Ended) return E->GetPlayState() == TAudioEditor2::psIdle;
          const std::vector<TRun> Runs = HeardRuns(sound_device::ReadPlayed());
          return Runs.size() >= 2 && Runs.back().To - Runs.back().From >= Rate / 4;
        },
        10000));
    Main->ActionStopExecute(nullptr);
    Pump();
    // Stopped, the cursor stands where the transport put it.
    const int Moved = E->GetCursor();
    const std::vector<TRun> Runs = HeardRuns(sound_device::ReadPlayed());
    SCOPED_TRACE(RunsText(Runs));
    ASSERT_GE(Runs.size(), 1u);
    EXPECT_EQ(From, Runs.front().From);
    EXPECT_EQ(HeardAsItActed, Runs.front().To);
    // The move, with the place the sound was at as the transport acted, and the
    // time display then.
    const int At = Log.MoveTo(Moved);
    ASSERT_GT(At, 0) << "the editor told of no move to " << Moved;
    const int Playing = Log.Places[At - 1].first;
    EXPECT_GE(Playing, From + Rate / 2);
    EXPECT_EQ(FormatMsTime(int(std::llround(Moved * 1000.0 / Rate))), Log.Places[At].second);
    const int Target = Road.Target(Playing);
    if (Target < 0) {
      // Nothing more is heard: the document's end was reached.
      EXPECT_EQ(1u, Runs.size());
      EXPECT_EQ(Frames, Moved);
      continue;
    }
    // The sound goes on from the new place without a break.
    EXPECT_EQ(Target, Moved);
    ASSERT_EQ(2u, Runs.size());
    EXPECT_EQ(Moved, Runs.back().From);
  }
}

// Rewind and Fast Forward held for half a second, idle and while the document
// plays: the steps come every 10 ms all the while, 2000 frames each. What is
// heard while Rewind is held comes from further back at each piece, and while
// Fast Forward is held from further on, faster than playing goes; released, the
// sound goes on from where the last step put the cursor.
TEST_F(TransportSound, HeldSeekButtonsStepEveryTenMillisecondsAndTheSoundFollows) {
  StartMain();
  const std::string Path = Folder + "count-long.wav";
  const int Length = 120 * Rate;
  WriteSampleWav(Path, Rate, 2, Length, FrameSample);
  TChildForm* Doc = Open(Path);
  TAudioEditor2* E = Doc->AudioEditor;
  SetForegroundWindow(Main->GetHandle());
  Pump();
  constexpr DWORD HeldMs = 500;
  const int From = 60 * Rate;
  const struct {
    const char* Name;
    TPngSpeedButton* Button;
    int Direction;
    bool Playing;
  } Cases[] = {{"Rewind idle", Main->ButtonRewind, -1, false},
               {"Fast Forward idle", Main->ButtonForword, 1, false},
               {"Rewind playing", Main->ButtonRewind, -1, true},
               {"Fast Forward playing", Main->ButtonForword, 1, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    sound_device::Clear();
    E->SetCursor(From);
    E->SetFocus();
    int Heard = From;
    if (C.Playing) {
      Main->ActionPlayExecute(nullptr);
      ASSERT_EQ(TAudioEditor2::psPlaying, E->GetPlayState());
      ASSERT_TRUE(PumpUntil([&] { return E->GetPlayPosition() > From + Rate / 2; }, 10000));
      Heard = int(E->GetPlayPosition());
    }
    MoveTo(ButtonCentre(C.Button));
    const DWORD Pressed = GetTickCount();
    SendButton(MOUSEEVENTF_LEFTDOWN);
    PumpFor(HeldMs);
    SendButton(MOUSEEVENTF_LEFTUP);
    const DWORD Held = GetTickCount() - Pressed;
    // Released while playing, the sound goes on: more than a quarter of a second
    // of it heard without a break, what the device played.
    if (!C.Playing)
      Settle();
    else
      ASSERT_TRUE(PumpUntil(
          [&] {
            const std::vector<TRun> Runs = HeardRuns(sound_device::ReadPlayed());
            return Runs.size() >= 2 && Runs.back().To - Runs.back().From > Rate / 4;
          },
          10000));
    Main->ActionStopExecute(nullptr);
    Pump();
    // Stopped, the cursor stands where the last step put it.
    const int Moved = E->GetCursor();
    const int Steps = (Moved - Heard) * C.Direction / 2000;
    // About one step for every 10 ms held, from where the sound was at the press
    // (the press and the release may be taken a little after they were sent).
    EXPECT_GE(Steps, int(Held / 10) * 3 / 4) << Held << " ms held";
    EXPECT_LE(Steps, int(Held / 10) * 5 / 4 + 3) << Held << " ms held";
    if (!C.Playing) continue;
    const std::vector<TRun> Runs = HeardRuns(sound_device::ReadPlayed());
    SCOPED_TRACE(RunsText(Runs));
    ASSERT_GE(Runs.size(), 5u);
    EXPECT_EQ(From, Runs.front().From);
    // Released, the sound goes on from the cursor's place without a break.
    const TRun& After = Runs.back();
    EXPECT_NEAR(Moved, After.From, Rate / 50);
    EXPECT_GT(After.To - After.From, Rate / 4);
    // The pieces heard while the button was held: each from further on in its
    // direction, and over the whole hold many times faster than playing.
    const std::vector<TRun> During(Runs.begin() + 1, Runs.end() - 1);
    ASSERT_GE(During.size(), 4u);
    for (size_t I = 1; I < During.size(); ++I) EXPECT_GT((During[I].From - During[I - 1].From) * C.Direction, 0) << I;
    const int Went = (During.back().From - During.front().From) * C.Direction;
    const int Took = During.back().At - During.front().At;
    EXPECT_GT(Went, 3 * Took) << "the held button went no faster than playing";
  }
}

// Play After Open and Play After Edit, each on and off: a file opened with
// Ctrl+O, and a selection deleted with Del, play at once from the cursor (the
// file's first frame; what followed the selection) where the option is on,
// and nothing is played where it is off.
TEST_F(TransportSound, TheOptionsPlayAfterAnOpenAndAnEdit) {
  StartMain();
  const std::string Path = Folder + "count.wav";
  WriteSampleWav(Path, Rate, 2, Frames, FrameSample);
  SetForegroundWindow(Main->GetHandle());
  Pump();
  const int SelFrom = Rate, SelTo = 2 * Rate;
  const struct {
    const char* Name;
    bool TGlobalVars::*Option;
    std::function<void()> Act;
    int HeardFrom;  // the frame of the file heard first
  } Roads[] = {
      {"an open", &TGlobalVars::OP_PlayAfterOpened,
       [&] {
         Main->OpenNames.push_back(Path);
         SendChord(Main->ActionOpenFile->GetShortCut());
       },
       0},
      {"an edit", &TGlobalVars::OP_PlayAfterEdit,
       [&] {
         TAudioEditor2* E = Open(Path)->AudioEditor;
         E->SetSelectionActive(true);
         E->SetSelStart(SelFrom);
         E->SetSelEnd(SelTo);
         E->SetFocus();
         Pump();
         SendChord(Main->ActionDelete->GetShortCut());
       },
       SelTo},
  };
  for (const auto& Road : Roads)
    for (bool On : {true, false}) {
      SCOPED_TRACE(std::string("after ") + Road.Name + (On ? ", the option on" : ", the option off"));
      sound_device::Clear();
      GlobalVarsRecord->*Road.Option = On;
      Road.Act();
      Pump();
      GlobalVarsRecord->*Road.Option = false;
      TAudioEditor2* E = Main->ActiveEditor();
      ASSERT_NE(nullptr, E);
      // The command was done: the file open, the selection gone.
      EXPECT_EQ(Frames - (Road.HeardFrom ? SelTo - SelFrom : 0), int(E->GetLength()));
      if (On) {
        ASSERT_TRUE(PumpUntil(
            [&] {
              const std::vector<TRun> Runs = HeardRuns(sound_device::ReadPlayed());
              return !Runs.empty() && Runs.front().To - Runs.front().From >= Rate / 4;
            },
            10000));
        Main->ActionStopExecute(nullptr);
        Pump();
        const std::vector<TRun> Runs = HeardRuns(sound_device::ReadPlayed());
        SCOPED_TRACE(RunsText(Runs));
        ASSERT_FALSE(Runs.empty());
        EXPECT_EQ(Road.HeardFrom, Runs.front().From);
      } else {
        EXPECT_EQ(TAudioEditor2::psIdle, E->GetPlayState());
        EXPECT_TRUE(HeardRuns(sound_device::ReadPlayed()).empty());
      }
      FreeDocuments();
    }
}
