/*
 * Draws the bar system's docks, toolbars, menus, edits and extra items with the parts of the
 * current Windows visual style, and falls back to system colours or the base painter where a part
 * has no themed look. Constructing a painter measures the theme once into a record shared by the
 * whole process, and layout questions are answered from that record. Painting goes through small
 * helpers that look the theme up at every call and draw nothing without one, so many routines lay
 * a plain background first. Dock sites and status bars are composed once into a bitmap their
 * control owns and copied from there. Several edit and progress routines also shrink the rectangle
 * they are given to what is left inside the border.
 */
#include "suite/bars/BarXPPainter.h"

#include <vsstyle.h>
#include <vssym32.h>

#include <algorithm>

#include "framework/Bitmap.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarExtraDrawParams.h"
#include "suite/bars/BarFlatPainter.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarPainterUtils.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/Office11Drawing.h"
#include "suite/common/ThemeManager.h"
#include "suite/common/cxCanvas.h"

namespace {
// One record for all painters of the process: constructing any painter measures again and replaces
// what the others read.
TdxBarXPPainter::TMeasures SharedMeasures;

HTHEME Theme(TdxThemedObjectKind Kind) { return ThemeHandleFor(Kind); }

// Without a theme nothing is drawn and nothing is reported, so a caller that needs its area
// covered must fill it beforehand.
void DrawPart(TdxThemedObjectKind Kind, HDC DC, int Part, int State, const RECT& R) {
  if (HTHEME T = Theme(Kind)) UxDrawThemeBackground(T, DC, Part, State, R);
}

// The borders of a part's content rectangle within (0, 0, 100, 100).
RECT ContentMargins(TdxThemedObjectKind Kind, int Part, int State, const RECT& Default) {
  HTHEME T = Theme(Kind);
  RECT Bounds{0, 0, 100, 100}, Content;
  if (!T || FAILED(UxGetThemeBackgroundContentRect(T, nullptr, Part, State, Bounds, Content))) return Default;
  // The result holds four border widths, not a rectangle: a content of (3, 3, 97, 96) within the
  // 100 by 100 bounds gives left 3, top 3, right 3, bottom 4.
  return RECT{Content.left, Content.top, 100 - Content.right, 100 - Content.bottom};
}

// Default answers both for a missing theme and for a theme that fails to size the part, so callers
// can use the result unchecked.
SIZE PartSize(TdxThemedObjectKind Kind, int Part, int State, THEMESIZE SizeKind, SIZE Default) {
  HTHEME T = Theme(Kind);
  SIZE S{0, 0};
  if (!T || FAILED(UxGetThemePartSizeNoRect(T, nullptr, Part, State, SizeKind, S))) return Default;
  return S;
}

RECT ContentRectOf(TdxThemedObjectKind Kind, HDC DC, int Part, int State, const RECT& R) {
  HTHEME T = Theme(Kind);
  // Content starts as R, so without a theme the whole rectangle counts as content and no border is
  // taken off.
  RECT Content = R;
  if (T) UxGetThemeBackgroundContentRect(T, DC, Part, State, R, Content);
  return Content;
}
}  // namespace

TdxBarXPPainter::TdxBarXPPainter(TcxLookAndFeelPainterClass ASkinPainter) : TdxBarPainter(ASkinPainter) {
  MeasureTheme();
}

const TdxBarXPPainter::TMeasures& TdxBarXPPainter::Measures() { return SharedMeasures; }

