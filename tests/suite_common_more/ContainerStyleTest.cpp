// Container styles: how the four states resolve their values, what a style
// controller lends, and what a style keeps in form data.
#include <gtest/gtest.h>

#include <string>

#include "framework/ClassRegistry.h"
#include "suite/common/cxContainerStyle.h"
#include "tests/suite_common_more/StreamSupport.h"

namespace {
// Gives a test the four styles by state number: 0 is the base style, 2 the disabled one, and 1 and
// 3 are the hot states. The set owns the styles, so the pointers handed out end with this object.
struct States {
  TOwned<TcxContainerStyles> Set{TcxContainerStyles::CreateStates(nullptr, nullptr)};
  TcxContainerStyle* operator[](int State) const { return Set->GetStyle(State); }
};

// The smallest component that carries a style, so that the form data test has something to write
// and read back.
class TStyleHost : public TComponent {
  SONVELT_CLASS(TStyleHost, TComponent)
public:
  explicit TStyleHost(TComponent* AOwner)
      : TComponent(AOwner), Style(TcxContainerStyle::CreateForState(this, 0, nullptr)) {}
  TcxContainerStyle* GetStyle() const { return Style.get(); }
  static void Publish(TPublisher<TStyleHost>& P);
  TOwned<TcxContainerStyle> Style;
};
}  // namespace

// The published name becomes the prefix of the style's values in form data, as in "Style.Color".
SONVELT_PUBLISHED(TStyleHost, P) { P.Object("Style", &TStyleHost::GetStyle); }

namespace {
// Runs during static initialisation, before any test, because the reader has to find both classes
// by name. The comma expression only turns the call into an initial value.
const bool Registered = (RegisterClasses({TStreamRoot::StaticClass(), TStyleHost::StaticClass()}), true);
}  // namespace

TEST(ContainerStyle, StatesFallBackToTheBaseStyleAndTheirOwnDefaults) {
  States S;
  // Only the base colour is assigned. State 2 takes that colour over but keeps its own grey for
  // border and text, so the fallback is decided value by value.
  S[0]->SetColor(clRed);
  EXPECT_EQ(S[2]->GetBorderColor(), clBtnShadow);
  EXPECT_EQ(S[2]->GetTextColor(), clBtnShadow);
  EXPECT_EQ(S[2]->GetColor(), clRed);
  EXPECT_EQ(S[0]->GetBorderColor(), clWindowFrame);
  EXPECT_EQ(S[1]->GetBorderColor(), clWindowFrame);
  S[0]->GetFont()->SetColor(clNavy);
  EXPECT_EQ(S[0]->GetTextColor(), clNavy) << "the base text colour is the font's";
  EXPECT_EQ(S[3]->GetTextColor(), clNavy);
  // A colour set on one state stays there: state 3 goes on reading the base style's red.
  S[1]->SetColor(clLime);
  EXPECT_EQ(S[1]->GetColor(), clLime);
  EXPECT_EQ(S[3]->GetColor(), clRed);
  EXPECT_FALSE(S[3]->GetShadow());
  EXPECT_TRUE(S[2]->GetHotTrack());
  EXPECT_TRUE(S[1]->GetTransparentBorder());
  EXPECT_EQ(S[1]->GetEdges(), cxBordersAll);

  // The base border follows the look-and-feel; hot states map it while hot tracking is on.
  const std::pair<TcxLookAndFeelKind, TcxContainerBorderStyle> Kinds[] = {
      {lfFlat, cbsFlat}, {lfStandard, cbs3D}, {lfUltraFlat, cbsUltraFlat}, {lfOffice11, cbsOffice11}};
  for (auto [Kind, Border] : Kinds) {
    S[0]->GetLookAndFeel()->SetKind(Kind);
    EXPECT_EQ(S[0]->GetBorderStyle(), Border) << Kind;
  }
  // Indexed by the border style itself, so the entries must stay in the order of the enumeration.
  // A hot state maps cbsNone to cbsFlat, for example, and leaves cbsOffice11 as it is.
  const TcxContainerBorderStyle Hot[] = {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat, cbsOffice11};
  for (int B = cbsNone; B <= cbsOffice11; ++B) {
    // Has to be switched on again in each pass, because the end of the previous pass switched it
    // off.
    S[0]->SetHotTrack(true);
    S[0]->SetBorderStyle(static_cast<TcxContainerBorderStyle>(B));
    EXPECT_EQ(S[1]->GetBorderStyle(), Hot[B]) << B;
    EXPECT_EQ(S[3]->GetBorderStyle(), Hot[B]) << B;
    // The disabled state does not take part in hot tracking and shows the base border unmapped.
    EXPECT_EQ(S[2]->GetBorderStyle(), B) << B;
    // Set through state 3 and read through state 1: hot tracking is one value shared by the whole
    // set.
    S[3]->SetHotTrack(false);
    EXPECT_EQ(S[1]->GetBorderStyle(), B) << B;
  }
}

