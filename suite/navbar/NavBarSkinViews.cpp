/*
 * Draws and measures the navigation bar's explorer bars and navigation panes from the elements of
 * a skin, and goes back to the inherited drawing or metrics where an element is missing. A painter
 * makes a helper in AfterConstruction; the helper loads its skin on first use and hands out
 * elements, which are null without a skin. View infos and the scroll bar own no helper but look up
 * the painter's, so one skin settles both layout and drawing. The draw functions report a null
 * element by returning false, the usual cue to call the base class. The unit at the end registers
 * the three views and sets the shared default scheme name.
 */
#include "suite/navbar/NavBarSkinViews.h"

#include <algorithm>

#include "suite/common/Office11Colors.h"
#include "suite/common/UnitLifetime.h"
#include "suite/common/UxTheme.h"
#include "suite/common/dxGdiPlusApi.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarGraphics.h"
#include "suite/navbar/NavBarViewUnits.h"
#include "suite/navbar/NavBarViewsFactory.h"

namespace {
// Shared by the whole process and not kept per bar: the last scheme set through an Office 12
// helper wins, until the unit starts again and puts Blue back.
std::string DefaultScheme = "Blue";
// SetName accepts exactly these spellings, case included. ColorSchemeNameAt has the count 3
// written out, so a change in the list's length must be made there too.
const char* const Schemes[] = {"Blue", "Black", "Silver"};
// Moves each edge outwards by its own margin: {10, 10, 50, 30} with margins {2, 3, 2, 3} becomes
// {8, 7, 52, 33}.
RECT Grown(RECT R, const RECT& M) {
  return RECT{R.left - M.left, R.top - M.top, R.right + M.right, R.bottom + M.bottom};
}
// A rectangle turned inside out counts as empty too, not just one of zero size.
bool IsEmpty(const RECT& R) { return R.right <= R.left || R.bottom <= R.top; }
}  // namespace

// Gives a reference to the live variable, so a later SetName changes what a caller sees through
// it. Copy the string to keep the old name.
const std::string& Office12DefaultColorScheme() { return DefaultScheme; }

// The result tells whether there was an element, not whether something became visible: an R wholly
// outside the current clip still gives true. Callers rely on this to choose between the skin and
// the inherited drawing.
bool DrawSkinElement(TcxCanvas* Canvas, TdxSkinElement* Element, RECT R, TdxSkinElementState State, int ImageIndex,
                     bool Grow) {
  if (!Element) return false;
  Canvas->PushClipRegion();
  Canvas->IntersectClip(R);
  // Must come after the clip is set to the R that was passed in. The element's margins then fall
  // outside the clip and are cut off: {0, 0, 100, 20} with margins of 3 is drawn into {-3, -3,
  // 103, 23}, but just its inner 100 by 20 shows.
  if (Grow) R = Grown(R, Element->ContentMargins());
  Element->Draw(Canvas->DeviceContext(), R, State, ImageIndex);
  Canvas->PopClipRegion();
  return true;
}

// The mark lies inside a neighbouring link, as high as one cell of the element's image. Before is
// preferred and gets it at its bottom edge, so a link ending at 60 with a cell 6 high is marked
// from 54 to 60; otherwise it goes to the top of After. With neither link the result is false, as
// with no element.
bool DrawSkinDropMark(TcxCanvas* Canvas, TdxSkinElement* Element, TdxNavBarLinkViewInfo* Before,
                      TdxNavBarLinkViewInfo* After) {
  if (!Element || (!Before && !After)) return false;
  int H = Element->GetImage()->CellSize().cy;
  RECT R = Before ? Before->Rect : After->Rect;
  if (Before)
    R.top = R.bottom - H;
  else
    R.bottom = R.top + H;
  return DrawSkinElement(Canvas, Element, R, esNormal);
}

// The order of the tests is the order of rank: pressed beats hot, and hot beats disabled. Selected
// and active have no counterpart here and come out as normal, so painters that show them test
// those flags themselves.
TdxSkinElementState SkinStateOf(TdxNavBarObjectStates S) {
  if (S & nsPressed) return esPressed;
  if (S & nsHotTracked) return esHot;
  if (S & nsDisabled) return esDisabled;
  return esNormal;
}

// Takes the numbers that PartPaintState gives for the pane's parts. 0 and whatever lies outside 1
// to 5 become normal.
TdxSkinElementState SkinStateOfPaintState(int PaintState) {
  switch (PaintState) {
    case 1:
      return esHot;
    case 2:
      return esPressed;
    case 3:
      return esChecked;
    case 4:
      return esHotCheck;
    case 5:
      return esDroppedDown;
    default:
      return esNormal;
  }
}

// ---- helpers

HRESULT TdxNavBarSkinBasedPainterHelper::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && riid == IID_IdxSkinColorSchemes) {
    *ppv = static_cast<IdxSkinColorSchemes*>(this);
    return S_OK;
  }
  return TcxIUnknownObject::QueryInterface(riid, ppv);
}

// Setting the current name again returns early, so the skin stays loaded and no change is
// reported. Otherwise the old skin goes before the listeners are told, and one that asks for an
// element in its handler already gets the new skin. Element pointers belong to the old skin and
// must not be kept across this call.
void TdxNavBarSkinBasedPainterHelper::SetName(const std::string& Value) {
  if (Value == FName) return;
  FSkinInfo.reset();
  // Without this the earlier attempt would still count, and GetSkinInfo would return null for the
  // new name for good.
  FTried = false;
  FName = Value;
  DoChanged();
}

