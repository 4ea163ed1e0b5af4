// The replies of an SMTP server: lines cut at CR LF, their codes, and the
// mechanisms an EHLO reply announces. Plain code without system headers, so
// that its fuzzer runs natively (scripts/fuzz-smtp-reply).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace sonvelt::net {

// The number at the start of a reply line (after blanks, TAB, CR and LF, with
// an optional sign), and whether a '-' follows it (a line that more follow).
int SmtpReplyCode(const std::string& line, bool& continued);
// The words of an EHLO reply line that announces mechanisms ("250-AUTH LOGIN
// PLAIN", "250 AUTH=CRAM-MD5"), upper-cased, in order; none for other lines.
std::vector<std::string> SmtpAuthMechanisms(const std::string& line);

// Reply bytes held until their lines are complete.
class TSmtpReplyBuffer {
public:
  static constexpr size_t Capacity = 4095;
  enum TNext { rlLine, rlWait, rlTooLong };

  size_t Room() const { return Capacity - Held.size(); }
  // Takes at most Room() bytes.
  void Append(const char* data, size_t count);
  // The next line without its CR LF; rlWait while none is complete, rlTooLong
  // when the buffer is full without one (the bytes are then dropped).
  TNext NextLine(std::string& line);
  bool Empty() const { return Held.empty(); }
  void Clear() { Held.clear(); }

private:
  std::string Held;
};

}  // namespace sonvelt::net
