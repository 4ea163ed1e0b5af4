// The accessibility helper asked the way a screen reader asks: direct IAccessible
// calls on a probe helper whose answers the test sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Form.h"
#include "framework/Panel.h"
#include "framework/Unicode.h"
#include "suite/common/cxAccessibility.h"
#include "tests/suite_common/FormFixture.h"

namespace {
// Tests how an accessibility helper turns IAccessible calls into questions to its overrides, and
// their answers into result codes and out values. A test sets the fields of a TProbeHelper through
// Probe's H, calls the interface through A, then checks the answer and what the probe counted or
// recorded. TBareHelper leaves most overrides out to show what the base does alone. Child, Text
// and HelperBehind build the child ids and unpack returned strings and objects. The last test uses
// real windows and the system's own accessible objects.
class TProbeHelper : public TcxAccessibilityHelper {
  SONVELT_CLASS(TProbeHelper, TcxAccessibilityHelper)
public:
  using TcxAccessibilityHelper::TcxAccessibilityHelper;
  // Goes up in the overrides that supply texts, roles, states, bounds, hits, windows, parents,
  // children and properties. AssignValue, NavigateFrom, FocusedChild and IndexOfChildHelper leave
  // it alone.
  int Calls = 0;
  std::string Name, Description, Value = "42", Caption;
  TShortCut Key = 0;
  TcxAccessibleProperties Props;
  int Children = 0;
  // One answer for all children: true means they are plain ids, false that they have helpers of
  // their own.
  bool Simple = true;
  // Borrowed pointers, kept alive by the test's other probes. When not empty, their number
  // replaces Children as the child count.
  std::vector<TcxAccessibilityHelper*> Kids;
  TcxAccessibilityHelper* Parent = nullptr;
  RECT Bounds{0, 0, 0, 0};
  TcxAccessibleHitTest Hit = ahtNone;
  int HitIndex = -1;
  // Zero-based index that NavigateFrom returns whatever the start and direction; returning the
  // start index itself means no move.
  int Reached = 0;
  std::vector<TcxAccessibleNavigation> Directions;
  HWND Window = nullptr;
  bool HasFocus = false, FocusIsChild = false;
  int FocusIndex = 0;
  std::string Assigned;