// Loads the skin at the first call and returns null when there is none, so callers must check.
// While GDI+ cannot be loaded FTried stays false, and a later call tries again.
TdxNavBarSkinInfo* TdxNavBarSkinBasedPainterHelper::GetSkinInfo() {
  if (!FSkinInfo && !FTried && EnsureGdiPlusLoaded()) {
    // Set before the work starts: if loading throws, the next paint does not try again but gets
    // null and uses the inherited drawing, until SetName clears the flag.
    FTried = true;
    TOwned<TdxNavBarSkin> Skin(TdxNavBarSkin::Create(GetSkinName()));
    // A null module name means the executable of the process, so the skin resources must be linked
    // into it and not just into a DLL.
    Skin->LoadFromResource(GetModuleHandleW(nullptr));
    // The skin info takes the skin only once it stands; until then the skin is ours.
    TOwned<TdxNavBarSkinInfo> Info(SkinInfoClass().Create(nullptr));
    Info->AttachSkin(Skin.release());
    // Assigned last, so an exception in an earlier step leaves no half-built skin info behind.
    FSkinInfo = std::move(Info);
  }
  return FSkinInfo.get();
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavBarDragDropItemTarget() {
  TdxNavBarSkinInfo* I = GetSkinInfo();
  return I ? I->NavBarDragDropItemTarget : nullptr;
}

// Kind is 0 for a vertical bar and 1 for a horizontal one, as EntryOf passes it. The range check
// guards the array access; a bad index gives an empty entry, the same as no skin.
TdxSkinScrollInfo TdxNavBarSkinBasedPainterHelper::NavBarScrollInfo(int Kind, int Part) {
  TdxNavBarSkinInfo* I = GetSkinInfo();
  if (!I || Kind < 0 || Kind > 1 || Part < 0 || Part > 5) return {};
  return I->ScrollInfo[Kind][Part];
}

// 0 stands for no size given, and the pane's header style then keeps its own font size.
int TdxNavBarSkinBasedPainterHelper::NavPaneCaptionFontSize() {
  TdxNavBarSkinInfo* I = GetSkinInfo();
  return I ? I->NavPaneCaptionFontSize : 0;
}

int TdxNavBarSkinBasedPainterHelper::NavPaneCaptionHeight() {
  TdxNavBarSkinInfo* I = GetSkinInfo();
  return I ? I->NavPaneCaptionHeight : 0;
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavBarSeparator() {
  TdxNavBarSkinInfo* I = GetSkinInfo();
  return I ? I->NavBarSeparator : nullptr;
}

// An index outside 0 to 2 gives an empty string and does not throw.
std::string TdxNavBarOffice12PainterHelper::ColorSchemeNameAt(int Index) {
  return Index >= 0 && Index < 3 ? Schemes[Index] : std::string();
}

// An unknown name throws before the default or this helper has changed. The default is written
// before the base compares names, so setting the name this helper already has still makes it the
// shared default.
void TdxNavBarOffice12PainterHelper::SetName(const std::string& Value) {
  if (std::find(std::begin(Schemes), std::end(Schemes), Value) == std::end(Schemes))
    throw EdxSkin("Unknown colour scheme: " + Value);
  DefaultScheme = Value;
  TdxNavBarSkinBasedPainterHelper::SetName(Value);
}

// With no visual theme active this and the next two return null even if the skin is loaded, which
// sends the callers to their unskinned path. The theme is asked for at each call, so switching it
// needs no reload.
TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarBackground() {
  return UxIsThemeActive() ? TdxNavBarSkinBasedPainterHelper::NavBarBackground() : nullptr;
}
TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarGroupHeader() {
  return UxIsThemeActive() ? TdxNavBarSkinBasedPainterHelper::NavBarGroupHeader() : nullptr;
}
TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarItem() {
  return UxIsThemeActive() ? TdxNavBarSkinBasedPainterHelper::NavBarItem() : nullptr;
}

// ---- explorer bars

namespace {
// The two painter families keep their helpers separately, so both casts are tried. A null painter,
// or one of another family, gives null, and callers must check for it.
TdxNavBarSkinBasedPainterHelper* HelperOf(TdxNavBarPainter* P) {
  if (auto* E = dynamic_cast<TdxNavBarSkinBasedExplorerBarPainter*>(P)) return E->PainterHelper();
  if (auto* N = dynamic_cast<TdxNavBarSkinBasedNavPanePainter*>(P)) return N->PainterHelper();
  return nullptr;
}
}  // namespace

// The helper is looked up again at each call and not stored, because the bar's painter can be
// exchanged while the scroll bar lives. Part serves directly as the second index into the skin's
// table, so the enum order from sppLineUp to sppPageDown must match that table.
TdxSkinScrollInfo TdxNavBarcxOffice12ScrollBar::EntryOf(TcxScrollBarPaintPart Part) const {
  auto* Bar = dynamic_cast<TdxCustomNavBar*>(GetParent());
  TdxNavBarSkinBasedPainterHelper* H = Bar && Bar->HasPainter() ? HelperOf(Bar->GetPainter()) : nullptr;
  if (!H || Part < sppLineUp || Part > sppPageDown) return {};
  return H->NavBarScrollInfo(GetKind() == sbVertical ? 0 : 1, Part);
}

void TdxNavBarcxOffice12ScrollBar::DrawPart(TcxCanvas* Canvas, const RECT& R, TcxPaintButtonState State,
                                            TcxScrollBarPaintPart Part) {
  // Without a thumb the whole bar is track.
  TdxSkinScrollInfo E = EntryOf(Part == sppThumb && !GetViewInfo()->HasThumb() ? sppPageUp : Part);
  TdxSkinElementState S = State == pbsHot        ? esHot
                          : State == pbsPressed  ? esPressed
                          : State == pbsDisabled ? esDisabled
                                                 : esNormal;
  // The inherited drawing gets the part as it was asked for, not the track entry that may have
  // been swapped in above.
  if (!DrawSkinElement(Canvas, E.Element, R, S, E.ImageIndex)) TcxControlScrollBar::DrawPart(Canvas, R, State, Part);
}

// Measures the thumb's image cell along the bar, so the thumb is not squeezed below its picture: a
// cell 15 wide and 20 high gives 20 on a vertical bar and 15 on a horizontal one.
int TdxNavBarcxOffice12ScrollBar::MinThumbSize() const {
  TdxSkinElement* Thumb = EntryOf(sppThumb).Element;
  if (!Thumb) return TcxControlScrollBar::MinThumbSize();
  SIZE C = Thumb->GetImage()->CellSize();
  return GetKind() == sbVertical ? C.cy : C.cx;
}

void TdxNavBarcxOffice12ScrollBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The skin loads after the bar is made: take the thumb's size whenever the bar is placed.
  GetViewInfo()->MinThumbLength = MinThumbSize();
  // Comes after the minimum is stored, so that layout done by this call can already use it.
  TcxControlScrollBar::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// R carries four edge widths here, not a position. Without a client element they are all zero; the
// inherited edges are not used.
void TdxNavBarSkinBasedExplorerBarViewInfo::GetGroupEdges(RECT& R) {
  TdxNavBarSkinBasedPainterHelper* H = HelperOf(GetPainter());
  TdxSkinElement* E = H ? H->NavBarGroupClient() : nullptr;
  R = E ? E->ContentMargins() : RECT{};
}

// Takes the text colour from the same element that DrawGroupCaptionButton paints behind the text,
// so the two match. With no element both go back to the Office 11 look.
TColor TdxNavBarSkinBasedExplorerBarGroupViewInfo::GetCaptionFontColor() {
  TdxNavBarSkinBasedPainterHelper* H = HelperOf(GetPainter());
  TdxSkinElement* E = H ? H->NavBarGroupHeader() : nullptr;
  return E ? E->GetTextColor() : TdxNavBarOffice11ExplorerBarGroupViewInfo::GetCaptionFontColor();
}

// The base must lay out the caption first, since this just shifts its result. The image moves as a
// whole, while the text moves its left edge and keeps its right, so it gets narrower and does not
// run on towards the sign. With an offset of 5, an image at 4 to 20 goes to 9 to 25 and text at 24
// to 100 becomes 29 to 100.
void TdxNavBarSkinBasedExplorerBarGroupViewInfo::CalculateBounds(int X, int& Y) {
  TdxNavBarOffice11ExplorerBarGroupViewInfo::CalculateBounds(X, Y);
  TdxNavBarSkinBasedPainterHelper* H = HelperOf(GetPainter());
  TdxSkinElement* E = H ? H->NavBarGroupHeader() : nullptr;
  // A caption counts as shown if the group wants it or the view cannot hide captions. Without an
  // image the text is not shifted either.
  if (!E || IsEmpty(ImageRect) || !(GetGroup()->GetShowCaption() || !GetViewInfo()->CanHideGroupCaptions())) return;
  const int Shift = E->GetContentOffset().left;
  ImageRect.left += Shift;
  ImageRect.right += Shift;
  CaptionTextRect.left += Shift;
}

TColor TdxNavBarSkinBasedExplorerBarLinkViewInfo::GetFontColor() {
  TdxNavBarSkinBasedPainterHelper* H = HelperOf(GetPainter());
  TdxSkinElement* E = H ? H->NavBarItem() : nullptr;
  return E ? E->GetTextColor() : TdxNavBarOffice3LinkViewInfo::GetFontColor();
}

TdxNavBarSkinBasedExplorerBarPainter::TdxNavBarSkinBasedExplorerBarPainter(TdxCustomNavBar* ANavBar)
    : TdxNavBarOffice11ExplorerBarPainter(ANavBar) {}

// The draw methods use FHelper without a null check, so it has to stand before the inherited step
// runs, and the change handler is bound before someone can alter the name.
void TdxNavBarSkinBasedExplorerBarPainter::AfterConstruction() {
  FHelper.reset(CreatePainterHelper());
  FHelper->OnChanged = Bind(this, &TdxNavBarSkinBasedExplorerBarPainter::HelperChanged);
  TdxNavBarOffice11ExplorerBarPainter::AfterConstruction();
}

// The handler is bound to this painter, so it is cleared before the painter goes; a helper still
// held elsewhere then has nothing dead to call. FHelper is null if construction stopped before the
// helper was made.
TdxNavBarSkinBasedExplorerBarPainter::~TdxNavBarSkinBasedExplorerBarPainter() {
  if (FHelper) FHelper->OnChanged = TNotifyEvent();
}

// Create gets the address of a local string, so a helper must copy the name while it is being
// made. The caller owns the result.
TdxNavBarSkinBasedPainterHelper* TdxNavBarSkinBasedExplorerBarPainter::CreatePainterHelper() {
  std::string N = GetInitialSkinName();
  return PainterHelperClass().Create(&N);
}

void TdxNavBarSkinBasedExplorerBarPainter::DrawGroupBorder(TdxNavBarGroupViewInfo* G) {
  if (!DrawSkinElement(GetcxCanvas(), FHelper->NavBarGroupClient(), G->ClientRect, esNormal))
    TdxNavBarOffice11ExplorerBarPainter::DrawGroupBorder(G);
}

// ExtendsGroupCaption decides whether the header is drawn with its margins pushed outside the
// caption and clipped off.
void TdxNavBarSkinBasedExplorerBarPainter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* G) {
  if (!DrawSkinElement(GetcxCanvas(), FHelper->NavBarGroupHeader(), G->CaptionRect, SkinStateOf(G->GetState()), 0,
                       ExtendsGroupCaption(G)))
    TdxNavBarOffice11ExplorerBarPainter::DrawGroupCaptionButton(G);
}

void TdxNavBarSkinBasedExplorerBarPainter::DrawGroupCaptionSign(TdxNavBarGroupViewInfo* G) {
  TdxSkinElement* E = FHelper->NavBarGroupSign(G->GetGroup()->GetExpanded());
  // The fallback hangs on the element alone. If it hung on the drawing too, a group that hides its
  // expand button would get the inherited sign instead of none.
  if (!E) {
    TdxNavBarOffice11ExplorerBarPainter::DrawGroupCaptionSign(G);
    return;
  }
  if (G->GetGroup()->GetShowExpandButton()) DrawSkinElement(GetcxCanvas(), E, G->SignRect, SkinStateOf(G->GetState()));
}

void TdxNavBarSkinBasedExplorerBarPainter::DrawSeparator(TdxNavBarLinkViewInfo* L) {
  if (!DrawSkinElement(GetcxCanvas(), FHelper->NavBarSeparator(), L->Rect, esNormal))
    TdxNavBarOffice11ExplorerBarPainter::DrawSeparator(L);
}

void TdxNavBarSkinBasedExplorerBarPainter::DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* G,
                                                                  TdxNavBarLinkViewInfo* Before,
                                                                  TdxNavBarLinkViewInfo* After) {
  if (!DrawSkinDropMark(GetcxCanvas(), FHelper->NavBarDragDropItemTarget(), Before, After))
    TdxNavBarOffice11ExplorerBarPainter::DrawDropTargetLinkMark(G, Before, After);
}

