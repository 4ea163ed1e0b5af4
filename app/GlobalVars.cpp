/*
 * Fills the one settings record: InitGlobalVarsDefaults works out the folders, and SetDefaults
 * resets every field before storing them.
 */
#include "app/GlobalVars.h"

#include "app/Drives.h"
#include "app/FileNames.h"
#include "app/ShellFolders.h"
#include "framework/FileUtils.h"

namespace {
TGlobalVars TheGlobalVars;
}

TGlobalVars* GlobalVarsRecord = &TheGlobalVars;

// The arguments must not be this record's own strings: they are references, and the reset would
// empty them before they are copied.
void TGlobalVars::SetDefaults(const std::string& AUserDataFolder, const std::string& ATempFolder,
                              const std::string& AMusicFolder) {
  *this = TGlobalVars{};
  UserDataFolder = AUserDataFolder;
  TempFolder = ATempFolder;
  OP_WorkingFolder = AUserDataFolder;
  LastOpenDir = AMusicFolder;
  ExportFolder = AMusicFolder;
  BatchFileSaveFolderpath = AMusicFolder;
}

void InitGlobalVarsDefaults() {
  // The inner call separates the folder from "Sonvelt", the outer one ends the path with a
  // backslash.
  const std::string UserData = IncludeBackslash(IncludeBackslash(ShellFolderPath("AppData")) + "Sonvelt");
  ForceDirectories(UserData);
  GlobalVarsRecord->SetDefaults(UserData, TempFolderOn(TempFolderDrive()), ShellFolderPath("My Music"));
}
