/*
 * Resolves the look of a container from values assigned to a style, then from the controllers it
 * follows, then from defaults. Four styles form a set: state 0 is the base and holds the font, the
 * look and feel and the controller link, and the other states fall back on it. Setters record a
 * value as assigned and call MarkChanged, which raises OnChanged once no update is open. For a
 * controller's own styles that event arrives in StylesChanged, which refreshes the listening
 * styles, so a change travels down a chain of controllers.
 */
#include "suite/common/cxContainerStyle.h"

#include <algorithm>

#include "framework/ClassRegistry.h"
#include "framework/Control.h"
#include "framework/Reader.h"
#include "framework/Writer.h"

// Taken up when a base style is constructed or given a null controller. Assigning this pointer
// does not by itself move styles that already exist.
TcxStyleController* DefaultContainerStyleController = nullptr;

namespace {
// The constant exists for its initialiser: the comma expression runs the three registration calls
// in order during static initialisation.
const bool ControllerRegistered =
    (RegisterClass(TcxStyleController::StaticClass()), StartClassGroup(TControl::StaticClass()),
     GroupDescendentsWith(TcxStyleController::StaticClass(), TControl::StaticClass()), true);

// Indexed by TcxContainerStyleValue, so the order must match the enum and the count must match the
// bound in StyleValueName.
const char* const ValueNames[] = {"BorderColor", "BorderStyle", "Color",     "Edges",     "Font",
                                  "HotTrack",    "Shadow",      "TextColor", "TextStyle", "TransparentBorder"};

// These five values are kept once for the whole set: their setters write to the base style and
// their lookups start there.
bool BaseOnly(TcxContainerStyleValue V) {
  return V == csvEdges || V == csvFont || V == csvHotTrack || V == csvShadow || V == csvTransparentBorder;
}

// A hot state's border from its parent's.
TcxContainerBorderStyle HotBorderStyle(TcxContainerBorderStyle Parent) {
  // The hot border is a step stronger: none becomes flat, single becomes thick and flat becomes
  // 3D. Thick and 3D stay, as do the styles not listed.
  switch (Parent) {
    case cbsNone:
      return cbsFlat;
    case cbsSingle:
    case cbsThick:
      return cbsThick;
    case cbsFlat:
    case cbs3D:
      return cbs3D;
    default:
      return Parent;
  }
}

// Controllers name each other through their base styles; a chain this long is a fault.
constexpr int MaxChain = 64;
}  // namespace

