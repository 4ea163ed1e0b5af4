// Damage a stream's file holds: the parts of its audio that silence stands in
// for or that are left out, counted as they are found, and a header of tags
// read only in part; said to the user in one place.
#pragma once
#include <cstdint>
#include <string>

class TDamageTally {
public:
  // A damaged part: frames frames of silence from the frame first on (frames
  // given, at the stream's rate). A part that lasts no time counts too.
  void Add(int64_t first, int64_t frames);
  // A damaged part left out, whose time is not known.
  void AddUntimed() { ++Parts; }
  // The stream's comment header could be read only in part, comments lost
  // with it: its audio is untouched by that, and the comments that could be
  // read are kept. (One read whole for all that was wrong in it is no loss:
  // only a save, which writes the comments anew, says so.)
  void AddCommentDamage() { CommentsDamaged = true; }
  void Clear() { *this = TDamageTally(); }
  // Whether no audio is lost (a damaged comment header loses none).
  bool Empty() const { return Parts == 0; }
  int GetParts() const { return Parts; }
  int64_t GetFrames() const { return Frames; }
  int64_t GetFirst() const { return First; }
  // What the file at path whose audio runs at rate holds of damage, of its
  // audio before the frame end (-1: all of it); empty when nothing is lost.
  std::string Text(const std::string& path, int rate, int64_t end = -1) const;
  // The file at path is refused: nothing of its audio decodes, or its
  // decoder refuses the audio outright.
  static std::string NothingDecodableText(const std::string& path);
  static std::string UndecodableText(const std::string& path);
  // Its header promises audio of which nothing is there.
  static std::string NothingThereText(const std::string& path);
  // Nothing in it reads as audio of a coding known here.
  static std::string DamagedOrUnsupportedText(const std::string& path);

private:
  // What of the audio before the frame end is lost, as a clause; empty when nothing is.
  std::string AudioLost(int rate, int64_t end) const;
  static std::string DamagedText(const std::string& path);

  int Parts = 0;
  int64_t Frames = 0, First = -1;
  bool CommentsDamaged = false;
};
