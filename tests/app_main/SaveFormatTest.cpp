// The save road keeps each document's own format: Ctrl+S (and Save As) with
// Enter on the format dialog as it opens write the document's rate, channels
// and sample size, as far as the format holds them, read back by a decoder that
// is not ours; the dialog names what it writes. What the user changes in a
// dialog still applies and is remembered; a file of more channels than the
// document holds is not replaced by their mix unasked, nor one of a WAV coding
// the writer lacks by uncompressed audio. An MP3 saved from an MP3 keeps the
// frames of its tag that Sonvelt does not edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "app/RegionForm.h"
#include "app/dialogs/ConvertSampleRateForm.h"
#include "app/dialogs/EditID3Form.h"
#include "app/dialogs/ExportRegionForm.h"
#include "app/dialogs/Mp3CustomSettingsForm.h"
#include "app/dialogs/OGGFormatForm.h"
#include "app/dialogs/OutputFormatForm.h"
#include "app/dialogs/WMAFormatForm.h"
#include "app/dialogs/WaveCustomFormatForm.h"
#include "app/dialogs/WaveFormatForm.h"
#include "engine/codecs/tags/CodecTagWriter.h"
#include "engine/codecs/tags/VorbisComments.h"
#include "engine/document/AudioEditorMarkers.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/files/TAudioInformation2.h"
#include "engine/files/WavFile.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/Panel.h"
#include "framework/StringLists.h"
#include "skins/ImageSlider.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/app_main/Mp3QualityAgainstCommandLine.h"
#include "tests/app_main/StoredMp3Settings.h"
#include "tests/framework_controls/RealKeys.h"
#include "tests/support/ClipboardText.h"
#include "tests/support/LinuxTool.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Screenshot.h"

namespace {

class SaveFormat : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    MainFixture::TearDown();
  }

  // A quarter of a second of a tone, in this WAV format.
  void WriteSource(const std::string& Path, int Rate, int Channels, int Bits, bool Float) {
    TWavWriter W(Path, TWavFormat{Rate, Channels, Bits, Float, false}, {});
    std::vector<float> Samples;
    for (int F = 0; F < Rate / 4; ++F)
      for (int C = 0; C < Channels; ++C) Samples.push_back(0.5f * std::sin(F * (C + 1) * 0.05f));
    W.Write(Samples.data(), Rate / 4);
    W.Commit();
  }

  // Runs Road, which opens the format dialog of class Dialog; the dialog is
  // answered with Enter as it opened, after its description of what it writes
  // is kept in Shown.
  void SaveWithEnter(const char* Dialog, const std::function<void()>& Road, std::string& Shown) {
    TModalAnswers::Add(Dialog, [&Shown](TCustomForm* F) {
      auto* Form = static_cast<TPresetFormatForm*>(F);
      auto* Output = dynamic_cast<TOutputFormatForm*>(F);
      Shown = Output && Output->RadioButtonSpecifySettings->GetChecked() ? Output->LabelSpecifySettings->GetCaption()
                                                                         : Form->LabelPresetQuality2->GetCaption();
      Tap(VK_RETURN);
    });
    Road();
    EXPECT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 5000)) << Dialog;
    Pump();
  }

  // Clicks Action in the menu Menu; its dialog, of class Dialog, gets Text
  // typed over its first field and Enter.
  void TypeInto(const char* Menu, TBasicAction* Action, const char* Dialog, const std::string& Text) {
    TModalAnswers::Add(Dialog, [Text](TCustomForm*) {
      PressKeys({VK_CONTROL}, 'A');
      TypeText(Text);
      PressKeys({}, VK_RETURN);
    });
    TdxBarItem* Item = MenuItemOf(Main, Menu, Action);
    ASSERT_TRUE(Item) << Dialog;
    PostItemClick(Item);
    ASSERT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 5000)) << Dialog;
    Pump();
  }

  void CtrlS() {
    SetForegroundWindow(Main->GetHandle());
    Pump();
    PressKeys({VK_CONTROL}, 'S');
  }

  // Ctrl+S with Enter on the format dialog, each message box answered by the
  // next of Keys; the boxes' texts.
  std::vector<std::string> SaveAnswering(const std::vector<WPARAM>& Keys) {
    TSystemDialogAnswers::Clear();
    for (WPARAM Key : Keys) TSystemDialogAnswers::AnswerBoxByKeys([Key](HWND) { Tap(Key); });
    Main->FormatAnswers = {true};
    CtrlS();
    EXPECT_TRUE(PumpUntil([] { return TSystemDialogAnswers::AllAnswered(); }, 5000));
    Pump();
    EXPECT_TRUE(Main->FormatAnswers.empty());
    return TSystemDialogAnswers::Texts();
  }

  struct TProbed {
    std::string Codec;
    int Rate = 0, Channels = 0;
    int64_t BitRate = 0;
  };
  // What ffprobe on the Linux side reads of each file; empty when it cannot run.
  std::map<std::string, TProbed> ProbeOutside(const std::vector<std::string>& Paths) {
    std::string Script;
    for (const std::string& P : Paths)
      Script += "printf '%s\\n' 'file=" + P +
                "'; ffprobe -v error -select_streams a:0 -show_entries "
                "stream=codec_name,sample_rate,channels,bit_rate -of default=nw=1 '" +
                UnixPathOf(P) + "'\n";
    const TLinuxRun Run = RunLinuxScript(Folder, Script);
    std::map<std::string, TProbed> Found;
    EXPECT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
    std::istringstream Lines(Run.Output);
    std::string Line, File;
    while (std::getline(Lines, Line)) {
      const size_t Eq = Line.find('=');
      if (Eq == std::string::npos) continue;
      const std::string Key = Line.substr(0, Eq), Value = Line.substr(Eq + 1);
      if (Key == "file")
        File = Value;
      else if (Key == "codec_name")
        Found[File].Codec = Value;
      else if (Key == "sample_rate")
        Found[File].Rate = std::stoi(Value);
      else if (Key == "channels")
        Found[File].Channels = std::stoi(Value);
      else if (Key == "bit_rate" && Value != "N/A")
        Found[File].BitRate = std::stoll(Value);
    }
    return Found;
  }
};

const char* DialogOf(const std::string& Ext) {
  return Ext == ".wav"   ? "TWaveFormatForm"
         : Ext == ".mp3" ? "TMp3FormatForm"
         : Ext == ".ogg" ? "TOGGFormatForm"
                         : "TWMAFormatForm";
}

}  // namespace

// Settings left from earlier saves ask for 44.1 kHz stereo 32-bit float WAV and
// the stereo CD presets of MP3, OGG and WMA; none of them is what a plain save
// writes.
TEST_F(SaveFormat, CtrlSAndEnterKeepEveryDocumentsFormatInEachFormat) {
  StartMain();
  if (!HasLinuxProgram(Folder, "ffprobe")) FAIL() << "ffprobe is missing on the Linux side (the set-up installs it)";
  TGlobalVars& G = *GlobalVarsRecord;
  G.OutputWAVType = 1;
  G.OutputWAVSampleType = 7;
  G.OutputWAVMode = 0;
  G.OutputWAVBitesPerSample = 3;
  const TGlobalVars Before = G;
  Main->RealFormatDialogs = true;

  struct TSource {
    const char* Name;
    int Rate, Channels, Bits;
    bool Float;
    const char* WavCodec;
    const char* WavText;  // what the WAV dialog says it writes
    int Mp3Rate, OggRate, WmaRate;
    const char *Mp3RateText, *OggRateText, *WmaRateText;
  } Sources[] = {
      {"mono8k", 8000, 1, 16, false, "pcm_s16le", "WAV, 8,000 Hz, 16 bits, Mono", 8000, 8000, 8000, "8,000 Hz",
       "8,000 Hz", "8,000 Hz"},
      // The WMA preset names 44,100 Hz, and writes no higher rate.
      {"stereo96k", 96000, 2, 24, false, "pcm_s24le", "WAV, 96,000 Hz, 24 bits, Stereo", 48000, 96000, 44100,
       "48,000 Hz", "96,000 Hz", "44,100 Hz"},
      {"mono192k", 192000, 1, 24, false, "pcm_s24le", "WAV, 192,000 Hz, 24 bits, Mono", 48000, 192000, 44100,
       "48,000 Hz", "192,000 Hz", "44,100 Hz"},
      {"float", 44100, 2, 32, true, "pcm_f32le", "WAV, 44,100 Hz, 32 bits float, Stereo", 44100, 44100, 44100,
       "44,100 Hz", "44,100 Hz", "44,100 Hz"},
      {"int32", 22050, 1, 32, false, "pcm_s32le", "WAV, 22,050 Hz, 32 bits integer, Mono", 22050, 22050, 22050,
       "22,050 Hz", "22,050 Hz", "22,050 Hz"},
  };
  struct TWritten {
    std::string Path, Codec, Shown;
    int Rate, Channels;
    std::vector<std::string> ShownHas;
  };
  std::vector<TWritten> Written;
  for (const TSource& S : Sources) {
    SCOPED_TRACE(S.Name);
    const std::string Source = Folder + S.Name + ".wav";
    WriteSource(Source, S.Rate, S.Channels, S.Bits, S.Float);
    Open(Source);
    const std::string Mono = S.Channels == 1 ? "Mono" : "Stereo";
    // Each save's result is kept under a name of its own before the next one writes.
    auto Keep = [&](const std::string& Path, const std::string& As, const char* Codec, int Rate,
                    const std::string& Shown, std::vector<std::string> ShownHas) {
      const std::string Copy = Folder + S.Name + "-" + As + ExtractFileExt(Path);
      ASSERT_TRUE(CopyFileW(Utf8ToWide(Path).c_str(), Utf8ToWide(Copy).c_str(), FALSE)) << Path;
      Written.push_back({Copy, Codec, Shown, Rate, S.Channels, std::move(ShownHas)});
    };
    std::string Shown;
    SaveWithEnter(
        "TWaveFormatForm", [&] { CtrlS(); }, Shown);
    Keep(Source, "ctrl-s", S.WavCodec, S.Rate, Shown, {S.WavText});
    const struct {
      const char* Ext;
      const char* Codec;
      int Rate;
      const char* RateText;
    } Formats[] = {{".mp3", "mp3", S.Mp3Rate, S.Mp3RateText},
                   {".ogg", "vorbis", S.OggRate, S.OggRateText},
                   {".wma", "wmav2", S.WmaRate, S.WmaRateText}};
    for (const auto& F : Formats) {
      const std::string Target = Folder + S.Name + F.Ext;
      Main->SaveNames = {Target};
      SaveWithEnter(
          DialogOf(F.Ext), [&] { Main->ActionSaveAsExecute(Main); }, Shown);
      Keep(Target, "save-as", F.Codec, F.Rate, Shown, {F.RateText, Mono});
      SaveWithEnter(
          DialogOf(F.Ext), [&] { CtrlS(); }, Shown);
      Keep(Target, "ctrl-s", F.Codec, F.Rate, Shown, {F.RateText, Mono});
    }
  }
  std::vector<std::string> Paths;
  for (const TWritten& W : Written) Paths.push_back(W.Path);
  const std::map<std::string, TProbed> Probed = ProbeOutside(Paths);
  for (const TWritten& W : Written) {
    SCOPED_TRACE(W.Path);
    ASSERT_TRUE(Probed.count(W.Path));
    const TProbed& P = Probed.at(W.Path);
    EXPECT_EQ(W.Codec, P.Codec);
    EXPECT_EQ(W.Rate, P.Rate);
    EXPECT_EQ(W.Channels, P.Channels);
    // The dialog said what it wrote.
    for (const std::string& Part : W.ShownHas) EXPECT_NE(std::string::npos, W.Shown.find(Part)) << W.Shown;
  }
  // Pressing Enter chose nothing: the settings are as they were.
  EXPECT_EQ(Before.OutputWAVType, G.OutputWAVType);
  EXPECT_EQ(Before.OutputWAVSampleType, G.OutputWAVSampleType);
  EXPECT_EQ(Before.OutputWAVMode, G.OutputWAVMode);
  EXPECT_EQ(Before.OutputWAVBitesPerSample, G.OutputWAVBitesPerSample);
  EXPECT_EQ(Before.OutputMP3Type, G.OutputMP3Type);
  EXPECT_EQ(Before.OutputMP3Presets, G.OutputMP3Presets);
  EXPECT_EQ(Before.OutputOGGPresets, G.OutputOGGPresets);
  EXPECT_EQ(Before.OutputWMAPresets, G.OutputWMAPresets);
}

