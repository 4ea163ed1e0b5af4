#include "engine/dsp/Resampler.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/dsp/AudioEffect.h"
#include "engine/dsp/KaiserSinc.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/rational.h>
#include <libswresample/swresample.h>
}

namespace dsp {

namespace {

// Input goes in in pieces of a thousand frames, or as many as make a thousand
// frames of output where it makes more: the library's buffers grow to the
// largest piece in and out, and every one it frees and takes again when it
// is set up again (Pitch Change does at every piece of sound, Speed Change at
// every run) costs its pages again where it is larger than a few ten
// kilobytes.
constexpr std::size_t Piece = 1 << 10;

// Filter taps at the lower rate, Kaiser beta and cutoff (of the lower Nyquist
// frequency): the window's transition runs from 0.91 to 0.99 with 108 dB in
// the stop band; measured, this costs less than the default of the sound
// tools users compare with.
constexpr int FilterSize = 160;
constexpr int KaiserBeta = 11;
constexpr double Cutoff = 0.95;

// The second stage's taps at the doubled rate and its Kaiser beta. The first
// stage leaves the audio below half the doubled rate's Nyquist frequency
// and its first image above 1.5 times it, a wide band for a short filter to
// fall in; less steep than this, its images add to the noise of a tone.
constexpr int SecondSize = 32;
constexpr int SecondBeta = 14;

SwrContext* NewStage(int channels, int inRate, int outRate, int filterSize, int beta, double cutoff) {
  AVChannelLayout layout;
  av_channel_layout_default(&layout, channels);
  SwrContext* swr = nullptr;
  int r =
      swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_FLT, outRate, &layout, AV_SAMPLE_FMT_FLT, inRate, 0, nullptr);
  av_channel_layout_uninit(&layout);
  if (r >= 0) r = av_opt_set_int(swr, "filter_size", filterSize, 0);
  if (r >= 0) r = av_opt_set_int(swr, "phase_shift", 10, 0);
  if (r >= 0) r = av_opt_set_int(swr, "exact_rational", 1, 0);
  if (r >= 0) r = av_opt_set_int(swr, "linear_interp", 1, 0);
  if (r >= 0) r = av_opt_set_int(swr, "filter_type", SWR_FILTER_TYPE_KAISER, 0);
  if (r >= 0) r = av_opt_set_int(swr, "kaiser_beta", beta, 0);
  if (r >= 0) r = av_opt_set_double(swr, "cutoff", cutoff, 0);
  if (r >= 0) r = swr_init(swr);
  if (r < 0) {
    swr_free(&swr);
    throw EDspError("The resampler cannot be set up.");
  }
  return swr;
}

// Puts count frames (none: the rest it holds) through one stage, appending to
// output; the frames appended.
int RunStage(SwrContext* swr, int channels, const float* input, int count, std::vector<float>& output) {
  const int capacity = swr_get_out_samples(swr, count) + 16;
  const std::size_t old = output.size();
  output.resize(old + static_cast<std::size_t>(capacity) * channels);
  auto* dst = reinterpret_cast<std::uint8_t*>(output.data() + old);
  const auto* src = reinterpret_cast<const std::uint8_t*>(input);
  const int done = swr_convert(swr, &dst, capacity, input ? &src : nullptr, count);
  if (done < 0) throw EDspError("The resampler failed.");
  output.resize(old + static_cast<std::size_t>(done) * channels);
  return done;
}

}  // namespace

void TResampler::TSwrFree::operator()(SwrContext* s) const { swr_free(&s); }

TResampler::TResampler(int channels, double step) : FChannels(channels), FStep(step) {
  // The step as the nearest ratio of whole numbers up to 100000, so that whole
  // percentages and their inverses (a pitch of 140 % reads 5 frames for 7)
  // get an exact filter bank of few phases.
  const AVRational ratio = step > 0 && step <= 1000 ? av_d2q(step, 100000) : AVRational{0, 1};
  Start(ratio.num, ratio.den);
}

TResampler::TResampler(int channels, int inRate, int outRate)
    : FChannels(channels), FStep(outRate > 0 ? static_cast<double>(inRate) / outRate : 0) {
  int in = 0, out = 0;
  if (inRate > 0 && outRate > 0) av_reduce(&in, &out, inRate, outRate, INT_MAX);
  Start(in, out);
}

void TResampler::Start(int inRate, int outRate) {
  FInRate = inRate;
  FOutRate = outRate;
  if (FInRate < 1 || FOutRate < 1 || FChannels < 1) throw EDspError("The resampler cannot use this step or format.");
  FTwoStages = FOutRate / 3 >= FInRate;
  Reset();
}

