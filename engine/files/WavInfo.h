// A WAV file's LIST INFO chunk: its texts as the document's tags, and the
// chunk written from them. One written from a file's own keeps every text of
// it byte for byte but those of the fields the user changed, which are
// written in the encoding the file's texts use where it holds them.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/files/AudioTags.h"

// Reads the list (its body, "INFO" first) into tags, and keeps it as their
// source: its entries by the rule of TagDamage.h, what was mended the
// source's damage. The list written from it has each entry as long as its
// bytes are.
void ReadInfoList(const std::vector<uint8_t>& list, TAudioTags& tags);
// The whole LIST chunk; empty when the tags hold nothing for it.
std::vector<uint8_t> InfoList(const TAudioTags& tags);
// The body of the "id3 " chunk a WAV file written from tags of another kind
// carries beside its INFO list: the whole ID3v2 tag where the list has no
// place for all they hold (pictures, lyrics, more comments, a rating, user
// fields, the MP3's frames of other kinds); empty where it has.
std::vector<uint8_t> Id3BesideInfo(const TAudioTags& tags);
