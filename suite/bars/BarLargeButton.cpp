/*
 * Publishes, stores and draws a toolbar button with a large image, an optional caption and a
 * second image for the hot state. The item ties its small image index to the large one: a new
 * large index is copied into the small one under FInSync, while a small index set on its own after
 * loading unties them. During loading the flags record what the form gave, and Loaded clears them.
 * The control reads the linked item's sizes, caption flag and images when it measures and paints,
 * and hands most of that back to the plain button inside a menu.
 */
#include "suite/bars/BarLargeButton.h"

#include "framework/Bitmap.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarFlagScope.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/Bars.h"

namespace {
const std::vector<std::string> LayoutNames{"glLeft", "glRight", "glTop", "glBottom"};
}  // namespace

SONVELT_PUBLISHED(TdxBarLargeButton, P) {
  // The small index is the large one's copy: it goes into the form only as the
  // extra "ImageIndex" data below, and only while the two are apart.
  P.Integer("ImageIndex", &TdxBarLargeButton::GetImageIndex, &TdxBarLargeButton::SetImageIndex).Stored(false);
  P.Integer("LargeImageIndex", &TdxBarLargeButton::GetLargeImageIndex, &TdxBarLargeButton::SetLargeImageIndex)
      .Default(-1)
      .Stored([](TdxBarLargeButton* B) { return B->IsImageIndexStored(); });
  P.Boolean("AutoGrayScale", &TdxBarLargeButton::GetAutoGrayScale, &TdxBarLargeButton::SetAutoGrayScale).Default(true);
  P.Enum("GlyphLayout", &TdxBarLargeButton::GetGlyphLayout, &TdxBarLargeButton::SetGlyphLayout, LayoutNames)
      .Default(glTop);
  P.Integer("Height", &TdxBarLargeButton::GetHeight, &TdxBarLargeButton::SetHeight).Default(0);
  P.Integer("Width", &TdxBarLargeButton::GetWidth, &TdxBarLargeButton::SetWidth).Default(0);
  P.Object("HotGlyph", &TdxBarLargeButton::GetHotGlyph);
  P.Integer("HotImageIndex", &TdxBarLargeButton::GetHotImageIndex, &TdxBarLargeButton::SetHotImageIndex).Default(-1);
  P.Boolean("ShowCaption", &TdxBarLargeButton::GetShowCaption, &TdxBarLargeButton::SetShowCaption).Default(true);
  P.Boolean("SyncImageIndex", &TdxBarLargeButton::GetSyncImageIndex, &TdxBarLargeButton::SetSyncImageIndex)
      .Default(true);
}

TdxBarLargeButton::TdxBarLargeButton(TComponent* AOwner) : TdxBarButton(AOwner), FHotGlyph(TBitmap::Create()) {
  // An edit made directly on the bitmap that GetHotGlyph hands out reaches HotGlyphChanged through
  // this handler, just as a new HotImageIndex does.
  FHotGlyph->OnChange = Bind(this, &TdxBarLargeButton::HotGlyphBitmapChanged);
  EnsureBarExtItemsUnit();
  // This must match the published default: a form leaves out a value equal to its default, so an
  // item read without ShowCaption needs to have it true already.
  SetShowCaption(true);
}

TdxBarLargeButton::~TdxBarLargeButton() = default;

void TdxBarLargeButton::DefineProperties(TFiler* Filer) {
  TdxBarButton::DefineProperties(Filer);
  // ReadImageIndex goes through the ordinary setter, so an index read here sets FImageIndexLoaded
  // and can untie the pair.
  Filer->DefineProperty("ImageIndex", Bind(this, &TdxBarLargeButton::ReadImageIndex),
                        Bind(this, &TdxBarLargeButton::WriteImageIndex), !FSyncImageIndex);
}

void TdxBarLargeButton::ReadImageIndex(TReader* Reader) { SetImageIndex(Reader->ReadInteger()); }

void TdxBarLargeButton::WriteImageIndex(TWriter* Writer) { Writer->WriteInteger(GetImageIndex()); }

void TdxBarLargeButton::Loaded() {
  // The action is applied again inside while the flags still tell what the form held.
  TdxBarButton::Loaded();
  // The flags hold for one load only. Left true, FSyncImageIndexLoaded would keep a later
  // SetImageIndex from untying the indexes.
  FImageIndexLoaded = FLargeImageIndexLoaded = FSyncImageIndexLoaded = false;
}

void TdxBarLargeButton::SetAutoGrayScale(bool Value) {
  if (FAutoGrayScale == Value) return;
  FAutoGrayScale = Value;
  Update();
}

