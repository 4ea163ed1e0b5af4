// The object descriptors of a skin description: one class per kind word of the
// SKINOBJECTS section (the elements drawn on a skinned form's own frame). They
// are read and kept with the skin; fields are named after their keys.
#pragma once
#include <windows.h>

#include <string>

#include "framework/Colors.h"
#include "skins/SkinControlDescriptors.h"

// What the kinds have in common: the normal, active and inactive picture areas, the cursor, the
// hint and the morph settings. The {} initialisers give zero or empty values until the section is
// read; the defaults for missing keys stand in the key tables of the .cpp file, and some differ
// from zero.
class TspDataSkinObject : public TspSkinSection {
  SONVELT_CLASS(TspDataSkinObject, TspSkinSection)
public:
  using TspSkinSection::TspSkinSection;
  std::string Hint{};
  bool RollUp{};
  bool SkinRectInAPicture{};
  // -1 stands for no picture, so test for that before using it as an index.
  int ActivePictureIndex{};
  // -1 when the section has no "cursorindex".
  int CursorIndex{};
  RECT SkinRect{};
  RECT ActiveSkinRect{};
  RECT InActiveSkinRect{};
  // Not always what the section says: the track bar, animation and bit label descriptors clear it
  // after reading.
  bool Morphing{};
  TspMorphKind MorphKind{};
  SONVELT_SKIN_KEYS_DECL
};

// Only "rollup", "skinrect" and "cursorindex", not the other keys of its parent.
class TspDataUserObject : public TspDataSkinObject {
  SONVELT_CLASS(TspDataUserObject, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  // Its keys leave out the picture index, which starts at -1 (none) all the same.
  void AfterConstruction() override;
  // Declares the key collection as in the other classes, but here its body is written out in the
  // .cpp file and skips the parent's keys.
  SONVELT_SKIN_KEYS_DECL
};

// Adds no fields or keys, so a switch is read exactly like its parent; the class alone tells the
// two apart.
class TspDataSkinSwitch : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinSwitch, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
};

class TspDataSkinButton : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinButton, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  RECT DownRect{};
  RECT DisableSkinRect{};
  // -1 when the key is missing, which keeps 0 usable as a group number.
  int GroupIndex{};
  SONVELT_SKIN_KEYS_DECL
};

// Besides the areas it inherits, it has a second set for the restore state: normal, active, down
// and inactive.
class TspDataSkinStdButton : public TspDataSkinButton {
  SONVELT_CLASS(TspDataSkinStdButton, TspDataSkinButton)
public:
  using TspDataSkinButton::TspDataSkinButton;
  int Command{};
  RECT RestoreRect{};
  RECT RestoreActiveRect{};
  RECT RestoreDownRect{};
  RECT RestoreInActiveRect{};
  SONVELT_SKIN_KEYS_DECL
};

// Reads the same keys as the standard button. A dynamic_cast to TspDataSkinStdButton succeeds for
// it too, so code that treats the two differently has to test for this class first.
class TspDataSkinMainMenuBarButton : public TspDataSkinStdButton {
  SONVELT_CLASS(TspDataSkinMainMenuBarButton, TspDataSkinStdButton)
public:
  using TspDataSkinStdButton::TspDataSkinStdButton;
};

class TspDataSkinGauge : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinGauge, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  int MinValue{};
  int MaxValue{};
  // The number that the GaugeKindWords table gives for the word in the section, not the word
  // itself.
  int Kind{};
  SONVELT_SKIN_KEYS_DECL
};

class TspDataSkinTrackBar : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinTrackBar, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  // Overridden to switch morphing off after the section is read.
  void ReadFromIni(TCustomIniFile* Ini) override;
  RECT ButtonRect{};
  RECT ActiveButtonRect{};
  POINT BeginPoint{};
  POINT EndPoint{};
  int MinValue{};
  int MaxValue{};
  bool MouseDownChangeValue{};
  bool ButtonTransparent{};
  TColor ButtonTransparentColor{};
  SONVELT_SKIN_KEYS_DECL
};

class TspDataSkinFrameGaugeObject : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinFrameGaugeObject, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  int MinValue{};
  int MaxValue{};
  int CountFrames{};
  int FramesPlacement{};
  SONVELT_SKIN_KEYS_DECL
};

// Has the same range and frame fields as the frame gauge plus Kind, but does not derive from it: a
// cast to TspDataSkinFrameGaugeObject does not find regulators, and a change to the shared fields
// has to be made in both classes.
class TspDataSkinFrameRegulatorObject : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinFrameRegulatorObject, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  int MinValue{};
  int MaxValue{};
  int CountFrames{};
  int FramesPlacement{};
  int Kind{};
  SONVELT_SKIN_KEYS_DECL
};

class TspDataSkinAnimate : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinAnimate, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  void ReadFromIni(TCustomIniFile* Ini) override;
  // 1 when the section does not say, so a plain picture counts as an animation of one frame.
  int CountFrames{};
  bool Cycle{};
  bool ButtonStyle{};
  // 50 when the key is missing; the zero here lasts just until the section is read.
  int TimerInterval{};
  int Command{};
  RECT DownSkinRect{};
  RECT RestoreRect{};
  RECT RestoreActiveRect{};
  RECT RestoreDownRect{};
  RECT RestoreInActiveRect{};
  SONVELT_SKIN_KEYS_DECL
};