void TdxNavBarSkinBasedExplorerBarPainter::DrawGroupControlSplitter(TdxNavBarGroupViewInfo* G) {
  auto* E = dynamic_cast<TdxNavBarExplorerBarGroupViewInfo*>(G);
  // The element is drawn grown, so its margins are clipped away at the splitter's edges. Groups of
  // another view info type, empty splitters and a missing element all end in the inherited
  // drawing.
  if (E && !IsEmpty(E->ControlSplitterRect) &&
      DrawSkinElement(GetcxCanvas(), FHelper->NavPaneSplitter(), E->ControlSplitterRect, esNormal, 0, true))
    return;
  TdxNavBarOffice11ExplorerBarPainter::DrawGroupControlSplitter(G);
}

// From a painter of the same class just the scheme name is taken over, through the setter; the
// inherited Assign runs for other sources alone.
void TdxNavBarOffice12ExplorerBarPainter::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxNavBarOffice12ExplorerBarPainter*>(Source))
    SetColorSchemeName(S->GetColorSchemeName());
  else
    TdxNavBarSkinBasedExplorerBarPainter::Assign(Source);
}

SONVELT_PUBLISHED(TdxNavBarOffice12ExplorerBarPainter, P) {
  using B = TdxNavBarOffice12ExplorerBarPainter;
  P.String("ColorSchemeName", &B::GetColorSchemeName, &B::SetColorSchemeName);
}

