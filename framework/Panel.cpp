/*
 * Draws a bevelled panel and an etched, captioned frame, and keeps a set of radio buttons in step
 * with a string list. Paint and AdjustClientRect work from the same bevel, border and caption
 * measures, so a change to one must be matched in the other. In the radio group, list changes run
 * from ItemsChange through UpdateButtons to ArrangeButtons, and clicks come back through
 * ButtonClick. FUpdating keeps the two directions apart while the code itself sets the checks.
 */
#include "framework/Panel.h"

#include <algorithm>

#include "framework/DrawingHelpers.h"
#include "framework/Menus.h"

namespace {

// Only bvLowered puts the shadow colour on top; bvRaised and bvSpace come out alike. Paint tests
// for bvNone first, as it would get the raised colours here too.
void BevelColors(TBevelCut Cut, TColor& Top, TColor& Bottom) {
  Top = Cut == bvLowered ? clBtnShadow : clBtnHighlight;
  Bottom = Cut == bvLowered ? clBtnHighlight : clBtnShadow;
}
}  // namespace

// --- TCustomPanel ---

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable, csParentBackground});
  // Qualified because virtual dispatch stops at this class during construction anyway: a
  // descendant's SetBounds does not run here.
  TCustomPanel::SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

// Shared by the setters whose values enter AdjustClientRect. SetAlignment moves only the caption,
// so it just repaints.
void TCustomPanel::Changed() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  Changed();
}
void TCustomPanel::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  Changed();
}
void TCustomPanel::SetBevelWidth(int Value) {
  // A bevel is turned off with bvNone, not with a width of 0.
  FBevelWidth = std::max(Value, 1);
  Changed();
}
void TCustomPanel::SetBorderWidth(int Value) {
  // A negative border would make AdjustClientRect grow the rectangle instead of shrinking it.
  FBorderWidth = std::max(Value, 0);
  Changed();
}
void TCustomPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

// The inset is the sum of the rings Paint draws. The defaults give 1 on each side; a border of 3
// with both bevels on at width 2 gives 3 + 2 + 2 = 7.
void TCustomPanel::AdjustClientRect(RECT& Rect) {
  int W = FBorderWidth;
  if (FBevelOuter != bvNone) W += FBevelWidth;
  if (FBevelInner != bvNone) W += FBevelWidth;
  InflateRect(&Rect, -W, -W);
}

// The rings go from the outside in, all on the same R: outer bevel, border in the panel's own
// colour, inner bevel. The face and caption then use R as the rings leave it.
void TCustomPanel::Paint() {
  TCanvas* C = GetCanvas();
  RECT R = GetClientRect();
  TColor Top, Bottom;
  if (FBevelOuter != bvNone) {
    BevelColors(FBevelOuter, Top, Bottom);
    Frame3D(C, R, Top, Bottom, FBevelWidth);
  }
  Frame3D(C, R, GetColor(), GetColor(), FBorderWidth);
  if (FBevelInner != bvNone) {
    BevelColors(FBevelInner, Top, Bottom);
    Frame3D(C, R, Top, Bottom, FBevelWidth);
  }
  C->GetBrush()->SetColor(GetColor());
  C->FillRect(R);
  std::string T = GetText();
  if (T.empty()) return;
  C->SetFont(GetFont());
  C->GetBrush()->SetStyle(bsClear);
  // DT_VCENTER has an effect only together with DT_SINGLELINE.
  UINT F = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS |
           (FAlignment == taCenter         ? DT_CENTER
            : FAlignment == taRightJustify ? DT_RIGHT
                                           : DT_LEFT);
  DrawTextUtf8(C, T, R, F);
}

void TCustomPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) Invalidate();
  TCustomControl::Dispatch(Message);
}

// --- TGroupBox ---

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csParentBackground});
  TGroupBox::SetBounds(0, 0, 185, 105);
  SetParentColor(true);
}

// Measured on a screen DC, since layout also asks for it when no paint is under way. The height
// comes from the font and not the text, so an empty caption reserves the same room.
int TGroupBox::CaptionHeight() {
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, GetFont()->GetHandle());
  TEXTMETRICW TM;
  GetTextMetricsW(DC, &TM);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return TM.tmHeight;
}

// With a font 16 pixels high the top moves down by 18 and the other three sides move in by 2.
void TGroupBox::AdjustClientRect(RECT& Rect) {
  Rect.top += CaptionHeight();
  InflateRect(&Rect, -2, -2);
}

void TGroupBox::Paint() {
  TCanvas* C = GetCanvas();
  RECT R = GetClientRect();
  C->GetBrush()->SetColor(GetColor());
  C->FillRect(R);
  int H = CaptionHeight();
  // The top edge runs through the middle of the caption line: for a height of 16 it lies at y = 8.
  RECT Frame{0, H / 2, R.right, R.bottom};
  DrawEdge(C, Frame, EDGE_ETCHED, BF_RECT);
  std::string T = GetText();
  if (T.empty()) return;
  C->SetFont(GetFont());
  RECT TR{8, 0, R.right - 8, H};
  // DT_CALCRECT draws nothing; it fits TR to the text, so that the fill below covers the caption
  // and not the whole top edge.
  DrawTextUtf8(C, T, TR, DT_SINGLELINE | DT_CALCRECT);
  C->GetBrush()->SetColor(GetColor());
  // Wipes the frame line behind the caption, with 2 pixels to spare on either side.
  RECT Back{TR.left - 2, TR.top, TR.right + 2, TR.bottom};
  C->FillRect(Back);
  C->GetBrush()->SetStyle(bsClear);
  if (!GetEnabled()) C->GetFont()->SetColor(clGrayText);
  DrawTextUtf8(C, T, TR, DT_SINGLELINE);
}

void TGroupBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED) Invalidate();
  // The caption height follows the font, so the area left for the children changes with it.
  if (Message.Msg == CM_FONTCHANGED) Realign();
  if ((Message.Msg == CM_DIALOGCHAR || Message.Msg == CM_ACCESSKEYTARGET) && IsAccel(Message.WParam, GetText()) &&
      CanFocus()) {
    // The caption's access key goes to the first tab stop inside the box.
    if (TWinControl* First = FindNextControl(nullptr, true, true, false)) {
      // This message only asks which control the key would reach, so the answer is the pointer and
      // the focus stays put. CM_DIALOGCHAR moves the focus and answers 1.
      if (Message.Msg == CM_ACCESSKEYTARGET) {
        Message.Result = reinterpret_cast<LRESULT>(First);
        return;
      }
      First->SetFocus();
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(Message);
}

// --- TRadioGroup ---

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner), FItems(Construct<TStringList>()) {
  // Takes back the flag that TGroupBox's constructor has just set; the children here are the
  // buttons made by UpdateButtons.
  SetControlStyle(GetControlStyle() - csAcceptsControls);
  FItems->SetOnChange(Bind(this, &TRadioGroup::ItemsChange));
}

// The list is destroyed after this body has run, so a change event from it at that point would
// call into a group already being torn down.
TRadioGroup::~TRadioGroup() { FItems->SetOnChange(nullptr); }

// Cutting five items with the last one chosen down to three moves the index from 4 to 2; an empty
// list gives -1. Click is not called for this.
void TRadioGroup::ItemsChange(TObject*) {
  if (FItemIndex >= FItems->GetCount()) FItemIndex = FItems->GetCount() - 1;
  UpdateButtons();
}

// Reuses the buttons there are, adding or dropping only at the end, then rewrites every caption,
// check and enabled state from the list.
void TRadioGroup::UpdateButtons() {
  while (static_cast<int>(FButtons.size()) > FItems->GetCount()) {
    TRadioButton* B = FButtons.back();
    // Taken out before it is freed, so FButtons does not hold a dead pointer while Free runs.
    FButtons.pop_back();
    Free(B);
  }
  while (static_cast<int>(FButtons.size()) < FItems->GetCount()) {
    auto* B = TRadioButton::Create(this);
    B->OnClick = Bind(this, &TRadioGroup::ButtonClick);
    B->SetParent(this);
    FButtons.push_back(B);
  }
  // Setting a check may raise the button's OnClick; with the flag up, ButtonClick does not take
  // that for a user's choice.
  FUpdating = true;
  for (size_t I = 0; I < FButtons.size(); ++I) {
    FButtons[I]->SetCaption(FItems->GetStrings(static_cast<int>(I)));
    FButtons[I]->SetChecked(static_cast<int>(I) == FItemIndex);
    FButtons[I]->SetEnabled(GetEnabled());
  }
  FUpdating = false;
  ArrangeButtons();
}

// Fills column by column. Five buttons in two columns make (5 + 2 - 1) / 2 = 3 rows: buttons 0 to
// 2 on the left, 3 and 4 on the right.
void TRadioGroup::ArrangeButtons() {
  if (FButtons.empty()) return;
  RECT R = GetClientRect();
  AdjustClientRect(R);
  int Cols = std::max(FColumns, 1);
  int Rows = (static_cast<int>(FButtons.size()) + Cols - 1) / Cols;
  int W = (R.right - R.left) / Cols, H = std::max<int>((R.bottom - R.top) / std::max(Rows, 1), 1);
  // Buttons are at most 20 high and centred in their row: a row of 30 leaves 5 above and below.
  int BH = std::min(H, 20);
  for (size_t I = 0; I < FButtons.size(); ++I) {
    int Col = static_cast<int>(I) / Rows, Row = static_cast<int>(I) % Rows;
    FButtons[I]->SetBounds(R.left + 6 + Col * W, R.top + Row * H + (H - BH) / 2, W - 8, BH);
  }
}

void TRadioGroup::ButtonClick(TObject* Sender) {
  if (FUpdating) return;
  auto It = std::find(FButtons.begin(), FButtons.end(), Sender);
  // The cast below is valid only because Sender was first found in FButtons. A button that is
  // losing its check is ignored.
  if (It == FButtons.end() || !static_cast<TRadioButton*>(Sender)->GetChecked()) return;
  int Index = static_cast<int>(It - FButtons.begin());
  if (Index == FItemIndex) return;
  // Stored before Click, so a handler that reads the index gets the new choice.
  FItemIndex = Index;
  Click();
}

void TRadioGroup::SetItemIndex(int Value) {
  // An index out of range clears the choice and unchecks every button.
  if (Value < -1 || Value >= FItems->GetCount()) Value = -1;
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  FUpdating = true;
  for (size_t I = 0; I < FButtons.size(); ++I) FButtons[I]->SetChecked(static_cast<int>(I) == Value);
  FUpdating = false;
  Click();
}

void TRadioGroup::SetColumns(int Value) {
  FColumns = std::clamp(Value, 1, 16);
  ArrangeButtons();
}

void TRadioGroup::Dispatch(TMessage& Message) {
  // The inherited handling goes first, so a font change has realigned the box before the buttons
  // are placed in it.
  TGroupBox::Dispatch(Message);
  if (Message.Msg == WM_SIZE || Message.Msg == CM_FONTCHANGED) ArrangeButtons();
  if (Message.Msg == CM_ENABLEDCHANGED)
    for (TRadioButton* B : FButtons) B->SetEnabled(GetEnabled());
}

void TRadioGroup::Resize() {
  TGroupBox::Resize();
  ArrangeButtons();
}