  // The comma operator counts the request, then yields the field; the other one-line overrides do
  // the same.
  bool ChildIsSimple(int) override { return ++Calls, Simple; }
  TcxAccessibilityHelper* ChildHelper(int Index) override {
    ++Calls;
    return Index < static_cast<int>(Kids.size()) ? Kids[Index] : nullptr;
  }
  int ChildCount() override { return ++Calls, Kids.empty() ? Children : static_cast<int>(Kids.size()); }
  int IndexOfChildHelper(TcxAccessibilityHelper* Child) override {
    for (size_t I = 0; I < Kids.size(); ++I)
      if (Kids[I] == Child) return static_cast<int>(I);
    return -1;
  }
  std::string NameText(int) override { return ++Calls, Name; }
  std::string DescriptionText(int) override { return ++Calls, Description; }
  std::string ValueText(int) override { return ++Calls, Value; }
  void AssignValue(int, const std::string& V) override { Assigned = V; }
  void KeyboardAccess(int, TShortCut& ShortCut, std::string& C) override {
    ++Calls;
    ShortCut = Key;
    C = Caption;
  }
  int RoleOf(int) override { return ++Calls, ROLE_SYSTEM_TOOLBAR; }
  int StateOf(int) override { return ++Calls, STATE_SYSTEM_FOCUSABLE; }
  RECT ScreenBoundsOf(int) override { return ++Calls, Bounds; }
  // The point is ignored: Hit and HitIndex decide, so any effect of the coordinates comes from the
  // base class.
  TcxAccessibleHitTest HitTestPoint(int, int, int& Index) override {
    ++Calls;
    Index = HitIndex;
    return Hit;
  }
  int NavigateFrom(int, TcxAccessibleNavigation Direction) override {
    Directions.push_back(Direction);
    return Reached;
  }
  bool FocusedChild(bool& IsChild, int& Index) override {
    IsChild = FocusIsChild;
    Index = FocusIndex;
    return HasFocus;
  }
  HWND OwnerWindow() override { return ++Calls, Window; }
  TcxAccessibilityHelper* ParentHelper() override { return ++Calls, Parent; }
  TcxAccessibleProperties SupportedProperties(int) override { return ++Calls, Props; }
};

// A helper that supplies nothing beyond the base.
class TBareHelper : public TcxAccessibilityHelper {
  SONVELT_CLASS(TBareHelper, TcxAccessibilityHelper)
public:
  using TcxAccessibilityHelper::TcxAccessibilityHelper;
  // Two children, and value and location as supported, let the requests get past the id and
  // property checks and reach the behaviour the base lacks.
  int ChildCount() override { return 2; }
  TcxAccessibleProperties SupportedProperties(int) override { return {apValue, apLocation}; }
};

const TcxAccessibleProperties AllProps{apDefaultAction, apDescription,      apFocus,
                                       apLocation,      apKeyboardShortcut, apValue};

// Ids count from 1 and CHILDID_SELF is 0, while the overrides take zero-based indexes: id 2 is
// index 1.
VARIANT Child(long Id) {
  VARIANT V;
  VariantInit(&V);
  V.vt = VT_I4;
  V.lVal = Id;
  return V;
}

// Takes over the string and frees it, so each BSTR may be passed only once. "<nil>" tells a null
// string from an empty one.
std::string Text(BSTR B) {
  std::string S = B ? WideToUtf8(std::wstring_view(B, SysStringLen(B))) : "<nil>";
  SysFreeString(B);
  return S;
}

// Holds a probe through one interface reference, as an owner does.
struct Probe {
  // Declared before A, which is built from it; usable only as long as A's reference keeps the
  // helper alive.
  TProbeHelper* H;
  TInterfacePtr<IAccessible> A;
  explicit Probe(TObject* Owner = nullptr) : H(TProbeHelper::Create(Owner)), A(H) {}
};

// The helper object behind a returned IDispatch.
TcxAccessibilityHelper* HelperBehind(IUnknown* Unknown) {
  IcxAccessibilityHelper* I = nullptr;
  if (!Unknown || FAILED(Unknown->QueryInterface(IID_IcxAccessibilityHelper, reinterpret_cast<void**>(&I))))
    return nullptr;
  TcxAccessibilityHelper* Result = I->AsObject();
  // Gives back the reference from QueryInterface; the returned pointer is borrowed and lasts only
  // while the caller still holds Unknown.
  I->Release();
  return Result;
}
}  // namespace

TEST(AccessibilityHelper, AHelperWhoseOwnerWentAnswersSoftlyAndAsksNothing) {
  Probe P;
  // Every answer is set to something visible, so a helper that still asked its overrides would
  // give itself away.
  P.H->Name = "Toolbar";
  P.H->Children = 3;
  P.H->Props = AllProps;
  P.H->Bounds = RECT{1, 2, 30, 40};
  P.H->Window = GetDesktopWindow();
  IcxAccessibilityHelper* Own = nullptr;
  ASSERT_EQ(P.A->QueryInterface(IID_IcxAccessibilityHelper, reinterpret_cast<void**>(&Own)), S_OK);
  Own->NoteOwnerDestroyed();
  Own->Release();
  // Setup calls may have counted too; from here on only the requests below do.
  P.H->Calls = 0;

  // A non-null start value shows that the call itself writes the null; the other out values here
  // begin the same way.
  BSTR Name = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(P.A->get_accName(Child(CHILDID_SELF), &Name), S_OK);
  EXPECT_EQ(Name, nullptr);
  long Count = 7;
  EXPECT_EQ(P.A->get_accChildCount(&Count), S_OK);
  EXPECT_EQ(Count, 0);
  long L = 9, T = 9, W = 9, H = 9;
  EXPECT_EQ(P.A->accLocation(&L, &T, &W, &H, Child(CHILDID_SELF)), S_OK);
  // The bitwise OR is 0 only if all four values are.
  EXPECT_EQ(L | T | W | H, 0);
  IDispatch* Parent = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(P.A->get_accParent(&Parent), S_OK);
  EXPECT_EQ(Parent, nullptr);
  IOleWindow* Ole = nullptr;
  ASSERT_EQ(P.A->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&Ole)), S_OK);
  HWND Wnd = reinterpret_cast<HWND>(1);
  EXPECT_EQ(Ole->GetWindow(&Wnd), S_OK);
  EXPECT_EQ(Wnd, nullptr);
  Ole->Release();
  EXPECT_EQ(P.H->Calls, 0);
}

