/*
 * Puts an ordinary control on a bar by way of a borderless form. The container item owns one such
 * form and refers to one control; its item controls on the bars share both. Painting drives
 * placement: outside the quick list and design mode, an item control with a hosted control moves
 * the form into its bar's window and the control into the form, instead of drawing. Otherwise it
 * draws a list entry or a hatched placeholder. The item hooks the control's window procedure to
 * notice size changes, and ignores those that arise while a placement is running.
 */
#include "suite/bars/BarControlContainer.h"

#include <algorithm>

#include "framework/Brush.h"
#include "framework/Canvas.h"
#include "framework/Messages.h"
#include "framework/Unicode.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarFlagScope.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/common/SuiteException.h"
#include "suite/common/cxCanvas.h"

namespace {
// The module's own text: a replacement registered under the name does not apply.
std::string BuiltInText(const TResStringRec& Rec) {
  // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself in Text.
  // That text need not end in a null, so the returned length bounds the view.
  const wchar_t* Text = nullptr;
  int Length = LoadStringW(Rec.Module ? Rec.Module : GetModuleHandleW(nullptr), Rec.Identifier,
                           reinterpret_cast<LPWSTR>(&Text), 0);
  if (Length > 0 && Text) return WideToUtf8(std::wstring_view(Text, static_cast<size_t>(Length)));
  return "You cannot assign the same control to more than one TdxBarControlContainerItem";
}

// Gives null when there is no linked item or it is of another type, so callers test the result.
TdxBarControlContainerItem* ContainerOf(const TdxBarItemControl* C) {
  return dynamic_cast<TdxBarControlContainerItem*>(C->LinkedItem());
}
}  // namespace

// Windows returns the same number for the same string throughout the session, so one registration
// is kept.
UINT PlaceFormMessage() {
  static UINT Message = RegisterWindowMessageW(L"{B2CE3777-44D8-4998-9701-47BBBC10B656}");
  return Message;
}

// ---- TPlaceForm

TPlaceForm::TPlaceForm(TComponent* AOwner) : TCustomForm(AOwner) { SetBorderStyle(bsNone); }

// Without a parent window the form keeps its inherited style. With one it becomes a child window,
// created hidden so that it appears only through SetVisible.
void TPlaceForm::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  if (!GetParentWindow()) return;
  Params.Style = (Params.Style & ~(WS_POPUP | WS_VISIBLE)) | WS_CHILD | WS_CLIPSIBLINGS;
  Params.WndParent = GetParentWindow();
}

void TPlaceForm::EraseBackground(TMessage& Message) {
  auto* DC = reinterpret_cast<HDC>(Message.WParam);
  RECT R = GetClientRect();
  TCustomdxBarControl* Bar = FHostItemControl ? FHostItemControl->GetParent() : nullptr;
  TdxBarPainter* Painter = FHostItemControl ? FHostItemControl->GetPainter() : nullptr;
  if (Bar && Painter) {
    // The bar's own background, as if the form were not there.
    POINT OldOrigin, Offset;
    // The painter draws relative to the bar, so the origin is shifted for the call. OldOrigin has
    // to be put back on both the normal and the exception path, after the canvas has let go of the
    // DC.
    ShiftOriginToForm(this, Bar, DC, R, OldOrigin, Offset);
    TdxBarCanvas* Canvas = BarCanvasInstance();
    Canvas->PushDC(DC);
    try {
      Painter->FillItemControlBackground(FHostItemControl, Canvas, GetBrush()->GetHandle(), R);
    } catch (...) {
      Canvas->PopState();
      RestoreWindowOrigin(DC, OldOrigin);
      throw;
    }
    Canvas->PopState();
    RestoreWindowOrigin(DC, OldOrigin);
  } else {
    FillRect(DC, &R, GetBrush()->GetHandle());
  }
  // A nonzero result tells Windows that the background has been erased.
  Message.Result = 1;
}

// The registered message is answered with 1 after the inherited dispatch, which could otherwise
// overwrite the result. A sender holding just a window handle can recognise a place form this way.
void TPlaceForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    EraseBackground(Message);
    return;
  }
  TCustomForm::Dispatch(Message);
  if (Message.Msg == PlaceFormMessage()) Message.Result = 1;
}

// ---- TdxBarControlContainerItem

SONVELT_PUBLISHED(TdxBarControlContainerItem, P) {
  P.Component("Control", &TdxBarControlContainerItem::GetControl, &TdxBarControlContainerItem::SetControl);
}

