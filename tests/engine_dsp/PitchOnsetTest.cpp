// Pitch Change keeps the time of a sound's onsets: the quiet before a word's
// consonant, a word that rises out of digital silence or out of a low noise,
// or a plucked string comes out no louder than sox's pitch leaves it on the
// same cut, measured on recorded speech, a sampled guitar and plucks of our
// own, through the editor's road on a selection inside the file and on one at
// its start.
#include <windows.h>
#include <gtest/gtest.h>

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
  const std::string& Folder() const { return FFolder; }
  std::string File(const std::string& name) const { return FFolder + "\\" + name; }
  std::string Unix(const std::string& name) const { return "'" + UnixPathOf(File(name)) + "'"; }

private:
  std::string FFolder;
};

TSamples ReadFloats(const std::string& path) {
  std::ifstream in(std::filesystem::path(Utf8ToWide(path)), std::ios::binary);
  TSamples samples;
  float value;
  while (in.read(reinterpret_cast<char*>(&value), sizeof value)) samples.push_back(value);
  return samples;
}

void WriteFloats(const std::string& path, const float* samples, std::size_t count) {
  std::ofstream(std::filesystem::path(Utf8ToWide(path)), std::ios::binary)
      .write(reinterpret_cast<const char*>(samples), static_cast<std::streamsize>(count * sizeof(float)));
}

// Mean square over the channels of frames [from, to), no lower than
// -80 dBFS, under which nothing counts as heard.
double Power(const TSamples& s, int channels, std::int64_t from, std::int64_t to) {
  double sum = 0;
  for (std::int64_t i = from * channels; i < to * channels; ++i)
    sum += static_cast<double>(s[static_cast<std::size_t>(i)]) * s[static_cast<std::size_t>(i)];
  return std::max(sum / static_cast<double>(std::max<std::int64_t>(1, (to - from) * channels)), 1e-8);
}

double PowerDb(const TSamples& s, int channels, std::int64_t from, std::int64_t to) {
  return 10 * std::log10(Power(s, channels, from, to));
}

// Onsets of a sound (frames): a millisecond from which the next two are
// louder than -60 dBFS (a word heard over a quiet room) and, as the next ten,
// at least 15 dB louder than the 20 ms before the millisecond before; 50 ms
// apart at least.
std::vector<std::int64_t> Onsets(const TSamples& s, int channels, int rate) {
  const std::int64_t milli = rate / 1000, frames = static_cast<std::int64_t>(s.size()) / channels;
  std::vector<std::int64_t> onsets;
  for (std::int64_t j = 22; (j + 10) * milli <= frames; ++j) {
    const double before = PowerDb(s, channels, (j - 22) * milli, (j - 2) * milli);
    const double now = PowerDb(s, channels, j * milli, (j + 2) * milli);
    if (now > -60 && now >= before + 15 && PowerDb(s, channels, j * milli, (j + 10) * milli) >= before + 15) {
      onsets.push_back(j * milli);
      j += 50;
    }
  }
  return onsets;
}

// Whether an onset found is the one a sound was made with at start: from
// 2 ms before (a millisecond of the search and one of the windows it
// straddles) to 5 ms after (a note's attack, from heard to 15 dB above the
// ring it strikes into).
bool FoundAt(std::int64_t onset, std::int64_t start, int rate) {
  return onset >= start - rate / 500 && onset <= start + rate / 200;
}

// The first frame from which a sound's own part (the sound alone, without
// what it was laid over) is heard: the first 2 ms louder than -60 dBFS, as
// an onset is heard.
std::int64_t HeardFrom(const TSamples& part, int channels, int rate) {
  const std::int64_t width = rate / 500, frames = static_cast<std::int64_t>(part.size()) / channels;
  std::vector<double> sum(1, 0.0);
  for (std::int64_t f = 0; f < frames; ++f) {
    double frame = 0;
    for (int c = 0; c < channels; ++c) frame += static_cast<double>(part[f * channels + c]) * part[f * channels + c];
    sum.push_back(sum.back() + frame);
  }
  for (std::int64_t f = 0; f + width <= frames; ++f)
    if ((sum[f + width] - sum[f]) / static_cast<double>(width * channels) > 1e-6) return f;
  return -1;
}

