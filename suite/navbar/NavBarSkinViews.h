// Views drawn from a stored skin: "Office12NavigationPaneView" (17) and
// "Office12ExplorerBarView" (18) with the colour schemes Blue, Black and Silver,
// and "VistaExplorerBarView" (19). Each painter owns a helper that loads its skin
// from the program's "DXNAVBARSKINS" resources at the first drawing that needs
// it; without GDI+ (no skin) every part falls back to the parent view's drawing.
#pragma once

#include <unknwn.h>

#include <string>

#include "framework/Interfaces.h"
#include "framework/OwnedObject.h"
#include "framework/Published.h"
#include "suite/common/BaseClasses.h"
#include "suite/common/ControlScrollBar.h"
#include "suite/navbar/NavBarNavPanePainter.h"
#include "suite/navbar/NavBarOffice11Views.h"
#include "suite/navbar/SkinInfo.h"

// The resource type is the only thing this class changes, so loading and lookup of elements stay
// those of TdxSkin. Skins stored in the program under another resource type are not found through
// it.
class TdxNavBarSkin : public TdxSkin {
  SONVELT_CLASS(TdxNavBarSkin, TdxSkin)
public:
  using TdxSkin::TdxSkin;
  const wchar_t* ResourceType() const override { return L"DXNAVBARSKINS"; }
};

// The colour schemes a skin-based look offers, as a design surface or an options
// dialog lists and picks them.
inline constexpr GUID IID_IdxSkinColorSchemes = {
    0xC49F9017, 0x0A09, 0x4C8E, {0xBF, 0x28, 0xBA, 0x5B, 0xE0, 0x61, 0x45, 0x80}};
// The methods pass std::string by value or reference, which plain COM interfaces do not do. Caller
// and implementer therefore have to be built with the same compiler and runtime library.
struct IdxSkinColorSchemes : public IUnknown {
  virtual int STDMETHODCALLTYPE GetSchemeCount() = 0;
  // Index runs from 0 to GetSchemeCount() - 1, so a caller asks for the count first and lists
  // nothing when it is 0.
  virtual std::string STDMETHODCALLTYPE GetSchemeName(int Index) = 0;
  virtual std::string STDMETHODCALLTYPE GetCurrentSchemeName() = 0;
  // The name goes to the helper's SetName. A real change comes back through the painter and
  // rebuilds the bar, so view infos held by the caller before this call must not be used after it.
  virtual void STDMETHODCALLTYPE SetCurrentSchemeName(const std::string& Name) = 0;
};

// Holds the scheme name and the skin loaded for it, and hands single skin elements to the painter
// and the view infos. A derived helper changes the look by overriding one element method, or
// changes which skin is loaded by overriding GetSkinName. An element method may answer null at any
// time, and callers have to treat that as "draw it the parent's way".
class TdxNavBarSkinBasedPainterHelper : public TcxIUnknownObject, public IdxSkinColorSchemes {
  SONVELT_CLASS(TdxNavBarSkinBasedPainterHelper, TcxIUnknownObject)
public:
  // The two bases lie at different addresses inside the object, so a request for the colour
  // schemes has to be answered with the pointer to that base and not with the pointer to the
  // object's start.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  // AddRef and Release reach this class through both bases. Sending them to TcxIUnknownObject
  // keeps one lifetime rule whichever interface a caller holds.
  ULONG STDMETHODCALLTYPE AddRef() override { return TcxIUnknownObject::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return TcxIUnknownObject::Release(); }
  // The four interface methods only forward to the virtual methods below. A derived helper
  // overrides ColorSchemeCount, ColorSchemeNameAt or SetName once, and both the interface and the
  // painter see the result.
  int STDMETHODCALLTYPE GetSchemeCount() override { return ColorSchemeCount(); }
  std::string STDMETHODCALLTYPE GetSchemeName(int Index) override { return ColorSchemeNameAt(Index); }
  std::string STDMETHODCALLTYPE GetCurrentSchemeName() override { return GetName(); }
  void STDMETHODCALLTYPE SetCurrentSchemeName(const std::string& Name) override { SetName(Name); }

  using TCreateArg = const std::string*;
  // A null pointer gives an empty name. The text is copied, so the string behind the pointer needs
  // to live only as long as the call.
  explicit TdxNavBarSkinBasedPainterHelper(const std::string* AName) : FName(AName ? *AName : std::string()) {}
  virtual void DoChanged() { OnChanged(this); }
  // Kept apart from GetName so that a derived helper can build the skin's name from the scheme's
  // name while users of the scheme still see the short one.
  virtual std::string GetSkinName() { return FName; }
  // A count of 0 means that this look has a single skin and no schemes to choose from; a helper
  // that returns more also has to override ColorSchemeNameAt.
  virtual int ColorSchemeCount() { return 0; }
  virtual std::string ColorSchemeNameAt(int Index) { return {}; }
  virtual TClassOf<TdxNavBarSkinInfo> SkinInfoClass() { return TdxNavBarSkinInfo::StaticClass(); }
  virtual std::string GetName() { return FName; }
  // The skin info, loading the skin on first use; null without GDI+.
  virtual TdxNavBarSkinInfo* GetSkinInfo();
  // The question is answered by fetching the skin info, so the first call can itself load the skin
  // and take correspondingly longer.
  virtual bool IsSkinAvailable() { return GetSkinInfo() != nullptr; }
  // A different name drops the skin and tells the painter.
  virtual void SetName(const std::string& Value);
  TNotifyEvent OnChanged;

