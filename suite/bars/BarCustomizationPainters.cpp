/*
 * Paints command rows with GDI calls, each style overriding just the steps in which it differs. A
 * button row goes through DrawButtonEntry, which splits it into strip, text and arrow parts, then
 * paints background, glyph, caption and arrow in that order. An edit row goes through
 * DrawEditEntry, where caption cell, frame and box each take their share of one rectangle and hand
 * on the rest. What passes between the steps is these rectangles and the colours set in the DC.
 * CustomizationFormPainterFor picks the painter.
 */
#include "suite/bars/BarCustomizationPainters.h"

#include <algorithm>

#include "framework/Bitmap.h"
#include "framework/ImageList.h"
#include "framework/Unicode.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarFlatPainter.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarOffice11Painter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/BarXPPainter.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/Office11Drawing.h"
#include "suite/common/ThemeManager.h"

namespace {
constexpr UINT TextFlags = DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;

void Shrink(RECT& R, int By) { InflateRect(&R, -By, -By); }

// The caption comes by value, so the call edits this copy and the item keeps its own.
// DrawCaptionCell measures the result too, so the cell is as wide as the text really drawn.
std::string WithoutAccelerators(std::string Caption) {
  AcceleratorCharIndex(Caption, true);
  return Caption;
}

void DrawText(HDC DC, const std::string& Text, RECT R, TColor Color) {
  int OldMode = SetBkMode(DC, TRANSPARENT);
  COLORREF OldColor = SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(Color)));
  std::wstring W = Utf8ToWide(Text);
  DrawTextW(DC, W.c_str(), static_cast<int>(W.size()), &R, TextFlags);
  SetTextColor(DC, OldColor);
  SetBkMode(DC, OldMode);
}

// Measures with the font selected in the DC, which must be the one DrawText will use. A failed
// measurement counts as width 0.
int TextWidth(HDC DC, const std::string& Text) {
  std::wstring W = Utf8ToWide(Text);
  SIZE S{0, 0};
  GetTextExtentPoint32W(DC, W.c_str(), static_cast<int>(W.size()), &S);
  return S.cx;
}

bool IsDropDownButton(TdxBarItem* Item) {
  auto* B = dynamic_cast<TdxBarButton*>(Item);
  return B && B->GetButtonStyle() == bsDropDown;
}

bool HasGlyph(TdxBarItem* Item) {
  return Item && ((Item->GetGlyph() && !Item->GetGlyph()->GetEmpty()) || Item->HasAssignedImage());
}

// ContainerFirstBeginsGroup decides for a container, before the sub item test: when it is true
// there is no arrow, and DrawButtonEntry puts the caption in parentheses instead. A null item
// gives false.
bool ShowsSubArrow(TdxBarItem* Item) {
  if (IsDropDownButton(Item)) return true;
  if (auto* Container = dynamic_cast<TCustomdxBarContainerItem*>(Item)) return !ContainerFirstBeginsGroup(Container);
  return dynamic_cast<TCustomdxBarSubItem*>(Item) != nullptr;
}

// Draws a themed part; false (nothing drawn) while visual styles are off.
bool DrawThemed(TdxThemedObjectKind Kind, HDC DC, int Part, int State, const RECT& R) {
  HTHEME Theme = ThemeHandleFor(Kind);
  return Theme && SUCCEEDED(UxDrawThemeBackground(Theme, DC, Part, State, R));
}

TdxBarManager* ManagerOf(TdxBarItem* Item) { return Item ? Item->GetBarManager() : nullptr; }

