// The flat look (single-pixel bevels) and the ultra-flat look (one-pixel frames,
// hot tracking, highlight-tinted hot and pressed buttons).
#pragma once

#include "suite/common/cxLookAndFeelPainters.h"

// Describes the look as a set of const overrides: queries that give layout its widths, extents and
// offsets, and Paint methods that draw on the canvas passed in. The class declares no data fields
// of its own, so whatever varies, such as bounds, button state and borders, arrives as an
// argument. What it does not override, ButtonFaceColor and HeaderBordersFor among others, comes
// from TcxCustomLookAndFeelPainter.
class TcxFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
  SONVELT_CLASS(TcxFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
public:
  // Hands out a pointer to const, which is enough for callers because the overrides below are
  // const too. A static method is not virtual, so the class named in the call picks the look.
  static const TcxFlatLookAndFeelPainter* Instance();

  TcxPainterStyle PainterStyle() const override;
  // Goes with PaintControlBorder: a caller that sets aside this many pixels around its contents
  // relies on the painted border staying within them, so change the two together.
  int FrameBorderWidth() const override;
  void PaintControlBorder(TcxCanvas* Canvas, RECT R) const override;
  // C++ takes a default argument from the static type of the caller's pointer, not from the
  // object. Keep pbsNormal equal to the default in the other painter classes, or the same call
  // would ask about different states.
  int ButtonFrameWidth(TcxPaintButtonState State = pbsNormal) const override;
  int PressedTextOffset() const override;
  int ButtonCaptionIndent() const override;
  void PaintButtonFrame(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const override;
  bool ScrollButtonsHotTrack() const override;
  // Part and State come in with each call, so one part can be painted hot or pressed while the
  // others are painted normal.
  void PaintScrollBarPart(TcxCanvas* Canvas, bool Horizontal, RECT R, TcxScrollBarPaintPart Part,
                          TcxPaintButtonState State) const override;
  int ExpandButtonExtent() const override;
  // clDefault is a marker, not a real colour, so an implementation has to replace it with a colour
  // of its own before drawing.
  void PaintExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor Color = clDefault) const override;
  void PaintCheckBorder(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const override;
  // Neighbours and Borders have the same type, so swapping them still compiles; keep the order
  // when calling or overriding.
  void PaintHeaderBorder(TcxCanvas* Canvas, RECT R, TcxBorders Neighbours, TcxBorders Borders) const override;
  void PaintHeaderSectionBorder(TcxCanvas* Canvas, RECT R, TcxBorders Borders,
                                TcxPaintButtonState State) const override;
  void PaintSortingMark(TcxCanvas* Canvas, RECT R, bool Ascending) const override;
  int HeaderBorderWidth() const override;
  SIZE SortMarkExtent() const override;
  int FooterBorderWidth() const override;
  int FooterCellBorderWidth() const override;
  int FooterCellInset() const override;
  void PaintFooterBorder(TcxCanvas* Canvas, RECT R) const override;
  void PaintFooterCellBorder(TcxCanvas* Canvas, RECT R) const override;
  void PaintFilterDropDownButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, bool Active) const override;
  void PaintTabBorder(TcxCanvas* Canvas, RECT R, TcxBorder Side, TcxBorders Borders, bool Vertical) const override;
  void PaintTabsRoot(TcxCanvas* Canvas, RECT R, TcxBorders Borders, bool Vertical) const override;
  int TabBorderWidth() const override;
  void PaintSplitterBorder(TcxCanvas* Canvas, RECT R, const TcxViewParams& ViewParams, bool Horizontal) const override;
};

