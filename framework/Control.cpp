/*
 * Gives visual controls their common behaviour: bounds, look, mouse input, actions, dragging and
 * docking. Messages enter through WindowProc, which starts as WndProc, go on to Dispatch and from
 * there to virtual handlers that fire the events. Many setters store a value and then Perform a
 * CM_ message, so derived classes and hooks can react in one place. Changes of size or position go
 * through SetBounds, which applies the constraints, repaints, measures the anchors again and lets
 * the parent realign. Font, colour and reading direction follow the parent until the control gets
 * a value of its own.
 */
#include "framework/Control.h"

#include <algorithm>
#include <cstdlib>

#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/ClassRegistry.h"
#include "framework/Docking.h"
#include "framework/DragObject.h"
#include "framework/Form.h"
#include "framework/Menus.h"
#include "framework/Published.h"
#include "framework/Reader.h"
#include "framework/WinControl.h"

namespace {
// Controls stream in a class group of their own; suite classes join it.
const bool ControlGroup = (StartClassGroup(TControl::StaticClass()), true);

// Double clicks count as presses, since Windows sends them in place of the second button-down
// message.
bool IsMouseDown(UINT Msg) {
  return Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN || Msg == WM_LBUTTONDBLCLK ||
         Msg == WM_RBUTTONDBLCLK || Msg == WM_MBUTTONDBLCLK;
}
bool IsMouseUp(UINT Msg) { return Msg == WM_LBUTTONUP || Msg == WM_RBUTTONUP || Msg == WM_MBUTTONUP; }
}  // namespace

// --- TSizeConstraints ---

