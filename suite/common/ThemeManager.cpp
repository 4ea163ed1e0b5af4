/*
 * Keeps one slot per themed kind with its open handle and class list, and a flag telling whether
 * visual styles are on. The unit's start reads the flag and creates the subscriber list and the
 * receiver window; its end takes them down again. Lookups pass through Available, which makes sure
 * the unit has started, and open handles lazily. On WM_THEMECHANGED the receiver closes the
 * handles, reads the flag again and then calls the subscribers.
 */
#include "suite/common/ThemeManager.h"

#include <algorithm>
#include <vector>

#include "framework/AllocateHWnd.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "suite/common/UnitLifetime.h"

namespace {
const char* const ClassNames[ThemedObjectKindCount] = {
    "Button",  "Clock",    "ComboBox", "Edit",      "ExplorerBar", "Header",     "ListBox", "ListView", "Menu",
    "Page",    "Progress", "Rebar",    "ScrollBar", "Spin",        "StartPanel", "Status",  "Tab",      "TaskBand",
    "TaskBar", "ToolBar",  "ToolTip",  "TrackBar",  "TrayNotify",  "TreeView",   "Window"};

struct TdxThemeData {
  HTHEME Handle = nullptr;
  std::string ClassList;
};

TdxThemeData ThemeData[ThemedObjectKindCount];
bool VisualStyles = false;
std::vector<TdxThemeChangedNotificator*>* Subscribers = nullptr;
HWND Receiver = nullptr;

void ReceiverProc(TMessage& Message);

// Without the theme library, Subscribers and Receiver stay null, which is why their users test for
// null.
void StartUnit() {
  if (!UxThemeLoaded()) return;
  VisualStyles = UxIsThemeActive();
  Subscribers = new std::vector<TdxThemeChangedNotificator*>();
  Receiver = AllocateHWnd(TWndMethod(&ReceiverProc));
}

void EndUnit() {
  if (Receiver) {
    DeallocateHWnd(Receiver);
    Receiver = nullptr;
  }
  // This walks the table directly and does not go through Available, so it also closes handles
  // when the flag is off.
  CloseAllThemeHandles();
  VisualStyles = false;
  delete Subscribers;
  Subscribers = nullptr;
}

TSuiteUnit Unit(&StartUnit, &EndUnit);

bool Available() {
  Unit.Ensure();
  return VisualStyles && UxThemeLoaded();
}

void ReceiverProc(TMessage& Message) {
  if (Message.Msg != WM_THEMECHANGED) {
    Message.Result = DefWindowProcW(Receiver, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  CloseAllThemeHandles();
  DefWindowProcW(Receiver, Message.Msg, Message.WParam, Message.LParam);
  VisualStyles = UxIsThemeActive();
  Message.Result = 0;
  if (!Subscribers) return;
  // A subscriber may go away while another one handles the change.
  const std::vector<TdxThemeChangedNotificator*> Snapshot = *Subscribers;
  // A subscriber added during the loop is not in the snapshot and first hears of the next change.
  // The list pointer is tested again on each pass because a handler may have ended the unit.
  for (TdxThemeChangedNotificator* N : Snapshot)
    if (Subscribers && std::find(Subscribers->begin(), Subscribers->end(), N) != Subscribers->end())
      N->ThemeChangeHandler();
}
}  // namespace

// The remainder keeps the index inside the table: 25 wraps to 0, "Button".
const char* DefaultThemeClassName(TdxThemedObjectKind Kind) { return ClassNames[Kind % ThemedObjectKindCount]; }

HTHEME ThemeHandleFor(TdxThemedObjectKind Kind, const char* ClassList) {
  if (!Available() || Kind >= ThemedObjectKindCount) return nullptr;
  TdxThemeData& Data = ThemeData[Kind];
  if (Data.Handle) {
    if (!ClassList || AnsiSameText(ClassList, Data.ClassList)) return Data.Handle;
    CloseThemeKind(Kind);
  }
  // The caller's list wins, then the one remembered from an earlier opening, then the kind's
  // default. A failed opening clears the remembered list, so a later call without a list tries the
  // default.
  std::string List = ClassList ? ClassList : !Data.ClassList.empty() ? Data.ClassList : ClassNames[Kind];
  Data.Handle = UxOpenThemeData(nullptr, Utf8ToWide(List));
  if (Data.Handle)
    Data.ClassList = List;
  else
    Data.ClassList.clear();
  return Data.Handle;
}

HRESULT CloseThemeKind(TdxThemedObjectKind Kind) {
  if (!Available() || Kind >= ThemedObjectKindCount) return 1;
  TdxThemeData& Data = ThemeData[Kind];
  if (!Data.Handle) return 0;
  HRESULT Result = UxCloseThemeData(Data.Handle);
  Data.Handle = nullptr;
  Data.ClassList.clear();
  return Result;
}

void CloseAllThemeHandles() {
  for (TdxThemeData& Data : ThemeData)
    if (Data.Handle) {
      UxCloseThemeData(Data.Handle);
      Data.Handle = nullptr;
    }
}

// Opens the missing handles as it checks and stops at the first kind that has none. Buttons and
// edits together are bits 0 and 3, the value 9.
bool VisualStylesAvailableFor(TdxThemedObjectKinds Kinds) {
  if (!Available()) return false;
  for (int K = 0; K < ThemedObjectKindCount; ++K)
    if ((Kinds & (1u << K)) && !ThemeHandleFor(static_cast<TdxThemedObjectKind>(K))) return false;
  return true;
}

bool VisualStylesAvailableForKind(TdxThemedObjectKind Kind) { return Available() && ThemeHandleFor(Kind); }

bool VisualStylesActive() { return Available(); }

TdxThemeChangedNotificator::TdxThemeChangedNotificator() {
  Unit.Ensure();
  if (Subscribers) Subscribers->push_back(this);
}

TdxThemeChangedNotificator::~TdxThemeChangedNotificator() {
  if (Subscribers) std::erase(*Subscribers, this);
}

TUxThemeEntries SubstituteUxTheme(const TUxThemeEntries& Entries) {
  // Subscribers stay subscribed across the restart.
  std::vector<TdxThemeChangedNotificator*> Kept;
  // Copied before Finish, because ending the unit deletes the list.
  if (Subscribers) Kept = *Subscribers;
  Unit.Finish();
  TUxThemeEntries Old = ReplaceUxThemeEntries(Entries);
  // Closing the handles keeps the class lists, so the slots are reset here to forget them too.
  for (TdxThemeData& Data : ThemeData) Data = TdxThemeData{};
  Unit.Restart();
  if (Subscribers) *Subscribers = Kept;
  return Old;
}

HWND ThemeChangeReceiverWindow() {
  Unit.Ensure();
  return Receiver;
}
