// Audio lost to damage: the parts of a stream that silence stands in for,
// counted as they are found, and said to the user in one sentence.
#pragma once
#include <cstdint>
#include <string>

class TDamageTally {
 public:
  // A damaged part: frames frames of silence from the frame first on (frames
  // given, at the stream's rate). A part that lasts no time counts too.
  void Add(int64_t first, int64_t frames);
  void Clear() { *this = TDamageTally(); }
  bool Empty() const { return Parts == 0; }
  int GetParts() const { return Parts; }
  int64_t GetFrames() const { return Frames; }
  int64_t GetFirst() const { return First; }
  // The sentence for the file at path whose audio runs at rate, of what lies
  // before the frame end (-1: all of it); empty when nothing is lost there.
  std::string Text(const std::string& path, int rate, int64_t end = -1) const;

 private:
  int Parts = 0;
  int64_t Frames = 0, First = -1;
};
