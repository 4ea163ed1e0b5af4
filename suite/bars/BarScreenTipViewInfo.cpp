/*
 * Turns a screen tip into a painted box with a shaded background, a frame and up to three stacked
 * bands. The constructor settles which text, glyph and font each band gets and whether it is
 * shown. CalcBounds then places the shown bands from top to bottom through LayOutBand and derives
 * the height of the box. Paint only draws the stored rectangles, so it needs CalcBounds to have
 * run before it.
 */
#include "suite/bars/BarScreenTipViewInfo.h"

#include <algorithm>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Colors.h"
#include "framework/Font.h"
#include "framework/Screen.h"
#include "framework/Unicode.h"
#include "suite/bars/BarHintWindow.h"
#include "suite/bars/BarRoutines.h"
#include "suite/common/cxCanvas.h"

namespace {
// Measures at 96 dpi.
constexpr int Margin = 8;
constexpr int BandGap = 8;
constexpr int GlyphGap = 6;
// A description without a glyph starts under the header's text, indented.
constexpr int DescriptionIndent = 12;
constexpr TColor TopColor = 0xFFFFFF;
constexpr TColor BottomColor = 0xF0E5E4;  // RGB(228, 229, 240)
constexpr TColor BorderColor = 0x767676;
constexpr TColor SeparatorColor = 0xDDBB9E;  // RGB(158, 187, 221)
constexpr UINT TextFlags = DT_WORDBREAK | DT_NOPREFIX;

bool HasGlyph(const TBitmap* Glyph) { return Glyph && !Glyph->GetEmpty(); }
}  // namespace

TdxBarScreenTipViewInfo::TdxBarScreenTipViewInfo(TdxBarManager* AManager, TdxBarScreenTip* Tip,
                                                 const std::string& HintText, const std::string& Suffix, POINT Position)
    : TdxBarCustomHintViewInfo(AManager), FPosition(Position) {
  TdxBarScreenTipRepository* Repository = Tip->GetRepository();
  std::string Header = Tip->GetUseHintAsHeader() ? HintText : Tip->GetHeader()->GetText();
  // The suffix needs a text to follow: a header with only a glyph doesn't turn into a bare
  // shortcut.
  if (!Header.empty()) Header += Suffix;
  TakeBand(stbHeader, Tip->GetHeader(), Header, true);
  TakeBand(stbDescription, Tip->GetDescription(), Tip->GetDescription()->GetText(),
           !Repository || Repository->GetShowDescription());
  // The standard footer belongs to the repository, so a tip without one falls back to its own
  // footer even when UseStandardFooter is set.
  TdxBarCustomScreenTipBand* Footer = Tip->GetUseStandardFooter() && Repository
                                          ? static_cast<TdxBarCustomScreenTipBand*>(Repository->GetStandardFooter())
                                          : Tip->GetFooter();
  TakeBand(stbFooter, Footer, Footer->GetText(), true);
  FWidth = Tip->GetRealWidth();
}

TdxBarScreenTipViewInfo::~TdxBarScreenTipViewInfo() = default;

// Copies one band and decides whether it is shown. The font must be copied before the next band is
// asked for: the repository may hand out one scratch font for several bands and refill it at each
// request.
void TdxBarScreenTipViewInfo::TakeBand(TdxBarScreenTipBandType Type, TdxBarCustomScreenTipBand* Source,
                                       const std::string& Text, bool Allowed) {
  TBand& B = FBands[Type];
  B.Text = Text;
  B.TextAlign = Source->GetTextAlign();
  B.Glyph.reset(TBitmap::Create());
  B.Glyph->Assign(Source->GetGlyph());
  B.Glyph->SetTransparent(true);
  B.Font.reset(TFont::Create());
  if (TFont* F = Source->GetFont()) {
    B.Font->Assign(F);
  } else {
    // A tip outside a repository: the hint font in the tips' grey.
    if (Screen) B.Font->Assign(Screen->GetHintFont());
    B.Font->SetColor(0x4C4C4C);
    if (Type != stbDescription) {
      TFontStyles Styles = B.Font->GetStyle();
      Styles.Include(fsBold);
      B.Font->SetStyle(Styles);
    }
  }
  B.Shown = Allowed && (!B.Text.empty() || HasGlyph(B.Glyph.get()));
}