// The item's own non-empty bitmap wins over the image list, and the size comes from whichever is
// used. A 16 pixel image in a 22 pixel strip starts (22 - 16) / 2 = 3 pixels in; a 24 pixel one
// starts at -1 and sticks out on both sides. Item must not be null, which DrawButtonEntry ensures
// by testing HasGlyph first.
void DrawGlyphCentred(HDC DC, const RECT& Strip, TdxBarItem* Item, HBRUSH Brush) {
  TBitmap* Glyph = Item->GetGlyph() && !Item->GetGlyph()->GetEmpty() ? Item->GetGlyph() : nullptr;
  TCustomImageList* Images = Glyph ? nullptr : Item->GetImages();
  int W = Glyph ? Glyph->GetWidth() : Images ? Images->GetWidth() : 0;
  int H = Glyph ? Glyph->GetHeight() : Images ? Images->GetHeight() : 0;
  RECT G{Strip.left + (Strip.right - Strip.left - W) / 2, Strip.top + (Strip.bottom - Strip.top - H) / 2, 0, 0};
  G.right = G.left + W;
  G.bottom = G.top + H;
  TdxBarManager* M = ManagerOf(Item);
  DrawBarGlyph(DC, Brush, G, G, Glyph, Images, Item->GetImageIndex(), M ? M->GetImageListBkColor() : clNone, true,
               false, false, false, false, false, false, false, false, false);
}
}  // namespace

// ---- TdxBarCustomizationFormPainter

void TdxBarCustomizationFormPainter::Fill(HDC DC, const RECT& R, TColor Color) {
  HBRUSH B = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
  FillRect(DC, &R, B);
  DeleteObject(B);
}

void TdxBarCustomizationFormPainter::Frame(HDC DC, const RECT& R, TColor Color) {
  HBRUSH B = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
  FrameRect(DC, &R, B);
  DeleteObject(B);
}

// The rectangle is drawn by XOR, so drawing it twice in the same place removes it. BackgroundColor
// is called here with a null item, so overrides must accept one.
void TdxBarCustomizationFormPainter::DrawFocusRectIn(HDC DC, const RECT& R) {
  COLORREF OldText = SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(TextColor(true))));
  COLORREF OldBack = SetBkColor(DC, static_cast<COLORREF>(ColorToRGB(BackgroundColor(true, nullptr))));
  DrawFocusRect(DC, &R);
  SetBkColor(DC, OldBack);
  SetTextColor(DC, OldText);
}

// DrawCaptionText widens the cell by its style's padding, and the widened right edge becomes the
// new R.left. For a 40 pixel caption at 0 the box begins at 47 here, at 51 in the flat style and,
// in a 22 pixel row, at 73 in the Office11 one.
void TdxBarCustomizationFormPainter::DrawCaptionCell(HDC DC, RECT& R, bool Selected, TdxBarItem* Item) {
  std::string Text = WithoutAccelerators(Item ? Item->GetCaption() : std::string());
  // The cell is measured on a copy: the box after it keeps the row's right edge.
  RECT Cell = R;
  Cell.right = Cell.left + TextWidth(DC, Text);
  DrawCaptionText(DC, Cell, Selected, Item, Text);
  // A caption wider than the row leaves an empty box instead of one whose left edge lies beyond
  // its right.
  R.left = std::min(Cell.right, R.right);
}

// Two rings of one pixel are drawn and cut off, so R comes back 2 pixels smaller on each side, and
// DrawEditBox fills what is left.
void TdxBarCustomizationFormPainter::DrawEditFrame(HDC DC, RECT& R, bool Selected) {
  if (Selected)
    DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
  else
    Frame(DC, R, EntryBackColor());
  Shrink(R, 1);
  Frame(DC, R, EntryBackColor());
  Shrink(R, 1);
}

// The button is cut from the right end: with width 12 and a right edge at 200 it covers 188 to
// 200, and the interior ends at 188. Without a button the interior is the whole of R.
void TdxBarCustomizationFormPainter::DrawEditBox(HDC DC, const RECT& R, bool WithButton, bool Selected,
                                                 TdxBarItem* Item) {
  RECT Interior = R;
  if (WithButton) {
    RECT Button = R;
    Button.left = R.right - ComboButtonWidth();
    Interior.right = Button.left;
    DrawComboButton(DC, Item, Selected, Button);
  }
  DrawEditInterior(DC, Interior, Selected, Item);
}

