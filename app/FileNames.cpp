#include "app/FileNames.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "engine/disk/EngineError.h"
#include "engine/disk/OutputFile.h"
#include "framework/Exceptions.h"
#include "framework/FileUtils.h"
#include "framework/Format.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"

std::string IncludeBackslash(const std::string& Path) { return IncludeTrailingPathDelimiter(Path); }

std::string StripFileExt(const std::string& Path) { return ChangeFileExt(Path, ""); }

namespace {

// The end of the word of a device name that Name begins with (the part before
// its first dot, without the blanks that end it, as the system reads it), or
// npos when it names no device.
size_t DeviceWordEnd(const std::string& Name) {
  size_t End = std::min(Name.find('.'), Name.size());
  while (End > 0 && Name[End - 1] == ' ') --End;
  std::string Word = Name.substr(0, End);
  for (char& C : Word)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  for (const char* Device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (Word == Device) return End;
  const std::string Stem = Word.substr(0, 3), Number = Word.size() > 3 ? Word.substr(3) : std::string();
  if (Stem != "COM" && Stem != "LPT") return std::string::npos;
  // A digit, or the superscript one, two or three.
  const bool Digit = Number.size() == 1 && Number[0] >= '0' && Number[0] <= '9';
  const bool Superscript = Number == "\xC2\xB9" || Number == "\xC2\xB2" || Number == "\xC2\xB3";
  return Digit || Superscript ? End : std::string::npos;
}

// The longest path and file name, in UTF-16 units, of a file a writer creates
// through its temporary file beside it.
constexpr size_t LongestWrittenPath = MAX_PATH - 1 - kTemporaryNameRoom;
constexpr size_t LongestWrittenName = 255 - kTemporaryNameRoom;

// Dir + Base + Tail, Base cut to fit.
std::string FitName(const std::string& Dir, const std::string& Base, const std::string& Tail) {
  const size_t DirUnits = Utf8ToWide(Dir).size(), TailUnits = Utf8ToWide(Tail).size();
  std::wstring Units = Utf8ToWide(Base);
  const auto RoomLeft = [](size_t Longest, size_t Used) { return Longest > Used ? Longest - Used : 0; };
  size_t Room = std::max<size_t>(
      1, std::min(RoomLeft(LongestWrittenPath, DirUnits + TailUnits), RoomLeft(LongestWrittenName, TailUnits)));
  if (Units.size() <= Room) return Dir + Base + Tail;
  // A character of two units stays whole.
  if (Units[Room - 1] >= 0xD800 && Units[Room - 1] <= 0xDBFF) Room = Room > 1 ? Room - 1 : 2;
  Units.resize(Room);
  // A name the cut leaves ending in a blank or a dot would show one before the
  // extension, and one without an extension would lose it.
  while (Units.size() > 1 && (Units.back() == L' ' || Units.back() == L'.')) Units.pop_back();
  if (Units.back() == L' ' || Units.back() == L'.') Units.back() = L'_';
  std::string Cut = WideToUtf8(Units);
  // What is left may be a device's name again: its last character gives way.
  if (DeviceWordEnd(Cut) != std::string::npos) {
    while (!Cut.empty() && (static_cast<unsigned char>(Cut.back()) & 0xC0) == 0x80) Cut.pop_back();
    if (!Cut.empty()) Cut.back() = '_';
  }
  return Dir + Cut + Tail;
}

}  // namespace

std::string MakeUniqueFileName(const std::string& FileName, const std::string& Folder,
                               const std::function<bool(const std::string& Path)>& Taken, bool Fit) {
  const std::string Dir = IncludeBackslash(Folder);
  const auto Free = [&](const std::string& Path) { return !FileExists(Path) && !(Taken && Taken(Path)); };
  const std::string Base = StripFileExt(FileName);
  const std::string Ext = FileName.substr(Base.size());
  const auto Named = [&](const std::string& Tail) { return Fit ? FitName(Dir, Base, Tail) : Dir + Base + Tail; };
  std::string Result = Named(Ext);
  if (Free(Result)) return Result;
  for (int N = 1; N < 32768; ++N) {
    Result = Named(Format("(%d)%s", {N, Ext}));
    if (Free(Result)) break;
  }
  return Result;
}

std::string MoveToUniqueFileName(const std::string& Source, const std::string& FileName, const std::string& Folder) {
  // Each name MakeUniqueFileName finds free is tried at once: one that a file
  // took since it was looked at counts as taken, and the next is tried.
  return MakeUniqueFileName(FileName, Folder, [&](const std::string& Path) {
    return !AsAudioError([&] { return MoveToFreeName(Source, Path); });
  });
}

std::string FittedFileName(const std::string& FileName, const std::string& Folder) {
  const std::string Base = StripFileExt(FileName);
  return FitName(IncludeBackslash(Folder), Base, FileName.substr(Base.size()));
}

std::string FirstFreeNumberedName(const std::string& Stem, int First, const std::string& Suffix,
                                  const std::vector<std::string>& Exts) {
  const auto Taken = [&](int N) {
    const std::string Name = Stem + std::to_string(N) + Suffix;
    return std::any_of(Exts.begin(), Exts.end(), [&](const std::string& Ext) { return FileExists(Name + Ext); });
  };
  int N = std::max(First, 1);
  while (N < INT_MAX && Taken(N)) ++N;
  return Stem + std::to_string(N) + Suffix;
}

bool IsUsablePath(const std::string& Path) {
  const std::wstring W = Utf8ToWide(Path);
  if (W.empty() || W.size() >= MAX_PATH) return false;
  if (std::any_of(W.begin(), W.end(), [](wchar_t C) { return C < L' '; })) return false;
  const bool Drive = W.size() >= 3 && (W[0] | 0x20) >= L'a' && (W[0] | 0x20) <= L'z' && W[1] == L':' && W[2] == L'\\';
  const bool Share = W.size() >= 3 && W[0] == L'\\' && W[1] == L'\\' && W[2] != L'\\';
  return Drive || Share;
}

std::string NearestExistingFolder(const std::string& Path) {
  for (std::string Folder = Path; IsUsablePath(Folder);) {
    if (DirectoryExists(Folder)) return Folder;
    const std::string Here = ExcludeTrailingPathDelimiter(Folder);
    std::string Parent = ExtractFileDir(Here);
    // A drive that is not there has no parent left to try.
    if (Parent.size() >= Here.size()) break;
    Folder = std::move(Parent);
  }
  return {};
}

std::string ReplaceInvalidFileChars(const std::string& Name, const std::string& Replacement) {
  std::string Result = Name;
  for (const char* Bad : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"})
    Result = StringReplace(Result, Bad, Replacement, {rfReplaceAll});
  return Result;
}

std::string SafeFileName(const std::string& Name) {
  std::string Result = ReplaceInvalidFileChars(Name, "_");
  for (char& C : Result)
    if (static_cast<unsigned char>(C) < 0x20) C = '_';
  // Blanks and dots at the end would stand before the extension, and the system
  // drops them where no extension follows: no road keeps them.
  while (!Result.empty() && (Result.back() == ' ' || Result.back() == '.')) Result.pop_back();
  if (Result.empty()) Result = "_";
  if (const size_t End = DeviceWordEnd(Result); End != std::string::npos) Result.insert(End, "_");
  return Result;
}

std::string DeviceNameOf(const std::string& FileName) {
  const size_t End = DeviceWordEnd(FileName);
  return End == std::string::npos ? std::string() : FileName.substr(0, End);
}

std::string OnDiskName(const std::string& Path) {
  // The root (a drive, or a share's server and name) is kept as written.
  size_t At = 0;
  if (Path.rfind("\\\\", 0) == 0) {
    At = 2;
    for (int Part = 0; Part < 2 && At != std::string::npos; ++Part) At = Path.find('\\', At + 1);
  } else {
    At = Path.find('\\');
  }
  std::string Result = Path.substr(0, std::min(At, Path.size()));
  while (At != std::string::npos && At < Path.size()) {
    const size_t Next = Path.find('\\', At + 1);
    const std::string Name = Path.substr(At + 1, Next == std::string::npos ? std::string::npos : Next - At - 1);
    Result += '\\';
    WIN32_FIND_DATAW Found;
    const HANDLE Search = Name.empty() || Name.find_first_of("*?") != std::string::npos || Name == "." || Name == ".."
                              ? INVALID_HANDLE_VALUE
                              : FindFirstFileW(Utf8ToWide(Result + Name).c_str(), &Found);
    if (Search == INVALID_HANDLE_VALUE) {
      // What is not there stays as written, and so does the rest.
      return Result + Path.substr(At + 1);
    }
    FindClose(Search);
    Result += WideToUtf8(Found.cFileName);
    At = Next;
  }
  return Result;
}

int FirstSpacePos(const std::string& Text) {
  const size_t P = Text.find(' ');
  return P == std::string::npos ? static_cast<int>(Text.size()) : static_cast<int>(P) + 1;
}

const std::vector<std::string>& SupportedAudioExts() {
  static const std::vector<std::string> Exts = {".wav", ".mp3",  ".mp2",  ".mpga", ".wma", ".ogg",  ".cda",  ".vox",
                                                ".raw", ".g721", ".g723", ".g726", ".aif", ".aiff", ".aifc", ".mpc"};
  return Exts;
}

bool IsSupportedAudioExt(const std::string& Ext) {
  const std::string Lower = LowerCase(Ext);
  const auto& Exts = SupportedAudioExts();
  return std::find(Exts.begin(), Exts.end(), Lower) != Exts.end();
}

std::string SaveNameOfType(const std::string& Name, const std::string& TypeExt) {
  return IsSupportedAudioExt(ExtractFileExt(Name)) ? Name : Name + TypeExt;
}

std::string ProgramPath() { return ParamStr(0); }

std::string ProgramFolder() { return ExtractFilePath(ProgramPath()); }

const char* AudioFilesFilter() {
  return "All Supported Formats|*.wav;*.mp3;*.mp2;*.mpga;*.wma;*.ogg;*.cda;*.vox;*.raw;*.g721;*.g723;*.g726;*.aif;"
         "*.aiff;*.aifc;*.mpc|Wave Files (*.wav)|*.wav|MPEG Layer 3 Files (*.mp3;*.mp2;*.mpga)|*.mp3;*.mp2;*.mpga|"
         "Windows Media Audio Files (*.wma)|*.wma|OGG Vorbis Audio Files (*.ogg)|*.ogg|CD Audio Tracks (*.cda)|*.cda|"
         "Dialogic VOX Files (*.vox)|*.vox|RAW Audio Files (*.raw)|*.raw|G.72x Audio Files (*.g721;*.g723;*.g726)|"
         "*.g721;*.g723;*.g726|AIFF Apple Audio Files (*.aif;*.aiff;*.aifc)|*.aif;*.aiff;*.aifc|MPC Audio Files "
         "(*.mpc)|*.mpc";
}

std::string FolderWriteProblem(const std::string& Folder) {
  // The system makes no folder whose path leaves no room for a file name of 8.3
  // characters, and opens no file of a longer path.
  constexpr size_t Longest = MAX_PATH - 13;
  // Counted as the system counts, in UTF-16 units.
  if (const std::wstring Path = Utf8ToWide(ExcludeTrailingPathDelimiter(Folder)); Path.size() > Longest)
    return Format("the path is too long for the system: it has %d characters, and a folder's path may have at most %d.",
                  {static_cast<int>(Path.size()), static_cast<int>(Longest)});
  if (FileExists(ExcludeTrailingPathDelimiter(Folder))) return "this is a file, not a folder.";
  if (Folder.empty() || !DirectoryExists(Folder)) return "the folder does not exist.";
  // The attributes do not tell: a folder marked read-only may take files, and one
  // that is not may refuse them (its permissions, a read-only drive).
  const std::wstring Probe = Utf8ToWide(IncludeBackslash(Folder) + "~sonvelt-write-test.tmp");
  const HANDLE File = CreateFileW(Probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    const DWORD Error = GetLastError();
    // A probe left behind by an earlier run does not mean the folder is closed.
    if (Error != ERROR_FILE_EXISTS) return SysErrorMessage(Error);
    return {};
  }
  CloseHandle(File);
  return {};
}
