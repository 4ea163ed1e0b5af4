/*
 * Looks up profiles and brings rates and bit rates into the encoder's range.
 */
#include "engine/codecs/WmaProfiles.h"

#include <algorithm>

bool WmaProfileFormat(int profile, TWmaFormat& format) {
  for (const TWmaProfile& p : WmaProfiles)
    if (p.Profile == profile) {
      format = {p.Format.Rate, p.Format.Channels, ValidWmaBitRate(p.Format.Kbps)};
      return true;
    }
  return false;
}

int ValidWmaRate(int rate) {
  // 88200 gives 44100 and 96000 gives 48000.
  if (rate > 48000) return rate % 44100 == 0 ? 44100 : 48000;
  return std::max(rate, 8000);
}

int ValidWmaBitRate(int kbps) { return std::max(kbps, 24); }