void TdxBarXPPainter::MeasureTheme() {
  // The values gather in a local record and reach the shared one in a single assignment at the
  // end.
  TMeasures M;
  M.SeparatorWidth = PartSize(tokToolBar, TP_SEPARATOR, 1, TS_MIN, SIZE{6, 6}).cx;
  int Caption = GetSystemMetrics(SM_CYSMCAPTION);
  M.CaptionButtonSize = PartSize(tokWindow, WP_SMALLCLOSEBUTTON, 1, TS_TRUE, SIZE{Caption, Caption});
  RECT Split = ContentMargins(tokToolBar, TP_SPLITBUTTON, 1, RECT{3, 3, 3, 3});
  // The top and bottom borders together, so a glyph's height plus this gives the button's: the
  // default borders of 3 and 3 add 6.
  M.GlyphAreaExtra = Split.top + Split.bottom;
  // The default width of 0 marks the arrow as unmeasured; ComboArrowWidth then asks the base
  // painter instead.
  M.ComboArrowWidth = PartSize(tokComboBox, CP_DROPDOWNBUTTON, 1, TS_TRUE, SIZE{0, 0}).cx;
  M.EditBorderSizes = ContentMargins(tokEdit, EP_EDITTEXT, 1, RECT{2, 2, 2, 2});
  M.GripWidth = PartSize(tokRebar, RP_GRIPPER, 1, TS_TRUE, SIZE{3, 3}).cx;
  RECT Bar = ContentMargins(tokProgress, PP_BAR, 0, RECT{0, 0, 0, 0});
  // The chunk's height plus the bar's borders. With neither part measured this is 12 + 0 + 0 = 12.
  M.ProgressThickness = PartSize(tokProgress, PP_CHUNK, 0, TS_TRUE, SIZE{0, 12}).cy + Bar.left + Bar.right;
  M.SeparatorThickness = PartSize(tokToolBar, TP_SEPARATORVERT, 1, TS_TRUE, SIZE{2, 2}).cy;
  M.SizeGripSize =
      PartSize(tokStatus, SP_GRIPPER, 0, TS_TRUE, SIZE{GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL)});
  SharedMeasures = M;
}

// ---- class-level routines

void TdxBarXPPainter::DrawStatusBarBackground(TCustomdxBarControl* BarControl, HDC DC, const RECT& WindowRect,
                                              const RECT& Source, const RECT& R) {
  // The bitmap belongs to the bar control and is painted only while empty. After a change of size
  // or theme it must be emptied, or the old picture is copied on.
  TBitmap* Cache = BarControl->BackgroundCache();
  if (Cache->GetEmpty()) {
    Cache->SetSize(RectWidth(WindowRect), RectHeight(WindowRect));
    DrawPart(tokStatus, Cache->GetCanvas()->GetHandle(), 0, 0,
             RECT{0, 0, RectWidth(WindowRect), RectHeight(WindowRect)});
  }
  // The copy is one to one: only Source's left and top are used, the extent comes from R.
  BitBlt(DC, R.left, R.top, RectWidth(R), RectHeight(R), Cache->GetCanvas()->GetHandle(), Source.left, Source.top,
         SRCCOPY);
}

void TdxBarXPPainter::StatusGripSize(SIZE& Size) { Size = Measures().SizeGripSize; }

void TdxBarXPPainter::DrawStatusGripper(HDC DC, const RECT& R) { DrawPart(tokStatus, DC, SP_GRIPPER, 0, R); }

void TdxBarXPPainter::DrawDockRowLines(HDC DC, TdxBarDockingStyle SiteStyle,
                                       const std::vector<TdxBarDockRowInfo>& Rows) {
  bool Horizontal = SiteStyle == dsTop || SiteStyle == dsBottom;
  for (size_t I = 0; I < Rows.size(); ++I) {
    const TdxBarDockRowInfo& Row = Rows[I];
    // A row is judged by its first bar with a border, or by its first bar when none has one. It
    // therefore loses its lines when all its bars are borderless or when the judged bar is like a
    // status bar. A row without bars skips this test and keeps its lines.
    if (!Row.Bars.empty()) {
      TdxBar* Representative = Row.Bars.front();
      for (TdxBar* Bar : Row.Bars)
        if (BarBorderStyleOf(Bar) != bbsNone) {
          Representative = Bar;
          break;
        }
      if (BarBorderStyleOf(Representative) == bbsNone || IsStatusBarLike(Representative)) continue;
    }
    bool First = I == 0, Last = I + 1 == Rows.size();
    // Lines at the site's outer edges are left out. In a top site with two rows, the first row
    // gets only its shadow line at the bottom and the second only its highlight at the top, which
    // together form the groove between them. A left site still gets the trailing line of its last
    // row, and a right site the leading line of its first.
    bool Leading = !(First && (SiteStyle == dsTop || SiteStyle == dsLeft));
    bool Trailing = !(Last && (Horizontal || SiteStyle == dsRight));
    const RECT& R = Row.Bounds;
    if (Leading)
      FillSysColor(DC, Horizontal ? RECT{R.left, R.top, R.right, R.top + 1} : RECT{R.left, R.top, R.left + 1, R.bottom},
                   COLOR_BTNHIGHLIGHT);
    if (Trailing)
      FillSysColor(
          DC, Horizontal ? RECT{R.left, R.bottom - 1, R.right, R.bottom} : RECT{R.right - 1, R.top, R.right, R.bottom},
          COLOR_BTNSHADOW);
  }
}

