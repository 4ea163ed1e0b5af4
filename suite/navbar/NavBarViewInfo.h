// The geometry model of one bar in its current view: one group view info per
// shown group, one link view info per shown link, every rectangle the painter
// draws and the controller hit-tests, the view's metrics and capabilities, and
// the colours, fonts and alignments of every element after the style cascade.
// Views derive from these classes and override single answers.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Colors.h"
#include "framework/Font.h"
#include "framework/ImageList.h"
#include "framework/OwnedObject.h"
#include "framework/Picture.h"
#include "suite/common/ListIndex.h"
#include "suite/navbar/NavBarCollections.h"
#include "suite/navbar/NavBarStyles.h"
#include "suite/navbar/NavBarTypes.h"

class TdxNavBarStyleItem;

// How the layout measures text and learns the screen's resolution; tests put a
// fixed one in place.
class TdxNavBarTextMetrics {
public:
  virtual ~TdxNavBarTextMetrics() = default;
  // Height of "Qq" in Font.
  virtual int LineHeight(TFont* Font);
  // DrawText with DT_CALCRECT and Flags: R keeps its top-left and takes the text's size.
  virtual void MeasureText(TFont* Font, const std::string& Text, UINT Flags, RECT& R);
  virtual int PixelsPerInch();
};
// The pointer handed out is whatever is in place at the moment of the call. A test that swaps in
// its own metrics should keep what SetNavBarTextMetrics returns and set it again when done, or
// later layouts go on using the fixed values.
TdxNavBarTextMetrics* NavBarTextMetrics();
// Puts Metrics in place (null restores the screen's); gives the previous one.
TdxNavBarTextMetrics* SetNavBarTextMetrics(TdxNavBarTextMetrics* Metrics);

// One resolved appearance: what a style cascade gives an element.
struct TdxNavBarStyleValues {
  // Borrowed, like Font below: the struct frees nothing, so copies are cheap, but a copy must not
  // be used after the style that owns the picture is gone.
  TPicture* Image = nullptr;
  // clNone marks a colour that nobody has set, which keeps it apart from black, whose value is 0.
  TColor BackColor = clNone;
  TColor BackColor2 = clNone;
  std::uint8_t AlphaBlending = 255;
  std::uint8_t AlphaBlending2 = 255;
  TdxBarStyleGradientMode GradientMode = gmHorizontal;
  TFont* Font = nullptr;
  TdxBarStyleHAlignment HAlignment = haLeft;
  TdxBarStyleVAlignment VAlignment = svaCenter;
};
// Each value from Item's style when it has the value's flag, else from Default.
TdxNavBarStyleValues ResolveStyle(TdxNavBarStyleItem* Item, TdxNavBarBaseStyle* Default);

class TdxNavBarCustomViewInfo : public TObject {
  SONVELT_CLASS(TdxNavBarCustomViewInfo, TObject)
public:
  using TCreateArg = TdxNavBarPainter*;
  explicit TdxNavBarCustomViewInfo(TdxNavBarPainter* APainter);
  TdxNavBarPainter* GetPainter() const { return FPainter; }
  TdxCustomNavBar* GetNavBar() const { return FNavBar; }
  double GetScaleFactor() const { return FScaleFactor; }
  // N times the scale factor, halves to even.
  int ScaleValue(int N) const;

private:
  TdxNavBarPainter* FPainter;
  TdxCustomNavBar* FNavBar;
  // At 1.5, ScaleValue turns 3 (4.5) into 4 and 6 into 9. Two scaled 3s therefore make 8 while
  // their scaled sum makes 9, so layout code must not mix scaling the parts with scaling the
  // total.
  double FScaleFactor = 1.0;
};

class TdxNavBarViewInfo;
class TdxNavBarGroupViewInfo;
class TdxNavBarLinkViewInfo;

// Shared part of groups and links. It cannot be created by itself: the item, the state and the
// choice of large images are pure virtual, and the group and link classes each supply all three.
class TdxNavBarCustomItemViewInfo : public TdxNavBarCustomViewInfo {
  SONVELT_CLASS(TdxNavBarCustomItemViewInfo, TdxNavBarCustomViewInfo)
public:
  TdxNavBarCustomItemViewInfo(TdxNavBarViewInfo* AViewInfo, bool ACaptionVisible, bool AImageVisible);
  ~TdxNavBarCustomItemViewInfo() override;
  TdxNavBarViewInfo* GetViewInfo() const { return FViewInfo; }

