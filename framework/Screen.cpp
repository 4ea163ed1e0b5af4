/*
 * Keeps the application's view of the display: cursors, system fonts, the forms with the last
 * activated first, and the placing of windows on a monitor. Cursors, font names and the three
 * system fonts are fetched on first use and kept; SetCursors, SetCursorResource and ResetFonts
 * replace or drop what is kept. Forms enter and leave through AddForm and RemoveForm, while
 * SetFocus records the active form and control and raises the change events. OnWorkArea joins
 * WorkAreaNear and FitInArea to bring a window onto the nearest monitor.
 */
#include "framework/Screen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/DisplayDC.h"
#include "framework/Form.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"

namespace {
// A null module loads a shared system cursor, which must not be destroyed.
HCURSOR SysCursor(LPCWSTR Id) { return LoadCursorW(nullptr, Id); }

// Data is the vector to fill. Names starting with '@' are the vertical-writing variants of a font
// and are left out; returning 1 continues the enumeration.
int CALLBACK CollectFont(const LOGFONTW* LF, const TEXTMETRICW*, DWORD, LPARAM Data) {
  auto* L = reinterpret_cast<std::vector<std::string>*>(Data);
  std::string Name = WideToUtf8(LF->lfFaceName);
  if (!Name.empty() && Name[0] != '@') L->push_back(Name);
  return 1;
}

void SetFromLogFont(TFont* Font, const LOGFONTW& LF) { Font->SetHandle(CreateFontIndirectW(&LF)); }
}  // namespace

// Null until a TScreen is assigned, while Mouse points to a static object and needs no creation.
TScreen* Screen = nullptr;
static TMouse MouseInstance;
TMouse* Mouse = &MouseInstance;

// The system cursors behind the standard cursor values. Each is loaded the
// first time it is asked for: loading one costs a trip to the window server,
// and most are never shown.
namespace {
struct TSysCursorId {
  TCursor Cursor;
  LPCWSTR Id;
};
// Several values share one system cursor. The crDefault entry must stay, as GetCursors falls back
// to it for unknown values.
const TSysCursorId kSysCursors[] = {
    {crDefault, reinterpret_cast<LPCWSTR>(IDC_ARROW)},
    {crArrow, reinterpret_cast<LPCWSTR>(IDC_ARROW)},
    {crCross, reinterpret_cast<LPCWSTR>(IDC_CROSS)},
    {crIBeam, reinterpret_cast<LPCWSTR>(IDC_IBEAM)},
    {crSizeNESW, reinterpret_cast<LPCWSTR>(IDC_SIZENESW)},
    {crSizeNS, reinterpret_cast<LPCWSTR>(IDC_SIZENS)},
    {crSizeNWSE, reinterpret_cast<LPCWSTR>(IDC_SIZENWSE)},
    {crSizeWE, reinterpret_cast<LPCWSTR>(IDC_SIZEWE)},
    {crUpArrow, reinterpret_cast<LPCWSTR>(IDC_UPARROW)},
    {crHourGlass, reinterpret_cast<LPCWSTR>(IDC_WAIT)},
    {crDrag, reinterpret_cast<LPCWSTR>(IDC_ARROW)},
    {crNoDrop, reinterpret_cast<LPCWSTR>(IDC_NO)},
    {crHSplit, reinterpret_cast<LPCWSTR>(IDC_SIZEWE)},
    {crVSplit, reinterpret_cast<LPCWSTR>(IDC_SIZENS)},
    {crMultiDrag, reinterpret_cast<LPCWSTR>(IDC_ARROW)},
    {crSQLWait, reinterpret_cast<LPCWSTR>(IDC_WAIT)},
    {crNo, reinterpret_cast<LPCWSTR>(IDC_NO)},
    {crAppStart, reinterpret_cast<LPCWSTR>(IDC_APPSTARTING)},
    {crHelp, reinterpret_cast<LPCWSTR>(IDC_HELP)},
    {crHandPoint, reinterpret_cast<LPCWSTR>(IDC_HAND)},
    {crSizeAll, reinterpret_cast<LPCWSTR>(IDC_SIZEALL)},
};
}  // namespace

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TScreen::~TScreen() = default;

RECT TScreen::GetWorkAreaRect() const {
  // Starts as the full screen, which remains the answer if the system call fails.
  RECT R{0, 0, GetWidth(), GetHeight()};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &R, 0);
  return R;
}

// The area wins over the minimum size. Sizes are limited first, so that Left and Top have a valid
// range to be clamped to: in an area from 0 to 1920, Left 1800 with Width 400 becomes Left 1520.
TWindowPlace FitInArea(TWindowPlace Place, const RECT& Area, int MinWidth, int MinHeight) {
  const int AreaWidth = Area.right - Area.left, AreaHeight = Area.bottom - Area.top;
  Place.Width = std::min(std::max(Place.Width, MinWidth), AreaWidth);
  Place.Height = std::min(std::max(Place.Height, MinHeight), AreaHeight);
  Place.Left = std::clamp(Place.Left, static_cast<int>(Area.left), static_cast<int>(Area.right) - Place.Width);
  Place.Top = std::clamp(Place.Top, static_cast<int>(Area.top), static_cast<int>(Area.bottom) - Place.Height);
  return Place;
}

