// How the channels of a file go into a document of one or two channels, the
// same whatever the file kind: front left and right at their own level, the
// centres at -3 dB into both sides, the other speakers at -3 dB into their
// own side (channels that name no speaker alternate left and right),
// low-frequency effects dropped; then both sides are scaled alike so that the
// weights of each add up to at most 1, so that channels at full scale sum to
// no more than full scale (5.1: front 0.414, centre and back 0.293). A mono
// document takes the mean of the two sides; mono goes to both sides at its
// own level, a pair stays as it is.
#pragma once
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

// The speaker of each channel; a layout that names none gets the first of
// the standard order.
std::vector<AVChannel> SpeakersOf(const AVChannelLayout& layout);
// Row after row, one per output channel, of one weight per input channel.
std::vector<double> DownmixMatrix(const std::vector<AVChannel>& speakers, int outChannels);
