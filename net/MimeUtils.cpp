/*
 * Turns file and header data into MIME text: content types by extension, base64 lines,
 * quoted-printable lines, encoded header words and folded header lines. The line makers hand out
 * one piece per call and keep their place in the stream or in the caller's pos, so callers loop
 * until the input is used up. FoldHdrLine and FoldString are such loops around NextFoldPiece,
 * while HdrEncodeInLine does its own splitting.
 */
#include "net/MimeUtils.h"

#include <algorithm>
#include <climits>

#include "net/NetException.h"

namespace sonvelt::net {
namespace {

bool InSet(TCharSet set, char c) { return set.find(c) != TCharSet::npos; }

}  // namespace

std::string ContentTypeOfFile(const std::string& fileName) {
  // A dot before the last separator belongs to a folder: "dir.x/readme" has no extension and gets
  // the default type.
  size_t dot = fileName.rfind('.');
  size_t slash = fileName.find_last_of("\\/:");
  std::string ext = dot == std::string::npos || (slash != std::string::npos && slash > dot)
                        ? std::string()
                        : LowerCase(fileName.substr(dot + 1));
  if (ext == "htm" || ext == "html") return "text/html";
  if (ext == "gif") return "image/gif";
  if (ext == "bmp") return "image/bmp";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "txt") return "text/plain";
  return "application/octet-stream";
}

TOwnedStream OpenFileStream(const std::string& fileName, unsigned shareMode) {
  return TOwnedStream(TFileStream::Create(fileName, fmOpenRead | shareMode));
}

void CloseFileStream(TOwnedStream& stream) { stream.reset(); }

std::string Base64LineOfStream(TStream& stream, bool& more) {
  // The line's 54 bytes in one read where the stream gives them: a read per
  // group of three costs a system call each on a file.
  unsigned char buf[54];
  // Read may return less than asked, so it is repeated until the buffer is full or the stream
  // gives nothing. 54 bytes make 18 groups of three, or 72 characters.
  int got = 0;
  while (got < int(sizeof buf)) {
    int n = stream.Read(buf + got, int(sizeof buf) - got);
    if (n <= 0) break;
    got += n;
  }
  // This is also true when the stream ends exactly after 54 bytes; the next call then reads
  // nothing and sets it to false.
  more = got == int(sizeof buf);
  return Base64EncodeText(std::string(reinterpret_cast<const char*>(buf), size_t(got)));
}

bool NeedsEncoding(const std::string& text) {
  // The unsigned type makes bytes from 128 up compare above "~" instead of as negative values.
  for (unsigned char c : text)
    if (c != 9 && c != 10 && c != 13 && (c < ' ' || c > '~')) return true;
  return false;
}

// Writes one line from pos on and leaves pos at the first byte not yet written, so the caller can
// continue there. When limited, maxLen must be at least 4: an escape and the "=" have to fit, or
// pos would not move.
void QuotedPrintableLine(const std::string& text, size_t maxLen, TCharSet specials, bool blankAsUnderscore, size_t& pos,
                         bool limited, std::string& out) {
  static const char hex[] = "0123456789ABCDEF";
  out.clear();
  bool softBreak = false;
  // One place is kept for the soft-break "=".
  auto room = [&] { return maxLen > out.size() + 1 ? maxLen - out.size() - 1 : 0; };
  for (; pos < text.size(); ++pos) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c == ' ' && blankAsUnderscore) {
      // Encoded words may not hold a blank, so the underscore wins over copying.
      if (limited && room() < 1) {
        softBreak = true;
        break;
      }
      out += '_';
    } else if (c >= ' ' && c <= '~' && c != '=' && !InSet(specials, char(c))) {
      if (limited && room() < 1) {
        softBreak = true;
        break;
      }
      out += char(c);
    } else {
      // An escape goes in whole or not at all. With maxLen 76 and 73 characters written, room is
      // 2, so the line ends here and the byte starts the next one.
      if (limited && room() < 3) {
        softBreak = true;
        break;
      }
      out += '=';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (softBreak) out += '=';
}

