// The "Select ..." dialogs a click on a date, image or tree-view combo opens,
// driven through their modal loops as a user would: what the item holds after OK,
// Cancel, a double click, and the keys and buttons inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/Button.h"
#include "framework/Canvas.h"
#include "framework/Edit.h"
#include "framework/ImageList.h"
#include "framework/ListControls.h"
#include "suite/bars/BarCalendar.h"
#include "suite/bars/BarDateCombo.h"
#include "suite/bars/BarImageCombo.h"
#include "suite/bars/BarTreeViewCombo.h"
#include "suite/common/cxDateUtils.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/suite_bars_items/ToolbarItemFixture.h"

namespace {

// The answers must be queued before the click, because the click runs the dialog's modal loop and
// returns only once the dialog has closed. Tests therefore act inside the answer, copy what they
// need into locals and check those after the dialog is gone.
struct SelectDialogFixture : ToolbarItemFixture {
  void TearDown() override {
    // The answers are static and outlive a test, so one left by a test that stopped early would
    // otherwise be waiting for the next test's dialog.
    TModalAnswers::Clear();
    ToolbarItemFixture::TearDown();
  }
  // Opens the item's dialog by its click; Answer drives it. False when no
  // dialog of Class came (the answer is then dropped). A dialog the answer
  // leaves open is cancelled, so that a fault fails the test instead of hanging it.
  static bool ClickAnswered(TdxBarItem* Item, const std::string& Class, std::function<void(TCustomForm*)> Answer) {
    TModalAnswers::Add(Class, [Answer](TCustomForm* F) {
      Answer(F);
      // A modal result still at mrNone means nothing in the answer closed the dialog, so this also
      // proves that a double click confirms by itself in the tests that press no button.
      if (F->GetModalResult() == mrNone) {
        ADD_FAILURE() << "the dialog stayed open";
        F->SetModalResult(mrCancel);
      }
    });
    Item->Click();
    // Asked before Clear, which drops the pending answer that shows no dialog came.
    const bool Came = TModalAnswers::AllAnswered();
    TModalAnswers::Clear();
    return Came;
  }
  // Keys typed into a window, each as the keyboard sends it.
  static void Type(HWND Wnd, const std::string& Text) {
    // The cast keeps a character above 127 from being sign-extended: with a signed char, 0xE9
    // would otherwise arrive as a huge WPARAM instead of 233.
    for (char Ch : Text) SendMessageW(Wnd, WM_CHAR, static_cast<unsigned char>(Ch), 1);
  }
  static void Key(HWND Wnd, WORD K) {
    SendMessageW(Wnd, WM_KEYDOWN, K, 1);
    // In a key-up's lParam the two top bits say that the key was down and is now being released;
    // the low word is a repeat count of 1.
    SendMessageW(Wnd, WM_KEYUP, K, 0xC0000001);
  }
  // Windows reports the second press of a double click as WM_LBUTTONDBLCLK in place of a second
  // WM_LBUTTONDOWN, and the same order is kept here. P is in client coordinates of Wnd.
  static void DoubleClick(HWND Wnd, POINT P) {
    const LPARAM At = MAKELPARAM(P.x, P.y);
    SendMessageW(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, At);
    SendMessageW(Wnd, WM_LBUTTONUP, 0, At);
    SendMessageW(Wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, At);
    SendMessageW(Wnd, WM_LBUTTONUP, 0, At);
  }
};

// ---- the date dialog

struct DateDialogFixture : SelectDialogFixture {
  TdxBarDateCombo* Combo = nullptr;
  void SetUp() override {
    SelectDialogFixture::SetUp();
    Combo = TdxBarDateCombo::Create(Form);
    Combo->SetDate(EncodeDate(2024, 1, 31));
    ToolbarLinks->Links()->AddItem(Combo);
  }
  // The cast is unchecked and relies on the class name given to ClickAnswered, so the two must
  // name the same class.
  static TdxBarDateDialog* Of(TCustomForm* F) { return static_cast<TdxBarDateDialog*>(F); }
  int Clicks = 0;
  void Clicked(TObject*) { ++Clicks; }
  static void Retype(TdxBarDateDialog* D, const std::string& Text) {
    // The first key replaces the whole text.
    HWND Edit = D->GetEdit()->GetHandle();
    // Start 0 and end -1 select the whole text.
    SendMessageW(Edit, EM_SETSEL, 0, -1);
    Type(Edit, Text);
  }
};

// Follows one dialog through three states: the item's date, a text that is no date, and a valid
// date typed over it. The calendar is read after each, and only the last state is confirmed with
// OK.
TEST_F(DateDialogFixture, EditAndCalendarFollowEachOtherAndOkTakesTheEdit) {
  std::string Caption, Shown;
  TDateTime AtStart = 0, WhileHalfTyped = 0, Typed = 0;
  bool Today = false, Clear = false;
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarDateDialog", [&](TCustomForm* F) {
    TdxBarDateDialog* D = Of(F);
    Caption = D->GetCaption();
    Shown = D->GetEdit()->GetText();
    Today = D->GetTodayButton() != nullptr, Clear = D->GetClearButton() != nullptr;
    AtStart = D->GetCalendar()->SelectionFrom();
    Retype(D, "not a date");
    WhileHalfTyped = D->GetCalendar()->SelectionFrom();
    // The text comes from the combo's own formatting, so the test does not depend on the date
    // format of the machine it runs on.
    Retype(D, Combo->DateToText(EncodeDate(2023, 7, 4)));
    Typed = D->GetCalendar()->SelectionFrom();
    ClickButton(D->GetOkButton());
  }));
  EXPECT_EQ("Select the date", Caption);
  EXPECT_EQ(Combo->DateToText(EncodeDate(2024, 1, 31)), Shown);
  EXPECT_TRUE(Today && Clear);
  EXPECT_EQ(EncodeDate(2024, 1, 31), AtStart);
  EXPECT_EQ(EncodeDate(2024, 1, 31), WhileHalfTyped) << "text that is no date leaves the calendar";
  EXPECT_EQ(EncodeDate(2023, 7, 4), Typed);
  EXPECT_EQ(EncodeDate(2023, 7, 4), Combo->GetDate());
}