SONVELT_PUBLISHED(TSizeConstraints, P) {
  P.Integer("MaxHeight", &TSizeConstraints::GetMaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
  P.Integer("MaxWidth", &TSizeConstraints::GetMaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
  P.Integer("MinHeight", &TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight).Default(0);
  P.Integer("MinWidth", &TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

// The four setters share SetLimit, each passing its own limit first and the opposite one as the
// counterpart.
void TSizeConstraints::SetMinWidth(int Value) { SetLimit(FMinWidth, FMaxWidth, Value, true); }
void TSizeConstraints::SetMinHeight(int Value) { SetLimit(FMinHeight, FMaxHeight, Value, true); }
void TSizeConstraints::SetMaxWidth(int Value) { SetLimit(FMaxWidth, FMinWidth, Value, false); }
void TSizeConstraints::SetMaxHeight(int Value) { SetLimit(FMaxHeight, FMinHeight, Value, false); }

// Limits are sizes: below 0 they mean none. A limit that would cross its
// counterpart takes the counterpart along, so that Min <= Max always holds.
void TSizeConstraints::SetLimit(int& Limit, int& Counterpart, int Value, bool IsMinimum) {
  Value = std::max(Value, 0);
  if (Value == Limit) return;
  Limit = Value;
  // A counterpart of 0 means no limit and is left alone. With a maximum of 100, setting the
  // minimum to 150 raises the maximum to 150; with a minimum of 50, setting the maximum to 30
  // lowers the minimum to 30.
  const bool Crosses = IsMinimum ? Counterpart > 0 && Value > Counterpart : Value > 0 && Value < Counterpart;
  if (Crosses) Counterpart = Value;
  Changed();
}

// The four limits are copied directly and reported once, so the control is not resized against a
// half-copied set.
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TSizeConstraints*>(Source)) {
    FMinWidth = S->FMinWidth;
    FMinHeight = S->FMinHeight;
    FMaxWidth = S->FMaxWidth;
    FMaxHeight = S->FMaxHeight;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TSizeConstraints::Changed() { OnChange(this); }

// --- TControl ---

// The members every control stores; Left, Top, Width and Height always.
SONVELT_PUBLISHED(TControl, P) {
  P.Integer("Left", &TControl::GetLeft, &TControl::SetLeft);
  P.Integer("Top", &TControl::GetTop, &TControl::SetTop);
  P.Integer("Width", &TControl::GetWidth, &TControl::SetWidth);
  P.Integer("Height", &TControl::GetHeight, &TControl::SetHeight);
  P.Component("Action", &TControl::GetAction, &TControl::SetAction);
  P.Enum("Align", &TControl::GetAlign, &TControl::SetAlign,
         {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"})
      .Default(alNone);
  P.Set("Anchors", &TControl::GetAnchors, &TControl::SetAnchors, {"akLeft", "akTop", "akRight", "akBottom"})
      .Default(TAnchors{akLeft, akTop});
  P.Enum("BiDiMode", &TControl::GetBiDiMode, &TControl::SetBiDiMode,
         {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"})
      .Default(bdLeftToRight)
      .Stored(&TControl::IsBiDiModeStored);
  P.Integer("Color", &TControl::GetColor, &TControl::SetColor)
      .Idents(ColorToIdent, IdentToColor)
      .Default(clWindow)
      .Stored(&TControl::IsColorStored);
  P.Object("Constraints", &TControl::GetConstraints);
  P.Integer("Cursor", &TControl::GetCursor, &TControl::SetCursor)
      .Idents(CursorToIdent, IdentToCursor)
      .Default(crDefault);
  P.Integer("DragCursor", &TControl::GetDragCursor, &TControl::SetDragCursor)
      .Idents(CursorToIdent, IdentToCursor)
      .Default(crDrag);
  P.Enum("DragKind", &TControl::GetDragKind, &TControl::SetDragKind, {"dkDrag", "dkDock"}).Default(dkDrag);
  P.Enum("DragMode", &TControl::GetDragMode, &TControl::SetDragMode, {"dmManual", "dmAutomatic"}).Default(dmManual);
  P.Boolean("Enabled", &TControl::GetEnabled, &TControl::SetEnabled).Default(true);
  P.Object("Font", &TControl::GetFont).Stored(&TControl::IsFontStored);
  P.String("Hint", &TControl::GetHint, &TControl::SetHint);
  // The setters of BiDiMode and Color clear the matching Parent flag, so a flag set after the
  // value is the one that stays.
  P.Boolean("ParentBiDiMode", &TControl::GetParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
  P.Boolean("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false);
  P.Boolean("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont).Default(true);
  P.Boolean("ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint).Default(true);
  P.Component("PopupMenu", &TControl::GetPopupMenu, &TControl::SetPopupMenu);
  P.Boolean("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint).Stored(&TControl::IsShowHintStored);
  P.Boolean("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true);
  P.Event("OnCanResize", &TControl::OnCanResize);
  P.Event("OnClick", &TControl::OnClick);
  P.Event("OnConstrainedResize", &TControl::OnConstrainedResize);
  P.Event("OnContextPopup", &TControl::OnContextPopup);
  P.Event("OnDblClick", &TControl::OnDblClick);
  P.Event("OnDragDrop", &TControl::OnDragDrop);
  P.Event("OnDragOver", &TControl::OnDragOver);
  P.Event("OnEndDock", &TControl::OnEndDock);
  P.Event("OnEndDrag", &TControl::OnEndDrag);
  P.Event("OnMouseDown", &TControl::OnMouseDown);
  P.Event("OnMouseEnter", &TControl::OnMouseEnter);
  P.Event("OnMouseLeave", &TControl::OnMouseLeave);
  P.Event("OnMouseMove", &TControl::OnMouseMove);
  P.Event("OnMouseUp", &TControl::OnMouseUp);
  P.Event("OnMouseWheel", &TControl::OnMouseWheel);
  P.Event("OnMouseWheelDown", &TControl::OnMouseWheelDown);
  P.Event("OnMouseWheelUp", &TControl::OnMouseWheelUp);
  P.Event("OnResize", &TControl::OnResize);
  P.Event("OnStartDock", &TControl::OnStartDock);
  P.Event("OnStartDrag", &TControl::OnStartDrag);
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FConstraints(Construct<TSizeConstraints>(this)), FFont(Construct<TFont>()) {
  // WindowProc can be replaced to hook the control's messages; Perform goes through it, so a hook
  // sees those messages too.
  WindowProc = TWndMethod(this, &TControl::WndProc);
  FFont->OnChange = Bind(this, &TControl::FontChange);
  FConstraints->OnChange = Bind(this, &TControl::ConstraintsChange);
}

TControl::~TControl() = default;

// Withdraws the control from everything that may still point to it. The base class goes first and
// informs the owner and the free-notification partners. The parent comes last, so the steps before
// it still find the control in its place.
void TControl::BeforeDestruction() {
  TComponent::BeforeDestruction();
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  ForgetMouseControl(this);
  if (Dragging()) EndDrag(false);
  // While the host is not itself being destroyed, it gets CM_UNDOCKCLIENT here with a null new
  // site.
  SetHostDockSite(nullptr);
  if (Application) Application->ControlDestroyed(this);
  FActionLink.reset();
  if (FParent) FParent->RemoveControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // A null value or one that is not a TWinControl changes nothing, so this call cannot take a
  // control off its parent.
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

void TControl::ReadState(TReader* Reader) {
  FControlState.Include(csReadingState);
  try {
    // The parent comes before the properties, so that their setters already find FParent for
    // anchors and alignment.
    if (auto* parent = dynamic_cast<TWinControl*>(Reader->GetParent())) SetParent(parent);
    TComponent::ReadState(Reader);
  } catch (...) {
    FControlState.Exclude(csReadingState);
    throw;
  }
  FControlState.Exclude(csReadingState);
  // What was read last decides: a parent's setting the control follows applies again.
  if (FParent) {
    // These messages may be sent regardless of the flags: the font, colour and reading-direction
    // cases in Dispatch test the matching Parent flag themselves.
    Perform(CM_PARENTCOLORCHANGED);
    Perform(CM_PARENTFONTCHANGED);
    Perform(CM_PARENTSHOWHINTCHANGED);
    Perform(CM_PARENTBIDIMODECHANGED);
  }
}

// A null AParent only removes the control from its present parent. The anchor margins are measured
// again after the insertion, because they are distances to the new parent's edges.
void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    UpdateAnchorRules();
  }
}

// Stores the numbers and nothing else: no constraints, repaint, realignment or message. Whoever
// calls it directly has to see to those.
void TControl::UpdateBoundsRaw(int ALeft, int ATop, int AWidth, int AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // May refuse the change or alter the size. The comparison below therefore uses the constrained
  // values, and a request that is clamped back to the present size does nothing.
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool Resized = AWidth != FWidth || AHeight != FHeight;
  // Called before and after the move, because the place the control leaves and the one it takes
  // both need painting.
  InvalidateControl(FVisible, false);
  UpdateBoundsRaw(ALeft, ATop, AWidth, AHeight);
  InvalidateControl(FVisible, false);
  // The margins must be measured before the realignment, which otherwise would work with those of
  // the old position.
  UpdateAnchorRules();
  RequestAlign();
  if (Resized) Resize();
  // Without a window of its own to report it, the control tells its new bounds
  // itself, as a window would, without position data: those who hook its messages
  // (a bar hosting it) follow.
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
}

RECT TControl::GetClientRect() { return RECT{0, 0, FWidth, FHeight}; }

// The difference between outer and client width is kept. With Width 200 and a client width of 184,
// asking for 100 sets the width to 200 - 184 + 100 = 116. The constraints still apply.
void TControl::SetClientWidth(int Value) { SetWidth(FWidth - GetClientWidth() + Value); }
void TControl::SetClientHeight(int Value) { SetHeight(FHeight - GetClientHeight() + Value); }

POINT TControl::ClientOrigin() {
  // A window knows where its client area lies, past its caption and borders.
  if (auto* W = dynamic_cast<TWinControl*>(this); W && W->HandleAllocated()) {
    POINT P{0, 0};
    ::ClientToScreen(W->GetHandle(), &P);
    return P;
  }
  if (!FParent) return POINT{FLeft, FTop};
  // Adds up positions until a control with a window handle, or one without a parent, ends the
  // recursion. In a parent whose client area starts at (300, 200), a control at (10, 20) starts at
  // (310, 220).
  POINT P = FParent->ClientOrigin();
  return POINT{P.x + FLeft, P.y + FTop};
}

POINT TControl::ClientToScreen(POINT P) {
  POINT O = ClientOrigin();
  return POINT{P.x + O.x, P.y + O.y};
}

POINT TControl::ScreenToClient(POINT P) {
  POINT O = ClientOrigin();
  return POINT{P.x - O.x, P.y - O.y};
}

// Adds the offsets of each level up to AParent, which defaults to the direct parent. No window
// handle is needed. Reaching the top without meeting AParent means it is not an ancestor, and that
// raises EInvalidOperation.
POINT TControl::ClientToParent(POINT P, TWinControl* AParent) {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation("Control has no parent window");
  const TControl* C = this;
  while (C && C != AParent) {
    P.x += C->FLeft;
    P.y += C->FTop;
    C = C->FParent;
  }
  if (!C) throw EInvalidOperation("Control is not a child of the given parent");
  return P;
}

// The inverse of ClientToParent, with the same default and the same check.
POINT TControl::ParentToClient(POINT P, TWinControl* AParent) {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation("Control '%s' has no parent window", {GetName()});
  const TControl* C = this;
  while (C && C != AParent) {
    P.x -= C->FLeft;
    P.y -= C->FTop;
    C = C->FParent;
  }
  if (!C) throw EInvalidOperation("Parent given is not a parent of '%s'", {GetName()});
  return P;
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  // An aligned control gets its bounds from its side, so the anchors go back to left and top.
  // alNone and alCustom keep the anchors that were set.
  if (Value != alNone && Value != alCustom) FAnchors = TAnchors{akLeft, akTop};
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  FAnchors = Value;
  UpdateAnchorRules();
}

// Records the parent's client size and the distances to its right and bottom edges. In a parent
// 400 wide, a control at Left 300 with Width 80 gets a right margin of 20.
void TControl::UpdateAnchorRules() {
  // While the parent is aligning, the last margins stay in force, so positions worked out from
  // them do not become new margins themselves.
  if (!FParent || FParent->FAligning) return;
  RECT R = FParent->GetClientRect();
  FAnchorParentW = R.right - R.left;
  FAnchorParentH = R.bottom - R.top;
  FAnchorRight = FAnchorParentW - (FLeft + FWidth);
  FAnchorBottom = FAnchorParentH - (FTop + FHeight);
}

// Works out the bounds for a new parent size without applying them. Take Left 300, Width 80 and
// margin 20 measured in a parent of 400 that grows to 500: the right anchor alone gives Left 400,
// left and right together give Width 180, and neither gives Left 340 * 500 / 400 - 40 = 385.
void TControl::AnchorTo(int ParentWidth, int ParentHeight, RECT& R) const {
  // A negative width means nothing has been measured yet; R keeps what the caller put in it.
  if (FAnchorParentW < 0) return;
  int L = FLeft, T = FTop, W = FWidth, H = FHeight;
  if (FAnchors.Contains(akRight)) {
    if (FAnchors.Contains(akLeft))
      W = ParentWidth - FAnchorRight - L;
    else
      L = ParentWidth - FAnchorRight - W;
  } else if (!FAnchors.Contains(akLeft) && FAnchorParentW > 0) {
    // Neither side: the control keeps its centre at the same proportion.
    L = (L + W / 2) * ParentWidth / FAnchorParentW - W / 2;
  }
  if (FAnchors.Contains(akBottom)) {
    if (FAnchors.Contains(akTop))
      H = ParentHeight - FAnchorBottom - T;
    else
      T = ParentHeight - FAnchorBottom - H;
  } else if (!FAnchors.Contains(akTop) && FAnchorParentH > 0) {
    // The division drops fractions. Top 50 and Height 20 in a parent growing from 200 to 300 give
    // 60 * 300 / 200 - 10 = 80.
    T = (T + H / 2) * ParentHeight / FAnchorParentH - H / 2;
  }
  // A parent too small for both margins would give a negative size, which becomes 0.
  R = RECT{L, T, L + std::max(W, 0), T + std::max(H, 0)};
}

void TControl::RequestAlign() {
  if (FParent) FParent->Realign();
}

void TControl::Resize() { OnResize(this); }

bool TControl::CheckNewSize(int& NewWidth, int& NewHeight) {
  // The work is done on copies, so a refusal leaves the caller's values untouched.
  int W = NewWidth, H = NewHeight;
  if (!CanResize(W, H)) return false;
  int MinW = FConstraints->GetMinWidth(), MinH = FConstraints->GetMinHeight();
  int MaxW = FConstraints->GetMaxWidth(), MaxH = FConstraints->GetMaxHeight();
  // The limits passed are copies as well: a handler can change them for this one resize without
  // altering the stored constraints.
  ConstrainedResize(MinW, MinH, MaxW, MaxH);
  // A maximum wins over a minimum that a handler set above it.
  if (MaxW > 0 && W > MaxW)
    W = MaxW;
  else if (MinW > 0 && W < MinW)
    W = MinW;
  if (MaxH > 0 && H > MaxH)
    H = MaxH;
  else if (MinH > 0 && H < MinH)
    H = MinH;
  NewWidth = W;
  NewHeight = H;
  return true;
}

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  // The resize is allowed unless the handler says otherwise. The handler may also change the
  // proposed size, which is constrained afterwards.
  bool Resize = true;
  OnCanResize(this, NewWidth, NewHeight, Resize);
  return Resize;
}

void TControl::ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
  OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // FVisible is already false, so Invalidate would do nothing; passing true still gets the area
  // behind the control repainted.
  if (!Value) InvalidateControl(true, false);
  Perform(CM_VISIBLECHANGED, Value);
  if (Value) InvalidateControl(true, false);
  RequestAlign();
}

void TControl::Show() {
  // The parents are shown first, so the control does not stay hidden inside an invisible parent.
  if (FParent) FParent->Show();
  SetVisible(true);
}

void TControl::Hide() { SetVisible(false); }

bool TControl::IsShowing() const { return FVisible && FParent && FParent->IsShowing(); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

std::string TControl::GetText() { return FText; }

void TControl::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  Perform(CM_TEXTCHANGED);
}

// Switching the flag on fetches the parent's font at once through Dispatch. Switching it off keeps
// the font the control has now.
void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (Value && FParent) Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChange(TObject*) {
  // A change made to the control's own font ends following the parent. FIgnoreFontChange marks the
  // one exception, the copying of the parent's font in Dispatch.
  if (!FIgnoreFontChange) FParentFont = false;
  FontChanged();
}

void TControl::FontChanged() { Perform(CM_FONTCHANGED); }

void TControl::SetColor(TColor Value) {
  // Cleared even when the colour is the same: setting a colour, whichever it is, stops the control
  // from following its parent.
  FParentColor = false;
  if (FColor == Value) return;
  FColor = Value;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (Value && FParent) Perform(CM_PARENTCOLORCHANGED);
}

bool TControl::GetShowHint() const {
  // Asked of the parent on every call, and so up the tree, instead of being copied like the font
  // and colour.
  if (FParentShowHint && FParent) return FParent->GetShowHint();
  return FShowHint;
}

void TControl::SetShowHint(bool Value) {
  FParentShowHint = false;
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  // Takes the parent's value when following starts, so there is a sensible value to fall back on
  // once the flag goes off or the parent is gone.
  if (Value && !FParentShowHint && FParent) FShowHint = FParent->GetShowHint();
  FParentShowHint = Value;
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // The old menu no longer needs to report its end. The new one is asked to, so that Notification
  // can clear the pointer.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  // Drops the link to an action that is going away. What ActionChange copied from it, such as the
  // text, stays.
  if (FActionLink && AComponent == FActionLink->GetAction()) SetAction(nullptr);
}

TBasicAction* TControl::GetAction() const { return FActionLink ? FActionLink->GetAction() : nullptr; }

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  // One link serves the control and is reused when another action replaces the first.
  if (!FActionLink) FActionLink = CreateActionLink();
  FActionLink->SetAction(Value);
  Value->FreeNotification(this);
  ActionChange(Value, false);
}

// With CheckDefaults, only values still at their default are taken over: an empty text or hint,
// enabled, visible, no OnClick. A control with the text "Go" then keeps it but still gets the
// action's hint if it has none. Without it, all five are overwritten. Senders other than a
// TCustomAction are ignored.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  if (!CheckDefaults || GetText().empty()) SetText(A->GetCaption());
  if (!CheckDefaults || FEnabled) SetEnabled(A->GetEnabled());
  if (!CheckDefaults || FHint.empty()) SetHint(A->GetHint());
  if (!CheckDefaults || FVisible) SetVisible(A->GetVisible());
  if (!CheckDefaults || !OnClick) OnClick = A->OnExecute;
}

// Runs the message to its end before returning, without the message queue. The result is 0 unless
// a handler sets one.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage M{Msg, WParam, LParam, 0};
  WindowProc(M);
  return M.Result;
}

void TControl::WndProc(TMessage& Message) {
  UINT Msg = Message.Msg;
  if (Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST && Msg != WM_MOUSEWHEEL) {
    // A control without csDoubleClicks sees the second press as an ordinary one. The distance from
    // double click to press is the same for all three buttons, so one subtraction serves them all.
    if (!FControlStyle.Contains(csDoubleClicks) &&
        (Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDBLCLK || Msg == WM_MBUTTONDBLCLK))
      Message.Msg = Msg = Msg - (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
    // With automatic dragging the press starts the drag and is not dispatched, so it causes
    // neither MouseDown nor Click. During a drag of this control it passes normally.
    if ((Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic && !Dragging()) {
      BeginDrag(false);
      return;
    }
    if (Msg == WM_MOUSEMOVE && Application) Application->HintMouseMessage(this, Message);
    // With the capture the control also hears the release when the mouse has left it. The capture
    // is given back before the release is dispatched, so click handlers run without it.
    if (IsMouseDown(Msg) && FControlStyle.Contains(csCaptureMouse)) SetCaptureControl(this);
    if (IsMouseUp(Msg) && FControlStyle.Contains(csCaptureMouse) && GetCaptureControl() == this)
      SetCaptureControl(nullptr);
  } else if (Msg == WM_KEYFIRST || Msg == WM_KEYDOWN) {
    if (Application) Application->CancelHint();
  }
  Dispatch(Message);
}

void TControl::HandleMouseDown(TMessage& Message, TMouseButton Button, TShiftState Extra) {
  // Remembers that the press began here; HandleMouseUp needs it to tell a click from a release
  // that merely ends over the control.
  if (FControlStyle.Contains(csClickEvents) && Button == mbLeft) FControlState.Include(csClicked);
  POINT P = PointFromLParam(Message.LParam);
  MouseDown(Button, KeysToShiftState(Message.WParam) + Extra, P.x, P.y);
}

void TControl::HandleMouseUp(TMessage& Message, TMouseButton Button) {
  POINT P = PointFromLParam(Message.LParam);
  if (Button == mbLeft && FControlState.Contains(csClicked)) {
    // Cleared before Click, so that a handler which runs its own message loop does not find the
    // old press still pending.
    FControlState.Exclude(csClicked);
    RECT R = GetClientRect();
    // A release outside the client area is no click. The right and bottom edges do not belong to
    // it: in a control 80 wide, x = 79 clicks and x = 80 does not. Click comes before MouseUp.
    if (PtInRect(&R, P)) Click();
  }
  MouseUp(Button, KeysToShiftState(Message.WParam), P.x, P.y);
}

void TControl::Dispatch(TMessage& Message) {
  // The window's own handling of mouse input runs first (a button presses itself).
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL &&
      Message.Msg != WM_MOUSEHWHEEL) {
    // That handling may show a context menu whose command frees this control (a
    // menu running its own loop): then nothing of it is touched again.
    auto* Own = dynamic_cast<TWinControl*>(this);
    const HWND Wnd = Own && Own->HandleAllocated() ? Own->GetHandle() : nullptr;
    DefaultHandler(Message);
    // The handle was taken beforehand and the pointer is only compared, so nothing is read from a
    // control that may be gone.
    if (Wnd && TWinControl::FindControl(Wnd) != Own) return;
  }
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      HandleMouseDown(Message, mbLeft, {});
      break;
    case WM_RBUTTONDOWN:
      HandleMouseDown(Message, mbRight, {});
      break;
    case WM_MBUTTONDOWN:
      HandleMouseDown(Message, mbMiddle, {});
      break;
    case WM_LBUTTONDBLCLK:
      // DblClick comes before the MouseDown of the second press. That press is marked like the
      // first, so its release causes another Click.
      if (FControlStyle.Contains(csClickEvents)) DblClick();
      HandleMouseDown(Message, mbLeft, {ssDouble});
      break;
    case WM_RBUTTONDBLCLK:
      HandleMouseDown(Message, mbRight, {ssDouble});
      break;
    case WM_MBUTTONDBLCLK:
      HandleMouseDown(Message, mbMiddle, {ssDouble});
      break;
    case WM_LBUTTONUP:
      HandleMouseUp(Message, mbLeft);
      break;
    case WM_RBUTTONUP:
      HandleMouseUp(Message, mbRight);
      if (!HasOwnWindow()) {
        // A window-less control gets no WM_CONTEXTMENU of its own.
        POINT P = ClientToScreen(PointFromLParam(Message.LParam));
        // Sent through Perform with screen coordinates, as the window message carries them, so the
        // same case serves controls with and without windows.
        Perform(WM_CONTEXTMENU, 0, PointToLParam(P));
      }
      break;
    case WM_MBUTTONUP:
      HandleMouseUp(Message, mbMiddle);
      break;
    case WM_MOUSEMOVE: {
      POINT P = PointFromLParam(Message.LParam);
      MouseMove(KeysToShiftState(Message.WParam), P.x, P.y);
      break;
    }
    case WM_MOUSEWHEEL: {
      POINT P = PointFromLParam(Message.LParam);
      // The low word holds the keys, the high word the signed turn: 0xFF88 becomes -120. The
      // position is in screen coordinates and is passed on as it is.
      if (DoMouseWheel(KeysToShiftState(LOWORD(Message.WParam)), static_cast<short>(HIWORD(Message.WParam)), P))
        Message.Result = 1;
      else
        DefaultHandler(Message);
      break;
    }
    case WM_CONTEXTMENU: {
      POINT Screen = PointFromLParam(Message.LParam);
      // The keyboard's menu key sends -1 for both coordinates. The handler receives (-1, -1)
      // unconverted, and a menu then opens at the control's client origin.
      bool Keyboard = Screen.x == -1 && Screen.y == -1;
      POINT P = Keyboard ? POINT{-1, -1} : ScreenToClient(Screen);
      bool Handled = false;
      DoContextPopup(P, Handled);
      if (Handled) {
        Message.Result = 1;
        break;
      }
      TPopupMenu* Menu = GetPopupMenu();
      if (Menu && Menu->GetAutoPopup()) {
        if (Keyboard) Screen = ClientToScreen(POINT{0, 0});
        // Set before Popup, so that the menu's handlers can tell which control it was opened for.
        Menu->SetPopupComponent(this);
        Menu->Popup(Screen.x, Screen.y);
        Message.Result = 1;
        break;
      }
      DefaultHandler(Message);
      break;
    }
    case WM_CANCELMODE:
      if (GetCaptureControl() == this) SetCaptureControl(nullptr);
      DefaultHandler(Message);
      break;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      Invalidate();
      break;
    case CM_PARENTFONTCHANGED:
      if (FParentFont && FParent) {
        // Assign reports to FontChange, which would clear FParentFont. The mark prevents that,
        // while CM_FONTCHANGED is still sent and repaints the control.
        FIgnoreFontChange = true;
        FFont->Assign(FParent->GetFont());
        FIgnoreFontChange = false;
        FParentFont = true;
      }
      break;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor && FParent) {
        SetColor(FParent->GetColor());
        // SetColor has just cleared the flag as if the colour were the control's own, so it is set
        // again. The reading direction below needs the same.
        FParentColor = true;
      }
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      // The control itself and each parent hear it; LParam names the control entered.
      if (Message.LParam == 0) Message.LParam = reinterpret_cast<LPARAM>(this);
      if (Message.LParam == reinterpret_cast<LPARAM>(this)) {
        if (Message.Msg == CM_MOUSEENTER)
          OnMouseEnter(this);
        else
          OnMouseLeave(this);
      }
      if (FParent) FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
      break;
    }
    case CM_HITTEST:
      Message.Result = HTCLIENT;
      break;
    case CM_PARENTBIDIMODECHANGED:
      if (FParentBiDiMode && FParent) {
        SetBiDiMode(FParent->GetBiDiMode());
        FParentBiDiMode = true;
      }
      break;
    case CM_BIDIMODECHANGED:
      Invalidate();
      break;
    case CM_DRAG:
      DragMessage(this, Message);
      break;
    // Nothing to do at this level; the messages exist for derived classes and hooks.
    case CM_CHANGED:
    case CM_VISIBLECHANGED:
    case CM_SHOWHINTCHANGED:
    case CM_CURSORCHANGED:
    case CM_HINTSHOW:
      break;
    default:
      DefaultHandler(Message);
      break;
  }
}

void TControl::DefaultHandler(TMessage& Message) { (void)Message; }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) { OnMouseMove(this, Shift, X, Y); }
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { OnMouseUp(this, Button, Shift, X, Y); }

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, POINT MousePos) {
  bool Handled = false;
  OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  // A turn the handler took over does not enter the accumulator.
  if (Handled) return true;
  // Fine wheels send parts of a notch: they add up to whole notches, each one
  // step down or up, and the rest waits for the next turn.
  FWheelAccumulator += WheelDelta;
  // Turns of 50, 50 and 50 add up to 150: one step up at the third, with 30 left over. A turn of
  // -300 gives two steps down and leaves -60. Until a notch is full the result is false, and with
  // several notches the last one decides it.
  while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
    if (FWheelAccumulator < 0) {
      FWheelAccumulator += WHEEL_DELTA;
      Handled = DoMouseWheelDown(Shift, MousePos);
    } else {
      FWheelAccumulator -= WHEEL_DELTA;
      Handled = DoMouseWheelUp(Shift, MousePos);
    }
  }
  return Handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, POINT MousePos) {
  bool Handled = false;
  OnMouseWheelDown(this, Shift, MousePos, Handled);
  return Handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, POINT MousePos) {
  bool Handled = false;
  OnMouseWheelUp(this, Shift, MousePos, Handled);
  return Handled;
}

void TControl::DoContextPopup(POINT MousePos, bool& Handled) { OnContextPopup(this, MousePos, Handled); }

// An OnClick of the control's own wins over the action. If it is the handler ActionChange copied
// from the action, or there is none, the click goes through the action link instead, so the
// handler is not called directly.
void TControl::Click() {
  TBasicAction* A = GetAction();
  if (OnClick && A && !(OnClick == A->OnExecute))
    OnClick(this);
  else if (A)
    FActionLink->Execute(this);
  else
    OnClick(this);
}

void TControl::DblClick() { OnDblClick(this); }

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// Scales by M / D, with MulDiv rounding to the nearest number: at 120 / 96, Left 10 becomes 13 and
// Width 75 becomes 94. A single SetBounds keeps it to one realignment. A font that follows the
// parent is left alone, since its size comes from there.
void TControl::ChangeScale(int M, int D) {
  if (M == D) return;
  SetBounds(MulDiv(FLeft, M, D), MulDiv(FTop, M, D), MulDiv(FWidth, M, D), MulDiv(FHeight, M, D));
  if (!FParentFont) FFont->SetSize(MulDiv(FFont->GetSize(), M, D));
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  FParentBiDiMode = false;
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  Perform(CM_BIDIMODECHANGED);
}

UINT TControl::DrawTextBiDiModeFlags(UINT Flags) const {
  // Flips the side: text without DT_RIGHT gets it and text with it loses it. Centred text stays as
  // it is.
  if (UseRightToLeftAlignment() && !(Flags & DT_CENTER)) Flags ^= DT_RIGHT;
  if (UseRightToLeftReading()) Flags |= DT_RTLREADING;
  return Flags;
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (Value && FParent) Perform(CM_PARENTBIDIMODECHANGED);
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

// Marks the control's rectangle in the parent's window, since a control without a window is
// painted there. An opaque control covers its whole area, so the background need not be erased.
// SetBounds and SetVisible pass false because they may uncover what lies behind.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  RECT R = GetBoundsRect();
  InvalidateRect(FParent->GetHandle(), &R, !IsOpaque);
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
  Invalidate();
  FParent->Update();
}

void TControl::BringToFront() {
  if (FParent) FParent->UpdateZOrder(this);
}

// The start of FControls is the back of the order. A control with a window must also be moved in
// Windows' own order, without changing its place, size or the active window.
void TControl::SendToBack() {
  if (!FParent) return;
  auto& L = FParent->FControls;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  L.insert(L.begin(), this);
  if (auto* W = dynamic_cast<TWinControl*>(this); W && W->HandleAllocated())
    SetWindowPos(W->GetHandle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

void TControl::BeginDrag(bool Immediate, int Threshold) { DragInitControl(this, Immediate, Threshold); }

void TControl::EndDrag(bool Drop) {
  // Does nothing unless this control is the one being dragged, so it cannot end another control's
  // drag.
  if (Dragging()) DragDone(Drop);
}

bool TControl::Dragging() const { return IsDragSource(this); }

void TControl::DragDrop(TObject* Source, int X, int Y) { OnDragDrop(this, Source, X, Y); }

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // Without a handler the drop is refused. With one, Accept starts as true and the handler only
  // needs to clear it to refuse.
  Accept = bool(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DoStartDrag(TDragObject*& DragObject) { OnStartDrag(this, DragObject); }

void TControl::DoEndDrag(TObject* Target, int X, int Y) { OnEndDrag(this, Target, X, Y); }

void TControl::DoStartDock(TDragDockObject*& DragObject) { OnStartDock(this, DragObject); }

void TControl::DoEndDock(TObject* Target, int X, int Y) { OnEndDock(this, Target, X, Y); }

bool TControl::GetFloating() const { return dynamic_cast<TCustomDockForm*>(FHostDockSite) != nullptr; }

// Keeps csDocking set for the whole change of place, also when an exception ends it. DoDock gets a
// copy of the rectangle because it converts it in place.
void TControl::Dock(TWinControl* NewDockSite, const RECT& ARect) {
  RECT R = ARect;
  FControlState.Include(csDocking);
  try {
    DoDock(NewDockSite, R);
  } catch (...) {
    FControlState.Exclude(csDocking);
    throw;
  }
  FControlState.Exclude(csDocking);
}

void TControl::DoDock(TWinControl* NewDockSite, RECT& ARect) {
  if (NewDockSite) {
    // ARect arrives in screen coordinates and keeps its size. With the site's client area at (100,
    // 50), the rectangle (120, 80, 220, 140) becomes (20, 30, 120, 90). Without a site it stays as
    // it is, and the control ends up with no parent.
    POINT TopLeft = NewDockSite->ScreenToClient(POINT{ARect.left, ARect.top});
    ARect = RECT{TopLeft.x, TopLeft.y, TopLeft.x + ARect.right - ARect.left, TopLeft.y + ARect.bottom - ARect.top};
  }
  // The new host first: the old one, losing a child, then knows it lost a client.
  SetHostDockSite(NewDockSite);
  SetParent(NewDockSite);
  SetBounds(ARect.left, ARect.top, ARect.right - ARect.left, ARect.bottom - ARect.top);
}

void TControl::SetHostDockSite(TWinControl* Site) {
  if (FHostDockSite == Site) return;
  TWinControl* Old = FHostDockSite;
  // Changed before the old site is told, so that its handler already sees the new host. The early
  // return above keeps a control from being listed twice in one site.
  FHostDockSite = Site;
  if (Old) {
    std::erase(Old->FDockClients, this);
    // A site being destroyed gets no message but still loses the entry in its list.
    if (!Old->GetComponentState().Contains(csDestroying))
      Old->Perform(CM_UNDOCKCLIENT, reinterpret_cast<WPARAM>(Site), reinterpret_cast<LPARAM>(this));
  }
  if (Site) Site->FDockClients.push_back(this);
}

TCustomForm* TControl::GetParentForm() const { return ::GetParentForm(this); }

// Climbs to the topmost control. The result is null when that is not a form, as with a control
// that has not been placed yet, or when Control is null.
TCustomForm* GetParentForm(const TControl* Control) {
  const TControl* C = Control;
  while (C && C->GetParent()) C = C->GetParent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(C));
}

// A hint may hold two texts: "Save|Saves the file" gives "Save" here and "Saves the file" in
// GetLongHint. Without a bar both return the whole text.
std::string GetShortHint(const std::string& Hint) {
  auto P = Hint.find('|');
  return P == std::string::npos ? Hint : Hint.substr(0, P);
}

std::string GetLongHint(const std::string& Hint) {
  auto P = Hint.find('|');
  return P == std::string::npos ? Hint : Hint.substr(P + 1);
}

// Submits the present bounds again, so that CheckNewSize applies the new limits. If the size
// already fits, SetBounds returns without changing anything.
void TControl::ConstraintsChange(TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); }
