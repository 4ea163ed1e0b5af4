/*
 * Runs the dialog in which the bars and items of one manager are customized. ShowCustomizationForm
 * creates it through the factory in force and keeps it in TheForm, so at most one is open at a
 * time. InitializeForm must follow construction: it puts the form's own handlers in front of the
 * manager's change events, and each change then reaches the list boxes through RefreshList.
 * Selections travel both ways, pushed from a list to the manager's designer and pulled back from
 * it, with FSyncingListBox keeping a pushing list from being overwritten. The form can be closed
 * by itself or by the manager, and ClosingByManager keeps one path from starting the other.
 */
#include "suite/bars/BarCustomization.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "framework/Action.h"
#include "framework/Font.h"
#include "framework/ListControls.h"
#include "framework/Lists.h"
#include "suite/bars/BarAddItemDialog.h"
#include "suite/bars/BarComponents.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomizationForm.h"
#include "suite/bars/BarCustomizationLists.h"
#include "suite/bars/BarCustomizationPainters.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarRunTimeSelection.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/BarSubMenuEditor.h"
#include "suite/bars/Bars.h"
#include "suite/common/ComponentList.h"
#include "suite/common/cxContainerRoutines.h"
#include "suite/common/cxLookAndFeel.h"
#include "suite/common/cxLookAndFeelPainters.h"

namespace {
// RegisterWindowMessageW gives the same number for the same string throughout a session, from the
// range 0xC000 to 0xFFFF, so these cannot collide with the list box's own LB_ messages.
const UINT SynchronizeMessage = RegisterWindowMessageW(L"dxWM_LB_SYNCHRONIZE");
const UINT SynchronizeSelectionMessage = RegisterWindowMessageW(L"dxWM_LB_SYNCHRONIZESELECTION");
const UINT UpdateEventsMessage = RegisterWindowMessageW(L"dxWM_LB_UPDATEEVENTS");

// Null while no dialog is open. It is set once the factory has returned and cleared first thing in
// BeforeDestruction, so the refresh functions at the end of the unit do nothing during creation
// and teardown.
TdxBarCustomCustomizationForm* TheForm = nullptr;
// Set while the manager closes the form, so neither closing path runs the other.
bool ClosingByManager = false;

TdxBarCustomCustomizationForm* CreateCustomizeDialog(TdxBarManager* Manager) {
  return TdxBarCustomizationForm::Create(Manager);
}
TdxBarCustomizationFormFactory FormFactory = &CreateCustomizeDialog;

int ListCount(TListBox* ListBox) { return ListBox->GetItems()->GetCount(); }
// A multiple-choice list keeps a flag for each row, and its item index is merely the focused row.
// In a single-choice list the item index is the selection.
bool RowSelected(TListBox* ListBox, int Row) {
  if (ListBox->GetMultiSelect()) return ListBox->GetSelected(Row);
  return ListBox->GetItemIndex() == Row;
}

// The first selected row comes into view: up to the top when above it, else just
// into the last whole row.
void ScrollSelectionIntoView(TListBox* ListBox) {
  int First = -1;
  for (int I = 0; I < ListCount(ListBox) && First < 0; ++I)
    if (RowSelected(ListBox, I)) First = I;
  // First is still -1 when no row is selected, and then the list keeps its scroll position.
  if (First < 0 || !ListBox->HandleAllocated()) return;
  HWND W = ListBox->GetHandle();
  int Top = static_cast<int>(SendMessageW(W, LB_GETTOPINDEX, 0, 0));
  // At least 1, since the height is a divisor below and a failing LB_GETITEMHEIGHT returns LB_ERR,
  // which is -1.
  int RowHeight = std::max(1, static_cast<int>(SendMessageW(W, LB_GETITEMHEIGHT, 0, 0)));
  RECT R;
  ::GetClientRect(W, &R);
  // Only whole rows count. A client height of 100 with rows of 16 gives 6; with row 0 on top and
  // row 6 selected, 6 >= 0 + 6 holds and the top becomes 6 - 6 + 1 = 1, so row 6 is the last whole
  // row.
  int Visible = std::max(1, static_cast<int>(R.bottom / RowHeight));
  if (First < Top)
    SendMessageW(W, LB_SETTOPINDEX, First, 0);
  else if (First >= Top + Visible)
    SendMessageW(W, LB_SETTOPINDEX, First - Visible + 1, 0);
}
}  // namespace

// The tag is a parameter for a handler that several actions share: Move Up and Move Down both run
// aMoveItemExecute and differ only in -1 and 1.
TAction* NewCustomizationAction(TComponent* Owner, const std::string& Caption, TNotifyEvent Execute, int Tag) {
  TAction* A = TAction::Create(Owner);
  A->SetCaption(Caption);
  A->OnExecute = Execute;
  A->SetTag(Tag);
  return A;
}

// The number of exceptions in flight is noted here so that the destructor can tell whether the
// scope is being left by a new one. Comparing counts also works for a lock created while another
// exception is already unwinding.
TdxBarListUpdateLock::TdxBarListUpdateLock(TcxComponentList* List, std::function<void()> AfterUnlock)
    : FList(List), FAfterUnlock(std::move(AfterUnlock)), FExceptions(std::uncaught_exceptions()) {
  FList->LockUpdates();
}

// May throw, so that a failure of the unlock or of the callback reaches the caller when the scope
// ends normally. During unwinding a second escaping exception would end the program, hence the
// swallowing branch. The callback runs after the unlock, and not at all if the unlock throws.
TdxBarListUpdateLock::~TdxBarListUpdateLock() noexcept(false) {
  auto Release = [this] {
    FList->UnlockUpdates();
    if (FAfterUnlock) FAfterUnlock();
  };
  if (std::uncaught_exceptions() == FExceptions) {
    Release();
    return;
  }
  // The failure already on its way is the one to report.
  try {
    Release();
  } catch (...) {
  }
}

