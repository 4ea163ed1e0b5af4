// The control descriptors of a skin description: one class per kind word of
// the SKINCONTROLS section, each holding the rectangles, points, fonts, colours
// and flags of its own section. Fields are named after their keys; the key
// tables in the .cpp give each key's form and default.
#pragma once
#include <windows.h>

#include <string>

#include "framework/Colors.h"
#include "skins/SkinSection.h"

// Base of the control descriptors and the type TspSkinControl::Descriptor returns. Classes derived
// straight from it have no corner points in a form TspSkinCustomControl can use: its cast to
// TspDataSkinCustomControl gives null for them.
class TspDataSkinControl : public TspSkinSection {
  SONVELT_CLASS(TspDataSkinControl, TspSkinSection)
public:
  using TspSkinSection::TspSkinSection;
  // RefreshSkinDescriptor turns this index into a picture through GetActivePicture. The braces
  // start it at zero, which need not be the default in the key table.
  int PictureIndex{};
  // Selects the picture that the window region is made from. If the lookup gives none,
  // UpdateSkinRegion takes the region away and the window is a plain rectangle.
  int MaskPictureIndex{};
  // -1 stands for the default cursor; other values are added to the skin data's start cursor
  // index.
  int CursorIndex{};
  // The control's image within the picture. A null rectangle gives resize mode -1, in which
  // CalcSkinSize accepts any size and CreateSkinImage draws nothing.
  RECT SkinRect{};
  // Classes that add fields repeat this macro; those that add none, such as
  // TspDataSkinAnimateControl, leave it out.
  SONVELT_SKIN_KEYS_DECL
};

// Adds what TspSkinCustomControl needs to fit an image to other sizes: its RefreshSkinDescriptor
// copies these fields into FGeometry and FStretch. A control whose frame is to stretch needs a
// descriptor derived from this class.
class TspDataSkinCustomControl : public TspDataSkinControl {
  SONVELT_CLASS(TspDataSkinCustomControl, TspDataSkinControl)
public:
  using TspDataSkinControl::TspDataSkinControl;
  // The points are measured from the top left corner of SkinRect, not of the picture. This one has
  // no part in choosing the resize mode; the other three do.
  POINT LTPoint{};
  POINT RTPoint{};
  POINT LBPoint{};
  POINT RBPoint{};
  // Given for the unstretched image. CalcSkinSize moves its right and bottom edges by the growth:
  // with an image 100 wide, a right edge of 95 becomes 245 in a control 250 wide.
  RECT ClientRect{};
  // The four side flags and StretchType reach the drawing code only in resize mode 1. Modes 2 and
  // 3 are given StretchEffect alone.
  bool LeftStretch{};
  bool TopStretch{};
  bool RightStretch{};
  bool BottomStretch{};
  // Besides its use in drawing, this makes SetBounds tell skinned children that their background
  // has changed.
  bool StretchEffect{};
  TspStretchType StretchType{};
  SONVELT_SKIN_KEYS_DECL
};

// The inherited corner points cover the frame only. CalcSkinSize does not touch ProgressArea, so a
// gauge of another size has to work out the moved area itself.
class TspDataSkinGaugeControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinGaugeControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT ProgressArea{};
  RECT ProgressRect{};
  int BeginOffset{};
  int EndOffset{};
  bool Vertical{};
  // Name, height and style have the form SelectSkinFont takes. It sets no skin colour, so
  // FontColor has to be applied separately.
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  bool ProgressTransparent{};
  TColor ProgressTransparentColor{};
  bool ProgressStretch{};
  // The two animations are told apart by prefix, and each has its own rectangle, frame count and
  // interval, so neither depends on the other's values.
  RECT AnimationSkinRect{};
  int AnimationCountFrames{};
  int AnimationTimerInterval{};
  RECT ProgressAnimationSkinRect{};
  int ProgressAnimationCountFrames{};
  int ProgressAnimationTimerInterval{};
  int AnimationBeginOffset{};
  int AnimationEndOffset{};
  SONVELT_SKIN_KEYS_DECL
};

