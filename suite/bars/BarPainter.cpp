// The painter's shared rules: text, glyphs, fills, and the button and menu-line drawing.
#include "suite/bars/BarPainter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "framework/Bitmap.h"
#include "framework/Font.h"
#include "framework/ImageList.h"
#include "framework/MathUtils.h"
#include "framework/OwnedObject.h"
#include "framework/StringLists.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarGdiObjects.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarPainterUtils.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarScreenTipViewInfo.h"
#include "suite/bars/BarScreenTips.h"
#include "suite/bars/BarStandardPainter.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxGraphicsRoutines.h"

// Keeps one shared painter per painter class and holds the default drawing that concrete painters
// adjust through small virtual rules. DrawButtonItem is the main path: a menu line goes to
// DrawMenuLine, while a bar button has its glyph placed by PlaceAndDrawGlyph, its caption set
// beside the resulting glyph rectangle, and its arrow drawn last. Glyph drawing ends in
// DrawGlyphImage, and captions end in DrawItemText, which picks colours through ItemTextColors.
// PaintType runs through all of it: 0 is an upright bar, 1 a menu line and 2 a turned bar, where
// widths and heights swap roles.
TdxBarPainterClass dxBarSkinPainterClass = TdxBarStandardPainter::StaticClass();

namespace {
// Never destroyed: the bar unit frees the painters when it ends, which may come
// after the program's static objects have gone.
std::map<TClass, TdxBarPainter*>& SharedPainters() {
  static auto* Painters = new std::map<TClass, TdxBarPainter*>;
  return *Painters;
}
}  // namespace

// Creates the painter on first request and returns the same one afterwards; a null class gives
// null. The map owns the result, so callers must not free it, and pointers they hold are dead
// after FreePainterInstances.
TdxBarPainter* PainterInstanceOf(TdxBarPainterClass Class) {
  if (!Class) return nullptr;
  // The reference stays valid even if creating this painter adds another class to the map, since a
  // std::map does not move its nodes. If Create throws, the slot stays null and the next call
  // tries again.
  TdxBarPainter*& P = SharedPainters()[Class.Get()];
  if (!P) P = Class.Create(nullptr);
  return P;
}

void FreePainterInstances() {
  // The painters are moved out first, so a destructor that asks for a painter does not change the
  // map being walked. A moved-from map has unspecified contents, hence the explicit clear.
  auto Painters = std::move(SharedPainters());
  SharedPainters().clear();
  for (auto& [Class, Painter] : Painters) Free(Painter);
}

// ---- text

void TdxBarPainter::ItemTextColors(TdxBarItemControl* Control, bool Enabled, bool Selected, bool Flat, TColor& Text,
                                   TColor& Shadow) {
  // An enabled item takes its style's colour first; clDefault there means none is set, and the
  // painter's own rule decides. Shadow is set equal to Text so that DrawItemText makes a single
  // pass.
  if (Enabled) {
    Text = ItemStyleTextColor(Control ? Control->LinkedItem() : nullptr);
    if (Text == clDefault) Text = ItemTextColor(Control, Selected, Flat);
    Shadow = Text;
  } else {
    DisabledTextColorPair(Control, Selected, Flat, Text, Shadow);
  }
}

TColor TdxBarPainter::TextColorForState(TdxBarItemControl* Control, bool Selected, bool Flat) {
  (void)Control;
  // Flat selection keeps the normal text colour, because highlight text is meant to stand on the
  // solid highlight colour.
  return Selected && !Flat ? clHighlightText : clBtnText;
}

void TdxBarPainter::DisabledTextColorPair(TdxBarItemControl* Control, bool Selected, bool Flat, TColor& First,
                                          TColor& Second) {
  (void)Control;
  // Two equal colours give plain grey text. The unequal pair gives the embossed look: DrawItemText
  // puts the highlight colour one pixel down and right and the shadow colour over it.
  if (Selected || Flat) {
    First = Second = clGrayText;
  } else {
    First = clBtnHighlight;
    Second = clBtnShadow;
  }
}

TColor TdxBarPainter::ArrowColor(TdxBarItemControlDrawParams* P) {
  if (!ArrowUsesTextColor()) return clDefault;
  TColor Text, Shadow;
  ItemTextColors(P->Control, P->Enabled, P->DrawSelected, HasFlatButtons(), Text, Shadow);
  return Text;
}

