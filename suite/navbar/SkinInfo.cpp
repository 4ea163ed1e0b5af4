/*
 * Ties the parts of one skin to fixed names: groups, elements, colours and numbers are looked up
 * once and kept in maps and plain fields, so later reads need not search the skin. Attaching a
 * skin takes over its ownership, registers a listener and runs InitializeElements, which binds
 * groups first, then elements, then the properties read from them, an order the helpers depend on.
 * Missing groups, and elements where allowed, are added to the skin as placeholders under a quiet
 * update. Binding also adjusts some colours, states and margins in the skin itself. The bound
 * pointers lead into the skin and must be dropped before it goes.
 */
#include "suite/navbar/SkinInfo.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "framework/Bitmap.h"

namespace {
// Joins the names into one map key. An unused part stays empty but keeps its slash: an element is
// "Bars/Bar/", a group's own colour "Form//TextShadowColor" and a colour of the skin itself
// "//ContentColor". FGroups alone is keyed by the plain name.
std::string Key(const std::string& Group, const std::string& Element, const std::string& Name = std::string()) {
  return Group + "/" + Element + "/" + Name;
}

// White with two red diagonals of width 2, corner to corner.
void DrawRedCross(TdxPNGImage* Picture) {
  TOwned<TBitmap> B(TBitmap::Create());
  B->SetPixelFormat(pf32bit);
  B->SetSize(32, 32);
  for (int Y = 0; Y < 32; ++Y) {
    auto* Row = static_cast<std::uint32_t*>(B->ScanLine(Y));
    for (int X = 0; X < 32; ++X) {
      // Row 10 is red at X 9 to 11 and again at X 20 to 22. The second diagonal tests against 31
      // because that is the last column and row.
      bool Cross = std::abs(X - Y) <= 1 || std::abs(X + Y - 31) <= 1;
      // From the high byte down the value is alpha, red, green and blue, so both colours are fully
      // opaque.
      Row[X] = Cross ? 0xFFFF0000u : 0xFFFFFFFFu;
    }
  }
  Picture->TakeFrom(B.get());
}

// Holds the skin's change notices back and ends without one: what a binding adds
// becomes part of the skin quietly, as a notice would start the binding again.
class TQuietUpdate {
public:
  // Updates nest through the skin's counter: InitializeElements holds one while GroupByName or
  // ElementByName opens another, so the count runs 1, 2, 1 and the inner end does not lift the
  // outer hold. The skin must not be null and must outlive this object.
  explicit TQuietUpdate(TdxSkin* Skin) : FSkin(Skin) { FSkin->BeginUpdate(); }
  ~TQuietUpdate() { FSkin->EndUpdateQuietly(); }
  // A copy would lower the counter a second time and end another holder's update early.
  TQuietUpdate(const TQuietUpdate&) = delete;
  TQuietUpdate& operator=(const TQuietUpdate&) = delete;

private:
  TdxSkin* FSkin;
};

// Gives 1 for esNormal, 16 for esActive and 512 for esActiveDisabled. States run from 0 to 10, so
// their bits fit the 16-bit set.
constexpr TdxSkinElementStates StateBit(TdxSkinElementState S) { return static_cast<TdxSkinElementStates>(1u << S); }
}  // namespace

// Takes over ASkin, which the destructor frees, but binds nothing yet: a virtual call made here
// would reach only this class's InitializeElements.
TdxSkinInfo::TdxSkinInfo(TdxSkin* ASkin) : FSkin(ASkin) {
  if (FSkin) FSkin->AddListener(this);
}

// Runs once the whole object is built, so the virtual call reaches a derived class's override and
// that class's fields are ready to be filled.
void TdxSkinInfo::AfterConstruction() {
  TObject::AfterConstruction();
  if (FSkin) InitializeElements();
}

TdxSkinInfo::~TdxSkinInfo() {
  // What derived classes bound went with them: this class's own binding is dropped.
  if (FSkin) TdxSkinInfo::FinalizeElements();
  // ReleaseSkin takes this object off the skin's listeners first, so the skin cannot notify it
  // while both are going away.
  Free(ReleaseSkin());
}

