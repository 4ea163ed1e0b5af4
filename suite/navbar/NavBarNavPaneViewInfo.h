// Layout of the navigation pane: a header with the active group's caption and a
// collapse sign, the item panel with the active group's links, a splitter, one
// caption button per group and an overflow row of small icons for the groups
// whose buttons find no room, with the chevron of the configuration menu. A
// collapsed pane is a narrow strip whose item panel is the collapse bar, with the
// active group's links listed under it as rotated captions.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/ImageList.h"
#include "framework/Menus.h"
#include "framework/OwnedObject.h"
#include "suite/navbar/NavBarAccessibilityHelper.h"
#include "suite/navbar/NavBarOfficeViews.h"

class TdxNavBarNavigationPaneViewInfo;

// The base of the pane's parts. The three pointers are plain ones and this class declares no
// destructor, so a part frees neither the pane nor the painter nor the bar. The pane in turn holds
// its panels through TOwned, so a part must not be used after its pane is gone.
class TdxNavBarNavigationPaneCustomViewInfo : public TObject {
  SONVELT_CLASS(TdxNavBarNavigationPaneCustomViewInfo, TObject)
public:
  explicit TdxNavBarNavigationPaneCustomViewInfo(TdxNavBarNavigationPaneViewInfo* APaneViewInfo);
  TdxNavBarNavigationPaneViewInfo* GetPaneViewInfo() const { return FPaneViewInfo; }
  TdxNavBarPainter* GetOwnerPainter() const { return FOwnerPainter; }
  TdxCustomNavBar* GetOwnerBar() const { return FOwnerBar; }

private:
  TdxNavBarNavigationPaneViewInfo* FPaneViewInfo;
  TdxNavBarPainter* FOwnerPainter;
  TdxCustomNavBar* FOwnerBar;
};

// One group of the overflow row. The struct doesn't own TargetGroup, so an entry must be dropped
// before its group is destroyed. Both rectangles start empty, and PtInRect finds no point in an
// empty rectangle, so an entry not yet laid out can't be hit.
struct TdxNavBarOverflowPanelViewInfoItem {
  TdxNavBarGroup* TargetGroup = nullptr;
  RECT IconBounds{};
  RECT ButtonBounds{};
};

class TdxNavBarOverflowPanelViewInfo : public TdxNavBarNavigationPaneCustomViewInfo {
  SONVELT_CLASS(TdxNavBarOverflowPanelViewInfo, TdxNavBarNavigationPaneCustomViewInfo)
public:
  using TCreateArg = TdxNavBarNavigationPaneViewInfo*;
  using TdxNavBarNavigationPaneCustomViewInfo::TdxNavBarNavigationPaneCustomViewInfo;
  ~TdxNavBarOverflowPanelViewInfo() override;
  virtual int GetHeight();
  virtual int GetButtonIndent() { return 3; }
  virtual int GetSignWidth() { return 18; }
  virtual int GetVertPadding() { return 8; }
  virtual int GetMenuImageIndent() { return 3; }
  virtual int GetMenuTextIndent() { return 4; }
  virtual int GetSignIndent() { return 0; }
  virtual void GetMargins(RECT& R);

  // X and Y come by value here, so the caller's running position is unchanged afterwards.
  // TdxNavBarItemPanelViewInfo::Calculate takes references instead and can move that position on
  // for the part laid out next.
  void Calculate(int X, int Y);
  void Offset(int DY);
  // Empties the list alone. ShownButtonCount, PanelBounds and SignBounds keep their last values,
  // so code that clears the row outside a new layout must not read the old count as an index limit
  // into Buttons.
  void Clear() { Buttons.clear(); }
  int ItemCount() const { return static_cast<int>(Buttons.size()); }
  // The first shown button at P, else -1.
  int ButtonAtPos(POINT P) const;
  bool UseSmallImages();
  TCustomImageList* GetImageList();
  int GetImageIndex(TdxNavBarGroup* Group);
  SIZE GetImageSize();
  // The height of the icons: the overflow image height, or the largest group image
  // height when every group's image is as high.
  int GetIconHeight();
  TdxNavBarCustomAccessibilityHelper* GetAccessibilityHelper();
  TdxNavBarCustomAccessibilityHelper* ExistingAccessibilityHelper() const;

