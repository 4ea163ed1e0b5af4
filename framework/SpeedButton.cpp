/*
 * Runs a window-less button from mouse press to paint, and holds the glyph and caption layout as
 * free functions that need no button. FDown is the lasting state of a grouped button, FState the
 * look shown at the moment: the mouse methods change FState while the button is held, and the
 * release settles FDown through SetDown. UpdateExclusive then raises the other buttons of the
 * group on the same parent. Paint turns FState into an edge, an offset and an image index.
 */
#include "framework/SpeedButton.h"

#include <algorithm>
#include <cstdint>

#include "framework/Action.h"
#include "framework/DrawingHelpers.h"
#include "framework/Menus.h"
#include "framework/PaintBuffer.h"
#include "framework/WinControl.h"

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(Construct<TBitmap>()) {
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque});
  TSpeedButton::SetBounds(0, 0, 23, 22);
  SetParentColor(true);
  SetColor(clBtnFace);
  SetParentColor(true);
  FGlyph->OnChange = Bind(this, &TSpeedButton::GlyphChanged);
}

// Unbound first, so a change raised while the bitmap goes away cannot call into a half-destroyed
// button.
TSpeedButton::~TSpeedButton() { FGlyph->OnChange = nullptr; }

void TSpeedButton::SetGroupIndex(int Value) {
  FGroupIndex = Value;
  UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  UpdateExclusive();
}

void TSpeedButton::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  // The count follows the new picture where its shape allows, otherwise the earlier count stays.
  FNumGlyphs = GlyphCount(Value, FNumGlyphs);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int Value) {
  FNumGlyphs = std::clamp(Value, 1, 4);
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  if (Value == FMargin || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (FDown == Value) return;
  // The last button of a group stays down unless all may be up.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  Invalidate();
  if (Value) UpdateExclusive();
}

// Walks the siblings of the same group. If this button is down the others come up; in either case
// they take over its FAllowAllUp, so the whole group follows the button changed last.
void TSpeedButton::UpdateExclusive() {
  TWinControl* P = GetParent();
  if (!P || FGroupIndex == 0) return;
  for (int I = 0; I < P->GetControlCount(); ++I) {
    auto* B = dynamic_cast<TSpeedButton*>(P->GetControl(I));
    if (!B || B == this || B->FGroupIndex != FGroupIndex) continue;
    if (FDown && B->FDown) {
      // Set directly, because SetDown refuses to raise a down button while FAllowAllUp is false.
      B->FDown = false;
      B->FState = bsUp;
      B->Invalidate();
    }
    B->FAllowAllUp = FAllowAllUp;
  }
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetEnabled()) return;
  if (!FDown) {
    FState = bsDown;
    Invalidate();
  }
  // MouseMove and MouseUp act only after this, so a press begun elsewhere or on a disabled button
  // does nothing here.
  FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // The look follows the pointer on and off the button; FDown waits for the release. A button
  // already down keeps its look even outside.
  TButtonState New = bsUp;
  if (X >= 0 && X < GetWidth() && Y >= 0 && Y < GetHeight())
    New = FDown ? bsExclusive : bsDown;
  else if (FDown)
    New = bsExclusive;
  if (New != FState) {
    FState = New;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging || Button != mbLeft) return;
  FDragging = false;
  bool Inside = X >= 0 && X < GetWidth() && Y >= 0 && Y < GetHeight();
  if (FGroupIndex == 0) {
    FState = bsUp;
    Invalidate();
    if (Inside) Click();
    return;
  }
  if (Inside) {
    bool WasDown = FDown;
    // Toggles before Click, so a handler reads the new Down. Click also runs when SetDown refused
    // the change.
    SetDown(!FDown);
    if (WasDown && FDown) FState = bsExclusive;  // the last of its group stays down
    Invalidate();
    Click();
  } else {
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
  }
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TGraphicControl::ActionChange(Sender, CheckDefaults);
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  // The group first: a button outside any group is never down.
  if (!CheckDefaults || FGroupIndex == 0) SetGroupIndex(A->GetGroupIndex());
  if (!CheckDefaults || !FDown) SetDown(A->GetChecked());
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      if (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this)) {
        FMouseInControl = Message.Msg == CM_MOUSEENTER;
        if (FFlat && GetEnabled()) Invalidate();
      }
      break;
    case CM_ENABLEDCHANGED:
      // FDown survives disabling, so enabling brings a down button back as bsExclusive.
      FState = GetEnabled() ? (FDown ? bsExclusive : bsUp) : bsDisabled;
      break;
    case CM_DIALOGCHAR:
      // A button takes no focus: its access key clicks it where it shows.
      if (IsAccel(Message.WParam, GetText()) && GetEnabled() && IsShowing()) {
        Click();
        Message.Result = 1;
      }
      return;
    default:
      break;
  }
  TGraphicControl::Dispatch(Message);
}

