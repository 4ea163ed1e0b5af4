// libFuzzer target for the NTLM type-2 (challenge) reader, built natively (the
// reader and its base64 decoder need no system headers) with the address and
// undefined-behaviour sanitizers:
//   scripts/fuzz-ntlm-challenge [seconds] [jobs]
// With the first byte odd, the rest is the message itself, given base64-coded
// as a server sends it; otherwise the rest is the text after "NTLM " in the
// header (or after the code in an SMTP reply), read as the clients read it.
// What is read must lie inside the message.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/AsciiText.h"
#include "net/Base64.h"
#include "net/Ntlm.h"

using namespace sonvelt::net;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Read(const std::string& base64) {
  TNTLM_Msg2_Info info = NtlmParseMessage2(base64);
  if (!info.Msg2Ok) {
    Check(info.TargetName.empty() && info.DomainName.empty() && info.ServerName.empty());
    return;
  }
  const std::string m = Base64DecodeText(base64);
  Check(m.size() >= 32 && m.compare(0, 8, std::string("NTLMSSP\0", 8)) == 0);
  Check(std::memcmp(info.Challenge, m.data() + 24, 8) == 0);
  Check(info.TargetName.size() <= m.size() && info.DomainName.size() <= m.size() && info.ServerName.size() <= m.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  if (Data[0] & 1) {
    Read(Base64EncodeText(rest));
  } else {
    Read(TrimBlanks(rest.substr(0, 1000)));  // the web client's cut of the header
    Read(TrimBlanks(rest));                  // the mail client's
  }
  return 0;
}
