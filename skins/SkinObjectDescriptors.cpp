/*
 * Maps the sections of a skin description to descriptor objects: which keys fill which fields,
 * what is corrected after reading, and which class a kind word stands for. CreateObjectDescriptor
 * looks the word up in the kind table and makes an object that knows its section's name.
 * ReadFromIni then fills the fields from the ini file by the class's key table, and a few classes
 * adjust the result in their own ReadFromIni. A new kind therefore needs a class, its keys and a
 * row in the kind table. The key and kind words are part of the skin format, so renaming one here
 * stops existing skins from being understood.
 */
#include "skins/SkinObjectDescriptors.h"

#include "framework/IniFiles.h"

// Each table names a class, its parent, and then its own keys, each bound to a field with the type
// to read it as. The parent's keys count as well, so a table lists just what its class adds: a
// standard button has the ten keys here, three from the button and five of its own. A last
// argument such as -1 or "Arial" is the value for a section without that key; it matters because
// the fields themselves start at zero or empty. Thus an animation that gives neither "countframes"
// nor "timerinterval" gets 1 and 50.
SONVELT_SKIN_KEYS(TspDataSkinObject, TspSkinSection, SkinText<&TspDataSkinObject::Hint>("hint"),
                  SkinKey<&TspDataSkinObject::RollUp>("rollup", sktBoolean),
                  SkinKey<&TspDataSkinObject::SkinRectInAPicture>("skinrectinapicture", sktBoolean),
                  SkinKey<&TspDataSkinObject::ActivePictureIndex>("activepictureindex", sktPicture),
                  SkinKey<&TspDataSkinObject::CursorIndex>("cursorindex", sktInteger, -1),
                  SkinKey<&TspDataSkinObject::SkinRect>("skinrect", sktRect),
                  SkinKey<&TspDataSkinObject::ActiveSkinRect>("activeskinrect", sktRect),
                  SkinKey<&TspDataSkinObject::InActiveSkinRect>("inactiveskinrect", sktRect),
                  SkinKey<&TspDataSkinObject::Morphing>("morphing", sktBoolean),
                  SkinWord<&TspDataSkinObject::MorphKind>("morphkind", MorphKindWords))

SONVELT_SKIN_KEYS(TspDataSkinButton, TspDataSkinObject, SkinKey<&TspDataSkinButton::DownRect>("downrect", sktRect),
                  SkinKey<&TspDataSkinButton::DisableSkinRect>("disableskinrsect", sktRect),
                  SkinKey<&TspDataSkinButton::GroupIndex>("groupindex", sktInteger, -1))

SONVELT_SKIN_KEYS(TspDataSkinStdButton, TspDataSkinButton,
                  SkinWord<&TspDataSkinStdButton::Command>("command", CommandWords),
                  SkinKey<&TspDataSkinStdButton::RestoreRect>("restorerect", sktRect),
                  SkinKey<&TspDataSkinStdButton::RestoreActiveRect>("restoreactiverect", sktRect),
                  SkinKey<&TspDataSkinStdButton::RestoreDownRect>("restoredownrect", sktRect),
                  SkinKey<&TspDataSkinStdButton::RestoreInActiveRect>("restoreinactiverect", sktRect))

SONVELT_SKIN_KEYS(TspDataSkinGauge, TspDataSkinObject, SkinKey<&TspDataSkinGauge::MinValue>("minvalue", sktInteger),
                  SkinKey<&TspDataSkinGauge::MaxValue>("maxvalue", sktInteger),
                  SkinWord<&TspDataSkinGauge::Kind>("kind", GaugeKindWords))

