/*
 * Keeps the dialog's toolbars, categories and commands lists in step with the bar manager by
 * standing in front of each list box's window procedure. Registered messages refill a list or one
 * row of it, pull the designer's selection into it or update the matching actions; mouse and key
 * messages go the other way, to the owner form and the manager. The categories list drives the
 * commands list, which reads the chosen category row each time it refills. While designing,
 * category rows match the manager's categories one to one; at run time hidden ones are left out,
 * so a row must be translated before it is used as a category index. Messages a helper does not
 * finish itself go on to the saved procedure.
 */
#include "suite/bars/BarCustomizationLists.h"

#include <algorithm>
#include <vector>

#include "framework/Action.h"
#include "framework/Messages.h"
#include "framework/Unicode.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarCustomizationPainters.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/cxGraphicsRoutines.h"

namespace {
// The row under a client point of a list; -1 past the last row.
int RowAt(TListBox* ListBox, POINT P) {
  // The low word of the answer is the nearest row even for a point outside, so the high word has
  // to be tested first; otherwise a press on empty space would count as a press on the last row.
  LRESULT R = SendMessageW(ListBox->GetHandle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(P.x, P.y));
  return HIWORD(R) ? -1 : LOWORD(R);
}

// The row text's height in the list's font, plus 2; the list needs no window for it.
int TextRowHeight(TListBox* ListBox) {
  // Measured from the font alone, so a helper can size the rows in its constructor, before the
  // list has a window. A text height of 13 gives rows of 15.
  SIZE S{};
  MeasureTextInFont(ListBox->GetFont(), "Zg", 0, S);
  return S.cy + 2;
}

// A key pressed alone: no Shift, Ctrl or Alt held with it.
bool NoModifiers() { return GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0; }
}  // namespace

// ---- the list box

void TdxBarCustomizationListBox::SetItemHeight(int Value) {
  // The height is kept in the field even without a window; CreateWnd hands it to the window later.
  // With a window it takes effect at once, and the repaint is needed because the rows move.
  FItemHeight = Value;
  if (HandleAllocated()) {
    SendMessageW(GetHandle(), LB_SETITEMHEIGHT, 0, Value);
    Invalidate();
  }
}

void TdxBarCustomizationListBox::CreateParams(TCreateParams& Params) {
  TListBox::CreateParams(Params);
  // An owner-drawn list box keeps no text of its own unless LBS_HASSTRINGS is set, and the helpers
  // store each caption as the row's string next to its object.
  Params.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
}

void TdxBarCustomizationListBox::CreateWnd() {
  TListBox::CreateWnd();
  // A new window starts with the system's row height, so the stored one is sent again each time
  // the window is created.
  SendMessageW(GetHandle(), LB_SETITEMHEIGHT, 0, FItemHeight);
}

int TdxBarCustomizationListBox::ItemAtPos(POINT P) { return RowAt(this, P); }

RECT TdxBarCustomizationListBox::ItemRect(int Row) {
  RECT R{};
  // The rectangle is in client coordinates and follows scrolling, so a row scrolled out of view
  // gives a rectangle outside the client area.
  SendMessageW(GetHandle(), LB_GETITEMRECT, Row, reinterpret_cast<LPARAM>(&R));
  return R;
}

// ---- helper base

TdxBarCustomizationFormListBoxHelper::TdxBarCustomizationFormListBoxHelper(TdxBarCustomCustomizationForm* AOwner,
                                                                           TListBox* AListBox)
    : FListBox(AListBox), FSavedListBoxProc(AListBox->WindowProc), FOwner(AOwner) {
  // WndProc is virtual, so once construction is finished the list's messages reach the derived
  // helper's override. The previous procedure was saved in the initializer list, before this line
  // replaces it.
  FListBox->WindowProc = Bind(this, &TdxBarCustomizationFormListBoxHelper::WndProc);
}

// Writes through the list box, so the list must still exist when its helper goes. A hook put on
// the list after this helper has to be taken off first, or this assignment drops it too.
TdxBarCustomizationFormListBoxHelper::~TdxBarCustomizationFormListBoxHelper() {
  FListBox->WindowProc = FSavedListBoxProc;
}

// Derived helpers handle their messages first and fall back on the saved procedure; this base
// version changes nothing.
void TdxBarCustomizationFormListBoxHelper::WndProc(TMessage& Message) { FSavedListBoxProc(Message); }

