/*
 * Links styles, style sets, sheets and the repository with plain pointers kept at both ends, and
 * carries changes along them. A changed TcxStyle broadcasts to its listeners; a set turns that
 * into one SignalChanged per element using the style; a set that belongs to a sheet passes it to
 * the sheet, which signals the sets following it, and so on down a chain of sheets. The signalling
 * recurses, so the chain must never close into a circle, which CanFollow ensures. Destruction
 * undoes the links at both ends, so that no list keeps a pointer to a dead object.
 */
#include "suite/common/cxStyles.h"

#include <algorithm>

#include "framework/ClassRegistry.h"
#include "framework/Control.h"
#include "framework/Reader.h"
#include "framework/StringUtils.h"
#include "framework/Writer.h"

namespace {
// The comma operator runs the calls from left to right during static initialization, so the
// TControl group is started before the three class families join it. The constant exists only to
// run them.
const bool StylesRegistered = (RegisterClass(TcxStyle::StaticClass()), StartClassGroup(TControl::StaticClass()),
                               GroupDescendentsWith(TcxCustomStyle::StaticClass(), TControl::StaticClass()),
                               GroupDescendentsWith(TcxCustomStyleSheet::StaticClass(), TControl::StaticClass()),
                               GroupDescendentsWith(TcxStyleRepository::StaticClass(), TControl::StaticClass()), true);
}  // namespace

// ---------------------------------------------------------------- styles

TcxCustomStyle::~TcxCustomStyle() { SetStyleRepository(nullptr); }

// Listeners are let go here and not in the destructor of this class, because by then the derived
// part, with its font and bitmap, is already gone.
void TcxCustomStyle::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // Each listener is unlisted before it is told, so one that does not detach
  // itself cannot keep the loop going.
  while (!FListeners.empty()) {
    IcxStyleObserver* Listener = FListeners.back();
    FListeners.pop_back();
    Listener->StyleDetached(this);
  }
}

void TcxCustomStyle::BroadcastChange() {
  // A listener may detach itself or others while it is told. Walking backwards with a second check
  // copes with that: if the call for position 2 of 3 removes two listeners, position 1 is skipped
  // and position 0 is still reached.
  for (size_t I = FListeners.size(); I-- > 0;)
    if (I < FListeners.size()) FListeners[I]->StyleModified(this);
}

// A listener is listed once however often it attaches, so a set using the style for several
// elements is told once per change. Null is ignored.
void TcxCustomStyle::AttachListener(IcxStyleObserver* Listener) {
  if (Listener && std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end())
    FListeners.push_back(Listener);
}

void TcxCustomStyle::DetachListener(IcxStyleObserver* Listener) { std::erase(FListeners, Listener); }

TComponent* TcxCustomStyle::GetParentComponent() const { return FStyleRepository; }

// During loading the call is ignored, as ReadState takes the repository from the reader's parent.
void TcxCustomStyle::SetParentComponent(TComponent* Value) {
  if (!GetComponentState().Contains(csLoading)) SetStyleRepository(dynamic_cast<TcxStyleRepository*>(Value));
}

void TcxCustomStyle::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  SetStyleRepository(dynamic_cast<TcxStyleRepository*>(Reader->GetParent()));
}

// The one place that changes the link, keeping the field and the repository's list in step. Null
// only takes the style out, which is how the destructor leaves the repository.
void TcxCustomStyle::SetStyleRepository(TcxStyleRepository* Value) {
  if (FStyleRepository == Value) return;
  if (FStyleRepository) std::erase(FStyleRepository->FStyles, this);
  FStyleRepository = Value;
  if (Value && std::find(Value->FStyles.begin(), Value->FStyles.end(), this) == Value->FStyles.end())
    Value->FStyles.push_back(this);
}

SONVELT_PUBLISHED(TcxStyle, P) {
  // Makes a test for one flag, so that a value is written only while it is assigned. V is captured
  // by value because the returned test outlives this call.
  auto Stored = [](TcxStyleValue V) { return [V](TcxStyle* S) { return S->GetAssignedValues().Contains(V); }; };
  // The names stand in the order of TcxStyleValue.
  P.Set("AssignedValues", &TcxStyle::GetAssignedValues, &TcxStyle::SetAssignedValues,
        {"svBitmap", "svColor", "svFont", "svTextColor"})
      .Default(TcxStyleValues{});
  P.Integer("Color", &TcxStyle::GetColor, &TcxStyle::SetColor)
      .Idents(ColorToIdent, IdentToColor)
      .Stored(Stored(svColor));
  P.Object("Bitmap", &TcxStyle::GetBitmap).Stored(Stored(svBitmap));
  P.Object("Font", &TcxStyle::GetFont).Stored(Stored(svFont));
  P.Integer("TextColor", &TcxStyle::GetTextColor, &TcxStyle::SetTextColor)
      .Idents(ColorToIdent, IdentToColor)
      .Stored(Stored(svTextColor));
}

