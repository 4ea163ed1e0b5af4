// Colour names and blends, text fitting, wrapping and shortening, font helpers.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "Surface.h"
#include "framework/Font.h"
#include "framework/StringLists.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "tests/support/SysColors.h"

namespace {

// Checks colour lookup, system colour blending, text fitting, wrapping and shortening, and font
// helpers by calling them directly and comparing what they return. Most tests walk a small table
// of inputs and wanted results. The text tests share TTextDC, a memory canvas with a fixed font,
// and take their expected widths and line heights from that same DC instead of from fixed pixel
// counts. The blend test replaces system colours within a block, so that the sums can be worked
// out by hand.
struct TCssColour {
  const char* name;
  unsigned rgb;
};

// The CSS colour keywords (made by make-css-colours.sh).
const TCssColour CssColours[] = {
#include "CssColours.inc"
};

}  // namespace

TEST(Colours, NamedColoursMatchTheCssKeywords) {
  int found = 0;
  for (const TCssColour& c : CssColours) {
    TColor colour = 0;
    // Keywords the lookup doesn't know are skipped, not failed; the count after the loop keeps the
    // test from passing with hardly anything compared.
    if (!FindNamedColor(c.name, colour)) continue;
    ++found;
    // The table holds red in the high byte, while RGB puts it in the low one: 0xFF8000 becomes
    // 0x0080FF.
    EXPECT_EQ(colour, static_cast<TColor>(RGB(c.rgb >> 16, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF))) << c.name;
  }
  EXPECT_GT(found, 100);
  // Letter case doesn't matter but spelling does: LIGHTGREY is found, lightgray is not. System
  // names come back as their symbolic constants, not as resolved RGB values.
  const struct {
    const char* name;
    bool found;
    TColor colour;
  } cases[] = {{"WindowText", true, clWindowText},
               {"threedface", true, clBtnFace},
               {"LIGHTGREY", true, 0xD3D3D3},
               {"lightgray", false, 0},
               {"grey", false, 0},
               {"", false, 0}};
  for (const auto& k : cases) {
    TColor colour = 12345;
    EXPECT_EQ(FindNamedColor(k.name, colour), k.found) << k.name;
    if (k.found) {
      EXPECT_EQ(colour, k.colour) << k.name;
    }
  }
}

TEST(Colours, BlendsOfTheSystemColours) {
  {
    TSysColorsScope set{
        {COLOR_BTNFACE, RGB(100, 100, 100)}, {COLOR_HIGHLIGHT, RGB(0, 0, 200)}, {COLOR_WINDOW, RGB(255, 255, 255)}};
    // 14 % face + 44 % highlight + 40 % window, channel by channel.
    EXPECT_EQ(BlendSystemColors(14, 44, 40), static_cast<TColor>(RGB(116, 116, 204)));
    // Red is -2 + 0 + 183.6 = 181.6 and blue -2 + 60 + 183.6 = 241.6, so the expected 182 and 242
    // also show that fractions are not simply cut off.
    EXPECT_EQ(BlendSystemColors(-2, 30, 72), static_cast<TColor>(RGB(182, 182, 242)));
    // Weights needn't add up to 100: 200 % of 100 is 200, still inside the channel range.
    EXPECT_EQ(BlendSystemColors(200, 0, 0), static_cast<TColor>(RGB(200, 200, 200)));
    EXPECT_EQ(BlendSystemColors(-100, 0, 0), 0) << "channels are clamped";
  }
  {
    // The weighted sum would take only 44 % of the highlight, 4.4 for red; the full 10 is
    // expected, so a black face bypasses the sum.
    TSysColorsScope set{{COLOR_BTNFACE, RGB(0, 0, 0)}, {COLOR_HIGHLIGHT, RGB(10, 20, 30)}};
    EXPECT_EQ(BlendSystemColors(14, 44, 40), static_cast<TColor>(RGB(10, 20, 30)))
        << "a black face keeps the highlight";
  }
  EXPECT_EQ(ClampChannel(-3), 0);
  EXPECT_EQ(ClampChannel(300), 255);
}

namespace {

struct TTextDC {
  TTextDC() : Surface(10, 10) {
    Surface.Canvas->FontObject()->SetName("Tahoma");
    Surface.Canvas->FontObject()->SetHeight(-13);
  }
  HDC DC() { return Surface.DC(); }
  // Measured with the font selected for the code under test, so expectations hold whatever the
  // glyph widths are on this machine.
  int Width(const std::string& Text) { return TextSizeOnDC(DC(), Text).cx; }
  TSurface Surface;
};

}  // namespace

TEST(Text, FittingIntoRows) {
  TTextDC t;
  RECT r;
  // One word can't be split, so a second row doesn't make the rectangle narrower.
  FitTextRect(t.DC(), "Unbreakable", 2, r);
  EXPECT_EQ(r.right, t.Width("Unbreakable"));
  FitTextRect(t.DC(), "one two three four", 2, r, true);
  const int line = TextSizeOnDC(t.DC(), "Wg").cy;
  EXPECT_EQ(r.bottom, 2 * line);
  // The narrowest two lines: "one two" over "three four".
  EXPECT_EQ(r.right, std::max(t.Width("one two"), t.Width("three four")));
  // No rows must give an empty rectangle, overwriting what the previous call left in r.
  FitTextRect(t.DC(), "x", 0, r);
  EXPECT_EQ(r, (RECT{0, 0, 0, 0}));
}

