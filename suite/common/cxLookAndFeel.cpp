/*
 * Keeps a tree of look settings under one process-wide root and picks a painter for each object in
 * it. A setter writes the object's own value and its assigned flag, then compares the newly
 * resolved value with the current one. On a difference NotifyChanged resolves the three settings
 * again, picks the painter, tells the listeners and fires the object's event last. Edits of the
 * flags, the master or the whole object are bracketed by RememberState and NotifyStateDifferences
 * instead. System colour changes enter through one counted window that the notifiers share.
 * Controllers hold no settings of their own and edit the root.
 */
#include "suite/common/cxLookAndFeel.h"

#include <algorithm>

#include "framework/AllocateHWnd.h"
#include "framework/Exceptions.h"
#include "framework/Messages.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/UnitLifetime.h"
#include "suite/common/cxFlatPainters.h"
#include "suite/common/cxOffice11Painter.h"
#include "suite/common/cxStandardPainter.h"
#include "suite/common/cxWinXPPainter.h"

namespace {

const std::vector<std::string> KindNames{"lfFlat", "lfStandard", "lfUltraFlat", "lfOffice11"};

}  // namespace

SONVELT_PUBLISHED(TcxLookAndFeel, P) {
  // Needs no storing, because loading rebuilds it: each setter named below adds its own flag when
  // a stored value is read back.
  P.Set("AssignedValues", &TcxLookAndFeel::GetAssignedValues, &TcxLookAndFeel::SetAssignedValues,
        {"lfvKind", "lfvNativeStyle", "lfvSkinName"})
      .Stored(false);
  P.Enum("Kind", &TcxLookAndFeel::GetKind, &TcxLookAndFeel::SetKind, KindNames).Stored(&TcxLookAndFeel::IsKindStored);
  P.Boolean("NativeStyle", &TcxLookAndFeel::GetNativeStyle, &TcxLookAndFeel::SetNativeStyle)
      .Stored(&TcxLookAndFeel::IsNativeStyleStored);
  P.String("SkinName", &TcxLookAndFeel::GetSkinName, &TcxLookAndFeel::SetSkinName)
      .Stored(&TcxLookAndFeel::IsSkinNameStored);
}

SONVELT_PUBLISHED(TcxLookAndFeelController, P) {
  P.Enum("Kind", &TcxLookAndFeelController::GetKind, &TcxLookAndFeelController::SetKind, KindNames)
      .Default(lfUltraFlat);
  P.Boolean("NativeStyle", &TcxLookAndFeelController::GetNativeStyle, &TcxLookAndFeelController::SetNativeStyle)
      .Default(false);
  P.String("SkinName", &TcxLookAndFeelController::GetSkinName, &TcxLookAndFeelController::SetSkinName)
      .Stored(&TcxLookAndFeelController::IsSkinNameStored);
}

// ---------------------------------------------------------------- palette listener

namespace {

// The shared hidden window: a top-level one, so that it hears the broadcast of a
// system colour change.
class TcxSystemPaletteChangedListener : public TObject {
  SONVELT_CLASS(TcxSystemPaletteChangedListener, TObject)
public:
  TcxSystemPaletteChangedListener() {
    // The window first: when the system refuses it, no colour set is held.
    FWindow = AllocateHWnd(Bind(this, &TcxSystemPaletteChangedListener::WndProc));
    AcquireOffice11Colors();
  }
  ~TcxSystemPaletteChangedListener() override {
    // The window goes first, so that no colour change can reach WndProc once the colour set is
    // released.
    DeallocateHWnd(FWindow);
    ReleaseOffice11ColorSet();
  }
  void Attach(TcxSystemPaletteChangedNotifier* N) { (N->IsPrimary() ? FPrimary : FOrdinary).push_back(N); }
  void Detach(TcxSystemPaletteChangedNotifier* N) {
    // Clearing both lists spares a second look at IsPrimary. The lists hold plain pointers, so a
    // notifier has to leave before it is destroyed.
    std::erase(FPrimary, N);
    std::erase(FOrdinary, N);
  }
  HWND Window() const { return FWindow; }

private:
  void WndProc(TMessage& Message) {
    if (Message.Msg == WM_SYSCOLORCHANGE) {
      try {
        // The shared colours are renewed before anyone is told, so that a handler that draws with
        // them finds the new ones.
        RefreshOffice11ColorSet();
        // Last to first, so that a notifier that goes meanwhile is not missed.
        for (size_t i = FPrimary.size(); i-- > 0;)
          if (i < FPrimary.size()) FPrimary[i]->FireChanged();
        // The index is checked again because a handler may remove several notifiers: with four of
        // them, if the call at 3 leaves two, 2 fails the check and the walk goes on at 1.
        for (size_t i = FOrdinary.size(); i-- > 0;)
          if (i < FOrdinary.size()) FOrdinary[i]->FireChanged();
      } catch (...) {
        // An exception must not pass through a window procedure into the system, so it ends here
        // as a report.
        ReportException(this);
      }
    }
    Message.Result = DefWindowProcW(FWindow, Message.Msg, Message.WParam, Message.LParam);
  }

