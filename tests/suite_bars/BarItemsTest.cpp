// Items: action binding, the click rule, buttons' Down groups, combos and lists.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/Bars.h"
#include "suite/common/SuiteException.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/suite_bars/FormTextSupport.h"

namespace {
// Counts what the item's handlers and the action see.
class TClickLog : public TComponent {
  SONVELT_CLASS(TClickLog, TComponent)
public:
  using TComponent::TComponent;
  // Entries are kept in call order, so a test can check both which handlers ran and in what
  // sequence.
  std::vector<std::string> Calls;
  // The sender shows the route taken: an action that runs its own OnExecute passes itself, which
  // logs "action", while a direct call from an item logs "item".
  void Execute(TObject* Sender) { Calls.push_back(Sender && dynamic_cast<TBasicAction*>(Sender) ? "action" : "item"); }
  void Update(TObject* Sender) { Calls.push_back("update"); }
  void Other(TObject* Sender) { Calls.push_back("other"); }
  void Fail(TObject* Sender) { throw std::runtime_error("click failed"); }
  void Changed(TObject* Sender) { Calls.push_back("change"); }
};

// The log belongs to the form and so needs no Free here; the manager is freed explicitly, before
// the base fixture is torn down.
struct ItemFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TClickLog* Log = nullptr;
  void AddControls() override {
    M = NewManager();
    Log = TClickLog::Create(Form);
  }
  void TearDown() override {
    Free(M);
    BarFormFixture::TearDown();
  }
  // Sets each value the tests expect an item to take over: caption, hint, image 4, the shortcut
  // Ctrl+O (0x4F is the key code of O) and a handler bound to Log. The form owns the action, so a
  // test may leave it unfreed.
  TAction* NewAction(const std::string& Caption) {
    TAction* A = TAction::Create(Form);
    A->SetCaption(Caption);
    A->SetHint("Hint of " + Caption);
    A->SetImageIndex(4);
    A->SetShortCut(0x4F | scCtrl);
    A->OnExecute = Bind(Log, &TClickLog::Execute);
    return A;
  }
};

// Without CheckDefaults the action's values replace whatever the item had. With it, they fill only
// properties still at their default, so an empty caption becomes "Open" while "Mine" stays.
TEST_F(ItemFixture, ActionGivesItsValuesAndCheckDefaultsKeepsTheItemsOwn) {
  struct Case {
    bool CheckDefaults;
    const char* ItemCaption;
    const char* Caption;
    const char* Hint;
    bool Enabled;
  };
  const Case Cases[] = {
      {false, "", "Open", "Hint of Open", false},
      {false, "Mine", "Open", "Hint of Open", false},
      {true, "", "Open", "Hint of Open", false},
      // The item's own caption stays, and the hint that followed it; Enabled was the default.
      {true, "Mine", "Mine", "Mine", false},
  };
  for (const Case& C : Cases) {
    TAction* A = NewAction("Open");
    A->SetEnabled(false);
    TdxBarButton* B = TdxBarButton::Create(Form);
    // Setting a caption also fills an empty hint. In the last case the hint is therefore already
    // "Mine" when the action arrives, no longer a default, and is kept.
    B->SetCaption(C.ItemCaption);
    B->ActionChange(A, C.CheckDefaults);
    SCOPED_TRACE(std::string(C.ItemCaption) + (C.CheckDefaults ? " checking defaults" : ""));
    EXPECT_EQ(C.Caption, B->GetCaption());
    EXPECT_EQ(4, B->GetImageIndex());
    EXPECT_EQ(C.Enabled, B->GetEnabled());
    EXPECT_EQ(0x4F | scCtrl, B->GetShortCut());
    // A caption the action gives under check-defaults leaves the hint to the action.
    EXPECT_EQ(C.Hint, B->GetHint());
    Free(B);
    Free(A);
  }
}

