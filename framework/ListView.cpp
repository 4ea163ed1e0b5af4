/*
 * Drives the system list view from a model of its own: columns, and items with captions, image
 * indexes and sub-items. Setters store a value first and then send it to the window if there is
 * one, so the view can be filled before a window exists and again when it is recreated. The user
 * can change selection and column widths in the window, so getters read them back and DestroyWnd
 * saves them. Text changes lead to TextsChanged, which sizes automatic columns at once, or later
 * if FFilling or an open BeginUpdate holds it back.
 */
#include "framework/ListView.h"

#include <commctrl.h>

#include <algorithm>
#include <map>

#include "framework/Exceptions.h"
#include "framework/ImageList.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"

namespace {

int FormatOf(TAlignment A) { return A == taRightJustify ? LVCFMT_RIGHT : A == taCenter ? LVCFMT_CENTER : LVCFMT_LEFT; }
}  // namespace

// --- TListColumn ---

int TListColumn::GetIndex() const {
  // The position is searched for on each call rather than stored, so it stays right when columns
  // come and go. A column not in the list gives -1.
  auto& L = FOwner->FColumns;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : static_cast<int>(It - L.begin());
}

void TListColumn::SetCaption(const std::string& Value) {
  FCaption = Value;
  if (FOwner->HandleAllocated()) {
    std::wstring W = Utf8ToWide(Value);
    LVCOLUMNW C{};
    // The mask limits the call to the text, so width and alignment stay as they are. W must
    // outlive the message, because pszText points into it.
    C.mask = LVCF_TEXT;
    C.pszText = W.data();
    SendMessageW(FOwner->GetHandle(), LVM_SETCOLUMNW, GetIndex(), reinterpret_cast<LPARAM>(&C));
  }
  FOwner->TextsChanged();
}

int TListColumn::GetWidth() {
  // Column widths are live only in report view. In the other views, or without a window, the last
  // known FWidth is returned.
  if (FOwner->HandleAllocated() && FOwner->GetViewStyle() == vsReport)
    FWidth = static_cast<int>(SendMessageW(FOwner->GetHandle(), LVM_GETCOLUMNWIDTH, GetIndex(), 0));
  return FWidth;
}

void TListColumn::SetWidth(int Value) {
  FWidth = Value;
  if (FOwner->HandleAllocated()) SendMessageW(FOwner->GetHandle(), LVM_SETCOLUMNWIDTH, GetIndex(), Value);
}

void TListColumn::SetAutoSize(bool Value) {
  FAutoSize = Value;
  // Turning the option on sizes the column right away; turning it off leaves the width it has.
  if (Value) FOwner->TextsChanged();
}

void TListColumn::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  if (FOwner->HandleAllocated()) {
    LVCOLUMNW C{};
    C.mask = LVCF_FMT;
    C.fmt = FormatOf(Value);
    SendMessageW(FOwner->GetHandle(), LVM_SETCOLUMNW, GetIndex(), reinterpret_cast<LPARAM>(&C));
  }
}

// --- TListItem ---

TListItem::TListItem(TListView* Owner) : FOwner(Owner), FSubItems(Construct<TStringList>()) {
  // Edits to the sub-item list reach the window through this handler, so callers can change the
  // strings directly without telling the item.
  FSubItems->SetOnChange(Bind(this, &TListItem::SubItemsChange));
}

// The handler is unhooked first, so that nothing the string list does while it is destroyed can
// call back into a half-destroyed item.
TListItem::~TListItem() { FSubItems->SetOnChange(nullptr); }

int TListItem::GetIndex() const { return FOwner->FItems->IndexOf(this); }

void TListItem::SetCaption(const std::string& Value) {
  FCaption = Value;
  FOwner->WindowUpdateItem(this);
}

void TListItem::SetImageIndex(int Value) {
  FImageIndex = Value;
  FOwner->WindowUpdateItem(this);
}

void TListItem::SubItemsChange(TObject*) { FOwner->WindowUpdateItem(this); }

