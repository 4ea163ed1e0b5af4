/*
 * Adds saved state, clip arithmetic, fills, edges and text to a framework canvas, turning the
 * suite's colours and flags into GDI calls. The border and edge helpers end in FillWithBitmap, and
 * a region combined with the clip ends in the replacing branch of ApplyClipRegion. Regions are by
 * default handled in logical coordinates and moved by DCOrigin just before GDI gets them. The
 * brush is shared state: a fill without a bitmap uses the colour set last, so the colour must be
 * set before the fill. Pops on an empty stack do nothing.
 */
#include "suite/common/cxCanvas.h"

#include <algorithm>

#include "framework/Bitmap.h"
#include "framework/Brush.h"
#include "framework/Font.h"
#include "framework/Pen.h"
#include "framework/Unicode.h"

namespace {

// Floor division: a tile grid anchored at 0 must also cover negative coordinates.
int FloorDiv(int A, int B) {
  // C++ division truncates towards zero, so a negative quotient with a remainder is one too high:
  // -1 / 16 gives 0 and is lowered to -1, while -16 / 16 is exact and stays.
  int q = A / B;
  if ((A % B != 0) && ((A < 0) != (B < 0))) --q;
  return q;
}

int FloorMod(int A, int B) { return A - FloorDiv(A, B) * B; }

RECT OffsetCopy(RECT R, int DX, int DY) {
  OffsetRect(&R, DX, DY);
  return R;
}

}  // namespace

UINT TextFlagsToDTFlags(TcxTextFlags Flags) {
  UINT r = DT_NOPREFIX;
  // The low three bits hold the horizontal alignment, one bit each. Left needs no case, and a mix
  // such as right plus centre (6) also ends as left.
  switch (Flags & 7) {
    case 2:
      r |= DT_RIGHT;
      break;
    case 4:
      r |= DT_CENTER;
      break;
    default:
      break;
  }
  // The vertical bits sit three places higher: cxAlignVCenter, 0x20, becomes 4 after the shift.
  // DrawText honours DT_VCENTER and DT_BOTTOM only with DT_SINGLELINE, so multi-line text needs
  // AlignTextRectVertically.
  switch ((Flags >> 3) & 7) {
    case 2:
      r |= DT_BOTTOM;
      break;
    case 4:
      r |= DT_VCENTER;
      break;
    default:
      break;
  }
  if (Flags & cxSingleLine) r |= DT_SINGLELINE;
  if (Flags & cxDontClip) r |= DT_NOCLIP;
  if (Flags & cxExpandTabs) r |= DT_EXPANDTABS;
  if (Flags & cxShowPrefix) r &= ~static_cast<UINT>(DT_NOPREFIX);
  if (Flags & cxWordBreak) {
    r |= DT_WORDBREAK;
    // DT_EDITCONTROL lets DrawText break inside a word wider than the rectangle; cxDontBreakChars
    // keeps such a word whole.
    if (!(Flags & cxDontBreakChars)) r |= DT_EDITCONTROL;
  }
  if (Flags & cxShowEndEllipsis) r |= DT_END_ELLIPSIS;
  if (Flags & cxCalcRect) r |= DT_CALCRECT;
  if (Flags & cxShowPathEllipsis) r |= DT_PATH_ELLIPSIS;
  return r;
}

// ---------------------------------------------------------------- TcxRegion

TcxRegion::TcxRegion(HRGN AHandle) : FHandle(AHandle) {}

TcxRegion::TcxRegion(int Left, int Top, int Right, int Bottom) : FHandle(CreateRectRgn(Left, Top, Right, Bottom)) {}

TcxRegion::TcxRegion(const RECT& R) : FHandle(CreateRectRgnIndirect(&R)) {}

TcxRegion::TcxRegion() : FHandle(CreateRectRgn(0, 0, 0, 0)) {}

TcxRegion::~TcxRegion() { ReleaseHandle(); }

// Clearing the handle lets the destructor run after an explicit release without deleting the
// region twice.
void TcxRegion::ReleaseHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

