// The look-and-feel painters on memory bitmaps: arrow geometry, scroll bar parts
// in every state, button frames and captions, control borders.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Surface.h"
#include "ThemeRecorder.h"
#include "framework/Font.h"
#include "framework/ImageList.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/cxFlatPainters.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "suite/common/cxLookAndFeelPainters.h"
#include "suite/common/cxOffice11Painter.h"
#include "suite/common/cxPainterResources.h"
#include "suite/common/cxStandardPainter.h"
#include "suite/common/cxWinXPPainter.h"
#include "tests/support/SysColors.h"

namespace {

// A part drawn on its own surface, on red so that untouched pixels show.
TSurface Drawn(const TcxCustomLookAndFeelPainter* P, bool Horizontal, TcxScrollBarPaintPart Part,
               TcxPaintButtonState State, RECT R = {2, 2, 19, 19}) {
  // The default rectangle is 17 x 17 inside a 21 x 21 surface, which leaves two red pixels on each
  // side. Painting outside the rectangle or leaving a gap inside it can then be seen.
  TSurface s(21, 21, clRed);
  P->PaintScrollBarPart(s.Canvas.get(), Horizontal, R, Part, State);
  return s;
}

// The four one-pixel sides of a ring at inset d of (2, 2, 19, 19), sampled at their middles.
struct TRing {
  COLORREF left, top, right, bottom;
};

// The right and bottom edges of a rectangle are exclusive, so the last painted column or row of
// (2, 2, 19, 19) is 18, and 10 is the middle of 2 to 18. Inset 1 samples 3 and 17.
TRing RingOf(TSurface& S, int D) {
  return TRing{S.Pixel(2 + D, 10), S.Pixel(10, 2 + D), S.Pixel(18 - D, 10), S.Pixel(10, 18 - D)};
}

// Checks a bevel: left and top share one colour, right and bottom the other. Passing the same
// colour twice checks a flat frame. Rgb turns system colour constants into the real colours that
// the pixels hold.
void ExpectRing(TSurface& S, int D, TColor LT, TColor RB, const char* What) {
  const TRing r = RingOf(S, D);
  EXPECT_EQ(r.left, Rgb(LT)) << What;
  EXPECT_EQ(r.top, Rgb(LT)) << What;
  EXPECT_EQ(r.right, Rgb(RB)) << What;
  EXPECT_EQ(r.bottom, Rgb(RB)) << What;
}

}  // namespace

TEST(PainterGeometry, ArrowPointsTable) {
  // A size of 0 lets ArrowPoints derive the size from the rectangle. The square at (10, 20), 17
  // pixels a side, gives a base from x = 14 to 22 and a tip 4 rows away; the last row passes size
  // 2 and gets a much smaller arrow in the 16-pixel square.
  const struct {
    RECT r;
    TcxPaintArrowDirection dir;
    bool proportional;
    int size;
    POINT p[3];
  } cases[] = {
      {{0, 0, 16, 16}, padUp, false, 0, {{4, 9}, {7, 6}, {10, 9}}},
      {{0, 0, 16, 16}, padDown, false, 0, {{10, 6}, {7, 9}, {4, 6}}},
      {{0, 0, 16, 16}, padLeft, false, 0, {{9, 11}, {6, 8}, {9, 5}}},  // MulDiv(9, 1, 2) is 5
      {{0, 0, 16, 16}, padRight, false, 0, {{6, 5}, {9, 8}, {6, 11}}},
      {{10, 20, 27, 37}, padUp, false, 0, {{14, 30}, {18, 26}, {22, 30}}},
      // A wide rectangle made square: the arrow keeps the height's size.
      {{0, 0, 40, 9}, padDown, true, 0, {{21, 3}, {19, 5}, {17, 3}}},
      {{0, 0, 16, 16}, padRight, false, 2, {{7, 7}, {8, 8}, {7, 9}}},
  };
  for (const auto& k : cases) {
    TcxArrowPoints p;
    ArrowPoints(k.r, p, k.dir, k.proportional, k.size);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(p[i].x, k.p[i].x) << k.dir << " point " << i << " of " << k.r.left;
      EXPECT_EQ(p[i].y, k.p[i].y) << k.dir << " point " << i << " of " << k.r.left;
    }
  }
  // The orientation turns the same part: line-up points up on a vertical bar and left on a
  // horizontal one. A part that is not an arrow, such as the thumb, still gets an answer on a
  // horizontal bar, padRight.
  const struct {
    bool horizontal;
    TcxScrollBarPaintPart part;
    TcxPaintArrowDirection want;
  } parts[] = {{false, sppLineUp, padUp},
               {false, sppLineDown, padDown},
               {true, sppLineUp, padLeft},
               {true, sppLineDown, padRight},
               {true, sppThumb, padRight}};
  for (const auto& k : parts) EXPECT_EQ(ArrowDirectionFor(k.horizontal, k.part), k.want);
  EXPECT_EQ(PainterStyleToKind(cpsNative), lfStandard);
  EXPECT_EQ(PainterStyleToKind(cpsOffice11), lfOffice11);
}

TEST(PainterBase, DrawsNoScrollBarAndLeavesEditorColoursToTheCaller) {
  TSurface s = Drawn(TcxCustomLookAndFeelPainter::Instance(), false, sppThumb, pbsNormal);
  // All 441 pixels are still red, so the base class painted nothing for the part.
  EXPECT_EQ(InkOf(s, RGB(255, 0, 0)).count, 21 * 21);
  // The elements of a braced list in a range loop must have one common type. The casts turn the
  // derived painters into base pointers, without which the type could not be deduced.
  for (const TcxCustomLookAndFeelPainter* p :
       {TcxCustomLookAndFeelPainter::Instance(),
        static_cast<const TcxCustomLookAndFeelPainter*>(TcxStandardLookAndFeelPainter::Instance()),
        static_cast<const TcxCustomLookAndFeelPainter*>(TcxFlatLookAndFeelPainter::Instance()),
        static_cast<const TcxCustomLookAndFeelPainter*>(TcxUltraFlatLookAndFeelPainter::Instance())}) {
    // clDefault is an answer in itself: the painter has no editor colour of its own and the caller
    // picks one.
    EXPECT_EQ(p->EditorBackColorFor(false), clDefault);
    EXPECT_EQ(p->EditorTextColorFor(false), clDefault);
    EXPECT_EQ(p->SizeGripAreaColor(), clBtnFace);
    EXPECT_GE(p->MinThumbLength(true), 8);
  }
}

