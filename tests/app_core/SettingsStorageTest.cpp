/*
 * Checks how the settings record is saved to the registry and loaded again, how damaged values are
 * replaced on the way in, and how window places are stored and fitted to the screen. The damage
 * tests save a good set first, spoil single values through a separate registry object, load, and
 * compare the record. The tests use the current user's real settings key, which the fixture
 * deletes before and after each of its tests, so a run removes whatever that user had stored
 * there.
 */
#include <climits>
#include <gtest/gtest.h>

#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "app/SettingsStorage.h"
#include "app/ShellFolders.h"
#include "framework/FileUtils.h"
#include "framework/Form.h"
#include "framework/Object.h"
#include "framework/OwnedObject.h"
#include "framework/Registry.h"
#include "framework/Screen.h"
#include "framework/Unicode.h"

namespace {

// The direct registry calls further down spell this path without the leading backslash.
const char* const Key = "\\SOFTWARE\\Sonvelt\\2.0";

// The settings key as a test sees it; absent values read as nothing.
struct TStored {
  // The key is opened without creating it, so Open stays false when it is missing. Reg already
  // exists at this point, because member initialisers run before the constructor's body.
  explicit TStored(const std::string& Path = Key) { Open = Reg->OpenKey(Path, false); }
  // The type is asked first, so that a missing value or one of another type is told apart from a
  // stored 0.
  std::optional<int32_t> Int(const std::string& Name) {
    if (Reg->GetDataType(Name) != rdInteger) return std::nullopt;
    return Reg->ReadInteger(Name);
  }
  std::optional<std::string> Text(const std::string& Name) {
    if (Reg->GetDataType(Name) != rdString) return std::nullopt;
    return Reg->ReadString(Name);
  }
  TOwned<TRegistry> Reg = MakeOwned<TRegistry>();
  bool Open = false;
};

// Deleting the parent of the version key also takes the subkeys that hold window places.
void DeleteAllSettings() {
  TRegistry* Reg = TRegistry::Create();
  Reg->DeleteKey("\\SOFTWARE\\Sonvelt");
  Free(Reg);
}

class SettingsStorageTest : public ::testing::Test {
protected:
  // With the key gone, a test starts like a first start of the program, whatever ran before it.
  void SetUp() override {
    DeleteAllSettings();
    GlobalVarsRecord->SetDefaults("C:\\users\\me\\Sonvelt\\", "C:\\temp\\", "C:\\users\\me\\Music");
  }
  void TearDown() override { DeleteAllSettings(); }

  // The temporary TStored keeps the key open until the statement ends. It does not create the key,
  // so SaveSettings has to run first.
  static void Store(const std::string& Name, int32_t Value) { TStored().Reg->WriteInteger(Name, Value); }
  static void StoreText(const std::string& Name, const std::string& Value) { TStored().Reg->WriteString(Name, Value); }
};

}  // namespace