  std::vector<TdxNavBarOverflowPanelViewInfoItem> Buttons;
  int ShownButtonCount = 0;
  RECT PanelBounds{};
  RECT SignBounds{};

private:
  TdxNavBarAccessibilityHelperRef FAccessibilityHelper;
};

// One link of the active group as listed under the collapse bar. Link, CaptionFont and Icons are
// borrowed pointers that the struct never frees, so the entries have to be rebuilt when the links
// change.
struct TdxNavBarItemPanelViewInfoItem {
  int Position = 0;
  TdxNavBarItemLink* Link = nullptr;
  TFont* CaptionFont = nullptr;
  RECT EntryBounds{};
  RECT CaptionBounds{};
  RECT IconBounds{};
  TCustomImageList* Icons = nullptr;
  int IconIndex = -1;
};

class TdxNavBarItemPanelViewInfo : public TdxNavBarNavigationPaneCustomViewInfo {
  SONVELT_CLASS(TdxNavBarItemPanelViewInfo, TdxNavBarNavigationPaneCustomViewInfo)
public:
  explicit TdxNavBarItemPanelViewInfo(TdxNavBarNavigationPaneViewInfo* APaneViewInfo);
  ~TdxNavBarItemPanelViewInfo() override;
  void Calculate(int& X, int& Y);
  void Stretch(int DY);
  // The active group's links as entries under the collapse bar.
  void RebuildEntries();
  int ItemCount() const { return static_cast<int>(Entries.size()); }
  // The first entry at P, else -1.
  int EntryAtPos(POINT P) const;
  // The height the panel needs at least: the collapse bar's text, or the active group's minimum.
  int GetPanelHeight();
  std::string GetCollapseBarText();
  TFont* GetCollapseBarFont();
  TdxNavBarCustomAccessibilityHelper* GetAccessibilityHelper() const;

  std::vector<TdxNavBarItemPanelViewInfoItem> Entries;
  TdxNavBarGroupViewInfo* PanelGroupViewInfo = nullptr;
  bool InCollapsedForm = false;
  TdxNavBarGroup* CollapseBarSource = nullptr;
  RECT PanelBounds{};
  RECT CollapseBarBounds{};

private:
  TdxNavBarAccessibilityHelperRef FAccessibilityHelper;
};

class TdxNavBarNavigationPaneViewInfo : public TdxNavBarOffice3ViewInfo {
  SONVELT_CLASS(TdxNavBarNavigationPaneViewInfo, TdxNavBarOffice3ViewInfo)
public:
  explicit TdxNavBarNavigationPaneViewInfo(TdxNavBarPainter* APainter);
  // In C++ a virtual call made inside a constructor doesn't reach the override of a class derived
  // further. Work that relies on such an override, for example CreateOverflowPanelViewInfo,
  // therefore belongs here and not in the constructor.
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TdxNavBarNavigationPaneViewInfo() override;

  void CreateColors() override;
  void RefreshColors() override;
  void ReleaseColors() override;
  void GetGroupEdges(RECT& R) override;
  int GroupCaptionHeightAddon() override { return 4; }
  int GroupCaptionImageIndent() override { return 4; }
  int GroupSpacing() override { return 0; }
  // One pixel in from the left and none from the top. The number is written out and isn't taken
  // from GetBorderWidth(), which also returns 1, so overriding that method alone doesn't move the
  // groups.
  void GetGroupsOffset(POINT& P) override { P = POINT{1, 0}; }
  int CollapsedWidth() override;
  // Follows CollapsedWidth(), which is virtual, so a derived view that changes the strip's width
  // moves this limit too: a strip of 33 pixels gives a least expanded width of 66.
  int MinExpandedWidth() override { return 2 * CollapsedWidth(); }
  bool CollapseAllowed() override { return true; }
  bool HasGroupCaptionImage() override { return true; }
  bool CanShowGroupsAsIconView() override { return false; }
  bool GroupImageWithinCaption() override { return true; }
  void CorrectBounds() override;
  TdxNavBarChangeType ResizeChangeType() override { return ctRecreate; }
  void CreateInfo() override;
  void CreateGroupViewInfos() override;
  void CalculateGroupsBounds(int X, int Y) override;
  void ClearRects() override;
  TColor GetBorderColor() override;
  TdxNavBarStyleValues BottomScrollButtonValues() override;
  TdxNavBarStyleValues TopScrollButtonValues() override;
  TdxNavBarStyleValues NavigationPaneHeaderPaneValues();
  virtual TColor GetNavigationPaneHeaderFontColor();
  TdxNavBarStyleValues OverflowPanelValues();
  TdxNavBarStyleValues SplitterValues();
  void AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultButtonStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultGroupHeaderActiveStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultGroupHeaderHotTrackedStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultGroupHeaderPressedStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultItemStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultItemDisabledStyle(TdxNavBarBaseStyle* S) override;
  void AssignDefaultNavigationPaneHeaderStyle(TdxNavBarBaseStyle* S) override;
  TdxNavBarGroupViewInfo* GetGroupViewInfoAtItemsPos(POINT P) override;
  TdxNavBarItemLink* GetLinkAtPos(POINT P) override;
  int GetViewInfoAtDragPosition(POINT P, TdxNavBarGroupViewInfo*& G, TdxNavBarLinkViewInfo*& Next,
                                TdxNavBarLinkViewInfo*& Prev) override;
  TdxNavBarGroup* FindGroupWithAccel(wchar_t CharCode) override;
  TdxNavBarItemLink* FindLinkWithAccel(wchar_t CharCode) override;

