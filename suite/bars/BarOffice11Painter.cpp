/*
 * Paints bars, menus, docks, edits and floating windows in the Office 11 look: gradients, rounded
 * toolbar boxes and flat selection frames. Colours and brushes come from shared Office11 globals
 * read at call time, and plain bars and windows with a background picture mostly fall back to the
 * flat painter. A dock's gradient is kept in the dock's own bitmap; DrawGrip sends a toolbar to
 * one of two box routines, which copy dock pixels around the box and bar gradient inside it.
 * Gradients are measured over a whole window or column and then clipped, so partial repaints join
 * without seams. Brushes, regions and clipping changed along the way are put back or freed before
 * a method returns.
 */
#include "suite/bars/BarOffice11Painter.h"

#include "framework/Bitmap.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarGdiObjects.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarPainterUtils.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItemControls.h"
#include "suite/bars/BarXPPainter.h"
#include "suite/bars/Bars.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/Office11Drawing.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxImageDrawing.h"

namespace {
// Gives null for a window that is not a toolbar, such as a submenu, so the bar queries that take
// this result have to accept null.
TdxBar* BarOf(TCustomdxBarControl* BarControl) {
  auto* Toolbar = dynamic_cast<TdxBarControl*>(BarControl);
  return Toolbar ? Toolbar->GetBar() : nullptr;
}

// Accepts null because IsDropDownOwner passes a control's parent without checking it.
bool IsQuickCustomizingWindow(TCustomdxBarControl* BarControl) {
  return BarControl && BarControl->IsQuickCustomizingWindow();
}

// The rectangle starts at 0, 0: these are window coordinates, not the bar's place in its dock.
// FillDockUnder adds that offset when it needs dock pixels.
RECT WindowRectOf(TCustomdxBarControl* BarControl) {
  return RECT{0, 0, BarControl->GetWidth(), BarControl->GetHeight()};
}

// Without a window handle there is no client area to ask for, so the whole window size stands in.
RECT ClientRectOf(TCustomdxBarControl* BarControl) {
  return BarControl->HandleAllocated() ? BarControl->GetClientRect() : WindowRectOf(BarControl);
}

// Pixels of the rounded toolbar box.
void Pixel(HDC DC, int X, int Y, TColor Color) { SetPixelColor(DC, X, Y, Color); }
void Pixels(HDC DC, std::initializer_list<POINT> Points, TColor Color) {
  for (POINT P : Points) SetPixelColor(DC, P.x, P.y, Color);
}
// An even mix of two colours. The box routines use it for the pixels beside a corner, so that the
// edge fades from bar to dock instead of forming a step.
TColor Half(TColor A, TColor B) { return BlendColors(A, B, 50); }
}  // namespace

// ---- class helpers

void TdxBarOffice11Painter::DockColors(TdxDockControl* Site, TColor& Color1, TColor& Color2) {
  // The dock gradient runs from left to right between these two colours. A left dock gets the
  // first colour at both ends and a right dock the second, so side docks are flat and match the
  // end of the top dock they touch. A null site keeps the full pair.
  Color1 = Office11Color3;
  Color2 = Office11Color4;
  if (!Site) return;
  if (Site->GetAlign() == alLeft) Color2 = Office11Color3;
  if (Site->GetAlign() == alRight) Color1 = Office11Color4;
}

// Trims one pixel from each long side of a toolbar, because the rounded box has its edge there. A
// 200 by 26 bar docked horizontally gives 0, 1, 200, 25. Toolbars docked otherwise or floating
// lose a column left and right instead; windows that are not toolbars keep their full size.
RECT TdxBarOffice11Painter::BarGradientRect(TCustomdxBarControl* BarControl) {
  RECT R = WindowRectOf(BarControl);
  if (dynamic_cast<TdxBarControl*>(BarControl)) {
    if (BarControl->IsDockedHorizontally())
      InflateRect(&R, 0, -1);
    else
      InflateRect(&R, -1, 0);
  }
  return R;
}

void TdxBarOffice11Painter::MarkColors(TCustomdxBarControl* BarControl, TColor& Start, TColor& Shade, TColor& Edge,
                                       TColor& End) {
  // The clamp keeps the state inside the three-entry tables below, whatever the bar reports.
  int S = std::clamp(BarControl->MarkButtonState(), 0, 2);
  // The tables hold addresses, not colours: they are initialised once, while the colours behind
  // them may be recalculated later. Storing values here would freeze the first scheme.
  static TColor* const Starts[] = {&Office11Color6, &Office11Color8, &Office11Color10};
  static TColor* const Ends[] = {&Office11Color5, &Office11Color7, &Office11Color9};
  Start = *Starts[S];
  Shade = *Office11MarkShadeColors[S];
  Edge = *Office11MarkEdgeColors[S];
  End = *Ends[S];
}

// Chooses the two ends of a highlight gradient. An unpressed control runs from colour 23 to 24; a
// pressed one from 25 to 26, turned round when it is also hot, so the two pressed states differ.
// Control may be null, which counts as not being in a customizing popup.
void TdxBarOffice11Painter::SelectionGradientColors(TdxBarItemControl* Control, bool Pressed, bool Hot, TColor& Start,
                                                    TColor& End) {
  TCustomdxBarControl* W = Control ? Control->GetParent() : nullptr;
  // Customizing popups use one flat colour, so both ends are set equal and the gradient call
  // paints a solid area.
  if (W && W->IsCustomizingPopup()) {
    Start = End = Pressed ? Office11Color27 : Office11Color23;
  } else if (!Pressed) {
    Start = Office11Color23;
    End = Office11Color24;
  } else if (Hot) {
    Start = Office11Color26;
    End = Office11Color25;
  } else {
    Start = Office11Color25;
    End = Office11Color26;
    // When the scheme makes both pressed colours the same, the pair is replaced by colour 28, the
    // colour number that DownBrush uses too.
    if (Start == End) Start = End = Office11Color28;
  }
}

// Tells whether a control is drawn as joined to the popup it opens. A sub-item qualifies whether
// or not it is open, so callers test the dropped-down state themselves; a button qualifies just
// while it is dropped down and hot. Nothing inside a quick-customizing window qualifies.
bool TdxBarOffice11Painter::IsDropDownOwner(TdxBarItemControl* Control) {
  if (!Control || IsQuickCustomizingWindow(Control->GetParent())) return false;
  if (dynamic_cast<TdxBarSubItemControl*>(Control)) return true;
  auto* Button = dynamic_cast<TdxBarButtonControl*>(Control);
  return Button && Button->IsDroppedDownHot();
}

// Plain bars have no rounded box. The background, the mark and its hit area all branch on this
// test, so they have to agree on it or the mark's parts no longer line up.
bool TdxBarOffice11Painter::IsPlainBar(TCustomdxBarControl* BarControl) {
  return BarBorderStyleOf(BarOf(BarControl)) == bbsNone || BarControl->IsMainMenuBar();
}

// A side bar of any width counts like a picture: in both cases the left edge of the menu does not
// continue the icon column's gradient, and DrawMenuClientBorder frames it evenly.
bool TdxBarOffice11Painter::HasMenuPicture(TdxBarSubMenuControl* SubMenu) {
  TBitmap* Picture = SubMenu->BackgroundPicture();
  return (Picture && !Picture->GetEmpty()) || SubMenu->GetSideBarWidth() != 0;
}

// Centres a square two pixels smaller than the height. A 100 by 18 row gives side 16 and the
// rectangle 42, 1, 58, 17. CalcMenuMetrics adds the same two pixels to the bitmap height, so the
// glyph keeps its own height here.
RECT TdxBarOffice11Painter::ExpandGlyphRect(const RECT& R) {
  int Side = RectHeight(R) - 2;
  int Left = R.left + (RectWidth(R) - Side) / 2, Top = R.top + (RectHeight(R) - Side) / 2;
  return RECT{Left, Top, Left + Side, Top + Side};
}

// ---- brushes, colours and flags

HBRUSH TdxBarOffice11Painter::ToolbarBrush(TCustomdxBarControl* BarControl) {
  (void)BarControl;
  return Office11Brush20;
}