UINT dxWM_LB_SYNCHRONIZE() { return SynchronizeMessage; }
UINT dxWM_LB_SYNCHRONIZESELECTION() { return SynchronizeSelectionMessage; }
UINT dxWM_LB_UPDATEEVENTS() { return UpdateEventsMessage; }

// ---- the form

TdxBarCustomCustomizationForm::TdxBarCustomCustomizationForm(TdxBarManager* AManager)
    : TForm(nullptr), FBarManager(AManager) {
  // Without the minimize and maximize icons the title bar offers just the system menu and the
  // close box. The constructor touches no list box; whatever needs one waits for InitializeForm.
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);
  SetCaption(BarString(dxSBAR_CAPTION));
  using TSelf = TdxBarCustomCustomizationForm;
  auto Bound = [this](auto Method) { return Bind(this, Method); };
  aNewToolBar = NewCustomizationAction(this, BarString(dxSBAR_TNEW), Bound(&TSelf::aNewToolBarExecute));
  aRenameToolBar = NewCustomizationAction(this, BarString(dxSBAR_TRENAME), Bound(&TSelf::aRenameToolBarExecute));
  aDeleteToolBar = NewCustomizationAction(this, BarString(dxSBAR_TDELETE), Bound(&TSelf::aDeleteToolBarExecute));
  aResetToolBar = NewCustomizationAction(this, BarString(dxSBAR_TRESET), Bound(&TSelf::aResetToolBarExecute));
  aAddItem = NewCustomizationAction(this, "Add Item", Bound(&TSelf::aAddItemExecute));
  aDeleteItem = NewCustomizationAction(this, "Delete Item", Bound(&TSelf::aDeleteItemExecute));
  aSubMenuEditor = NewCustomizationAction(this, BarString(dxSBAR_SUBMENUEDITOR), Bound(&TSelf::aSubMenuEditorExecute));
  aClearItemList = NewCustomizationAction(this, BarString(dxSBAR_CLEAR), Bound(&TSelf::aClearItemListExecute));
  aMoveUpItem = NewCustomizationAction(this, "Move Up", Bound(&TSelf::aMoveItemExecute), -1);
  aMoveDownItem = NewCustomizationAction(this, "Move Down", Bound(&TSelf::aMoveItemExecute), 1);
  OnClose = Bind(this, &TdxBarCustomCustomizationForm::FormClose);
}

TdxBarCustomCustomizationForm::~TdxBarCustomCustomizationForm() = default;

// Needs the three list boxes to exist. The order matters: the designer's selection is saved before
// a run-time controller takes the designer's place, and the manager's events are hooked before the
// pages are set up and the look is applied.
void TdxBarCustomCustomizationForm::InitializeForm() {
  FBarListHelper.reset(TdxBarCustomizationFormBarListHelper::Create(this, BarsListBox()));
  FCategoryListHelper.reset(TdxBarCustomizationFormCategoryListHelper::Create(this, CategoriesListBox()));
  FItemsListHelper.reset(TdxBarCustomizationFormItemsListHelper::Create(this, ItemsListBox()));
  GetFont()->SetName(FBarManager->GetFont()->GetName());
  GetFont()->SetCharset(FBarManager->GetFont()->GetCharset());
  FSavedSelection.reset(TcxComponentList::Create());
  {
    TOwned<TObjectList> Current(TObjectList::Create(false));
    FBarManager->GetDesignerSelection(Current.get());
    for (int I = 0; I < Current->GetCount(); ++I)
      if (auto* C = dynamic_cast<TComponent*>(Current->GetItem(I))) FSavedSelection->Add(C);
  }
  FFirstHeight = GetHeight();
  // The opening height is also the smallest one, so the user can make the dialog taller but not
  // shorter than it was laid out.
  GetConstraints()->SetMinHeight(FFirstHeight);
  CreatePopupMenus();
  // At run time there is no form designer to hold a selection, so a controller owned by this form
  // plays that part. The first bar is selected at once, which gives the toolbar actions something
  // to work on.
  if (!InDesign()) {
    FController.reset(TdxBarRunTimeSelectionController::Create());
    FController->OnSelectionChanged = Bind(this, &TdxBarCustomCustomizationForm::ControllerSelectionChanged);
    FBarManager->SetDesigner(FController.get());
    if (FBarManager->GetBars()->NumberOfItems() > 0) SelectObject(FBarManager->GetBars()->GetBar(0));
  }
  // The handlers found here are kept for two uses: the replacements call them first on every
  // change, and UnhookManagerEvents puts them back.
  FSavedBarsChange = FBarManager->GetBars()->OnChange;
  FBarManager->GetBars()->OnChange = Bind(this, &TdxBarCustomCustomizationForm::BarsChanged);
  FSavedItemsChange = FBarManager->ItemList()->OnComponentListChanged;
  FBarManager->ItemList()->OnComponentListChanged = Bind(this, &TdxBarCustomCustomizationForm::ItemsListChanged);
  InitializePages();
  ApplyManagerLook();
}

