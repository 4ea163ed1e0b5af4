// The themed look of the XP style: toolbars, docks, menus, buttons, edits, combos
// and the extra items are drawn with the parts of the desktop's visual style,
// falling back to system colours only where the theme has no colour. The manager
// chooses it only while visual styles are available (the Enhanced painter stands
// in otherwise). Each construction measures the theme sizes again into values all
// XP painters share; dock and status-bar backgrounds are drawn once into their
// owners' cached bitmaps and copied from there.
#pragma once

#include "suite/bars/BarPainter.h"

// Answers the size, colour and drawing questions of TdxBarPainter for this look. The inline size
// overrides that depend on the theme read Measures() at the moment of the call, so a new
// measurement changes their answers without touching the painter objects. Other overrides return
// fixed pixel counts or add to the base painter's answer. Code that keeps a computed size across a
// theme change has to ask for it again.
class TdxBarXPPainter : public TdxBarPainter {
  SONVELT_CLASS(TdxBarXPPainter, TdxBarPainter)
public:
  explicit TdxBarXPPainter(TcxLookAndFeelPainterClass ASkinPainter);
  // Delegates with a null skin painter, so both constructors run the same construction code.
  TdxBarXPPainter() : TdxBarXPPainter(nullptr) {}

  // The values measured from the theme at the last construction.
  struct TMeasures {
    // The numbers given here hold until a measurement replaces them. With 6, SeparatorSize() gives
    // 6 and SeparatorMargin() gives (6 - 1) / 2 = 2.
    int SeparatorWidth = 6;
    // Zero until measured, unlike the fields that start with a usable number.
    SIZE CaptionButtonSize{0, 0};
    int GlyphAreaExtra = 6;
    int ComboArrowWidth = 0;
    // Four thicknesses kept in a RECT, not a position: left, top, right and bottom each hold the
    // width of that side's border.
    RECT EditBorderSizes{2, 2, 2, 2};
    // With 3 here GripExtent() comes to 3 + 0 + 2 = 5 pixels.
    int GripWidth = 3;
    int ProgressThickness = 12;
    // Feeds both MenuGroupSeparatorHeight() and SeparatorItemHeight(), so the two heights stay
    // equal. It is separate from SeparatorWidth, which SeparatorSize() returns.
    int SeparatorThickness = 2;
    SIZE SizeGripSize{0, 0};
  };
  // Returns a reference to the shared record, not a snapshot. A caller that needs the same number
  // throughout a longer layout pass should copy it.
  static const TMeasures& Measures();
  static void MeasureTheme();

  // Routines every painter uses for status-bar-like bars while themes are on.
  static void DrawStatusBarBackground(TCustomdxBarControl* BarControl, HDC DC, const RECT& WindowRect,
                                      const RECT& Source, const RECT& R);
  static void StatusGripSize(SIZE& Size);
  static void DrawStatusGripper(HDC DC, const RECT& R);
  // The highlight and shadow lines between the rows of a dock site (its docking
  // style decides which rows have which lines).
  static void DrawDockRowLines(HDC DC, TdxBarDockingStyle SiteStyle, const std::vector<TdxBarDockRowInfo>& Rows);

