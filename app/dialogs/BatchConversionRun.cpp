// The batch converter's run: every file of the list through the command list
// into its output, a second of audio at a time.
//
// The transformer keeps each effect's state from one block to the next as long
// as every block makes the same calls in the same order (see AudioTransform2.h):
// a pass over a file starts a new run with SetSampleRate, brackets each block
// with the processing flag and, after the last block, passes empty arrays until
// no effect holds anything back. The command list's own steps work around the
// transformer: the silence at the start goes before the first block, the one
// at the end after the last of what the commands before it give,
// Normalize scales by a gain found in a pass of its own before the writing one
// (the file's peak after the commands before it), and a sample-rate and channel
// conversion follows all other commands.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/EffectTable.h"
#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "app/OutputFormatSettings.h"
#include "app/ValueTables.h"
#include "app/WorkName.h"
#include "app/dialogs/BatchConverterForm.h"
#include "app/dialogs/BatchItems.h"
#include "engine/codecs/DamageTally.h"
#include "engine/codecs/WmaProfiles.h"
#include "engine/disk/EngineError.h"
#include "engine/document/FileChangeText.h"
#include "engine/effects/AudioTransform2.h"
#include "engine/files/AudioLameEnc.h"
#include "engine/files/FormatConverter.h"
#include "engine/files/SaveFormats.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/TAudioInformation2.h"
#include "engine/files/WavFile.h"
#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/Format.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/ModalWindows.h"
#include "framework/Panel.h"
#include "framework/RangeControls.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"

namespace {

void Scale(std::vector<float>& Samples, float Gain) {
  for (float& S : Samples) S *= Gain;
}

// The system refused a step that writes the output: the folder cannot be
// written into, whatever the file (access denied, a folder gone, a full disk).
struct EOutputFolderRefused {
  std::string Reason;  // the system's words, with their stop
};

// Runs Step, which writes the output; the system's refusal raises EOutputFolderRefused.
template <class F>
void WriteOutput(F&& Step) {
  try {
    Step();
  } catch (const EAudioError& E) {
    if (E.SystemError == 0) throw;
    std::string Reason = SysErrorMessage(E.SystemError);
    while (!Reason.empty() && Reason.back() == '.') Reason.pop_back();
    throw EOutputFolderRefused{Reason + "."};
  }
}

}  // namespace

void TBatchConverterForm::ResetRun() { FRun = std::make_unique<TFileRun>(); }

void TBatchConverterForm::ProcessPendingMessages() { Application->ProcessMessages(); }

void TBatchConverterForm::LetTheQueueRun() {
  ProcessPendingMessages();
  // The program's end stops the run.
  if (Application->GetTerminated()) FCancel = true;
}

// --- The writer's format ---

void TBatchConverterForm::ApplyWavWriterFormat() {
  ApplyOutputFormatSettings(*AudioFileOut, *LameEnc, TSaveFormat::Wav);
}
void TBatchConverterForm::ApplyMp3WriterFormat() {
  ApplyOutputFormatSettings(*AudioFileOut, *LameEnc, TSaveFormat::Mp3);
}
void TBatchConverterForm::ApplyOggWriterFormat() {
  ApplyOutputFormatSettings(*AudioFileOut, *LameEnc, TSaveFormat::Ogg);
}
void TBatchConverterForm::ApplyWmaWriterFormat() {
  ApplyOutputFormatSettings(*AudioFileOut, *LameEnc, TSaveFormat::Wma);
}

namespace {

// What the WAV writer cannot keep of the WAV file at Path, for the user, its
// audio written in Channels; empty when it keeps the whole format.
std::string WavCopyNote(const std::string& Path, int Channels) {
  TWavCoding C;
  if (!ReadWavCoding(Path, C)) return {};
  const TWavFormat Written = WritableWavFormat(C);
  std::vector<std::string> Lost;
  if (!C.IsWritten())
    Lost.push_back("its " + WavCodingName(C.Tag) + " audio is written as 16-bit PCM");
  else if (C.Tag == kWavTagFloat && C.Bits != Written.Bits)
    Lost.push_back(Format("its %d-bit floating-point samples are written as 32-bit floating point", {C.Bits}));
  else if (C.Bits != Written.Bits)
    Lost.push_back(Format("its %d-bit samples are written as %d-bit PCM", {C.Bits, Written.Bits}));
  if (C.Channels > 2)
    Lost.push_back(Format("its %d channels as their %s mix", {C.Channels, Channels == 1 ? "mono" : "stereo"}));
  if (Lost.empty()) return {};
  return "\"" + Path + "\": " + Lost[0] + (Lost.size() > 1 ? ", and " + Lost[1] : "") + ".";
}

}  // namespace

