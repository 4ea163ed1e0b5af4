/*
 * Runs a modal dialog that asks for one name and hands it back only on OK. ExecuteBarNameDialog
 * builds the form, puts in the proposed name and shows it; the constructor picks the captions by
 * kind and mode, ENameChange keeps OK disabled while the name is empty, and FormCloseQuery can
 * refuse to close on a name already in use.
 */
#include "suite/bars/BarNameDialog.h"

#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Font.h"
#include "framework/Format.h"
#include "framework/Label.h"
#include "framework/OwnedObject.h"
#include "framework/Published.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/Bars.h"

SONVELT_PUBLISHED(TdxBarNameEd, P) {
  P.Handler("ENameChange", &TdxBarNameEd::ENameChange);
  P.Handler("FormCloseQuery", &TdxBarNameEd::FormCloseQuery);
}

TdxBarNameEd::TdxBarNameEd(TdxBarNameDialogKind Kind, TdxBarNameDialogMode Mode, TdxBar* Bar, TdxBarManager* Manager)
    : TdxBarDialogForm(nullptr), FKind(Kind), FBar(Bar), FManager(Manager), FActiveWindow(GetActiveWindow()) {
  ReadLayout("BarNameDialog");
  FLName = LayoutPart<TLabel>("LName");
  FEName = LayoutPart<TEdit>("EName");
  FBOK = LayoutPart<TButton>("BOK");
  FBCancel = LayoutPart<TButton>("BCancel");
  if (Manager) {
    // The manager's face and character set; the size stays the dialog's.
    GetFont()->SetName(Manager->GetFont()->GetName());
    GetFont()->SetCharset(Manager->GetFont()->GetCharset());
  }
  // A category has a caption for each of New and Insert, with any other mode taken as a rename.
  // For a toolbar only bndmRename differs; bndmInsert shows the same caption as an addition.
  if (Kind == bndCategory) {
    const TResStringRec& Title = Mode == bndmNew      ? dxSBAR_CATEGORYADD
                                 : Mode == bndmInsert ? dxSBAR_CATEGORYINSERT
                                                      : dxSBAR_CATEGORYRENAME;
    SetCaption(BarString(Title));
    FLName->SetCaption(BarString(dxSBAR_CATEGORYNAME));
  } else {
    SetCaption(BarString(Mode == bndmRename ? dxSBAR_TOOLBARRENAME : dxSBAR_TOOLBARADD));
    FLName->SetCaption(BarString(dxSBAR_TOOLBARNAME));
  }
  FBOK->SetCaption(BarString(dxSBAR_OK));
  FBCancel->SetCaption(BarString(dxSBAR_CANCEL));
  SetActiveControl(FEName);
  // Sets the first state of OK from the edit's text; the handler does not use its sender, so null
  // will do.
  ENameChange(nullptr);
}

void TdxBarNameEd::CreateParams(TCreateParams& Params) {
  TdxBarDialogForm::CreateParams(Params);
  // The remembered window may have been destroyed before this form's handle is made, hence the
  // IsWindow test; without one the inherited parent stays.
  if (FActiveWindow && IsWindow(FActiveWindow)) Params.WndParent = FActiveWindow;
}

void TdxBarNameEd::ENameChange(TObject* Sender) {
  (void)Sender;
  FBOK->SetEnabled(!FEName->GetText().empty());
}

void TdxBarNameEd::FormCloseQuery(TObject* Sender, bool& CanClose) {
  (void)Sender;
  // Cancelling must work whatever the name is, so only OK is checked, and only for toolbars with a
  // manager to search.
  if (GetModalResult() != mrOk || FKind != bndToolbar || !FManager) return;
  std::string Name = FEName->GetText();
  TdxBars* Bars = FManager->GetBars();
  for (int I = 0; Bars && I < Bars->NumberOfItems(); ++I) {
    TdxBar* Other = Bars->GetBar(I);
    // The bar being renamed is skipped, so confirming its present name is accepted. The comparison
    // is exact: "Tools" and "tools" count as different.
    if (Other == FBar || Other->GetCaption() != Name) continue;
    BarMessageBox(Format(BarString(dxSBAR_TOOLBAREXISTS), {Name}), MB_OK | MB_ICONERROR);
    CanClose = false;
    return;
  }
}

bool ExecuteBarNameDialog(std::string& Name, TdxBarNameDialogKind Kind, TdxBarNameDialogMode Mode, TdxBar* Bar,
                          TdxBarManager* Manager) {
  TOwned<TdxBarNameEd> Dialog(Construct<TdxBarNameEd>(Kind, Mode, Bar, Manager));
  Dialog->GetNameEdit()->SetText(Name);
  // The edit tells of changes only once it has a window: a proposed name must
  // leave OK usable, or Enter on the dialog would do nothing.
  Dialog->GetOkButton()->SetEnabled(!Name.empty());
  if (Dialog->ShowModal() != mrOk) return false;
  Name = Dialog->GetNameEdit()->GetText();
  return true;
}
