/*
 * Implements a status bar control that lays out its visible panels, paints them, and passes
 * clicks, hints and corner sizing on to the panels or the form. Property, image list and size
 * changes end in LayoutChanged, which recomputes the cell widths and asks for a repaint; changes
 * that can alter the look pass through PainterChanged first, to pick the painter. Painting and hit
 * testing only read the stored widths, so both depend on the last layout being current. Panels,
 * view info and painter are created in AfterConstruction, and layout requests before that do
 * nothing.
 */
#include "suite/navbar/StatusBar.h"

#include <algorithm>

#include "framework/Action.h"
#include "framework/ClassRegistry.h"
#include "framework/Colors.h"
#include "framework/Form.h"
#include "framework/Published.h"
#include "suite/common/AutoWidth.h"
#include "suite/common/Geometry.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/cxCanvas.h"
#include "suite/navbar/StatusBarConsts.h"
#include "suite/navbar/StatusBarContainer.h"

namespace {
// The comma expression runs the registration during static initialisation and then yields true for
// the variable.
const bool Registered =
    (RegisterClasses({TdxStatusBar::StaticClass(), TdxStatusBarContainerControl::StaticClass()}), true);
}  // namespace

// ---- view info

int TdxStatusBarViewInfo::Width(int Index) const {
  // Returning 0 past the end lets PanelAt ask for a separator after the last panel: three panels
  // give five widths, and SeparatorWidth(2) asks for index 5.
  return Index >= 0 && Index < WidthCount() ? FWidths[static_cast<size_t>(Index)] : 0;
}

void TdxStatusBarViewInfo::Calculate(const RECT& Bounds) {
  // FPanels holds plain pointers to panels it does not own, so a removed panel calls for a new
  // layout before the next paint or hit test.
  FPanels.clear();
  FWidths.clear();
  TdxStatusBarPanels* Panels = FBar->GetPanels();
  for (int I = 0; I < Panels->GetCount(); ++I)
    if (Panels->Items(I)->GetVisible()) FPanels.push_back(Panels->Items(I));
  const int Count = PanelCount();
  const int N = 2 * Count - 1;
  // Without visible panels N is -1 and both lists stay empty. FSizeGripOverlapped then keeps its
  // earlier value, which is why Paint tests PanelCount before using it.
  if (N <= 0) return;
  TOwned<TcxAutoWidthObject> Items(TcxAutoWidthObject::CreateWithCapacity(N));
  const int Separator = FBar->GetPainter()->SeparatorWidth(FBar);
  // Tracks whether an earlier panel can stretch. Fixed, fixed, fixed makes the third panel
  // flexible; flexible, fixed, fixed leaves the last one fixed.
  bool FlexibleSeen = false;
  for (int I = 0; I < Count; ++I) {
    TdxStatusBarPanel* P = FPanels[static_cast<size_t>(I)];
    TcxAutoWidthItem* Item = Items->NewItem();
    Item->MinWidth = P->LayoutMinWidth();
    Item->Width = P->LayoutWidth();
    if (!P->GetFixed()) {
      Item->Fixed = false;
      FlexibleSeen = true;
    } else {
      // The last panel takes the rest unless a flexible one already does.
      Item->Fixed = I < Count - 1 || FlexibleSeen;
    }
    if (I < Count - 1) {
      TcxAutoWidthItem* Gap = Items->NewItem();
      // Equal minimum and wanted widths on a fixed item make the gap ask for exactly the painter's
      // separator width.
      Gap->MinWidth = Gap->Width = Separator;
      Gap->Fixed = true;
    }
  }
  Items->AvailableWidth = RectWidthOf(Bounds);
  Items->SpreadWidths();
  // Equality counts as overlapping: a total of 300 in a 300-pixel area sets the flag, 299 does
  // not.
  FSizeGripOverlapped = Items->TotalWidth() >= Items->AvailableWidth;
  for (int I = 0; I < Items->NumberOfItems(); ++I) FWidths.push_back(Items->ItemAt(I)->AutoWidth);
}

