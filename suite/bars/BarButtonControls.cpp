/*
 * Turns hovering, presses and keys on button-like bar items into the opening, closing and painting
 * of their drop-downs. ControlActivate opens at once on a pressed toolbar; in a menu it starts a
 * timer that calls it again with Immediately set, and ControlInactivate mirrors this for closing.
 * The timers share two file-level slots, so a control has to leave them before it dies. The button
 * control finds its drop-down window through the linked item and fills the draw parameters the
 * painter reads. The application-menu button reuses the base with its own length and painting
 * call.
 */
#include "suite/bars/BarButtonControls.h"

#include <algorithm>

#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarPainter.h"
#include "suite/common/Office11Colors.h"

namespace {
// The two drop-down timers serve every button-like control: a thread timer
// (SetTimer without a window) for at most one control each.
struct TPendingDropDown {
  TdxBarButtonLikeControl* Control = nullptr;
  UINT_PTR Id = 0;
};
TPendingDropDown PendingOpen, PendingClose;

// The slot is emptied as well as the timer stopped, so a killed entry no longer names its control
// and a second call does nothing.
void Kill(TPendingDropDown& Pending) {
  if (Pending.Id) KillTimer(nullptr, Pending.Id);
  Pending = TPendingDropDown{};
}

// A thread timer repeats until killed, so the first tick ends it. The control is copied out
// because Kill clears the slot, and the slot is free again before ControlActivate runs, which may
// itself cancel or start timers.
void CALLBACK OpenTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  TdxBarButtonLikeControl* Control = PendingOpen.Control;
  Kill(PendingOpen);
  if (Control) Control->ControlActivate(true);
}

void CALLBACK CloseTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  TdxBarButtonLikeControl* Control = PendingClose.Control;
  Kill(PendingClose);
  if (Control) Control->ControlInactivate(true);
}

bool IsToolbar(TCustomdxBarControl* W) { return dynamic_cast<TdxBarControl*>(W) != nullptr; }

bool CustomizingOrDesigning(TdxBarItemControl* C) {
  TdxBarManager* M = C->LinkManager();
  return M && M->IsCustomizingOrDesigning();
}
}  // namespace

// ---- TdxBarButtonLikeControl

TdxBarButtonLikeControl::~TdxBarButtonLikeControl() { CancelTimers(); }

void TdxBarButtonLikeControl::BeforeDestruction() {
  CancelTimers();
  if (TCustomdxBarControl* W = DropDownWindow()) {
    // The window lets go of this control before it closes, so that closing calls
    // nothing back; a menu open for another control (another link of the item,
    // the same DropDownMenu) stays open.
    auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(W);
    TdxBarItemControl* Owner = Menu ? Menu->GetOwnerControl() : nullptr;
    if (Owner == this) Menu->SetOwnerControl(nullptr);
    // A window that is no TdxBarSubMenuControl, or a menu without an owner, leaves Owner null and
    // is closed here as well.
    if ((!Owner || Owner == this) && W->HandleAllocated() && W->GetVisible()) W->CloseBar();
  }
  TdxBarItemControl::BeforeDestruction();
}

// Drops this control's own pending close but leaves another control's running. If A starts closing
// at 0 ms and B starts opening at 50 ms, A closes at about 400 ms and B opens at about 450 ms.
void TdxBarButtonLikeControl::StartOpening() {
  if (PendingClose.Control == this) Kill(PendingClose);
  Kill(PendingOpen);
  PendingOpen.Control = this;
  PendingOpen.Id = SetTimer(nullptr, 0, DropDownDelay, &OpenTimerProc);
}

void TdxBarButtonLikeControl::StartClosing() {
  // Done before the test below, so that an item the pointer merely passed over does not open after
  // the pointer has left.
  if (PendingOpen.Control == this) Kill(PendingOpen);
  if (!IsDroppedDown()) return;
  Kill(PendingClose);
  PendingClose.Control = this;
  PendingClose.Id = SetTimer(nullptr, 0, DropDownDelay, &CloseTimerProc);
}