TEST(PainterBase, DisabledStateArrowIsEmbossed) {
  TSurface s(20, 20, clRed);
  TcxCustomLookAndFeelPainter::Instance()->PaintStateArrow(s.Canvas.get(), RECT{0, 0, 16, 16}, pbsDisabled, padUp);
  const TInk shadow = InkOf(s, Rgb(clBtnShadow)), light = InkOf(s, Rgb(clBtnHighlight));
  ASSERT_GT(shadow.count, 0);
  // The shadow box reaches column 10 only if the shadow lies over the highlight copy. With the
  // highlight on top, one pixel right and down, the shadow would end at column 7. Most of the
  // highlight is therefore hidden, and the checks below look only at its right and bottom edges.
  EXPECT_EQ(shadow.box, (RECT{4, 6, 11, 10}));  // the 7 x 4 triangle of a 16-pixel square
  EXPECT_EQ(light.box.right, 12) << "the highlight copy lies one pixel right and down";
  EXPECT_EQ(light.box.bottom, 11);
}

// The drop-down triangle is an odd number of pixels wide, so that it has a middle
// column under its tip, centred in the rectangle.
TEST(PainterBase, DropDownGlyphHasAMiddleColumn) {
  struct Case {
    int Width, Base;
  } Cases[] = {{10, 5}, {12, 7}, {13, 7}, {14, 7}};
  // For a width of 12 the base is 7: the glyph starts at (12 - 7) / 2 = 2, has 7 / 2 + 1 = 4 rows,
  // and its middle column is 2 + 3 = 5. Integer division puts the spare pixel on the right.
  for (const Case& C : Cases) {
    TSurface s(20, 20, clRed);
    TcxCustomLookAndFeelPainter::Instance()->PaintDropDownGlyph(s.Canvas.get(), RECT{0, 0, C.Width, 16}, clBlue);
    const TInk ink = InkOf(s, Rgb(clBlue));
    EXPECT_EQ(ink.box.right - ink.box.left, C.Base) << C.Width;
    EXPECT_EQ(ink.box.bottom - ink.box.top, C.Base / 2 + 1) << C.Width;
    EXPECT_EQ(ink.box.left, (C.Width - C.Base) / 2) << C.Width;
    // The bottom of the ink box is exclusive, so the tip's row is one less. The three checks that
    // follow want exactly one blue pixel there, with red on both sides.
    const int Tip = ink.box.bottom - 1, Middle = ink.box.left + C.Base / 2;
    EXPECT_EQ(s.Pixel(Middle, Tip), Rgb(clBlue)) << C.Width;
    EXPECT_EQ(s.Pixel(Middle - 1, Tip), Rgb(clRed)) << C.Width;
    EXPECT_EQ(s.Pixel(Middle + 1, Tip), Rgb(clRed)) << C.Width;
  }
}

TEST(PainterStandard, ScrollBarPartsInEveryState) {
  const auto* p = TcxStandardLookAndFeelPainter::Instance();
  // Compares whole surfaces, not samples, so a hot state that changed even one pixel of a part in
  // either orientation would fail.
  for (bool horizontal : {false, true})
    for (TcxScrollBarPaintPart part : {sppLineUp, sppLineDown, sppThumb, sppPageUp, sppPageDown}) {
      TSurface normal = Drawn(p, horizontal, part, pbsNormal);
      EXPECT_EQ(Drawn(p, horizontal, part, pbsHot).All(), normal.All()) << "hot is drawn as normal " << part;
    }
  TSurface thumb = Drawn(p, false, sppThumb, pbsNormal);
  ExpectRing(thumb, 0, clBtnFace, cl3DDkShadow, "thumb outer ring");
  ExpectRing(thumb, 1, clBtnHighlight, clBtnShadow, "thumb inner ring");
  EXPECT_EQ(thumb.Pixel(10, 10), Rgb(clBtnFace));
  EXPECT_EQ(thumb.Pixel(1, 1), RGB(255, 0, 0));
  TSurface disabledThumb = Drawn(p, false, sppThumb, pbsDisabled);
  // A disabled thumb paints nothing at all, not even a background: the whole surface stays red.
  EXPECT_EQ(InkOf(disabledThumb, RGB(255, 0, 0)).count, 21 * 21) << "no disabled thumb";

  TSurface arrow = Drawn(p, false, sppLineUp, pbsNormal);
  ExpectRing(arrow, 0, clBtnFace, cl3DDkShadow, "arrow outer ring");
  TSurface pressed = Drawn(p, false, sppLineUp, pbsPressed);
  // Pressing swaps the two-tone bevel for flat rings with one colour on all four sides, shadow
  // outside and face inside.
  ExpectRing(pressed, 0, clBtnShadow, clBtnShadow, "pressed outer ring");
  ExpectRing(pressed, 1, clBtnFace, clBtnFace, "pressed inner ring");
  // The two frame rings take up pixels 2, 3, 17 and 18, so the search covers only 4 to 16.
  // Otherwise a colour scheme in which a ring has the text colour would stretch the glyph's box.
  const TInk glyph = InkOf(arrow, Rgb(clBtnText), RECT{4, 4, 17, 17});
  const TInk pressedGlyph = InkOf(pressed, Rgb(clBtnText), RECT{4, 4, 17, 17});
  ASSERT_GT(glyph.count, 0);
  // Only left and top are compared: the pressed arrow must move by one pixel right and down, the
  // shift that goes with the sunken frame.
  EXPECT_EQ(pressedGlyph.box.left, glyph.box.left + 1);
  EXPECT_EQ(pressedGlyph.box.top, glyph.box.top + 1);
  EXPECT_NE(Drawn(p, false, sppLineUp, pbsDisabled).All(), arrow.All()) << "a disabled arrow is drawn inactive";

  for (TcxPaintButtonState state : {pbsNormal, pbsPressed}) {
    // The track is a checkerboard in which the sum of the coordinates picks the colour. The corner
    // (2, 2) has an even sum and takes the face colour, (3, 2) the highlight; pressing changes
    // both colours but leaves the pattern in place.
    TSurface track = Drawn(p, true, sppPageDown, state);
    const TColor odd = state == pbsPressed ? cl3DDkShadow : clBtnHighlight;
    const TColor even = state == pbsPressed ? clBlack : clBtnFace;
    for (int y = 2; y < 19; ++y)
      for (int x = 2; x < 19; ++x) ASSERT_EQ(track.Pixel(x, y), Rgb((x + y) % 2 ? odd : even)) << x << "," << y;
  }
}

