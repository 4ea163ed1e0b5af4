// The owner-drawn scroll bar in form text: every published setting comes back,
// Ctl3D is stored only when it is not the parent's, and the 3-D look asked for
// reaches the window again on a look-and-feel change.
#include <gtest/gtest.h>

#include <string>

#include "framework/ClassRegistry.h"
#include "framework/Form.h"
#include "framework/Published.h"
#include "suite/common/ScrollBar.h"
#include "tests/framework_controls/DockEventForm.h"
#include "tests/suite_common_more/StreamSupport.h"

namespace {

class TScrollForm : public TForm {
  SONVELT_CLASS(TScrollForm, TForm)
public:
  explicit TScrollForm(TComponent* AOwner) : TForm(AOwner) {}
  static void Publish(TPublisher<TScrollForm>& P);
  void Changed(TObject*) {}
  void Scrolled(TObject*, TScrollCode, int&) {}
};

}  // namespace

SONVELT_PUBLISHED(TScrollForm, P) {
  P.Handler("Changed", &TScrollForm::Changed);
  P.Handler("Scrolled", &TScrollForm::Scrolled);
}

namespace {

const bool ScrollFormRegistered = (RegisterClasses({TScrollForm::StaticClass(), TcxScrollBar::StaticClass()}), true);

void ExpectSettings(TScrollForm* F) {
  auto* B = dynamic_cast<TcxScrollBar*>(F->FindComponent("Bar"));
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->GetKind(), sbVertical);
  EXPECT_EQ(B->GetLargeChange(), 9);
  EXPECT_EQ(B->GetLookAndFeel()->GetKind(), lfUltraFlat);
  EXPECT_EQ(B->GetMin(), 2);
  EXPECT_EQ(B->GetMax(), 60);
  EXPECT_EQ(B->GetPageSize(), 5);
  EXPECT_EQ(B->GetPosition(), 7);
  EXPECT_EQ(B->GetSmallChange(), 3);
  EXPECT_TRUE(B->GetUnlimitedTracking());
  EXPECT_FALSE(B->GetCtl3D());
  EXPECT_FALSE(B->GetParentCtl3D());
  EXPECT_FALSE(B->TWinControl::GetCtl3D()) << "the window has the look asked for";
  EXPECT_FALSE(B->GetEnabled());
  EXPECT_FALSE(B->GetVisible());
  EXPECT_EQ(B->GetAlign(), alRight);
  EXPECT_TRUE(B->OnChange == Bind(F, &TScrollForm::Changed));
  EXPECT_TRUE(B->OnScroll == Bind(F, &TScrollForm::Scrolled));
}

}  // namespace

TEST(ScrollBarForm, EveryPublishedSettingComesBackAndCtl3DIsStoredOnlyWhenItIsItsOwn) {
  const std::string Text = R"(object ScrollForm: TScrollForm
  object Bar: TcxScrollBar
    Left = 4
    Top = 4
    Width = 17
    Height = 200
    Align = alRight
    Kind = sbVertical
    LargeChange = 9
    LookAndFeel.Kind = lfUltraFlat
    Max = 60
    Min = 2
    PageSize = 5
    Position = 7
    SmallChange = 3
    UnlimitedTracking = True
    Ctl3D = False
    ParentCtl3D = False
    Enabled = False
    Visible = False
    OnChange = Changed
    OnScroll = Scrolled
  end
  object Plain: TcxScrollBar
    Left = 30
    Top = 4
    Width = 121
    Height = 17
    PageSize = 0
  end
end
)";
  TOwned<TScrollForm> First = ReadFormText<TScrollForm>(Text);
  ExpectSettings(First.get());

  const std::string Out = FormTextOf(First.get());
  EXPECT_NE(Out.find("    Ctl3D = False\r\n    ParentCtl3D = False\r\n"), std::string::npos) << Out;
  // The plain bar takes its parent's look: neither is written, nor its other defaults.
  const std::string Plain = Out.substr(Out.find("object Plain"));
  for (const char* Name : {"Ctl3D", "Kind", "LargeChange", "Max =", "Min =", "Position", "SmallChange",
                           "UnlimitedTracking", "Enabled", "Visible"})
    EXPECT_EQ(Plain.find(Name), std::string::npos) << Name;

  TOwned<TScrollForm> Second = ReadFormText<TScrollForm>(Out);
  ExpectSettings(Second.get());
  EXPECT_EQ(FormTextOf(Second.get()), Out);
}

TEST(ScrollBarForm, DockAndResizeEventsComeBackFromFormText) { ExpectDockEventsRoundTrip("TcxScrollBar", false); }

TEST(ScrollBarForm, TheLookAskedForReachesTheWindowAgainOnALookAndFeelChange) {
  TOwned<TForm> Form(TForm::Create(nullptr));
  TcxScrollBar* Bar = TcxScrollBar::Create(Form.get());
  Bar->SetParent(Form.get());
  // With ParentCtl3D the bar asks for its parent's look.
  Form->SetCtl3D(false);
  EXPECT_TRUE(Bar->GetParentCtl3D());
  EXPECT_FALSE(Bar->GetCtl3D());
  EXPECT_FALSE(Bar->TWinControl::GetCtl3D());
  Form->SetCtl3D(true);
  EXPECT_TRUE(Bar->GetCtl3D());

  Bar->SetCtl3D(false);
  EXPECT_FALSE(Bar->GetParentCtl3D());
  EXPECT_FALSE(Bar->TWinControl::GetCtl3D());
  // Something sets the window's look behind the bar's back; the next look-and-feel
  // change gives the window the look asked for again.
  Bar->TWinControl::SetCtl3D(true);
  ASSERT_TRUE(Bar->TWinControl::GetCtl3D());
  Bar->GetLookAndFeel()->SetKind(lfOffice11);
  EXPECT_FALSE(Bar->TWinControl::GetCtl3D());
  EXPECT_FALSE(Bar->GetCtl3D());
  // A change of the master's look reaches it the same way.
  Bar->TWinControl::SetCtl3D(true);
  RootLookAndFeelInstance()->SetNativeStyle(!RootLookAndFeelInstance()->GetNativeStyle());
  EXPECT_FALSE(Bar->TWinControl::GetCtl3D());
  RootLookAndFeelInstance()->SetNativeStyle(!RootLookAndFeelInstance()->GetNativeStyle());
}
