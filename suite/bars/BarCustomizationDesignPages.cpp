// The Customize dialog's pages for a designed manager: every command with its
// name, caption, link count and shortcut, and the groups with their members.
#include <algorithm>
#include <vector>

#include "framework/Action.h"
#include "framework/Button.h"
#include "framework/Menus.h"
#include "framework/Messages.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/Published.h"
#include "framework/Unicode.h"
#include "suite/bars/BarAddGroupItemsDialog.h"
#include "suite/bars/BarComponents.h"
#include "suite/bars/BarCustomizationForm.h"
#include "suite/bars/BarCustomizationLists.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/common/cxGraphicsRoutines.h"

namespace {
// Measures in whatever font is selected into DC, so a caller selects the list's font first, as
// FillAllCommands does; otherwise the columns would not fit the drawn text.
int TextWidth(HDC DC, const std::string& Text) {
  SIZE S{};
  TextExtentOfString(DC, Text, S);
  return S.cx;
}

// Shared by the measuring in FillAllCommands and the drawing in DrawAllCommandsRow, so the column
// is as wide as the text it shows, for example "3 link(s)".
std::string LinksText(TdxBarItem* Item) { return std::to_string(Item->LinkCount()) + " link(s)"; }

// The 100 by 100 bounds are only a starting size, since Align fits the list into Parent. Parent
// comes last, when the other settings are in place.
TdxBarCustomizationListBox* PlaceList(TComponent* Owner, TWinControl* Parent, TAlign Align, bool MultiSelect) {
  auto* L = TdxBarCustomizationListBox::Create(Owner);
  L->SetBounds(0, 0, 100, 100);
  L->SetAlign(Align);
  L->SetMultiSelect(MultiSelect);
  L->SetParent(Parent);
  return L;
}

// A tool button: enabled and run by its action, but showing its own symbol with
// the action's hint (its caption when it has none) as its hint.
class TSymbolButton : public TButton {
  SONVELT_CLASS(TSymbolButton, TButton)
public:
  explicit TSymbolButton(TComponent* AOwner) : TButton(AOwner) {}
  std::string Symbol;

protected:
  void ActionChange(TObject* Sender, bool CheckDefaults) override {
    // The base class runs first because it may take over the action's caption; Symbol is then
    // written over it. Symbol must therefore be set before the action is assigned, or the button
    // would show an empty caption.
    TButton::ActionChange(Sender, CheckDefaults);
    if (auto* A = dynamic_cast<TCustomAction*>(Sender)) SetHint(A->GetHint().empty() ? A->GetCaption() : A->GetHint());
    SetCaption(Symbol);
  }
};

// A row of tool buttons for Actions (add, delete, up, down) along the top of Parent.
void PlaceActionButtons(TComponent* Owner, TWinControl* Parent, std::initializer_list<TAction*> Actions) {
  TPanel* Bar = TPanel::Create(Owner);
  Bar->SetBevelOuter(bvNone);
  Bar->SetCaption("");
  Bar->SetBounds(0, 0, 100, 26);
  Bar->SetAlign(alTop);
  Bar->SetParent(Parent);
  // The symbols are matched to Actions by position, so a caller passes at most four actions, in
  // this order.
  const char* Symbols[] = {"+", "X", "\u2191", "\u2193"};
  // Each button is 24 wide and the step is 26, which leaves a gap of 2: four buttons start at 2,
  // 28, 54 and 80.
  int Left = 2, I = 0;
  for (TAction* A : Actions) {
    auto* B = TSymbolButton::Create(Owner);
    B->Symbol = Symbols[I++];
    B->SetBounds(Left, 2, 24, 22);
    B->SetParent(Bar);
    B->SetAction(A);
    B->SetShowHint(true);
    Left += 26;
  }
}
// A list of named components told to synchronize: the object in WParam renamed
// (its row in LParam), or with none every one of the Count objects anew.
template <typename TAt>
void SynchronizeNamedList(TListBox* ListBox, const TMessage& Message, int Count, TAt At) {
  // A WParam of 0 casts to null and so leads to the refill below. With an object only the text of
  // its row changes, which leaves the other rows and the selection alone; LParam must then be a
  // valid row.
  if (auto* Renamed = dynamic_cast<TComponent*>(reinterpret_cast<TObject*>(Message.WParam))) {
    ListBox->GetItems()->SetStrings(static_cast<int>(Message.LParam), Renamed->GetName());
    return;
  }
  // Clearing also drops the selected rows. The window procedures put them back when
  // dxWM_LB_SYNCHRONIZESELECTION arrives.
  ListBox->GetItems()->Clear();
  // The component is stored beside its name, so that later code gets from a row to its object
  // without comparing names.
  for (int I = 0; I < Count; ++I) ListBox->GetItems()->AddObject(At(I)->GetName(), At(I));
}

// Ins adds, Del deletes, Ctrl+Up and Ctrl+Down move; true when Key was one of them.
bool RunKeyAction(WORD Key, TAction* Add, TAction* Delete, TAction* Up, TAction* Down) {
  // GetKeyState sets the high bit while a key is down, which makes the returned SHORT negative.
  bool Ctrl = GetKeyState(VK_CONTROL) < 0;
  TAction* Action = Ctrl && Key == VK_UP     ? Up
                    : Ctrl && Key == VK_DOWN ? Down
                    : Key == VK_INSERT       ? Add
                    : Key == VK_DELETE       ? Delete
                                             : nullptr;
  // A disabled action does not run, but its key still counts as used. With Ctrl+Up and Up disabled
  // the result is true, so the list box does not move its own focus instead. Plain Up and Down
  // match nothing and return false, which leaves normal navigation to the list.
  if (Action && Action->GetEnabled()) Action->Execute();
  return Action != nullptr;
}
}  // namespace