  void DrawGlyphFrame(TdxBarItemControl* Control, HDC DC, HBRUSH Brush, bool NeedBorder, const RECT& R, int PaintType,
                      bool CheckMark, const TdxBarGlyphState& State) override;
  void DrawCheckMark(TdxBarItemControl* Control, HDC DC, int X, int Y, int Scale) override;
  bool FadesDisabledImages(TCustomdxBarControl* BarControl) override {
    (void)BarControl;
    return true;
  }
  bool HighlightsMenuBarItem(TdxBarItemControl* Control) override;
  void DrawMarkBackground(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) override;
  void FloatingCaptionTextOffset(TCustomdxBarControl* BarControl, int& TextStart, RECT& TextRect) override;
  // Scales with the dot: a dot of 2 pixels is lifted by 4.
  int EllipsisDotLift(int DotSize) override { return 2 * DotSize; }
  void DrawEllipsisDot(TdxBarItemControlDrawParams* P, const RECT& R) override;
  void DrawMenuGlyphArea(TdxBarButtonLikeControlDrawParams* P, const RECT& R) override;
  HBRUSH ItemBackgroundBrush(TdxBarItemControl* Control, int PaintType, const TdxBarGlyphState& State,
                             bool CheckMark) override;
  int DownGlyphOffset(TdxBarItemControl* Control) override {
    (void)Control;
    return 1;
  }
  // Complements DownGlyphOffset(): a control that is down gets 0 here because its one pixel comes
  // from there, and a control that is merely pressed gets its one pixel here. Changing one of the
  // two without the other makes the glyph jump between the states.
  int PressedGlyphOffset(TdxBarItemControl* Control, bool Down) override {
    (void)Control;
    return Down ? 0 : 1;
  }
  bool UsesIdleGlyphLook() const override { return true; }
  int GripOffset() const override { return 0; }
  // The grip itself, its offset and two more pixels. It goes through the virtual GripWidth() and
  // GripOffset(), so a descendant that overrides either gets a matching extent.
  int GripExtent(TCustomdxBarControl* BarControl) override { return GripWidth(BarControl) + GripOffset() + 2; }
  int GripWidth(TCustomdxBarControl* BarControl) override {
    (void)BarControl;
    return Measures().GripWidth;
  }
  // The base width depends on the manager; this look adds three pixels to it. The large arrow
  // below gets the same addition, so the two keep their difference from the base painter.
  int DropDownArrowWidth(TdxBarManager* Manager) override { return TdxBarPainter::DropDownArrowWidth(Manager) + 3; }
  int LargeDropDownArrowWidth(TdxBarManager* Manager) override {
    return TdxBarPainter::LargeDropDownArrowWidth(Manager) + 3;
  }
  void FillBackground(TdxDockControl* Site, HDC DC, TColor Color, HBRUSH Brush, const RECT& ClientRect,
                      const RECT& Source, const RECT& R) override;
  bool UsesThemeBackground() const override { return true; }
  HBRUSH ToolbarBrush(TCustomdxBarControl* BarControl) override;
  int ComboArrowWidth(TCustomdxBarControl* BarControl, int Size) override;
  // The integer division rounds down: a separator of 6 or 5 pixels has a margin of 2, one of 7 has
  // a margin of 3. It follows SeparatorSize(), so an override of that changes the margin too.
  int SeparatorMargin() override { return (SeparatorSize() - 1) / 2; }
  int SeparatorSize() override { return Measures().SeparatorWidth; }
  int BarBorderWidth() const override { return 0; }
  void FillFloatingCaption(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) override;
  bool FillsFloatingCaption() const override { return true; }
  void CaptionButtonSize(SIZE& Size) override;
  void DrawBarSeparator(TCustomdxBarControl* BarControl, HDC DC, bool Across, HBRUSH Brush, const RECT& R) override;
  void DrawFloatingCloseButton(TCustomdxBarControl* BarControl, HDC DC, const RECT& R) override;
  void DrawGrip(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) override;
  void DrawFloatingBorder(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& Outer,
                          const RECT& Inner) override;
  void DrawMDIButton(TCustomdxBarControl* BarControl, int Button, const RECT& R, HDC DC, int State) override;
  bool QuickPopupQuery() const override { return true; }
  bool HotTracksButtons() const override { return true; }
  int GlyphAreaExtraHeight() override { return Measures().GlyphAreaExtra; }
  // Asks the virtual height method instead of the measured value, so a descendant that overrides
  // the height keeps the extra area square.
  int GlyphAreaExtraWidth() override { return GlyphAreaExtraHeight(); }
  // Adds to the height the caller passes in, so calling it twice for one item makes the item two
  // pixels higher.
  void AdjustMenuItemHeight(int& Height) override { Height += 1; }
  void DrawButtonDropArrow(TdxBarButtonLikeControlDrawParams* P, const RECT& R) override;
  void DrawArrowPartBackground(TdxBarButtonLikeControlDrawParams* P, const RECT& R, HBRUSH Brush) override;
  int ComboButtonGap(TdxBarEditLikeControlDrawParams* P) override {
    (void)P;
    return 0;
  }
  void DrawComboButton(TdxBarEditLikeControlDrawParams* P, const RECT& R) override;
  // As the flat look: the closed face's text two pixels lower.
  void DrawComboListItem(TdxBarItemControl* Control, TdxBarCustomCombo* Combo, TcxCanvas* Canvas, bool Interior,
                         unsigned State, const RECT& R, int Index) override {
    (void)Control, (void)State;
    DrawComboEntryText(Combo, Canvas, Index, R, Interior ? 2 : 0);
  }
  int MenuScrollArrowOffset() const override { return 1; }
  int MenuGroupSeparatorHeight() override { return Measures().SeparatorThickness; }
  int TearOffBarHeight(TdxBarSubMenuControl* SubMenu) override;
  void MenuSeparatorRect(TdxBarSubMenuControl* SubMenu, TdxBarItemControl* Control, RECT& R,
                         const RECT& ItemRect) override;
  void TearOffGripRect(TdxBarSubMenuControl* SubMenu, RECT& R) override;
  void DrawMenuBorder(TdxBarSubMenuControl* SubMenu, HDC DC, const RECT& R) override;
  void DrawMenuClientBorder(TdxBarSubMenuControl* SubMenu, HDC DC, HBRUSH Brush, const RECT& R) override;
  void DrawMenuSeparator(TdxBarSubMenuControl* SubMenu, TdxBarItemControl* Control, const RECT& R,
                         TcxCanvas* Canvas) override;
  void DrawMenuSeparatorLine(TcxCanvas* Canvas, const RECT& R) override;
  HBRUSH MenuBrush(TdxBarSubMenuControl* SubMenu) override {
    (void)SubMenu;
    // The system owns this brush: callers paint with it but must not delete it.
    return GetSysColorBrush(COLOR_MENU);
  }
  TColor EditBackgroundColor(TdxBarItemControl* Control) override;
  TColor EditDisabledBackgroundColor(TdxBarItemControl* Control) override;
  TColor EditTextColor() override;
  TColor EditDisabledTextColor() override;
  // Overwrites the whole rectangle with the measured widths; whatever the caller had in it is
  // lost. The same widths serve each paint type.
  void EditBorderSizes(int PaintType, RECT& R) override { (void)PaintType, R = Measures().EditBorderSizes; }
  void DrawEditBorder(TdxBarEditLikeControlDrawParams* P, RECT& R) override;
  bool EditGapOpaque(TdxBarEditLikeControlDrawParams* P) override;
  int EditCaptionIndentNoGlyph(TdxBarItemControlDrawParams* P) override {
    (void)P;
    return 6;
  }
  int EditCaptionRightGap() override { return 5; }
  // Margins, not a rectangle to draw in: five pixels on the left and none on the other sides.
  void EditMenuCaptionMargins(TdxBarItemControlDrawParams* P, RECT& R) override { (void)P, R = RECT{5, 0, 0, 0}; }
  HBRUSH EditCaptionBrush(TdxBarItemControl* Control) override;
  void CustomButtonMargins(int PaintType, RECT& R) override { (void)PaintType, R = RECT{1, 1, 1, 1}; }
  void DrawCustomColorButton(TdxBarColorComboControlDrawParams* P, const RECT& R) override;
  void DrawCustomButtonSurround(TdxBarItemControlDrawParams* P, const RECT& R) override;
  void DrawDropDownSysPanel(HWND DropDown, bool WithPanel, int Corner, RECT& GripRect, RECT& CloseRect, bool Tracking,
                            bool MouseOver) override;
  int DropDownSysPanelHeight() override;
  bool CalendarIsFlat() const override { return true; }
  void PaintCalendarButton(TdxBarItem* Item, HDC DC, bool Pressed, const std::string& Text, const RECT& R) override;
  // No margins at all, so the spin buttons use the full area the caller sets aside for them.
  void SpinButtonMargins(int PaintType, RECT& R) override { (void)PaintType, R = RECT{0, 0, 0, 0}; }
  void DrawSpinButton(TdxBarSpinEditDrawParams* P, const RECT& R, int Button) override;
  TColor ProgressBarColor() override;
  int ProgressBarThickness() override { return Measures().ProgressThickness; }
  void DrawProgressFrame(TdxBarProgressControlDrawParams* P, RECT& R) override;
  void DrawProgressChunks(TdxBarProgressControlDrawParams* P, const RECT& R, HBRUSH Brush) override;
  int SeparatorItemHeight() override { return Measures().SeparatorThickness; }
};