std::string TBatchConverterForm::ChooseWriterFormat(const std::string& InputPath, const TAudioShape* Keep) {
  const TGlobalVars& G = *GlobalVarsRecord;
  TAudioFile2& W = *AudioFileOut;
  if (!G.BatchFileFormatUseTheSame) {
    // An index of no format writes MP3, as its name says, rather than whatever
    // format the writer last had.
    const int Index = G.BatchFileFormatIndex;
    const TSaveFormatType& F = Index >= 0 && Index < static_cast<int>(std::size(SaveFormatTypes))
                                   ? SaveFormatTypes[Index]
                                   : SaveFormatType(TSaveFormat::Mp3);
    if (Keep)
      ApplyOutputFormatSettings(W, *LameEnc, F.Format, *Keep);
    else
      ApplyOutputFormatSettings(W, *LameEnc, F.Format);
    return F.Ext;
  }
  // ".WAV" is a WAV file too.
  const std::string Ext = AnsiLowerCase(ExtractFileExt(InputPath));
  const int BitRate = AudioFileIn->GetBitRate(), Kbps = BitRate / 1000;
  // The same format keeps the input's rate and channels, or those converted to.
  const int Rate = Keep ? Keep->Rate : AudioFileIn->GetFileSampleRate();
  const int Channels = Keep ? Keep->Channels : AudioFileIn->GetFileChannels();
  if (Ext == ".wav") {
    W.CopyWavFormatFrom(InputPath);
    FFormatNote = WavCopyNote(InputPath, Channels);
    if (Keep) {
      const TWavFormat& Copied = W.GetOutputFormat().Wav;
      W.SetWavFormat(Rate, Channels, Copied.Bits, Copied.Float);
    }
    return ".wav";
  }
  if (Ext == ".mp3") {
    // A bit rate the rate cannot hold (the average of a variable one) becomes the nearest it can.
    if (W.CanWriteMp3(Rate, Kbps, Channels))
      W.SetMp3Cbr(Rate, Kbps, Channels);
    else
      SetNearestMp3Format(W, Rate, Channels, Kbps > 0 ? Kbps : 128);
    return ".mp3";
  }
  if (Ext == ".ogg") {
    if (W.CanWriteOgg(Rate, Channels, Kbps, 0, 0))
      W.SetOggFormat(Rate, Channels, Kbps, 0, 0, -1);
    else
      SetNearestOggFormat(W, Rate, Channels, Kbps > 0 ? Kbps : 128);
    return ".ogg";
  }
  if (Ext == ".wma") {
    // The profile of the input's bit rate, give or take 2 kbit/s; the highest
    // above them all.
    const TWmaProfile* Profile = &WmaProfiles[std::size(WmaProfiles) - 1];
    for (const TWmaProfile& P : WmaProfiles)
      if (BitRate <= (P.Format.Kbps + 2) * 1000) {
        Profile = &P;
        break;
      }
    W.SetWmaFormat(ValidWmaRate(Rate), Channels, ValidWmaBitRate(Profile->Format.Kbps));
    return ".wma";
  }
  if (Keep)
    ApplyOutputFormatSettings(W, *LameEnc, TSaveFormat::Mp3, *Keep);
  else
    ApplyMp3WriterFormat();
  return ".mp3";
}

// --- The command list on one block ---

