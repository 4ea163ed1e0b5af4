// The preset tables and the summary texts of the format dialogs. They depend only on
// the settings fields, so the writers and the tests use them without a window.
#include <array>

#include "app/GlobalVars.h"
#include "app/OutputFormatSettings.h"
#include "app/ValueTables.h"
#include "app/dialogs/Mp3FormatForm.h"
#include "app/dialogs/OGGFormatForm.h"
#include "app/dialogs/WMAFormatForm.h"
#include "app/dialogs/WaveFormatForm.h"
#include "framework/Format.h"

const TPresetText WavPresetTexts[3] = {
    {"FM Quality", "22,050 Hz, 16 bits, Stereo"},
    {"CD Quality", "44,100 Hz, 16 bits, Stereo"},
    {"Hi-Fi Quality", "96,000 Hz, 16 bits, Stereo"},
};

// Rows are grouped by MPEG version (2.5, then 2, then 1) and not sorted by bit rate: "FM Quality"
// at 96 kbps stands before "Voice Quality" at 64 kbps.
const TPresetText Mp3PresetTexts[11] = {
    {"Phone Quality", "[MPEG 2.5, Layer 3, 16kbps, Mono]"},
    {"Shortwave Quality", "[MPEG 2.5, Layer 3, 24kbps, Mono]"},
    {"AM Quality", "[MPEG 2, Layer 3, 32kbps, Mono]"},
    {"FM Quality", "[MPEG 2, Layer 3, 96kbps, Joint Stereo]"},
    {"Voice Quality", "[MPEG 1, Layer 3, 64kbps, Mono]"},
    {"Radio Quality", "[MPEG 1, Layer 3, 112kbps, Joint Stereo]"},
    {"Tape Quality", "[MPEG 1, Layer 3, 128kbps, Joint Stereo]"},
    {"Hi-Fi Quality", "[MPEG 1, Layer 3, 160kbps, Joint Stereo]"},
    {"CD Quality", "[MPEG 1, Layer 3, 192kbps, Stereo]"},
    {"Studio Quality", "[MPEG 1, Layer 3, 256kbps, Stereo]"},
    {"Super Quality!", "[MPEG 1, Layer 3, 320kbps, Stereo]"},
};

// Rows rise in bit rate from 64 to 320 kbps, and the first is the one mono preset.
const TPresetText OggPresetTexts[7] = {
    {"Voice Quality", "64 kbps, Mono"},    {"FM Quality", "96 kbps, Stereo"},  {"Tape Quality", "128 kbps, Stereo"},
    {"Hi-Fi Quality", "160 kbps, Stereo"}, {"CD Quality", "192 kbps, Stereo"}, {"Studio Quality", "256 kbps, Stereo"},
    {"Best Quality", "320 kbps, Stereo"},
};

// Built from WmaProfiles by a lambda that is called on the spot, so the array can stay const. Its
// length and order follow that table: a profile added there gets its text here without further
// change.
const std::array<TPresetText, std::size(WmaProfiles)> WmaPresetTexts = [] {
  std::array<TPresetText, std::size(WmaProfiles)> Texts;
  for (size_t I = 0; I < Texts.size(); ++I) Texts[I] = {WmaProfiles[I].Quality, WmaFormatText(WmaProfiles[I].Format)};
  return Texts;
}();

// Works from the indices alone. Rate 7, bits 1 and mode 0 give "WAV, 44,100 Hz, 16 bits, Stereo".
std::string TWaveFormatForm::SummaryText(uint8_t RateIndex, uint8_t BitsIndex, uint8_t Mode) {
  static const char* const Rates[] = {"8,000 Hz",  "11,025 Hz", "12,000 Hz", "16,000 Hz", "22,050 Hz",
                                      "24,000 Hz", "32,000 Hz", "44,100 Hz", "48,000 Hz", "96,000 Hz"};
  static const char* const Bits[] = {"8 bits", "16 bits", "24 bits", "32 bits float", "32 bits integer"};
  static const char* const Modes[] = {"Stereo", "Mono"};
  // The limits 10, 5 and 2 are the lengths of the three tables above and must grow with them. The
  // indices are unsigned, so an upper bound is enough; an index past its table gives an "Unknow"
  // text instead of a read beyond the array.
  return Format("WAV, %s, %s, %s",
                {RateIndex < 10 ? Rates[RateIndex] : "Unknow Hz", BitsIndex < 5 ? Bits[BitsIndex] : "Unknow bits",
                 Mode < 2 ? Modes[Mode] : "Unknow"});
}

std::string TMp3FormatForm::SummaryText(uint8_t Mode, bool Constant, uint8_t CbrIndex, uint8_t VbrMinIndex,
                                        uint8_t VbrMaxIndex, bool QualityLevel, int QualityValue, uint8_t AbrIndex,
                                        bool Xing, bool Checksum) {
  // What the writers make of these settings.
  TGlobalVars V;
  // The arguments go into a local record, so the program's own settings stay untouched while a
  // dialog asks for a text. DescribeMp3Settings then words them; a setting it comes to depend on
  // must be copied here too, or the text will rest on that field's default.
  V.OutputMP3Type = 1;
  V.OutputMP3Mode = Mode;
  V.OutputMP3CBR = Constant;
  V.OutputMP3CBRBitRate = CbrIndex;
  V.OutputMP3VBRBitRateMin = VbrMinIndex;
  V.OutputMP3VBRBitRateMax = VbrMaxIndex;
  V.OutputMP3QualityLevel = QualityLevel;
  V.OutputMP3QualityLevelValue = QualityValue;
  V.OutputMP3ABRBitRate = AbrIndex;
  V.OutputMP3WriteXING = Xing;
  V.OutputMP3Checksum = Checksum;
  return DescribeMp3Settings(V);
}

// Any mode but 0 counts as mono, unlike the WAV text, where a mode above 1 is unknown. Average
// decides which value is used: BitRateIndex when it is set, QualityValue when it is not.
std::string TOGGFormatForm::SummaryText(uint8_t Mode, bool Average, int QualityValue, uint8_t BitRateIndex) {
  const char* Channels = Mode != 0 ? "Mono" : "Stereo";
  if (Average) {
    // The index is checked before the lookup, so 7 or more reads "Average Bit Rate: Unknow kbps,
    // ...".
    const std::string Rate = BitRateIndex < 7 ? std::to_string(OggBitRateFromIndex(BitRateIndex)) : "Unknow";
    return Format("Average Bit Rate: %s kbps, %s", {Rate, Channels});
  }
  // The doubled percent sign prints one: quality 60 in stereo gives "Variable bit rate 60%,
  // Stereo".
  return Format("Variable bit rate %d%%, %s", {QualityValue, Channels});
}