SONVELT_SKIN_KEYS(TspDataSkinTrackBar, TspDataSkinObject,
                  SkinKey<&TspDataSkinTrackBar::ButtonRect>("buttonrect", sktRect),
                  SkinKey<&TspDataSkinTrackBar::ActiveButtonRect>("activebuttonrect", sktRect),
                  SkinKey<&TspDataSkinTrackBar::BeginPoint>("beginpoint", sktPoint),
                  SkinKey<&TspDataSkinTrackBar::EndPoint>("endpoint", sktPoint),
                  SkinKey<&TspDataSkinTrackBar::MinValue>("minvalue", sktInteger),
                  SkinKey<&TspDataSkinTrackBar::MaxValue>("maxvalue", sktInteger),
                  SkinKey<&TspDataSkinTrackBar::MouseDownChangeValue>("mousedownchangevalue", sktBoolean),
                  SkinKey<&TspDataSkinTrackBar::ButtonTransparent>("buttontransparent", sktBoolean),
                  SkinKey<&TspDataSkinTrackBar::ButtonTransparentColor>("buttontransparentcolor", sktColor))

SONVELT_SKIN_KEYS(TspDataSkinFrameGaugeObject, TspDataSkinObject,
                  SkinKey<&TspDataSkinFrameGaugeObject::MinValue>("minvalue", sktInteger),
                  SkinKey<&TspDataSkinFrameGaugeObject::MaxValue>("maxvalue", sktInteger),
                  SkinKey<&TspDataSkinFrameGaugeObject::CountFrames>("countframes", sktInteger),
                  SkinWord<&TspDataSkinFrameGaugeObject::FramesPlacement>("framesplacement", FramesPlacementWords))

SONVELT_SKIN_KEYS(TspDataSkinFrameRegulatorObject, TspDataSkinObject,
                  SkinKey<&TspDataSkinFrameRegulatorObject::MinValue>("minvalue", sktInteger),
                  SkinKey<&TspDataSkinFrameRegulatorObject::MaxValue>("maxvalue", sktInteger),
                  SkinKey<&TspDataSkinFrameRegulatorObject::CountFrames>("countframes", sktInteger),
                  SkinWord<&TspDataSkinFrameRegulatorObject::FramesPlacement>("framesplacement", FramesPlacementWords),
                  SkinWord<&TspDataSkinFrameRegulatorObject::Kind>("kind", RegulatorKindWords))

SONVELT_SKIN_KEYS(TspDataSkinAnimate, TspDataSkinObject,
                  SkinKey<&TspDataSkinAnimate::CountFrames>("countframes", sktInteger, 1),
                  SkinKey<&TspDataSkinAnimate::Cycle>("cycle", sktBoolean),
                  SkinKey<&TspDataSkinAnimate::ButtonStyle>("buttonstyle", sktBoolean),
                  SkinKey<&TspDataSkinAnimate::TimerInterval>("timerinterval", sktInteger, 50),
                  SkinWord<&TspDataSkinAnimate::Command>("command", CommandWords),
                  SkinKey<&TspDataSkinAnimate::DownSkinRect>("downskinrect", sktRect),
                  SkinKey<&TspDataSkinAnimate::RestoreRect>("restorerect", sktRect),
                  SkinKey<&TspDataSkinAnimate::RestoreActiveRect>("restoreactiverect", sktRect),
                  SkinKey<&TspDataSkinAnimate::RestoreDownRect>("restoredownrect", sktRect),
                  SkinKey<&TspDataSkinAnimate::RestoreInActiveRect>("restoreinactiverect", sktRect))

SONVELT_SKIN_KEYS(TspDataSkinLabel, TspDataSkinObject, SkinText<&TspDataSkinLabel::FontName>("fontname", "Arial"),
                  SkinKey<&TspDataSkinLabel::FontHeight>("fontheight", sktInteger, 14),
                  SkinKey<&TspDataSkinLabel::FontStyle>("fontstyle", sktFontStyle),
                  SkinKey<&TspDataSkinLabel::FontColor>("fontcolor", sktColor),
                  SkinKey<&TspDataSkinLabel::ActiveFontColor>("activefontcolor", sktColor),
                  SkinKey<&TspDataSkinLabel::Alignment>("alignment", sktAlignment),
                  SkinText<&TspDataSkinLabel::TextValue>("textvalue"))

