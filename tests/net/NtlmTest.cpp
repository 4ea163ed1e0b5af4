// NTLM messages: the published NTLMv1 example values and the
// checks that keep a hostile challenge message from reading past its end.
#include <gtest/gtest.h>

#include "TestHex.h"
#include "net/MimeUtils.h"
#include "net/Ntlm.h"

using namespace sonvelt::net;

namespace {
// The expected responses below hold only for these bytes; Msg2 also puts them into the messages it
// builds.
const uint8_t kChallenge[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

// Low byte first, as NTLM stores numbers: Le16(0x8201) gives 01 82. The casts drop higher bits, so
// Le32 can hand its whole value to Le16 for the low half.
std::string Le16(unsigned v) { return std::string{char(v), char(v >> 8)}; }
std::string Le32(unsigned v) { return Le16(v) + Le16(v >> 16); }

// A type-2 message with the given target-name and target-info buffers.
std::string Msg2(unsigned tnLen, unsigned tnOff, unsigned tiLen, unsigned tiOff, const std::string& payload) {
  // The fields fall at fixed offsets: type at 8, target name at 12, flags at 20, challenge at 24,
  // target info at 40, payload from 48. Each buffer is given as length, the same length again, and
  // offset. Lengths and offsets are written unchecked, so that tests can pass false ones.
  std::string m = std::string("NTLMSSP\0", 8) + Le32(2) + Le16(tnLen) + Le16(tnLen) + Le32(tnOff) + Le32(0x8201) +
                  std::string(reinterpret_cast<const char*>(kChallenge), 8) + std::string(8, '\0') + Le16(tiLen) +
                  Le16(tiLen) + Le32(tiOff);
  return Base64EncodeText(m + payload);
}
}  // namespace

TEST(Ntlm, Version1ResponsesMatchPublishedExample) {
  EXPECT_EQ(Hex(NtlmNtResponse("Password", kChallenge)), "6735bf6d1f9e8fd1349db357e055478bb3ca9f0a9375bbcb");
  EXPECT_EQ(Hex(NtlmLmResponse("Password", kChallenge)), "98f0c4d0369b4567fea66138811999832e6e9354604419db");
}

TEST(Ntlm, Message1Layout) {
  std::string m = Base64DecodeText(NtlmMessage1("", ""));
  ASSERT_EQ(m.size(), 32u);
  EXPECT_EQ(m.substr(0, 8), std::string("NTLMSSP\0", 8));
  EXPECT_EQ(Hex(m.substr(8, 8)), "0100000007820000");
  EXPECT_EQ(m.substr(16), std::string(16, '\0'));

  m = Base64DecodeText(NtlmMessage1("ws", "dom"));
  // Naming a workstation and a domain adds 0x3000 to the flags: 0x8207 becomes 0xb207.
  EXPECT_EQ(Hex(m.substr(12, 4)), "07b20000");
  EXPECT_EQ(m.substr(32), "WSDOM");
  // Length 3 twice, then offset 0x22 = 34: the header's 32 bytes plus the two of "WS". Both names
  // are sent in upper case.
  EXPECT_EQ(Hex(m.substr(16, 8)), "0300030022000000");  // domain after the workstation
  EXPECT_EQ(Hex(m.substr(24, 8)), "0200020020000000");
}

TEST(Ntlm, Message2ParsesNamesAndChallenge) {
  // Each entry is a type, a length and a value: type 2 is the domain, type 1 the server, and type
  // 0 ends the list. "TARGET" fills 48 to 53, so the info starts at 54.
  std::string info = Le16(2) + Le16(3) + "DOM" + Le16(1) + Le16(3) + "SRV" + Le16(0) + Le16(0);
  TNTLM_Msg2_Info i = NtlmParseMessage2(Msg2(6, 48, unsigned(info.size()), 54, "TARGET" + info));
  ASSERT_TRUE(i.Msg2Ok);
  EXPECT_EQ(i.TargetName, L"TARGET");
  EXPECT_EQ(i.DomainName, L"DOM");
  EXPECT_EQ(i.ServerName, L"SRV");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(i.Challenge), 8),
            std::string(reinterpret_cast<const char*>(kChallenge), 8));
}

