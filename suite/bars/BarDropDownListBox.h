// The list a string combo drops down: a borderless, owner-drawn list box that
// floats above everything as a tool window owned by the form of the combo's bar
// window. It draws as focused without taking the keyboard focus (the combo's edit
// keeps it), tracks the mouse like a menu and lets a press on the combo's button
// be dragged into the list and released over the entry to choose.
#pragma once

#include <windows.h>

#include "framework/ListControls.h"
#include "framework/OwnedObject.h"

class TControlCanvas;
class TCustomdxBarControl;
class TcxCanvas;
class TdxBarCustomCombo;
class TdxBarPainter;

// The canvas a combo's entries are measured (and drawn, outside painting) on: over
// a list box's window, in the list box's font.
class TdxBarListBoxCanvas {
public:
  explicit TdxBarListBoxCanvas(TListBox* ListBox);
  ~TdxBarListBoxCanvas();
  TcxCanvas* Get();

private:
  TListBox* FListBox;
  TOwned<TControlCanvas> FCanvas;
  TOwned<TcxCanvas> FCxCanvas;
};

class TdxBarDropDownListBox : public TListBox {
  SONVELT_CLASS(TdxBarDropDownListBox, TListBox)
public:
  explicit TdxBarDropDownListBox(TComponent* AOwner);

  TdxBarCustomCombo* GetCombo() const { return FCombo; }
  void SetCombo(TdxBarCustomCombo* Value) { FCombo = Value; }
  // The bar window the list drops from: it owns the list's window, receives its
  // owner-draw notices and lends its painter. A new one makes the window again;
  // when it is freed the list lets go of it and of its window.
  TCustomdxBarControl* GetBarControl() const { return FBarControl; }
  void SetBarControl(TCustomdxBarControl* Value);
  TdxBarPainter* GetPainter() const;
  // Where the combo measures its entries outside drawing.
  TcxCanvas* GetListCanvas() { return FCanvas.Get(); }

  // Set while the press that opened the list is still held and the list has the
  // mouse: moving into the list takes that press, releasing outside only ends it.
  bool GetDragSelecting() const { return FDragSelecting; }
  void StartDragSelect();
  void CancelDragSelect() { FDragSelecting = false; }
  // The list's own index, and each entry's height from the combo.
  int GetListIndex();
  void SetListIndex(int Index);
  void RemeasureItems();

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DrawEntry(const DRAWITEMSTRUCT& Item);
  void PaintBorder();
  void MouseMoved(TMessage& Message);
  void ButtonReleased(TMessage& Message);
  TdxBarCustomCombo* FCombo = nullptr;
  TCustomdxBarControl* FBarControl = nullptr;
  bool FDragSelecting = false;
  TdxBarListBoxCanvas FCanvas{this};
};
