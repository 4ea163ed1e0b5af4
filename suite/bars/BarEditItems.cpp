/*
 * Holds the text, selection and drop-down logic behind edit and combo items on bars, apart from
 * the controls that show them. A text set from outside goes to the control of the active link if
 * that control can hold edit text, otherwise into the item, which raises its change event.
 * Dropping down runs in a fixed order: event, window, sizing, placing, showing, then matching the
 * list to the edit's text. The custom combo keeps its index and its text in step, and lends its
 * list canvas to one drawing pass at a time.
 */
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarButtonControls.h"

#include <algorithm>

#include "framework/Canvas.h"
#include "framework/Colors.h"
#include "framework/Font.h"
#include "framework/StringUtils.h"
#include "suite/bars/BarComboControls.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDropDownListBox.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxGraphicsRoutines.h"

// ---- TdxBarWindowItem

void TdxBarWindowItem::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  // Update runs on both sides of the event, so what a handler changes in the item is covered as
  // well.
  Update();
  DoChange();
  Update();
}

void TdxBarWindowItem::DoChange() {
  if (!IsLoading()) OnChange(this);
}

TdxBarItemControlClass TdxBarWindowItem::ItemControlClass(bool Rotated) const {
  // A rotated bar gets a plain button control, so the item has no in-place editor there.
  if (Rotated) return TdxBarButtonControl::StaticClass();
  return TdxBarItem::ItemControlClass(Rotated);
}

// Takes the first link whose control is a window control and has a parent bar; with ShownOnly that
// bar's window must also exist and be visible. The control is selected before it is clicked. If no
// link fits, nothing happens.
void TdxBarWindowItem::FocusEditor(bool ShownOnly) {
  for (int I = 0; I < LinkCount(); ++I) {
    TdxBarItemLink* L = GetLink(I);
    TdxBarItemControl* C = L->GetControl();
    if (!C || !C->IsWindowControl()) continue;
    TCustomdxBarControl* W = C->GetParent();
    if (!W || (ShownOnly && !(W->HandleAllocated() && IsWindowVisible(W->GetHandle())))) continue;
    W->SelectAndActivate(C);
    C->Click(false);
    return;
  }
}

// While a control edits the item, its text may differ from the stored one, so the active link's
// control is asked first.
std::string TdxBarWindowItem::GetCurrentText() const {
  TdxBarItemLink* L = GetActiveLink();
  auto* C = L ? dynamic_cast<IdxBarEditTextHolder*>(L->GetControl()) : nullptr;
  return C ? C->GetEditText() : GetText();
}

void TdxBarWindowItem::SetCurrentText(const std::string& Value) {
  TdxBarItemLink* L = GetActiveLink();
  if (auto* C = L ? dynamic_cast<IdxBarEditTextHolder*>(L->GetControl()) : nullptr)
    C->SetEditText(Value);
  else
    SetText(Value);
}

// ---- TdxCustomBarEdit

SONVELT_PUBLISHED(TdxCustomBarEdit, P) {
  P.Object("Glyph", &TdxCustomBarEdit::GetGlyph);
  P.Integer("ImageIndex", &TdxCustomBarEdit::GetImageIndex, &TdxCustomBarEdit::SetImageIndex)
      .Default(-1)
      .Stored([](TdxCustomBarEdit* E) { return E->IsImageIndexStored(); });
  P.Boolean("ShowCaption", &TdxCustomBarEdit::GetShowCaption, &TdxCustomBarEdit::SetShowCaption).Default(false);
  P.Integer("Width", &TdxCustomBarEdit::GetWidth, &TdxCustomBarEdit::SetWidth).Default(100);
  P.Event("OnClick", &TdxCustomBarEdit::OnClick).Stored([](TdxCustomBarEdit* E) { return E->IsOnClickStored(); });
}

// The start width must equal the default published for Width: a value equal to its default is left
// out when the item is saved, so loading relies on the constructor to supply it.
TdxCustomBarEdit::TdxCustomBarEdit(TComponent* AOwner) : TdxBarWindowItem(AOwner) { TdxCustomBarEdit::SetWidth(100); }

