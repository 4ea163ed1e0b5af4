// The Customize dialog measured from its texts and font: the Options page's
// section lines, combos and buttons follow replaced library strings and a
// wider font; the toolbars list's rows fit its font; and the commands list
// takes Ins and Del only when pressed alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Action.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/Shape.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarCustomizationForm.h"
#include "suite/bars/BarCustomizationLists.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/Bars.h"
#include "suite/common/ResourceStrings.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestDesigner.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {

int Right(TControl* C) { return C->GetLeft() + C->GetWidth(); }

struct CustomizeLayoutFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  std::vector<TdxBarItem*> Commands;
  std::vector<std::string> Replaced;
  struct TDesigner final : TListDesigner {
  } Designer;

  void AddControls() override {
    M = NewManager();
    M->SetHideFloatingBarsWhenInactive(false);
    TdxBar* Bar = M->GetBars()->Add();
    Bar->SetCaption("Standard");
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    M->GetCategories()->Add("Edit");
    for (const char* Caption : {"Cut", "Copy"}) {
      TdxBarItem* Item = TdxBarButton::Create(M);
      Item->SetCaption(Caption);
      Item->SetCategory(1);
      Commands.push_back(Item);
    }
  }
  void TearDown() override {
    if (M->IsCustomizing()) M->SetCustomizing(false);
    if (M->GetComponentState().Contains(csDesigning)) {
      M->SetDesigner(nullptr);
      TComponentState State = M->GetComponentState();
      State.Exclude(csDesigning);
      M->SetComponentState(State);
    }
    for (const std::string& Name : Replaced) ResourceStringsRepository()->RemoveReplacement(Name);
    Free(M);
    BarFormFixture::TearDown();
  }
  void Replace(const std::string& Name, const std::string& Text) {
    ASSERT_TRUE(ResourceStringsRepository()->SetReplacement(Name, Text)) << Name;
    Replaced.push_back(Name);
  }
  // The dialog of a manager being designed, with a designer keeping the selection.
  TdxBarCustomizationForm* OpenDesigned() {
    TComponentState State = M->GetComponentState();
    State.Include(csDesigning);
    M->SetComponentState(State);
    M->SetDesigner(&Designer);
    return Open();
  }
  TdxBarCustomizationForm* Open() {
    M->SetCustomizing(true);
    Pump();
    return dynamic_cast<TdxBarCustomizationForm*>(ActiveCustomizationForm());
  }
};

// Each section line starts at its label's text and keeps its right end; each
// menu-animations combo is as wide as its widest entry and clear of its label;
// Close and "Reset my usage data" are as wide as their captions.
void ExpectOptionsLaidOutFromTheirTexts(TdxBarCustomizationForm* F) {
  // The lines end where the page's text ends: the description's at its label's
  // end, the options' 8 pixels in from the page's edge.
  const struct {
    TLabel* Label;
    TBevel* Line;
    int Right;
  } Sections[] = {{F->LabelDescription, F->Bevel1, Right(F->DescriptionLabel)},
                  {F->Label3, F->Bevel3, F->tsOptions->GetClientWidth() - 8},
                  {F->Label2, F->Bevel2, F->tsOptions->GetClientWidth() - 8}};
  for (const auto& S : Sections) {
    SCOPED_TRACE(S.Label->GetCaption());
    EXPECT_EQ(Right(S.Label), S.Line->GetLeft());
    EXPECT_EQ(S.Label->GetLeft() + TextWidthInFont(S.Label->GetFont(), S.Label->GetCaption()), S.Line->GetLeft());
    EXPECT_GT(S.Line->GetWidth(), 0);
    EXPECT_EQ(S.Right, Right(S.Line));
    EXPECT_GE(S.Line->GetTop(), S.Label->GetTop());
    EXPECT_LE(S.Line->GetTop(), S.Label->GetTop() + S.Label->GetHeight());
  }
  const struct {
    TLabel* Label;
    TComboBox* Combo;
  } Pairs[] = {{F->LabelMenuAnimations, F->ComboBoxMenuAnimations}, {F->Label1, F->ComboBoxMenuAnimationsEx}};
  for (const auto& P : Pairs) {
    int Widest = 0;
    for (int I = 0; I < P.Combo->GetItems()->GetCount(); ++I)
      Widest = std::max(Widest, TextWidthInFont(P.Combo->GetFont(), P.Combo->GetItems()->GetStrings(I)));
    EXPECT_GE(P.Combo->GetLeft(), P.Label->GetLeft() + P.Label->GetWidth() + 10);
    // As wide as the widest entry, unless that would take it past the page's edge.
    const int Edge = F->tsOptions->GetClientWidth() - 8;
    EXPECT_EQ(std::min(Widest + 54, Edge - P.Combo->GetLeft()), P.Combo->GetWidth());
    EXPECT_LE(Right(P.Combo), Edge);
  }
  EXPECT_EQ(TextWidthInFont(F->BClose->GetFont(), StripHotkey(F->BClose->GetCaption())) + 49, F->BClose->GetWidth());
  EXPECT_EQ(F->Panel1->GetClientWidth() - F->Panel3->GetWidth(), F->BClose->GetLeft() + F->BClose->GetWidth());
  EXPECT_EQ(TextWidthInFont(F->BResetUsageData->GetFont(), StripHotkey(F->BResetUsageData->GetCaption())) + 17,
            F->BResetUsageData->GetWidth());
}

