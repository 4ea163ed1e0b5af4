/*
 * Holds the settings around an audio editor: scale fonts and modes, colours, output volume and the
 * formats a save can write. The scale and colour setters refresh the editor's view, and the volume
 * setter passes its value on to the device if there is one. The file format setters only fill one
 * TAudioOutputFormat.
 */
#include "engine/document/AudioEditorParts.h"

#include "engine/disk/EngineError.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Font.h"

void IAudioEditor2Scale::SetFont(TFont* font) {
  if (!font) return;
  // Copies the values, so the TFont need not outlive the call.
  Font = TAudioEditor2Font{font->GetName(), font->GetSize(), font->GetColor()};
  Editor.RefreshView();
}

void IAudioEditor2Scale::SetMode(int mode) {
  Mode = mode == 1 ? 1 : 0;
  Editor.RefreshView();
}

IAudioEditor2Colors::IAudioEditor2Colors(TAudioEditor2& editor)
    : Editor(editor), Colors{0x000000, 0xFFFFFF, 0x808080, 0xA75F05, 0xFFFFFF,
                             0x000000, 0x66FF66, 0x808080, 0x000000, 0x66FF66} {}

void IAudioEditor2Colors::Set(TItem item, TColor color) {
  Colors[item] = color;
  Editor.RefreshView();
}

void IAudioEditor2Output::SetVolume(int volume) {
  Volume = volume < 0 ? 0 : volume > 65535 ? 65535 : volume;
  if (Editor.Device) Editor.Device->SetVolume(Volume);
  Editor.OnGainChange(&Editor);
}

void IAudioEditor2FileFormat::SetWavFormat(int rate, int channels, int bits) {
  SetWavFormat(rate, channels, bits, bits == 32);
}

void IAudioEditor2FileFormat::SetWavFormat(int rate, int channels, int bits, bool floating) {
  TWavFormat f{rate, channels, bits, floating, false};
  // Checked before it is stored: if this raises, the earlier format stands.
  ValidateWavFormat(f);
  Format.Wav = f;
  Format.WavSet = true;
}

void IAudioEditor2FileFormat::SetMp3Cbr(int rate, int kbps, int channels) {
  // Starts from defaults, so nothing of an earlier encoder setting survives.
  Format.Mp3 = TLameSettings();
  Format.Mp3.SetCbr(rate, kbps, channels);
}

void IAudioEditor2FileFormat::SetMp3Encoder(const TLameSettings* encoder) {
  if (encoder) Format.Mp3 = *encoder;
}

void IAudioEditor2FileFormat::SetOggFormat(int rate, int channels, int kbps, int minKbps, int maxKbps, int quality) {
  Format.Ogg = TOggSettings{rate, channels, kbps, minKbps, maxKbps, quality};
}

void IAudioEditor2FileFormat::SetWmaProfile(int profile) {
  Format.WmaProfile = profile;
  // WmaSet tells which was set last, the profile or the explicit format.
  Format.WmaSet = false;
}

void IAudioEditor2FileFormat::SetWmaFormat(int rate, int channels, int kbps) {
  Format.WmaSet = true;
  Format.WmaRate = rate, Format.WmaChannels = channels, Format.WmaKbps = kbps;
}

TAudioOutputFormat OutputFormatForCode(const TAudioOutputFormat& settings, int code) {
  const TSaveFormatType* type = SaveFormatOfCode(code);
  if (!type) throw EAudioError("Unknown output format " + std::to_string(code) + ".");
  // Works on a copy; the caller's settings keep their Kind.
  TAudioOutputFormat f = settings;
  f.Kind = type->Format;
  return f;
}
