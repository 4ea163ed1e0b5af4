#include "engine/dsp/OnsetFinder.h"

#include <algorithm>

#include "engine/dsp/MillisecondPower.h"

namespace dsp {

namespace {

// The quiet before an onset: 10 ms (a period of the lowest voices, so that
// their pulses are no onsets), ending 2 ms before it, so that an attack that
// begins late in the millisecond before does not count as quiet.
constexpr std::uint64_t QuietMs = 10, GapMs = 2;
// Milliseconds kept before the first frame, for the quiet of an onset early
// in it: the audio given before it, else silence (nothing comes before a file).
constexpr std::uint64_t BeforeMs = QuietMs + GapMs;
// The onset itself: its first 2 ms loud enough to be heard over the quiet,
// and 10 ms that stay so, so that a click is no onset.
constexpr std::uint64_t AttackMs = 2, HeldMs = 10;
constexpr double Rise = 15.85;  // 12 dB, in power
// Words recorded quietly start at -60 dBFS and below: the first of their
// sound still rises well out of a 16-bit file's noise.
constexpr double Audible = 1e-7;  // -70 dBFS, in mean square
// A piece shorter than this is mostly the bends that meet the audio either
// side at its old pitch.
constexpr std::uint64_t ShortPieceMs = 20;

}  // namespace

TOnsetFinder::TOnsetFinder(int channels, int sampleRate)
    : FChannels(channels), FMilli(static_cast<std::uint64_t>(std::max(1, sampleRate / 1000))) {
  Reset();
}

void TOnsetFinder::Reset() {
  FSums.assign(BeforeMs, 0.0);
  FBase = FFrames = 0;
}

void TOnsetFinder::Lead(const float* frames, std::size_t count) {
  if (FFrames > 0) return;
  // Millisecond k before the first frame holds frames count - k ms on, as far
  // as they reach.
  for (std::uint64_t k = 1; k <= BeforeMs && (k - 1) * FMilli < count; ++k) {
    double sum = 0;
    const std::uint64_t end = count - (k - 1) * FMilli, first = end > FMilli ? end - FMilli : 0;
    for (std::uint64_t i = first * FChannels; i < end * FChannels; ++i)
      sum += static_cast<double>(frames[i]) * frames[i];
    FSums[BeforeMs - k] = sum;
  }
}

void TOnsetFinder::Add(const float* frames, std::size_t count) {
  // Milliseconds count from BeforeMs before the first frame.
  auto counted = static_cast<std::int64_t>(FFrames);
  AddMillisecondPower(frames, count, FChannels, static_cast<std::int64_t>(FMilli),
                      static_cast<std::int64_t>(FBase) - static_cast<std::int64_t>(BeforeMs), counted, FSums);
  FFrames = static_cast<std::uint64_t>(counted);
}

std::uint64_t TOnsetFinder::GetKnown() const {
  const std::uint64_t whole = FFrames / FMilli;
  return whole >= HeldMs ? (whole - HeldMs + 1) * FMilli : 0;
}

double TOnsetFinder::Level(std::uint64_t first, std::uint64_t last) const {
  double sum = 0;
  for (std::uint64_t j = first; j < last; ++j) sum += FSums[j - FBase];
  return sum / static_cast<double>((last - first) * FMilli * FChannels);
}

std::optional<std::uint64_t> TOnsetFinder::Find(std::uint64_t from, std::uint64_t to,
                                                std::optional<std::uint64_t> since) {
  // What no later question reads is let go. Milliseconds count from
  // BeforeMs before the first frame here.
  const std::uint64_t asked = std::min<std::uint64_t>(from / FMilli + BeforeMs, FBase + FSums.size());
  if (asked > FBase + QuietMs + GapMs + 4096) {
    const std::uint64_t keep = asked - QuietMs - GapMs;
    FSums.erase(FSums.begin(), FSums.begin() + static_cast<std::ptrdiff_t>(keep - FBase));
    FBase = keep;
  }
  to = std::min(to, GetKnown());
  for (std::uint64_t milli = (from + FMilli - 1) / FMilli; milli * FMilli < to; ++milli) {
    const std::uint64_t j = milli + BeforeMs;
    const double attack = Level(j, j + AttackMs);
    if (attack < Audible) continue;
    const double quiet = Level(j - GapMs - QuietMs, j - GapMs) * Rise;
    if (attack < quiet || Level(j, j + HeldMs) < quiet) continue;
    if (since && milli < *since / FMilli + ShortPieceMs &&
        Level(j, j + HeldMs) < Level(*since / FMilli + BeforeMs, j) * Rise)
      continue;
    return milli * FMilli;
  }
  return std::nullopt;
}

}  // namespace dsp