bool TcxRegion::IsEmpty() const {
  RECT r;
  // GetRgnBox gives 0 for a handle it cannot read, which is not NULLREGION, so a region whose
  // handle was released does not count as empty.
  return GetRgnBox(FHandle, &r) == NULLREGION;
}

void TcxRegion::CombineWith(TcxRegion* Other, TcxClipOperation Operation, bool DestroyOther) {
  if (!Other) return;
  if (Operation == coReplace) {
    CombineRgn(FHandle, Other->FHandle, nullptr, RGN_COPY);
  } else {
    // Indexed by TcxClipOperation, so the order must follow the enum: coSubtract is 2 and picks
    // RGN_DIFF, this region minus Other.
    static const int modes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
    CombineRgn(FHandle, FHandle, Other->FHandle, modes[Operation]);
  }
  if (DestroyOther) Free(Other);
}

bool TcxRegion::SameAs(const TcxRegion* Other) const {
  if (!Other) return false;
  if (IsEmpty() && Other->IsEmpty()) return true;
  return IsEqualHandle(Other->FHandle);
}

bool TcxRegion::IsEqualHandle(HRGN AHandle) const { return EqualRgn(FHandle, AHandle) != FALSE; }

void TcxRegion::MoveBy(int DX, int DY) { OffsetRgn(FHandle, DX, DY); }

RECT TcxRegion::BoundsRect() const {
  RECT r{};
  GetRgnBox(FHandle, &r);
  return r;
}

// ---------------------------------------------------------------- TcxCanvas

TcxCanvas::TcxCanvas(TCanvas* ACanvas) : FCanvas(ACanvas) {}

// The stacks are normally empty here; whatever is left is released, not applied.
TcxCanvas::~TcxCanvas() = default;

void TcxCanvas::SetBrushColor(TColor Color) {
  if (FCanvas->GetBrush()->GetColor() != Color) FCanvas->GetBrush()->SetColor(Color);
}

POINT TcxCanvas::WindowOrigin() const {
  POINT p{0, 0};
  GetWindowOrgEx(DeviceContext(), &p);
  return p;
}

POINT TcxCanvas::ViewportOrigin() const {
  POINT p{0, 0};
  GetViewportOrgEx(DeviceContext(), &p);
  return p;
}

void TcxCanvas::AssignWindowOrigin(POINT P) { SetWindowOrgEx(DeviceContext(), P.x, P.y, nullptr); }

void TcxCanvas::AssignViewportOrigin(POINT P) { SetViewportOrgEx(DeviceContext(), P.x, P.y, nullptr); }

// With a viewport origin of (10, 5) and a window origin of (3, 0), logical (0, 0) lands on device
// (7, 5). The clip methods need this offset because GDI keeps clip regions in device coordinates.
POINT TcxCanvas::DCOrigin() const {
  POINT w = WindowOrigin(), v = ViewportOrigin();
  return POINT{v.x - w.x, v.y - w.y};
}

void TcxCanvas::CopyRectFrom(const RECT& DestRect, TcxCanvas* Source, const RECT& SourceRect) {
  FCanvas->CopyRect(DestRect, Source->FCanvas, SourceRect);
}

void TcxCanvas::InvertRect(const RECT& R) {
  // Inverting the destination uses no source pixels, so the canvas can be its own source. The copy
  // mode is cmSrcCopy afterwards, whatever it was before.
  FCanvas->SetCopyMode(cmDstInvert);
  FCanvas->CopyRect(R, FCanvas, R);
  FCanvas->SetCopyMode(cmSrcCopy);
}

