/*
 * Keeps pictures in two places: the native image list and a collection that holds the bitmap, mask
 * and mask colour as they were given. Adding and deleting change the native list first and then
 * mirror it in the collection, unless FRebuilding says that the native list is being refilled from
 * there. Streams carry the collection, and reading it rebuilds the native list; an older stream
 * carries the native list, from which the collection is made. FLockCount holds back change
 * notifications, so that a group of changes is reported once.
 */
#include "suite/common/cxImageList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/Canvas.h"
#include "framework/ClassRegistry.h"
#include "framework/DibFormat.h"
#include "framework/Exceptions.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "suite/common/cxImageDrawing.h"

namespace {

// A bitmap selected into a device context cannot be used by the image list calls, so the context
// is let go before the handle is passed on. The handle still belongs to B.
HBITMAP FreeHandleOf(TBitmap* B) {
  if (!B) return nullptr;
  HBITMAP h = B->GetHandle();
  B->FreeContext();
  return h;
}

// Copies Source's rectangle R into Dest, sized to R.
void CopyPart(HBITMAP Source, const RECT& R, TBitmap* Dest) {
  const int w = R.right - R.left, h = R.bottom - R.top;
  if (Dest->GetWidth() != w || Dest->GetHeight() != h) Dest->SetSize(w, h);
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, Source);
  BitBlt(Dest->GetCanvas()->GetHandle(), 0, 0, w, h, src, R.left, R.top, SRCCOPY);
  // The old object goes back before the context is deleted, which leaves Source free for its owner
  // to delete.
  SelectObject(src, old);
  DeleteDC(src);
  Dest->FreeContext();
}

}  // namespace

SONVELT_PUBLISHED(TcxImageInfoItem, P) {
  P.Object("Image", &TcxImageInfoItem::GetImage);
  P.Object("Mask", &TcxImageInfoItem::GetMask);
  P.Integer("MaskColor", &TcxImageInfoItem::GetMaskColor, &TcxImageInfoItem::SetMaskColor)
      .Idents(ColorToIdent, IdentToColor)
      .Default(clNone);
}

SONVELT_PUBLISHED(TcxImageList, P) {
  static const std::vector<std::string> drawingStyles{"dsFocus", "dsSelected", "dsNormal", "dsTransparent"};
  static const std::vector<std::string> imageTypes{"itImage", "itMask"};
  P.Integer("BlendColor", &TcxImageList::GetBlendColor, &TcxImageList::SetBlendColor)
      .Idents(ColorToIdent, IdentToColor)
      .Default(clNone);
  P.Integer("BkColor", &TcxImageList::GetBkColor, &TcxImageList::SetBkColor)
      .Idents(ColorToIdent, IdentToColor)
      .Default(clNone);
  P.Boolean("CompressData", &TcxImageList::GetCompressData, &TcxImageList::SetCompressData).Default(false);
  P.Enum("DrawingStyle", &TcxImageList::GetDrawingStyle, &TcxImageList::SetDrawingStyle, drawingStyles)
      .Default(dsNormal);
  P.Integer("Height", &TcxImageList::GetHeight, &TcxImageList::SetHeight).Default(16);
  P.Enum("ImageType", &TcxImageList::GetImageType, &TcxImageList::SetImageType, imageTypes).Default(itImage);
  P.Boolean("ShareImages", &TcxImageList::GetShareImages, &TcxImageList::SetShareImages).Default(false);
  P.Integer("Width", &TcxImageList::GetWidth, &TcxImageList::SetWidth).Default(16);
  P.Event("OnChange", &TcxImageList::OnChange);
}

namespace {

// The initializer registers the class while the program's static objects are set up, so that it
// can be found by name when a form is read.
const bool Registered = [] {
  RegisterClass(TcxImageList::StaticClass());
  return true;
}();

}  // namespace

// ---------------------------------------------------------------- TcxImageInfo

TcxImageInfo::TcxImageInfo() : FImage(TcxCustomBitmap::Create()), FMask(TcxCustomBitmap::Create()) {}