// Following is decided for each property separately: once the caption is the item's own, the image
// index still tracks the action until it too is set on the item.
TEST_F(ItemFixture, ActionChangesReachTheItemOnlyWhereItStillFollows) {
  TAction* A = NewAction("Open");
  TdxBarButton* B = TdxBarButton::Create(Form);
  B->SetAction(A);
  EXPECT_EQ("Open", B->GetCaption());
  EXPECT_FALSE(B->IsImageIndexStored() || B->IsCaptionStored()) << "values the action gives are not stored";
  A->SetCaption("Open file");
  EXPECT_EQ("Open file", B->GetCaption());
  B->SetCaption("Mine");
  A->SetCaption("Load");
  EXPECT_EQ("Mine", B->GetCaption()) << "the item's own caption wins";
  A->SetImageIndex(7);
  EXPECT_EQ(7, B->GetImageIndex());
  B->SetImageIndex(2);
  A->SetImageIndex(9);
  EXPECT_EQ(2, B->GetImageIndex());
  EXPECT_TRUE(B->IsImageIndexStored() && B->IsCaptionStored()) << "the item's own values are stored";
  // Removing the action keeps what it gave.
  Free(A);
  // Freeing the action must clear the item's pointer to it, or the item would be left with a
  // dangling one. The handler copied into OnClick remains usable because it is bound to Log, not
  // to the action.
  EXPECT_EQ(nullptr, B->GetAction());
  EXPECT_EQ("Mine", B->GetCaption());
  EXPECT_TRUE(static_cast<bool>(B->OnClick));
  Free(B);
}

// The action's help context is the item's, as its caption is: F1 over the
// item's button asks the application for it, a change of the action reaches the
// item while it still follows, and the form text leaves it to the action.
TEST_F(ItemFixture, TheActionsHelpContextIsWhatF1OverTheItemAsksFor) {
  TAction* A = NewAction("Open");
  A->SetHelpContext(42);
  TdxBarButton* B = TdxBarButton::Create(Form);
  B->SetName("Opener");
  B->SetPaintStyle(psCaption);
  B->SetAction(A);
  TdxBar* Bar = M->GetBars()->Add();
  Bar->GetItemLinks()->AddItem(B);
  Bar->SetDockingStyle(dsTop);
  Bar->SetVisible(true);
  Pump();
  TCustomdxBarControl* W = Bar->GetBarControl();
  ASSERT_TRUE(W && W->HandleAllocated());
  std::vector<std::intptr_t> Asked;
  // Records the context number of each help request and answers true. It lives on the stack, so
  // Application->OnHelp has to be put back before the test returns.
  struct TSpy {
    std::vector<std::intptr_t>* Asked;
    bool Help(WORD Command, std::intptr_t Data, bool&) {
      if (Command == HELP_CONTEXT) Asked->push_back(Data);
      return true;
    }
  } Spy{&Asked};
  THelpEvent SavedHelp = Application->OnHelp;
  Application->OnHelp = Bind(&Spy, &TSpy::Help);
  // Sends the form the message that F1 produces, with the mouse over the middle of the button. The
  // item's rectangle is in the bar window's client coordinates, but HELPINFO carries a screen
  // position, hence the conversion.
  auto PressF1OverTheButton = [&] {
    RECT R = Bar->GetItemLinks()->GetShownLink(0)->GetItemRect();
    POINT At{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
    ClientToScreen(W->GetHandle(), &At);
    HELPINFO Info{};
    Info.cbSize = sizeof Info;
    Info.iContextType = HELPINFO_WINDOW;
    Info.hItemHandle = W->GetHandle();
    Info.MousePos = At;
    SendMessageW(Form->GetHandle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&Info));
  };
  PressF1OverTheButton();
  EXPECT_FALSE(B->IsHelpContextStored()) << "the action gives it";
  std::string Text = TextOfComponent(Form);
  EXPECT_EQ(std::string::npos, Text.find("HelpContext")) << Text;
  A->SetHelpContext(43);
  PressF1OverTheButton();
  // From here the item has its own context, so the action's later change to 44 must not show up in
  // the third request.
  B->SetHelpContext(5);
  A->SetHelpContext(44);
  PressF1OverTheButton();
  EXPECT_TRUE(B->IsHelpContextStored()) << "the item's own";
  Application->OnHelp = SavedHelp;
  // One request for each press: 42 from the action, 43 after the action changed, then the item's
  // own 5.
  EXPECT_EQ((std::vector<std::intptr_t>{42, 43, 5}), Asked);
  // The item gives it back to an action it is assigned to.
  TAction* Copy = TAction::Create(Form);
  Copy->Assign(B);
  EXPECT_EQ(5, Copy->GetHelpContext());
  Free(Bar);
  Free(B);
}