TEST(PainterFlat, HotEqualsNormalAndPressedSinksAndShifts) {
  const auto* p = TcxFlatLookAndFeelPainter::Instance();
  TSurface normal = Drawn(p, false, sppLineDown, pbsNormal);
  EXPECT_EQ(Drawn(p, false, sppLineDown, pbsHot).All(), normal.All());
  ExpectRing(normal, 0, clBtnHighlight, clBtnShadow, "raised frame");
  TSurface pressed = Drawn(p, false, sppLineDown, pbsPressed);
  // The same one-pixel frame with its two colours exchanged. This look has no second ring.
  ExpectRing(pressed, 0, clBtnShadow, clBtnHighlight, "sunken frame");
  const TInk a = InkOf(normal, Rgb(clBtnText)), b = InkOf(pressed, Rgb(clBtnText));
  ASSERT_GT(a.count, 0);
  EXPECT_EQ(b.box.left, a.box.left + 1);
  EXPECT_EQ(b.box.top, a.box.top + 1);
  TSurface disabledThumb = Drawn(p, true, sppThumb, pbsDisabled);
  EXPECT_EQ(InkOf(disabledThumb, RGB(255, 0, 0)).count, 21 * 21);
  TSurface disabled = Drawn(p, false, sppLineDown, pbsDisabled);
  // The search starts one pixel inside the rectangle, because the raised frame itself uses the
  // highlight colour on its left and top sides.
  EXPECT_GT(InkOf(disabled, Rgb(clBtnHighlight), RECT{3, 3, 18, 18}).count, 0) << "embossed disabled arrow";
}

TEST(PainterUltraFlat, HotAndPressedAreTintedAndNotShifted) {
  const auto* p = TcxUltraFlatLookAndFeelPainter::Instance();
  // The normal state has to stay the first row: its glyph box is stored and later compared with
  // the pressed one.
  const struct {
    TcxPaintButtonState state;
    TColor frame, face, glyph;
  } cases[] = {
      {pbsNormal, clBtnText, clBtnFace, clBtnText},
      {pbsHot, clHighlight, LightHighlightBlendColor(), clBtnText},
      {pbsPressed, clHighlight, HighlightBlendColor(), clHighlightText},
      {pbsDisabled, clBtnShadow, clBtnFace, clBtnShadow},
  };
  RECT glyphBox{};
  for (const auto& k : cases) {
    TSurface s = Drawn(p, false, sppLineUp, k.state);
    ExpectRing(s, 0, k.frame, k.frame, "frame");
    // (4, 4) lies inside the one-pixel frame and away from the arrow, so it shows the plain face.
    EXPECT_EQ(s.Pixel(4, 4), Rgb(k.face)) << k.state;
    // Frame and glyph share a colour in the normal and disabled states. Searching only inside the
    // frame keeps it from being counted as part of the arrow.
    const TInk g = InkOf(s, Rgb(k.glyph), RECT{3, 3, 18, 18});
    ASSERT_GT(g.count, 0) << k.state;
    if (k.state == pbsNormal) glyphBox = g.box;
    if (k.state == pbsPressed) {
      EXPECT_EQ(g.box, glyphBox) << "the pressed glyph stays in place";
    }
  }
  TSurface thumb = Drawn(p, false, sppThumb, pbsHot);
  EXPECT_EQ(thumb.Pixel(10, 10), Rgb(LightHighlightBlendColor()));
}