// The handlers are connected after both objects have been created, so creating the font cannot
// mark svFont.
TcxStyle::TcxStyle(TComponent* AOwner) : TcxCustomStyle(AOwner), FBitmap(TBitmap::Create()), FFont(TFont::Create()) {
  FBitmap->OnChange = TNotifyEvent(this, &TcxStyle::BitmapChanged);
  FFont->OnChange = TNotifyEvent(this, &TcxStyle::FontChanged);
}

TcxStyle::~TcxStyle() {
  Free(FFont);
  Free(FBitmap);
}

// The flag follows the content: emptying the bitmap takes svBitmap away again.
void TcxStyle::BitmapChanged(TObject*) {
  if (FBitmap->GetEmpty())
    FAssignedValues.Exclude(svBitmap);
  else
    FAssignedValues.Include(svBitmap);
  BroadcastChange();
}

// A font has no empty state, so any change marks it as assigned; SetAssignedValues or ResetValues
// can clear the flag.
void TcxStyle::FontChanged(TObject*) {
  FAssignedValues.Include(svFont);
  BroadcastChange();
}

// Changes the flags alone. A colour whose flag is removed keeps its value and counts again once
// the flag returns.
void TcxStyle::SetAssignedValues(TcxStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  BroadcastChange();
}

// clDefault means no colour: setting clRed includes svColor, and setting clDefault afterwards
// excludes it.
void TcxStyle::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (Value == clDefault)
    FAssignedValues.Exclude(svColor);
  else
    FAssignedValues.Include(svColor);
  BroadcastChange();
}

void TcxStyle::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  if (Value == clDefault)
    FAssignedValues.Exclude(svTextColor);
  else
    FAssignedValues.Include(svTextColor);
  BroadcastChange();
}

// The flags must be copied last, because the setters before them change flags too: SetFont can
// mark svFont even when the source has its font unassigned. Listeners may hear several changes for
// one Assign.
void TcxStyle::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxStyle*>(Source)) {
    SetBitmap(S->GetBitmap());
    SetColor(S->GetColor());
    SetFont(S->GetFont());
    SetTextColor(S->GetTextColor());
    SetAssignedValues(S->GetAssignedValues());
    return;
  }
  TcxCustomStyle::Assign(Source);
}

// The font object keeps its settings; only its flag is cleared.
void TcxStyle::ResetValues() {
  // One broadcast for the whole reset.
  TNotifyEvent BitmapHandler = FBitmap->OnChange;
  // With the handler in place, emptying the bitmap would broadcast while the other values are
  // still the old ones.
  FBitmap->OnChange = TNotifyEvent();
  FBitmap->Assign(nullptr);
  FBitmap->OnChange = BitmapHandler;
  FAssignedValues = {};
  FColor = clDefault;
  FTextColor = clDefault;
  BroadcastChange();
}

// The inherited call has to come first, as it reads the font and sets the repository that the
// scaling needs. SetHeight runs FontChanged, which would mark svFont, hence the saved flags.
void TcxStyle::ReadState(TReader* Reader) {
  TcxCustomStyle::ReadState(Reader);
  if (GetStyleRepository()) {
    TcxStyleValues Assigned = FAssignedValues;
    FFont->SetHeight(GetStyleRepository()->ScaleToScreen(FFont->GetHeight()));
    FAssignedValues = Assigned;  // scaling is no assignment of the font
  }
}

// ---------------------------------------------------------------- style sets

TcxCustomStyles::~TcxCustomStyles() {
  // A set being destroyed signals no change: its styles and the sheet it
  // follows only let go of it.
  for (const TItem& I : FItems)
    if (I.Style) I.Style->DetachListener(this);
  if (FStyleSheet) std::erase(FStyleSheet->FFollowers, this);
}

