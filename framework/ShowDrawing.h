// Puts what the thread's windows have drawn on the screen now.
// On Windows drawing shows at once. Wine copies a window's drawing to the
// screen only when its thread waits for input (or has not waited for 50 ms),
// so a picture the user waits for would stay hidden until the rest of the
// queue is painted. Asking for the queue status counts as such a wait there;
// elsewhere it is a cheap question.
#pragma once

void ShowDrawingNow();