TEST(AccessibilityHelper, MissingPropertiesGateTheirRequestsButNotNameRoleAndState) {
  for (bool Supported : {false, true}) {
    Probe P;
    P.H->Props = Supported ? AllProps : TcxAccessibleProperties{};
    P.H->Name = "Menu";
    P.H->Description = "Commands";
    P.H->Bounds = RECT{10, 10, 50, 50};
    P.H->HasFocus = true;
    // The code expected wherever a property is required: success with it, member not found
    // without.
    const HRESULT Gated = Supported ? S_OK : DISP_E_MEMBERNOTFOUND;
    long L, T, W, H;
    EXPECT_EQ(P.A->accLocation(&L, &T, &W, &H, Child(CHILDID_SELF)), Gated);
    VARIANT V;
    // The point lies inside Bounds, but Hit is still ahtNone, so the supported case answers
    // S_FALSE, not S_OK.
    EXPECT_EQ(P.A->accHitTest(20, 20, &V), Supported ? S_FALSE : DISP_E_MEMBERNOTFOUND) << "ahtNone";
    EXPECT_EQ(P.A->get_accFocus(&V), Gated);
    BSTR B = nullptr;
    EXPECT_EQ(P.A->get_accValue(Child(CHILDID_SELF), &B), Gated);
    // Text frees B, leaving a stale pointer that the next request overwrites.
    EXPECT_EQ(Text(B), Supported ? "42" : "<nil>");
    EXPECT_EQ(P.A->get_accDescription(Child(CHILDID_SELF), &B), Gated);
    EXPECT_EQ(Text(B), Supported ? "Commands" : "<nil>");
    EXPECT_EQ(P.A->get_accDefaultAction(Child(CHILDID_SELF), &B), Gated);
    SysFreeString(B);
    EXPECT_EQ(P.A->put_accValue(Child(CHILDID_SELF), nullptr), Gated);

    // These three run with an empty property set in the first pass too, and must succeed both
    // times.
    EXPECT_EQ(P.A->get_accName(Child(CHILDID_SELF), &B), S_OK);
    EXPECT_EQ(Text(B), "Menu");
    EXPECT_EQ(P.A->get_accRole(Child(CHILDID_SELF), &V), S_OK);
    EXPECT_EQ(V.vt, VT_I4);
    EXPECT_EQ(V.lVal, ROLE_SYSTEM_TOOLBAR);
    EXPECT_EQ(P.A->get_accState(Child(CHILDID_SELF), &V), S_OK);
    EXPECT_EQ(V.lVal, STATE_SYSTEM_FOCUSABLE);
  }
}

