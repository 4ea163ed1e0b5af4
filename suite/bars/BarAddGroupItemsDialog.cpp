/*
 * Lets the user pick groups and items to add to a bar group, in a modal dialog with an owner-drawn
 * list. The constructor reads the layout, then fills the list from the group's manager: the other
 * groups first, then each category that has items to show, under header entries. An entry's
 * attached object tells the list how to draw it and is what the dialog hands back after OK. The
 * list paints its whole area itself, including the space below the last entry.
 */
#include "suite/bars/BarAddGroupItemsDialog.h"

#include <algorithm>

#include "framework/ClassRegistry.h"
#include "framework/Font.h"
#include "framework/Messages.h"
#include "framework/OwnedObject.h"
#include "framework/Published.h"
#include "framework/Unicode.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarComponents.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/common/cxGraphicsRoutines.h"

SONVELT_PUBLISHED(TdxBarAddGroupItemsList, P) {
  P.Boolean("MultiSelect", &TdxBarAddGroupItemsList::GetMultiSelect, &TdxBarAddGroupItemsList::SetMultiSelect)
      .Default(false);
}

namespace {
constexpr char HeaderMark = '~';

void DrawLine(HDC DC, RECT R, const std::string& Text, UINT Format = 0) {
  const std::wstring W = Utf8ToWide(Text);
  // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand in a caption
  // as it is instead of underlining the next letter.
  DrawTextW(DC, W.c_str(), static_cast<int>(W.size()), &R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | Format);
}
}  // namespace

// ---- the list

void TdxBarAddGroupItemsList::CreateParams(TCreateParams& Params) {
  TListBox::CreateParams(Params);
  // Owner drawing leaves the strings to the program unless LBS_HASSTRINGS is set; with it the list
  // box still stores the text.
  Params.Style = (Params.Style & ~WS_HSCROLL) | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
  // The entries are split at the middle: a new width redraws them all.
  Params.WindowClass.style |= CS_HREDRAW;
}

void TdxBarAddGroupItemsList::CreateWnd() {
  TListBox::CreateWnd();
  // Heights belong to the window, so they are set again whenever a new one is created.
  Remeasure();
}

void TdxBarAddGroupItemsList::Remeasure() {
  // Without a window there is nothing to set yet; CreateWnd calls again once there is one.
  if (!HandleAllocated()) return;
  const int Height = EntryHeight();
  // With variable heights the message sets one entry at a time, by index.
  for (int I = 0; I < GetItems()->GetCount(); ++I)
    SendMessageW(GetHandle(), LB_SETITEMHEIGHT, I, MAKELPARAM(Height, 0));
}

int TdxBarAddGroupItemsList::EntryHeight() {
  SIZE S{0, 0};
  // The sample has a capital and a descender, so the height suits ordinary text; 2 pixels are
  // added to it.
  MeasureTextInFont(GetFont(), "Qq", 0, S);
  return S.cy + 2;
}

