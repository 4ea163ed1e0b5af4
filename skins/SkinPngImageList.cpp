/*
 * Keeps a collection of PNG pictures and the native image list in step, so that the same index
 * means the same image in both. Each item inserts a placeholder into the native list once it is
 * constructed and removes it before it is destroyed. Drawing bypasses the native images and goes
 * to the item's picture. While a form is being loaded the two may drift apart, and Loaded then
 * rebuilds the placeholders.
 */
#include "skins/SkinPngImageList.h"

#include "framework/Bitmap.h"
#include "framework/ClassRegistry.h"
#include "framework/Conversions.h"
#include "framework/Published.h"
#include "skins/PngFunctions.h"

namespace {
// The comma expression runs the registration during static initialisation; the constant exists
// only to carry that call.
const bool Registered = (RegisterClass(TspPngImageList::StaticClass()), true);
}

// --- items ---------------------------------------------------------------------

SONVELT_PUBLISHED(TspPngImageItem, P) {
  P.String("Name", &TspPngImageItem::GetName, &TspPngImageItem::SetName);
  P.Object("PngImage", &TspPngImageItem::GetPngImage);
}

// The picture object is created once and lives as long as the item; later assignments copy into
// it, so a pointer from GetPngImage stays valid until the item is destroyed.
TspPngImageItem::TspPngImageItem(TCollection* Collection)
    : TCollectionItem(Collection), FPngImage(MakeOwned<TspPngImage>()) {}

TspPngImageItem::~TspPngImageItem() = default;

TspPngImageList* TspPngImageItem::List() const {
  // Null when the item has no collection or the collection belongs to something else; callers then
  // skip the placeholder work.
  return GetCollection() ? dynamic_cast<TspPngImageList*>(GetCollection()->GetOwner()) : nullptr;
}

void TspPngImageItem::AfterConstruction() {
  TCollectionItem::AfterConstruction();
  FName = "PngImage" + IntToStr(GetIndex());
  if (TspPngImageList* list = List()) list->InsertPlaceholder(GetIndex());
}

void TspPngImageItem::BeforeDestruction() {
  // The range check covers a native list that holds fewer images than there are items. This comes
  // before the inherited call, while the item's collection and index can still be used.
  if (TspPngImageList* list = List(); list && GetIndex() < list->GetCount()) list->Delete(GetIndex());
  TCollectionItem::BeforeDestruction();
}

void TspPngImageItem::Assign(TPersistent* Source) {
  if (auto* item = dynamic_cast<TspPngImageItem*>(Source)) {
    FPngImage->Assign(item->FPngImage.get());
    FName = item->FName;
    return;
  }
  TCollectionItem::Assign(Source);
}

std::string TspPngImageItem::GetDisplayName() const {
  return FName.empty() ? TCollectionItem::GetDisplayName() : FName;
}

void TspPngImageItem::SetPngImage(TspPngImage* Value) {
  // Copies the content, so Value stays the caller's; null empties the picture.
  FPngImage->Assign(Value);
  Changed(false);
}

TspPngImageItems::TspPngImageItems(TspPngImageList* AOwner)
    : TOwnedCollection(AOwner, TspPngImageItem::StaticClass()) {}

// --- list ----------------------------------------------------------------------

SONVELT_PUBLISHED(TspPngImageList, P) {
  P.Collection("PngImages", &TspPngImageList::GetPngImages);
  P.Integer("PngWidth", &TspPngImageList::GetPngWidth, &TspPngImageList::SetPngWidth).Default(16);
  P.Integer("PngHeight", &TspPngImageList::GetPngHeight, &TspPngImageList::SetPngHeight).Default(16);
}

TspPngImageList::TspPngImageList(TComponent* AOwner)
    : TCustomImageList(AOwner), FPngImages(MakeOwned<TspPngImageItems>(this)) {}

TspPngImageList::~TspPngImageList() = default;

void TspPngImageList::BeforeDestruction() {
  // The items first: each takes its placeholder with it.
  FPngImages.reset();
  // Comes last because the items being destroyed still call GetCount and Delete on this list.
  TCustomImageList::BeforeDestruction();
}

void TspPngImageList::InsertPlaceholder(int Index) {
  auto placeholder = MakeOwned<TBitmap>();
  placeholder->SetMonochrome(true);
  placeholder->SetSize(GetWidth(), GetHeight());
  if (Index >= GetCount())
    Add(placeholder.get(), nullptr);
  else
    Insert(Index, placeholder.get(), nullptr);
}

void TspPngImageList::SetPngWidth(int Value) {
  if (Value == GetWidth()) return;
  SetWidth(Value);
  // Items read from a form must survive a size that is read after them, so nothing is cleared
  // while loading. Setting the current size again returns above and keeps the items as well.
  if (!Loading()) FPngImages->Clear();
}

void TspPngImageList::SetPngHeight(int Value) {
  if (Value == GetHeight()) return;
  SetHeight(Value);
  if (!Loading()) FPngImages->Clear();
}

void TspPngImageList::Loaded() {
  TCustomImageList::Loaded();
  // Empties the native images, not the items; one placeholder per item is then added in index
  // order.
  Clear();
  for (int i = 0; i < FPngImages->GetCount(); ++i) InsertPlaceholder(i);
}

void TspPngImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT, bool Enabled) {
  TspPngImage* picture = FPngImages->Items(Index)->GetPngImage();
  const RECT r{X, Y, X + GetWidth(), Y + GetHeight()};
  if (Enabled) {
    picture->Draw(Canvas, r);
    return;
  }
  if (picture->GetEmpty()) return;
  // The fade works on a temporary copy, so the item's own picture keeps its full alpha for the
  // next enabled drawing. 127 is about half of 255.
  auto faded = MakeOwned<TspPngImage>();
  faded->Assign(picture);
  FadePngAlpha(faded.get(), 127);
  faded->Draw(Canvas, r);
}
