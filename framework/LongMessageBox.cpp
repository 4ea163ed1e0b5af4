/*
 * Shows a long text in a modal dialog built from a template in memory. LongMessageBox picks the
 * buttons, writes the template with placeholder positions and passes a TBox on its stack to
 * BoxProc, which stays valid because the call is modal. On WM_INITDIALOG, Layout sizes everything
 * in pixels, then the text and default button are set; a button's id ends the dialog and becomes
 * the answer. MessageBoxTooTall measures with the same font and line width as Layout, so both wrap
 * the text alike.
 */
#include "framework/LongMessageBox.h"

#include <algorithm>
#include <vector>

namespace {

// The id a message box gives its text, which tools that read boxes look for.
constexpr int kTextId = 0xFFFF;
constexpr int kMargin = 12;
// What a message box adds around its text: caption, margins, the buttons' row.
constexpr int kBoxChrome = 120;

RECT WorkAreaOf(HWND Owner) {
  MONITORINFO Info{};
  Info.cbSize = sizeof Info;
  HMONITOR Monitor = Owner ? MonitorFromWindow(Owner, MONITOR_DEFAULTTOPRIMARY)
                           : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  // If the monitor can't be queried, the primary monitor's work area serves instead.
  if (!GetMonitorInfoW(Monitor, &Info)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &Info.rcWork, 0);
  return Info.rcWork;
}

// The caller owns the font: TextHeight deletes it at once, while Layout keeps it in the TBox until
// WM_DESTROY.
HFONT NewMessageFont() {
  NONCLIENTMETRICSW Metrics{};
  Metrics.cbSize = sizeof Metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0);
  return CreateFontIndirectW(&Metrics.lfMessageFont);
}

// The width a message box gives its lines on this work area.
int LineWidth(const RECT& Work) { return std::max(300, int((Work.right - Work.left) * 5 / 8)); }

