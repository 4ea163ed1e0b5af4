/*
 * Implements the base behaviour of a control that shows one item link in a bar window: measuring,
 * painting, hot tracking, clicking and reacting to item changes. Construction finishes in
 * AfterConstruction, which builds the draw parameters and view info that the other methods share.
 * Width and Height refresh those parameters under the item's font before they measure, and Paint
 * refreshes them in full before it draws. Change notifications either repaint the item or have the
 * window rebuild its layout. A click passes from Click through ClickControl to ExecuteClick, with
 * liveness guards between the steps because handlers can free the control. The rendered glyph is
 * cached apart from the widths measured per view level.
 */
#include "suite/bars/BarItemControl.h"

#include <algorithm>
#include <exception>

#include "framework/Action.h"
#include "framework/Bitmap.h"
#include "framework/Exceptions.h"
#include "framework/Font.h"
#include "framework/ImageList.h"
#include "suite/bars/BarAccessibility.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteException.h"
#include "suite/common/cxBitmap.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "suite/common/cxImageDrawing.h"

// ---- TdxBarItemControlDrawParams

void TdxBarItemControlDrawParams::SetViewSize(int Value) {
  // A new size drops the rendered glyph but keeps the width cache. CalcWidthForViewLevel changes
  // the size while that cache is being filled, so clearing it here would throw away the widths
  // already found for other levels.
  if (FViewSize == Value) return;
  FViewSize = Value;
  if (Control) Control->InvalidateGlyphCache(false);
}

// ---- TdxCachedImageOptions

TdxCachedImageOptions::TdxCachedImageOptions() : FBitmap(TcxBitmap::Create(0, 0, pf32bit)) {}

TdxCachedImageOptions::~TdxCachedImageOptions() = default;

// A glyph bitmap takes precedence over the image list; without one, the cache must have been
// rendered from the same list and not from a bitmap. Only pointers and the draw mode are compared,
// so a picture that changes in place needs Invalidate, and the size is checked apart in FitsSize.
bool TdxCachedImageOptions::IsValidFor(int DrawMode, TBitmap* Glyph, TCustomImageList* ImageList) const {
  if (!FValid || FDrawMode != DrawMode || FBitmap->GetEmpty()) return false;
  return Glyph ? FGlyph == Glyph : FImageList == ImageList && !FGlyph;
}

