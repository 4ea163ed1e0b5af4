/*
 * Draws toolbars, menus, edits and popups in a flat look, with one-pixel frames and solid fills.
 * Brushes come from the bar manager through FlatBrushOf, with system colours in reserve, and
 * DrawSelectionFrame gives hot items, menu rows and marks their common outline. Many methods
 * adjust a result of TdxBarPainter, so a change there shows here too. Nothing is kept between
 * calls: the state is read from the control, its window or the draw parameters. Parts with an open
 * popup go through FramePopupExceptOwnerLink, which leaves a gap in the frame where the two join.
 */
#include "suite/bars/BarFlatPainter.h"

#include "framework/Bitmap.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarExtraDrawParams.h"
#include "suite/bars/BarGdiObjects.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarPainterUtils.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/Office11Drawing.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxDropDownPanel.h"

// Index must lie in 0 to 4, as it is not checked against the table: 0 is used for outer borders, 1
// for toolbars, 2 for down items, 3 for faces and 4 for the selection. A null window, or a manager
// without that brush, gives the system colour at the same place. System colour brushes belong to
// Windows, so callers must not delete what they get.
HBRUSH TdxBarFlatPainter::FlatBrushOf(TCustomdxBarControl* BarControl, int Index) {
  TdxBarManager* M = BarControl ? BarControl->GetBarManager() : nullptr;
  if (M && M->FlatBrush(Index)) return M->FlatBrush(Index);
  static const int Fallback[] = {COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNFACE, COLOR_BTNFACE, COLOR_HIGHLIGHT};
  return GetSysColorBrush(Fallback[Index]);
}

// ---- brushes and colours

HBRUSH TdxBarFlatPainter::ToolbarBrush(TCustomdxBarControl* BarControl) { return FlatBrushOf(BarControl, 1); }

HBRUSH TdxBarFlatPainter::ToolbarBrushFor(TCustomdxBarControl* BarControl) {
  auto* Toolbar = dynamic_cast<TdxBarControl*>(BarControl);
  // The main menu and status bars keep the plain button face, so the manager's toolbar brush does
  // not reach them.
  if (Toolbar && (Toolbar->IsMainMenuBar() || IsStatusBarLike(Toolbar->GetBar())))
    return GetSysColorBrush(COLOR_BTNFACE);
  return ToolbarBrush(BarControl);
}

HBRUSH TdxBarFlatPainter::DownBrush(TCustomdxBarControl* BarControl) { return FlatBrushOf(BarControl, 2); }

HBRUSH TdxBarFlatPainter::FaceBrush(TCustomdxBarControl* BarControl) { return FlatBrushOf(BarControl, 3); }

HBRUSH TdxBarFlatPainter::SelectedBrush(TCustomdxBarControl* BarControl) { return FlatBrushOf(BarControl, 4); }

HBRUSH TdxBarFlatPainter::FlatFaceBrush(TdxBarItemControl* Control) { return FlatBrushOf(Control->GetParent(), 1); }

// The tests run from the strongest state to the weakest, and the first match wins. An item that is
// dropped down and selected gets the manager background, because DroppedDown is tested first; one
// that is selected and pressed gets the face brush, not the selected one.
HBRUSH TdxBarFlatPainter::ItemBackgroundBrush(TdxBarItemControl* Control, int PaintType, const TdxBarGlyphState& State,
                                              bool CheckMark) {
  (void)CheckMark;
  TCustomdxBarControl* W = Control->GetParent();
  if (State.DroppedDown) return State.Down ? W->FaceBrush() : W->ManagerBackgroundBrush();
  if (State.Selected) return State.Down || State.Pressed ? W->FaceBrush() : W->SelectedBrush();
  if (State.Down) return W->DownBrush();
  // An item with a background of its own skips this and is filled with its own brush below.
  if (PaintType == 1 && !State.OwnBackground) return FlatFaceBrush(Control);
  return Control->BackgroundBrush();
}

HBRUSH TdxBarFlatPainter::ArrowPartBrush(TdxBarItemControlDrawParams* P) {
  if (!P->DrawSelected) return TdxBarPainter::ArrowPartBrush(P);
  TCustomdxBarControl* W = P->Control->GetParent();
  // With a white button face the selected brush gives way to the face brush; ComboArrowColor
  // switches to highlight text under the same two conditions.
  return P->DroppedDown || BtnFaceIsWhite() ? W->FaceBrush() : W->SelectedBrush();
}

HBRUSH TdxBarFlatPainter::ComboButtonBrush(TdxBarEditLikeControlDrawParams* P) {
  if (P->IsMenu() && !P->DrawSelected) return P->Control->GetParent()->ToolbarBrush();
  return TdxBarPainter::ComboButtonBrush(P);
}

// Selection is tested before the disabled state, so the shadow colour goes only to a disabled
// combo that is not selected.
TColor TdxBarFlatPainter::ComboArrowColor(TdxBarEditLikeControlDrawParams* P) {
  if (P->DrawSelected && (P->DroppedDown || BtnFaceIsWhite())) return clHighlightText;
  if (!P->DrawSelected && !P->Enabled) return clBtnShadow;
  return TdxBarPainter::ComboArrowColor(P);
}

HBRUSH TdxBarFlatPainter::EditCaptionBrush(TdxBarItemControl* Control) {
  TCustomdxBarControl* W = Control->GetParent();
  TdxBarItemControlDrawParams* P = Control->GetDrawParams();
  return P->DrawSelected && P->IsMenu() ? W->SelectedBrush() : W->BackgroundBrush();
}

