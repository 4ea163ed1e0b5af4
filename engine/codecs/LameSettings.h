// What the MP3 encoder is told: a preset, a constant bit rate, or a variable
// bit rate by quality or by average, with the stereo mode, channel count,
// XING header and checksum. The setters take the codes the editor's and the
// file writer's encoder settings objects pass on.
#pragma once

class TLameSettings {
public:
  enum class TKind { Preset, Cbr, Vbr };
  enum class TMode { Stereo, JointStereo, DualChannel, Mono };

  // Presets 1 .. 11, from "Phone Quality" (8 kHz, 16 kbit/s, mono) to "Super
  // Quality!" (44.1 kHz, 320 kbit/s, stereo), with every other setting back to
  // its first value (no checksum); others are ignored.
  void SetPreset(int preset);
  void SetCbr(int rate, int kbps, int channels);
  void SetChannels(int channels);
  void SetStereoMode(int code);  // 1 stereo, 2 joint stereo, 4 dual channel
  void SetVbrMethod(int code);   // 0 by quality, 4 by average bit rate
  // The code the settings objects' callers pass: 9 best .. 0 lowest, the
  // quality level 9 - code that the MP3 dialog shows (0 best).
  void SetVbrQuality(int code);
  void SetVbrMinBitRate(int kbps);
  void SetVbrMaxBitRate(int kbps);
  void SetAbrBitRate(int kbps);
  // Keeps a preset's or constant bit rate's choice for audio of this rate and
  // channel count: the MP3 rate closest to rate, the bit rate closest to the
  // chosen one that it holds, and one channel or the stereo mode chosen (joint
  // stereo for a mono choice). A variable bit rate follows the source's rate.
  void FitTo(int rate, int channels);
  void SetXingHeader(bool on) { Xing = on; }
  void SetChecksum(bool on) { Checksum = on; }

  TKind GetKind() const { return Kind; }
  int GetPreset() const { return Preset; }
  int GetRate() const { return Rate; }  // 0: the source's rate (made valid)
  int GetBitRate() const { return Kbps; }
  int GetChannels() const { return Mode == TMode::Mono ? 1 : 2; }
  TMode GetMode() const { return Mode; }
  bool GetAverage() const { return Average; }
  int GetVbrQuality() const { return Quality; }  // the level: 0 best .. 9, as the encoder takes it
  int GetVbrMinBitRate() const { return MinKbps; }
  int GetVbrMaxBitRate() const { return MaxKbps; }
  int GetAbrBitRate() const { return AbrKbps; }
  bool GetXingHeader() const { return Xing; }
  bool GetChecksum() const { return Checksum; }

private:
  TKind Kind = TKind::Preset;
  int Preset = 9;
  int Rate = 44100, Kbps = 192;
  TMode Mode = TMode::Stereo;
  TMode StereoMode = TMode::JointStereo;  // what SetChannels (2) goes back to
  bool Average = false;
  int Quality = 4, MinKbps = 32, MaxKbps = 320, AbrKbps = 128;
  bool Xing = true, Checksum = false;
};

// True when an MP3 of this rate, bit rate and channel count can be written.
bool CanWriteMp3(int rate, int kbps, int channels);
// The MP3 rate closest to rate (a rate MP3 cannot hold is brought down to one it can).
int ValidMp3Rate(int rate);
// The bit rate closest to kbps that an MP3 of this (valid) rate can hold; the
// lower one on a tie.
int NearestMp3BitRate(int rate, int kbps);
