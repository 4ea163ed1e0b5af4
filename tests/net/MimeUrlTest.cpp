// MIME coding and URL splitting.
#include <gtest/gtest.h>

#include "TestStrings.h"
#include "framework/MemoryStreams.h"
#include "net/MimeUtils.h"
#include "net/NetException.h"
#include "net/UrlUtils.h"

using namespace sonvelt::net;

TEST(Base64, Rfc4648VectorsBothWays) {
  // The last row holds a zero byte, so its length is given outright. Its coding uses both "/" (63)
  // and "+" (62), the two signs of the alphabet that are neither letter nor digit.
  const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"},
                                                       {std::string("\xff\x00\xfe", 3), "/wD+"}};
  for (const auto& [plain, coded] : cases) {
    EXPECT_EQ(Base64EncodeText(plain), coded);
    EXPECT_EQ(Base64DecodeText(coded), plain);
  }
  // The decoder skips line breaks, so text cut into mail lines need not be joined first.
  EXPECT_EQ(Base64DecodeText("Zm9v\r\nYmFy"), "foobar");
}

TEST(Base64, SliceAndStreamLines) {
  std::string text(100, 'x');
  size_t pos = 0;
  std::string line;
  // A line of 76 characters has room for 19 groups of four, and 19 * 3 = 57 bytes go into them.
  // pos is moved to the first byte not yet coded, ready for the next call.
  Base64EncodeSlice(text, 76, pos, line);
  EXPECT_EQ(line.size(), 76u);
  EXPECT_EQ(pos, 57u);

  TOwnedStream s(TStringStream::Create(std::string(55, 'y')));
  bool more = false;
  // The stream form makes lines of 72 characters, which is 18 groups or 54 bytes. One of the 55
  // bytes is left over, so `more` is true and the second call codes that single "y" with two
  // padding signs.
  std::string first = Base64LineOfStream(*s, more);
  EXPECT_EQ(first.size(), 72u);
  EXPECT_TRUE(more);
  std::string second = Base64LineOfStream(*s, more);
  EXPECT_EQ(second, "eQ==");
  EXPECT_FALSE(more);
  // The joined lines decode as one text only because the first, a whole number of groups, carries
  // no padding.
  EXPECT_EQ(Base64DecodeText(first + second), std::string(55, 'y'));
}

TEST(QuotedPrintable, LinesAndSoftBreaks) {
  std::string out;
  size_t pos = 0;
  // The "=" of a soft break counts towards the limit: of 10 places, 9 go to the text and the last
  // to the sign. pos stays at the first character not written.
  QuotedPrintableLine(std::string(20, 'a'), 10, "", false, pos, true, out);
  EXPECT_EQ(out, std::string(9, 'a') + "=");
  EXPECT_EQ(pos, 9u);

  pos = 0;
  // The sign "=" must itself be escaped, or the reader would take it for the start of an escape. A
  // blank inside the line stays as it is. `out` is replaced, not added to.
  QuotedPrintableLine("a=b\xe9 c", 76, "", false, pos, false, out);
  EXPECT_EQ(out, "a=3Db=E9 c");

  pos = 0;  // an escape that does not fit moves to the next line whole
  // "abcdefg=E9" would fill the 10 places exactly, yet the escape still moves: a place is kept for
  // the soft break, and 7 + 3 + 1 is 11.
  QuotedPrintableLine("abcdefg\xe9", 10, "", false, pos, true, out);
  EXPECT_EQ(out, "abcdefg=");
  EXPECT_EQ(pos, 7u);
}