TColor TdxBarFlatPainter::MarkArrowColor(TCustomdxBarControl* BarControl, int MarkState) {
  // DrawFloatingCloseButton also passes its close button state through here, so a change affects
  // the cross as well as the mark.
  if (MarkState == 1 || MarkState == 2) return clBtnText;
  return TdxBarPainter::MarkArrowColor(BarControl, MarkState);
}

int TdxBarFlatPainter::MarkElementColorIndex(TCustomdxBarControl* BarControl) {
  if (BtnFaceIsWhite() && BarControl->MarkButtonState() == 1) return COLOR_BTNFACE;
  return TdxBarPainter::MarkElementColorIndex(BarControl);
}

// ---- flags and metrics

bool TdxBarFlatPainter::IsGlyphBackgroundOpaque(TdxBarItemControl* Control, bool CheckMark,
                                                const TdxBarGlyphState& State) {
  // These states have a fill of their own behind the glyph, so the background must be painted
  // solid even for a check mark. A style brush counts only when no check mark is drawn.
  if (Control->IsNonRecent() || State.Down || State.Pressed || State.Selected) return true;
  return !CheckMark && Control->HasStyleBrush();
}

int TdxBarFlatPainter::SubMenuItemIndent(TdxBarItemControl* Control) {
  TCustomdxBarControl* W = Control->GetParent();
  return W && W->Kind() == bwkSubMenu ? W->GetTextSize() + 3 : 0;
}

int TdxBarFlatPainter::HalfFontHeight(TdxBarItemControl* SubItem) {
  if (SubItem && SubItem->IsInMainMenuBar()) return 8;
  return TdxBarPainter::HalfFontHeight(SubItem);
}

int TdxBarFlatPainter::TearOffBarHeight(TdxBarSubMenuControl* SubMenu) {
  return SubMenu->GetTearOffCaptionHeight() + 1;
}

// Gives the space left on each side of a four-pixel arrow, made even from 5 upwards. Height 20
// gives 8; height 18 gives 7, lowered to 6; height 11 gives 3, which stays odd because it is below
// 5.
int TdxBarFlatPainter::MenuArrowInset(int Height) {
  int Inset = (Height - 4) / 2;
  if (Inset >= 5 && Inset % 2 != 0) --Inset;
  return Inset;
}

void TdxBarFlatPainter::TearOffGripRect(TdxBarSubMenuControl* SubMenu, RECT& R) {
  (void)SubMenu;
  InflateRect(&R, -2, -2);
}

int TdxBarFlatPainter::EditCaptionIndentMenuGlyph(TdxBarItemControlDrawParams* P) {
  TCustomdxBarControl* W = P->Control->GetParent();
  // The base offset counts from the row's left edge; taking off the item height leaves the indent
  // beyond a square glyph cell. Without a window nothing is taken off.
  return MenuTextOffset(P) - (W ? MenuItemHeight(W) : 0);
}

bool TdxBarFlatPainter::EditGapOpaque(TdxBarEditLikeControlDrawParams* P) {
  return P->IsMenu() && (P->DrawSelected || P->Control->IsNonRecent());
}

void TdxBarFlatPainter::CalcSpinEditParts(TdxBarSpinEditDrawParams* P, std::vector<RECT>& Parts, const RECT& Bounds) {
  TdxBarPainter::CalcSpinEditParts(P, Parts, Bounds);
  // The fifth part is stretched down by one pixel, but only when the base class supplied it and it
  // is not empty.
  if (Parts.size() > 4 && !RectIsEmpty(Parts[4])) ++Parts[4].bottom;
}

void TdxBarFlatPainter::CalcMenuMetrics(TcxCanvas* Canvas, int TextSize, int& ArrowHeight, int& ArrowWidth) {
  TdxBarPainter::CalcMenuMetrics(Canvas, TextSize, ArrowHeight, ArrowWidth);
  int Inset = MenuArrowInset(ArrowHeight - 2);
  // Small insets can still be odd, so the arrow height is rebuilt from the inset. An ArrowHeight
  // of 12 gives MenuArrowInset(10) = 3, and the height becomes 2 * 3 + 4 = 10, for which the inset
  // is an even 2.
  if (Inset % 2 != 0) ArrowHeight = 2 * Inset + 4;
}

bool TdxBarFlatPainter::EditGlyphSelected(TdxBarItemControl* Control) {
  TdxBarItemControlDrawParams* P = Control->GetDrawParams();
  return P->DrawSelected && P->IsMenu();
}

// ---- frames of items

void TdxBarFlatPainter::DrawSelectionFrame(HDC DC, const RECT& R) {
  // On a very dark button face the highlight colour could vanish, so the frame takes the highlight
  // text colour there.
  FrameSysColor(DC, R, BtnFaceIsBlack() || BtnFaceBlackTextNotWhite() ? COLOR_HIGHLIGHTTEXT : COLOR_HIGHLIGHT);
}

// PaintType 1 looks at Selected alone, so a down but unselected part keeps the shadow frame. The
// other types treat down like selected, and at rest their frame is painted in the background
// colour, which wipes an earlier selection frame.
void TdxBarFlatPainter::DrawFlatButtonBorder(TdxBarItemControl* Control, HDC DC, HBRUSH Brush, int PaintType,
                                             bool Selected, bool Down, const RECT& R) {
  (void)Brush;
  if (PaintType == 1 && !Selected)
    FrameSysColor(DC, R, COLOR_BTNSHADOW);
  else if (PaintType != 1 && !Selected && !Down)
    FrameWithBrush(DC, R, Control->GetParent()->BackgroundBrush());
  else
    DrawSelectionFrame(DC, R);
}