// Each part reads the description of the object selected in DC and builds a new GDI object from
// it, so the canvas does not hold DC's own handles. A part whose description does not come back at
// full size is skipped.
void TcxCanvas::AdoptDCObjects(HDC DC) {
  LOGFONTW lf{};
  if (GetObjectW(GetCurrentObject(DC, OBJ_FONT), sizeof lf, &lf) == sizeof lf) {
    FCanvas->GetFont()->SetHandle(CreateFontIndirectW(&lf));
  }
  FCanvas->GetFont()->SetColor(static_cast<TColor>(GetTextColor(DC)));

  LOGBRUSH lb{};
  if (GetObjectW(GetCurrentObject(DC, OBJ_BRUSH), sizeof lb, &lb) == sizeof lb) {
    TBrush* brush = FCanvas->GetBrush();
    brush->SetHandle(CreateBrushIndirect(&lb));
    brush->SetColor(static_cast<TColor>(lb.lbColor));
    // A pattern brush or an unknown hatch keeps this bsSolid.
    TBrushStyle style = bsSolid;
    if (lb.lbStyle == BS_NULL) {
      style = bsClear;
    } else if (lb.lbStyle == BS_HATCHED) {
      switch (lb.lbHatch) {
        case HS_HORIZONTAL:
          style = bsHorizontal;
          break;
        case HS_VERTICAL:
          style = bsVertical;
          break;
        case HS_FDIAGONAL:
          style = bsFDiagonal;
          break;
        case HS_BDIAGONAL:
          style = bsBDiagonal;
          break;
        case HS_CROSS:
          style = bsCross;
          break;
        case HS_DIAGCROSS:
          style = bsDiagCross;
          break;
        default:
          break;
      }
    }
    brush->SetStyle(style);
  }

  LOGPEN lp{};
  if (GetObjectW(GetCurrentObject(DC, OBJ_PEN), sizeof lp, &lp) == sizeof lp) {
    TPen* pen = FCanvas->GetPen();
    pen->SetHandle(CreatePenIndirect(&lp));
    pen->SetColor(static_cast<TColor>(lp.lopnColor));
    // The cast relies on TPenStyle following the order of the PS_ constants up to PS_INSIDEFRAME.
    pen->SetStyle(lp.lopnStyle <= PS_INSIDEFRAME ? static_cast<TPenStyle>(lp.lopnStyle) : psSolid);
    pen->SetWidth(lp.lopnWidth.x);
    const int rop = GetROP2(DC);
    TPenMode mode = pmCopy;
    // PenModeToROP2 maps the other way, so the mode is found by trying each one; without a match
    // pmCopy stays.
    for (int m = pmBlack; m <= pmNotXor; ++m)
      if (PenModeToROP2(static_cast<TPenMode>(m)) == rop) mode = static_cast<TPenMode>(m);
    pen->SetMode(mode);
  }
}

// The level SaveDC returns is kept, so PopDC goes back to exactly this save even if later ones on
// the same DC were left unrestored.
void TcxCanvas::PushDC() { FSavedDCs.push_back(SaveDC(DeviceContext())); }

void TcxCanvas::PopDC() {
  if (FSavedDCs.empty()) return;
  const int level = FSavedDCs.back();
  FSavedDCs.pop_back();
  RestoreDC(DeviceContext(), level);
  // RestoreDC brought back what was selected at the save; the canvas selects its
  // current tools afresh on its next use.
  FCanvas->Refresh();
}

// Saved in logical coordinates: a clip starting at device 30 under an origin of 10 is kept as 20,
// and popped under an origin of 0 it starts at device 20.
void TcxCanvas::PushClipRegion() { FSavedRegions.emplace_back(CurrentClipRegion(true)); }

void TcxCanvas::PopClipRegion() {
  if (FSavedRegions.empty()) return;
  // Ownership is released before the entry goes, because ApplyClipRegion frees the region;
  // otherwise it would be freed twice.
  TcxRegion* region = FSavedRegions.back().release();
  FSavedRegions.pop_back();
  ApplyClipRegion(region, coReplace, true, true);
}

