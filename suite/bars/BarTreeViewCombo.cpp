/*
 * Lets a bar combo take its text from a tree of nodes. The combo owns one tree as its popup
 * drop-down, and Click can open a dialog with a second tree holding copies of the nodes; both
 * reach the combo through FOwningCombo. FChosenNode and the text follow each other: a choice sets
 * the text through SelectedNodeChanged, and a new text looks up its node in SetText. While the
 * popup is open the keyboard focus stays in the edit, so the tree paints its selection as focused.
 * DoDropDown settles owner, font and colours before it asks for the popup's window.
 */
#include "suite/bars/BarTreeViewCombo.h"

#include <algorithm>
#include <cstring>

#include "framework/Button.h"
#include "framework/Font.h"
#include "framework/ImageList.h"
#include "framework/StringUtils.h"
#include "suite/bars/BarComboEntries.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDialogLayout.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarFlagScope.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarPainterUtils.h"
#include "suite/bars/BarStrings.h"
#include "suite/common/DropDownCorners.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxImageDrawing.h"

namespace {
constexpr int MinDropDownExtent = 100;
// The tree item's focus state (TVIS_FOCUSED), which the cross headers leave out.
constexpr UINT TreeItemFocused = 0x0001;

// The halves are signed. Without the casts to short, a point left of or above the primary monitor
// would come out huge: a low word of 0xFFF6 means -10, not 65526.
POINT CursorOf(LPARAM LParam) { return POINT{static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))}; }

// Searches depth first, a node before its children and these before its next sibling, ignoring
// case. With roots A and X, where A has a child x, the text X finds the child under A, not the
// second root. A null Node ends the recursion.
TTreeNode* FindIn(TTreeNode* Node, const std::string& Text) {
  for (; Node; Node = Node->GetNextSibling()) {
    if (AnsiSameText(Node->GetText(), Text)) return Node;
    if (TTreeNode* Found = FindIn(Node->GetFirstChild(), Text)) return Found;
  }
  return nullptr;
}

bool IsWalkKey(WORD Key) {
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      return true;
    default:
      return false;
  }
}

bool IsWithin(TTreeNode* Node, TTreeNode* Ancestor) {
  for (; Node; Node = Node->GetParent())
    if (Node == Ancestor) return true;
  return false;
}
}  // namespace

// ---- TdxBarTreeView

TdxBarTreeView::TdxBarTreeView(TComponent* AOwner) : TTreeView(AOwner) {
  SetVisible(false);
  SetReadOnly(true);
  // The chosen node shows while the focus stays in the combo's edit.
  SetHideSelection(false);
  // GetDropDownWidth and GetDropDownHeight read the tree's own size, so 150 and 200 must agree
  // with the defaults published for DropDownWidth and DropDownHeight.
  TdxBarTreeView::SetBounds(0, 0, 150, 200);
}

// Clearing here, while the object is still a TdxBarTreeView, lets this class's Deleting run for
// the nodes; from the base destructor a virtual call would no longer reach it.
TdxBarTreeView::~TdxBarTreeView() { GetItems()->Clear(); }

void TdxBarTreeView::SetIsPopup(bool Value) {
  if (Value == FIsPopup) return;
  FIsPopup = Value;
  if (HandleAllocated()) RecreateWnd();
}

// CreateParams hands the owner over when the window is made, so a new owner drops the present
// window and the next HandleNeeded builds one under it. The same owner again keeps the window,
// which spares a rebuild on each drop-down from the same bar.
void TdxBarTreeView::SetOwnerWindow(HWND Value) {
  if (Value == FOwnerWindow) return;
  if (HandleAllocated()) DestroyHandle();
  FOwnerWindow = Value;
}

namespace {
void SetTreeImageList(TWinControl* Tree, WPARAM Kind, TCustomImageList* Images) {
  if (Tree->HandleAllocated())
    SendMessageW(Tree->GetHandle(), TVM_SETIMAGELIST, Kind,
                 reinterpret_cast<LPARAM>(Images ? Images->GetHandle() : nullptr));
}
}  // namespace

void TdxBarTreeView::SetImages(TCustomImageList* Value) { AssignImageList(FImages, TVSIL_NORMAL, Value); }

void TdxBarTreeView::SetStateImages(TCustomImageList* Value) { AssignImageList(FStateImages, TVSIL_STATE, Value); }

// The tree hears when a list it shows is freed, so that neither it nor the
// combo's edit draws or measures with a list that is gone.
void TdxBarTreeView::AssignImageList(TCustomImageList*& Field, WPARAM Kind, TCustomImageList* Value) {
  TCustomImageList* Old = Field;
  Field = Value;
  // Field refers to FImages or FStateImages, and one list may serve as both. The notification is
  // dropped only once neither field names the old list; dropping it earlier would leave the other
  // field pointing to a freed list.
  if (Old && Old != Value && Old != FImages && Old != FStateImages) Old->RemoveFreeNotification(this);
  if (Value) Value->FreeNotification(this);
  SetTreeImageList(this, Kind, Value);
  ImagesChanged();
}

void TdxBarTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TTreeView::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FStateImages) SetStateImages(nullptr);
}

void TdxBarTreeView::ImagesChanged() {
  if (FOwningCombo) FOwningCombo->UpdateInKinds(TdxBarItem::AllKinds);
}

