/*
 * Keeps the strings of a list box or combo box, with an object beside each, and mirrors the
 * strings into the system window. TListControlItems changes its vector first and then calls
 * WindowInsert, WindowDelete or WindowClear on the control, which send messages only while a
 * handle exists. DestroyWnd saves the selection of a window that is going away; CreateWnd refills
 * the new one from the vector and selects the same rows again. User actions travel the other way,
 * as CN_COMMAND notices that Dispatch turns into clicks and events.
 */
#include "framework/ListControls.h"

#include <algorithm>

#include "framework/Exceptions.h"
#include "framework/Unicode.h"

// --- TListControlItems ---

void TListControlItems::Check(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
}

std::string TListControlItems::Get(int Index) const {
  Check(Index);
  return FItems[static_cast<size_t>(Index)].S;
}

TObject* TListControlItems::GetObj(int Index) const {
  Check(Index);
  return FItems[static_cast<size_t>(Index)].Obj;
}

void TListControlItems::PutObject(int Index, TObject* AObject) {
  Check(Index);
  FItems[static_cast<size_t>(Index)].Obj = AObject;
}

void TListControlItems::Put(int Index, const std::string& S) {
  Check(Index);
  // The object is read out before Delete, which drops the whole entry; otherwise it would be lost
  // with the old string.
  TObject* Obj = FItems[static_cast<size_t>(Index)].Obj;
  Delete(Index);
  InsertObject(FSorted ? GetCount() : Index, S, Obj);
}

int TListControlItems::Add(const std::string& S) {
  int Index = GetCount();
  if (FSorted) {
    // upper_bound finds the first entry greater than S, so an equal string goes after those
    // already there: with a, b, b, c in the list, adding b gives index 3. The search relies on the
    // vector being in CompareStrings order.
    auto It = std::upper_bound(FItems.begin(), FItems.end(), S,
                               [this](const std::string& V, const TItem& I) { return CompareStrings(V, I.S) < 0; });
    Index = static_cast<int>(It - FItems.begin());
  }
  Insert(Index, S);
  return Index;
}

void TListControlItems::Insert(int Index, const std::string& S) {
  // Index may equal GetCount(), which appends; Check would refuse that value.
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds (%d)", Index);
  FItems.insert(FItems.begin() + Index, TItem{S, nullptr});
  FWindow->WindowInsert(Index, S);
  FWindow->ItemsChanged();
}

void TListControlItems::Delete(int Index) {
  Check(Index);
  FItems.erase(FItems.begin() + Index);
  FWindow->WindowDelete(Index);
  FWindow->ItemsChanged();
}

void TListControlItems::Clear() {
  FItems.clear();
  FWindow->WindowClear();
  FWindow->ItemsChanged();
}

void TListControlItems::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (!Value) return;
  // Equal strings keep their order because the sort is stable. The window is rebuilt afterwards,
  // since its rows do not follow a reordered vector. Turning sorting off leaves the present order
  // alone.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TItem& A, const TItem& B) { return CompareStrings(A.S, B.S) < 0; });
  FillWindow();
}

void TListControlItems::FillWindow() {
  // WindowClear also makes the control forget its saved selection, so a caller that still needs it
  // must hold its own copy.
  FWindow->WindowClear();
  for (size_t I = 0; I < FItems.size(); ++I) FWindow->WindowInsert(static_cast<int>(I), FItems[I].S);
}

// Clicks come as the window's notifications, not from our mouse handling.
TCustomListControl::TCustomListControl(TComponent* AOwner)
    : TWinControl(AOwner), FItems(Construct<TListControlItems>(static_cast<TListItemsWindow*>(this))) {
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomListControl::~TCustomListControl() = default;

// --- TListBox ---

TListBox::TListBox(TComponent* AOwner) : TCustomListControl(AOwner) { TListBox::SetBounds(0, 0, 121, 97); }

void TListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"LISTBOX");
  // LBS_NOTIFY makes the box report selection changes and double clicks; without it Dispatch would
  // get no LBN_ codes to act on. LBS_NOINTEGRALHEIGHT keeps the height as set instead of cutting
  // it to whole rows.
  Params.Style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL;
  if (FMultiSelect) Params.Style |= LBS_EXTENDEDSEL;
  if (GetCtl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
}