  // The group or the item.
  virtual TdxNavBarCustomItem* GetNavBarItem() const = 0;
  virtual TCustomImageList* GetImageList();
  // The Is... helpers below call this afresh each time and keep no copy, so two of them called in
  // a row can disagree if the state changes in between.
  virtual TdxNavBarObjectStates GetState() = 0;
  virtual bool UseDisabledImages();
  virtual bool UseHotImages();
  virtual bool UseLargeImages() = 0;
  // Group view infos override this because they have further rectangles and links that this class
  // knows nothing of. A derived class that adds a rectangle must move it too, or it stays behind
  // when the bar's content shifts.
  virtual void OffsetBounds(int DX, int DY);
  virtual int GetImageIndex();

  // At design time a Size x Size square in the last 20 pixels of R; else empty.
  void CalculateDesignRect(const RECT& R, int Size);
  bool IsEnabled() { return !(GetState() & nsDisabled); }
  bool IsFocused() { return (GetState() & nsFocused) != 0; }
  // True when at least one of the bits 0x01, 0x08, 0x10 and 0x20 is set: a state of 0x06 gives
  // false, 0x0A gives true. The mask is a bare number, so renumbering the state flags would change
  // the answer without a compile error.
  bool IsHighlighted() { return (GetState() & 0x39) != 0; }
  bool IsCaptionVisibleFlag() const { return FCaptionVisible; }
  bool IsImageVisibleFlag() const { return FImageVisible; }

  // All five rectangles start at 0, 0, 0, 0. PtInRect finds no point in an empty rectangle, so an
  // element that has not been laid out yet cannot be hit through one.
  RECT CaptionRect{};
  RECT DesignRect{};
  RECT ImageRect{};
  RECT FocusRect{};
  RECT Rect{};

protected:
  // Lends the font to derived classes; FCaptionFont stays the owner, so the result must be neither
  // freed nor kept longer than this view info.
  TFont* CaptionFontObject() const { return FCaptionFont.get(); }

private:
  TOwned<TFont> FCaptionFont;
  bool FCaptionVisible;
  bool FImageVisible;
  TdxNavBarViewInfo* FViewInfo;
};

// Besides its own rectangles, a group view info owns the view infos of its links, while the bar's
// group and links are only pointed to. Throwing the geometry away and building it again therefore
// leaves the bar's data alone.
class TdxNavBarGroupViewInfo : public TdxNavBarCustomItemViewInfo {
  SONVELT_CLASS(TdxNavBarGroupViewInfo, TdxNavBarCustomItemViewInfo)
public:
  TdxNavBarGroupViewInfo(TdxNavBarViewInfo* AViewInfo, TdxNavBarGroup* AGroup, bool ACaptionVisible,
                         bool AItemsVisible);
  // Work that relies on virtual methods belongs here and not in the constructor: in C++ a virtual
  // call made while a base constructor runs does not reach the override of a derived view.
  void AfterConstruction() override;
  ~TdxNavBarGroupViewInfo() override;

  TdxNavBarGroup* GetGroup() const { return FGroup; }
  TdxNavBarCustomItem* GetNavBarItem() const override;
  TdxNavBarObjectStates GetState() override;
  bool UseLargeImages() override;
  void OffsetBounds(int DX, int DY) override;