TEST_F(SettingsStorageTest, FirstStartWritesTheDefaults) {
  EXPECT_FALSE(LoadSettings());
  // This must come after LoadSettings, which creates the key; opened earlier, it would find none.
  TStored K;
  ASSERT_TRUE(K.Open);
  const struct {
    const char* Name;
    int32_t Value;
  } Ints[] = {
      {"ShowCommandBar", 1},
      {"AccuEnabled", 0},
      {"AccuAttackLevel", -45},
      {"DeviceOutputVolume", 32767},
      {"OP_DefSample", 44100},
      {"PreviewOperationTypes", -1},
      {"DefNewFileSampleRate", 3},
      {"DefCompressorThreshold", -10},
      {"DefNoiseReductionThreshold", -54},
      {"DefReverbFrequency", 11025},
      {"DefChorusSweepPhase", 90},
      {"OutputWAVPersets", 1},
      {"OutputMP3Presets", 8},
      {"OutputMP3CBR", 1},
      {"OutputMP3VBRBitRateMax", 12},
      {"OutputMP3Checksum", 0},
      {"OutputOGGQualityValue", 60},
      {"OutputWMAPresets", 5},
      {"BatchFileFormatIndex", 1},
      {"BookmarkFormTop", 200},
      {"FreAnalysisFormHeight", 300},
  };
  for (const auto& I : Ints) EXPECT_EQ(K.Int(I.Name), I.Value) << I.Name;
  EXPECT_EQ(K.Text("LastOpenDir"), "C:\\users\\me\\Music");
  EXPECT_EQ(K.Text("OP_WorkingFolder"), "C:\\users\\me\\Sonvelt\\");
  EXPECT_EQ(K.Text("BatchFileSaveFolderpath"), "C:\\users\\me\\Music");
  // The values that only live while the program runs are not stored.
  for (const char* Name :
       {"UserDataFolder", "TempFolder", "RecordingFileName", "RecordingTimerDuration", "ScratchList"})
    EXPECT_FALSE(K.Reg->ValueExists(Name)) << Name;

  // The list above is only a sample, so the total is counted as well. A setting added to the
  // stored ones or dropped from them changes this number.
  DWORD Values = 0;
  HKEY H;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Sonvelt\\2.0", 0, KEY_READ, &H), ERROR_SUCCESS);
  RegQueryInfoKeyW(H, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &Values, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(H);
  EXPECT_EQ(Values, 121u);
}

TEST_F(SettingsStorageTest, ChangedValuesSurviveASaveAndLoad) {
  TGlobalVars& V = *GlobalVarsRecord;
  wchar_t Temp[MAX_PATH];
  GetTempPathW(MAX_PATH, Temp);
  // The folder is really created, and its name holds a letter outside ASCII, given as UTF-8 bytes,
  // to show that such a path survives the registry.
  const std::string Recordings = IncludeBackslash(WideToUtf8(Temp)) + "Aufnahmen \xC3\xBC\\";
  ForceDirectories(Recordings);
  V.LastOpenDir = Recordings;
  V.CommandBarOnTheLeft = false;
  V.AccuReleaseLevel = -90;
  V.OP_PlayAfterEdit = true;
  V.EqualizerBuf12 = -180;
  V.OutputMP3Mode = 3;
  V.OutputOGGABR = true;
  V.OutputMP3QualityLevelValue = 9;
  SaveSettings();

  // The record is wiped between saving and loading, so the folder compared below can only have
  // come from the registry.
  GlobalVarsRecord->SetDefaults("", "", "");
  ASSERT_TRUE(LoadSettings());
  EXPECT_EQ(V.LastOpenDir, Recordings);
  EXPECT_FALSE(V.CommandBarOnTheLeft);
  EXPECT_EQ(V.AccuReleaseLevel, -90);
  EXPECT_TRUE(V.OP_PlayAfterEdit);
  EXPECT_EQ(V.EqualizerBuf12, -180);
  EXPECT_EQ(V.OutputMP3Mode, 3);
  EXPECT_TRUE(V.OutputOGGABR);
  EXPECT_EQ(V.OutputMP3QualityLevelValue, 9);
  EXPECT_EQ(V.DefEchoDelayTime, 200);
  RemoveDir(Recordings);
}

// An 8-bit index field keeps the low byte of what is stored (266 reads as 10), which
// must then be an index of its list; any non-zero number is true.
TEST_F(SettingsStorageTest, IndexFieldsKeepTheLowByteWithinTheirListAndBooleansAnyNonZero) {
  // 300 is 256 + 44, and 44 is off the preset list, so the default 8 is used. -1 has the low byte
  // 255 and ends the same way, while -250 has the low byte 6, which is a valid index. 512 has the
  // low byte 0, also valid.
  const struct {
    int32_t Stored;
    int Read;
  } Presets[] = {{266, 10}, {512, 0}, {300, 8}, {-1, 8}, {-250, 6}};
  for (const auto& P : Presets) {
    SCOPED_TRACE(P.Stored);
    SaveSettings();
    Store("OutputMP3Presets", P.Stored);
    Store("ShowCommandBar", 7);
    // Set to false first, so that true can only come from the stored 7.
    GlobalVarsRecord->ShowCommandBar = false;
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(GlobalVarsRecord->OutputMP3Presets, P.Read);
    EXPECT_TRUE(GlobalVarsRecord->ShowCommandBar);
  }
}

TEST_F(SettingsStorageTest, MissingOrWrongTypedValuesFallBackToTheirDefaults) {
  SaveSettings();
  HKEY H;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Sonvelt\\2.0", 0, KEY_ALL_ACCESS, &H), ERROR_SUCCESS);
  RegDeleteValueW(H, L"AccuAttackTime");
  RegCloseKey(H);
  StoreText("DeviceOutputVolume", "loud");     // text where a number belongs
  Store("LastOpenDir", 5);                     // number where a text belongs
  Store("DefChorusSweepPhase", 45);            // after the broken ones: still read
  TStored().Reg->DeleteValue("ExportFolder");  // a missing text reads as empty

  // The system folder exists on any Windows machine, so it can stand as the default folder.
  const std::string Music = SystemDir();  // a default folder that is there
  GlobalVarsRecord->SetDefaults("", "", Music);
  GlobalVarsRecord->AccuAttackTime = 100;
  // Damaged values do not make the load fail: it still returns true, and each one is replaced by
  // itself.
  ASSERT_TRUE(LoadSettings());
  EXPECT_EQ(GlobalVarsRecord->AccuAttackTime, 100);
  EXPECT_EQ(GlobalVarsRecord->DeviceOutputVolume, 32767);
  EXPECT_EQ(GlobalVarsRecord->LastOpenDir, Music);
  EXPECT_EQ(GlobalVarsRecord->DefChorusSweepPhase, 45);
  // Read as empty, which names no folder: the default.
  EXPECT_EQ(GlobalVarsRecord->ExportFolder, Music);
}

// A stored rate the program can make stays, even off the dialogs' lists; a
// damaged one gives way to 44,100 Hz before any command makes a document at it.
TEST_F(SettingsStorageTest, AStoredDefaultRateTheProgramCannotMakeReadsAs44100) {
  // 192000 stays and 5000000 does not, so the upper limit lies somewhere between them.
  const struct {
    int32_t Stored, Read;
  } Cases[] = {{12000, 12000}, {192000, 192000}, {0, 44100}, {-8000, 44100}, {5000000, 44100}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Stored);
    SaveSettings();
    Store("OP_DefSample", C.Stored);
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(GlobalVarsRecord->OP_DefSample, C.Read);
  }
}

