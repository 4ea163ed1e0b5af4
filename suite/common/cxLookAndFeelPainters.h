// The look-and-feel painters: one immutable singleton per visual look that draws
// the suite's standard elements (buttons, arrows, scroll bar parts, borders,
// check and radio marks, headers, footers, tabs, indicators, size grips...) on a
// TcxCanvas and answers the metrics and default colours of the look. A control
// holds the painter its look-and-feel chose and calls it on every paint.
//
// Every operation is virtual and const; a concrete painter overrides exactly the
// operations that differ in its look and inherits the rest. Rectangles are passed
// by value. clDefault as a colour argument lets the painter choose; a painter
// answering clDefault leaves the choice to the caller.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/Colors.h"
#include "framework/Delegate.h"
#include "framework/Label.h"
#include "framework/Object.h"
#include "suite/common/cxCanvas.h"

// Defines the drawing interface through which a control paints itself without knowing the active
// look. A control asks the painter for extents, border widths and inner bounds, lays out its
// elements, and then passes the resulting rectangles with a state to the matching paint operation.
// The look's colours come from virtual getters, so an override can change a drawing without
// replacing the code that draws it. Protected non-virtual helpers hold the pieces that several
// looks share. The enums and small records are the vocabulary both sides use, and the painter
// class declares no fields, so what varies between calls arrives as arguments.
class TBitmap;
class TControl;
class TCustomImageList;
class TFont;

// pbsDefault is the zero value, so a zero-initialised state is not pbsNormal. The two can look
// different: the Office 11 painter gives both the same face colour, but draws the pbsDefault frame
// through its inherited painter. A switch over the state has to consider all five values.
enum TcxPaintButtonState { pbsDefault, pbsNormal, pbsHot, pbsPressed, pbsDisabled };
enum TcxPaintArrowDirection { padUp, padDown, padLeft, padRight };
// The part names fit a vertical bar. Orientation travels separately as a Horizontal or Vertical
// argument, so the same value serves both kinds of bar. The zero value sppNone stands for no part.
enum TcxScrollBarPaintPart { sppNone, sppLineUp, sppLineDown, sppThumb, sppPageUp, sppPageDown };
// The numbering runs parallel to TcxLookAndFeelKind only for the first three values. cpsNative
// takes 3 here, so cpsOffice11 is 4 while lfOffice11 is 3. A cast between the two enums would give
// a wrong kind; convert with PainterStyleToKind.
enum TcxPainterStyle { cpsFlat, cpsStandard, cpsUltraFlat, cpsNative, cpsOffice11 };
enum TcxLookAndFeelKind { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };
// The first two values match false and true, and cbsGrayed is the third state a bool cannot carry.
// That is why PaintCheckButton takes this enum while PaintCheckButtonFor takes a plain bool.
enum TcxCheckBoxState { cbsUnchecked, cbsChecked, cbsGrayed };
// The order is top, bottom, centre, so vaCenter is 2 and not the middle value. Code that maps by
// number, such as a table indexed by alignment, has to follow this order.
enum TcxAlignmentVert { vaTop, vaBottom, vaCenter };

// A handler that may paint a cell's background itself (answers true when it did).
using TcxDrawBackgroundEvent = TDelegate<bool(TcxCanvas* Canvas, const RECT& R)>;

// Size and borders of a navigation button's arrow area.
struct TcxNavigationButtonMetrics {
  // Both members start at zero, so a default-constructed record describes an arrow area without
  // extent or borders.
  SIZE Size{0, 0};
  // A RECT used as four separate widths, one for each side, not as a position. Functions that
  // treat it as an area, such as IsRectEmpty or InflateRect, make no sense on it.
  RECT Borders{0, 0, 0, 0};
};

using TcxArrowPoints = POINT[3];

// The three corners of an arrow triangle in R; ArrowSize 0 sizes it from R.
void ArrowPoints(RECT R, TcxArrowPoints& Points, TcxPaintArrowDirection Direction, bool Proportional,
                 int ArrowSize = 0);
// The arrow of a scroll bar's line part (anything but sppLineUp is the second arrow).
TcxPaintArrowDirection ArrowDirectionFor(bool Horizontal, TcxScrollBarPaintPart Part);
// Five styles map onto four kinds, so the result cannot always be turned back into the style it
// came from. Keep the style itself where the difference matters.
TcxLookAndFeelKind PainterStyleToKind(TcxPainterStyle Style);

