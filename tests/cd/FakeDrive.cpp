/*
 * Stands in for the system's drive calls by filling the shared CDSystem() table with functions
 * that answer from a list of drives held in memory. Opening a device path gives a handle made from
 * the drive's index, and each control request turns that handle back into the drive and answers
 * from its current fields, so a test can change a disc between requests. Discs are described by
 * READ TOC answers built here, and audio comes from a formula that tests can compute again. The
 * table is shared by the whole program, so only one such object should exist at a time.
 */
#include "tests/cd/FakeDrive.h"

#include <algorithm>
#include <cstring>

#include "cd/CDROMIOCTL.h"

std::vector<uint8_t> MakeToc(uint8_t First, uint8_t Last, const std::vector<TTocTrack>& Tracks, TTocTrack LeadOut,
                             int LengthField) {
  std::vector<uint8_t> B(4);
  auto Descriptor = [&B](const TTocTrack& T) {
    // Eight bytes for each descriptor. The control bits go into the lower half of the second byte,
    // so a data track with 4 gives 0x14.
    B.insert(B.end(), {0, uint8_t(0x10 | T.Control), T.Number, 0, 0, T.Minute, T.Second, T.Frame});
  };
  for (const TTocTrack& T : Tracks) Descriptor(T);
  // Overrides whatever number the caller gave, which is why TwelveTrackToc can pass 0.
  LeadOut.Number = 0xAA;
  Descriptor(LeadOut);
  // The length leaves out its own two bytes: twelve tracks and the lead-out make 4 + 13 * 8 = 108
  // bytes, so the field says 106. A given LengthField is written as it is, even if it contradicts
  // the data.
  const int Length = LengthField < 0 ? int(B.size()) - 2 : LengthField;
  B[0] = uint8_t(Length >> 8);
  B[1] = uint8_t(Length);
  B[2] = First;
  B[3] = Last;
  return B;
}

std::vector<uint8_t> TwelveTrackToc() {
  static const TTocTrack Tracks[] = {{1, 0, 2, 0},    {2, 4, 10, 30},  {3, 8, 47, 2},    {4, 12, 0, 74},
                                     {5, 16, 33, 15}, {6, 20, 5, 40},  {7, 24, 59, 1},   {8, 28, 12, 60},
                                     {9, 32, 44, 8},  {10, 37, 3, 33}, {11, 41, 20, 50}, {12, 46, 8, 12}};
  return MakeToc(1, 12, std::vector<TTocTrack>(std::begin(Tracks), std::end(Tracks)), {0, 51, 15, 0});
}

int16_t FakeSample(uint32_t Lba, int Frame, int Channel) {
  // The left value lies between -30000 and 29999, so both channels fit 16 bits. Sector 1, frame 2
  // gives 613 + 74 = 687, hence -29313 on the left and 14656 on the right.
  const int V = int((Lba * 613 + uint32_t(Frame) * 37) % 60000) - 30000;
  return int16_t(Channel == 0 ? V : -V / 2);
}

namespace {

// Carries the index and not an address, so handles stay valid when AddDrive makes the vector move
// its elements.
HANDLE HandleOf(size_t Index) { return reinterpret_cast<HANDLE>(0x5000 + Index); }

std::string Padded(const std::string& S, size_t N) {
  std::string Out = S.substr(0, N);
  Out.resize(N, ' ');
  return Out;
}

}  // namespace

