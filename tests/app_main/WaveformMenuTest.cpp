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

// Steps run one per timer tick, also while a menu's own loop runs; a step returns
// true when it is done.
struct TMenuSteps {
  static inline std::vector<std::function<bool()>> Steps;
  static inline size_t Next = 0;
  static inline UINT_PTR Timer = 0;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (Next < Steps.size() && Steps[Next]()) ++Next;
  }
  static void Start(std::vector<std::function<bool()>> S) {
    Steps = std::move(S);
    Next = 0;
    Timer = SetTimer(nullptr, 0, 40, &Tick);
  }
  static bool Done() { return Next >= Steps.size(); }
  static void Stop() {
    if (Timer) KillTimer(nullptr, Timer);
    Timer = 0;
    Steps.clear();
  }
};

int VisibleMenus() {
  int Count = 0;
  EnumWindows(
      [](HWND W, LPARAM P) -> BOOL {
        wchar_t Class[16] = {};
        GetClassNameW(W, Class, 16);
        if (std::wstring(Class) == L"#32768" && IsWindowVisible(W)) ++*reinterpret_cast<int*>(P);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Count));
  return Count;
}

int PositionOf(TMenuItem* Parent, const std::string& Caption) {
  for (int I = 0; I < Parent->GetCount(); ++I)
    if (Parent->GetItem(I)->GetCaption() == Caption) return I;
  ADD_FAILURE() << "no entry " << Caption;
  return 0;
}

// A left click through the input queue, without pumping: the menu's loop takes it.
void ClickMenuEntry(HMENU Menu, int Position) {
  RECT R{};
  GetMenuItemRect(nullptr, Menu, static_cast<UINT>(Position), &R);
  SendMouse(CentreOf(R), 0);
  SendButton(MOUSEEVENTF_LEFTDOWN);
  SendButton(MOUSEEVENTF_LEFTUP);
}

class WaveformMenu : public MainFixture {
protected:
  void TearDown() override {
    TMenuSteps::Stop();
    while (VisibleMenus() > 0) {
      Tap(VK_ESCAPE);
      Pump();
    }
    MainFixture::TearDown();
  }

  // A right click in the middle of the waveform; in the menu it opens, Path (an
  // entry, or a sub-menu and its entry) is clicked. Returns whether each entry of
  // the menu was enabled while it showed.
  std::map<std::string, bool> RightClickAndChoose(TChildForm* Doc, std::vector<std::string> Path,
                                                  const std::string& Shot = "") {
    std::map<std::string, bool> Enabled;
    TMenuItem* Items = Main->PopupMenu->GetItems();
    std::vector<std::function<bool()>> Steps;
    Steps.push_back([&, Items, Shot] {
      if (VisibleMenus() == 0) return false;
      HMENU Menu = Items->GetHandle();
      for (int I = 0; I < Items->GetCount(); ++I)
        if (!Items->GetItem(I)->IsLine())
          Enabled[Items->GetItem(I)->GetCaption()] =
              !(GetMenuState(Menu, static_cast<UINT>(I), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
      if (!Shot.empty()) SaveScreenshot(Shot);
      return true;
    });
    TMenuItem* Level = Items;
    for (size_t Depth = 0; Depth < Path.size(); ++Depth) {
      const int Position = PositionOf(Level, Path[Depth]);
      Steps.push_back([Level, Position, Depth] {
        if (VisibleMenus() != static_cast<int>(Depth) + 1) return false;
        ClickMenuEntry(Level->GetHandle(), Position);
        return true;
      });
      Level = Level->GetItem(Position);
    }
    // A click the menu refused (a greyed entry) leaves it open: Esc closes it,
    // so that the checks below report it.
    Steps.push_back([Waited = 0]() mutable {
      if (VisibleMenus() == 0) return true;
      if (++Waited % 25 == 0) {
        SendKey(VK_ESCAPE, true);
        SendKey(VK_ESCAPE, false);
      }
      return false;
    });
    TMenuSteps::Start(std::move(Steps));
    SetForegroundWindow(Main->GetHandle());
    Pump();
    RECT R;
    GetClientRect(Doc->AudioEditor->GetHandle(), &R);
    POINT P = CentreOf(R);
    ClientToScreen(Doc->AudioEditor->GetHandle(), &P);
    ClickAt(P, true);
    EXPECT_TRUE(PumpUntil([] { return TMenuSteps::Done() && VisibleMenus() == 0; }, 5000));
    Pump();
    TMenuSteps::Stop();
    return Enabled;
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
    int Length;                         // the document's length afterwards
    std::vector<std::pair<int, int>> Samples;  // frame, sample afterwards
    bool Modified;
    const char* Question;
  } Cases[] = {
      // A fade with nothing selected takes the whole file.
      {"fade in, no selection", 0, 0, {"Effects", "&Fade In"}, Frames,
       {{0, 0}, {Frames / 2, Level / 2}, {Frames - 1, Level}}, true, nullptr},
      {"fade out, selection", 2000, 4000, {"Effects", "&Fade Out"}, Frames,
       {{1000, Level}, {2000, Level}, {3000, Level / 2}, {3999, 0}, {5000, Level}}, true, nullptr},
      // Trim is not greyed: it says what it needs.
      {"trim, no selection", 3000, 3000, {"Tri&m"}, Frames, {{0, Level}}, false,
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
    const std::map<std::string, bool> Enabled = RightClickAndChoose(Doc, C.Path, Shot);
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
