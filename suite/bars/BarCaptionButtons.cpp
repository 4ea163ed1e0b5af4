/*
 * Keeps the state of the buttons in a bar's caption and offers their hints through the bar window.
 * UpdateButtonStates tests a point against the rectangles stored in the buttons and drives
 * SetState, which shows or takes back the hint and reports the change. A button reaches its window
 * through its collection and that collection's bar; where this yields null, the hint methods fall
 * back to no view or the bare cursor position. The glyph belongs to the button, while the screen
 * tip is only referenced and watched.
 */
#include "suite/bars/BarCaptionButtons.h"

#include "framework/Bitmap.h"
#include "framework/Published.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarScreenTips.h"
#include "suite/bars/Bars.h"

// ---- TdxBarCaptionButton

SONVELT_PUBLISHED(TdxBarCaptionButton, P) {
  P.Boolean("Enabled", &TdxBarCaptionButton::GetEnabled, &TdxBarCaptionButton::SetEnabled).Default(true);
  P.Object("Glyph", &TdxBarCaptionButton::GetGlyph);
  P.String("Hint", &TdxBarCaptionButton::GetHint, &TdxBarCaptionButton::SetHint);
  P.String("KeyTip", &TdxBarCaptionButton::GetKeyTip, &TdxBarCaptionButton::SetKeyTip);
  P.Component("ScreenTip", &TdxBarCaptionButton::GetScreenTip, &TdxBarCaptionButton::SetScreenTip);
  P.Event("OnClick", &TdxBarCaptionButton::OnClick);
}

TdxBarCaptionButton::TdxBarCaptionButton(TCollection* Collection)
    : TcxInterfacedCollectionItem(Collection),
      FGlyph(TBitmap::Create()),
      FScreenTipWatcher(TcxFreeNotificator::Create(nullptr)) {
  // SetGlyph copies into this bitmap and never replaces the object, so one handler set here covers
  // both copied glyphs and edits made in the bitmap itself.
  FGlyph->OnChange = Bind(this, &TdxBarCaptionButton::GlyphChanged);
  FScreenTipWatcher->OnFreeNotification = Bind(this, &TdxBarCaptionButton::ScreenTipFreed);
}

TdxBarCaptionButton::~TdxBarCaptionButton() {
  // Its bar and window may already be going; every manager forgets it.
  if (TdxBarManagerList* Managers = BarManagerList())
    for (int I = 0; I < Managers->GetCount(); ++I) Managers->GetManager(I)->ForgetHintObject(this);
}

void TdxBarCaptionButton::Assign(TPersistent* Source) {
  auto* B = dynamic_cast<TdxBarCaptionButton*>(Source);
  if (!B) {
    TcxInterfacedCollectionItem::Assign(Source);
    return;
  }
  SetEnabled(B->FEnabled);
  SetGlyph(B->GetGlyph());
  FHint = B->FHint;
  FKeyTip = B->FKeyTip;
  FRect = B->FRect;
  SetScreenTip(B->FScreenTip);
  SetOnClick(B->OnClick);
}

TdxBarCaptionButtons* TdxBarCaptionButton::GetCaptionButtons() const {
  return static_cast<TdxBarCaptionButtons*>(GetCollection());
}

void TdxBarCaptionButton::SetEnabled(bool Value) {
  FEnabled = Value;
  // The state restarts from the flag: a hot or pressed button that is set enabled again counts as
  // normal until SetState next runs.
  FState = Value ? cbsNormal : cbsDisabled;
  Changed(false);
}

void TdxBarCaptionButton::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TdxBarCaptionButton::GlyphChanged(TObject* Sender) { Changed(false); }

void TdxBarCaptionButton::SetScreenTip(TdxBarScreenTip* Value) {
  if (FScreenTip == Value) return;
  FScreenTipWatcher->UnwatchComponent(FScreenTip);
  FScreenTip = Value;
  FScreenTipWatcher->WatchComponent(Value);
}

void TdxBarCaptionButton::ScreenTipFreed(TObject* Sender, TComponent* Component) {
  if (Component == FScreenTip) FScreenTip = nullptr;
}

