/*
 * Decides on plain values what a point on a toolbar's frame means and what a drag of an edge does
 * to the bounds. ToolbarHitTest pairs the answer for the system with the window's own code, and
 * DraggedEdgeRect takes such an edge code. Only CaptionButtonPress keeps state, shared by all its
 * callers.
 */
#include "suite/bars/BarToolbarFrame.h"

TdxToolbarHitTestResult ToolbarHitTest(const TdxToolbarHitTestInput& In) {
  LRESULT Answer = In.Framework;
  if (!In.OwnHitTesting) return {Answer, static_cast<int>(Answer)};
  if (!In.Floating) {
    if ((Answer == HTCLIENT && In.FreePoint) || Answer == HTNOWHERE) {
      // Before the client area along the bar lies the grip: Client.x of -5 on a horizontal bar
      // drags, whatever the other flags say.
      bool BeforeClient = In.Vertical ? In.Client.y < 0 : In.Client.x < 0;
      // The window takes the press itself, also on a mark drawn into its frame.
      if (!BeforeClient && (!In.FreePoint || In.OnMDIButton || In.OnMark)) return {HTCLIENT, tbhNone};
      if (!BeforeClient && In.InSizeGrip) return {HTBOTTOMRIGHT, tbhSizeGrip};
      return {HTCLIENT, tbhDrag};
    }
    return {HTCLIENT, static_cast<int>(Answer)};
  }
  if (Answer == HTNOWHERE) {
    const POINT& P = In.Window;
    // The order settles the corners: with edges of 4 on a 200 by 100 window, (199, 2) is top,
    // (199, 98) right and (2, 98) bottom.
    if (P.y < In.EdgeHeight) return {HTTOP, tbhTop};
    if (P.x >= In.WindowSize.cx - In.EdgeWidth) return {HTRIGHT, tbhRight};
    if (P.y >= In.WindowSize.cy - In.EdgeHeight) return {HTBOTTOM, tbhBottom};
    if (P.x < In.EdgeWidth) return {HTLEFT, tbhLeft};
    // While customizing, the mark is passed over and its place normally drags the bar.
    if (!In.Customizing && In.OnMark) return {HTCLIENT, tbhSystem};
    if (In.OnCloseButton)
      return In.SystemCloseButton ? TdxToolbarHitTestResult{HTCLOSE, tbhSystem}
                                  : TdxToolbarHitTestResult{HTCLIENT, tbhClose};
    return {HTCLIENT, tbhDrag};
  }
  if (Answer == HTCLIENT) return {HTCLIENT, In.FreePoint && !In.OnMDIButton ? tbhDrag : tbhNone};
  return {Answer, static_cast<int>(Answer)};
}

RECT DraggedEdgeRect(const RECT& Start, int Code, POINT Delta) {
  RECT R = Start;
  switch (Code) {
    case tbhLeft:
      R.left += Delta.x;
      break;
    case tbhRight:
      R.right += Delta.x;
      break;
    case tbhTop:
      R.top += Delta.y;
      break;
    case tbhBottom:
      R.bottom += Delta.y;
      break;
    // Other codes, the size grip's included, leave the bounds as they were.
    default:
      break;
  }
  return R;
}

TdxCaptionButtonPress& CaptionButtonPress() {
  static TdxCaptionButtonPress Press;
  return Press;
}

WPARAM MDIButtonCommand(int Index) {
  static const WPARAM Commands[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
  // An index of -1, the press record's value for no button, gives 0.
  return Index >= 0 && Index <= 2 ? Commands[Index] : 0;
}