void TdxBarCustomizationForm::BuildAllCommandsPage() {
  tsCommands = TTabSheet::Create(this);
  tsCommands->SetPageControl(PageControl);
  tsCommands->SetCaption(" All commands ");
  CBShowCommandsWithShortCut = TCheckBox::Create(this);
  CBShowCommandsWithShortCut->SetBounds(8, 0, 300, 24);
  CBShowCommandsWithShortCut->SetAlign(alBottom);
  CBShowCommandsWithShortCut->SetCaption("Show commands that may have a shortcut");
  // Checked before OnClick is assigned, so that this first setting cannot run the handler, which
  // refreshes LAllCommands before that list has been created.
  CBShowCommandsWithShortCut->SetChecked(true);
  CBShowCommandsWithShortCut->OnClick = Bind(this, &TdxBarCustomizationForm::CBShowCommandsWithShortCutClick);
  CBShowCommandsWithShortCut->SetParent(tsCommands);
  // The list takes the space that the bottom-aligned check box leaves.
  LAllCommands = PlaceList(this, tsCommands, alClient, true);
  // A fixed height; InitializeDesignPages fits only the two group lists to their font.
  LAllCommands->SetItemHeight(16);
  LAllCommands->OnClick = Bind(this, &TdxBarCustomizationForm::LAllCommandsClick);
}

