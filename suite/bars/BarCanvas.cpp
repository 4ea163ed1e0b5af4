/*
 * Supplies the bar library's drawing surface and two groups of manager settings that decide how
 * bars look. The canvas wraps a private TCanvas and can be redirected for a while to a device
 * context or to another canvas; redirections nest on a stack, so each push is undone by one
 * PopState, last in first out. The settings objects hold the background bitmaps and the image
 * lists with their display flags. The image lists are not owned: each is watched through its own
 * change link, and one shared free notificator clears the references when a list is destroyed.
 */
#include "suite/bars/BarCanvas.h"

#include "framework/Bitmap.h"
#include "framework/Colors.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/common/cxImageList.h"

TPersistent* TdxBarPersistent::GetOwner() const { return FBarManager; }

// ---- TdxBarCanvas

TdxBarCanvas::TdxBarCanvas() : TcxCanvas(nullptr), FOwnCanvas(TCanvas::Create()) { SetCanvas(FOwnCanvas.get()); }

// Redirections still open are undone first, so every pushed DC gets its saved state back.
TdxBarCanvas::~TdxBarCanvas() {
  while (!FStates.empty()) PopState();
  // Members die before the base class part, so the base must let go of FOwnCanvas here or it would
  // keep a dangling pointer during its own destruction.
  SetCanvas(nullptr);
}

// The DC stays the caller's: it is saved and later restored, never released, so it must remain
// valid until the matching PopState.
void TdxBarCanvas::PushDC(HDC DC) {
  // A null PreviousCanvas marks the entry as a DC redirection; PopState chooses its branch by it.
  TState S{nullptr, nullptr, DC, 0};
  // With no handle yet there is no drawing state to keep, and PreviousDC stays null. Otherwise the
  // state is pushed while the old handle is still in place.
  if (GetCanvas()->HandleAllocated()) {
    TcxCanvas::PushState();
    S.PreviousDC = GetCanvas()->GetHandle();
  }
  // Saved before the canvas touches the DC, so RestoreDC can bring back what the caller had
  // selected.
  S.SavedDC = SaveDC(DC);
  FStates.push_back(S);
  AdoptDCObjects(DC);
  GetCanvas()->SetHandle(DC);
}

void TdxBarCanvas::PushCanvas(TCanvas* Canvas) {
  // The current canvas is non-null from constructor to destructor, which is what tells this entry
  // from one made by PushDC.
  FStates.push_back(TState{GetCanvas(), nullptr, nullptr, 0});
  SetCanvas(Canvas);
  // The clip region and state are pushed after the switch, so they belong to the new canvas;
  // PopState takes them off in reverse order before switching back.
  PushClipRegion();
  TcxCanvas::PushState();
}

// Undoes the latest PushDC or PushCanvas; with nothing pushed it does nothing.
void TdxBarCanvas::PopState() {
  if (FStates.empty()) return;
  TState S = FStates.back();
  FStates.pop_back();
  if (S.PreviousCanvas) {
    TcxCanvas::PopState();
    PopClipRegion();
    SetCanvas(S.PreviousCanvas);
    return;
  }
  // The canvas moves off the DC before RestoreDC changes the objects selected in it. Passing the
  // saved index also drops any SaveDC levels left above it.
  GetCanvas()->SetHandle(S.PreviousDC);
  RestoreDC(S.DC, S.SavedDC);
  // Mirrors the test in PushDC: a state was pushed only if there was an earlier handle, and it can
  // be popped only once that handle is back.
  if (GetCanvas()->HandleAllocated()) TcxCanvas::PopState();
}

// ---- TdxBarBackgrounds

SONVELT_PUBLISHED(TdxBarBackgrounds, P) {
  P.Object("Bar", &TdxBarBackgrounds::GetBar);
  P.Object("SubMenu", &TdxBarBackgrounds::GetSubMenu);
}

TdxBarBackgrounds::TdxBarBackgrounds(TdxBarManager* ABarManager)
    : TdxBarPersistent(ABarManager), FBar(TBitmap::Create()), FSubMenu(TBitmap::Create()) {
  FBar->OnChange = Bind(this, &TdxBarBackgrounds::BarChanged);
}

void TdxBarBackgrounds::BarChanged(TObject* Sender) {
  // The bitmap changed in place (loaded, resized, drawn on): the bars repaint.
  if (TdxBarManager* M = GetBarManager(); M && !M->IsLoading() && !M->IsDestroying()) M->StyleChanged();
}

TdxBarBackgrounds::~TdxBarBackgrounds() = default;

void TdxBarBackgrounds::Assign(TPersistent* Source) {
  if (auto* B = dynamic_cast<TdxBarBackgrounds*>(Source)) {
    SetBar(B->GetBar());
    SetSubMenu(B->GetSubMenu());
    return;
  }
  TdxBarPersistent::Assign(Source);
}