SONVELT_PUBLISHED(TcxContainerStyle, P) {
  // Builds the test that decides whether a property is written: only a value assigned on this very
  // style is stored, not one that comes from a controller or a default.
  auto Stored = [](TcxContainerStyleValue V) {
    return [V](TcxContainerStyle* S) { return S->GetAssignedValues().Contains(V); };
  };
  P.Set("AssignedValues", &TcxContainerStyle::GetAssignedValues, &TcxContainerStyle::SetAssignedValues,
        {"csvBorderColor", "csvBorderStyle", "csvColor", "csvEdges", "csvFont", "csvHotTrack", "csvShadow",
         "csvTextColor", "csvTextStyle", "csvTransparentBorder"});
  P.Integer("BorderColor", &TcxContainerStyle::GetBorderColor, &TcxContainerStyle::SetBorderColor)
      .Idents(ColorToIdent, IdentToColor)
      .Stored(Stored(csvBorderColor));
  P.Enum("BorderStyle", &TcxContainerStyle::GetBorderStyle, &TcxContainerStyle::SetBorderStyle,
         {"cbsNone", "cbsSingle", "cbsThick", "cbsFlat", "cbs3D", "cbsUltraFlat", "cbsOffice11"})
      .Stored(Stored(csvBorderStyle));
  P.Integer("Color", &TcxContainerStyle::GetColor, &TcxContainerStyle::SetColor)
      .Idents(ColorToIdent, IdentToColor)
      .Stored(Stored(csvColor));
  P.Set("Edges", &TcxContainerStyle::GetEdges, &TcxContainerStyle::SetEdges, {"bLeft", "bTop", "bRight", "bBottom"})
      .Stored(Stored(csvEdges));
  P.Object("Font", &TcxContainerStyle::GetFont).Stored(Stored(csvFont));
  P.Boolean("HotTrack", &TcxContainerStyle::GetHotTrack, &TcxContainerStyle::SetHotTrack).Stored(Stored(csvHotTrack));
  P.Object("LookAndFeel", &TcxContainerStyle::GetLookAndFeel);
  P.Boolean("Shadow", &TcxContainerStyle::GetShadow, &TcxContainerStyle::SetShadow).Stored(Stored(csvShadow));
  // The other states reach the controller through their base style, so only state 0 stores it.
  P.Component("StyleController", &TcxContainerStyle::GetStyleController, &TcxContainerStyle::SetStyleController)
      .Stored([](TcxContainerStyle* S) { return S->GetState() == 0; });
  P.Integer("TextColor", &TcxContainerStyle::GetTextColor, &TcxContainerStyle::SetTextColor)
      .Idents(ColorToIdent, IdentToColor)
      .Stored(Stored(csvTextColor));
  P.Set("TextStyle", &TcxContainerStyle::GetTextStyle, &TcxContainerStyle::SetTextStyle,
        {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"})
      .Stored(Stored(csvTextStyle));
  P.Boolean("TransparentBorder", &TcxContainerStyle::GetTransparentBorder, &TcxContainerStyle::SetTransparentBorder)
      .Stored(Stored(csvTransparentBorder));
}

TcxContainerStyle::TcxContainerStyle(const TcxContainerStyleArgs* Args)
    : TcxInterfacedPersistent(Args ? Args->Owner : nullptr),
      FOwnerObject(Args ? Args->Owner : nullptr),
      FState(Args ? Args->State : 0) {
  // A nonzero state with a parent owns neither font nor look and feel and uses those of its base.
  // A style without a parent, whatever its state, creates both, so FFont and FLookAndFeel are set
  // exactly when FParentStyle is null.
  if (FState != 0 && Args) FParentStyle = Args->ParentStyle;
  if (!FParentStyle) {
    FFont.reset(TFont::Create());
    FFont->OnChange = Bind(this, &TcxContainerStyle::FontChangeHandler);
    FLookAndFeel.reset(TcxLookAndFeel::CreateWithOwner(this));
    FLookAndFeel->OnValuesChanged = Bind(this, &TcxContainerStyle::LookAndFeelChanged);
  }
}

void TcxContainerStyle::AfterConstruction() {
  TcxInterfacedPersistent::AfterConstruction();
  if (FParentStyle) return;
  // Through the setter, so that a default controller lends its font at once.
  SetStyleController(DefaultStyleControllerOf());
}

TcxContainerStyle* TcxContainerStyle::CreateForState(TPersistent* Owner, int State, TcxContainerStyle* ParentStyle) {
  TcxContainerStyleArgs Args{Owner, State, ParentStyle};
  return Create(&Args);
}

// FDestroying goes up first so that changes set off by the detaching raise no OnChanged.
// DetachStyle still uses the look and feel, so it has to run before the members are destroyed.
// Styles with a parent were not attached themselves.
TcxContainerStyle::~TcxContainerStyle() {
  FDestroying = true;
  if (!FParentStyle && FStyleController) FStyleController->DetachStyle(this);
  FStyleController = nullptr;
  if (FFont) FFont->OnChange = nullptr;
  if (FLookAndFeel) FLookAndFeel->OnValuesChanged = nullptr;
}

HRESULT TcxContainerStyle::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && riid == IID_IcxLookAndFeelSkinSupport) {
    *ppv = static_cast<IcxLookAndFeelSkinSupport*>(this);
    return S_OK;
  }
  return TcxInterfacedPersistent::QueryInterface(riid, ppv);
}