void TdxCustomBarEdit::ReadState(TReader* Reader) {
  // The glyph is cleared before the first read only. Later reads of the same item, as with
  // inherited forms, keep the glyph an earlier one loaded.
  if (!FGlyphLoaded) {
    GetGlyph()->Assign(nullptr);
    FGlyphLoaded = true;
  }
  TdxBarWindowItem::ReadState(Reader);
}

void TdxCustomBarEdit::SetWidth(int Value) {
  if (Value <= 0 || Value == GetWidth()) return;
  if (IsLoading()) {
    TdxBarWindowItem::SetWidth(Value);
    return;
  }
  TdxBarWindowItem::SetWidth(Value);
}

// On a toolbar an enabled edit can be entered only when it shows its caption; in other places, or
// without a link, being enabled is enough.
bool TdxCustomBarEdit::IsEnterable(TdxBarItemLink* Link) const {
  if (!GetEnabled()) return false;
  bool OnToolbar = Link && Link->GetOwnerLinks() && dynamic_cast<TdxBar*>(Link->GetOwnerLinks()->GetOwnerComponent());
  return !OnToolbar || GetShowCaption();
}

SONVELT_PUBLISHED(TdxBarEdit, P) {
  P.Integer("MaxLength", &TdxBarEdit::GetMaxLength, &TdxBarEdit::SetMaxLength).Default(0);
  P.Boolean("ReadOnly", &TdxBarEdit::GetReadOnly, &TdxBarEdit::SetReadOnly).Default(false);
  P.Component("StyleEdit", &TdxBarEdit::GetStyleEdit, &TdxBarEdit::SetStyleEdit);
  P.String("Text", &TdxBarEdit::GetText, &TdxBarEdit::SetText);
}

void TdxBarEdit::DrawInterior(TdxBarCustomEditControl* Control, TcxCanvas* Canvas, TdxBarItemLink* Link,
                              const RECT& R) {
  (void)Link;
  if (TdxBarPainter* P = Control->GetPainter()) P->DrawEditInterior(Control, Control->CurrentText(), R, Canvas);
}

// ---- TCustomdxBarCombo

SONVELT_PUBLISHED(TCustomdxBarCombo, P) {
  P.Boolean("ShowEditor", &TCustomdxBarCombo::GetShowEditor, &TCustomdxBarCombo::SetShowEditor).Default(true);
}

bool TCustomdxBarCombo::CheckKeyForDropDownWindow(WORD Key, TShiftState Shift) {
  // Tab, Enter and Escape stay with the edit by default; the event receives that answer in Pass
  // and may reverse it.
  bool Pass = Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE;
  OnCheckKeyForDropDownWindow(this, Key, Shift, Pass);
  return Pass;
}

HWND TCustomdxBarCombo::GetDropDownWindow() {
  HWND Window = nullptr;
  OnGetDropDownWindow(this, Window);
  return Window;
}

bool TCustomdxBarCombo::IsDroppedDown() const {
  TdxBarItemLink* L = GetActiveLink();
  auto* C = L ? dynamic_cast<IdxBarComboControlState*>(L->GetControl()) : nullptr;
  return C && C->IsDroppedDown();
}

// At is the item's bottom left corner, or its top right corner in a vertical holder, which is why
// flipping to the other side also subtracts the item's size. Example: work area 0 to 1000 high,
// At.y 950, item 20 high, window 200 high. 1150 passes the bottom and the 930 above exceeds the 50
// below, so Y becomes 950 - 20 - 200 = 730.
POINT TCustomdxBarCombo::PlaceDropDown(POINT At, SIZE ItemSize, SIZE WindowSize, bool InVerticalHolder,
                                       const RECT& WorkArea) {
  int X = At.x, Y = At.y;
  if (InVerticalHolder) {
    // Beside the item: to its left when the right has too little room and the left more.
    if (X + WindowSize.cx > WorkArea.right && X - WorkArea.left - ItemSize.cx > WorkArea.right - X)
      X = X - WindowSize.cx - ItemSize.cx;
    if (Y + WindowSize.cy > WorkArea.bottom) Y = WorkArea.bottom - WindowSize.cy;
  } else {
    if (X + WindowSize.cx > WorkArea.right) X = WorkArea.right - WindowSize.cx;
    // Above the item when the bottom has too little room and the top more.
    if (Y + WindowSize.cy > WorkArea.bottom && Y - ItemSize.cy - WorkArea.top > WorkArea.bottom - Y)
      Y = Y - ItemSize.cy - WindowSize.cy;
  }
  // Clamped last, so a window larger than the work area keeps its top left corner in view and runs
  // over at the right or bottom.
  return POINT{std::max(X, static_cast<int>(WorkArea.left)), std::max(Y, static_cast<int>(WorkArea.top))};
}