  // Like the other one-line element methods, this passes a pointer to a member to Info. That one
  // function covers both the loading on first use and the null answer without a skin, so no
  // element method needs a test of its own.
  virtual TdxSkinElement* NavBarBackground() { return Info(&TdxSkinInfo::NavBarBackground); }
  virtual TdxSkinElement* NavBarDragDropItemTarget();
  virtual TdxSkinElement* NavBarGroupHeader() { return Info(&TdxSkinInfo::NavBarGroupHeader); }
  virtual TdxSkinElement* NavBarGroupClient() { return Info(&TdxSkinInfo::NavBarGroupClient); }
  // The sign shows what a click will do and not the present state: an expanded group gets the
  // close button, a collapsed one the open button.
  virtual TdxSkinElement* NavBarGroupSign(bool Expanded) {
    return Info(Expanded ? &TdxSkinInfo::NavBarGroupCloseButton : &TdxSkinInfo::NavBarGroupOpenButton);
  }
  virtual TdxSkinElement* NavBarItem() { return Info(&TdxSkinInfo::NavBarItem); }
  // Kind 0 vertical, 1 horizontal; an empty entry without a skin.
  virtual TdxSkinScrollInfo NavBarScrollInfo(int Kind, int Part);
  virtual TdxSkinElement* NavBarSeparator();
  virtual int NavPaneCaptionFontSize();
  virtual int NavPaneCaptionHeight();
  virtual TdxSkinElement* NavPaneGroupButton(bool Selected) {
    return Info(Selected ? &TdxSkinInfo::NavPaneGroupButtonSelected : &TdxSkinInfo::NavPaneGroupButton);
  }
  virtual TdxSkinElement* NavPaneGroupClient() { return Info(&TdxSkinInfo::NavPaneGroupClient); }
  virtual TdxSkinElement* NavPaneCaption() { return Info(&TdxSkinInfo::NavPaneCaption); }
  // The header sign: the collapse button while the pane is expanded.
  virtual TdxSkinElement* NavPaneHeaderSign(bool Collapse) {
    return Info(Collapse ? &TdxSkinInfo::NavPaneCollapseButton : &TdxSkinInfo::NavPaneExpandButton);
  }
  virtual TdxSkinElement* NavPaneItem(bool Selected) {
    return Info(Selected ? &TdxSkinInfo::NavPaneItemSelected : &TdxSkinInfo::NavPaneItem);
  }
  virtual TdxSkinElement* NavPaneCollapsedGroupClient() { return Info(&TdxSkinInfo::NavPaneCollapsedGroupClient); }
  virtual TdxSkinElement* NavPaneOverflowPanel() { return Info(&TdxSkinInfo::NavPaneOverflowPanel); }
  virtual TdxSkinElement* NavPaneOverflowPanelExpandItem() {
    return Info(&TdxSkinInfo::NavPaneOverflowPanelExpandItem);
  }
  virtual TdxSkinElement* NavPaneOverflowPanelItem() { return Info(&TdxSkinInfo::NavPaneOverflowPanelItem); }
  // Reads the background element directly and not through NavBarBackground(). An override of that
  // method, such as the Vista helper's, therefore leaves the popup's background as it is.
  virtual TdxSkinElement* NavPanePopupBackground() { return Info(&TdxSkinInfo::NavBarBackground); }
  virtual TdxSkinElement* BarsPopupMenu() { return Info(&TdxSkinInfo::BarsPopupMenu); }
  virtual TdxSkinElement* BarsPopupMenuLinkSelected() { return Info(&TdxSkinInfo::BarsPopupMenuLinkSelected); }
  virtual TdxSkinElement* BarsPopupMenuSeparator() { return Info(&TdxSkinInfo::BarsPopupMenuSeparator); }
  virtual TdxSkinElement* BarsPopupMenuSideStrip() { return Info(&TdxSkinInfo::BarsPopupMenuSideStrip); }
  // 0 the up button, 1 the down button.
  virtual TdxSkinElement* NavPaneScrollButton(int Down) {
    return Info(Down ? &TdxSkinInfo::NavPaneScrollDownButton : &TdxSkinInfo::NavPaneScrollUpButton);
  }
  virtual TdxSkinElement* NavPaneSplitter() { return Info(&TdxSkinInfo::NavPaneSplitter); }
  virtual TdxSkinElement* NavPanePopupSizeGrip() { return Info(&TdxSkinInfo::NavPanePopupSizeGrip); }
  // Asks the virtual GetSkinInfo first, which may load the skin, and only then applies the member
  // pointer; without a skin info the member is never touched and the result is null. The element
  // is read from the current skin info, which a change of name drops, so fetch it anew for each
  // drawing instead of keeping the pointer.
  TdxSkinElement* Info(TdxSkinElement* TdxSkinInfo::*Member) {
    TdxNavBarSkinInfo* I = GetSkinInfo();
    return I ? I->*Member : nullptr;
  }

private:
  // The scheme name as given by the caller. GetName returns it as it is, and GetSkinName derives
  // the name of the skin from it.
  std::string FName;
  // Owned here and tied to FName: a skin info must not outlive the name it was loaded for, or
  // elements of the former scheme would still be drawn.
  TOwned<TdxNavBarSkinInfo> FSkinInfo;
  bool FTried = false;
};

