// The layout a manager keeps in its store when its form goes, freed or closed as
// the program ends: the bars as the user left them, where the next start finds
// them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "framework/Application.h"
#include "framework/ClassRegistry.h"
#include "framework/ComponentStreams.h"
#include "framework/FileUtils.h"
#include "framework/MemoryStreams.h"
#include "framework/OwnedObject.h"
#include "framework/Registry.h"
#include "framework/Unicode.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/support/ChildCase.h"

namespace {
const char* const RegistryKey = "\\Software\\SonveltTests\\BarLayoutOnClose";
const POINT FloatAt{520, 380};

std::string IniPath() {
  wchar_t Temp[MAX_PATH];
  GetTempPathW(MAX_PATH, Temp);
  return WideToUtf8(Temp) + "sonvelt-bar-layout-on-close.ini";
}

void ForgetStores() {
  DeleteFile(IniPath());
  auto Registry = TOwned<TRegistry>(TRegistry::Create());
  Registry->SetRootKey(HKEY_CURRENT_USER);
  Registry->DeleteKey("\\Software\\SonveltTests");
}

// The form as its program makes it: a manager that keeps its layout in the
// registry or an INI file, and three toolbars of one button each, docked at the
// top one below the other.
void Dress(TForm* Form, bool Registry) {
  Form->SetName("LayoutForm");
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(100, 100, 400, 300);
  TdxBarManager* M = TdxBarManager::Create(Form);
  M->SetName("Bars");
  M->SetHideFloatingBarsWhenInactive(false);
  if (Registry) {
    M->SetRegistryPath(RegistryKey);
    M->SetStoreInRegistry(true);
  } else {
    M->SetIniFileName(IniPath());
    M->SetStoreInIniFile(true);
  }
  int Row = 0;
  for (const char* Caption : {"Docked", "Floating", "Hidden"}) {
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->SetName(std::string(Caption) + "Button");
    B->SetCaption(Caption);
    TdxBar* Bar = M->GetBars()->Add();
    Bar->SetCaption(Caption);
    Bar->GetItemLinks()->AddItem(B);
    Bar->SetDockingStyle(dsTop);
    Bar->SetRow(Row++);
    Bar->SetVisible(true);
  }
}

TdxBarManager* ManagerOf(TForm* Form) { return static_cast<TdxBarManager*>(Form->FindComponent("Bars")); }

// What the user did: the first bar docked at the bottom, the second floating, the
// third hidden.
void Rearrange(TForm* Form) {
  TdxBarManager* M = ManagerOf(Form);
  M->BarByCaption("Docked")->SetDockingStyle(dsBottom);
  TdxBar* Floating = M->BarByCaption("Floating");
  Floating->SetFloatLeft(FloatAt.x);
  Floating->SetFloatTop(FloatAt.y);
  Floating->SetDockingStyle(dsNone);
  M->BarByCaption("Hidden")->SetVisible(false);
  Pump();
}

// The form's resource: the form before the user touched its bars.
TOwned<TMemoryStream> Resource(bool Registry) {
  RegisterClasses({TdxBarManager::StaticClass(), TdxBarButton::StaticClass()});
  TOwned<TForm> Form(TForm::Create(nullptr));
  Dress(Form.get(), Registry);
  TOwned<TMemoryStream> Stream(TMemoryStream::Create());
  WriteComponent(Stream.get(), Form.get());
  Stream->SetPosition(0);
  return Stream;
}

// The next start: the form read from its resource (which reads the stored
// layout) and shown; what each bar shows.
void ExpectTheBarsAsTheUserLeftThem(TMemoryStream* Resource) {
  TOwned<TForm> Form(TForm::Create(nullptr));
  ReadComponent(Resource, Form.get());
  TdxBarManager* M = ManagerOf(Form.get());
  ASSERT_TRUE(M);
  Form->Show();
  Pump();
  TdxBar* Docked = M->BarByCaption("Docked");
  TdxBar* Floating = M->BarByCaption("Floating");
  TdxBar* Hidden = M->BarByCaption("Hidden");
  EXPECT_TRUE(Docked->GetVisible());
  EXPECT_EQ(int(dsBottom), int(Docked->GetDockingStyle()));
  ASSERT_TRUE(Docked->GetBarControl() && Docked->GetBarControl()->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Docked->GetBarControl()->GetHandle()));
  RECT D, F;
  GetWindowRect(Docked->GetBarControl()->GetHandle(), &D);
  GetWindowRect(Form->GetHandle(), &F);
  EXPECT_EQ(F.bottom, D.bottom) << "docked at the form's bottom";

  EXPECT_TRUE(Floating->GetVisible());
  EXPECT_EQ(int(dsNone), int(Floating->GetDockingStyle()));
  ASSERT_TRUE(Floating->GetBarControl() && Floating->GetBarControl()->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Floating->GetBarControl()->GetHandle()));
  RECT W;
  GetWindowRect(Floating->GetBarControl()->GetHandle(), &W);
  EXPECT_EQ(FloatAt.x, W.left);
  EXPECT_EQ(FloatAt.y, W.top);

  EXPECT_FALSE(Hidden->GetVisible());
  EXPECT_FALSE(Hidden->GetBarControl() && Hidden->GetBarControl()->HandleAllocated() &&
               IsWindowVisible(Hidden->GetBarControl()->GetHandle()));
}

struct BarLayoutOnClose : ::testing::TestWithParam<bool> {
  TOwned<TMemoryStream> FormResource;
  void SetUp() override {
    ForgetStores();
    FormResource = Resource(GetParam());
  }
  void TearDown() override {
    ForgetStores();
    EXPECT_EQ(0, BarManagerList()->GetCount()) << "a test left a manager behind";
  }
};

// The form freed while the program runs (a window of it closed with caFree).
TEST_P(BarLayoutOnClose, AFreedFormWritesItsBarsAsTheUserLeftThem) {
  const bool Registry = GetParam();
  TForm* Form = TForm::Create(nullptr);
  Dress(Form, Registry);
  Form->Show();
  Pump();
  Rearrange(Form);
  Free(Form);
  ExpectTheBarsAsTheUserLeftThem(FormResource.get());
}

// The program's main form closed: the application's loop ends and the program
// returns, in a process of its own.
TEST_P(BarLayoutOnClose, AMainFormClosedAsTheProgramEndsWritesItsBarsAsTheUserLeftThem) {
  const bool Registry = GetParam();
  const DWORD Code = RunChildCase(L"BarLayoutProgram", Registry ? L"Registry" : L"IniFile");
  ASSERT_EQ(0u, Code) << "the program did not end cleanly";
  ExpectTheBarsAsTheUserLeftThem(FormResource.get());
}

INSTANTIATE_TEST_SUITE_P(Stores, BarLayoutOnClose, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Registry" : "IniFile"; });

// The program of the test above: its main form made by the application, the
// bars rearranged, then the form closed as a user closes it.
void RunProgram(bool Registry) {
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  Dress(Main, Registry);
  Main->Show();
  Pump();
  Rearrange(Main);
  PostMessageW(Main->GetHandle(), WM_CLOSE, 0, 0);
  Application->Run();
  ASSERT_TRUE(Application->GetTerminated());
}

TEST(BarLayoutProgram, DISABLED_IniFile) { RunProgram(false); }
TEST(BarLayoutProgram, DISABLED_Registry) { RunProgram(true); }
}  // namespace
