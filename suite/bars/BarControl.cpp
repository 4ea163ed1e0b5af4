#include "suite/bars/BarControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Font.h"
#include "framework/Form.h"
#include "framework/MathUtils.h"
#include "framework/Messages.h"
#include "suite/bars/BarAccessibility.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarShadow.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/BarSubMenuControl.h"
#include "suite/bars/BarToolbarLayout.h"
#include "suite/bars/Bars.h"
#include "suite/common/ListIndex.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/dxFading.h"

// ---- TCustomdxBarControlViewInfo

void TCustomdxBarControlViewInfo::Clear() {
  FItemControlViewInfos.clear();
  FSeparators.clear();
}

void TCustomdxBarControlViewInfo::Recalculate() {
  Clear();
  TdxBarItemLinks* Links = FBarControl ? FBarControl->GetItemLinks() : nullptr;
  for (int I = 0; Links && I < Links->ShownLinkCount(); ++I)
    if (TdxBarItemControl* C = Links->GetShownLink(I)->GetControl()) FItemControlViewInfos.push_back(C->GetViewInfo());
}

int TCustomdxBarControlViewInfo::IndexOfItemControl(TdxBarItemControl* Control) const {
  for (size_t I = 0; I < FItemControlViewInfos.size(); ++I)
    if (FItemControlViewInfos[I]->GetControl() == Control) return static_cast<int>(I);
  return -1;
}

void TCustomdxBarControlViewInfo::AddItemControlViewInfo(TdxBarItemControlViewInfo* ViewInfo) {
  FItemControlViewInfos.push_back(ViewInfo);
}

void TCustomdxBarControlViewInfo::RemoveItemControlViewInfo(TdxBarItemControlViewInfo* ViewInfo) {
  std::erase(FItemControlViewInfos, ViewInfo);
}

TdxBarItemControlViewInfo* TCustomdxBarControlViewInfo::ItemControlViewInfoByIndex(int Index) const {
  return Index >= 0 && Index < ItemControlViewInfoCount() ? FItemControlViewInfos[static_cast<size_t>(Index)] : nullptr;
}

void TCustomdxBarControlViewInfo::AddSeparator(const RECT& R, int Kind, TdxBarItemControl* Control) {
  FSeparators.push_back(TSeparator{Control, R, Kind});
}

int TCustomdxBarControlViewInfo::GetSeparatorInfo(int Index, RECT& R) const {
  const TSeparator& S = ListItemAt(FSeparators, Index);
  R = S.Bounds;
  return S.Kind;
}

bool TCustomdxBarControlViewInfo::FindSeparatorOfControl(TdxBarItemControl* Control, int& Index) const {
  for (size_t I = 0; I < FSeparators.size(); ++I)
    if (FSeparators[I].Control == Control) {
      Index = static_cast<int>(I);
      return true;
    }
  return false;
}

// ---- TCustomdxBarControl

TCustomdxBarControl::TCustomdxBarControl(TComponent* AOwner) : TCustomControl(AOwner) { RegisterBarControl(this); }

void TCustomdxBarControl::AfterConstruction() {
  FViewInfo.reset(ViewInfoClass().Create(this));
  TCustomControl::AfterConstruction();
}

TCustomdxBarControl::~TCustomdxBarControl() { ClearLinksToObject(this); }

void TCustomdxBarControl::BeforeDestruction() {
  FBeingDestroyed = true;
  // Neither the menu open from this window nor the window this one was opened
  // from keeps a pointer to it: the open menu lets go of it first and then
  // closes alone, and the opener forgets it.
  if (TCustomdxBarControl* Child = FChildBar) {
    FChildBar = nullptr;
    if (IsBarControlAlive(Child) && Child->GetParentBar() == this) {
      Child->SetParentBar(nullptr);
      if (!Child->IsBeingDestroyed()) Child->CloseBar();
    }
  }
  if (TCustomdxBarControl* Parent = FParentBar; Parent && IsBarControlAlive(Parent) && Parent->GetChildBar() == this)
    Parent->SetChildBar(nullptr);
  if (FActive) SetActive(false);
  if (FBarManager) {
    if (FBarManager->IsMouseLeaveTracked(this)) FBarManager->UntrackMouseLeave(this);
    if (FBarManager->GetFocusedBarControl() == this) FBarManager->SetFocusedBarControl(nullptr);
    FBarManager->ForgetHintObject(this);
  }
  if (FHelper) FHelper->NoteOwnerDestroyed();
  FreeAndNil(FShadow);
  DestroyItemControls();
  // Freed with its parent window (a dock site going with its form): the links forget it.
  if (FItemLinks && FItemLinks->GetBarControl() == this) FItemLinks->ForgetBarControl();
  UnregisterBarControl(this);
  TCustomControl::BeforeDestruction();
}

TdxBarPainter* TCustomdxBarControl::GetPainter() const { return FBarManager ? FBarManager->GetPainter() : nullptr; }

bool TCustomdxBarControl::PainterWantsShadow() const {
  TdxBarPainter* P = GetPainter();
  return P && P->WantsShadow(const_cast<TCustomdxBarControl*>(this));
}

bool TCustomdxBarControl::ShadowVisible() {
  return HandleAllocated() && IsWindowVisible(GetHandle()) && PainterWantsShadow();
}

void TCustomdxBarControl::UpdateShadowBounds() {
  if (!HandleAllocated()) return;
  if (!FShadow) FShadow = TdxBarShadow::Create(this);
  FShadow->PlaceAround(ShadowOwnerRect(), QueryWindowRect(GetHandle()));
}