// True for the bar's first group only. The count is checked first so that Groups(0) is not asked
// of an empty bar.
bool TdxNavBarOffice12ExplorerBarPainter::ExtendsGroupCaption(TdxNavBarGroupViewInfo* G) {
  return GetViewInfo()->GroupCount() > 0 && GetViewInfo()->Groups(0) == G;
}

// ---- Vista

void TdxNavBarVistaExplorerBarViewInfo::GetGroupsOffset(POINT& P) { P = UxIsThemeActive() ? POINT{1, 1} : POINT{0, 0}; }

// Takes the underline out of the style set after the base has filled it; the other font styles
// stay as they were.
void TdxNavBarVistaExplorerBarViewInfo::AssignDefaultItemHotTrackedStyle(TdxNavBarBaseStyle* S) {
  TdxNavBarExplorerBarViewInfo::AssignDefaultItemHotTrackedStyle(S);
  S->GetFont()->SetStyle(S->GetFont()->GetStyle() - fsUnderline);
}

namespace {
// Tests the bits 0x08, 0x10 and 0x20 together: 0x10 alone gives true, 0x07 gives false. The mask
// is tied to the numeric values of the state flags and must change with them.
bool Highlighted(TdxNavBarObjectStates S) { return (S & 0x38) != 0; }
}  // namespace

// Pressed is tested first, so a group both pressed and highlighted gets clHotLight.
// GetCaptionFontColor picks its unthemed colours to go with these.
TColor TdxNavBarVistaExplorerBarGroupViewInfo::GetCaptionBackColor() {
  TdxNavBarObjectStates S = GetState();
  return (S & nsPressed) ? clHotLight : Highlighted(S) ? clActiveCaption : clWindow;
}
// Equal to the first colour, so a caption shaded from one to the other comes out flat.
TColor TdxNavBarVistaExplorerBarGroupViewInfo::GetCaptionBackColor2() { return GetCaptionBackColor(); }

// Changes the font object the base returns and hands the same one on, not a copy. Size and the
// other styles stay as the base set them.
TFont* TdxNavBarVistaExplorerBarGroupViewInfo::GetCaptionFont() {
  TFont* F = TdxNavBarExplorerBarGroupViewInfo::GetCaptionFont();
  F->SetStyle(F->GetStyle() - fsBold);
  F->SetName("Segoe UI");
  return F;
}

// The unthemed branch pairs clHighlightText with the active caption colour and clWindowText with
// clWindow. With a theme the colour follows the header element.
TColor TdxNavBarVistaExplorerBarGroupViewInfo::GetCaptionFontColor() {
  if (UxIsThemeActive()) {
    TdxNavBarSkinBasedPainterHelper* H = HelperOf(GetPainter());
    TdxSkinElement* E = H ? H->NavBarGroupHeader() : nullptr;
    return E ? E->GetTextColor() : TdxNavBarExplorerBarGroupViewInfo::GetCaptionFontColor();
  }
  return Highlighted(GetState()) ? clHighlightText : clWindowText;
}

TFont* TdxNavBarVistaExplorerBarLinkViewInfo::GetFont() {
  TFont* F = TdxNavBarSkinBasedExplorerBarLinkViewInfo::GetFont();
  F->SetName("Segoe UI");
  return F;
}

TColor TdxNavBarVistaExplorerBarLinkViewInfo::GetFontColor() {
  if (UxIsThemeActive()) return TdxNavBarSkinBasedExplorerBarLinkViewInfo::GetFontColor();
  return Highlighted(GetState()) ? clHighlightText : clWindowText;
}

// The base fills in all the colours first; the fill is replaced afterwards, or the base would
// overwrite it.
void TdxNavBarVistaExplorerBarSelectionPainter::GetSelectionColors(TdxNavBarObjectStates State, TColor BackColor,
                                                                   TColor& FillColor, TColor& OuterTopLeft,
                                                                   TColor& OuterBottomRight, TColor& InnerTopLeft,
                                                                   TColor& InnerBottomRight) const {
  TdxNavBarCustomSelectionPainter::GetSelectionColors(State, BackColor, FillColor, OuterTopLeft, OuterBottomRight,
                                                      InnerTopLeft, InnerBottomRight);
  FillColor = clActiveCaption;
}