void TdxBarTreeView::CreateParams(TCreateParams& Params) {
  TTreeView::CreateParams(Params);
  if (!FIsPopup) return;
  // With WS_POPUP in place of WS_CHILD, WndParent makes FOwnerWindow the owner, not the parent.
  // WS_VISIBLE goes so that creating the window doesn't show it yet, and the borders go because
  // Dispatch computes and paints the frame.
  Params.Style = (Params.Style & ~(WS_CHILD | WS_VISIBLE | WS_BORDER)) | WS_POPUP;
  Params.ExStyle = (Params.ExStyle & ~WS_EX_CLIENTEDGE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = FOwnerWindow;
}

void TdxBarTreeView::CreateWnd() {
  TTreeView::CreateWnd();
  // A tree window keeps its image lists only as long as it lives, and SetTreeImageList skips a
  // tree without a handle, so each new window is given the lists again.
  if (FImages) SetTreeImageList(this, TVSIL_NORMAL, FImages);
  if (FStateImages) SetTreeImageList(this, TVSIL_STATE, FStateImages);
  if (!FIsPopup) return;
  // Told it has the focus, the tree draws its selection as focused; the keyboard
  // focus itself stays in the combo's edit.
  TMessage Focus{WM_SETFOCUS, 0, 0, 0};
  DefaultHandler(Focus);
}

void TdxBarTreeView::Deleting(TTreeNode* Node) {
  // Deleting a node takes its subtree along, so the choice is lost too when Node is an ancestor of
  // the chosen node: with Apple under Fruit chosen, deleting Fruit clears the choice.
  if (FOwningCombo && IsWithin(FOwningCombo->FChosenNode, Node)) FOwningCombo->NodeDeleted(Node);
}

void TdxBarTreeView::NodeChanged(TTreeNode* Node) {
  // The chosen node renamed or given other images: the item shows it anew.
  if (FOwningCombo && Node && Node == FOwningCombo->FChosenNode) FOwningCombo->SelectedNodeChanged();
}

TTreeNode* TdxBarTreeView::FindNodeByText(const std::string& Text) const {
  return FindIn(GetItems()->GetFirstNode(), Text);
}

void TdxBarTreeView::SetFocusedNode(TTreeNode* Node) {
  if (!HandleAllocated()) return;
  // TVM_SETITEM changes only the node it names, so the state is cleared on the others one by one;
  // otherwise two nodes could count as focused and GetFocusedNode would return the first. A null
  // Node clears the state throughout.
  for (int I = 0; I < GetItems()->GetCount(); ++I) {
    TTreeNode* N = GetItems()->GetItem(I);
    TVITEMW Item{};
    Item.mask = TVIF_STATE;
    Item.hItem = N->GetItemId();
    Item.state = N == Node ? TreeItemFocused : 0;
    Item.stateMask = TreeItemFocused;
    SendMessageW(GetHandle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&Item));
  }
}

TTreeNode* TdxBarTreeView::GetFocusedNode() {
  for (int I = 0; HandleAllocated() && I < GetItems()->GetCount(); ++I) {
    TTreeNode* N = GetItems()->GetItem(I);
    if (SendMessageW(GetHandle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(N->GetItemId()), TreeItemFocused) &
        TreeItemFocused)
      return N;
  }
  return nullptr;
}

void TdxBarTreeView::ChooseSelected() {
  TTreeNode* Node = GetSelected();
  if (!Node || !FOwningCombo || !FOwningCombo->CanSelectNode(Node)) return;
  TdxBarTreeViewCombo* Combo = FOwningCombo;
  if (!FIsPopup) {
    // In the dialog the choice confirms it.
    if (TCustomForm* Form = ::GetParentForm(this)) Form->SetModalResult(mrOk);
    return;
  }
  if (TdxBarItemLink* Link = Combo->GetActiveLink()) {
    Link->GetSourceLink()->RegisterUse(true);
    // The tree closes with the choice, also where no bar window is active.
    if (auto* C = dynamic_cast<TCustomdxBarComboControl*>(Link->GetControl())) C->SetDroppedDown(false);
    CloseActiveBarControls();
  }
  Combo->SetSelectedNode(Node);
}

TdxBarItemControl* TdxBarTreeView::ComboControl() const {
  TdxBarItemLink* Link = FOwningCombo ? FOwningCombo->GetActiveLink() : nullptr;
  return Link ? Link->GetControl() : nullptr;
}

TdxBarPainter* TdxBarTreeView::Painter() const {
  TdxBarItemControl* C = ComboControl();
  return C ? C->GetPainter() : nullptr;
}

bool TdxBarTreeView::WithPanel() const { return FOwningCombo && FOwningCombo->GetAllowResizing(); }

void TdxBarTreeView::PaintSysPanel() {
  if (TdxBarPainter* P = Painter())
    P->DrawDropDownSysPanel(GetHandle(), WithPanel(), FGripCorner, FGripBounds, FCloseGlyphBounds, FTrackingCloseGlyph,
                            FPointerOnCloseGlyph);
}

void TdxBarTreeView::SetPointerOnCloseGlyph(bool Value) {
  if (Value == FPointerOnCloseGlyph) return;
  FPointerOnCloseGlyph = Value;
  PaintSysPanel();
}