RECT WorkAreaNear(const RECT& Place) {
  MONITORINFO Info{};
  Info.cbSize = sizeof Info;
  if (GetMonitorInfoW(MonitorFromRect(&Place, MONITOR_DEFAULTTONEAREST), &Info)) return Info.rcWork;
  // Without monitor data, the work area of the primary monitor is used.
  RECT Area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0);
  return Area;
}

TWindowPlace OnWorkArea(TWindowPlace Place, int MinWidth, int MinHeight) {
  // The monitor is looked for at the place as it will be sized, kept where
  // coordinates cannot overflow.
  constexpr int64_t Far = 1 << 24;
  // Sums are made in 64 bits and then limited to 16777216 either way, so a stored Left near the
  // int limit cannot wrap to the other side.
  const auto Near = [&](int64_t V) { return static_cast<LONG>(std::clamp<int64_t>(V, -Far, Far)); };
  // The minimum counts here already: Left 100, Width 50 and MinWidth 200 look for the monitor
  // under 100 to 300.
  const int64_t Width = std::max(Place.Width, MinWidth), Height = std::max(Place.Height, MinHeight);
  const RECT Sized{Near(Place.Left), Near(Place.Top), Near(int64_t(Place.Left) + Width),
                   Near(int64_t(Place.Top) + Height)};
  return FitInArea(Place, WorkAreaNear(Sized), MinWidth, MinHeight);
}

// Looks in the kept handles, then the registered resource, then the system table, and keeps what
// it loads. A resource that fails to load falls through to the later steps. An unknown value gets
// the default cursor, which is not stored under Index; the test for crDefault ends the recursion.
HCURSOR TScreen::GetCursors(int Index) {
  auto It = FCursors.find(Index);
  if (It != FCursors.end() && It->second) return It->second;
  if (Index == crNone) return nullptr;
  if (auto R = FCursorResources.find(Index); R != FCursorResources.end())
    if (HCURSOR Loaded = LoadCursorW(R->second.first, R->second.second)) return FCursors[Index] = Loaded;
  for (const TSysCursorId& S : kSysCursors)
    if (S.Cursor == Index) return FCursors[Index] = SysCursor(S.Id);
  return Index == crDefault ? nullptr : GetCursors(crDefault);
}

// Drops a registered resource, which would otherwise be loaded when Handle is null. A null Handle
// thus returns a standard value to its system cursor.
void TScreen::SetCursors(int Index, HCURSOR Handle) {
  if (Index == crDefault && !Handle) Handle = SysCursor(reinterpret_cast<LPCWSTR>(IDC_ARROW));
  FCursors[Index] = Handle;
  FCursorResources.erase(Index);
}

void TScreen::SetCursorResource(int Index, HINSTANCE Module, const wchar_t* Name) {
  // The kept handle has to go, or GetCursors would return it and not reach the new resource.
  FCursors.erase(Index);
  FCursorResources[Index] = {Module, Name};
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  if (Value != crDefault) {
    ::SetCursor(GetCursors(Value));
  } else {
    // Let the window under the mouse choose again.
    POINT P;
    ::GetCursorPos(&P);
    ::SetCursorPos(P.x, P.y);
  }
}

const std::vector<std::string>& TScreen::GetFonts() {
  // The list is kept until ResetFonts clears it, which also empties the vector behind references
  // already returned.
  if (FFonts.empty()) {
    HDC DC = GetDC(nullptr);
    LOGFONTW LF{};
    LF.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(DC, &LF, CollectFont, reinterpret_cast<LPARAM>(&FFonts), 0);
    ReleaseDC(nullptr, DC);
    std::sort(FFonts.begin(), FFonts.end());
    // The enumeration can report a family once per character set; unique removes only neighbours,
    // hence the sort before it.
    FFonts.erase(std::unique(FFonts.begin(), FFonts.end()), FFonts.end());
  }
  return FFonts;
}

bool TScreen::HasFont(const std::string& Name) {
  auto Same = [&](const std::string& F) { return SameText(F, Name); };
  const std::wstring Face = Utf8ToWide(Name);
  // A loaded list is used as it is. Otherwise only the named face is enumerated, which is cheaper,
  // but an empty name would match every font and one of 32 or more characters does not fit in
  // lfFaceName with its terminator.
  if (!FFonts.empty() || Face.empty() || Face.size() >= LF_FACESIZE) {
    const auto& Fonts = GetFonts();
    return std::any_of(Fonts.begin(), Fonts.end(), Same);
  }
  LOGFONTW LF{};
  LF.lfCharSet = DEFAULT_CHARSET;
  Face.copy(LF.lfFaceName, Face.size());
  std::vector<std::string> Found;
  EnumFontFamiliesExW(DisplayDC(), &LF, CollectFont, reinterpret_cast<LPARAM>(&Found), 0);
  return std::any_of(Found.begin(), Found.end(), Same);
}

