#include "app/LeftTakes.h"

#include <windows.h>

#include <cstdio>

#include "app/Drives.h"
#include "app/FileNames.h"
#include "app/SettingsStorage.h"
#include "engine/disk/FileIdentity.h"
#include "engine/disk/OutputFile.h"
#include "framework/FileUtils.h"
#include "framework/OwnedObject.h"
#include "framework/Registry.h"
#include "framework/StringLists.h"

namespace {

// The takes remembered: one value for each, named by its path, holding the identity of its file.
TOwned<TRegistry> TakesKey(bool CanCreate) {
  TOwned<TRegistry> Reg = MakeOwned<TRegistry>();
  Reg->SetRootKey(HKEY_CURRENT_USER);
  if (!Reg->OpenKey("\\" + IncludeBackslash(SettingsKeyPath) + "Takes", CanCreate)) Reg.reset();
  return Reg;
}

std::string IdentityText(const TFileIdentity& Id) {
  char Text[40];
  std::snprintf(Text, sizeof Text, "%016llX:%016llX", static_cast<unsigned long long>(Id.Volume),
                static_cast<unsigned long long>(Id.Index));
  return Text;
}

bool IsRemembered(TRegistry* Reg, const std::string& Path) {
  const TFileIdentity Id = IdentityAtPath(Path);
  return Id.Known && Reg->ValueExists(Path) && Reg->ReadString(Path) == IdentityText(Id);
}

}  // namespace

void RememberTake(const std::string& Path) {
  const TFileIdentity Id = IdentityAtPath(Path);
  if (!Id.Known) return;
  if (TOwned<TRegistry> Reg = TakesKey(true)) Reg->WriteString(Path, IdentityText(Id));
}

void DeleteTake(const std::string& Path) {
  DeleteFile(Path);
  if (FileExists(Path)) return;
  if (TOwned<TRegistry> Reg = TakesKey(false)) Reg->DeleteValue(Path);
}

void RemoveLeftTakes() {
  if (TOwned<TRegistry> Reg = TakesKey(false)) {
    TOwned<TStringList> Names(TStringList::Create());
    Reg->GetValueNames(Names.get());
    for (int I = 0; I < Names->GetCount(); ++I) {
      const std::string Path = Names->GetStrings(I);
      // Another program's file at that name now is not the take.
      if (IsRemembered(Reg.get(), Path)) DeleteFile(Path);
      if (!FileExists(Path) || !IsRemembered(Reg.get(), Path)) Reg->DeleteValue(Path);
    }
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