void TdxBarAddGroupItemsList::DrawEntry(const DRAWITEMSTRUCT& Item) {
  const int Index = static_cast<int>(Item.itemID);
  // An empty list box can ask for drawing with itemID -1, for instance to show the focus.
  if (Index < 0 || Index >= GetItems()->GetCount()) return;
  HDC DC = Item.hDC;
  RECT R = Item.rcItem;
  HGDIOBJ OldFont = SelectObject(DC, GetFont()->GetHandle());
  SetBkMode(DC, OPAQUE);
  const std::string Text = GetItems()->GetStrings(Index);
  auto* Object = dynamic_cast<TdxBarComponent*>(GetItems()->GetObjects(Index));
  // A header is an entry without object: an item whose caption begins with the
  // mark is still an item.
  if (!Object) {
    SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(DC, GetSysColor(COLOR_BTNFACE));
    FillRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
    // The mark stays in the stored string and is left out only when drawing.
    const std::string Title = !Text.empty() && Text[0] == HeaderMark ? Text.substr(1) : Text;
    DrawLine(DC, RECT{R.left + 2, R.top + 1, R.right, R.bottom}, Title);
    SelectObject(DC, OldFont);
    return;
  }
  const bool Selected = (Item.itemState & ODS_SELECTED) != 0;
  const bool Member = FGroup && FGroup->IndexOfMember(Object) >= 0;
  // A member is greyed out the same whether it is selected or not.
  const int Back = Selected && !Member ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  const int Fore = Member ? COLOR_BTNFACE : Selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
  FillRect(DC, &R, GetSysColorBrush(Back));
  SetBkColor(DC, GetSysColor(Back));
  SetTextColor(DC, GetSysColor(Fore));
  const std::string Indented = "   " + Text;
  if (auto* BarItem = dynamic_cast<TdxBarItem*>(Object)) {
    // An item shows its caption in the left half and its component name in the right. In an entry
    // from 0 to 200 the divider is at 100 and the name starts at 103. A group has just its name,
    // over the full width.
    const int Middle = (R.left + R.right) / 2;
    DrawLine(DC, RECT{R.left, R.top, Middle, R.bottom}, Indented);
    RECT Divider{Middle, R.top, Middle + 1, R.bottom};
    FillRect(DC, &Divider, GetSysColorBrush(Selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawLine(DC, RECT{Middle + 3, R.top + 1, R.right, R.bottom}, BarItem->GetName());
  } else {
    DrawLine(DC, R, Indented);
  }
  SelectObject(DC, OldFont);
}

// Covers the strip between the last entry and the bottom of the window, which the list box does
// not draw itself. An empty list is filled from the top; when the entries reach the bottom edge,
// nothing is drawn.
void TdxBarAddGroupItemsList::FillBelowEntries(HDC DC) {
  RECT Client;
  ::GetClientRect(GetHandle(), &Client);
  const int Count = GetItems()->GetCount();
  if (Count > 0) {
    RECT Last{};
    SendMessageW(GetHandle(), LB_GETITEMRECT, Count - 1, reinterpret_cast<LPARAM>(&Last));
    Client.top = std::max(Client.top, Last.bottom);
  }
  if (Client.top < Client.bottom) FillRect(DC, &Client, GetSysColorBrush(COLOR_BTNFACE));
}

void TdxBarAddGroupItemsList::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM:
      if (Message.LParam) DrawEntry(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = TRUE;
      return;
    case WM_ERASEBKGND:
      // The entries and the face below them cover everything.
      Message.Result = 1;
      return;
    case WM_PAINT: {
      // The inherited painting goes first and finishes its own paint cycle, so the strip below is
      // drawn through a separate device context.
      TListBox::Dispatch(Message);
      HDC DC = GetDC(GetHandle());
      FillBelowEntries(DC);
      ReleaseDC(GetHandle(), DC);
      return;
    }
    default:
      break;
  }
  TListBox::Dispatch(Message);
}

// ---- the dialog

TfrmAddGroupItems::TfrmAddGroupItems(TdxBarGroup* Group) : TdxBarDialogForm(nullptr) {
  // Named here, so that the linker keeps the list class the form text names.
  RegisterClass(TdxBarAddGroupItemsList::StaticClass());
  // Creates the controls that the LayoutPart calls then look up by name, so it has to come before
  // them and after the class is registered.
  ReadLayout("BarAddGroupItemsDialog");
  FList = LayoutPart<TdxBarAddGroupItemsList>("lbGroupItems");
  FOk = LayoutPart<TButton>("btnOk");
  FCancel = LayoutPart<TButton>("btnCancel");
  // The list needs the group to grey out entries that are already members.
  FList->SetGroup(Group);
  Fill(Group);
}

namespace {
// A group made at run time may not know its manager: the one of its owner that
// lists it.
TdxBarManager* ManagerOf(TdxBarGroup* Group) {
  if (!Group) return nullptr;
  if (TdxBarManager* M = Group->GetBarManager()) return M;
  TComponent* Owner = Group->GetOwner();
  for (int I = 0; Owner && I < Owner->GetComponentCount(); ++I)
    if (auto* M = dynamic_cast<TdxBarManager*>(Owner->GetComponent(I)); M && M->IndexOfGroup(Group) >= 0) return M;
  return nullptr;
}
}  // namespace

void TfrmAddGroupItems::Fill(TdxBarGroup* Group) {
  TdxBarManager* Manager = ManagerOf(Group);
  // Without a manager the list stays empty, but the dialog can still be shown.
  if (!Manager) return;
  GetFont()->Assign(Manager->GetFont());
  TStrings* Items = FList->GetItems();
  Items->BeginUpdate();
  // A count of 1 leaves no other group to offer, so the heading is left out too.
  if (Manager->GroupCount() > 1) {
    Items->Add(std::string(1, HeaderMark) + "< Groups >");
    for (int I = 0; I < Manager->GroupCount(); ++I)
      if (TdxBarGroup* Other = Manager->GroupByIndex(I); Other != Group) Items->AddObject(Other->GetName(), Other);
  }
  TdxBarManagerCategories* Categories = Manager->GetCategories();
  for (int C = 0; Categories && C < Categories->GetCount(); ++C) {
    std::vector<TdxBarItem*> Shown;
    // A category without shown items gets no header.
    if (Manager->GetShownItemsOfCategory(C, Shown) == 0) continue;
    Items->Add(HeaderMark + Categories->GetStrings(C));
    // The list holds only pointers to the items.
    for (TdxBarItem* Item : Shown) Items->AddObject(Item->GetCaption(), Item);
  }
  Items->EndUpdate();
  // Comes last because the height depends on the font set above and has to reach each entry just
  // added.
  FList->Remeasure();
}

void TfrmAddGroupItems::SelectedObjects(std::vector<TdxBarComponent*>& List) {
  for (int I = 0; I < FList->GetItems()->GetCount(); ++I)
    if (FList->GetSelected(I)) List.push_back(dynamic_cast<TdxBarComponent*>(FList->GetItems()->GetObjects(I)));
}

// Returns true only after OK; otherwise List is left as it was. Chosen objects are appended in
// list order, after anything List already holds.
bool ShowAddGroupItemsDialog(TdxBarGroup* Group, std::vector<TdxBarComponent*>& List) {
  TOwned<TfrmAddGroupItems> Dialog(Construct<TfrmAddGroupItems>(Group));
  if (Dialog->ShowModal() != mrOk) return false;
  // The selection is read while the dialog still exists, since its list control goes with it.
  Dialog->SelectedObjects(List);
  return true;
}
