#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dsp {

// Where a sound sets in at once out of quiet (a consonant, a plucked string,
// a word out of a quiet room's noise): a millisecond from which the next two
// are louder than -70 dBFS and, as the next ten, at least 12 dB louder than
// the 10 ms that end 2 ms before it
// (the power summed over the channels). Feed the input in order,
// in any blocks; the onsets found do not depend on them.
class TOnsetFinder {
public:
  TOnsetFinder(int channels, int sampleRate);
  void Reset();
  // The audio just before the first frame (count frames, the nearest last),
  // before the first Add; where none is given, silence is.
  void Lead(const float* frames, std::size_t count);
  void Add(const float* frames, std::size_t count);
  // Every onset before this frame is known.
  std::uint64_t GetKnown() const;
  // The first onset (its millisecond's first frame) from frame from on and
  // before frame to; frames before from are no longer asked for. Given the
  // last cut (since, at most from), an onset less than 20 ms after it counts
  // only where its first 10 ms are also 12 dB louder than all the sound
  // since that cut: so short a piece cannot take a new pitch, and is cut off
  // only where it is faint (a word's first breath), not where the sound has
  // been rising all along.
  std::optional<std::uint64_t> Find(std::uint64_t from, std::uint64_t to,
                                    std::optional<std::uint64_t> since = std::nullopt);

private:
  // Mean square per sample of milliseconds [first, last).
  double Level(std::uint64_t first, std::uint64_t last) const;

  int FChannels;
  std::uint64_t FMilli;
  // Each millisecond's sum of squares, from millisecond FBase on, counting
  // from the first kept before the first frame.
  std::vector<double> FSums;
  std::uint64_t FBase = 0, FFrames = 0;
};

}  // namespace dsp
