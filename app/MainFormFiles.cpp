// File commands: new, open (dialog, drop, command line, recent files), close, and
// the save road with its format dialogs.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>

#include "app/BusyCursor.h"
#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/Drives.h"
#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "app/OutputFormatSettings.h"
#include "app/ValueTables.h"
#include "app/WorkName.h"
#include "app/dialogs/FormatSettingsDialog.h"
#include "app/dialogs/LoadCDForm.h"
#include "app/dialogs/NewFileForm.h"
#include "engine/devices/TAudioPlayer2.h"
#include "engine/disk/EngineError.h"
#include "engine/disk/FileIdentity.h"
#include "engine/document/FileChangeText.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/effects/AudioTransform2.h"
#include "engine/files/AudioLameEnc.h"
#include "engine/files/SaveFormats.h"
#include "engine/files/TAudioInformation2.h"
#include "engine/files/WavFile.h"
#include "engine/store/WorkingFolder.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/FileUtils.h"
#include "framework/StartupTrace.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "suite/bars/BarMRUListItem.h"

namespace {

// The save dialog's types, in the order of the formats.
std::string SaveFilter() {
  std::string Filter;
  for (const TSaveFormatType& Type : SaveFormatTypes)
    Filter += std::string(Filter.empty() ? "" : "|") + Type.TypeName + " (*" + Type.Ext + ")|*" + Type.Ext;
  return Filter;
}

// The format a file name asks for; false for any other extension.
bool SaveFormatOf(const std::string& FileName, TSaveFormat& Format) {
  const TSaveFormatType* Type = SaveFormatOfExt(ExtractFileExt(FileName));
  if (Type) Format = Type->Format;
  return Type != nullptr;
}

// The question before the document replaces its own file at Name, when the
// writer cannot keep what that file holds: more channels than the document's
// stereo mix, or a WAV coding it does not write. Empty when nothing is lost.
std::string ReplacementQuestion(const std::string& Name, TSaveFormat Format, int MixedChannels) {
  TWavCoding Coding;
  bool Coded = false;
  try {
    Coded = Format == TSaveFormat::Wav && FileExists(Name) && ReadWavCoding(Name, Coding) && !Coding.IsWritten();
  } catch (const EAudioError&) {
    // A header that cannot be read says nothing of what the file holds.
  }
  if (!Coded && MixedChannels <= 0) return {};
  std::string Says = "\"" + Name + "\"", Replaces;
  if (MixedChannels > 0) {
    const std::string N = std::to_string(MixedChannels);
    Says += " has " + N + " channels; the document holds their stereo mix.";
    Replaces = "the " + N + " channels of the file with the 2 of the mix";
  }
  if (Coded) {
    const std::string Kind = WavCodingName(Coding.Tag);
    Says += (MixedChannels > 0 ? " It holds " : " holds ") + Kind + " audio, which Sonvelt does not write.";
    Replaces += (Replaces.empty() ? "the " + Kind + " audio of the file" : ", and its " + Kind + " audio") +
                " with uncompressed audio";
  }
  return Says + " Saving replaces " + Replaces + ".\r\n\r\nDo you want to replace it?";
}

// By name, or, for files that exist, by what the system says they are: one file
// has other names too (another drive's view of its folder, a short name).
bool SameFile(const std::string& A, const std::string& B) {
  if (AnsiSameText(ExpandFileName(A), ExpandFileName(B))) return true;
  const TFileIdentity Identity = IdentityAtPath(A);
  return Identity.Known && Identity == IdentityAtPath(B);
}

// The audio a save writes, as the questions name it.
std::string WrittenAudioText(TAudioEditor2* E, bool SelectionOnly) {
  const int64_t Length = SelectionOnly ? E->GetSelEnd() - E->GetSelStart() : E->GetLength();
  if (Length <= 0) return "no audio";
  return SampleTimeText(E, Length) + (SelectionOnly ? " of audio (the selection)" : " of audio");
}

// The types the save dialog lists, in the order of its filter.
const std::vector<std::string>& SaveTypeExts() {
  static const std::vector<std::string> Exts = [] {
    std::vector<std::string> List;
    for (const TSaveFormatType& Type : SaveFormatTypes) List.push_back(Type.Ext);
    return List;
  }();
  return Exts;
}

// The extension the save dialog gives a name typed without one: its filter's.
std::string SaveDialogExt(const TSaveDialog* Dialog) {
  const int Index = Dialog->GetFilterIndex();
  return Index >= 1 && Index <= static_cast<int>(SaveTypeExts().size()) ? SaveTypeExts()[Index - 1]
                                                                        : "." + Dialog->GetDefaultExt();
}

// The name the save dialog offers Doc, without an extension: free under every
// type the dialog lists, since switching the type keeps the name, other than the
// document's own file in a whole-document save. An untitled document is offered
// "Untitled" with the first free number from its own, in Folder; a document whose
// file a save of other audio replaced is offered a free name beside that file.
std::string OfferedSaveName(const TChildForm* Doc, bool SelectionOnly, const std::string& Folder) {
  const std::vector<std::string>& Exts = SaveTypeExts();
  if (Doc->Untitled && Doc->ReplacedFile.empty()) {
    std::string Dir = ExtractFilePath(Doc->FileName);
    if (Dir.empty()) Dir = Folder;
    return FirstFreeNumberedName(Dir + "Untitled", static_cast<int>(Doc->GetTag()), "", Exts);
  }
  const std::string Base = StripFileExt(Doc->Untitled ? Doc->ReplacedFile : Doc->FileName);
  // Its own file is offered only where it can be written.
  const bool OwnFree = !SelectionOnly && !Doc->Untitled && !FileIsReadOnly(Doc->FileName);
  if (std::none_of(Exts.begin(), Exts.end(), [&](const std::string& Ext) {
        return FileExists(Base + Ext) && !(OwnFree && SameFile(Base + Ext, Doc->FileName));
      }))
    return Base;
  return FirstFreeNumberedName(Base + "(", 1, ")", Exts);
}

// The name the save dialog offers for a region called Region, without an
// extension: made one the system creates a file of as the export makes it, cut
// to fit beside the document's file, and free under every type the dialog lists,
// on the disk and among the open documents' files (OpenFile).
std::string OfferedRegionName(const TChildForm* Doc, const std::string& Region, const std::string& Folder,
                              const std::function<bool(const std::string&)>& OpenFile) {
  std::string Dir = Doc->Untitled ? std::string() : ExtractFilePath(Doc->FileName);
  if (Dir.empty()) Dir = Folder;
  const std::vector<std::string>& Exts = SaveTypeExts();
  const auto OtherType = [&](const std::string& Path) {
    return std::any_of(Exts.begin(), Exts.end(), [&](const std::string& Ext) {
      const std::string Typed = ChangeFileExt(Path, Ext);
      return FileExists(Typed) || OpenFile(Typed);
    });
  };
  return StripFileExt(MakeUniqueFileName(SafeFileName(Region) + Exts.front(), Dir, OtherType, true));
}

}  // namespace

