// The working folder holds what the history can still bring back: the place
// of a step that can no longer be undone or redone is given back or used
// again as soon as the step drops out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "EngineTestSupport.h"

namespace {

constexpr int kRate = 44100;
constexpr int64_t kFileFrames = TAudioBlock::kFrames * 3 + 777;

// An editor that stores in work, opened on a 16-bit stereo WAV file of noise
// in dir.
TOwned<TAudioEditor2> OpenNoise(const TTempFolder& dir, const TTempFolder& work) {
  TBytes data(size_t(kFileFrames) * 4);
  uint32_t seed = 11;
  for (size_t i = 0; i < data.size(); i += 2) {
    seed = seed * 1664525u + 1013904223u;
    const int16_t v = int16_t(int32_t(seed) >> 18);
    std::memcpy(&data[i], &v, 2);
  }
  const std::string path = dir.File("song.wav");
  WriteBytes(path, MakeWav(1, 16, 2, kRate, data));
  auto e = Make<TAudioEditor2>();
  e->SetWorkingFolder(work.Path());
  e->OpenAudioFile(path, 0);
  return e;
}

void SelectAll(TAudioEditor2& e) {
  e.SetSelectionActive(true);
  e.SetSelStart(0);
  e.SetSelEnd(e.GetLength());
}

// What the document holds as floats: the most a step's audio takes.
int64_t FloatBytes(const TAudioEditor2& e) { return int64_t(e.GetLength()) * e.GetChannels() * 4; }

}  // namespace

// Each effect tried on the whole file and undone before the next: a new edit
// drops the step that could be redone, and its place goes to the next result,
// so that the folder never holds more than two results.
TEST(WorkingSpace, AnUndoneStepGivesItsPlaceToTheNextEdit) {
  TTempFolder dir, work;
  auto e = OpenNoise(dir, work);
  const std::vector<float> original = AllSamples(*e);
  const std::function<void(TAudioEditor2&)> road[] = {
      [](TAudioEditor2& e) { e.GetEffects()->Echo(200, 70, 0); },
      [](TAudioEditor2& e) {
        e.GetEffects()->Equalizer({0.3f, 0.5f, 0, 0, 0, 0, 0, 0, 0.3f, 0.4f, 0.5f, 0.6f},
                                  {31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 6000, 9000, 12000, 16000});
      },
      [](TAudioEditor2& e) { e.GetEffects()->PitchChange(150); },
      [](TAudioEditor2& e) { e.GetEffects()->SpeedChange(70); },
      [](TAudioEditor2& e) { e.ConvertFormat(48000, 2); },
      [](TAudioEditor2& e) { e.GetEffects()->Echo(300, 50, 20); },
  };
  int64_t largest = 0;
  for (size_t step = 0; step < std::size(road); ++step) {
    SCOPED_TRACE("step " + std::to_string(step + 1));
    SelectAll(*e);
    road[step](*e);
    largest = std::max(largest, FloatBytes(*e));
    const std::vector<float> result = AllSamples(*e);
    EXPECT_LE(work.Bytes(), 2 * largest);
    e->Undo();
    ASSERT_EQ(AllSamples(*e), original);
    EXPECT_LE(work.Bytes(), 2 * largest);
    // What can be redone is whole, wherever the next results were written.
    e->Redo();
    ASSERT_EQ(AllSamples(*e), result);
    e->Undo();
  }
  e.reset();
  EXPECT_EQ(work.Bytes(), 0);
}

// A step that drops off the end of a full history gives its place back.
TEST(WorkingSpace, TheOldestStepOfAFullHistoryGivesItsPlaceBack) {
  TTempFolder dir, work;
  auto e = OpenNoise(dir, work);
  e->SetSelectionActive(true);
  e->SetSelStart(1000);
  e->SetSelEnd(TAudioBlock::kFrames * 2);
  e->GetEffects()->Echo(200, 70, 0);
  EXPECT_GT(work.Bytes(), 0);
  // Deleted: only the history holds the echo now.
  e->DeleteSelection();
  const std::vector<float> left = AllSamples(*e);
  int steps = 0;
  while (work.Bytes() > 0 && steps < 1000) {
    e->SetSelectionActive(false);
    e->SetCursor(0);
    e->GetEffects()->InsertSilence(1);
    ++steps;
  }
  EXPECT_EQ(work.Bytes(), 0);
  // It went with the step that held it, not before.
  int undone = 0;
  while (e->CanUndo()) e->Undo(), ++undone;
  EXPECT_EQ(undone, steps);
  EXPECT_EQ(AllSamples(*e), left);
}
