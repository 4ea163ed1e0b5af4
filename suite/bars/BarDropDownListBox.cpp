#include "suite/bars/BarDropDownListBox.h"

#include "framework/ControlCanvas.h"
#include "framework/Font.h"
#include "suite/bars/BarComboControls.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/common/cxCanvas.h"

TdxBarListBoxCanvas::TdxBarListBoxCanvas(TListBox* ListBox)
    : FListBox(ListBox), FCanvas(Construct<TControlCanvas>()), FCxCanvas(TcxCanvas::Create(FCanvas.get())) {
  FCanvas->SetControl(ListBox);
}

TdxBarListBoxCanvas::~TdxBarListBoxCanvas() = default;

TcxCanvas* TdxBarListBoxCanvas::Get() {
  // The window first: made from inside the canvas's own handle, it would measure
  // its entries on a second handle of the same canvas.
  FListBox->HandleNeeded();
  FCanvas->SetFont(FListBox->GetFont());
  return FCxCanvas.get();
}

TdxBarDropDownListBox::TdxBarDropDownListBox(TComponent* AOwner) : TListBox(AOwner) { SetVisible(false); }

void TdxBarDropDownListBox::SetBarControl(TCustomdxBarControl* Value) {
  if (FBarControl == Value) return;
  // The window belongs to the bar window it drops from; another one makes it anew.
  if (HandleAllocated()) DestroyHandle();
  // Held weakly: a menu window may go (with its sub-item) while the combo stays.
  if (FBarControl) FBarControl->RemoveFreeNotification(this);
  FBarControl = Value;
  if (FBarControl) FBarControl->FreeNotification(this);
}

void TdxBarDropDownListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TListBox::Notification(AComponent, Operation);
  // The window it owns goes with it; the next drop-down makes ours again.
  if (Operation == opRemove && AComponent == FBarControl) SetBarControl(nullptr);
}

TdxBarPainter* TdxBarDropDownListBox::GetPainter() const { return FBarControl ? FBarControl->GetPainter() : nullptr; }

void TdxBarDropDownListBox::CreateParams(TCreateParams& Params) {
  TListBox::CreateParams(Params);
  Params.Style &= ~(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_TABSTOP);
  Params.Style |= WS_POPUP | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = FBarControl && FBarControl->HandleAllocated() ? FBarControl->GetHandle() : nullptr;
}

void TdxBarDropDownListBox::CreateWnd() {
  TListBox::CreateWnd();
  // Told it has the focus, the list draws its selection as focused; the keyboard
  // focus itself stays in the combo's edit.
  TMessage Focus{WM_SETFOCUS, 0, 0, 0};
  DefaultHandler(Focus);
  RemeasureItems();
}

void TdxBarDropDownListBox::StartDragSelect() {
  FDragSelecting = true;
  SetCapture(GetHandle());
}

int TdxBarDropDownListBox::GetListIndex() {
  return HandleAllocated() ? static_cast<int>(SendMessageW(GetHandle(), LB_GETCURSEL, 0, 0)) : -1;
}

void TdxBarDropDownListBox::SetListIndex(int Index) {
  if (HandleAllocated()) SendMessageW(GetHandle(), LB_SETCURSEL, Index, 0);
}

void TdxBarDropDownListBox::RemeasureItems() {
  if (!HandleAllocated() || !FCombo) return;
  for (int I = 0; I < GetItems()->GetCount(); ++I)
    SendMessageW(GetHandle(), LB_SETITEMHEIGHT, I, MAKELPARAM(FCombo->MeasureItem(I), 0));
}

void TdxBarDropDownListBox::DrawEntry(const DRAWITEMSTRUCT& Item) {
  if (static_cast<int>(Item.itemID) < 0 || !FCombo) return;
  TdxBarOwnerDrawState State = 0;
  if (Item.itemState & ODS_SELECTED) State |= ODS_SELECTED;
  if (Item.itemState & ODS_FOCUS) State |= ODS_FOCUS;
  // Every entry is the combo's to draw (its OnDrawItem, its kind, or its painter).
  TdxBarItemLink* Link = FCombo->GetActiveLink();
  FCombo->DrawListEntry(Item.hDC, static_cast<int>(Item.itemID), State, Item.rcItem, GetFont(), GetColor(),
                        Link ? Link->GetControl() : nullptr);
}

