/*
 * Gives the helpers of bar windows their shared behaviour: finding the next one to select by tab
 * order or arrow direction, and gathering key tips for a container. Searches walk the helper tree
 * through overridable child queries and pass over hidden branches. The selection itself lives in
 * the navigation controller, which may be absent, so its instance is tested before use. Key tips
 * are collected from the tree, made unique as plain strings and written back. The reference holder
 * at the end ties a counted helper to the life of its owner.
 */
#include "suite/bars/BarAccessibility.h"

#include <algorithm>

#include "framework/StringUtils.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarRoutines.h"

namespace {
// A key tip is cut to its first three characters, not bytes: a letter beyond ASCII
// stays whole.
void CutKeyTip(std::string& Tip) {
  // Counts the bytes that begin a UTF-8 character; continuation bytes have the form 10xxxxxx. In
  // "Éabc" the fourth character starts at byte 4, so four bytes remain for three characters.
  size_t Chars = 0;
  for (size_t I = 0; I < Tip.size(); ++I)
    if ((static_cast<unsigned char>(Tip[I]) & 0xC0) != 0x80 && ++Chars > 3) {
      Tip.resize(I);
      return;
    }
}
}  // namespace

// ---- TdxBarKeyTipData

std::string TdxBarKeyTipData::UpperKeyTip() const { return AnsiUpperCase(KeyTip); }

void TdxBarKeyTipData::Show(IdxBarKeyTipWindowManager* Manager) {
  // An existing window is kept, so a repeated call does not create a second one.
  if (Window || !Manager) return;
  Window = Manager->CreateKeyTipWindow(UpperKeyTip(), BasePoint, HorzAlign, VertAlign, Enabled);
}

void TdxBarKeyTipData::Hide(IdxBarKeyTipWindowManager* Manager) {
  if (!Window) return;
  if (Manager) Manager->ReleaseKeyTipWindow(Window);
  // Cleared even without a manager, so that a later Show can create a window again.
  Window = nullptr;
}

// ---- TdxBarAccessibilityHelper

TdxBarAccessibilityHelper::~TdxBarAccessibilityHelper() {
  // The controller holds plain pointers to helpers, so it is told here as well as when the owner
  // goes.
  if (TdxBarNavigationController* N = BarNavigationControllerInstance()) N->ForgetObject(this);
}

