// The layout store: the user's arrangement of bars, their links and the usage
// counts, in an INI store (a file or the application's stream), under a registry
// key, and in the in-memory copy taken after loading that resets bars and usage.
#include <memory>

#include "framework/Form.h"
#include "framework/IniFiles.h"
#include "framework/RegistryIniFile.h"
#include "framework/Screen.h"
#include "framework/Streams.h"
#include "framework/StringLists.h"
#include "framework/StringUtils.h"
#include "framework/Writer.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"

namespace {
constexpr int LayoutVersion = 42;

// In an INI store, manager BarManager1 on Form1 has the section Form1.BarManager1.Main. In the
// registry the base itself is the section.
std::string ManagerSection(const std::string& Base, bool Registry) { return Registry ? Base : Base + "Main"; }

// The owner path of a component, each name followed by ".", up to and including
// the first form or an owner without a name.
std::string OwnerPath(const TComponent* Component) {
  std::string Path;
  // Works outwards and puts each name in front: a component in Frame1 on Form1 gives
  // "Form1.Frame1.". Stopping at the form keeps the form's own owner out of the path.
  for (TComponent* Owner = Component->GetOwner(); Owner && !Owner->GetName().empty(); Owner = Owner->GetOwner()) {
    Path = Owner->GetName() + "." + Path;
    if (dynamic_cast<TCustomForm*>(Owner)) break;
  }
  return Path;
}

void FireIniHandlers(TcxEventHandlerCollection* Handlers, TdxBarManager* Manager, TCustomIniFile* Store,
                     const std::string& Base, bool Registry) {
  TdxBarIniFileEventData Data{Store, Base, LayoutDelimiter(Registry), Registry};
  Handlers->FireAll(Manager, &Data);
}
}  // namespace

std::string TdxBarManager::IniLayoutBase() const {
  if (GetName().empty()) return OwnerPath(this);
  return OwnerPath(this) + GetName() + ".";
}

// A missing or unnamed site gives an empty path, which ResolveDockControlPath turns back into
// null.
std::string TdxBarManager::DockControlPath(TdxDockControl* Site) const {
  if (!Site || Site->GetName().empty()) return std::string();
  return OwnerPath(Site) + Site->GetName();
}

TdxBarDockControl* TdxBarManager::ResolveDockControlPath(const std::string& Path) const {
  if (Path.empty()) return nullptr;
  // "Form1.Frame1.Dock1" is split into the form Form1 and the rest "Frame1.Dock1". A path without
  // a dot is looked up directly under the manager's owner.
  auto Dot = Path.find('.');
  std::string First = Dot == std::string::npos ? std::string() : Path.substr(0, Dot);
  std::string Rest = Dot == std::string::npos ? Path : Path.substr(Dot + 1);
  TComponent* Root = GetOwner();
  if (!First.empty()) {
    // A stored path names its form first; the manager's own form or one of the screen's.
    TCustomForm* Form = OwnerTopForm();
    // The manager's own form is tried first, so it wins over another open form of the same name.
    if (!(Form && SameText(Form->GetName(), First))) {
      Root = nullptr;
      for (int I = 0; Screen && I < Screen->GetFormCount() && !Root; ++I)
        if (SameText(Screen->GetForms(I)->GetName(), First)) Root = Screen->GetForms(I);
    } else {
      Root = Form;
    }
  }
  // An unknown form, a component that is not found and one of another type all give null.
  return Root ? dynamic_cast<TdxBarDockControl*>(FindNestedComponent(Root, Rest)) : nullptr;
}

void TdxBarManager::EraseLayout(TCustomIniFile* Store, const std::string& Base, bool Registry) {
  auto Sections = std::unique_ptr<TStringList>(TStringList::Create());
  Store->ReadSections(Sections.get());
  for (int I = 0; I < Sections->GetCount(); ++I) {
    const std::string& S = Sections->GetStrings(I);
    // The base ends in a dot, so erasing "Form1.BarManager1." does not touch the sections of
    // BarManager10. For the registry the base is empty and matches every section under the key.
    if (S.compare(0, Base.size(), Base) == 0) Store->EraseSection(S);
  }
  // The manager's own values lie directly in the registry key and not in a section below it, so
  // they are deleted one by one.
  if (Registry) {
    auto Names = std::unique_ptr<TStringList>(TStringList::Create());
    Store->ReadSection(Base, Names.get());
    for (int I = 0; I < Names->GetCount(); ++I) Store->DeleteKey(Base, Names->GetStrings(I));
  }
}