// Closes one level of a batch. The last one raises a single OnChanged for all changes made
// meanwhile; a surplus call leaves the count at 0.
void TcxContainerStyle::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FModified) {
    FModified = false;
    if (!FDestroying) OnChanged(this);
  }
}

// Inside a batch only the flag is set and EndUpdate reports it. Outside, the flag is cleared
// before the event, so a change made by the handler is reported in its own right.
void TcxContainerStyle::MarkChanged() {
  FModified = true;
  if (FUpdateCount == 0) {
    FModified = false;
    if (!FDestroying) OnChanged(this);
  }
}

void TcxContainerStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxContainerStyle*>(Source);
  if (!S) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    if (!FParentStyle) {
      // GetStyleController answers null for the default controller and the setter turns null back
      // into the default, so following the default carries over as such.
      SetStyleController(S->GetStyleController());
      FLookAndFeel->Assign(S->GetLookAndFeel());
    }
    FBorderColor = S->FBorderColor;
    FBorderStyle = S->FBorderStyle;
    FEdges = S->FEdges;
    FHotTrack = S->FHotTrack;
    FShadow = S->FShadow;
    FTransparentBorder = S->FTransparentBorder;
    FColor = S->FColor;
    if (FFont) FFont->Assign(S->GetFont());
    // Text colour and style are copied as resolved, so they include what the source gets from a
    // controller or from its font.
    FTextColor = S->GetTextColor();
    FTextStyle = S->GetTextStyle();
    // Must come after the font copy: FontChangeHandler may have marked csvFont, and this puts the
    // source's own set in place.
    FAssignedValues = S->FAssignedValues;
    MarkChanged();
  } catch (...) {
    // The count has to come down on a failure too, or this style would not report changes any
    // more.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxContainerStyle::ResetToDefaults() {
  // The font and look and feel raise changes of their own during the reset; the batch joins them
  // into one event.
  BeginUpdate();
  // The fields keep their old contents, which do not count while their flags are off.
  FAssignedValues = {};
  if (!FParentStyle) {
    FLookAndFeel->ResetAssigned();
    // A reset font is not an assigned one.
    LockFontTracking();
    TOwned<TFont> Fresh(TFont::Create());
    FFont->Assign(Fresh.get());
    UnlockFontTracking();
  }
  MarkChanged();
  EndUpdate();
}

// Finds the style whose field holds V: this one if it has V assigned, else the style of the same
// state in the controller followed, then in that one's controller, and so on. If state 1 here
// lacks csvColor but state 1 of its controller has it, the controller's style is returned. Null
// means that a default applies; falling back on the parent state is left to the Default methods.
const TcxContainerStyle* TcxContainerStyle::AssignedSource(TcxContainerStyleValue V) const {
  const TcxContainerStyle* S = BaseOnly(V) ? BaseStyle() : this;
  for (int Depth = 0; S && Depth < MaxChain; ++Depth) {
    if (S->FAssignedValues.Contains(V)) return S;
    TcxStyleController* C = S->ActiveStyleController();
    if (!C) return nullptr;
    S = C->GetStyles()->GetStyle(BaseOnly(V) ? 0 : S->FState);
  }
  return nullptr;
}

TcxStyleController* TcxContainerStyle::ActiveStyleController() const { return BaseStyle()->FStyleController; }

// The default controller is reported as null, so callers see only a controller chosen on purpose.
TcxStyleController* TcxContainerStyle::GetStyleController() const {
  TcxStyleController* C = ActiveStyleController();
  return C == DefaultStyleControllerOf() ? nullptr : C;
}

TcxStyleController* TcxContainerStyle::DefaultStyleControllerOf() const { return DefaultContainerStyleController; }

// The getters share this pattern: read the field of the style that AssignedSource finds, else work
// out the default for this style's own state.
TColor TcxContainerStyle::GetBorderColor() const {
  const TcxContainerStyle* S = AssignedSource(csvBorderColor);
  return S ? S->FBorderColor : BorderColorDefault();
}