TEST(EncodedWords, QAndBForms) {
  // The charset name is written in lower case. Plain text is wrapped too: whether a text needs
  // coding is a separate question, put to NeedsEncoding.
  EXPECT_EQ(HdrEncodeInLine("Hello", "", 'Q', false, 76, "ISO-8859-1"), "=?iso-8859-1?Q?Hello?=");
  EXPECT_EQ(HdrEncodeInLine("Caf\xe9 au lait", "", 'Q', false, 76, "iso-8859-1"), "=?iso-8859-1?Q?Caf=E9_au_lait?=");
  // The second argument names further characters to escape, such as a comma that would otherwise
  // separate addresses.
  EXPECT_EQ(HdrEncodeInLine("a,b", ",", 'Q', false, 76, "utf-8"), "=?utf-8?Q?a=2Cb?=");
  // "?" would end the word and "_" read as a blank.
  EXPECT_EQ(HdrEncodeInLine("why? a_b", "", 'Q', false, 76, "utf-8"), "=?utf-8?Q?why=3F_a=5Fb?=");
  EXPECT_EQ(HdrEncodeInLine("foobar", "", 'B', false, 76, "utf-8"), "=?utf-8?B?Zm9vYmFy?=");
  // "=?utf-8?Q?" and "?=" take 12 of the 40 places, which leaves 28, or nine escapes of three
  // characters. The 60 bytes therefore need at least seven words.
  std::string folded = HdrEncodeInLine(std::string(60, '\xe9'), "", 'Q', true, 40, "utf-8");
  // Words are separated by CR, LF and a tab, hence the step of 3. After the last word nl is npos,
  // which becomes start and ends the loop; substr cuts the overlong count to what is left.
  for (size_t start = 0, nl; start != std::string::npos; start = nl == std::string::npos ? nl : nl + 3) {
    nl = folded.find("\r\n\t", start);
    std::string word = folded.substr(start, nl - start);
    EXPECT_LE(word.size(), 40u) << word;
    EXPECT_EQ(word.substr(word.size() - 2), "?=");
  }
  // A charset name that is not known is refused, as is a coding letter other than Q or B, rather
  // than written into a header nobody could read.
  EXPECT_THROW(HdrEncodeInLine("x", "", 'Q', false, 76, "utf"), ENetException);
  EXPECT_THROW(HdrEncodeInLine("x", "", 'X', false, 76, "utf-8"), ENetException);
  EXPECT_TRUE(NeedsEncoding("caf\xe9"));
  // Tabs and line ends are control characters but do not call for coding.
  EXPECT_FALSE(NeedsEncoding("plain\ttext\r\n"));
}

TEST(Folding, PiecesHeadersAndStrings) {
  size_t pos = 0;
  std::string text = "a, \"b, c\" d; e";
  // With a limit of 1 a piece ends at the first break character it meets, however long it has
  // grown. The comma between the quotes does not count, so the second piece runs on to the
  // semicolon. pos becomes NetNoPosition once the text is used up.
  EXPECT_EQ(NextFoldPiece(text, "\r\n", ",;", "\"'", pos, 1), "a,");
  EXPECT_EQ(NextFoldPiece(text, "\r\n", ",;", "\"'", pos, 1), " \"b, c\" d;");
  EXPECT_EQ(NextFoldPiece(text, "\r\n", ",;", "\"'", pos, 1), " e");
  EXPECT_EQ(pos, NetNoPosition);

  pos = 0;  // a break text forces a cut and is removed
  EXPECT_EQ(NextFoldPiece("one\r\ntwo", "\r\n", "", "", pos, 1000), "one");
  EXPECT_EQ(NextFoldPiece("one\r\ntwo", "\r\n", "", "", pos, 1000), "two");

  auto folded = StringsOf({});
  std::string subject = "Subject: " + std::string(50, 'w') + " " + std::string(50, 'z');
  FoldHdrLine(folded.get(), subject);
  auto lines = LinesOf(folded.get());
  ASSERT_EQ(lines.size(), 2u);
  // The blank at the fold is dropped and the next line starts with a tab, which marks it as a
  // continuation of the same header.
  EXPECT_EQ(lines[0], "Subject: " + std::string(50, 'w'));
  EXPECT_EQ(lines[1], "\t" + std::string(50, 'z'));
  EXPECT_EQ(FoldString("aaaa bbbb", " ", 5), "aaaa\r\n\tbbbb");
}

TEST(ContentTypes, ByExtension) {
  // Extensions are compared without regard to case. In the last row the dot belongs to the folder,
  // so the file has no extension and gets the general type.
  const std::pair<const char*, const char*> cases[] = {{"a.HTM", "text/html"},
                                                       {"b.gif", "image/gif"},
                                                       {"c.jpeg", "image/jpeg"},
                                                       {"d.txt", "text/plain"},
                                                       {"e.bmp", "image/bmp"},
                                                       {"f", "application/octet-stream"},
                                                       {"dir.x\\g", "application/octet-stream"}};
  for (const auto& [name, type] : cases) EXPECT_EQ(ContentTypeOfFile(name), type) << name;
}