void TdxBarCustomizationFormPainter::DrawCaptionText(HDC DC, RECT& R, bool Selected, TdxBarItem* Item,
                                                     const std::string& Text) {
  // R arrives as wide as the bare text. The 7 extra pixels are 2 before the text and 5 after it.
  R.right += 7;
  Fill(DC, R, BackgroundColor(Selected, Item));
  RECT T = R;
  T.left += 2;
  DrawText(DC, Text, T, TextColor(Selected));
}

void TdxBarCustomizationFormPainter::DrawEditInterior(HDC DC, const RECT& R, bool Selected, TdxBarItem* Item) {
  (void)Selected;
  SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(TextColor(false))));
  if (Item)
    Item->DrawCustomizingBackground(DC, R);
  else
    Fill(DC, R, clWindow);
}

// For a row from 0 to 200, 22 high, the strip is 0 to 22 and the text 27 to 200. A drop-down
// button has its text at 27 to 187 and the arrow part at 187 to 200; for other items the arrow
// part has no width.
void TdxBarCustomizationFormPainter::CalcEntryRects(TdxBarItem* Item, const RECT& R, RECT& ArrowRect, RECT& TextRect,
                                                    RECT& StripRect) {
  ArrowRect = TextRect = StripRect = R;
  StripRect.right = StripRect.left + (R.bottom - R.top);
  TextRect.left = StripRect.right + 5;
  if (IsDropDownButton(Item)) TextRect.right -= 13;
  ArrowRect.left = TextRect.right;
}

void TdxBarCustomizationFormPainter::DrawDropDownPart(HDC DC, const RECT& R, bool Selected, TdxBarItem* Item) {
  (void)Item;
  RECT P = R;
  if (Selected) {
    DrawEdge(DC, &P, BDR_RAISEDINNER, BF_RECT);
    Shrink(P, 1);
  } else {
    RECT Edge = P;
    --Edge.left;
    DrawEdge(DC, &Edge, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_LEFT);
    P.left += 2;
  }
  Fill(DC, P, BackgroundColor(false, Item));
}

void TdxBarCustomizationFormPainter::DrawEntryBackground(HDC DC, TdxBarItem* Item, bool Selected, const RECT& ArrowRect,
                                                         const RECT& StripRect, const RECT& TextRect) {
  Fill(DC, TextRect, BackgroundColor(Selected, Item));
  // With a glyph the strip is asked for its unselected colour, because DrawEntryGlyph marks the
  // selection with a raised edge; without one the highlight runs through the strip too.
  Fill(DC, StripRect, StripColor(Selected && !HasGlyph(Item), Item));
  if (IsDropDownButton(Item)) DrawDropDownPart(DC, ArrowRect, Selected, Item);
}

void TdxBarCustomizationFormPainter::DrawEntryGlyph(HDC DC, const RECT& StripRect, bool Selected, TdxBarItem* Item) {
  if (Selected) {
    RECT R = StripRect;
    DrawEdge(DC, &R, BDR_RAISEDINNER, BF_RECT);
  }
  DrawGlyphCentred(DC, StripRect, Item, nullptr);
}

void TdxBarCustomizationFormPainter::DrawSubArrow(HDC DC, int X, bool White, int Y) {
  // The colour normally comes from the DC, so callers set the text colour first.
  COLORREF C = White && BtnFaceIsWhite() ? RGB(255, 255, 255) : GetTextColor(DC);
  HBRUSH B = CreateSolidBrush(C);
  HPEN P = CreatePen(PS_SOLID, 1, C);
  HGDIOBJ OldB = SelectObject(DC, B), OldP = SelectObject(DC, P);
  POINT Points[3] = {{X, Y}, {X, Y + 6}, {X + 3, Y + 3}};
  Polygon(DC, Points, 3);
  SelectObject(DC, OldB);
  SelectObject(DC, OldP);
  DeleteObject(P);
  DeleteObject(B);
}

