#include "engine/dsp/LevelGuard.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/MillisecondPower.h"

namespace dsp {

namespace {

// A level window of 10 ms, the five milliseconds before the middle of one
// and the five after it: one period or more of tones down to 100 Hz, whose
// level then varies little with where the window starts.
constexpr std::int64_t Reach = 5;
// How much louder (in mean square) the output may be: half a dB, within which
// a shift's joins may raise a steady sound, and a low tone varies with where
// the window starts.
constexpr double Tolerance = 1.122;

// Drops the values of milliseconds before `before` from values, which start at
// millisecond base.
void DropBefore(std::vector<double>& values, std::int64_t& base, std::int64_t before) {
  const std::int64_t drop = std::min<std::int64_t>(before - base, static_cast<std::int64_t>(values.size()));
  if (drop <= 0) return;
  values.erase(values.begin(), values.begin() + drop);
  base += drop;
}

}  // namespace

TLevelGuard::TLevelGuard(int channels, int sampleRate, std::size_t ahead)
    : FChannels(channels),
      FMilli(std::max(1, sampleRate / 1000)),
      FAhead((static_cast<std::int64_t>(ahead) + FMilli - 1) / FMilli) {}

void TLevelGuard::Reset() {
  FSource = {};
  FOutput = {};
  FHeld.clear();
  FHeldAt = 0;
  FEased.clear();
  FEasedBase = 0;
  FGains = {};
  FSourceLevels = {};
}

void TLevelGuard::TPower::Add(const float* frames, std::size_t count, int channels, std::int64_t milli) {
  AddMillisecondPower(frames, count, channels, milli, Base, Frames, Sums);
}

double TLevelGuard::TPower::At(std::int64_t j) const {
  return j < Base || j - Base >= static_cast<std::int64_t>(Sums.size()) ? 0 : Sums[static_cast<std::size_t>(j - Base)];
}

double TLevelGuard::TPower::Level(std::int64_t j, std::int64_t milli, int channels) const {
  // A window that would reach past either end of the stream lies against
  // that end instead, so that it always holds as much of the sound: a part
  // of a period would weigh a tone by where it stops.
  std::int64_t first = j - Reach, last = j + Reach - 1;
  if (first < 0) last -= first, first = 0;
  if (Ended) {
    if (Frames == 0) return 0;
    const std::int64_t end = (Frames - 1) / milli;
    if (last > end) first = std::max<std::int64_t>(0, first - (last - end)), last = end;
  }
  double sum = 0;
  for (std::int64_t k = first; k <= last; ++k) sum += At(k);
  const std::int64_t frames = (Ended ? std::min(Frames, (last + 1) * milli) : (last + 1) * milli) - first * milli;
  return sum / static_cast<double>(std::max<std::int64_t>(1, frames) * channels);
}

void TLevelGuard::TPower::Forget(std::int64_t before) { DropBefore(Sums, Base, before); }

void TLevelGuard::TMemo::Forget(std::int64_t before) { DropBefore(Values, Base, before); }

double TLevelGuard::Gain(std::int64_t j) {
  return FGains.Get(j, [this](std::int64_t m) {
    const double out = FOutput.Level(m, FMilli, FChannels);
    if (out <= 0) return 1.0;
    // The loudest of the source ahead, as far as it takes to allow the output.
    double allowed = 0;
    for (std::int64_t k = m; k <= m + FAhead; ++k) {
      allowed = std::max(allowed,
                         FSourceLevels.Get(k, [this](std::int64_t n) { return FSource.Level(n, FMilli, FChannels); }));
      if (out <= allowed * Tolerance) return 1.0;
    }
    return std::sqrt(allowed * Tolerance / out);
  });
}

double TLevelGuard::Eased(std::int64_t j) {
  // Each millisecond's gain is reckoned once, when the first frame needs it.
  if (j < FEasedBase) j = FEasedBase;
  while (FEasedBase + static_cast<std::int64_t>(FEased.size()) <= j) {
    const std::int64_t k = FEasedBase + static_cast<std::int64_t>(FEased.size());
    // Low enough for every window that holds a frame of millisecond k or of
    // a neighbour it eases towards, so that each of them keeps within its
    // bound however the gain moves inside it.
    double gain = 1;
    for (std::int64_t w = k - Reach; w <= k + Reach + 1; ++w) gain = std::min(gain, Gain(w));
    FEased.push_back(gain);
  }
  return FEased[static_cast<std::size_t>(j - FEasedBase)];
}

void TLevelGuard::Source(const float* frames, std::size_t count) { FSource.Add(frames, count, FChannels, FMilli); }

void TLevelGuard::Process(const float* frames, std::size_t count, std::vector<float>& output) {
  FOutput.Add(frames, count, FChannels, FMilli);
  Hand(frames, count, output);
}

void TLevelGuard::Flush(std::vector<float>& output) {
  FSource.Ended = FOutput.Ended = true;
  Hand(nullptr, 0, output);
}

void TLevelGuard::Hand(const float* fresh, std::size_t freshCount, std::vector<float>& output) {
  const std::int64_t heldEnd = FHeldAt + static_cast<std::int64_t>(FHeld.size()) / FChannels;
  const std::int64_t end = heldEnd + static_cast<std::int64_t>(freshCount);
  // Frame n in millisecond j eases between the middles of j - 1, j and
  // j + 1, whose gains read the windows about the milliseconds up to
  // j + 1 + Reach + 1, and the source as far ahead again.
  std::int64_t known = FHeldAt;
  while (known < end) {
    const std::int64_t j = known / FMilli;
    if (!FOutput.Knows(j + 2 + 2 * Reach, FMilli) || !FSource.Knows(j + 2 + 2 * Reach + FAhead, FMilli)) break;
    known = std::min(end, (j + 1) * FMilli);
  }
  // The frames known go to the output as they are, held ones first, and are
  // lowered there: each frame is copied once.
  const std::size_t start = output.size(), ch = static_cast<std::size_t>(FChannels);
  const auto fromHeld = static_cast<std::size_t>(std::min(known, heldEnd) - FHeldAt) * ch;
  const auto fromFresh = static_cast<std::size_t>(std::max(known, heldEnd) - heldEnd) * ch;
  output.insert(output.end(), FHeld.begin(), FHeld.begin() + static_cast<std::ptrdiff_t>(fromHeld));
  output.insert(output.end(), fresh, fresh + fromFresh);
  for (std::int64_t n = FHeldAt; n < known;) {
    const std::int64_t j = n / FMilli;
    const std::int64_t last = std::min(known, (j + 1) * FMilli);
    const double here = Eased(j), before = Eased(j - 1), after = Eased(j + 1);
    // Where none of the three lowers, the millisecond stays as it is.
    if (here < 1 || before < 1 || after < 1) {
      const double middle = (static_cast<double>(j) + 0.5) * static_cast<double>(FMilli);
      for (std::int64_t m = n; m < last; ++m) {
        const double at = static_cast<double>(m) + 0.5;
        const double there = at < middle ? before : after;
        const double share = std::fabs(at - middle) / static_cast<double>(FMilli);
        const auto gain = static_cast<float>(here + (there - here) * share);
        float* frame = output.data() + start + static_cast<std::size_t>(m - FHeldAt) * ch;
        if (gain < 1)
          for (int c = 0; c < FChannels; ++c) frame[c] *= gain;
      }
    }
    n = last;
  }
  // What is not yet known is held.
  FHeld.erase(FHeld.begin(), FHeld.begin() + static_cast<std::ptrdiff_t>(fromHeld));
  FHeld.insert(FHeld.end(), fresh + fromFresh, fresh + freshCount * ch);
  FHeldAt = known;
  // What the next frames still read: the gains of the windows about the
  // millisecond before theirs, and those windows.
  const std::int64_t keep = FHeldAt / FMilli - 2 - 2 * Reach;
  FSource.Forget(keep);
  FOutput.Forget(keep);
  FGains.Forget(keep);
  FSourceLevels.Forget(keep);
  DropBefore(FEased, FEasedBase, FHeldAt / FMilli - 1);
}

}  // namespace dsp