class TspDataSkinLabel : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinLabel, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  // "Arial" when missing, with a FontHeight of 14; the menu item and caption descriptors use the
  // same defaults.
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor ActiveFontColor{};
  TAlignment Alignment{};
  std::string TextValue{};
  SONVELT_SKIN_KEYS_DECL
};

class TspDataSkinBitLabel : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinBitLabel, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  void ReadFromIni(TCustomIniFile* Ini) override;
  std::string TextValue{};
  int SymbolWidth{};
  int SymbolHeight{};
  // Held through an owning pointer, unlike the plain values around it, so a pointer taken from it
  // must not outlive the descriptor.
  TOwned<TStringList> Symbols{};
  bool Transparent{};
  TColor TransparentColor{};
  SONVELT_SKIN_KEYS_DECL
};

class TspDataSkinMenuItem : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinMenuItem, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  // Overridden to fill the missing active check, radio and arrow images from the normal ones.
  void ReadFromIni(TCustomIniFile* Ini) override;
  int ItemLeftOffset{};
  int ItemRightOffset{};
  int DividerLeftOffset{};
  int DividerRightOffset{};
  RECT DividerRect{};
  RECT TextRect{};
  RECT ImageRect{};
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor ActiveFontColor{};
  TColor UnEnabledFontColor{};
  bool StretchEffect{};
  bool InActiveStretchEffect{};
  bool DividerStretchEffect{};
  RECT AnimateSkinRect{};
  int FrameCount{};
  // 25 when missing, half the default of TspDataSkinAnimate's TimerInterval.
  int AnimateInterval{};
  bool InactiveAnimation{};
  bool UseImageColor{};
  TColor ImageColor{};
  TColor ActiveImageColor{};
  bool InActiveTransparent{};
  RECT CheckImageRect{};
  // After ReadFromIni this is null only if CheckImageRect is null as well, so drawing code needs
  // no fallback of its own. The radio and arrow pairs below follow the same rule.
  RECT ActiveCheckImageRect{};
  RECT RadioImageRect{};
  RECT ActiveRadioImageRect{};
  RECT ArrowImageRect{};
  RECT ActiveArrowImageRect{};
  SONVELT_SKIN_KEYS_DECL
};

// Shares many field names with TspDataSkinMenuItem but is a separate class with its own key table,
// so a key added to one is not read by the other.
class TspDataSkinMainMenuItem : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinMainMenuItem, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  int ItemLeftOffset{};
  int ItemRightOffset{};
  RECT DownRect{};
  RECT TextRect{};
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor ActiveFontColor{};
  TColor DownFontColor{};
  TColor UnEnabledFontColor{};
  bool StretchEffect{};
  RECT AnimateSkinRect{};
  int FrameCount{};
  int AnimateInterval{};
  bool InactiveAnimation{};
  SONVELT_SKIN_KEYS_DECL
};

// Same keys and fields as its parent. It also passes a dynamic_cast to TspDataSkinMainMenuItem, so
// test for this class first where the two differ.
class TspDataSkinMainMenuBarItem : public TspDataSkinMainMenuItem {
  SONVELT_CLASS(TspDataSkinMainMenuBarItem, TspDataSkinMainMenuItem)
public:
  using TspDataSkinMainMenuItem::TspDataSkinMainMenuItem;
};

// Repeats the label's font and alignment fields without deriving from it. Shadow and Light are
// separate flags, each with a normal and an active colour of its own.
class TspDataSkinCaption : public TspDataSkinObject {
  SONVELT_CLASS(TspDataSkinCaption, TspDataSkinObject)
public:
  using TspDataSkinObject::TspDataSkinObject;
  bool DefaultCaption{};
  RECT TextRect{};
  std::string FontName{};
  int FontHeight{};
  TFontStyles FontStyle{};
  TColor FontColor{};
  TColor ActiveFontColor{};
  TAlignment Alignment{};
  bool Shadow{};
  bool Light{};
  TColor ShadowColor{};
  TColor ActiveShadowColor{};
  TColor LightColor{};
  TColor ActiveLightColor{};
  RECT FrameRect{};
  RECT ActiveFrameRect{};
  RECT FrameTextRect{};
  int FrameLeftOffset{};
  int FrameRightOffset{};
  bool StretchEffect{};
  RECT AnimateSkinRect{};
  int FrameCount{};
  int AnimateInterval{};
  bool InactiveAnimation{};
  bool FullFrame{};
  SONVELT_SKIN_KEYS_DECL
};

// The descriptor class of a SKINOBJECTS kind word (case-sensitive), made for
// the section; null for a word not in the table.
TspDataSkinObject* CreateObjectDescriptor(const std::string& Kind, const std::string& Section);
// The table behind CreateObjectDescriptor, for callers that need the kind words themselves. It is
// shared and constant, and the reference stays valid until the program ends.
const std::vector<TSkinKind>& ObjectDescriptorKinds();
