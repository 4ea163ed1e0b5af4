// The main window's commands: the actions with their handlers, the plain popup
// menu that calls them, and the recent-files entries of the File menu. The menu bar
// and the toolbars are the bar manager's (form text "MainBars").
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "framework/Action.h"
#include "framework/Exceptions.h"
#include "framework/FileUtils.h"
#include "framework/Menus.h"
#include "framework/StringLists.h"
#include "framework/StringUtils.h"
#include "suite/bars/BarMRUListItem.h"
#include "suite/bars/BarManager.h"

namespace {

// A menu written as rows: an action name, "-" for a separator, ">Caption" opening a
// sub-menu and "<" closing it.
using TMenuRows = std::vector<std::string_view>;

// Each plain name must be an action's name without its "Action" prefix, exactly as the action list
// spells it, because Fill looks it up with at() and an unknown name throws std::out_of_range.
// Every ">" row needs a "<" of its own further down, or the rows after it land in the wrong
// sub-menu. No row may be empty, since Fill reads its first character.
const TMenuRows ContextMenuRows = {"Undo",
                                   "-",
                                   "Cut",
                                   "Copy",
                                   "Paste",
                                   "PasteMix",
                                   "Delete",
                                   "-",
                                   "SelectAll",
                                   "SelectToStart",
                                   "SelectToEnd",
                                   "SelectSpecifiedTime",
                                   "-",
                                   "MixFile",
                                   "-",
                                   "Trim",
                                   "TrimStart",
                                   "TrimEnd",
                                   "SplitIntoTwo",
                                   "-",
                                   "SilenceSelect",
                                   "SaveSelect",
                                   ">Insert Silence...",
                                   "InsertSilenceBegin",
                                   "InsertSilenceCurrent",
                                   "InsertSilenceEnd",
                                   "<",
                                   ">Insert File...",
                                   "InsertFileBegin",
                                   "InsertFileCurrent",
                                   "InsertFileEnd",
                                   "<",
                                   "-",
                                   "CopyToNew",
                                   "-",
                                   ">Effects",
                                   "Amplify",
                                   "Normalize",
                                   "HighPass",
                                   "Equalizer",
                                   "Echo",
                                   "Reverb",
                                   "Reverse",
                                   "-",
                                   "FadeIn",
                                   "FadeOut",
                                   "FadeOutAndTrim",
                                   "Envelope",
                                   "-",
                                   "NoiseReduction",
                                   "-",
                                   "SpeedChange",
                                   "PitchChange",
                                   "<",
                                   "-",
                                   "SetBookmark",
                                   "AddRegion"};

}  // namespace