TEST(ContainerStyle, BaseOnlyValuesAreSetOnTheBaseStyle) {
  States S;
  // Setting a base-only value on a state hands it to the base style. The mark appears in the base
  // style's assigned set and not in that of state 3.
  S[3]->SetShadow(true);
  EXPECT_TRUE(S[0]->GetShadow());
  EXPECT_TRUE(S[0]->GetAssignedValues().Contains(csvShadow));
  EXPECT_FALSE(S[3]->GetAssignedValues().Contains(csvShadow));
  S[2]->SetEdges({bLeft, bTop});
  EXPECT_EQ(S[1]->GetEdges(), (TcxBorders{bLeft, bTop}));
  // The font works the same way: a change through state 1 is a change of the base style's font.
  S[1]->GetFont()->SetName("Courier New");
  EXPECT_EQ(S[0]->GetFont()->GetName(), "Courier New");
  EXPECT_TRUE(S[0]->GetAssignedValues().Contains(csvFont));

  // Every value of the table answers whether it is assigned, the last one included.
  for (int V = 0; V < 10; ++V)
    EXPECT_EQ(S[0]->IsStyleValueAssigned(V), V == csvEdges || V == csvFont || V == csvShadow) << V;
  S[0]->SetTransparentBorder(false);
  EXPECT_TRUE(S[0]->IsStyleValueAssigned(csvTransparentBorder));
  EXPECT_TRUE(S[2]->IsStyleValueAssigned(csvTransparentBorder)) << "base-only values answer for every state";
  // The values are numbered 0 to 9. A number past the end answers false and raises nothing.
  EXPECT_FALSE(S[0]->IsStyleValueAssigned(10));

  std::string Name;
  EXPECT_TRUE(S[0]->StyleValueName(9, Name));
  EXPECT_EQ(Name, "TransparentBorder");
  // A failed lookup also empties the name, so a caller never keeps the text of the previous
  // lookup.
  EXPECT_FALSE(S[0]->StyleValueName(10, Name));
  EXPECT_EQ(Name, "");
  EXPECT_TRUE(S[2]->BorderPresent());
}

TEST(ContainerStyle, ChangesInsideAnUpdateAreToldOnceAtTheEnd) {
  TOwned<TcxContainerStyle> Style(TcxContainerStyle::CreateForState(nullptr, 0, nullptr));
  int Told = 0;
  struct Counter {
    int* N;
    void Changed(TObject*) { ++*N; }
  } C{&Told};
  Style->OnChanged = Bind(&C, &Counter::Changed);
  // Two colours and a font change fall inside one update. The handler must stay silent until
  // EndUpdate and then run once, not three times.
  Style->BeginUpdate();
  Style->SetColor(clRed);
  Style->SetBorderColor(clBlue);
  Style->GetFont()->SetSize(14);
  EXPECT_EQ(Told, 0);
  Style->EndUpdate();
  EXPECT_EQ(Told, 1);
  Style->SetColor(clRed);
  EXPECT_EQ(Told, 1) << "the same assigned value is no change";

  // The font-tracking lock keeps a font change from counting as an assignment.
  Style->ResetToDefaults();
  EXPECT_TRUE(Style->GetAssignedValues().Empty()) << "a reset font is not an assigned font";
  // Between lock and unlock the font may change without csvFont being set.
  Style->LockFontTracking();
  Style->GetFont()->SetName("Arial");
  Style->UnlockFontTracking();
  EXPECT_FALSE(Style->GetAssignedValues().Contains(csvFont));
  // A different name makes this a real change again, which shows that tracking resumes after the
  // unlock.
  Style->GetFont()->SetName("Tahoma");
  EXPECT_TRUE(Style->GetAssignedValues().Contains(csvFont));
}