void TListBox::CreateWnd() {
  TWinControl::CreateWnd();
  // Copies are needed because FillWindow resets both saved fields by way of WindowClear.
  int Index = FSavedIndex;
  std::vector<int> Selection = FSavedSelection;
  FItems->FillWindow();
  FSavedIndex = Index;
  FSavedSelection = Selection;
  // LB_SETCURSEL works only in a single-selection box, so the other kind is restored row by row.
  if (FMultiSelect)
    for (int I : FSavedSelection) SendMessageW(GetHandle(), LB_SETSEL, TRUE, I);
  else if (FSavedIndex >= 0)
    SendMessageW(GetHandle(), LB_SETCURSEL, FSavedIndex, 0);
}

void TListBox::DestroyWnd() {
  // While the window exists it alone holds the live selection, so everything must be read before
  // the base class destroys it.
  FSavedIndex = GetItemIndex();
  FSavedSelection.clear();
  for (int I = 0; I < FItems->GetCount(); ++I)
    if (GetSelected(I)) FSavedSelection.push_back(I);
  TWinControl::DestroyWnd();
}

void TListBox::WindowInsert(int Index, const std::string& S) {
  // LB_INSERTSTRING puts the row exactly at Index without sorting, which keeps window rows and
  // vector indexes equal. The converted text is a temporary that lives until SendMessageW returns.
  if (HandleAllocated())
    SendMessageW(GetHandle(), LB_INSERTSTRING, Index, reinterpret_cast<LPARAM>(Utf8ToWide(S).c_str()));
}

void TListBox::WindowDelete(int Index) {
  if (HandleAllocated()) SendMessageW(GetHandle(), LB_DELETESTRING, Index, 0);
}

void TListBox::WindowClear() {
  if (HandleAllocated()) SendMessageW(GetHandle(), LB_RESETCONTENT, 0, 0);
  // These are reset with or without a window, as the old indexes refer to items that are gone.
  FSavedIndex = -1;
  FSavedSelection.clear();
}

int TListBox::GetItemIndex() {
  if (!HandleAllocated()) return FSavedIndex;
  // In a multiple-selection box the index is the row with the caret, which need not be a selected
  // one.
  if (FMultiSelect) return static_cast<int>(SendMessageW(GetHandle(), LB_GETCARETINDEX, 0, 0));
  return static_cast<int>(SendMessageW(GetHandle(), LB_GETCURSEL, 0, 0));
}

void TListBox::SetItemIndex(int Value) {
  // Values out of range clear the selection instead of raising an error: with 3 items, both 3 and
  // -5 become -1. GetSelected and SetSelected raise EListError for such an index.
  if (Value < -1 || Value >= FItems->GetCount()) Value = -1;
  if (!HandleAllocated()) {
    FSavedIndex = Value;
    return;
  }
  if (FMultiSelect) {
    // An index of -1 applies LB_SETSEL to all rows, so the old selection goes first. The caret is
    // then moved as well, because GetItemIndex reads the caret in this mode.
    SendMessageW(GetHandle(), LB_SETSEL, FALSE, -1);
    if (Value >= 0) {
      SendMessageW(GetHandle(), LB_SETSEL, TRUE, Value);
      SendMessageW(GetHandle(), LB_SETCARETINDEX, Value, 0);
    }
  } else {
    SendMessageW(GetHandle(), LB_SETCURSEL, Value, 0);
  }
}

void TListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  // The flag is stored before the window is recreated, because CreateParams reads it to choose
  // LBS_EXTENDEDSEL.
  FMultiSelect = Value;
  RecreateWnd();
}

bool TListBox::GetSelected(int Index) {
  if (Index < 0 || Index >= FItems->GetCount()) throw EListError("List index out of bounds (%d)", {Index});
  if (!HandleAllocated()) return Index == FSavedIndex;
  // LB_GETSEL gives a positive number for a selected row, 0 for an unselected one and -1 on
  // failure, so a plain test for nonzero would be wrong.
  return SendMessageW(GetHandle(), LB_GETSEL, Index, 0) > 0;
}

void TListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= FItems->GetCount()) throw EListError("List index out of bounds (%d)", {Index});
  if (!FMultiSelect) {
    // Deselecting a row that is not the current one changes nothing; deselecting the current one
    // leaves no selection.
    if (Value)
      SetItemIndex(Index);
    else if (GetItemIndex() == Index)
      SetItemIndex(-1);
    return;
  }
  SendMessageW(GetHandle(), LB_SETSEL, Value, Index);
}

int TListBox::GetSelCount() {
  if (!FMultiSelect) return GetItemIndex() >= 0 ? 1 : 0;
  return static_cast<int>(SendMessageW(GetHandle(), LB_GETSELCOUNT, 0, 0));
}

void TListBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    // The notification code is in the high word of WParam. Codes without a case end here and do
    // not reach TWinControl::Dispatch.
    switch (HIWORD(Message.WParam)) {
      case LBN_SELCHANGE:
        Click();
        break;
      case LBN_DBLCLK:
        DblClick();
        break;
      default:
        break;
    }
    return;
  }
  TWinControl::Dispatch(Message);
}

// --- TComboBox ---

TComboBox::TComboBox(TComponent* AOwner) : TCustomListControl(AOwner) { TComboBox::SetBounds(0, 0, 145, 21); }

void TComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"COMBOBOX");
  Params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL;
  switch (FStyle) {
    case csDropDown:
      Params.Style |= CBS_DROPDOWN;
      break;
    case csSimple:
      Params.Style |= CBS_SIMPLE;
      break;
    case csDropDownList:
      Params.Style |= CBS_DROPDOWNLIST;
      break;
    case csOwnerDrawFixed:
      // CBS_HASSTRINGS makes an owner-drawn box copy its strings. Without it CB_INSERTSTRING would
      // keep only the pointer, which here belongs to a temporary.
      Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
      break;
    case csOwnerDrawVariable:
      Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
      break;
  }
  // The window's height includes the dropped-down list.
  if (FStyle != csSimple) Params.Height = GetHeight() + FDropDownCount * (GetHeight() - 4);
}

void TComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  // FillWindow sets FItemIndex to -1 through WindowClear, so the index is carried over it in a
  // local.
  int Index = FItemIndex;
  FItems->FillWindow();
  FItemIndex = Index;
  SendMessageW(GetHandle(), CB_LIMITTEXT, FMaxLength, 0);
  // Selecting an item also shows its text, so FText is needed only when nothing is selected and
  // the style has an edit to put it in.
  if (FItemIndex >= 0)
    SendMessageW(GetHandle(), CB_SETCURSEL, FItemIndex, 0);
  else if (FStyle == csDropDown || FStyle == csSimple)
    SetWindowTextW(GetHandle(), Utf8ToWide(FText).c_str());
}

void TComboBox::DestroyWnd() {
  FItemIndex = GetItemIndex();
  TWinControl::DestroyWnd();
}