void TdxBarBackgrounds::SetBar(TBitmap* Value) {
  // Read before the assignment overwrites it. Assigning null to an already empty bitmap changes
  // nothing and skips StyleChanged, while null over a filled bitmap still reports the change.
  bool WasEmpty = FBar->GetEmpty();
  AssignBitmapQuietly(FBar.get(), Value);
  if ((Value || !WasEmpty) && GetBarManager()) GetBarManager()->StyleChanged();
}

void TdxBarBackgrounds::SetSubMenu(TBitmap* Value) { FSubMenu->Assign(Value); }

// ---- TdxBarImageOptions

SONVELT_PUBLISHED(TdxBarImageOptions, P) {
  P.Boolean("CacheGlyphs", &TdxBarImageOptions::GetCacheGlyphs, &TdxBarImageOptions::SetCacheGlyphs).Default(true);
  P.Component("DisabledImages", &TdxBarImageOptions::GetDisabledImages, &TdxBarImageOptions::SetDisabledImages);
  P.Component("DisabledLargeImages", &TdxBarImageOptions::GetDisabledLargeImages,
              &TdxBarImageOptions::SetDisabledLargeImages);
  P.Component("HotImages", &TdxBarImageOptions::GetHotImages, &TdxBarImageOptions::SetHotImages);
  P.Integer("ImageListBkColor", &TdxBarImageOptions::GetImageListBkColor, &TdxBarImageOptions::SetImageListBkColor)
      .Idents(ColorToIdent, IdentToColor)
      .Default(0xFF00FF);
  P.Component("Images", &TdxBarImageOptions::GetImages, &TdxBarImageOptions::SetImages);
  P.Component("LargeImages", &TdxBarImageOptions::GetLargeImages, &TdxBarImageOptions::SetLargeImages);
  P.Boolean("LargeIcons", &TdxBarImageOptions::GetLargeIcons, &TdxBarImageOptions::SetLargeIcons).Default(false);
  P.Boolean("MakeDisabledImagesFaded", &TdxBarImageOptions::GetMakeDisabledImagesFaded,
            &TdxBarImageOptions::SetMakeDisabledImagesFaded)
      .Default(false);
  P.Boolean("SmoothGlyphs", &TdxBarImageOptions::GetSmoothGlyphs, &TdxBarImageOptions::SetSmoothGlyphs).Default(false);
  P.Boolean("StretchGlyphs", &TdxBarImageOptions::GetStretchGlyphs, &TdxBarImageOptions::SetStretchGlyphs)
      .Default(true);
  P.Boolean("UseLargeImagesForLargeIcons", &TdxBarImageOptions::GetUseLargeImagesForLargeIcons,
            &TdxBarImageOptions::SetUseLargeImagesForLargeIcons)
      .Default(false);
  P.Boolean("UseLeftBottomPixelAsTransparent", &TdxBarImageOptions::GetUseLeftBottomPixelAsTransparent,
            &TdxBarImageOptions::SetUseLeftBottomPixelAsTransparent)
      .Default(true);
}

TdxBarImageOptions::TdxBarImageOptions(TdxBarManager* ABarManager)
    : TdxBarPersistent(ABarManager),
      FImagesLink(TChangeLink::Create()),
      FLargeImagesLink(TChangeLink::Create()),
      FHotImagesLink(TChangeLink::Create()),
      FDisabledImagesLink(TChangeLink::Create()),
      FDisabledLargeImagesLink(TChangeLink::Create()),
      FFreeNotificator(TcxFreeNotificator::Create(nullptr)) {
  FFreeNotificator->OnFreeNotification = Bind(this, &TdxBarImageOptions::ImageListFreed);
  UpdateGlyphSize();
}

TdxBarImageOptions::~TdxBarImageOptions() {
  // Leave every list first, so none calls back into a half-destroyed object.
  for (TCustomImageList** Field : {&FDisabledImages, &FDisabledLargeImages, &FHotImages, &FLargeImages, &FImages}) {
    // Finds the link by the field's address, not by the list it holds, because one list may be
    // assigned to several properties and each registered its own link.
    TChangeLink* Link = Field == &FDisabledImages        ? FDisabledImagesLink.get()
                        : Field == &FDisabledLargeImages ? FDisabledLargeImagesLink.get()
                        : Field == &FHotImages           ? FHotImagesLink.get()
                        : Field == &FLargeImages         ? FLargeImagesLink.get()
                                                         : FImagesLink.get();
    if (*Field) {
      (*Field)->UnRegisterChanges(Link);
      (*Field)->RemoveFreeNotification(FFreeNotificator.get());
      *Field = nullptr;
    }
  }
}