void TSpeedButton::Paint() {
  TCanvas* C = GetCanvas();
  RECT R = GetClientRect();
  C->GetBrush()->SetColor(GetColor());
  C->FillRect(R);
  bool Pressed = FState == bsDown || FState == bsExclusive;
  if (!FFlat || FMouseInControl || Pressed) {
    RECT E = R;
    DrawEdge(C, E, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  if (Pressed) OffsetRect(&R, 1, 1);
  // The glyph strip holds up, disabled, pressed and down images in that order.
  int Index = 0;
  if (!GetEnabled() && FNumGlyphs > 1)
    Index = 1;
  else if (FState == bsDown && FNumGlyphs > 2)
    Index = 2;
  else if (FState == bsExclusive && FNumGlyphs > 3)
    Index = 3;
  C->SetFont(GetFont());
  DrawButtonGlyphAndCaption(C, R, FGlyph.get(), FNumGlyphs, Index, GetText(), FLayout, FSpacing, GetEnabled(), FMargin,
                            CaptionTextFlags());
}

UINT TSpeedButton::CaptionTextFlags() const {
  // DT_RIGHT also makes CalcButtonLayout swap the left and right layouts.
  return DT_SINGLELINE | (GetBiDiMode() != bdLeftToRight ? DT_RIGHT | DT_RTLREADING : 0);
}

// Works relative to Client, first along the layout's axis, then across it. Client 100 x 22, glyph
// 16 x 16, text 40 x 13, glyph left, Margin -1 and Spacing 4: Margin becomes (100 - 60) / 2 = 20,
// so the glyph is at 20, 3 and the text at 40, 4.
void CalcButtonLayout(TCanvas* C, const RECT& Client, SIZE Glyph, const std::string& Caption, TButtonLayout Layout,
                      int Margin, int Spacing, UINT TextFlags, POINT& GlyphPos, RECT& TextRect) {
  if (TextFlags & DT_RIGHT) {
    if (Layout == blGlyphLeft)
      Layout = blGlyphRight;
    else if (Layout == blGlyphRight)
      Layout = blGlyphLeft;
  }
  const SIZE ClientSize{Client.right - Client.left, Client.bottom - Client.top};
  SIZE Text{0, 0};
  if (!Caption.empty()) {
    RECT M{0, 0, ClientSize.cx, 0};
    // DT_CALCRECT only measures the text and draws nothing.
    DrawTextUtf8(C, Caption, M, TextFlags | DT_CALCRECT);
    Text = SIZE{M.right - M.left, M.bottom - M.top};
  }
  const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  POINT G{0, 0};
  if (Horizontal)
    G.y = (ClientSize.cy - Glyph.cy + 1) / 2;
  else
    G.x = (ClientSize.cx - Glyph.cx + 1) / 2;
  // The gap counts only between two things; a lone glyph or caption would otherwise sit off
  // centre.
  if (Text.cx == 0 || Glyph.cx == 0) Spacing = 0;
  const int Along = Horizontal ? ClientSize.cx : ClientSize.cy;
  const int GlyphAlong = Horizontal ? Glyph.cx : Glyph.cy, TextAlong = Horizontal ? Text.cx : Text.cy;
  // A spacing of -1 must become a real gap, or the caption would overlap the glyph.
  if (Margin == -1) {
    // Equal thirds before, between and after: (100 - 56) / 3 = 14 in the example above.
    if (Spacing == -1)
      Spacing = Margin = (Along - (GlyphAlong + TextAlong)) / 3;
    else
      Margin = (Along - (GlyphAlong + Spacing + TextAlong)) / 2;
  } else if (Spacing == -1) {
    // Centres the caption in the room beyond the glyph.
    Spacing = (Along - (Margin + GlyphAlong) - TextAlong) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      G.x = Margin;
      break;
    case blGlyphRight:
      G.x = ClientSize.cx - Margin - Glyph.cx;
      break;
    case blGlyphTop:
      G.y = Margin;
      break;
    case blGlyphBottom:
      G.y = ClientSize.cy - Margin - Glyph.cy;
      break;
  }
  POINT T{0, 0};
  if (Horizontal)
    T.y = (ClientSize.cy - Text.cy) / 2;
  else
    T.x = (ClientSize.cx - Text.cx) / 2;
  switch (Layout) {
    case blGlyphLeft:
      T.x = G.x + Glyph.cx + Spacing;
      break;
    case blGlyphRight:
      T.x = G.x - Spacing - Text.cx;
      break;
    case blGlyphTop:
      T.y = G.y + Glyph.cy + Spacing;
      break;
    case blGlyphBottom:
      T.y = G.y - Spacing - Text.cy;
      break;
  }
  GlyphPos = POINT{Client.left + G.x, Client.top + G.y};
  TextRect = RECT{Client.left + T.x, Client.top + T.y, Client.left + T.x + Text.cx, Client.top + T.y + Text.cy};
}

namespace {
// Whether the area holds a pixel of another colour than Key. A glyph wholly of
// its transparent colour (a picture button's placeholder) draws nothing, and a
// transparent copy costs the system a work bitmap and a mask on every paint.
bool AnyPixelOtherThan(HDC Src, int X, int Y, int W, int H, COLORREF Key) {
  TPaintBuffer Copy(W, H);
  // When the pixels cannot be read the answer is true, so the glyph is still drawn.
  if (!Copy.GetBits() || !BitBlt(Copy.GetDC(), 0, 0, W, H, Src, X, Y, SRCCOPY)) return true;
  // GDI may batch the copy; it must be finished before the bits are read directly.
  GdiFlush();
  // COLORREF keeps red in the low byte, the bitmap's pixels keep blue there: pure red is 0x0000FF
  // in Key and 0xFF0000 in Want.
  const std::uint32_t Want = (GetRValue(Key) << 16) | (GetGValue(Key) << 8) | GetBValue(Key);
  const auto* Row = static_cast<const std::uint8_t*>(Copy.GetBits());
  for (int Y0 = 0; Y0 < H; ++Y0, Row += Copy.Stride()) {
    const auto* P = reinterpret_cast<const std::uint32_t*>(Row);
    for (int X0 = 0; X0 < W; ++X0)
      if ((P[X0] & 0xFFFFFF) != Want) return true;
  }
  return false;
}
}  // namespace

void DrawButtonGlyphAndCaption(TCanvas* C, RECT R, TBitmap* Glyph, int NumGlyphs, int Index, const std::string& Caption,
                               TButtonLayout Layout, int Spacing, bool Enabled, int Margin, UINT TextFlags) {
  bool HasGlyph = Glyph && !Glyph->GetEmpty() && NumGlyphs > 0;
  // NumGlyphs is above zero here, so the division holds. A 64 x 16 strip of 4 gives images 16
  // wide, and Index 2 starts at x = 32.
  int GW = HasGlyph ? Glyph->GetWidth() / NumGlyphs : 0, GH = HasGlyph ? Glyph->GetHeight() : 0;
  POINT GP{};
  RECT TR{};
  CalcButtonLayout(C, R, SIZE{GW, GH}, Caption, Layout, Margin, Spacing, TextFlags, GP, TR);
  if (GW > 0) {
    // The bottom-left pixel of the strip is the transparent colour.
    HDC Src = Glyph->GetCanvas()->GetHandle();
    COLORREF Key = GetPixel(Src, 0, GH - 1);
    if (AnyPixelOtherThan(Src, Index * GW, 0, GW, GH, Key))
      TransparentBlt(C->GetHandle(), GP.x, GP.y, GW, GH, Src, Index * GW, 0, GW, GH, Key);
  }
  if (!Caption.empty()) {
    C->GetBrush()->SetStyle(bsClear);
    // The grey stays in the canvas font afterwards, so the font has to be set before each draw, as
    // TSpeedButton::Paint does.
    if (!Enabled) C->GetFont()->SetColor(clGrayText);
    DrawTextUtf8(C, Caption, TR, TextFlags);
  }
}

int GlyphCount(TBitmap* Glyph, int Current) {
  // The height is tested before it divides. 48 x 16 gives 3; 40 x 16 is no whole number of squares
  // and 80 x 16 gives 5, so both return Current.
  if (!Glyph || Glyph->GetHeight() <= 0 || Glyph->GetWidth() % Glyph->GetHeight() != 0) return Current;
  int N = Glyph->GetWidth() / Glyph->GetHeight();
  return N >= 1 && N <= 4 ? N : Current;
}