// The actions are created before the group boxes because PlaceActionButtons needs them to exist.
// Both lists are only created and given click handlers here; their window procedures are replaced
// later, in InitializeDesignPages.
void TdxBarCustomizationForm::BuildGroupsPage() {
  tsGroups = TTabSheet::Create(this);
  tsGroups->SetPageControl(PageControl);
  tsGroups->SetCaption("Groups");
  auto Bound = [this](void (TdxBarCustomizationForm::*Method)(TObject*)) { return Bind(this, Method); };
  aAddGroup = NewCustomizationAction(this, "Add Group", Bound(&TdxBarCustomizationForm::aAddGroupExecute));
  aDeleteGroup = NewCustomizationAction(this, "Delete Group", Bound(&TdxBarCustomizationForm::aDeleteGroupExecute));
  // The hint names the key that RunKeyAction handles. An action without a hint, such as
  // aMoveUpGroup, shows its caption as the button's hint.
  aAddGroup->SetHint("Add Group (Ins)");
  aDeleteGroup->SetHint("Delete Group (Del)");
  // The tag is the direction that aMoveGroupExecute passes to MoveSelectedObjects: -1 is up and 1
  // is down. One handler thus serves both actions, and the member actions below work the same way.
  aMoveUpGroup = NewCustomizationAction(this, "Move Up Group", Bound(&TdxBarCustomizationForm::aMoveGroupExecute), -1);
  aMoveDownGroup =
      NewCustomizationAction(this, "Move Down Group", Bound(&TdxBarCustomizationForm::aMoveGroupExecute), 1);
  aAddGroupItem = NewCustomizationAction(this, "&Add...", Bound(&TdxBarCustomizationForm::aAddGroupItemExecute));
  aDeleteGroupItem = NewCustomizationAction(this, "Delete", Bound(&TdxBarCustomizationForm::aDeleteGroupItemExecute));
  aMoveUpGroupItem =
      NewCustomizationAction(this, "Move Up Item", Bound(&TdxBarCustomizationForm::aMoveGroupItemExecute), -1);
  // This one action's caption is its own name.
  aMoveDownGroupItem =
      NewCustomizationAction(this, "aMoveDownGroupItem", Bound(&TdxBarCustomizationForm::aMoveGroupItemExecute), 1);
  aMoveDownGroupItem->SetName("aMoveDownGroupItem");

  TGroupBox* Groups = TGroupBox::Create(this);
  Groups->SetCaption(" Groups ");
  Groups->SetBounds(0, 0, 172, 100);
  Groups->SetAlign(alLeft);
  Groups->SetParent(tsGroups);
  PlaceActionButtons(this, Groups, {aAddGroup, aDeleteGroup, aMoveUpGroup, aMoveDownGroup});
  lbGroups = PlaceList(this, Groups, alClient, true);
  lbGroups->OnClick = Bound(&TdxBarCustomizationForm::lbGroupsClick);

  TGroupBox* Items = TGroupBox::Create(this);
  Items->SetCaption(" Items ");
  Items->SetBounds(0, 0, 172, 100);
  // Takes the width that the left-aligned Groups box leaves.
  Items->SetAlign(alClient);
  Items->SetParent(tsGroups);
  PlaceActionButtons(this, Items, {aAddGroupItem, aDeleteGroupItem, aMoveUpGroupItem, aMoveDownGroupItem});
  lbGroupItems = PlaceList(this, Items, alClient, true);
  lbGroupItems->OnClick = Bound(&TdxBarCustomizationForm::lbGroupItemsClick);
}

// Needs both pages built. It hides them outside design mode, but the window procedures and the
// group list hook are installed in either case; only the link events depend on design mode.
void TdxBarCustomizationForm::InitializeDesignPages() {
  TdxBarManager* M = GetBarManager();
  tsCommands->SetTabVisible(InDesign());
  // The old procedure is saved before it is replaced, because AllCommandsWindowProc passes on to
  // it whatever it does not finish itself. The two group lists follow the same pattern.
  FSavedAllCommandsProc = LAllCommands->WindowProc;
  LAllCommands->WindowProc = Bind(this, &TdxBarCustomizationForm::AllCommandsWindowProc);
  tsGroups->SetTabVisible(InDesign());
  FSavedGroupsProc = lbGroups->WindowProc;
  lbGroups->WindowProc = Bind(this, &TdxBarCustomizationForm::GroupsWindowProc);
  FSavedGroupItemsProc = lbGroupItems->WindowProc;
  lbGroupItems->WindowProc = Bind(this, &TdxBarCustomizationForm::GroupItemsWindowProc);
  // Rows as high as the text; every row alike.
  SIZE S{};
  // "Qq" has both a tall letter and a descender, so its height suits any name. The 2 extra pixels
  // leave room for the 1 pixel offset at which DrawGroupRow starts the text: a text height of 13
  // gives rows of 15.
  MeasureTextInFont(lbGroups->GetFont(), "Qq", 0, S);
  lbGroups->SetItemHeight(S.cy + 2);
  lbGroupItems->SetItemHeight(S.cy + 2);
  // GroupListChanged calls the saved handler before it refreshes the list, so the manager's own
  // reaction to group changes is kept.
  FSavedGroupsChange = M->GroupList()->OnComponentListChanged;
  M->GroupList()->OnComponentListChanged = Bind(this, &TdxBarCustomizationForm::GroupListChanged);
  if (InDesign()) {
    // The link counts shown change with the links; the manager's own handlers
    // are kept and still called, and come back when the form goes.
    FSavedItemLinkAdd = M->OnItemLinkAdd;
    FSavedItemLinkChange = M->OnItemLinkChange;
    FSavedItemLinkDelete = M->OnItemLinkDelete;
    M->OnItemLinkAdd = Bind(this, &TdxBarCustomizationForm::ItemLinkAdded);
    M->OnItemLinkChange = Bind(this, &TdxBarCustomizationForm::ItemLinkChanged);
    M->OnItemLinkDelete = Bind(this, &TdxBarCustomizationForm::ItemLinkDeleted);
  }
}

