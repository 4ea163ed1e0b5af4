/*
 * Drives effects over whole interleaved buffers held in memory and returns what they give out.
 * BatchRun cuts stereo sound into blocks, splits and merges the channels and passes one transform
 * object through all rounds, so state it holds carries from block to block. EditorRun and
 * EditorRunOnPart leave the looping to RunAudioEffect and serve it through Read and Write
 * callbacks, which count in frames while the buffers count in samples.
 */
#include "Roads.h"

#include <algorithm>
#include <stdexcept>

#include "engine/effects/AudioEffects.h"
#include "engine/effects/AudioTransform2.h"

namespace dsp_test {

TSamples BatchRun(TAudioTransform2& t, const TSamples& stereo, const std::vector<TCommand>& commands, bool flagPerBlock,
                  bool endRound, bool newRun) {
  if (newRun) t.SetSampleRate(44100);
  TSamples out;
  const std::size_t block = 2 * 44100;
  if (!flagPerBlock) t.SetProcessingFlag(true);
  // Each command on a pair of channel arrays hands its block on a block late:
  // the rounds on empty arrays let each give out what it holds in turn.
  const std::size_t rounds = endRound ? commands.size() + 1 : 0;
  // Once at passes the end, both clamped iterators meet at stereo.end() and part is empty: three
  // full blocks and one command with endRound make 3 + 2 = 5 passes.
  for (std::size_t at = 0; at < stereo.size() + rounds * block; at += block) {
    TSamples part(stereo.begin() + std::min(at, stereo.size()), stereo.begin() + std::min(at + block, stereo.size()));
    if (flagPerBlock) t.SetProcessingFlag(true);
    TSamples left = t.LeftChannel(part), right = t.RightChannel(part);
    for (const auto& command : commands) {
      command(t, left);
      command(t, right);
    }
    auto merged = t.MergeChannels(left, right);
    out.insert(out.end(), merged.begin(), merged.end());
    if (flagPerBlock) t.SetProcessingFlag(false);
  }
  t.SetProcessingFlag(false);
  return out;
}

TSamples EditorRun(dsp::TAudioEffect& effect, const TSamples& input) {
  const int channels = effect.GetChannels();
  TSamples out;
  TAudioEffectIo io;
  io.Read = [&](std::int64_t at, std::int64_t count, float* dest) {
    std::copy(input.begin() + at * channels, input.begin() + (at + count) * channels, dest);
  };
  io.Write = [&](const float* data, std::int64_t count) { out.insert(out.end(), data, data + count * channels); };
  RunAudioEffect(effect, static_cast<std::int64_t>(input.size() / channels), io);
  return out;
}

TSamples EditorRunOnPart(dsp::TAudioEffect& effect, const TSamples& sound, std::int64_t start, std::int64_t end,
                         std::int64_t blockFrames) {
  const std::int64_t channels = effect.GetChannels();
  TSamples out(sound.begin(), sound.begin() + start * channels);
  TAudioEffectIo io;
  // Here at counts from the selection's first frame, so a negative at reaches the audio before it.
  io.Read = [&](std::int64_t at, std::int64_t frames, float* dest) {
    std::copy_n(sound.begin() + (start + at) * channels, frames * channels, dest);
  };
  io.Write = [&](const float* data, std::int64_t frames) { out.insert(out.end(), data, data + frames * channels); };
  io.AudioBefore = start;
  io.AudioAfter = static_cast<std::int64_t>(sound.size()) / channels - end;
  // Any other length would shift the tail appended below against its place in sound.
  if (RunAudioEffect(effect, end - start, io, blockFrames) != end - start)
    throw std::runtime_error("the effect wrote other than the selection's length");
  out.insert(out.end(), sound.begin() + end * channels, sound.end());
  return out;
}

}  // namespace dsp_test
