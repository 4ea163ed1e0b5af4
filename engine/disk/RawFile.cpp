#include "engine/disk/RawFile.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "engine/disk/EngineError.h"
#include "engine/codecs/CodecFile.h"

std::string LastSystemErrorText() { return SystemErrorText(GetLastError()); }

TRawFile::TRawFile(const std::string& path, TMode mode, const std::string& shownPath) {
  File = AsAudioError([&] {
    return std::make_unique<TCodecFile>(path, mode == TMode::Read ? TCodecFile::TMode::Read : TCodecFile::TMode::Create,
                                        shownPath);
  });
}

TRawFile::~TRawFile() = default;

void TRawFile::Close() { File->Close(); }

void TRawFile::Discard() { File->Discard(); }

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

const std::string& TRawFile::GetPath() const { return File->GetPath(); }

void ReplaceFile(const std::string& source, const std::string& target) {
  AsAudioError([&] { ReplaceCodecFile(source, target); });
}

void RefuseReadOnly(const std::string& target) {
  AsAudioError([&] { RefuseReadOnlyTarget(target); });
}

std::string TemporaryNameBeside(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // At most kTemporaryNameRoom more than the name: a process id has ten digits at most.
  return folder + "~" + name + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
}

bool IsTemporaryNameOf(const std::string& fileName, const std::string& name) {
  const auto same = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
             return std::tolower(x) == std::tolower(y);
           });
  };
  const std::string head = "~" + name + ".", tail = ".tmp";
  if (fileName.size() <= head.size() + tail.size() || !same(fileName.substr(0, head.size()), head) ||
      !same(fileName.substr(fileName.size() - tail.size()), tail))
    return false;
  const std::string id = fileName.substr(head.size(), fileName.size() - head.size() - tail.size());
  return id.size() <= 10 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}
