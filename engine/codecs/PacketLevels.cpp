#include "engine/codecs/PacketLevels.h"

#include <algorithm>

namespace {

// The packets before one whose level it is held against: two seconds of MPEG
// audio at 44.1 kHz, long enough that a loud hit after a pause in loud
// material has loud packets before it, short enough that damage in a quiet
// passage is held against that passage.
constexpr size_t kBefore = 80;
// The packet right after one holds the end of its audio (the decoder overlaps
// each packet's end with the next one's start), damage and all: the level
// after a packet is that of the ones after that.
constexpr size_t kSpill = 1;
// The packets after one whose level it is held against.
constexpr size_t kAfter = 3;
// How far above the audio around it a packet at full scale lies to be damage:
// 9 dB, well beyond the 3 dB that the overshoot of loud or clipped material
// lies above the packets around it.
constexpr float kFarAbove = 2.8f;
// Full scale as a decoder that gives integers reaches it: they stop there, so
// their damage lies at full scale, not beyond.
constexpr float kFullScale = 32767.0f / 32768.0f;

}  // namespace

bool TPacketLevels::Damaged(float peak, float around) { return peak >= kFullScale && peak >= kFarAbove * around; }

void TPacketLevels::Add(int64_t start, int64_t frames, float peak, bool silent) {
  if (frames > 0) Packets.push_back({start, frames, peak, silent});
}

int64_t TPacketLevels::GetHeldFrom() const { return Packets.empty() ? -1 : Packets.front().Start; }

std::vector<TPacketLevels::TRange> TPacketLevels::Judge(bool atEnd) {
  std::vector<TRange> damaged;
  while (!Packets.empty()) {
    TPacket& p = Packets.front();
    if (!p.Silent && Damaged(p.Peak, 0)) {
      if (!atEnd && Packets.size() <= kSpill + kAfter) break;
      // Beyond full scale, loud audio and damage alike say full scale.
      float around = Before;
      bool known = !Recent.empty();
      for (size_t i = 1 + kSpill; i <= kSpill + kAfter && i < Packets.size(); ++i)
        if (!Packets[i].Silent) known = true, around = std::max(around, std::min(Packets[i].Peak, 1.0f));
      // A stream of nothing else cannot be told from loud audio.
      if (known && Damaged(p.Peak, around)) {
        p.Silent = true;
        damaged.push_back({p.Start, p.Frames});
        // The end of the damaged audio that the next packet holds, where it
        // stands out, goes with it.
        if (Packets.size() > 1 && !Packets[1].Silent && Packets[1].Peak >= kFarAbove * around) {
          Packets[1].Silent = true;
          damaged.back().Frames += Packets[1].Frames;
        }
      }
    }
    if (!p.Silent) {
      Recent.push_back(std::min(p.Peak, 1.0f));
      if (Recent.size() > kBefore) Recent.pop_front();
      Before = *std::max_element(Recent.begin(), Recent.end());
    }
    Packets.pop_front();
  }
  return damaged;
}