// A stored preview id stays when it names an effect with a preview (1 to 14)
// or none (0, -1); any other, Normalize's 15 too, reads as none.
TEST_F(SettingsStorageTest, AStoredPreviewIdStaysOnlyWhenItNamesAPreviewOrNone) {
  // The rows sit on both sides of each limit: -2 and -1 below, 14 and 15 above. A bad id becomes
  // -1 and is not moved to the nearest valid one, so 15 does not turn into 14.
  const struct {
    int32_t Stored, Read;
  } Cases[] = {{-2, -1}, {-1, -1}, {0, 0}, {1, 1}, {8, 8}, {14, 14}, {15, -1}, {16, -1}, {1000, -1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Stored);
    SaveSettings();
    Store("PreviewOperationTypes", C.Stored);
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(GlobalVarsRecord->PreviewOperationTypes, C.Read);
  }
}

TEST(SettingsDefaults, StartUpFoldersAndValues) {
  InitGlobalVarsDefaults();
  const TGlobalVars& V = *GlobalVarsRecord;
  // The inner call closes the application data path before the name is appended, the outer one
  // closes the result.
  EXPECT_EQ(V.UserDataFolder, IncludeBackslash(IncludeBackslash(ShellFolderPath("AppData")) + "Sonvelt"));
  EXPECT_TRUE(DirectoryExists(V.UserDataFolder));
  EXPECT_EQ(V.OP_WorkingFolder, V.UserDataFolder);
  // Eight characters are a drive letter plus the seven of ":\temp\"; the letter itself is left
  // open, as it depends on the machine.
  ASSERT_EQ(V.TempFolder.size(), 8u);
  EXPECT_EQ(V.TempFolder.substr(1), ":\\temp\\");
  EXPECT_EQ(V.LastOpenDir, ShellFolderPath("My Music"));
  EXPECT_EQ(V.ExportFolder, V.LastOpenDir);
  // The duration is a fraction of a day, so times 86400 it gives seconds, here 30.
  EXPECT_NEAR(V.RecordingTimerDuration * 86400.0, 30.0, 1e-6);
  EXPECT_EQ(V.PreviewOperationTypes, -1);
  EXPECT_EQ(V.OutputMP3Presets, 8);
}