TcxContainerBorderStyle TcxContainerStyle::GetBorderStyle() const {
  const TcxContainerStyle* S = AssignedSource(csvBorderStyle);
  return S ? S->FBorderStyle : BorderStyleDefault();
}

TColor TcxContainerStyle::GetColor() const { return ResolvedColor(); }

TColor TcxContainerStyle::ResolvedColor() const {
  const TcxContainerStyle* S = AssignedSource(csvColor);
  return S ? S->FColor : ColorDefault();
}

TcxBorders TcxContainerStyle::GetEdges() const {
  const TcxContainerStyle* S = AssignedSource(csvEdges);
  return S ? S->FEdges : BaseStyle()->EdgesDefault();
}

// No search is needed, because RefreshFont copies a controller's font into the base's own. The
// pointer is live: editing the font through it runs FontChangeHandler and marks it as assigned.
TFont* TcxContainerStyle::GetFont() const { return BaseStyle()->FFont.get(); }

bool TcxContainerStyle::GetHotTrack() const {
  const TcxContainerStyle* S = AssignedSource(csvHotTrack);
  return S ? S->FHotTrack : BaseStyle()->HotTrackDefault();
}

bool TcxContainerStyle::GetShadow() const {
  const TcxContainerStyle* S = AssignedSource(csvShadow);
  return S ? S->FShadow : BaseStyle()->ShadowDefault();
}

TColor TcxContainerStyle::GetTextColor() const {
  const TcxContainerStyle* S = AssignedSource(csvTextColor);
  return S ? S->FTextColor : TextColorDefault();
}

TFontStyles TcxContainerStyle::GetTextStyle() const {
  const TcxContainerStyle* S = AssignedSource(csvTextStyle);
  return S ? S->FTextStyle : TextStyleDefault();
}

bool TcxContainerStyle::GetTransparentBorder() const {
  const TcxContainerStyle* S = AssignedSource(csvTransparentBorder);
  return S ? S->FTransparentBorder : BaseStyle()->TransparentBorderDefault();
}

TcxLookAndFeel* TcxContainerStyle::GetLookAndFeel() const { return BaseStyle()->FLookAndFeel.get(); }

// State 2 has a fixed colour; the other derived states take the parent's resolved colour, so a
// colour from the parent's controller counts as well.
TColor TcxContainerStyle::BorderColorDefault() const {
  if (FState == 2) return clBtnShadow;
  if (!FParentStyle) return clWindowFrame;
  return FParentStyle->GetBorderColor();
}

// The base follows the look and feel's kind. The others take the parent's border, strengthened for
// hot tracking except in state 2: with lfFlat the base gives cbsFlat and state 1 gives cbs3D, or
// cbsFlat without hot tracking.
TcxContainerBorderStyle TcxContainerStyle::BorderStyleDefault() const {
  if (!FParentStyle) {
    switch (GetLookAndFeel()->GetKind()) {
      case lfFlat:
        return cbsFlat;
      case lfStandard:
        return cbs3D;
      case lfOffice11:
        return cbsOffice11;
      default:
        return cbsUltraFlat;
    }
  }
  const TcxContainerBorderStyle Parent = FParentStyle->GetBorderStyle();
  if (FState == 2 || !GetHotTrack()) return Parent;
  return HotBorderStyle(Parent);
}

TColor TcxContainerStyle::ColorDefault() const { return FParentStyle ? FParentStyle->GetColor() : clBtnFace; }

// The base takes its text colour from the font, so a font change shows in every derived state that
// has no colour of its own, apart from state 2.
TColor TcxContainerStyle::TextColorDefault() const {
  if (FState == 2) return clBtnShadow;
  if (!FParentStyle) return GetFont()->GetColor();
  return FParentStyle->GetTextColor();
}

TFontStyles TcxContainerStyle::TextStyleDefault() const {
  return FParentStyle ? FParentStyle->GetTextStyle() : GetFont()->GetStyle();
}

