#include "framework/MessageBoxText.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "framework/Screen.h"
#include "framework/Unicode.h"

namespace {

bool IsBlank(wchar_t C) { return C == L' ' || C == L'\t'; }
bool IsSeparator(wchar_t C) { return C == L'\\' || C == L'/'; }

class TLayout {
public:
  TLayout(HDC DC, int Room) : FDC(DC), FRoom(Room) {}

  // Lays out one paragraph (no line ends in it) into Out.
  void Paragraph(std::wstring_view Text, std::wstring& Out) {
    const std::vector<char> Quoted = QuotedChars(Text);
    std::wstring Line;
    size_t At = 0;
    while (At < Text.size()) {
      // A unit runs to the next blank outside quotes; the blanks after it stay
      // with it, at the end of its line when the line breaks there.
      size_t End = At;
      while (End < Text.size() && !(IsBlank(Text[End]) && !Quoted[End])) ++End;
      size_t Next = End;
      while (Next < Text.size() && IsBlank(Text[Next]) && !Quoted[Next]) ++Next;
      const std::wstring_view Unit = Text.substr(At, End - At), Blanks = Text.substr(End, Next - End);
      // Measured with the blanks after it, which end its line when it breaks there.
      const std::wstring_view WithBlanks = Text.substr(At, Next - At);
      if (!Line.empty() && !Fits(Line + std::wstring(WithBlanks))) {
        Out += Line + L'\n';
        Line.clear();
      }
      if (Line.empty() && !Fits(WithBlanks))
        Line = Split(Unit, Quoted.data() + At, Out);
      else
        Line += Unit;
      Line += Blanks;
      At = Next;
    }
    Out += Line;
  }

private:
  HDC FDC;
  int FRoom;

  bool Fits(std::wstring_view S) const {
    SIZE Size{};
    GetTextExtentPoint32W(FDC, S.data(), static_cast<int>(S.size()), &Size);
    return Size.cx <= FRoom;
  }

  // Which characters stand between a pair of double quotes: a quoted name keeps
  // its blanks. A quote without a partner quotes nothing.
  static std::vector<char> QuotedChars(std::wstring_view Text) {
    std::vector<char> Quoted(Text.size(), 0);
    size_t Open = std::wstring_view::npos;
    for (size_t I = 0; I < Text.size(); ++I) {
      if (Text[I] != L'"') continue;
      if (Open == std::wstring_view::npos) {
        Open = I;
        continue;
      }
      std::fill(Quoted.begin() + static_cast<std::ptrdiff_t>(Open), Quoted.begin() + static_cast<std::ptrdiff_t>(I), 1);
      Open = std::wstring_view::npos;
    }
    return Quoted;
  }

  // Whether a path may go on in the next line after Unit[0, Cut): after a
  // backslash or slash that ends a folder's name (not the drive's, "Z:\", and
  // not one that ends the path, whose closing quote would start a line alone).
  static bool PathBreak(std::wstring_view Unit, size_t Cut) {
    if (Cut == 0 || Cut >= Unit.size() || !IsSeparator(Unit[Cut - 1])) return false;
    const wchar_t Next = Unit[Cut];
    if (IsSeparator(Next) || IsBlank(Next) || Next == L'"' ||
        std::wstring_view(L".,:;!?)'").find(Next) != std::wstring_view::npos)
      return false;
    // The drive: a letter and a colon where the name starts (the unit's start, or after a quote).
    if (Cut >= 3 && Unit[Cut - 2] == L':' && iswalpha(Unit[Cut - 3]) && (Cut == 3 || Unit[Cut - 4] == L'"'))
      return false;
    // The two backslashes that begin a network path.
    return !(Cut >= 2 && IsSeparator(Unit[Cut - 2]));
  }

  // How many characters of S fit in a line, at least one.
  size_t FittingChars(std::wstring_view S) const {
    int Fit = 0;
    SIZE Size{};
    GetTextExtentExPointW(FDC, S.data(), static_cast<int>(S.size()), FRoom, &Fit, nullptr, &Size);
    return static_cast<size_t>(std::max(Fit, 1));
  }

  // The end of the longest start of Unit (from From) that fits and ends where
  // Allowed says; 0 when none does.
  template <class TAllowed>
  size_t LastFitting(std::wstring_view Unit, size_t From, TAllowed Allowed) const {
    for (size_t Cut = From + FittingChars(Unit.substr(From)); Cut > From; --Cut)
      if (Cut < Unit.size() && Allowed(Cut)) return Cut;
    return 0;
  }

  // A unit wider than a line, broken where it must be: after a folder of a path,
  // else at a blank inside quotes, else where the line is full. The full lines
  // go to Out; what is left begins the next line.
  std::wstring Split(std::wstring_view Unit, const char* Quoted, std::wstring& Out) const {
    size_t From = 0;
    while (!Fits(Unit.substr(From))) {
      size_t Cut = LastFitting(Unit, From, [&](size_t C) { return PathBreak(Unit, C); });
      if (!Cut) Cut = LastFitting(Unit, From, [&](size_t C) { return Quoted[C] && IsBlank(Unit[C - 1]); });
      if (!Cut) {
        // No place a reader would break at: as much as the line holds, a character
        // of two units kept whole.
        Cut = From + FittingChars(Unit.substr(From));
        if (Unit[Cut - 1] >= 0xD800 && Unit[Cut - 1] <= 0xDBFF && Cut - 1 > From) --Cut;
      }
      Out += Unit.substr(From, Cut - From);
      Out += L'\n';
      From = Cut;
    }
    return std::wstring(Unit.substr(From));
  }
};

}  // namespace

std::wstring MessageBoxText(std::string_view Text) {
  const std::wstring Wide = Utf8ToWide(Text);
  // The box shows over the active window, on the work area nearest to it.
  RECT Over{};
  if (HWND Active = GetActiveWindow()) GetWindowRect(Active, &Over);
  const RECT Work = WorkAreaNear(Over);
  NONCLIENTMETRICSW Metrics{};
  Metrics.cbSize = sizeof Metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0)) return Wide;
  HDC DC = GetDC(nullptr);
  HFONT Font = CreateFontIndirectW(&Metrics.lfMessageFont);
  HGDIOBJ Old = SelectObject(DC, Font);
  // The system's box may keep its text to a field 176 dialog units wide (of the
  // font's average letter) and break a longer line again at places of its own; a
  // line no wider stays as laid out here, in any box. Half the work area bounds it
  // on a small screen.
  SIZE Letters{};
  GetTextExtentPoint32W(DC, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &Letters);
  const int Room = std::min(MulDiv(176, (Letters.cx / 26 + 1) / 2, 4), int(Work.right - Work.left) / 2);
  TLayout Layout(DC, std::max(Room, 1));
  std::wstring Out;
  size_t At = 0;
  while (At <= Wide.size()) {
    const size_t End = std::min(Wide.find_first_of(L"\r\n", At), Wide.size());
    Layout.Paragraph(std::wstring_view(Wide).substr(At, End - At), Out);
    if (End == Wide.size()) break;
    // The text's own line ends stay as they are.
    const size_t Next = Wide.compare(End, 2, L"\r\n") == 0 ? End + 2 : End + 1;
    Out += Wide.substr(End, Next - End);
    At = Next;
  }
  SelectObject(DC, Old);
  DeleteObject(Font);
  ReleaseDC(nullptr, DC);
  return Out;
}
