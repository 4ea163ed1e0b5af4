// Pitch Change keeps the time of a sound's onsets: the quiet before a word's
// consonant or a plucked string comes out no louder than sox's pitch leaves
// it on the same cut, measured on recorded speech, a sampled guitar and
// plucks of our own, through the editor's road on a selection inside the
// file and on one at its start.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Roads.h"
#include "Signals.h"
#include "engine/effects/AudioEffects.h"
#include "framework/Unicode.h"
#include "tests/support/LinuxTool.h"

using namespace dsp_test;

namespace {

// A folder of the test's own for what the Linux side reads and writes.
class TScratch {
public:
  TScratch() {
    wchar_t base[MAX_PATH + 1]{};
    GetTempPathW(MAX_PATH + 1, base);
    FFolder = WideToUtf8(base) + "sonvelt-pitch-onsets-" + std::to_string(GetCurrentProcessId());
    std::filesystem::create_directories(std::filesystem::path(Utf8ToWide(FFolder)));
  }
  ~TScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(Utf8ToWide(FFolder)), ignored);
  }
  const std::string &Folder() const { return FFolder; }
  std::string File(const std::string &name) const { return FFolder + "\\" + name; }
  std::string Unix(const std::string &name) const { return "'" + UnixPathOf(File(name)) + "'"; }

private:
  std::string FFolder;
};

TSamples ReadFloats(const std::string &path) {
  std::ifstream in(std::filesystem::path(Utf8ToWide(path)), std::ios::binary);
  TSamples samples;
  float value;
  while (in.read(reinterpret_cast<char *>(&value), sizeof value))
    samples.push_back(value);
  return samples;
}

void WriteFloats(const std::string &path, const float *samples, std::size_t count) {
  std::ofstream(std::filesystem::path(Utf8ToWide(path)), std::ios::binary)
      .write(reinterpret_cast<const char *>(samples), static_cast<std::streamsize>(count * sizeof(float)));
}

struct TSound {
  std::string Name;
  int Rate = 0, Channels = 0;
  TSamples Samples;
  // A selection inside the sound, and one from its first frame (seconds).
  double InsideFrom = 0, InsideTo = 0, StartTo = 0;
  std::size_t Frames() const { return Samples.size() / static_cast<std::size_t>(Channels); }
};

// Plucks over a low hiss: a 220 Hz string, six harmonics, dying away within a
// tenth of a second, struck at 0.2 and 0.55 s, loud at once.
TSound Plucks() {
  TSound sound{"plucks", 44100, 1, Noise(44100, 0.001, 1, 7), 0.1, 0.9, 0.5};
  for (double at : {0.2, 0.55})
    for (std::size_t f = static_cast<std::size_t>(at * sound.Rate); f < sound.Frames(); ++f) {
      const double t = static_cast<double>(f) / sound.Rate - at;
      double string = 0;
      for (int k = 1; k <= 6; ++k)
        string += std::sin(2 * M_PI * 220 * k * t) / k;
      sound.Samples[f] += static_cast<float>(0.3 * std::exp(-t / 0.04) * string);
    }
  return sound;
}

// A variable-length quantity of a MIDI file.
std::string MidiLength(unsigned value) {
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while (value >>= 7)
    bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  return bytes;
}

// A nylon-string guitar line, each note let go after a third of its time, so
// that most strike out of its dying ring: 960 ticks a second.
std::string GuitarMidi() {
  const unsigned char notes[] = {52, 55, 59, 64, 59, 55, 57, 60, 64, 69};
  const unsigned times[] = {480, 300, 620, 400, 540, 350, 700, 450, 500, 600};
  std::string track = {0, static_cast<char>(0xFF), 0x51, 3, 0x07, static_cast<char>(0xA1), 0x20,
                       0, static_cast<char>(0xC0), 24};
  unsigned rest = 200;
  for (std::size_t i = 0; i < std::size(notes); ++i) {
    track += MidiLength(rest) + std::string{static_cast<char>(0x90), static_cast<char>(notes[i]), 100};
    track += MidiLength(times[i] / 3) + std::string{static_cast<char>(0x80), static_cast<char>(notes[i]), 0};
    rest = times[i] - times[i] / 3;
  }
  track += MidiLength(600) + std::string{static_cast<char>(0xFF), 0x2F, 0};
  const auto size = static_cast<unsigned>(track.size());
  return std::string("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk", 18) +
         std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                      static_cast<char>(size)} +
         track;
}