void TcxContainerStyle::SetBorderColor(TColor Value) {
  // Both tests are needed: setting a value that merely equals the unassigned field must still mark
  // it as assigned, which cuts it off from the controller.
  if (FAssignedValues.Contains(csvBorderColor) && FBorderColor == Value) return;
  FBorderColor = Value;
  FAssignedValues += csvBorderColor;
  MarkChanged();
}

void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle Value) {
  if (FAssignedValues.Contains(csvBorderStyle) && FBorderStyle == Value) return;
  FBorderStyle = Value;
  FAssignedValues += csvBorderStyle;
  MarkChanged();
}

void TcxContainerStyle::SetColor(TColor Value) {
  if (FAssignedValues.Contains(csvColor) && FColor == Value) return;
  FColor = Value;
  FAssignedValues += csvColor;
  MarkChanged();
}

void TcxContainerStyle::SetTextColor(TColor Value) {
  // With the flag set, AssignedSource stops at this style, so the getter answers its own field.
  if (FAssignedValues.Contains(csvTextColor) && GetTextColor() == Value) return;
  FTextColor = Value;
  FAssignedValues += csvTextColor;
  MarkChanged();
}

void TcxContainerStyle::SetTextStyle(TFontStyles Value) {
  if (FAssignedValues.Contains(csvTextStyle) && GetTextStyle() == Value) return;
  FTextStyle = Value;
  FAssignedValues += csvTextStyle;
  MarkChanged();
}

void TcxContainerStyle::SetEdges(TcxBorders Value) {
  // Written to the base, so setting it through one state changes it for all four, and the event
  // comes from the base.
  TcxContainerStyle* B = BaseStyle();
  if (B->FAssignedValues.Contains(csvEdges) && B->FEdges == Value) return;
  B->FEdges = Value;
  B->FAssignedValues += csvEdges;
  B->MarkChanged();
}

void TcxContainerStyle::SetHotTrack(bool Value) {
  TcxContainerStyle* B = BaseStyle();
  if (B->FAssignedValues.Contains(csvHotTrack) && B->FHotTrack == Value) return;
  B->FHotTrack = Value;
  B->FAssignedValues += csvHotTrack;
  B->MarkChanged();
}

void TcxContainerStyle::SetShadow(bool Value) {
  TcxContainerStyle* B = BaseStyle();
  if (B->FAssignedValues.Contains(csvShadow) && B->FShadow == Value) return;
  B->FShadow = Value;
  B->FAssignedValues += csvShadow;
  B->MarkChanged();
}

void TcxContainerStyle::SetTransparentBorder(bool Value) {
  TcxContainerStyle* B = BaseStyle();
  if (B->FAssignedValues.Contains(csvTransparentBorder) && B->FTransparentBorder == Value) return;
  B->FTransparentBorder = Value;
  B->FAssignedValues += csvTransparentBorder;
  B->MarkChanged();
}

void TcxContainerStyle::SetFont(TFont* Value) {
  TcxContainerStyle* B = BaseStyle();
  B->FFont->Assign(Value);
  // Marked here as well, because assigning an equal font need not raise a change event.
  B->FAssignedValues += csvFont;
  B->MarkChanged();
}

// The values are copied into the base's own object, whose OnValuesChanged then reports the change.
void TcxContainerStyle::SetLookAndFeel(TcxLookAndFeel* Value) { BaseStyle()->FLookAndFeel->Assign(Value); }

void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  // If csvFont was dropped, the controller's font or a fresh one has to take the place of the old
  // font. With csvFont still in the set this does nothing.
  if (!FParentStyle) RefreshFont();
  MarkChanged();
}

bool TcxContainerStyle::StyleValueName(int Value, std::string& Name) const {
  if (Value < 0 || Value >= 10) {
    Name.clear();
    return false;
  }
  Name = ValueNames[Value];
  return true;
}

// True as well when the value is assigned on a controller's style further up and not on this one.
bool TcxContainerStyle::IsStyleValueAssigned(int Value) const {
  if (Value < 0 || Value > csvTransparentBorder) return false;
  return AssignedSource(static_cast<TcxContainerStyleValue>(Value)) != nullptr;
}

