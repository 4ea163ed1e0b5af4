// The Customize dialog's inner manager with the menus of the categories and the
// commands lists, and their handlers; both menus are offered while designing.
#include <algorithm>
#include <utility>

#include "framework/Action.h"
#include "framework/Format.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/Lists.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarCheckableButton.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"

namespace {
// Makes a button that belongs to the given manager; a shortcut of 0 means none. The shortcuts
// passed below repeat keys that the list helpers handle in their own WndProc, so a changed key has
// to be changed in both places.
TdxBarButton* MenuButton(TdxBarManager* Owner, const std::string& Caption, TNotifyEvent Click, TShortCut ShortCut = 0) {
  TdxBarButton* B = TdxBarButton::Create(Owner);
  B->SetCaption(Caption);
  B->SetShortCut(ShortCut);
  B->OnClick = Click;
  return B;
}

// Items in order; a null entry starts a group with the next item.
TdxBarPopupMenu* NewMenu(TdxBarManager* Owner, std::initializer_list<TdxBarItem*> Items, TNotifyEvent Popup) {
  TdxBarPopupMenu* Menu = TdxBarPopupMenu::Create(Owner);
  // The flag lasts until the next real item. For {A, null, B}, A starts no group and B does. Two
  // nulls in a row act as one, and a null at the end has no effect.
  bool Group = false;
  for (TdxBarItem* Item : Items) {
    if (!Item) {
      Group = true;
      continue;
    }
    Menu->GetItemLinks()->AddItem(Item)->SetBeginGroup(Group);
    Group = false;
  }
  Menu->OnPopup = Popup;
  return Menu;
}

}  // namespace

