// The program's modal windows (message boxes, the file and folder dialogs, modal
// forms) say when they begin. Windows that float above the forms without being
// disabled with them (menus and toolbar popups, which are top-level windows of
// their own) listen, so that they close before the modal window shows instead of
// staying live above it.
#pragma once

#include <windows.h>

using TModalBeginHandler = void (*)();
// A handler added twice is called once; removing an unknown one does nothing.
void AddModalBeginHandler(TModalBeginHandler Handler);
void RemoveModalBeginHandler(TModalBeginHandler Handler);
// Calls every handler, in the order they were added, just before a modal window
// shows. A handler that fails does not keep the modal window from showing, nor the
// later handlers from running.
void NotifyModalBegins();

// The window a message box of the program belongs to: the active window, else the
// main form; a window that a modal form has disabled gives way to that form, so
// that the box's end, which enables its owner, leaves the disabled window as it was.
HWND ModalBoxOwner();
