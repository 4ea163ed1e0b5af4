#include "app/LeftTakes.h"

#include <windows.h>

#include <cstdio>

#include "app/Drives.h"
#include "app/FileNames.h"
#include "app/RememberedFiles.h"
#include "engine/disk/FileIdentity.h"
#include "engine/disk/OutputFile.h"
#include "framework/FileUtils.h"

namespace {

const char kTakes[] = "Takes";

// A finished take is never written again: its size and last write tell it
// from a file made at its name once it is gone, which the system may give
// the same identity.
std::string TakeMark(const std::string& Path) {
  TFileStamp Stamp;
  if (!StampAtPath(Path, Stamp)) return {};
  char Text[40];
  std::snprintf(Text, sizeof Text, " %016llX%016llX", static_cast<unsigned long long>(Stamp.Size),
                static_cast<unsigned long long>(Stamp.Written));
  return Text;
}

}  // namespace

void RememberTake(const std::string& Path) { RememberMade(kTakes, Path, TakeMark(Path)); }

void DeleteTake(const std::string& Path) {
  DeleteFile(Path);
  if (!FileExists(Path)) ForgetMade(kTakes, Path);
}

void RemoveLeftTakes() {
  for (const std::string& Path : RememberedPaths(kTakes)) {
    // Another program's file at that name now is not the take.
    if (IsRememberedMade(kTakes, Path, TakeMark(Path))) DeleteFile(Path);
    if (!FileExists(Path) || !IsRememberedMade(kTakes, Path, TakeMark(Path))) ForgetMade(kTakes, Path);
  }
  // The temporary folder of every fixed drive: the one with the most room may be
  // another now than when the take was made.
  for (const char Letter : FixedDriveLetters()) {
    const std::string Folder = TempFolderOn(Letter);
    TSearchRec Found;
    for (int Error = FindFirst(Folder + "~*" + kTakeFileName + "*", 0, Found); Error == 0; Error = FindNext(Found))
      if (IsTemporaryNameOf(Found.Name, kTakeFileName)) DeleteFile(Folder + Found.Name);
    FindClose(Found);
  }
}
