/*
 * Keeps a tree of nodes that outlives the window showing it. The nodes in FRoots and FChildren are
 * the master copy; window items mirror them, with FItem pointing to the item and the item's lParam
 * pointing back to the node. Changes go to the node first and then, if a window exists, to the
 * item, while Dispatch carries the user's actions back to the nodes and events. DestroyWnd saves
 * selection and expansion, and CreateWnd rebuilds the items from the nodes. Deleting a node must
 * cut its window links before its memory is freed.
 */
#include "framework/TreeView.h"

#include <algorithm>

#include "framework/Exceptions.h"
#include "framework/Reader.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "framework/Writer.h"

namespace {
// The index sits in the state bits from bit 12 up, so 2 gives 0x2000. A negative index becomes 0,
// which shows no state image.
UINT StateBits(int StateIndex) { return INDEXTOSTATEIMAGEMASK(static_cast<UINT>(std::max(StateIndex, 0))); }
}  // namespace

// --- TTreeNode ---

TTreeNode::~TTreeNode() {
  // Each child frees its own children in turn. Neither the window nor the parent's list is told
  // here; TTreeNodes::Delete does that beforehand.
  for (TTreeNode* C : FChildren) Free(C);
}

void TTreeNode::SetText(const std::string& Value) {
  FText = Value;
  // Without an item only the node changes; WindowInsert hands over the text when the item is made.
  if (FItem && FOwner->HandleAllocated()) {
    std::wstring W = Utf8ToWide(Value);
    TVITEMW I{};
    I.mask = TVIF_TEXT;
    I.hItem = FItem;
    I.pszText = W.data();
    SendMessageW(FOwner->GetHandle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&I));
  }
  // The new text may belong elsewhere among the siblings. The children's order does not depend on
  // it, hence no recursion.
  if (FOwner->SortsByText()) FOwner->SortChildren(FParent, false);
  FOwner->NodeChanged(this);
}

// The window asks for the images when it draws the node (OnGetImageIndex may change them).
// A change only: OnGetImageIndex sets the index while the node is drawn.
void TTreeNode::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (FItem && FOwner->HandleAllocated()) InvalidateRect(FOwner->GetHandle(), nullptr, TRUE);
  FOwner->NodeChanged(this);
}

void TTreeNode::SetSelectedIndex(int Value) {
  if (Value == FSelectedIndex) return;
  FSelectedIndex = Value;
  if (FItem && FOwner->HandleAllocated()) InvalidateRect(FOwner->GetHandle(), nullptr, TRUE);
  FOwner->NodeChanged(this);
}

// Unlike the two image indexes, which the window asks for while drawing, the state image is stored
// in the item and has to be sent. The mask keeps the other state bits, such as expanded and
// selected, as they are.
void TTreeNode::SetStateIndex(int Value) {
  FStateIndex = Value;
  if (FItem && FOwner->HandleAllocated()) {
    TVITEMW I{};
    I.mask = TVIF_STATE;
    I.hItem = FItem;
    I.state = StateBits(Value);
    I.stateMask = TVIS_STATEIMAGEMASK;
    SendMessageW(FOwner->GetHandle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&I));
  }
  FOwner->NodeChanged(this);
}

// Searches the sibling list, so the cost grows with its length; -1 means the node is not in it.
int TTreeNode::GetIndex() const {
  auto& L = FOwner->FItems->SiblingsOf(FParent);
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : static_cast<int>(It - L.begin());
}

// Counts the ancestors: a root is level 0, its child level 1.
int TTreeNode::GetLevel() const {
  int L = 0;
  for (TTreeNode* P = FParent; P; P = P->FParent) ++L;
  return L;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  auto& L = FOwner->FItems->SiblingsOf(FParent);
  int I = GetIndex();
  return I + 1 < static_cast<int>(L.size()) ? L[static_cast<size_t>(I + 1)] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  auto& L = FOwner->FItems->SiblingsOf(FParent);
  int I = GetIndex();
  return I > 0 ? L[static_cast<size_t>(I - 1)] : nullptr;
}

// Also refreshes FExpanded from the window, which is why it is not const. DestroyWnd calls it for
// that effect alone.
bool TTreeNode::GetExpanded() {
  if (FItem && FOwner->HandleAllocated())
    FExpanded = (SendMessageW(FOwner->GetHandle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FItem), TVIS_EXPANDED) &
                 TVIS_EXPANDED) != 0;
  return FExpanded;
}

