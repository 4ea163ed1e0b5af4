/*
 * Turns small stored indexes into sample rates, bit depths, channel counts, bit rates and encoder
 * profiles. Most functions go through Lookup, which checks the index against a constant table and
 * returns the caller's fallback when it lies outside. The position of an entry is its meaning, so
 * reordering a table changes what stored indexes stand for.
 */
#include "app/ValueTables.h"

#include <algorithm>
#include <array>

#include "engine/codecs/WmaProfiles.h"

namespace {

template <size_t N>
int Lookup(const std::array<int, N>& Table, unsigned Index, int Otherwise) {
  // Being unsigned, Index needs no check for negatives here; a caller with a signed index has to
  // make that check itself.
  return Index < N ? Table[Index] : Otherwise;
}

constexpr std::array<int, 10> SampleRates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 96000};
// Indexes 3 and 4 are both 32 bits wide; FloatFromBitsIndex tells them apart.
constexpr std::array<int, 5> Bits = {8, 16, 24, 32, 32};
constexpr std::array<int, 14> Mp3BitRates = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 7> OggBitRates = {64, 96, 128, 160, 192, 256, 350};
constexpr std::array<int, 10> ConvertRates = {96000, 88200, 48000, 44100, 32000, 22050, 16000, 11025, 8000, 6000};
// Holds 24000 and 12000 besides the rates of ConvertRates, so the two lists' indexes are not
// interchangeable.
constexpr std::array<int, 12> NewFileRates = {96000, 88200, 48000, 44100, 32000, 24000,
                                              22050, 16000, 12000, 11025, 8000,  6000};

}  // namespace

int SampleRateFromIndex(uint8_t Index) { return Lookup(SampleRates, Index, 44100); }
int BitsFromIndex(uint8_t Index) { return Lookup(Bits, Index, 16); }
bool FloatFromBitsIndex(uint8_t Index) { return Index == 3; }
int ChannelsFromModeIndex(uint8_t Index) { return Index == 1 ? 1 : 2; }
int Mp3ChannelsFromMode(uint8_t Index) { return Index == 3 ? 1 : 2; }
int Mp3CbrBitRateFromIndex(uint8_t Index) { return Lookup(Mp3BitRates, Index, 192); }
int Mp3AbrBitRateFromIndex(uint8_t Index) { return Mp3CbrBitRateFromIndex(Index); }
int Mp3VbrMinBitRateFromIndex(uint8_t Index) { return Index <= 12 ? Mp3BitRates[Index] : 192; }
// The maximum counts from the table's second entry, so 12 is the last index with a value: it gives
// 320 here and 256 as the minimum.
int Mp3VbrMaxBitRateFromIndex(uint8_t Index) { return Index <= 12 ? Mp3BitRates[Index + 1] : 192; }
int OggBitRateFromIndex(uint8_t Index) { return Lookup(OggBitRates, Index, 192); }

TWavFormatValues WavPresetFormat(uint8_t Preset) {
  switch (Preset) {
    case 0:
      return {22050, 2, 16};
    case 2:
      return {96000, 2, 16};
    default:
      return {44100, 2, 16};
  }
}

int WmaProfileFromPreset(uint8_t Preset) { return Preset < std::size(WmaProfiles) ? WmaProfiles[Preset].Profile : -1; }

std::span<const int> ConversionRates() { return ConvertRates; }

bool IsStandardRate(int Rate) {
  return std::find(NewFileRates.begin(), NewFileRates.end(), Rate) != NewFileRates.end();
}

int NewFileSampleRateFromIndex(int Index) {
  return Index >= 0 ? Lookup(NewFileRates, static_cast<unsigned>(Index), -1) : -1;
}
