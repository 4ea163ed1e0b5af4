// The batch converter's command list: adding a command from the Add Command
// dialog, editing one through its effect or parameter dialog, removing them.
#include <algorithm>

#include "app/DialogPlacement.h"
#include "app/EffectTable.h"
#include "app/dialogs/AddCommandForm.h"
#include "app/dialogs/BatchConverterForm.h"
#include "app/dialogs/BatchItems.h"
#include "app/dialogs/ConvertSampleRateForm.h"
#include "app/dialogs/EffectForm.h"
#include "app/dialogs/InsertSilenceForm.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Conversions.h"
#include "framework/Edit.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/OwnedObject.h"
#include "framework/Panel.h"

namespace {

// The item's data pointer is the only link from a row to its command, and it can be null, which
// EditCommand checks before using it.
TBatchCommand* CommandOf(TListItem* Item) { return static_cast<TBatchCommand*>(Item->GetData()); }

// The command must already be attached, because it is dereferenced here. The first call adds the
// settings sub-item and later calls overwrite it, so an edited row doesn't gain a second one.
void SetSettingsText(TListItem* Item) {
  const std::string Text = BatchCommandSettingsText(*CommandOf(Item));
  if (Item->GetSubItems()->GetCount() == 0)
    Item->GetSubItems()->Add(Text);
  else
    Item->GetSubItems()->SetStrings(0, Text);
}

}  // namespace

// A kind outside 0 to bcCount - 1, such as -1, adds nothing.
void TBatchConverterForm::AddCommand(int Kind) {
  if (Kind < 0 || Kind >= bcCount) return;
  TBatchCommand* Command = NewBatchCommand(Kind);
  TListItem* Item = ListViewCommand->GetItems()->Add();
  Item->SetData(Command);
  // The caption is also the row's record of its kind: EditCommand turns it back into a number with
  // BatchCommandKind, so a changed caption would change or lose the kind.
  Item->SetCaption(BatchCommandCaption(Kind));
  SetSettingsText(Item);
}

void TBatchConverterForm::ActionAddCommandExecute(TObject*) {
  TOwned<TAddCommandForm> Dialog(TAddCommandForm::Create(this));
  TCustomForm* Main = Application->GetMainForm();
  CentreOnOpener(Dialog.get(), Main ? static_cast<TControl*>(Main) : this);
  if (Dialog->ShowModal() != mrOk) return;
  // The list index serves directly as the kind, so the third caption, index 2, adds kind 2; the
  // captions must stay in kind order. The dialog is still alive here because Dialog owns it until
  // the method returns.
  AddCommand(Dialog->ListBoxCommand->GetItemIndex());
}

// Returns true only when the item has received a new command; a null item, an unknown caption, a
// missing command or a cancelled dialog gives false and changes nothing.
bool TBatchConverterForm::EditCommand(TListItem* Item) {
  const int Kind = Item ? BatchCommandKind(Item->GetCaption()) : -1;
  if (Kind < 0 || !CommandOf(Item)) return false;
  const TBatchCommand& Old = *CommandOf(Item);
  // An effect's dialog holds its values in the order of the command's fields.
  const TEffectKind Effect = BatchCommandEffect(Kind);
  // Just one of the three typed pointers below gets set, and it selects how the values are loaded
  // and read back; Dialog owns the form whichever it is. Any kind that is neither an effect nor
  // the sample conversion falls to the silence dialog.
  TOwned<TForm> Dialog;
  TEffectForm* EffectDialog = nullptr;
  TInsertSilenceForm* Silence = nullptr;
  TConvertSampleRateForm* Convert = nullptr;
  if (Effect != TEffectKind::None)
    Dialog.reset(EffectDialog = EffectType(Effect).MakeDialog(this));
  else if (Kind == bcConvertSampleType)
    Dialog.reset(Convert = TConvertSampleRateForm::Create(this));
  else
    Dialog.reset(Silence = TInsertSilenceForm::Create(this));
  CentreOnOpener(Dialog.get(), this);
  if (EffectDialog) {
    if (EffectDialog->ButtonPreview) EffectDialog->ButtonPreview->SetVisible(false);
    EffectDialog->SetValues(Old.GetValues());
  } else if (Convert) {
    Convert->SelectRate(BatchConvertRate(Old));
    Convert->SelectChannels(BatchConvertChannels(Old));
  } else {
    Silence->EditSilenceTime->SetName("EditSilenceTime");
    Silence->EditSilenceTime->SetText(IntToStr(Old.GetValues().at(0)));
  }
  if (Dialog->ShowModal() != mrOk) return false;
  // An edit that holds no whole number raises EConvertError.
  std::vector<int> Values;
  if (EffectDialog)
    Values = EffectDialog->GetValues();
  else if (Convert)
    Values = BatchConvertValues(Convert->ChosenRate(), Convert->ChosenChannels());
  else
    Values = {StrToInt(Silence->EditSilenceTime->GetText())};
  // The values are read before anything is replaced, so text such as "12x" raises while the item
  // still holds its old command.
  TBatchCommand* Command = NewBatchCommand(Kind);
  Command->SetValues(Values);
  // Old refers to the object freed here and must not be used from this point on. The new pointer
  // has to be set before SetSettingsText, which reads the command through the item.
  Free(CommandOf(Item));
  Item->SetData(Command);
  SetSettingsText(Item);
  return true;
}

void TBatchConverterForm::ActionCommandSettingsExecute(TObject*) {
  TListItems* Items = ListViewCommand->GetItems();
  TListItem* Focused = nullptr;
  // The first focused row wins over the selected one, since with several rows selected the two can
  // differ.
  for (int I = 0; I < Items->GetCount() && !Focused; ++I)
    if (Items->GetItem(I)->GetFocused()) Focused = Items->GetItem(I);
  EditCommand(Focused ? Focused : ListViewCommand->GetSelected());
}

void TBatchConverterForm::ListViewCommandDblClick(TObject* Sender) { ActionCommandSettingsExecute(Sender); }

void TBatchConverterForm::ActionRemoveCommandExecute(TObject*) {
  const int Lowest = DeleteSelectedItems(ListViewCommand);
  // A negative result means there is no row to return to, so the focus is left alone.
  if (Lowest >= 0) FocusListItem(ListViewCommand, Lowest);
}