struct TSound {
  std::string Name;
  int Rate = 0, Channels = 0;
  TSamples Samples;
  // A selection inside the sound, and one from its first frame (seconds).
  double InsideFrom = 0, InsideTo = 0, StartTo = 0;
  // Where the sound sets in, as it was made (frames): where a string struck
  // or a note played is first heard, or where a recorded word laid after
  // silence sets in as it does alone. Recorded speech has none of its own.
  std::vector<std::int64_t> Starts;
  std::size_t Frames() const { return Samples.size() / static_cast<std::size_t>(Channels); }
};

// Plucks over a low hiss: a 220 Hz string, six harmonics, dying away within a
// tenth of a second, struck at 0.2 and 0.55 s, loud at once.
TSound Plucks() {
  TSound sound{"plucks", 44100, 1, Noise(44100, 0.001, 1, 7), 0.1, 0.9, 0.5, {}};
  for (double at : {0.2, 0.55}) {
    TSamples pluck(sound.Frames(), 0.0f);
    for (std::size_t f = static_cast<std::size_t>(at * sound.Rate); f < sound.Frames(); ++f) {
      const double t = static_cast<double>(f) / sound.Rate - at;
      double string = 0;
      for (int k = 1; k <= 6; ++k) string += std::sin(2 * M_PI * 220 * k * t) / k;
      pluck[f] = static_cast<float>(0.3 * std::exp(-t / 0.04) * string);
    }
    sound.Starts.push_back(HeardFrom(pluck, 1, sound.Rate));
    for (std::size_t f = 0; f < pluck.size(); ++f) sound.Samples[f] += pluck[f];
  }
  return sound;
}

// A variable-length quantity of a MIDI file.
std::string MidiLength(unsigned value) {
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  return bytes;
}

// A nylon-string guitar line, each note let go after a third of its time, so
// that most strike out of its dying ring: 960 ticks a second, the first note
// after 200.
constexpr unsigned GuitarTimes[] = {480, 300, 620, 400, 540, 350, 700, 450, 500, 600};
constexpr double GuitarTicks = 960, GuitarFirst = 200;