void TBatchConverterForm::ApplyCommand(size_t Index, std::vector<float>& Left, std::vector<float>& Right) {
  TListItem* Item = ListViewCommand->GetItems()->GetItem(static_cast<int>(Index));
  const auto* C = static_cast<const TBatchCommand*>(Item->GetData());
  if (!C) return;
  TFileRun& Run = *FRun;
  // What a command before this one still held came out in this round or an
  // earlier one once none of them got samples in this round.
  const bool Drained = Run.Ending && !Run.FedBefore;
  if (Run.Ending && !Left.empty()) Run.EndFed = Run.FedBefore = true;
  TAudioTransform2& T = *AudioTransform;
  // Left and then right, through the same transformer calls. A mono input's
  // left channel is all that is written, and it goes through each command on
  // its own, as the editor's effects run on a mono file: a compressor after a
  // reverb then follows that channel alone.
  auto Both = [&](auto&& Call) {
    Call(Left);
    if (!Run.Mono) Call(Right);
  };
  const int Kind = BatchCommandKind(Item->GetCaption());
  if (Kind == bcInsertSilenceAtTheStart || Kind == bcInsertSilenceAtTheEnd) {
    const int SilenceTime = C->GetValues().at(0);  // ms
    const bool AtStart = Kind == bcInsertSilenceAtTheStart;
    if (SilenceTime <= 0) return;
    // The silence at the end follows the last of what the commands before
    // it give, the end of a speed or pitch change included.
    if (AtStart ? !Run.FirstRound : !Drained || Run.EndSilenced[Index]) return;
    if (!AtStart) Run.EndSilenced[Index] = true;
    // As many frames as the editor's Insert Silence makes of the time.
    const size_t Frames = static_cast<size_t>(std::llround(SilenceTime * double(Run.Rate) / 1000.0));
    Both([&](std::vector<float>& B) { B.insert(AtStart ? B.begin() : B.end(), Frames, 0.0f); });
    return;
  }
  // A normalize whose gain the run measured over the whole file first.
  if (Kind == bcNormalize && Index < Run.Gains.size()) {
    Both([&](auto& B) { Scale(B, Run.Gains[Index]); });
    return;
  }
  // The conversion follows the whole list. An effect goes through the
  // transformer, which pairs the left array's call with the right one's: the
  // pitch change stretches the channels together and the stereo mix has both,
  // as the editor's effects do on stereo.
  if (const TEffectKind Effect = BatchCommandEffect(Kind); Effect != TEffectKind::None) {
    const TEffectCall Call = EffectCall(Effect, C->GetValues());
    Both([&](auto& B) { T.Apply(B, Call); });
  }
}

TSampleArray TBatchConverterForm::ApplyCommandList(TSampleArray Block, bool MonoInput) {
  const size_t Count = static_cast<size_t>(ListViewCommand->GetItems()->GetCount());
  if (Count == 0) return Block;
  if (MonoInput) Block = AudioTransform->MonoToStereo(Block);
  std::vector<float> Left = AudioTransform->LeftChannel(Block), Right = AudioTransform->RightChannel(Block);
  TSampleArray().swap(Block);
  const size_t StopAt = std::min(FRun->StopAt, Count);
  FRun->FedBefore = false;
  FRun->EndSilenced.resize(Count, false);
  for (size_t I = 0; I < StopAt; ++I) ApplyCommand(I, Left, Right);
  // A mono input comes out as the first channel, which the commands ran on
  // alone: the samples the editor's effects give on the mono file (a reverb
  // or a flanger would give a second channel a voice of its own, which a mix
  // of the two would add).
  TSampleArray Result = MonoInput ? std::move(Left) : AudioTransform->MergeChannels(Left, Right);
  if (FRun->Converter && StopAt == Count) {
    TSampleArray Converted;
    FRun->Converter->Process(Result.data(), static_cast<int64_t>(Result.size()) / (MonoInput ? 1 : 2), Converted);
    Result.swap(Converted);
  }
  FRun->FirstRound = false;
  return Result;
}

// --- One file ---

void TBatchConverterForm::ShowFileProgress(int Percent, const std::string& InputPath) {
  if (Percent != ProgressBarFile->GetPosition()) ProgressBarFile->SetPosition(Percent);
  LabelFile->SetCaption(Format("Working on file %d of %d: \"%s\"", {FConverted + FFailed + 1, FTotal, InputPath}));
  LabelStatus->SetCaption(Format("Status = %d%%", {ProgressBarFile->GetPosition()}));
}

void TBatchConverterForm::ResetFileLabels() {
  ProgressBarFile->SetPosition(0);
  LabelFile->SetCaption("...");
  LabelStatus->SetCaption("Status = 0%");
}

