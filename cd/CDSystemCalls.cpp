/*
 * Supplies the table of system calls through which the CD code reaches Windows: drives, devices,
 * registry, libraries and the error box. RealCDSystemCalls fills each entry with a function that
 * converts text between UTF-8 and the wide API where needed and reduces failures to simple return
 * values. CDSystem hands out one shared table by reference, so replacing an entry changes what
 * every later caller gets.
 */
#include "cd/CDSystemCalls.h"

#include "framework/Exceptions.h"
#include "framework/MessageBoxText.h"
#include "framework/ModalWindows.h"
#include "framework/OwnedObject.h"
#include "framework/Registry.h"
#include "framework/StringLists.h"
#include "framework/Unicode.h"

namespace {

// The Windows 9x enumeration: Enum\SCSI\<device>\<instance> with a binary
// DeviceType whose first byte is 5 for a CD-ROM drive.
std::vector<TScsiRegistryDevice> ReadScsiRegistryDevices() {
  std::vector<TScsiRegistryDevice> Devices;
  TOwned<TRegistry> Registry = MakeOwned<TRegistry>(KEY_READ);
  Registry->SetRootKey(HKEY_LOCAL_MACHINE);
  // Without this key the list is simply empty, which is not treated as an error.
  if (!Registry->OpenKeyReadOnly("\\Enum\\SCSI")) return Devices;
  TOwned<TStringList> DeviceNames = MakeOwned<TStringList>(), InstanceNames = MakeOwned<TStringList>();
  Registry->GetKeyNames(DeviceNames.get());
  for (int D = 0; D < DeviceNames->GetCount(); ++D) {
    const std::string Device = "\\Enum\\SCSI\\" + DeviceNames->GetStrings(D);
    if (!Registry->OpenKeyReadOnly(Device)) continue;
    // One registry object serves all levels, and opening an instance moves it away from the device
    // key. The names are therefore collected first, and each key is opened by its full path.
    Registry->GetKeyNames(InstanceNames.get());
    for (int I = 0; I < InstanceNames->GetCount(); ++I) {
      if (!Registry->OpenKeyReadOnly(Device + "\\" + InstanceNames->GetStrings(I))) continue;
      uint8_t Type[16] = {};
      try {
        // A missing, empty or unreadable type skips just this instance, as does any type other
        // than 5.
        if (Registry->GetDataSize("DeviceType") <= 0 || Registry->ReadBinaryData("DeviceType", Type, sizeof Type) < 1 ||
            Type[0] != 5)
          continue;
      } catch (const Exception&) {
        continue;
      }
      TScsiRegistryDevice Entry;
      try {
        Entry.Manufacturer = Registry->ReadString("Manufacturer");
        Entry.ProductId = Registry->ReadString("ProductId");
        Entry.DriveLetterAssignment = Registry->ReadString("CurrentDriveLetterAssignment");
      } catch (const Exception&) {
        // The entry is still listed, but marked so that the letter search passes over it.
        Entry.Readable = false;
      }
      Devices.push_back(Entry);
    }
  }
  return Devices;
}

}  // namespace

TCDSystemCalls RealCDSystemCalls() {
  TCDSystemCalls S;
  S.LogicalDriveStrings = [] {
    // 26 roots of four characters each, such as "C:\" with its NUL, plus the closing NUL make 105.
    wchar_t Buffer[106] = {};
    const DWORD Length = GetLogicalDriveStringsW(105, Buffer);
    // A result above the given size is the space needed, not a length, and the buffer then holds
    // no usable list.
    if (Length == 0 || Length > 105) return std::string();
    std::string Roots;
    // The NULs between roots are kept, so drives C and D give eight characters. Callers have to
    // split by length, not as a C string.
    for (DWORD I = 0; I < Length; ++I) Roots += Buffer[I] < 128 ? char(Buffer[I]) : '?';
    return Roots;
  };
  S.DriveType = [](const std::string& Root) { return GetDriveTypeW(Utf8ToWide(Root).c_str()); };
  S.WindowsVersion = [] {
    OSVERSIONINFOW Info{};
    Info.dwOSVersionInfoSize = sizeof Info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // A failed query yields a zeroed record. From Windows 8.1 on, the version reported depends on
    // the program's manifest.
    if (!GetVersionExW(&Info)) return TWindowsVersionInfo{};
#pragma GCC diagnostic pop
    return TWindowsVersionInfo{Info.dwPlatformId, Info.dwMajorVersion, Info.dwMinorVersion};
  };
  S.OpenDevice = [](const std::string& Path, DWORD Access, DWORD Share) {
    // Failure comes back as INVALID_HANDLE_VALUE, not as null.
    return CreateFileW(Utf8ToWide(Path).c_str(), Access, Share, nullptr, OPEN_EXISTING, 0, nullptr);
  };
  S.DeviceIoControl = [](HANDLE Device, DWORD Code, void* In, DWORD InSize, void* Out, DWORD OutSize) -> DWORD {
    DWORD Returned = 0;
    if (::DeviceIoControl(Device, Code, In, InSize, Out, OutSize, &Returned, nullptr)) return 0;
    const DWORD Error = GetLastError();
    // Since 0 stands for success, a failure that left no error code is given a general one.
    return Error ? Error : ERROR_GEN_FAILURE;
  };
  S.CloseDevice = [](HANDLE Device) { CloseHandle(Device); };
  S.ScsiRegistryDevices = ReadScsiRegistryDevices;
  S.LoadLibrary = [](const std::string& Name) { return LoadLibraryW(Utf8ToWide(Name).c_str()); };
  S.GetProcAddress = [](HMODULE Module, const char* Name) {
    return reinterpret_cast<void*>(::GetProcAddress(Module, Name));
  };
  S.FreeLibrary = [](HMODULE Module) { ::FreeLibrary(Module); };
  S.ErrorBox = [](const std::string& Text) {
    // The scope object lives until the message box has been closed.
    const TModalWindowScope Modal(nullptr);
    MessageBoxW(nullptr, MessageBoxText(Text).c_str(), L"Error", MB_OK);
  };
  return S;
}

TCDSystemCalls& CDSystem() {
  // Built on the first call, so other static objects can use it during start-up whatever their
  // order.
  static TCDSystemCalls Table = RealCDSystemCalls();
  return Table;
}