// Builds a second bar manager, owned by the dialog, just for the two menus; its buttons stay apart
// from the commands of FBarManager, the manager being customized. The items come first, because
// the menus at the end take links to them.
void TdxBarCustomCustomizationForm::CreatePopupMenus() {
  BarManager1 = TdxBarManager::Create(this);
  // The list is emptied first so that the two names get the indexes 0 and 1, which the SetCategory
  // calls below rely on.
  BarManager1->GetCategories()->Clear();
  BarManager1->GetCategories()->Add("Categories");
  BarManager1->GetCategories()->Add("Commands");
  BarManager1->GetFont()->Assign(FBarManager->GetFont());
  auto On = [this](void (TdxBarCustomCustomizationForm::*Method)(TObject*)) { return Bind(this, Method); };
  using F = TdxBarCustomCustomizationForm;
  CategoriesAdd = MenuButton(BarManager1, BarString(dxSBAR_ADDEX), On(&F::CategoriesAddClick));
  CategoriesInsert = MenuButton(BarManager1, BarString(dxSBAR_INSERTEX), On(&F::CategoriesInsertClick), VK_INSERT);
  CategoriesRename = MenuButton(BarManager1, BarString(dxSBAR_RENAMEEX), On(&F::CategoriesRenameClick));
  CategoriesVisible = MenuButton(BarManager1, BarString(dxSBAR_VISIBLE), On(&F::CategoriesVisibleClick));
  // A checked button keeps a pressed state. CategoriesVisibleClick reads it as the category's new
  // visibility, and the popup handler sets it from the current one.
  CategoriesVisible->SetButtonStyle(bsChecked);
  CategoriesItemsVisible = TdxBarCombo::Create(BarManager1);
  CategoriesItemsVisible->SetCaption("Items Visible:");
  CategoriesItemsVisible->SetWidth(100);
  // The order matters: the row number is cast to TdxBarItemVisible when the user chooses, and the
  // value is cast back to a row when the menu opens. Moving a text would silently change its
  // meaning.
  for (const char* Text : {"Never", "InCustomizing", "Always"}) CategoriesItemsVisible->GetItems()->Add(Text);
  CategoriesItemsVisible->OnChange = On(&F::CategoriesItemsVisibleChange);
  CategoriesDelete = MenuButton(BarManager1, BarString(dxSBAR_DELETE), On(&F::CategoriesDeleteClick), VK_DELETE);
  LoadBarItemGlyph(CategoriesAdd, "DXBARCUSTOMIZEADD");
  LoadBarItemGlyph(CategoriesDelete, "DXBARCUSTOMIZEDELETE");
  for (TdxBarItem* Item :
       std::initializer_list<TdxBarItem*>{CategoriesAdd, CategoriesInsert, CategoriesRename, CategoriesVisible,
                                          CategoriesItemsVisible, CategoriesDelete})
    Item->SetCategory(0);

  // All six command buttons share one handler, which finds the action to run from the sender. A
  // new button therefore also needs a pair in CommandsItemClick and a line in
  // CommandsPopupMenuPopup.
  CommandsAdd = MenuButton(BarManager1, BarString(dxSBAR_ADDEX), On(&F::CommandsItemClick), VK_INSERT);
  CommandsDelete = MenuButton(BarManager1, BarString(dxSBAR_DELETE), On(&F::CommandsItemClick), VK_DELETE);
  CommandsClear = MenuButton(BarManager1, BarString(dxSBAR_CLEAR), On(&F::CommandsItemClick));
  CommandsMoveUp = MenuButton(BarManager1, BarString(dxSBAR_MOVEUP), On(&F::CommandsItemClick), scCtrl | VK_UP);
  CommandsMoveDown = MenuButton(BarManager1, BarString(dxSBAR_MOVEDOWN), On(&F::CommandsItemClick), scCtrl | VK_DOWN);
  CommandsSubMenuEditor = MenuButton(BarManager1, BarString(dxSBAR_SUBMENUEDITOR), On(&F::CommandsItemClick));
  for (TdxBarItem* Item : std::initializer_list<TdxBarItem*>{CommandsAdd, CommandsDelete, CommandsClear, CommandsMoveUp,
                                                             CommandsMoveDown, CommandsSubMenuEditor})
    Item->SetCategory(1);

  CategoriesPopupMenu = NewMenu(BarManager1,
                                {CategoriesAdd, CategoriesInsert, CategoriesRename, nullptr, CategoriesVisible,
                                 CategoriesItemsVisible, nullptr, CategoriesDelete},
                                On(&F::CategoriesPopupMenuPopup));
  CommandsPopupMenu = NewMenu(BarManager1,
                              {CommandsAdd, CommandsDelete, CommandsClear, nullptr, CommandsMoveUp, CommandsMoveDown,
                               nullptr, CommandsSubMenuEditor},
                              On(&F::CommandsPopupMenuPopup));
}

// Puts a button that drops the menu down where the placeholder was, but only while designing;
// otherwise the result is null. The placeholder is freed either way, so the caller must not use it
// afterwards.
TCheckableButton* TdxBarCustomCustomizationForm::ReplacePopupButtonPlace(TControl* Place, TLabel* Label,
                                                                         TdxBarPopupMenu* Menu) {
  TCheckableButton* Button = nullptr;
  if (InDesign()) {
    Button = TCheckableButton::Create(this);
    Button->SetCaption(BarString(dxSBAR_MODIFY));
    RECT R = Place->GetBoundsRect();
    // The button starts 5 pixels after the label and ends at the placeholder's right edge. A label
    // at 8 with width 60 and a placeholder ending at 200 give a left of 73 and a width of 127; a
    // label reaching past that edge gives width 0, not a negative one. Label and placeholder must
    // share a parent for these positions to fit together.
    int Left = Label->GetLeft() + Label->GetWidth() + 5;
    Button->SetBounds(Left, R.top, std::max(0, static_cast<int>(R.right) - Left), R.bottom - R.top);
    Button->SetParent(Place->GetParent());
    Button->SetDropDownMenu(Menu);
  }
  // Freed last, since its bounds and parent are read above.
  Free(Place);
  return Button;
}

