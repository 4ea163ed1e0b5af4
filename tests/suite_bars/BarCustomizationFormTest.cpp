// The Customize dialog of a manager in customizing mode: one form per process,
// its window frame, the toolbars list's check boxes, rename and new toolbars,
// deleting and moving what a list selects, and the options page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/BitBtn.h"
#include "framework/Bitmap.h"
#include "framework/Button.h"
#include "framework/Exceptions.h"
#include "framework/ListControls.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/Screen.h"
#include "framework/Unicode.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarCheckableButton.h"
#include "suite/bars/BarComponents.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarControlContainer.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarCustomizationForm.h"
#include "suite/bars/BarCustomizationLists.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarDragInfo.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarLargeButton.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarRunTimeSelection.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/BarUnit.h"
#include "suite/bars/BarXPPainter.h"
#include "suite/bars/Bars.h"
#include "suite/common/ComponentList.h"
#include "suite/common/SuiteException.h"
#include "suite/common/ThemeManager.h"
#include "suite/common/WindowUtils.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestDesigner.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/support/MessageBoxWords.h"
#include "tests/support/Screenshot.h"

namespace {
struct CustomizeFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TdxBar* Standard = nullptr;
  TdxBar* Mine = nullptr;
  std::vector<TdxBarItem*> Commands;

  void AddControls() override {
    M = NewManager();
    M->SetHideFloatingBarsWhenInactive(false);
    Standard = AddBar("Standard", true);
    Mine = AddBar("Mine", false);
    M->GetCategories()->Add("Edit");
    for (const char* Caption : {"Cut", "Copy", "Paste"}) {
      TdxBarItem* Item = TdxBarButton::Create(M);
      Item->SetCaption(Caption);
      Item->SetDescription(std::string(Caption) + " the selection");
      Item->SetCategory(1);
      Commands.push_back(Item);
    }
  }
  TdxBar* AddBar(const std::string& Caption, bool Predefined) {
    TdxBar* Bar = M->GetBars()->Add();
    Bar->SetCaption(Caption);
    Bar->SetPredefined(Predefined);
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    return Bar;
  }
  void TearDown() override {
    if (M->IsCustomizing()) M->SetCustomizing(false);
    Free(M);
    BarFormFixture::TearDown();
  }
  TdxBarCustomizationForm* Open() {
    M->SetCustomizing(true);
    Pump();
    return dynamic_cast<TdxBarCustomizationForm*>(ActiveCustomizationForm());
  }
  // The Commands page with the category of that row chosen, as a user clicks it.
  static void ShowCommandsOf(TdxBarCustomizationForm* F, int Category) {
    F->ShowCommandsPage();
    F->lbCategories->SetItemIndex(Category);
    F->lbCategories->Click();
  }
  // The dialog in front on the commands of the "Edit" category, with Mine's window shown.
  TdxBarCustomizationForm* OpenOnEditCommands() {
    TdxBarCustomizationForm* F = Open();
    if (!F) return nullptr;
    ShowCommandsOf(F, 1);
    SetForegroundWindow(F->GetHandle());
    Pump();
    TCustomdxBarControl* Bar = Mine->GetBarControl();
    return Bar && Bar->HandleAllocated() && IsWindowVisible(Bar->GetHandle()) ? F : nullptr;
  }
  static std::vector<std::string> Rows(TListBox* L) {
    std::vector<std::string> R;
    for (int I = 0; I < L->GetItems()->GetCount(); ++I) R.push_back(L->GetItems()->GetStrings(I));
    return R;
  }
};

TEST_F(CustomizeFixture, OneFormPerProcessOwnedByTheManagersFormWhichItDisables) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  HWND W = F->GetHandle();
  EXPECT_EQ(0x84CC0000u, static_cast<DWORD>(GetWindowLongPtrW(W, GWL_STYLE)) & 0x84CC0000u);
  EXPECT_EQ(257u, static_cast<DWORD>(GetWindowLongPtrW(W, GWL_EXSTYLE)) & 257u);
  EXPECT_EQ(2080u, static_cast<DWORD>(GetClassLongPtrW(W, GCL_STYLE)) & 2080u);
  EXPECT_EQ(Form->GetHandle(), GetWindow(W, GW_OWNER));
  EXPECT_FALSE(IsWindowEnabled(Form->GetHandle())) << "the manager's form is disabled while the dialog shows";
  EXPECT_NE(nullptr, dynamic_cast<TdxBarRunTimeSelectionController*>(M->GetDesigner()));

  // Another manager cannot open a second form.
  TForm* OtherForm = TForm::Create(nullptr);
  TdxBarManager* Other = NewManager(OtherForm);
  Other->SetCustomizing(true);
  EXPECT_EQ(F, ActiveCustomizationForm());
  EXPECT_FALSE(Other->IsCustomizing());
  Free(Other);
  Free(OtherForm);

  // Closing the dialog ends customizing mode and gives everything back.
  F->BClose->Click();
  Pump();
  EXPECT_EQ(nullptr, ActiveCustomizationForm());
  EXPECT_FALSE(IsWindow(W));
  EXPECT_FALSE(M->IsCustomizing());
  EXPECT_TRUE(IsWindowEnabled(Form->GetHandle()));
  EXPECT_EQ(nullptr, M->GetDesigner());
}

// Another manager's form and its floating bar cannot be used while the dialog
// shows; the customized manager's floating bars can (commands are dragged onto them).
TEST_F(CustomizeFixture, ShowingDisablesTheOtherManagersFormsAndFloatingBars) {
  TForm* OtherForm = TForm::Create(nullptr);
  OtherForm->SetBounds(40, 40, 300, 200);
  OtherForm->Show();
  TdxBarManager* Other = NewManager(OtherForm);
  Other->SetHideFloatingBarsWhenInactive(false);
  TdxBar* Floats[2] = {Other->GetBars()->Add(), M->GetBars()->Add()};
  for (TdxBar* Bar : Floats) {
    Bar->SetDockingStyle(dsNone);
    Bar->GetItemLinks()->AddItem(Commands[0]);
    Bar->SetVisible(true);
  }
  Pump();
  auto Enabled = [](TdxBar* Bar) { return static_cast<bool>(IsWindowEnabled(Bar->GetBarControl()->GetHandle())); };
  ASSERT_TRUE(Floats[0]->GetBarControl() && Floats[1]->GetBarControl());
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  EXPECT_FALSE(IsWindowEnabled(OtherForm->GetHandle()));
  EXPECT_FALSE(IsWindowEnabled(Form->GetHandle()));
  EXPECT_FALSE(Enabled(Floats[0]));
  EXPECT_TRUE(Enabled(Floats[1]));
  F->BClose->Click();
  Pump();
  EXPECT_TRUE(IsWindowEnabled(OtherForm->GetHandle()));
  EXPECT_TRUE(IsWindowEnabled(Form->GetHandle()));
  EXPECT_TRUE(Enabled(Floats[0]));
  Free(Other);
  Free(OtherForm);
}

TEST_F(CustomizeFixture, ResizesOnlyVerticallyAndNeverBelowItsFirstHeight) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  RECT R;
  GetWindowRect(F->GetHandle(), &R);
  const int MidX = (R.left + R.right) / 2, MidY = (R.top + R.bottom) / 2;
  const struct {
    POINT At;
    LRESULT Hit;
  } Cases[] = {
      {{R.left + 1, MidY}, HTCLIENT},         {{R.right - 2, MidY}, HTCLIENT},
      {{R.left + 1, R.top + 1}, HTTOP},       {{R.right - 2, R.top + 1}, HTTOP},
      {{R.left + 1, R.bottom - 2}, HTBOTTOM}, {{R.right - 2, R.bottom - 2}, HTBOTTOM},
      {{MidX, R.bottom - 2}, HTBOTTOM},       {{MidX, R.top + 1}, HTTOP},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(C.Hit, SendMessageW(F->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(C.At.x, C.At.y)))
        << C.At.x - R.left << "," << C.At.y - R.top;
  const int First = R.bottom - R.top;
  F->SetBounds(F->GetLeft(), F->GetTop(), F->GetWidth(), First - 60);
  EXPECT_EQ(First, F->GetHeight());
  F->SetBounds(F->GetLeft(), F->GetTop(), F->GetWidth(), First + 60);
  EXPECT_EQ(First + 60, F->GetHeight());
}

// Clicks the bars list at the row's check box or caption, once or twice.
void ClickRow(TdxBarCustomizationListBox* L, int Row, bool OnBox, bool Double) {
  RECT R = L->ItemRect(Row);
  int X = OnBox ? R.left + (R.bottom - R.top) / 2 : R.left + (R.bottom - R.top) + 20;
  LPARAM At = MAKELPARAM(X, (R.top + R.bottom) / 2);
  SendMessageW(L->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, At);
  SendMessageW(L->GetHandle(), WM_LBUTTONUP, 0, At);
  if (Double) {
    SendMessageW(L->GetHandle(), WM_LBUTTONDBLCLK, MK_LBUTTON, At);
    SendMessageW(L->GetHandle(), WM_LBUTTONUP, 0, At);
  }
  Pump();
}

TEST_F(CustomizeFixture, ToolbarCheckBoxTakesSingleClicksAndTheCaptionDoubleClicks) {
  TdxBar* Hidden = AddBar("Hidden", false);
  Hidden->SetHidden(true);
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  EXPECT_EQ((std::vector<std::string>{"Standard", "Mine"}), Rows(F->lbBarsList)) << "hidden bars are not listed";
  const struct {
    bool OnBox, Double, Toggles;
  } Cases[] = {
      {true, false, true},    // single click on the box
      {false, false, false},  // single click on the caption
      {false, true, true},    // double click on the caption: once
      {true, true, true},     // double click on the box: the first click only
  };
  for (const auto& C : Cases) {
    bool Before = Mine->GetVisible();
    ClickRow(F->lbBarsList, 1, C.OnBox, C.Double);
    EXPECT_EQ(C.Toggles ? !Before : Before, Mine->GetVisible()) << C.OnBox << C.Double;
  }
  EXPECT_EQ(Mine, F->SelectedObjectOf(F->lbBarsList));
}

// A toolbar's caption follows its check box, 2 pixels in; in a list aligned right
// to left it ends 2 pixels before the row's right end.
TEST_F(CustomizeFixture, RightToLeftTheToolbarsCaptionEndsAtTheRowsRight) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  TListBox* L = F->lbBarsList;
  // The columns the caption of row 1 ("Mine", not selected) covers on screen.
  auto CaptionSpan = [&] {
    L->Invalidate();
    L->Update();
    Pump();
    RECT R{};
    SendMessageW(L->GetHandle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&R));
    const int Square = R.bottom - R.top;
    MapWindowPoints(L->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
    const std::vector<COLORREF> Pixels = ScreenPixels(R);
    const int Width = R.right - R.left;
    const COLORREF Back = ColorToRGB(L->GetColor());
    std::pair<int, int> Span{Width, -1};
    for (size_t I = 0; I < Pixels.size(); ++I) {
      int X = static_cast<int>(I) % Width;
      if (X >= Square && Pixels[I] != Back) Span = {std::min(Span.first, X), std::max(Span.second, X)};
    }
    return std::tuple{Span.first, Span.second, Square, Width};
  };
  auto [Left, Right, Square, Width] = CaptionSpan();
  EXPECT_GE(Left, Square + 2);
  EXPECT_LE(Left, Square + 4);
  EXPECT_LT(Right, Width / 2);
  L->SetBiDiMode(bdRightToLeft);
  std::tie(Left, Right, Square, Width) = CaptionSpan();
  EXPECT_LE(Right, Width - 3);
  EXPECT_GE(Right, Width - 5);
  EXPECT_GT(Left, Width / 2);
}

TEST_F(CustomizeFixture, RenameAndDeleteAreOnlyForToolbarsTheUserMade) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  for (auto [Bar, Enabled] : {std::pair{Standard, false}, std::pair{Mine, true}}) {
    ClickRow(F->lbBarsList, Bar == Standard ? 0 : 1, false, false);
    EXPECT_EQ(Bar, M->GetDesigner() ? F->SelectedObjectOf(F->lbBarsList) : nullptr);
    EXPECT_EQ(Enabled, F->aRenameToolBar->GetEnabled()) << Bar->GetCaption();
    EXPECT_EQ(Enabled, static_cast<bool>(IsWindowEnabled(F->BBarRename->GetHandle()))) << Bar->GetCaption();
    EXPECT_EQ(Enabled, static_cast<bool>(IsWindowEnabled(F->BBarDelete->GetHandle()))) << Bar->GetCaption();
  }
}

// The edit box among a dialog's child windows (null when it has none).
HWND EditOf(HWND Dialog) {
  for (HWND W = FindWindowExW(Dialog, nullptr, nullptr, nullptr); W; W = FindWindowExW(Dialog, W, nullptr, nullptr)) {
    wchar_t Class[32]{};
    GetClassNameW(W, Class, 32);
    if (std::wstring(Class).find(L"EDIT") != std::wstring::npos ||
        std::wstring(Class).find(L"Edit") != std::wstring::npos)
      return W;
  }
  return nullptr;
}

std::string TextOfWindow(HWND W) {
  wchar_t Text[256]{};
  GetWindowTextW(W, Text, 256);
  return WideToUtf8(Text);
}

// Runs once the modal name dialog is up: notes its edit's text and its owner
// window, and presses Enter.
std::string SeenName;
HWND SeenOwner = nullptr;
void CALLBACK ConfirmNameDialog(HWND, UINT, UINT_PTR Id, DWORD) {
  HWND Dialog = GetActiveWindow();
  HWND Edit = EditOf(Dialog);
  if (!Edit) return;
  KillTimer(nullptr, Id);
  SeenName = TextOfWindow(Edit);
  SeenOwner = GetWindow(Dialog, GW_OWNER);
  Tap(VK_RETURN);
}

// The questions a step puts up as message boxes, each answered with Answer.
std::vector<std::wstring> Questions;
int QuestionAnswer = IDOK;
std::vector<std::wstring> AnsweringQuestions(int Answer, const std::function<void()>& Step) {
  Questions.clear();
  QuestionAnswer = Answer;
  UINT_PTR Timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND Wnd, LPARAM) -> BOOL {
          wchar_t Class[16]{};
          GetClassNameW(Wnd, Class, 16);
          if (std::wstring(Class) != L"#32770" || !IsWindowVisible(Wnd)) return TRUE;
          Questions.push_back(MessageBoxWideWords(Wnd));
          PostMessageW(Wnd, WM_COMMAND, QuestionAnswer, 0);
          return FALSE;
        },
        0);
  });
  Step();
  KillTimer(nullptr, Timer);
  Pump();
  return Questions;
}