void TdxBarButtonLikeControl::CancelTimers() {
  if (PendingOpen.Control == this) Kill(PendingOpen);
  if (PendingClose.Control == this) Kill(PendingClose);
}

bool TdxBarButtonLikeControl::IsOpenPending(const TdxBarButtonLikeControl* Control) {
  return Control && PendingOpen.Control == Control;
}

bool TdxBarButtonLikeControl::IsClosePending(const TdxBarButtonLikeControl* Control) {
  return Control && PendingClose.Control == Control;
}

// Runs the waiting close ahead of its timer. The slot is emptied first, so the timer cannot close
// the same control a second time.
void TdxBarButtonLikeControl::FlushPendingClose() {
  TdxBarButtonLikeControl* Control = PendingClose.Control;
  if (!Control) return;
  Kill(PendingClose);
  Control->ControlInactivate(true);
}

// Inside a sub-menu the menu sets the width, which gives its items a common arrow column;
// elsewhere the painter decides, with 11 pixels when there is no painter.
int TdxBarButtonLikeControl::ArrowWidth() const {
  TCustomdxBarControl* W = GetParent();
  if (W && W->Kind() == bwkSubMenu) return W->GetMenuArrowWidth();
  TdxBarPainter* P = GetPainter();
  return P ? P->DropDownArrowWidth(LinkManager()) : 11;
}

// Design mode lets a disabled item pass this test, but an OpenDropDown override may still refuse
// it, as the one of TdxBarButtonControl does.
bool TdxBarButtonLikeControl::CanOpenDropDown() const {
  TdxBarManager* M = LinkManager();
  return IsEnabled() || (M && M->InDesignMode());
}

// Marks the bar as pressed, the state ControlActivate demands on a toolbar. Opening the window is
// left to overrides.
void TdxBarButtonLikeControl::DropDownByKey(bool ByMouse) {
  (void)ByMouse;
  if (GetParent()) GetParent()->SetPressed(true);
}

bool TdxBarButtonLikeControl::KeepsTextColor() const {
  TdxBarPainter* P = GetPainter();
  return P && P->ArrowUsesTextColor();
}

bool TdxBarButtonLikeControl::UsesHighlightText() const { return false; }

// Hide is false when the window reports its own closing through DropDownWindowClosed; closing it
// again from here would be circular.
void TdxBarButtonLikeControl::CloseDropDown(bool Hide) {
  CancelTimers();
  TCustomdxBarControl* W = DropDownWindow();
  if (Hide && W && W->HandleAllocated() && W->GetVisible()) W->CloseBar();
  Repaint();
}

bool TdxBarButtonLikeControl::CanFadeNow() { return FadingAvailable() && !IsDroppedDown(); }

void TdxBarButtonLikeControl::ControlActivate(bool Immediately, bool ByMouse) {
  if (IsDroppedDown()) {
    // Coming back to an item whose drop-down is open cancels the pending close, so a short trip
    // off the item keeps the menu.
    CancelTimers();
    return;
  }
  TdxBarItemControl::ControlActivate(Immediately, ByMouse);
  if (!HasDropDown() || !CanOpenDropDown()) return;
  TCustomdxBarControl* W = GetParent();
  bool Customizing = CustomizingOrDesigning(this);
  if (IsToolbar(W)) {
    // On a toolbar only a press or a key opens a drop-down; hovering never does.
    if (!W->IsCustomizing() && !W->GetPressed()) return;
    // The press has already shown the intent, so the 400 ms wait used in menus is skipped.
    Immediately = true;
  }
  if (Immediately || Customizing) {
    // An earlier drop-down still waiting for its close timer goes first, so it does not stay open
    // beside the new one.
    FlushPendingClose();
    OpenDropDown(ByMouse);
  } else {
    StartOpening();
  }
}