// Main menus and status-bar-like bars take the system button face, since they do not carry the
// toolbar gradient colours.
HBRUSH TdxBarOffice11Painter::ToolbarBrushFor(TCustomdxBarControl* BarControl) {
  if (BarControl->IsMainMenuBar() || IsStatusBarLike(BarOf(BarControl))) return GetSysColorBrush(COLOR_BTNFACE);
  return Office11Brush20;
}

HBRUSH TdxBarOffice11Painter::MenuBrush(TdxBarSubMenuControl* SubMenu) {
  (void)SubMenu;
  return Office11Brush20;
}

HBRUSH TdxBarOffice11Painter::QuickPopupBrush(TCustomdxBarControl* BarControl) {
  (void)BarControl;
  return Office11Brush20;
}

HBRUSH TdxBarOffice11Painter::DownBrush(TCustomdxBarControl* BarControl) {
  (void)BarControl;
  return Office11Brush28;
}

HBRUSH TdxBarOffice11Painter::FaceBrush(TCustomdxBarControl* BarControl) {
  (void)BarControl;
  return Office11Brush29;
}

HBRUSH TdxBarOffice11Painter::SelectedBrush(TCustomdxBarControl* BarControl) {
  (void)BarControl;
  return Office11Brush21;
}

HBRUSH TdxBarOffice11Painter::ManagerBackgroundBrush(TdxBarManager* Manager) {
  (void)Manager;
  return Office11Brush27;
}

HBRUSH TdxBarOffice11Painter::FlatFaceBrush(TdxBarItemControl* Control) { return Control->GetParent()->ToolbarBrush(); }

HBRUSH TdxBarOffice11Painter::FlatShadowBrush() { return Office11Brush19; }

TColor TdxBarOffice11Painter::FlatShadowColor() { return Office11Color15; }

// The order of the tests is the rule: disabled wins over selected, and the dropped-down state
// matters just for a selected control.
HBRUSH TdxBarOffice11Painter::ArrowPartBrush(TdxBarItemControlDrawParams* P) {
  TCustomdxBarControl* W = P->Control->GetParent();
  if (!P->Enabled) return GetSysColorBrush(COLOR_BTNFACE);
  if (!P->DrawSelected) return W->BackgroundBrush();
  return P->DroppedDown ? W->FaceBrush() : W->SelectedBrush();
}

// Selected and dropped-down are settled first, so the ArrowPartBrush call is left with the
// disabled and idle cases. Unlike there, selection wins over disabled here.
HBRUSH TdxBarOffice11Painter::ComboButtonBrush(TdxBarEditLikeControlDrawParams* P) {
  TCustomdxBarControl* W = P->Control->GetParent();
  if (P->DrawSelected) return W->SelectedBrush();
  if (P->DroppedDown) return W->FaceBrush();
  return ArrowPartBrush(P);
}

// A selected arrow turns light in two cases: when the button face is white, or when the list is
// open and no scheme tables are in use. Other selected states fall through to the normal arrow
// colour.
TColor TdxBarOffice11Painter::ComboArrowColor(TdxBarEditLikeControlDrawParams* P) {
  if (!P->Enabled) return Office11Color32;
  if (P->DrawSelected) {
    if (BtnFaceIsWhite()) return clWhite;
    if (P->DroppedDown && !Office11UsesSchemeTables()) return clHighlightText;
  }
  return Office11Color31;
}

// Flat cancels the highlight: selected text that is drawn flat keeps the normal colour, as it has
// no dark selection behind it to contrast with.
TColor TdxBarOffice11Painter::TextColorForState(TdxBarItemControl* Control, bool Selected, bool Flat) {
  (void)Control;
  if (Selected && !Flat) return BtnFaceIsWhite() ? clWhite : Office11HighlightWhite;
  return Office11Color31;
}

// Both colours of the pair are equal, so disabled text shows no light and dark edge.
void TdxBarOffice11Painter::DisabledTextColorPair(TdxBarItemControl* Control, bool Selected, bool Flat, TColor& First,
                                                  TColor& Second) {
  (void)Control, (void)Selected, (void)Flat;
  First = Second = Office11Color32;
}

TColor TdxBarOffice11Painter::EditDisabledTextColor() { return Office11Color32; }

TColor TdxBarOffice11Painter::FloatingCaptionColor(TCustomdxBarControl* BarControl, bool MainFormActive) {
  (void)BarControl, (void)MainFormActive;
  return Office11Color17;
}

TColor TdxBarOffice11Painter::FloatingCaptionTextColor(TCustomdxBarControl* BarControl) {
  (void)BarControl;
  return Office11HighlightWhite;
}

// States 1 and 2 have their own colours and any other value means the normal one, so no clamp is
// needed as in MarkColors.
TColor TdxBarOffice11Painter::MarkArrowColor(TCustomdxBarControl* BarControl, int MarkState) {
  (void)BarControl;
  return MarkState == 1   ? Office11MarkHotArrowColor
         : MarkState == 2 ? Office11MarkPressedArrowColor
                          : Office11HighlightWhite;
}

TColor TdxBarOffice11Painter::CalendarHeaderColor() { return Office11Color3; }

HBRUSH TdxBarOffice11Painter::InPlaceSubItemBandBrush() { return Office11Brush5Half; }

// With scheme tables in use pressed text keeps its normal colour; otherwise the flat painter's
// rule applies.
bool TdxBarOffice11Painter::SelectedTextWhenPressed() const {
  return Office11UsesSchemeTables() ? false : TdxBarFlatPainter::SelectedTextWhenPressed();
}

bool TdxBarOffice11Painter::PopupJoinsOwner(TCustomdxBarControl* BarControl) { return BarControl->IsSubMenuWindow(); }

// An edit part is filled just when it is selected inside a menu. EditGapOpaque follows the same
// test, so the part and the gap beside it change together.
bool TdxBarOffice11Painter::EditPartOpaque(TdxBarEditLikeControlDrawParams* P) {
  return P->IsMenu() && P->DrawSelected;
}

bool TdxBarOffice11Painter::EditGapOpaque(TdxBarEditLikeControlDrawParams* P) { return P->IsMenu() && P->DrawSelected; }

// ---- metrics

void TdxBarOffice11Painter::BarBorderSizes(TCustomdxBarControl* BarControl, RECT& R) {
  DockedBarBorderSizes(BarOf(BarControl), BarControl->GetDockingStyle(), R);
}

// A main menu gets two pixels along its long sides: above and below when docked at the top or
// bottom, left and right for any other style, floating included. DrawGrip fills strips of this
// same width with dock background, so change both together.
void TdxBarOffice11Painter::DockedBarBorderSizes(TdxBar* Bar, TdxBarDockingStyle Style, RECT& R) {
  if (BarIsMainMenu(Bar)) {
    R = Style == dsTop || Style == dsBottom ? RECT{0, 2, 0, 2} : RECT{2, 0, 2, 0};
    return;
  }
  TdxBarFlatPainter::DockedBarBorderSizes(Bar, Style, R);
}

// In a menu the caption starts at the common text offset even without a glyph, which keeps
// captions in one column with the other items.
int TdxBarOffice11Painter::EditCaptionIndentNoGlyph(TdxBarItemControlDrawParams* P) {
  return P->IsMenu() ? MenuTextOffset(P) : P->Control->CaptionIndent();
}

// Pads the glyph out to a column as wide as the menu item is high. With items 22 high and a glyph
// 16 wide, the left margin is 6.
void TdxBarOffice11Painter::EditMenuCaptionMargins(TdxBarItemControlDrawParams* P, RECT& R) {
  TCustomdxBarControl* W = P->Control->GetParent();
  R = RECT{(W ? MenuItemHeight(W) : 0) - P->Control->GlyphSize(P->GetViewSize()).cx, 0, 0, 0};
}

// Indents just a progress item without a glyph in a real submenu, where it has to line up with the
// text of its neighbours. In other cases the result is 0.
int TdxBarOffice11Painter::ProgressLeftIndent(TdxBarItemControlDrawParams* P) {
  auto* SubMenu = dynamic_cast<TdxBarSubMenuControl*>(P->Control->GetParent());
  return P->IsMenu() && !P->ShowsGlyph() && SubMenu ? MenuTextIndent(SubMenu) : 0;
}

