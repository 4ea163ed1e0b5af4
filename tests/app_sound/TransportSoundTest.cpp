// The transport while a document plays, heard through the sound device of
// scripts/lib/sound.sh: going to the start or the end and the seek steps move
// what is heard, and the time display follows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/TimeText.h"
#include "engine/AudioOutput.h"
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
};

// What was heard, as the stretches of the document it came from. Silent frames
// (the device's fill where the next buffer came late, the padding at the end)
// are left out.
std::vector<TRun> HeardRuns(const sound_device::TPlayed& P) {
  std::vector<TRun> Runs;
  for (size_t I = 0; I + 1 < P.Samples.size(); I += 2) {
    if (P.Samples[I] == 0 && P.Samples[I + 1] == 0) continue;
    const int Frame = (P.Samples[I] - 1) | (P.Samples[I + 1] - 1) << 14;
    if (!Runs.empty() && Runs.back().To == Frame) ++Runs.back().To;
    else Runs.push_back({Frame, Frame + 1});
  }
  return Runs;
}

std::string RunsText(const std::vector<TRun>& Runs) {
  std::string T;
  for (const TRun& R : Runs) T += std::to_string(R.From) + ".." + std::to_string(R.To) + " ";
  return T;
}

// The milliseconds of a time label's text (0:00:02.500).
int LabelMs(const std::string& Text) {
  int H = 0, M = 0, S = 0, Ms = 0;
  return std::sscanf(Text.c_str(), "%d:%d:%d.%d", &H, &M, &S, &Ms) == 4 ? ((H * 60 + M) * 60 + S) * 1000 + Ms : -1;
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

}  // namespace

// Home, F7, F8 and End, and the buttons of Go to Start and Fast Forward, while
// the document plays from its third second: the sound goes on from the start,
// two thousand frames back or on from where it was, and stops at the end; the
// time display shows the new place.
TEST_F(TransportSound, TheTransportMovesWhatIsHeardWhilePlaying) {
  StartMain();
  const std::string Path = Folder + "count.wav";
  WriteSampleWav(Path, Rate, 2, Frames, FrameSample);
  TChildForm* Doc = Open(Path);
  TAudioEditor2* E = Doc->AudioEditor;
  SetForegroundWindow(Main->GetHandle());
  Pump();
  const int From = 2 * Rate;
  struct TRoad {
    const char* Name;
    std::function<void()> Apply;
    // Where the sound goes on, from the frame heard when it was applied; -1: it stops.
    std::function<int(int Heard)> Target;
    bool Steps;  // several steps of the held button, the last one's place reached
  };
  const auto Key = [&](TAction* A) { return [=] { SendChord(A->GetShortCut()); }; };
  const TRoad Roads[] = {
      {"Home", Key(Main->ActionStart), [](int) { return 0; }, false},
      {"F7", Key(Main->ActionRewind), [](int Heard) { return Heard - 2000; }, false},
      {"F8", Key(Main->ActionForword), [](int Heard) { return Heard + 2000; }, false},
      {"End", Key(Main->ActionEnd), [](int) { return -1; }, false},
      {"the Go to Start button", [&] { ClickAt(ButtonCentre(Main->ButtonStart)); }, [](int) { return 0; }, false},
      {"the Fast Forward button held",
       [&] {
         // Held for a few steps: the messages are taken one by one, since
         // the steps come as fast as they are handled.
         const int64_t Pressed = E->GetPlayPosition();
         MoveTo(ButtonCentre(Main->ButtonForword));
         SendButton(MOUSEEVENTF_LEFTDOWN);
         for (const DWORD Start = GetTickCount();
              E->GetPlayPosition() < Pressed + 3 * 2000 && GetTickCount() - Start < 3000;) {
           MSG M;
           if (!PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) continue;
           TranslateMessage(&M);
           DispatchMessageW(&M);
         }
         SendButton(MOUSEEVENTF_LEFTUP);
       },
       [](int Heard) { return Heard + 2000; }, true},
  };
  for (const TRoad& Road : Roads) {
    SCOPED_TRACE(Road.Name);
    sound_device::Clear();
    E->SetCursor(From);
    E->SetFocus();
    Main->ActionPlayExecute(nullptr);
    ASSERT_EQ(TAudioEditor2::psPlaying, E->GetPlayState());
    ASSERT_TRUE(PumpUntil([&] { return E->GetPlayPosition() > From + Rate / 2; }, 10000));
    Road.Apply();
    Pump();
    // What the time display shows then.
    const std::string Label = Main->LabelStart->GetCaption();
    // A moment of what follows, then the end of playing.
    const bool Ended = PumpUntil([&] { return E->GetPlayState() == TAudioEditor2::psIdle; }, 600);
    Main->ActionStopExecute(nullptr);
    Pump();
    // Stopped, the cursor stands where the transport put it.
    const int Moved = E->GetCursor();
    const std::vector<TRun> Runs = HeardRuns(sound_device::ReadPlayed());
    SCOPED_TRACE(RunsText(Runs));
    ASSERT_GE(Runs.size(), 1u);
    // Heard from where playing began, up to about where the transport acted.
    EXPECT_EQ(From, Runs.front().From);
    const int Heard = Runs.front().To;
    EXPECT_GE(Heard, From + Rate / 2 - Rate / 20);
    const int Target = Road.Target(Heard);
    if (Target < 0) {
      // Nothing more is heard: the document's end was reached.
      EXPECT_TRUE(Ended);
      EXPECT_EQ(1u, Runs.size());
      EXPECT_EQ(Frames, Moved);
      EXPECT_EQ(FormatMsTime(Frames * 1000 / Rate), Label);
      continue;
    }
    ASSERT_GE(Runs.size(), 2u);
    // The sound goes on from the new place without a break: the place the last
    // step put the cursor, which lies where the step is from what was heard.
    const TRun& After = Runs.back();
    EXPECT_NEAR(Moved, After.From, Rate / 50);
    if (Road.Steps) {
      // Each step from the place the last one reached.
      EXPECT_GE(Runs.size(), 3u);
      for (size_t I = 1; I < Runs.size(); ++I) EXPECT_GT(Runs[I].From, Runs[I - 1].From);
      EXPECT_GT(Moved, Target);
    } else {
      EXPECT_NEAR(Target, Moved, Rate / 4);
    }
    EXPECT_GT(After.To - After.From, Rate / 4);
    if (!Road.Steps) {
      EXPECT_EQ(2u, Runs.size());
    }
    // The time display follows the sound to its new place.
    EXPECT_GE(LabelMs(Label), Moved * 1000 / Rate - 1) << Label;
    EXPECT_LE(LabelMs(Label), After.To * 1000 / Rate + 1) << Label;
  }
}