// The states share one set of corner points, so a state rectangle passed to CreateSkinImage must
// have the size of SkinRect.
class TspDataSkinButtonControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinButtonControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  // The colour varies with the state, but there is one font name, height and style for all of
  // them.
  TColor FontColor{};
  TColor ActiveFontColor{};
  TColor DisabledFontColor{};
  TColor DownFontColor{};
  bool Morphing{};
  TspMorphKind MorphKind{};
  // With SkinRect 100 wide and RTPoint.x 90, resize mode 2 keeps the last 10 columns of whatever
  // rectangle it is given, so a wider or narrower state image would be divided at the wrong
  // places.
  RECT ActiveSkinRect{};
  RECT DownSkinRect{};
  RECT FocusedSkinRect{};
  RECT DisabledSkinRect{};
  RECT AnimateSkinRect{};
  // Zero until the section is read, so code that divides by it or takes a remainder has to test it
  // first.
  int FrameCount{};
  int AnimateInterval{};
  bool ShowFocus{};
  RECT MenuMarkerFlatRect{};
  RECT MenuMarkerRect{};
  RECT MenuMarkerActiveRect{};
  RECT MenuMarkerDownRect{};
  TColor MenuMarkerTransparentColor{};
  SONVELT_SKIN_KEYS_DECL
};

// The base class composes the frame from SkinRect or a state rectangle of the same size. It has no
// code for the check image, which the control has to draw on top.
class TspDataSkinCheckRadioControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinCheckRadioControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor ActiveFontColor{};
  // Spelled differently from DisabledFontColor in the button descriptor. As fields carry the names
  // of their keys, renaming it for uniformity would part it from its key.
  TColor UnEnabledFontColor{};
  TColor FrameFontColor{};
  bool Morphing{};
  TspMorphKind MorphKind{};
  RECT ActiveSkinRect{};
  RECT CheckImageArea{};
  RECT TextArea{};
  // Checked, unchecked and grayed images have active variants, but only the first two have
  // UnEnabled ones, so a disabled grayed box needs a fallback chosen by the control.
  RECT CheckImageRect{};
  RECT UnCheckImageRect{};
  RECT ActiveCheckImageRect{};
  RECT ActiveUnCheckImageRect{};
  RECT UnEnabledCheckImageRect{};
  RECT UnEnabledUnCheckImageRect{};
  RECT GrayedCheckImageRect{};
  RECT ActiveGrayedCheckImageRect{};
  SONVELT_SKIN_KEYS_DECL
};

// Frame and button are separate pieces of the picture. CreateSkinImage composes the frame only,
// and the button's rectangles keep their size when the frame is stretched.
class TspDataSkinTrackBarControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinTrackBarControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT ActiveSkinRect{};
  RECT TrackArea{};
  RECT ButtonRect{};
  RECT ActiveButtonRect{};
  bool Vertical{};
  bool ButtonTransparent{};
  TColor ButtonTransparentColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Adds two colours and no rectangle, font or corner points, so there is nothing here for the
