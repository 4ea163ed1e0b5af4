/*
 * Keeps a tree of menu items and mirrors it into native Windows menus. A change to an item climbs
 * to the root, whose menu refills its native handle from the tree; a change that comes from an
 * action rewrites just the one entry when it can. Commands, opening submenus and shortcuts travel
 * the other way: the menu looks up the item by command number, handle or key and clicks it, which
 * runs its handler or its action. Popup menus also own a hidden window that receives these
 * messages while the menu is open.
 */
#include "framework/Menus.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "framework/Action.h"
#include "framework/AllocateHWnd.h"
#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Control.h"
#include "framework/ImageList.h"
#include "framework/ModalWindows.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"

namespace {
// Gives 101 first and 0xEFFF last, then starts over at 100. Numbers from 0xF000 up are used by
// Windows for system commands, and WM_COMMAND has only 16 bits for the number.
UINT NextCommand() {
  static UINT Next = 100;
  if (++Next >= 0xF000) Next = 100;
  return Next;
}

struct TKeyName {
  WORD Key;
  const char* Name;
};
const TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"}, {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},    {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},  {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};

// The one source of key names for both directions: TextToShortCut finds a key by comparing with
// these results. An empty result means the key has no name and cannot be shown or parsed.
std::string KeyName(WORD Key) {
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return std::string(1, static_cast<char>(Key));
  if (Key >= VK_F1 && Key <= VK_F24) return "F" + std::to_string(Key - VK_F1 + 1);
  for (const auto& K : kKeyNames)
    if (K.Key == Key) return K.Name;
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return "Num " + std::to_string(Key - VK_NUMPAD0);
  // The mask drops the flag that Windows sets in the top bit for dead keys. What the other keys
  // are called depends on the keyboard layout.
  UINT Ch = MapVirtualKeyW(Key, MAPVK_VK_TO_CHAR) & 0xFFFF;
  if (Ch >= 0x21 && Ch < 0x7F) return std::string(1, static_cast<char>(Ch));
  return "";
}
}  // namespace

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  // The low byte holds the key and the bits above it the shift flags, so a larger key code would
  // be taken for flags.
  if (Key & 0xFF00) return 0;
  TShortCut R = Key;
  if (Shift.Contains(ssShift)) R |= scShift;
  if (Shift.Contains(ssCtrl)) R |= scCtrl;
  if (Shift.Contains(ssAlt)) R |= scAlt;
  return R;
}

void ShortCutToKey(TShortCut SC, WORD& Key, TShiftState& Shift) {
  Key = SC & 0xFF;
  Shift = {};
  if (SC & scShift) Shift.Include(ssShift);
  if (SC & scCtrl) Shift.Include(ssCtrl);
  if (SC & scAlt) Shift.Include(ssAlt);
}

// A key without a name gives an empty text even when shift flags are set, so no bare "Ctrl+" is
// shown.
std::string ShortCutToText(TShortCut SC) {
  std::string Name = KeyName(SC & 0xFF);
  if (Name.empty()) return "";
  std::string R;
  if (SC & scShift) R += "Shift+";
  if (SC & scCtrl) R += "Ctrl+";
  if (SC & scAlt) R += "Alt+";
  return R + Name;
}

// Takes the prefixes off in any order, then tries key codes upwards until a name fits:
// "Alt+Ctrl+Del" leaves "Del", which is VK_DELETE, joined with scAlt and scCtrl. Unknown text
// gives 0, meaning no shortcut.
TShortCut TextToShortCut(const std::string& Text) {
  TShortCut Shift = 0;
  std::string S = Text;
  for (;;) {
    // The text must be longer than the prefix, so a key always remains to be named: "Ctrl++"
    // leaves "+".
    if (S.size() > 6 && SameText(S.substr(0, 6), "Shift+")) {
      Shift |= scShift;
      S = S.substr(6);
      continue;
    }
    if (S.size() > 5 && SameText(S.substr(0, 5), "Ctrl+")) {
      Shift |= scCtrl;
      S = S.substr(5);
      continue;
    }
    if (S.size() > 4 && SameText(S.substr(0, 4), "Alt+")) {
      Shift |= scAlt;
      S = S.substr(4);
      continue;
    }
    break;
  }
  // Without this an empty text would match the first key that has no name.
  if (S.empty()) return 0;
  for (WORD K = 1; K < 0xFF; ++K)
    if (SameText(KeyName(K), S)) return static_cast<TShortCut>(K | Shift);
  return 0;
}

