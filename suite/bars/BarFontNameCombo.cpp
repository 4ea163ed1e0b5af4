/*
 * Fills a combo with the names of the installed font families and lets the user pick one by
 * typing, from the list or in the system font dialog. The constructor sets up sorting and
 * duplicate handling before it enumerates, because the enumeration callback adds names straight to
 * the item list. The callback also tags TrueType entries, and that tag later decides which mark is
 * painted before a name. One dialog object serves all these combos and carries the face name in
 * and out of each run.
 */
#include "suite/bars/BarFontNameCombo.h"

#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

#include <cstring>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/ModalWindows.h"
#include "framework/Unicode.h"
#include "suite/bars/BarDialogSeam.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/common/cxImageDrawing.h"

namespace {
// Created by BarFontDialog when first needed and owned here until FreeBarFontDialog deletes it and
// resets the pointer to null.
TdxBarFontDialog* FontDialog = nullptr;

// Stands in the object slot of TrueType entries.
TObject* const TrueTypeMark = reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(1));

int CALLBACK AddFamily(const LOGFONTA* Font, const TEXTMETRICA*, DWORD FontType, LPARAM Data) {
  auto* Items = reinterpret_cast<TStringList*>(Data);
  // The face ends at its NUL, within its 32-byte field.
  const std::string Face(Font->lfFaceName, strnlen(Font->lfFaceName, LF_FACESIZE));
  // The tag is the number 1 cast to a pointer. It may only be compared with null, never
  // dereferenced or freed.
  Items->AddObject(Face, (FontType & TRUETYPE_FONTTYPE) ? TrueTypeMark : nullptr);
  // A nonzero result continues the enumeration; 0 would end it after the first face.
  return 1;
}

// The default printer's device context, or null when there is none.
HDC DefaultPrinterDC() {
  DWORD Size = 0;
  // The call without a buffer only reports the length needed, terminator included. Size stays 0
  // when there is no default printer.
  GetDefaultPrinterA(nullptr, &Size);
  if (Size == 0) return nullptr;
  std::vector<char> Name(Size);
  if (!GetDefaultPrinterA(Name.data(), &Size)) return nullptr;
  return CreateDCA("WINSPOOL", Name.data(), nullptr, nullptr);
}
}  // namespace

// The defaults repeat the values the constructor sets (12, false, true, 160), so change both
// places together.
SONVELT_PUBLISHED(TdxBarFontNameCombo, P) {
  P.Integer("DropDownCount", &TdxBarFontNameCombo::GetDropDownCount, &TdxBarFontNameCombo::SetDropDownCount)
      .Default(12);
  P.Boolean("ShowEditor", &TdxBarFontNameCombo::GetShowEditor, &TdxBarFontNameCombo::SetShowEditor).Default(false);
  P.Boolean("Sorted", &TdxBarFontNameCombo::GetSorted, &TdxBarFontNameCombo::SetSorted).Default(true);
  P.Integer("Width", &TdxBarFontNameCombo::GetWidth, &TdxBarFontNameCombo::SetWidth).Default(160);
}

TdxBarFontNameCombo::TdxBarFontNameCombo(TComponent* AOwner) : TdxBarCustomCombo(AOwner) {
  EnsureBarExtItemsUnit();
  LoadBarItemGlyph(this, "DXBARFONTNAMECOMBO");
  SetDropDownCount(12);
  SetShowEditor(false);
  SetSorted(true);
  // With DEFAULT_CHARSET the system reports a face once for each character set it supports.
  // Ignoring duplicates keeps one entry for each name, so this must come before FillFontList.
  GetItems()->SetDuplicates(dupIgnore);
  FillFontList();
  TdxBarFontNameCombo::SetWidth(160);
}

void TdxBarFontNameCombo::FillFontList() {
  // Any failure on the way to the printer leaves the screen to list the fonts of.
  HDC Printer = DefaultPrinterDC();
  HDC DC = Printer ? Printer : GetDC(nullptr);
  LOGFONTA Wanted{};
  Wanted.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(DC, &Wanted, &AddFamily, reinterpret_cast<LPARAM>(GetItems()), 0);
  // A created context has to be deleted, while the screen's from GetDC has to be released.
  if (Printer)
    DeleteDC(Printer);
  else
    ReleaseDC(nullptr, DC);
}