// The pointer is handed out without AddRef, since this class does not count references.
HRESULT TcxCustomStyles::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IcxStyleObserver) {
    *ppv = static_cast<IcxStyleObserver*>(this);
    return S_OK;
  }
  return TcxInterfacedPersistent::QueryInterface(riid, ppv);
}

// The signal comes last, so a handler asking GetValue already finds the element empty. With
// entries {0, A} and {1, A}, deleting the first keeps the set listening to A and deleting the
// second detaches it.
void TcxCustomStyles::DeleteItem(int Position) {
  TItem Item = ListItemAt(FItems, Position);
  FItems.erase(FItems.begin() + Position);
  // The style keeps telling this set while another element still uses it.
  bool StillHeld = std::any_of(FItems.begin(), FItems.end(), [&](const TItem& I) { return I.Style == Item.Style; });
  if (!StillHeld && Item.Style) Item.Style->DetachListener(this);
  SignalChanged(Item.Index);
}

void TcxCustomStyles::Clear() {
  while (!FItems.empty()) DeleteItem(GetCount() - 1);
}

TcxCustomStyle* TcxCustomStyles::GetValue(int Index) const {
  for (const TItem& I : FItems)
    if (I.Index == Index) return I.Style;
  return nullptr;
}

// Keeps at most one entry per element. Replacing a style signals twice, once for the removal and
// once for the new style; setting the same style again signals nothing.
void TcxCustomStyles::SetValue(int Index, TcxCustomStyle* Style) {
  for (size_t P = 0; P < FItems.size(); ++P) {
    if (FItems[P].Index != Index) continue;
    if (FItems[P].Style == Style) return;
    DeleteItem(static_cast<int>(P));
    break;
  }
  if (!Style) return;
  FItems.push_back({Index, Style});
  Style->AttachListener(this);
  SignalChanged(Index);
}

// The indexes are gathered before anything is signalled, because a handler may change FItems. A
// style used by two elements gives two signals.
void TcxCustomStyles::StyleModified(TcxCustomStyle* Style) {
  std::vector<int> Indexes;
  for (const TItem& I : FItems)
    if (I.Style == Style) Indexes.push_back(I.Index);
  for (int Index : Indexes) SignalChanged(Index);
}

// Each DeleteItem signals, and a handler may remove further entries, so the position is checked
// again before use.
void TcxCustomStyles::StyleDetached(TcxCustomStyle* Style) {
  for (int P = GetCount() - 1; P >= 0; --P)
    if (P < GetCount() && FItems[static_cast<size_t>(P)].Style == Style) DeleteItem(P);
}

// The set's own hook runs before the sheet's followers hear of it. For a set outside a sheet the
// signal ends here.
void TcxCustomStyles::SignalChanged(int Index) {
  ValueChanged(Index);
  if (FOwningStyleSheet) FOwningStyleSheet->StyleChanged(Index);
}

// Takes over only the followed sheet; entries set element by element are not copied.
void TcxCustomStyles::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCustomStyles*>(Source)) {
    FollowStyleSheet(S->GetStyleSheet());
    return;
  }
  TcxInterfacedPersistent::Assign(Source);
}

// Null is always accepted, as it ends the following. A sheet must use exactly this set's class. If
// A's set follows B, then B's set asking to follow A walks from A to B, meets its own sheet and is
// refused. A set outside a sheet has no followers, so it cannot close a circle.
bool TcxCustomStyles::CanFollow(TcxCustomStyleSheet* Sheet) const {
  if (!Sheet) return true;
  if (Sheet == FOwningStyleSheet || Sheet->StylesClassOf().Get() != ClassType()) return false;
  if (!FOwningStyleSheet) return true;
  for (TcxCustomStyleSheet* S = Sheet; S; S = S->GetStyles()->GetStyleSheet())
    if (S == FOwningStyleSheet) return false;
  return true;
}

// Adds each element once over the whole chain: a sheet with elements 0 and 1 that follows one with
// 1 and 2 gives 0, 1, 2.
void TcxCustomStyles::CollectIndexes(TcxCustomStyleSheet* Sheet, std::vector<int>& Indexes) {
  std::vector<TcxCustomStyleSheet*> Seen;
  for (TcxCustomStyleSheet* S = Sheet; S && std::find(Seen.begin(), Seen.end(), S) == Seen.end();
       S = S->GetStyles()->GetStyleSheet()) {
    Seen.push_back(S);
    for (const TItem& I : S->GetStyles()->FItems)
      if (std::find(Indexes.begin(), Indexes.end(), I.Index) == Indexes.end()) Indexes.push_back(I.Index);
  }
}

