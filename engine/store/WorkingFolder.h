// The working folder: where an editor keeps its working files (the blocks of
// its edits, the audio it decodes, what it keeps of a source file that
// changed). Every road that names or uses it asks here, so that a host's
// "use the default folder" and an editor given no folder go to one place.
#pragma once
#include <string>

// The host's default working folder (Sonvelt's: the user data folder); empty:
// the system's temporary folder, which is the default until a host names one.
void SetDefaultWorkingFolder(const std::string& workingFolder);
std::string DefaultWorkingFolder();

// The working folder for a choice: the default one when it is chosen or when
// no folder is named, else the folder named.
std::string WorkingFolderFor(bool useDefault, const std::string& workingFolder);