// Resetting a toolbar asks first, through the manager, whether callers or the
// dialog's Reset button do it: Cancel keeps the changes, OK brings back the
// toolbar the form was loaded with. Renaming or resetting no toolbar does nothing.
TEST_F(CustomizeFixture, ResetAsksFirstAndNoToolbarIsNeitherRenamedNorReset) {
  // The stored state names the items of the links.
  Commands[0]->SetName("CutButton");
  Commands[1]->SetName("CopyButton");
  Standard->GetItemLinks()->AddItem(Commands[0]);
  M->SaveInitialState();
  Standard->GetItemLinks()->AddItem(Commands[1]);
  const std::wstring Question = L"Are you sure you want to reset the changes made to the 'Standard' toolbar?";
  EXPECT_EQ(std::vector<std::wstring>{Question}, AnsweringQuestions(IDCANCEL, [&] { M->AskResetBar(Standard); }));
  EXPECT_EQ(2, Standard->GetItemLinks()->GetCount()) << "Cancel keeps the changes";

  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  ClickRow(F->lbBarsList, 0, false, false);
  ASSERT_EQ(Standard, F->SelectedObjectOf(F->lbBarsList));
  EXPECT_EQ(std::vector<std::wstring>{Question}, AnsweringQuestions(IDOK, [&] { F->aResetToolBar->Execute(); }));
  ASSERT_EQ(1, Standard->GetItemLinks()->GetCount());
  EXPECT_EQ(Commands[0], Standard->GetItemLinks()->GetLink(0)->GetItem());

  EXPECT_TRUE(AnsweringQuestions(IDOK, [&] {
                M->AskRenameBar(nullptr);
                M->AskResetBar(nullptr);
                Settle();
              }).empty());
}

TEST_F(CustomizeFixture, NewToolbarIsNamedInTheNameDialogAndSelected) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  SeenName.clear();
  SeenOwner = nullptr;
  SetForegroundWindow(F->GetHandle());
  UINT_PTR Timer = SetTimer(nullptr, 0, 100, ConfirmNameDialog);
  F->BBarNew->Click();
  KillTimer(nullptr, Timer);
  Pump();
  EXPECT_EQ("Custom 1", SeenName);
  EXPECT_EQ(F->GetHandle(), SeenOwner) << "the dialog belongs to the window it was opened from";
  ASSERT_EQ(3, M->GetBars()->NumberOfItems());
  TdxBar* Made = M->GetBars()->GetBar(2);
  EXPECT_EQ("Custom 1", Made->GetCaption());
  EXPECT_FALSE(Made->IsPredefined());
  EXPECT_EQ((std::vector<std::string>{"Standard", "Mine", "Custom 1"}), Rows(F->lbBarsList));
  EXPECT_EQ(Made, F->SelectedObjectOf(F->lbBarsList));
  EXPECT_TRUE(F->aRenameToolBar->GetEnabled());
}

TEST_F(CustomizeFixture, DeletingTheSelectedToolbarSelectsTheNextAndAnotherCanBeSelected) {
  TdxBar* Third = AddBar("Third", false);
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  ClickRow(F->lbBarsList, 1, false, false);
  ASSERT_EQ(Mine, F->SelectedObjectOf(F->lbBarsList));
  M->SetModified(false);
  F->DeleteSelectedObjects(F->lbBarsList, true);
  Pump();
  EXPECT_EQ(2, M->GetBars()->NumberOfItems());
  EXPECT_EQ((std::vector<std::string>{"Standard", "Third"}), Rows(F->lbBarsList));
  EXPECT_EQ(Third, F->SelectedObjectOf(F->lbBarsList));
  EXPECT_TRUE(M->GetModified());
  ClickRow(F->lbBarsList, 0, false, false);
  TOwned<TObjectList> Selection(TObjectList::Create(false));
  M->GetDesignerSelection(Selection.get());
  ASSERT_EQ(1, Selection->GetCount());
  EXPECT_EQ(Standard, Selection->GetItem(0));
}

// A refilled list keeps its top row, then brings its selected row into view.
TEST_F(CustomizeFixture, ARefilledListBringsItsSelectionIntoView) {
  for (int I = 0; I < 40; ++I) {
    TdxBarItem* Item = TdxBarButton::Create(M);
    Item->SetCaption("Command " + std::to_string(I));
    Item->SetCategory(1);
    Commands.push_back(Item);
  }
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  ShowCommandsOf(F, 1);
  TListBox* L = F->lbItems;
  const HWND W = L->GetHandle();
  auto InView = [&](TObject* Object) {
    int Row = L->GetItems()->IndexOfObject(Object);
    int Top = static_cast<int>(SendMessageW(W, LB_GETTOPINDEX, 0, 0));
    int Rows = QueryClientRect(W).bottom / static_cast<int>(SendMessageW(W, LB_GETITEMHEIGHT, 0, 0));
    return Row >= Top && Row < Top + Rows;
  };
  TdxBarItem* Last = Commands.back();
  F->SelectObject(Last);
  Pump();
  ASSERT_EQ(Last, F->SelectedObjectOf(L));
  ASSERT_TRUE(InView(Last)) << "a selection comes into view";
  SendMessageW(W, LB_SETTOPINDEX, 0, 0);  // the user scrolls back up
  ASSERT_FALSE(InView(Last));
  F->RefreshList(L, nullptr, 0);
  EXPECT_EQ(Last, F->SelectedObjectOf(L));
  EXPECT_TRUE(InView(Last));
  TdxBarItem* First = Commands[0];
  F->SelectObject(First);
  Pump();
  F->RefreshList(L, nullptr, 0);
  EXPECT_TRUE(InView(First));
  EXPECT_EQ(0, SendMessageW(W, LB_GETTOPINDEX, 0, 0)) << "a top row that shows the selection stays";
}

TEST_F(CustomizeFixture, CommandsOfTheChosenCategoryWithTheirDescription) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  ShowCommandsOf(F, 1);
  EXPECT_EQ((std::vector<std::string>{"Cut", "Copy", "Paste"}), Rows(F->lbItems));
  RECT R = F->lbItems->ItemRect(1);
  SendMessageW(F->lbItems->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, (R.top + R.bottom) / 2));
  SendMessageW(F->lbItems->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(30, (R.top + R.bottom) / 2));
  Pump();
  EXPECT_EQ(Commands[1], F->SelectedObjectOf(F->lbItems));
  EXPECT_EQ("Copy the selection", F->DescriptionLabel->GetCaption());
  EXPECT_TRUE(M->IsObjectDesignSelected(Commands[1]));
  EXPECT_TRUE(F->aMoveUpItem->GetEnabled());
  EXPECT_TRUE(F->aMoveDownItem->GetEnabled());

  // A command renamed while the list shows it changes its row at once; the
  // selection stays.
  Commands[1]->SetCaption("Duplicate");
  EXPECT_EQ((std::vector<std::string>{"Cut", "Duplicate", "Paste"}), Rows(F->lbItems));
  EXPECT_EQ(Commands[1], F->SelectedObjectOf(F->lbItems));
}

// A command that hosts a control of the form is no command to place: the list
// leaves it out at run time.
TEST_F(CustomizeFixture, ControlContainersAreLeftOutOfTheCommandsList) {
  auto* Host = TdxBarControlContainerItem::Create(M);
  Host->SetCaption("Host");
  Host->SetCategory(1);
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  ShowCommandsOf(F, 1);
  EXPECT_EQ((std::vector<std::string>{"Cut", "Copy", "Paste"}), Rows(F->lbItems));
}

// The commands list's own actions: the sub-menu editor opens for a sub-item only,
// and Clear, once its question is answered, deletes every command of the category.
TEST_F(CustomizeFixture, SubMenuEditorAndClearActOnTheCommandsList) {
  TdxBarSubItem* Sub = TdxBarSubItem::Create(M);
  Sub->SetCaption("More");
  Sub->SetCategory(1);
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  ShowCommandsOf(F, 1);
  ASSERT_EQ((std::vector<std::string>{"Cut", "Copy", "Paste", "More"}), Rows(F->lbItems));
  auto Choose = [&](int Row) {
    RECT R = F->lbItems->ItemRect(Row);
    SendMessageW(F->lbItems->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, (R.top + R.bottom) / 2));
    SendMessageW(F->lbItems->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(30, (R.top + R.bottom) / 2));
    Pump();
  };
  Choose(0);
  EXPECT_FALSE(F->aSubMenuEditor->GetEnabled()) << "a button has no menu to edit";
  Choose(3);
  ASSERT_TRUE(F->aSubMenuEditor->GetEnabled());
  F->aSubMenuEditor->Execute();
  Pump();
  EXPECT_NE(nullptr, ActiveSubMenuEditor());

  ASSERT_TRUE(F->aClearItemList->GetEnabled());
  EXPECT_EQ(std::vector<std::wstring>{L"Are you sure you want to delete all commands in the 'Edit' category?"},
            AnsweringQuestions(IDOK, [&] { F->aClearItemList->Execute(); }));
  EXPECT_TRUE(Rows(F->lbItems).empty());
  EXPECT_EQ(0, M->ItemList()->GetCount()) << "every command of the category is gone";
  EXPECT_EQ(nullptr, ActiveSubMenuEditor()) << "the editor goes with its sub-item";
  EXPECT_FALSE(F->aClearItemList->GetEnabled());
  Commands.clear();
}

// The help button: the manager's event first, then the application's help for
// the manager's context, only when it has one.
TEST_F(CustomizeFixture, HelpButtonRaisesTheEventAndAsksForTheManagersHelpContext) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  std::vector<std::string> Heard;
  struct TSpy {
    std::vector<std::string>* Heard;
    void Event(TObject*) { Heard->push_back("event"); }
    bool Help(WORD Command, std::intptr_t Data, bool&) {
      Heard->push_back("help " + std::to_string(Command) + " " + std::to_string(Data));
      return true;
    }
  } Spy{&Heard};
  M->OnHelpButtonClick = Bind(&Spy, &TSpy::Event);
  THelpEvent SavedHelp = Application->OnHelp;
  Application->OnHelp = Bind(&Spy, &TSpy::Help);
  F->BHelp->Click();
  EXPECT_EQ((std::vector<std::string>{"event"}), Heard);
  M->SetHelpContext(77);
  F->BHelp->Click();
  Application->OnHelp = SavedHelp;
  EXPECT_EQ((std::vector<std::string>{"event", "event", "help " + std::to_string(HELP_CONTEXT) + " 77"}), Heard);
}

TEST_F(CustomizeFixture, WheelOverAnUnfocusedListScrollsIt) {
  for (int I = 0; I < 30; ++I) {
    TdxBarItem* Item = TdxBarButton::Create(M);
    Item->SetCaption("Extra " + std::to_string(I));
    Item->SetCategory(1);
  }
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  ShowCommandsOf(F, 1);
  SetForegroundWindow(F->GetHandle());
  F->BClose->SetFocus();
  Pump();
  RECT R;
  GetWindowRect(F->lbItems->GetHandle(), &R);
  SetCursorPos((R.left + R.right) / 2, (R.top + R.bottom) / 2);
  // The focused button passes the wheel on to its parents.
  SendMessageW(F->BClose->GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
               MAKELPARAM((R.left + R.right) / 2, (R.top + R.bottom) / 2));
  Pump();
  UINT Lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  EXPECT_EQ(static_cast<LRESULT>(Lines), SendMessageW(F->lbItems->GetHandle(), LB_GETTOPINDEX, 0, 0));
  EXPECT_EQ(0, SendMessageW(F->lbCategories->GetHandle(), LB_GETTOPINDEX, 0, 0));
}

// Counts refills of a list behind the helper that took its window procedure.
struct TRefillSpy {
  TWndMethod Saved;
  int Refills = 0;
  void WndProc(TMessage& Message) {
    if (Message.Msg == dxWM_LB_SYNCHRONIZE() && Message.WParam == 0) ++Refills;
    Saved(Message);
  }
};

TEST_F(CustomizeFixture, QueuedListRefreshesRunOnceAndHelpersGiveTheWindowProcedureBack) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  TRefillSpy Spy{F->lbItems->WindowProc};
  F->lbItems->WindowProc = Bind(&Spy, &TRefillSpy::WndProc);
  for (int I = 0; I < 3; ++I) F->PostListRefresh(F->lbItems);
  Pump();
  EXPECT_EQ(1, Spy.Refills);
  F->lbItems->WindowProc = Spy.Saved;

  TdxBarCustomizationListBox* L = Add<TdxBarCustomizationListBox>({0, 0, 100, 100});
  TWndMethod Original = L->WindowProc;
  auto* Helper = TdxBarCustomizationFormItemsListHelper::Create(F, L);
  EXPECT_FALSE(L->WindowProc == Original);
  Free(Helper);
  EXPECT_TRUE(L->WindowProc == Original);
}

// Presses the left button at From, moves past the drag threshold to To and lets go.
void DragWithMouse(POINT From, POINT To) {
  POINT Mid{(From.x + To.x) / 2, (From.y + To.y) / 2};
  INPUT In[] = {MouseInput(From, 0),
                ButtonInput(MOUSEEVENTF_LEFTDOWN),
                MouseInput({From.x + 12, From.y + 12}, 0),
                MouseInput(Mid, 0),
                MouseInput(To, 0),
                ButtonInput(MOUSEEVENTF_LEFTUP)};
  SendInput(static_cast<UINT>(std::size(In)), In, sizeof(INPUT));
  Pump();
}