void TCustomdxBarControl::ShadowFollowsWindow(const WINDOWPOS& Pos) {
  // Windows that never cast one (toolbars) make no shadow.
  if (!FShadow && !ShadowVisible()) return;
  if (!FShadow || (Pos.flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) UpdateShadowBounds();
  if (FShadow) FShadow->SetShown(ShadowVisible());
}

TdxBarAccessibilityHelper* TCustomdxBarControl::GetIAccessibilityHelper() {
  if (!FHelper) FHelper.reset(TdxBarAccessibilityHelperClass(AccessibilityHelperClass()).Create(this));
  return FHelper.get();
}

void TCustomdxBarControl::UpdateControlStyle() {
  TControlStyle Style = GetControlStyle();
  if (FBarManager && FBarManager->GetEffectiveStyle() == bmsStandard && !FBarManager->IsCustomizing())
    Style.Exclude(csDoubleClicks);
  else
    Style.Include(csDoubleClicks);
  SetControlStyle(Style);
}

void TCustomdxBarControl::UpdateControlStyles(TdxBarManager* Manager) {
  for (TCustomdxBarControl* W : LiveBarControls())
    if (IsBarControlAlive(W) && W->GetBarManager() == Manager) W->UpdateControlStyle();
}

bool TCustomdxBarControl::IsBarsUpdateLocked() { return FBarManager && FBarManager->IsBarsUpdateLocked(); }

bool TCustomdxBarControl::IsCustomizing() const { return FBarManager && FBarManager->IsCustomizing(); }

void TCustomdxBarControl::SetActive(bool Value) {
  // A press or the keys take over from a hint.
  if (FBarManager) FBarManager->CancelHint();
  if (FActive == Value) return;
  // A window of an inactive application that the user cannot reach stays out of the chain.
  if (Value && !CanBeActive()) return;
  FActive = Value;
  if (Value) {
    // The first window of a chain starts its menus collapsed again (expanded while customizing).
    if (!TopActiveBarControl()) SetMenusExpanded(FBarManager && FBarManager->IsCustomizing());
    TCustomdxBarControl* Top = TopActiveBarControl();
    if (TCustomdxBarControl* Child = FChildBar; Child && Top != this && IsBarControlAlive(Child) && Child->IsActive()) {
      // A window whose open menu has the keys goes in below that menu: no window is
      // ever above a window opened from it.
      FPreviousActive = Child->FPreviousActive != this ? Child->FPreviousActive : nullptr;
      Child->FPreviousActive = this;
    } else {
      FPreviousActive = Top != this ? Top : nullptr;
      SetTopActiveBarControl(this);
    }
    // The commands of the items are brought up to date for the keys and clicks to come.
    if (FItemLinks && FBarManager && !FBarManager->IsCustomizingOrDesigning()) {
      TcxObjectLinkGuard Alive(this);
      FItemLinks->UpdateActions();
      if (!Alive.Alive()) return;
    }
  } else {
    LeaveActiveChain();
    // A window that stops being active stops being the focused one.
    if (FBarManager && FBarManager->GetFocusedBarControl() == this)
      FBarManager->SetFocusedBarControl(IsBarControlAlive(FPreviousFocused) ? FPreviousFocused : nullptr);
    FPreviousFocused = nullptr;
  }
}

void TCustomdxBarControl::LeaveActiveChain() {
  TCustomdxBarControl* Previous = FPreviousActive;
  FPreviousActive = nullptr;
  TCustomdxBarControl* Top = TopActiveBarControl();
  if (Top != this) {
    // Leaving from inside the chain (a menu bar that lost its state while its menu
    // is still open): the window above it falls back past it later.
    size_t Steps = LiveBarControls().size();
    for (TCustomdxBarControl* W = Top; Steps > 0 && IsBarControlAlive(W); W = W->FPreviousActive, --Steps)
      if (W->FPreviousActive == this) {
        W->FPreviousActive = Previous;
        break;
      }
    return;
  }
  // The keys go back to the nearest window that is still active, else to the forms.
  TCustomdxBarControl* W = Previous;
  for (size_t Steps = LiveBarControls().size(); W && Steps > 0; --Steps) {
    if (!IsBarControlAlive(W)) {
      W = nullptr;
      break;
    }
    if (W->IsActive()) break;
    W = W->FPreviousActive;
  }
  SetTopActiveBarControl(W && IsBarControlAlive(W) && W->IsActive() ? W : nullptr);
}

namespace {
// Whether a window's selected item's long hint is the application's hint now. The
// application reads the hint of the window under the mouse as the mouse moves
// there; the selection follows that move, so it is told again at once. Elsewhere
// only a chain that starts at a popup menu handing its hints on tells it.
bool SelectedHintGoesToApplication(TCustomdxBarControl* Window) {
  POINT P;
  if (Window->HandleAllocated() && GetCursorPos(&P) && DeepestWindowAtPoint(P) == Window->GetHandle()) return true;
  auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(OutermostParentBar(Window));
  TdxBarItemLinks* Links = Menu ? Menu->GetItemLinks() : nullptr;
  auto* Popup = Links ? dynamic_cast<TdxBarCustomPopupMenu*>(Links->GetLinksOwner()) : nullptr;
  return Popup && Popup->RoutesHintsToApplication();
}
}  // namespace

void TCustomdxBarControl::SetSelectedLink(TdxBarItemLink* Link) {
  if (Link == FSelectedLink) return;
  TdxBarItemControl* Previous = SelectedItemControl();
  FSelectedLink = Link;
  // The keys select without the mouse's hot tracking, which would repaint them.
  RepaintItemControl(Previous);
  RepaintItemControl(SelectedItemControl());
  if (!FBarManager) return;
  // The window's hint is the selected item's long hint, which the application
  // hears (its OnHint, a status bar that shows hints) when it reads this window;
  // the bar's own hint window shows the short one.
  TdxBarItemControl* Selected = Link ? Link->GetControl() : nullptr;
  std::string Hint;
  if (Selected && (Selected->IsEnabled() || FBarManager->GetShowHintForDisabledItems()))
    Hint = GetLongHint(Selected->ControlHintText());
  SetHint(Hint);
  if (Application && SelectedHintGoesToApplication(this)) {
    TcxObjectLinkGuard Alive(this);
    Application->SetHint(Hint);
    if (!Alive.Alive()) return;
  }
  if (FBarManager->IsCustomizingOrDesigning()) return;
  // A window clearing its selection after another window selected (a mouse leave
  // arriving late) leaves the newer selection alone.
  TdxBarItemControl* Held = FBarManager->GetSelectedItemControl();
  TdxBarItemControl* Control = Link ? Link->GetControl() : nullptr;
  if (Link || (Held && Held->GetParent() == this)) FBarManager->StoreSelectedItemControl(Control);
  // The hint follows the selection: the new control's after the pause, or, as the
  // mouse leaves, none (a hot mark, a menu's expand button too, keeps its own, and
  // so does what took the hint over before the leave came: a caption button).
  if (FSelectingWithoutHint) return;
  TObject* Hinted = FBarManager->GetHintObject();
  if (Control || (MarkButtonState() == 0 && (!Hinted || Hinted == Previous || Hinted == this)))
    FBarManager->RequestHint(true, std::string(), Control);
}

TdxBarItemControl* TCustomdxBarControl::SelectedItemControl() const {
  return FSelectedLink ? FSelectedLink->GetControl() : nullptr;
}

void TCustomdxBarControl::SelectAndActivate(TdxBarItemControl* Control) {
  SetSelectedLink(Control ? Control->GetItemLink() : nullptr);
  SetActive(true);
  if (FBarManager && FBarManager->GetFocusedBarControl() != this) {
    FPreviousFocused = FBarManager->GetFocusedBarControl();
    FBarManager->SetFocusedBarControl(this);
  }
}

void TCustomdxBarControl::SelectItemControl(TdxBarItemControl* Control) {
  if (!HandleAllocated() || IsBeingDestroyed()) return;
  TdxBarItemControl* Old = SelectedItemControl();
  if (Control == Old) return;
  TcxObjectLinkGuard Alive(this);
  // Moving on from an edit, the focus waits for the next control instead of
  // passing through the window editing started from.
  TdxBarFocusChangeLock Lock(Old && Control ? FBarManager : nullptr);
  if (Old && Old->GetActive()) Old->ControlInactivate(true);
  if (!Alive.Alive()) return;
  if (Control) {
    // Chosen by the keys, a menu it opens shows at once.
    if (auto* Button = dynamic_cast<TdxBarButtonLikeControl*>(Control)) Button->SetShowAnimation(false);
    Control->SetSelectedByMouse(false);
  }
  SetSelectedLink(Control ? Control->GetItemLink() : nullptr);
}

void TCustomdxBarControl::OpenEntry(TdxBarItemControl* Control, bool ByMouse) {
  TcxObjectLinkGuard Alive(this);
  SelectItemControl(Control);
  if (!Alive.Alive()) return;
  if (Control->HasDropDown()) {
    if (ByMouse) {
      SetPressed(true);
      Control->ClickControl(true, 0);
    } else {
      MarkOpenedFromKeyboard();
      Control->Click(false);
    }
  }
  if (Alive.Alive()) Invalidate();
}

void TCustomdxBarControl::UnselectItemControl(TdxBarItemControl* Control) {
  if (Control && SelectedItemControl() == Control) SetSelectedLink(nullptr);
}

TdxBarItemControl* TCustomdxBarControl::ItemControlAtPos(POINT ClientPoint) {
  if (!FItemLinks) return nullptr;
  // While customizing, a window whose items may not be customized offers none.
  bool Customizing = IsCustomizing();
  if (Customizing && !AllowsDesignSelection()) return nullptr;
  for (int I = 0; I < FItemLinks->ShownLinkCount(); ++I) {
    TdxBarItemLink* Link = FItemLinks->GetShownLink(I);
    RECT R = Link->GetItemRect();
    TdxBarItemControl* Control = Link->GetControl();
    if (!Control || !PtInRect(&R, ClientPoint)) continue;
    return Customizing && Control->HiddenFromCustomizing() ? nullptr : Control;
  }
  return nullptr;
}

TdxBarItemControl* TCustomdxBarControl::DesignSelectedControl() const {
  TdxBarDesignController* Designer = BarDesignControllerInstance();
  auto* Link = Designer ? dynamic_cast<TdxBarItemLink*>(Designer->GetLastSelected()) : nullptr;
  TdxBarItemControl* Control = Link ? Link->GetControl() : nullptr;
  return Control && Control->GetParent() == this ? Control : nullptr;
}

bool TCustomdxBarControl::PopupOnRightDown(bool OnPress) const {
  bool OnRelease = (BehaviorFlags() & 0x100) != 0;
  bool Press = (!OnRelease && !InQuickPopupChain()) || (FBarManager && FBarManager->IsCustomizing());
  return OnPress ? Press : OnRelease && !Press;
}

void TCustomdxBarControl::DesignPopup() {
  TdxBarItemControl* Control = DesignSelectedControl();
  if (!Control && !(FBarManager && FBarManager->InDesignMode())) return;
  BarDesignControllerInstance()->ShowItemPopup(this, Control ? Control->GetItemLink() : nullptr);
}

void TdxBarControl::DesignPopup() {
  TdxBarManager* M = GetBarManager();
  if (!M || M->IsCustomizingOrDesigning())
    TCustomdxBarControl::DesignPopup();
  else
    BarDesignControllerInstance()->ShowToolbarsPopup(M, GetPainter());
}

void TdxBarSubMenuControl::DesignPopup() {
  TdxBarItemLinks* Links = GetItemLinks();
  TCustomdxBarControl* Parent = GetParentBar();
  // An empty nested menu has nothing to select: its opener's popup stands for it.
  if (Parent && Links && Links->ShownLinkCount() == 0) {
    Parent->DesignPopup();
    return;
  }
  TCustomdxBarControl::DesignPopup();
}

bool TCustomdxBarControl::AllowsDesignSelection() { return FBarManager && FBarManager->InDesignMode(); }

bool TdxBarControl::AllowsDesignSelection() {
  return TCustomdxBarControl::AllowsDesignSelection() || (FBar && FBar->GetAllowCustomizing());
}

bool TdxBarSubMenuControl::AllowsDesignSelection() {
  if (TCustomdxBarControl::AllowsDesignSelection()) return true;
  TdxBarItemLinks* Links = GetItemLinks();
  IdxBarLinksOwner* Owner = Links ? Links->GetLinksOwner() : nullptr;
  if (auto* SubItem = dynamic_cast<TdxBarSubItem*>(Owner)) return SubItem->GetAllowCustomizing();
  return dynamic_cast<TdxBarCustomPopupMenu*>(Owner) != nullptr;
}

void TCustomdxBarControl::CalcMeasures() {
  TdxBarPainter* P = GetPainter();
  if (!P) return;
  TcxCanvas* Screen = SharedScreenCanvas();
  Screen->AssignFontObject(GetFont());
  // A menu measures its rows with its look's menu text height.
  int Text = Kind() == bwkSubMenu ? P->MenuItemHeightFor(Screen) : P->ItemHeightForCanvas(Screen);
  SetTextSize(Text);
  // A text larger than the default scales large glyphs, large menu items and insets.
  int Default = P->DefaultTextHeight();
  SetScaleRatio(Default > 0 ? std::max(1.0, static_cast<double>(Text) / Default) : 1.0);
  if (Kind() == bwkSubMenu && LinksItemSizeOf(FItemLinks) == misLarge)
    SetIconAreaWidth(LargeMenuItemExtent());
  else
    SetIconAreaWidth(std::max(Text, P->MinIconAreaWidth()));
  int ArrowHeight = 0, ArrowWidth = 0;
  P->CalcMenuMetrics(Screen, Text, ArrowHeight, ArrowWidth);
  SetMenuArrowHeight(ArrowHeight);
  SetMenuArrowWidth(ArrowWidth);
  // Edits and their drop-down buttons follow a "0" of the edit font.
  Screen->AssignFontObject(EditFont());
  SIZE Zero = Screen->MeasureText("0");
  SetComboArrowWidth(P->ComboArrowWidth(this, Zero.cx));
  SetEditTextHeight(P->EditTextHeight(this, Zero.cy));
  SetMarkSize(P->MarkButtonExtent(this));
}

int TCustomdxBarControl::DefaultTextHeight() const {
  TdxBarPainter* P = GetPainter();
  return P ? P->DefaultTextHeight() : GetTextSize();
}

int TCustomdxBarControl::LargeMenuItemExtent() const { return static_cast<int>(Round(40 * FScaleRatio)); }

void TCustomdxBarControl::Rebuild() {
  CreateItemControls();
  // (None yet while a derived constructor runs.)
  if (FViewInfo) FViewInfo->Recalculate();
  Invalidate();
}

void TCustomdxBarControl::RecreateItemControls() {
  DestroyItemControls();
  CreateItemControls();
  PostMouseMoveUnderCursor();
}

void TCustomdxBarControl::HandleMouseLeave() {
  ForgetLastCursorPos();
  if (!FBarManager || !FBarManager->IsMouseLeaveTracked(this)) return;
  FBarManager->UntrackMouseLeave(this);
  MouseLeave();
}

void TCustomdxBarControl::ReleaseHostedControls() {
  if (!FBeingDestroyed) HandleMouseLeave();
  for (int I = 0; FItemLinks && I < FItemLinks->EligibleLinkCount(); ++I)
    if (TdxBarItemControl* C = FItemLinks->GetEligibleLink(I)->GetControl()) C->ReleaseHostedControl();
}

void TCustomdxBarControl::DestroyWnd() {
  if (HandleAllocated()) ReleaseHostedControls();
  TCustomControl::DestroyWnd();
}

void TCustomdxBarControl::PostMouseMoveUnderCursor() {
  POINT P;
  if (!GetCursorPos(&P)) return;
  auto* Window = dynamic_cast<TCustomdxBarControl*>(TWinControl::FindControl(WindowFromPoint(P)));
  if (!Window || !Window->HandleAllocated()) return;
  Window->ForgetLastCursorPos();
  Window->FRetrackPending = true;
  ::ScreenToClient(Window->GetHandle(), &P);
  PostMessageW(Window->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(P.x, P.y));
}

void TCustomdxBarControl::CreateItemControls() {
  if (!FItemLinks || FBeingDestroyed) return;
  // Links kept out of sight (a collapsed menu's less used entries, a toolbar's cut
  // ones) get theirs too: their accelerators and the mark's popup reach them.
  for (int I = 0; I < FItemLinks->EligibleLinkCount(); ++I) FItemLinks->GetEligibleLink(I)->CreateControl();
}

void TCustomdxBarControl::DestroyItemControls() {
  if (!FItemLinks) return;
  for (int I = 0; I < FItemLinks->GetCount(); ++I) FItemLinks->GetLink(I)->DestroyControl();
}

TdxFader* TCustomdxBarControl::Fader() const { return FaderInstance(); }

bool TCustomdxBarControl::NeedsDoubleBuffering() const { return FDockSite && FDockSite->NeedsDoubleBuffer(); }

void TCustomdxBarControl::UpdateDoubleBuffered() {
  TdxBarPainter* P = GetPainter();
  SetDoubleBuffered(NeedsDoubleBuffering() || (FBarManager && FBarManager->IsAnotherManagerCustomizing()) ||
                    (P && P->NeedsDoubleBuffer()));
}

void TCustomdxBarControl::RepaintWithFrame() {
  if (!HandleAllocated()) return;
  SendMessageW(GetHandle(), WM_NCPAINT, 1, 0);
  Invalidate();
}

void TCustomdxBarControl::DrawDesignFrame(HDC DC, TdxBarItemLink* Link, const RECT& R) {
  TdxBarDesignController* Designer = BarDesignControllerInstance();
  if (!Link || !Designer || !FBarManager || !FBarManager->IsCustomizingOrDesigning()) return;
  // Every selected link is framed; the one the frame is solid for stands out.
  if (!Link->IsDesignSelected() && !Designer->IsLastSelected(Link)) return;
  if (Designer->UsesSolidFrame(Link))
    DrawDoubleFrame(DC, R, COLOR_WINDOWTEXT);
  else
    DrawDoubleFocusRect(DC, R);
}

void TCustomdxBarControl::RecalcFrame() {
  if (HandleAllocated())
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

void TCustomdxBarControl::ShowNoActivate() {
  if (!HandleAllocated()) HandleNeeded();
  SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  SetVisible(true);
}

void TCustomdxBarControl::ShowItemHint(const std::string& Text, TObject* Sender) {
  if (!FBarManager) return;
  if (Text.empty())
    FBarManager->CancelHint();
  else
    FBarManager->RequestHint(true, Text, Sender ? Sender : this);
}

TdxBarCustomHintViewInfo* TCustomdxBarControl::CreateHintViewInfo(const std::string& Text, const std::string& Suffix,
                                                                  TdxBarScreenTip* ScreenTip) {
  TdxBarPainter* P = GetPainter();
  return P ? P->CreateHintViewInfo(FBarManager, Text, Suffix, ScreenTip) : nullptr;
}

POINT TCustomdxBarControl::CalcHintPosition(RECT ItemRect, POINT Cursor, int HintHeight) {
  POINT P = Cursor;
  if (TdxBarPainter* Painter = GetPainter()) Painter->HintWindowPosition(this, ItemRect, P, HintHeight, Cursor);
  return P;
}

void TCustomdxBarControl::PlaceHintBelowCursor(POINT& Point, int HintHeight) {
  Point.y += ScaleByScreenPPI(20);
  RECT WorkArea = NearestWorkArea(Point);
  if (Point.y + HintHeight > WorkArea.bottom) Point.y = ClientPointToScreen(POINT{0, 0}).y - HintHeight;
}

void TCustomdxBarControl::CloseBar() {
  if (FClosing) return;
  TcxObjectLinkGuard Alive(this);
  FClosing = true;
  DoClose();
  if (Alive.Alive()) FClosing = false;
}

void TCustomdxBarControl::DoClose() {
  if (FActive) SetActive(false);
}

RECT TCustomdxBarControl::GroupSeparatorRectOf(TdxBarItemLink* Link, int ShownIndex) {
  RECT R = ItemRectForHitTest(Link);
  int Gap = GroupSeparatorExtent();
  bool Column = StacksItemsVertically();
  // A group that starts a row has no separator before it.
  if (ShownIndex == 0 || !Link->GetBeginGroup() || IsRectEmpty(&R) || (Column ? R.top < Gap : R.left < Gap))
    return RECT{0, 0, 0, 0};
  return Column ? RECT{R.left, R.top - Gap, R.right, R.top} : RECT{R.left - Gap, R.top, R.left, R.bottom};
}

TdxBarItemLink* TCustomdxBarControl::HitTestForDrop(POINT ClientPoint, bool& BeginGroupSide, bool& FirstPart,
                                                    bool& Vertical) {
  BeginGroupSide = false;
  FirstPart = false;
  Vertical = StacksItemsVertically();
  if (!FItemLinks) return nullptr;
  // A link owns its rectangle and the group separator before it; controls of
  // others (the MDI child's system menu) take no drops.
  for (int I = 0; I < FItemLinks->ShownLinkCount(); ++I) {
    TdxBarItemLink* Link = FItemLinks->GetShownLink(I);
    if (!Link->GetControl() || !Link->GetControl()->IsOwnItem()) continue;
    RECT R = ItemRectForHitTest(Link), Separator = GroupSeparatorRectOf(Link, I);
    if (IsRectEmpty(&R)) continue;
    if (!PtInRect(&R, ClientPoint)) {
      if (!PtInRect(&Separator, ClientPoint)) continue;
      BeginGroupSide = true;
      if (ClientPoint.y < R.top) Vertical = true;
      R = Separator;
    }
    FirstPart =
        Vertical ? ClientPoint.y - R.top < R.bottom - ClientPoint.y : ClientPoint.x - R.left < R.right - ClientPoint.x;
    return Link;
  }
  return nullptr;
}

RECT TCustomdxBarControl::ItemRectForHitTest(TdxBarItemLink* Link) { return Link->GetItemRect(); }

RECT TCustomdxBarControl::EmptyBarRect() { return HandleAllocated() ? QueryClientRect(GetHandle()) : RECT{0, 0, 0, 0}; }

TcxCanvas* TCustomdxBarControl::GetPaintCanvas() {
  if (!FPaintCanvas) FPaintCanvas.reset(TcxCanvas::Create(GetCanvas()));
  return FPaintCanvas.get();
}

void TCustomdxBarControl::UpdateCanvasFont() {
  TFont* Canvas = GetCanvas()->GetFont();
  if (!IsRotated()) {
    Canvas->Assign(GetFont());
    return;
  }
  // Turned clockwise, so that captions read downwards; only outline fonts turn.
  LOGFONTW LF = GetFont()->GetLogFont();
  LF.lfEscapement = LF.lfOrientation = -900;
  LF.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  Canvas->SetHandle(CreateFontIndirectW(&LF));
  Canvas->SetColor(GetFont()->GetColor());
}

void TCustomdxBarControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (!GetParent()) PopupWindowParams(Params);
}

void TCustomdxBarControl::PopupWindowParams(TCreateParams& Params) {
  Params.Style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.ExStyle |= WS_EX_TOOLWINDOW;
  TWinControl* Owner = FBarManager ? FBarManager->OwnerControl() : nullptr;
  Params.WndParent = Owner && Owner->HandleAllocated() ? TopLevelWindowOf(Owner->GetHandle()) : nullptr;
}

// WM_PRINT: the frame as the window draws it, then the client at its offset in the
// window, so that a picture taken of the window (a fade) shows it whole.
void TCustomdxBarControl::PrintWithFrame(HDC DC, UINT Flags) {
  if (!DC || !HandleAllocated() || ((Flags & PRF_CHECKVISIBLE) && !IsWindowVisible(GetHandle()))) return;
  if (Flags & PRF_NONCLIENT) PaintNonClient(DC);
  if (!(Flags & PRF_CLIENT)) return;
  int Saved = SaveDC(DC);
  POINT Offset{0, 0};
  ::ClientToScreen(GetHandle(), &Offset);
  RECT W = QueryWindowRect(GetHandle());
  POINT Org;
  GetViewportOrgEx(DC, &Org);
  SetViewportOrgEx(DC, Org.x + Offset.x - W.left, Org.y + Offset.y - W.top, nullptr);
  RECT Client = GetClientRect();
  IntersectClipRect(DC, 0, 0, Client.right, Client.bottom);
  Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), Flags);
  RestoreDC(DC, Saved);
}

