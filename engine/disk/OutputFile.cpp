/*
 * A new file is written under a temporary name in its target's folder, and Commit closes it and
 * renames it over the target. Committed is set only after the rename, so the destructor discards
 * the temporary file also when Commit raised.
 */
#include "engine/disk/OutputFile.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "engine/disk/DiskError.h"
#include "engine/disk/HeldFile.h"
#include "framework/Unicode.h"

std::string TemporaryNameBeside(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  // The folder keeps its slash: "C:\a\b.wav" in process 1234 gives "C:\a\~b.wav.1234.tmp". A path
  // without a slash gives a bare name.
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
  // The length test comes first, so that head and tail cannot overlap and at least one digit is
  // left: for "a.wav" they take 7 + 4 characters, so a name of 11 is refused and "~a.wav.7.tmp"
  // goes on.
  if (fileName.size() <= head.size() + tail.size() || !same(fileName.substr(0, head.size()), head) ||
      !same(fileName.substr(fileName.size() - tail.size()), tail))
    return false;
  const std::string id = fileName.substr(head.size(), fileName.size() - head.size() - tail.size());
  return id.size() <= 10 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}

void RefuseReadOnly(const std::string& target) {
  // For a missing file the result has all bits set, the read-only one too, so it must be ruled out
  // first.
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    throw EDiskError("Cannot write \"" + target + "\": the file is read-only.");
}

void ReplaceFile(const std::string& source, const std::string& target) {
  // The system would put the new file in its place all the same.
  RefuseReadOnly(target);
  LetGoOfFile(target);
  if (!MoveFileExW(Utf8ToWide(source).c_str(), Utf8ToWide(target).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    FailOnFile("Cannot replace", target);
}

bool MoveToFreeName(const std::string& source, const std::string& target) {
  if (MoveFileExW(Utf8ToWide(source).c_str(), Utf8ToWide(target).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  // Puts the code back, so that it is still the last error when FailOnFile runs.
  SetLastError(error);
  FailOnFile("Cannot write", target);
}

TOutputFile::TOutputFile(const std::string& target) : Target(target) {
  RefuseReadOnly(target);
  // Its failures name the file being written, not the temporary one.
  Temp = std::make_unique<TDiskFile>(TemporaryNameBeside(target), TDiskFile::TMode::Create, target);
}

TOutputFile::~TOutputFile() {
  if (!Committed) Temp->Discard();
}

void TOutputFile::Commit() {
  Temp->Close();
  ReplaceFile(Temp->GetPath(), Target);
  Committed = true;
}
