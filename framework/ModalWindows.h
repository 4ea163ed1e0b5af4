// The program's modal windows (message boxes, the file and folder dialogs, modal
// forms, and the system's own boxes the program shows) each run inside one
// TModalWindowScope, the one place that puts the rest of the program out of reach
// while they show and brings it back after them.
//
// Windows that float above the forms without being disabled with them (menus and
// toolbar popups, which are top-level windows of their own) listen for the scope's
// beginning, so that they close before the modal window shows instead of staying
// live above it.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

using TModalBeginHandler = void (*)();
// A handler added twice is called once; removing an unknown one does nothing.
void AddModalBeginHandler(TModalBeginHandler Handler);
void RemoveModalBeginHandler(TModalBeginHandler Handler);

// A modal window about to show. The handlers hear of it first (a handler that fails
// keeps neither the modal window nor the later handlers from running), the mouse
// capture ends, and every visible window of the thread that takes input is disabled
// but the one Keep names, asked once the handlers ran (the closed menus no longer
// count as the active window): the modal form itself, or the owner of a system
// dialog, which the system disables and enables on its own (and leaves alone when
// it was disabled already). At the end the windows disabled here are enabled again
// (a window that was disabled before stays so) and the window that was active is
// active again, when it still takes input. Scopes nest: an inner one disables only
// what the outer ones left enabled.
class TModalWindowScope {
public:
  explicit TModalWindowScope(const std::function<HWND()>& Keep);
  ~TModalWindowScope();
  TModalWindowScope(const TModalWindowScope&) = delete;
  TModalWindowScope& operator=(const TModalWindowScope&) = delete;

  // Enables the windows again ahead of the end, for a modal window that hides in
  // between (a form hides after its owners take input again, as a system dialog
  // does, so that its hiding hands the activation to no other window).
  void EnableWindowsAgain();
  // The window Keep named: the owner the modal window is to be given.
  HWND GetKept() const { return FKept; }

private:
  HWND FKept = nullptr;
  HWND FActive = nullptr;
  std::vector<HWND> FDisabled;
};

// The window a message box of the program belongs to: the active window, else the
// main form; a window that a modal form has disabled gives way to that form, so
// that the box's end, which enables its owner, leaves the disabled window as it was.
HWND ModalBoxOwner();