// Creates the actions first and then gives them their handlers, as both the table and the Bind
// methods work through the Action members that the macro fills. CreateMenus copies the same
// pointers, so it has to run after this.
void TMainForm::CreateActions() {
  ActionList = TActionList::Create(this);
  ActionList->OnUpdate = Bind(this, &TMainForm::ActionListUpdate);
  int NextImage = 0;
  // Captures by reference, so that NextImage carries on counting from one action to the next.
  auto Make = [&](const char* Name, const char* Caption, const char* Keys, const char* Category, bool Pictured) {
    TAction* A = TAction::Create(this);
    // The component name matches the member name: the row Undo gives ActionUndo in both places.
    A->SetName(std::string("Action") + Name);
    A->SetActionList(ActionList);
    A->SetCaption(Caption);
    A->SetHint(StripHotkey(Caption));
    A->SetShortCut(TextToShortCut(Keys));
    A->SetCategory(Category);
    // Commands whose handlers come later still show; the rules decide their state.
    A->SetDisableIfNoHandler(false);
    // Only pictured actions take a number, in the order of the list. Rows that are pictured,
    // plain, pictured get 0, -1, 1, so the image list must follow the same order, and a pictured
    // action put in the middle moves the index of every pictured one after it.
    A->SetImageIndex(Pictured ? NextImage++ : -1);
    return A;
  };
// One row of the list supplies both the member to assign and, through #Name, the text of its name,
// so the two can't drift apart.
#define SONVELT_MAKE_ACTION(Name, Caption, Keys, Category, Pictured) \
  Action##Name = Make(#Name, Caption, Keys, Category, Pictured);
  SONVELT_MAIN_ACTIONS(SONVELT_MAKE_ACTION)
#undef SONVELT_MAKE_ACTION
  ActionShowCommandBar->SetGroupIndex(1);
  // Left and right share one group because they are alternatives to each other; the command bar's
  // own switch stays out of it in group 1.
  ActionBarOntheLeft->SetGroupIndex(2);
  ActionBarOntheRight->SetGroupIndex(2);

  // The pairs copy the pointers as they are now, so this table has to stand below the macro that
  // fills them. Actions not listed here, such as ActionFrequencyAnalysis, get their handler from
  // one of the Bind methods further down.
  const std::pair<TAction*, void (TMainForm::*)(TObject*)> Handlers[] = {
      {ActionNewFile, &TMainForm::ActionNewFileExecute},
      {ActionOpenFile, &TMainForm::ActionOpenFileExecute},
      {ActionLoadCD, &TMainForm::ActionLoadCDExecute},
      {ActionSaveFile, &TMainForm::ActionSaveFileExecute},
      {ActionSaveAs, &TMainForm::ActionSaveAsExecute},
      {ActionCloseFile, &TMainForm::ActionCloseFileExecute},
      {ActionCopyAllToCD, &TMainForm::DoNothingExecute},
      {ActionExit, &TMainForm::ActionExitExecute},
      {ActionSaveSelect, &TMainForm::ActionSaveSelectExecute},
      {ActionAutoTrim, &TMainForm::DoNothingExecute},
      {ActionAutoSplit, &TMainForm::DoNothingExecute},
      {ActionMarkFirstPosition, &TMainForm::DoNothingExecute},
      {ActionMarkSecondPosition, &TMainForm::DoNothingExecute},
      {ActionRecallMarkSelection, &TMainForm::DoNothingExecute},
      {ActionSpeedPitchChange, &TMainForm::DoNothingExecute},
      {ActionPlay, &TMainForm::ActionPlayExecute},
      {ActionLoopPlay, &TMainForm::ActionLoopPlayExecute},
      {ActionPause, &TMainForm::ActionPauseExecute},
      {ActionStop, &TMainForm::ActionStopExecute},
      {ActionStart, &TMainForm::ActionStartExecute},
      {ActionRewind, &TMainForm::ActionRewindExecute},
      {ActionForword, &TMainForm::ActionForwordExecute},
      {ActionEnd, &TMainForm::ActionEndExecute},
      {ActionPlayAndPause, &TMainForm::ActionPlayAndPauseExecute},
      {ActionShowCommandBar, &TMainForm::ActionShowCommandBarExecute},
      {ActionBarOntheLeft, &TMainForm::ActionBarOntheLeftExecute},
      {ActionBarOntheRight, &TMainForm::ActionBarOntheRightExecute},
      {ActionShowMainToolbar, &TMainForm::ActionShowMainToolbarExecute},
      {ActionShowEffectsToolbar, &TMainForm::ActionShowEffectsToolbarExecute},
      {ActionCascade, &TMainForm::ActionCascadeExecute},
      {ActionTileHorizontal, &TMainForm::ActionTileHorizontalExecute},
      {ActionTileVertical, &TMainForm::ActionTileVerticalExecute},
      {ActionArrangeIcons, &TMainForm::ActionArrangeIconsExecute},
      {ActionCloseAll, &TMainForm::ActionCloseAllExecute},
      {ActionZoomIn, &TMainForm::ActionZoomInExecute},
      {ActionZoomOut, &TMainForm::ActionZoomOutExecute},
      {ActionZoomToSelection, &TMainForm::ActionZoomToSelectionExecute},
      {ActionZoomFull, &TMainForm::ActionZoomFullExecute},
      {ActionHelp, &TMainForm::ActionHelpExecute},
      {ActionHomePage, &TMainForm::ActionHomePageExecute},
      {ActionTechnicalSupport, &TMainForm::ActionTechnicalSupportExecute},
      {ActionRelatedSoftware, &TMainForm::ActionRelatedSoftwareExecute},
      {ActionAbout, &TMainForm::ActionAboutExecute},
  };
  for (const auto& [Action, Handler] : Handlers) Action->OnExecute = TNotifyEvent(this, Handler);
  // These assign OnExecute directly on the actions, so they too need them created. They run after
  // the table, so a handler set here would replace one set there for the same action.
  BindEditCommands();
  BindMarkerCommands();
  BindToolCommands();
  BindEffectCommands();
  BindSpeechCommands();
  BindRecordCommand();
  BindAnalysisCommands();
}

namespace {

// Builds the waveform's context menu. Each entry is linked to its action, which
// gives it its caption, shortcut, picture, enabling and command: the menu offers
// what the menu bar, the toolbars and the keys offer, by the same rules.
struct TMenuBuilder {
  TMainForm* Form;
  // The keys are views of the string literals made by #Name, which live as long as the program, so
  // the map needs no copies of the text.
  std::map<std::string_view, TAction*> Actions;

  TMenuItem* EntryOf(TAction* A) {
    TMenuItem* Item = TMenuItem::Create(Form);
    Item->SetAction(A);
    return Item;
  }

