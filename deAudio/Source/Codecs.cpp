/*
 * Lists the drivers of the Windows Audio Compression Manager and reads what each one offers. The
 * first CodecCount or CodecItem call starts the enumeration, which constructs one TdeCodec per
 * driver; that constructor runs a second enumeration for the formats. Both system callbacks are
 * static and get their object back from the instance argument. The list and its codecs depend on
 * each other: Clear frees codecs until the list is empty, and each destructor removes its own
 * entry.
 */
#include "deAudio/Source/Codecs.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "deAudio/Source/ACMErrors.h"
#include "framework/Unicode.h"

namespace {

class TCodecList {
public:
  ~TCodecList() { Clear(); }
  // The loop ends only because ~TdeCodec erases the entry; a destructor that left it in place
  // would make this free the same codec again.
  void Clear() {
    // A codec takes itself off the list as it goes.
    while (!Items.empty()) Free(Items.back());
    Built = false;
  }
  void Build() {
    if (Built) return;
    Clear();
    Built = true;
    acmDriverEnum(&DriverFound, reinterpret_cast<DWORD_PTR>(this), 0);
  }
  // Returning TRUE keeps the enumeration going, also after a driver that failed.
  static BOOL CALLBACK DriverFound(HACMDRIVERID DriverId, DWORD_PTR Instance, DWORD) {
    auto* List = reinterpret_cast<TCodecList*>(Instance);
    try {
      List->Items.push_back(Construct<TdeCodec>(DriverId));
    } catch (const EACMError&) {
      // That driver is left out; the others are still listed.
    }
    return TRUE;
  }
  std::vector<TdeCodec*> Items;
  bool Built = false;
};

TCodecList& Registry() {
  static TCodecList List;
  return List;
}

// Translates the system's bit mask into the set; bits without a row in Map are dropped.
TdeCodecSupport SupportOf(DWORD Flags) {
  const struct {
    DWORD Flag;
    TdeCodecSupportFlag Member;
  } Map[] = {{ACMDRIVERDETAILS_SUPPORTF_CODEC, csCodec},      {ACMDRIVERDETAILS_SUPPORTF_CONVERTER, csConverter},
             {ACMDRIVERDETAILS_SUPPORTF_FILTER, csFilter},    {ACMDRIVERDETAILS_SUPPORTF_HARDWARE, csHardware},
             {ACMDRIVERDETAILS_SUPPORTF_ASYNC, csAsync},      {ACMDRIVERDETAILS_SUPPORTF_LOCAL, csLocal},
             {ACMDRIVERDETAILS_SUPPORTF_DISABLED, csDisabled}};
  TdeCodecSupport S;
  for (const auto& M : Map)
    if (Flags & M.Flag) S.Include(M.Member);
  return S;
}

}  // namespace

TdeCodec::TdeCodec(HACMDRIVERID DriverId) : FDriverId(DriverId) {
  // The system call reads cbStruct to learn which version of the record it may fill, so it is set
  // first.
  FDetails.cbStruct = sizeof FDetails;
  ACMCheck<EACMCodecError>(acmDriverDetailsW(DriverId, &FDetails, 0), "Error retrieving driver details.");
  DWORD Priority = 0;
  ACMCheck<EACMCodecError>(acmMetrics(reinterpret_cast<HACMOBJ>(DriverId), ACM_METRIC_DRIVER_PRIORITY, &Priority),
                           "Error retrieving driver priority.");
  FPriority = static_cast<int>(Priority);
  FSupport = SupportOf(FDetails.fdwSupport);
  FShortName = WideToUtf8(FDetails.szShortName);
  FLongName = WideToUtf8(FDetails.szLongName);
  FCopyright = WideToUtf8(FDetails.szCopyright);
  FLicensing = WideToUtf8(FDetails.szLicensing);
  FFeatures = WideToUtf8(FDetails.szFeatures);

  HACMDRIVER Driver = nullptr;
  ACMCheck<EACMCodecError>(acmDriverOpen(&Driver, DriverId, 0), "Error opening driver.");
  try {
    DWORD Size = 0;
    ACMCheck<EACMCodecError>(acmMetrics(reinterpret_cast<HACMOBJ>(Driver), ACM_METRIC_MAX_SIZE_FORMAT, &Size),
                             "Error while requesting size of Wave format.");
    // A driver that knows only PCM may report 16 bytes, the record without cbSize. Raising that to
    // 18 keeps the subtraction for cbSize below from going negative: 16 becomes 18, with 0 extra
    // bytes.
    FMaxFormatSize = std::max<int>(static_cast<int>(Size), 18);
    std::vector<std::uint8_t> Buffer(static_cast<size_t>(FMaxFormatSize), 0);
    auto* Format = reinterpret_cast<WAVEFORMATEX*>(Buffer.data());
    Format->wFormatTag = WAVE_FORMAT_UNKNOWN;
    Format->cbSize = static_cast<WORD>(FMaxFormatSize - 18);
    ACMFORMATDETAILSW Details{};
    Details.cbStruct = sizeof Details;
    Details.dwFormatTag = WAVE_FORMAT_UNKNOWN;
    Details.pwfx = Format;
    Details.cbwfx = static_cast<DWORD>(FMaxFormatSize);
    ACMCheck<EACMCodecError>(
        acmFormatEnumW(Driver, &Details, &TdeCodec::FormatFound, reinterpret_cast<DWORD_PTR>(this), 0),
        "Error while enumerating formats.");
  } catch (...) {
    // The result is ignored here so that the error already under way is the one reported.
    acmDriverClose(Driver, 0);
    throw;
  }
  // This stands outside the try block, so a failed close is not followed by a second one.
  ACMCheck<EACMCodecError>(acmDriverClose(Driver, 0), "Error while closing driver.");
}

TdeCodec::~TdeCodec() {
  auto& Items = Registry().Items;
  Items.erase(std::remove(Items.begin(), Items.end(), this), Items.end());
}

// Stores each format in a zeroed buffer of FMaxFormatSize bytes, so FMaxFormatSize must be final
// before the enumeration starts.
BOOL CALLBACK TdeCodec::FormatFound(HACMDRIVERID, LPACMFORMATDETAILSW Details, DWORD_PTR Instance, DWORD) {
  auto* Codec = reinterpret_cast<TdeCodec*>(Instance);
  TFormat F;
  F.Name = WideToUtf8(Details->szFormat);
  F.Bytes.assign(static_cast<size_t>(Codec->FMaxFormatSize), 0);
  const WAVEFORMATEX* W = Details->pwfx;
  // A PCM record may end before cbSize, so that field is not read for it and stays 0 in the copy.
  // Other formats take 18 bytes plus their extra data, for example 50 bytes when cbSize is 32.
  const size_t Size = W->wFormatTag == WAVE_FORMAT_PCM ? 16 : 18 + static_cast<size_t>(W->cbSize);
  std::memcpy(F.Bytes.data(), W, std::min(Size, F.Bytes.size()));
  Codec->FFormats.push_back(std::move(F));
  return TRUE;
}

// The pointer leads into this codec's own storage and ends with it. A negative index becomes a
// huge unsigned one, so at() throws for it too.
const WAVEFORMATEX* TdeCodec::GetFormat(int Index) const {
  return reinterpret_cast<const WAVEFORMATEX*>(FFormats.at(static_cast<size_t>(Index)).Bytes.data());
}

int CodecCount() {
  Registry().Build();
  return static_cast<int>(Registry().Items.size());
}

TdeCodec* CodecItem(int Index) {
  Registry().Build();
  return Registry().Items.at(static_cast<size_t>(Index));
}