void TdxBarOffice11Painter::CalcMenuMetrics(TcxCanvas* Canvas, int TextSize, int& ArrowHeight, int& ArrowWidth) {
  TdxBarFlatPainter::CalcMenuMetrics(Canvas, TextSize, ArrowHeight, ArrowWidth);
  // The flat painter's arrow width is kept and its height replaced by the expand bitmap's height
  // plus 2. When there is no bitmap, or its size cannot be read, 16 stands in and the row is 18
  // high.
  BITMAP Info{};
  if (Office11SubMenuExpandBitmap && GetObjectW(Office11SubMenuExpandBitmap, sizeof Info, &Info))
    ArrowHeight = Info.bmHeight + 2;
  else
    ArrowHeight = 16 + 2;
}

// DrawMenuBorder works out the same sum, caption height plus 5, for the area it paints; the two
// must stay equal or the strip and the items below it drift apart.
int TdxBarOffice11Painter::TearOffBarHeight(TdxBarSubMenuControl* SubMenu) {
  return SubMenu->GetTearOffCaptionHeight() + 5;
}

void TdxBarOffice11Painter::TearOffGripRect(TdxBarSubMenuControl* SubMenu, RECT& R) {
  (void)SubMenu;
  // DrawMenuBorder uses the sides and top of this result and then sets the bottom itself from the
  // caption height.
  InflateRect(&R, -2, -4);
}

// The box draws the mark out to the bar's edge, past the flat painter's rectangle, so the hit area
// grows to cover those pixels too. Plain and floating bars keep the flat rectangle.
void TdxBarOffice11Painter::MarkHitRect(TCustomdxBarControl* BarControl, RECT& R) {
  TdxBarFlatPainter::MarkHitRect(BarControl, R);
  if (IsPlainBar(BarControl)) return;
  if (BarControl->IsDockedVertically()) {
    --R.left;
    ++R.right;
    R.bottom += 2;
  } else if (BarControl->IsDockedHorizontally()) {
    --R.top;
    R.right += 2;
    ++R.bottom;
  }
}

// ---- items

void TdxBarOffice11Painter::DrawSelectionFrame(HDC DC, const RECT& R) { Office11FrameSelection(DC, R); }

// PaintType 1 stands for a menu item, as in DrawGlyphFrame. Outside menus an idle button gets the
// frame of its brush; in menus an unselected one gets a fixed brush even when it is down; what
// remains gets the selection frame.
void TdxBarOffice11Painter::DrawFlatButtonBorder(TdxBarItemControl* Control, HDC DC, HBRUSH Brush, int PaintType,
                                                 bool Selected, bool Down, const RECT& R) {
  if (PaintType != 1 && !Selected && !Down)
    FrameItemRect(Control, DC, R, Brush, false);
  else if (PaintType == 1 && !Selected)
    FrameWithBrush(DC, R, Office11Brush15);
  else
    Office11FrameSelection(DC, R);
}

void TdxBarOffice11Painter::DrawButtonFrame(TdxBarItemControl* Control, HDC DC, const RECT& R, bool Enabled,
                                            bool Selected, bool Pressed) {
  // Selection is tested before Enabled, so a selected disabled button still looks selected.
  // Pressed has an effect in that first branch alone.
  TCustomdxBarControl* W = Control->GetParent();
  RECT Inner = Inflated(R, -1, -1);
  if (Selected) {
    Office11FrameSelection(DC, R);
    FillRect(DC, &Inner, Pressed ? W->FaceBrush() : W->SelectedBrush());
  } else if (Enabled) {
    FrameWithBrush(DC, R, W->BackgroundBrush());
    FillRect(DC, &Inner, Office11Brush27);
  } else {
    FrameRectSolid(DC, R, Office11Color32);
    FillSysColor(DC, Inner, COLOR_BTNFACE);
  }
}

void TdxBarOffice11Painter::DrawGlyphFrame(TdxBarItemControl* Control, HDC DC, HBRUSH Brush, bool NeedBorder,
                                           const RECT& R, int PaintType, bool CheckMark,
                                           const TdxBarGlyphState& State) {
  bool Menu = PaintType == 1;
  // A control with its own style brush, or a selected check mark in a menu that is not down, gets
  // a plain fill with no gradient and no frame. The return keeps the later steps from painting
  // over it.
  if (Control->HasStyleBrush() || (Menu && State.Selected && CheckMark && !State.Down)) {
    FillRect(DC, &R, Brush);
    return;
  }
  bool Active = State.Down || State.Selected || State.Pressed;
  // On a vertical bar the gradient runs across the button, following the direction of the bar's
  // own gradient. A control without a parent gets the top-to-bottom form.
  bool Horizontal = Control->GetParent() && Control->GetParent()->IsVertical();
  // An open owner takes the bar gradient colours instead of the highlight. FillPopupOwnerLink
  // continues with one of these two colours, which makes the button and its popup look like one
  // piece.
  if (IsDropDownOwner(Control) && State.DroppedDown && !State.Down) {
    PaintGradientRect(DC, R, Office11Color1, Office11Color2, Horizontal);
  } else if (!Menu && Active) {
    TColor Start, End;
    SelectionGradientColors(Control, State.Pressed || State.Down, State.Selected, Start, End);
    PaintGradientRect(DC, R, Start, End, Horizontal);
  } else {
    FillItemRect(Control, DC, R, Brush, Active);
  }
  // Selection alone draws no frame here in a menu, because DrawMenuGlyphArea frames the full row.
  if (State.Down || (State.Selected && !Menu) || State.DroppedDown) {
    // Dropped-down comes first, since its frame has to take account of the opened window. Next, a
    // selected control or a button that is down gets the selection frame; other controls that are
    // down or dropped get a separate brush.
    auto* Button = dynamic_cast<TdxBarButtonControl*>(Control);
    if (State.DroppedDown)
      FramePopupExceptOwnerLink(Control->GetParent(), DC, Control->OpenedWindow(), Control, R);
    else if (State.Selected || (Button && Button->IsDown()))
      Office11FrameSelection(DC, R);
    else
      FrameWithBrush(DC, R, Office11Brush22);
  } else if (NeedBorder) {
    FrameItemRect(Control, DC, R, Brush, Active);
  }
}

void TdxBarOffice11Painter::DrawMenuGlyphArea(TdxBarButtonLikeControlDrawParams* P, const RECT& R) {
  TdxBarItemControl* C = P->Control;
  TCustomdxBarControl* W = C->GetParent();
  HDC DC = P->Canvas->DeviceContext();
  bool Selected = P->DrawSelected;
  RECT Glyph;
  // Glyph is filled in by this call. The rest of the method paints around that cell and leaves the
  // cell itself alone, so it neither covers nor replaces the glyph.
  MenuGlyphRect(R, W->GetIconAreaWidth(), Glyph);
  if (Selected) {
    DrawSelectionFrame(DC, R);
  } else {
    HRGN Saved;
    bool HadRgn;
    SaveDCClipping(DC, Saved, HadRgn);
    RECT Inner = Inflated(R, -1, -1);
    // Cutting the inside out of the clip leaves a one-pixel ring, so an unselected row gets its
    // border in the background brush without the inside being painted twice.
    ExcludeClipRect(DC, Inner.left, Inner.top, Inner.right, Inner.bottom);
    FillItemRect(C, DC, R, W->BackgroundBrush(), false);
    RestoreDCClipping(DC, Saved, HadRgn);
  }
  RECT Inner = Inflated(R, -1, -1);
  HBRUSH Brush = W->SelectedBrush();
  // The two-pixel column and the last patch share this edge, so they meet without a gap: a glyph
  // ending at 23 gives patches 23 to 25 and 25 to the inner right side.
  int ColumnRight = Glyph.right + 2;
  FillItemRect(C, DC, RECT{Glyph.right, Inner.top, ColumnRight, Inner.bottom}, Brush, Selected);
  // A glyph cell as tall as the row has nothing above or below it, and the tests skip those empty
  // strips.
  if (Glyph.top > Inner.top) FillItemRect(C, DC, RECT{Glyph.left, Inner.top, Glyph.right, Glyph.top}, Brush, Selected);
  if (Glyph.bottom < Inner.bottom)
    FillItemRect(C, DC, RECT{Glyph.left, Glyph.bottom, Glyph.right, Inner.bottom}, Brush, Selected);
  FillItemRect(C, DC, RECT{ColumnRight, Inner.top, Inner.right, Inner.bottom}, Brush, Selected);
}