void TTreeNode::SetExpanded(bool Value) {
  FExpanded = Value;
  if (FItem && FOwner->HandleAllocated())
    SendMessageW(FOwner->GetHandle(), TVM_EXPAND, Value ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItem));
}

void TTreeNode::Expand(bool Recurse) {
  SetExpanded(true);
  if (Recurse)
    for (TTreeNode* C : FChildren) C->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  SetExpanded(false);
  if (Recurse)
    for (TTreeNode* C : FChildren) C->Collapse(true);
}

bool TTreeNode::GetSelected() { return FOwner->GetSelected() == this; }

// Passing false clears the selection only if this node holds it, so another node's selection is
// left alone.
void TTreeNode::SetSelected(bool Value) {
  if (Value)
    FOwner->SetSelected(this);
  else if (GetSelected())
    FOwner->SetSelected(nullptr);
}

void TTreeNode::Delete() { FOwner->FItems->Delete(this); }

// Delete takes the node out of FChildren, which is what ends the loop. Going from the back means
// no remaining child has to move.
void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FOwner->FItems->Delete(FChildren.back());
}

void TTreeNode::MakeVisible() {
  if (FItem && FOwner->HandleAllocated())
    SendMessageW(FOwner->GetHandle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(FItem));
}

// --- TTreeNodes ---

TTreeNodes::~TTreeNodes() {
  for (TTreeNode* N : FRoots) Free(N);
}

// The node enters the sibling list before WindowInsert, which looks up the previous sibling there
// to place the item. Index must lie between 0 and the number of siblings. With sorting by text the
// node may end up elsewhere than Index.
TTreeNode* TTreeNodes::InsertNode(TTreeNode* Parent, int Index, const std::string& S, void* Data) {
  auto* N = Construct<TTreeNode>(FOwner, Parent);
  N->FText = S;
  N->FData = Data;
  auto& L = SiblingsOf(Parent);
  L.insert(L.begin() + Index, N);
  FOwner->WindowInsert(N);
  if (FOwner->SortsByText()) FOwner->SortChildren(Parent, false);
  return N;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& S) { return AddObject(Sibling, S, nullptr); }

// Sibling only names the level: the node goes last among its siblings, not next to it. A null
// Sibling adds a root.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Data) {
  TTreeNode* Parent = Sibling ? Sibling->FParent : nullptr;
  return InsertNode(Parent, static_cast<int>(SiblingsOf(Parent).size()), S, Data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, void* Data) {
  return InsertNode(Parent, static_cast<int>(SiblingsOf(Parent).size()), S, Data);
}

// Takes over Sibling's index and so lands before it: inserting N at b in a, b, c uses index 1 and
// gives a, N, b, c.
TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::string& S) {
  if (!Sibling) return Add(nullptr, S);
  return InsertNode(Sibling->FParent, Sibling->GetIndex(), S, nullptr);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node) return;
  if (FOwner->FSavedSelected && (FOwner->FSavedSelected == Node)) FOwner->FSavedSelected = nullptr;
  // Called while the node is still whole and in its list.
  FOwner->Deleting(Node);
  auto& L = SiblingsOf(Node->FParent);
  L.erase(std::remove(L.begin(), L.end(), Node), L.end());
  if (Node->FItem && FOwner->HandleAllocated()) {
    // Saved because ForgetItems clears FItem. The links of the whole branch go first, since the
    // window removes child items along with their parent and may send notifications while doing
    // so.
    HTREEITEM Item = Node->FItem;
    FOwner->ForgetItems(Node);
    SendMessageW(FOwner->GetHandle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Item));
  }
  // Comes last, because until the item is gone its lParam still points to this node.
  Free(Node);
}

void TTreeNodes::Clear() {
  BeginUpdate();
  while (!FRoots.empty()) Delete(FRoots.back());
  EndUpdate();
}