// The inherited background goes down first and stays visible where the element is missing or
// transparent, so the result of the skin drawing needs no check.
void TdxNavBarVistaExplorerBarPainter::DrawBackground() {
  TdxNavBarSkinBasedExplorerBarPainter::DrawBackground();
  TdxNavBarViewInfo* V = GetViewInfo();
  DrawSkinElement(GetcxCanvas(), PainterHelper()->NavBarBackground(), RECT{0, 0, V->ClientWidth(), V->ClientHeight()},
                  esNormal);
}

// The fallback names TdxNavBarElementPainter outright and so passes over the versions of the
// classes in between.
void TdxNavBarVistaExplorerBarPainter::DrawLinkSelection(TdxNavBarLinkViewInfo* L) {
  RECT R;
  L->GetSelectionRect(R);
  if (!DrawSkinElement(GetcxCanvas(), PainterHelper()->NavBarItem(), R, SkinStateOf(L->GetState())))
    TdxNavBarElementPainter::DrawLinkSelection(L);
}

// Asks for no skin element but draws a band four pixels high: with a top of 100, row 100 is light,
// 101 and 102 have the face colour and 103 is light again.
void TdxNavBarVistaExplorerBarPainter::DrawGroupControlSplitter(TdxNavBarGroupViewInfo* G) {
  auto* E = dynamic_cast<TdxNavBarExplorerBarGroupViewInfo*>(G);
  if (!E || IsEmpty(E->ControlSplitterRect)) return;
  const RECT& R = E->ControlSplitterRect;
  TcxCanvas* C = GetcxCanvas();
  C->FillRectColor(RECT{R.left, R.top, R.right, R.top + 1}, clBtnHighlight);
  C->FillRectColor(RECT{R.left, R.top + 1, R.right, R.top + 3}, clBtnFace);
  C->FillRectColor(RECT{R.left, R.top + 3, R.right, R.top + 4}, clBtnHighlight);
}

// ---- navigation pane

TdxNavBarSkinBasedPainterHelper* TdxNavBarSkinBasedNavPaneViewInfo::PainterHelper() { return HelperOf(GetPainter()); }

namespace {
// Answers whether there is a skin at all, for metrics that depend on no single element. Asking may
// load the skin.
TdxNavBarSkinInfo* PaneSkin(TdxNavBarSkinBasedNavPaneViewInfo* V) {
  TdxNavBarSkinBasedPainterHelper* H = V->PainterHelper();
  return H ? H->GetSkinInfo() : nullptr;
}
}  // namespace

// Widens the left and right edges alone, to leave room for the border; top and bottom stay as
// inherited.
void TdxNavBarSkinBasedNavPaneViewInfo::GetGroupEdges(RECT& R) {
  TdxNavBarNavigationPaneViewInfo::GetGroupEdges(R);
  R.left += GetBorderWidth();
  R.right += GetBorderWidth();
}

void TdxNavBarSkinBasedNavPaneViewInfo::AssignDefaultNavigationPaneHeaderStyle(TdxNavBarBaseStyle* S) {
  TdxNavBarNavigationPaneViewInfo::AssignDefaultNavigationPaneHeaderStyle(S);
  TdxNavBarSkinBasedPainterHelper* H = PainterHelper();
  const int Size = H ? H->NavPaneCaptionFontSize() : 0;
  // A size of 0 means no skin or none given in it, and the inherited size is kept.
  if (Size > 0) S->GetFont()->SetSize(Size);
}

namespace {
// The overflow panel and the popup reach the painter through the pane's view info. That may be
// null, which counts as having no skin.
TdxNavBarSkinBasedPainterHelper* PaneHelper(TdxNavBarNavigationPaneViewInfo* V) {
  return V ? HelperOf(V->GetPainter()) : nullptr;
}
}  // namespace

void TdxNavBarSkinBasedOverflowPanelViewInfo::GetMargins(RECT& R) {
  TdxNavBarSkinBasedPainterHelper* H = PaneHelper(GetPaneViewInfo());
  TdxSkinElement* E = H ? H->NavPaneOverflowPanel() : nullptr;
  if (E)
    R = E->GetContentOffset();
  else
    TdxNavBarOverflowPanelViewInfo::GetMargins(R);
}

// An inherited width of 0 means there is no sign and must stay 0. Otherwise the element's cell
// decides: 12 with a cell 16 wide gives 16.
int TdxNavBarSkinBasedOverflowPanelViewInfo::GetSignWidth() {
  int W = TdxNavBarOverflowPanelViewInfo::GetSignWidth();
  TdxNavBarSkinBasedPainterHelper* H = PaneHelper(GetPaneViewInfo());
  TdxSkinElement* E = H ? H->NavPaneOverflowPanelExpandItem() : nullptr;
  return W != 0 && E ? E->GetImage()->CellSize().cx : W;
}

void TdxNavBarSkinBasedPopupControlViewInfo::GetMargins(RECT& R) {
  TdxNavBarSkinBasedPainterHelper* H = PaneHelper(GetPaneViewInfo());
  TdxNavBarSkinInfo* S = H ? H->GetSkinInfo() : nullptr;
  // A loaded skin is not enough here: it may lack the popup border, and then the inherited margins
  // hold.
  if (S && S->NavPanePopupBorder)
    R = S->NavPanePopupBorder->GetContentOffset();
  else
    TdxNavBarPopupControlViewInfo::GetMargins(R);
}

void TdxNavBarSkinBasedNavPaneViewInfo::GetGroupsOffset(POINT& P) {
  if (PaneSkin(this))
    P = POINT{0, 0};
  else
    TdxNavBarNavigationPaneViewInfo::GetGroupsOffset(P);
}

TColor TdxNavBarSkinBasedNavPaneViewInfo::GetBorderColor() {
  TdxNavBarSkinBasedPainterHelper* H = PainterHelper();
  TdxSkinElement* E = H ? H->NavBarBackground() : nullptr;
  // Border 0 is the left one. clNone there means the skin names no colour, so the inherited one is
  // used.
  return E && E->GetBorder(0)->GetColor() != clNone ? E->GetBorder(0)->GetColor()
                                                    : TdxNavBarNavigationPaneViewInfo::GetBorderColor();
}

