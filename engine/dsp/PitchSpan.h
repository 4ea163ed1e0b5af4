#pragma once
// Pitch without tempo on a span too short for the time stretch to lay its own
// segments (up to 0.42 s). The span and the audio either side are first read at the
// new rate by the resampler (factor 100 / percent input frames a frame, so
// every frequency moves by 1 / factor); the output is then made of short
// grains of that, each placed at the span's own pace: a grain holds what the
// input held about where it lies in time. Grains follow each other by a
// cross-fade, each starting where it best continues the one before (the
// splice search, shared by all channels so that they keep their image), so
// that a steady tone goes on without a dip and noise keeps its level.
//
// The first frame out is the input's first. Where audio follows (anchored),
// the last few milliseconds bend the reading back onto the input's last frame
// and its pace: the rate eases from the new one to the original, and the
// last grain is chosen among the starts that such a bend can reach within
// its limits, so that a tone's last join stays clean. The span then meets
// the audio after it without a step, and away from its ends the pitch is
// exactly the one asked. Only a span too short for a single join within those
// limits (shorter than about a period of its sound) comes out as it was.
#include <cstddef>
#include <memory>
#include <vector>

namespace dsp {

class TResampler;

class TPitchSpan {
public:
  TPitchSpan(int channels, int sampleRate, double factor);
  ~TPitchSpan();
  // Frames of the audio either side that a span reads at most.
  std::size_t GetContextFrames() const;
  // Spans up to this many frames are made here.
  std::size_t GetLongestSpan() const { return FLongest; }
  // input: before frames, then the span (frames), then after frames,
  // interleaved; after > 0 anchors the end. Appends frames frames to output.
  void Make(const float *input, std::size_t before, std::size_t frames, std::size_t after, std::vector<float> &output);

private:
  // A grain: output frames from Out on read the resampled audio from Read on.
  struct TGrain {
    std::ptrdiff_t Out = 0, Read = 0;
  };
  // Grains up to where the bend begins (Bend, the span's length when free),
  // and the bend's reach: the input position the last frame reads is the
  // last grain's own plus Shift.
  struct TPlan {
    std::vector<TGrain> Grains;
    std::ptrdiff_t Bend = 0, Hop = 0, Overlap = 0;
    double Shift = 0, Similarity = 0;
    bool Made = false;
  };
  // Lays grains for a bend of bend frames (0: a free end).
  TPlan Plan(std::size_t frames, std::size_t bend, bool anchored);
  // Where grain out, continuing previous, best starts among the reads from
  // low to high; prefer where the span's pace puts it.
  std::ptrdiff_t Splice(const TGrain &previous, std::ptrdiff_t out, std::ptrdiff_t overlap, std::ptrdiff_t low,
                        std::ptrdiff_t high, std::ptrdiff_t prefer, double &similarity);
  // The bend's extra reach (input frames, over its length) that keeps its rate
  // within limits, lowest and highest.
  void BendLimits(double &low, double &high) const;
  // The input position frame t (0..1) of a bend reads, beyond the plain
  // reading at the new rate.
  double BendOffset(double t, double length, double shift) const;
  // Frame of the padded input at position (between frames), band-limited to
  // cutoff of the Nyquist frequency.
  void ReadAt(double position, double cutoff, float *frame) const;
  const float *Resampled(std::ptrdiff_t index) const { return FResampled.data() + index * FChannels; }

  int FChannels, FSampleRate;
  double FFactor;
  std::size_t FLongest, FSearch;
  std::unique_ptr<TResampler> FResampler;
  // The padded input: real audio where given, mirrored beyond; FOrigin the
  // index of the span's first frame.
  std::vector<float> FAudio;
  std::ptrdiff_t FOrigin = 0;
  // The span read at the new rate: frame i holds input position i * FStep.
  std::vector<float> FResampled;
  double FStep = 1;
  std::ptrdiff_t FLastRead = 0; // the last frame at or before the span's last
};

} // namespace dsp