void TdxBarOffice11Painter::DrawDropDownArrow(HDC DC, const RECT& R, int Orientation, bool Selected, bool Enabled,
                                              bool Flat, TColor Color) {
  (void)Flat, (void)Color;
  // Orientation 1 selects one arrow direction and any other value the other. The Color argument is
  // ignored because the Office 11 routine gets just the enabled and selected states.
  Office11DrawArrowInRect(DC, R, Orientation == 1, Enabled, Selected);
}

void TdxBarOffice11Painter::DrawDropDownArrowSized(HDC DC, const RECT& R, int Orientation, int Size, bool Selected,
                                                   bool Enabled, bool Flat, TColor Color) {
  (void)Flat, (void)Color;
  Office11DrawSizedArrow(DC, R, Orientation == 1, Size, Selected, Enabled);
}

void TdxBarOffice11Painter::DrawSeparatorItemBackground(TdxBarItemControlDrawParams* P, const RECT& R) {
  // The control is lent a temporary style brush for the inherited call, which puts the band colour
  // behind the separator.
  HBRUSH Band = BarCreateSolidBrush(Office11Color2);
  HBRUSH Own = P->Control->ExchangeStyleBrush(Band);
  try {
    TdxBarFlatPainter::DrawSeparatorItemBackground(P, R);
  } catch (...) {
    // The control's own brush must go back before the band is deleted, here and on the normal
    // path, or the control would be left holding a dead GDI handle.
    P->Control->ExchangeStyleBrush(Own);
    BarDeleteObject(Band);
    throw;
  }
  P->Control->ExchangeStyleBrush(Own);
  BarDeleteObject(Band);
}

// ---- menus

void TdxBarOffice11Painter::FillMenuBackground(TdxBarSubMenuControl* SubMenu, TcxCanvas* Canvas, TColor Color,
                                               HBRUSH Brush, const RECT& R) {
  TBitmap* Picture = SubMenu->BackgroundPicture();
  // A background picture replaces the columns drawn below, so the flat painter handles the whole
  // area.
  if (Picture && !Picture->GetEmpty()) {
    TdxBarFlatPainter::FillMenuBackground(SubMenu, Canvas, Color, Brush, R);
    return;
  }
  HDC DC = Canvas->DeviceContext();
  HRGN Saved;
  bool HadRgn;
  SaveDCClipping(DC, Saved, HadRgn);
  // The rectangles below start at fixed columns, not at R.left, and may reach outside R. The clip
  // holds the painting to the part asked for.
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  // B is the width of the icon column. C is a second column, as wide as an item is high, present
  // just in quick-customizing windows and otherwise 0.
  int B = MenuTextIndent(SubMenu), C = 0;
  if (IsQuickCustomizingWindow(SubMenu)) {
    C = SubMenu->GetTextSize();
    AdjustMenuItemHeight(C);
  }
  bool NonRecent = SubMenu->GetNonRecent();
  TColor C1 = NonRecent ? Office11Color1Dark : Office11Color1, C2 = NonRecent ? Office11Color2Dark : Office11Color2;
  // The gradient is measured from 0 to B even when R starts further right, so a partial repaint
  // gives each column the same colour as a full one.
  PaintTwoStageGradient(DC, RECT{0, R.top, B, R.bottom}, C1, C2, true);
  if (C > 0) PaintRectSolid(DC, RECT{B, R.top, B + C, R.bottom}, C2);
  // With B 24 and C 20 the text area starts at 44; if R ends at or before 44 it is empty and
  // skipped.
  RECT Rest{B + C, R.top, R.right, R.bottom};
  if (!RectIsEmpty(Rest)) FillRect(DC, &Rest, Brush);
  RestoreDCClipping(DC, Saved, HadRgn);
}

void TdxBarOffice11Painter::DrawMenuBorder(TdxBarSubMenuControl* SubMenu, HDC DC, const RECT& R) {
  FrameWithBrush(DC, R, Office11Brush19);
  RECT Link = SubMenu->OwnerLinkRect(false);
  // Drawn after the frame, so that the stretch touching the owner is painted over and the menu
  // opens into the control it dropped from.
  if (!RectIsEmpty(Link)) FillRect(DC, &Link, Office11Brush20);
  if (!SubMenu->GetShowsTearOffBar()) return;
  RECT Inner = Inflated(R, -1, -1);
  int H = SubMenu->GetTearOffCaptionHeight() + 5;
  RECT Area{Inner.left, Inner.top, Inner.right, Inner.top + H};
  FrameWithBrush(DC, Area, Office11Brush20);
  RECT Top{Area.left, Area.top + 1, Area.right, Area.top + 3},
      Bottom{Area.left, Area.bottom - 2, Area.right, Area.bottom - 1};
  FillRect(DC, &Top, Office11Brush20);
  FillRect(DC, &Bottom, Office11Brush20);
  RECT Bar = Area;
  // The grip rectangle sets the sides and top, and the next line the bottom. With a caption height
  // of 7 the area is 12 high and the bar covers rows 4 to 11, which leaves the frame's bottom row
  // below it.
  TearOffGripRect(SubMenu, Bar);
  Bar.bottom = Bar.top + SubMenu->GetTearOffCaptionHeight();
  FillTearOffBar(SubMenu, DC, Bar);
}

void TdxBarOffice11Painter::DrawMenuClientBorder(TdxBarSubMenuControl* SubMenu, HDC DC, HBRUSH Brush, const RECT& R) {
  (void)Brush;
  if (HasMenuPicture(SubMenu)) {
    FrameWithBrush(DC, R, Office11Brush20);
    return;
  }
  RECT Top{R.left, R.top, R.right, R.top + 1}, Right{R.right - 1, R.top, R.right, R.bottom},
      Bottom{R.left, R.bottom - 1, R.right, R.bottom};
  FillRect(DC, &Top, Office11Brush20);
  FillRect(DC, &Right, Office11Brush20);
  FillRect(DC, &Bottom, Office11Brush20);
  // The left edge takes the first colour of the icon column's gradient, so the column seems to
  // reach the menu frame. It stops one pixel short of the top and bottom lines, which keep their
  // corners.
  PaintRectSolid(DC, RECT{R.left, R.top + 1, R.left + 1, R.bottom - 1}, Office11Color1);
}

void TdxBarOffice11Painter::FillTearOffBar(TdxBarSubMenuControl* SubMenu, HDC DC, const RECT& R) {
  // State 1 is the hot state; any other value draws the plain bar.
  bool Hot = SubMenu->GetTearOffState() == 1;
  RECT Dots = R;
  if (Hot) {
    Office11FrameSelection(DC, R);
    RECT Inner = Inflated(R, -1, -1);
    FillRect(DC, &Inner, Office11Brush21);
    int Shrink = RectWidth(Inner) / 4;
    Dots = RECT{Inner.left + Shrink, R.top + 2, Inner.right - Shrink, R.bottom - 2};
  } else {
    FillRect(DC, &R, Office11Brush30);
    // The extra 2 makes up for the frame inside which the hot branch measures. For a bar 102 wide
    // both branches put the dots between 26 and 76, so they do not jump when the mouse enters.
    int Shrink = (RectWidth(R) + 2) / 4;
    Dots = RECT{R.left + Shrink, R.top + 2, R.right - Shrink, R.bottom - 2};
  }
  DrawGripDots(SubMenu, DC, false, Dots);
}