TdxStatusBarPanel* TdxStatusBarViewInfo::PanelAt(const RECT& Bounds, int X, int Y) const {
  // Bounds must be the rectangle the widths were calculated for. With widths 50, 2 and 80 and a
  // left edge of 1, the cells span 1 to 51 and 53 to 133, so x = 52 lies in the gap and finds no
  // panel.
  int Left = Bounds.left;
  for (int I = 0; I < PanelCount(); ++I) {
    const RECT Cell{Left, Bounds.top, Left + PanelWidth(I), Bounds.bottom};
    if (RectContainsPoint(Cell, POINT{X, Y})) return Panel(I);
    Left = Cell.right + SeparatorWidth(I);
  }
  return nullptr;
}

// ---- bar

TdxCustomStatusBar::TdxCustomStatusBar(TComponent* AOwner) : TcxControl(AOwner) {
  EnsureStatusBarStrings();
  SetColor(clBtnFace);
  TdxCustomStatusBar::SetBounds(GetLeft(), GetTop(), GetWidth(), 20);
  SetAlign(alBottom);
  SetParentFont(false);
  SetDoubleBuffered(true);
  // MouseDown depends on csDoubleClicks, since it reacts only to presses that carry ssDouble.
  SetControlStyle(GetControlStyle() + csCaptureMouse + csClickEvents + csDoubleClicks + csOpaque - csSetCaption);
}

void TdxCustomStatusBar::AfterConstruction() {
  TcxControl::AfterConstruction();
  // The two factories are virtual and so cannot be called usefully from the constructor, where a
  // derived class's override is not yet reachable.
  FViewInfo.reset(CreateViewInfo());
  FPanels.reset(CreatePanels());
  FImageChangeLink.reset(TChangeLink::Create());
  FImageChangeLink->OnChange = Bind(this, &TdxCustomStatusBar::ImageListChange);
  FThemeNotifier.reset(TdxThemeChangedNotificator::CreateSubscribed());
  FThemeNotifier->ThemeChangeHandler = TDelegate<void()>(this, &TdxCustomStatusBar::ThemeChanged);
  // Comes after the view info and panels exist; LayoutChanged would otherwise return without
  // calculating anything.
  PainterChanged();
  AcquireOffice11Colors();
  // Tells the destructor that the colour set was acquired, so a bar that never got this far does
  // not release it.
  FOffice11ColorsHeld = true;
}

TdxStatusBarPanel* TdxCustomStatusBar::CreatePanel() {
  return TClassOf<TdxStatusBarPanel>(PanelClass()).Create(FPanels.get());
}

void TdxCustomStatusBar::BeforeDestruction() {
  // The subscription ends before the rest of the teardown, so a theme change does not call into a
  // bar that is being destroyed.
  FThemeNotifier.reset();
  TcxControl::BeforeDestruction();
}

TdxCustomStatusBar::~TdxCustomStatusBar() {
  if (FOffice11ColorsHeld) ReleaseOffice11ColorSet();
  // The image list must let go of the link before the link is freed, or it would keep a dangling
  // pointer.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImageChangeLink.reset();
  FPanels.reset();
  FViewInfo.reset();
  ClearLinksToObject(this);
}

// ---- properties

void TdxCustomStatusBar::SetImages(TCustomImageList* Value) {
  // The bar does not own the list. Change link and free notification are moved together from the
  // old list to the new one, and Notification passes null here when the list itself is going away.
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    FImages->FreeNotification(this);
  }
  LayoutChanged();
}

void TdxCustomStatusBar::ImageListChange(TObject*) { LayoutChanged(); }

void TdxCustomStatusBar::SetPaintStyle(TdxStatusBarPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  PainterChanged();
}

void TdxCustomStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  LayoutChanged();
}

void TdxCustomStatusBar::SetBorderWidth(int Value) {
  // Clamped before the comparison, so setting -3 on a bar with width 0 changes nothing and causes
  // no layout.
  Value = std::max(Value, 0);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  LayoutChanged();
}

void TdxCustomStatusBar::SetLookAndFeel(TcxLookAndFeel* Value) {
  // Value is assigned into the control's own look-and-feel object; the pointer itself does not
  // replace it.
  LookAndFeelObject()->Assign(Value);
  LayoutChanged();
}

void TdxCustomStatusBar::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues ChangedValues) {
  PainterChanged();
}

// ---- painter

TClass TdxCustomStatusBar::DefaultPanelStyleClass() const { return TdxStatusBarTextPanelStyle::StaticClass(); }

