/*
 * Fills global colours, brushes and bitmaps that painters read directly. FillOffice11Colors
 * detects the theme's colour scheme, takes the numbered colours from a fixed table or blends them
 * from the system colours, and then derives the mixed and copied shades. AcquireOffice11Colors and
 * ReleaseOffice11ColorSet count the users: the first one builds the brushes and bitmaps, the last
 * one deletes them. RefreshOffice11ColorSet recomputes the colours and replaces those objects if
 * anyone uses them. Before the first fill the colours are all zero.
 */
#include "suite/common/Office11Colors.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/DisplayDC.h"
#include "framework/Unicode.h"
#include "suite/common/ThemeManager.h"
#include "suite/common/UxTheme.h"
#include "suite/common/WindowsVersion.h"

// One row per scheme, in the order of the scheme numbers 1 to 3, and one column per numbered
// colour, so colour N stands at index N - 1. Values are 0x00BBGGRR: the first blue entry,
// 0xFEECDD, has red 0xDD, green 0xEC and blue 0xFE.
const TColor Office11SchemeColors[3][49] = {
    // blue
    {
        0xFEECDD, 0xE2A981, 0xF5BE9E, 0xF9DAC3, 0x913500, 0xF1A675, 0x76C1FF, 0xD3F8FF, 0x98DDFF, 0x5295FE,
        0x9C613B, 0xE0A47B, 0x764127, 0xFFFFFF, 0xCB8C6A, 0xFFF9F1, 0xC9662A, 0xF9DBC4, 0x962D00, 0xF6F6F6,
        0xC2EEFF, 0x800000, 0xCCF4FF, 0x91D0FF, 0x8ED3FF, 0x4E91FE, 0xFCE1CB, 0x6FC0FF, 0x3E80FE, 0xF0C7A9,
        0x000000, 0x8D8D8D, 0xFBDABE, 0x94E6FB, 0xFADAC4, 0x962D00, 0xB96837, 0x962D00, 0xFBE5D3, 0xE4AE88,
        0xDCFFFF, 0x5BC0F7, 0x94E6FB, 0x1595EE, 0x087FE8, 0x7CDAF7, 0xD68759, 0x933803, 0xFFFFFF,
    },
    // olive green
    {
        0xDEF7F4, 0x91C6B7, 0xA7D9D9, 0xE4F0F2, 0x6B7760, 0x8CC2B0, 0x76C1FF, 0xD3F8FF, 0x98DDFF, 0x5295FE,
        0x588060, 0x8FC4B5, 0x335E51, 0xFFFFFF, 0x588060, 0xDEF7F4, 0x5E8674, 0xADDEE1, 0x5E8D75, 0xEEF4F4,
        0xC2EEFF, 0x385D3F, 0xCCF4FF, 0x91D0FF, 0x8ED3FF, 0x4E91FE, 0xB6E3D8, 0x6FC0FF, 0x3E80FE, 0x9FD4C5,
        0x000000, 0x8D8D8D, 0x91BAAF, 0x94E6FB, 0xE4F1F2, 0x588060, 0x548973, 0x5E8D75, 0xDBF5F2, 0x97C9BC,
        0xDCFFFF, 0x5BC0F7, 0x94E6FB, 0x1595EE, 0x087FE8, 0x7CDAF7, 0x82C0AF, 0x447A63, 0xFFFFFF,
    },
    // silver
    {
        0xFAF4F3, 0xB59799, 0xE5D7D7, 0xF7F3F3, 0x927476, 0xC8B2B3, 0x76C1FF, 0xD3F8FF, 0x98DDFF, 0x5295FE,
        0x947C7C, 0xB09193, 0x755454, 0xFFFFFF, 0x8F6D6E, 0xFFFFFF, 0x99797A, 0xE4DADB, 0x947C7C, 0xFFFAFD,
        0xC2EEFF, 0x6F4B4B, 0xCCF4FF, 0x91D0FF, 0x8ED3FF, 0x4E91FE, 0xE7D3D6, 0x6FC0FF, 0x3E80FE, 0xD3C0C0,
        0x000000, 0x8D8D8D, 0xEBE5E5, 0x94E6FB, 0xF7F3F3, 0x947C7C, 0x916F70, 0x947C7C, 0xF8F1F0, 0xBA9EA0,
        0xDCFFFF, 0x5BC0F7, 0x94E6FB, 0x1595EE, 0x087FE8, 0x7CDAF7, 0xBFA7A8, 0x916F70, 0xFFFFFF,
    }};