TEST_F(CustomizeFixture, CommandDraggedOntoAToolbarWithTheMouseBecomesALink) {
  Mine->GetItemLinks()->AddItem(Commands[0]);
  TdxBarCustomizationForm* F = OpenOnEditCommands();
  ASSERT_NE(nullptr, F);
  TCustomdxBarControl* Bar = Mine->GetBarControl();
  // The right half of Cut, the bar's only link (its mark follows it).
  RECT CutRect = Bar->ItemScreenRect(Mine->GetItemLinks()->GetLink(0)->GetControl());
  POINT AfterCut{CutRect.right - 3, (CutRect.top + CutRect.bottom) / 2};
  RECT Paste = F->lbItems->ItemRect(2);
  POINT Row = F->lbItems->ClientToScreen(POINT{40, (Paste.top + Paste.bottom) / 2});
  M->SetModified(false);

  // Let go away from every bar: nothing changes.
  DragWithMouse(Row, POINT{Row.x, Row.y + 400});
  EXPECT_EQ(1, Mine->GetItemLinks()->GetCount());
  EXPECT_FALSE(M->GetModified());

  // Far enough apart in time that the second press is no double click.
  Sleep(GetDoubleClickTime() + 50);
  DragWithMouse(Row, AfterCut);
  ASSERT_EQ(2, Mine->GetItemLinks()->GetCount());
  EXPECT_EQ(Commands[0], Mine->GetItemLinks()->GetLink(0)->GetItem());
  EXPECT_EQ(Commands[2], Mine->GetItemLinks()->GetLink(1)->GetItem());
  EXPECT_TRUE(M->GetModified());
  EXPECT_EQ(Commands[2], F->SelectedObjectOf(F->lbItems));
}

// While the Customize dialog is open, a bar window given the focus hands it to
// the dialog and stays in front of it.
TEST_F(CustomizeFixture, ABarWindowGivenTheFocusHandsItToTheCustomizeDialog) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  RECT Dialog = QueryWindowRect(F->GetHandle());
  Mine->SetFloatLeft(Dialog.left + 20);
  Mine->SetFloatTop(Dialog.top + 40);
  Mine->SetDockingStyle(dsNone);
  Mine->SetVisible(true);
  Pump();
  TCustomdxBarControl* Bar = Mine->GetBarControl();
  ASSERT_TRUE(Bar && Bar->HandleAllocated() && IsWindowVisible(Bar->GetHandle()));
  SetWindowPos(F->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  POINT Over = CentreOf(QueryWindowRect(Bar->GetHandle()));
  ASSERT_NE(Bar->GetHandle(), WindowFromPoint(Over)) << "the dialog does not cover the bar";
  ::SetFocus(Bar->GetHandle());
  Pump();
  HWND Focus = GetFocus();
  EXPECT_TRUE(Focus == F->GetHandle() || IsChild(F->GetHandle(), Focus)) << "the focus is elsewhere";
  EXPECT_EQ(Bar->GetHandle(), WindowFromPoint(Over)) << "the bar stays behind the dialog";
}

// A command let go in the free part of a row lands there: past its last button
// after it, above a short button that a large one beside it makes stand in a tall
// row beside that button.
TEST_F(CustomizeFixture, ACommandLetGoBesideTheButtonsOfARowLandsThere) {
  EnsureBarExtItemsUnit();
  Mine->SetWholeRow(true);
  Mine->GetItemLinks()->AddItem(Commands[0]);
  TdxBarLargeButton* Export = TdxBarLargeButton::Create(M);
  Export->SetCaption("Export");
  TOwned<TBitmap> Glyph(TBitmap::Create());
  Glyph->SetSize(32, 32);
  Export->SetLargeGlyph(Glyph.get());
  Mine->GetItemLinks()->AddItem(Export);
  TdxBarCustomizationForm* F = OpenOnEditCommands();
  ASSERT_NE(nullptr, F);
  TCustomdxBarControl* Bar = Mine->GetBarControl();
  RECT Client = Bar->GetClientRect();
  RECT Cut = Mine->GetItemLinks()->GetLink(0)->GetItemRect();
  RECT Large = Mine->GetItemLinks()->GetLink(1)->GetItemRect();
  ASSERT_LT(Large.right + 30, Client.right) << "no free room on the row";
  ASSERT_GT(Cut.top, Large.top + 3) << "Cut is not shorter than its row";
  RECT Paste = F->lbItems->ItemRect(2);
  POINT Row = F->lbItems->ClientToScreen(POINT{40, (Paste.top + Paste.bottom) / 2});
  DragWithMouse(Row, Bar->ClientPointToScreen(POINT{(Large.right + Client.right) / 2, (Large.top + Large.bottom) / 2}));
  ASSERT_EQ(3, Mine->GetItemLinks()->GetCount()) << "let go past the last button";
  EXPECT_EQ(Commands[2], Mine->GetItemLinks()->GetLink(2)->GetItem());
  Sleep(GetDoubleClickTime() + 50);
  Cut = Mine->GetItemLinks()->GetLink(0)->GetItemRect();
  DragWithMouse(Row, Bar->ClientPointToScreen(POINT{Cut.right - 2, Cut.top - 2}));
  ASSERT_EQ(4, Mine->GetItemLinks()->GetCount()) << "let go above a short button";
  EXPECT_EQ(Commands[2], Mine->GetItemLinks()->GetLink(1)->GetItem()) << "after Cut";
  SaveScreenshot("command-dropped-beside-the-buttons");
}

// A group that starts a floating bar's second row stands below a line across the
// bar: a command let go on that line, beyond the row's buttons, becomes the first
// command of the group.
TEST_F(CustomizeFixture, ACommandLetGoOnTheLineBeforeARowsGroupStartsTheGroup) {
  TdxBarItem *Cut = Commands[0], *Copy = Commands[1], *Paste = Commands[2];
  Mine->SetVisible(false);
  Mine->GetItemLinks()->AddItem(Paste);
  Mine->GetItemLinks()->AddItem(Cut)->SetBeginGroup(true);
  Mine->SetDockingStyle(dsNone);
  POINT At = Form->ClientToScreen(POINT{20, 150});
  Mine->SetFloatLeft(At.x);
  Mine->SetFloatTop(At.y);
  Mine->SetFloatClientWidth(51);
  Mine->SetVisible(true);
  TdxBarCustomizationForm* F = OpenOnEditCommands();
  ASSERT_NE(nullptr, F);
  auto* Bar = dynamic_cast<TdxBarControl*>(Mine->GetBarControl());
  ASSERT_TRUE(Bar && Bar->IsFloating());
  RECT First = Mine->GetItemLinks()->GetLink(0)->GetItemRect(),
       Second = Mine->GetItemLinks()->GetLink(1)->GetItemRect();
  ASSERT_EQ(0, Second.left);
  ASSERT_GT(Second.top, First.bottom) << "the group starts the second row";
  std::vector<TdxBarControl::TdxGroupSeparator> Lines = Bar->GroupSeparators();
  ASSERT_EQ(1u, Lines.size());
  ASSERT_TRUE(Lines[0].Across);
  const RECT Line = Lines[0].Rect;
  ASSERT_GT(Line.right - 3, Second.right) << "no room on the line beyond the row's buttons";
  POINT Onto = Bar->ClientPointToScreen(POINT{Line.right - 3, (Line.top + Line.bottom) / 2});
  ASSERT_EQ(Bar->GetHandle(), WindowFromPoint(Onto)) << "the line is hidden";
  RECT CopyRow = F->lbItems->ItemRect(1);
  DragWithMouse(F->lbItems->ClientToScreen(POINT{40, (CopyRow.top + CopyRow.bottom) / 2}), Onto);
  SaveScreenshot("command-dropped-on-a-row-line");
  ASSERT_EQ(3, Mine->GetItemLinks()->GetCount()) << "the drop was not taken";
  std::vector<TdxBarItem*> Items;
  std::vector<bool> Groups;
  for (int I = 0; I < 3; ++I) {
    Items.push_back(Mine->GetItemLinks()->GetLink(I)->GetItem());
    Groups.push_back(Mine->GetItemLinks()->GetLink(I)->GetBeginGroup());
  }
  EXPECT_EQ((std::vector<TdxBarItem*>{Paste, Copy, Cut}), Items);
  EXPECT_EQ((std::vector<bool>{false, true, false}), Groups);
}

// Mouse and key input given in steps: the first step at once, each later one
// from a timer, so that the drag loop has taken the earlier input in between.
struct TStagedInput {
  static inline std::vector<std::function<void()>> Steps;
  static void CALLBACK Next(HWND, UINT, UINT_PTR Id, DWORD) {
    if (Steps.empty()) {
      KillTimer(nullptr, Id);
      return;
    }
    std::function<void()> Step = Steps.front();
    Steps.erase(Steps.begin());
    Step();
  }
  // Runs the steps; false when they did not all run in time.
  static bool Run(std::vector<std::function<void()>> List) {
    Steps = std::move(List);
    UINT_PTR Timer = SetTimer(nullptr, 0, 150, &Next);
    Next(nullptr, 0, Timer, 0);
    DWORD Deadline = GetTickCount() + 10000;
    while (!Steps.empty() && GetTickCount() < Deadline) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      Pump();
    }
    KillTimer(nullptr, Timer);
    bool Done = Steps.empty();
    Steps.clear();
    Settle();
    return Done;
  }
};

std::function<void()> Send(std::vector<INPUT> In) {
  return [In]() mutable { SendInput(static_cast<UINT>(In.size()), In.data(), sizeof(INPUT)); };
}
// The press at From and a move past the drag threshold: the drag starts.
std::function<void()> PressAndLeave(POINT From) {
  return Send({MouseInput(From, 0), ButtonInput(MOUSEEVENTF_LEFTDOWN), MouseInput({From.x + 8, From.y + 8}, 0)});
}

struct LinkDragFixture : CustomizeFixture {
  TdxBarCustomizationForm* F = nullptr;
  void Start() {
    Standard->GetItemLinks()->AddItem(Commands[0]);
    Standard->GetItemLinks()->AddItem(Commands[1]);
    Mine->GetItemLinks()->AddItem(Commands[2]);
    F = Open();
    ASSERT_NE(nullptr, F);
    SetForegroundWindow(F->GetHandle());
    Pump();
    M->SetModified(false);
  }
  // A point inside a link on its bar window, At (0 to 1) of its width from the left.
  static POINT On(TdxBarItemLink* Link, double At) {
    RECT R = Link->GetItemRect();
    POINT P{R.left + static_cast<int>((R.right - R.left) * At), (R.top + R.bottom) / 2};
    ClientToScreen(Link->GetControl()->GetParent()->GetHandle(), &P);
    return P;
  }
  static std::vector<TdxBarItem*> ItemsOf(TdxBar* Bar) {
    std::vector<TdxBarItem*> R;
    for (int I = 0; I < Bar->GetItemLinks()->GetCount(); ++I) R.push_back(Bar->GetItemLinks()->GetLink(I)->GetItem());
    return R;
  }
  // Drags the link from one point to another, pressing Keys while it moves.
  bool Drag(POINT From, POINT To, std::vector<INPUT> Keys = {}) {
    std::vector<INPUT> Last = Keys;
    Last.insert(Last.begin(), MouseInput(To, 0));
    Last.push_back(ButtonInput(MOUSEEVENTF_LEFTUP));
    for (const INPUT& K : Keys)
      if (!(K.ki.dwFlags & KEYEVENTF_KEYUP)) Last.push_back(KeyInput(K.ki.wVk, false));
    return TStagedInput::Run({PressAndLeave(From), Send({MouseInput({To.x + 1, To.y}, 0)}), Send(Last)});
  }
};