TdxBarManager* TdxBarCustomizationFormListBoxHelper::Manager() const { return FOwner->GetBarManager(); }

TdxBarCustomizationFormPainter* TdxBarCustomizationFormListBoxHelper::PainterClass() const {
  return FOwner->PainterClass();
}

void TdxBarCustomizationFormListBoxHelper::PushSelection(TObject*) { FOwner->PushSelectionToDesigner(FListBox); }

bool TdxBarCustomizationFormListBoxHelper::InDesign() const { return Manager()->InDesignMode(); }

// ---- toolbars

TdxBarCustomizationFormBarListHelper::TdxBarCustomizationFormBarListHelper(TdxBarCustomCustomizationForm* AOwner,
                                                                           TListBox* AListBox)
    : TdxBarCustomizationFormListBoxHelper(AOwner, AListBox) {
  // Each click sends the list's chosen rows to the designer. Several toolbars can be chosen at
  // once only while designing.
  FListBox->OnClick = Bind(this, &TdxBarCustomizationFormListBoxHelper::PushSelection);
  if (TdxBarCustomizationListBox* L = OwnerDrawn()) L->SetItemHeight(TextRowHeight(L));
  FListBox->SetMultiSelect(InDesign());
}

// Branches that return have finished the message; the others fall through to the saved procedure
// at the end. The synchronize message carries an object in WParam, which must have been passed as
// a TObject pointer, and a row in LParam: with a toolbar only that row's caption is renewed,
// otherwise the whole list is rebuilt.
void TdxBarCustomizationFormBarListHelper::WndProc(TMessage& Message) {
  TdxBarManager* M = Manager();
  if (Message.Msg == dxWM_LB_SYNCHRONIZE()) {
    if (auto* Bar = dynamic_cast<TdxBar*>(reinterpret_cast<TObject*>(Message.WParam))) {
      FListBox->GetItems()->SetStrings(static_cast<int>(Message.LParam), Bar->GetCaption());
    } else {
      FListBox->GetItems()->Clear();
      for (int I = 0; I < M->GetBars()->NumberOfItems(); ++I) {
        TdxBar* Bar = M->GetBars()->GetBar(I);
        // Hidden toolbars are left out at run time, so a row is not an index into the manager's
        // bars. With A, B hidden and C, row 1 is C; the bar stored with the row is what identifies
        // it.
        if (InDesign() || !Bar->GetHidden()) FListBox->GetItems()->AddObject(Bar->GetCaption(), Bar);
      }
    }
  } else if (Message.Msg == dxWM_LB_SYNCHRONIZESELECTION()) {
    FOwner->PullSelectionFromDesigner(FListBox);
  } else if (Message.Msg == dxWM_LB_UPDATEEVENTS()) {
    FOwner->UpdateToolbarActions();
  } else if (Message.Msg == CN_DRAWITEM) {
    DrawRow(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam));
    Message.Result = 1;
    return;
  } else if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
    // The list handles the press first, so the row is already chosen when MouseDown decides
    // whether to toggle the toolbar.
    FSavedListBoxProc(Message);
    MouseDown(PointFromLParam(Message.LParam), Message.Msg == WM_LBUTTONDBLCLK);
    return;
  } else if (Message.Msg == CM_FONTCHANGED) {
    // The rows keep fitting the text when the list takes the dialog's font.
    FSavedListBoxProc(Message);
    if (TdxBarCustomizationListBox* L = OwnerDrawn()) L->SetItemHeight(TextRowHeight(L));
    return;
  } else if (Message.Msg == WM_KEYDOWN) {
    // These keys return without reaching the list. Space in particular would otherwise also change
    // the selection of a multiple-selection list.
    switch (Message.WParam) {
      case VK_SPACE:
        FOwner->ToggleBarVisible(FListBox->GetItemIndex());
        return;
      case VK_INSERT:
        FOwner->aNewToolBar->Execute();
        return;
      case VK_DELETE:
        FOwner->aDeleteToolBar->Execute();
        return;
      default:
        break;
    }
  }
  FSavedListBoxProc(Message);
}