TEST(ContainerStyle, ControllersLendTheirValuesUntilTheyGo) {
  TOwned<TComponent> Owner(TComponent::Create(nullptr));
  // Created with Owner as its owner and held here as a plain pointer, because the test frees it by
  // hand before Owner goes.
  auto* Ctrl = TcxStyleController::Create(Owner.get());
  States S;
  Ctrl->GetStyles()->GetStyle(0)->SetColor(clYellow);
  Ctrl->GetStyles()->GetStyle(2)->SetTextColor(clGray);
  Ctrl->GetStyle()->GetFont()->SetName("Courier New");
  Ctrl->GetStyle()->GetLookAndFeel()->SetKind(lfOffice11);
  // Set through state 2 but kept by the base style, which is why state 0 reports the controller
  // and the controller counts one listener, not four.
  S[2]->SetStyleController(Ctrl);
  EXPECT_EQ(S[0]->GetStyleController(), Ctrl);
  EXPECT_EQ(S[0]->GetColor(), clYellow);
  // IsStyleValueAssigned also counts what the controller lends, whereas GetAssignedValues lists
  // only the style's own values. The colour here was never set on S[0] itself.
  EXPECT_TRUE(S[0]->IsStyleValueAssigned(csvColor));
  EXPECT_EQ(S[2]->GetTextColor(), clGray);
  EXPECT_EQ(S[0]->GetFont()->GetName(), "Courier New");
  EXPECT_FALSE(S[0]->GetAssignedValues().Contains(csvFont)) << "a lent font is not the style's own";
  EXPECT_EQ(S[0]->GetLookAndFeel()->GetKind(), lfOffice11) << "the controller's look-and-feel is the master";
  EXPECT_EQ(Ctrl->ListenerCount(), 1);

  // Changes of the controller reach the style.
  Ctrl->GetStyle()->SetColor(clAqua);
  // The new colour arrives without another SetStyleController call, and through the base style it
  // reaches state 1 as well.
  EXPECT_EQ(S[1]->GetColor(), clAqua);

  // Freed while a style still follows it. The style has to drop its pointer and return to the
  // built-in defaults for colours and look-and-feel.
  Free(Ctrl);
  EXPECT_EQ(S[0]->GetStyleController(), nullptr);
  EXPECT_EQ(S[0]->GetColor(), clBtnFace);
  EXPECT_EQ(S[2]->GetTextColor(), clBtnShadow);
  EXPECT_EQ(S[0]->GetLookAndFeel()->GetKind(), lfUltraFlat);
}

namespace {
// A set of four styles whose disabled state starts with grey text, and a
// controller that owns such a set.
class TDimmedStyles : public TcxContainerStyles {
  SONVELT_CLASS(TDimmedStyles, TcxContainerStyles)
public:
  // The four styles already exist once the base constructor has run, so the state can be changed
  // here.
  explicit TDimmedStyles(TCreateArg Args) : TcxContainerStyles(Args) { GetStyle(2)->SetTextColor(clGray); }
};
class TDimmedController : public TcxStyleController {
  SONVELT_CLASS(TDimmedController, TcxStyleController)
public:
  using TcxStyleController::TcxStyleController;
  // Naming the class is enough: the controller builds its set from it, and a subclass does not
  // create the styles itself.
  TClassOf<TcxContainerStyles> StylesClassOf() const override { return TDimmedStyles::StaticClass(); }
};
}  // namespace