// Collects whole characters in a piece and flushes it as one encoded word before the next
// character would exceed the room. The prefix and the closing "?=" count towards that room.
std::string HdrEncodeInLine(const std::string& text, TCharSet specials, char kind, bool fold, int maxCol,
                            const std::string& charSet) {
  static const char hex[] = "0123456789ABCDEF";
  if (fold && maxCol < 25) maxCol = 25;
  if (charSet.size() < 4) throw ENetException("Function 'HdrEncodeInLine', invalid CharSet: " + charSet);
  if (kind != 'B' && kind != 'Q')
    throw ENetException(std::string("Function 'HdrEncodeInLine', invalid EncType: ") + kind);
  const std::string prefix = "=?" + LowerCase(charSet) + "?" + kind + "?";
  if (text.empty()) return kind == 'Q' ? std::string() : prefix + "?=";
  // An encoded word holds at most 75 characters and whole characters only;
  // folded, each fits its line (the ones after the first start with a TAB).
  auto room = [&](bool first) {
    int word = std::min(fold ? maxCol - (first ? 0 : 1) : 75, 75);
    // For "=?utf-8?Q?", 10 characters long, a 75-character word leaves 63 for the content. The
    // lower bound keeps space for one base64 group or one escape even with a long charset name.
    return std::max<int>(word - int(prefix.size()) - 2, kind == 'B' ? 4 : 3);
  };
  const bool utf8 = SameText(charSet, "utf-8") || SameText(charSet, "utf8");
  auto characterEnd = [&](size_t i) {
    size_t j = i + 1;
    // A UTF-8 lead byte takes its following continuation bytes along, up to 4 bytes in all. In
    // other charsets, and for a stray continuation byte, one byte counts as a character.
    if (utf8 && (uint8_t(text[i]) & 0xC0) == 0xC0)
      while (j < text.size() && j - i < 4 && (uint8_t(text[j]) & 0xC0) == 0x80) ++j;
    return j;
  };
  std::string result, piece;
  auto flush = [&] {
    if (kind == 'B') piece = Base64EncodeText(piece);
    // An empty result marks the first word, which needs no separator; the calls of room make the
    // same test.
    if (!result.empty()) result += fold ? "\r\n\t" : " ";
    result += prefix + piece + "?=";
    piece.clear();
  };
  size_t pieceBytes = 0;  // B: the text bytes of the piece
  for (size_t i = 0, j; i < text.size(); i = j) {
    j = characterEnd(i);
    std::string unit;
    if (kind == 'Q') {
      for (size_t k = i; k < j; ++k) {
        auto c = uint8_t(text[k]);
        // The blank, "?", "=" and "_" have meanings of their own inside a word.
        if (c == ' ')
          unit += '_';
        else if (c > ' ' && c <= '~' && c != '=' && c != '?' && c != '_' && !InSet(specials, char(c)))
          unit += char(c);
        else
          unit += {'=', hex[c >> 4], hex[c & 15]};
      }
      // The escapes of one character are kept together: a two-byte character needs 6 places in the
      // same word. An empty piece is not flushed, so no word without content arises.
      if (!piece.empty() && int(piece.size() + unit.size()) > room(result.empty())) flush();
      piece += unit;
    } else {
      // Only whole groups of four count: 63 places give 15 groups, which is 45 text bytes.
      int bytes = room(result.empty()) / 4 * 3;
      if (pieceBytes > 0 && int(pieceBytes + (j - i)) > bytes) {
        flush();
        pieceBytes = 0;
      }
      piece.append(text, i, j - i);
      pieceBytes += j - i;
    }
  }
  // A piece is only flushed when another character follows, so the last one is still waiting here.
  flush();
  return result;
}

// Scans from pos and remembers the last break character outside quotes. The piece ends after that
// character once the column passes maxCol, or at once where breakText ends. With maxCol 5 and a
// blank as break character, "ab cdefg" yields "ab " and pos 3. Without a break character so far,
// the piece grows beyond maxCol up to the next one.
std::string NextFoldPiece(const std::string& text, const std::string& breakText, TCharSet breakChars,
                          TCharSet quoteChars, size_t& pos, int maxCol) {
  size_t start = pos, cut = NetNoPosition, i = pos;
  int col = 0;
  bool forced = false;
  char quote = 0;
  const std::string lowBreak = LowerCase(breakText);
  while (true) {
    if (i >= text.size()) {
      pos = NetNoPosition;
      return start < text.size() ? text.substr(start) : std::string();
    }
    char c = text[i];
    ++col;
    if (quote) {
      if (c == quote) quote = 0;
    } else if (InSet(quoteChars, c)) {
      quote = c;
    } else {
      if (InSet(breakChars, c)) cut = i;
      size_t bl = lowBreak.size();
      // The match must lie wholly within this piece, so characters already handed out cannot take
      // part in it.
      if (bl && i + 1 >= start + bl && LowerCase(text.substr(i + 1 - bl, bl)) == lowBreak) {
        forced = true;
        cut = i;
      }
    }
    ++i;
    if (quote || (!forced && (col <= maxCol || cut == NetNoPosition))) continue;
    std::string piece = text.substr(start, cut - start + 1);
    // The cut stands on the last character of the break text, which is dropped from the piece but
    // still skipped by pos.
    if (forced) piece.resize(piece.size() - breakText.size());
    pos = cut + 1;
    return piece;
  }
}

void FoldHdrLine(TStrings* lines, const std::string& text) {
  size_t pos = 0;
  bool first = true;
  while (pos != NetNoPosition && pos < text.size()) {
    // Trimming removes the blank left at the cut, as the TAB of the next line takes its place. The
    // limit of 76 applies before that TAB is added.
    std::string piece = Trim(NextFoldPiece(text, "\r\n\t", "\t ,;>]", "", pos, 76));
    lines->Add(first ? piece : "\t" + piece);
    first = false;
  }
}

std::string FoldString(const std::string& text, TCharSet breakChars, int maxCol) {
  std::string out;
  size_t pos = 0;
  while (pos != NetNoPosition && pos < text.size()) {
    std::string piece = Trim(NextFoldPiece(text, "\r\n\t", breakChars, "", pos, maxCol));
    // No separator is written while the output is empty, so empty leading pieces leave no trace.
    out += out.empty() ? piece : "\r\n\t" + piece;
  }
  return out;
}

}  // namespace sonvelt::net