TShortCut ShortCutFromKey(WORD Key) {
  TShiftState Shift;
  // A negative state means the key is down, as of the message being handled.
  if (GetKeyState(VK_SHIFT) < 0) Shift.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) Shift.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) Shift.Include(ssAlt);
  return ShortCut(Key, Shift);
}

// Gives the caption as it is read on screen: "Save && E&xit" becomes "Save & Exit". A lone mark at
// the end is dropped.
std::string StripHotkey(const std::string& Caption) {
  std::string R;
  for (size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] == '&') {
      if (I + 1 < Caption.size() && Caption[I + 1] == '&') {
        R += '&';
        ++I;
      }
      continue;
    }
    R += Caption[I];
  }
  return R;
}

bool IsAccel(WPARAM Char, const std::string& Caption) {
  if (Char < 0x20 || Char > 0xFFFF) return false;
  // The last marked character counts: it is the one the caption shows underlined.
  const std::wstring Text = Utf8ToWide(Caption);
  wchar_t Key = 0;
  for (size_t I = 0; I + 1 < Text.size(); ++I) {
    if (Text[I] != L'&') continue;
    if (Text[I + 1] != L'&') Key = Text[I + 1];
    // Steps over the character after the mark, so that the second half of "&&" is not taken for a
    // new mark: "A && B" has no accelerator.
    ++I;
  }
  auto Upper = [](wchar_t C) {
    // CharUpperW converts a single character when the upper part of the pointer is zero, and
    // returns it the same way.
    return static_cast<wchar_t>(
        reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(C)))));
  };
  return Key != 0 && Upper(Key) == Upper(static_cast<wchar_t>(Char));
}

// --- action link ---

class TMenuActionLink::TLink : public TBasicActionLink {
public:
  explicit TLink(TMenuItem* Client) : FClient(Client) {}
  void Change() override {
    if (GetAction()) FClient->ActionChange(GetAction());
  }

private:
  TMenuItem* FClient;
};

TMenuActionLink::TMenuActionLink(TMenuItem* Client) : FLink(std::make_unique<TLink>(Client)) {}
TMenuActionLink::~TMenuActionLink() = default;
TBasicAction* TMenuActionLink::GetAction() const { return FLink->GetAction(); }
void TMenuActionLink::SetAction(TBasicAction* Value) { FLink->SetAction(Value); }
bool TMenuActionLink::Execute() { return FLink->Execute(nullptr); }

// --- TMenuItem ---

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand()) {}

TMenuItem::~TMenuItem() = default;

// Leaving the parent comes first: Delete then destroys this item's popup while the parent is still
// known. The children go after that without refilling any menu, since the root they climb to no
// longer has one. The picture goes last, when no entry of the parent shows it.
void TMenuItem::BeforeDestruction() {
  TComponent::BeforeDestruction();
  FActionLink.reset();
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) {
    TMenuItem* I = FItems.back();
    Remove(I);
    Free(I);
  }
  DestroySubHandle();
  if (FBitmap) DeleteObject(FBitmap);
  FBitmap = nullptr;
}

namespace {
// RemoveMenu only detaches an entry and leaves its submenu alive, so the popups can be used again.
// A failing count is -1, which also ends the loop.
void RemoveAllItems(HMENU Menu) {
  while (GetMenuItemCount(Menu) > 0) RemoveMenu(Menu, 0, MF_BYPOSITION);
}
}  // namespace