void TdxBarLargeButton::SetHeight(int Value) {
  // Zero is accepted and means no fixed height: CalcThickness then asks the base class.
  if (Value < 0 || Value == FHeight) return;
  FHeight = Value;
  UpdateInKinds(AllKinds);
}

// The item keeps its own bitmap object and only assigns to it, so the OnChange handler and the
// pointer given out by GetHotGlyph stay valid.
void TdxBarLargeButton::SetHotGlyph(TBitmap* Value) { FHotGlyph->Assign(Value); }

void TdxBarLargeButton::HotGlyphBitmapChanged(TObject* Sender) { HotGlyphChanged(); }

void TdxBarLargeButton::SetHotImageIndex(int Value) {
  if (FHotImageIndex == Value) return;
  FHotImageIndex = Value;
  HotGlyphChanged();
}

void TdxBarLargeButton::HotGlyphChanged() { TdxBarButton::HotGlyphChanged(); }

void TdxBarLargeButton::WidthChanged() {
  TdxBarButton::WidthChanged();
  UpdateInKinds(AllKinds);
}

void TdxBarLargeButton::SetLargeImageIndex(int Value) {
  if (IsLoading() && !FInSync) FLargeImageIndexLoaded = true;
  TdxBarButton::SetLargeImageIndex(Value);
}

void TdxBarLargeButton::LargeGlyphChanged() {
  if (!FInSync && FSyncImageIndex) {
    // A small index the form has already given must not be overwritten, so the two are compared
    // instead. With small 4 and large 7 the tie is dropped and both values are kept; with 4 and 4
    // it stays.
    if (IsLoading() && FImageIndexLoaded) {
      SetSyncImageIndex(GetLargeImageIndex() == GetImageIndex());
    } else {
      // Under FInSync, SetImageIndex stores the value and returns before it can untie the indexes
      // or copy back, and the copy is not recorded as an index the form held.
      TdxBarFlagScope Scope(FInSync);
      SetImageIndex(GetLargeImageIndex());
    }
  }
  TdxBarButton::LargeGlyphChanged();
}

void TdxBarLargeButton::SetImageIndex(int Value) {
  // Outside loading an unchanged index (an action link giving it again) is no
  // edit of the small image and keeps the two indexes tied.
  if (!IsLoading() && Value == GetImageIndex()) return;
  if (IsLoading() && !FInSync) FImageIndexLoaded = true;
  TdxBarButton::SetImageIndex(Value);
  if (FInSync) return;
  // Only the small index has been given so far, so the large one takes its value: with small 4
  // both end at 4 and stay tied. If the form stored SyncImageIndex as false, the large index is
  // left at -1.
  if (IsLoading() && GetLargeImageIndex() == -1 && (FSyncImageIndex || !FSyncImageIndexLoaded)) {
    TdxBarFlagScope Scope(FInSync);
    SetLargeImageIndex(GetImageIndex());
  } else if (!FSyncImageIndexLoaded) {
    // A small index set on its own ends the tie, or the next large index would overwrite it. A
    // SyncImageIndex that the form itself stored is left as it is.
    SetSyncImageIndex(false);
  }
}

void TdxBarLargeButton::SetSyncImageIndex(bool Value) {
  if (IsLoading() && !FInSync) FSyncImageIndexLoaded = true;
  if (Value == FSyncImageIndex) return;
  FSyncImageIndex = Value;
  // The flag is already set here because LargeGlyphChanged copies only while it is true. The large
  // index wins: after loading, large 7 and small 4 become 7 and 7.
  if (Value) LargeGlyphChanged();
}

bool TdxBarLargeButton::IsEnterable(TdxBarItemLink* Link) const {
  if (!TdxBarButton::IsEnterable(Link)) return false;
  TdxBarItemLinks* Links = Link ? Link->GetOwnerLinks() : nullptr;
  // Without its caption the button cannot be entered through a link that lies directly on a
  // TdxBar. A null link, or links with another owner, pass this test.
  return GetShowCaption() || !(Links && dynamic_cast<TdxBar*>(Links->GetOwnerComponent()));
}

// ---- TdxBarLargeButtonControl

TdxBarLargeButton* TdxBarLargeButtonControl::LargeButton() const {
  return dynamic_cast<TdxBarLargeButton*>(LinkedItem());
}

bool TdxBarLargeButtonControl::InMenu() const { return GetParent() && GetParent()->Kind() == bwkSubMenu; }

// View size 2 is the large one, which LargeGlyphChanged and FindGlyphSource test for. A control
// without a parent counts as outside a menu and gets it too.
int TdxBarLargeButtonControl::DefaultViewSize() const { return InMenu() ? TdxBarButtonControl::DefaultViewSize() : 2; }