TEST(Ntlm, Message2WithoutItsChallengeIsRefused) {
  std::string whole = Base64DecodeText(Msg2(0, 48, 0, 48, ""));
  std::string notAChallenge = whole;
  // The low byte of the type, turning message 2 into message 3 while the rest stays valid.
  notAChallenge[8] = 3;
  const std::string refused[] = {
      "",
      Base64EncodeText("NTLMSSP"),
      Base64EncodeText(whole.substr(0, 31)),  // one byte short of the challenge
      Base64EncodeText(notAChallenge),
      Base64EncodeText("NTLMSSQ" + whole.substr(7)),
  };
  for (const std::string& text : refused) EXPECT_FALSE(NtlmParseMessage2(text).Msg2Ok) << text;
}

// Names that do not lie inside the message are never read; the challenge,
// which is all the answer needs, is still taken.
TEST(Ntlm, Message2LeavesNamesOutsideTheMessageUnread) {
  const std::string challenge(reinterpret_cast<const char*>(kChallenge), 8);
  struct Case {
    const char* what;
    // The second row claims 200 bytes at 48 in a message of 51. The last is cut at 32, right after
    // the challenge, so even the info descriptor at 40 is absent.
    std::string text;
  } cases[] = {
      {"name offset outside", Msg2(12, 0xAAAAAAAE, 0, 48, "")},
      {"name runs past the end", Msg2(200, 48, 0, 48, "abc")},
      {"info offset outside", Msg2(0, 48, 4, 0xFFFFFFF0, "")},
      {"both outside", Msg2(0xFFFF, 0xAAAAAAAE, 0xFFFF, 0xAAAAAAAE, "")},
      {"ends after the challenge", Base64EncodeText(Base64DecodeText(Msg2(12, 0xAAAAAAAE, 0, 0, "")).substr(0, 32))},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TNTLM_Msg2_Info i = NtlmParseMessage2(k.text);
    ASSERT_TRUE(i.Msg2Ok);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(i.Challenge), 8), challenge);
    EXPECT_TRUE(i.TargetName.empty());
    EXPECT_TRUE(i.ServerName.empty());
    EXPECT_TRUE(i.DomainName.empty());
  }
  // An entry claiming more than the info holds stops the walk but keeps the rest.
  std::string info = Le16(1) + Le16(50) + "SRV";
  // The info is 7 bytes long, and its one entry claims 50 where 3 follow.
  TNTLM_Msg2_Info i = NtlmParseMessage2(Msg2(0, 48, unsigned(info.size()), 48, info));
  EXPECT_TRUE(i.Msg2Ok);
  EXPECT_TRUE(i.ServerName.empty());
}

TEST(Ntlm, Message3Layout) {
  std::string m = Base64DecodeText(NtlmMessage3("", "WS", "user", kChallenge, "Password"));
  // A header of 64, "user" and "WS" at two bytes a character, and two responses of 24 bytes each.
  ASSERT_EQ(m.size(), 64u + 8 + 4 + 48);
  EXPECT_EQ(Hex(m.substr(8, 4)), "03000000");
  EXPECT_EQ(Hex(m.substr(60, 4)), "05820000");
  EXPECT_EQ(Hex(m.substr(36, 8)), "0800080040000000");  // user at 64
  EXPECT_EQ(m.substr(64, 8), std::string("u\0s\0e\0r\0", 8));
  EXPECT_EQ(m.substr(72, 4), std::string("W\0S\0", 4));
  // The LM response: 0x18 = 24 bytes at 0x4c = 76, after the header and both names (64 + 8 + 4).
  // The NT response follows at 76 + 24 = 100.
  EXPECT_EQ(Hex(m.substr(12, 8)), "180018004c000000");
  EXPECT_EQ(m.substr(100), NtlmNtResponse("Password", kChallenge));
}
