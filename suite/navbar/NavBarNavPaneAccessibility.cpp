/*
 * Presents the parts of the navigation pane that are not windows of their own to accessibility
 * clients: the overflow panel, the item panel of a collapsed pane, the active group's caption and
 * the header sign. The two panels share a collection base that keeps one helper per entry and one
 * extra helper for the chevron or collapse bar. Counts, bounds and states are read from the view
 * info when asked for, and clicks are passed to the bar or its controller. The overrides test
 * Usable before they touch the bar or view info, since a helper can outlast both.
 */
#include "suite/navbar/NavBarNavPaneAccessibility.h"

#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarNavPaneController.h"
#include "suite/navbar/NavBarNavPaneViewInfo.h"

namespace {
// Element 0 stands for the object itself. Starting from the parent's state carries its flags down,
// so a part of a hidden bar reports itself hidden too; with no parent it counts as invisible.
int ParentState(TcxAccessibilityHelper* Parent) { return Parent ? Parent->StateOf(0) : STATE_SYSTEM_INVISIBLE; }
// Null when the bar's present view uses another kind of controller, so callers test the result
// before they use it.
TdxNavBarNavigationPaneController* PaneController(TdxCustomNavBar* Bar) {
  return dynamic_cast<TdxNavBarNavigationPaneController*>(Bar->GetController());
}
}  // namespace

// The overflow panel's button at a position.
class TdxNavBarNavigationPaneOverflowPanelItemAccessibilityHelper
    : public TdxNavBarItemCollectionItemAccessibilityHelper {
  SONVELT_CLASS(TdxNavBarNavigationPaneOverflowPanelItemAccessibilityHelper,
                TdxNavBarItemCollectionItemAccessibilityHelper)
public:
  using TdxNavBarItemCollectionItemAccessibilityHelper::TdxNavBarItemCollectionItemAccessibilityHelper;
  // The cast holds because CreateItemHelper of the overflow panel's helper passes itself as the
  // collection.
  TdxNavBarOverflowPanelViewInfo* Panel() {
    return static_cast<TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper*>(FCollection)->GetPanel();
  }
  // The panel can hold more entries than it shows. With five items and a ShownButtonCount of 3,
  // positions 3 and 4 are still listed but marked invisible.
  int StateOf(int Element) override {
    int S = TdxNavBarItemCollectionItemAccessibilityHelper::StateOf(Element);
    if (Usable() && ItemNumber >= Panel()->ShownButtonCount) S |= STATE_SYSTEM_INVISIBLE;
    return S;
  }
  RECT GetBounds() override {
    // The panel may have lost entries since the last Resynchronise, so the position is checked
    // again before it indexes Buttons.
    if (!Usable() || ItemNumber >= Panel()->ItemCount()) return RECT{};
    return Panel()->Buttons[static_cast<size_t>(ItemNumber)].ButtonBounds;
  }
  // Goes through the bar's own handling of a mouse release on a group, so this path needs no
  // activation code of its own.
  void Click(WORD) override {
    if (!Usable() || ItemNumber >= Panel()->ItemCount()) return;
    GetOwningNavBar()->DoGroupMouseUp(Panel()->Buttons[static_cast<size_t>(ItemNumber)].TargetGroup);
  }
};

// The chevron of the configuration menu.
class TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper
    : public TdxNavBarItemCollectionItemAccessibilityHelper {
  SONVELT_CLASS(TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper,
                TdxNavBarItemCollectionItemAccessibilityHelper)
public:
  using TdxNavBarItemCollectionItemAccessibilityHelper::TdxNavBarItemCollectionItemAccessibilityHelper;
  TdxNavBarOverflowPanelViewInfo* Panel() {
    return static_cast<TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper*>(FCollection)->GetPanel();
  }
  RECT GetBounds() override { return Usable() ? Panel()->SignBounds : RECT{}; }
  // Opens the menu at the middle of the chevron in screen coordinates: with left 100 and right 118
  // it appears at x = 109.
  void Click(WORD) override {
    if (!Usable()) return;
    RECT S = ScreenBoundsOf(0);
    if (TdxNavBarNavigationPaneController* C = PaneController(GetOwningNavBar()))
      C->ShowConfigurationMenu(POINT{(S.left + S.right) / 2, (S.top + S.bottom) / 2});
  }
};

