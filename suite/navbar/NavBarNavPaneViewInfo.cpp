/*
 * Lays out the navigation pane and supplies its colours, hit tests, accessibility helpers and
 * configuration menu. CreateInfo builds the group view infos and hands surplus ones to the
 * overflow panel, CalculateGroupsBounds then stacks the parts from the top at their natural
 * heights, and CorrectBounds fits that stack to the client height. The steps must run in this
 * order, since each one reads what the previous one left in the shared group list and panels. The
 * two panels belong to the pane view info and ask it for metrics. Menu, hit tests and shortcuts
 * read the finished layout.
 */
#include "suite/navbar/NavBarNavPaneViewInfo.h"

#include <algorithm>

#include "suite/common/Office11Colors.h"
#include "suite/common/WindowUtils.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarConsts.h"
#include "suite/navbar/NavBarGraphics.h"
#include "suite/navbar/NavBarNavPaneAccessibility.h"
#include "suite/navbar/NavBarNavPaneController.h"
#include "suite/navbar/NavBarNavPanePainter.h"

namespace {
int Height(const RECT& R) { return R.bottom - R.top; }
int Width(const RECT& R) { return R.right - R.left; }
// Right and bottom edges are excluded, so a point on the border of two touching rectangles belongs
// to one of them, and an empty rectangle holds no point. In {0,0,10,10} the x value 9 is inside
// and 10 is not.
bool Holds(const RECT& R, POINT P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }
void MoveDown(RECT& R, int DY) { OffsetRect(&R, 0, DY); }

// Null when the bar's controller is of another class.
TdxNavBarNavigationPaneController* PaneController(TdxCustomNavBar* Bar) {
  return dynamic_cast<TdxNavBarNavigationPaneController*>(Bar->GetController());
}
}  // namespace

// A style keeps its own colours only if both are set. With one of them still clNone the whole set
// is replaced, so a style with BackColor red and BackColor2 clNone ends up with C1, C2, full
// opacity and a vertical gradient.
void ApplyPaneColors(TdxNavBarStyleValues& V, TColor C1, TColor C2) {
  if (V.BackColor != clNone && V.BackColor2 != clNone) return;
  V.BackColor = C1;
  V.BackColor2 = C2;
  V.AlphaBlending = V.AlphaBlending2 = 255;
  V.GradientMode = gmVertical;
}

// ---- panels

TdxNavBarNavigationPaneCustomViewInfo::TdxNavBarNavigationPaneCustomViewInfo(
    TdxNavBarNavigationPaneViewInfo* APaneViewInfo)
    : FPaneViewInfo(APaneViewInfo), FOwnerPainter(APaneViewInfo->GetPainter()), FOwnerBar(APaneViewInfo->GetNavBar()) {}

// The helper was created with a pointer to this panel, so it has to be released before the panel
// is gone.
TdxNavBarOverflowPanelViewInfo::~TdxNavBarOverflowPanelViewInfo() {
  ReleaseNavBarAccessibilityHelper(FAccessibilityHelper);
}

// Creates the helper on first use. Code that merely wants to look, above all during teardown,
// should call ExistingAccessibilityHelper.
TdxNavBarCustomAccessibilityHelper* TdxNavBarOverflowPanelViewInfo::GetAccessibilityHelper() {
  if (!FAccessibilityHelper)
    FAccessibilityHelper = ObtainNavBarAccessibilityHelper(
        TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::Create(this, GetOwnerBar()));
  return FAccessibilityHelper->GetNavBarHelper();
}

// Never creates a helper, so BeforeDestruction can ask for one to detach without bringing it to
// life.
TdxNavBarCustomAccessibilityHelper* TdxNavBarOverflowPanelViewInfo::ExistingAccessibilityHelper() const {
  return FAccessibilityHelper ? FAccessibilityHelper->GetNavBarHelper() : nullptr;
}

// The image list, image index and fallback size all branch on this one setting. They must stay
// together, or an index would be looked up in the wrong list.
bool TdxNavBarOverflowPanelViewInfo::UseSmallImages() {
  return GetOwnerBar()->GetOptionsView()->GetNavigationPane()->GetOverflowPanelUseSmallImages();
}

TCustomImageList* TdxNavBarOverflowPanelViewInfo::GetImageList() {
  return UseSmallImages() ? GetOwnerBar()->GetSmallImages() : GetOwnerBar()->GetLargeImages();
}

int TdxNavBarOverflowPanelViewInfo::GetImageIndex(TdxNavBarGroup* Group) {
  return UseSmallImages() ? Group->GetSmallImageIndex() : Group->GetLargeImageIndex();
}

// Without an image list the panel still reserves 16 or 32 pixels, so its height and button width
// do not fall to the bare padding.
SIZE TdxNavBarOverflowPanelViewInfo::GetImageSize() {
  TCustomImageList* L = GetImageList();
  if (L) return SIZE{L->GetWidth(), L->GetHeight()};
  return UseSmallImages() ? SIZE{16, 16} : SIZE{32, 32};
}

// When all groups have images of one height, the icon takes the larger of that and the panel's
// own. With a 16 pixel panel image, groups all 24 high give 24, while a mix of 24 and 32 gives 16.
int TdxNavBarOverflowPanelViewInfo::GetIconHeight() {
  TdxNavBarNavigationPaneViewInfo* P = GetPaneViewInfo();
  P->CalculateLargestImageSize();
  int H = GetImageSize().cy;
  return P->UniformGroupImageHeights ? std::max<int>(H, P->LargestImageSize.cy) : H;
}

// Zero for a hidden panel, which lets CorrectBounds subtract it without a test.
int TdxNavBarOverflowPanelViewInfo::GetHeight() {
  return GetPaneViewInfo()->IsOverflowPanelShown() ? GetVertPadding() + GetIconHeight() : 0;
}

void TdxNavBarOverflowPanelViewInfo::GetMargins(RECT& R) {
  int B = GetPaneViewInfo()->GetBorderWidth();
  R = RECT{0, B, 0, B};
}

// Places the sign at the right end and packs the buttons against it, right-aligned. Buttons that
// do not fit stay in the list but get no bounds; UpdateOverflowMenu lists them instead.
void TdxNavBarOverflowPanelViewInfo::Calculate(int X, int Y) {
  if (!GetPaneViewInfo()->IsOverflowPanelShown()) return;
  PanelBounds = RECT{X, Y, GetPaneViewInfo()->ClientWidth() - X, Y + GetHeight()};
  RECT M;
  GetMargins(M);
  RECT Content{PanelBounds.left + M.left, PanelBounds.top + M.top, PanelBounds.right - M.right,
               PanelBounds.bottom - M.bottom};
  SignBounds = Content;
  SignBounds.left = SignBounds.right - GetSignWidth();
  // Stays empty in a collapsed pane: the width of zero then yields no shown buttons, leaving only
  // the sign.
  RECT Area{};
  if (!GetPaneViewInfo()->IsCollapsed()) {
    Area = Content;
    Area.right = SignBounds.left - GetSignIndent();
  }
  int ItemWidth = 2 * GetButtonIndent() + GetImageSize().cx;
  // Guards against a zero item width and a negative area. For an area 100 wide, items 22 wide and
  // five groups, 100 / 22 gives 4 shown buttons, and the fifth goes to the menu.
  ShownButtonCount = std::min(ItemWidth > 0 ? std::max(0, Width(Area)) / ItemWidth : 0, ItemCount());
  int IconH = GetIconHeight();
  for (int I = 0; I < ItemCount(); ++I) {
    TdxNavBarOverflowPanelViewInfoItem& B = Buttons[static_cast<size_t>(I)];
    // Bounds from an earlier, wider layout must be wiped here.
    if (I >= ShownButtonCount) {
      B.ButtonBounds = B.IconBounds = RECT{};
      continue;
    }
    // Any leftover width stays on the left: in the 100 pixel area, four 22 pixel buttons start 88
    // pixels before the right edge, leaving 12 unused.
    int L = Area.right - ItemWidth * ShownButtonCount + ItemWidth * I;
    B.ButtonBounds = RECT{L, Area.top, L + ItemWidth, Area.bottom};
    int T = Area.top + (Height(Area) - IconH) / 2;
    B.IconBounds = RECT{L + GetButtonIndent(), T, L + ItemWidth - GetButtonIndent(), T + IconH};
  }
}