// Lists the nodes depth first without recursion, each parent before its children. Pushing in
// reverse makes the first child come off the stack first: for roots A and D, with B and C under A,
// the result is A, B, C, D. CreateWnd depends on this order. L is appended to, not cleared.
void TTreeNodes::Flatten(std::vector<TTreeNode*>& L) const {
  std::vector<TTreeNode*> Stack(FRoots.rbegin(), FRoots.rend());
  while (!Stack.empty()) {
    TTreeNode* N = Stack.back();
    Stack.pop_back();
    L.push_back(N);
    for (auto It = N->FChildren.rbegin(); It != N->FChildren.rend(); ++It) Stack.push_back(*It);
  }
}

int TTreeNodes::GetCount() const {
  std::vector<TTreeNode*> L;
  Flatten(L);
  return static_cast<int>(L.size());
}

// Index counts across the whole tree in Flatten's order, including nodes under collapsed parents.
// Each call builds the list anew, so a loop over all nodes is better served by one Flatten.
TTreeNode* TTreeNodes::GetItem(int Index) const {
  std::vector<TTreeNode*> L;
  Flatten(L);
  if (Index < 0 || Index >= static_cast<int>(L.size())) throw EListError("List index out of bounds (%d)", {Index});
  return L[static_cast<size_t>(Index)];
}

// Calls nest: only the outermost pair switches drawing off and on, so Clear can run inside
// ReadNodes without an early repaint.
void TTreeNodes::BeginUpdate() {
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessageW(FOwner->GetHandle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored instead of taking the count below zero.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FOwner->HandleAllocated()) {
    SendMessageW(FOwner->GetHandle(), WM_SETREDRAW, TRUE, 0);
    // Changes made while drawing was off have not been painted.
    InvalidateRect(FOwner->GetHandle(), nullptr, TRUE);
  }
}

void TTreeNodes::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty("Nodes", Bind(this, &TTreeNodes::ReadNodes), Bind(this, &TTreeNodes::WriteNodes),
                        !FRoots.empty());
}

namespace {
// One node: ('Text' ImageIndex SelectedIndex StateIndex child...), each child a node.
// Deeper nesting than any real tree is refused before it can exhaust the stack.
constexpr int MaxNodeDepth = 1000;

// The reads must follow the order in which WriteNode writes. ReadNodes starts Depth at 1, so 1000
// levels are accepted and level 1001 raises EReadError. The node is added before its children are
// read, since they need it as their parent.
void ReadNode(TReader* Reader, TTreeNodes* Nodes, TTreeNode* Parent, int Depth) {
  if (Depth > MaxNodeDepth) throw EReadError("Tree nodes nested deeper than %d levels", {MaxNodeDepth});
  Reader->ReadListBegin();
  TTreeNode* Node = Nodes->AddChild(Parent, Reader->ReadString());
  Node->SetImageIndex(Reader->ReadInteger());
  Node->SetSelectedIndex(Reader->ReadInteger());
  Node->SetStateIndex(Reader->ReadInteger());
  while (!Reader->EndOfList()) ReadNode(Reader, Nodes, Node, Depth + 1);
  Reader->ReadListEnd();
}

// The counterpart of ReadNode; a change to the fields here must be made there too. The Data
// pointer and the expanded state are not stored.
void WriteNode(TWriter* Writer, TTreeNode* Node) {
  Writer->WriteListBegin();
  Writer->WriteString(Node->GetText());
  Writer->WriteInteger(Node->GetImageIndex());
  Writer->WriteInteger(Node->GetSelectedIndex());
  Writer->WriteInteger(Node->GetStateIndex());
  for (TTreeNode* Child = Node->GetFirstChild(); Child; Child = Child->GetNextSibling()) WriteNode(Writer, Child);
  Writer->WriteListEnd();
}
}  // namespace

void TTreeNodes::ReadNodes(TReader* Reader) {
  BeginUpdate();
  try {
    // The old nodes go before the list is read, so they are not restored if reading fails; nodes
    // read up to then stay.
    Clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) ReadNode(Reader, this, nullptr, 1);
    Reader->ReadListEnd();
  } catch (...) {
    // Balances BeginUpdate before the exception goes on, or the tree would stay without redrawing.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TTreeNodes::WriteNodes(TWriter* Writer) {
  Writer->WriteListBegin();
  for (TTreeNode* Node : FRoots) WriteNode(Writer, Node);
  Writer->WriteListEnd();
}

