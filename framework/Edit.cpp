#include "framework/Edit.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "framework/Published.h"
#include "framework/Unicode.h"

namespace {

// The lines of a memo: a view of its text split at line breaks.
class TMemoStrings : public TStrings {
  SONVELT_CLASS(TMemoStrings, TStrings)
public:
  explicit TMemoStrings(TMemo* Memo) : FMemo(Memo) {}
  int GetCount() const override { return static_cast<int>(Lines().size()); }
  void Clear() override { FMemo->SetText(""); }
  void Delete(int Index) override {
    auto L = Lines();
    Check(Index, static_cast<int>(L.size()) - 1);
    L.erase(L.begin() + Index);
    Store(L);
  }
  void Insert(int Index, const std::string& S) override {
    auto L = Lines();
    Check(Index, static_cast<int>(L.size()));
    L.insert(L.begin() + Index, S);
    Store(L);
  }
  void SetText(std::string_view Text) override { FMemo->SetText(std::string(Text)); }

protected:
  std::string Get(int Index) const override {
    auto L = Lines();
    Check(Index, static_cast<int>(L.size()) - 1);
    return L[static_cast<size_t>(Index)];
  }
  void Put(int Index, const std::string& S) override {
    auto L = Lines();
    Check(Index, static_cast<int>(L.size()) - 1);
    L[static_cast<size_t>(Index)] = S;
    Store(L);
  }

private:
  static void Check(int Index, int Max) {
    if (Index < 0 || Index > Max) Error("List index out of bounds (%d)", Index);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> L;
    std::string T = FMemo->GetText();
    size_t P = 0;
    while (P < T.size()) {
      size_t E = T.find_first_of("\r\n", P);
      if (E == std::string::npos) {
        L.push_back(T.substr(P));
        break;
      }
      L.push_back(T.substr(P, E - P));
      P = E + ((T[E] == '\r' && E + 1 < T.size() && T[E + 1] == '\n') ? 2 : 1);
    }
    return L;
  }
  void Store(const std::vector<std::string>& L) {
    std::string T;
    for (size_t I = 0; I < L.size(); ++I) {
      if (I) T += "\r\n";
      T += L[I];
    }
    FMemo->SetText(T);
  }
  TMemo* FMemo;
};
}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  SetTabStop(true);
  SetColor(clWindow);
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"EDIT");
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FNumbersOnly) Params.Style |= ES_NUMBER;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
  if (FBorder && GetCtl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else if (FBorder)
    Params.Style |= WS_BORDER;
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessageW(GetHandle(), EM_LIMITTEXT, FMaxLength, 0);
}

void TCustomEdit::SetStyleBit(DWORD Bit, bool On) {
  if (!HandleAllocated()) return;
  LONG_PTR S = GetWindowLongPtrW(GetHandle(), GWL_STYLE);
  SetWindowLongPtrW(GetHandle(), GWL_STYLE, On ? (S | Bit) : (S & ~static_cast<LONG_PTR>(Bit)));
}

void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (!HandleAllocated()) return;
  SendMessageW(GetHandle(), EM_SETREADONLY, Value, 0);
  Invalidate();
}

bool TCustomEdit::ShowsFace() const { return FReadOnly && GetColor() == clWindow; }

void TCustomEdit::SetMaxLength(int Value) {
  FMaxLength = std::max(Value, 0);
  if (HandleAllocated()) SendMessageW(GetHandle(), EM_LIMITTEXT, FMaxLength, 0);
}

void TCustomEdit::SetNumbersOnly(bool Value) {
  FNumbersOnly = Value;
  SetStyleBit(ES_NUMBER, Value);
}

void TCustomEdit::SetBorder(bool Value) {
  if (FBorder == Value) return;
  FBorder = Value;
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  RecreateWnd();
}

bool TCustomEdit::GetModified() { return HandleAllocated() && SendMessageW(GetHandle(), EM_GETMODIFY, 0, 0) != 0; }

void TCustomEdit::SetModified(bool Value) {
  if (HandleAllocated()) SendMessageW(GetHandle(), EM_SETMODIFY, Value, 0);
}

