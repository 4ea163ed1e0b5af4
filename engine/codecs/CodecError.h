// The format layer (engine/codecs and its tags): decoders, encoders and tag
// formats over the third-party libraries. It stands on those libraries and the
// file floor (engine/disk) alone, and knows no document, store or framework.
//
// The one exception the format layer raises: the file floor's, whose message
// names the file and says what is wrong in words a user can read.
#pragma once
#include "engine/disk/DiskError.h"

using ECodecError = EDiskError;