void TdxBarPainter::DrawItemText(TdxBarItemControl* Control, HDC DC, const std::string& Text, const RECT& R,
                                 int Alignment, bool Enabled, bool Selected, bool Vertical, bool Clip,
                                 bool FlatSelected, UINT Format) {
  // The shared canvas is tied to DC only for this call. PushDC is matched by PopState on the
  // normal path and in the catch block, so an exception from measuring or drawing leaves no extra
  // state behind.
  TdxBarCanvas* Canvas = BarCanvasInstance();
  Canvas->PushDC(DC);
  try {
    RECT TR = R;
    UINT F = Format | DT_NOCLIP;
    // Upright text is clipped by DrawText itself once DT_NOCLIP is removed. Turned text needs a
    // clip region instead: its rectangle is moved to the right edge of the text strip and the
    // glyphs run left from there, so clipping to that rectangle would cut them off.
    if (Clip) {
      if (!Vertical)
        F &= ~static_cast<UINT>(DT_NOCLIP);
      else
        Canvas->IntersectClip(R);
    }
    std::string S = Text;
    int AccelIndex = 0, UnderlineStart = 0, UnderlineLength = 0, TextHeight = 0;
    if (!Vertical) {
      static const UINT Aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
      // An alignment outside 0 to 2 falls back to left, which keeps the table lookup in range.
      F |= Aligns[Alignment >= 0 && Alignment <= 2 ? Alignment : 0] | DT_VCENTER;
    } else {
      // The index counts from 1, and 0 means no accelerator. Turned text gets its underline drawn
      // by hand below, so the prefix handling of DrawText is switched off when there is one.
      AccelIndex = AcceleratorCharIndex(S, true);
      SIZE Sz = TextExtentOnDC(DC, S);
      TextHeight = Sz.cy;
      // Offset along the bar: with 100 pixels of length and text 40 long, centred text starts at
      // 30, end-aligned text at 60 and other text at 0.
      int Along = Alignment == 1 ? (R.bottom - R.top - Sz.cx) / 2 : Alignment == 2 ? R.bottom - R.top - Sz.cx : 0;
      // Moves the origin to the right edge of a strip centred across the bar. In a bar 20 wide
      // with text 14 high the shift is (20 + 14) / 2 = 17, so the strip covers 3 to 17.
      OffsetRect(&TR, (R.right - R.left + Sz.cy) / 2, Along);
      if (AccelIndex > 0) {
        F |= DT_NOPREFIX;
        // The underline starts after the text before the accelerator and is as long as that one
        // character. For an index of 1 the part before is empty, so it starts at Along.
        UnderlineStart = TextExtentOnDC(DC, S.substr(0, static_cast<size_t>(AccelIndex - 1))).cx + Along;
        UnderlineLength = TextExtentOnDC(DC, S.substr(static_cast<size_t>(AccelIndex - 1), 1)).cx;
      }
    }
    TColor First, Second;
    ItemTextColors(Control, Enabled, Selected, HasFlatButtons() && FlatSelected, First, Second);
    SetBkMode(DC, TRANSPARENT);
    TEXTMETRICW Metrics{};
    if (Vertical && AccelIndex > 0) GetTextMetricsW(DC, &Metrics);
    auto Draw = [&](TColor Color, int Offset) {
      SetTextColor(DC, ColorToRGB(Color));
      RECT Moved = TR;
      OffsetRect(&Moved, Offset, Offset);
      DrawTextOnDC(DC, S, Moved, F);
      if (Vertical && AccelIndex > 0) {
        // The bottom of the turned text faces left, so the baseline lies tmDescent to the right of
        // the strip's left edge, and the line goes two pixels beyond it. With a bar 20 wide, text
        // 14 high and a descent of 3, X is 3 + 3 - 2 = 4 from the left.
        int X = (R.left + R.right - TextHeight) / 2 + Metrics.tmDescent - 2 + Offset;
        int Y = R.top + UnderlineStart + Offset;
        HGDIOBJ Old = SelectObject(DC, BarCreatePen(PS_SOLID, 1, Color));
        MoveToEx(DC, X, Y, nullptr);
        // LineTo leaves out its end point, so exactly UnderlineLength pixels are drawn.
        LineTo(DC, X, Y + UnderlineLength);
        BarSelectBackAndDelete(DC, Old);
      }
    };
    // The order matters: the offset pass has to come first, so that the text at its true place
    // covers it.
    if (First != Second) {
      Draw(First, 1);
      Draw(Second, 0);
    } else {
      Draw(First, 0);
    }
  } catch (...) {
    Canvas->PopState();
    throw;
  }
  Canvas->PopState();
}

void TdxBarPainter::DrawItemCaption(TdxBarItemControlDrawParams* P, const RECT& R, int Alignment, UINT Format) {
  DrawItemText(P->Control, P->Canvas->DeviceContext(), P->Caption, R, Alignment, P->Enabled, P->DrawSelected,
               P->PaintType == 2, false, UsesFlatSelection(), Format);
}

void TdxBarPainter::CalcCaptionTextRect(TdxBarItemControlDrawParams* P, RECT& R) {
  // DT_CALCRECT only measures and grows the rectangle from its origin, so starting from zero makes
  // right and bottom the caption's width and height. Nothing is drawn.
  R = RECT{0, 0, 0, 0};
  DrawTextOnDC(P->Canvas->DeviceContext(), P->Caption, R, DT_CALCRECT | DT_SINGLELINE);
}

int TdxBarPainter::HalfFontHeight(TdxBarItemControl* SubItem) {
  TCustomdxBarControl* W = SubItem ? SubItem->GetParent() : nullptr;
  TFont* Font = W ? W->ItemFont() : nullptr;
  if (!Font) return 0;
  LOGFONTW LF = Font->GetLogFont();
  // A font's lfHeight is negative when it states the character height and positive for the cell
  // height, hence the absolute value: -11 gives 5.
  return std::abs(static_cast<int>(LF.lfHeight)) / 2;
}

int TdxBarPainter::ItemHeightForCanvas(TcxCanvas* Canvas) {
  // The sample has a full-height capital and a descender, so the height does not depend on the
  // caption. It uses the font current on the canvas; text 13 high gives 19.
  return TextExtentOnDC(Canvas->DeviceContext(), "Wg").cy + 6;
}

int TdxBarPainter::DefaultTextHeight() {
  TOwned<TFont> Default(TFont::Create());
  TcxCanvas* Screen = SharedScreenCanvas();
  Screen->AssignFontObject(Default.get());
  return ItemHeightForCanvas(Screen);
}

// ---- glyphs

void TdxBarPainter::DrawCheckMarkInGlyphArea(TdxBarItemControl* Control, HDC DC, const RECT& R, int PaintType,
                                             bool Checked) {
  // Only menu lines carry a check mark; on a bar the checked state is left to the background and
  // frame.
  if (PaintType != 1 || !Checked) return;
  TCustomdxBarControl* W = Control->GetParent();
  int Scale = W && W->ItemFont() && W->ItemFont()->GetSize() >= 16 ? 2 : 1;
  // Centres a mark of 9 by 7 units. In a 22 by 22 area it starts at 6, 7; at double scale, used
  // from font size 16 up, the 18 by 14 mark starts at 2, 4.
  int X = (R.left + R.right - 9 * Scale) / 2, Y = (R.top + R.bottom - 7 * Scale) / 2;
  DrawCheckMark(Control, DC, X, Y, Scale);
}