  HWND FWindow = nullptr;
  std::vector<TcxSystemPaletteChangedNotifier*> FPrimary, FOrdinary;
};

TcxSystemPaletteChangedListener* PaletteListener = nullptr;
int PaletteListenerUsers = 0;

// Counted only once the listener is there: a window the system refused leaves
// no user behind to attach to nothing.
void AcquirePaletteListener() {
  if (PaletteListenerUsers == 0) PaletteListener = TcxSystemPaletteChangedListener::Create();
  ++PaletteListenerUsers;
}

void ReleasePaletteListener() {
  // The last user frees the listener. Testing the count first keeps an unmatched release from
  // taking it below zero.
  if (PaletteListenerUsers > 0 && --PaletteListenerUsers == 0) FreeAndNil(PaletteListener);
}

}  // namespace

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool AIsPrimary) : FIsPrimary(AIsPrimary) {
  AcquirePaletteListener();
  PaletteListener->Attach(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() {
  // Detaching has to come before the release, which frees the listener when this is its last user.
  if (PaletteListener) PaletteListener->Detach(this);
  ReleasePaletteListener();
}

HWND SystemPaletteListenerWindow() { return PaletteListener ? PaletteListener->Window() : nullptr; }

// ---------------------------------------------------------------- root

namespace {

TcxLookAndFeel* Root = nullptr;
int ControllerCount = 0;

void StartRoot();
void EndRoot() { FreeAndNil(Root); }
TSuiteUnit RootUnit(&StartRoot, &EndRoot);

}  // namespace

class TcxLookAndFeelRoot {
public:
  static TcxLookAndFeel* Make() {
    TcxLookAndFeel* root = TcxLookAndFeel::Create(nullptr);
    // Set only after Create returns. While AfterConstruction runs, the global Root is still null,
    // so the new object joins nobody and keeps the defaults.
    root->FIsRoot = true;
    return root;
  }
};

namespace {

void StartRoot() {
  // The painters' resources start first, so that they end after the root.
  StylePainterRegistry();
  Root = TcxLookAndFeelRoot::Make();
  // A new root starts with an empty listener list, and the count has to match that list.
  ControllerCount = 0;
}

}  // namespace

TcxLookAndFeel* RootLookAndFeelInstance() {
  RootUnit.Ensure();
  return Root;
}

TcxLookAndFeel* ExistingRootLookAndFeel() { return Root; }

void RestartRootLookAndFeel() { RootUnit.Restart(); }

int LookAndFeelControllerCount() { return ControllerCount; }

// ---------------------------------------------------------------- TcxLookAndFeel

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  // Only the plain defaults are taken here. The Resolved methods are virtual and a constructor
  // would not reach an override, so resolving waits for AfterConstruction.
  FCurrent = FOwn;
  FPaletteNotifier.reset(TcxSystemPaletteChangedNotifier::Create(false));
  FPaletteNotifier->OnPaletteChanged = Bind(this, &TcxLookAndFeel::HandlePaletteChange);
}

void TcxLookAndFeel::AfterConstruction() {
  TcxInterfacedPersistent::AfterConstruction();
  // The root is being made while this runs for the root itself.
  TcxLookAndFeel* root = RootUnit.Running() ? Root : (RootUnit.Ended() ? nullptr : RootLookAndFeelInstance());
  // Without a root, as for the root itself or after the unit has ended, the constructor's defaults
  // stay: lfUltraFlat, no native style and no skin.
  if (root && root != this) {
    root->AddListener(this);
    FCurrent.Kind = ResolvedKind();
    FCurrent.NativeStyle = ResolvedNativeStyle();
    FCurrent.SkinName = ResolvedSkinName();
    FSkinPainter = FCurrent.NativeStyle ? nullptr : ResolvedSkinPainter();
  }
  FPainter = PainterForThemedObjects(0);
}

TcxLookAndFeel::~TcxLookAndFeel() {
  // Both outside sources of notices, the painter registry and the palette notifier, are cut off
  // before the object starts to come apart.
  if (TcxExtendedStylePainters* registry = ExistingStylePainterRegistry()) registry->UnregisterListener(this);
  FPaletteNotifier.reset();
  // While this is set, LiveMaster gives the dependants null instead of this object, NotifyChanged
  // does nothing here, and RemoveListener leaves FListeners untouched.
  FDestroying = true;
  // Each dependant falls back to its own master's default; the list does not
  // shrink while it is walked.
  const std::vector<IcxLookAndFeelChangeListener*> listeners = FListeners;
  for (IcxLookAndFeelChangeListener* l : listeners) l->MasterDestroying(this);
  FDestroying = false;
  FListeners.clear();
  if (TcxLookAndFeel* master = MasterLookAndFeel(); master && master != this) master->RemoveListener(this);
  if (FIsRoot) {
    // Root may already be null or name another object, so it is cleared only while it still points
    // here.
    if (Root == this) Root = nullptr;
    FIsRoot = false;
  }
  ClearLinksToObject(this);
}

TcxLookAndFeel* TcxLookAndFeel::MasterLookAndFeel() const {
  if (FIsRoot) return nullptr;
  return FMaster ? FMaster : Root;
}

TcxLookAndFeel* TcxLookAndFeel::LiveMaster() const {
  TcxLookAndFeel* m = MasterLookAndFeel();
  return (m && !m->FDestroying) ? m : nullptr;
}

TcxLookAndFeelKind TcxLookAndFeel::DefaultKind() const {
  const TcxLookAndFeel* m = LiveMaster();
  // Reads the master's resolved value, not its FOwn, so one step up is enough for a chain of any
  // length. This relies on a master refreshing FCurrent before it tells its listeners.
  return m ? m->FCurrent.Kind : lfUltraFlat;
}

bool TcxLookAndFeel::DefaultNativeStyle() const {
  const TcxLookAndFeel* m = LiveMaster();
  return m ? m->FCurrent.NativeStyle : false;
}

std::string TcxLookAndFeel::DefaultSkinName() const {
  const TcxLookAndFeel* m = LiveMaster();
  return m ? m->FCurrent.SkinName : std::string();
}

TcxLookAndFeelPainterClass TcxLookAndFeel::DefaultSkinPainter() const {
  const TcxLookAndFeel* m = LiveMaster();
  TcxLookAndFeelPainterClass painter = nullptr;
  // Looks the name up again instead of taking the master's FSkinPainter, which is null while the
  // master is native. A follower that assigns NativeStyle as false can thus still draw with the
  // inherited skin.
  if (m) m->FindSkinPainter(m->FCurrent.SkinName, painter);
  return painter;
}

TcxLookAndFeelKind TcxLookAndFeel::ResolvedKind() const {
  return FAssignedValues.Contains(lfvKind) ? FOwn.Kind : DefaultKind();
}

bool TcxLookAndFeel::ResolvedNativeStyle() const {
  return FAssignedValues.Contains(lfvNativeStyle) ? FOwn.NativeStyle : DefaultNativeStyle();
}

std::string TcxLookAndFeel::ResolvedSkinName() const {
  return FAssignedValues.Contains(lfvSkinName) ? FOwn.SkinName : DefaultSkinName();
}

TcxLookAndFeelPainterClass TcxLookAndFeel::ResolvedSkinPainter() const {
  // An assigned name never falls back to the master's skin. If it is empty or not found the result
  // is null, and the painter is then chosen by Kind.
  if (!FAssignedValues.Contains(lfvSkinName)) return DefaultSkinPainter();
  TcxLookAndFeelPainterClass painter = nullptr;
  FindSkinPainter(FOwn.SkinName, painter);
  return painter;
}

bool TcxLookAndFeel::FindSkinPainter(const std::string& Name, TcxLookAndFeelPainterClass& Painter) const {
  // Cleared first, so that a caller sees null when the name is empty or there is no registry.
  Painter = nullptr;
  TcxExtendedStylePainters* registry = ExistingStylePainterRegistry();
  return !Name.empty() && registry && registry->FindPainter(Name, Painter);
}

TcxLookAndFeelPainterClass TcxLookAndFeel::PainterForThemedObject(TdxThemedObjectKind Kind) const {
  return PainterForThemedObjects(ThemedKinds({Kind}));
}

TcxLookAndFeelPainterClass TcxLookAndFeel::PainterForThemedObjects(TdxThemedObjectKinds Kinds) const {
  // Native style comes before a skin, and a skin before Kind. If native style is set but visual
  // styles are not available for these kinds, the choice falls to Kind, because FSkinPainter is
  // kept null under native style.
  if (FCurrent.NativeStyle && VisualStylesAvailableFor(Kinds)) return TcxWinXPLookAndFeelPainter::Instance();
  if (FSkinPainter) return FSkinPainter;
  switch (FCurrent.Kind) {
    case lfFlat:
      return TcxFlatLookAndFeelPainter::Instance();
    case lfStandard:
      return TcxStandardLookAndFeelPainter::Instance();
    case lfOffice11:
      return TcxOffice11LookAndFeelPainter::Instance();
    default:
      return TcxUltraFlatLookAndFeelPainter::Instance();
  }
}

void TcxLookAndFeel::NotifyChanged(TcxLookAndFeelValues ChangedValues) {
  // An empty set stops the notice here, which is how it ends at an object that overrides each
  // value that changed.
  if (ChangedValues.Empty() || FDestroying) return;
  // All of this object's state is brought up to date before the walk below, because the followers
  // read FCurrent while they handle the notice.
  FCurrent.Kind = ResolvedKind();
  FCurrent.NativeStyle = ResolvedNativeStyle();
  FCurrent.SkinName = ResolvedSkinName();
  FSkinPainter = FCurrent.NativeStyle ? nullptr : ResolvedSkinPainter();
  FPainter = PainterForThemedObjects(0);
  // The registry is followed only while a skin painter is in use, so SkinPaintersChanged can then
  // replace a painter that FSkinPainter still names.
  if (TcxExtendedStylePainters* registry = ExistingStylePainterRegistry()) {
    if (FSkinPainter)
      registry->RegisterListener(this);
    else
      registry->UnregisterListener(this);
  }
  // A listener that leaves the list during its notice must not make the walk
  // skip the next one.
  for (size_t i = 0; i < FListeners.size();) {
    // With A, B and C in the list, if A leaves during its own notice, B moves to index 0. The size
    // has changed, so i stays 0 and B is next.
    const size_t count = FListeners.size();
    FListeners[i]->MasterChanged(this, ChangedValues);
    if (FListeners.size() == count) ++i;
  }
  OnValuesChanged(this, ChangedValues);
}

// Opens an edit that NotifyStateDifferences closes. There is one snapshot only, so a nested pair
// overwrites it; in Assign this does no harm, as FCurrent has not moved when ChangeMaster takes
// its own.
void TcxLookAndFeel::RememberState() { FRemembered = FCurrent; }

void TcxLookAndFeel::NotifyStateDifferences() {
  TcxLookAndFeelValues changed;
  // Compares with the freshly resolved value, because FCurrent stays old until NotifyChanged runs.
  // If nothing differs, the set is empty and no notice goes out.
  if (ResolvedKind() != FRemembered.Kind) changed += lfvKind;
  if (ResolvedNativeStyle() != FRemembered.NativeStyle) changed += lfvNativeStyle;
  if (ResolvedSkinName() != FRemembered.SkinName) changed += lfvSkinName;
  NotifyChanged(changed);
}

void TcxLookAndFeel::SetKind(TcxLookAndFeelKind Value) {
  const TcxLookAndFeelKind old = FCurrent.Kind;
  // The flag is set even when the value in effect stays the same. Under an lfFlat master,
  // SetKind(lfFlat) sends no notice, yet a later change of the master to lfOffice11 no longer
  // reaches this object.
  FAssignedValues += lfvKind;
  FOwn.Kind = Value;
  if (ResolvedKind() != old) NotifyChanged({lfvKind});
}

void TcxLookAndFeel::SetNativeStyle(bool Value) {
  const bool old = FCurrent.NativeStyle;
  FAssignedValues += lfvNativeStyle;
  FOwn.NativeStyle = Value;
  if (ResolvedNativeStyle() != old) NotifyChanged({lfvNativeStyle});
}

void TcxLookAndFeel::SetSkinName(const std::string& Value) {
  const std::string old = FCurrent.SkinName;
  // An empty name counts as assigned too, and so switches off a skin inherited from the master.
  FAssignedValues += lfvSkinName;
  FOwn.SkinName = Value;
  if (ResolvedSkinName() != old) NotifyChanged({lfvSkinName});
}

void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues Value) {
  if (Value == FAssignedValues) return;
  RememberState();
  // FOwn is left alone, so a cleared flag only hides the own value. After SetKind(lfFlat) and
  // ResetAssigned, setting lfvKind again brings lfFlat back.
  FAssignedValues = Value;
  NotifyStateDifferences();
}