TEST_F(DateDialogFixture, ButtonsAndADoubleClickedDayDecideWhatTheItemGets) {
  // Each row names what is done inside the dialog and the date the item must hold afterwards;
  // every row starts from 31 January 2024, so a result equal to that date means the item was left
  // alone.
  const struct {
    const char* Label;
    std::function<void(TdxBarDateDialog*)> Do;
    TDateTime Expected;
  } Cases[] = {
      {"Today, then OK",
       [](TdxBarDateDialog* D) {
         ClickButton(D->GetTodayButton());
         ClickButton(D->GetOkButton());
       },
       Date()},
      {"Clear, then OK",
       [](TdxBarDateDialog* D) {
         ClickButton(D->GetClearButton());
         // The edit is emptied at once, while the item gets cxNullDate only through OK.
         EXPECT_EQ("", D->GetEdit()->GetText());
         ClickButton(D->GetOkButton());
       },
       cxNullDate},
      {"a day double-clicked",
       [](TdxBarDateDialog* D) {
         // January 2024 under any first weekday: the 10th lies in the second or third row.
         TdxBarDateNavigator* Cal = D->GetCalendar();
         // Days since the first visible one, split into column and row, both counted from zero. If
         // the grid starts on Sunday 31 December 2023, the 10th has index 10 and so column 3, row
         // 1.
         const int Index = static_cast<int>(EncodeDate(2024, 1, 10) - Cal->FirstVisibleDate());
         RECT Cell = Cal->DayCellRect(Index % 7, Index / 7);
         DoubleClick(Cal->GetHandle(), POINT{(Cell.left + Cell.right) / 2, (Cell.top + Cell.bottom) / 2});
       },
       EncodeDate(2024, 1, 10)},
      {"Today, then Cancel",
       [](TdxBarDateDialog* D) {
         // Today changes only what the dialog shows; the Cancel that follows must leave the item
         // at its old date.
         ClickButton(D->GetTodayButton());
         ClickButton(D->GetCancelButton());
       },
       EncodeDate(2024, 1, 31)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Label);
    // Set again for each case, since the one before leaves its own result in the combo, such as
    // the null date after Clear.
    Combo->SetDate(EncodeDate(2024, 1, 31));
    ASSERT_TRUE(ClickAnswered(Combo, "TdxBarDateDialog", [&](TCustomForm* F) { C.Do(Of(F)); }));
    EXPECT_EQ(C.Expected, Combo->GetDate());
  }
}