TEST(Urls, SplitTable) {
  // "../c" against "/a/b/x" first drops the file name "x", then climbs from "/a/b/" to "/a/" and
  // gives "/a/c". In the "we ird" row the blank rules out a protocol, so the text before the colon
  // is read as a host with an empty port.
  struct Case {
    const char *url, *base, *proto, *user, *pass, *host, *port, *path;
  } cases[] = {
      {"http://u:p@host.example:8080/a/b?q=1", "", "http", "u", "p", "host.example", "8080", "/a/b?q=1"},
      {"HTTP://Host/x", "", "http", "", "", "Host", "", "/x"},
      {"host:81?x", "", "", "", "", "host", "81", "?x"},
      {"/name?query", "", "http", "", "", "", "", "/name?query"},
      {"//srv/p", "", "http", "", "", "srv", "", "/p"},
      {"../c", "/a/b/x", "", "", "", "", "", "/a/c"},
      {"../../c", "/a/b/x", "", "", "", "", "", "/c"},
      {"./d", "/a/b/x", "", "", "", "", "", "/a/b/d"},
      {"mailto:joe@example.org", "", "mailto", "joe", "", "example.org", "", ""},
      {"we ird://h/p", "", "http", "", "", "we ird", "", "//h/p"},
      {"ftp://h", "", "ftp", "", "", "h", "", ""},
  };
  for (const auto& c : cases) {
    // path goes in as the base for relative URLs and comes out as the result, so it must be set
    // afresh for each row.
    std::string proto, user, pass, host, port, path = c.base;
    SplitUrl(c.url, proto, user, pass, host, port, path);
    EXPECT_EQ(proto, c.proto) << c.url;
    EXPECT_EQ(user, c.user) << c.url;
    EXPECT_EQ(pass, c.pass) << c.url;
    EXPECT_EQ(host, c.host) << c.url;
    EXPECT_EQ(port, c.port) << c.url;
    EXPECT_EQ(path, c.path) << c.url;
  }
}

TEST(Urls, Helpers) {
  // Positions count from 1, and a negative number counts occurrences from the end. A search from
  // the front that runs out gives the length plus one (4 + 1 = 5); one from the end gives 0.
  EXPECT_EQ(NthPos("/", "/a/b", -1), 3);
  EXPECT_EQ(NthPos("/", "/a/b", 2), 3);
  EXPECT_EQ(NthPos("/", "/a/b", 3), 5);
  EXPECT_EQ(NthPos("aa", "aaa", 2), 2);  // occurrences overlap
  EXPECT_EQ(NthPos("/", "/a/b", -3), 0);
  EXPECT_EQ(NthPos("/", "/a/b", 0), 0);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('7'), 7);
  EXPECT_TRUE(IsHexDigitChar('c'));
  EXPECT_FALSE(IsHexDigitChar('g'));
  // The query is cut off before the last slash is looked for; otherwise the base would end inside
  // "?x=/".
  EXPECT_EQ(UrlBaseOf("/a/b/c.htm?x=/y"), "/a/b/");
}

TEST(Urls, DotSegments) {
  // A ".." removes the segment before it and is dropped at the root; a trailing one leaves the
  // slash. Only whole segments count, so "b..c" and ".d" stay, and nothing after "?" is touched.
  const std::pair<std::string, std::string> cases[] = {{"/a/b/c/./../../g", "/a/g"},
                                                       {"mid/content=5/../6", "mid/6"},
                                                       {"/r/sub/../../files/x", "/files/x"},
                                                       {"/../../x", "/x"},
                                                       {"/a/b/..", "/a/"},
                                                       {"/a/b/.", "/a/b/"},
                                                       {"/a/./b/?q=../c#f/../g", "/a/b/?q=../c#f/../g"},
                                                       {"/a/b..c/.d/x", "/a/b..c/.d/x"},
                                                       {"/plain/path", "/plain/path"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(RemoveDotSegments(in), out) << in;
}
