// Items whose control hosts a small in-place window: the window item base, the
// edit and the combo boxes. The item keeps the accepted value (Text, ItemIndex);
// the edit control of the link being edited keeps what is typed until it is
// accepted. A combo opens a drop-down window that the application supplies
// (OnGetDropDownWindow) or its own list, placed inside the monitor's work area.
#pragma once

#include <windows.h>

#include <string>

#include "framework/ControlTypes.h"
#include "framework/OwnedObject.h"
#include "framework/StringLists.h"
#include "suite/bars/BarItems.h"

class TFont;
class TcxCanvas;
class TdxBarCustomEditControl;
class TdxBarDropDownListBox;

// Owner-drawn combo entries: odSelected, odFocused and the rest of the platform's
// owner-draw state bits.
using TdxBarOwnerDrawState = unsigned;
using TdxBarDrawItemEvent = TDelegate<void(TObject* Sender, int Index, const RECT& Rect, TdxBarOwnerDrawState State)>;
using TdxBarMeasureItemEvent = TDelegate<void(TObject* Sender, int Index, int& Height)>;
using TdxBarCheckKeyForDropDownWindowEvent =
    TDelegate<void(TObject* Sender, WORD Key, TShiftState Shift, bool& PassToWindow)>;
using TdxBarGetDropDownWindowEvent = TDelegate<void(TObject* Sender, HWND& Window)>;

// What the edit controls of window items answer the items: the text being typed,
// and for combos the entry index of that text and whether the drop-down is open.
class IdxBarEditTextHolder {
public:
  virtual std::string GetEditText() const = 0;
  virtual void SetEditText(const std::string& Value) = 0;

protected:
  ~IdxBarEditTextHolder() = default;
};

class IdxBarComboControlState {
public:
  virtual int GetLocalItemIndex() const = 0;
  virtual bool IsDroppedDown() const = 0;

protected:
  ~IdxBarComboControlState() = default;
};

class TdxBarWindowItem : public TdxBarItem {
  SONVELT_CLASS(TdxBarWindowItem, TdxBarItem)
public:
  using TdxBarItem::TdxBarItem;
  virtual std::string GetText() const { return FText; }
  virtual void SetText(const std::string& Value);
  bool CanClick() const override { return false; }
  // A vertical toolbar shows the item as a button.
  TdxBarItemControlClass ItemControlClass(bool Rotated) const override;
  // Selects the first link whose control is a window control and starts editing it.
  virtual void FocusEditor(bool ShownOnly = true);
  std::string GetCurrentText() const override;
  void SetCurrentText(const std::string& Value) override;

  virtual void DoChange();
  virtual void DoCurChange() { OnCurChange(this); }
  virtual void DoEnter() { OnEnter(this); }
  virtual void DoExit() { OnExit(this); }
  virtual void DoKeyDown(WORD& Key, TShiftState Shift) { OnKeyDown(this, Key, Shift); }
  virtual void DoKeyPress(char& Key) { OnKeyPress(this, Key); }
  virtual void DoKeyUp(WORD& Key, TShiftState Shift) { OnKeyUp(this, Key, Shift); }

  TNotifyEvent OnChange;
  TNotifyEvent OnCurChange;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

protected:
  bool GetEmptyWindow() const { return FEmptyWindow; }
  void SetEmptyWindow(bool Value) { FEmptyWindow = Value; }
  void StoreText(const std::string& Value) { FText = Value; }

private:
  bool FEmptyWindow = false;
  std::string FText;
};

class TdxCustomBarEdit : public TdxBarWindowItem {
  SONVELT_CLASS(TdxCustomBarEdit, TdxBarWindowItem)
public:
  explicit TdxCustomBarEdit(TComponent* AOwner);
  static void Publish(TPublisher<TdxCustomBarEdit>& P);
  int GetStyleCount() const override { return 2; }
  void SetWidth(int Value) override;
  // On a toolbar only with ShowCaption.
  bool IsEnterable(TdxBarItemLink* Link) const override;
  TcxCustomStyle* GetStyleEdit() const { return GetStyle(1); }
  void SetStyleEdit(TcxCustomStyle* Value) { SetStyle(1, Value); }
  TdxBarItemStyleViewParams GetStyleEditViewParams() const { return GetStyleViewParams(1); }
  // An edit box after the caption.
  void DrawCustomizingEntry(TdxBarCustomizationFormPainter* Painter, HDC DC, const RECT& R, bool Selected) override;
  // Whether the glyph has been cleared for reading: a default glyph of a kind
  // gives way to what (or that nothing) the form stores.
  bool GetGlyphLoaded() const { return FGlyphLoaded; }

protected:
  void ReadState(TReader* Reader) override;

private:
  bool FGlyphLoaded = false;
};