// Undoes InitializeForm while the manager and the lists are still usable. The events are unhooked
// first, so changes made during the teardown no longer reach the lists. The selection is handed
// back before the controller is detached, since at run time the controller is the one to receive
// it.
void TdxBarCustomCustomizationForm::BeforeDestruction() {
  if (TheForm == this) TheForm = nullptr;
  // A form freed while shown is never hidden first.
  RestoreDisabledWindows();
  if (FBarManager && !FBarManager->IsDestroying()) {
    UnhookManagerEvents();
    // Reached with the flag clear when the form goes by itself, for instance through its close
    // box. The manager must then leave customizing too, and the flag makes a nested
    // ShowCustomizationForm skip its own freeing of the form. It is cleared on failure as well, or
    // later dialogs could not be closed by the manager.
    if (!ClosingByManager) {
      ClosingByManager = true;
      try {
        FBarManager->SetCustomizing(false);
      } catch (...) {
        ClosingByManager = false;
        throw;
      }
      ClosingByManager = false;
    }
  }
  FBarListHelper.reset();
  FCategoryListHelper.reset();
  FItemsListHelper.reset();
  // The designer (a form designer, or the controller while it still serves) gets
  // the selection back that it had when the dialog opened; freed parts left it.
  if (FBarManager && !FBarManager->IsDestroying() && FSavedSelection) {
    TOwned<TObjectList> Saved(TObjectList::Create(false));
    for (int I = 0; I < FSavedSelection->GetCount(); ++I) Saved->Add(FSavedSelection->GetItem(I));
    FBarManager->DesignerAssignSelection(Saved.get());
  }
  if (FController) {
    if (FBarManager->GetDesigner() == FController.get()) FBarManager->SetDesigner(nullptr);
    FController.reset();
  }
  FSavedSelection.reset();
  TForm::BeforeDestruction();
}

// Closing destroys the form instead of hiding it, which leads to BeforeDestruction and so to the
// end of customizing.
void TdxBarCustomCustomizationForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

bool TdxBarCustomCustomizationForm::InDesign() const { return FBarManager->InDesignMode(); }

// The form that stands for a manager throughout this class: it owns the dialog's window, is
// disabled while the dialog is shown and gets the dialog's activations passed on.
TCustomForm* TdxBarCustomCustomizationForm::ManagerForm(TdxBarManager* Manager) const {
  return Manager->InDesignMode() ? Manager->NearestOwnerForm() : Manager->OwnerChildOrTopForm();
}

// Each handler is put back only while the event still holds this form's own, so that one installed
// later by other code is not overwritten.
void TdxBarCustomCustomizationForm::UnhookManagerEvents() {
  if (FBarManager->GetBars()->OnChange == Bind(this, &TdxBarCustomCustomizationForm::BarsChanged))
    FBarManager->GetBars()->OnChange = FSavedBarsChange;
  if (FBarManager->ItemList()->OnComponentListChanged == Bind(this, &TdxBarCustomCustomizationForm::ItemsListChanged))
    FBarManager->ItemList()->OnComponentListChanged = FSavedItemsChange;
}

// The earlier handler runs first, so the list is refreshed after it has seen the change. Kind
// serves as the Action of RefreshList: 1 with an item updates that item's row, anything else
// rebuilds the list.
void TdxBarCustomCustomizationForm::BarsChanged(TObject* Sender, TcxComponentCollectionItem* Item,
                                                TcxCollectionChangeKind Kind) {
  FSavedBarsChange(Sender, Item, Kind);
  RefreshList(BarsListBox(), Item, Kind);
}

void TdxBarCustomCustomizationForm::ItemsListChanged(TObject* Sender, TComponent* Component,
                                                     TcxCollectionChangeKind Kind) {
  FSavedItemsChange(Sender, Component, Kind);
  RefreshList(ItemsListBox(), Component, Kind);
}

HWND TdxBarCustomCustomizationForm::CategoryListWindow() const {
  TListBox* L = CategoriesListBox();
  return L && L->HandleAllocated() ? L->GetHandle() : nullptr;
}

// Takes the flags of the owner's position change. A plain move or resize carries neither flag and
// leaves the dialog as it is.
void TdxBarCustomCustomizationForm::FollowOwnerVisibility(const WINDOWPOS& WindowPos) {
  if (!HandleAllocated()) return;
  if (WindowPos.flags & SWP_SHOWWINDOW) ShowWindow(GetHandle(), SW_SHOW);
  if (WindowPos.flags & SWP_HIDEWINDOW) ShowWindow(GetHandle(), SW_HIDE);
}

TdxBarCustomizationFormPainter* TdxBarCustomCustomizationForm::PainterClass() const {
  return CustomizationFormPainterFor(FBarManager->UsedPainterClass());
}

TColor TdxBarCustomCustomizationForm::ItemsListColor() const {
  return FBarManager->GetEffectiveStyle() == bmsFlat ? clWindow : clBtnFace;
}

TdxBar* TdxBarCustomCustomizationForm::BarAt(int Row) const {
  return dynamic_cast<TdxBar*>(ObjectAt(BarsListBox(), Row));
}

namespace {
// The look-and-feel painter's editor colour (text or background) when the manager
// draws by its look-and-feel and the painter gives one; else Fallback.
TColor LookAndFeelEditorColor(TdxBarManager* Manager, bool Text, TColor Fallback) {
  TcxLookAndFeel* L = Manager->GetLookAndFeel();
  if (Manager->GetStyle() != bmsUseLookAndFeel || !L) return Fallback;
  // A skin painter goes before the active painter of the look-and-feel.
  TcxLookAndFeelPainterClass P = L->GetSkinPainter() ? L->GetSkinPainter() : L->ActivePainter();
  if (!P) return Fallback;
  TColor C = Text ? P->EditorTextColorFor(false) : P->EditorBackColorFor(false);
  // clDefault is the painter's way of giving no colour, so it must not reach the list box as if it
  // were one.
  return C == clDefault ? Fallback : C;
}
}  // namespace

TColor TdxBarCustomCustomizationForm::ListBoxColor() const {
  return LookAndFeelEditorColor(FBarManager, false, clWindow);
}

TColor TdxBarCustomCustomizationForm::ListBoxTextColor() const {
  return LookAndFeelEditorColor(FBarManager, true, clWindowText);
}

