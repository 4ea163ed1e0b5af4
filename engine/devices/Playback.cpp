/*
 * Keeps an output's queue filled from a pull function on a 20 ms timer and reports when the last
 * frame was heard. Start opens the output and fills it before the first tick; each tick then tops
 * it up, raises OnTick and looks for the end. The output is borrowed, so it must outlive the
 * playing.
 */
#include "engine/devices/Playback.h"

#include <algorithm>

TPlayback::TPlayback() { Timer.OnTick = TDelegate<void()>(this, &TPlayback::Tick); }

TPlayback::~TPlayback() { Stop(); }

void TPlayback::Start(TAudioOutput& output, int rate, int channels, TPull pull) {
  Stop();
  output.Open(rate, channels);
  Output = &output;
  Pull = std::move(pull);
  Channels = channels;
  Rate = rate;
  Active = true;
  Paused = false;
  Refill();
  Timer.Start(20);
}

void TPlayback::Refill() {
  SourceDone = false;
  Written = 0;
  // At 44100 Hz, 8820 frames of silence follow the source and 4410 of them must be heard.
  PadLeft = Rate / 5;
  PadHeard = Rate / 10;
  TopUp();
}

void TPlayback::Flush() {
  if (!Active) return;
  Output->Reset();
  // Reset can clear the output's own pause, so it is set again before the refill.
  if (Paused) Output->Pause();
  Refill();
}

void TPlayback::Pause() {
  if (!Active || Paused) return;
  Output->Pause();
  Paused = true;
}

void TPlayback::Resume() {
  if (!Active || !Paused) return;
  Output->Resume();
  Paused = false;
}

void TPlayback::Stop() {
  Timer.Stop();
  if (Output) {
    Output->Reset();
    Output->Close();
  }
  Output = nullptr;
  Active = false;
  Paused = false;
}

int64_t TPlayback::GetPlayedFrames() const { return Output ? Output->GetPlayedFrames() : 0; }

void TPlayback::TopUp() {
  // Silence behind the last frames, part of which must be heard before the end:
  // a driver may count the tail as heard while it still holds it, and would drop
  // it when the stream is stopped then.
  while (SourceDone && PadLeft > 0) {
    int64_t free = std::min(Output->GetFreeFrames(), PadLeft);
    if (free <= 0) return;
    Buffer.assign(size_t(free) * Channels, 0.0f);
    Output->Write(Buffer.data(), free);
    PadLeft -= free;
  }
  while (!SourceDone) {
    int64_t free = Output->GetFreeFrames();
    if (free <= 0) break;
    free = std::min<int64_t>(free, 16384);
    Buffer.resize(size_t(free) * Channels);
    int64_t n = Pull(Buffer.data(), free);
    if (n <= 0) {
      SourceDone = true;
      // With SourceDone set, this inner call writes only the silence and cannot recurse again.
      TopUp();
      break;
    }
    Output->Write(Buffer.data(), n);
    Written += n;
  }
}

void TPlayback::Tick() {
  if (!Active || Paused) return;
  TopUp();
  OnTick();
  // OnTick may have stopped the playback, so Active is read again before Output is used.
  if (Active && SourceDone && Output->GetPlayedFrames() >= Written + PadHeard) {
    // Stopped first, so that a handler of OnFinished can start the next playback.
    Stop();
    OnFinished();
  }
}
