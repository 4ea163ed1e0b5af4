// Tags as Vorbis comments ("NAME=value", names in any case, each as often as
// it has values).
#pragma once
#include <string>
#include <vector>

#include "engine/codecs/tags/CodecTags.h"

// The fields (their values joined) and extras of a file's comments, which
// the source keeps whole.
TCodecTags ReadVorbisComments(const std::vector<std::string>& comments);
// The comments of tags: those of the file they were read from in their order,
// the values of each field the user changed in place of its own (none when
// emptied), and the changed fields it lacked added; else the fields and
// extras, each value a comment of its own.
std::vector<std::string> VorbisCommentsOf(const TCodecTags& tags);
// The comments of a later stream of a joined file taken into those of the
// streams before it, each of a name they lack (as a second tag fills in what
// the first lacks).
void TakeLaterComments(std::vector<std::string>& comments, const std::vector<std::string>& later);