TEST(PainterButtons, FramesWidenForTheDefaultButton) {
  // The default button gets one ring more than the normal one, 3 instead of 2 in the standard look
  // and 2 instead of 1 in the flat ones. Where the width is 1, ring1 is no ring but the button's
  // face showing at x = 1.
  const struct {
    const TcxCustomLookAndFeelPainter* painter;
    TcxPaintButtonState state;
    TColor ring0, ring1;  // left sides of the two outer rings
    int width;
  } cases[] = {
      {TcxStandardLookAndFeelPainter::Instance(), pbsNormal, clBtnHighlight, cl3DLight, 2},
      {TcxStandardLookAndFeelPainter::Instance(), pbsDefault, clBlack, clBtnHighlight, 3},
      {TcxStandardLookAndFeelPainter::Instance(), pbsPressed, clBlack, clBtnShadow, 2},
      {TcxFlatLookAndFeelPainter::Instance(), pbsNormal, clBtnHighlight, clBtnFace, 1},
      {TcxFlatLookAndFeelPainter::Instance(), pbsDefault, clBlack, clBtnHighlight, 2},
      {TcxUltraFlatLookAndFeelPainter::Instance(), pbsNormal, clBtnText, clBtnFace, 1},
      {TcxUltraFlatLookAndFeelPainter::Instance(), pbsDefault, clWindowFrame, clWindowFrame, 2},
      {TcxUltraFlatLookAndFeelPainter::Instance(), pbsHot, clHighlight, LightHighlightBlendColor(), 1},
  };
  for (const auto& k : cases) {
    TSurface s(40, 24, clRed);
    k.painter->PaintButton(s.Canvas.get(), RECT{0, 0, 40, 24}, "", k.state);
    EXPECT_EQ(k.painter->ButtonFrameWidth(k.state), k.width);
    // Row 12 is the middle of the 24-pixel height, so x = 0 and x = 1 hit the left sides of the
    // rings away from the corners.
    EXPECT_EQ(s.Pixel(0, 12), Rgb(k.ring0)) << k.painter->ClassName() << " " << k.state;
    EXPECT_EQ(s.Pixel(1, 12), Rgb(k.ring1)) << k.painter->ClassName() << " " << k.state;
    EXPECT_EQ(s.Pixel(20, 12), Rgb(k.painter->ButtonFaceColor(k.state)));
  }
}

TEST(PainterButtons, CaptionRectangleFollowsItsHeight) {
  // Inner heights 16, 17 and 18 (after the standard 2-pixel frame): 16 moves the
  // top up, 17 first drops the bottom then moves the top, 18 stays.
  const struct {
    int inner;
    RECT text;
  } cases[] = {{16, {2, 1, 38, 18}}, {17, {2, 1, 38, 18}}, {18, {2, 2, 38, 20}}};
  const auto* p = TcxStandardLookAndFeelPainter::Instance();
  for (const auto& k : cases) {
    TSurface button(40, 30, clRed), reference(40, 30, clRed);
    // Both surfaces need the same font, since the caption in the button is compared with text
    // drawn directly into the expected rectangle.
    for (TSurface* s : {&button, &reference}) s->Canvas->FontObject()->SetHeight(-11);
    p->PaintButton(button.Canvas.get(), RECT{0, 0, 40, k.inner + 4}, "&Ok", pbsNormal);
    // The reference draws letters only: a clear brush keeps the text call from filling the
    // background.
    reference.Canvas->BrushObject()->SetStyle(bsClear);
    reference.Canvas->FontObject()->SetColor(clBtnText);
    reference.Canvas->DrawTextFlags("&Ok", k.text, cxAlignHCenter | cxAlignVCenter | cxShowPrefix | cxSingleLine);
    const TInk a = InkOf(button, Rgb(clBtnText)), b = InkOf(reference, Rgb(clBtnText));
    ASSERT_GT(a.count, 3) << k.inner;
    // Comparing the ink boxes finds a caption that is off by a single pixel without depending on
    // the shape of the letters.
    EXPECT_EQ(a.box, b.box) << "inner height " << k.inner;
  }
  // Disabled: the face of the disabled state and embossed shadow text.
  TSurface s(40, 24, clRed);
  s.Canvas->FontObject()->SetHeight(-11);
  p->PaintButton(s.Canvas.get(), RECT{0, 0, 40, 24}, "Ok", pbsDisabled);
  EXPECT_GT(InkOf(s, Rgb(clBtnShadow), RECT{2, 2, 38, 22}).count, 3);
  // No pixel may keep the normal text colour: the disabled caption is made of shadow and
  // highlight, not drawn over a normal one.
  EXPECT_EQ(InkOf(s, Rgb(clBtnText)).count, 0);
}

TEST(PainterBorders, ControlBordersOfEachLook) {
  // Red in a colour column means that nothing is painted there. The base look has no border, and
  // only the standard look has a second ring at x = 1; in the flat looks that pixel is already the
  // untouched inside.
  const struct {
    const TcxCustomLookAndFeelPainter* painter;
    int width;
    TColor outerLT, outerRB, innerLT;
  } cases[] = {
      {TcxCustomLookAndFeelPainter::Instance(), 0, clRed, clRed, clRed},
      {TcxStandardLookAndFeelPainter::Instance(), 2, clBtnShadow, clBtnHighlight, cl3DDkShadow},
      {TcxFlatLookAndFeelPainter::Instance(), 1, clBtnShadow, clBtnHighlight, clRed},
      {TcxUltraFlatLookAndFeelPainter::Instance(), 1, clBtnShadow, clBtnShadow, clRed},
  };
  for (const auto& k : cases) {
    TSurface s(20, 20, clRed);
    k.painter->PaintControlBorder(s.Canvas.get(), RECT{0, 0, 20, 20});
    EXPECT_EQ(k.painter->FrameBorderWidth(), k.width);
    EXPECT_EQ(s.Pixel(0, 10), Rgb(k.outerLT)) << k.painter->ClassName();
    // The surface is 20 wide, so 19 is its last column and shows the right side of the border.
    EXPECT_EQ(s.Pixel(19, 10), Rgb(k.outerRB)) << k.painter->ClassName();
    EXPECT_EQ(s.Pixel(1, 10), Rgb(k.innerLT)) << k.painter->ClassName();
    EXPECT_EQ(s.Pixel(10, 10), RGB(255, 0, 0)) << "the inside is left alone";
  }
}

TEST(PainterMetrics, ButtonGroupBorderWidthsOfTheUltraFlatLook) {
  const auto* p = TcxUltraFlatLookAndFeelPainter::Instance();
  // The RECT holds four widths, left, top, right and bottom, not a position. A single button, (1,
  // 0), still has 1 on the right; in a group of three the right side becomes 2 for the last, and
  // the left is 2 only at index 0 in these calls.
  EXPECT_EQ(p->ButtonGroupBorderWidths(1, 0), (RECT{2, 2, 1, 2}));
  EXPECT_EQ(p->ButtonGroupBorderWidths(3, 1), (RECT{1, 2, 1, 2}));
  EXPECT_EQ(p->ButtonGroupBorderWidths(3, 2), (RECT{1, 2, 2, 2}));
  EXPECT_EQ(TcxStandardLookAndFeelPainter::Instance()->ButtonGroupBorderWidths(3, 0), (RECT{2, 2, 2, 2}));
}

