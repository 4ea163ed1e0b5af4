// TAudioTransform2: the block transformer of the effect previews and the batch
// converter. Every operation takes a sample array (interleaved frames of
// GetChannels() channels at GetSampleRate()) by reference and replaces it by
// its result. An operation that fails empties the array and raises
// EAudioTransformError; the events still close with OnEndTransform.
//
// One call alone (processing flag off, the preview) is a whole: the effect
// starts fresh, Normalize looks at the whole array first, and the pitch and
// speed changes deliver their last frames before returning.
//
// A run of blocks (the batch converter, one second at a time): the caller
// switches the processing flag on around each block's calls and makes the
// same calls, in the same order, for every block. The transformer then keeps
// the effect of each call position (the n-th call of a block continues the
// n-th call of the previous one, while its operation and values match), so
// echoes, filters and the pitch shift run on across block boundaries.
// SetProcessingFlag(true) and LeftChannel start a block's calls from the
// first position again; SetSampleRate and SetChannels begin a new run.
// After the last block, one more round of the same calls on empty arrays
// ends the run: the speed and pitch changes deliver the frames they still
// hold, and the next block starts each effect afresh.
//
//   Transform->SetSampleRate(44100);                 // new file
//   for each block:
//     Transform->SetProcessingFlag(true);
//     auto L = Transform->LeftChannel(block), R = Transform->RightChannel(block);
//     Transform->Echo(L, 200, 70, 40); Transform->Echo(R, 200, 70, 40);
//     block = Transform->MergeChannels(L, R);
//     Transform->SetProcessingFlag(false);
//
// The editor's effects are stereo effects: Pitch Change moves all channels of
// a frame together, the compressor and Noise Reduction follow the level of
// both, Reverb and the modulated delays give the right channel a voice of
// its own, Mix Stereo mixes the two. In a run, on one-channel arrays split
// from a stereo array (LeftChannel, then RightChannel), the batch
// converter's pair of calls, the left array's and then the right one's with
// the same values and length, works as one stereo call a block late, so that
// every effect gives the samples the editor gives on the same audio: the left
// call takes its array's samples and gives back the left channel of the
// previous block's result, the right call runs both channels through the
// effect and gives back the previous block's right channel. Neither keeps
// hold of the caller's array, so the arrays may go at any time. The end round
// gives out the rest. A left array whose partner does not come next goes
// through the effect on its own and comes out a block late all the same;
// outside a run every call is a whole of its own, one channel alone.
//
// Placed in a document (SetSurroundings, the effect previews), a call alone
// on an array of a selection's first frames gives what the editor's effect
// on the whole selection writes there, sample for sample: the effect reads
// the audio either side and joins it as the editor's does (see
// engine/effects/AudioEffects.h), a fade spans the whole selection, and what comes
// out is the editor's result from its first frame, as much as the array's
// frames make of it.
//
// Mix Stereo Channels needs both channels: on stereo arrays it mixes them in
// place, on a pair of channel arrays in a run it mixes the pair, and a
// one-channel array alone stays as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/EffectOperations.h"
#include "framework/Component.h"
#include "framework/Delegate.h"
#include "framework/Exceptions.h"

namespace dsp {
class TAudioEffect;
}

SONVELT_EXCEPTION(EAudioTransformError, Exception)

using TTransformBlockEvent = TDelegate<void(TObject* sender, int percent)>;

class TAudioTransform2 : public TComponent, public TEffectOperations<TAudioTransform2, void, std::vector<float>&> {
  SONVELT_CLASS(TAudioTransform2, TComponent)
public:
  using TSamples = std::vector<float>;

  explicit TAudioTransform2(TComponent* AOwner);
  ~TAudioTransform2() override;

  int GetSampleRate() const { return FSampleRate; }
  void SetSampleRate(int value);
  // Channels of the arrays the effects get: 1 (the default; the batch
  // converter's channel arrays) or the previewed document's channels.
  int GetChannels() const { return FChannels; }
  void SetChannels(int value);
  bool GetProcessingFlag() const { return FProcessing; }
  void SetProcessingFlag(bool value);

  // Where the arrays of calls alone lie: frames of a sound, counted from the
  // array's first (Read copies them, interleaved, as many channels as the
  // arrays have), Before of them before the array, then a selection of
  // Selection frames from the array's first on (at least the array), and
  // After after that. Selection 0: nowhere, each array a whole.
  struct TSurroundings {
    std::function<void(std::int64_t at, std::int64_t frames, float* dest)> Read;
    std::int64_t Before = 0, Selection = 0, After = 0;
  };
  void SetSurroundings(TSurroundings value) { FSurroundings = std::move(value); }

  // The effect of the call (EffectOperations.h) on buffer; its operations
  // (Amplify, Echo, ...) come here.
  void Apply(TSamples& buffer, const TEffectCall& call);

  TSamples LeftChannel(const TSamples& stereo);
  TSamples RightChannel(const TSamples& stereo);
  // The shorter channel is padded with silence.
  TSamples MergeChannels(const TSamples& left, const TSamples& right);
  TSamples MonoToStereo(const TSamples& mono);

  TTransformBlockEvent OnTransformBlock;
  TNotifyEvent OnEndTransform;

private:
  struct TSlot;
  struct TLinkedLeft;
  using TMake = std::function<std::unique_ptr<dsp::TAudioEffect>(std::size_t frames, int channels)>;
  void Transform(TSamples& buffer, const char* operation, std::vector<double> values, bool streamed, const TMake& make);
  // Runs buffer (frames of channels) through the effect of the slot (a run)
  // or through single, made when missing.
  void RunEffect(TSamples& buffer, int channels, const char* operation, std::vector<double>& values, std::size_t slot,
                 std::unique_ptr<dsp::TAudioEffect>& single, const TMake& make);
  // A call alone on an array placed by FSurroundings.
  void ApplyPlaced(TSamples& buffer, const TMake& make);
  dsp::TAudioEffect& SlotEffect(std::size_t index, int channels, std::size_t frames, const char* operation,
                                std::vector<double>& values, const TMake& make);
  std::size_t TakeSlot(bool streamed);
  // The two calls of a linked operation on a pair of channel arrays in a run.
  void LinkLeft(TSamples& buffer, const char* operation, std::vector<double> values, const TMake& make);
  void LinkRight(TSamples& buffer);
  // Carries out a waiting left array's call on its own.
  void SettleLinked();
  void CheckWholeFrames(const TSamples& buffer, int channels) const;
  void NewRun();

  enum class TSplit { None, Left, Both };
  int FSampleRate = 44100;
  int FChannels = 1;
  bool FProcessing = false;
  std::vector<std::unique_ptr<TSlot>> FSlots;
  std::size_t FNextSlot = 0;
  TSplit FSplit = TSplit::None;
  std::unique_ptr<TLinkedLeft> FLinked;
  TSurroundings FSurroundings;
};