void TCustomdxBarCombo::DoDropDown(POINT At, SIZE ItemSize, bool InVerticalHolder) {
  // The event comes before the window is asked for, so a handler can still prepare one.
  // InitDropDownWindow must run before the rectangle is read, because placing depends on the final
  // size.
  OnDropDown(this);
  HWND Window = GetDropDownWindow();
  if (!Window) return;
  InitDropDownWindow(Window);
  RECT R;
  GetWindowRect(Window, &R);
  POINT P =
      PlaceDropDown(At, ItemSize, SIZE{R.right - R.left, R.bottom - R.top}, InVerticalHolder, MonitorWorkAreaAt(At));
  SetWindowPos(Window, nullptr, P.x, P.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Shown without activation, so the focus stays in the edit and typing goes on there.
  ShowWindow(Window, SW_SHOWNOACTIVATE);
  AfterDropDown();
}

void TCustomdxBarCombo::ApplyEditColors(TControl* Window) {
  TdxBarItemLink* Link = GetActiveLink();
  auto* Edit = Link ? dynamic_cast<TdxBarCustomEditControl*>(Link->GetControl()) : nullptr;
  TdxBarPainter* P = Edit ? Edit->GetPainter() : nullptr;
  if (!Window || !P) return;
  // The font is assigned before its colour is set further down; the other way round the assignment
  // would overwrite the colour.
  if (TFont* Font = Edit->EditFont()) Window->GetFont()->Assign(Font);
  TColor Text = clWindowText, Back = clWindow;
  P->GetEditColors(Edit, Text, Back);
  Window->SetColor(Back);
  Window->GetFont()->SetColor(Text);
}

void TCustomdxBarCombo::DoCloseUp() {
  if (HWND Window = GetDropDownWindow()) ShowWindow(Window, SW_HIDE);
  OnCloseUp(this);
}

// ---- TdxBarCustomCombo

TdxBarCustomCombo::TdxBarCustomCombo(TComponent* AOwner)
    : TCustomdxBarCombo(AOwner),
      FItems(TStringList::Create()),
      FListBox(MakeOwned<TdxBarDropDownListBox>(static_cast<TComponent*>(nullptr))) {
  FItems->SetOnChange(Bind(this, &TdxBarCustomCombo::ItemsChanged));
  FListBox->SetCombo(this);
}

// The list box is a member and outlives this body, so its pointer back to the combo is cleared
// before the combo's parts go.
TdxBarCustomCombo::~TdxBarCustomCombo() { FListBox->SetCombo(nullptr); }

// A window supplied by the event wins over the built-in list. The list is returned only once it
// has a handle, so asking never creates one.
HWND TdxBarCustomCombo::GetDropDownWindow() {
  HWND Window = TCustomdxBarCombo::GetDropDownWindow();
  if (!Window && FListBox->HandleAllocated()) Window = FListBox->GetHandle();
  return Window;
}

void TdxBarCustomCombo::DoDropDown(POINT At, SIZE ItemSize, bool InVerticalHolder) {
  TdxBarItemLink* Link = GetActiveLink();
  TCustomdxBarControl* BarControl = Link ? Link->GetBarControl() : nullptr;
  // Asks the base version, which knows only the event's window. The override would also return the
  // list's own handle from an earlier drop, and the list would then keep its former bar window.
  if (!TCustomdxBarCombo::GetDropDownWindow() && BarControl) {
    // The list's window is owned by the bar window the combo drops from.
    FListBox->SetBarControl(BarControl);
    FListBox->HandleNeeded();
  }
  TCustomdxBarCombo::DoDropDown(At, ItemSize, InVerticalHolder);
  // Comes after showing, since SyncListBox sets the list's selection only while the list is
  // visible.
  SyncListBox();
}

void TdxBarCustomCombo::InitDropDownWindow(HWND Window) {
  // A window supplied by the event is left as it is; font, colours, entries and size are set for
  // the built-in list alone.
  if (!FListBox->HandleAllocated() || Window != FListBox->GetHandle()) return;
  if (TCustomdxBarControl* BarControl = FListBox->GetBarControl()) FListBox->GetFont()->Assign(BarControl->EditFont());
  int EditWidth = 0;
  TdxBarItemLink* Link = GetActiveLink();
  if (auto* C = Link ? dynamic_cast<TdxBarEditControl*>(Link->GetControl()) : nullptr) {
    RECT R = C->ItemBounds();
    // The list is as wide as the edit part, without the glyph and caption before it. Without an
    // edit control the width stays 0 and the entries decide.
    EditWidth = R.right - R.left - C->EditOffset();
    // The list looks like the edit it drops from.
    if (TdxBarPainter* P = C->GetPainter()) {
      TColor Text = clWindowText, Back = clWindow;
      P->GetEditColors(C, Text, Back);
      FListBox->SetColor(Back);
      FListBox->GetFont()->SetColor(Text);
    }
  }
  FListBox->GetItems()->Assign(FItems.get());
  FListBox->RemeasureItems();
  SetWindowPos(Window, nullptr, 0, 0, CalcDropDownWidth(EditWidth), CalcDropDownHeight(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TdxBarCustomCombo::AfterDropDown() {
  if (!FListBox->HandleAllocated() || !IsWindowVisible(FListBox->GetHandle())) return;
  // A press on the button that is still held may be dragged into the list.
  if (GetKeyState(VK_LBUTTON) < 0)
    FListBox->StartDragSelect();
  else
    FListBox->CancelDragSelect();
}

void TdxBarCustomCombo::DoCloseUp() {
  TCustomdxBarCombo::DoCloseUp();
  FListBox->CancelDragSelect();
  // The capture is released only if the list holds it, so another window's capture is not broken.
  if (FListBox->HandleAllocated() && GetCapture() == FListBox->GetHandle()) ReleaseCapture();
}

void TdxBarCustomCombo::DoCurChange() {
  TCustomdxBarCombo::DoCurChange();
  SyncListBox();
}

void TdxBarCustomCombo::DrawItem(TdxBarItemControl* Control, int Index, TdxBarOwnerDrawState State, const RECT& R) {
  // Outside a drawing pass the entry goes onto the list box itself.
  TcxCanvas* Canvas = GetListCanvas();
  if (OnDrawItem) {
    OnDrawItem(this, Index, R, State);
  } else {
    // Without a control (the list of a link gone meanwhile) the list's window
    // draws, or (a list of no bar window) the manager's painter.
    TdxBarPainter* P = Control ? Control->GetPainter() : FListBox->GetPainter();
    if (!P && GetBarManager()) P = GetBarManager()->GetPainter();
    if (P) P->DrawComboListItem(Control, this, Canvas, FDrawingInterior, State, R, Index);
  }
  // DrawFocusRect inverts pixels, so a second call on the same rectangle erases the frame. It is
  // drawn here once for both paths, and an OnDrawItem handler should not draw it too.
  if (State & ODS_FOCUS) DrawFocusRect(Canvas->DeviceContext(), &R);
}

void TdxBarCustomCombo::DrawInterior(TdxBarCustomEditControl* Control, TcxCanvas* Canvas, TdxBarItemLink* Link,
                                     const RECT& R) {
  // The link being edited shows the control's local index, which may not be stored yet; other
  // links of the same item show the stored one.
  int Index = Link && Link == GetEditingLink() ? GetCurrentItemIndex() : FItemIndex;
  // Canvas and flag are saved and put back, also when drawing throws, so a nested pass returns to
  // the outer one and no pointer to the caller's canvas remains.
  TcxCanvas* Saved = FListCanvas;
  bool SavedInterior = FDrawingInterior;
  FListCanvas = Canvas;
  FDrawingInterior = true;
  try {
    DrawItem(Control, Index, 0, R);
  } catch (...) {
    FListCanvas = Saved;
    FDrawingInterior = SavedInterior;
    throw;
  }
  FListCanvas = Saved;
  FDrawingInterior = SavedInterior;
}

void TdxBarCustomCombo::DrawListEntry(HDC DC, int Index, TdxBarOwnerDrawState State, const RECT& R, TFont* Font,
                                      TColor Back, TdxBarItemControl* Control) {
  TOwned<TCanvas> Canvas(TCanvas::Create());
  Canvas->SetHandle(DC);
  bool Selected = (State & ODS_SELECTED) != 0;
  if (Font) Canvas->SetFont(Font);
  // Set after SetFont, which brings the font's own colour; a selected entry needs the highlight
  // text colour instead.
  Canvas->GetFont()->SetColor(Selected ? clHighlightText : Font ? Font->GetColor() : clWindowText);
  Canvas->GetBrush()->SetColor(Selected ? clHighlight : Back);
  TOwned<TcxCanvas> Entry(TcxCanvas::Create(Canvas.get()));
  TcxCanvas* Saved = FListCanvas;
  FListCanvas = Entry.get();
  try {
    DrawItem(Control, Index, State, R);
  } catch (...) {
    FListCanvas = Saved;
    Canvas->SetHandle(nullptr);
    throw;
  }
  FListCanvas = Saved;
  // The device context belongs to the caller, so it is detached before the temporary canvas is
  // destroyed, here and on the exception path.
  Canvas->SetHandle(nullptr);
}

void TdxBarCustomCombo::SyncListBox() {
  TdxBarItemLink* Link = GetActiveLink();
  auto* C = Link ? dynamic_cast<TdxBarComboControl*>(Link->GetControl()) : nullptr;
  if (!C) return;
  std::string Text = C->GetInnerText();
  int Index = C->GetLocalItemIndex();
  // An index that still fits the text is kept, which matters with equal entries: with "Red" at 0
  // and 1 and local index 1, a new search would jump to 0.
  if (Index < 0 || Index >= FItems->GetCount() || FItems->GetStrings(Index) != Text) Index = FindNearestItem(Text);
  C->StoreLocalItemIndex(Index);
  // The local index is already stored at this point, so it follows the typing even while the list
  // is hidden.
  if (!FListBox->HandleAllocated() || !IsWindowVisible(FListBox->GetHandle())) return;
  // Only a full match, ignoring case, is selected. With "Blue" and "Green" in the list, typing
  // "Gr" finds index 1, so the selection is cleared and "Green" is merely scrolled to the top.
  if (Index >= 0 && AnsiUpperCase(FItems->GetStrings(Index)) == AnsiUpperCase(Text)) {
    FListBox->SetListIndex(Index);
  } else {
    FListBox->SetListIndex(-1);
    if (Index >= 0) SendMessageW(FListBox->GetHandle(), LB_SETTOPINDEX, Index, 0);
  }
}

void TdxBarCustomCombo::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TdxBarCustomCombo::ItemsChanged(TObject* Sender) {
  // An index past the shortened list is reset, which also clears the text. An index still in range
  // stays, even if another entry now stands there.
  if (FItemIndex >= FItems->GetCount())
    SetItemIndex(-1);
  else
    Update();
}

void TdxBarCustomCombo::SetItemIndex(int Value) {
  if (Value == FItemIndex) return;
  // The index is set before SetText, which keeps an index whose entry equals the text. With "A",
  // "B", "A" and index 2 wanted, a lookup by text would give 0 instead.
  FItemIndex = Value < 0 || Value >= FItems->GetCount() ? -1 : Value;
  std::string Wanted = FItemIndex < 0 ? std::string() : FItems->GetStrings(FItemIndex);
  if (GetText() != Wanted) {
    SetText(Wanted);
    return;
  }
  // The same text from another entry is still a change of the selection.
  Update();
  DoChange();
  Update();
}

void TdxBarCustomCombo::SetText(const std::string& Value) {
  // Text found in no entry is allowed and gives index -1. The index is settled before the base
  // call, so change handlers see text and index agree.
  if (!(FItemIndex >= 0 && FItemIndex < FItems->GetCount() && FItems->GetStrings(FItemIndex) == Value))
    FItemIndex = FItems->IndexOf(Value);
  TCustomdxBarCombo::SetText(Value);
}

void TdxBarCustomCombo::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  FItems->SetSorted(Value);
  // Sorting moves entries while the text stays, so the old index may point to another entry and is
  // looked up again.
  FItemIndex = FItems->IndexOf(GetText());
}

int TdxBarCustomCombo::GetCurrentItemIndex() const {
  TdxBarItemLink* L = GetEditingLink();
  auto* C = L ? dynamic_cast<IdxBarComboControlState*>(L->GetControl()) : nullptr;
  return C ? C->GetLocalItemIndex() : FItemIndex;
}

// Finds the entry sharing the longest beginning with Text, ignoring case; the first wins a tie,
// and -1 means not even the first letter fits. For "gray" among "Blue", "Green", "Grape": "Green"
// matches 2 letters, then "Grape" matches 3, so the result is 2.
int TdxBarCustomCombo::FindNearestItem(const std::string& Text) const {
  if (Text.empty()) return -1;
  std::string Wanted = AnsiUpperCase(Text);
  int Best = -1;
  size_t Matched = 0;
  for (int I = 0; I < FItems->GetCount(); ++I) {
    std::string Entry = AnsiUpperCase(FItems->GetStrings(I));
    // Only an entry that agrees on what matched so far can do better.
    if (Entry.compare(0, Matched, Wanted, 0, Matched) != 0) continue;
    size_t N = Matched;
    while (N < Wanted.size() && N < Entry.size() && Entry[N] == Wanted[N]) ++N;
    if (N > Matched) {
      Matched = N;
      Best = I;
    }
    if (Matched == Wanted.size()) return Best;
  }
  return Best;
}

bool TdxBarCustomCombo::CheckKeyForDropDownWindow(WORD Key, TShiftState Shift) {
  // Replaces the base rule and does not raise its event: only the arrow and page keys without
  // modifiers go to the list, and the rest stays with the edit.
  return Shift.Empty() && (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN);
}

TcxCanvas* TdxBarCustomCombo::GetListCanvas() const { return FListCanvas ? FListCanvas : FListBox->GetListCanvas(); }

int TdxBarCustomCombo::TextHeight(const std::string& S) { return GetListCanvas()->GetCanvas()->TextExtent(S).cy; }

int TdxBarCustomCombo::TextWidth(const std::string& S) { return GetListCanvas()->GetCanvas()->TextExtent(S).cx; }

int TdxBarCustomCombo::MeasureItem(int Index) {
  int Height = FItemHeight > 0 ? FItemHeight : TextHeight("Qq");
  // The handler has the last word: it receives the fixed or measured height and may change it for
  // each entry.
  OnMeasureItem(this, Index, Height);
  return Height;
}

int TdxBarCustomCombo::MeasureItemWidth(int Index) { return TextWidth(FItems->GetStrings(Index)) + 2; }

// A set FDropDownWidth ignores edit and entries, though border and scroll bar are still added.
// Otherwise the widest need wins: with EditWidth 100, a scroll bar of 17 and entries up to 60,
// Width is 100 - 4 - 17 = 79 and the result 100; an entry of 120 gives 141.
int TdxBarCustomCombo::CalcDropDownWidth(int EditWidth) {
  bool Scrolls = FItems->GetCount() > FDropDownCount;
  int ScrollWidth = Scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  int Width = FDropDownWidth;
  if (Width <= 0) {
    Width = EditWidth - 4 - ScrollWidth;
    for (int I = 0; I < FItems->GetCount(); ++I) Width = std::max(Width, MeasureItemWidth(I));
  }
  return Width + 4 + ScrollWidth;
}

int TdxBarCustomCombo::CalcDropDownHeight() {
  // Starts with the same 4 pixels of border as the width, so an empty list is 4 high and three
  // entries of 16 give 52. Entries beyond FDropDownCount are not measured.
  int Height = 4;
  for (int I = 0; I < std::min(FDropDownCount, FItems->GetCount()); ++I) Height += MeasureItem(I);
  return Height;
}

SONVELT_PUBLISHED(TdxBarCombo, P) {
  P.Integer("ItemHeight", &TdxBarCombo::GetItemHeight, &TdxBarCombo::SetItemHeight).Default(0);
  P.Object("Items", [](TdxBarCombo* C) { return static_cast<TPersistent*>(C->GetItems()); });
  P.Boolean("Sorted", &TdxBarCombo::GetSorted, &TdxBarCombo::SetSorted).Default(false);
  // Published after Items and Sorted, because SetItemIndex turns an index outside the present list
  // into -1; the entries must be loaded and in order first.
  P.Integer("ItemIndex", &TdxBarCombo::GetItemIndex, &TdxBarCombo::SetItemIndex).Default(-1);
}