// At least one category has to remain, and the designer must allow deleting every command in it.
// The commands are taken from the rows of the commands list, so that list must be showing the
// chosen category. A category without commands passes.
bool TdxBarCustomCustomizationForm::CanDeleteCategory() {
  TListBox* L = CategoriesListBox();
  if (FBarManager->GetCategories()->GetCount() <= 1 || L->GetItemIndex() < 0) return false;
  TListBox* Items = ItemsListBox();
  for (int Row = 0; Row < Items->GetItems()->GetCount(); ++Row)
    if (!FBarManager->DesignerAllowsDelete(dynamic_cast<TComponent*>(ObjectAt(Items, Row)))) return false;
  return true;
}

void TdxBarCustomCustomizationForm::FocusCategories() {
  if (CategoriesListBox()->CanFocus()) CategoriesListBox()->SetFocus();
}

// With three categories and row 1 chosen, inserting puts the new one at 1 and moves the old one to
// 2, while adding puts it at 3. Inserting with no row chosen stops before the dialog opens, and a
// cancelled dialog changes nothing. The manager's categories and the list's rows change together,
// because a row serves as a category index here.
void TdxBarCustomCustomizationForm::AddCategory(bool Insert) {
  TListBox* L = CategoriesListBox();
  int Row = Insert ? L->GetItemIndex() : L->GetItems()->GetCount();
  if (Row < 0) return;
  std::string Name;
  if (!ExecuteBarNameDialog(Name, bndCategory, Insert ? bndmInsert : bndmNew, nullptr, FBarManager)) return;
  if (Insert) {
    FBarManager->GetCategories()->Insert(Row, Name);
    L->GetItems()->Insert(Row, Name);
  } else {
    FBarManager->GetCategories()->Add(Name);
    L->GetItems()->Add(Name);
  }
  // The new category is chosen before the commands are refreshed, since the commands list fills
  // from the chosen row.
  L->SetItemIndex(Row);
  FBarManager->NotifyModified();
  RefreshList(ItemsListBox(), nullptr, 0);
  FocusCategories();
}

void TdxBarCustomCustomizationForm::CategoriesAddClick(TObject*) { AddCategory(false); }
void TdxBarCustomCustomizationForm::CategoriesInsertClick(TObject*) { AddCategory(true); }

// Starts the dialog with the current name and writes the new one to both the manager and the list.
void TdxBarCustomCustomizationForm::CategoriesRenameClick(TObject*) {
  TListBox* L = CategoriesListBox();
  int Row = L->GetItemIndex();
  if (Row < 0) return;
  std::string Name = FBarManager->GetCategories()->GetStrings(Row);
  if (!ExecuteBarNameDialog(Name, bndCategory, bndmRename, nullptr, FBarManager)) return;
  FBarManager->GetCategories()->SetStrings(Row, Name);
  L->GetItems()->SetStrings(Row, Name);
  // Chosen again after the text is replaced, so that the renamed category stays the current one.
  L->SetItemIndex(Row);
  FBarManager->NotifyModified();
  FocusCategories();
}