TFakeCDSystem::TFakeCDSystem() {
  TCDSystemCalls& S = CDSystem();
  S.WindowsVersion = [this] { return Version; };
  S.LogicalDriveStrings = [this] {
    std::vector<char> Letters = FixedDrives;
    for (const TFakeDrive& D : Drives) Letters.push_back(D.Letter);
    std::sort(Letters.begin(), Letters.end());
    std::string Roots;
    // Each root ends with its own null character, as in the system's list: "C:\", null, "D:\",
    // null.
    for (char L : Letters) Roots += std::string(1, L) + ":\\" + '\0';
    return Roots;
  };
  S.DriveType = [this](const std::string& Root) -> UINT {
    if (Root.size() < 3 || Root[1] != ':' || Root[2] != '\\') return DRIVE_NO_ROOT_DIR;
    if (Find(Root[0])) return DRIVE_CDROM;
    return std::count(FixedDrives.begin(), FixedDrives.end(), Root[0]) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
  };
  S.OpenDevice = [this](const std::string& Path, DWORD, DWORD) {
    // Recorded before the path is checked, so failed attempts appear too.
    Opened.push_back(Path);
    // The accepted form is \\.\D: with six characters, the letter at index 4 and the colon at
    // index 5.
    if (Path.size() == 6 && Path.rfind("\\\\.\\", 0) == 0 && Path[5] == ':')
      if (TFakeDrive* D = Find(Path[4]); D && D->Opens) {
        ++OpenHandles;
        return HandleOf(size_t(D - Drives.data()));
      }
    return INVALID_HANDLE_VALUE;
  };
  S.CloseDevice = [this](HANDLE) { --OpenHandles; };
  S.DeviceIoControl = [this](HANDLE Device, DWORD Code, void* In, DWORD InSize, void* Out, DWORD OutSize) -> DWORD {
    // The subtraction is unsigned, so a value below 0x5000 wraps to a huge index and the one
    // comparison below rejects it as well.
    const size_t Index = reinterpret_cast<size_t>(Device) - 0x5000;
    if (Index >= Drives.size()) return ERROR_INVALID_HANDLE;
    TFakeDrive& D = Drives[Index];
    const std::string Name = std::string(1, D.Letter) + ": ";
    if (Code == IOCTL_SCSI_GET_ADDRESS) {
      Requests.push_back(Name + "ADDRESS");
      if (OutSize < sizeof(SCSI_ADDRESS)) return ERROR_INSUFFICIENT_BUFFER;
      auto* A = static_cast<SCSI_ADDRESS*>(Out);
      A->PortNumber = D.Port;
      A->TargetId = D.TargetId;
      A->Lun = D.Lun;
      return 0;
    }
    if (Code == IOCTL_CDROM_READ_TOC) {
      Requests.push_back(Name + "TOC IOCTL");
      // A set error wins over a missing disc.
      if (D.IoctlTocError) return D.IoctlTocError;
      if (D.Toc.empty()) return ERROR_NOT_READY;
      std::memcpy(Out, D.Toc.data(), std::min<size_t>(OutSize, D.Toc.size()));
      return 0;
    }
    if (Code != IOCTL_SCSI_PASS_THROUGH_DIRECT) return ERROR_INVALID_FUNCTION;
    // The block as a 64-bit driver reads it: its own length, the sense behind it.
    auto* R = static_cast<TSptdWithSense*>(In);
    // Noted before the checks, so a test also sees the length of a block that is refused.
    SptdLengths.push_back(R->Sptd.Length);
    if (InSize < sizeof(SCSI_PASS_THROUGH_DIRECT) || R->Sptd.Length != sizeof(SCSI_PASS_THROUGH_DIRECT) || Out != In ||
        OutSize != InSize || (R->Sptd.SenseInfoLength && R->Sptd.SenseInfoOffset + R->Sptd.SenseInfoLength > InSize))
      return ERROR_INVALID_PARAMETER;
    auto* Data = static_cast<uint8_t*>(R->Sptd.DataBuffer);
    const uint8_t* Cdb = R->Sptd.Cdb;
    switch (Cdb[0]) {
      case 0x12: {
        Requests.push_back(Name + "INQUIRY");
        if (D.InquiryFails) return ERROR_IO_DEVICE;
        // The fifth byte counts the bytes that follow it: 5 + 31 = 36, which is the 8-byte header
        // plus the 28 characters of the strings.
        uint8_t Answer[100] = {5, 0x80, 0, 0x32, 31};
        const std::string Strings = Padded(D.Vendor, 8) + Padded(D.Product, 16) + Padded(D.Revision, 4);
        std::memcpy(Answer + 8, Strings.data(), Strings.size());
        std::memcpy(Data, Answer, std::min<size_t>(R->Sptd.DataTransferLength, 100));
        return 0;
      }
      case 0x43:
        Requests.push_back(Name + "READ TOC");
        if (D.TocError) return D.TocError;
        if (D.Toc.empty()) {
          R->Sptd.ScsiStatus = 2;  // check condition: medium not present
          // The request itself succeeds. The caller learns of the missing disc only from
          // ScsiStatus.
          return 0;
        }
        std::memcpy(Data, D.Toc.data(), std::min<size_t>(R->Sptd.DataTransferLength, D.Toc.size()));
        return 0;
      case 0xBE: {
        Requests.push_back(Name + "READ CD");
        if (D.AudioError) return D.AudioError;
        // The address and the count are stored with the highest byte first.
        const uint32_t Lba = uint32_t(Cdb[2]) << 24 | uint32_t(Cdb[3]) << 16 | uint32_t(Cdb[4]) << 8 | Cdb[5];
        const uint32_t Count = uint32_t(Cdb[6]) << 16 | uint32_t(Cdb[7]) << 8 | Cdb[8];
        // A sector is 588 frames of two 16-bit samples, 2352 bytes, so a read of 10 sectors must
        // ask for exactly 23520.
        if (Cdb[1] != 0x04 || Cdb[9] != 0x10 || R->Sptd.DataTransferLength != Count * 2352)
          return ERROR_INVALID_PARAMETER;
        // A read may end exactly at the last sector: with 100 sectors, 2 from address 98 pass and
        // 3 do not.
        if (Lba + Count > D.Sectors) {
          R->Sptd.ScsiStatus = 2;  // logical block address out of range
          return 0;
        }
        for (uint32_t S = 0; S < Count; ++S)
          for (int F = 0; F < 588; ++F)
            for (int C = 0; C < 2; ++C) {
              const int16_t V = FakeSample(Lba + S, F, C);
              std::memcpy(Data + S * 2352 + F * 4 + C * 2, &V, 2);
            }
        return 0;
      }
    }
    return ERROR_INVALID_FUNCTION;
  };
  S.ErrorBox = [this](const std::string& Text) { Boxes.push_back(Text); };
  // No ASPI library unless a test brings one.
  S.LoadLibrary = [](const std::string&) -> HMODULE { return nullptr; };
}

TFakeCDSystem::~TFakeCDSystem() { CDSystem() = RealCDSystemCalls(); }

// The reference holds only until the next AddDrive, which may move the drives.
TFakeDrive& TFakeCDSystem::AddDrive(char Letter) {
  Drives.emplace_back();
  Drives.back().Letter = Letter;
  return Drives.back();
}

TFakeDrive* TFakeCDSystem::Find(char Letter) {
  for (TFakeDrive& D : Drives)
    if (D.Letter == Letter) return &D;
  return nullptr;
}