TEST(ContainerStyle, AControllerOwnsASetOfTheClassItNames) {
  TOwned<TComponent> Owner(TComponent::Create(nullptr));
  auto* Dimmed = TDimmedController::Create(Owner.get());
  EXPECT_EQ(Dimmed->GetStyles()->ClassType(), TDimmedStyles::StaticClass());
  EXPECT_EQ(Dimmed->GetStyle()->ClassType(), Dimmed->StyleClassOf().Get());
  States S;
  S[0]->SetStyleController(Dimmed);
  // A state asks the controller's style of the same state, so the grey set by TDimmedStyles shows
  // up in state 2 of an ordinary set.
  EXPECT_EQ(S[2]->GetTextColor(), clGray);
  auto* Plain = TcxStyleController::Create(Owner.get());
  EXPECT_EQ(Plain->GetStyles()->ClassType(), TcxContainerStyles::StaticClass());
}

namespace {
// A style class that names a default controller of its own.
TcxStyleController* OwnDefaultController = nullptr;
class TOwnDefaultStyle : public TcxContainerStyle {
  SONVELT_CLASS(TOwnDefaultStyle, TcxContainerStyle)
public:
  using TcxContainerStyle::TcxContainerStyle;

protected:
  // Reads the global on every call, so a test can change what counts as the default while styles
  // are alive.
  TcxStyleController* DefaultStyleControllerOf() const override { return OwnDefaultController; }
};
}  // namespace

// Its styles follow that controller from creation on, its font included, as its
// getter and setter do later: the controller counts as none, and its going
// leaves no controller.
TEST(ContainerStyle, AStyleClassFollowsItsOwnDefaultControllerFromCreation) {
  TOwned<TComponent> Owner(TComponent::Create(nullptr));
  auto* Ctrl = TcxStyleController::Create(Owner.get());
  Ctrl->GetStyle()->SetColor(clYellow);
  Ctrl->GetStyle()->GetLookAndFeel()->SetKind(lfOffice11);
  Ctrl->GetStyle()->GetFont()->SetName("Courier New");
  // Must be set before the styles are created, since they take their default controller at
  // creation.
  OwnDefaultController = Ctrl;
  TOwned<TcxContainerStyles> S(TcxContainerStyles::CreateStates(nullptr, TOwnDefaultStyle::StaticClass()));
  // Cleared at once, so the checks that follow show a link made at creation and not a fresh look
  // at the default.
  OwnDefaultController = nullptr;
  TcxContainerStyle* Base = S->GetStyle(0);
  EXPECT_TRUE(Ctrl->IsListening(Base));
  EXPECT_EQ(Ctrl->ListenerCount(), 1) << "the state styles follow their base style's controller";
  EXPECT_EQ(Base->GetColor(), clYellow);
  EXPECT_EQ(Base->GetFont()->GetName(), "Courier New") << "the controller's font, taken at creation";
  EXPECT_FALSE(Base->GetAssignedValues().Contains(csvFont));
  EXPECT_EQ(S->GetStyle(3)->GetColor(), clYellow);
  EXPECT_EQ(Base->GetLookAndFeel()->GetKind(), lfOffice11);
  // Named as the default again, because the getter and the setter compare with the current
  // default.
  OwnDefaultController = Ctrl;
  EXPECT_EQ(Base->GetStyleController(), nullptr) << "the default controller reads as none";
  Base->SetStyleController(nullptr);
  EXPECT_EQ(Base->GetColor(), clYellow) << "none means the default: nothing changes";
  // The global still names the controller while it is being freed, so the style must let go
  // without picking the same controller up again as its default. The global is cleared right
  // afterwards because it then points to a freed object.
  Free(Ctrl);
  OwnDefaultController = nullptr;
  EXPECT_EQ(Base->GetColor(), clBtnFace);
  EXPECT_EQ(Base->GetLookAndFeel()->GetKind(), lfUltraFlat);
}