void TdxBarCustomizationForm::UnhookManagerEvents() {
  TdxBarCustomCustomizationForm::UnhookManagerEvents();
  TdxBarManager* M = GetBarManager();
  // The saved handler goes back only while the current one is still this form's. A handler that
  // was installed later stays in place instead of being overwritten with an older one.
  if (M->GroupList() &&
      M->GroupList()->OnComponentListChanged == Bind(this, &TdxBarCustomizationForm::GroupListChanged))
    M->GroupList()->OnComponentListChanged = FSavedGroupsChange;
}

TdxBarCustomizationForm::~TdxBarCustomizationForm() {
  TdxBarManager* M = GetBarManager();
  // The three link events are hooked together, so the test of OnItemLinkAdd stands for all of
  // them.
  if (M && InDesign() && M->OnItemLinkAdd == Bind(this, &TdxBarCustomizationForm::ItemLinkAdded)) {
    M->OnItemLinkAdd = FSavedItemLinkAdd;
    M->OnItemLinkChange = FSavedItemLinkChange;
    M->OnItemLinkDelete = FSavedItemLinkDelete;
  }
  RestoreDesignListProcs();
}

// The lists outlive this part of the form; their messages must not reach it.
void TdxBarCustomizationForm::RestoreDesignListProcs() {
  // A saved procedure is empty until InitializeDesignPages has run, and restoring an empty one
  // would leave the list without a procedure; hence the double test. The saved values are kept, so
  // a second call only assigns them again.
  if (LAllCommands && FSavedAllCommandsProc) LAllCommands->WindowProc = FSavedAllCommandsProc;
  if (lbGroups && FSavedGroupsProc) lbGroups->WindowProc = FSavedGroupsProc;
  if (lbGroupItems && FSavedGroupItemsProc) lbGroupItems->WindowProc = FSavedGroupItemsProc;
}

// An item can appear on both pages, as a command and as a member of the selected group, so both
// lists follow the change. Kind is passed on as the Action of RefreshList, where 1 together with a
// component means that only its row is refreshed.
void TdxBarCustomizationForm::ItemsListChanged(TObject* Sender, TComponent* Component, TcxCollectionChangeKind Kind) {
  TdxBarCustomCustomizationForm::ItemsListChanged(Sender, Component, Kind);
  RefreshList(LAllCommands, Component, Kind);
  RefreshList(lbGroupItems, Component, Kind);
}

// The saved handler runs first, so the list is refreshed after the handler that was there before
// has dealt with the change.
void TdxBarCustomizationForm::GroupListChanged(TObject* Sender, TComponent* Component, TcxCollectionChangeKind Kind) {
  FSavedGroupsChange(Sender, Component, Kind);
  RefreshList(lbGroups, Component, Kind);
}

void TdxBarCustomizationForm::ItemLinkAdded(TdxBarManager* Sender, TdxBarItemLink* Link) {
  FSavedItemLinkAdd(Sender, Link);
  // Posted rather than done at once: a run of link changes then ends in one refill, and LinkCount
  // is read after the change has been completed.
  PostListRefresh(LAllCommands);
}

void TdxBarCustomizationForm::ItemLinkChanged(TdxBarManager* Sender, TdxBarItemLink* Link) {
  FSavedItemLinkChange(Sender, Link);
  PostListRefresh(LAllCommands);
}

void TdxBarCustomizationForm::ItemLinkDeleted(TdxBarManager* Sender, TdxBarItemLink* Link) {
  FSavedItemLinkDelete(Sender, Link);
  PostListRefresh(LAllCommands);
}

// ---- every command