bool TListItem::GetSelected() {
  // Reading also refreshes FSelected; DestroyWnd calls this method just for that effect.
  if (FOwner->HandleAllocated())
    FSelected = SendMessageW(FOwner->GetHandle(), LVM_GETITEMSTATE, GetIndex(), LVIS_SELECTED) != 0;
  return FSelected;
}

void TListItem::SetSelected(bool Value) {
  FSelected = Value;
  if (!FOwner->HandleAllocated()) return;
  LVITEMW I{};
  // Only the bit named in stateMask changes, so the row keeps its focus state.
  I.stateMask = LVIS_SELECTED;
  I.state = Value ? LVIS_SELECTED : 0;
  SendMessageW(FOwner->GetHandle(), LVM_SETITEMSTATE, GetIndex(), reinterpret_cast<LPARAM>(&I));
}

bool TListItem::GetFocused() {
  // Unlike selection, focus is not kept in the item: without a window it reads as false and
  // setting it does nothing.
  return FOwner->HandleAllocated() &&
         SendMessageW(FOwner->GetHandle(), LVM_GETITEMSTATE, GetIndex(), LVIS_FOCUSED) != 0;
}

void TListItem::SetFocused(bool Value) {
  if (!FOwner->HandleAllocated()) return;
  LVITEMW I{};
  I.stateMask = LVIS_FOCUSED;
  I.state = Value ? LVIS_FOCUSED : 0;
  SendMessageW(FOwner->GetHandle(), LVM_SETITEMSTATE, GetIndex(), reinterpret_cast<LPARAM>(&I));
}

void TListItem::MakeVisible() {
  if (FOwner->HandleAllocated()) SendMessageW(FOwner->GetHandle(), LVM_ENSUREVISIBLE, GetIndex(), FALSE);
}

// An item that is no longer in the list has index -1, for which Delete raises EListError.
void TListItem::Delete() { FOwner->FItems->Delete(GetIndex()); }

// --- TListItems ---

TListItems::~TListItems() {
  for (TListItem* I : FItems) Free(I);
}

TListItem* TListItems::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (%d)", {Index});
  return FItems[static_cast<size_t>(Index)];
}

int TListItems::IndexOf(const TListItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

TListItem* TListItems::Insert(int Index) {
  if (Index < 0 || Index > GetCount()) throw EListError("List index out of bounds (%d)", {Index});
  TListItem* Item = Construct<TListItem>(FOwner);
  // The item enters the vector before the window. WindowUpdateItem looks up its index there, and
  // notices sent during the insertion find it under the same index.
  FItems.insert(FItems.begin() + Index, Item);
  FOwner->WindowInsertItem(Index, Item);
  return Item;
}

void TListItems::Delete(int Index) {
  // GetItem raises EListError for a bad index before anything has changed.
  TListItem* Item = GetItem(Index);
  FItems.erase(FItems.begin() + Index);
  if (FOwner->HandleAllocated()) SendMessageW(FOwner->GetHandle(), LVM_DELETEITEM, Index, 0);
  // The object is freed only after the window has dropped the row, whose lParam points to it.
  Free(Item);
  FOwner->TextsChanged();
}

void TListItems::Clear() {
  // The update bracket makes TextsChanged only note that sizing is due; with a window, EndUpdate
  // then does it once, before drawing is turned on again.
  BeginUpdate();
  if (FOwner->HandleAllocated()) SendMessageW(FOwner->GetHandle(), LVM_DELETEALLITEMS, 0, 0);
  // The pointers are moved out first, so FItems is already empty while the objects are being
  // freed.
  auto Old = std::move(FItems);
  FItems.clear();
  for (TListItem* I : Old) Free(I);
  FOwner->TextsChanged();
  EndUpdate();
}

void TListItems::BeginUpdate() {
  // Calls nest: only the outermost BeginUpdate stops drawing, and only the matching EndUpdate
  // resumes it. With two Begins, the first End takes the count from 2 to 1 and does nothing more.
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessageW(FOwner->GetHandle(), WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FOwner->HandleAllocated()) {
    // Sizing comes before redraw is switched on, so the new widths appear in the same repaint as
    // the new rows.
    if (FOwner->FAutoSizePending) FOwner->AutoSizeColumns();
    SendMessageW(FOwner->GetHandle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(FOwner->GetHandle(), nullptr, TRUE);
  }
}

// --- TListView ---

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner), FItems(Construct<TListItems>(this)) {
  // Clicks come as the window's notifications, not from our mouse handling.
  SetControlStyle(TControlStyle{csDoubleClicks});
  TListView::SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetColor(clWindow);
}

TListView::~TListView() {
  // The items and columns are held by plain pointers and freed here; ~TListItems frees each item.
  FItems.reset();
  for (TListColumn* C : FColumns) Free(C);
}

void TListView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_LISTVIEWW);
  // The table is indexed by FViewStyle, so its order must match the enum's.
  static const DWORD Styles[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  // LVS_SHAREIMAGELISTS keeps the window from destroying the image list with itself. The list
  // belongs to FSmallImages and must survive a recreated window.
  Params.Style |= Styles[FViewStyle] | LVS_SHAREIMAGELISTS;
  if (!FMultiSelect) Params.Style |= LVS_SINGLESEL;
  if (!FHideSelection) Params.Style |= LVS_SHOWSELALWAYS;
  if (!FReadOnly) Params.Style |= LVS_EDITLABELS;
  if (GetCtl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
}

void TListView::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateExtendedStyle();
  if (FSmallImages)
    SendMessageW(GetHandle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(FSmallImages->GetHandle()));
  FillWindow();
}