TcxImageInfo::~TcxImageInfo() = default;

// Copies the picture, the mask and the mask colour together, since AppendImageInfo needs the three
// to add the picture again. Other kinds of source go to the base class.
void TcxImageInfo::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TcxImageInfo*>(Source)) {
    AssignImage(other->FImage.get());
    AssignMask(other->FMask.get());
    FMaskColor = other->FMaskColor;
    return;
  }
  TPersistent::Assign(Source);
}

// Bitmap may be null: GetImageInfoAt passes that for an index outside the collection.
void TcxImageInfo::AssignImage(TBitmap* Bitmap) {
  FImage->Assign(Bitmap);
  FImage->GetHandle();
}

void TcxImageInfo::AssignMask(TBitmap* Bitmap) {
  FMask->Assign(Bitmap);
  FMask->GetHandle();
}

// ---------------------------------------------------------------- items and collection

TcxImageInfoItem::TcxImageInfoItem(TCollection* Collection)
    : TCollectionItem(Collection), FImageInfo(TcxImageInfo::Create()) {
  // An item made after the flag was set takes it over here; SetCompressDataFlag reaches the items
  // that exist already.
  if (auto* c = dynamic_cast<TcxImageInfoCollection*>(Collection)) {
    FImageInfo->GetImage()->SetCompressData(c->GetCompressData());
    FImageInfo->GetMask()->SetCompressData(c->GetCompressData());
  }
}

TcxImageInfoItem::~TcxImageInfoItem() = default;

void TcxImageInfoItem::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TcxImageInfoItem*>(Source)) {
    FImageInfo->Assign(other->FImageInfo.get());
    return;
  }
  TCollectionItem::Assign(Source);
}

TcxImageInfoCollection::TcxImageInfoCollection(TcxImageList* AOwner)
    : TOwnedCollection(AOwner, TcxImageInfoItem::StaticClass()) {}

// Hands back the new item so that callers can at once put its image into the dormant state.
TcxImageInfoItem* TcxImageInfoCollection::AddInfo(TBitmap* Image, TBitmap* Mask, TColor MaskColor) {
  auto* item = static_cast<TcxImageInfoItem*>(Add());
  item->SetImage(Image);
  item->SetMask(Mask);
  item->SetMaskColor(MaskColor);
  return item;
}

// An index outside the collection is ignored, since DeleteImage has by then already dealt with the
// native list.
void TcxImageInfoCollection::DeleteAt(int Index) {
  if (Index >= 0 && Index < GetCount()) Delete(Index);
}

void TcxImageInfoCollection::SetCompressDataFlag(bool Value) {
  FCompressData = Value;
  for (int i = 0; i < GetCount(); ++i) {
    At(i)->GetImageInfo()->GetImage()->SetCompressData(Value);
    At(i)->GetImageInfo()->GetMask()->SetCompressData(Value);
  }
}

// ---------------------------------------------------------------- TcxImageList

TcxImageList::TcxImageList(TComponent* AOwner) : TDragImageList(AOwner) {}

TcxImageList::TcxImageList(int AWidth, int AHeight) : TDragImageList(AWidth, AHeight) {}

TcxImageList::~TcxImageList() = default;

void TcxImageList::Initialize() {
  TDragImageList::Initialize();
  // A new native list (first or after a size change) holds no images yet.
  if (!FImageInfo)
    FImageInfo.reset(TcxImageInfoCollection::Create(this));
  else
    FImageInfo->Clear();
  // 32-bit colour keeps the alpha channel, and the mask serves pictures that have none.
  // GetAllocBy() gives both the first capacity and the growth step.
  SetHandle(ImageList_Create(GetWidth(), GetHeight(), ILC_COLOR32 | ILC_MASK, GetAllocBy(), GetAllocBy()));
}

// A change made under a lock is dropped here, not remembered; EndUpdate sends one notification in
// its place if asked to.
void TcxImageList::Change() {
  if (FLockCount == 0) TDragImageList::Change();
}

