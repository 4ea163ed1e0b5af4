// The engine's one exception class: every failed engine call raises it with a
// message a user can read.
#pragma once
#include "framework/Exceptions.h"

class EAudioError : public Exception {
  SONVELT_CLASS(EAudioError, Exception)
public:
  using Exception::Exception;
  // The system's error code (GetLastError) when the system refused a file the
  // engine reads or writes (a full disk, a folder gone); 0 otherwise.
  std::uint32_t SystemError = 0;
};