void TdxCachedImageOptions::Render(HDC DC, const RECT& R, TBitmap* Glyph, int ImageIndex, TCustomImageList* ImageList,
                                   int DrawMode, HBRUSH Brush, TColor TransparentColor,
                                   bool UseLeftBottomPixelAsTransparent) {
  (void)DC, (void)Brush;
  int W = R.right - R.left, H = R.bottom - R.top;
  // Cleared first, so an empty rectangle or an exception on the way leaves no stale picture marked
  // as usable.
  FValid = false;
  if (W <= 0 || H <= 0) return;
  // A shadowed glyph reaches one pixel past the rectangle on every side, so the
  // cache holds a one-pixel margin around it.
  const int M = CacheMargin;
  // The glyph is drawn once over black and once over white; the two give its
  // colours and how opaque every pixel is, so the cache blends over any background.
  // A bar of like buttons renders many glyphs of one size: the two surfaces are
  // kept from one to the next.
  TcxBitmap* OnBlack = EnsureScratchBitmap(sbOnBlack, W + 2 * M, H + 2 * M);
  TcxBitmap* OnWhite = EnsureScratchBitmap(sbOnWhite, W + 2 * M, H + 2 * M);
  // For a 16 by 16 glyph the surfaces are 18 by 18 and the image lies from 1 to 17 on both axes.
  RECT All{0, 0, W + 2 * M, H + 2 * M}, Image{M, M, M + W, M + H};
  FillRect(OnWhite->GetCanvas()->GetHandle(), &All, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(OnBlack->GetCanvas()->GetHandle(), &All, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (TcxBitmap* B : {OnBlack, OnWhite})
    PaintImageWithState(B->GetCanvas()->GetHandle(), Image, All, Glyph, ImageList, ImageIndex,
                        static_cast<TcxStateImageMode>(DrawMode), false, nullptr, TransparentColor,
                        UseLeftBottomPixelAsTransparent);
  TcxPixels Black = OnBlack->ReadPixels(), White = OnWhite->ReadPixels(), Result(Black.size());
  for (size_t I = 0; I < Black.size(); ++I) {
    auto Channel = [](std::uint32_t P, int Shift) { return static_cast<int>((P >> Shift) & 0xFF); };
    // Over black a channel holds colour times opacity; over white the uncovered share of 255 is
    // added, so the difference is 255 minus the opacity. A pixel reading 128 over black and 255
    // over white gives 255 - 127 = 128, about half opaque. One channel is enough because the added
    // share is the same in all three, and the clamp catches pixels that do not follow a plain
    // blend.
    int Alpha = 255 - (Channel(White[I], 16) - Channel(Black[I], 16));
    Alpha = std::clamp(Alpha, 0, 255);
    // Over black the pixel is already the colour times its opacity.
    Result[I] = (static_cast<std::uint32_t>(Alpha) << 24) | (Black[I] & 0x00FFFFFF);
  }
  FBitmap->SetSize(W + 2 * M, H + 2 * M);
  FBitmap->WritePixels(Result);
  // The keys that IsValidFor compares are recorded once the pixels are in place, and FValid is set
  // last.
  FDrawMode = DrawMode;
  FImageList = ImageList;
  FGlyph = Glyph;
  FValid = true;
}

// The bitmap includes the margin on both sides, so a rectangle 16 wide needs a bitmap 18 wide.
bool TdxCachedImageOptions::FitsSize(const RECT& R) const {
  return FBitmap->GetWidth() == R.right - R.left + 2 * CacheMargin &&
         FBitmap->GetHeight() == R.bottom - R.top + 2 * CacheMargin;
}

void TdxCachedImageOptions::Draw(HDC DC, const RECT& R, const RECT& Bounds) const {
  if (!FValid) return;
  // R gives only the position; the extent comes from the bitmap, so the picture is not stretched
  // when R has another size.
  RECT Picture{R.left - CacheMargin, R.top - CacheMargin, 0, 0};
  Picture.right = Picture.left + FBitmap->GetWidth();
  Picture.bottom = Picture.top + FBitmap->GetHeight();
  RECT Shown;
  // Only the part inside Bounds is blended, and the source offset moves along with it. With R.left
  // 10 the picture starts at 9; if Bounds starts at 12, copying begins at source column 3.
  if (!IntersectRect(&Shown, &Picture, &Bounds)) return;
  // AC_SRC_ALPHA expects colours already multiplied by their opacity, which is the form Render
  // stores.
  BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  int W = Shown.right - Shown.left, H = Shown.bottom - Shown.top;
  GdiAlphaBlend(DC, Shown.left, Shown.top, W, H, FBitmap->GetCanvas()->GetHandle(), Shown.left - Picture.left,
                Shown.top - Picture.top, W, H, Blend);
}

// ---- TdxBarItemControlViewInfo

TdxBarItemControlViewInfo::TdxBarItemControlViewInfo(TdxBarItemControl* AControl) : FControl(AControl) {
  // These calls are virtual on the control, so the view info must be created after the control's
  // constructors have run.
  FAllowedViewLevels = AControl->PermittedViewLevels();
  FMinPossibleViewLevel = static_cast<TdxBarItemViewLevel>(HighestViewLevel(AControl->CheckedPossibleViewLevels()));
  // When the highest permitted level is the large icon with text, button groups use the value
  // derived from the possible levels instead.
  int ForGroup = HighestViewLevel(FAllowedViewLevels);
  FViewLevelForButtonGroup =
      ForGroup == ivlLargeIconWithText ? FMinPossibleViewLevel : static_cast<TdxBarItemViewLevel>(ForGroup);
  ClearWidthCache();
  if (TCustomdxBarControl* Parent = AControl->GetParent()) Parent->GetViewInfo()->AddItemControlViewInfo(this);
}

TdxBarItemControlViewInfo::~TdxBarItemControlViewInfo() {
  // Undoes the registration made in the constructor. It reaches the window through the control, so
  // the control must still be intact; a window being destroyed is left alone.
  TCustomdxBarControl* Parent = FControl->GetParent();
  if (Parent && !Parent->IsBeingDestroyed()) Parent->GetViewInfo()->RemoveItemControlViewInfo(this);
}

TdxBarItemAlign TdxBarItemControlViewInfo::GetAlign() const { return ItemAlignOf(FControl->LinkedItem()); }

bool TdxBarItemControlViewInfo::GetDistributed() const {
  TdxBarItemLink* Link = FControl->GetItemLink();
  return Link && Link->GetDistributed();
}

TdxBarItemPosition TdxBarItemControlViewInfo::GetPosition() const {
  // A control without a link counts as beginning a new row.
  TdxBarItemLink* Link = FControl->GetItemLink();
  return Link ? Link->GetPosition() : ipBeginsNewRow;
}

bool TdxBarItemControlViewInfo::GetBeginGroup() const {
  TdxBarItemLink* Link = FControl->GetItemLink();
  return Link && Link->GetBeginGroup();
}

TdxBarButtonGroupPosition TdxBarItemControlViewInfo::GetButtonGroupPosition() const {
  TdxBarItemLink* Link = FControl->GetItemLink();
  // The link's group setting counts only if the control itself allows grouping.
  return Link && FControl->AllowsButtonGroup() ? Link->GetButtonGroup() : bgpNone;
}

int TdxBarItemControlViewInfo::WidthForViewLevel(TdxBarItemViewLevel Level) {
  // The range test comes first and also protects the array index below.
  if (Level > ivlControlOnly || !FAllowedViewLevels.Contains(Level))
    throw EdxException("Testing! The level is not allowed");
  TWidthCacheEntry& Entry = FWidthCache[Level];
  // Widths are measured on first demand and kept until ClearWidthCache. Valid is set after
  // measuring, so an exception leaves the entry to be tried again.
  if (!Entry.Valid) {
    Entry.Width = FControl->CalcWidthForViewLevel(Level);
    Entry.Valid = true;
  }
  return Entry.Width;
}

void TdxBarItemControlViewInfo::ClearWidthCache() {
  for (TWidthCacheEntry& Entry : FWidthCache) Entry = TWidthCacheEntry{};
}

// ---- TdxBarItemControl: life

TdxBarItemControl::TdxBarItemControl(TdxBarItemLink* ALink)
    : FCachedImageOptions(TdxCachedImageOptions::Create()), FItemLink(ALink) {
  // The window is taken from the link once. Without a link there is neither window nor item, so
  // methods here test FParent before using it.
  FParent = ALink ? ALink->GetBarControl() : nullptr;
}

void TdxBarItemControl::AfterConstruction() {
  // The class choices below are virtual and would not reach a subclass from the base constructor,
  // hence this second stage.
  TcxIUnknownObject::AfterConstruction();
  FDrawParams.reset(DrawParamsClass().Create(this));
  FViewInfo.reset(ViewInfoClass().Create(this));
  // Must precede UpdateDrawParams: that passes TextSize to the painter, and TextSize may return
  // the FTextHeight computed here.
  UpdateCachedValues();
  FHotPartIndex = -1;
  UpdateDrawParams(true);
  if (FParent) FViewInfo->SetViewLevel(static_cast<TdxBarItemViewLevel>(FParent->InitialViewLevel(this)));
}

void TdxBarItemControl::BeforeDestruction() {
  // The navigation controller may still point at the helper.
  if (FAccessibilityHelper) FAccessibilityHelper->NoteOwnerDestroyed();
  FAccessibilityHelper.reset();
  // The fader, the manager's selection and its hint record may still refer to this control, so
  // they are told to let go before it disappears.
  if (TdxFader* F = Fader()) F->StopFading(this, true);
  TdxBarManager* M = LinkManager();
  if (M && M->GetSelectedItemControl() == this) M->StoreSelectedItemControl(nullptr);
  if (M) M->ForgetHintObject(this);
  // The link has forgotten this control by now: the window's selection is this
  // control when it is this control's link.
  bool Selected = FParent && !FParent->IsBeingDestroyed() &&
                  (FItemLink ? FParent->GetSelectedLink() == FItemLink : FParent->SelectedItemControl() == this);
  if (M && !M->IsDestroying() && Selected && !M->IsCustomizingOrDesigning()) {
    // A link that is no longer shown loses the selection altogether. One that is still shown stays
    // the selected link, and only the control behind it changes to none.
    if (!FItemLink || FItemLink->ShownIndex() == -1)
      FParent->SetSelectedLink(nullptr);
    else
      FParent->ChangeSelectedControl(nullptr);
  }
  TcxIUnknownObject::BeforeDestruction();
}

TdxBarItemControl::~TdxBarItemControl() {
  FreeGDIHandle(reinterpret_cast<HGDIOBJ&>(FStyleBrush));
  ClearLinksToObject(this);
  // The view info unregisters from the window through this control, so it is released here while
  // FParent can still be read.
  FViewInfo.reset();
  FCachedImageOptions.reset();
  FDrawParams.reset();
}

// ---- accessors

TdxBarItem* TdxBarItemControl::LinkedItem() const { return FItemLink ? FItemLink->GetItem() : nullptr; }

TdxBarManager* TdxBarItemControl::LinkManager() const { return FItemLink ? FItemLink->GetBarManager() : nullptr; }

// The manager that owns the item, which can differ from LinkManager, the one that owns the link.
// IsOwnItem compares the two.
TdxBarManager* TdxBarItemControl::ItemManager() const {
  TdxBarItem* Item = LinkedItem();
  return Item ? Item->GetBarManager() : nullptr;
}

TdxBarSubMenuControl* TdxBarItemControl::SubMenuParent() const { return dynamic_cast<TdxBarSubMenuControl*>(FParent); }

TdxBarPainter* TdxBarItemControl::GetPainter() const { return FParent ? FParent->GetPainter() : nullptr; }

void TdxBarItemControl::ItemBounds(RECT& R) const { R = ItemBounds(); }

RECT TdxBarItemControl::ItemBounds() const { return FItemLink ? FItemLink->GetItemRect() : RECT{0, 0, 0, 0}; }

TcxCanvas* TdxBarItemControl::PaintCanvas() const {
  // During Paint this is the canvas being painted on, so font changes and measurements go to the
  // same place as the drawing.
  if (FActiveCanvas) return FActiveCanvas;
  if (FParent && FParent->HandleAllocated()) return FParent->GetPaintCanvas();
  // Before its window exists a control measures on the screen in the window's font.
  TcxCanvas* Screen = SharedScreenCanvas();
  if (FParent && FParent->ItemFont()) Screen->AssignFontObject(FParent->ItemFont());
  return Screen;
}

HBRUSH TdxBarItemControl::BackgroundBrush() const {
  // The item's own colour wins; FStyleBrush is null when the item has none, and the window's
  // background shows.
  if (FStyleBrush) return FStyleBrush;
  return FParent ? FParent->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

// Ownership moves with the exchange: the control frees whichever brush it holds in
// CalcCachedValues and in its destructor, so the caller becomes responsible for the one returned.
HBRUSH TdxBarItemControl::ExchangeStyleBrush(HBRUSH Brush) {
  HBRUSH Old = FStyleBrush;
  FStyleBrush = Brush;
  return Old;
}

// Returns -1 outside the item, the index of the first part that contains the point, or 100 when
// the point is inside the item but in none of its parts. Callers must not take 100 for an index
// into the part list; PartRect answers an index out of range with an empty rectangle.
int TdxBarItemControl::PartAtPoint(POINT P) const {
  RECT R = ItemBounds();
  if (!PtInRect(&R, P)) return -1;
  for (size_t I = 0; I < FPartRects.size(); ++I)
    if (PtInRect(&FPartRects[I], P)) return static_cast<int>(I);
  return 100;
}

RECT TdxBarItemControl::PartRect(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FPartRects.size()) ? FPartRects[static_cast<size_t>(Index)]
                                                                   : RECT{0, 0, 0, 0};
}

void TdxBarItemControl::SetPressed(bool Value) {
  if (FPressed == Value) return;
  FPressed = Value;
  PressedChanged();
}

// ---- fading and hints

void TdxBarItemControl::BuildFadeImages(TBitmap*& FadeOutBitmap, TBitmap*& FadeInBitmap, int& FadeInFrames,
                                        int& FadeInDelay, int& FadeOutFrames, int& FadeOutDelay) {
  (void)FadeOutBitmap, (void)FadeInBitmap, (void)FadeInFrames, (void)FadeInDelay, (void)FadeOutFrames,
      (void)FadeOutDelay;
}

TdxFader* TdxBarItemControl::Fader() const { return FParent ? FParent->Fader() : nullptr; }

bool TdxBarItemControl::FadingAvailable() const {
  TdxBarPainter* P = GetPainter();
  return Fader() && P && P->SupportsFadingInterface();
}

// Returns false with Cancelled false when there is no occasion for a hint: the window is active,
// has no handle, or the cursor is no longer over this control. Cancelled becomes true only when
// the item's action refuses the hint.
bool TdxBarItemControl::GetHintInfo(bool& Cancelled, std::string& HintText, std::string& ShortCutText) {
  Cancelled = false;
  HintText.clear();
  ShortCutText.clear();
  if (!FParent || FParent->IsActive() || !FParent->HandleAllocated()) return false;
  POINT Cursor;
  GetCursorPos(&Cursor);
  if (FParent->ItemControlAtPos(FParent->ScreenPointToClient(Cursor)) != this) return false;
  std::string Hint = ControlHintText();
  // Only the part before the bar character is shown: "Save|Writes the file" gives "Save". Without
  // one, find returns npos and substr keeps the whole text.
  HintText = Hint.substr(0, Hint.find('|'));
  ShortCutText = ShortCutCaptionSuffix(ShortCut());
  TdxBarItem* Item = LinkedItem();
  if (auto* Action = Item ? dynamic_cast<TCustomAction*>(Item->GetAction()) : nullptr;
      Action && !Action->DoHint(HintText)) {
    Cancelled = true;
    return false;
  }
  return true;
}

TdxBarCustomHintViewInfo* TdxBarItemControl::CreateHintViewInfo(const std::string& Text, const std::string& Suffix) {
  TdxBarItem* Item = LinkedItem();
  return FParent ? FParent->CreateHintViewInfo(Text, Suffix, Item ? Item->GetScreenTip() : nullptr) : nullptr;
}

POINT TdxBarItemControl::CalcHintPosition(POINT Cursor, int Height) {
  return FParent ? FParent->CalcHintPosition(ItemBounds(), Cursor, Height) : Cursor;
}

// A control without an item counts as disabled, which also stops Click and hot tracking.
bool TdxBarItemControl::IsEnabled() const {
  TdxBarItem* Item = LinkedItem();
  return Item && Item->GetEnabled();
}

// ---- notifications

void TdxBarItemControl::BeginGroupChanged() {
  if (FParent) FParent->Rebuild();
}

void TdxBarItemControl::CaptionChanged() {
  // A client-aligned control in a stretching window takes the width it is given, so a new caption
  // moves nothing and a repaint is enough. Bit 0x10 is the flag Width tests for the same purpose.
  if (ActualAlign() == iaClient && FParent && (FParent->BehaviorFlags() & 0x10))
    Repaint();
  else if (FParent)
    FParent->Rebuild();
}

void TdxBarItemControl::EnabledChanged() {
  if (FParent) {
    // The mouse is tracked again because the hot part depends on the enabled state. A control that
    // has just been disabled also gives up the selection.
    FParent->RetrackMouse();
    if (!IsEnabled() && FParent->SelectedItemControl() == this) FParent->SetSelectedLink(nullptr);
  }
  Repaint();
}

void TdxBarItemControl::GlyphChanged() {
  // The layout needs rebuilding only if the set of permitted levels changed or the glyph appeared
  // or vanished since the draw parameters were last filled. An item that loses its image, for
  // instance, may no longer be shown as a small icon alone. Swapping one picture for another under
  // the same levels and structure just repaints.
  bool Rebuild = !(PermittedViewLevels() == FViewInfo->GetAllowedViewLevels()) ||
                 (CalcViewStructure() & vsGlyph) != (FDrawParams->ViewStructure & vsGlyph);
  if (Rebuild && FParent)
    FParent->Rebuild();
  else
    Repaint();
}

void TdxBarItemControl::LargeGlyphChanged() {
  // At view size 0 the layout is the small one, so the change is ignored.
  if (FDrawParams->GetViewSize() == 0) return;
  if (PaintType() == 1)
    Repaint();
  else if (FParent)
    FParent->Rebuild();
}

void TdxBarItemControl::Recalc() {
  RefreshDrawParams();
  Repaint();
}

void TdxBarItemControl::PressedChanged() {
  // Pressing does not repaint here; releasing does.
  if (!FPressed) Repaint();
}

void TdxBarItemControl::VisibleChanged() {
  if (FParent) FParent->Rebuild();
}

void TdxBarItemControl::WidthChanged() {
  if (dynamic_cast<TdxBarControl*>(FParent)) FParent->Rebuild();
}

// ---- behaviour

bool TdxBarItemControl::IsOwnItem() const {
  TdxBarItem* Item = LinkedItem();
  return Item && Item->GetBarManager() == LinkManager();
}

bool TdxBarItemControl::CanSelect() const { return !IsForeignWhileCustomizing(); }

void TdxBarItemControl::TrackHotPart(POINT P) {
  // A disabled control drops its hot part at once, without fading or repainting.
  if (!IsEnabled()) {
    FHotPartIndex = -1;
    return;
  }
  int Part = PartAtPoint(P);
  if (Part == FHotPartIndex) return;
  int Old = FHotPartIndex;
  FHotPartIndex = Part;
  // Fading follows entry to and exit from the whole item; a move from one part to another just
  // repaints. Fader() is used unchecked, so CanFadeNow must be true only when there is one.
  if (CanFadeNow()) {
    if (Old == -1)
      Fader()->FadeIn(this);
    else if (Part == -1)
      Fader()->FadeOut(this);
  }
  Repaint();
}

void TdxBarItemControl::Click(bool ByMouse, char Key) {
  if (!IsEnabled()) return;
  // Kept in a local because this control may be gone when the window is checked below.
  TCustomdxBarControl* Parent = FParent;
  TcxObjectLinkGuard Alive(this);
  ClickControl(ByMouse, Key);
  // The click may have freed this control or its window (a handler that rebuilds
  // the bars): only a control its live window still shows goes on.
  if (!Alive.Alive() || !IsBarControlAlive(Parent)) return;
  TdxBarItemLinks* Links = Parent->GetItemLinks();
  // A window may show links besides its own (the buttons of an application menu).
  if (TdxBarItemLinks* Own = FItemLink ? FItemLink->GetOwnerLinks() : nullptr; Own && Own->GetBarControl() == Parent)
    Links = Own;
  bool Owned = false;
  // The control is sought by identity among the links' present controls, because a link may have
  // received a new control during ClickControl. If it is not found, the click ends here.
  for (int I = 0; Links && I < Links->GetCount() && !Owned; ++I) Owned = Links->GetLink(I)->GetControl() == this;
  if (Owned) ExecuteClick(ByMouse);
}

void TdxBarItemControl::ControlActivate(bool Immediately, bool ByMouse) {
  (void)Immediately, (void)ByMouse;
  FActive = true;
}

void TdxBarItemControl::ControlInactivate(bool Immediately, bool ByMouse) {
  (void)Immediately, (void)ByMouse;
  FActive = false;
}

void TdxBarItemControl::ClickControl(bool ByMouse, char Key) { (void)ByMouse, (void)Key; }

// Called through a replaceable pointer; ExecuteClick catches whatever the installed function
// throws.
void (*RegisterClickedLinkUse)(TdxBarItemLink* Link) = [](TdxBarItemLink* Link) { Link->RegisterUse(true); };

void TdxBarItemControl::ExecuteClick(bool ByMouse) {
  (void)ByMouse;
  TCustomdxBarControl* Parent = FParent;
  if (dynamic_cast<TdxBarButtonControl*>(this) && Parent && Parent->Kind() == bwkSubMenu) PlayMenuSound(1);
  // An entry copied into a container's menu or a mark popup stands for the link it
  // was copied from: that link lives on once the menu closes and frees the copy.
  TdxBarItemLink* Own = FItemLink;
  TdxBarItemLink* Source = Own ? Own->GetSourceLink() : nullptr;
  // What the click needs is read into locals up front, because closing the bar can free this
  // control and its link.
  TdxBarItem* Item = LinkedItem();
  bool Clickable = IsClickable(), Closes = ClosesMenusOnClick();
  // A failure to note the use must not stop the click: it is reported once the
  // click has run.
  std::exception_ptr NotingFailed;
  if (Closes) {
    try {
      if (Source) RegisterClickedLinkUse(Source);
      // The copy is noted too, but a link that is its own source is noted once.
      if (Own && Own != Source) RegisterClickedLinkUse(Own);
    } catch (...) {
      NotingFailed = std::current_exception();
    }
  }
  TcxObjectLinkGuard Self(this);
  // The pressed look is used only when the window stays on screen to show it: either the click
  // closes nothing or the parent keeps itself open.
  bool Unclick = UnclickNeeded() && (!Closes || ParentStaysOpen());
  if (Unclick) SetPressed(true);
  // The bar closes before the item's handler runs; from here on this control may be gone, so the
  // item is reached through the local.
  if (Closes && Parent) Parent->CloseBar();
  if (Clickable && Item) {
    TcxObjectLinkGuard ItemAlive(Item);
    // Source is attached to the item for the duration of DoClick and removed afterwards if the
    // item survived its own handler.
    SetItemClickLink(Item, Source);
    Item->DoClick();
    if (ItemAlive.Alive()) SetItemClickLink(Item, nullptr);
  }
  if (Unclick && Self.Alive()) SetPressed(false);
  if (NotingFailed) {
    try {
      // Thrown again so that ReportException runs inside a handler with the original exception
      // current.
      std::rethrow_exception(NotingFailed);
    } catch (...) {
      ReportException(nullptr);
    }
  }
}

void TdxBarItemControl::ActiveBarMouseDown(bool WasSelected, bool& Handled) {
  (void)WasSelected, (void)Handled;
  if (!FParent) return;
  FParent->SetPressed(false);
  FParent->SelectItemControl(this);
}

TdxBarAccessibilityHelper* TdxBarItemControl::GetIAccessibilityHelper() {
  // Created on first request from the class the control names, and owned by the control until
  // BeforeDestruction.
  if (!FAccessibilityHelper)
    FAccessibilityHelper.reset(TdxBarAccessibilityHelperClass(AccessibilityHelperClass()).Create(this));
  return FAccessibilityHelper.get();
}

// ---- view levels, structure and glyph sources

TdxBarItemViewLevels TdxBarItemControl::PossibleViewLevels() const {
  // The captioned small icon is possible without an image, so this set is not empty; overrides
  // must keep to that, as CheckedPossibleViewLevels throws on an empty set.
  TdxBarItemViewLevels Levels{ivlSmallIconWithText};
  if (HasImage(0)) Levels.Include(ivlSmallIcon);
  return Levels;
}

TdxBarItemViewLevels TdxBarItemControl::CheckedPossibleViewLevels() const {
  TdxBarItemViewLevels Levels = PossibleViewLevels();
  if (Levels.Empty()) throw EdxException(ClassName() + ".GetPossibleViewLevels = []");
  return Levels;
}

TdxBarItemViewLevels TdxBarItemControl::PermittedViewLevels() const {
  TdxBarItemViewLevels Possible = CheckedPossibleViewLevels();
  // The link's levels narrow what the control can show, but not down to nothing. If the link
  // allows only the large icon and the control offers only small ones, the intersection is empty
  // and the control's own levels apply.
  TdxBarItemViewLevels Both = FItemLink ? Possible * FItemLink->GetViewLevels() : Possible;
  return Both.Empty() ? Possible : Both;
}

int TdxBarItemControl::CalcViewSize() const {
  // The view info can still be missing while it is being built; the default level applies then.
  // Size 2 selects the large layout in CalcLength and CalcThickness, while 0 and 1 share the
  // normal one.
  switch (FViewInfo ? FViewInfo->GetViewLevel() : ivlDefault) {
    case ivlLargeIconWithText:
      return 2;
    case ivlSmallIconWithText:
    case ivlSmallIcon:
      return 0;
    default:
      return DefaultViewSize();
  }
}

int TdxBarItemControl::DefaultViewSize() const {
  // Large menu entries take size 2 before the manager's large icons setting is considered.
  if (MenuItemSize() == misLarge) return 2;
  return UsesLargeIcons() ? 1 : 0;
}

int TdxBarItemControl::CalcViewStructure() const {
  // A set view level decides which parts are shown. Only the default level leaves it to the link's
  // paint style.
  switch (FViewInfo ? FViewInfo->GetViewLevel() : ivlDefault) {
    case ivlLargeIconWithText:
    case ivlSmallIconWithText:
      return vsCaption | (HasImage(CalcViewSize()) ? vsGlyph : 0);
    case ivlSmallIcon:
      return HasImage(CalcViewSize()) ? vsGlyph : 0;
    case ivlControlOnly:
      return 0;
    default:
      return GetPaintStyleParts();
  }
}

int TdxBarItemControl::PaintType() const { return FParent ? FParent->PaintType() : 0; }

bool TdxBarItemControl::UsesLargeIcons() const {
  TdxBarManager* M = LinkManager();
  TdxBarPainter* P = GetPainter();
  return M && M->GetLargeIcons() && P && P->SupportsLargeIcons();
}

bool TdxBarItemControl::UsesLargeImages(int ViewSize) const {
  if (ViewSize == 2) return true;
  TdxBarManager* M = LinkManager();
  // Outside view size 2, large images are used only where large icons are in force, paint type 1
  // is not, and the manager allows it.
  return PaintType() != 1 && UsesLargeIcons() && M && M->GetUseLargeImagesForLargeIcons();
}

bool TdxBarItemControl::HasLargeGlyphFor(int ViewSize) const {
  TBitmap* Large = LargeGlyph();
  return Large && !Large->GetEmpty() && UsesLargeImages(ViewSize);
}

bool TdxBarItemControl::HasLargeImageFor(int ViewSize) const {
  return UsesLargeImages(ViewSize) && ItemIsImageInList(LargeImages(), LargeImageIndex());
}

std::string TdxBarItemControl::LinkCaption() const {
  return FItemLink ? FItemLink->GetEffectiveCaption() : std::string();
}

TBitmap* TdxBarItemControl::Glyph() const { return FItemLink ? FItemLink->GetEffectiveGlyph() : nullptr; }

int TdxBarItemControl::ImageIndex() const {
  TdxBarItem* Item = LinkedItem();
  return Item ? Item->GetImageIndex() : -1;
}

TBitmap* TdxBarItemControl::LargeGlyph() const { return ItemLargeGlyphOf(LinkedItem()); }

int TdxBarItemControl::LargeImageIndex() const {
  TdxBarItem* Item = LinkedItem();
  return Item ? Item->GetLargeImageIndex() : -1;
}

TCustomImageList* TdxBarItemControl::Images() const {
  TdxBarManager* M = LinkManager();
  if (!M) return nullptr;
  // The disabled list is optional; without it a disabled item uses the normal images.
  if (!IsEnabled() && M->GetDisabledImages()) return M->GetDisabledImages();
  return M->GetImages();
}

TCustomImageList* TdxBarItemControl::LargeImages() const {
  TdxBarManager* M = LinkManager();
  if (!M) return nullptr;
  if (!IsEnabled() && M->GetDisabledLargeImages()) return M->GetDisabledLargeImages();
  return M->GetLargeImages();
}

TCustomImageList* TdxBarItemControl::HotImages() const {
  TdxBarManager* M = LinkManager();
  return M ? M->GetHotImages() : nullptr;
}

TCustomImageList* TdxBarItemControl::ImagesFor(int ViewSize) const {
  return HasLargeImageFor(ViewSize) ? LargeImages() : Images();
}

int TdxBarItemControl::ImageIndexFor(int ViewSize) const {
  if (UsesLargeImages(ViewSize) && LargeImages() && LargeImageIndex() != -1) return LargeImageIndex();
  return ImageIndex();
}

TdxBarPaintStyle TdxBarItemControl::EffectivePaintStyle() const {
  return FItemLink ? FItemLink->GetEffectivePaintStyle() : psStandard;
}

std::string TdxBarItemControl::ControlHintText() const {
  TdxBarItem* Item = LinkedItem();
  return Item ? Item->GetHint() : std::string();
}

bool TdxBarItemControl::FindGlyphSource(int ViewSize, bool State, int& Index, TCustomImageList*& ImageList,
                                        TBitmap*& GlyphBitmap) const {
  (void)State;
  ImageList = ImagesFor(ViewSize);
  Index = ImageIndexFor(ViewSize);
  // The order of precedence is the large glyph, an image in the large list, the item's own glyph,
  // then an image in the normal list. The bitmap is left null when a large image exists, so that a
  // small glyph does not hide it.
  GlyphBitmap = HasLargeGlyphFor(ViewSize) ? LargeGlyph() : HasLargeImageFor(ViewSize) ? nullptr : Glyph();
  if (GlyphBitmap && GlyphBitmap->GetEmpty()) GlyphBitmap = nullptr;
  // On success ImageList can be set along with a bitmap, so callers must look at the bitmap first,
  // as GlyphSize does.
  if (GlyphBitmap || ItemIsImageInList(ImageList, Index)) return true;
  TBitmap* Default = FParent ? FParent->DefaultGlyph() : nullptr;
  // The window's default glyph comes last. List and index are cleared so that nothing points at an
  // image that was not found.
  ImageList = nullptr;
  Index = -1;
  GlyphBitmap = Default && !Default->GetEmpty() ? Default : nullptr;
  return GlyphBitmap != nullptr;
}

bool TdxBarItemControl::HasImage(int ViewSize) const {
  int Index;
  TCustomImageList* List;
  TBitmap* G;
  return FindGlyphSource(ViewSize, false, Index, List, G);
}

bool TdxBarItemControl::ShowsImage(int ViewSize, int ViewStructure) const {
  return (ViewStructure & vsGlyph) && HasImage(ViewSize);
}

bool TdxBarItemControl::HasEnabledLookImage() const {
  // A disabled item qualifies only when its picture comes from an image list and the manager has a
  // disabled list of the matching size; an item's own bitmap has no separate disabled version.
  if (IsEnabled()) return true;
  TBitmap* G = Glyph();
  if (G && !G->GetEmpty()) return false;
  TdxBarManager* M = LinkManager();
  if (!M) return false;
  bool Large = UsesLargeImages(FDrawParams ? FDrawParams->GetViewSize() : 0);
  return (Large ? M->GetDisabledLargeImages() : M->GetDisabledImages()) != nullptr;
}

SIZE TdxBarItemControl::GlyphSize(int ViewSize, bool State) const {
  int Index;
  TCustomImageList* List;
  TBitmap* G;
  if (FindGlyphSource(ViewSize, State, Index, List, G)) {
    if (G) return SIZE{G->GetWidth(), G->GetHeight()};
    return SIZE{List->GetWidth(), List->GetHeight()};
  }
  // Without a picture, room is still reserved: 20 by 20 at view size 2, otherwise the manager's
  // glyph size, or 16 without a manager.
  if (ViewSize == 2) return SIZE{20, 20};
  TdxBarManager* M = LinkManager();
  int S = M ? M->GlyphSize() : 16;
  return SIZE{S, S};
}

TdxBarMenuItemSize TdxBarItemControl::MenuItemSize() const {
  return LinksItemSizeOf(FItemLink ? FItemLink->GetOwnerLinks() : nullptr);
}

TShortCut TdxBarItemControl::ShortCut() const {
  TdxBarItem* Item = LinkedItem();
  return Item ? Item->GetShortCut() : 0;
}

int TdxBarItemControl::MenuCaptionOffset() const {
  TdxBarPainter* P = GetPainter();
  return P ? P->SubMenuItemIndent(const_cast<TdxBarItemControl*>(this)) : 0;
}

// ---- draw parameters and parts

void TdxBarItemControl::UpdateDrawParams(bool Full) {
  TdxBarItemControlDrawParams* P = FDrawParams.get();
  // The full update also copies the item's texts and states, which painting needs. The measuring
  // methods use the short one, which refreshes the canvas, view size, structure and glyph area.
  if (Full) {
    P->Caption = LinkCaption();
    TdxBarItem* Item = LinkedItem();
    P->Description = Item ? Item->GetDescription() : std::string();
    P->ShortCutText.clear();
    P->PaintType = PaintType();
    P->Enabled = IsEnabled();
    P->CanSelect = CanSelect();
    P->DrawSelected = IsDrawnSelected();
    P->HasDropDown = HasDropDown();
    P->HotPartIndex = FHotPartIndex;
    P->Customizing = FParent && FParent->IsCustomizing();
    // Reads DrawSelected, so it must come after that assignment.
    P->SelectedByKey = P->DrawSelected && !FSelectedByMouse;
  }
  P->Canvas = PaintCanvas();
  // A change of size here also discards the rendered glyph.
  P->SetViewSize(CalcViewSize());
  P->ViewStructure = CalcViewStructure();
  TdxBarPainter* Painter = GetPainter();
  TdxBarManager* M = LinkManager();
  P->GlyphAreaSize = Painter ? Painter->GlyphAreaSize(M ? M->GlyphSize() : 16, TextSize()) : SIZE{23, 22};
}

void TdxBarItemControl::RefreshDrawParams() {
  UpdateDrawParams(false);
  CalcPartRects();
}

// By default each part covers the whole item, so with at least one part PartAtPoint answers 0 for
// a point inside.
void TdxBarItemControl::CalcPartRects() { FPartRects.assign(static_cast<size_t>(PartCount()), ItemBounds()); }

// ---- fonts and cached values

void TdxBarItemControl::SelectItemFont(HFONT Font, TdxBarItemFontSave& Saved) {
  TFont* StyleFont = ItemStyleFont(LinkedItem());
  // With no font to apply, Saved stays unchanged and RestoreItemFont does nothing.
  if (!Font && !StyleFont) return;
  TcxCanvas* Canvas = PaintCanvas();
  LOGFONTW Current = Canvas->FontObject()->GetLogFont();
  Saved.Font = Current;
  Saved.Changed = true;
  LOGFONTW New = Current;
  if (Font) GetObjectW(Font, sizeof New, &New);
  if (StyleFont) {
    // The item's style font sets the look, but the angles and output precision stay those of the
    // font in use, so that text on a rotated bar keeps its direction.
    LOGFONTW Start = New;
    New = StyleFont->GetLogFont();
    New.lfEscapement = Start.lfEscapement;
    New.lfOrientation = Start.lfOrientation;
    New.lfOutPrecision = Start.lfOutPrecision;
  }
  Canvas->FontObject()->SetHandle(CreateFontIndirectW(&New));
}

void TdxBarItemControl::RestoreItemFont(const TdxBarItemFontSave& Saved) {
  if (!Saved.Changed) return;
  // The old font is made anew from its description. PaintCanvas must return the same canvas as
  // when the font was selected, or the change would be undone in the wrong place.
  PaintCanvas()->FontObject()->SetHandle(CreateFontIndirectW(&Saved.Font));
}

void TdxBarItemControl::UpdateCachedValues() {
  // The text height must be measured in the item's font. The lambda returns 0 merely because
  // WithItemFont passes on a result.
  WithItemFont([this] {
    CalcCachedValues();
    return 0;
  });
}

void TdxBarItemControl::CalcCachedValues() {
  // The old brush is freed before the style is read again. If the item has no colour of its own
  // now, FStyleBrush stays null and BackgroundBrush turns to the window.
  FreeGDIHandle(reinterpret_cast<HGDIOBJ&>(FStyleBrush));
  TdxBarItem* Item = LinkedItem();
  TColor Color = ItemStyleColor(Item);
  if (ItemUsesStyleColor(Item) && Color != clDefault) FStyleBrush = CreateSolidBrush(ColorToRGB(Color));
  TdxBarPainter* P = GetPainter();
  FTextHeight = P ? P->ItemHeightForCanvas(PaintCanvas()) : 0;
}

int TdxBarItemControl::TextSize() const {
  // Only an item with its own font needs its own height; the others share the window's text size.
  if (ItemStyleFont(LinkedItem())) return FTextHeight;
  return FParent ? FParent->GetTextSize() : FTextHeight;
}

SIZE TdxBarItemControl::MeasureText(const std::string& Text) {
  return WithItemFont([&] { return TextSizeOnDC(PaintCanvas()->DeviceContext(), Text); });
}

bool TdxBarItemControl::ShowsDescription() const {
  return MenuItemSize() == misLarge && LinksShowDescriptions(FItemLink ? FItemLink->GetOwnerLinks() : nullptr);
}

bool TdxBarItemControl::ShowsShortCuts() const {
  return LinksShowShortCuts(FItemLink ? FItemLink->GetOwnerLinks() : nullptr);
}

TdxBarGlyphLayout TdxBarItemControl::ItemGlyphLayout() const { return ItemGlyphLayoutOf(LinkedItem()); }

// ---- areas and extents

int TdxBarItemControl::CalcTextAreaWidth() {
  TdxBarPainter* P = GetPainter();
  if (!P) return 0;
  return WithItemFont([&] {
    // The parameters may still name an earlier canvas, while the item's font was selected into the
    // present one.
    FDrawParams->Canvas = PaintCanvas();
    RECT R;
    P->CalcCaptionTextRect(FDrawParams.get(), R);
    return R.right - R.left;
  });
}

RECT TdxBarItemControl::PartMargins(int Part) const {
  (void)Part;
  RECT R{3, 0, 3, 0};
  // The painter receives these margins as defaults and may change them.
  if (TdxBarPainter* P = GetPainter()) P->ItemControlMargins(FDrawParams.get(), R);
  return R;
}

int TdxBarItemControl::ShortCutAreaWidth() {
  // An item with a shortcut keeps the room even when its control writes no text for it.
  if (!ShowsShortCuts() || !ShortCut()) return 0;
  // With text 40 wide and a window text size of 20 this is 40 + 20 - 6 = 54.
  return TextWidth(FDrawParams->ShortCutText) + (FParent ? FParent->GetTextSize() : 0) - 6;
}

int TdxBarItemControl::MenuArrowAreaWidth() const {
  TdxBarPainter* P = GetPainter();
  return P ? P->ItemIconAreaWidth(FDrawParams.get()) : 0;
}

int TdxBarItemControl::CaptionAreaWidth() {
  if (!FDrawParams->ShowsCaption()) return 0;
  int Text = CalcTextAreaWidth();
  if (PaintType() == 1) {
    // In a menu the caption and shortcut share a line, and a description can widen the entry.
    // Caption 80 and shortcut 40 make 120; a description 150 wide raises that to 150, and the
    // default margins of 3 on each side make 156 before the arrow area.
    int W = Text + ShortCutAreaWidth();
    if (MenuItemSize() == misLarge && ShowsDescription() && !FDrawParams->Description.empty()) {
      RECT R;
      FitTextRect(PaintCanvas()->DeviceContext(), FDrawParams->Description, 2, R);
      W = std::max(W, static_cast<int>(R.right - R.left));
    }
    RECT M = PartMargins(0);
    return W + M.left + M.right + MenuArrowAreaWidth();
  }
  // Without a glyph the caption is indented on both sides; beside a glyph it gets only the left
  // margin.
  if (!FDrawParams->ShowsGlyph()) return Text + 2 * CaptionIndent();
  RECT M{4, 0, 0, 0};
  if (TdxBarPainter* P = GetPainter()) P->CaptionMargins(M);
  return Text + M.left;
}

int TdxBarItemControl::GlyphAreaWidth() const {
  // Paint type 1 uses the window's common icon column, so an entry without a glyph still lines its
  // caption up with the others.
  if (PaintType() == 1) return FParent ? FParent->GetIconAreaWidth() : 0;
  return FDrawParams->ShowsGlyph() ? AlongComponent(FDrawParams->GlyphAreaSize) : 0;
}

int TdxBarItemControl::CaptionIndent() const {
  TFont* Font = FParent ? FParent->ItemFont() : nullptr;
  // Half the font size in whole numbers: 9 gives 4.
  return Font ? Font->GetSize() / 2 : 0;
}

int TdxBarItemControl::CalcNormalLength() { return GlyphAreaWidth() + CaptionAreaWidth() + EditAreaWidth(); }

int TdxBarItemControl::CalcLargeLength() {
  SIZE G = GlyphSize(2);
  if (!FDrawParams->ShowsCaption()) return AlongComponent(G) + 10;
  int T = CalcTextAreaWidth();
  // Beside the glyph the widths add up; above or below it the wider of the two counts. With a
  // glyph 32 long and text 60, the first gives 32 + 60 + 16 = 108 and the second max(32, 66) + 10
  // = 76.
  switch (ItemGlyphLayout()) {
    case glLeft:
    case glRight:
      return AlongComponent(G) + T + 16;
    default:
      return std::max(static_cast<int>(AlongComponent(G)), T + 6) + 10;
  }
}

int TdxBarItemControl::CalcNormalThickness() {
  int T = 0;
  if (FDrawParams->ShowsCaption()) T = TextSize();
  // Glyph and caption lie side by side in the normal layout, so the larger one sets the thickness.
  if (FDrawParams->ShowsGlyph()) T = std::max(T, static_cast<int>(AcrossComponent(FDrawParams->GlyphAreaSize)));
  return T;
}

int TdxBarItemControl::CalcLargeThickness() {
  SIZE G = GlyphSize(2);
  if (!FDrawParams->ShowsCaption()) return AcrossComponent(G) + 6;
  int H = TextHeight();
  // The counterpart of CalcLargeLength: here the stacked layouts add up. A glyph 32 across and
  // text 13 high give 32 + 13 + 7 = 52 when stacked and max(32, 13) + 6 = 38 side by side.
  switch (ItemGlyphLayout()) {
    case glTop:
    case glBottom:
      return AcrossComponent(G) + H + 7;
    default:
      return std::max(static_cast<int>(AcrossComponent(G)), H) + 6;
  }
}

int TdxBarItemControl::CalcLength() { return FDrawParams->GetViewSize() == 2 ? CalcLargeLength() : CalcNormalLength(); }

int TdxBarItemControl::CalcThickness() {
  return FDrawParams->GetViewSize() == 2 ? CalcLargeThickness() : CalcNormalThickness();
}

int TdxBarItemControl::CalcMenuWidth() {
  int W = CalcNormalLength();
  if (TdxBarPainter* P = GetPainter()) P->AdjustMenuItemWidth(W);
  return W;
}

int TdxBarItemControl::CalcMenuHeight() {
  int H = FParent ? FParent->ItemTextHeight(this) : TextSize();
  if (TdxBarPainter* P = GetPainter()) P->AdjustMenuItemHeight(H);
  return H;
}

int TdxBarItemControl::CalcWidth() {
  if (PaintType() == 1) return CalcMenuWidth();
  // Length runs along the bar and thickness across it, so a rotated bar swaps them; CalcHeight
  // makes the opposite choice.
  return IsRotated() ? CalcThickness() : CalcLength();
}

int TdxBarItemControl::CalcHeight() {
  if (FParent && FParent->Kind() == bwkSubMenu) return CalcMenuHeight();
  return IsRotated() ? CalcLength() : CalcThickness();
}

int TdxBarItemControl::Width() {
  return WithItemFont([this] {
    // The view level may have changed since the last call, so size and structure are worked out
    // again before measuring.
    UpdateDrawParams(false);
    int W = CalcWidth();
    // A menu stretches its entries as a horizontal bar does: a client-aligned
    // control asks only for its least length and takes the width it is given.
    bool Stretches = FParent && (FParent->BehaviorFlags() & 0x10) && !FParent->IsVertical();
    if (ActualAlign() == iaClient && Stretches) return MinLength();
    return std::max(W, MinLength());
  });
}

int TdxBarItemControl::Height() {
  return WithItemFont([this] {
    UpdateDrawParams(false);
    int H = CalcHeight();
    // Only a vertical bar stretches along its height; a menu entry keeps the menu's row height.
    if (ActualAlign() == iaClient && FParent && FParent->IsVertical()) H = IsRotated() ? MinLength() : MinThickness();
    return H;
  });
}

int TdxBarItemControl::CalcWidthForViewLevel(TdxBarItemViewLevel Level) {
  // The level is switched for a trial measurement and put back even if measuring throws. The draw
  // parameters still describe the trial level afterwards; the next Width, Height or Paint
  // refreshes them.
  TdxBarItemViewLevel Old = FViewInfo->GetViewLevel();
  FViewInfo->SetViewLevel(Level);
  int W;
  try {
    W = Width();
  } catch (...) {
    FViewInfo->SetViewLevel(Old);
    throw;
  }
  FViewInfo->SetViewLevel(Old);
  return W;
}

// ---- painting

void TdxBarItemControl::Paint(TcxCanvas* Canvas, const RECT& R, int PaintTypeValue) {
  if (IsRectEmpty(&R)) return;
  // Read before FActiveCanvas is set, while it still names the window's canvas. A different target
  // canvas, such as a memory bitmap, gets that font so that the text matches the measured layout.
  TcxCanvas* Current = PaintCanvas();
  Canvas->PushState();
  if (Canvas != Current) Canvas->AssignFontObject(Current->FontObject());
  FActiveCanvas = Canvas;
  TdxBarItemFontSave Saved;
  // The font must be restored while FActiveCanvas still names the painted canvas, since
  // RestoreItemFont finds its target through PaintCanvas.
  auto Undo = [&] {
    RestoreItemFont(Saved);
    FActiveCanvas = nullptr;
  };
  try {
    SelectItemFont(nullptr, Saved);
    UpdateDrawParams(true);
    PaintControl(R, PaintTypeValue);
  } catch (...) {
    Undo();
    UpdateDrawParams(false);
    Canvas->PopState();
    throw;
  }
  Undo();
  // Run after FActiveCanvas is cleared, so the parameters stop naming the caller's canvas, which
  // may not outlive this call.
  UpdateDrawParams(false);
  Canvas->PopState();
}

// ---- window-facing

bool TdxBarItemControl::ShowsHint() const {
  TdxBarItem* Item = LinkedItem();
  return Item && !Item->GetHint().empty() && dynamic_cast<TdxBarControl*>(FParent);
}

bool TdxBarItemControl::ParentPainterMetric() const { return FParent && FParent->JoinsSubMenus(); }

bool TdxBarItemControl::OwnsWindow(HWND Wnd) const {
  // IsChild accepts any descendant, so the answer is true for the bar's other child windows as
  // well.
  return Wnd && FParent && FParent->HandleAllocated() && IsChild(FParent->GetHandle(), Wnd);
}

bool TdxBarItemControl::IsRotated() const { return FParent && FParent->IsRotated(); }

void TdxBarItemControl::Repaint() {
  if (!FParent || !FParent->HandleAllocated() || !FItemLink) return;
  // A hidden bar is painted whole when it shows: while the bars are built,
  // each invalidation would only be a round trip to the window system.
  if (!IsWindowVisible(FParent->GetHandle())) return;
  RECT R = FItemLink->GetItemRect();
  // Only the item's rectangle is marked, without erasing; the drawing comes with the window's next
  // paint.
  InvalidateRect(FParent->GetHandle(), &R, FALSE);
}

bool TdxBarItemControl::DblClickGoesToWindow() const {
  TdxBarManager* M = LinkManager();
  return (M && M->InDesignMode()) || DblClickActsOnLinks();
}

void TdxBarItemControl::MouseEnter(TShiftState Shift, int X, int Y) {
  (void)Shift;
  TrackHotPart(POINT{X, Y});
}

// The point (-1, -1) stands for a place outside the item, so PartAtPoint answers -1 and the hot
// part is cleared.
void TdxBarItemControl::MouseLeave() { TrackHotPart(POINT{-1, -1}); }

void TdxBarItemControl::MouseMove(TShiftState Shift, int X, int Y) {
  (void)Shift;
  TrackHotPart(POINT{X, Y});
}

// ---- states and helpers

bool TdxBarItemControl::IsSelectedInParent() const {
  // A disabled item counts as selected only when it was not selected by mouse, so the keyboard can
  // still stop on it.
  return FParent && FParent->SelectedItemControl() == this && (IsEnabled() || !FSelectedByMouse);
}

TdxBarItemAlign TdxBarItemControl::ActualAlign() const {
  TdxBarItemAlign Align = ItemAlignOf(LinkedItem());
  // An alignment the window does not allow falls back to left.
  if (Align != iaLeft && FParent && !FParent->AllowsItemAlign(const_cast<TdxBarItemControl*>(this))) return iaLeft;
  return Align;
}

bool TdxBarItemControl::IsForeignWhileCustomizing() const {
  // While customizing, an item that belongs to another manager than its link cannot be selected.
  return FParent && FParent->IsCustomizing() && !IsOwnItem();
}

bool TdxBarItemControl::IsPressedByMouse() const {
  // Asks for the present cursor position and button state rather than relying on earlier mouse
  // messages.
  if (!IsEnabled() || !FParent || !FParent->HandleAllocated()) return false;
  POINT Cursor;
  GetCursorPos(&Cursor);
  RECT R = ItemBounds();
  return PtInRect(&R, FParent->ScreenPointToClient(Cursor)) && IsLeftButtonDown();
}

bool TdxBarItemControl::ParentStaysOpen() const { return FParent && !FParent->ClosesOnClick(); }

bool TdxBarItemControl::UnclickNeeded() const {
  auto* Button = dynamic_cast<TdxBarButton*>(LinkedItem());
  // Items other than buttons are released after a click. A button is released only if its own
  // setting asks for it and no TdxBarKeyClickScope is open on the control.
  return !Button || (FKeyClicks == 0 && ButtonUnclickAfterDoing(Button));
}

void TdxBarItemControl::InvalidateGlyphCache(bool WithViewInfo) {
  // The view info is tested because the draw parameters exist before it does; the image cache is
  // there from the constructor on.
  if (WithViewInfo && FViewInfo) FViewInfo->ClearWidthCache();
  FCachedImageOptions->Invalidate();
}

void TdxBarItemControl::SaveNonRecentToSubMenu() {
  // The flag is passed to the window only if that is a submenu; ClearSubMenuNonRecent resets it
  // under the same condition.
  if (FParent && FParent->Kind() == bwkSubMenu) FParent->SetNonRecent(FNonRecent);
}

void TdxBarItemControl::ClearSubMenuNonRecent() {
  if (FParent && FParent->Kind() == bwkSubMenu) FParent->SetNonRecent(false);
}

// ---- TdxBarKeyClickScope

TdxBarKeyClickScope::TdxBarKeyClickScope(TdxBarItemControl* Control) : FControl(Control), FControlAlive(Control) {
  // A count rather than a flag, so nested scopes on one control do not end each other early.
  if (FControl) ++FControl->FKeyClicks;
}

TdxBarKeyClickScope::~TdxBarKeyClickScope() {
  // The click made inside the scope may have freed the control, so the count is lowered only if it
  // still lives.
  if (FControl && FControlAlive.Alive()) --FControl->FKeyClicks;
}
