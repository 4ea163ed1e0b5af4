// libFuzzer target for the mail client's reading of replies, built natively
// (the readers need no system headers) with the address and undefined-behaviour
// sanitizers:
//   scripts/fuzz-smtp-reply [seconds] [jobs]
// An input is what a server sends, after a first byte that chooses the size of
// the reads. The bytes go into the reply buffer as the client reads them; each
// line gives its code, the mechanisms an EHLO reply would announce, and the
// challenges that follow a code (CRAM base64 and NTLM type 2). Lines must come
// out the same whatever the reads' sizes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/AsciiText.h"
#include "net/Base64.h"
#include "net/Ntlm.h"
#include "net/SmtpReply.h"

using namespace sonvelt::net;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The lines (and "too long" marks) the client would read, `piece` bytes a read.
std::vector<std::string> Lines(const std::string& in, size_t piece) {
  std::vector<std::string> lines;
  TSmtpReplyBuffer buffer;
  size_t at = 0;
  while (true) {
    size_t n = std::min({piece, buffer.Room(), in.size() - at});
    buffer.Append(in.data() + at, n);
    at += n;
    std::string line;
    TSmtpReplyBuffer::TNext next;
    while ((next = buffer.NextLine(line)) == TSmtpReplyBuffer::rlLine) {
      Check(line.find("\r\n") == std::string::npos);
      lines.push_back(line);
    }
    if (next == TSmtpReplyBuffer::rlTooLong) lines.push_back("<too long>");
    Check(buffer.Room() <= TSmtpReplyBuffer::Capacity);
    if (at == in.size()) return lines;
    if (n == 0 && next == TSmtpReplyBuffer::rlWait) std::abort();  // full, yet neither line nor failure
  }
}

void ReadLine(const std::string& line) {
  bool continued = false;
  int code = SmtpReplyCode(line, continued);
  Check(code > -1000000000 && code < 1000000000);
  for (const std::string& word : SmtpAuthMechanisms(line)) {
    Check(!word.empty());
    for (char c : word) Check(c != ' ' && c != '=' && (c < 'a' || c > 'z'));
  }
  if (line.size() > 4) {
    Base64DecodeText(line.substr(4));
    NtlmParseMessage2(TrimBlanks(line.substr(4)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const std::string in(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  std::vector<std::string> lines = Lines(in, in.size() + 1);
  Check(Lines(in, 1 + Data[0] % 61) == lines);
  for (const std::string& line : lines) ReadLine(line);
  return 0;
}
