/*
 * Keeps one registry value per path, holding the identity text followed by the mark. Each function
 * opens the key of its Kind afresh through KindKey, and only RememberMade may create it. When the
 * key cannot be opened, remembering and forgetting do nothing, the check is false and the list is
 * empty.
 */
#include "app/RememberedFiles.h"

#include <cstdio>

#include "app/FileNames.h"
#include "app/SettingsStorage.h"
#include "engine/disk/FileIdentity.h"
#include "framework/FileUtils.h"
#include "framework/OwnedObject.h"
#include "framework/Registry.h"
#include "framework/StringLists.h"

namespace {

TOwned<TRegistry> KindKey(const char* Kind, bool CanCreate) {
  TOwned<TRegistry> Reg = MakeOwned<TRegistry>();
  Reg->SetRootKey(HKEY_CURRENT_USER);
  if (!Reg->OpenKey("\\" + IncludeBackslash(SettingsKeyPath) + Kind, CanCreate)) Reg.reset();
  return Reg;
}

std::string IdentityText(const TFileIdentity& Id) {
  // Two zero-padded groups of 16 hex digits and a colon make 33 characters, plus the terminator.
  // Volume 0x1A starts the text as "000000000000001A:".
  char Text[40];
  std::snprintf(Text, sizeof Text, "%016llX:%016llX", static_cast<unsigned long long>(Id.Volume),
                static_cast<unsigned long long>(Id.Index));
  return Text;
}

}  // namespace

void RememberMade(const char* Kind, const std::string& Path, const std::string& Mark) {
  const TFileIdentity Id = IdentityAtPath(Path);
  if (!Id.Known) return;
  if (TOwned<TRegistry> Reg = KindKey(Kind, true)) Reg->WriteString(Path, IdentityText(Id) + Mark);
}

bool IsRememberedMade(const char* Kind, const std::string& Path, const std::string& Mark) {
  const TFileIdentity Id = IdentityAtPath(Path);
  TOwned<TRegistry> Reg = KindKey(Kind, false);
  // An unknown identity never matches, and the text must be equal in full, so a different mark
  // fails too.
  return Id.Known && Reg && Reg->ValueExists(Path) && Reg->ReadString(Path) == IdentityText(Id) + Mark;
}

void ForgetMade(const char* Kind, const std::string& Path) {
  if (TOwned<TRegistry> Reg = KindKey(Kind, false)) Reg->DeleteValue(Path);
}

std::vector<std::string> RememberedPaths(const char* Kind) {
  std::vector<std::string> Paths;
  if (TOwned<TRegistry> Reg = KindKey(Kind, false)) {
    TOwned<TStringList> Names(TStringList::Create());
    Reg->GetValueNames(Names.get());
    for (int I = 0; I < Names->GetCount(); ++I) Paths.push_back(Names->GetStrings(I));
  }
  return Paths;
}