TEST(Text, WrappingAtWordBreaks) {
  TTextDC t;
  // Exactly the width of two words, so the table also covers the limit: text as wide as the
  // rectangle stays on one line.
  const int w = t.Width("alpha beta");
  const struct {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"alpha beta gamma", w, {"alpha beta", "gamma"}},
      {"alpha beta", w, {"alpha beta"}},
      // A first word wider than the rectangle: an empty line, then the word.
      {"alphabetagamma delta", t.Width("alpha"), {"", "alphabetagamma", "delta"}},
      {"a  b", t.Width("a"), {"a", " ", "b"}},  // the second of two spaces is a word
      {"", w, {""}},
  };
  for (const auto& k : cases) {
    TOwned<TStringList> lines(TStringList::Create());
    WrapTextToLines(k.text, t.Surface.Canvas.get(), RECT{0, 0, k.width, 100}, lines.get());
    // Stops here on a wrong count, since the loop below would index lines that don't exist.
    ASSERT_EQ(lines->GetCount(), static_cast<int>(k.lines.size())) << k.text;
    for (size_t i = 0; i < k.lines.size(); ++i) EXPECT_EQ(lines->GetStrings(static_cast<int>(i)), k.lines[i]) << k.text;
  }
}

TEST(Text, ShorteningLeavesTheCallersFontSelected) {
  TTextDC t;
  HDC dc = t.DC();
  HFONT before = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  TOwned<TFont> big(TFont::Create());
  big->SetName("Tahoma");
  big->SetHeight(-30);
  std::string result;
  const struct {
    std::string text;
    int width;
    std::string want;
  } cases[] = {
      {"Short", 1000, "Short"},
      {"", 100, ""},
      {"Anything", 0, ""},
      {"Wide text", 3, "W..."},  // narrower than the dots: one character is kept
  };
  for (const auto& k : cases) {
    // Each row starts from the original font; otherwise the big font left by the first row would
    // hide whether the empty text and zero width rows select anything.
    SelectObject(dc, before);
    EllipsisText(dc, big->GetHandle(), k.text, result, k.width);
    EXPECT_EQ(result, k.want) << k.text;
    // Text to shorten selects the font, and the DC keeps it.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), k.text.empty() || k.width <= 0 ? before : big->GetHandle()) << k.text;
  }
  EllipsisText(dc, big->GetHandle(), "Shortened caption", result, 120);
  // A result shorter than three characters would make substr throw.
  EXPECT_EQ(result.substr(result.size() - 3), "...");
  // Measured in the font the DC now holds, the result fits.
  SIZE s;
  TextExtentOfString(dc, result, s);
  EXPECT_LE(s.cx, 120);
  // The lower bound catches a result that fits only because too much was cut away.
  EXPECT_GT(s.cx, 60);
  // big is destroyed before t, so its handle must be out of the DC by then.
  SelectObject(dc, before);
  // Null DC and null font are accepted, and text that fits comes back whole.
  EllipsisText(nullptr, nullptr, "Screen", result, 1000);
  EXPECT_EQ(result, "Screen");
}

TEST(Fonts, FarEastOrArabicCharsets) {
  // For GB2312 the font name decides: an ASCII name gives false, a non-ASCII one true. Arabic
  // needs no name, and ANSI stays false even with the non-ASCII name.
  EXPECT_FALSE(IsFarEastOrArabicCharset(GB2312_CHARSET, "Tahoma"));
  EXPECT_TRUE(IsFarEastOrArabicCharset(GB2312_CHARSET, "\xE5\xAE\x8B\xE4\xBD\x93"));
  EXPECT_TRUE(IsFarEastOrArabicCharset(ARABIC_CHARSET, ""));
  EXPECT_FALSE(IsFarEastOrArabicCharset(ANSI_CHARSET, "\xE5\xAE\x8B\xE4\xBD\x93"));
  TOwned<TFont> f(TFont::Create());
  f->SetName("Courier New");
  f->SetHeight(-40);
  ResetFontToDefault(f.get());
  EXPECT_EQ(f->GetName(), DefaultFontData().Name);
  EXPECT_EQ(f->GetHeight(), DefaultFontData().Height);
}

TEST(Text, FittingInAFontWithFlags) {
  TOwned<TFont> font(TFont::Create());
  font->SetName("Tahoma");
  font->SetHeight(-13);
  TTextDC t;
  // Starts with no width or height at (10, 20), so the fitting has to widen it to the right while
  // left stays at 10.
  RECT single{10, 20, 10, 20};
  FitTextRectInFont(font.get(), "Some caption", cxSingleLine, single);
  EXPECT_EQ(single.left, 10);
  EXPECT_EQ(single.right - single.left, t.Width("Some caption"));
  // Only as wide as the second word, which forces a break; bottom must then grow from 0 to two
  // line heights.
  RECT wrapped{0, 0, t.Width("caption"), 0};
  FitTextRectInFont(font.get(), "Some caption", cxWordBreak, wrapped);
  EXPECT_EQ(wrapped.bottom, 2 * TextSizeOnDC(t.DC(), "Wg").cy);
  RECT part{0, 0, 100, 20};
  // The last argument limits the text to three characters, and DT_CALCRECT only measures, pulling
  // right in from 100 to the width of "Cut".
  EXPECT_GT(DrawTextOnDC(t.DC(), "Cut here", part, DT_CALCRECT | DT_SINGLELINE, 3), 0);
  EXPECT_EQ(part.right, t.Width("Cut"));
}