void TCustomdxBarControl::Paint() {
  RECT R = GetClientRect();
  FillRect(GetCanvas()->GetHandle(), &R, GetSysColorBrush(COLOR_BTNFACE));
}

void TCustomdxBarControl::WndProc(TMessage& Message) {
  // A bar window never takes activation from its form.
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  // Tab, Enter, Esc and the arrows typed into an item's in-place editor (a child
  // window with the focus) are the editor's, not the form's dialog navigation.
  if (Message.Msg == CM_WANTSPECIALKEY && HandleAllocated()) {
    HWND Focus = GetFocus();
    if (Focus && IsChild(GetHandle(), Focus)) {
      Message.Result = 1;
      return;
    }
  }
  // While a chain of bar windows is active, only its windows see the mouse.
  if (((Message.Msg >= WM_NCMOUSEMOVE && Message.Msg <= WM_NCMBUTTONDBLCLK) ||
       (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSEWHEEL)) &&
      !IsInActiveChain())
    return;
  // The in-place editors are plain child windows: their changes and their colours
  // are asked of this window.
  if (Message.Msg == WM_COMMAND) {
    TCustomControl::WndProc(Message);
    HWND From = reinterpret_cast<HWND>(Message.LParam);
    if (Message.Result == 0 && HIWORD(Message.WParam) == EN_CHANGE && From && IsWindow(From))
      Message.Result = SendMessageW(From, WM_COMMAND, Message.WParam, Message.LParam);
    return;
  }
  if ((Message.Msg == WM_CTLCOLOREDIT || Message.Msg == WM_CTLCOLORSTATIC) && ColorInPlaceEditor(Message)) return;
  // The window's hint is its selected item's, which the bar's own hint window shows.
  if (Message.Msg == CM_HINTSHOW) {
    Message.Result = 1;
    return;
  }
  // A bar window's frame draws as its form's: active while the form is.
  if (Message.Msg == WM_NCACTIVATE) {
    if (Message.WParam && FBarManager && !FBarManager->IsCustomizingOrDesigning() && HandleAllocated())
      if (HWND Parent = ::GetParent(GetHandle()); Parent && Parent != GetHandle())
        SendMessageW(Parent, WM_NCACTIVATE, 1, 0);
    Message.WParam = 1;
  }
  // The focus leaving for no window of this thread ends the window's use.
  if (Message.Msg == WM_KILLFOCUS) {
    TcxObjectLinkGuard Alive(this);
    TCustomControl::WndProc(Message);
    if (Alive.Alive() && Message.WParam == 0) CloseBar();
    return;
  }
  // The menu keys the bar hooks route here are the bars': the default window
  // procedure would answer their release with the system's own menu loop.
  if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) &&
      (Message.WParam == VK_MENU || Message.WParam == VK_F10)) {
    if (Message.Msg == WM_KEYDOWN)
      DoKeyDown(Message);
    else
      DoKeyUp(Message);
    return;
  }
  // Dying with its parent (a form made anew), the window lets go of what it hosts first.
  if (Message.Msg == WM_DESTROY && !FBeingDestroyed) ReleaseHostedControls();
  // Nor does it keep the focus, unless an edit or combo of it is taking it.
  if (Message.Msg == WM_SETFOCUS) {
    TdxBarItemControl* Selected = SelectedItemControl();
    if (!Selected || !Selected->IsWindowControl()) {
      RestoreFocus();
      return;
    }
  }
  TCustomControl::WndProc(Message);
}

