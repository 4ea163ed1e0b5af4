// Leaves silence out of a recording. It looks at the audio in slices of 10 ms.
// While waiting it keeps nothing: a sound above the attack level starts a
// candidate, which is kept, from its first slice on, once the sound has been
// above that level for the attack time in all; a dip in it as long as the
// release time drops it (a click, not a start). While keeping, a pause below the
// release level is held back: when the sound comes back before the release time
// has passed, the pause is kept as it was; when the pause lasts the release time,
// all of it is left out and the skipper waits again. Levels are peaks in dB of
// full scale over all channels. A recording starts out waiting.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/store/SampleArray.h"

class TSilenceSkipper {
public:
  void Configure(int rate, int channels, double attackDb, int attackMs, double releaseDb, int releaseMs);
  // Back to waiting, with nothing held.
  void Reset();
  // The part of these interleaved samples to keep; a slice cut by the end of
  // the block goes on with the next block.
  TSampleArray Process(const float* samples, size_t count);
  // At the end of the input: what a slice cut short would keep, judged as a
  // slice; then back to waiting.
  TSampleArray Finish();
  bool IsKeeping() const { return Keeping; }

private:
  void Slice(const float* samples, size_t count, TSampleArray& kept);
  void Keep(TSampleArray& kept);

  int Channels = 2;
  size_t SliceSamples = 882;
  double SliceMs = 10;
  double AttackDb = -45, ReleaseDb = -45;
  double AttackMs = 100, ReleaseMs = 300;
  bool Keeping = false;
  double AboveMs = 0;    // of the candidate, while waiting
  double QuietMs = 0;    // of the pause held last
  TSampleArray Held;     // a candidate while waiting, a pause while keeping
  TSampleArray Partial;  // the start of a slice
};
