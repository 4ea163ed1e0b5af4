// A WAV file's LIST INFO chunk: its texts as the document's tags, and the
// chunk written from them. One written from a file's own keeps every text of
// it byte for byte but those of the fields the user changed, which are
// written in the encoding the file's texts use where it holds them.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/AudioTags.h"

// Reads the list (its body, "INFO" first) into tags, and keeps it as their source.
void ReadInfoList(const std::vector<uint8_t>& list, TAudioTags& tags);
// The whole LIST chunk; empty when the tags hold nothing for it.
std::vector<uint8_t> InfoList(const TAudioTags& tags);