void TMenuItem::DestroySubHandle() {
  // A root has no parent, and its handle belongs to the TMenu, which destroys it itself.
  if (!FHandle || !FParent) return;
  // Detach first: DestroyMenu would take the sub-menus of the children with it.
  RemoveAllItems(FHandle);
  for (TMenuItem* I : FItems) I->DestroySubHandle();
  DestroyMenu(FHandle);
  FHandle = nullptr;
}

// An existing handle is emptied and filled again rather than replaced, so it stays valid wherever
// it is attached. AppendTo calls back here for children with items of their own, which builds the
// whole branch.
void TMenuItem::RebuildSub() {
  if (!FHandle)
    FHandle = CreatePopupMenu();
  else
    RemoveAllItems(FHandle);
  for (TMenuItem* I : FItems) I->AppendTo(FHandle);
}

// Only a root knows its menu. Items not yet hung into one change silently and are described when
// they are added.
void TMenuItem::Changed() {
  const TMenuItem* Root = this;
  while (Root->FParent) Root = Root->FParent;
  if (Root->FMenu) Root->FMenu->MenuChanged();
}

void TMenuItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // The siblings are written directly instead of through SetChecked, so the menu is refilled once
  // and not once per sibling. Unchecking touches no sibling and may leave the group with none
  // checked.
  if (Value && FRadioItem && FParent) {
    for (TMenuItem* I : FParent->FItems)
      if (I != this && I->FRadioItem && I->FGroupIndex == FGroupIndex) I->FChecked = false;
  }
  Changed();
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed();
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  Changed();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  Changed();
}

void TMenuItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  if (Value && FParent)
    for (TMenuItem* I : FParent->FItems) I->FDefault = false;
  FDefault = Value;
  Changed();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(GetCount(), Item); }

// An index equal to the count appends. From here on the parent frees the item in Clear or when it
// is destroyed, unless it is taken out before.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
  if (Index < 0 || Index > GetCount()) throw EListError("Menu index out of range");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  Changed();
}

// Takes the item out without freeing it; that is left to the caller, as Clear does. The parent is
// cleared last, because DestroySubHandle does nothing for an item without one.
void TMenuItem::Delete(int Index) {
  if (Index < 0 || Index >= GetCount()) throw EListError("Menu index out of range");
  TMenuItem* I = FItems[static_cast<size_t>(Index)];
  FItems.erase(FItems.begin() + Index);
  Changed();
  I->DestroySubHandle();
  I->FParent = nullptr;
}

void TMenuItem::Remove(TMenuItem* Item) {
  int I = IndexOf(Item);
  if (I >= 0) Delete(I);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) {
    TMenuItem* I = FItems.back();
    Remove(I);
    Free(I);
  }
}

// Looks at direct children only and ignores the & marks, so "Open" finds "&Open".
TMenuItem* TMenuItem::Find(const std::string& ACaption) const {
  std::string Want = StripHotkey(ACaption);
  for (TMenuItem* I : FItems)
    if (SameText(StripHotkey(I->FCaption), Want)) return I;
  return nullptr;
}

HMENU TMenuItem::GetHandle() {
  if (!FHandle) RebuildSub();
  return FHandle;
}

