// The engine's lowest floor: files of bytes on disk and the engine's error.
// Nothing here knows audio or reaches up into the rest of the engine.
//
// The engine's one exception class: every failed engine call raises it with a
// message a user can read.
#pragma once
#include "engine/codecs/CodecError.h"
#include "framework/Exceptions.h"

class EAudioError : public Exception {
  SONVELT_CLASS(EAudioError, Exception)
public:
  using Exception::Exception;
  // The system's error code (GetLastError) when the system refused a file the
  // engine reads or writes (a full disk, a folder gone); 0 otherwise.
  std::uint32_t SystemError = 0;
};

// Runs call; an ECodecError it raises reaches the caller as EAudioError.
template <class F>
decltype(auto) AsAudioError(F&& call) {
  try {
    return call();
  } catch (const ECodecError& e) {
    EAudioError Error(e.what());
    Error.SystemError = e.SystemError;
    throw Error;
  }
}