// The canvas's tools are changed in place, so copies are kept, not pointers. A PopDC without its
// own PushDC before the matching PopState would take the level saved here.
void TcxCanvas::PushState() {
  PushDC();
  TcxCanvasState s{TOwned<TFont>(TFont::Create()), TOwned<TBrush>(TBrush::Create()), TOwned<TPen>(TPen::Create())};
  s.Font->Assign(FCanvas->GetFont());
  s.Brush->Assign(FCanvas->GetBrush());
  s.Pen->Assign(FCanvas->GetPen());
  FSavedStates.push_back(std::move(s));
}

void TcxCanvas::PopState() {
  if (FSavedStates.empty()) return;
  TcxCanvasState s = std::move(FSavedStates.back());
  FSavedStates.pop_back();
  FCanvas->GetFont()->Assign(s.Font.get());
  FCanvas->GetBrush()->Assign(s.Brush.get());
  FCanvas->GetPen()->Assign(s.Pen.get());
  // Last, so that the Refresh in PopDC makes the canvas select the tools just assigned.
  PopDC();
}

TcxRegion* TcxCanvas::CurrentClipRegion(bool ConsiderOrigin) const {
  TcxRegion* result = TcxRegion::Create(0, 0, 0, 0);
  // GetClipRgn answers 1 only when there is a clip; 0 (none) and -1 (failure) both lead to the
  // large rectangle.
  if (GetClipRgn(DeviceContext(), result->GetHandle()) != 1) SetRectRgn(result->GetHandle(), 0, 0, 30000, 30000);
  if (ConsiderOrigin) {
    POINT o = DCOrigin();
    result->MoveBy(-o.x, -o.y);
  }
  return result;
}

void TcxCanvas::ApplyClipRegion(TcxRegion* Region, TcxClipOperation Operation, bool DestroyRegion,
                                bool ConsiderOrigin) {
  if (!Region) return;
  // The other operations work on a copy of the current clip, read in the same coordinates as
  // Region, and the result then replaces the clip. CombineWith frees Region if asked to and the
  // nested call frees the copy.
  if (Operation != coReplace) {
    TcxRegion* current = CurrentClipRegion(ConsiderOrigin);
    current->CombineWith(Region, Operation, DestroyRegion);
    ApplyClipRegion(current, coReplace, true, ConsiderOrigin);
    return;
  }
  POINT o{0, 0};
  if (ConsiderOrigin) {
    o = DCOrigin();
    Region->MoveBy(o.x, o.y);
  }
  // SelectClipRgn takes device coordinates and copies the region, so Region can be freed at once.
  // One the caller keeps is moved back to where it was.
  SelectClipRgn(DeviceContext(), Region->GetHandle());
  if (DestroyRegion)
    Free(Region);
  else if (ConsiderOrigin)
    Region->MoveBy(-o.x, -o.y);
}

// ExcludeClipRect takes logical coordinates, so no DCOrigin correction is needed here or in
// IntersectClip.
void TcxCanvas::ExcludeRectFromClip(const RECT& R) {
  ExcludeClipRect(DeviceContext(), R.left, R.top, R.right, R.bottom);
}

void TcxCanvas::IntersectClip(const RECT& R) { IntersectClipRect(DeviceContext(), R.left, R.top, R.right, R.bottom); }

// clNone leaves the area untouched; clDefault paints with the brush as it stands.
void TcxCanvas::FillRectColor(const RECT& R, TColor Color) {
  if (Color == clNone) return;
  if (Color != clDefault) SetBrushColor(Color);
  FCanvas->FillRect(R);
}