// Gives the skin up to the caller, who must then free it, or returns null when there is none. The
// maps and bound pointers are left alone, which is why AttachSkin and the destructor run
// FinalizeElements first.
TdxSkin* TdxSkinInfo::ReleaseSkin() {
  TdxSkin* Old = FSkin;
  if (Old) Old->RemoveListener(this);
  FSkin = nullptr;
  FPlaceholders = 0;
  return Old;
}

// Returns the former skin, now the caller's, or null when there was none. Passing the skin already
// held also returns null and changes nothing, so a caller that frees the result does not free the
// skin in use. A null Value just unbinds.
TdxSkin* TdxSkinInfo::AttachSkin(TdxSkin* Value) {
  if (Value == FSkin) return nullptr;
  // Done before the old skin is handed back, since the caller may free it and the bound pointers
  // would then dangle.
  if (FSkin) FinalizeElements();
  TdxSkin* Old = ReleaseSkin();
  FSkin = Value;
  if (FSkin) {
    FSkin->AddListener(this);
    InitializeElements();
  }
  return Old;
}

// Adds an empty group when the skin lacks the name, so the result is null only without a skin. A
// repeated request finds the group added by the first one, so FPlaceholders counts a missing name
// once in a binding.
TdxSkinControlGroup* TdxSkinInfo::GroupByName(const std::string& Name) {
  if (!FSkin) return nullptr;
  TdxSkinControlGroup* G = FSkin->GroupByName(Name);
  if (G) {
    G->UsageMark = 1;
    return G;
  }
  TQuietUpdate Quiet(FSkin);
  G = FSkin->AddGroup(Name);
  G->UsageMark = 2;
  ++FPlaceholders;
  return G;
}

// Group must belong to the attached skin, as the quiet update is opened on that skin. A null Group
// gives null even when Allow is set; with Allow off, a missing name gives null and leaves the skin
// unchanged.
TdxSkinElement* TdxSkinInfo::ElementByName(TdxSkinControlGroup* Group, const std::string& Name, bool Allow) {
  if (!Group) return nullptr;
  TdxSkinElement* E = Group->ElementByName(Name);
  if (E) {
    E->UsageMark = 1;
    return E;
  }
  if (!Allow) return nullptr;
  TQuietUpdate Quiet(FSkin);
  E = Group->AddElement(Name);
  E->UsageMark = 2;
  // The cross is one single cell. With esNormal the only state present, a request for another
  // state falls back to it.
  E->GetImage()->SetStates(StateBit(esNormal));
  E->GetImage()->SetStretch(smStretch);
  // Drawn once, copied into every placeholder of the binding.
  if (!FRedCross) {
    FRedCross.reset(TdxPNGImage::Create());
    DrawRedCross(FRedCross.get());
  }
  E->GetImage()->GetPicture()->Assign(FRedCross.get());
  // The picture was filled directly and not through a setter of the image, so the image has to be
  // told to work out its cells again.
  E->GetImage()->MarkDirty();
  ++FPlaceholders;
  return E;
}

// Reads the skin, not the maps. A null owner, a missing name and a property of another type all
// end in a null C and give clDefault, which a caller cannot tell from a stored clDefault. No
// placeholder is added for a property, and only one that was really read is marked.
TColor TdxSkinInfo::ColorOf(TdxSkinPersistent* Owner, const std::string& Name) {
  auto* C = Owner ? dynamic_cast<TdxSkinColor*>(Owner->PropertyByName(Name)) : nullptr;
  if (!C) return clDefault;
  C->UsageMark = 1;
  return C->GetValue();
}

// Follows ColorOf, except that the caller chooses the value for a missing name. A property of the
// same name but another type counts as missing.
int TdxSkinInfo::IntegerOf(TdxSkinPersistent* Owner, const std::string& Name, int Default) {
  auto* P = Owner ? dynamic_cast<TdxSkinIntegerProperty*>(Owner->PropertyByName(Name)) : nullptr;
  if (!P) return Default;
  P->UsageMark = 1;
  return P->GetValue();
}

