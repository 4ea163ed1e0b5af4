/*
 * Cuts incoming frames into slices of at most 65536 and converts each before encoding: 150000
 * frames go as 65536, 65536 and 18928.
 */
#include "engine/codecs/CodecEncoder.h"

#include <algorithm>

#include "engine/codecs/CodecError.h"

void TConvertingEncoder::Write(const float* frames, int64_t count) {
  if (IsFinished()) throw EDiskError("The file \"" + Path + "\" is already finished.");
  for (int64_t done = 0; done < count;) {
    int64_t n = std::min<int64_t>(count - done, 65536);
    // Not the last: EncodeRest sends what the converter still holds.
    Encode(Converter->Convert(frames + done * InChannels, n), false);
    done += n;
  }
}