TdxStatusBarPaintStyle TdxCustomStatusBar::ResolvePaintStyle() {
  if (FPaintStyle != stpsUseLookAndFeel) return FPaintStyle;
  TcxLookAndFeel* L = GetLookAndFeel();
  // The native style counts only while themes are available. Otherwise the kind decides, so native
  // with lfOffice11 and no themes gives stpsOffice11.
  if (L->GetNativeStyle() && FStatusThemesAvailable) return stpsXP;
  switch (L->GetKind()) {
    case lfUltraFlat:
      return stpsFlat;
    case lfOffice11:
      return stpsOffice11;
    default:
      return stpsStandard;
  }
}

TdxStatusBarPainterClass TdxCustomStatusBar::GetPainterClass() {
  switch (ResolvePaintStyle()) {
    case stpsFlat:
      return TdxStatusBarFlatPainter::Instance();
    case stpsXP:
      // An explicitly chosen stpsXP arrives here without a theme check, so it falls back to the
      // standard painter when themes are missing.
      if (FStatusThemesAvailable) return TdxStatusBarXPPainter::Instance();
      return TdxStatusBarStandardPainter::Instance();
    case stpsOffice11:
      return TdxStatusBarOffice11Painter::Instance();
    default:
      return TdxStatusBarStandardPainter::Instance();
  }
}

void TdxCustomStatusBar::UpdatePainter() {
  // Must be refreshed first, because GetPainterClass and ResolvePaintStyle both read this flag.
  FStatusThemesAvailable = VisualStylesAvailableFor(ThemedKinds({tokStatus}));
  FPainter = GetPainterClass();
}

void TdxCustomStatusBar::PainterChanged() {
  UpdatePainter();
  LayoutChanged();
}

bool TdxCustomStatusBar::IsLoadingOrGoing() const {
  const TComponentState S = GetComponentState();
  return S.Contains(csLoading) || S.Contains(csReading) || S.Contains(csDestroying) || S.Contains(csUpdating);
}

// ---- layout

RECT TdxCustomStatusBar::PanelArea() {
  RECT R;
  InnerClientBounds(R);
  return FPainter ? RectDeflatedByBorders(R, FPainter->ContentMargins(this)) : R;
}

void TdxCustomStatusBar::CalculateLayout() { FViewInfo->Calculate(PanelArea()); }

void TdxCustomStatusBar::LayoutChanged() {
  // Setters can run before AfterConstruction has created all three objects, and changes can still
  // arrive during destruction; both cases are dropped here.
  if (GetComponentState().Contains(csDestroying) || !FPanels || !FViewInfo || !FPainter) return;
  CalculateLayout();
  Invalidate();
}

bool TdxCustomStatusBar::SizeGripVisible() {
  if (!FSizeGrip) return false;
  TCustomForm* Form = GetParentForm();
  if (!Form) return false;
  if (Form->GetBorderStyle() != bsSizeable && Form->GetBorderStyle() != bsSizeToolWin) return false;
  const TWindowState State = Form->GetWindowState();
  if (State == wsMaximized || State == wsMinimized) return false;
  // The bar's bottom-right corner, moved into the form's client coordinates by adding each
  // parent's offset. A 300 by 20 bar at 0, 0 in a panel at 100, 380 gives 400, 400, which matches
  // a 400 by 400 client area. The right edge must match exactly, while the bottom may lie beyond
  // the form's.
  POINT Corner{GetLeft() + GetWidth(), GetTop() + GetHeight()};
  for (TWinControl* P = GetParent(); P && P != Form; P = P->GetParent()) {
    Corner.x += P->GetLeft();
    Corner.y += P->GetTop();
  }
  return Corner.x == Form->GetClientWidth() && Corner.y >= Form->GetClientHeight();
}

TdxStatusBarPanel* TdxCustomStatusBar::PanelAtPoint(int X, int Y) { return FViewInfo->PanelAt(PanelArea(), X, Y); }

void TdxCustomStatusBar::Loaded() {
  TcxControl::Loaded();
  // Styles are told first, so that the layout below measures panels whose styles have finished
  // loading.
  for (int I = 0; I < FPanels->GetCount(); ++I)
    if (TdxStatusBarPanelStyle* S = FPanels->Items(I)->GetPanelStyle()) S->Loaded();
  LayoutChanged();
}

void TdxCustomStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TdxCustomStatusBar::Resize() {
  TcxControl::Resize();
  LayoutChanged();
}

void TdxCustomStatusBar::FontChanged() {
  TcxControl::FontChanged();
  // A font change can arrive while the base class is still being constructed, before there are any
  // panels.
  if (!FPanels) return;
  for (int I = 0; I < FPanels->GetCount(); ++I)
    if (TdxStatusBarPanelStyle* S = FPanels->Items(I)->GetPanelStyle()) S->ParentFontChanged();
}

// ---- painting

void TdxCustomStatusBar::Paint() {
  TcxControl::Paint();
  TcxCanvas* Canvas = GetCxCanvas();
  Canvas->PushClipRegion();
  RECT R;
  InnerClientBounds(R);
  // Cells are drawn from R while PanelAtPoint measures from PanelArea. The two must describe the
  // same area, or clicks would reach a different panel from the one seen under the mouse.
  FPainter->DrawBorder(this, Canvas, R);
  Canvas->IntersectClip(R);
  const bool Overlapped = FViewInfo->PanelCount() > 0 && FViewInfo->GetSizeGripOverlapped();
  const bool Grip = SizeGripVisible();
  // The painter decides whether the grip goes beneath or above the panels; this test and its
  // opposite after the panels make sure it is drawn once.
  if (Grip && FPainter->DrawsSizeGripFirst()) FPainter->DrawSizeGrip(this, Canvas, Overlapped, R);
  if (FViewInfo->PanelCount() > 0) {
    // Walks the cells the way PanelAt does, panel and gap edge to edge, with no separator after
    // the last panel.
    int X = R.left;
    for (int I = 0; I < FViewInfo->PanelCount(); ++I) {
      const RECT Cell{X, R.top, X + FViewInfo->PanelWidth(I), R.bottom};
      FPainter->DrawPanel(this, FViewInfo->Panel(I), Cell, Canvas);
      X = Cell.right;
      if (I < FViewInfo->PanelCount() - 1) {
        const RECT Gap{X, R.top, X + FViewInfo->SeparatorWidth(I), R.bottom};
        FPainter->DrawSeparator(this, Canvas, Gap);
        X = Gap.right;
      }
    }
  } else {
    FPainter->DrawEmptyPanel(this, Canvas, R);
  }
  if (Grip && !FPainter->DrawsSizeGripFirst()) FPainter->DrawSizeGrip(this, Canvas, Overlapped, R);
  Canvas->PopClipRegion();
}

// ---- mouse, hints and messages

void TdxCustomStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base handler may run event code that frees the bar, so the guard is asked before any
  // member is touched again.
  TcxObjectLinkGuard Link(this);
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!Link.Alive() || Button != mbLeft || !Shift.Contains(ssDouble)) return;
  if (TdxStatusBarPanel* P = PanelAtPoint(X, Y)) P->DblClick();
}

void TdxCustomStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxObjectLinkGuard Link(this);
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!Link.Alive() || Button != mbLeft) return;
  // The panel under the release gets the click; where the button went down is not remembered.
  if (TdxStatusBarPanel* P = PanelAtPoint(X, Y)) P->Click();
}

bool TdxCustomStatusBar::DoHint() {
  if (!OnHint) return false;
  OnHint(this);
  return true;
}

TdxStatusBarTextPanelStyle* TdxCustomStatusBar::AutoHintStyle() {
  for (int I = FPanels->GetCount() - 1; I >= 0; --I)
    if (auto* T = dynamic_cast<TdxStatusBarTextPanelStyle*>(FPanels->Items(I)->GetPanelStyle()); T && T->GetAutoHint())
      return T;
  return nullptr;
}

bool TdxCustomStatusBar::ExecuteAction(TBasicAction* Action) {
  auto* Hint = dynamic_cast<THintAction*>(Action);
  TdxStatusBarTextPanelStyle* Style = Hint && !InDesignMode() ? AutoHintStyle() : nullptr;
  // OnHint is tried only when an AutoHint panel exists. With a handler assigned, DoHint returns
  // true, the panel's text stays as it is and the action continues to the base class.
  if (Style && !DoHint()) {
    Style->GetStatusBarPanel()->SetText(Hint->GetHint());
    return true;
  }
  return TcxControl::ExecuteAction(Action);
}

