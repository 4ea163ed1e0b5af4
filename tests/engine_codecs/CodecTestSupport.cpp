/*
 * Makes test signals, decodes files whole and compares the result with its source, and keeps the
 * files in a folder that lasts as long as its object. A typical test encodes what Tones gives into
 * a TTestFolder, reads it back with DecodeAll and passes both to Correlation. Paths are UTF-8
 * throughout and turn into UTF-16 just before a Windows call.
 */
#include "CodecTestSupport.h"

#include <windows.h>

#include <cmath>
#include <cstring>

#include "engine/disk/DiskFile.h"

namespace {

// The length is passed explicitly, so neither call counts or writes a terminating null; an empty
// string gives n = 0 and an empty result.
std::wstring Wide(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

std::string Utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

}  // namespace

// One interleaved channel for each frequency in hz. The level stays between 0.1 and 0.5, so the
// source itself never clips.
std::vector<float> Tones(int frames, int rate, const std::vector<double>& hz) {
  size_t ch = hz.size();
  std::vector<float> s(size_t(frames) * ch);
  for (int i = 0; i < frames; ++i)
    for (size_t c = 0; c < ch; ++c) {
      // A slow swell, so that only the right alignment correlates well.
      double level = 0.3 + 0.2 * std::sin(2 * M_PI * 1.3 * i / rate + double(c));
      s[size_t(i) * ch + c] = float(level * std::sin(2 * M_PI * hz[c] * i / rate));
    }
  return s;
}

TDecoded DecodeAll(const std::string& path) {
  std::unique_ptr<TCodecDecoder> d = OpenCodecDecoder(path);
  TDecoded r;
  r.Rate = d->GetRate(), r.Channels = d->GetChannels(), r.Length = d->GetLengthFrames();
  r.BitRate = d->GetBitRate(), r.Tags = d->GetTags();
  std::vector<float> block(size_t(4096) * r.Channels);
  // Odd block sizes, so that blocks and codec frames do not line up.
  for (int64_t n; (n = d->Read(block.data(), 3001)) > 0;)
    r.Samples.insert(r.Samples.end(), block.begin(), block.begin() + std::ptrdiff_t(n * r.Channels));
  // Asked after the last read, so that damage noted while decoding can be in it.
  r.Said = d->GetTruncation() + d->GetDamage();
  return r;
}

// The best normalised match of channel c over lags 0 to maxLag, where b may start later than a but
// not earlier. At most the first 32768 frames of a count: one second of stereo at 44100 Hz has
// 44100, so its end is not compared. Overall gain makes no difference, and silence on either side
// leaves -1.
double Correlation(const std::vector<float>& a, int aChannels, const std::vector<float>& b, int bChannels, int c,
                   int maxLag) {
  int64_t na = std::min<int64_t>(int64_t(a.size()) / aChannels, 32768), nb = int64_t(b.size()) / bChannels;
  double best = -1;
  for (int lag = 0; lag <= maxLag; ++lag) {
    double ab = 0, aa = 0, bb = 0;
    for (int64_t i = 0; i < na && i + lag < nb; ++i) {
      double x = a[size_t(i * aChannels + c)], y = b[size_t((i + lag) * bChannels + c)];
      ab += x * y, aa += x * x, bb += y * y;
    }
    if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
  }
  return best;
}

TTestFolder::TTestFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // GetTempPathW ends its path with a backslash, so none is added. The escaped bytes are two
  // characters outside ASCII, which puts every path in the folder through Unicode handling.
  Folder = Utf8(temp) + "codecs-\xC3\x84\xE5\x90\x8D-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount());
  CreateDirectoryW(Wide(Folder).c_str(), nullptr);
}

// RemoveDirectoryW takes only an empty folder, so the files go first; one still held open can keep
// the folder there.
TTestFolder::~TTestFolder() {
  for (const std::string& n : Names()) DeleteFileW(Wide(Path(n)).c_str());
  RemoveDirectoryW(Wide(Folder).c_str());
}

std::vector<std::string> TTestFolder::Names() const {
  std::vector<std::string> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(Wide(Folder + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring n = fd.cFileName;
    if (n != L"." && n != L"..") names.push_back(Utf8(n));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return names;
}

// True for a folder as well as a file.
bool FileExists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<unsigned char> ReadBytes(const std::string& path) {
  TDiskFile f(path, TDiskFile::TMode::Read);
  std::vector<unsigned char> bytes(size_t(f.GetSize()));
  f.Read(bytes.data(), bytes.size());
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  TDiskFile f(path, TDiskFile::TMode::Create);
  f.Write(bytes.data(), bytes.size());
}