void TdxBarFlatPainter::DrawButtonFrame(TdxBarItemControl* Control, HDC DC, const RECT& R, bool Enabled, bool Selected,
                                        bool Pressed) {
  (void)Enabled;
  TCustomdxBarControl* W = Control->GetParent();
  RECT Inner = Inflated(R, -1, -1);
  if (Selected) {
    DrawSelectionFrame(DC, R);
    FillRect(DC, &Inner, Pressed ? W->FaceBrush() : W->SelectedBrush());
  } else {
    // The resting state repaints frame and interior, so that no trace of the selected look remains
    // when the mouse leaves.
    FrameWithBrush(DC, R, W->BackgroundBrush());
    FillRect(DC, &Inner, W->BackgroundBrush());
  }
}

void TdxBarFlatPainter::DrawSunkenEdge(HDC DC, RECT& R) {
  FrameSysColor(DC, R, COLOR_BTNSHADOW);
  // R comes back as the interior, ready for the caller to fill.
  InflateRect(&R, -1, -1);
}

// An open popup outranks the other states, since its frame must leave a gap towards the popup.
// PaintType 1 gets no selection frame from Selected alone; it falls through to the plain border,
// if one is needed.
void TdxBarFlatPainter::DrawGlyphFrame(TdxBarItemControl* Control, HDC DC, HBRUSH Brush, bool NeedBorder, const RECT& R,
                                       int PaintType, bool CheckMark, const TdxBarGlyphState& State) {
  (void)CheckMark;
  if (State.DroppedDown) {
    FramePopupExceptOwnerLink(Control->GetParent(), DC, Control->OpenedWindow(), Control, R);
  } else if (State.Down || (State.Selected && PaintType != 1)) {
    DrawSelectionFrame(DC, R);
  } else if (NeedBorder) {
    FrameItemRect(Control, DC, R, Brush,
                  State.Selected || State.Down || State.Pressed || Control->IsNonRecent() || Control->HasStyleBrush());
  }
}

void TdxBarFlatPainter::DrawCheckMark(TdxBarItemControl* Control, HDC DC, int X, int Y, int Scale) {
  int S = Scale;
  bool Enabled = Control->IsEnabled();
  TColor Color = !Enabled ? clBtnShadow : BtnFaceIsWhite() || BtnFaceBlackTextNotWhite() ? clWhite : clBlack;
  HGDIOBJ Old = SelectObject(DC, BarCreatePen(PS_SOLID, 1, Color));
  // The tick is 2 * S copies of one polyline, each a pixel lower, which gives it its thickness.
  // With Scale 1 the first copy runs from (X + 1, Y + 2) through (X + 3, Y + 4) to (X + 8, Y - 1).
  // A disabled tick starts one pixel lower.
  for (int I = 0, K = Enabled ? 0 : 1; I < 2 * S; ++I, ++K) {
    POINT P[3] = {{X + S, Y + K + 2 * S}, {X + 3 * S, Y + K + 4 * S}, {X + 8 * S, Y + K - S}};
    Polyline(DC, P, 3);
  }
  // A pen must be out of the DC before it can be deleted, so the old one goes back first.
  BarSelectBackAndDelete(DC, Old);
}

void TdxBarFlatPainter::DrawStaticBorder(TdxBarStaticLikeControlDrawParams* P, RECT& R) {
  if (P->BorderStyle == sbsNone) return;
  RECT Inner{R.left + P->BorderSizes.left, R.top + P->BorderSizes.top, R.right - P->BorderSizes.right,
             R.bottom - P->BorderSizes.bottom};
  HDC DC = P->Canvas->DeviceContext();
  HRGN Saved;
  bool HadRgn;
  SaveDCClipping(DC, Saved, HadRgn);
  // With the interior clipped out, one fill of R paints just the border, even when the four sides
  // differ in width. The clipping must be restored before the caller draws the content into R,
  // which returns as that interior.
  ExcludeClipRect(DC, Inner.left, Inner.top, Inner.right, Inner.bottom);
  FillRect(DC, &R, P->BorderStyle == sbsRaised ? GetSysColorBrush(COLOR_BTNHIGHLIGHT) : FlatShadowBrush());
  RestoreDCClipping(DC, Saved, HadRgn);
  R = Inner;
}

void TdxBarFlatPainter::DrawArrowPartBackground(TdxBarButtonLikeControlDrawParams* P, const RECT& R, HBRUSH Brush) {
  TdxBarPainter::DrawArrowPartBackground(P, R, Brush);
  // On a toolbar a dropped-down arrow part keeps what the base class drew and gets no border of
  // its own.
  if (!P->IsMenu() && P->DroppedDown) return;
  RECT Part = R;
  // The part reaches one pixel into its neighbour, above it for PaintType 2 and to the left on a
  // toolbar, so the two share one border line instead of showing a double one.
  if (P->PaintType == 2)
    --Part.top;
  else if (!P->IsMenu())
    --Part.left;
  DrawFlatButtonBorder(P->Control, P->Canvas->DeviceContext(), Brush, P->PaintType, P->DrawSelected, P->Down, Part);
}

// ---- menus

void TdxBarFlatPainter::MenuGlyphRect(const RECT& ItemRect, int IconAreaWidth, RECT& R) {
  // The row gives up one pixel on each side for the selection frame, so the icon area loses two in
  // width and its right edge stays in line.
  TdxBarPainter::MenuGlyphRect(Inflated(ItemRect, -1, -1), IconAreaWidth - 2, R);
}