// Serves both the first set-up and every later change of the manager's look. BarManager1 may be
// null, as the test shows, and otherwise follows the customized manager. The items list takes its
// colour from the effective style, while the other two use the editor colours.
void TdxBarCustomCustomizationForm::ApplyManagerLook() {
  RefreshOptions();
  RefreshAllLists();
  if (BarManager1) {
    BarManager1->SetStyle(FBarManager->GetStyle());
    BarManager1->SetLookAndFeel(FBarManager->GetLookAndFeel());
  }
  for (TListBox* L : {BarsListBox(), CategoriesListBox()}) {
    L->SetColor(ListBoxColor());
    L->GetFont()->SetColor(ListBoxTextColor());
  }
  ItemsListBox()->SetColor(ItemsListColor());
}

// ---- window behaviour

void TdxBarCustomCustomizationForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The styles are assigned, not added, so nothing the base class chose survives. WS_THICKFRAME is
  // what makes the window sizable; the hit test in Dispatch then limits sizing to the height.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  Params.WindowClass.style = CS_SAVEBITS | CS_OWNDC;
  TCustomForm* Owner = ManagerForm(FBarManager);
  // For a WS_POPUP window this is the owner, above which Windows keeps the dialog. Without a form
  // or a window handle the dialog has no owner.
  Params.WndParent = Owner && Owner->HandleAllocated() ? Owner->GetHandle() : nullptr;
}

void TdxBarCustomCustomizationForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST:
      TForm::Dispatch(Message);
      // Only the height can change: the sides are client area and the corners
      // act as the top or bottom edge.
      switch (Message.Result) {
        case HTLEFT:
        case HTRIGHT:
          Message.Result = HTCLIENT;
          break;
        case HTTOPLEFT:
        case HTTOPRIGHT:
          Message.Result = HTTOP;
          break;
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
          Message.Result = HTBOTTOM;
          break;
        default:
          break;
      }
      return;
    case WM_ACTIVATE: {
      TForm::Dispatch(Message);
      if (GetComponentState().Contains(csDestroying) || FBarManager->IsDestroying()) return;
      // The manager activating its own form must not hear of it a second time.
      if (FBarManager->GetInternalState() & bmsfInActivate) return;
      TCustomForm* Form = ManagerForm(FBarManager);
      // LParam is the window on the other side of the activation. When that is the manager's form
      // itself, Windows sends it a WM_ACTIVATE of its own, so only a change to or from some other
      // window is passed on.
      if (Form && Form->HandleAllocated() && Form->GetHandle() != reinterpret_cast<HWND>(Message.LParam))
        SendMessageW(Form->GetHandle(), WM_ACTIVATE, Message.WParam, Message.LParam);
      return;
    }
    case WM_MOUSEWHEEL:
      // The wheel distance is the signed upper half of WParam. One notch down, -120, arrives as
      // 0xFF88 and would count as 65416, a turn upwards, without the cast to short.
      if (ScrollListUnderMouse(static_cast<short>(HIWORD(Message.WParam)))) {
        Message.Result = 1;
        return;
      }
      TForm::Dispatch(Message);
      return;
    case WM_DXBAR_REFRESHLIST:
      DrainMessages(GetHandle(), WM_DXBAR_REFRESHLIST, WM_DXBAR_REFRESHLIST, true);
      // With a null object the action number has no effect: updating a single row needs both, so
      // this is a full rebuild.
      RefreshList(reinterpret_cast<TListBox*>(Message.WParam), nullptr, 1);
      return;
    default:
      TForm::Dispatch(Message);
  }
}