class TdxBarEdit : public TdxCustomBarEdit {
  SONVELT_CLASS(TdxBarEdit, TdxCustomBarEdit)
public:
  using TdxCustomBarEdit::TdxCustomBarEdit;
  static void Publish(TPublisher<TdxBarEdit>& P);
  int GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value < 1 ? 0 : Value; }
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // The edit's face while it is not edited: the text Control shows for Link,
  // drawn into R of Canvas by the control's painter.
  virtual void DrawInterior(TdxBarCustomEditControl* Control, TcxCanvas* Canvas, TdxBarItemLink* Link, const RECT& R);

private:
  int FMaxLength = 0;
  bool FReadOnly = false;
};

class TCustomdxBarCombo : public TdxBarEdit {
  SONVELT_CLASS(TCustomdxBarCombo, TdxBarEdit)
public:
  using TdxBarEdit::TdxBarEdit;
  static void Publish(TPublisher<TCustomdxBarCombo>& P);
  bool GetShowEditor() const { return !GetEmptyWindow(); }
  void SetShowEditor(bool Value) { SetEmptyWindow(!Value); }
  // An edit box with its drop-down button after the caption.
  void DrawCustomizingEntry(TdxBarCustomizationFormPainter* Painter, HDC DC, const RECT& R, bool Selected) override;
  // Whether a key typed in the edit goes to the open drop-down window.
  virtual bool CheckKeyForDropDownWindow(WORD Key, TShiftState Shift);
  virtual HWND GetDropDownWindow();
  bool IsDroppedDown() const;
  // Opens the drop-down at a screen point for an item of the given extent;
  // InVerticalHolder says the item lies in a menu or a vertical toolbar.
  virtual void DoDropDown(POINT At, SIZE ItemSize, bool InVerticalHolder);
  virtual void DoCloseUp();
  // A drop-down window looks like the edit it drops from: the active edit's font,
  // its background and text colours.
  void ApplyEditColors(TControl* Window);
  // Where a window of WindowSize opens for an item of ItemSize at At inside WorkArea.
  static POINT PlaceDropDown(POINT At, SIZE ItemSize, SIZE WindowSize, bool InVerticalHolder, const RECT& WorkArea);

  TdxBarCheckKeyForDropDownWindowEvent OnCheckKeyForDropDownWindow;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;
  TdxBarGetDropDownWindowEvent OnGetDropDownWindow;

protected:
  virtual void InitDropDownWindow(HWND Window) { (void)Window; }
  virtual void AfterDropDown() {}
};

class TdxBarCustomCombo : public TCustomdxBarCombo {
  SONVELT_CLASS(TdxBarCustomCombo, TCustomdxBarCombo)
public:
  explicit TdxBarCustomCombo(TComponent* AOwner);
  ~TdxBarCustomCombo() override;