// ---- items

void TdxBarXPPainter::DrawGlyphFrame(TdxBarItemControl* Control, HDC DC, HBRUSH Brush, bool NeedBorder, const RECT& R,
                                     int PaintType, bool CheckMark, const TdxBarGlyphState& State) {
  (void)NeedBorder;
  // A control with its own style brush, or a menu check mark that is not down and is selected or
  // non-recent, gets the plain brush and no theme part. ItemBackgroundBrush picks the menu's
  // selected brush for the selected case, so the two conditions must stay in step.
  if (Control->HasStyleBrush() ||
      (PaintType == 1 && CheckMark && !State.Down && (State.Selected || Control->IsNonRecent()))) {
    FillRect(DC, &R, Brush);
    return;
  }
  // The background goes down first because a theme's button face may be partly transparent or, in
  // its normal state, not drawn at all.
  FillItemRect(Control, DC, R, Brush, false);
  // Items of the main menu bar light up in the system highlight colour instead of a themed button;
  // the return keeps the theme part from covering it.
  if (HighlightsMenuBarItem(Control) && PaintType != 1 &&
      (State.Pressed || State.Selected || State.Down || State.DroppedDown)) {
    FillSysColor(DC, R, COLOR_HIGHLIGHT);
    return;
  }
  // A greyed button on a bar is drawn selected only when the keys stopped on it (the
  // mouse does not select one): lit as a hot one, its glyph and caption still
  // greyed, so that the keys' place shows. A menu lights the whole entry itself.
  const bool KeysOnGreyed = State.Selected && PaintType != 1;
  // The first match wins: a button that is down and under the selection shows 5 (checked), not 2
  // (hot), and a pressed one shows 3 even when down. A dropped-down split button does not take 5
  // for its main part; its arrow part shows the open state through DrawArrowPartBackground.
  int ThemeState = !Control->IsEnabled()                               ? (KeysOnGreyed ? 2 : 4)
                   : State.Pressed                                     ? 3
                   : State.Down || (State.DroppedDown && !State.Split) ? 5
                   : State.Selected                                    ? 2
                                                                       : 1;
  DrawPart(tokToolBar, DC, State.Split ? TP_SPLITBUTTON : TP_BUTTON, ThemeState, R);
}

void TdxBarXPPainter::DrawCheckMark(TdxBarItemControl* Control, HDC DC, int X, int Y, int Scale) {
  FlatPainterInstance()->DrawCheckMark(Control, DC, X, Y, Scale);
}

bool TdxBarXPPainter::HighlightsMenuBarItem(TdxBarItemControl* Control) {
  return Control && Control->IsInMainMenuBar();
}

void TdxBarXPPainter::DrawMarkBackground(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  BarControl->FillItemBackground(DC, R, Brush, clNone, true);
  RECT Part = R;
  auto* Toolbar = dynamic_cast<TdxBarControl*>(BarControl);
  // On a borderless bar the button is drawn 2 pixels short at both ends across the bar's
  // direction; the background above still fills the full R.
  if (Toolbar && BarBorderStyleOf(Toolbar->GetBar()) == bbsNone) {
    if (BarControl->IsDockedHorizontally())
      InflateRect(&Part, 0, -2);
    else
      InflateRect(&Part, -2, 0);
  }
  // Mark states 0, 1 and 2 become the theme's 1 (normal), 2 (hot) and 3 (pressed). The clamp keeps
  // other values within these, so 4 also draws as pressed.
  DrawPart(tokToolBar, DC, TP_BUTTON, std::clamp(BarControl->MarkButtonState(), 0, 2) + 1, Part);
}

void TdxBarXPPainter::FloatingCaptionTextOffset(TCustomdxBarControl* BarControl, int& TextStart, RECT& TextRect) {
  TextStart += 2;
  TextRect.right = BarControl->CaptionMarkButtonRect().left;
}

void TdxBarXPPainter::DrawEllipsisDot(TdxBarItemControlDrawParams* P, const RECT& R) {
  if (P->Enabled)
    FillSysColor(P->Canvas->DeviceContext(), R, COLOR_BTNTEXT);
  else
    TdxBarPainter::DrawEllipsisDot(P, R);
}

void TdxBarXPPainter::DrawMenuGlyphArea(TdxBarButtonLikeControlDrawParams* P, const RECT& R) {
  DrawMenuGlyphColumn(P, R, P->Control->GetParent()->BackgroundBrush());
}

