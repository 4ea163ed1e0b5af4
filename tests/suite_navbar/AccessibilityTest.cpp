// The bar's accessibility tree and keyboard: tree counts and states, arrow keys
// through captions and links, Space and Enter clicks, and IAccessible requests.
#include "tests/suite_navbar/NavBarFixture.h"

#include "suite/navbar/NavBarAccessibility.h"

namespace {
// Adds a log of clicked captions and short names for the helpers of the bar, its captions and its
// links. Helpers are asked for anew at each call and not stored.
struct AccessibilityFixture : NavBarFixture {
  std::vector<std::string> Log;
  void ItemClick(TObject* Sender) { Log.push_back(static_cast<TdxNavBarItem*>(Sender)->GetCaption()); }
  // Paints before taking the focus, so that the view is laid out, and again after it, so that the
  // focus shows in the states the tests read.
  void Focus(int View) {
    Bar->SetView(View);
    Bar->SetTabStop(true);
    for (TdxNavBarItem* It : I) It->OnClick = Bind(this, &AccessibilityFixture::ItemClick);
    Paint();
    Bar->SetFocus();
    Pump();
    Paint();
  }
  TdxNavBarCustomAccessibilityHelper* Root() { return Bar->GetAccessibilityHelper(); }
  TdxNavBarCustomAccessibilityHelper* Caption(int Group) { return G[Group]->GetCaptionPanelAccessibilityHelper(); }
  TdxNavBarCustomAccessibilityHelper* Link(int Group, int Index) {
    return G[Group]->Links(Index)->GetAccessibilityHelper();
  }
  TdxNavBarCustomAccessibilityHelper* Focused() { return Bar->GetFocusedAccessibleObject(); }
  // Paints after the key, as the view states read by the tests are brought up to date by painting.
  void Key(WORD K) {
    PressKey(K);
    Paint();
  }
};
}  // namespace

TEST_F(AccessibilityFixture, TreeCountsFollowGroupsAndLinks) {
  Paint();
  G[2]->SetVisible(false);
  I[4]->SetEnabled(false);  // Copy
  I[1]->SetVisible(false);  // Save
  Paint();
  // The hidden group still counts. Hidden groups and links stay in the tree and are told apart by
  // their state, so child positions do not shift.
  EXPECT_EQ(Root()->ChildCount(), 3);
  EXPECT_EQ(Root()->ChildHelper(2), G[2]->GetAccessibilityHelper());
  for (int K = 0; K < 3; ++K) {
    TdxNavBarCustomAccessibilityHelper* Gh = G[K]->GetAccessibilityHelper();
    // Each group has exactly two children: its caption first, then the container that holds its
    // links.
    ASSERT_EQ(Gh->ChildCount(), 2);
    EXPECT_EQ(Gh->ChildHelper(0), Caption(K));
    EXPECT_EQ(Gh->ChildHelper(1), G[K]->GetLinkContainerAccessibilityHelper());
    EXPECT_EQ(G[K]->GetLinkContainerAccessibilityHelper()->ChildCount(), G[K]->LinkCount());
    EXPECT_EQ(Gh->ParentHelper(), Root());
  }
  EXPECT_EQ(Link(0, 2)->ParentHelper(), G[0]->GetLinkContainerAccessibilityHelper());
  struct Row {
    const char* What;
    TdxNavBarCustomAccessibilityHelper* Helper;
    // The exact value expected from StateOf, not a flag to look for. The caption row shows that a
    // hidden group passes its state down.
    int State;
  } Rows[] = {
      {"root", Root(), 0},
      {"shown group", G[0]->GetAccessibilityHelper(), 0},
      {"hidden group", G[2]->GetAccessibilityHelper(), STATE_SYSTEM_INVISIBLE},
      {"caption of a hidden group", Caption(2), STATE_SYSTEM_INVISIBLE},
      {"enabled link", Link(0, 0), 0},
      {"disabled link", Link(1, 1), STATE_SYSTEM_UNAVAILABLE},
      {"hidden link", Link(0, 1), STATE_SYSTEM_INVISIBLE},
  };
  for (const Row& R : Rows) EXPECT_EQ(R.Helper->StateOf(0), R.State) << R.What;
  G[1]->SetExpanded(false);
  Paint();
  // Collapsing a group hides the container and the links in it, while the links' own items remain
  // visible and enabled.
  EXPECT_EQ(G[1]->GetLinkContainerAccessibilityHelper()->StateOf(0), STATE_SYSTEM_INVISIBLE);
  EXPECT_EQ(Link(1, 0)->StateOf(0), STATE_SYSTEM_INVISIBLE);
  // Disabling the bar makes its links unavailable without a new paint, so the state is worked out
  // when asked.
  Bar->SetEnabled(false);
  EXPECT_EQ(Link(0, 0)->StateOf(0), STATE_SYSTEM_UNAVAILABLE);
  EXPECT_FALSE(Link(0, 0)->CanFocus(false));
}

