#include "engine/store/FileChange.h"

#include <atomic>
#include <utility>

namespace {

// Raised on any thread that reads a file.
std::atomic<TFileChangeWords> GivenWords{nullptr};

}  // namespace

void SetFileChangeWords(TFileChangeWords words) { GivenWords = words; }

// Without the document's words (a program of the floors alone), the file's
// name is all that is said.
EAudioFileChanged::EAudioFileChanged(TFileChangeFact fact)
    : EAudioError(GivenWords.load() ? GivenWords.load()(fact) : "\"" + fact.Path + "\""), Fact(std::move(fact)) {}