SONVELT_SKIN_KEYS(TspDataSkinBitLabel, TspDataSkinObject, SkinText<&TspDataSkinBitLabel::TextValue>("textvalue"),
                  SkinKey<&TspDataSkinBitLabel::SymbolWidth>("symbolwidth", sktInteger),
                  SkinKey<&TspDataSkinBitLabel::SymbolHeight>("symbolheight", sktInteger),
                  SkinKey<&TspDataSkinBitLabel::Symbols>("symbols", sktLines),
                  SkinKey<&TspDataSkinBitLabel::Transparent>("transparent", sktBoolean),
                  SkinKey<&TspDataSkinBitLabel::TransparentColor>("transparentcolor", sktColor, 16711935))

SONVELT_SKIN_KEYS(TspDataSkinMenuItem, TspDataSkinObject,
                  SkinKey<&TspDataSkinMenuItem::ItemLeftOffset>("itemleftoffset", sktInteger),
                  SkinKey<&TspDataSkinMenuItem::ItemRightOffset>("itemrightoffset", sktInteger),
                  SkinKey<&TspDataSkinMenuItem::DividerLeftOffset>("dividerleftoffset", sktInteger),
                  SkinKey<&TspDataSkinMenuItem::DividerRightOffset>("dividerrightoffset", sktInteger),
                  SkinKey<&TspDataSkinMenuItem::DividerRect>("dividerrect", sktRect),
                  SkinKey<&TspDataSkinMenuItem::TextRect>("textrect", sktRect),
                  SkinKey<&TspDataSkinMenuItem::ImageRect>("imagerect", sktRect),
                  SkinText<&TspDataSkinMenuItem::FontName>("fontname", "Arial"),
                  SkinKey<&TspDataSkinMenuItem::FontHeight>("fontheight", sktInteger, 14),
                  SkinKey<&TspDataSkinMenuItem::FontStyle>("fontstyle", sktFontStyle),
                  SkinKey<&TspDataSkinMenuItem::FontColor>("fontcolor", sktColor),
                  SkinKey<&TspDataSkinMenuItem::ActiveFontColor>("activefontcolor", sktColor),
                  SkinKey<&TspDataSkinMenuItem::UnEnabledFontColor>("unenabledfontcolor", sktColor),
                  SkinKey<&TspDataSkinMenuItem::StretchEffect>("stretcheffect", sktBoolean),
                  SkinKey<&TspDataSkinMenuItem::InActiveStretchEffect>("inactivestretcheffect", sktBoolean),
                  SkinKey<&TspDataSkinMenuItem::DividerStretchEffect>("dividerstretcheffect", sktBoolean),
                  SkinKey<&TspDataSkinMenuItem::AnimateSkinRect>("animateskinrect", sktRect),
                  SkinKey<&TspDataSkinMenuItem::FrameCount>("framecount", sktInteger),
                  SkinKey<&TspDataSkinMenuItem::AnimateInterval>("animateinterval", sktInteger, 25),
                  SkinKey<&TspDataSkinMenuItem::InactiveAnimation>("inactiveanimation", sktBoolean),
                  SkinKey<&TspDataSkinMenuItem::UseImageColor>("useimagecolor", sktBoolean),
                  SkinKey<&TspDataSkinMenuItem::ImageColor>("imagecolor", sktColor),
                  SkinKey<&TspDataSkinMenuItem::ActiveImageColor>("activeimagecolor", sktColor),
                  SkinKey<&TspDataSkinMenuItem::InActiveTransparent>("inactivetransparent", sktBoolean),
                  SkinKey<&TspDataSkinMenuItem::CheckImageRect>("checkimagerect", sktRect),
                  SkinKey<&TspDataSkinMenuItem::ActiveCheckImageRect>("activecheckimagerect", sktRect),
                  SkinKey<&TspDataSkinMenuItem::RadioImageRect>("radioimagerect", sktRect),
                  SkinKey<&TspDataSkinMenuItem::ActiveRadioImageRect>("activeradioimagerect", sktRect),
                  SkinKey<&TspDataSkinMenuItem::ArrowImageRect>("arrowimagerect", sktRect),
                  SkinKey<&TspDataSkinMenuItem::ActiveArrowImageRect>("activearrowimagerect", sktRect))