// The sounds the Linux side gives: recorded speech (alsa-utils) and the
// guitar (fluidsynth and Debian's General MIDI sound font); each missing one
// is named in why.
std::vector<TSound> RecordedSounds(const TScratch &scratch, std::string &why) {
  std::vector<TSound> sounds;
  const TLinuxRun speech = RunLinuxScript(
      scratch.Folder(), "sox /usr/share/sounds/alsa/Front_Center.wav -t f32 " + scratch.Unix("speech.f32"));
  if (speech.Ran && speech.ExitCode == 0)
    sounds.push_back({"speech", 48000, 1, ReadFloats(scratch.File("speech.f32")), 0.3, 1.3, 0.6});
  else
    why += "no recorded speech (alsa-utils, sox); ";
  std::ofstream(std::filesystem::path(Utf8ToWide(scratch.File("guitar.mid"))), std::ios::binary) << GuitarMidi();
  const std::string font = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  const TLinuxRun guitar = RunLinuxScript(
      scratch.Folder(), "fluidsynth -ni -R 0 -C 0 -g 0.6 -F " + scratch.Unix("guitar.wav") + " -r 44100 " + font + " " +
                            scratch.Unix("guitar.mid") + " && sox " + scratch.Unix("guitar.wav") + " -t f32 " +
                            scratch.Unix("guitar.f32") + " trim 0 5");
  if (guitar.Ran && guitar.ExitCode == 0)
    sounds.push_back({"guitar", 44100, 2, ReadFloats(scratch.File("guitar.f32")), 1.0, 4.0, 2.0});
  else
    why += "no guitar (fluidsynth, fluid-soundfont-gm): " + guitar.Output + "; ";
  return sounds;
}

// Mean square over the channels of frames [from, to), no lower than
// -80 dBFS, under which nothing counts as heard.
double Power(const TSamples &s, int channels, std::int64_t from, std::int64_t to) {
  double sum = 0;
  for (std::int64_t i = from * channels; i < to * channels; ++i)
    sum += static_cast<double>(s[static_cast<std::size_t>(i)]) * s[static_cast<std::size_t>(i)];
  return std::max(sum / static_cast<double>(std::max<std::int64_t>(1, (to - from) * channels)), 1e-8);
}

double PowerDb(const TSamples &s, int channels, std::int64_t from, std::int64_t to) {
  return 10 * std::log10(Power(s, channels, from, to));
}

// Onsets of a sound (frames): a millisecond from which the next two are
// louder than -45 dBFS and, as the next ten, at least 15 dB louder than the
// 20 ms before the millisecond before; 50 ms apart at least.
std::vector<std::int64_t> Onsets(const TSamples &s, int channels, int rate) {
  const std::int64_t milli = rate / 1000, frames = static_cast<std::int64_t>(s.size()) / channels;
  std::vector<std::int64_t> onsets;
  for (std::int64_t j = 22; (j + 10) * milli <= frames; ++j) {
    const double before = PowerDb(s, channels, (j - 22) * milli, (j - 2) * milli);
    const double now = PowerDb(s, channels, j * milli, (j + 2) * milli);
    if (now > -45 && now >= before + 15 && PowerDb(s, channels, j * milli, (j + 10) * milli) >= before + 15) {
      onsets.push_back(j * milli);
      j += 50;
    }
  }
  return onsets;
}

// How much louder than the source a result is in a window, in dB.
struct TWindow {
  std::int64_t From, To;
};

double Excess(const TSamples &source, const TSamples &result, int channels, TWindow w) {
  return PowerDb(result, channels, w.From, w.To) - PowerDb(source, channels, w.From, w.To);
}