void TdxBarOffice11Painter::DrawExpandArrows(TdxBarSubMenuControl* SubMenu, HDC DC, bool Hot, const RECT& R) {
  (void)SubMenu, (void)Hot;
  // Without the bitmap nothing is drawn, though CalcMenuMetrics still reserves its 18-pixel row.
  if (!Office11SubMenuExpandBitmap) return;
  TBitmap* Glyph = TBitmap::Create();
  try {
    // The glyph object gets a copy of the shared bitmap, so freeing it afterwards leaves the
    // shared handle usable for the next paint.
    Glyph->SetHandle(CopyBitmapHandle(Office11SubMenuExpandBitmap));
    DrawBitmapGlyph(DC, ExpandGlyphRect(R), Glyph, true);
  } catch (...) {
    Free(Glyph);
    throw;
  }
  Free(Glyph);
}

void TdxBarOffice11Painter::DrawListBoxBorder(HDC DC, TColor Color, const RECT& R) {
  (void)Color;
  FrameWithBrush(DC, R, Office11Brush19);
  FrameWithBrush(DC, Inflated(R, -1, -1), Office11Brush20);
}

void TdxBarOffice11Painter::DrawPopupFrame(TCustomdxBarControl* BarControl, HDC DC, const RECT& R) {
  (void)BarControl;
  FrameWithBrush(DC, R, Office11Brush19);
}

void TdxBarOffice11Painter::FillPopupOwnerLink(TCustomdxBarControl* BarControl, HDC DC, TdxBarItemControl* Control,
                                               const RECT& LinkRect, const RECT& FramedRect) {
  if (!Control || !IsDropDownOwner(Control)) {
    TdxBarFlatPainter::FillPopupOwnerLink(BarControl, DC, Control, LinkRect, FramedRect);
    return;
  }
  // A wide link lies above or below the control and a tall one beside it, so the comparison uses
  // the matching axis. For a button from 0 to 22 with a link at row 21, 21 is past the middle at
  // 11 and the second gradient colour is used; a link at the top gets the first. That is the
  // colour the owner's gradient has at that edge.
  bool FarSide = RectWidth(LinkRect) > RectHeight(LinkRect) ? LinkRect.top > (FramedRect.top + FramedRect.bottom) / 2
                                                            : LinkRect.left > (FramedRect.left + FramedRect.right) / 2;
  PaintRectSolid(DC, LinkRect, FarSide ? Office11Color2 : Office11Color1);
}

// ---- docks and toolbars

void TdxBarOffice11Painter::FillBackground(TdxDockControl* Site, HDC DC, TColor Color, HBRUSH Brush,
                                           const RECT& ClientRect, const RECT& Source, const RECT& R) {
  (void)Color, (void)Brush;
  TBitmap* Cache = Site ? Site->BackgroundCache() : nullptr;
  // With no site or no cache bitmap nothing is painted, and the brush and colour passed in are not
  // used as a substitute.
  if (!Cache) return;
  // The gradient is painted once and then copied. Size and colours are not compared here, so the
  // cache must be emptied when either changes for a new gradient to appear.
  if (Cache->GetEmpty()) {
    Cache->SetSize(RectWidth(ClientRect), RectHeight(ClientRect));
    TColor C1, C2;
    DockColors(Site, C1, C2);
    PaintGradientRect(Cache->GetCanvas()->GetHandle(), RECT{0, 0, RectWidth(ClientRect), RectHeight(ClientRect)}, C1,
                      C2, true);
  }
  // Source names the place in the dock and R the place on the target, so a toolbar can copy the
  // piece of dock that lies behind it.
  BitBlt(DC, R.left, R.top, RectWidth(R), RectHeight(R), Cache->GetCanvas()->GetHandle(), Source.left, Source.top,
         SRCCOPY);
}

void TdxBarOffice11Painter::FillDockedBarBackground(TCustomdxBarControl* BarControl, HDC DC, TColor Color, HBRUSH Brush,
                                                    const RECT& Origin, const RECT& R) {
  // Plain bars and bars with a picture have no gradient of their own, and the flat painter fills
  // them.
  if (IsPlainBar(BarControl) || BarControl->HasBackgroundPicture()) {
    TdxBarFlatPainter::FillDockedBarBackground(BarControl, DC, Color, Brush, Origin, R);
    return;
  }
  HRGN Saved;
  bool HadRgn;
  SaveDCClipping(DC, Saved, HadRgn);
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  // The gradient covers the whole bar, moved by Origin into the target's coordinates, while the
  // clip limits the output to R. Measuring it over R instead would restart the gradient in each
  // item.
  RECT G = BarGradientRect(BarControl);
  OffsetRect(&G, Origin.left, Origin.top);
  PaintTwoStageGradient(DC, G, Office11Color1, Office11Color2, BarControl->IsDockedVertically());
  RestoreDCClipping(DC, Saved, HadRgn);
}

void TdxBarOffice11Painter::FillBarBitmapBackground(TCustomdxBarControl* BarControl, HDC DC, TColor Color, HBRUSH Brush,
                                                    const RECT& Origin, const RECT& R) {
  if (BarControl->IsCustomizingPopup() || BarControl->HasBackgroundPicture()) {
    TdxBarFlatPainter::FillBarBitmapBackground(BarControl, DC, Color, Brush, Origin, R);
    return;
  }
  HRGN Saved;
  bool HadRgn;
  SaveDCClipping(DC, Saved, HadRgn);
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  // Spans the whole client area for the same reason; R affects just the clip.
  PaintGradientRect(DC, ClientRectOf(BarControl), Office11Color1, Office11Color2, false);
  RestoreDCClipping(DC, Saved, HadRgn);
}

void TdxBarOffice11Painter::FillQuickPopupFrame(TCustomdxBarControl* BarControl, HDC DC) {
  // Fills just the strip shared with the owner. When the popup has no such strip the rectangle is
  // empty and nothing is drawn.
  RECT Link = BarControl->OwnerLinkRect(false);
  if (!RectIsEmpty(Link)) FillRect(DC, &Link, Office11Brush20);
}

void TdxBarOffice11Painter::DrawBarSeparator(TCustomdxBarControl* BarControl, HDC DC, bool Across, HBRUSH Brush,
                                             const RECT& R) {
  // The lines below cover two rows or columns, so the item background has to be laid first under
  // the rest of R.
  BarControl->FillItemBackground(DC, R, Brush, clNone, true);
  int M = SeparatorMargin();
  RECT Band = R;
  if (Across) {
    // The light line sits one pixel down and right of the dark one, which gives an etched look.
    // For R from 0 to 100 wide with top 10 and a margin of 2, the dark line runs 3 to 96 on row 12
    // and the light one 4 to 97 on row 13. The other branch does the same turned on its side.
    InflateRect(&Band, 0, -M);
    RECT Dark{Band.left + 3, Band.top, Band.right - 4, Band.top + 1};
    RECT Light{Band.left + 4, Band.top + 1, Band.right - 3, Band.top + 2};
    FillRect(DC, &Dark, Office11Brush15);
    FillRect(DC, &Light, Office11Brush16);
  } else {
    InflateRect(&Band, -M, 0);
    RECT Dark{Band.left, Band.top + 3, Band.left + 1, Band.bottom - 4};
    RECT Light{Band.left + 1, Band.top + 4, Band.left + 2, Band.bottom - 3};
    FillRect(DC, &Dark, Office11Brush15);
    FillRect(DC, &Light, Office11Brush16);
  }
}

// Paints a part of the bar window as if the dock showed through. A bar without a dock site gets
// the solid first dock colour.
void TdxBarOffice11Painter::FillDockUnder(TCustomdxBarControl* BarControl, HDC DC, const RECT& R) {
  TdxDockControl* Site = BarControl->GetDockSite();
  if (!Site) {
    PaintRectSolid(DC, R, Office11Color3);
    return;
  }
  RECT Source = R;
  // Turns window coordinates into dock coordinates: column 0 of a bar placed at 40 reads the dock
  // at column 40.
  OffsetRect(&Source, BarControl->GetLeft(), BarControl->GetTop());
  Site->FillBackground(DC, R, clNone, nullptr, Source);
}

