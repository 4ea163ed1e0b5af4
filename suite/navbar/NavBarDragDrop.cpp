// Dragging groups and links inside a bar through the framework's drag protocol.
#include <algorithm>

#include "framework/DragObject.h"
#include "suite/common/DragAndDrop.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarPainter.h"

namespace {
// Shared by all bars: a bar the pointer merely passes over reads the same drag as the bar that
// began it. DoStartDrag creates the object and EndOfDrag frees it, so null means that no drag data
// exists.
TdxNavBarDragObject* GlobalDragObject = nullptr;

// The framework's drag object of a bar drag: it picks the bar's drag and copy cursors.
class TdxDragObject : public TcxDragControlObject {
  SONVELT_CLASS(TdxDragObject, TcxDragControlObject)
public:
  using TcxDragControlObject::TcxDragControlObject;
  TCursor GetDragCursor(bool Accepted, int X, int Y) override {
    // The cursors come from the bar under the pointer, which need not be the bar where the drag
    // began. An unaccepted position, or a control that is no bar, gets the inherited cursor.
    TControl* Under = FindDragTarget(GetDragPos(), false);
    if (auto* Bar = dynamic_cast<TdxCustomNavBar*>(Under); Bar && Accepted)
      return GlobalDragObject && GlobalDragObject->GetDragItem() ? Bar->GetDragCopyCursor() : Bar->GetDragCursor();
    return TcxDragControlObject::GetDragCursor(Accepted, X, Y);
  }
  // The bar frees it after its own end of drag.
  void Finished(TObject* Target, int X, int Y, bool Accepted) override {
    // The call names TDragControlObject directly, so whatever TcxDragControlObject does at this
    // point is skipped. DoEndDrag still needs the object afterwards and frees it itself.
    TDragControlObject::Finished(Target, X, Y, Accepted);
  }
};
}  // namespace

TdxNavBarDragObject* dxNavBarDragObject() { return GlobalDragObject; }

TdxNavBarDragObject::TdxNavBarDragObject(TdxCustomNavBar* ANavBar, TdxNavBarItem* AItem, TdxNavBarItemLink* ALink,
                                         TdxNavBarGroup* AGroup)
    : SourceNavBar(ANavBar), DragGroup(AGroup), DragLink(ALink), DragItemGiven(AItem) {}

// Tells a copy from a move, and is worked out anew on each call, so pressing Ctrl in mid-drag
// switches modes. A link dragged without Ctrl gives null and is moved; with Ctrl held it gives the
// link's item, and the drop adds a new link while the old one stays.
TdxNavBarItem* TdxNavBarDragObject::GetDragItem() const {
  if (DragItemGiven) return DragItemGiven;
  if (DragLink && GetKeyState(VK_CONTROL) < 0) return DragLink->GetItem();
  return nullptr;
}

// Clears each reference to Element, so that later drag steps find null instead of a stale pointer.
void TdxNavBarDragObject::Forget(TObject* Element) {
  if (DragGroup == Element) DragGroup = nullptr;
  if (TargetGroup == Element) TargetGroup = nullptr;
  if (DragLink == Element) DragLink = nullptr;
  if (DragItemGiven == Element) DragItemGiven = nullptr;
  if (TargetPrevLink == Element) TargetPrevLink = nullptr;
  if (TargetNextLink == Element) TargetNextLink = nullptr;
  // A dragged link goes together with its item, because a drop into another group builds the new
  // link from that item.
  if (auto* Item = dynamic_cast<TdxNavBarItem*>(Element); Item && DragLink && DragLink->GetItem() == Item)
    DragLink = nullptr;
}

// Reads the pointer position from the source bar, so a caller in another bar must store its point
// there first. A group drag sets just TargetGroup, trying captions before item areas; a link or
// item drag also sets the index and both neighbours.
void TdxNavBarDragObject::ApplyActionToTarget() {
  TdxCustomNavBar* Bar = SourceNavBar;
  TdxNavBarViewInfo* V = Bar->GetViewInfo();
  if (!V) return;
  POINT P = Bar->GetLastMousePoint();
  if (DragGroup) {
    TargetGroup = V->GetGroupAtCaptionPos(P);
    if (!TargetGroup) TargetGroup = V->GetGroupAtItemsPos(P);
  } else if (DragLink || GetDragItem()) {
    TargetIndex = V->GetDragTarget(P, TargetGroup, TargetPrevLink, TargetNextLink);
  }
}

bool TdxCustomNavBar::IsDragging() const { return GlobalDragObject != nullptr || FDragStarted; }