// Shifts the finished layout once CorrectBounds knows the final offset. The empty rectangles of
// unshown buttons move too, but stay empty and so still match no point.
void TdxNavBarOverflowPanelViewInfo::Offset(int DY) {
  MoveDown(PanelBounds, DY);
  MoveDown(SignBounds, DY);
  for (auto& B : Buttons) {
    MoveDown(B.ButtonBounds, DY);
    MoveDown(B.IconBounds, DY);
  }
}

int TdxNavBarOverflowPanelViewInfo::ButtonAtPos(POINT P) const {
  for (int I = 0; I < ShownButtonCount; ++I)
    if (Holds(Buttons[static_cast<size_t>(I)].ButtonBounds, P)) return I;
  return -1;
}

// Unlike the overflow panel's helper, this one is created at once and attached by the panel
// itself, so the destructor has to undo both steps.
TdxNavBarItemPanelViewInfo::TdxNavBarItemPanelViewInfo(TdxNavBarNavigationPaneViewInfo* APaneViewInfo)
    : TdxNavBarNavigationPaneCustomViewInfo(APaneViewInfo) {
  FAccessibilityHelper =
      ObtainNavBarAccessibilityHelper(TdxNavBarItemPanelAccessibilityHelper::Create(this, GetOwnerBar()));
  if (TdxNavBarCustomAccessibilityHelper* Root = GetOwnerBar()->GetAccessibilityHelper())
    Root->AttachChild(FAccessibilityHelper.Get());
}

