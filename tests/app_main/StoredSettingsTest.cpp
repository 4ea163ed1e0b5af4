// A damaged settings record (a value out of its range, of another type, or
// missing) reads as a value the dialog or command that uses it takes: the nearest
// end of a measure's range, a list's default, and that is what is written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "app/SettingsStorage.h"
#include "app/dialogs/EffectForm.h"
#include "app/dialogs/Mp3CustomSettingsForm.h"
#include "engine/TAudioEditor2.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/ListControls.h"
#include "framework/OwnedObject.h"
#include "framework/Registry.h"
#include "framework/Unicode.h"
#include "skins/ImageSlider.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"

namespace {

class DamagedSettings : public MainFixture {
public:
  TTestMainForm* Window() { return Main; }
  void TearDown() override {
    TModalAnswers::Clear();
    MainFixture::TearDown();
  }
  // What an effect dialog opened by Command shows in its control Name (an edit's
  // text or a slider's value), OK clicked; an error on the way fails the test.
  std::string EffectShows(void (TMainForm::*Command)(TObject*), const char* Dialog, const std::string& Name) {
    std::string Shown;
    TModalAnswers::Add(Dialog, [&](TCustomForm* F) {
      TComponent* C = F->FindComponent(Name);
      if (auto* Edit = dynamic_cast<TEdit*>(C)) Shown = Edit->GetText();
      else if (auto* Slider = dynamic_cast<TImageSlider*>(C)) Shown = std::to_string(Slider->GetValue());
      ClickButton(static_cast<TEffectForm*>(F)->ButtonOK);
      EXPECT_EQ(mrOk, F->GetModalResult()) << Dialog << " refused what it showed";
    });
    Run([&] { (Main->*Command)(nullptr); });
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    return Shown;
  }
  // The MP3 custom settings' combo box Box as the dialog shows it.
  std::string Mp3Shows(TComboBox* TMp3SettingsSpecifyForm::*Box) {
    TOwned<TMp3SettingsSpecifyForm> Dialog(TMp3SettingsSpecifyForm::Create(Main));
    Dialog->ReadSettings();
    return (Dialog.get()->*Box)->GetText();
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

std::optional<int32_t> StoredAtExit(const char* Name) {
  TOwned<TRegistry> Reg = MakeOwned<TRegistry>();
  if (!Reg->OpenKey("\\SOFTWARE\\Sonvelt\\2.0", false) || Reg->GetDataType(Name) != rdInteger) return std::nullopt;
  return Reg->ReadInteger(Name);
}

}  // namespace

TEST_F(DamagedSettings, EachValueReadsAsOneItsDialogOrCommandTakes) {
  enum class TDamage { OutOfRange, WrongType, Missing };
  struct TCase {
    const char* Name;
    int32_t OutOfRange;
    int32_t InRange;  // what the value out of range reads as
    int32_t Default;  // what a value of another type or a missing one reads as
    // What the dialog or command that uses it shows of it, or does with it.
    std::function<std::string(DamagedSettings&)> Shown;
    std::function<std::string(int32_t)> Expected;
  };
  auto Number = [](int32_t V) { return std::to_string(V); };
  auto Kbps = [](const char* Text) { return [Text](int32_t) { return std::string(Text); }; };
  auto Pitch = [](DamagedSettings& T) {
    return T.EffectShows(&TMainForm::ActionPitchChangeExecute, "TPitchChangeForm", "EditPitchAdjust");
  };
  auto NewChannels = [](DamagedSettings& T) {
    const int Before = T.Window()->GetMDIChildCount();
    T.Run([&] { T.Window()->ActionNewFileExecute(nullptr); });
    if (T.Window()->GetMDIChildCount() != Before + 1) return std::string("no new document");
    return std::to_string(T.Window()->ActiveDocument()->AudioEditor->GetChannels());
  };
  const std::vector<TCase> Cases = {
      {"DefAmplify", -1, 0, 25,
       [](DamagedSettings& T) { return T.EffectShows(&TMainForm::ActionAmplifyExecute, "TAmplifyForm", "EditAmplify"); },
       Number},
      {"DefPitchChange", 100000, 300, 100,
       Pitch, Number},
      {"DefPitchChange", 5, 10, 100,
       Pitch, Number},
      {"DefEchoDelayTime", 90000, 5000, 200,
       [](DamagedSettings& T) { return T.EffectShows(&TMainForm::ActionEchoExecute, "TEchoForm", "EditDelayTime"); },
       Number},
      {"DefEchoFeedbackGain", -20, 0, 40,
       [](DamagedSettings& T) {
         return T.EffectShows(&TMainForm::ActionEchoExecute, "TEchoForm", "EditFeedbackGain");
       },
       Number},
      {"EqualizerBuf3", 500, 180, 0,
       [](DamagedSettings& T) { return T.EffectShows(&TMainForm::ActionEqualizerExecute, "TEqualizerForm", "Band3"); },
       Number},
      {"EqualizerBuf12", -1000, -180, 0,
       [](DamagedSettings& T) {
         return T.EffectShows(&TMainForm::ActionEqualizerExecute, "TEqualizerForm", "Band12");
       },
       Number},
      // A bit rate's index has no nearest: its default.
      {"OutputMP3CBRBitRate", 200, 10, 10,
       [](DamagedSettings& T) { return T.Mp3Shows(&TMp3SettingsSpecifyForm::ComboBoxConstant); }, Kbps("192 kbps")},
      {"OutputMP3VBRBitRateMin", 13, 8, 8,
       [](DamagedSettings& T) { return T.Mp3Shows(&TMp3SettingsSpecifyForm::ComboBoxMin); }, Kbps("128 kbps")},
      {"OutputMP3VBRBitRateMax", 4000, 12, 12,
       [](DamagedSettings& T) { return T.Mp3Shows(&TMp3SettingsSpecifyForm::ComboBoxMax); }, Kbps("320 kbps")},
      // Ctrl+N makes a document of the default channel count.
      {"OP_DefChannel", 7, 2, 2,
       NewChannels, Number},
      {"OP_DefChannel", 0, 2, 2,
       NewChannels, Number},
  };
  // Each start damages every field of one round at once; a field with two rows
  // goes into two rounds.
  std::vector<std::vector<const TCase*>> Rounds;
  for (const TCase& C : Cases) {
    auto Room = std::find_if(Rounds.begin(), Rounds.end(), [&](const std::vector<const TCase*>& R) {
      return std::none_of(R.begin(), R.end(), [&](const TCase* In) { return std::string(In->Name) == C.Name; });
    });
    if (Room == Rounds.end()) Room = Rounds.insert(Rounds.end(), std::vector<const TCase*>{});
    Room->push_back(&C);
  }
  for (TDamage Damage : {TDamage::OutOfRange, TDamage::WrongType, TDamage::Missing}) {
    for (const std::vector<const TCase*>& Round : Rounds) {
      DeleteSettingsKey();
      InitGlobalVarsDefaults();
      // A record written whole, then damaged.
      SaveSettings();
      HKEY Key;
      ASSERT_EQ(ERROR_SUCCESS,
                RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Sonvelt\\2.0", 0, KEY_ALL_ACCESS, &Key));
      for (const TCase* C : Round) {
        const std::wstring Name = Utf8ToWide(C->Name);
        if (Damage == TDamage::OutOfRange) {
          const DWORD V = static_cast<DWORD>(C->OutOfRange);
          RegSetValueExW(Key, Name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&V), sizeof V);
        } else if (Damage == TDamage::WrongType) {
          RegSetValueExW(Key, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(L"7"), 4);
        } else {
          RegDeleteValueW(Key, Name.c_str());
        }
      }
      RegCloseKey(Key);
      GlobalVarsRecord->SetDefaults("", "", "");
      StartMain();
      // The effects work on a document of their own; New comes last in the table.
      NewDocument(8000, 2, 800);
      for (const TCase* C : Round) {
        SCOPED_TRACE(std::string(C->Name) + " " + std::to_string(C->OutOfRange) + ", damage " +
                     std::to_string(int(Damage)));
        const int32_t Read = Damage == TDamage::OutOfRange ? C->InRange : C->Default;
        EXPECT_EQ(C->Expected(Read), C->Shown(*this));
      }
      EXPECT_TRUE(Main->Questions.empty()) << Main->Questions.front();
      for (int I = Main->GetMDIChildCount() - 1; I >= 0; --I) {
        auto* Doc = static_cast<TChildForm*>(Main->GetMDIChildren(I));
        Doc->AudioEditor->SetTag(DocumentSaved);
        Free(Doc);
      }
      // Exit writes back what was read.
      CloseMain();
      for (const TCase* C : Round)
        EXPECT_EQ(StoredAtExit(C->Name), Damage == TDamage::OutOfRange ? C->InRange : C->Default) << C->Name;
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
