// What the four bytes of an MPEG audio frame's header say of the frame.
#pragma once
#include <cstdint>

// The bytes of the frame whose header starts data; 0 where data starts no
// header, or the header gives no size (free format).
int MpegFrameBytes(const uint8_t* data, int size);
// Whether a frame shorter than its header says (the last of a file cut short
// inside it) decodes into noise rather than into what is there: a Layer I or
// II frame does, since the scale factors it lacks read as the loudest.
bool MpegCutFrameIsNoise(const uint8_t* data, int size);