SONVELT_SKIN_KEYS(TspDataSkinMainMenuItem, TspDataSkinObject,
                  SkinKey<&TspDataSkinMainMenuItem::ItemLeftOffset>("itemleftoffset", sktInteger),
                  SkinKey<&TspDataSkinMainMenuItem::ItemRightOffset>("itemrightoffset", sktInteger),
                  SkinKey<&TspDataSkinMainMenuItem::DownRect>("downrect", sktRect),
                  SkinKey<&TspDataSkinMainMenuItem::TextRect>("textrect", sktRect),
                  SkinText<&TspDataSkinMainMenuItem::FontName>("fontname", "Arial"),
                  SkinKey<&TspDataSkinMainMenuItem::FontHeight>("fontheight", sktInteger, 14),
                  SkinKey<&TspDataSkinMainMenuItem::FontStyle>("fontstyle", sktFontStyle),
                  SkinKey<&TspDataSkinMainMenuItem::FontColor>("fontcolor", sktColor),
                  SkinKey<&TspDataSkinMainMenuItem::ActiveFontColor>("activefontcolor", sktColor),
                  SkinKey<&TspDataSkinMainMenuItem::DownFontColor>("downfontcolor", sktColor),
                  SkinKey<&TspDataSkinMainMenuItem::UnEnabledFontColor>("unenabledfontColor", sktColor),
                  SkinKey<&TspDataSkinMainMenuItem::StretchEffect>("stretcheffect", sktBoolean),
                  SkinKey<&TspDataSkinMainMenuItem::AnimateSkinRect>("animateskinrect", sktRect),
                  SkinKey<&TspDataSkinMainMenuItem::FrameCount>("framecount", sktInteger),
                  SkinKey<&TspDataSkinMainMenuItem::AnimateInterval>("animateinterval", sktInteger, 25),
                  SkinKey<&TspDataSkinMainMenuItem::InactiveAnimation>("inactiveanimation", sktBoolean))

SONVELT_SKIN_KEYS(TspDataSkinCaption, TspDataSkinObject,
                  SkinKey<&TspDataSkinCaption::DefaultCaption>("defaultcaption", sktBoolean),
                  SkinKey<&TspDataSkinCaption::TextRect>("textrect", sktRect),
                  SkinText<&TspDataSkinCaption::FontName>("fontname", "Arial"),
                  SkinKey<&TspDataSkinCaption::FontHeight>("fontheight", sktInteger, 14),
                  SkinKey<&TspDataSkinCaption::FontStyle>("fontstyle", sktFontStyle),
                  SkinKey<&TspDataSkinCaption::FontColor>("fontcolor", sktColor),
                  SkinKey<&TspDataSkinCaption::ActiveFontColor>("activefontcolor", sktColor),
                  SkinKey<&TspDataSkinCaption::Alignment>("alignment", sktAlignment),
                  SkinKey<&TspDataSkinCaption::Shadow>("shadow", sktBoolean),
                  SkinKey<&TspDataSkinCaption::Light>("light", sktBoolean),
                  SkinKey<&TspDataSkinCaption::ShadowColor>("shadowcolor", sktColor),
                  SkinKey<&TspDataSkinCaption::ActiveShadowColor>("activeshadowcolor", sktColor),
                  SkinKey<&TspDataSkinCaption::LightColor>("lightcolor", sktColor),
                  SkinKey<&TspDataSkinCaption::ActiveLightColor>("activelightcolor", sktColor),
                  SkinKey<&TspDataSkinCaption::FrameRect>("framerect", sktRect),
                  SkinKey<&TspDataSkinCaption::ActiveFrameRect>("activeframerect", sktRect),
                  SkinKey<&TspDataSkinCaption::FrameTextRect>("frametextrect", sktRect),
                  SkinKey<&TspDataSkinCaption::FrameLeftOffset>("frameleftoffset", sktInteger),
                  SkinKey<&TspDataSkinCaption::FrameRightOffset>("framerightoffset", sktInteger),
                  SkinKey<&TspDataSkinCaption::StretchEffect>("stretcheffect", sktBoolean),
                  SkinKey<&TspDataSkinCaption::AnimateSkinRect>("animateskinrect", sktRect),
                  SkinKey<&TspDataSkinCaption::FrameCount>("framecount", sktInteger),
                  SkinKey<&TspDataSkinCaption::AnimateInterval>("animateinterval", sktInteger, 25),
                  SkinKey<&TspDataSkinCaption::InactiveAnimation>("inactiveanimation", sktBoolean),
                  SkinKey<&TspDataSkinCaption::FullFrame>("fullframe", sktBoolean))

