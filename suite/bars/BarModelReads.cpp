/*
 * Forwards reads, events and a few writes to bars, items, links and buttons once the pointer has
 * been tested, so that callers need no tests of their own. Where a plain TdxBarItem comes in but a
 * narrower class is needed, a dynamic_cast picks it out; null and an item of another kind both
 * come out as null and share one fallback or no-op. Results are computed from the model at the
 * time of the call, with no state kept here.
 */
#include "suite/bars/BarModelReads.h"

#include "framework/Bitmap.h"
#include "framework/ImageList.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/Bars.h"

TdxBarBorderStyle BarBorderStyleOf(TdxBar* Bar) { return Bar ? Bar->GetBorderStyle() : bbsSingle; }

TColor BarColorOf(TdxBar* Bar) { return Bar ? Bar->GetColor() : clDefault; }

// All three properties must agree: a bottom bar with a border, or one sharing its row, does not
// count. Null is false.
bool IsStatusBarLike(TdxBar* Bar) {
  return Bar && Bar->GetDockingStyle() == dsBottom && Bar->GetBorderStyle() == bbsNone && Bar->GetWholeRow();
}

TBitmap* BarBackgroundBitmapOf(TdxBar* Bar) { return Bar ? Bar->GetBackgroundBitmap() : nullptr; }

bool BarIsMainMenu(TdxBar* Bar) { return Bar && Bar->GetIsMainMenu(); }

bool BarCanDock(TdxBar* Bar) { return !Bar || Bar->IsDockingAllowed(); }

namespace {
// The values a style slot of the item assigns (an edit's slot 1 is its StyleEdit).
TdxBarItemStyleViewParams StyleParams(TdxBarItem* Item, int Slot) {
  // Slots count from zero, so an item with one style has only slot 0: asked for slot 1, the test 1
  // >= 1 holds and default-constructed values come back. Only the upper end is tested; callers
  // must not pass a negative slot.
  if (!Item || Slot >= Item->GetStyleCount()) return {};
  return Item->GetStyleViewParams(Slot);
}
}  // namespace

TColor ItemStyleTextColor(TdxBarItem* Item) { return StyleParams(Item, 0).TextColor; }

TColor ItemStyleColor(TdxBarItem* Item) { return StyleParams(Item, 0).Color; }

TFont* ItemStyleFont(TdxBarItem* Item) { return StyleParams(Item, 0).Font; }

TColor EditStyleTextColor(TdxBarItem* Item) { return StyleParams(Item, 1).TextColor; }

TColor EditStyleColor(TdxBarItem* Item) { return StyleParams(Item, 1).Color; }

TFont* EditStyleFont(TdxBarItem* Item) { return StyleParams(Item, 1).Font; }

bool ItemUsesStyleColor(TdxBarItem* Item) { return Item && Item->UsesStyleColor(); }

TdxBarGlyphLayout ItemGlyphLayoutOf(TdxBarItem* Item) { return Item ? Item->GetGlyphLayout() : glTop; }

// Questions whose usual answer is yes test for null with "!Item ||", the others with "Item &&";
// swapping the forms would change what a missing object means.
bool ItemShowsCaption(TdxBarItem* Item) { return !Item || Item->GetShowCaption(); }

TBitmap* ItemLargeGlyphOf(TdxBarItem* Item) { return Item ? Item->GetLargeGlyph() : nullptr; }

TdxBarItemAlign ItemAlignOf(TdxBarItem* Item) { return Item ? Item->GetAlign() : iaLeft; }

int ItemWidthOf(TdxBarItem* Item) { return Item ? Item->GetWidth() : 0; }

// With 3 images the indices 0 to 2 pass, while -1 and 3 fail, so painters can test an index here
// before drawing from the list.
bool ItemIsImageInList(TCustomImageList* List, int Index) { return List && Index >= 0 && Index < List->GetCount(); }

TdxBarMenuItemSize LinksItemSizeOf(TdxBarItemLinks* Links) { return Links ? Links->EffectiveItemSize() : misNormal; }

bool LinksShowShortCuts(TdxBarItemLinks* Links) { return Links && Links->EffectiveShowShortCuts(); }