TEST_F(CustomizeLayoutFixture, OptionsFollowTheirTextsAtTheDefaultFont) {
  M->SetStyle(bmsXP);
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  F->ShowPageAt(2);
  Pump();
  ExpectOptionsLaidOutFromTheirTexts(F);
  SaveScreenshot("CustomizeOptionsEnhanced");
}

// Longer replaced texts in a wider font: nothing is cut and nothing overlaps.
TEST_F(CustomizeLayoutFixture, OptionsFollowReplacedTextsInAWiderFont) {
  Replace("dxSBAR_CLOSE", "Close this dialog");
  Replace("dxSBAR_RESETUSAGEDATA", "&Reset the record of the commands I used");
  Replace("dxSBAR_MENUANIMATIONS", "&How every menu appears:");
  Replace("dxSBAR_MENUANIM3", "Unfold from its corner");
  Replace("dxSBAR_PERSMENUSANDTOOLBARS", "Menus and toolbars made personal  ");
  Replace("dxSBAR_OTHEROPTIONS", "Everything else  ");
  Replace("dxSBAR_DESCRIPTION", "What the command does  ");
  M->GetFont()->SetName("DejaVu Sans");
  for (TdxBarManagerStyle Style : {bmsStandard, bmsXP}) {
    SCOPED_TRACE(Style == bmsStandard ? "standard" : "enhanced");
    M->SetStyle(Style);
    TdxBarCustomizationForm* F = Open();
    ASSERT_NE(nullptr, F);
    EXPECT_EQ("DejaVu Sans", F->GetFont()->GetName());
    F->ShowPageAt(2);
    Pump();
    ExpectOptionsLaidOutFromTheirTexts(F);
    // Wider than the dialog's first layout left room for.
    EXPECT_GT(F->BClose->GetWidth(), 75);
    EXPECT_GT(F->ComboBoxMenuAnimationsEx->GetLeft(), 120);
    SaveScreenshot(Style == bmsStandard ? "CustomizeOptionsWideStandard" : "CustomizeOptionsWideEnhanced");
    M->SetCustomizing(false);
    Pump();
  }
}

// The toolbars list's rows are as high as its text, in the dialog's font.
TEST_F(CustomizeLayoutFixture, ToolbarRowsFitTheListsFont) {
  for (const char* Face : {"Tahoma", "DejaVu Sans"}) {
    SCOPED_TRACE(Face);
    M->GetFont()->SetName(Face);
    TdxBarCustomizationForm* F = Open();
    ASSERT_NE(nullptr, F);
    SIZE Zg{};
    MeasureTextInFont(F->lbBarsList->GetFont(), "Zg", 0, Zg);
    EXPECT_EQ(Zg.cy + 2, SendMessageW(F->lbBarsList->GetHandle(), LB_GETITEMHEIGHT, 0, 0));
    M->SetCustomizing(false);
    Pump();
  }
}

// While the manager is designed, the commands list adds with Ins and deletes
// with Del, each pressed alone: with Shift, Ctrl or Alt held they do nothing.
TEST_F(CustomizeLayoutFixture, InsAndDelActOnCommandsOnlyWithoutModifiers) {
  TdxBarCustomizationForm* F = OpenDesigned();
  ASSERT_NE(nullptr, F);
  int Adds = 0, Deletes = 0;
  struct TCount {
    int* N;
    void Run(TObject*) { ++*N; }
  } Add{&Adds}, Delete{&Deletes};
  F->aAddItem->OnExecute = Bind(&Add, &TCount::Run);
  F->aDeleteItem->OnExecute = Bind(&Delete, &TCount::Run);
  F->ShowCommandsPage();
  F->lbCategories->SetItemIndex(1);
  F->lbCategories->Click();
  F->lbItems->SetSelected(0, true);
  F->lbItems->Click();
  ASSERT_TRUE(F->aDeleteItem->GetEnabled()) << "a command is chosen: Del has something to delete";
  SetForegroundWindow(F->GetHandle());
  F->lbItems->SetFocus();
  Pump();
  ASSERT_EQ(F->lbItems->GetHandle(), GetFocus());
  for (WORD Modifier : {VK_SHIFT, VK_CONTROL, VK_MENU})
    for (WORD Key : {VK_INSERT, VK_DELETE}) {
      SendKey(Modifier, true);
      Tap(Key);
      SendKey(Modifier, false);
      Pump();
    }
  EXPECT_EQ(0, Adds);
  EXPECT_EQ(0, Deletes);
  Tap(VK_INSERT);
  Tap(VK_DELETE);
  Pump();
  EXPECT_EQ(1, Adds);
  EXPECT_EQ(1, Deletes);
}

// At design time the group buttons name their keys in their hints.
TEST_F(CustomizeLayoutFixture, GroupButtonsHintTheirKeys) {
  TdxBarCustomizationForm* F = OpenDesigned();
  ASSERT_NE(nullptr, F);
  std::vector<std::string> Hints;
  for (int I = 0; I < F->GetComponentCount(); ++I)
    if (auto* B = dynamic_cast<TButton*>(F->GetComponent(I)); B && B->GetAction() && !B->GetHint().empty())
      Hints.push_back(B->GetHint());
  EXPECT_NE(std::find(Hints.begin(), Hints.end(), "Add Group (Ins)"), Hints.end());
  EXPECT_NE(std::find(Hints.begin(), Hints.end(), "Delete Group (Del)"), Hints.end());
}

}  // namespace
