// Named styles, the style sets that listen to them, style sheets they follow, and
// the repository that keeps them in form data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ClassRegistry.h"
#include "suite/common/cxStyles.h"
#include "tests/suite_common/ListErrorSupport.h"
#include "tests/suite_common_more/StreamSupport.h"

namespace {
// A control's style set: element indexes to styles, with every change recorded.
class TTestStyles : public TcxCustomStyles {
  SONVELT_CLASS(TTestStyles, TcxCustomStyles)
public:
  explicit TTestStyles(TPersistent* AOwner) : TcxCustomStyles(AOwner) {}
  // Lets the tests put a style at an element index. The index names an element and is not a
  // position in the set's list.
  void Set(int Index, TcxCustomStyle* Style) { SetValue(Index, Style); }
  // Keeps every signal in order, repeats included, so the tests can check both the sequence and
  // the number.
  void ValueChanged(int Index) override { Changed.push_back(Index); }
  std::vector<int> Changed;
};

class TTestStyleSheet : public TcxCustomStyleSheet {
  SONVELT_CLASS(TTestStyleSheet, TcxCustomStyleSheet)
public:
  explicit TTestStyleSheet(TComponent* AOwner) : TcxCustomStyleSheet(AOwner) {}
  // Names the class of set that belongs to this sheet; the cast in Styles() relies on it.
  TcxCustomStylesClass StylesClassOf() const override { return TTestStyles::StaticClass(); }
  TTestStyles* Styles() const { return static_cast<TTestStyles*>(GetStyles()); }
};

// A listener that never detaches itself.
class TStubbornObserver : public IcxStyleObserver {
public:
  // Every interface request gets the same pointer, which is enough for a class with one interface.
  // The counts are fixed because the observer lives on the stack, so it must be detached before it
  // goes, unless the style goes first.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  void STDMETHODCALLTYPE StyleModified(TcxCustomStyle*) override { ++Modified; }
  void STDMETHODCALLTYPE StyleDetached(TcxCustomStyle*) override { ++Detached; }
  int Modified = 0;
  int Detached = 0;
};

// Runs before main, since the reader finds the classes named in form data through the registry.
// The comma expression only supplies a value for the constant.
const bool Registered =
    (RegisterClasses({TStreamRoot::StaticClass(), TcxStyleRepository::StaticClass(), TTestStyleSheet::StaticClass()}),
     true);
}  // namespace

TEST(Styles, AssignedValuesFollowWhatIsSet) {
  TOwned<TcxStyle> S(TcxStyle::Create(nullptr));
  TStubbornObserver O;
  // Attached twice on purpose: the two colour changes below give two notices and not four, so the
  // second attach has no effect.
  S->AttachListener(&O);
  S->AttachListener(&O);
  EXPECT_TRUE(S->GetAssignedValues().Empty());
  S->SetColor(clRed);
  S->SetTextColor(clBlue);
  EXPECT_EQ(S->GetAssignedValues(), (TcxStyleValues{svColor, svTextColor}));
  S->SetColor(clRed);  // unchanged: no news
  EXPECT_EQ(O.Modified, 2);
  // clDefault means "not set", so assigning it takes svColor out of the assigned values.
  S->SetColor(clDefault);
  EXPECT_FALSE(S->GetAssignedValues().Contains(svColor));
  // Changing the style's own bitmap in place marks it as assigned, without a call to SetBitmap.
  // Assigning an empty bitmap takes the mark away again.
  S->GetBitmap()->SetSize(4, 4);
  EXPECT_TRUE(S->GetAssignedValues().Contains(svBitmap));
  TOwned<TBitmap> Empty(TBitmap::Create());
  S->SetBitmap(Empty.get());
  EXPECT_FALSE(S->GetAssignedValues().Contains(svBitmap));
  S->GetFont()->SetName("Courier New");
  EXPECT_TRUE(S->GetAssignedValues().Contains(svFont));
  // ResetValues clears several values but sends a single notice. The font is no longer counted as
  // assigned, yet it keeps its name, while the text colour goes back to clDefault.
  int Before = O.Modified;
  S->ResetValues();
  EXPECT_EQ(O.Modified, Before + 1);
  EXPECT_TRUE(S->GetAssignedValues().Empty());
  EXPECT_EQ(S->GetTextColor(), clDefault);
  EXPECT_EQ(S->GetFont()->GetName(), "Courier New");

  TOwned<TcxStyle> Copy(TcxStyle::Create(nullptr));
  S->SetTextColor(clGreen);
  Copy->Assign(S.get());
  EXPECT_EQ(Copy->GetTextColor(), clGreen);
  EXPECT_EQ(Copy->GetAssignedValues(), S->GetAssignedValues());
  // O is destroyed before S, as it was declared later, so it has to be detached here or S would
  // notify a dead observer.
  S->DetachListener(&O);
}