// Draws the docked bar's edges as well as the grip. The shadow brush is made once here, lent to
// the box routine and freed on both the normal and the failing path.
void TdxBarOffice11Painter::DrawGrip(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  HBRUSH Shadow = BarCreateSolidBrush(Office11Color11);
  try {
    bool Horizontal = !BarControl->IsDockedVertically();
    // A main menu has no box; the two-pixel strips reserved by DockedBarBorderSizes show the dock
    // along its long sides.
    if (BarControl->IsMainMenuBar()) {
      if (Horizontal) {
        FillDockUnder(BarControl, DC, RECT{R.left, R.top, R.right, R.top + 2});
        FillDockUnder(BarControl, DC, RECT{R.left, R.bottom - 2, R.right, R.bottom});
      } else {
        FillDockUnder(BarControl, DC, RECT{R.left, R.top, R.left + 2, R.bottom});
        FillDockUnder(BarControl, DC, RECT{R.right - 2, R.top, R.right, R.bottom});
      }
    } else if (BarBorderStyleOf(BarOf(BarControl)) == bbsSingle) {
      if (Horizontal)
        DrawHorizontalBarBox(BarControl, DC, Shadow, R);
      else
        DrawVerticalBarBox(BarControl, DC, Shadow, R);
    }
    auto* Toolbar = dynamic_cast<TdxBarControl*>(BarControl);
    // The grip appears just on toolbars that can dock. It is drawn after the box, whose edge
    // strips it must not lie under.
    if (Toolbar && Toolbar->CanDock()) {
      // For a horizontal bar 26 high, Inner runs from row 2 to 24 and the grip from 5 to 21. The
      // offset and width move it along the bar's length.
      RECT Inner = Inflated(R, -2, -2), Grip = Inner;
      if (Horizontal) {
        Grip.left = Inner.left + GripOffset();
        Grip.right = Grip.left + GripWidth(BarControl);
        InflateRect(&Grip, 0, -3);
      } else {
        Grip.top = Inner.top + GripOffset();
        Grip.bottom = Grip.top + GripWidth(BarControl);
        InflateRect(&Grip, -3, 0);
      }
      DrawGripDots(BarControl, DC, Horizontal, Grip);
    }
    (void)Brush;
  } catch (...) {
    BarDeleteObject(Shadow);
    throw;
  }
  BarDeleteObject(Shadow);
}

void TdxBarOffice11Painter::DrawHorizontalBarBox(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Shadow,
                                                 const RECT& W) {
  // The window keeps two columns on the left and one row on top for the dock; the box takes the
  // rest, with its shadow on the last row. A 200 by 26 window puts the box at 2, 1, 200, 26. The
  // numbers beside the steps follow the drawing order.
  const int L = W.left, T = W.top, R = W.right, B = W.bottom;
  const int M = BarControl->MarkExtent();
  const bool Mark = BarControl->HasMark();
  TColor S, Shade, E, Z;
  MarkColors(BarControl, S, Shade, E, Z);
  TdxDockControl* Site = BarControl->GetDockSite();
  TColor D1, D2;
  DockColors(Site, D1, D2);
  RECT SiteRect = Site ? Site->GetClientRect() : W;
  int SiteX = BarControl->GetLeft();
  // The dock's gradient changes from column to column, so the blend colour is looked up at the
  // bar's own position within the dock.
  auto D = [&](int X) { return GradientColorAt(SiteRect, SiteX + X, D1, D2, true); };
  RECT GR = BarGradientRect(BarControl);
  // Gives the bar's gradient colour at a row, so that blended pixels match the strips painted by
  // Bar.
  auto G = [&](int Y) { return GradientColorAt(GR, Y, Office11Color1, Office11Color2, false); };
  auto Dock = [&](RECT Rc) { FillDockUnder(BarControl, DC, Rc); };
  auto Bar = [&](RECT Rc) {
    // Very short bars can make a strip empty, and those are skipped. The origin is zero because
    // the strips are already in window coordinates.
    if (!RectIsEmpty(Rc)) FillDockedBarBackground(BarControl, DC, clNone, nullptr, RECT{0, 0, 0, 0}, Rc);
  };
  const TColor C12 = Office11Color12;
  Dock(RECT{L, T, L + 2, B});  // 1
  const int L1 = L + 2, T1 = T + 1;
  Dock(RECT{L1, T, R, T + 1});           // 2
  Dock(RECT{L1, B - 2, L1 + 1, B - 1});  // 3
  Dock(RECT{L1 + 1, B - 1, L1 + 2, B});
  Bar(RECT{L1, T1 + 2, L1 + 1, B - 3});                              // 4
  Pixel(DC, L1 + 1, B - 3, C12);                                     // 5
  Pixels(DC, {{L1, B - 3}, {L1 + 1, B - 2}}, Half(D(L1), C12));      // 6
  // The two pixels beside the missing top-left corner are half dock and half bar; together with
  // the corner pixels of the last step they round the box.
  Pixels(DC, {{L1, T1 + 1}, {L1 + 1, T1}}, Half(D(L1), G(T1 + 1)));  // 7
  Bar(RECT{L1 + 2, T1, R - 2 - M, T1 + 1});                          // 8
  if (Mark) {                                                        // 9
    Pixels(DC, {{R - M - 1, T1}, {R - 2, T1 + 1}}, E);
    Pixel(DC, R - M - 2, T1, Half(E, G(T1 + 1)));
    Pixels(DC, {{R - 2, T1}, {R - 1, T1 + 1}}, Half(E, D(R)));
  } else {  // 9'
    Pixels(DC, {{R - 2, T1}, {R - 1, T1 + 1}}, Half(D(R), G(T1 + 1)));
  }
  if (!Mark) {  // 10
    Bar(RECT{R - 2, T1 + 1, R - 1, B - 2});
    Bar(RECT{R - 1, T1 + 2, R, B - 1});
  } else {  // 11
    HRGN Saved;
    bool HadRgn;
    SaveDCClipping(DC, Saved, HadRgn);
    // Collects the strips of the mark that lie on the box edge. DrawMarkBackground paints the
    // inside, so it is kept out of this region.
    HRGN Region = BarCreateRectRgn(R - M, T1, R - 2, T1 + 1);
    for (RECT Part :
         {RECT{R - 2, T1 + 2, R, B - 2}, RECT{R - M - 1, B - 1, R - 2, B}, RECT{R - M, B - 2, R - 1, B - 1}}) {
      HRGN P = BarCreateRectRgn(Part);
      // Combining copies the part into the region, so the part can be deleted at once.
      CombineRgn(Region, Region, P, RGN_OR);
      BarDeleteObject(P);
    }
    // The region is intersected with the present clip, not put in its place, so painting stays
    // within what the caller allowed.
    ExtSelectClipRgn(DC, Region, RGN_AND);
    // One gradient over the full mark area, seen through the region, gives the separate strips
    // matching colours; a gradient per strip would start afresh in each.
    PaintTwoStageGradient(DC, RECT{R - M - 1, T1, R, B}, S, Z, false);
    RestoreDCClipping(DC, Saved, HadRgn);
    BarDeleteObject(Region);
    Pixels(DC, {{R - 1, B - 2}, {R - 2, B - 1}}, Half(Z, D(R)));
  }
  Bar(RECT{L1 + 2, B - 2, R - 2 - M, B - 1});  // 12
  if (Mark) {                                  // 13
    Pixels(DC, {{R - M - 2, B - 1}, {R - M - 1, B - 2}}, Half(Z, C12));
    Pixel(DC, R - M - 2, B - 2, C12);
    // The shadow stops where the mark begins. In a window 200 wide with a mark of 12 it runs from
    // 4 to 186.
    RECT Line{L1 + 2, B - 1, R - M - 2, B};
    if (!RectIsEmpty(Line)) FillRect(DC, &Line, Shadow);
  } else {  // 13'
    // Must follow step 10, whose outer strip also fills the pixel at R - 1, B - 2.
    Pixels(DC, {{R - 2, B - 1}, {R - 1, B - 2}}, Half(C12, D(R)));
    Pixel(DC, R - 2, B - 2, C12);
    RECT Line{L1 + 2, B - 1, R - 2, B};
    if (!RectIsEmpty(Line)) FillRect(DC, &Line, Shadow);
  }
  for (POINT P : {POINT{L1, T1}, POINT{R - 1, T1}, POINT{L1, B - 1}, POINT{R - 1, B - 1}})  // 14
    Dock(RECT{P.x, P.y, P.x + 1, P.y + 1});
}