TColor Office11Color1, Office11Color2, Office11Color3, Office11Color4, Office11Color5, Office11Color6, Office11Color7;
TColor Office11Color8, Office11Color9, Office11Color10, Office11Color11, Office11Color12, Office11Color13,
    Office11Color14;
TColor Office11Color15, Office11Color16, Office11Color17, Office11Color18, Office11Color19, Office11Color20,
    Office11Color21;
TColor Office11Color22, Office11Color23, Office11Color24, Office11Color25, Office11Color26, Office11Color27,
    Office11Color28;
TColor Office11Color29, Office11Color30, Office11Color31, Office11Color32, Office11Color33, Office11Color34,
    Office11Color35;
TColor Office11Color36, Office11Color37, Office11Color38, Office11Color39, Office11Color40, Office11Color41,
    Office11Color42;
TColor Office11Color43, Office11Color44, Office11Color45, Office11Color46, Office11Color47, Office11Color48,
    Office11Color49;
TColor Office11Color6Soft, Office11Color8Soft, Office11Color10Soft;
TColor Office11Color5Half, Office11Color7Half, Office11Color9Half;
TColor Office11TextBlack, Office11TextBlack2, Office11TextBlack3;
TColor Office11WindowWhite, Office11HighlightWhite, Office11Cream;
TColor Office11Color12Dark, Office11Color47Face, Office11Color48Dark;
// These shades are copies or mixes of numbered colours, not references to them, so each fill has
// to assign them again after the numbered ones.
TColor Office11Color1B, Office11Color1C, Office11Color1D, Office11Color2C, Office11Color2D;
TColor Office11Color1Dark, Office11Color2Dark, Office11Color17B, Office11Color20B, Office11Color21B;
TColor Office11Color19B, Office11Color19C, Office11Color3B, Office11Color5HalfB, Office11HighlightWhiteB;

// The brushes 19B, 20B and 21B hold the same handles as 19, 20 and 21 and do not own them.
HBRUSH Office11Brush13, Office11Brush14, Office11Brush15, Office11Brush16, Office11Brush19, Office11Brush19B,
    Office11Brush20, Office11Brush20B, Office11Brush21, Office11Brush21B, Office11Brush22, Office11Brush27,
    Office11Brush28, Office11Brush29, Office11Brush30, Office11Brush5Half;
HBITMAP Office11SubMenuExpandBitmap, Office11ExpandMinusBitmap, Office11ExpandPlusBitmap;

