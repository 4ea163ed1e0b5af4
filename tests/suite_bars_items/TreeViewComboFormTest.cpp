// The tree-view combo kept in form text: every published property read, written
// and read again (defaults left out), the nodes with their images and nesting,
// and the tree's events bound to the form's handlers and fired by the tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ImageList.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarTreeViewCombo.h"
#include "tests/suite_bars_items/ItemFormSupport.h"

namespace {

// A form whose handlers the combo's events name; each logs its own name.
class TTreeComboRoot : public TComponent {
  SONVELT_CLASS(TTreeComboRoot, TComponent)
public:
  using TComponent::TComponent;
  static void Publish(TPublisher<TTreeComboRoot>& P);
  // As a form does, it streams the components it owns.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    (void)Root;
    for (int I = 0; I < GetComponentCount(); ++I) Proc(GetComponent(I));
  }
  std::vector<std::string> Log;
  bool Allow = true;
  void NodeExpanded(TObject*, TTreeNode*) { Log.push_back("Expanded"); }
  void NodeCollapsed(TObject*, TTreeNode*) { Log.push_back("Collapsed"); }
  void TreeChange(TObject*, TTreeNode*) { Log.push_back("Change"); }
  void GetImage(TObject*, TTreeNode*) { Log.push_back("GetImage"); }
  void GetSelected(TObject*, TTreeNode*) { Log.push_back("GetSelected"); }
  void NodeExpanding(TObject*, TTreeNode*, bool& A) { Log.push_back("Expanding"), A = Allow; }
  void NodeCollapsing(TObject*, TTreeNode*, bool& A) { Log.push_back("Collapsing"), A = Allow; }
  void NodeChanging(TObject*, TTreeNode*, bool& A) { Log.push_back("Changing"), A = Allow; }
  void CanSelect(TObject*, TTreeNode*, bool& A) { Log.push_back("CanSelect"), A = Allow; }
  // Reverse text order.
  void CompareNodes(TObject*, TTreeNode* A, TTreeNode* B, int, int& C) {
    Log.push_back("Compare");
    C = B->GetText().compare(A->GetText());
  }
};

SONVELT_PUBLISHED(TTreeComboRoot, P) {
  P.Handler("NodeExpanded", &TTreeComboRoot::NodeExpanded);
  P.Handler("NodeCollapsed", &TTreeComboRoot::NodeCollapsed);
  P.Handler("TreeChange", &TTreeComboRoot::TreeChange);
  P.Handler("GetImage", &TTreeComboRoot::GetImage);
  P.Handler("GetSelected", &TTreeComboRoot::GetSelected);
  P.Handler("NodeExpanding", &TTreeComboRoot::NodeExpanding);
  P.Handler("NodeCollapsing", &TTreeComboRoot::NodeCollapsing);
  P.Handler("NodeChanging", &TTreeComboRoot::NodeChanging);
  P.Handler("CanSelect", &TTreeComboRoot::CanSelect);
  P.Handler("CompareNodes", &TTreeComboRoot::CompareNodes);
}

// Every published property away from its default; the nodes are given in the
// comparer's order (reverse text order), as they come back.
const char* const FullCombo = R"(object Tree: TdxBarTreeViewCombo
  AllowResizing = False
  ChooseByDblClick = False
  DropDownHeight = 240
  DropDownWidth = 180
  FullExpand = True
  Images = Icons
  StateImages = States
  Indent = 27
  Items.Nodes = (
    ('Sounds' 1 2 3
      ('Drums' 4 -1 -1
        ('Snare' 5 6 1))
      ('Bass' 0 0 2))
    ('Effects' -1 -1 -1
      ('Echo' 3 -1 -1)))
  SortType = stBoth
  ShowButtons = False
  ShowEditor = True
  ShowImageInEdit = False
  ShowLines = False
  ShowRoot = False
  Text = 'snare'
  OnCanSelectNode = CanSelect
  OnExpanded = NodeExpanded
  OnExpanding = NodeExpanding
  OnChanging = NodeChanging
  OnCollapsed = NodeCollapsed
  OnCollapsing = NodeCollapsing
  OnCompare = CompareNodes
  OnGetImageIndex = GetImage
  OnGetSelectedIndex = GetSelected
  OnTreeViewChange = TreeChange