void TdxBarOffice11Painter::DrawVerticalBarBox(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Shadow, const RECT& W) {
  // The horizontal box turned on its side: two dock rows at the top, one dock column at the left
  // and the shadow in the last column. A 26 by 200 window puts the box at 1, 2, 26, 200.
  const int L = W.left, T = W.top, R = W.right, B = W.bottom;
  const int M = BarControl->MarkExtent();
  const bool Mark = BarControl->HasMark();
  TColor S, Shade, E, Z;
  MarkColors(BarControl, S, Shade, E, Z);
  TColor D, D2;
  // One dock colour is enough here, because DockColors gives left and right docks the same colour
  // at both ends.
  DockColors(BarControl->GetDockSite(), D, D2);
  RECT GR = BarGradientRect(BarControl);
  // The bar's gradient runs across a vertical bar, so the lookup goes by column instead of row.
  auto G = [&](int X) { return GradientColorAt(GR, X, Office11Color1, Office11Color2, true); };
  auto Dock = [&](RECT Rc) { FillDockUnder(BarControl, DC, Rc); };
  auto Bar = [&](RECT Rc) {
    if (!RectIsEmpty(Rc)) FillDockedBarBackground(BarControl, DC, clNone, nullptr, RECT{0, 0, 0, 0}, Rc);
  };
  const TColor C12 = Office11Color12;
  Dock(RECT{L, T, R, T + 2});  // 1
  const int T1 = T + 2;
  Dock(RECT{L, T1, L + 1, B});  // 2
  const int L1 = L + 1;
  Bar(RECT{L1, T1 + 2, L1 + 1, B - 2 - M});  // 3
  Bar(RECT{L1 + 2, T1, R - 2, T1 + 1});
  Pixel(DC, R - 2, T1 + 1, C12);                             // 4
  Pixels(DC, {{R - 2, T1}, {R - 1, T1 + 1}}, Half(D, C12));  // 5
  Pixels(DC, {{L1, T1 + 1}, {L1 + 1, T1}}, Half(D, G(L1)));  // 6
  if (Mark) {                                                // 7
    Pixel(DC, L1, B - M - 2, Half(E, G(L1 + 1)));
    Pixels(DC, {{L1, B - M - 1}, {L1 + 1, B - 2}}, E);
    Pixels(DC, {{L1, B - 2}, {L1 + 1, B - 1}}, Half(E, D));
  } else {  // 7'
    Pixels(DC, {{L1, B - 2}, {L1 + 1, B - 1}}, Half(D, G(L1 + 1)));
  }
  Bar(RECT{R - 2, T1 + 2, R - 1, B - 2 - M});     // 8
  if (!Mark) Bar(RECT{L1 + 2, B - 1, R - 1, B});  // 9
  if (Mark) {                                     // 10
    HRGN Saved;
    bool HadRgn;
    SaveDCClipping(DC, Saved, HadRgn);
    // As in the horizontal box, the region holds the mark's edge strips and leaves out its inside.
    HRGN Region = BarCreateRectRgn(L1, B - M, L1 + 1, B - 2);
    for (RECT Part :
         {RECT{L1 + 2, B - 2, R - 2, B}, RECT{R - 2, B - M, R - 1, B - 1}, RECT{R - 1, B - M - 1, R, B - 2}}) {
      HRGN P = BarCreateRectRgn(Part);
      CombineRgn(Region, Region, P, RGN_OR);
      BarDeleteObject(P);
    }
    ExtSelectClipRgn(DC, Region, RGN_AND);
    PaintTwoStageGradient(DC, RECT{L1, B - M - 1, R, B}, S, Z, true);
    RestoreDCClipping(DC, Saved, HadRgn);
    BarDeleteObject(Region);
    Pixels(DC, {{R - 1, B - 2}, {R - 2, B - 1}}, Half(Z, D));
  } else {  // 11
    Bar(RECT{L1 + 1, B - 2, R - 2, B - 1});
  }
  if (Mark) {  // 12
    Pixels(DC, {{R - 2, B - M - 1}, {R - 1, B - M - 2}}, Half(Z, C12));
    Pixel(DC, R - 2, B - M - 2, C12);
    RECT Line{R - 1, T1 + 2, R, B - M - 2};
    if (!RectIsEmpty(Line)) FillRect(DC, &Line, Shadow);
  } else {  // 12'
    // Must follow step 9, whose strip also fills the pixel at R - 2, B - 1.
    Pixels(DC, {{R - 2, B - 1}, {R - 1, B - 2}}, Half(C12, D));
    Pixel(DC, R - 2, B - 2, C12);
    RECT Line{R - 1, T1 + 2, R, B - 2};
    if (!RectIsEmpty(Line)) FillRect(DC, &Line, Shadow);
  }
  for (POINT P : {POINT{L1, T1}, POINT{R - 1, T1}, POINT{L1, B - 1}, POINT{R - 1, B - 1}})  // 13
    Dock(RECT{P.x, P.y, P.x + 1, P.y + 1});
}

void TdxBarOffice11Painter::DrawGripDots(TCustomdxBarControl* BarControl, HDC DC, bool Horizontal, const RECT& R) {
  (void)BarControl;
  Office11DrawGripDots(DC, R, Horizontal);
}

void TdxBarOffice11Painter::DrawMarkBackground(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  TColor S, Shade, E, Z;
  MarkColors(BarControl, S, Shade, E, Z);
  RECT G = R;
  bool Vertical = BarControl->IsDockedVertically();
  // Plain bars have no box edge to join, so their mark is a gradient over exactly R.
  if (!IsPlainBar(BarControl)) {
    RECT GR = BarGradientRect(BarControl);
    if (!Vertical) {
      BarControl->FillItemBackground(DC, RECT{R.left, R.top, R.left + 2, R.bottom}, Brush, clNone, true);
      // The first two columns stay bar background and the gradient is stretched two rows beyond R
      // at both ends, to run on into the edge strips drawn by the box. For R of 180, 0, 198, 22 it
      // is measured over 182, -2, 198, 24. Vertical bars swap the axes.
      G = RECT{R.left + 2, R.top - 2, R.right, R.bottom + 2};
      Pixel(DC, R.left + 1, R.top, Half(E, GradientColorAt(GR, R.top + 2, Office11Color1, Office11Color2, false)));
    } else {
      BarControl->FillItemBackground(DC, RECT{R.left, R.top, R.right, R.top + 2}, Brush, clNone, true);
      G = RECT{R.left - 2, R.top + 2, R.right + 2, R.bottom};
      Pixel(DC, R.left, R.top + 1, Half(E, GradientColorAt(GR, R.left + 2, Office11Color1, Office11Color2, true)));
    }
  }
  PaintTwoStageGradient(DC, G, S, Z, Vertical);
}

