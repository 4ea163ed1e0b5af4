/*
 * Stores, measures and draws combo entries that carry images, and offers a dialog for picking one.
 * The entry strings hold the image numbers in their object slots, and streaming, measuring and
 * drawing all read them through GetImageIndex. A change in the image list arrives through the
 * change link, goes from the item to its controls, and ends in a rebuild of the bar windows they
 * sit in. The dialog copies the entries into an owner-drawn list box and hands measuring and
 * drawing back to the combo, so the combo has to outlive it.
 */
#include "suite/bars/BarImageCombo.h"

#include <algorithm>
#include <cstdint>

#include "framework/Button.h"
#include "framework/Font.h"
#include "framework/ImageList.h"
#include "framework/Messages.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDialogLayout.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarStrings.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/cxImageDrawing.h"
#include "suite/common/cxImageList.h"

SONVELT_PUBLISHED(TdxBarImageCombo, P) {
  P.Component("Images", &TdxBarImageCombo::GetImages, &TdxBarImageCombo::SetImages);
  // The entries before the index that picks one of them.
  P.Object("Items", [](TdxBarImageCombo* C) { return static_cast<TPersistent*>(C->GetItems()); });
  P.Boolean("Sorted", &TdxBarImageCombo::GetSorted, &TdxBarImageCombo::SetSorted).Default(false);
  P.Integer("ItemIndex", &TdxBarImageCombo::GetItemIndex, &TdxBarImageCombo::SetItemIndex).Default(-1);
  P.Boolean("ShowEditor", &TdxBarImageCombo::GetShowEditor, &TdxBarImageCombo::SetShowEditor).Default(false);
  P.Boolean("ShowText", &TdxBarImageCombo::GetShowText, &TdxBarImageCombo::SetShowText).Default(true);
}

TdxBarImageCombo::TdxBarImageCombo(TComponent* AOwner)
    : TdxBarCustomCombo(AOwner), FImageChangeLink(TChangeLink::Create()) {
  EnsureBarExtItemsUnit();
  LoadBarItemGlyph(this, "DXBARIMAGECOMBO");
  SetShowEditor(false);
  FImageChangeLink->OnChange = Bind(this, &TdxBarImageCombo::ImageListChange);
}

// Detaching happens in the body because FImageChangeLink is a member and is destroyed as soon as
// the body ends.
TdxBarImageCombo::~TdxBarImageCombo() { AttachImageList(nullptr, FImages, FImageChangeLink.get(), this); }

void TdxBarImageCombo::SetImages(TCustomImageList* Value) {
  AttachImageList(Value, FImages, FImageChangeLink.get(), this);
}

void TdxBarImageCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarCustomCombo::Notification(AComponent, Operation);
  // The image list belongs to someone else and may be freed first; without this FImages would
  // dangle.
  if (Operation == opRemove && AComponent == FImages) AttachImageList(nullptr, FImages, FImageChangeLink.get(), this);
}

void TdxBarImageCombo::ImageListChange(TObject* Sender) {
  // Changes that arrive while the form is still loading cause no rebuild.
  if (!IsLoading()) ImagesChanged();
}

void TdxBarImageCombo::ImagesChanged() {
  ForEachControl([](TdxBarItemControl* C) {
    if (auto* Image = dynamic_cast<TdxBarImageComboControl*>(C)) Image->ImagesChanged();
  });
}

void TdxBarImageCombo::SetShowText(bool Value) {
  if (Value == FShowText) return;
  FShowText = Value;
  Update();
}

// An empty slot is null, so it reads as 0 - 1 = -1, no image; a slot holding 4 means image 3.
int TdxBarImageCombo::GetImageIndex(int Entry) const {
  if (Entry < 0 || Entry >= GetItems()->GetCount()) return -1;
  return static_cast<int>(reinterpret_cast<std::intptr_t>(GetItems()->GetObjects(Entry))) - 1;
}

void TdxBarImageCombo::SetImageIndex(int Entry, int Index) {
  if (Entry < 0 || Entry >= GetItems()->GetCount()) return;
  // The slot holds a number dressed as a pointer, so it must never be dereferenced or freed. An
  // Index of -1 stores null, the same as a slot never set.
  GetItems()->SetObjects(Entry, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Index) + 1));
  // The closed combo shows only the chosen entry, so a change to another one needs no update.
  if (Entry == GetItemIndex()) Update();
}

int TdxBarImageCombo::MeasureItem(int Index) {
  int Height = TdxBarCustomCombo::MeasureItem(Index);
  // A height set by an OnMeasureItem handler stands; otherwise 16-pixel images make an entry at
  // least 18 high.
  if (!OnMeasureItem && FImages) Height = std::max(Height, FImages->GetHeight() + 2);
  return Height;
}