TResampler::~TResampler() = default;

void TResampler::Reset() {
  FInputFrames = FOutputFrames = 0;
  FLimit = UINT64_MAX;
  FLed = FFollowed = false;
  FHead.clear();
  FLast.clear();
  // One that has read nothing since it was set up is as good as new. One
  // that has is set up again over the filter it made, which is much cheaper
  // than a new one (Pitch Change starts afresh at every onset), unless it
  // still owes output dropped for a lead, which only a new one forgets.
  if (FSwr && !FUsed) return;
  FUsed = false;
  if (FSwr && !FDropping) {
    if (swr_init(FSwr.get()) < 0 || (FSecond && swr_init(FSecond.get()) < 0)) {
      FSwr.reset();
      throw EDspError("The resampler cannot be set up.");
    }
    return;
  }
  FDropping = false;
  FSecond.reset();
  FSwr.reset();
  // The library takes the cutoff as a share of the output's Nyquist
  // frequency and, where the rate rises, never below the input's: the band
  // would then end at the input's Nyquist frequency itself and leave the
  // images just above it barely halved. Given as a share of the output's,
  // the cut stays at Cutoff of the lower one either way.
  const int firstOut = FTwoStages ? 2 * FInRate : FOutRate;
  const double firstCutoff = Cutoff * std::min(1.0, static_cast<double>(FInRate) / firstOut);
  FSwr.reset(NewStage(FChannels, FInRate, firstOut, FilterSize, KaiserBeta, firstCutoff));
  // The second stage only takes away the first's images, far above the band.
  if (FTwoStages) FSecond.reset(NewStage(FChannels, 2 * FInRate, FOutRate, SecondSize, SecondBeta, Cutoff));
}

int TResampler::Pass(const float* input, int count, std::vector<float>& output, bool& gave) {
  if (!FSecond) {
    const int done = RunStage(FSwr.get(), FChannels, input, count, output);
    gave = done > 0;
    return done;
  }
  FMiddle.clear();
  const int middle = RunStage(FSwr.get(), FChannels, input, count, FMiddle);
  gave = middle > 0;
  // The second stage's rest only once the first has none left.
  if (middle == 0 && input) return 0;
  const int done = RunStage(FSecond.get(), FChannels, middle > 0 ? FMiddle.data() : nullptr, middle, output);
  gave = gave || done > 0;
  return done;
}

void TResampler::Convert(const float* input, std::size_t frames, std::vector<float>& output, std::uint64_t limit) {
  FUsed = true;
  const std::size_t piece =
      std::max<std::size_t>(1, Piece * static_cast<std::size_t>(FInRate) /
                                   std::max(static_cast<std::size_t>(FOutRate), static_cast<std::size_t>(FInRate)));
  do {
    const auto count = static_cast<int>(std::min(frames, piece));
    const std::size_t old = output.size();
    bool gave = false;
    const int done = Pass(input, count, output, gave);
    if (done > 0) FDropping = false;
    auto keep = static_cast<std::uint64_t>(done);
    keep = FOutputFrames >= limit ? 0 : std::min(keep, limit - FOutputFrames);
    output.resize(old + static_cast<std::size_t>(keep) * FChannels);
    FOutputFrames += keep;
    if (input) {
      input += static_cast<std::size_t>(count) * FChannels;
      frames -= static_cast<std::size_t>(count);
    } else if (!gave) {
      return;
    }
  } while (frames > 0 || !input);
}

std::size_t TResampler::GetLeadFrames() const {
  // The filter's whole length in input frames (the library widens it by the
  // step over the cutoff when it lowers the rate, by the cutoff alone when it
  // raises it), and a little more.
  const double widening = std::max(1.0, GetStep()) / Cutoff;
  const auto reach = static_cast<std::size_t>(std::ceil(FilterSize * widening)) + 2 + (FTwoStages ? SecondSize / 2 : 0);
  const auto numerator = static_cast<std::size_t>(FInRate);
  return numerator > reach ? 0 : (reach + numerator - 1) / numerator * numerator;
}

std::uint64_t TResampler::OutputRoom(std::uint64_t outputFrames) const {
  // A piece's and what the library holds back, the filter's length at most.
  return outputFrames + std::max<std::uint64_t>(Piece, OutputLength(Piece)) + OutputLength(2 * GetLeadFrames()) + 16;
}

