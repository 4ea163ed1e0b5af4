// The spin edit: the number its text holds, the limits and rounding it is kept
// to (32 bits for integers), its prefix, the steps, the characters its editor
// takes and the handler a form names for its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ClassRegistry.h"
#include "framework/FormatSettings.h"
#include "framework/OwnedObject.h"
#include "suite/bars/BarSpinEdit.h"
#include "tests/suite_bars_items/ItemFormSupport.h"

// A root whose handler a spin edit's OnButtonClick may name.
class TSpinRoot : public TItemsRoot {
  SONVELT_CLASS(TSpinRoot, TItemsRoot)
public:
  using TItemsRoot::TItemsRoot;
  static void Publish(TPublisher<TSpinRoot>& P);
  void SpinButtonClick(TObject*, TdxBarSpinEditButton B) { Heard.push_back(B); }
  std::vector<TdxBarSpinEditButton> Heard;
};

// Publishing the method under a name is what lets the text "OnButtonClick = SpinButtonClick"
// resolve to it when a form is read.
SONVELT_PUBLISHED(TSpinRoot, P) { P.Handler("SpinButtonClick", &TSpinRoot::SpinButtonClick); }

namespace {

struct SpinFixture : ItemsRootFixture {
  TdxBarSpinEdit* S = nullptr;
  std::vector<TdxBarSpinEditButton> Clicks;
  void SetUp() override {
    ItemsRootFixture::SetUp();
    S = TdxBarSpinEdit::Create(Root);
    // The name goes into the form text, and FindComponent("Spin") needs it to find the edit that
    // is read back.
    S->SetName("Spin");
  }
  void ButtonClick(TObject*, TdxBarSpinEditButton B) { Clicks.push_back(B); }
};

TEST_F(SpinFixture, IntegersRoundHalvesToEvenAndStepsBelowOneBecomeOne) {
  EXPECT_EQ("0", S->GetText());
  // A half goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4; 2.6 is no half and goes
  // to the nearer 3.
  const struct {
    long double Value;
    const char* Text;
  } Cases[] = {{2.5L, "2"}, {3.5L, "4"}, {-2.5L, "-2"}, {2.6L, "3"}, {-7, "-7"}};
  for (const auto& C : Cases) {
    S->SetValue(C.Value);
    EXPECT_EQ(C.Text, S->GetText()) << static_cast<double>(C.Value);
  }
  // 0.3 would round to 0 and leave a step that moves nothing, so the increment becomes 1; 4.5 is a
  // half and goes to the even 4.
  S->SetIncrement(0.3L);
  EXPECT_EQ(1, S->GetIncrement());
  S->SetIncrement(4.5L);
  EXPECT_EQ(4, S->GetIncrement());
  // A float edit keeps the fraction of its increment. A negative one is still replaced by 1, so
  // the direction of a step comes from the button alone.
  S->SetValueType(svtFloat);
  S->SetIncrement(0.25L);
  EXPECT_EQ(0.25L, S->GetIncrement());
  S->SetIncrement(-1);
  EXPECT_EQ(1, S->GetIncrement());
}

TEST_F(SpinFixture, LimitsKeepTheValueAndFollowEachOther) {
  S->SetValue(-1000);
  EXPECT_EQ(-1000, S->GetValue()) << "no limits while both are 0";
  // The maximum is still 0, below the new minimum, so it is raised to 1. The range is then the
  // single number 1, which pulls -1000 up and the next 50 down.
  S->SetMinValue(1);
  EXPECT_EQ(1, S->GetMaxValue()) << "the maximum follows a higher minimum";
  EXPECT_EQ("1", S->GetText());
  S->SetValue(50);
  EXPECT_EQ(1, S->GetValue());
  S->SetMaxValue(10);
  S->SetValue(50);
  EXPECT_EQ(10, S->GetValue());
  // -3 lies below the minimum of 1, so the minimum drops to -3 too and the value goes from 10 to
  // -3.
  S->SetMaxValue(-3);
  EXPECT_EQ(-3, S->GetMinValue()) << "the minimum follows a lower maximum";
  EXPECT_EQ(-3, S->GetValue());
}

TEST_F(SpinFixture, TextIsReadAsANumberOrRefused) {
  S->SetMinValue(-5);
  S->SetMaxValue(20);
  S->SetValue(7);
  S->SetText("letters");
  EXPECT_EQ("7", S->GetText()) << "no number: ignored";
  S->SetText("99");
  EXPECT_EQ("20", S->GetText()) << "outside: the limit";
  // Unlike SetValue, which rounds 2.5 to 2, a text with a fraction is refused by an integer edit
  // and the 20 stays.
  S->SetText("2.5");
  EXPECT_EQ("20", S->GetText()) << "no integer";
  // TextToValue has no earlier value to fall back on as SetText does, so it answers the minimum,
  // here -5.
  EXPECT_EQ(-5, S->TextToValue("x")) << "an unreadable text reads as the minimum";
}

TEST_F(SpinFixture, PrefixIsWrittenAndReadWhereItStands) {
  S->SetPrefix(" %");
  S->SetValue(5);
  EXPECT_EQ("5 %", S->GetText());
  EXPECT_EQ(5, S->GetValue());
  S->SetPrefixPlace(ppStart);
  EXPECT_EQ(" %5", S->GetText());
  // The prefix is recognised behind the number even while its place is the start; the text is then
  // written anew with the prefix in front.
  S->SetText("8 %");
  EXPECT_EQ(" %8", S->GetText());
  S->SetPrefix("$");
  EXPECT_EQ("$8", S->GetText());
}

TEST_F(SpinFixture, FloatsUseTheDecimalSeparatorAndIntegersRoundEverythingOnSwitch) {
  // The separator is a global shared with other tests. The checks below are EXPECTs, which let the
  // test run on to the line that restores it.
  const char Saved = DecimalSeparator;
  DecimalSeparator = ',';
  S->SetValueType(svtFloat);
  S->SetText("2,75");
  EXPECT_EQ(2.75L, S->GetValue());
  EXPECT_EQ("2,75", S->GetText());
  S->SetText("2.75");
  EXPECT_EQ("2,75", S->GetText()) << "the other separator is no number";
  S->SetIncrement(1.5L);
  S->SetMaxValue(10.5L);
  S->SetMinValue(-2.5L);
  EXPECT_EQ("2,75", S->GetText());
  // The switch rounds all four numbers, halves to even: increment 1.5 to 2, minimum -2.5 to -2,
  // maximum 10.5 to 10 and value 2.75 to 3.
  S->SetValueType(svtInteger);
  EXPECT_EQ(2, S->GetIncrement());
  EXPECT_EQ(-2, S->GetMinValue());
  EXPECT_EQ(10, S->GetMaxValue());
  EXPECT_EQ("3", S->GetText());
  DecimalSeparator = Saved;
}

TEST_F(SpinFixture, StepsStayInsideTheLimitsAndReportTheirButton) {
  S->OnButtonClick = Bind(this, &SpinFixture::ButtonClick);
  S->SetMaxValue(3);
  S->SetIncrement(2);
  // From 0 the steps go to 2, then 4 cut to 3, then 1, then -1 cut to 0. A step that is cut short
  // still reports its button, hence four clicks.
  S->Step(sbUp);
  S->Step(sbUp);
  EXPECT_EQ(3, S->GetValue());
  S->Step(sbDown);
  S->Step(sbDown);
  EXPECT_EQ(0, S->GetValue());
  EXPECT_EQ((std::vector<TdxBarSpinEditButton>{sbUp, sbUp, sbDown, sbDown}), Clicks);
  // Without an open editor the arrow keys are left to the bar.
  WORD Key = VK_UP;
  // Key is passed by reference, so finding VK_UP still in it shows that the edit did not take the
  // key.
  S->DoKeyDown(Key, TShiftState());
  EXPECT_EQ(VK_UP, Key);
  EXPECT_EQ(0, S->GetValue());
}

TEST_F(SpinFixture, EditorTakesDigitsEditingKeysAndSignsWhereTheyMayStand) {
  const char Saved = DecimalSeparator;
  DecimalSeparator = '.';
  // A minus is taken only where a negative number may stand: without limits or with a minimum of
  // -10, but not in 0..10 or 1..10. The separator is taken by floats only, and just the one
  // DecimalSeparator names.
  const struct {
    const char* Name;
    long double Min, Max;
    TdxBarSpinEditValueType Type;
    const char* Taken;
    const char* Refused;
  } Cases[] = {
      {"no limits", 0, 0, svtInteger, "0123456789\x03\x08\x16\x18-", ".a+ e"},
      {"non-negative limits", 0, 10, svtInteger, "09", "-."},
      {"a negative minimum", -10, 10, svtInteger, "-5", "."},
      {"floats", 1, 10, svtFloat, "1.", "-,"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    S->SetValueType(C.Type);
    // A limit can drag the other one along, so both go back to 0 first and no case starts from the
    // limits of the one before.
    S->SetMaxValue(0);
    S->SetMinValue(0);
    S->SetMaxValue(C.Max);
    S->SetMinValue(C.Min);
    for (const char* K = C.Taken; *K; ++K) {
      char Key = *K;
      S->DoKeyPress(Key);
      // A taken key comes back unchanged and a refused one as 0. The code is printed as a number
      // because some of these keys are control characters.
      EXPECT_EQ(*K, Key) << int(*K);
    }
    for (const char* K = C.Refused; *K; ++K) {
      char Key = *K;
      S->DoKeyPress(Key);
      EXPECT_EQ(0, Key) << *K;
    }
  }
  DecimalSeparator = Saved;
}

TEST_F(SpinFixture, FormKeepsTheSettingsAndTheValue) {
  // The type comes first: an integer edit would round the 0.5 and the 2.5 set below.
  S->SetValueType(svtFloat);
  S->SetIncrement(0.5L);
  S->SetMinValue(-1);
  S->SetMaxValue(9);
  S->SetPrefix(" dB");
  S->SetValue(2.5L);
  const std::string Text = TextOfComponent(S);
  // The old edit has to go before the text is read, so that the name "Spin" can only lead to the
  // new one.
  Free(S);
  ReadItemsText(Root, "object Root: TItemsRoot\n" + Text + "end\n");
  S = dynamic_cast<TdxBarSpinEdit*>(Root->FindComponent("Spin"));
  ASSERT_TRUE(S) << Text;
  EXPECT_EQ(svtFloat, S->GetValueType());
  EXPECT_EQ(0.5L, S->GetIncrement());
  EXPECT_EQ(-1, S->GetMinValue());
  EXPECT_EQ(9, S->GetMaxValue());
  EXPECT_EQ("2.5 dB", S->GetText()) << Text;
}

// A handler named in the form hears every step with its button.
TEST_F(SpinFixture, TheFormNamesTheButtonClickHandler) {
  RegisterClasses({TSpinRoot::StaticClass()});
  TOwned<TSpinRoot> Spins(TSpinRoot::Create(Form));
  Spins->SetName("Spins");
  ReadItemsText(Spins.get(),
                "object Spins: TSpinRoot\n object Spin: TdxBarSpinEdit\n  OnButtonClick = SpinButtonClick\n"
                " end\nend\n");
  auto* Read = dynamic_cast<TdxBarSpinEdit*>(Spins->FindComponent("Spin"));
  ASSERT_TRUE(Read);
  Read->Step(sbUp);
  Read->Step(sbDown);
  // The handler is looked up on the root being read, so the clicks arrive in the list of this very
  // object.
  EXPECT_EQ((std::vector<TdxBarSpinEditButton>{sbUp, sbDown}), Spins->Heard);
}

// An integer spin edit holds 32 bits: a larger number stops at the end of that
// range and reads back as itself, not as the minimum.
TEST_F(SpinFixture, IntegersBeyondThirtyTwoBitsStopAtTheRangesEnds) {
  const struct {
    long double Value;
    const char* Text;
  } Cases[] = {{3e9L, "2147483647"}, {1e30L, "2147483647"}, {2147483647.4L, "2147483647"}};
  for (const auto& C : Cases) {
    S->SetValue(C.Value);
    EXPECT_EQ(C.Text, S->GetText()) << static_cast<double>(C.Value);
    EXPECT_EQ(2147483647.0L, S->GetValue());
  }
  S->SetMinValue(-1e12L);
  EXPECT_EQ(-2147483648.0L, S->GetMinValue());
  S->SetValue(-5e9L);
  EXPECT_EQ("-2147483648", S->GetText());
  EXPECT_EQ(-2147483648.0L, S->GetValue());
  // A float edit may go beyond 32 bits, so the maximum of 1e12 and the value of 5e11 are both
  // brought down only by the switch back to integers.
  S->SetValueType(svtFloat);
  S->SetMaxValue(1e12L);
  S->SetValue(5e11L);
  S->SetValueType(svtInteger);
  EXPECT_EQ("2147483647", S->GetText()) << "switching to integers";
  EXPECT_EQ(2147483647.0L, S->GetMaxValue());
}

TEST(BarSpinRepeat, FirstRepeatFollowsTheDoubleClickTimeButNeverBelowTenMilliseconds) {
  // SetDoubleClickTime changes the setting for the whole system, not just this process, so the old
  // time is put back at the end.
  const UINT Saved = GetDoubleClickTime();
  SetDoubleClickTime(500);
  // Both results fit the double-click time less 100: 500 gives 400, while 100 would give 0 and is
  // raised to 10.
  EXPECT_EQ(400u, TdxBarSpinEditControl::FirstRepeatInterval());
  SetDoubleClickTime(100);
  EXPECT_EQ(10u, TdxBarSpinEditControl::FirstRepeatInterval());
  SetDoubleClickTime(Saved);
}

}  // namespace