// The operations are const and the class declares no fields, which is what lets one shared
// instance serve many controls. A descendant must repeat a signature exactly, including const and
// by-value rectangles, or it hides the operation instead of overriding it. Default arguments are
// bound by the static type of the pointer used for the call, so an override should repeat the
// defaults given here.
class TcxCustomLookAndFeelPainter : public TObject {
  SONVELT_CLASS(TcxCustomLookAndFeelPainter, TObject)
public:
  // Static and therefore not virtual: a concrete painter supplies its own Instance, and the class
  // named in the call decides which object comes back. The Office 11 version keeps its object in a
  // static owner, so callers hold the pointer but must not delete it.
  static const TcxCustomLookAndFeelPainter* Instance();

  // ---- backgrounds and cells
  virtual void FillBackground(TcxCanvas* Canvas, RECT R, bool Transparent, TColor Color, TBitmap* Bitmap) const;
  virtual void PaintDropDownGlyph(TcxCanvas* Canvas, RECT R, TColor Color) const;
  // R is the whole cell and TextR the part for the text; the caller computes both. In the Office
  // 11 painter CustomDraw runs first and replaces only the background when it answers true, so the
  // text is still drawn afterwards. That painter also ignores BackColor and reads Flag as a
  // request for a flat fill instead of a gradient.
  virtual void PaintCellContent(TcxCanvas* Canvas, RECT R, RECT TextR, TcxPaintButtonState State, TAlignment HAlign,
                                TcxAlignmentVert VAlign, bool MultiLine, bool EndEllipsis, const std::string& Text,
                                TFont* Font, TColor TextColor, TColor BackColor,
                                TcxDrawBackgroundEvent CustomDraw = nullptr, bool Flag = false) const;
  // R is the button and ArrowR the arrow's area within it, as worked out by
  // NavigationButtonLayout. Next selects the arrow and also which sides get a border: the Office
  // 11 painter leaves the right side open for a next button and the left side open for the other
  // one.
  virtual void PaintNavigationButton(TcxCanvas* Canvas, RECT R, RECT ArrowR, bool Next,
                                     TcxPaintButtonState State) const;
  virtual RECT FooterCellContentBounds(RECT R) const;
  virtual RECT FooterCellTextBounds(RECT R) const;
  // Lets code that holds only a base pointer tell which look it has. The answer feeds
  // PainterStyleToKind, so a new painter has to choose one of the existing TcxPainterStyle values.
  virtual TcxPainterStyle PainterStyle() const;