TColor TdxNavBarSkinBasedNavPaneViewInfo::GetNavigationPaneHeaderFontColor() {
  TdxNavBarSkinBasedPainterHelper* H = PainterHelper();
  TdxSkinElement* E = H ? H->NavPaneCaption() : nullptr;
  return E ? E->GetTextColor() : TdxNavBarNavigationPaneViewInfo::GetNavigationPaneHeaderFontColor();
}

int TdxNavBarSkinBasedNavPaneViewInfo::GetHeaderTextIndent() {
  return PaneSkin(this) ? 8 : TdxNavBarNavigationPaneViewInfo::GetHeaderTextIndent();
}

// An inherited 0 means a hidden header and stays 0. Otherwise the larger height wins: 24 against a
// skin's 30 gives 30, while 34 stays 34. Helper needs no check of its own, since PaneSkin has
// already failed when it is null.
int TdxNavBarSkinBasedNavPaneViewInfo::GetHeaderHeight() {
  int H = TdxNavBarNavigationPaneViewInfo::GetHeaderHeight();
  TdxNavBarSkinBasedPainterHelper* Helper = PainterHelper();
  return H == 0 || !PaneSkin(this) ? H : std::max(H, Helper->NavPaneCaptionHeight());
}

// A hidden splitter keeps its 0; with a skin, a visible one is 8 high whatever the inherited
// height.
int TdxNavBarSkinBasedNavPaneViewInfo::GetSplitterHeight() {
  int H = TdxNavBarNavigationPaneViewInfo::GetSplitterHeight();
  return H != 0 && PaneSkin(this) ? 8 : H;
}

TColor TdxNavBarSkinBasedNavPaneViewInfo::GetCollapseBarFontColor() {
  TdxNavBarSkinBasedPainterHelper* H = PainterHelper();
  TdxSkinElement* E = H ? H->NavPaneCollapsedGroupClient() : nullptr;
  return E ? E->GetTextColor() : TdxNavBarNavigationPaneViewInfo::GetCollapseBarFontColor();
}

// The colour comes from the inactive button element, for the active group as well.
TColor TdxNavBarSkinBasedNavPaneGroupViewInfo::GetCaptionFontColor() {
  TdxNavBarSkinBasedPainterHelper* H = HelperOf(GetPainter());
  TdxSkinElement* E = H ? H->NavPaneGroupButton(false) : nullptr;
  return E ? E->GetTextColor() : TdxNavBarNavigationPaneGroupViewInfo::GetCaptionFontColor();
}

// A disabled link keeps the inherited colour, so it still looks disabled under a skin. The colour
// is that of the unselected item element.
TColor TdxNavBarSkinBasedNavPaneLinkViewInfo::GetFontColor() {
  TdxNavBarSkinBasedPainterHelper* H = HelperOf(GetPainter());
  TdxSkinElement* E = H ? H->NavPaneItem(false) : nullptr;
  return E && IsEnabled() ? E->GetTextColor() : TdxNavBarLinkViewInfo::GetFontColor();
}

// Leaves two pixels free on either side and takes the full height: a link from 0 to 100 is marked
// from 2 to 98.
void TdxNavBarSkinBasedNavPaneLinkViewInfo::GetSelectionRect(RECT& R) {
  R = RECT{Rect.left + 2, Rect.top, Rect.right - 2, Rect.bottom};
}

TdxNavBarSkinBasedNavPanePainter::TdxNavBarSkinBasedNavPanePainter(TdxCustomNavBar* ANavBar)
    : TdxNavBarNavigationPanePainter(ANavBar) {}

// Same order as in the explorer bar painter: helper and handler first, then the inherited step,
// because the draw methods expect FHelper to be set.
void TdxNavBarSkinBasedNavPanePainter::AfterConstruction() {
  FHelper.reset(CreatePainterHelper());
  FHelper->OnChanged = Bind(this, &TdxNavBarSkinBasedNavPanePainter::HelperChanged);
  TdxNavBarNavigationPanePainter::AfterConstruction();
}

TdxNavBarSkinBasedNavPanePainter::~TdxNavBarSkinBasedNavPanePainter() {
  if (FHelper) FHelper->OnChanged = TNotifyEvent();
}

TdxNavBarSkinBasedPainterHelper* TdxNavBarSkinBasedNavPanePainter::CreatePainterHelper() {
  std::string N = GetInitialSkinName();
  return PainterHelperClass().Create(&N);
}

void TdxNavBarOffice12NavPanePainter::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxNavBarOffice12NavPanePainter*>(Source))
    SetColorSchemeName(S->GetColorSchemeName());
  else
    TdxNavBarSkinBasedNavPanePainter::Assign(Source);
}

SONVELT_PUBLISHED(TdxNavBarOffice12NavPanePainter, P) {
  using B = TdxNavBarOffice12NavPanePainter;
  P.String("ColorSchemeName", &B::GetColorSchemeName, &B::SetColorSchemeName);
}

void TdxNavBarSkinBasedNavPanePainter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* G) {
  TdxSkinElement* E = FHelper->NavPaneGroupButton((G->GetState() & nsActive) != 0);
  // One pixel taller at the top and at the bottom, so that buttons lying edge to edge overlap: a
  // caption from 40 to 70 is drawn from 39 to 71. The fallback uses the caption's own bounds.
  RECT R{G->CaptionRect.left, G->CaptionRect.top - 1, G->CaptionRect.right, G->CaptionRect.bottom + 1};
  if (!DrawSkinElement(GetcxCanvas(), E, R, SkinStateOf(G->GetState())))
    TdxNavBarNavigationPanePainter::DrawGroupCaptionButton(G);
}

void TdxNavBarSkinBasedNavPanePainter::DrawLinkSelection(TdxNavBarLinkViewInfo* L) {
  TdxNavBarObjectStates S = L->GetState();
  TdxSkinElementState State = SkinStateOf(S);
  // The selected element is used just while the link is otherwise normal. A selected link under
  // the mouse takes the ordinary element in its hot state, so hot and pressed stay visible.
  TdxSkinElement* E = FHelper->NavPaneItem((S & nsSelected) && State == esNormal);
  if (!E) {
    TdxNavBarNavigationPanePainter::DrawLinkSelection(L);
    return;
  }
  RECT R;
  L->GetSelectionRect(R);
  DrawSkinElement(GetcxCanvas(), E, R, State);
}