// Adds the choice of schemes to the base helper. The Office 12 explorer bar and navigation pane
// painters both name this class, so they share its scheme names, its check of the name and the
// process-wide default.
class TdxNavBarOffice12PainterHelper : public TdxNavBarSkinBasedPainterHelper {
  SONVELT_CLASS(TdxNavBarOffice12PainterHelper, TdxNavBarSkinBasedPainterHelper)
public:
  using TdxNavBarSkinBasedPainterHelper::TdxNavBarSkinBasedPainterHelper;
  // With the scheme "Blue" this gives "Office12_Blue", while GetName still answers "Blue". A
  // scheme can thus only be drawn if a skin is stored under the prefixed name.
  std::string GetSkinName() override { return "Office12_" + GetName(); }
  // Must agree with ColorSchemeNameAt, which has to know the indexes 0, 1 and 2. A further scheme
  // needs a larger count, a name at the new index and a stored skin under the prefixed name.
  int ColorSchemeCount() override { return 3; }
  std::string ColorSchemeNameAt(int Index) override;
  // An unknown scheme raises EdxSkin and keeps the current one; a known one also
  // becomes the default of painters made later.
  void SetName(const std::string& Value) override;
};

// Inherits a scheme count of 0 and an unprefixed GetSkinName, so the name given at creation is
// also the name of the skin. Only some parts come from that skin; others are refused on purpose by
// returning null.
class TdxNavBarVistaPainterHelper : public TdxNavBarSkinBasedPainterHelper {
  SONVELT_CLASS(TdxNavBarVistaPainterHelper, TdxNavBarSkinBasedPainterHelper)
public:
  using TdxNavBarSkinBasedPainterHelper::TdxNavBarSkinBasedPainterHelper;
  TdxSkinElement* NavBarBackground() override;
  TdxSkinElement* NavBarGroupHeader() override;
  TdxSkinElement* NavBarItem() override;
  // Null has the same meaning as a missing skin: DrawSkinElement answers false for it. The drop
  // mark and the separator therefore stay out of the skin look even when the Vista skin is loaded.
  TdxSkinElement* NavBarDragDropItemTarget() override { return nullptr; }
  TdxSkinElement* NavBarSeparator() override { return nullptr; }
};

// The process-wide default scheme of Office 12 painters ("Blue" at start).
const std::string& Office12DefaultColorScheme();

// Element drawing shared by the skin-based painters: nothing (false) without an
// element; otherwise clipped to R, over R grown by the element's content margins
// when Grow.
bool DrawSkinElement(TcxCanvas* Canvas, TdxSkinElement* Element, RECT R, TdxSkinElementState State, int ImageIndex = 0,
                     bool Grow = false);
// The drop mark between two links: a band as high as the element's cell, ending
// at the bottom of the link before (or starting at the top of the link after).
bool DrawSkinDropMark(TcxCanvas* Canvas, TdxSkinElement* Element, TdxNavBarLinkViewInfo* Before,
                      TdxNavBarLinkViewInfo* After);
// The bar describes states in two ways, and each has its own conversion to the state of a skin
// element. This one takes the state set of groups, links and buttons; the next takes the plain
// number that DrawItemPanelElementBackground and the overflow panel parts receive.
TdxSkinElementState SkinStateOf(TdxNavBarObjectStates State);
TdxSkinElementState SkinStateOfPaintState(int PaintState);

// ---- views 18 and 19

// View 18's scroll bar: arrows, thumb and track from the skin's scroll parts, in
// the parts' states, with the thumb no shorter than its cell; the plain scroll bar
// wherever its bar's painter has no skin.
class TdxNavBarcxOffice12ScrollBar : public TcxControlScrollBar {
  SONVELT_CLASS(TdxNavBarcxOffice12ScrollBar, TcxControlScrollBar)
public:
  using TcxControlScrollBar::TcxControlScrollBar;
  // Called once for each part with that part's own rectangle and state, so arrows, thumb and track
  // are drawn independently and one of them can look hot while the others do not.
  void DrawPart(TcxCanvas* Canvas, const RECT& R, TcxPaintButtonState State, TcxScrollBarPaintPart Part) override;
  // The skin shows a part under the mouse differently, so the scroll bar has to follow the mouse
  // and redraw when the hot part changes.
  bool PainterHotTracks() const override { return true; }
  // A long content would otherwise shrink the thumb below the size of its picture, which could
  // then not be drawn whole.
  int MinThumbSize() const override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The skin's entry for a part, or none.
  TdxSkinScrollInfo EntryOf(TcxScrollBarPaintPart Part) const;
};

