/*
 * Cuts a stream into slices of about 10 ms, takes the peak of each and passes it on, holds it or
 * drops it, depending on whether the skipper is waiting or keeping. Process carries an unfinished
 * slice over to the next call in Partial, Slice judges and appends to the caller's array, and
 * Finish judges the remainder and resets.
 */
#include "engine/devices/SilenceSkipper.h"

#include <algorithm>
#include <cmath>

void TSilenceSkipper::Configure(int rate, int channels, double attackDb, int attackMs, double releaseDb,
                                int releaseMs) {
  Channels = std::max(1, channels);
  const int frames = std::max(1, rate / 100);
  SliceSamples = size_t(frames) * Channels;
  // The real slice length, since the frame count is rounded down: 11025 Hz gives 110 frames, about
  // 9.977 ms.
  SliceMs = frames * 1000.0 / std::max(1, rate);
  AttackDb = attackDb;
  ReleaseDb = releaseDb;
  AttackMs = std::max(0, attackMs);
  ReleaseMs = std::max(0, releaseMs);
  Reset();
}

void TSilenceSkipper::Reset() {
  Keeping = false;
  AboveMs = QuietMs = 0;
  Held.clear();
  Partial.clear();
}

TSampleArray TSilenceSkipper::Process(const float* samples, size_t count) {
  TSampleArray kept;
  size_t at = 0;
  if (!Partial.empty()) {
    const size_t take = std::min(count, SliceSamples - Partial.size());
    Partial.insert(Partial.end(), samples, samples + take);
    at = take;
    // The whole block went into Partial without completing a slice.
    if (Partial.size() < SliceSamples) return kept;
    TSampleArray whole;
    whole.swap(Partial);
    Slice(whole.data(), whole.size(), kept);
  }
  for (; at + SliceSamples <= count; at += SliceSamples) Slice(samples + at, SliceSamples, kept);
  Partial.assign(samples + at, samples + count);
  return kept;
}

TSampleArray TSilenceSkipper::Finish() {
  TSampleArray kept;
  if (!Partial.empty()) {
    TSampleArray last;
    last.swap(Partial);
    Slice(last.data(), last.size(), kept);
  }
  Reset();
  return kept;
}

void TSilenceSkipper::Keep(TSampleArray& kept) {
  kept.insert(kept.end(), Held.begin(), Held.end());
  Held.clear();
  QuietMs = 0;
}

void TSilenceSkipper::Slice(const float* samples, size_t count, TSampleArray& kept) {
  float peak = 0;
  for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
  // Zero has no logarithm; minus infinity lies below any finite level. A peak of 0.5 gives about
  // -6 dB.
  const double level = peak > 0 ? 20 * std::log10(double(peak)) : -HUGE_VAL;
  if (Keeping) {
    if (level >= ReleaseDb) {
      // The held pause goes out before this slice, which keeps the samples in order.
      Keep(kept);
      kept.insert(kept.end(), samples, samples + count);
      return;
    }
    Held.insert(Held.end(), samples, samples + count);
    QuietMs += SliceMs;
    // The small allowance absorbs rounding in the summed lengths: with 10 ms slices and 300 ms,
    // the 30th quiet slice ends the keeping.
    if (QuietMs + 1e-9 < ReleaseMs) return;
    // A pause as long as the release time: none of it is kept.
    Held.clear();
    Keeping = false;
    AboveMs = QuietMs = 0;
    return;
  }
  if (level > AttackDb) {
    Held.insert(Held.end(), samples, samples + count);
    AboveMs += SliceMs;
    // Only an unbroken dip counts towards the release time, whereas AboveMs goes on adding up
    // across dips.
    QuietMs = 0;
    if (AboveMs + 1e-9 < AttackMs) return;
    Keep(kept);
    Keeping = true;
    return;
  }
  if (Held.empty()) return;
  // Quiet slices within a candidate are held too, so that a kept start has no gaps.
  Held.insert(Held.end(), samples, samples + count);
  QuietMs += SliceMs;
  if (QuietMs + 1e-9 < ReleaseMs) return;
  Held.clear();
  AboveMs = QuietMs = 0;
}
