// The editor's working folder through a road of effects, each tried on the
// whole file and undone before the next: Echo, the Equalizer, Pitch 150,
// Speed 70, Convert Sample Rate (48000 Hz) and Echo again, as a user trying
// one after another would. After each effect and each undo it prints the
// size of the working folder beside what the history still holds at most
// (the stored result of each step that can be undone or redone, four bytes a
// sample) plus the source file, and OVER where the folder holds more.
//   bench_space FILE FOLDER      (FOLDER: an empty folder of its own)
// Exit status 1 when a step went wrong or the folder ever held more.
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
#include "engine/document/AudioEditorEffects.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/store/WorkingFile.h"
#include "framework/Unicode.h"

namespace {

uint64_t FolderBytes(const std::string& folder) {
  WaitForReleasedWorkingFiles();  // files let go of are removed in the background
  WIN32_FIND_DATAW fd;
  const std::wstring dir = Utf8ToWide(folder) + L"\\";
  HANDLE find = FindFirstFileW((dir + L"*").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return 0;
  uint64_t bytes = 0;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) bytes += uint64_t(fd.nFileSizeHigh) << 32 | fd.nFileSizeLow;
  } while (FindNextFileW(find, &fd));
  FindClose(find);
  return bytes;
}

uint64_t FileBytes(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExW(Utf8ToWide(path).c_str(), GetFileExInfoStandard, &a)) return 0;
  return uint64_t(a.nFileSizeHigh) << 32 | a.nFileSizeLow;
}

double Mb(uint64_t bytes) { return double(bytes) / 1e6; }

// What the document holds now, stored as floats.
uint64_t ResultBytes(const TAudioEditor2& e) { return uint64_t(e.GetLength()) * uint64_t(e.GetChannels()) * 4; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_space FILE FOLDER\n");
    return 2;
  }
  const std::string folder = argv[2];
  const std::vector<std::pair<const char*, std::function<void(TAudioEditor2&)>>> road = {
      {"Echo", [](TAudioEditor2& e) { e.GetEffects()->Echo(200, 70, 0); }},
      {"Equalizer", [](TAudioEditor2& e) { e.GetEffects()->Equalizer(EqualizerGains, EqualizerFrequencies); }},
      {"Pitch 150", [](TAudioEditor2& e) { e.GetEffects()->PitchChange(150); }},
      {"Speed 70", [](TAudioEditor2& e) { e.GetEffects()->SpeedChange(70); }},
      {"Convert 48000", [](TAudioEditor2& e) { e.ConvertFormat(48000, e.GetChannels()); }},
      {"Echo", [](TAudioEditor2& e) { e.GetEffects()->Echo(200, 70, 0); }},
  };
  try {
    const uint64_t source = FileBytes(argv[1]);
    TAudioEditor2* e = TAudioEditor2::Create(nullptr);
    e->SetWorkingFolder(folder);
    e->OpenAudioFile(argv[1], 0);
    const int64_t length = e->GetLength();
    int status = 0;
    std::printf("source %.0f MB; working folder in MB after each step, beside the most the history may hold\n",
                Mb(source));
    std::printf("%-22s %9s %9s %8s %s\n", "step", "folder", "bound", "seconds", "");
    auto report = [&](const std::string& step, uint64_t held, double ms) {
      const uint64_t bytes = FolderBytes(folder), bound = held + source;
      const bool over = bytes > bound;
      if (over) status = 1;
      std::printf("%-22s %9.0f %9.0f %8.1f %s\n", step.c_str(), Mb(bytes), Mb(bound), ms / 1000, over ? "OVER" : "");
      std::fflush(stdout);
    };
    report("open", 0, 0);
    for (const auto& [name, call] : road) {
      e->SetSelectionActive(true);
      e->SetSelStart(0);
      e->SetSelEnd(e->GetLength());
      double t = BenchMillis();
      call(*e);
      const double ms = BenchMillis() - t;
      // Held now: this step's result, and nothing of the undone one before it.
      const uint64_t result = ResultBytes(*e);
      report(name, result, ms);
      t = BenchMillis();
      e->Undo();
      if (e->GetLength() != length || !e->CanRedo()) {
        std::fprintf(stderr, "FAILED: the undo of %s did not give back the file\n", name);
        return 1;
      }
      report(std::string("  undone"), result, BenchMillis() - t);
    }
    Free(e);
    report("closed", 0, 0);
    return status;
  } catch (const std::exception& x) {
    std::fprintf(stderr, "bench_space: %s\n", x.what());
    return 1;
  }
}