TEST_F(DateDialogFixture, LayoutLeavesOutHiddenButtonsAndAHandlerOrReadOnlyKeepsItClosed) {
  Combo->SetShowTodayButton(false);
  RECT Calendar{}, Ok{}, Client{};
  bool HasToday = true;
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarDateDialog", [&](TCustomForm* F) {
    TdxBarDateDialog* D = Of(F);
    // A hidden button is not created at all, so its getter gives null; code that uses the Today
    // button has to allow for that.
    HasToday = D->GetTodayButton() != nullptr;
    Calendar = D->GetCalendar()->GetBoundsRect();
    Ok = D->GetOkButton()->GetBoundsRect();
    Client = D->GetClientRect();
    ClickButton(D->GetCancelButton());
  }));
  EXPECT_FALSE(HasToday);
  EXPECT_GT(Ok.left, Calendar.right) << "the buttons stand right of the calendar";
  EXPECT_LT(Calendar.bottom, Client.bottom);
  EXPECT_LT(Ok.right, Client.right);

  Combo->OnClick = Bind(this, &DateDialogFixture::Clicked);
  // With a handler assigned, the click goes to it and no dialog is expected. The answer cancels
  // only so that a dialog opened by mistake closes again and the check fails without hanging.
  EXPECT_FALSE(ClickAnswered(Combo, "TdxBarDateDialog", [](TCustomForm* F) { F->SetModalResult(mrCancel); }));
  EXPECT_EQ(1, Clicks);
  // The handler is taken off first, so that read-only is the only thing left that can keep the
  // dialog closed.
  Combo->OnClick = TNotifyEvent();
  Combo->SetReadOnly(true);
  EXPECT_FALSE(ClickAnswered(Combo, "TdxBarDateDialog", [](TCustomForm* F) { F->SetModalResult(mrCancel); }));
}

// ---- the image combo's dialog

struct ImageDialogFixture : SelectDialogFixture {
  TdxBarImageCombo* Combo = nullptr;
  void SetUp() override {
    SelectDialogFixture::SetUp();
    TImageList* L = TImageList::Create(Form);
    L->SetWidth(16);
    L->SetHeight(16);
    TOwned<TBitmap> Green(TBitmap::Create());
    Green->SetWidth(16);
    Green->SetHeight(16);
    // The whole bitmap is green and holds none of the fuchsia mask colour, so no pixel is
    // transparent and all 16 x 16 = 256 of them can be counted on the screen.
    Green->GetCanvas()->GetBrush()->SetColor(clGreen);
    Green->GetCanvas()->FillRect(RECT{0, 0, 16, 16});
    L->AddMasked(Green.get(), clFuchsia);
    Combo = TdxBarImageCombo::Create(Form);
    Combo->SetImages(L);
    for (const char* S : {"Square", "Circle", "Star", "Moon"}) Combo->GetItems()->Add(S);
    Combo->SetImageIndex(1, 0);
    // Fewer rows than the four entries, so that the height of the dialog's list shows whether it
    // follows the drop-down count or the number of entries.
    Combo->SetDropDownCount(3);
    Combo->SetItemIndex(1);
    ToolbarLinks->Links()->AddItem(Combo);
  }
  static TdxBarImageComboDialog* Of(TCustomForm* F) { return static_cast<TdxBarImageComboDialog*>(F); }
};