// The entry points into Text for its caption, so the caller must keep Text alive and unchanged
// until Windows has taken the entry over.
void TMenuItem::Describe(MENUITEMINFOW& MII, std::wstring& Text) {
  MII = MENUITEMINFOW{};
  MII.cbSize = sizeof MII;
  MII.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
  MII.wID = FCommand;
  // Lets the measuring and drawing messages find their item again.
  MII.dwItemData = reinterpret_cast<ULONG_PTR>(this);
  Text.clear();
  if (IsLine()) {
    // An owner-drawn line is a disabled owner-drawn entry (a separator is never drawn by its owner).
    MII.fType = OnDrawItem ? MFT_OWNERDRAW : MFT_SEPARATOR;
    if (OnDrawItem) MII.fState = MFS_DISABLED;
  } else {
    MII.fMask |= MIIM_STRING;
    std::string T = FCaption;
    // Windows sets what follows the tab in a column of its own: "Save\tCtrl+S".
    if (FShortCut) T += "\t" + ShortCutToText(FShortCut);
    Text = Utf8ToWide(T);
    MII.dwTypeData = Text.data();
    MII.fType = FRadioItem ? MFT_RADIOCHECK : MFT_STRING;
    if (OnDrawItem) MII.fType |= MFT_OWNERDRAW;
    MII.fState = (FChecked ? MFS_CHECKED : 0) | (FEnabled ? 0 : MFS_GRAYED) | (FDefault ? MFS_DEFAULT : 0);
    const TMenuItem* Root = this;
    while (Root->FParent) Root = Root->FParent;
    TCustomImageList* Images = Root->FMenu ? Root->FMenu->GetImages() : nullptr;
    // The menu does not own the pictures of its entries, so the item deletes the old one before
    // making the next.
    if (FBitmap) {
      DeleteObject(FBitmap);
      FBitmap = nullptr;
    }
    if (!OnDrawItem && Images && FImageIndex >= 0 && FImageIndex < Images->GetCount()) {
      // The image on the menu's colour, drawn grey when the item is disabled.
      TBitmap* Bmp = TBitmap::Create();
      Bmp->SetSize(Images->GetWidth(), Images->GetHeight());
      RECT R{0, 0, Images->GetWidth(), Images->GetHeight()};
      Bmp->GetCanvas()->GetBrush()->SetColor(clMenu);
      Bmp->GetCanvas()->FillRect(R);
      Images->Draw(Bmp->GetCanvas(), 0, 0, FImageIndex, FEnabled);
      // The handle is taken out of Bmp, so the picture outlives it and belongs to the item.
      FBitmap = Bmp->ReleaseHandle();
      Free(Bmp);
    }
    // Always set, so that an entry made anew in place lets go of a picture it no longer has.
    MII.fMask |= MIIM_BITMAP;
    MII.hbmpItem = FBitmap;
  }
}

void TMenuItem::AppendTo(HMENU Menu) {
  // Hidden items get no native entry at all, so native positions count visible items only.
  if (!FVisible) return;
  MENUITEMINFOW MII;
  std::wstring Text;
  Describe(MII, Text);
  if (!FItems.empty()) {
    // Must come before the entry is inserted, as it creates the handle used as the submenu.
    RebuildSub();
    MII.fMask |= MIIM_SUBMENU;
    MII.hSubMenu = FHandle;
  }
  InsertMenuItemW(Menu, GetMenuItemCount(Menu), TRUE, &MII);
}

// Rewrites one entry in place and leaves its submenu attached, since Describe does not mention
// submenus. Without a native parent menu there is nothing to do: the entry is described when that
// is built.
void TMenuItem::EntryChanged() {
  HMENU Menu = FParent ? FParent->FHandle : nullptr;
  if (!Menu || !FVisible) return;
  UINT Position = 0;
  // Counts the visible siblings before this one: behind one shown and one hidden item the position
  // is 1, not 2.
  for (TMenuItem* I : FParent->FItems) {
    if (I == this) break;
    if (I->FVisible) ++Position;
  }
  MENUITEMINFOW MII;
  std::wstring Text;
  Describe(MII, Text);
  SetMenuItemInfoW(Menu, Position, TRUE, &MII);
  const TMenuItem* Root = this;
  while (Root->FParent) Root = Root->FParent;
  // Only top-level entries can stand in a window's menu bar, which has to be redrawn.
  if (Root->FMenu && FParent == Root) Root->FMenu->WindowChanged();
}

