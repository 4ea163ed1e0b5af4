// A stand-in for the visual-styles library that records what the suite asks of it.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "suite/common/ThemeManager.h"

struct TFakeTheme {
  static inline std::vector<std::wstring> Opened;
  static inline std::vector<HTHEME> Closed;
  static inline bool Active = true;
  static inline std::wstring FileName = L"C:\\WINDOWS\\Resources\\Themes\\Luna\\luna.msstyles";
  static inline std::wstring ColorName = L"NormalColor";
  static inline int NextHandle = 100;
  static inline std::map<HTHEME, std::wstring> Classes;

  static HTHEME WINAPI Open(HWND, LPCWSTR ClassList) {
    Opened.push_back(ClassList);
    // An unknown class opens nothing, as the library does.
    if (std::wstring(ClassList) == L"NoSuchClass") return nullptr;
    HTHEME Theme = reinterpret_cast<HTHEME>(static_cast<INT_PTR>(NextHandle++));
    Classes[Theme] = ClassList;
    return Theme;
  }
  static HRESULT WINAPI Close(HTHEME Theme) {
    Closed.push_back(Theme);
    return S_OK;
  }
  static BOOL WINAPI IsActive() { return Active; }
  static HRESULT WINAPI ThemeName(LPWSTR File, int FileLength, LPWSTR Color, int ColorLength, LPWSTR, int) {
    lstrcpynW(File, FileName.c_str(), FileLength);
    lstrcpynW(Color, ColorName.c_str(), ColorLength);
    return S_OK;
  }

  static TUxThemeEntries Entries() {
    TUxThemeEntries E;
    E.Loaded = true;
    E.OpenThemeData = &Open;
    E.CloseThemeData = &Close;
    E.IsThemeActive = &IsActive;
    E.GetCurrentThemeName = &ThemeName;
    return E;
  }

  // ---- drawing (the scope's Draws): each part and state fills its rectangle
  // with a colour of its own, and the theme's colours come from Colors.
  struct TDrawn {
    std::wstring ClassList;
    int Part, State;
    RECT Rect;
  };
  static inline std::vector<TDrawn> Drawn;
  // (class list, part, property) -> colour; a property missing there fails.
  static inline std::map<std::tuple<std::wstring, int, int>, COLORREF> Colors;

  static std::wstring ClassOf(HTHEME Theme) {
    auto It = Classes.find(Theme);
    return It == Classes.end() ? std::wstring() : It->second;
  }
  // The colour a part in a state is drawn in.
  static COLORREF PartColor(const std::wstring& ClassList, int Part, int State) {
    unsigned H = 0;
    for (wchar_t C : ClassList) H = H * 31 + static_cast<unsigned>(C);
    return RGB((H * 7 + 40) & 0xFF, (Part * 37 + 11) & 0xFF, (State * 53 + 70) & 0xFF);
  }
  static HRESULT WINAPI DrawBackground(HTHEME Theme, HDC DC, int Part, int State, const RECT* Rect, const RECT*) {
    Drawn.push_back(TDrawn{ClassOf(Theme), Part, State, *Rect});
    HBRUSH B = CreateSolidBrush(PartColor(ClassOf(Theme), Part, State));
    FillRect(DC, Rect, B);
    DeleteObject(B);
    return S_OK;
  }
  static HRESULT WINAPI Color(HTHEME Theme, int Part, int, int Property, COLORREF* Result) {
    auto It = Colors.find({ClassOf(Theme), Part, Property});
    if (It == Colors.end()) return E_FAIL;
    *Result = It->second;
    return S_OK;
  }
  static TUxThemeEntries DrawingEntries() {
    TUxThemeEntries E = Entries();
    E.DrawThemeBackground = &DrawBackground;
    E.GetThemeColor = &Color;
    return E;
  }
};

// Puts the stand-in in place for one scope and the real library back afterwards.
class TFakeThemeScope {
public:
  // Draws: the stand-in also draws backgrounds and answers colours.
  explicit TFakeThemeScope(bool Active = true, bool Draws = false) {
    TFakeTheme::Opened.clear();
    TFakeTheme::Closed.clear();
    TFakeTheme::Drawn.clear();
    TFakeTheme::Active = Active;
    FSaved = SubstituteUxTheme(Draws ? TFakeTheme::DrawingEntries() : TFakeTheme::Entries());
  }
  ~TFakeThemeScope() { SubstituteUxTheme(FSaved); }
  TFakeThemeScope(const TFakeThemeScope&) = delete;
  TFakeThemeScope& operator=(const TFakeThemeScope&) = delete;

private:
  TUxThemeEntries FSaved;
};