void TdxNavBarSkinBasedNavPanePainter::DrawSeparator(TdxNavBarLinkViewInfo* L) {
  if (!DrawSkinElement(GetcxCanvas(), FHelper->NavBarSeparator(), L->Rect, esNormal))
    TdxNavBarNavigationPanePainter::DrawSeparator(L);
}

void TdxNavBarSkinBasedNavPanePainter::DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* G, TdxNavBarLinkViewInfo* Before,
                                                              TdxNavBarLinkViewInfo* After) {
  if (!DrawSkinDropMark(GetcxCanvas(), FHelper->NavBarDragDropItemTarget(), Before, After))
    TdxNavBarNavigationPanePainter::DrawDropTargetLinkMark(G, Before, After);
}

void TdxNavBarSkinBasedNavPanePainter::DrawTopScrollButton() {
  TdxNavBarViewInfo* V = GetViewInfo();
  if (!DrawSkinElement(GetcxCanvas(), FHelper->NavPaneScrollButton(0), V->TopScrollButtonRect,
                       SkinStateOf(V->GetTopScrollButtonState())))
    TdxNavBarNavigationPanePainter::DrawTopScrollButton();
}

void TdxNavBarSkinBasedNavPanePainter::DrawBottomScrollButton() {
  TdxNavBarViewInfo* V = GetViewInfo();
  if (!DrawSkinElement(GetcxCanvas(), FHelper->NavPaneScrollButton(1), V->BottomScrollButtonRect,
                       SkinStateOf(V->GetBottomScrollButtonState())))
    TdxNavBarNavigationPanePainter::DrawBottomScrollButton();
}

// The image index picks the splitter's picture: 1 while the pane is expanded, 0 while it is
// collapsed.
void TdxNavBarSkinBasedNavPanePainter::PaintSplitterBar() {
  if (!DrawSkinElement(GetcxCanvas(), FHelper->NavPaneSplitter(), PaneViewInfo()->SplitterBounds, esNormal,
                       IsPaneExpanded() ? 1 : 0))
    TdxNavBarNavigationPanePainter::PaintSplitterBar();
}

void TdxNavBarSkinBasedNavPanePainter::DrawHeaderBackground() {
  if (!DrawSkinElement(GetcxCanvas(), FHelper->NavPaneCaption(), PaneViewInfo()->HeaderBounds, esNormal))
    TdxNavBarNavigationPanePainter::DrawHeaderBackground();
}

void TdxNavBarSkinBasedNavPanePainter::DrawHeaderSign() {
  TdxSkinElement* E = FHelper->NavPaneHeaderSign(IsPaneExpanded());
  // The index is -1 because there is a single header sign; overflow buttons pass their position
  // instead.
  int State = PartPaintState(TdxNavBarPartRef{npHeaderSign, -1});
  if (!DrawSkinElement(GetcxCanvas(), E, PaneViewInfo()->HeaderSignBounds, SkinStateOfPaintState(State)))
    TdxNavBarNavigationPanePainter::DrawHeaderSign();
}

void TdxNavBarSkinBasedNavPanePainter::DrawItemPanelElementBackground(const RECT& R, int PaintState) {
  if (!DrawSkinElement(GetcxCanvas(), FHelper->NavPaneCollapsedGroupClient(), R, SkinStateOfPaintState(PaintState)))
    TdxNavBarNavigationPanePainter::DrawItemPanelElementBackground(R, PaintState);
}

void TdxNavBarSkinBasedNavPanePainter::DrawOverflowPanelBackground() {
  if (!DrawSkinElement(GetcxCanvas(), FHelper->NavPaneOverflowPanel(), PaneViewInfo()->GetOverflowPanel()->PanelBounds,
                       esNormal))
    TdxNavBarNavigationPanePainter::DrawOverflowPanelBackground();
}

void TdxNavBarSkinBasedNavPanePainter::DrawOverflowPanelSign() {
  int State = PartPaintState(TdxNavBarPartRef{npChevron, -1});
  if (!DrawSkinElement(GetcxCanvas(), FHelper->NavPaneOverflowPanelExpandItem(),
                       PaneViewInfo()->GetOverflowPanel()->SignBounds, SkinStateOfPaintState(State)))
    TdxNavBarNavigationPanePainter::DrawOverflowPanelSign();
}

// The choice between skin and inherited drawing is made once for the whole row, so the two looks
// do not mix.
void TdxNavBarSkinBasedNavPanePainter::DrawOverflowPanelButtons() {
  TdxSkinElement* E = FHelper->NavPaneOverflowPanelItem();
  if (!E) {
    TdxNavBarNavigationPanePainter::DrawOverflowPanelButtons();
    return;
  }
  TdxNavBarOverflowPanelViewInfo* O = PaneViewInfo()->GetOverflowPanel();
  TCustomImageList* List = O->GetImageList();
  // Runs over the buttons that are shown, not over the whole of Buttons; ShownButtonCount must not
  // exceed its size.
  for (int I = 0; I < O->ShownButtonCount; ++I) {
    const TdxNavBarOverflowPanelViewInfoItem& B = O->Buttons[static_cast<size_t>(I)];
    TdxSkinElementState S = SkinStateOfPaintState(PartPaintState(TdxNavBarPartRef{npOverflowButton, I}));
    // The active group is marked by image index 1 below, so the checked states are turned back
    // into their unchecked ones. Hot survives: a hot checked button is drawn hot with image 1.
    if (S == esChecked) S = esNormal;
    if (S == esHotCheck) S = esHot;
    DrawSkinElement(GetcxCanvas(), E, B.ButtonBounds, S, B.TargetGroup == GetNavBar()->GetActiveGroup() ? 1 : 0);
    int Index = O->GetImageIndex(B.TargetGroup);
    // Without a list, or with an index outside it, the button gets a default bitmap in the size
    // the panel uses, so no button is left without a picture.
    if (List && Index >= 0 && Index < List->GetCount())
      ImagePainterClass()->DrawImage(GetcxCanvas(), List, Index, B.IconBounds, true);
    else
      DrawTransparentGlyph(GetDC(), O->UseSmallImages() ? NavPaneDefaultSmallBitmap() : NavPaneDefaultLargeBitmap(),
                           B.IconBounds.left, B.IconBounds.top);
  }
}

