/*
 * Builds the client's two NTLM messages and the password responses inside the last one. Each
 * message is a fixed header whose buffer fields give the length and offset of data appended behind
 * it, and the whole is returned as base64. NtlmMessage3 needs the 8-byte challenge that
 * NtlmParseMessage2 extracts from the server's reply.
 */
#include "net/Ntlm.h"

#include <algorithm>
#include <cstring>

#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "net/Base64.h"
#include "net/Des.h"
#include "net/Md4.h"
#include "net/NtlmWire.h"

namespace sonvelt::net {
using namespace ntlm;
namespace {

// Three DES encryptions of the challenge with the 21-byte padded hash.
std::string ThreeDes(std::string hash16, const uint8_t challenge[8]) {
  // The 5 added zeros make three 7-byte keys out of 16 bytes; three 8-byte blocks give a 24-byte
  // result.
  hash16.resize(21, '\0');
  std::string out;
  for (int i = 0; i < 3; ++i) {
    uint8_t block[8];
    DesWithKey7(challenge, reinterpret_cast<const uint8_t*>(hash16.data()) + 7 * i, block);
    out.append(reinterpret_cast<char*>(block), 8);
  }
  return out;
}

}  // namespace

// Low byte first; a character beyond 16 bits arrives as two surrogate units and gives 4 bytes.
std::string WidenToUtf16(const std::string& text) {
  std::wstring w = Utf8ToWide(text);
  std::string out;
  for (wchar_t c : w) {
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
  return out;
}

std::string NtlmMessage1(const std::string& workstation, const std::string& domain) {
  std::string ws = UpperCase(workstation), dom = UpperCase(domain);
  std::string m(32, '\0');
  std::memcpy(m.data(), kSignature, 8);
  Put32(m, 8, 1);
  uint32_t flags = 0x8207;
  if (!ws.empty()) {
    flags |= 0x2000;
    // The workstation comes first, so with "PC1" the domain starts at 32 + 3 = 35. The append
    // order below must match.
    PutBuffer(m, 24, ws.size(), 32);
  }
  if (!dom.empty()) {
    flags |= 0x1000;
    PutBuffer(m, 16, dom.size(), 32 + ws.size());
  }
  Put32(m, 12, flags);
  return Base64EncodeText(m + ws + dom);
}

std::string NtlmLmResponse(const std::string& password, const uint8_t challenge[8]) {
  // Upper-cased, then cut or zero-padded to exactly 14 bytes, enough for two 7-byte keys.
  std::string pw = UpperCase(password).substr(0, 14);
  pw.resize(14, '\0');
  static const uint8_t magic[8] = {'K', 'G', 'S', '!', '@', '#', '$', '%'};
  std::string hash;
  for (int i = 0; i < 2; ++i) {
    uint8_t block[8];
    DesWithKey7(magic, reinterpret_cast<const uint8_t*>(pw.data()) + 7 * i, block);
    hash.append(reinterpret_cast<char*>(block), 8);
  }
  return ThreeDes(hash, challenge);
}

std::string NtlmNtResponse(const std::string& password, const uint8_t challenge[8]) {
  return ThreeDes(Md4OfText(WidenToUtf16(password)), challenge);
}

std::string NtlmMessage3(const std::string& domain, const std::string& workstation, const std::string& user,
                         const uint8_t challenge[8], const std::string& password) {
  std::string dom = WidenToUtf16(domain), usr = WidenToUtf16(user), ws = WidenToUtf16(workstation);
  std::string m(64, '\0');
  std::memcpy(m.data(), kSignature, 8);
  Put32(m, 8, 3);
  // Offsets follow the append order at the end: a 2-byte domain and a 6-byte user put the user at
  // 66 and the workstation at 72.
  size_t off = 64;
  PutBuffer(m, 28, dom.size(), off);
  off += dom.size();
  PutBuffer(m, 36, usr.size(), off);
  off += usr.size();
  PutBuffer(m, 44, ws.size(), off);
  off += ws.size();
  PutBuffer(m, 12, 24, off);
  PutBuffer(m, 20, 24, off + 24);
  Put32(m, 60, 0x8205);
  return Base64EncodeText(m + dom + usr + ws + NtlmLmResponse(password, challenge) +
                          NtlmNtResponse(password, challenge));
}

}  // namespace sonvelt::net
