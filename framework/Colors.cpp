/*
 * Resolves colours to RGB and converts them to and from text. Both directions search the one table
 * of names, and a colour without a name is written as a hex number, which StringToColor reads back
 * as a number.
 */
#include "framework/Colors.h"

#include <windows.h>

#include <cstddef>

#include "framework/Conversions.h"
#include "framework/Exceptions.h"
#include "framework/IdentMaps.h"
#include "framework/StringUtils.h"

TColor ColorToRGB(TColor color) {
  // A negative value has its top bit set and carries a system colour index in its low byte:
  // 0x8000000F asks GetSysColor for index 15. Other values pass through unchanged.
  if (color < 0) return static_cast<TColor>(GetSysColor(color & 0xFF));
  return color;
}

namespace {

// ColorToString writes these names and StringToColor looks them up, so renaming an entry makes
// text written earlier with the old name unreadable as a colour name.
const TIdentMapEntry ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

}  // namespace

bool ColorToIdent(TColor Color, std::string& Ident) { return IntToIdent(Color, Ident, ColorNames); }

bool IdentToColor(std::string_view Ident, TColor& Color) { return IdentToInt(Ident, Color, ColorNames); }

std::string ColorToString(TColor Color) {
  std::string name;
  if (ColorToIdent(Color, name)) return name;
  // The unsigned cast keeps the bit pattern of negative colours, so the text is eight digits:
  // 0x00123456 gives "$00123456".
  return "$" + IntToHex(static_cast<std::uint32_t>(Color), 8);
}

TColor StringToColor(std::string_view S) {
  TColor c;
  if (IdentToColor(S, c)) return c;
  // Parsed as 64 bits because a value such as $8000000F (2147483663) exceeds a signed 32-bit
  // integer; the cast then turns it back into the negative colour.
  return static_cast<TColor>(StrToInt64(S));
}
