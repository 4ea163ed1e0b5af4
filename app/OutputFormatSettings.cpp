#include "app/OutputFormatSettings.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/GlobalVars.h"
#include "app/ValueTables.h"
#include "engine/codecs/WmaProfiles.h"
#include "engine/document/AudioEditorParts.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/files/AudioLameEnc.h"
#include "engine/files/SaveFormats.h"
#include "engine/files/TAudioFile2.h"
#include "framework/Format.h"
#include "framework/OwnedObject.h"

namespace {

constexpr int OggPresetKbps[] = {64, 96, 128, 160, 192, 256, 320};
constexpr int Mp3StereoModes[] = {1, 2, 4};

void UseEncoder(IAudioEditor2FileFormat& Target, TAudioEditor2LameEnc& LameEnc) {
  Target.SetMp3Encoder(LameEnc.GetEncoderInterface());
}
void UseEncoder(TAudioFile2& Target, TAudioFile2LameEnc& LameEnc) { Target.SetMp3Encoder(&LameEnc); }

// The variable bit-rate choices of the settings, on the encoder settings object;
// the channels are set by the caller.
template <class TEncoder>
void SetVariableBitRate(const TGlobalVars& G, TEncoder& LameEnc) {
  LameEnc.SetVbrMaxBitRate(Mp3VbrMaxBitRateFromIndex(G.OutputMP3VBRBitRateMax));
  LameEnc.SetVbrMinBitRate(Mp3VbrMinBitRateFromIndex(G.OutputMP3VBRBitRateMin));
  if (G.OutputMP3QualityLevel) {
    LameEnc.SetVbrMethod(0);
    // A hand-edited value is brought to the nearest level the dialog offers.
    LameEnc.SetVbrQuality(9 - std::clamp<int32_t>(G.OutputMP3QualityLevelValue, 0, 9));
  } else {
    LameEnc.SetVbrMethod(4);
    LameEnc.SetAbrBitRate(Mp3AbrBitRateFromIndex(G.OutputMP3ABRBitRate));
  }
  LameEnc.SetXingHeader(G.OutputMP3WriteXING ? -1 : 0);
  LameEnc.SetChecksum(G.OutputMP3Checksum ? -1 : 0);
}

// A constant bit rate on the encoder settings object, with the stereo mode and
// checksum the user chose (mono channels take no stereo mode; a mono mode kept
// for two channels codes them as joint stereo).
template <class TTarget, class TEncoder>
void SetConstantBitRate(const TGlobalVars& G, TTarget& F, TEncoder& LameEnc, int Rate, int Kbps, int Channels) {
  LameEnc.SetCbr(Rate, Kbps, Channels);
  if (Channels == 2) LameEnc.SetStereoMode(G.OutputMP3Mode < 3 ? Mp3StereoModes[G.OutputMP3Mode] : 2);
  LameEnc.SetChecksum(G.OutputMP3Checksum ? -1 : 0);
  UseEncoder(F, LameEnc);
}

// Clamped to the dialog's 1..100 % before scaling, so a hand-edited value cannot
// wrap into the bit-rate mode or another quality.
int16_t OggQuality(const TGlobalVars& G) {
  return static_cast<int16_t>(std::clamp<int32_t>(G.OutputOGGQualityValue, 1, 100) * 10);
}

// The settings as they are, for audio whose format the output may change.
template <class TTarget, class TEncoder>
void ApplyAsSet(const TGlobalVars& G, TTarget& F, TEncoder& LameEnc, TSaveFormat Kind) {
  switch (Kind) {
    case TSaveFormat::Wav:
      if (G.OutputWAVType != 0) {
        F.SetWavFormat(SampleRateFromIndex(G.OutputWAVSampleType), ChannelsFromModeIndex(G.OutputWAVMode),
                       BitsFromIndex(G.OutputWAVBitesPerSample), FloatFromBitsIndex(G.OutputWAVBitesPerSample));
      } else {
        const TWavFormatValues V = WavPresetFormat(G.OutputWAVPersets);
        F.SetWavFormat(V.SampleRate, V.Channels, V.Bits);
      }
      break;
    case TSaveFormat::Mp3:
      if (G.OutputMP3Type == 0) {
        if (G.OutputMP3Presets > 10) break;
        LameEnc.SetPreset(G.OutputMP3Presets + 1);
        UseEncoder(F, LameEnc);
      } else if (G.OutputMP3CBR) {
        SetConstantBitRate(G, F, LameEnc, 44100, Mp3CbrBitRateFromIndex(G.OutputMP3CBRBitRate),
                           Mp3ChannelsFromMode(G.OutputMP3Mode));
      } else {
        if (G.OutputMP3Mode < 3) {
          LameEnc.SetChannels(2);
          LameEnc.SetStereoMode(Mp3StereoModes[G.OutputMP3Mode]);
        } else if (G.OutputMP3Mode == 3) {
          LameEnc.SetChannels(1);
        }
        SetVariableBitRate(G, LameEnc);
        UseEncoder(F, LameEnc);
      }
      break;
    case TSaveFormat::Ogg:
      if (G.OutputOGGType == 0) {
        if (G.OutputOGGPresets <= 6)
          F.SetOggFormat(44100, G.OutputOGGPresets == 0 ? 1 : 2, OggPresetKbps[G.OutputOGGPresets], 0, 0, -1);
      } else if (G.OutputOGGType == 1) {
        const int Channels = ChannelsFromModeIndex(G.OutputOGGMode);
        if (G.OutputOGGABR)
          F.SetOggFormat(44100, Channels, OggBitRateFromIndex(G.OutputOGGABRBitRate), 0, 0, -1);
        else
          F.SetOggFormat(44100, Channels, 0, 0, 0, OggQuality(G));
      }
      break;
    case TSaveFormat::Wma: {
      const int Profile = WmaProfileFromPreset(G.OutputWMAPresets);
      if (Profile >= 0) F.SetWmaProfile(Profile);
      break;
    }
  }
}

// 1 for the rates of MPEG 2.5, 2 for MPEG 2, 3 for MPEG 1.
int Mp3Version(int Rate) { return Rate >= 32000 ? 3 : Rate >= 16000 ? 2 : 1; }

// The nearest constant bit rate an MP3 of this rate and channel count holds.
template <class TTarget>
void SetNearestMp3Cbr(TTarget& F, int Rate, int Channels, int Kbps) {
  const int Mp3Rate = ValidMp3Rate(Rate);
  F.SetMp3Cbr(Mp3Rate, NearestMp3BitRate(Mp3Rate, Kbps), Channels);
}

// A rate and channel count hold only some OGG bit rates: the nearest of them,
// or the quality nearest to it where the coder steers no bit rate.
template <class TTarget>
void SetNearestOggBitRate(TTarget& F, int Rate, int Channels, int Kbps) {
  const int OggRate = ValidOggRate(Rate);
  if (const int Nearest = NearestOggBitRate(OggRate, Channels, Kbps))
    F.SetOggFormat(OggRate, Channels, Nearest, 0, 0, -1);
  else
    F.SetOggFormat(OggRate, Channels, 0, 0, 0, OggQualityForBitRate(Kbps, Channels));
}

// The settings for audio of the shape Keep: the rate and channels stay where the
// format holds them, the settings give the bit rate or quality (and, for WAV
// from a batch, the sample size). A preset writes no more than it names (its
// rate or MPEG version, "Mono"), and no more than the audio has.
template <class TTarget, class TEncoder>
void ApplyKeeping(const TGlobalVars& G, TTarget& F, TEncoder& LameEnc, TSaveFormat Kind, const TAudioShape& Keep,
                  const TOutputChoice& Choice) {
  switch (Kind) {
    case TSaveFormat::Wav: {
      TAudioShape S = Choice.Wav.value_or(Keep);
      if (S.Bits == 0) {
        const bool Custom = G.OutputWAVType != 0;
        S.Bits = Custom ? BitsFromIndex(G.OutputWAVBitesPerSample) : WavPresetFormat(G.OutputWAVPersets).Bits;
        S.Float = Custom && FloatFromBitsIndex(G.OutputWAVBitesPerSample);
      }
      F.SetWavFormat(S.Rate, S.Channels, S.Bits, S.Float);
      break;
    }
    case TSaveFormat::Mp3: {
      if (G.OutputMP3Type == 0) {
        if (G.OutputMP3Presets > 10) break;
        LameEnc.SetPreset(G.OutputMP3Presets + 1);
        // The preset names its MPEG version: audio of a higher version's rate
        // takes the preset's.
        const TLameSettings& Preset = LameEnc.GetSettings();
        const int Rate = ValidMp3Rate(Keep.Rate);
        LameEnc.FitTo(Mp3Version(Rate) > Mp3Version(Preset.GetRate()) ? Preset.GetRate() : Rate,
                      std::min(Keep.Channels, Preset.GetChannels()));
        UseEncoder(F, LameEnc);
        break;
      }
      const int Channels = Choice.Mp3Channels ? Choice.Mp3Channels : Keep.Channels;
      if (G.OutputMP3CBR) {
        const int Rate = ValidMp3Rate(Keep.Rate);
        SetConstantBitRate(G, F, LameEnc, Rate, NearestMp3BitRate(Rate, Mp3CbrBitRateFromIndex(G.OutputMP3CBRBitRate)),
                           Channels);
      } else {
        // A mono mode of the settings kept for a stereo document codes it as joint stereo.
        LameEnc.SetChannels(Channels);
        if (Channels == 2) LameEnc.SetStereoMode(G.OutputMP3Mode < 3 ? Mp3StereoModes[G.OutputMP3Mode] : 2);
        SetVariableBitRate(G, LameEnc);
        UseEncoder(F, LameEnc);
      }
      break;
    }
    case TSaveFormat::Ogg: {
      const int Rate = ValidOggRate(Keep.Rate);
      int Channels = Keep.Channels, Kbps = 0;
      if (G.OutputOGGType == 0) {
        if (G.OutputOGGPresets > 6) break;
        Kbps = OggPresetKbps[G.OutputOGGPresets];
        if (G.OutputOGGPresets == 0) Channels = 1;
      } else if (G.OutputOGGType == 1) {
        if (Choice.OggChannels) Channels = Choice.OggChannels;
        if (!G.OutputOGGABR) {
          F.SetOggFormat(Rate, Channels, 0, 0, 0, OggQuality(G));
          break;
        }
        Kbps = OggBitRateFromIndex(G.OutputOGGABRBitRate);
      } else {
        break;
      }
      SetNearestOggBitRate(F, Rate, Channels, Kbps);
      break;
    }
    case TSaveFormat::Wma: {
      TWmaFormat Profile{};
      if (!WmaProfileFormat(WmaProfileFromPreset(G.OutputWMAPresets), Profile)) break;
      F.SetWmaFormat(std::min(ValidWmaRate(Keep.Rate), Profile.Rate), std::min(Keep.Channels, Profile.Channels),
                     ValidWmaBitRate(Profile.Kbps));
      break;
    }
  }
}

std::string ChannelsText(int Channels) { return Channels == 1 ? "Mono" : "Stereo"; }

std::string Mp3ModeWord(const TLameSettings& S) {
  switch (S.GetMode()) {
    case TLameSettings::TMode::Stereo:
      return "Stereo";
    case TLameSettings::TMode::JointStereo:
      return "Joint Stereo";
    case TLameSettings::TMode::DualChannel:
      return "Dual Channels";
    default:
      return "Mono";
  }
}

// As the encoder takes the settings (Mp3Encoder.cpp). NameRate false leaves the
// rate out, for settings described before any audio is at hand.
std::string DescribeMp3(const TLameSettings& S, int SourceRate, bool AsPreset, bool NameRate = true) {
  const int Rate = S.GetRate() ? S.GetRate() : ValidMp3Rate(SourceRate);
  const char* Version = Rate >= 32000 ? "1" : Rate >= 16000 ? "2" : "2.5";
  const std::string Shape = Mp3ModeWord(S) + (NameRate ? ", " + RateText(Rate) : "");
  std::string Body;
  if (S.GetKind() == TLameSettings::TKind::Vbr) {
    int Low = NearestMp3BitRate(Rate, S.GetVbrMinBitRate()), High = NearestMp3BitRate(Rate, S.GetVbrMaxBitRate());
    if (Low > High) std::swap(Low, High);
    const std::string Inner = S.GetAverage() ? Format("Average %dkbps", {std::clamp(S.GetAbrBitRate(), Low, High)})
                                             : Format("Quality %d", {S.GetVbrQuality()});
    Body = Format("Variable %dkbps - %dkbps, %s, %s", {Low, High, Inner, Shape});
    if (S.GetXingHeader()) Body += ", XING compatible variable bit rate header";
  } else {
    Body = Format("%dkbps, %s", {S.GetBitRate(), Shape});
  }
  if (S.GetChecksum()) Body += ", Checksum on";
  const std::string Text = Format("MPEG %s, Layer 3, %s", {Version, Body});
  return AsPreset ? "[" + Text + "]" : Text;
}

}  // namespace