// DoClick compares the method in OnClick with the one in the action's OnExecute and ignores the
// object each is bound to. On a match it runs the action, update first; otherwise it calls OnClick
// alone.
TEST_F(ItemFixture, ClickRunsTheActionWhenOnClickIsItsOwnHandler) {
  TAction* A = NewAction("Open");
  A->OnUpdate = Bind(Log, &TClickLog::Update);
  TdxBarButton* B = TdxBarButton::Create(Form);
  B->SetAction(A);
  // OnClick is the action's handler (bound to the same object): the action runs with its update.
  B->DoClick();
  EXPECT_EQ((std::vector<std::string>{"update", "action"}), Log->Calls);
  // The same method bound to another object still counts as the action's handler.
  TClickLog* Other = TClickLog::Create(Form);
  B->OnClick = Bind(Other, &TClickLog::Execute);
  Log->Calls.clear();
  B->DoClick();
  EXPECT_EQ((std::vector<std::string>{"update", "action"}), Log->Calls);
  // The action ran its own OnExecute, which is bound to Log, so the object named in OnClick never
  // hears the click.
  EXPECT_TRUE(Other->Calls.empty());
  // A different handler runs alone.
  B->OnClick = Bind(Log, &TClickLog::Other);
  Log->Calls.clear();
  B->DoClick();
  EXPECT_EQ((std::vector<std::string>{"other"}), Log->Calls);
  Free(B);
}

// DoClick catches what the handler throws and passes it to Application->OnException, so the caller
// sees no exception. The previous handler is restored before Report goes out of scope.
TEST_F(ItemFixture, ExceptionInOnClickGoesToTheApplicationWithTheItemAsSender) {
  struct TReport {
    TObject* Sender = nullptr;
    std::string Message;
    void Handle(TObject* S, const Exception& E) {
      Sender = S;
      Message = E.what();
    }
  } Report;
  TExceptionEvent Saved = Application->OnException;
  Application->OnException = TExceptionEvent(&Report, &TReport::Handle);
  TdxBarButton* B = TdxBarButton::Create(Form);
  B->OnClick = Bind(Log, &TClickLog::Fail);
  EXPECT_NO_THROW(B->DoClick());
  Application->OnException = Saved;
  EXPECT_EQ(B, Report.Sender);
  EXPECT_EQ("click failed", Report.Message);
  Free(B);
}

// The short part is the text before the bar character. It is replaced when the hint is empty or
// the short part equals the old caption without its ampersand and dots: "&Open..." counts as
// "Open", so "Open|Opens a file" becomes "Load|Opens a file". Other hints are left alone.
TEST_F(ItemFixture, HintShortPartFollowsTheCaption) {
  struct Case {
    const char* Hint;
    const char* NewCaption;
    const char* Expected;
  };
  const Case Cases[] = {
      {"", "&Save...", "Save"},
      {"Open", "&Load...", "Load"},
      {"Open|Opens a file", "&Load", "Load|Opens a file"},
      {"Something else", "&Load", "Something else"},
  };
  for (const Case& C : Cases) {
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->SetCaption("&Open...");
    // This must follow the first SetCaption, which fills the empty hint of a new button; set
    // earlier, the empty case would not be tested.
    B->SetHint(C.Hint);
    B->SetCaption(C.NewCaption);
    EXPECT_EQ(C.Expected, B->GetHint()) << C.Hint;
    Free(B);
  }
  TdxBarSubItem* Sub = TdxBarSubItem::Create(Form);
  Sub->SetCaption("&File");
  Sub->SetHint("");
  Sub->SetCaption("&Edit");
  EXPECT_EQ("", Sub->GetHint()) << "a sub-item's hint never follows";
  Free(Sub);
}