// Nothing is converted: an integer property holding 1 under this name still gives Default.
bool TdxSkinInfo::BooleanOf(TdxSkinPersistent* Owner, const std::string& Name, bool Default) {
  auto* P = Owner ? dynamic_cast<TdxSkinBooleanProperty*>(Owner->PropertyByName(Name)) : nullptr;
  if (!P) return Default;
  P->UsageMark = 1;
  return P->GetValue();
}

// Reads only what BindAll stored and never adds to the skin, unlike GroupByName. Null means that
// the name is not among the bound groups.
TdxSkinControlGroup* TdxSkinInfo::Group(const std::string& Name) const {
  auto It = FGroups.find(Name);
  return It == FGroups.end() ? nullptr : It->second;
}

// Null has two causes: the pair was never bound, or it was bound without a placeholder and the
// skin lacks it, as can happen with "MainMenuDrag".
TdxSkinElement* TdxSkinInfo::Element(const std::string& Group, const std::string& Name) const {
  auto It = FElements.find(Key(Group, Name));
  return It == FElements.end() ? nullptr : It->second;
}

// An empty Element asks for a colour of the group, and an empty Group and Element for one of the
// skin itself.
TColor TdxSkinInfo::Color(const std::string& Group, const std::string& Element, const std::string& Name) const {
  auto It = FColors.find(Key(Group, Element, Name));
  return It == FColors.end() ? clDefault : It->second;
}

// Also serves the values stored by BindBoolean, as 0 or 1. An unbound name gives 0, just like a
// stored 0.
int TdxSkinInfo::Integer(const std::string& Group, const std::string& Element, const std::string& Name) const {
  auto It = FIntegers.find(Key(Group, Element, Name));
  return It == FIntegers.end() ? 0 : It->second;
}

// The group comes from FGroups and must have been stored there first, else the result is null even
// with placeholders allowed. A null result is stored too, so it replaces what an earlier binding
// left under the key. The explicit this-> is needed because the parameter Group hides the method.
TdxSkinElement* TdxSkinInfo::Bind(const char* Group, const char* Name, bool AllowPlaceholder) {
  TdxSkinElement* E = ElementByName(this->Group(Group), Name, AllowPlaceholder);
  FElements[Key(Group, Name)] = E;
  return E;
}

// An empty Element selects the group itself. Both come from the maps, so an element must be bound
// before its properties; otherwise the owner is null and the values fall back to their defaults.
TdxSkinPersistent* TdxSkinInfo::OwnerOf(const char* Group, const char* Element) const {
  if (*Element) return this->Element(Group, Element);
  return this->Group(Group);
}

// Stores copies of the values, so a colour changed later in the skin shows here only after another
// binding.
void TdxSkinInfo::BindColors(const char* Group, const char* Element, std::initializer_list<const char*> Names) {
  for (const char* N : Names) FColors[Key(Group, Element, N)] = ColorOf(OwnerOf(Group, Element), N);
}

void TdxSkinInfo::BindIntegers(const char* Group, const char* Element, std::initializer_list<const char*> Names) {
  for (const char* N : Names) FIntegers[Key(Group, Element, N)] = IntegerOf(OwnerOf(Group, Element), N);
}

// Shares the integer map, so an integer bound with the same three names would use the same key and
// overwrite this value.
void TdxSkinInfo::BindBoolean(const char* Group, const char* Element, const char* Name) {
  FIntegers[Key(Group, Element, Name)] = BooleanOf(OwnerOf(Group, Element), Name);
}

// Frees no element, since the skin owns them. An override that keeps pointers of its own clears
// them and then calls this one.
void TdxSkinInfo::FinalizeElements() {
  // The cast limits the assignment to the base part and puts the fields declared in
  // TdxSkinInfoBindings back to their initial values; a field added there is reset without a
  // change here.
  static_cast<TdxSkinInfoBindings&>(*this) = TdxSkinInfoBindings{};
  FGroups.clear();
  FElements.clear();
  FColors.clear();
  FIntegers.clear();
}

