#include "app/SettingsStorage.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <variant>

#include "app/EffectTable.h"
#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "engine/dsp/SampleRates.h"
#include "engine/files/SaveFormats.h"
#include "engine/store/WorkingFolder.h"
#include "framework/FileUtils.h"
#include "framework/Form.h"
#include "framework/OwnedObject.h"
#include "framework/Registry.h"
#include "framework/Unicode.h"

const char* const SettingsKeyPath = "SOFTWARE\\Sonvelt\\2.0\\";

namespace {

using TGV = TGlobalVars;
using TFieldRef = std::variant<std::string TGV::*, bool TGV::*, int32_t TGV::*, uint8_t TGV::*>;

struct TStoredField {
  const char* Name;
  TFieldRef Field;
};

#define F(Name) \
  { #Name, &TGV::Name }
// Stored fields in the order they are read and written; the value name is the field's.
const TStoredField StoredFields[] = {
    F(LastOpenDir),
    F(ShowCommandBar),
    F(CommandBarOnTheLeft),
    F(AccuEnabled),
    F(AccuAttackTime),
    F(AccuReleaseTime),
    F(AccuAttackLevel),
    F(AccuReleaseLevel),
    F(DeviceOutputVolume),
    F(OP_PromptNewFile),
    F(OP_DefSample),
    F(OP_DefChannel),
    F(OP_TileFormAfter),
    F(OP_AddToExplorer),
    F(OP_UseDefFolder),
    F(OP_WorkingFolder),
    F(OP_PlayAfterOpened),
    F(OP_PlayAfterEdit),
    F(OP_PlayAfterBookmark),
    F(OP_PlayAfterRegion),
    F(RegionFormLeft),
    F(RegionFormTop),
    F(RegionFormWidth),
    F(RegionFormHeight),
    F(BookmarkFormLeft),
    F(BookmarkFormTop),
    F(BookmarkFormWidth),
    F(BookmarkFormHeight),
    F(ExportFolder),
    F(ExportFormat),
    F(FreAnalysisFormLeft),
    F(FreAnalysisFormTop),
    F(FreAnalysisFormWidth),
    F(FreAnalysisFormHeight),
    F(BatchFileFormatUseTheSame),
    F(BatchFileFormatIndex),
    F(BatchFileSaveFolderUseTheSame),
    F(BatchFileSaveFolderpath),
    F(PreviewOperationTypes),
    F(DefNewFileSampleRate),
    F(DefNewFileChannels),
    F(SelectePartPercent),
    F(AudioInBufferPercent),
    F(IncreaseSelection),
    F(InsertSilenceTime),
    F(OutputWAVType),
    F(OutputWAVPersets),
    F(OutputWAVSampleType),
    F(OutputWAVBitesPerSample),
    F(OutputWAVMode),
    F(OutputMP3Type),
    F(OutputMP3Presets),
    F(OutputMP3Mode),
    F(OutputMP3CBR),
    F(OutputMP3CBRBitRate),
    F(OutputMP3VBRBitRateMin),
    F(OutputMP3VBRBitRateMax),
    F(OutputMP3QualityLevel),
    F(OutputMP3QualityLevelValue),
    F(OutputMP3ABRBitRate),
    F(OutputMP3WriteXING),
    F(OutputMP3Checksum),
    F(OutputOGGType),
    F(OutputOGGPresets),
    F(OutputOGGMode),
    F(OutputOGGABR),
    F(OutputOGGABRBitRate),
    F(OutputOGGQualityValue),
    F(OutputWMAPresets),
};
#undef F
// The effects' 52 values are stored from their table (SettingsFields).
static_assert(std::size(StoredFields) == 69);

template <class... Fs>
struct TOverload : Fs... {
  using Fs::operator()...;
};
// Spelled out: clang before 17 (the one scripts/check-virtual-calls runs) cannot
// deduce the arguments from the aggregate alone.
template <class... Fs>
TOverload(Fs...) -> TOverload<Fs...>;

TOwned<TRegistry> OpenSettingsKey(const std::string& Path, bool CanCreate) {
  TOwned<TRegistry> Reg = MakeOwned<TRegistry>();
  Reg->SetRootKey(HKEY_CURRENT_USER);
  if (!Reg->OpenKey("\\" + Path, CanCreate)) Reg.reset();
  return Reg;
}

// A missing value, or one of another type (a hand-edited registry), gives nothing:
// the field keeps its default instead of stopping the start.
std::optional<int32_t> StoredInteger(TRegistry* Reg, const std::string& Name) {
  TRegDataType Type;
  std::vector<BYTE> Data;
  if (!Reg->ReadValue(Name, Type, Data) || Type != rdInteger) return std::nullopt;
  return RegistryInteger(Data);
}

void ReadField(TRegistry* Reg, const TStoredField& S, TGlobalVars& V) {
  std::visit(TOverload{
                 [&](std::string TGV::*M) {
                   // A text missing inside an existing key reads as empty; one of
                   // another type keeps the default.
                   TRegDataType Type;
                   std::vector<BYTE> Data;
                   if (!Reg->ReadValue(S.Name, Type, Data))
                     V.*M = std::string();
                   else if (Type == rdString || Type == rdExpandString)
                     V.*M = RegistryText(Data);
                 },
                 [&](bool TGV::*M) {
                   if (auto I = StoredInteger(Reg, S.Name)) V.*M = *I != 0;
                 },
                 [&](int32_t TGV::*M) {
                   if (auto I = StoredInteger(Reg, S.Name)) V.*M = *I;
                 },
                 [&](uint8_t TGV::*M) {
                   // The low byte, as the field holds it; its range is checked after.
                   if (auto I = StoredInteger(Reg, S.Name)) V.*M = static_cast<uint8_t>(*I & 0xFF);
                 },
             },
             S.Field);
}

void WriteField(TRegistry* Reg, const TStoredField& S, const TGlobalVars& V) {
  std::visit(TOverload{
                 [&](std::string TGV::*M) { Reg->WriteString(S.Name, V.*M); },
                 [&](bool TGV::*M) { Reg->WriteInteger(S.Name, V.*M ? 1 : 0); },
                 [&](int32_t TGV::*M) { Reg->WriteInteger(S.Name, V.*M); },
                 [&](uint8_t TGV::*M) { Reg->WriteInteger(S.Name, V.*M); },
             },
             S.Field);
}

std::string PlacementKeyPath(const std::string& Section) {
  return IncludeBackslash(IncludeBackslash(SettingsKeyPath) + Section);
}

// A stored value beyond what its control shows and its operation takes (a
// damaged or hand-edited record) would come up in a dialog that refuses it, or
// make every command that uses it fail, and be written back at exit. A measure
// is pulled to the nearest end of its range; a choice from a list, which has no
// nearest, takes its default.
enum class TOutside { Clamp, Default };
struct TFieldRange {
  std::variant<int32_t TGV::*, uint8_t TGV::*> Field;
  int32_t Min, Max;
  TOutside Outside;
};

constexpr int32_t LastSaveFormat = static_cast<int32_t>(std::size(SaveFormatTypes)) - 1;

#define M(Name, Min, Max) \
  { &TGV::Name, Min, Max, TOutside::Clamp }
#define L(Name, Last) \
  { &TGV::Name, 0, Last, TOutside::Default }
const TFieldRange FieldRanges[] = {
    M(AccuAttackTime, 0, 999),
    M(AccuReleaseTime, 0, 999),
    M(AccuAttackLevel, -90, 0),
    M(AccuReleaseLevel, -90, 0),
    M(DeviceOutputVolume, 0, 65535),
    {&TGV::OP_DefChannel, 1, 2, TOutside::Default},
    L(ExportFormat, LastSaveFormat),
    L(BatchFileFormatIndex, LastSaveFormat),
    L(DefNewFileSampleRate, 11),
    L(DefNewFileChannels, 1),
    M(SelectePartPercent, 0, 100),
    M(AudioInBufferPercent, 0, 100),
    M(InsertSilenceTime, 0, 999999),
    // The format dialogs' lists.
    L(OutputWAVType, 1),
    L(OutputWAVPersets, 2),
    L(OutputWAVSampleType, 9),
    L(OutputWAVBitesPerSample, 4),
    L(OutputWAVMode, 1),
    L(OutputMP3Type, 1),
    L(OutputMP3Presets, 10),
    L(OutputMP3Mode, 3),
    L(OutputMP3CBRBitRate, 13),
    L(OutputMP3VBRBitRateMin, 12),
    L(OutputMP3VBRBitRateMax, 12),
    M(OutputMP3QualityLevelValue, 0, 9),
    L(OutputMP3ABRBitRate, 13),
    L(OutputOGGType, 1),
    L(OutputOGGPresets, 6),
    L(OutputOGGMode, 1),
    L(OutputOGGABRBitRate, 6),
    M(OutputOGGQualityValue, 1, 100),
    L(OutputWMAPresets, 6),
};
#undef L
#undef M

// Every stored field: those above and each effect's values (EffectTable.h).
std::vector<TStoredField> SettingsFields() {
  std::vector<TStoredField> All(std::begin(StoredFields), std::end(StoredFields));
  for (const TEffectType& Type : EffectTypes())
    for (const TEffectField& F : Type.Fields) All.push_back({F.Name, F.Field});
  return All;
}

// The folders the dialogs open at or write into.
std::string TGV::*const StoredFolders[] = {&TGV::LastOpenDir, &TGV::ExportFolder, &TGV::BatchFileSaveFolderpath};

}  // namespace

// The lists show their columns' heads; Frequency Analysis its two choices and a plot.
const TStoredPlace RegionFormPlace{
    &TGV::RegionFormLeft, &TGV::RegionFormTop, &TGV::RegionFormWidth, &TGV::RegionFormHeight, 200, 100};
const TStoredPlace BookmarkFormPlace{
    &TGV::BookmarkFormLeft, &TGV::BookmarkFormTop, &TGV::BookmarkFormWidth, &TGV::BookmarkFormHeight, 200, 100};
const TStoredPlace FreAnalysisFormPlace{&TGV::FreAnalysisFormLeft,
                                        &TGV::FreAnalysisFormTop,
                                        &TGV::FreAnalysisFormWidth,
                                        &TGV::FreAnalysisFormHeight,
                                        320,
                                        160};

TWindowPlace TStoredPlace::OnScreen(const TGlobalVars& G) const {
  return OnWorkArea({G.*Left, G.*Top, G.*Width, G.*Height}, MinWidth, MinHeight);
}

void TStoredPlace::Store(TGlobalVars& G, const TWindowPlace& Place) const {
  G.*Left = Place.Left;
  G.*Top = Place.Top;
  G.*Width = Place.Width;
  G.*Height = Place.Height;
}

void BringSettingsIntoRange(TGlobalVars& V, const TGlobalVars& FolderDefaults) {
  static const TGlobalVars Defaults;
  for (const TFieldRange& R : FieldRanges)
    std::visit(
        [&](auto TGV::*M) {
          const int32_t Value = V.*M;
          if (Value >= R.Min && Value <= R.Max) return;
          using TValue = std::remove_reference_t<decltype(V.*M)>;
          V.*M = R.Outside == TOutside::Clamp ? static_cast<TValue>(std::clamp(Value, R.Min, R.Max)) : Defaults.*M;
        },
        R.Field);
  // Each effect's values, within what its dialog offers.
  for (const TEffectType& Type : EffectTypes())
    for (const TEffectField& F : Type.Fields) V.*F.Field = std::clamp(V.*F.Field, F.Min, F.Max);
  // The preview id of an effect that has one, or none (0, -1).
  if (V.PreviewOperationTypes != 0 && V.PreviewOperationTypes != -1 &&
      PreviewedEffect(V.PreviewOperationTypes) == TEffectKind::None)
    V.PreviewOperationTypes = Defaults.PreviewOperationTypes;
  // New File, Record and speech make documents at this rate without asking: a
  // damaged value would make each of them fail.
  if (!IsSupportedSampleRate(V.OP_DefSample)) V.OP_DefSample = Defaults.OP_DefSample;
  // A damaged folder text (10,000 characters) would bring down the dialog that
  // opens at it; one that has gone opens at what is left of it.
  for (std::string TGV::*Folder : StoredFolders) {
    std::string Near = NearestExistingFolder(V.*Folder);
    V.*Folder = Near.empty() ? FolderDefaults.*Folder : std::move(Near);
  }
  // A window stored off the screen, or as a caption strip, would show nothing.
  for (const TStoredPlace* P : {&RegionFormPlace, &BookmarkFormPlace, &FreAnalysisFormPlace})
    P->Store(V, P->OnScreen(V));
}

std::string BringWorkingFolderIntoUse(TGlobalVars& V) {
  std::string& Folder = V.OP_WorkingFolder;
  if (V.OP_UseDefFolder) {
    if (!IsUsablePath(Folder) || !DirectoryExists(Folder)) Folder = WorkingFolderFor(V.OP_UseDefFolder, Folder);
    return {};
  }
  // Found now rather than by the first effect that needs a working file.
  std::string Problem;
  if (Folder.empty())
    Problem = "none is named.";
  else if (!IsUsablePath(Folder)) {
    // Counted and cut in characters, never inside one.
    const std::wstring Wide = Utf8ToWide(Folder);
    std::string Shown = Folder;
    if (Wide.size() > 100) Shown = WideToUtf8(Wide.substr(0, IS_HIGH_SURROGATE(Wide[59]) ? 59 : 60)) + "...";
    Problem = "\"" + Shown + "\" is no full folder name of fewer than 260 characters.";
  } else if (const std::string Why = FolderWriteProblem(Folder); !Why.empty())
    Problem = "\"" + Folder + "\": " + Why;
  if (Problem.empty()) return {};
  V.OP_UseDefFolder = true;
  Folder = WorkingFolderFor(V.OP_UseDefFolder, Folder);
  return "The audio working folder cannot be used: " + Problem +
         "\r\n\r\nSonvelt keeps its working files in the default user data folder, \"" + Folder +
         "\", instead. You can choose another folder in Options \xE2\x80\xBA Audio Processing.";
}

bool LoadSettings(std::string* Notice) {
  TOwned<TRegistry> Reg = OpenSettingsKey(SettingsKeyPath, false);
  if (!Reg) {
    SaveSettings();
    return false;
  }
  TGlobalVars& V = *GlobalVarsRecord;
  const TGlobalVars Defaults = V;
  for (const TStoredField& S : SettingsFields()) ReadField(Reg.get(), S, V);
  BringSettingsIntoRange(V, Defaults);
  std::string Told = BringWorkingFolderIntoUse(V);
  if (Notice) *Notice = std::move(Told);
  return true;
}

void SaveSettings() {
  if (TOwned<TRegistry> Reg = OpenSettingsKey(SettingsKeyPath, true))
    for (const TStoredField& S : SettingsFields()) WriteField(Reg.get(), S, *GlobalVarsRecord);
}

bool LoadFormPlacement(const std::string& Section, TCustomForm* Form) {
  TOwned<TRegistry> Reg = OpenSettingsKey(PlacementKeyPath(Section), false);
  if (!Reg) return false;
  // A value that is missing keeps the window's current one.
  TWindowPlace P{Form->GetLeft(), Form->GetTop(), Form->GetWidth(), Form->GetHeight()};
  const bool Maximized = StoredInteger(Reg.get(), "maximized").value_or(0) != 0;
  P.Left = StoredInteger(Reg.get(), "x").value_or(P.Left);
  P.Top = StoredInteger(Reg.get(), "y").value_or(P.Top);
  P.Height = StoredInteger(Reg.get(), "height").value_or(P.Height);
  P.Width = StoredInteger(Reg.get(), "width").value_or(P.Width);
  P = OnWorkArea(P, Form->GetConstraints()->GetMinWidth(), Form->GetConstraints()->GetMinHeight());
  Form->SetLeft(P.Left);
  Form->SetTop(P.Top);
  Form->SetWidth(P.Width);
  Form->SetHeight(P.Height);
  Form->SetWindowState(Maximized ? wsMaximized : wsNormal);
  return true;
}

namespace {

// The bounds the window takes when restored. A maximized (or minimized) window's
// own bounds are the screen's (or an icon's): stored, they would bring it back
// next time as large as the screen when the user restores it.
RECT NormalBounds(TCustomForm* Form) {
  RECT R{Form->GetLeft(), Form->GetTop(), Form->GetLeft() + Form->GetWidth(), Form->GetTop() + Form->GetHeight()};
  if (Form->GetWindowState() == wsNormal || !Form->HandleAllocated()) return R;
  WINDOWPLACEMENT WP{};
  WP.length = sizeof WP;
  if (!GetWindowPlacement(Form->GetHandle(), &WP)) return R;
  R = WP.rcNormalPosition;
  // The placement counts from the work area; the stored bounds from the screen.
  MONITORINFO MI{};
  MI.cbSize = sizeof MI;
  if (GetMonitorInfoW(MonitorFromWindow(Form->GetHandle(), MONITOR_DEFAULTTONEAREST), &MI))
    OffsetRect(&R, MI.rcWork.left - MI.rcMonitor.left, MI.rcWork.top - MI.rcMonitor.top);
  return R;
}

}  // namespace

void SaveFormPlacement(const std::string& Section, TCustomForm* Form) {
  TOwned<TRegistry> Reg = OpenSettingsKey(PlacementKeyPath(Section), true);
  if (!Reg) return;
  const RECT R = NormalBounds(Form);
  Reg->WriteInteger("x", R.left);
  Reg->WriteInteger("y", R.top);
  Reg->WriteInteger("height", R.bottom - R.top);
  Reg->WriteInteger("width", R.right - R.left);
  Reg->WriteBool("maximized", Form->GetWindowState() == wsMaximized);
}