void TMainForm::CreateServers() {
  LameEnc = TAudioEditor2LameEnc::Create(this);
  // The preview and analysis servers open their devices only when first used.
  AudioInfo = TAudioInformation2::Create(this);
  AudioPlayer = TAudioPlayer2::Create(this);
  AudioPlayer->OnEndPlay = Bind(this, &TMainForm::AudioPlayerEndPlay);
  AudioTransform = TAudioTransform2::Create(this);
  AudioTransform->OnTransformBlock = Bind(this, &TMainForm::AudioTransformTransformBlock);
  AudioTransform->OnEndTransform = Bind(this, &TMainForm::AudioTransformEndTransform);
  OpenDialog = TOpenDialog::Create(this);
  OpenDialog->SetFilter(AudioFilesFilter());
  OpenDialog->SetOptions({ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing});
  SaveDialog = TSaveDialog::Create(this);
  SaveDialog->SetFilter(SaveFilter());
  SaveDialog->SetDefaultExt("wav");
  // The replace question is the program's own (below): one question, which
  // names what an open document's file holds.
  SaveDialog->SetOptions({ofHideReadOnly, ofPathMustExist, ofEnableSizing});
}

// --- The user's answers ---

bool TMainForm::ExecuteOpenDialog(std::vector<std::string>& Files) {
  OpenDialog->SetFileName("");
  OpenDialog->SetInitialDir(GlobalVarsRecord->LastOpenDir);
  if (!OpenDialog->Execute()) return false;
  Files.clear();
  for (int I = 0; I < OpenDialog->GetFiles()->GetCount(); ++I) Files.push_back(OpenDialog->GetFiles()->GetStrings(I));
  return !Files.empty();
}