bool TCustomdxBarControl::ColorInPlaceEditor(TMessage& Message) {
  HWND Editor = reinterpret_cast<HWND>(Message.LParam);
  TdxBarPainter* P = GetPainter();
  if (!FItemLinks || !Editor || !P) return false;
  for (int I = 0; I < FItemLinks->ShownLinkCount(); ++I) {
    auto* Edit = dynamic_cast<TdxBarEditControl*>(FItemLinks->GetShownLink(I)->GetControl());
    if (!Edit || !Edit->InnerWindow() || Edit->InnerWindow() != Editor) continue;
    TColor Text = clWindowText, Back = clWindow;
    P->GetEditColors(Edit, Text, Back);
    HDC DC = reinterpret_cast<HDC>(Message.WParam);
    SetTextColor(DC, ColorToRGB(Text));
    SetBkColor(DC, ColorToRGB(Back));
    Message.Result = reinterpret_cast<LRESULT>(Edit->GetEditBrush());
    // On glass the editor repaints itself once more through a buffer.
    if (IsOnGlass() && Edit->NoteGlassColoring()) PostMessageW(Editor, kGlassEditPaint, 0, 0);
    return true;
  }
  return false;
}

bool TCustomdxBarControl::CanBeActive() const {
  auto* Self = const_cast<TCustomdxBarControl*>(this);
  return IsOwnAppActive() || (HandleAllocated() && IsWindowChainEnabled(Self->GetHandle())) || IsCustomizing();
}