int TdxBarLargeButtonControl::GetPaintStyleParts() const {
  if (InMenu()) return TdxBarButtonControl::GetPaintStyleParts();
  TdxBarLargeButton* B = LargeButton();
  return B && !B->GetShowCaption() ? vsGlyph : vsGlyph | vsCaption;
}

TdxBarItemViewLevels TdxBarLargeButtonControl::PossibleViewLevels() const {
  TdxBarItemViewLevels Levels = TdxBarButtonControl::PossibleViewLevels();
  Levels.Include(ivlLargeIconWithText);
  return Levels;
}

bool TdxBarLargeButtonControl::IsGlyphGrayed() const {
  TdxBarLargeButton* B = LargeButton();
  return !IsDrawnSelected() && IsEnabled() && B && B->GetAutoGrayScale();
}

bool TdxBarLargeButtonControl::IsRotated() const {
  TdxBarLargeButton* B = LargeButton();
  return TdxBarButtonControl::IsRotated() && B && B->GetShowCaption();
}

int TdxBarLargeButtonControl::CalcThickness() {
  TdxBarLargeButton* B = LargeButton();
  // Height fixes the thickness and Width, in CalcLength, the length; 0 leaves either one to the
  // base class. A Height of 60 gives 60 whatever the image and caption need.
  return B && B->GetHeight() != 0 ? B->GetHeight() : TdxBarButtonControl::CalcThickness();
}

int TdxBarLargeButtonControl::CalcLength() {
  TdxBarLargeButton* B = LargeButton();
  return B && B->GetWidth() != 0 ? B->GetWidth() : TdxBarButtonControl::CalcLength();
}

int TdxBarLargeButtonControl::ArrowWidth() const {
  TdxBarPainter* P = GetPainter();
  if (P && dynamic_cast<TdxBarControl*>(GetParent())) return P->LargeDropDownArrowWidth(LinkManager());
  return TdxBarButtonControl::ArrowWidth();
}

void TdxBarLargeButtonControl::LargeGlyphChanged() {
  if (GetDrawParams()->GetViewSize() != 2) return;
  TdxBarLargeButton* B = LargeButton();
  // With both sizes fixed a new image cannot change the layout, so painting again is enough. If
  // either is 0 the size may depend on the image, and the parent has to lay out its controls
  // again.
  if ((B && B->GetWidth() != 0 && B->GetHeight() != 0) || InMenu())
    Repaint();
  else if (GetParent())
    GetParent()->Rebuild();
}

TdxBarPaintStyle TdxBarLargeButtonControl::ForceCaptionWithoutImage(TdxBarPaintStyle Style) const {
  (void)Style;
  return psCaption;
}

bool TdxBarLargeButtonControl::FindGlyphSource(int ViewSize, bool State, int& ImageIndex, TCustomImageList*& ImageList,
                                               TBitmap*& Glyph) const {
  TdxBarLargeButton* B = LargeButton();
  if (ViewSize != 2 || !B) return TdxBarButtonControl::FindGlyphSource(ViewSize, State, ImageIndex, ImageList, Glyph);
  // The outputs are reset first, so a failed search leaves no old index or bitmap behind. A
  // successful one fills either Glyph or the list with its index.
  ImageIndex = -1;
  ImageList = nullptr;
  Glyph = nullptr;
  auto Hot = [&] {
    // A non-empty bitmap goes before the image list. The comma expression stores the pointer and
    // then returns true.
    if (TBitmap* G = B->GetHotGlyph(); G && !G->GetEmpty()) return Glyph = G, true;
    if (!ItemIsImageInList(HotImages(), B->GetHotImageIndex())) return false;
    ImageList = HotImages();
    ImageIndex = B->GetHotImageIndex();
    return true;
  };
  auto Large = [&] {
    if (TBitmap* G = LargeGlyph(); G && !G->GetEmpty()) return Glyph = G, true;
    TdxBarManager* M = LinkManager();
    if (!M || !ItemIsImageInList(M->GetLargeImages(), B->GetLargeImageIndex())) return false;
    ImageList = LargeImages();
    ImageIndex = B->GetLargeImageIndex();
    return true;
  };
  // State decides which image is tried first, and the other one stands in for it. With State true,
  // an empty hot bitmap and no usable HotImageIndex, the large image is found.
  if (State ? Hot() || Large() : Large() || Hot()) return true;
  // ImageIndex is still -1 here, so callers must go by the result and not by a list that is not
  // null.
  ImageList = LargeImages() ? LargeImages() : HotImages();
  return false;
}