  virtual int GetHeaderTextIndent() { return GroupCaptionImageSpacing(); }
  virtual void GetHeaderTextMargins(RECT& R) { R = RECT{}; }
  // The RECT carries four margins, not a rectangle. With the indent of 4 from above it is {4, 0,
  // 4, 0}: four pixels left and right of the sign, none above or below. Left equals right, so
  // IsRectEmpty would call it empty and is no test for whether margins are set.
  virtual void GetHeaderSignMargins(RECT& R) { R = RECT{GroupCaptionImageIndent(), 0, GroupCaptionImageIndent(), 0}; }
  virtual TdxNavBarOverflowPanelViewInfo* CreateOverflowPanelViewInfo();
  virtual void MoveGroupsToOverflowPanel(int Count, bool ClearFirst);
  virtual void CalculateSizeGripBounds();
  virtual void CalculateHeaderBounds(int& X, int& Y);
  virtual void CalculateLargestImageSize();
  virtual void CalculateSplitterBounds(int& X, int& Y);
  virtual int GetHeaderHeight();
  virtual int GetSizeGripSize();
  virtual int GetSplitterHeight();
  virtual void UpdateOverflowMenu();
  virtual int GetBorderWidth() { return 1; }
  virtual TColor GetCollapseBarFontColor() { return GetBorderColor(); }

  // ---- derived facts
  bool IsOverflowPanelShown();
  bool IsHeaderShown();
  bool IsCollapsed();
  int PanelGroupCount();
  // Every group has its place either among the caption buttons or in the overflow row, so the
  // buttons are what the row leaves over: 7 groups with 3 in the row give 4 buttons. Nothing is
  // stored, so the result follows both counts.
  int CaptionButtonCount() { return GroupCount() - PanelGroupCount(); }
  bool IsPtHeaderSign(POINT P) const;
  bool IsPtOverflowSign(POINT P) const;
  bool IsPtSplitter(POINT P) const;
  // Whether Y lies far enough above or below the splitter for one button more or fewer.
  bool IsFarEnoughUp(int Y);
  bool IsFarEnoughDown(int Y);
  // The configuration menu's images start here: the small images' count.
  int MenuImageBase() const { return FMenuImageBase; }

  TdxNavBarOverflowPanelViewInfo* GetOverflowPanel() const { return FOverflowPanel.get(); }
  TdxNavBarItemPanelViewInfo* GetItemPanel() const { return FItemPanel.get(); }
  TPopupMenu* GetConfigurationMenu() const { return FConfigurationMenu; }
  TImageList* GetMenuArrowImages() const { return FMenuArrowImages; }
  TdxNavBarCustomAccessibilityHelper* GetActiveGroupCaptionPanelAccessibilityHelper() const;
  TdxNavBarCustomAccessibilityHelper* GetHeaderSignAccessibilityHelper() const;