  virtual void CreateLinkViewInfos();
  virtual void GetControlRect(RECT& R);
  virtual void UpdateControlBounds();
  virtual void RecreateLinkViewInfos();
  // Y is a reference so that the call can hand a new position back to the code that stacks the
  // groups. A link's CalculateBounds takes both coordinates by value and can report only through
  // the link's rectangles.
  virtual void CalculateBounds(int X, int& Y);
  virtual void StretchBounds(int DX, int DY);
  virtual int GetCaptionHeight();
  virtual UINT GetCaptionFlags();
  virtual int GetImageHeight();
  virtual int GetImageWidth();
  virtual TColor GetBorderColor();
  virtual TPicture* GetBackgroundImage();
  virtual TColor GetBackgroundBackColor();
  virtual TColor GetBackgroundBackColor2();
  virtual std::uint8_t GetBackgroundAlphaBlending();
  virtual std::uint8_t GetBackgroundAlphaBlending2();
  virtual TdxBarStyleGradientMode GetBackgroundGradientMode();
  // Together with GetCaptionDefaultStyle this gives the two arguments ResolveStyle takes: values
  // flagged in the item win, and the default style fills in the rest.
  virtual TdxNavBarStyleItem* GetCaptionStyleItem();
  virtual TdxNavBarBaseStyle* GetCaptionDefaultStyle();
  virtual TPicture* GetCaptionImage();
  virtual TColor GetCaptionBorderColor() { return clNone; }
  virtual TColor GetCaptionBackColor();
  virtual TColor GetCaptionBackColor2();
  virtual std::uint8_t GetCaptionAlphaBlending();
  virtual std::uint8_t GetCaptionAlphaBlending2();
  virtual TdxBarStyleGradientMode GetCaptionGradientMode();
  virtual TFont* GetCaptionFont();
  virtual TColor GetCaptionFontColor();
  // Goes through the virtual GetCaptionFontColor, so a view that overrides the caption's font
  // colour recolours the sign as well, unless it overrides this too.
  virtual TColor GetCaptionSignColor() { return GetCaptionFontColor(); }
  virtual TdxBarStyleHAlignment GetCaptionHAlignment();
  virtual TdxBarStyleVAlignment GetCaptionVAlignment();
  virtual TPicture* GetControlImage();
  virtual TColor GetControlBackColor();
  virtual TColor GetControlBackColor2();
  virtual std::uint8_t GetControlAlphaBlending();
  virtual std::uint8_t GetControlAlphaBlending2();
  virtual TdxBarStyleGradientMode GetControlGradientMode();

  int LinkCount() const { return static_cast<int>(FLinks.size()); }
  // The pointer is lent. It dies with its entry in FLinks, so it must be fetched again after the
  // links have been cleared or recreated.
  TdxNavBarLinkViewInfo* Links(int Index) const { return ListItemAt(FLinks, Index).get(); }
  int IndexOfLink(const TdxNavBarLinkViewInfo* Link) const;
  TdxNavBarLinkViewInfo* GetLinkViewInfoByLink(const TdxNavBarItemLink* Link) const;
  bool IsCaptionVisible();
  bool IsItemsVisible();
  bool IsIconView();
  bool UseSmallLinkImages();
  class TdxNavBarGroupControl* GetControl();
  TdxNavBarStyleValues CaptionValues();
  TdxNavBarStyleValues BackgroundValues();
  TdxNavBarStyleValues ControlValues();

  RECT SignRect{};
  RECT CaptionTextRect{};
  RECT ClientRect{};

protected:
  void AddLink(TdxNavBarItemLink* Link, bool CaptionVisible, bool ImageVisible);
  // Destroys the link view infos, since FLinks owns them. Any pointer got earlier from Links or
  // from a hit test dangles afterwards.
  void ClearLinks() { FLinks.clear(); }

private:
  TdxNavBarGroup* FGroup;
  bool FItemsVisible;
  std::vector<TOwned<TdxNavBarLinkViewInfo>> FLinks;
};

class TdxNavBarLinkViewInfo : public TdxNavBarCustomItemViewInfo {
  SONVELT_CLASS(TdxNavBarLinkViewInfo, TdxNavBarCustomItemViewInfo)
public:
  TdxNavBarLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo, TdxNavBarItemLink* ALink, bool ACaptionVisible,
                        bool AImageVisible);
  TdxNavBarGroupViewInfo* GetGroupViewInfo() const { return FGroupViewInfo; }
  TdxNavBarItemLink* GetLink() const { return FLink; }
  // Returns the pointer stored in FItem and does not ask FLink again.
  TdxNavBarItem* GetItem() const { return FItem; }
  TdxNavBarCustomItem* GetNavBarItem() const override;
  TdxNavBarObjectStates GetState() override;
  bool UseLargeImages() override;

  virtual void CalculateBounds(int X, int Y);
  virtual int GetCaptionHeight();
  virtual UINT GetCaptionFlags();
  virtual int GetImageHeight();
  virtual int GetImageWidth();
  virtual TdxNavBarStyleItem* GetStyleItem();
  virtual TdxNavBarBaseStyle* GetDefaultStyle();
  virtual TFont* GetFont();
  virtual TColor GetFontColor();
  // Follows GetFontColor, including a derived view's override of it, so separator and text change
  // colour together by default.
  virtual TColor GetSeparatorColor() { return GetFontColor(); }
  virtual void GetSelectionRect(RECT& R);
  virtual void GetSeparatorRect(RECT& R);