end
)";

// Each node as "Text(image,selected,state)[children]".
std::string Shape(TTreeNode* Node) {
  std::string S;
  for (; Node; Node = Node->GetNextSibling()) {
    S += Node->GetText() + "(" + std::to_string(Node->GetImageIndex()) + "," +
         std::to_string(Node->GetSelectedIndex()) + "," + std::to_string(Node->GetStateIndex()) + ")";
    if (Node->GetFirstChild()) S += "[" + Shape(Node->GetFirstChild()) + "]";
    S += " ";
  }
  return S;
}

struct TreeComboFormFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TTreeComboRoot* Root = nullptr;
  TImageList* Icons = nullptr;
  TImageList* States = nullptr;
  void AddControls() override {
    static const bool Registered = (RegisterClasses({TTreeComboRoot::StaticClass(), TImageList::StaticClass()}), true);
    (void)Registered;
    // The extra item kinds are known to stored forms once their unit has started.
    EnsureBarExtItemsUnit();
    M = NewManager();
    Root = TTreeComboRoot::Create(Form);
    Root->SetName("Root");
    Icons = TImageList::Create(Root);
    Icons->SetName("Icons");
    States = TImageList::Create(Root);
    States->SetName("States");
  }
  void TearDown() override {
    Free(Root);
    Free(M);
    BarFormFixture::TearDown();
  }
  // Reads the combo's text into Root (replacing the combo of that name).
  TdxBarTreeViewCombo* Read(const std::string& Combo) {
    if (TComponent* Old = Root->FindComponent("Tree")) Free(Old);
    TOwned<TMemoryStream> Binary = BinaryOfText("object Root: TTreeComboRoot\n" + Combo + "end\n");
    ReadComponent(Binary.get(), Root);
    return dynamic_cast<TdxBarTreeViewCombo*>(Root->FindComponent("Tree"));
  }
  // The events, each fired once by hand, as the handlers log them.
  std::vector<std::string> FireEach(TdxBarTreeViewCombo* C) {
    Root->Log.clear();
    TTreeNode* N = C->GetItems()->GetFirstNode();
    bool A = true;
    int Cmp = 0;
    C->OnCanSelectNode(C, N, A);
    C->OnExpanded(C, N);
    C->OnExpanding(C, N, A);
    C->OnChanging(C, N, A);
    C->OnCollapsed(C, N);
    C->OnCollapsing(C, N, A);
    C->OnCompare(C, N, N, 0, Cmp);
    C->OnGetImageIndex(C, N);
    C->OnGetSelectedIndex(C, N);
    C->OnTreeViewChange(C, N);
    return Root->Log;
  }
};

