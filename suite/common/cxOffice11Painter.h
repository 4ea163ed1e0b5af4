// The Office 2003 look: the ultra-flat drawing in the Office 2003 scheme colours,
// gradient headers and cells, the style's expand buttons and size grip. Its
// scroll bars are the themed ones when the scroll bar theme is there, else the
// standard ones.
#pragma once

#include "suite/common/cxFlatPainters.h"

// Supplies the Office 2003 look by overriding colours, metrics and drawing steps that shared
// painting code asks for through virtual calls. A header drawn by the painter base, for example,
// takes its border sides and width from the overrides below, so layout and drawing change
// together. Instance hands out a pointer to const and the drawing methods are const, so a painting
// call passes what varies (canvas, rectangles, button state, colours) as arguments. The header
// tones are virtual as well, which lets a further derived look replace them without redrawing
// headers.
class TcxOffice11LookAndFeelPainter : public TcxUltraFlatLookAndFeelPainter {
  SONVELT_CLASS(TcxOffice11LookAndFeelPainter, TcxUltraFlatLookAndFeelPainter)
public:
  static const TcxOffice11LookAndFeelPainter* Instance();

  // Default arguments are taken from the static type of the pointer used for the call, not from
  // the override that runs. Keep them equal to those of the declaration being overridden, or the
  // same call would behave differently through a base pointer.
  void PaintCellContent(TcxCanvas* Canvas, RECT R, RECT TextR, TcxPaintButtonState State, TAlignment HAlign,
                        TcxAlignmentVert VAlign, bool MultiLine, bool EndEllipsis, const std::string& Text, TFont* Font,
                        TColor TextColor, TColor BackColor, TcxDrawBackgroundEvent CustomDraw = nullptr,
                        bool PlainFill = false) const override;
  void PaintNavigationButton(TcxCanvas* Canvas, RECT R, RECT ArrowR, bool Next,
                             TcxPaintButtonState State) const override;
  // The base's PaintRadioButton turns this answer into part of the radio glyph cache key, so it
  // selects glyphs as well as naming the style.
  TcxPainterStyle PainterStyle() const override;
  TColor StyleColor05() const override;
  TColor StyleColor06() const override;
  TColor StyleColor08() const override;
  TColor StyleColor09() const override;
  TColor StyleColor12() const override;
  TColor StyleColor13() const override;
  TColor StyleColor14() const override;
  TColor StyleColor16() const override;
  TColor HeaderBackColor() const override;
  TColor StyleColor27() const override;
  TColor StyleColor28() const override;
  TColor StyleColor29() const override;
  TColor StyleColor32() const override;
  TColor StyleColor33() const override;
  TColor StyleColor41() const override;
  TColor StyleColor43() const override;
  TColor StyleColor46() const override;
  TColor StyleColor48() const override;
  void PaintControlBorder(TcxCanvas* Canvas, RECT R) const override;
  TColor ButtonFaceColor(TcxPaintButtonState State) const override;
  // The base drawings ask for this with clDefault to colour the group chevrons, the filter close
  // cross, the navigation arrow and the rotated caption.
  TColor ButtonGlyphColor(TcxPaintButtonState State, TColor DefaultColor = clDefault) const override;
  void PaintButtonFrame(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const override;
  void PaintExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor Color = clDefault) const override;
  bool ExpandButtonBeforeContent() const override;
  void PaintSmallExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor BorderColor,
                              TColor Color = clDefault) const override;
  // The base answers 0 and draws no expand button, so this size and PaintExpandButton belong
  // together.
  int ExpandButtonExtent() const override;
  int SmallExpandButtonExtent() const override;
  TColor CheckFaceColor(TcxPaintButtonState State) const override;
  void PaintHeader(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Neighbours, TcxBorders Borders,
                   TcxPaintButtonState State, TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine,
                   bool ShowEndEllipsis, const std::string& Text, TFont* Font, TColor TextColor, TColor BkColor,
                   TcxDrawBackgroundEvent CustomDraw = nullptr) const override;
  void PaintHeaderBorder(TcxCanvas* Canvas, RECT R, TcxBorders Neighbours, TcxBorders Borders) const override;
  void PaintHeaderSection(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Borders, TcxPaintButtonState State,
                          TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis,
                          const std::string& Text, TFont* Font, TColor TextColor, TColor BkColor) const override;
  void PaintSortingMark(TcxCanvas* Canvas, RECT R, bool Ascending) const override;
  // This answer also affects layout: HeaderContentBounds widens a side that is asked for but
  // missing here by HeaderBorderWidth.
  TcxBorders HeaderBordersFor(TcxBorders Neighbours) const override;
  int HeaderBorderWidth() const override;
  bool HeaderHotTrack() const override;
  TColor FooterSeparatorLineColor() const override;
  void PaintScrollBarPart(TcxCanvas* Canvas, bool Horizontal, RECT R, TcxScrollBarPaintPart Part,
                          TcxPaintButtonState State) const override;
  void PaintSizeGrip(TcxCanvas* Canvas, RECT R, TColor BackColor = clDefault) const override;
  // Positions is a bit set in the base drawing: 1 puts an arrow on the left, 2 on the right, 3 on
  // both.
  void PaintMonthHeader(TcxCanvas* Canvas, RECT R, const std::string& Text, int Positions,
                        const TcxViewParams& ViewParams, int ArrowOffset) const override;
  void PaintSecondaryBorder(TcxCanvas* Canvas, RECT R) const override;
  void PaintNavigatorButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const override;
  void PaintPanelBackground(TcxCanvas* Canvas, TControl* Control, RECT R, TColor ColorFrom = clDefault,
                            TColor ColorTo = clDefault) const override;
  TColor StateFrameColor(TcxPaintButtonState State) const override;
  TColor FrameLightColor() const override;
  TColor FrameDarkColor() const override;
  TColor HotFrameColor() const override;

  // These four take no button state, so one painter gives the same tone for a normal, hot or
  // pressed header.
  virtual TColor HeaderShadeColor() const;
  virtual TColor HeaderDarkColor() const;
  virtual TColor HeaderMidColor() const;
  virtual TColor HeaderLightColor() const;
};

// Colours of the Office 2003 radio glyphs.
TColor Office11RadioFaceColor(TcxPaintButtonState State);
// Takes no state, unlike the face colour above, as the disabled state is already implied.
TColor Office11RadioDisabledColor();
TColor Office11RadioHotFrameColor();
