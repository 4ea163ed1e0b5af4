/*
 * Draws a text label, sizes it to its text and passes its access key on to another control.
 * Property setters store the value, then remeasure, repaint or both, depending on what the value
 * affects. Measuring and painting share TextFlags, so the computed size matches the drawn text.
 * Text and font changes arrive as messages through Dispatch, which also answers access key
 * queries.
 */
#include "framework/Label.h"

#include <vector>

#include "framework/Menus.h"
#include "framework/Unicode.h"
#include "framework/WinControl.h"

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(GetControlStyle() + csOpaque + csReplicatable);
  TLabel::SetBounds(0, 0, 65, 17);
  SetParentColor(true);
}

void TLabel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}
void TLabel::SetLayout(TTextLayout Value) {
  FLayout = Value;
  Invalidate();
}
void TLabel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustBounds();
}
void TLabel::SetWordWrap(bool Value) {
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}
void TLabel::SetShowAccelChar(bool Value) {
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetTransparent(bool Value) {
  FTransparent = Value;
  TControlStyle S = GetControlStyle();
  // A transparent label leaves its background unpainted, so it must not claim to cover its area.
  if (Value)
    S.Exclude(csOpaque);
  else
    S.Include(csOpaque);
  SetControlStyle(S);
  Invalidate();
}

void TLabel::SetFocusControl(TWinControl* Value) {
  // The free notification lets Notification clear the pointer before it dangles; the old control's
  // is withdrawn first.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

TWinControl* TLabel::NextTabStop() {
  TControl* Top = this;
  while (Top->GetParent()) Top = Top->GetParent();
  auto* Root = dynamic_cast<TWinControl*>(Top);
  if (!Root) return nullptr;
  std::vector<TControl*> List;
  Root->GetPlacedControls(List);
  size_t At = 0;
  while (At < List.size() && List[At] != this) ++At;
  // Starts just after the label and wraps round, stopping before the label itself: at index 2 of 4
  // it tries 3, 0, 1.
  for (size_t Step = 1; Step < List.size(); ++Step) {
    auto* W = dynamic_cast<TWinControl*>(List[(At + Step) % List.size()]);
    if (W && W->IsTabStop() && W->CanFocus()) return W;
  }
  return nullptr;
}

TWinControl* TLabel::AccessKeyTarget(WPARAM Key) {
  // Hidden or disabled labels, and those showing & literally, do not react to the key.
  if (!FShowAccelChar || !GetEnabled() || !IsShowing() || !IsAccel(Key, GetText())) return nullptr;
  // A FocusControl that cannot take the focus yields null; the next tab stop is not tried instead.
  TWinControl* Target = FFocusControl ? FFocusControl : NextTabStop();
  return Target && Target->CanFocus() ? Target : nullptr;
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

UINT TLabel::TextFlags() const {
  UINT F = DT_EXPANDTABS;
  if (FWordWrap)
    F |= DT_WORDBREAK;
  else
    F |= DT_SINGLELINE;
  if (!FShowAccelChar) F |= DT_NOPREFIX;
  if (FAlignment == taRightJustify)
    F |= DT_RIGHT;
  else if (FAlignment == taCenter)
    F |= DT_CENTER;
  return F;
}

void TLabel::AdjustBounds() {
  if (!FAutoSize) return;
  std::wstring Text = Utf8ToWide(GetText());
  // A space gives an empty label the height of one line instead of none.
  if (Text.empty()) Text = L" ";
  // Measured in a memory DC: a screen DC is a round trip to the window system.
  HDC DC = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, GetFont()->GetHandle());
  // With word wrap the present width is the limit for breaking lines; otherwise the text sets the
  // width.
  RECT R{0, 0, FWordWrap ? GetWidth() : 0, 0};
  DrawTextW(DC, Text.c_str(), -1, &R, TextFlags() | DT_CALCRECT);
  SelectObject(DC, Old);
  DeleteDC(DC);
  int X = GetLeft();
  // Keeps the right edge in place: left 10, width 65 and new width 40 give 10 + 65 - 40 = 35,
  // still ending at 75.
  if (FAlignment == taRightJustify && !FWordWrap) X = GetLeft() + GetWidth() - R.right;
  SetBounds(X, GetTop(), R.right, R.bottom);
}

void TLabel::Paint() {
  TCanvas* C = GetCanvas();
  RECT R = GetClientRect();
  if (!FTransparent) {
    C->GetBrush()->SetColor(GetColor());
    C->FillRect(R);
  }
  C->SetFont(GetFont());
  std::wstring Text = Utf8ToWide(GetText());
  HDC DC = C->GetHandle();
  SetBkMode(DC, TRANSPARENT);
  UINT F = TextFlags();
  // DrawText's own vertical alignment works only on single lines, so the height is measured on a
  // copy and the top moved. Centring 16 in a height of 40 starts at 12.
  if (FLayout != tlTop) {
    RECT M = R;
    DrawTextW(DC, Text.c_str(), -1, &M, F | DT_CALCRECT);
    int H = M.bottom - M.top;
    R.top = FLayout == tlBottom ? R.bottom - H : R.top + (R.bottom - R.top - H) / 2;
  }
  if (!GetEnabled()) {
    // Disabled text looks engraved: a highlight copy one pixel down and right, then the shadow
    // colour over it at the normal place.
    OffsetRect(&R, 1, 1);
    SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
    DrawTextW(DC, Text.c_str(), -1, &R, F);
    OffsetRect(&R, -1, -1);
    SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
  }
  DrawTextW(DC, Text.c_str(), -1, &R, F);
}

void TLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustBounds();
      Invalidate();
      return;
    case CM_ACCESSKEYTARGET:
      // Only reports the target, as a pointer or null; CM_DIALOGCHAR is what moves the focus.
      Message.Result = reinterpret_cast<LRESULT>(AccessKeyTarget(Message.WParam));
      return;
    case CM_DIALOGCHAR:
      // The access key moves the focus to the label's control, or without one to
      // the next tab stop after the label, as the platform's dialogs do.
      if (TWinControl* Target = AccessKeyTarget(Message.WParam)) {
        Target->SetFocus();
        // Marks the key as handled; without a target Result is left as it came.
        Message.Result = 1;
      }
      return;
    default:
      TGraphicControl::Dispatch(Message);
      return;
  }
}