void TdxCustomStatusBar::HandleNCHitTest(TMessage& Message) {
  // Calls the base version directly, as this class's own Dispatch would come straight back here.
  // Its answer stands unless the point lies in the grip.
  TcxControl::Dispatch(Message);
  if (InDesignMode() || !SizeGripVisible()) return;
  RECT B;
  InnerClientBounds(B);
  const SIZE S = FPainter->SizeGripExtent();
  // The area reaches 2 pixels past the grip to the left and top. Inner bounds of 400 by 20 with a
  // 12 by 12 grip give 386, 6 to 400, 20.
  const RECT Grip{B.right - S.cx - 2, B.bottom - S.cy - 2, B.right, B.bottom};
  // The window's own mapping: the framework's stops at the form's outer corner.
  POINT P = PointFromLParam(Message.LParam);
  ::ScreenToClient(GetHandle(), &P);
  if (RectContainsPoint(Grip, P)) Message.Result = HTBOTTOMRIGHT;
}

void TdxCustomStatusBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST:
      HandleNCHitTest(Message);
      return;
    case WM_NCLBUTTONDOWN:
      // The corner answers as the form's sizing corner; the window system would
      // size the bar itself, so the form is asked to size.
      if (Message.WParam == HTBOTTOMRIGHT && !InDesignMode() && SizeGripVisible()) {
        // Not null here, because SizeGripVisible returns false without a parent form.
        TCustomForm* Form = GetParentForm();
        SendMessageW(Form->GetHandle(), WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, Message.LParam);
        return;
      }
      break;
    case CM_BIDIMODECHANGED:
      // The base class goes first here and in the cases below, so panels and layout see the state
      // it has updated.
      TcxControl::Dispatch(Message);
      if (HandleAllocated())
        for (int I = 0; I < FPanels->GetCount(); ++I)
          if (FPanels->Items(I)->GetParentBiDiMode()) FPanels->Items(I)->TakeParentBiDiMode();
      LayoutChanged();
      return;
    case CM_COLORCHANGED:
    case CM_PARENTFONTCHANGED:
    case CM_WININICHANGE:
      TcxControl::Dispatch(Message);
      LayoutChanged();
      return;
    case CM_SYSCOLORCHANGE:
      TcxControl::Dispatch(Message);
      // The shared colours are renewed before the repaint that LayoutChanged requests, which could
      // otherwise show the old ones.
      RefreshOffice11ColorSet();
      LayoutChanged();
      return;
    case CM_ENABLEDCHANGED:
      TcxControl::Dispatch(Message);
      // Being enabled does not enter into the cell widths, so a repaint is enough.
      Invalidate();
      return;
    default:
      break;
  }
  TcxControl::Dispatch(Message);
}

SONVELT_PUBLISHED(TdxStatusBar, P) {
  using B = TdxStatusBar;
  // The bar stays at the bottom: its alignment is not stored.
  P.Enum("Align", &B::GetAlign, &B::SetAlign,
         {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"})
      .Stored(false);
  // Defaults must equal what a new bar starts with, here and below: the constructor's clBtnFace
  // and false ParentFont, and the field initialisers stpsStandard, true and 0. A value left out on
  // saving because it equals its default would otherwise load back as something else.
  P.Integer("Color", &B::GetColor, &B::SetColor)
      .Idents(ColorToIdent, IdentToColor)
      .Default(clBtnFace)
      .Stored(&B::IsColorStored);
  P.Boolean("ParentFont", &B::GetParentFont, &B::SetParentFont).Default(false);
  P.Component("Images", &B::GetImages, &B::SetImages);
  P.Collection("Panels", &B::GetPanels);
  // The names follow the order of TdxStatusBarPaintStyle, so a new style needs its name at the
  // same position.
  P.Enum("PaintStyle", &B::GetPaintStyle, &B::SetPaintStyle,
         {"stpsStandard", "stpsFlat", "stpsXP", "stpsOffice11", "stpsUseLookAndFeel"})
      .Default(stpsStandard);
  P.Boolean("SizeGrip", &B::GetSizeGrip, &B::SetSizeGrip).Default(true);
  P.Object("LookAndFeel", &B::GetLookAndFeel);
  P.Integer("BorderWidth", &B::GetBorderWidth, &B::SetBorderWidth).Default(0);
  P.Event("OnHint", &B::OnHint);
}
