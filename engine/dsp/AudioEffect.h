// Signal processing (engine/dsp): one module per effect, the resampler, the
// FFT. It knows no file, store, document or framework, and takes and gives
// frames. It may include `engine/threads` (what its work runs on), and the
// libraries `libswresample/` (the resampler) and `libavutil/` (the transform).
//
// Streaming audio effects on interleaved float frames (nominal range -1..1).
//
// Every effect is configured once, in its constructor, with the units its
// callers use (percent, dB, ms, Hz); out-of-range values raise EDspError.
// Then:
//   effect.Process(input, frames, output);  // any block size, state kept
//   effect.Flush(output);                   // what is still owed at the end
//   effect.Reset();                         // forget the past, same settings
// Process appends to output; an in-place effect appends exactly as many
// frames as it got, and ProcessBlock(vector) then works without a copy.
// Effects that change length (speed) or delay their output (pitch) deliver
// the rest on Flush, so that Process + Flush yield the whole result.
//
// Effects that read past the frame they make (a resampler's filter) read the
// sound beyond the first and last frames too, where there is some: given the
// untouched audio there (Lead before the first Process, Follow before
// Flush), their first and last frames meet it as the input did.
//
// Whole-selection effects: when NeedsAnalysis() is true, feed every block to
// Analyze() first (a first pass), then process the blocks. When GetOrder()
// is TEffectOrder::Backward, feed the blocks from the last to the first; the
// effect reverses each block itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace dsp {

// A parameter the effect cannot use, or a format it cannot handle.
class EDspError : public std::invalid_argument {
public:
  using std::invalid_argument::invalid_argument;
};

struct TAudioFormat {
  int SampleRate = 44100;
  int Channels = 2;
};

enum class TEffectOrder { Forward, Backward };

class TAudioEffect {
public:
  explicit TAudioEffect(TAudioFormat format);
  virtual ~TAudioEffect() = default;
  TAudioEffect(const TAudioEffect&) = delete;
  TAudioEffect& operator=(const TAudioEffect&) = delete;

  TAudioFormat GetFormat() const { return FFormat; }
  int GetChannels() const { return FFormat.Channels; }
  int GetSampleRate() const { return FFormat.SampleRate; }

  void Process(const float* input, std::size_t frames, std::vector<float>& output);
  void Flush(std::vector<float>& output);
  // Hands on now all that the input so far makes, as far as an effect that
  // works ahead of its caller on threads of its own (HasOwnThreads) can tell
  // without more input: as late as such an effect on one thread would be.
  void CatchUp(std::vector<float>& output);
  // The frames Process and Flush make of inputFrames frames in all.
  virtual std::uint64_t GetOutputFrames(std::uint64_t inputFrames) const { return inputFrames; }
  // Frames of untouched audio either side that the effect reads; 0: none.
  virtual std::size_t GetContextFrames() const { return 0; }
  // The audio just before the first frame, the nearest last, and just after
  // the last frame, the nearest first; each at most GetContextFrames() long.
  void Lead(const float* before, std::size_t frames);
  void Follow(const float* after, std::size_t frames);
  // Replaces block (whole frames) by its processed frames.
  void ProcessBlock(std::vector<float>& block);
  // In-place effects only (IsInPlace()): processes the frames where they are.
  void Apply(float* data, std::size_t frames);
  virtual void Reset() = 0;

  virtual bool NeedsAnalysis() const { return false; }
  void Analyze(const float* input, std::size_t frames);
  virtual TEffectOrder GetOrder() const { return TEffectOrder::Forward; }
  // True when output frame i always belongs to input frame i.
  virtual bool IsInPlace() const { return false; }
  // True for in-place effects that make each frame from its own input frame
  // and its place in the selection alone (Backward ones: the block reversed),
  // once the analysis pass is done where there is one: any run of frames can
  // then be processed by itself with Seek and Apply, again and in any order.
  virtual bool IsFrameLocal() const { return false; }
  // Frame-local effects: the next frames processed sit at position of the
  // selection.
  virtual void Seek(std::uint64_t position) {}
  // True for in-place effects that mix a voice of their own (a delayed or
  // phase-shifted copy of the input) into the input: on part of the audio,
  // the output may step from the mix to the plain input where untouched
  // audio adjoins, so it is joined to that audio there.
  virtual bool AddsOwnVoice() const { return false; }
  // Effects with a voice of their own: the gain of the plain input in the
  // output, which is that times the input plus a voice made of the input
  // alone, in proportion to it.
  virtual float GetDryGain() const { return 1; }
  // True for effects that spread their work over threads of their own and
  // hand on, at each call, what those have done (later than one thread
  // would, unless CatchUp is called): a caller gains nothing by running them
  // on a thread beside its own.
  virtual bool HasOwnThreads() const { return false; }
  // True for effects whose whole output differs from the input in phase or
  // gain from one instant to the next (a filter, a gain that follows the
  // sound, a mix of the channels), frame for frame in place of the input: on
  // part of the audio they settle on the untouched audio before it, and are
  // joined to the untouched audio either side where they step from it.
  virtual bool JoinsNeighbours() const { return false; }

protected:
  virtual void DoProcess(const float* input, std::size_t frames, std::vector<float>& output) = 0;
  virtual void DoFlush(std::vector<float>&) {}
  virtual void DoCatchUp(std::vector<float>&) {}
  virtual void DoLead(const float*, std::size_t) {}
  virtual void DoFollow(const float*, std::size_t) {}
  virtual void DoAnalyze(const float*, std::size_t) {}
  virtual void DoProcessBlock(std::vector<float>& block);
  virtual void DoApply(float* data, std::size_t frames);

private:
  TAudioFormat FFormat;
};

// Effects that change samples where they are.
class TInPlaceEffect : public TAudioEffect {
public:
  using TAudioEffect::TAudioEffect;
  bool IsInPlace() const override { return true; }

protected:
  virtual void ProcessInPlace(float* data, std::size_t frames) = 0;
  void DoProcess(const float* input, std::size_t frames, std::vector<float>& output) override;
  void DoProcessBlock(std::vector<float>& block) override;
  void DoApply(float* data, std::size_t frames) override { ProcessInPlace(data, frames); }
  // Runs the audio before through the effect, its output dropped, so that
  // the first frame is processed as it would be there.
  void DoLead(const float* before, std::size_t frames) override;
};

// Parameter checks shared by the effects; the message names the effect and
// the parameter as the user knows them.
double CheckRange(double value, double low, double high, const char* effect, const char* parameter);
double CheckAtLeast(double value, double low, const char* effect, const char* parameter);
// Frames for a duration in ms, at least minFrames.
std::size_t MsToFrames(double ms, int sampleRate, std::size_t minFrames = 0);
// Replaces NaN and infinities by silence, so that nothing downstream sees them.
void Sanitize(float* data, std::size_t count);
// Multiplies count samples by gain.
void Scale(float* data, std::size_t count, float gain);
// The room for output that a block of inputSamples gets: a block's worth more
// than comes in, for an effect that delivers late hands on more at times.
std::size_t OutputRoom(std::size_t inputSamples);
// Makes that room in output for frames of input to effect, and room for all
// it makes of them where that is more (a slow speed): an array grown at
// every block is taken afresh each time.
void ReserveOutput(const TAudioEffect& effect, std::vector<float>& output, std::size_t frames);

}  // namespace dsp
