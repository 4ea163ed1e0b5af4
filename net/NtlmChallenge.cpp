// The NTLM type-2 (challenge) message a server sends: read without system
// headers, so that its fuzzer runs natively (scripts/fuzz-ntlm-challenge).
#include <cstring>

#include "net/Base64.h"
#include "net/Ntlm.h"
#include "net/NtlmWire.h"

namespace sonvelt::net {
namespace {

std::wstring BytesToWide(const std::string& m, size_t at, size_t len) {
  std::wstring w;
  for (size_t i = 0; i < len; ++i) w += wchar_t(uint8_t(m[at + i]));
  return w;
}

}  // namespace

TNTLM_Msg2_Info NtlmParseMessage2(const std::string& base64Text) {
  using namespace ntlm;
  TNTLM_Msg2_Info info;
  if (base64Text.empty()) return info;
  std::string m = Base64DecodeText(base64Text);
  constexpr size_t kChallengeEnd = 32, kInfoBufferEnd = 48;
  if (m.size() < kChallengeEnd || m.compare(0, 8, kSignature, 8) != 0 || Get32(m, 8) != 2) return info;
  info.Msg2Ok = true;
  std::memcpy(info.Challenge, m.data() + 24, 8);
  // The version 1 answer needs only the challenge: a name that some servers
  // point outside the message is left unread rather than refusing the login.
  auto inside = [&](size_t off, size_t len) { return off <= m.size() && len <= m.size() - off; };
  size_t tnLen = Get16(m, 12), tnOff = Get32(m, 16);
  if (inside(tnOff, tnLen)) info.TargetName = BytesToWide(m, tnOff, tnLen);
  if (m.size() < kInfoBufferEnd) return info;
  size_t tiLen = Get16(m, 40), tiOff = Get32(m, 44);
  if (!inside(tiOff, tiLen)) return info;
  size_t at = tiOff, end = tiOff + tiLen;
  while (at + 4 <= end) {
    uint32_t type = Get16(m, at), len = Get16(m, at + 2);
    if (type == 0 || at + 4 + len > end) break;
    if (type == 1) info.ServerName = BytesToWide(m, at + 4, len);
    if (type == 2) info.DomainName = BytesToWide(m, at + 4, len);
    at += 4 + len;
  }
  return info;
}

}  // namespace sonvelt::net