// Keeps the Office 11 layout apart from the group edges, which have to fit the skin's own borders.
class TdxNavBarSkinBasedExplorerBarViewInfo : public TdxNavBarOffice11ExplorerBarViewInfo {
  SONVELT_CLASS(TdxNavBarSkinBasedExplorerBarViewInfo, TdxNavBarOffice11ExplorerBarViewInfo)
public:
  using TdxNavBarOffice11ExplorerBarViewInfo::TdxNavBarOffice11ExplorerBarViewInfo;
  void GetGroupEdges(RECT& R) override;
};

class TdxNavBarSkinBasedExplorerBarGroupViewInfo : public TdxNavBarOffice11ExplorerBarGroupViewInfo {
  SONVELT_CLASS(TdxNavBarSkinBasedExplorerBarGroupViewInfo, TdxNavBarOffice11ExplorerBarGroupViewInfo)
public:
  using TdxNavBarOffice11ExplorerBarGroupViewInfo::TdxNavBarOffice11ExplorerBarGroupViewInfo;
  TColor GetCaptionFontColor() override;
  // The caption's image and text stand off the left by the header's content offset.
  void CalculateBounds(int X, int& Y) override;
};

// Builds on the Office 3 link view, unlike the bar and group views beside it, which build on
// Office 11 ones. Only the colour of the text is replaced.
class TdxNavBarSkinBasedExplorerBarLinkViewInfo : public TdxNavBarOffice3LinkViewInfo {
  SONVELT_CLASS(TdxNavBarSkinBasedExplorerBarLinkViewInfo, TdxNavBarOffice3LinkViewInfo)
public:
  using TdxNavBarOffice3LinkViewInfo::TdxNavBarOffice3LinkViewInfo;
  TColor GetFontColor() override;
};

// Joins the Office 11 explorer bar drawing to a skin helper. Drawing methods ask the helper for an
// element and use the parent's drawing when there is none. A change of scheme takes the other way:
// the helper's notice reaches HelperChanged, then the virtual PainterHelperChanged, which has the
// bar rebuilt. Derived painters choose the helper by overriding PainterHelperClass and
// GetInitialSkinName.
class TdxNavBarSkinBasedExplorerBarPainter : public TdxNavBarOffice11ExplorerBarPainter {
  SONVELT_CLASS(TdxNavBarSkinBasedExplorerBarPainter, TdxNavBarOffice11ExplorerBarPainter)
public:
  explicit TdxNavBarSkinBasedExplorerBarPainter(TdxCustomNavBar* ANavBar);
  // Work that depends on CreatePainterHelper, PainterHelperClass or GetInitialSkinName belongs
  // here and not in the constructor. In a constructor virtual calls stop at this class, so a
  // derived painter would get the plain base helper instead of its own.
  void AfterConstruction() override;
  ~TdxNavBarSkinBasedExplorerBarPainter() override;
  TClassOf<TdxNavBarViewInfo> ViewInfoClassOf() override {
    return TdxNavBarSkinBasedExplorerBarViewInfo::StaticClass();
  }
  // Has to create the same class that GetGroupViewInfoClass names, and the link pair below follows
  // the same rule. A derived painter that replaces one of a pair has to replace the other as well,
  // as the Vista painter does.
  TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* V, TdxNavBarGroup* Group, bool CaptionVisible,
                                              bool ItemsVisible) override {
    return TdxNavBarSkinBasedExplorerBarGroupViewInfo::Create(V, Group, CaptionVisible, ItemsVisible);
  }
  TdxNavBarLinkViewInfo* CreateLinkViewInfo(TdxNavBarGroupViewInfo* G, TdxNavBarItemLink* Link, bool CaptionVisible,
                                            bool ImageVisible) override {
    return TdxNavBarSkinBasedExplorerBarLinkViewInfo::Create(G, Link, CaptionVisible, ImageVisible);
  }
  TClass GetGroupViewInfoClass() override { return TdxNavBarSkinBasedExplorerBarGroupViewInfo::StaticClass(); }
  TClass GetLinkViewInfoClass() override { return TdxNavBarSkinBasedExplorerBarLinkViewInfo::StaticClass(); }
  void DrawGroupBorder(TdxNavBarGroupViewInfo* G) override;
  void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* G) override;
  void DrawGroupCaptionSign(TdxNavBarGroupViewInfo* G) override;
  void DrawSeparator(TdxNavBarLinkViewInfo* L) override;
  // Draws nothing, which also suppresses the parent's selection frame. A derived look that wants a
  // visible selection overrides this again, as the Vista painter does.
  void DrawLinkSelection(TdxNavBarLinkViewInfo* L) override {}
  void DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* G, TdxNavBarLinkViewInfo* Before,
                              TdxNavBarLinkViewInfo* After) override;
  void DrawGroupControlSplitter(TdxNavBarGroupViewInfo* G) override;
  // A helper of PainterHelperClass named by GetInitialSkinName.
  virtual TdxNavBarSkinBasedPainterHelper* CreatePainterHelper();
  // The class reference lets CreatePainterHelper build a helper without knowing its type. A class
  // named here must be constructible from the base helper's TCreateArg, which derived helpers get
  // by inheriting its constructors.
  virtual TClassOf<TdxNavBarSkinBasedPainterHelper> PainterHelperClass() {
    return TdxNavBarSkinBasedPainterHelper::StaticClass();
  }
  // A new scheme rebuilds and repaints the bar.
  virtual void PainterHelperChanged() { GetNavBar()->InvalidateAll(ctRecreate); }
  virtual std::string ColorSchemeNameOf() { return FHelper->GetName(); }
  // The helper's colour schemes; false when it offers none.
  virtual bool GetSkinPainterData(IdxSkinColorSchemes*& Data) {
    return Supports(static_cast<TcxIUnknownObject*>(FHelper.get()), IID_IdxSkinColorSchemes,
                    reinterpret_cast<void**>(&Data));
  }
  virtual std::string GetInitialSkinName() { return {}; }
  virtual bool IsSkinAvailable() { return FHelper->IsSkinAvailable(); }
  // Only hands the name on. Checking it is left to the helper, so an unknown Office 12 scheme
  // raises from here, and the rebuild follows from the helper's notice and not from this call.
  virtual void ApplyColorSchemeName(const std::string& Value) { FHelper->SetName(Value); }
  // A hook that the plain skin look leaves off; the Office 12 painter decides it for each group.
  virtual bool ExtendsGroupCaption(TdxNavBarGroupViewInfo* G) { return false; }
  TdxNavBarSkinBasedPainterHelper* PainterHelper() const { return FHelper.get(); }
  // GetColorSchemeName and SetColorSchemeName are fixed entry points for published properties and
  // callers. They go through virtual methods, so a derived painter changes the behaviour without
  // publishing the property again.
  std::string GetColorSchemeName() { return ColorSchemeNameOf(); }
  void SetColorSchemeName(const std::string& Value) { ApplyColorSchemeName(Value); }