// A wheel turned while a control other than a list has the focus scrolls the
// list under the mouse.
bool TdxBarCustomCustomizationForm::ScrollListUnderMouse(int WheelDelta) {
  if (dynamic_cast<TListBox*>(GetActiveControl())) return false;
  POINT P;
  GetCursorPos(&P);
  HWND Under = WindowFromPoint(P);
  // Any list of the dialog, those of the design pages too.
  auto* L = dynamic_cast<TListBox*>(TWinControl::FindControl(Under));
  // FindControl finds nothing for a window that is no control of the framework, and the parent
  // test leaves out the lists of other forms.
  if (!L || ::GetParentForm(L) != this) return false;
  UINT Lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  for (UINT I = 0; I < Lines; ++I) SendMessageW(Under, WM_VSCROLL, WheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  return true;
}

// Makes the dialog behave modally towards the forms of all listed managers. FDisabling is set
// before the loop, so that RestoreDisabledWindows also undoes a run that failed halfway. The
// handles are remembered because just those windows are to be enabled again.
void TdxBarCustomCustomizationForm::DoShow() {
  FDisabledWindows.clear();
  FDisabling = true;
  for (int I = 0; BarManagerList() && I < BarManagerList()->GetCount(); ++I) {
    TdxBarManager* M = BarManagerList()->GetManager(I);
    TCustomForm* Form = ManagerForm(M);
    if (!Form || !Form->HandleAllocated() || Form == this) continue;
    // The floating bars of the manager being customized are left alone, since they are what the
    // user is working on.
    if (M != FBarManager) M->DisableFloatingBarWindows();
    DisableAndRemember(FDisabledWindows, Form->GetHandle());
  }
  TForm::DoShow();
}

void TdxBarCustomCustomizationForm::DoHide() {
  RestoreDisabledWindows();
  TForm::DoHide();
}

// Called from DoHide and from BeforeDestruction. FDisabling lets the first call do the work and
// turns the second into nothing.
void TdxBarCustomCustomizationForm::RestoreDisabledWindows() {
  if (FDisabling) {
    FDisabling = false;
    for (int I = 0; BarManagerList() && I < BarManagerList()->GetCount(); ++I)
      BarManagerList()->GetManager(I)->RestoreFloatingBarWindows();
    ReenableRemembered(&FDisabledWindows);
    FDisabledWindows.clear();
  }
}

// ---- list operations

TObject* TdxBarCustomCustomizationForm::ObjectAt(TListBox* ListBox, int Row) const {
  // A row of -1, which the item index gives when nothing is chosen, yields null, so callers may
  // pass the index on unchecked.
  if (!ListBox || Row < 0 || Row >= ListCount(ListBox)) return nullptr;
  return ListBox->GetItems()->GetObjects(Row);
}

// Null also when a multiple-choice list has several rows selected. Actions meant for one object,
// such as renaming a bar or editing a submenu, are thereby disabled.
TObject* TdxBarCustomCustomizationForm::SelectedObjectOf(TListBox* ListBox) const {
  if (ListBox->GetMultiSelect() && ListBox->GetSelCount() != 1) return nullptr;
  if (ListBox->GetMultiSelect())
    for (int I = 0; I < ListCount(ListBox); ++I)
      if (ListBox->GetSelected(I)) return ObjectAt(ListBox, I);
  return ObjectAt(ListBox, ListBox->GetItemIndex());
}

int TdxBarCustomCustomizationForm::SelectionCount(TListBox* ListBox) const { return ListBox->GetSelCount(); }

// Appends in row order, from the top down. MoveSelectedObjects relies on it when it takes the
// front and the back as the outermost objects.
void TdxBarCustomCustomizationForm::CollectSelected(TListBox* ListBox, std::vector<TObject*>& List) const {
  for (int I = 0; I < ListCount(ListBox); ++I)
    if (RowSelected(ListBox, I)) List.push_back(ObjectAt(ListBox, I));
}

// Finds what to select once the selected rows are gone: the first unselected row below the current
// one, else the nearest above. With five rows, 3 and 4 selected and 4 current, nothing lies below,
// 3 is skipped and row 2 is the answer. Null means every row is selected or the list is empty.
TObject* TdxBarCustomCustomizationForm::NextUnselectedObjectOf(TListBox* ListBox) const {
  int Current = ListBox->GetItemIndex();
  for (int I = Current + 1; I < ListCount(ListBox); ++I)
    if (!RowSelected(ListBox, I)) return ObjectAt(ListBox, I);
  for (int I = std::min(Current, ListCount(ListBox)) - 1; I >= 0; --I)
    if (!RowSelected(ListBox, I)) return ObjectAt(ListBox, I);
  return nullptr;
}

void TdxBarCustomCustomizationForm::SelectObjectsInList(TListBox* ListBox, const std::vector<TObject*>& Objects) {
  auto Wanted = [&](int Row) {
    return std::find(Objects.begin(), Objects.end(), ObjectAt(ListBox, Row)) != Objects.end();
  };
  if (ListBox->GetMultiSelect()) {
    // Every row is set, not just the wanted ones, so rows selected before lose their mark.
    for (int I = 0; I < ListCount(ListBox); ++I) ListBox->SetSelected(I, Wanted(I));
  } else {
    // A single-choice list can show one of the objects at most, and the last match wins. Without a
    // match the index becomes -1, which clears the selection.
    int Last = -1;
    for (int I = 0; I < ListCount(ListBox); ++I)
      if (Wanted(I)) Last = I;
    ListBox->SetItemIndex(Last);
    if (Last < 0) return;
  }
  ScrollSelectionIntoView(ListBox);
  // WM_NCPAINT with 1 redraws the whole frame, scroll bars included.
  if (!ListBox->GetMultiSelect() && ListBox->HandleAllocated()) SendMessageW(ListBox->GetHandle(), WM_NCPAINT, 1, 0);
}

// While the designer is told, FSyncingListBox names this list, so a PullSelectionFromDesigner set
// off by the change leaves its rows alone. The previous value is restored on every way out, which
// keeps nested pushes of different lists apart.
void TdxBarCustomCustomizationForm::PushSelectionToDesigner(TListBox* ListBox) {
  TListBox* Saved = FSyncingListBox;
  FSyncingListBox = ListBox;
  try {
    std::vector<TObject*> Selected;
    CollectSelected(ListBox, Selected);
    if (Selected.empty()) {
      // With no row selected the manager itself becomes the designer's selection.
      if (!FBarManager->IsDestroying()) FBarManager->DesignerSelect(FBarManager, 2);
    } else {
      TOwned<TObjectList> List(TObjectList::Create(false));
      for (TObject* O : Selected) List->Add(O);
      FBarManager->DesignerAssignSelection(List.get());
    }
  } catch (...) {
    FSyncingListBox = Saved;
    throw;
  }
  FSyncingListBox = Saved;
  ListBox->Perform(dxWM_LB_UPDATEEVENTS(), 0, 0);
}

// A list that is just pushing its selection is the source of the change, so it skips the copying
// and only has its events updated. Objects without a row in the list are ignored.
void TdxBarCustomCustomizationForm::PullSelectionFromDesigner(TListBox* ListBox) {
  if (ListBox != FSyncingListBox) {
    TOwned<TObjectList> List(TObjectList::Create(false));
    FBarManager->GetDesignerSelection(List.get());
    std::vector<TObject*> Objects;
    for (int I = 0; I < List->GetCount(); ++I) Objects.push_back(List->GetItem(I));
    SelectObjectsInList(ListBox, Objects);
  }
  ListBox->Perform(dxWM_LB_UPDATEEVENTS(), 0, 0);
}

// An object that offers the selectable interface selects itself. Anything else goes through the
// manager, and null stands for the manager itself.
void TdxBarCustomCustomizationForm::SelectObject(TObject* Object) {
  if (IdxBarSelectableItem* S = QuerySelectableItem(Object))
    S->SelectInDesigner(2);
  else if (!FBarManager->IsDestroying())
    FBarManager->DesignerSelect(Object ? Object : FBarManager, 2);
}

// Works in two ways. Action 1 with an object updates that object's row in place, and an object
// without a row here changes no row. Any other combination clears the list and has it filled and
// its selection set again by the two registered messages.
void TdxBarCustomCustomizationForm::RefreshList(TListBox* ListBox, TObject* Object, int Action) {
  if (!ListBox || FBarManager->IsDestroying()) return;
  HWND W = ListBox->HandleAllocated() ? ListBox->GetHandle() : nullptr;
  // Clearing the rows loses the scroll position, so it is noted here and set again after
  // EndUpdate. ScrollSelectionIntoView then moves the list only if the selection lies outside the
  // view.
  int Top = W ? static_cast<int>(SendMessageW(W, LB_GETTOPINDEX, 0, 0)) : 0;
  ListBox->GetItems()->BeginUpdate();
  try {
    int Row = Object ? ListBox->GetItems()->IndexOfObject(Object) : -1;
    if (Action == 1 && Object) {
      if (Row >= 0) {
        // Read before the row is synchronized, because that may replace the row and drop its
        // selected state.
        bool Selected = RowSelected(ListBox, Row);
        ListBox->Perform(dxWM_LB_SYNCHRONIZE(), reinterpret_cast<WPARAM>(Object), Row);
        if (Selected) ListBox->SetSelected(Row, true);
      }
      ListBox->Perform(dxWM_LB_UPDATEEVENTS(), 0, 0);
    } else {
      ListBox->GetItems()->Clear();
      ListBox->Perform(dxWM_LB_SYNCHRONIZE(), 0, 0);
      ListBox->Perform(dxWM_LB_SYNCHRONIZESELECTION(), 0, 0);
    }
  } catch (...) {
    ListBox->GetItems()->EndUpdate();
    throw;
  }
  ListBox->GetItems()->EndUpdate();
  if (W) SendMessageW(W, LB_SETTOPINDEX, Top, 0);
  ScrollSelectionIntoView(ListBox);
}

// Posted, so the refresh runs only after the message being handled is finished. Without a window
// the request is dropped.
void TdxBarCustomCustomizationForm::PostListRefresh(TListBox* ListBox) {
  if (HandleAllocated()) PostMessageW(GetHandle(), WM_DXBAR_REFRESHLIST, reinterpret_cast<WPARAM>(ListBox), 0);
}

void TdxBarCustomCustomizationForm::DeleteSelectedObjects(TListBox* ListBox, bool SelectAfter, TRemoveObject Remove,
                                                          TObject* RemoveOwner) {
  // Must be found before the deletion, while the rows and their selection still exist.
  TObject* Next = NextUnselectedObjectOf(ListBox);
  std::vector<TObject*> Selected;
  CollectSelected(ListBox, Selected);
  DeleteObjects(ListBox, Selected, Next, SelectAfter, Remove, RemoveOwner);
}

void TdxBarCustomCustomizationForm::DeleteObjects(TListBox* ListBox, const std::vector<TObject*>& Selected,
                                                  TObject* Next, bool SelectAfter, TRemoveObject Remove,
                                                  TObject* RemoveOwner) {
  // Runs after a failure too, since some of the objects may already be gone and the manager has
  // then been modified all the same.
  auto Finish = [&] { FBarManager->NotifyModified(); };
  ListBox->GetItems()->BeginUpdate();
  try {
    // From the bottom up, so the rows of the objects still to go keep their places. Without a
    // Remove procedure the objects are freed, and the pointers in Selected must not be used
    // afterwards; Next is valid only because it is not among them.
    for (auto It = Selected.rbegin(); It != Selected.rend(); ++It) {
      if (Remove)
        Remove(RemoveOwner, *It);
      else
        Free(*It);
    }
  } catch (...) {
    ListBox->GetItems()->EndUpdate();
    Finish();
    throw;
  }
  ListBox->GetItems()->EndUpdate();
  try {
    SelectObjectsInList(ListBox, Next ? std::vector<TObject*>{Next} : std::vector<TObject*>{});
    if (SelectAfter) PushSelectionToDesigner(ListBox);
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

void TdxBarCustomCustomizationForm::MoveSelectedObjects(TListBox* ListBox, TcxComponentList* List, int Direction) {
  std::vector<TObject*> Selected;
  CollectSelected(ListBox, Selected);
  if (Selected.empty() || !List) return;
  // The cast is unchecked, so the list box must hold nothing but components.
  auto IndexOf = [&](TObject* O) { return List->IndexOf(static_cast<TComponent*>(O)); };
  const int K = static_cast<int>(Selected.size());
  // Holds back the list's updates during the moves and reports one modification for all of them
  // when the scope ends.
  TdxBarListUpdateLock Lock(List, [this] { FBarManager->NotifyModified(); });
  // Each object is moved to its final place in turn; the places already filled
  // lie on the side the next object does not come from.
  if (Direction < 0) {
    // The selected objects end up next to each other, one place above the topmost. With A B C D E
    // and C, E selected, the target is 2 - 1 = 1: C goes to 1, E to 2, giving A C E B D. The bound
    // of 0 covers a first object already at the top.
    int Target = std::max(0, IndexOf(Selected.front()) - 1);
    for (int I = 0; I < K; ++I) List->Move(IndexOf(Selected[I]), Target + I);
  } else {
    // The mirror case, filled from the last object backwards. With A B C D E and A, C selected,
    // the target is 2 + 1 = 3: C goes to 3, A to 2, giving B D A C E.
    int Target = std::min(List->GetCount() - 1, IndexOf(Selected.back()) + 1);
    for (int I = K - 1; I >= 0; --I) List->Move(IndexOf(Selected[I]), Target - (K - 1 - I));
  }
}

// Any of the actions may be null and is then left out. An empty DeleteTest means that the
// manager's designer decides what can be deleted.
void TdxBarCustomCustomizationForm::UpdateListActions(TListBox* ListBox, TAction* NewAction,
                                                      TDelegate<bool(TObject*)> DeleteTest, TAction* MoveDownAction,
                                                      TAction* MoveUpAction, TAction* DeleteAction) {
  if (NewAction) NewAction->SetEnabled(FBarManager->OwnerAcceptsNewComponents());
  std::vector<int> Rows;
  for (int I = 0; I < ListCount(ListBox); ++I)
    if (RowSelected(ListBox, I)) Rows.push_back(I);
  if (DeleteAction) {
    // Deleting needs a selection in which every object may go; a single refusal disables the
    // action for all.
    bool All = !Rows.empty();
    for (int Row : Rows) {
      TObject* O = ObjectAt(ListBox, Row);
      All = All && (DeleteTest ? DeleteTest(O) : FBarManager->DesignerAllowsDelete(dynamic_cast<TComponent*>(O)));
    }
    DeleteAction->SetEnabled(All);
  }
  // True when the selection already fills the top of the list. Rows 0 and 1 cannot move up, but 0
  // and 2 can, as the move draws row 2 up to row 1.
  auto AreFirstRows = [&] {
    for (size_t I = 0; I < Rows.size(); ++I)
      if (Rows[I] != static_cast<int>(I)) return false;
    return true;
  };
  // The same test from the end: of five rows, 3 and 4 are the last ones, while for 2 and 4 the
  // second comparison fails with 2 against 3.
  auto AreLastRows = [&] {
    int N = ListCount(ListBox);
    for (size_t I = 0; I < Rows.size(); ++I)
      if (Rows[Rows.size() - 1 - I] != N - 1 - static_cast<int>(I)) return false;
    return true;
  };
  if (MoveUpAction) MoveUpAction->SetEnabled(!Rows.empty() && !AreFirstRows());
  if (MoveDownAction) MoveDownAction->SetEnabled(!Rows.empty() && !AreLastRows());
}

void TdxBarCustomCustomizationForm::UpdateItemActions() {
  TListBox* L = ItemsListBox();
  TObject* Selected = SelectedObjectOf(L);
  aSubMenuEditor->SetEnabled(dynamic_cast<TdxBarSubItem*>(Selected) || dynamic_cast<TdxBarContainerItem*>(Selected));
  // Clearing removes every row, so each one must be deletable, not just the selected ones. An
  // empty list has nothing to clear.
  bool All = ListCount(L) > 0;
  for (int Row = 0; All && Row < ListCount(L); ++Row) {
    auto* C = dynamic_cast<TComponent*>(ObjectAt(L, Row));
    All = C && FBarManager->DesignerAllowsDelete(C);
  }
  aClearItemList->SetEnabled(All);
  UpdateListActions(L, aAddItem, {}, aMoveDownItem, aMoveUpItem, aDeleteItem);
  auto* Item = dynamic_cast<TdxBarItem*>(Selected);
  // With no item selected, or several, the empty text replaces the last description.
  ShowDescription(Item ? Item->GetDescription() : std::string());
}

void TdxBarCustomCustomizationForm::UpdateToolbarActions() {
  TListBox* L = BarsListBox();
  auto* Bar = dynamic_cast<TdxBar*>(SelectedObjectOf(L));
  // At run time the predefined bars keep their names; while designing every bar can be renamed.
  aRenameToolBar->SetEnabled(Bar && (InDesign() || !Bar->IsPredefined()));
  aResetToolBar->SetEnabled(Bar && Bar->CanReset());
  // The two nulls are the move actions, which are not offered for bars.
  UpdateListActions(L, aNewToolBar, Bind(this, &TdxBarCustomCustomizationForm::BarCanDelete), nullptr, nullptr,
                    aDeleteToolBar);
}

// At design time any bar; at run time a bar the user made that can be closed.
bool TdxBarCustomCustomizationForm::BarCanDelete(TObject* Object) {
  auto* Bar = dynamic_cast<TdxBar*>(Object);
  if (!Bar || !FBarManager->DesignerAllowsDelete(Bar)) return false;
  return InDesign() || (!Bar->IsPredefined() && Bar->CanClose());
}

void TdxBarCustomCustomizationForm::ControllerSelectionChanged(TObject*) { SelectionChanged(); }

// A row without a bar, or a bar that cannot be closed, answers with a beep and stays as it is.
void TdxBarCustomCustomizationForm::ToggleBarVisible(int Row) {
  TdxBar* Bar = BarAt(Row);
  if (Bar && Bar->CanClose())
    Bar->SetVisible(!Bar->GetVisible());
  else
    MessageBeep(0);
}

// ---- handlers

void TdxBarCustomCustomizationForm::aNewToolBarExecute(TObject*) {
  // The bars change under an update lock that reports nothing; list them anew.
  if (TdxBar* Bar = FBarManager->CreateUserBar(false, true)) {
    RefreshList(BarsListBox(), nullptr, 0);
    SelectObject(Bar);
  }
}

void TdxBarCustomCustomizationForm::aRenameToolBarExecute(TObject*) {
  if (auto* Bar = dynamic_cast<TdxBar*>(SelectedObjectOf(BarsListBox()))) FBarManager->AskRenameBar(Bar);
}

void TdxBarCustomCustomizationForm::aDeleteToolBarExecute(TObject*) {
  TListBox* L = BarsListBox();
  std::string Text;
  if (SelectionCount(L) == 1) {
    auto* Bar = dynamic_cast<TdxBar*>(SelectedObjectOf(L));
    // The question can name the bar only when a single one is selected; otherwise the plural text
    // is used.
    Text = Format(BarString(dxSBAR_WANTTODELETETOOLBAR), {Bar ? Bar->GetCaption() : std::string()});
  } else {
    Text = BarString(dxSBAR_WANTTODELETETOOLBARS);
  }
  if (BarMessageBox(Text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) DeleteSelectedObjects(L, true);
  BringToFront();
}

void TdxBarCustomCustomizationForm::aResetToolBarExecute(TObject*) {
  FBarManager->AskResetBar(dynamic_cast<TdxBar*>(SelectedObjectOf(BarsListBox())));
  BringToFront();
}

void TdxBarCustomCustomizationForm::aAddItemExecute(TObject*) {
  TdxBarItem* Item = nullptr;
  {
    // The inner block ends the lock before the new item is selected, so the updates held back
    // during the dialog are released by then.
    TdxBarListUpdateLock Lock(FBarManager->ItemList());
    Item = ShowAddItemDialog(FBarManager, CategoriesListBox()->GetItemIndex());
  }
  if (!Item) return;
  SelectObject(Item);
  if (ItemsListBox()->CanFocus()) ItemsListBox()->SetFocus();
}

void TdxBarCustomCustomizationForm::aSubMenuEditorExecute(TObject*) {
  if (ItemsListBox()->CanFocus()) ItemsListBox()->SetFocus();
  if (auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(SelectedObjectOf(ItemsListBox())))
    ShowSubMenuEditor(Sub->GetItemLinks());
}

void TdxBarCustomCustomizationForm::aClearItemListExecute(TObject*) {
  TListBox* L = CategoriesListBox();
  int Row = L->GetItemIndex();
  std::string Category = Row >= 0 && Row < ListCount(L) ? L->GetItems()->GetStrings(Row) : std::string();
  if (BarMessageBox(Format(BarString(dxSBAR_WANTTOCLEARCOMMANDS), {Category}), MB_OKCANCEL | MB_ICONEXCLAMATION) !=
      IDOK)
    return;
  TListBox* Items = ItemsListBox();
  // Every row goes, in a single-choice list too.
  std::vector<TObject*> All;
  for (int Row = 0; Row < ListCount(Items); ++Row) All.push_back(ObjectAt(Items, Row));
  // No row is left to select next, so the push that follows makes the manager the designer's
  // selection.
  DeleteObjects(Items, All, nullptr, true);
  if (Items->CanFocus()) Items->SetFocus();
}

// Deletes at once, without the confirmation asked for toolbars and for clearing the list.
void TdxBarCustomCustomizationForm::aDeleteItemExecute(TObject*) {
  DeleteSelectedObjects(ItemsListBox(), true);
  if (ItemsListBox()->CanFocus()) ItemsListBox()->SetFocus();
}

void TdxBarCustomCustomizationForm::aMoveItemExecute(TObject* Sender) {
  auto* Action = dynamic_cast<TAction*>(Sender);
  MoveSelectedObjects(ItemsListBox(), FBarManager->ItemList(), Action ? static_cast<int>(Action->GetTag()) : 0);
  if (ItemsListBox()->CanFocus()) ItemsListBox()->SetFocus();
}

// ---- unit operations

TdxBarCustomCustomizationForm* ActiveCustomizationForm() { return TheForm; }

// Null brings back the standard dialog. An open dialog is not affected; the factory is used at the
// next opening.
void SetCustomizationFormClass(TdxBarCustomizationFormFactory Factory) {
  FormFactory = Factory ? Factory : &CreateCustomizeDialog;
}

// Redraws client area and frame separately, as InvalidateRect does not reach the frame. Bars that
// are hidden or have no window yet are skipped.
void RepaintOtherManagersBars(TdxBarManager* Manager) {
  for (int I = 0; BarManagerList() && I < BarManagerList()->GetCount(); ++I) {
    TdxBarManager* M = BarManagerList()->GetManager(I);
    if (M == Manager) continue;
    for (int B = 0; B < M->GetBars()->NumberOfItems(); ++B) {
      TdxBar* Bar = M->GetBars()->GetBar(B);
      TCustomdxBarControl* W = Bar->GetBarControl();
      if (!Bar->GetVisible() || !W || !W->HandleAllocated()) continue;
      InvalidateRect(W->GetHandle(), nullptr, TRUE);
      SendMessageW(W->GetHandle(), WM_NCPAINT, 1, 0);
    }
  }
}

void ShowCustomizationForm(TdxBarManager* Manager, bool Show) {
  if (Show) {
    // One dialog serves all managers: while it is open, a request to show it does nothing, even
    // from another manager.
    if (TheForm) return;
    // Merged bars are separated before the form is created, so its lists are built from the
    // unmerged state. RemergeBars at the end of the hiding path is the counterpart.
    Manager->UnmergeBarsFrom(nullptr, true);
    Manager->OnShowCustomizingForm(Manager);
    RepaintOtherManagersBars(Manager);
    TdxBarCustomCustomizationForm* Form = FormFactory(Manager);
    TheForm = Form;
    Form->Show();
    return;
  }
  // Skipped when the form is already on its way out and has called back through the manager. The
  // steps after it run in both cases, so the submenu editor goes, the event fires and the bars are
  // merged again however the dialog was closed.
  if (!ClosingByManager && TheForm) {
    ClosingByManager = true;
    try {
      Free(TheForm);
    } catch (...) {
      ClosingByManager = false;
      throw;
    }
    ClosingByManager = false;
  }
  FreeSubMenuEditor();
  Manager->OnHideCustomizingForm(Manager);
  RepaintOtherManagersBars(Manager);
  Manager->RemergeBars();
}

// This and the two functions below may be called at any time; without an open dialog they do
// nothing.
void RefreshCustomizationFormLook() {
  if (TheForm) TheForm->ApplyManagerLook();
}
void RefreshCustomizationFormOptions() {
  if (TheForm) TheForm->RefreshOptions();
}
void RefreshCustomizationFormHelpButton() {
  if (TheForm) TheForm->RefreshHelpButton();
}