// Pressing B releases A, since both are in group 3. Raising B again then leaves the whole group
// up, which works only with AllowAllUp; without it the call is refused and B stays down.
TEST_F(ItemFixture, DownGroupsReleaseThePartnerAndKeepTheLastDownButton) {
  for (bool AllowAllUp : {false, true}) {
    TdxBarButton* A = TdxBarButton::Create(Form);
    TdxBarButton* B = TdxBarButton::Create(Form);
    TdxBarButton* Plain = TdxBarButton::Create(Form);
    for (TdxBarButton* X : {A, B}) {
      // The style comes first because a button that is not bsChecked refuses a group index and
      // stays at 0, as Plain shows below.
      X->SetButtonStyle(bsChecked);
      X->SetGroupIndex(3);
    }
    // Set on A alone after both have joined the group, so reading it from B shows that it spreads
    // to the partner.
    A->SetAllowAllUp(AllowAllUp);
    EXPECT_EQ(AllowAllUp, B->GetAllowAllUp()) << "AllowAllUp is shared by the group";
    A->SetDown(true);
    B->SetDown(true);
    EXPECT_FALSE(A->GetDown());
    EXPECT_TRUE(B->GetDown());
    B->SetDown(false);
    EXPECT_EQ(!AllowAllUp, B->GetDown());
    // A plain button neither goes down nor keeps a group.
    Plain->SetDown(true);
    Plain->SetGroupIndex(3);
    EXPECT_FALSE(Plain->GetDown());
    EXPECT_EQ(0, Plain->GetGroupIndex());
    Free(A);
    Free(B);
    Free(Plain);
  }
}

// TryClick changes Down first and then runs OnClick, so the handler reads the new state.
TEST_F(ItemFixture, CheckedButtonTogglesBeforeItsClickAndARefusedReleaseStillClicks) {
  TdxBarButton* B = TdxBarButton::Create(Form);
  B->SetButtonStyle(bsChecked);
  B->SetGroupIndex(1);
  bool DownAtClick = false;
  struct TSeen {
    TdxBarButton* B;
    bool* Down;
    void Click(TObject*) { *Down = B->GetDown(); }
  } Seen{B, &DownAtClick};
  B->OnClick = TNotifyEvent(&Seen, &TSeen::Click);
  B->TryClick();
  EXPECT_TRUE(DownAtClick);
  // Cleared so that a true value afterwards proves the handler ran a second time, and did not just
  // survive from the first click.
  DownAtClick = false;
  B->TryClick();
  EXPECT_TRUE(DownAtClick) << "the only down button of its group stays down, and the click runs";
  B->SetEnabled(false);
  B->OnClick = Bind(Log, &TClickLog::Other);
  // A disabled item ignores TryClick altogether: the handler bound just above must log nothing.
  B->TryClick();
  EXPECT_TRUE(Log->Calls.empty());
  Free(B);
}

// The refusal has to come before a link is made, so the bar still counts zero links. The separator
// stays with the test, which frees it.
TEST_F(ItemFixture, SeparatorIsRefusedOnAToolbar) {
  TdxBar* Bar = M->GetBars()->Add();
  TdxBarSeparator* S = TdxBarSeparator::Create(Form);
  try {
    Bar->GetItemLinks()->AddItem(S);
    // Without this line the test would pass when AddItem throws nothing.
    ADD_FAILURE() << "no refusal";
  } catch (const EdxException& E) {
    EXPECT_STREQ("A separator item cannot be placed on the specified toolbar", E.what());
  }
  EXPECT_EQ(0, Bar->GetItemLinks()->GetCount());
  Free(S);
}

