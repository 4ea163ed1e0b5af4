// The file floor (engine/disk), the engine's lowest: files of bytes on disk
// and the engine's error, which the format layer and every family stand on.
// Nothing here knows audio. It may include `framework`, and nothing else of
// the tree.
//
// The engine's one exception class: every failed engine call raises it with a
// message a user can read.
#pragma once
#include "engine/disk/DiskError.h"
#include "framework/Exceptions.h"

class EAudioError : public Exception {
  SONVELT_CLASS(EAudioError, Exception)
public:
  using Exception::Exception;
  // The system's error code (GetLastError) when the system refused a file the
  // engine reads or writes (a full disk, a folder gone); 0 otherwise.
  std::uint32_t SystemError = 0;
};

// Runs call; an EDiskError it raises (the floor's, and the format layer's)
// reaches the caller as EAudioError.
template <class F>
decltype(auto) AsAudioError(F&& call) {
  try {
    return call();
  } catch (const EDiskError& e) {
    EAudioError Error(e.what());
    Error.SystemError = e.SystemError;
    throw Error;
  }
}