// Paints background, check box, caption and focus rectangle in that order. A row that gives no
// toolbar is left unpainted.
void TdxBarCustomizationFormBarListHelper::DrawRow(const DRAWITEMSTRUCT& Item) {
  auto* Bar = dynamic_cast<TdxBar*>(FOwner->ObjectAt(FListBox, static_cast<int>(Item.itemID)));
  if (!Bar) return;
  HDC DC = Item.hDC;
  bool Selected = (Item.itemState & ODS_SELECTED) != 0;
  RECT R = Item.rcItem;
  HBRUSH Back = CreateSolidBrush(ColorToRGB(Selected ? clHighlight : FListBox->GetColor()));
  FillRect(DC, &R, Back);
  DeleteObject(Back);
  // The check box is a square as wide as the row is high. MouseDown tests for the same width, so
  // both must change together. For a row 18 high starting at x = 0, the box covers 0 to 18 and
  // left-aligned text starts at 20.
  int Square = R.bottom - R.top;
  RECT Box{R.left, R.top, R.left + Square, R.bottom};
  PainterClass()->DrawCheckBox(DC, Box, Bar->CanClose(), Bar->GetVisible());
  // 2 pixels in after the box, or 2 from the row's end with right-to-left alignment.
  const bool RightAligned = FListBox->UseRightToLeftAlignment();
  RECT Text{RightAligned ? Box.right : Box.right + 2, R.top, R.right - 2, R.bottom};
  HGDIOBJ OldFont = SelectObject(DC, FListBox->GetFont()->GetHandle());
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(Selected ? clHighlightText : FListBox->GetFont()->GetColor()));
  std::wstring Caption = Utf8ToWide(Bar->GetCaption());
  DrawTextW(DC, Caption.c_str(), static_cast<int>(Caption.size()), &Text,
            FListBox->DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS));
  // The device context belongs to the list, so its old font goes back before the row is done.
  SelectObject(DC, OldFont);
  if (Item.itemState & ODS_FOCUS) DrawFocusRect(DC, &R);
}

// Does nothing for a list that is not owner drawn, for a press below the last row or for a row
// without a toolbar.
void TdxBarCustomizationFormBarListHelper::MouseDown(POINT P, bool Double) {
  TdxBarCustomizationListBox* L = OwnerDrawn();
  if (!L) return;
  int Row = L->ItemAtPos(P);
  if (Row < 0 || !FOwner->BarAt(Row)) return;
  RECT R = L->ItemRect(Row);
  // A quick double click on the box toggles once: its first press counts as a single click on the
  // box, and the second is ignored there. On the caption the first press only chooses the row and
  // the second toggles.
  bool OnBox = P.x < R.left + (R.bottom - R.top);
  // The check box takes single clicks, the caption double clicks.
  if (OnBox != Double) FOwner->ToggleBarVisible(Row);
}

// ---- categories

TdxBarCustomizationFormCategoryListHelper::TdxBarCustomizationFormCategoryListHelper(
    TdxBarCustomCustomizationForm* AOwner, TListBox* AListBox)
    : TdxBarCustomizationFormListBoxHelper(AOwner, AListBox) {
  FListBox->OnClick = Bind(this, &TdxBarCustomizationFormCategoryListHelper::CategoryClick);
  FListBox->OnDragOver = Bind(this, &TdxBarCustomizationFormCategoryListHelper::CategoryDragOver);
  FListBox->OnEndDrag = Bind(this, &TdxBarCustomizationFormCategoryListHelper::CategoryEndDrag);
}

// Accepts drags that started in this list and moves the category as soon as the mouse enters
// another row. Dragging row 3 over row 1 moves both the category and its row from 3 to 1, chooses
// row 1 and makes 1 the dragged index, so the next step starts from there. Using a row as a
// category index works because a drag begins only while designing, when no category is left out.
void TdxBarCustomizationFormCategoryListHelper::CategoryDragOver(TObject*, TObject* Source, int X, int Y, TDragState,
                                                                 bool& Accept) {
  Accept = Source == FListBox;
  if (!Accept || !FListBox->HandleAllocated()) return;
  int Row = RowAt(FListBox, POINT{X, Y});
  TStrings* Rows = FListBox->GetItems();
  if (Row < 0 || Row == FDraggingIndex || FDraggingIndex < 0 || FDraggingIndex >= Rows->GetCount()) return;
  Manager()->GetCategories()->Move(FDraggingIndex, Row);
  Rows->Move(FDraggingIndex, Row);
  FListBox->SetItemIndex(Row);
  FDraggingIndex = Row;
}

