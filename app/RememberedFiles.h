// Files and folders this program makes under names other programs may use too
// (the recording's take, the batch's work folders) are remembered in the
// settings record from when they are made until they are gone: a key for each
// kind, with a value named by the path holding the identity of what was made
// there. A start after a run that was killed knows what that run left by it,
// and leaves whatever else has taken the name since.
#pragma once

#include <string>
#include <vector>

// Remembers the file or folder at Path now as one of Kind this program made,
// with Mark: what tells it apart from one made at its name once it is gone
// (the system may give the new one the same identity), where it holds a mark.
void RememberMade(const char* Kind, const std::string& Path, const std::string& Mark = {});
// True while the file or folder at Path is the one remembered there, of Mark.
bool IsRememberedMade(const char* Kind, const std::string& Path, const std::string& Mark = {});
void ForgetMade(const char* Kind, const std::string& Path);
// The paths of Kind remembered.
std::vector<std::string> RememberedPaths(const char* Kind);