void TBatchConverterForm::CloseFiles() {
  // An output that did not come through is not finished, so nothing of it stays.
  AudioFileOut->DiscardFile();
  AudioFileIn->CloseFile();
  if (!FOutputPath.empty()) DeleteFile(FOutputPath);
  FOutputPath.clear();
}

void TBatchConverterForm::AskOnOutputRefused(const std::string& InputPath, const std::string& OutputFolder,
                                             const std::string& Reason) {
  FFileReported = true;
  const std::string Text = "Sonvelt cannot write into the output folder \"" + OutputFolder + "\": " + Reason +
                           "\r\n\r\n\"" + InputPath +
                           "\" was not converted, and nothing of it is left in that folder.\r\n\r\n"
                           "Click OK to go on with the next file, or Cancel to stop the run.";
  if (AskUser(Text, MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON2) != IDOK) FCancel = true;
}

void TBatchConverterForm::AskSourceChanged(const EAudioFileChanged& Change) {
  FFileReported = true;
  AskUser(BatchSourceChangedText(Change.Fact), MB_OK | MB_ICONERROR);
}

bool TBatchConverterForm::RunPass(const std::string& InputPath, size_t StopAt, int Pass, int Passes,
                                  const std::function<void(const TSampleArray&)>& Sink) {
  TFileRun& Run = *FRun;
  if (Pass > 0) AudioFileIn->OpenForReading(InputPath, 0, 1);
  // Nothing of the last pass or file rings on into this one.
  AudioTransform->SetSampleRate(Run.Rate);
  Run.StopAt = StopAt;
  Run.Mono = AudioFileIn->GetPcmChannels() == 1;
  Run.FirstRound = true;
  Run.Ending = false;
  Run.EndSilenced.assign(Run.EndSilenced.size(), false);
  const int Channels = AudioFileIn->GetPcmChannels();
  const bool Mono = Channels == 1;
  const int BlockSize = Channels * AudioFileIn->GetPcmSampleRate();
  int64_t Position = 0;
  Run.Read = 0;
  for (;;) {
    TSampleArray Block = AudioFileIn->ReadBlock(BlockSize);
    if (Block.empty()) break;
    Position += static_cast<int64_t>(Block.size()) / Channels;
    Run.Read = Position;
    AudioTransform->SetProcessingFlag(true);
    Block = ApplyCommandList(std::move(Block), Mono);
    AudioTransform->SetProcessingFlag(false);
    Sink(Block);
    const int64_t Done = Pass * Run.Length + std::min(Position, Run.Length);
    ShowFileProgress(Run.Length > 0 ? static_cast<int>(Done * 100 / (Passes * Run.Length)) : 100, InputPath);
    LetTheQueueRun();
    if (FCancel) return false;
  }
  // What the effects still hold comes out in rounds on empty arrays, each
  // command's once the commands before it are through (each hands its arrays
  // on a round late); a round that fed none of them samples emptied the last
  // one.
  Run.Ending = true;
  const int Rounds = ListViewCommand->GetItems()->GetCount() + 2;
  for (int Round = 0; Round < Rounds; ++Round) {
    Run.EndFed = false;
    AudioTransform->SetProcessingFlag(true);
    TSampleArray Tail = ApplyCommandList({}, Mono);
    AudioTransform->SetProcessingFlag(false);
    if (!Tail.empty()) Sink(Tail);
    if (!Run.EndFed) break;
  }
  Run.Ending = false;
  if (Run.Converter && StopAt >= static_cast<size_t>(ListViewCommand->GetItems()->GetCount())) {
    TSampleArray Rest;
    Run.Converter->Finish(Rest);
    if (!Rest.empty()) Sink(Rest);
  }
  return true;
}