// Takes screen coordinates. A hit in the grip returns a corner code, which lets Windows do the
// sizing; elsewhere the method records whether the pointer is on the close glyph. The WM_MOUSEMOVE
// case calls it for that record alone and drops the result.
LRESULT TdxBarTreeView::NonClientHitTest(POINT Screen) {
  if (WithPanel() && PtInRect(&FGripBounds, Screen))
    return CornerHitTestCode(static_cast<TcxDropDownCorner>(FGripCorner));
  HWND Capture = GetCapture();
  bool Topmost = WindowFromPoint(Screen) == GetHandle();
  // A capture held for something else keeps the glyph unlit, while the tree's own press on it lets
  // it light up and go out as the pointer moves. The topmost test rules out a point that another
  // window covers.
  SetPointerOnCloseGlyph(Topmost && (!Capture || FTrackingCloseGlyph) && PtInRect(&FCloseGlyphBounds, Screen));
  if (FPointerOnCloseGlyph) {
    TRACKMOUSEEVENT Track{sizeof(Track), TME_LEAVE | TME_NONCLIENT, GetHandle(), 0};
    TrackMouseEvent(&Track);
  }
  return HTBORDER;
}

void TdxBarTreeView::NodeClicked(bool Double) {
  // Exactly one kind of click chooses: with ChooseByDblClick on, a single click ends here, and
  // with it off the double click does.
  if (!FOwningCombo || Double != FOwningCombo->GetChooseByDblClick()) return;
  POINT P;
  GetCursorPos(&P);
  ::ScreenToClient(GetHandle(), &P);
  // The press on a node's button only expands it.
  TVHITTESTINFO HT{};
  HT.pt = P;
  SendMessageW(GetHandle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&HT));
  if (!(HT.flags & TVHT_ONITEM)) return;
  if (TTreeNode* Node = GetNodeAt(P.x, P.y)) {
    SetSelected(Node);
    ChooseSelected();
  }
}

