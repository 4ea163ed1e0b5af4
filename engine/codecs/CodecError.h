// The format layer (engine/codecs and its tags): decoders, encoders and tag
// formats over the third-party libraries, knowing no document, store or
// framework. It may include `engine/disk` (the file floor), and the libraries
// `libavcodec/`, `libavformat/`, `libavutil/`, `libswresample/`, `lame/`,
// `vorbis/`, `ogg/` and `zlib.h`.
//
// The one exception the format layer raises is the file floor's EDiskError,
// whose message names the file and says what is wrong in words a user can read.
#pragma once
#include "engine/disk/DiskError.h"
