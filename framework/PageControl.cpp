/*
 * Keeps an ordered list of pages in step with the tabs of a Win32 tab control. FPages and
 * FActivePage are the master state, and UpdateTabs rebuilds the window's tabs from them once a
 * handle exists. A sheet joins or leaves through SetPageControl, which calls RemovePage and
 * InsertPage so that the list and the sheet's back pointer change together. Page indexes count
 * every sheet while tab indexes count only those with a visible tab, so GetTabIndex and PageForTab
 * translate between the two. Page changes from code go through SetActivePage, while clicks arrive
 * in Dispatch as notifications.
 */
#include "framework/PageControl.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/Form.h"
#include "framework/Unicode.h"

// --- TTabSheet ---

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(GetControlStyle() + csAcceptsControls + csParentBackground);
  SetAlign(alClient);
  // A new sheet stays hidden until ShowActivePage finds it to be the active one.
  SetVisible(false);
  SetParentColor(true);
}

void TTabSheet::BeforeDestruction() {
  // Leaving the control first keeps FPages and FActivePage from pointing at a destroyed sheet.
  SetPageControl(nullptr);
  TWinControl::BeforeDestruction();
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  if (FPageControl) FPageControl->RemovePage(this);
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

int TTabSheet::GetPageIndex() const {
  if (!FPageControl) return -1;
  auto& L = FPageControl->FPages;
  return static_cast<int>(std::find(L.begin(), L.end(), this) - L.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (!FPageControl) return;
  auto& L = FPageControl->FPages;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  // The limit is the size after the sheet was taken out: with A, B, C, moving A to 5 clamps to 2
  // and gives B, C, A.
  Value = std::clamp(Value, 0, static_cast<int>(L.size()));
  L.insert(L.begin() + Value, this);
  FPageControl->UpdateTabs();
}

// Counts the visible tabs ahead of this one: with A shown, B hidden and C shown, C gets 1 and B
// gets -1.
int TTabSheet::GetTabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  int N = 0;
  for (TTabSheet* P : FPageControl->FPages) {
    if (P == this) return N;
    if (P->FTabVisible) ++N;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->UpdateTabs();
}

void TTabSheet::Dispatch(TMessage& Message) {
  TWinControl::Dispatch(Message);
  if (Message.Msg == CM_TEXTCHANGED && FPageControl) FPageControl->UpdateTabs();
}

// --- TPageControl ---

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(TControlStyle{csDoubleClicks});
  TPageControl::SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetParentColor(true);
}

void TPageControl::BeforeDestruction() {
  // With the back pointers cleared, a sheet destroyed later returns early from
  // SetPageControl(nullptr) and does not call into this control.
  for (TTabSheet* P : FPages) P->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
  TWinControl::BeforeDestruction();
}

void TPageControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_TABCONTROLW);
  Params.Style |= WS_CLIPCHILDREN;
}

void TPageControl::CreateWnd() {
  TWinControl::CreateWnd();
  // Pages added before the window existed are only in FPages, because UpdateTabs does nothing
  // without a handle.
  UpdateTabs();
}

void TPageControl::AdjustClientRect(RECT& Rect) {
  if (HandleAllocated()) {
    SendMessageW(GetHandle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&Rect));
  } else {
    // Without a window the tab strip and border are estimated: 0, 0, 289, 193 becomes 4, 28, 285,
    // 189.
    Rect.top += 24;
    InflateRect(&Rect, -4, -4);
  }
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  // The tab must exist before SetActivePage can select it.
  UpdateTabs();
  if (!FActivePage) SetActivePage(Page);
}

void TPageControl::RemovePage(TTabSheet* Page) {
  // The successor is sought before the erase, since FindNextPage starts from the page's position
  // in the list. The search wraps round, so a sole visible page finds itself, which the next line
  // turns into null.
  TTabSheet* Next = FActivePage == Page ? FindNextPage(Page, true, true) : FActivePage;
  if (Next == Page) Next = nullptr;
  FPages.erase(std::remove(FPages.begin(), FPages.end(), Page), FPages.end());
  Page->FPageControl = nullptr;
  if (FActivePage == Page) FActivePage = nullptr;
  UpdateTabs();
  SetActivePage(Next);
}

TTabSheet* TPageControl::PageForTab(int TabIndex) const {
  // The test for a negative index matters because hidden pages report -1 and would otherwise match
  // when no tab is selected.
  for (TTabSheet* P : FPages)
    if (P->GetTabIndex() == TabIndex && TabIndex >= 0) return P;
  return nullptr;
}

void TPageControl::UpdateTabs() {
  if (!HandleAllocated()) return;
  HWND H = GetHandle();
  SendMessageW(H, TCM_DELETEALLITEMS, 0, 0);
  int N = 0;
  for (TTabSheet* P : FPages) {
    if (!P->FTabVisible) continue;
    std::wstring W = Utf8ToWide(P->GetText());
    TCITEMW Item{};
    Item.mask = TCIF_TEXT;
    Item.pszText = W.data();
    SendMessageW(H, TCM_INSERTITEMW, N++, reinterpret_cast<LPARAM>(&Item));
  }
  // Deleting the items also lost the selection, so it is set again from FActivePage.
  if (FActivePage) SendMessageW(H, TCM_SETCURSEL, FActivePage->GetTabIndex(), 0);
  Realign();
}

