// libFuzzer target for the MIME base64 coding of the mail and web clients,
// built natively (the coder needs no system headers) with the address and
// undefined-behaviour sanitizers:
//   scripts/fuzz-mime-base64 [seconds] [jobs]
// An input is decoded as a server's text (any bytes, line breaks anywhere); it
// is also encoded, whole and in lines of a length its first byte chooses, and
// must decode back to itself, line breaks between the lines or not.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/Base64.h"

using namespace sonvelt::net;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string in(reinterpret_cast<const char*>(Data), Size);

  // As received: at most three bytes for four characters, and what was read
  // reads the same once coded again.
  const std::string decoded = Base64DecodeText(in);
  Check(decoded.size() <= in.size() / 4 * 3);
  Check(Base64DecodeText(Base64EncodeText(decoded)) == decoded);

  // As sent.
  const std::string coded = Base64EncodeText(in);
  Check(coded.size() == (in.size() + 2) / 3 * 4);
  Check(Base64DecodeText(coded) == in);
  const size_t limit = Size ? 4 + Data[0] % 80 : 4;
  std::string lines;
  size_t pos = 0;
  while (pos < in.size()) {
    std::string line;
    Base64EncodeSlice(in, limit, pos, line);
    Check(!line.empty() && line.size() % 4 == 0 && line.size() < limit + 4);
    lines += line + "\r\n";
  }
  Check(Base64DecodeText(lines) == in);
  return 0;
}
