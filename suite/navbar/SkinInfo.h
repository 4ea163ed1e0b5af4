// Binds a skin's groups, elements, colours and properties by name for painting:
// missing groups and elements are made on the spot as visible placeholders (a
// red cross), which become part of the skin, and the binding is made again
// after every change of the skin. A skin info owns its skin.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "framework/OwnedObject.h"
#include "suite/navbar/Skin.h"

struct TdxSkinScrollInfo {
  TdxSkinElement* Element = nullptr;
  int ImageIndex = 0;
};

// What a skin info found of its skin for the painters to draw with; all of it
// refers into the skin and is dropped with the binding.
struct TdxSkinInfoBindings {
  // The bound elements of the navigation bar's views.
  TdxSkinElement *NavBarBackground = nullptr, *NavBarGroupClient = nullptr, *NavBarItem = nullptr,
                 *NavBarGroupHeader = nullptr, *NavBarGroupCloseButton = nullptr, *NavBarGroupOpenButton = nullptr;
  TdxSkinElement *NavPaneCollapseButton = nullptr, *NavPaneCollapsedGroupClient = nullptr,
                 *NavPaneExpandButton = nullptr, *NavPanePopupBorder = nullptr, *NavPanePopupSizeGrip = nullptr,
                 *NavPaneGroupButton = nullptr, *NavPaneGroupButtonSelected = nullptr, *NavPaneCaption = nullptr,
                 *NavPaneSplitter = nullptr, *NavPaneScrollUpButton = nullptr, *NavPaneScrollDownButton = nullptr,
                 *NavPaneOverflowPanel = nullptr, *NavPaneOverflowPanelItem = nullptr,
                 *NavPaneOverflowPanelExpandItem = nullptr, *NavPaneGroupClient = nullptr, *NavPaneItem = nullptr,
                 *NavPaneItemSelected = nullptr;
  TdxSkinElement *BarsPopupMenu = nullptr, *BarsPopupMenuLinkSelected = nullptr, *BarsPopupMenuSeparator = nullptr,
                 *BarsPopupMenuSideStrip = nullptr;
  int NavPaneCaptionHeight = 0, NavPaneCaptionFontSize = 0;
  // The editors' buttons in order: CloseButton, ComboButtonGlyph, EditorButton
  // (twice), SpinUpGlyph, SpinDownGlyph, SpinLeftGlyph, SpinRightGlyph.
  TdxSkinElement* EditorButtons[8] = {};
  // Two sets of form frames: left, caption (small, then normal), right, bottom.
  TdxSkinElement* FormFrames[2][4] = {};
  // Per set: the left frame's cell width, 0, the right frame's cell width, the
  // bottom frame's cell height.
  RECT FormFrameWidths[2] = {};
  int FormFontDelta = 1;
  // Row 0 vertical, 1 horizontal; columns 1 to 5: arrow buttons, thumb, track.
  TdxSkinScrollInfo ScrollInfo[2][6];
};

class TdxSkinInfo : public TObject, public TdxSkinInfoBindings, public IdxSkinChangeListener {
  SONVELT_CLASS(TdxSkinInfo, TObject)
public:
  using TCreateArg = TdxSkin*;
  // Takes the skin; the binding is made once the object is whole.
  explicit TdxSkinInfo(TdxSkin* ASkin);
  void AfterConstruction() override;
  ~TdxSkinInfo() override;
  TdxSkin* GetSkin() const { return FSkin; }
  // Binds Value and takes it; the skin held before is the caller's again (null
  // detaches).
  TdxSkin* AttachSkin(TdxSkin* Value);
  void SkinChanged(TdxSkin* Skin) override { Refresh(); }

  virtual void InitializeElements();
  // Drops the binding: nothing of it refers into the skin any more.
  virtual void FinalizeElements();
  void Refresh() {
    FinalizeElements();
    InitializeElements();
  }

  // The group, marked used; a missing one is added as a placeholder (mark 2).
  TdxSkinControlGroup* GroupByName(const std::string& Name);
  // The element, marked used; a missing one is added as a red-cross placeholder when allowed.
  TdxSkinElement* ElementByName(TdxSkinControlGroup* Group, const std::string& Name, bool AllowPlaceholder = true);
  // The colour property of Owner (a group or an element) of that name; clDefault when none.
  TColor ColorOf(TdxSkinPersistent* Owner, const std::string& Name);
  int IntegerOf(TdxSkinPersistent* Owner, const std::string& Name, int Default = 0);
  bool BooleanOf(TdxSkinPersistent* Owner, const std::string& Name, bool Default = false);
  // How many placeholders the last binding made.
  int PlaceholderCount() const { return FPlaceholders; }

  // What the last binding found. A group of the list, by name.
  TdxSkinControlGroup* Group(const std::string& Name) const;
  // An element of the list; null for one the skin lacks that takes no placeholder.
  TdxSkinElement* Element(const std::string& Group, const std::string& Name) const;
  // A bound colour: of the skin (Group empty), of a group (Element empty) or of an
  // element; clDefault when the skin has none.
  TColor Color(const std::string& Group, const std::string& Element, const std::string& Name) const;
  // A bound integer or Boolean (0 or 1) in the same way; 0 when the skin has none.
  int Integer(const std::string& Group, const std::string& Element, const std::string& Name) const;

protected:
  int FPlaceholders = 0;

private:
  void BindAll();
  // The element, kept under "Group/Name".
  TdxSkinElement* Bind(const char* Group, const char* Name, bool AllowPlaceholder = true);
  // The bound element (Element empty: the group) whose values the next three read.
  TdxSkinPersistent* OwnerOf(const char* Group, const char* Element) const;
  // Its colours, integers or Boolean, kept under "Group/Element/Name".
  void BindColors(const char* Group, const char* Element, std::initializer_list<const char*> Names);
  void BindIntegers(const char* Group, const char* Element, std::initializer_list<const char*> Names);
  void BindBoolean(const char* Group, const char* Element, const char* Name);
  void BindFormFrames();
  void BindScrollParts();
  // The skin no longer told of changes, and no longer held.
  TdxSkin* ReleaseSkin();
  TdxSkin* FSkin;
  TOwned<TdxPNGImage> FRedCross;
  std::map<std::string, TdxSkinControlGroup*> FGroups;
  std::map<std::string, TdxSkinElement*> FElements;
  std::map<std::string, TColor> FColors;
  std::map<std::string, int> FIntegers;
};

class TdxNavBarSkinInfo : public TdxSkinInfo {
  SONVELT_CLASS(TdxNavBarSkinInfo, TdxSkinInfo)
public:
  using TdxSkinInfo::TdxSkinInfo;
  void InitializeElements() override;
  void FinalizeElements() override;
  TdxSkinElement *NavBarDragDropItemTarget = nullptr, *NavBarSeparator = nullptr;
};
