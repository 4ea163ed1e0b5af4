/*
 * Runs an effect's own Do steps inside the handling they share. The calls that make audio
 * (Process, Flush, CatchUp, ProcessBlock, Apply) flush denormals while the step runs, then
 * sanitise just the samples it made. Lead and Follow pass on no more context than the effect asks
 * for, and Analyze hands over its input; these give no audio back. For in-place effects,
 * streaming, lead-in and block processing all come down to ProcessInPlace, so an effect's state
 * moves on the same way whichever is called.
 */
#include "engine/dsp/AudioEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <emmintrin.h>

#include "engine/dsp/SampleRates.h"

namespace dsp {

namespace {

// Decaying recursive filters reach denormal numbers, which the processor
// handles hundreds of times slower; flushing them to zero is inaudible.
class TDenormalGuard {
public:
  // Sets two bits of the SSE control register: 0x8000 flushes denormal results to zero, 0x0040
  // reads denormal operands as zero. The register belongs to the thread, so the guard does not
  // reach work an effect runs on other threads.
  TDenormalGuard() : FSaved(_mm_getcsr()) { _mm_setcsr(FSaved | 0x8040); }
  ~TDenormalGuard() { _mm_setcsr(FSaved); }

private:
  unsigned FSaved;
};

std::string FormatNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

TAudioEffect::TAudioEffect(TAudioFormat format) : FFormat(format) {
  if (!IsSupportedSampleRate(format.SampleRate))
    throw EDspError("Unsupported sample rate: " + std::to_string(format.SampleRate) + " Hz");
  if (format.Channels < 1 || format.Channels > 8)
    throw EDspError("Unsupported channel count: " + std::to_string(format.Channels));
}

void TAudioEffect::Process(const float* input, std::size_t frames, std::vector<float>& output) {
  if (frames == 0) return;
  TDenormalGuard guard;
  // An index, not a pointer: the effect appends and may make the vector reallocate. What the
  // caller already had before start is left alone.
  std::size_t start = output.size();
  DoProcess(input, frames, output);
  Sanitize(output.data() + start, output.size() - start);
}

void TAudioEffect::Flush(std::vector<float>& output) {
  TDenormalGuard guard;
  std::size_t start = output.size();
  DoFlush(output);
  Sanitize(output.data() + start, output.size() - start);
}

void TAudioEffect::CatchUp(std::vector<float>& output) {
  TDenormalGuard guard;
  std::size_t start = output.size();
  DoCatchUp(output);
  Sanitize(output.data() + start, output.size() - start);
}

void TAudioEffect::Lead(const float* before, std::size_t frames) {
  const std::size_t used = std::min(frames, GetContextFrames());
  // Skips the oldest frames, since the nearest come last: with 250 frames given and a context of
  // 100, the effect gets the last 100, from frame 150 on.
  if (used > 0) DoLead(before + (frames - used) * GetChannels(), used);
}

void TAudioEffect::Follow(const float* after, std::size_t frames) {
  // Here the nearest frames come first, so the surplus is cut from the end and the pointer stays.
  const std::size_t used = std::min(frames, GetContextFrames());
  if (used > 0) DoFollow(after, used);
}

void TAudioEffect::ProcessBlock(std::vector<float>& block) {
  if (block.size() % GetChannels() != 0)
    throw EDspError("A block of " + std::to_string(block.size()) + " samples does not hold whole frames of " +
                    std::to_string(GetChannels()) + " channels");
  if (block.empty()) return;
  TDenormalGuard guard;
  DoProcessBlock(block);
  Sanitize(block.data(), block.size());
}

// Goes through a second vector, so the block may come back longer or shorter than it was.
// TInPlaceEffect overrides this to avoid the copy.
void TAudioEffect::DoProcessBlock(std::vector<float>& block) {
  std::vector<float> out;
  out.reserve(block.size());
  DoProcess(block.data(), block.size() / GetChannels(), out);
  block.swap(out);
}

void TAudioEffect::Apply(float* data, std::size_t frames) {
  if (frames == 0) return;
  TDenormalGuard guard;
  DoApply(data, frames);
  Sanitize(data, frames * GetChannels());
}

// Reached only by effects that do not override it; TInPlaceEffect does.
void TAudioEffect::DoApply(float*, std::size_t) {
  throw EDspError("This effect changes the length of the audio and cannot work in place");
}

void TAudioEffect::Analyze(const float* input, std::size_t frames) {
  if (frames != 0) DoAnalyze(input, frames);
}

void TInPlaceEffect::DoProcess(const float* input, std::size_t frames, std::vector<float>& output) {
  std::size_t start = output.size();
  // The input must not lie inside output: the insertion may move the vector's storage while it is
  // being read.
  output.insert(output.end(), input, input + frames * GetChannels());
  ProcessInPlace(output.data() + start, frames);
}

void TInPlaceEffect::DoLead(const float* before, std::size_t frames) {
  // The caller's audio is const and has to stay untouched, so a copy is processed; what remains is
  // the effect's state.
  std::vector<float> settling(before, before + frames * GetChannels());
  ProcessInPlace(settling.data(), frames);
}

void TInPlaceEffect::DoProcessBlock(std::vector<float>& block) {
  ProcessInPlace(block.data(), block.size() / GetChannels());
}

double CheckRange(double value, double low, double high, const char* effect, const char* parameter) {
  // NaN compares false with both limits, so it would pass the range test without the isfinite
  // check.
  if (!std::isfinite(value) || value < low || value > high)
    throw EDspError(std::string(effect) + ": " + parameter + " must be between " + FormatNumber(low) + " and " +
                    FormatNumber(high) + ", not " + FormatNumber(value));
  return value;
}

double CheckAtLeast(double value, double low, const char* effect, const char* parameter) {
  if (!std::isfinite(value) || value < low)
    throw EDspError(std::string(effect) + ": " + parameter + " must be at least " + FormatNumber(low) + ", not " +
                    FormatNumber(value));
  return value;
}

std::size_t MsToFrames(double ms, int sampleRate, std::size_t minFrames) {
  // Rounds to the nearest frame, halves upwards: 5 ms at 44100 Hz is 220.5 and gives 221. Negative
  // or NaN durations become 0 before the minimum applies.
  double frames = std::round(ms * sampleRate / 1000.0);
  std::size_t n = frames > 0 ? static_cast<std::size_t>(frames) : 0;
  return n < minFrames ? minFrames : n;
}

// Both run over every sample of every block an effect makes: four at a time.
void Sanitize(float* data, std::size_t count) {
  // A float is NaN or infinite when its exponent bits are all set.
  const __m128i exponent = _mm_set1_epi32(0x7f800000);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    // Works on the bits as integers: each bad lane becomes all ones, and andnot then clears it to
    // 0.0 while its neighbours keep their value. Blocks without a bad sample are not written back.
    __m128i bad = _mm_cmpeq_epi32(_mm_and_si128(v, exponent), exponent);
    if (_mm_movemask_epi8(bad)) _mm_storeu_si128(reinterpret_cast<__m128i*>(data + i), _mm_andnot_si128(bad, v));
  }
  for (; i < count; ++i)
    if (!std::isfinite(data[i])) data[i] = 0.0f;
}

void Scale(float* data, std::size_t count, float gain) {
  const __m128 g = _mm_set1_ps(gain);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(data + i, _mm_mul_ps(_mm_loadu_ps(data + i), g));
  for (; i < count; ++i) data[i] *= gain;
}

std::size_t OutputRoom(std::size_t inputSamples) { return 2 * inputSamples; }

void ReserveOutput(const TAudioEffect& effect, std::vector<float>& output, std::size_t frames) {
  const std::size_t samples = frames * static_cast<std::size_t>(effect.GetChannels());
  // At normal length 1000 stereo frames reserve 4000 samples beyond what output holds. If the
  // effect makes 2000 frames of them, that is 4000 made plus 2000 spare, so 6000.
  const std::size_t made = static_cast<std::size_t>(effect.GetOutputFrames(frames)) * effect.GetChannels();
  output.reserve(output.size() + (made > samples ? made + samples : OutputRoom(samples)));
}

}  // namespace dsp