void TdxBarTreeView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The RECT cast holds for both forms of the message, as NCCALCSIZE_PARAMS starts with the
    // proposed window rectangle. What the painter leaves of it becomes the client area; without a
    // painter one pixel goes on each side, so 150 by 200 gives 148 by 198.
    case WM_NCCALCSIZE:
      if (FIsPopup) {
        if (auto* R = reinterpret_cast<RECT*>(Message.LParam)) {
          if (TdxBarPainter* P = Painter())
            P->TreeViewDropDownInnerRect(GetHandle(), *R, WithPanel(), ComboControl(), FGripCorner);
          else
            InflateRect(R, -1, -1);
        }
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCPAINT:
      if (FIsPopup) {
        PaintSysPanel();
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCHITTEST:
      if (FIsPopup) {
        TTreeView::Dispatch(Message);
        if (Message.Result == HTCLIENT) return;
        Message.Result = NonClientHitTest(CursorOf(Message.LParam));
        return;
      }
      break;
    case WM_NCMOUSELEAVE:
      SetPointerOnCloseGlyph(false);
      return;
    case WM_NCLBUTTONDOWN:
      if (FIsPopup && FPointerOnCloseGlyph) {
        // The press began on the frame, but the capture sends the following moves and the release
        // to the client cases below, in client coordinates. Those turn them back into screen
        // coordinates, in which FCloseGlyphBounds is kept.
        FTrackingCloseGlyph = true;
        SetCapture(GetHandle());
        PaintSysPanel();
        return;
      }
      break;
    case WM_MOUSEMOVE:
      if (FTrackingCloseGlyph) {
        POINT P = CursorOf(Message.LParam);
        ::ClientToScreen(GetHandle(), &P);
        NonClientHitTest(P);
        return;
      }
      break;
    case WM_LBUTTONUP:
      if (FTrackingCloseGlyph) {
        POINT P = CursorOf(Message.LParam);
        ::ClientToScreen(GetHandle(), &P);
        bool Close = PtInRect(&FCloseGlyphBounds, P) != 0;
        // The flag goes first because ReleaseCapture sends WM_CAPTURECHANGED at once; with the
        // flag still set, that case would treat the release as a lost capture.
        FTrackingCloseGlyph = false;
        ReleaseCapture();
        if (Close) {
          FPointerOnCloseGlyph = false;
          if (TdxBarTreeViewCombo* Combo = FOwningCombo) {
            TdxBarItemLink* Link = Combo->GetActiveLink();
            if (auto* C = Link ? dynamic_cast<TCustomdxBarComboControl*>(Link->GetControl()) : nullptr)
              C->SetDroppedDown(false);
          }
          CloseActiveBarControls();
        } else {
          PaintSysPanel();
        }
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      if (FTrackingCloseGlyph) {
        FTrackingCloseGlyph = false;
        FPointerOnCloseGlyph = false;
        PaintSysPanel();
      }
      break;
    case WM_GETMINMAXINFO:
      TTreeView::Dispatch(Message);
      if (auto* Info = reinterpret_cast<MINMAXINFO*>(Message.LParam))
        Info->ptMinTrackSize = POINT{MinDropDownExtent, MinDropDownExtent};
      return;
    case WM_MOUSEACTIVATE:
      if (FIsPopup) {
        // A click must not activate the popup, or the edit would lose the focus; MA_NOACTIVATE
        // still lets the click through to the tree.
        Message.Result = MA_NOACTIVATE;
        return;
      }
      break;
    case WM_SYSCOLORCHANGE:
      TTreeView::Dispatch(Message);
      if (HandleAllocated()) RecreateWnd();
      return;
    case CN_NOTIFY:
      if (FIsPopup && reinterpret_cast<NMHDR*>(Message.LParam)->code == NM_CUSTOMDRAW) {
        // The focus stays in the combo's edit, yet the selected node shows as focused.
        auto* Draw = reinterpret_cast<NMTVCUSTOMDRAW*>(Message.LParam);
        // Custom draw comes in stages: the reply to CDDS_PREPAINT asks for a call per item, and
        // the item stage then recolours the one that is the caret. Both paths return before the
        // base sees the notification.
        if (Draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
          Message.Result = CDRF_NOTIFYITEMDRAW;
        } else {
          if (Draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT &&
              reinterpret_cast<HTREEITEM>(Draw->nmcd.dwItemSpec) ==
                  reinterpret_cast<HTREEITEM>(SendMessageW(GetHandle(), TVM_GETNEXTITEM, TVGN_CARET, 0))) {
            Draw->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
            Draw->clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
          }
          Message.Result = CDRF_DODEFAULT;
        }
        return;
      }
      if (!FIsPopup && reinterpret_cast<NMHDR*>(Message.LParam)->code == NM_CUSTOMDRAW) {
        // With nothing selected the tree marks no node itself: the node that has
        // the focus gets its focus rectangle here.
        auto* Draw = reinterpret_cast<NMTVCUSTOMDRAW*>(Message.LParam);
        Message.Result = CDRF_DODEFAULT;
        if (Draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
          if (!GetSelected() && GetFocus() == GetHandle()) Message.Result = CDRF_NOTIFYITEMDRAW;
        } else if (Draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
          // The rectangle has to go on top of the finished item, so this stage asks for a
          // post-paint call. There CDIS_FOCUS is checked first, as DrawFocusRect works by XOR and
          // a second rectangle would erase the first.
          Message.Result = CDRF_NOTIFYPOSTPAINT;
        } else if (Draw->nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT && (Draw->nmcd.uItemState & CDIS_FOCUS) == 0) {
          auto Item = reinterpret_cast<HTREEITEM>(Draw->nmcd.dwItemSpec);
          RECT R{};
          std::memcpy(&R, &Item, sizeof Item);  // the item goes in, its rectangle comes out
          if (SendMessageW(GetHandle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(Item), TreeItemFocused) &
                  TreeItemFocused &&
              SendMessageW(GetHandle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&R)))
            DrawFocusRect(Draw->nmcd.hdc, &R);
        }
        return;
      }
      break;
    case WM_KILLFOCUS:
      // The focus rectangle drawn for an unselected node goes with the focus.
      if (!FIsPopup && !GetSelected()) Invalidate();
      break;
    case WM_SETFOCUS:
      if (!FIsPopup && !GetSelected()) {
        // The tree selects a node as it takes the keys; here the node only has
        // the focus until a key walks the tree from it.
        TTreeNode* Focused = GetFocusedNode();
        // Focused is read before this call, since the tree's own selecting can move the focus
        // state. Taken is what the tree selected by itself: it is deselected again and gets the
        // focus state only if no node had it before.
        TTreeView::Dispatch(Message);
        if (TTreeNode* Taken = GetSelected()) {
          SetSelected(nullptr);
          SetFocusedNode(Focused ? Focused : Taken);
        }
        Invalidate();
        return;
      }
      break;
    case WM_KEYDOWN:
      if (Message.WParam == VK_RETURN) {
        ChooseSelected();
        Message.Result = 0;
        return;
      }
      // Without a selection the first key that walks the tree selects the node
      // that has the focus; the walk goes on from there.
      if (IsWalkKey(static_cast<WORD>(Message.WParam)) && !GetSelected()) {
        // The key is used up by this step: with nothing selected and the focus on the first node,
        // the first Down selects that node and the second moves on. With no focused node the key
        // goes to the tree as usual.
        if (TTreeNode* Focused = GetFocusedNode()) {
          SetSelected(Focused);
          Message.Result = 0;
          return;
        }
      }
      break;
    default:
      break;
  }
  TTreeView::Dispatch(Message);
  if (Message.Msg != CN_NOTIFY || !FOwningCombo) return;
  auto* Hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  if (Hdr->code == NM_CLICK || Hdr->code == NM_DBLCLK) {
    NodeClicked(Hdr->code == NM_DBLCLK);
  } else if (Hdr->code == TVN_SELCHANGEDW && FIsPopup && IsWindowVisible(GetHandle())) {
    // Walking the tree shows each node's text in the open editor, not yet chosen;
    // the selection the tree takes before it drops down leaves the typed text alone.
    auto* NV = reinterpret_cast<NMTREEVIEWW*>(Hdr);
    TdxBarItemLink* Link = FOwningCombo->GetEditingLink();
    auto* Edit = Link ? dynamic_cast<TdxBarEditControl*>(Link->GetControl()) : nullptr;
    if (auto* Node = reinterpret_cast<TTreeNode*>(NV->itemNew.lParam); Node && Edit)
      Edit->SetInnerText(Node->GetText());
  }
}

// ---- TdxBarTreeViewCombo