// While the bar is being destroyed its root helper is left alone; otherwise the root must drop
// this child before the helper is released.
TdxNavBarItemPanelViewInfo::~TdxNavBarItemPanelViewInfo() {
  TdxCustomNavBar* Bar = GetOwnerBar();
  if (!Bar->GetComponentState().Contains(csDestroying))
    if (TdxNavBarCustomAccessibilityHelper* Root = Bar->GetAccessibilityHelper())
      Root->DetachChild(FAccessibilityHelper.Get());
  ReleaseNavBarAccessibilityHelper(FAccessibilityHelper);
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarItemPanelViewInfo::GetAccessibilityHelper() const {
  return FAccessibilityHelper ? FAccessibilityHelper->GetNavBarHelper() : nullptr;
}

// Falls back to the resource text when the option is off or no group is active. Accelerator marks
// are stripped because the caption serves as plain text here.
std::string TdxNavBarItemPanelViewInfo::GetCollapseBarText() {
  TdxCustomNavBar* Bar = GetOwnerBar();
  if (Bar->GetOptionsView()->GetNavigationPane()->GetShowActiveGroupCaptionWhenCollapsed())
    if (TdxNavBarGroup* G = Bar->GetActiveGroup()) return RemoveAccelMarks(G->GetCaption());
  return ResolveResourceString(sdxNavigationPaneCollapseBar);
}

TFont* TdxNavBarItemPanelViewInfo::GetCollapseBarFont() { return GetPaneViewInfo()->GetNavigationPaneHeaderFont(); }

// The collapse bar's text is rotated, so its measured width becomes the height, plus 4 scaled
// pixels at each end. A text 80 wide at normal scale needs 88. CorrectBounds treats the result as
// the least height for the panel.
int TdxNavBarItemPanelViewInfo::GetPanelHeight() {
  TdxNavBarNavigationPaneViewInfo* P = GetPaneViewInfo();
  if (P->IsCollapsed()) {
    RECT R{0, 0, 0, 0};
    NavBarTextMetrics()->MeasureText(GetCollapseBarFont(), GetCollapseBarText(), DT_SINGLELINE, R);
    return Width(R) + 2 * P->ScaleValue(4);
  }
  return P->GetActiveGroupMinHeight();
}

// Reads InCollapsedForm and CollapseBarSource, so CreateInfo must set both first. Expanded, or
// without a source group, the list is left empty.
void TdxNavBarItemPanelViewInfo::RebuildEntries() {
  Entries.clear();
  if (!InCollapsedForm || !CollapseBarSource) return;
  TFont* Font = GetPaneViewInfo()->DefaultStyle(dsItem)->GetFont();
  TCustomImageList* Small = GetOwnerBar()->GetSmallImages();
  for (int I = 0; I < CollapseBarSource->LinkCount(); ++I) {
    TdxNavBarItemLink* L = CollapseBarSource->Links(I);
    if (!L->GetItem() || !L->GetItem()->GetVisible()) continue;
    TdxNavBarItemPanelViewInfoItem E;
    // Numbers the kept links without gaps, so Position matches the place in Entries and not the
    // place among the group's links.
    E.Position = ItemCount();
    E.Link = L;
    E.CaptionFont = Font;
    E.Icons = Small;
    E.IconIndex = L->GetItem()->GetSmallImageIndex();
    Entries.push_back(E);
  }
}

// Advances Y past the panel but not past the entries. Those are stacked below the panel's bottom
// for now, and Stretch decides how many really fit.
void TdxNavBarItemPanelViewInfo::Calculate(int& X, int& Y) {
  TdxNavBarNavigationPaneViewInfo* P = GetPaneViewInfo();
  int W = P->ClientWidth() - 2 * X;
  // In these two cases no group view info can supply the rectangle, so the panel starts at its
  // minimum height.
  if (!PanelGroupViewInfo || InCollapsedForm) {
    PanelBounds = RECT{X, Y, X + W, Y + GetPanelHeight()};
    Y = PanelBounds.bottom;
  } else {
    PanelGroupViewInfo->CalculateBounds(X, Y);
    PanelBounds = PanelGroupViewInfo->Rect;
  }
  CollapseBarBounds = RECT{};
  if (!InCollapsedForm) return;
  CollapseBarBounds = PanelBounds;
  int Pad = P->GroupCaptionImageIndent();
  int Top = CollapseBarBounds.bottom;
  TCustomImageList* Small = GetOwnerBar()->GetSmallImages();
  for (auto& E : Entries) {
    RECT T{0, 0, 0, 0};
    NavBarTextMetrics()->MeasureText(E.CaptionFont, E.Link->GetItem()->GetCaption(), DT_SINGLELINE, T);
    // Captions are rotated like the bar's text: a caption 60 wide with a Pad of 4 takes 68 pixels
    // of height.
    E.CaptionBounds = RECT{PanelBounds.left, Top, PanelBounds.right, Top + Width(T) + 2 * Pad};
    // With no small image list a 16 by 16 space is kept, but with a list an index outside it means
    // no image and no space.
    bool HasImage = !Small || (E.IconIndex >= 0 && E.IconIndex < Small->GetCount());
    SIZE S = HasImage ? (Small ? SIZE{Small->GetWidth(), Small->GetHeight()} : SIZE{16, 16}) : SIZE{0, 0};
    int L = E.CaptionBounds.left + (Width(E.CaptionBounds) - S.cx) / 2;
    E.IconBounds = RECT{L, E.CaptionBounds.bottom, L + S.cx, E.CaptionBounds.bottom + S.cy};
    // The gap after the icon is added only if there is an icon, so entries without one end right
    // at their caption.
    E.EntryBounds = RECT{E.CaptionBounds.left, E.CaptionBounds.top, E.CaptionBounds.right,
                         E.IconBounds.bottom + (S.cy > 0 ? Pad : 0)};
    Top = E.EntryBounds.bottom;
  }
}

// Gives DY to the panel. When collapsed, entries are taken from the top while they fit and the bar
// gets the rest. With DY 150 and three entries of 60, two stay, the bar grows by 30 and both
// entries move down 30, so the last one ends at the panel's bottom. A negative DY keeps no entry
// and shrinks the bar.
void TdxNavBarItemPanelViewInfo::Stretch(int DY) {
  PanelBounds.bottom += DY;
  if (!InCollapsedForm) {
    if (PanelGroupViewInfo) PanelGroupViewInfo->StretchBounds(0, DY);
    return;
  }
  int Rest = DY;
  size_t Keep = 0;
  while (Keep < Entries.size() && Height(Entries[Keep].EntryBounds) <= Rest) {
    Rest -= Height(Entries[Keep].EntryBounds);
    ++Keep;
  }
  // The dropped entries are gone from the list until RebuildEntries runs again, so a new layout
  // has to start from CreateInfo.
  Entries.resize(Keep);
  CollapseBarBounds.bottom += Rest;
  for (auto& E : Entries) {
    MoveDown(E.EntryBounds, Rest);
    MoveDown(E.CaptionBounds, Rest);
    MoveDown(E.IconBounds, Rest);
  }
  // The accessible children mirror Entries, which may just have been cut short.
  if (auto* H = dynamic_cast<TdxNavBarItemCollectionAccessibilityHelper*>(GetAccessibilityHelper())) H->Resynchronise();
}

int TdxNavBarItemPanelViewInfo::EntryAtPos(POINT P) const {
  for (int I = 0; I < ItemCount(); ++I)
    if (Holds(Entries[static_cast<size_t>(I)].EntryBounds, P)) return I;
  return -1;
}

// ---- pane view info

TdxNavBarNavigationPaneViewInfo::TdxNavBarNavigationPaneViewInfo(TdxNavBarPainter* APainter)
    : TdxNavBarOffice3ViewInfo(APainter) {}

// The panels take the painter and the bar from this object in their constructors, so they are
// created only after the base has finished its setup. The helpers join the root in a fixed order,
// which is the order of the children.
void TdxNavBarNavigationPaneViewInfo::AfterConstruction() {
  TdxNavBarOffice3ViewInfo::AfterConstruction();
  TdxCustomNavBar* Bar = GetNavBar();
  FOverflowPanel.reset(CreateOverflowPanelViewInfo());
  FItemPanel.reset(TdxNavBarItemPanelViewInfo::Create(this));
  FMenuArrowImages = TImageList::Create(Bar);
  FConfigurationMenu = TPopupMenu::Create(Bar);
  FCaptionPanelHelper = ObtainNavBarAccessibilityHelper(
      TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::Create(this, Bar));
  FHeaderSignHelper =
      ObtainNavBarAccessibilityHelper(TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::Create(this, Bar));
  if (TdxNavBarCustomAccessibilityHelper* Root = Bar->GetAccessibilityHelper()) {
    Root->AttachChild(FCaptionPanelHelper.Get());
    Root->AttachChild(FHeaderSignHelper.Get());
    // This call is what creates the overflow panel's helper; without a root it is not created
    // here.
    Root->AttachChild(static_cast<IdxNavBarAccessibilityHelper*>(FOverflowPanel->GetAccessibilityHelper()));
  }
}

// Detaches the helpers from the root first, while they and the overflow panel still exist, then
// releases them. The panels go after the base's own teardown, and their destructors still need the
// bar.
void TdxNavBarNavigationPaneViewInfo::BeforeDestruction() {
  TdxCustomNavBar* Bar = GetNavBar();
  if (!Bar->GetComponentState().Contains(csDestroying))
    if (TdxNavBarCustomAccessibilityHelper* Root = Bar->GetAccessibilityHelper()) {
      Root->DetachChild(FCaptionPanelHelper.Get());
      Root->DetachChild(FHeaderSignHelper.Get());
      if (TdxNavBarCustomAccessibilityHelper* O = FOverflowPanel->ExistingAccessibilityHelper())
        Root->DetachChild(static_cast<IdxNavBarAccessibilityHelper*>(O));
    }
  ReleaseNavBarAccessibilityHelper(FCaptionPanelHelper);
  ReleaseNavBarAccessibilityHelper(FHeaderSignHelper);
  TdxNavBarOffice3ViewInfo::BeforeDestruction();
  FItemPanel.reset();
  FOverflowPanel.reset();
  // Both components were created with the bar as owner, so a bar under destruction frees them
  // itself and freeing them here too would be a double delete. If only the view changes, the bar
  // lives on and they have to go now.
  if (!Bar->GetComponentState().Contains(csDestroying)) {
    Free(FConfigurationMenu);
    Free(FMenuArrowImages);
  }
}

TdxNavBarNavigationPaneViewInfo::~TdxNavBarNavigationPaneViewInfo() = default;

TdxNavBarOverflowPanelViewInfo* TdxNavBarNavigationPaneViewInfo::CreateOverflowPanelViewInfo() {
  return TdxNavBarOverflowPanelViewInfo::Create(this);
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarNavigationPaneViewInfo::GetActiveGroupCaptionPanelAccessibilityHelper()
    const {
  return FCaptionPanelHelper ? FCaptionPanelHelper->GetNavBarHelper() : nullptr;
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarNavigationPaneViewInfo::GetHeaderSignAccessibilityHelper() const {
  return FHeaderSignHelper ? FHeaderSignHelper->GetNavBarHelper() : nullptr;
}

// Acquires the shared resources before filling in the colours. The flag records only that they are
// held, not how often, so each call needs its own ReleaseColors.
void TdxNavBarNavigationPaneViewInfo::CreateColors() {
  AcquireNavPaneResources();
  AcquireOffice11Colors();
  FillOffice11Colors();
  FHoldsColors = true;
}

void TdxNavBarNavigationPaneViewInfo::RefreshColors() {
  FillOffice11Colors();
  RefreshNavPaneResources();
}

// Does nothing when no colours are held, so repeated calls cannot release another holder's share.
void TdxNavBarNavigationPaneViewInfo::ReleaseColors() {
  if (!FHoldsColors) return;
  FHoldsColors = false;
  ReleaseNavPaneResources();
  ReleaseOffice11ColorSet();
}

bool TdxNavBarNavigationPaneViewInfo::IsOverflowPanelShown() {
  return GetNavBar()->GetOptionsView()->GetNavigationPane()->GetShowOverflowPanel();
}
bool TdxNavBarNavigationPaneViewInfo::IsHeaderShown() {
  return GetNavBar()->GetOptionsView()->GetNavigationPane()->GetShowHeader();
}
bool TdxNavBarNavigationPaneViewInfo::IsCollapsed() {
  return GetNavBar()->GetOptionsBehavior()->GetNavigationPane()->GetCollapsed();
}
// Counts the group view infos at the front of the list that show items, either 0 or 1, and so
// doubles as the index of the first caption button. Expanded with a visible active group,
// Groups(0) is the item panel and buttons start at 1; collapsed, they start at 0.
int TdxNavBarNavigationPaneViewInfo::PanelGroupCount() {
  TdxNavBarGroup* A = GetNavBar()->GetActiveGroup();
  return !IsCollapsed() && A && A->GetVisible() ? 1 : 0;
}

// Adds room for the outer border on a side where no other pane part separates the items from it.
void TdxNavBarNavigationPaneViewInfo::GetGroupEdges(RECT& R) {
  TdxNavBarOffice3ViewInfo::GetGroupEdges(R);
  if (!IsHeaderShown()) R.top += GetBorderWidth();
  if (!IsOverflowPanelShown() && !GetNavBar()->GetShowGroupCaptions()) R.bottom += GetBorderWidth();
}

// Whichever is taller, the text line or the collapse sign, sets the height, so a small font cannot
// clip the sign.
int TdxNavBarNavigationPaneViewInfo::GetHeaderHeight() {
  if (!IsHeaderShown()) return 0;
  SIZE S;
  GetGroupSignSize(S);
  return ViewMetric17() + std::max<int>(NavBarTextMetrics()->LineHeight(GetNavigationPaneHeaderFont()), S.cy);
}

int TdxNavBarNavigationPaneViewInfo::GetSizeGripSize() { return GetNavBar()->IsPopupControl() ? 15 : 0; }
// The splitter exists only together with the overflow panel, since dragging it moves groups in and
// out of there.
int TdxNavBarNavigationPaneViewInfo::GetSplitterHeight() { return IsOverflowPanelShown() ? 7 : 0; }

// Measures all groups, hidden ones included, starting from the overflow panel's image size. The
// result is cached until CalculateGroupsBounds clears the flag, because several metrics ask for it
// during one layout.
void TdxNavBarNavigationPaneViewInfo::CalculateLargestImageSize() {
  if (LargestImageSizeKnown) return;
  LargestImageSizeKnown = true;
  LargestImageSize = FOverflowPanel->GetImageSize();
  TdxNavBarGroups* Gs = GetNavBar()->GetGroups();
  UniformGroupImageHeights = Gs->Count() > 0;
  int First = -1;
  for (int I = 0; I < Gs->Count(); ++I) {
    // A temporary view info does the measuring, so image size rules stay in that class; TOwned
    // frees it at the end of each pass.
    TOwned<TdxNavBarGroupViewInfo> T(GetPainter()->CreateGroupViewInfo(this, Gs->Items(I), true, false));
    int W = T->GetImageWidth(), H = T->GetImageHeight();
    // The first height is the reference: 24, 24, 32 clears the flag at the third group. Without
    // groups the flag is false from the start.
    if (First < 0)
      First = H;
    else if (H != First)
      UniformGroupImageHeights = false;
    LargestImageSize.cx = std::max<LONG>(LargestImageSize.cx, W);
    LargestImageSize.cy = std::max<LONG>(LargestImageSize.cy, H);
  }
}

// Takes the widest of a group image with its indents, the overflow sign and the header sign with
// its margins. If these come to 40, 15 and 30 and the groups are offset by 1, the collapsed pane
// is 42 wide.
int TdxNavBarNavigationPaneViewInfo::CollapsedWidth() {
  CalculateLargestImageSize();
  RECT HM;
  GetHeaderTextMargins(HM);
  SIZE Sign;
  GetGroupSignSize(Sign);
  int W = std::max({2 * GroupCaptionImageIndent() + static_cast<int>(LargestImageSize.cx),
                    FOverflowPanel->GetSignIndent() + FOverflowPanel->GetSignWidth(),
                    static_cast<int>(Sign.cx) + static_cast<int>(HM.left + HM.right)});
  POINT O;
  GetGroupsOffset(O);
  return W + 2 * O.x;
}

// Count is the total the overflow panel should hold, not the number to add. Groups leave from the
// end of the list and enter at the front of the panel, which keeps their order: from A, B, C, D a
// Count of 2 gives C, D. The item panel's group lies below Floor and is never moved.
void TdxNavBarNavigationPaneViewInfo::MoveGroupsToOverflowPanel(int Count, bool ClearFirst) {
  if (ClearFirst) FOverflowPanel->Clear();
  if (!IsOverflowPanelShown()) return;
  int Floor = PanelGroupCount();
  for (int I = GroupCount() - 1; I >= Floor && FOverflowPanel->ItemCount() < Count; --I) {
    TdxNavBarOverflowPanelViewInfoItem B;
    // Copied before RemoveGroup, after which the view info must not be used.
    B.TargetGroup = Groups(I)->GetGroup();
    FOverflowPanel->Buttons.insert(FOverflowPanel->Buttons.begin(), B);
    RemoveGroup(Groups(I));
  }
}

// Only the groups already hidden by the user's choice are moved here; CorrectBounds moves more
// once heights are known. The panel's fields are set after the base has built the list, and
// RebuildEntries comes last because it reads them.
void TdxNavBarNavigationPaneViewInfo::CreateInfo() {
  TdxNavBarOffice3ViewInfo::CreateInfo();
  TdxCustomNavBar* Bar = GetNavBar();
  int Excess = Bar->GetShowGroupCaptions() ? Bar->HiddenGroupCount() : 0;
  MoveGroupsToOverflowPanel(Excess, true);
  FItemPanel->PanelGroupViewInfo = PanelGroupCount() > 0 && GroupCount() > 0 ? Groups(0) : nullptr;
  FItemPanel->InCollapsedForm = IsCollapsed();
  FItemPanel->CollapseBarSource = Bar->GetActiveGroup();
  FItemPanel->RebuildEntries();
}

// An active group can appear twice: first as the item panel without a caption, then again as a
// caption button without items. Code that searches by group must allow for both.
void TdxNavBarNavigationPaneViewInfo::CreateGroupViewInfos() {
  TdxCustomNavBar* Bar = GetNavBar();
  if (PanelGroupCount() > 0) AddGroup(Bar->GetActiveGroup(), false, true);
  // Needed even when captions are hidden, since the overflow panel is filled from these view
  // infos.
  if (IsOverflowPanelShown() || Bar->GetShowGroupCaptions())
    for (int I = 0; I < Bar->GetGroups()->Count(); ++I) {
      TdxNavBarGroup* G = Bar->GetGroups()->Items(I);
      if (G->GetVisible()) AddGroup(G, true, false);
    }
  // Focus resting on the active group passes to the pane's caption panel helper, which represents
  // that group's caption in this view.
  TdxNavBarCustomAccessibilityHelper* F = Bar->GetFocusedAccessibleObject();
  TdxNavBarGroup* A = Bar->GetActiveGroup();
  if (F && A && (F == A->ExistingCaptionPanelAccessibilityHelper() || F->GetOwnerObject() == A))
    Bar->SetFocusedAccessibleObject(GetActiveGroupCaptionPanelAccessibilityHelper());
}

void TdxNavBarNavigationPaneViewInfo::ClearRects() {
  TdxNavBarOffice3ViewInfo::ClearRects();
  HeaderBounds = HeaderTextBounds = HeaderSignBounds = SplitterBounds = SizeGripBounds = RECT{};
  FOverflowPanel->PanelBounds = FOverflowPanel->SignBounds = RECT{};
}

// Leaves Y alone when the header is hidden, so the item panel moves up into its place.
void TdxNavBarNavigationPaneViewInfo::CalculateHeaderBounds(int& X, int& Y) {
  HeaderTextBounds = HeaderSignBounds = RECT{};
  if (!IsHeaderShown()) return;
  int W = ClientWidth() - 2 * X;
  HeaderBounds = RECT{X, Y, X + W, Y + GetHeaderHeight()};
  RECT M;
  GetHeaderTextMargins(M);
  HeaderTextBounds = RECT{HeaderBounds.left + M.left, HeaderBounds.top + M.top, HeaderBounds.right - M.right,
                          HeaderBounds.bottom - M.bottom};
  if (GetNavBar()->GetOptionsBehavior()->GetNavigationPane()->GetCollapsible()) {
    RECT SM;
    GetHeaderSignMargins(SM);
    SIZE S;
    GetGroupSignSize(S);
    // The sign is cut from the right end of the text area. With text from 10 to 190, a sign 16
    // wide and margins of 4, the sign spans 170 to 186 and the text ends at 166.
    RECT Sign = HeaderTextBounds;
    Sign.right -= SM.right;
    Sign.left = Sign.right - S.cx;
    HeaderTextBounds.right = Sign.left - SM.left;
    int L = Sign.left + (Width(Sign) - S.cx) / 2, T = Sign.top + (Height(Sign) - S.cy) / 2;
    HeaderSignBounds = RECT{L, T, L + S.cx, T + S.cy};
  }
  Y = HeaderBounds.bottom + GetSpaceBetweenGroups();
}

void TdxNavBarNavigationPaneViewInfo::CalculateSplitterBounds(int& X, int& Y) {
  if (!IsOverflowPanelShown()) return;
  SplitterBounds = RECT{X, Y, ClientWidth() - X, Y + GetSplitterHeight()};
  Y = SplitterBounds.bottom + GetSpaceBetweenGroups();
}

// Each step moves Y on for the next, so the calls follow the order on screen. The overflow panel
// is missing here because its position depends on how many buttons CorrectBounds leaves.
void TdxNavBarNavigationPaneViewInfo::CalculateGroupsBounds(int X, int Y) {
  LargestImageSizeKnown = false;
  CalculateLargestImageSize();
  CalculateHeaderBounds(X, Y);
  FItemPanel->Calculate(X, Y);
  CalculateSplitterBounds(X, Y);
  for (int I = PanelGroupCount(); I < GroupCount(); ++I) Groups(I)->CalculateBounds(X, Y);
}

// Delta is the spare height, negative if the stack is too tall. The item panel absorbs it down to
// its minimum; beyond that, caption buttons move to the overflow panel.
void TdxNavBarNavigationPaneViewInfo::CorrectBounds() {
  TdxCustomNavBar* Bar = GetNavBar();
  int Available = ClientHeight() - FOverflowPanel->GetHeight();
  // With no caption buttons the last group ends above the splitter, so Used does not yet contain
  // the splitter's height.
  if (CaptionButtonCount() == 0) Available -= GetSplitterHeight();
  int Used = GroupCount() > 0 ? static_cast<int>(Groups(GroupCount() - 1)->Rect.bottom)
                              : FItemPanel->GetPanelHeight() + static_cast<int>(HeaderBounds.bottom);
  int Delta = Available - Used;
  int MinPanel = FItemPanel->GetPanelHeight();
  int PanelH = Height(FItemPanel->PanelBounds);
  int Shortage = 0;
  // Example: Available 400, Used 520, a panel of 150 and a minimum of 90. Delta is -120 but the
  // panel can give only 60, so Delta becomes -60 and Shortage 60.
  if (Delta < MinPanel - PanelH) {
    Shortage = (MinPanel - PanelH) - Delta;
    Delta = MinPanel - PanelH;
  }
  if (IsOverflowPanelShown()) {
    // Starts from the groups that are already hidden, because MoveGroupsToOverflowPanel expects a
    // total.
    int N = Bar->HiddenGroupCount();
    int Floor = PanelGroupCount();
    if (!Bar->GetShowGroupCaptions()) {
      N = GroupCount() - 1;
    } else if (Shortage > 0) {
      // Continuing the example with buttons 32 high, two are moved and Shortage ends at -4, so
      // Delta becomes -56 and the panel 94: 520 - 64 - 56 = 400. If the buttons run out first, the
      // remaining shortage shrinks the panel below its minimum.
      for (int I = GroupCount() - 1; I >= Floor && Shortage > 0; --I) {
        Shortage -= Height(Groups(I)->Rect);
        ++N;
      }
      // A button taller than the shortage gives the rest back to the item panel.
      Delta -= Shortage;
    }
    // Passing false keeps the groups CreateInfo has already put there.
    MoveGroupsToOverflowPanel(N, false);
    // The panel goes under the last remaining button, or under the splitter if there is none. This
    // is still the unshifted position; Offset below adds Delta.
    int Y = CaptionButtonCount() > 0 && Bar->GetShowGroupCaptions()
                ? static_cast<int>(Groups(GroupCount() - 1)->Rect.bottom)
                : static_cast<int>(SplitterBounds.bottom);
    FOverflowPanel->Calculate(SplitterBounds.left, Y);
  }
  FItemPanel->Stretch(Delta);
  // Everything beneath the item panel moves by the amount the panel was stretched, so no gap or
  // overlap appears.
  for (int I = PanelGroupCount(); I < GroupCount(); ++I) Groups(I)->OffsetBounds(0, Delta);
  MoveDown(SplitterBounds, Delta);
  FOverflowPanel->Offset(Delta);
  CalculateScrollButtons();
  CalculateSizeGripBounds();
}

void TdxNavBarNavigationPaneViewInfo::CalculateSizeGripBounds() {
  int S = GetSizeGripSize();
  int W = ClientWidth(), H = ClientHeight();
  SizeGripBounds = S > 0 ? RECT{W - S, H - S, W, H} : RECT{};
}

bool TdxNavBarNavigationPaneViewInfo::IsPtHeaderSign(POINT P) const { return Holds(HeaderSignBounds, P); }
bool TdxNavBarNavigationPaneViewInfo::IsPtOverflowSign(POINT P) const { return Holds(FOverflowPanel->SignBounds, P); }
bool TdxNavBarNavigationPaneViewInfo::IsPtSplitter(POINT P) const { return Holds(SplitterBounds, P); }

namespace {
// One step is the height of the first caption button, or 20 if there are none. The count is tested
// first because the index would otherwise lie past the end of the list.
int SplitterStep(TdxNavBarNavigationPaneViewInfo* V) {
  return V->CaptionButtonCount() > 0 ? Height(V->Groups(V->PanelGroupCount())->Rect) : 20;
}
int SplitterMiddle(TdxNavBarNavigationPaneViewInfo* V) { return V->SplitterBounds.top + Height(V->SplitterBounds) / 2; }
}  // namespace

// The pointer has to travel a full button height from the splitter's middle before a group moves.
// For a splitter from 200 to 207 and buttons of 32, the middle is 203, so the limits are below 171
// here and above 235 in IsFarEnoughDown.
bool TdxNavBarNavigationPaneViewInfo::IsFarEnoughUp(int Y) { return Y < SplitterMiddle(this) - SplitterStep(this); }
bool TdxNavBarNavigationPaneViewInfo::IsFarEnoughDown(int Y) { return Y > SplitterMiddle(this) + SplitterStep(this); }

// ---- colours and styles

TColor TdxNavBarNavigationPaneViewInfo::GetBorderColor() { return Office11Color38; }

// Pressed is tested before hot-tracked because both bits can be set at once, and the pressed look
// must win.
TdxNavBarStyleValues TdxNavBarNavigationPaneViewInfo::TopScrollButtonValues() {
  TdxNavBarStyleValues V = TdxNavBarOffice3ViewInfo::TopScrollButtonValues();
  TdxNavBarObjectStates S = GetTopScrollButtonState();
  if (S & nsPressed)
    ApplyPaneColors(V, Office11Color43, Office11Color44);
  else if (S & nsHotTracked)
    ApplyPaneColors(V, Office11Color41, Office11Color42);
  else
    ApplyPaneColors(V, Office11Color39, Office11Color40);
  return V;
}

TdxNavBarStyleValues TdxNavBarNavigationPaneViewInfo::BottomScrollButtonValues() {
  TdxNavBarStyleValues V = TdxNavBarOffice3ViewInfo::BottomScrollButtonValues();
  TdxNavBarObjectStates S = GetBottomScrollButtonState();
  if (S & nsPressed)
    ApplyPaneColors(V, Office11Color43, Office11Color44);
  else if (S & nsHotTracked)
    ApplyPaneColors(V, Office11Color41, Office11Color42);
  else
    ApplyPaneColors(V, Office11Color39, Office11Color40);
  return V;
}

// Only fills in the scheme's colours; a header style with both colours set passes through
// unchanged.
TdxNavBarStyleValues TdxNavBarNavigationPaneViewInfo::NavigationPaneHeaderPaneValues() {
  TdxNavBarStyleValues V = NavigationPaneHeaderValues();
  ApplyPaneColors(V, Office11Color47, Office11Color48);
  return V;
}

// The default header style sets the font colour to clNone on purpose, which asks for the scheme's
// colour here.
TColor TdxNavBarNavigationPaneViewInfo::GetNavigationPaneHeaderFontColor() {
  TColor C = NavigationPaneHeaderValues().Font->GetColor();
  return C == clNone ? Office11Color49 : C;
}

TdxNavBarStyleValues TdxNavBarNavigationPaneViewInfo::OverflowPanelValues() {
  // Always the default group header style: the bar has no style item for it.
  TdxNavBarStyleValues V = ResolveStyle(nullptr, DefaultStyle(dsGroupHeader));
  ApplyPaneColors(V, Office11Color39, Office11Color40);
  return V;
}

// Scheme 0 has splitter colours of its own, the others reuse the header's. The gradient is set
// again after ApplyPaneColors because that call returns early for a style with both colours set,
// and the splitter is vertical even then.
TdxNavBarStyleValues TdxNavBarNavigationPaneViewInfo::SplitterValues() {
  if (Office11ColorScheme() != 0) return NavigationPaneHeaderPaneValues();
  TdxNavBarStyleValues V = NavigationPaneHeaderValues();
  ApplyPaneColors(V, Office11NavPaneSplitterColor1, Office11NavPaneSplitterColor2);
  V.GradientMode = gmVertical;
  return V;
}

namespace {
// Resets first, so settings from a previous view do not survive. Filling with clNone marks the
// style as unassigned, which lets ApplyPaneColors and CaptionUnassigned bring in the scheme's
// colours; a real colour such as clWindow switches that off.
void Fill(TdxNavBarBaseStyle* S, TColor C) {
  S->Reset();
  S->SetBackColor(C);
  S->SetBackColor2(C);
}
}  // namespace

void TdxNavBarNavigationPaneViewInfo::AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) { Fill(S, clWindow); }
void TdxNavBarNavigationPaneViewInfo::AssignDefaultButtonStyle(TdxNavBarBaseStyle* S) { Fill(S, clNone); }
void TdxNavBarNavigationPaneViewInfo::AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) { Fill(S, clWindow); }
void TdxNavBarNavigationPaneViewInfo::AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) {
  Fill(S, clNone);
  S->GetFont()->SetStyle(S->GetFont()->GetStyle() + fsBold);
}
// The base call has to come first, as it would overwrite the font colour set here.
void TdxNavBarNavigationPaneViewInfo::AssignDefaultGroupHeaderActiveStyle(TdxNavBarBaseStyle* S) {
  TdxNavBarOffice3ViewInfo::AssignDefaultGroupHeaderActiveStyle(S);
  if (BtnFaceIsWhite()) S->GetFont()->SetColor(clHighlightText);
}
void TdxNavBarNavigationPaneViewInfo::AssignDefaultGroupHeaderHotTrackedStyle(TdxNavBarBaseStyle* S) {
  TdxNavBarOffice3ViewInfo::AssignDefaultGroupHeaderHotTrackedStyle(S);
  if (BtnFaceIsWhite()) S->GetFont()->SetColor(clHighlightText);
}
void TdxNavBarNavigationPaneViewInfo::AssignDefaultGroupHeaderPressedStyle(TdxNavBarBaseStyle* S) {
  TdxNavBarOffice3ViewInfo::AssignDefaultGroupHeaderPressedStyle(S);
  if (BtnFaceIsWhite()) S->GetFont()->SetColor(clHighlightText);
}
void TdxNavBarNavigationPaneViewInfo::AssignDefaultItemStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->GetFont()->SetColor(clWindowText);
  S->SetHAlignment(haCenter);
}
// Copies the item style as it stands at this moment, so dsItem must have its defaults before this
// runs.
void TdxNavBarNavigationPaneViewInfo::AssignDefaultItemDisabledStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsItem));
  S->GetFont()->SetColor(clGrayText);
}
void TdxNavBarNavigationPaneViewInfo::AssignDefaultNavigationPaneHeaderStyle(TdxNavBarBaseStyle* S) {
  Fill(S, clNone);
  S->GetFont()->SetColor(clNone);
  S->GetFont()->SetName("Arial");
  S->GetFont()->SetSize(11);
  S->GetFont()->SetStyle(S->GetFont()->GetStyle() + fsBold);
}