  int GetDropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = Value; }
  int GetDropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Value) { FDropDownWidth = Value; }
  int GetItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { FItemHeight = Value; }
  int GetItemIndex() const { return FItemIndex; }
  // OnChange fires for every change of the index, also when the text stays.
  void SetItemIndex(int Value);
  TStringList* GetItems() const { return FItems.get(); }
  void SetItems(TStrings* Value);
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  void SetText(const std::string& Value) override;
  int GetCurrentItemIndex() const;
  // The first entry with the longest common prefix (case ignored); -1 when none.
  int FindNearestItem(const std::string& Text) const;
  bool CheckKeyForDropDownWindow(WORD Key, TShiftState Shift) override;

  virtual int MeasureItem(int Index);
  virtual int MeasureItemWidth(int Index);
  // The drop-down width for an edit part of EditWidth pixels.
  virtual int CalcDropDownWidth(int EditWidth);
  // Height of the list: 4 plus the first DropDownCount entries.
  int CalcDropDownHeight();
  // Entries are measured and drawn on Canvas from now on (null: the usual one);
  // answers the canvas in use before.
  TcxCanvas* ExchangeListCanvas(TcxCanvas* Canvas) {
    TcxCanvas* Old = FListCanvas;
    FListCanvas = Canvas;
    return Old;
  }
  // The canvas an entry is drawn or measured on: the closed combo's face while it
  // is drawn, the list's while it draws an entry, else the list box's own canvas
  // in the list's font.
  TcxCanvas* GetListCanvas() const;
  // True while the closed combo's face is drawn (not an entry of the list).
  bool IsDrawingInterior() const { return FDrawingInterior; }
  // Draws entry Index into R of the list canvas for Control: OnDrawItem when set,
  // else Control's painter (the list's, else the manager's, without a control); a
  // focused entry gets the focus rectangle.
  virtual void DrawItem(TdxBarItemControl* Control, int Index, TdxBarOwnerDrawState State, const RECT& R);
  // The closed combo's face is an entry too, drawn by DrawItem: the editing
  // control's for the link being edited, else ItemIndex's.
  void DrawInterior(TdxBarCustomEditControl* Control, TcxCanvas* Canvas, TdxBarItemLink* Link, const RECT& R) override;
  // A list draws entry Index on DC in the list's font and colours, through
  // DrawItem for Control (the control of the link the list belongs to, or null).
  void DrawListEntry(HDC DC, int Index, TdxBarOwnerDrawState State, const RECT& R, TFont* Font, TColor Back,
                     TdxBarItemControl* Control);
  // The combo's own list, dropped down when OnGetDropDownWindow gives no window.
  TdxBarDropDownListBox* GetListBox() const { return FListBox.get(); }
  HWND GetDropDownWindow() override;
  void DoDropDown(POINT At, SIZE ItemSize, bool InVerticalHolder) override;
  void DoCloseUp() override;
  // Typing moves the open list to the nearest entry.
  void DoCurChange() override;

  TdxBarDrawItemEvent OnDrawItem;
  TdxBarMeasureItemEvent OnMeasureItem;

private:
  void ItemsChanged(TObject* Sender);
  int TextHeight(const std::string& S);
  int TextWidth(const std::string& S);
  int FDropDownCount = 8;
  int FDropDownWidth = 0;
  int FItemHeight = 0;
  int FItemIndex = -1;
  TOwned<TStringList> FItems;
  bool FSorted = false;
  TcxCanvas* FListCanvas = nullptr;
  bool FDrawingInterior = false;
  TOwned<TdxBarDropDownListBox> FListBox;

protected:
  void InitDropDownWindow(HWND Window) override;
  void AfterDropDown() override;

private:
  // The typed text decides the entry the list shows selected.
  void SyncListBox();
};

// A combo's entries are measured and drawn on a canvas of another list (a
// dialog's) while the scope lasts.
class TdxBarListCanvasScope {
public:
  TdxBarListCanvasScope(TdxBarCustomCombo* Combo, TcxCanvas* Canvas)
      : FCombo(Combo), FSaved(Combo->ExchangeListCanvas(Canvas)) {}
  ~TdxBarListCanvasScope() { FCombo->ExchangeListCanvas(FSaved); }
  TdxBarListCanvasScope(const TdxBarListCanvasScope&) = delete;
  TdxBarListCanvasScope& operator=(const TdxBarListCanvasScope&) = delete;

private:
  TdxBarCustomCombo* FCombo;
  TcxCanvas* FSaved;
};

class TdxBarCombo : public TdxBarCustomCombo {
  SONVELT_CLASS(TdxBarCombo, TdxBarCustomCombo)
public:
  using TdxBarCustomCombo::TdxBarCustomCombo;
  static void Publish(TPublisher<TdxBarCombo>& P);
};
