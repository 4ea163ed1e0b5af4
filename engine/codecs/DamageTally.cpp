/*
 * Adds up the parts of a file's audio that could not be decoded and words the damage for the user.
 * Add keeps the number of parts, the earliest start and the total length; Text joins what
 * AudioLost makes of them with any damage to the comments, and is empty when there is nothing to
 * tell. The other texts do not depend on the tally.
 */
#include "engine/codecs/DamageTally.h"

#include <algorithm>

#include "engine/codecs/CodecDecoder.h"

void TDamageTally::Add(int64_t first, int64_t frames) {
  ++Parts;
  // A negative First counts as not set yet; after that the earliest start wins, so parts may come
  // in any order.
  First = First < 0 ? first : std::min(First, first);
  Frames += frames;
}

std::string TDamageTally::Text(const std::string& path, int rate, int64_t end) const {
  const std::string lost = AudioLost(rate, end);
  if (!CommentsDamaged) return lost.empty() ? lost : DamagedText(path) + lost + ".";
  // One sentence for both, so that the comments' clause does not call audio
  // whole that the next one says is not.
  return DamagedText(path) + "its comment header cannot be read whole" +
         (lost.empty() ? "; its audio is whole," : ",") + " and of its comments those that can be read are kept" +
         (lost.empty() ? "" : "; " + lost) + ".";
}

std::string TDamageTally::DamagedText(const std::string& path) { return "The file \"" + path + "\" is damaged: "; }

std::string TDamageTally::AudioLost(int rate, int64_t end) const {
  if (Parts == 0) return {};
  // Parts that lasted no time, or whose time is not known.
  if (Frames <= 0) return "parts of its audio cannot be decoded, and are left out";
  const int64_t first = std::max<int64_t>(0, First);
  if (end >= 0 && first >= end) return {};  // padding past the audio
  // Cuts the total to what fits before end: 3000 frames lost from 9000 on, with end 10000, count
  // as 1000. A negative end sets no limit.
  const int64_t frames = end >= 0 ? std::min(Frames, end - first) : Frames;
  return SecondsText(frames, rate) + " seconds of its audio, the first at " + SecondsText(first, rate) +
         " seconds, cannot be decoded; silence stands in their place";
}

std::string TDamageTally::NothingDecodableText(const std::string& path) {
  return DamagedText(path) + "none of its audio can be decoded.";
}

std::string TDamageTally::UndecodableText(const std::string& path) {
  return DamagedText(path) + "its audio data cannot be decoded.";
}

std::string TDamageTally::NothingThereText(const std::string& path) {
  return DamagedText(path) + "none of the audio its header promises is there.";
}

std::string TDamageTally::DamagedOrUnsupportedText(const std::string& path) {
  return "The file \"" + path + "\" is damaged or the format is not supported.";
}
