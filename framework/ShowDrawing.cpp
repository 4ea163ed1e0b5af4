#include "framework/ShowDrawing.h"

#include <windows.h>

// QS_PAINT: only pending exposures are looked at on the way, so no input is
// taken from the queue.
void ShowDrawingNow() { GetQueueStatus(QS_PAINT); }