TEST(PainterRadio, GlyphsAreMeasuredFromThePlatformsRadio) {
  // The glyph size is measured and not fixed, so the checks below work out their positions from
  // it. The lower limit of 8 makes sure that middle, ring and corner are different pixels.
  TcxRadioButtonImageList* cache = RadioGlyphCache();
  const SIZE size = cache->GlyphSize();
  ASSERT_GE(size.cx, 8);
  ASSERT_GE(size.cy, 8);
  EXPECT_EQ(cache->PixelClassAt(0, 0), 0) << "corners lie outside the circle";
  EXPECT_EQ(cache->PixelClassAt(size.cx / 2, size.cy / 2), 6) << "the check dot sits in the middle";
  EXPECT_EQ(cache->PixelClassAt(size.cx / 2, 0), 1) << "upper-left half of the ring";
  EXPECT_EQ(cache->PixelClassAt(size.cx / 2, size.cy - 1), 2) << "lower-right half of the ring";

  const auto* p = TcxUltraFlatLookAndFeelPainter::Instance();
  const int cx = size.cx / 2, cy = size.cy / 2;
  const struct {
    TcxPaintButtonState state;
    bool checked;
    TColor ring, centre;
  } cases[] = {
      {pbsNormal, false, clBtnShadow, clWindow},
      {pbsHot, false, clHighlight, LightHighlightBlendColor()},
      {pbsPressed, true, clHighlight, clWindowText},
      {pbsDisabled, true, clBtnShadow, clBtnShadow},
  };
  for (const auto& k : cases) {
    // Drawn at (2, 2) on a surface 4 pixels larger than the glyph. The ring's top is then at row 2
    // of the middle column, and the glyph's own corner at (2, 2) must still be red.
    TSurface s(size.cx + 4, size.cy + 4, clRed);
    p->PaintRadioButton(s.Canvas.get(), 2, 2, k.state, k.checked, false);
    EXPECT_EQ(s.Pixel(2 + cx, 2), Rgb(k.ring)) << k.state;
    EXPECT_EQ(s.Pixel(2 + cx, 2 + cy), Rgb(k.centre)) << k.state;
    EXPECT_EQ(s.Pixel(2, 2), RGB(255, 0, 0)) << "masked outside the circle";
  }
  // The default state has no glyph of its own: it is drawn as the normal one.
  TSurface normal(size.cx, size.cy, clRed), byDefault(size.cx, size.cy, clRed);
  p->PaintRadioButton(normal.Canvas.get(), 0, 0, pbsNormal, true, false);
  p->PaintRadioButton(byDefault.Canvas.get(), 0, 0, pbsDefault, true, false);
  EXPECT_EQ(byDefault.All(), normal.All());
  // A brush colour makes an opaque square.
  TSurface square(size.cx, size.cy, clRed);
  // With a brush colour the corner outside the circle is painted as well. In the calls above,
  // without one, it stayed as the surface was.
  p->PaintRadioButton(square.Canvas.get(), 0, 0, pbsNormal, false, false, clLime);
  EXPECT_EQ(square.Pixel(0, 0), RGB(0, 255, 0));
}