// ---- hit tests

TdxNavBarGroupViewInfo* TdxNavBarNavigationPaneViewInfo::GetGroupViewInfoAtItemsPos(POINT P) {
  TdxNavBarGroupViewInfo* G = TdxNavBarOffice3ViewInfo::GetGroupViewInfoAtItemsPos(P);
  TdxCustomNavBar* Bar = GetNavBar();
  bool Busy = Bar->GetPressedGroup() || (Bar->IsDragging() && Bar->GetDragGroup());
  if (G && Busy && PanelGroupCount() > 0 && G == Groups(0)) return nullptr;
  return G;
}

// A collapsed pane has no item panel group to search, so the controller names the part under the
// point: an entry of the collapse bar, or else a link inside the open popup. Without a pane
// controller Part keeps its initial value.
TdxNavBarItemLink* TdxNavBarNavigationPaneViewInfo::GetLinkAtPos(POINT P) {
  if (!IsCollapsed()) return TdxNavBarOffice3ViewInfo::GetLinkAtPos(P);
  TdxNavBarNavigationPaneController* C = PaneController(GetNavBar());
  TdxNavBarPartRef Part;
  if (C) C->GetPartAtPos(P, Part);
  if (Part.Kind == 4 && Part.Index >= 0 && Part.Index < FItemPanel->ItemCount())
    return FItemPanel->Entries[static_cast<size_t>(Part.Index)].Link;
  if (C && C->GetOpenPart() == TdxNavBarPartRef{5, -1}) return C->LinkInPopupAt(P);
  return nullptr;
}