bool TcxContainerStyle::BorderPresent() const { return FParentStyle ? FParentStyle->BorderPresent() : true; }

// Brings the base's font in line with the controller unless it has a font of its own. The first
// style in the chain with csvFont lends its font; without one a fresh font is used. Tracking is
// locked during the copy, as otherwise FontChangeHandler would mark csvFont and the style would
// stop following its controller's font.
void TcxContainerStyle::RefreshFont() {
  TcxContainerStyle* B = BaseStyle();
  if (B->FAssignedValues.Contains(csvFont)) return;
  B->LockFontTracking();
  try {
    const TcxContainerStyle* Source = B->AssignedSource(csvFont);
    if (Source) {
      B->FFont->Assign(Source->FFont.get());
    } else {
      TOwned<TFont> Fresh(TFont::Create());
      B->FFont->Assign(Fresh.get());
    }
  } catch (...) {
    B->UnlockFontTracking();
    throw;
  }
  B->UnlockFontTracking();
}

void TcxContainerStyle::FontChangeHandler(TObject*) {
  // A change outside the lock was made by a user of the font, so it counts as assigned.
  if (FFontTrackingLock == 0) FAssignedValues += csvFont;
  MarkChanged();
}

void TcxContainerStyle::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { MarkChanged(); }

void TcxContainerStyle::SetStyleController(TcxStyleController* Value) {
  // Only the base holds the link, so a call on another state is passed on.
  TcxContainerStyle* B = BaseStyle();
  if (B != this) {
    B->SetStyleController(Value);
    return;
  }
  TcxStyleController* Default = DefaultStyleControllerOf();
  // The default controller's own styles follow no controller.
  if (Default && FOwnerObject == Default) return;
  // Null means going back to the default controller.
  if (!Value) Value = Default;
  int Depth = 0;
  // Walks up from the new controller and refuses it if the walk comes back to this style. If A
  // follows B and B's style is given A, the walk goes A, then B, finds this style and returns with
  // the link unchanged.
  for (TcxStyleController* C = Value; C; C = C->GetStyle()->ActiveStyleController()) {
    if (C->GetStyle() == this || ++Depth > MaxChain) return;
  }
  if (Value == FStyleController) return;
  // The old controller is left before the new one is joined, since both steps change the master of
  // the look and feel.
  if (FStyleController) FStyleController->DetachStyle(this);
  FStyleController = Value;
  if (Value) Value->AttachStyle(this);
  StyleControllerChanged();
}

// Also called by the controller when its styles change. MarkChanged passes the news on: if this
// style belongs to another controller, that one tells its own listeners.
void TcxContainerStyle::StyleControllerChanged() {
  RefreshFont();
  MarkChanged();
}

void TcxContainerStyle::StyleControllerFreed(TcxStyleController* Controller) {
  TcxContainerStyle* B = BaseStyle();
  if (Controller != B->FStyleController) return;
  // Falls back to the default controller. If the default is the one being freed, the setter sees
  // no difference and returns, and the block below cuts the link by hand.
  B->SetStyleController(nullptr);
  // The default controller itself going leaves no controller at all.
  if (B->FStyleController == Controller) {
    Controller->DetachStyle(B);
    B->FStyleController = nullptr;
    B->StyleControllerChanged();
  }
}

void TcxContainerStyle::DefineProperties(TFiler* Filer) {
  TcxInterfacedPersistent::DefineProperties(Filer);
  Filer->DefineProperty("IsFontAssigned", Bind(this, &TcxContainerStyle::ReadFontAssigned),
                        Bind(this, &TcxContainerStyle::WriteFontAssigned), FAssignedValues.Contains(csvFont));
}

void TcxContainerStyle::ReadFontAssigned(TReader* Reader) {
  // The value is read only to move the reader past it: the property is written just for an
  // assigned font, so its presence is the information.
  Reader->ReadBoolean();
  FAssignedValues += csvFont;
}

void TcxContainerStyle::WriteFontAssigned(TWriter* Writer) { Writer->WriteBoolean(true); }

