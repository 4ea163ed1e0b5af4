#include "framework/MessageBoxText.h"

#include <windows.h>

#include <algorithm>

#include "framework/Screen.h"
#include "framework/Unicode.h"

namespace {

// Breaks Word where its width in DC passes Room, after the last separator of
// each line when there is one; appends the result to Out.
void AppendBroken(HDC DC, std::wstring_view Word, int Room, std::wstring& Out) {
  while (!Word.empty()) {
    int Fit = 0;
    SIZE Size{};
    GetTextExtentExPointW(DC, Word.data(), static_cast<int>(Word.size()), Room, &Fit, nullptr, &Size);
    if (Fit >= static_cast<int>(Word.size())) {
      Out += Word;
      return;
    }
    size_t Cut = static_cast<size_t>(std::max(Fit, 1));
    const size_t Separator = Word.substr(0, Cut).find_last_of(L"\\/");
    if (Separator != std::wstring_view::npos && Separator > 0) Cut = Separator + 1;
    Out += Word.substr(0, Cut);
    Out += L"\r\n";
    Word.remove_prefix(Cut);
  }
}

}  // namespace

std::wstring MessageBoxText(std::string_view Text) {
  const std::wstring Wide = Utf8ToWide(Text);
  // The box shows over the active window, on the work area nearest to it.
  RECT Over{};
  if (HWND Active = GetActiveWindow()) GetWindowRect(Active, &Over);
  const RECT Work = WorkAreaNear(Over);
  const int Room = (Work.right - Work.left) / 2;
  NONCLIENTMETRICSW Metrics{};
  Metrics.cbSize = sizeof Metrics;
  if (Room <= 0 || !SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0)) return Wide;
  HDC DC = GetDC(nullptr);
  HFONT Font = CreateFontIndirectW(&Metrics.lfMessageFont);
  HGDIOBJ Old = SelectObject(DC, Font);
  std::wstring Out;
  size_t At = 0;
  while (At < Wide.size()) {
    const size_t End = std::min(Wide.find_first_of(L" \t\r\n", At), Wide.size());
    AppendBroken(DC, std::wstring_view(Wide).substr(At, End - At), Room, Out);
    if (End < Wide.size()) Out += Wide[End];
    At = End + 1;
  }
  SelectObject(DC, Old);
  DeleteObject(Font);
  ReleaseDC(nullptr, DC);
  return Out;
}