int TdxNavBarNavigationPaneViewInfo::GetViewInfoAtDragPosition(POINT P, TdxNavBarGroupViewInfo*& G,
                                                               TdxNavBarLinkViewInfo*& Next,
                                                               TdxNavBarLinkViewInfo*& Prev) {
  int Index = TdxNavBarOffice3ViewInfo::GetViewInfoAtDragPosition(P, G, Next, Prev);
  // The active group's caption button is a second view of the group already open in the item
  // panel. A drop on it is redirected to position 0 of the panel, where the links are visible.
  if (G && GroupCount() > 0 && G != Groups(0) && G->GetGroup() == GetNavBar()->GetActiveGroup() &&
      PanelGroupCount() > 0) {
    G = Groups(0);
    Next = nullptr;
    Prev = G->LinkCount() > 0 ? G->Links(0) : nullptr;
    return 0;
  }
  return Index;
}

// Groups moved to the overflow panel have lost their view info, so the base search cannot find
// them. All of them are tried, including those that are only in the menu.
TdxNavBarGroup* TdxNavBarNavigationPaneViewInfo::FindGroupWithAccel(wchar_t CharCode) {
  if (TdxNavBarGroup* G = TdxNavBarOffice3ViewInfo::FindGroupWithAccel(CharCode)) return G;
  if (!IsOverflowPanelShown() || IsCollapsed()) return nullptr;
  for (auto& B : FOverflowPanel->Buttons)
    if (IsAccelChar(CharCode, B.TargetGroup->GetCaption())) return B.TargetGroup;
  return nullptr;
}

