// The formats saved audio is written in: their one list.
#pragma once

#include <string>

// The formats saved audio is written in, in the order of every list that offers
// them: the save dialog's types, the region export's and the batch's formats,
// and the indexes the settings keep of those.
enum class TSaveFormat { Wav, Mp3, Ogg, Wma };

struct TSaveFormatType {
  TSaveFormat Format;
  const char* Ext;       // ".wav"
  const char* TypeName;  // as the save dialog lists it, before "(*.wav)"
  int Code;              // the format code the editor's save takes (TAudioEditor2::SaveAudioFile)
};

inline constexpr TSaveFormatType SaveFormatTypes[] = {
    {TSaveFormat::Wav, ".wav", "Wave", 1},
    // Two blanks before the extension in the save dialog.
    {TSaveFormat::Mp3, ".mp3", "MPEG Layer-3 ", 2},
    {TSaveFormat::Ogg, ".ogg", "OGG Vorbis", 6},
    {TSaveFormat::Wma, ".wma", "Windows Media Audio", 11},
};

const TSaveFormatType& SaveFormatType(TSaveFormat format);
// The format an extension names, in any case (".MP3"); null for another.
const TSaveFormatType* SaveFormatOfExt(const std::string& ext);
// The format of an editor's format code; null for another.
const TSaveFormatType* SaveFormatOfCode(int code);