// The windows of width frames before each onset of the source within frames
// [from, to), back to 30 ms before it, as long as the source stays quiet there
// (10 dB under the onset's first 10 ms), one group for each onset; of a
// selection at the file's start, also a group of those of its first 30 ms.
struct TGroup {
  std::string Where;
  bool Onset;
  std::vector<TWindow> Windows;
};

std::vector<TGroup> WindowsBefore(const TSamples &source, int channels, int rate, std::int64_t from, std::int64_t to,
                                  std::int64_t width) {
  std::vector<TGroup> groups;
  const std::int64_t reach = rate * 30 / 1000;
  for (std::int64_t onset : Onsets(source, channels, rate)) {
    if (onset - width < from || onset >= to)
      continue;
    const double loud = PowerDb(source, channels, onset, onset + rate / 100);
    TGroup group{"before the onset at " + std::to_string(onset * 1000 / rate) + " ms", true, {}};
    for (std::int64_t end = onset; end - width >= std::max(from, onset - reach); end -= width) {
      if (PowerDb(source, channels, end - width, end) > loud - 10)
        break;
      group.Windows.push_back({end - width, end});
    }
    if (!group.Windows.empty())
      groups.push_back(group);
  }
  if (from == 0) {
    groups.push_back({"in the file's first 30 ms", false, {}});
    for (std::int64_t start = 0; start + width <= std::min(reach, to); start += width)
      groups.back().Windows.push_back({start, start + width});
  }
  return groups;
}

std::string Cents(int percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", 1200 * std::log2(100.0 / percent));
  return text;
}

} // namespace