// A link listed under the collapse bar.
class TdxNavBarItemPanelItemAccessibilityHelper : public TdxNavBarItemCollectionItemAccessibilityHelper {
  SONVELT_CLASS(TdxNavBarItemPanelItemAccessibilityHelper, TdxNavBarItemCollectionItemAccessibilityHelper)
public:
  using TdxNavBarItemCollectionItemAccessibilityHelper::TdxNavBarItemCollectionItemAccessibilityHelper;
  TdxNavBarItemPanelViewInfo* Panel() {
    return static_cast<TdxNavBarItemPanelAccessibilityHelper*>(FCollection)->GetPanel();
  }
  // The entries and the collapse bar answer true here, while the two overflow panel classes above
  // leave the answer to their base.
  bool IsStrictlyFocusable() override { return true; }
  RECT GetBounds() override {
    if (!Usable() || ItemNumber >= Panel()->ItemCount()) return RECT{};
    return Panel()->Entries[static_cast<size_t>(ItemNumber)].EntryBounds;
  }
  void Click(WORD) override {
    // The same position check as in GetBounds: a client may still hold this helper after its entry
    // has gone.
    if (!Usable() || ItemNumber >= Panel()->ItemCount()) return;
    TdxCustomNavBar* Bar = GetOwningNavBar();
    // The link is passed to the controller, so the click takes the controller's route and not one
    // built here.
    if (TdxNavBarController* C = Bar->GetController())
      C->DoLinkClick(Bar, Panel()->Entries[static_cast<size_t>(ItemNumber)].Link);
  }
};

// The collapse bar of a collapsed pane.
class TdxNavBarItemPanelCollapseBarAccessibilityHelper : public TdxNavBarItemCollectionItemAccessibilityHelper {
  SONVELT_CLASS(TdxNavBarItemPanelCollapseBarAccessibilityHelper, TdxNavBarItemCollectionItemAccessibilityHelper)
public:
  using TdxNavBarItemCollectionItemAccessibilityHelper::TdxNavBarItemCollectionItemAccessibilityHelper;
  TdxNavBarItemPanelViewInfo* Panel() {
    return static_cast<TdxNavBarItemPanelAccessibilityHelper*>(FCollection)->GetPanel();
  }
  bool IsStrictlyFocusable() override { return true; }
  RECT GetBounds() override { return Usable() ? Panel()->CollapseBarBounds : RECT{}; }
  // A click on the bar opens the pane's popup. Under any other controller it does nothing.
  void Click(WORD) override {
    if (!Usable()) return;
    if (TdxNavBarNavigationPaneController* C = PaneController(GetOwningNavBar())) C->OpenPopup();
  }
};

// ---- collections

void TdxNavBarItemCollectionAccessibilityHelper::NoteOwnerDestroyed() {
  // The children are let go before the base class does its part, because they reach the panel
  // through this collection.
  for (auto& I : FItems) ReleaseNavBarAccessibilityHelper(I);
  FItems.clear();
  ReleaseNavBarAccessibilityHelper(FExtra);
  TdxNavBarCustomAccessibilityHelper::NoteOwnerDestroyed();
}

