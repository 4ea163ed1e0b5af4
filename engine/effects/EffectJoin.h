// Where an effect's output on part of the audio meets the untouched audio
// beside it. The output is the effect's from the selection's first frame to
// its last; only where it and the untouched audio meet with a step larger
// than the sound's own there (5 % and a 16-bit sample's step more) does a
// channel blend from one into the other,
// over the fewest frames (a raised cosine, at most `longest`) that keep every
// step of the blend within that. The sound's own: the largest step of the
// source, and of the output, within `window` frames of the join.
#pragma once

#include <cstddef>

namespace EffectJoin {

// At the selection's start, in place. dry holds `before` frames of the
// untouched audio and then the selection's source from its first frame, as
// many frames as wet holds; wet is the effect's output from the selection's
// first frame, `frames` frames (interleaved, `channels` each). Returns the
// frames of the longest channel's blend (0: none was needed).
std::size_t JoinStart(const float* dry, std::size_t before, float* wet, std::size_t frames, int channels,
                      std::size_t longest, std::size_t window);

// At the selection's end, in place: wet is the output's last `frames`
// frames, dry the source at the same places and then `after` frames of the
// untouched audio that follows.
std::size_t JoinEnd(const float* dry, std::size_t after, float* wet, std::size_t frames, int channels,
                    std::size_t longest, std::size_t window);

}  // namespace EffectJoin