bool LinksShowDescriptions(TdxBarItemLinks* Links) { return Links && Links->EffectiveShowDescriptions(); }

bool ButtonUnclickAfterDoing(TdxBarButton* Button) { return !Button || Button->GetUnclickAfterDoing(); }

bool ButtonLowered(TdxBarButton* Button) { return Button && Button->GetLowered(); }

bool ButtonDropDownEnabled(TdxBarButton* Button) { return !Button || Button->GetDropDownEnabled(); }

bool ButtonCloseSubMenuOnClick(TdxBarButton* Button) { return !Button || Button->GetCloseSubMenuOnClick(); }

// Link may be null, which is passed on as it is; only a null Item makes this do nothing.
void SetItemClickLink(TdxBarItem* Item, TdxBarItemLink* Link) {
  if (Item) Item->SetClickItemLink(Link);
}

// An empty result can mean an empty text or an item that is no window item; callers that must tell
// them apart have to check the kind themselves.
std::string EditTextOf(TdxBarItem* Item) {
  auto* W = dynamic_cast<TdxBarWindowItem*>(Item);
  return W ? W->GetText() : std::string();
}

void SetEditTextOf(TdxBarItem* Item, const std::string& Text) {
  if (auto* W = dynamic_cast<TdxBarWindowItem*>(Item)) W->SetText(Text);
}

// 0 is also the answer for an item that is not a TdxBarEdit, so it cannot be used to tell the kind
// of item.
int EditMaxLength(TdxBarItem* Item) {
  auto* E = dynamic_cast<TdxBarEdit*>(Item);
  return E ? E->GetMaxLength() : 0;
}

bool EditReadOnly(TdxBarItem* Item) {
  auto* E = dynamic_cast<TdxBarEdit*>(Item);
  return E && E->GetReadOnly();
}

// Control itself must not be null, unlike most arguments here; only its item is tested. On false
// nothing has been drawn, and the caller has to paint the interior itself.
bool DrawEditItemInterior(TdxBarCustomEditControl* Control, TcxCanvas* Canvas, const RECT& R) {
  auto* E = dynamic_cast<TdxBarEdit*>(Control->LinkedItem());
  if (!E) return false;
  E->DrawInterior(Control, Canvas, Control->GetItemLink(), R);
  return true;
}

// Index -1 stands for the combo's own text rather than an entry. With 2 entries, 0 and 1 give
// their strings, while 2 or -2 gives an empty string instead of reaching outside the list.
std::string ComboEntryText(TdxBarCustomCombo* Combo, int Index) {
  if (!Combo) return std::string();
  if (Index == -1) return Combo->GetText();
  TStrings* Items = Combo->GetItems();
  return Index >= 0 && Index < Items->GetCount() ? Items->GetStrings(Index) : std::string();
}

// Two steps may end in null, the button and its menu, and both give the same answer as a button
// without a menu.
TdxBarItemLinks* ButtonDropDownLinks(TdxBarButton* Button) {
  TdxBarPopupMenu* Menu = Button ? Button->GetDropDownMenu() : nullptr;
  return Menu ? Menu->GetItemLinks() : nullptr;
}

void FireSubItemPopup(TCustomdxBarSubItem* Item) {
  if (Item) Item->DoPopup();
}

void FireSubItemCloseUp(TCustomdxBarSubItem* Item) {
  if (Item) Item->DoCloseUp();
}

// Needs both the container and the links, else nothing is added. The same Position has to be
// handed to ContainerDeleteListItems if it is to start from where the entries went in.
void ContainerAddListItems(TCustomdxBarContainerItem* Item, TdxBarItemLinks* Links, int Position,
                           TdxBarItemLink* Link) {
  if (Item && Links) Item->AddListItems(Links, Position, Link, true);
}

void ContainerDeleteListItems(TCustomdxBarContainerItem* Item, TdxBarItemLinks* Links, int Position) {
  if (Item && Links) Item->DeleteListItems(Links, Position);
}

void ContainerInvalidateItemList(TCustomdxBarContainerItem* Item) {
  if (Item) Item->InvalidateItemList();
}