void TdxBarPainter::DrawDropDownArrow(HDC DC, const RECT& R, int Orientation, bool Selected, bool Enabled, bool Flat,
                                      TColor Color) {
  DrawArrowFitted(DC, R, Orientation, Enabled, Selected, Flat, Color);
}

void TdxBarPainter::DrawDropDownArrowSized(HDC DC, const RECT& R, int Orientation, int Size, bool Selected,
                                           bool Enabled, bool Flat, TColor Color) {
  DrawArrowSized(DC, R, Orientation, Size, Selected, Enabled, Flat, Color);
}

bool TdxBarPainter::FadesDisabledImages(TCustomdxBarControl* BarControl) {
  TdxBarManager* M = BarControl ? BarControl->GetBarManager() : nullptr;
  return M && M->GetMakeDisabledImagesFaded();
}

void TdxBarPainter::HintWindowPosition(TCustomdxBarControl* BarControl, RECT& ItemRect, POINT& P, int HintHeight,
                                       POINT Cursor) {
  // The cursor position stands as the answer if there is no bar. Otherwise ItemRect is converted
  // to screen coordinates in place, provided the window has a handle, and the bar then adjusts P.
  P = Cursor;
  if (!BarControl) return;
  if (BarControl->HandleAllocated())
    MapWindowPoints(BarControl->GetHandle(), nullptr, reinterpret_cast<POINT*>(&ItemRect), 2);
  BarControl->PlaceHintBelowCursor(P, HintHeight);
}

TdxBarCustomHintViewInfo* TdxBarPainter::CreateHintViewInfo(TdxBarManager* Manager, const std::string& Text,
                                                            const std::string& Suffix, TdxBarScreenTip* ScreenTip) {
  POINT Cursor;
  ReadCursorPosition(Cursor);
  // A screen tip wins over the plain hint; both kinds get the same text, suffix and the cursor
  // position read just above.
  if (ScreenTip) return TdxBarScreenTipViewInfo::Create(Manager, ScreenTip, Text, Suffix, Cursor);
  return TdxBarHintViewInfo::Create(Manager, Text, Suffix, Cursor);
}

SIZE TdxBarPainter::GlyphAreaSize(int ImageSize, int TextHeight) {
  (void)TextHeight;
  return SIZE{GlyphAreaWidth(ImageSize), GlyphAreaHeight(ImageSize)};
}

void TdxBarPainter::CalcLargeGlyphRect(SIZE GlyphSize, const RECT& Area, TdxBarGlyphLayout Layout, int ViewStructure,
                                       int PaintType, RECT& R) {
  // Starts centred both ways; a caption then moves the glyph along one axis only. A 32 by 32 glyph
  // in a 60 by 50 area with glTop on an upright bar keeps Left 14 and gets Top 2. Without a
  // caption it stays centred.
  int Left = (Area.left + Area.right - GlyphSize.cx) / 2, Top = (Area.top + Area.bottom - GlyphSize.cy) / 2;
  if ((ViewStructure & vsCaption) && PaintType != 1) {
    if (PaintType == 0) {
      switch (Layout) {
        case glLeft:
          Left = Area.left + 4;
          break;
        case glRight:
          Left = Area.right - GlyphSize.cx - 4;
          break;
        case glTop:
          Top = Area.top + 2;
          break;
        case glBottom:
          Top = Area.bottom - GlyphSize.cy - 2;
          break;
      }
    } else {
      // The layout turns clockwise with the bar: left becomes top, top becomes right, right
      // becomes bottom and bottom becomes left.
      switch (Layout) {
        case glLeft:
          Top = Area.top + 4;
          break;
        case glRight:
          Top = Area.bottom - GlyphSize.cy - 4;
          break;
        case glTop:
          Left = Area.right - GlyphSize.cx - 2;
          break;
        case glBottom:
          Left = Area.left + 2;
          break;
      }
    }
  }
  R = RECT{Left, Top, Left + GlyphSize.cx, Top + GlyphSize.cy};
}

void TdxBarPainter::FillItemRect(TdxBarItemControl* Control, HDC DC, const RECT& R, HBRUSH Brush, bool Opaque) {
  if (Opaque) {
    FillRect(DC, &R, Brush);
    return;
  }
  TCustomdxBarControl* W = Control ? Control->GetParent() : nullptr;
  if (!W) {
    FillRect(DC, &R, Brush);
    return;
  }
  // The parent window paints the background here, so that a picture or gradient can continue
  // through the item. The non-recent state is lent to the submenu for that call and has to be
  // cleared on both paths, or later fills would still see it.
  Control->SaveNonRecentToSubMenu();
  try {
    W->FillItemBackground(DC, R, Brush, clNone, true);
  } catch (...) {
    Control->ClearSubMenuNonRecent();
    throw;
  }
  Control->ClearSubMenuNonRecent();
}