// The standard look's unchecked radio glyph, read back class by class from
// colours made distinct: inside its outer ring the body, and on the body's edge
// the inner ring as it is found walking out of the middle row by row and
// column by column (every pixel of the first and last inner row and column),
// dark on the upper-left half and light on the lower-right.
TEST(PainterRadio, TheInnerRingIsTheBodysEdgeAlongRowsAndColumns) {
  TcxRadioButtonImageList* cache = RadioGlyphCache();
  const SIZE size = cache->GlyphSize();
  const int w = size.cx, h = size.cy, mid = w / 2;
  TSurface s(w, h, clLime);
  {
    // Each colour is a pure red of ten times its class: outer ring 1 and 2, inner ring 3 and 4,
    // body 5. A drawn pixel can then be turned back into its class by dividing its red by 10.
    TSysColorsScope colours({{COLOR_BTNSHADOW, RGB(10, 0, 0)},
                             {COLOR_BTNHIGHLIGHT, RGB(20, 0, 0)},
                             {COLOR_3DDKSHADOW, RGB(30, 0, 0)},
                             {COLOR_3DLIGHT, RGB(40, 0, 0)},
                             {COLOR_WINDOW, RGB(50, 0, 0)}});
    // The cache keeps finished images. It must be rebuilt after the colours change, or the glyph
    // would still show the earlier ones.
    cache->Rebuild();
    TcxStandardLookAndFeelPainter::Instance()->PaintRadioButton(s.Canvas.get(), 0, 0, pbsNormal, false, false);
  }
  // Rebuilt again once the scope has put the system colours back, so that later tests do not get
  // glyphs in the made-up reds.
  cache->Rebuild();
  std::vector<int> drawn(static_cast<size_t>(w) * h), want;
  // Takes the row first and the column second, the reverse of Pixel, which takes x first.
  auto at = [&](std::vector<int>& v, int i, int j) -> int& { return v[static_cast<size_t>(i) * w + j]; };
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      const COLORREF p = s.Pixel(j, i);
      // The lime background counts as class 0. Any other pixel with green or blue in it becomes
      // -1, a value that want does not contain, so a stray colour fails the comparison; red 30
      // becomes class 3.
      at(drawn, i, j) = p == RGB(0, 255, 0) ? 0 : GetGValue(p) || GetBValue(p) ? -1 : GetRValue(p) / 10;
    }
  // The outer ring as drawn; the body filled out of the middle column to it.
  want = drawn;
  // Keeps just the outer ring of the drawing as the boundary and clears the rest, so that the body
  // and the inner ring are worked out independently.
  for (int& k : want) k = k == 1 || k == 2 ? k : 0;
  // Each row is filled from the middle outwards until it meets the outer ring. The left half has
  // to start at mid - 1: column mid has just been set to 5 and would stop that loop at once.
  for (int i = 1; i < h - 1; ++i) {
    for (int j = mid; j < w && at(want, i, j) == 0; ++j) at(want, i, j) = 5;
    for (int j = mid - 1; j >= 0 && at(want, i, j) == 0; --j) at(want, i, j) = 5;
  }
  // A copy is needed because ring() overwrites cells of want with 3 or 4. isBody has to see the
  // body as it was filled, or the walks would stop at pixels marked earlier.
  std::vector<int> body = want;
  auto isBody = [&](int i, int j) { return i >= 0 && j >= 0 && i < h && j < w && at(body, i, j) == 5; };
  auto ring = [&](int i, int j) {
    // The sign of d tells the side of the diagonal from bottom left to top right. In a 13 x 13
    // glyph, (0, 0) gives 144 and is dark, (12, 12) gives -144 and is light. Row 3, column 9 gives
    // 0 and is light, because the diagonal itself is split at the middle column.
    const int d = (h - 1) * (w - j - 1) - i * (w - 1);
    at(want, i, j) = d < 0 || (d == 0 && j > mid) ? 4 : 3;
  };
  // Out of the middle: the last body pixel of each row and column, all of the
  // first and last inner ones.
  for (int i = 1; i < h - 1; ++i)
    for (int dir : {1, -1})
      for (int j = dir > 0 ? mid : mid - 1; isBody(i, j); j += dir)
        if (!isBody(i, j + dir) || i == 1 || i == h - 2) ring(i, j);
  // The same walk down and up each column. A pixel reached by both walks gets the same class
  // twice, since ring() depends only on its position.
  for (int j = 1; j < w - 1; ++j)
    for (int dir : {1, -1})
      for (int i = dir > 0 ? h / 2 : h / 2 - 1; isBody(i, j); i += dir)
        if (!isBody(i + dir, j) || j == 1 || j == w - 2) ring(i, j);
  int inner = 0;
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      EXPECT_EQ(at(drawn, i, j), at(want, i, j)) << "row " << i << " column " << j;
      inner += at(want, i, j) == 3 || at(want, i, j) == 4;
    }
  // Without this, a glyph that had no inner ring and no body would agree with an equally empty
  // expectation.
  EXPECT_GT(inner, 0);
}

// A navigation button 20 x 100: inside its borders (6 above and below, 2 on the
// side away from its neighbour) the 7 x 7 arrow at the top, and below it, the
// top border's distance on, the room for a rotated caption, where the rotated
// button draws the caption it is given.
TEST(PainterNavigationButton, LayoutPlacesArrowContentAndText) {
  const auto* p = TcxStandardLookAndFeelPainter::Instance();
  // The 7-pixel arrow is centred in the 18-pixel content: (18 - 7) / 2 = 5, so it starts at 5, or
  // at 2 + 5 = 7 for the next button. It ends at 13, and the text begins 6 pixels further on, at
  // 19.
  const struct {
    bool next;
    RECT content, arrow, text;
  } cases[] = {
      {false, {0, 6, 18, 94}, {5, 6, 12, 13}, {0, 19, 18, 94}},
      {true, {2, 6, 20, 94}, {7, 6, 14, 13}, {2, 19, 20, 94}},
  };
  for (const auto& k : cases) {
    RECT arrow, content, text;
    p->NavigationButtonLayout(RECT{0, 0, 20, 100}, k.next, arrow, content, text);
    EXPECT_EQ(content, k.content) << k.next;
    EXPECT_EQ(arrow, k.arrow) << k.next;
    EXPECT_EQ(text, k.text) << k.next;
    // Drawn: the arrow in its rectangle, the caption in its own, nothing of
    // either elsewhere.
    TSurface s(20, 100, clBtnFace);
    s.Canvas->FontObject()->SetName("Tahoma");
    s.Canvas->FontObject()->SetHeight(-11);
    // The text rectangle that the layout returned goes straight into the drawing call, so both
    // halves of the test share one geometry.
    p->PaintRotatedButton(s.Canvas.get(), RECT{0, 0, 20, 100}, k.next, pbsNormal, text, "Next");
    int inArrow = 0, inText = 0, elsewhere = 0;
    // The scan leaves out the outer rows and columns to stay clear of the button's frame, which
    // might otherwise add pixels in the text colour.
    for (int y = 1; y < 99; ++y)
      for (int x = 3; x < 17; ++x) {
        if (s.Pixel(x, y) != Rgb(clBtnText)) continue;
        const POINT at{x, y};
        // PtInRect leaves out the right and bottom edges, so row 13, just below the arrow, counts
        // as elsewhere and not as part of it.
        if (PtInRect(&arrow, at))
          ++inArrow;
        else if (PtInRect(&text, at))
          ++inText;
        else
          ++elsewhere;
      }
    EXPECT_GT(inArrow, 10) << k.next;
    EXPECT_GT(inText, 10) << k.next;
    EXPECT_EQ(elsewhere, 0) << k.next;
  }
  // A button too short for a caption leaves it no room.
  RECT arrow, content, text;
  // At a height of 24 the content ends at 18, while the text would start at 19. With its top at or
  // below its bottom the rectangle counts as empty.
  p->NavigationButtonLayout(RECT{0, 0, 20, 24}, false, arrow, content, text);
  EXPECT_TRUE(IsRectEmpty(&text));
}

