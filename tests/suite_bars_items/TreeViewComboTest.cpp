// The tree-view combo: the node chosen by text, and the tree that drops down
// under the edit with its grip and close button, walked by keys and chosen by
// Enter or a click.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/ImageList.h"

#include "suite/bars/BarTreeViewCombo.h"
#include "suite/common/DropDownCorners.h"
#include "tests/net/PoisonedFree.h"
#include "tests/suite_bars_items/ToolbarItemFixture.h"
#include "tests/support/MemoryDC.h"

namespace {

// Sounds
//   Drums
//     Snare
//   Bass
// Effects
//   Echo
void FillTree(TdxBarTreeViewCombo* Combo) {
  // A null first argument to Add makes a root. Counted from the top, the nodes are Sounds 0, Drums
  // 1, Snare 2, Bass 3, Effects 4 and Echo 5, and the tests fetch Snare and Echo by those numbers,
  // so a node added in between shifts them.
  TTreeNodes* N = Combo->GetItems();
  TTreeNode* Sounds = N->Add(nullptr, "Sounds");
  TTreeNode* Drums = N->AddChild(Sounds, "Drums");
  N->AddChild(Drums, "Snare");
  N->AddChild(Sounds, "Bass");
  TTreeNode* Effects = N->Add(nullptr, "Effects");
  N->AddChild(Effects, "Echo");
}

// Puts a filled combo with its editor on the toolbar and gives the tests the means to open its
// tree, reach the tree's window and click a node in it.
struct TreeComboFixture : ToolbarItemFixture {
  TdxBarTreeViewCombo* Combo = nullptr;
  void SetUp() override {
    ToolbarItemFixture::SetUp();
    Combo = TdxBarTreeViewCombo::Create(Form);
    Combo->SetWidth(140);
    Combo->SetShowEditor(true);
    FillTree(Combo);
    ToolbarLinks->Links()->AddItem(Combo);
  }
  // Shows the toolbar, clicks the control to enter its editor, then sends F4 to the inner window
  // to drop the tree down. The order matters, as the key goes to the window the click has made
  // ready. After a choice has closed the tree, a second call opens it again.
  TdxBarTreeViewComboControl* DroppedDown() {
    auto* C = Shown<TdxBarTreeViewComboControl>();
    C->Click(true);
    Pump();
    SendMessageW(C->InnerWindow(), WM_KEYDOWN, VK_F4, 1);
    Pump();
    return C;
  }
  // The answer CanSelect gives. It is read at each call, so a test can change it without binding
  // the handler again, and it has no effect until a test binds CanSelect.
  bool Allow = true;
  void CanSelect(TObject*, TTreeNode*, bool& A) { A = Allow; }
  HWND Tree() { return Combo->GetTreeView()->GetHandle(); }
  // A left click on the label of a node of the open tree, as the mouse makes it.
  void ClickNode(TTreeNode* Node, bool Double) {
    RECT R{};
    HTREEITEM Item = Node->GetItemId();
    // TVM_GETITEMRECT expects the item's handle at the start of the very rectangle it fills, so
    // the handle's bytes are copied in first. The TRUE below asks for the label's rectangle and
    // not the whole row.
    memcpy(&R, &Item, sizeof Item);
    // The message fails for a node under a collapsed parent, so callers set FullExpand before the
    // tree drops down. A failed assertion leaves only this helper; the test itself goes on.
    ASSERT_TRUE(SendMessageW(Tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&R)));
    POINT P{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
    POINT Screen = P;
    ClientToScreen(Tree(), &Screen);
    // The real cursor moves as well, for code that asks for the cursor's position instead of
    // reading the message.
    SetCursorPos(Screen.x, Screen.y);
    LPARAM At = MAKELPARAM(P.x, P.y);
    // The tree follows a press until the release it finds waiting.
    PostMessageW(Tree(), WM_LBUTTONUP, 0, At);
    SendMessageW(Tree(), WM_LBUTTONDOWN, MK_LBUTTON, At);
    // The release posted earlier ends the first press. The second press arrives as a double-click
    // message and needs a release of its own waiting in the queue.
    if (Double) {
      PostMessageW(Tree(), WM_LBUTTONUP, 0, At);
      SendMessageW(Tree(), WM_LBUTTONDBLCLK, MK_LBUTTON, At);
    }
    Pump();
  }
};

// An image list of Size pixels holding one picture.
TImageList* ListOf(TComponent* Owner, int Size) {
  // The single picture lands at index 0, the index the test gives its node. Owner owns the list,
  // though a test may free it sooner.
  TImageList* List = TImageList::Create(Owner);
  List->SetWidth(Size);
  List->SetHeight(Size);
  TOwned<TBitmap> Image(TBitmap::Create());
  Image->SetWidth(Size);
  Image->SetHeight(Size);
  List->Add(Image.get(), nullptr);
  return List;
}

// Image lists freed while the combo shows them are forgotten: the edit is
// measured and painted without them and the tree drops down with none. (Freed
// memory is fenced in this executable: a read of a freed list is counted.)
TEST_F(TreeComboFixture, ImageListsFreedUnderTheComboAreForgotten) {
  // The count is taken at the start and compared at the end, so touches counted before this test
  // do not fail it.
  const int Touches = FreedMemoryTouches();
  // The two sizes differ so that the height tells which list was measured: 32 + 6 = 38 with both,
  // 28 + 6 = 34 once the icons are gone, and less than 34 with neither.
  TImageList* Icons = ListOf(Form, 32);
  TImageList* States = ListOf(Form, 28);
  Combo->SetImages(Icons);
  Combo->SetStateImages(States);
  Combo->GetItems()->GetFirstNode()->SetImageIndex(0);
  Combo->GetItems()->GetFirstNode()->SetStateIndex(0);
  // Choosing the node that has both indexes makes the edit paint both images, so the repaints
  // below would reach a freed list if the combo still held it.
  Combo->SetText("Sounds");
  auto* C = Shown<TdxBarTreeViewComboControl>();
  EXPECT_EQ(32 + 6, C->Height()) << "the edit is as high as the images";
  RedrawWindow(Toolbar->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Free(Icons);
  EXPECT_EQ(nullptr, Combo->GetImages());
  // Shown lays the toolbar out again, which measures the height anew without the freed list.
  C = Shown<TdxBarTreeViewComboControl>();
  EXPECT_EQ(28 + 6, C->Height());
  RedrawWindow(Toolbar->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Free(States);
  EXPECT_EQ(nullptr, Combo->GetStateImages());
  C = Shown<TdxBarTreeViewComboControl>();
  EXPECT_LT(C->Height(), 28 + 6);
  RedrawWindow(Toolbar->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  DroppedDown();
  ASSERT_TRUE(IsWindowVisible(Tree()));
  // Asks the native tree window itself, since the combo's cleared property alone would not show
  // that the window has let go of the list.
  EXPECT_EQ(0, SendMessageW(Tree(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  EXPECT_EQ(0, SendMessageW(Tree(), TVM_GETIMAGELIST, TVSIL_STATE, 0));
  RedrawWindow(Tree(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(Touches, FreedMemoryTouches()) << "a freed image list was read";
}

TEST_F(TreeComboFixture, TextChoosesTheNodeDepthFirstIgnoringCase) {
  TTreeNodes* N = Combo->GetItems();
  Combo->SetText("snare");
  ASSERT_NE(nullptr, Combo->GetSelectedNode());
  EXPECT_EQ("Snare", Combo->GetSelectedNode()->GetText());
  EXPECT_EQ("snare", Combo->GetText()) << "the typed spelling stays";
  // A child comes before the next root.
  N->Add(nullptr, "Bass");
  Combo->SetText("BASS");
  // Both the nested Bass and the new root match the text. The root has no parent, so finding
  // Sounds as the parent proves that the nested one was chosen.
  EXPECT_EQ(N->GetFirstNode(), Combo->GetSelectedNode()->GetParent());
  Combo->SetText("Nothing like it");
  EXPECT_EQ(nullptr, Combo->GetSelectedNode());
  EXPECT_EQ("Nothing like it", Combo->GetText());
  // Choosing a node sets its text; deleting it keeps the text.
  TTreeNode* Effects = Combo->GetTreeView()->FindNodeByText("Effects");
  ASSERT_NE(nullptr, Effects);
  Combo->SetSelectedNode(Effects->GetFirstChild());
  EXPECT_EQ("Echo", Combo->GetText());
  Effects->Delete();
  EXPECT_EQ(nullptr, Combo->GetSelectedNode()) << "the node went with its parent";
  EXPECT_EQ("Echo", Combo->GetText());
}

TEST_F(TreeComboFixture, DropDownExtentsHaveAFloor) {
  // 50 lies below the floor and is stored as 100, 100 is the floor itself and stays, and 240
  // passes unchanged.
  struct {
    int Set, Stored;
  } Cases[] = {{50, 100}, {100, 100}, {240, 240}};
  for (auto& C : Cases) {
    Combo->SetDropDownWidth(C.Set);
    Combo->SetDropDownHeight(C.Set);
    EXPECT_EQ(C.Stored, Combo->GetDropDownWidth()) << C.Set;
    EXPECT_EQ(C.Stored, Combo->GetDropDownHeight()) << C.Set;
  }
}

TEST_F(TreeComboFixture, TreeDropsDownUnderTheEditWithItsGripBand) {
  Combo->SetText("Bass");
  TdxBarTreeViewComboControl* C = DroppedDown();
  ASSERT_TRUE(C->GetDroppedDown());
  ASSERT_TRUE(IsWindowVisible(Tree()));
  EXPECT_EQ("Bass", Combo->GetTreeView()->GetSelected()->GetText()) << "the chosen node is selected";
  RECT Window, Client;
  GetWindowRect(Tree(), &Window);
  // ItemBounds is in the toolbar's client coordinates while GetWindowRect gives screen ones, so
  // the edit's bottom edge is converted before the two are compared.
  POINT Below{0, C->ItemBounds().bottom};
  ::ClientToScreen(Toolbar->GetHandle(), &Below);
  EXPECT_EQ(Below.y, Window.top);
  // The test sets neither extent, so 150 by 200 are the defaults. The width is not the 140 given
  // to the combo in SetUp.
  EXPECT_EQ(150, Window.right - Window.left);
  EXPECT_EQ(200, Window.bottom - Window.top);
  // Below the edit, the grip sits at the bottom right, under the client area.
  EXPECT_EQ(ddcBottomRight, Combo->GetTreeView()->GetGripCorner());
  GetClientRect(Tree(), &Client);
  // A client rectangle starts at 0, so its bottom is its height. The band with the grip and the
  // close button is taken out of the window's 200 and not added to it.
  EXPECT_EQ(200 - 2 - DropDownNonClientHeight(), Client.bottom);
  // The grip's bounds are in screen coordinates, which is why they compare with Window directly
  // and go into the hit test unchanged.
  RECT Grip = Combo->GetTreeView()->GetGripBounds();
  ASSERT_FALSE(IsRectEmpty(&Grip));
  EXPECT_EQ(Window.right - 1, Grip.right);
  LRESULT Hit =
      SendMessageW(Tree(), WM_NCHITTEST, 0, MAKELPARAM((Grip.left + Grip.right) / 2, (Grip.top + Grip.bottom) / 2));
  // With this answer Windows itself sizes the window from its bottom right corner when the grip is
  // dragged.
  EXPECT_EQ(HTBOTTOMRIGHT, Hit);
  RECT Close = Combo->GetTreeView()->GetCloseGlyphBounds();
  EXPECT_FALSE(IsRectEmpty(&Close));
  // Adding Window.top brings the client height roughly into screen coordinates, so the glyph has
  // to lie below the client area, in the band.
  EXPECT_GT(Close.top, Client.bottom + Window.top - 1);
  // The grip's lines are drawn into the window's band.
  HDC DC = GetWindowDC(Tree());
  int Dark = 0;
  // The band is outside the client area, so the pixels are read from the whole window's DC. Its
  // origin is the window's corner, hence the subtraction from the grip's screen coordinates.
  for (int X = Grip.left; X < Grip.right; ++X)
    for (int Y = Grip.top; Y < Grip.bottom; ++Y)
      if (GetPixel(DC, X - Window.left, Y - Window.top) == GetSysColor(COLOR_BTNSHADOW)) ++Dark;
  ReleaseDC(Tree(), DC);
  EXPECT_GT(Dark, 2);
}

TEST_F(TreeComboFixture, KeysWalkTheTreeAndEnterChoosesIntoTheEditor) {
  TdxBarTreeViewComboControl* C = DroppedDown();
  // The keys go to the editor's window and not to the tree, so the control has to turn them into
  // moves in the tree.
  HWND Inner = C->InnerWindow();
  EXPECT_EQ("Sounds", Combo->GetTreeView()->GetSelected()->GetText()) << "without a choice, the first node";
  SendMessageW(Inner, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ("", Combo->GetText()) << "nothing chosen yet";
  EXPECT_NE("Sounds", Combo->GetTreeView()->GetSelected()->GetText());
  // The walked node's name is read and not written out, so the test holds whichever node follows
  // Sounds: Drums if it is open, Effects if it is collapsed.
  std::string Walked = Combo->GetTreeView()->GetSelected()->GetText();
  EXPECT_EQ(Walked, C->GetInnerText()) << "the editor shows the walked node";
  SendMessageW(Inner, WM_KEYDOWN, VK_RETURN, 1);
  Pump();
  EXPECT_EQ(Walked, Combo->GetText());
  EXPECT_EQ(Walked, Combo->GetSelectedNode()->GetText());
  EXPECT_FALSE(IsWindowVisible(Tree()));
}

// Typed text that names no node drops the tree down with nothing selected (not
// the node chosen before): its first node has the focus and is in view.
TEST_F(TreeComboFixture, TypedTextNamingNoNodeDropsTheTreeWithNothingSelected) {
  Combo->SetFullExpand(true);
  // Six open nodes in a drop-down of the least height, with the last one chosen, would tend to
  // leave the tree scrolled down if it followed the old choice. That gives the check of the first
  // visible node its meaning.
  Combo->SetDropDownHeight(100);
  Combo->SetText("Echo");
  auto* C = Shown<TdxBarTreeViewComboControl>();
  // DroppedDown cannot be used here, because the text has to be typed between the click and F4.
  C->Click(true);
  Pump();
  C->SetInnerText("Drumz");
  SendMessageW(C->InnerWindow(), WM_KEYDOWN, VK_F4, 1);
  Pump();
  ASSERT_TRUE(IsWindowVisible(Tree()));
  TdxBarTreeView* View = Combo->GetTreeView();
  EXPECT_EQ(nullptr, View->GetSelected()) << "the node chosen before stays selected";
  TTreeNode* First = Combo->GetItems()->GetFirstNode();
  // A tree keeps the focused node apart from the selected one, so a node can have the focus while
  // nothing is selected.
  EXPECT_EQ(First, View->GetFocusedNode());
  EXPECT_EQ(reinterpret_cast<LPARAM>(First->GetItemId()), SendMessageW(Tree(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0))
      << "the first node is in view";
  EXPECT_EQ("Drumz", C->GetInnerText());
  // Typing and dropping down commit nothing: the editor holds the new text while the item keeps
  // its old one.
  EXPECT_EQ("Echo", Combo->GetText());
}

TEST_F(TreeComboFixture, ClicksChooseByTheComboRuleAndTheHandlerMayRefuse) {
  // Every node must be open, or ClickNode gets no rectangle for Snare and Echo.
  Combo->SetFullExpand(true);
  DroppedDown();
  TTreeNode* Snare = Combo->GetItems()->GetItem(2);
  ASSERT_EQ("Snare", Snare->GetText());
  ClickNode(Snare, false);
  EXPECT_TRUE(IsWindowVisible(Tree())) << "a single click only selects while double clicks choose";
  EXPECT_NE("Snare", Combo->GetText());
  ClickNode(Snare, true);
  EXPECT_EQ("Snare", Combo->GetText());
  EXPECT_FALSE(IsWindowVisible(Tree()));

  // The first half ran with the default, where only a double click chooses. From here a single
  // click is enough, and the handler decides: a refusal leaves both the open tree and the old text
  // as they were.
  Combo->SetChooseByDblClick(false);
  Allow = false;
  Combo->OnCanSelectNode = Bind(this, &TreeComboFixture::CanSelect);
  DroppedDown();
  TTreeNode* Echo = Combo->GetItems()->GetItem(5);
  ClickNode(Echo, false);
  EXPECT_TRUE(IsWindowVisible(Tree())) << "refused";
  EXPECT_EQ("Snare", Combo->GetText());
  Allow = true;
  ClickNode(Echo, false);
  EXPECT_EQ("Echo", Combo->GetText());
  EXPECT_FALSE(IsWindowVisible(Tree()));
}

// A renamed chosen node renames the item; a new image of it fires the change
// too. Other nodes leave the item alone.
TEST_F(TreeComboFixture, TheChosenNodeRenamedShowsItsNewName) {
  int Changes = 0;
  // Bind takes an object and its method, so this small struct carries the handler. It counts
  // through a pointer, which lets the test reset Changes directly.
  struct TCounter {
    int* N;
    void Changed(TObject*) { ++*N; }
  } Counter{&Changes};
  Combo->OnChange = Bind(&Counter, &TCounter::Changed);
  Combo->SetText("Bass");
  TTreeNode* Bass = Combo->GetSelectedNode();
  ASSERT_NE(nullptr, Bass);
  // Choosing Bass by its text may already have fired the change, so the count starts again here.
  Changes = 0;
  Bass->SetText("Bass guitar");
  EXPECT_EQ("Bass guitar", Combo->GetText());
  EXPECT_EQ(Bass, Combo->GetSelectedNode());
  EXPECT_EQ(1, Changes);
  // A new node's image index is -1, so setting 0 is a real change.
  Bass->SetImageIndex(0);
  EXPECT_EQ(2, Changes) << "same text, the change still fires";
  Combo->GetTreeView()->FindNodeByText("Snare")->SetText("Rim");
  EXPECT_EQ("Bass guitar", Combo->GetText());
  EXPECT_EQ(2, Changes);
  // Also with the drop-down's window made, where the rename goes through it.
  DroppedDown();
  Bass->SetText("Fretless");
  EXPECT_EQ("Fretless", Combo->GetText());
}

// An image list of 16-pixel squares, one of each colour.
TImageList* SquaresOf(TComponent* Owner, std::vector<COLORREF> Colours) {
  // Each picture's index follows the order of Colours: with red and blue given, red is 0 and blue
  // is 1.
  TImageList* List = TImageList::Create(Owner);
  List->SetWidth(16);
  List->SetHeight(16);
  for (COLORREF C : Colours) {
    TOwned<TBitmap> Image(TBitmap::Create());
    Image->SetWidth(16);
    Image->SetHeight(16);
    Image->GetCanvas()->GetBrush()->SetColor(static_cast<TColor>(C));
    Image->GetCanvas()->FillRect(RECT{0, 0, 16, 16});
    List->Add(Image.get(), nullptr);
  }
  return List;
}

// With the editor off (the combo's own look), walking the open tree shows each
// walked node's image and its text in the edit, not the chosen node's text.
TEST_F(TreeComboFixture, WalkingTheTreeWithTheEditorOffShowsTheWalkedNode) {
  const COLORREF Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255);
  // With the editor off the combo paints the text itself, so the test judges by pixels and not by
  // the inner window's text.
  Combo->SetShowEditor(false);
  Combo->SetImages(SquaresOf(Form, {Red, Blue}));
  TTreeNodes* N = Combo->GetItems();
  N->GetFirstNode()->SetImageIndex(0);
  // Both indexes of a node get the same picture, so its colour does not depend on whether the node
  // is drawn as selected.
  N->GetFirstNode()->SetSelectedIndex(0);
  TTreeNode* Effects = Combo->GetTreeView()->FindNodeByText("Effects");
  Effects->SetImageIndex(1);
  Effects->SetSelectedIndex(1);
  Combo->SetText("Sounds");
  TdxBarTreeViewComboControl* C = DroppedDown();
  ASSERT_TRUE(IsWindowVisible(Tree()));
  ASSERT_EQ("Sounds", Combo->GetTreeView()->GetSelected()->GetText());
  RECT Edit = C->PartRect(0);
  // With Edit.left at 0 the image covers columns 1 to 16 and the text area starts at column 20, so
  // neither sample reaches into the other.
  RECT Image{Edit.left + 1, Edit.top, Edit.left + 1 + 16, Edit.bottom};
  RECT Text{Image.right + 3, Edit.top, Edit.right, Edit.bottom};
  struct TShot {
    int Red, Blue;
    std::vector<COLORREF> Text;
  };
  // Paints the toolbar into memory, so windows lying over it on the screen do not matter. The
  // bitmap reaches from the toolbar's origin to the item's far corner, which lets the rectangles
  // above serve as pixel positions unchanged.
  auto Shoot = [&] {
    RECT B = C->ItemBounds();
    TMemoryDC Dc(B.right, B.bottom);
    Toolbar->PaintTo(Dc.DC(), RECT{0, 0, B.right, B.bottom});
    TShot S{0, 0, {}};
    for (int Y = Image.top; Y < Image.bottom; ++Y)
      for (int X = Image.left; X < Image.right; ++X) {
        // A comparison adds 1 when the pixel matches and 0 when it does not.
        S.Red += Dc.Pixel(X, Y) == Red;
        S.Blue += Dc.Pixel(X, Y) == Blue;
      }
    for (int Y = Text.top; Y < Text.bottom; ++Y)
      for (int X = Text.left; X < Text.right; ++X) S.Text.push_back(Dc.Pixel(X, Y));
    return S;
  };
  TShot OnSounds = Shoot();
  // A whole square has 16 * 16 = 256 pixels, so more than 100 asks for the image itself and not a
  // stray edge, and still allows for some clipping.
  EXPECT_GT(OnSounds.Red, 100);
  // Collapsed, the next node down is Effects.
  SendMessageW(C->InnerWindow(), WM_KEYDOWN, VK_DOWN, 1);
  Pump();
  ASSERT_EQ(Effects, Combo->GetTreeView()->GetSelected());
  EXPECT_EQ("Sounds", Combo->GetText()) << "walked, not chosen";
  TShot OnEffects = Shoot();
  EXPECT_GT(OnEffects.Blue, 100);
  EXPECT_EQ(0, OnEffects.Red);
  EXPECT_NE(OnSounds.Text, OnEffects.Text) << "the edit shows the walked node's text";
  SendMessageW(C->InnerWindow(), WM_KEYDOWN, VK_UP, 1);
  Pump();
  // Walking back gives the very same pixels, so the difference above came from the walked node and
  // not from chance in the painting.
  EXPECT_EQ(OnSounds.Text, Shoot().Text);
  // The form owns both the list and the combo. With the list detached, the order in which they are
  // freed no longer matters.
  Combo->SetImages(nullptr);
}

// The drop-down tree's own events reach the combo's handlers as the user walks,
// opens and closes nodes, and as the tree asks for a node's images.
struct TreeEventsFixture : TreeComboFixture {
  std::vector<std::string> Log;
  bool AllowExpand = true;
  // Each entry is the event and the node's text, such as "expanding Sounds", so one comparison
  // checks the events, their nodes and their order.
  void Note(const char* What, TTreeNode* Node) { Log.push_back(std::string(What) + " " + Node->GetText()); }
  // Logs before it answers, so a refused attempt leaves an entry too.
  void Expanding(TObject*, TTreeNode* N, bool& A) { Note("expanding", N), A = AllowExpand; }
  void Expanded(TObject*, TTreeNode* N) { Note("expanded", N); }
  void Collapsing(TObject*, TTreeNode* N, bool&) { Note("collapsing", N); }
  void Collapsed(TObject*, TTreeNode* N) { Note("collapsed", N); }
  void Changing(TObject*, TTreeNode* N, bool&) { Note("changing", N); }
  void Changed(TObject*, TTreeNode* N) { Note("changed", N); }
  // Image requests are counted and kept out of the log, since their number and timing depend on
  // painting and would upset the exact sequence the test compares.
  int ImageAsks = 0, SelectedAsks = 0;
  // Answers by storing the index in the node, where the test reads it back at the end.
  void GetImage(TObject*, TTreeNode* N) { ++ImageAsks, N->SetImageIndex(0); }
  void GetSelected(TObject*, TTreeNode*) { ++SelectedAsks; }
};

TEST_F(TreeEventsFixture, TheTreesEventsReachTheCombosHandlers) {
  Combo->OnExpanding = Bind(this, &TreeEventsFixture::Expanding);
  Combo->OnExpanded = Bind(this, &TreeEventsFixture::Expanded);
  Combo->OnCollapsing = Bind(this, &TreeEventsFixture::Collapsing);
  Combo->OnCollapsed = Bind(this, &TreeEventsFixture::Collapsed);
  Combo->OnChanging = Bind(this, &TreeEventsFixture::Changing);
  Combo->OnTreeViewChange = Bind(this, &TreeEventsFixture::Changed);
  Combo->OnGetImageIndex = Bind(this, &TreeEventsFixture::GetImage);
  Combo->OnGetSelectedIndex = Bind(this, &TreeEventsFixture::GetSelected);
  TImageList* Icons = TImageList::Create(Form);
  Icons->SetWidth(8);
  Icons->SetHeight(8);
  TOwned<TBitmap> Image(TBitmap::Create());
  Image->SetWidth(8);
  Image->SetHeight(8);
  Icons->Add(Image.get(), nullptr);
  Combo->SetImages(Icons);
  DroppedDown();
  TTreeNode* Sounds = Combo->GetItems()->GetFirstNode();
  ASSERT_EQ(Sounds, Combo->GetTreeView()->GetSelected());
  // Opening the tree and selecting its first node may fire events of their own, so only those
  // caused by the keys below are kept.
  Log.clear();
  AllowExpand = false;
  // These keys go straight to the tree's window. Refused, Right logs only "expanding"; allowed, it
  // logs "expanding" and "expanded". Left then adds the collapsing pair and Down the changing
  // pair, seven entries in all.
  SendMessageW(Tree(), WM_KEYDOWN, VK_RIGHT, 1);
  EXPECT_FALSE(Sounds->GetExpanded()) << "refused";
  AllowExpand = true;
  SendMessageW(Tree(), WM_KEYDOWN, VK_RIGHT, 1);
  EXPECT_TRUE(Sounds->GetExpanded());
  SendMessageW(Tree(), WM_KEYDOWN, VK_LEFT, 1);
  EXPECT_FALSE(Sounds->GetExpanded());
  SendMessageW(Tree(), WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ((std::vector<std::string>{"expanding Sounds", "expanding Sounds", "expanded Sounds", "collapsing Sounds",
                                      "collapsed Sounds", "changing Effects", "changed Effects"}),
            Log);
  // Forces the painting to happen before the call returns, so the counts are checked after the
  // tree has drawn its nodes.
  RedrawWindow(Tree(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_GT(ImageAsks, 0) << "the tree asks for the images it draws";
  EXPECT_GT(SelectedAsks, 0);
  EXPECT_EQ(0, Sounds->GetImageIndex()) << "as the handler set it";
  Combo->SetImages(nullptr);
}

}  // namespace