// Collapse bar entries have no link view infos either. In the expanded form Entries is empty and
// the loop finds nothing.
TdxNavBarItemLink* TdxNavBarNavigationPaneViewInfo::FindLinkWithAccel(wchar_t CharCode) {
  if (TdxNavBarItemLink* L = TdxNavBarOffice3ViewInfo::FindLinkWithAccel(CharCode)) return L;
  for (auto& E : FItemPanel->Entries)
    if (E.Link->GetItem() && IsAccelChar(CharCode, E.Link->GetItem()->GetCaption())) return E.Link;
  return nullptr;
}

// ---- configuration menu

void TdxNavBarNavigationPaneViewInfo::AddMenuArrowImage(const char* Name) {
  TBitmap* Src = LoadNavBarGlyph(Name);
  int W = FMenuArrowImages->GetWidth(), H = FMenuArrowImages->GetHeight();
  TColor Key =
      FMenuArrowImages->GetBkColor() == clNone ? static_cast<TColor>(0xFF00FF) : FMenuArrowImages->GetBkColor();
  TBitmap* B = TBitmap::Create();
  B->SetSize(W, H);
  RECT R{0, 0, W, H};
  B->GetCanvas()->GetBrush()->SetColor(Key);
  B->GetCanvas()->FillRect(R);
  if (Src) {
    // Keeps the glyph square and centred: in a 24 by 16 list it is drawn 16 by 16, starting 4
    // pixels from the left.
    int Side = std::min(W, H);
    int L = (W - Side) / 2, T = (H - Side) / 2;
    HDC S = Src->GetCanvas()->GetHandle();
    // The source's own key stays the list's key.
    GdiTransparentBlt(B->GetCanvas()->GetHandle(), L, T, Side, Side, S, 0, 0, Src->GetWidth(), Src->GetHeight(),
                      GetPixel(S, 0, Src->GetHeight() - 1));
  }
  FMenuArrowImages->AddMasked(B, Key);
  Free(B);
  Free(Src);
}

