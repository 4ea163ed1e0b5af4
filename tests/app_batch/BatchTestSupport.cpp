/*
 * Makes the audio files, batch settings and window handling that the batch tests share. Test audio
 * starts as a function of frame and channel, is laid out as interleaved floats, and goes to disk
 * through either the WAV writer or the engine's coded writer; ReadAudio brings a file back as
 * samples, format and tags for comparison. Batch options are set in the global settings record,
 * which the fixture resets before each test. The fixture also holds the test's folder and form,
 * and releases both afterwards.
 */
#include "tests/app_batch/BatchTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "app/GlobalVars.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/TAudioInformation2.h"
#include "engine/files/WavFile.h"
#include "framework/FileUtils.h"
#include "framework/ListView.h"
#include "framework/OwnedObject.h"
#include "framework/Unicode.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"

TAudioContents ReadAudio(const std::string& Path) {
  TAudioContents C;
  TOwned<TAudioFile2> Reader(TAudioFile2::Create(nullptr));
  Reader->OpenForReading(Path, 0, 1);
  C.Rate = Reader->GetFileSampleRate();
  C.Channels = Reader->GetFileChannels();
  C.BitRate = Reader->GetBitRate();
  for (;;) {
    const TSampleArray Block = Reader->ReadBlock(C.Channels * 65536);
    if (Block.empty()) break;
    C.Samples.insert(C.Samples.end(), Block.begin(), Block.end());
  }
  Reader->CloseFile();
  // The samples are interleaved, so 176400 of them in stereo make 88200 frames.
  C.Frames = static_cast<int64_t>(C.Samples.size()) / C.Channels;
  TOwned<TAudioInformation2> Info(TAudioInformation2::Create(nullptr));
  Info->ReadInfo(Path);
  C.Tags = Info->GetTags();
  // The six fields: what else a format keeps differs by format.
  C.Tags.Extras = {};
  return C;
}

namespace {

// Frame F of channel C lands at F * Channels + C: in stereo, frame 3 of channel 1 is element 7.
std::vector<float> Samples(int Channels, int64_t Frames, const std::function<float(int64_t, int)>& Sample) {
  std::vector<float> S(static_cast<size_t>(Frames * Channels));
  for (int64_t F = 0; F < Frames; ++F)
    for (int C = 0; C < Channels; ++C) S[static_cast<size_t>(F * Channels + C)] = Sample(F, C);
  return S;
}

}  // namespace

void MakeWav(const std::string& Path, int Rate, int Channels, int64_t Frames,
             const std::function<float(int64_t, int)>& Sample, const TAudioTags& Tags) {
  const std::vector<float> S = Samples(Channels, Frames, Sample);
  TWavWriter Writer(Path, TWavFormat{Rate, Channels, 16, false, false}, Tags);
  Writer.Write(S.data(), Frames);
  Writer.Commit();
}

// The three amplitudes add up to 0.32, which bounds the peak. Channel 0 is built on 220 Hz and any
// other on 330 Hz, so swapped or merged channels show.
float Music(int64_t Frame, int Channel, int Rate) {
  const double T = static_cast<double>(Frame) / Rate;
  const double F = Channel == 0 ? 220.0 : 330.0;
  return static_cast<float>(0.2 * std::sin(2 * M_PI * F * T) + 0.08 * std::sin(2 * M_PI * 3.01 * F * T) +
                            0.04 * std::sin(2 * M_PI * 0.7 * T));
}

// KbpsOrProfile is a bit rate for MP3 and OGG but a profile for WMA. The format is set before the
// file is created, and the tags are written once the writer has closed it.
void MakeCoded(const std::string& Path, TCoded Kind, int Rate, int Channels, int64_t Frames, int KbpsOrProfile,
               const TAudioTags& Tags) {
  TOwned<TAudioFile2> Writer(TAudioFile2::Create(nullptr));
  switch (Kind) {
    case TCoded::Mp3:
      Writer->SetMp3Cbr(Rate, KbpsOrProfile, Channels);
      break;
    case TCoded::Ogg:
      Writer->SetOggFormat(Rate, Channels, KbpsOrProfile, 0, 0, -1);
      break;
    case TCoded::Wma:
      Writer->SetWmaProfile(KbpsOrProfile);
      break;
  }
  Writer->SetPcmFormat(Rate, Channels);
  Writer->CreateForWriting(Path, 0);
  Writer->WriteBlock(Samples(Channels, Frames, [&](int64_t F, int C) { return Music(F, C, Rate); }));
  Writer->CloseFile();
  // The writer takes no tags: they come over from a WAV file that has them.
  const std::string Tagged = Path + ".tags.wav";
  // Ten silent frames are enough, as this file only carries the tags and is deleted below.
  MakeWav(
      Tagged, 8000, 1, 10, [](int64_t, int) { return 0.0f; }, Tags);
  TOwned<TAudioInformation2> Info(TAudioInformation2::Create(nullptr));
  Info->ReadInfo(Tagged);
  Info->WriteInfo(Path);
  DeleteFile(Tagged);
}