// In a menu even the base class's inactivation waits: StartClosing sets the timer, and its tick
// calls back with Immediately set, which takes the first branch. A missing or dying parent takes
// that branch directly, as a delayed close would outlive the bar.
void TdxBarButtonLikeControl::ControlInactivate(bool Immediately, bool ByMouse) {
  TCustomdxBarControl* W = GetParent();
  if (IsToolbar(W) || Immediately || !W || W->IsBeingDestroyed() || CustomizingOrDesigning(this)) {
    TdxBarItemControl::ControlInactivate(Immediately, ByMouse);
    CloseDropDown(DropDownWindow() != nullptr);
  } else {
    StartClosing();
  }
}

// The first press on an item is left to the base class. A press on the item already selected, with
// its drop-down open, acts as a toggle and deactivates the bar.
void TdxBarButtonLikeControl::ActiveBarMouseDown(bool WasSelected, bool& Handled) {
  if (!WasSelected) {
    TdxBarItemControl::ActiveBarMouseDown(WasSelected, Handled);
    return;
  }
  TCustomdxBarControl* W = GetParent();
  if (W && W->GetPressed() && IsDroppedDown()) W->DeactivateIfFocused();
}

bool TdxBarButtonLikeControl::WantsKey(WORD Key) const {
  if (TdxBarItemControl::WantsKey(Key)) return true;
  if (!HasDropDown()) return false;
  TCustomdxBarControl* W = GetParent();
  // The conditional covers the whole test: a sub-menu opens to the side with the right arrow,
  // while other bars, and a control without a parent, answer to up and down.
  return W && W->Kind() == bwkSubMenu ? Key == VK_RIGHT : Key == VK_UP || Key == VK_DOWN;
}

void TdxBarButtonLikeControl::KeyDown(WORD& Key, TShiftState Shift) {
  TdxBarItemControl::KeyDown(Key, Shift);
  // Every key the control wants opens its drop-down: a sub-item's Enter as well.
  if (Key && HasDropDown() && WantsKey(Key)) DropDownByKey(false);
}

void TdxBarButtonLikeControl::UpdateDrawParams(bool Full) {
  TdxBarItemControl::UpdateDrawParams(Full);
  TdxBarButtonLikeControlDrawParams* P = ButtonDrawParams();
  if (Full) {
    P->ButtonGroupPosition = GetViewInfo()->GetRealPositionInButtonGroup();
    P->HighlightText = UsesHighlightText();
    P->KeepTextColor = KeepsTextColor();
  }
  TCustomdxBarControl* W = GetParent();
  // Refreshed on partial updates too, unlike the fields above; without a parent the arrow height
  // is 0.
  P->ArrowSize = SIZE{ArrowWidth(), W ? W->ArrowHeight() : 0};
}

void TdxBarButtonLikeControl::PaintControl(const RECT& R, int PaintTypeValue) {
  (void)PaintTypeValue;
  if (TdxBarPainter* P = GetPainter()) P->DrawButtonItem(ButtonDrawParams(), R);
}

// ---- TdxBarButtonControl

TdxBarButton* TdxBarButtonControl::ButtonItem() const { return dynamic_cast<TdxBarButton*>(LinkedItem()); }

bool TdxBarButtonControl::IsDown() const {
  TdxBarButton* B = ButtonItem();
  return B && B->GetDown();
}

bool TdxBarButtonControl::IsDropDownEnabled() const {
  TdxBarButton* B = ButtonItem();
  return !B || ButtonDropDownEnabled(B);
}

TdxBarButtonStyle TdxBarButtonControl::ButtonStyleOfItem() const {
  TdxBarButton* B = ButtonItem();
  return B ? B->GetButtonStyle() : bsDefault;
}

bool TdxBarButtonControl::IsLowered() const {
  TdxBarButton* B = ButtonItem();
  return B && ButtonLowered(B);
}

// Part 0 is the button itself and part 1 the arrow, matching the PartCount of 2 for items with a
// drop-down.
bool TdxBarButtonControl::IsOnArrowPart() const { return HasDropDown() && GetHotPartIndex() == 1; }

bool TdxBarButtonControl::IsPressedOnArrow() const { return IsOnArrowPart() && IsPressedByMouse(); }