private:
  TdxNavBarGroupViewInfo* FGroupViewInfo;
  TdxNavBarItemLink* FLink;
  TdxNavBarItem* FItem;
};

// Lays out one link of a plain item.
class TdxNavBarItemCalculator {
public:
  // The class has no data of its own: everything it works out has to end up in the rectangles of
  // L.
  static void CalculateBounds(int X, int Y, TdxNavBarLinkViewInfo* L);
};

class TdxNavBarViewInfo : public TdxNavBarCustomViewInfo {
  SONVELT_CLASS(TdxNavBarViewInfo, TdxNavBarCustomViewInfo)
public:
  explicit TdxNavBarViewInfo(TdxNavBarPainter* APainter);
  void AfterConstruction() override;
  // Clean-up that needs a derived view's override, such as ReleaseColors, has to happen before the
  // destructors. Once this class's destructor runs, the derived part is gone and the call would
  // reach the empty version here.
  void BeforeDestruction() override;
  ~TdxNavBarViewInfo() override;

  // ---- non-virtual
  TdxNavBarGroupViewInfo* GetActiveGroupViewInfo();
  TdxNavBarGroupViewInfo* GetGroupViewInfoByGroup(const TdxNavBarGroup* Group) const;
  TdxNavBarLinkViewInfo* GetLinkViewInfoByLink(const TdxNavBarItemLink* Link) const;
  int IndexOfGroupViewInfo(const TdxNavBarGroupViewInfo* G) const;
  int GroupCount() const { return static_cast<int>(FGroups.size()); }
  TdxNavBarGroupViewInfo* Groups(int Index) const { return ListItemAt(FGroups, Index).get(); }
  TdxNavBarGroupViewInfo* GetGroupViewInfoAtPos(POINT P) const;
  bool IsTopScrollButtonVisible() const;
  bool IsBottomScrollButtonVisible() const;
  bool IsPtTopScrollButton(POINT P) const;
  bool IsPtBottomScrollButton(POINT P) const;
  TdxNavBarObjectStates GetTopScrollButtonState();
  TdxNavBarObjectStates GetBottomScrollButtonState();
  int LargeImageHeight();
  int LargeImageWidth();
  int SmallImageHeight();
  int SmallImageWidth();
  int ClientHeight();
  int ClientWidth();
  int GetSpaceBetweenGroups();
  UINT GetNavigationPaneHeaderTextFlags();
  // FGroups owns the new view info and the caller only borrows the result, which stays good until
  // RemoveGroup or ClearGroups.
  TdxNavBarGroupViewInfo* AddGroup(TdxNavBarGroup* Group, bool CaptionVisible, bool ItemsVisible);
  void RemoveGroup(TdxNavBarGroupViewInfo* G);
  // Destroys the group view infos and, through them, their link view infos. The bar's own groups
  // and links are untouched, but every view info pointer held elsewhere becomes invalid.
  void ClearGroups() { FGroups.clear(); }
  // Not virtual, while the layout steps further down are: a view changes its layout by overriding
  // a step, not the whole calculation.
  void CalculateBounds();
  // Gives the bar's own group instead of a view info, so the answer does not dangle when the view
  // infos are rebuilt. The next two methods do likewise.
  TdxNavBarGroup* GetGroupAtCaptionPos(POINT P);
  TdxNavBarGroup* GetGroupAtItemsPos(POINT P);
  TdxNavBarItemLink* GetLinkAtSelectedPos(POINT P);
  // The previous link comes before the next one here, whereas GetViewInfoAtDragPosition takes next
  // before previous. Both arguments have the same type, so the compiler will not notice a swap.
  int GetDragTarget(POINT P, TdxNavBarGroup*& Group, TdxNavBarItemLink*& PrevLink, TdxNavBarItemLink*& NextLink);