void TdxBarFlatPainter::MenuTextRect(TdxBarItemControlDrawParams* P, const RECT& ItemRect, RECT& R) {
  TdxBarPainter::MenuTextRect(P, ItemRect, R);
  InflateRect(&R, 0, -1);
}

// Fills a menu row around its glyph and leaves the glyph rectangle itself unpainted, so whoever
// draws the glyph must cover that area. The icon column ends two pixels right of the glyph: a
// Glyph.right of 22 puts ColumnRight at 24.
void TdxBarFlatPainter::DrawMenuGlyphArea(TdxBarButtonLikeControlDrawParams* P, const RECT& R) {
  TdxBarItemControl* C = P->Control;
  TCustomdxBarControl* W = C->GetParent();
  HDC DC = P->Canvas->DeviceContext();
  bool Selected = P->DrawSelected;
  bool Opaque = Selected || C->IsNonRecent();
  HBRUSH Toolbar = FlatFaceBrush(C);
  RECT Glyph;
  MenuGlyphRect(R, W->GetIconAreaWidth(), Glyph);
  int ColumnRight = Glyph.right + 2;
  if (Selected) {
    DrawSelectionFrame(DC, R);
  } else {
    HBRUSH Background = W->BackgroundBrush();
    // Without a selection the one-pixel edge is filled in pieces: toolbar colour along the icon
    // column, menu background along the text. The pieces do not overlap, and together they erase
    // an old selection frame.
    FillItemRect(C, DC, RECT{R.left, R.top, R.left + 1, R.bottom}, Toolbar, Opaque);
    FillItemRect(C, DC, RECT{R.left + 1, R.top, ColumnRight, R.top + 1}, Toolbar, Opaque);
    FillItemRect(C, DC, RECT{R.left + 1, R.bottom - 1, ColumnRight, R.bottom}, Toolbar, Opaque);
    FillItemRect(C, DC, RECT{ColumnRight, R.top, R.right, R.top + 1}, Background, Opaque);
    FillItemRect(C, DC, RECT{ColumnRight, R.bottom - 1, R.right, R.bottom}, Background, Opaque);
    FillItemRect(C, DC, RECT{R.right - 1, R.top + 1, R.right, R.bottom - 1}, Background, Opaque);
  }
  RECT Inner = Inflated(R, -1, -1);
  HBRUSH Column = Selected ? W->SelectedBrush() : Toolbar;
  FillItemRect(C, DC, RECT{Glyph.right, Inner.top, ColumnRight, Inner.bottom}, Column, Opaque);
  // The strips above and below the glyph exist only when the row is taller than the glyph.
  if (Glyph.top > Inner.top) FillItemRect(C, DC, RECT{Glyph.left, Inner.top, Glyph.right, Glyph.top}, Column, Opaque);
  if (Glyph.bottom < Inner.bottom)
    FillItemRect(C, DC, RECT{Glyph.left, Glyph.bottom, Glyph.right, Inner.bottom}, Column, Opaque);
  FillItemRect(C, DC, RECT{ColumnRight, Inner.top, Inner.right, Inner.bottom},
               Selected ? W->SelectedBrush() : C->BackgroundBrush(), Opaque);
}

void TdxBarFlatPainter::DrawMenuBorder(TdxBarSubMenuControl* SubMenu, HDC DC, const RECT& R) {
  FrameWithBrush(DC, R, FlatBrushOf(SubMenu, 0));
  if (!SubMenu->GetShowsTearOffBar()) return;
  RECT Inner = Inflated(R, -1, -1);
  // The tear-off bar takes its height from TearOffBarHeight, and the side lines and the grip both
  // use it. With a caption height of 9, H is 10, and the inset of 2 in TearOffGripRect leaves a
  // grip 6 pixels high.
  int H = TearOffBarHeight(SubMenu);
  FillSysColor(DC, RECT{Inner.left, Inner.top, Inner.right, Inner.top + 1}, COLOR_WINDOW);
  FillSysColor(DC, RECT{Inner.left, Inner.top, Inner.left + 1, Inner.top + H}, COLOR_WINDOW);
  FillSysColor(DC, RECT{Inner.right - 1, Inner.top, Inner.right, Inner.top + H}, COLOR_WINDOW);
  RECT Bar{Inner.left, Inner.top, Inner.right, Inner.top + H};
  TearOffGripRect(SubMenu, Bar);
  FillTearOffBar(SubMenu, DC, Bar);
}

void TdxBarFlatPainter::DrawMenuClientBorder(TdxBarSubMenuControl* SubMenu, HDC DC, HBRUSH Brush, const RECT& R) {
  FrameWithBrush(DC, R, SubMenu->BackgroundBrush());
  // The left edge is repainted in the given brush so that the icon column runs out to the border;
  // the two corner pixels keep the background.
  RECT Column{R.left, R.top + 1, R.left + 1, R.bottom - 1};
  FillRect(DC, &Column, Brush);
}

