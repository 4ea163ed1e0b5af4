/*
 * Gives pictures their shared behaviour: changes pass through Changed, which sets the modified
 * flag before OnChange runs, and a picture becomes a bitmap by being drawn over white.
 */
#include "framework/Graphic.h"

#include "framework/Bitmap.h"
#include "framework/Canvas.h"

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}

void TGraphic::SetModified(bool Value) {
  // Clearing the flag is silent; only setting it notifies.
  if (Value)
    Changed(this);
  else
    FModified = false;
}

void TGraphic::Changed(TObject*) {
  FModified = true;
  OnChange(this);
}

void TGraphic::LoadFromClipboardFormat(WORD, HANDLE, HPALETTE) {
  throw EInvalidGraphic("Unsupported clipboard format");
}

void TGraphic::SaveToClipboardFormat(WORD&, HANDLE&, HPALETTE&) {
  throw EInvalidGraphic("Unsupported clipboard format");
}

void TGraphic::AssignTo(TPersistent* Dest) {
  auto* bmp = dynamic_cast<TBitmap*>(Dest);
  if (!bmp) {
    TInterfacedPersistent::AssignTo(Dest);
    return;
  }
  // Emptied before the format changes, so no old pixels have to be converted.
  bmp->SetSize(0, 0);
  if (bmp->GetPixelFormat() == pfDevice) bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(GetWidth(), GetHeight());
  if (GetEmpty()) return;
  TCanvas* c = bmp->GetCanvas();
  c->GetBrush()->SetColor(clWhite);
  c->FillRect(RECT{0, 0, GetWidth(), GetHeight()});
  c->Draw(0, 0, this);
}