void MakeOggWithANamelessComment(const std::string& Path) {
  TAudioTags Tags;
  Tags.Title = "Kept Title";
  Tags.Comment = "nameless1";
  MakeCoded(Path, TCoded::Ogg, 44100, 2, 44100, 128, Tags);
  // The comment's name is taken off, and its page's checksum made anew, as the
  // bytes of a file that came so would be.
  std::string Bytes = FileBytes(Path);
  const std::string Named = "COMMENT=nameless1";
  size_t At = Bytes.find(Named);
  ASSERT_NE(std::string::npos, At);
  // Both strings have 17 characters, so the comment's stored length and the page's segment sizes
  // stay true.
  Bytes.replace(At, Named.size(), "COMMENTxnameless1");
  const size_t Page = Bytes.rfind("OggS", At);
  ASSERT_NE(std::string::npos, Page);
  const size_t Segments = static_cast<unsigned char>(Bytes[Page + 26]);
  // An Ogg page is a 27-byte header, a table of segment sizes, then the segments: sizes 255, 255
  // and 40 give 27 + 3 + 550 = 580 bytes.
  size_t Length = 27 + Segments;
  for (size_t I = 0; I < Segments; ++I) Length += static_cast<unsigned char>(Bytes[Page + 27 + I]);
  // The comment must lie inside the page found, or the checksum would be renewed for the wrong
  // one.
  ASSERT_LT(At, Page + Length);
  // Ogg computes the checksum with its own four bytes taken as zero.
  std::memset(&Bytes[Page + 22], 0, 4);
  uint32_t Crc = 0;
  for (size_t I = Page; I < Page + Length; ++I) {
    Crc ^= uint32_t(static_cast<unsigned char>(Bytes[I])) << 24;
    for (int Bit = 0; Bit < 8; ++Bit) Crc = Crc & 0x80000000u ? (Crc << 1) ^ 0x04C11DB7u : Crc << 1;
  }
  std::memcpy(&Bytes[Page + 22], &Crc, 4);
  std::ofstream(Utf8ToWide(Path).c_str(), std::ios::binary | std::ios::trunc)
      .write(Bytes.data(), std::streamsize(Bytes.size()));
}

// The folder must not exist yet, since creating it again fails the assertion.
void ConvertToWavIn(const std::string& Out) {
  TGlobalVars& G = *GlobalVarsRecord;
  G.BatchFileFormatUseTheSame = false;
  G.BatchFileFormatIndex = 0;
  G.BatchFileSaveFolderUseTheSame = false;
  G.BatchFileSaveFolderpath = Out;
  ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(Out).c_str(), nullptr));
}

TModalResult Finish(TBatchConverterForm* Form, bool CloseAfterwards) {
  return RunModalAnswered<TBatchConverterForm>(Form, [CloseAfterwards](TBatchConverterForm* F) {
    F->ShowStep(2);
    ClickButton(F->ButtonNext);
    // mrNone means the run left the window open, so Cancel is needed to end the modal loop.
    if (CloseAfterwards && F->GetModalResult() == mrNone) ClickButton(F->ButtonCancel);
  });
}

void BatchFixture::SetUp() {
  Folder = TestFolder();
  InitGlobalVarsDefaults();
}

// The form goes first and its pending messages are pumped before the folder is removed. Form is
// null in a test that never called NewForm.
void BatchFixture::TearDown() {
  if (Form) Free(Form);
  Form = nullptr;
  Pump();
  RemoveFolder(Folder);
}

void BatchFixture::NewForm(bool Shown) {
  Form = TTestBatchForm::Create(nullptr);
  if (Shown) Form->Show();
  Pump();
}

std::vector<std::string> BatchFixture::ListedFiles() {
  std::vector<std::string> Files;
  TListItems* Items = Form->ListViewFiles->GetItems();
  // The first subitem holds the folder and the caption the name, hence the joining order.
  for (int I = 0; I < Items->GetCount(); ++I)
    Files.push_back(Items->GetItem(I)->GetSubItems()->GetStrings(0) + Items->GetItem(I)->GetCaption());
  return Files;
}

std::vector<std::string> BatchFixture::FilesIn(const std::string& Dir) {
  std::vector<std::string> Names;
  TSearchRec Found;
  if (FindFirst(IncludeTrailingPathDelimiter(Dir) + "*.*", faAnyFile, Found) != 0) return Names;
  do {
    if (!(Found.Attr & faDirectory)) Names.push_back(Found.Name);
  } while (FindNext(Found) == 0);
  FindClose(Found);
  // The search promises no order, so sorting lets tests compare whole lists.
  std::sort(Names.begin(), Names.end());
  return Names;
}
