// The MP3 settings that a row of the tables holding the MP3 dialog's words
// against the frames written stores before its save or run.
#pragma once

#include <cstdint>

#include "app/GlobalVars.h"

// Type 0 is the preset, 1 the custom settings; quality 2 and the XING header on.
inline void StoreMp3Settings(TGlobalVars& G, int Type, int Preset, bool Cbr, int Mode, int CbrIndex, int MinIndex,
                             int MaxIndex, bool Quality, int AbrIndex, bool Checksum) {
  G.OutputMP3Type = uint8_t(Type);
  G.OutputMP3Presets = uint8_t(Preset);
  G.OutputMP3CBR = Cbr;
  G.OutputMP3Mode = uint8_t(Mode);
  G.OutputMP3CBRBitRate = uint8_t(CbrIndex);
  G.OutputMP3VBRBitRateMin = uint8_t(MinIndex);
  G.OutputMP3VBRBitRateMax = uint8_t(MaxIndex);
  G.OutputMP3QualityLevel = Quality;
  G.OutputMP3QualityLevelValue = 2;
  G.OutputMP3ABRBitRate = uint8_t(AbrIndex);
  G.OutputMP3WriteXING = true;
  G.OutputMP3Checksum = Checksum;
}