void TdxBarCustomizationForm::AllCommandsWindowProc(TMessage& Message) {
  if (Message.Msg == dxWM_LB_SYNCHRONIZE() && Message.WParam == 0) {
    // Redrawing is switched off while rows are added, so the list does not flicker or repaint for
    // each one. Switching it on again does not paint what was missed, which is why Invalidate
    // follows.
    if (LAllCommands->HandleAllocated()) SendMessageW(LAllCommands->GetHandle(), WM_SETREDRAW, 0, 0);
    FillAllCommands();
    if (LAllCommands->HandleAllocated()) {
      SendMessageW(LAllCommands->GetHandle(), WM_SETREDRAW, 1, 0);
      LAllCommands->Invalidate();
    }
  } else if (Message.Msg == dxWM_LB_SYNCHRONIZESELECTION()) {
    PullSelectionFromDesigner(LAllCommands);
  } else if (Message.Msg == CN_DRAWITEM) {
    DrawAllCommandsRow(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam));
    // A nonzero result reports the row as drawn.
    Message.Result = 1;
    return;
  } else if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_DELETE) {
    // No Remove delegate is given, so this frees the commands themselves and does not merely take
    // them out of a list.
    DeleteSelectedObjects(LAllCommands, true);
    return;
  }
  FSavedAllCommandsProc(Message);
}

// Works in two passes: the first collects the rows, the second measures the widest text of each
// column. DrawAllCommandsRow relies on these widths, so they belong to the rows of the latest
// refill.
void TdxBarCustomizationForm::FillAllCommands() {
  TdxBarManager* M = GetBarManager();
  LAllCommands->GetItems()->Clear();
  bool OnlyWithShortCut = CBShowCommandsWithShortCut->GetChecked();
  for (int I = 0; I < M->ItemList()->GetCount(); ++I) {
    auto* Item = dynamic_cast<TdxBarItem*>(M->ItemList()->GetItem(I));
    // Items with a negative category are left out, as is anything in the list that is not a
    // TdxBarItem.
    if (!Item || Item->GetCategory() < 0) continue;
    // Asks whether the item's class publishes a ShortCut property, not whether a shortcut is
    // assigned. A command with an empty shortcut is therefore still listed if it could have one.
    if (OnlyWithShortCut && !GetPropInfo(Item->ClassType(), "ShortCut")) continue;
    // The row text stays empty because DrawAllCommandsRow reads name, caption, links and shortcut
    // from the item when it paints.
    LAllCommands->GetItems()->AddObject("", Item);
  }
  // Reset before the early return, so that without a window the widths are 0 and not left over
  // from earlier rows.
  NameWidth = CaptionWidth = LinksWidth = ShortCutWidth = 0;
  if (!LAllCommands->HandleAllocated()) return;
  HWND W = LAllCommands->GetHandle();
  HDC DC = GetDC(W);
  HGDIOBJ Old = ::SelectObject(DC, LAllCommands->GetFont()->GetHandle());
  for (int I = 0; I < LAllCommands->GetItems()->GetCount(); ++I) {
    // The static cast holds because the loop above adds nothing but TdxBarItem objects.
    auto* Item = static_cast<TdxBarItem*>(LAllCommands->GetItems()->GetObjects(I));
    NameWidth = std::max(NameWidth, TextWidth(DC, Item->GetName()));
    CaptionWidth = std::max(CaptionWidth, TextWidth(DC, Item->GetCaption()));
    LinksWidth = std::max(LinksWidth, TextWidth(DC, LinksText(Item)));
    ShortCutWidth = std::max(ShortCutWidth, TextWidth(DC, ShortCutToText(Item->GetShortCut())));
  }
  ::SelectObject(DC, Old);
  ReleaseDC(W, DC);
  // The 40 is the padding of 10 for each of the four columns, as added in DrawAllCommandsRow.
  // Widths of 80, 120, 50 and 60 give an extent of 350, with separators at 90, 220 and 280.
  SendMessageW(W, LB_SETHORIZONTALEXTENT, NameWidth + CaptionWidth + LinksWidth + ShortCutWidth + 40, 0);
}

