// The editor's open road for one file, as a whole process: create the editor
// control, open the file (its decoding, storing and summaries), free it.
//   bench_open FILE [phases]
// "phases" prints to standard error the milliseconds from the process's
// creation to the open call, from the call to its first progress report (when
// the program's progress window shows), and of the open as a whole.
// open-compare.sh times it against the tools that read the same file.
// Every failure ends with a message and a non-zero exit status.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "bench/BenchClock.h"
#include "engine/document/TAudioEditor2.h"

namespace {

struct TFirstReport {
  double Start = 0, At = -1;
  void Progress(TObject*, int) {
    if (At < 0) At = BenchMillis() - Start;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const double started = BenchProcessAge();
  if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "phases")) {
    std::fprintf(stderr, "usage: bench_open FILE [phases]\n");
    return 2;
  }
  try {
    TFirstReport first;
    TAudioEditor2* e = TAudioEditor2::Create(nullptr);
    e->OnBlockOperation = TAudioProgressEvent(&first, &TFirstReport::Progress);
    first.Start = BenchMillis();
    e->OpenAudioFile(argv[1], 0);
    const double open = BenchMillis() - first.Start;
    if (e->GetLength() <= 0) {
      std::fprintf(stderr, "bench_open: %s opened without audio\n", argv[1]);
      return 1;
    }
    Free(e);
    if (argc == 3)
      std::fprintf(stderr, "start %.0f ms, first progress %.0f ms, open %.0f ms\n", started, first.At, open);
    return 0;
  } catch (const std::exception& x) {
    std::fprintf(stderr, "bench_open %s: %s\n", argv[1], x.what());
    return 1;
  }
}
