// Reading an HTTP response as a server sends it: the status line, header
// fields and the chunked body. Plain code without system headers, so that its
// fuzzer runs natively (scripts/fuzz-http-response).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace sonvelt::net {

struct THttpStatusLine {
  std::string Version;     // "1.0" or "1.1"
  bool HasStatus = false;  // a digit was found from the tenth character on
  int Status = 0;
  std::string Reason;
};

// A line starting with "HTTP/1.0" or "HTTP/1.1": the version, and the status of
// (at most) three digits from the first digit found from the tenth character,
// the reason after one more character. False for any other line.
bool ParseStatusLine(const std::string& line, THttpStatusLine& status);
// "Key: value": the key trimmed and lower-cased, the value after the blanks
// that follow the colon. False without a colon.
bool SplitHeaderField(const std::string& line, std::string& key, std::string& value);
// A trimmed decimal number of at most 18 digits.
bool ParseContentLength(const std::string& text, int64_t& value);
// "bytes 0-99/100": the first and last byte as they are written; a part the
// value does not hold is left as it was.
void ParseContentRange(const std::string& value, std::string& begin, std::string& end);

// The chunked transfer coding, byte by byte: hexadecimal size lines (whose
// extensions are skipped), chunk data each followed by CR LF, a last chunk of
// size 0, then trailer lines up to an empty line, which ends the body.
class THttpChunkDecoder {
public:
  enum TStep {
    csNeedMore,  // every byte given was taken
    csSize,      // a chunk size line was read (Size())
    csData,      // body bytes: the span given
    csDone,      // the body has ended; what follows is not the body's
    csBadSize    // a size longer than any real chunk needs
  };
  static constexpr int MaxSizeDigits = 15;

  void Reset() { *this = THttpChunkDecoder(); }
  // Reads from data[pos..len) and moves pos past what it took.
  TStep Next(const char* data, size_t len, size_t& pos, const char*& span, size_t& spanLen);
  int64_t Size() const { return Length; }
  // The chunk of size 0 was read: only the trailer is missing.
  bool LastChunkSeen() const { return State >= TrailerLineStart; }

private:
  enum TState { SizeDigits, SizeLine, Data, DataEnd, TrailerLineStart, TrailerCr, TrailerLine, Ended };
  TState State = SizeDigits;
  int64_t Length = 0, Remaining = 0;
  int Digits = 0;
};

}  // namespace sonvelt::net