// The custom settings open on the document's format, its rate off the list
// offered as itself; a change made there is written and stored, and so is a
// preset chosen in place of the document's format; what the user left alone
// stays stored as it was.
TEST_F(SaveFormat, WhatTheUserChangesInTheDialogIsWrittenAndRemembered) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  G.OutputWAVType = 1;
  G.OutputWAVPersets = 1;
  G.OutputWAVSampleType = 7;
  G.OutputWAVBitesPerSample = 0;
  G.OutputWAVMode = 0;
  Main->RealFormatDialogs = true;
  const std::string Path = Folder + "high.wav";
  WriteSource(Path, 192000, 1, 24, false);
  Open(Path);

  std::string RateShown, BitsShown, Summary;
  bool MonoShown = false;
  TModalAnswers::Add("TWaveFormatForm", [&](TCustomForm* F) {
    auto* D = static_cast<TOutputFormatForm*>(F);
    TModalAnswers::Add("TWaveFormatSpecifyForm", [&](TCustomForm* C) {
      auto* W = static_cast<TWaveFormatSpecifyForm*>(C);
      RateShown = W->ComboBoxSampleRate->GetText();
      BitsShown = W->ComboBoxBitDepth->GetText();
      MonoShown = W->RadioButtonMono->GetChecked();
      ChooseItem(W->ComboBoxBitDepth, 1);
      ClickButton(W->ButtonOK);
    });
    ClickButton(D->ButtonConfigure);
    Summary = D->LabelSpecifySettings->GetCaption();
    ClickButton(D->ButtonOK);
  });
  CtrlS();
  ASSERT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 5000));
  Pump();
  EXPECT_EQ("192000 Hz", RateShown);
  EXPECT_EQ("24 bits", BitsShown);
  EXPECT_TRUE(MonoShown);
  EXPECT_EQ("WAV, 192,000 Hz, 16 bits, Mono", Summary);
  TWavHeader H;
  ASSERT_TRUE(ReadWavHeader(Path, H));
  EXPECT_EQ(192000, H.Rate);
  EXPECT_EQ(1, H.Channels);
  EXPECT_EQ(16, H.Bits);
  EXPECT_EQ(1, G.OutputWAVBitesPerSample);  // chosen
  EXPECT_EQ(7, G.OutputWAVSampleType);      // as it was
  EXPECT_EQ(0, G.OutputWAVMode);
  EXPECT_EQ(1, G.OutputWAVType);

  // A preset chosen over the document's format writes the preset.
  TModalAnswers::Add("TWaveFormatForm", [&](TCustomForm* F) {
    auto* D = static_cast<TOutputFormatForm*>(F);
    ClickButton(D->RadioButtonPresetQuality);
    D->ImageSliderPreset->SetValue(0);
    Summary = D->LabelPresetQuality2->GetCaption();
    ClickButton(D->ButtonOK);
  });
  CtrlS();
  ASSERT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 5000));
  Pump();
  EXPECT_EQ("22,050 Hz, 16 bits, Stereo", Summary);
  ASSERT_TRUE(ReadWavHeader(Path, H));
  EXPECT_EQ(22050, H.Rate);
  EXPECT_EQ(2, H.Channels);
  EXPECT_EQ(16, H.Bits);
  EXPECT_EQ(0, G.OutputWAVType);
  EXPECT_EQ(0, G.OutputWAVPersets);

  // MP3 custom settings: a mono mode chosen for a stereo document.
  if (!HasLinuxProgram(Folder, "ffprobe")) FAIL() << "ffprobe is missing on the Linux side (the set-up installs it)";
  G.OutputMP3Type = 1;
  G.OutputMP3CBR = true;
  G.OutputMP3Mode = 0;
  WriteSource(Folder + "stereo.wav", 22050, 2, 16, false);
  Open(Folder + "stereo.wav");
  const std::string Mp3 = Folder + "stereo.mp3";
  std::string ModeShown;
  TModalAnswers::Add("TMp3FormatForm", [&](TCustomForm* F) {
    auto* D = static_cast<TOutputFormatForm*>(F);
    TModalAnswers::Add("TMp3SettingsSpecifyForm", [&](TCustomForm* C) {
      auto* M = static_cast<TMp3SettingsSpecifyForm*>(C);
      ModeShown = M->ComboBoxMode->GetText();
      ChooseItem(M->ComboBoxMode, 3);
      ClickButton(M->ButtonOK);
    });
    ClickButton(D->ButtonConfigure);
    Summary = D->LabelSpecifySettings->GetCaption();
    ClickButton(D->ButtonOK);
  });
  Main->SaveNames = {Mp3};
  Main->ActionSaveAsExecute(Main);
  ASSERT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 5000));
  EXPECT_EQ("Stereo", ModeShown);  // the stored stereo mode, for a stereo document
  EXPECT_NE(std::string::npos, Summary.find("Mono, 22,050 Hz")) << Summary;
  const TProbed P = ProbeOutside({Mp3})[Mp3];
  EXPECT_EQ(22050, P.Rate);
  EXPECT_EQ(1, P.Channels);
  EXPECT_EQ(3, G.OutputMP3Mode);
}

// An empty document saved in each format through Save As and Enter is read back
// by Sonvelt as an empty document, and by a decoder that is not ours.
TEST_F(SaveFormat, AnEmptyDocumentSavedInEachFormatOpensAgainEmpty) {
  StartMain();
  Main->RealFormatDialogs = true;
  TChildForm* Empty = NewDocument();
  ASSERT_NE(nullptr, Empty);
  ASSERT_EQ(0, Empty->AudioEditor->GetLength());
  std::vector<std::string> Paths;
  for (const char* Ext : {".wav", ".mp3", ".ogg", ".wma"}) {
    SCOPED_TRACE(Ext);
    const std::string Target = Folder + "empty" + Ext;
    Main->SaveNames = {Target};
    std::string Shown;
    SaveWithEnter(
        DialogOf(Ext), [&] { Main->ActionSaveAsExecute(Main); }, Shown);
    ASSERT_FALSE(FileBytes(Target).empty());
    Paths.push_back(Target);
    TChildForm* Back = nullptr;
    EXPECT_NO_THROW(Back = Open(Target));
    ASSERT_NE(nullptr, Back);
    EXPECT_EQ(0, Back->AudioEditor->GetLength());
    EXPECT_TRUE(Main->Questions.empty()) << Main->Questions.front();
    Empty->BringToFront();
    Pump();
  }
  if (!HasLinuxProgram(Folder, "ffprobe")) FAIL() << "ffprobe is missing on the Linux side (the set-up installs it)";
  const std::map<std::string, TProbed> Probed = ProbeOutside(Paths);
  for (const std::string& P : Paths) EXPECT_TRUE(Probed.count(P) && !Probed.at(P).Codec.empty()) << P;
}