void TspDataUserObject::AfterConstruction() {
  // The parent's step comes first, so that whatever it does to the fields, the index set below
  // stands.
  TspDataSkinObject::AfterConstruction();
  // The field's own initialiser gives 0, which is not the value for "no picture". Other kinds get
  // the index through the "activepictureindex" key, but this class does not read that key, so the
  // value has to be set here.
  ActivePictureIndex = -1;
}

// Written by hand instead of through the key macro, because the macro's form brings in the
// parent's keys. Leaving out a call to the parent's CollectKeys is what limits this class to three
// keys: a "morphing" or "hint" entry in a user object's section is not read, and those fields keep
// their initial values.
void TspDataUserObject::CollectKeys(std::vector<const TSkinKey*>& Keys) const {
  // The array has to be static: the collected list holds pointers to keys, and these would dangle
  // after the return if the array were an ordinary local. The fields belong to TspDataSkinObject,
  // so the entries repeat that class's own; a change to the type or default of one of these three
  // keys there has to be made here too, the -1 of "cursorindex" for example.
  static const TSkinKey Own[] = {SkinKey<&TspDataSkinObject::RollUp>("rollup", sktBoolean),
                                 SkinKey<&TspDataSkinObject::SkinRect>("skinrect", sktRect),
                                 SkinKey<&TspDataSkinObject::CursorIndex>("cursorindex", sktInteger, -1)};
  // The count has to match the entries of Own. Too small a number leaves the last keys unread, too
  // large a one runs past the end of the array.
  AddKeys(Keys, Own, 3);
}

// These objects never morph, whatever their section says.
void TspDataSkinTrackBar::ReadFromIni(TCustomIniFile* Ini) {
  // Although the call names the base class, the track bar's own keys are read by it too, since
  // reading goes by the keys collected for the object's actual class.
  TspDataSkinObject::ReadFromIni(Ini);
  // Has to follow the read, which sets the flag from the "morphing" key. A section with that key
  // switched on gives true above and false from here on. MorphKind keeps whatever was read, so
  // code that decides whether to morph has to look at the flag and not at the kind.
  Morphing = false;
}

void TspDataSkinAnimate::ReadFromIni(TCustomIniFile* Ini) {
  TspDataSkinObject::ReadFromIni(Ini);
  // As for the track bar, clearing the flag before the read would have no effect, because the read
  // would set it again.
  Morphing = false;
}

void TspDataSkinBitLabel::ReadFromIni(TCustomIniFile* Ini) {
  TspDataSkinObject::ReadFromIni(Ini);
  // Here too the flag is cleared last. A class derived from this one that overrides ReadFromIni
  // has to call this version, not the one of TspDataSkinObject, to keep the rule.
  Morphing = false;
}