bool TdxBarFontNameCombo::IsTrueType(int Index) const {
  return Index >= 0 && Index < GetItems()->GetCount() && GetItems()->GetObjects(Index) != nullptr;
}

void TdxBarFontNameCombo::SetText(const std::string& Value) {
  std::string Text = Value;
  if (GetActiveLink()) {
    const int Nearest = FindNearestItem(Value);
    // With a link active, "Ari" may become "Arial". An empty value without a match still passes
    // through, so the text can be cleared.
    if (Nearest >= 0)
      Text = GetItems()->GetStrings(Nearest);
    else if (!Value.empty())
      return;
  }
  TdxBarCustomCombo::SetText(Text);
}

void TdxBarFontNameCombo::Click() {
  // Read before the base click, so a handler that removes itself while running still keeps the
  // dialog from opening.
  const bool OwnHandler = static_cast<bool>(OnClick);
  TdxBarCustomCombo::Click();
  if (OwnHandler || GetReadOnly()) return;
  TdxBarFontDialog* D = BarFontDialog();
  if (!D) return;
  D->SetFontName(GetText());
  if (D->Execute()) SetText(D->GetFontName());
}

// ---- the shared font dialog

TdxBarFontDialog* BarFontDialog() {
  EnsureBarExtItemsUnit();
  if (!FontDialog && BarExtItemsUnitRunning()) FontDialog = TdxBarFontDialog::Create();
  return FontDialog;
}

void FreeBarFontDialog() { FreeAndNil(FontDialog); }

bool TdxBarFontDialog::Execute() {
  bool Confirmed = false;
  if (BarDialogAnswered(this, Confirmed)) return Confirmed;
  LOGFONTW Font{};
  const std::wstring Face = Utf8ToWide(FFontName);
  // Copies at most 31 characters and always ends the name with a NUL, so a long name is cut to fit
  // the field.
  lstrcpynW(Font.lfFaceName, Face.c_str(), LF_FACESIZE);
  Font.lfHeight = -12;
  Font.lfCharSet = DEFAULT_CHARSET;
  CHOOSEFONTW C{};
  C.lStructSize = sizeof(C);
  const TModalWindowScope Modal(BarDialogOwner);
  C.hwndOwner = Modal.GetKept();
  C.lpLogFont = &Font;
  C.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  // Cancelling leaves FFontName as it was.
  if (!ChooseFontW(&C)) return false;
  FFontName = WideToUtf8(Font.lfFaceName);
  return true;
}

void TdxBarFontNameCombo::DrawItem(TdxBarItemControl* Control, int Index, TdxBarOwnerDrawState State, const RECT& R) {
  if (!DrawComboOwnEntry(this, this, Index, State, R)) TdxBarCustomCombo::DrawItem(Control, Index, State, R);
}

bool TdxBarFontNameCombo::DrawEntry(HDC DC, int Index, const RECT& R, TdxBarOwnerDrawState State, TColor Back,
                                    TColor TextColor) {
  if (OnDrawItem || Index < 0 || Index >= GetItems()->GetCount()) return false;
  DrawComboEntryBackground(DC, R, Back);
  int X = R.left;
  if (TBitmap* Mark = BarFontMark(IsTrueType(Index))) {
    int W = Mark->GetWidth(), H = Mark->GetHeight();
    // Centres the mark in the row: top 0, bottom 16 and a height of 12 give 2 to 14.
    RECT MarkRect{X, (R.top + R.bottom - H) / 2, X + W, (R.top + R.bottom - H) / 2 + H};
    PaintImageWithState(DC, MarkRect, MarkRect, Mark, nullptr, -1, simNormal);
    X += W + 2;
  }
  DrawComboEntryText(DC, RECT{X, R.top, R.right, R.bottom}, GetItems()->GetStrings(Index), TextColor);
  if (State & ODS_FOCUS) DrawFocusRect(DC, &R);
  return true;
}

int TdxBarFontNameCombo::MeasureItemWidth(int Index) {
  TBitmap* Mark = BarFontMark(true);
  return TdxBarCustomCombo::MeasureItemWidth(Index) + (Mark ? Mark->GetWidth() + 1 : 0);
}