void TdxBarCaptionButton::SetState(int Value) {
  if (FState == Value) return;
  FState = Value;
  // A button the pointer leaves takes back its own hint, not the one of a
  // neighbour made hot before it.
  TCustomdxBarControl* W = BarWindow();
  TdxBarManager* M = W ? W->GetBarManager() : nullptr;
  // Moving from button 1 to button 0 makes 0 hot first, as states are updated by index; when 1
  // then turns normal, the manager's hint object is already 0, so 1 leaves that hint alone.
  if (W && (Value == cbsHot || (M && M->GetHintObject() == this)))
    W->ShowItemHint(Value == cbsHot ? FHint : std::string(), this);
  Changed(false);
}

TCustomdxBarControl* TdxBarCaptionButton::BarWindow() const {
  TdxBarCaptionButtons* Buttons = GetCaptionButtons();
  TdxBar* Bar = Buttons ? Buttons->GetOwnerBar() : nullptr;
  return Bar ? Bar->GetBarControl() : nullptr;
}

bool TdxBarCaptionButton::GetHintInfo(bool& Cancelled, std::string& Text, std::string& ShortCutText) {
  Cancelled = false;
  ShortCutText.clear();
  Text = HintText();
  return !Text.empty();
}

TdxBarCustomHintViewInfo* TdxBarCaptionButton::CreateHintViewInfo(const std::string& Text, const std::string& Suffix) {
  TCustomdxBarControl* W = BarWindow();
  return W ? W->CreateHintViewInfo(Text, Suffix, FScreenTip) : nullptr;
}

POINT TdxBarCaptionButton::CalcHintPosition(POINT Cursor, int Height) {
  TCustomdxBarControl* W = BarWindow();
  return W ? W->CalcHintPosition(FRect, Cursor, Height) : Cursor;
}

void TdxBarCaptionButton::SetOnClick(TNotifyEvent Value) {
  OnClick = Value;
  Changed(true);
}

// ---- TdxBarCaptionButtons

TdxBarCaptionButtons::TdxBarCaptionButtons(TdxBar* ABar)
    : TcxOwnedInterfacedCollection(ABar, TdxBarCaptionButton::StaticClass()), FBar(ABar) {}

int TdxBarCaptionButtons::IndexOfButtonAt(POINT P, bool EnabledOnly) const {
  for (int I = 0; I < GetCount(); ++I) {
    TdxBarCaptionButton* B = GetButton(I);
    // PtInRect is false for an empty rectangle, so a button not shown is never found; right and
    // bottom edges lie outside, so touching neighbours never both match.
    RECT R = B->GetRect();
    if ((B->GetEnabled() || !EnabledOnly) && PtInRect(&R, P)) return I;
  }
  return -1;
}

void TdxBarCaptionButtons::UpdateButtonStates(POINT P, bool Pressed) {
  for (int I = 0; I < GetCount(); ++I) {
    TdxBarCaptionButton* B = GetButton(I);
    // Skipping a disabled button leaves it at cbsDisabled for SetEnabled to lift.
    if (!B->GetEnabled()) continue;
    RECT R = B->GetRect();
    // A button selected from the keyboard counts as being under the pointer, so a mouse move
    // elsewhere does not turn it back to normal.
    if (PtInRect(&R, P) || B->GetKeyboardSelected())
      B->SetState(Pressed ? cbsPressed : cbsHot);
    else
      B->SetState(cbsNormal);
  }
}

RECT TdxBarCaptionButtons::CalcButtonsBounds() const {
  RECT U{0, 0, 0, 0};
  for (int I = 0; I < GetCount(); ++I) {
    RECT R = GetButton(I)->GetRect();
    if (IsRectEmpty(&R)) continue;
    // The first shown rectangle seeds the union: {10,2,20,12} and {24,2,34,12} give {10,2,34,12},
    // and with nothing shown the result stays empty.
    if (IsRectEmpty(&U))
      U = R;
    else
      UnionRect(&U, &U, &R);
  }
  return U;
}