// The MP3 dialog over a document says what the file written will hold: the
// MPEG version, layer, bit rate (brought to what the rate holds), channel mode
// and rate, for presets, constant rates and variable ones by quality or average.
// Every file carries the header that gives its length: ffmpeg on the Linux side
// decodes exactly the document's samples, also from the frames too small to
// hold the header (low constant bit rates).
TEST_F(SaveFormat, TheMp3DialogSaysWhatTheFramesHoldAndTheHeaderGivesTheirExactLength) {
  StartMain();
  Main->RealFormatDialogs = true;
  TGlobalVars& G = *GlobalVarsRecord;
  struct TCase {
    const char* What;
    int Rate, Channels;
    int Type, Preset;  // type 0: the preset; 1: the custom settings below
    bool Cbr;
    int Mode, CbrIndex, MinIndex, MaxIndex;
    bool Quality;
    int AbrIndex;
    bool Checksum;     // ticked in the custom settings; a preset writes none
    const char* Said;  // what the dialog says, before the checksum and the XING words
  } Cases[] = {
      {"CD preset, 8 kHz mono", 8000, 1, 0, 8, true, 0, 0, 0, 0, false, 0, false,
       "[MPEG 2.5, Layer 3, 64kbps, Mono, 8,000 Hz]"},
      {"best preset, 11.025 kHz stereo", 11025, 2, 0, 10, true, 0, 0, 0, 0, false, 0, false,
       "[MPEG 2.5, Layer 3, 64kbps, Stereo, 11,025 Hz]"},
      {"phone preset, 12 kHz mono", 12000, 1, 0, 0, true, 0, 0, 0, 0, false, 0, false,
       "[MPEG 2.5, Layer 3, 16kbps, Mono, 12,000 Hz]"},
      {"FM preset, 22.05 kHz stereo", 22050, 2, 0, 3, true, 0, 0, 0, 0, false, 0, false,
       "[MPEG 2, Layer 3, 96kbps, Joint Stereo, 22,050 Hz]"},
      // A constant rate writes the mode and the checksum chosen, as a variable one does.
      {"320 kbit/s constant, 8 kHz stereo", 8000, 2, 1, 0, true, 0, 13, 0, 0, false, 0, false,
       "MPEG 2.5, Layer 3, 64kbps, Stereo, 8,000 Hz"},
      {"320 kbit/s constant, 16 kHz mono", 16000, 1, 1, 0, true, 1, 13, 0, 0, false, 0, false,
       "MPEG 2, Layer 3, 160kbps, Mono, 16,000 Hz"},
      {"96 kbit/s constant, 48 kHz stereo", 48000, 2, 1, 0, true, 2, 6, 0, 0, false, 0, false,
       "MPEG 1, Layer 3, 96kbps, Dual Channels, 48,000 Hz"},
      {"variable by quality, 8 kHz stereo", 8000, 2, 1, 0, false, 1, 0, 0, 12, true, 0, false,
       "MPEG 2.5, Layer 3, Variable 32kbps - 64kbps, Quality 2, Joint Stereo, 8,000 Hz"},
      {"variable by average, 11.025 kHz mono", 11025, 1, 1, 0, false, 3, 0, 2, 12, false, 8, true,
       "MPEG 2.5, Layer 3, Variable 48kbps - 64kbps, Average 64kbps, Mono, 11,025 Hz"},
      {"variable by average, 24 kHz dual channels", 24000, 2, 1, 0, false, 2, 0, 0, 8, false, 13, false,
       "MPEG 2, Layer 3, Variable 32kbps - 160kbps, Average 160kbps, Dual Channels, 24,000 Hz"},
      {"variable by quality, 44.1 kHz stereo", 44100, 2, 1, 0, false, 0, 0, 4, 11, true, 0, true,
       "MPEG 1, Layer 3, Variable 64kbps - 256kbps, Quality 2, Stereo, 44,100 Hz"},
      {"40 kbit/s constant, 32 kHz stereo", 32000, 2, 1, 0, true, 0, 1, 0, 0, false, 0, false,
       "MPEG 1, Layer 3, 40kbps, Stereo, 32,000 Hz"},
      {"32 kbit/s constant, 44.1 kHz mono", 44100, 1, 1, 0, true, 3, 0, 0, 0, false, 0, false,
       "MPEG 1, Layer 3, 32kbps, Mono, 44,100 Hz"},
      {"128 kbit/s constant in stereo with Checksum ticked, 44.1 kHz stereo", 44100, 2, 1, 0, true, 0, 8, 0, 0, false,
       0, true, "MPEG 1, Layer 3, 128kbps, Stereo, 44,100 Hz"},
      {"192 kbit/s constant in joint stereo with Checksum ticked, 44.1 kHz stereo", 44100, 2, 1, 0, true, 1, 10, 0, 0,
       false, 0, true, "MPEG 1, Layer 3, 192kbps, Joint Stereo, 44,100 Hz"},
      // Frames too small for the length header, which then has a frame of its own.
      {"32 kbit/s constant in dual channels with Checksum ticked, 44.1 kHz stereo", 44100, 2, 1, 0, true, 2, 0, 0, 0,
       false, 0, true, "MPEG 1, Layer 3, 32kbps, Dual Channels, 44,100 Hz"},
      {"variable by quality in joint stereo with Checksum ticked, 44.1 kHz stereo", 44100, 2, 1, 0, false, 1, 0, 8, 12,
       true, 0, true, "MPEG 1, Layer 3, Variable 128kbps - 320kbps, Quality 2, Joint Stereo, 44,100 Hz"},
      // A preset after a variable rate with a checksum writes none, as its words say.
      {"voice preset after a checksum, 44.1 kHz mono", 44100, 1, 0, 4, true, 0, 0, 0, 0, false, 0, true,
       "[MPEG 1, Layer 3, 64kbps, Mono, 44,100 Hz]"},
  };
  const bool Outside = HasLinuxProgram(Folder, "ffmpeg");
  std::string Script;
  std::map<std::string, int64_t> Due;  // bytes of 16-bit samples
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    StoreMp3Settings(G, C.Type, C.Preset, C.Cbr, C.Mode, C.CbrIndex, C.MinIndex, C.MaxIndex, C.Quality, C.AbrIndex,
                     C.Checksum);
    const std::string Source = Folder + "source" + std::to_string(&C - Cases) + ".wav";
    WriteSource(Source, C.Rate, C.Channels, 16, false);
    Open(Source);
    const std::string Target = ChangeFileExt(Source, ".mp3");
    Main->SaveNames = {Target};
    std::string Shown;
    SaveWithEnter(
        "TMp3FormatForm", [&] { Main->ActionSaveAsExecute(Main); }, Shown);
    const bool Protected = C.Checksum && C.Type == 1;
    std::string Said = C.Said;
    if (!C.Cbr) Said += ", XING compatible variable bit rate header";
    if (Protected) Said += ", Checksum on";
    EXPECT_EQ(Said, Shown);

    const std::string Bytes = FileBytes(Target);
    const TMp3Frames F = ScanMp3(std::vector<unsigned char>(Bytes.begin(), Bytes.end()));
    ASSERT_GT(F.Count, 2);
    EXPECT_EQ(Protected, F.Protected);
    EXPECT_EQ(Protected, F.AnyProtected);
    EXPECT_EQ(Protected, F.AllProtected);
    EXPECT_TRUE(C.Cbr ? F.Info : F.Xing);
    Script += "printf 'file=%s\\n' '" + Target + "'; printf 'bytes='; ffmpeg -nostdin -v error -i '" +
              UnixPathOf(Target) + "' -f s16le - | wc -c\n";
    Due[Target] = int64_t(C.Rate / 4) * C.Channels * 2;
    if (C.Cbr) {
      // The whole description, from the frames alone.
      const std::string Words = Mp3HeaderWords(F);
      EXPECT_EQ(C.Type == 0 ? "[" + Words + "]" : Words + (Protected ? ", Checksum on" : ""), Shown);
      continue;
    }
    // A variable rate: the version, mode and rate as said, every frame's bit rate
    // inside the bounds said, and the header that counts the frames.
    const std::string Head = Mp3HeaderWords(F);
    const size_t Kbps = Head.find(", 0kbps, ");
    ASSERT_NE(std::string::npos, Kbps) << Head;
    EXPECT_EQ(0u, Shown.find(Head.substr(0, Kbps) + ", Variable ")) << Head;
    EXPECT_NE(std::string::npos, Shown.find(Head.substr(Kbps + 9))) << Head;
    int Low = 0, High = 0;
    ASSERT_EQ(2, std::sscanf(Shown.c_str() + Shown.find("Variable "), "Variable %dkbps - %dkbps", &Low, &High));
    EXPECT_GE(*F.BitRates.begin(), Low);
    EXPECT_LE(*F.BitRates.rbegin(), High);
  }
  if (!Outside) FAIL() << "ffmpeg is missing on the Linux side (the set-up installs it)";
  const TLinuxRun Run = RunLinuxScript(Folder, Script);
  ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
  std::istringstream Lines(Run.Output);
  std::map<std::string, int64_t> Decoded;
  std::string Line, File;
  while (std::getline(Lines, Line)) {
    if (Line.rfind("file=", 0) == 0)
      File = Line.substr(5);
    else if (Line.rfind("bytes=", 0) == 0)
      Decoded[File] = std::stoll(Line.substr(6));
    else
      ADD_FAILURE() << Line;
  }
  EXPECT_EQ(Due, Decoded);
}

// Every preset of every format, chosen on its slider over a 44.1 kHz stereo
// document and saved through Save File As, writes the channels, rate and bit
// rate its description names (read by ffprobe): "High Quality Mono" is mono, the
// phone presets 8 kHz mono.
TEST_F(SaveFormat, EveryPresetWritesWhatItsDescriptionNames) {
  StartMain();
  if (!HasLinuxProgram(Folder, "ffprobe")) FAIL() << "ffprobe is missing on the Linux side (the set-up installs it)";
  Main->RealFormatDialogs = true;
  const std::string Source = Folder + "source.wav";
  WriteSource(Source, 44100, 2, 16, false);
  Open(Source);
  struct TFormat {
    const char* Ext;
    std::span<const TPresetText> Presets;
  } Formats[] = {
      {".wav", WavPresetTexts}, {".mp3", Mp3PresetTexts}, {".ogg", OggPresetTexts}, {".wma", WmaPresetTexts}};
  struct TSaved {
    std::string Path, Named, Shown;
    int Kbps;  // 0: none named (WAV: the rate times the channels times 16 bits)
  };
  std::vector<TSaved> Saved;
  const auto Number = [](const std::string& Text, const char* Pattern) {
    std::smatch M;
    if (!std::regex_search(Text, M, std::regex(Pattern))) return 0;
    std::string Digits = M[1];
    std::erase(Digits, ',');
    return std::stoi(Digits);
  };
  for (const TFormat& F : Formats)
    for (int Position = 0; Position < static_cast<int>(F.Presets.size()); ++Position) {
      TSaved S{Folder + "preset" + std::to_string(Position) + F.Ext, F.Presets[Position].Description, "", 0};
      TModalAnswers::Add(DialogOf(F.Ext), [&S, Position](TCustomForm* D) {
        auto* Form = static_cast<TPresetFormatForm*>(D);
        if (auto* Output = dynamic_cast<TOutputFormatForm*>(D)) ClickButton(Output->RadioButtonPresetQuality);
        Form->ImageSliderPreset->SetValue(Position);
        S.Shown = Form->LabelPresetQuality2->GetCaption();
        ClickButton(Form->ButtonOK);
      });
      Main->SaveNames = {S.Path};
      Main->ActionSaveAsExecute(Main);
      EXPECT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 5000)) << S.Path;
      Pump();
      S.Kbps = Number(S.Named, "([0-9]+) ?kbps");
      // The encoder's lowest WMA bit rate, which the dialog then names.
      if (S.Named.find("WMA, 8 kbps") != std::string::npos) S.Kbps = 24;
      Saved.push_back(S);
    }
  std::vector<std::string> Paths;
  for (const TSaved& S : Saved) Paths.push_back(S.Path);
  const std::map<std::string, TProbed> Probed = ProbeOutside(Paths);
  for (const TSaved& S : Saved) {
    SCOPED_TRACE(S.Path + ": " + S.Named);
    const TProbed& P = Probed.at(S.Path);
    const int Channels = S.Named.find("Mono") != std::string::npos ? 1 : 2;
    // An MP3 preset names its MPEG version, which holds three rates; the others
    // name the rate or keep the document's.
    const int Named = Number(S.Named, "([0-9,]+) Hz");
    const int Rate = Named ? Named : S.Named.find("MPEG") != std::string::npos ? P.Rate : 44100;
    if (S.Named.find("MPEG") != std::string::npos) {
      const std::string Version = P.Rate >= 32000 ? "1" : P.Rate >= 16000 ? "2" : "2.5";
      EXPECT_EQ(0u, S.Named.find("[MPEG " + Version + ",")) << P.Rate;
    }
    EXPECT_EQ(Channels, P.Channels);
    EXPECT_EQ(Rate, P.Rate);
    const int64_t BitRate = S.Kbps ? S.Kbps * 1000 : int64_t(Rate) * Channels * 16;
    EXPECT_NEAR(double(BitRate), double(P.BitRate), 0.05 * double(BitRate));
    // The dialog names what is written.
    EXPECT_NE(std::string::npos, S.Shown.find(Channels == 1 ? "Mono" : "Stereo")) << S.Shown;
    EXPECT_EQ(Channels == 1, S.Shown.find("Mono") != std::string::npos) << S.Shown;
    EXPECT_EQ(Rate, Number(S.Shown, "([0-9,]+) Hz") ? Number(S.Shown, "([0-9,]+) Hz") : 44100) << S.Shown;
    if (S.Kbps) {
      EXPECT_EQ(S.Kbps, Number(S.Shown, "([0-9]+) ?kbps")) << S.Shown;
    }
  }
}