// On a 1280 x 1024 screen, and on one whose taskbar takes its top 30 pixels.
TEST(FormPlacement, FitsIntoTheWorkAreaAtLeastAtTheLeastSize) {
  const RECT Screen{0, 0, 1280, 1024}, BelowTaskbar{0, 30, 1280, 1024};
  // The size is settled before the position: raised to the minimum, then cut to the area. In the
  // first row 800 fits, and the left edge moves from 1900 to 1280 - 800 = 480. A width of -5
  // becomes 740 and the left edge 540. Below the taskbar a height of 2000 becomes 1024 - 30 = 994,
  // which forces the top to 30. The INT_MAX row shows that sums such as left plus width must not
  // overflow.
  const struct {
    TWindowPlace In;
    const RECT& Area;
    int MinWidth, MinHeight;
    TWindowPlace Out;
  } Cases[] = {
      {{1900, 10, 800, 600}, Screen, 0, 0, {480, 10, 800, 600}},
      {{100, 10, 3000, 600}, Screen, 0, 0, {0, 10, 1280, 600}},
      {{100, -40, 800, 600}, Screen, 0, 0, {100, 0, 800, 600}},
      {{-5, 900, 800, 600}, Screen, 0, 0, {0, 424, 800, 600}},
      {{0, 0, 800, 2000}, Screen, 0, 0, {0, 0, 800, 1024}},
      {{99999, 50, -5, 600}, Screen, 740, 450, {540, 50, 740, 600}},
      {{-100000, 50000, 0, -10}, Screen, 320, 160, {0, 864, 320, 160}},
      {{INT_MAX, INT_MIN, INT_MAX, INT_MIN}, Screen, 200, 100, {0, 0, 1280, 100}},
      {{100, 0, 800, 600}, BelowTaskbar, 0, 0, {100, 30, 800, 600}},
      {{100, 500, 800, 2000}, BelowTaskbar, 0, 0, {100, 30, 800, 994}},
  };
  for (const auto& C : Cases) {
    const TWindowPlace P = FitInArea(C.In, C.Area, C.MinWidth, C.MinHeight);
    SCOPED_TRACE(std::to_string(C.In.Left) + "," + std::to_string(C.In.Top));
    EXPECT_EQ(P.Left, C.Out.Left);
    EXPECT_EQ(P.Top, C.Out.Top);
    EXPECT_EQ(P.Width, C.Out.Width);
    EXPECT_EQ(P.Height, C.Out.Height);
  }
}

TEST_F(SettingsStorageTest, FormPlacementRoundTripAndMissingKey) {
  TForm* Form = TForm::Create(nullptr);
  Form->SetBounds(30, 40, 500, 300);
  // Without a stored place the call reports false and leaves the form where it is.
  EXPECT_FALSE(LoadFormPlacement("FormPos", Form));
  EXPECT_EQ(Form->GetLeft(), 30);

  SaveFormPlacement("FormPos", Form);
  TStored K("\\SOFTWARE\\Sonvelt\\2.0\\FormPos");
  ASSERT_TRUE(K.Open);
  EXPECT_EQ(K.Int("x"), 30);
  EXPECT_EQ(K.Int("y"), 40);
  EXPECT_EQ(K.Int("width"), 500);
  EXPECT_EQ(K.Int("height"), 300);
  EXPECT_EQ(K.Int("maximized"), 0);

  RECT Area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0);
  // The stored place is moved off the screen, 100 pixels past the right edge and above the top.
  // Loading must pull the form back whole, so its left edge ends at the right edge minus its width
  // of 500.
  K.Reg->WriteInteger("x", Area.right + 100);
  K.Reg->WriteInteger("y", -20);
  // The form is shrunk first, so that 500 by 300 can only come from the registry.
  Form->SetBounds(0, 0, 100, 100);
  EXPECT_TRUE(LoadFormPlacement("FormPos", Form));
  EXPECT_EQ(Form->GetLeft(), Area.right - 500);
  EXPECT_EQ(Form->GetTop(), Area.top);
  EXPECT_EQ(Form->GetWidth(), 500);
  EXPECT_EQ(Form->GetHeight(), 300);
  Free(Form);
}