void TScreen::ResetFonts() {
  NONCLIENTMETRICSW NCM{};
  NCM.cbSize = sizeof NCM;
  // The TFont objects are created once and refilled later, so pointers handed out by the getters
  // stay valid after a reset.
  if (!FHintFont) FHintFont.reset(Construct<TFont>());
  if (!FMenuFont) FMenuFont.reset(Construct<TFont>());
  if (!FIconFont) FIconFont.reset(Construct<TFont>());
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof NCM, &NCM, 0)) {
    SetFromLogFont(FHintFont.get(), NCM.lfStatusFont);
    FHintFont->SetColor(clInfoText);
    SetFromLogFont(FMenuFont.get(), NCM.lfMenuFont);
    FMenuFont->SetColor(clMenuText);
  }
  LOGFONTW Icon{};
  if (SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof Icon, &Icon, 0)) SetFromLogFont(FIconFont.get(), Icon);
  // Makes the next GetFonts enumerate again, so that newly installed fonts appear.
  FFonts.clear();
}

TFont* TScreen::GetHintFont() {
  // Fills all three fonts at once, so the other getters find theirs ready.
  if (!FHintFont) ResetFonts();
  return FHintFont.get();
}

TFont* TScreen::GetMenuFont() {
  if (!FMenuFont) ResetFonts();
  return FMenuFont.get();
}

TFont* TScreen::GetIconFont() {
  if (!FIconFont) ResetFonts();
  return FIconFont.get();
}

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  // Both active pointers are cleared before the event, so its handlers do not see the form that is
  // leaving.
  if (FActiveForm == Form) {
    FActiveForm = nullptr;
    FActiveControl = nullptr;
    OnActiveFormChange(this);
  }
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (FActiveForm == Form) return;
  FActiveForm = Form;
  // The active form goes first in the list.
  auto It = std::find(FForms.begin(), FForms.end(), Form);
  // Moves the form to the front and keeps the order of the rest: activating C in A, B, C gives C,
  // A, B. A null or unlisted form leaves the list alone.
  if (It != FForms.end()) std::rotate(FForms.begin(), It, It + 1);
  OnActiveFormChange(this);
}

void TScreen::SetFocus(TCustomForm* Form, TWinControl* Control) {
  // The form comes first, so handlers of OnActiveFormChange still see the previous active control.
  SetActiveForm(Form);
  if (FActiveControl == Control) return;
  FActiveControl = Control;
  OnActiveControlChange(this);
}

// Clears the active control when it lies inside the one removed, so no pointer to it is kept; no
// event is raised.
void TScreen::ControlRemoved(TWinControl* Control) {
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

int TMouse::GetWheelScrollLines() const {
  // Three lines remain if the setting cannot be read. The system's "one page per notch" setting is
  // the largest UINT and comes back as -1.
  UINT Lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  return static_cast<int>(Lines);
}

POINT TMouse::GetCursorPos() const {
  POINT P{0, 0};
  ::GetCursorPos(&P);
  return P;
}

HCURSOR LoadCursorFileResource(HINSTANCE Module, const wchar_t* Name) {
  HRSRC Info = FindResourceW(Module, Name, MAKEINTRESOURCEW(10));
  HGLOBAL Data = Info ? LoadResource(Module, Info) : nullptr;
  const auto* Bytes = static_cast<const BYTE*>(Data ? LockResource(Data) : nullptr);
  DWORD Size = Info ? SizeofResource(Module, Info) : 0;
  // The fields read below end at byte 21, so at least 22 bytes are needed.
  if (!Bytes || Size < 22) return nullptr;
  auto Word = [Bytes](size_t At) { return static_cast<WORD>(Bytes[At] | (Bytes[At + 1] << 8)); };
  auto DWord = [&Word](size_t At) { return static_cast<DWORD>(Word(At) | (Word(At + 2) << 16)); };
  // The directory entry: width, height, colours, reserved, hot spot x and y, size, offset.
  WORD HotX = Word(10), HotY = Word(12);
  DWORD ImageSize = DWord(14), Offset = DWord(18);
  // Offset is tested first so that Size - Offset cannot wrap. With Size 100 and Offset 22, an
  // ImageSize of 78 passes and 79 fails.
  if (Offset > Size || ImageSize > Size - Offset) return nullptr;
  // For a cursor, CreateIconFromResourceEx expects the hot spot as two little-endian words before
  // the image, so four bytes are put in front.
  std::vector<BYTE> Image(4 + ImageSize);
  Image[0] = LOBYTE(HotX);
  Image[1] = HIBYTE(HotX);
  Image[2] = LOBYTE(HotY);
  Image[3] = HIBYTE(HotY);
  std::copy(Bytes + Offset, Bytes + Offset + ImageSize, Image.begin() + 4);
  // The handle is not shared, so the caller owns it; null means that the image could not be used.
  return reinterpret_cast<HCURSOR>(
      CreateIconFromResourceEx(Image.data(), static_cast<DWORD>(Image.size()), FALSE, 0x00030000, 0, 0, 0));
}