  // The top of the stack is the menu that receives the next row. ">Effects" adds an item to Parent
  // and pushes it, "Amplify" then goes under Effects, and "<" pops back to Parent. Parent itself
  // must stay on the stack, so there may never be more "<" than ">" rows before any point.
  void Fill(TMenuItem* Parent, const TMenuRows& Rows) {
    std::vector<TMenuItem*> Stack{Parent};
    for (std::string_view Row : Rows) {
      if (Row == "<") {
        Stack.pop_back();
        continue;
      }
      TMenuItem* Item = nullptr;
      if (Row == "-" || Row.front() == '>') {
        Item = TMenuItem::Create(Form);
        Item->SetCaption(Row == "-" ? std::string("-") : std::string(Row.substr(1)));
      } else {
        Item = EntryOf(Actions.at(Row));
      }
      // Added before it is pushed: the other way round, a sub-menu would be added to itself
      // instead of to the menu around it.
      Stack.back()->Add(Item);
      if (Row.front() == '>') Stack.push_back(Item);
    }
  }
};

}  // namespace

void TMainForm::CreateMenus() {
  TMenuBuilder B{this, {}};
// Maps the whole action list and not just the names in use, so a new row in ContextMenuRows needs
// no change here.
#define SONVELT_MAP_ACTION(Name, Caption, Keys, Category, Pictured) B.Actions[#Name] = Action##Name;
  SONVELT_MAIN_ACTIONS(SONVELT_MAP_ACTION)
#undef SONVELT_MAP_ACTION
  PopupMenu = TPopupMenu::Create(this);
  B.Fill(PopupMenu->GetItems(), ContextMenuRows);
}

// Doubles each ampersand, since a menu takes a single one as the mark of a hotkey letter: "Rock &
// Roll.wav" becomes "Rock && Roll.wav" and shows with one.
std::string TMainForm::LiteralMenuText(const std::string& Text) {
  std::string Result;
  for (char C : Text) {
    if (C == '&') Result += '&';
    Result += C;
  }
  return Result;
}

// Returns a copy with the newest file first, so a caller can go through it while the list itself
// changes.
std::vector<std::string> TMainForm::RecentFiles() const {
  TStringList* Entries = dxBarMRUFiles->GetItems();
  std::vector<std::string> Paths;
  for (int I = 0; I < Entries->GetCount(); ++I) Paths.push_back(Entries->GetStrings(I));
  return Paths;
}

void TMainForm::AddRecentFile(const std::string& Path) {
  TStringList* Entries = dxBarMRUFiles->GetItems();
  // Opening the newest entry again, spelt as it stands, changes nothing.
  bool OnTop = Entries->GetCount() > 0 && Entries->GetStrings(0) == Path;
  // The top entry must match to the letter, but the rest are compared without regard to case. With
  // "C:\a.wav" on top and "c:\A.WAV" below it, OnTop turns false and the list is rebuilt around
  // the new entry. An empty list also falls through to the adding.
  for (int I = 1; OnTop && I < Entries->GetCount(); ++I) OnTop = !AnsiSameText(Entries->GetStrings(I), Path);
  if (OnTop) return;
  // Taken out first, so that the entry shows the letter case of this open.
  dxBarMRUFiles->RemoveEntry(Path);
  dxBarMRUFiles->AddToTop(Path);
}

// Without a saved file the list stays as it is. UserDataFolder is joined to the name with nothing
// between, so it must end in a separator. Unusable entries are deleted from the last to the first,
// so that a deletion doesn't shift those still to be checked.
void TMainForm::LoadRecentFiles() {
  const std::string FileName = GlobalVarsRecord->UserDataFolder + "MRUList";
  if (!FileExists(FileName)) return;
  TStringList* Entries = dxBarMRUFiles->GetItems();
  try {
    Entries->LoadFromFile(FileName);
  } catch (const Exception&) {
    // An unreadable list starts the program without recent files.
    Entries->Clear();
  }
  // A line that can name no file (blank, damaged to thousands of characters)
  // would only give a box wider than the screen when clicked.
  for (int I = Entries->GetCount() - 1; I >= 0; --I)
    if (!IsUsablePath(Entries->GetStrings(I))) Entries->Delete(I);
}

// Writes to the same path that LoadRecentFiles reads, so a change of name or folder has to be made
// in both. An exception from the saving goes on to the caller.
void TMainForm::SaveRecentFiles() const {
  dxBarMRUFiles->GetItems()->SaveToFile(GlobalVarsRecord->UserDataFolder + "MRUList");
}

void TMainForm::dxBarMRUFilesClick(TObject* Sender) {
  TStringList* Entries = dxBarMRUFiles->GetItems();
  const int Index = dxBarMRUFiles->GetItemIndex();
  // The item index can be -1 or past the end when no entry was clicked, and neither may reach
  // GetStrings.
  if (Index < 0 || Index >= Entries->GetCount()) return;
  // The item takes the clicked entry out after this handler; the open, which
  // puts the file back on top, runs once the click is done.
  FPendingRecentFile = Entries->GetStrings(Index);
  // Posting returns at once and leaves the message in the queue until the click has been handled.
  // The path is kept instead of the index because the index goes stale: with A, B, C and a click
  // on B, index 1 means C once B is taken out.
  PostMessageW(GetHandle(), WM_OPENRECENT, 0, 0);
}
