/*
 * Provides the drawing helpers and shared resources that the navigation bar painters use: colour
 * conversion, frames, text, gradients, transparent glyphs, and the reading of shell bitmaps and
 * style-sheet text. Three sets of glyphs, two of them with colours, live in file-level variables
 * behind use counts: the first acquire loads, a refresh reloads and the last release frees.
 * Acquire a set before asking for its bitmaps, and do not keep a bitmap pointer across a refresh,
 * which frees the old one. The counts are plain integers, so these calls belong on one thread.
 */
#include "suite/navbar/NavBarGraphics.h"

#include <algorithm>
#include <cctype>

#include "framework/StringUtils.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "suite/common/dxGdiPlusClasses.h"

TColor LightenColor20(TColor C) { return LightenColor(C, 20); }
TColor LightenColor40(TColor C) { return LightenColor(C, 40); }
TColor LightenColor70(TColor C) { return LightenColor(C, 70); }
TColor LightenColor80(TColor C) { return LightenColor(C, 80); }
TColor DarkenColor20(TColor C) { return DarkenColor(C, 20); }
TColor DarkenColor60(TColor C) { return DarkenColor(C, 60); }
TColor DarkenColor70(TColor C) { return DarkenColor(C, 70); }
int CurrentColorScheme() { return Office11ColorScheme(); }

// A pixel holds red in bits 16 to 23 and blue in the low byte, while TColor has them the other way
// round. 0xFF102030 becomes 0x302010; the top byte is dropped.
TColor PixelToColor(std::uint32_t Pixel) {
  return static_cast<TColor>(((Pixel >> 16) & 0xFF) | (Pixel & 0xFF00) | ((Pixel & 0xFF) << 16));
}

// Resolves system colours first, then swaps red and blue. The top byte already in Pixel is kept,
// so Pixel must be initialised: 0x302010 written over 0x80000000 gives 0x80102030.
void ColorToPixel(TColor Color, std::uint32_t& Pixel) {
  TColor C = ColorToRGB(Color);
  Pixel = (Pixel & 0xFF000000u) | (std::uint32_t(C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}

bool IsGdiPlusAvailable() { return EnsureGdiPlusLoaded(); }

// Draws two nested frames one pixel wide. clNone leaves that pair of sides undrawn. For a
// rectangle of 0, 0, 10, 10 the inner frame runs on 1, 1, 9, 9.
void DrawTwoLineFrame(TcxCanvas* Canvas, const RECT& R, TColor OuterTopLeft, TColor OuterBottomRight,
                      TColor InnerTopLeft, TColor InnerBottomRight) {
  auto Frame = [Canvas](const RECT& F, TColor TL, TColor BR) {
    TcxBorders B;
    if (TL != clNone) B += TcxBorders{bLeft, bTop};
    if (BR != clNone) B += TcxBorders{bRight, bBottom};
    if (!B.Empty()) Canvas->DrawEdgeSides(F, TL, BR, B, 1);
  };
  Frame(R, OuterTopLeft, OuterBottomRight);
  Frame(RECT{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1}, InnerTopLeft, InnerBottomRight);
}

// With bsClear the text is drawn over what is already there; any other style fills behind the
// glyphs. Afterwards the background mode is restored, but the brush is left solid and the text
// colour stays set, so later drawing must choose its own.
void DrawTextWithBrushStyle(TCanvas* Canvas, const std::string& Text, RECT R, UINT Format, int Count,
                            TBrushStyle BrushStyle) {
  Canvas->GetBrush()->SetStyle(BrushStyle);
  HDC DC = Canvas->GetHandle();
  int OldMode = SetBkMode(DC, BrushStyle == bsClear ? TRANSPARENT : OPAQUE);
  SetTextColor(DC, ColorToRGB(Canvas->GetFont()->GetColor()));
  DrawTextOnDC(DC, Text, R, Format, Count);
  SetBkMode(DC, OldMode);
  Canvas->GetBrush()->SetStyle(bsSolid);
}

// Paints nothing when GDI+ cannot be loaded, so a caller that needs the area covered must have
// another fill for that case.
void FillGradientGdiPlus(HDC DC, const RECT& R, TColor Color1, TColor Color2, std::uint8_t Alpha1, std::uint8_t Alpha2,
                         TdxBarStyleGradientMode Mode) {
  if (!IsGdiPlusAvailable()) return;
  TOwned<TdxGPGraphics> G(TdxGPGraphics::CreateForDC(DC));
  // The brush is one pixel larger than the fill on each side, because a gradient brush repeats at
  // its edge and could show a line of the opposite colour there. A 100 by 20 area gets a 102 by 22
  // brush. The extra size also keeps the brush valid when the area is empty, as GDI+ rejects a
  // brush of zero width or height.
  Gdiplus::Rect BrushRect(R.left - 1, R.top - 1, R.right - R.left + 2, R.bottom - R.top + 2);
  // The mode is cast straight across, so the values of TdxBarStyleGradientMode must stay equal to
  // those of Gdiplus::LinearGradientMode.
  TOwned<TdxGPLinearGradientBrush> B(
      TdxGPLinearGradientBrush::CreateForRect(BrushRect, ColorToARGB(Color1, Alpha1), ColorToARGB(Color2, Alpha2),
                                              static_cast<Gdiplus::LinearGradientMode>(Mode)));
  G->FillRectWithBrush(B.get(), Gdiplus::Rect(R.left, R.top, R.right - R.left, R.bottom - R.top));
}

void MessageFont(TFont* Font) {
  NONCLIENTMETRICSW M{};
  // Windows checks this size to tell which version of the structure it was given, so it must be
  // set before the call.
  M.cbSize = sizeof(M);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(M), &M, 0)) {
    Font->SetHandle(CreateFontIndirectW(&M.lfMessageFont));
  } else {
    Font->SetHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  }
}