TdxBarControlContainerItem::TdxBarControlContainerItem(TComponent* AOwner)
    : TdxBarItem(AOwner),
      FPlaceForm(MakeOwned<TPlaceForm>(static_cast<TComponent*>(nullptr))),
      FHook(Bind(this, &TdxBarControlContainerItem::HookProc)) {
  EnsureBarExtItemsUnit();
}

// The control is unhooked and detached while the form still exists, since the control may be
// sitting inside it.
TdxBarControlContainerItem::~TdxBarControlContainerItem() {
  SetControl(nullptr);
  FPlaceForm.reset();
}

// The duplicate check comes before any change, so a throw leaves the old assignment intact. It
// covers the items of this item's manager; without a manager there is no check.
void TdxBarControlContainerItem::SetControl(TControl* Value) {
  if (Value && GetBarManager()) {
    TdxBarManager* M = GetBarManager();
    for (int I = 0; I < M->ItemCount(); ++I)
      if (auto* Other = dynamic_cast<TdxBarControlContainerItem*>(M->ItemByIndex(I));
          Other && Other != this && Other->FControl == Value)
        throw EdxException(BuiltInText(dxSBAR_CANTASSIGNCONTROL));
  }
  if (Value == FControl) return;
  if (FControl) {
    // The hook goes first, so that messages caused by the change of parent no longer reach
    // HookProc. A control being destroyed is not reparented, and in design mode it keeps its
    // parent.
    FHook.Remove();
    FControl->RemoveFreeNotification(this);
    TdxBarManager* M = GetBarManager();
    if (!FControl->GetComponentState().Contains(csDestroying) && !(M && M->InDesignMode()))
      FControl->SetParent(nullptr);
  }
  FControl = Value;
  if (FControl) {
    FControl->FreeNotification(this);
    FHook.Install(FControl);
    // The starting size is recorded so that HookProc reacts just to later changes.
    FLastWidth = FControl->GetWidth();
    FLastHeight = FControl->GetHeight();
  } else if (FPlaceForm) {
    FPlaceForm->SetVisible(false);
  }
  UpdateInKinds(AllKinds);
}

// Drops the reference when the control is removed elsewhere; SetControl also takes off the hook
// and hides the form.
void TdxBarControlContainerItem::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) SetControl(nullptr);
}

// With a control assigned, the placeholder uses the control's name instead, so renaming the item
// needs no update.
void TdxBarControlContainerItem::SetName(const std::string& NewName) {
  TdxBarItem::SetName(NewName);
  // The placeholder shows the name.
  if (!FControl && !IsLoading()) UpdateInKinds(AllKinds);
}

bool TdxBarControlContainerItem::IsEnterable(TdxBarItemLink* Link) const {
  TdxBarItemControl* C = Link ? Link->GetControl() : nullptr;
  return C && C->GetParent() && C->GetParent()->Kind() == bwkQuickCustomizing;
}

// True while one of this item's controls is inside PlaceControl. HookProc and PlaceControl both
// ask this to avoid reacting to their own work.
bool TdxBarControlContainerItem::IsPlacing() const {
  bool Placing = false;
  const_cast<TdxBarControlContainerItem*>(this)->ForEachControl([&](TdxBarItemControl* C) {
    if (auto* Container = dynamic_cast<TdxBarControlContainerControl*>(C))
      Placing = Placing || Container->IsPlacingHostedControl();
  });
  return Placing;
}

void TdxBarControlContainerItem::HideHostedControl(TdxBarControlContainerControl* Control) {
  if (!Control || !Control->CanPlace() || !FPlaceForm) return;
  FPlaceForm->SetVisible(false);
  if (FPlaceForm->GetParentWindow()) {
    FPlaceForm->SetEnabled(false);
    // Windows destroys child windows along with their parent, so the form is taken out of the
    // bar's window before that window can go.
    FPlaceForm->SetParentWindow(nullptr);
    FPlaceForm->SetEnabled(true);
  }
}