// Places one band with its upper edge at Top and returns the y just below it. At 96 dpi and a
// width of 318 the band runs from 8 to 310; a description without a glyph has its text from 20 to
// 310.
int TdxBarScreenTipViewInfo::LayOutBand(HDC DC, TdxBarScreenTipBandType Type, int Top) {
  TBand& B = FBands[Type];
  int Left = ScaleByScreenPPI(Margin), Right = FWidth - ScaleByScreenPPI(Margin);
  bool Glyph = HasGlyph(B.Glyph.get());
  int GlyphWidth = Glyph ? B.Glyph->GetWidth() : 0, GlyphHeight = Glyph ? B.Glyph->GetHeight() : 0;
  int TextLeft = Left, TextRight = Right;
  if (Glyph) {
    int Gap = ScaleByScreenPPI(GlyphGap);
    // The alignment names the side of the text, so stbtaRight puts the glyph on the left. A glyph
    // 32 wide then covers 8 to 40 at 96 dpi, and the text starts at 46.
    if (B.TextAlign == stbtaRight) {
      B.GlyphRect = RECT{Left, Top, Left + GlyphWidth, Top + GlyphHeight};
      TextLeft = B.GlyphRect.right + Gap;
    } else {
      B.GlyphRect = RECT{Right - GlyphWidth, Top, Right, Top + GlyphHeight};
      TextRight = B.GlyphRect.left - Gap;
    }
  } else if (Type == stbDescription) {
    TextLeft += ScaleByScreenPPI(DescriptionIndent);
  }
  int TextHeight = 0;
  if (!B.Text.empty()) {
    HGDIOBJ Old = SelectObject(DC, B.Font->GetHandle());
    // A wide glyph in a narrow tip may leave no room; the text column still keeps a width of one
    // pixel.
    RECT R{TextLeft, Top, std::max(TextLeft + 1, TextRight), Top};
    std::wstring W = Utf8ToWide(B.Text);
    DrawTextW(DC, W.c_str(), static_cast<int>(W.size()), &R, TextFlags | DT_CALCRECT);
    SelectObject(DC, Old);
    TextHeight = R.bottom - R.top;
    // DT_CALCRECT may alter the width of R, so only the height is taken from it. The full column
    // is kept, and Paint breaks the lines where they were measured.
    B.TextRect = RECT{TextLeft, Top, std::max(TextLeft + 1, TextRight), Top + TextHeight};
  }
  int Height = std::max(TextHeight, GlyphHeight);
  B.Bounds = RECT{Left, Top, Right, Top + Height};
  return Top + Height;
}

void TdxBarScreenTipViewInfo::CalcBounds(TcxCanvas* Canvas) {
  // Bands not shown now may have been laid out earlier, so all rectangles are emptied first.
  for (TBand& B : FBands) B.Bounds = B.TextRect = B.GlyphRect = RECT{0, 0, 0, 0};
  FSeparator = RECT{0, 0, 0, 0};
  if (!FBands[stbHeader].Shown && !FBands[stbDescription].Shown && !FBands[stbFooter].Shown) {
    SetBoundsRect(RECT{0, 0, 0, 0});
    return;
  }
  HDC DC = Canvas->GetCanvas()->GetHandle();
  int Gap = ScaleByScreenPPI(BandGap);
  int Y = ScaleByScreenPPI(Margin);
  bool Above = false;
  for (TdxBarScreenTipBandType Type : {stbHeader, stbDescription, stbFooter}) {
    if (!FBands[Type].Shown) continue;
    if (Above) Y += Gap;
    if (Type == stbFooter && Above) {
      // A line between the footer and what lies above it, with the gap on both sides.
      int Line = ScaleByScreenPPI(Margin) / 2;
      FSeparator = RECT{Line, Y, FWidth - Line, Y + 1};
      Y += 1 + Gap;
    }
    Y = LayOutBand(DC, Type, Y);
    Above = true;
  }
  SetBoundsRect(RECT{0, 0, FWidth, Y + ScaleByScreenPPI(Margin)});
}

void TdxBarScreenTipViewInfo::Paint(TcxCanvas* Canvas) {
  HDC DC = Canvas->GetCanvas()->GetHandle();
  RECT B = GetBounds();
  int Height = std::max<int>(1, B.bottom - B.top);
  COLORREF Top = static_cast<COLORREF>(ColorToRGB(TopColor)), Bottom = static_cast<COLORREF>(ColorToRGB(BottomColor));
  for (int Y = 0; Y < Height; ++Y) {
    auto Mix = [&](int Shift) {
      // A and Z are signed because the channels fall from top to bottom and the difference is
      // negative. Red goes from 255 to 228: in row 50 of 100 it is 255 - 13 = 242.
      int A = (Top >> Shift) & 0xFF, Z = (Bottom >> Shift) & 0xFF;
      return A + (Z - A) * Y / Height;
    };
    HBRUSH Brush = CreateSolidBrush(RGB(Mix(0), Mix(8), Mix(16)));
    RECT Row{B.left, B.top + Y, B.right, B.top + Y + 1};
    ::FillRect(DC, &Row, Brush);
    DeleteObject(Brush);
  }
  HBRUSH Frame = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(BorderColor)));
  FrameRect(DC, &B, Frame);
  DeleteObject(Frame);
  if (!IsRectEmpty(&FSeparator)) {
    HBRUSH Line = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(SeparatorColor)));
    ::FillRect(DC, &FSeparator, Line);
    DeleteObject(Line);
  }
  // Without this the text would be drawn on filled boxes that cover the shading.
  SetBkMode(DC, TRANSPARENT);
  for (TBand& Band : FBands) {
    if (!Band.Shown) continue;
    if (HasGlyph(Band.Glyph.get()))
      Canvas->GetCanvas()->Draw(Band.GlyphRect.left, Band.GlyphRect.top, Band.Glyph.get());
    if (Band.Text.empty()) continue;
    HGDIOBJ Old = SelectObject(DC, Band.Font->GetHandle());
    SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(Band.Font->GetColor())));
    RECT R = Band.TextRect;
    std::wstring W = Utf8ToWide(Band.Text);
    DrawTextW(DC, W.c_str(), static_cast<int>(W.size()), &R, TextFlags);
    SelectObject(DC, Old);
  }
}

void TdxBarScreenTipViewInfo::PrepareWindow(TdxBarHintWindow* Window) {
  TdxBarCustomHintViewInfo::PrepareWindow(Window);
  // The window gets the header as its text, while Paint draws the bands from their own copies and
  // fonts.
  Window->SetText(FBands[stbHeader].Text);
}
