// The error the file floor raises, and the format layer with it: its message
// names the file and says what is wrong in words a user can read. Standard
// library alone, so that the format layer can stand on it.
#pragma once
#include <stdexcept>
#include <string>

class EDiskError : public std::runtime_error {
public:
  explicit EDiskError(const std::string& message, unsigned long systemError = 0)
      : std::runtime_error(message), SystemError(systemError) {}
  // The system's error code (GetLastError) when the system refused the file
  // (a full disk, a folder gone); 0 when the file itself is at fault.
  unsigned long SystemError;
};
