/*
 * Holds a font as a description and makes the GDI font only when a handle is asked for. The data
 * starts out empty and is filled from the system's default GUI font on first use. Setters for the
 * description edit a copy and pass it to SetData, which notifies through Changed when the data was
 * really replaced. Color stays outside the description, because a LOGFONT has none, so a new color
 * leaves the handle alone. SetHandle goes the other way: it reads the description from a given
 * font and keeps that handle until the next edit.
 */
#include "framework/Font.h"

#include <cwchar>
#include <functional>

#include "framework/IdentMaps.h"
#include "framework/Published.h"
#include "framework/Unicode.h"

namespace {
const TIdentMapEntry CharsetNames[] = {{ANSI_CHARSET, "ANSI_CHARSET"},
                                       {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
                                       {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
                                       {MAC_CHARSET, "MAC_CHARSET"},
                                       {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
                                       {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
                                       {JOHAB_CHARSET, "JOHAB_CHARSET"},
                                       {GB2312_CHARSET, "GB2312_CHARSET"},
                                       {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
                                       {GREEK_CHARSET, "GREEK_CHARSET"},
                                       {TURKISH_CHARSET, "TURKISH_CHARSET"},
                                       {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
                                       {HEBREW_CHARSET, "HEBREW_CHARSET"},
                                       {ARABIC_CHARSET, "ARABIC_CHARSET"},
                                       {BALTIC_CHARSET, "BALTIC_CHARSET"},
                                       {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
                                       {THAI_CHARSET, "THAI_CHARSET"},
                                       {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
                                       {OEM_CHARSET, "OEM_CHARSET"}};
}  // namespace

bool CharsetToIdent(int Charset, std::string& Ident) { return IntToIdent(Charset, Ident, CharsetNames); }

bool IdentToCharset(std::string_view Ident, int& Charset) { return IdentToInt(Ident, Charset, CharsetNames); }

// Charset, Color, Height and Style have no default: every stored font names them.
SONVELT_PUBLISHED(TFont, P) {
  P.Integer("Charset", &TFont::GetCharset, &TFont::SetCharset).Idents(CharsetToIdent, IdentToCharset);
  P.Integer("Color", &TFont::GetColor, &TFont::SetColor).Idents(ColorToIdent, IdentToColor);
  P.Integer("Height", &TFont::GetHeight, &TFont::SetHeight);
  P.String("Name", &TFont::GetName, &TFont::SetName);
  P.Integer("Orientation", &TFont::GetOrientation, &TFont::SetOrientation).Default(0);
  P.Enum("Pitch", &TFont::GetPitch, &TFont::SetPitch, {"fpDefault", "fpVariable", "fpFixed"}).Default(fpDefault);
  // Size is Height seen in points. Storing it as well would set Height a second time on loading,
  // converted with the resolution in force there.
  P.Integer("Size", &TFont::GetSize, &TFont::SetSize).Stored(false);
  P.Set("Style", &TFont::GetStyle, &TFont::SetStyle, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
}

// Adopted is mixed in, so a description tied to a given handle normally hashes differently from
// the same description without one.
std::size_t TFontData::Hash() const {
  std::size_t h = std::hash<std::string>()(Name);
  h = HashCombine(h, static_cast<std::size_t>(Height));
  h = HashCombine(h, static_cast<std::size_t>(Orientation));
  h = HashCombine(h, static_cast<std::size_t>(Pitch));
  h = HashCombine(h, static_cast<std::size_t>(Style.Bits()));
  h = HashCombine(h, Charset);
  return HashCombine(h, reinterpret_cast<std::size_t>(Adopted));
}

int ScreenPixelsPerInch() {
  // Measured on the first call and kept for the life of the process, so a later change of
  // resolution is not seen here.
  static const int ppi = [] {
    HDC dc = GetDC(nullptr);
    int v = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return v > 0 ? v : 96;
  }();
  return ppi;
}

namespace {

TFontData DataFromLogFont(const LOGFONTW& lf) {
  TFontData d;
  d.Height = lf.lfHeight;
  d.Orientation = lf.lfEscapement;
  // The low two bits hold the pitch; the family in the upper bits is dropped.
  switch (lf.lfPitchAndFamily & 3) {
    case FIXED_PITCH:
      d.Pitch = fpFixed;
      break;
    case VARIABLE_PITCH:
      d.Pitch = fpVariable;
      break;
    default:
      d.Pitch = fpDefault;
      break;
  }
  // Weight shrinks to bold or not. A semi-bold font of 600 counts as not bold, and LogFontFromData
  // would write it back as 400.
  if (lf.lfWeight >= FW_BOLD) d.Style.Include(fsBold);
  if (lf.lfItalic) d.Style.Include(fsItalic);
  if (lf.lfUnderline) d.Style.Include(fsUnderline);
  if (lf.lfStrikeOut) d.Style.Include(fsStrikeOut);
  d.Charset = lf.lfCharSet;
  // The length is bounded by the array, so a face name without a terminator is not read past its
  // end.
  d.Name = WideToUtf8(std::wstring(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE)));
  return d;
}

LOGFONTW LogFontFromData(const TFontData& d) {
  LOGFONTW lf{};
  lf.lfHeight = d.Height;
  // Both angles get the same value, as GDI's compatible graphics mode expects.
  lf.lfEscapement = d.Orientation;
  lf.lfOrientation = d.Orientation;
  lf.lfWeight = d.Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = d.Style.Contains(fsItalic);
  lf.lfUnderline = d.Style.Contains(fsUnderline);
  lf.lfStrikeOut = d.Style.Contains(fsStrikeOut);
  lf.lfCharSet = d.Charset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = d.Pitch == fpFixed ? FIXED_PITCH : d.Pitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  std::wstring name = Utf8ToWide(d.Name);
  // Copies at most 31 units and cuts a longer name; the zeroed structure supplies the terminator.
  wcsncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
  return lf;
}

}  // namespace

const TFontData& DefaultFontData() {
  // Built once. Only the name and height of the system font survive; charset, pitch, style and
  // orientation are reset below.
  static const TFontData data = [] {
    LOGFONTW lf{};
    TFontData d;
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf) == sizeof lf) d = DataFromLogFont(lf);
    if (d.Name.empty()) d.Name = "Tahoma";
    // 8 points at 96 pixels per inch are 10.67, rounded to -11. The negative sign asks for
    // character height, where a positive one would mean cell height.
    if (d.Height == 0) d.Height = -MulDiv(8, ScreenPixelsPerInch(), 72);
    d.Charset = DEFAULT_CHARSET;
    d.Pitch = fpDefault;
    d.Style = {};
    d.Orientation = 0;
    return d;
  }();
  return data;
}

TFont::TFont() = default;

// Reading a property can be what creates the data, so this works on const fonts too. Code that
// must not create it has to test FData first, as HandleAllocated does.
TGdiResourceRef<TFontData>& TFont::Ref() const {
  if (!FData) FData.emplace(DefaultFontData());
  return *FData;
}

TFont::~TFont() = default;

// Changed runs before ReleaseRetired, as in Assign and SetHandle. Keep that order, so that users
// of the font hear of the change before the replaced resource is let go.
void TFont::SetData(const TFontData& Data) {
  if (Ref().Set(Data)) Changed();
  Ref().ReleaseRetired();
}

void TFont::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TFont*>(Source)) {
    // The result is held back until the color is compared too, so a copy that changes both
    // notifies once.
    bool changed = Ref().Set(src->Ref());
    if (FColor != src->FColor) {
      FColor = src->FColor;
      changed = true;
    }
    // The pixel height is copied as it stands, so a font from a canvas of another
    // resolution draws the same size here.
    if (changed) Changed();
    Ref().ReleaseRetired();
    return;
  }
  TGraphicsObject::Assign(Source);
}

HFONT TFont::GetHandle() {
  // An adopted handle is passed on as it is; otherwise a font is created from the description.
  return static_cast<HFONT>(Ref().Realize([](const TFontData& d) -> HGDIOBJ {
    if (d.Adopted) return d.Adopted;
    LOGFONTW lf = LogFontFromData(d);
    return CreateFontIndirectW(&lf);
  }));
}

bool TFont::HandleAllocated() const { return FData && FData->Allocated(); }

void TFont::SetHandle(HFONT Value) {
  // Setting the font's own handle again must do nothing: going on would mark a font created here
  // as adopted. Null returns to the default font.
  if (Value && Value == Ref().Handle()) return;
  if (!Value) {
    SetData(DefaultFontData());
    return;
  }
  LOGFONTW lf{};
  if (GetObjectW(Value, sizeof lf, &lf) != sizeof lf) return;  // not a font: keep what we have
  TFontData d = DataFromLogFont(lf);
  // Makes the handle part of the description, so GetHandle gives back this very font and not one
  // rebuilt from the reduced data.
  d.Adopted = Value;
  if (Ref().Adopt(Value, d)) Changed();
  Ref().ReleaseRetired();
}

// Built from the description even for an adopted font, so weight and family may differ from what
// GDI reports for the handle.
LOGFONTW TFont::GetLogFont() const { return LogFontFromData(Ref().Data()); }

void TFont::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

namespace {
// Copies the whole description, so editing an adopted font keeps the other values read from it and
// changes just the one field.
template <class F>
TFontData Edited(const TFontData& base, F edit) {
  TFontData d = base;
  d.Adopted = nullptr;  // an edited description is a new font, not the adopted one
  edit(d);
  return d;
}
}  // namespace

void TFont::SetName(const std::string& Value) {
  // An empty name is ignored. The test for an equal value, here and in the setters below, also
  // protects an adopted handle, which Edited would drop although nothing changed.
  if (Value.empty() || Value == GetName()) return;
  SetData(Edited(Ref().Data(), [&](TFontData& d) { d.Name = Value; }));
}

void TFont::SetHeight(int Value) {
  if (Value == GetHeight()) return;
  SetData(Edited(Ref().Data(), [&](TFontData& d) { d.Height = Value; }));
}

// Height is negative for a character height, so the sign turns: at 96 pixels per inch -12 gives 9
// points. A positive cell height of 16 gives -12.
int TFont::GetSize() const { return -MulDiv(GetHeight(), 72, GetPixelsPerInch()); }

// MulDiv rounds to whole pixels: 10 points at 96 pixels per inch become -13, which GetSize rounds
// back to 10.
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, GetPixelsPerInch(), 72)); }

void TFont::SetStyle(TFontStyles Value) {
  if (Value == GetStyle()) return;
  SetData(Edited(Ref().Data(), [&](TFontData& d) { d.Style = Value; }));
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == GetCharset()) return;
  SetData(Edited(Ref().Data(), [&](TFontData& d) { d.Charset = Value; }));
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == GetPitch()) return;
  SetData(Edited(Ref().Data(), [&](TFontData& d) { d.Pitch = Value; }));
}

// Counted in tenths of a degree, as LOGFONT does: 900 is a quarter turn.
void TFont::SetOrientation(int Value) {
  if (Value == GetOrientation()) return;
  SetData(Edited(Ref().Data(), [&](TFontData& d) { d.Orientation = Value; }));
}