// Each position of the quality slider in "Configure MP3 Settings", and the
// average bit rate, saved through Save File As: the file is coded at the level
// the dialog shows, as the encoder's own command line codes it.
TEST_F(SaveFormat, EachVariableRateTheMp3DialogOffersIsWrittenAtThatQuality) {
  StartMain();
  Main->RealFormatDialogs = true;
  GlobalVarsRecord->OutputMP3Mode = 0;
  const std::string Source = Folder + "tone.wav";
  MakeMp3TestTone(Source);
  Open(Source);
  std::vector<TMp3QualityChoice> Choices;
  for (int Position : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}) Choices.push_back({Position});
  for (TMp3QualityChoice& C : Choices) {
    C.Written = Folder + "tone" + std::to_string(&C - Choices.data()) + ".mp3";
    Main->SaveNames = {C.Written};
    AnswerMp3Quality(C);
    Main->ActionSaveAsExecute(Main);
    EXPECT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 5000));
    Pump();
    if (C.Position >= 0) {
      // The slider runs from "Low: 9" to "High: 0".
      EXPECT_EQ(std::to_string(9 - C.Position), C.Level);
      EXPECT_NE(std::string::npos, C.Summary.find(", Quality " + C.Level + ", Stereo")) << C.Summary;
    } else {
      EXPECT_NE(std::string::npos, C.Summary.find("Variable 128kbps - 320kbps, Average 192kbps, Stereo")) << C.Summary;
    }
  }
  ExpectSameAsCommandLine(Folder, Source, Choices);
}

// A file of six channels opens as their stereo mix, and says so; Ctrl+S over it
// asks before the mix replaces the file, and No leaves it as it was.
TEST_F(SaveFormat, AFileOfMoreChannelsSaysItOpensAsTheirMixAndIsNotReplacedUnasked) {
  StartMain();
  const std::string Path = Folder + "surround.wav";
  WriteTestWav(Path, 44100, 6, 4410);
  const std::string Before = FileBytes(Path);
  TChildForm* Doc = Open(Path);
  EXPECT_EQ(2, Doc->AudioEditor->GetChannels());
  ASSERT_EQ(1u, Main->Questions.size());
  EXPECT_NE(std::string::npos, Main->Questions[0].find("has 6 channels: it is opened as their stereo mix"))
      << Main->Questions[0];

  Main->Answers = {IDNO};
  Main->FormatAnswers = {true};
  CtrlS();
  ASSERT_EQ(2u, Main->Questions.size());
  EXPECT_NE(std::string::npos, Main->Questions[1].find("has 6 channels")) << Main->Questions[1];
  EXPECT_NE(std::string::npos, Main->Questions[1].find("Do you want to replace it?")) << Main->Questions[1];
  EXPECT_TRUE(Main->FormatsShown.empty());
  EXPECT_EQ(Before, FileBytes(Path));

  Main->Answers = {IDYES};
  Main->FormatAnswers = {true};
  CtrlS();
  EXPECT_EQ(3u, Main->Questions.size());
  TWavHeader H;
  ASSERT_TRUE(ReadWavHeader(Path, H));
  EXPECT_EQ(2, H.Channels);
  // The file holds the document now: nothing more to ask.
  Main->FormatAnswers = {true};
  CtrlS();
  EXPECT_EQ(3u, Main->Questions.size());
  EXPECT_EQ(2u, Main->FormatsShown.size());
}

namespace {

// A WAV file of double-precision samples, as other programs write it: plain
// (format 3) or extensible with the floating-point sub-format.
void WriteDoubleWav(const std::string& Path, int Rate, int Channels, bool Extensible,
                    const std::vector<double>& Samples) {
  std::string Fmt;
  auto U16 = [](std::string& S, uint32_t V) { S += {char(V), char(V >> 8)}; };
  auto U32 = [&](std::string& S, uint32_t V) { U16(S, V & 0xFFFF), U16(S, V >> 16); };
  U16(Fmt, Extensible ? 0xFFFE : 3);
  U16(Fmt, uint32_t(Channels));
  U32(Fmt, uint32_t(Rate));
  U32(Fmt, uint32_t(Rate * Channels * 8));
  U16(Fmt, uint32_t(Channels * 8));
  U16(Fmt, 64);
  if (Extensible) {
    U16(Fmt, 22);
    U16(Fmt, 64);
    U32(Fmt, Channels == 1 ? 4 : Channels == 2 ? 3 : (1u << Channels) - 1);
    Fmt += std::string("\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
  }
  std::string Data(Samples.size() * 8, '\0');
  std::memcpy(Data.data(), Samples.data(), Data.size());
  std::string Wav = "RIFF";
  U32(Wav, uint32_t(4 + 8 + Fmt.size() + 8 + Data.size()));
  Wav += "WAVEfmt ";
  U32(Wav, uint32_t(Fmt.size()));
  Wav += Fmt + "data";
  U32(Wav, uint32_t(Data.size()));
  std::ofstream(Utf8ToWide(Path).c_str(), std::ios::binary) << Wav + Data;
}

}  // namespace

// A WAV file of double-precision samples opens at every channel count. The
// settings ask for 16-bit integers; Ctrl+S and Enter on the format dialog,
// which offers 32-bit floating point, write the document's samples as the
// nearest floats, beyond full scale too (six channels as their stereo mix,
// after the question before the mix replaces them).
TEST_F(SaveFormat, CtrlSOnADoublePrecisionFileOffersAndWrites32BitFloat) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  G.OutputWAVType = 1;
  G.OutputWAVSampleType = 7;
  G.OutputWAVMode = 0;
  G.OutputWAVBitesPerSample = 1;
  Main->RealFormatDialogs = true;
  const int Rate = 48000, Frames = 4800;
  const struct {
    const char* Name;
    int Channels;
    bool Extensible;
    const char* Offered;
  } Cases[] = {{"mono", 1, false, "WAV, 48,000 Hz, 32 bits float, Mono"},
               {"stereo", 2, true, "WAV, 48,000 Hz, 32 bits float, Stereo"},
               {"six", 6, false, "WAV, 48,000 Hz, 32 bits float, Stereo"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int Written = std::min(C.Channels, 2);
    std::vector<double> Samples;
    std::vector<float> Expected;
    for (int F = 0; F < Frames; ++F) {
      // The six channels alike: their mix is each of them.
      const double V = 1.4 * std::sin(F * 0.021) + 1e-10 * (F % 3);
      for (int Ch = 0; Ch < C.Channels; ++Ch) Samples.push_back(C.Channels > 2 ? V : V * (Ch ? -0.5 : 1.0));
      for (int Ch = 0; Ch < Written; ++Ch) Expected.push_back(float(C.Channels > 2 ? V : V * (Ch ? -0.5 : 1.0)));
    }
    const std::string Path = Folder + "double " + C.Name + ".wav";
    WriteDoubleWav(Path, Rate, C.Channels, C.Extensible, Samples);
    TChildForm* Doc = Open(Path);
    ASSERT_TRUE(Doc);
    ASSERT_EQ(Written, Doc->AudioEditor->GetChannels());
    ASSERT_EQ(Frames, Doc->AudioEditor->GetLength());
    Main->Answers = {IDYES};
    std::string Shown;
    SaveWithEnter(
        "TWaveFormatForm", [&] { CtrlS(); }, Shown);
    EXPECT_EQ(C.Offered, Shown);
    TWavHeader H;
    ASSERT_TRUE(ReadWavHeader(Path, H));
    EXPECT_EQ(3, H.Format);
    EXPECT_EQ(32, H.Bits);
    EXPECT_EQ(Written, H.Channels);
    EXPECT_EQ(Rate, H.Rate);
    ASSERT_EQ(uint32_t(Frames * Written * 4), H.DataBytes);
    const std::string Bytes = FileBytes(Path);
    const size_t Data = Bytes.find("data") + 8;
    ASSERT_LE(Data + H.DataBytes, Bytes.size());
    std::vector<float> Got(Expected.size());
    std::memcpy(Got.data(), Bytes.data() + Data, H.DataBytes);
    float Worst = 0;
    for (size_t I = 0; I < Got.size(); ++I) Worst = std::max(Worst, std::fabs(Got[I] - Expected[I]));
    EXPECT_LE(Worst, C.Channels > 2 ? 1e-6f : 0.0f);
  }
}

// Convert Sample Rate and Channels offers the document's own rate, so that OK
// changes nothing; a conversion chosen there is what Ctrl+S then writes.
TEST_F(SaveFormat, ConvertSampleRateOffersTheDocumentsRateAndSaveKeepsTheConversion) {
  StartMain();
  Main->RealFormatDialogs = true;
  const std::string Path = Folder + "high.wav";
  WriteSource(Path, 192000, 1, 24, false);
  TAudioEditor2* E = Open(Path)->AudioEditor;
  const int Length = E->GetLength();
  std::string Shown;
  TModalAnswers::Add("TConvertSampleRateForm", [&](TCustomForm* F) {
    auto* D = static_cast<TConvertSampleRateForm*>(F);
    Shown = D->ComboBoxRate->GetText();
    ClickButton(D->ButtonOK);
  });
  Main->ActionConvertSampleRateExecute(Main);
  ASSERT_TRUE(TModalAnswers::AllAnswered());
  EXPECT_EQ("192000 Hz", Shown);
  EXPECT_EQ(192000, E->GetSampleRate());
  EXPECT_EQ(Length, E->GetLength());

  TModalAnswers::Add("TConvertSampleRateForm", [&](TCustomForm* F) {
    auto* D = static_cast<TConvertSampleRateForm*>(F);
    ChooseItem(D->ComboBoxRate, D->ComboBoxRate->GetItems()->IndexOf("22050 Hz"));
    D->GroupBoxSChannels->SetItemIndex(0);
    ClickButton(D->ButtonOK);
  });
  Main->ActionConvertSampleRateExecute(Main);
  ASSERT_EQ(22050, E->GetSampleRate());
  std::string Summary;
  SaveWithEnter(
      "TWaveFormatForm", [&] { CtrlS(); }, Summary);
  EXPECT_EQ("WAV, 22,050 Hz, 24 bits, Mono", Summary);
  TWavHeader H;
  ASSERT_TRUE(ReadWavHeader(Path, H));
  EXPECT_EQ(22050, H.Rate);
  EXPECT_EQ(1, H.Channels);
  EXPECT_EQ(24, H.Bits);
}

// A stored export format out of the list shows ".wav" in Export Region(s), and
// Enter there exports the region, in its document's own format.
TEST_F(SaveFormat, ExportWithADamagedStoredFormatOffersWavAndExportsTheRegion) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  const std::string Out = Folder + "out\\";
  ForceDirectories(Out);
  G.ExportFolder = Out;
  G.ExportFormat = 9;
  G.OutputWAVType = 0;
  G.OutputWAVPersets = 1;  // 44.1 kHz stereo
  const std::string Path = Folder + "voice.wav";
  WriteSource(Path, 8000, 1, 24, false);
  TChildForm* Doc = Open(Path);
  IAudioEditor2Markers* M = Doc->AudioEditor->GetMarkers();
  M->AddMarker(0, 1000, "hello", "Region");
  M->SetCurrentIndex(M->GetCount());
  Main->AddRegionListItem(M);
  RegionFormInstance->GetList()->GetItems()->GetItem(0)->SetSelected(true);
  std::string Shown;
  TModalAnswers::Add("TExportRegionForm", [&](TCustomForm* F) {
    Shown = static_cast<TExportRegionForm*>(F)->ComboBoxFormat->GetText();
    Tap(VK_RETURN);
  });
  RegionFormInstance->ActionExportExecute(nullptr);
  ASSERT_TRUE(TModalAnswers::AllAnswered());
  EXPECT_EQ(".wav", Shown);
  EXPECT_EQ(0, G.ExportFormat);
  TWavHeader H;
  ASSERT_TRUE(ReadWavHeader(Out + "hello.wav", H));
  EXPECT_EQ(8000, H.Rate);
  EXPECT_EQ(1, H.Channels);
  EXPECT_EQ(24, H.Bits);
  EXPECT_EQ(3000u, H.DataBytes);
}

