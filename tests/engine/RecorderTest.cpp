// Silence skipping slice by slice, and the recorder on a machine without a sound
// device.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/devices/SilenceSkipper.h"
#include "engine/devices/TAudioRecord2.h"
#include "framework/OwnedObject.h"

namespace {

// Segments of (10 ms slices, level) at 1000 Hz mono: 10 samples a slice.
// Levels: 0.1 is -20 dB, 0.001 is -60 dB.
TSampleArray Signal(const std::vector<std::pair<int, float>>& segments) {
  TSampleArray s;
  // Each segment starts at -level and has an even number of samples, so the sign keeps alternating
  // across segments. Whole slices can therefore be left out and the rest still equals a signal
  // built from the kept segments alone.
  for (auto [slices, level] : segments)
    for (int i = 0; i < slices * 10; ++i) s.push_back(i % 2 ? level : -level);
  return s;
}

}  // namespace

TEST(SilenceSkipper, KeepsSoundFromItsFirstSliceAndLeavesOutEveryPauseAsLongAsTheRelease) {
  const float L = 0.1f, Q = 0.001f;
  const struct {
    const char* Name;
    int AttackMs;
    std::vector<std::pair<int, float>> In, Kept;
  } Cases[] = {
      {"silence, sound, silence", 30, {{5, Q}, {10, L}, {10, Q}}, {{10, L}}},
      {"a blip shorter than the attack", 30, {{5, Q}, {2, L}, {10, Q}}, {}},
      {"a dip shorter than the release", 30, {{8, L}, {4, Q}, {8, L}, {10, 0}}, {{8, L}, {4, Q}, {8, L}}},
      {"no attack time", 0, {{3, Q}, {1, L}, {2, Q}, {1, L}}, {{1, L}, {2, Q}, {1, L}}},
      {"sound again after a release", 20, {{3, L}, {6, Q}, {1, L}, {2, L}}, {{3, L}, {1, L}, {2, L}}},
      {"a dip inside the attack", 30, {{2, Q}, {1, L}, {2, Q}, {2, L}, {10, Q}}, {{1, L}, {2, Q}, {2, L}}},
      {"a click before the sound", 30, {{1, L}, {5, Q}, {3, L}}, {{3, L}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSilenceSkipper S;
    // Both thresholds, -45 dB, lie between the two levels. The release of 50 ms is five slices: a
    // dip of four is kept, a pause of five or more is left out from its first slice. An attack of
    // 30 ms is three loud slices, and a short dip does not restart the count: 1 loud, 2 quiet, 2
    // loud is kept whole.
    S.Configure(1000, 1, -45, C.AttackMs, -45, 50);
    const TSampleArray In = Signal(C.In);
    TSampleArray Kept;
    // Blocks that do not fall on slice boundaries.
    for (size_t At = 0; At < In.size(); At += 7) {
      // Seven samples never fill a slice of ten, so the skipper has to carry a part slice from
      // call to call.
      TSampleArray Part = S.Process(In.data() + At, std::min<size_t>(7, In.size() - At));
      Kept.insert(Kept.end(), Part.begin(), Part.end());
    }
    EXPECT_EQ(Signal(C.Kept), Kept);
  }
}

TEST(Recorder, WithoutADeviceReportsWhatAUserWouldBeTold) {
  TOwned<TAudioRecord2> R(TAudioRecord2::Create(nullptr));
  EXPECT_EQ(0, R->GetDeviceCount());
  const int D = R->GetDefaultDevice();
  R->SelectDevice(D);
  EXPECT_EQ(0, R->GetSelectedDevice());
  EXPECT_FALSE(R->IsDeviceUsable());
  EXPECT_EQ("", R->GetDeviceName());
  EXPECT_EQ(0, R->GetLineCount());
  R->SelectLine(1);
  EXPECT_FALSE(R->HasLineVolume());
  R->SetFormat(44100, 2);
  // Does not throw without a device; the failure shows in the error state.
  R->StartCapture();
  EXPECT_NE(0, R->GetErrorState());
  EXPECT_FALSE(R->IsCapturing());
  EXPECT_TRUE(R->GetRecordedBlock().empty());
  // Stopping after a failed start has to be harmless.
  R->StopCapture();
}
