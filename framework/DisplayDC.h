// One device context of the whole display, made on first use and kept for the
// run: for questions about the screen (its nearest colours, bitmaps compatible
// with it). GetDC(nullptr) for each question costs a round trip to the window
// system; a display DC follows the screen's mode by itself. Draw nothing into
// it, and put back whatever is selected into it.
#pragma once

#include <windows.h>

HDC DisplayDC();