// Paints the whole row itself: background, four texts and the three separators between them. Every
// GDI object it creates is deleted again, since this runs for each row on each repaint.
void TdxBarCustomizationForm::DrawAllCommandsRow(const DRAWITEMSTRUCT& Row) {
  auto* Item = dynamic_cast<TdxBarItem*>(ObjectAt(LAllCommands, static_cast<int>(Row.itemID)));
  if (!Item) return;
  HDC DC = Row.hDC;
  bool Selected = (Row.itemState & ODS_SELECTED) != 0;
  TColor Text = Selected ? clHighlightText : clWindowText;
  HBRUSH Back = CreateSolidBrush(ColorToRGB(Selected ? clHighlight : clWindow));
  FillRect(DC, &Row.rcItem, Back);
  DeleteObject(Back);
  HGDIOBJ OldFont = ::SelectObject(DC, LAllCommands->GetFont()->GetHandle());
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(Text));
  const std::string Texts[] = {Item->GetName(), Item->GetCaption(), LinksText(Item),
                               ShortCutToText(Item->GetShortCut())};
  const int Widths[] = {NameWidth, CaptionWidth, LinksWidth, ShortCutWidth};
  // Only the last row extends the separators to the bottom of the window, so the columns go on
  // through the empty space below the rows.
  bool Last = static_cast<int>(Row.itemID) == LAllCommands->GetItems()->GetCount() - 1;
  RECT Client;
  ::GetClientRect(Row.hwndItem, &Client);
  // Inside the row the separators take the text colour, to stay visible on a highlighted row.
  // Below it they cross the plain window background and need clWindowText even when the last row
  // is selected.
  HPEN RowPen = CreatePen(PS_SOLID, 1, ColorToRGB(Text));
  HPEN BelowPen = CreatePen(PS_SOLID, 1, ColorToRGB(clWindowText));
  HGDIOBJ OldPen = ::SelectObject(DC, RowPen);
  int X = Row.rcItem.left;
  for (int I = 0; I < 4; ++I) {
    // Text starts 5 pixels into its column; with the padding of 10 that leaves 5 on either side of
    // the widest text.
    TextOutClipped(DC, Texts[I], POINT{X + 5, Row.rcItem.top + 1}, -1, 0, nullptr);
    X += Widths[I] + 10;
    // The fourth column ends the row and gets no separator.
    if (I == 3) break;
    ::SelectObject(DC, RowPen);
    MoveToEx(DC, X, Row.rcItem.top, nullptr);
    LineTo(DC, X, Row.rcItem.bottom);
    if (Last) {
      ::SelectObject(DC, BelowPen);
      // LineTo continues from where the previous line ended, the bottom of the row, so no new
      // MoveToEx is needed.
      LineTo(DC, X, Client.bottom);
    }
  }
  ::SelectObject(DC, OldPen);
  // A pen must not be deleted while it is selected into a device context, so the old pen goes back
  // first.
  DeleteObject(RowPen);
  DeleteObject(BelowPen);
  ::SelectObject(DC, OldFont);
}

void TdxBarCustomizationForm::LAllCommandsClick(TObject*) { PushSelectionToDesigner(LAllCommands); }
// With no object given, Action 1 means a full refill, which applies the new state of the check
// box.
void TdxBarCustomizationForm::CBShowCommandsWithShortCutClick(TObject*) { RefreshList(LAllCommands, nullptr, 1); }

// ---- groups

TdxBarGroup* TdxBarCustomizationForm::SelectedGroup() const {
  // Null when no group is selected. The callers test for this, since the members page has nothing
  // to work on then.
  return dynamic_cast<TdxBarGroup*>(SelectedObjectOf(lbGroups));
}

void TdxBarCustomizationForm::GroupsWindowProc(TMessage& Message) {
  TdxBarManager* M = GetBarManager();
  if (Message.Msg == dxWM_LB_SYNCHRONIZE()) {
    SynchronizeNamedList(lbGroups, Message, M->GroupCount(), [M](int I) { return M->GroupByIndex(I); });
  } else if (Message.Msg == dxWM_LB_SYNCHRONIZESELECTION()) {
    PullSelectionFromDesigner(lbGroups);
  } else if (Message.Msg == dxWM_LB_UPDATEEVENTS()) {
    // The members shown belong to the selected group, so a change there refills the second list
    // before the group actions are re-evaluated.
    RefreshList(lbGroupItems, nullptr, 1);
    UpdateListActions(lbGroups, aAddGroup, {}, aMoveDownGroup, aMoveUpGroup, aDeleteGroup);
  } else if (Message.Msg == CN_DRAWITEM) {
    DrawGroupRow(lbGroups, *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam));
    Message.Result = 1;
    return;
  } else if (Message.Msg == WM_KEYDOWN) {
    // A key that ran or matched an action ends here, so the list box does not also react to it.
    if (RunKeyAction(static_cast<WORD>(Message.WParam), aAddGroup, aDeleteGroup, aMoveUpGroup, aMoveDownGroup)) return;
  }
  FSavedGroupsProc(Message);
}