TEST_F(ItemFixture, ComboFindsTheNearestEntryAndCountsEveryIndexChange) {
  TdxBarCombo* C = TdxBarCombo::Create(Form);
  for (const char* S : {"Banana", "Apple", "Apricot", "Apple"}) C->GetItems()->Add(S);
  // Matching ignores case and takes the first entry that begins with the text: "ap" finds Apple at
  // 1, "apr" only Apricot at 2, and "APPLE" the earlier of the two equal entries. A text running
  // past an entry still finds it, as "bananas" does, while an empty text finds none.
  const struct {
    const char* Text;
    int Index;
  } Cases[] = {{"ap", 1}, {"apr", 2}, {"APPLE", 1}, {"x", -1}, {"", -1}, {"bananas", 0}};
  for (const auto& K : Cases) EXPECT_EQ(K.Index, C->FindNearestItem(K.Text)) << K.Text;
  C->OnChange = Bind(Log, &TClickLog::Changed);
  C->SetItemIndex(1);
  C->SetItemIndex(1);
  C->SetItemIndex(3);  // the same text "Apple" from another entry
  C->SetItemIndex(9);  // beyond the entries: none
  // The first call changes -1 to 1, the repeat changes nothing, 3 is a new index despite the equal
  // text, and 9 falls back to -1: three changes. Selecting none also empties the text.
  EXPECT_EQ(3u, Log->Calls.size());
  EXPECT_EQ(-1, C->GetItemIndex());
  EXPECT_EQ("", C->GetText());
  Free(C);
}

TEST_F(ItemFixture, DropDownStaysInTheWorkArea) {
  const RECT Work{0, 0, 800, 600};
  // With an item of 60 by 20 and a list of 120 by 200, 750 + 120 passes 800, so x becomes 680; 550
  // + 200 passes 600, so the list moves above the item to y 330. On a vertical bar the list flips
  // across the item to x 570, and too low a start is raised to 600 - 200 = 400.
  const struct {
    POINT At;
    bool Vertical;
    POINT Expected;
  } Cases[] = {
      {{100, 100}, false, {100, 100}},
      {{750, 100}, false, {800 - 120, 100}},       // pulled left to the edge
      {{100, 550}, false, {100, 550 - 20 - 200}},  // above the item
      {{750, 100}, true, {750 - 120 - 60, 100}},   // to the item's left
      {{100, 550}, true, {100, 400}},              // lowered to fit
  };
  for (const auto& K : Cases) {
    POINT P = TCustomdxBarCombo::PlaceDropDown(K.At, SIZE{60, 20}, SIZE{120, 200}, K.Vertical, Work);
    EXPECT_EQ(K.Expected.x, P.x) << K.At.x << "," << K.At.y;
    EXPECT_EQ(K.Expected.y, P.y) << K.At.x << "," << K.At.y;
  }
}

TEST_F(ItemFixture, ListEntriesAreNumberedButtonsWithGroupsAndChecks) {
  TdxBar* Bar = M->GetBars()->Add();
  TdxBarSubItem* Menu = TdxBarSubItem::Create(Form);
  Bar->GetItemLinks()->AddItem(Menu);
  TdxBarListItem* List = TdxBarListItem::Create(Form);
  Menu->GetItemLinks()->AddItem(List);
  List->SetShowCheck(true);
  for (const char* S : {"One", "-", "Two"}) List->GetItems()->Add(S);
  // The item index counts the "-" entry, so 2 is "Two"; the data index checked below skips
  // separators and gives 1 for the same entry.
  List->SetItemIndex(2);
  TdxBarItemLinks* Links = Menu->GetItemLinks();
  TdxBarContainerExpansion Expansion;
  // Expanding replaces the list's single link with one for each real entry. The "-" gets no link
  // and no number; it becomes the group start of the entry after it, so three strings give two
  // links.
  Expansion.Expand(Links);
  ASSERT_EQ(2, Links->GetCount());
  EXPECT_EQ("&1 One", Links->GetLink(0)->GetItem()->GetCaption());
  EXPECT_EQ("&2 Two", Links->GetLink(1)->GetItem()->GetCaption());
  EXPECT_TRUE(Links->GetLink(1)->GetStoredBeginGroup());
  EXPECT_FALSE(static_cast<TdxBarButton*>(Links->GetLink(0)->GetItem())->GetDown());
  EXPECT_TRUE(static_cast<TdxBarButton*>(Links->GetLink(1)->GetItem())->GetDown());
  EXPECT_EQ(-1, M->IndexOfItem(Links->GetLink(0)->GetItem())) << "entries stay out of the manager's items";
  EXPECT_EQ(1, List->GetDataIndex());
  // Clicking an entry selects it and clicks the list.
  List->OnClick = Bind(Log, &TClickLog::Other);
  // Deselecting first makes the click's effect visible: index 0 can then come only from the entry.
  List->SetItemIndex(-1);
  Links->GetLink(0)->GetItem()->DoClick();
  EXPECT_EQ(0, List->GetItemIndex());
  EXPECT_EQ((std::vector<std::string>{"other"}), Log->Calls);
  // Collapsing removes the entries' links and puts back the one link to the list itself.
  Expansion.Collapse(Links);
  ASSERT_EQ(1, Links->GetCount());
  EXPECT_EQ(List, Links->GetLink(0)->GetItem());
  Free(Bar);
}

