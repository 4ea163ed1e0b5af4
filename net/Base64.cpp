/*
 * Turns bytes into Base64 text and back, keeping no state between calls. Whole texts and slices
 * share one encoding loop whose position the caller holds; decoding gathers four characters and
 * emits one to three bytes.
 */
#include "net/Base64.h"

#include <cstdint>
#include <string_view>

namespace sonvelt::net {
namespace {

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendGroup(std::string& out, const unsigned char* p, size_t n) {
  // Packs up to three bytes into 24 bits, the first on top: "Man" becomes 0x4D616E, whose six-bit
  // parts 19, 22, 5 and 46 give "TWFu".
  uint32_t v = uint32_t(p[0]) << 16 | (n > 1 ? p[1] << 8 : 0) | (n > 2 ? p[2] : 0);
  out += kB64[(v >> 18) & 63];
  out += kB64[(v >> 12) & 63];
  out += n > 1 ? kB64[(v >> 6) & 63] : '=';
  out += n > 2 ? kB64[v & 63] : '=';
}

uint32_t B64Value(char c) {
  size_t at = std::string_view(kB64, 64).find(c);
  return at == std::string_view::npos ? 0 : uint32_t(at);
}

}  // namespace

std::string Base64EncodeText(const std::string& text) {
  std::string out;
  out.reserve((text.size() + 2) / 3 * 4);
  size_t pos = 0;
  Base64EncodeSlice(text, std::string::npos, pos, out);
  return out;
}

void Base64EncodeSlice(const std::string& text, size_t limit, size_t& pos, std::string& out) {
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  while (pos < text.size() && out.size() < limit) {
    AppendGroup(out, p + pos, text.size() - pos < 3 ? text.size() - pos : 3);
    pos += 3;
  }
}

std::string Base64DecodeText(const std::string& text) {
  std::string out;
  char group[4];
  int n = 0;
  for (char c : text) {
    if (c == '\r' || c == '\n') continue;
    group[n++] = c;
    if (n < 4) continue;
    n = 0;
    uint32_t v = B64Value(group[0]) << 18 | B64Value(group[1]) << 12 | B64Value(group[2]) << 6 | B64Value(group[3]);
    out += char(v >> 16);
    // Padding counts as 0 in the sum and cuts the output here, so "TQ==" gives one byte.
    if (group[2] == '=') continue;
    out += char(v >> 8);
    if (group[3] == '=') continue;
    out += char(v);
  }
  return out;
}

}  // namespace sonvelt::net