// Ctrl+S onto a WAV file of a coding the writer does not write (mu-law, A-law,
// ADPCM, GSM) says so and asks first, No the default: Enter leaves the file as it
// was; Y, then Enter on the format dialog, replaces it with 16-bit PCM of the
// document's samples. The file then holds what the writer writes: no question.
TEST_F(SaveFormat, CtrlSOntoACodingTheWriterLacksAsksFirstWithNoTheDefault) {
  const char* Made = std::getenv("SONVELT_CODEC_FIXTURES");
  StartMain();
  Application->SetTitle("Sonvelt");
  Main->RealQuestions = true;
  const struct {
    const char* Name;
    const char* Coding;
  } Files[] = {{"mulaw.wav", "\xC2\xB5-law"},
               {"alaw.wav", "A-law"},
               {"ima-adpcm.wav", "ADPCM"},
               {"ms-adpcm.wav", "ADPCM"},
               {"gsm.wav", "GSM 6.10"}};
  for (const auto& F : Files) {
    SCOPED_TRACE(F.Name);
    const std::string Path = Folder + F.Name;
    if (!Made || !CopyFileW(Utf8ToWide(std::string(Made) + "\\" + F.Name).c_str(), Utf8ToWide(Path).c_str(), FALSE))
      FAIL() << F.Name << " was not made: run through scripts/test, which needs sox";
    const std::string Before = FileBytes(Path);
    TAudioEditor2* E = Open(Path)->AudioEditor;
    const int Frames = E->GetLength(), Channels = E->GetChannels();
    TSystemDialogAnswers::Clear();
    Main->FormatsShown.clear();

    // A format dialog that should not show is counted, not shown.
    Main->RealFormatDialogs = false;
    TSystemDialogAnswers::AnswerBoxByKeys([](HWND) { Tap(VK_RETURN); });
    CtrlS();
    ASSERT_TRUE(PumpUntil([] { return TSystemDialogAnswers::AllAnswered(); }, 5000));
    Pump();
    ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
    EXPECT_EQ("Sonvelt", TSystemDialogAnswers::Boxes()[0].Caption);
    EXPECT_EQ("\"" + Path + "\" holds " + F.Coding + " audio, which Sonvelt does not write. Saving replaces the " +
                  F.Coding + " audio of the file with uncompressed audio.\r\n\r\nDo you want to replace it?",
              TSystemDialogAnswers::Boxes()[0].Text);
    EXPECT_TRUE(Main->FormatsShown.empty());
    EXPECT_EQ(Before, FileBytes(Path));

    Main->RealFormatDialogs = true;
    TSystemDialogAnswers::AnswerBoxByKeys([](HWND) { Tap('Y'); });
    std::string Shown;
    SaveWithEnter(
        "TWaveFormatForm", [&] { CtrlS(); }, Shown);
    EXPECT_TRUE(TSystemDialogAnswers::AllAnswered());
    EXPECT_EQ(2u, TSystemDialogAnswers::Boxes().size());
    EXPECT_NE(std::string::npos, Shown.find("16 bits")) << Shown;
    TWavHeader H;
    ASSERT_TRUE(ReadWavHeader(Path, H));
    EXPECT_EQ(1, H.Format);
    EXPECT_EQ(16, H.Bits);
    EXPECT_EQ(Channels, H.Channels);
    EXPECT_EQ(E->GetSampleRate(), H.Rate);
    ASSERT_EQ(uint32_t(Frames * Channels * 2), H.DataBytes);
    // The samples the document holds, each as it was decoded.
    const std::string Bytes = FileBytes(Path);
    const size_t Data = Bytes.find("data") + 8;
    ASSERT_LE(Data + H.DataBytes, Bytes.size());
    int Differing = 0;
    for (int Frame = 0; Frame < Frames; ++Frame)
      for (int C = 0; C < Channels; ++C) {
        const size_t At = Data + size_t(Frame * Channels + C) * 2;
        const int Written = int16_t(uint8_t(Bytes[At]) | uint8_t(Bytes[At + 1]) << 8);
        Differing += Written != DocSample(E, Frame, C);
      }
    EXPECT_EQ(0, Differing);

    SaveWithEnter(
        "TWaveFormatForm", [&] { CtrlS(); }, Shown);
    EXPECT_EQ(2u, TSystemDialogAnswers::Boxes().size());
    EXPECT_EQ(2u, Main->FormatsShown.size());
  }
}

namespace {

void WriteBytesTo(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Utf8ToWide(Path).c_str(), std::ios::binary) << Bytes;
}

// An ID3v2.3 frame.
std::string Id3Frame(const std::string& Id, const std::string& Body) {
  const size_t N = Body.size();
  return Id + std::string{char(N >> 24), char(N >> 16), char(N >> 8), char(N), 0, 0} + Body;
}

}  // namespace