// The tile grid is anchored at logical (0, 0), not at R, so neighbouring areas filled by separate
// calls show one unbroken pattern. Without a usable bitmap the current brush paints R.
void TcxCanvas::FillWithBitmap(const RECT& R, TBitmap* Bitmap, bool ExcludeRect) {
  if (IsRectEmpty(&R)) return;
  if (!Bitmap || Bitmap->GetEmpty()) {
    FCanvas->FillRect(R);
  } else {
    const int w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    // The right edge is exclusive, so an exact multiple does not start another tile: w = 16, left
    // = -5 and right = 32 give c0 = -1 and c1 = 2 - 1 = 1. Rows work alike.
    const int c0 = FloorDiv(R.left, w), c1 = FloorDiv(R.right, w) - (FloorMod(R.right, w) == 0 ? 1 : 0);
    const int r0 = FloorDiv(R.top, h), r1 = FloorDiv(R.bottom, h) - (FloorMod(R.bottom, h) == 0 ? 1 : 0);
    TCanvas* source = Bitmap->GetCanvas();
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) {
        RECT tile{c * w, r * h, c * w + w, r * h + h}, dest;
        if (!IntersectRect(&dest, &tile, &R)) continue;
        // Taking off the tile's position gives the bitmap part to copy: in column -1 the strip
        // -5..0 comes from 11..16.
        FCanvas->CopyRect(dest, source, OffsetCopy(dest, -c * w, -r * h));
      }
  }
  if (ExcludeRect) ApplyClipRegion(TcxRegion::Create(R), coSubtract);
}

// Bands are cut to R: Width 5 in a rectangle from 0 to 3 gives a left band of 0..3. With
// ExcludeRect a painted band leaves the clip, so later bands skip the shared corners.
void TcxCanvas::FillBorders(const RECT& R, TColor Color, int Width, TcxBorders Borders, bool ExcludeRect) {
  if (IsRectEmpty(&R)) return;
  if (Color != clDefault) SetBrushColor(Color);
  if (Borders.Contains(bLeft))
    FillWithBitmap(RECT{R.left, R.top, std::min<int>(R.left + Width, R.right), R.bottom}, nullptr, ExcludeRect);
  if (Borders.Contains(bRight))
    FillWithBitmap(RECT{std::max<int>(R.right - Width, R.left), R.top, R.right, R.bottom}, nullptr, ExcludeRect);
  if (Borders.Contains(bTop))
    FillWithBitmap(RECT{R.left, R.top, R.right, std::min<int>(R.top + Width, R.bottom)}, nullptr, ExcludeRect);
  if (Borders.Contains(bBottom))
    FillWithBitmap(RECT{R.left, std::max<int>(R.bottom - Width, R.top), R.right, R.bottom}, nullptr, ExcludeRect);
}

void TcxCanvas::FillWithViewParams(const RECT& R, const TcxViewParams& ViewParams, TcxBorders Borders,
                                   TColor BorderColor, int BorderWidth, bool ExcludeRect) {
  FillBorders(R, BorderColor, BorderWidth, Borders, ExcludeRect);
  // Left and top borders of 1 on 0..100 by 0..20 leave 1..100 by 1..20. Borders that use up R
  // leave an empty rectangle, which FillWithBitmap ignores.
  RECT inside = R;
  if (Borders.Contains(bLeft)) inside.left += BorderWidth;
  if (Borders.Contains(bTop)) inside.top += BorderWidth;
  if (Borders.Contains(bRight)) inside.right -= BorderWidth;
  if (Borders.Contains(bBottom)) inside.bottom -= BorderWidth;
  SetBrushColor(ViewParams.Color);
  FillWithBitmap(inside, ViewParams.Bitmap, ExcludeRect);
}

// Right and bottom come after left and top, so the top-right and bottom-left corners take
// RightBottomColor. Width is not cut to R here, unlike in FillBorders.
void TcxCanvas::DrawEdgeSides(const RECT& R, TColor LeftTopColor, TColor RightBottomColor, TcxBorders Borders,
                              int Width) {
  if (Borders.Contains(bLeft)) {
    SetBrushColor(LeftTopColor);
    FillWithBitmap(RECT{R.left, R.top, R.left + Width, R.bottom});
  }
  if (Borders.Contains(bTop)) {
    SetBrushColor(LeftTopColor);
    FillWithBitmap(RECT{R.left, R.top, R.right, R.top + Width});
  }
  if (Borders.Contains(bRight)) {
    SetBrushColor(RightBottomColor);
    FillWithBitmap(RECT{R.right - Width, R.top, R.right, R.bottom});
  }
  if (Borders.Contains(bBottom)) {
    SetBrushColor(RightBottomColor);
    FillWithBitmap(RECT{R.left, R.bottom - Width, R.right, R.bottom});
  }
}

