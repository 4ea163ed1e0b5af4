// The flat "... modify" button of the Customize dialog: pressing it drops down a
// bar popup menu below it; it stays down while the menu is open.
#pragma once

#include "framework/GraphicControl.h"

class TdxBarPopupMenu;

class TCheckableButton : public TGraphicControl {
  SONVELT_CLASS(TCheckableButton, TGraphicControl)
public:
  explicit TCheckableButton(TComponent* AOwner);
  ~TCheckableButton() override;
  bool GetDown() const { return FDown; }
  // Down with a menu opens the menu at the button's bottom-left corner.
  void SetDown(bool Value);
  TdxBarPopupMenu* GetDropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TdxBarPopupMenu* Value);
  void Dispatch(TMessage& Message) override;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

private:
  void MenuCloseUp(TObject* Sender);
  bool FDown = false;
  bool FMouseInControl = false;
  // The press that closed the menu must not open it again.
  bool FSwallowMouseDown = false;
  TdxBarPopupMenu* FDropDownMenu = nullptr;
};
