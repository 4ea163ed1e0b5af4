// The recording window's takes wait in the temporary folder as "Recording.wav",
// a name any program may use too. Each file of a take is remembered in the
// settings record with its identity from the moment it takes that name until
// it is deleted, so that a start after a run that was killed deletes what that
// run left there, and no file of that name that this program did not write.
#pragma once

#include <string>

// The take's file in the temporary folder. The writer grows it under a name of
// its own beside it (TemporaryNameBeside), which takes this one once it is whole.
inline constexpr char kTakeFileName[] = "Recording.wav";

// Remembers the file at Path now as a take this program wrote.
void RememberTake(const std::string& Path);
// Deletes the take at Path (when it is the file remembered there, or a take
// this run is writing) and forgets it; one the system keeps from being deleted
// (a document still reads it) stays remembered.
void DeleteTake(const std::string& Path);
// At the start: deletes every remembered take that is still the file
// remembered, and the files the take's writer grows under names only it gives
// (TemporaryNameBeside) in the temporary folder of every fixed drive. A file
// another Sonvelt still records into, or reads a kept take from, is open
// without leave to delete it, and stays.
void RemoveLeftTakes();