// Drawn pressed while the mouse is held on part 0 of a selected item in an active bar, or while
// GetPressed is set. The checked styles are left out of the second case, as they show their state
// through Down.
bool TdxBarButtonControl::IsDrawnPressed() const {
  TCustomdxBarControl* W = GetParent();
  TdxBarButtonStyle Style = ButtonStyleOfItem();
  bool Checked = Style == bsChecked || Style == bsCheckedDropDown;
  return (IsDrawnSelected() && W && W->IsActive() && IsPressedByMouse() && GetHotPartIndex() == 0) ||
         (GetPressed() && !Checked);
}

bool TdxBarButtonControl::IsDroppedDownHot() const {
  TdxBarPainter* P = GetPainter();
  return P && P->RepaintsOnHover() && IsDroppedDown();
}

TdxBarPaintStyle TdxBarButtonControl::EffectivePaintStyle() const {
  TdxBarPaintStyle Style = GetItemLink() ? GetItemLink()->GetEffectivePaintStyle() : psStandard;
  // On a toolbar a standard button without an image would have nothing to draw, so it falls back
  // to its caption.
  if (IsToolbar(GetParent()) && Style == psStandard) Style = ForceCaptionWithoutImage(Style);
  return Style;
}

TdxBarPaintStyle TdxBarButtonControl::ForceCaptionWithoutImage(TdxBarPaintStyle Style) const {
  int ViewSize = GetDrawParams() ? GetDrawParams()->GetViewSize() : 0;
  return HasImage(ViewSize) ? Style : psCaption;
}

void TdxBarButtonControl::PaintStyleChanged() {
  if (GetParent()) GetParent()->Rebuild();
}

// A press on the arrow opens the drop-down now. A press on the body just repaints, to show the
// pressed look; the click itself is carried out in ExecuteClick.
void TdxBarButtonControl::ClickControl(bool ByMouse, char Key) {
  (void)ByMouse, (void)Key;
  TCustomdxBarControl* W = GetParent();
  if (IsToolbar(W) && !W->GetPressed()) return;
  if (IsPressedOnArrow())
    ControlActivate(true);
  else if (IsToolbar(W) || HasDropDown())
    Repaint();
}

void TdxBarButtonControl::ExecuteClick(bool ByMouse) {
  // A press on the arrow part (or outside every part) is no click of the button.
  if (ByMouse && GetHotPartIndex() != 0) return;
  TdxBarButtonStyle Style = ButtonStyleOfItem();
  // The state is toggled before the base class's ExecuteClick, so whatever that runs reads the new
  // Down value.
  if (TdxBarButton* B = ButtonItem(); B && (Style == bsChecked || Style == bsCheckedDropDown))
    B->SetDown(!B->GetDown());
  ControlInactivate(true);
  TdxBarButtonLikeControl::ExecuteClick(ByMouse);
}

// With the drop-down open, a press on part 0 deactivates the bar only if bit 0x200 of its
// behaviour flags is set. A press on the arrow goes to the base class, which does so regardless of
// the bit.
void TdxBarButtonControl::ActiveBarMouseDown(bool WasSelected, bool& Handled) {
  TCustomdxBarControl* W = GetParent();
  if (WasSelected && W && W->GetPressed() && IsDroppedDown() && GetHotPartIndex() == 0) {
    if (W->BehaviorFlags() & 0x200) W->DeactivateIfFocused();
    return;
  }
  TdxBarButtonLikeControl::ActiveBarMouseDown(WasSelected, Handled);
}

bool TdxBarButtonControl::IsDrawnSelected() const {
  TCustomdxBarControl* W = GetParent();
  return (!(W && W->IsCustomizing()) && TdxBarButtonLikeControl::IsDrawnSelected()) || GetPressed();
}

int TdxBarButtonControl::CalcViewStructure() const {
  if (GetViewInfo() && GetViewInfo()->GetViewLevel() == ivlSmallIcon) return vsGlyph;
  return TdxBarButtonLikeControl::CalcViewStructure();
}