// Links of docked bars dragged with the mouse while the Customize dialog shows
// (the bars' form is disabled then): a move, a copy with Ctrl, a drop onto the
// link itself, a drop where no bar is, and Esc.
TEST_F(LinkDragFixture, LinksAreMovedCopiedRegroupedDeletedOrLeftAlone) {
  Start();
  TdxBarItem *Cut = Commands[0], *Copy = Commands[1], *Paste = Commands[2];
  struct Case {
    const char* What;
    int Link;  // of Standard
    bool OntoPaste;
    double At;
    std::vector<INPUT> Keys;
    std::vector<TdxBarItem*> Standard, Mine;
    bool Modified;
  };
  const Case Cases[] = {
      {"Esc", 1, true, 0.25, {KeyInput(VK_ESCAPE, true)}, {Cut, Copy}, {Paste}, false},
      {"copy with Ctrl", 1, true, 0.25, {KeyInput(VK_CONTROL, true)}, {Cut, Copy}, {Copy, Paste}, true},
      {"move after Paste", 1, true, 0.75, {}, {Cut}, {Copy, Paste, Copy}, true},
      {"let go away from the bars", 0, false, 0, {}, {}, {Copy, Paste, Copy}, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    M->SetModified(false);
    TdxBarItemLink* Dragged = Standard->GetItemLinks()->GetLink(C.Link);
    TdxBarItemLink* Target = Mine->GetItemLinks()->GetLink(Mine->GetItemLinks()->GetCount() - 1);
    RECT FormRect = F->GetBoundsRect();
    POINT To = C.OntoPaste ? On(Target, C.At) : POINT{FormRect.left + 20, FormRect.bottom + 60};
    ASSERT_TRUE(Drag(On(Dragged, 0.5), To, C.Keys));
    EXPECT_EQ(C.Standard, ItemsOf(Standard));
    EXPECT_EQ(C.Mine, ItemsOf(Mine));
    EXPECT_EQ(C.Modified, M->GetModified());
    EXPECT_FALSE(M->IsDragging());
    EXPECT_EQ(nullptr, GetCapture());
    Sleep(GetDoubleClickTime() + 50);
  }
}

// A link dragged away from the start of a group leaves the group line where it
// was: the next link takes it, or, after a first link, the next loses its own.
TEST_F(LinkDragFixture, TheGroupLineStaysWhereAMovedLinkLeaves) {
  Start();
  TdxBarItem *Cut = Commands[0], *Copy = Commands[1], *Paste = Commands[2];
  struct Case {
    const char* What;
    int Link;  // of Standard: Cut, Copy (beginning a group), Paste
    enum { ToMine, AfterPaste, Away } To;
    std::vector<TdxBarItem*> Items;
    std::vector<bool> Groups;
  };
  const Case Cases[] = {
      {"group start to another bar", 1, Case::ToMine, {Cut, Paste}, {false, true}},
      {"first link to another bar", 0, Case::ToMine, {Copy, Paste}, {false, false}},
      {"group start past the next link", 1, Case::AfterPaste, {Cut, Paste, Copy}, {false, true, false}},
      {"group start let go off the bars", 1, Case::Away, {Cut, Paste}, {false, true}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Standard->GetItemLinks()->Clear();
    Mine->GetItemLinks()->Clear();
    for (TdxBarItem* Item : {Cut, Copy, Paste}) Standard->GetItemLinks()->AddItem(Item);
    Standard->GetItemLinks()->GetLink(1)->SetBeginGroup(true);
    Mine->GetItemLinks()->AddItem(Paste);
    Pump();
    RECT FormRect = F->GetBoundsRect();
    POINT To = C.To == Case::ToMine       ? On(Mine->GetItemLinks()->GetLink(0), 0.75)
               : C.To == Case::AfterPaste ? On(Standard->GetItemLinks()->GetLink(2), 0.75)
                                          : POINT{FormRect.left + 20, FormRect.bottom + 60};
    Sleep(GetDoubleClickTime() + 50);
    ASSERT_TRUE(Drag(On(Standard->GetItemLinks()->GetLink(C.Link), 0.5), To));
    EXPECT_EQ(C.Items, ItemsOf(Standard));
    std::vector<bool> Groups;
    for (int I = 0; I < Standard->GetItemLinks()->GetCount(); ++I)
      Groups.push_back(Standard->GetItemLinks()->GetLink(I)->GetStoredBeginGroup());
    EXPECT_EQ(C.Groups, Groups);
    if (C.To == Case::ToMine) {
      EXPECT_FALSE(Mine->GetItemLinks()->GetLink(1)->GetStoredBeginGroup());
    }
  }
}

// While the drag runs, the cursor and the inverted mark show what a drop would do.
TEST_F(LinkDragFixture, CursorAndInsertionMarkFollowCtrlAndTheTarget) {
  Start();
  TdxBarItemLink* Cut = Standard->GetItemLinks()->GetLink(0);
  TdxBarItemLink* Paste = Mine->GetItemLinks()->GetLink(0);
  HWND MineWindow = Mine->GetBarControl()->GetHandle();
  RECT PasteRect = Paste->GetItemRect();
  POINT MarkPixel{PasteRect.left + 2, (PasteRect.top + PasteRect.bottom) / 2};
  auto Pixel = [&] {
    HDC DC = GetDC(MineWindow);
    COLORREF C = GetPixel(DC, MarkPixel.x, MarkPixel.y);
    ReleaseDC(MineWindow, DC);
    return C;
  };
  struct Seen {
    TdxBarDragState State;
    HCURSOR Cursor;
    COLORREF Mark;
  };
  std::vector<Seen> Log;
  auto Note = [&] { Log.push_back({M->GetDragInfo()->GetState(), GetCursor(), Pixel()}); };
  POINT Over = On(Paste, 0.25);
  RECT FormRect = F->GetBoundsRect();
  POINT Away{FormRect.left + 20, FormRect.bottom + 60};
  ASSERT_TRUE(TStagedInput::Run({PressAndLeave(On(Cut, 0.5)), Send({MouseInput(Over, 0)}), Note,
                                 Send({KeyInput(VK_CONTROL, true)}), Note, Send({KeyInput(VK_CONTROL, false)}), Note,
                                 Send({MouseInput(Away, 0)}), Note, Send({KeyInput(VK_ESCAPE, true)}),
                                 Send({KeyInput(VK_ESCAPE, false), ButtonInput(MOUSEEVENTF_LEFTUP)})}));
  ASSERT_EQ(4u, Log.size());
  EXPECT_EQ(bdsMove, Log[0].State);
  EXPECT_EQ(Screen->GetCursors(crdxBarDrag), Log[0].Cursor);
  EXPECT_EQ(bdsCopy, Log[1].State);
  EXPECT_EQ(Screen->GetCursors(crdxBarDragCopy), Log[1].Cursor);
  EXPECT_EQ(bdsMove, Log[2].State);
  EXPECT_EQ(bdsNoDrop, Log[3].State);
  EXPECT_EQ(Screen->GetCursors(crdxBarDragNoDrop), Log[3].Cursor);
  // The mark inverts the bar under it while a drop is possible, and goes with
  // it (Paste keeps the selected look it took when the drag reached it).
  COLORREF After = Pixel();
  for (int I : {0, 1, 2}) EXPECT_EQ(After ^ 0xFFFFFFu, Log[I].Mark) << I;
  EXPECT_EQ(After, Log[3].Mark);
  EXPECT_EQ(1, Mine->GetItemLinks()->GetCount());
  EXPECT_EQ(2, Standard->GetItemLinks()->GetCount());
}

// An edit on Mine, design-selected with a click while the dialog shows: a press
// on either of its ends and a drag make its link's UserWidth follow the mouse,
// never below the edit's minimum; the sizing cursor shows while it is held; a
// resize that loses the mouse to another window changes nothing.
TEST_F(LinkDragFixture, ASelectedEditIsResizedByEitherEndUnderTheSizingCursor) {
  TdxBarEdit* Find = TdxBarEdit::Create(M);
  Find->SetCaption("Find");
  Find->SetWidth(100);
  Mine->GetItemLinks()->AddItem(Find);
  Start();
  auto* Toolbar = dynamic_cast<TdxBarControl*>(Mine->GetBarControl());
  ASSERT_TRUE(Toolbar);
  auto Link = [&] { return Mine->GetItemLinks()->GetLink(0); };
  auto Edit = [&] { return dynamic_cast<TdxBarCustomEditControl*>(Link()->GetControl()); };
  auto ScreenRect = [&] { return Toolbar->ItemScreenRect(Edit()); };
  RECT R = ScreenRect();
  const int Middle = (R.top + R.bottom) / 2;
  ClickAt(POINT{(R.left + R.right) / 2, Middle});
  Wait(GetDoubleClickTime() + 50);
  ASSERT_TRUE(BarDesignControllerInstance()->IsLastSelected(Link())) << "the click selects the edit";
  const int Offset = Edit()->EditOffset();
  HCURSOR Sizing = Screen->GetCursors(crdxBarEditSizing);
  ASSERT_TRUE(Sizing);
  struct Case {
    const char* What;
    bool RightEnd;
    int By;
    bool TakeCapture;
  };
  const Case Cases[] = {{"right end, 30 wider", true, 30, false},
                        {"left end, 20 wider", false, -20, false},
                        {"right end, far left: the minimum", true, -400, false},
                        {"capture taken away", true, 40, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    R = ScreenRect();
    int UserWidth = Link()->GetUserWidth();
    POINT From{C.RightEnd ? R.right - 3 : R.left + 2, Middle};
    HCURSOR During = nullptr;
    bool Resizing = false;
    ASSERT_TRUE(TStagedInput::Run({Send({MouseInput(From, 0), ButtonInput(MOUSEEVENTF_LEFTDOWN)}),
                                   Send({MouseInput({From.x + C.By, Middle}, 0)}),
                                   [&] {
                                     During = GetCursor();
                                     Resizing = Toolbar->IsResizingItem();
                                     if (C.TakeCapture) SetCapture(F->GetHandle());
                                   },
                                   Send({ButtonInput(MOUSEEVENTF_LEFTUP)})}));
    if (GetCapture()) ReleaseCapture();
    Wait(GetDoubleClickTime() + 50);
    EXPECT_TRUE(Resizing);
    EXPECT_EQ(Sizing, During);
    EXPECT_FALSE(Toolbar->IsResizingItem());
    // The moved end follows the mouse; the other end stays.
    const int At = static_cast<int>(From.x) + C.By;
    int Wanted = std::max<int>(C.RightEnd ? At - R.left : R.right - At, Edit()->MinLength());
    if (C.TakeCapture)
      EXPECT_EQ(UserWidth, Link()->GetUserWidth());
    else
      EXPECT_EQ(Wanted - Offset, Link()->GetUserWidth());
    EXPECT_EQ(2, Mine->GetItemLinks()->GetCount()) << "no drag moved the edit";
    EXPECT_EQ(Find, Mine->GetItemLinks()->GetLink(0)->GetItem());
  }
}

// At run time a link clicked on a toolbar shows the solid selection frame; once
// another command is chosen in the dialog's list, the link is no longer
// selected and its frame goes.
TEST_F(LinkDragFixture, ALinksFrameGoesWhenTheDialogChoosesAnotherCommand) {
  Start();
  TdxBarItemLink* Cut = Standard->GetItemLinks()->GetLink(0);
  HWND Window = Cut->GetControl()->GetParent()->GetHandle();
  auto FramePixel = [&] {
    RECT R = Cut->GetItemRect();
    Pump();
    UpdateWindow(Window);
    HDC DC = GetDC(Window);
    COLORREF C = GetPixel(DC, R.left, (R.top + R.bottom) / 2);
    ReleaseDC(Window, DC);
    return C;
  };
  const COLORREF Frame = GetSysColor(COLOR_WINDOWTEXT);
  ASSERT_NE(Frame, FramePixel()) << "no frame before the click";
  ClickAt(On(Cut, 0.5));
  Wait(GetDoubleClickTime() + 50);
  ASSERT_TRUE(Cut->IsDesignSelected()) << "the click selects the link";
  ASSERT_EQ(Frame, FramePixel());
  ShowCommandsOf(F, 1);
  F->lbItems->SetItemIndex(2);
  F->lbItems->Click();
  Pump();
  EXPECT_TRUE(M->IsObjectDesignSelected(Commands[2]));
  EXPECT_FALSE(Cut->IsDesignSelected());
  EXPECT_FALSE(BarDesignControllerInstance()->IsLastSelected(Cut));
  EXPECT_NE(Frame, FramePixel()) << "the link no longer looks selected";
}

// A manager that sits on a panel of the form: while it customizes, a click on
// its toolbar reaches the toolbar all the same and selects the link there.
struct PanelCustomizeFixture : BarFormFixture {
  TPanel* Panel = nullptr;
  TdxBarManager* M = nullptr;
  TdxBar* Bar = nullptr;
  void AddControls() override {
    Panel = Add<TPanel>({20, 40, 380, 280});
    M = TdxBarManager::Create(Panel);
    M->SetHideFloatingBarsWhenInactive(false);
    Bar = M->GetBars()->Add();
    Bar->SetCaption("Panel tools");
    Bar->SetDockingStyle(dsTop);
    for (const char* Caption : {"Cut", "Copy"}) {
      TdxBarButton* B = TdxBarButton::Create(M);
      B->SetCaption(Caption);
      B->SetPaintStyle(psCaption);
      Bar->GetItemLinks()->AddItem(B);
    }
    Bar->SetVisible(true);
  }
  void TearDown() override {
    if (M->IsCustomizing()) M->SetCustomizing(false);
    Free(M);
    BarFormFixture::TearDown();
  }
};

TEST_F(PanelCustomizeFixture, AClickOnTheToolbarOfAManagerOnAPanelSelectsItsLink) {
  M->SetCustomizing(true);
  Pump();
  TdxBarCustomCustomizationForm* F = ActiveCustomizationForm();
  ASSERT_NE(nullptr, F);
  SetForegroundWindow(F->GetHandle());
  Pump();
  ASSERT_FALSE(IsWindowEnabled(Form->GetHandle()));
  TCustomdxBarControl* W = Bar->GetBarControl();
  ASSERT_TRUE(W && W->HandleAllocated());
  TdxBarItemLink* Copy = Bar->GetItemLinks()->GetLink(1);
  ASSERT_NE(Copy, W->GetSelectedLink());
  RECT R = W->ItemScreenRect(Copy->GetControl());
  POINT At{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  ASSERT_TRUE(TStagedInput::Run(
      {Send({MouseInput(At, 0), ButtonInput(MOUSEEVENTF_LEFTDOWN), ButtonInput(MOUSEEVENTF_LEFTUP)})}));
  EXPECT_EQ(Copy, W->GetSelectedLink());
  EXPECT_EQ(F->GetHandle(), GetForegroundWindow()) << "the dialog stays in front";
}

// A menu entry (sub-item) on Standard, first of its links, holding Cut and Copy.
struct MenuCustomizeFixture : LinkDragFixture {
  TdxBarSubItem* Sub = nullptr;
  void StartWithMenu(bool OnMenuBar) {
    Sub = TdxBarSubItem::Create(M);
    Sub->SetCaption("Edit");
    Sub->GetItemLinks()->AddItem(Commands[0]);
    Sub->GetItemLinks()->AddItem(Commands[1]);
    if (OnMenuBar) Standard->SetIsMainMenu(true);
    Standard->GetItemLinks()->AddItem(Sub);
    Start();
  }
  TdxBarItemLink* SubLink() { return Standard->GetItemLinks()->GetLink(0); }
  TCustomdxBarControl* Menu() { return Sub->GetItemLinks()->GetBarControl(); }
  bool MenuShown() {
    TCustomdxBarControl* W = Menu();
    return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle());
  }
  std::vector<TdxBarItem*> MenuItems() {
    std::vector<TdxBarItem*> R;
    for (int I = 0; I < Sub->GetItemLinks()->GetCount(); ++I) R.push_back(Sub->GetItemLinks()->GetLink(I)->GetItem());
    return R;
  }
  // A point in a link, At (0 to 1) of its height from the top.
  static POINT Within(TdxBarItemLink* Link, double At) {
    RECT R = Link->GetItemRect();
    POINT P{(R.left + R.right) / 2, R.top + static_cast<int>((R.bottom - R.top) * At)};
    ClientToScreen(Link->GetControl()->GetParent()->GetHandle(), &P);
    return P;
  }
  void Click(POINT P) {
    Sleep(GetDoubleClickTime() + 50);
    ASSERT_TRUE(TStagedInput::Run(
        {Send({MouseInput(P, 0), ButtonInput(MOUSEEVENTF_LEFTDOWN), ButtonInput(MOUSEEVENTF_LEFTUP)})}));
  }
  // Clicks toggle the entry's menu, and an entry of the open menu can be dragged
  // out of it like any link.
  void ClicksOpenTheMenuAndReachItsEntries() {
    TCustomdxBarControl* Bar = Standard->GetBarControl();
    for (bool Open : {true, false, true}) {
      SCOPED_TRACE(Open ? "opening click" : "closing click");
      Click(On(SubLink(), 0.5));
      EXPECT_EQ(Open, MenuShown());
      EXPECT_EQ(SubLink(), Bar->GetSelectedLink());
    }
    ASSERT_TRUE(MenuShown());
    TdxBarItemLink* Paste = Mine->GetItemLinks()->GetLink(0);
    Sleep(GetDoubleClickTime() + 50);
    ASSERT_TRUE(Drag(Within(Sub->GetItemLinks()->GetLink(1), 0.5), On(Paste, 0.75)));
    EXPECT_EQ((std::vector<TdxBarItem*>{Commands[0]}), MenuItems());
    EXPECT_EQ((std::vector<TdxBarItem*>{Commands[2], Commands[1]}), ItemsOf(Mine));
    EXPECT_TRUE(M->GetModified());
    // The toolbar that took the drop takes over from the open menu.
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(Mine->GetBarControl(), TopActiveBarControl());
  }
};

TEST_F(MenuCustomizeFixture, AClickOnAToolbarsMenuEntryOpensItsMenu) {
  StartWithMenu(false);
  ClicksOpenTheMenuAndReachItsEntries();
}

TEST_F(MenuCustomizeFixture, AClickOnAMenuBarEntryOpensItsMenu) {
  StartWithMenu(true);
  ClicksOpenTheMenuAndReachItsEntries();
}

// The menu of a sub-item the customizing tools keep for themselves (a service
// item) is used, not customized: a click on its entry runs the entry.
TEST_F(MenuCustomizeFixture, AServiceSubItemsEntryRunsWhileCustomizing) {
  int Runs = 0;
  struct TCounter {
    int* Runs;
    void Count(TObject*) { ++*Runs; }
  } Counter{&Runs};
  for (TdxBarItem* Command : {Commands[0], Commands[1]}) Command->OnClick = TNotifyEvent(&Counter, &TCounter::Count);
  StartWithMenu(false);
  const struct {
    const char* Name;
    bool Service;
    int Runs;
  } Cases[] = {{"a customized menu", false, 0}, {"a service menu", true, 1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Sub->SetServiceItem(C.Service);
    Runs = 0;
    Click(On(SubLink(), 0.5));
    ASSERT_TRUE(MenuShown());
    Click(Within(Sub->GetItemLinks()->GetLink(1), 0.5));
    Pump();
    EXPECT_EQ(C.Runs, Runs);
    if (MenuShown()) Menu()->CloseBar();
    Pump();
  }
}

// A command dragged over a menu entry opens its menu after a short rest and is
// dropped inside at the insertion mark.
TEST_F(MenuCustomizeFixture, DraggingOverAMenuEntryOpensItsMenuForTheDrop) {
  StartWithMenu(false);
  ShowCommandsOf(F, 1);
  Pump();
  TdxBarItem *Cut = Commands[0], *Copy = Commands[1], *Paste = Commands[2];
  RECT PasteRow = F->lbItems->ItemRect(2);
  POINT Row = F->lbItems->ClientToScreen(POINT{40, (PasteRow.top + PasteRow.bottom) / 2});
  const struct {
    const char* What;
    bool FromList;  // else Paste's link on Mine
    int Entry;
    double At;
    std::vector<TdxBarItem*> Menu, Mine;
  } Cases[] = {
      {"command after Cut", true, 0, 0.75, {Cut, Paste, Copy}, {Paste}},
      {"link before Cut", false, 0, 0.25, {Paste, Cut, Paste, Copy}, {}},
      {"command after the last entry", true, 3, 0.75, {Paste, Cut, Paste, Copy, Paste}, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    if (MenuShown()) Click(On(SubLink(), 0.5));
    ASSERT_FALSE(MenuShown());
    M->SetModified(false);
    Sleep(GetDoubleClickTime() + 50);
    POINT From = C.FromList ? Row : On(Mine->GetItemLinks()->GetLink(0), 0.5);
    bool OpenedOnRest = false;
    POINT Target{};
    auto Rest = [] {};
    ASSERT_TRUE(
        TStagedInput::Run({PressAndLeave(From), Send({MouseInput(On(SubLink(), 0.5), 0)}), Rest, Rest, Rest, Rest,
                           [&] {
                             OpenedOnRest = MenuShown();
                             TdxBarItemLinks* Links = Sub->GetItemLinks();
                             if (!OpenedOnRest || C.Entry >= Links->GetCount()) return;
                             Target = Within(Links->GetLink(C.Entry), C.At);
                             // Down the open menu to the entry, as a hand would go.
                             Send({MouseInput({Target.x, QueryWindowRect(Menu()->GetHandle()).top + 3}, 0)})();
                           },
                           [&] { Send({MouseInput(Target, 0)})(); },
                           [&] {
                             Send({MouseInput({Target.x + 1, Target.y}, 0)})();
                             if (&C == &Cases[0]) SaveScreenshot("customizing-drag-menu");
                           },
                           Send({ButtonInput(MOUSEEVENTF_LEFTUP)})}));
    EXPECT_TRUE(OpenedOnRest);
    EXPECT_EQ(C.Menu, MenuItems());
    EXPECT_EQ(C.Mine, ItemsOf(Mine));
    EXPECT_TRUE(M->GetModified());
    EXPECT_FALSE(M->IsDragging());
    EXPECT_EQ(nullptr, GetCapture());
  }
}

// A step that runs again at each later step until Done holds, at most Tries
// times (the steps after it end the drag loop, which holds the test meanwhile).
std::function<void()> Until(std::function<bool()> Done, int Tries = 60) {
  return [Done, Tries] {
    if (!Done() && Tries > 1) TStagedInput::Steps.insert(TStagedInput::Steps.begin(), Until(Done, Tries - 1));
  };
}

// A command dragged into a menu taller than the work area: resting on the
// menu's bottom scroll button scrolls it under the drag to its last entry,
// which then shows the insertion mark and takes the drop.
TEST_F(MenuCustomizeFixture, AMenuTallerThanTheScreenScrollsUnderTheDragAndItsLastEntryTakesTheDrop) {
  Sub = TdxBarSubItem::Create(M);
  Sub->SetCaption("Edit");
  const int Entries = 60;
  for (int I = 0; I < Entries; ++I) Sub->GetItemLinks()->AddItem(Commands[I % 2]);
  Standard->GetItemLinks()->AddItem(Sub);
  Start();
  ShowCommandsOf(F, 1);
  Pump();
  RECT PasteRow = F->lbItems->ItemRect(2);
  POINT Row = F->lbItems->ClientToScreen(POINT{40, (PasteRow.top + PasteRow.bottom) / 2});
  auto Menu = [&] { return dynamic_cast<TdxBarSubMenuControl*>(this->Menu()); };
  TdxBarItemLinks* Links = Sub->GetItemLinks();
  TdxBarItemLink* Last = Links->GetLink(Entries - 1);
  bool Opened = false, CutAtFirst = false;
  POINT Rest{};
  TdxBarItemLink* DropAtRest = nullptr;
  TdxBarDragState StateAtRest = bdsNone;
  // Along the insertion mark's line at the last entry's head (Top) or foot, and
  // a little further in.
  auto MarkAndPlain = [&](bool Top) {
    RECT R = Last->GetItemRect();
    const int Y = Top ? R.top + 2 : R.bottom - 4, In = Top ? 5 : -5;
    HDC DC = GetDC(Menu()->GetHandle());
    std::pair<COLORREF, COLORREF> Pixels{GetPixel(DC, R.right - 8, Y), GetPixel(DC, R.right - 8, Y + In)};
    ReleaseDC(Menu()->GetHandle(), DC);
    return Pixels;
  };
  std::pair<COLORREF, COLORREF> AtRest{CLR_INVALID, CLR_INVALID}, OnEntry{CLR_INVALID, CLR_INVALID};
  auto Pause = [] {};
  ASSERT_TRUE(
      TStagedInput::Run({PressAndLeave(Row), Send({MouseInput(On(SubLink(), 0.5), 0)}), Pause, Pause, Pause, Pause,
                         [&] {
                           Opened = MenuShown();
                           if (!Opened) return;
                           TdxBarSubMenuControl* W = Menu();
                           RECT LastRect = Last->GetItemRect(), Button{};
                           CutAtFirst = W->HasMoreBelow() && IsRectEmpty(&LastRect);
                           W->GetPainter()->MenuScrollButtonRect(W, true, Button);
                           // The top of the bottom scroll button: once the last entry has come
                           // up, it lies there.
                           Rest = W->ClientPointToScreen(POINT{(Button.left + Button.right) / 2, Button.top + 1});
                           Send({MouseInput({Rest.x, QueryWindowRect(W->GetHandle()).top + 3}, 0)})();
                         },
                         [&] { Send({MouseInput(Rest, 0)})(); },
                         Until([&] { return !Opened || !MenuShown() || !Menu()->HasMoreBelow(); }), Pause, Pause,
                         [&] {
                           // The pointer has not moved since the scrolling stopped.
                           DropAtRest = M->GetDragInfo()->DropLink();
                           StateAtRest = M->GetDragInfo()->GetState();
                           // The resting pointer lies on the entry's upper part: the mark goes before it.
                           if (Opened && MenuShown()) AtRest = MarkAndPlain(true);
                           if (Opened) Send({MouseInput(Within(Last, 0.75), 0)})();
                         },
                         [&] {
                           if (Opened) Send({MouseInput({Within(Last, 0.75).x + 1, Within(Last, 0.75).y}, 0)})();
                         },
                         [&] {
                           if (Opened && MenuShown()) OnEntry = MarkAndPlain(false);
                           SaveScreenshot("customizing-drag-tall-menu");
                         },
                         Send({ButtonInput(MOUSEEVENTF_LEFTUP)})}));
  ASSERT_TRUE(Opened);
  EXPECT_TRUE(CutAtFirst) << "the menu did not need scrolling";
  EXPECT_EQ(Last, DropAtRest) << "the scrolled menu's last entry is not the target under the resting pointer";
  EXPECT_EQ(int(bdsCopy), int(StateAtRest));
  // The mark is drawn over the entry's new look, not painted over by it.
  EXPECT_EQ(AtRest.second ^ 0xFFFFFFu, AtRest.first) << "no insertion mark before the last entry at rest";
  EXPECT_EQ(OnEntry.second ^ 0xFFFFFFu, OnEntry.first) << "no insertion mark after the last entry";
  ASSERT_EQ(Entries + 1, Links->GetCount());
  EXPECT_EQ(Commands[2], Links->GetLink(Entries)->GetItem());
  EXPECT_EQ(Commands[(Entries - 1) % 2], Links->GetLink(Entries - 1)->GetItem());
  EXPECT_TRUE(M->GetModified());
  EXPECT_FALSE(M->IsDragging());
  EXPECT_EQ(nullptr, GetCapture());
}

// The menu a rest opened closes when the drag reaches another entry of the
// bar; Esc then leaves every link as it was.
TEST_F(MenuCustomizeFixture, ReachingAnotherEntryOfTheBarClosesTheMenu) {
  StartWithMenu(false);
  TdxBarItemLink* Paste = Mine->GetItemLinks()->GetLink(0);
  bool OpenOnEntry = false, OpenOnCut = true;
  auto Rest = [] {};
  ASSERT_TRUE(TStagedInput::Run({PressAndLeave(On(Paste, 0.5)), Send({MouseInput(On(SubLink(), 0.5), 0)}), Rest, Rest,
                                 Rest, Rest, [&] { OpenOnEntry = MenuShown(); },
                                 Send({MouseInput(On(Standard->GetItemLinks()->GetLink(1), 0.5), 0)}), Rest,
                                 [&] { OpenOnCut = MenuShown(); }, Send({KeyInput(VK_ESCAPE, true)}),
                                 Send({KeyInput(VK_ESCAPE, false), ButtonInput(MOUSEEVENTF_LEFTUP)})}));
  EXPECT_TRUE(OpenOnEntry);
  EXPECT_FALSE(OpenOnCut);
  EXPECT_EQ((std::vector<TdxBarItem*>{Commands[0], Commands[1]}), MenuItems());
  EXPECT_EQ((std::vector<TdxBarItem*>{Commands[2]}), ItemsOf(Mine));
  EXPECT_FALSE(M->GetModified());
}

// Drops that the target refuses, each with a real drag: the separator of the
// open Edit menu (Cut, a separator starting a group, Copy, More starting a group,
// Paste) onto the empty toolbar Mine, and the Edit command from the Customize
// dialog into Edit's own menu. The refusal is told and nothing changes: the menu
// keeps its entries, their group lines and none marked to go, the target gains no
// link, and the toolbars look as after the same drag ended by Esc. A later drop
// onto the same target is taken.
struct RefusedDropFixture : MenuCustomizeFixture {
  TdxBarSubItem* More = nullptr;
  TdxBarItem* Line = nullptr;
  std::vector<std::string> Told;
  void Report(TObject*, const Exception& E) { Told.push_back(E.GetMessage()); }
  void SetUp() override {
    MenuCustomizeFixture::SetUp();
    Application->OnException = TExceptionEvent(this, &RefusedDropFixture::Report);
  }
  void TearDown() override {
    Application->OnException = nullptr;
    MenuCustomizeFixture::TearDown();
  }
  void StartWithEntries() {
    Sub = TdxBarSubItem::Create(M);
    Sub->SetCaption("Edit");
    Sub->SetCategory(1);
    Line = TdxBarSeparator::Create(M);
    Line->SetCaption("Line");
    More = TdxBarSubItem::Create(M);
    More->SetCaption("More");
    for (TdxBarItem* Item : std::vector<TdxBarItem*>{Commands[0], Line, Commands[1], More, Commands[2]})
      Sub->GetItemLinks()->AddItem(Item);
    Sub->GetItemLinks()->GetLink(1)->SetBeginGroup(true);
    Sub->GetItemLinks()->GetLink(3)->SetBeginGroup(true);
    Standard->GetItemLinks()->AddItem(Sub);
    Start();
    Mine->GetItemLinks()->Clear();
    ShowCommandsOf(F, 1);
    Pump();
  }
  // Each link: its item, its group line, whether it is marked to go.
  static std::vector<std::tuple<TdxBarItem*, bool, bool>> Entries(TdxBarItemLinks* Links) {
    std::vector<std::tuple<TdxBarItem*, bool, bool>> R;
    for (int I = 0; I < Links->GetCount(); ++I) {
      TdxBarItemLink* L = Links->GetLink(I);
      R.emplace_back(L->GetItem(), L->GetStoredBeginGroup(), L->GetMarkedForDeletion());
    }
    return R;
  }
  static std::vector<TdxBarItem*> Items(TdxBarItemLinks* Links) {
    std::vector<TdxBarItem*> R;
    for (int I = 0; I < Links->GetCount(); ++I) R.push_back(Links->GetLink(I)->GetItem());
    return R;
  }
  // What the screen shows of both toolbars, with the Edit menu closed (an Esc
  // that ends a drag may close it).
  std::vector<COLORREF> Looks() {
    if (MenuShown()) Click(On(SubLink(), 0.5));
    Pump();
    std::vector<COLORREF> P;
    for (TdxBar* Bar : {Standard, Mine}) {
      std::vector<COLORREF> Own = ScreenPixels(QueryWindowRect(Bar->GetBarControl()->GetHandle()));
      P.insert(P.end(), Own.begin(), Own.end());
    }
    return P;
  }
  void OpenEdit() {
    if (!MenuShown()) Click(On(SubLink(), 0.5));
    ASSERT_TRUE(MenuShown());
  }
  POINT EntryOf(TdxBarItem* Item) {
    TdxBarItemLinks* Links = Sub->GetItemLinks();
    for (int I = 0; I < Links->GetCount(); ++I)
      if (Links->GetLink(I)->GetItem() == Item) return Within(Links->GetLink(I), 0.3);
    return POINT{0, 0};
  }
  // The command's row in the dialog's list.
  POINT RowOf(TdxBarItem* Item) {
    for (int I = 0; I < F->lbItems->GetItems()->GetCount(); ++I)
      if (F->lbItems->GetItems()->GetStrings(I) == Item->GetCaption()) {
        RECT R = F->lbItems->ItemRect(I);
        return F->lbItems->ClientToScreen(POINT{40, (R.top + R.bottom) / 2});
      }
    return POINT{0, 0};
  }
  // A drag from From onto the middle of the empty Mine, or into the Edit menu
  // after Cut by way of Edit's entry (whose menu opens as the drag rests there);
  // ended by Esc or by letting go.
  void DragTo(POINT From, bool IntoEdit, bool Cancel) {
    POINT At{};
    auto Aim = [&](POINT P) {
      At = P;
      Send({MouseInput(At, 0)})();
    };
    std::vector<std::function<void()>> Steps{PressAndLeave(From), Send({MouseInput({From.x + 2, From.y + 1}, 0)})};
    if (IntoEdit) {
      // A pointer that moves a little on the entry, until its menu shows.
      Steps.push_back(Until([&] {
        if (MenuShown()) return true;
        POINT P = On(SubLink(), 0.5);
        Aim(POINT{P.x + (At.x == P.x ? 1 : 0), P.y});
        return false;
      }));
      Steps.push_back([&] { Aim(EntryOf(Commands[0])); });
    } else {
      Steps.push_back([&] { Aim(CentreOf(QueryWindowRect(Mine->GetBarControl()->GetHandle()))); });
    }
    Steps.push_back([&] { Send({MouseInput({At.x + 1, At.y + 6}, 0)})(); });
    if (Cancel) Steps.push_back(Send({KeyInput(VK_ESCAPE, true), KeyInput(VK_ESCAPE, false)}));
    Steps.push_back(Send({ButtonInput(MOUSEEVENTF_LEFTUP)}));
    ASSERT_TRUE(TStagedInput::Run(Steps));
    Sleep(GetDoubleClickTime() + 50);
  }
};

TEST_F(RefusedDropFixture, ARefusedDropChangesNothingAndTheNextDropIsTaken) {
  StartWithEntries();
  TdxBarItem *Cut = Commands[0], *Copy = Commands[1], *Paste = Commands[2];
  struct Case {
    const char* What;
    bool IntoEdit;  // else onto Mine
    std::string Text;
  };
  const Case Cases[] = {
      {"a separator onto a toolbar", false, BarString(dxSBAR_CANTPLACESEPARATOR)},
      {"a menu into itself", true, BarString(dxSBAR_RECURSIVEMENUS)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TdxBarItemLinks* Target = C.IntoEdit ? Sub->GetItemLinks() : Mine->GetItemLinks();
    auto From = [&] { return C.IntoEdit ? RowOf(Sub) : EntryOf(Line); };
    OpenEdit();
    DragTo(From(), C.IntoEdit, true);
    const auto Cancelled = Looks();
    const auto MenuBefore = Entries(Sub->GetItemLinks());
    const auto StandardBefore = Entries(Standard->GetItemLinks());
    const auto MineBefore = Entries(Mine->GetItemLinks());
    M->SetModified(false);
    Told.clear();

    OpenEdit();
    DragTo(From(), C.IntoEdit, false);
    SaveScreenshot(std::string("refused-drop-") + (C.IntoEdit ? "menu-into-itself" : "separator-on-toolbar"));
    EXPECT_EQ(std::vector<std::string>{C.Text}, Told);
    EXPECT_EQ(MenuBefore, Entries(Sub->GetItemLinks()));
    EXPECT_EQ(StandardBefore, Entries(Standard->GetItemLinks()));
    EXPECT_EQ(MineBefore, Entries(Mine->GetItemLinks()));
    EXPECT_FALSE(M->GetModified());
    EXPECT_FALSE(M->IsDragging());
    EXPECT_TRUE(Cancelled == Looks()) << "the toolbars differ from a drag ended by Esc";

    OpenEdit();
    Told.clear();
    DragTo(C.IntoEdit ? RowOf(Paste) : EntryOf(Copy), C.IntoEdit, false);
    EXPECT_TRUE(Told.empty()) << (Told.empty() ? "" : Told[0]);
    EXPECT_EQ(C.IntoEdit ? (std::vector<TdxBarItem*>{Cut, Paste, Line, More, Paste}) : (std::vector<TdxBarItem*>{Copy}),
              Items(Target));
    EXPECT_TRUE(M->GetModified());
  }
}

TEST_F(CustomizeFixture, MovesKeepTheSelectionTogetherAndAFailedMoveStillReportsTheChange) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  F->lbCategories->SetItemIndex(1);
  F->lbCategories->Click();
  F->lbItems->SetMultiSelect(true);
  F->RefreshList(F->lbItems, nullptr, 0);
  TOwned<TcxComponentList> List(TcxComponentList::Create());
  TdxBarItem* A = TdxBarButton::Create(M);
  TdxBarItem* B = TdxBarButton::Create(M);
  auto Order = [&] {
    std::string S;
    for (int I = 0; I < List->GetCount(); ++I)
      S += List->GetItem(I) == A   ? "A"
           : List->GetItem(I) == B ? "B"
                                   : static_cast<TdxBarItem*>(List->GetItem(I))->GetCaption().substr(0, 2);
    return S + " ";
  };
  auto Fill = [&](std::vector<TComponent*> Items) {
    List->Clear();
    for (TComponent* C : Items) List->Add(C);
  };
  auto Select = [&](std::vector<int> Rows) {
    for (int I = 0; I < F->lbItems->GetItems()->GetCount(); ++I) F->lbItems->SetSelected(I, false);
    for (int R : Rows) F->lbItems->SetSelected(R, true);
  };
  // Rows Cut (0) and Paste (2) selected; the list holds A Cu B Pa Co.
  Fill({A, Commands[0], B, Commands[2], Commands[1]});
  Select({0, 2});
  F->MoveSelectedObjects(F->lbItems, List.get(), -1);
  EXPECT_EQ("CuPaABCo ", Order()) << "up: the block goes one place above the first selected";
  F->MoveSelectedObjects(F->lbItems, List.get(), -1);
  EXPECT_EQ("CuPaABCo ", Order()) << "not above the top";
  F->MoveSelectedObjects(F->lbItems, List.get(), 1);
  EXPECT_EQ("ACuPaBCo ", Order()) << "down: the block ends one place below the last selected";

  // Paste is not in the list: Cut has moved when the move fails, and the
  // manager is told all the same.
  Fill({A, Commands[0], B});
  Select({0, 2});
  M->SetModified(false);
  EXPECT_THROW(F->MoveSelectedObjects(F->lbItems, List.get(), -1), Exception);
  EXPECT_EQ("CuAB ", Order());
  EXPECT_TRUE(M->GetModified());
  EXPECT_EQ(0, List->GetUpdateCount());
}

TEST_F(CustomizeFixture, OptionsPanelFollowsTheStyleAndEveryBoxWritesTheManager) {
  M->SetStyle(bmsStandard);
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  F->ShowPageAt(2);
  Pump();
  EXPECT_TRUE(F->StandardOptionsPanel->GetVisible());
  EXPECT_FALSE(F->EnhancedOptionsPanel->GetVisible());
  M->SetStyle(bmsXP);
  Pump();
  EXPECT_FALSE(F->StandardOptionsPanel->GetVisible());
  EXPECT_TRUE(F->EnhancedOptionsPanel->GetVisible());

  const struct {
    TCheckBox* Box;
    bool (TdxBarManager::*Get)() const;
  } Cases[] = {
      {F->CBLargeIconsEx, &TdxBarManager::GetLargeIcons},
      {F->CBHint1Ex, &TdxBarManager::GetShowHint},
      {F->CBHint2Ex, &TdxBarManager::GetShowShortCutInHint},
      {F->CBMenusShowRecentItemsFirst, &TdxBarManager::GetMenusShowRecentItemsFirst},
      {F->CBShowFullMenusAfterDelay, &TdxBarManager::GetShowFullMenusAfterDelay},
  };
  for (const auto& C : Cases) {
    bool Before = (M->*C.Get)();
    C.Box->SetChecked(!Before);
    EXPECT_EQ(!Before, (M->*C.Get)()) << C.Box->GetCaption();
    C.Box->SetChecked(Before);
  }
  // Unchecking the first personalised box disables the second, which keeps its state.
  F->CBMenusShowRecentItemsFirst->SetChecked(true);
  F->CBShowFullMenusAfterDelay->SetChecked(true);
  F->CBMenusShowRecentItemsFirst->SetChecked(false);
  EXPECT_FALSE(F->CBShowFullMenusAfterDelay->GetEnabled());
  EXPECT_TRUE(F->CBShowFullMenusAfterDelay->GetChecked());
  EXPECT_TRUE(M->GetShowFullMenusAfterDelay());
  // A change made elsewhere shows in the boxes.
  M->SetLargeIcons(true);
  EXPECT_TRUE(F->CBLargeIconsEx->GetChecked());
}

TEST_F(CustomizeFixture, ChosenGroupMembersAreAllCheckedBeforeAnyIsAdded) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  TdxBarGroup* Outer = M->CreateGroup();
  TdxBarGroup* Inner = M->CreateGroup();
  Outer->AddMember(Inner);
  // Cut comes first and would be fine; Outer holds Inner, so the whole choice is refused.
  M->SetModified(false);
  EXPECT_THROW(F->AddChosenGroupMembers(Inner, {Commands[0], Outer}), EdxException);
  EXPECT_EQ(0, Inner->MemberCount());
  EXPECT_FALSE(M->GetModified());
  EXPECT_THROW(F->AddChosenGroupMembers(Inner, {Inner}), EdxException);

  F->AddChosenGroupMembers(Inner, {Commands[0], Commands[1]});
  EXPECT_EQ(2, Inner->MemberCount());
  EXPECT_EQ(Commands[1], Inner->MemberByIndex(1));
  EXPECT_TRUE(M->GetModified());
}

// A designer that tells the open dialog when its selection changes; the
// dialog selects one object at a time.
struct TTestDesigner final : TListDesigner {
  void Select(TObject* Object, int) override { Changed({Object}); }
  void Changed(std::vector<TObject*> New) override {
    Selection = std::move(New);
    if (ActiveCustomizationForm()) ActiveCustomizationForm()->SelectionChanged();
  }
};

struct DesignPagesFixture : CustomizeFixture {
  TTestDesigner Designer;
  TdxBarCustomizationForm* F = nullptr;
  void Design() {
    TComponentState State = M->GetComponentState();
    State.Include(csDesigning);
    M->SetComponentState(State);
    M->SetDesigner(&Designer);
    const char* Names[] = {"cmdCut", "cmdCopy", "cmdPaste"};
    for (int I = 0; I < 3; ++I) Commands[I]->SetName(Names[I]);
    F = Open();
  }
  void TearDown() override {
    if (M->IsCustomizing()) M->SetCustomizing(false);
    M->SetDesigner(nullptr);
    TComponentState State = M->GetComponentState();
    State.Exclude(csDesigning);
    M->SetComponentState(State);
    CustomizeFixture::TearDown();
  }
  static std::vector<TObject*> Objects(TListBox* L) {
    std::vector<TObject*> R;
    for (int I = 0; I < L->GetItems()->GetCount(); ++I) R.push_back(L->GetItems()->GetObjects(I));
    return R;
  }
  static void ChooseRows(TListBox* L, std::vector<int> Rows) {
    for (int I = 0; I < L->GetItems()->GetCount(); ++I) L->SetSelected(I, false);
    for (int R : Rows) L->SetSelected(R, true);
    L->Click();
  }
};

// While designing, a command dragged onto an entry of the Customize dialog's
// categories list goes to that category; below the entries there is no drop,
// and the list shows the command's own category again. The designer starts the
// drag with the button held, as the dialog's commands list would.
TEST_F(DesignPagesFixture, ACommandDroppedOnACategoryGoesToIt) {
  Design();
  ASSERT_NE(nullptr, F);
  ShowCommandsOf(F, 1);
  SetForegroundWindow(F->GetHandle());
  Pump();
  auto RowRect = [](TListBox* L, int Row) {
    RECT R{};
    SendMessageW(L->GetHandle(), LB_GETITEMRECT, Row, reinterpret_cast<LPARAM>(&R));
    return R;
  };
  TdxBarItem* Paste = Commands[2];
  RECT First = RowRect(F->lbCategories, 0), Last = RowRect(F->lbCategories, 1);
  ASSERT_LT(Last.bottom + 8, F->lbCategories->GetClientHeight());
  POINT Default = F->lbCategories->ClientToScreen(POINT{20, (First.top + First.bottom) / 2});
  POINT Below = F->lbCategories->ClientToScreen(POINT{20, Last.bottom + 8});
  POINT Label = F->DescriptionLabel->ClientToScreen(POINT{4, 4});
  std::vector<std::pair<TdxBarDragState, int>> Seen;
  auto Note = [&] { Seen.emplace_back(M->GetDragInfo()->GetState(), F->lbCategories->GetItemIndex()); };
  ASSERT_TRUE(TStagedInput::Run({Send({MouseInput(Label, 0), ButtonInput(MOUSEEVENTF_LEFTDOWN)}),
                                 [&] { M->DragItemOrLink(Paste, nullptr); }, Send({MouseInput(Default, 0)}), Note,
                                 Send({MouseInput(Below, 0)}), Note, Send({MouseInput({Default.x + 1, Default.y}, 0)}),
                                 Note, Send({ButtonInput(MOUSEEVENTF_LEFTUP)})}));
  EXPECT_EQ((std::vector<std::pair<TdxBarDragState, int>>{{bdsCategory, 0}, {bdsNoDrop, 1}, {bdsCategory, 0}}), Seen);
  EXPECT_EQ(0, Paste->GetCategory());
  EXPECT_FALSE(M->IsDragging());
  EXPECT_EQ(0, F->lbCategories->GetItemIndex()) << "the list shows where the command went";
  Pump();
  EXPECT_EQ(std::vector<std::string>{"Paste"}, Rows(F->lbItems));
}

TEST_F(DesignPagesFixture, OnlyADesignedManagerShowsAllCommandsAndGroups) {
  TdxBarCustomizationForm* RunTime = Open();
  ASSERT_NE(nullptr, RunTime);
  EXPECT_FALSE(RunTime->tsCommands->GetTabVisible());
  EXPECT_FALSE(RunTime->tsGroups->GetTabVisible());
  EXPECT_TRUE(RunTime->tsOptions->GetTabVisible());
  M->SetCustomizing(false);
  Pump();
  Design();
  ASSERT_NE(nullptr, F);
  EXPECT_TRUE(F->tsCommands->GetTabVisible());
  EXPECT_TRUE(F->tsGroups->GetTabVisible());
}

// Every command with a category, by default only those whose kind can take a
// shortcut; Del frees the chosen commands.
TEST_F(DesignPagesFixture, AllCommandsListsTheCommandsAndDelFreesTheChosen) {
  TdxBarItem* Menu = TdxBarSubItem::Create(M);
  Menu->SetName("subMenu");
  Menu->SetCategory(0);
  TdxBarItem* Inner = TdxBarButton::Create(M);
  Inner->SetName("cmdInner");
  Inner->SetCategory(-1);
  Design();
  ASSERT_NE(nullptr, F);
  EXPECT_EQ((std::vector<TObject*>{Commands[0], Commands[1], Commands[2]}), Objects(F->LAllCommands));
  F->CBShowCommandsWithShortCut->SetChecked(false);
  EXPECT_EQ((std::vector<TObject*>{Commands[0], Commands[1], Commands[2], Menu}), Objects(F->LAllCommands));

  ChooseRows(F->LAllCommands, {1, 3});
  EXPECT_EQ((std::vector<TObject*>{Commands[1], Menu}), Designer.Selection);
  F->PageControl->SetActivePage(F->tsCommands);
  SaveScreenshot("customize-design-all-commands");
  M->SetModified(false);
  SendMessageW(F->LAllCommands->GetHandle(), WM_KEYDOWN, VK_DELETE, 0);
  Pump();
  EXPECT_EQ((std::vector<TObject*>{Commands[0], Commands[2]}), Objects(F->LAllCommands));
  EXPECT_EQ(3, M->ItemList()->GetCount()) << "Copy and the menu were freed";
  EXPECT_TRUE(M->GetModified());
}

// The wheel over a list of a design page scrolls that list too while another
// control has the focus.
TEST_F(DesignPagesFixture, WheelOverAnUnfocusedDesignListScrollsIt) {
  for (int I = 0; I < 30; ++I) {
    TdxBarItem* Item = TdxBarButton::Create(M);
    Item->SetName("cmdExtra" + std::to_string(I));
    Item->SetCategory(1);
    M->CreateGroup()->SetName("grpExtra" + std::to_string(I));
  }
  Design();
  ASSERT_NE(nullptr, F);
  UINT Lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  const std::pair<TTabSheet*, TListBox*> Cases[] = {{F->tsCommands, F->LAllCommands}, {F->tsGroups, F->lbGroups}};
  for (auto [Page, List] : Cases) {
    SCOPED_TRACE(Page->GetCaption());
    F->PageControl->SetActivePage(Page);
    SetForegroundWindow(F->GetHandle());
    F->BClose->SetFocus();
    Pump();
    ASSERT_EQ(0, SendMessageW(List->GetHandle(), LB_GETTOPINDEX, 0, 0));
    RECT R;
    GetWindowRect(List->GetHandle(), &R);
    POINT Middle{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
    SetCursorPos(Middle.x, Middle.y);
    SendMessageW(F->BClose->GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(Middle.x, Middle.y));
    Pump();
    EXPECT_EQ(static_cast<LRESULT>(Lines), SendMessageW(List->GetHandle(), LB_GETTOPINDEX, 0, 0));
  }
}

// Groups are made with the designer's names, moved and deleted; the members of
// the selected group are listed, and a chosen member that is freed leaves the
// remembered choice.
TEST_F(DesignPagesFixture, GroupsAreMadeMovedAndDeletedAndListTheirMembers) {
  Design();
  ASSERT_NE(nullptr, F);
  F->aAddGroup->Execute();
  F->aAddGroup->Execute();
  Pump();
  ASSERT_EQ(2, M->GroupCount());
  TdxBarGroup* First = M->GroupByIndex(0);
  TdxBarGroup* Second = M->GroupByIndex(1);
  EXPECT_EQ("dxBarGroup2", Second->GetName());
  EXPECT_EQ((std::vector<std::string>{"dxBarGroup1", "dxBarGroup2"}), Rows(F->lbGroups));
  EXPECT_EQ((std::vector<TObject*>{Second}), Designer.Selection);
  EXPECT_TRUE(F->lbGroups->GetSelected(1));
  EXPECT_TRUE(F->aMoveUpGroup->GetEnabled());
  EXPECT_FALSE(F->aMoveDownGroup->GetEnabled());

  F->aMoveUpGroup->Execute();
  EXPECT_EQ(Second, M->GroupByIndex(0));
  EXPECT_EQ((std::vector<std::string>{"dxBarGroup2", "dxBarGroup1"}), Rows(F->lbGroups));

  Second->AddMember(Commands[0]);
  Second->AddMember(First);
  Second->AddMember(Commands[1]);
  ChooseRows(F->lbGroups, {0});
  EXPECT_EQ((std::vector<std::string>{"cmdCut", "dxBarGroup1", "cmdCopy"}), Rows(F->lbGroupItems));
  EXPECT_TRUE(F->aAddGroupItem->GetEnabled());
  ChooseRows(F->lbGroupItems, {0, 2});
  EXPECT_EQ(2, F->GetChosenGroupMembers()->GetCount());
  EXPECT_TRUE(F->aDeleteGroup->GetEnabled());
  EXPECT_FALSE(F->aMoveUpGroup->GetEnabled());
  EXPECT_TRUE(F->aDeleteGroupItem->GetEnabled());
  EXPECT_TRUE(F->aMoveDownGroupItem->GetEnabled());
  F->PageControl->SetActivePage(F->tsGroups);
  SaveScreenshot("customize-design-groups");
  Free(Commands[1]);
  Pump();
  ASSERT_EQ(1, F->GetChosenGroupMembers()->GetCount()) << "the freed member left the choice";
  EXPECT_EQ(Commands[0], F->GetChosenGroupMembers()->GetItem(0));
  EXPECT_EQ((std::vector<std::string>{"cmdCut", "dxBarGroup1"}), Rows(F->lbGroupItems));

  ChooseRows(F->lbGroupItems, {0});
  F->aDeleteGroupItem->Execute();
  EXPECT_EQ(1, Second->MemberCount());
  EXPECT_EQ(First, Second->MemberByIndex(0));
  EXPECT_GE(M->ItemList()->IndexOf(Commands[0]), 0) << "the command stays";
  EXPECT_EQ((std::vector<std::string>{"dxBarGroup1"}), Rows(F->lbGroupItems));

  ChooseRows(F->lbGroups, {1});
  F->aDeleteGroup->Execute();
  Pump();
  ASSERT_EQ(1, M->GroupCount());
  EXPECT_EQ(Second, M->GroupByIndex(0));
  EXPECT_EQ(0, Second->MemberCount()) << "the freed group left its holder";
  EXPECT_EQ((std::vector<std::string>{"dxBarGroup2"}), Rows(F->lbGroups));
}

// Runs once a modal dialog is up: the name dialog gets NameAnswer typed over its
// name (the name it offered is kept in SeenName), a message box is confirmed.
std::wstring NameAnswer;
std::string SeenCaption;
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR Id, DWORD) {
  HWND Dialog = GetActiveWindow();
  wchar_t Class[64]{};
  GetClassNameW(Dialog, Class, 64);
  if (std::wstring(Class) == L"#32770") {
    KillTimer(nullptr, Id);
    Tap(VK_RETURN);
    return;
  }
  HWND Edit = EditOf(Dialog);
  if (!Edit) return;
  KillTimer(nullptr, Id);
  SeenName = TextOfWindow(Edit);
  SeenCaption = TextOfWindow(Dialog);
  SetWindowTextW(Edit, NameAnswer.c_str());
  Tap(VK_RETURN);
}

// Runs Step with a dialog answered (a name typed, or a question confirmed).
void Answering(const std::wstring& Name, const std::function<void()>& Step) {
  NameAnswer = Name;
  SeenName.clear();
  SeenCaption.clear();
  UINT_PTR Timer = SetTimer(nullptr, 0, 100, AnswerDialog);
  Step();
  KillTimer(nullptr, Timer);
  Pump();
}

// While designing, the categories menu adds, inserts, renames, shows or hides and
// deletes categories (with their commands); it drops from the "... modify" button.
TEST_F(DesignPagesFixture, CategoriesMenuEditsTheManagersCategories) {
  Design();
  ASSERT_NE(nullptr, F);
  F->ShowCommandsPage();
  Pump();
  EXPECT_EQ(nullptr, F->CategoriesPopupButtonPlace);
  ASSERT_NE(nullptr, F->CategoriesPopupButton);
  ASSERT_NE(nullptr, F->CommandsPopupButton);
  EXPECT_EQ("... modify", F->CategoriesPopupButton->GetCaption());
  EXPECT_EQ(F->LabelCategories->GetLeft() + F->LabelCategories->GetWidth() + 5, F->CategoriesPopupButton->GetLeft());
  EXPECT_EQ((std::vector<std::string>{"Default", "Edit"}), Rows(F->lbCategories));

  // A press on the button drops the menu; Esc closes it and the button comes up.
  SetForegroundWindow(F->GetHandle());
  Pump();
  TCheckableButton* Modify = F->CategoriesPopupButton;
  POINT Corner{Modify->GetLeft() + Modify->GetWidth() / 2, Modify->GetTop() + Modify->GetHeight() / 2};
  ClientToScreen(Modify->GetParent()->GetHandle(), &Corner);
  ClickAt(Corner);
  EXPECT_TRUE(PumpUntil([&] { return F->CategoriesPopupMenu->IsShowing(); }, 2000));
  EXPECT_TRUE(Modify->GetDown());
  EXPECT_TRUE(F->CategoriesInsert->GetEnabled());
  EXPECT_TRUE(F->CategoriesVisible->GetDown()) << "Default is visible";
  EXPECT_TRUE(F->CategoriesDelete->GetEnabled()) << "one of two categories, with nothing the designer keeps";
  // "Add..." shows its sheet with a green plus, "Delete" its red cross.
  ASSERT_TRUE(Settle());
  SaveScreenshot("categories-menu");
  TCustomdxBarControl* MenuWindow = F->CategoriesPopupMenu->GetItemLinks()->GetBarControl();
  ASSERT_TRUE(MenuWindow);
  auto PixelsOf = [&](TdxBarItem* Item, COLORREF Colour) {
    TdxBarItemLinks* Links = F->CategoriesPopupMenu->GetItemLinks();
    for (int I = 0; I < Links->GetCount(); ++I)
      if (Links->GetLink(I)->GetItem() == Item && Links->GetLink(I)->GetControl()) {
        std::vector<COLORREF> P = ScreenPixels(MenuWindow->ItemScreenRect(Links->GetLink(I)->GetControl()));
        return std::count(P.begin(), P.end(), Colour);
      }
    return std::ptrdiff_t{-1};
  };
  EXPECT_GT(PixelsOf(F->CategoriesAdd, RGB(32, 160, 48)), 10);
  EXPECT_GT(PixelsOf(F->CategoriesDelete, RGB(208, 32, 32)), 10);
  EXPECT_EQ(0, PixelsOf(F->CategoriesRename, RGB(32, 160, 48))) << "the other entries have no glyph";
  Tap(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return !F->CategoriesPopupMenu->IsShowing(); }, 2000));
  EXPECT_FALSE(Modify->GetDown());

  Answering(L"Tools", [&] { F->CategoriesAdd->Click(); });
  EXPECT_EQ("Add Category", SeenCaption);
  EXPECT_EQ((std::vector<std::string>{"Default", "Edit", "Tools"}), Rows(F->lbCategories));
  EXPECT_EQ("Tools", M->GetCategories()->GetStrings(2));
  EXPECT_EQ(2, F->lbCategories->GetItemIndex());

  F->lbCategories->SetItemIndex(1);
  Answering(L"Audio", [&] { F->CategoriesInsert->Click(); });
  EXPECT_EQ("Insert Category", SeenCaption);
  EXPECT_EQ((std::vector<std::string>{"Default", "Audio", "Edit", "Tools"}), Rows(F->lbCategories));
  EXPECT_EQ(4, M->GetCategories()->GetCount());
  EXPECT_EQ(1, F->lbCategories->GetItemIndex());
  EXPECT_EQ(2, Commands[0]->GetCategory()) << "the commands stay in Edit";

  Answering(L"Sound", [&] { F->CategoriesRename->Click(); });
  EXPECT_EQ("Audio", SeenName);
  EXPECT_EQ("Sound", M->GetCategories()->GetStrings(1));
  EXPECT_EQ((std::vector<std::string>{"Default", "Sound", "Edit", "Tools"}), Rows(F->lbCategories));

  F->lbCategories->SetItemIndex(2);
  F->lbCategories->Click();
  F->CategoriesPopupMenuPopup(F->CategoriesPopupMenu);
  EXPECT_TRUE(F->CategoriesVisible->GetDown());
  EXPECT_EQ(static_cast<int>(ivAlways), F->CategoriesItemsVisible->GetItemIndex());
  EXPECT_TRUE(F->CategoriesDelete->GetEnabled());
  F->CategoriesVisible->SetDown(false);
  F->CategoriesVisible->Click();
  EXPECT_FALSE(M->GetCategoryVisible(2));
  F->CategoriesItemsVisible->SetItemIndex(static_cast<int>(ivInCustomizing));
  EXPECT_EQ(ivInCustomizing, M->GetCategoryItemsVisible(2));

  const int Before = M->ItemList()->GetCount();
  Answering(L"", [&] { F->CategoriesDelete->Click(); });
  EXPECT_EQ((std::vector<std::string>{"Default", "Sound", "Tools"}), Rows(F->lbCategories));
  EXPECT_EQ(3, M->GetCategories()->GetCount());
  EXPECT_EQ(Before - 3, M->ItemList()->GetCount()) << "Edit's commands went with it";
  EXPECT_EQ(2, F->lbCategories->GetItemIndex());
  Commands.clear();
}

// The commands menu opens on a right click in the commands list while designing,
// mirrors the actions and runs them.
int CommandsMenuShown = 0;
bool CommandsMenuDeleteEnabled = false;
void CALLBACK CloseCommandsMenu(HWND, UINT, UINT_PTR Id, DWORD) {
  auto* F = dynamic_cast<TdxBarCustomizationForm*>(ActiveCustomizationForm());
  if (!F || !F->CommandsPopupMenu->IsShowing()) return;
  KillTimer(nullptr, Id);
  ++CommandsMenuShown;
  CommandsMenuDeleteEnabled = F->CommandsDelete->GetEnabled();
  Tap(VK_ESCAPE);
}

TEST_F(DesignPagesFixture, CommandsMenuMirrorsTheActionsAndRunsThem) {
  Design();
  ASSERT_NE(nullptr, F);
  ShowCommandsOf(F, 1);
  Pump();
  SetForegroundWindow(F->GetHandle());
  Pump();
  CommandsMenuShown = 0;
  RECT Row;
  SendMessageW(F->lbItems->GetHandle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&Row));
  POINT P = CentreOf(Row);
  ClientToScreen(F->lbItems->GetHandle(), &P);
  UINT_PTR Timer = SetTimer(nullptr, 0, 100, CloseCommandsMenu);
  ClickAt(P, true);
  PumpUntil([] { return CommandsMenuShown > 0; }, 3000);
  KillTimer(nullptr, Timer);
  Pump();
  EXPECT_EQ(1, CommandsMenuShown);
  EXPECT_TRUE(CommandsMenuDeleteEnabled) << "Cut is chosen";
  EXPECT_EQ((std::vector<TObject*>{Commands[0]}), Designer.Selection);
  EXPECT_FALSE(F->CommandsMoveUp->GetEnabled());
  EXPECT_TRUE(F->CommandsMoveDown->GetEnabled());

  const int Cut = M->ItemList()->IndexOf(Commands[0]);
  F->CommandsMoveUp->Click();
  EXPECT_EQ(Cut, M->ItemList()->IndexOf(Commands[0])) << "a disabled entry does nothing";
  F->lbCategories->SetFocus();
  Pump();
  ASSERT_EQ(F->lbCategories->GetHandle(), GetFocus());
  F->CommandsMoveDown->Click();
  EXPECT_EQ(Cut + 1, M->ItemList()->IndexOf(Commands[0]));
  EXPECT_EQ(F->lbItems->GetHandle(), GetFocus()) << "the commands list takes the focus";
}

// At run time there is no "... modify" button and a right click opens no menu.
TEST_F(CustomizeFixture, RunTimeOffersNoCategoryOrCommandMenus) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  EXPECT_EQ(nullptr, F->CategoriesPopupButton);
  EXPECT_EQ(nullptr, F->CommandsPopupButton);
  EXPECT_EQ(nullptr, F->CategoriesPopupButtonPlace) << "the place holders are gone too";
  F->ShowCommandsPage();
  Pump();
  SetForegroundWindow(F->GetHandle());
  Pump();
  int Shown = 0;
  struct TCounter {
    int* N;
    void Count(TObject*) { ++*N; }
  } Counter{&Shown};
  F->CategoriesPopupMenu->OnPopup = Bind(&Counter, &TCounter::Count);
  F->CommandsPopupMenu->OnPopup = Bind(&Counter, &TCounter::Count);
  for (TListBox* L : {F->lbCategories, static_cast<TListBox*>(F->lbItems)}) {
    RECT Row;
    SendMessageW(L->GetHandle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&Row));
    POINT P = CentreOf(Row);
    ClientToScreen(L->GetHandle(), &P);
    ClickAt(P, true);
    ASSERT_TRUE(Settle());
  }
  EXPECT_EQ(0, Shown);
  EXPECT_FALSE(F->CategoriesPopupMenu->IsShowing());
  EXPECT_FALSE(F->CommandsPopupMenu->IsShowing());
}