bool TMainForm::ExecuteOpenDialog(std::string& FileName) {
  std::vector<std::string> Files;
  if (!ExecuteOpenDialog(Files)) return false;
  if (Files.size() > 1) {
    AskUser("Several files were named: choose one file here.", MB_OK | MB_ICONERROR);
    return false;
  }
  FileName = Files[0];
  return true;
}

bool TMainForm::ExecuteSaveDialog(std::string& FileName) {
  SaveDialog->SetFileName(FileName);
  if (!SaveDialog->Execute()) return false;
  // A list of names comes back without the dialog's replace question: none is written.
  if (SaveDialog->GetFiles()->GetCount() > 1) {
    AskUser("Several file names were typed: a document is saved under one name.", MB_OK | MB_ICONERROR);
    return false;
  }
  FileName = SaveDialog->GetFileName();
  return true;
}

bool TMainForm::RunFormatDialog(TSaveFormat Format, const TAudioShape& Document, TOutputChoice& Choice) {
  return RunFormatSettingsDialog(this, static_cast<int>(Format), Document, Choice);
}

bool TMainForm::RunLoadCDDialog(std::string& TrackPath) {
  TLoadCDForm* Dialog = TLoadCDForm::Create(this);
  bool Ok = false;
  try {
    CentreOnOpener(Dialog, this);
    Ok = Dialog->ShowModal() == mrOk;
    if (Ok) TrackPath = Dialog->ChosenTrackPath();
  } catch (...) {
    Free(Dialog);
    throw;
  }
  Free(Dialog);
  return Ok && !TrackPath.empty();
}

bool TMainForm::RunNewFileDialog(int& Rate, int& Channels) {
  if (!RunSettingsDialog<TNewFileForm>(this)) return false;
  const TGlobalVars& G = *GlobalVarsRecord;
  Rate = NewFileSampleRateFromIndex(G.DefNewFileSampleRate);
  Channels = G.DefNewFileChannels == 1 ? 1 : 2;
  return Rate > 0;
}

// --- Opening ---

void TMainForm::UpdateCommands() {
  ActionList->UpdateActions();
  InitiateAction();
}

TChildForm* TMainForm::OpenIntoNewDocument(const std::string& Path, bool Untitled) {
  TChildForm* Doc = NewDocumentWindow();
  // The new window's number names an untitled document.
  Doc->SetDocumentFileName(Untitled ? "Untitled" + std::to_string(DocumentCounter) : Path);
  Doc->Untitled = Untitled;
  // Before the open: the audio of a coded file is decoded into the working
  // folder the user chose.
  ApplyWorkingFolderTo(Doc->AudioEditor);
  // The commands are drawn for the document being filled, not for the one in
  // front before (or the defaults of a start): no idle moment comes until the
  // open and its boxes are over.
  Doc->Opening = true;
  UpdateCommands();
  try {
    Doc->AudioEditor->OpenAudioFile(Path, 0);
    TraceStartup("file opened");
  } catch (...) {
    // A file that was not read leaves no document: the window made for it goes
    // before the user hears why, and the commands are as they were.
    Free(Doc);
    Application->UpdateActions();
    throw;
  }
  Doc->Opening = false;
  UpdateCommands();
  return Doc;
}

