// The program's modal windows (message boxes, the file and folder dialogs, modal
// forms, and the system's own boxes the program shows) each run inside one
// TModalWindowScope, the one place that puts the rest of the program out of reach
// while they show and brings it back after them. Running work that lets the
// message queue run (TRunningWork) passes the same place, and so does a close
// that comes from outside while a modal window shows (BringModalWindowForward).
//
// Windows that float above the forms without being disabled with them (menus and
// toolbar popups, which are top-level windows of their own) listen for the scope's
// beginning, so that they close before the modal window shows instead of staying
// live above it; a menu the system tracks for a window of the program (its system
// menu, an edit box's menu) ends there too.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

using TModalBeginHandler = void (*)();
// A handler added twice is called once; removing an unknown one does nothing.
void AddModalBeginHandler(TModalBeginHandler Handler);
void RemoveModalBeginHandler(TModalBeginHandler Handler);
// Runs the handlers with no modal window to follow: what they hold open closes
// before the program ends under it.
void CloseMenusAndPopups();

// A modal window about to show. The handlers hear of it first (a handler that fails
// keeps neither the modal window nor the later handlers from running), the mouse
// capture ends, and every visible window of the thread that takes input is disabled
// but the one Keep names, asked once the handlers ran (the closed menus no longer
// count as the active window): the modal form itself, or the owner of a system
// dialog, which the system disables and enables on its own (and leaves alone when
// it was disabled already). At the end the windows disabled here are enabled again
// (a window that was disabled before stays so) and the window that was active is
// active again, when it still takes input and the user has not gone to another
// program meanwhile (nor was at one when the scope began). Scopes nest: an inner
// one disables only what the outer ones left enabled.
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
  friend class TRunningWork;
  friend bool BringModalWindowForward(HWND Wnd);

  struct TForWork {
    HWND Own;
  };
  // The scope of running work: only the work's own window (if any) is kept, and
  // none stands in front.
  explicit TModalWindowScope(TForWork);
  void Begin(const std::function<HWND()>& Keep);
  // The modal window that shows for this scope (the form, or the system's dialog
  // that its kept owner shows); null when none can be found.
  HWND ModalWindow() const;

  HWND FKept = nullptr;
  HWND FActive = nullptr;
  std::vector<HWND> FDisabled;
};

// Work that lets the message queue run before it is done (an editor's operation,
// an effect's preview, a batch run, with "Processing..." on the screen) stops input
// as a modal window does: from the first pass over the queue under the work until
// the last work ends, every window of the thread that showed then takes no input
// but the work's own window (Own, the batch converter with its Cancel), and
// afterwards each is as it was. Whatever the user types or clicks meanwhile for a
// window that takes no input is dropped as the queue hands it out, by whichever
// loop asks (a button press with a beep, as for a click on a disabled window), and
// what is still queued when the work ends goes with it: nothing of it acts on what
// the work left. The work's own windows, those that show after its start (a
// question it asks, the progress window) and the help window take their input as
// ever. Work that never lets the queue run puts nothing out of reach.
class TRunningWork {
public:
  explicit TRunningWork(HWND Own = nullptr);
  ~TRunningWork();
  TRunningWork(const TRunningWork&) = delete;
  TRunningWork& operator=(const TRunningWork&) = delete;

  // To be called before each pass over the queue: under running work the windows
  // take no input from then on; without it, nothing.
  static void QueueRuns();
  // Whether work runs now (anything the queue hands out runs under it).
  static bool Running();

private:
  HWND FOwn;
};

// A window of the program that stays live under its modal windows and running
// work, as a viewer of another program would (the help window): no scope disables
// it. A destroyed window drops out by itself.
void KeepLiveUnderModalWindows(HWND Wnd);

// A press of a mouse button on a window that a modal window of the program has
// disabled (WM_SETCURSOR's hit test HTERROR and mouse message): the modal window
// comes to the front, above every other window of the program (the help window
// too), as the system brings it up for a click on its disabled owner. Returns
// whether it was such a press.
bool ModalWindowTakesTheClick(UINT HitTest, UINT MouseMessage, HWND Wnd);

// While a modal window of the program shows and Wnd's window takes no input under
// it: the modal window comes to the front (and the program back from its taskbar
// button when minimized); true then, false otherwise. A close asked of Wnd from
// outside (WM_CLOSE from the taskbar or another program, SC_CLOSE) is taken so,
// and closes nothing: the modal window's command may hold what the close would
// free. Running work alone takes no close: the close's own check refuses it.
bool BringModalWindowForward(HWND Wnd);

// The window a message box of the program belongs to: the active window (the help
// window never), else the main form; a window that a modal form has disabled gives way to that form, so
// that the box's end, which enables its owner, leaves the disabled window as it was.
HWND ModalBoxOwner();