namespace {
// Slot 0 is null so that an index equals the number in the variable's name; valid indexes are 1 to
// 49.
TColor* const Entry[50] = {nullptr,          &Office11Color1,  &Office11Color2,  &Office11Color3,  &Office11Color4,
                           &Office11Color5,  &Office11Color6,  &Office11Color7,  &Office11Color8,  &Office11Color9,
                           &Office11Color10, &Office11Color11, &Office11Color12, &Office11Color13, &Office11Color14,
                           &Office11Color15, &Office11Color16, &Office11Color17, &Office11Color18, &Office11Color19,
                           &Office11Color20, &Office11Color21, &Office11Color22, &Office11Color23, &Office11Color24,
                           &Office11Color25, &Office11Color26, &Office11Color27, &Office11Color28, &Office11Color29,
                           &Office11Color30, &Office11Color31, &Office11Color32, &Office11Color33, &Office11Color34,
                           &Office11Color35, &Office11Color36, &Office11Color37, &Office11Color38, &Office11Color39,
                           &Office11Color40, &Office11Color41, &Office11Color42, &Office11Color43, &Office11Color44,
                           &Office11Color45, &Office11Color46, &Office11Color47, &Office11Color48, &Office11Color49};

// 0 when no known scheme was found, otherwise the table row plus one.
std::uint8_t Scheme = 0;
bool UsesSchemeTables = false;
int MidPercent = 75;
// Acquisitions not yet released; the brushes and bitmaps are kept only while this is above zero.
int UseCount = 0;

// A TColor keeps red in its lowest byte. These helpers expect a plain RGB value, so system colours
// must go through ColorToRGB first.
int R(TColor C) { return C & 0xFF; }
int G(TColor C) { return (C >> 8) & 0xFF; }
int B(TColor C) { return (C >> 16) & 0xFF; }
TColor RGBOf(int Red, int Green, int Blue) { return Red | (Green << 8) | (Blue << 16); }

// P is the percentage of A; the rest comes from B2.
TColor Mix(TColor A, TColor B2, int P) { return BlendColors(A, B2, P); }
TColor Light(int A, int B2, int C) { return LightFaceColor(A, B2, C); }
TColor Near(TColor C) { return NearestScreenColor(C); }

// Lightens the button face for the two ends of a gradient. The start squeezes each channel into
// 128 to 255, the end raises it by at most 4. A channel of 212 gives 105 + 128 = 233 at the start
// and 212 + 4 - 3 = 213 at the end, while 255 stays 255 in both.
TColor NavCaption(bool Start) {
  TColor Face = ColorToRGB(clBtnFace);
  auto Channel = [Start](int V) { return Start ? V * 127 / 255 + 128 : (V + 4 - V * 4 / 255) & 0xFF; };
  return Near(RGBOf(Channel(R(Face)), Channel(G(Face)), Channel(B(Face))));
}

// Returns the scheme number, or 0 as soon as visual styles are unavailable, the theme's name
// cannot be read or its colour name is not one of the three.
std::uint8_t DetectScheme() {
  if (!VisualStylesAvailableFor(0)) return 0;
  std::wstring File(1024, L'\0'), Color(1024, L'\0'), Size(1024, L'\0');
  if (FAILED(UxGetCurrentThemeName(File.data(), 1024, Color.data(), 1024, Size.data(), 1024))) return 0;
  // The buffers are cut at their terminator, since comparing a wstring counts its whole length and
  // 1024 characters would never equal a short literal.
  File.resize(wcslen(File.c_str()));
  Color.resize(wcslen(Color.c_str()));
  size_t Slash = File.find_last_of(L"\\/");
  std::wstring FileName = Slash == std::wstring::npos ? File : File.substr(Slash + 1);
  // Upper case is made in place, so the comparisons below do not depend on how the theme spells
  // its names.
  CharUpperW(FileName.data());
  CharUpperW(Color.data());
  // Up to major version 5 the theme file must be the named one; from 6 on any file is accepted and
  // the colour name alone decides.
  if (FileName != L"LUNA.MSSTYLES" && WindowsVersion().Major <= 5) return 0;
  if (Color == L"NORMALCOLOR") return 1;
  if (Color == L"HOMESTEAD") return 2;
  if (Color == L"METALLIC") return 3;
  return 0;
}

// Builds the numbered colours from the system colours. Set writes through Entry and As reads back
// what a colour holds at that moment, so a colour must be set before another copies it; otherwise
// the copy would keep the value of an earlier fill.
void FillWithoutScheme() {
  const TColor Face = ColorToRGB(clBtnFace), Window = ColorToRGB(clWindow), Shadow = ColorToRGB(clBtnShadow),
               Highlight = ColorToRGB(clHighlight), HighlightText = ColorToRGB(clHighlightText),
               BtnText = ColorToRGB(clBtnText), GrayText = ColorToRGB(clGrayText);
  auto Set = [](int N, TColor Value) { *Entry[N] = Value; };
  auto As = [](int K) { return *Entry[K]; };
  // With a face channel of 240 and a window channel of 255, 22 percent gives 53 + 199 = 252,
  // before the match to the screen's nearest colour.
  Set(1, Mix(Face, Window, 22));
  Set(2, Mix(Face, Window, 96));
  Set(3, Face);
  Set(4, Mix(Face, Window, 20));
  Set(5, Shadow);
  Set(6, Mix(Shadow, Window, 74));
  // A negative weight subtracts the button face. With channels face 240, highlight 0 and window
  // 255 the sum is -36 + 0 + 219 = 183.
  Set(7, Near(Light(-15, 29, 86)));
  Set(8, As(7));
  Set(9, Near(Light(42, 11, 47)));
  Set(10, As(9));
  Set(11, Mix(Face, Window, 85));
  Set(12, Face);
  Set(13, Mix(Shadow, Window, 76));
  Set(14, Window);
  Set(15, Mix(Shadow, Window, 70));
  Set(16, 0xFFFFFF);
  Set(17, Shadow);
  Set(18, As(2));
  Set(19, Shadow);
  Set(20, Window);
  Set(21, Near(Light(-2, 30, 72)));
  Set(22, Highlight);
  Set(23, As(21));
  Set(24, As(21));
  Set(27, As(2));
  Set(28, Light(41, 11, 48));
  Set(29, Near(Light(14, 44, 40)));
  // Entries 25 and 26 read entry 29 once it has its new value.
  Set(25, As(29));
  Set(26, As(29));
  Set(30, As(27));
  Set(31, BtnText);
  Set(32, GrayText);
  Set(33, Face);
  Set(34, As(28));
  Set(35, Face);
  Set(36, Shadow);
  Set(37, Shadow);
  Set(38, Near(Shadow));
  Set(39, NavCaption(true));
  Set(40, NavCaption(false));
  Set(41, As(21));
  Set(42, As(21));
  Set(43, As(28));
  Set(44, As(28));
  Set(45, As(29));
  Set(46, As(29));
  Set(47, As(38));
  Set(48, As(38));
  Set(49, HighlightText);

  // Without a table the soft shades are taken halfway to the window colour; FillFromScheme instead
  // keeps 90 percent and adds 10 percent of colour 1.
  Office11Color6Soft = Mix(Office11Color5, Window, 50);
  Office11Color8Soft = Mix(Office11Color7, Window, 50);
  Office11Color10Soft = Mix(Office11Color9, Window, 50);
  Office11TextBlack = Office11TextBlack2 = Office11TextBlack3 = BtnText;
  Office11WindowWhite = Window;
  Office11HighlightWhite = ColorToRGB(clBtnHighlight);
  Office11Cream = Face;
  Office11Color12Dark = Shadow;
  Office11Color47Face = Near(Face);
  // Colour 38 was already matched to the screen above, so it is copied as it is.
  Office11Color48Dark = Office11Color38;
}

// Row is 0 to 2, one less than the scheme number. The numbered colours are copied first because
// the soft shades below are mixed from them.
void FillFromScheme(int Row) {
  for (int N = 1; N <= 49; ++N) *Entry[N] = Office11SchemeColors[Row][N - 1];
  Office11Color6Soft = Mix(Office11Color6, Office11Color1, 90);
  Office11Color8Soft = Mix(Office11Color8, Office11Color1, 90);
  Office11Color10Soft = Mix(Office11Color10, Office11Color1, 90);
  Office11TextBlack = Office11TextBlack2 = Office11TextBlack3 = 0x000000;
  Office11WindowWhite = 0xFFFFFF;
  Office11HighlightWhite = 0xFFFFFF;
  Office11Cream = 0xC9EEFD;
  Office11Color12Dark = Office11Color12;
  Office11Color47Face = Office11Color47;
  Office11Color48Dark = Office11Color48;
}

HBITMAP LoadRecolouredExpandBitmap();

// A brush keeps the colour it was created with, so this must run after a fill. It overwrites the
// handles without deleting them, so existing objects have to be destroyed first.
void MakeBrushesAndBitmaps() {
  Office11Brush13 = CreateSolidBrush(Office11Color13);
  Office11Brush14 = CreateSolidBrush(Office11Color14);
  Office11Brush15 = CreateSolidBrush(Office11Color15);
  Office11Brush16 = CreateSolidBrush(Office11Color16);
  Office11Brush19 = Office11Brush19B = CreateSolidBrush(Office11Color19);
  Office11Brush20 = Office11Brush20B = CreateSolidBrush(Office11Color20);
  Office11Brush21 = Office11Brush21B = CreateSolidBrush(Office11Color21);
  Office11Brush22 = CreateSolidBrush(Office11Color22);
  Office11Brush27 = CreateSolidBrush(Office11Color27);
  Office11Brush28 = CreateSolidBrush(Office11Color28);
  Office11Brush29 = CreateSolidBrush(Office11Color29);
  Office11Brush30 = CreateSolidBrush(Office11Color30);
  Office11Brush5Half = CreateSolidBrush(Office11Color5Half);
  Office11SubMenuExpandBitmap = LoadRecolouredExpandBitmap();
  HINSTANCE Module = GetModuleHandleW(nullptr);
  // Zero width and height with no default-size flag load the bitmap in the size stored in the
  // resource. The handle is null if loading fails.
  Office11ExpandMinusBitmap =
      static_cast<HBITMAP>(LoadImageW(Module, L"DXEXPANDBUTTON_MINUS", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  Office11ExpandPlusBitmap =
      static_cast<HBITMAP>(LoadImageW(Module, L"DXEXPANDBUTTON_PLUS", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void DestroyBrushesAndBitmaps() {
  // The list leaves out the B twins, because their handles are the same and would be deleted
  // twice. Each handle is nulled once deleted, so a second call finds nothing to delete.
  HBRUSH* Brushes[] = {&Office11Brush13, &Office11Brush14, &Office11Brush15,   &Office11Brush16, &Office11Brush19,
                       &Office11Brush20, &Office11Brush21, &Office11Brush22,   &Office11Brush27, &Office11Brush28,
                       &Office11Brush29, &Office11Brush30, &Office11Brush5Half};
  for (HBRUSH* B2 : Brushes) {
    if (*B2) DeleteObject(*B2);
    *B2 = nullptr;
  }
  Office11Brush19B = Office11Brush20B = Office11Brush21B = nullptr;
  HBITMAP* Bitmaps[] = {&Office11SubMenuExpandBitmap, &Office11ExpandMinusBitmap, &Office11ExpandPlusBitmap};
  for (HBITMAP* Bm : Bitmaps) {
    if (*Bm) DeleteObject(*Bm);
    *Bm = nullptr;
  }
}

// The expand arrow is drawn in shades of red; each coloured pixel takes the
// scheme's colour between C1 (reddest) and C2 (least red).
HBITMAP LoadRecolouredExpandBitmap() {
  HBITMAP Source = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), L"DXSUBMENUEXPAND", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!Source) return nullptr;
  BITMAP Info{};
  GetObjectW(Source, sizeof Info, &Info);
  const int W = Info.bmWidth, H = Info.bmHeight;
  BITMAPINFO BI{};
  // The negative height asks for rows from the top down, which makes the first element the
  // top-left pixel. At 32 bits a pixel the rows have no padding, so width times height elements
  // hold the image exactly.
  BI.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<std::uint32_t> Pixels(static_cast<size_t>(W) * H);
  HDC DC = GetDC(nullptr);
  GetDIBits(DC, Source, 0, static_cast<UINT>(H), Pixels.data(), &BI, DIB_RGB_COLORS);
  // The pixels are now in the vector, so the loaded bitmap is no longer needed.
  DeleteObject(Source);

  // Pixels are 0x00RRGGBB here; the top-left one is the background.
  TColor C1 = Office11Color1, C2 = Office11Color2;
  // Equal end colours would flatten the arrow into one shade. The second end then becomes black,
  // or white if the first is black.
  if (ColorToRGB(C1) == ColorToRGB(C2)) C2 = ColorToRGB(C1) == 0 ? 0xFFFFFF : 0x000000;
  RecolourByRedLevel(Pixels, Pixels.empty() ? 0 : Pixels[0] & 0xFFFFFF, C1, C2);
  void* Bits = nullptr;
  HBITMAP Result = CreateDIBSection(DC, &BI, DIB_RGB_COLORS, &Bits, nullptr, 0);
  // The new bitmap is made from the same header, so the pixels can be copied straight across in
  // the same row order.
  if (Result && Bits) std::copy(Pixels.begin(), Pixels.end(), static_cast<DWORD*>(Bits));
  ReleaseDC(nullptr, DC);
  return Result;
}
}  // namespace

// Works in two passes: the first finds the lowest and highest red among the coloured pixels, the
// second replaces each by a blend of C1 and C2 according to its place in that range. Black and
// background pixels keep their colour. With reds from 100 to 200, a pixel of red 150 gets a share
// of 50 and so half of each colour, red 200 gets C1 and red 100 gets C2.
void RecolourByRedLevel(std::vector<std::uint32_t>& Pixels, std::uint32_t Background, TColor C1, TColor C2) {
  int Smallest = 255, Largest = 1;
  for (std::uint32_t& P : Pixels) {
    // The top byte is cleared in the stored pixel too, so both passes compare colours alone;
    // Background must come without a top byte as well.
    P &= 0xFFFFFF;
    if (P == Background || P == 0) continue;
    int Red = static_cast<int>(P >> 16);
    Smallest = std::min(Smallest, Red);
    Largest = std::max(Largest, Red);
  }
  for (std::uint32_t& P : Pixels) {
    if (P == Background || P == 0) continue;
    int Red = static_cast<int>(P >> 16);
    // With one red level only, every coloured pixel is as red as the reddest.
    int Share = Largest > Smallest ? MulDiv(Red - Smallest, 100, Largest - Smallest) : 100;
    TColor C = Mix(C1, C2, Share);
    // Pixels keep red in the high byte and a TColor in the low one, so the channels are put back
    // in the other order.
    P = static_cast<std::uint32_t>((R(C) << 16) | (G(C) << 8) | B(C));
  }
}

std::uint8_t Office11ColorScheme() { return Scheme; }
bool Office11UsesSchemeTables() { return UsesSchemeTables; }
int Office11GradientMidPercent() { return MidPercent; }
int Office11UseCount() { return UseCount; }

// The order matters: the scheme selects the source of the numbered colours, and the mixes and
// copies at the end read what that source has just written. Brushes and bitmaps are not touched
// here.
void FillOffice11Colors() {
  Scheme = DetectScheme();
  UsesSchemeTables = Scheme != 0 && VisualStylesAvailableFor(0);
  // Indexed by scheme number, with 0 for colours made without a table.
  static const int SchemeMid[] = {75, 41, 125, 40};
  if (UsesSchemeTables)
    FillFromScheme(Scheme - 1);
  else
    FillWithoutScheme();
  MidPercent = SchemeMid[UsesSchemeTables ? Scheme : 0];
  // Colour 12 is the common partner of these mixes, and both ways of filling have set it by now.
  Office11Color5Half = Mix(Office11Color5, Office11Color12, 50);
  Office11Color7Half = Mix(Office11Color7, Office11Color12, 50);
  Office11Color9Half = Mix(Office11Color9, Office11Color12, 50);

  Office11Color1B = Office11Color1C = Office11Color1D = Office11Color1;
  Office11Color2C = Office11Color2D = Office11Color2;
  // Mixing with black at 92 percent scales each channel down: 254 becomes 234 before the match to
  // the screen.
  Office11Color1Dark = Mix(Office11Color1D, 0x000000, 92);
  Office11Color2Dark = Mix(Office11Color2D, 0x000000, 92);
  Office11Color17B = Office11Color17;
  Office11Color20B = Office11Color20;
  Office11Color21B = Office11Color21;
  Office11Color19B = Office11Color19C = Office11Color19;
  Office11Color3B = Office11Color3;
  Office11Color5HalfB = Office11Color5Half;
  Office11HighlightWhiteB = Office11HighlightWhite;
}

// Only the first user pays for the fill; later ones share the result. Each call needs one
// ReleaseOffice11ColorSet.
void AcquireOffice11Colors() {
  if (UseCount == 0) {
    FillOffice11Colors();
    MakeBrushesAndBitmaps();
  }
  ++UseCount;
}

// The colours are renewed even without users. With users the old brush and bitmap handles are
// deleted, so painters must read the globals again instead of keeping a handle across a refresh.
void RefreshOffice11ColorSet() {
  FillOffice11Colors();
  if (UseCount > 0) {
    DestroyBrushesAndBitmaps();
    MakeBrushesAndBitmaps();
  }
}

void ReleaseOffice11ColorSet() {
  // A release too many is ignored, so the count cannot fall below zero. After the last release the
  // colours keep their values; only the brushes and bitmaps go.
  if (UseCount == 0) return;
  if (--UseCount == 0) DestroyBrushesAndBitmaps();
}

// Percent is the brightness that remains: 100 changes nothing, 0 gives black, and a channel of 200
// at 50 becomes 100. It should not exceed 100, as the result is cut to eight bits: 200 at 150
// would be 300 and wrap to 44.
TColor DarkenColor(TColor Color, std::uint8_t Percent) {
  TColor C = ColorToRGB(Color);
  auto Ch = [Percent](int V) { return static_cast<int>(std::nearbyint(V * Percent / 100.0)) & 0xFF; };
  return RGBOf(Ch(R(C)), Ch(G(C)), Ch(B(C)));
}

// Percent is the distance from white that remains: 100 changes nothing and 0 gives white. A
// channel of 200 at 40 becomes 255 - 0.4 * 55 = 233. Values above 100 can push a dark channel
// below zero, where it wraps.
TColor LightenColor(TColor Color, std::uint8_t Percent) {
  TColor C = ColorToRGB(Color);
  auto Ch = [Percent](int V) { return static_cast<int>(std::nearbyint(255 - Percent / 100.0 * (255 - V))) & 0xFF; };
  return RGBOf(Ch(R(C)), Ch(G(C)), Ch(B(C)));
}

// Percent is the share of A. MulDiv rounds each part by itself, so the sum can exceed a byte: 255
// with 255 at 50 percent gives 128 + 128 = 256, which the limit brings back to 255. The result is
// matched to the screen.
TColor BlendColors(TColor A, TColor B2, int Percent) {
  TColor CA = ColorToRGB(A), CB = ColorToRGB(B2);
  auto Ch = [Percent](int X, int Y) { return std::min(255, MulDiv(X, Percent, 100) + MulDiv(Y, 100 - Percent, 100)); };
  return Near(RGBOf(Ch(R(CA), R(CB)), Ch(G(CA), G(CB)), Ch(B(CA), B(CB))));
}

// Adds weighted shares of three system colours. The weights may be negative and need not add up to
// 100, hence the clamp: weights -15, 29 and 86 on channels 100, 255 and 255 give -15 + 74 + 219 =
// 278, cut to 255. A pure black or white face skips the sum and yields the highlight colour. The
// result is not matched to the screen, so callers that need that wrap it in Near.
TColor LightFaceColor(int FaceWeight, int HighlightWeight, int WindowWeight) {
  TColor Face = ColorToRGB(clBtnFace), Highlight = ColorToRGB(clHighlight), Window = ColorToRGB(clWindow);
  if (Face == 0x000000 || Face == 0xFFFFFF) return Highlight;
  auto Ch = [&](int F, int H, int W) {
    return std::clamp(MulDiv(F, FaceWeight, 100) + MulDiv(H, HighlightWeight, 100) + MulDiv(W, WindowWeight, 100), 0,
                      255);
  };
  return RGBOf(Ch(R(Face), R(Highlight), R(Window)), Ch(G(Face), G(Highlight), G(Window)),
               Ch(B(Face), B(Highlight), B(Window)));
}

// Painters ask for hundreds of colours while the bars are built.
TColor NearestScreenColor(TColor Color) {
  // Without a display context, or when the lookup fails, the colour comes back resolved to RGB but
  // otherwise unchanged.
  const COLORREF C = DisplayDC() ? GetNearestColor(DisplayDC(), static_cast<COLORREF>(ColorToRGB(Color))) : CLR_INVALID;
  return C == CLR_INVALID ? ColorToRGB(Color) : static_cast<TColor>(C);
}

bool BtnFaceIsBlack() { return ColorToRGB(clBtnFace) == 0x000000; }
bool BtnFaceIsWhite() { return ColorToRGB(clBtnFace) == 0xFFFFFF; }
// False for white text on a black face, and for any face that is not pure black.
bool BtnFaceBlackTextNotWhite() { return BtnFaceIsBlack() && ColorToRGB(clBtnText) != 0xFFFFFF; }