bool TCustomdxBarControl::CanDeactivateFor(TdxBarManager* Manager, HWND Wnd) {
  TdxBarCustomCustomizationForm* Customization = ActiveCustomizationForm();
  if (Manager && Manager->IsCustomizingOrDesigning() && Customization && FBarManager &&
      FBarManager->GetOwner() == Customization && (!HandleAllocated() || Wnd != GetHandle()))
    return true;
  TdxBarItemControl* Selected = SelectedItemControl();
  return !Selected || Selected->CanDeactivateFor(Manager);
}

TCustomdxBarControl* TCustomdxBarControl::NavigationParent() const {
  if (InQuickPopupChain() && !(FParentBar && FParentBar->InQuickPopupChain())) return nullptr;
  return FParentBar;
}

bool TCustomdxBarControl::IsInActiveChain() const {
  TCustomdxBarControl* W = TopActiveBarControl();
  if (!W) return true;
  for (; W; W = W->NavigationParent())
    if (W == this) return true;
  return false;
}

void TCustomdxBarControl::RestoreFocus() {
  // While customizing, the Customize dialog takes the focus and the window stays in front of it.
  TdxBarCustomCustomizationForm* Customization = IsCustomizing() ? ActiveCustomizationForm() : nullptr;
  if (Customization && Customization->HandleAllocated() && HandleAllocated()) {
    const UINT Flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, Flags);
    ::SetFocus(Customization->GetHandle());
    SetWindowPos(GetHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, Flags);
    return;
  }
  TCustomForm* Form = FBarManager ? FBarManager->OwnerChildOrTopForm() : nullptr;
  HWND Target = nullptr;
  if (Form && Form->HandleAllocated()) {
    Target = Form->GetHandle();
    // A hidden form passes the focus to the window after it.
    if (!IsWindowVisible(Target)) Target = GetWindow(Target, GW_HWNDNEXT);
  }
  if (Target && Target != GetHandle()) ::SetFocus(Target);
}

// ---- TdxBarControl

bool TdxBarControl::IsMainMenuWindow() const { return FBar && FBar->GetIsMainMenu(); }

bool TdxBarControl::IsRotated() const { return IsVertical() && FBar && FBar->GetRotateWhenVertical(); }

void TdxBarControl::ChangeDockingStyle(TdxBarDockingStyle Style) {
  bool WasRotated = IsRotated();
  TCustomdxBarControl::ChangeDockingStyle(Style);
  if (IsRotated() == WasRotated) return;
  if (HandleAllocated())
    Perform(CM_FONTCHANGED, 0, 0);
  else
    CreateItemControls();
}

void TdxBarControl::CreateItemControls() {
  if (FControlsRotated != IsRotated()) {
    DestroyItemControls();
    FControlsRotated = IsRotated();
  }
  TCustomdxBarControl::CreateItemControls();
}

void TdxBarControl::ApplyFont() {
  if (!FBar) return;
  // An equal font is left alone: assigning it would lay the window out again.
  LOGFONTW Now = GetFont()->GetLogFont(), Wanted = FBar->GetFont()->GetLogFont();
  if (std::memcmp(&Now, &Wanted, sizeof Now) != 0 || GetFont()->GetColor() != FBar->GetFont()->GetColor())
    GetFont()->Assign(FBar->GetFont());
}

// ---- what item controls and painters read and ask of their window

TFont* TCustomdxBarControl::EditFont() const { return FBarManager ? FBarManager->GetEditFont() : GetFont(); }