void TdxBarCustomizationFormCategoryListHelper::CategoryEndDrag(TObject*, TObject*, int, int) {
  // WndProc made the drag mode automatic for this one drag; manual mode and the index -1 return
  // the list to rest until the next press.
  FListBox->SetDragMode(dmManual);
  FDraggingIndex = -1;
}

// The commands list is refilled for the new category; its helper reads the chosen row from this
// list.
void TdxBarCustomizationFormCategoryListHelper::CategoryClick(TObject*) {
  FOwner->RefreshList(FOwner->ItemsListBox(), nullptr, 1);
}

void TdxBarCustomizationFormCategoryListHelper::WndProc(TMessage& Message) {
  if (Message.Msg == dxWM_LB_SYNCHRONIZE()) {
    TdxBarManager* M = Manager();
    // This list is rebuilt in full whatever object the message carries, and the choice goes back
    // to the first category. An empty list gets no choice.
    FListBox->GetItems()->Clear();
    TdxBarManagerCategories* Categories = M->GetCategories();
    for (int I = 0; I < Categories->GetCount(); ++I)
      if (InDesign() || M->GetCategoryVisible(I)) FListBox->GetItems()->Add(Categories->GetStrings(I));
    if (FListBox->GetItems()->GetCount() > 0) FListBox->SetItemIndex(0);
  } else if (Message.Msg == WM_LBUTTONDOWN && InDesign()) {
    // The press chooses the row as usual; moved past the drag threshold it
    // becomes a drag of that category.
    FSavedListBoxProc(Message);
    // A press below the last row, or one during a running drag, starts nothing. The dragged index
    // must be set before BeginDrag, since CategoryDragOver ignores the drag while it is -1.
    if (RowAt(FListBox, PointFromLParam(Message.LParam)) < 0 || FListBox->Dragging()) return;
    FDraggingIndex = FListBox->GetItemIndex();
    FListBox->SetDragMode(dmAutomatic);
    FListBox->BeginDrag(false);
    return;
  } else if (Message.Msg == WM_RBUTTONDOWN) {
    // The press is not passed on, so the row under the cursor is chosen here and the commands
    // refilled by hand. That way the menu, which opens only while designing, acts on the row that
    // was clicked. Outside the rows the choice stays as it was.
    if (FListBox->CanFocus()) FListBox->SetFocus();
    int Row = static_cast<int>(SendMessageW(FListBox->GetHandle(), LB_ITEMFROMPOINT, 0, Message.LParam));
    if (!HIWORD(Row) && LOWORD(Row) != FListBox->GetItemIndex()) {
      FListBox->SetItemIndex(LOWORD(Row));
      FOwner->RefreshList(FOwner->ItemsListBox(), nullptr, 1);
    }
    if (InDesign() && FOwner->CategoriesPopupMenu) FOwner->CategoriesPopupMenu->PopupAtCursor();
    return;
  } else if (Message.Msg == WM_KEYDOWN && InDesign() && NoModifiers() &&
             (Message.WParam == VK_INSERT || Message.WParam == VK_DELETE)) {
    // These are the same handlers the menu buttons use. They ignore the sender and read the chosen
    // row themselves.
    if (Message.WParam == VK_INSERT)
      FOwner->CategoriesInsertClick(FListBox);
    else
      FOwner->CategoriesDeleteClick(FListBox);
    return;
  }
  FSavedListBoxProc(Message);
}

// ---- commands

TdxBarCustomizationFormItemsListHelper::TdxBarCustomizationFormItemsListHelper(TdxBarCustomCustomizationForm* AOwner,
                                                                               TListBox* AListBox)
    : TdxBarCustomizationFormListBoxHelper(AOwner, AListBox) {
  // Rows here have a fixed height; unlike the toolbars list, this one does not resize them when
  // the font changes.
  if (TdxBarCustomizationListBox* L = OwnerDrawn()) L->SetItemHeight(22);
  FListBox->SetMultiSelect(InDesign());
  FListBox->OnClick = Bind(this, &TdxBarCustomizationFormListBoxHelper::PushSelection);
  FListBox->OnDblClick = Bind(this, &TdxBarCustomizationFormItemsListHelper::ItemDblClick);
}

