// Whether the calling thread's queue is drained: no input, posted, sent or
// paint message waits, so what was sent so far is handled and drawn.
#pragma once
#include <windows.h>

inline bool QueueEmpty() { return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_PAINT)) == 0; }