bool TBatchConverterForm::ConvertOneFile(const std::string& InputPath, const std::string& OutputFolder) {
  FOutputPath.clear();
  FFileReported = false;
  // Nothing of it was read yet: what tells is which file has its name now.
  if (const auto Listed = FSources.find(InputPath);
      !FileExists(InputPath) || (Listed != FSources.end() && IdentityAtPath(InputPath) != Listed->second)) {
    AskSourceChanged(EAudioFileChanged({InputPath, TFileChangeKind::Replaced}));
    return false;
  }
  try {
    AudioFileIn->OpenForReading(InputPath, 0, 1);
  } catch (const EAudioFileChanged& E) {
    AskSourceChanged(E);
    return false;
  } catch (const std::exception& E) {
    // The reader's reason names the file and what is wrong with it.
    AskUser(Format("An error occurred while transforming file:\r\n\r\n%s", {std::string(E.what())}),
            MB_OK | MB_ICONERROR);
    return false;
  }
  // From here on, whatever fails, reader and writer are closed and the output goes.
  try {
    return ConvertOpenedFile(InputPath, OutputFolder);
  } catch (const EOutputFolderRefused& E) {
    CloseFiles();
    ResetFileLabels();
    AskOnOutputRefused(InputPath, OutputFolder, E.Reason);
    return false;
  } catch (const EAudioFileChanged& E) {
    CloseFiles();
    ResetFileLabels();
    AskSourceChanged(E);
    return false;
  } catch (const std::exception& E) {
    CloseFiles();
    ResetFileLabels();
    AskUser(Format("An error occurred while processing file \"%s\":\r\n\r\n%s", {InputPath, std::string(E.what())}),
            MB_OK | MB_ICONERROR);
    return false;
  }
}