void TdxBarCustomizationForm::GroupItemsWindowProc(TMessage& Message) {
  if (Message.Msg == dxWM_LB_SYNCHRONIZE()) {
    TdxBarGroup* Group = SelectedGroup();
    // Without a selected group the count is 0: the list is emptied and the lambda, which would use
    // the null group, is not called.
    SynchronizeNamedList(lbGroupItems, Message, Group ? Group->MemberCount() : 0,
                         [Group](int I) { return Group->MemberByIndex(I); });
  } else if (Message.Msg == dxWM_LB_SYNCHRONIZESELECTION()) {
    std::vector<TObject*> Chosen;
    // The selection here comes from FChosenGroupMembers and not from the designer, whose selection
    // holds the groups chosen in the other list. Picking a member thus leaves its group selected.
    for (int I = 0; I < FChosenGroupMembers->GetCount(); ++I) Chosen.push_back(FChosenGroupMembers->GetItem(I));
    SelectObjectsInList(lbGroupItems, Chosen);
    UpdateGroupItemActions();
  } else if (Message.Msg == dxWM_LB_UPDATEEVENTS()) {
    UpdateGroupItemActions();
  } else if (Message.Msg == CN_DRAWITEM) {
    DrawGroupRow(lbGroupItems, *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam));
    Message.Result = 1;
    return;
  } else if (Message.Msg == WM_KEYDOWN) {
    if (RunKeyAction(static_cast<WORD>(Message.WParam), aAddGroupItem, aDeleteGroupItem, aMoveUpGroupItem,
                     aMoveDownGroupItem))
      return;
  }
  FSavedGroupItemsProc(Message);
}

// Group names in bold; in the members list only the members that are groups.
void TdxBarCustomizationForm::DrawGroupRow(TListBox* ListBox, const DRAWITEMSTRUCT& Row) {
  TObject* Object = ObjectAt(ListBox, static_cast<int>(Row.itemID));
  if (!Object) return;
  HDC DC = Row.hDC;
  bool Selected = (Row.itemState & ODS_SELECTED) != 0;
  LOGFONTW Face{};
  // Copies the list's font description and changes only the weight, so face and size stay those of
  // the list.
  GetObjectW(ListBox->GetFont()->GetHandle(), sizeof(Face), &Face);
  if (dynamic_cast<TdxBarGroup*>(Object)) Face.lfWeight = FW_BOLD;
  HFONT Font = CreateFontIndirectW(&Face);
  HGDIOBJ Old = ::SelectObject(DC, Font);
  SetBkMode(DC, OPAQUE);
  SetBkColor(DC, ColorToRGB(Selected ? clHighlight : clWindow));
  SetTextColor(DC, ColorToRGB(Selected ? clHighlightText : clWindowText));
  std::wstring Text = Utf8ToWide(ListBox->GetItems()->GetStrings(static_cast<int>(Row.itemID)));
  // ETO_OPAQUE fills the whole row rectangle with the background colour before the text is drawn,
  // so no separate FillRect is needed.
  ExtTextOutW(DC, Row.rcItem.left + 2, Row.rcItem.top + 1, ETO_OPAQUE, &Row.rcItem, Text.c_str(),
              static_cast<UINT>(Text.size()), nullptr);
  ::SelectObject(DC, Old);
  // The font is made anew for each row drawn and is deleted only after the old one has been
  // selected back.
  DeleteObject(Font);
}