  // ---- colour hooks
  virtual void CreateColors() {}
  virtual void RefreshColors() {}
  virtual void ReleaseColors() {}
  // ---- metrics
  virtual void GetGroupEdges(RECT& R) { R = RECT{}; }
  // This and the metrics below return plain numbers without the scale factor. At a factor of 1.5
  // the 6 becomes 9 only when it is passed through ScaleValue.
  virtual int GroupCaptionHeightAddon() { return 6; }
  virtual int GroupCaptionImageSpacing() { return 4; }
  virtual int GroupCaptionImageIndent() { return 0; }
  virtual int GroupSpacing() { return 0; }
  virtual void GetGroupSignSize(SIZE& S) { S = SIZE{16, 16}; }
  virtual void GetGroupsOffset(POINT& P) { P = POINT{0, 0}; }
  virtual int LinksVertIndent() { return 8; }
  virtual int LargeLinkVertPadding() { return 6; }
  virtual int SmallLinkVertPadding() { return 6; }
  virtual int ViewMetric13() { return 4; }
  // R carries four margins, not a position. Its Right minus Left is 0, so it must not be treated
  // as a rectangle; an image 32 wide with these edges takes 4 + 32 + 4 = 40.
  virtual void GetLinkImageEdges(RECT& R) { R = RECT{4, 4, 4, 4}; }
  virtual int DropTargetMarkHeight() { return 8; }
  virtual int DropTargetMarkIndent() { return 6; }
  virtual int ViewMetric17() { return 8; }
  // Zero goes with CollapseAllowed being false. A view that allows collapsing should override the
  // widths as well, or it reports 0 for both.
  virtual int CollapsedWidth() { return 0; }
  virtual int MinExpandedWidth() { return 0; }
  virtual int ScrollButtonVertIndent() { return 6; }
  virtual int ScrollButtonHorzIndent() { return 6; }
  virtual int ScrollButtonHeight() { return 16; }
  virtual int ScrollButtonWidth() { return 16; }
  // ---- capabilities
  virtual bool CollapseAllowed() { return false; }
  virtual bool HasActiveGroup() { return true; }
  virtual bool CanShowSpecialGroup() { return false; }
  virtual bool ScrollButtonsInGroupCaptions() { return false; }
  virtual bool HasGroupCaptionImage() { return false; }
  virtual bool HasGroupCaptionSign() { return false; }
  virtual bool CanShowGroupsAsIconView() { return true; }
  virtual bool CanHideGroupCaptions() { return false; }
  virtual bool IsGroupClientVisible(TdxNavBarGroup* Group);
  virtual bool GroupImageWithinCaption() { return false; }
  virtual bool CanUseLargeGroupImages() { return true; }
  virtual bool CanUseLargeLinkImages() { return true; }
  virtual bool IsWholeLinkSensitive() { return false; }
  // ---- layout steps
  virtual void UpdateGroupControls();
  virtual void CorrectBounds() {}
  virtual TdxNavBarChangeType ResizeChangeType() { return ctRecalc; }
  virtual void CalculateTopScrollButtonRect(RECT& R);
  virtual void CalculateBottomScrollButtonRect(RECT& R);
  virtual void CreateGroupViewInfos();
  virtual void CalculateGroupsBounds(int X, int Y);
  // ---- group behaviour
  virtual bool IsGroupExpanded(TdxNavBarGroup* Group) { return false; }
  virtual void ToggleGroup(TdxNavBarGroup* Group);
  // Does nothing here, and neither does CollapseGroup, while IsGroupExpanded is always false. A
  // view with expandable groups has to override the three together, or the reported state will not
  // match what was done.
  virtual void ExpandGroup(TdxNavBarGroup* Group) {}
  virtual void CollapseGroup(TdxNavBarGroup* Group) {}
  // Default arguments are taken from the static type of the caller's pointer, not from the
  // override that runs. Overrides of this and MakeGroupVisible must repeat the same defaults, or
  // the result depends on the type used for the call.
  virtual void MakeLinkVisible(TdxNavBarItemLink* Link, bool AtTop = false) {}
  virtual void MakeGroupVisible(TdxNavBarGroup* Group, bool Expand = true, bool AtTop = false) {}
  virtual void CreateInfo();
  virtual void CalculateScrollButtons();
  virtual void ClearRects();
  // ---- appearance
  TdxNavBarStyleValues BackgroundValues();
  virtual TPicture* GetBackgroundImage();
  virtual TColor GetBackgroundBackColor();
  virtual TColor GetBackgroundBackColor2();
  virtual std::uint8_t GetBackgroundAlphaBlending();
  virtual std::uint8_t GetBackgroundAlphaBlending2();
  virtual TdxBarStyleGradientMode GetBackgroundGradientMode();
  virtual TColor GetBorderColor() { return clNone; }
  virtual TdxNavBarStyleItem* GetBottomScrollButtonStyleItem();
  virtual TdxNavBarBaseStyle* GetBottomScrollButtonDefaultStyle();
  virtual TdxNavBarStyleItem* GetTopScrollButtonStyleItem();
  virtual TdxNavBarBaseStyle* GetTopScrollButtonDefaultStyle();
  // Virtual, unlike BackgroundValues or HintValues, so a view can replace the button's whole
  // appearance at once instead of only its style item or default style.
  virtual TdxNavBarStyleValues BottomScrollButtonValues();
  virtual TdxNavBarStyleValues TopScrollButtonValues();
  TdxNavBarStyleValues HintValues();
  virtual TFont* GetHintFont();
  virtual TColor GetDropTargetLinkColor();
  TdxNavBarStyleValues DropTargetGroupValues();
  TdxNavBarStyleValues NavigationPaneHeaderValues();
  virtual TFont* GetNavigationPaneHeaderFont();
  // ---- default-style providers
  virtual void AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultButtonStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultButtonPressedStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultButtonHotTrackedStyle(TdxNavBarBaseStyle* S);
  // Declared before the group background, yet AssignDefaultStyle gives the background index 4 and
  // this one 5. Index order is not declaration order, so do not work out an index by counting
  // these methods.
  virtual void AssignDefaultGroupControlStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S);
  // Active, hot-tracked and pressed are not layered on one another: each supported combination has
  // its own provider, six for the header in all, so a colour changed in one does not carry over by
  // itself to the others.
  virtual void AssignDefaultGroupHeaderActiveStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultGroupHeaderActiveHotTrackedStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultGroupHeaderActivePressedStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultGroupHeaderHotTrackedStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultGroupHeaderPressedStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultHintStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultItemStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultItemDisabledStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultItemHotTrackedStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultItemPressedStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultDropTargetGroupStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultDropTargetLinkStyle(TdxNavBarBaseStyle* S);
  virtual void AssignDefaultNavigationPaneHeaderStyle(TdxNavBarBaseStyle* S);
  // Runs the provider of default style Index (index 4 the group background, 5 the group control).
  void AssignDefaultStyle(int Index, TdxNavBarBaseStyle* S);
  // ---- hit tests
  virtual TdxNavBarGroupViewInfo* GetGroupViewInfoAtCaptionPos(POINT P);
  virtual TdxNavBarGroupViewInfo* GetGroupViewInfoAtItemsPos(POINT P);
  virtual TdxNavBarLinkViewInfo* GetLinkViewInfoAtPos(POINT P);
  virtual TdxNavBarLinkViewInfo* GetLinkViewInfoAtSelectedPos(POINT P);
  virtual TdxNavBarItemLink* GetLinkAtPos(POINT P);
  // Next comes before Prev, the reverse of GetDragTarget, so pass the arguments by name and not by
  // habit. The icon view variant below uses this same order.
  virtual int GetViewInfoAtDragPosition(POINT P, TdxNavBarGroupViewInfo*& G, TdxNavBarLinkViewInfo*& Next,
                                        TdxNavBarLinkViewInfo*& Prev);
  virtual int GetViewInfoAtDragPositionWhenIconView(POINT P, TdxNavBarGroupViewInfo*& G, TdxNavBarLinkViewInfo*& Next,
                                                    TdxNavBarLinkViewInfo*& Prev);
  // The character is wide while captions are narrow strings, so a plain comparison is not enough;
  // IsAccelChar takes exactly this pair and also ignores letter case.
  virtual TdxNavBarGroup* FindGroupWithAccel(wchar_t CharCode);
  virtual TdxNavBarItemLink* FindLinkWithAccel(wchar_t CharCode);

  // The bar's style item of a slot (0 Background ... 7 NavigationPaneHeader).
  TdxNavBarStyleItem* BarStyle(int Index);
  // Not to be mixed up with the slots of BarStyle: those run from 0 to 7, while there are twenty
  // default-style providers, so the same number need not mean the same element.
  TdxNavBarBaseStyle* DefaultStyle(int Index);

  RECT TopScrollButtonRect{};
  RECT BottomScrollButtonRect{};
  RECT HintRect{};
  std::string HintText;

private:
  // The sole owner of the group view infos. Groups, AddGroup and the lookups hand out borrowed
  // pointers into it.
  std::vector<TOwned<TdxNavBarGroupViewInfo>> FGroups;
  TOwned<TFont> FHeaderFont;
};

// Whether Caption marks Char as its accelerator ("&F" for F, letter case ignored).
bool IsAccelChar(wchar_t Char, const std::string& Caption);
