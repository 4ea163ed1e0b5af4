// The popup a toolbar's mark opens: a small bar window of its own (a hidden
// internal bar, freed with it) that shows copies of the links the toolbar has no
// room for, then "&Add or Remove Buttons". It is shown beside the mark without
// taking the activation; a press elsewhere, a command or a selection moving to
// another bar window closes it, and closing tells the toolbar, whose mark then
// returns to normal.
#pragma once

#include <utility>
#include <vector>

#include "framework/OwnedObject.h"
#include "suite/bars/BarControl.h"

class TcxObjectLink;
class TcxTimer;

class TdxBarQuickControl : public TdxBarControl {
  SONVELT_CLASS(TdxBarQuickControl, TdxBarControl)
public:
  explicit TdxBarQuickControl(TComponent* AOwner);
  ~TdxBarQuickControl() override;
  // The popup of ParentBarControl's mark for its bar. The internal items of the
  // popup built before go first.
  static TdxBarQuickControl* CreateAsPopup(TdxBarControl* ParentBarControl, TdxBar* SourceBar);

  TdxBarWindowKind Kind() const override { return bwkQuickCustomizing; }
  bool IsQuickPopup() const { return true; }
  bool IsQuickCustomizingWindow() const override { return true; }
  // The links wrap: the popup is as narrow as its widest link.
  bool IsFloatingOrMultiLine() const override { return true; }
  bool ShowsFloatingCaption() const override { return false; }
  bool HasMark() const override { return false; }
  // The toolbar whose mark opened the popup and the bar it lists (weak: both may go first).
  TdxBarControl* GetToolbar() const;
  TdxBar* GetPopupBar() const;
  // The toolbar's window bounds when the popup was made.
  RECT GetOwnerBounds() const { return FOwnerBounds; }
  // The size the links need at the narrowest, frame included.
  SIZE PopupSize();
  // Taller than the room it has, the popup scrolls in rows as a menu does: arrows
  // at its top (while scrolled) and bottom (while more lies below) scroll under
  // the resting mouse, and a selection moved by the keys comes into view (the
  // mouse's stays where it is, under the pointer).
  int GetTopRow() const { return FTopRow; }
  bool IsScrolled() const { return FTopRow > 0; }
  bool HasMoreBelow() const { return FMoreBelow; }
  // The arrows' rectangles in the client; empty where none shows.
  RECT ScrollButtonRect(bool Bottom) const;
  // The arrows' height, a menu's.
  int ScrollButtonHeight() const;
  void SetTopRow(int Value);
  void PlaceItemLinks() override;
  void SelectItemControl(TdxBarItemControl* Control) override;
  // Below a horizontal toolbar's rectangle R (its right edges aligned, or its left
  // edges as QuickPopupAlignsLeft says), beside a vertical one, kept inside the
  // monitor's work area (cut to the room there, scrolling); shown without activation.
  void ShowAsPopup(const RECT& R);
  // The one-pixel strip where the popup meets the rectangle it was shown against,
  // in window coordinates (Screen: the mark's own edge row beside it, on the
  // screen); empty when they do not meet.
  RECT OwnerLinkRect(bool Screen) const override;
  // The mark it was shown against moved to R (screen): the seam and the shadow
  // toward it follow.
  void FollowOwner(const RECT& R);
  // Hidden by anyone but its own closing, the popup closes and the mark returns to normal.
  void WindowPosChanged(const WINDOWPOS& Pos) override;
  // Closes the popup 200 ms later when the manager's selection then lies in another bar window.
  void StartCloseTimer();
  bool IsCloseTimerRunning() const;
  // The toolbar's mark no longer shows the popup open.
  void ShowParentHiddenItems();
  // Esc closes the popup alone: the toolbar keeps the keys.
  void CloseByEscape() override;
  TNotifyEvent OnDestroyed;

  void WndProc(TMessage& Message) override;

protected:
  void DoClose() override;
  // The mark it was shown against.
  RECT ShadowOwnerRect() const override { return FShownAgainst; }

private:
  void CloseTimerTick(TObject* Sender);
  void PaintPopupFrame(HDC DC);
  void Paint() override;
  // The rows of the links as laid out unscrolled: top and bottom of each, in order.
  std::vector<std::pair<int, int>> Rows();
  // Over an arrow, a mouse move scrolls (on a timer) and a press does nothing; true
  // when the message is done with (a release goes on to end the press).
  bool ScrollButtonMouse(UINT Msg, POINT P);
  // Scrolls until Link shows whole between the arrows.
  void MakeLinkVisible(TdxBarItemLink* Link);
  void StopScrollTimer();
  int FTopRow = 0;
  bool FMoreBelow = false;
  int FScrollStep = 0;
  UINT_PTR FScrollTimer = 0;
  TcxObjectLink* FToolbar = nullptr;
  TcxObjectLink* FPopupBar = nullptr;
  TcxObjectLink* FOwnBar = nullptr;
  RECT FOwnerBounds{0, 0, 0, 0};
  RECT FShownAgainst{0, 0, 0, 0};
  bool FClosedByEscape = false;
  TOwned<TcxTimer> FCloseTimer;
};

// A bar window's selection moved to Control: an open quick-customization popup of
// another window that the user never entered starts closing.
void NoteSelectionOutsideQuickControl(TCustomdxBarControl* Window, TdxBarItemControl* Control);

// Whether a mark's popup aligns with the mark's left edge (else its right edge):
// under a floating bar when the painter asks for it; never under a docked bar.
bool QuickPopupAlignsLeft(bool Floating, bool PainterAsks);

// Where a popup of Size goes against Anchor (screen): beside it, at its right
// edge, for a vertical owner (flipped to its left edge when the right runs off
// WorkArea, the top kept inside, cut to WorkArea's height); else below it, aligned
// with its left edge (AlignLeft) or its right edge, the left kept inside WorkArea
// and flipped above Anchor when the bottom runs off; fitting on neither side, on
// the roomier one moved into WorkArea, or, taller than WorkArea, cut to the room
// there (it then scrolls).
RECT PlaceQuickPopup(const RECT& Anchor, SIZE Size, bool Vertical, bool AlignLeft, const RECT& WorkArea);