void TdxBarCustomizationFormItemsListHelper::ItemDblClick(TObject*) {
  if (auto* Item = dynamic_cast<TdxBarItem*>(FOwner->SelectedObjectOf(FListBox))) Manager()->DesignerEditItem(Item);
}

// As in the toolbars list, a synchronize message renews one caption or rebuilds all rows, but here
// the rows depend on the chosen category. With no category chosen, the rows are left as they are.
void TdxBarCustomizationFormItemsListHelper::WndProc(TMessage& Message) {
  if (Message.Msg == dxWM_LB_SYNCHRONIZE()) {
    TListBox* Categories = FOwner->CategoriesListBox();
    int VisibleRow = Categories->GetItemIndex();
    if (VisibleRow >= 0) {
      if (auto* Item = dynamic_cast<TdxBarItem*>(reinterpret_cast<TObject*>(Message.WParam))) {
        FListBox->GetItems()->SetStrings(static_cast<int>(Message.LParam), Item->GetCaption());
      } else {
        TdxBarManager* M = Manager();
        // At run time the category list shows visible categories only. If the second of three is
        // hidden, row 1 there stands for category 2.
        int Category = InDesign() ? VisibleRow : M->CategoryIndexOfVisible(VisibleRow);
        std::vector<TdxBarItem*> Items;
        M->GetShownItemsOfCategory(Category, Items);
        FListBox->GetItems()->Clear();
        for (TdxBarItem* Item : Items) FListBox->GetItems()->AddObject(Item->GetCaption(), Item);
      }
    }
  } else if (Message.Msg == dxWM_LB_SYNCHRONIZESELECTION()) {
    FOwner->PullSelectionFromDesigner(FListBox);
  } else if (Message.Msg == dxWM_LB_UPDATEEVENTS()) {
    FOwner->UpdateItemActions();
  } else if (Message.Msg == CN_DRAWITEM) {
    DrawRow(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam));
    Message.Result = 1;
    return;
  } else if (Message.Msg == WM_ERASEBKGND) {
    // Only below the last row: the rows paint themselves, without flicker.
    RECT R;
    // With three rows of 22 in a client area 100 high, only 66 to 100 is filled. When the last row
    // reaches the bottom or beyond, nothing is; with no rows the whole area is. The result 1 tells
    // Windows that the background is done.
    GetClientRect(FListBox->GetHandle(), &R);
    int Count = FListBox->GetItems()->GetCount();
    if (TdxBarCustomizationListBox* L = OwnerDrawn(); L && Count > 0) R.top = L->ItemRect(Count - 1).bottom;
    if (R.top < R.bottom) {
      HBRUSH B = CreateSolidBrush(ColorToRGB(FListBox->GetColor()));
      FillRect(reinterpret_cast<HDC>(Message.WParam), &R, B);
      DeleteObject(B);
    }
    Message.Result = 1;
    return;
  } else if (Message.Msg == WM_LBUTTONDOWN && FListBox->GetMultiSelect()) {
    // The list chooses the rows as Ctrl and Shift say and follows the button;
    // moved past the drag threshold, the press drags the command it chose.
    FSavedListBoxProc(Message);
    bool Dragging = DetectDrag(PointFromLParam(Message.LParam));
    // The release the drag detection took, or the drag that follows, ends the
    // list's own following of the button.
    if (FListBox->HandleAllocated()) {
      POINT Now;
      GetCursorPos(&Now);
      ScreenToClient(FListBox->GetHandle(), &Now);
      TMessage Up{WM_LBUTTONUP, 0, static_cast<LPARAM>(MAKELPARAM(Now.x, Now.y)), 0};
      FSavedListBoxProc(Up);
    }
    // Comes after the release handed to the list, so the list no longer follows the button when
    // the manager's drag starts.
    PushAndDrag(Dragging);
    return;
  } else if (Message.Msg == WM_RBUTTONDOWN ||
             ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && !FListBox->GetMultiSelect())) {
    // The list's own press handling would capture the mouse for a button-up
    // that the drag detection has already taken.
    if (FListBox->CanFocus()) FListBox->SetFocus();
    MouseDown(PointFromLParam(Message.LParam), Message.Msg == WM_RBUTTONDOWN);
    // The list never sees this double click, so it cannot raise OnDblClick itself and the handler
    // is called directly. In a multiple-selection list the message falls through to the list
    // instead.
    if (Message.Msg == WM_LBUTTONDBLCLK) ItemDblClick(FListBox);
    return;
  } else if (Message.Msg == WM_RBUTTONUP && InDesign() && FOwner->CommandsPopupMenu) {
    // The right press has already chosen the row under the cursor through MouseDown, so the menu
    // opens for that row on release.
    FSavedListBoxProc(Message);
    FOwner->CommandsPopupMenu->PopupAtCursor();
    return;
  } else if (Message.Msg == WM_KEYDOWN && InDesign()) {
    // Insert and Delete count only without modifiers, while moving a command needs Ctrl. Returning
    // keeps Ctrl+Up and Ctrl+Down from also moving the list's own choice.
    bool Ctrl = GetKeyState(VK_CONTROL) < 0;
    if (Message.WParam == VK_INSERT && NoModifiers()) {
      FOwner->aAddItem->Execute();
      return;
    }
    if (Message.WParam == VK_DELETE && NoModifiers()) {
      FOwner->aDeleteItem->Execute();
      return;
    }
    if (Ctrl && (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) {
      (Message.WParam == VK_UP ? FOwner->aMoveUpItem : FOwner->aMoveDownItem)->Execute();
      return;
    }
  }
  FSavedListBoxProc(Message);
}

