// Which Layer III frames of an MPEG audio stream take part of their data from
// data that was lost. A frame's main data may start up to 511 bytes back, in
// the frames before it (the bit reservoir); where those bytes were lost or
// damaged, the decoder takes other bytes in their place and the frame decodes
// into noise, however whole its own bytes are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

// The bytes of main data of the Layer III frame whose bytes (one whole frame)
// are data: what the reservoirs of the frames after it may take; 0 of a frame
// of another layer or without a header.
int MpegMainDataBytes(const uint8_t* data, size_t size);
// The most bytes a frame's main data starts back from it.
constexpr int kMostMpegReach = 511;

class TMpegReservoir {
public:
  // The next frame, whose bytes (one whole frame) are data; true where its
  // main data starts in data that was lost. Frames whose reach goes back past
  // the first one taken (since the start or Clear) are taken for whole.
  bool Reaches(const uint8_t* data, size_t size);
  // The last frame taken was damaged: its bytes count as lost.
  void Damaged();
  // Frames were lost (no bytes) before the next.
  void Lost();
  // Starts again: nothing before the next frame is known.
  void Clear() {
    Frames.clear();
    Bytes = 0;
  }

private:
  struct TFrame {
    int Bytes = 0;  // of main data, the reservoir's share of the frame
    bool Lost = false;
  };
  std::deque<TFrame> Frames;  // the newest last, as many as a reach can take
  int64_t Bytes = 0;          // of those after the first
};