TFont* TdxBarControl::EditFont() const {
  return FBar && FBar->GetUseOwnFont() ? FBar->GetEditFont() : TCustomdxBarControl::EditFont();
}

void TdxBarSubMenuControl::RestoreFocus() {
  if (FOwnerHandle && IsWindow(FOwnerHandle) && FOwnerHandle != GetHandle())
    ::SetFocus(FOwnerHandle);
  else
    TCustomdxBarControl::RestoreFocus();
}

TFont* TdxBarSubMenuControl::EditFont() const {
  if (TCustomdxBarControl* Parent = GetParentBar()) return Parent->EditFont();
  TdxBarItemLinks* Links = GetItemLinks();
  auto* Popup = Links ? dynamic_cast<TdxBarCustomPopupMenu*>(Links->GetLinksOwner()) : nullptr;
  return Popup && Popup->GetUseOwnFont() ? Popup->GetEditFont() : TCustomdxBarControl::EditFont();
}

int TCustomdxBarControl::ItemTextHeight(TdxBarItemControl* Control) const {
  int H = Control && Control->TextSize() ? Control->TextSize() : FTextSize;
  if (Kind() == bwkSubMenu && LinksItemSizeOf(FItemLinks) == misLarge)
    H = LinksShowDescriptions(FItemLinks) ? static_cast<int>(Round(2.5 * H)) : 2 * H;
  return H;
}

HBRUSH TCustomdxBarControl::BackgroundBrush() const {
  TdxBarPainter* P = GetPainter();
  if (!P) return GetSysColorBrush(COLOR_BTNFACE);
  auto* Self = const_cast<TCustomdxBarControl*>(this);
  switch (Kind()) {
    case bwkToolbar:
      return P->ToolbarBrushFor(Self);
    case bwkQuickCustomizing:
      return P->QuickPopupBrush(Self);
    default: {
      HBRUSH Brush = P->ToolbarBrush(Self);
      P->MenuItemBrush(static_cast<TdxBarSubMenuControl*>(Self), Brush);
      return Brush;
    }
  }
}

HBRUSH TCustomdxBarControl::ToolbarBrush() const {
  TdxBarPainter* P = GetPainter();
  auto* Self = const_cast<TCustomdxBarControl*>(this);
  if (!P) return GetSysColorBrush(COLOR_BTNFACE);
  return Kind() == bwkToolbar ? P->ToolbarBrushFor(Self) : P->ToolbarBrush(Self);
}

HBRUSH TCustomdxBarControl::DownBrush() const {
  TdxBarPainter* P = GetPainter();
  return P ? P->DownBrush(const_cast<TCustomdxBarControl*>(this)) : CheckedPatternBrush();
}

HBRUSH TCustomdxBarControl::FaceBrush() const {
  TdxBarPainter* P = GetPainter();
  return P ? P->FaceBrush(const_cast<TCustomdxBarControl*>(this)) : GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TCustomdxBarControl::SelectedBrush() const {
  TdxBarPainter* P = GetPainter();
  return P ? P->SelectedBrush(const_cast<TCustomdxBarControl*>(this)) : GetSysColorBrush(COLOR_HIGHLIGHT);
}

HBRUSH TCustomdxBarControl::ManagerBackgroundBrush() const {
  TdxBarPainter* P = GetPainter();
  return P ? P->ManagerBackgroundBrush(FBarManager) : GetSysColorBrush(COLOR_WINDOW);
}

void TCustomdxBarControl::FillItemBackground(HDC DC, const RECT& R, HBRUSH Brush, TColor Color, bool Force) {
  (void)Force;
  TdxBarPainter* P = GetPainter();
  if (!P) {
    FillRectByColorOrBitmap(DC, R, R, nullptr, Color, Brush);
    return;
  }
  if (Kind() != bwkSubMenu) {
    // The origin is the window rectangle in DC's coordinates (the client area's,
    // or the window's own while the frame is drawn), so that pictures drawn under
    // the client area line up with the frame's.
    RECT Origin{0, 0, GetWidth(), GetHeight()};
    if (HandleAllocated()) {
      RECT Window;
      GetWindowRect(GetHandle(), &Window);
      POINT Client{Window.left, Window.top};
      if (DC != FFrameDC) {
        Client = POINT{0, 0};
        ::ClientToScreen(GetHandle(), &Client);
      }
      OffsetRect(&Window, -Client.x, -Client.y);
      Origin = Window;
    }
    P->DrawBarBackground(this, DC, Color, Brush, Origin, R);
    return;
  }
  // A menu's background (its band and brush) spans the whole client area; the
  // rectangle only clips it.
  (void)Brush;
  RECT Client = HandleAllocated() ? GetClientRect() : RECT{0, 0, GetWidth(), GetHeight()};
  TdxBarCanvas* Canvas = BarCanvasInstance();
  Canvas->PushDC(DC);
  try {
    Canvas->IntersectClip(R);
    P->FillMenuBackground(static_cast<TdxBarSubMenuControl*>(this), Canvas, Color, BackgroundBrush(), Client);
  } catch (...) {
    Canvas->PopState();
    throw;
  }
  Canvas->PopState();
}

bool TCustomdxBarControl::JoinsSubMenus() const {
  TdxBarPainter* P = GetPainter();
  return Kind() == bwkToolbar && P && P->JoinsSubMenuToItem(const_cast<TCustomdxBarControl*>(this));
}

int TCustomdxBarControl::SeparatorSize() const {
  TdxBarPainter* P = GetPainter();
  return P ? P->SeparatorSize() : 6;
}

void TCustomdxBarControl::EscapeFromItemControl(TdxBarItemControl* Control) {
  if (BehaviorFlags() & 2)
    SetSelectedLink(Control ? Control->GetItemLink() : nullptr);
  else
    CloseBar();
}

void TCustomdxBarControl::DeactivateIfFocused() {
  if (!FBarManager || FBarManager->GetFocusedBarControl() != this) return;
  SetSelectedLink(nullptr);
  SetActive(false);
}

void TCustomdxBarControl::ItemDblClick(TdxBarItemControl* Control) {
  TdxBarManager* M = GetBarManager();
  if (M && M->InDesignMode()) {
    if (TdxBarItem* Item = Control->LinkedItem()) M->DesignerEditItem(Item);
    return;
  }
  if (!Control->DblClickActsOnLinks()) {
    Control->DblClick();
    return;
  }
  TCustomdxBarControl* W = OwnLinksWindowOf(Control);
  if (!W || !W->HasMark()) return;
  if (auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(W))
    Menu->Expand();
  else if (auto* Bar = dynamic_cast<TdxBarControl*>(W))
    Bar->ShowHiddenItems(2);
}

void TCustomdxBarControl::PassMouseButtonToItem(UINT Msg, WPARAM Keys, POINT ClientPoint) {
  TMouseButton Button = mbLeft;
  bool Down = true;
  switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      Button = mbRight;
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      Button = mbMiddle;
      break;
    case WM_LBUTTONUP:
      Down = false;
      break;
    case WM_RBUTTONUP:
      Button = mbRight, Down = false;
      break;
    case WM_MBUTTONUP:
      Button = mbMiddle, Down = false;
      break;
    default:
      return;
  }
  if (IsCustomizing() || !HandleAllocated()) return;
  RECT Client = GetClientRect();
  if (!PtInRect(&Client, ClientPoint)) return;
  TdxBarItemControl* Control = ItemControlAtPos(ClientPoint);
  if (!Control) return;
  // A press tells where the pointer is even when no move came before it (a window
  // shown or grown under a still pointer): the part it lands on is the hot one.
  if (Down) Control->TrackHotPart(ClientPoint);
  TShiftState Shift = KeysToShiftState(Keys);
  if (Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDBLCLK || Msg == WM_MBUTTONDBLCLK) Shift.Include(ssDouble);
  if (Down)
    Control->MouseDown(Button, Shift, ClientPoint.x, ClientPoint.y);
  else
    Control->MouseUp(Button, Shift, ClientPoint.x, ClientPoint.y);
}