TAudioShape DocumentShape(const TAudioEditor2& Editor) {
  const TSampleSize Size = Editor.GetSampleSize();
  return TAudioShape{Editor.GetSampleRate(), Editor.GetChannels(), Size.Bits, Size.Float};
}

void ApplyOutputFormatSettings(IAudioEditor2FileFormat& Target, TAudioEditor2LameEnc& LameEnc, TSaveFormat Kind) {
  ApplyAsSet(*GlobalVarsRecord, Target, LameEnc, Kind);
}

void ApplyOutputFormatSettings(TAudioFile2& Target, TAudioFile2LameEnc& LameEnc, TSaveFormat Kind) {
  ApplyAsSet(*GlobalVarsRecord, Target, LameEnc, Kind);
}

void ApplyOutputFormatSettings(IAudioEditor2FileFormat& Target, TAudioEditor2LameEnc& LameEnc, TSaveFormat Kind,
                               const TAudioShape& Keep, const TOutputChoice& Choice) {
  ApplyKeeping(*GlobalVarsRecord, Target, LameEnc, Kind, Keep, Choice);
}

void ApplyOutputFormatSettings(TAudioFile2& Target, TAudioFile2LameEnc& LameEnc, TSaveFormat Kind,
                               const TAudioShape& Keep) {
  ApplyKeeping(*GlobalVarsRecord, Target, LameEnc, Kind, Keep, TOutputChoice{});
}

