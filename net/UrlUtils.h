// Splitting URLs and the small text helpers of the web client; without system
// headers, as the Location a server sends goes through them (scripts/fuzz-http-response).
#pragma once
#include <string>

namespace sonvelt::net {

// Splits a URL; the incoming `path` is the base for "./" and "../" URLs.
void SplitUrl(const std::string& url, std::string& proto, std::string& user, std::string& pass, std::string& host,
              std::string& port, std::string& path);
// 1-based position of the n-th occurrence (n < 0 counts from the end).
int NthPos(const std::string& find, const std::string& text, int n);
bool IsHexDigitChar(char c);
int HexDigitValue(char c);
// The path with its "." and ".." segments resolved (RFC 3986, 5.2.4); the
// query and fragment are kept as they are.
std::string RemoveDotSegments(const std::string& path);
// The path up to and including its last "/" or ":" before any "?".
std::string UrlBaseOf(const std::string& path);
// A URL or path without its fragment: what follows "#" is never sent.
std::string WithoutFragment(const std::string& url);
// The path of a URL with no path before its query or fragment ("?q" gives
// "/?q", "" gives "/"): what a request line and a Location name.
std::string RequestPathOf(const std::string& path);
// The document name of a path: its last segment before any "?", or
// "document.htm" when the path ends with "/".
std::string DocNameOfPath(const std::string& path);

}  // namespace sonvelt::net
