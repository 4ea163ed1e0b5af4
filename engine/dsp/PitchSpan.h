#pragma once
// Pitch without tempo on a span too short for the time stretch to lay its own
// segments (up to 0.42 s). The span and the audio either side are first read at the
// new rate by the resampler (factor 100 / percent input frames a frame, so
// every frequency moves by 1 / factor); the output is then made of short
// grains of that, each placed at the span's own pace: a grain holds what the
// input held about where it lies in time. Grains follow each other by a
// cross-fade, each starting where it best continues the one before (the
// splice search, shared by all channels so that they keep their image), so
// that a steady tone goes on without a dip and noise keeps its level; where
// no start within reach continues a tone cleanly (a low one, whose periods
// the range cuts), the grain reads on where the one before would have, off
// the pace for a while.
//
// The first frame out is the input's first, the last (where audio follows,
// anchored) the input's last. A tone's joins can only jump by whole periods,
// so what the span's reading gains on the input is made up at its ends: over
// the last few milliseconds the reading bends back onto the input's last
// frame and its pace, the rate easing from the new one to the original while
// keeping, on average, the new one where its limits allow (else a short span
// comes out partly at the old pitch), and
// where the last join cannot land cleanly within that bend's limits, the first
// few milliseconds bend too, from the input's first frame and pace onto the
// new rate, reaching the first grain wherever the last join needs the grains
// to lie. The span then meets the audio either side without a step, and away
// from its ends the pitch is exactly the one asked. Where the channels hold
// different tones, whose joins no shared jump suits, and each channel alone
// joins as a steady tone, or as a sound that repeats clearly better than
// the shared joins do (a note struck in one), each channel is made as a
// mono file of it would be. Only a span too short for a single join within
// those limits (shorter than about a period of its sound) comes out as it
// was.
#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/dsp/KaiserSinc.h"

namespace dsp {

class TResampler;
class TSpliceSearch;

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
  void Make(const float* input, std::size_t before, std::size_t frames, std::size_t after, std::vector<float>& output);

private:
  // A grain: output frames from Out on read the resampled audio from Read on.
  struct TGrain {
    std::ptrdiff_t Out = 0, Read = 0;
  };
  // The grains from Lead (where the start bend ends; 0: none) up to Bend
  // (where the end bend begins; the span's length when free), and the
  // bends' reach: the input position the first frame reads is the first
  // grain's own less LeadShift, the last frame's the last grain's plus Shift.
  // Similarity: the least alike of the joins.
  struct TPlan {
    std::vector<TGrain> Grains;
    std::ptrdiff_t Lead = 0, Bend = 0, Hop = 0, Overlap = 0;
    double LeadShift = 0, Shift = 0, Similarity = 0;
    bool Made = false;
  };
  // Resampled frames a grain reads beyond the span's pace at most: its search
  // and its length.
  double Margin() const;
  // The padded input and the span read at the new rate.
  void Prepare(const float* input, std::size_t before, std::size_t frames, std::size_t after);
  // The plan with the shortest bends that join a tone cleanly.
  TPlan Choose(std::size_t frames, bool anchored);
  // Lays grains for bends of lead and bend frames (bend 0: a free end),
  // giving up, unmade, once its joins are no more alike than bar and not
  // those of a steady tone.
  void Plan(std::size_t frames, std::size_t lead, std::size_t bend, bool anchored, double bar, TPlan& plan);
  // Where grain out, continuing previous, best starts among the reads from
  // low to high; prefer where the span's pace puts it.
  std::ptrdiff_t Splice(const TGrain& previous, std::ptrdiff_t out, std::ptrdiff_t overlap, std::ptrdiff_t low,
                        std::ptrdiff_t high, std::ptrdiff_t prefer, double& similarity);
  std::ptrdiff_t SpliceAfresh(const TGrain& previous, std::ptrdiff_t out, std::ptrdiff_t overlap, std::ptrdiff_t low,
                              std::ptrdiff_t high, std::ptrdiff_t prefer, double& similarity);
  // A splice search over that many starts, made once for each overlap and
  // length of its transform: setting one up costs more than a search.
  TSpliceSearch& Searcher(std::size_t overlap, std::size_t positions);
  // How alike the plan's joins are in one channel, the least alike counting.
  double Alike(const TPlan& plan, std::size_t channel) const;
  // How alike the resampled audio from read on is to that from went on over
  // overlap frames, in one channel or all (channel < 0), up to where between
  // two frames a tone's best falls; 1 where there is nothing to hear.
  double JoinAlike(std::ptrdiff_t went, std::ptrdiff_t read, std::ptrdiff_t overlap, int channel) const;
  // The plan's frames, one channel of them or all (channel < 0).
  void Render(const TPlan& plan, std::ptrdiff_t frames, bool anchored, float* out) const;
  // A bend's reading over reach frames with extra reach shift: its position
  // beyond the plain reading at the new rate at t (0..1, from the grain to
  // the untouched audio), and its fastest rate.
  double BendOffset(double t, double reach, double shift) const;
  double FastestRate(double reach, double shift) const;
  // The extra reach of an even bend: the nearest to none within limits.
  double EvenShift(double reach) const;
  // Frame of the padded input at position (between frames), band-limited to
  // cutoff of the Nyquist frequency.
  void ReadAt(double position, double cutoff, float* frame) const;
  const float* Resampled(std::ptrdiff_t index) const { return FResampled.data() + index * FChannels; }

  int FChannels, FSampleRate;
  double FFactor;
  std::size_t FLongest, FSearch;
  // A bend's extra reach (input frames, over its length) that keeps its rate
  // within limits, lowest and highest.
  double FRateLeast = 0, FRateMost = 0;
  // The limits the plans being laid keep to: those, or nearer the new pitch.
  double FLeast = 0, FMost = 0;
  std::unique_ptr<TResampler> FResampler;
  // The padded input: real audio where given, mirrored beyond; FOrigin the
  // index of the span's first frame.
  std::vector<float> FAudio;
  std::ptrdiff_t FOrigin = 0;
  // The span read at the new rate: frame i holds input position i * FStep.
  std::vector<float> FResampled;
  double FStep = 1;
  // Of a multi-channel span: each channel on its own, made when needed.
  std::vector<std::unique_ptr<TPitchSpan>> FChannelSpans;
  // By transform size: one search takes every overlap in turn, keeping what
  // it took.
  std::map<std::size_t, std::unique_ptr<TSpliceSearch>> FSearchers;
  // The splices found on the span read at the new rate, by their arguments,
  // in order: kept from span to span, where a tree's nodes would come and go.
  struct TSplice {
    using TKey = std::array<std::ptrdiff_t, 7>;
    TKey Key;
    std::ptrdiff_t Read;
    double Similarity;
  };
  std::vector<TSplice> FSplices;
  // A plan being tried, and its grains' lengths.
  TPlan FTried;
  std::vector<std::ptrdiff_t> FLengths;
  const TKaiserWindowTable& FWindow;
  mutable std::vector<double> FTaps;  // ReadAt's kernel
  mutable TKaiserWindowTable::TTurns FTurns;
  std::vector<float> FChannelInput, FChannelOutput;
};

}  // namespace dsp