// Selection positions count characters as the window does (UTF-16 units).
int TCustomEdit::GetSelStart() {
  DWORD S = 0;
  SendMessageW(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&S), 0);
  return ToTextOffset(static_cast<int>(S));
}

void TCustomEdit::SetSelStart(int Value) {
  const int At = ToWindowOffset(Value);
  SendMessageW(GetHandle(), EM_SETSEL, At, At);
}

int TCustomEdit::GetSelLength() {
  DWORD S = 0, E = 0;
  SendMessageW(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&S), reinterpret_cast<LPARAM>(&E));
  return ToTextOffset(static_cast<int>(E)) - ToTextOffset(static_cast<int>(S));
}

void TCustomEdit::SetSelLength(int Value) {
  const int S = GetSelStart();
  SendMessageW(GetHandle(), EM_SETSEL, ToWindowOffset(S), ToWindowOffset(S + Value));
}

std::string TCustomEdit::GetSelText() {
  std::wstring W = Utf8ToWide(GetText());
  int S = std::min<int>(GetSelStart(), static_cast<int>(W.size()));
  return WideToUtf8(W.substr(static_cast<size_t>(S), static_cast<size_t>(GetSelLength())));
}

void TCustomEdit::SetSelText(const std::string& Value) {
  SendMessageW(GetHandle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Utf8ToWide(Value).c_str()));
}

void TCustomEdit::SelectAll() { SendMessageW(GetHandle(), EM_SETSEL, 0, -1); }

void TCustomEdit::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  // The edit itself takes Ctrl+A as a character it cannot type.
  if (Key == 1 && GetKeyState(VK_CONTROL) < 0) {
    SelectAll();
    Key = 0;
  }
}

void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == EN_CHANGE) Change();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The press focuses the edit before it places the caret: that focus keeps
      // the caret where the click puts it.
      const bool Was = FClickFocusing;
      FClickFocusing = true;
      try {
        TWinControl::Dispatch(Message);
      } catch (...) {
        FClickFocusing = Was;
        throw;
      }
      FClickFocusing = Was;
      return;
    }
    // The system draws a read-only edit on the dialog's face, and asks for it as
    // for static text: so that it does not look like a field that takes typing.
    case WM_ERASEBKGND:
      if (!ShowsFace()) break;
      {
        const RECT R = GetClientRect();
        FillRect(reinterpret_cast<HDC>(Message.WParam), &R, GetSysColorBrush(COLOR_BTNFACE));
      }
      Message.Result = 1;
      return;
    case CN_CTLCOLORSTATIC:
      if (!ShowsFace()) break;
      SetTextColor(reinterpret_cast<HDC>(Message.WParam), static_cast<COLORREF>(ColorToRGB(GetFont()->GetColor())));
      SetBkColor(reinterpret_cast<HDC>(Message.WParam), GetSysColor(COLOR_BTNFACE));
      Message.Result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      return;
    case CM_ENTER:
      if (FAutoSelect && !FClickFocusing && HandleAllocated() &&
          !(GetWindowLongPtrW(GetHandle(), GWL_STYLE) & ES_MULTILINE))
        SelectAll();
      TWinControl::Dispatch(Message);
      return;
    default:
      break;
  }
  TWinControl::Dispatch(Message);
}

SONVELT_PUBLISHED(TCustomEdit, P) {
  P.Boolean("AutoSelect", &TCustomEdit::GetAutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
}

// --- TMemo ---

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(Construct<TMemoStrings>(this)) {
  TMemo::SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() = default;

void TMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE;
  if (FWantReturns) Params.Style |= ES_WANTRETURN;
  if (FWordWrap && !FInPieces)
    Params.Style &= ~ES_AUTOHSCROLL;
  else
    Params.Style |= ES_AUTOHSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth || FInPieces) Params.Style |= WS_HSCROLL;
}