// An MP3 file's picture and a frame no standard names stay in it, byte for
// byte, when Sonvelt saves an MP3 from it: Edit ID3 Tags, a title typed, then
// Ctrl+S over it; and Save As another MP3. The title is the one typed.
TEST_F(SaveFormat, AnMp3KeepsItsPictureAndUnknownFramesThroughTagEditsAndSaves) {
  StartMain();
  Main->RealFormatDialogs = true;
  // Audio of our own behind a tag as another program writes it.
  const std::string Bare = Folder + "bare.mp3", Source = Folder + "song.mp3", Copy = Folder + "copy.mp3";
  {
    TAudioEditor2* E = NewDocument(44100, 2, 22050)->AudioEditor;
    E->GetFileFormat()->SetMp3Cbr(44100, 128, 2);
    E->SaveAudioFile(Bare, false, 2);
  }
  const std::string Png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\xFF\xD8\x00\x01\x02\xFF", 6);
  const std::string Picture = Id3Frame("APIC", std::string("\0image/png\0\x03\0", 13) + Png);
  const std::string Unknown = Id3Frame("XSON", std::string("\x01\x02\0\xFF\x7F", 5));
  const std::string Frames = Id3Frame("TIT2", std::string("\0Old title", 10)) + Picture + Unknown;
  const size_t N = Frames.size();
  WriteBytesTo(Source,
               std::string("ID3\x03\0\0", 6) +
                   std::string{char((N >> 21) & 0x7F), char((N >> 14) & 0x7F), char((N >> 7) & 0x7F), char(N & 0x7F)} +
                   Frames + FileBytes(Bare));
  TAudioEditor2* E = Open(Source)->AudioEditor;
  ASSERT_EQ("Old title", E->GetTitle());

  // File > Edit ID3 Tags, the title typed over.
  TModalAnswers::Add("TEditID3Form", [](TCustomForm* F) {
    auto* D = static_cast<TEditID3Form*>(F);
    ASSERT_EQ(D->EditTitle, FocusedControl());
    PressKeys({VK_CONTROL}, 'A');
    TypeText("New title");
    PressKeys({}, VK_RETURN);
  });
  TdxBarItem* EditTags = MenuItemOf(Main, "dxBarSubItemFile", Main->ActionEditID3);
  ASSERT_TRUE(EditTags);
  PostItemClick(EditTags);
  ASSERT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 5000));
  Pump();
  ASSERT_EQ("New title", E->GetTitle());

  std::string Shown;
  SaveWithEnter(
      "TMp3FormatForm", [&] { CtrlS(); }, Shown);
  Main->SaveNames = {Copy};
  SaveWithEnter(
      "TMp3FormatForm", [&] { Main->ActionSaveAsExecute(Main); }, Shown);
  for (const std::string& Saved : {Source, Copy}) {
    SCOPED_TRACE(Saved);
    const std::string Bytes = FileBytes(Saved);
    ASSERT_EQ(0u, Bytes.find("ID3\x03", 0, 4));
    const size_t TagEnd =
        10 + (size_t(Bytes[6]) << 21 | size_t(Bytes[7]) << 14 | size_t(Bytes[8]) << 7 | size_t(Bytes[9]));
    const std::string Tag = Bytes.substr(0, TagEnd);
    EXPECT_NE(std::string::npos, Tag.find(Picture));
    EXPECT_NE(std::string::npos, Tag.find(Unknown));
    EXPECT_NE(std::string::npos, Tag.find(Id3Frame("TIT2", std::string("\0New title", 10))));
    EXPECT_EQ(std::string::npos, Bytes.find("Old title"));
  }
}

// Edit ID3 Tags on an OGG with two artists and two genres shows each field's
// values joined, the genres as the file's own entry after the list; a comment
// of 128,005 characters pasted with Ctrl+V is taken whole, Ctrl+S keeps both
// values of each field beside it, and the dialog opens again with it.
TEST_F(SaveFormat, EditTagsShowsSeveralValuesJoinedKeepsThemAndTakesAVeryLongComment) {
  StartMain();
  Main->RealFormatDialogs = true;
  const std::string Source = Folder + "two.ogg";
  {
    // Made and closed: its file is the test's to change.
    TChildForm* Maker = NewDocument(44100, 2, 22050);
    TAudioEditor2* E = Maker->AudioEditor;
    E->GetFileFormat()->SetOggFormat(44100, 2, 128, 0, 0, -1);
    E->SaveAudioFile(Source, false, 6);
    Free(Maker);
    Pump();
  }
  WriteCodecTags(Source, ReadVorbisComments({"TITLE=Two of each", "ARTIST=First Artist", "ARTIST=Second Artist",
                                             "GENRE=Pop", "GENRE=Electronic"}));
  std::string Long;
  while (Long.size() < 128005) Long += "The quick brown fox jumps over the lazy dog. ";
  Long.resize(128005);
  TAudioEditor2* E = Open(Source)->AudioEditor;
  ASSERT_TRUE(PutClipboardText(Main->GetHandle(), Long));

  TModalAnswers::Add("TEditID3Form", [](TCustomForm* F) {
    auto* D = static_cast<TEditID3Form*>(F);
    EXPECT_EQ("First Artist; Second Artist", D->EditArtist->GetText());
    EXPECT_EQ(kGenreCount + 1, D->ComboBoxGenre->GetItems()->GetCount());
    EXPECT_EQ("Pop; Electronic", D->ComboBoxGenre->GetText());
    D->MemoComment->SetFocus();
    PressKeys({VK_CONTROL}, 'V');
    ClickButton(D->ButtonOK);
  });
  TdxBarItem* EditTags = MenuItemOf(Main, "dxBarSubItemFile", Main->ActionEditID3);
  ASSERT_TRUE(EditTags);
  PostItemClick(EditTags);
  ASSERT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 20000));
  Pump();
  EXPECT_EQ(Long, E->GetComment());
  EXPECT_EQ("First Artist; Second Artist", E->GetArtist());

  std::string Shown;
  SaveWithEnter(
      "TOGGFormatForm", [&] { CtrlS(); }, Shown);
  auto Info = MakeOwned<TAudioInformation2>(nullptr);
  Info->ReadInfo(Source);
  EXPECT_EQ(Long, Info->GetTags().Comment);
  EXPECT_EQ((std::vector<std::string>{"First Artist", "Second Artist"}), Info->GetTags().Extras.Values.at("ARTIST"));
  EXPECT_EQ((std::vector<std::string>{"Pop", "Electronic"}), Info->GetTags().Extras.Values.at("GENRE"));

  TModalAnswers::Add("TEditID3Form", [Long](TCustomForm* F) {
    auto* D = static_cast<TEditID3Form*>(F);
    EXPECT_EQ(Long, D->MemoComment->GetText());
    ClickButton(D->ButtonCancel);
  });
  PostItemClick(EditTags);
  EXPECT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 20000));
  Pump();
}

namespace {

// A WAV file of a second of a ramp with two labelled cue points, at 11,025 and
// 33,075, as another program leaves them.
void WriteMarkedWav(const std::string& Path) {
  auto Le = [](uint32_t X) { return std::string{char(X), char(X >> 8), char(X >> 16), char(X >> 24)}; };
  auto Point = [&](uint32_t Id, uint32_t Frame) { return Le(Id) + Le(Frame) + "data" + Le(0) + Le(0) + Le(Frame); };
  auto Label = [&](uint32_t Id, const std::string& Text) {
    return "labl" + Le(uint32_t(Text.size() + 5)) + Le(Id) + Text + std::string(Text.size() % 2 ? 1 : 2, '\0');
  };
  const std::string Cue = Le(2) + Point(1, 11025) + Point(2, 33075);
  const std::string Adtl = "adtl" + Label(1, "Mark One") + Label(2, "Mark Two");
  auto Bytes = [](const std::string& S) { return std::vector<uint8_t>(S.begin(), S.end()); };
  TWavChunks Chunks{44100, {{{'c', 'u', 'e', ' '}, Bytes(Cue), true}, {{'L', 'I', 'S', 'T'}, Bytes(Adtl), false}}};
  TWavWriter W(Path, TWavFormat{44100, 2, 16, false, false}, {}, Chunks);
  std::vector<float> Samples(44100 * 2);
  for (size_t I = 0; I < Samples.size(); ++I) Samples[I] = float(I % 200) / 400.0f;
  W.Write(Samples.data(), 44100);
  W.Commit();
}

}  // namespace

// Ctrl+S keeps a WAV file's cue points and their labels. After a cut between
// them, Ctrl+S names the point it would drop and asks first: Enter answers No
// and the file stays as it was; Y writes it with the first point alone, and
// the next Ctrl+S has nothing more to ask.
TEST_F(SaveFormat, CtrlSKeepsCuePointsAndAsksBeforeDroppingOnesAnEditMovedWithNoTheDefault) {
  StartMain();
  Application->SetTitle("Sonvelt");
  Main->RealQuestions = true;
  const std::string Path = Folder + "marked.wav";
  WriteMarkedWav(Path);
  const std::string Before = FileBytes(Path);
  TAudioEditor2* E = Open(Path)->AudioEditor;

  EXPECT_EQ(std::vector<std::string>{}, SaveAnswering({}));
  EXPECT_EQ(Before, FileBytes(Path));

  E->SetSelectionActive(true);
  E->SetSelStart(22050);
  E->SetSelEnd(22150);
  E->DeleteSelection();
  const std::vector<std::string> Asked = {
      "\"" + Path +
      "\" holds marks and values that do not fit the audio being saved any more. Saving over it drops 1 cue point "
      "(\"Mark Two\") with its label.\r\n\r\nDo you want to save it?"};
  EXPECT_EQ(Asked, SaveAnswering({VK_RETURN}));
  EXPECT_EQ(Before, FileBytes(Path));
  EXPECT_EQ(Asked, SaveAnswering({'Y'}));
  const std::string After = FileBytes(Path);
  EXPECT_NE(std::string::npos, After.find("Mark One"));
  EXPECT_EQ(std::string::npos, After.find("Mark Two"));
  const size_t Cue = After.find("cue ");
  ASSERT_NE(std::string::npos, Cue);
  EXPECT_EQ(std::string("\x1C\0\0\0\x01\0\0\0\x01\0\0\0", 12), After.substr(Cue + 4, 12));  // one point, id 1
  TWavHeader H;
  ASSERT_TRUE(ReadWavHeader(Path, H));
  EXPECT_EQ(uint32_t(44000 * 4), H.DataBytes);

  EXPECT_EQ(std::vector<std::string>{}, SaveAnswering({}));
  EXPECT_EQ(After, FileBytes(Path));
}

