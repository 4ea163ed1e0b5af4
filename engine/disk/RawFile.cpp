/*
 * Calls go through File, which points at the plain file in Own or, for Replace, at the temporary
 * file inside Output. Exactly one of the two is set, and it owns what File points at.
 */
#include "engine/disk/RawFile.h"

#include "engine/disk/EngineError.h"
#include "engine/disk/OutputFile.h"

TRawFile::TRawFile(const std::string& path, TMode mode, const std::string& shownPath) {
  AsAudioError([&] {
    if (mode == TMode::Replace) {
      Output = std::make_unique<TOutputFile>(path);
      File = &Output->File();
      return;
    }
    Own = std::make_unique<TDiskFile>(path, mode == TMode::Read ? TDiskFile::TMode::Read : TDiskFile::TMode::Create,
                                      shownPath);
    File = Own.get();
  });
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
TRawFile::~TRawFile() = default;

void TRawFile::Close() { File->Close(); }

void TRawFile::Discard() { File->Discard(); }

void TRawFile::Commit() {
  // Output is null in the other modes, so only a file opened to Replace may come here.
  AsAudioError([&] { Output->Commit(); });
}

size_t TRawFile::ReadSome(void* data, size_t bytes) {
  return AsAudioError([&] { return File->Read(data, bytes); });
}

void TRawFile::ReadExact(void* data, size_t bytes) {
  if (ReadSome(data, bytes) != bytes) throw EAudioError("The file \"" + GetPath() + "\" ends unexpectedly.");
}

void TRawFile::Write(const void* data, size_t bytes) {
  AsAudioError([&] { File->Write(data, bytes); });
}

void TRawFile::Seek(uint64_t position) {
  AsAudioError([&] { File->Seek(int64_t(position)); });
}

void TRawFile::Truncate() {
  AsAudioError([&] { File->Truncate(); });
}

uint64_t TRawFile::GetPosition() const { return uint64_t(File->GetPosition()); }

uint64_t TRawFile::GetSize() const {
  return AsAudioError([&] { return uint64_t(File->GetSize()); });
}

// For Replace this is the temporary file's path, not the target's.
const std::string& TRawFile::GetPath() const { return File->GetPath(); }