bool TBatchConverterForm::ConvertOpenedFile(const std::string& InputPath, const std::string& OutputFolder) {
  ResetRun();
  TFileRun& Run = *FRun;
  TListItems* Items = ListViewCommand->GetItems();
  const size_t Count = static_cast<size_t>(Items->GetCount());
  const TBatchConvertSampleType* Convert = nullptr;
  for (size_t I = 0; I < Count; ++I)
    if (BatchCommandKind(Items->GetItem(int(I))->GetCaption()) == bcConvertSampleType)
      Convert = static_cast<const TBatchCommand*>(Items->GetItem(int(I))->GetData());

  Run.Rate = AudioFileIn->GetPcmSampleRate();
  Run.Length = AudioFileIn->GetLengthSamples();
  // With commands every block comes out stereo, or mono from a mono input; the
  // output format then decides the channels written.
  const bool Mono = AudioFileIn->GetPcmChannels() == 1;
  const int Rate = Convert ? BatchConvertRate(*Convert) : Run.Rate;
  const int Channels = Convert     ? BatchConvertChannels(*Convert)
                       : Count > 0 ? (Mono ? 1 : 2)
                                   : AudioFileIn->GetPcmChannels();
  // Every output format keeps the converted rate and channels, in the sample
  // size (bits 0) or bit rate it would have.
  const TAudioShape Converted{Rate, Channels, 0, false};
  FFormatNote.clear();
  const std::string Ext = ChooseWriterFormat(InputPath, Convert ? &Converted : nullptr);
  AudioFileOut->SetPcmFormat(Rate, Channels);
  AudioTransform->SetSampleRate(Run.Rate);

  const std::string Name = ChangeFileExt(ExtractFileName(InputPath), Ext);
  const std::string Wanted = IncludeBackslash(OutputFolder) + Name;
  // Written whole, tags and all, in a folder of the run's own beside where it
  // goes; it takes its name only then, and only a name no file holds at that
  // moment, whoever put one there meanwhile.
  const std::string Written = WorkFolderIn(OutputFolder) + Name;
  try {
    WriteOutput([&] { AudioFileOut->CreateForWriting(Written, 0); });
  } catch (const std::exception&) {
    CloseFiles();
    AskUser(Format("An error occurred while creating file \"%s\"", {Wanted}), MB_OK | MB_ICONERROR);
    return false;
  }
  FOutputPath = Written;
  AudioFileOut->SetPcmFormat(Rate, Channels);
  ProgressBarFile->SetPosition(0);

  auto Cancelled = [&] {
    CloseFiles();
    ResetFileLabels();
    return false;
  };
  std::vector<size_t> Normalizes;
  for (size_t I = 0; I < Count; ++I)
    if (BatchCommandKind(Items->GetItem(int(I))->GetCaption()) == bcNormalize) Normalizes.push_back(I);
  const int Passes = static_cast<int>(Normalizes.size()) + 1;
  int Pass = 0;
  for (size_t Index : Normalizes) {
    float Peak = 0;
    auto Measure = [&](const TSampleArray& Block) {
      for (float S : Block) Peak = std::max(Peak, std::fabs(S));
    };
    if (!RunPass(InputPath, Index, Pass++, Passes, Measure)) return Cancelled();
    const auto* N = static_cast<const TBatchNormalize*>(Items->GetItem(int(Index))->GetData());
    Run.Gains.resize(Index + 1, 1.0f);
    // Silence stays silence.
    Run.Gains[Index] = N && Peak > 0 ? float(N->GetValues().at(0)) / 100.0f / Peak : 1.0f;
  }
  if (Convert) Run.Converter = std::make_unique<TFormatConverter>(Run.Rate, Mono ? 1 : 2, Rate, Channels);
  auto Write = [&](const TSampleArray& Block) {
    if (!Block.empty()) WriteOutput([&] { AudioFileOut->WriteBlock(Block); });
  };
  if (!RunPass(InputPath, Count, Pass, Passes, Write)) return Cancelled();
  // A file cut short or damaged converts what it holds; the user hears of what
  // it lacks, known once it has been read.
  const std::string Damage = AudioFileIn->GetReadWarning();
  // An input that promised audio and gave none has no output: what would be
  // written is a header alone.
  if (Run.Read == 0 && (Run.Length > 0 || !Damage.empty())) {
    CloseFiles();
    ResetFileLabels();
    AskUser("An error occurred while transforming file:\r\n\r\n" + TDamageTally::NothingThereText(InputPath) +
                (Damage.empty() ? std::string() : "\r\n\r\n" + Damage) + "\r\n\r\nNo output was written for it.",
            MB_OK | MB_ICONERROR);
    return false;
  }

  ProgressBarFile->SetPosition(100);
  // The output takes its name here, and then its tags: a file that lacks either
  // is no converted file.
  WriteOutput([&] { AudioFileOut->CloseFile(); });
  ResetFileLabels();
  AudioInfo->ReadInfo(InputPath);
  // The tags too are those of the file as it was read.
  AudioFileIn->CheckSource();
  AudioFileIn->CloseFile();
  // Tags are written by rewriting the file, which takes its room once more: an
  // input without any (whatever record of where they would be read from it
  // holds) leaves the output as written.
  TAudioTags Carried = AudioInfo->GetTags();
  Carried.Extras.Source.Kind = TTagSource::TKind::None;
  Carried.Extras.Source.Shown = {};
  if (!(Carried == TAudioTags{})) WriteOutput([&] { AudioInfo->WriteInfo(Written); });
  std::string Output;
  WriteOutput([&] { Output = MoveToUniqueFileName(Written, Name, OutputFolder); });
  FOutputPath.clear();
  // Beside its own input an output is always numbered; one whose name another
  // file holds (an earlier output, a document's file, one that appeared during
  // the run) is told of at the end.
  const bool Renamed = Output != Wanted && !AnsiSameText(ExpandFileName(Wanted), ExpandFileName(InputPath));
  if (!FFormatNote.empty()) FFormatNotes.push_back(FFormatNote);
  if (Renamed) FRenamedNotes.push_back("\"" + OnDiskName(Wanted) + "\" as \"" + ExtractFileName(Output) + "\"");
  if (!Damage.empty()) FDamageNotes.push_back(Damage + " The audio that is there has been converted.");
  if (const std::string TagNotice = TagReadDamageNotice(AudioInfo->GetTags(), InputPath, Output); !TagNotice.empty())
    FDamageNotes.push_back(TagNotice);
  if (const std::string Left = TagsLeftBehindNotice(AudioInfo->GetTags(), InputPath, Output); !Left.empty())
    FLeftBehindNotes.push_back(Left);
  return true;
}

// --- The run ---

std::string TBatchConverterForm::WorkFolderIn(const std::string& OutputFolder) {
  const std::string Work = TBatchWorkFolder::PathIn(OutputFolder);
  for (const std::unique_ptr<TBatchWorkFolder>& Folder : FWorkFolders)
    if (Folder->GetPath() == Work) return Work;
  FWorkFolders.push_back(std::make_unique<TBatchWorkFolder>(OutputFolder));
  return FWorkFolders.back()->GetPath();
}