namespace {

// Reduces the recorded calls to class, part and state, which can be compared as a whole. The order
// of the calls is kept, so drawing the gripper before the thumb would fail.
std::vector<std::tuple<std::wstring, int, int>> Recorded() {
  std::vector<std::tuple<std::wstring, int, int>> v;
  for (const TThemeCall& c : TThemeRecorder::Calls) v.emplace_back(c.Class, c.Part, c.State);
  return v;
}

}  // namespace

TEST(PainterThemed, ScrollBarPartsByClassPartAndState) {
  TThemeScope themes({L"ScrollBar", L"Button"});
  const auto* p = TcxWinXPLookAndFeelPainter::Instance();
  using TCall = std::tuple<std::wstring, int, int>;
  const struct {
    bool horizontal;
    TcxScrollBarPaintPart part;
    TcxPaintButtonState state;
    // Arrow states come in groups of four that start at 1, 5, 9 and 13 for up, down, left and
    // right, with normal, hot, pressed and disabled inside. Down pressed is 5 + 2 = 7 and left
    // disabled is 9 + 3 = 12; the default state counts as normal. A thumb takes two calls, its
    // body and then the gripper.
    std::vector<TCall> calls;
  } cases[] = {
      {false, sppLineUp, pbsNormal, {{L"ScrollBar", 1, 1}}},
      {false, sppLineUp, pbsHot, {{L"ScrollBar", 1, 2}}},
      {false, sppLineDown, pbsPressed, {{L"ScrollBar", 1, 7}}},
      {true, sppLineUp, pbsDisabled, {{L"ScrollBar", 1, 12}}},
      {true, sppLineDown, pbsDefault, {{L"ScrollBar", 1, 13}}},
      {false, sppThumb, pbsHot, {{L"ScrollBar", 3, 2}, {L"ScrollBar", 9, 0}}},
      {true, sppThumb, pbsDisabled, {{L"ScrollBar", 2, 4}, {L"ScrollBar", 8, 0}}},  // drawn, unlike standard
      {false, sppPageUp, pbsPressed, {{L"ScrollBar", 6, 3}}},
      {false, sppPageDown, pbsNormal, {{L"ScrollBar", 7, 1}}},
      {true, sppPageUp, pbsNormal, {{L"ScrollBar", 4, 1}}},
      {true, sppPageDown, pbsHot, {{L"ScrollBar", 5, 2}}},
      {true, sppNone, pbsNormal, {}},
  };
  for (const auto& k : cases) {
    // Calls adds up over all drawing, so it is emptied for each case before the part is drawn.
    TThemeRecorder::Calls.clear();
    TSurface s = Drawn(p, k.horizontal, k.part, k.state);
    EXPECT_EQ(Recorded(), k.calls) << k.part << " " << k.state << " " << k.horizontal;
    if (k.part == sppLineUp || k.part == sppLineDown) {
      // An arrow lands on its rectangle (2, 2, 19, 19) and nowhere else.
      const COLORREF Arrow = TThemeRecorder::ColourFor(1, std::get<2>(k.calls[0]));
      EXPECT_EQ(s.Pixel(2, 2), Arrow);
      EXPECT_EQ(s.Pixel(18, 18), Arrow);
      EXPECT_EQ(s.Pixel(1, 10), Rgb(clRed));
      EXPECT_EQ(s.Pixel(19, 10), Rgb(clRed));
      EXPECT_EQ(s.Pixel(10, 19), Rgb(clRed));
    }
  }
  EXPECT_EQ(p->MinThumbLength(true), 17) << "the gripper's 13 pixels and 4 more";
  EXPECT_TRUE(p->ScrollButtonsHotTrack());
}

TEST(PainterThemed, WithoutItsThemeClassesTheStandardLookIsDrawn) {
  const auto* themed = TcxWinXPLookAndFeelPainter::Instance();
  const auto* standard = TcxStandardLookAndFeelPainter::Instance();
  {
    // An inner scope, so that this setting has ended before the one with the button class begins
    // further down.
    TThemeScope off({}, false);
    for (TcxScrollBarPaintPart part : {sppLineUp, sppThumb, sppPageDown})
      for (TcxPaintButtonState state : {pbsNormal, pbsHot, pbsPressed, pbsDisabled}) {
        TSurface a = Drawn(themed, false, part, state), b = Drawn(standard, false, part, state);
        EXPECT_EQ(a.All(), b.All()) << part << " " << state;
      }
    TSurface a(20, 20, clRed), b(20, 20, clRed);
    themed->PaintControlBorder(a.Canvas.get(), RECT{0, 0, 20, 20});
    standard->PaintControlBorder(b.Canvas.get(), RECT{0, 0, 20, 20});
    EXPECT_EQ(a.All(), b.All());
    EXPECT_EQ(themed->FrameBorderWidth(), 2);
    // Here the themed painter differs from the standard one even without themes: the default
    // button's frame stays at 2, where the standard painter answers 3.
    EXPECT_EQ(themed->ButtonFrameWidth(pbsDefault), 2);
    EXPECT_EQ(themed->MinThumbLength(false), 8);
  }
  // The button class alone: the scroll bar is standard, its thumb inset by the
  // button theme's frame width (3 with this theme).
  TThemeScope buttonOnly({L"Button"});
  EXPECT_EQ(themed->ButtonFrameWidth(), 3);
  TSurface thumb = Drawn(themed, false, sppThumb, pbsNormal);
  EXPECT_EQ(thumb.Pixel(10, 10), Rgb(clBtnFace));
  // The thumb begins at 2, its two rings cover columns 2 and 3, and the fill starts at 2 + 3 = 5.
  // Column 4 is painted by neither and stays red.
  EXPECT_EQ(thumb.Pixel(4, 10), RGB(255, 0, 0)) << "inside the two rings, outside the inset fill";
  // The scroll bar class is missing, so no themed drawing may happen although the button class is
  // there.
  EXPECT_TRUE(TThemeRecorder::Calls.empty());
}

