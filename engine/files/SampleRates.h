// The sample rates the engine makes documents and files of.
#pragma once

inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 384000;

inline bool IsSupportedSampleRate(int rate) { return rate >= kMinSampleRate && rate <= kMaxSampleRate; }
