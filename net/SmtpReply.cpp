/*
 * Cuts the bytes of SMTP replies into lines and reads codes and mechanisms from them. Bytes enter
 * through Append and leave line by line through NextLine; the two free functions parse a line and
 * keep no state. Append drops what exceeds Room, so callers have to check it and take out complete
 * lines first.
 */
#include "net/SmtpReply.h"

#include "net/AsciiText.h"

namespace sonvelt::net {

int SmtpReplyCode(const std::string& line, bool& continued) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  // Nine digits at most: any longer number is no reply code, and must not overflow.
  int code = 0, digits = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
    if (++digits <= 9) code = code * 10 + (line[i] - '0');
  continued = i < line.size() && line[i] == '-';
  return negative ? -code : code;
}

std::vector<std::string> SmtpAuthMechanisms(const std::string& line) {
  std::vector<std::string> words;
  std::string l = AsciiUpperCase(TrimBlanks(line));
  // "250 AUTH X" has 10 characters, so a shorter line names no mechanism; the check also keeps
  // both substr calls within the text.
  if (l.size() <= 9) return words;
  l = l.substr(4);
  if (l.rfind("AUTH ", 0) != 0 && l.rfind("AUTH=", 0) != 0) return words;
  std::string rest = l.substr(5);
  for (char& c : rest)
    if (c == '=') c = ' ';
  size_t pos = 0;
  while (pos < rest.size()) {
    size_t end = rest.find(' ', pos);
    if (end == std::string::npos) end = rest.size();
    if (end > pos) words.push_back(rest.substr(pos, end - pos));
    pos = end + 1;
  }
  return words;
}

void TSmtpReplyBuffer::Append(const char* data, size_t count) { Held.append(data, count < Room() ? count : Room()); }

TSmtpReplyBuffer::TNext TSmtpReplyBuffer::NextLine(std::string& line) {
  size_t crlf = Held.find("\r\n");
  if (crlf == std::string::npos) {
    // A full buffer accepts no more bytes, so waiting for CR LF would never end.
    if (Held.size() < Capacity) return rlWait;
    Held.clear();
    return rlTooLong;
  }
  line = Held.substr(0, crlf);
  Held.erase(0, crlf + 2);
  return rlLine;
}

}  // namespace sonvelt::net