void TPageControl::FollowWithFocus(TTabSheet* Old) {
  // A focus left on a page that hides would be lost: it goes to the first tab
  // stop of the page shown, or to the tabs.
  TCustomForm* Form = ::GetParentForm(this);
  TWinControl* Active = Form ? Form->GetActiveControl() : nullptr;
  if (!Old || !Active || !Old->ContainsControl(Active) || !Form->GetActive()) return;
  TWinControl* First = FActivePage ? FActivePage->FindNextControl(nullptr, true, true, false) : nullptr;
  if (First && First->CanFocus())
    First->SetFocus();
  else if (CanFocus())
    SetFocus();
}

bool TPageControl::TakesPageKeys() {
  if (!IsShowing() || !GetEnabled()) return false;
  // The inner window of a control (a combo box's edit) speaks for it.
  HWND Wnd = GetFocus();
  while (Wnd && !FindControl(Wnd)) Wnd = ::GetParent(Wnd);
  TWinControl* Focus = FindControl(Wnd);
  if (!Focus) return false;
  if (ContainsControl(Focus)) return true;
  // Focus outside every page control: the form's first one turns.
  if (::GetParentForm(Focus) != ::GetParentForm(this)) return false;
  // Focus inside another page control leaves the keys to that one.
  for (TControl* C = Focus; C; C = C->GetParent())
    if (dynamic_cast<TPageControl*>(C)) return false;
  return true;
}

void TPageControl::ShowActivePage() {
  for (TTabSheet* P : FPages) P->SetVisible(P == FActivePage);
  if (FActivePage) FActivePage->BringToFront();
}

// Null leaves no page active, and a sheet of another control is ignored. TCM_SETCURSEL sends no
// TCN_SELCHANGE, so OnChange does not fire from here.
void TPageControl::SetActivePage(TTabSheet* Value) {
  if (Value && Value->FPageControl != this) return;
  TTabSheet* Old = FActivePage;
  FActivePage = Value;
  // The new page must be visible before FollowWithFocus looks for a control on it that can take
  // the focus.
  ShowActivePage();
  if (Old != Value) FollowWithFocus(Old);
  if (HandleAllocated()) SendMessageW(GetHandle(), TCM_SETCURSEL, Value ? Value->GetTabIndex() : -1, 0);
  Realign();
}

int TPageControl::GetActivePageIndex() const { return FActivePage ? FActivePage->GetPageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  // An index out of range deactivates the current page instead of being clamped.
  SetActivePage(Value >= 0 && Value < GetPageCount() ? FPages[static_cast<size_t>(Value)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurrentPage, bool GoForward, bool CheckTabVisible) {
  int N = GetPageCount();
  if (N == 0) return nullptr;
  auto It = std::find(FPages.begin(), FPages.end(), CurrentPage);
  // For a page not in the list, the start is chosen so that the first step lands on an end: with
  // three pages, forward goes from 2 to 0 and backward from 0 to 2.
  int Start = It == FPages.end() ? (GoForward ? N - 1 : 0) : static_cast<int>(It - FPages.begin());
  int I = Start;
  for (int Step = 0; Step < N; ++Step) {
    I = GoForward ? (I + 1) % N : (I - 1 + N) % N;
    if (!CheckTabVisible || FPages[static_cast<size_t>(I)]->FTabVisible) return FPages[static_cast<size_t>(I)];
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward) {
  TTabSheet* P = FindNextPage(FActivePage, GoForward, true);
  if (!P || P == FActivePage) return;
  bool Allow = true;
  OnChanging(this, Allow);
  if (!Allow) return;
  SetActivePage(P);
  OnChange(this);
}

void TPageControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY) {
    // Ctrl+Tab and Ctrl+PageDown turn to the next page, with Shift or PageUp back.
    const bool Ctrl = GetKeyState(VK_CONTROL) < 0;
    const WORD Key = static_cast<WORD>(Message.WParam);
    if (Ctrl && (Key == VK_TAB || Key == VK_NEXT || Key == VK_PRIOR) && TakesPageKeys()) {
      const bool Forward = Key == VK_TAB ? GetKeyState(VK_SHIFT) >= 0 : Key == VK_NEXT;
      SelectNextPage(Forward);
      Message.Result = 1;
      return;
    }
  }
  if (Message.Msg == CN_NOTIFY) {
    auto* Hdr = reinterpret_cast<NMHDR*>(Message.LParam);
    Message.Result = 0;
    if (Hdr->code == static_cast<UINT>(TCN_SELCHANGING)) {
      bool Allow = true;
      OnChanging(this, Allow);
      // A nonzero result makes the tab control keep its current tab.
      Message.Result = Allow ? 0 : 1;
    } else if (Hdr->code == static_cast<UINT>(TCN_SELCHANGE)) {
      int Tab = static_cast<int>(SendMessageW(GetHandle(), TCM_GETCURSEL, 0, 0));
      TTabSheet* Old = FActivePage;
      // The tab control has already moved its selection, so the page is set directly without
      // selecting the tab again.
      FActivePage = PageForTab(Tab);
      ShowActivePage();
      if (Old != FActivePage) FollowWithFocus(Old);
      OnChange(this);
    }
    return;
  }
  TWinControl::Dispatch(Message);
}
