#include "tests/app_main/HeldNotes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/Unicode.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/LinuxTool.h"

namespace {

constexpr const char* SoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr int RenderRate = 44100;

// A variable-length quantity of a MIDI file.
void PutLength(std::string& S, uint32_t V) {
  std::string Bytes(1, char(V & 0x7F));
  while (V >>= 7) Bytes.insert(Bytes.begin(), char(0x80 | (V & 0x7F)));
  S += Bytes;
}

// A one-track MIDI file: violin on channel 1 panned left, cello on channel 2
// panned right, both notes on from the start for Seconds.
std::string HeldNotesMidi(THeldNotes Notes, double Seconds) {
  std::string T;
  const unsigned char Setup[] = {0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20,        // 120 beats a minute: 960 ticks a second
                                 0, 0xC0, 40,   0, 0xC1, 42,                // violin, cello
                                 0, 0xB0, 10,   0, 0,    0xB1, 10,   127};  // panned left, right
  T.append(reinterpret_cast<const char*>(Setup), sizeof Setup);
  T += {0, char(0x90), char(Notes.Violin), 100, 0, char(0x91), char(Notes.Cello), 100};
  PutLength(T, uint32_t(std::lround(Seconds * 960)));
  T += {char(0x80), char(Notes.Violin), 0, 0, char(0x81), char(Notes.Cello), 0};
  T += {0, char(0xFF), 0x2F, 0};
  std::string M = "MThd";
  M += {0, 0, 0, 6, 0, 0, 0, 1, 1, char(0xE0)};  // format 0, one track, 480 ticks a beat
  M += "MTrk";
  const uint32_t N = uint32_t(T.size());
  M += {char(N >> 24), char(N >> 16), char(N >> 8), char(N)};
  return M + T;
}

// The interleaved 16-bit samples of a plain PCM WAV file.
std::vector<int16_t> WavSamples(const std::string& Bytes) {
  std::vector<int16_t> Samples;
  for (size_t At = 12; At + 8 <= Bytes.size();) {
    uint32_t Size;
    std::memcpy(&Size, Bytes.data() + At + 4, 4);
    if (Bytes.compare(At, 4, "data") == 0) {
      Samples.resize(std::min<size_t>(Size, Bytes.size() - At - 8) / 2);
      std::memcpy(Samples.data(), Bytes.data() + At + 8, Samples.size() * 2);
      break;
    }
    At += 8 + Size + (Size & 1);
  }
  return Samples;
}

}  // namespace

double NoteHz(int Note) { return 440 * std::pow(2.0, (Note - 69) / 12.0); }

bool WriteHeldNotesWav(const std::string& Folder, const std::string& Path, THeldNotes Notes, double Seconds,
                       std::string& Why) {
  const std::string Midi = Folder + "held.mid", Rendered = Folder + "held-rendered.wav";
  {
    std::ofstream F(std::filesystem::path(Utf8ToWide(Midi)), std::ios::binary);
    F << HeldNotesMidi(Notes, Seconds + 0.5);
  }
  // No reverb or chorus of the synthesizer's own: each channel holds its instrument alone.
  const TLinuxRun Run = RunLinuxScript(
      Folder, std::string("test -r ") + SoundFont + " || { echo 'no sound font " + SoundFont +
                  "'; exit 1; }\ncommand -v fluidsynth >/dev/null || { echo 'no fluidsynth'; exit 1; }\n" +
                  "fluidsynth -ni -R 0 -C 0 -g 0.6 -F '" + UnixPathOf(Rendered) + "' -r 44100 " + SoundFont + " '" +
                  UnixPathOf(Midi) + "'");
  if (!Run.Ran || Run.ExitCode != 0) {
    Why = "fluidsynth did not render the notes: " + Run.Output;
    return false;
  }
  const std::vector<int16_t> Samples = WavSamples(FileBytes(Rendered));
  const int Frames = int(std::lround(Seconds * RenderRate));
  if (Samples.size() < size_t(Frames) * 2) {
    Why = "fluidsynth rendered " + std::to_string(Samples.size() / 2) + " frames";
    return false;
  }
  WriteSampleWav(Path, RenderRate, 2, Frames, [&](int F, int C) { return int(Samples[size_t(F) * 2 + size_t(C)]); });
  return true;
}
