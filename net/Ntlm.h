// The three NTLMSSP messages (version 1 responses) exchanged by the web and
// mail clients, each carried as base64 text.
#pragma once
#include <cstdint>
#include <string>

namespace sonvelt::net {

struct TNTLM_Msg2_Info {
  bool Msg2Ok = false;
  std::wstring TargetName, DomainName, ServerName;
  uint8_t Challenge[8] = {};
};

std::string NtlmMessage1(const std::string& workstation, const std::string& domain);
// A message that is no challenge or ends before its 8-byte challenge gives
// Msg2Ok false; a target name or target information that does not lie inside
// the message is left empty.
TNTLM_Msg2_Info NtlmParseMessage2(const std::string& base64Text);
std::string NtlmMessage3(const std::string& domain, const std::string& workstation, const std::string& user,
                         const uint8_t challenge[8], const std::string& password);
std::string NtlmLmResponse(const std::string& password, const uint8_t challenge[8]);
std::string NtlmNtResponse(const std::string& password, const uint8_t challenge[8]);
// UTF-16LE bytes of a UTF-8 text (for ASCII: every byte followed by a zero).
std::string WidenToUtf16(const std::string& text);

}  // namespace sonvelt::net