TEST(ContainerStyle, ControllersCannotFollowEachOtherInACircle) {
  TOwned<TComponent> Owner(TComponent::Create(nullptr));
  auto* A = TcxStyleController::Create(Owner.get());
  auto* B = TcxStyleController::Create(Owner.get());
  A->GetStyle()->SetStyleController(B);
  // A already follows B, so this request would close a circle. It is dropped without an exception,
  // and B stays without a controller.
  B->GetStyle()->SetStyleController(A);
  EXPECT_EQ(A->GetStyle()->GetStyleController(), B);
  EXPECT_EQ(B->GetStyle()->GetStyleController(), nullptr);
  EXPECT_EQ(A->GetFakeStyleController(), B);
  // Following itself is refused too, and the refusal leaves the existing link to B in place.
  A->GetStyle()->SetStyleController(A);
  EXPECT_EQ(A->GetStyle()->GetStyleController(), B);
  // Shows that the link from A to B still passes values on after both refused requests.
  B->GetStyle()->SetColor(clMaroon);
  EXPECT_EQ(A->GetStyle()->GetColor(), clMaroon);
}

TEST(ContainerStyle, AssignCopiesResolvedTextValuesAndTheAssignedSet) {
  States From;
  From[0]->SetBorderStyle(cbsThick);
  From[0]->GetFont()->SetColor(clPurple);
  TOwned<TcxContainerStyle> To(TcxContainerStyle::CreateForState(nullptr, 0, nullptr));
  To->Assign(From[0]);
  EXPECT_EQ(To->GetBorderStyle(), cbsThick);
  EXPECT_EQ(To->GetFont()->GetColor(), clPurple);
  // Comparing the whole sets also catches a copy that marks more values as assigned than the
  // source had.
  EXPECT_EQ(To->GetAssignedValues(), From[0]->GetAssignedValues());
}

TEST(ContainerStyle, FormDataKeepsAssignedValuesAndTheFontMark) {
  TOwned<TStreamRoot> Root(TStreamRoot::Create(nullptr));
  Root->SetName("Root");
  // Both the owner and the name matter: the tree is written from Root, and the copy is found again
  // by the name "Host".
  auto* Host = TStyleHost::Create(Root.get());
  Host->SetName("Host");
  Host->Style->SetColor(clRed);
  Host->Style->GetFont()->SetName("Courier New");
  TOwned<TMemoryStream> Stream = WriteTree(Root.get());
  const std::string Text = StreamText(Stream.get());
  EXPECT_NE(Text.find("Style.IsFontAssigned = True"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Style.Color = clRed"), std::string::npos) << Text;
  // A value that was never assigned must not be written, or reading it back would turn a default
  // into an assigned value.
  EXPECT_EQ(Text.find("Style.BorderColor"), std::string::npos) << Text;

  TOwned<TComponent> Copy = ReadTree(Stream.get());
  auto* Back = dynamic_cast<TStyleHost*>(Copy->FindComponent("Host"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Style->GetColor(), clRed);
  EXPECT_EQ(Back->Style->GetFont()->GetName(), "Courier New");
  // Exactly these two values: reading must restore both marks and set no others.
  EXPECT_EQ(Back->Style->GetAssignedValues(), (TcxContainerStyleValues{csvColor, csvFont}));

  // The mark counts whatever value it holds.
  TOwned<TMemoryStream> Marked =
      BinaryOf("object Root: TStreamRoot\n  object Host: TStyleHost\n    Style.IsFontAssigned = False\n  end\nend\n");
  TOwned<TComponent> FromText = ReadTree(Marked.get());
  auto* Read = dynamic_cast<TStyleHost*>(FromText->FindComponent("Host"));
  ASSERT_NE(Read, nullptr);
  EXPECT_TRUE(Read->Style->GetAssignedValues().Contains(csvFont));
}