HBRUSH TdxBarXPPainter::ItemBackgroundBrush(TdxBarItemControl* Control, int PaintType, const TdxBarGlyphState& State,
                                            bool CheckMark) {
  // The selected check mark of a menu takes the colour of the lit entry, so that its square does
  // not stand out from it. One that is down keeps the base painter's brush.
  if (PaintType == 1 && State.Selected && CheckMark && !State.Down) return Control->GetParent()->SelectedBrush();
  return TdxBarPainter::ItemBackgroundBrush(Control, PaintType, State, CheckMark);
}

// ---- docks and bars

void TdxBarXPPainter::FillBackground(TdxDockControl* Site, HDC DC, TColor Color, HBRUSH Brush, const RECT& ClientRect,
                                     const RECT& Source, const RECT& R) {
  (void)Color, (void)Brush;
  // Without a site there is no bitmap to compose in, and nothing is painted.
  TBitmap* Cache = Site ? Site->BackgroundCache() : nullptr;
  if (!Cache) return;
  if (Cache->GetEmpty()) {
    Cache->SetSize(RectWidth(ClientRect), RectHeight(ClientRect));
    HDC CacheDC = Cache->GetCanvas()->GetHandle();
    RECT Local{0, 0, RectWidth(ClientRect), RectHeight(ClientRect)};
    // The order matters: the face colour shows through where the rebar background is transparent
    // or missing, and the row lines must lie on top of both. As the lines are part of the bitmap,
    // a change of the rows shows only after the bitmap has been emptied.
    FillRect(CacheDC, &Local, GetSysColorBrush(COLOR_BTNFACE));
    DrawPart(tokRebar, CacheDC, 0, 1, Local);
    DrawDockRowLines(CacheDC, Site->GetDockingStyle(), Site->RowsForPainting());
  }
  BitBlt(DC, R.left, R.top, RectWidth(R), RectHeight(R), Cache->GetCanvas()->GetHandle(), Source.left, Source.top,
         SRCCOPY);
}