void TdxBarManager::WriteLayout(TCustomIniFile* Store, const std::string& Base, bool Registry) {
  // Old sections go first; otherwise those of bars that no longer exist would stay behind in the
  // store.
  EraseLayout(Store, Base, Registry);
  std::string Main = ManagerSection(Base, Registry);
  Store->WriteInteger(Main, "Version", LayoutVersion);
  // ReadLayout skips these two values under the same condition, so both sides must be changed
  // together.
  if (GetEffectiveStyle() != bmsStandard) {
    Store->WriteBool(Main, "MenusShowRecentItemsFirst", FMenusShowRecentItemsFirst);
    Store->WriteBool(Main, "ShowFullMenusAfterDelay", FShowFullMenusAfterDelay);
  }
  Store->WriteBool(Main, "LargeIcons", GetLargeIcons());
  Store->WriteInteger(Main, "MenuAnimations", FMenuAnimations);
  Store->WriteBool(Main, "ShowHint", FShowHint);
  Store->WriteBool(Main, "ShowShortCutInHint", FShowShortCutInHint);
  Store->WriteInteger(Main, "BarCount", FBars->NumberOfItems());
  for (int I = 0; I < FBars->NumberOfItems(); ++I) FBars->GetBar(I)->SaveLayout(Store, Base, Registry, I);
  std::string Items = Base + "Items";
  Store->WriteInteger(Items, "ItemCount", ItemCount());
  // Notes which items exist at the time of saving, so that ReadLayout can tell the ones added
  // later.
  for (int I = 0; I < ItemCount(); ++I) Store->WriteBool(Items, ItemByIndex(I)->GetName(), true);
  for (int I = 0; I < ItemCount(); ++I) ItemByIndex(I)->SaveLinks(Store, Base, Registry);
  // Comes last, so that what the handlers write is not erased above and is still in the store when
  // the caller saves it to the file or stream.
  FireIniHandlers(FWriteIniHandlers.get(), this, Store, Base, Registry);
}

void TdxBarManager::ReadLayout(TCustomIniFile* Store, const std::string& Base, bool Registry) {
  LockBarsUpdate();
  try {
    std::string Main = ManagerSection(Base, Registry);
    if (GetEffectiveStyle() != bmsStandard) {
      // Here and below the current value is the default, so a key missing from the store changes
      // nothing.
      SetMenusShowRecentItemsFirst(Store->ReadBool(Main, "MenusShowRecentItemsFirst", FMenusShowRecentItemsFirst));
      SetShowFullMenusAfterDelay(Store->ReadBool(Main, "ShowFullMenusAfterDelay", FShowFullMenusAfterDelay));
    }
    SetLargeIcons(Store->ReadBool(Main, "LargeIcons", GetLargeIcons()));
    int Animation = Store->ReadInteger(Main, "MenuAnimations", FMenuAnimations);
    // A stored number outside the enumeration is ignored instead of being cast.
    if (Animation >= maNone && Animation <= maFade) SetMenuAnimations(static_cast<TdxBarMenuAnimations>(Animation));
    SetShowHint(Store->ReadBool(Main, "ShowHint", FShowHint));
    SetShowShortCutInHint(Store->ReadBool(Main, "ShowShortCutInHint", FShowShortCutInHint));
    int BarCount = Store->ReadInteger(Main, "BarCount", 0);
    std::string Items = Base + "Items";
    // The default of -1 tells a store without an item list from one that lists 0 items. With A and
    // B stored and A, B and C present, FNewItems holds C. It exists just while the bars and links
    // below are loaded, and is dropped on both ways out.
    int StoredItems = Store->ReadInteger(Items, "ItemCount", -1);
    if (StoredItems >= 0) {
      FNewItems.reset(TStringList::Create());
      for (int I = 0; I < ItemCount(); ++I)
        if (!Store->ReadBool(Items, ItemByIndex(I)->GetName(), false)) FNewItems->Add(ItemByIndex(I)->GetName());
    }
    // A store without bars leaves the present bars as they are, neither hidden nor taken from
    // their rows.
    if (BarCount > 0) {
      // Out of their rows too: each bar then finds its stored row, not one that
      // another bar's old row shifted to.
      for (int I = 0; I < FBars->NumberOfItems(); ++I) {
        TdxBar* Bar = FBars->GetBar(I);
        Bar->SetVisible(false);
        Bar->RemoveFromDockRow(true);
      }
      for (int N = 0; N < BarCount; ++N) {
        // Bars are matched by position. With 3 stored and 2 present, a third is added; with 2
        // stored and 3 present, the third is not loaded and stays hidden.
        TdxBar* Bar = N < FBars->NumberOfItems() ? FBars->GetBar(N) : FBars->Add();
        Bar->LoadLayout(Store, Base, true, Registry, N);
      }
    }
    for (int I = 0; I < ItemCount(); ++I) ItemByIndex(I)->LoadLinks(Store, Base, Registry);
  } catch (...) {
    FNewItems.reset();
    UnlockBarsUpdate();
    throw;
  }
  FNewItems.reset();
  UnlockBarsUpdate();
  // The handlers run after the lock is released, and not at all if reading failed.
  FireIniHandlers(FReadIniHandlers.get(), this, Store, Base, Registry);
}