TMenuItem* TMenuItem::FindCommand(UINT Command) {
  // A root has a command number too but is no entry, so it is passed over.
  if (FCommand == Command && FParent) return this;
  for (TMenuItem* I : FItems)
    if (TMenuItem* R = I->FindCommand(Command)) return R;
  return nullptr;
}

TMenuItem* TMenuItem::FindHandle(HMENU Handle) {
  if (FHandle == Handle) return this;
  for (TMenuItem* I : FItems)
    if (TMenuItem* R = I->FindHandle(Handle)) return R;
  return nullptr;
}

// Goes depth first and takes the first match. A hidden item is skipped, yet its children are still
// searched. SC must not be 0, which would match any item without a shortcut; IsShortCut sees to
// that.
TMenuItem* TMenuItem::FindShortCut(TShortCut SC) {
  for (TMenuItem* I : FItems) {
    if (I->FShortCut == SC && I->FVisible) return I;
    if (TMenuItem* R = I->FindShortCut(SC)) return R;
  }
  return nullptr;
}

TBasicAction* TMenuItem::GetAction() const { return FActionLink ? FActionLink->GetAction() : nullptr; }

// Null only cuts the link; the caption, state and handler copied from the action stay.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
  FActionLink->SetAction(Value);
  // Asks to be told when the action is destroyed, so that Notification can drop the link.
  Value->FreeNotification(this);
  ActionChange(Value);
}

// Writes the fields directly, not through the setters, so that the native menu is touched once for
// the whole copy.
void TMenuItem::ActionChange(TObject* Sender) {
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  // Noted before the copy: an item that appears or vanishes shifts the positions of its siblings,
  // so one entry is not enough then.
  const bool Shown = FVisible;
  FCaption = A->GetCaption();
  FChecked = A->GetChecked();
  FEnabled = A->GetEnabled();
  FVisible = A->GetVisible();
  FShortCut = A->GetShortCut();
  FImageIndex = A->GetImageIndex();
  FHint = A->GetHint();
  FGroupIndex = A->GetGroupIndex();
  if (A->GetGroupIndex() > 0) FRadioItem = true;
  OnClick = A->OnExecute;
  // An action's state changes at every idle moment: the entry changes alone,
  // unless it comes or goes.
  if (FVisible == Shown)
    EntryChanged();
  else
    Changed();
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->GetAction()) FActionLink.reset();
}

// ActionChange copies the action's handler into OnClick. Equal handlers therefore mean the item
// has none of its own, and the action runs; a different one takes the action's place. The check
// mark flips first, so the handler sees the new state.
void TMenuItem::Click() {
  if (!FEnabled) return;
  if (FAutoCheck) SetChecked(!FChecked);
  TBasicAction* A = GetAction();
  if (OnClick && A && !(OnClick == A->OnExecute))
    OnClick(this);
  else if (A)
    FActionLink->Execute();
  else
    OnClick(this);
}

void TMenuItem::InitiateActions() {
  for (TMenuItem* I : FItems)
    if (I->FActionLink && I->GetAction()) I->GetAction()->Update();
}

// --- TMenu ---

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(TMenuItem::Create(nullptr)) { FItems->FMenu = this; }

TMenu::~TMenu() = default;

// The root forgets its menu first, so that freeing the items refills nothing. The entries are
// detached before that, as each item destroys its own popup, and the handle goes last.
void TMenu::BeforeDestruction() {
  TComponent::BeforeDestruction();
  FItems->FMenu = nullptr;
  if (FHandle) RemoveAllItems(FHandle);
  Free(FItems);
  if (FHandle) DestroyMenu(FHandle);
  FHandle = nullptr;
}

HMENU TMenu::GetHandle() {
  if (!FHandle) {
    FHandle = CreateMenuHandle();
    // The root shares the menu's handle, so top-level items find their native parent and
    // FindHandle can answer with the root.
    FItems->FHandle = FHandle;
    for (TMenuItem* I : FItems->FItems) I->AppendTo(FHandle);
  }
  return FHandle;
}