  // ---- colours
  virtual TColor StyleColor01() const;
  virtual TColor StyleColor02() const;
  virtual TColor StyleColor03() const;
  virtual TColor StyleColor04() const;
  virtual TColor EditorBackColorFor(bool Flag) const;
  virtual TColor EditorBackColor(bool Disabled) const;
  virtual TColor EditorTextColorFor(bool Flag) const;
  virtual TColor EditorTextColor(bool Disabled) const;
  virtual TColor StyleColor05() const;
  virtual TColor StyleColor06() const;
  virtual TColor StyleColor07() const;
  virtual TColor StyleColor08() const;
  // Some of these getters are answered through others. The Office 11 painter returns
  // HeaderFontColor here, so changing the header's font colour in a descendant changes this colour
  // too.
  virtual TColor StyleColor09() const;
  virtual TColor StyleColor10() const;
  virtual TColor StyleColor11() const;
  virtual TColor StyleColor12() const;
  virtual TColor StyleColor13() const;
  virtual TColor StyleColor14() const;
  virtual TColor StyleColor15() const;
  // Office 11 answers this with StyleColor12. The call is virtual, so an override of StyleColor12
  // moves both colours unless this one is overridden as well.
  virtual TColor StyleColor16() const;
  virtual TColor StyleColor17() const;
  // In the Office 11 look this is the light header tone, an even blend of two palette colours. The
  // same tone starts the gradient behind its cells, so headers and cells match at the top.
  virtual TColor HeaderBackColor() const;
  virtual TColor HeaderFontColor() const;
  virtual TColor StyleColor18() const;
  virtual TColor StyleColor19() const;
  virtual TColor StyleColor20() const;
  virtual TColor StyleColor21() const;
  virtual TColor StyleColor22() const;
  // The fallback area colour for PaintSizeGrip: the Office 11 painter fills with it when BackColor
  // is clDefault.
  virtual TColor SizeGripAreaColor() const;
  virtual TColor StyleColor23() const;
  virtual TColor StyleColor24() const;
  virtual TColor StyleColor25() const;
  virtual TColor StyleColor26() const;
  virtual TColor StyleColor27() const;
  virtual TColor StyleColor28() const;
  virtual TColor StyleColor29() const;
  virtual TColor StyleColor30() const;
  virtual TColor StyleColor31() const;
  // The Office 11 painter draws its secondary border in this colour, so an override there also
  // recolours PaintSecondaryBorder.
  virtual TColor StyleColor32() const;
  virtual TColor StyleColor33() const;
  virtual TColor StyleColor34() const;
  virtual TColor StyleColor35() const;
  virtual TColor StyleColor36() const;
  virtual TColor StyleColor37() const;
  virtual TColor StyleColor38() const;
  virtual TColor StyleColor39() const;
  virtual TColor StyleColor40() const;
  virtual TColor StyleColor41() const;
  virtual TColor StyleColor42() const;
  // Tied to StyleColor41 in the Office 11 painter, just as StyleColor48 there follows
  // StyleColor33. Check such pairs before changing one of them.
  virtual TColor StyleColor43() const;
  virtual TColor StyleColor44() const;
  virtual TColor StyleColor45() const;
  virtual TColor StyleColor46() const;
  virtual TColor StyleColor47() const;
  virtual TColor StyleColor48() const;
  virtual TColor StyleColor49() const;
  virtual TColor StyleColor50() const;
  virtual TColor StyleColor51() const;
  virtual TColor StyleColor52() const;
  virtual TColor StyleColor53() const;
  virtual TColor StyleColor54() const;
  virtual TColor StyleColor55() const;
  virtual TColor StyleColor56() const;
  virtual TColor StyleColor57() const;
  virtual TColor StyleColor58() const;

