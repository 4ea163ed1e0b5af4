// The extra pane of an application menu: a dock site inside the menu window that
// holds one hidden bar, whose window lists the pane's entries from top to bottom.
// The pane window is no menu of its own: it asks the menu window it sits in about
// fonts, customizing, the active chain and closing.
#pragma once

#include <windows.h>

#include "suite/bars/BarControl.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarWindowAccessibility.h"

class TdxBarContainerExpansion;

// A site that never takes a dragged bar; its one bar window fills its client area.
class TdxBarExtraPaneDockControl : public TdxBarDockControl {
  SONVELT_CLASS(TdxBarExtraPaneDockControl, TdxBarDockControl)
public:
  explicit TdxBarExtraPaneDockControl(TComponent* AOwner);
  TCustomdxBarControlClass BarControlClass() const override;
  TClass AccessibilityHelperClass() const override;
  void LayoutRows() override;
  // The menu sizes the site; it does not shrink to its rows.
  void ResizeToRows() override {}
  bool CanDockBar(TdxBar* Bar) override {
    (void)Bar;
    return false;
  }
  // The first bar window of the first row; null without one.
  TCustomdxBarControl* PaneWindow() const;
};

// The pane window's separators lie directly above their begin-group links, the
// menu's separator size high.
class TdxBarExtraPaneControlViewInfo : public TCustomdxBarControlViewInfo {
  SONVELT_CLASS(TdxBarExtraPaneControlViewInfo, TCustomdxBarControlViewInfo)
public:
  using TCustomdxBarControlViewInfo::TCustomdxBarControlViewInfo;
  // Stacks the shown links in Items from the first one, each Items' width.
  void Calculate(const RECT& Items, int SeparatorHeight);
};

class TdxBarExtraPaneControl : public TdxBarControl {
  SONVELT_CLASS(TdxBarExtraPaneControl, TdxBarControl)
public:
  explicit TdxBarExtraPaneControl(TComponent* AOwner) : TdxBarControl(AOwner) {}
  ~TdxBarExtraPaneControl() override;
  // The menu window the pane's site lies in; null outside one.
  TdxBarSubMenuControl* MenuWindow() const;
  bool GetControlsCreated() const { return FControlsCreated; }

  // Containers among the links (the entry list) show their entries while the
  // controls exist, outside customizing.
  void CreateItemControls() override;
  void DestroyItemControls() override;
  void PlaceItemLinks() override;
  // Where the links are stacked: the client less 2 pixels on the left.
  RECT ItemsRect() const;

  // Questions the menu window answers.
  unsigned BehaviorFlags() const override;
  bool IsCustomizing() const override;
  bool IsInActiveChain() const override;
  // The pane's selection is part of the menu's: the menu stays the active window,
  // and the mouse moving onto an entry takes the selection from the menu's items.
  void SelectAndActivate(TdxBarItemControl* Control) override;
  void ChangeSelectedControl(TdxBarItemControl* Control) override;
  bool ClosesAfterItemClick() const override { return true; }
  bool HasMark() const override { return false; }
  bool ShowsFloatingCaption() const override { return false; }
  bool CanDock() const override { return false; }
  bool StacksItemsVertically() const override { return true; }
  TClass AccessibilityHelperClass() const override;
  void WndProc(TMessage& Message) override;

protected:
  void Paint() override;
  // Closing the pane closes the menu it lies in.
  void DoClose() override;
  TClassOf<TCustomdxBarControlViewInfo> ViewInfoClass() const override {
    return TdxBarExtraPaneControlViewInfo::StaticClass();
  }

private:
  bool FControlsCreated = false;
  TdxBarContainerExpansion* FContainers = nullptr;
};

// The site's one child is its pane window's object; the pane window's parent is
// the site's object (both as for any docked bar window).
class TdxBarExtraPaneDockControlAccessibilityHelper : public TdxDockControlAccessibilityHelper {
  SONVELT_CLASS(TdxBarExtraPaneDockControlAccessibilityHelper, TdxDockControlAccessibilityHelper)
public:
  using TdxDockControlAccessibilityHelper::TdxDockControlAccessibilityHelper;
  // The site sits in the application menu, whose object is its parent; the pane's
  // key tips go through the site to the menu's key-tip interface.
  TcxAccessibilityHelper* ParentHelper() override;
  TdxBarAccessibilityHelper* KeyTipParent() override;
};

class TdxBarExtraPaneControlAccessibilityHelper : public TdxBarControlAccessibilityHelper {
  SONVELT_CLASS(TdxBarExtraPaneControlAccessibilityHelper, TdxBarControlAccessibilityHelper)
public:
  using TdxBarControlAccessibilityHelper::TdxBarControlAccessibilityHelper;
  // The pane's keys are its menu's.
  bool ProcessNavigationKey(WORD& Key) override;
};