namespace {

std::string Le32(uint32_t X) { return std::string{char(X), char(X >> 8), char(X >> 16), char(X >> 24)}; }
uint32_t ReadLe32(const std::string& S, size_t At) {
  return uint32_t(uint8_t(S[At])) | uint32_t(uint8_t(S[At + 1])) << 8 | uint32_t(uint8_t(S[At + 2])) << 16 |
         uint32_t(uint8_t(S[At + 3])) << 24;
}
std::vector<uint8_t> BytesOf(const std::string& S) { return std::vector<uint8_t>(S.begin(), S.end()); }

struct TChunkOnDisk {
  std::string Id, Body;
  bool BeforeData = false;
};
// The chunks of a RIFF/WAVE file, walked strictly: every chunk inside the
// file, an odd one padded, the RIFF size the file's.
std::vector<TChunkOnDisk> ChunksOnDisk(const std::string& Path) {
  const std::string B = FileBytes(Path);
  std::vector<TChunkOnDisk> Found;
  EXPECT_EQ("RIFF", B.substr(0, 4));
  EXPECT_EQ("WAVE", B.substr(8, 4));
  EXPECT_EQ(B.size() - 8, ReadLe32(B, 4));
  bool Data = false;
  size_t P = 12;
  while (P + 8 <= B.size()) {
    const uint32_t N = ReadLe32(B, P + 4);
    EXPECT_LE(P + 8 + N + (N & 1), B.size()) << "chunk at " << P;
    if (P + 8 + N + (N & 1) > B.size()) break;
    const std::string Id = B.substr(P, 4);
    Found.push_back({Id, B.substr(P + 8, N), !Data});
    if (Id == "data") Data = true;
    P += 8 + N + (N & 1);
  }
  EXPECT_EQ(B.size(), P);
  return Found;
}
const TChunkOnDisk* FindChunk(const std::vector<TChunkOnDisk>& Chunks, const std::string& Id,
                              const std::string& ListType = "") {
  for (const TChunkOnDisk& C : Chunks)
    if (C.Id == Id && (ListType.empty() || C.Body.substr(0, 4) == ListType)) return &C;
  return nullptr;
}

std::string CuePoint(uint32_t Id, uint32_t Frame) {
  return Le32(Id) + Le32(Frame) + "data" + Le32(0) + Le32(0) + Le32(Frame);
}
std::string AdtlEntry(const std::string& Kind, uint32_t Id, const std::string& Text) {
  return Kind + Le32(uint32_t(Text.size() + 5)) + Le32(Id) + Text + std::string(Text.size() % 2 ? 1 : 2, '\0');
}
std::string RegionEntry(uint32_t Id, uint32_t Frames) {
  return "ltxt" + Le32(20) + Le32(Id) + Le32(Frames) + "rgn " + std::string(8, '\0');
}
// A sampler chunk at 44,100 Hz with these loops (first and last frame).
std::string Sampler(const std::vector<std::pair<uint32_t, uint32_t>>& Loops) {
  std::string S =
      Le32(0) + Le32(0) + Le32(22676) + Le32(60) + Le32(0) + Le32(0) + Le32(0) + Le32(uint32_t(Loops.size())) + Le32(0);
  uint32_t Id = 1;
  for (const auto& [First, Last] : Loops) S += Le32(Id++) + Le32(0) + Le32(First) + Le32(Last) + Le32(0) + Le32(0);
  return S;
}

// A WAV file of a ramp at 44,100 Hz mono, 16 bits, with these chunks and tags.
void WriteWavWithChunks(const std::string& Path, int64_t Frames, const std::vector<TWavChunk>& Chunks,
                        const TAudioTags& Tags = {}) {
  TWavChunks Carried{44100, Chunks};
  TWavWriter W(Path, TWavFormat{44100, 1, 16, false, false}, Tags, Carried);
  std::vector<float> Samples(static_cast<size_t>(Frames));
  for (size_t I = 0; I < Samples.size(); ++I) Samples[I] = float(I % 200) / 400.0f - 0.25f;
  W.Write(Samples.data(), Frames);
  W.Commit();
}
TWavChunk Chunk(const char* Id, const std::string& Body, bool BeforeData) {
  TWavChunk C;
  std::memcpy(C.Id, Id, 4);
  C.Body = BytesOf(Body);
  C.BeforeData = BeforeData;
  return C;
}

std::string Id3Tag(const std::string& Frames) {
  const size_t N = Frames.size();
  return std::string("ID3\x03\0\0", 6) +
         std::string{char((N >> 21) & 0x7F), char((N >> 14) & 0x7F), char((N >> 7) & 0x7F), char(N & 0x7F)} + Frames;
}

}  // namespace

// Edit > Save Select Region As over 0.5 to 3.5 s of a file marked at 0.25, 1.0
// and 3.0 s, with a region from 1.0 s, a loop inside the part and one past its
// end: the part written has the points and what belongs to them half a second
// earlier, the region and the loop inside it as well; what lies outside goes.
TEST_F(SaveFormat, SaveSelectRegionAsKeepsTheMarksInsideThePartHalfASecondEarlier) {
  StartMain();
  Main->RealFormatDialogs = true;
  const std::string Source = Folder + "marked.wav", Part = Folder + "part.wav";
  const std::string Unknown = std::string("\x01\x02\0\xFF\x7F", 5);
  WriteWavWithChunks(Source, 4 * 44100,
                     {Chunk("cue ", Le32(3) + CuePoint(1, 11025) + CuePoint(2, 44100) + CuePoint(3, 132300), true),
                      Chunk("LIST",
                            "adtl" + AdtlEntry("labl", 1, "Early") + AdtlEntry("labl", 2, "One") +
                                RegionEntry(2, 22050) + AdtlEntry("labl", 3, "Three") + AdtlEntry("note", 3, "Loud"),
                            true),
                      Chunk("sonx", Unknown, true), Chunk("smpl", Sampler({{52920, 97019}, {141120, 167579}}), false)});
  TAudioEditor2* E = Open(Source)->AudioEditor;
  E->SetSelectionActive(true);
  E->SetSelStart(22050);
  E->SetSelEnd(154350);
  TdxBarItem* SaveSelect = MenuItemOf(Main, "dxBarSubItemEdit", Main->ActionSaveSelect);
  ASSERT_TRUE(SaveSelect);
  Main->SaveNames = {Part};
  std::string Shown;
  SaveWithEnter(
      "TWaveFormatForm", [&] { PostItemClick(SaveSelect); }, Shown);
  ASSERT_TRUE(Main->SaveNames.empty());

  const std::vector<TChunkOnDisk> Chunks = ChunksOnDisk(Part);
  const TChunkOnDisk* Data = FindChunk(Chunks, "data");
  ASSERT_TRUE(Data);
  EXPECT_EQ(size_t(3 * 44100 * 2), Data->Body.size());
  const TChunkOnDisk* Cue = FindChunk(Chunks, "cue ");
  ASSERT_TRUE(Cue);
  EXPECT_TRUE(Cue->BeforeData);
  EXPECT_EQ(Le32(2) + CuePoint(2, 22050) + CuePoint(3, 110250), Cue->Body);
  const TChunkOnDisk* Adtl = FindChunk(Chunks, "LIST", "adtl");
  ASSERT_TRUE(Adtl);
  EXPECT_EQ("adtl" + AdtlEntry("labl", 2, "One") + RegionEntry(2, 22050) + AdtlEntry("labl", 3, "Three") +
                AdtlEntry("note", 3, "Loud"),
            Adtl->Body);
  const TChunkOnDisk* Smpl = FindChunk(Chunks, "smpl");
  ASSERT_TRUE(Smpl);
  EXPECT_FALSE(Smpl->BeforeData);
  const std::string Loop = Sampler({{30870, 74969}});
  // The first loop keeps its id.
  EXPECT_EQ(Loop, Smpl->Body);
  const TChunkOnDisk* Other = FindChunk(Chunks, "sonx");
  ASSERT_TRUE(Other);
  EXPECT_EQ(Unknown, Other->Body);
  // The document is as it was: its own file and its selection.
  EXPECT_EQ(Source, Main->ActiveDocument()->FileName);
}

// Amplify and Edit ID3 Tags on a WAV with peak levels and an ID3 chunk, then
// Ctrl+S: the save asks first, naming the peak levels, No the default; Y writes
// the file without them, its ID3 chunk with the title typed (the artist and a
// frame of another program's kept), a chunk no one knows byte for byte. The
// next Ctrl+S has nothing to ask.
TEST_F(SaveFormat, CtrlSAfterAmplifyAndEditTagsDropsThePeakLevelsAndWritesTheTagsIntoTheId3Chunk) {
  StartMain();
  Application->SetTitle("Sonvelt");
  Main->RealQuestions = true;
  const std::string Path = Folder + "tagged.wav";
  const std::string Unknown = std::string("\x01\x02\0\xFF\x7F", 5);
  const std::string Peak = Le32(1) + Le32(0) + std::string("\0\0\x80\x3E", 4) + Le32(100);
  const std::string Private = Id3Frame("PRIV", std::string("sonx\0\x01\x02", 7));
  const std::string OldId3 = Id3Tag(Id3Frame("TIT2", std::string("\0Old title", 10)) +
                                    Id3Frame("TPE1", std::string("\0The Band", 9)) + Private);
  WriteWavWithChunks(Path, 22050,
                     {Chunk("PEAK", Peak, true), Chunk("sonx", Unknown, true), Chunk("id3 ", OldId3, false)},
                     TAudioTags{"Old title", "", "", "", 0, -1, {}});
  const std::string Before = FileBytes(Path);
  TAudioEditor2* E = Open(Path)->AudioEditor;
  ASSERT_EQ("Old title", E->GetTitle());
  ASSERT_EQ("The Band", E->GetArtist());

  // Effects > Amplify, 200 typed; File > Edit ID3 Tags, the title typed over.
  TypeInto("dxBarSubItemEffects", Main->ActionAmplify, "TAmplifyForm", "200");
  TypeInto("dxBarSubItemFile", Main->ActionEditID3, "TEditID3Form", "New title");
  ASSERT_EQ("New title", E->GetTitle());

  const std::vector<std::string> Asked = {
      "\"" + Path +
      "\" holds marks and values that do not fit the audio being saved any more. Saving over it drops the peak "
      "levels (PEAK chunk).\r\n\r\nDo you want to save it?"};
  EXPECT_EQ(Asked, SaveAnswering({VK_RETURN}));
  EXPECT_EQ(Before, FileBytes(Path));
  EXPECT_EQ(Asked, SaveAnswering({'Y'}));

  const std::vector<TChunkOnDisk> Chunks = ChunksOnDisk(Path);
  EXPECT_FALSE(FindChunk(Chunks, "PEAK"));
  const TChunkOnDisk* Other = FindChunk(Chunks, "sonx");
  ASSERT_TRUE(Other);
  EXPECT_TRUE(Other->BeforeData);
  EXPECT_EQ(Unknown, Other->Body);
  const TChunkOnDisk* Id3 = FindChunk(Chunks, "id3 ");
  ASSERT_TRUE(Id3);
  EXPECT_FALSE(Id3->BeforeData);
  EXPECT_EQ(Id3Tag(Id3Frame("TIT2", std::string("\0New title", 10)) + Id3Frame("TPE1", std::string("\0The Band", 9)) +
                   Private),
            Id3->Body);
  const TChunkOnDisk* Info = FindChunk(Chunks, "LIST", "INFO");
  ASSERT_TRUE(Info);
  EXPECT_NE(std::string::npos, Info->Body.find("New title"));
  EXPECT_EQ(std::string::npos, FileBytes(Path).find("Old title"));
  // The audio is the amplified one.
  const TChunkOnDisk* Data = FindChunk(Chunks, "data");
  ASSERT_TRUE(Data);
  ASSERT_EQ(size_t(22050 * 2), Data->Body.size());
  const int16_t Sample =
      int16_t(uint16_t(uint8_t(Data->Body[2 * 10])) | uint16_t(uint8_t(Data->Body[2 * 10 + 1])) << 8);
  EXPECT_NEAR(2 * (10.0 / 400 - 0.25) * 32768, double(Sample), 2.0);

  const std::string After = FileBytes(Path);
  EXPECT_EQ(std::vector<std::string>{}, SaveAnswering({}));
  EXPECT_EQ(After, FileBytes(Path));
}