namespace {

// Whether wrapping Text would keep the system's edit busy for long: it takes
// about a tenth of a millisecond for each line it wraps into, and a time
// growing with the square of each paragraph's length; a paragraph of 2,000
// characters, or 20,000 characters in all, takes some tens of milliseconds
// each time the window is laid out.
bool WrapsSlowly(std::wstring_view Text) {
  constexpr double kLongest = 2000, kMost = 20000;
  double Sum = 0, Length = 0;
  for (wchar_t C : Text) {
    if (C == L'\n') {
      Sum += Length * Length;
      Length = 0;
    } else if (C != L'\r') {
      ++Length;
    }
  }
  return Sum + Length * Length > kLongest * kLongest || double(Text.size()) > kMost;
}

constexpr std::wstring_view kSoftBreak = L"\r\r\n";

// Text with a soft break after every piece of a paragraph of up to 2,000
// characters, after a blank where the piece has one: the window draws a line
// no longer than some thousands.
std::wstring InPieces(std::wstring_view Text) {
  constexpr size_t kPiece = 2000;
  std::wstring Out;
  Out.reserve(Text.size() + Text.size() / 500);
  size_t Line = 0;  // where the window's present line starts in Out
  for (wchar_t C : Text) {
    Out += C;
    if (C == L'\n') {
      Line = Out.size();
    } else if (Out.size() - Line >= kPiece) {
      // Looked for in the second half of the piece alone: a text without
      // blanks is not searched again from its start for every piece.
      const size_t From = Line + kPiece / 2;
      const size_t Blank = std::wstring_view(Out).substr(From).find_last_of(L" \t");
      const size_t At = Blank != std::wstring_view::npos ? From + Blank + 1 : Out.size();
      Out.insert(At, kSoftBreak);
      Line = At + kSoftBreak.size();
    }
  }
  return Out;
}

std::wstring WithoutPieces(std::wstring Text) {
  size_t To = 0;
  for (size_t From = 0; From < Text.size();) {
    if (Text.compare(From, kSoftBreak.size(), kSoftBreak) == 0) {
      From += kSoftBreak.size();
      continue;
    }
    Text[To++] = Text[From++];
  }
  Text.resize(To);
  return Text;
}

std::wstring WindowText(HWND Wnd) {
  std::wstring W(static_cast<size_t>(GetWindowTextLengthW(Wnd)) + 1, L'\0');
  W.resize(static_cast<size_t>(GetWindowTextW(Wnd, W.data(), static_cast<int>(W.size()))));
  return W;
}

}  // namespace

std::string TMemo::GetText() {
  const std::string Text = TCustomEdit::GetText();
  return FInPieces ? WideToUtf8(WithoutPieces(Utf8ToWide(Text))) : Text;
}

void TMemo::SetText(const std::string& Value) {
  const std::wstring Wide = Utf8ToWide(Value);
  // A text that holds a soft break of its own is given as it is.
  const bool Pieces = FWordWrap && WrapsSlowly(Wide) && Wide.find(L"\r\r") == std::wstring::npos;
  const std::string Given = Pieces ? WideToUtf8(InPieces(Wide)) : Value;
  if (Pieces == FInPieces) {
    TCustomEdit::SetText(Given);
    return;
  }
  // The window is made anew for the other form while it holds the text that
  // is quick to lay out in either: the short one.
  if (Pieces) {
    FInPieces = true;
    RecreateWnd();
    TCustomEdit::SetText(Given);
  } else {
    // Out of pieces first: the text compared with the new one is the window's own.
    FInPieces = false;
    TCustomEdit::SetText(Given);
    RecreateWnd();
  }
}

int TMemo::ToWindowOffset(int TextOffset) {
  if (!FInPieces || !HandleAllocated()) return TextOffset;
  const std::wstring W = WindowText(GetHandle());
  int Seen = 0;
  size_t At = 0;
  while (At < W.size() && Seen < TextOffset) {
    if (W.compare(At, kSoftBreak.size(), kSoftBreak) == 0)
      At += kSoftBreak.size();
    else
      ++At, ++Seen;
  }
  return static_cast<int>(At);
}

int TMemo::ToTextOffset(int WindowOffset) {
  if (!FInPieces || !HandleAllocated()) return WindowOffset;
  const std::wstring W = WindowText(GetHandle());
  return static_cast<int>(
      WithoutPieces(W.substr(0, std::min<size_t>(size_t(std::max(WindowOffset, 0)), W.size()))).size());
}