// The line, with note silent (an index) left unplayed.
std::string GuitarMidi(int silent = -1) {
  const unsigned char notes[] = {52, 55, 59, 64, 59, 55, 57, 60, 64, 69};
  const auto& times = GuitarTimes;
  std::string track = {0, static_cast<char>(0xFF), 0x51, 3, 0x07, static_cast<char>(0xA1), 0x20,
                       0, static_cast<char>(0xC0), 24};
  unsigned rest = 200;
  for (std::size_t i = 0; i < std::size(notes); ++i) {
    const char velocity = static_cast<int>(i) == silent ? 0 : 100;
    track += MidiLength(rest) + std::string{static_cast<char>(0x90), static_cast<char>(notes[i]), velocity};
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

// Recorded words laid one after another, 0.35 s apart, as they rise out of
// what lies between them: digital silence, or (noise) the low noise of a
// 16-bit file written with dither, +-1 step. The words' first sound: Rear
// Left and Side Left rise slowly, Rear Right from a breath; each sets in
// where it does alone, after digital silence.
std::vector<TSound> Words(const TScratch& scratch, std::string& why) {
  const std::string names[] = {"Rear_Left", "Side_Left", "Rear_Right"};
  std::string script;
  for (const std::string& name : names)
    script += "sox /usr/share/sounds/alsa/" + name + ".wav -t f32 " + scratch.Unix(name + ".f32") + " || exit 1\n";
  const TLinuxRun run = RunLinuxScript(scratch.Folder(), script);
  if (!run.Ran || run.ExitCode != 0) {
    why += "no recorded words (alsa-utils, sox): " + run.Output + "; ";
    return {};
  }
  constexpr int Rate = 48000;
  const TSamples gap(Rate * 35 / 100, 0.0f);
  TSound silent{"words", Rate, 1, gap, 0.1, 0, 0, {}};
  for (const std::string& name : names) {
    const TSamples word = ReadFloats(scratch.File(name + ".f32"));
    TSamples alone = gap;
    alone.insert(alone.end(), word.begin(), word.end());
    const std::vector<std::int64_t> onsets = Onsets(alone, 1, Rate);
    if (!onsets.empty())
      silent.Starts.push_back(static_cast<std::int64_t>(silent.Samples.size()) + onsets.front() -
                              static_cast<std::int64_t>(gap.size()));
    else
      why += name + " sets in nowhere alone; ";
    silent.Samples.insert(silent.Samples.end(), word.begin(), word.end());
    silent.Samples.insert(silent.Samples.end(), gap.begin(), gap.end());
  }
  const double seconds = static_cast<double>(silent.Frames()) / Rate;
  silent.InsideTo = seconds - 0.1;
  silent.StartTo = seconds / 2;
  TSound noise = silent;
  noise.Name = "noise";
  const TSamples a = Noise(noise.Frames(), 1.0 / 32768, 1, 11), b = Noise(noise.Frames(), 1.0 / 32768, 1, 12);
  for (std::size_t i = 0; i < noise.Samples.size(); ++i) noise.Samples[i] += a[i] + b[i];
  return {silent, noise};
}

// The sounds the Linux side gives: recorded speech (alsa-utils), recorded
// words out of silence and out of noise, and the guitar (fluidsynth and
// Debian's General MIDI sound font); each missing one is named in why.
std::vector<TSound> RecordedSounds(const TScratch& scratch, std::string& why) {
  std::vector<TSound> sounds;
  const TLinuxRun speech = RunLinuxScript(
      scratch.Folder(), "sox /usr/share/sounds/alsa/Front_Center.wav -t f32 " + scratch.Unix("speech.f32"));
  if (speech.Ran && speech.ExitCode == 0)
    sounds.push_back({"speech", 48000, 1, ReadFloats(scratch.File("speech.f32")), 0.3, 1.3, 0.6, {}});
  else
    why += "no recorded speech (alsa-utils, sox); ";
  for (TSound& words : Words(scratch, why)) sounds.push_back(std::move(words));
  // The notes measured: a note after one of 400 ticks or more strikes out of
  // its dying ring; after a shorter one, into it. Each is also left out of a
  // line of its own: what it adds to the whole is the note alone.
  std::vector<std::size_t> measured;
  double at = GuitarFirst;
  for (std::size_t i = 0; i < std::size(GuitarTimes) && at / GuitarTicks < 5; at += GuitarTimes[i++])
    if (i == 0 || GuitarTimes[i - 1] >= 400) measured.push_back(i);
  const std::string font = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  std::string script;
  auto render = [&](const std::string& name, int silent) {
    std::ofstream(std::filesystem::path(Utf8ToWide(scratch.File(name + ".mid"))), std::ios::binary)
        << GuitarMidi(silent);
    script += "fluidsynth -ni -R 0 -C 0 -g 0.6 -F " + scratch.Unix(name + ".wav") + " -r 44100 " + font + " " +
              scratch.Unix(name + ".mid") + " && sox " + scratch.Unix(name + ".wav") + " -t f32 " +
              scratch.Unix(name + ".f32") + " trim 0 5 || exit 1\n";
  };
  render("guitar", -1);
  for (std::size_t i : measured) render("guitar-" + std::to_string(i), static_cast<int>(i));
  const TLinuxRun guitar = RunLinuxScript(scratch.Folder(), script);
  if (guitar.Ran && guitar.ExitCode == 0) {
    sounds.push_back({"guitar", 44100, 2, ReadFloats(scratch.File("guitar.f32")), 1.0, 4.0, 2.0, {}});
    TSound& line = sounds.back();
    for (std::size_t i : measured) {
      TSamples note = ReadFloats(scratch.File("guitar-" + std::to_string(i) + ".f32"));
      if (note.size() != line.Samples.size()) {
        why += "the guitar without note " + std::to_string(i) + " has another length; ";
        continue;
      }
      for (std::size_t k = 0; k < note.size(); ++k) note[k] = line.Samples[k] - note[k];
      line.Starts.push_back(HeardFrom(note, 2, line.Rate));
    }
  } else
    why += "no guitar (fluidsynth, fluid-soundfont-gm): " + guitar.Output + "; ";
  return sounds;
}

// How much louder than the source a result is in a window, in dB.
struct TWindow {
  std::int64_t From, To;
};

double Excess(const TSamples& source, const TSamples& result, int channels, TWindow w) {
  return PowerDb(result, channels, w.From, w.To) - PowerDb(source, channels, w.From, w.To);
}

// The windows of width frames before each onset within frames [from, to),
// back to 20 ms before it, as long as the source stays quiet there (10 dB
// under the onset's first 10 ms), one group for each onset; of a selection
// at the file's start, also a group of those of its first 20 ms. Where the
// sound began late in the millisecond before the onset's, the windows end
// with that millisecond.
struct TGroup {
  std::string Where;
  std::int64_t Onset;  // -1: the file's first 20 ms
  bool Sudden;         // above -45 dBFS in its first 2 ms, out of windows below -60 dBFS
  std::vector<TWindow> Windows;
};

std::vector<TGroup> WindowsBefore(const TSamples& source, int channels, int rate,
                                  const std::vector<std::int64_t>& onsets, std::int64_t from, std::int64_t to,
                                  std::int64_t width) {
  std::vector<TGroup> groups;
  const std::int64_t reach = rate * 20 / 1000;
  for (std::int64_t onset : onsets) {
    if (onset - width < from || onset >= to) continue;
    const double loud = PowerDb(source, channels, onset, onset + rate / 100);
    TGroup group{"before the onset at " + std::to_string(onset * 1000 / rate) + " ms",
                 onset,
                 PowerDb(source, channels, onset, onset + rate / 500) > -45,
                 {}};
    std::int64_t end = onset;
    if (PowerDb(source, channels, end - width, end) > loud - 10) end -= rate / 1000;
    for (; end - width >= std::max(from, onset - reach); end -= width) {
      if (PowerDb(source, channels, end - width, end) > loud - 10) break;
      group.Windows.push_back({end - width, end});
    }
    for (const TWindow& window : group.Windows)
      group.Sudden = group.Sudden && PowerDb(source, channels, window.From, window.To) < -60;
    if (!group.Windows.empty()) groups.push_back(group);
  }
  if (from == 0) {
    groups.push_back({"in the file's first 20 ms", -1, true, {}});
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

}  // namespace

// The source's onsets in each selection, with the windows of 5 ms (and of
// 2 ms) back to 20 ms before each, where the source is quiet. Each sound
// holds an onset where it was made to set in, which the test must find and
// measure. No window is more than 10 dB (in 2 ms, 13 dB) louder than the
// source where sox's result on the same cut is not; and where sound sets in
// at once out of quiet (above -45 dBFS in its first 2 ms, below -60 dBFS
// before), the loudest of them is no louder against the source than the
// loudest of sox's, but for a few dB of the level's own wandering (3 dB in
// 5 ms, 6 dB in 2 ms). Where the selection starts the file, so are
// its first 20 ms. The table gives the worst window of each side.
TEST(PitchOnsets, TheQuietBeforeAnOnsetStaysAsQuietAsSoxKeepsIt) {
  TScratch scratch;
  ASSERT_TRUE(HasLinuxProgram(scratch.Folder(), "sox")) << "sox is missing on the Linux side: the set-up installs it";
  std::string why;
  std::vector<TSound> sounds = RecordedSounds(scratch, why);
  sounds.insert(sounds.begin(), Plucks());
  // Where each sound sets in, as it was made, an onset is found.
  std::vector<std::vector<std::int64_t>> onsets;
  for (const TSound& sound : sounds) {
    onsets.push_back(Onsets(sound.Samples, sound.Channels, sound.Rate));
    EXPECT_TRUE(sound.Name == "speech" || !sound.Starts.empty()) << sound.Name;
    for (std::int64_t start : sound.Starts)
      EXPECT_TRUE(std::any_of(onsets.back().begin(), onsets.back().end(),
                              [&](std::int64_t o) { return FoundAt(o, start, sound.Rate); }))
          << sound.Name << ": no onset found where it sets in, " << start * 1000 / sound.Rate << " ms";
  }
  const int percents[] = {50, 70, 150, 200};
  // Every cut to sox first, in one script.
  struct TCase {
    std::size_t Sound;
    bool AtStart;
    int Percent;
    std::int64_t From, To;
    std::string Cut, BySox;
  };
  std::vector<TCase> cases;
  std::string script;
  for (std::size_t i = 0; i < sounds.size(); ++i)
    for (bool atStart : {false, true}) {
      const TSound& sound = sounds[i];
      const auto from = atStart ? 0 : static_cast<std::int64_t>(sound.InsideFrom * sound.Rate);
      const auto to = static_cast<std::int64_t>((atStart ? sound.StartTo : sound.InsideTo) * sound.Rate);
      const std::string cut = sound.Name + (atStart ? "-start" : "-inside");
      WriteFloats(scratch.File(cut + ".f32"), sound.Samples.data() + from * sound.Channels,
                  static_cast<std::size_t>((to - from) * sound.Channels));
      for (int percent : percents) {
        const std::string bySox = cut + "-" + std::to_string(percent) + ".f32";
        cases.push_back({i, atStart, percent, from, to, cut, bySox});
        script += "sox -t f32 -r " + std::to_string(sound.Rate) + " -c " + std::to_string(sound.Channels) + " " +
                  scratch.Unix(cut + ".f32") + " -t f32 " + scratch.Unix(bySox) + " pitch " + Cents(percent) +
                  " || exit 1\n";
      }
    }
  const TLinuxRun run = RunLinuxScript(scratch.Folder(), script);
  ASSERT_TRUE(run.Ran && run.ExitCode == 0) << run.Output;
  // Early sound is heard from 10 dB above the source (in 2 ms, where the
  // level wanders more, 13). A shifted sound's level wanders within a window
  // this short, around the source's, by a few dB where nothing comes early
  // (sox's by as much).
  const struct {
    int Ms;
    double Heard, Slack;
  } Widths[] = {{5, 10, 3}, {2, 13, 6}};
  std::printf("%-8s %4s %-7s %6s  %-23s %-23s %s\n", "sound", "%", "place", "onsets", "ours 5 ms, 2 ms (dB)",
              "sox 5 ms, 2 ms (dB)", "first 20 ms: ours, sox");
  for (const TCase& c : cases) {
    const TSound& sound = sounds[c.Sound];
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
    double first[2] = {-99, -99};                   // ours, sox: the file's first 20 ms, 5 ms
    std::size_t count = 0;
    for (int w = 0; w < 2; ++w) {
      const std::int64_t width = sound.Rate * Widths[w].Ms / 1000;
      const std::vector<TGroup> groups =
          WindowsBefore(sound.Samples, ch, sound.Rate, onsets[c.Sound], c.From, c.To, width);
      // Every start the sound was made with inside the selection, with
      // quiet before it, is among them.
      for (std::int64_t start : sound.Starts) {
        if (start - sound.Rate / 50 < c.From || start >= c.To || w > 0) continue;
        EXPECT_TRUE(std::any_of(groups.begin(), groups.end(),
                                [&](const TGroup& g) { return FoundAt(g.Onset, start, sound.Rate); }))
            << "the start at " << start * 1000 / sound.Rate << " ms is not measured";
      }
      for (const TGroup& group : groups) {
        double a = -99, b = -99;
        for (const TWindow& window : group.Windows) {
          const double ourWindow = Excess(sound.Samples, ours, ch, window),
                       soxWindow = Excess(sound.Samples, bySox, ch, window);
          EXPECT_FALSE(ourWindow > Widths[w].Heard && soxWindow <= Widths[w].Heard)
              << "heard " << ourWindow << " dB above the source " << group.Where << " in the " << Widths[w].Ms
              << " ms from " << (window.From - c.From) * 1000 / sound.Rate << " ms into the cut (sox " << soxWindow
              << " dB)";
          a = std::max(a, ourWindow);
          b = std::max(b, soxWindow);
        }
        worst[0][w] = std::max(worst[0][w], a);
        worst[1][w] = std::max(worst[1][w], b);
        if (w == 0 && group.Onset < 0) {
          first[0] = a;
          first[1] = b;
        }
        count += w == 0 && group.Onset >= 0;
        if (group.Sudden) {
          EXPECT_LE(a, std::max(b, 0.0) + Widths[w].Slack)
              << "louder than the source " << group.Where << " in windows of " << Widths[w].Ms << " ms (sox " << b
              << " dB)";
        }
      }
    }
    std::printf("%-8s %4d %-7s %6zu  %10.1f %10.1f   %10.1f %10.1f", sound.Name.c_str(), c.Percent,
                c.AtStart ? "start" : "inside", count, worst[0][0], worst[0][1], worst[1][0], worst[1][1]);
    if (c.AtStart) std::printf("   %8.1f %8.1f", first[0], first[1]);
    std::printf("\n");
    std::fflush(stdout);
  }
  // The set-up installs every tool that makes the sounds: one left out is a failure.
  EXPECT_EQ("", why) << "measured without some sounds";
}

// Where the sound is cut at its onsets does not depend on the blocks the
// editor reads the selection in, nor on where their edges fall against the
// onsets and against the audio that follows.
TEST(PitchOnsets, TheCutsAreTheSameWhateverTheBlocks) {
  const TSound plucks = Plucks();
  TSamples sound;
  for (float v : plucks.Samples) sound.insert(sound.end(), {v, 0.5f * v});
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