// Elements of the old and the new sheet may both look different afterwards, so both are gathered:
// 0 and 1 before, 1 and 3 now, gives signals for 0, 1 and 3. They go out only when the link is
// complete at both ends.
void TcxCustomStyles::FollowStyleSheet(TcxCustomStyleSheet* Sheet) {
  if (Sheet == FStyleSheet || !CanFollow(Sheet)) return;
  std::vector<int> Indexes;
  if (FStyleSheet) {
    CollectIndexes(FStyleSheet, Indexes);
    std::erase(FStyleSheet->FFollowers, this);
  }
  FStyleSheet = Sheet;
  if (Sheet) {
    Sheet->FFollowers.push_back(this);
    CollectIndexes(Sheet, Indexes);
  }
  for (int Index : Indexes) SignalChanged(Index);
}

// ---------------------------------------------------------------- style sheets

SONVELT_PUBLISHED(TcxCustomStyleSheet, P) {
  P.String("Caption", &TcxCustomStyleSheet::GetCaption, &TcxCustomStyleSheet::SetCaption)
      .Stored(&TcxCustomStyleSheet::IsCaptionStored);
}

// The set is created here because StylesClassOf is virtual and a call from the constructor would
// not reach a descendant's override. Until then GetStyles returns null.
void TcxCustomStyleSheet::AfterConstruction() {
  TcxComponent::AfterConstruction();
  FBuiltIn = GetComponentState().Contains(csDesigning);
  FStyles = StylesClassOf().Create(this);
  FStyles->FOwningStyleSheet = this;
}

// FollowStyleSheet(nullptr) takes the follower off FFollowers, which ends the loop. It also reads
// this sheet's entries to signal them, so FStyles may be freed only afterwards.
TcxCustomStyleSheet::~TcxCustomStyleSheet() {
  while (!FFollowers.empty()) FFollowers.back()->FollowStyleSheet(nullptr);
  SetStyleRepository(nullptr);
  Free(FStyles);
}

// The source's caption falls back to its name, so a sheet without a caption of its own passes its
// name on.
void TcxCustomStyleSheet::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCustomStyleSheet*>(Source)) {
    SetCaption(S->GetCaption());
    FStyles->Assign(S->GetStyles());
    return;
  }
  TcxComponent::Assign(Source);
}

void TcxCustomStyleSheet::ReadState(TReader* Reader) {
  TcxComponent::ReadState(Reader);
  SetStyleRepository(dynamic_cast<TcxStyleRepository*>(Reader->GetParent()));
}

TComponent* TcxCustomStyleSheet::GetParentComponent() const { return FStyleRepository; }

void TcxCustomStyleSheet::SetParentComponent(TComponent* Value) {
  if (!GetComponentState().Contains(csLoading)) SetStyleRepository(dynamic_cast<TcxStyleRepository*>(Value));
}

void TcxCustomStyleSheet::SetStyleRepository(TcxStyleRepository* Value) {
  if (FStyleRepository == Value) return;
  if (FStyleRepository) std::erase(FStyleRepository->FStyleSheets, this);
  FStyleRepository = Value;
  if (Value && std::find(Value->FStyleSheets.begin(), Value->FStyleSheets.end(), this) == Value->FStyleSheets.end())
    Value->FStyleSheets.push_back(this);
}

std::string TcxCustomStyleSheet::GetCaption() const { return FCaption.empty() ? GetName() : FCaption; }

// A text equal to the name, ignoring case, is kept as empty: for a sheet named Sheet1, "sheet1"
// clears the field. The caption then follows later renames and is not stored.
void TcxCustomStyleSheet::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  if (CompareText(Value, GetName()) == 0)
    FCaption.clear();
  else
    FCaption = Value;
}

// Works on a copy, because a follower may leave the list while it is signalled.
void TcxCustomStyleSheet::StyleChanged(int Index) {
  std::vector<TcxCustomStyles*> Followers = FFollowers;
  for (TcxCustomStyles* F : Followers) F->SignalChanged(Index);
  UpdateFakeLinks();
}