TEST(PainterThemed, ColoursComeFromTheFillAndTextProperties) {
  TThemeScope themes({L"Button", L"ListView"});
  const auto* p = TcxWinXPLookAndFeelPainter::Instance();
  EXPECT_EQ(p->ButtonFaceColor(pbsHot), clBtnFace) << "a failed query answers the standard colour";
  // The clRed passed in is not what comes back: for a disabled button the fallback is the shadow
  // colour.
  EXPECT_EQ(p->ButtonGlyphColor(pbsDisabled, clRed), clBtnShadow);
  // The key is class, part, state and property. Hot is looked up as state 2 and disabled as state
  // 4; the face reads property 3802 and the glyph 3803.
  TThemeRecorder::Colours[{L"Button", 1, 2, 3802}] = RGB(1, 2, 3);
  TThemeRecorder::Colours[{L"Button", 1, 4, 3803}] = RGB(4, 5, 6);
  EXPECT_EQ(p->ButtonFaceColor(pbsHot), static_cast<TColor>(RGB(1, 2, 3)));
  EXPECT_EQ(p->ButtonGlyphColor(pbsDisabled, clRed), static_cast<TColor>(RGB(4, 5, 6)));
  // The list view's border is one ring; the inside is left alone.
  TSurface s(20, 20, clRed);
  p->PaintControlBorder(s.Canvas.get(), RECT{0, 0, 20, 20});
  EXPECT_EQ(p->FrameBorderWidth(), 1);
  EXPECT_EQ(s.Pixel(0, 10), TThemeRecorder::ColourFor(5, 0));
  EXPECT_EQ(s.Pixel(1, 10), RGB(255, 0, 0));
}

TEST(PainterOffice11, ScrollBarsAreThemedOrStandardAndGlyphsTakeTheSchemeColours) {
  // Paired with ReleaseOffice11ColorSet at the end of the test. The Office11 colours compared in
  // between are read while this hold is in place.
  AcquireOffice11Colors();
  const auto* office = TcxOffice11LookAndFeelPainter::Instance();
  {
    TThemeScope off({}, false);
    // The colour set is not tied to the theme scope, so it is refreshed by hand after each change,
    // or the checks would meet colours from the previous setting.
    RefreshOffice11ColorSet();
    for (TcxPaintButtonState state : {pbsNormal, pbsHot, pbsPressed}) {
      TSurface a = Drawn(office, false, sppLineUp, state);
      TSurface b = Drawn(TcxStandardLookAndFeelPainter::Instance(), false, sppLineUp, state);
      EXPECT_EQ(a.All(), b.All()) << state;
    }
    EXPECT_EQ(office->ButtonGlyphColor(pbsDisabled, clRed), Office11Color32);
    // The pressed glyph takes the system's highlight text colour only while no scheme table is in
    // use. The second block asks for the same state under a scheme and gets Office11Color31.
    EXPECT_EQ(office->ButtonGlyphColor(pbsPressed), clHighlightText) << "system colours";
    EXPECT_EQ(office->ButtonFaceColor(pbsHot), Office11Color23);
  }
  {
    TThemeScope themes({L"ScrollBar"});
    TSurface a = Drawn(office, true, sppThumb, pbsHot);
    EXPECT_EQ(Recorded(),
              (std::vector<std::tuple<std::wstring, int, int>>{{L"ScrollBar", 2, 2}, {L"ScrollBar", 8, 0}}));
    // The scheme name has to be set before the refresh, which then selects the scheme tables that
    // the assertion below requires.
    TThemeRecorder::ColorName = L"NormalColor";
    RefreshOffice11ColorSet();
    ASSERT_TRUE(Office11UsesSchemeTables());
    EXPECT_EQ(office->ButtonGlyphColor(pbsPressed), Office11Color31) << "a scheme keeps its glyph colour";
  }
  // Runs after the theme scope has closed, so the shared set is worked out again without the
  // test's scheme before the hold is given up.
  RefreshOffice11ColorSet();
  ReleaseOffice11ColorSet();
}

TEST(PainterIndicators, TheSixImagesAreDrawnCentred) {
  TCustomImageList* images = IndicatorImages();
  ASSERT_EQ(images->GetCount(), 6);
  EXPECT_EQ(images->GetWidth(), 8);
  EXPECT_EQ(images->GetHeight(), 9);
  const auto* p = TcxStandardLookAndFeelPainter::Instance();
  // Kinds count from 1 to 6, with 0 meaning no indicator, while the list holds six images.
  for (int kind = 1; kind <= 6; ++kind) {
    TSurface s(20, 21, clRed);
    p->PaintIndicatorImage(s.Canvas.get(), RECT{0, 0, 20, 21}, kind);
    const TInk ink = InkOf(s, RGB(0, 0, 0));
    EXPECT_GT(ink.count, 3) << kind;
    // The 8-pixel image is centred in 20 columns: (20 - 8) / 2 = 6, so its ink must lie from 6 up
    // to, but not including, 14. Vertically (21 - 9) / 2 is 6 as well, which makes (6, 6) the
    // image's top left pixel.
    EXPECT_GE(ink.box.left, 6) << kind;  // within the centred 8 x 9 box
    EXPECT_LE(ink.box.right, 14) << kind;
    EXPECT_EQ(s.Pixel(6, 6), RGB(255, 0, 0)) << "white is transparent";
  }
  TSurface none(20, 21, clRed);
  p->PaintIndicatorImage(none.Canvas.get(), RECT{0, 0, 20, 21}, 0);
  // Kind 0 draws nothing, so all 420 pixels are still red.
  EXPECT_EQ(InkOf(none, RGB(255, 0, 0)).count, 20 * 21);
}