void TdxBarCustomCustomizationForm::CategoriesDeleteClick(TObject*) {
  // Tested again here because the Delete key in the list calls this handler directly, without
  // passing the menu's disabled button.
  if (!CanDeleteCategory()) return;
  TListBox* L = CategoriesListBox();
  int Row = L->GetItemIndex();
  std::string Name = FBarManager->GetCategories()->GetStrings(Row);
  if (BarMessageBox(Format(BarString(dxSBAR_WANTTODELETECATEGORY), {Name}), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    return;
  // The designer's selection moves to the manager before the deletion, so it no longer holds
  // commands that are about to go.
  if (!FBarManager->IsDestroying()) FBarManager->DesignerSelect(FBarManager, 2);
  // The category's commands go with it.
  FBarManager->GetCategories()->Delete(Row);
  L->GetItems()->Delete(Row);
  // The next category takes over the choice, or the previous one when the last was deleted:
  // deleting row 2 of 3 chooses row 1, deleting row 0 keeps 0. A row is left in any case, as
  // CanDeleteCategory requires more than one category.
  L->SetItemIndex(std::min(Row, L->GetItems()->GetCount() - 1));
  FBarManager->NotifyModified();
  RefreshList(ItemsListBox(), nullptr, 0);
  FocusCategories();
}

void TdxBarCustomCustomizationForm::CategoriesVisibleClick(TObject*) {
  int Row = CategoriesListBox()->GetItemIndex();
  // While the popup handler sets the button's state, the flag keeps that change from being written
  // back to the manager as if the user had clicked.
  if (!FFillingCategoryMenu && Row >= 0) FBarManager->SetCategoryVisible(Row, CategoriesVisible->GetDown());
  FocusCategories();
}

void TdxBarCustomCustomizationForm::CategoriesItemsVisibleChange(TObject*) {
  int Row = CategoriesListBox()->GetItemIndex();
  int Value = CategoriesItemsVisible->GetItemIndex();
  // Besides the filling flag, this stops when no category is chosen or the combo has no row,
  // either of which would give an index of -1.
  if (FFillingCategoryMenu || Row < 0 || Value < 0) return;
  FBarManager->SetCategoryItemsVisible(Row, static_cast<TdxBarItemVisible>(Value));
  FocusCategories();
}

// Brings the menu up to date with the chosen category just before it opens. The flag is raised
// meanwhile, because setting the button and the combo can run their own handlers. It is lowered on
// an exception too; left up, it would make both handlers ignore the user's later choices.
void TdxBarCustomCustomizationForm::CategoriesPopupMenuPopup(TObject*) {
  int Row = CategoriesListBox()->GetItemIndex();
  bool Chosen = Row >= 0;
  FFillingCategoryMenu = true;
  try {
    CategoriesInsert->SetEnabled(Chosen);
    CategoriesRename->SetEnabled(Chosen);
    CategoriesVisible->SetEnabled(Chosen);
    // The test of Chosen comes first, so the manager is never asked about category -1. With no
    // category chosen, the combo keeps its old row but is disabled.
    CategoriesVisible->SetDown(Chosen && FBarManager->GetCategoryVisible(Row));
    CategoriesItemsVisible->SetEnabled(Chosen);
    if (Chosen) CategoriesItemsVisible->SetItemIndex(static_cast<int>(FBarManager->GetCategoryItemsVisible(Row)));
    CategoriesDelete->SetEnabled(CanDeleteCategory());
  } catch (...) {
    FFillingCategoryMenu = false;
    throw;
  }
  FFillingCategoryMenu = false;
}

// Runs the action paired with the clicked button, so the menu and the list's keys end in the same
// actions. The enabled state is asked again at the click, since it may have changed after the menu
// opened.
void TdxBarCustomCustomizationForm::CommandsItemClick(TObject* Sender) {
  std::pair<TdxBarButton*, TAction*> Pairs[] = {
      {CommandsAdd, aAddItem},       {CommandsDelete, aDeleteItem},     {CommandsClear, aClearItemList},
      {CommandsMoveUp, aMoveUpItem}, {CommandsMoveDown, aMoveDownItem}, {CommandsSubMenuEditor, aSubMenuEditor}};
  for (auto [Button, Action] : Pairs)
    if (Sender == Button && Action->GetEnabled()) Action->Execute();
}

// Copies each action's enabled state to its button as the menu opens. The rules for when a command
// may be moved or deleted stay with the actions, and the menu adds none of its own.
void TdxBarCustomCustomizationForm::CommandsPopupMenuPopup(TObject*) {
  CommandsAdd->SetEnabled(aAddItem->GetEnabled());
  CommandsDelete->SetEnabled(aDeleteItem->GetEnabled());
  CommandsClear->SetEnabled(aClearItemList->GetEnabled());
  CommandsMoveUp->SetEnabled(aMoveUpItem->GetEnabled());
  CommandsMoveDown->SetEnabled(aMoveDownItem->GetEnabled());
  CommandsSubMenuEditor->SetEnabled(aSubMenuEditor->GetEnabled());
}
