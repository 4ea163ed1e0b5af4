/*
 * Builds a form for a new bar item and makes that item when the form closes with OK. The
 * constructor reads the layout, fits it to the font in use, fills the type and category boxes and
 * proposes a name, which each change of type replaces. Creation happens in the close query, so
 * that a failure can hold the form open for another try.
 */
#include "suite/bars/BarAddItemDialog.h"

#include <algorithm>
#include <initializer_list>

#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Font.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/OwnedObject.h"
#include "framework/Published.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarItemRegistry.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"

SONVELT_PUBLISHED(TdxBarItemAddEditor, P) {
  P.Handler("ComboBox1Change", &TdxBarItemAddEditor::ComboBox1Change);
  P.Handler("FormCloseQuery", &TdxBarItemAddEditor::FormCloseQuery);
}

TdxBarItemAddEditor::TdxBarItemAddEditor(TdxBarManager* Manager, int CategoryIndex)
    : TdxBarDialogForm(nullptr), FManager(Manager) {
  ReadLayout("BarAddItemDialog");
  FTypeBox = LayoutPart<TComboBox>("ComboBox1");
  FCategoryBox = LayoutPart<TComboBox>("ComboBox2");
  FNameEdit = LayoutPart<TEdit>("Edit1");
  FCaptionEdit = LayoutPart<TEdit>("Edit2");
  FOk = LayoutPart<TButton>("BOk");
  FCancel = LayoutPart<TButton>("BCancel");
  // The font must be set before ClearLabelColumn, which measures the labels in it.
  if (TdxBarCustomCustomizationForm* Customizing = ActiveCustomizationForm()) GetFont()->Assign(Customizing->GetFont());
  ClearLabelColumn();

  TdxBarManagerCategories* Categories = Manager ? Manager->GetCategories() : nullptr;
  if (Categories) FCategoryBox->GetItems()->Assign(Categories);
  // A category index out of range, or a null manager, selects entry 0.
  FCategoryBox->SetItemIndex(Categories && Categories->InRange(CategoryIndex) ? CategoryIndex : 0);
  TdxBarItemList* Registry = BarItemClassRegistry();
  // The box keeps the registry's order: ProposeName and FormCloseQuery use its index to look up
  // the class, so it must not be sorted.
  for (int I = 0; I < Registry->ListedClassCount(); ++I)
    FTypeBox->GetItems()->Add(Registry->GetListedClass(I)->ClassName());
  FTypeBox->SetItemIndex(0);
  ProposeName();
  SetActiveControl(FNameEdit);
}

// The labels size to their text in the font in use, which may be wider than the
// layout's; the input column then starts past the widest, keeping its right edge.
void TdxBarItemAddEditor::ClearLabelColumn() {
  int LabelsRight = 0;
  for (const char* Name : {"Label1", "Label2", "Label3", "Label4"}) {
    TLabel* L = LayoutPart<TLabel>(Name);
    LabelsRight = std::max(LabelsRight, L->GetLeft() + L->GetWidth());
  }
  // With the widest label ending at 80, inputs start at 87; one at 70 of width 200 becomes 183
  // wide and still ends at 270.
  const int Left = LabelsRight + 7;
  for (TWinControl* Input : std::initializer_list<TWinControl*>{FTypeBox, FCategoryBox, FNameEdit, FCaptionEdit})
    if (Input->GetLeft() < Left)
      Input->SetBounds(Left, Input->GetTop(), Input->GetLeft() + Input->GetWidth() - Left, Input->GetHeight());
}

void TdxBarItemAddEditor::ProposeName() {
  int Type = FTypeBox->GetItemIndex();
  if (!FManager || Type < 0) return;
  std::string Name;
  FManager->MakeUniqueItemName(BarItemClassRegistry()->GetListedClass(Type), Name);
  FNameEdit->SetText(Name);
}

void TdxBarItemAddEditor::ComboBox1Change(TObject* Sender) {
  (void)Sender;
  ProposeName();
}

void TdxBarItemAddEditor::FormCloseQuery(TObject* Sender, bool& CanClose) {
  (void)Sender;
  int Type = FTypeBox->GetItemIndex();
  // Cancelling, a null manager or no chosen type lets the form close without an item.
  if (GetModalResult() != mrOk || !FManager || Type < 0) return;
  TClassOf<TdxBarItem> Class(BarItemClassRegistry()->GetListedClass(Type));
  // Declared outside the try so that the handler can free an item that was created but then
  // refused its name, category or caption.
  TdxBarItem* Item = nullptr;
  try {
    Item = Class.Create(FManager->OwnerComponent());
    Item->SetName(FNameEdit->GetText());
    Item->SetCategory(FCategoryBox->GetItemIndex());
    Item->SetCaption(FCaptionEdit->GetText());
  } catch (const std::exception&) {
    // Nothing is kept of a failed item; a fresh name is proposed instead.
    if (Item) Free(Item);
    ProposeName();
    CanClose = false;
    return;
  }
  FCreatedItem = Item;
}

TdxBarItem* ShowAddItemDialog(TdxBarManager* Manager, int CategoryIndex) {
  TOwned<TdxBarItemAddEditor> Dialog(Construct<TdxBarItemAddEditor>(Manager, CategoryIndex));
  // The item is created with the manager's owner, not the form, so the pointer stays good after
  // the form is freed here.
  return Dialog->ShowModal() == mrOk ? Dialog->GetCreatedItem() : nullptr;
}