// Lets the control handle each message first and then compares sizes. Hosted keeps the control
// from before the call, because handling a message may change or clear FControl.
void TdxBarControlContainerItem::HookProc(TMessage& Message) {
  TControl* Hosted = FControl;
  if (Message.Msg == CM_RECREATEWND && FHook.IsOnTop()) {
    // The control makes its window anew through its own procedure; the hook comes
    // back on top afterwards. (Under another hook the item only passes it on.)
    const TWndMethod Own = Hosted->WindowProc;
    Hosted->WindowProc = FHook.Previous();
    try {
      Hosted->WindowProc(Message);
    } catch (...) {
      // The saved procedure is put back only if the control is still assigned; otherwise
      // SetControl has already removed the hook.
      if (FControl == Hosted) Hosted->WindowProc = Own;
      throw;
    }
    if (FControl == Hosted) Hosted->WindowProc = Own;
    return;
  }
  FHook.CallPrevious(Message);
  if (FControl != Hosted || !FControl || IsPlacing()) return;
  // Windows passes a WINDOWPOS pointer in LParam, so a zero there means the message was sent by
  // code. WM_SIZE covers controls with their own window.
  bool Resized = Message.Msg == WM_SIZE || (Message.Msg == WM_WINDOWPOSCHANGED && Message.LParam == 0);
  // Going from 120x21 to 150x21 updates the bars; a second WM_SIZE at 150x21 does nothing.
  if (!Resized || (FControl->GetWidth() == FLastWidth && FControl->GetHeight() == FLastHeight)) return;
  // The new size is stored before the update, so that messages raised by the update find nothing
  // changed.
  FLastWidth = FControl->GetWidth();
  FLastHeight = FControl->GetHeight();
  UpdateInKinds(AllKinds);
}

// ---- TdxBarControlContainerControl

TdxBarControlContainerControl::~TdxBarControlContainerControl() {
  // The form belongs to the item and can outlive this control, so it is hidden and detached here.
  if (TdxBarControlContainerItem* Item = ContainerOf(this)) Item->HideHostedControl(this);
}

TControl* TdxBarControlContainerControl::HostedControl() const {
  TdxBarControlContainerItem* Item = ContainerOf(this);
  return Item ? Item->GetControl() : nullptr;
}

bool TdxBarControlContainerControl::InQuickList() const {
  return GetParent() && GetParent()->Kind() == bwkQuickCustomizing;
}

// Guards both placing and hiding. A missing manager counts as not being in design mode.
bool TdxBarControlContainerControl::CanPlace() const {
  TdxBarManager* M = LinkManager();
  return !InQuickList() && HostedControl() && !(M && M->InDesignMode());
}

// The form is shared, so an item control that has never placed it leaves its visibility alone.
void TdxBarControlContainerControl::UpdateHostedControl(bool Value) {
  TdxBarControlContainerItem* Item = ContainerOf(this);
  if (FHasPlacedHostedControl && Item) Item->GetPlaceForm()->SetVisible(Value);
}

void TdxBarControlContainerControl::ReleaseHostedControl() {
  TdxBarControlContainerItem* Item = ContainerOf(this);
  TCustomdxBarControl* Bar = GetParent();
  if (!Item || !Bar || !Bar->HandleAllocated()) return;
  TPlaceForm* Form = Item->GetPlaceForm();
  // Acts only while the form sits in this bar's window, so a form now shown in another bar is not
  // disturbed. The hosted control must also be a windowed one.
  if (Form->GetParentWindow() != Bar->GetHandle() || !dynamic_cast<TWinControl*>(HostedControl())) return;
  HostedControl()->SetParent(nullptr);
  Form->SetVisible(false);
  Form->SetParentWindow(nullptr);
}

// An item laid out with no area hides the form it placed, which as a real window would otherwise
// stay on the bar.
void TdxBarControlContainerControl::CalcPartRects() {
  TdxBarItemControl::CalcPartRects();
  RECT R = ItemBounds();
  TdxBarControlContainerItem* Item = ContainerOf(this);
  if (Item && IsRectEmpty(&R) && FHasPlacedHostedControl) Item->GetPlaceForm()->SetVisible(false);
}

// Only a quick list entry behaves like a button; elsewhere the hosted control deals with its own
// mouse input.
bool TdxBarControlContainerControl::IsClickable() const { return InQuickList(); }
bool TdxBarControlContainerControl::ClosesMenusOnClick() const { return InQuickList(); }
bool TdxBarControlContainerControl::CapturesMouse() const { return InQuickList(); }

bool TdxBarControlContainerControl::CanSelect() const {
  TdxBarManager* M = LinkManager();
  return InQuickList() || (M && M->InDesignMode());
}

