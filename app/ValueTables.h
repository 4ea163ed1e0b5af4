// Stored indexes to the values the encoders take. Any index outside a table gives
// that table's usual value.
#pragma once

#include <cstdint>
#include <span>

int SampleRateFromIndex(uint8_t Index);        // 8000..96000, else 44100
int BitsFromIndex(uint8_t Index);              // 8, 16, 24, 32, 32, else 16
bool FloatFromBitsIndex(uint8_t Index);        // index 3 is 32-bit floating point, 4 32-bit integer
int ChannelsFromModeIndex(uint8_t Index);      // 1 -> 1, else 2
int Mp3ChannelsFromMode(uint8_t Index);        // 3 (mono) -> 1, else 2
int Mp3CbrBitRateFromIndex(uint8_t Index);     // 32..320 kbit/s, else 192
int Mp3AbrBitRateFromIndex(uint8_t Index);     // same table as CBR
int Mp3VbrMinBitRateFromIndex(uint8_t Index);  // 32..256, else 192
int Mp3VbrMaxBitRateFromIndex(uint8_t Index);  // 40..320, else 192
int OggBitRateFromIndex(uint8_t Index);        // 64..256, 350, else 192

// The WAV preset (0..2) as rate, channels, bits; other presets give 44100/2/16.
struct TWavFormatValues {
  int SampleRate, Channels, Bits;
};
TWavFormatValues WavPresetFormat(uint8_t Preset);
// The WMA preset (0..6, WmaProfiles' order) as the encoder profile; -1 for any
// other preset.
int WmaProfileFromPreset(uint8_t Preset);
// The rates a document or a batch converts to, as Convert Sample Rate lists
// them: 96000, 88200, 48000, 44100, 32000, 22050, 16000, 11025, 8000, 6000 Hz.
std::span<const int> ConversionRates();
// The New File dialog's rate list by index: 96000, 88200, ... 6000; -1 outside 0..11.
// A document made from another (a recording, speech, a copy) keeps a rate of
// this list as it is.
int NewFileSampleRateFromIndex(int Index);
bool IsStandardRate(int Rate);