// The dialog hands its activation on to the manager's form (so the form's bars
// look active with it), but not when that form is the other window of the change.
struct TActivateSpy {
  TWndMethod Saved;
  std::vector<std::pair<WPARAM, LPARAM>> Seen;
  void WndProc(TMessage& Message) {
    if (Message.Msg == WM_ACTIVATE) Seen.emplace_back(Message.WParam, Message.LParam);
    Saved(Message);
  }
};

TEST_F(CustomizeFixture, ActivationIsPassedToTheManagersFormUnlessItComesFromThere) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  TActivateSpy Spy;
  Spy.Saved = Form->WindowProc;
  Form->WindowProc = Bind(&Spy, &TActivateSpy::WndProc);
  HWND Other = F->lbBarsList->GetHandle();
  SendMessageW(F->GetHandle(), WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(Other));
  SendMessageW(F->GetHandle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(Form->GetHandle()));
  SendMessageW(F->GetHandle(), WM_ACTIVATE, WA_INACTIVE, 0);
  Form->WindowProc = Spy.Saved;
  EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{WA_ACTIVE, reinterpret_cast<LPARAM>(Other)}, {WA_INACTIVE, 0}}),
            Spy.Seen);
}

// Whatever the dialog selected, the designer gets back what it had selected when
// the dialog opened, less what was freed meanwhile.
// The dialog follows the links to refresh its link counts, but the handlers the
// manager had are still called while it is open and are its own again after.
struct TLinkEventCounter {
  int Added = 0, Deleted = 0;
  void Add(TdxBarManager*, TdxBarItemLink*) { ++Added; }
  void Delete(TdxBarManager*, TdxBarItemLink*) { ++Deleted; }
};