void TcxLookAndFeel::ApplyStyle(int Style) {
  static const TcxLookAndFeelKind kinds[] = {lfFlat, lfStandard, lfUltraFlat, lfUltraFlat, lfOffice11};
  SetNativeStyle(Style == 3);
  // Style 4 turns native style off and sets lfOffice11. Style 3 stops after SetNativeStyle, and a
  // number outside 0 to 4, such as 7, turns native style off and leaves Kind as it was.
  if (!GetNativeStyle() && Style >= 0 && Style <= 4) SetKind(kinds[Style]);
}

void TcxLookAndFeel::ChangeMaster(TcxLookAndFeel* Value) {
  // Compares the masters in effect, with null standing for the root. Passing the root to an object
  // that already follows it by default therefore returns here, and FMaster stays null.
  if (FIsRoot || Value == this || (Value ? Value : Root) == MasterLookAndFeel()) return;
  // A master that follows this object, directly or further up, would make the
  // chain a circle.
  for (const TcxLookAndFeel* m = Value; m; m = m->MasterLookAndFeel())
    if (m == this) return;
  RememberState();
  // When the old master is being destroyed it keeps its list during this call, so its walk over
  // the dependants is not disturbed.
  if (TcxLookAndFeel* old = MasterLookAndFeel()) old->RemoveListener(this);
  FMaster = Value;
  if (TcxLookAndFeel* now = LiveMaster()) now->AddListener(this);
  NotifyStateDifferences();
}