std::uint64_t TResampler::OutputLength(std::uint64_t inputFrames) const {
  const auto in = static_cast<std::uint64_t>(FInRate), out = static_cast<std::uint64_t>(FOutRate);
  return (inputFrames * out + in - 1) / in;
}

void TResampler::TurnAbout(const float* edge, std::size_t frames, int direction, std::vector<float>& turned) const {
  const auto ch = static_cast<std::ptrdiff_t>(FChannels);
  turned.resize(frames * FChannels);
  for (std::size_t k = 1; k <= frames; ++k) {
    // Before the edge the frame k away lands k from the end; after it, k - 1 from the start.
    float* to = turned.data() + (direction < 0 ? frames - k : k - 1) * FChannels;
    TurnedAbout(edge, edge - direction * static_cast<std::ptrdiff_t>(k) * ch, to, FChannels);
  }
}

void TResampler::Lead(const float* before, std::size_t frames) {
  const std::size_t lead = GetLeadFrames();
  if (lead == 0 || frames < lead || FInputFrames != 0) return;
  FLed = FUsed = FDropping = true;
  // The output frames that fall on the lead: lead / step of them.
  SwrContext* last = FSecond ? FSecond.get() : FSwr.get();
  if (swr_drop_output(last, static_cast<int>(lead / static_cast<std::size_t>(FInRate) * FOutRate)) < 0)
    throw EDspError("The resampler failed.");
  // Every output frame of the lead is dropped.
  std::vector<float> none;
  bool gave = false;
  Pass(before + (frames - lead) * FChannels, static_cast<int>(lead), none, gave);
}

void TResampler::Process(const float* input, std::size_t frames, std::vector<float>& output) {
  if (frames == 0) return;
  const std::size_t lead = GetLeadFrames();
  std::vector<float> head;
  if (!FLed && FInputFrames == 0 && lead > 0) {
    // The first frames turned about the first lead in: a first call too
    // short for that is held until there are enough.
    if (!FHead.empty() || frames <= lead) {
      FHead.insert(FHead.end(), input, input + frames * FChannels);
      if (FHead.size() <= lead * FChannels) return;
      head.swap(FHead);
      input = head.data();
      frames = head.size() / FChannels;
    }
    TurnAbout(input, lead, -1, FTurned);
    Lead(FTurned.data(), lead);
  }
  // The last frames, to turn about the last one at the end.
  if (lead > 0) {
    const std::size_t keep = std::min(frames, lead + 1) * FChannels;
    FLast.insert(FLast.end(), input + frames * FChannels - keep, input + frames * FChannels);
    if (FLast.size() > (lead + 1) * FChannels)
      FLast.erase(FLast.begin(), FLast.end() - static_cast<std::ptrdiff_t>((lead + 1) * FChannels));
  }
  FInputFrames += frames;
  // Until the total is known, never run past input / step frames.
  Convert(input, frames, output,
          std::min<std::uint64_t>(FLimit, static_cast<std::uint64_t>(static_cast<double>(FInputFrames) / FStep)));
}

void TResampler::ReleaseHead(std::vector<float>& output) {
  if (FHead.empty()) return;
  // Too short to turn about its first frame: read as the library mirrors it.
  FLed = true;
  std::vector<float> head;
  head.swap(FHead);
  Process(head.data(), head.size() / FChannels, output);
}

void TResampler::Follow(const float* after, std::size_t frames, std::vector<float>& output) {
  if (frames == 0) return;
  // A short input still held goes in before the audio after it.
  ReleaseHead(output);
  FFollowed = true;
  Convert(after, frames, output, FLimit);
}

void TResampler::Flush(std::uint64_t totalOutput, std::vector<float>& output) {
  FLimit = totalOutput;
  ReleaseHead(output);
  if (FOutputFrames >= totalOutput) return;
  // Nothing given after the input: it turns about its last frame.
  const std::size_t lead = GetLeadFrames();
  if (!FFollowed && lead > 0 && FLast.size() == (lead + 1) * FChannels) {
    TurnAbout(FLast.data() + lead * FChannels, lead, 1, FTurned);
    Convert(FTurned.data(), lead, output, FLimit);
  }
  // What the resampler still holds, then the library's mirror; anything
  // missing then is silence.
  Convert(nullptr, 0, output, FLimit);
  if (FOutputFrames < totalOutput) {
    output.resize(output.size() + static_cast<std::size_t>(totalOutput - FOutputFrames) * FChannels, 0.0f);
    FOutputFrames = totalOutput;
  }
}

}  // namespace dsp
