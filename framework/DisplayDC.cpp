/*
 * Initialises a local static once; a failed creation stays null thereafter.
 */
#include "framework/DisplayDC.h"

HDC DisplayDC() {
  static const HDC DC = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
  return DC;
}