void TdxBarOffice11Painter::DrawMarkContent(TCustomdxBarControl* BarControl, HDC DC, const RECT& R) {
  bool Plain = IsPlainBar(BarControl);
  // Plain bars draw no edge around the mark, so the glyphs are moved by these amounts to sit
  // properly inside R.
  int F = Plain ? 2 : 0, G = Plain ? 1 : 0;
  bool Vertical = BarControl->IsDockedVertically();
  // Draws a five-pixel line with a small triangle two rows below it, pointing down; on a vertical
  // bar the pair is turned to point right.
  auto Customize = [&](int X, int Y, TColor Color) {
    if (!Vertical) {
      PaintRectSolid(DC, RECT{X, Y, X + 5, Y + 1}, Color);
      POINT P[3] = {{X, Y + 3}, {X + 4, Y + 3}, {X + 2, Y + 5}};
      FillPolygonWithColors(DC, P, 2, Color, Color);
    } else {
      PaintRectSolid(DC, RECT{X, Y, X + 1, Y + 5}, Color);
      POINT P[3] = {{X + 3, Y}, {X + 3, Y + 4}, {X + 5, Y + 2}};
      FillPolygonWithColors(DC, P, 2, Color, Color);
    }
  };
  // Draws two small triangles four pixels apart, pointing right on a horizontal bar and down on a
  // vertical one.
  auto Chevrons = [&](int X, int Y, TColor Color) {
    for (int I = 0; I < 2; ++I) {
      int DX = Vertical ? 0 : 4 * I, DY = Vertical ? 4 * I : 0;
      POINT P[3];
      if (!Vertical) {
        P[0] = {X + DX, Y}, P[1] = {X + DX + 1, Y + 1}, P[2] = {X + DX, Y + 2};
      } else {
        P[0] = {X, Y + DY}, P[1] = {X + 1, Y + DY + 1}, P[2] = {X + 2, Y + DY};
      }
      FillPolygonWithColors(DC, P, 2, Color, Color);
    }
  };
  // Both glyphs are placed from the edges of R. On a bar that is not plain, an R of 12 by 22 puts
  // the line and triangle at 6, 14 and the chevrons at 5, 3.
  POINT CustomizeAt = Vertical ? POINT{R.right - G - 8, R.bottom - F - 6} : POINT{R.right - F - 6, R.bottom - G - 8};
  POINT ChevronsAt = Vertical ? POINT{R.left - F + 3, R.bottom - G - 7} : POINT{R.right - F - 7, R.top - G + 3};
  // The white copy goes first, one pixel down and right, and the black one over it. In the reverse
  // order the white would cut into the black glyph.
  for (int Pass = 0; Pass < 2; ++Pass) {
    int O = Pass == 0 ? 1 : 0;
    TColor Color = Pass == 0 ? Office11GlyphWhite : Office11GlyphBlack;
    Customize(CustomizeAt.x + O, CustomizeAt.y + O, Color);
    // The chevrons show just while the bar has items that do not fit or are hidden.
    if (BarControl->HasHiddenItems()) Chevrons(ChevronsAt.x + O, ChevronsAt.y + O, Color);
  }
}

void TdxBarOffice11Painter::RedrawMark(TCustomdxBarControl* BarControl) {
  TdxBarFlatPainter::RedrawMark(BarControl);
  // On a docked bar part of the mark belongs to the box in the window's edge, which a client
  // repaint does not reach, so the non-client area is repainted as well. A floating bar, or one
  // without a handle, is left out.
  if (BarControl->GetDockingStyle() != dsNone && BarControl->HandleAllocated())
    SendMessageW(BarControl->GetHandle(), WM_NCPAINT, 0, 0);
}

void TdxBarOffice11Painter::DrawCaptionButtonFace(TCustomdxBarControl* BarControl, HDC DC, int State, const RECT& R) {
  // State 0 blends into the caption, so the button shows no face until it is hot. State 1 gets the
  // lighter step of the highlight pair and other values the second colour.
  if (State == 0) {
    PaintRectSolid(DC, R, FloatingCaptionColor(BarControl, false));
    return;
  }
  Office11FrameSelection(DC, R);
  PaintRectSolid(DC, Inflated(R, -1, -1), State == 1 ? Office11Color23 : Office11Color24);
}

void TdxBarOffice11Painter::DrawFloatingBorder(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& Outer,
                                               const RECT& Inner) {
  RECT R = Outer;
  if (BarControl->IsCustomizingPopup()) {
    FrameWithBrush(DC, R, Office11Brush19);
    InflateRect(&R, -1, -1);
    // Fills the space between the outer line and the content with one-pixel rings. With Outer at 0
    // and Inner at 3, rings are drawn at 1 and 2 and the loop ends at 3. The empty test ends it
    // for windows too small to hold the rings.
    while (R.left < Inner.left && R.top < Inner.top && !RectIsEmpty(R)) {
      FrameWithBrush(DC, R, Brush);
      InflateRect(&R, -1, -1);
    }
    return;
  }
  // A floating toolbar has a fixed border of three rings, two dark and one light, whatever Inner
  // says.
  HBRUSH Dark = BarCreateSolidBrush(Office11Color17), Light = BarCreateSolidBrush(Office11Color18);
  FrameWithBrush(DC, R, Dark);
  InflateRect(&R, -1, -1);
  FrameWithBrush(DC, R, Dark);
  InflateRect(&R, -1, -1);
  FrameWithBrush(DC, R, Light);
  // Darkening the four corners of the light ring makes the inside look rounded.
  Pixels(DC, {{R.left, R.top}, {R.right - 1, R.top}, {R.left, R.bottom - 1}, {R.right - 1, R.bottom - 1}},
         Office11Color17);
  BarDeleteObject(Light);
  BarDeleteObject(Dark);
}

void TdxBarOffice11Painter::DrawFloatingCaption(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  (void)Brush;
  // The caller's brush is replaced by one in the bar's first gradient colour, freed on both paths
  // once the inherited drawing is done.
  HBRUSH Caption = BarCreateSolidBrush(Office11Color1);
  try {
    TdxBarFlatPainter::DrawFloatingCaption(BarControl, DC, Caption, R);
  } catch (...) {
    BarDeleteObject(Caption);
    throw;
  }
  BarDeleteObject(Caption);
}

// ---- edits and combos

void TdxBarOffice11Painter::DrawEditBorder(TdxBarEditLikeControlDrawParams* P, RECT& R) {
  HDC DC = P->Canvas->DeviceContext();
  // The first matching case wins, so a selected edit gets the selection frame even when it is
  // disabled. FramesWholeControl takes an edit out of both the disabled and the menu look.
  if (P->DrawSelected)
    Office11FrameSelection(DC, R);
  else if (!P->Enabled && !P->FramesWholeControl)
    FrameRectSolid(DC, R, Office11Color32);
  else if (!P->IsMenu() || P->FramesWholeControl)
    FrameItemRect(P->Control, DC, R, P->Control->GetParent()->BackgroundBrush(), false);
  else
    FrameWithBrush(DC, R, Office11Brush27);
  // R is handed back one pixel smaller, so the caller goes on drawing inside the border.
  InflateRect(&R, -1, -1);
}

void TdxBarOffice11Painter::DrawComboButtonFace(TdxBarEditLikeControlDrawParams* P, RECT& R, HBRUSH Brush) {
  HDC DC = P->Canvas->DeviceContext();
  if (P->DrawSelected) {
    // The selected frame lies one pixel outside R, over the edit's own border, and so the two
    // share one line. R then shrinks to one pixel inside its first size for the arrow.
    InflateRect(&R, 1, 1);
    Office11FrameSelection(DC, R);
    InflateRect(&R, -1, -1);
    TColor Start, End;
    SelectionGradientColors(P->Control, P->DroppedDown, true, Start, End);
    PaintGradientRect(DC, R, Start, End, false);
    InflateRect(&R, -1, -1);
    return;
  }
  auto* Edit = dynamic_cast<TdxBarCustomEditControl*>(P->Control);
  // An enabled edit frames its button in the colour of the text field, so the button seems to sit
  // inside the field; other controls use the brush passed in.
  HBRUSH Frame = P->Enabled && Edit ? Edit->GetEditBrush() : Brush;
  FrameWithBrush(DC, R, Frame);
  // One more column to the left of R takes the frame colour, which separates the button from the
  // text.
  RECT Column{R.left - 1, R.top, R.left, R.bottom};
  FillRect(DC, &Column, Frame);
  InflateRect(&R, -1, -1);
  if (P->Enabled && P->IsMenu())
    FillRect(DC, &R, Office11Brush27);
  else
    FillItemRect(P->Control, DC, R, Brush, !P->Enabled);
  // Moves the returned rectangle, not the face already painted, so the arrow drawn in it looks
  // pushed in while the list is open.
  if (P->DroppedDown) OffsetRect(&R, 1, 1);
}

void TdxBarOffice11Painter::PaintCalendarButton(TdxBarItem* Item, HDC DC, bool Pressed, const std::string& Text,
                                                const RECT& R) {
  // A null item, or one without a manager, counts as having no themes and takes the flat button.
  TdxBarManager* M = Item ? Item->GetBarManager() : nullptr;
  if (M && M->ThemesAvailable())
    PainterInstanceOf(TdxBarXPPainter::StaticClass())->PaintCalendarButton(Item, DC, Pressed, Text, R);
  else
    TdxBarFlatPainter::PaintCalendarButton(Item, DC, Pressed, Text, R);
}