// Draws one pixel of the edge. A two-pixel edge takes two calls: Outer on R, then the inner one on
// R shrunk by 1.
void TcxCanvas::DrawEdge3D(const RECT& R, bool Sunken, bool Outer, TcxBorders Borders) {
  TColor lt, rb;
  if (!Sunken) {
    lt = Outer ? cl3DLight : clBtnHighlight;
    rb = Outer ? cl3DDkShadow : clBtnShadow;
  } else {
    lt = Outer ? clBtnShadow : cl3DDkShadow;
    rb = Outer ? clBtnHighlight : cl3DLight;
  }
  DrawEdgeSides(R, lt, rb, Borders, 1);
}

// Measures the text as one line, since GetTextExtentPoint32W does not act on line breaks. A failed
// call gives 0 by 0.
SIZE TcxCanvas::MeasureText(const std::string& Text) {
  SIZE s{0, 0};
  std::wstring w = Utf8ToWide(Text);
  if (!GetTextExtentPoint32W(DeviceContext(), w.c_str(), static_cast<int>(w.size()), &s)) return SIZE{0, 0};
  return s;
}

// Font stays assigned to the canvas; a caller that needs the previous one must save it first.
int TcxCanvas::FontLineHeight(TFont* Font) {
  AssignFontObject(Font);
  return HeightOfText("Qq");
}

void TcxCanvas::DrawTextFlags(const std::string& Text, RECT R, TcxTextFlags Flags, bool Enabled) {
  if (Text.empty()) return;
  // Plain single-line text goes straight to ExtTextOutW at a position worked out from its size;
  // wrapping, prefixes and ellipses need DrawTextW.
  const bool useDrawText = !(Flags & cxSingleLine) || (Flags & (cxShowPrefix | cxShowEndEllipsis | cxShowPathEllipsis));
  const SIZE size = MeasureText(Text);
  // The measure is of one line: only single-line text can be known to fit.
  if ((Flags & cxSingleLine) && R.right - R.left >= size.cx && R.bottom - R.top >= size.cy) Flags |= cxDontClip;
  // Disabled text is drawn twice, one pixel apart, so right and bottom alignment leave room for
  // the shifted copy: a width of 30 in 0..100 starts at 70 enabled and at 69 disabled.
  const int d = Enabled ? 0 : 1;
  std::wstring w = Utf8ToWide(Text);
  UINT dtFlags = 0, etoOptions = 0;
  if (useDrawText) {
    if (!(Flags & cxSingleLine) && (Flags & (cxAlignBottom | cxAlignVCenter)))
      AlignTextRectVertically(R, Text, (Flags & cxAlignBottom) ? 1 : 2, (Flags & cxWordBreak) != 0,
                              (Flags & cxShowPrefix) != 0, Enabled, (Flags & cxDontBreakChars) != 0);
    dtFlags = TextFlagsToDTFlags(Flags);
  } else {
    // Text too wide for the rectangle keeps its left edge, so its beginning stays visible.
    if (size.cx < R.right - R.left) {
      if ((Flags & 7) == 2)
        R.left = R.right - size.cx - d;
      else if ((Flags & 7) == 4)
        R.left = (R.left + R.right - size.cx) / 2;
    }
    if (size.cy < R.bottom - R.top) {
      if (((Flags >> 3) & 7) == 2)
        R.top = R.bottom - size.cy - d;
      else if (((Flags >> 3) & 7) == 4)
        R.top = (R.top + R.bottom - size.cy) / 2;
    }
    etoOptions = (Flags & cxDontClip) ? 0 : ETO_CLIPPED;
  }
  auto draw = [&](RECT Where) {
    HDC dc = DeviceContext();
    if (useDrawText)
      DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &Where, dtFlags);
    else
      ExtTextOutW(dc, Where.left, Where.top, etoOptions, &Where, w.c_str(), static_cast<UINT>(w.size()), nullptr);
  };
  TBrush* brush = FCanvas->GetBrush();
  TFont* font = FCanvas->GetFont();
  const TBrushStyle oldStyle = brush->GetStyle();
  const TColor oldColor = font->GetColor();
  if (!Enabled) {
    // The highlight goes down first and the shadow-coloured text over it; the other way round the
    // highlight would cover the text.
    brush->SetStyle(bsClear);
    font->SetColor(clBtnHighlight);
    draw(OffsetCopy(R, 1, 1));
    font->SetColor(clBtnShadow);
  }
  draw(R);
  if (brush->GetStyle() != oldStyle) brush->SetStyle(oldStyle);
  font->SetColor(oldColor);
}