void TcxLookAndFeel::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TcxLookAndFeel*>(Source)) {
    RememberState();
    FOwn = other->FOwn;
    FAssignedValues = other->FAssignedValues;
    ChangeMaster(other->FMaster);
    // Still needed after ChangeMaster, which returns without any notice when both objects have the
    // same master.
    NotifyStateDifferences();
    return;
  }
  TcxInterfacedPersistent::Assign(Source);
}

void TcxLookAndFeel::AddListener(IcxLookAndFeelChangeListener* Listener) {
  if (!Listener || FDestroying) return;
  const bool controller = Is<TcxLookAndFeelController>(Listener->ListenerObject());
  // Controllers are accepted by the root alone, so ControllerCount counts entries of one list.
  // Null and repeated listeners are dropped as well.
  if (controller && !FIsRoot) return;
  if (std::find(FListeners.begin(), FListeners.end(), Listener) != FListeners.end()) return;
  FListeners.push_back(Listener);
  if (controller) ++ControllerCount;
}

void TcxLookAndFeel::RemoveListener(IcxLookAndFeelChangeListener* Listener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), Listener);
  if (it == FListeners.end()) return;
  if (!FDestroying) FListeners.erase(it);
  // When the last controller leaves, the root drops its assigned values and goes back to the
  // defaults. The listener is asked for its object here, so it must still be whole when it is
  // removed.
  if (FIsRoot && Is<TcxLookAndFeelController>(Listener->ListenerObject()) && --ControllerCount == 0) ResetAssigned();
}