std::string TBatchConverterForm::OutputFolderFor(const std::string& InputFolder) {
  const TGlobalVars& G = *GlobalVarsRecord;
  // A folder chosen that has gone is no reason to write beside the inputs: the
  // run is refused before it starts (OutputFolderProblems).
  if (!G.BatchFileSaveFolderUseTheSame && !Trim(G.BatchFileSaveFolderpath).empty()) return G.BatchFileSaveFolderpath;
  return InputFolder;
}

std::string TBatchConverterForm::OutputFolderProblems() {
  std::vector<std::string> Checked;
  std::string Problems;
  TListItems* Items = ListViewFiles->GetItems();
  for (int I = 0; I < Items->GetCount(); ++I) {
    const std::string Folder = IncludeBackslash(OutputFolderFor(Items->GetItem(I)->GetSubItems()->GetStrings(0)));
    if (std::any_of(Checked.begin(), Checked.end(), [&](const std::string& F) { return AnsiSameText(F, Folder); }))
      continue;
    Checked.push_back(Folder);
    if (const std::string Problem = FolderWriteProblem(Folder); !Problem.empty())
      Problems += "\r\n\r\n\"" + Folder + "\": " + Problem;
  }
  return Problems;
}

void TBatchConverterForm::RemoveBatchFile(const std::string& Path) {
  if (TListItem* Item = FindBatchFile(Path)) {
    Free(static_cast<TObject*>(Item->GetData()));
    Item->SetData(nullptr);
    ListViewFiles->GetItems()->Delete(Item->GetIndex());
  }
}

void TBatchConverterForm::MoveBatchFileToEnd(const std::string& Path) {
  TListItem* Item = FindBatchFile(Path);
  if (!Item) return;
  TListItem* Moved = ListViewFiles->GetItems()->Add();
  Moved->SetCaption(Item->GetCaption());
  Moved->SetImageIndex(Item->GetImageIndex());
  Moved->SetSubItems(Item->GetSubItems());
  Moved->SetData(Item->GetData());
  Item->SetData(nullptr);
  ListViewFiles->GetItems()->Delete(Item->GetIndex());
}

void TBatchConverterForm::EnableWizardControls(bool On) {
  for (TControl* Control : std::initializer_list<TControl*>{
           RadioButtonSameFormat, RadioButtonConvertFormat, ComboBoxFormat, ButtonFormatSettings, RadioButtonSameFolder,
           RadioButtonSaveTo, EditFolder, ButtonBrowseFolder, ButtonBack, ButtonNext, ButtonCancel})
    Control->SetEnabled(On);
  for (TAction* Action : {ActionFormatSettings, ActionBrowseFolder, ActionBack, ActionNext}) Action->SetEnabled(On);
  if (On) {
    RadioButtonFormatClick(this);
    RadioButtonFolderClick(this);
  }
  GroupBoxProcessing->SetVisible(!On);
  ButtonNext->SetDefault(On);
  ButtonCancelRun->SetDefault(!On);
}

void TBatchConverterForm::ButtonCancelRunClick(TObject*) {
  if (!FRunning || FCancel) return;
  if (AskUser("Really want to stop convertion?", MB_YESNO | MB_ICONQUESTION) == IDYES) FCancel = true;
}