// Zero means no image; callers then indent by the font size instead.
int TdxBarControlContainerControl::QuickListImageWidth() const {
  int ViewSize = GetDrawParams()->GetViewSize();
  return HasImage(ViewSize) ? static_cast<int>(GlyphSize(ViewSize).cx) : 0;
}

int TdxBarControlContainerControl::ParentFontSize() const {
  TCustomdxBarControl* W = GetParent();
  return W ? W->GetFont()->GetSize() : 8;
}

// A hosted control dictates the height outside the quick list, even in design mode. Otherwise,
// outside submenus, the taller of text and glyph wins: text 17 with glyph 32 gives 32.
int TdxBarControlContainerControl::CalcHeight() {
  if (HostedControl() && !InQuickList()) return HostedControl()->GetHeight();
  if (GetParent() && GetParent()->Kind() == bwkSubMenu) return TextSize();
  int ViewSize = GetDrawParams()->GetViewSize();
  return std::max(TextSize(), HasImage(ViewSize) ? static_cast<int>(GlyphSize(ViewSize).cy) : 0);
}

int TdxBarControlContainerControl::CalcWidth() {
  if (HostedControl() && !InQuickList()) return HostedControl()->GetWidth();
  // In the list of a cut-off bar's hidden links the item is an entry like any
  // other: its glyph and caption.
  if (InQuickList()) {
    int Image = QuickListImageWidth();
    // A 16-pixel image adds 20 to the caption's width; without one, the font size is added.
    return CalcTextAreaWidth() + (Image ? Image + 4 : ParentFontSize());
  }
  std::string Name = PlaceholderText();
  TCanvas* Canvas = GetParent() ? GetParent()->GetCanvas() : nullptr;
  int NameWidth = Canvas ? Canvas->TextWidth(StripAccelMarks(Name)) : 0;
  int FontSize = Canvas ? Canvas->GetFont()->GetSize() : 8;
  TdxBarPainter* P = GetPainter();
  // A name 90 wide with a text size of 17 and no painter indent gives 90 + 34 + 0 + 6 = 130.
  if (GetParent() && GetParent()->Kind() == bwkSubMenu)
    return NameWidth + 2 * TextSize() + (P ? P->ContainerHeightIndent() : 0) + 6;
  return NameWidth + FontSize;
}

void TdxBarControlContainerControl::PlaceControl() {
  TdxBarControlContainerItem* Item = ContainerOf(this);
  TCustomdxBarControl* Bar = GetParent();
  // Placing moves and resizes windows, which can lead back here. A placement already running in
  // this or another control of the item therefore ends the call.
  if (!Item || !Bar || !CanPlace() || FPlacingHostedControl || Item->IsPlacing() || !Bar->HandleAllocated()) return;
  TdxBarFlagScope Placing(FPlacingHostedControl);
  TPlaceForm* Form = Item->GetPlaceForm();
  TControl* Hosted = HostedControl();
  RECT R = ItemBounds();
  bool Empty = IsRectEmpty(&R) != 0;
  // With an empty rectangle the form moves only if the item has a single link; with more, another
  // bar may be showing it. Its bounds are likewise left alone unless it is already in this bar.
  if (!Empty || Item->LinkCount() == 1) Form->SetParentWindow(Bar->GetHandle());
  if (!Empty || Form->GetParentWindow() == Bar->GetHandle()) Form->SetBoundsRect(R);
  Hosted->SetParent(Form);
  if (!Empty) {
    // The control fills the form, so bounds are relative to it: an item of 150x22 at (40, 2) gives
    // the control (0, 0, 150, 22).
    Hosted->SetBounds(0, 0, Form->GetClientWidth(), Form->GetClientHeight());
    Hosted->SetVisible(true);
  }
  LOGBRUSH Back{};
  if (GetObjectW(Bar->BackgroundBrush(), sizeof Back, &Back))
    Form->GetBrush()->SetColor(static_cast<TColor>(Back.lbColor));
  // Set before the form is shown, because erasing its background asks this item control for the
  // bar and painter.
  Form->SetHostItemControl(this);
  Form->SetVisible(true);
  FHasPlacedHostedControl = true;
}

void TdxBarControlContainerControl::ShowPlacedControl() {
  PlaceControl();
  TdxBarControlContainerItem* Item = ContainerOf(this);
  if (!Item || !FHasPlacedHostedControl) return;
  // Update paints at once instead of waiting for a later WM_PAINT: the form's background first,
  // then the control on it.
  Item->GetPlaceForm()->Update();
  if (HostedControl()) HostedControl()->Update();
}

