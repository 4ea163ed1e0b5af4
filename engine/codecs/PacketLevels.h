// The peaks of a lossy stream's packets, which tell a damaged packet that the
// decoder let through. A lossy coding reaches full scale only on audio that
// was near it, so a loud packet comes in a passage that was loud before it or
// goes on loud after it; a packet at or beyond full scale that lies far above
// both comes from damaged data (a flipped scale factor or gain).
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

class TPacketLevels {
public:
  struct TRange {
    int64_t Start = 0, Frames = 0;
  };
  // Whether a packet that peaks at peak, in audio that peaks at around
  // elsewhere (the loudest of the packets shortly before it and soon after
  // it, each taken at most at full scale), is damage. Damaged(peak, 0) says
  // whether it can be damage at all.
  static bool Damaged(float peak, float around);
  // The next packet's frames (counted from the stream's first frame) and its
  // peak; silent: silence given in place of damage, which tells nothing of
  // the level.
  void Add(int64_t start, int64_t frames, float peak, bool silent = false);
  // Judges the packets at full scale whose following packets are known
  // (all of them at the end of the stream); returns those found damaged.
  std::vector<TRange> Judge(bool atEnd);
  // The first frame that may still be silenced; -1 when none.
  int64_t GetHeldFrom() const;

private:
  struct TPacket {
    int64_t Start, Frames;
    float Peak;
    bool Silent;
  };
  // Packets from the first one not judged yet on.
  std::deque<TPacket> Packets;
  std::deque<float> Recent;  // the peaks of the last packets judged, but silence
  float Before = 0;          // the highest of them
};
