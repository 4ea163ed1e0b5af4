/*
 * Answers drive-list, inquiry, table-of-contents and drive-letter requests over one of two roads,
 * ASPI or SCSI pass-through. Each public drive call first has ChooseRoad pick the road or raise
 * ECDInterfaceError, and only then looks at its other arguments. On the ASPI road, inquiries and
 * contents reads go through RunAspiRequest, which blocks until the library finishes or the time
 * limit passes. The choice depends on the global UseSpti, which InitCDInterface turns on and
 * nothing here turns off, so an earlier call can change the road that automatic detection takes
 * later.
 */
#include "cd/AspiCD.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "cd/CDSystemCalls.h"
#include "cd/SptiCD.h"
#include "cd/Wnaspi32.h"

bool UseSpti = false;

namespace {

enum class TRoad { Aspi, PassThrough };

const char* const NoInterface = "No usable interface available or selected interface not available";

// The order matters. The ASPI test reads UseSpti before InitCDInterface can set it, so automatic
// detection stays with ASPI while adapters exist and nobody has set the flag. Once it is set,
// automatic detection goes to pass-through, and only an explicit cdiASPI still reaches ASPI. An
// adapter count of 0 or -1 rules ASPI out.
TRoad ChooseRoad(TCDInterface Interface, const char* Failure = NoInterface) {
  if (AspiHostAdapterCount() > 0 && (Interface == cdiASPI || (Interface == cdiAutoDetect && !UseSpti)))
    return TRoad::Aspi;
  if (InitCDInterface() && UseSpti && (Interface == cdiAutoDetect || Interface == cdiNTSCSI)) return TRoad::PassThrough;
  throw ECDInterfaceError(Failure);
}

// An execute-SCSI request with its data, and the event the library signals.
struct TAspiRequest {
  // The library holds raw pointers to this block, to the storage of Data and to the event. All
  // three therefore share one lifetime, and Data must not be resized while a request is pending.
  SRB_ExecSCSICmd Srb{};
  std::vector<uint8_t> Data;
  HANDLE Event = nullptr;
  ~TAspiRequest() {
    if (Event) CloseHandle(Event);
  }
};

// Sends an execute-SCSI request (data in) to the drive and waits for it; false
// when it fails or stays pending beyond the time limit.
bool RunAspiRequest(const TCDDriveInfo& Drive, const uint8_t* Cdb, int CdbLength, int DataLength,
                    std::shared_ptr<TAspiRequest>& R) {
  // Shared ownership lets the caller read the result, while a request that timed out can outlive
  // the caller.
  R = std::make_shared<TAspiRequest>();
  R->Data.assign(DataLength, 0);
  R->Event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!R->Event) return false;
  SRB_ExecSCSICmd& S = R->Srb;
  S.SRB_Cmd = SC_EXEC_SCSI_CMD;
  S.SRB_HaId = Drive.HaId;
  S.SRB_Flags = SRB_DIR_IN | SRB_EVENT_NOTIFY;
  S.SRB_Target = Drive.Target;
  S.SRB_Lun = Drive.Lun;
  S.SRB_BufLen = DWORD(DataLength);
  S.SRB_BufPointer = R->Data.data();
  S.SRB_SenseLen = SENSE_LEN;
  S.SRB_CDBLen = BYTE(CdbLength);
  // With SRB_EVENT_NOTIFY set, this field carries the event handle instead of a callback address.
  S.SRB_PostProc = R->Event;
  std::memcpy(S.CDBByte, Cdb, CdbLength);
  ResetEvent(R->Event);
  SendASPI32Command(&S);
  // Waits only while the request is pending; one that finished at once already has its final
  // status.
  if (S.SRB_Status == SS_PENDING && WaitForSingleObject(R->Event, CDSystem().AspiTimeoutMs) != WAIT_OBJECT_0) {
    SRB_Abort Abort{};
    Abort.SRB_Cmd = SC_ABORT_SRB;
    Abort.SRB_HaId = Drive.HaId;
    Abort.SRB_ToAbort = &S;
    SendASPI32Command(&Abort);
    // The library may still complete it and write into it.
    KeepUntilAspiUnload(R);
    return false;
  }
  return S.SRB_Status == SS_COMP;
}

// The reply is passed to Drive before the sense area is checked, so a false result can still leave
// Drive changed.
bool AspiInquiry(TCDDriveInfo& Drive) {
  std::shared_ptr<TAspiRequest> R;
  const bool Done = RunAspiRequest(Drive, CdbInquiry, 6, InquirySize, R);
  if (!Done) return false;
  InquiryToDrive(R->Data.data(), Drive);
  return SenseAreaClear(R->Srb.SenseArea, SENSE_LEN);
}

// The search goes on after a match, so when several entries fit, the last one with an assigned
// letter wins.
char RegistryDriveLetter(const std::string& VendorAndProduct) {
  char Letter = 0;
  for (const TScsiRegistryDevice& D : CDSystem().ScsiRegistryDevices()) {
    if (!D.Readable) continue;  // one unreadable entry says nothing about the others
    auto Trimmed = [](std::string S) {
      S.erase(0, S.find_first_not_of(" \t"));
      S.erase(S.find_last_not_of(" \t") + 1);
      return S;
    };
    const std::string Maker = Trimmed(D.Manufacturer), Product = Trimmed(D.ProductId),
                      Assigned = Trimmed(D.DriveLetterAssignment);
    if (VendorAndProduct.find(Maker) != std::string::npos && VendorAndProduct.find(Product) != std::string::npos &&
        !Assigned.empty())
      Letter = Assigned[0];
  }
  return Letter;
}

