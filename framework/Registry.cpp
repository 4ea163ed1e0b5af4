/*
 * Keeps one registry key open and turns UTF-8 names and typed values into wide-character Win32
 * calls and back. An opening call resolves its path with IsRelative, GetBaseKey and StripSlash,
 * then stores handle and path through ChangeKey, which closes the key held before. Value methods
 * work on FCurrentKey, so a key must be open first; without one they find nothing or throw. Typed
 * reads go through GetData or ReadValue and typed writes through PutData, with DataTypeOf
 * translating the stored type. CreateKey, DeleteKey and KeyExists take a path and leave
 * FCurrentKey as it is.
 */
#include "framework/Registry.h"

#include <cstring>

#include <vector>

#include "framework/Exceptions.h"
#include "framework/StringLists.h"
#include "framework/Unicode.h"

namespace {

// Removes the backslashes at both ends, so "\A\B\" becomes "A\B". The leading one marks an
// absolute path, so IsRelative must be asked about the unstripped key.
std::string StripSlash(std::string s) {
  while (!s.empty() && s[0] == '\\') s.erase(0, 1);
  while (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

// Types outside these four, such as REG_MULTI_SZ or REG_QWORD, become rdUnknown; ReadBinaryData
// still returns their bytes.
TRegDataType DataTypeOf(DWORD type) {
  switch (type) {
    case REG_SZ:
      return rdString;
    case REG_EXPAND_SZ:
      return rdExpandString;
    case REG_DWORD:
      return rdInteger;
    case REG_BINARY:
      return rdBinary;
    default:
      return rdUnknown;
  }
}

// Deletes Key under Parent with everything below it.
bool DeleteTree(HKEY parent, const std::wstring& key) {
  HKEY k;
  if (RegOpenKeyExW(parent, key.c_str(), 0, KEY_READ | KEY_WRITE, &k) == ERROR_SUCCESS) {
    // The names are gathered before anything is deleted, because removing a sub-key during the
    // enumeration would shift the indexes and skip others.
    std::vector<std::wstring> subs;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
      DWORD len = 256;
      if (RegEnumKeyExW(k, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      subs.emplace_back(name, len);
    }
    for (const auto& s : subs) DeleteTree(k, s);
    RegCloseKey(k);
  }
  // RegDeleteKeyW refuses a key that still has sub-keys, so a failure deeper down also shows here
  // as false, when part of the tree may already be gone.
  return RegDeleteKeyW(parent, key.c_str()) == ERROR_SUCCESS;
}

}  // namespace

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::ReadError(const std::string& Name) { throw ERegistryException("Invalid data type for '%s'", {Name}); }

void TRegistry::SetRootKey(HKEY Value) {
  if (FRootKey == Value) return;
  // The open key and its path belong to the old root, so they are dropped with it.
  CloseKey();
  FRootKey = Value;
}

HKEY TRegistry::GetBaseKey(bool Relative) const { return (FCurrentKey && Relative) ? FCurrentKey : FRootKey; }

// Takes ownership of Value: CloseKey releases it later.
void TRegistry::ChangeKey(HKEY Value, const std::string& Path) {
  CloseKey();
  FCurrentKey = Value;
  FCurrentPath = Path;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) { return OpenKeyWith(Key, CanCreate, FAccess); }

// On failure the key opened before stays open and current. With CanCreate a missing key is made,
// but an empty path is only opened, which gives a new handle to the base key.
bool TRegistry::OpenKeyWith(const std::string& Key, bool CanCreate, REGSAM Access) {
  bool relative = IsRelative(Key);
  std::string s = StripSlash(Key);
  std::wstring w = Utf8ToWide(s);
  HKEY k = nullptr;
  LONG r;
  if (!CanCreate || s.empty()) {
    r = RegOpenKeyExW(GetBaseKey(relative), w.c_str(), 0, Access, &k);
  } else {
    DWORD disp;
    r = RegCreateKeyExW(GetBaseKey(relative), w.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Access, nullptr, &k,
                        &disp);
  }
  if (r != ERROR_SUCCESS) return false;
  // With "SOFTWARE" open, the key "App" gives the path "SOFTWARE\App"; an absolute key replaces
  // the path. This must come before ChangeKey, which clears FCurrentPath and closes the key that
  // served as base.
  if (relative && !FCurrentPath.empty()) s = FCurrentPath + (s.empty() ? "" : "\\" + s);
  ChangeKey(k, s);
  return true;
}

// Tries ever smaller read rights. The access asked for later keys stays as it was.
bool TRegistry::OpenKeyReadOnly(const std::string& Key) {
  for (REGSAM access : {REGSAM(KEY_READ), REGSAM(STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS),
                        REGSAM(KEY_QUERY_VALUE)})
    if (OpenKeyWith(Key, false, access)) return true;
  return false;
}

void TRegistry::CloseKey() {
  if (!FCurrentKey) return;
  // Without lazy writing, the changes are forced to disk before the handle goes.
  if (!FLazyWrite) RegFlushKey(FCurrentKey);
  RegCloseKey(FCurrentKey);
  FCurrentKey = nullptr;
  FCurrentPath.clear();
}

// An existing key counts as success and a failure throws, so false is never returned.
bool TRegistry::CreateKey(const std::string& Key) {
  HKEY k;
  DWORD disp;
  LONG r = RegCreateKeyExW(GetBaseKey(IsRelative(Key)), Utf8ToWide(StripSlash(Key)).c_str(), 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k, &disp);
  if (r != ERROR_SUCCESS) throw ERegistryException("Failed to create key %s", {Key});
  RegCloseKey(k);
  return true;
}

bool TRegistry::DeleteKey(const std::string& Key) {
  std::string s = StripSlash(Key);
  // An empty path would mean the base key itself, so it is refused.
  if (s.empty()) return false;
  return DeleteTree(GetBaseKey(IsRelative(Key)), Utf8ToWide(s));
}

bool TRegistry::DeleteValue(const std::string& Name) {
  return FCurrentKey && RegDeleteValueW(FCurrentKey, Utf8ToWide(Name).c_str()) == ERROR_SUCCESS;
}

// True only when the key can be opened for querying; one the user has no right to query counts as
// missing.
bool TRegistry::KeyExists(const std::string& Key) {
  HKEY k;
  if (RegOpenKeyExW(GetBaseKey(IsRelative(Key)), Utf8ToWide(StripSlash(Key)).c_str(), 0, KEY_QUERY_VALUE, &k) !=
      ERROR_SUCCESS)
    return false;
  RegCloseKey(k);
  return true;
}

bool TRegistry::ValueExists(const std::string& Name) {
  TRegDataInfo info;
  return GetDataInfo(Name, info);
}

bool TRegistry::GetKeyInfo(TRegKeyInfo& Value) {
  Value = TRegKeyInfo{};
  DWORD subKeys, maxSub, values, maxValue, maxData;
  if (!FCurrentKey || RegQueryInfoKeyW(FCurrentKey, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values,
                                       &maxValue, &maxData, nullptr, &Value.FileTime) != ERROR_SUCCESS)
    return false;
  Value.NumSubKeys = static_cast<int>(subKeys);
  Value.MaxSubKeyLen = static_cast<int>(maxSub);
  Value.NumValues = static_cast<int>(values);
  Value.MaxValueLen = static_cast<int>(maxValue);
  Value.MaxDataLen = static_cast<int>(maxData);
  return true;
}

bool TRegistry::HasSubKeys() {
  TRegKeyInfo info;
  return GetKeyInfo(info) && info.NumSubKeys > 0;
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  Strings->Clear();
  if (!FCurrentKey) return;
  std::vector<wchar_t> name(256);
  for (DWORD i = 0;; ++i) {
    // len goes in as the buffer size and comes back as the length of the name, so it must be set
    // again on each pass.
    DWORD len = static_cast<DWORD>(name.size());
    LONG r = RegEnumKeyExW(FCurrentKey, i, name.data(), &len, nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS) break;
    Strings->Add(WideToUtf8(std::wstring_view(name.data(), len)));
  }
}

void TRegistry::GetValueNames(TStrings* Strings) {
  Strings->Clear();
  if (!FCurrentKey) return;
  // Room for the longest value name, 16383 characters, and its terminator.
  std::vector<wchar_t> name(16384);
  for (DWORD i = 0;; ++i) {
    DWORD len = static_cast<DWORD>(name.size());
    LONG r = RegEnumValueW(FCurrentKey, i, name.data(), &len, nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS) break;
    Strings->Add(WideToUtf8(std::wstring_view(name.data(), len)));
  }
}

// Passing no data buffer makes the query return just the type and size. Value is reset first, so a
// missing value reads as rdUnknown with size 0.
bool TRegistry::GetDataInfo(const std::string& ValueName, TRegDataInfo& Value) {
  Value = TRegDataInfo{};
  DWORD type = 0, size = 0;
  if (!FCurrentKey ||
      RegQueryValueExW(FCurrentKey, Utf8ToWide(ValueName).c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return false;
  Value.RegData = DataTypeOf(type);
  Value.DataSize = static_cast<int>(size);
  return true;
}

bool TRegistry::ReadValue(const std::string& Name, TRegDataType& Type, std::vector<BYTE>& Data) {
  if (!FCurrentKey) return false;
  const std::wstring W = Utf8ToWide(Name);
  // Most values fit at once; a longer one is asked for again at its size.
  Data.resize(256);
  // A loop, since the value may grow between two queries. A 1000-byte value does not fit in 256,
  // so Data grows to 1000 and the next pass reads it.
  for (;;) {
    DWORD type = 0, size = static_cast<DWORD>(Data.size());
    const LSTATUS R = RegQueryValueExW(FCurrentKey, W.c_str(), nullptr, &type, Data.data(), &size);
    if (R == ERROR_MORE_DATA) {
      Data.resize(size);
      continue;
    }
    if (R != ERROR_SUCCESS) return false;
    // Cuts the buffer to the bytes really read; RegistryInteger relies on this to see exactly
    // four.
    Data.resize(size);
    Type = DataTypeOf(type);
    return true;
  }
}

int TRegistry::GetDataSize(const std::string& ValueName) {
  TRegDataInfo info;
  return GetDataInfo(ValueName, info) ? info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const std::string& ValueName) {
  TRegDataInfo info;
  GetDataInfo(ValueName, info);
  return info.RegData;
}

// BufSize must cover the whole value: longer data fails with ERROR_MORE_DATA and throws just as a
// missing value does. Returns the number of bytes copied.
int TRegistry::GetData(const std::string& Name, void* Buffer, int BufSize, TRegDataType& RegData) {
  DWORD type = 0, size = static_cast<DWORD>(BufSize);
  if (!FCurrentKey || RegQueryValueExW(FCurrentKey, Utf8ToWide(Name).c_str(), nullptr, &type,
                                       static_cast<BYTE*>(Buffer), &size) != ERROR_SUCCESS)
    throw ERegistryException("Failed to get data for '%s'", {Name});
  RegData = DataTypeOf(type);
  return static_cast<int>(size);
}

void TRegistry::PutData(const std::string& Name, const void* Buffer, int BufSize, DWORD Type) {
  if (!FCurrentKey || RegSetValueExW(FCurrentKey, Utf8ToWide(Name).c_str(), 0, Type, static_cast<const BYTE*>(Buffer),
                                     static_cast<DWORD>(BufSize)) != ERROR_SUCCESS)
    throw ERegistryException("Failed to set data for '%s'", {Name});
}

bool TRegistry::RenameValue(const std::string& OldName, const std::string& NewName) {
  TRegDataInfo info;
  // An existing NewName is not overwritten, which also makes renaming a value to itself return
  // false.
  if (!GetDataInfo(OldName, info) || ValueExists(NewName)) return false;
  std::vector<BYTE> data(info.DataSize + 2);
  DWORD type = 0, size = static_cast<DWORD>(data.size());
  if (RegQueryValueExW(FCurrentKey, Utf8ToWide(OldName).c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return false;
  // The raw type is passed on, so types unknown to DataTypeOf survive the renaming. Writing comes
  // before deleting: if PutData throws, the old value is still there.
  PutData(NewName, data.data(), static_cast<int>(size), type);
  return DeleteValue(OldName);
}

std::string TRegistry::ReadString(const std::string& Name) {
  TRegDataType t;
  std::vector<BYTE> data;
  // Missing and empty values both give "", the empty ones without a check of their type.
  if (!ReadValue(Name, t, data) || data.empty()) return {};
  if (t != rdString && t != rdExpandString) ReadError(Name);
  return RegistryText(data);
}

std::optional<int32_t> RegistryInteger(const std::vector<BYTE>& Data) {
  if (Data.size() != sizeof(int32_t)) return std::nullopt;
  int32_t v;
  std::memcpy(&v, Data.data(), sizeof v);
  return v;
}

std::string RegistryText(const std::vector<BYTE>& Data) {
  // Whole characters only: 7 bytes give 3 characters and the odd byte is dropped. The string adds
  // its own terminator, so data stored without one is read correctly too.
  std::wstring w(Data.size() / sizeof(wchar_t), L'\0');
  std::memcpy(w.data(), Data.data(), w.size() * sizeof(wchar_t));
  return WideToUtf8(w.c_str());  // up to the first terminator
}

int TRegistry::ReadInteger(const std::string& Name) {
  DWORD v = 0;
  TRegDataType t;
  int n;
  try {
    n = GetData(Name, &v, sizeof v, t);
  } catch (const ERegistryException&) {
    // Larger data of another type does not fit; report the type, not a missing value.
    if (ValueExists(Name)) ReadError(Name);
    throw;
  }
  // Shorter data would fill only part of v, so the size is checked as well as the type.
  if (t != rdInteger || n != sizeof v) ReadError(Name);
  return static_cast<int>(v);
}

bool TRegistry::ReadBool(const std::string& Name) { return ReadInteger(Name) != 0; }

double TRegistry::ReadFloat(const std::string& Name) {
  double v = 0;
  TRegDataType t;
  // The size is compared before reading, so that data too long for v is reported as a wrong type
  // and not as a failed read.
  if (GetDataSize(Name) != static_cast<int>(sizeof v)) {
    if (ValueExists(Name)) ReadError(Name);
    throw ERegistryException("Failed to get data for '%s'", {Name});
  }
  GetData(Name, &v, sizeof v, t);
  if (t != rdBinary) ReadError(Name);
  return v;
}

TDateTime TRegistry::ReadDateTime(const std::string& Name) { return ReadFloat(Name); }

int TRegistry::ReadBinaryData(const std::string& Name, void* Buffer, int BufSize) {
  TRegDataInfo info;
  if (!GetDataInfo(Name, info)) return 0;
  // rdUnknown passes as well, so that types without a TRegDataType of their own can be read raw;
  // strings and integers are refused.
  if ((info.RegData != rdBinary && info.RegData != rdUnknown) || info.DataSize > BufSize) ReadError(Name);
  TRegDataType t;
  return GetData(Name, Buffer, info.DataSize, t);
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  std::wstring w = Utf8ToWide(Value);
  // The size is in bytes and includes the terminator: "abc" is stored as (3 + 1) * 2 = 8 bytes.
  PutData(Name, w.c_str(), static_cast<int>((w.size() + 1) * sizeof(wchar_t)), REG_SZ);
}

void TRegistry::WriteExpandString(const std::string& Name, const std::string& Value) {
  std::wstring w = Utf8ToWide(Value);
  PutData(Name, w.c_str(), static_cast<int>((w.size() + 1) * sizeof(wchar_t)), REG_EXPAND_SZ);
}

void TRegistry::WriteInteger(const std::string& Name, int Value) {
  DWORD v = static_cast<DWORD>(Value);
  PutData(Name, &v, sizeof v, REG_DWORD);
}

void TRegistry::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

// Stores the 8 raw bytes of the double; ReadFloat accepts exactly this size and type.
void TRegistry::WriteFloat(const std::string& Name, double Value) { PutData(Name, &Value, sizeof Value, REG_BINARY); }

void TRegistry::WriteDateTime(const std::string& Name, TDateTime Value) { WriteFloat(Name, Value); }

void TRegistry::WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize) {
  PutData(Name, Buffer, BufSize, REG_BINARY);
}