// The count starts again because placeholders left by an earlier binding are now found like other
// parts of the skin. Without a skin nothing else happens.
void TdxSkinInfo::InitializeElements() {
  FPlaceholders = 0;
  if (!FSkin) return;
  // Must span the whole of BindAll, which not only adds placeholders but also calls setters on
  // elements of the skin.
  TQuietUpdate Quiet(FSkin);
  BindAll();
}

void TdxSkinInfo::BindAll() {
  auto Elements = [this](const char* Group, std::initializer_list<const char*> Names) {
    for (const char* N : Names) Bind(Group, N);
  };

  // Has to come before the first Bind, which looks in FGroups. A new group must be listed here, or
  // its elements all bind to null.
  for (const char* Name : {"Bars", "Common", "Docking", "Editors", "Ribbon", "Form", "Grid", "PageControl", "Scheduler",
                           "VerticalGrid", "NavBar", "NavPane"})
    FGroups[Name] = GroupByName(Name);

  // Bars (the screen tips come near the end).
  Elements("Bars",
           {"Bar", "BarCustomize", "BarCustomizeVertical", "BarDragGrip", "BarDragGripVertical", "BarSeparator",
            "BarVertical", "BarSeparatorVertical", "Dock", "FloatBar", "LinkStatic", "LinkSelected", "MainMenu"});
  // With false a missing element stays null and no red cross is put in the skin, so users of these
  // names must check for null.
  Bind("Bars", "MainMenuCustomize", false);
  Bind("Bars", "MainMenuDrag", false);
  Elements("Bars", {"MainMenuLinkSelected", "MainMenuVertical", "PopupMenu", "PopupMenuCheck", "PopupMenuExpandButton",
                    "PopupMenuLinkSelected", "PopupMenuSeparator", "PopupMenuSideStrip", "PopupMenuSideStripNonRecent",
                    "PopupMenuDropDownButtonLabel", "PopupMenuDropDownButtonArrow", "StatusBar"});
  BindColors("Bars", "", {"DisabledTextColor"});

  // Form.
  Elements("Form", {"SmallFormButtonClose", "FormButtonClose", "FormButtonMinimize", "FormButtonMaximize",
                    "FormButtonRestore", "FormButtonHelp", "FormContent"});
  // Also binds "FormCaption" and the other frame elements, which the list above leaves out.
  BindFormFrames();
  BindColors("Form", "", {"TextColorInactive", "TextShadowColor"});

  // Docking.
  Elements("Docking", {"TabHeaderBackground", "TabHeaderLine", "TabHeaderAutoHideBar", "DockWindowButton",
                       "DockWindowButtonGlyphs", "TabHeader", "AutoHideBar", "AutoHideBarLeft", "AutoHideBarRight",
                       "AutoHideBarBottom"});
  Bind("Docking", "DockWindowCaption");
  BindColors("Docking", "DockWindowCaption", {"InactiveCaptionTextColor"});
  Bind("Docking", "DockWindowBorder");
  BindIntegers("Docking", "", {"ActiveTabHeaderDownGrow", "ActiveTabHeaderHGrow", "ActiveTabHeaderUpGrow"});
  BindColors("Docking", "", {"TabHeaderTextColor", "TabHeaderTextColorActive"});

  // Common button, grid plus-minus and footer.
  Bind("Common", "Button");
  BindColors("Common", "Button", {"DisabledText"});
  Bind("Grid", "PlusMinus");
  Elements("Grid", {"FooterCell", "FooterPanel"});

  // Editors: check box, clock, buttons and labels.
  Bind("Editors", "Checkbox");
  Elements("Editors", {"ClockFace", "ClockGlass", "LabelLine", "LabelLineVert", "EditorButton", "CloseButton"});
  const char* const Buttons[8] = {"CloseButton", "ComboButtonGlyph", "EditorButton",  "EditorButton",
                                  "SpinUpGlyph", "SpinDownGlyph",    "SpinLeftGlyph", "SpinRightGlyph"};
  // A name may stand at several indexes, as "EditorButton" does at 2 and 3; both entries then
  // point to the same element.
  for (int I = 0; I < 8; ++I) EditorButtons[I] = Bind("Editors", Buttons[I]);
  BindColors("Editors", "",
             {"TextColor", "BackgroundColor", "TextDisabledColor", "BackgroundDisabledColor", "TextInactiveColor",
              "BackgroundInactiveColor", "TextReadOnlyColor", "BackgroundReadOnlyColor"});

  // Common group panels; grid lines; the grid's indicator images.
  Elements("Common", {"GroupPanelNoBorder", "GroupPanelTop", "GroupPanelBottom", "GroupPanelLeft", "GroupPanelRight",
                      "GroupPanel", "GroupPanelCaptionTop", "GroupPanelCaptionBottom", "GroupPanelCaptionLeft",
                      "GroupPanelCaptionRight"});
  Elements("Grid", {"GridFixedLine", "CardSeparator"});
  // Without a picture the panel's colour becomes clNone, for which HasColor is false. A
  // placeholder keeps its colour, because its picture is the red cross.
  if (TdxSkinElement* Panel = Bind("Grid", "GridGroupPanel"); Panel && Panel->GetImage()->GetPicture()->GetEmpty())
    Panel->SetColor(clNone);
  Elements("Grid", {"GroupRow", "GridLine"});
  Elements("VerticalGrid", {"Category", "GridLine", "BandBorder"});
  Bind("Grid", "IndicatorImages");

  // The navigation bar and pane.
  NavBarBackground = Bind("NavBar", "Background");
  NavBarGroupClient = Bind("NavBar", "GroupClient");
  NavBarItem = Bind("NavBar", "Item");
  NavBarGroupHeader = Bind("NavBar", "GroupHeader");
  NavBarGroupCloseButton = Bind("NavBar", "GroupCloseButton");
  NavBarGroupOpenButton = Bind("NavBar", "GroupOpenButton");
  NavPaneCollapseButton = Bind("NavPane", "CollapseButton");
  NavPaneCollapsedGroupClient = Bind("NavPane", "CollapsedGroupClient");
  NavPaneExpandButton = Bind("NavPane", "ExpandButton");
  NavPanePopupBorder = Bind("NavPane", "PopupBorder");
  NavPanePopupSizeGrip = Bind("NavPane", "PopupSizeGrip");
  NavPaneGroupButton = Bind("NavPane", "GroupButton");
  NavPaneGroupButtonSelected = Bind("NavPane", "GroupButtonSelected");
  NavPaneCaption = Bind("NavPane", "Caption");
  BindIntegers("NavPane", "Caption", {"Height", "FontSize"});
  // Taken from the map, so this must follow BindIntegers; before it, Integer would return 0 or a
  // value from an earlier binding.
  NavPaneCaptionHeight = Integer("NavPane", "Caption", "Height");
  NavPaneCaptionFontSize = Integer("NavPane", "Caption", "FontSize");
  NavPaneSplitter = Bind("NavPane", "Splitter");
  NavPaneScrollUpButton = Bind("NavPane", "ScrollUpButton");
  NavPaneScrollDownButton = Bind("NavPane", "ScrollDownButton");
  NavPaneOverflowPanel = Bind("NavPane", "OverflowPanel");
  NavPaneOverflowPanelItem = Bind("NavPane", "OverflowPanelItem");
  NavPaneOverflowPanelExpandItem = Bind("NavPane", "OverflowPanelExpandItem");
  NavPaneGroupClient = Bind("NavPane", "GroupClient");
  NavPaneItem = Bind("NavPane", "Item");
  NavPaneItemSelected = Bind("NavPane", "ItemSelected");

  // Editors navigator; Scheduler.
  Elements("Editors", {"Navigator", "NavigatorVert"});
  Elements("Scheduler", {"TimeGridHeader", "TimeGridHeaderSelected", "DefaultTimeLine", "Ruler", "MoreButton",
                         "AppointmentRightBorder"});
  Bind("Scheduler", "Appointment");
  BindIntegers("Scheduler", "Appointment", {"BorderSize"});
  BindColors("Scheduler", "Appointment", {"SeparatorColor"});
  Elements("Scheduler", {"AllDayArea", "AllDayAreaSelected", "CurrentTimeIndicator", "AppointmentBottomShadow",
                         "AppointmentRightShadow", "AppointmentMask", "NavButtonPrev", "NavButtonNext",
                         "NavButtonPrevArrow", "NavButtonNextArrow"});
  Bind("Scheduler", "TimeGridCurrentTimeIndicator", false);
  BindColors("Scheduler", "", {"NavigatorColor"});

  // Common headers; grid filter; page control.
  Elements("Common", {"Header", "HeaderSpecial"});
  Elements("Grid", {"FilterButton", "FilterButtonActive", "GridFilterPanel"});
  Bind("PageControl", "TabHeader");
  BindColors("PageControl", "TabHeader", {"TextColor", "TextColorSelected", "TextColorDisabled", "TextColorHot"});
  // Relies on the form elements having been bound above. The tab buttons below take this colour in
  // the skin itself, overwriting their own.
  TdxSkinElement* FormContent = Element("Form", "FormContent");
  for (const char* N : {"TabButtonHorz", "TabButtonVert"})
    if (TdxSkinElement* E = Bind("PageControl", N); E && FormContent) E->SetColor(FormContent->GetColor());
  Bind("PageControl", "TabPane");
  BindIntegers("PageControl", "",
               {"RowIndentFar", "RowIndentNear", "SelectedHeaderDownGrow", "SelectedHeaderHGrow",
                "SelectedHeaderUpGrow", "HeaderDownGrow"});

  // Editors progress and radio button; the scroll parts.
  Elements("Editors", {"ProgressBorder", "ProgressBorderVert", "ProgressChunk", "ProgressChunkVert", "RadioButton"});
  BindScrollParts();

  // Ribbon.
  Bind("Ribbon", "FormAppButton");
  BindIntegers("Ribbon", "FormAppButton", {"RightIndent"});
  Elements("Ribbon", {"AppMenuBackground", "AppMenuBackgroundBottom", "TabGroupCollapsed", "TabGroupCollapsedBox"});
  Bind("Ribbon", "FormCaption");
  BindColors("Ribbon", "FormCaption", {"TextColorInactive", "DocumentNameTextColor"});
  BindIntegers("Ribbon", "FormCaption", {"FontDelta"});
  Elements("Ribbon", {"FormFrameBottom", "DialogFrameBottom", "FormFrameLeft", "DialogFrameLeft", "FormFrameRight",
                      "DialogFrameRight"});
  Bind("Ribbon", "Tab");
  BindColors("Ribbon", "Tab", {"TextColorSelected"});
  Elements("Ribbon", {"TabPanel",
                      "TabGroupButton",
                      "TabGroup",
                      "TabGroupCaption",
                      "DropDownGalleryBackground",
                      "InRibbonGalleryButtonDown",
                      "InRibbonGalleryButtonDropDown",
                      "InRibbonGalleryButtonUp",
                      "DropDownGalleryGroupHeader",
                      "InRibbonGalleryPane",
                      "DropDownGallerySizePanel",
                      "DropDownGallerySizeGrip",
                      "TabBackground",
                      "Button",
                      "SplitButtonLeft",
                      "SplitButtonRight",
                      "LargeButton",
                      "LargeSplitButtonTop",
                      "LargeSplitButtonBottom",
                      "ButtonArrow",
                      "ButtonGroup",
                      "StatusBarBackground"});
  Bind("Ribbon", "StatusBarButton");
  BindColors("Ribbon", "StatusBarButton", {"TextColor", "TextColorHot", "TextColorDisabled"});
  Bind("Ribbon", "StatusBarSeparator");
  Bind("Ribbon", "QATInRibbonBackground");
  BindIntegers("Ribbon", "QATInRibbonBackground", {"Offset"});
  Bind("Ribbon", "QATAboveBackground");
  Elements("Ribbon", {"QATBelowBackground", "QATButtonGlyph", "QATOverflow", "QATCustomizeButton", "ButtonGroupButton",
                      "ButtonGroupSeparator", "TabGroupLeftScrollButton", "TabGroupRightScrollButton"});
  // Both elements were bound just above, which OwnerOf needs to find them. The boolean is read
  // back through Integer.
  for (const char* Name : {"QATAboveBackground", "QATInRibbonBackground"}) {
    BindBoolean("Ribbon", Name, "DisplayCustomizeButtonOutsideQAT");
    BindIntegers("Ribbon", Name, {"IndentBeforeCustomizeButton"});
  }
  BindColors("Ribbon", "", {"AppMenuExtraPaneColor", "ButtonDisabled"});
  BindIntegers("Ribbon", "", {"TabHeaderDownGrow"});

  // Common size grip and splitters; Editors track bar; the screen tips.
  Elements("Common", {"SizeGrip", "Splitter", "SplitterHorz"});
  Elements("Editors", {"TrackBarTrack", "TrackBarTrackVert", "TrackBarThumb", "TrackBarThumbUp", "TrackBarThumbBoth",
                       "TrackBarThumbVert", "TrackBarThumbVertUp", "TrackBarThumbVertBoth"});
  Bind("Bars", "ScreenTipWindow");
  BindColors("Bars", "ScreenTipWindow", {"ScreenTipItem", "ScreenTipTitleItem"});
  Bind("Bars", "ScreenTipSeparator");

  // The skin's own colours.
  for (const char* N : {"ContainerBorderColor", "ContainerHighlightBorderColor", "ContentColor", "ContentEvenColor",
                        "ContentOddColor", "ContentTextColor", "DockControlHiddenBarTextColor",
                        "DockControlHiddenBarTextHotColor", "HeaderBackgroundColor", "HeaderBackgroundTextColor",
                        "LayoutControlColor", "SelectionColor", "SelectionTextColor"}) {
    // These colours hang on the skin and not on a group, so OwnerOf cannot reach them. A missing
    // one is stored as clDefault and not added to the skin.
    TdxSkinColor* C = FSkin->ColorByName(N);
    if (C) C->UsageMark = 1;
    FColors[Key("", "", N)] = C ? C->GetValue() : clDefault;
  }

  // Copies pointers already in the map, so no further lookup or placeholder is involved. A null
  // here would mean that the name was not bound above.
  BarsPopupMenu = Element("Bars", "PopupMenu");
  BarsPopupMenuLinkSelected = Element("Bars", "PopupMenuLinkSelected");
  BarsPopupMenuSeparator = Element("Bars", "PopupMenuSeparator");
  BarsPopupMenuSideStrip = Element("Bars", "PopupMenuSideStrip");
}

