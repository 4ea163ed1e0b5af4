/*
 * Turns entries of the customizing popup into new bar items. AddCommand puts an editor's entry
 * into a link list and lets InitCommandLink set its state and click handler. CommandClick then
 * maps the clicked entry's caption to an item class, has the design controller create and link the
 * item, and selects the result. The editors differ mainly in the class and caption they supply,
 * and the sub-menu variant adds an entry per listed class.
 */
#include "suite/bars/BarAddItemEditors.h"

#include "framework/ClassRegistry.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItemRegistry.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/BarSubItems.h"

// ---- TdxBarControlEditor

void TdxBarControlEditor::AddCommand(TdxBarItemLinks* Links) {
  // The entry is added with an empty click event; the editor's InitCommandLink supplies what it
  // needs afterwards.
  TdxBarItemLink* Link = BarDesignControllerInstance()->AddCommandItem(Links, GetCommandItemClass(), GetCaption(),
                                                                       TNotifyEvent(), 0, false);
  InitCommandLink(Link);
}

void TdxBarControlEditor::CommandClick(TObject* Sender) {
  auto* Entry = dynamic_cast<TdxBarItem*>(Sender);
  if (!Entry) return;
  // The caption is the key to the class, and it is copied before the new item is made.
  std::string Caption = Entry->GetCaption();
  TClass ItemClass = GetItemClass(Caption);
  // A caption without a class, or with one that is no bar item, makes the click do nothing.
  if (!ItemClass || !ItemClass->InheritsFrom(TdxBarItem::StaticClass())) return;
  TdxBarItemLink* Link = BarDesignControllerInstance()->CreateItemForEditor(ItemClass);
  if (!Link) return;
  InitNewLink(Link, Caption);
  // Selected as a right click selects; a window not rebuilt yet has no control
  // for it, and the link is selected itself.
  TCustomdxBarControl* Window = Link->GetBarControl();
  if (Window && Link->GetControl())
    BarDesignControllerInstance()->DesignSelect(Window, Link->GetControl(), true, TShiftState{});
  else
    BarDesignControllerInstance()->ApplySelection(Link, 2);
}

bool TdxBarControlEditor::AcceptsNewItems(TdxBarItemLink* Link) {
  // A link without a manager falls back to the one being customized; with neither, the answer is
  // false.
  TdxBarManager* Manager = Link ? Link->GetBarManager() : nullptr;
  if (!Manager) Manager = BarDesignControllerInstance()->GetCustomizingManager();
  return Manager && Manager->OwnerAcceptsNewComponents();
}

// ---- the single-class editors

TClass TdxAddSubItemEditor::GetItemClass(const std::string& Caption) const {
  (void)Caption;
  return TdxBarSubItem::StaticClass();
}

std::string TdxAddSubItemEditor::GetCaption() const { return BarString(dxSBAR_CP_ADDSUBITEM); }

// The button and separator editors inherit this and GetCommandItemClass, so their entries too are
// plain buttons, whatever they create.
void TdxAddSubItemEditor::InitCommandLink(TdxBarItemLink* Link) {
  Link->GetItem()->OnClick = Bind(this, &TdxBarControlEditor::CommandClick);
  Link->GetItem()->SetEnabled(AcceptsNewItems(Link));
}

TClass TdxAddSubItemEditor::GetCommandItemClass() const { return TdxBarButton::StaticClass(); }

TClass TdxAddButtonEditor::GetItemClass(const std::string& Caption) const {
  (void)Caption;
  return TdxBarButton::StaticClass();
}

std::string TdxAddButtonEditor::GetCaption() const { return BarString(dxSBAR_CP_ADDBUTTON); }

TClass TdxAddSeparatorEditor::GetItemClass(const std::string& Caption) const {
  (void)Caption;
  return TdxBarSeparator::StaticClass();
}

std::string TdxAddSeparatorEditor::GetCaption() const { return BarString(dxSBAR_CP_ADDSEPARATOR); }

// ---- TdxItemsEditorEx

TClass TdxItemsEditorEx::GetItemClass(const std::string& Caption) const { return GetClass(Caption); }

std::string TdxItemsEditorEx::GetCaption() const { return BarString(dxSBAR_CP_ADDDXITEM); }

void TdxItemsEditorEx::InitCommandLink(TdxBarItemLink* Link) {
  // The cast relies on GetCommandItemClass returning the sub-item class; the two must change
  // together.
  auto* Sub = static_cast<TCustomdxBarSubItem*>(Link->GetItem());
  bool Enabled = AcceptsNewItems(Link);
  Sub->SetEnabled(Enabled);
  Sub->SetServiceItem(true);
  // A disabled entry keeps its sub-menu unfilled.
  if (!Enabled) return;
  TdxBarItemLinks* Links = Sub->GetItemLinks();
  Links->BeginUpdate();
  try {
    FillItemClasses(Links);
  } catch (...) {
    // The update is ended on failure as well, so that the list is not left locked.
    Links->EndUpdate();
    throw;
  }
  Links->EndUpdate();
}

TClass TdxItemsEditorEx::GetCommandItemClass() const { return TdxBarSubItem::StaticClass(); }

// The class name serves as caption because GetItemClass looks the class up by it; altered text
// would no longer find the class.
void TdxItemsEditorEx::FillItemClasses(TdxBarItemLinks* Links) {
  TdxBarItemList* Registry = BarItemClassRegistry();
  for (int I = 0; Registry && I < Registry->ListedClassCount(); ++I)
    BarDesignControllerInstance()->AddCommandItem(Links, TdxBarButton::StaticClass(),
                                                  Registry->GetListedClass(I)->ClassName(),
                                                  Bind(this, &TdxBarControlEditor::CommandClick), 0, false);
}