// PaintType 1 is the look in a menu. For example, psCaptionInMenu gives the caption there but the
// glyph on a bar, and psStandard gives both in a menu but one of the two on a bar.
int TdxBarButtonControl::GetPaintStyleParts() const {
  bool Menu = PaintType() == 1;
  int ViewSize = GetDrawParams() ? GetDrawParams()->GetViewSize() : 0;
  switch (EffectivePaintStyle()) {
    case psStandard:
      return Menu ? vsGlyph | vsCaption : HasImage(ViewSize) ? vsGlyph : vsCaption;
    case psCaption:
      return vsCaption;
    case psCaptionInMenu:
      return Menu ? vsCaption : vsGlyph;
    default:
      return vsGlyph | vsCaption;
  }
}

void TdxBarButtonControl::UpdateDrawParams(bool Full) {
  TdxBarButtonLikeControl::UpdateDrawParams(Full);
  if (!Full) return;
  TdxBarButtonLikeControlDrawParams* P = ButtonDrawParams();
  P->ShortCutText = ShortCut() ? ShortCutToText(ShortCut()) : std::string();
  P->Pressed = P->DrawDown = IsDrawnPressed();
  P->Down = IsDown();
  P->DroppedDown = IsDroppedDown();
  P->DroppedDownHot = IsDroppedDownHot();
  P->IsButton = true;
  P->DropDownEnabled = IsDropDownEnabled();
  P->GlyphGrayed = IsGlyphGrayed();
  P->Lowered = IsLowered();
}

void TdxBarButtonControl::CalcPartRects() {
  TdxBarButtonLikeControl::CalcPartRects();
  // Stored before the painter adjusts the parts, since it receives these parameters and may split
  // off the arrow part by them.
  ButtonDrawParams()->HasDropDown = HasDropDown();
  if (TdxBarPainter* P = GetPainter()) P->AdjustButtonParts(ButtonDrawParams(), MutablePartRects());
}

// The caption's extra room goes along the text, so CalcWidth adds it when the item is upright and
// CalcHeight when it is rotated. A lowered button gains a border on both sides: a border of 2 adds
// 4.
int TdxBarButtonControl::CalcWidth() {
  int W = TdxBarButtonLikeControl::CalcWidth();
  if (PaintType() != 1 && !IsRotated())
    if (TdxBarPainter* P = GetPainter()) P->AddCaptionExtraWidth(ButtonDrawParams(), W);
  if (IsLowered())
    if (TdxBarPainter* P = GetPainter()) W += 2 * P->ButtonBorderWidth(this);
  return W;
}

int TdxBarButtonControl::CalcHeight() {
  int H = TdxBarButtonLikeControl::CalcHeight();
  if (PaintType() != 1 && IsRotated())
    if (TdxBarPainter* P = GetPainter()) P->AddCaptionExtraWidth(ButtonDrawParams(), H);
  if (IsLowered())
    if (TdxBarPainter* P = GetPainter()) H += 2 * P->ButtonBorderWidth(this);
  return H;
}

// A button showing only its caption is as thick as one with a glyph, so that
// text-only and glyph buttons line up in a row.
int TdxBarButtonControl::CalcNormalThickness() {
  int T = TdxBarButtonLikeControl::CalcNormalThickness();
  if (GetDrawParams()->ShowsCaption())
    T = std::max(T, static_cast<int>(AcrossComponent(GetDrawParams()->GlyphAreaSize)));
  return T;
}

bool TdxBarButtonControl::ClosesMenusOnClick() const {
  if (IsToolbar(GetParent())) return true;
  TdxBarButton* B = ButtonItem();
  return !B || ButtonCloseSubMenuOnClick(B);
}

bool TdxBarButtonControl::HasDropDown() const {
  TdxBarButtonStyle Style = ButtonStyleOfItem();
  return Style == bsDropDown || Style == bsCheckedDropDown;
}

bool TdxBarButtonControl::CapturesMouse() const {
  TCustomdxBarControl* W = GetParent();
  return !IsDroppedDown() && W && W->Kind() == bwkQuickCustomizing;
}

// Both halves are needed: the window belongs to the item's links and can be open for another
// control of the same item, while the flag is set before the window exists.
bool TdxBarButtonControl::IsDroppedDown() const { return FDroppedDown && DropDownWindow(); }

