// A damaged settings record (a value out of its range, of another type, empty,
// very long, or missing) reads as a value the dialog, command or window that uses
// it takes: the nearest end of a measure's range, a list's default, the nearest
// folder that is there, a place on the screen; and that is what is written back.
#include <windows.h>
#include <commdlg.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/BookmarkForm.h"
#include "app/GlobalVars.h"
#include "app/RegionForm.h"
#include "app/SettingsStorage.h"
#include "app/dialogs/BatchConverterForm.h"
#include "app/dialogs/EffectForm.h"
#include "app/dialogs/ExportRegionForm.h"
#include "app/dialogs/FreAnalysisForm.h"
#include "app/dialogs/Mp3CustomSettingsForm.h"
#include "app/dialogs/OptionsForm.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/ListControls.h"
#include "framework/OwnedObject.h"
#include "framework/Registry.h"
#include "framework/Screen.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "skins/ImageSlider.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"

namespace {

using TValue = std::variant<int32_t, std::string>;

std::string AsText(const TValue& V) {
  return std::holds_alternative<int32_t>(V) ? std::to_string(std::get<int32_t>(V)) : std::get<std::string>(V);
}
// A text of a failure kept readable when it is a damaged 10,000 characters.
std::string Short(const std::string& Text) { return Text.size() <= 300 ? Text : Text.substr(0, 300) + "..."; }
// What a use shows of the value Read; Told: the user was told it gave way.
using TExpected = std::function<std::string(const TValue& Read, bool Told)>;
std::string AsShown(const TValue& Read, bool) { return AsText(Read); }

class DamagedSettings : public MainFixture {
public:
  TTestMainForm* Window() { return Main; }
  void TearDown() override {
    TModalAnswers::Clear();
    MainFixture::TearDown();
  }
  // What an effect dialog opened by Command shows in its control Name (an edit's
  // text or a slider's value), OK clicked; an error on the way fails the test.
  std::string EffectShows(TAction* TMainForm::*Command, const char* Dialog, const std::string& Name) {
    std::string Shown;
    TModalAnswers::Add(Dialog, [&](TCustomForm* F) {
      TComponent* C = F->FindComponent(Name);
      if (auto* Edit = dynamic_cast<TEdit*>(C))
        Shown = Edit->GetText();
      else if (auto* Slider = dynamic_cast<TImageSlider*>(C))
        Shown = std::to_string(Slider->GetValue());
      ClickButton(static_cast<TEffectForm*>(F)->ButtonOK);
      EXPECT_EQ(mrOk, F->GetModalResult()) << Dialog << " refused what it showed";
    });
    Run([&] { RunCommand(Main->*Command); });
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    return Shown;
  }
  // The MP3 custom settings' combo box Box as the dialog shows it.
  std::string Mp3Shows(TComboBox* TMp3SettingsSpecifyForm::*Box) {
    TOwned<TMp3SettingsSpecifyForm> Dialog(TMp3SettingsSpecifyForm::Create(Main));
    Dialog->ReadSettings();
    return (Dialog.get()->*Box)->GetText();
  }
  // The folder the Open dialog of Ctrl+O shows as it comes up; it is cancelled.
  std::string OpenDialogShows() {
    static std::wstring Shown;
    Shown.clear();
    const UINT_PTR Timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
      HWND Dialog = ShownFileDialog();
      wchar_t Folder[MAX_PATH] = {};
      if (!Dialog || SendMessageW(Dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(Folder)) <= 0) return;
      Shown = Folder;
      PostMessageW(Dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Main->RealOpenDialog = true;
    Run([&] { Main->ActionOpenFileExecute(nullptr); });
    Main->RealOpenDialog = false;
    KillTimer(nullptr, Timer);
    return WideToUtf8(Shown);
  }
  // The place of a tool window shown by its command; it is closed again.
  RECT ToolShows(void (TMainForm::*Command)(TObject*), TCustomForm* Tool) {
    Run([&] { (Main->*Command)(nullptr); });
    EXPECT_TRUE(Tool->GetVisible());
    RECT R;
    GetWindowRect(Tool->GetHandle(), &R);
    Tool->Close();
    Pump();
    return R;
  }
  // The main window's bounds on the screen.
  RECT MainShows() {
    RECT R;
    GetWindowRect(Main->GetHandle(), &R);
    return R;
  }
  void Run(const std::function<void()>& Command) {
    try {
      Command();
    } catch (const Exception& E) {
      ADD_FAILURE() << E.GetMessage();
    } catch (const std::exception& E) {
      ADD_FAILURE() << E.what();
    }
    Pump();
  }
};

// The value Name of the settings key ("FormPos\x": of the main window's place) as
// exit wrote it.
std::optional<TValue> StoredAtExit(const std::string& Name) {
  const size_t Cut = Name.find('\\');
  TOwned<TRegistry> Reg = MakeOwned<TRegistry>();
  const std::string Key = "\\SOFTWARE\\Sonvelt\\2.0" + (Cut == std::string::npos ? "" : "\\" + Name.substr(0, Cut));
  const std::string Value = Name.substr(Cut == std::string::npos ? 0 : Cut + 1);
  if (!Reg->OpenKey(Key, false)) return std::nullopt;
  if (Reg->GetDataType(Value) == rdInteger) return Reg->ReadInteger(Value);
  if (Reg->GetDataType(Value) == rdString) return Reg->ReadString(Value);
  return std::nullopt;
}

enum class TDamage { OutOfRange, WrongType, Empty, VeryLong, Missing };
const char* const DamageNames[] = {"out of range", "of another type", "empty", "very long", "missing"};

// Writes the damage into the value Name ("FormPos\x" in the place's subkey);
// OutOfRange is of the value's own type.
void Damage(const std::string& Name, TDamage D, const TValue& OutOfRange) {
  const size_t Cut = Name.find('\\');
  const std::wstring Key =
      L"SOFTWARE\\Sonvelt\\2.0" + (Cut == std::string::npos ? L"" : L"\\" + Utf8ToWide(Name.substr(0, Cut)));
  const std::wstring Value = Utf8ToWide(Name.substr(Cut == std::string::npos ? 0 : Cut + 1));
  HKEY H;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, Key.c_str(), 0, KEY_ALL_ACCESS, &H));
  const bool Text = std::holds_alternative<std::string>(OutOfRange);
  const auto SetText = [&](const std::wstring& T) {
    RegSetValueExW(H, Value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(T.c_str()),
                   static_cast<DWORD>((T.size() + 1) * sizeof(wchar_t)));
  };
  const auto SetDword = [&](const void* Data, DWORD Size) {
    RegSetValueExW(H, Value.c_str(), 0, REG_DWORD, static_cast<const BYTE*>(Data), Size);
  };
  const std::vector<BYTE> Long(10000, '7');
  switch (D) {
    case TDamage::OutOfRange:
      if (Text)
        SetText(Utf8ToWide(std::get<std::string>(OutOfRange)));
      else
        SetDword(&std::get<int32_t>(OutOfRange), sizeof(int32_t));
      break;
    case TDamage::WrongType:
      if (Text)
        SetDword(&Long[0], sizeof(DWORD));
      else
        SetText(L"7");
      break;
    case TDamage::Empty:
      if (Text)
        SetText(L"");
      else
        SetDword(nullptr, 0);
      break;
    case TDamage::VeryLong:
      // A folder's text of 10,000 characters; a number of 10,000 bytes.
      if (Text)
        SetText(L"C:\\" + std::wstring(9997, L'x'));
      else
        SetDword(Long.data(), static_cast<DWORD>(Long.size()));
      break;
    case TDamage::Missing:
      RegDeleteValueW(H, Value.c_str());
      break;
  }
  RegCloseKey(H);
}

}  // namespace

