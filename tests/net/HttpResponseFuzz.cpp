// libFuzzer target for the web client's reading of a response, built natively
// (the readers need no system headers) with the address and undefined-behaviour
// sanitizers:
//   scripts/fuzz-http-response [seconds] [jobs]
// An input is what a server sends, after a first byte that chooses how the
// body is cut into reads. The header is cut into lines as the client cuts it;
// the status line, the fields, their lengths and ranges and a location (with
// the client's resolving of it against the request path) go through their
// readers. What follows the empty line goes through the chunk decoder, read
// whole and in pieces, which must agree. With the first byte's high bit set,
// the body is chunk-coded first, and must decode to itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/HttpResponseParser.h"
#include "net/UrlUtils.h"

using namespace sonvelt::net;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct TOutcome {
  std::string Body;
  THttpChunkDecoder::TStep End = THttpChunkDecoder::csNeedMore;
  size_t Taken = 0;  // bytes of the input the body took, when it ended
};

// Reads the bytes as the client does, `piece` bytes a read.
TOutcome Decode(const std::string& bytes, size_t piece) {
  THttpChunkDecoder decoder;
  TOutcome out;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = std::min(piece, bytes.size() - at);
    const char* read = bytes.data() + at;
    size_t pos = 0;
    while (true) {
      const char* span = nullptr;
      size_t len = 0;
      THttpChunkDecoder::TStep step = decoder.Next(read, n, pos, span, len);
      Check(pos <= n);
      if (step == THttpChunkDecoder::csData) {
        Check(len > 0 && span >= read && span + len <= read + n);
        out.Body.append(span, len);
      } else if (step == THttpChunkDecoder::csSize) {
        Check(decoder.Size() >= 0);
      } else if (step == THttpChunkDecoder::csNeedMore) {
        Check(pos == n);
        break;
      } else {
        if (step == THttpChunkDecoder::csDone) {
          // Ended stays ended and takes nothing more.
          size_t again = pos;
          Check(decoder.Next(read, n, again, span, len) == THttpChunkDecoder::csDone && again == pos);
          Check(decoder.LastChunkSeen());
        }
        out.End = step;
        out.Taken = at + pos;
        return out;
      }
    }
    at += n;
  }
  return out;
}

// The body in chunks whose sizes the bytes themselves choose, with an
// extension now and then, a trailer and the end.
std::string ChunkCoded(const std::string& body) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (size_t at = 0; at < body.size();) {
    size_t n = std::min<size_t>(1 + uint8_t(body[at]) % 37, body.size() - at);
    std::string size;
    for (size_t v = n; v; v /= 16) size.insert(size.begin(), hex[v % 16]);
    out += size + (n % 3 ? "" : ";ext=1") + "\r\n" + body.substr(at, n) + "\r\n";
    at += n;
  }
  return out + "0\r\nX-Trailer: 1\r\n\r\n";
}

void ReadLocation(const std::string& value) {
  std::string proto, user, pass, host, port, path = "/a/b/c.htm?q=1";
  SplitUrl(value, proto, user, pass, host, port, path);
  // The host ends where the path, the query or the fragment begins.
  Check(host.find_first_of("/?#") == std::string::npos);
  std::string target = value.empty() || value[0] != '/' ? UrlBaseOf("/a/b/c.htm?q=1") + value : value;
  std::string resolved = WithoutFragment(RemoveDotSegments(target));
  Check(resolved.find('#') == std::string::npos);
  DocNameOfPath(resolved);
  DocNameOfPath(WithoutFragment(path));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const uint8_t mode = Data[0];
  const std::string in(reinterpret_cast<const char*>(Data) + 1, Size - 1);

  if (mode & 0x80) {
    const std::string coded = ChunkCoded(in);
    TOutcome whole = Decode(coded, coded.size() + 1);
    Check(whole.End == THttpChunkDecoder::csDone && whole.Body == in && whole.Taken == coded.size());
    TOutcome pieces = Decode(coded, 1 + mode % 13);
    Check(pieces.End == whole.End && pieces.Body == in && pieces.Taken == whole.Taken);
    return 0;
  }

  size_t pos = 0;
  bool first = true;
  while (pos < in.size()) {
    size_t lf = in.find('\n', pos);
    if (lf == std::string::npos) return 0;  // the client waits for the rest of the line
    std::string line = in.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = lf + 1;
    if (line.empty()) break;
    if (first) {
      first = false;
      THttpStatusLine status;
      if (ParseStatusLine(line, status)) {
        Check(status.Version == "1.0" || status.Version == "1.1");
        Check(!status.HasStatus || (status.Status >= 0 && status.Status <= 999));
      }
      continue;
    }
    std::string key, value;
    if (!SplitHeaderField(line, key, value)) continue;
    for (char c : key) Check(c < 'A' || c > 'Z');
    if (key == "content-length") {
      int64_t length = -1;
      if (ParseContentLength(value, length)) Check(length >= 0);
    } else if (key == "content-range") {
      std::string begin, end;
      ParseContentRange(value, begin, end);
    } else if (key == "location") {
      ReadLocation(value);
    }
  }
  const std::string body = in.substr(pos);
  TOutcome whole = Decode(body, body.size() + 1);
  TOutcome pieces = Decode(body, 1 + mode % 29);
  Check(pieces.End == whole.End && pieces.Body == whole.Body && pieces.Taken == whole.Taken);
  return 0;
}