private:
  // Has the signature of a notify event and ignores the sender, because a painter has just one
  // helper. It forwards to the virtual method so that derived painters can react differently.
  void HelperChanged(TObject*) { PainterHelperChanged(); }
  // The accessors above use it without testing for null, so it has to exist before the first of
  // them is called and stay for as long as the painter is in use.
  TOwned<TdxNavBarSkinBasedPainterHelper> FHelper;
};

class TdxNavBarOffice12ExplorerBarPainter : public TdxNavBarSkinBasedExplorerBarPainter {
  SONVELT_CLASS(TdxNavBarOffice12ExplorerBarPainter, TdxNavBarSkinBasedExplorerBarPainter)
public:
  using TdxNavBarSkinBasedExplorerBarPainter::TdxNavBarSkinBasedExplorerBarPainter;
  // A painter of the same class gives its scheme.
  void Assign(TPersistent* Source) override;
  TClassOf<TdxNavBarSkinBasedPainterHelper> PainterHelperClass() override {
    return TdxNavBarOffice12PainterHelper::StaticClass();
  }
  // Read when a painter is made, and the helper copies the name. If "Black" was chosen on one bar,
  // a painter made afterwards starts with "Black", while painters that already exist keep their
  // scheme.
  std::string GetInitialSkinName() override { return Office12DefaultColorScheme(); }
  bool ExtendsGroupCaption(TdxNavBarGroupViewInfo* G) override;
  TClassOf<TcxControlScrollBar> GetScrollBarClass() override { return TdxNavBarcxOffice12ScrollBar::StaticClass(); }
  static void Publish(TPublisher<TdxNavBarOffice12ExplorerBarPainter>& P);
};

// Derives from the plain explorer bar view and not from the skin-based one, so its distances are
// the fixed numbers below and do not change with the skin.
class TdxNavBarVistaExplorerBarViewInfo : public TdxNavBarExplorerBarViewInfo {
  SONVELT_CLASS(TdxNavBarVistaExplorerBarViewInfo, TdxNavBarExplorerBarViewInfo)
public:
  using TdxNavBarExplorerBarViewInfo::TdxNavBarExplorerBarViewInfo;
  // No edges at the sides and, with the GroupSpacing of 0 below, no gap between groups: they fill
  // the bar's width and touch one another.
  void GetGroupEdges(RECT& R) override { R = RECT{}; }
  int GroupCaptionHeightAddon() override { return 9; }
  int GroupCaptionImageIndent() override { return 2; }
  int GroupSpacing() override { return 0; }
  void GetGroupsOffset(POINT& P) override;
  bool IsWholeLinkSensitive() override { return true; }
  // In RECT order: 7 left, 4 top, 9 right and 4 bottom. An image of 16 by 16 pixels with these
  // margins takes 7 + 16 + 9 = 32 pixels across and 4 + 16 + 4 = 24 down.
  void GetLinkImageMargins(RECT& R) override { R = RECT{7, 4, 9, 4}; }
  void AssignDefaultItemHotTrackedStyle(TdxNavBarBaseStyle* S) override;
};