// The number is zero-based: 0 to 8 give the digits 1 to 9, and 9 to 34 the letters A to Z (9 + 25
// = 34). From 35 on there is no accelerator and the prefix is empty.
TEST(BarListNumbers, AcceleratorsRunThroughDigitsAndLettersOnly) {
  const struct {
    int Number;
    const char* Prefix;
  } Cases[] = {{0, "&1"}, {8, "&9"}, {9, "&A"}, {34, "&Z"}, {35, ""}, {40, ""}};
  for (const auto& C : Cases) EXPECT_EQ(C.Prefix, TdxBarListItem::NumberPrefix(C.Number)) << C.Number;
}

TEST_F(ItemFixture, DataIndexRoundTripsAndBeyondTheEntriesSelectsNone) {
  TdxBarListItem* List = TdxBarListItem::Create(Form);
  for (const char* S : {"a", "-", "b", "c"}) List->GetItems()->Add(S);
  // Data indexes skip the "-", so 0, 1 and 2 stand for the item indexes 0, 2 and 3.
  for (int D = 0; D < 3; ++D) {
    List->SetDataIndex(D);
    EXPECT_EQ(D, List->GetDataIndex());
  }
  // Writing back the value just read must not move the selection: data index 2 is still "c", at
  // item index 3.
  List->SetDataIndex(List->GetDataIndex());
  EXPECT_EQ(3, List->GetItemIndex());
  List->SetDataIndex(7);
  // A data index past the end leaves the item index at the number of entries, 4, not at -1. Only
  // the data index reads back as -1.
  EXPECT_EQ(4, List->GetItemIndex());
  EXPECT_EQ(-1, List->GetDataIndex());
  Free(List);
}
// Enables the action it updates.
void EnableOnUpdate(TObject* Sender) { static_cast<TAction*>(Sender)->SetEnabled(true); }

// The action starts disabled and only its OnUpdate enables it. Ctrl+O is accepted only because
// HandleShortCut updates the action before it checks whether the item is enabled; checking first
// would turn the key away.
TEST_F(ItemFixture, ShortcutIsOfferedAfterTheActionsAreUpdated) {
  TdxBar* Bar = M->GetBars()->Add();
  TAction* A = NewAction("Open");
  A->SetEnabled(false);
  A->OnUpdate = TNotifyEvent(&EnableOnUpdate);
  TdxBarButton* B = TdxBarButton::Create(Form);
  B->SetAction(A);
  Bar->GetItemLinks()->AddItem(B);
  ASSERT_FALSE(B->GetEnabled());
  // 0x50 is the key code of P, which no item on the bar has as its shortcut, so the key is left
  // unhandled.
  EXPECT_FALSE(Bar->GetItemLinks()->HandleShortCut(0x50 | scCtrl));
  EXPECT_TRUE(Bar->GetItemLinks()->HandleShortCut(0x4F | scCtrl));
  EXPECT_TRUE(B->GetEnabled());
  // The shortcut ran the action exactly once. No "update" appears because OnUpdate is bound to
  // EnableOnUpdate here, which does not write to the log.
  EXPECT_EQ((std::vector<std::string>{"action"}), Log->Calls);
  Free(Bar);
}
}  // namespace