TEST_F(ImageDialogFixture, ListStartsAtTheEntryShowsItsImageAndOkTakesTheChoice) {
  int Start = -1, Count = 0, Green = 0, ClientHeight = 0;
  std::string Caption;
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarImageComboDialog", [&](TCustomForm* F) {
    TListBox* List = Of(F)->GetList();
    Caption = F->GetCaption();
    Start = List->GetItemIndex();
    Count = List->GetItems()->GetCount();
    ClientHeight = List->GetClientHeight();
    // The combo draws the entries: entry 1 (the selected one) carries the image.
    RECT R{};
    // The rectangle is in the list's client coordinates, as is the DC from GetDC, so the pixels
    // can be read without converting.
    SendMessageW(List->GetHandle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&R));
    // RDW_UPDATENOW paints before the call returns; without it the pixel loop could read a list
    // that is not drawn yet.
    RedrawWindow(List->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC DC = GetDC(List->GetHandle());
    for (int X = R.left; X < R.right; ++X)
      for (int Y = R.top; Y < R.bottom; ++Y)
        if (GetPixel(DC, X, Y) == RGB(0, 128, 0)) ++Green;
    ReleaseDC(List->GetHandle(), DC);
    // Moves the choice from entry 1 to entry 2, which is what the item must hold after OK.
    Key(List->GetHandle(), VK_DOWN);
    ClickButton(Of(F)->GetOkButton());
  }));
  EXPECT_EQ("Select item", Caption);
  EXPECT_EQ(1, Start);
  EXPECT_EQ(4, Count);
  // An exact count: an image clipped, scaled or tinted by the selection would give a number other
  // than 256.
  EXPECT_EQ(16 * 16, Green);
  EXPECT_EQ(3 * Combo->MeasureItem(0), ClientHeight) << "as many rows as the drop-down shows";
  EXPECT_EQ(2, Combo->GetItemIndex());
}

TEST_F(ImageDialogFixture, DoubleClickConfirmsAndCancelKeepsTheEntry) {
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarImageComboDialog", [&](TCustomForm* F) {
    TListBox* List = Of(F)->GetList();
    // Moves the list to entry 0 before Cancel, so an item still at 1 shows that the move was
    // dropped.
    Key(List->GetHandle(), VK_UP);
    ClickButton(Of(F)->GetCancelButton());
  }));
  EXPECT_EQ(1, Combo->GetItemIndex());
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarImageComboDialog", [&](TCustomForm* F) {
    HWND List = Of(F)->GetList()->GetHandle();
    RECT R{};
    // Entry 0 differs from the current entry 1, so the final index can only come from the double
    // click.
    SendMessageW(List, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&R));
    DoubleClick(List, POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }));
  EXPECT_EQ(0, Combo->GetItemIndex());
}

// A list of one row is still as high as the OK and Cancel column beside it: its
// bottom edge, border included, lines up with Cancel's.
TEST_F(ImageDialogFixture, AShortListReachesDownToCancel) {
  Combo->SetDropDownCount(1);
  RECT List{}, Cancel{};
  int Client = 0;
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarImageComboDialog", [&](TCustomForm* F) {
    // Bounds are in the parent's coordinates and include the border, which makes the list's bottom
    // comparable with the button's.
    List = Of(F)->GetList()->GetBoundsRect();
    Cancel = Of(F)->GetCancelButton()->GetBoundsRect();
    Client = F->GetClientHeight();
    ClickButton(Of(F)->GetCancelButton());
  }));
  EXPECT_EQ(Cancel.bottom, List.bottom);
  EXPECT_EQ(List.top, Client - List.bottom) << "one margin above and below";
}

namespace {
// An application's drawing of image-combo entries: a colour over each, on the
// canvas the combo lends.
struct TPurpleEntries {
  // Needed in Draw for the canvas the combo lends while an entry is being drawn.
  TdxBarImageCombo* Combo = nullptr;
  std::vector<int> Drawn;
  void Draw(TObject*, int Index, const RECT& R, TdxBarOwnerDrawState) {
    Drawn.push_back(Index);
    HBRUSH B = CreateSolidBrush(RGB(200, 0, 200));
    FillRect(Combo->GetListCanvas()->DeviceContext(), &R, B);
    DeleteObject(B);
  }
};
}  // namespace