void TdxBarFlatPainter::FillTearOffBar(TdxBarSubMenuControl* SubMenu, HDC DC, const RECT& R) {
  bool Hot = SubMenu->GetTearOffState() == 1;
  if (Hot) {
    DrawSelectionFrame(DC, R);
    RECT Inner = Inflated(R, -1, -1);
    FillRect(DC, &Inner, SubMenu->SelectedBrush());
  } else {
    FillRect(DC, &R, FlatBrushOf(SubMenu, 1));
  }
  // The grip lines are 33 pixels wide and centred, on every second row: a bar from 0 to 133 puts
  // them at 50 to 83, and a height of 6 gives two lines. A bar narrower than 33 would have them
  // stick out on both sides.
  int Left = (R.left + R.right - 33) / 2;
  for (int Y = R.top + 1; Y < R.bottom - 1; Y += 2)
    FillSysColor(DC, RECT{Left, Y, Left + 33, Y + 1}, Hot ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
}

void TdxBarFlatPainter::DrawMenuSeparator(TdxBarSubMenuControl* SubMenu, TdxBarItemControl* Control, const RECT& R,
                                          TcxCanvas* Canvas) {
  HDC DC = Canvas->DeviceContext();
  // The strip under the icon column has the width of the item's caption offset; without an item it
  // is empty and the background starts at the left edge.
  int W = Control ? Control->MenuCaptionOffset() : 0;
  bool NonRecent = Control && Control->IsNonRecent(), StartsGroup = Control && Control->GetRecentGroupChanged();
  // A separator inside a run of non-recent items is filled as part of that run. Where the run
  // begins, only the part beside the icon column changes, to the menu brush.
  bool Opaque = !MarksNonRecentItems() && NonRecent && !StartsGroup;
  FillItemRect(Control, DC, RECT{R.left, R.top, R.left + W, R.bottom}, FlatBrushOf(SubMenu, 1), Opaque);
  HBRUSH Rest = !MarksNonRecentItems() && NonRecent && StartsGroup ? MenuBrush(SubMenu) : SubMenu->BackgroundBrush();
  FillItemRect(Control, DC, RECT{R.left + W, R.top, R.right, R.bottom}, Rest, Opaque);
  int Y = (R.top + R.bottom) / 2;
  DrawMenuSeparatorLine(Canvas, RECT{R.left + W + MenuSeparatorIndent(), Y, R.right + 1, Y + 1});
}

void TdxBarFlatPainter::DrawMenuSeparatorLine(TcxCanvas* Canvas, const RECT& R) {
  PaintRectSolid(Canvas->DeviceContext(), RECT{R.left, R.top, R.right, R.top + 1}, FlatShadowColor());
}

void TdxBarFlatPainter::MenuSeparatorRect(TdxBarSubMenuControl* SubMenu, TdxBarItemControl* Control, RECT& R,
                                          const RECT& ItemRect) {
  (void)SubMenu, (void)Control;
  R = ItemRect;
  // The separator lies directly above its item and takes nothing from it: with an item top of 40
  // and a separator height of 3, it covers 37 to 40.
  R.bottom = ItemRect.top;
  R.top = R.bottom - MenuGroupSeparatorHeight();
}

void TdxBarFlatPainter::DrawExpandButtonFrame(TdxBarSubMenuControl* SubMenu, HDC DC, const RECT& R) {
  DrawSelectionFrame(DC, R);
  RECT Inner = Inflated(R, -1, -1);
  FillRect(DC, &Inner, SubMenu->SelectedBrush());
}

// ---- popups joined to their owner

void TdxBarFlatPainter::DrawPopupFrame(TCustomdxBarControl* BarControl, HDC DC, const RECT& R) {
  FrameWithBrush(DC, R, FlatBrushOf(BarControl, 0));
}

void TdxBarFlatPainter::FillPopupOwnerLink(TCustomdxBarControl* BarControl, HDC DC, TdxBarItemControl* Control,
                                           const RECT& LinkRect, const RECT& FramedRect) {
  (void)Control, (void)FramedRect;
  FillRect(DC, &LinkRect, BarControl->ManagerBackgroundBrush());
}

// Frames R but leaves open the strip where the popup touches its owner, so that both look like one
// shape. Without a popup window the frame is closed all round.
void TdxBarFlatPainter::FramePopupExceptOwnerLink(TCustomdxBarControl* BarControl, HDC DC, TCustomdxBarControl* Popup,
                                                  TdxBarItemControl* Control, const RECT& R) {
  if (!Popup || !Popup->HandleAllocated()) {
    DrawPopupFrame(BarControl, DC, R);
    return;
  }
  RECT Strip = Popup->OwnerLinkRect(true);
  // A popup without an opening control (a mark's) opened from the window drawn here.
  TdxBarItemControl* Owner = Popup->OpeningItemControl();
  TCustomdxBarControl* OwnerWindow = Owner ? Owner->GetParent() : BarControl;
  // The strip is in screen coordinates, while the DC counts from the owner's client or window
  // corner, so it has to be moved before it can be drawn.
  if (OwnerWindow && OwnerWindow->HandleAllocated()) {
    RECT Client = OwnerWindow->GetClientRect(), Overlap;
    MapWindowPoints(OwnerWindow->GetHandle(), nullptr, reinterpret_cast<POINT*>(&Client), 2);
    POINT Origin{Client.left, Client.top};
    // A strip that misses the client area belongs to the window's border or caption, where drawing
    // counts from the window corner. With the window at (100, 100) and the client at (104, 124), a
    // strip starting at (110, 108) misses the client and moves to (10, 8); one inside it at (110,
    // 150) moves to (6, 26).
    if (!IntersectRect(&Overlap, &Client, &Strip)) {
      RECT Window;
      GetWindowRect(OwnerWindow->GetHandle(), &Window);
      Origin = POINT{Window.left, Window.top};
    }
    OffsetRect(&Strip, -Origin.x, -Origin.y);
  }
  HRGN Saved;
  bool HadRgn;
  SaveDCClipping(DC, Saved, HadRgn);
  if (!RectIsEmpty(Strip)) {
    // The link is filled first and then clipped out, so the frame drawn next cannot cross it. The
    // other order would clip the fill away too.
    FillPopupOwnerLink(BarControl, DC, Control, Strip, R);
    ExcludeClipRect(DC, Strip.left, Strip.top, Strip.right, Strip.bottom);
  }
  DrawPopupFrame(BarControl, DC, R);
  RestoreDCClipping(DC, Saved, HadRgn);
}

namespace {
// The popup a pressed mark stands for: the toolbar's mark popup, else its open child.
TCustomdxBarControl* MarkPopupOf(TCustomdxBarControl* BarControl) {
  auto* Toolbar = dynamic_cast<TdxBarControl*>(BarControl);
  if (TCustomdxBarControl* Popup = Toolbar ? Toolbar->GetQuickPopup() : nullptr) return Popup;
  return BarControl->GetChildBar();
}
}  // namespace

void TdxBarFlatPainter::DrawPopupOwnerFrame(TCustomdxBarControl* BarControl, HDC DC, TCustomdxBarControl* Popup,
                                            const RECT& R) {
  FramePopupExceptOwnerLink(BarControl, DC, Popup, nullptr, R);
  RECT Inner = Inflated(R, -1, -1);
  FillRect(DC, &Inner, BarControl->ManagerBackgroundBrush());
}

// ---- bars, docks and floating bars

void TdxBarFlatPainter::DrawBarSeparator(TCustomdxBarControl* BarControl, HDC DC, bool Across, HBRUSH Brush,
                                         const RECT& R) {
  // FillSeparatorMargins paints the space around the line and returns the place for the line,
  // which is then cut to one pixel.
  RECT Line = FillSeparatorMargins(BarControl, DC, Across, Brush, R);
  if (Across)
    Line.bottom = Line.top + 1;
  else
    Line.right = Line.left + 1;
  FillSysColor(DC, Line, COLOR_BTNSHADOW);
}

void TdxBarFlatPainter::DrawGrip(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  FrameSysColor(DC, R, COLOR_BTNFACE);
  // The frame is followed by the four pixels diagonally inside its corners: for R = (0, 0, 100,
  // 20) these are (1, 1), (98, 1), (1, 18) and (98, 18).
  for (POINT P : {POINT{R.left + 1, R.top + 1}, POINT{R.right - 2, R.top + 1}, POINT{R.left + 1, R.bottom - 2},
                  POINT{R.right - 2, R.bottom - 2}})
    SetPixelColor(DC, P.x, P.y, clBtnFace);
  RECT Inner = Inflated(R, -1, -1);
  auto* Toolbar = dynamic_cast<TdxBarControl*>(BarControl);
  // The border is drawn for all windows, but the grip lines only for a toolbar that can dock.
  if (!Toolbar || !Toolbar->CanDock()) return;
  bool Horizontal = !BarControl->IsDockedVertically();
  RECT Strip = Inner;
  if (Horizontal) {
    Strip.left = Inner.left + GripOffset();
    Strip.right = Strip.left + GripWidth(BarControl);
    InflateRect(&Strip, 0, -3);
  } else {
    Strip.top = Inner.top + GripOffset();
    Strip.bottom = Strip.top + GripWidth(BarControl);
    InflateRect(&Strip, -3, 0);
  }
  // The lines cross the strip, shadow on even steps and the background brush on odd ones. For a
  // horizontal bar 20 pixels high, the inner height of 18 less 3 at each end gives 12 lines, 6 of
  // them in shadow.
  int Count = Horizontal ? RectHeight(Strip) : RectWidth(Strip);
  for (int I = 0; I < Count; ++I) {
    RECT Line = Horizontal ? RECT{Strip.left, Strip.top + I, Strip.right, Strip.top + I + 1}
                           : RECT{Strip.left + I, Strip.top, Strip.left + I + 1, Strip.bottom};
    FillRect(DC, &Line, I % 2 == 0 ? GetSysColorBrush(COLOR_BTNSHADOW) : Brush);
  }
}

void TdxBarFlatPainter::DrawFloatingBorder(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& Outer,
                                           const RECT& Inner) {
  RECT R = Outer;
  FrameWithBrush(DC, R, FlatBrushOf(BarControl, 0));
  InflateRect(&R, -1, -1);
  FrameSysColor(DC, R, COLOR_BTNHIGHLIGHT);
  InflateRect(&R, -1, -1);
  // The space left after the two outer rings is filled ring by ring until the left or top edge of
  // Inner is reached. With Inner 4 pixels in from Outer, that is two rings; the empty test stops
  // the loop on a tiny window.
  while (R.left < Inner.left && R.top < Inner.top && !RectIsEmpty(R)) {
    FrameWithBrush(DC, R, Brush);
    InflateRect(&R, -1, -1);
  }
}

void TdxBarFlatPainter::DrawFloatingCloseButton(TCustomdxBarControl* BarControl, HDC DC, const RECT& R) {
  int State = BarControl->CloseButtonState();
  DrawCaptionButtonFace(BarControl, DC, State, R);
  RECT C = R;
  InflateRect(&C, -3, -4);
  // The cross needs an even width so that its two-pixel strokes stay symmetrical, and a height one
  // less keeps them at 45 degrees. A button 13 wide leaves 7, cut to 6, and the cross becomes 5
  // high.
  if (RectWidth(C) % 2 != 0) --C.right;
  C.bottom = C.top + RectWidth(C) - 1;
  TColor Color = MarkArrowColor(BarControl, State);
  DrawLine(DC, C.left, C.top, C.right - 1, C.bottom, Color);
  DrawLine(DC, C.left + 1, C.top, C.right, C.bottom, Color);
  DrawLine(DC, C.left, C.bottom - 1, C.right - 1, C.top - 1, Color);
  DrawLine(DC, C.left + 1, C.bottom - 1, C.right, C.top - 1, Color);
}

void TdxBarFlatPainter::DrawCaptionMarkButton(TCustomdxBarControl* BarControl, HDC DC, const RECT& R) {
  if (BarControl->HasCaptionMarkButton())
    FillSysColor(DC, RECT{R.right - 1, R.top, R.right, R.bottom}, COLOR_BTNSHADOW);
  int State = BarControl->MarkButtonState();
  // A pressed mark is joined to its popup; the other states get an ordinary caption button face.
  // The base class draws last, on top of this background.
  if (State == 2)
    DrawPopupOwnerFrame(BarControl, DC, MarkPopupOf(BarControl), R);
  else
    DrawCaptionButtonFace(BarControl, DC, State, R);
  TdxBarPainter::DrawCaptionMarkButton(BarControl, DC, R);
}

void TdxBarFlatPainter::FloatingCaptionTextOffset(TCustomdxBarControl* BarControl, int& TextStart, RECT& TextRect) {
  TextStart += 2;
  // The caption text ends where the mark button begins, so a long title does not run under it.
  TextRect.right = BarControl->CaptionMarkButtonRect().left;
}

void TdxBarFlatPainter::DrawMarkBackground(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  RECT Inner = Inflated(R, -1, -1);
  switch (BarControl->MarkButtonState()) {
    case 2:
      DrawPopupOwnerFrame(BarControl, DC, MarkPopupOf(BarControl), R);
      break;
    case 1:
      DrawSelectionFrame(DC, R);
      FillRect(DC, &Inner, BarControl->SelectedBrush());
      break;
    default:
      // The resting state paints the frame as well as the interior, which removes the outline left
      // by the hot or pressed state.
      FrameWithBrush(DC, R, Brush);
      BarControl->FillItemBackground(DC, Inner, Brush, clNone, true);
      break;
  }
}

// The system draws the symbol into a bitmap, which is then laid over a flat background. State 1 is
// inactive, 2 selected, 3 down and 4 uses the face brush; other values get the plain background.
// The MDI fading helper asks for 0 and 2.
void TdxBarFlatPainter::DrawMDIButton(TCustomdxBarControl* BarControl, int Button, const RECT& R, HDC DC, int State) {
  RECT Inner = Inflated(R, -1, -1);
  // A button no more than two pixels wide or high has no interior, and a bitmap of that size would
  // be useless.
  if (RectIsEmpty(Inner)) return;
  TBitmap* Face = TBitmap::Create();
  try {
    Face->SetSize(RectWidth(Inner), RectHeight(Inner));
    RECT Local{0, 0, RectWidth(Inner), RectHeight(Inner)};
    static const UINT Kinds[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
    // A button index outside 0 to 2 is drawn as close, which also keeps the table access in range.
    UINT Flags = Kinds[Button >= 0 && Button <= 2 ? Button : 2] | DFCS_FLAT | (State == 1 ? DFCS_INACTIVE : 0);
    DrawCaptionFrameButton(Face->GetCanvas()->GetHandle(), Local, Flags);
    if (State >= 2 && State <= 4) {
      HBRUSH Fill = State == 2   ? BarControl->SelectedBrush()
                    : State == 3 ? BarControl->DownBrush()
                                 : BarControl->FaceBrush();
      FillRect(DC, &Inner, Fill);
      DrawSelectionFrame(DC, R);
    } else {
      BarControl->FillItemBackground(DC, R, BarControl->BackgroundBrush(), clNone, true);
    }
    DrawBitmapGlyph(DC, Inner, Face, true);
  } catch (...) {
    // The bitmap is owned here, so it is freed on the failing path too before the exception goes
    // on.
    Free(Face);
    throw;
  }
  Free(Face);
}

// ---- edits, combos and drop-down parts

void TdxBarFlatPainter::DrawEditBorder(TdxBarEditLikeControlDrawParams* P, RECT& R) {
  HDC DC = P->Canvas->DeviceContext();
  TCustomdxBarControl* W = P->Control->GetParent();
  // The first match decides, so a selected edit has the selection frame even when disabled. The
  // shadow frame is left for a disabled edit whose frame does not enclose the whole control. In
  // each case R shrinks by the one-pixel border.
  if (P->DrawSelected)
    DrawSelectionFrame(DC, R);
  else if (P->IsMenu() && !P->FramesWholeControl)
    FrameWithBrush(DC, R, W->ToolbarBrush());
  else if (P->Enabled || P->FramesWholeControl)
    FrameItemRect(P->Control, DC, R, W->BackgroundBrush(), P->Control->IsNonRecent() && P->FramesWholeControl);
  else
    FrameSysColor(DC, R, COLOR_BTNSHADOW);
  InflateRect(&R, -1, -1);
}

void TdxBarFlatPainter::DrawEditSelection(TdxBarEditLikeControlDrawParams* P, const RECT& R) {
  TdxBarPainter::DrawEditSelection(P, R);
  RECT Ring = Inflated(R, -1, -1);
  HDC DC = P->Canvas->DeviceContext();
  HRGN Band = BarCreateRectRgn(Ring);
  HRGN Inner = BarCreateRectRgn(Inflated(Ring, -1, -1));
  CombineRgn(Band, Band, Inner, RGN_DIFF);
  // The one-pixel ring just inside R is taken out of the clip region and stays out on return, so
  // later drawing in this DC cannot cover it. GDI works on a copy of the region, which is why both
  // regions can be deleted at once.
  ExtSelectClipRgn(DC, Band, RGN_DIFF);
  BarDeleteObject(Inner);
  BarDeleteObject(Band);
}

void TdxBarFlatPainter::DrawComboButtonFace(TdxBarEditLikeControlDrawParams* P, RECT& R, HBRUSH Brush) {
  HDC DC = P->Canvas->DeviceContext();
  if (P->DrawSelected) {
    // A selected button grows by one pixel, so its frame lies over the edit's border, and the
    // later shrink brings R back to its first size. With R = (80, 2, 92, 18) the frame is (79, 1,
    // 93, 19) and the fill covers the original R; unselected, the fill is (81, 3, 91, 17).
    InflateRect(&R, 1, 1);
    DrawSelectionFrame(DC, R);
  } else {
    auto* Edit = dynamic_cast<TdxBarCustomEditControl*>(P->Control);
    // At rest the frame and the column to its left take the edit's own colour, so the button seems
    // to sit inside the text field.
    HBRUSH Side = P->Enabled && Edit ? Edit->GetEditBrush() : P->Control->GetParent()->BackgroundBrush();
    FrameWithBrush(DC, R, Side);
    RECT Column{R.left - 1, R.top, R.left, R.bottom};
    FillRect(DC, &Column, Side);
  }
  InflateRect(&R, -1, -1);
  FillRect(DC, &R, Brush);
}

void TdxBarFlatPainter::DrawSpinButton(TdxBarSpinEditDrawParams* P, const RECT& R, int Button) {
  DrawButtonFrame(P->Control, P->Canvas->DeviceContext(), R, P->Enabled, P->HotPartIndex == Button,
                  P->PressedButton == Button);
  POINT Point;
  SpinArrowPosition(P, R, Point, Button);
  DrawSpinArrow(P, Point, Button);
}

void TdxBarFlatPainter::DrawSpinArrow(TdxBarSpinEditDrawParams* P, POINT Point, int Button) {
  int W = P->ArrowSize.cx, X = Point.x, Y = Point.y;
  // Button 3 has its tip above the base line, any other below it. An arrow width of 7 gives a base
  // from X to X + 6 and a tip at X + 3, three pixels away.
  int TipY = Button == 3 ? Y - W / 2 : Y + W / 2;
  int Index = !P->Enabled ? COLOR_BTNSHADOW : P->HotPartIndex >= 0 && BtnFaceIsWhite() ? COLOR_BTNFACE : COLOR_BTNTEXT;
  POINT T[3] = {{X, Y}, {X + W - 1, Y}, {X + W / 2, TipY}};
  FillPolygonWithColors(P->Canvas->DeviceContext(), T, 2, SystemColor(Index), SystemColor(Index));
}

void TdxBarFlatPainter::PaintCalendarButton(TdxBarItem* Item, HDC DC, bool Pressed, const std::string& Text,
                                            const RECT& R) {
  (void)Item, (void)Pressed;
  FrameSysColor(DC, R, COLOR_BTNSHADOW);
  FrameSysColor(DC, Inflated(R, -1, -1), COLOR_BTNFACE);
  DrawCenteredText(DC, Inflated(R, -2, -2), true, Text, 0);
}

void TdxBarFlatPainter::DrawDropDownSysPanel(HWND DropDown, bool WithPanel, int Corner, RECT& GripRect, RECT& CloseRect,
                                             bool Tracking, bool MouseOver) {
  // The grip is shown pressed only while it is tracked with the mouse over it, and hot when either
  // is true. Corner is cast unchecked, so it must hold a valid TcxDropDownCorner value.
  PaintDropDownSystemPanel(BarCanvasInstance(), DropDown, WithPanel, true, Tracking && MouseOver, Tracking || MouseOver,
                           CloseRect, GripRect, static_cast<TcxDropDownCorner>(Corner));
}

bool TdxBarFlatPainter::InPlaceSubItemFlatSelected(TdxBarItemControlDrawParams* P) {
  return P->DrawSelected && UsesFlatSelection();
}

bool TdxBarFlatPainter::InPlaceSubItemArrowSelected(TdxBarItemControlDrawParams* P) {
  return !P->DrawSelected || BtnFaceIsWhite();
}

void TdxBarFlatPainter::QuickCustomizeCheckArea(TdxBarItemControl* Control, HDC DC, bool Selected, int& Right,
                                                RECT& R) {
  TdxBarPainter::QuickCustomizeCheckArea(Control, DC, Selected, Right, R);
  // A selected row gets no frame here, because DrawQuickCustomizeCheckArea outlines the whole item
  // instead. R shrinks in both cases, so the check keeps its place when the selection changes.
  if (!Selected) FrameItemRect(Control, DC, R, Control->GetParent()->ToolbarBrush(), false);
  InflateRect(&R, -1, -1);
}

void TdxBarFlatPainter::DrawQuickCustomizeCheckArea(TdxBarItemControl* Control, HDC DC, bool Selected,
                                                    const RECT& CheckRect, const RECT& ItemRect) {
  if (!Selected) return;
  DrawSelectionFrame(DC, ItemRect);
  // Two pixels right of the check area are filled in the selection colour, so that no gap shows
  // between it and the rest of the selected row.
  RECT Strip{CheckRect.right, CheckRect.top, CheckRect.right + 2, CheckRect.bottom};
  FillRect(DC, &Strip, Control->GetParent()->SelectedBrush());
}