void TdxBarCustomizationFormPainter::DrawButtonEntry(HDC DC, const RECT& R, bool Selected, const std::string& Caption,
                                                     TdxBarItem* Item) {
  RECT Arrow, Text, Strip;
  CalcEntryRects(Item, R, Arrow, Text, Strip);
  DrawEntryBackground(DC, Item, Selected, Arrow, Strip, Text);
  if (HasGlyph(Item)) DrawEntryGlyph(DC, Strip, Selected, Item);
  std::string Shown = Caption;
  auto* Container = dynamic_cast<TCustomdxBarContainerItem*>(Item);
  if (Container && ContainerFirstBeginsGroup(Container)) Shown = "(" + Caption + ")";
  DrawText(DC, Shown, Text, TextColor(Selected));
  if (ShowsSubArrow(Item)) {
    // DrawText has put the old text colour back, so the row's colour is set once more for
    // DrawSubArrow to pick up.
    COLORREF Old = SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(TextColor(Selected))));
    // EntryHeight centres the arrow, not the height of R: (22 - 7) / 2 = 7 puts it on pixels 7 to
    // 13 of the row.
    DrawSubArrow(DC, Text.right - 9, false, R.top + (EntryHeight() - 7) / 2);
    SetTextColor(DC, Old);
  }
}

void TdxBarCustomizationFormPainter::DrawCheckBox(HDC DC, const RECT& R, bool Enabled, bool Checked) {
  RECT Box = R;
  Shrink(Box, 1);
  UINT State = DFCS_BUTTONCHECK | (Checked ? DFCS_CHECKED : 0) | (Enabled ? 0 : DFCS_INACTIVE);
  DrawFrameControl(DC, &Box, DFC_BUTTON, State);
}

void TdxBarCustomizationFormPainter::DrawComboButton(HDC DC, TdxBarItem* Item, bool Selected, const RECT& R) {
  RECT B = R;
  ++B.left;
  TColor Line = Selected ? BackgroundColor(false, Item) : clBtnHighlight;
  if (Selected) {
    RECT E = B;
    DrawEdge(DC, &E, BDR_RAISEDINNER, BF_RECT);
  } else {
    Frame(DC, B, clBtnHighlight);
  }
  Fill(DC, RECT{B.left - 1, B.top, B.left, B.bottom}, Line);
  Shrink(B, 1);
  Fill(DC, B, BackgroundColor(false, Item));
  // The face is filled before B grows, or it would cover the frame. With R from 188 to 200 the
  // face spans 190 to 199 and the arrow is fitted into 188 to 201.
  InflateRect(&B, 2, 2);
  DrawArrowFitted(DC, B, 1, true, false, true, clBtnText);
}

void TdxBarCustomizationFormPainter::DrawEditEntry(HDC DC, const RECT& R, bool Selected, bool WithButton,
                                                   TdxBarItem* Item) {
  RECT Cell = R;
  // Each call takes its part off Cell and leaves the rest for the next: the caption moves the left
  // edge, the frame shrinks all four sides, and the box fills what remains. So the order is the
  // layout.
  DrawCaptionCell(DC, Cell, Selected, Item);
  DrawEditFrame(DC, Cell, Selected);
  DrawEditBox(DC, Cell, WithButton, Selected, Item);
}

void TdxBarCustomizationFormPainter::DrawFocusFrame(HDC DC, const RECT& R, TdxBarItem* Item) {
  (void)Item;
  DrawFocusRectIn(DC, R);
}

TColor TdxBarCustomizationFormPainter::BackgroundColor(bool Selected, TdxBarItem* Item) {
  (void)Item;
  return Selected ? clHighlight : clBtnFace;
}

