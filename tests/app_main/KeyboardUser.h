// A user at the keyboard of the main window, for the tests of its roads.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "framework/Button.h"
#include "framework/Unicode.h"
#include "framework/WinControl.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/support/MessageBoxWords.h"

// A user at the keyboard: each window that comes up over the main window (a
// message box, the file dialog, a dialog of the program) is answered with Enter
// once it has settled, unless KeyFor names another key; what each showed is kept.
// With Clicks, the user answers with the mouse instead: a click on the button the
// key stands for (Enter the default one; Y, N and Escape Yes, No and Cancel).
struct TKeyboardUser {
  struct TStep {
    std::string Kind;  // "box", "file" or the dialog's class
    std::string Text;  // the box's text, the file dialog's name field
    std::string Over;  // the kind of the window it belongs to
  };
  static inline std::vector<TStep> Steps;
  // The name typed into the file dialog before Enter; empty keeps its offer.
  static inline std::string TypeInFileDialog;
  static inline std::function<WORD(const TStep&)> KeyFor;
  // Runs before the key, with the window on screen (to fill a field, or a shot).
  static inline std::function<void(const TStep&, HWND)> Before;
  static inline bool Clicks = false;
  // The windows the user leaves alone.
  static inline std::function<bool(HWND)> Leave;

  static void Start() {
    Steps.clear();
    TypeInFileDialog.clear();
    KeyFor = nullptr;
    Before = nullptr;
    Clicks = false;
    Leave = nullptr;
    Candidate = Pressed = nullptr;
    if (!Timer) Timer = SetTimer(nullptr, 0, 30, &Tick);
  }
  static void Stop() {
    if (Timer) KillTimer(nullptr, Timer);
    Timer = 0;
    KeyFor = nullptr;
    Before = nullptr;
    Leave = nullptr;
  }
  static std::vector<std::string> Kinds() {
    std::vector<std::string> K;
    for (const TStep& S : Steps) K.push_back(S.Kind);
    return K;
  }
  // True while only the main window is up (no question or dialog in the way).
  static bool Idle() {
    HWND W = GetActiveWindow();
    return W && dynamic_cast<TMainForm*>(TWinControl::FindControl(W)) != nullptr;
  }

private:
  static std::string TextOf(HWND W) {
    wchar_t Text[2048] = {};
    GetWindowTextW(W, Text, 2048);
    return WideToUtf8(Text);
  }
  static bool IsSystemDialog(HWND W) {
    wchar_t Class[16] = {};
    GetClassNameW(W, Class, 16);
    return lstrcmpW(Class, L"#32770") == 0;
  }
  static std::string KindOf(HWND W) {
    if (!W) return "";
    if (IsSystemDialog(W)) return GetDlgItem(W, 0xFFFF) ? "box" : "file";
    wchar_t Class[64] = {};
    GetClassNameW(W, Class, 64);
    TWinControl* C = TWinControl::FindControl(W);
    return C ? C->ClassName() : WideToUtf8(Class);
  }
  static TStep Describe(HWND W) {
    const std::string Kind = KindOf(W);
    const std::string Over = KindOf(GetWindow(W, GW_OWNER));
    if (Kind == "box") return {Kind, MessageBoxWords(W), Over};
    return {Kind, Kind == "file" ? TextOf(GetFocus()) : "", Over};
  }
  // The button of W that Key stands for; null when it has none.
  static HWND ButtonFor(HWND W, WORD Key) {
    if (IsSystemDialog(W)) {
      const int Id = Key == 'Y'         ? IDYES
                     : Key == 'N'       ? IDNO
                     : Key == VK_ESCAPE ? IDCANCEL
                                        : LOWORD(SendMessageW(W, DM_GETDEFID, 0, 0));
      return GetDlgItem(W, Id);
    }
    struct TSearch {
      WORD Key;
      HWND Found;
    } Search{Key, nullptr};
    EnumChildWindows(
        W,
        [](HWND Child, LPARAM Data) -> BOOL {
          auto* S = reinterpret_cast<TSearch*>(Data);
          auto* B = dynamic_cast<TButton*>(TWinControl::FindControl(Child));
          if (!B || !IsWindowVisible(Child) || !(S->Key == VK_ESCAPE ? B->GetCancel() : B->GetDefault())) return TRUE;
          S->Found = Child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&Search));
    return Search.Found;
  }
  static void Answer(HWND W, WORD Key) {
    HWND Button = Clicks ? ButtonFor(W, Key) : nullptr;
    if (!Button) {
      Tap(Key);
      return;
    }
    RECT R;
    GetWindowRect(Button, &R);
    SendClickAt(CentreOf(R));
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND W = GetActiveWindow();
    if (!W || !IsWindowVisible(W) || dynamic_cast<TMainForm*>(TWinControl::FindControl(W)) || (Leave && Leave(W))) {
      Candidate = nullptr;
      return;
    }
    if (W != Candidate) {
      Candidate = W;
      Ticks = 0;
      return;
    }
    ++Ticks;
    // Settled for a moment; a window that stays after its key gets it again.
    if (Ticks < 4 || (W == Pressed && Ticks < 60)) return;
    Ticks = 0;
    if (W == Pressed) {
      // Enter (or the click) did not close it (a dialog without a default button):
      // Escape does, and the step says so.
      Steps.push_back({"stuck", ""});
      Tap(VK_ESCAPE);
      return;
    }
    Pressed = W;
    TStep Step = Describe(W);
    if (Step.Kind == "file" && !TypeInFileDialog.empty())
      SetWindowTextW(GetFocus(), Utf8ToWide(TypeInFileDialog).c_str());
    Steps.push_back(Step);
    if (Before) Before(Step, W);
    if (!Clicks) SetForegroundWindow(W);
    // A road that keeps coming back is left with Escape, so that the test ends.
    if (Steps.size() > 12)
      Tap(VK_ESCAPE);
    else
      Answer(W, KeyFor ? KeyFor(Step) : WORD(VK_RETURN));
  }
  static inline UINT_PTR Timer = 0;
  static inline HWND Candidate = nullptr, Pressed = nullptr;
  static inline int Ticks = 0;
};