void TdxBarPainter::FrameItemRect(TdxBarItemControl* Control, HDC DC, const RECT& R, HBRUSH Brush, bool Opaque) {
  if (Opaque) {
    FrameRect(DC, &R, Brush);
    return;
  }
  // There is no frame call for a window-painted background, so the interior is cut out of the clip
  // region and a normal fill leaves a one-pixel ring. On a 20 by 20 rectangle the excluded part is
  // 18 by 18. The old clipping must be saved before the cut and restored even when the fill
  // throws.
  HRGN Saved;
  bool HadRgn;
  SaveDCClipping(DC, Saved, HadRgn);
  ExcludeClipRect(DC, R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
  try {
    FillItemRect(Control, DC, R, Brush, false);
  } catch (...) {
    RestoreDCClipping(DC, Saved, HadRgn);
    throw;
  }
  RestoreDCClipping(DC, Saved, HadRgn);
}

void TdxBarPainter::FillDisabledRect(TdxBarItemControl* Control, HDC DC, const RECT& R) {
  (void)Control;
  FillRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
}

void TdxBarPainter::FillItemControlBackground(TdxBarItemControl* Control, TcxCanvas* Canvas, HBRUSH Brush,
                                              const RECT& R) {
  if (TCustomdxBarControl* W = Control ? Control->GetParent() : nullptr)
    W->FillItemBackground(Canvas->DeviceContext(), R, Brush, clNone, true);
}

HBRUSH TdxBarPainter::ItemBackgroundBrush(TdxBarItemControl* Control, int PaintType, const TdxBarGlyphState& State,
                                          bool CheckMark) {
  (void)PaintType, (void)State, (void)CheckMark;
  return Control->BackgroundBrush();
}

// On a scheme with a white button face the flat selection is given up, and selected text is then
// drawn by the non-flat colour rule.
bool TdxBarPainter::UsesFlatSelection() const { return HasFlatButtons() && !BtnFaceIsWhite(); }

bool TdxBarPainter::IsGlyphBackgroundOpaque(TdxBarItemControl* Control, bool CheckMark, const TdxBarGlyphState& State) {
  // Non-recent items are filled directly whatever their state. Otherwise an area without a picture
  // is opaque while pressed or dropped down, and one with a picture only when its style has a
  // brush.
  if (Control->IsNonRecent()) return true;
  return CheckMark ? State.Pressed || State.DroppedDown : Control->HasStyleBrush();
}

bool TdxBarPainter::ItemHasOwnBackground(TdxBarItemControl* Control) {
  // True tells DrawGlyphImage that the area behind the picture is painted separately, so the
  // picture gets no brush. Non-recent items answer false even over a background picture, because
  // their fill is opaque.
  if (UsesThemeBackground()) return true;
  if (Control->IsNonRecent()) return false;
  TCustomdxBarControl* W = Control->GetParent();
  return W && W->HasBackgroundPicture();
}

void TdxBarPainter::PlaceAndDrawGlyph(TdxBarItemControl* Control, HDC DC, const RECT& Area, const RECT& SecondArea,
                                      int PaintType, int ViewStructure, int ViewSize, bool CheckMark,
                                      const TdxBarGlyphState& State, RECT& GlyphRect) {
  // A control with a hot image shows it while drawn selected.
  SIZE Size = Control->GlyphSize(ViewSize, State.Selected);
  int Index = -1;
  TCustomImageList* List = nullptr;
  TBitmap* Glyph = nullptr;
  // A caption-only control on a bar frames its whole content, not a glyph-sized
  // square under the start of its caption.
  bool CaptionOnly = CheckMark && PaintType != 1;
  // Without a picture the control is drawn like a check-mark item, with frame and background only.
  // CaptionOnly is worked out before this line on purpose: a control that asked for a glyph but
  // has none still keeps its glyph-sized square.
  if (!Control->FindGlyphSource(ViewSize, State.Selected, Index, List, Glyph)) CheckMark = true;
  RECT DrawArea = Area;
  // Large buttons get no offset for down or pressed here, since DrawButtonItem has already shifted
  // the area it passes in.
  if (ViewSize == 2 && PaintType != 1) {
    CalcLargeGlyphRect(Size, Area, Control->ItemGlyphLayout(), ViewStructure, PaintType, GlyphRect);
  } else {
    TdxBarItemControlDrawParams* P = Control->GetDrawParams();
    if (PaintType == 0 && !CaptionOnly) DrawArea.right = DrawArea.left + P->GlyphAreaSize.cx;
    if (PaintType == 2 && !CaptionOnly) DrawArea.bottom = DrawArea.top + P->GlyphAreaSize.cy;
    SIZE Image = Size;
    if (ViewSize == 1) {
      TdxBarManager* M = Control->LinkManager();
      // The size comes from the large image list if there is one. Otherwise the normal size is
      // doubled, 16 to 32, except for an item bitmap that the manager already treats as large.
      if (M && M->HasLargeImagesForLargeIcons()) {
        Image = SIZE{M->GetLargeImages()->GetWidth(), M->GetLargeImages()->GetHeight()};
      } else if (!(M && M->GetUseLargeImagesForLargeIcons() && Glyph)) {
        Image.cx *= 2;
        Image.cy *= 2;
      }
      TCustomdxBarControl* W = Control->GetParent();
      if (W && W->GetScaleRatio() != 1.0) {
        Image.cx = static_cast<int>(Round(Image.cx * W->GetScaleRatio()));
        Image.cy = static_cast<int>(Round(Image.cy * W->GetScaleRatio()));
        int AW = DrawArea.right - DrawArea.left, AH = DrawArea.bottom - DrawArea.top;
        // An odd difference cannot be split evenly, so the image loses a pixel each way: 40 by 40
        // in 47 by 47 becomes 39 by 39 with a margin of 4 all round. It is done only when both
        // directions are odd, so width and height shrink together.
        if ((Image.cx - AW) % 2 != 0 && (Image.cy - AH) % 2 != 0) {
          --Image.cx;
          --Image.cy;
        }
      }
    }
    int Left = DrawArea.left + (DrawArea.right - DrawArea.left - Image.cx) / 2;
    int Top = DrawArea.top + (DrawArea.bottom - DrawArea.top - Image.cy) / 2;
    GlyphRect = RECT{Left, Top, Left + Image.cx, Top + Image.cy};
    // The two offsets add up, so an item that is both down and pressed is moved by both. This
    // comes after centring, and the bounds stored in the view info include the shift.
    if (State.Down) {
      int D = DownGlyphOffset(Control);
      OffsetRect(&GlyphRect, D, D);
    }
    if (State.Pressed) {
      int D = PressedGlyphOffset(Control, State.Down);
      OffsetRect(&GlyphRect, D, D);
    }
  }
  Control->GetViewInfo()->SetImageBounds(GlyphRect);
  // SecondArea replaces only the area for background and frame. The glyph has already been placed
  // from Area, so a wider background does not move the picture.
  if (!IsRectEmpty(&SecondArea)) DrawArea = SecondArea;
  DrawGlyphImage(Control, DC, State, CheckMark, PaintType, List, Glyph, Index, DrawArea, GlyphRect);
}

void TdxBarPainter::DrawGlyphImage(TdxBarItemControl* Control, HDC DC, const TdxBarGlyphState& State, bool CheckMark,
                                   int PaintType, TCustomImageList* ImageList, TBitmap* Glyph, int ImageIndex,
                                   const RECT& Area, const RECT& GlyphRect) {
  HBRUSH Brush = ItemBackgroundBrush(Control, PaintType, State, CheckMark);
  TdxBarManager* M = Control->LinkManager();
  int ImageW = GlyphRect.right - GlyphRect.left, ImageH = GlyphRect.bottom - GlyphRect.top;
  // With no picture to measure, the border test uses the manager's glyph size, or 16 without a
  // manager.
  if (CheckMark) ImageW = ImageH = M ? M->GlyphSize() : 16;
  // Needs one spare pixel on each side in both directions, so a 16 by 16 glyph gets a border from
  // an area of 18 by 18 up.
  bool NeedBorder = Area.right - Area.left - ImageW >= 2 && Area.bottom - Area.top - ImageH >= 2;
  RECT Inner = Area;
  if (NeedBorder) InflateRect(&Inner, -1, -1);
  bool ThemeBackground = UsesThemeBackground();
  // Painters with a theme background draw frame and background together, so this must precede the
  // picture. The others fill the inside, draw the picture and put the frame on last.
  if (ThemeBackground) DrawGlyphFrame(Control, DC, Brush, NeedBorder, Area, PaintType, CheckMark, State);
  bool OwnBackground = ItemHasOwnBackground(Control);
  if (!ThemeBackground && (CheckMark || OwnBackground))
    FillItemRect(Control, DC, Inner, Brush, IsGlyphBackgroundOpaque(Control, CheckMark, State));
  if (CheckMark) {
    DrawCheckMarkInGlyphArea(Control, DC, Inner, PaintType, State.Down);
  } else {
    TdxBarImageOptions* Options = M ? M->GetImageOptions() : nullptr;
    // A null brush means the background is already in place; otherwise the brush goes along with
    // the picture. Without a manager, smoothing is off and the left bottom pixel counts as
    // transparent.
    DrawItemControlGlyph(Control, DC, OwnBackground ? nullptr : Brush, GlyphRect, Inner, Glyph, ImageList, ImageIndex,
                         M ? M->GetImageListBkColor() : clNone, Control->HasEnabledLookImage(), State.Grayed,
                         UsesIdleGlyphLook(), State.Selected, State.Down, State.Pressed, ShadowsHotGlyphs(),
                         FadesDisabledImages(Control->GetParent()), Options && Options->GetSmoothGlyphs(),
                         !Options || Options->GetUseLeftBottomPixelAsTransparent());
  }
  if (!ThemeBackground) DrawGlyphFrame(Control, DC, Brush, NeedBorder, Area, PaintType, CheckMark, State);
}

void TdxBarPainter::DrawControlGlyph(TdxBarItemControlDrawParams* P, const RECT& Area, const RECT& SecondArea,
                                     int PaintType, bool CheckMark, const TdxBarGlyphState& State) {
  RECT GlyphRect;
  PlaceAndDrawGlyph(P->Control, P->Canvas->DeviceContext(), Area, SecondArea, PaintType, P->ViewStructure,
                    P->GetViewSize(), CheckMark, State, GlyphRect);
}

void TdxBarPainter::DrawSunkenEdge(HDC DC, RECT& R) {
  // This edge is one pixel thick, so shrinking R by one hands the caller the area inside it.
  DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
  InflateRect(&R, -1, -1);
}

// ---- buttons and menu items

void TdxBarPainter::CalcButtonTextRect(TdxBarButtonLikeControlDrawParams* P, RECT& TextRect, int& Alignment,
                                       const RECT& GlyphRect) {
  // On a turned bar the text rectangle is cut at top or bottom where an upright bar cuts left or
  // right. A glyph ending at 36 with glLeft makes the text start at 39. GlyphRect must already be
  // final, which is why the glyph is drawn first.
  bool Vertical = P->PaintType == 2;
  if (P->GetViewSize() == 2) {
    Alignment = 1;
    switch (P->Control->ItemGlyphLayout()) {
      case glLeft:
        (Vertical ? TextRect.top : TextRect.left) = (Vertical ? GlyphRect.bottom : GlyphRect.right) + 3;
        Alignment = 0;
        break;
      case glRight:
        (Vertical ? TextRect.bottom : TextRect.right) = (Vertical ? GlyphRect.top : GlyphRect.left) - 3;
        Alignment = 2;
        break;
      case glTop:
        if (Vertical)
          TextRect.right = GlyphRect.left;
        else
          TextRect.top = GlyphRect.bottom;
        break;
      case glBottom:
        if (Vertical)
          TextRect.left = GlyphRect.right;
        else
          TextRect.bottom = GlyphRect.top;
        break;
    }
    return;
  }
  // Smaller views leave room for the whole glyph area, not just the picture, so captions line up
  // whatever the image size. Items highlighted as menu bar entries do not shift when pressed.
  Alignment = 0;
  int Offset = P->ShowsGlyph() ? (Vertical ? P->GlyphAreaSize.cy : P->GlyphAreaSize.cx) : P->Control->CaptionIndent();
  (Vertical ? TextRect.top : TextRect.left) += Offset;
  if (!HighlightsMenuBarItem(P->Control)) ShiftContentForState(P->Down, P->DrawDown, TextRect);
}

void TdxBarPainter::AddCaptionExtraWidth(TdxBarButtonLikeControlDrawParams* P, int& Width) {
  // A split button on a bar grows by its arrow and the right caption margin. A sub-item outside
  // the main menu grows by half the text size, 11 for a text size of 22.
  if (P->IsButton) {
    if (!P->IsMenu() && P->HasDropDown) {
      RECT M;
      CaptionMargins(M);
      Width += M.right + P->ArrowSize.cx;
    }
  } else if (!P->InMainMenu) {
    TCustomdxBarControl* W = P->Control->GetParent();
    Width += W ? W->GetTextSize() / 2 : 0;
  }
}

// The drop-down part is the strip at the far end along the bar: below the glyph
// on a turned bar, where the button grew by the arrow's width.
void TdxBarPainter::AdjustButtonParts(TdxBarButtonLikeControlDrawParams* P, std::vector<RECT>& Parts) {
  // Only the near edge of part 1 is set, so its far edge must already be the item's end. With an
  // item from 0 to 40 and an arrow 11 wide, the arrow part becomes 29 to 40 and the button part
  // ends at 29.
  if (!P->HasDropDown || Parts.size() < 2) return;
  if (P->PaintType == 2) {
    Parts[1].top = Parts[1].bottom - P->ArrowSize.cx;
    Parts[0].bottom = Parts[1].top;
    return;
  }
  Parts[1].left = Parts[1].right - P->ArrowSize.cx;
  Parts[0].right = Parts[1].left;
}

int TdxBarPainter::MenuItemHeight(TCustomdxBarControl* BarControl) {
  int H = BarControl->GetTextSize();
  // The large extent replaces the text size rather than adding to it, and the painter's adjustment
  // is applied last, to whichever was chosen.
  if (LinksItemSizeOf(BarControl->GetItemLinks()) == misLarge) H = BarControl->LargeMenuItemExtent();
  AdjustMenuItemHeight(H);
  return H;
}

int TdxBarPainter::SubMenuItemIndent(TdxBarItemControl* Control) {
  TCustomdxBarControl* W = Control->GetParent();
  return W && W->Kind() == bwkSubMenu ? W->GetTextSize() + 1 : 0;
}

int TdxBarPainter::DropDownArrowWidth(TdxBarManager* Manager) {
  int W = Manager ? Manager->GetButtonArrowWidth() : 11;
  // Doubling always gives an even number, so the odd step must follow it: 11 becomes 22 and then
  // 23. The odd width leaves a middle column for the arrow's point.
  if (Manager && Manager->GetLargeIcons()) W *= 2;
  if (W % 2 == 0) ++W;
  return W;
}

int TdxBarPainter::LargeDropDownArrowWidth(TdxBarManager* Manager) {
  return Manager ? Manager->GetLargeButtonArrowWidth() : 13;
}

int TdxBarPainter::ItemIconAreaWidth(TdxBarItemControlDrawParams* P) {
  TCustomdxBarControl* W = P->Control->GetParent();
  return W ? W->GetIconAreaWidth() : 0;
}

HBRUSH TdxBarPainter::ArrowPartBrush(TdxBarItemControlDrawParams* P) { return P->Control->BackgroundBrush(); }

bool TdxBarPainter::ArrowPartOpaque(TdxBarButtonLikeControlDrawParams* P) {
  // With flat buttons a selected or dropped-down arrow strip is filled straight with its brush; in
  // other states the bar's own background shows through.
  return P->Control->IsNonRecent() || (HasFlatButtons() && (P->DroppedDown || P->DrawSelected));
}

bool TdxBarPainter::ArrowSelected(TdxBarButtonLikeControlDrawParams* P) {
  // Flat buttons keep the normal arrow colour except in two cases: a menu item that is dropped
  // down, and, on a white button face, an item drawn selected, unless it is a bar button that is
  // dropped down.
  if (HasFlatButtons())
    return (BtnFaceIsWhite() && P->DrawSelected && (P->IsMenu() || !P->DroppedDown)) || (P->IsMenu() && P->DroppedDown);
  return HotTracksButtons() && P->DroppedDown;
}

void TdxBarPainter::ShiftContentForState(bool Down, bool Pressed, RECT& R) {
  // Flat looks never move their content. Otherwise down or pressed shifts it by one pixel, and
  // both together by two, or still by one with hot tracking.
  if (HasFlatButtons()) return;
  if (Down || Pressed) OffsetRect(&R, 1, 1);
  if (Down && Pressed && !HotTracksButtons()) OffsetRect(&R, 1, 1);
}

void TdxBarPainter::ShiftPressedContent(bool Pressed, RECT& R) {
  if (Pressed && !HasFlatButtons()) OffsetRect(&R, 1, 1);
}

void TdxBarPainter::DrawButtonItem(TdxBarButtonLikeControlDrawParams* P, const RECT& R) {
  HDC DC = P->Canvas->DeviceContext();
  RECT Item = R;
  if (P->Lowered) DrawSunkenEdge(DC, Item);
  if (P->IsMenu()) {
    DrawMenuLine(P, Item);
  } else {
    RECT Content = Item;
    // The arrow strip is taken off before the glyph is placed, so glyph and caption are centred in
    // the button part alone.
    if (P->HasDropDown && P->IsButton) {
      RECT Arrow = P->Control->PartRect(1);
      if (P->PaintType == 2)
        Content.bottom -= Arrow.bottom - Arrow.top;
      else
        Content.right -= Arrow.right - Arrow.left;
    }
    RECT GlyphArea = Item, Second{0, 0, 0, 0};
    // For a large button the background keeps the full content area, saved before the shrink and
    // shift, while glyph and caption use the moved one. Without the saved copy the background
    // would move with the press.
    if (P->GetViewSize() == 2) {
      GlyphArea = Content;
      InflateRect(&Content, -1, -1);
      ShiftContentForState(P->Down, P->DrawDown, Content);
      Second = GlyphArea;
    }
    // Overrides the choice above: the background then covers the arrow strip as well, and the
    // arrow is drawn over it at the end.
    if (P->DroppedDownHot) Second = Item;
    TdxBarGlyphState State;
    State.Selected = P->DrawSelected;
    State.Down = P->Down;
    State.Pressed = P->DrawDown;
    State.DroppedDown = P->DroppedDown;
    State.Grayed = P->GlyphGrayed;
    State.Split = P->IsButton && P->HasDropDown;
    RECT GlyphRect;
    PlaceAndDrawGlyph(P->Control, DC, Content, Second, P->PaintType, P->ViewStructure, P->GetViewSize(),
                      !P->ShowsGlyph(), State, GlyphRect);
    if (P->ShowsCaption()) {
      RECT TextRect = Content;
      int Alignment = 0;
      CalcButtonTextRect(P, TextRect, Alignment, GlyphRect);
      DrawItemText(P->Control, DC, P->Caption, TextRect, Alignment, P->Enabled, P->HighlightText, P->PaintType == 2,
                   false, P->KeepTextColor, DT_SINGLELINE);
    }
  }
  // Comes last because the glyph's background may cover the whole item. Entries of the main menu
  // get no arrow.
  if (P->HasDropDown && !P->InMainMenu) {
    if (P->IsButton)
      DrawDropDownPart(P, Item);
    else
      DrawSubItemArrow(P, Item);
  }
}

void TdxBarPainter::DrawMenuLine(TdxBarButtonLikeControlDrawParams* P, const RECT& R) {
  HDC DC = P->Canvas->DeviceContext();
  // Goes first, as the glyph and all text of the line are drawn over it. Pressed is left unset in
  // the state below, so a menu glyph does not get the pressed offset.
  DrawMenuGlyphArea(P, R);
  TCustomdxBarControl* W = P->Control->GetParent();
  RECT GlyphRect;
  MenuGlyphRect(R, W ? W->GetIconAreaWidth() : 0, GlyphRect);
  TdxBarGlyphState State;
  State.Selected = P->DrawSelected;
  State.Down = P->Down;
  State.Grayed = P->GlyphGrayed;
  DrawControlGlyph(P, GlyphRect, RECT{0, 0, 0, 0}, 1, !P->Control->ShowsImage(P->GetViewSize(), P->ViewStructure),
                   State);
  RECT TextRect;
  MenuTextRect(P, R, TextRect);
  InflateRect(&TextRect, 0, -MenuTextVerticalInset());
  int TextSize = W ? W->GetTextSize() : 0;
  if (P->Control->ShowsDescription() && !P->Description.empty()) {
    int H = TextExtentOnDC(DC, "Wg").cy;
    // Room left over after a caption line and two description lines. With 59 pixels and lines of
    // 13, Spare is 20, the description starts 36 above the bottom and the caption keeps 23, which
    // leaves 5 above and below it.
    int Spare = TextRect.bottom - TextRect.top - 3 * H;
    RECT Desc{TextRect.left, TextRect.bottom - 2 * (Spare / 4) - 2 * H, TextRect.right - TextSize, TextRect.bottom};
    TextRect.bottom = Desc.top;
    TStringList* Lines = TStringList::Create();
    try {
      WrapTextToLines(P->Description, P->Canvas, Desc, Lines);
      std::vector<std::string> Shown;
      // At most two lines are shown. The second takes all the remaining text, not just the second
      // wrapped line, so that the ellipsis marks what does not fit.
      if (Lines->GetCount() > 0) Shown.push_back(Lines->GetStrings(0));
      if (Lines->GetCount() > 1) {
        // The rest after the first line, counted in characters: the lines are the
        // description's characters again, whatever bytes it held.
        std::wstring All = Utf8ToWide(P->Description), First = Utf8ToWide(Lines->GetStrings(0));
        // The length is capped because substr throws when the start lies beyond the end.
        Shown.push_back(Trim(WideToUtf8(std::wstring_view(All).substr(std::min(First.size(), All.size())))));
      }
      RECT LineRect = Desc;
      for (const std::string& Line : Shown) {
        DrawItemText(P->Control, DC, Line, LineRect, 0, P->Enabled, P->DrawSelected, false, true, UsesFlatSelection(),
                     DT_END_ELLIPSIS);
        OffsetRect(&LineRect, 0, H);
      }
    } catch (...) {
      Free(Lines);
      throw;
    }
    Free(Lines);
    // Set only after the description's lines are drawn, so they keep the plain style; the caption
    // and shortcut text follow it.
    P->Canvas->FontObject()->SetStyle(P->Canvas->FontObject()->GetStyle() + fsBold);
  }
  DrawItemText(P->Control, DC, P->Caption, TextRect, 0, P->Enabled, P->DrawSelected, false, false, UsesFlatSelection(),
               DT_SINGLELINE);
  if (P->Control->ShowsShortCuts() && !P->ShortCutText.empty()) {
    // Right-aligned text ends short of the edge, 27 pixels for a text size of 22, which keeps it
    // clear of the strip where a sub-item's arrow goes.
    TextRect.right -= TextSize + 5;
    DrawItemText(P->Control, DC, P->ShortCutText, TextRect, 2, P->Enabled, P->DrawSelected, false, false,
                 UsesFlatSelection(), DT_SINGLELINE);
  }
}

void TdxBarPainter::DrawButtonCaption(TdxBarButtonLikeControlDrawParams* P, const RECT& GlyphRect,
                                      const RECT& TextRect) {
  if (!P->ShowsCaption()) return;
  RECT R = TextRect;
  int Alignment = 0;
  CalcButtonTextRect(P, R, Alignment, GlyphRect);
  DrawItemCaption(P, R, Alignment, DT_SINGLELINE | DT_END_ELLIPSIS);
}

void TdxBarPainter::DrawButtonDropArrow(TdxBarButtonLikeControlDrawParams* P, const RECT& R) {
  RECT A = R;
  // Without hot tracking an open arrow looks pushed in by one pixel. On a bar this needs a strip
  // wider than 9 pixels; on a menu line it always applies.
  if (!HotTracksButtons() && P->DroppedDown && (A.right - A.left > 9 || P->IsMenu())) OffsetRect(&A, 1, 1);
  HDC DC = P->Canvas->DeviceContext();
  // The arrow can be grey while the button itself is enabled, as the drop-down has its own enabled
  // flag.
  bool Enabled = P->Enabled && P->DropDownEnabled;
  if (P->IsMenu())
    DrawDropDownArrowSized(DC, A, 3, P->ArrowSize.cy, ArrowSelected(P), Enabled, HotTracksButtons(), ArrowColor(P));
  else
    DrawDropDownArrow(DC, A, 1, ArrowSelected(P), Enabled, HotTracksButtons(), ArrowColor(P));
}

void TdxBarPainter::DrawArrowPartBackground(TdxBarButtonLikeControlDrawParams* P, const RECT& R, HBRUSH Brush) {
  RECT A = R;
  // On a flat bar the strip reaches one pixel into the button part, so the two share a border
  // line. While dropped down nothing is filled, and the background already drawn stays visible.
  if (HasFlatButtons() && !P->IsMenu()) {
    if (P->PaintType == 2)
      --A.top;
    else
      --A.left;
    if (P->DroppedDown) return;
  }
  FillItemRect(P->Control, P->Canvas->DeviceContext(), A, Brush, ArrowPartOpaque(P));
}

void TdxBarPainter::DrawDropDownPart(TdxBarButtonLikeControlDrawParams* P, const RECT& R) {
  // Must cut the same strip as AdjustButtonParts, or the drawn arrow and the part reported for it
  // would no longer match.
  RECT Part = R;
  if (P->PaintType == 2)
    Part.top = Part.bottom - P->ArrowSize.cx;
  else
    Part.left = Part.right - P->ArrowSize.cx;
  DrawArrowPartBackground(P, Part, ArrowPartBrush(P));
  DrawButtonDropArrow(P, Part);
}

void TdxBarPainter::DrawSubItemArrow(TdxBarButtonLikeControlDrawParams* P, const RECT& R) {
  RECT A = R;
  if (!P->IsMenu()) ShiftContentForState(false, P->DroppedDown, A);
  int Orientation = P->PaintType == 0 ? 1 : 3;
  int Size = P->ArrowSize.cy - (P->IsMenu() ? 0 : 1);
  bool Selected = P->IsMenu() ? P->DrawSelected && !UsesFlatSelection() : P->HighlightText;
  TCustomdxBarControl* W = P->Control->GetParent();
  int TextSize = W ? W->GetTextSize() : 0;
  // A font height may be negative. With height -11 and text size 22 the strip on an upright bar is
  // 5 + 11 = 16 pixels wide. On a menu line it is the text size less the arrow's cy, so 22 and 4
  // give 18.
  int FontHalf = W && W->ItemFont() ? W->ItemFont()->GetHeight() / 2 : 0;
  if (P->IsMenu())
    A.left = A.right + P->ArrowSize.cy - TextSize;
  else if (P->PaintType == 0)
    A.left = A.right + FontHalf - TextSize / 2;
  else
    A.top = A.bottom + FontHalf - TextSize / 2;
  DrawDropDownArrowSized(P->Canvas->DeviceContext(), A, Orientation, Size, Selected, P->Enabled, HasFlatButtons(),
                         ArrowColor(P));
}

void TdxBarPainter::MenuGlyphRect(const RECT& ItemRect, int IconAreaWidth, RECT& R) {
  R = ItemRect;
  R.right = R.left + IconAreaWidth;
}

void TdxBarPainter::MenuTextRect(TdxBarItemControlDrawParams* P, const RECT& ItemRect, RECT& R) {
  R = ItemRect;
  R.left += MenuTextOffset(P);
}

int TdxBarPainter::MenuTextOffset(TdxBarItemControlDrawParams* P) {
  TCustomdxBarControl* W = P->Control->GetParent();
  // Three pixels separate the icon column from the text; with no parent window the column counts
  // as zero.
  return (W ? W->GetIconAreaWidth() : 0) + 3;
}

void TdxBarPainter::DrawMenuGlyphColumn(TdxBarButtonLikeControlDrawParams* P, const RECT& R, HBRUSH Background) {
  TdxBarItemControl* C = P->Control;
  TCustomdxBarControl* W = C->GetParent();
  HDC DC = P->Canvas->DeviceContext();
  bool Opaque = P->DrawSelected || C->IsNonRecent();
  // A selected line without an image and not checked has its column in the selection brush, so the
  // highlight runs across the line. Otherwise the column keeps the normal background. The parent
  // window must exist here, as it is used without a test.
  HBRUSH Column = P->DrawSelected && !C->ShowsImage(P->GetViewSize(), P->ViewStructure) && !P->Down ? W->SelectedBrush()
                                                                                                    : Background;
  RECT Glyph;
  MenuGlyphRect(R, W->GetIconAreaWidth(), Glyph);
  RECT Item = R;
  // Paints around the glyph square and leaves the square itself alone. With an icon area 22 wide,
  // the column line is pixel 22 and the rest of the line starts at 23.
  FillItemRect(C, DC, RECT{Glyph.right, Glyph.top, Glyph.right + 1, Glyph.bottom}, Column, Opaque);
  Item.left = Glyph.right + 1;
  // This strip and the one below are needed only when MenuGlyphRect yields a square shorter than
  // the line; with the full-height rectangle neither is drawn.
  if (Glyph.top > Item.top) FillItemRect(C, DC, RECT{Glyph.left, Item.top, Item.left, Glyph.top}, Column, Opaque);
  if (Glyph.bottom < Item.bottom)
    FillItemRect(C, DC, RECT{Glyph.left, Glyph.bottom, Item.left, Item.bottom}, Column, Opaque);
  FillItemRect(C, DC, Item, P->DrawSelected ? W->SelectedBrush() : Background, Opaque);
}