TColor TdxBarCustomizationFormPainter::TextColor(bool Selected) { return Selected ? clHighlightText : clBtnText; }

// ---- TdxBarCustomizationFormStandardPainter

void TdxBarCustomizationFormStandardPainter::DrawFocusFrame(HDC DC, const RECT& R, TdxBarItem* Item) {
  RECT F = R;
  Shrink(F, 2);
  TdxBarCustomizationFormPainter::DrawFocusFrame(DC, F, Item);
}

// ---- TdxBarCustomizationFormFlatPainter

void TdxBarCustomizationFormFlatPainter::FrameSelected(HDC DC, const RECT& R) { FrameRectHighlight(DC, R); }

void TdxBarCustomizationFormFlatPainter::DrawEditFrame(HDC DC, RECT& R, bool Selected) {
  if (Selected)
    FrameSelected(DC, R);
  else
    Frame(DC, R, EditFrameColor());
  Shrink(R, 1);
}

void TdxBarCustomizationFormFlatPainter::DrawCaptionText(HDC DC, RECT& R, bool Selected, TdxBarItem* Item,
                                                         const std::string& Text) {
  R.right += 11;
  Fill(DC, R, BackgroundColor(Selected, Item));
  if (Selected) {
    RECT F = R;
    // The frame reaches one column past the fill, onto the first column of the edit box, where
    // DrawEditFrame then draws the box's own frame: the two share one line.
    ++F.right;
    FrameSelected(DC, F);
  }
  RECT T = R;
  T.left += 5;
  DrawText(DC, Text, T, TextColor(Selected));
}

void TdxBarCustomizationFormFlatPainter::DrawDropDownPart(HDC DC, const RECT& R, bool Selected, TdxBarItem* Item) {
  Fill(DC, R, BackgroundColor(Selected, Item));
  if (Selected)
    FrameSelected(DC, R);
  else
    Frame(DC, R, clBtnShadow);
}

void TdxBarCustomizationFormFlatPainter::DrawEntryGlyph(HDC DC, const RECT& StripRect, bool Selected,
                                                        TdxBarItem* Item) {
  // There is no raised edge here: the glyph gets a brush in the strip's colour, and
  // DrawButtonEntry shows the selection with a frame around the whole row.
  HBRUSH B = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(StripColor(Selected, Item))));
  DrawGlyphCentred(DC, StripRect, Item, B);
  DeleteObject(B);
}

void TdxBarCustomizationFormFlatPainter::DrawButtonEntry(HDC DC, const RECT& R, bool Selected,
                                                         const std::string& Caption, TdxBarItem* Item) {
  TdxBarCustomizationFormPainter::DrawButtonEntry(DC, R, Selected, Caption, Item);
  // Framed last, since the fills in the base version would cover a frame drawn earlier.
  if (Selected) FrameSelected(DC, R);
}

void TdxBarCustomizationFormFlatPainter::DrawComboButton(HDC DC, TdxBarItem* Item, bool Selected, const RECT& R) {
  RECT B = R;
  ++B.left;
  if (Selected) {
    RECT F = B;
    // Grown by 1, the frame falls on the ring that DrawEditFrame has cut off, so button and box
    // share their outer lines.
    InflateRect(&F, 1, 1);
    FrameSelected(DC, F);
  } else {
    Frame(DC, B, ComboFrameColor());
    Fill(DC, RECT{B.left - 1, B.top, B.left, B.bottom}, ComboFrameColor());
  }
  Shrink(B, 1);
  Fill(DC, B, ComboFillColor(Selected, Item));
  if (Selected) Shrink(B, 1);
  InflateRect(&B, 2, 2);
  DrawArrowFitted(DC, B, 1, true, false, true, Selected && BtnFaceIsWhite() ? clWhite : clBtnText);
}

TColor TdxBarCustomizationFormFlatPainter::ComboFillColor(bool Selected, TdxBarItem* Item) {
  return Selected ? TdxBarManager::FlatHotItemColor() : BackgroundColor(false, Item);
}

