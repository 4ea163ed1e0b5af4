// The application menu's window: a menu whose item list takes the left part, an
// extra pane (a hidden bar docked in a site of its own) the right part, and a row
// of buttons the bottom. Its links' owner answers IdxBarApplicationMenuOwner.
#pragma once

#include <windows.h>

#include "framework/OwnedObject.h"
#include "suite/bars/BarApplicationMenu.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarWindowAccessibility.h"

class TdxBar;
class TdxBarExtraPaneControl;
class TdxBarExtraPaneDockControl;

// The bottom buttons' links: only the buttons that fit show.
class TdxBarApplicationMenuButtonItemLinks : public TdxBarSubMenuControlItemLinks {
  SONVELT_CLASS(TdxBarApplicationMenuButtonItemLinks, TdxBarSubMenuControlItemLinks)
public:
  using TdxBarSubMenuControlItemLinks::TdxBarSubMenuControlItemLinks;
  bool ShowsAllLinks() const override { return false; }
};

class TdxBarApplicationMenuControl : public TdxBarSubMenuControl {
  SONVELT_CLASS(TdxBarApplicationMenuControl, TdxBarSubMenuControl)
public:
  // With a manager that is not customizing, the window makes its extra pane.
  explicit TdxBarApplicationMenuControl(TComponent* AOwner, TdxBarManager* Manager = nullptr);
  ~TdxBarApplicationMenuControl() override;
  void BeforeDestruction() override;

  // The owner of the menu's links; null when they have another owner.
  IdxBarApplicationMenuOwner* MenuOwner() const;
  TdxBarExtraPaneDockControl* GetExtraPaneDockControl() const { return FExtraPaneDockControl.get(); }
  TdxBar* GetExtraPaneBar() const { return FExtraPaneBar; }
  // The pane's bar window while the bar shows; null otherwise.
  TdxBarExtraPaneControl* ExtraPaneWindow() const;
  TdxBarItemLinks* GetButtonLinks() const { return FButtonLinks.get(); }
  // The pane's links (the bar's), null without a pane.
  TdxBarItemLinks* ExtraPaneLinks() const;
  RECT GetButtonsRect() const { return FButtonsRect; }
  RECT GetExtraPaneRect() const { return FExtraPaneRect; }
  int GetExtraPaneWidth() const { return FExtraPaneWidth; }

  unsigned BehaviorFlags() const override { return 0x9E; }
  TClass AccessibilityHelperClass() const override;
  SIZE CalcSize() override;
  RECT ItemsRect() const override;
  void RecalcLayout() override;
  void ShowAnimated() override;
  TdxBarItemControl* ItemControlAtPos(POINT ClientPoint) override;
  void HandleKey(WORD Key, TShiftState Shift) override;
  // Up, Down and Tab walk the items, the pane's entries and the buttons; false
  // for any other key, or one the selected control wants.
  bool WalkByKey(WORD Key, TShiftState Shift);
  void DestroyItemControls() override;
  // The hosted child window's area: the extra pane in screen coordinates.
  RECT ExtraPaneScreenRect();
  // A child menu covers the extra pane; false without a pane.
  bool GetChildMenuBounds(RECT& Bounds) override;

  // The link an accelerator finds among the items, the pane's entries and the
  // buttons, after Start (a link of any of the three); null when none has it.
  TdxBarItemLink* FindAcceleratorLink(WORD Key, TShiftState Shift, TdxBarItemLink* Start);
  // The three groups the keyboard walks (items, pane entries, buttons) as their shown links.
  std::vector<std::vector<TdxBarItemLink*>> NavigationGroups() const;
  // The selectable link after (Forward) or before Link through the three groups,
  // wrapping; the first (last) one without Link; null when none can be selected.
  TdxBarItemLink* NeighbourLink(TdxBarItemLink* Link, bool Forward) const;
  // Where the keyboard's selection is: a menu item or button, or a pane entry.
  TdxBarItemLink* KeyboardLink() const;
  // Moves the selection to Link (of any group) through the navigation controller,
  // so the control that had it, in this window or the pane, lets it go; null
  // clears it. Only the item list scrolls to show its selected control.
  void SelectKeyboardLink(TdxBarItemLink* Link, bool ByTab = false);
  // Selects Link as above; a selection the keyboard made also sends Enter to the
  // control's window, which runs it there as if Enter had been pressed.
  void SelectAndEnter(TdxBarItemLink* Link, bool ByMouse);
  // The mouse moving onto the list or the buttons takes the selection from the pane.
  void ChangeSelectedControl(TdxBarItemControl* Control) override;

  void WndProc(TMessage& Message) override;

protected:
  void Paint() override;

private:
  void CreateExtraPane();
  void FillButtonLinks();
  void FillExtraPaneLinks();
  void DockExtraPane();
  void PlaceExtraPaneDock();
  void PlaceButtons();
  // The sub-menu's item-area insets plus the painter's (scaled), and the three areas within.
  RECT ItemAreaInsets() const;
  TdxBarApplicationMenuAreas Areas() const;
  // The height the pane's shown entries need.
  int ExtraPaneContentHeight() const;
  // Which group of NavigationGroups a link is in; -1 for none.
  int GroupOf(TdxBarItemLink* Link) const;
  TOwned<TdxBarExtraPaneDockControl> FExtraPaneDockControl;
  TdxBar* FExtraPaneBar = nullptr;
  TOwned<TdxBarApplicationMenuButtonItemLinks> FButtonLinks;
  TOwned<TdxBarSubMenuControlItemLinks> FTotalLinks;
  RECT FButtonsRect{0, 0, 0, 0};
  RECT FExtraPaneRect{0, 0, 0, 0};
  int FExtraPaneWidth = 0;
  TdxBarItemControl* FPressedButton = nullptr;
};

// The menu's object has one more child than a menu's: the extra pane site's object.
class TdxBarApplicationMenuControlAccessibilityHelper : public TdxBarSubMenuControlAccessibilityHelper {
  SONVELT_CLASS(TdxBarApplicationMenuControlAccessibilityHelper, TdxBarSubMenuControlAccessibilityHelper)
public:
  using TdxBarSubMenuControlAccessibilityHelper::TdxBarSubMenuControlAccessibilityHelper;
  int ChildCount() override;
  TcxAccessibilityHelper* ChildHelper(int Index) override;
  int IndexOfChildHelper(TcxAccessibilityHelper* Child) override;
  // The selectable link of the three groups after (before) Link, wrapping.
  TdxBarItemLink* NeighbourLink(TdxBarItemLink* Link, bool Forward) override;
  bool ProcessNavigationKey(WORD& Key) override;

private:
  TdxBarApplicationMenuControl* AppMenu() const;
};