TEST(AccessibilityHelper, TextsAnswerSFalseWhenEmpty) {
  Probe P;
  P.H->Props = AllProps;
  BSTR B = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(P.A->get_accName(Child(CHILDID_SELF), &B), S_FALSE);
  EXPECT_EQ(B, nullptr);
  // Value is the one text the probe doesn't start out empty.
  P.H->Value.clear();
  EXPECT_EQ(P.A->get_accValue(Child(CHILDID_SELF), &B), S_OK) << "a value answers S_OK even when empty";
  EXPECT_EQ(B, nullptr);
  EXPECT_EQ(P.A->get_accDescription(Child(CHILDID_SELF), &B), S_FALSE);

  std::wstring Typed = L"Gr\u00fcn";
  BSTR In = SysAllocString(Typed.c_str());
  EXPECT_EQ(P.A->put_accValue(Child(CHILDID_SELF), In), S_OK);
  // The caller still owns the string after put_accValue, so it is freed here.
  SysFreeString(In);
  // The single wide character U+00FC arrives as the two UTF-8 bytes C3 BC.
  EXPECT_EQ(P.H->Assigned, "Gr\xc3\xbcn");

  // Help, renaming and selection are refused although all the properties in AllProps are set; the
  // topic is still reset from 5 to 0.
  EXPECT_EQ(P.A->get_accHelp(Child(CHILDID_SELF), &B), DISP_E_MEMBERNOTFOUND);
  long Topic = 5;
  EXPECT_EQ(P.A->get_accHelpTopic(&B, Child(CHILDID_SELF), &Topic), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Topic, 0);
  EXPECT_EQ(P.A->put_accName(Child(CHILDID_SELF), nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(P.A->accSelect(SELFLAG_TAKEFOCUS, Child(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
}

TEST(AccessibilityHelper, KeyboardShortcutIsTheAcceleratorElseTheShortcutText) {
  // A single ampersand marks the accelerator, which is returned in upper case and wins over Key. A
  // doubled one is literal text: in "Save && E&xit" the pair is passed over and the x gives "X".
  // An ampersand at the end marks nothing.
  struct Case {
    const char* Caption;
    TShortCut Key;
    HRESULT Result;
    const char* Text;
  } Cases[] = {
      {"&Open", scCtrl + 'O', S_OK, "O"},     {"&open", 0, S_OK, "O"},
      {"Open", scCtrl + 'O', S_OK, "Ctrl+O"}, {"Save && Exit", 0, S_FALSE, "<nil>"},
      {"Save && E&xit", 0, S_OK, "X"},        {"&\xc3\xa9t\xc3\xa9", 0, S_OK, "\xc3\x89"},
      {"Trailing&", 0, S_FALSE, "<nil>"},
  };
  for (const Case& C : Cases) {
    Probe P;
    P.H->Props = {apKeyboardShortcut};
    P.H->Caption = C.Caption;
    P.H->Key = C.Key;
    BSTR B = nullptr;
    EXPECT_EQ(P.A->get_accKeyboardShortcut(Child(CHILDID_SELF), &B), C.Result) << C.Caption;
    EXPECT_EQ(Text(B), C.Text) << C.Caption;
  }
}

TEST(AccessibilityHelper, NavigationAmongChildrenAndThroughTheParent) {
  // Start is a one-based id and Reached a zero-based index: from id 2, which is index 1, reaching
  // index 1 is no move and gives S_FALSE, while reaching index 2 gives id 3.
  struct Case {
    const char* Name;
    long Dir, Start;
    int Children, Reached;
    HRESULT Result;
    long EndChild;  // VT_I4 expected when not 0
  } Cases[] = {
      {"first child from a child", NAVDIR_FIRSTCHILD, 1, 3, 0, E_INVALIDARG, 0},
      {"first child without children", NAVDIR_FIRSTCHILD, CHILDID_SELF, 0, 0, S_FALSE, 0},
      {"last child", NAVDIR_LASTCHILD, CHILDID_SELF, 3, 0, S_OK, 3},
      {"next from 2 stays at index 1", NAVDIR_NEXT, 2, 3, 1, S_FALSE, 0},
      {"next from 2 reaches index 2", NAVDIR_NEXT, 2, 3, 2, S_OK, 3},
      {"a start above the count", NAVDIR_NEXT, 4, 3, 0, E_INVALIDARG, 0},
      {"a negative start", NAVDIR_NEXT, -1, 3, 0, E_INVALIDARG, 0},
  };
  for (const Case& C : Cases) {
    Probe P;
    P.H->Props = AllProps;
    P.H->Children = C.Children;
    P.H->Reached = C.Reached;
    // Left uninitialised on purpose of the check below: VT_EMPTY must be written even when the
    // call fails.
    VARIANT End;
    EXPECT_EQ(P.A->accNavigate(C.Dir, Child(C.Start), &End), C.Result) << C.Name;
    if (C.EndChild) {
      EXPECT_EQ(End.vt, VT_I4) << C.Name;
      EXPECT_EQ(End.lVal, C.EndChild) << C.Name;
    } else {
      EXPECT_EQ(End.vt, VT_EMPTY) << C.Name;
    }
  }

  Probe Dirs;
  Dirs.H->Props = AllProps;
  Dirs.H->Children = 3;
  VARIANT End;
  // The value 99 is no known direction and ends up as anUp, the last entry expected below.
  for (long D : {NAVDIR_LEFT, NAVDIR_UP, NAVDIR_RIGHT, NAVDIR_DOWN, NAVDIR_PREVIOUS, NAVDIR_NEXT, 99})
    Dirs.A->accNavigate(D, Child(1), &End);
  EXPECT_EQ(Dirs.H->Directions,
            (std::vector<TcxAccessibleNavigation>{anLeft, anUp, anRight, anDown, anPrevious, anNext, anUp}));

  Probe NoLocation;
  NoLocation.H->Children = 3;
  // With no properties even a valid start is refused, and so is asking for the first child.
  EXPECT_EQ(NoLocation.A->accNavigate(NAVDIR_NEXT, Child(1), &End), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(NoLocation.A->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &End), DISP_E_MEMBERNOTFOUND);

  // Siblings: the request goes to the parent, whose answer is the sibling's own object.
  Probe Parent, First, Second;
  Parent.H->Props = AllProps;
  Parent.H->Simple = false;
  Parent.H->Kids = {First.H, Second.H};
  Parent.H->Reached = 1;
  First.H->Parent = Second.H->Parent = Parent.H;
  // First is index 0 among the parent's Kids and the parent reaches index 1, so Second comes back.
  // First has no properties set itself: for a move between siblings the parent's count.
  ASSERT_EQ(First.A->accNavigate(NAVDIR_NEXT, Child(CHILDID_SELF), &End), S_OK);
  ASSERT_EQ(End.vt, VT_DISPATCH);
  EXPECT_EQ(HelperBehind(End.pdispVal), Second.H);
  // Releases the object reference held in End before the variant is used again.
  VariantClear(&End);
  EXPECT_EQ(Parent.H->Directions, std::vector<TcxAccessibleNavigation>{anNext});
  // The root is found by following ParentHelper upwards; a helper without a parent is its own
  // root.
  EXPECT_EQ(First.H->RootHelper(), Parent.H);
  EXPECT_EQ(Parent.H->RootHelper(), Parent.H);

  Probe Orphan;
  Orphan.H->Props = AllProps;
  // A helper without a parent has no siblings, so this is an ordinary "nothing there", not an
  // error.
  EXPECT_EQ(Orphan.A->accNavigate(NAVDIR_NEXT, Child(CHILDID_SELF), &End), S_FALSE);
  Parent.H->Props = {};
  EXPECT_EQ(First.A->accNavigate(NAVDIR_NEXT, Child(CHILDID_SELF), &End), S_FALSE) << "parent without location";
  Parent.H->NoteOwnerDestroyed();
  // Once the parent's owner is gone the answer changes from S_FALSE to S_OK with an empty variant.
  EXPECT_EQ(First.A->accNavigate(NAVDIR_NEXT, Child(CHILDID_SELF), &End), S_OK);
  EXPECT_EQ(End.vt, VT_EMPTY);
}

TEST(AccessibilityHelper, ChildrenWithHelpersOfTheirOwnComeBackAsObjects) {
  Probe Parent, Kid0, Kid1;
  Parent.H->Props = AllProps;
  Parent.H->Simple = false;
  Parent.H->Kids = {Kid0.H, Kid1.H};
  Parent.H->Bounds = RECT{100, 100, 200, 150};
  Kid1.H->Parent = Parent.H;

  IDispatch* D = nullptr;
  // Id 2 is index 1, hence Kid1. The returned pointer carries a reference that the test must
  // release.
  ASSERT_EQ(Parent.A->get_accChild(Child(2), &D), S_OK);
  EXPECT_EQ(HelperBehind(D), Kid1.H);
  D->Release();
  VARIANT Empty;
  VariantInit(&Empty);
  // An empty variant holds no integer id; 3 lies above the count of two, and 0 means the helper
  // itself, not a child.
  EXPECT_EQ(Parent.A->get_accChild(Empty, &D), E_INVALIDARG);
  EXPECT_EQ(Parent.A->get_accChild(Child(3), &D), E_INVALIDARG);
  EXPECT_EQ(Parent.A->get_accChild(Child(0), &D), E_INVALIDARG);
  // D still held the released pointer from before, so null here means that the failing calls
  // cleared it.
  EXPECT_EQ(D, nullptr);
  BSTR B = nullptr;
  EXPECT_EQ(Parent.A->get_accName(Child(2), &B), E_INVALIDARG) << "the child answers for itself";

  ASSERT_EQ(Kid1.A->get_accParent(&D), S_OK);
  EXPECT_EQ(HelperBehind(D), Parent.H);
  D->Release();

  VARIANT V;
  Parent.H->Hit = ahtChild;
  Parent.H->HitIndex = 0;
  ASSERT_EQ(Parent.A->accHitTest(150, 120, &V), S_OK);
  ASSERT_EQ(V.vt, VT_DISPATCH);
  EXPECT_EQ(HelperBehind(V.pdispVal), Kid0.H);
  VariantClear(&V);
  // Hit is still ahtChild, so only the bounds can cause the refusal: x = 199 is the last column
  // inside. The left and top edges do belong, as the hit at (100, 100) below shows.
  EXPECT_EQ(Parent.A->accHitTest(200, 120, &V), S_FALSE) << "the right edge lies outside";
  Parent.H->Hit = ahtSelf;
  ASSERT_EQ(Parent.A->accHitTest(100, 100, &V), S_OK);
  EXPECT_EQ(V.vt, VT_I4);
  EXPECT_EQ(V.lVal, CHILDID_SELF);

  Parent.H->HasFocus = true;
  Parent.H->FocusIsChild = true;
  // Zero-based like HitIndex, so 1 stands for Kid1.
  Parent.H->FocusIndex = 1;
  ASSERT_EQ(Parent.A->get_accFocus(&V), S_OK);
  ASSERT_EQ(V.vt, VT_DISPATCH);
  EXPECT_EQ(HelperBehind(V.pdispVal), Kid1.H);
  VariantClear(&V);
  Parent.H->HasFocus = false;
  EXPECT_EQ(Parent.A->get_accFocus(&V), S_FALSE);

  Probe Simple;
  Simple.H->Props = AllProps;
  Simple.H->Children = 2;
  Simple.H->Name = "Item";
  // A simple child has no object to return; its parent answers for it when given its id, as the
  // name request below does.
  EXPECT_EQ(Simple.A->get_accChild(Child(1), &D), S_FALSE);
  EXPECT_EQ(Simple.A->get_accName(Child(2), &B), S_OK);
  EXPECT_EQ(Text(B), "Item");
  long L, T, W, H;
  Simple.H->Bounds = RECT{5, 6, 25, 16};
  EXPECT_EQ(Simple.A->accLocation(&L, &T, &W, &H, Child(1)), S_OK);
  // The rectangle is reported as position and size: 25 - 5 = 20 wide and 16 - 6 = 10 high.
  EXPECT_EQ(std::vector<long>({L, T, W, H}), std::vector<long>({5, 6, 20, 10}));
}

TEST(AccessibilityHelper, OperationsWithoutBaseBehaviourAnswerEFailInsteadOfThrowing) {
  TInterfacePtr<IAccessible> A(TBareHelper::Create(nullptr));
  BSTR B = nullptr;
  // An operation the base can't carry out must reach the COM caller as a result code, because a
  // C++ exception may not cross the interface.
  EXPECT_EQ(A->get_accName(Child(1), &B), E_FAIL);
  EXPECT_EQ(A->get_accValue(Child(CHILDID_SELF), &B), E_FAIL);
  VARIANT V;
  EXPECT_EQ(A->accNavigate(NAVDIR_NEXT, Child(1), &V), E_FAIL);
  // The out value is cleared even though the request failed.
  EXPECT_EQ(V.vt, VT_EMPTY);
  IDispatch* D = nullptr;
  EXPECT_EQ(A->get_accChild(Child(2), &D), E_FAIL);
}

struct AccessibleParentFixture : ShownFormFixture {
  TPanel* Panel = nullptr;
  void AddControls() override { Panel = Add<TPanel>(RECT{10, 10, 110, 60}); }
};

TEST_F(AccessibleParentFixture, ParentOfAnOwnerWindowIsTheSystemsWindowObject) {
  // The parent objects below are supplied by the system's accessibility library, so nothing after
  // this can work without it.
  ASSERT_TRUE(AccessibilityLibraryBound());
  for (bool ChildWindow : {true, false}) {
    Probe P;
    // The panel's parent window is the form, and the form, being top-level, has the desktop above
    // it; the two passes cover both cases.
    P.H->Window = ChildWindow ? Panel->GetHandle() : Form->GetHandle();
    IDispatch* D = nullptr;
    ASSERT_EQ(P.A->get_accParent(&D), S_OK);
    ASSERT_NE(D, nullptr);
    // Asks the system's object which window it stands for, the only way here to tell the two
    // parents apart.
    IOleWindow* Ole = nullptr;
    ASSERT_EQ(D->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&Ole)), S_OK);
    HWND Wnd = nullptr;
    Ole->GetWindow(&Wnd);
    EXPECT_EQ(Wnd, ChildWindow ? Form->GetHandle() : GetDesktopWindow());
    Ole->Release();
    D->Release();
  }
  Probe NoWindow;
  IDispatch* D = reinterpret_cast<IDispatch*>(1);
  // With neither a parent helper nor an owner window there is nothing to report, and the preset
  // pointer must be cleared.
  EXPECT_EQ(NoWindow.A->get_accParent(&D), S_FALSE);
  EXPECT_EQ(D, nullptr);
}