void TListView::DestroyWnd() {
  // Both loops call the getters for their side effect: they copy selection and widths from the
  // window into the model, from where FillWindow restores them. This must happen while the handle
  // still exists.
  for (TListItem* I : FItems->FItems) I->GetSelected();
  for (TListColumn* C : FColumns) C->GetWidth();
  TWinControl::DestroyWnd();
}

void TListView::FillWindow() {
  // While this is set, CNNotify ignores LVN_ITEMCHANGED, so refilling neither fires OnChange and
  // OnSelectItem nor overwrites FSelected. It also puts off column sizing until all rows are in.
  FFilling = true;
  for (size_t I = 0; I < FColumns.size(); ++I) WindowInsertColumn(static_cast<int>(I), FColumns[I]);
  for (size_t I = 0; I < FItems->FItems.size(); ++I) {
    TListItem* Item = FItems->FItems[I];
    WindowInsertItem(static_cast<int>(I), Item);
    if (Item->FSelected) Item->SetSelected(true);
  }
  FFilling = false;
  TextsChanged();
}

void TListView::TextsChanged() {
  if (FFilling || FItems->FUpdateCount > 0) {
    FAutoSizePending = true;
    return;
  }
  AutoSizeColumns();
}

void TListView::AutoSizeColumns() {
  FAutoSizePending = false;
  // New widths can show or hide a scroll bar, which resizes the client area:
  // that is no reason to size them again.
  if (!HandleAllocated() || FViewStyle != vsReport || FAutoSizing) return;
  FAutoSizing = true;
  for (size_t I = 0; I < FColumns.size(); ++I) {
    if (!FColumns[I]->FAutoSize) continue;
    // This value fits the column to its contents and header; for the last column it takes up the
    // remaining width of the view.
    SendMessageW(GetHandle(), LVM_SETCOLUMNWIDTH, I, LVSCW_AUTOSIZE_USEHEADER);
    // The caption's own room: its text between the header's margins (some
    // list views leave a pixel too few, and the caption ends in an ellipsis).
    const int Caption = CaptionWidth(static_cast<int>(I));
    if (SendMessageW(GetHandle(), LVM_GETCOLUMNWIDTH, I, 0) < Caption)
      SendMessageW(GetHandle(), LVM_SETCOLUMNWIDTH, I, Caption);
  }
  FAutoSizing = false;
}

