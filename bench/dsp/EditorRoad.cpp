// The editor's road for one effect: open a WAV file in the editor control,
// select all, the effect, save; with the settings of FileRoad.cpp.
//   bench_dsp_editor EFFECT IN.wav OUT [phases] [kept]
// OUT is saved as the editor's Save As saves it by its extension, with the
// editor's default settings: .mp3 MP3, .ogg Ogg Vorbis, anything else WAV.
// "kept" gives MP3 and OGG the document's rate and channels instead, as Save
// As's presets of 192 kbit/s (CD Quality) keep them: plain stereo for two
// channels.
// EFFECT none saves what was opened (roads.sh times the saves).
// EFFECT equalizer:S1,...,S12 is the equalizer with those sliders
// (equalizer-bands.sh); pitch:PERCENT and speed:PERCENT are Pitch Change
// and Speed Change by that percent;
// convert:RATE:CHANNELS is Convert Sample Rate and Channels instead
// (convert.sh), saved in the sample format of IN.wav. EFFECT@FROM:TO selects
// frames FROM to TO (pitch-selections.sh) in place of all of them.
//   bench_dsp_editor desktop     holds the desktop until its input ends
// "phases" prints the milliseconds of each step (the process's start up to
// main, open, effect, save, free), each with the processor time of all the
// process's threads in it: a step whose wall time stands far above its
// processor time waits; and whether the window system was loaded, which
// costs tens of milliseconds and which the road needs not. On a desktop the
// desktop is always there;
// where none is, the first user of a window starts one and it closes again
// after the last: compare.sh keeps one open with "desktop" so that the runs
// do not each start it.
// Every failure ends with a message and a non-zero exit status.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/dsp/EqualizerSliders.h"
#include "engine/codecs/LameSettings.h"
#include "engine/codecs/OggEncoder.h"
#include "engine/document/AudioEditorEffects.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/files/WavFile.h"

namespace {

using TEditorCall = std::function<void(TAudioEditor2Effects&)>;

const std::vector<std::pair<const char*, TEditorCall>> Effects = {
    {"amplify", [](auto& e) { e.Amplify(25); }},
    {"normalize", [](auto& e) { e.Normalize(100, -1); }},
    {"compressor", [](auto& e) { e.Compressor(-10, 50, 100); }},
    {"noisereduction", [](auto& e) { e.NoiseReduction(-54, 75, 100); }},
    {"highpass", [](auto& e) { e.HighPass(200, 100); }},
    {"equalizer", [](auto& e) { e.Equalizer(EqualizerGains, EqualizerFrequencies); }},
    {"echo", [](auto& e) { e.Echo(200, 70, 0); }},
    {"reverb", [](auto& e) { e.Reverb(30, 60, 60, 30, 11025, 8); }},
    {"fade", [](auto& e) { e.Fade(0, 100); }},
    {"speed", [](auto& e) { e.SpeedChange(70); }},
    {"pitch", [](auto& e) { e.PitchChange(140); }},
    {"reverse", [](auto& e) { e.Reverse(); }},
    {"phaser", [](auto& e) { e.Phaser(300, 30, 45); }},
    {"flanger", [](auto& e) { e.Flanger(14, 50, 30, 99, 18, 40); }},
    {"chorus", [](auto& e) { e.Chorus(50, 45, 0, 10, 12, 90); }},
    {"mixstereo", [](auto& e) { e.MixStereo(80, 20, 20, 80); }},
    {"none", [](auto&) {}},
};

// Save As's format code for the extension of path.
int SaveFormat(const std::string& path) {
  const std::string ext = path.size() > 4 ? path.substr(path.size() - 4) : "";
  return ext == ".mp3" ? 2 : ext == ".ogg" ? 6 : 1;
}

// MP3 and OGG at 192 kbit/s in the document's rate and channels, as Save As
// keeps them.
void KeepShape(TAudioEditor2& e, int format) {
  const int rate = e.GetSampleRate(), channels = e.GetChannels();
  static TLameSettings mp3;
  mp3.SetPreset(9);
  mp3.FitTo(rate, channels);
  if (format == 2) e.GetFileFormat()->SetMp3Encoder(&mp3);
  const int oggRate = ValidOggRate(rate);
  if (format == 6)
    e.GetFileFormat()->SetOggFormat(oggRate, channels, NearestOggBitRate(oggRate, channels, 192), 0, 0, -1);
}

// The effect of that name, or for "convert:RATE:CHANNELS" the document's
// conversion, saved with the input's sample format; nothing for another name.
std::function<void(TAudioEditor2&)> FindCall(const std::string& name, const std::string& in) {
  for (const auto& [effect, call] : Effects)
    if (name == effect) return [call = call](TAudioEditor2& e) { call(*e.GetEffects()); };
  if (std::vector<float> gains; EqualizerSliderGains(name, gains))
    return [gains](TAudioEditor2& e) { e.GetEffects()->Equalizer(gains, EqualizerFrequencies); };
  int rate = 0, channels = 0;
  char rest = 0;
  if (double percent = 0; std::sscanf(name.c_str(), "pitch:%lf%c", &percent, &rest) == 1)
    return [percent](TAudioEditor2& e) { e.GetEffects()->PitchChange(static_cast<float>(percent)); };
  if (double percent = 0; std::sscanf(name.c_str(), "speed:%lf%c", &percent, &rest) == 1)
    return [percent](TAudioEditor2& e) { e.GetEffects()->SpeedChange(static_cast<float>(percent)); };
  if (std::sscanf(name.c_str(), "convert:%d:%d%c", &rate, &channels, &rest) != 2) return nullptr;
  const int bits = TWavReader(in).GetFormat().Bits;
  return [=](TAudioEditor2& e) {
    e.ConvertFormat(rate, channels);
    e.GetFileFormat()->SetWavFormat(rate, channels, bits);
  };
}

}  // namespace