void TdxBarButtonControl::DropDownByKey(bool ByMouse) {
  TdxBarButtonLikeControl::DropDownByKey(ByMouse);
  OpenDropDown(ByMouse);
}

TCustomdxBarControl* TdxBarButtonControl::DropDownWindow() const {
  TdxBarItemLinks* Links = ButtonDropDownLinks(ButtonItem());
  return Links ? Links->GetBarControl() : nullptr;
}

// The text keeps its colour unless the highlight colour is in use; only then does the painter's
// arrow rule decide.
bool TdxBarButtonControl::KeepsTextColor() const {
  return !UsesHighlightText() ? true : TdxBarButtonLikeControl::KeepsTextColor();
}

bool TdxBarButtonControl::UsesHighlightText() const {
  TdxBarPainter* P = GetPainter();
  if (!P || !P->HasFlatButtons()) return false;
  bool Pressed = IsDrawnPressed(), Down = IsDown(), Selected = IsDrawnSelected();
  if ((Pressed || (Down && Selected)) && P->SelectedTextWhenPressed()) return true;
  // The base class returns false here, so this comes down to a white button face with no open
  // drop-down.
  return (Pressed || Down || Selected) &&
         ((BtnFaceIsWhite() && !IsDroppedDown()) || TdxBarButtonLikeControl::UsesHighlightText());
}

// The owner is detached before the window closes, so that closing does not report back to this
// control. The flag falls before the base class repaints, which therefore draws the closed state.
void TdxBarButtonControl::CloseDropDown(bool Hide) {
  if (Hide)
    if (auto* Popup = dynamic_cast<TdxBarSubMenuControl*>(DropDownWindow())) Popup->SetOwnerControl(nullptr);
  FDroppedDown = false;
  TdxBarButtonLikeControl::CloseDropDown(Hide);
}

void TdxBarButtonControl::OpenDropDown(bool ByMouse) {
  TdxBarButton* B = ButtonItem();
  if (FDroppedDown || !IsEnabled() || !IsDropDownEnabled() || !ButtonDropDownLinks(B)) return;
  // Raised before any other call, so a nested request to open returns at the test above.
  FDroppedDown = true;
  TCustomdxBarControl* W = GetParent();
  if (W) W->ItemControlActivated(this);
  Repaint();
  POINT P = TdxBarButton::DropDownPoint(this);
  B->DropDown(this, P.x, P.y, ByMouse);
  // IsDroppedDownHot turns true once the window exists, which the Repaint before DropDown was too
  // early to show.
  if (TdxBarPainter* Painter = GetPainter(); Painter && Painter->RepaintsOnHover()) Repaint();
}

// ---- TdxBarApplicationMenuButtonControl

int TdxBarApplicationMenuButtonControl::GetPaintStyleParts() const {
  int ViewSize = GetDrawParams() ? GetDrawParams()->GetViewSize() : 0;
  return HasImage(ViewSize) ? vsGlyph | vsCaption : vsCaption;
}

void TdxBarApplicationMenuButtonControl::UpdateDrawParams(bool Full) {
  TdxBarButtonLikeControl::UpdateDrawParams(Full);
  if (Full)
    static_cast<TdxBarApplicationMenuButtonControlDrawParams*>(GetDrawParams())->Length =
        TdxBarButtonLikeControl::CalcLength();
}

void TdxBarApplicationMenuButtonControl::PaintControl(const RECT& R, int PaintTypeValue) {
  (void)PaintTypeValue;
  if (TdxBarPainter* P = GetPainter()) P->DrawAppMenuButton(ButtonDrawParams(), R);
}

int TdxBarApplicationMenuButtonControl::CalcLength() {
  // A width of 0 means that none is set, and the length then follows from the content.
  int Width = ItemWidthOf(LinkedItem());
  return Width ? Width : TdxBarButtonLikeControl::CalcLength();
}

void TdxBarApplicationMenuButtonControl::RepaintParent() {
  if (GetParent() && GetParent()->HandleAllocated()) GetParent()->Invalidate();
}