// IsDragging can be true through FDragStarted alone, hence the second test before the pointer is
// used. Before the drag object exists, the group pressed by the mouse is returned.
TdxNavBarGroup* TdxCustomNavBar::GetDragGroup() const {
  return IsDragging() && GlobalDragObject ? GlobalDragObject->DragGroup : FMouseDownGroup;
}
TdxNavBarItemLink* TdxCustomNavBar::GetDragLink() const {
  return IsDragging() && GlobalDragObject ? GlobalDragObject->DragLink : FMouseDownLink;
}
TdxNavBarItem* TdxCustomNavBar::GetDragItem() const {
  return IsDragging() && GlobalDragObject ? GlobalDragObject->GetDragItem() : nullptr;
}
TdxNavBarGroup* TdxCustomNavBar::GetDropTargetGroup() const {
  return GlobalDragObject ? GlobalDragObject->TargetGroup : nullptr;
}
TdxNavBarItemLink* TdxCustomNavBar::GetDropPrevLink() const {
  return GlobalDragObject ? GlobalDragObject->TargetPrevLink : nullptr;
}
TdxNavBarItemLink* TdxCustomNavBar::GetDropNextLink() const {
  return GlobalDragObject ? GlobalDragObject->TargetNextLink : nullptr;
}
// -1 stands for no position: DoLinkDragDrop then does nothing, while DoItemDragDrop leaves the new
// link where CreateLink put it.
int TdxCustomNavBar::GetDropIndex() const { return GlobalDragObject ? GlobalDragObject->TargetIndex : -1; }

void TdxCustomNavBar::DoStartDrag(TDragObject*& DragObject) {
  if (!GlobalDragObject) GlobalDragObject = TdxNavBarDragObject::Create(this, nullptr, FMouseDownLink, FMouseDownGroup);
  FDragObject = TdxDragObject::Create(this);
  DragObject = FDragObject;
  DoLinkHotTrack(nullptr);
  DoGroupHotTrack(nullptr);
  TcxControl::DoStartDrag(DragObject);
  // FDragObject keeps the bar's own object for DoEndDrag to free, and also serves as the fallback
  // if the inherited step leaves DragObject null.
  if (!DragObject) DragObject = FDragObject;
}

void TdxCustomNavBar::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // Not the inherited handling: OnDragOver runs once, last, with the computed target.
  NoteDragObject(Source, State);
  Accept = false;
  FLastMousePoint = POINT{X, Y};
  FTopHeld = FBottomHeld = false;
  if (FPressedGroup) {
    FPressedGroup = nullptr;
    InvalidateAll(ctRedraw);
  }
  if (FPressedLink) {
    FPressedLink = nullptr;
    InvalidateAll(ctRedraw);
  }
  if (IsTopScrollButtonVisible() || IsBottomScrollButtonVisible()) {
    InvalidateAll(ctRedraw);
    if (FPainter) FPainter->InvalidateScrollButtons();
  }
  if (State == dsDragLeave) {
    FLastMousePoint = POINT{-1, -1};
    InvalidateAll(ctRedraw);
  } else if (TdxNavBarDragObject* D = GlobalDragObject) {
    // The target is computed in the bar that started the drag.
    if (D->SourceNavBar != this) D->SourceNavBar->FLastMousePoint = FLastMousePoint;
    // The target has to be fresh before the handlers below run, since they judge it through
    // GetDropTargetGroup. The item is tested first because a Ctrl drag has both an item and a
    // link.
    D->ApplyActionToTarget();
    if (D->GetDragItem() && AllowDropLink())
      DoItemDragOver(D->GetDragItem(), Accept);
    else if (D->DragLink && AllowDropLink())
      DoLinkDragOver(D->DragLink, Accept);
    else if (D->DragGroup && AllowDropGroup())
      DoGroupDragOver(D->DragGroup, Accept);
  }
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

// Returns true only over a scroll button, which makes link and item drags acceptable there. Over a
// caption it just arms the expand timer and lets the normal target check go on.
bool TdxCustomNavBar::HoverWhileDragging() {
  if (IsPtTopScrollButton(FLastMousePoint) || IsPtBottomScrollButton(FLastMousePoint)) {
    FScrollTimer->SetEnabled(true);
    return true;
  }
  // The 300 ms count starts when the pointer reaches a caption.
  if (TdxNavBarGroup* G = GetGroupAtCaptionPos(FLastMousePoint)) {
    // The timer restarts only for a new group or when it is stopped; restarting on each move over
    // the same caption would keep it from ever running out.
    if (G != FExpandGroup || !FGroupExpandTimer->GetEnabled()) {
      FGroupExpandTimer->SetEnabled(false);
      FExpandGroup = G;
      FGroupExpandTimer->SetEnabled(true);
    }
  }
  return false;
}

void TdxCustomNavBar::DoLinkDragOver(TdxNavBarItemLink* Link, bool& Accept) {
  Accept = true;
  if (HoverWhileDragging()) return;
  TdxNavBarDragObject* D = GlobalDragObject;
  // A link may not be dropped beside itself. With links A, B, C and B dragged, the gap before B
  // has B as next link and the gap after it has B as previous link, so both are refused.
  Accept = GetDropTargetGroup() && D && Link != D->TargetPrevLink && Link != D->TargetNextLink;
  InvalidateAll(ctRedraw);
}