TEST_F(DamagedSettings, EachValueReadsAsOneItsDialogOrWindowTakesAndIsWrittenBackSo) {
  struct TCase {
    const char* Name;
    TValue OutOfRange;
    TValue InRange;  // what the value out of range reads as
    TValue Default;  // what every other damage reads as
    // What the dialog, command or window that uses it shows of it, or does with it.
    std::function<std::string(DamagedSettings&)> Shown;
    TExpected Expected = AsShown;
    // Rows of one window's place go into different starts.
    const char* Window = nullptr;
    // The damages after which the user is told, once, that the value gave way.
    std::set<TDamage> Told = {};
  };
  auto Kbps = [](const char* Text) { return [Text](const TValue&, bool) { return std::string(Text); }; };
  auto Pitch = [](DamagedSettings& T) {
    return T.EffectShows(&TMainForm::ActionPitchChange, "TPitchChangeForm", "EditPitchAdjust");
  };
  auto NewChannels = [](DamagedSettings& T) {
    const int Before = T.Window()->GetMDIChildCount();
    T.Run([&] { T.Window()->ActionNewFileExecute(nullptr); });
    if (T.Window()->GetMDIChildCount() != Before + 1) return std::string("no new document");
    return std::to_string(T.Window()->ActiveDocument()->AudioEditor->GetChannels());
  };
  // Folders compare as the dialogs show them, without a trailing backslash.
  auto FolderText = [](const TValue& V, bool) { return LowerCase(ExcludeTrailingPathDelimiter(AsText(V))); };
  auto Side = [](RECT (DamagedSettings::*Shows)(), LONG RECT::*Edge, bool Size) {
    return [Shows, Edge, Size](DamagedSettings& T) {
      const RECT R = (T.*Shows)();
      return std::to_string(!Size ? R.*Edge : Edge == &RECT::right ? R.right - R.left : R.bottom - R.top);
    };
  };
  auto ToolSide = [](void (TMainForm::*Command)(TObject*), TCustomForm* (*Tool)(), LONG RECT::*Edge, bool Size) {
    return [Command, Tool, Edge, Size](DamagedSettings& T) {
      const RECT R = T.ToolShows(Command, Tool());
      return std::to_string(!Size ? R.*Edge : Edge == &RECT::right ? R.right - R.left : R.bottom - R.top);
    };
  };
  TCustomForm* (*Regions)() = [] { return static_cast<TCustomForm*>(RegionFormInstance); };
  TCustomForm* (*Bookmarks)() = [] { return static_cast<TCustomForm*>(BookmarkFormInstance); };
  TCustomForm* (*Analysis)() = [] { return static_cast<TCustomForm*>(FreAnalysisFormInstance); };

  InitGlobalVarsDefaults();
  const std::string UserData = GlobalVarsRecord->UserDataFolder, Music = GlobalVarsRecord->LastOpenDir;
  ForceDirectories(Music);  // as on a machine where the music folder is there
  const std::string Here = ExcludeTrailingPathDelimiter(Folder);
  WriteTestWav(Folder + "take.wav", 8000, 1, 80);
  RECT Area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0);
  // The main window's place before it is damaged, and the tool windows' the user chose.
  const TWindowPlace MainPlace{100, 100, 800, 560};
  const struct {
    const char* Name;
    int32_t Value;
  } UsersPlaces[] = {{"RegionFormLeft", 10},   {"RegionFormTop", 10},       {"BookmarkFormLeft", 20},
                     {"BookmarkFormTop", 240}, {"FreAnalysisFormLeft", 30}, {"FreAnalysisFormTop", 30},
                     {"OP_UseDefFolder", 0}};

  const std::vector<TCase> Cases = {
      {"DefAmplify", -1, 0, 25,
       [](DamagedSettings& T) { return T.EffectShows(&TMainForm::ActionAmplify, "TAmplifyForm", "EditAmplify"); }},
      {"DefPitchChange", 100000, 300, 100, Pitch},
      {"DefPitchChange", 5, 10, 100, Pitch},
      {"DefEchoDelayTime", 90000, 5000, 200,
       [](DamagedSettings& T) { return T.EffectShows(&TMainForm::ActionEcho, "TEchoForm", "EditDelayTime"); }},
      {"DefEchoFeedbackGain", -20, 0, 40,
       [](DamagedSettings& T) { return T.EffectShows(&TMainForm::ActionEcho, "TEchoForm", "EditFeedbackGain"); }},
      {"EqualizerBuf3", 500, 180, 0,
       [](DamagedSettings& T) { return T.EffectShows(&TMainForm::ActionEqualizer, "TEqualizerForm", "Band3"); }},
      {"EqualizerBuf12", -1000, -180, 0,
       [](DamagedSettings& T) { return T.EffectShows(&TMainForm::ActionEqualizer, "TEqualizerForm", "Band12"); }},
      // A bit rate's index has no nearest: its default. An 8-bit index keeps its
      // low byte: 269 is 13, past the minimum's list.
      {"OutputMP3CBRBitRate", 200, 10, 10,
       [](DamagedSettings& T) { return T.Mp3Shows(&TMp3SettingsSpecifyForm::ComboBoxConstant); }, Kbps("192 kbps")},
      {"OutputMP3VBRBitRateMin", 269, 8, 8,
       [](DamagedSettings& T) { return T.Mp3Shows(&TMp3SettingsSpecifyForm::ComboBoxMin); }, Kbps("128 kbps")},
      {"OutputMP3VBRBitRateMax", 4000, 12, 12,
       [](DamagedSettings& T) { return T.Mp3Shows(&TMp3SettingsSpecifyForm::ComboBoxMax); }, Kbps("320 kbps")},
      // Folders: one that has gone opens at the nearest that is there; one that
      // names no folder (empty, 10,000 characters, on no drive) at the default.
      {"LastOpenDir", Folder + "Gone\\Deeper\\", Here, Music,
       [](DamagedSettings& T) { return LowerCase(T.OpenDialogShows()); }, FolderText},
      {"ExportFolder", Folder + "take.wav", Here, Music,
       [](DamagedSettings& T) {
         TOwned<TExportRegionForm> Dialog(TExportRegionForm::Create(T.Window()));
         Dialog->ReadSettings();
         return LowerCase(ExcludeTrailingPathDelimiter(Dialog->EditFolder->GetText()));
       },
       FolderText},
      {"BatchFileSaveFolderpath", std::string("Q:\\Gone\\"), Music, Music,
       [](DamagedSettings& T) {
         TOwned<TBatchConverterForm> Dialog(TBatchConverterForm::Create(T.Window()));
         return LowerCase(ExcludeTrailingPathDelimiter(Dialog->EditFolder->GetText()));
       },
       FolderText},
      // The working folder in use: one no file can be written into (the system's
      // own) gives way to the default, for the documents and in Options, and the
      // user is told.
      {"OP_WorkingFolder",
       std::string("Z:\\sys\\kernel\\"),
       UserData,
       UserData,
       [](DamagedSettings& T) {
         std::string Field;
         TModalAnswers::Add("TOptionsForm", [&](TCustomForm* F) {
           auto* D = static_cast<TOptionsForm*>(F);
           Field =
               (D->RadioButtonUseDefaultFolder->GetChecked() ? "default " : "specified ") + D->EditFolder->GetText();
           ClickButton(D->ButtonCancel);
         });
         T.Run([&] { T.Window()->ActionOptionsExecute(nullptr); });
         return T.Window()->ActiveDocument()->AudioEditor->GetWorkingFolder() + ", " + Field;
       },
       [](const TValue& V, bool Told) { return AsText(V) + ", " + (Told ? "default " : "specified ") + AsText(V); },
       nullptr,
       {TDamage::OutOfRange, TDamage::Empty, TDamage::VeryLong, TDamage::Missing}},
      // Places: onto the work area, at least the window's least size.
      {"FormPos\\x", 99999, Area.right - MainPlace.Width, 0, Side(&DamagedSettings::MainShows, &RECT::left, false),
       AsShown, "main"},
      {"FormPos\\y", -100000, Area.top, 0, Side(&DamagedSettings::MainShows, &RECT::top, false), AsShown, "main"},
      {"FormPos\\width", -5, 740, 900, Side(&DamagedSettings::MainShows, &RECT::right, true), AsShown, "main"},
      {"FormPos\\height", 0, 450, 620, Side(&DamagedSettings::MainShows, &RECT::bottom, true), AsShown, "main"},
      {"RegionFormLeft", -100000, Area.left, 0,
       ToolSide(&TMainForm::ActionOpenRegionListExecute, Regions, &RECT::left, false), AsShown, "regions"},
      {"RegionFormWidth", 100000, Area.right - Area.left, 550,
       ToolSide(&TMainForm::ActionOpenRegionListExecute, Regions, &RECT::right, true), AsShown, "regions"},
      {"BookmarkFormTop", 50000, Area.bottom - 200, 200,
       ToolSide(&TMainForm::ActionOpenBookmarkListExecute, Bookmarks, &RECT::top, false), AsShown, "bookmarks"},
      {"FreAnalysisFormWidth", 0, 320, 550,
       ToolSide(&TMainForm::ActionFrequencyAnalysisExecute, Analysis, &RECT::right, true), AsShown, "analysis"},
      {"FreAnalysisFormHeight", -10, 160, 300,
       ToolSide(&TMainForm::ActionFrequencyAnalysisExecute, Analysis, &RECT::bottom, true), AsShown, "analysis"},
      // Ctrl+N makes a document of the default channel count.
      {"OP_DefChannel", 7, 2, 2, NewChannels},
      {"OP_DefChannel", 0, 2, 2, NewChannels},
  };
  // Each start damages every value of one round at once; a value or a window
  // with two rows goes into two rounds.
  std::vector<std::vector<const TCase*>> Rounds;
  const auto Shares = [](const TCase* A, const TCase& B) {
    return std::string(A->Name) == B.Name || (A->Window && B.Window && std::string(A->Window) == B.Window);
  };
  for (const TCase& C : Cases) {
    auto Room = std::find_if(Rounds.begin(), Rounds.end(), [&](const std::vector<const TCase*>& R) {
      return std::none_of(R.begin(), R.end(), [&](const TCase* In) { return Shares(In, C); });
    });
    if (Room == Rounds.end()) Room = Rounds.insert(Rounds.end(), std::vector<const TCase*>{});
    Room->push_back(&C);
  }
  for (TDamage D : {TDamage::OutOfRange, TDamage::WrongType, TDamage::Empty, TDamage::VeryLong, TDamage::Missing}) {
    for (const std::vector<const TCase*>& Round : Rounds) {
      SCOPED_TRACE(DamageNames[int(D)]);
      DeleteSettingsKey();
      InitGlobalVarsDefaults();
      // A record written whole, then damaged.
      SaveSettings();
      for (const auto& P : UsersPlaces) WriteSettingDword(P.Name, static_cast<DWORD>(P.Value));
      {
        TOwned<TForm> Placed(TForm::Create(nullptr));
        Placed->SetBounds(MainPlace.Left, MainPlace.Top, MainPlace.Width, MainPlace.Height);
        SaveFormPlacement("FormPos", Placed.get());
      }
      for (const TCase* C : Round) Damage(C->Name, D, C->OutOfRange);
      GlobalVarsRecord->SetDefaults("", "", "");
      StartMain();
      // The effects work on a document of their own, whose opening leaves the
      // Open dialog's folder as it was read; New comes last in the table.
      const std::string Read = GlobalVarsRecord->LastOpenDir;
      NewDocument(8000, 2, 800);
      GlobalVarsRecord->LastOpenDir = Read;
      size_t Told = 0;
      for (const TCase* C : Round) {
        SCOPED_TRACE(C->Name);
        const TValue& Read = D == TDamage::OutOfRange ? C->InRange : C->Default;
        EXPECT_EQ(Short(C->Expected(Read, C->Told.count(D) > 0)), Short(C->Shown(*this)));
        Told += C->Told.count(D);
      }
      ASSERT_EQ(Told, Main->Questions.size()) << (Main->Questions.empty() ? "" : Main->Questions.front());
      for (const std::string& Q : Main->Questions)
        EXPECT_NE(std::string::npos, Q.find("Options \xE2\x80\xBA Audio Processing")) << Q;
      for (int I = Main->GetMDIChildCount() - 1; I >= 0; --I) {
        auto* Doc = static_cast<TChildForm*>(Main->GetMDIChildren(I));
        Doc->AudioEditor->SetTag(DocumentSaved);
        Free(Doc);
      }
      // Exit writes back what was read.
      CloseMain();
      for (const TCase* C : Round) {
        const std::optional<TValue> Stored = StoredAtExit(C->Name);
        ASSERT_TRUE(Stored) << C->Name;
        EXPECT_EQ(AsText(D == TDamage::OutOfRange ? C->InRange : C->Default), Short(AsText(*Stored))) << C->Name;
      }
    }
  }
}

// A document that cannot be made leaves no window behind.
TEST_F(DamagedSettings, ANewDocumentThatCannotBeMadeLeavesNoWindow) {
  StartMain();
  GlobalVarsRecord->OP_DefChannel = 7;  // past the check at load, as a caller may set it
  try {
    Main->ActionNewFileExecute(nullptr);
    ADD_FAILURE() << "a document of seven channels was made";
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
  Pump();
  EXPECT_EQ(0, Main->GetMDIChildCount());
}