// A sibling of TcxFlatLookAndFeelPainter, not a descendant: a change made there does not reach
// this class, and a measure common to both looks has to be edited twice. It overrides all that the
// flat class overrides and adds colour queries, button group support and whole-header painting.
class TcxUltraFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
  SONVELT_CLASS(TcxUltraFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
public:
  static const TcxUltraFlatLookAndFeelPainter* Instance();

  TcxPainterStyle PainterStyle() const override;
  int FrameBorderWidth() const override;
  void PaintControlBorder(TcxCanvas* Canvas, RECT R) const override;
  int ButtonFrameWidth(TcxPaintButtonState State = pbsNormal) const override;
  // Face and glyph colours are separate queries that both depend on State, so ask both for the
  // same state or the glyph may not suit the face beneath it.
  TColor ButtonFaceColor(TcxPaintButtonState State) const override;
  TColor ButtonGlyphColor(TcxPaintButtonState State, TColor DefaultColor = clDefault) const override;
  int PressedTextOffset() const override;
  int ButtonCaptionIndent() const override;
  void PaintButtonFrame(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const override;
  bool ScrollButtonsHotTrack() const override;
  void PaintScrollBarPart(TcxCanvas* Canvas, bool Horizontal, RECT R, TcxScrollBarPaintPart Part,
                          TcxPaintButtonState State) const override;
  int ExpandButtonExtent() const override;
  void PaintExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor Color = clDefault) const override;
  void PaintCheckBorder(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const override;
  void PaintHeaderBorder(TcxCanvas* Canvas, RECT R, TcxBorders Neighbours, TcxBorders Borders) const override;
  void PaintHeaderSectionBorder(TcxCanvas* Canvas, RECT R, TcxBorders Borders,
                                TcxPaintButtonState State) const override;
  void PaintSortingMark(TcxCanvas* Canvas, RECT R, bool Ascending) const override;
  int HeaderBorderWidth() const override;
  SIZE SortMarkExtent() const override;
  // Overridden here along with FooterBordersFor, whereas the flat class leaves both to the base.
  TcxBorders HeaderBordersFor(TcxBorders Neighbours) const override;
  int FooterBorderWidth() const override;
  int FooterCellBorderWidth() const override;
  int FooterCellInset() const override;
  TcxBorders FooterBordersFor() const override;
  void PaintFooterBorder(TcxCanvas* Canvas, RECT R) const override;
  void PaintFooterCellBorder(TcxCanvas* Canvas, RECT R) const override;
  void PaintFilterDropDownButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, bool Active) const override;
  SIZE FilterCloseButtonExtent() const override;
  void PaintTabBorder(TcxCanvas* Canvas, RECT R, TcxBorder Side, TcxBorders Borders, bool Vertical) const override;
  void PaintTabsRoot(TcxCanvas* Canvas, RECT R, TcxBorders Borders, bool Vertical) const override;
  int TabBorderWidth() const override;
  void PaintSplitterBorder(TcxCanvas* Canvas, RECT R, const TcxViewParams& ViewParams, bool Horizontal) const override;
  TColor StyleColor32() const override;
  RECT ButtonFocusBounds(TcxCanvas* Canvas, RECT R) const override;
  // The RECT carries one border width per side, not coordinates, so it must not be passed on as
  // bounds.
  RECT ButtonGroupBorderWidths(int Count, int Index) const override;
  TcxPaintButtonState ButtonCrossState(TcxPaintButtonState State) const override;
  void PaintPlainButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, int Count, int Index,
                        TColor FrameColor) const override;
  void PaintGroupButtonFrame(TcxCanvas* Canvas, RECT R, bool Marked, bool Hot) const override;
  // CustomDraw is empty by default, so an implementation has to allow for a missing handler.
  void PaintHeaderWithTextBounds(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Neighbours, TcxBorders Borders,
                                 TcxPaintButtonState State, TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine,
                                 bool ShowEndEllipsis, const std::string& Text, TFont* Font, TColor TextColor,
                                 TColor BkColor, TcxDrawBackgroundEvent CustomDraw = nullptr) const override;
  void PaintHeaderSectionContent(TcxCanvas* Canvas, RECT R, RECT TextR, TcxPaintButtonState State, TAlignment HAlign,
                                 TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis, const std::string& Text,
                                 TFont* Font, TColor TextColor, TColor BkColor) const override;
  void PaintNavigationButton(TcxCanvas* Canvas, RECT R, RECT ArrowR, bool Next,
                             TcxPaintButtonState State) const override;
  void PaintNavigatorButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const override;

  // The ultra-flat frame colours.
  virtual TColor StateFrameColor(TcxPaintButtonState State) const;
  // These colour methods are virtual but not overrides: the family begins in this class, can be
  // called only through its type, and lets a derived look change the frame colours without
  // repainting everything itself.
  virtual TColor FrameLightColor() const;
  virtual TColor FrameDarkColor() const;
  virtual TColor HotFrameColor() const;
};