namespace {
// Software\App becomes \Software\App\, and a path that has both backslashes is unchanged. An empty
// path stays empty, which makes the callers return without opening a key.
std::string NormalisedRegistryPath(std::string Path) {
  if (Path.empty()) return Path;
  if (Path.front() != '\\') Path = "\\" + Path;
  if (Path.back() != '\\') Path += "\\";
  return Path;
}
}  // namespace

// The registry store opens its key at the path, so its sections are named
// relative to it: the manager's values sit in the key itself.
void TdxBarManager::ReadLayoutFromRegistry(std::string Path) {
  Path = NormalisedRegistryPath(Path);
  if (Path.empty()) return;
  auto Store = std::unique_ptr<TRegistryIniFile>(TRegistryIniFile::Create(Path));
  ReadLayout(Store.get(), std::string(), true);
}

void TdxBarManager::SaveLayoutToRegistry(std::string Path) {
  Path = NormalisedRegistryPath(Path);
  if (Path.empty()) return;
  auto Store = std::unique_ptr<TRegistryIniFile>(TRegistryIniFile::Create(Path));
  WriteLayout(Store.get(), std::string(), true);
}

void TdxBarManager::ReadLayoutFromIniFile(const std::string& FileName) {
  if (FileName.empty() && !FIniStream) return;
  // A stream takes precedence over the file name, and is read from its start wherever its position
  // was.
  auto Store = std::unique_ptr<TMemIniFile>(TMemIniFile::Create(FIniStream ? std::string() : FileName));
  if (FIniStream) {
    auto Lines = std::unique_ptr<TStringList>(TStringList::Create());
    FIniStream->SetPosition(0);
    Lines->LoadFromStream(FIniStream);
    Store->SetStrings(Lines.get());
  }
  ReadLayout(Store.get(), IniLayoutBase(), false);
}

void TdxBarManager::SaveLayoutToIniFile(const std::string& FileName) {
  if (FileName.empty() && !FIniStream) return;
  auto Store = std::unique_ptr<TMemIniFile>(TMemIniFile::Create(FIniStream ? std::string() : FileName));
  WriteLayout(Store.get(), IniLayoutBase(), false);
  if (FIniStream) {
    auto Lines = std::unique_ptr<TStringList>(TStringList::Create());
    Store->GetStrings(Lines.get());
    // Emptied first, so that a shorter layout does not leave the end of the previous one behind
    // it.
    FIniStream->SetSize(0);
    Lines->SaveToStream(FIniStream);
  } else {
    Store->UpdateFile();
  }
}

void TdxBarManager::SaveInitialState() {
  // Without a store for the saved state nothing is kept, and ResetUsageData then does nothing
  // either.
  if (!FSavedState) return;
  FInternalState |= bmsfSavingInitialState;
  try {
    FSavedState->Clear();
    WriteLayout(FSavedState.get(), IniLayoutBase(), false);
  } catch (...) {
    FInternalState &= ~bmsfSavingInitialState;
    throw;
  }
  FInternalState &= ~bmsfSavingInitialState;
}

// Bars are found by caption, because their positions may have changed since the copy was taken.
// The comparison is exact, the first match wins, and -1 means the copy has no such bar.
int TdxBarManager::SavedBarIndexByCaption(const std::string& Caption) const {
  if (!FSavedState) return -1;
  std::string Base = IniLayoutBase();
  int Count = FSavedState->ReadInteger(ManagerSection(Base, false), "BarCount", 0);
  for (int N = 0; N < Count; ++N)
    if (FSavedState->ReadString(TdxBar::LayoutSectionName(Base, N), "Caption", "") == Caption) return N;
  return -1;
}

void TdxBarManager::ResetUsageData() {
  if (!FSavedState) return;
  std::string Base = IniLayoutBase();
  LockBarsUpdate();
  try {
    for (int I = 0; I < ItemCount(); ++I) ItemByIndex(I)->LoadUsage(FSavedState.get(), Base);
    for (int I = 0; I < FBars->NumberOfItems(); ++I) {
      TdxBar* Bar = FBars->GetBar(I);
      int N = SavedBarIndexByCaption(Bar->GetCaption());
      // A bar without a counterpart in the copy, such as one the user created, keeps its usage
      // counts.
      if (N >= 0) Bar->LoadUsage(FSavedState.get(), Base, N);
    }
  } catch (...) {
    UnlockBarsUpdate();
    throw;
  }
  UnlockBarsUpdate();
}