int TdxBarImageCombo::MeasureItemWidth(int Index) {
  int Width = TdxBarCustomCombo::MeasureItemWidth(Index);
  if (!FImages) return Width;
  // Without ShowText the text width drops out: text of 80 and images of 16 give 98 with text, 18
  // without.
  return (FShowText ? Width : 0) + FImages->GetWidth() + 2;
}

void TdxBarImageCombo::DefineProperties(TFiler* Filer) {
  TdxBarCustomCombo::DefineProperties(Filer);
  Filer->DefineProperty("ImageIndexes", Bind(this, &TdxBarImageCombo::ReadImageIndexes),
                        Bind(this, &TdxBarImageCombo::WriteImageIndexes), GetItems()->GetCount() > 0);
}

void TdxBarImageCombo::ReadImageIndexes(TReader* Reader) {
  // Values are matched to entries by position, so the entries must already be there. The loop ends
  // with whichever runs out first: two values for three entries leave the third slot as it was.
  Reader->ReadListBegin();
  for (int I = 0; I < GetItems()->GetCount() && !Reader->EndOfList(); ++I) SetImageIndex(I, Reader->ReadInteger());
  // A value for an entry that does not exist is an error of the stream.
  Reader->ReadListEnd();
}

void TdxBarImageCombo::WriteImageIndexes(TWriter* Writer) {
  Writer->WriteListBegin();
  // Entries without an image are written as -1, which keeps the later values at their positions.
  for (int I = 0; I < GetItems()->GetCount(); ++I) Writer->WriteInteger(GetImageIndex(I));
  Writer->WriteListEnd();
}

void TdxBarImageCombo::DrawItem(TdxBarItemControl* Control, int Index, TdxBarOwnerDrawState State, const RECT& R) {
  if (!DrawComboOwnEntry(this, this, Index, State, R)) TdxBarCustomCombo::DrawItem(Control, Index, State, R);
}

bool TdxBarImageCombo::DrawEntry(HDC DC, int Index, const RECT& R, TdxBarOwnerDrawState State, TColor Back,
                                 TColor TextColor) {
  // Declines before anything is painted, so the caller can still draw the whole entry in the plain
  // way.
  if (OnDrawItem || !FImages) return false;
  DrawComboEntryBackground(DC, R, Back);
  int W = FImages->GetWidth(), H = FImages->GetHeight();
  // Centres the image vertically: in a row from 0 to 20, an image 16 high runs from 2 to 18.
  RECT Image{0, (R.top + R.bottom - H) / 2, 0, (R.top + R.bottom - H) / 2 + H};
  Image.left = FShowText ? R.left + 1 : (R.left + R.right - W) / 2;
  Image.right = Image.left + W;
  int ImageIndex = GetImageIndex(Index);
  // The stored index may lie beyond the end of the current list, in which case nothing is painted.
  // With R.left 0 and images 16 wide, text starts at 19 after an image and at 3 when the image is
  // missing. During editing the missing image keeps its width, so the text stays at 19.
  if (Index >= 0 && ImageIndex >= 0 && ImageIndex < FImages->GetCount())
    PaintImageWithState(DC, Image, Image, nullptr, FImages, ImageIndex, simNormal);
  else if (!GetEditingLink())
    Image.right = Image.left;
  if (FShowText) {
    // Index -1 is no entry, so the combo's own text is drawn instead of looking up a string.
    std::string Text = Index == -1 ? GetText() : GetItems()->GetStrings(Index);
    DrawComboEntryText(DC, RECT{Image.right + 2, R.top, R.right, R.bottom}, Text, TextColor);
  }
  // DrawFocusRect inverts pixels by XOR, so it has to come after the background, image and text.
  if (State & ODS_FOCUS) DrawFocusRect(DC, &R);
  return true;
}

// ---- TdxBarImageComboControl

int TdxBarImageComboControl::CalcHeight() {
  int H = TdxBarComboControl::CalcHeight();
  auto* Item = dynamic_cast<TdxBarImageCombo*>(LinkedItem());
  // Images 16 high need a control at least 22 high; on a rotated bar the image height is not
  // counted.
  if (!IsRotated() && Item && Item->GetImages()) H = std::max(H, Item->GetImages()->GetHeight() + 6);
  return H;
}

void TdxBarImageComboControl::ImagesChanged() {
  // The control's height depends on the images, so the whole window is laid out again, not just
  // repainted.
  if (GetParent()) GetParent()->Rebuild();
}

// ---- The "Select item" dialog

void TdxBarImageCombo::Click() {
  TdxBarCustomCombo::Click();
  if (OnClick || GetReadOnly()) return;
  TOwned<TdxBarImageComboDialog> Dialog(Construct<TdxBarImageComboDialog>(this));
  // The list was filled from the combo's entries in the same order, so its index can be taken over
  // directly.
  if (Dialog->ShowModal() == mrOk) SetItemIndex(Dialog->GetList()->GetItemIndex());
}