void TdxBarDropDownListBox::PaintBorder() {
  TdxBarPainter* Painter = GetPainter();
  if (!Painter) return;
  RECT R;
  GetWindowRect(GetHandle(), &R);
  OffsetRect(&R, -R.left, -R.top);
  HDC DC = GetWindowDC(GetHandle());
  int B = Painter->ListBoxBorderWidth();
  ExcludeClipRect(DC, B, B, R.right - B, R.bottom - B);
  Painter->DrawListBoxBorder(DC, GetColor(), R);
  ReleaseDC(GetHandle(), DC);
}

void TdxBarDropDownListBox::MouseMoved(TMessage& Message) {
  POINT P{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
  RECT Client = GetClientRect();
  if (FDragSelecting && GetCapture() == GetHandle() && PtInRect(&Client, P)) {
    // The press was made on the combo's button: the list takes it as its own.
    FDragSelecting = false;
    TMessage Press{WM_LBUTTONDOWN, MK_LBUTTON, Message.LParam, 0};
    DefaultHandler(Press);
  }
  TListBox::Dispatch(Message);
  if (!HandleAllocated()) return;
  LRESULT Hit = SendMessageW(GetHandle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(P.x, P.y));
  int Index = LOWORD(Hit);
  if (HIWORD(Hit) == 0 && Index < GetItems()->GetCount() && Index != GetListIndex()) SetListIndex(Index);
}

void TdxBarDropDownListBox::ButtonReleased(TMessage& Message) {
  TListBox::Dispatch(Message);
  if (FDragSelecting) {
    // Released outside the list: the list stays open for a later click.
    FDragSelecting = false;
    ReleaseCapture();
    return;
  }
  if (!FCombo) return;
  int Index = GetListIndex();
  // The combo may have no active link by now (its control went while the list
  // was open): the choice still counts, only the link's use is not recorded.
  if (TdxBarItemLink* Link = FCombo->GetActiveLink()) Link->GetSourceLink()->RegisterUse(true);
  TdxBarCustomCombo* Combo = FCombo;
  CloseActiveBarControls();
  // A combo on a bar window outside the active chain is still open: a choice closes it.
  if (HandleAllocated() && IsWindowVisible(GetHandle())) {
    TdxBarItemLink* Link = Combo->GetActiveLink();
    if (auto* C = Link ? dynamic_cast<TCustomdxBarComboControl*>(Link->GetControl()) : nullptr)
      C->SetDroppedDown(false);
    else
      Combo->DoCloseUp();
  }
  if (Index >= 0) Combo->SetItemIndex(Index);
}

void TdxBarDropDownListBox::KeyDown(WORD& Key, TShiftState Shift) {
  if (GetListIndex() < 0 && GetItems()->GetCount() > 0)
    SetListIndex(static_cast<int>(SendMessageW(GetHandle(), LB_GETTOPINDEX, 0, 0)));
  TListBox::KeyDown(Key, Shift);
}

void TdxBarDropDownListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      TListBox::Dispatch(Message);
      int B = GetPainter() ? GetPainter()->ListBoxBorderWidth() : 0;
      // Both forms of the message start with the rectangle to shrink.
      if (auto* R = reinterpret_cast<RECT*>(Message.LParam)) InflateRect(R, -B, -B);
      return;
    }
    case WM_NCPAINT:
      TListBox::Dispatch(Message);
      PaintBorder();
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_CAPTURECHANGED:
      TListBox::Dispatch(Message);
      FDragSelecting = false;
      return;
    case WM_MOUSEMOVE:
      MouseMoved(Message);
      return;
    case WM_LBUTTONUP:
      ButtonReleased(Message);
      return;
    case CN_DRAWITEM:
      if (Message.LParam) DrawEntry(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = 1;
      return;
    default:
      break;
  }
  TListBox::Dispatch(Message);
  if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == LBN_SELCHANGE && FCombo) {
    // Keys or a click moved the selection: the combo's edit shows the entry, not yet chosen.
    int Index = GetListIndex();
    TdxBarItemLink* Link = FCombo->GetActiveLink();
    if (auto* C = Link ? dynamic_cast<TdxBarComboControl*>(Link->GetControl()) : nullptr; C && Index >= 0)
      C->SetLocalItemIndex(Index);
  }
}
