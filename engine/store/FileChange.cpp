#include "engine/store/FileChange.h"

#include <utility>

namespace {

// Constant-initialised: set before any file is read, whatever the order in
// which the program's parts start.
TFileChangeWords GivenWords = nullptr;

}  // namespace

void SetFileChangeWords(TFileChangeWords words) { GivenWords = words; }

// Without the document's words (a program of the floors alone), the file's
// name is all that is said.
EAudioFileChanged::EAudioFileChanged(TFileChangeFact fact)
    : EAudioError(GivenWords ? GivenWords(fact) : "\"" + fact.Path + "\""), Fact(std::move(fact)) {}