SONVELT_PUBLISHED(TdxBarTreeViewCombo, P) {
  P.Boolean("AllowResizing", &TdxBarTreeViewCombo::GetAllowResizing, &TdxBarTreeViewCombo::SetAllowResizing)
      .Default(true);
  P.Boolean("ChooseByDblClick", &TdxBarTreeViewCombo::GetChooseByDblClick, &TdxBarTreeViewCombo::SetChooseByDblClick)
      .Default(true);
  P.Integer("DropDownHeight", &TdxBarTreeViewCombo::GetDropDownHeight, &TdxBarTreeViewCombo::SetDropDownHeight)
      .Default(200);
  P.Integer("DropDownWidth", &TdxBarTreeViewCombo::GetDropDownWidth, &TdxBarTreeViewCombo::SetDropDownWidth)
      .Default(150);
  P.Boolean("FullExpand", &TdxBarTreeViewCombo::GetFullExpand, &TdxBarTreeViewCombo::SetFullExpand).Default(false);
  P.Component("Images", &TdxBarTreeViewCombo::GetImages, &TdxBarTreeViewCombo::SetImages);
  P.Component("StateImages", &TdxBarTreeViewCombo::GetStateImages, &TdxBarTreeViewCombo::SetStateImages);
  P.Integer("Indent", &TdxBarTreeViewCombo::GetIndent, &TdxBarTreeViewCombo::SetIndent).Default(19);
  P.Object("Items", &TdxBarTreeViewCombo::GetItems);
  P.Enum("SortType", &TdxBarTreeViewCombo::GetSortType, &TdxBarTreeViewCombo::SetSortType,
         {"stNone", "stData", "stText", "stBoth"})
      .Default(stNone);
  P.Boolean("ShowButtons", &TdxBarTreeViewCombo::GetShowButtons, &TdxBarTreeViewCombo::SetShowButtons).Default(true);
  P.Boolean("ShowEditor", &TdxBarTreeViewCombo::GetShowEditor, &TdxBarTreeViewCombo::SetShowEditor).Default(false);
  P.Boolean("ShowImageInEdit", &TdxBarTreeViewCombo::GetShowImageInEdit, &TdxBarTreeViewCombo::SetShowImageInEdit)
      .Default(true);
  P.Boolean("ShowLines", &TdxBarTreeViewCombo::GetShowLines, &TdxBarTreeViewCombo::SetShowLines).Default(true);
  P.Boolean("ShowRoot", &TdxBarTreeViewCombo::GetShowRoot, &TdxBarTreeViewCombo::SetShowRoot).Default(true);
  P.String("Text", &TdxBarTreeViewCombo::GetText, &TdxBarTreeViewCombo::SetText);
  P.Event("OnCanSelectNode", &TdxBarTreeViewCombo::OnCanSelectNode);
  P.Event("OnExpanded", &TdxBarTreeViewCombo::OnExpanded);
  P.Event("OnExpanding", &TdxBarTreeViewCombo::OnExpanding);
  P.Event("OnChanging", &TdxBarTreeViewCombo::OnChanging);
  P.Event("OnCollapsed", &TdxBarTreeViewCombo::OnCollapsed);
  P.Event("OnCollapsing", &TdxBarTreeViewCombo::OnCollapsing);
  P.Event("OnCompare", &TdxBarTreeViewCombo::OnCompare);
  P.Event("OnGetImageIndex", &TdxBarTreeViewCombo::OnGetImageIndex);
  P.Event("OnGetSelectedIndex", &TdxBarTreeViewCombo::OnGetSelectedIndex);
  P.Event("OnTreeViewChange", &TdxBarTreeViewCombo::OnTreeViewChange);
}

TdxBarTreeViewCombo::TdxBarTreeViewCombo(TComponent* AOwner)
    : TCustomdxBarCombo(AOwner), FTreeView(MakeOwned<TdxBarTreeView>(static_cast<TComponent*>(nullptr))) {
  EnsureBarExtItemsUnit();
  LoadBarItemGlyph(this, "DXBARTREEVIEWCOMBO");
  SetShowEditor(false);
  FTreeView->SetIsPopup(true);
  FTreeView->SetOwningCombo(this);
  TdxBarTreeView* T = FTreeView.get();
  T->OnExpanded = Bind(this, &TdxBarTreeViewCombo::TreeExpanded);
  T->OnExpanding = Bind(this, &TdxBarTreeViewCombo::TreeExpanding);
  T->OnChanging = Bind(this, &TdxBarTreeViewCombo::TreeChanging);
  T->OnCollapsed = Bind(this, &TdxBarTreeViewCombo::TreeCollapsed);
  T->OnCollapsing = Bind(this, &TdxBarTreeViewCombo::TreeCollapsing);
  T->OnCompare = Bind(this, &TdxBarTreeViewCombo::TreeCompare);
  T->OnGetImageIndex = Bind(this, &TdxBarTreeViewCombo::TreeGetImageIndex);
  T->OnGetSelectedIndex = Bind(this, &TdxBarTreeViewCombo::TreeGetSelectedIndex);
  T->OnChange = Bind(this, &TdxBarTreeViewCombo::TreeChange);
}

// FTreeView is destroyed after this body, and clearing its nodes calls Deleting. With the back
// pointer gone, the tree no longer reaches into a combo that is half destroyed.
TdxBarTreeViewCombo::~TdxBarTreeViewCombo() {
  FChosenNode = nullptr;
  FTreeView->SetOwningCombo(nullptr);
}

int TdxBarTreeViewCombo::GetDropDownWidth() const { return FTreeView->GetWidth(); }
// The size lives in the tree itself, so these properties also report a drop-down the user has
// resized. Smaller values are raised: 40 becomes 100.
void TdxBarTreeViewCombo::SetDropDownWidth(int Value) { FTreeView->SetWidth(std::max(Value, MinDropDownExtent)); }
int TdxBarTreeViewCombo::GetDropDownHeight() const { return FTreeView->GetHeight(); }
void TdxBarTreeViewCombo::SetDropDownHeight(int Value) { FTreeView->SetHeight(std::max(Value, MinDropDownExtent)); }

void TdxBarTreeViewCombo::SetShowImageInEdit(bool Value) {
  if (Value == FShowImageInEdit) return;
  FShowImageInEdit = Value;
  if (GetImages() || GetStateImages()) UpdateInKinds(TdxBarItem::AllKinds);
}