// Brings the number of helpers in line with the panel, adding and removing at the end alone.
// Helpers that stay keep their identity and number, so a helper stands for a position and not for
// a particular group or link.
void TdxNavBarItemCollectionAccessibilityHelper::Resynchronise() {
  if (!Usable()) return;
  int N = HelperItemCount();
  while (static_cast<int>(FItems.size()) < N) {
    TdxNavBarCustomAccessibilityHelper* H = CreateItemHelper();
    // The creators pass 0 as the number and the real one is set here. With two helpers and four
    // entries, the new ones become 2 and 3. The number must be read before push_back makes the
    // list longer.
    static_cast<TdxNavBarItemCollectionItemAccessibilityHelper*>(H)->ItemNumber = static_cast<int>(FItems.size());
    FItems.push_back(ObtainNavBarAccessibilityHelper(H));
  }
  while (static_cast<int>(FItems.size()) > N) {
    ReleaseNavBarAccessibilityHelper(FItems.back());
    FItems.pop_back();
  }
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarItemCollectionAccessibilityHelper::ItemHelper(int Index) {
  // Counts afresh first, so an index that is valid for the panel now also finds its helper.
  Resynchronise();
  return Index >= 0 && Index < static_cast<int>(FItems.size()) ? FItems[static_cast<size_t>(Index)]->GetNavBarHelper()
                                                               : nullptr;
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarItemCollectionAccessibilityHelper::ExtraHelper() {
  // Created on first request and kept, so clients get the same object again. An unusable
  // collection creates none.
  if (!FExtra && Usable()) FExtra = ObtainNavBarAccessibilityHelper(CreateExtraHelper());
  return FExtra ? FExtra->GetNavBarHelper() : nullptr;
}

int TdxNavBarItemCollectionAccessibilityHelper::ChildCount() {
  if (!Usable()) return 0;
  Resynchronise();
  // The 1 is the extra helper, which counts even before it exists: with nothing attached and three
  // entries the answer is 4.
  return AttachedChildCount() + static_cast<int>(FItems.size()) + 1;
}

// Attached children come first, then the entries, then the extra one. With one attached child and
// three entries, 0 is the attached child, 1 to 3 are entries, 4 is the extra and 5 gives null.
// ChildCount has to count in the same way.
TcxAccessibilityHelper* TdxNavBarItemCollectionAccessibilityHelper::ChildHelper(int Index) {
  if (!Usable()) return nullptr;
  if (Index < AttachedChildCount()) return TdxNavBarCustomAccessibilityHelper::ChildHelper(Index);
  Index -= AttachedChildCount();
  Resynchronise();
  if (Index < static_cast<int>(FItems.size())) return ItemHelper(Index);
  return Index == static_cast<int>(FItems.size()) ? ExtraHelper() : nullptr;
}

TcxAccessibilityHelper* TdxNavBarItemCollectionAccessibilityHelper::ParentHelper() {
  return Usable() ? GetOwningNavBar()->GetAccessibilityHelper() : nullptr;
}

// An entry has no state of its own at this level. Subclasses add to what the parent reports.
int TdxNavBarItemCollectionItemAccessibilityHelper::StateOf(int) {
  return Usable() ? ParentState(ParentHelper()) : STATE_SYSTEM_INVISIBLE;
}

TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper(
    TdxNavBarOverflowPanelViewInfo* APanel, TdxCustomNavBar* ANavBar)
    : TdxNavBarItemCollectionAccessibilityHelper(APanel, ANavBar), FPanel(APanel) {}

int TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::StateOf(int) {
  if (!Usable()) return STATE_SYSTEM_INVISIBLE;
  int S = ParentState(ParentHelper());
  // The flag is added to the parent's state, so the panel counts as hidden when either the bar or
  // the panel itself is.
  if (!FPanel->GetPaneViewInfo()->IsOverflowPanelShown()) S |= STATE_SYSTEM_INVISIBLE;
  return S;
}
RECT TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::GetBounds() {
  return Usable() ? FPanel->PanelBounds : RECT{};
}
// Does not test Usable itself. Resynchronise does so before it asks, and any new caller must do
// the same.
int TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::HelperItemCount() { return FPanel->ItemCount(); }
TdxNavBarCustomAccessibilityHelper* TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::CreateItemHelper() {
  return TdxNavBarNavigationPaneOverflowPanelItemAccessibilityHelper::Create(this, GetOwningNavBar(), 0);
}
TdxNavBarCustomAccessibilityHelper* TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::CreateExtraHelper() {
  // The -1 marks a helper that stands for no entry, so it must not be used as an index into
  // Buttons.
  return TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper::Create(this, GetOwningNavBar(), -1);
}

TdxNavBarItemPanelAccessibilityHelper::TdxNavBarItemPanelAccessibilityHelper(TdxNavBarItemPanelViewInfo* APanel,
                                                                             TdxCustomNavBar* ANavBar)
    : TdxNavBarItemCollectionAccessibilityHelper(APanel, ANavBar), FPanel(APanel) {}

int TdxNavBarItemPanelAccessibilityHelper::StateOf(int) {
  if (!Usable()) return STATE_SYSTEM_INVISIBLE;
  int S = ParentState(ParentHelper());
  // The item panel belongs to the collapsed pane, so it counts as hidden while the pane is open.
  if (!FPanel->GetPaneViewInfo()->IsCollapsed()) S |= STATE_SYSTEM_INVISIBLE;
  return S;
}
RECT TdxNavBarItemPanelAccessibilityHelper::GetBounds() { return Usable() ? FPanel->PanelBounds : RECT{}; }
int TdxNavBarItemPanelAccessibilityHelper::HelperItemCount() { return FPanel->ItemCount(); }
TdxNavBarCustomAccessibilityHelper* TdxNavBarItemPanelAccessibilityHelper::CreateItemHelper() {
  return TdxNavBarItemPanelItemAccessibilityHelper::Create(this, GetOwningNavBar(), 0);
}
TdxNavBarCustomAccessibilityHelper* TdxNavBarItemPanelAccessibilityHelper::CreateExtraHelper() {
  return TdxNavBarItemPanelCollapseBarAccessibilityHelper::Create(this, GetOwningNavBar(), -1);
}

// ---- caption panel and header sign

TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::
    TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper(TdxNavBarNavigationPaneViewInfo* APane,
                                                                      TdxCustomNavBar* ANavBar)
    : TdxNavBarCustomAccessibilityHelper(APane, ANavBar), FPane(APane) {}

TcxAccessibilityHelper* TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::ParentHelper() {
  return Usable() ? GetOwningNavBar()->GetAccessibilityHelper() : nullptr;
}

// Looks for the active group among the view infos from PanelGroupCount on. With 6 groups and a
// PanelGroupCount of 2 it tries 2 to 5, so an active group among the first two gives null. Callers
// test Usable first, as this uses the bar and the pane directly.
TdxNavBarGroupViewInfo* TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::ActiveButton() {
  TdxNavBarGroup* A = GetOwningNavBar()->GetActiveGroup();
  if (!A) return nullptr;
  for (int I = FPane->PanelGroupCount(); I < FPane->GroupCount(); ++I)
    if (FPane->Groups(I)->GetGroup() == A) return FPane->Groups(I);
  return nullptr;
}

int TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::StateOf(int) {
  if (!Usable()) return STATE_SYSTEM_INVISIBLE;
  int S = ParentState(ParentHelper());
  TdxNavBarGroup* A = GetOwningNavBar()->GetActiveGroup();
  // The caption needs an active, visible group, captions switched on and a view info found by
  // ActiveButton. If one of these is lacking it is reported as both hidden and unavailable.
  if (!A || !A->GetVisible() || !GetOwningNavBar()->GetShowGroupCaptions() || !ActiveButton())
    S |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE;
  return S;
}

RECT TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::GetBounds() {
  // The bounds follow the active group and are empty when it has no view info in the searched
  // range.
  TdxNavBarGroupViewInfo* B = Usable() ? ActiveButton() : nullptr;
  return B ? B->Rect : RECT{};
}

// Focus is handed to the active group's own caption helper, so this one does not act as a second
// target for the same caption. A hidden caption or a missing group gives null.
TdxNavBarCustomAccessibilityHelper* TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::GetFocusProxy() {
  if (!Usable() || !SelfVisible()) return nullptr;
  TdxNavBarGroup* A = GetOwningNavBar()->GetActiveGroup();
  return A ? A->GetCaptionPanelAccessibilityHelper() : nullptr;
}

TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::TdxNavBarNavigationPaneHeaderSignAccessibilityHelper(
    TdxNavBarNavigationPaneViewInfo* APane, TdxCustomNavBar* ANavBar)
    : TdxNavBarCustomAccessibilityHelper(APane, ANavBar), FPane(APane) {}

TcxAccessibilityHelper* TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::ParentHelper() {
  return Usable() ? GetOwningNavBar()->GetAccessibilityHelper() : nullptr;
}

int TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::StateOf(int) {
  if (!Usable()) return STATE_SYSTEM_INVISIBLE;
  int S = ParentState(ParentHelper());
  // A pane that may not be collapsed has no use for the sign, so it is reported as hidden and
  // unavailable.
  if (!GetOwningNavBar()->GetOptionsBehavior()->GetNavigationPane()->GetCollapsible())
    S |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE;
  return S;
}

RECT TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::GetBounds() {
  return Usable() ? FPane->HeaderSignBounds : RECT{};
}

void TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::Click(WORD) {
  if (!Usable()) return;
  // Passes the click on as a click on a part of the pane, leaving the controller to carry it out.
  // Another kind of controller gives null, and the click is dropped.
  if (TdxNavBarNavigationPaneController* C = PaneController(GetOwningNavBar())) C->DoPartClick(TdxNavBarPartRef{2, -1});
}