// Once there is a window, AHeight counts only for csSimple. Other styles ask for the closed height
// plus FDropDownCount rows of GetHeight() - 4 pixels: at height 21 with 8 rows, 21 + 8 * 17 = 157.
// UpdateBounds runs afterwards to take over the bounds the window really has.
void TComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The height of a drop-down box is the system's; keep it when a layout asks otherwise.
  if (HandleAllocated() && FStyle != csSimple) {
    // The window is as tall as the list it drops; it reports the closed height.
    SetWindowPos(GetHandle(), nullptr, ALeft, ATop, AWidth, GetHeight() + FDropDownCount * (GetHeight() - 4),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateBounds();
    UpdateAnchorRules();
    return;
  }
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TComboBox::WindowInsert(int Index, const std::string& S) {
  if (HandleAllocated())
    SendMessageW(GetHandle(), CB_INSERTSTRING, Index, reinterpret_cast<LPARAM>(Utf8ToWide(S).c_str()));
}

void TComboBox::WindowDelete(int Index) {
  if (HandleAllocated()) SendMessageW(GetHandle(), CB_DELETESTRING, Index, 0);
  if (FItemIndex == Index) FItemIndex = -1;
}

void TComboBox::WindowClear() {
  if (HandleAllocated()) SendMessageW(GetHandle(), CB_RESETCONTENT, 0, 0);
  FItemIndex = -1;
}

int TComboBox::GetItemIndex() {
  if (!HandleAllocated()) return FItemIndex;
  return static_cast<int>(SendMessageW(GetHandle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->GetCount()) Value = -1;
  // The field is set here because CB_SETCURSEL sends no CBN_SELCHANGE: Dispatch will not store the
  // index, and OnSelect and OnChange do not run for a selection made in code.
  FItemIndex = Value;
  if (HandleAllocated())
    SendMessageW(GetHandle(), CB_SETCURSEL, Value, 0);
  else
    FText = Value >= 0 ? FItems->GetStrings(Value) : "";
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TComboBox::SetMaxLength(int Value) {
  // Negative values become 0, which CB_LIMITTEXT takes as no practical limit.
  FMaxLength = std::max(Value, 0);
  if (HandleAllocated()) SendMessageW(GetHandle(), CB_LIMITTEXT, FMaxLength, 0);
}

bool TComboBox::GetDroppedDown() { return HandleAllocated() && SendMessageW(GetHandle(), CB_GETDROPPEDSTATE, 0, 0); }

void TComboBox::SetDroppedDown(bool Value) { SendMessageW(GetHandle(), CB_SHOWDROPDOWN, Value, 0); }

std::string TComboBox::GetText() {
  // Before there is a window, the selected item's text wins over FText.
  if (!HandleAllocated()) return FItemIndex >= 0 ? FItems->GetStrings(FItemIndex) : FText;
  return TWinControl::GetText();
}

void TComboBox::SetText(const std::string& Value) {
  // A list-only box shows text only by selecting the item that has it.
  if (FStyle != csDropDown && FStyle != csSimple) {
    // A text that no item has gives -1, which empties the selection.
    SetItemIndex(FItems->IndexOf(Value));
    return;
  }
  TWinControl::SetText(Value);
}

void TComboBox::Clear() {
  FItems->Clear();
  // WindowClear leaves FText alone, so without a window the old text would stay if it were not
  // emptied here.
  SetText("");
}

void TComboBox::DefaultHandler(TMessage& Message) {
  // The system's box keeps Alt+F4 to itself when it has the focus: the window it
  // sits in closes, as from any other control.
  if (Message.Msg == WM_SYSKEYDOWN && Message.WParam == VK_F4 && (HIWORD(Message.LParam) & KF_ALTDOWN) &&
      HandleAllocated()) {
    Message.Result = DefWindowProcW(GetHandle(), Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TCustomListControl::DefaultHandler(Message);
}

void TComboBox::Dispatch(TMessage& Message) {
  // GetDroppedDown is tested last, so the window is asked only for these two keys. The list of a
  // csSimple box is always open, so its keys take the normal way.
  if (Message.Msg == CN_KEYDOWN && (Message.WParam == VK_ESCAPE || Message.WParam == VK_RETURN) && FStyle != csSimple &&
      GetDroppedDown()) {
    // With the list open, Esc and Enter close only the list: the box's own
    // window takes them (from its edit, too), not the dialog.
    SendMessageW(GetHandle(), WM_KEYDOWN, Message.WParam, Message.LParam);
    Message.Result = 1;
    return;
  }
  if (Message.Msg == CN_COMMAND) {
    switch (HIWORD(Message.WParam)) {
      case CBN_SELCHANGE:
        FItemIndex = GetItemIndex();
        // The edit shows the new text only after this notice: put it there now
        // so that handlers read it.
        if (FItemIndex >= 0 && (FStyle == csDropDown || FStyle == csSimple))
          SetWindowTextW(GetHandle(), Utf8ToWide(FItems->GetStrings(FItemIndex)).c_str());
        // Picking an item fires OnSelect and then OnChange; typing in the edit fires only
        // OnChange.
        OnSelect(this);
        OnChange(this);
        break;
      case CBN_EDITCHANGE:
        OnChange(this);
        break;
      case CBN_DROPDOWN:
        OnDropDown(this);
        break;
      case CBN_CLOSEUP:
        OnCloseUp(this);
        break;
      default:
        break;
    }
    return;
  }
  TWinControl::Dispatch(Message);
}
