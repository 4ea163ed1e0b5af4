// Drawing primitives of the bar unit, checked pixel by pixel in memory bitmaps.
#include <gtest/gtest.h>

#include <string>

#include "framework/Colors.h"
#include "framework/Menus.h"
#include "framework/Screen.h"
#include "suite/bars/BarRoutines.h"
#include "tests/framework_controls/UiTestSupport.h"

namespace {
// A white 24 x 24 memory bitmap selected into its own DC.
struct TMemoryPicture {
  // Initialised before the constructor body runs, which needs the DC to create the bitmap and
  // select it.
  HDC DC = CreateCompatibleDC(nullptr);
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  TMemoryPicture() {
    BITMAPINFO Info{};
    // A height of -24 makes a top-down bitmap. At 32 bits per pixel GetPixel returns the drawn
    // colours exactly, so the tests can compare them for equality.
    Info.bmiHeader = {sizeof(BITMAPINFOHEADER), 24, -24, 1, 32, BI_RGB};
    void* Bits = nullptr;
    Bitmap = CreateDIBSection(DC, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    Old = SelectObject(DC, Bitmap);
    RECT R{0, 0, 24, 24};
    FillRect(DC, &R, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~TMemoryPicture() {
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back in first and
    // the DC goes last.
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  // Anything but pure white counts as painted. Outside the bitmap GetPixel returns CLR_INVALID,
  // which would count as painted too, so X and Y must stay within 0 to 23.
  bool Painted(int X, int Y) const { return GetPixel(DC, X, Y) != RGB(255, 255, 255); }
};

TEST(BarArrows, FittedArrowsTakeTheirSizeFromTheRectangle) {
  // Right arrow in a 10-pixel-high rectangle: e = 4, size 3, x = (0 + 20 - 3) div 2 = 8,
  // y = (0 + 10 - 5) div 2 = 2: base column 8 from row 2 to 6, apex (10, 4).
  TMemoryPicture P;
  DrawArrowFitted(P.DC, RECT{0, 0, 20, 10}, 0, true, false, true, clBlack);
  for (int Y = 2; Y <= 6; ++Y) EXPECT_TRUE(P.Painted(8, Y)) << Y;
  EXPECT_TRUE(P.Painted(10, 4));
  // The four unpainted pixels each lie one step outside the arrow: beyond the apex, behind the
  // base, and above and below the base column. An arrow one pixel too large or shifted hits one of
  // them.
  EXPECT_FALSE(P.Painted(11, 4));
  EXPECT_FALSE(P.Painted(7, 4));
  EXPECT_FALSE(P.Painted(8, 1));
  EXPECT_FALSE(P.Painted(8, 7));
}

TEST(BarArrows, DownArrowAndTheEmbossOfADisabledOne) {
  // Size 4 in (0, 0, 20, 20): x = (20 - 8 + 1) div 2 = 6, y = (20 - 4) div 2 = 8;
  // base row 8 from column 6 to 12, apex (9, 11).
  TMemoryPicture P;
  DrawArrowSized(P.DC, RECT{0, 0, 20, 20}, 1, 4, false, true, false, clBlack);
  for (int X = 6; X <= 12; ++X) EXPECT_EQ(RGB(0, 0, 0), GetPixel(P.DC, X, 8)) << X;
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(P.DC, 9, 11));
  EXPECT_FALSE(P.Painted(9, 12));

  TMemoryPicture Disabled;
  // Differs from the call above in the second flag and in leaving out the colour. The apex (9, 11)
  // then takes the shadow colour, with the highlight one pixel to its right.
  DrawArrowSized(Disabled.DC, RECT{0, 0, 20, 20}, 1, 4, false, false, false);
  EXPECT_EQ(ColorToRGB(clBtnShadow), GetPixel(Disabled.DC, 9, 11));
  // The highlight runs one pixel outside the lower-right edge.
  EXPECT_EQ(ColorToRGB(clBtnHighlight), GetPixel(Disabled.DC, 10, 11));
}

TEST(BarFocusDots, EvenPixelsOfTwoNestedFrames) {
  TMemoryPicture P;
  // Right and bottom are exclusive: the outer frame runs over columns 2 to 9 and rows 2 to 7, the
  // inner one over 3 to 8 and 3 to 6. A frame pixel is set where X + Y is even: (9, 7) gives 16
  // and is set, (8, 7) gives 15 and is not. (5, 5) is even but lies inside both frames.
  DrawDoubleFocusRect(P.DC, RECT{2, 2, 10, 8});
  const COLORREF Dot = ColorToRGB(clBtnText);
  const struct {
    int X, Y;
    bool Set;
  } Cases[] = {{2, 2, true}, {3, 2, false}, {4, 2, true},  {3, 3, true}, {4, 3, false},
               {9, 7, true}, {8, 7, false}, {5, 5, false}, {2, 4, true}, {8, 6, true}};
  for (const auto& C : Cases) EXPECT_EQ(C.Set, GetPixel(P.DC, C.X, C.Y) == Dot) << C.X << "," << C.Y;
}

TEST(BarKeysAndTexts, AcceleratorsShortcutsAndLevels) {
  // Index counts from 1, with 0 for no accelerator, and refers to the caption as the call leaves
  // it: the F of "&File" is at 2 with its mark kept and at 1 once stripped. A doubled mark is a
  // literal ampersand, the last of several marks wins (the T at 7), and a mark with nothing after
  // it gives 0.
  const struct {
    const char* Caption;
    bool Strip;
    int Index;
    const char* After;
  } Accelerators[] = {
      {"&File", false, 2, "&File"},     {"&File", true, 1, "File"},
      {"Save &As", true, 6, "Save As"}, {"A && B", false, 0, "A && B"},
      {"A && B", true, 0, "A & B"},     {"&One &Two", false, 7, "&One &Two"},
      {"End&", false, 0, "End&"},       {"", true, 0, ""},
  };
  for (const auto& C : Accelerators) {
    // A fresh copy for each case, since stripping rewrites the string in place.
    std::string Caption = C.Caption;
    EXPECT_EQ(C.Index, AcceleratorCharIndex(Caption, C.Strip)) << C.Caption << " " << C.Strip;
    EXPECT_EQ(C.After, Caption) << C.Caption << " " << C.Strip;
  }
  EXPECT_EQ("Fish & Chips", StripAccelMarks("Fish && &Chips"));
  EXPECT_EQ("", ShortCutCaptionSuffix(0));
  EXPECT_EQ(" (Ctrl+K)", ShortCutCaptionSuffix(TextToShortCut("Ctrl+K")));

  // Bit 29 of a key message's lParam is the context code, set while Alt is held. Shift and Ctrl
  // have no such bit, so the check further down holds the keys themselves.
  const LPARAM AltDown = 1 << 29;
  EXPECT_EQ(0, ShortCutFromKeyState(0, AltDown));
  EXPECT_EQ(TShortCut('K' | 0x8000), ShortCutFromKeyState('K', AltDown));
  {
    THeldKeys Held({VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(TShortCut('K' | 0x2000 | 0x4000), ShortCutFromKeyState('K', 0));
  }
  EXPECT_EQ(TShortCut('K'), ShortCutFromKeyState('K', 0));

  EXPECT_EQ(255, HighestViewLevel(TdxBarItemViewLevels{}));
  EXPECT_EQ(int(ivlSmallIcon), HighestViewLevel(TdxBarItemViewLevels{ivlLargeIconWithText, ivlSmallIcon}));
}

// Sizes measured at 96 pixels per inch scale to the screen's, a half pixel going
// to the even neighbour (away from zero would give 263, 3, -3 and 1).
TEST(BarScaling, HalfPixelsGoToTheEvenNeighbour) {
  // 210 * 120 / 96 is 262.5 and goes down to 262, while 318 * 120 / 96 is 397.5 and goes up to
  // 398. The negative case mirrors the positive one: -2.5 gives -2.
  const struct {
    int Value, PixelsPerInch, BasePPI, Expected;
  } Cases[] = {{210, 120, 96, 262}, {318, 120, 96, 398}, {5, 96, 192, 2},   {7, 96, 192, 4},
               {-5, 96, 192, -2},   {1, 96, 192, 0},     {20, 144, 96, 30}, {20, 96, 96, 20}};
  for (const auto& C : Cases)
    EXPECT_EQ(C.Expected, ScaleByPPI(C.Value, C.PixelsPerInch, C.BasePPI)) << C.Value << " at " << C.PixelsPerInch;
  // The expected values below hold only on a 96 pixels per inch screen, where 5 over a base of 192
  // is 2.5 and gives 2. The table above passes its own resolution and is checked on any screen.
  if (Screen->GetPixelsPerInch() != 96) GTEST_SKIP() << "the screen is not at 96 pixels per inch";
  EXPECT_EQ(2, ScaleByScreenPPI(5, 192));
  EXPECT_EQ(-2, ScaleByScreenPPI(-5, 192));
  EXPECT_EQ(4, ScaleByScreenPPI(7, 192));
  EXPECT_EQ(318, ScaleByScreenPPI(318));
}
}  // namespace
