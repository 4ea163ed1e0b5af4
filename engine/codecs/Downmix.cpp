/*
 * Turns a channel layout into the weight matrix that TDecodedAudio::StartResampler gives the
 * resampler when the layouts differ. SpeakersOf names each channel, DownmixMatrix sorts the names
 * into two sides through SideOf and IsMainPair, and one column of weights per side is built before
 * the output rows are written. Nothing is kept between calls, and channel order is the same from
 * layout to matrix.
 */
#include "engine/codecs/Downmix.h"

#include <algorithm>

namespace {

constexpr double kMinus3dB = 0.70710678118654752;

enum class TSide { Left, Right, Both, None, Unknown };

TSide SideOf(AVChannel c) {
  switch (c) {
    case AV_CHAN_FRONT_LEFT:
    case AV_CHAN_FRONT_LEFT_OF_CENTER:
    case AV_CHAN_BACK_LEFT:
    case AV_CHAN_SIDE_LEFT:
    case AV_CHAN_TOP_FRONT_LEFT:
    case AV_CHAN_TOP_BACK_LEFT:
    case AV_CHAN_STEREO_LEFT:
    case AV_CHAN_WIDE_LEFT:
    case AV_CHAN_SURROUND_DIRECT_LEFT:
    case AV_CHAN_TOP_SIDE_LEFT:
    case AV_CHAN_BOTTOM_FRONT_LEFT:
      return TSide::Left;
    case AV_CHAN_FRONT_RIGHT:
    case AV_CHAN_FRONT_RIGHT_OF_CENTER:
    case AV_CHAN_BACK_RIGHT:
    case AV_CHAN_SIDE_RIGHT:
    case AV_CHAN_TOP_FRONT_RIGHT:
    case AV_CHAN_TOP_BACK_RIGHT:
    case AV_CHAN_STEREO_RIGHT:
    case AV_CHAN_WIDE_RIGHT:
    case AV_CHAN_SURROUND_DIRECT_RIGHT:
    case AV_CHAN_TOP_SIDE_RIGHT:
    case AV_CHAN_BOTTOM_FRONT_RIGHT:
      return TSide::Right;
    case AV_CHAN_FRONT_CENTER:
    case AV_CHAN_BACK_CENTER:
    case AV_CHAN_TOP_CENTER:
    case AV_CHAN_TOP_FRONT_CENTER:
    case AV_CHAN_TOP_BACK_CENTER:
    case AV_CHAN_BOTTOM_FRONT_CENTER:
      return TSide::Both;
    case AV_CHAN_LOW_FREQUENCY:
    case AV_CHAN_LOW_FREQUENCY_2:
      return TSide::None;
    default:
      return TSide::Unknown;
  }
}

bool IsMainPair(AVChannel c) {
  return c == AV_CHAN_FRONT_LEFT || c == AV_CHAN_FRONT_RIGHT || c == AV_CHAN_STEREO_LEFT || c == AV_CHAN_STEREO_RIGHT;
}

}  // namespace

// Entry i belongs to channel i, which DownmixMatrix relies on for its columns. An unnamed layout
// runs out of standard speakers after 18 channels; the rest become unknown and are placed by
// index.
std::vector<AVChannel> SpeakersOf(const AVChannelLayout& layout) {
  std::vector<AVChannel> speakers;
  for (int i = 0; i < layout.nb_channels; ++i) {
    // Unnamed channels take the speakers in their standard order, front left,
    // right, centre, LFE, back left, right and on, as WAV headers without a
    // channel mask mean them.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
      speakers.push_back(i <= AV_CHAN_TOP_BACK_RIGHT ? AVChannel(i) : AV_CHAN_UNKNOWN);
    else
      speakers.push_back(av_channel_layout_channel_from_index(&layout, unsigned(i)));
  }
  return speakers;
}

// Expects outChannels to be 1 or 2: anything but 1 writes a second row at m[n + i].
std::vector<double> DownmixMatrix(const std::vector<AVChannel>& speakers, int outChannels) {
  const size_t n = speakers.size();
  std::vector<double> m(size_t(outChannels) * n, 0.0);
  if (n == 1) {
    for (int o = 0; o < outChannels; ++o) m[size_t(o)] = 1.0;
    return m;
  }
  std::vector<double> left(n, 0.0), right(n, 0.0);
  if (n == 2) {  // a pair is left and right, whatever speakers it names
    left[0] = right[1] = 1.0;
  } else {
    for (size_t i = 0; i < n; ++i) {
      const double level = IsMainPair(speakers[i]) ? 1.0 : kMinus3dB;
      switch (SideOf(speakers[i])) {
        case TSide::Left:
          left[i] = level;
          break;
        case TSide::Right:
          right[i] = level;
          break;
        case TSide::Both:
          left[i] = right[i] = level;
          break;
        case TSide::None:
          break;
        // The channel's index in the layout picks the side: even goes left, odd right.
        case TSide::Unknown:
          (i % 2 ? right : left)[i] = kMinus3dB;
          break;
      }
    }
    // Summed as they are, six channels at half scale would clip.
    double l = 0, r = 0;
    for (size_t i = 0; i < n; ++i) l += left[i], r += right[i];
    // One divisor for both sides keeps their balance, and sums of 1 or less are never raised. Four
    // channels, front and back pairs, sum to 1.707 a side, giving 0.586 and 0.414. With only
    // low-frequency channels the sum is 0 and nothing is divided.
    if (const double most = std::max(l, r); most > 1)
      for (size_t i = 0; i < n; ++i) left[i] /= most, right[i] /= most;
  }
  for (size_t i = 0; i < n; ++i) {
    // A 5.1 centre, equal on both sides, keeps 0.293 here, while a front channel falls from 0.414
    // to 0.207.
    if (outChannels == 1) {
      m[i] = (left[i] + right[i]) / 2;
    } else {
      m[i] = left[i];
      m[n + i] = right[i];
    }
  }
  return m;
}
