// Creation, start-up, the message hook, closing, and the view, window and help
// commands of the main window.
#include "app/MainForm.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <utility>
#include <vector>

#include "app/BatchWorkFolder.h"
#include "app/BookmarkForm.h"
#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/FileNames.h"
#include "app/FontReplacement.h"
#include "app/GlobalVars.h"
#include "app/HelpViewer.h"
#include "app/LeftTakes.h"
#include "app/RegionForm.h"
#include "app/SettingsStorage.h"
#include "app/ShellFolders.h"
#include "app/ShellVerb.h"
#include "app/SplashForm.h"
#include "app/dialogs/AboutForm.h"
#include "app/dialogs/FreAnalysisForm.h"
#include "engine/document/AudioEditorOperation.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/FileUtils.h"
#include "framework/Label.h"
#include "framework/Menus.h"
#include "framework/ModalWindows.h"
#include "framework/RangeControls.h"
#include "framework/Screen.h"
#include "framework/StartupTrace.h"
#include "framework/StringLists.h"
#include "framework/Timer.h"
#include "skins/ImageSlider.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarSubItems.h"

TMainForm* MainFormInstance = nullptr;

namespace {

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> Args;
  for (int I = 1; I <= ParamCount(); ++I) Args.push_back(ParamStr(I));
  return Args;
}

}  // namespace

TMainForm::TMainForm(TComponent* AOwner) : TProgramForm(AOwner) {
  MainFormInstance = this;
  EffectPreviewService = this;
  TMainForm::SetName("MainForm");
  SetCaption("Sonvelt");
  SetFormStyle(fsMDIForm);
  TMainForm::SetBounds(0, 0, 900, 620);
  SetShowHint(true);

  CreateActions();
  TraceStartup("main: actions");
  CreateMenus();
  TraceStartup("main: menus");
  CreateBottomPanel();
  TraceStartup("main: bottom panel");
  CreateServers();
  TraceStartup("main: servers");

  TimerRewind = TTimer::Create(this);
  TimerRewind->SetInterval(10);
  TimerRewind->SetEnabled(false);
  TimerRewind->OnTimer = Bind(this, &TMainForm::TimerRewindTimer);
  TimerForword = TTimer::Create(this);
  TimerForword->SetInterval(10);
  TimerForword->SetEnabled(false);
  TimerForword->OnTimer = Bind(this, &TMainForm::TimerForwordTimer);
  TimerSplash = TTimer::Create(this);
  TimerSplash->SetInterval(1000);
  TimerSplash->SetEnabled(false);
  TimerSplash->OnTimer = Bind(this, &TMainForm::TimerSplashTimer);

  StartupArgs = CommandLineArguments();
  OnCreate = Bind(this, &TMainForm::FormCreate);
  OnCloseQuery = Bind(this, &TMainForm::FormCloseQuery);
  OnClose = Bind(this, &TMainForm::FormClose);
  OnDestroy = Bind(this, &TMainForm::FormDestroy);
}

void TMainForm::BeforeDestruction() {
  // Documents that go while this window is taken down have nothing to report to.
  if (MainFormInstance == this) MainFormInstance = nullptr;
  if (EffectPreviewService == this) EffectPreviewService = nullptr;
  TForm::BeforeDestruction();
}

TMainForm::~TMainForm() {
  if (Application && Application->OnMessage == Bind(this, &TMainForm::AppMessageHook)) Application->OnMessage = nullptr;
  if (MainFormInstance == this) MainFormInstance = nullptr;
  if (EffectPreviewService == this) EffectPreviewService = nullptr;
}

void TMainForm::FormCreate(TObject*) {
  Application->OnMessage = Bind(this, &TMainForm::AppMessageHook);
  DragAcceptFiles(GetHandle(), TRUE);
  // User data folder, temporary folder, music folder and every default.
  InitGlobalVarsDefaults();
  RemoveLeftTakes();
  RemoveLeftWorkFolders();
  TGlobalVars& G = *GlobalVarsRecord;
  if (!LoadSettings(&FSettingsNotice)) {
    SetTop((Screen->GetHeight() - GetHeight()) / 2);
    SetLeft((Screen->GetWidth() - GetWidth()) / 2);
  }
  // After the stored settings, so that a stored "off" is honoured at every start.
  UpdateExplorerVerbs();
  LoadRecentFiles();
  GetConstraints()->SetMinWidth(740);
  GetConstraints()->SetMinHeight(450);
  TimerRewind->SetEnabled(false);
  TimerForword->SetEnabled(false);
  ClipboardHasData = false;
  ClipboardLength = 0;
  LayoutVolumeControls();
  SetVolumeSliderValue(G.DeviceOutputVolume);
  ::ApplyHintFont(this);
  ApplyHintFont(Screen->GetHintFont()->GetName());
  SetCommandBarButtons(G.ShowCommandBar, G.CommandBarOnTheLeft);
  LoadFormPlacement("FormPos", this);
  PostMessageW(GetHandle(), WM_STARTUP, 0, 0);
  TraceStartup("main: creation handler");
}

void TMainForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_STARTUP:
      WMStartup();
      return;
    case WM_OPENRECENT:
      if (!FPendingRecentFile.empty()) RecentFileClick(std::exchange(FPendingRecentFile, std::string()));
      return;
    case WM_DROPFILES:
      WMDropFiles(reinterpret_cast<HDROP>(Message.WParam));
      return;
    case WM_QUERYENDSESSION:
      Message.Result = QueryEndSession() ? TRUE : FALSE;
      return;
    case WM_ENDSESSION:
      if (Message.WParam)
        EndSession();
      else
        EndRefused();
      return;
    case CM_ENABLEDCHANGED:
      // A long operation disables the main window and enables it again. Input
      // stops at the window; its controls keep their own state and look, so
      // they are not told and not repainted, twice per operation.
      if (HandleAllocated()) EnableWindow(GetHandle(), GetEnabled());
      return;
    default:
      TForm::Dispatch(Message);
  }
}

void TMainForm::WMStartup() {
  TraceStartup("0x401 received");
  Show();
  TraceStartup("main window shown");
  TimerSplash->SetEnabled(true);
  if (!FSettingsNotice.empty()) {
    // The commands show their state behind the box, as they will after it.
    Application->UpdateActions();
    AskUser(std::exchange(FSettingsNotice, std::string()), MB_OK | MB_ICONWARNING);
  }
  if (StartupArgs.empty()) return;
  const std::string& Path = StartupArgs.front();
  if (FileExists(Path) && IsSupportedAudioExt(ExtractFileExt(Path))) OpenDocument(Path);
}

void TMainForm::TimerSplashTimer(TObject*) {
  TimerSplash->SetEnabled(false);
  if (SplashFormInstance) {
    SplashFormInstance->Hide();
    FreeAndNil(SplashFormInstance);
  }
}

// A left double click passes: the control's own double click selects the whole file.
void TMainForm::AppMessageHook(MSG& Msg, bool& Handled) {
  if (Msg.message != WM_RBUTTONDOWN && Msg.message != WM_RBUTTONUP) return;
  TAudioEditor2* Editor = ActiveEditor();
  if (!Editor || !Editor->HandleAllocated() || Msg.hwnd != Editor->GetHandle()) return;
  Handled = true;
  if (Msg.message == WM_RBUTTONUP) {
    POINT P;
    GetCursorPos(&P);
    PopupContextMenu(P.x, P.y);
  }
}

void TMainForm::PopupContextMenu(int X, int Y) { PopupMenu->Popup(X, Y); }

void TMainForm::UpdateExplorerVerbs() {
  const std::string Program = ProgramPath();
  for (const std::string& Ext : SupportedAudioExts()) {
    if (GlobalVarsRecord->OP_AddToExplorer)
      AddShellVerb(Program, "Edit with Sonvelt", Ext);
    else
      RemoveShellVerb("Edit with Sonvelt", Ext);
  }
}

void TMainForm::FormCloseQuery(TObject*, bool& CanClose) {
  // Asked after the documents: with none open, the program's close still waits
  // for running work.
  RequireNoWorkRunning();
  CanClose = !TakeWaitsFor(nullptr) || QueryCloseTake();
}