// The dialog's entries are the combo's to draw: an application's OnDrawItem
// draws them on the dialog's list.
TEST_F(ImageDialogFixture, TheApplicationDrawsTheDialogsEntries) {
  TPurpleEntries Painter;
  Painter.Combo = Combo;
  Combo->OnDrawItem = TdxBarDrawItemEvent(&Painter, &TPurpleEntries::Draw);
  int Purple = 0, Area = 0;
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarImageComboDialog", [&](TCustomForm* F) {
    HWND List = Of(F)->GetList()->GetHandle();
    RECT R{};
    // Entry 2 is not the selected one and lies within the three rows the list shows, so it is
    // visible and free of the selection's look.
    SendMessageW(List, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&R));
    RedrawWindow(List, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC DC = GetDC(List);
    for (int X = R.left; X < R.right; ++X)
      for (int Y = R.top; Y < R.bottom; ++Y) Purple += GetPixel(DC, X, Y) == RGB(200, 0, 200);
    ReleaseDC(List, DC);
    Area = (R.right - R.left) * (R.bottom - R.top);
    ClickButton(Of(F)->GetCancelButton());
  }));
  // More than half the row is enough, which leaves room for anything drawn over the colour: a row
  // of 100 x 16 = 1600 pixels needs over 800 purple ones.
  EXPECT_GT(Purple * 2, Area) << "entry 2 is not the application's drawing";
  EXPECT_NE(Painter.Drawn.end(), std::find(Painter.Drawn.begin(), Painter.Drawn.end(), 2));
  // The painter is a local of this test while the combo lives on until the form is torn down, so
  // the handler must be removed before the painter goes.
  Combo->OnDrawItem = TdxBarDrawItemEvent();
}

// ---- the tree-view combo's dialog

// Sounds / Drums / Snare, Sounds / Bass, Effects / Echo
struct TreeDialogFixture : SelectDialogFixture {
  TdxBarTreeViewCombo* Combo = nullptr;
  void SetUp() override {
    SelectDialogFixture::SetUp();
    Combo = TdxBarTreeViewCombo::Create(Form);
    // Counted depth first, the nodes are Sounds 0, Drums 1, Snare 2, Bass 3, Effects 4 and Echo 5.
    // The tests rely on this order, both by index and when they walk the tree with the arrow keys.
    TTreeNodes* N = Combo->GetItems();
    TTreeNode* Sounds = N->Add(nullptr, "Sounds");
    N->AddChild(N->AddChild(Sounds, "Drums"), "Snare");
    N->AddChild(Sounds, "Bass");
    N->AddChild(N->Add(nullptr, "Effects"), "Echo");
    Combo->SetFullExpand(true);
    ToolbarLinks->Links()->AddItem(Combo);
  }
  static TdxBarTreeViewComboDialog* Of(TCustomForm* F) { return static_cast<TdxBarTreeViewComboDialog*>(F); }
  // Read at each request, so a test can change the verdict while the dialog is open.
  bool Refuse = false;
  void CanSelect(TObject*, TTreeNode*, bool& Allow) { Allow = !Refuse; }
  // A double click on a node's label, the pointer on it: the tree follows each
  // press until the release it finds waiting.
  static void DoubleClickNode(TdxBarTreeView* Tree, TTreeNode* Node) {
    RECT R{};
    HTREEITEM Item = Node->GetItemId();
    // TVM_GETITEMRECT takes the item's handle in the first bytes of the same RECT that it then
    // fills with the result. TRUE in the call asks for the label alone, not the full row.
    memcpy(&R, &Item, sizeof Item);
    HWND Wnd = Tree->GetHandle();
    SendMessageW(Wnd, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&R));
    POINT P{(R.left + R.right) / 2, (R.top + R.bottom) / 2}, Screen = P;
    ClientToScreen(Wnd, &Screen);
    SetCursorPos(Screen.x, Screen.y);
    const LPARAM At = MAKELPARAM(P.x, P.y);
    // Each release is posted before its press is sent. The tree handles the press in a loop of its
    // own that waits for the release, so a release posted after SendMessageW would come too late.
    PostMessageW(Wnd, WM_LBUTTONUP, 0, At);
    SendMessageW(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, At);
    PostMessageW(Wnd, WM_LBUTTONUP, 0, At);
    SendMessageW(Wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, At);
    Pump();
  }
};