void TdxBarCustomizationForm::UpdateGroupItemActions() {
  // Adding depends on a selected group and not on a member row, so it is decided here and null is
  // passed to UpdateListActions as the new action.
  aAddGroupItem->SetEnabled(SelectedGroup() != nullptr);
  UpdateListActions(lbGroupItems, nullptr, {}, aMoveDownGroupItem, aMoveUpGroupItem, aDeleteGroupItem);
}

void TdxBarCustomizationForm::lbGroupsClick(TObject*) { PushSelectionToDesigner(lbGroups); }

// Rebuilds FChosenGroupMembers from the selected rows. The list must follow every change of the
// selection, because GroupItemsWindowProc selects rows from it after a refill.
void TdxBarCustomizationForm::lbGroupItemsClick(TObject*) {
  std::vector<TObject*> Selected;
  CollectSelected(lbGroupItems, Selected);
  FChosenGroupMembers->Clear();
  for (TObject* O : Selected)
    if (auto* C = dynamic_cast<TdxBarComponent*>(O)) FChosenGroupMembers->Add(C);
  UpdateGroupItemActions();
}

void TdxBarCustomizationForm::aAddGroupExecute(TObject*) {
  TdxBarManager* M = GetBarManager();
  TdxBarGroup* Group = nullptr;
  {
    // The group is created and named under the lock, so the list signals one change when the name
    // is already set and no row appears with an empty name. The scope ends before SelectObject,
    // which needs the row to exist.
    TdxBarListUpdateLock Lock(M->GroupList());
    Group = M->CreateGroup();
    std::string Name;
    M->DesignerMakeName("dxBarGroup", Name);
    Group->SetName(Name);
  }
  SelectObject(Group);
  M->NotifyModified();
}

// Without a Remove delegate the selected groups are freed, unlike the members in
// aDeleteGroupItemExecute, which only leave their group.
void TdxBarCustomizationForm::aDeleteGroupExecute(TObject*) { DeleteSelectedObjects(lbGroups, true); }

void TdxBarCustomizationForm::aMoveGroupExecute(TObject* Sender) {
  MoveSelectedObjects(lbGroups, GetBarManager()->GroupList(),
                      static_cast<int>(static_cast<TAction*>(Sender)->GetTag()));
}

void TdxBarCustomizationForm::aAddGroupItemExecute(TObject*) {
  TdxBarGroup* Group = SelectedGroup();
  std::vector<TdxBarComponent*> Chosen;
  // With no group selected, or the dialog not confirmed, nothing is changed.
  if (!Group || !ShowAddGroupItemsDialog(Group, Chosen)) return;
  AddChosenGroupMembers(Group, Chosen);
  // The added members become the chosen ones, replacing the earlier choice, before the refill, so
  // that the next synchronizing of the selection selects them.
  FChosenGroupMembers->Clear();
  for (TdxBarComponent* C : Chosen) FChosenGroupMembers->Add(C);
  RefreshList(lbGroupItems, nullptr, 0);
}

void TdxBarCustomizationForm::aDeleteGroupItemExecute(TObject*) {
  TdxBarGroup* Group = SelectedGroup();
  if (!Group) return;
  struct TRemover {
    static void Remove(TObject* Owner, TObject* Member) {
      // The casts rely on the call below, which passes the group as owner, and on lbGroupItems
      // being filled from MemberByIndex.
      static_cast<TdxBarGroup*>(Owner)->RemoveMember(static_cast<TdxBarComponent*>(Member));
    }
  };
  DeleteSelectedObjects(lbGroupItems, false, TRemoveObject(&TRemover::Remove), Group);
  // Called directly to read the remaining selection back, so that FChosenGroupMembers does not
  // keep members that have just left the group. The handler ignores its Sender, hence null.
  lbGroupItemsClick(nullptr);
  RefreshList(lbGroupItems, nullptr, 0);
}

void TdxBarCustomizationForm::aMoveGroupItemExecute(TObject* Sender) {
  TdxBarGroup* Group = SelectedGroup();
  if (!Group) return;
  MoveSelectedObjects(lbGroupItems, Group->MemberList(), static_cast<int>(static_cast<TAction*>(Sender)->GetTag()));
  // This page hooks the manager's group list but not a group's MemberList, so the new order is
  // shown by an explicit refill.
  RefreshList(lbGroupItems, nullptr, 0);
}
