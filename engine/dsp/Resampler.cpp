#include "engine/dsp/Resampler.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/dsp/AudioEffect.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/rational.h>
#include <libswresample/swresample.h>
}

namespace dsp {

namespace {

// Filter taps at the lower rate, Kaiser beta and cutoff (of the lower Nyquist
// frequency): the window's transition runs from 0.91 to 0.99 with 108 dB in
// the stop band; measured, this costs less than the default of the sound
// tools users compare with.
constexpr int FilterSize = 160;
constexpr int KaiserBeta = 11;
constexpr double Cutoff = 0.95;

} // namespace

void TResampler::TSwrFree::operator()(SwrContext *s) const { swr_free(&s); }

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
  if (inRate > 0 && outRate > 0)
    av_reduce(&in, &out, inRate, outRate, INT_MAX);
  Start(in, out);
}

void TResampler::Start(int inRate, int outRate) {
  FInRate = inRate;
  FOutRate = outRate;
  if (FInRate < 1 || FOutRate < 1 || FChannels < 1)
    throw EDspError("The resampler cannot use this step or format.");
  Reset();
}

TResampler::~TResampler() = default;

void TResampler::Reset() {
  AVChannelLayout layout;
  av_channel_layout_default(&layout, FChannels);
  SwrContext *swr = nullptr;
  int r = swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_FLT, FOutRate, &layout, AV_SAMPLE_FMT_FLT, FInRate, 0,
                              nullptr);
  av_channel_layout_uninit(&layout);
  FSwr.reset(swr);
  if (r >= 0)
    r = av_opt_set_int(swr, "filter_size", FilterSize, 0);
  if (r >= 0)
    r = av_opt_set_int(swr, "phase_shift", 10, 0);
  if (r >= 0)
    r = av_opt_set_int(swr, "exact_rational", 1, 0);
  if (r >= 0)
    r = av_opt_set_int(swr, "linear_interp", 1, 0);
  if (r >= 0)
    r = av_opt_set_int(swr, "filter_type", SWR_FILTER_TYPE_KAISER, 0);
  if (r >= 0)
    r = av_opt_set_int(swr, "kaiser_beta", KaiserBeta, 0);
  if (r >= 0)
    r = av_opt_set_double(swr, "cutoff", Cutoff, 0);
  if (r >= 0)
    r = swr_init(swr);
  if (r < 0)
    throw EDspError("The resampler cannot be set up.");
  FInputFrames = FOutputFrames = 0;
  FLimit = UINT64_MAX;
}

void TResampler::Convert(const float *input, std::size_t frames, std::vector<float> &output) {
  // Input goes in in pieces the resampler's int counts can hold.
  constexpr std::size_t Piece = 1 << 16;
  do {
    auto count = static_cast<int>(std::min(frames, Piece));
    int capacity = swr_get_out_samples(FSwr.get(), count) + 16;
    std::size_t old = output.size();
    output.resize(old + static_cast<std::size_t>(capacity) * FChannels);
    auto *dst = reinterpret_cast<std::uint8_t *>(output.data() + old);
    const auto *src = reinterpret_cast<const std::uint8_t *>(input);
    int done = swr_convert(FSwr.get(), &dst, capacity, input ? &src : nullptr, count);
    if (done < 0)
      throw EDspError("The resampler failed.");
    // Until the total is known, never run past round(input / step) frames.
    std::uint64_t limit = std::min<std::uint64_t>(
        FLimit, input ? static_cast<std::uint64_t>(static_cast<double>(FInputFrames) / FStep) : UINT64_MAX);
    auto keep = static_cast<std::uint64_t>(done);
    keep = FOutputFrames >= limit ? 0 : std::min(keep, limit - FOutputFrames);
    output.resize(old + static_cast<std::size_t>(keep) * FChannels);
    FOutputFrames += keep;
    if (input) {
      input += static_cast<std::size_t>(count) * FChannels;
      frames -= static_cast<std::size_t>(count);
    } else if (done == 0) {
      return;
    }
  } while (frames > 0 || !input);
}

void TResampler::Process(const float *input, std::size_t frames, std::vector<float> &output) {
  if (frames == 0)
    return;
  FInputFrames += frames;
  Convert(input, frames, output);
}

void TResampler::Flush(std::uint64_t totalOutput, std::vector<float> &output) {
  FLimit = totalOutput;
  if (FOutputFrames >= totalOutput)
    return;
  // Silence after the end, as much as the filter reaches, then whatever
  // the resampler still holds; anything missing then is silence too.
  FScratch.assign(static_cast<std::size_t>(4 * FilterSize * std::max(1.0, FStep) + 64) * FChannels, 0.0f);
  std::uint64_t frames = FScratch.size() / FChannels;
  FInputFrames += frames;
  Convert(FScratch.data(), frames, output);
  Convert(nullptr, 0, output);
  if (FOutputFrames < totalOutput) {
    output.resize(output.size() + static_cast<std::size_t>(totalOutput - FOutputFrames) * FChannels, 0.0f);
    FOutputFrames = totalOutput;
  }
}

} // namespace dsp