TEST(Styles, ASetHearsItsStylesByElement) {
  TOwned<TTestStyles> Set(TTestStyles::Create(nullptr));
  // A plain pointer, because the test frees this style itself further down.
  TcxStyle* Shared = TcxStyle::Create(nullptr);
  TOwned<TcxStyle> Other(TcxStyle::Create(nullptr));
  // The set registers once with a style, however many elements hold it, and turns one notice into
  // a ValueChanged for each of those elements.
  Set->Set(1, Shared);
  Set->Set(4, Shared);
  Set->Set(2, Other.get());
  EXPECT_EQ(Shared->GetListenerCount(), 1);
  Set->Changed.clear();
  Shared->SetColor(clRed);
  EXPECT_EQ(Set->Changed, (std::vector<int>{1, 4}));

  // Deleting one element of two keeps the set listening for the other.
  Set->DeleteItem(0);
  // DeleteItem takes a position in the list and not an element index: position 0 held element 1,
  // so elements 2 and 4 remain.
  EXPECT_EQ(Shared->GetListenerCount(), 1);
  Set->Changed.clear();
  Shared->SetColor(clBlue);
  EXPECT_EQ(Set->Changed, (std::vector<int>{4}));

  Set->Set(1, Shared);
  Set->Changed.clear();
  Free(Shared);  // every element that held it goes
  EXPECT_EQ(Set->Changed, (std::vector<int>{1, 4}));
  // Elements 1 and 4 went with the shared style. Only element 2 is left, and it still holds the
  // other style.
  ASSERT_EQ(Set->GetCount(), 1);
  EXPECT_EQ(Set->GetValue(2), Other.get());
  Set->Clear();
  EXPECT_EQ(Other->GetListenerCount(), 0);
}