HBRUSH TdxBarXPPainter::ToolbarBrush(TCustomdxBarControl* BarControl) {
  TdxBarManager* M = BarControl ? BarControl->GetBarManager() : nullptr;
  // The manager's theme brush comes first; a missing bar control, manager or brush ends at the
  // button face colour. System colour brushes belong to Windows, so the caller must not delete the
  // result as its own.
  return M && M->ThemeBrush() ? M->ThemeBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

int TdxBarXPPainter::ComboArrowWidth(TCustomdxBarControl* BarControl, int Size) {
  int W = Measures().ComboArrowWidth;
  return W > 0 ? W : TdxBarPainter::ComboArrowWidth(BarControl, Size);
}

void TdxBarXPPainter::FillFloatingCaption(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  (void)Brush;
  TdxBarManager* M = BarControl->GetBarManager();
  // The caption follows the main form's activation, not that of the floating window itself;
  // without a manager it is drawn inactive.
  FillSysColor(DC, R, M && M->IsMainFormActive() ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
}

void TdxBarXPPainter::CaptionButtonSize(SIZE& Size) { Size = Measures().CaptionButtonSize; }

void TdxBarXPPainter::DrawBarSeparator(TCustomdxBarControl* BarControl, HDC DC, bool Across, HBRUSH Brush,
                                       const RECT& R) {
  BarControl->FillItemBackground(DC, R, Brush, clNone, true);
  // Across selects the separator that lies as a horizontal line, which the theme calls
  // TP_SEPARATORVERT because it divides the buttons of a vertical bar.
  DrawPart(tokToolBar, DC, Across ? TP_SEPARATORVERT : TP_SEPARATOR, 1, R);
}

void TdxBarXPPainter::DrawFloatingCloseButton(TCustomdxBarControl* BarControl, HDC DC, const RECT& R) {
  DrawPart(tokWindow, DC, WP_SMALLCLOSEBUTTON, std::clamp(BarControl->CloseButtonState(), 0, 2) + 1, R);
}

void TdxBarXPPainter::DrawGrip(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  (void)Brush;
  RECT Inner = Inflated(R, -2, -2);
  auto* Toolbar = dynamic_cast<TdxBarControl*>(BarControl);
  // A bar that cannot dock has no grip, and neither has a window that is not a toolbar.
  if (!Toolbar || !Toolbar->CanDock()) return;
  RECT Strip = Inner;
  // The strip runs the full inner height on a horizontally docked bar and the full inner width
  // otherwise. Its thickness is set from the near edge, so any remaining space stays on the far
  // side.
  if (BarControl->IsDockedHorizontally()) {
    Strip.left = Inner.left + GripOffset();
    Strip.right = Strip.left + GripWidth(BarControl);
  } else {
    Strip.top = Inner.top + GripOffset();
    Strip.bottom = Strip.top + GripWidth(BarControl);
  }
  DrawPart(tokRebar, DC, BarControl->IsDockedVertically() ? RP_GRIPPERVERT : RP_GRIPPER, 1, Strip);
}

void TdxBarXPPainter::DrawFloatingBorder(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& Outer,
                                         const RECT& Inner) {
  FlatPainterInstance()->DrawFloatingBorder(BarControl, DC, Brush, Outer, Inner);
}

void TdxBarXPPainter::DrawMDIButton(TCustomdxBarControl* BarControl, int Button, const RECT& R, HDC DC, int State) {
  BarControl->FillItemBackground(DC, R, BarControl->ToolbarBrush(), clNone, true);
  static const int Parts[] = {WP_MDIMINBUTTON, WP_MDIRESTOREBUTTON, WP_MDICLOSEBUTTON};
  // The caller's states 1, 2 and 4 become the theme's 4 (disabled), 2 (hot) and 3 (pushed); all
  // others draw as normal.
  int ThemeState = State == 1 ? 4 : State == 2 ? 2 : State == 4 ? 3 : 1;
  // A Button outside 0 to 2 draws as the close button, which keeps the index within the table.
  DrawPart(tokWindow, DC, Parts[Button >= 0 && Button <= 2 ? Button : 2], ThemeState, R);
}

void TdxBarXPPainter::DrawButtonDropArrow(TdxBarButtonLikeControlDrawParams* P, const RECT& R) {
  // On a bar the theme's split-button part, drawn by DrawArrowPartBackground, brings its own
  // arrow. The menu variant there is a plain button without one, so the base painter has to add
  // it.
  if (P->IsMenu()) TdxBarPainter::DrawButtonDropArrow(P, R);
}

void TdxBarXPPainter::DrawArrowPartBackground(TdxBarButtonLikeControlDrawParams* P, const RECT& R, HBRUSH Brush) {
  TdxBarPainter::DrawArrowPartBackground(P, R, Brush);
  bool Menu = P->IsMenu();
  // The arrow is greyed when either the control or its drop-down is disabled. In a menu the
  // pressed and checked looks are left aside except for an open drop-down: with DrawDown and
  // DrawSelected set, a menu gives 2 where a bar gives 3.
  int State = !P->Enabled || !P->DropDownEnabled         ? 4
              : P->DroppedDown || (!Menu && P->DrawDown) ? 3
              : !Menu && P->Down                         ? 5
              : P->DrawSelected                          ? 2
                                                         : 1;
  DrawPart(tokToolBar, P->Canvas->DeviceContext(), Menu ? TP_BUTTON : TP_SPLITBUTTONDROPDOWN, State, R);
}

void TdxBarXPPainter::DrawComboButton(TdxBarEditLikeControlDrawParams* P, const RECT& R) {
  int State = !P->Enabled ? 4 : P->DroppedDown ? 3 : P->DrawSelected ? 2 : 1;
  HDC DC = P->Canvas->DeviceContext();
  HTHEME T = Theme(tokComboBox);
  // A theme may leave parts of the button transparent; the edit's own background goes under it so
  // that they match the field beside it.
  if (T && UxIsThemeBackgroundPartiallyTransparent(T, CP_DROPDOWNBUTTON, State))
    PaintRectSolid(DC, R, EditBackgroundColorFor(P));
  DrawPart(tokComboBox, DC, CP_DROPDOWNBUTTON, State, R);
}

// ---- menus

int TdxBarXPPainter::TearOffBarHeight(TdxBarSubMenuControl* SubMenu) { return SubMenu->GetTearOffCaptionHeight() + 1; }

void TdxBarXPPainter::MenuSeparatorRect(TdxBarSubMenuControl* SubMenu, TdxBarItemControl* Control, RECT& R,
                                        const RECT& ItemRect) {
  (void)SubMenu, (void)Control;
  R = ItemRect;
  // The separator lies directly above the item, outside ItemRect: with an item top of 40 and a
  // separator height of 6 it covers 34 to 40. The bottom must be set first, since the top is
  // counted from it.
  R.bottom = ItemRect.top;
  R.top = R.bottom - MenuGroupSeparatorHeight();
}

void TdxBarXPPainter::TearOffGripRect(TdxBarSubMenuControl* SubMenu, RECT& R) {
  (void)SubMenu;
  InflateRect(&R, -2, -2);
}

void TdxBarXPPainter::DrawMenuBorder(TdxBarSubMenuControl* SubMenu, HDC DC, const RECT& R) {
  FrameSysColor(DC, R, COLOR_BTNSHADOW);
  if (!SubMenu->GetShowsTearOffBar()) return;
  RECT Inner = Inflated(R, -1, -1);
  // The band is one pixel higher than the tear-off bar. For a caption height of 7,
  // TearOffBarHeight gives 8 and the band 9; TearOffGripRect then takes 2 off every side, leaving
  // 5 for the grip.
  RECT Band{Inner.left, Inner.top, Inner.right, Inner.top + TearOffBarHeight(SubMenu) + 1};
  FrameWithBrush(DC, Band, MenuBrush(SubMenu));
  RECT Grip = Band;
  TearOffGripRect(SubMenu, Grip);
  FillTearOffBar(SubMenu, DC, Grip);
}

void TdxBarXPPainter::DrawMenuClientBorder(TdxBarSubMenuControl* SubMenu, HDC DC, HBRUSH Brush, const RECT& R) {
  (void)Brush;
  FrameWithBrush(DC, R, MenuBrush(SubMenu));
}

void TdxBarXPPainter::DrawMenuSeparator(TdxBarSubMenuControl* SubMenu, TdxBarItemControl* Control, const RECT& R,
                                        TcxCanvas* Canvas) {
  // The fill is opaque above a non-recent item, except where the recent group changes; Control may
  // be null here and then counts as not opaque.
  bool Opaque = Control && Control->IsNonRecent() && !Control->GetRecentGroupChanged();
  FillItemRect(Control, Canvas->DeviceContext(), R, SubMenu->BackgroundBrush(), Opaque);
  DrawMenuSeparatorLine(Canvas, R);
}

void TdxBarXPPainter::DrawMenuSeparatorLine(TcxCanvas* Canvas, const RECT& R) {
  DrawPart(tokToolBar, Canvas->DeviceContext(), TP_SEPARATORVERT, 1, R);
}

// ---- edits

TColor TdxBarXPPainter::EditBackgroundColor(TdxBarItemControl* Control) {
  (void)Control;
  // State 1 is the theme's normal edit and state 4, used by the disabled variants below, its
  // disabled one.
  return XPEditBackColor(Theme(tokEdit), 1);
}

TColor TdxBarXPPainter::EditDisabledBackgroundColor(TdxBarItemControl* Control) {
  (void)Control;
  return XPEditBackColor(Theme(tokEdit), 4);
}

TColor TdxBarXPPainter::EditTextColor() { return XPEditTextColor(Theme(tokEdit), 1); }

TColor TdxBarXPPainter::EditDisabledTextColor() { return XPEditTextColor(Theme(tokEdit), 4); }

void TdxBarXPPainter::DrawEditBorder(TdxBarEditLikeControlDrawParams* P, RECT& R) {
  HDC DC = P->Canvas->DeviceContext();
  int State = EditThemeStateOfControl(P->Control);
  RECT Bounds = R;
  // R goes back to the caller as the inside of the border, while the painting below uses the
  // original bounds.
  R = ContentRectOf(tokEdit, DC, EP_EDITTEXT, State, Bounds);
  HRGN Saved;
  bool HadRgn;
  SaveDCClipping(DC, Saved, HadRgn);
  // With the inside clipped out, both branches touch only the border ring, so text or an edit
  // window already there does not flicker. The clipping has to be restored afterwards, or the
  // caller could not paint the content.
  ExcludeClipRect(DC, R.left, R.top, R.right, R.bottom);
  // An edit that is not selected blends into the bar: its border ring takes the background when it
  // is enabled outside a menu, or when it frames the whole control. A selected edit, or a disabled
  // one on a bar that does not frame the whole control, shows the themed border.
  if (!P->DrawSelected && ((P->Enabled && !P->IsMenu()) || P->FramesWholeControl))
    FillItemRect(P->Control, DC, Bounds, P->Control->GetParent()->BackgroundBrush(), P->Control->IsNonRecent());
  else
    DrawPart(tokEdit, DC, EP_EDITTEXT, State, Bounds);
  RestoreDCClipping(DC, Saved, HadRgn);
}

bool TdxBarXPPainter::EditGapOpaque(TdxBarEditLikeControlDrawParams* P) {
  return P->IsMenu() && (P->DrawSelected || P->Control->IsNonRecent());
}

HBRUSH TdxBarXPPainter::EditCaptionBrush(TdxBarItemControl* Control) {
  TdxBarItemControlDrawParams* P = Control->GetDrawParams();
  TCustomdxBarControl* W = Control->GetParent();
  return P->DrawSelected && P->IsMenu() ? W->SelectedBrush() : W->BackgroundBrush();
}

// ---- the extra items

void TdxBarXPPainter::DrawCustomColorButton(TdxBarColorComboControlDrawParams* P, const RECT& R) {
  TdxBarGlyphState State;
  State.Selected = P->DrawSelected;
  State.Pressed = P->Pressed;
  DrawGlyphFrame(P->Control, P->Canvas->DeviceContext(), P->Control->GetParent()->BackgroundBrush(), true, R, 0, true,
                 State);
  // The dots come after the frame, whose background fill would otherwise cover them.
  DrawEllipsisDots(P, R);
}

void TdxBarXPPainter::DrawCustomButtonSurround(TdxBarItemControlDrawParams* P, const RECT& R) {
  FrameItemRect(P->Control, P->Canvas->DeviceContext(), R, P->Control->GetParent()->BackgroundBrush(), false);
}

void TdxBarXPPainter::DrawDropDownSysPanel(HWND DropDown, bool WithPanel, int Corner, RECT& GripRect, RECT& CloseRect,
                                           bool Tracking, bool MouseOver) {
  // The window DC reaches the non-client area, where the panel lies, and its origin is the
  // window's top left corner. Drawing therefore uses window coordinates, while GripRect and
  // CloseRect are returned in screen coordinates. Both ways out must release the DC.
  HDC DC = GetWindowDC(DropDown);
  RECT Screen;
  GetWindowRect(DropDown, &Screen);
  GripRect = CloseRect = Screen;
  RECT W{0, 0, RectWidth(Screen), RectHeight(Screen)};
  RECT Client;
  GetClientRect(DropDown, &Client);
  POINT ClientOrigin{0, 0};
  ClientToScreen(DropDown, &ClientOrigin);
  // The border width is read from the left side, because at the top or bottom the panel may add to
  // the distance.
  int B = ClientOrigin.x - Screen.left;
  FrameSysColor(DC, W, COLOR_BTNSHADOW);
  if (!WithPanel) {
    // Without a panel both rectangles are empty, so no point can hit the grip or the close button.
    GripRect = CloseRect = RECT{0, 0, 0, 0};
    ReleaseDC(DropDown, DC);
    return;
  }
  InflateRect(&W, -B, -B);
  int H = DropDownSysPanelHeight();
  bool Bottom = Corner == 2 || Corner == 3;
  if (Bottom) {
    W.top = W.bottom - H + 1;
    FillSysColor(DC, RECT{W.left, W.top - 1, W.right, W.top}, COLOR_BTNSHADOW);
  } else {
    W.bottom = W.top + H - 1;
    FillSysColor(DC, RECT{W.left, W.bottom, W.right, W.bottom + 1}, COLOR_BTNSHADOW);
  }
  HRGN Saved;
  bool HadRgn;
  SaveDCClipping(DC, Saved, HadRgn);
  RECT Grip = W;
  DrawXPSizeGrip(DC, Grip, Corner);
  // The grip, and below it the close button, are drawn first and then clipped out, so that the
  // face fill at the end covers the rest of the panel without painting over them.
  ExcludeClipRect(DC, Grip.left, Grip.top, Grip.right, Grip.bottom);
  // The grip's hit area reaches 2 pixels beyond its picture, but is held within the panel's
  // height. The offset to screen coordinates comes after that, since W is in window coordinates.
  InflateRect(&Grip, 2, 2);
  Grip.top = std::max(Grip.top, W.top);
  Grip.bottom = std::min(Grip.bottom, W.bottom);
  OffsetRect(&Grip, Screen.left, Screen.top);
  GripRect = Grip;
  RECT Close = W;
  DrawXPCloseButton(DC, Close, Tracking || MouseOver, Tracking && MouseOver, Corner);
  ExcludeClipRect(DC, Close.left, Close.top, Close.right, Close.bottom);
  OffsetRect(&Close, Screen.left, Screen.top);
  CloseRect = Close;
  FillSysColor(DC, W, COLOR_BTNFACE);
  RestoreDCClipping(DC, Saved, HadRgn);
  LONG Style = GetWindowLongW(DropDown, GWL_STYLE);
  // With both scroll bars shown, a square stays free where they meet, and it is filled here. It
  // ends at W.top - 1, just above the shadow line: with W.top 183 and a scroll bar height of 17 it
  // covers 165 to 182. It lies outside the panel, after the clipping is restored.
  if (Bottom && (Style & WS_HSCROLL) && (Style & WS_VSCROLL)) {
    int SX = GetSystemMetrics(SM_CXVSCROLL), SY = GetSystemMetrics(SM_CYHSCROLL);
    FillSysColor(DC, RECT{W.right - SX, W.top - 1 - SY, W.right, W.top - 1}, COLOR_BTNFACE);
  }
  ReleaseDC(DropDown, DC);
}

int TdxBarXPPainter::DropDownSysPanelHeight() {
  SIZE Close, Grip;
  XPCloseButtonSize(Close);
  XPSizeGripSize(Grip);
  // The panel must hold the taller of the two parts with its margin: a close button of 14 and a
  // grip of 16 give max(18, 17) = 18.
  return std::max(Close.cy + 4, Grip.cy + 1);
}

void TdxBarXPPainter::PaintCalendarButton(TdxBarItem* Item, HDC DC, bool Pressed, const std::string& Text,
                                          const RECT& R) {
  (void)Item;
  FillSysColor(DC, R, COLOR_WINDOW);
  // A button at rest is drawn hot (2) rather than normal (1), because themes commonly leave a
  // normal toolbar button without a visible face.
  DrawPart(tokToolBar, DC, TP_BUTTON, Pressed ? 3 : 2, R);
  DrawCenteredText(DC, R, false, Text, Pressed ? 1 : 0);
}

void TdxBarXPPainter::DrawSpinButton(TdxBarSpinEditDrawParams* P, const RECT& R, int Button) {
  FillItemRect(P->Control, P->Canvas->DeviceContext(), R, P->Control->GetParent()->BackgroundBrush(), false);
  // Theme states start at 1, so a state of 0 is raised to normal.
  int State = std::max(SpinButtonState(P, Button), 1);
  // Buttons 1 and 3 draw the up arrow, all others the down arrow.
  DrawPart(tokSpin, P->Canvas->DeviceContext(), Button == 3 || Button == 1 ? SPNP_UP : SPNP_DOWN, State, R);
}

TColor TdxBarXPPainter::ProgressBarColor() {
  COLORREF Color;
  HTHEME T = Theme(tokProgress);
  // Color is read only after the theme has supplied it; otherwise the base painter's colour
  // stands.
  if (T && SUCCEEDED(UxGetThemeColor(T, PP_CHUNK, 0, TMT_FILLCOLOR, Color))) return static_cast<TColor>(Color);
  return TdxBarPainter::ProgressBarColor();
}

void TdxBarXPPainter::DrawProgressFrame(TdxBarProgressControlDrawParams* P, RECT& R) {
  int Part = P->PaintType == 2 ? PP_BARVERT : PP_BAR;
  HDC DC = P->Canvas->DeviceContext();
  HTHEME T = Theme(tokProgress);
  // Where the theme's bar lets the background through, the item's own background has to be laid
  // under it first.
  if (T && UxIsThemeBackgroundPartiallyTransparent(T, Part, 0))
    FillItemRect(P->Control, DC, R, P->Control->GetParent()->BackgroundBrush(), false);
  DrawPart(tokProgress, DC, Part, 0, R);
  // R shrinks to the inside of the frame and goes back to the caller, so that the chunks drawn
  // afterwards do not cover the border.
  R = ContentRectOf(tokProgress, DC, Part, 0, R);
}

void TdxBarXPPainter::DrawProgressChunks(TdxBarProgressControlDrawParams* P, const RECT& R, HBRUSH Brush) {
  (void)Brush;
  // At no progress the rectangle is empty and no chunk is drawn.
  if (!RectIsEmpty(R))
    DrawPart(tokProgress, P->Canvas->DeviceContext(), P->PaintType == 2 ? PP_CHUNKVERT : PP_CHUNK, 0, R);
}