TEST_F(TreeComboFormFixture, EveryPublishedPropertyComesBackFromFormText) {
  TdxBarTreeViewCombo* C = Read(FullCombo);
  ASSERT_TRUE(C);
  auto Check = [&](TdxBarTreeViewCombo* C, const char* Pass) {
    SCOPED_TRACE(Pass);
    EXPECT_FALSE(C->GetAllowResizing());
    EXPECT_FALSE(C->GetChooseByDblClick());
    EXPECT_EQ(240, C->GetDropDownHeight());
    EXPECT_EQ(180, C->GetDropDownWidth());
    EXPECT_TRUE(C->GetFullExpand());
    EXPECT_EQ(Icons, C->GetImages());
    EXPECT_EQ(States, C->GetStateImages());
    EXPECT_EQ(27, C->GetIndent());
    EXPECT_EQ(stBoth, C->GetSortType());
    EXPECT_FALSE(C->GetShowButtons());
    EXPECT_TRUE(C->GetShowEditor());
    EXPECT_FALSE(C->GetShowImageInEdit());
    EXPECT_FALSE(C->GetShowLines());
    EXPECT_FALSE(C->GetShowRoot());
    EXPECT_EQ("Sounds(1,2,3)[Drums(4,-1,-1)[Snare(5,6,1) ] Bass(0,0,2) ] Effects(-1,-1,-1)[Echo(3,-1,-1) ] ",
              Shape(C->GetItems()->GetFirstNode()));
    // The text read before the nodes finds its node once loading ends.
    EXPECT_EQ("snare", C->GetText());
    ASSERT_TRUE(C->GetSelectedNode());
    EXPECT_EQ("Snare", C->GetSelectedNode()->GetText());
    EXPECT_EQ((std::vector<std::string>{"CanSelect", "Expanded", "Expanding", "Changing", "Collapsed", "Collapsing",
                                        "Compare", "GetImage", "GetSelected", "Change"}),
              FireEach(C));
  };
  Check(C, "read");
  // The whole form is written, so the combo's references name its image lists.
  const std::string Written = TextOfComponent(Root);
  Free(C);
  Free(Icons);
  Free(States);
  TOwned<TMemoryStream> Binary = BinaryOfText(Written);
  ReadComponent(Binary.get(), Root);
  Icons = dynamic_cast<TImageList*>(Root->FindComponent("Icons"));
  States = dynamic_cast<TImageList*>(Root->FindComponent("States"));
  C = dynamic_cast<TdxBarTreeViewCombo*>(Root->FindComponent("Tree"));
  ASSERT_TRUE(C && Icons && States) << Written;
  Check(C, "written and read again");
  EXPECT_EQ(Written, TextOfComponent(Root));
}

TEST_F(TreeComboFormFixture, DefaultsAreNotWrittenAndAnEmptyTreeWritesNoNodes) {
  auto* C = TdxBarTreeViewCombo::Create(Root);
  C->SetName("Tree");
  const std::string Text = TextOfComponent(C);
  for (const char* Name :
       {"AllowResizing", "ChooseByDblClick", "DropDown", "FullExpand", "Images", "Indent", "Items", "SortType",
        "ShowButtons", "ShowEditor", "ShowImageInEdit", "ShowLines", "ShowRoot", "Text", "On"})
    EXPECT_EQ(std::string::npos, Text.find(Name)) << Name << " in\n" << Text;
}

TEST_F(TreeComboFormFixture, SortedNodesFollowTheComparerAndTheTextOrder) {
  auto* C = TdxBarTreeViewCombo::Create(Root);
  TTreeNodes* N = C->GetItems();
  for (const char* S : {"b", "C", "a"}) N->Add(nullptr, S);
  C->SetSortType(stText);
  EXPECT_EQ("a(-1,-1,-1) b(-1,-1,-1) C(-1,-1,-1) ", Shape(N->GetFirstNode())) << "letter case ignored";
  N->Add(nullptr, "B2");
  EXPECT_EQ("a(-1,-1,-1) b(-1,-1,-1) B2(-1,-1,-1) C(-1,-1,-1) ", Shape(N->GetFirstNode())) << "added in order";
  C->OnCompare = Bind(Root, &TTreeComboRoot::CompareNodes);
  C->SetSortType(stData);
  EXPECT_EQ("b(-1,-1,-1) a(-1,-1,-1) C(-1,-1,-1) B2(-1,-1,-1) ", Shape(N->GetFirstNode())) << "the comparer's order";
}

// Malformed node data is a read error: a node short of its images, a text where
// a number belongs, a bare text, and nesting deeper than any real tree.
TEST_F(TreeComboFormFixture, NodesOfTheWrongShapeAreAReadError) {
  std::string Deep, Close;
  for (int I = 0; I < 1001; ++I) Deep += "('N' 0 0 0\n", Close += ")";
  for (const std::string& Nodes : {std::string("(\n ('A' 1 2))"), std::string("(\n ('A' 'x' 2 3))"),
                                   std::string("(\n 'A')"), "(\n" + Deep + Close + ")"}) {
    SCOPED_TRACE(Nodes.substr(0, 20));
    EXPECT_ANY_THROW(Read("object Tree: TdxBarTreeViewCombo\n  Items.Nodes = " + Nodes + "\nend\n"));
  }
}

}  // namespace
