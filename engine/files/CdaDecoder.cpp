/*
 * Delivers an audio CD track as floating-point samples, read as raw sectors from the drive rather
 * than from the track file. The constructor takes the track's place from the file's 44-byte head,
 * opens the drive named in the path and reads the first second. Read then hands out samples from
 * Buffer and calls Fill whenever it is used up. NextSector and Used hold the position between
 * calls, so the track runs once from front to back.
 */
#include "engine/files/CdaDecoder.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "cd/CDSystemCalls.h"
#include "cd/SptiCD.h"
#include "engine/codecs/CodecError.h"
#include "engine/disk/ByteOrder.h"
#include "engine/disk/DiskFile.h"

namespace {

// A disc holds at most 99:59:74 of sectors.
constexpr uint32_t MaxDiscSectors = 100 * 60 * 75;
// One second of audio a request to the drive.
constexpr uint32_t SectorsPerRead = 75;

}  // namespace

TCdaDecoder::TCdaDecoder(const std::string& path) : Path(path) {
  uint8_t Head[44] = {};
  {
    TDiskFile File(path, TDiskFile::TMode::Read);
    // The fmt data starts at byte 20, so its 24 bytes end at byte 44 and cover the fields read at
    // 22, 28 and 32.
    if (File.Read(Head, sizeof Head) != sizeof Head || std::memcmp(Head, "RIFF", 4) ||
        std::memcmp(Head + 8, "CDDAfmt ", 8) || GetLE32(Head + 16) < 24)
      throw EDiskError("The file \"" + path + "\" is not a track of an audio CD.");
  }
  FirstSector = GetLE32(Head + 28);
  Sectors = GetLE32(Head + 32);
  // Compared by subtraction because FirstSector + Sectors could wrap in 32 bits; the test before
  // it keeps the difference from wrapping too.
  if (Sectors == 0 || Sectors > MaxDiscSectors || FirstSector > MaxDiscSectors - Sectors)
    throw EDiskError("The file \"" + path + "\" names no track an audio CD can hold.");
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0])))
    throw EDiskError("The CD track \"" + path + "\" is not on a drive.");
  Drive = char(std::toupper(static_cast<unsigned char>(path[0])));
  // A track file copied off its disc names a track that only the disc holds.
  const std::string Root = std::string(1, Drive) + ":\\";
  if (CDSystem().DriveType(Root) != DRIVE_CDROM)
    throw EDiskError("The file \"" + path + "\" names track " + std::to_string(GetLE16(Head + 22)) +
                     " of an audio CD, and no CD drive holds that CD: the file is only a pointer to the track on "
                     "the disc. Put the CD in a drive and open the track from there.");
  Device = SptiOpenDrive(Drive);
  if (Device == INVALID_HANDLE_VALUE)
    throw EDiskError(std::string("The CD drive ") + Drive + ": cannot be opened to read \"" + path + "\".");
  NextSector = FirstSector;
  // A drive without the disc says so now, before the editor takes the track.
  try {
    Fill();
  } catch (...) {
    // The destructor does not run when the constructor throws, so the handle is closed here.
    SptiCloseDrive(Device);
    throw;
  }
}

TCdaDecoder::~TCdaDecoder() {
  if (Device != INVALID_HANDLE_VALUE) SptiCloseDrive(Device);
}

void TCdaDecoder::Fill() {
  // A track of 200 sectors is read as 75, 75 and 50; the next Count is 0, which leaves Buffer
  // empty and so tells Read the track is over.
  const uint32_t Count = std::min(SectorsPerRead, FirstSector + Sectors - NextSector);
  Buffer.resize(size_t(Count) * CDAudioSectorSize);
  Used = 0;
  if (Count == 0) return;
  if (const DWORD Error = SptiReadAudioSectors(Device, NextSector, Count, Buffer.data())) {
    // With Buffer empty and Used 0, the next Read calls Fill again for the same NextSector.
    Buffer.clear();
    throw EDiskError(std::string("The audio CD in drive ") + Drive + ": cannot be read (track \"" + Path +
                     "\", sector " + std::to_string(NextSector) + "): " + SystemErrorText(Error) + ".");
  }
  NextSector += Count;
}

int64_t TCdaDecoder::Read(float* out, int64_t frames) {
  int64_t Done = 0;
  while (Done < frames) {
    if (Used == Buffer.size()) {
      Fill();
      if (Buffer.empty()) break;
    }
    const int64_t Take = std::min<int64_t>(frames - Done, int64_t(Buffer.size() - Used) / 4);
    const uint8_t* In = Buffer.data() + Used;
    for (int64_t I = 0; I < Take * 2; ++I) out[Done * 2 + I] = float(int16_t(GetLE16(In + 2 * I))) / 32768.0f;
    Done += Take;
    Used += size_t(Take) * 4;
  }
  return Done;
}