int TListView::CaptionWidth(int Index) {
  const HWND Header = reinterpret_cast<HWND>(SendMessageW(GetHandle(), LVM_GETHEADER, 0, 0));
  if (!Header) return 0;
  const std::wstring Text = Utf8ToWide(FColumns[static_cast<size_t>(Index)]->FCaption);
  HDC DC = GetDC(Header);
  // A fresh DC does not have the header's font, so it must be selected before measuring. The old
  // font goes back in before the DC is released.
  HGDIOBJ Old = SelectObject(DC, reinterpret_cast<HFONT>(SendMessageW(Header, WM_GETFONT, 0, 0)));
  SIZE Size{};
  GetTextExtentPoint32W(DC, Text.c_str(), static_cast<int>(Text.size()), &Size);
  SelectObject(DC, Old);
  ReleaseDC(Header, DC);
  // Six edge widths are added for the margins: with an edge of 2 pixels, a 50-pixel caption needs
  // 62.
  return Size.cx + 6 * GetSystemMetrics(SM_CXEDGE);
}

void TListView::UpdateExtendedStyle() {
  if (!HandleAllocated()) return;
  DWORD Ex = 0;
  if (FRowSelect) Ex |= LVS_EX_FULLROWSELECT;
  if (FGridLines) Ex |= LVS_EX_GRIDLINES;
  // The mask names both bits, so an option that was turned off is cleared, while other extended
  // styles stay untouched.
  SendMessageW(GetHandle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, Ex);
}

void TListView::WindowInsertColumn(int Index, TListColumn* Column) {
  if (!HandleAllocated()) return;
  std::wstring W = Utf8ToWide(Column->FCaption);
  LVCOLUMNW C{};
  C.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  C.pszText = W.data();
  C.cx = Column->FWidth;
  C.fmt = FormatOf(Column->FAlignment);
  SendMessageW(GetHandle(), LVM_INSERTCOLUMNW, Index, reinterpret_cast<LPARAM>(&C));
  TextsChanged();
}

void TListView::WindowInsertItem(int Index, TListItem* Item) {
  if (!HandleAllocated()) return;
  std::wstring W = Utf8ToWide(Item->FCaption);
  LVITEMW I{};
  I.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
  I.iItem = Index;
  I.pszText = W.data();
  // The row carries its item's address, by which CustomSort recognizes rows.
  I.lParam = reinterpret_cast<LPARAM>(Item);
  I.iImage = Item->FImageIndex;
  SendMessageW(GetHandle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&I));
  WindowUpdateItem(Item);
}

void TListView::WindowUpdateItem(TListItem* Item) {
  if (!HandleAllocated()) return;
  int Index = Item->GetIndex();
  // An item outside the list has no row to update.
  if (Index < 0) return;
  auto SetText = [&](int Sub, const std::string& S) {
    std::wstring W = Utf8ToWide(S);
    LVITEMW I{};
    I.iSubItem = Sub;
    I.pszText = W.data();
    SendMessageW(GetHandle(), LVM_SETITEMTEXTW, Index, reinterpret_cast<LPARAM>(&I));
  };
  SetText(0, Item->FCaption);
  int Subs = Item->FSubItems->GetCount();
  // Columns beyond the item's sub-items are written as empty text, so what a removed sub-item
  // showed does not stay. With 4 columns and 2 sub-items, Cols is max(3, 2) = 3: sub-items 1 and 2
  // get their strings and 3 is blanked.
  int Cols = std::max(GetColumnCount() - 1, Subs);
  for (int S = 0; S < Cols; ++S) SetText(S + 1, S < Subs ? Item->FSubItems->GetStrings(S) : "");
  LVITEMW I{};
  I.mask = LVIF_IMAGE;
  I.iItem = Index;
  I.iImage = Item->FImageIndex;
  SendMessageW(GetHandle(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&I));
  TextsChanged();
}

TListColumn* TListView::AddColumn() {
  TListColumn* C = Construct<TListColumn>(this);
  FColumns.push_back(C);
  WindowInsertColumn(static_cast<int>(FColumns.size()) - 1, C);
  return C;
}

void TListView::ClearColumns() {
  while (!FColumns.empty()) {
    // Columns go from the last to the first, so size() - 1 is the right index in the window at
    // each step.
    if (HandleAllocated()) SendMessageW(GetHandle(), LVM_DELETECOLUMN, static_cast<WPARAM>(FColumns.size() - 1), 0);
    Free(FColumns.back());
    FColumns.pop_back();
  }
}