// ---------------------------------------------------------------- the four states

TcxContainerStyles::TcxContainerStyles(TPersistent* Owner, TcxContainerStyleClass StyleClass) {
  if (!StyleClass) StyleClass = TcxContainerStyle::StaticClass();
  TcxContainerStyleArgs Args{Owner, 0, nullptr};
  // State 0 comes first because the other three take it as their parent.
  FStyles[0] = StyleClass.Create(&Args);
  for (int State = 1; State < 4; ++State) {
    Args = TcxContainerStyleArgs{Owner, State, FStyles[0]};
    FStyles[State] = StyleClass.Create(&Args);
  }
}

TcxContainerStyles::~TcxContainerStyles() {
  // In reverse, so that the parent outlives the styles that point to it.
  for (int State = 3; State >= 0; --State) Free(FStyles[State]);
}

void TcxContainerStyles::SetOnChanged(TNotifyEvent Handler) {
  for (TcxContainerStyle* S : FStyles) S->OnChanged = Handler;
}

// ---------------------------------------------------------------- controller

SONVELT_PUBLISHED(TcxStyleController, P) {
  P.Component("FakeStyleController", &TcxStyleController::GetFakeStyleController,
              &TcxStyleController::SetFakeStyleController);
}

TcxStyleController::TcxStyleController(TComponent* AOwner) : TComponent(AOwner) {}

void TcxStyleController::AfterConstruction() {
  TComponent::AfterConstruction();
  const TcxContainerStylesArgs Args{this, StyleClassOf()};
  FStyles.reset(StylesClassOf().Create(&Args));
  // Hooked up after the styles exist, so building them does not reach StylesChanged.
  FStyles->SetOnChanged(Bind(this, &TcxStyleController::StylesChanged));
}

TcxStyleController::~TcxStyleController() = default;

// Frees the listeners while FStyles is still alive. FDestroying keeps StylesChanged from
// refreshing listeners meanwhile, and the handler is removed before the styles go.
void TcxStyleController::BeforeDestruction() {
  FDestroying = true;
  while (!FListeners.empty()) {
    // Taken from the back on every pass, because StyleControllerFreed normally removes the style
    // from the list itself.
    TcxContainerStyle* S = FListeners.back();
    S->StyleControllerFreed(this);
    // A style that kept us (it was not following us after all) is let go anyway.
    std::erase(FListeners, S);
  }
  if (FStyles) FStyles->SetOnChanged(nullptr);
  TComponent::BeforeDestruction();
}

bool TcxStyleController::IsListening(TcxContainerStyle* Style) const {
  return std::find(FListeners.begin(), FListeners.end(), Style) != FListeners.end();
}

// The list holds plain pointers and no duplicates; a style removes itself in its destructor.
// Attaching also makes this controller's look and feel the master of the style's.
void TcxStyleController::AttachStyle(TcxContainerStyle* Style) {
  if (!Style || IsListening(Style)) return;
  FListeners.push_back(Style);
  Style->GetLookAndFeel()->ChangeMaster(GetStyle()->GetLookAndFeel());
}

void TcxStyleController::DetachStyle(TcxContainerStyle* Style) {
  // A style that is not listed keeps its master, which may belong to another controller.
  if (!IsListening(Style)) return;
  std::erase(FListeners, Style);
  Style->GetLookAndFeel()->ChangeMaster(nullptr);
}

void TcxStyleController::Loaded() {
  TComponent::Loaded();
  // Lets the listeners take over what was read from the stream.
  StylesChanged(this);
}

void TcxStyleController::StylesChanged(TObject*) {
  OnChanged(this);
  if (FDestroying) return;
  // Works on a copy, since a handler may attach, detach or destroy styles. The check below only
  // compares pointers, so a style that has gone meanwhile is skipped without being touched.
  const std::vector<TcxContainerStyle*> Listeners = FListeners;
  for (TcxContainerStyle* S : Listeners)
    if (IsListening(S)) S->StyleControllerChanged();
}