// An active image that the section leaves empty is the normal one.
void TspDataSkinMenuItem::ReadFromIni(TCustomIniFile* Ini) {
  // All six rectangles compared below are filled by this call, so the fallbacks can work only
  // after it. Done earlier, they would copy rectangles still at zero, and the read would then
  // overwrite them.
  TspDataSkinObject::ReadFromIni(Ini);
  // With a "checkimagerect" of 0,0,16,16 and no "activecheckimagerect", both fields end up as
  // 0,0,16,16. An active rectangle that the section does give is kept. If neither is given, a null
  // rectangle is copied over a null one, so users of the field still have to expect null.
  if (IsNullRect(ActiveCheckImageRect)) ActiveCheckImageRect = CheckImageRect;
  if (IsNullRect(ActiveRadioImageRect)) ActiveRadioImageRect = RadioImageRect;
  // The fallback goes one way: a missing normal image is not taken from the active one. It also
  // covers just these three pairs; ActiveSkinRect, for one, is left as read even when it is null.
  if (IsNullRect(ActiveArrowImageRect)) ActiveArrowImageRect = ArrowImageRect;
}

namespace {
// Gives the Create of each class one common signature. The kind table holds plain function
// pointers that return TspSkinSection*, and a pointer to a function returning T* does not convert
// to that type, while the returned object pointer does.
template <class T>
TspSkinSection* Make(const std::string& Section) {
  // Passes on just the section's name; the ini file comes later, as the argument of ReadFromIni.
  // The raw pointer goes straight to the caller, and nothing in the table or in this function
  // keeps it.
  return T::Create(Section);
}
}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference or pointers to its rows. Initialising a local static is guarded by the language, so
// two threads that make the first call together still build it once.
const std::vector<TSkinKind>& ObjectDescriptorKinds() {
  // Every class named in a row has to derive from TspDataSkinObject, because
  // CreateObjectDescriptor casts the result to it without a check; a row with another kind of
  // section would compile and then give undefined behaviour. The words are all different, so the
  // order of the rows does not affect which class is found. TspDataSkinObject itself has no row:
  // it serves as a base and no kind word makes one.
  static const std::vector<TSkinKind> kinds{
      {"userobject", &Make<TspDataUserObject>},
      {"switch", &Make<TspDataSkinSwitch>},
      {"button", &Make<TspDataSkinButton>},
      {"stdbutton", &Make<TspDataSkinStdButton>},
      {"mainmenubarbutton", &Make<TspDataSkinMainMenuBarButton>},
      {"gauge", &Make<TspDataSkinGauge>},
      {"trackbar", &Make<TspDataSkinTrackBar>},
      {"framegauge", &Make<TspDataSkinFrameGaugeObject>},
      {"frameregulator", &Make<TspDataSkinFrameRegulatorObject>},
      {"animate", &Make<TspDataSkinAnimate>},
      {"label", &Make<TspDataSkinLabel>},
      {"bitlabel", &Make<TspDataSkinBitLabel>},
      {"menuitem", &Make<TspDataSkinMenuItem>},
      {"mainmenuitem", &Make<TspDataSkinMainMenuItem>},
      {"mainmenubaritem", &Make<TspDataSkinMainMenuBarItem>},
      {"caption", &Make<TspDataSkinCaption>},
  };
  return kinds;
}

TspDataSkinObject* CreateObjectDescriptor(const std::string& Kind, const std::string& Section) {
  // Compares whole words from the top and stops at the first match: "gauge" passes five rows and
  // is found in the sixth, while "Gauge" or "gauge " runs through them all. A linear search over
  // sixteen rows runs once per object made.
  for (const TSkinKind& k : ObjectDescriptorKinds())
    if (Kind == k.Word) return static_cast<TspDataSkinObject*>(k.Make(Section));
  // An unknown word raises no error here, so the caller has to test the result before using it and
  // decide whether to skip the section.
  return nullptr;
}
