// The sample rates the engine takes audio at: of documents and the files it
// reads and writes, of effects, recordings and speech.
#pragma once

inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 384000;

inline bool IsSupportedSampleRate(int rate) { return rate >= kMinSampleRate && rate <= kMaxSampleRate; }
