// Code points of the texts tags hold.
#pragma once
#include <string>
#include <vector>

// UTF-8 to code points; a broken sequence gives U+FFFD.
std::vector<char32_t> CodePoints(const std::string& s);
void AppendUtf8(std::string& out, char32_t c);
// UTF-16 up to a zero unit; a lone surrogate gives U+FFFD.
std::string Utf16ToUtf8(const unsigned char* p, size_t n, bool bigEndian);
