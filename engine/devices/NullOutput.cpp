/*
 * Stands in for a sound device: samples are discarded and only frames are counted. What has been
 * played is derived from the tick count, or, at the instant pace, equals what was written. Written
 * and the clock fields are shared by the queue, position and pause calls, and Reset, which Open
 * also calls, starts them afresh. The end of the file holds the factory behind CreateAudioOutput.
 */
#include <windows.h>

#include <algorithm>

#include "engine/devices/AudioOutput.h"
#include "engine/disk/EngineError.h"

namespace {

class TNullOutput : public TAudioOutput {
public:
  explicit TNullOutput(TNullOutputPace pace) : Pace(pace) {}

  void Open(int rate, int channels) override {
    if (Pace == TNullOutputPace::Unavailable) throw EAudioError("No sound output device is available.");
    if (rate <= 0 || channels < 1) throw EAudioError("Invalid output format.");
    Rate = rate;
    Reset();
  }
  void Close() override {}
  int64_t GetFreeFrames() override {
    // About half a second of queue, like a sound card's buffers.
    return std::max<int64_t>(0, Rate / 2 - (Written - GetPlayedFrames()));
  }
  void Write(const float*, int64_t frames) override { Written += frames; }
  int64_t GetPlayedFrames() override {
    if (Pace == TNullOutputPace::Instant) return Written;
    // The unsigned difference stays right when the tick count wraps. At 44100 Hz, 500 ms give
    // 22050 frames, capped at what was written.
    double ms = ElapsedMs + (Paused ? 0 : double(GetTickCount() - Since));
    return std::min<int64_t>(Written, int64_t(ms * Rate / 1000.0));
  }
  void Pause() override {
    if (Paused) return;
    // Banks the running stretch, so that ElapsedMs holds only unpaused time.
    ElapsedMs += double(GetTickCount() - Since);
    Paused = true;
  }
  void Resume() override {
    if (!Paused) return;
    Since = GetTickCount();
    Paused = false;
  }
  void Reset() override {
    Written = 0;
    ElapsedMs = 0;
    Since = GetTickCount();
    Paused = false;
  }
  void SetVolume(int) override {}

private:
  TNullOutputPace Pace;
  int Rate = 44100;
  int64_t Written = 0;
  double ElapsedMs = 0;
  DWORD Since = 0;
  bool Paused = false;
};

TAudioOutputFactory Factory = &CreateWaveOutOutput;

}  // namespace

std::unique_ptr<TAudioOutput> CreateNullOutput(TNullOutputPace pace) { return std::make_unique<TNullOutput>(pace); }

// Null brings back the wave-out output.
void SetAudioOutputFactory(TAudioOutputFactory factory) { Factory = factory ? factory : &CreateWaveOutOutput; }

std::unique_ptr<TAudioOutput> CreateAudioOutput() { return Factory(); }