// The image lists are passed on as references, so both objects end up using the same lists. The
// smooth and stretch flags are written straight to their fields and send no notification of their
// own.
void TdxBarImageOptions::Assign(TPersistent* Source) {
  auto* O = dynamic_cast<TdxBarImageOptions*>(Source);
  if (!O) {
    TdxBarPersistent::Assign(Source);
    return;
  }
  SetDisabledImages(O->GetDisabledImages());
  SetDisabledLargeImages(O->GetDisabledLargeImages());
  SetHotImages(O->GetHotImages());
  SetImageListBkColor(O->GetImageListBkColor());
  SetImages(O->GetImages());
  SetLargeImages(O->GetLargeImages());
  SetLargeIcons(O->GetLargeIcons());
  SetMakeDisabledImagesFaded(O->GetMakeDisabledImagesFaded());
  FSmoothGlyphs = O->FSmoothGlyphs;
  FStretchGlyphs = O->FStretchGlyphs;
  SetUseLargeImagesForLargeIcons(O->GetUseLargeImagesForLargeIcons());
  SetUseLeftBottomPixelAsTransparent(O->GetUseLeftBottomPixelAsTransparent());
}

void TdxBarImageOptions::AttachList(TCustomImageList* Value, TCustomImageList*& Field, TChangeLink* ChangeLink) {
  AttachImageList(Value, Field, ChangeLink, FFreeNotificator.get());
}

void TdxBarImageOptions::SetDisabledImages(TCustomImageList* Value) {
  AttachList(Value, FDisabledImages, FDisabledImagesLink.get());
}
void TdxBarImageOptions::SetDisabledLargeImages(TCustomImageList* Value) {
  AttachList(Value, FDisabledLargeImages, FDisabledLargeImagesLink.get());
}
void TdxBarImageOptions::SetHotImages(TCustomImageList* Value) { AttachList(Value, FHotImages, FHotImagesLink.get()); }
void TdxBarImageOptions::SetImages(TCustomImageList* Value) { AttachList(Value, FImages, FImagesLink.get()); }

// Assigning the same list skips the attaching, but the large icon update still runs when both
// flags are set, since the glyph size then depends on this list's width.
void TdxBarImageOptions::SetLargeImages(TCustomImageList* Value) {
  if (Value != FLargeImages) AttachList(Value, FLargeImages, FLargeImagesLink.get());
  if (FLargeIcons && FUseLargeImagesForLargeIcons) OnLargeIconsChanged();
}

void TdxBarImageOptions::SetImageListBkColor(TColor Value) {
  if (FImageListBkColor == Value) return;
  FImageListBkColor = Value;
  NotifyChanged();
}

void TdxBarImageOptions::SetLargeIcons(bool Value) {
  if (FLargeIcons == Value) return;
  FLargeIcons = Value;
  OnLargeIconsChanged();
}

void TdxBarImageOptions::SetMakeDisabledImagesFaded(bool Value) {
  if (FMakeDisabledImagesFaded == Value) return;
  FMakeDisabledImagesFaded = Value;
  NotifyChanged();
}

void TdxBarImageOptions::SetUseLargeImagesForLargeIcons(bool Value) {
  if (FUseLargeImagesForLargeIcons == Value) return;
  FUseLargeImagesForLargeIcons = Value;
  NotifyChanged();
}

void TdxBarImageOptions::SetUseLeftBottomPixelAsTransparent(bool Value) {
  if (FUseLeftBottomPixelAsTransparent == Value) return;
  FUseLeftBottomPixelAsTransparent = Value;
  NotifyChanged();
}

// True while at least one assigned list is still being read from its stream; unassigned lists are
// skipped.
bool TdxBarImageOptions::IsLoading() const {
  for (TCustomImageList* L : {FDisabledImages, FDisabledLargeImages, FHotImages, FImages, FLargeImages})
    if (L && L->GetComponentState().Contains(csLoading)) return true;
  return false;
}

// Small icons give 16. Large icons give 32, or the large list's width when that list is in use: a
// list 48 wide gives 48. The width is read without a null check, so UsesLargeImageList must be
// true only while FLargeImages is set.
void TdxBarImageOptions::UpdateGlyphSize() {
  if (!FLargeIcons)
    FGlyphSize = 16;
  else
    FGlyphSize = UsesLargeImageList() ? FLargeImages->GetWidth() : 32;
}

// The tests are independent, with no else, because the dying list may fill several properties and
// each of them must be cleared.
void TdxBarImageOptions::ImageListFreed(TObject* Sender, TComponent* Component) {
  if (Component == FDisabledLargeImages) SetDisabledLargeImages(nullptr);
  if (Component == FDisabledImages) SetDisabledImages(nullptr);
  if (Component == FHotImages) SetHotImages(nullptr);
  if (Component == FImages) SetImages(nullptr);
  if (Component == FLargeImages) SetLargeImages(nullptr);
}