std::string TdxBarControlContainerControl::PlaceholderText() const {
  TdxBarItem* Item = LinkedItem();
  return BarString(dxSBAR_PLACEFORCONTROL) + (HostedControl() ? HostedControl()->GetName()
                                              : Item          ? Item->GetName()
                                                              : std::string());
}

void TdxBarControlContainerControl::PaintPlaceholder(const RECT& R) {
  TcxCanvas* Canvas = PaintCanvas();
  HDC DC = Canvas->DeviceContext();
  HBRUSH Frame = GetSysColorBrush(COLOR_BTNSHADOW);
  FrameRect(DC, &R, Frame);
  RECT Inner = R;
  InflateRect(&Inner, -1, -1);
  HBRUSH Hatch = CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_BTNSHADOW));
  COLORREF Back = GetSysColor(COLOR_BTNFACE);
  LOGBRUSH Bar{};
  // lbColor is used for a solid brush only, as other styles do not describe their fill by it. The
  // button face colour stands in otherwise.
  if (GetParent() && GetObjectW(GetParent()->BackgroundBrush(), sizeof Bar, &Bar) && Bar.lbStyle == BS_SOLID)
    Back = Bar.lbColor;
  COLORREF OldBack = SetBkColor(DC, Back);
  // In opaque mode the gaps between hatch lines take the background colour. Both DC settings are
  // restored, and the created brush is deleted; the system brush used for the frame must not be.
  int OldMode = SetBkMode(DC, OPAQUE);
  FillRect(DC, &Inner, Hatch);
  SetBkMode(DC, OldMode);
  SetBkColor(DC, OldBack);
  DeleteObject(Hatch);
  if (TdxBarPainter* P = GetPainter())
    P->DrawItemText(this, DC, PlaceholderText(), Inner, 1, true, false, false, true, false, DT_SINGLELINE | DT_VCENTER);
}

void TdxBarControlContainerControl::PaintQuickListEntry(const RECT& R) {
  TdxBarPainter* P = GetPainter();
  TdxBarItem* Item = LinkedItem();
  if (!P || !Item) return;
  HDC DC = PaintCanvas()->DeviceContext();
  TCustomdxBarControl* W = GetParent();
  TdxBarGlyphState State;
  State.Selected = IsDrawnSelected();
  State.Pressed = State.Selected && W && W->IsActive() && IsPressedByMouse();
  RECT Text = R;
  if (int ImageWidth = QuickListImageWidth()) {
    int ViewSize = GetDrawParams()->GetViewSize(), Index = -1;
    TCustomImageList* List = nullptr;
    TBitmap* Glyph = nullptr;
    FindGlyphSource(ViewSize, State.Selected, Index, List, Glyph);
    SIZE Size = GlyphSize(ViewSize, State.Selected);
    // Centres the glyph vertically: a row from 10 to 32 with a 16-pixel glyph starts it at 10 +
    // (22 - 16) / 2 = 13.
    int Top = R.top + (R.bottom - R.top - Size.cy) / 2;
    RECT Image{R.left, Top, R.left + Size.cx, Top + Size.cy};
    P->DrawGlyphImage(this, DC, State, false, PaintType(), List, Glyph, Index, Image, Image);
    // Uses the unselected glyph's width, as CalcWidth does, so the caption does not jump when
    // selection changes the glyph.
    Text.left += ImageWidth;
  } else {
    // Half of the font size that CalcWidth added goes before the caption, leaving the rest after
    // it.
    Text.left += ParentFontSize() / 2;
  }
  P->ShiftPressedContent(State.Pressed, Text);
  P->DrawItemText(this, DC, LinkCaption(), Text, 0, Item->GetEnabled(), State.Selected, false, true, false,
                  DT_SINGLELINE | DT_VCENTER);
}

void TdxBarControlContainerControl::PaintControl(const RECT& R, int PaintTypeValue) {
  (void)PaintTypeValue;
  TdxBarManager* M = LinkManager();
  // Tested first, because a quick list entry may have a hosted control too and must still be drawn
  // as an entry.
  if (InQuickList()) {
    PaintQuickListEntry(R);
    return;
  }
  if (HostedControl() && !(M && M->InDesignMode())) {
    ShowPlacedControl();
    return;
  }
  PaintPlaceholder(R);
}