TEST_F(DesignPagesFixture, TheManagersLinkHandlersStillRunWhileTheDialogIsOpen) {
  TLinkEventCounter Counter;
  M->OnItemLinkAdd = Bind(&Counter, &TLinkEventCounter::Add);
  M->OnItemLinkDelete = Bind(&Counter, &TLinkEventCounter::Delete);
  Design();
  ASSERT_NE(nullptr, F);
  EXPECT_EQ("aMoveDownGroupItem", F->aMoveDownGroupItem->GetCaption()) << "the button's hint: its own name";
  TdxBarItemLink* Link = Standard->GetItemLinks()->AddItem(Commands[0]);
  Free(Link);
  EXPECT_EQ(1, Counter.Added);
  EXPECT_EQ(1, Counter.Deleted);
  M->SetCustomizing(false);
  Pump();
  EXPECT_TRUE(M->OnItemLinkAdd == Bind(&Counter, &TLinkEventCounter::Add));
  Free(Standard->GetItemLinks()->AddItem(Commands[1]));
  EXPECT_EQ(2, Counter.Added);
  EXPECT_EQ(2, Counter.Deleted);
}

// At design time a category dragged with the mouse moves while the mouse moves:
// the manager's categories and the list follow each row it passes; its commands
// stay in it.
TEST_F(DesignPagesFixture, ACategoryDraggedWithTheMouseMovesAsTheMouseMoves) {
  M->GetCategories()->Add("File");
  M->GetCategories()->Add("View");
  Design();
  ASSERT_NE(nullptr, F);
  F->ShowCommandsPage();
  SetForegroundWindow(F->GetHandle());
  Pump();
  ASSERT_EQ((std::vector<std::string>{"Default", "Edit", "File", "View"}), Rows(F->lbCategories));
  auto RowPoint = [&](int Row) {
    RECT R{};
    SendMessageW(F->lbCategories->GetHandle(), LB_GETITEMRECT, Row, reinterpret_cast<LPARAM>(&R));
    return F->lbCategories->ClientToScreen(POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  };
  std::vector<std::string> Midway;
  POINT From = RowPoint(1), Mid = RowPoint(2), To = RowPoint(3);
  ASSERT_TRUE(TStagedInput::Run({Send({MouseInput(From, 0), ButtonInput(MOUSEEVENTF_LEFTDOWN)}),
                                 Send({MouseInput({From.x, From.y + 3}, 0), MouseInput(Mid, 0)}),
                                 [&] { Midway = Rows(F->lbCategories); }, Send({MouseInput(To, 0)}),
                                 Send({ButtonInput(MOUSEEVENTF_LEFTUP)})}));
  EXPECT_EQ((std::vector<std::string>{"Default", "File", "Edit", "View"}), Midway) << "before the drop";
  std::vector<std::string> Categories;
  for (int I = 0; I < M->GetCategories()->GetCount(); ++I) Categories.push_back(M->GetCategories()->GetStrings(I));
  EXPECT_EQ((std::vector<std::string>{"Default", "File", "View", "Edit"}), Categories);
  EXPECT_EQ(Categories, Rows(F->lbCategories));
  EXPECT_EQ(3, F->lbCategories->GetItemIndex());
  for (TdxBarItem* Command : Commands) EXPECT_EQ(3, Command->GetCategory()) << Command->GetCaption();
  EXPECT_EQ(dmManual, F->lbCategories->GetDragMode());
}

// At design time the commands list chooses several rows; a press on one row
// dragged onto a bar drops that command there.
TEST_F(DesignPagesFixture, ACommandIsDraggedOntoABarFromTheMultiSelectList) {
  Mine->GetItemLinks()->AddItem(Commands[0]);
  Design();
  ASSERT_NE(nullptr, F);
  ShowCommandsOf(F, 1);
  ASSERT_TRUE(F->lbItems->GetMultiSelect());
  SetForegroundWindow(F->GetHandle());
  Pump();
  TCustomdxBarControl* Bar = Mine->GetBarControl();
  RECT CutRect = Bar->ItemScreenRect(Mine->GetItemLinks()->GetLink(0)->GetControl());
  POINT AfterCut{CutRect.right - 3, (CutRect.top + CutRect.bottom) / 2};
  RECT Paste = F->lbItems->ItemRect(2);
  POINT Row = F->lbItems->ClientToScreen(POINT{40, (Paste.top + Paste.bottom) / 2});
  DragWithMouse(Row, AfterCut);
  ASSERT_EQ(2, Mine->GetItemLinks()->GetCount());
  EXPECT_EQ(Commands[2], Mine->GetItemLinks()->GetLink(1)->GetItem());
  EXPECT_EQ(1, F->SelectionCount(F->lbItems));
  // A click chooses a row; it drags nothing.
  Wait(GetDoubleClickTime() + 50);
  RECT Copy = F->lbItems->ItemRect(1);
  ClickAt(F->lbItems->ClientToScreen(POINT{40, (Copy.top + Copy.bottom) / 2}));
  EXPECT_EQ(Commands[1], F->SelectedObjectOf(F->lbItems));
  EXPECT_EQ(2, Mine->GetItemLinks()->GetCount());
  EXPECT_FALSE(M->IsDragging());
}

TEST_F(DesignPagesFixture, TheDesignersSelectionComesBackWhenTheDialogCloses) {
  Designer.Selection = {Commands[1], Commands[2]};
  Design();
  ASSERT_NE(nullptr, F);
  ShowCommandsOf(F, 1);
  ChooseRows(F->lbItems, {0});
  ASSERT_EQ((std::vector<TObject*>{Commands[0]}), Designer.Selection);
  Free(Commands[1]);
  F->Close();
  Pump();
  EXPECT_EQ(nullptr, ActiveCustomizationForm());
  EXPECT_EQ((std::vector<TObject*>{Commands[2]}), Designer.Selection);
}

// For a person to judge: the three pages in the standard and the themed style,
// each with visual styles on and off (the themed rows then draw plainly).
// The manager's form, disabled while the dialog shows, passes an activation on to
// the dialog, unless it comes from the dialog.
TEST_F(CustomizeFixture, TheDisabledFormPassesItsActivationToTheDialog) {
  TdxBarCustomizationForm* F = Open();
  ASSERT_NE(nullptr, F);
  ASSERT_FALSE(IsWindowEnabled(Form->GetHandle()));
  TActivateSpy Spy;
  Spy.Saved = F->WindowProc;
  F->WindowProc = Bind(&Spy, &TActivateSpy::WndProc);
  SendMessageW(Form->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
  SendMessageW(Form->GetHandle(), WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(F->lbBarsList->GetHandle()));
  SendMessageW(Form->GetHandle(), WM_ACTIVATE, WA_INACTIVE, 0);
  F->WindowProc = Spy.Saved;
  EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{WA_ACTIVE, reinterpret_cast<LPARAM>(Form->GetHandle())}}),
            Spy.Seen);
}

