// What the MP3 frame headers of a file say, read from the bytes alone (after
// its ID3v2 tag), for tests that check what an MP3 writer put in the file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// The first frame, which may be the VBR header, is left out of the bit rates.
struct TMp3Frames {
  std::string Version;  // "1", "2" or "2.5"
  int Layer = 0;
  int Rate = 0, Mode = -1, Count = 0;  // mode bits: 0 stereo, 1 joint, 2 dual, 3 mono
  int FirstKbps = 0;
  bool Protected = false, AllProtected = true, AnyProtected = false;
  bool Xing = false, Info = false;
  std::set<int> BitRates;
  double MeanKbps = 0;
};

inline TMp3Frames ScanMp3(const std::vector<unsigned char>& f) {
  static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
  static const int kV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  static const char* const kVersions[3] = {"1", "2", "2.5"};
  TMp3Frames r;
  size_t at = 0;
  if (f.size() > 10 && !std::memcmp(f.data(), "ID3", 3)) at = 10 + ((f[6] << 21) | (f[7] << 14) | (f[8] << 7) | f[9]);
  double kbpsSum = 0;
  while (at + 4 <= f.size() && f[at] == 0xFF && (f[at + 1] & 0xE0) == 0xE0) {
    int version = (f[at + 1] >> 3) & 3;  // 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    if (version == 1) break;             // reserved
    int v = version == 3 ? 0 : version == 2 ? 1 : 2;
    int kbps = (v == 0 ? kV1 : kV2)[f[at + 2] >> 4];
    if (kbps == 0) break;  // free or bad bit-rate index
    int rate = kRates[v][(f[at + 2] >> 2) & 3];
    int padding = (f[at + 2] >> 1) & 1;
    size_t size = size_t((v == 0 ? 144 : 72) * kbps * 1000 / rate + padding);
    if (size < 4) break;
    bool crc = !(f[at + 1] & 1);
    if (r.Count == 0) {
      r.Version = kVersions[v];
      r.Layer = 4 - ((f[at + 1] >> 1) & 3);
      r.Rate = rate, r.Mode = f[at + 3] >> 6, r.Protected = crc, r.FirstKbps = kbps;
      std::string first(f.begin() + std::ptrdiff_t(at), f.begin() + std::ptrdiff_t(std::min(at + size, f.size())));
      r.Xing = first.find("Xing") != std::string::npos;
      r.Info = first.find("Info") != std::string::npos;
    } else {
      r.AllProtected = r.AllProtected && crc;
      r.AnyProtected = r.AnyProtected || crc;
      r.BitRates.insert(kbps);
      kbpsSum += kbps;
    }
    ++r.Count;
    at += size;
  }
  r.MeanKbps = r.Count > 1 ? kbpsSum / (r.Count - 1) : 0;
  return r;
}

// What the frame headers say, in the words of the MP3 dialog: "MPEG 2.5, Layer 3,
// 64kbps, Mono, 8,000 Hz" (0kbps when the bit rate varies); the rate is left out
// where the dialog names none.
inline std::string Mp3HeaderWords(const TMp3Frames& F, bool WithRate = true) {
  static const char* const Modes[] = {"Stereo", "Joint Stereo", "Dual Channels", "Mono"};
  const int Kbps = F.BitRates.size() == 1 ? *F.BitRates.begin() : 0;
  std::string Words = "MPEG " + F.Version + ", Layer " + std::to_string(F.Layer) + ", " + std::to_string(Kbps) +
                      "kbps, " + (F.Mode >= 0 && F.Mode < 4 ? Modes[F.Mode] : "?");
  if (!WithRate) return Words;
  std::string Digits = std::to_string(F.Rate);
  for (int At = int(Digits.size()) - 3; At > 0; At -= 3) Digits.insert(size_t(At), ",");
  return Words + ", " + Digits + " Hz";
}
