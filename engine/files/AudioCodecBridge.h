// The engine's side of the format layer's tags: between the engine's form (a
// genre index into its list) and the layer's (the genre's name, with the index
// for ID3v1). The layer's errors reach callers as the engine's own
// (AsAudioError, engine/disk/EngineError.h).
#pragma once
#include "engine/codecs/CodecError.h"
#include "engine/codecs/tags/CodecTags.h"
#include "engine/disk/EngineError.h"
#include "engine/files/AudioTags.h"

TCodecTags ToCodecTags(const TAudioTags& tags);
TAudioTags FromCodecTags(const TCodecTags& tags);
// Records tags' fields as those the file held, in the form ToCodecTags gives
// them, so that the format layer tells the fields the user changed.
void SetShownTags(TAudioTags& tags);