void TdxBarCustomizationFormItemsListHelper::DrawRow(const DRAWITEMSTRUCT& Item) {
  auto* BarItem = dynamic_cast<TdxBarItem*>(FOwner->ObjectAt(FListBox, static_cast<int>(Item.itemID)));
  TdxBarCustomizationFormPainter* P = PainterClass();
  HDC DC = Item.hDC;
  HGDIOBJ OldFont = SelectObject(DC, FListBox->GetFont()->GetHandle());
  if (BarItem) {
    BarItem->DrawCustomizingEntry(P, DC, Item.rcItem, (Item.itemState & ODS_SELECTED) != 0);
    // The erase handler fills the space below the rows with the list's colour. The last row paints
    // over it with the painter's background, so the area down to the client's bottom matches the
    // rows.
    if (static_cast<int>(Item.itemID) == FListBox->GetItems()->GetCount() - 1) {
      RECT Below{Item.rcItem.left, Item.rcItem.bottom, Item.rcItem.right, 0};
      RECT Client;
      GetClientRect(FListBox->GetHandle(), &Client);
      Below.bottom = Client.bottom;
      if (Below.top < Below.bottom) {
        HBRUSH B = CreateSolidBrush(ColorToRGB(P->BackgroundColor(false, BarItem)));
        FillRect(DC, &Below, B);
        DeleteObject(B);
      }
    }
    if (Item.itemState & ODS_FOCUS) P->DrawFocusFrame(DC, Item.rcItem, BarItem);
  }
  SelectObject(DC, OldFont);
}

// Chooses the row before the drag test, so a drag takes the command just pressed. A press below
// the last row keeps the choice but still sends it to the designer; a right press never drags.
void TdxBarCustomizationFormItemsListHelper::MouseDown(POINT P, bool Right) {
  TdxBarCustomizationListBox* L = OwnerDrawn();
  if (!L) return;
  int Row = L->ItemAtPos(P);
  if (Row >= 0) L->SetItemIndex(Row);
  PushAndDrag(Row >= 0 && !Right && DetectDrag(P));
}

bool TdxBarCustomizationFormItemsListHelper::DetectDrag(POINT P) {
  // Only a press of the button itself can become a drag.
  if (GetKeyState(VK_LBUTTON) >= 0 || !FListBox->HandleAllocated()) return false;
  // DragDetect expects screen coordinates and does not return until the button is released, Esc is
  // pressed or the mouse leaves the drag rectangle.
  ClientToScreen(FListBox->GetHandle(), &P);
  return DragDetect(FListBox->GetHandle(), P) != FALSE;
}

// The selection reaches the designer whether or not a drag follows. With two commands chosen, a
// drag gesture ends here, as only a single command can be dragged.
void TdxBarCustomizationFormItemsListHelper::PushAndDrag(bool Dragging) {
  FOwner->PushSelectionToDesigner(FListBox);
  auto* Item = dynamic_cast<TdxBarItem*>(FOwner->SelectedObjectOf(FListBox));
  if (!Dragging || !Item || FOwner->SelectionCount(FListBox) != 1) return;
  Manager()->DragItemOrLink(Item, nullptr);
}