TCustomdxBarControl* TCustomdxBarControl::OwnLinksWindowOf(TdxBarItemControl* Control) {
  TdxBarItem* Item = Control ? Control->LinkedItem() : nullptr;
  TdxBarItemLinks* Own = Item ? Item->GetItemLinks() : nullptr;
  return Own ? Own->GetBarControl() : nullptr;
}

bool TCustomdxBarControl::HandleItemDblClick(POINT ClientPoint) {
  TdxBarItemControl* Control = ItemControlAtPos(ClientPoint);
  if (!Control || Control != SelectedItemControl() || !Control->DblClickGoesToWindow()) return false;
  // A quick second click on a menu that hides nothing is a click: it closes or
  // keeps the menu as the look does.
  TdxBarManager* M = GetBarManager();
  if (!(M && M->InDesignMode()) && Control->DblClickActsOnLinks()) {
    TCustomdxBarControl* W = OwnLinksWindowOf(Control);
    if (!W || !W->HasMark()) return false;
  }
  ItemDblClick(Control);
  return true;
}

bool TCustomdxBarControl::SelectedControlIsEditing() const {
  TdxBarItemControl* Selected = SelectedItemControl();
  return Selected && Selected->IsWindowControl() && Selected->IsEditing();
}

bool TCustomdxBarControl::ManagerSelectionIsEditing() const {
  TdxBarItemControl* Selected = FBarManager ? FBarManager->GetSelectedItemControl() : nullptr;
  return Selected && Selected->IsWindowControl() && Selected->IsEditing();
}

void TCustomdxBarControl::ChangeSelectedControl(TdxBarItemControl* Control) {
  if (SelectedControlIsEditing()) return;
  // A window that keeps keyboard navigation to itself keeps the keys' selection
  // while it is the one navigated.
  if ((BehaviorFlags() & 0x40) && BarNavigationControllerInstance()->IsNavigatedWindow(this)) return;
  SetSelectedLink(Control ? Control->GetItemLink() : nullptr);
}