TEST_F(AccessibilityFixture, ArrowKeysWalkCaptionsAndLinks) {
  Focus(10);
  ASSERT_TRUE(Bar->Focused());
  // Entering the bar focuses the first element.
  EXPECT_EQ(Focused(), Caption(0));
  // The helper and the painted view must agree: the focus flag is on the new element and gone from
  // the old one.
  EXPECT_TRUE(GVI(0)->GetState() & nsFocused);
  Key(VK_DOWN);
  EXPECT_EQ(Focused(), Link(0, 0));
  EXPECT_TRUE(LVI(0, 0)->GetState() & nsFocused);
  EXPECT_FALSE(GVI(0)->GetState() & nsFocused);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(Focused(), Link(0, 2));
  // From the last link of a group down to the next group's caption, and back up.
  Key(VK_DOWN);
  EXPECT_EQ(Focused(), Caption(1));
  Key(VK_UP);
  EXPECT_EQ(Focused(), Link(0, 2));
  // Nothing to the side: the focus stays.
  Key(VK_LEFT);
  EXPECT_EQ(Focused(), Link(0, 2));
  // A collapsed group's links are skipped.
  G[1]->SetExpanded(false);
  Paint();
  Key(VK_DOWN);
  Key(VK_DOWN);
  // Two presses from the last link of group 0: the first reaches the caption of group 1, the
  // second goes past its collapsed links to the caption of group 2.
  EXPECT_EQ(Focused(), Caption(2));
}