bool ContainerFirstBeginsGroup(TCustomdxBarContainerItem* Item) { return !Item || Item->FirstBeginsGroup(); }

// A null Window is still forwarded; only null links are skipped.
void AdoptLinksWindow(TdxBarItemLinks* Links, TCustomdxBarControl* Window) {
  if (Links) Links->AdoptBarControl(Window);
}

namespace {
// These casts carry the null handling of the functions below: dynamic_cast of a null pointer gives
// null, as does an item of another class. ComboOf and ListComboOf test different classes, so an
// item may pass one and fail the other.
TdxBarWindowItem* WindowItemOf(TdxBarItem* Item) { return dynamic_cast<TdxBarWindowItem*>(Item); }
TCustomdxBarCombo* ComboOf(TdxBarItem* Item) { return dynamic_cast<TCustomdxBarCombo*>(Item); }
TdxBarCustomCombo* ListComboOf(TdxBarItem* Item) { return dynamic_cast<TdxBarCustomCombo*>(Item); }
}  // namespace

void FireWindowItemEnter(TdxBarItem* Item) {
  if (auto* W = WindowItemOf(Item)) W->DoEnter();
}
void FireWindowItemExit(TdxBarItem* Item) {
  if (auto* W = WindowItemOf(Item)) W->DoExit();
}
void FireWindowItemCurChange(TdxBarItem* Item) {
  if (auto* W = WindowItemOf(Item)) W->DoCurChange();
}
// Key is passed by reference through to the event, so a handler's change to it reaches the caller.
// When the item is no window item, Key keeps its value.
void FireWindowItemKeyDown(TdxBarItem* Item, WORD& Key, TShiftState Shift) {
  if (auto* W = WindowItemOf(Item)) W->DoKeyDown(Key, Shift);
}
void FireWindowItemKeyPress(TdxBarItem* Item, char& Key) {
  if (auto* W = WindowItemOf(Item)) W->DoKeyPress(Key);
}
void FireWindowItemKeyUp(TdxBarItem* Item, WORD& Key, TShiftState Shift) {
  if (auto* W = WindowItemOf(Item)) W->DoKeyUp(Key, Shift);
}

// An item that is not a combo answers true, so a plain edit is treated as one whose edit part is
// in use.
bool ComboShowsEditor(TdxBarItem* Item) {
  TCustomdxBarCombo* C = ComboOf(Item);
  return !C || C->GetShowEditor();
}

HWND ComboDropDownWindow(TdxBarItem* Item) {
  TCustomdxBarCombo* C = ComboOf(Item);
  return C ? C->GetDropDownWindow() : nullptr;
}

// For an item that is no combo nothing opens and nothing is reported; ComboDropDownWindow likewise
// answers null for it.
void ComboDoDropDown(TdxBarItem* Item, POINT P, SIZE ItemSize, bool InVerticalHolder) {
  if (TCustomdxBarCombo* C = ComboOf(Item)) C->DoDropDown(P, ItemSize, InVerticalHolder);
}

void ComboDoCloseUp(TdxBarItem* Item) {
  if (TCustomdxBarCombo* C = ComboOf(Item)) C->DoCloseUp();
}

bool ComboKeyGoesToDropDown(TdxBarItem* Item, WORD Key, TShiftState Shift) {
  TCustomdxBarCombo* C = ComboOf(Item);
  return C && C->CheckKeyForDropDownWindow(Key, Shift);
}

TStrings* ComboItemsOf(TdxBarItem* Item) {
  TdxBarCustomCombo* C = ListComboOf(Item);
  return C ? C->GetItems() : nullptr;
}

// -1 means that the item is not a list combo; the combo's own index is returned unchanged.
int ComboItemIndexOf(TdxBarItem* Item) {
  TdxBarCustomCombo* C = ListComboOf(Item);
  return C ? C->GetItemIndex() : -1;
}

void SetComboItemIndexOf(TdxBarItem* Item, int Index) {
  if (TdxBarCustomCombo* C = ListComboOf(Item)) C->SetItemIndex(Index);
}
