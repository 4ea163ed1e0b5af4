// The working folder holds what the history can still bring back: the place
// of a step that can no longer be undone or redone is given back or used
// again as soon as the step drops out.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "EngineTestSupport.h"
#include "engine/store/WorkingFile.h"
#include "framework/Unicode.h"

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

// Spare threads make working files at once (the MPEG store's decoders), in
// folders no file of this run was made in yet: round after round, eight threads
// released together each make one, two of them in each of four new folders.
// Every folder is cleared of what a crashed run left there before this run's
// files lie in it, and every file is made and kept.
TEST(WorkingSpace, ThreadsMakingWorkingFilesAtOnceClearEachNewFolderOfWhatACrashLeft) {
  constexpr int kThreads = 8, kRounds = 24, kPerRound = kThreads / 2, kFolders = kRounds * kPerRound;
  TTempFolder root;
  std::vector<std::string> folders;
  for (int f = 0; f < kFolders; ++f) {
    folders.push_back(root.File("w" + std::to_string(f)));
    ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(folders.back()).c_str(), nullptr));
    // A working file no process holds any more.
    WriteBytes(folders.back() + "\\SonveltWork-1-1-1.tmp", TBytes(100, 1));
  }
  std::vector<std::shared_ptr<TWorkingFile>> made(size_t(kFolders) * 2);
  std::mutex failing;
  std::vector<std::string> failures;
  // The threads meet before each round and start it together.
  std::atomic<int> arrived{0}, round{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        if (++arrived == kThreads * (r + 1)) ++round;
        while (round.load() <= r) std::this_thread::yield();
        const int f = r * kPerRound + t / 2;
        try {
          made[size_t(f) * 2 + size_t(t % 2)] = TWorkingFile::Create(folders[size_t(f)]);
          made[size_t(f) * 2 + size_t(t % 2)]->Append("block", 5);
        } catch (const EAudioError& e) {
          std::lock_guard lock(failing);
          failures.push_back(e.what());
        }
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(std::vector<std::string>{}, failures);
  for (const std::string& folder : folders) {
    const std::vector<std::string> left = TTempFolder::ListOf(folder);
    EXPECT_EQ(2u, left.size()) << folder;
    EXPECT_EQ(left.end(), std::find(left.begin(), left.end(), "SonveltWork-1-1-1.tmp")) << folder;
  }
  made.clear();
  WaitForReleasedWorkingFiles();
  for (const std::string& folder : folders) {
    for (const std::string& f : TTempFolder::ListOf(folder)) DeleteFileW(Utf8ToWide(folder + "\\" + f).c_str());
    RemoveDirectoryW(Utf8ToWide(folder).c_str());
  }
}
