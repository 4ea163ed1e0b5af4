// The output format the settings record holds for each saved format (the
// choices of the WAV, MP3, OGG and WMA format dialogs), set on a writer: the
// editor's file format when a document is saved, the block writer of the batch
// converter. A choice outside its dialog's lists sets nothing.
//
// Audio written from a document (or a batch's converted audio) keeps its own
// format where the user chose no other: WAV its rate, channels and sample size,
// MP3, OGG and WMA its rate and channels as far as they hold them and a preset
// names them, with the bit rate or quality of the settings.
#pragma once

#include <optional>
#include <string>

#include "engine/files/SaveFormats.h"

class IAudioEditor2FileFormat;
class TAudioEditor2;
class TAudioEditor2LameEnc;
class TAudioFile2;
class TAudioFile2LameEnc;
struct TGlobalVars;
struct TWmaFormat;

// The rate, channels and sample size of the audio being written.
struct TAudioShape {
  int Rate = 44100;
  int Channels = 2;
  int Bits = 16;  // 0: the WAV settings' sample size
  bool Float = false;
  bool operator==(const TAudioShape&) const = default;
};

// The document's own format.
TAudioShape DocumentShape(const TAudioEditor2& Editor);

// What the user chose in a format dialog opened over a document where it differs
// from the document's own format.
struct TOutputChoice {
  // WAV: the preset or the custom format chosen; none keeps the document's.
  std::optional<TAudioShape> Wav;
  // The channels chosen in the MP3 and OGG custom settings; 0 keeps the document's.
  int Mp3Channels = 0;
  int OggChannels = 0;
};

// LameEnc carries the MP3 preset and variable bit-rate choices to the writer.
void ApplyOutputFormatSettings(IAudioEditor2FileFormat& Target, TAudioEditor2LameEnc& LameEnc, TSaveFormat Kind);
void ApplyOutputFormatSettings(TAudioFile2& Target, TAudioFile2LameEnc& LameEnc, TSaveFormat Kind);
// The same for audio of the shape Keep.
void ApplyOutputFormatSettings(IAudioEditor2FileFormat& Target, TAudioEditor2LameEnc& LameEnc, TSaveFormat Kind,
                               const TAudioShape& Keep, const TOutputChoice& Choice);
void ApplyOutputFormatSettings(TAudioFile2& Target, TAudioFile2LameEnc& LameEnc, TSaveFormat Kind,
                               const TAudioShape& Keep);
// The MP3 (constant bit rate) or OGG format nearest to Rate and Kbps that the
// encoder holds for Channels.
void SetNearestMp3Format(TAudioFile2& Target, int Rate, int Channels, int Kbps);
void SetNearestOggFormat(TAudioFile2& Target, int Rate, int Channels, int Kbps);

// What a writer set up from the settings G writes of audio of the shape Keep,
// in the words of the format dialogs: as a preset's description
// ("[MPEG 2, Layer 3, 160kbps, Mono, 22,050 Hz]") or as the custom settings'
// summary ("MPEG 2, Layer 3, 160kbps, Mono, 22,050 Hz").
std::string DescribeOutput(const TGlobalVars& G, TSaveFormat Kind, const TAudioShape& Keep, const TOutputChoice& Choice,
                           bool AsPreset);
// What a writer set up from the MP3 settings of G writes when no audio is at hand
// (the batch converter's format), in the words of the MP3 dialog's summary:
// "MPEG 1, Layer 3, 192kbps, Joint Stereo". A variable bit rate keeps each file's
// rate, so no rate is named.
std::string DescribeMp3Settings(const TGlobalVars& G);
// "WAV, 44,100 Hz, 16 bits, Stereo"; 32 bits read "32 bits float" or "32 bits integer".
std::string WavFormatText(const TAudioShape& Shape);
// "22,050 Hz".
std::string RateText(int Rate);
// "[WMA, 64 kbps, 44,100 Hz, Stereo]".
std::string WmaFormatText(const TWmaFormat& Format);