void TcxLookAndFeel::MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues ChangedValues) {
  // If Kind and SkinName changed above and Kind is assigned here, only SkinName goes on to this
  // object's own followers.
  NotifyChanged(ChangedValues - FAssignedValues);
}

void TcxLookAndFeel::MasterDestroying(TcxLookAndFeel* Sender) {
  if (Sender == MasterLookAndFeel() && Sender != Root) {
    // Losing a master other than the root puts this object under the root, and followers hear only
    // of values that differ.
    ChangeMaster(nullptr);
    return;
  }
  // The root itself is going: nothing is left to follow, so the defaults apply.
  RememberState();
  // The root may also have been set as an explicit master, and that pointer must not outlive it.
  if (FMaster == Sender) FMaster = nullptr;
  NotifyStateDifferences();
}

// The names may be unchanged while the painters behind them are not. No comparison would show
// that, so all values are reported as changed.
void TcxLookAndFeel::SkinPaintersChanged() { NotifyChanged(lfvAll); }

void TcxLookAndFeel::DefineProperties(TFiler* Filer) {
  TcxInterfacedPersistent::DefineProperties(Filer);
  // Without this entry an assigned empty name would be lost on saving, and the master's skin would
  // return after loading. ReadSkinName goes through SetSkinName, which marks the empty name as
  // assigned again.
  Filer->DefineProperty("SkinName", Bind(this, &TcxLookAndFeel::ReadSkinName),
                        Bind(this, &TcxLookAndFeel::WriteSkinName), IsSkinNameStored() && GetSkinName().empty());
}

