#include "engine/codecs/MpegReservoir.h"

#include <algorithm>

#include "engine/codecs/MpegFrameHeader.h"

namespace {

// A Layer III frame's header, and where its side information starts.
const uint8_t* SideInfo(const uint8_t* data, size_t size, TMpegFrameHeader& h) {
  if (!ReadMpegFrameHeader(data, size, h) || h.Layer != 3 || size < h.SideInfoEnd()) return nullptr;
  return data + h.SideInfoEnd() - h.SideInfo;
}

}  // namespace

int MpegMainDataBytes(const uint8_t* data, size_t size) {
  TMpegFrameHeader h;
  if (!SideInfo(data, size, h)) return 0;
  const size_t whole = h.Bytes > 0 ? std::min(size, size_t(h.Bytes)) : size;
  return int(whole - h.SideInfoEnd());
}

bool TMpegReservoir::Reaches(const uint8_t* data, size_t size) {
  TMpegFrameHeader h;
  // 9 bits of MPEG 1's side information, 8 of MPEG 2's.
  const uint8_t* side = SideInfo(data, size, h);
  int64_t reach = !side ? 0 : h.Mpeg1 ? (side[0] << 1 | side[1] >> 7) : side[0];
  const int bytes = MpegMainDataBytes(data, size);
  bool lost = false;
  for (auto f = Frames.rbegin(); f != Frames.rend() && reach > 0; ++f) {
    if (f->Lost) {
      lost = true;
      break;
    }
    reach -= f->Bytes;
  }
  Frames.push_back({bytes, false});
  Bytes += Frames.size() > 1 ? bytes : 0;
  // The oldest frame goes once those after it hold more than any reach.
  while (Frames.size() > 1 && Bytes >= kMostMpegReach) {
    Frames.pop_front();
    Bytes -= Frames.front().Bytes;
  }
  return lost;
}

void TMpegReservoir::Damaged() {
  if (!Frames.empty()) Frames.back().Lost = true;
}

void TMpegReservoir::Lost() {
  Frames.push_back({0, true});
  // Nothing before it is looked at any more.
  while (Frames.size() > 1) Frames.pop_front();
  Bytes = 0;
}