// The old list must stop reporting to this menu before it is replaced. When a list is destroyed,
// Notification comes here with null and the entries lose their pictures.
void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  MenuChanged();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

// Keeps the same handle, so a window or a parent that holds it needs no new one. Before the first
// GetHandle there is nothing to refill.
void TMenu::MenuChanged() {
  if (!FHandle) return;
  RemoveAllItems(FHandle);
  for (TMenuItem* I : FItems->FItems) I->AppendTo(FHandle);
  WindowChanged();
}

bool TMenu::DispatchCommand(UINT Command) {
  TMenuItem* I = FItems->FindCommand(Command);
  if (!I) return false;
  I->Click();
  return true;
}

// Brings the actions of the entries about to show up to date, then clicks the item that owns the
// popup, so its handler can still change the entries. The root stands for the menu itself and is
// not clicked.
bool TMenu::DispatchPopup(HMENU Handle) {
  TMenuItem* I = FItems->FindHandle(Handle);
  if (!I) return false;
  I->InitiateActions();
  if (I != FItems) I->Click();
  return true;
}

bool TMenu::IsShortCut(WORD Key, LPARAM KeyData) {
  (void)KeyData;
  TShortCut SC = ShortCutFromKey(Key);
  if (!SC) return false;
  TMenuItem* I = FItems->FindShortCut(SC);
  if (!I) return false;
  // The menu may not have been opened for a while, so the action refreshes its state before the
  // enabled check. A disabled item gives false and leaves the key to the caller.
  if (I->GetAction()) I->GetAction()->Update();
  if (!I->GetEnabled()) return false;
  I->Click();
  return true;
}

void TMainMenu::WindowChanged() {
  // Windows does not redraw the bar by itself when its menu changes.
  if (FWindow && IsWindow(FWindow)) DrawMenuBar(FWindow);
}

// --- TPopupMenu ---

// The window that owns the shown menu is made at the first popup: most menus
// are never shown, and each window costs a trip to the window system.
TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() {
  // Otherwise EndTracking could reach for a destroyed menu.
  if (FTracking == this) FTracking = nullptr;
  DeallocateHWnd(FWindow);
}

void TPopupMenu::Popup(int X, int Y) {
  if (!FWindow) FWindow = AllocateHWnd(TWndMethod(this, &TPopupMenu::WndProc));
  // The handler runs before the actions are updated and the menu is shown, so it may still add or
  // change items.
  OnPopup(this);
  GetItems()->InitiateActions();
  UINT Flags = TPM_RIGHTBUTTON | (FAlignment == paRight    ? TPM_RIGHTALIGN
                                  : FAlignment == paCenter ? TPM_CENTERALIGN
                                                           : TPM_LEFTALIGN);
  // The menu needs a foreground owner to close when the user clicks elsewhere.
  HWND Active = GetActiveWindow();
  SetForegroundWindow(FWindow);
  FTracking = this;
  AddModalBeginHandler(&EndTracking);
  // Returns only when the menu has closed. The choice does not come back here but arrives at
  // WndProc as a posted WM_COMMAND.
  TrackPopupMenu(GetHandle(), Flags, X, Y, 0, FWindow, nullptr);
  RemoveModalBeginHandler(&EndTracking);
  if (FTracking == this) FTracking = nullptr;
  // Ended under a modal window, the menu took its owner with it.
  if (!FWindow) return;
  // An empty message after tracking is what Windows needs with a foreground owner; without it the
  // next popup may vanish at once.
  PostMessageW(FWindow, WM_NULL, 0, 0);
  // That owner is hidden: left active, the window the menu was opened over would
  // show an inactive caption until something else is activated. The chosen
  // command, posted, runs after this.
  if (Active && Active != FWindow && IsWindow(Active) && GetForegroundWindow() == FWindow) SetForegroundWindow(Active);
}

