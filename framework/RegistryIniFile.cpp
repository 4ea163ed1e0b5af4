/*
 * Maps INI sections and idents onto registry keys and values, using one TRegistry that the object
 * creates and frees. Reads and writes open the section's key through OpenSection, work on it and
 * close it again. Reads do not create a key; a missing section or value gives the default or an
 * empty result. Writes go through WriteValue, which creates the section when needed, and act on
 * the registry directly, so there is nothing left for UpdateFile to do.
 */
#include "framework/RegistryIniFile.h"

#include "framework/Conversions.h"
#include "framework/Exceptions.h"
#include "framework/Streams.h"
#include "framework/StringLists.h"

#include <vector>

namespace {
// An integer value already read; data of another size is the registry's own
// read error, as a direct read would give.
int IntegerOf(TRegistry* Registry, const std::string& Ident, const std::vector<BYTE>& Data) {
  const std::optional<int32_t> Value = RegistryInteger(Data);
  // ReadInteger asks the registry again and throws for the wrong size, so the section's key must
  // still be open here.
  return Value ? *Value : Registry->ReadInteger(Ident);
}
}  // namespace

TRegistryIniFile::TRegistryIniFile(const std::string& AFileName, REGSAM AAccess, HKEY ARootKey)
    : TCustomIniFile(AFileName), FRegistry(TRegistry::Create(AAccess)) {
  FRegistry->SetRootKey(ARootKey);
  // FBase gets a leading backslash and loses those at its end: "Software\App\" becomes
  // "\Software\App". The leading one makes each path absolute for TRegistry, whatever key is open
  // there.
  FBase = AFileName;
  while (!FBase.empty() && FBase.back() == '\\') FBase.pop_back();
  if (FBase.empty() || FBase[0] != '\\') FBase = "\\" + FBase;
}

TRegistryIniFile::~TRegistryIniFile() { Free(FRegistry); }

// An empty Section means the base key itself. Creating uses the access given to the constructor,
// while reading asks for read rights only and so works on keys the user may not change.
bool TRegistryIniFile::OpenSection(const std::string& Section, bool Create) {
  std::string key = Section.empty() ? FBase : FBase + "\\" + Section;
  if (Create) return FRegistry->OpenKey(key, true);
  return FRegistry->OpenKeyReadOnly(key);
}

std::string TRegistryIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                         const std::string& Default) {
  // Default also stands for a value that is neither integer nor text, such as binary data. A
  // stored empty string comes back as "", not as Default.
  std::string r = Default;
  if (OpenSection(Section, false)) {
    TRegDataType t;
    std::vector<BYTE> data;
    if (FRegistry->ReadValue(Ident, t, data)) {
      if (t == rdInteger)
        r = IntToStr(IntegerOf(FRegistry, Ident, data));
      else if (t == rdString || t == rdExpandString)
        r = RegistryText(data);
    }
    FRegistry->CloseKey();
  }
  return r;
}

void TRegistryIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  WriteValue(Section, [&] { FRegistry->WriteString(Ident, Value); });
}

// Text is parsed, so "12" gives 12 and "abc" gives Default; other types give Default too.
int TRegistryIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) {
  int r = Default;
  if (OpenSection(Section, false)) {
    TRegDataType t;
    std::vector<BYTE> data;
    if (FRegistry->ReadValue(Ident, t, data)) {
      if (t == rdInteger)
        r = IntegerOf(FRegistry, Ident, data);
      else if (t == rdString || t == rdExpandString)
        r = StrToIntDef(RegistryText(data), Default);
    }
    FRegistry->CloseKey();
  }
  return r;
}

void TRegistryIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value) {
  WriteValue(Section, [&] { FRegistry->WriteInteger(Ident, Value); });
}

void TRegistryIniFile::WriteValue(const std::string& Section, const std::function<void()>& Write) {
  if (!OpenSection(Section, true)) throw ERegistryException("Failed to create key %s", {FBase + "\\" + Section});
  try {
    Write();
  } catch (...) {
    // The key is closed on this path too, so a failed write does not leave the section open; the
    // caller still gets the exception.
    FRegistry->CloseKey();
    throw;
  }
  FRegistry->CloseKey();
}

int TRegistryIniFile::ReadBinaryStream(const std::string& Section, const std::string& Name, TStream* Value) {
  int n = 0;
  if (OpenSection(Section, false)) {
    TRegDataInfo info;
    // A missing, empty or non-binary value leaves the stream untouched and returns 0.
    if (FRegistry->GetDataInfo(Name, info) && info.RegData == rdBinary && info.DataSize > 0) {
      std::vector<char> buf(info.DataSize);
      n = FRegistry->ReadBinaryData(Name, buf.data(), info.DataSize);
      Value->WriteBuffer(buf.data(), n);
    }
    FRegistry->CloseKey();
  }
  return n;
}

void TRegistryIniFile::WriteBinaryStream(const std::string& Section, const std::string& Name, TStream* Value) {
  // The stream is stored whole, whatever its position. It is read before the section is opened, so
  // a failed read does not create a key.
  std::vector<char> buf(static_cast<size_t>(Value->GetSize()));
  Value->SetPosition(0);
  if (!buf.empty()) Value->ReadBuffer(buf.data(), static_cast<int>(buf.size()));
  WriteValue(Section, [&] { FRegistry->WriteBinaryData(Name, buf.data(), static_cast<int>(buf.size())); });
}

bool TRegistryIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  bool r = false;
  if (OpenSection(Section, false)) {
    r = FRegistry->ValueExists(Ident);
    FRegistry->CloseKey();
  }
  return r;
}

void TRegistryIniFile::ReadSection(const std::string& Section, TStrings* Strings) {
  Strings->Clear();
  if (OpenSection(Section, false)) {
    FRegistry->GetValueNames(Strings);
    FRegistry->CloseKey();
  }
}

void TRegistryIniFile::ReadSections(TStrings* Strings) {
  Strings->Clear();
  // The empty section opens FBase. Only its direct sub-keys are listed, not sections nested below
  // them.
  if (OpenSection("", false)) {
    FRegistry->GetKeyNames(Strings);
    FRegistry->CloseKey();
  }
}

// Takes the sub-keys of the section along. The result is dropped, so a missing section passes
// silently.
void TRegistryIniFile::EraseSection(const std::string& Section) { FRegistry->DeleteKey(FBase + "\\" + Section); }

void TRegistryIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  // Opened with Create because the read-only rights do not allow deleting a value.
  if (OpenSection(Section, true)) {
    FRegistry->DeleteValue(Ident);
    FRegistry->CloseKey();
  }
}