TEST_F(AccessibilityFixture, SpaceAndEnterClickTheFocusedLink) {
  Focus(10);
  Key(VK_DOWN);
  Key(VK_DOWN);
  ASSERT_EQ(Focused(), Link(0, 1));
  // Key sends a whole press and release, and each of the two keys gives one click.
  Key(VK_SPACE);
  Key(VK_RETURN);
  EXPECT_EQ(Log, (std::vector<std::string>{"Save", "Save"}));
  // A press that moves away before the release does not click.
  PostMessageW(Wnd(), WM_KEYDOWN, VK_SPACE, 1);
  Pump();
  // Only the key-down has been sent, so the link is waiting for its release.
  EXPECT_TRUE(Link(0, 1)->GetClickKeyDown());
  Key(VK_DOWN);
  // For a key-up message, bits 30 and 31 of lParam are set and the repeat count is 1. The release
  // arrives when the focus is already on another link.
  PostMessageW(Wnd(), WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
  Pump();
  EXPECT_FALSE(Link(0, 1)->GetClickKeyDown());
  // Still the two clicks from before.
  EXPECT_EQ(Log.size(), 2u);
}

TEST_F(AccessibilityFixture, CaptionKeysDependOnTheView) {
  Focus(10);
  ASSERT_EQ(Focused(), Caption(0));
  // Minus collapses and plus expands; Space switches to the opposite state.
  Key(VK_SUBTRACT);
  EXPECT_FALSE(G[0]->GetExpanded());
  Key(VK_ADD);
  EXPECT_TRUE(G[0]->GetExpanded());
  Key(VK_SPACE);
  EXPECT_FALSE(G[0]->GetExpanded());
  // A side-bar view activates the group instead.
  Bar->SetView(0);
  Paint();
  Bar->SetFocusedAccessibleObject(Caption(2));
  Key(VK_RETURN);
  EXPECT_EQ(Bar->GetActiveGroup(), G[2]);
  // Leaving a link gives the focus to its group's caption.
  Bar->SetFocusedAccessibleObject(Link(2, 0));
  // Called directly, to check where the focus goes without depending on a key.
  Link(2, 0)->Unfocused();
  EXPECT_EQ(Focused(), Caption(2));
}

// Under an update lock the picture stays, but a focus that can no longer stay goes.
TEST_F(AccessibilityFixture, APaintUnderAnUpdateLockStillLetsAnUnfocusableLinkGo) {
  Focus(10);
  Key(VK_DOWN);
  ASSERT_EQ(Focused(), Link(0, 0));
  Bar->BeginUpdate();
  I[0]->SetEnabled(false);
  Paint();
  // The focus goes to the caption of the same group and is not lost, even though the update is
  // still locked.
  EXPECT_EQ(Focused(), Caption(0));
  Bar->EndUpdate();
}

TEST_F(AccessibilityFixture, ClickingALinkFocusesItAndRemovingItDropsTheFocus) {
  Focus(10);
  // The point lies on the link's picture, which needs the layout from the paint in Focus. The
  // messages are posted, so nothing happens until Pump.
  POINT P = Center(LVI(1, 1)->ImageRect);
  PostMouse(Wnd(), WM_LBUTTONDOWN, P.x, P.y, MK_LBUTTON);
  PostMouse(Wnd(), WM_LBUTTONUP, P.x, P.y);
  Pump();
  EXPECT_EQ(Focused(), Link(1, 1));
  G[1]->RemoveLink(1);
  // Here no caption takes over: removing the link leaves the bar without a focused element.
  EXPECT_EQ(Focused(), nullptr);
}

TEST_F(AccessibilityFixture, IAccessibleAnswersWithoutRolesOrNames) {
  Paint();
  IAccessible* A = Root();
  long Count = 0;
  EXPECT_EQ(A->get_accChildCount(&Count), S_OK);
  EXPECT_EQ(Count, 3);
  VARIANT Child;
  VariantInit(&Child);
  Child.vt = VT_I4;
  // Child ids count from 1, as 0 is CHILDID_SELF, so 2 means the group at index 1.
  Child.lVal = 2;
  IDispatch* D = nullptr;
  ASSERT_EQ(A->get_accChild(Child, &D), S_OK);
  ASSERT_NE(D, nullptr);
  IAccessible* GroupA = nullptr;
  ASSERT_EQ(D->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&GroupA)), S_OK);
  // The same object as the group's helper, not a wrapper around it.
  EXPECT_EQ(GroupA, static_cast<IAccessible*>(G[1]->GetAccessibilityHelper()));
  // Gives back the reference from get_accChild. The one from QueryInterface stays with GroupA
  // until its own Release below.
  D->Release();
  VARIANT Self;
  VariantInit(&Self);
  Self.vt = VT_I4;
  Self.lVal = CHILDID_SELF;
  VARIANT Role;
  EXPECT_EQ(GroupA->get_accRole(Self, &Role), S_OK);
  EXPECT_EQ(Role.vt, VT_I4);
  // No role is given: the call succeeds with 0. The name answers S_FALSE with a null string, and
  // the location is not supported at all.
  EXPECT_EQ(Role.lVal, 0);
  BSTR Name = nullptr;
  EXPECT_EQ(GroupA->get_accName(Self, &Name), S_FALSE);
  EXPECT_EQ(Name, nullptr);
  long L, T, W, H;
  EXPECT_EQ(GroupA->accLocation(&L, &T, &W, &H, Self), DISP_E_MEMBERNOTFOUND);
  IDispatch* Parent = nullptr;
  ASSERT_EQ(GroupA->get_accParent(&Parent), S_OK);
  EXPECT_EQ(Parent, static_cast<IDispatch*>(static_cast<IAccessible*>(Root())));
  Parent->Release();
  // A helper kept past its group answers softly.
  Free(G[1]);
  G[1] = nullptr;
  // The reference in GroupA keeps the helper alive after its group has gone. Calls still succeed,
  // with no children to report.
  EXPECT_EQ(GroupA->get_accChildCount(&Count), S_OK);
  EXPECT_EQ(Count, 0);
  VARIANT State;
  EXPECT_EQ(GroupA->get_accState(Self, &State), S_OK);
  GroupA->Release();
  EXPECT_EQ(A->get_accChildCount(&Count), S_OK);
  // The freed group has left the root's count, unlike a hidden one, which stays in it.
  EXPECT_EQ(Count, 2);
}
