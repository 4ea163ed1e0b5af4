// Base64 (RFC 4648 alphabet, "=" padding) as the mail and web clients use it.
// Plain functions without system headers: the decoder reads what servers send
// and is fuzzed natively (scripts/fuzz-mime-base64).
#pragma once
#include <cstddef>
#include <string>

namespace sonvelt::net {

std::string Base64EncodeText(const std::string& text);
// Appends 4-character groups from `pos` while the output is shorter than limit.
void Base64EncodeSlice(const std::string& text, size_t limit, size_t& pos, std::string& out);
// CR and LF are skipped; characters outside the alphabet count as 0, as the
// decoder never rejected them; an unfinished last group is dropped.
std::string Base64DecodeText(const std::string& text);

}  // namespace sonvelt::net