TCustomImageList* TdxBarTreeViewCombo::GetImages() const { return FTreeView->GetImages(); }
void TdxBarTreeViewCombo::SetImages(TCustomImageList* Value) { FTreeView->SetImages(Value); }
TCustomImageList* TdxBarTreeViewCombo::GetStateImages() const { return FTreeView->GetStateImages(); }
void TdxBarTreeViewCombo::SetStateImages(TCustomImageList* Value) { FTreeView->SetStateImages(Value); }
TTreeNodes* TdxBarTreeViewCombo::GetItems() const { return FTreeView->GetItems(); }
int TdxBarTreeViewCombo::GetIndent() const { return FTreeView->GetIndent(); }
void TdxBarTreeViewCombo::SetIndent(int Value) { FTreeView->SetIndent(Value); }
TSortType TdxBarTreeViewCombo::GetSortType() const { return FTreeView->GetSortType(); }
void TdxBarTreeViewCombo::SetSortType(TSortType Value) { FTreeView->SetSortType(Value); }
bool TdxBarTreeViewCombo::GetShowButtons() const { return FTreeView->GetShowButtons(); }
void TdxBarTreeViewCombo::SetShowButtons(bool Value) { FTreeView->SetShowButtons(Value); }
bool TdxBarTreeViewCombo::GetShowLines() const { return FTreeView->GetShowLines(); }
void TdxBarTreeViewCombo::SetShowLines(bool Value) { FTreeView->SetShowLines(Value); }
bool TdxBarTreeViewCombo::GetShowRoot() const { return FTreeView->GetShowRoot(); }
void TdxBarTreeViewCombo::SetShowRoot(bool Value) { FTreeView->SetShowRoot(Value); }

void TdxBarTreeViewCombo::SetSelectedNode(TTreeNode* Value) {
  if (Value == FChosenNode) return;
  FChosenNode = Value;
  SelectedNodeChanged();
}

// Brings the text in line with the chosen node; no node gives an empty text. The flag keeps
// SetText from looking the node up again, which would swap the second of two nodes named Other for
// the first. For an unchanged text SetText would return at once, so DoChange is called directly.
void TdxBarTreeViewCombo::SelectedNodeChanged() {
  TdxBarFlagScope Reacting(FReactingToNodeChoice);
  std::string Text = FChosenNode ? FChosenNode->GetText() : std::string();
  if (Text != GetText())
    SetText(Text);
  else
    DoChange();
  Update();
}

// During loading the text is only set aside, because its node may not be there yet; Loaded passes
// it in again. Later, an assigned text picks the first node of that name, and one that matches
// none leaves FChosenNode null while the text is still taken.
void TdxBarTreeViewCombo::SetText(const std::string& Value) {
  if (Value == GetText()) return;
  if (IsLoading()) {
    FTextReadWhileLoading = Value;
    return;
  }
  if (!FReactingToNodeChoice) FChosenNode = FTreeView->FindNodeByText(Value);
  TCustomdxBarCombo::SetText(Value);
}

// A handler decides under each sort type; without one, only stText and stBoth compare the texts,
// and otherwise Compare keeps the value it came with.
void TdxBarTreeViewCombo::TreeCompare(TObject* Sender, TTreeNode* A, TTreeNode* B, int Data, int& Compare) {
  if (OnCompare)
    OnCompare(Sender, A, B, Data, Compare);
  else if (GetSortType() == stText || GetSortType() == stBoth)
    Compare = AnsiCompareText(A->GetText(), B->GetText());
}

void TdxBarTreeViewCombo::Loaded() {
  TCustomdxBarCombo::Loaded();
  // The nodes came before the comparer was bound.
  FTreeView->AlphaSort();
  // This relies on the base call having ended the loading state, or SetText would only set the
  // text aside again. Coming after the sort, a text that occurs twice picks the first node in
  // sorted order.
  SetText(FTextReadWhileLoading);
}

void TdxBarTreeViewCombo::NodeDeleted(TTreeNode* Node) {
  (void)Node;
  // The text stays; only the choice goes.
  FChosenNode = nullptr;
}

bool TdxBarTreeViewCombo::CanSelectNode() { return CanSelectNode(FTreeView->GetSelected()); }

bool TdxBarTreeViewCombo::CanSelectNode(TTreeNode* Node) {
  bool Allow = true;
  OnCanSelectNode(this, Node, Allow);
  return Allow;
}

bool TdxBarTreeViewCombo::CheckKeyForDropDownWindow(WORD Key, TShiftState Shift) {
  return Key == VK_RETURN || TCustomdxBarCombo::CheckKeyForDropDownWindow(Key, Shift);
}

HWND TdxBarTreeViewCombo::GetDropDownWindow() {
  HWND Window = TCustomdxBarCombo::GetDropDownWindow();
  if (!Window && FTreeView->HandleAllocated()) Window = FTreeView->GetHandle();
  return Window;
}