// A modal window shows while the menu is open: its message loop runs inside the
// menu's, which would resume only after it, and until then the menu stays drawn
// and holds the mouse, so that no click reaches the modal window. Its owner window
// goes now, and the open menu, its hold on the mouse and the menu mode go with it;
// the menu's loop ends as soon as it resumes, having chosen nothing.
void TPopupMenu::EndTracking() {
  // Cleared before anything else, so a second call during the teardown finds no menu.
  TPopupMenu* Menu = std::exchange(FTracking, nullptr);
  if (!Menu) return;
  EndMenu();
  // A modal window that the menu's own messages brought up keeps the owner it
  // runs in; the menu closes when the loop resumes.
  if (Menu->FInWndProc) return;
  // The field is null before the window is destroyed, which is how Popup learns, once tracking
  // returns, that its owner is gone.
  DeallocateHWnd(std::exchange(Menu->FWindow, nullptr));
}

void TPopupMenu::WndProc(TMessage& Message) {
  // Counts how deep the calls are nested, as a handler may run a message loop that enters WndProc
  // again. The destructor counts down on every way out, so EndTracking sees a nonzero depth
  // exactly while a message is being handled.
  struct TInside {
    int& Depth;
    explicit TInside(int& D) : Depth(D) { ++Depth; }
    ~TInside() { --Depth; }
  } Inside(FInWndProc);
  switch (Message.Msg) {
    case WM_COMMAND:
      // A high word of 0 marks a menu choice; anything else goes on to the default handling.
      if (HIWORD(Message.WParam) == 0 && DispatchCommand(LOWORD(Message.WParam))) return;
      break;
    case WM_INITMENUPOPUP:
      DispatchPopup(reinterpret_cast<HMENU>(Message.WParam));
      return;
    case WM_MEASUREITEM: {
      auto* M = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      if (M->CtlType != ODT_MENU || !M->itemData) break;
      auto* Item = reinterpret_cast<TMenuItem*>(M->itemData);
      HDC DC = GetDC(nullptr);
      TCanvas* C = TCanvas::Create();
      C->SetHandle(DC);
      NONCLIENTMETRICSW NM{};
      NM.cbSize = sizeof NM;
      SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof NM, &NM, 0);
      HFONT Font = CreateFontIndirectW(&NM.lfMenuFont);
      HGDIOBJ Old = SelectObject(DC, Font);
      // These are only defaults: "&Open" is measured as "Open" plus 48, and OnMeasureItem may then
      // change both numbers.
      int W = Item->IsLine() ? 0 : C->TextWidth(StripHotkey(Item->GetCaption())) + 48;
      int H = Item->IsLine() ? 8 : GetSystemMetrics(SM_CYMENU);
      if (Item->OnMeasureItem) Item->OnMeasureItem(Item, C, W, H);
      // A font cannot be deleted properly while it is selected, so the old one goes back first.
      SelectObject(DC, Old);
      DeleteObject(Font);
      C->SetHandle(nullptr);
      Free(C);
      ReleaseDC(nullptr, DC);
      M->itemWidth = static_cast<UINT>(W);
      M->itemHeight = static_cast<UINT>(H);
      Message.Result = TRUE;
      return;
    }
    case WM_DRAWITEM: {
      auto* D = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      if (D->CtlType != ODT_MENU || !D->itemData) break;
      auto* Item = reinterpret_cast<TMenuItem*>(D->itemData);
      TCanvas* C = TCanvas::Create();
      C->SetHandle(D->hDC);
      // Whatever the handler selects or sets in the menu's device context is undone by RestoreDC.
      int Saved = SaveDC(D->hDC);
      if (Item->OnDrawItem) Item->OnDrawItem(Item, C, D->rcItem, D->itemState);
      C->SetHandle(nullptr);
      RestoreDC(D->hDC, Saved);
      Free(C);
      Message.Result = TRUE;
      return;
    }
    default:
      break;
  }
  Message.Result = DefWindowProcW(FWindow, Message.Msg, Message.WParam, Message.LParam);
}