// Lists the other owners whose styles this sheet uses, each once; styles with the sheet's own
// owner are left out. An entry's style is never null, as SetValue adds none without a style.
void TcxCustomStyleSheet::CollectFakeLinks(std::vector<TComponent*>& List) {
  if (!GetOwner()) return;
  for (int I = 0; I < FStyles->GetCount(); ++I) {
    TComponent* StyleOwner = FStyles->GetItemStyle(I)->GetOwner();
    if (StyleOwner && StyleOwner != GetOwner() && std::find(List.begin(), List.end(), StyleOwner) == List.end())
      List.push_back(StyleOwner);
  }
}

void TcxCustomStyleSheet::DefineProperties(TFiler* Filer) {
  TcxComponent::DefineProperties(Filer);
  Filer->DefineProperty("BuiltIn", Bind(this, &TcxCustomStyleSheet::ReadBuiltIn),
                        Bind(this, &TcxCustomStyleSheet::WriteBuiltIn), true);
}

void TcxCustomStyleSheet::ReadBuiltIn(TReader* Reader) { FBuiltIn = Reader->ReadBoolean(); }
void TcxCustomStyleSheet::WriteBuiltIn(TWriter* Writer) { Writer->WriteBoolean(FBuiltIn); }

// ---------------------------------------------------------------- repository

SONVELT_PUBLISHED(TcxStyleRepository, P) {
  P.Boolean("Scalable", &TcxStyleRepository::GetScalable, &TcxStyleRepository::SetScalable).Default(false);
}

// Each destructor takes its object off the list, which is what ends the loops. Styles go first, so
// they can still detach from the sheets' sets.
TcxStyleRepository::~TcxStyleRepository() {
  while (!FStyles.empty()) Free(FStyles.back());
  while (!FStyleSheets.empty()) Free(FStyleSheets.back());
}

TcxCustomStyle* TcxStyleRepository::NewStyle(TcxCustomStyleClass StyleClass) {
  return NewStyleOwnedBy(StyleClass, this);
}

// Owner and repository may differ: the repository lists the style, while GetChildren hands it out
// only when its owner is the root.
TcxCustomStyle* TcxStyleRepository::NewStyleOwnedBy(TcxCustomStyleClass StyleClass, TComponent* Owner) {
  TcxCustomStyle* Style = StyleClass.Create(Owner);
  Style->SetStyleRepository(this);
  return Style;
}

TcxCustomStyleSheet* TcxStyleRepository::NewStyleSheet(TcxCustomStyleSheetClass SheetClass) {
  return NewStyleSheetOwnedBy(SheetClass, this);
}

TcxCustomStyleSheet* TcxStyleRepository::NewStyleSheetOwnedBy(TcxCustomStyleSheetClass SheetClass, TComponent* Owner) {
  TcxCustomStyleSheet* Sheet = SheetClass.Create(Owner);
  Sheet->SetStyleRepository(this);
  return Sheet;
}

// Iterates over copies, so Proc may change the lists.
void TcxStyleRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TcxCustomStyle* S : std::vector<TcxCustomStyle*>(FStyles))
    if (S->GetOwner() == Root) Proc(S);
  for (TcxCustomStyleSheet* S : std::vector<TcxCustomStyleSheet*>(FStyleSheets))
    if (S->GetOwner() == Root) Proc(S);
}

// At a stored 96 and a screen of 144, a height of -12 becomes -12 * 144 / 96 = -18. Without a
// stored resolution (0) the value comes back unchanged.
int TcxStyleRepository::ScaleToScreen(int Value) const {
  int Screen = ScreenPixelsPerInch();
  if (!FScalable || FPixelsPerInch == 0 || FPixelsPerInch == Screen) return Value;
  return MulDiv(Value, Screen, FPixelsPerInch);
}

void TcxStyleRepository::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty("PixelsPerInch", Bind(this, &TcxStyleRepository::ReadPixelsPerInch),
                        Bind(this, &TcxStyleRepository::WritePixelsPerInch), Filer->GetAncestor() == nullptr);
}

void TcxStyleRepository::ReadPixelsPerInch(TReader* Reader) { FPixelsPerInch = Reader->ReadInteger(); }
// Writes the screen's resolution and not the one read, because ReadState has already scaled the
// font heights to this screen.
void TcxStyleRepository::WritePixelsPerInch(TWriter* Writer) { Writer->WriteInteger(ScreenPixelsPerInch()); }