void TcxCanvas::TextExtentInRect(const std::string& Text, RECT& R, TcxTextFlags Flags) {
  const int oldWidth = R.right - R.left, oldHeight = R.bottom - R.top;
  const UINT dt = TextFlagsToDTFlags(Flags);
  if (oldWidth <= 0 && !Text.empty()) R.right = R.left + 1;
  std::wstring w = Utf8ToWide(Text);
  if (DrawTextW(DeviceContext(), w.c_str(), static_cast<int>(w.size()), &R,
                (dt & ~static_cast<UINT>(DT_VCENTER)) | DT_CALCRECT) == 0) {
    R = RECT{R.left, R.top, R.left, R.top};
  }
  const int dx = oldWidth - (R.right - R.left), dy = oldHeight - (R.bottom - R.top);
  if (dt & DT_CENTER)
    OffsetRect(&R, dx / 2, 0);
  else if (dt & DT_RIGHT)
    OffsetRect(&R, dx, 0);
  if (dt & DT_VCENTER)
    OffsetRect(&R, 0, dy / 2);
  else if (dt & DT_BOTTOM)
    OffsetRect(&R, 0, dy);
}

void TcxCanvas::AlignTextRectVertically(RECT& R, const std::string& Text, int Alignment, bool WordBreak,
                                        bool ShowPrefix, bool Enabled, bool DontBreakChars) {
  if (Alignment == 0) return;
  const int d = Enabled ? 0 : 1;
  RECT m{0, 0, R.right - R.left - d, 0};
  TcxTextFlags flags = cxAlignLeft | cxAlignTop;
  if (WordBreak) flags |= cxWordBreak;
  if (ShowPrefix) flags |= cxShowPrefix;
  if (DontBreakChars) flags |= cxDontBreakChars;
  TextExtentInRect(Text, m, flags);
  const int h = m.bottom - m.top;
  if (Alignment == 1)
    R.top = R.bottom - h - d;
  else
    R.top = (R.top + R.bottom - h) / 2;
}

// ---------------------------------------------------------------- screen canvas

TScreenCanvas::~TScreenCanvas() { FreeHandle(); }

void TScreenCanvas::CreateHandle() {
  FWindow = GetDesktopWindow();
  // DCX_LOCKWINDOWUPDATE allows drawing even while a LockWindowUpdate is in effect.
  FDeviceContext = GetDCEx(FWindow, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  SetHandle(FDeviceContext);
}

void TScreenCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  // The canvas lets go of the DC before it is released, so it keeps no dead handle.
  SetHandle(nullptr);
  ReleaseDC(FWindow, FDeviceContext);
  FDeviceContext = nullptr;
}

TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(TScreenCanvas::Create()) {}

// TcxCanvas does not free the canvas it wraps, so the one made in this constructor is freed here.
TcxScreenCanvas::~TcxScreenCanvas() { Free(GetCanvas()); }

TcxScreenCanvas* SharedScreenCanvas() {
  // Created on the first call and owned here; callers share its tools and must not free it.
  static TOwned<TcxScreenCanvas> instance(TcxScreenCanvas::Create());
  return instance.get();
}
