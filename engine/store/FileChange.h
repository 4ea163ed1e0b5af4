// What another program did to a file whose audio the engine reads, as facts,
// and the error raised with them. The words are the document's
// (engine/document/FileChangeText.cpp), one home for every sentence of a
// changed file: it gives them here, and the floors below say only the facts.
#pragma once
#include <string>

#include "engine/disk/EngineError.h"

enum class TFileChangeKind { Changed, Cut, Replaced };  // Replaced: moved, deleted or replaced
// How the file's audio came into the program.
enum class TFileCameIn { Opened, Inserted, Mixed };
// When the change was found: while a reader read it through; while it was
// taken in (nothing of it was taken); at a read of audio it no longer holds;
// at that read while it was mixed in (nothing of it was mixed); while the
// document was being saved to it (nothing was written).
enum class TFileChangeWhen { WhileRead, WhileTaken, AudioGone, WhileMixedIn, WhileSavedTo };
struct TFileChangeFact {
  std::string Path;
  TFileChangeKind Kind = TFileChangeKind::Changed;
  TFileChangeWhen When = TFileChangeWhen::WhileRead;
  TFileCameIn CameIn = TFileCameIn::Opened;
};

// The sentence a raised fact is said in.
using TFileChangeWords = std::string (*)(const TFileChangeFact& fact);
// Given by the document (GiveFileChangeWords, as each is made).
void SetFileChangeWords(TFileChangeWords words);

// A file that changed under the reading of it: what was read is not one file
// as it was. Its message says the fact in the words given.
class EAudioFileChanged : public EAudioError {
  SONVELT_CLASS(EAudioFileChanged, EAudioError)
public:
  explicit EAudioFileChanged(TFileChangeFact fact);
  TFileChangeFact Fact;
};