void TdxCustomNavBar::DoItemDragOver(TdxNavBarItem* Item, bool& Accept) {
  Accept = true;
  if (HoverWhileDragging()) return;
  Accept = GetDropTargetGroup() != nullptr;
  InvalidateAll(ctRedraw);
}

void TdxCustomNavBar::DoGroupDragOver(TdxNavBarGroup* Group, bool& Accept) {
  Accept = GetDropTargetGroup() && GetDropTargetGroup() != Group;
  InvalidateAll(ctRedraw);
}

void TdxCustomNavBar::GroupExpandTimerTick(TObject*) {
  // The group opens only if the pointer is still on its caption when the time is up. The timer is
  // then stopped, so each wait gives one tick.
  if (FExpandGroup && GetGroupAtCaptionPos(FLastMousePoint) == FExpandGroup && GetViewInfo())
    GetViewInfo()->ExpandGroup(FExpandGroup);
  FGroupExpandTimer->SetEnabled(false);
}

void TdxCustomNavBar::DragDrop(TObject* Source, int X, int Y) {
  if (FPressedGroup) {
    FPressedGroup = nullptr;
    InvalidateAll(ctRedraw);
  }
  if (FPressedLink) {
    FPressedLink = nullptr;
    InvalidateAll(ctRedraw);
  }
  FLastMousePoint = POINT{X, Y};
  FHotLink = GetLinkAtSelectedPos(FLastMousePoint);
  FHotGroup = GetGroupAtCaptionPos(FLastMousePoint);
  if (TdxNavBarDragObject* D = GlobalDragObject) {
    if (D->SourceNavBar != this) D->SourceNavBar->FLastMousePoint = FLastMousePoint;
    D->ApplyActionToTarget();
    if (D->GetDragItem() && AllowDropLink())
      DoItemDragDrop(D->GetDragItem());
    else if (D->DragLink && AllowDropLink())
      DoLinkDragDrop(D->DragLink);
    else if (D->DragGroup && AllowDropGroup())
      DoGroupDragDrop(D->DragGroup);
  }
  TcxControl::DragDrop(Source, X, Y);
  EndOfDrag();
}

void TdxCustomNavBar::DoLinkDragDrop(TdxNavBarItemLink* Link) {
  int I = GetDropIndex();
  TdxNavBarGroup* Target = GetDropTargetGroup();
  if (I < 0 || !Target) return;
  TdxNavBarGroup* Own = Link->Group();
  // Taking the link out shifts those behind it down by one. In A, B, C, D, dropping A between C
  // and D gives index 3, which becomes 2, and the result is B, C, A, D.
  if (Target == Own && Link->GetIndex() < I) --I;
  if (Target != Own) {
    if (Own) Own->SetSelectedLinkIndex(-1);
    TdxNavBarItemLink* New = Target->CreateLink(Link->GetItem());
    // CreateLink has already raised the count, so the last valid index is count minus one: in a
    // group that had two links, an index of 3 is cut to 2.
    New->SetIndex(std::min(I, Target->LinkCount() - 1));
    if (Own) Own->RemoveLink(Link->GetIndex());
    Link = New;
  }
  Link->SetIndex(std::min(I, Target->LinkCount() - 1));
  InvalidateAll(ctRedraw);
}

void TdxCustomNavBar::DoItemDragDrop(TdxNavBarItem* Item) {
  TdxNavBarGroup* Target = GetDropTargetGroup();
  if (!Target) return;
  int I = GetDropIndex();
  TdxNavBarItemLink* New = Target->CreateLink(Item);
  if (I >= 0) New->SetIndex(std::min(I, Target->LinkCount() - 1));
}

void TdxCustomNavBar::DoGroupDragDrop(TdxNavBarGroup* Group) {
  if (TdxNavBarGroup* Target = GetDropTargetGroup()) Group->MoveToIndex(Target->GetIndex());
}

void TdxCustomNavBar::DoEndDrag(TObject* Target, int X, int Y) {
  TDragObject* Obj = FDragObject;
  // The member is cleared before the inherited call, and the object itself is freed last, once
  // both end steps are done with it.
  FDragObject = nullptr;
  TcxControl::DoEndDrag(Target, X, Y);
  EndOfDrag();
  Free(Obj);
}

void TdxCustomNavBar::EndOfDrag() {
  if (GlobalDragObject) {
    TdxCustomNavBar* Source = GlobalDragObject->SourceNavBar;
    // The global is freed before the source bar is called, so that the nested call finds null and
    // only resets its own state. DragDrop and DoEndDrag both come here, and a repeated call is
    // harmless for the same reason.
    FreeAndNil(GlobalDragObject);
    if (Source && Source != this) Source->EndOfDrag();
  }
  FDragStarted = false;
  SetDragMode(dmManual);
  FMouseDownGroup = nullptr;
  FMouseDownLink = nullptr;
  if (FScrollTimer) FScrollTimer->SetEnabled(false);
  if (FGroupExpandTimer) FGroupExpandTimer->SetEnabled(false);
  InvalidateAll(ctRedraw);
}