TEST_F(CustomizeFixture, ScreenshotsOfThePages) {
  if (!std::getenv("SONVELT_SCREENSHOTS")) GTEST_SKIP() << "SONVELT_SCREENSHOTS names no folder";
  const struct {
    TdxBarManagerStyle Style;
    bool Themed;
    const char* Name;
  } Looks[] = {{bmsStandard, true, "standard"},
               {bmsStandard, false, "standard-plain"},
               {bmsXP, true, "xp"},
               {bmsXP, false, "xp-plain"}};
  // A drop-down button and an edit show the parts the themed painter draws.
  TdxBarButton* Undo = TdxBarButton::Create(M);
  Undo->SetCaption("Undo");
  Undo->SetButtonStyle(bsDropDown);
  Undo->SetCategory(1);
  TdxBarItem* Find = TdxBarEdit::Create(M);
  Find->SetCaption("Find");
  Find->SetCategory(1);
  for (const auto& Look : Looks) {
    TUxThemeEntries Saved;
    if (!Look.Themed) Saved = SubstituteUxTheme(TUxThemeEntries{});
    M->SetStyle(Look.Style);
    TdxBarCustomizationForm* F = Open();
    ASSERT_NE(nullptr, F);
    F->lbCategories->SetItemIndex(1);
    F->lbCategories->Click();
    F->lbItems->SetItemIndex(1);
    F->lbItems->Click();
    const char* Pages[] = {"toolbars", "commands", "options"};
    for (int I = 0; I < 3; ++I) {
      F->ShowPageAt(I);
      Pump();
      SaveScreenshot(std::string("customize-") + Look.Name + "-" + Pages[I]);
    }
    M->SetCustomizing(false);
    Pump();
    if (!Look.Themed) SubstituteUxTheme(Saved);
  }
}
}  // namespace