void TdxSkinInfo::BindFormFrames() {
  // Each row runs left, caption, right, bottom. The rows differ only in the caption, so the other
  // three elements are shared and go through the loop twice; the steps below give the same result
  // the second time.
  const char* const Sets[2][4] = {{"FormFrameLeft", "SmallFormCaption", "FormFrameRight", "FormFrameBottom"},
                                  {"FormFrameLeft", "FormCaption", "FormFrameRight", "FormFrameBottom"}};
  for (int Set = 0; Set < 2; ++Set) {
    for (int K = 0; K < 4; ++K) {
      TdxSkinElement* E = Bind("Form", Sets[Set][K]);
      // E is used without a null check, which holds only while "Form" is among the groups bound
      // first and a placeholder is allowed here.
      FormFrames[Set][K] = E;
      // Frames are drawn in the active states only.
      TdxSkinImage* I = E->GetImage();
      // For a placeholder, whose set is 1, this gives (1 | 16 | 512) without bit 0, which is 528.
      // It must come before the CellSize calls below, because the strip has a cell per state and
      // the set therefore affects the measured size.
      I->SetStates(static_cast<TdxSkinElementStates>(
          (I->GetStates() | StateBit(esActive) | StateBit(esActiveDisabled)) & ~StateBit(esNormal)));
    }
    TdxSkinImage* Left = FormFrames[Set][0]->GetImage();
    TdxSkinImage* Right = FormFrames[Set][2]->GetImage();
    TdxSkinImage* Bottom = FormFrames[Set][3]->GetImage();
    // The top is 0 because the caption is not measured here. The sides give widths and the bottom
    // gives a height.
    FormFrameWidths[Set] = RECT{Left->CellSize().cx, 0, Right->CellSize().cx, Bottom->CellSize().cy};
    // A frame one pixel thick keeps that pixel on its outer side.
    RECT M = Left->GetMargins();
    // The two side margins then add up to the cell's single pixel, while the top and bottom
    // margins are kept.
    if (Left->CellSize().cx == 1) Left->SetMargins(RECT{1, M.top, 0, M.bottom});
    M = Right->GetMargins();
    if (Right->CellSize().cx == 1) Right->SetMargins(RECT{0, M.top, 1, M.bottom});
    M = Bottom->GetMargins();
    // The same rule turned by 90 degrees: the height is tested, and the lower margin takes the one
    // pixel.
    if (Bottom->CellSize().cy == 1) Bottom->SetMargins(RECT{M.left, 0, M.right, 1});
  }
  // Follows the loop because "FormCaption" is bound only in its second pass.
  BindIntegers("Form", "FormCaption", {"FontDelta"});
  // A stored 0 or negative number becomes 1 and a 3 stays 3. Only this field is limited; Integer
  // still returns the number as stored.
  FormFontDelta = std::max(1, Integer("Form", "FormCaption", "FontDelta"));
}