TColor TdxBarCustomizationFormFlatPainter::BackgroundColor(bool Selected, TdxBarItem* Item) {
  (void)Item;
  return Selected ? TdxBarManager::FlatHotItemColor() : clWindow;
}

TColor TdxBarCustomizationFormFlatPainter::TextColor(bool Selected) {
  return Selected && BtnFaceIsWhite() ? clBtnFace : clBtnText;
}

// ---- TdxBarCustomizationFormOffice11Painter

void TdxBarCustomizationFormOffice11Painter::FrameSelected(HDC DC, const RECT& R) { Office11FrameSelection(DC, R); }

TColor TdxBarCustomizationFormOffice11Painter::EditFrameColor() { return Office11Color27; }

void TdxBarCustomizationFormOffice11Painter::DrawCaptionText(HDC DC, RECT& R, bool Selected, TdxBarItem* Item,
                                                             const std::string& Text) {
  // A square as wide as the row is high stands before the caption, like the glyph strip of a
  // button row. In a 22 pixel row the text starts at 22 + 5 = 27, just where CalcEntryRects puts a
  // button's caption, so both kinds of row line up.
  int Height = R.bottom - R.top;
  R.right += Height + 11;
  Fill(DC, R, BackgroundColor(Selected, Item));
  if (Selected)
    FrameSelected(DC, R);
  else
    PaintTwoStageGradient(DC, RECT{R.left, R.top, R.left + Height, R.bottom}, Office11Color1, Office11Color2, true);
  RECT T = R;
  T.left += Height + 5;
  DrawText(DC, Text, T, TextColor(Selected));
}

void TdxBarCustomizationFormOffice11Painter::DrawDropDownPart(HDC DC, const RECT& R, bool Selected, TdxBarItem* Item) {
  if (Selected)
    FrameSelected(DC, R);
  else
    Frame(DC, R, Office11Color15);
  // The frame is already drawn, so the fill has to stay one pixel inside it.
  RECT P = R;
  Shrink(P, 1);
  Fill(DC, P, BackgroundColor(Selected, Item));
}

void TdxBarCustomizationFormOffice11Painter::DrawEntryBackground(HDC DC, TdxBarItem* Item, bool Selected,
                                                                 const RECT& ArrowRect, const RECT& StripRect,
                                                                 const RECT& TextRect) {
  Fill(DC, TextRect, BackgroundColor(Selected, Item));
  if (!Selected) PaintTwoStageGradient(DC, StripRect, Office11Color1, Office11Color2, true);
  if (IsDropDownButton(Item)) DrawDropDownPart(DC, ArrowRect, Selected, Item);
}

void TdxBarCustomizationFormOffice11Painter::DrawEntryGlyph(HDC DC, const RECT& StripRect, bool Selected,
                                                            TdxBarItem* Item) {
  // Calls the base painter and passes over the flat one, whose glyph brush has a solid colour
  // while the unselected strip here holds a gradient.
  TdxBarCustomizationFormPainter::DrawEntryGlyph(DC, StripRect, Selected, Item);
}

TColor TdxBarCustomizationFormOffice11Painter::ComboFillColor(bool Selected, TdxBarItem* Item) {
  (void)Item;
  return Selected ? Office11Color21 : Office11Color27;
}

TColor TdxBarCustomizationFormOffice11Painter::BackgroundColor(bool Selected, TdxBarItem* Item) {
  (void)Item;
  return Selected ? Office11Color21 : Office11Color20;
}

TColor TdxBarCustomizationFormOffice11Painter::TextColor(bool Selected) {
  return Selected && BtnFaceIsWhite() ? clBtnFace : Office11Color31;
}

TColor TdxBarCustomizationFormOffice11Painter::EntryBackColor() { return Office11Color27; }

// ---- TdxBarCustomizationFormXPPainter

