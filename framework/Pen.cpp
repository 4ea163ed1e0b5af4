/*
 * Holds a pen as a description of colour, width and style, and leaves making the GDI handle to
 * GetHandle. The setters copy the description, alter it and pass it to SetData, which announces a
 * real change. SetHandle reads an outside pen back into the same description and keeps its handle
 * in Adopted; altering colour, width or style clears that field, so the next handle is built from
 * the description. The mode is kept apart and plays no part in the handle.
 */
#include "framework/Pen.h"

#include <cstdint>
#include <vector>

// The table is indexed by the enum's value, so it must keep the order of TPenMode: pmCopy is 4 and
// finds R2_COPYPEN.
int PenModeToROP2(TPenMode Mode) {
  static const int codes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,        R2_COPYPEN,  R2_NOTCOPYPEN,
                              R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                              R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  return codes[Mode];
}

// Takes in the four fields that == compares. Adopted is among them, so an adopted pen is not
// mistaken for a made one of the same look.
std::size_t TPenData::Hash() const {
  std::size_t h = static_cast<std::size_t>(Color);
  h = HashCombine(h, static_cast<std::size_t>(Width));
  h = HashCombine(h, static_cast<std::size_t>(Style));
  return HashCombine(h, reinterpret_cast<std::size_t>(Adopted));
}

TPen::TPen() : FData(TPenData{}) {}

TPen::~TPen() = default;

void TPen::SetData(const TPenData& Data) {
  // Listeners hear of the change before ReleaseRetired, as GDI does not allow a pen to be deleted
  // while it is selected into a DC.
  if (FData.Set(Data)) Changed();
  FData.ReleaseRetired();
}

void TPen::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TPen*>(Source)) {
    // Data and mode are both copied before the one call to Changed, so listeners do not see half
    // of an assignment.
    bool changed = FData.Set(src->FData);
    if (FMode != src->FMode) {
      FMode = src->FMode;
      changed = true;
    }
    if (changed) Changed();
    FData.ReleaseRetired();
    return;
  }
  TGraphicsObject::Assign(Source);
}

HPEN TPen::GetHandle() {
  return static_cast<HPEN>(FData.Realize([](const TPenData& d) -> HGDIOBJ {
    if (d.Adopted) return d.Adopted;
    // In the order of TPenStyle; psClear, value 5, finds PS_NULL.
    static const UINT styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    LOGPEN lp{styles[d.Style], {d.Width, 0}, static_cast<COLORREF>(ColorToRGB(d.Color))};
    return CreatePenIndirect(&lp);
  }));
}

bool TPen::HandleAllocated() const { return FData.Allocated(); }

// Null resets the data but not the mode. A handle that cannot be read as a pen leaves everything
// as it was.
void TPen::SetHandle(HPEN Value) {
  if (Value && Value == FData.Handle()) return;
  if (!Value) {
    SetData(TPenData{});
    return;
  }
  LOGPEN lp{};
  if (GetObjectType(Value) == OBJ_EXTPEN) {
    // Pens made by ExtCreatePen describe themselves in the longer form.
    int size = GetObjectW(Value, 0, nullptr);
    std::vector<std::uint8_t> buf(size > 0 ? static_cast<std::size_t>(size) : 0);
    // EXTLOGPEN ends in a one-entry style array, so a pen without custom dashes may be shorter by
    // that one DWORD.
    if (buf.size() < sizeof(EXTLOGPEN) - sizeof(DWORD) || GetObjectW(Value, size, buf.data()) != size) return;
    const auto* ep = reinterpret_cast<const EXTLOGPEN*>(buf.data());
    lp.lopnStyle = ep->elpPenStyle;
    lp.lopnWidth.x = static_cast<LONG>(ep->elpWidth);
    lp.lopnColor = ep->elpColor;
  } else if (GetObjectW(Value, sizeof lp, &lp) != sizeof lp) {
    return;  // not a pen: keep ours
  }
  TPenData d;
  d.Color = static_cast<TColor>(lp.lopnColor);
  d.Width = lp.lopnWidth.x;
  // The mask strips the type, cap and join bits of an extended pen. Styles without a TPenStyle,
  // such as PS_USERSTYLE, become psSolid.
  switch (lp.lopnStyle & PS_STYLE_MASK) {
    case PS_DASH:
      d.Style = psDash;
      break;
    case PS_DOT:
      d.Style = psDot;
      break;
    case PS_DASHDOT:
      d.Style = psDashDot;
      break;
    case PS_DASHDOTDOT:
      d.Style = psDashDotDot;
      break;
    case PS_NULL:
      d.Style = psClear;
      break;
    case PS_INSIDEFRAME:
      d.Style = psInsideFrame;
      break;
    default:
      d.Style = psSolid;
      break;
  }
  d.Adopted = Value;
  if (FData.Adopt(Value, d)) Changed();
  FData.ReleaseRetired();
}

void TPen::SetColor(TColor Value) {
  TPenData d = FData.Data();
  d.Adopted = nullptr;
  d.Color = Value;
  // Setting the colour the pen already has keeps an adopted handle, since the copy with Adopted
  // cleared is then dropped.
  if (d.Color != GetColor()) SetData(d);
}

void TPen::SetWidth(int Value) {
  // Negative widths are ignored; 0 is accepted, which GDI draws one pixel wide.
  if (Value < 0 || Value == GetWidth()) return;
  TPenData d = FData.Data();
  d.Adopted = nullptr;
  d.Width = Value;
  SetData(d);
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == GetStyle()) return;
  TPenData d = FData.Data();
  d.Adopted = nullptr;
  d.Style = Value;
  SetData(d);
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  Changed();
}
