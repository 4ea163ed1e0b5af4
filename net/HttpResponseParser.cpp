/*
 * Takes apart the text of an HTTP response: single header lines through free functions without
 * state, and the chunked body through a decoder that can stop at any byte and go on with the next
 * buffer. The decoder's caller repeats Next with the same pos, acting on each step returned, until
 * it gets csNeedMore, csDone or csBadSize. Body bytes are not copied: a csData span points into
 * the caller's buffer and is good only as long as that is.
 */
#include "net/HttpResponseParser.h"

#include <cstdlib>

#include "net/AsciiText.h"

namespace sonvelt::net {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseStatusLine(const std::string& line, THttpStatusLine& status) {
  if (line.rfind("HTTP/1.0", 0) != 0 && line.rfind("HTTP/1.1", 0) != 0) return false;
  status.Version = line.substr(5, 3);
  // For "HTTP/1.1 200 OK" the search starts at index 9 and finds the 2 there, so the reason starts
  // at 9 + 4 = 13. A line shorter than 9 is searched from its end, which finds nothing and leaves
  // HasStatus as it was.
  size_t d = line.find_first_of("0123456789", line.size() < 9 ? line.size() : 9);
  if (d != std::string::npos) {
    status.HasStatus = true;
    status.Status = std::atoi(line.substr(d, 3).c_str());
    status.Reason = d + 4 <= line.size() ? line.substr(d + 4) : "";
  }
  return true;
}

bool SplitHeaderField(const std::string& line, std::string& key, std::string& value) {
  size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  key = AsciiLowerCase(TrimBlanks(std::string_view(line).substr(0, colon)));
  size_t v = colon + 1;
  while (v < line.size() && line[v] == ' ') ++v;
  value = line.substr(v);
  return true;
}

bool ParseContentLength(const std::string& text, int64_t& value) {
  std::string t = TrimBlanks(text);
  // 18 digits stay below the int64_t limit of about 9.2e18, so strtoll cannot overflow; a sign
  // fails the digit check below.
  if (t.empty() || t.size() > 18) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  value = std::strtoll(t.c_str(), nullptr, 10);
  return true;
}

void ParseContentRange(const std::string& value, std::string& begin, std::string& end) {
  size_t dash = value.find('-'), slash = value.find('/');
  if (dash == std::string::npos) return;
  if (dash > 6) begin = value.substr(6, dash - 6);
  // In "bytes 0-99/100" the dash is at 7 and the slash at 10, so end takes 10 - 7 - 1 = 2
  // characters, "99". Without a slash after the dash it takes the rest.
  end = value.substr(dash + 1, slash != std::string::npos && slash > dash ? slash - dash - 1 : std::string::npos);
}

THttpChunkDecoder::TStep THttpChunkDecoder::Next(const char* data, size_t len, size_t& pos, const char*& span,
                                                 size_t& spanLen) {
  // Ended also enters the loop with no bytes left: when the final LF is the last byte of the
  // buffer, csDone is still returned by this same call.
  while (pos < len || State == Ended) {
    if (State == Ended) return csDone;
    char c = data[pos];
    switch (State) {
      case SizeDigits: {
        int v = HexValue(c);
        if (v < 0) {
          // The character that ends the digits is not taken here; the next call reads it in
          // SizeLine, where it may already be the LF.
          State = SizeLine;
          return csSize;
        }
        // 15 hexadecimal digits are 60 bits, so Length cannot overflow; leading zeros count as
        // digits too.
        if (++Digits > MaxSizeDigits) return csBadSize;
        Length = Length * 16 + v;
        ++pos;
        break;
      }
      case SizeLine:  // extensions after ";" are skipped with the rest of the line
        ++pos;
        if (c == '\n') {
          Remaining = Length;
          State = Length == 0 ? TrailerLineStart : Data;
        }
        break;
      case Data: {
        // A chunk may come in several spans: with 100 bytes remaining and 30 in the buffer, 30 are
        // handed out and 70 stay in Remaining. Length is untouched, so Size() still gives the
        // whole chunk.
        size_t n = len - pos < uint64_t(Remaining) ? len - pos : size_t(Remaining);
        span = data + pos;
        spanLen = n;
        pos += n;
        Remaining -= int64_t(n);
        if (Remaining == 0) State = DataEnd;
        return csData;
      }
      case DataEnd:  // the CR LF after the chunk's data
        ++pos;
        if (c == '\n') {
          State = SizeDigits;
          Length = 0;
          Digits = 0;
        }
        break;
      // The body ends only with the empty line after the trailer: its CR LF
      // must not be left to be read as the next response's first line.
      case TrailerLineStart:
        ++pos;
        if (c == '\n')
          State = Ended;
        else
          State = c == '\r' ? TrailerCr : TrailerLine;
        break;
      case TrailerCr:
        ++pos;
        State = c == '\n' ? Ended : TrailerLine;
        break;
      case TrailerLine:
        ++pos;
        if (c == '\n') State = TrailerLineStart;
        break;
      case Ended:
        break;
    }
  }
  return csNeedMore;
}

}  // namespace sonvelt::net
