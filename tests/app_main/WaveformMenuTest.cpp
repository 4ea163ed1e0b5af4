// The waveform's context menu, opened by real right clicks: its entries call the
// commands' handlers whatever the enabling rules say of the actions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/Action.h"
#include "framework/Menus.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {

class WaveformMenu : public MainFixture {
protected:
  void TearDown() override {
    CloseWaveformMenus();
    MainFixture::TearDown();
  }

  TChildForm* OpenLevel(int Frames, int Value) {
    const std::string Path = Folder + "level" + std::to_string(Main->GetDocumentCounter() + 1) + ".wav";
    WriteConstantWav(Path, 8000, 1, Frames, Value);
    return Open(Path);
  }
};

}  // namespace

TEST_F(WaveformMenu, EntriesCallTheCommandsWithOrWithoutASelection) {
  StartMain();
  Main->RealPopups = true;
  constexpr int Frames = 8000, Level = 16000;
  const struct {
    const char* Name;
    int SelStart, SelEnd;  // equal: nothing selected
    std::vector<std::string> Path;
    int Length;                                // the document's length afterwards
    std::vector<std::pair<int, int>> Samples;  // frame, sample afterwards
    bool Modified;
    const char* Question;
  } Cases[] = {
      // A fade with nothing selected takes the whole file.
      {"fade in, no selection",
       0,
       0,
       {"Effects", "&Fade In"},
       Frames,
       {{0, 0}, {Frames / 2, Level / 2}, {Frames - 1, Level}},
       true,
       nullptr},
      {"fade out, selection",
       2000,
       4000,
       {"Effects", "&Fade Out"},
       Frames,
       {{1000, Level}, {2000, Level}, {3000, Level / 2}, {3999, 0}, {5000, Level}},
       true,
       nullptr},
      // Trim is not greyed: it says what it needs.
      {"trim, no selection",
       3000,
       3000,
       {"Tri&m"},
       Frames,
       {{0, Level}},
       false,
       "You must select an audio part before this operstion."},
      {"trim, selection", 2000, 4000, {"Tri&m"}, 2000, {{0, Level}, {1999, Level}}, true, nullptr},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChildForm* Doc = OpenLevel(Frames, Level);
    TAudioEditor2* E = Doc->AudioEditor;
    E->SetSelectionActive(C.SelStart != C.SelEnd);
    E->SetCursor(C.SelStart);
    E->SetSelStart(C.SelStart);
    E->SetSelEnd(C.SelEnd);
    Main->Questions.clear();
    const std::string Shot = C.SelStart == C.SelEnd && C.Path.size() == 2 ? "waveform-menu-no-selection" : "";
    const std::map<std::string, bool> Enabled = ChooseFromWaveformMenu(Main, Doc, C.Path, Shot);
    // What the rules would grey stays available in this menu.
    for (const char* Entry : {"Cu&t", "&Copy", "&Delete", "Tri&m", "S&plit into two at this point", "Effects"})
      EXPECT_TRUE(Enabled.count(Entry) && Enabled.at(Entry)) << Entry;
    EXPECT_EQ(C.Length, E->GetLength());
    for (const auto& [Frame, Sample] : C.Samples) EXPECT_NEAR(Sample, DocSample(E, Frame), Level / 100) << Frame;
    EXPECT_EQ(C.Modified, Doc->IsModified());
    if (C.Question) {
      ASSERT_EQ(1u, Main->Questions.size());
      EXPECT_EQ(C.Question, Main->Questions[0]);
    } else {
      EXPECT_TRUE(Main->Questions.empty());
    }
    // The menu bar, toolbars and keys keep the rules: without a selection the
    // same commands stay greyed there.
    if (C.SelStart == C.SelEnd && !C.Modified) {
      bool Handled = false;
      Main->ActionListUpdate(nullptr, Handled);
      EXPECT_FALSE(Main->ActionTrim->GetEnabled());
      EXPECT_FALSE(Main->ActionFadeIn->GetEnabled());
      EXPECT_FALSE(Main->ActionCut->GetEnabled());
    }
    E->SetTag(DocumentSaved);
    Doc->Close();
    Pump();
  }
}
