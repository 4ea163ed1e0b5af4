// Sound devices: they run on timers and callbacks and never block the
// user-interface thread; samples pass as sample arrays, never as documents.
// It may include `engine/disk`, `engine/store`, `engine/dsp` (the sample
// rates), `deAudio` and `framework`.
//
// Feeds an output from a pull source on timer ticks, so that playing never
// blocks the user-interface thread. Used by the editor and by the player.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/devices/AudioOutput.h"
#include "engine/devices/TickTimer.h"

class TPlayback {
public:
  // Fills up to frames interleaved frames; returns how many, 0 at the end.
  using TPull = std::function<int64_t(float* out, int64_t frames)>;

  TPlayback();
  ~TPlayback();

  // Opens the output (raising EAudioError when it cannot) and starts.
  void Start(TAudioOutput& output, int rate, int channels, TPull pull);
  void Pause();
  void Resume();
  void Stop();
  // Drops what the output still holds and fills it again from the source:
  // what is heard next is what the source gives from now on. A paused stream
  // stays paused.
  void Flush();
  bool IsActive() const { return Active; }
  bool IsPaused() const { return Paused; }
  // True once the source has run dry and only the output's queue is left.
  bool IsDraining() const { return SourceDone; }
  int64_t GetPlayedFrames() const;

  TDelegate<void()> OnTick;      // after each top-up while playing
  TDelegate<void()> OnFinished;  // the last frame was heard

private:
  void Tick();
  // From the source's next frame, into an output that holds nothing.
  void Refill();
  void TopUp();

  TTickTimer Timer;
  TAudioOutput* Output = nullptr;
  TPull Pull;
  int Channels = 2;
  int Rate = 44100;
  bool Active = false;
  bool Paused = false;
  bool SourceDone = false;
  int64_t Written = 0;
  int64_t PadLeft = 0, PadHeard = 0;
  std::vector<float> Buffer;
};