// Takes the caption's colours and font from its own overrides instead of the Office 11 group view,
// so this look can differ from the other skin-based ones without touching them.
class TdxNavBarVistaExplorerBarGroupViewInfo : public TdxNavBarExplorerBarGroupViewInfo {
  SONVELT_CLASS(TdxNavBarVistaExplorerBarGroupViewInfo, TdxNavBarExplorerBarGroupViewInfo)
public:
  using TdxNavBarExplorerBarGroupViewInfo::TdxNavBarExplorerBarGroupViewInfo;
  TColor GetCaptionBackColor() override;
  TColor GetCaptionBackColor2() override;
  TFont* GetCaptionFont() override;
  TColor GetCaptionFontColor() override;
  int GetControlSplitterHeight() override { return 4; }
};

// Unlike the Vista bar and group views, this one does build on the skin-based class, and it
// replaces the font as well as the text colour.
class TdxNavBarVistaExplorerBarLinkViewInfo : public TdxNavBarSkinBasedExplorerBarLinkViewInfo {
  SONVELT_CLASS(TdxNavBarVistaExplorerBarLinkViewInfo, TdxNavBarSkinBasedExplorerBarLinkViewInfo)
public:
  using TdxNavBarSkinBasedExplorerBarLinkViewInfo::TdxNavBarSkinBasedExplorerBarLinkViewInfo;
  TFont* GetFont() override;
  TColor GetFontColor() override;
};

// Keeps no state of its own, so one shared instance serves every bar, and the drawing method is
// const.
class TdxNavBarVistaExplorerBarButtonPainter : public TdxNavBarCustomButtonPainter {
  DX_ELEMENT_PAINTER(TdxNavBarVistaExplorerBarButtonPainter)
  void InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image, TColor Color1, TColor Color2,
                          std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2, TdxBarStyleGradientMode GradientMode,
                          TColor BorderColor, TdxNavBarObjectStates State) const override {
    // Only Color1 counts. A second colour, blending, gradient, picture, border colour or state
    // passed in has no effect on a button in this look.
    Canvas->FillRectColor(R, Color1);
  }
};

// Supplies colours only and leaves the drawing to its base class. The six references are results:
// the fill and the two sides of the outer and inner edges.
class TdxNavBarVistaExplorerBarSelectionPainter : public TdxNavBarCustomSelectionPainter {
  DX_ELEMENT_PAINTER(TdxNavBarVistaExplorerBarSelectionPainter)
  void GetSelectionColors(TdxNavBarObjectStates State, TColor BackColor, TColor& FillColor, TColor& OuterTopLeft,
                          TColor& OuterBottomRight, TColor& InnerTopLeft, TColor& InnerBottomRight) const override;
};

class TdxNavBarVistaExplorerBarPainter : public TdxNavBarSkinBasedExplorerBarPainter {
  SONVELT_CLASS(TdxNavBarVistaExplorerBarPainter, TdxNavBarSkinBasedExplorerBarPainter)
public:
  using TdxNavBarSkinBasedExplorerBarPainter::TdxNavBarSkinBasedExplorerBarPainter;
  TClassOf<TdxNavBarViewInfo> ViewInfoClassOf() override { return TdxNavBarVistaExplorerBarViewInfo::StaticClass(); }
  TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* V, TdxNavBarGroup* Group, bool CaptionVisible,
                                              bool ItemsVisible) override {
    return TdxNavBarVistaExplorerBarGroupViewInfo::Create(V, Group, CaptionVisible, ItemsVisible);
  }
  TdxNavBarLinkViewInfo* CreateLinkViewInfo(TdxNavBarGroupViewInfo* G, TdxNavBarItemLink* Link, bool CaptionVisible,
                                            bool ImageVisible) override {
    return TdxNavBarVistaExplorerBarLinkViewInfo::Create(G, Link, CaptionVisible, ImageVisible);
  }
  TClass GetGroupViewInfoClass() override { return TdxNavBarVistaExplorerBarGroupViewInfo::StaticClass(); }
  TClass GetLinkViewInfoClass() override { return TdxNavBarVistaExplorerBarLinkViewInfo::StaticClass(); }
  // Returns the shared instance, which the caller neither owns nor frees.
  const TdxNavBarCustomButtonPainter* ButtonPainterClass() override {
    return TdxNavBarVistaExplorerBarButtonPainter::Instance();
  }
  const TdxNavBarCustomSelectionPainter* SelectionPainterClass() override {
    return TdxNavBarVistaExplorerBarSelectionPainter::Instance();
  }
  TClassOf<TdxNavBarSkinBasedPainterHelper> PainterHelperClass() override {
    return TdxNavBarVistaPainterHelper::StaticClass();
  }
  // Used unchanged as the skin's name, because the Vista helper adds no prefix. It must match the
  // name under which the skin is stored.
  std::string GetInitialSkinName() override { return "Vista"; }
  bool NeedsRecreateOnThemeChange() override { return true; }
  void DrawBackground() override;
  // Brings back the selection that the skin-based parent leaves empty.
  void DrawLinkSelection(TdxNavBarLinkViewInfo* L) override;
  void DrawGroupControlSplitter(TdxNavBarGroupViewInfo* G) override;
};