// Calls without a matching lock are ignored. In nested updates the outermost call alone notifies,
// and with ForceChange false it stays silent, as the error paths want.
void TcxImageList::EndUpdate(bool ForceChange) {
  if (FLockCount == 0) return;
  --FLockCount;
  if (FLockCount == 0 && ForceChange) Change();
}

int TcxImageList::AddImage(TBitmap* Image, TBitmap* Mask) {
  HBITMAP ownMask = nullptr;
  // A list with masks gets one even for a picture without, a monochrome bitmap that is deleted
  // again after the call.
  if (!Mask) ownMask = CreateBitmap(GetWidth(), GetHeight(), 1, 1, nullptr);
  const int result =
      ImageList_Add(GetHandle(), Image ? FreeHandleOf(Image) : nullptr, Mask ? FreeHandleOf(Mask) : ownMask);
  if (ownMask) DeleteObject(ownMask);
  // Mirrored after success only, so that a failed call leaves the collection as it was. During a
  // rebuild the picture comes from the collection and would be entered twice.
  if (result != -1 && !FRebuilding && Image) AddImageInfoItems(Image, Mask, clNone);
  Change();
  return result;
}

int TcxImageList::AddImageMasked(TBitmap* Image, TColor MaskColor) {
  BeginUpdate();
  int result = -1;
  try {
    if (MaskColor == clNone) {
      // AddImage records the picture itself, so this branch must not add an info again.
      result = AddImage(Image, nullptr);
    } else if (Image) {
      // The native call turns the masked pixels of the bitmap it gets black.
      TOwned<TBitmap> copy(TBitmap::Create());
      copy->Assign(Image);
      result = ImageList_AddMasked(GetHandle(), FreeHandleOf(copy.get()), static_cast<COLORREF>(ColorToRGB(MaskColor)));
      // The collection gets the untouched Image and its colour rather than the altered copy, so
      // that a rebuild can repeat this very call.
      if (result != -1 && !FRebuilding) AddImageInfoItems(Image, nullptr, MaskColor);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  // Closes the lock taken at the top: the Change() inside AddImage was held back, and one
  // notification goes out now.
  EndUpdate(true);
  return result;
}

void TcxImageList::AddImageInfoItems(TBitmap* Image, TBitmap* Mask, TColor MaskColor) {
  const int w = GetWidth(), h = GetHeight();
  const int iw = Image->GetWidth(), ih = Image->GetHeight();
  // The size must be a whole multiple of the list's. For a 16 by 16 list, 48 by 16 gives 3 infos
  // and 32 by 32 gives 4, while 20 by 16 is stored whole as one.
  const bool strip = iw % w == 0 && ih % h == 0 && (iw > w || ih > h);
  if (!strip) {
    FImageInfo->AddInfo(Image, Mask, MaskColor)->GetImage()->Dormant();
    return;
  }
  // Tiles row by row, as the native list splits a strip.
  for (int y = 0; y < ih; y += h)
    for (int x = 0; x < iw; x += w) {
      TOwned<TcxCustomBitmap> tile(TcxCustomBitmap::Create(w, h, Image->GetPixelFormat()));
      tile->CopyBitmapRect(Image, RECT{0, 0, w, h}, SRCCOPY, POINT{x, y});
      TOwned<TcxCustomBitmap> maskTile;
      if (Mask) {
        maskTile.reset(TcxCustomBitmap::Create(w, h, Mask->GetPixelFormat()));
        // Cleared first, as a Mask smaller than the image may not cover the tile.
        maskTile->ClearPixels();
        maskTile->CopyBitmapRect(Mask, RECT{0, 0, w, h}, SRCCOPY, POINT{x, y});
      }
      // Without a Mask, maskTile is empty and the info gets null. The image is put to rest
      // straight away, and a run of such tiles can later go through AddPlainRun.
      FImageInfo->AddInfo(tile.get(), maskTile.get(), MaskColor)->GetImage()->Dormant();
    }
}

void TcxImageList::DeleteImage(int Index) {
  BeginUpdate();
  try {
    Delete(Index);
    if (!FRebuilding) {
      // -1 stands for the whole list, in the native call as well as here, so the collection is
      // emptied with it.
      if (Index == -1)
        FImageInfo->Clear();
      else
        FImageInfo->DeleteAt(Index);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxImageList::GetImage(int Index, TBitmap* Image, TBitmap* Mask) {
  // Both counts are checked, because the picture may come from either place and the two lists need
  // not be equally long.
  if (Index < 0 || Index >= GetCount() || Index >= FImageInfo->GetCount()) return;
  TcxImageInfo* info = FImageInfo->At(Index)->GetImageInfo();
  // A 32-bit picture is handed out as it was stored; other depths are cut from the native list's
  // bitmaps.
  if (info->GetImage()->GetPixelFormat() == pf32bit) {
    if (Image) Image->Assign(info->GetImage());
    if (Mask) Mask->Assign(info->GetMask());
  } else {
    ImageInfoAt(GetHandle(), Index, Image, Mask);
  }
  // Copying woke the stored bitmap; between draws it is kept compact.
  info->GetImage()->Dormant();
}

void TcxImageList::GetImageInfoAt(int Index, TcxImageInfo* ImageInfo) {
  if (Index >= 0 && Index < FImageInfo->GetCount()) {
    ImageInfo->Assign(FImageInfo->At(Index)->GetImageInfo());
    return;
  }
  // Emptied rather than left alone: CopyImagesFrom reuses one info in its loop and would otherwise
  // append the previous picture again.
  ImageInfo->AssignImage(nullptr);
  ImageInfo->AssignMask(nullptr);
  ImageInfo->SetMaskColor(clNone);
}

// The native list keeps its pictures in one large bitmap, and rcImage tells where Index lies in
// it. Index -1 asks for that bitmap as a whole, with image 0 standing in for the query. Dest stays
// as it was when the query fails, as it does for an empty list.
void TcxImageList::ImageInfoAt(HIMAGELIST Handle, int Index, TBitmap* Image, TBitmap* Mask) {
  IMAGEINFO info{};
  if (!Handle || !ImageList_GetImageInfo(Handle, Index == -1 ? 0 : Index, &info)) return;
  auto copyOut = [&](HBITMAP Source, TBitmap* Dest) {
    if (!Dest || !Source) return;
    // Works on a copy, because the handles in info belong to the image list and must be neither
    // changed nor given away.
    HBITMAP copy = CopyBitmapHandle(Source);
    if (!copy) return;
    if (Index == -1) {
      // Dest takes over the copy here, hence the return before DeleteObject.
      Dest->SetHandle(copy);
      return;
    }
    CopyPart(copy, info.rcImage, Dest);
    DeleteObject(copy);
  };
  copyOut(info.hbmImage, Image);
  copyOut(info.hbmMask, Mask);
}

// Answers the bits per pixel of the native bitmap, or 0 without a handle or when either query
// fails.
int TcxImageList::ImagePixelFormat(HIMAGELIST Handle) {
  IMAGEINFO info{};
  BITMAP bm{};
  if (!Handle || !ImageList_GetImageInfo(Handle, 0, &info) ||
      GetObjectW(info.hbmImage, sizeof bm, &bm) != static_cast<int>(sizeof bm))
    return 0;
  return bm.bmBitsPixel;
}

void TcxImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled) {
  DrawImageInRect(Index, Canvas, RECT{X, Y, X + GetWidth(), Y + GetHeight()}, Style, false, false, Enabled);
}

void TcxImageList::DrawImageInRect(int Index, TCanvas* Canvas, const RECT& Rect, UINT, bool WholeRect, bool Stretch,
                                   bool Enabled) {
  RECT image = Rect;
  if (!WholeRect) {
    // Centres the picture: 16 pixels in a Rect from 0 to 24 start at (0 + 24 - 16) / 2 = 4. A
    // picture larger than Rect overhangs on both sides and is cut, as Rect is also the area
    // painted.
    const int l = (Rect.left + Rect.right - GetWidth()) / 2, t = (Rect.top + Rect.bottom - GetHeight()) / 2;
    image = RECT{l, t, l + GetWidth(), t + GetHeight()};
  }
  // The null glyph makes the painter use this list, and the null brush keeps what the canvas
  // already shows as the background.
  PaintImageWithState(Canvas->GetHandle(), image, Rect, nullptr, this, Index, Enabled ? simNormal : simDisabled,
                      Stretch, nullptr, clNone, true);
}

void TcxImageList::AppendImageInfo(TcxImageInfo* ImageInfo) {
  // A mask takes precedence over the mask colour. The colour may be clNone, which AddImageMasked
  // passes on to AddImage.
  if (!ImageInfo->GetMask()->GetEmpty())
    AddImage(ImageInfo->GetImage(), ImageInfo->GetMask());
  else
    AddImageMasked(ImageInfo->GetImage(), ImageInfo->GetMaskColor());
}

void TcxImageList::Assign(TPersistent* Source) {
  auto* list = dynamic_cast<TCustomImageList*>(Source);
  if (!list || list == this) return;
  BeginUpdate();
  try {
    TDragImageList::Assign(Source);
    // The platform copy takes the source's native list; this list keeps its own
    // kind (32 bits with a mask), made anew and filled below.
    Initialize();
    // A list of this class hands over its stored pictures with their mask colours; from another
    // kind just the native bitmaps can be read.
    if (auto* cx = dynamic_cast<TcxImageList*>(list))
      CopyImagesFrom(cx);
    else
      CopyNativeImagesFrom(list);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxImageList::CopyImagesFrom(TcxImageList* Source) {
  TOwned<TcxImageInfo> info(TcxImageInfo::Create());
  for (int i = 0; i < Source->GetCount(); ++i) {
    Source->GetImageInfoAt(i, info.get());
    // FRebuilding is not set by Assign, so adding fills this list's collection along with its
    // native list.
    AppendImageInfo(info.get());
  }
}

void TcxImageList::CopyNativeImagesFrom(TCustomImageList* Source) {
  for (int i = 0; i < Source->GetCount(); ++i) {
    // Fresh bitmaps for each picture, in this list's size: 32 bits to keep alpha, and one bit for
    // the mask.
    TOwned<TBitmap> image(CreateSizedBitmap(GetWidth(), GetHeight(), pf32bit));
    TOwned<TBitmap> mask(CreateSizedBitmap(GetWidth(), GetHeight(), pf1bit));
    ImageInfoAt(Source->GetHandle(), i, image.get(), mask.get());
    AddImage(image.get(), mask.get());
  }
}

namespace {

// A picture that can go to the native list as a tile of a strip: stored
// (not yet made into a system bitmap), 32-bit, of the list's size, without
// a mask or a mask colour.
bool IsPlainTile(TcxImageInfo* Info, int Width, int Height) {
  TBitmap* Image = Info->GetImage();
  return Info->GetMask()->GetEmpty() && Info->GetMaskColor() == clNone && Image->IsDormant() &&
         Image->GetPixelFormat() == pf32bit && Image->GetWidth() == Width && Image->GetHeight() == Height;
}

}  // namespace

// Infos From..To-1, all plain tiles, added to the native list as one strip:
// the list splits a strip as it would take the tiles one by one, and a form's
// images then cost one system bitmap instead of one each, which under Wine was
// most of the time a command picture list took to read. Answers how many were
// added: 0 when a tile is not what its header promised, and nothing was added.
int TcxImageList::AddPlainRun(int From, int To) {
  const int W = GetWidth(), H = GetHeight(), N = To - From;
  std::vector<TDibImage> Tiles;
  Tiles.reserve(static_cast<size_t>(N));
  for (int i = From; i < To; ++i) {
    const std::vector<std::uint8_t> Bytes = FImageInfo->At(i)->GetImageInfo()->GetImage()->SaveToBytes();
    Tiles.push_back(ParseBmpFile(Bytes.data(), Bytes.size()));
    const TDibLayout& L = Tiles.back().Layout;
    // Checked before any system bitmap exists, so there is nothing to undo and the caller can add
    // the tile singly.
    if (L.BitCount != 32 || L.Compression != BI_RGB || L.Width != W || L.Height != H) return 0;
  }
  TDibLayout Strip;
  // The tiles stand side by side. Three of 16 by 16 make a strip of 48 by 16 with a stride of 192
  // bytes; a tile's row is 64 bytes, so row 1 of tile 2 starts at 192 + 128 = 320.
  Strip.Width = W * N;
  Strip.Height = H;
  Strip.TopDown = true;
  Strip.BitCount = 32;
  void* Bits = nullptr;
  HBITMAP Image = CreateDibSection(Strip, &Bits);
  if (!Image) return 0;
  const size_t Row = static_cast<size_t>(W) * 4;
  for (int t = 0; t < N; ++t)
    for (int y = 0; y < H; ++y) {
      const TDibImage& Tile = Tiles[static_cast<size_t>(t)];
      // The strip runs from the top down while a stored tile may run from the bottom up: with H
      // 16, row 0 is then taken from row 15.
      const int Source = Tile.Layout.TopDown ? y : H - 1 - y;
      std::memcpy(static_cast<std::uint8_t*>(Bits) + static_cast<size_t>(y) * Strip.Stride() + t * Row,
                  Tile.Bits.data() + static_cast<size_t>(Source) * Tile.Layout.Stride(), Row);
    }
  // As AddImage gives a tile without a mask: an empty one.
  HBITMAP Mask = CreateBitmap(W * N, H, 1, 1, nullptr);
  const int First = ImageList_Add(GetHandle(), Image, Mask);
  // ImageList_Add has copied the pixels, so both bitmaps are deleted whether or not it succeeded.
  DeleteObject(Mask);
  DeleteObject(Image);
  if (First == -1) return 0;
  Change();
  return N;
}

// Makes the native list anew from the collection, keeping the order, since an index must mean the
// same picture in both.
void TcxImageList::RebuildNativeList() {
  BeginUpdate();
  FRebuilding = true;
  try {
    // Delete and not DeleteImage, which is the call that also edits the collection, the source of
    // this rebuild.
    Delete(-1);
    const int Count = FImageInfo->GetCount();
    for (int i = 0; i < Count;) {
      int End = i;
      while (End < Count && IsPlainTile(FImageInfo->At(End)->GetImageInfo(), GetWidth(), GetHeight())) ++End;
      // A strip pays from two tiles on. A lone tile, or a run that AddPlainRun refused with 0,
      // adds the picture at i in the ordinary way, and the next round looks for a run again from i
      // + 1.
      if (End - i > 1) {
        if (const int Added = AddPlainRun(i, End)) {
          i += Added;
          continue;
        }
      }
      AppendImageInfo(FImageInfo->At(i)->GetImageInfo());
      // Adding has woken the bitmap by asking for its handle, so it is put to rest again.
      FImageInfo->At(i)->GetImageInfo()->GetImage()->Dormant();
      ++i;
    }
  } catch (...) {
    // The flag is reset on failure too; left standing, it would stop later additions from reaching
    // the collection.
    FRebuilding = false;
    EndUpdate(false);
    throw;
  }
  FRebuilding = false;
  EndUpdate(true);
}

// The opposite of RebuildNativeList: what the collection held is dropped and read back from the
// native list. That list knows masks but no mask colours, hence clNone.
void TcxImageList::RebuildImageInfo() {
  FImageInfo->BeginUpdate();
  FImageInfo->Clear();
  for (int i = 0; i < GetCount(); ++i) {
    TOwned<TBitmap> image(CreateSizedBitmap(GetWidth(), GetHeight(), pf32bit));
    TOwned<TBitmap> mask(CreateSizedBitmap(GetWidth(), GetHeight(), pf1bit));
    ImageInfoAt(GetHandle(), i, image.get(), mask.get());
    FImageInfo->AddInfo(image.get(), mask.get(), clNone);
  }
  FImageInfo->EndUpdate();
}

// Not the component's Left and Top: the design position goes as "DesignInfo".
void TcxImageList::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty("FormatVersion", Bind(this, &TcxImageList::ReadFormatVersion),
                        Bind(this, &TcxImageList::WriteFormatVersion), true);
  // Offered while reading and without a writer, so old streams still load but are not produced
  // again.
  if (GetComponentState().Contains(csReading))
    Filer->DefineBinaryProperty("Bitmap", Bind(this, &TcxImageList::ReadOldBitmap), nullptr, false);
  auto* ancestor = dynamic_cast<TcxImageList*>(Filer->GetAncestor());
  Filer->DefineProperty("DesignInfo", Bind(this, &TcxImageList::ReadDesignInfo),
                        Bind(this, &TcxImageList::WriteDesignInfo),
                        !ancestor || ancestor->GetDesignInfo() != GetDesignInfo());
  // An inherited form stores its pictures only where they differ from the ancestor's; without an
  // ancestor, whenever there are some.
  const bool imagesDiffer = ancestor ? !ImageListsEqual(ancestor, this) : GetCount() > 0;
  Filer->DefineProperty("ImageInfo", Bind(this, &TcxImageList::ReadImageInfo),
                        Bind(this, &TcxImageList::WriteImageInfo), imagesDiffer);
}

void TcxImageList::ReadFormatVersion(TReader* Reader) { FFormatVersion = Reader->ReadInteger(); }

void TcxImageList::WriteFormatVersion(TWriter* Writer) {
  FFormatVersion = 1;
  Writer->WriteInteger(FFormatVersion);
}

void TcxImageList::ReadDesignInfo(TReader* Reader) { SetDesignInfo(Reader->ReadInteger()); }

void TcxImageList::WriteDesignInfo(TWriter* Writer) { Writer->WriteInteger(GetDesignInfo()); }

void TcxImageList::ReadImageInfo(TReader* Reader) {
  Reader->CheckValue(vaCollection);
  Reader->ReadCollection(FImageInfo.get());
  // Reading has filled just the collection. The native list, which gives the count and the
  // indexes, must follow before the pictures can be drawn.
  RebuildNativeList();
}

void TcxImageList::WriteImageInfo(TWriter* Writer) { Writer->WriteCollection(FImageInfo.get()); }

// A whole native list from an older stream: the collection mirrors it. Only then:
// a collection read from "ImageInfo" keeps its own images and mask colours.
void TcxImageList::ReadOldBitmap(TStream* Stream) {
  ReadData(Stream);
  RebuildImageInfo();
}

// ---------------------------------------------------------------- free routines

void AttachImageList(TCustomImageList* Value, TCustomImageList*& Field, TChangeLink* ChangeLink, TComponent* Notifier) {
  if (Value == Field) return;
  if (Field) {
    // The old list is released before Field changes, or it would go on notifying an owner that no
    // longer uses it.
    if (Notifier) Field->RemoveFreeNotification(Notifier);
    if (ChangeLink) Field->UnRegisterChanges(ChangeLink);
  }
  // Field is set before the link is told, so a handler that looks at it finds the new list.
  Field = Value;
  if (Value) {
    if (ChangeLink) Value->RegisterChanges(ChangeLink);
    if (Notifier) Value->FreeNotification(Notifier);
  }
  // Told also when the list goes (the link then has no sender to pass).
  if (ChangeLink) {
    if (ChangeLink->GetSender())
      ChangeLink->Change();
    else
      ChangeLink->OnChange(nullptr);
  }
}

// Accepts a null list and negative indexes such as -1, answering false for both.
bool IsImageIndexValid(TCustomImageList* Images, int Index) {
  return Images && Index >= 0 && Index < Images->GetCount();
}

bool ImageListsEqual(TCustomImageList* A, TCustomImageList* B) {
  // Two null lists are equal, a null and a real one are not.
  if (!A || !B) return A == B;
  if (A->GetCount() != B->GetCount()) return false;
  // Two empty lists count as equal whatever their picture sizes. The count goes first because it
  // is cheap, while the last step writes both lists out in full to compare their bytes.
  if (A->GetCount() == 0) return true;
  return A->SaveToBytes() == B->SaveToBytes();
}