// ---- shell style

namespace {
using TShellStyleProc = HINSTANCE(WINAPI*)();
// The library is loaded once and kept, while the function is looked up by name on each call. Null
// means that shell32 or the function is not available, and both readers below then return an empty
// result.
HINSTANCE ShellStyleModule() {
  static HMODULE Shell = LoadLibraryW(L"shell32.dll");
  if (!Shell) return nullptr;
  auto Proc =
      reinterpret_cast<TShellStyleProc>(reinterpret_cast<void*>(GetProcAddress(Shell, "SHGetShellStyleHInstance")));
  return Proc ? Proc() : nullptr;
}
}  // namespace

// Returns null if the bitmap is not there; otherwise the caller owns the handle and must delete
// it. Zero width and height keep the bitmap's own size.
HBITMAP LoadShellStyleBitmap(int ID) {
  HINSTANCE M = ShellStyleModule();
  if (!M || !FindResourceW(M, MAKEINTRESOURCEW(ID), reinterpret_cast<LPCWSTR>(RT_BITMAP))) return nullptr;
  return static_cast<HBITMAP>(LoadImageW(M, MAKEINTRESOURCEW(ID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

std::string ReadShellStyleText(const std::string& Name) {
  HINSTANCE M = ShellStyleModule();
  if (!M) return {};
  // Widens byte by byte, which is right for plain ASCII resource names.
  std::wstring W(Name.begin(), Name.end());
  HRSRC R = FindResourceW(M, W.c_str(), MAKEINTRESOURCEW(23));
  if (!R) return {};
  HGLOBAL G = LoadResource(M, R);
  const char* P = G ? static_cast<const char*>(LockResource(G)) : nullptr;
  // Resource data has no terminating zero, so the length must come from SizeofResource().
  return P ? std::string(P, SizeofResource(M, R)) : std::string();
}

// ---- style sheet

TdxStyleSheetParser::TdxStyleSheetParser(const std::string& Text) {
  std::string T = Trim(Text);
  size_t Start = 0;
  // Splits at CR, LF or the pair CR LF, which counts as one break. For "A\r\nB" the first End is 1
  // and moves to 2, Start becomes 3, "B" is stored and Start ends at 5, past the size of 4. Blank
  // lines inside the text are kept, and empty text yields one empty line.
  while (Start <= T.size()) {
    size_t End = T.find_first_of("\r\n", Start);
    if (End == std::string::npos) End = T.size();
    FLines.push_back(T.substr(Start, End - Start));
    if (End < T.size() && T[End] == '\r' && End + 1 < T.size() && T[End + 1] == '\n') ++End;
    Start = End + 1;
  }
}

// Returns the first line that begins with the selector, ignoring case, so a rule must sit on one
// line. The match is by prefix: "button" also finds a line starting with "ButtonBar", so order in
// the sheet matters.
std::string TdxStyleSheetParser::FindStyle(const std::string& Selector) const {
  std::string S = UpperCase(Selector);
  for (const std::string& L : FLines)
    if (UpperCase(L).rfind(S, 0) == 0) return L;
  return {};
}

// The key is searched in an upper-case copy but the value is cut from the original text, which
// keeps its case. The key must include its colon. In "A{color:#FF0000;x:1}" the key ends at 8 and
// the semicolon is at 15, giving "#FF0000". With no semicolon the value ends at the brace, or else
// at the end of the text.
std::string TdxStyleSheetParser::GetValue(const std::string& Text, const std::string& Key) {
  std::string U = UpperCase(Text);
  size_t P = U.find(UpperCase(Key));
  if (P == std::string::npos) return {};
  P += Key.size();
  size_t E = Text.find(';', P);
  if (E == std::string::npos) E = Text.find('}', P);
  return Text.substr(P, E == std::string::npos ? std::string::npos : E - P);
}

namespace {
std::string WithoutSpaces(std::string S) {
  std::erase(S, ' ');
  return S;
}
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  // The cast to unsigned char is needed because toupper() is undefined for negative values, which
  // a plain char can hold.
  C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
}
}  // namespace

// Accepts "#RRGGBB" anywhere in the text, or else a colour name. Failure returns 0, which is also
// black, so callers must go by Ok.
TColor TdxStyleSheetParser::ParseColor(const std::string& Text, bool* Ok) {
  if (Ok) *Ok = false;
  size_t H = Text.find('#');
  if (H != std::string::npos) {
    // A broken value is ignored instead of raising out of the painter's creation.
    if (Text.size() < H + 7) return 0;
    int V[3];
    for (int I = 0; I < 3; ++I) {
      int Hi = HexDigit(Text[H + 1 + 2 * I]), Lo = HexDigit(Text[H + 2 + 2 * I]);
      if (Hi < 0 || Lo < 0) return 0;
      V[I] = Hi * 16 + Lo;
    }
    if (Ok) *Ok = true;
    // Red goes into the low byte: "#FF8000" gives 0x0080FF.
    return V[0] | (V[1] << 8) | (V[2] << 16);
  }
  TColor C = 0;
  if (FindNamedColor(Trim(Text), C)) {
    if (Ok) *Ok = true;
    return C;
  }
  return 0;
}

// Changes the font property by property; whatever the rule does not mention, or gives in a form
// not recognised here, stays as it was. Spaces are removed first so that "font-size : 8pt" still
// matches its key.
void TdxStyleSheetParser::ReadFont(TFont* Font, const std::string& Selector) const {
  std::string Line = WithoutSpaces(FindStyle(Selector));
  if (Line.empty()) return;
  std::string Size = GetValue(Line, "FONT-SIZE:");
  std::string Digits;
  for (char C : Size)
    if (C >= '0' && C <= '9') Digits += C;
  // Digits are picked out of the value, so "8pt" gives 8. The cut to six digits keeps std::stoi
  // from throwing on an overlong number.
  if (!Digits.empty()) Font->SetSize(std::stoi(Digits.substr(0, 6)));
  std::string Weight = UpperCase(GetValue(Line, "FONT-WEIGHT:"));
  TFontStyles S = Font->GetStyle();
  if (Weight == "BOLD")
    S.Include(fsBold);
  else if (Weight == "NORMAL")
    S.Exclude(fsBold);
  std::string Deco = UpperCase(GetValue(Line, "TEXT-DECORATION:"));
  if (Deco == "UNDERLINE")
    S.Include(fsUnderline);
  else if (Deco == "NONE")
    S.Exclude(fsUnderline);
  Font->SetStyle(S);
  std::string Colour = GetValue(Line, "COLOR:");
  bool Ok = false;
  TColor C = ParseColor(Colour, &Ok);
  // Black is a colour like any other.
  if (Ok) Font->SetColor(C);
}

// Color keeps its value unless a usable colour is found, so the caller's value acts as the
// default. The whole border value is passed on because ParseColor() finds the '#' by itself:
// "1pxsolid#112233" gives 0x332211.
void TdxStyleSheetParser::ReadBorderColor(TColor& Color, const std::string& Selector) const {
  std::string Line = WithoutSpaces(FindStyle(Selector));
  std::string V = GetValue(Line, "BORDER:");
  std::erase(V, '\'');
  bool Ok = false;
  TColor C = ParseColor(V, &Ok);
  if (Ok) Color = C;
}

// A glyph that cannot be loaded yields null instead of an exception, so users of glyphs must test
// for it. The resource is looked up in the program's own executable. The caller owns the bitmap.
TBitmap* LoadNavBarGlyph(const char* Name) {
  TBitmap* B = TBitmap::Create();
  try {
    B->LoadFromResourceName(GetModuleHandleW(nullptr), Name);
  } catch (...) {
    Free(B);
    return nullptr;
  }
  return B;
}

// The bottom-left pixel sets the transparent colour, unlike DrawAdvExplorerBarSign(), which takes
// the top-left one.
void DrawTransparentGlyph(HDC DC, TBitmap* Glyph, int X, int Y) {
  if (!Glyph || Glyph->GetEmpty()) return;
  HDC G = Glyph->GetCanvas()->GetHandle();
  int W = Glyph->GetWidth(), H = Glyph->GetHeight();
  GdiTransparentBlt(DC, X, Y, W, H, G, 0, 0, W, H, GetPixel(G, 0, H - 1));
}

// ---- advanced explorer bar

namespace {
constexpr TColor RGBc(int R, int G, int B) { return R | (G << 8) | (B << 16); }

int AdvCount = 0;
TdxNavBarAdvExplorerBarColors AdvColors{};
TBitmap* AdvCollapse = nullptr;
TBitmap* AdvExpand = nullptr;

TBitmap* LoadGlyph(const char* Name) { return LoadNavBarGlyph(Name); }

// Overwrites the bitmap pointers without freeing them, so FreeAdv() must run first if they are
// set, as the refresh does.
void LoadAdv() {
  AdvColors = AdvExplorerBarColorsFor(CurrentColorScheme());
  AdvCollapse = LoadGlyph("DXNAVBARADVEXPLORERBARGROUPCAPTIONCOLLAPSESIGN");
  AdvExpand = LoadGlyph("DXNAVBARADVEXPLORERBARGROUPCAPTIONEXPANDSIGN");
}

void FreeAdv() {
  FreeAndNil(AdvCollapse);
  FreeAndNil(AdvExpand);
}
}  // namespace

// Schemes 1 to 3 use fixed tables whose values follow the field order of the structure, so
// reordering its fields would mix up the colours. Any other number takes system colours.
TdxNavBarAdvExplorerBarColors AdvExplorerBarColorsFor(int Scheme) {
  TdxNavBarAdvExplorerBarColors C;
  switch (Scheme) {
    case 1:
      C = {RGBc(123, 162, 231),
           RGBc(99, 117, 214),
           RGBc(214, 223, 247),
           RGBc(255, 255, 255),
           RGBc(198, 211, 247),
           RGBc(0, 73, 181),
           RGBc(41, 93, 206),
           RGBc(33, 93, 198),
           RGBc(66, 142, 255),
           RGBc(0, 60, 165),
           0,
           0,
           RGBc(255, 255, 255),
           RGBc(66, 142, 255)};
      break;
    case 2:
      C = {RGBc(204, 217, 173),
           RGBc(165, 189, 132),
           RGBc(246, 246, 236),
           RGBc(255, 252, 236),
           RGBc(224, 231, 184),
           RGBc(119, 140, 64),
           RGBc(150, 168, 103),
           RGBc(86, 102, 45),
           RGBc(114, 146, 29),
           RGBc(75, 103, 28),
           0,
           0,
           RGBc(255, 255, 255),
           RGBc(224, 231, 184)};
      break;
    case 3:
      C = {RGBc(196, 200, 212),
           RGBc(177, 179, 200),
           RGBc(240, 241, 245),
           RGBc(255, 255, 255),
           RGBc(214, 215, 224),
           RGBc(119, 119, 146),
           RGBc(180, 182, 199),
           RGBc(63, 61, 61),
           RGBc(126, 124, 124),
           RGBc(49, 68, 115),
           0,
           0,
           RGBc(255, 255, 255),
           RGBc(230, 230, 230)};
      break;
    default:
      C.BackgroundColor1 = C.BackgroundColor2 = clInactiveCaption;
      C.GroupBackground = LightenColor(clInactiveCaption, 40);
      C.HeaderColor1 = clWindow;
      C.HeaderColor2 = LightenColor(clHighlight, 40);
      C.SpecialHeaderColor1 = C.SpecialHeaderColor2 = clHighlight;
      C.LinkText = clActiveCaption;
      C.HotText = LightenColor(clActiveCaption, 80);
      C.Sign = C.LinkText;
      C.SpecialSign = C.SpecialSignHot = clHighlight;
      C.SpecialHeaderText = C.SpecialHeaderTextHot = clCaptionText;
      // Returns early to keep the special sign colours set just above. For the tables they are
      // overwritten after the switch with Sign and HotText, whatever the table holds.
      return C;
  }
  C.SpecialSign = C.Sign;
  C.SpecialSignHot = C.HotText;
  return C;
}

// Bit 2 is tested first and wins: state 10 (2 and 8) gives the lightened colour, 16 gives Hot and
// 1 gives Normal.
TColor AdvExplorerBarStateColor(TColor Normal, TColor Hot, std::uint8_t State) {
  if (State & 2) return LightenColor(Normal, 40);
  if (State & (8 | 16 | 32)) return Hot;
  return Normal;
}

void AcquireAdvExplorerBarResources() {
  if (AdvCount++ == 0) LoadAdv();
}
// Does nothing while nobody holds the set. Otherwise the bitmaps are replaced, so the sign getters
// must be called again afterwards.
void RefreshAdvExplorerBarResources() {
  if (AdvCount <= 0) return;
  FreeAdv();
  LoadAdv();
}
void ReleaseAdvExplorerBarResources() {
  // The decrement runs only when the count is above zero, so a surplus release cannot make it
  // negative and upset the next acquire.
  if (AdvCount > 0 && --AdvCount == 0) FreeAdv();
}
int AdvExplorerBarResourceCount() { return AdvCount; }
const TdxNavBarAdvExplorerBarColors& AdvExplorerBarColors() { return AdvColors; }
TBitmap* AdvExplorerBarCollapseSign() { return AdvCollapse; }
TBitmap* AdvExplorerBarExpandSign() { return AdvExpand; }

// Copies the glyph pixel by pixel at its own size from the top-left of R. Pixels of the key colour
// are skipped, pure blue becomes the sign colour, and others are blended with what is on the
// canvas, so the background must be painted first.
void DrawAdvExplorerBarSign(TCanvas* Canvas, const RECT& R, TBitmap* Glyph, TColor SignColor) {
  if (!Glyph || Glyph->GetEmpty()) return;
  HDC G = Glyph->GetCanvas()->GetHandle();
  HDC DC = Canvas->GetHandle();
  COLORREF Key = GetPixel(G, 0, 0);
  COLORREF Sign = ColorToRGB(SignColor);
  for (int Y = 0; Y < Glyph->GetHeight(); ++Y)
    for (int X = 0; X < Glyph->GetWidth(); ++X) {
      COLORREF P = GetPixel(G, X, Y);
      if (P == Key) continue;
      COLORREF Out;
      if (P == RGB(0, 0, 255)) {
        Out = Sign;
      } else {
        // The red channel sets the blend weight: 255 gives 0, 128 gives 50 and 0 gives 100.
        int Percent = MulDiv(255 - GetRValue(P), 100, 255);
        Out = ColorToRGB(
            BlendColors(static_cast<TColor>(GetPixel(DC, R.left + X, R.top + Y)), static_cast<TColor>(P), Percent));
      }
      SetPixelV(DC, R.left + X, R.top + Y, Out);
    }
}

// ---- Office 2003 colours

namespace {
int Office11Count = 0;
TdxNavBarOffice11Colors Office11Set{};
TBitmap* Office11Collapse = nullptr;
TBitmap* Office11Expand = nullptr;

// The navigation pane glyphs have a count of their own, so they can be held or freed independently
// of the Office 11 colours.
int PaneCount = 0;
TBitmap* PaneOverflow = nullptr;
TBitmap* PaneSplitter = nullptr;
TBitmap* PaneDefaultSmall = nullptr;
TBitmap* PaneDefaultLarge = nullptr;

void LoadPane() {
  PaneOverflow = LoadGlyph("DXNAVBAROFFICE11NAVPANEOVERFLOW");
  PaneSplitter = LoadGlyph("DXNAVBAROFFICE11NAVPANESPLITTER");
  PaneDefaultSmall = LoadGlyph("DXNAVBAROFFICE11NAVPANEDEFAULTSMALL");
  PaneDefaultLarge = LoadGlyph("DXNAVBAROFFICE11NAVPANEDEFAULTLARGE");
}
void FreePane() {
  FreeAndNil(PaneOverflow);
  FreeAndNil(PaneSplitter);
  FreeAndNil(PaneDefaultSmall);
  FreeAndNil(PaneDefaultLarge);
}
}  // namespace

void AcquireNavPaneResources() {
  if (PaneCount++ == 0) LoadPane();
}
void RefreshNavPaneResources() {
  if (PaneCount <= 0) return;
  FreePane();
  LoadPane();
}
void ReleaseNavPaneResources() {
  if (PaneCount > 0 && --PaneCount == 0) FreePane();
}
int NavPaneResourceCount() { return PaneCount; }
TBitmap* NavPaneOverflowBitmap() { return PaneOverflow; }
TBitmap* NavPaneSplitterBitmap() { return PaneSplitter; }
TBitmap* NavPaneDefaultSmallBitmap() { return PaneDefaultSmall; }
TBitmap* NavPaneDefaultLargeBitmap() { return PaneDefaultLarge; }
TBitmap* Office11CollapseSign() { return Office11Collapse; }
TBitmap* Office11ExpandSign() { return Office11Expand; }

TdxNavBarOffice11Colors Office11NavBarColorsFor(int Scheme) {
  switch (Scheme) {
    case 1:
      return {RGBc(196, 218, 250), RGBc(74, 122, 201),  RGBc(221, 236, 254), RGBc(186, 208, 241), RGBc(196, 219, 249),
              RGBc(101, 143, 224), RGBc(255, 255, 255), RGBc(0, 45, 134),    RGBc(0, 61, 178)};
    case 2:
      return {RGBc(243, 242, 231), RGBc(190, 198, 152), RGBc(255, 255, 255), RGBc(243, 242, 231), RGBc(210, 223, 174),
              RGBc(161, 176, 128), RGBc(255, 255, 255), RGBc(90, 107, 70),   RGBc(116, 134, 94)};
    case 3:
      return {RGBc(238, 238, 244), RGBc(177, 176, 195), RGBc(251, 251, 252), RGBc(240, 240, 245), RGBc(208, 208, 223),
              RGBc(169, 168, 191), RGBc(255, 255, 255), RGBc(92, 91, 121),   RGBc(122, 121, 153)};
    default:
      return {BlendColors(clBtnFace, clWindow, 50),
              BlendColors(clBtnFace, clWindow, 100),
              BlendColors(clBtnFace, clWindow, 15),
              BlendColors(clBtnFace, clWindow, 20),
              BlendColors(clBtnFace, clWindow, 45),
              BlendColors(clBtnFace, clWindow, 70),
              BlendColors(clBtnFace, clWindow, 5),
              clBlack,
              RGBc(0, 0, 255)};
  }
}

void AcquireOffice11NavBarColors() {
  // The count is raised before the refresh runs; at zero the refresh would stop after the colours
  // and load no signs.
  if (Office11Count++ == 0) RefreshOffice11NavBarColors();
}
void RefreshOffice11NavBarColors() {
  bool Table = Office11UsesSchemeTables();
  // Zero matches none of the scheme cases and so selects the colours blended from the system's.
  Office11Set = Office11NavBarColorsFor(Table ? CurrentColorScheme() : 0);
  // The colours are updated even when nobody holds the set, but the signs are loaded only for
  // holders, since a release is what frees them.
  if (Office11Count <= 0) return;
  FreeAndNil(Office11Collapse);
  FreeAndNil(Office11Expand);
  Office11Collapse = LoadGlyph("DXNAVBAROFFICE11COLLAPSESIGN");
  Office11Expand = LoadGlyph("DXNAVBAROFFICE11EXPANDSIGN");
}
// Frees the signs alone; the colour set keeps its last values.
void ReleaseOffice11NavBarColors() {
  if (Office11Count > 0 && --Office11Count == 0) {
    FreeAndNil(Office11Collapse);
    FreeAndNil(Office11Expand);
  }
}
const TdxNavBarOffice11Colors& Office11NavBarColors() { return Office11Set; }
