// Screen-tip repositories in form text: the tips are stored as the repository's
// children and the items name them; reading, writing and reading again keeps
// every property.
#include <gtest/gtest.h>

#include <string>

#include "framework/ClassRegistry.h"
#include "framework/ComponentStreams.h"
#include "framework/Font.h"
#include "framework/MemoryStreams.h"
#include "framework/ObjectText.h"
#include "framework/OwnedObject.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarScreenTips.h"
#include "tests/suite_bars/BarTestSupport.h"

// A root that stores what it owns, as a form does.
class TTipsRoot : public TComponent {
  SONVELT_CLASS(TTipsRoot, TComponent)
public:
  using TComponent::TComponent;
  // Passes on only components without a parent. One that has a parent is left for that parent to
  // store, as a repository does with its tips; passing it here as well would write it twice.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (int I = 0; I < GetComponentCount(); ++I)
      if (!GetComponent(I)->HasParent()) Proc(GetComponent(I));
  }
};

namespace {
TOwned<TTipsRoot> ReadRoot(const std::string& Text) {
  // A local static is initialised once, at the first call, so the class is registered a single
  // time however many roots are read. It must be known before the reader meets its name in the
  // text.
  static const bool Registered = (RegisterClass(TTipsRoot::StaticClass()), true);
  (void)Registered;
  TOwned<TMemoryStream> In(TMemoryStream::Create()), Binary(TMemoryStream::Create());
  In->WriteBuffer(Text.data(), static_cast<int>(Text.size()));
  // Writing leaves the position at the end of the stream. Both streams are rewound before they are
  // read, or the next step would start where the data stops.
  In->SetPosition(0);
  ObjectTextToBinary(In.get(), Binary.get());
  Binary->SetPosition(0);
  // Created without an owner: the TOwned returned to the caller is what frees the root, and with
  // it the components it owns.
  TOwned<TTipsRoot> Root(TTipsRoot::Create(nullptr));
  ReadComponent(Binary.get(), Root.get());
  return Root;
}

// The way back from ReadRoot: component to binary, binary to text. The string is built from the
// stream's size, so the memory needs no terminating zero.
std::string TextOf(TComponent* C) {
  TOwned<TMemoryStream> Binary(TMemoryStream::Create()), Text(TMemoryStream::Create());
  WriteComponent(Binary.get(), C);
  Binary->SetPosition(0);
  ObjectBinaryToText(Binary.get(), Text.get());
  return std::string(static_cast<const char*>(Text->GetMemory()), static_cast<size_t>(Text->GetSize()));
}

// The two tips differ on purpose: PasteTip uses the standard footer, CutTip has its own and leaves
// UseStandardFooter out, so its default of False is checked too. Only the header is listed in
// AssignedFonts. The buttons refer to their tips by name, which the reader has to turn into
// pointers.
const char* const FormText =
    "object Root: TTipsRoot\n"
    "  object Tips: TdxBarScreenTipRepository\n"
    "    AssignedFonts = [stbHeader]\n"
    "    HeaderFont.Height = -19\n"
    "    HeaderFont.Name = 'Tahoma'\n"
    "    ShowDescription = False\n"
    "    StandardFooter.Text = 'Press F1 for help.'\n"
    "    object PasteTip: TdxBarScreenTip\n"
    "      Header.Text = 'Paste'\n"
    "      Description.Text = 'Adds the contents of the clipboard.'\n"
    "      Description.TextAlign = stbtaLeft\n"
    "      UseStandardFooter = True\n"
    "      Width = 250\n"
    "    end\n"
    "    object CutTip: TdxBarScreenTip\n"
    "      Header.Text = 'Cut'\n"
    "      Footer.Text = 'Own footer'\n"
    "      UseHintAsHeader = True\n"
    "    end\n"
    "  end\n"
    "  object Paste: TdxBarButton\n"
    "    Caption = 'Paste'\n"
    "    ScreenTip = PasteTip\n"
    "  end\n"
    "  object Cut: TdxBarButton\n"
    "    Caption = 'Cut'\n"
    "    ScreenTip = CutTip\n"
    "  end\n"
    "end\n";

// A failed ASSERT returns from this function only, not from the test that called it. Callers
// therefore check HasFatalFailure before they go on using the root.
void ExpectFormProperties(TTipsRoot* Root, const std::string& Pass) {
  // Adds the pass to each failure message, as both readings run through the same checks.
  SCOPED_TRACE(Pass);
  auto* Tips = dynamic_cast<TdxBarScreenTipRepository*>(Root->FindComponent("Tips"));
  ASSERT_TRUE(Tips);
  EXPECT_FALSE(Tips->GetShowDescription());
  EXPECT_TRUE(Tips->GetAssignedFonts().Contains(stbHeader));
  EXPECT_FALSE(Tips->GetAssignedFonts().Contains(stbFooter));
  EXPECT_EQ(-19, Tips->GetBandFont(stbHeader)->GetHeight());
  EXPECT_EQ("Tahoma", Tips->GetBandFont(stbHeader)->GetName());
  EXPECT_EQ("Press F1 for help.", Tips->GetStandardFooter()->GetText());
  // An ASSERT because the two GetTip calls below need both tips. They are expected in the order of
  // the text, PasteTip first.
  ASSERT_EQ(2, Tips->GetItems()->NumberOfItems());
  TdxBarScreenTip* Paste = Tips->GetItems()->GetTip(0);
  TdxBarScreenTip* Cut = Tips->GetItems()->GetTip(1);
  EXPECT_EQ("PasteTip", Paste->GetName());
  EXPECT_EQ("Paste", Paste->GetHeader()->GetText());
  EXPECT_EQ("Adds the contents of the clipboard.", Paste->GetDescription()->GetText());
  EXPECT_EQ(stbtaLeft, Paste->GetDescription()->GetTextAlign());
  EXPECT_TRUE(Paste->GetUseStandardFooter());
  EXPECT_EQ(250, Paste->GetWidth());
  EXPECT_EQ(Tips, Paste->GetRepository());
  EXPECT_EQ("Own footer", Cut->GetFooter()->GetText());
  EXPECT_TRUE(Cut->GetUseHintAsHeader());
  EXPECT_FALSE(Cut->GetUseStandardFooter());
  auto* PasteButton = dynamic_cast<TdxBarItem*>(Root->FindComponent("Paste"));
  auto* CutButton = dynamic_cast<TdxBarItem*>(Root->FindComponent("Cut"));
  ASSERT_TRUE(PasteButton && CutButton);
  // Compares pointers, not names: each button must refer to the very tip its own root's repository
  // holds.
  EXPECT_EQ(Paste, PasteButton->GetScreenTip());
  EXPECT_EQ(Cut, CutButton->GetScreenTip());
}

TEST_F(BarFormFixture, FormTextWithScreenTipsReadsWritesAndReadsAgain) {
  // The bar unit registers the classes the text names.
  TdxBarManager* M = NewManager();
  TOwned<TTipsRoot> First = ReadRoot(FormText);
  ExpectFormProperties(First.get(), "read");
  ASSERT_FALSE(HasFatalFailure());
  std::string Written = TextOf(First.get());
  EXPECT_NE(std::string::npos, Written.find("object PasteTip: TdxBarScreenTip")) << Written;
  TOwned<TTipsRoot> Second = ReadRoot(Written);
  ExpectFormProperties(Second.get(), "read again");
  ASSERT_FALSE(HasFatalFailure());
  // Compared with the first writing and not with FormText, whose layout and property order need
  // not be the writer's. What was written must read back into something that writes the same text.
  EXPECT_EQ(Written, TextOf(Second.get()));
  // A tip going away leaves its items without one.
  Free(dynamic_cast<TdxBarScreenTipRepository*>(Second->FindComponent("Tips"))->GetItems()->GetTip(0));
  EXPECT_EQ(nullptr, dynamic_cast<TdxBarItem*>(Second->FindComponent("Paste"))->GetScreenTip());
  // The manager goes before the two roots, which are freed at the end of the scope.
  Free(M);
}

TEST_F(BarFormFixture, AnAssignedRepositoryHoldsCopiesOfTheTips) {
  TdxBarManager* M = NewManager();
  TOwned<TTipsRoot> Source = ReadRoot(FormText);
  auto* From = dynamic_cast<TdxBarScreenTipRepository*>(Source->FindComponent("Tips"));
  ASSERT_TRUE(From);
  // Owns the repository created below, which therefore needs no Free of its own.
  TOwned<TTipsRoot> Target(TTipsRoot::Create(nullptr));
  auto* To = TdxBarScreenTipRepository::Create(Target.get());
  // A tip already in the target has to disappear: after Assign the count is 2, where adding to the
  // old content would give 3.
  To->GetItems()->Add()->GetHeader()->SetText("Replaced");
  To->Assign(From);
  ASSERT_EQ(2, To->GetItems()->NumberOfItems());
  TdxBarScreenTip* Paste = To->GetItems()->GetTip(0);
  // A different object with equal properties shows that the tip was copied and not shared.
  EXPECT_NE(From->GetItems()->GetTip(0), Paste);
  EXPECT_EQ("Paste", Paste->GetHeader()->GetText());
  EXPECT_EQ("Adds the contents of the clipboard.", Paste->GetDescription()->GetText());
  EXPECT_EQ(stbtaLeft, Paste->GetDescription()->GetTextAlign());
  EXPECT_EQ(250, Paste->GetWidth());
  // The copy must point back to the repository that now holds it, not to the one it was copied
  // from.
  EXPECT_EQ(To, Paste->GetRepository());
  EXPECT_EQ("Own footer", To->GetItems()->GetTip(1)->GetFooter()->GetText());
  EXPECT_EQ("Press F1 for help.", To->GetStandardFooter()->GetText());
  EXPECT_FALSE(To->GetShowDescription());
  // The copies are the target's own: freeing the source leaves them whole.
  Source.reset();
  EXPECT_EQ("Paste", To->GetItems()->GetTip(0)->GetHeader()->GetText());
  Free(M);
}
}  // namespace