  RECT HeaderBounds{};
  RECT HeaderTextBounds{};
  RECT HeaderSignBounds{};
  RECT SplitterBounds{};
  RECT SizeGripBounds{};
  // The size counts as measured only once LargestImageSizeKnown is true. Zero by itself can't tell
  // a size not yet worked out from groups without images.
  SIZE LargestImageSize{};
  bool LargestImageSizeKnown = false;
  bool UniformGroupImageHeights = false;

private:
  void DrawMenuItem(TObject* Sender, TCanvas* Canvas, const RECT& R, UINT State);
  void MeasureMenuItem(TObject* Sender, TCanvas* Canvas, int& Width, int& Height);
  void MenuShowMore(TObject* Sender);
  void MenuShowFewer(TObject* Sender);
  void MenuToggleGroup(TObject* Sender);
  void MenuActivateGroup(TObject* Sender);
  void AddMenuArrowImage(const char* Name);
  // TOwned frees both panels with the pane. C++ destroys members in reverse order of declaration,
  // so unless they are released earlier the accessibility helper references go first, then the
  // item panel, then the overflow panel.
  TOwned<TdxNavBarOverflowPanelViewInfo> FOverflowPanel;
  TOwned<TdxNavBarItemPanelViewInfo> FItemPanel;
  // A plain pointer, like the arrow images below and unlike the panels above: no member destructor
  // frees either object, so their lifetime needs explicit care or an owner.
  TPopupMenu* FConfigurationMenu = nullptr;
  TImageList* FMenuArrowImages = nullptr;
  // The offset into the menu's images. With 5 small images these take the indexes 0 to 4, and the
  // pane's own images begin at 5, so a changed number of small images makes an old base wrong.
  int FMenuImageBase = 0;
  bool FHoldsColors = false;
  TdxNavBarAccessibilityHelperRef FCaptionPanelHelper;
  TdxNavBarAccessibilityHelperRef FHeaderSignHelper;
};

// Adds no behaviour of its own. It gives the Office 11 pane a distinct type and takes over the
// base constructors, so a change to the base class reaches this view directly.
class TdxNavBarOffice11NavPaneViewInfo : public TdxNavBarNavigationPaneViewInfo {
  SONVELT_CLASS(TdxNavBarOffice11NavPaneViewInfo, TdxNavBarNavigationPaneViewInfo)
public:
  using TdxNavBarNavigationPaneViewInfo::TdxNavBarNavigationPaneViewInfo;
};

// Caption buttons take the pane's colours while their style leaves them unset.
class TdxNavBarNavigationPaneGroupViewInfo : public TdxNavBarGroupViewInfo {
  SONVELT_CLASS(TdxNavBarNavigationPaneGroupViewInfo, TdxNavBarGroupViewInfo)
public:
  using TdxNavBarGroupViewInfo::TdxNavBarGroupViewInfo;
  TColor GetCaptionBackColor() override;
  TColor GetCaptionBackColor2() override;
  std::uint8_t GetCaptionAlphaBlending() override;
  std::uint8_t GetCaptionAlphaBlending2() override;
  TdxBarStyleGradientMode GetCaptionGradientMode() override;
  TColor GetCaptionBorderColor() override;

private:
  bool CaptionUnassigned();
};

class TdxNavBarOffice11NavPaneGroupViewInfo : public TdxNavBarNavigationPaneGroupViewInfo {
  SONVELT_CLASS(TdxNavBarOffice11NavPaneGroupViewInfo, TdxNavBarNavigationPaneGroupViewInfo)
public:
  using TdxNavBarNavigationPaneGroupViewInfo::TdxNavBarNavigationPaneGroupViewInfo;
};

// Differs from its base only in the separator's colour; everything else comes from
// TdxNavBarOffice3LinkViewInfo.
class TdxNavBarOffice11NavPaneLinkViewInfo : public TdxNavBarOffice3LinkViewInfo {
  SONVELT_CLASS(TdxNavBarOffice11NavPaneLinkViewInfo, TdxNavBarOffice3LinkViewInfo)
public:
  using TdxNavBarOffice3LinkViewInfo::TdxNavBarOffice3LinkViewInfo;
  TColor GetSeparatorColor() override;
};

// Fills a pane style's colours from the pane's when the style leaves either unset.
void ApplyPaneColors(TdxNavBarStyleValues& V, TColor C1, TColor C2);