// Rebuilds the whole menu from the current layout. Image numbers span two lists: those below
// FMenuImageBase are the bar's small images, the rest are the glyphs added here. With 10 small
// images the up arrow is 10, the down arrow 11 and the default picture 12.
void TdxNavBarNavigationPaneViewInfo::UpdateOverflowMenu() {
  TdxCustomNavBar* Bar = GetNavBar();
  TCustomImageList* Small = Bar->GetSmallImages();
  // The menu must let go of the list before it is freed.
  FConfigurationMenu->SetImages(nullptr);
  Free(FMenuArrowImages);
  FMenuArrowImages = TImageList::Create(Bar);
  // Gives the glyphs the size of the bar's small images, so all menu rows line up.
  if (Small) {
    FMenuArrowImages->SetWidth(Small->GetWidth());
    FMenuArrowImages->SetHeight(Small->GetHeight());
  }
  FMenuImageBase = Small ? Small->GetCount() : 0;
  AddMenuArrowImage("DXNAVBAROFFICE11NAVPANEARROWUP");
  AddMenuArrowImage("DXNAVBAROFFICE11NAVPANEARROWDOWN");
  AddMenuArrowImage("DXNAVBAROFFICE11NAVPANEDEFAULTSMALL");
  TMenuItem* Root = FConfigurationMenu->GetItems();
  Root->Clear();
  FConfigurationMenu->SetImages(FMenuArrowImages);
  // A group without a usable small image gets the default picture, the third glyph added above.
  auto GroupImage = [&](TdxNavBarGroup* G) {
    int I = G->GetSmallImageIndex();
    return Small && I >= 0 && I < Small->GetCount() ? I : FMenuImageBase + 2;
  };
  auto Make = [&](TMenuItem* Parent, const std::string& Caption, bool Enabled, int Image) {
    TMenuItem* M = TMenuItem::Create(FConfigurationMenu);
    M->SetCaption(Caption);
    M->SetEnabled(Enabled);
    M->SetImageIndex(Image);
    M->OnDrawItem = Bind(this, &TdxNavBarNavigationPaneViewInfo::DrawMenuItem);
    // A separator gets no measuring handler, so it keeps its normal height instead of that of an
    // image row.
    if (Caption != "-") M->OnMeasureItem = Bind(this, &TdxNavBarNavigationPaneViewInfo::MeasureMenuItem);
    Parent->Add(M);
    return M;
  };
  Make(Root, ResolveResourceString(sdxNavBarOffice11ShowMoreButtons), Bar->CanShowMoreGroups(), FMenuImageBase)
      ->OnClick = Bind(this, &TdxNavBarNavigationPaneViewInfo::MenuShowMore);
  Make(Root, ResolveResourceString(sdxNavBarOffice11ShowFewerButtons), Bar->CanShowFewerGroups(), FMenuImageBase + 1)
      ->OnClick = Bind(this, &TdxNavBarNavigationPaneViewInfo::MenuShowFewer);
  TdxNavBarGroups* Gs = Bar->GetGroups();
  if (Bar->GetOptionsBehavior()->GetNavigationPane()->GetAllowCustomizing()) {
    TMenuItem* Add = Make(Root, ResolveResourceString(sdxNavBarOffice11AddRemoveButtons), Gs->Count() > 0, -1);
    for (int I = 0; I < Gs->Count(); ++I) {
      TdxNavBarGroup* G = Gs->Items(I);
      if (!G->GetVisibleForCustomization()) continue;
      TMenuItem* M = Make(Add, G->GetCaption(), true, GroupImage(G));
      // The tag here is an index into the bar's groups, while the entries further down store a
      // group pointer. Each click handler understands only its own kind.
      M->SetTag(I);
      M->SetChecked(G->GetVisible());
      // The item flips its own check mark before OnClick runs, so MenuToggleGroup can take the new
      // state straight from it.
      M->SetAutoCheck(true);
      M->OnClick = Bind(this, &TdxNavBarNavigationPaneViewInfo::MenuToggleGroup);
    }
  }
  Make(Root, "-", true, -1);
  // Skips the groups that already have a button in the panel. In a collapsed pane none are shown,
  // so all overflow groups are listed.
  for (int I = FOverflowPanel->ShownButtonCount; I < FOverflowPanel->ItemCount(); ++I) {
    TdxNavBarGroup* G = FOverflowPanel->Buttons[static_cast<size_t>(I)].TargetGroup;
    TMenuItem* M = Make(Root, G->GetCaption(), true, GroupImage(G));
    M->SetTag(reinterpret_cast<std::intptr_t>(G));
    M->SetChecked(G == Bar->GetActiveGroup());
    M->OnClick = Bind(this, &TdxNavBarNavigationPaneViewInfo::MenuActivateGroup);
  }
}