// ---- view 17

// The overflow row's margins from the skin's OverflowPanel, its chevron as wide as
// the OverflowPanelExpandItem cell.
class TdxNavBarSkinBasedOverflowPanelViewInfo : public TdxNavBarOverflowPanelViewInfo {
  SONVELT_CLASS(TdxNavBarSkinBasedOverflowPanelViewInfo, TdxNavBarOverflowPanelViewInfo)
public:
  using TdxNavBarOverflowPanelViewInfo::TdxNavBarOverflowPanelViewInfo;
  void GetMargins(RECT& R) override;
  int GetSignWidth() override;
};

// The popup's margins from the skin's PopupBorder.
class TdxNavBarSkinBasedPopupControlViewInfo : public TdxNavBarPopupControlViewInfo {
  SONVELT_CLASS(TdxNavBarSkinBasedPopupControlViewInfo, TdxNavBarPopupControlViewInfo)
public:
  using TdxNavBarPopupControlViewInfo::TdxNavBarPopupControlViewInfo;
  void GetMargins(RECT& R) override;
};

// The navigation pane's layout with its measures and text colours fitted to the skin. Since
// header, splitter and margins depend on it, a change of scheme needs new view infos and not only
// a new drawing.
class TdxNavBarSkinBasedNavPaneViewInfo : public TdxNavBarNavigationPaneViewInfo {
  SONVELT_CLASS(TdxNavBarSkinBasedNavPaneViewInfo, TdxNavBarNavigationPaneViewInfo)
public:
  using TdxNavBarNavigationPaneViewInfo::TdxNavBarNavigationPaneViewInfo;
  // The way from the layout to the skin: it leads to the helper of the painter in use, so this
  // view info belongs with a skin-based navigation pane painter.
  TdxNavBarSkinBasedPainterHelper* PainterHelper();
  void GetGroupEdges(RECT& R) override;
  void AssignDefaultNavigationPaneHeaderStyle(TdxNavBarBaseStyle* S) override;
  TdxNavBarOverflowPanelViewInfo* CreateOverflowPanelViewInfo() override {
    return TdxNavBarSkinBasedOverflowPanelViewInfo::Create(this);
  }
  void GetGroupsOffset(POINT& P) override;
  TColor GetBorderColor() override;
  TColor GetNavigationPaneHeaderFontColor() override;
  int GetHeaderTextIndent() override;
  int GetHeaderHeight() override;
  int GetSplitterHeight() override;
  TColor GetCollapseBarFontColor() override;
};

class TdxNavBarSkinBasedNavPaneGroupViewInfo : public TdxNavBarNavigationPaneGroupViewInfo {
  SONVELT_CLASS(TdxNavBarSkinBasedNavPaneGroupViewInfo, TdxNavBarNavigationPaneGroupViewInfo)
public:
  using TdxNavBarNavigationPaneGroupViewInfo::TdxNavBarNavigationPaneGroupViewInfo;
  TColor GetCaptionFontColor() override;
};

// A pane link's text in the skin's item colour, its selection inset by 2 at
// either side.
class TdxNavBarSkinBasedNavPaneLinkViewInfo : public TdxNavBarLinkViewInfo {
  SONVELT_CLASS(TdxNavBarSkinBasedNavPaneLinkViewInfo, TdxNavBarLinkViewInfo)
public:
  using TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo;
  TColor GetFontColor() override;
  void GetSelectionRect(RECT& R) override;
};