void TMemo::CopySelection() {
  DWORD Start = 0, End = 0;
  SendMessageW(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  const std::wstring W = WindowText(GetHandle());
  const std::wstring Part = WithoutPieces(W.substr(std::min<size_t>(Start, W.size()), End > Start ? End - Start : 0));
  if (Part.empty() || !OpenClipboard(GetHandle())) return;
  EmptyClipboard();
  if (HGLOBAL Data = GlobalAlloc(GMEM_MOVEABLE, (Part.size() + 1) * sizeof(wchar_t))) {
    std::memcpy(GlobalLock(Data), Part.c_str(), (Part.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(Data);
    if (!SetClipboardData(CF_UNICODETEXT, Data)) GlobalFree(Data);
  }
  CloseClipboard();
}

void TMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  // The text takes the form the setting gives it (in pieces only while it
  // wraps), its selection kept as offsets into the text.
  const bool Shown = HandleAllocated();
  const int Start = Shown ? GetSelStart() : 0, Length = Shown ? GetSelLength() : 0;
  const bool WasInPieces = FInPieces;
  FWordWrap = Value;
  SetText(GetText());
  if (FInPieces == WasInPieces) RecreateWnd();
  if (!Shown || !HandleAllocated()) return;
  SetSelStart(Start);
  SetSelLength(Length);
}

void TMemo::CreateWnd() {
  TCustomEdit::CreateWnd();
  // A window made anew holds the text of the one before: its selection too.
  if (!FKeptSelection) return;
  SendMessageW(GetHandle(), EM_SETSEL, FKeptSelection->first, FKeptSelection->second);
  FKeptSelection.reset();
}

void TMemo::DestroyWnd() {
  DWORD Start = 0, End = 0;
  SendMessageW(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  FKeptSelection.emplace(Start, End);
  TCustomEdit::DestroyWnd();
}

void TMemo::Dispatch(TMessage& Message) {
  // The system's multi-line edit wants every key; the memo keeps only Enter
  // (WantReturns) and Tab (WantTabs), so that Esc, and Tab and Shift+Tab by
  // default, reach the dialog.
  if (Message.Msg == WM_GETDLGCODE) {
    TCustomEdit::Dispatch(Message);
    Message.Result &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
    return;
  }
  if (Message.Msg == CM_WANTSPECIALKEY) {
    Message.Result = Message.WParam == VK_RETURN && FWantReturns ? 1 : 0;
    return;
  }
  if (!HandleAllocated()) {
    TCustomEdit::Dispatch(Message);
    return;
  }
  if ((Message.Msg == WM_COPY || Message.Msg == WM_CUT) && FInPieces) {
    CopySelection();
    if (Message.Msg == WM_CUT && !GetReadOnly())
      SendMessageW(GetHandle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
    return;
  }
  if (Message.Msg == WM_PASTE && FWordWrap && !GetReadOnly() && IsClipboardFormatAvailable(CF_UNICODETEXT) &&
      OpenClipboard(GetHandle())) {
    std::wstring Pasted;
    if (HANDLE Data = GetClipboardData(CF_UNICODETEXT))
      if (const auto* P = static_cast<const wchar_t*>(GlobalLock(Data))) {
        Pasted.assign(P, wcsnlen(P, GlobalSize(Data) / sizeof(wchar_t)));
        GlobalUnlock(Data);
      }
    CloseClipboard();
    DWORD Start = 0, End = 0;
    SendMessageW(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
    std::wstring W = WindowText(GetHandle());
    auto Text = [&](std::wstring Part) { return FInPieces ? WithoutPieces(std::move(Part)) : Part; };
    const std::wstring Before = Text(W.substr(0, std::min<size_t>(Start, W.size())));
    W.replace(std::min<size_t>(Start, W.size()), End > Start ? End - Start : 0, Pasted);
    const std::wstring After = Text(W);
    // The text as the paste leaves it decides the form it is given in, the
    // caret after what was pasted.
    if ((FInPieces || WrapsSlowly(After)) && After.find(L"\r\r") == std::wstring::npos) {
      SetText(WideToUtf8(After));
      SetSelStart(static_cast<int>(Before.size() + Pasted.size()));
      SendMessageW(GetHandle(), EM_SCROLLCARET, 0, 0);
      Change();
      return;
    }
  }
  TCustomEdit::Dispatch(Message);
}