// The source's onsets in each selection, with the windows of 5 ms (and of
// 2 ms) back to 30 ms before each, where the source is quiet: the loudest of
// them is no louder against the source than the loudest of sox's result on
// the same cut, but for a few dB of the level's own wandering (3 dB in 5 ms,
// 6 dB in 2 ms). Where the selection starts the file, so are its first
// 30 ms. The table gives the worst window of each side.
TEST(PitchOnsets, TheQuietBeforeAnOnsetStaysAsQuietAsSoxKeepsIt) {
  TScratch scratch;
  if (!HasLinuxProgram(scratch.Folder(), "sox"))
    GTEST_SKIP() << "sox is not installed";
  std::string why;
  std::vector<TSound> sounds = RecordedSounds(scratch, why);
  sounds.insert(sounds.begin(), Plucks());
  const int percents[] = {50, 70, 150, 200};
  // Every cut to sox first, in one script.
  struct TCase {
    const TSound *Sound;
    bool AtStart;
    int Percent;
    std::int64_t From, To;
    std::string Cut, BySox;
  };
  std::vector<TCase> cases;
  std::string script;
  for (const TSound &sound : sounds)
    for (bool atStart : {false, true}) {
      const auto from = atStart ? 0 : static_cast<std::int64_t>(sound.InsideFrom * sound.Rate);
      const auto to = static_cast<std::int64_t>((atStart ? sound.StartTo : sound.InsideTo) * sound.Rate);
      const std::string cut = sound.Name + (atStart ? "-start" : "-inside");
      WriteFloats(scratch.File(cut + ".f32"), sound.Samples.data() + from * sound.Channels,
                  static_cast<std::size_t>((to - from) * sound.Channels));
      for (int percent : percents) {
        const std::string bySox = cut + "-" + std::to_string(percent) + ".f32";
        cases.push_back({&sound, atStart, percent, from, to, cut, bySox});
        script += "sox -t f32 -r " + std::to_string(sound.Rate) + " -c " + std::to_string(sound.Channels) + " " +
                  scratch.Unix(cut + ".f32") + " -t f32 " + scratch.Unix(bySox) + " pitch " + Cents(percent) +
                  " || exit 1\n";
      }
    }
  const TLinuxRun run = RunLinuxScript(scratch.Folder(), script);
  ASSERT_TRUE(run.Ran && run.ExitCode == 0) << run.Output;
  // A shifted sound's level wanders within a window this short, around
  // the source's, by a few dB where nothing comes early (sox's by as much).
  const struct {
    int Ms;
    double Slack;
  } Widths[] = {{5, 3}, {2, 6}};
  std::printf("%-8s %4s %-7s %6s  %-23s %-23s %s\n", "sound", "%", "place", "onsets", "ours 5 ms, 2 ms (dB)",
              "sox 5 ms, 2 ms (dB)", "first 30 ms: ours, sox");
  for (const TCase &c : cases) {
    const TSound &sound = *c.Sound;
    const int ch = sound.Channels;
    SCOPED_TRACE(sound.Name + " at " + std::to_string(c.Percent) + " %, " + (c.AtStart ? "at the start" : "inside"));
    auto effect = TAudioEffects({sound.Rate, ch}, c.To - c.From).PitchChange(static_cast<float>(c.Percent));
    const TSamples ours = EditorRunOnPart(*effect, sound.Samples, c.From, c.To);
    // sox's cut in its place in the file.
    TSamples bySox = sound.Samples;
    const TSamples cut = ReadFloats(scratch.File(c.BySox));
    std::copy_n(cut.begin(), std::min<std::size_t>(cut.size(), static_cast<std::size_t>((c.To - c.From) * ch)),
                bySox.begin() + c.From * ch);
    double worst[2][2] = {{-99, -99}, {-99, -99}};  // ours, sox; 5 ms, 2 ms
    double first[2] = {-99, -99};                    // ours, sox: the file's first 30 ms, 5 ms
    std::size_t count = 0;
    for (int w = 0; w < 2; ++w) {
      const std::int64_t width = sound.Rate * Widths[w].Ms / 1000;
      for (const TGroup &group : WindowsBefore(sound.Samples, ch, sound.Rate, c.From, c.To, width)) {
        double a = -99, b = -99;
        for (const TWindow &window : group.Windows) {
          a = std::max(a, Excess(sound.Samples, ours, ch, window));
          b = std::max(b, Excess(sound.Samples, bySox, ch, window));
        }
        worst[0][w] = std::max(worst[0][w], a);
        worst[1][w] = std::max(worst[1][w], b);
        if (w == 0 && !group.Onset) {
          first[0] = a;
          first[1] = b;
        }
        count += w == 0 && group.Onset;
        EXPECT_LE(a, std::max(b, 0.0) + Widths[w].Slack)
            << "louder than the source " << group.Where << " in windows of " << Widths[w].Ms << " ms (sox " << b << " dB)";
      }
    }
    std::printf("%-8s %4d %-7s %6zu  %10.1f %10.1f   %10.1f %10.1f", sound.Name.c_str(), c.Percent,
                c.AtStart ? "start" : "inside", count, worst[0][0], worst[0][1], worst[1][0], worst[1][1]);
    if (c.AtStart)
      std::printf("   %8.1f %8.1f", first[0], first[1]);
    std::printf("\n");
    std::fflush(stdout);
  }
  if (!why.empty())
    GTEST_SKIP() << "measured without: " << why;
}

// Where the sound is cut at its onsets does not depend on the blocks the
// editor reads the selection in, nor on where their edges fall against the
// onsets and against the audio that follows.
TEST(PitchOnsets, TheCutsAreTheSameWhateverTheBlocks) {
  const TSound plucks = Plucks();
  TSamples sound;
  for (float v : plucks.Samples)
    sound.insert(sound.end(), {v, 0.5f * v});
  const std::int64_t from = plucks.Rate / 10, to = static_cast<std::int64_t>(plucks.Frames()) - plucks.Rate / 10;
  for (int percent : {50, 200}) {
    auto run = [&](std::int64_t block) {
      auto effect = TAudioEffects({plucks.Rate, 2}, to - from).PitchChange(static_cast<float>(percent));
      return EditorRunOnPart(*effect, sound, from, to, block);
    };
    const TSamples whole = run(65536);
    for (std::int64_t block : {997, 61}) {
      const TSamples blocks = run(block);
      ASSERT_EQ(blocks.size(), whole.size());
      double worst = 0;
      for (std::size_t i = 0; i < whole.size(); ++i)
        worst = std::max(worst, static_cast<double>(std::fabs(blocks[i] - whole[i])));
      EXPECT_LT(worst, 1e-5) << percent << " %, blocks of " << block;
    }
  }
}