TChildForm* TMainForm::OpenDocument(const std::string& Path, bool PlayAfter) {
  TGlobalVars& G = *GlobalVarsRecord;
  TChildForm* Doc = OpenIntoNewDocument(Path, false);
  G.LastOpenDir = ExtractFilePath(Path);
  Doc->MarkSaved();
  AddRecentFile(Path);
  if (G.OP_TileFormAfter) ActionTileHorizontalExecute(this);
  // A damaged file opens with what it holds; the user learns what is missing.
  ReportReadWarning(Doc->AudioEditor);
  if (PlayAfter && G.OP_PlayAfterOpened) ActionPlayExecute(this);
  RefreshPositionDisplay(this);
  TraceStartup("open steps done");
  return Doc;
}

void TMainForm::ReportReadWarning(TAudioEditor2* Editor) {
  if (const std::string Warning = Editor->GetOpenWarning(); !Warning.empty()) AskUser(Warning, MB_OK | MB_ICONWARNING);
}

void TMainForm::ActionOpenFileExecute(TObject*) {
  std::vector<std::string> Files;
  if (!ExecuteOpenDialog(Files)) return;
  // Each file named opens in its own window; a name that is no file gets none,
  // and one that fails to open does not keep the others from opening.
  std::string NotFound;
  for (const std::string& Path : Files) {
    if (!FileExists(Path)) {
      NotFound += (NotFound.empty() ? "" : "\r\n") + Path + " was not found.";
      continue;
    }
    try {
      OpenDocument(Path);
    } catch (...) {
      Application->HandleException(this);
    }
  }
  if (!NotFound.empty()) AskUser(NotFound, MB_OK | MB_ICONERROR);
}

void TMainForm::WMDropFiles(HDROP Drop) {
  std::string Path;
  const UINT Count = DragQueryFileW(Drop, 0xFFFFFFFF, nullptr, 0);
  if (Count == 1) {
    const UINT Length = DragQueryFileW(Drop, 0, nullptr, 0);
    std::wstring Name(Length + 1, L'\0');
    DragQueryFileW(Drop, 0, Name.data(), Length + 1);
    Name.resize(Length);
    Path = WideToUtf8(Name);
  }
  DragFinish(Drop);
  if (Path.empty() || DirectoryExists(Path) || !FileExists(Path) || !IsSupportedAudioExt(ExtractFileExt(Path))) return;
  TBusyScope Busy;
  OpenDocument(Path);
}

void TMainForm::RecentFileClick(const std::string& Path) {
  if (!FileExists(Path)) {
    dxBarMRUFiles->RemoveEntry(Path);
    AskUser(Path + " was not found.", MB_OK | MB_ICONERROR);
    return;
  }
  // The opened file stays at the top of the list.
  OpenDocument(Path, false);
}

void TMainForm::ActionLoadCDExecute(TObject*) {
  TBusyScope Busy;
  if (CDDriveCount() == 0) {
    AskUser(
        "No CD-ROM drivres have been detected. If you do have a CD-ROM drive installed but see this message "
        "please read the Help topic relating to Loading CD Tracks.",
        MB_OK | MB_ICONERROR);
    return;
  }
  std::string Path;
  if (!RunLoadCDDialog(Path)) return;
  if (!FileExists(Path)) {
    AskUser(Path + " was not found.", MB_OK | MB_ICONERROR);
    return;
  }
  OpenCDTrack(Path);
}

TChildForm* TMainForm::OpenCDTrack(const std::string& Path) {
  const TGlobalVars& G = *GlobalVarsRecord;
  TChildForm* Doc = OpenIntoNewDocument(Path, true);
  // The track exists only on the disc: the document is unsaved from the start.
  Doc->AudioEditor->SetTag(DocumentModified);
  if (G.OP_TileFormAfter) ActionTileHorizontalExecute(this);
  RefreshPositionDisplay(this);
  TraceStartup("open steps done");
  return Doc;
}