void TdxBarAccessibilityHelper::NoteOwnerDestroyed() {
  TcxAccessibilityHelper::NoteOwnerDestroyed();
  if (TdxBarNavigationController* N = BarNavigationControllerInstance()) N->ForgetObject(this);
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::ParentBarHelper() {
  return dynamic_cast<TdxBarAccessibilityHelper*>(ParentHelper());
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::ChildBarHelper(int Index) {
  return dynamic_cast<TdxBarAccessibilityHelper*>(ChildHelper(Index));
}

int TdxBarAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper* Child) {
  for (int I = 0; I < ChildCount(); ++I)
    if (ChildHelper(I) == Child) return I;
  return -1;
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::RootBarHelper() {
  TdxBarAccessibilityHelper* H = this;
  while (TdxBarAccessibilityHelper* P = H->ParentBarHelper()) H = P;
  return H;
}

bool TdxBarAccessibilityHelper::IsCurrentSelection() {
  TdxBarNavigationController* N = BarNavigationControllerInstance();
  return N && N->CurrentSelectedObject() == this;
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::FirstSelectableInTree() { return FirstOrLastSelectable(true); }

// Searches depth first, a parent before its children. A hidden helper ends the search of its whole
// branch, and a selectable one is returned without looking below it, in both directions.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::FirstOrLastSelectable(bool First) {
  if (!SelfVisible()) return nullptr;
  if (IsSelectable()) return this;
  int N = NavChildCount();
  for (int K = 0; K < N; ++K)
    if (TdxBarAccessibilityHelper* C = NavChild(First ? K : N - 1 - K))
      if (TdxBarAccessibilityHelper* Found = C->FirstOrLastSelectable(First)) return Found;
  return nullptr;
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::NextNavigable(int Index, bool Forward) {
  // Starts beside Index, not at it: -1 going forward begins with child 0, while -1 going backward
  // skips the loop altogether and, at the root, falls through to the last selectable helper.
  for (Index += Forward ? 1 : -1; Index >= 0 && Index < NavChildCount(); Index += Forward ? 1 : -1) {
    TdxBarAccessibilityHelper* C = NavChild(Index);
    if (!C || !C->SelfVisible()) continue;
    if (TdxBarAccessibilityHelper* Found = C->FirstOrLastSelectable(Forward)) return Found;
  }
  // With no sibling left, the search goes on one level up from this helper's own place; the parent
  // itself is not offered on the way.
  if (TdxBarAccessibilityHelper* Parent = ParentBarHelper())
    return Parent->NextNavigable(Parent->NavIndexOf(this), Forward);
  // At the root the order wraps.
  return FirstOrLastSelectable(Forward);
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::FindNextInTabOrder(bool Forward) {
  TdxBarAccessibilityHelper* Parent = ParentBarHelper();
  return Parent ? Parent->NextNavigable(Parent->NavIndexOf(this), Forward) : NextNavigable(-1, Forward);
}

namespace {
// Adds the selectable helpers under Start that lie in line with Own. A hidden helper cuts off its
// branch, but Excluded is only left out itself: its children are still visited, as are those of a
// helper already added.
void CollectCandidates(TdxBarAccessibilityHelper* Excluded, TdxBarAccessibilityHelper* Start,
                       std::vector<TdxBarNavigationCandidate>& List, int Direction, const RECT& Own) {
  if (!Start || !Start->SelfVisible()) return;
  if (Start != Excluded && Start->IsSelectable()) {
    RECT C = Start->ScreenBounds();
    bool Vertical = Direction == 1 || Direction == 3;
    // Up and down need a shared column, left and right a shared row. The comparisons are strict,
    // so rectangles that merely touch do not overlap: columns 0 to 20 and 20 to 40 share nothing.
    bool Overlaps = Vertical ? Own.left < C.right && C.left < Own.right : Own.top < C.bottom && C.top < Own.bottom;
    bool Passes = Overlaps;
    // With Own.top at 40, a candidate ending at 40 passes and one ending at 41 does not.
    if (Passes && Direction == 1) Passes = Own.top >= C.bottom;
    if (Passes && Direction == 3) Passes = C.top >= Own.bottom;
    // Sideways, a helper with exactly the same left and right edges is dropped, as it stands in
    // the same column. Which side a candidate lies on is not tested here but left to
    // FindNextObjectInDirection.
    if (Passes && (Direction == 0 || Direction == 2)) Passes = !(C.left == Own.left && C.right == Own.right);
    if (Passes) List.push_back(TdxBarNavigationCandidate{C, Start});
  }
  for (int I = 0; I < Start->NavChildCount(); ++I)
    CollectCandidates(Excluded, Start->NavChild(I), List, Direction, Own);
}
}  // namespace

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::FindNextInDirection(int Direction) {
  std::vector<TdxBarNavigationCandidate> List;
  RECT Own = ScreenBounds();
  CollectCandidates(this, RootBarHelper(), List, Direction, Own);
  TdxBarNavigationController* N = BarNavigationControllerInstance();
  TdxBarAccessibilityHelper* Current = N ? N->CurrentSelectedObject() : nullptr;
  // The candidates were chosen by this helper's bounds; the final choice starts from the current
  // selection when there is one.
  RECT From = Current ? Current->ScreenBounds() : Own;
  return static_cast<TdxBarAccessibilityHelper*>(FindNextObjectInDirection(From, List, Direction, true));
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::NearestInSubtree(TdxBarAccessibilityHelper* Subtree,
                                                                       TdxBarAccessibilityHelper* From, int Direction) {
  if (!Subtree || !From) return nullptr;
  std::vector<TdxBarNavigationCandidate> List;
  RECT Own = From->ScreenBounds();
  CollectCandidates(From, Subtree, List, Direction, Own);
  return static_cast<TdxBarAccessibilityHelper*>(FindNextObjectInDirection(Own, List, Direction, false));
}

void TdxBarAccessibilityHelper::SelectHelper(bool ByTab) {
  (void)ByTab;
  if (TdxBarNavigationController* N = BarNavigationControllerInstance()) N->NoteSelection(this, ParentBarHelper());
}

void TdxBarAccessibilityHelper::Deselect(TdxBarAccessibilityHelper* Next) {
  (void)Next;
  if (TdxBarNavigationController* N = BarNavigationControllerInstance()) N->ClearSelection();
}

// The request climbs through the key-tip parents until an override answers; a top helper without
// one gives null.
IdxBarKeyTipWindowManager* TdxBarAccessibilityHelper::GetKeyTipWindowManager() {
  TdxBarAccessibilityHelper* Parent = KeyTipParent();
  return Parent ? Parent->GetKeyTipWindowManager() : nullptr;
}

std::string TdxBarAccessibilityHelper::KeyTipText() const {
  std::string T = GetKeyTip();
  if (T.empty()) T = GetDefaultKeyTip();
  CutKeyTip(T);
  return T;
}

void TdxBarAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipData* Info) {
  Info->KeyTip = KeyTipText();
  Info->BasePoint = POINT{0, 0};
  Info->HorzAlign = Info->VertAlign = 0;
  Info->Visible = SelfVisible();
  Info->Enabled = true;
  Info->Helper = this;
  // The closure keeps a bare pointer and no reference, so it may run only while this helper lives.
  Info->Execute = [this](bool ByKeyTip) { KeyTipExecute(ByKeyTip); };
}

void TdxBarAccessibilityHelper::CollectKeyTipsData(std::vector<TdxBarKeyTipData*>& List) {
  if (!SelfVisible()) return;
  for (int I = 0; I < ChildCount(); ++I) {
    TdxBarAccessibilityHelper* C = ChildBarHelper(I);
    if (!C) continue;
    // A selectable child gives one record and is not searched further; another child is a mere
    // container whose own children join the same list. GetKeyTipInfo notes whether the child is
    // visible.
    if (C->IsSelectable()) {
      auto* D = TdxBarKeyTipData::Create();
      List.push_back(D);
      C->GetKeyTipInfo(D);
    } else {
      C->CollectKeyTipsData(List);
    }
  }
}

void TdxBarAccessibilityHelper::BuildKeyTipList(std::vector<TdxBarKeyTipData*>& List) {
  // The list may already hold records. Only those added from here on are compared with one another
  // and changed.
  size_t From = List.size();
  CollectKeyTipsData(List);
  std::vector<std::string> Tips;
  for (size_t I = From; I < List.size(); ++I) Tips.push_back(List[I]->KeyTip);
  MakeKeyTipsUnique(Tips);
  for (size_t I = From; I < List.size(); ++I) List[I]->KeyTip = Tips[I - From];
}

void TdxBarAccessibilityHelper::ReturnToParentKeyTips() {
  TdxBarNavigationController* N = BarNavigationControllerInstance();
  if (!N) return;
  TdxBarAccessibilityHelper* Container = KeyTipParent();
  // Stops at the nearest container, or at the topmost helper even if it is none, so Container is
  // null only when this helper has no key-tip parent.
  while (Container && !Container->IsKeyTipContainer() && Container->KeyTipParent())
    Container = Container->KeyTipParent();
  if (Container) {
    N->SetKeyTipsContainer(Container, "");
    N->ChangeSelectedObject(true, this, nullptr);
  } else {
    N->EndKeyboardMode();
  }
}

void MakeKeyTipsUnique(std::vector<std::string>& Tips) {
  for (std::string& T : Tips) CutKeyTip(T);
  auto Upper = [](const std::string& S) { return AnsiUpperCase(S); };
  for (bool Changed = true; Changed;) {
    Changed = false;
    for (size_t I = 0; I < Tips.size(); ++I) {
      std::string Key = Upper(Tips[I]);
      std::vector<size_t> Same;
      for (size_t J = 0; J < Tips.size(); ++J)
        if (Upper(Tips[J]) == Key) Same.push_back(J);
      if (Same.size() >= 2) {
        // Three tips "F", "f", "F" become "F1", "f2", "F3"; ten equal ones get "01" to "10", since
        // an unpadded "F1" would begin "F10".
        size_t Width = std::to_string(Same.size()).size();
        for (size_t N = 0; N < Same.size(); ++N) {
          std::string Suffix = std::to_string(N + 1);
          Tips[Same[N]] += std::string(Width - Suffix.size(), '0') + Suffix;
        }
        Changed = true;
        // Key no longer matches the changed tip, so the prefix test waits for the next pass.
        continue;
      }
      for (size_t J = 0; J < Tips.size(); ++J)
        if (J != I && Upper(Tips[J]).compare(0, Key.size(), Key) == 0) {
          // With "F" and "FA", typing F could not tell the two apart, so "F" becomes "F1". The new
          // text may clash with another tip, which the next pass settles. Tips are not cut again
          // and may grow past three characters.
          Tips[I] += "1";
          Changed = true;
          break;
        }
    }
  }
}

// ---- TdxBarAccessibilityRef

void TdxBarAccessibilityRef::reset(TdxBarAccessibilityHelper* Helper) {
  // Setting the same helper again must not tell it that its owner has gone.
  if (Helper == FHelper) return;
  if (Helper) Helper->AddRef();
  TdxBarAccessibilityHelper* Old = FHelper;
  FHelper = Helper;
  if (!Old) return;
  // This comes before Release, which may delete the helper. FHelper already holds the new value,
  // so code reached from here does not find the old one through this reference.
  Old->NoteOwnerDestroyed();
  Old->Release();
}