void TMainForm::FormClose(TObject*, TCloseAction&) {
  TGlobalVars& G = *GlobalVarsRecord;
  SaveFormPlacement("FormPos", this);
  G.ShowCommandBar = dxBarLargeButtonShowCommandBar->GetDown();
  G.CommandBarOnTheLeft = dxBarLargeButtonBarOntheLeft->GetDown();
  // A tool window still open where the user put it is found there next time.
  for (TToolWindowForm* Tool :
       {static_cast<TToolWindowForm*>(BookmarkFormInstance), static_cast<TToolWindowForm*>(RegionFormInstance),
        static_cast<TToolWindowForm*>(FreAnalysisFormInstance)})
    if (Tool && Tool->GetVisible()) Tool->KeepPlace();
  try {
    SaveRecentFiles();
  } catch (const Exception&) {
    // The settings are still worth keeping when the list cannot be written.
    Application->HandleException(this);
  }
  SaveSettings();
}

// --- The active document ---

bool TMainForm::HasActiveDocument() { return ActiveDocument() != nullptr; }

TChildForm* TMainForm::ActiveDocument() { return HandleAllocated() ? FActiveDocument : nullptr; }

TAudioEditor2* TMainForm::EditorOf(TChildForm* Doc) { return Doc ? Doc->AudioEditor : nullptr; }
TAudioEditor2* TMainForm::ActiveEditor() { return EditorOf(ActiveDocument()); }

TScrollBar* TMainForm::ActiveStartScrollBar() {
  TChildForm* D = ActiveDocument();
  return D ? D->ScrollBarStart : nullptr;
}

TScrollBar* TMainForm::ActiveEndScrollBar() {
  TChildForm* D = ActiveDocument();
  return D ? D->ScrollBarEnd : nullptr;
}

std::string TMainForm::ActiveFileName() {
  TChildForm* D = ActiveDocument();
  return D ? D->FileName : std::string();
}

void TMainForm::SetActiveFileName(const std::string& Path) {
  if (TChildForm* D = ActiveDocument()) D->SetDocumentFileName(Path);
}

bool TMainForm::ActiveUpdatingFromScrollBars() {
  TChildForm* D = ActiveDocument();
  return D && D->UpdatingFromScrollBars;
}

void TMainForm::SetModified(bool Modified) {
  if (TAudioEditor2* E = ActiveEditor()) E->SetTag(Modified ? DocumentModified : DocumentSaved);
}

void TMainForm::EditorDblClick(TObject*) {
  if (HasActiveDocument() && ActionSelectAll->OnExecute) ActionSelectAll->OnExecute(ActionSelectAll);
}

// --- Documents and the window list ---

// Each document keeps its own entry in the window list: added when it is
// made, retitled in place, removed when it goes; the entries keep their order.
void TMainForm::DocumentCreated(TChildForm* Doc) {
  FDocuments.push_back(Doc);
  if (dxBarListWindows) dxBarListWindows->GetItems()->AddObject(LiteralMenuText(Doc->GetCaption()), Doc);
}

void TMainForm::DocumentRenamed(TChildForm* Doc) {
  if (RegionFormInstance)
    RegionFormInstance->DocumentRenamed(static_cast<int>(Doc->GetTag()), ExtractFileName(Doc->FileName));
  if (!dxBarListWindows) return;
  TStringList* Entries = dxBarListWindows->GetItems();
  const int Index = Entries->IndexOfObject(Doc);
  const std::string Text = LiteralMenuText(Doc->GetCaption());
  // Every change of the list rebuilds the bars: an unchanged title is left alone.
  if (Index >= 0 && Entries->GetStrings(Index) != Text) Entries->SetStrings(Index, Text);
}

// The time labels show the document that came forward, however it came.
void TMainForm::DocumentActivated(TChildForm* Doc) {
  FActiveDocument = Doc;
  RefreshPositionDisplay(Doc);
}

void TMainForm::DocumentDeactivated(TChildForm* Doc) {
  if (FActiveDocument == Doc) FActiveDocument = nullptr;
}

void TMainForm::DocumentDestroyed(TChildForm* Doc) {
  std::erase(FDocuments, Doc);
  DocumentDeactivated(Doc);
  // Its sound goes with it, and the meters fall quiet.
  if (Doc->AudioEditor && Doc->AudioEditor->GetPlayState() != TAudioEditor2::psIdle && LeftBar) ShowLevels(Doc, 0, 0);
  // With the last document gone the labels show no document's times.
  if (FDocuments.empty() && LabelStart)
    for (TLabel* Label : {LabelStart, LabelEnd, LabelSelLength, LabelFileLength}) Label->SetCaption(NoTimeText);
  if (!dxBarListWindows) return;
  TStringList* Entries = dxBarListWindows->GetItems();
  if (const int Index = Entries->IndexOfObject(Doc); Index >= 0) Entries->Delete(Index);
}