TEST_F(TreeDialogFixture, CopyStartsAtTheTextsNodeKeysWalkItAndOkTakesTheNode) {
  // Lower case on purpose: the node is called "Snare" and must be found all the same.
  Combo->SetText("snare");
  std::string Caption, Start;
  int Nodes = 0;
  bool Sizeable = false;
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarTreeViewComboDialog", [&](TCustomForm* F) {
    TdxBarTreeView* Tree = Of(F)->GetTreeView();
    Caption = F->GetCaption();
    Sizeable = (GetWindowLongW(F->GetHandle(), GWL_STYLE) & WS_THICKFRAME) != 0;
    Nodes = Tree->GetItems()->GetCount();
    Start = Tree->GetSelected() ? Tree->GetSelected()->GetText() : "";
    // In the expanded tree the node below Snare is Bass, one level up, so this also shows that the
    // walk leaves the Drums branch.
    Key(Tree->GetHandle(), VK_DOWN);
    ClickButton(Of(F)->GetOkButton());
  }));
  EXPECT_EQ("Select item", Caption);
  EXPECT_TRUE(Sizeable);
  EXPECT_EQ(6, Nodes);
  EXPECT_EQ("Snare", Start);
  EXPECT_EQ("Bass", Combo->GetText());
  ASSERT_NE(nullptr, Combo->GetSelectedNode());
  // The dialog works on a copy of the tree, so the chosen node has to be mapped back to the
  // combo's own; Bass is number 3 there.
  EXPECT_EQ(Combo->GetItems()->GetItem(3), Combo->GetSelectedNode()) << "the drop-down's own node is chosen";
}

// A text that names no node: the dialog's tree, which has the keyboard, shows its
// first node focused but chosen by nobody, so OK alone keeps the text; the first
// key that walks the tree selects the focused node.
TEST_F(TreeDialogFixture, TextNamingNoNodeOpensWithOnlyTheFirstNodeFocused) {
  Combo->SetText("Cymbal");
  bool TreeHasKeys = false;
  TTreeNode* Selected = nullptr;
  std::string Focused;
  int MarkDots = 0, Width = 0;
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarTreeViewComboDialog", [&](TCustomForm* F) {
    TdxBarTreeView* Tree = Of(F)->GetTreeView();
    TreeHasKeys = GetFocus() == Tree->GetHandle();
    Selected = Tree->GetSelected();
    Focused = Tree->GetFocusedNode() ? Tree->GetFocusedNode()->GetText() : "";
    RECT R{};
    HTREEITEM First = Tree->GetItems()->GetFirstNode()->GetItemId();
    std::memcpy(&R, &First, sizeof First);
    SendMessageW(Tree->GetHandle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&R));
    Width = R.right - R.left;
    UpdateWindow(Tree->GetHandle());
    HDC DC = GetDC(Tree->GetHandle());
    // Samples the top pixel row of the label. A dotted rectangle colours about every second pixel:
    // on a label 40 wide that is some 20 marks, above 3 and below the limit of 30, whereas a
    // filled selection would mark nearly all 40.
    for (int X = R.left; X < R.right; ++X) MarkDots += GetPixel(DC, X, R.top) != GetSysColor(COLOR_WINDOW);
    ReleaseDC(Tree->GetHandle(), DC);
    ClickButton(Of(F)->GetOkButton());
  }));
  EXPECT_TRUE(TreeHasKeys);
  EXPECT_GT(MarkDots, 3) << "the focused node shows its focus rectangle";
  EXPECT_LT(MarkDots, Width * 3 / 4) << "dotted, not filled as a selected node";
  EXPECT_EQ(nullptr, Selected);
  EXPECT_EQ("Sounds", Focused);
  EXPECT_EQ("Cymbal", Combo->GetText());
  // The text is still "Cymbal", so the dialog opens in the same state again. Down must select the
  // focused Sounds itself and not step on to Drums.
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarTreeViewComboDialog", [&](TCustomForm* F) {
    Key(Of(F)->GetTreeView()->GetHandle(), VK_DOWN);
    ClickButton(Of(F)->GetOkButton());
  }));
  EXPECT_EQ("Sounds", Combo->GetText());
}

