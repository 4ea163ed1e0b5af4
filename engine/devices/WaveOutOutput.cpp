/*
 * Plays float samples on the default wave device through a ring of 16-bit buffers. Open prepares
 * the ring, and Write converts samples into the next buffer and queues it. The driver sets
 * WHDR_DONE when it gives a buffer back; that flag is polled, with no callback, to tell how much
 * room there is and what has been played. Written counts the frames queued since the last Open or
 * Reset.
 */
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/devices/AudioOutput.h"
#include "engine/disk/EngineError.h"

namespace {

constexpr int kBuffers = 8;
constexpr int kBufferMs = 50;

class TWaveOutOutput final : public TAudioOutput {
public:
  ~TWaveOutOutput() override { Close(); }

  void Open(int rate, int channels) override {
    Close();
    if (waveOutGetNumDevs() == 0) throw EAudioError("No sound output device is available.");
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = WORD(channels);
    f.nSamplesPerSec = DWORD(rate);
    f.wBitsPerSample = 16;
    f.nBlockAlign = WORD(channels * 2);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    MMRESULT r = waveOutOpen(&Device, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL);
    if (r != MMSYSERR_NOERROR) {
      // Keeps Close and the other calls from using a handle that was never opened.
      Device = nullptr;
      wchar_t text[MAXERRORLENGTH]{};
      waveOutGetErrorTextW(r, text, MAXERRORLENGTH);
      char narrow[MAXERRORLENGTH * 3]{};
      WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
      throw EAudioError(std::string("The sound output device cannot be opened: ") + narrow);
    }
    Channels = channels;
    // At 44100 Hz a buffer is 2205 frames and the ring 17640. The floor of 256 takes effect below
    // 5120 Hz.
    FramesPerBuffer = std::max(256, rate * kBufferMs / 1000);
    for (auto& b : Buffers) {
      b.Data.assign(size_t(FramesPerBuffer) * channels, 0);
      b.Header = WAVEHDR{};
      b.Header.lpData = reinterpret_cast<LPSTR>(b.Data.data());
      b.Header.dwBufferLength = DWORD(b.Data.size() * sizeof(int16_t));
      waveOutPrepareHeader(Device, &b.Header, sizeof(WAVEHDR));
      // Marks the new buffer as free; without the flag Write would find no buffer to fill.
      b.Header.dwFlags |= WHDR_DONE;
    }
    Next = 0;
    Written = 0;
  }

  void Close() override {
    if (!Device) return;
    // Makes the driver give back all buffers first: one still queued cannot be unprepared, and the
    // device would refuse to close.
    waveOutReset(Device);
    for (auto& b : Buffers) waveOutUnprepareHeader(Device, &b.Header, sizeof(WAVEHDR));
    waveOutClose(Device);
    Device = nullptr;
  }

  int64_t GetFreeFrames() override {
    int free = 0;
    for (auto& b : Buffers)
      if (b.Header.dwFlags & WHDR_DONE) ++free;
    // Counted in whole buffers, because even a short write uses one up: after 100 frames into an
    // empty ring at 44100 Hz, seven buffers or 15435 frames are free.
    return int64_t(free) * FramesPerBuffer;
  }

  void Write(const float* s, int64_t frames) override {
    while (frames > 0 && Device) {
      auto& b = Buffers[Next];
      // The ring is full. The remaining frames are not taken and the caller is not told, so it
      // should write no more than GetFreeFrames allows.
      if (!(b.Header.dwFlags & WHDR_DONE)) return;
      int n = int(std::min<int64_t>(frames, FramesPerBuffer));
      for (int i = 0; i < n * Channels; ++i) {
        float v = s[i] * Gain * 32768.0f;
        // Full scale, 1.0, comes to 32768, one more than 16 bits hold, so it is clamped to 32767.
        b.Data[i] = int16_t(std::lrint(std::clamp(v, -32768.0f, 32767.0f)));
      }
      b.Header.dwBufferLength = DWORD(n * Channels * sizeof(int16_t));
      // Cleared before the driver gets the buffer; clearing it afterwards could wipe out the mark
      // of a buffer already given back.
      b.Header.dwFlags &= ~WHDR_DONE;
      waveOutWrite(Device, &b.Header, sizeof(WAVEHDR));
      Written += n;
      s += size_t(n) * Channels;
      frames -= n;
      Next = (Next + 1) % kBuffers;
    }
  }

  int64_t GetPlayedFrames() override {
    if (!Device) return Written;
    // Every buffer back: all was heard, whatever the position says.
    bool pending = false;
    for (auto& b : Buffers) pending |= !(b.Header.dwFlags & WHDR_DONE);
    if (!pending) return Written;
    MMTIME t{};
    t.wType = TIME_SAMPLES;
    // A driver may answer in another unit than the one asked for, so the type is checked again.
    if (waveOutGetPosition(Device, &t, sizeof t) == MMSYSERR_NOERROR && t.wType == TIME_SAMPLES)
      return std::min<int64_t>(Written, t.u.sample);
    // Without a position, count the buffers that came back.
    int64_t queued = 0;
    // Each buffer counts with the length it was filled to: two stereo buffers of 8820 bytes are
    // 4410 frames still to be heard.
    for (auto& b : Buffers)
      if (!(b.Header.dwFlags & WHDR_DONE)) queued += b.Header.dwBufferLength / (Channels * 2);
    return Written - queued;
  }

  void Pause() override {
    if (Device) waveOutPause(Device);
  }
  void Resume() override {
    if (Device) waveOutRestart(Device);
  }
  void Reset() override {
    if (!Device) return;
    // This gives back the queued buffers as done and sets the device position to zero, so the
    // counters below must restart with it.
    waveOutReset(Device);
    Written = 0;
    Next = 0;
  }
  // The gain is applied as samples are written, so a change is heard only after the buffers
  // already queued.
  void SetVolume(int volume) override { Gain = float(std::clamp(volume, 0, 65535)) / 65535.0f; }

private:
  struct TBuffer {
    std::vector<int16_t> Data;
    WAVEHDR Header{};
  };
  HWAVEOUT Device = nullptr;
  TBuffer Buffers[kBuffers];
  int Next = 0;
  int Channels = 2;
  int FramesPerBuffer = 2205;
  int64_t Written = 0;
  float Gain = 1.0f;
};

}  // namespace

std::unique_ptr<TAudioOutput> CreateWaveOutOutput() { return std::make_unique<TWaveOutOutput>(); }