void SetNearestMp3Format(TAudioFile2& Target, int Rate, int Channels, int Kbps) {
  SetNearestMp3Cbr(Target, Rate, Channels, Kbps);
}

void SetNearestOggFormat(TAudioFile2& Target, int Rate, int Channels, int Kbps) {
  SetNearestOggBitRate(Target, Rate, Channels, Kbps);
}

std::string RateText(int Rate) {
  std::string Digits = std::to_string(Rate);
  for (int At = static_cast<int>(Digits.size()) - 3; At > 0; At -= 3) Digits.insert(static_cast<size_t>(At), ",");
  return Digits + " Hz";
}

std::string WavFormatText(const TAudioShape& S) {
  const std::string Bits = std::to_string(S.Bits) + " bits" + (S.Bits == 32 ? S.Float ? " float" : " integer" : "");
  return Format("WAV, %s, %s, %s", {RateText(S.Rate), Bits, ChannelsText(S.Channels)});
}

std::string DescribeMp3Settings(const TGlobalVars& G) {
  IAudioEditor2FileFormat Writer;
  TOwned<TAudioEditor2LameEnc> LameEnc(TAudioEditor2LameEnc::Create(nullptr));
  ApplyAsSet(G, Writer, *LameEnc, TSaveFormat::Mp3);
  // A variable rate follows each file's: its version is named as for 44,100 Hz.
  return DescribeMp3(Writer.GetFormat().Mp3, 44100, false, false);
}