void TdxBarCustomizationFormXPPainter::DrawEditFrame(HDC DC, RECT& R, bool Selected) {
  (void)Selected;
  Frame(DC, R, EntryBackColor());
  Shrink(R, 1);
}

void TdxBarCustomizationFormXPPainter::DrawEditInterior(HDC DC, const RECT& R, bool Selected, TdxBarItem* Item) {
  RECT Inner = R;
  // Leaves one pixel all round for the themed border. Without a theme the method ends after this
  // plain interior.
  Shrink(Inner, 1);
  TdxBarCustomizationFormPainter::DrawEditInterior(DC, Inner, Selected, Item);
  if (!ThemeHandleFor(tokEdit)) return;
  // The themed frame around the interior, which it must not paint over.
  int Saved = SaveDC(DC);
  ExcludeClipRect(DC, Inner.left, Inner.top, Inner.right, Inner.bottom);
  DrawThemed(tokEdit, DC, 1, 1, R);
  // Brings the old clip region back; with the interior still excluded, later drawing there would
  // be lost.
  RestoreDC(DC, Saved);
}

void TdxBarCustomizationFormXPPainter::DrawDropDownPart(HDC DC, const RECT& R, bool Selected, TdxBarItem* Item) {
  Fill(DC, R, BackgroundColor(false, Item));
  if (!DrawThemed(tokToolBar, DC, 1, 2, R)) TdxBarCustomizationFormPainter::DrawDropDownPart(DC, R, Selected, Item);
}

void TdxBarCustomizationFormXPPainter::DrawEntryGlyph(HDC DC, const RECT& StripRect, bool Selected, TdxBarItem* Item) {
  // DrawThemed stands last in the condition because it paints as it is tested, and it must not run
  // for unselected items or for anything but a button.
  if (Selected && dynamic_cast<TdxBarButton*>(Item) && DrawThemed(tokToolBar, DC, 1, 2, StripRect)) {
    DrawGlyphCentred(DC, StripRect, Item, nullptr);
    return;
  }
  TdxBarCustomizationFormPainter::DrawEntryGlyph(DC, StripRect, Selected, Item);
}

void TdxBarCustomizationFormXPPainter::DrawComboButton(HDC DC, TdxBarItem* Item, bool Selected, const RECT& R) {
  if (!DrawThemed(tokComboBox, DC, 1, 1, R)) TdxBarCustomizationFormPainter::DrawComboButton(DC, Item, Selected, R);
}

void TdxBarCustomizationFormXPPainter::DrawFocusFrame(HDC DC, const RECT& R, TdxBarItem* Item) {
  RECT F = R;
  // A row with a glyph is framed from just after the strip: 22 pixels of strip plus 1 put the left
  // edge at 23. Edit rows have no strip, and without an item the whole of R is framed.
  if (Item && !dynamic_cast<TdxBarEdit*>(Item) && HasGlyph(Item)) F.left += (R.bottom - R.top) + 1;
  TdxBarCustomizationFormPainter::DrawFocusFrame(DC, F, Item);
}

// ---- choice

TdxBarCustomizationFormPainter* CustomizationFormPainterFor(TClass BarPainterClass) {
  // Created on the first call and kept until the program ends. Callers share these objects and
  // must not delete them.
  static TdxBarCustomizationFormStandardPainter Standard;
  static TdxBarCustomizationFormFlatPainter Flat;
  static TdxBarCustomizationFormOffice11Painter Office11;
  static TdxBarCustomizationFormXPPainter XP;
  // The exact class decides: a class derived from these draws as the standard one.
  if (BarPainterClass == TdxBarFlatPainter::StaticClass()) return &Flat;
  if (BarPainterClass == TdxBarOffice11Painter::StaticClass()) return &Office11;
  if (BarPainterClass == TdxBarXPPainter::StaticClass()) return &XP;
  return &Standard;
}