// The text's height in pixels in the message font at Width.
int TextHeight(const std::wstring& Text, int Width) {
  HDC DC = GetDC(nullptr);
  HFONT Font = NewMessageFont();
  HGDIOBJ Old = SelectObject(DC, Font);
  RECT R{0, 0, Width, 0};
  // DT_CALCRECT draws nothing and only extends R downwards; DT_NOPREFIX counts ampersands as plain
  // characters.
  DrawTextW(DC, Text.c_str(), int(Text.size()), &R, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(DC, Old);
  DeleteObject(Font);
  ReleaseDC(nullptr, DC);
  return R.bottom - R.top;
}

struct TBox {
  std::wstring Text;
  UINT Flags;
  HWND Owner;
  std::vector<int> Buttons;
  HFONT Font = nullptr;
};

void Put(std::vector<WORD>& T, const std::wstring& S) {
  T.insert(T.end(), S.begin(), S.end());
  T.push_back(0);
}

// Each item of a dialog template must start on a DWORD boundary. T counts WORDs, so an odd size
// gets one word of padding.
void AlignDword(std::vector<WORD>& T) {
  if (T.size() % 2) T.push_back(0);
}

void PutItem(std::vector<WORD>& T, DWORD Style, WORD Id, WORD Class, const std::wstring& Title) {
  AlignDword(T);
  T.push_back(LOWORD(Style));
  T.push_back(HIWORD(Style));
  // 0xFFFF announces that a predefined window class follows as a number: 0x0081 for edit, 0x0080
  // for button.
  T.insert(T.end(), {0, 0, 0, 0, 10, 10, Id, 0xFFFF, Class});  // ex style, x, y, cx, cy: laid out later
  Put(T, Title);
  T.push_back(0);  // no creation data
}

const wchar_t* ButtonText(int Id) {
  switch (Id) {
    case IDCANCEL:
      return L"Cancel";
    case IDYES:
      return L"&Yes";
    case IDNO:
      return L"&No";
    default:
      return L"OK";
  }
}

void Layout(HWND Dialog, TBox& Box) {
  const RECT Work = WorkAreaOf(Box.Owner);
  const int WorkWidth = Work.right - Work.left, WorkHeight = Work.bottom - Work.top;
  Box.Font = NewMessageFont();
  for (HWND Child = GetWindow(Dialog, GW_CHILD); Child; Child = GetWindow(Child, GW_HWNDNEXT))
    SendMessageW(Child, WM_SETFONT, WPARAM(Box.Font), FALSE);
  TEXTMETRICW Metric{};
  HDC DC = GetDC(Dialog);
  HGDIOBJ Old = SelectObject(DC, Box.Font);
  GetTextMetricsW(DC, &Metric);
  SelectObject(DC, Old);
  ReleaseDC(Dialog, DC);
  const int Scroll = GetSystemMetrics(SM_CXVSCROLL);
  const int ButtonHeight = Metric.tmHeight * 7 / 4, ButtonWidth = std::max(75, int(Metric.tmAveCharWidth) * 12);
  // The scroll bar's width is added here and taken off again for measuring, so lines wrap at
  // LineWidth: a work area 1920 wide gives 1200 for the text.
  const int Width = LineWidth(Work) + Scroll;
  RECT Frame{0, 0, Width + 2 * kMargin, 0};
  const DWORD Style = DWORD(GetWindowLongPtrW(Dialog, GWL_STYLE)),
              ExStyle = DWORD(GetWindowLongPtrW(Dialog, GWL_EXSTYLE));
  RECT Empty{0, 0, 0, 0};
  // Adjusting an empty rectangle yields just the thickness of the frame and caption.
  AdjustWindowRectEx(&Empty, Style, FALSE, ExStyle);
  const int FrameHeight = Empty.bottom - Empty.top, FrameWidth = Empty.right - Empty.left;
  // The text as tall as it is, up to what the work area leaves.
  const int Room = WorkHeight - FrameHeight - 3 * kMargin - ButtonHeight;
  // One spare line is added, then the height is capped at Room. With a work height of 1040, a
  // frame of 39 and buttons of 28, Room is 937, and the full window comes to exactly 1040.
  const int TextHigh = std::min(TextHeight(Box.Text, Width - Scroll) + int(Metric.tmHeight), Room);
  Frame.bottom = TextHigh + 3 * kMargin + ButtonHeight;
  const int OuterWidth = std::min(int(Frame.right) + FrameWidth, WorkWidth);
  const int OuterHeight = std::min(int(Frame.bottom) + FrameHeight, WorkHeight);
  // Worked back from the outer width, which may have been cut to the work area.
  const int ClientWidth = OuterWidth - FrameWidth;
  SetWindowPos(Dialog, nullptr, Work.left + (WorkWidth - OuterWidth) / 2, Work.top + (WorkHeight - OuterHeight) / 2,
               OuterWidth, OuterHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  MoveWindow(GetDlgItem(Dialog, kTextId), kMargin, kMargin, ClientWidth - 2 * kMargin, TextHigh, FALSE);
  // Right-aligns the row; the last + 6 drops the gap after the final button. With a client width
  // of 1241 and two buttons of 84, X is 1055, then 1145, ending at 1229, one margin from the edge.
  int X = ClientWidth - kMargin - int(Box.Buttons.size()) * (ButtonWidth + 6) + 6;
  for (int Id : Box.Buttons) {
    MoveWindow(GetDlgItem(Dialog, Id), X, 2 * kMargin + TextHigh, ButtonWidth, ButtonHeight, FALSE);
    X += ButtonWidth + 6;
  }
}

INT_PTR CALLBACK BoxProc(HWND Dialog, UINT Message, WPARAM W, LPARAM L) {
  // Null until WM_INITDIALOG stores the pointer, and messages can arrive before that.
  auto* Box = reinterpret_cast<TBox*>(GetWindowLongPtrW(Dialog, DWLP_USER));
  switch (Message) {
    case WM_INITDIALOG: {
      Box = reinterpret_cast<TBox*>(L);
      SetWindowLongPtrW(Dialog, DWLP_USER, L);
      Layout(Dialog, *Box);
      SendDlgItemMessageW(Dialog, kTextId, EM_SETLIMITTEXT, 0, 0);
      // An edit control ends a line only at a carriage return and line feed; a line
      // laid out for the box ends in its soft break, "\r\r\n", which keeps it apart
      // from the text's own line ends for whoever reads the box.
      std::wstring Shown;
      for (size_t I = 0; I < Box->Text.size(); ++I) {
        // "a\nb" becomes "a\r\r\nb", while an existing "\r\n" passes unchanged.
        if (Box->Text[I] == L'\n' && (I == 0 || Box->Text[I - 1] != L'\r')) Shown += L"\r\r";
        Shown += Box->Text[I];
      }
      SetDlgItemTextW(Dialog, kTextId, Shown.c_str());
      // MB_DEFBUTTON2 shifts down to index 1. The cap keeps the index in range: MB_DEFBUTTON3 on a
      // Yes/No box selects No.
      const size_t Default = std::min<size_t>((Box->Flags & MB_DEFMASK) >> 8, Box->Buttons.size() - 1);
      HWND Button = GetDlgItem(Dialog, Box->Buttons[Default]);
      SendMessageW(Dialog, DM_SETDEFID, WPARAM(Box->Buttons[Default]), 0);
      SetFocus(Button);
      // FALSE keeps the focus just set; TRUE would let the dialog manager move it to the first tab
      // stop, the text.
      return FALSE;
    }
    case WM_COMMAND: {
      if (!Box) return FALSE;
      int Id = LOWORD(W);
      const bool Listed = std::find(Box->Buttons.begin(), Box->Buttons.end(), Id) != Box->Buttons.end();
      // Escape and the close box answer Cancel, or OK where that is the only answer.
      if (Id == IDCANCEL && !Listed) {
        // A Yes/No box stays open on Escape, since neither button stands for Cancel.
        if (Box->Buttons.size() != 1) return TRUE;
        Id = IDOK;
      } else if (!Listed) {
        // Notifications from the text control end here, as its id is not a button's.
        return FALSE;
      }
      EndDialog(Dialog, Id);
      return TRUE;
    }
    case WM_DESTROY:
      if (Box && Box->Font) DeleteObject(Box->Font);
      return FALSE;
  }
  return FALSE;
}

}  // namespace

bool MessageBoxTooTall(HWND Owner, const std::wstring& Text) {
  const RECT Work = WorkAreaOf(Owner);
  // With a work area 1040 high, a text of 920 still fits and 921 does not.
  return TextHeight(Text, LineWidth(Work)) + kBoxChrome > Work.bottom - Work.top;
}

int LongMessageBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption, UINT Flags) {
  TBox Box{Text, Flags, Owner, {}};
  switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      Box.Buttons = {IDOK, IDCANCEL};
      break;
    case MB_YESNO:
      Box.Buttons = {IDYES, IDNO};
      break;
    case MB_YESNOCANCEL:
      Box.Buttons = {IDYES, IDNO, IDCANCEL};
      break;
    default:
      Box.Buttons = {IDOK};
      break;
  }
  std::vector<WORD> T;
  const DWORD Style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // The item count must match the PutItem calls below: one text plus the buttons.
  T.insert(T.end(), {LOWORD(Style), HIWORD(Style), 0, 0, WORD(1 + Box.Buttons.size()), 0, 0, 10, 10, 0, 0});
  Put(T, Caption);
  // DS_SETFONT requires a point size and face name after the caption.
  T.push_back(8);
  Put(T, L"MS Shell Dlg");
  PutItem(T, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY, kTextId, 0x0081, L"");
  for (int Id : Box.Buttons)
    PutItem(T, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, WORD(Id), 0x0080, ButtonText(Id));
  MessageBeep(Flags & MB_ICONMASK);
  const INT_PTR Answer =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(T.data()), Owner,
                              &BoxProc, reinterpret_cast<LPARAM>(&Box));
  // Zero or -1 means the dialog failed to run; that counts as OK for a lone button and as Cancel
  // otherwise, Yes/No included.
  return Answer > 0 ? int(Answer) : Box.Buttons.size() == 1 ? IDOK : IDCANCEL;
}