TdxBarImageComboList::TdxBarImageComboList(TComponent* AOwner, TdxBarImageCombo* Combo)
    : TListBox(AOwner), FCombo(Combo) {
  // The link may go while the dialog is open (with the menu it was clicked in).
  if (TdxBarItemLink* Link = Combo->GetClickItemLink()) FClickLink = CreateObjectLink(Link);
}

TdxBarImageComboList::~TdxBarImageComboList() { DropObjectLink(FClickLink); }

void TdxBarImageComboList::CreateParams(TCreateParams& Params) {
  TListBox::CreateParams(Params);
  // Variable owner drawing lets each row have its own height, and LBS_HASSTRINGS makes the list
  // box keep the texts although it does not draw them.
  Params.Style = (Params.Style & ~WS_HSCROLL) | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
}

void TdxBarImageComboList::CreateWnd() {
  TListBox::CreateWnd();
  // MeasureItem needs a canvas to measure text on; for this scope the combo uses that of the list.
  TdxBarListCanvasScope OnList(FCombo, GetListCanvas());
  for (int I = 0; I < GetItems()->GetCount(); ++I)
    SendMessageW(GetHandle(), LB_SETITEMHEIGHT, I, MAKELPARAM(FCombo->MeasureItem(I), 0));
}

void TdxBarImageComboList::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_DRAWITEM && Message.LParam) {
    const auto& Item = *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    // Windows sends an item ID of -1 when an empty list gets the focus; there is no entry to draw
    // then.
    if (static_cast<int>(Item.itemID) < 0) return;
    const TdxBarOwnerDrawState State = static_cast<TdxBarOwnerDrawState>(Item.itemState & (ODS_SELECTED | ODS_FOCUS));
    auto* Link = FClickLink ? static_cast<TdxBarItemLink*>(FClickLink->Ref) : nullptr;
    FCombo->DrawListEntry(Item.hDC, static_cast<int>(Item.itemID), State, Item.rcItem, GetFont(), GetColor(),
                          Link ? Link->GetControl() : nullptr);
    Message.Result = TRUE;
    // The inherited handler is skipped, as the row is already painted.
    return;
  }
  TListBox::Dispatch(Message);
  // Checked after the inherited handling; a double click with no entry selected leaves the dialog
  // open.
  if (Message.Msg == WM_LBUTTONDBLCLK && GetItemIndex() >= 0)
    if (TCustomForm* Form = ::GetParentForm(this)) Form->SetModalResult(mrOk);
}

TdxBarImageComboDialog::TdxBarImageComboDialog(TdxBarImageCombo* Combo) : TForm(nullptr) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(BarString(dxSBAR_IMAGEDIALOGCAPTION));
  // The font comes first because the margins and button sizes below are computed from it.
  if (TdxBarManager* Manager = Combo->GetBarManager()) GetFont()->Assign(Manager->GetFont());
  const TSelectDialogMeasures S = SelectDialogMeasures(GetFont());
  FList = Construct<TdxBarImageComboList>(this, Combo);
  FList->SetParent(this);
  FList->GetItems()->Assign(Combo->GetItems());
  // Client sizes count only once the list has its border.
  FList->HandleNeeded();
  TdxBarListCanvasScope OnList(Combo, FList->GetListCanvas());
  const int Count = Combo->GetItems()->GetCount();
  const int Rows = std::min(Count, Combo->GetDropDownCount());
  const int EntryHeight = Count > 0 ? Combo->MeasureItem(0) : 0;
  FList->SetClientWidth(Combo->CalcDropDownWidth(Combo->GetWidth()) - 4);
  // With 30 entries and a drop-down count of 8 the list shows 8 rows, each taken to be as high as
  // the first entry. An empty combo gives 0 here and relies on the minimum height below.
  FList->SetClientHeight(EntryHeight * Rows);
  // A short list still reaches as low as the two buttons beside it.
  if (FList->GetHeight() < S.M + 2 * S.H) FList->SetHeight(S.M + 2 * S.H);
  FList->SetLeft(S.M);
  FList->SetTop(S.M);
  // The three margins lie left of the list, between list and buttons, and right of the buttons.
  // With a list of 200, buttons of 75 and margins of 8 the width is 299 and the buttons start at
  // 216, which is 8 + 200 + 8.
  SetClientWidth(FList->GetWidth() + S.W + 3 * S.M);
  SetClientHeight(FList->GetHeight() + 2 * S.M);
  FOk = DialogButton(this, BarString(dxSBAR_DIALOGOK), mrOk);
  FOk->SetBounds(GetClientWidth() - S.M - S.W, S.M, S.W, S.H);
  FCancel = DialogButton(this, BarString(dxSBAR_DIALOGCANCEL), mrCancel);
  // With margins of 8 and buttons 25 high, Cancel runs from 41 to 66, level with the bottom of a
  // list at its minimum height of 58.
  FCancel->SetBounds(GetClientWidth() - S.M - S.W, 2 * S.M + S.H, S.W, S.H);
  FList->SetItemIndex(Combo->GetItemIndex());
  SetActiveControl(FList);
}
