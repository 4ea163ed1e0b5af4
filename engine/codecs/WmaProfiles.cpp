#include "engine/codecs/WmaProfiles.h"

#include <algorithm>

bool WmaProfileFormat(int profile, TWmaFormat& format) {
  switch (profile) {
    case 8:
      format = {44100, 2, 192};
      return true;
    case 10:
      format = {44100, 2, 128};
      return true;
    case 11:
      format = {44100, 2, 96};
      return true;
    case 13:
      format = {44100, 2, 64};
      return true;
    case 16:
      format = {44100, 1, 48};
      return true;
    case 23:
      format = {22050, 2, 32};
      return true;
    // The phone profile gets the encoder's lowest bit rate.
    case 36:
      format = {8000, 1, 24};
      return true;
    default:
      return false;
  }
}

int ValidWmaRate(int rate) {
  if (rate > 48000) return rate % 44100 == 0 ? 44100 : 48000;
  return std::max(rate, 8000);
}

int ValidWmaBitRate(int kbps) { return std::max(kbps, 24); }
