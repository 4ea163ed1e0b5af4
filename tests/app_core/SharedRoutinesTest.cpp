/*
 * Checks the application's shared routines by calling them directly and comparing their results
 * with fixed values. The text and table tests depend on nothing but their arguments. The help,
 * file, drive and shell verb tests work on the real file system and registry, so they use names of
 * their own and mostly clear leftovers before they start. The busy cursor test works on a global
 * count and the one Screen, and it expects both to be at rest when it begins. Of the two helpers,
 * one creates empty files for the unique-name test, and the other reads and deletes class keys for
 * the verb tests.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <thread>

#include "ChmDirectory.h"
#include "DialogDriver.h"
#include "app/BusyCursor.h"
#include "app/Drives.h"
#include "app/FileNames.h"
#include "app/HelpViewer.h"
#include "app/ShellVerb.h"
#include "app/TimeText.h"
#include "app/ValueTables.h"
#include "app/dialogs/NewFileForm.h"
#include "framework/Button.h"
#include "framework/FileUtils.h"
#include "framework/OwnedObject.h"
#include "framework/Registry.h"
#include "framework/Screen.h"
#include "framework/StringLists.h"
#include "framework/Unicode.h"

TEST(TimeText, FormatsHoursMinutesSecondsMilliseconds) {
  // 3723004 is 1 * 3600000 + 2 * 60000 + 3 * 1000 + 4. Hours are not padded and may outgrow two
  // digits, as 360000000 / 3600000 = 100 shows. 59999 must stay at 59.999 seconds and not round up
  // to a minute.
  const struct {
    int Ms;
    const char* Text;
  } Cases[] = {
      {0, "0:00:00.000"},     {3723004, "1:02:03.004"},     {59999, "0:00:59.999"},
      {65250, "0:01:05.250"}, {360000000, "100:00:00.000"}, {3599999, "0:59:59.999"},
  };
  for (const auto& C : Cases) EXPECT_EQ(FormatMsTime(C.Ms), C.Text) << C.Ms;
}

TEST(TimeText, HmsRoundTrip) {
  EXPECT_EQ(HmsToMs(1, 2, 3, 4), 3723004);
  // 25 hours must come back as 25 and not wrap into a day and an hour. The sum in between is
  // 90000000 + 3540000 + 58000 + 7 = 93598007 ms.
  const THms T = MsToHms(HmsToMs(25, 59, 58, 7));
  EXPECT_EQ(T.Hours, 25);
  EXPECT_EQ(T.Minutes, 59);
  EXPECT_EQ(T.Seconds, 58);
  EXPECT_EQ(T.Milliseconds, 7);
}

TEST(TimeText, SplitStringKeepsEmptyPiecesAndTheRest) {
  using V = std::vector<std::string>;
  // N delimiters give N + 1 pieces, so an empty text still gives one empty piece, not an empty
  // list.
  EXPECT_EQ(SplitString("", ':'), V{""});
  // The parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(SplitString("1:02:03", ':'), (V{"1", "02", "03"}));
  EXPECT_EQ(SplitString(":a:", ':'), (V{"", "a", ""}));
  EXPECT_EQ(SplitString("no delimiter", ':'), V{"no delimiter"});
}

TEST(FileNames, PathRoutines) {
  EXPECT_EQ(IncludeBackslash("C:\\a"), "C:\\a\\");
  EXPECT_EQ(IncludeBackslash("C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(StripFileExt("C:\\a\\take.mp3"), "C:\\a\\take");
  // A dot in a folder's name is no extension, so only the part after the last backslash counts.
  EXPECT_EQ(StripFileExt("C:\\a.dir\\take"), "C:\\a.dir\\take");
  // Only the last extension goes.
  EXPECT_EQ(StripFileExt("C:\\a\\take.tar.gz"), "C:\\a\\take.tar");
  EXPECT_EQ(ReplaceInvalidFileChars("a:b?c", "_"), "a_b_c");
  // Each of the nine characters gets its own replacement; a run of them is not merged into one.
  EXPECT_EQ(ReplaceInvalidFileChars("\\/:*?\"<>|", "-"), "---------");
  // Positions count from 1: the blank after the five letters of "Track" is number 6. Without a
  // blank the result is 7, the length of the whole text.
  EXPECT_EQ(FirstSpacePos("Track 01"), 6);
  EXPECT_EQ(FirstSpacePos("Track01"), 7);
}

TEST(Help, TopicsLiveInTheProgramsHelpFile) {
  const std::string Chm = ChangeFileExt(ProgramPath(), ".chm");
  EXPECT_EQ(HelpFilePath(), Chm);
  EXPECT_EQ(HelpTopicPath(THelpTopic::WAVSettings), Chm + "::/wavsettings.htm");
  // Pins what the paths above are built from: here the program is the test itself, so the help
  // file asked for is test_app_core.chm.
  EXPECT_EQ(ExtractFileName(ProgramPath()), "test_app_core.exe");
}

// The help file the build puts beside the program holds, for every topic the
// program can open, the page of ours it was compiled from, under the name the
// program asks for.
TEST(Help, TheBuiltHelpFileHoldsAPageForEveryTopicTheProgramOpens) {
  // Maps each name in the help file to its size in bytes, which is compared with the size of the
  // source page below.
  const std::map<std::string, uint64_t> Files = chm::Directory(SONVELT_HELP_FILE);
  ASSERT_FALSE(Files.empty()) << "no help file at " << SONVELT_HELP_FILE;
  ASSERT_FALSE(AllHelpTopics().empty());
  for (THelpTopic Topic : AllHelpTopics()) {
    // Skips the two colons but keeps the slash after them: "...chm::/wavsettings.htm" becomes
    // "/wavsettings.htm", the form in which the directory lists its names.
    const std::string Asked = HelpTopicPath(Topic).substr(HelpFilePath().size() + 2);  // after "::"
    SCOPED_TRACE(Asked);
    const auto Found = Files.find(Asked);
    // Must stop the test here, since the end iterator may not be dereferenced for the size below.
    ASSERT_NE(Files.end(), Found);
    // Opened at its end, so that tellg gives the size, and as binary, so that line ends are
    // counted as they are stored.
    std::ifstream Page(std::string(SONVELT_HELP_PAGES) + Asked, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(Page.good());
    EXPECT_EQ(static_cast<uint64_t>(Page.tellg()), Found->second);
  }
  // The contents the viewer opens with.
  EXPECT_EQ(1u, Files.count("/Sonvelt.hhc"));
}

// Without the help file the Help button says so instead of doing nothing.
TEST(Help, AMissingHelpFileIsToldInAMessageBox) {
  // The result is ignored because the file may already be absent; the next line checks what
  // matters.
  DeleteFileW(Utf8ToWide(HelpFilePath()).c_str());
  ASSERT_FALSE(FileExists(HelpFilePath()));
  Application->SetTitle("Sonvelt");
  TNewFileForm* Dialog = TNewFileForm::Create(nullptr);
  Dialog->Show();
  // Queued before the click, because the box opens inside Click.
  TSystemDialogAnswers::AnswerBox(IDOK);
  Dialog->ButtonHelp->Click();
  EXPECT_TRUE(TSystemDialogAnswers::AllAnswered());
  ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
  EXPECT_EQ("Sonvelt", TSystemDialogAnswers::Boxes()[0].Caption);
  EXPECT_EQ("The help file \"" + HelpFilePath() + "\" was not found.", TSystemDialogAnswers::Boxes()[0].Text);
  // The recorded boxes are shared by all tests in the program, and a later count would include
  // this one.
  TSystemDialogAnswers::Clear();
  // The form was created without an owner, so the test has to free it.
  Free(Dialog);
}

TEST(FileNames, SupportedExtensionsNeedTheDotAndIgnoreCase) {
  for (const char* Ext : {".wav", ".WAV", ".Mp3", ".aifc", ".g726", ".mpc"})
    EXPECT_TRUE(IsSupportedAudioExt(Ext)) << Ext;
  // ".wave" shows that the whole extension is compared, not just its beginning.
  for (const char* Ext : {"wav", ".flac", "", ".", ".wave"}) EXPECT_FALSE(IsSupportedAudioExt(Ext)) << Ext;
  // Pins the length of the list: adding or removing a format means changing this number too.
  EXPECT_EQ(SupportedAudioExts().size(), 16u);
}

namespace {
// Creates an empty file, or empties one that exists. A failed ASSERT here leaves only this helper
// and not the calling test, but it does keep CloseHandle from getting an invalid handle.
void TouchFile(const std::string& Path) {
  HANDLE H = CreateFileW(Utf8ToWide(Path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(H, INVALID_HANDLE_VALUE) << Path;
  CloseHandle(H);
}
}  // namespace

TEST(FileNames, MakeUniqueFileNameCountsUpPastExistingFiles) {
  // A folder name outside ASCII: the routine must reach the file system through wide calls.
  const std::string Dir = GetTempDirectory() + "sonvelt-unique-\xC3\xA9";
  ASSERT_TRUE(ForceDirectories(Dir));
  const std::string Base = IncludeBackslash(Dir);
  // Files left by an earlier run would shift the numbers expected below.
  for (const char* F : {"take.wav", "take(1).wav", "take(2).wav"}) DeleteFile(Base + F);

  // The routine only proposes a name and creates nothing, so the test has to make each file before
  // the next call can count past it. The folder is passed with and without its final backslash,
  // and the result is the same.
  EXPECT_EQ(MakeUniqueFileName("take.wav", Dir), Base + "take.wav");
  TouchFile(Base + "take.wav");
  EXPECT_EQ(MakeUniqueFileName("take.wav", Base), Base + "take(1).wav");
  TouchFile(Base + "take(1).wav");
  EXPECT_EQ(MakeUniqueFileName("take.wav", Dir), Base + "take(2).wav");
}

TEST(ValueTables, IndexesAndOutOfRangeFallbacks) {
  // Each table is tried at valid indexes and, for most, at one beyond its end, where it falls back
  // to a usual value: 44100 Hz, 16 bits, 2 channels or 192 kbit/s. The two channel tables number
  // their modes differently: mono is 1 in ChannelsFromModeIndex but 3 in Mp3ChannelsFromMode.
  const struct {
    int (*Table)(uint8_t);
    uint8_t Index;
    int Value;
  } Cases[] = {
      {SampleRateFromIndex, 0, 8000},
      {SampleRateFromIndex, 9, 96000},
      {SampleRateFromIndex, 10, 44100},
      {SampleRateFromIndex, 255, 44100},
      {BitsFromIndex, 0, 8},
      {BitsFromIndex, 3, 32},
      {BitsFromIndex, 7, 16},
      {ChannelsFromModeIndex, 1, 1},
      {ChannelsFromModeIndex, 0, 2},
      {ChannelsFromModeIndex, 9, 2},
      {Mp3ChannelsFromMode, 3, 1},
      {Mp3ChannelsFromMode, 1, 2},
      {Mp3CbrBitRateFromIndex, 0, 32},
      {Mp3CbrBitRateFromIndex, 13, 320},
      {Mp3CbrBitRateFromIndex, 14, 192},
      {Mp3AbrBitRateFromIndex, 8, 128},
      {Mp3VbrMinBitRateFromIndex, 0, 32},
      {Mp3VbrMinBitRateFromIndex, 12, 256},
      {Mp3VbrMinBitRateFromIndex, 13, 192},
      {Mp3VbrMaxBitRateFromIndex, 0, 40},
      {Mp3VbrMaxBitRateFromIndex, 12, 320},
      {Mp3VbrMaxBitRateFromIndex, 13, 192},
      {OggBitRateFromIndex, 0, 64},
      {OggBitRateFromIndex, 6, 350},
      {OggBitRateFromIndex, 7, 192},
  };
  // The index goes into the message because a function pointer would not tell which table failed;
  // cases count from 0.
  for (size_t I = 0; I < std::size(Cases); ++I)
    EXPECT_EQ(Cases[I].Table(Cases[I].Index), Cases[I].Value) << "case " << I;
}

TEST(ValueTables, PresetsAndNewFileRates) {
  EXPECT_EQ(WavPresetFormat(0).SampleRate, 22050);
  EXPECT_EQ(WavPresetFormat(2).SampleRate, 96000);
  EXPECT_EQ(WavPresetFormat(7).SampleRate, 44100);
  EXPECT_EQ(WavPresetFormat(1).Channels, 2);
  EXPECT_EQ(WavPresetFormat(1).Bits, 16);
  const int Profiles[] = {36, 23, 16, 13, 11, 10, 8};
  for (uint8_t I = 0; I < 7; ++I) EXPECT_EQ(WmaProfileFromPreset(I), Profiles[I]);
  // Seven presets exist, so 7 is the first index beyond them. These lookups answer -1 there
  // instead of falling back to a usable value, and a caller has to check for it.
  EXPECT_EQ(WmaProfileFromPreset(7), -1);
  // The rates run downwards, from 96000 at index 0 to 6000 at index 11; an index on either side of
  // that range gives -1.
  EXPECT_EQ(NewFileSampleRateFromIndex(0), 96000);
  EXPECT_EQ(NewFileSampleRateFromIndex(3), 44100);
  EXPECT_EQ(NewFileSampleRateFromIndex(11), 6000);
  EXPECT_EQ(NewFileSampleRateFromIndex(12), -1);
  EXPECT_EQ(NewFileSampleRateFromIndex(-1), -1);
}

TEST(BusyCursor, NestedPairsKeepTheHourglassUntilTheOutermostEnd) {
  // The count is global: a pair left open by an earlier test would make every step below wrong.
  ASSERT_EQ(BusyCount, 0);
  BeginBusy();
  BeginBusy();
  EXPECT_EQ(Screen->GetCursor(), crHourGlass);
  EndBusy();
  EXPECT_EQ(Screen->GetCursor(), crHourGlass);
  EndBusy();
  EXPECT_EQ(Screen->GetCursor(), crDefault);
  EndBusy();  // one too many changes nothing
  EXPECT_EQ(BusyCount, 0);
  // Shows that the extra EndBusy did not take the count to -1, from where this call would only
  // reach 0 and leave the cursor as it was.
  BeginBusy();
  EXPECT_EQ(Screen->GetCursor(), crHourGlass);
  EndBusy();
  EXPECT_EQ(Screen->GetCursor(), crDefault);
}

TEST(Drives, TheChosenDrivesAreFixed) {
  const char Most = DriveWithMostFreeSpace();
  const char Temp = TempFolderDrive();
  for (char Letter : {Most, Temp}) {
    // The letter is checked first, because it becomes part of the root path below.
    ASSERT_GE(Letter, 'A');
    ASSERT_LE(Letter, 'Z');
    // GetDriveTypeW wants the root with its final backslash, such as C:\.
    const wchar_t Root[] = {static_cast<wchar_t>(Letter), L':', L'\\', 0};
    EXPECT_EQ(GetDriveTypeW(Root), static_cast<UINT>(DRIVE_FIXED)) << Letter;
  }
  // The temporary folder must be creatable where it is placed.
  const std::string Dir = std::string(1, Temp) + ":\\temp\\sonvelt-probe-test";
  EXPECT_TRUE(ForceDirectories(Dir)) << Dir;
  RemoveDir(Dir);
  // '@' comes just before 'A' and names no drive; a negative room reports that.
  EXPECT_LT(DriveFreeGB('@'), 0);
}

// Two letters on one disk (C: and Z: here) have the same room, which moves
// between the queries while something writes and deletes: the temporary folder
// must stay where it is, or a take and what a start cleans up part ways.
TEST(Drives, TheTemporaryFolderStaysWhileTheRoomOfOneDiskMoves) {
  std::vector<char> OneDisk;
  // Letters whose free room is within 0.1 GB of that of C: are taken to share its disk. C: itself
  // is among them, so two entries mean one other letter.
  for (char Letter : FixedDriveLetters())
    if (std::abs(DriveFreeGB(Letter) - DriveFreeGB('C')) < 0.1) OneDisk.push_back(Letter);
  ASSERT_GE(OneDisk.size(), 2u) << "no two letters on one disk";
  // Taken before the writing starts, as the answer that all later ones must match.
  const char First = TempFolderDrive();
  std::atomic<bool> Stop{false};
  // Makes the free room rise and fall by 4 MiB per round, four blocks of 1 << 20 bytes.
  std::thread Churn([&] {
    const std::wstring Name = Utf8ToWide(std::string(1, First) + ":\\temp\\~sonvelt-churn");
    CreateDirectoryW(Utf8ToWide(std::string(1, First) + ":\\temp").c_str(), nullptr);
    const std::vector<char> Block(1 << 20, 'x');
    while (!Stop) {
      HANDLE File = CreateFileW(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      DWORD Done = 0;
      for (int I = 0; I < 4; ++I) WriteFile(File, Block.data(), static_cast<DWORD>(Block.size()), &Done, nullptr);
      // Forces the blocks out to the disk, so that the free room really changes before the file is
      // deleted again.
      FlushFileBuffers(File);
      CloseHandle(File);
      DeleteFileW(Name.c_str());
    }
  });
  std::map<char, int> Chosen;
  // Counts the answers by letter: a single stray one would give a second entry and leave First at
  // 299.
  for (int I = 0; I < 300; ++I) ++Chosen[TempFolderDrive()];
  Stop = true;
  // Joined before the check, since a thread object destroyed while still joinable ends the whole
  // program.
  Churn.join();
  EXPECT_EQ((std::map<char, int>{{First, 300}}), Chosen);
}

namespace {
// Reads and changes HKEY_CLASSES_ROOT for the verb tests.
struct TClasses {
  TClasses() { Reg->SetRootKey(HKEY_CLASSES_ROOT); }
  // Gives the default value of a key. The two marks in angle brackets keep a missing key and a
  // missing value apart from a value that is empty.
  std::string Value(const std::string& Path) {
    if (!Reg->OpenKeyReadOnly("\\" + Path)) return "<missing>";
    return Reg->ValueExists("") ? Reg->ReadString("") : "<no value>";
  }
  bool Exists(const std::string& Path) { return Reg->KeyExists("\\" + Path); }
  void Delete(const std::string& Path) { Reg->DeleteKey("\\" + Path); }
  // Every key below Path and every value in them, with its type: "" when there is no such key.
  std::string Tree(const std::string& Path) {
    if (!Reg->OpenKeyReadOnly("\\" + Path)) return "";
    std::string Text = Path + "\n";
    TOwned<TStringList> Names = MakeOwned<TStringList>();
    Reg->GetValueNames(Names.get());
    for (int I = 0; I < Names->GetCount(); ++I) {
      TRegDataType Type;
      std::vector<BYTE> Data;
      Reg->ReadValue(Names->GetStrings(I), Type, Data);
      // The type is part of the text, so a value rewritten from expandable to plain shows up even
      // when its characters are the same.
      Text += "  [" + Names->GetStrings(I) + "] type " + std::to_string(Type) + " = " + RegistryText(Data) + "\n";
    }
    // The names of the subkeys are collected before going down, because the recursion opens other
    // keys through the same Reg.
    Reg->GetKeyNames(Names.get());
    for (int I = 0; I < Names->GetCount(); ++I) Text += Tree(Path + "\\" + Names->GetStrings(I));
    return Text;
  }
  // Set up before the constructor's body runs, so the body can already use it.
  TOwned<TRegistry> Reg = MakeOwned<TRegistry>();
};
}  // namespace

TEST(ShellVerb, AddsUnderTheExtensionsTypeAndRemovesIt) {
  TClasses Classes;
  // Keys left by an earlier run would hide whether the routine created them.
  for (const char* Key : {".sonvtesta", ".sonvtestb", ".sonvtestc", "sonvtestafile", "SonvTest.Type"})
    Classes.Delete(Key);
  ASSERT_TRUE(Classes.Reg->OpenKey("\\.sonvtestb", true));
  Classes.Reg->WriteString("", "SonvTest.Type");
  const std::string Program = "C:\\Program Files\\Sonvelt\\Sonvelt.exe";
  // Without a type the extension gets "<ext>file"; with one the verb goes below it.
  EXPECT_TRUE(AddShellVerb(Program, "Edit with Sonvelt", " sonvtesta "));
  // The extension was passed with blanks around it and without its dot, yet it arrives at the
  // proper key.
  EXPECT_EQ(Classes.Value(".sonvtesta"), "sonvtestafile");
  EXPECT_EQ(Classes.Value("sonvtestafile\\Shell\\Edit with Sonvelt\\command"), Program + " \"%L\"");
  EXPECT_TRUE(AddShellVerb(Program, "Edit with Sonvelt", ".sonvtestb"));
  EXPECT_EQ(Classes.Value(".sonvtestb"), "SonvTest.Type");
  EXPECT_EQ(Classes.Value("SonvTest.Type\\Shell\\Edit with Sonvelt\\command"), Program + " \"%L\"");
  // Nothing is left of the extension once the blanks are gone, so the call reports failure.
  EXPECT_FALSE(AddShellVerb(Program, "Edit with Sonvelt", "  "));

  RemoveShellVerb("Edit with Sonvelt", ".sonvtestb");
  EXPECT_FALSE(Classes.Exists("SonvTest.Type\\Shell\\Edit with Sonvelt"));
  // Only the verb's own key goes, with the command below it; the Shell key stays even when it is
  // now empty.
  EXPECT_TRUE(Classes.Exists("SonvTest.Type\\Shell"));
  // Taking the verb off an extension nobody registered leaves the classes as they were.
  RemoveShellVerb("Edit with Sonvelt", ".sonvtestc");
  EXPECT_FALSE(Classes.Exists(".sonvtestc"));
}

// An extension whose type is named by an expandable text (another program's
// association): the verb goes below that type and the name stays as it was,
// and taking the verb off leaves the classes exactly as they were before.
TEST(ShellVerb, AnExpandableTypeNameIsTheExtensionsType) {
  TClasses Classes;
  for (const char* Key : {".sonvtestd", "sonvtestdfile", "SonvTest.Expanded"}) Classes.Delete(Key);
  ASSERT_TRUE(Classes.Reg->OpenKey("\\.sonvtestd", true));
  Classes.Reg->WriteExpandString("", "SonvTest.Expanded");
  // The type gets a verb of its own first. It also means that Shell exists beforehand, so the tree
  // can be exactly the same again after the removal.
  ASSERT_TRUE(Classes.Reg->OpenKey("\\SonvTest.Expanded\\Shell\\open\\command", true));
  Classes.Reg->WriteExpandString("", "%ProgramFiles%\\Other\\other.exe \"%1\"");
  const std::string Extension = Classes.Tree(".sonvtestd"), Type = Classes.Tree("SonvTest.Expanded");
  // Checks the snapshot itself: one unnamed value of the expandable type and no subkeys. Two empty
  // snapshots would otherwise compare equal and prove nothing.
  ASSERT_EQ(".sonvtestd\n  [] type " + std::to_string(rdExpandString) + " = SonvTest.Expanded\n", Extension);

  const std::string Program = "C:\\Program Files\\Sonvelt\\Sonvelt.exe";
  EXPECT_TRUE(AddShellVerb(Program, "Edit with Sonvelt", "sonvtestd"));
  EXPECT_EQ(Extension, Classes.Tree(".sonvtestd"));
  EXPECT_EQ(Classes.Value("SonvTest.Expanded\\Shell\\Edit with Sonvelt\\command"), Program + " \"%L\"");
  // The fallback type must not appear: it would mean that the expandable name was not recognised
  // as a type.
  EXPECT_FALSE(Classes.Exists("sonvtestdfile"));

  RemoveShellVerb("Edit with Sonvelt", ".sonvtestd");
  EXPECT_EQ(Extension, Classes.Tree(".sonvtestd"));
  EXPECT_EQ(Type, Classes.Tree("SonvTest.Expanded"));
  EXPECT_FALSE(Classes.Exists("sonvtestdfile"));
  for (const char* Key : {".sonvtestd", "SonvTest.Expanded"}) Classes.Delete(Key);
}