// Scans every adapter, target and unit for CD-ROM devices. An adapter that fails its inquiry is
// skipped without affecting the result; a failed drive inquiry makes the result false.
bool AspiDriveList(TCDDriveList& List) {
  List.Count = 0;
  bool Result = true;
  const int Adapters = AspiHostAdapterCount();
  for (int Ha = 0; Ha < Adapters; ++Ha) {
    SRB_HAInquiry Q{};
    Q.SRB_Cmd = SC_HA_INQUIRY;
    Q.SRB_HaId = BYTE(Ha);
    SendASPI32Command(&Q);
    if (Q.SRB_Status != SS_COMP) continue;
    // An adapter that reports 0 targets is scanned as if it had 7, that is targets 0 to 6.
    const int Targets = Q.HA_Unique[3] ? Q.HA_Unique[3] : 7;
    for (int Target = 0; Target < Targets; ++Target)
      for (int Lun = 0; Lun <= 64; ++Lun) {
        SRB_GDEVBlock G{};
        G.SRB_Cmd = SC_GET_DEV_TYPE;
        G.SRB_HaId = BYTE(Ha);
        G.SRB_Target = BYTE(Target);
        G.SRB_Lun = BYTE(Lun);
        SendASPI32Command(&G);
        if (G.SRB_Status != SS_COMP || G.SRB_DeviceType != DTYPE_CDROM || List.Count >= List.Drives.size()) continue;
        TCDDriveInfo& Drive = List.Drives[List.Count];
        // Clears whatever an earlier listing left in this slot.
        Drive = TCDDriveInfo{};
        Drive.HaId = BYTE(Ha);
        Drive.Target = BYTE(Target);
        Drive.Lun = BYTE(Lun);
        // After the first failure no further inquiry is sent, but later drives are still counted
        // with their addresses.
        if (Result) Result = AspiInquiry(Drive);
        // toupper needs a value in the unsigned char range. A letter of 0, meaning none found,
        // stays 0.
        Drive.DriveLetter =
            char(std::toupper(static_cast<unsigned char>(RegistryDriveLetter(Drive.Vendor + ";" + Drive.ProductId))));
        ++List.Count;
      }
  }
  return Result;
}

// The pass-through inquiry of one drive; a drive that does not answer is
// described by its root.
void PassThroughInquiry(int Index, TCDDriveList& List) {
  if (!SptiInquiry(Index, List))
    List.Drives[Index].Description = std::string(1, List.Drives[Index].DriveLetter) + ":\\";
}

}  // namespace

int AspiHostAdapterCount() {
  if (!LoadAspiLibrary()) return -1;
  // The second byte is the status and the lowest the count: 0x0102 means success with two
  // adapters. A count of 0 is returned as such, unlike the -1 for an unusable library.
  const DWORD Info = GetASPI32SupportInfo();
  if (((Info >> 8) & 0xFF) != SS_COMP) return -1;
  return int(Info & 0xFF);
}

bool InitCDInterface() {
  const int Class = WindowsClass();
  if (Class == 0 || Class == 1) return AspiHostAdapterCount() != -1;
  // These classes take the pass-through road without asking for ASPI at all.
  if (Class >= 2 && Class <= 5) {
    UseSpti = true;
    return true;
  }
  return false;
}

bool GetCDDriveList(TCDDriveList& List, TCDInterface Interface) {
  if (ChooseRoad(Interface) == TRoad::Aspi) return AspiDriveList(List);
  // No drives at all gives false, but a drive that fails its inquiry does not: it stays listed
  // under its root.
  if (ListCDDrives(List) == 0) return false;
  for (int I = 0; I < List.Count; ++I) PassThroughInquiry(I, List);
  return true;
}

bool CDDriveInquiry(int Index, TCDDriveList& List, TCDInterface Interface) {
  const TRoad Road = ChooseRoad(Interface, "No usable interface available");
  if (Index < 0 || Index >= List.Count) return false;
  if (Road == TRoad::Aspi) return AspiInquiry(List.Drives[Index]);
  PassThroughInquiry(Index, List);
  return true;
}

int ReadCDToc(TCDDriveList List, int Index, TCDTrackTable& Table, TCDInterface Interface) {
  Table = TCDTrackTable{};
  const TRoad Road = ChooseRoad(Interface);
  if (Index < 0 || Index >= List.Count) return 1;
  TTocBuffer Buffer{};
  if (Road == TRoad::Aspi) {
    std::shared_ptr<TAspiRequest> R;
    if (!RunAspiRequest(List.Drives[Index], CdbReadToc, 10, TocBufferSize, R) ||
        !SenseAreaClear(R->Srb.SenseArea, SENSE_LEN))
      return 1;
    // Copies all 804 bytes, so TTocBuffer must be at least TocBufferSize long.
    std::copy(R->Data.begin(), R->Data.end(), Buffer.begin());
  } else if (SptiReadToc(List, Index, Buffer) != 0) {
    // The second attempt's own result is not looked at; TocToTrackTable judges the buffer.
    IoctlReadToc(List, Index, Buffer);
  }
  return TocToTrackTable(Buffer, Table) ? 0 : 1;
}

char AspiDriveLetter(const std::string& VendorAndProduct, TCDInterface Interface) {
  if (ChooseRoad(Interface) == TRoad::Aspi) return RegistryDriveLetter(VendorAndProduct);
  // On this road the first character is itself the answer, so a text starting with "D:" gives D.
  return VendorAndProduct.empty() ? 0 : VendorAndProduct[0];
}

bool SenseAreaClear(const unsigned char* Sense, int Length) {
  // A single nonzero byte counts as an error report; a length of 0 counts as clear.
  return std::all_of(Sense, Sense + Length, [](unsigned char B) { return B == 0; });
}