TEST_F(TreeDialogFixture, DoubleClickChoosesUnlessRefusedAndCancelKeepsTheText) {
  Combo->SetText("Bass");
  Refuse = true;
  Combo->OnCanSelectNode = Bind(this, &TreeDialogFixture::CanSelect);
  bool OpenAfterRefusal = false;
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarTreeViewComboDialog", [&](TCustomForm* F) {
    TdxBarTreeView* Tree = Of(F)->GetTreeView();
    // Looked up in the dialog's own tree, because the click needs a node whose item handle belongs
    // to that window.
    TTreeNode* Echo = Tree->FindNodeByText("Echo");
    DoubleClickNode(Tree, Echo);
    // The refused double click must leave the modal result unset. The same double click on the
    // same node is then repeated with only the verdict changed, so the handler alone makes the
    // difference.
    OpenAfterRefusal = F->GetModalResult() == mrNone;
    Refuse = false;
    DoubleClickNode(Tree, Echo);
  }));
  EXPECT_TRUE(OpenAfterRefusal);
  EXPECT_EQ("Echo", Combo->GetText());
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarTreeViewComboDialog", [&](TCustomForm* F) {
    // Up goes from Echo to its parent Effects, and Cancel must discard that.
    Key(Of(F)->GetTreeView()->GetHandle(), VK_UP);
    ClickButton(Of(F)->GetCancelButton());
  }));
  EXPECT_EQ("Echo", Combo->GetText());
}

TEST_F(TreeDialogFixture, TheDialogsTreeStartsAtTheDropDownsSizeAndItsResizingIsKept) {
  Combo->SetDropDownWidth(180);
  Combo->SetDropDownHeight(160);
  SIZE Start{}, Resized{};
  RECT Ok{}, Client{};
  ASSERT_TRUE(ClickAnswered(Combo, "TdxBarTreeViewComboDialog", [&](TCustomForm* F) {
    TdxBarTreeView* Tree = Of(F)->GetTreeView();
    Start = SIZE{Tree->GetClientWidth(), Tree->GetClientHeight()};
    // The form grows by 40 and 30 and the tree must take up all of it, going from 180 x 160 to 220
    // x 190 inside its border.
    F->SetBounds(F->GetLeft(), F->GetTop(), F->GetWidth() + 40, F->GetHeight() + 30);
    Resized = SIZE{Tree->GetClientWidth(), Tree->GetClientHeight()};
    Ok = Of(F)->GetOkButton()->GetBoundsRect();
    Client = F->GetClientRect();
    ClickButton(Of(F)->GetOkButton());
  }));
  EXPECT_EQ(180, Start.cx);
  EXPECT_EQ(160, Start.cy);
  EXPECT_EQ(Start.cx + 40, Resized.cx);
  EXPECT_EQ(Start.cy + 30, Resized.cy);
  // The gap right of OK equals the gap above it: with a client width of 300 and OK's top at 8, its
  // right edge must be at 292.
  EXPECT_EQ(Client.right - Ok.top, Ok.right) << "OK keeps to the right edge, one margin in";
  // Checked after the dialog has closed: the combo's drop-down tree takes over the size that the
  // dialog's tree was given.
  EXPECT_EQ(Resized.cx, Combo->GetTreeView()->GetClientWidth());
  EXPECT_EQ(Resized.cy, Combo->GetTreeView()->GetClientHeight());
}

}  // namespace