void TdxSkinInfo::BindScrollParts() {
  TdxSkinElement* Button = Bind("Common", "ScrollButton");
  // Needs "FormContent" bound already, so BindAll calls this method after the form part. If either
  // element is null, the button keeps its colour.
  if (TdxSkinElement* FormContent = Element("Form", "FormContent"); Button && FormContent)
    Button->SetColor(FormContent->GetColor());
  TdxSkinElement* ThumbVert = Bind("Common", "ScrollThumbVert");
  TdxSkinElement* ThumbHorz = Bind("Common", "ScrollThumbHorz");
  TdxSkinElement* ContentVert = Bind("Common", "ScrollContentVert");
  TdxSkinElement* ContentHorz = Bind("Common", "ScrollContentHorz");
  // The first index is 0 for the entries using the vertical thumb and content, and 1 for the
  // horizontal ones. One button element serves four entries, told apart by the numbers 0 to 3.
  // Index 0 of the second dimension is not written here.
  ScrollInfo[0][1] = {Button, 0};
  ScrollInfo[0][2] = {Button, 1};
  ScrollInfo[1][1] = {Button, 2};
  ScrollInfo[1][2] = {Button, 3};
  ScrollInfo[0][3] = {ThumbVert, 0};
  ScrollInfo[1][3] = {ThumbHorz, 0};
  // Entries 4 and 5 share one content element with the same number, so the two look alike.
  ScrollInfo[0][4] = ScrollInfo[0][5] = {ContentVert, 0};
  ScrollInfo[1][4] = ScrollInfo[1][5] = {ContentHorz, 0};
}

// Reached through the virtual call in AttachSkin, so both pointers are cleared before the old skin
// is handed back.
void TdxNavBarSkinInfo::FinalizeElements() {
  NavBarDragDropItemTarget = NavBarSeparator = nullptr;
  TdxSkinInfo::FinalizeElements();
}

void TdxNavBarSkinInfo::InitializeElements() {
  // The base comes first because it resets the placeholder count; elements added before it would
  // be missing from the total.
  TdxSkinInfo::InitializeElements();
  if (!GetSkin()) return;
  // The base's quiet update ended when it returned, so the additions below need one of their own.
  TQuietUpdate Quiet(GetSkin());
  TdxSkinControlGroup* NavBar = GroupByName("NavBar");
  // Kept in fields only and not entered in the element map, so Element("NavBar",
  // "DragDropItemTarget") gives null; the same holds for the separator.
  NavBarDragDropItemTarget = ElementByName(NavBar, "DragDropItemTarget");
  NavBarSeparator = ElementByName(NavBar, "Separator");
}