std::string WmaFormatText(const TWmaFormat& F) {
  return Format("[WMA, %d kbps, %s, %s]", {F.Kbps, RateText(F.Rate), ChannelsText(F.Channels)});
}

std::string DescribeOutput(const TGlobalVars& G, TSaveFormat Kind, const TAudioShape& Keep, const TOutputChoice& Choice,
                           bool AsPreset) {
  // What the writer is given is what is described.
  IAudioEditor2FileFormat Writer;
  TOwned<TAudioEditor2LameEnc> LameEnc(TAudioEditor2LameEnc::Create(nullptr));
  ApplyKeeping(G, Writer, *LameEnc, Kind, Keep, Choice);
  const TAudioOutputFormat& F = Writer.GetFormat();
  switch (Kind) {
    case TSaveFormat::Wav:
      return WavFormatText({F.Wav.Rate, F.Wav.Channels, F.Wav.Bits, F.Wav.Float});
    case TSaveFormat::Mp3:
      return DescribeMp3(F.Mp3, Keep.Rate, AsPreset);
    case TSaveFormat::Ogg: {
      const TOggSettings& O = F.Ogg;
      const std::string Shape = ChannelsText(O.Channels) + ", " + RateText(O.Rate);
      if (O.Quality >= 0) return Format("Variable bit rate %d%%, %s", {O.Quality / 10, Shape});
      return Format(AsPreset ? "%d kbps, %s" : "Average Bit Rate: %d kbps, %s", {O.Kbps, Shape});
    }
    case TSaveFormat::Wma:
      return WmaFormatText({F.WmaRate, F.WmaChannels, F.WmaKbps});
  }
  return {};
}