void TListView::SetViewStyle(TViewStyle Value) {
  if (FViewStyle == Value) return;
  FViewStyle = Value;
  if (HandleAllocated()) {
    static const DWORD Styles[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    LONG_PTR S = GetWindowLongPtrW(GetHandle(), GWL_STYLE);
    // The view type is switched in the live window by replacing only the LVS_TYPEMASK bits. No
    // recreation is needed, unlike for SetMultiSelect, SetHideSelection and SetReadOnly.
    SetWindowLongPtrW(GetHandle(), GWL_STYLE, (S & ~LVS_TYPEMASK) | Styles[Value]);
  }
  TextsChanged();
}

void TListView::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  RecreateWnd();
}

void TListView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  UpdateExtendedStyle();
}

void TListView::SetGridLines(bool Value) {
  FGridLines = Value;
  UpdateExtendedStyle();
}

void TListView::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RecreateWnd();
}

void TListView::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  RecreateWnd();
}

void TListView::SetSmallImages(TCustomImageList* Value) {
  // The old list must stop notifying this view before the new one is stored. The notification lets
  // the view drop its pointer when the image list is freed first.
  if (FSmallImages) FSmallImages->RemoveFreeNotification(this);
  FSmallImages = Value;
  if (Value) Value->FreeNotification(this);
  if (HandleAllocated())
    SendMessageW(GetHandle(), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(Value ? Value->GetHandle() : nullptr));
}

void TListView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSmallImages) SetSmallImages(nullptr);
}