  // ---- arrows, borders and buttons
  virtual void PaintArrow(TcxCanvas* Canvas, RECT R, TColor Color, TcxPaintArrowDirection Direction) const;
  virtual void PaintArrowButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, TcxPaintArrowDirection Direction,
                                bool WithFrame) const;
  virtual void PaintArrowButtonFrame(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const;
  virtual void PaintStateArrow(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                               TcxPaintArrowDirection Direction) const;
  virtual int FrameBorderWidth() const;
  virtual void PaintControlBorder(TcxCanvas* Canvas, RECT R) const;
  virtual RECT GroupButtonDisplayBounds(RECT R) const;
  // The width may depend on State, so measure with the state that will be painted. Leaving the
  // argument out asks about pbsNormal.
  virtual int ButtonFrameWidth(TcxPaintButtonState State = pbsNormal) const;
  // Used for more than push buttons: the Office 11 painter also takes its hot, pressed and
  // disabled check box faces and its radio button faces from here. A change for buttons therefore
  // shows up in those marks.
  virtual TColor ButtonFaceColor(TcxPaintButtonState State) const;
  virtual RECT ButtonFocusBounds(TcxCanvas* Canvas, RECT R) const;
  // Border widths of button Index of Count joined buttons (left, top, right, bottom).
  virtual RECT ButtonGroupBorderWidths(int Count, int Index) const;
  virtual int ButtonCaptionIndent() const;
  virtual int PressedTextOffset() const;
  // DefaultColor is only a suggestion. The Office 11 painter ignores it and decides from the state
  // alone, so a caller cannot force a glyph colour this way.
  virtual TColor ButtonGlyphColor(TcxPaintButtonState State, TColor DefaultColor = clDefault) const;
  virtual TcxPaintButtonState ButtonCrossState(TcxPaintButtonState State) const;
  virtual void PaintButton(TcxCanvas* Canvas, RECT R, const std::string& Caption, TcxPaintButtonState State,
                           bool WithFrame = true, TColor FaceColor = clDefault, TColor TextColor = clDefault,
                           bool WordWrap = false, bool ToolLook = false) const;
  virtual void PaintPlainButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, int Count, int Index,
                                TColor FrameColor) const;
  virtual void PaintButtonFrame(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const;
  virtual void PaintGroupButtonFrame(TcxCanvas* Canvas, RECT R, bool Marked, bool Hot) const;
  // Size R from ExpandButtonExtent. The Office 11 painter copies a fixed 11 by 11 image to the top
  // left corner of R and does not stretch it, so a larger R leaves the rest untouched. It also
  // reads pixels already on the canvas, which means the background has to be painted before this
  // call.
  virtual void PaintExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor Color = clDefault) const;
  virtual bool ExpandButtonBeforeContent() const;
  virtual void PaintGroupExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TcxPaintButtonState State) const;
  // The small variant may ignore BorderColor: in the Office 11 look it is the same picture as
  // PaintExpandButton, with the same extent.
  virtual void PaintSmallExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor BorderColor,
                                      TColor Color = clDefault) const;
  // One number for both directions, since the button is square. It must agree with what
  // PaintExpandButton really draws, or layouts will clip the button or leave a gap.
  virtual int ExpandButtonExtent() const;
  virtual int GroupExpandButtonExtent() const;
  virtual bool ScrollButtonsHotTrack() const;
  virtual bool IsPointOnGroupExpandButton(RECT R, POINT P) const;
  virtual int SmallExpandButtonExtent() const;

  // ---- check and radio marks
  virtual int CheckBorderWidth() const;
  // A descendant can override some states and pass the others up. Office 11 handles hot, pressed
  // and disabled itself and leaves pbsNormal and pbsDefault to this class.
  virtual TColor CheckFaceColor(TcxPaintButtonState State) const;
  virtual SIZE CheckBoxExtent() const;
  virtual void PaintCheckMark(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, bool Checked, TColor Color) const;
  virtual void PaintCheckBorder(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const;
  virtual void PaintCheckButtonFor(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, bool Checked) const;
  virtual void PaintCheckButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                                TcxCheckBoxState CheckState) const;
  // Takes a corner point and no rectangle, so the caller cannot scale the mark; reserve its room
  // with RadioButtonExtent.
  virtual void PaintRadioButton(TcxCanvas* Canvas, int X, int Y, TcxPaintButtonState State, bool Checked, bool Focused,
                                TColor BrushColor = clDefault, bool Designing = false) const;
  virtual SIZE RadioButtonExtent() const;
  virtual void PaintLabelLine(TcxCanvas* Canvas, RECT R, TColor DarkColor, TColor LightColor, bool Vertical) const;
  virtual int LabelLineWidth() const;

  // ---- headers
  virtual void PaintHeader(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Neighbours, TcxBorders Borders,
                           TcxPaintButtonState State, TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine,
                           bool ShowEndEllipsis, const std::string& Text, TFont* Font, TColor TextColor, TColor BkColor,
                           TcxDrawBackgroundEvent CustomDraw = nullptr) const;
  virtual void PaintHeaderWithTextBounds(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Neighbours,
                                         TcxBorders Borders, TcxPaintButtonState State, TAlignment HAlign,
                                         TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis,
                                         const std::string& Text, TFont* Font, TColor TextColor, TColor BkColor,
                                         TcxDrawBackgroundEvent CustomDraw = nullptr) const;
  // Borders names the sides to draw, while Neighbours names the sides where another header
  // adjoins. In the Office 11 painter a side missing from Borders is skipped whatever Neighbours
  // says, and a neighbour only changes how the ends of that side's line are shaded.
  virtual void PaintHeaderBorder(TcxCanvas* Canvas, RECT R, TcxBorders Neighbours, TcxBorders Borders) const;
  // An overlay for a header that is already complete. Office 11 calls it after PaintHeader; in the
  // reverse order the header would cover it.
  virtual void PaintHeaderPressed(TcxCanvas* Canvas, RECT R) const;
  // Has no Neighbours argument because a section is treated as standing alone. The Office 11
  // painter forwards to PaintHeader with an empty set, so the side lines run their full height.
  virtual void PaintHeaderSection(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Borders, TcxPaintButtonState State,
                                  TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis,
                                  const std::string& Text, TFont* Font, TColor TextColor, TColor BkColor) const;
  virtual void PaintHeaderSectionBorder(TcxCanvas* Canvas, RECT R, TcxBorders Borders, TcxPaintButtonState State) const;
  virtual void PaintHeaderSectionContent(TcxCanvas* Canvas, RECT R, RECT TextR, TcxPaintButtonState State,
                                         TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine,
                                         bool ShowEndEllipsis, const std::string& Text, TFont* Font, TColor TextColor,
                                         TColor BkColor) const;
  virtual void PaintHeaderSectionText(TcxCanvas* Canvas, RECT TextR, TcxPaintButtonState State, TAlignment HAlign,
                                      TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis,
                                      const std::string& Text, TFont* Font, TColor TextColor) const;
  virtual void PaintHeaderSeparator(TcxCanvas* Canvas, RECT R, int Indent, TColor Color,
                                    const TcxViewParams& ViewParams) const;
  virtual void PaintSortingMark(TcxCanvas* Canvas, RECT R, bool Ascending) const;
  // Turns the adjoining sides into the set of sides to draw, ready to be passed as Borders. Office
  // 11 ignores the argument and answers all four sides, leaving the joined look to
  // PaintHeaderBorder.
  virtual TcxBorders HeaderBordersFor(TcxBorders Neighbours) const;
  // Must match the thickness PaintHeaderBorder draws, since a wrong width would let content
  // overlap the lines. Office 11 draws one pixel and answers 1.
  virtual int HeaderBorderWidth() const;
  virtual RECT HeaderContentBounds(RECT R, TcxBorders Neighbours, TcxBorders Borders) const;
  virtual RECT HeaderTextAreaBounds(RECT R, TcxBorders Borders) const;
  virtual bool HeaderDrawsTextFirst() const;
  virtual int HeaderHeightFor(int FontHeight) const;
  virtual int HeaderSectionBorderWidth(TcxPaintButtonState State) const;
  virtual RECT HeaderSectionTextBounds(RECT R, TcxPaintButtonState State) const;
  virtual RECT HeaderSectionContentBounds(RECT R, TcxPaintButtonState State) const;
  virtual int HeaderWidthFor(TcxCanvas* Canvas, TcxBorders Borders, const std::string& Text, TFont* Font) const;
  // A true answer means the header has a distinct pbsHot drawing, so the control has to repaint it
  // when the pointer enters or leaves. Office 11 answers true.
  virtual bool HeaderHotTrack() const;
  virtual SIZE SortingMarkAreaSize() const;
  virtual SIZE SortMarkExtent() const;

  // ---- footers and filter
  virtual void FillFooterBackground(TcxCanvas* Canvas, RECT R, bool Transparent, TColor Color, TBitmap* Bitmap) const;
  virtual bool FooterDrawsTextFirst() const;
  virtual TColor FooterAreaBackColor() const;
  virtual TColor FooterAreaFontColor() const;
  virtual TcxBorders FooterBordersFor() const;
  virtual int FooterBorderWidth() const;
  virtual int FooterCellBorderWidth() const;
  virtual int FooterCellInset() const;
  virtual bool FooterCellsBeforeBorder() const;
  virtual TColor FooterSeparatorLineColor() const;
  virtual int FooterSeparatorWidth() const;
  virtual void PaintFooterCell(TcxCanvas* Canvas, RECT R, TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine,
                               const std::string& Text, TFont* Font, TColor TextColor, TColor BkColor,
                               TcxDrawBackgroundEvent CustomDraw = nullptr) const;
  virtual void PaintFooterBorder(TcxCanvas* Canvas, RECT R) const;
  virtual void PaintFooterCellBorder(TcxCanvas* Canvas, RECT R) const;
  virtual void PaintFooterContent(TcxCanvas* Canvas, RECT R, const TcxViewParams& ViewParams) const;
  virtual void PaintFooterSeparator(TcxCanvas* Canvas, RECT R) const;
  virtual void PaintFilterButtonFor(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, bool Checked) const;
  virtual void PaintFilterCloseButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const;
  virtual void PaintFilterDropDownButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, bool Active) const;
  virtual void PaintFilterPanel(TcxCanvas* Canvas, RECT R, bool Transparent, TColor Color, TBitmap* Bitmap) const;
  virtual SIZE FilterActivateButtonExtent() const;
  virtual SIZE FilterCloseButtonExtent() const;
  virtual SIZE FilterDropDownButtonExtent() const;

  // ---- windows, tabs and indicators
  virtual void PaintWindowContent(TcxCanvas* Canvas, RECT R) const;
  virtual bool PopupBorderFlat() const;
  virtual void PaintTab(TcxCanvas* Canvas, RECT R, RECT TextR, TcxPaintButtonState State, TcxBorders Borders,
                        const std::string& Text, TFont* Font, TColor TextColor, bool Vertical) const;
  virtual void PaintTabBorder(TcxCanvas* Canvas, RECT R, TcxBorder Side, TcxBorders Borders, bool Vertical) const;
  virtual void PaintTabsRoot(TcxCanvas* Canvas, RECT R, TcxBorders Borders, bool Vertical) const;
  virtual bool TabPaintingAvailable() const;
  virtual bool TabHotTrack() const;
  virtual int TabBorderWidth() const;
  virtual void PaintIndicatorCustomizeMark(TcxCanvas* Canvas, RECT R, TColor Color) const;
  // Kind 0 draws nothing; 1 to 6 the indicator images.
  virtual void PaintIndicatorImage(TcxCanvas* Canvas, RECT R, int Kind) const;
  virtual void PaintIndicatorItem(TcxCanvas* Canvas, RECT R, int Kind, TColor Color) const;
  virtual void PaintIndicatorItemEx(TcxCanvas* Canvas, RECT R, int Kind, TColor Color, TcxBorders Neighbours) const;
  virtual bool IndicatorItemsFirst() const;

  // ---- scroll bars and size grip
  virtual int MinThumbLength(bool Vertical) const;
  // Paints a single part in its own rectangle and state, so a whole bar takes one call for each
  // part. A painter may hand this to another look entirely: Office 11 uses the themed or the
  // standard painter.
  virtual void PaintScrollBarPart(TcxCanvas* Canvas, bool Horizontal, RECT R, TcxScrollBarPaintPart Part,
                                  TcxPaintButtonState State) const;
  virtual SIZE SizeGripExtent() const;
  // Fills R before drawing the grip, so nothing painted there earlier survives. clDefault selects
  // the painter's SizeGripAreaColor.
  virtual void PaintSizeGrip(TcxCanvas* Canvas, RECT R, TColor BackColor = clDefault) const;

  // ---- navigation, calendars and progress
  // The button's content inside its borders, the arrow at the top of the
  // content and the room left below it for a caption.
  virtual void NavigationButtonLayout(RECT R, bool Next, RECT& ArrowR, RECT& ContentR, RECT& TextR) const;
  // Positions: bit 0 a left arrow, bit 1 a right arrow (3 both).
  virtual void PaintMonthHeader(TcxCanvas* Canvas, RECT R, const std::string& Text, int Positions,
                                const TcxViewParams& ViewParams, int ArrowOffset) const;
  virtual void PaintSecondaryBorder(TcxCanvas* Canvas, RECT R) const;
  virtual void PaintProgressTrack(TcxCanvas* Canvas, RECT Bounds, RECT ProgressR, const TcxViewParams& ViewParams,
                                  bool FrameOnly) const;
  virtual void PaintRotatedButton(TcxCanvas* Canvas, RECT R, bool Next, TcxPaintButtonState State, RECT TextR,
                                  const std::string& Text) const;
  // Receives a finished colour, not a state. Office 11 resolves it with ButtonGlyphColor and calls
  // this last, after the face and borders that would otherwise cover the arrow.
  virtual void PaintNavigationArrow(TcxCanvas* Canvas, RECT R, bool Next, TColor Color) const;
  virtual void PaintNavigatorButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const;
  virtual void PaintSplitterBorder(TcxCanvas* Canvas, RECT R, const TcxViewParams& ViewParams, bool Horizontal) const;
  virtual RECT ProgressOffsets() const;
  // Depends on Next because the side without a border can differ between the two buttons, which
  // also changes the room left for content.
  virtual TcxNavigationButtonMetrics NavigationButtonMetrics(bool Next) const;
  virtual int SeparatorBorderWidth() const;
  // Time: days with the time of day as the fraction.
  virtual void PaintClock(TcxCanvas* Canvas, RECT R, double Time, TColor BackColor) const;
  virtual void PaintEditorButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const;
  virtual int EditorButtonIndent() const;
  virtual SIZE EditorButtonSize() const;
  virtual TColor EditorButtonFontColor() const;
  virtual TColor ContainerBorderColor() const;
  virtual void PaintNavigatorGlyph(TcxCanvas* Canvas, TCustomImageList* Images, int ImageIndex, RECT R,
                                   bool Enabled) const;
  virtual SIZE NavigatorGlyphExtent() const;
  virtual void PaintProgressBorder(TcxCanvas* Canvas, RECT R) const;
  virtual void PaintProgressChunk(TcxCanvas* Canvas, RECT R) const;
  // Four widths packed in a RECT, as in GroupBoxBorderWidths and PanelBorderWidths. To get an
  // inner area, add left and top and subtract right and bottom. Widths of 2 on every side turn 0,
  // 0, 100, 20 into 2, 2, 98, 18.
  virtual RECT ProgressBorderWidths() const;
  virtual TColor ProgressFontColor() const;

  // ---- group boxes, panels, track bars and splitters
  virtual void PaintGroupBoxBackground(TcxCanvas* Canvas, RECT R) const;
  virtual void PaintGroupBoxCaption(TcxCanvas* Canvas, RECT R) const;
  virtual void PaintGroupBoxContent(TcxCanvas* Canvas, RECT R) const;
  virtual RECT GroupBoxBorderWidths() const;
  virtual TColor GroupBoxFontColor() const;
  virtual bool GroupBoxTransparent() const;
  // The two colours select one of three modes in the Office 11 painter. Without ColorFrom the
  // parent's background shows through, with ColorFrom alone the fill is flat, and with both it is
  // a gradient. Control matters only in the first mode.
  virtual void PaintPanelBackground(TcxCanvas* Canvas, TControl* Control, RECT R, TColor ColorFrom = clDefault,
                                    TColor ColorTo = clDefault) const;
  virtual void PaintPanelBorders(TcxCanvas* Canvas, RECT R) const;
  virtual void PaintPanelCaption(TcxCanvas* Canvas, RECT R) const;
  virtual void PaintPanelContent(TcxCanvas* Canvas, RECT R) const;
  virtual RECT PanelBorderWidths() const;
  virtual TColor PanelFontColor() const;
  virtual void PaintTrackBarTrack(TcxCanvas* Canvas, RECT R) const;
  virtual void PaintTrackBarThumb(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const;
  virtual SIZE TrackBarThumbExtent() const;
  virtual TColor TrackBarTickColor() const;
  virtual int TrackBarTrackExtent() const;
  virtual void PaintSplitter(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const;
  virtual SIZE SplitterSize() const;

protected:
  // Shared pieces of the drawings of this painter and its descendants.
  void DrawExpandCross(TcxCanvas* Canvas, RECT R, bool Expanded, TColor Color) const;
  // Two colours give the arrow a shaded outline; Office 11 passes its middle header tone first and
  // its dark one second.
  void DrawSortingArrow(TcxCanvas* Canvas, RECT R, bool Ascending, TColor FirstColor, TColor SecondColor) const;
  // Positions uses the same bits as PaintMonthHeader: 1 draws the left arrow, 2 the right one and
  // 3 both. ArrowOffset comes straight from the caller.
  void DrawMonthArrows(TcxCanvas* Canvas, RECT R, int Positions, int ArrowOffset, TColor Color) const;
  void DrawScrollPatternTrack(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const;
  // Taking the array by reference keeps its length in the type, so only exactly three points
  // compile. Fill them with ArrowPoints first.
  void DrawTriangle(TcxCanvas* Canvas, const TcxArrowPoints& Points, TColor Color) const;
  // A cell's text on a clear brush in Font and TextColor (nothing for no text).
  void DrawCellText(TcxCanvas* Canvas, RECT TextR, TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine,
                    bool EndEllipsis, const std::string& Text, TFont* Font, TColor TextColor) const;
};

using TcxLookAndFeelPainterClass = const TcxCustomLookAndFeelPainter*;