int main(int argc, char** argv) {
  const double started = BenchProcessAge();
  if (argc == 2 && std::string(argv[1]) == "desktop") {
    GetDesktopWindow();
    char buf[256];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buf, sizeof buf, &got, nullptr) && got > 0) {
    }
    return 0;
  }
  bool phases = false, kept = false;
  for (int i = 4; i < argc; ++i) {
    const std::string option = argv[i];
    (option == "phases" ? phases : kept) = true;
    if (option != "phases" && option != "kept") argc = 0;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_dsp_editor EFFECT IN.wav OUT [phases] [kept]\n");
    return 2;
  }
  std::string name = argv[1];
  long long from = -1, to = -1;
  if (const auto at = name.find('@'); at != std::string::npos) {
    char rest = 0;
    if (std::sscanf(name.c_str() + at + 1, "%lld:%lld%c", &from, &to, &rest) != 2 || from < 0 || to <= from) {
      std::fprintf(stderr, "bench_dsp_editor: the selection is FROM:TO, in frames\n");
      return 2;
    }
    name.resize(at);
  }
  try {
    const std::function<void(TAudioEditor2&)> call = FindCall(name, argv[2]);
    if (!call) {
      std::fprintf(stderr, "bench_dsp_editor: unknown effect %s\n", name.c_str());
      return 2;
    }
    double t[5], c[5];
    t[0] = BenchMillis();
    c[0] = BenchProcessCpu();
    TAudioEditor2* e = TAudioEditor2::Create(nullptr);
    e->OpenAudioFile(argv[2], 0);
    t[1] = BenchMillis();
    c[1] = BenchProcessCpu();
    if (to > e->GetLength()) {
      std::fprintf(stderr, "bench_dsp_editor: the selection ends past the file's %lld frames\n",
                   static_cast<long long>(e->GetLength()));
      return 2;
    }
    e->SetSelectionActive(true);
    e->SetSelStart(from < 0 ? 0 : from);
    e->SetSelEnd(from < 0 ? e->GetLength() : to);
    call(*e);
    t[2] = BenchMillis();
    c[2] = BenchProcessCpu();
    const int format = SaveFormat(argv[3]);
    if (kept) KeepShape(*e, format);
    e->SaveAudioFile(argv[3], false, format);
    t[3] = BenchMillis();
    c[3] = BenchProcessCpu();
    Free(e);
    t[4] = BenchMillis();
    c[4] = BenchProcessCpu();
    if (phases)
      std::fprintf(stderr,
                   "start %.0f ms (cpu %.0f), open %.0f ms (cpu %.0f), effect %.0f ms (cpu %.0f), "
                   "save %.0f ms (cpu %.0f), free %.0f ms (cpu %.0f); window system %s\n",
                   started, c[0], t[1] - t[0], c[1] - c[0], t[2] - t[1], c[2] - c[1], t[3] - t[2], c[3] - c[2],
                   t[4] - t[3], c[4] - c[3], GetModuleHandleW(L"user32.dll") ? "loaded" : "not loaded");
    return 0;
  } catch (const std::exception& x) {
    std::fprintf(stderr, "bench_dsp_editor %s: %s\n", name.c_str(), x.what());
    return 1;
  }
}
