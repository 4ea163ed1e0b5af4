/*
 * Makes windows that are never shown, all of one class, and hands their messages to a TWndMethod.
 * A heap copy of the method hangs on the window's GWLP_USERDATA, where UtilWndProc finds it;
 * DeallocateHWnd frees it, so a window made here must be ended there.
 */
#include "framework/AllocateHWnd.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"

namespace {
const wchar_t kUtilClass[] = L"SonveltUtilWindow";

LRESULT CALLBACK UtilWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* Method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  // Messages sent during CreateWindowExW, such as WM_CREATE, come before the pointer is set and
  // get the default handling.
  if (!Method) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  TMessage M{Msg, WParam, LParam, 0};
  try {
    (*Method)(M);
  } catch (...) {
    // An exception must not unwind through the system's frames that called this procedure.
    if (Application) Application->HandleException(nullptr);
  }
  return M.Result;
}

void RegisterUtilClass() {
  static bool Done = [] {
    WNDCLASSW WC{};
    WC.lpfnWndProc = UtilWndProc;
    WC.hInstance = GetModuleHandleW(nullptr);
    WC.lpszClassName = kUtilClass;
    RegisterClassW(&WC);
    return true;
  }();
  (void)Done;
}

HWND MakeUtilWindow(TWndMethod Method, DWORD ExStyle, DWORD Style, HWND Parent) {
  RegisterUtilClass();
  HWND Wnd =
      CreateWindowExW(ExStyle, kUtilClass, L"", Style, 0, 0, 0, 0, Parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!Wnd) RaiseLastOSError();
  if (Method) SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWndMethod(Method)));
  return Wnd;
}
}  // namespace

HWND AllocateHWnd(TWndMethod Method) { return MakeUtilWindow(Method, WS_EX_TOOLWINDOW, WS_POPUP, nullptr); }

// A pop-up style: an overlapped one (style 0) would be given a caption and
// frame by the system, which costs its creation several trips to the display.
HWND AllocateMessageHWnd(TWndMethod Method) { return MakeUtilWindow(Method, 0, WS_POPUP, HWND_MESSAGE); }

void DeallocateHWnd(HWND Wnd) {
  if (!Wnd) return;
  auto* Method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  // Cleared first, so that the messages DestroyWindow sends no longer reach the method.
  SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
  DestroyWindow(Wnd);
  delete Method;
}