// resize code to use.
class TspDataSkinBevel : public TspDataSkinControl {
  SONVELT_CLASS(TspDataSkinBevel, TspDataSkinControl)
public:
  using TspDataSkinControl::TspDataSkinControl;
  TColor LightColor{};
  TColor DarkColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Has ruler and thumb rectangles for both directions, so one section can serve either, where the
// gauge and track bar descriptors have a Vertical flag instead.
class TspDataSkinSlider : public TspDataSkinControl {
  SONVELT_CLASS(TspDataSkinSlider, TspDataSkinControl)
public:
  using TspDataSkinControl::TspDataSkinControl;
  TColor BGColor{};
  TColor PointsColor{};
  RECT HRulerRect{};
  RECT HThumbRect{};
  RECT VRulerRect{};
  RECT VThumbRect{};
  int EdgeSize{};
  SONVELT_SKIN_KEYS_DECL
};

// TspDataSkinListView and TspDataSkinRichEdit have the same fields but are unrelated types. A cast
// from one to another fails, and a field meant for all three has to be added to each.
class TspDataSkinTreeView : public TspDataSkinControl {
  SONVELT_CLASS(TspDataSkinTreeView, TspDataSkinControl)
public:
  using TspDataSkinControl::TspDataSkinControl;
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor BGColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Meets TspDataSkinTreeView only in the common base, so code that handles both has to test for
// both types.
class TspDataSkinListView : public TspDataSkinControl {
  SONVELT_CLASS(TspDataSkinListView, TspDataSkinControl)
public:
  using TspDataSkinControl::TspDataSkinControl;
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor BGColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Has a single pair of colours, without the active and disabled variants that
// TspDataSkinMemoControl offers.
class TspDataSkinRichEdit : public TspDataSkinControl {
  SONVELT_CLASS(TspDataSkinRichEdit, TspDataSkinControl)
public:
  using TspDataSkinControl::TspDataSkinControl;
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor BGColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Not derived from TspDataSkinCustomControl, so it has no corner points or ClientRect.
class TspDataSkinMainMenuBar : public TspDataSkinControl {
  SONVELT_CLASS(TspDataSkinMainMenuBar, TspDataSkinControl)
public:
  using TspDataSkinControl::TspDataSkinControl;
  RECT ItemsRect{};
  // These five are plain strings, not pointers. The descriptor neither owns nor checks whatever
  // they refer to, so a user of them has to cope with a name that matches nothing.
  std::string MenuBarItem{};
  std::string CloseButton{};
  std::string MinButton{};
  std::string MaxButton{};
  std::string SysMenuButton{};
  TColor TrackMarkColor{};
  TColor TrackMarkActiveColor{};
  // Has the name of a TspDataSkinCustomControl field but is a separate one: RefreshSkinDescriptor
  // does not copy it into FStretch.
  bool StretchEffect{};
  bool ItemTransparent{};
  SONVELT_SKIN_KEYS_DECL
};

// Repeats the corner points, ClientRect and stretch fields of TspDataSkinCustomControl without
// deriving from it. A cast to that class gives null, so the geometry code there does not read
// them.
class TspDataSkinTabControl : public TspDataSkinControl {
  SONVELT_CLASS(TspDataSkinTabControl, TspDataSkinControl)
public:
  using TspDataSkinControl::TspDataSkinControl;
  RECT TabRect{};
  RECT ActiveTabRect{};
  RECT FocusTabRect{};
  RECT MouseInTabRect{};
  RECT ClientRect{};
  RECT TabsBGRect{};
  RECT CloseButtonRect{};
  RECT CloseButtonActiveRect{};
  RECT CloseButtonDownRect{};
  // A second picture beside PictureIndex. RefreshSkinDescriptor looks up only the main and mask
  // pictures, so a control that uses this one has to fetch it itself.
  int BGPictureIndex{};
  POINT LTPoint{};
  POINT RTPoint{};
  POINT LBPoint{};
  POINT RBPoint{};
  int TabLeftOffset{};
  int TabRightOffset{};
  int FocusOffsetX{};
  int FocusOffsetY{};
  bool TabStretchEffect{};
  bool LeftStretch{};
  bool TopStretch{};
  bool RightStretch{};
  bool BottomStretch{};
  bool StretchEffect{};
  bool ShowFocus{};
  bool ButtonTransparent{};
  TspStretchType StretchType{};
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor ActiveFontColor{};
  TColor FocusFontColor{};
  TColor MouseInFontColor{};
  TColor ButtonTransparentColor{};
  // A string, to be resolved by whoever uses it; it is empty until read.
  std::string UpDown{};
  SONVELT_SKIN_KEYS_DECL
};

// Describes single cells, not a frame for the whole control, so it brings no corner points for
// stretching one.
class TspDataSkinGridControl : public TspDataSkinControl {
  SONVELT_CLASS(TspDataSkinGridControl, TspDataSkinControl)
public:
  using TspDataSkinControl::TspDataSkinControl;
  RECT FixedCellRect{};
  RECT SelectCellRect{};
  RECT FocusCellRect{};
  RECT FixedCellTextRect{};
  RECT CellTextRect{};
  // Fixed and ordinary cells have offsets of their own, so a change to one kind leaves the other
  // as it was.
  int FixedCellLeftOffset{};
  int FixedCellRightOffset{};
  int CellLeftOffset{};
  int CellRightOffset{};
  TColor LinesColor{};
  TColor BGColor{};
  TColor FontColor{};
  TColor SelectFontColor{};
  TColor FocusFontColor{};
  TColor FixedFontColor{};
  int BGPictureIndex{};
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  // Fixed cells have a complete second font. Their colour is FixedFontColor above, and
  // SelectSkinFont has to be called separately for each font.
  std::string FixedFontName{};
  int FixedFontHeight{};
  TFontStyles FixedFontStyle{};
  bool CellStretchEffect{};
  bool FixedCellStretchEffect{};
  bool ShowFocus{};
  SONVELT_SKIN_KEYS_DECL
};

// The label descriptor without a stretchable frame; TspDataSkinLabelControl is the one with corner
// points.
class TspDataSkinStdLabelControl : public TspDataSkinControl {
  SONVELT_CLASS(TspDataSkinStdLabelControl, TspDataSkinControl)
public:
  using TspDataSkinControl::TspDataSkinControl;
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor ActiveFontColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Common base of the descriptors built on a number of frames. Code that needs only the frame
// fields can cast to this class and serve all the derived ones.
class TspDataSkinFrameControl : public TspDataSkinControl {
  SONVELT_CLASS(TspDataSkinFrameControl, TspDataSkinControl)
public:
  using TspDataSkinControl::TspDataSkinControl;
  // Overridden here and not again below, so the derived frame descriptors are read through this
  // same method.
  void ReadFromIni(TCustomIniFile* Ini) override;
  // Starts at zero, so a frame size found by dividing by it needs a test before the section has
  // been read.
  int FramesCount{};
  int FramesPlacement{};
  SONVELT_SKIN_KEYS_DECL
};

// Adds no fields. It exists as a type of its own, so a cast can tell it from the other frame
// descriptors.
class TspDataSkinAnimateControl : public TspDataSkinFrameControl {
  SONVELT_CLASS(TspDataSkinAnimateControl, TspDataSkinFrameControl)
public:
  using TspDataSkinFrameControl::TspDataSkinFrameControl;
};

// Differs from its base in type only, so a field added to the base appears here as well.
class TspDataSkinSwitchControl : public TspDataSkinFrameControl {
  SONVELT_CLASS(TspDataSkinSwitchControl, TspDataSkinFrameControl)
public:
  using TspDataSkinFrameControl::TspDataSkinFrameControl;
};

// Unrelated to TspDataSkinGaugeControl: it has frames but no progress rectangles, font or corner
// points.
class TspDataSkinFrameGauge : public TspDataSkinFrameControl {
  SONVELT_CLASS(TspDataSkinFrameGauge, TspDataSkinFrameControl)
public:
  using TspDataSkinFrameControl::TspDataSkinFrameControl;
};

// The one class derived from the frame descriptor that adds a field, and so the one that repeats
// the key macro.
class TspDataSkinFrameRegulator : public TspDataSkinFrameControl {
  SONVELT_CLASS(TspDataSkinFrameRegulator, TspDataSkinFrameControl)
public:
  using TspDataSkinFrameControl::TspDataSkinFrameControl;
  int Kind{};
  SONVELT_SKIN_KEYS_DECL
};

// Two buttons with three rectangles each. The words in front follow a pattern: UpButtonRect,
// ActiveUpButtonRect and DownUpButtonRect form one group, and DownButtonRect, ActiveDownButtonRect
// and DownDownButtonRect the other.
class TspDataSkinUpDownControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinUpDownControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT UpButtonRect{};
  RECT ActiveUpButtonRect{};
  RECT DownUpButtonRect{};
  RECT DownButtonRect{};
  RECT ActiveDownButtonRect{};
  RECT DownDownButtonRect{};
  SONVELT_SKIN_KEYS_DECL
};

// Holds the frame, the items and three buttons. Resizing lays out the frame and ClientRect alone,
// so the button rectangles and CaptionRect stay as they were read.
class TspDataSkinListBox : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinListBox, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT ItemRect{};
  RECT ActiveItemRect{};
  RECT FocusItemRect{};
  RECT ItemTextRect{};
  RECT CaptionRect{};
  RECT UpButtonRect{};
  RECT ActiveUpButtonRect{};
  RECT DownUpButtonRect{};
  RECT DownButtonRect{};
  RECT ActiveDownButtonRect{};
  RECT DownDownButtonRect{};
  RECT CheckButtonRect{};
  RECT ActiveCheckButtonRect{};
  RECT DownCheckButtonRect{};
  int ItemLeftOffset{};
  int ItemRightOffset{};
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor ActiveFontColor{};
  TColor FocusFontColor{};
  // The caption has its own font and colour, so SelectSkinFont is needed once for the items and
  // once more for the caption.
  std::string CaptionFontName{};
  int CaptionFontHeight{};
  TFontStyles CaptionFontStyle{};
  TColor CaptionFontColor{};
  // The scroll bars are given by name, with no link to their descriptors; a name may be empty or
  // match nothing.
  std::string VScrollBarName{};
  std::string HScrollBarName{};
  std::string BothHScrollBarName{};
  bool ShowFocus{};
  SONVELT_SKIN_KEYS_DECL
};

// Inherits all the list box fields, so code that casts to TspDataSkinListBox accepts this class
// too. A test for the exact kind has to look for this class first.
class TspDataSkinCheckListBox : public TspDataSkinListBox {
  SONVELT_CLASS(TspDataSkinCheckListBox, TspDataSkinListBox)
public:
  using TspDataSkinListBox::TspDataSkinListBox;
  RECT CheckImageRect{};
  RECT ItemCheckRect{};
  RECT UnCheckImageRect{};
  SONVELT_SKIN_KEYS_DECL
};

// ActiveSkinRect shares the corner points of SkinRect and must be the same size to be composed
// with them.
class TspDataSkinComboBox : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinComboBox, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT ActiveSkinRect{};
  RECT ItemRect{};
  RECT ActiveItemRect{};
  RECT FocusItemRect{};
  RECT ItemTextRect{};
  RECT ButtonRect{};
  RECT ActiveButtonRect{};
  // Belongs with ButtonRect and ActiveButtonRect here, whereas in TspDataSkinUpDownControl the
  // same name starts the group of a second button.
  RECT DownButtonRect{};
  RECT UnEnabledButtonRect{};
  int ItemLeftOffset{};
  int ItemRightOffset{};
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor FocusFontColor{};
  TColor ActiveFontColor{};
  // The list is described by another section and only named here, so its fonts and rectangles are
  // not found in this descriptor.
  std::string ListBoxName{};
  bool ItemStretchEffect{};
  bool FocusItemStretchEffect{};
  bool ShowFocus{};
  SONVELT_SKIN_KEYS_DECL
};

// Items and grips have their own rectangles, offsets and transparency, independent of the frame
// that the base class stretches.
class TspDataSkinControlBar : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinControlBar, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT ItemRect{};
  RECT HGripRect{};
  RECT VGripRect{};
  // Not looked up by RefreshSkinDescriptor, which handles PictureIndex and MaskPictureIndex only.
  int BGPictureIndex{};
  int GripOffset1{};
  int GripOffset2{};
  int ItemOffset1{};
  int ItemOffset2{};
  bool ItemStretchEffect{};
  bool ItemTransparent{};
  bool GripTransparent{};
  // Kept beside a flag because a zero-initialised colour cannot by itself show that none was
  // given.
  TColor ItemTransparentColor{};
  TColor GripTransparentColor{};
  SONVELT_SKIN_KEYS_DECL
};

// The frame, buttons, thumb and glyph are separate pieces. The base class stretches just the
// frame, so positions and the thumb's length are left to the control.
class TspDataSkinScrollBarControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinScrollBarControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT TrackArea{};
  RECT UpButtonRect{};
  RECT ActiveUpButtonRect{};
  RECT DownUpButtonRect{};
  RECT DownButtonRect{};
  RECT ActiveDownButtonRect{};
  RECT DownDownButtonRect{};
  RECT ThumbRect{};
  RECT ActiveThumbRect{};
  RECT DownThumbRect{};
  RECT GlyphRect{};
  RECT ActiveGlyphRect{};
  RECT DownGlyphRect{};
  // The offsets and minimum sizes are zero until read, so zero has to be an acceptable value for
  // code that computes the thumb from them.
  int ThumbOffset1{};
  int ThumbOffset2{};
  int ThumbMinSize{};
  int ThumbMinPageSize{};
  bool ThumbTransparent{};
  bool ThumbStretchEffect{};
  bool GlyphTransparent{};
  TColor ThumbTransparentColor{};
  TColor GlyphTransparentColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Combines the two button groups of TspDataSkinUpDownControl with a font and state colours, but
// repeats the fields instead of inheriting them, so a cast to that class gives null.
class TspDataSkinSpinEditControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinSpinEditControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT ActiveSkinRect{};
  RECT UpButtonRect{};
  RECT ActiveUpButtonRect{};
  RECT DownUpButtonRect{};
  RECT DownButtonRect{};
  RECT ActiveDownButtonRect{};
  RECT DownDownButtonRect{};
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor ActiveFontColor{};
  TColor DisabledFontColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Also the base of TspDataSkinMemoControl, so a field added or changed here alters the memo
// descriptor too.
class TspDataSkinEditControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinEditControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT ActiveSkinRect{};
  RECT ButtonRect{};
  RECT ActiveButtonRect{};
  RECT DownButtonRect{};
  RECT UnEnabledButtonRect{};
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor DisabledFontColor{};
  TColor ActiveFontColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Adds background colours to the edit descriptor and inherits its button rectangles along with the
// rest.
class TspDataSkinMemoControl : public TspDataSkinEditControl {
  SONVELT_CLASS(TspDataSkinMemoControl, TspDataSkinEditControl)
public:
  using TspDataSkinEditControl::TspDataSkinEditControl;
  TColor BGColor{};
  TColor ActiveBGColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Unlike TspDataSkinStdLabelControl it can have a stretched frame, but it has no active font
// colour.
class TspDataSkinLabelControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinLabelControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Has no font fields, so there is nothing in it to pass to SelectSkinFont.
class TspDataSkinBitLabelControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinBitLabelControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT SkinTextRect{};
  int SymbolWidth{};
  int SymbolHeight{};
  // Owned by the descriptor and null until a list is made, so it needs a test before use, unlike
  // the plain value fields.
  TOwned<TStringList> Symbols{};
  SONVELT_SKIN_KEYS_DECL
};

// The gripper is separate from the stretched frame, so its position at a given size is for the
// control to work out.
class TspDataSkinSplitterControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinSplitterControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT GripperRect{};
  bool GripperTransparent{};
  TColor GripperTransparentColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Adds only a background picture to the frame, and the control has to look that picture up itself.
class TspDataSkinScrollBoxControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinScrollBoxControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  int BGPictureIndex{};
  SONVELT_SKIN_KEYS_DECL
};