void TdxBarTreeViewCombo::DoDropDown(POINT At, SIZE ItemSize, bool InVerticalHolder) {
  TdxBarItemLink* Link = GetActiveLink();
  TCustomdxBarControl* Bar = Link ? Link->GetBarControl() : nullptr;
  if (Bar && Bar->HandleAllocated()) {
    // The owner comes first because changing it destroys the window; HandleNeeded then makes one
    // under the bar in use now. Without a bar window, a tree window left from earlier is used.
    FTreeView->SetOwnerWindow(Bar->GetHandle());
    FTreeView->GetFont()->Assign(Bar->EditFont());
    ApplyEditColors(FTreeView.get());
    FTreeView->HandleNeeded();
  }
  if (FTreeView->HandleAllocated()) {
    if (FFullExpand) FTreeView->FullExpand();
    // Typed text picks the node it names; text that names none leaves none selected.
    std::string Current = GetCurrentText();
    // When both texts agree, the selection that SetFocused made stands, which keeps the chosen one
    // of several nodes with the same text.
    if (Current != GetText()) FTreeView->SetSelected(FTreeView->FindNodeByText(Current));
    TTreeNode* Selected = FTreeView->GetSelected();
    TTreeNode* First = FTreeView->GetItems()->GetFirstNode();
    // Nothing selected: the first node has the focus (the keys start there).
    if (!Selected && First) FTreeView->SetFocusedNode(First);
    if (TTreeNode* Shown = Selected ? Selected : First) Shown->MakeVisible();
  }
  TCustomdxBarCombo::DoDropDown(At, ItemSize, InVerticalHolder);
  // The panel's corner follows where the window came to stand against the edit.
  if (FTreeView->HandleAllocated())
    SetWindowPos(FTreeView->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TdxBarTreeViewCombo::DoCloseUp() {
  // A capture left with a closed tree would keep the mouse from other windows; releasing it also
  // sends WM_CAPTURECHANGED, which ends a press on the close glyph.
  if (FTreeView->HandleAllocated() && GetCapture() == FTreeView->GetHandle()) ReleaseCapture();
  TCustomdxBarCombo::DoCloseUp();
}

// ---- TdxBarTreeViewComboControl

int TdxBarTreeViewComboControl::CalcHeight() {
  int H = TCustomdxBarComboControl::CalcHeight();
  auto* Item = dynamic_cast<TdxBarTreeViewCombo*>(LinkedItem());
  if (!IsRotated() && Item && Item->GetShowImageInEdit()) {
    for (TCustomImageList* Images : {Item->GetImages(), Item->GetStateImages()})
      if (Images) H = std::max(H, Images->GetHeight() + 6);
  }
  return H;
}

// On gaining the focus the tree's selection is lined up with the combo, so that DoDropDown and
// DrawInner start from the chosen node. Without one the text is looked up, and no match clears the
// selection. Losing the focus leaves the tree alone.
void TdxBarTreeViewComboControl::SetFocused(bool Value) {
  TCustomdxBarComboControl::SetFocused(Value);
  auto* Item = dynamic_cast<TdxBarTreeViewCombo*>(LinkedItem());
  if (!Value || !Item) return;
  TTreeNode* Node = Item->GetSelectedNode();
  if (!Node) Node = Item->GetTreeView()->FindNodeByText(Item->GetText());
  Item->GetTreeView()->SetSelected(Node);
}

// Paints over what the base drew: background, state image, image, then the text moved right to
// make room. Each early return leaves the base drawing as it is.
void TdxBarTreeViewComboControl::DrawInner() {
  TCustomdxBarComboControl::DrawInner();
  auto* Item = dynamic_cast<TdxBarTreeViewCombo*>(LinkedItem());
  TdxBarPainter* P = GetPainter();
  if (!Item || !P || !Item->GetShowImageInEdit() || !PaintsEditText()) return;
  TCustomImageList* Images = Item->GetImages();
  TCustomImageList* States = Item->GetStateImages();
  if (!Images && !States) return;
  TColor Text, Back;
  P->GetEditColors(this, Text, Back);
  TTreeNode* Node = Item->GetSelectedNode();
  // With the focus, the tree's selection counts, so the image follows a walk through the tree
  // before anything is chosen.
  if (IsFocused() && Item->GetTreeView()->HandleAllocated()) Node = Item->GetTreeView()->GetSelected();
  RECT R = Inflated(PartRect(0), -1, -1);
  TcxCanvas* Canvas = PaintCanvas();
  HDC DC = Canvas->DeviceContext();
  DrawComboEntryBackground(DC, R, Back);
  ++R.left;
  auto Within = [](int Index, TCustomImageList* List) { return Index >= 0 && Index < List->GetCount(); };
  auto DrawAt = [&](TCustomImageList* List, int Index) {
    // Centres the image: between 1 and 21, one of 16 gets (1 + 21 - 16) / 2 = 3 and ends at 19.
    int Top = (R.top + R.bottom - List->GetHeight()) / 2;
    RECT Image{R.left, Top, R.left + List->GetWidth(), Top + List->GetHeight()};
    PaintImageWithState(DC, Image, Image, nullptr, List, Index, simNormal);
  };
  if (States && Node && Within(Node->GetStateIndex(), States)) {
    DrawAt(States, Node->GetStateIndex());
    R.left += States->GetWidth();
  }
  if (Images) {
    int Index = -1;
    if (Node && Within(Node->GetSelectedIndex(), Images))
      Index = Node->GetSelectedIndex();
    else if (Node && Within(Node->GetImageIndex(), Images))
      Index = Node->GetImageIndex();
    if (Index >= 0) DrawAt(Images, Index);
    // The room is taken even when no image was drawn, so texts with and without one line up: from
    // 5, a 16-pixel list moves the left edge to 24 and the text starts at 26.
    R.left += Images->GetWidth() + 3;
  }
  Canvas->PushState();
  try {
    if (TFont* Font = EditFont()) Canvas->AssignFontObject(Font);
    DrawComboEntryText(DC, RECT{R.left + 2, R.top, R.right - 2, R.bottom}, CurrentText(),
                       IsEnabled() ? Text : clGrayText);
  } catch (...) {
    Canvas->PopState();
    throw;
  }
  Canvas->PopState();
}

// ---- The "Select item" dialog

namespace {
// Copies a chain of siblings, each with its subtree; a null Parent adds roots. A copy is given the
// same Data as its source, so both trees refer to it.
void CopyNodes(TTreeNodes* To, TTreeNode* Parent, TTreeNode* From) {
  for (; From; From = From->GetNextSibling()) {
    TTreeNode* Copy = To->AddChildObject(Parent, From->GetText(), From->GetData());
    Copy->SetImageIndex(From->GetImageIndex());
    Copy->SetSelectedIndex(From->GetSelectedIndex());
    Copy->SetStateIndex(From->GetStateIndex());
    CopyNodes(To, Copy, From->GetFirstChild());
  }
}

// Makes Control's client area Width x Height; the frame may first have to settle
// (a scroll bar coming or going), so a few tries, never endlessly.
void SetClientExtent(TControl* Control, int Width, int Height) {
  for (int Try = 0; Try < 3; ++Try) {
    if (Control->GetClientWidth() == Width && Control->GetClientHeight() == Height) return;
    Control->SetClientWidth(Width);
    Control->SetClientHeight(Height);
  }
}
}  // namespace

void TdxBarTreeViewCombo::Click() {
  TCustomdxBarCombo::Click();
  if (OnClick || GetReadOnly()) return;
  TOwned<TdxBarTreeViewComboDialog> Dialog(Construct<TdxBarTreeViewComboDialog>(this));
  const bool Ok = Dialog->ShowModal() == mrOk;
  TdxBarTreeView* Tree = Dialog->GetTreeView();
  // The selected node belongs to the dialog's tree, so its text is handed over rather than the
  // node, and SetText finds the match in the combo's own tree.
  if (Ok && Tree->GetSelected()) SetText(Tree->GetSelected()->GetText());
  // The user's resizing is kept for the drop-down.
  SetClientExtent(FTreeView.get(), Tree->GetClientWidth(), Tree->GetClientHeight());
}

TdxBarTreeViewComboDialog::TdxBarTreeViewComboDialog(TdxBarTreeViewCombo* Combo) : TForm(nullptr) {
  if (Combo->GetAllowResizing()) {
    SetBorderStyle(bsSizeable);
    SetBorderIcons(TBorderIcons{});
  } else {
    SetBorderStyle(bsDialog);
  }
  SetPosition(poScreenCenter);
  SetCaption(BarString(dxSBAR_TREEVIEWDIALOGCAPTION));
  if (TdxBarManager* Manager = Combo->GetBarManager()) GetFont()->Assign(Manager->GetFont());
  const TSelectDialogMeasures S = SelectDialogMeasures(GetFont());
  FW = S.W, FH = S.H, FM = S.M;
  TdxBarTreeView* DropDown = Combo->GetTreeView();
  FTree = Construct<TdxBarTreeView>(this);
  FTree->SetOwningCombo(Combo);
  FTree->SetParent(this);
  FTree->SetImages(DropDown->GetImages());
  FTree->SetStateImages(DropDown->GetStateImages());
  FTree->SetIndent(DropDown->GetIndent());
  // Sorted, the copy keeps the drop-down's order.
  FTree->OnCompare = DropDown->OnCompare;
  // The comparer and the sort type are in place before CopyNodes adds nodes. The comparer is the
  // combo's TreeCompare, so an OnCompare handler on the combo orders this copy too.
  FTree->SetSortType(DropDown->GetSortType());
  FTree->SetShowButtons(DropDown->GetShowButtons());
  FTree->SetShowLines(DropDown->GetShowLines());
  FTree->SetShowRoot(DropDown->GetShowRoot());
  CopyNodes(FTree->GetItems(), nullptr, DropDown->GetItems()->GetFirstNode());
  FTree->SetLeft(FM);
  FTree->SetTop(FM);
  FTree->SetVisible(true);
  FTree->HandleNeeded();
  SetClientExtent(FTree, DropDown->GetClientWidth(), DropDown->GetClientHeight());
  FOk = DialogButton(this, BarString(dxSBAR_DIALOGOK), mrOk);
  FCancel = DialogButton(this, BarString(dxSBAR_DIALOGCANCEL), mrCancel);
  // Room for the tree, one button column and three margins; FormResize takes the same sum apart
  // again. With a margin of 8 and buttons 75 wide, a tree of 150 gives 249, and 249 - 75 - 24 is
  // 150.
  SetClientExtent(this, FTree->GetWidth() + FW + 3 * FM, FTree->GetHeight() + 2 * FM);
  FormResize(nullptr);
  OnResize = Bind(this, &TdxBarTreeViewComboDialog::FormResize);
  if (Combo->GetFullExpand()) FTree->FullExpand();
  if (TTreeNode* Node = FTree->FindNodeByText(Combo->GetText())) {
    FTree->SetSelected(Node);
  } else if (TTreeNode* First = FTree->GetItems()->GetFirstNode()) {
    // Focused, not chosen: OK alone keeps a text that names no node.
    FTree->SetFocusedNode(First);
    First->MakeVisible();
  }
  SetActiveControl(FTree);
}

// The tree takes what the button column leaves, and Cancel stands one margin below OK: with a
// margin of 8 and buttons 25 high, OK spans 8 to 33 and Cancel starts at 41.
void TdxBarTreeViewComboDialog::FormResize(TObject* Sender) {
  (void)Sender;
  const int W = GetClientWidth(), H = GetClientHeight();
  FTree->SetBounds(FM, FM, W - FW - 3 * FM, H - 2 * FM);
  FOk->SetBounds(W - FM - FW, FM, FW, FH);
  FCancel->SetBounds(W - FM - FW, 2 * FM + FH, FW, FH);
}