RECT TCustomdxBarControl::ItemScreenRect(TdxBarItemControl* Control) {
  RECT R = Control ? Control->ItemBounds() : RECT{0, 0, 0, 0};
  if (HandleAllocated()) MapWindowPoints(GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
  return R;
}

POINT TCustomdxBarControl::ClientPointToScreen(POINT P) {
  if (!HandleAllocated()) return ClientToScreen(P);
  ::ClientToScreen(GetHandle(), &P);
  return P;
}

POINT TCustomdxBarControl::ScreenPointToClient(POINT P) {
  if (!HandleAllocated()) return ScreenToClient(P);
  ::ScreenToClient(GetHandle(), &P);
  return P;
}

// The dock site's own picture counts too: it continues under the window.
bool TCustomdxBarControl::HasBackgroundPicture() const {
  TBitmap* Picture = BackgroundPicture();
  return (Picture && !Picture->GetEmpty()) || (FDockSite && FDockSite->HasBackgroundBitmap());
}

TBitmap* TCustomdxBarControl::BackgroundCache() {
  if (!FBackgroundCache) FBackgroundCache.reset(TBitmap::Create());
  return FBackgroundCache.get();
}

void TCustomdxBarControl::ChangeDockingStyle(TdxBarDockingStyle Style) {
  if (Style == FDockingStyle) return;
  FDockingStyle = Style;
  DropBackgroundCache();
}

void TCustomdxBarControl::DropBackgroundCache() {
  if (FBackgroundCache) FBackgroundCache->SetSize(0, 0);
}

void TCustomdxBarControl::SetChildBar(TCustomdxBarControl* Value) {
  FChildBar = Value;
  if (Value) Value->SetParentBar(this);
}

bool TdxBarControl::HasBackgroundPicture() const {
  if (TCustomdxBarControl::HasBackgroundPicture()) return true;
  TdxBarManager* M = GetBarManager();
  return M && !M->GetBackgrounds()->GetBar()->GetEmpty();
}

TBitmap* TdxBarControl::BackgroundPicture() const { return BarBackgroundBitmapOf(FBar); }

// ---- TdxBarSubMenuControl

TBitmap* TdxBarSubMenuControl::BackgroundPicture() const {
  IdxBarSubMenuOwner* Owner = SubMenuOwner();
  if (TBitmap* Own = Owner ? Owner->SubMenuBackground() : nullptr; Own && !Own->GetEmpty()) return Own;
  TdxBarManager* M = GetBarManager();
  return M ? M->GetBackgrounds()->GetSubMenu() : nullptr;
}

namespace {
// The extent of the shown links' controls: along sums them (with the group
// separators), across takes the largest.
SIZE ControlsExtent(TCustomdxBarControl* W, bool Horizontal, bool FirstOnly) {
  TdxBarItemLinks* Links = W->GetItemLinks();
  int Along = 0, Across = 0;
  for (int I = 0; Links && I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    SIZE Size = ToolbarLinkSize(L);
    int Wd = Size.cx, Ht = Size.cy;
    int A = Horizontal ? Wd : Ht, X = Horizontal ? Ht : Wd;
    if (I > 0 && L->GetBeginGroup()) Along += W->GroupSeparatorExtent();
    Along = FirstOnly ? std::max(Along, A) : Along + A;
    Across = std::max(Across, X);
    if (FirstOnly) break;
  }
  if (Along == 0) Along = 23;
  if (Across == 0) Across = 22;
  return Horizontal ? SIZE{Along, Across} : SIZE{Across, Along};
}

bool IsHorizontalStyle(TdxBarDockingStyle Style) { return Style == dsTop || Style == dsBottom || Style == dsNone; }

// Shows a window's links under another recent-link limit while it is measured,
// and the links it showed again afterwards.
class TRecentLimitScope {
public:
  explicit TRecentLimitScope(TdxBarItemLinks* Links)
      : FLinks(Links), FSaved(Links ? Links->GetRecentLinkLimit() : -1) {}
  TRecentLimitScope(TdxBarItemLinks* Links, int Limit) : TRecentLimitScope(Links) {
    if (FLinks && Limit != FSaved) FLinks->SetRecentLinkLimit(Limit);
  }
  ~TRecentLimitScope() {
    if (FLinks && FLinks->GetRecentLinkLimit() != FSaved) FLinks->SetRecentLinkLimit(FSaved);
  }
  TRecentLimitScope(const TRecentLimitScope&) = delete;
  TRecentLimitScope& operator=(const TRecentLimitScope&) = delete;

private:
  TdxBarItemLinks* FLinks;
  int FSaved;
};
}  // namespace

// A docked window's lengths along its row count its mark, and every size the
// main menu's caption-button area: beside the links along a row, at least as
// wide (high) as the buttons across.
int TdxBarControl::MinWidthForStyle(TdxBarDockingStyle Style) {
  int Mark = IsDockedHorizontally() ? MarkExtent() : 0;
  int Widest = std::max(ControlsExtent(this, false, false).cx, static_cast<LONG>(MDIButtonsWidth()));
  if (Style == dsNone)
    return FloatingToolbarMinWidth(Widest, FBar && FBar->CanClose(), MarkExtent(), GetSystemMetrics(SM_CXSMSIZE)) +
           Mark;
  if (!IsHorizontalStyle(Style) || IsFloatingOrMultiLine()) return Widest + Mark;
  // A personalised row keeps at least its most recently used link.
  TRecentLimitScope MostRecent(GetItemLinks(), 1);
  return ControlsExtent(this, true, true).cx + MDIButtonsWidth() + Mark;
}

int TdxBarControl::MinHeightForStyle(TdxBarDockingStyle Style) {
  int Mark = IsDockedVertically() ? MarkExtent() : 0;
  if (IsHorizontalStyle(Style) || IsFloatingOrMultiLine())
    return std::max(ControlsExtent(this, true, false).cy, static_cast<LONG>(MDIButtonsHeight())) + Mark;
  TRecentLimitScope MostRecent(GetItemLinks(), 1);
  return ControlsExtent(this, false, true).cy + MDIButtonsHeight() + Mark;
}

// The full lengths count every link, whichever ones a personalised window shows
// now; a wrapping window may put them all in one row or one column.
int TdxBarControl::ContentWidth(TdxBarDockingStyle Style) {
  TRecentLimitScope All(GetItemLinks(), -1);
  const bool Along = IsHorizontalStyle(Style) || IsFloatingOrMultiLine();
  int W = Along ? ControlsExtent(this, true, false).cx + MDIButtonsWidth()
                : std::max(ControlsExtent(this, false, false).cx, static_cast<LONG>(MDIButtonsWidth()));
  if (Along && IsDockedHorizontally()) W += MarkExtent();
  return std::max(W, MinWidthForStyle(Style));
}

int TdxBarControl::ContentHeight(TdxBarDockingStyle Style) {
  TRecentLimitScope All(GetItemLinks(), -1);
  const bool Along = !IsHorizontalStyle(Style) || IsFloatingOrMultiLine();
  int H = Along ? ControlsExtent(this, false, false).cy + MDIButtonsHeight()
                : std::max(ControlsExtent(this, true, false).cy, static_cast<LONG>(MDIButtonsHeight()));
  if (Along && IsDockedVertically()) H += MarkExtent();
  return std::max(H, MinHeightForStyle(Style));
}

SIZE TdxBarControl::CalcSizeForDockingStyle(TdxBarDockingStyle Style) {
  // Measuring for a style leaves the links the window shows as they were.
  TRecentLimitScope Restore(GetItemLinks());
  // A window that never docks (a pane of a menu) has its floating size for every style.
  if (BehaviorFlags() & 0x80) Style = dsNone;
  RECT B = FrameBorders(Style);
  int HB = B.left + B.right, VB = B.top + B.bottom;
  if (Style == dsNone) {
    // A bar that has never floated has no width of its own yet: it floats as its row.
    int Width = FBar && FBar->GetFloatClientWidth() > 0 ? FBar->GetFloatClientWidth() : ContentWidth(dsNone);
    SIZE S = CalcSizeForWidth(dsNone, Width);
    return SIZE{S.cx + HB, S.cy + VB};
  }
  // A bar that takes a whole row takes the whole length of the site of that style.
  TdxDockControl* Site = GetDockSite();
  if (!Site || Site->GetDockingStyle() != Style) {
    TdxBars* Bars = FBar ? FBar->GetManagerBars() : nullptr;
    Site = Bars ? Bars->FormDockSite(Style) : nullptr;
  }
  const bool WholeRow = FBar && FBar->GetWholeRow() && Site;
  if (IsHorizontalStyle(Style)) {
    int Whole = WholeRow ? Site->GetClientWidth() : 0;
    SIZE S = CalcSizeForWidth(Style, WholeRow ? Whole - HB : ContentWidth(Style));
    return SIZE{WholeRow ? Whole : S.cx + HB, S.cy + VB};
  }
  int Whole = WholeRow ? Site->GetClientHeight() : 0;
  SIZE S = CalcWrappedSize(Style, WholeRow ? Whole - VB : ContentHeight(Style));
  return SIZE{S.cx + HB, WholeRow ? Whole : S.cy + VB};
}

RECT TdxBarControl::FrameBorders(TdxBarDockingStyle Style) {
  TdxBarPainter* P = GetPainter();
  RECT B{0, 0, 0, 0};
  if (P && FBar) P->CalcBarFrameSize(FBar, Style, B, Style == GetDockingStyle() && FBar->IsSizeGripVisible());
  return B;
}

POINT TdxBarControl::SizeForDocking(TdxBarDockingStyle Style) {
  TdxBars* Bars = FBar ? FBar->GetManagerBars() : nullptr;
  if (Bars && Bars->IsMoving() && Bars->GetMovingBarControl() == this && Style == Bars->GetStartStyle())
    return Bars->GetGrabPoint();
  SIZE S = CalcSizeForDockingStyle(Style);
  auto Share = [](LONG Extent, POINT Grab) { return Grab.y > 0 ? MulDiv(Extent, Grab.x, Grab.y) : 0; };
  return POINT{Share(S.cx, FGrabX), Share(S.cy, FGrabY)};
}

void TdxBarControl::NoteGrab(POINT Screen) {
  RECT W = HandleAllocated() ? QueryWindowRect(GetHandle()) : GetBoundsRect();
  FGrabX = POINT{Screen.x - W.left, W.right - W.left};
  FGrabY = POINT{Screen.y - W.top, W.bottom - W.top};
}

bool TdxBarControl::IsFloatingOrMultiLine() const { return IsFloating() || (FBar && FBar->GetMultiLine()); }

void TdxBarControl::ApplyNewBounds() {
  RECT Now = GetBoundsRect();
  if (EqualRect(&Now, &FNewBounds)) return;
  SetBounds(FNewBounds.left, FNewBounds.top, FNewBounds.right - FNewBounds.left, FNewBounds.bottom - FNewBounds.top);
}

POINT TdxBarControl::KeepFloatingInWorkArea(const RECT& R, const RECT& WorkArea) {
  POINT P{R.left, R.top};
  LONG W = R.right - R.left, H = R.bottom - R.top;
  if (R.right <= WorkArea.left) P.x = WorkArea.left;
  if (R.left >= WorkArea.right) P.x = WorkArea.right - W;
  if (R.bottom <= WorkArea.top) P.y = WorkArea.top;
  if (R.top >= WorkArea.bottom) P.y = WorkArea.bottom - H;
  return P;
}

bool TdxBarControl::CanDock() const { return FBar && FBar->IsDockingAllowed(); }

void TdxBarControl::StorePositionInBar() {
  TdxBarManager* M = GetBarManager();
  if (!FBar || FStoringPosition || !FBar->GetVisible() || FMoving || (M && M->IsDestroying())) return;
  FStoringPosition = true;
  // The place follows the window; that is no change of the bars to report.
  if (M) M->SuspendModified(true, false);
  struct TEnd {
    TdxBarControl* W;
    TdxBarManager* M;
    ~TEnd() {
      if (M) M->SuspendModified(false, false);
      W->FStoringPosition = false;
    }
  } End{this, M};
  if (GetDockingStyle() != dsNone) {
    TdxDockControl* Site = GetDockSite();
    // Windows dying with their site or made again with the form keep the bar's place.
    if (!Site || Site->IsDestroyingBarControls() || (M && M->IsOwnerWindowRecreating())) return;
    FBar->SetDockedDockingStyle(GetDockingStyle());
    FBar->SetDockedDockControl(Site->IsFormDockSite() ? nullptr : dynamic_cast<TdxBarDockControl*>(Site));
    TdxDockRow* Row = FBar->GetDockRow();
    if (!Row || Row->IndexOfColumnOf(this) < 0) return;
    FBar->SetOneOnRow(Row->ColumnCount() == 1);
    FBar->SetDockedLeft(GetLeft());
    FBar->SetDockedTop(GetTop());
  } else if (HandleAllocated()) {
    RECT W = QueryWindowRect(GetHandle());
    FBar->SetFloatLeft(W.left);
    FBar->SetFloatTop(W.top);
    FBar->SetFloatClientWidth(GetClientWidth());
    FBar->SetFloatClientHeight(GetClientHeight());
  }
}