void TMainForm::ActionNewFileExecute(TObject*) {
  TGlobalVars& G = *GlobalVarsRecord;
  int Rate = G.OP_DefSample, Channels = G.OP_DefChannel;
  if (G.OP_PromptNewFile && !RunNewFileDialog(Rate, Channels)) return;
  TChildForm* Doc = NewUntitledDocument(Rate, Channels);
  Doc->MarkSaved();
  if (G.OP_TileFormAfter) ActionTileHorizontalExecute(this);
  RefreshPositionDisplay(this);
}

void TMainForm::ActionCloseFileExecute(TObject*) {
  if (TChildForm* Doc = ActiveDocument()) Doc->Close();
}

// --- Saving ---

void TMainForm::ActionSaveFileExecute(TObject*) { SaveDocument(false, false); }
void TMainForm::ActionSaveAsExecute(TObject*) { SaveDocument(true, false); }
void TMainForm::ActionSaveSelectExecute(TObject*) { SaveDocument(true, true); }

bool TMainForm::SaveDocument(bool SaveAs, bool SelectionOnly) {
  return SaveDocumentOf(ActiveDocument(), SaveAs, SelectionOnly);
}

bool TMainForm::SaveRegionAs(const std::string& RegionName) {
  TChildForm* Doc = ActiveDocument();
  if (!Doc) return false;
  return SaveDocumentOf(Doc, true, true,
                        OfferedRegionName(Doc, RegionName, UntitledSaveFolder(),
                                          [this](const std::string& Path) { return NamesOpenFile(Path); }));
}

bool TMainForm::QueryCloseDocument(TChildForm* Doc) {
  const bool Take = TakeWaitsFor(Doc);
  const std::string Question =
      Take ? TakeQuestion(Doc) : "Do you want to save the changes you made to \"" + Doc->GetCaption() + "\"?";
  const int Answer = AskUser(CloseQuestion(Question, Take), MB_YESNOCANCEL | MB_ICONQUESTION);
  TakeAnswered(Doc, Answer);
  if (Answer == IDNO) return true;
  if (Answer != IDYES) return false;
  return SaveDocumentOf(Doc, false, false);
}