TListItem* TListView::GetSelected() {
  if (HandleAllocated()) {
    // Searching from -1 starts before the first row, so with several selected the topmost index is
    // returned, as in the loop used without a window.
    int I = static_cast<int>(SendMessageW(GetHandle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return I >= 0 ? FItems->GetItem(I) : nullptr;
  }
  for (TListItem* I : FItems->FItems)
    if (I->FSelected) return I;
  return nullptr;
}

void TListView::SetSelected(TListItem* Value) {
  // The old selection is cleared first, so exactly one item, or none for nullptr, ends up
  // selected.
  ClearSelection();
  if (Value) {
    Value->SetSelected(true);
    Value->SetFocused(true);
    Value->MakeVisible();
  }
}

int TListView::GetItemIndex() {
  TListItem* S = GetSelected();
  return S ? S->GetIndex() : -1;
}

void TListView::SetItemIndex(int Value) {
  SetSelected(Value >= 0 && Value < FItems->GetCount() ? FItems->GetItem(Value) : nullptr);
}

int TListView::GetSelCount() {
  if (HandleAllocated()) return static_cast<int>(SendMessageW(GetHandle(), LVM_GETSELECTEDCOUNT, 0, 0));
  return static_cast<int>(
      std::count_if(FItems->FItems.begin(), FItems->FItems.end(), [](TListItem* I) { return I->FSelected; }));
}

void TListView::ClearSelection() {
  for (TListItem* I : FItems->FItems) I->FSelected = false;
  if (HandleAllocated()) {
    LVITEMW I{};
    // The state stays 0 under this mask, which clears the selected bit, and index -1 applies it to
    // all rows.
    I.stateMask = LVIS_SELECTED;
    SendMessageW(GetHandle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&I));
  }
}

void TListView::SelectAll() {
  if (!FMultiSelect) return;
  for (TListItem* I : FItems->FItems) I->SetSelected(true);
}

namespace {
int CALLBACK ByPosition(LPARAM A, LPARAM B, LPARAM Map) {
  auto* M = reinterpret_cast<std::map<LPARAM, int>*>(Map);
  // Positions are small and never negative, so the difference cannot overflow.
  return (*M)[A] - (*M)[B];
}
}  // namespace

bool TListView::CustomSort(const TLVCompare& Compare, std::intptr_t Data) {
  auto& L = FItems->FItems;
  std::stable_sort(L.begin(), L.end(), [&](TListItem* A, TListItem* B) { return Compare(A, B, Data) < 0; });
  if (HandleAllocated()) {
    // The window is not given Compare but the finished order. If X, Y, Z become Z, X, Y, the map
    // holds Z = 0, X = 1, Y = 2, and ByPosition(X, Z) = 1 puts X after Z. As positions are unique,
    // items that compare equal cannot end up in a different order in the window. Pos may be a
    // local because SendMessageW returns only when the sort is done.
    std::map<LPARAM, int> Pos;
    for (size_t I = 0; I < L.size(); ++I) Pos[reinterpret_cast<LPARAM>(L[I])] = static_cast<int>(I);
    SendMessageW(GetHandle(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&Pos), reinterpret_cast<LPARAM>(ByPosition));
  }
  return true;
}

bool TListView::AlphaSort() {
  return CustomSort(
      [this](TListItem* A, TListItem* B, std::intptr_t) {
        // A handler that leaves R alone reports the two items as equal, and they keep their order.
        int R = 0;
        if (OnCompare)
          OnCompare(this, A, B, 0, R);
        else
          R = AnsiCompareText(A->GetCaption(), B->GetCaption());
        return R;
      },
      0);
}

TListItem* TListView::FindCaption(int StartIndex, const std::string& Value, bool Partial, bool Inclusive, bool Wrap) {
  int N = FItems->GetCount();
  if (N == 0) return nullptr;
  int I = Inclusive ? StartIndex : StartIndex + 1;
  // At most N items are tried, so a wrapping search ends. With 5 items, StartIndex 3, Wrap set and
  // Inclusive not, the order is 4, 0, 1, 2, 3: the start item comes last.
  for (int Step = 0; Step < N; ++Step, ++I) {
    if (I >= N) {
      if (!Wrap) return nullptr;
      I = 0;
    }
    if (I < 0) I = 0;
    const std::string& C = FItems->GetItem(I)->GetCaption();
    if (Partial ? AnsiSameText(C.substr(0, Value.size()), Value) : AnsiSameText(C, Value)) return FItems->GetItem(I);
  }
  return nullptr;
}

void TListView::CNNotify(TMessage& Message) {
  auto* Hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  switch (Hdr->code) {
    case LVN_COLUMNCLICK: {
      auto* NV = reinterpret_cast<NMLISTVIEW*>(Hdr);
      if (NV->iSubItem >= 0 && NV->iSubItem < GetColumnCount()) OnColumnClick(this, GetColumn(NV->iSubItem));
      break;
    }
    case LVN_ITEMCHANGED: {
      auto* NV = reinterpret_cast<NMLISTVIEW*>(Hdr);
      // The range check also covers -1, which stands for all rows and names no single item.
      if (FFilling || NV->iItem < 0 || NV->iItem >= FItems->GetCount()) break;
      TListItem* Item = FItems->GetItem(NV->iItem);
      if (NV->uChanged & LVIF_STATE) {
        bool Was = (NV->uOldState & LVIS_SELECTED) != 0, Is = (NV->uNewState & LVIS_SELECTED) != 0;
        Item->FSelected = Is;
        // A change of focus is a state change too, so OnSelectItem fires only when the selected
        // bit flips, while OnChange fires for each state change.
        if (Was != Is) OnSelectItem(this, Item, Is);
        OnChange(this, Item, ctState);
      }
      break;
    }
    case NM_DBLCLK:
      DblClick();
      break;
    case NM_CLICK:
      Click();
      break;
    case LVN_ENDLABELEDITW: {
      auto* DI = reinterpret_cast<NMLVDISPINFOW*>(Hdr);
      // pszText is null when the user cancels the edit, and the caption then stays as it was.
      if (!DI->item.pszText || DI->item.iItem < 0 || DI->item.iItem >= FItems->GetCount()) break;
      std::string S = WideToUtf8(DI->item.pszText);
      TListItem* Item = FItems->GetItem(DI->item.iItem);
      OnEdited(this, Item, S);
      Item->FCaption = S;
      // The result 0 keeps the window from storing the typed text itself; WindowUpdateItem writes
      // the item's caption instead.
      Message.Result = 0;
      WindowUpdateItem(Item);
      return;
    }
    default:
      break;
  }
  Message.Result = 0;
}

void TListView::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY) {
    CNNotify(Message);
    return;
  }
  TWinControl::Dispatch(Message);
  // The last automatic column fills the new width.
  if (Message.Msg == WM_SIZE) TextsChanged();
}