void TMainForm::dxBarListWindowsGetData(TObject*) {
  dxBarListWindows->SetItemIndex(dxBarListWindows->GetItems()->IndexOfObject(ActiveDocument()));
}

void TMainForm::dxBarListWindowsClick(TObject*) {
  TStringList* Entries = dxBarListWindows->GetItems();
  const int Index = dxBarListWindows->GetItemIndex();
  if (Index < 0 || Index >= Entries->GetCount()) return;
  TObject* Doc = Entries->GetObjects(Index);
  for (int I = 0; I < GetMDIChildCount(); ++I) {
    TCustomForm* Child = GetMDIChildren(I);
    if (Child != Doc) continue;
    // Chosen from the list, a minimized document comes back to work in, as the
    // system's own window list brings it back.
    if (Child->GetWindowState() == wsMinimized) Child->SetWindowState(wsNormal);
    Child->Show();
  }
}

TChildForm* TMainForm::NewDocumentWindow() {
  // No document comes or is filled while an operation runs on another.
  TAudioEditor2::RequireNoneBusy();
  TChildForm* Doc = TChildForm::Create(Application);
  TraceStartup("document window created");
  {
    // Let the new window paint before a long open starts; what the user does
    // meanwhile waits for the open, and nothing closes the window under it.
    TAudioEditor2::THold Hold(*Doc->AudioEditor);
    PumpMessages();
  }
  TraceStartup("document window painted");
  return Doc;
}

// --- View commands ---

// A click on a check button has already put it down or up; the shortcut, the side
// bar and a direct call have not, so the action's checked state decides the toggle.
void TMainForm::ActionShowCommandBarExecute(TObject*) {
  SetCommandBarButtons(!ActionShowCommandBar->GetChecked(), dxBarLargeButtonBarOntheLeft->GetDown());
}

void TMainForm::ActionBarOntheLeftExecute(TObject*) {
  SetCommandBarButtons(dxBarLargeButtonShowCommandBar->GetDown(), true);
}

void TMainForm::ActionBarOntheRightExecute(TObject*) {
  SetCommandBarButtons(dxBarLargeButtonShowCommandBar->GetDown(), false);
}

// --- Window commands ---

void TMainForm::ActionCascadeExecute(TObject*) { Cascade(); }

void TMainForm::ActionTileHorizontalExecute(TObject*) {
  SetTileMode(tbHorizontal);
  Tile();
}

void TMainForm::ActionTileVerticalExecute(TObject*) {
  SetTileMode(tbVertical);
  Tile();
}

void TMainForm::ActionArrangeIconsExecute(TObject*) { ArrangeIcons(); }

void TMainForm::ActionCloseAllExecute(TObject*) {
  for (int I = GetMDIChildCount() - 1; I >= 0; --I) GetMDIChildren(I)->Close();
}

// --- Help commands ---

void TMainForm::ActionHelpExecute(TObject*) { ShowHelpTopic(GetHandle(), THelpTopic::WelcometoAPP); }
void TMainForm::ActionHomePageExecute(TObject*) { ShellOpen(ProductWebAddress); }
void TMainForm::ActionTechnicalSupportExecute(TObject*) { ShellOpen(ProductWebAddress); }
void TMainForm::ActionRelatedSoftwareExecute(TObject*) { ShellOpen(ProductWebAddress); }

void TMainForm::ActionAboutExecute(TObject*) {
  TAboutForm* About = TAboutForm::Create(this);
  try {
    CentreOnOpener(About, this);
    About->ShowModal();
  } catch (...) {
    Free(About);
    throw;
  }
  Free(About);
}

void TMainForm::ActionExitExecute(TObject*) { Close(); }

int TMainForm::AskUser(const std::string& Text, UINT Flags) {
  // An end given up asks nothing more.
  if (FAnsweringEnd && FEndGivenUp) return IDCANCEL;
  // A file named on the command line opens while the splash may still be the
  // active window; a box it owned would go with it a second later.
  if (SplashFormInstance && GetActiveWindow() == SplashFormInstance->GetHandle()) SetActiveWindow(GetHandle());
  return Application->MessageBox(Text, Application->GetTitle(), Flags);
}