// CaptionRect and the frame rectangles are stored as read; of the rectangles, only the inherited
// ClientRect is adjusted to the control's size.
class TspDataSkinPanelControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinPanelControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  int BGPictureIndex{};
  RECT CaptionRect{};
  RECT CheckImageRect{};
  RECT UnCheckImageRect{};
  RECT MarkFrameRect{};
  RECT FrameRect{};
  RECT FrameTextRect{};
  RECT GripperRect{};
  TAlignment Alignment{};
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  int FrameLeftOffset{};
  int FrameRightOffset{};
  bool GripperTransparent{};
  TColor GripperTransparentColor{};
  SONVELT_SKIN_KEYS_DECL
};

// The inherited corner points belong to SkinRect. Nothing in the base class lays out RollHSkinRect
// or RollVSkinRect, so the control has to do that for its rolled-up forms.
class TspDataSkinExPanelControl : public TspDataSkinCustomControl {
  SONVELT_CLASS(TspDataSkinExPanelControl, TspDataSkinCustomControl)
public:
  using TspDataSkinCustomControl::TspDataSkinCustomControl;
  RECT RollHSkinRect{};
  RECT RollVSkinRect{};
  RECT RollVCaptionRect{};
  RECT RollHCaptionRect{};
  RECT CloseButtonRect{};
  RECT CloseButtonActiveRect{};
  RECT CloseButtonDownRect{};
  RECT HRollButtonRect{};
  RECT HRollButtonActiveRect{};
  RECT HRollButtonDownRect{};
  RECT HRestoreButtonRect{};
  RECT HRestoreButtonActiveRect{};
  RECT HRestoreButtonDownRect{};
  RECT VRollButtonRect{};
  RECT VRollButtonActiveRect{};
  RECT VRollButtonDownRect{};
  RECT VRestoreButtonRect{};
  RECT VRestoreButtonActiveRect{};
  RECT VRestoreButtonDownRect{};
  RECT CaptionRect{};
  int RollLeftOffset{};
  int RollRightOffset{};
  int RollTopOffset{};
  int RollBottomOffset{};
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  bool ButtonsTransparent{};
  TColor ButtonsTransparentColor{};
  SONVELT_SKIN_KEYS_DECL
};

// Keeps all the button fields, so code written for TspDataSkinButtonControl works with it;
// TrackButtonRect is the only addition.
class TspDataSkinMenuButtonControl : public TspDataSkinButtonControl {
  SONVELT_CLASS(TspDataSkinMenuButtonControl, TspDataSkinButtonControl)
public:
  using TspDataSkinButtonControl::TspDataSkinButtonControl;
  RECT TrackButtonRect{};
  SONVELT_SKIN_KEYS_DECL
};

// The descriptor class of a SKINCONTROLS kind word (case-sensitive), made for
// the section; null for a word not in the table.
TspDataSkinControl* CreateControlDescriptor(const std::string& Kind, const std::string& Section);

// One table row, which pairs a kind word with the function that makes its descriptor.
struct TSkinKind {
  // A bare pointer, so the text must outlive the table, and it has to be compared by content, not
  // by address.
  const char* Word;
  // A plain function pointer, so a lambda without captures fits but one with captures does not.
  // The result has the base type TspSkinSection, and a caller that needs control fields has to
  // cast it.
  TspSkinSection* (*Make)(const std::string& Section);
};
// Every kind word with its class, in table order.
const std::vector<TSkinKind>& ControlDescriptorKinds();
