// The finder of a watch's part for a file whose audio the document decoded
// whole at the open: what its decoder takes from the file, told apart from
// the tags a tagger rewrites around it.
#pragma once
#include <string>

#include "engine/disk/FileWatch.h"

// An AIFF or AIFF-C file by its chunks: every chunk but those of tags, in
// order, wherever a grown tag moved them; other kinds as CodedAudioPart finds
// them. False where the file keeps no tags apart, or cannot be read.
bool DecodedAudioPart(const std::string& path, TFileWatch::TPart& part);