void TcxLookAndFeel::ReadSkinName(TReader* Reader) { SetSkinName(Reader->ReadString()); }

void TcxLookAndFeel::WriteSkinName(TWriter* Writer) { Writer->WriteString(GetSkinName()); }

// The value itself has not changed, but NotifyChanged does not compare, so the painter is chosen
// anew and the owner is told. An object that assigns NativeStyle ignores this notice from its
// master and relies on its own notifier.
void TcxLookAndFeel::HandlePaletteChange() { NotifyChanged({lfvNativeStyle}); }

// ---------------------------------------------------------------- controller

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* AOwner) : TComponent(AOwner) {
  if (TcxLookAndFeel* root = RootLookAndFeelInstance()) root->AddListener(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController() {
  // Uses the existing root only, so that destroying a controller never creates one. This runs in
  // the destructor body, while the object still answers as a controller and can be counted out.
  if (TcxLookAndFeel* root = ExistingRootLookAndFeel()) root->RemoveListener(this);
}

TcxLookAndFeelKind TcxLookAndFeelController::GetKind() const {
  TcxLookAndFeel* root = ExistingRootLookAndFeel();
  // With no root the getters give the built-in defaults and the setters do nothing.
  return root ? root->GetKind() : lfUltraFlat;
}

void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind Value) {
  if (TcxLookAndFeel* root = ExistingRootLookAndFeel()) root->SetKind(Value);
}

bool TcxLookAndFeelController::GetNativeStyle() const {
  TcxLookAndFeel* root = ExistingRootLookAndFeel();
  return root && root->GetNativeStyle();
}

void TcxLookAndFeelController::SetNativeStyle(bool Value) {
  if (TcxLookAndFeel* root = ExistingRootLookAndFeel()) root->SetNativeStyle(Value);
}

std::string TcxLookAndFeelController::GetSkinName() const {
  TcxLookAndFeel* root = ExistingRootLookAndFeel();
  return root ? root->GetSkinName() : std::string();
}

void TcxLookAndFeelController::SetSkinName(const std::string& Value) {
  if (TcxLookAndFeel* root = ExistingRootLookAndFeel()) root->SetSkinName(Value);
}

// Design time only: there is no form designer to tell here.
void TcxLookAndFeelController::MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {}
// Nothing to let go of: the controller keeps no pointer to the root and asks for it on each call.
void TcxLookAndFeelController::MasterDestroying(TcxLookAndFeel*) {}