void TdxNavBarSkinBasedNavPanePainter::DrawPopupControl(TCanvas* Canvas, TdxNavBarPopupControlViewInfo* PV) {
  TdxSkinElement* E = FHelper->NavPanePopupBackground();
  if (!E) {
    TdxNavBarNavigationPanePainter::DrawPopupControl(Canvas, PV);
    return;
  }
  TOwned<TcxCanvas> C(TcxCanvas::Create(Canvas));
  C->PushClipRegion();
  // The element covers the whole popup, so the content is cut out of the clip first; otherwise the
  // background would paint over it. The clip is restored afterwards for whoever draws on this
  // canvas next.
  C->ExcludeRectFromClip(PV->ContentRect());
  E->Draw(Canvas->GetHandle(), PV->PopupBounds, esNormal);
  C->PopClipRegion();
}
void TdxNavBarSkinBasedNavPanePainter::DrawOverflowMenuItem(TCanvas* Canvas, const RECT& R, int State,
                                                            const std::string& Caption, int ImageIndex,
                                                            TCustomImageList* ImageList) {
  TdxSkinElement *Menu = FHelper->BarsPopupMenu(), *Selected = FHelper->BarsPopupMenuLinkSelected(),
                 *Separator = FHelper->BarsPopupMenuSeparator(), *SideStrip = FHelper->BarsPopupMenuSideStrip();
  // All four elements are needed. If one is missing the whole item is left to the base, so that an
  // item is not drawn half in each look.
  if (!Menu || !Selected || !Separator || !SideStrip) {
    TdxNavBarNavigationPanePainter::DrawOverflowMenuItem(Canvas, R, State, Caption, ImageIndex, ImageList);
    return;
  }
  const int W = R.right - R.left, H = R.bottom - R.top;
  // Leaves before a bitmap without area would be made.
  if (W <= 0 || H <= 0) return;
  TdxNavBarOverflowPanelViewInfo* O = PaneViewInfo()->GetOverflowPanel();
  // The strip is one small image with the indent on both sides: width 16 and indent 3 give 22. The
  // strip's element then reaches to 24, and a separator starts at 26.
  const int Indent = O->GetMenuImageIndent(), Strip = PaneViewInfo()->SmallImageWidth() + 2 * Indent;
  // Drawn whole in a 32-bit buffer so that the elements' alpha holds, then copied.
  TOwned<TBitmap> Buffer(TBitmap::Create());
  Buffer->SetPixelFormat(pf32bit);
  Buffer->SetSize(W, H);
  TCanvas* C = Buffer->GetCanvas();
  C->GetFont()->Assign(Canvas->GetFont());
  // Taken after format and size are set, so that it is the DC of the finished buffer. The elements
  // and the final copy use it directly, the image and the text go through the canvas.
  HDC DC = C->GetHandle();
  // Drawn larger than the buffer by the thickness of each border, so the menu's frame falls
  // outside and just its fill shows behind the item. With borders of 1, an item of 120 by 22 is
  // drawn into {-1, -1, 121, 23}.
  Menu->Draw(DC,
             RECT{-Menu->GetBorder(0)->GetThin(), -Menu->GetBorder(1)->GetThin(), W + Menu->GetBorder(2)->GetThin(),
                  H + Menu->GetBorder(3)->GetThin()},
             esNormal);
  SideStrip->Draw(DC, RECT{0, 0, Strip + 2, H}, esNormal);
  // A caption of a single hyphen stands for a separator, and State is then ignored. The line is
  // one pixel high at half height: H of 7 puts it on row 3.
  if (Caption == "-") {
    Separator->Draw(DC, RECT{Strip + 4, H / 2, W, H / 2 + 1}, esNormal);
  } else {
    // Bit 0x20 highlights the whole row and 0x01 the image strip alone; with 0x21 the strip is
    // drawn over the row. Both must precede the image and the text, which they would cover. Bit
    // 0x02 greys the text and clears the last argument of the image drawing.
    if (State & 0x20) Selected->Draw(DC, RECT{0, 0, W, H}, esNormal);
    if (State & 0x01) Selected->Draw(DC, RECT{0, 0, Strip, H}, esNormal);
    if (ImageList && ImageIndex >= 0 && ImageIndex < ImageList->GetCount())
      ImageList->Draw(C, Indent, Indent, ImageIndex, !(State & 0x02));
    C->GetFont()->SetColor((State & 0x02) ? clGrayText : clMenuText);
    // The clear brush keeps the text from filling a box behind itself and wiping out the
    // highlight.
    DrawTextWithBrushStyle(C, Caption, RECT{Strip + O->GetMenuTextIndent(), 0, W, H}, DT_SINGLELINE | DT_VCENTER, -1,
                           bsClear);
  }
  // Copies the finished item in one step, replacing what was there, so the canvas must not hold
  // anything in R that should show through.
  BitBlt(Canvas->GetHandle(), R.left, R.top, W, H, DC, 0, 0, SRCCOPY);
}

// The unit is a local static, made at the first call, so it does not depend on the order in which
// globals are set up. The second function must give back the same numbers the first registers.
TSuiteUnit& NavBarSkinViewsUnit() {
  static TSuiteUnit Unit(
      [] {
        // Set here as well as at its definition, so that a unit started again does not keep the
        // scheme of the run before.
        DefaultScheme = "Blue";
        RegisterView(17, "Office12NavigationPaneView", TdxNavBarOffice12NavPanePainter::StaticClass());
        RegisterView(18, "Office12ExplorerBarView", TdxNavBarOffice12ExplorerBarPainter::StaticClass());
        RegisterView(19, "VistaExplorerBarView", TdxNavBarVistaExplorerBarPainter::StaticClass());
      },
      [] {
        UnregisterView(17);
        UnregisterView(18);
        UnregisterView(19);
      });
  return Unit;
}