// --- TTreeView ---

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner), FItems(Construct<TTreeNodes>(this)) {
  SetControlStyle(TControlStyle{csDoubleClicks});
  TTreeView::SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
}

TTreeView::~TTreeView() = default;

// Turns the properties into window styles. Two work in reverse: FHideSelection and FReadOnly leave
// a style out when true. Only window creation comes through here, so the setters of these
// properties recreate the window.
void TTreeView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_TREEVIEWW);
  if (FShowLines) Params.Style |= TVS_HASLINES;
  if (FShowRoot) Params.Style |= TVS_LINESATROOT;
  if (FShowButtons) Params.Style |= TVS_HASBUTTONS;
  if (!FHideSelection) Params.Style |= TVS_SHOWSELALWAYS;
  if (!FReadOnly) Params.Style |= TVS_EDITLABELS;
  if (FRowSelect) Params.Style |= TVS_FULLROWSELECT;
  if (GetCtl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
}

void TTreeView::CreateWnd() {
  TWinControl::CreateWnd();
  // Keeps Dispatch from raising OnChanging and OnChange while the saved state is put back, as the
  // user has changed nothing.
  FFilling = true;
  std::vector<TTreeNode*> L;
  FItems->Flatten(L);
  SendMessageW(GetHandle(), TVM_SETINDENT, static_cast<WPARAM>(FIndent), 0);
  // Flatten's order makes sure that a node's parent and previous sibling already have their items.
  for (TTreeNode* N : L) WindowInsert(N);
  // Needs a pass of its own: an item cannot be expanded before its children are in the window.
  for (TTreeNode* N : L)
    if (N->FExpanded) N->SetExpanded(true);
  if (FSavedSelected) SetSelected(FSavedSelected);
  FFilling = false;
}

// Selection and expansion have to be read while the window still exists; GetExpanded stores its
// answer in FExpanded. The item handles end with the window, so each FItem is cleared.
void TTreeView::DestroyWnd() {
  FSavedSelected = GetSelected();
  std::vector<TTreeNode*> L;
  FItems->Flatten(L);
  for (TTreeNode* N : L) {
    N->GetExpanded();
    N->FItem = nullptr;
  }
  TWinControl::DestroyWnd();
}

void TTreeView::ForgetItems(TTreeNode* Node) {
  Node->FItem = nullptr;
  for (TTreeNode* C : Node->FChildren) ForgetItems(C);
}

// Makes the item for one node, whose parent must already have one. The item goes after the
// previous sibling's, or first if there is none.
void TTreeView::WindowInsert(TTreeNode* Node) {
  if (!HandleAllocated()) return;
  std::wstring W = Utf8ToWide(Node->FText);
  TVINSERTSTRUCTW IS{};
  IS.hParent = Node->FParent ? Node->FParent->FItem : TVI_ROOT;
  TTreeNode* Prev = Node->GetPrevSibling();
  IS.hInsertAfter = Prev && Prev->FItem ? Prev->FItem : TVI_FIRST;
  IS.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  IS.item.pszText = W.data();
  // The way back from an item to its node, used by NodeOf, DisplayInfo, ByModelOrder and the
  // notifications.
  IS.item.lParam = reinterpret_cast<LPARAM>(Node);
  // The control then asks for the image indexes by TVN_GETDISPINFOW, which DisplayInfo answers
  // from the node.
  IS.item.iImage = IS.item.iSelectedImage = I_IMAGECALLBACK;
  IS.item.state = StateBits(Node->FStateIndex);
  IS.item.stateMask = TVIS_STATEIMAGEMASK;
  Node->FItem =
      reinterpret_cast<HTREEITEM>(SendMessageW(GetHandle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&IS)));
}

TTreeNode* TTreeView::NodeOf(HTREEITEM Item) {
  if (!Item) return nullptr;
  TVITEMW I{};
  I.mask = TVIF_PARAM;
  I.hItem = Item;
  if (!SendMessageW(GetHandle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&I))) return nullptr;
  return reinterpret_cast<TTreeNode*>(I.lParam);
}