void TdxNavBarNavigationPaneViewInfo::MenuShowMore(TObject*) { GetNavBar()->ShowMoreGroups(); }
void TdxNavBarNavigationPaneViewInfo::MenuShowFewer(TObject*) { GetNavBar()->ShowFewerGroups(); }

void TdxNavBarNavigationPaneViewInfo::MenuToggleGroup(TObject* Sender) {
  auto* M = static_cast<TMenuItem*>(Sender);
  TdxNavBarGroups* Gs = GetNavBar()->GetGroups();
  int I = static_cast<int>(M->GetTag());
  // The range test covers a group list that became shorter after the menu was built.
  if (I >= 0 && I < Gs->Count()) Gs->Items(I)->SetVisible(M->GetChecked());
}

void TdxNavBarNavigationPaneViewInfo::MenuActivateGroup(TObject* Sender) {
  // The pointer is only compared by IndexOf, never followed, until the group is known to exist.
  auto* G = reinterpret_cast<TdxNavBarGroup*>(static_cast<TMenuItem*>(Sender)->GetTag());
  TdxNavBarGroups* Gs = GetNavBar()->GetGroups();
  // The group may have gone while the menu was open.
  if (Gs->IndexOf(G) >= 0) GetNavBar()->SetActiveGroup(G);
}

void TdxNavBarNavigationPaneViewInfo::MeasureMenuItem(TObject*, TCanvas*, int&, int& Height) {
  Height = 2 * FOverflowPanel->GetMenuImageIndent() + SmallImageHeight();
}

// Draws nothing when the painter is not a pane painter.
void TdxNavBarNavigationPaneViewInfo::DrawMenuItem(TObject* Sender, TCanvas* Canvas, const RECT& R, UINT State) {
  auto* M = static_cast<TMenuItem*>(Sender);
  auto* P = dynamic_cast<TdxNavBarNavigationPanePainter*>(GetPainter());
  if (!P) return;
  int Bits = ((State & ODS_SELECTED) ? 0x20 : 0) | (M->GetChecked() ? 0x01 : 0) |
             ((State & (ODS_DISABLED | ODS_GRAYED)) || !M->GetEnabled() ? 0x02 : 0);
  TCustomImageList* Small = GetNavBar()->GetSmallImages();
  int Index = M->GetImageIndex();
  // Undoes the numbering of UpdateOverflowMenu: with 10 small images, 12 becomes picture 2 of the
  // arrow list. An index of -1 also picks that list but is left as it is, meaning no image.
  TCustomImageList* List = Small && Index >= 0 && Index < Small->GetCount() ? Small : FMenuArrowImages;
  if (List == FMenuArrowImages && Index >= 0) Index -= FMenuImageBase;
  P->DrawOverflowMenuItem(Canvas, R, Bits, M->GetCaption(), Index, List);
}

// ---- group and link view infos

bool TdxNavBarNavigationPaneGroupViewInfo::CaptionUnassigned() {
  TdxNavBarStyleValues V = CaptionValues();
  return V.BackColor == clNone || V.BackColor2 == clNone;
}

// The combined state is tested first, because active and hot-tracked can both be set and have a
// colour of their own. Keep the order equal to GetCaptionBackColor2, or the two ends of the
// gradient would come from different states.
TColor TdxNavBarNavigationPaneGroupViewInfo::GetCaptionBackColor() {
  if (!CaptionUnassigned()) return TdxNavBarGroupViewInfo::GetCaptionBackColor();
  TdxNavBarObjectStates S = GetState();
  bool Active = S & nsActive, Hot = S & nsHotTracked;
  return Active && Hot ? Office11Color45 : Active ? Office11Color43 : Hot ? Office11Color41 : Office11Color39;
}

TColor TdxNavBarNavigationPaneGroupViewInfo::GetCaptionBackColor2() {
  if (!CaptionUnassigned()) return TdxNavBarGroupViewInfo::GetCaptionBackColor2();
  TdxNavBarObjectStates S = GetState();
  bool Active = S & nsActive, Hot = S & nsHotTracked;
  return Active && Hot ? Office11Color46 : Active ? Office11Color44 : Hot ? Office11Color42 : Office11Color40;
}

// Full opacity goes with the scheme's colours; the style's own alpha counts only along with its
// own colours.
std::uint8_t TdxNavBarNavigationPaneGroupViewInfo::GetCaptionAlphaBlending() {
  return CaptionUnassigned() ? 255 : TdxNavBarGroupViewInfo::GetCaptionAlphaBlending();
}
std::uint8_t TdxNavBarNavigationPaneGroupViewInfo::GetCaptionAlphaBlending2() {
  return CaptionUnassigned() ? 255 : TdxNavBarGroupViewInfo::GetCaptionAlphaBlending2();
}
TdxBarStyleGradientMode TdxNavBarNavigationPaneGroupViewInfo::GetCaptionGradientMode() {
  return CaptionUnassigned() ? gmVertical : TdxNavBarGroupViewInfo::GetCaptionGradientMode();
}
TColor TdxNavBarNavigationPaneGroupViewInfo::GetCaptionBorderColor() { return Office11Color38; }

// Link separators follow the pane's border colour, so a view info that changes the border changes
// them as well.
TColor TdxNavBarOffice11NavPaneLinkViewInfo::GetSeparatorColor() { return GetViewInfo()->GetBorderColor(); }