// A position outside a set or a repository raises the framework's list index
// error, as the framework's lists do.
TEST(Styles, BadPositionsRaiseTheListIndexError) {
  TOwned<TTestStyles> Set(TTestStyles::Create(nullptr));
  TOwned<TcxStyle> Style(TcxStyle::Create(nullptr));
  // Element 3 is the only entry and sits at position 0, so position 1 is already out of range.
  Set->Set(3, Style.get());
  TOwned<TcxStyleRepository> Repository(TcxStyleRepository::Create(nullptr));
  // Made without an owner, so the TOwned frees it. It is declared after the repository and
  // therefore goes first.
  TOwned<TcxCustomStyle> Kept(Repository->NewStyleOwnedBy(TcxStyle::StaticClass(), nullptr));
  EXPECT_EQ(ListErrorRaised([&] { Set->GetItemIndex(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ListErrorRaised([&] { Set->GetItemStyle(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(ListErrorRaised([&] { Set->DeleteItem(2); }), "List index out of bounds (2)");
  EXPECT_EQ(Set->GetCount(), 1) << "nothing deleted";
  EXPECT_EQ(ListErrorRaised([&] { Repository->GetStyle(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ListErrorRaised([&] { Repository->GetStyleSheet(0); }), "List index out of bounds (0)");
  // The one style is at position 0, so this call raises no error and the helper answers "nothing".
  EXPECT_EQ(ListErrorRaised([&] { Repository->GetStyle(0); }), "nothing");
  Set->Clear();
}

TEST(Styles, AListenerThatStaysIsStillToldOnceWhenTheStyleGoes) {
  // The observer does not detach itself when told, so the style must get through its list of
  // listeners even though the entry stays.
  TStubbornObserver O;
  TcxStyle* S = TcxStyle::Create(nullptr);
  S->AttachListener(&O);
  Free(S);
  EXPECT_EQ(O.Detached, 1);
}

TEST(StyleSheets, CaptionsAndFollowers) {
  // Owns the sheets and styles made below, so they are held as plain pointers; B is freed early by
  // the test itself.
  TOwned<TComponent> Form(TComponent::Create(nullptr));
  auto* A = TTestStyleSheet::Create(Form.get());
  auto* B = TTestStyleSheet::Create(Form.get());
  A->SetName("SheetA");
  // With no caption of its own, a sheet shows its name.
  EXPECT_EQ(A->GetCaption(), "SheetA");
  A->SetCaption("Office");
  EXPECT_EQ(A->GetCaption(), "Office");
  // Equal to the name when case is ignored, so it is not stored and the caption reads "SheetA"
  // again, not "SHEETA".
  A->SetCaption("SHEETA");
  EXPECT_FALSE(A->IsCaptionStored());
  EXPECT_EQ(A->GetCaption(), "SheetA");

  auto* Red = TcxStyle::Create(Form.get());
  auto* Blue = TcxStyle::Create(Form.get());
  // Builds a chain in which Control follows B and B follows A. B supplies element 7 and A supplies
  // element 3, which gives the order {7, 3} below.
  A->Styles()->Set(3, Red);
  B->Styles()->Set(7, Blue);
  B->GetStyles()->FollowStyleSheet(A);
  TOwned<TTestStyles> Control(TTestStyles::Create(nullptr));
  Control->FollowStyleSheet(B);
  // Following signals every element of the sheet and of the sheets it follows.
  EXPECT_EQ(Control->Changed, (std::vector<int>{7, 3}));
  Control->Changed.clear();
  // The change starts in A's set and reaches Control through B, for the one element concerned.
  Red->SetColor(clRed);
  EXPECT_EQ(Control->Changed, (std::vector<int>{3}));

  // A sheet cannot follow one that, down the chain, follows it.
  A->GetStyles()->FollowStyleSheet(B);
  // B already follows A, so the request is dropped without an error and A goes on following
  // nothing.
  EXPECT_EQ(A->GetStyles()->GetStyleSheet(), nullptr);
  EXPECT_EQ(A->GetStyles()->GetStyleSheet(), nullptr);
  TOwned<TcxCustomStyles> Plain(TcxCustomStyles::Create(nullptr));
  Plain->FollowStyleSheet(A);  // another class of set
  EXPECT_EQ(Plain->GetStyleSheet(), nullptr);

  Control->Changed.clear();
  // Control loses B and, with it, what came from A through B, so both elements are signalled. A
  // must also lose B's set as a follower.
  Free(B);
  EXPECT_EQ(Control->GetStyleSheet(), nullptr);
  EXPECT_EQ(Control->Changed, (std::vector<int>{7, 3}));
  EXPECT_EQ(A->GetFollowerCount(), 0);
}

TEST(StyleRepository, FormDataKeepsStylesSheetsAndTheirResolution) {
  TOwned<TStreamRoot> Root(TStreamRoot::Create(nullptr));
  Root->SetName("Root");
  auto* Repository = TcxStyleRepository::Create(Root.get());
  Repository->SetName("Repository");
  // Owned by Root but kept by the repository. The form data nests it inside the repository, while
  // FindComponent on the root finds it by name.
  auto* Style = static_cast<TcxStyle*>(Repository->NewStyleOwnedBy(TcxStyle::StaticClass(), Root.get()));
  Style->SetName("Warning");
  Style->SetColor(clYellow);
  Style->GetFont()->SetHeight(-20);
  auto* Sheet = Repository->NewStyleSheetOwnedBy(TTestStyleSheet::StaticClass(), Root.get());
  Sheet->SetName("Sheet");
  EXPECT_EQ(Repository->GetStyleCount(), 1);
  TOwned<TMemoryStream> Stream = WriteTree(Root.get());
  // StreamText sets the stream back to its start, so the same data can be read again below.
  const std::string Text = StreamText(Stream.get());
  EXPECT_NE(Text.find("PixelsPerInch = " + std::to_string(ScreenPixelsPerInch())), std::string::npos) << Text;
  EXPECT_NE(Text.find("BuiltIn = False"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Color = clYellow"), std::string::npos) << Text;
  // The text colour was never set, so it must not be written. Styles come before sheets in the
  // data.
  EXPECT_EQ(Text.find("TextColor"), std::string::npos) << Text;
  EXPECT_LT(Text.find("Warning"), Text.find("Sheet: TTestStyleSheet")) << Text;

  TOwned<TComponent> Copy = ReadTree(Stream.get());
  auto* Back = dynamic_cast<TcxStyleRepository*>(Copy->FindComponent("Repository"));
  ASSERT_NE(Back, nullptr);
  ASSERT_EQ(Back->GetStyleCount(), 1);
  ASSERT_EQ(Back->GetStyleSheetCount(), 1);
  auto* BackStyle = dynamic_cast<TcxStyle*>(Back->GetStyle(0));
  ASSERT_NE(BackStyle, nullptr);
  EXPECT_EQ(BackStyle->GetColor(), clYellow);
  // Written and read at the same resolution, so the height is not scaled.
  EXPECT_EQ(BackStyle->GetFont()->GetHeight(), -20);
  EXPECT_EQ(Back->GetPixelsPerInch(), ScreenPixelsPerInch());
}

TEST(StyleRepository, FontsWrittenAtAnotherResolutionScaleWhenAsked) {
  // Picks a resolution that differs from the screen's, so that there is something to scale. On a
  // 96 screen, Written is 120 and a height of -30 becomes -30 * 96 / 120 = -24; with Scalable off
  // it stays -30.
  const int Written = ScreenPixelsPerInch() == 120 ? 96 : 120;
  for (bool Scalable : {true, false}) {
    std::string Form = "object Root: TStreamRoot\n  object Repository: TcxStyleRepository\n    Scalable = " +
                       std::string(Scalable ? "True" : "False") + "\n    PixelsPerInch = " + std::to_string(Written) +
                       "\n    object Big: TcxStyle\n      AssignedValues = [svFont]\n      Font.Height = -30\n"
                       "    end\n    object Sheet: TTestStyleSheet\n      BuiltIn = True\n    end\n  end\nend\n";
    TOwned<TMemoryStream> Binary = BinaryOf(Form);
    TOwned<TComponent> Root = ReadTree(Binary.get());
    auto* Big = dynamic_cast<TcxStyle*>(Root->FindComponent("Big"));
    ASSERT_NE(Big, nullptr);
    // The repository is found from the nesting in the form text alone; no property names it.
    EXPECT_EQ(Big->GetStyleRepository(), Root->FindComponent("Repository"));
    EXPECT_EQ(Big->GetFont()->GetHeight(), Scalable ? MulDiv(-30, ScreenPixelsPerInch(), Written) : -30) << Scalable;
    // Scaling the font must not mark any other value as assigned.
    EXPECT_EQ(Big->GetAssignedValues(), TcxStyleValues{svFont});
    auto* Sheet = dynamic_cast<TcxCustomStyleSheet*>(Root->FindComponent("Sheet"));
    ASSERT_NE(Sheet, nullptr);
    EXPECT_TRUE(Sheet->GetBuiltIn());
    EXPECT_EQ(Sheet->GetStyleRepository(), Root->FindComponent("Repository"));
  }
}