// Without a window the answer is the selection saved by DestroyWnd or set by SetSelected.
TTreeNode* TTreeView::GetSelected() {
  if (!HandleAllocated()) return FSavedSelected;
  return NodeOf(reinterpret_cast<HTREEITEM>(SendMessageW(GetHandle(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TTreeView::SetSelected(TTreeNode* Value) {
  if (!HandleAllocated()) {
    FSavedSelected = Value;
    return;
  }
  // A null item clears the selection.
  SendMessageW(GetHandle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Value ? Value->FItem : nullptr));
}

// Like the style setters below, recreates the window only on a real change. DestroyWnd and
// CreateWnd carry nodes, expansion and selection across.
void TTreeView::SetReadOnly(bool Value) {
  if (FReadOnly != Value) {
    FReadOnly = Value;
    RecreateWnd();
  }
}
void TTreeView::SetShowLines(bool Value) {
  if (FShowLines != Value) {
    FShowLines = Value;
    RecreateWnd();
  }
}
void TTreeView::SetShowRoot(bool Value) {
  if (FShowRoot != Value) {
    FShowRoot = Value;
    RecreateWnd();
  }
}
void TTreeView::SetShowButtons(bool Value) {
  if (FShowButtons != Value) {
    FShowButtons = Value;
    RecreateWnd();
  }
}
void TTreeView::SetHideSelection(bool Value) {
  if (FHideSelection != Value) {
    FHideSelection = Value;
    RecreateWnd();
  }
}
void TTreeView::SetRowSelect(bool Value) {
  if (FRowSelect != Value) {
    FRowSelect = Value;
    RecreateWnd();
  }
}

int TTreeView::GetIndent() const { return FIndent; }

// Needs no new window: a live one is told directly, and CreateWnd sends the value to the next.
void TTreeView::SetIndent(int Value) {
  if (Value == FIndent) return;
  FIndent = Value;
  if (HandleAllocated()) SendMessageW(GetHandle(), TVM_SETINDENT, static_cast<WPARAM>(Value), 0);
}

// Sorts at once. If Sorting() is false for the new type, the nodes keep the order they have.
void TTreeView::SetSortType(TSortType Value) {
  if (Value == FSortType) return;
  FSortType = Value;
  AlphaSort();
}

void TTreeView::AlphaSort() {
  if (Sorting()) SortChildren(nullptr, true);
}

// OnCompare takes precedence over the text. Its answers must form a consistent order, as
// std::stable_sort requires; 0 leaves two nodes in their present order.
int TTreeView::CompareNodes(TTreeNode* A, TTreeNode* B) {
  int Compare = 0;
  if (OnCompare)
    OnCompare(this, A, B, 0, Compare);
  else if (SortsByText())
    Compare = AnsiCompareText(A->FText, B->FText);
  return Compare;
}

namespace {
// Runs after the node list has been sorted, so the window only copies that order and OnCompare is
// not asked again. With a at index 0 and b at 1, comparing b with a gives 1 and puts b behind.
int CALLBACK ByModelOrder(LPARAM A, LPARAM B, LPARAM) {
  auto* NA = reinterpret_cast<TTreeNode*>(A);
  auto* NB = reinterpret_cast<TTreeNode*>(B);
  return NA->GetIndex() - NB->GetIndex();
}
}  // namespace

void TTreeView::SortChildren(TTreeNode* Parent, bool Recurse) {
  if (!Sorting()) return;
  auto& L = FItems->SiblingsOf(Parent);
  // Sorts the nodes first, because ByModelOrder reads their new positions.
  std::stable_sort(L.begin(), L.end(), [this](TTreeNode* A, TTreeNode* B) { return CompareNodes(A, B) < 0; });
  // A parent without an item has no children in the window to sort.
  if (HandleAllocated() && (!Parent || Parent->FItem)) {
    TVSORTCB Sort{};
    Sort.hParent = Parent ? Parent->FItem : TVI_ROOT;
    Sort.lpfnCompare = ByModelOrder;
    SendMessageW(GetHandle(), TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&Sort));
  }
  if (Recurse)
    for (TTreeNode* N : L) SortChildren(N, true);
}

void TTreeView::DisplayInfo(NMTVDISPINFOW& Info) {
  auto* N = reinterpret_cast<TTreeNode*>(Info.item.lParam);
  if (!N) return;
  if (Info.item.mask & TVIF_IMAGE) {
    // The handler may set the node's index, so the field is read only afterwards.
    OnGetImageIndex(this, N);
    Info.item.iImage = N->FImageIndex;
  }
  if (Info.item.mask & TVIF_SELECTEDIMAGE) {
    OnGetSelectedIndex(this, N);
    // A negative selected index falls back on the normal image: with image 4 and selected -1, item
    // image 4 is shown.
    Info.item.iSelectedImage = N->FSelectedIndex >= 0 ? N->FSelectedIndex : N->FImageIndex;
  }
}

void TTreeView::FullExpand() {
  for (TTreeNode* N : FItems->FRoots) N->Expand(true);
}

void TTreeView::FullCollapse() {
  for (TTreeNode* N : FItems->FRoots) N->Collapse(true);
}

TTreeNode* TTreeView::GetNodeAt(int X, int Y) {
  TVHITTESTINFO HT{};
  HT.pt = POINT{X, Y};
  HTREEITEM Item =
      reinterpret_cast<HTREEITEM>(SendMessageW(GetHandle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&HT)));
  // The hit test can also name an item for a point beside it, such as on its button or indent;
  // only its icon, label or state image counts here.
  return (HT.flags & TVHT_ONITEM) ? NodeOf(Item) : nullptr;
}

// Notifications end here and do not reach TWinControl; codes without a case return 0. Other
// messages go to the base class.
void TTreeView::Dispatch(TMessage& Message) {
  if (Message.Msg != CN_NOTIFY) {
    TWinControl::Dispatch(Message);
    return;
  }
  auto* Hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  Message.Result = 0;
  switch (Hdr->code) {
    case TVN_SELCHANGINGW: {
      if (FFilling) break;
      auto* NV = reinterpret_cast<NMTREEVIEWW*>(Hdr);
      bool Allow = true;
      OnChanging(this, reinterpret_cast<TTreeNode*>(NV->itemNew.lParam), Allow);
      // A nonzero result stops the change. Allow starts true, so without a handler it goes ahead.
      Message.Result = Allow ? 0 : 1;
      break;
    }
    case TVN_SELCHANGEDW: {
      if (FFilling) break;
      auto* NV = reinterpret_cast<NMTREEVIEWW*>(Hdr);
      OnChange(this, reinterpret_cast<TTreeNode*>(NV->itemNew.lParam));
      break;
    }
    case TVN_ITEMEXPANDEDW: {
      auto* NV = reinterpret_cast<NMTREEVIEWW*>(Hdr);
      auto* N = reinterpret_cast<TTreeNode*>(NV->itemNew.lParam);
      if (!N) break;
      // Keeps the node in step when the user opens or closes it in the window.
      N->FExpanded = NV->action == TVE_EXPAND;
      if (N->FExpanded)
        OnExpanded(this, N);
      else
        OnCollapsed(this, N);
      break;
    }
    case TVN_ITEMEXPANDINGW: {
      auto* NV = reinterpret_cast<NMTREEVIEWW*>(Hdr);
      auto* N = reinterpret_cast<TTreeNode*>(NV->itemNew.lParam);
      if (!N) break;
      bool Allow = true;
      if (NV->action == TVE_EXPAND)
        OnExpanding(this, N, Allow);
      else if (NV->action == TVE_COLLAPSE)
        OnCollapsing(this, N, Allow);
      Message.Result = Allow ? 0 : 1;
      break;
    }
    case TVN_GETDISPINFOW:
      DisplayInfo(*reinterpret_cast<NMTVDISPINFOW*>(Hdr));
      break;
    // The items do not own the nodes: DestroyWnd drops the items while the nodes live on, so
    // nothing may be freed here.
    case TVN_DELETEITEMW:
      break;
    case TVN_ENDLABELEDITW: {
      auto* DI = reinterpret_cast<NMTVDISPINFOW*>(Hdr);
      // A null text means that editing was cancelled. Result 1 makes the control take the new text
      // itself, so FText is set without sending it back.
      if (DI->item.pszText) {
        if (auto* N = reinterpret_cast<TTreeNode*>(DI->item.lParam)) N->FText = WideToUtf8(DI->item.pszText);
        Message.Result = 1;
      }
      break;
    }
    case NM_DBLCLK:
      DblClick();
      break;
    case NM_CLICK:
      Click();
      break;
    default:
      break;
  }
}