void TBatchConverterForm::ConvertAllFiles() {
  // Every file would fail at its output, one after another: the user hears why
  // once, and nothing is read.
  if (const std::string Problems = OutputFolderProblems(); !Problems.empty()) {
    AskUser("No file was converted: Sonvelt cannot write into the output folder." + Problems +
                "\r\n\r\nChoose a folder you can write to, then click Finish again.",
            MB_OK | MB_ICONERROR);
    return;
  }
  // Running work with this window its own: its Cancel and the questions of the run
  // take input, and what the user types for anything else meanwhile is dropped.
  const TRunningWork Work(GetHandle());
  const TWorkName Named("a batch conversion");
  FCancel = false;
  FRunning = true;
  EnableWizardControls(false);
  FTotal = ListViewFiles->GetItems()->GetCount();
  FConverted = FFailed = 0;
  FFormatNotes.clear();
  FDamageNotes.clear();
  FLeftBehindNotes.clear();
  FRenamedNotes.clear();
  FSources.clear();
  for (int I = 0; I < FTotal; ++I) {
    TListItem* Item = ListViewFiles->GetItems()->GetItem(I);
    const std::string Path = IncludeBackslash(Item->GetSubItems()->GetStrings(0)) + Item->GetCaption();
    FSources[Path] = IdentityAtPath(Path);
  }
  std::string FirstFailed;
  // How the files of the run were written where their format was not kept.
  auto ReportFormatNotes = [&] {
    if (!FRenamedNotes.empty()) {
      std::string Text =
          "A file of their name was there already, so these outputs were written under another name:\r\n";
      // A long list stays short enough for the box to fit the screen.
      constexpr size_t Shown = 10;
      for (size_t I = 0; I < FRenamedNotes.size() && I < Shown; ++I) Text += "\r\n" + FRenamedNotes[I];
      if (FRenamedNotes.size() > Shown) Text += "\r\nand " + std::to_string(FRenamedNotes.size() - Shown) + " more";
      FRenamedNotes.clear();
      AskUser(Text, MB_OK | MB_ICONINFORMATION);
    }
    if (!FDamageNotes.empty()) {
      std::string Text = "Some files are damaged; what they hold was converted:";
      for (const std::string& Note : FDamageNotes) Text += "\r\n\r\n" + Note;
      FDamageNotes.clear();
      AskUser(Text, MB_OK | MB_ICONWARNING);
    }
    // Nothing is damaged there: the files are whole, and their outputs' format
    // has no place for part of their tags.
    if (!FLeftBehindNotes.empty()) {
      std::string Text = "Some files have tags that the format written has no place for:";
      for (const std::string& Note : FLeftBehindNotes) Text += "\r\n\r\n" + Note;
      FLeftBehindNotes.clear();
      AskUser(Text, MB_OK | MB_ICONINFORMATION);
    }
    if (FFormatNotes.empty()) return;
    std::string Text = "Some files have a format that Sonvelt does not write; they were written as follows:";
    for (const std::string& Note : FFormatNotes) Text += "\r\n\r\n" + Note;
    FFormatNotes.clear();
    AskUser(Text, MB_OK | MB_ICONINFORMATION);
  };
  auto Finish = [&] {
    ResetRun();
    FWorkFolders.clear();
    FRunning = false;
    FCancel = true;
    EnableWizardControls(true);
    ProgressBarBatch->SetPosition(0);
    LabelBatch->SetCaption("Batch = 0%");
  };
  try {
    while (ListViewFiles->GetItems()->GetCount() > 0) {
      TListItem* Item = ListViewFiles->GetItems()->GetItem(0);
      const std::string Folder = Item->GetSubItems()->GetStrings(0);
      const std::string InputPath = IncludeBackslash(Folder) + Item->GetCaption();
      const std::string OutputFolder = IncludeBackslash(OutputFolderFor(Folder));
      if (InputPath == FirstFailed || FCancel) break;
      if (ConvertOneFile(InputPath, OutputFolder)) {
        RemoveBatchFile(InputPath);
        ++FConverted;
      } else {
        // A file the user stopped is no error to report, nor one its own box told of.
        if (!FCancel && !FFileReported)
          AskUser(Format("Something wasn't as expected! At least one error occurred while processing file: \"%s\"",
                         {InputPath}),
                  MB_OK | MB_ICONERROR);
        MoveBatchFileToEnd(InputPath);
        ++FFailed;
        if (FirstFailed.empty()) FirstFailed = InputPath;
      }
      ProgressBarBatch->SetPosition(static_cast<int>(std::lround((FConverted + FFailed) * 100.0 / FTotal)));
      LabelBatch->SetCaption(Format("Batch = %d%%", {ProgressBarBatch->GetPosition()}));
      // Files that fail before a block of theirs is read still leave the user
      // a moment to stop the run.
      LetTheQueueRun();
      if (FConverted + FFailed == FTotal) {
        ReportFormatNotes();
        if (FFailed > 0) {
          AskUser(Format("Encoding finished. %d file(s) not been encoded.", {FFailed}), MB_OK | MB_ICONINFORMATION);
          ShowStep(0);
          if (ListViewFiles->CanFocus() && IsWindowVisible(ListViewFiles->GetHandle())) ListViewFiles->SetFocus();
        } else {
          SetModalResult(mrOk);
        }
      }
    }
    // A run the user stopped still tells how the files it converted were written.
    if (!Application->GetTerminated()) ReportFormatNotes();
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}