// Copy To New and Split from a document of each sample size Sonvelt opens: the new
// document's format dialog offers the source's sample size, and Ctrl+S with Enter
// there writes the source file's own fmt and, byte for byte, its samples of the
// part taken.
TEST_F(SaveFormat, CopyToNewAndSplitKeepTheSampleSizeAndEverySample) {
  StartMain();
  Main->RealFormatDialogs = true;
  const struct {
    const char* Name;
    int Rate, Channels, Bits;
    bool Float;
    const char* Offered;
  } Sources[] = {
      {"8-bit", 22050, 1, 8, false, "WAV, 22,050 Hz, 8 bits, Mono"},
      {"16-bit", 44100, 2, 16, false, "WAV, 44,100 Hz, 16 bits, Stereo"},
      {"24-bit", 48000, 2, 24, false, "WAV, 48,000 Hz, 24 bits, Stereo"},
      {"32-bit", 32000, 1, 32, false, "WAV, 32,000 Hz, 32 bits integer, Mono"},
      {"float", 96000, 2, 32, true, "WAV, 96,000 Hz, 32 bits float, Stereo"},
  };
  for (const auto& S : Sources) {
    SCOPED_TRACE(S.Name);
    const std::string Source = Folder + S.Name + ".wav";
    WriteSource(Source, S.Rate, S.Channels, S.Bits, S.Float);
    const std::vector<TChunkOnDisk> Chunks = ChunksOnDisk(Source);
    const TChunkOnDisk *Fmt = FindChunk(Chunks, "fmt "), *Data = FindChunk(Chunks, "data");
    ASSERT_TRUE(Fmt && Data);
    const size_t FrameBytes = size_t(S.Channels * S.Bits / 8);
    const int Frames = S.Rate / 4;
    TChildForm* Doc = Open(Source);
    TAudioEditor2* E = Doc->AudioEditor;
    // The new document of each command, saved by hand, and the frames it should hold.
    const auto SaveNew = [&](const char* Command, TBasicAction* Action, int From, int To) {
      SCOPED_TRACE(Command);
      TdxBarItem* Item = MenuItemOf(Main, "dxBarSubItemEdit", Action);
      ASSERT_TRUE(Item);
      PostItemClick(Item);
      ASSERT_TRUE(PumpUntil([&] { return Main->ActiveDocument() != Doc; }, 5000));
      const std::string Saved = Folder + S.Name + "-" + Command + ".wav";
      Main->SaveNames = {Saved};
      std::string Shown;
      SaveWithEnter(
          "TWaveFormatForm", [&] { CtrlS(); }, Shown);
      EXPECT_EQ(S.Offered, Shown);
      const std::vector<TChunkOnDisk> Written = ChunksOnDisk(Saved);
      const TChunkOnDisk *WrittenFmt = FindChunk(Written, "fmt "), *WrittenData = FindChunk(Written, "data");
      ASSERT_TRUE(WrittenFmt && WrittenData);
      EXPECT_EQ(BytesOf(Fmt->Body), BytesOf(WrittenFmt->Body));
      ASSERT_EQ(size_t(To - From) * FrameBytes, WrittenData->Body.size());
      const std::string Taken = Data->Body.substr(size_t(From) * FrameBytes, WrittenData->Body.size());
      const auto Differ = std::mismatch(Taken.begin(), Taken.end(), WrittenData->Body.begin());
      EXPECT_TRUE(Differ.first == Taken.end())
          << "first differing frame " << (Differ.first - Taken.begin()) / FrameBytes;
      Doc->Show();
      Pump();
    };
    E->SetSelectionActive(true);
    E->SetSelStart(Frames / 5);
    E->SetSelEnd(Frames / 2);
    SaveNew("copy", Main->ActionCopyToNew, Frames / 5, Frames / 2);
    E->SetSelectionActive(false);
    E->SetCursor(Frames * 3 / 4);
    SaveNew("split", Main->ActionSplitIntoTwo, Frames * 3 / 4, Frames);
    EXPECT_EQ(Frames * 3 / 4, E->GetLength());
  }
}

// A coded file whose tags alone changed is saved with its coded frames as
// they are, whatever the format dialog showed, as long as the settings chosen
// are the ones the file is coded in: each packet ffmpeg reads of it is the
// source's, byte for byte, and the new title is there. After an edit the
// same Ctrl+S encodes the audio again; so do settings other than the file's.
TEST_F(SaveFormat, CtrlSAfterATagEditKeepsEveryCodedFrameOfTheFile) {
  StartMain();
  ASSERT_TRUE(HasLinuxProgram(Folder, "ffmpeg")) << "ffmpeg is missing on the Linux side: the set-up installs it";
  Main->RealFormatDialogs = true;
  // The packets of each file as ffmpeg reads them (their sizes and hashes,
  // without the headers it hands on beside the first), and its tags, in lower case.
  auto Packets = [&](const std::vector<std::string>& Paths) {
    std::string Script;
    for (const std::string& P : Paths)
      Script += "printf '%s\\n' 'file=" + P + "'; ffmpeg -v error -i '" + UnixPathOf(P) +
                "' -map 0:a -c copy -f framemd5 - | grep -v '^#' | sed 's/, S=.*//'; ffprobe -v error -show_entries "
                "format_tags:stream_tags -of default=nw=1 '" +
                UnixPathOf(P) + "' | tr A-Z a-z\n";
    const TLinuxRun Run = RunLinuxScript(Folder, Script);
    EXPECT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
    std::map<std::string, std::string> Found;
    std::istringstream Lines(Run.Output);
    std::string Line, File;
    while (std::getline(Lines, Line)) {
      if (Line.rfind("file=", 0) == 0)
        File = Line.substr(5);
      else
        Found[File] += Line + "\n";
    }
    return Found;
  };
  struct TCase {
    const char* Ext;
    int Code;
    void (TMainForm::*Apply)();
  } Cases[] = {{".mp3", 2, &TMainForm::ApplyMp3OutputFormat},
               {".ogg", 6, &TMainForm::ApplyOggOutputFormat},
               {".wma", 11, &TMainForm::ApplyWmaOutputFormat}};
  std::vector<std::string> Files;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Ext);
    // Coded with the settings the dialog will show.
    const std::string Made = Folder + "made" + C.Ext, Source = Folder + "source" + C.Ext;
    TAudioEditor2* Maker = NewDocument(44100, 2, 44100)->AudioEditor;
    (Main->*C.Apply)();
    Maker->SaveAudioFile(Made, false, C.Code);
    ASSERT_TRUE(CopyFileW(Utf8ToWide(Made).c_str(), Utf8ToWide(Source).c_str(), FALSE));
    Open(Source);
    TypeInto("dxBarSubItemFile", Main->ActionEditID3, "TEditID3Form", "New title");
    std::string Shown;
    SaveWithEnter(
        DialogOf(C.Ext), [&] { CtrlS(); }, Shown);
    const std::string TagsOnly = Folder + "tags-only" + C.Ext, Edited = Folder + "edited" + C.Ext,
                      Other = Folder + "other-settings" + C.Ext;
    ASSERT_TRUE(CopyFileW(Utf8ToWide(Source).c_str(), Utf8ToWide(TagsOnly).c_str(), FALSE));
    // Another preset than the file's: encoded.
    TGlobalVars& G = *GlobalVarsRecord;
    const TGlobalVars Kept = G;
    G.OutputMP3Type = G.OutputOGGType = 0;
    G.OutputMP3Presets = 6;
    G.OutputOGGPresets = 2;
    G.OutputWMAPresets = 3;
    TypeInto("dxBarSubItemFile", Main->ActionEditID3, "TEditID3Form", "New title");
    SaveWithEnter(
        DialogOf(C.Ext), [&] { CtrlS(); }, Shown);
    ASSERT_TRUE(CopyFileW(Utf8ToWide(Source).c_str(), Utf8ToWide(Other).c_str(), FALSE));
    G = Kept;
    // An edit, then the tags: encoded.
    const std::string Second = Folder + "second" + C.Ext;
    ASSERT_TRUE(CopyFileW(Utf8ToWide(Made).c_str(), Utf8ToWide(Second).c_str(), FALSE));
    Open(Second);
    TypeInto("dxBarSubItemEffects", Main->ActionAmplify, "TAmplifyForm", "50");
    TypeInto("dxBarSubItemFile", Main->ActionEditID3, "TEditID3Form", "New title");
    SaveWithEnter(
        DialogOf(C.Ext), [&] { CtrlS(); }, Shown);
    ASSERT_TRUE(CopyFileW(Utf8ToWide(Second).c_str(), Utf8ToWide(Edited).c_str(), FALSE));
    Files.insert(Files.end(), {Made, TagsOnly, Edited, Other});
  }
  const std::map<std::string, std::string> Read = Packets(Files);
  for (size_t I = 0; I < Files.size(); I += 4) {
    SCOPED_TRACE(Files[I]);
    auto PacketsOf = [&](const std::string& P) {
      const std::string& All = Read.count(P) ? Read.at(P) : std::string();
      std::string Hashes;
      std::istringstream Lines(All);
      for (std::string Line; std::getline(Lines, Line);)
        if (Line.find("tag:") == std::string::npos) Hashes += Line + "\n";
      return Hashes;
    };
    const std::string Made = PacketsOf(Files[I]);
    ASSERT_GT(std::count(Made.begin(), Made.end(), '\n'), 5) << Made;
    EXPECT_EQ(Made, PacketsOf(Files[I + 1]));
    EXPECT_NE(Read.at(Files[I + 1]).find("title=new title"), std::string::npos) << Read.at(Files[I + 1]);
    // The edit was encoded: no packet of the source's is left in its place.
    EXPECT_NE(Made, PacketsOf(Files[I + 2]));
    EXPECT_NE(Read.at(Files[I + 2]).find("title=new title"), std::string::npos) << Read.at(Files[I + 2]);
    EXPECT_NE(Made, PacketsOf(Files[I + 3]));
  }
}