bool TMainForm::SaveDocumentOf(TChildForm* Doc, bool SaveAs, bool SelectionOnly, std::string Offer) {
  if (!Doc) return false;
  // A change of its files is told before the name is chosen: one of its own
  // file leaves the document in no file, and the save then asks for a name.
  Doc->AudioEditor->TellFileChanges();
  TSaveFormat Format{};
  std::string Name = Doc->FileName;
  // A document without a file of its own, or in a format we do not write, is named
  // first, as Save As does; so is one whose file turns out read-only.
  for (bool Named = SaveAs || Name.empty() || Doc->Untitled || !SaveFormatOf(Name, Format);; Named = true) {
    if (Named) {
      // Accepting the offer with Enter writes over no file the document does not hold.
      Name = Offer.empty() ? OfferedSaveName(Doc, SelectionOnly, UntitledSaveFolder()) : Offer;
      Offer.clear();
      if (!ExecuteSaveDialog(Name)) return false;
      Name = SaveNameOfType(Name, SaveDialogExt(SaveDialog));
      // A name the system keeps for a device would open the device, not a file:
      // said before any setup, and the dialog comes back offering it made a name.
      if (const std::string Device = DeviceNameOf(ExtractFileName(Name)); !Device.empty()) {
        AskUser("\"" + ExtractFileName(Name) + "\" cannot be saved: \"" + Device +
                    "\" is the name of a device, which the system keeps for itself with any extension, so no "
                    "file can have it.\r\n\r\nSave under another name.",
                MB_OK | MB_ICONERROR);
        Offer = StripFileExt(ExtractFilePath(Name) + SafeFileName(ExtractFileName(Name)));
        if (SaveFormatOf(Name, Format)) SaveDialog->SetFilterIndex(static_cast<int>(Format) + 1);
        continue;
      }
      // A file there is asked about once: here, unless the save is the
      // document's own or a question below names what the file holds.
      const bool OwnOrAskedBelow = (!SelectionOnly && !Doc->Untitled && SameFile(Name, Doc->FileName)) ||
                                   !DocumentsHoldingFile(Name, Doc, SelectionOnly).empty() ||
                                   !DocumentsReadingFile(Name, Doc).empty();
      if (FileExists(Name) && !OwnOrAskedBelow &&
          AskUser("\"" + OnDiskName(Name) + "\" already exists.\r\n\r\nDo you want to replace it?",
                  MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return false;
    }
    // The document keeps its name and the list stays as it was until a file is written.
    if (!SaveFormatOf(Name, Format)) {
      AskUser("\"" + Name + "\" cannot be saved: Sonvelt saves WAV, MP3, OGG and WMA files, and \"" +
                  ExtractFileExt(Name) +
                  "\" is none of them.\r\n\r\n"
                  "Save the document under a name of one of those types.",
              MB_OK | MB_ICONERROR);
      return false;
    }
    // Refused before the format is asked for; the file keeps its audio and its
    // attributes, and the save dialog offers a free name beside it.
    if (!FileIsReadOnly(Name)) break;
    AskUser("\"" + Name + "\" is read-only and cannot be overwritten. Save the document under another name.",
            MB_OK | MB_ICONERROR);
    SaveDialog->SetFilterIndex(static_cast<int>(Format) + 1);
  }
  TAudioEditor2* E = Doc->AudioEditor;
  if (!MayWriteOverOpenFile(Name, Doc, SelectionOnly)) return false;
  // What the writer cannot keep of the document's own file is not lost unasked.
  const bool OwnFile = !Doc->Untitled && SameFile(Name, Doc->FileName);
  if (OwnFile)
    if (const std::string Question = ReplacementQuestion(Name, Format, E->GetMixedChannels());
        !Question.empty() && AskUser(Question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return false;
  TOutputChoice Choice;
  // At the session's end the document is written in its own format with the
  // format's stored settings: a dialog would stand in the end's way.
  if (!FAnsweringEnd && !RunFormatDialog(Format, DocumentShape(*E), Choice)) return false;
  ApplyOutputFormatTo(E, Format, Choice);
  // Only now is the format known. Another file takes what stays true without a
  // word: the document's own file still holds the rest.
  if (OwnFile)
    if (const std::string Dropped = E->GetChunksDroppedBySave(SelectionOnly, SaveFormatType(Format).Code);
        !Dropped.empty() && AskUser("\"" + Name +
                                        "\" holds marks and values that do not fit the audio being saved any more. "
                                        "Saving over it drops " +
                                        Dropped + ".\r\n\r\nDo you want to save it?",
                                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return false;
  // Tags that could not be read whole are said once, as the file is written, and
  // so are those the written format has no place for (information: the file is
  // whole, as the batch says it); at the session's end nothing more is asked.
  const bool Tell = !Doc->Untitled && !FAnsweringEnd;
  const std::string TagDamage = Tell ? TagReadDamageNotice(E->GetTags(), Doc->FileName, Name) : std::string();
  const std::string TagsLeft = Tell ? TagsLeftBehindNotice(E->GetTags(), Doc->FileName, Name) : std::string();
  {
    const TWorkName Work("the save of \"" + ExtractFileName(Name) + "\"");
    E->SaveAudioFile(Name, SelectionOnly, SaveFormatType(Format).Code);
  }
  OpenFileWrittenOver(Name, Doc, SelectionOnly);
  if (!TagDamage.empty()) AskUser(TagDamage, MB_OK | MB_ICONWARNING);
  if (!TagsLeft.empty()) AskUser(TagsLeft, MB_OK | MB_ICONINFORMATION);
  if (!SelectionOnly) {
    // Only a whole-document save makes the document that file.
    Doc->SetDocumentFileName(Name);
    Doc->Untitled = false;
    Doc->ReplacedFile.clear();
    Doc->MarkSaved();
  }
  AddRecentFile(Name);
  return true;
}

std::string TMainForm::UntitledSaveFolder() {
  const std::string& Last = GlobalVarsRecord->LastOpenDir;
  return IncludeBackslash(!Last.empty() && DirectoryExists(Last) ? Last : GetCurrentDir());
}

std::vector<TChildForm*> TMainForm::DocumentsHoldingFile(const std::string& Path, TChildForm* Writer,
                                                         bool SelectionOnly) {
  std::vector<TChildForm*> Holders;
  for (TChildForm* Doc : FDocuments)
    if (!Doc->Untitled && SameFile(Doc->FileName, Path) && (Doc != Writer || SelectionOnly)) Holders.push_back(Doc);
  return Holders;
}

std::vector<TChildForm*> TMainForm::DocumentsReadingFile(const std::string& Path, TChildForm* Writer) {
  std::vector<TChildForm*> Readers;
  if (!FileExists(Path)) return Readers;
  for (TChildForm* Doc : FDocuments)
    if (Doc != Writer && (Doc->Untitled || !SameFile(Doc->FileName, Path)) && Doc->AudioEditor->ReadsFile(Path))
      Readers.push_back(Doc);
  return Readers;
}

bool TMainForm::MayWriteOverOpenFile(const std::string& Path, TChildForm* Writer, bool SelectionOnly) {
  const std::vector<TChildForm*> Holders = DocumentsHoldingFile(Path, Writer, SelectionOnly);
  const std::vector<TChildForm*> Readers = Holders.empty() ? DocumentsReadingFile(Path, Writer) : Holders;
  if (Holders.empty() && Readers.empty()) return true;
  const std::string Audio = WrittenAudioText(Writer->AudioEditor, SelectionOnly);
  std::string Question;
  if (std::find(Holders.begin(), Holders.end(), Writer) != Holders.end()) {
    Question = "\"" + Path + "\" is this document's own file. Saving the selection replaces everything in it with " +
               Audio + ": the rest of the document is then in no file until you save it whole.";
  } else if (!Holders.empty()) {
    Question = "\"" + Path + "\" is the file of a document open in Sonvelt. Saving replaces everything in it with " +
               Audio + ": that document is then in no file until you save it.";
  } else {
    std::string Names;
    for (size_t I = 0; I < Readers.size(); ++I)
      Names += std::string(I == 0                    ? ""
                           : I + 1 == Readers.size() ? " and "
                                                     : ", ") +
               "\"" + Readers[I]->GetCaption() + "\"";
    const bool One = Readers.size() == 1;
    Question = "\"" + Path + "\" holds audio that " + (One ? "the document " : "the documents ") + Names +
               " took in and " + (One ? "reads" : "read") + " from there. Saving replaces everything in it with " +
               Audio + "; " + (One ? "that document keeps" : "those documents keep") + " the audio " +
               (One ? "it" : "they") + " took.";
  }
  return AskUser(Question + "\r\n\r\nDo you want to replace it?", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void TMainForm::EditorFileChanged(TObject* Sender, std::string& Message) {
  for (TChildForm* Doc : FDocuments) {
    if (Doc->AudioEditor != Sender) continue;
    // What is told of a document is told over it.
    if (ActiveDocument() != Doc) {
      if (Doc->GetWindowState() == wsMinimized) Doc->SetWindowState(wsNormal);
      Doc->Show();
    }
    const std::vector<std::string>& Changed = Doc->AudioEditor->GetFileChange().Files;
    const bool Own = !Doc->Untitled && std::any_of(Changed.begin(), Changed.end(), [&](const std::string& Path) {
      return SameFile(Path, Doc->FileName);
    });
    if (!Own) {
      // Audio taken from another file: modified when some of it was lost.
      Doc->FollowRevision();
      return;
    }
    // Its file holds another program's audio now: a save asks where, as for a
    // file another document saved over, and replaces that audio only when asked.
    Doc->MarkFileReplaced();
    Message += kFileChangeInNoFile;
    return;
  }
}

void TMainForm::EditorFileNotice(TObject*, const std::string& Message) { AskUser(Message, MB_OK | MB_ICONINFORMATION); }

void TMainForm::OpenFileWrittenOver(const std::string& Path, TChildForm* Writer, bool SelectionOnly) {
  // Their file no longer holds them at any revision: closing them asks. The
  // save was asked about and is told so: no other program changed the file.
  for (TChildForm* Holder : DocumentsHoldingFile(Path, Writer, SelectionOnly)) {
    Holder->MarkFileReplaced();
    Holder->AudioEditor->LetGoOfNamedFile();
  }
}

int TMainForm::MayReplaceExportedFiles(const std::vector<std::string>& Existing, size_t Others) {
  if (Existing.empty()) return IDYES;
  const bool One = Existing.size() == 1;
  // A long list stays short enough for the box to fit the screen.
  constexpr size_t Shown = 10;
  std::string Names;
  for (size_t I = 0; I < Existing.size() && I < Shown; ++I) Names += OnDiskName(Existing[I]) + "\r\n";
  if (Existing.size() > Shown) Names += "and " + std::to_string(Existing.size() - Shown) + " more\r\n";
  const std::string Them = One ? "it" : "them";
  const std::string Question =
      std::string(One ? "This file exists already:" : "These files exist already:") + "\r\n\r\n" + Names +
      "\r\nDo you want to replace " + Them + "?\r\n\r\n" +
      (Others == 0 ? "No and Cancel keep " + Them + " and export nothing."
                   : "No keeps " + Them + " and exports only the other " +
                         (Others == 1 ? std::string("region.") : std::to_string(Others) + " regions.") +
                         " Cancel exports nothing.");
  // Cancel is there so that Escape and the close box leave everything as it was.
  return AskUser(Question, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
}

void TMainForm::ApplyWorkingFolder() {
  if (TAudioEditor2* E = ActiveEditor()) ApplyWorkingFolderTo(E);
}

void TMainForm::ApplyWorkingFolderTo(TAudioEditor2* Editor) {
  const TGlobalVars& G = *GlobalVarsRecord;
  Editor->SetWorkingFolder(WorkingFolderFor(G.OP_UseDefFolder, G.OP_WorkingFolder));
}

TChildForm* TMainForm::NewUntitledDocument(int Rate, int Channels, TSampleSize Size) {
  TChildForm* Doc = NewDocumentWindow();
  Doc->SetDocumentFileName("Untitled" + std::to_string(DocumentCounter));
  Doc->Untitled = true;
  try {
    Doc->AudioEditor->NewAudioFile(Rate, Channels, Size);
  } catch (...) {
    // A document that could not be made leaves no empty window to save at exit.
    Doc->MarkSaved();
    Free(Doc);
    throw;
  }
  ApplyWorkingFolderTo(Doc->AudioEditor);
  return Doc;
}

TChildForm* TMainForm::PutFileIntoDocument(TChildForm* Doc, const std::string& Path, int Rate, int Channels) {
  if (!Doc) {
    Doc = NewUntitledDocument(Rate, Channels);
    Doc->AudioEditor->SetTag(DocumentModified);
    Doc->AudioEditor->InsertFile(Path);
    Doc->AudioEditor->ClearUndoHistory();
    TileIfAsked();
  } else {
    Doc->AudioEditor->InsertFile(Path);
  }
  Doc->AudioEditor->SetTag(DocumentModified);
  return Doc;
}

void TMainForm::ApplyWavOutputFormat() { ApplyOutputFormatTo(ActiveEditor(), TSaveFormat::Wav, TOutputChoice{}); }
void TMainForm::ApplyMp3OutputFormat() { ApplyOutputFormatTo(ActiveEditor(), TSaveFormat::Mp3, TOutputChoice{}); }
void TMainForm::ApplyOggOutputFormat() { ApplyOutputFormatTo(ActiveEditor(), TSaveFormat::Ogg, TOutputChoice{}); }
void TMainForm::ApplyWmaOutputFormat() { ApplyOutputFormatTo(ActiveEditor(), TSaveFormat::Wma, TOutputChoice{}); }

void TMainForm::ApplyOutputFormatTo(TAudioEditor2* Editor, TSaveFormat Format, const TOutputChoice& Choice) {
  if (!Editor) return;
  ApplyOutputFormatSettings(*Editor->GetFileFormat(), *LameEnc, Format, DocumentShape(*Editor), Choice);
}