// Repeats the helper handling of the explorer bar painter, because the two painters descend from
// different parents and have no common place for it. A change to creation, notification or scheme
// access has to be made in both.
class TdxNavBarSkinBasedNavPanePainter : public TdxNavBarNavigationPanePainter {
  SONVELT_CLASS(TdxNavBarSkinBasedNavPanePainter, TdxNavBarNavigationPanePainter)
public:
  explicit TdxNavBarSkinBasedNavPanePainter(TdxCustomNavBar* ANavBar);
  // As in the explorer bar painter, the choice of helper rests on virtual methods that a
  // constructor could not reach in a derived class.
  void AfterConstruction() override;
  ~TdxNavBarSkinBasedNavPanePainter() override;
  TClassOf<TdxNavBarViewInfo> ViewInfoClassOf() override { return TdxNavBarSkinBasedNavPaneViewInfo::StaticClass(); }
  TdxNavBarGroupViewInfo* CreateGroupViewInfo(TdxNavBarViewInfo* V, TdxNavBarGroup* Group, bool CaptionVisible,
                                              bool ItemsVisible) override {
    return TdxNavBarSkinBasedNavPaneGroupViewInfo::Create(V, Group, CaptionVisible, ItemsVisible);
  }
  TdxNavBarLinkViewInfo* CreateLinkViewInfo(TdxNavBarGroupViewInfo* G, TdxNavBarItemLink* Link, bool CaptionVisible,
                                            bool ImageVisible) override {
    return TdxNavBarSkinBasedNavPaneLinkViewInfo::Create(G, Link, CaptionVisible, ImageVisible);
  }
  TClass GetGroupViewInfoClass() override { return TdxNavBarSkinBasedNavPaneGroupViewInfo::StaticClass(); }
  TClass GetLinkViewInfoClass() override { return TdxNavBarSkinBasedNavPaneLinkViewInfo::StaticClass(); }
  void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* G) override;
  void DrawLinkSelection(TdxNavBarLinkViewInfo* L) override;
  void DrawSeparator(TdxNavBarLinkViewInfo* L) override;
  void DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* G, TdxNavBarLinkViewInfo* Before,
                              TdxNavBarLinkViewInfo* After) override;
  void DrawTopScrollButton() override;
  void DrawBottomScrollButton() override;
  void PaintSplitterBar() override;
  void DrawHeaderBackground() override;
  void DrawHeaderSign() override;
  void DrawItemPanelElementBackground(const RECT& R, int PaintState) override;
  void DrawOverflowPanelBackground() override;
  void DrawOverflowPanelSign() override;
  void DrawOverflowPanelButtons() override;
  // Gets the canvas as an argument, unlike the parts drawn inside the pane, so it must draw on
  // that canvas and not on the bar's own.
  void DrawPopupControl(TCanvas* Canvas, TdxNavBarPopupControlViewInfo* PopupViewInfo) override;
  // In the skin look only when the skin has all four popup-menu elements.
  void DrawOverflowMenuItem(TCanvas* Canvas, const RECT& R, int State, const std::string& Caption, int ImageIndex,
                            TCustomImageList* ImageList) override;
  TdxNavBarPopupControlViewInfo* CreatePopupControlViewInfo(TdxNavBarNavigationPaneViewInfo* V) override {
    return TdxNavBarSkinBasedPopupControlViewInfo::Create(V);
  }
  // A helper of PainterHelperClass named by GetInitialSkinName.
  virtual TdxNavBarSkinBasedPainterHelper* CreatePainterHelper();
  virtual TClassOf<TdxNavBarSkinBasedPainterHelper> PainterHelperClass() {
    return TdxNavBarSkinBasedPainterHelper::StaticClass();
  }
  // A new scheme rebuilds and repaints the bar.
  virtual void PainterHelperChanged() { GetNavBar()->InvalidateAll(ctRecreate); }
  virtual std::string ColorSchemeNameOf() { return FHelper->GetName(); }
  // The helper's colour schemes; false when it offers none.
  virtual bool GetSkinPainterData(IdxSkinColorSchemes*& Data) {
    return Supports(static_cast<TcxIUnknownObject*>(FHelper.get()), IID_IdxSkinColorSchemes,
                    reinterpret_cast<void**>(&Data));
  }
  virtual std::string GetInitialSkinName() { return {}; }
  virtual bool IsSkinAvailable() { return FHelper->IsSkinAvailable(); }
  virtual void ApplyColorSchemeName(const std::string& Value) { FHelper->SetName(Value); }
  // Matches the argument of the helper's NavPaneHeaderSign: an expanded pane gives true there and
  // so the collapse button, a collapsed pane gives false and the expand button.
  virtual bool IsPaneExpanded() { return !PaneViewInfo()->IsCollapsed(); }
  // May load the skin on the first call and is null without one, so test the result before reading
  // an element from it.
  TdxNavBarSkinInfo* Skin() { return FHelper->GetSkinInfo(); }
  TdxNavBarSkinBasedPainterHelper* PainterHelper() const { return FHelper.get(); }
  std::string GetColorSchemeName() { return ColorSchemeNameOf(); }
  void SetColorSchemeName(const std::string& Value) { ApplyColorSchemeName(Value); }

private:
  void HelperChanged(TObject*) { PainterHelperChanged(); }
  TOwned<TdxNavBarSkinBasedPainterHelper> FHelper;
};

class TdxNavBarOffice12NavPanePainter : public TdxNavBarSkinBasedNavPanePainter {
  SONVELT_CLASS(TdxNavBarOffice12NavPanePainter, TdxNavBarSkinBasedNavPanePainter)
public:
  using TdxNavBarSkinBasedNavPanePainter::TdxNavBarSkinBasedNavPanePainter;
  // A painter of the same class gives its scheme.
  void Assign(TPersistent* Source) override;
  // The same helper class as in the Office 12 explorer bar painter, so a scheme chosen in one view
  // is also valid in the other.
  TClassOf<TdxNavBarSkinBasedPainterHelper> PainterHelperClass() override {
    return TdxNavBarOffice12PainterHelper::StaticClass();
  }
  // Takes the default at creation only; a later change of the default does not alter this
  // painter's scheme.
  std::string GetInitialSkinName() override { return Office12DefaultColorScheme(); }
  static void Publish(TPublisher<TdxNavBarOffice12NavPanePainter>& P);
};
