// The main window: an MDI frame whose children are the documents (TChildForm). It
// owns the commands (one action each), the transport panel at the bottom, the
// recent-files list and the start-up and closing sequences.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/EffectPreviewService.h"
#include "app/MainActions.h"
#include "app/ProgramForm.h"
#include "engine/files/AudioDecoder.h"
#include "engine/files/SaveFormats.h"
#include "engine/store/SampleArray.h"

class TAction;
class TActionList;
class TAmpBar2;
class TAudioEditor2;
class TAudioEditor2LameEnc;
class TAudioInformation2;
class TAudioPlayer2;
class TAudioTransform2;
class IAudioEditor2Markers;
class TChildForm;
class TImage;
class TImageSlider;
class TLabel;
class TOpenDialog;
class TPngSpeedButton;
class TPopupMenu;
class TRecordControlForm;
class TSaveDialog;
class TScrollBar;
class TsuiImagePanel;
class TTimer;
class TcxImageList;
class TdxBarButton;
class TdxBarListItem;
class TdxBarMRUListItem;
class TdxBarManager;
class TdxBarPopupMenu;
class TdxNavBar;
class TdxNavBarGroup;
class TdxStatusBar;
struct TAudioShape;
struct TOutputChoice;

// Posted to the main window once it is created; the handler runs after the message
// loop has started.
inline constexpr UINT WM_STARTUP = WM_USER + 1;
// Opens the recent file that was clicked, after its menu has closed.
inline constexpr UINT WM_OPENRECENT = WM_USER + 2;

// The time labels' text while no document is open.
inline constexpr const char* NoTimeText = "00:00:00.000";

// Editor Tag values: the document's modified state.
inline constexpr int DocumentModified = 10;
inline constexpr int DocumentSaved = 11;

class TEffectForm;
class TAudioEditor2Effects;
enum class TEffectKind : int32_t;
struct TEffectType;

class TMainForm : public TProgramForm, public TEffectPreviewService {
  SONVELT_CLASS(TMainForm, TProgramForm)
public:
  explicit TMainForm(TComponent* AOwner);
  ~TMainForm() override;
  // Reads the suite part (image lists, side bar, status bar) into the window built
  // in code, then runs the creation handler.
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // The handlers the form text names.
  static void Publish(TPublisher<TMainForm>& P);

  // Components.
  TActionList* ActionList = nullptr;
#define SONVELT_DECLARE_ACTION(Name, Caption, Keys, Category, Pictured) TAction* Action##Name = nullptr;
  SONVELT_MAIN_ACTIONS(SONVELT_DECLARE_ACTION)
#undef SONVELT_DECLARE_ACTION
  TPopupMenu* PopupMenu = nullptr;
  TsuiImagePanel* PanelBottom = nullptr;
  TPngSpeedButton* ButtonPlay = nullptr;
  TPngSpeedButton* ButtonRecord = nullptr;
  TPngSpeedButton* ButtonPause = nullptr;
  TPngSpeedButton* ButtonStop = nullptr;
  TPngSpeedButton* ButtonStart = nullptr;
  TPngSpeedButton* ButtonRewind = nullptr;
  TPngSpeedButton* ButtonForword = nullptr;
  TPngSpeedButton* ButtonEnd = nullptr;
  TLabel* LabelStart = nullptr;
  TLabel* LabelEnd = nullptr;
  TLabel* LabelSelLength = nullptr;
  TLabel* LabelFileLength = nullptr;
  TImage* ImageStart = nullptr;
  TImage* ImageSel = nullptr;
  TAmpBar2* LeftBar = nullptr;
  TAmpBar2* RightBar = nullptr;
  TImageSlider* ScrollBarValue = nullptr;
  TTimer* TimerRewind = nullptr;
  TTimer* TimerForword = nullptr;
  TTimer* TimerSplash = nullptr;
  TAudioEditor2LameEnc* LameEnc = nullptr;
  TAudioInformation2* AudioInfo = nullptr;
  TAudioPlayer2* AudioPlayer = nullptr;
  TAudioTransform2* AudioTransform = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;
  // From the form text (MainImages, MainBars, MainSuite).
  TcxImageList* cxImageListSmall = nullptr;
  TcxImageList* cxImageListBig = nullptr;
  TdxNavBar* dxNavBar = nullptr;
  TdxStatusBar* dxStatusBar = nullptr;
  TdxBarManager* BarManager = nullptr;
  TdxBarMRUListItem* dxBarMRUFiles = nullptr;
  TdxBarListItem* dxBarListWindows = nullptr;
  // The View menu's check buttons; their down states are what closing stores.
  TdxBarButton* dxBarLargeButtonShowCommandBar = nullptr;
  TdxBarButton* dxBarLargeButtonBarOntheLeft = nullptr;
  TdxBarButton* dxBarLargeButtonBarOntheRight = nullptr;
  // The time display's menu (Select Specified Time, To Start, To End, All).
  TdxBarPopupMenu* dxBarPopupMenuSelection = nullptr;

  // The recent files, newest first: the entries of dxBarMRUFiles.
  std::vector<std::string> RecentFiles() const;
  // Written to "MRUList" in the user data folder, one path a line.
  void SaveRecentFiles() const;
  // Path goes on top of the recent files in the letter case given; the oldest
  // entries beyond the item's limit leave.
  void AddRecentFile(const std::string& Path);

  // Start-up, hook and closing.
  void FormCreate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender) {}
  void WMStartup();
  // The session's end (log-off, shut-down) asks as Exit does, over whatever window
  // is open: true when it may go on. Every changed document asks (Cancel refuses);
  // under running work it is refused. Nothing closes here.
  bool QueryEndSession();
  // What the user is told once the work that refused a session's end has finished
  // (Work names it, as TWorkName does).
  static std::string EndRefusedNotice(const std::string& Work);
  // The session ends: the process may be ended as soon as this returns, so what
  // Exit stores is stored now; the open windows' loops end with the program, and
  // nothing is freed under their commands.
  void EndSession();
  // The session does not end: questions of its end still showing go.
  void EndRefused();
  // A document's close question (SaysAnswers: it says what Yes and No do) as it
  // is asked: at the session's end it says what the answers do there, Cancel's
  // refusal of the end too.
  std::string CloseQuestion(const std::string& Question, bool SaysAnswers) const;
  void AppMessageHook(MSG& Msg, bool& Handled);
  void TimerSplashTimer(TObject* Sender);
  void UpdateExplorerVerbs();
  void LayoutVolumeControls();
  void PanelBottomResize(TObject* Sender);
  // The program's arguments (without the program); the first names a file to open.
  std::vector<std::string> StartupArgs;

  // The active document.
  bool HasActiveDocument();
  TChildForm* ActiveDocument();
  TAudioEditor2* ActiveEditor();
  TScrollBar* ActiveStartScrollBar();
  TScrollBar* ActiveEndScrollBar();
  std::string ActiveFileName();
  void SetActiveFileName(const std::string& Path);
  bool ActiveUpdatingFromScrollBars();
  void SetModified(bool Modified);

  // Documents report here (TChildForm).
  int NextDocumentId() { return ++DocumentCounter; }
  int GetDocumentCounter() const { return DocumentCounter; }
  void DocumentCreated(TChildForm* Doc);
  void DocumentRenamed(TChildForm* Doc);
  void DocumentDestroyed(TChildForm* Doc);
  // A document's window became, or stopped being, the active MDI child.
  void DocumentActivated(TChildForm* Doc);
  void DocumentDeactivated(TChildForm* Doc);
  // The close question of a modified document; true when it may close.
  bool QueryCloseDocument(TChildForm* Doc);
  // Whether the recording window holds a take, not yet kept or discarded, that
  // goes into Doc (null: into a new document): a close of the program asks about
  // it as about a change of that document.
  bool TakeWaitsFor(TChildForm* Doc) const;

  // Enabling.
  void ActionListUpdate(TBasicAction* Action, bool& Handled);
  // The main window's commands follow the active document now, not at the
  // next idle moment (none comes while a document opens or its boxes stand).
  void UpdateCommands();

  // View, window and help commands.
  void ActionShowCommandBarExecute(TObject* Sender);
  void ActionBarOntheLeftExecute(TObject* Sender);
  void ActionBarOntheRightExecute(TObject* Sender);
  void ActionShowMainToolbarExecute(TObject* Sender) {}
  void ActionShowEffectsToolbarExecute(TObject* Sender) {}
  void ActionCascadeExecute(TObject* Sender);
  void ActionTileHorizontalExecute(TObject* Sender);
  void ActionTileVerticalExecute(TObject* Sender);
  void ActionArrangeIconsExecute(TObject* Sender);
  void ActionCloseAllExecute(TObject* Sender);
  // The Window menu's list: the active document's entry selected, a click shows
  // the chosen document.
  void dxBarListWindowsGetData(TObject* Sender);
  void dxBarListWindowsClick(TObject* Sender);
  // A recent file clicked in the File menu: opened once the click is done.
  void dxBarMRUFilesClick(TObject* Sender);
  void ActionHelpExecute(TObject* Sender);
  void ActionHomePageExecute(TObject* Sender);
  void ActionTechnicalSupportExecute(TObject* Sender);
  void ActionRelatedSoftwareExecute(TObject* Sender);
  void ActionAboutExecute(TObject* Sender);
  void ActionExitExecute(TObject* Sender);
  void DoNothingExecute(TObject* Sender) {}

  // Transport and display.
  void ActionPlayExecute(TObject* Sender);
  void ActionLoopPlayExecute(TObject* Sender);
  void ActionPauseExecute(TObject* Sender);
  void ActionStopExecute(TObject* Sender);
  void ActionPlayAndPauseExecute(TObject* Sender) { ActionPlayExecute(Sender); }
  void ActionStartExecute(TObject* Sender);
  void ActionEndExecute(TObject* Sender);
  void ActionRewindExecute(TObject* Sender);
  void ActionForwordExecute(TObject* Sender);
  void ActionZoomInExecute(TObject* Sender);
  void ActionZoomOutExecute(TObject* Sender);
  void ActionZoomToSelectionExecute(TObject* Sender);
  void ActionZoomFullExecute(TObject* Sender);
  void ButtonRewindMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ButtonRewindMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ButtonForwordMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ButtonForwordMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void TimerRewindTimer(TObject* Sender);
  void TimerForwordTimer(TObject* Sender);
  void StepCursorBack();
  void StepCursorForward();
  // The selection hidden and the cursor at Frame; a document playing goes on
  // from there.
  void PutCursor(TAudioEditor2* E, int Frame);
  void ScrollCursorIntoView();
  void ScrollBarValueChange(TObject* Sender);
  void TimeDisplayDblClick(TObject* Sender);
  void ImageStartMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  std::string SelStartText();
  std::string SelEndText();
  std::string SelLengthText();
  std::string FileLengthText();

  // Editor events (bound by every document).
  void RefreshPositionDisplay(TObject* Sender);
  void RefreshPlayPosition(TObject* Sender);
  void ShowBlockProgress(TObject* Sender, int Percent);
  void HideBlockProgress(TObject* Sender);
  void ShowLevels(TObject* Sender, int Left, int Right);
  void SyncMarkerLists(TObject* Sender, int Number);
  void EditorDblClick(TObject* Sender);
  void EditorNewMarker(TObject* Sender, int Number) {}
  void EditorMarkerClick(TObject* Sender, int Number) {}
  void EditorEndPlay(TObject* Sender) {}
  void EditorEnter(TObject* Sender) {}
  void EditorExit(TObject* Sender) {}
  void EditorGainChange(TObject* Sender) {}
  void EditorScaleXClick(TObject* Sender) {}
  void EditorScaleYClick(TObject* Sender) {}
  void EditorMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {}
  void EditorMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {}
  void EditorMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {}
  void EditorStartDrag(TObject* Sender, TDragObject*& DragObject) {}
  void EditorDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    Accept = false;
  }
  void EditorDragDrop(TObject* Sender, TObject* Source, int X, int Y) {}
  void EditorEndDrag(TObject* Sender, TObject* Target, int X, int Y) {}
  // Another program changed a file the document's audio is read from.
  void EditorFileChanged(TObject* Sender, std::string& Message);
  // A change of a document's files that lost nothing: said, and the command goes on.
  void EditorFileNotice(TObject* Sender, const std::string& Message);

  // File commands and the save road.
  void ActionNewFileExecute(TObject* Sender);
  void ActionOpenFileExecute(TObject* Sender);
  void ActionLoadCDExecute(TObject* Sender);
  void ActionCloseFileExecute(TObject* Sender);
  void ActionSaveFileExecute(TObject* Sender);
  void ActionSaveAsExecute(TObject* Sender);
  void ActionSaveSelectExecute(TObject* Sender);
  void RecentFileClick(const std::string& Path);
  void WMDropFiles(HDROP Drop);
  // The open steps: a new document with Path in it. Returns the document (it stays
  // open, named by the path, also when the file cannot be read: the error is raised).
  TChildForm* OpenDocument(const std::string& Path, bool PlayAfter = true);
  // A CD track's ".cda" file as a new untitled, modified document.
  TChildForm* OpenCDTrack(const std::string& Path);
  bool SaveDocument(bool SaveAs, bool SelectionOnly);
  // Offer, when given, is the name the save dialog offers first (without an extension).
  bool SaveDocumentOf(TChildForm* Doc, bool SaveAs, bool SelectionOnly, std::string Offer = {});
  // Save Select Region As for the region RegionName: the dialog offers the
  // region's name, made one the system creates a file of as the export makes it.
  bool SaveRegionAs(const std::string& RegionName);
  // The open documents whose file is Path, other than Writer saving itself whole.
  std::vector<TChildForm*> DocumentsHoldingFile(const std::string& Path, TChildForm* Writer, bool SelectionOnly);
  // The open documents other than Writer that read audio they took in (Insert
  // File, a recording, speech) from the file at Path where it lies, and whose
  // own file it is not.
  std::vector<TChildForm*> DocumentsReadingFile(const std::string& Path, TChildForm* Writer);
  // Whether an open document has Path for its file: no name the program offers
  // for a new file is one of those.
  bool NamesOpenFile(const std::string& Path) { return !DocumentsHoldingFile(Path, nullptr, true).empty(); }
  // Before Writer's audio (its selection when SelectionOnly) is written to Path:
  // when Path is the file of an open document, other than Writer saving itself
  // whole, or one another document reads audio from, asks first, naming that,
  // No the default; false on No.
  bool MayWriteOverOpenFile(const std::string& Path, TChildForm* Writer, bool SelectionOnly);
  // After that write: each such document is in no file from then on.
  void OpenFileWrittenOver(const std::string& Path, TChildForm* Writer, bool SelectionOnly);
  // Before an export writes files that exist already (Existing, none of them an
  // open document's file): asks once, naming them, No the default. IDYES replaces
  // them (also when there are none); IDNO keeps them, and the export writes only
  // its other files (Others of them); any other answer (Cancel, Escape, the close
  // box) exports nothing.
  int MayReplaceExportedFiles(const std::vector<std::string>& Existing, size_t Others);
  // A question or word of another window of the program, asked as the main
  // window asks its own.
  int Ask(const std::string& Text, UINT Flags) { return AskUser(Text, Flags); }
  void ApplyWorkingFolder();
  // The output format of the settings on the active document, keeping its own
  // format where the settings choose no other.
  void ApplyWavOutputFormat();
  void ApplyMp3OutputFormat();
  void ApplyOggOutputFormat();
  void ApplyWmaOutputFormat();
  // The same on Editor, with what the user chose over its format in a format dialog.
  void ApplyOutputFormatTo(TAudioEditor2* Editor, TSaveFormat Format, const TOutputChoice& Choice);

  // Edit commands.
  void ActionUndoExecute(TObject* Sender);
  void ActionRedoExecute(TObject* Sender);
  void ActionCutExecute(TObject* Sender);
  void ActionCopyExecute(TObject* Sender);
  void ActionPasteExecute(TObject* Sender);
  void ActionDeleteExecute(TObject* Sender);
  void ActionSelectAllExecute(TObject* Sender);
  void ActionSelectToStartExecute(TObject* Sender);
  void ActionSelectToEndExecute(TObject* Sender);
  void ActionMixFileExecute(TObject* Sender);
  void ActionRepeatLoopExecute(TObject* Sender);
  void ActionPasteMixExecute(TObject* Sender);
  void ActionCopyToNewExecute(TObject* Sender);
  void ActionTrimExecute(TObject* Sender);
  void ActionTrimStartExecute(TObject* Sender);
  void ActionTrimEndExecute(TObject* Sender);
  void ActionSplitIntoTwoExecute(TObject* Sender);
  void ActionSilenceSelectExecute(TObject* Sender);
  void ActionInsertSilenceBeginExecute(TObject* Sender) { InsertSilenceAt(0); }
  void ActionInsertSilenceCurrentExecute(TObject* Sender) { InsertSilenceAt(1); }
  void ActionInsertSilenceEndExecute(TObject* Sender) { InsertSilenceAt(2); }
  void ActionInsertFileBeginExecute(TObject* Sender) { InsertFileAt(0); }
  void ActionInsertFileCurrentExecute(TObject* Sender) { InsertFileAt(1); }
  void ActionInsertFileEndExecute(TObject* Sender) { InsertFileAt(2); }
  // Selects the whole document when nothing is selected.
  void SelectAllIfEmpty();
  // Where: 0 the start, 1 the cursor, 2 the end.
  void InsertSilenceAt(int Where);
  void InsertFileAt(int Where);
  // What the editor said of a damaged file it read (opened, inserted, mixed), in a box.
  void ReportReadWarning(TAudioEditor2* Editor);

  // Bookmarks and regions.
  void ActionSetBookmarkExecute(TObject* Sender);
  void ActionAddRegionExecute(TObject* Sender);
  void ActionOpenBookmarkListExecute(TObject* Sender);
  void ActionOpenRegionListExecute(TObject* Sender);
  // The list entry of the markers' current marker, in the active document.
  void AddBookmarkListItem(IAudioEditor2Markers* Markers);
  void AddRegionListItem(IAudioEditor2Markers* Markers);

  // Tool and document-format commands.
  void ActionSelectSpecifiedTimeExecute(TObject* Sender);
  void ActionConvertSampleRateExecute(TObject* Sender);
  void ActionEditID3Execute(TObject* Sender);
  void ActionOptionsExecute(TObject* Sender);
  void ActionBatchExecute(TObject* Sender);

  // Recording, text to speech and the frequency analysis.
  void ActionRecordExecute(TObject* Sender);
  void ActionTextToSpeechExecute(TObject* Sender);
  void ActionFrequencyAnalysisExecute(TObject* Sender);
  // The samples at the cursor (at the play position while playing) into the
  // analysis window, when it shows and a document is active.
  void FeedFrequencyAnalysis();

  // The clipboard and preview fields other commands keep.
  bool ClipboardHasData = false;
  int ClipboardLength = 0;
  int SpecifiedSelStart = 0;
  int SpecifiedSelEnd = 0;
  bool RefreshingPosition = false;
  // Samples the preview plays (PreviewPlaying and TransformRunning come with the
  // preview service).
  int PreviewLength = 0;

  // Effect commands. All but Reverse and the fades ask for their values first;
  // each works on the selection, or on the whole document when nothing is selected.
  // The actions of the effects of the effect table (EffectTable.h) are bound
  // from the table (BindEffectCommands); these are the others.
  void ActionReverseExecute(TObject* Sender);
  void ActionFadeInExecute(TObject* Sender);
  void ActionFadeOutExecute(TObject* Sender);
  void ActionFadeOutAndTrimExecute(TObject* Sender);
  void ActionEnvelopeExecute(TObject* Sender);

  // The preview service of the effect dialogs.
  void StartPreview() override;
  void StopPreview() override;
  void AudioTransformTransformBlock(TObject* Sender, int Percent);
  void AudioTransformEndTransform(TObject* Sender);
  void AudioPlayerEndPlay(TObject* Sender);
  // The longest stretch of the selection a preview plays, in seconds.
  static constexpr int PreviewSeconds = 30;

protected:
  // The user's answers; tests replace them. Files: each file named, as the
  // system returns them.
  virtual bool ExecuteOpenDialog(std::vector<std::string>& Files);
  // For a command that takes one file: several named are refused with a word.
  bool ExecuteOpenDialog(std::string& FileName);
  // FileName comes in as the proposal and goes out as the choice.
  virtual bool ExecuteSaveDialog(std::string& FileName);
  // Over a document of the shape Document; what the user chose over its own
  // format goes into Choice.
  virtual bool RunFormatDialog(TSaveFormat Format, const TAudioShape& Document, TOutputChoice& Choice);
  virtual bool RunNewFileDialog(int& Rate, int& Channels);
  // The Load CD dialog; true with the chosen track's path.
  virtual bool RunLoadCDDialog(std::string& TrackPath);
  virtual int AskUser(const std::string& Text, UINT Flags);
  virtual void PopupContextMenu(int X, int Y);
  // Opens the time display's menu at the cursor; returns when it has closed.
  virtual void PopupSelectionMenu();

  void Dispatch(TMessage& Message) override;

private:
  void CreateActions();
  // Each family of commands binds its own handlers to their actions.
  void BindEditCommands();
  void BindMarkerCommands();
  void BindToolCommands();
  void BindEffectCommands();
  // Shows an effect dialog (loaded from the settings when asked) and stores its
  // values on OK; a preview still playing is stopped however it ends. True on OK.
  bool RunEffectDialog(TEffectForm* Dialog, bool LoadSettings);
  // The effect of a dialog, applied with the values it stored.
  void DialogEffect(TEffectKind Kind);
  // The command of an effect of the table.
  TAction* EffectCommand(TEffectKind Kind);
  friend class TEffectCommand;
  // Each row of the effect table with its command, as bound; the enabling reads
  // them at every idle moment.
  std::vector<std::pair<TAction*, const TEffectType*>> FEffectCommands;
  // Applies an effect (the one of Command) to the active document's selection, or
  // to all of it when nothing is selected, and marks the document modified. Ask
  // (when given) runs once the whole document is selected and says whether to go
  // on. One undo step, which gives back the selection the command started from.
  void ApplyEffect(const TAction* Command, const std::function<void(TAudioEditor2Effects&)>& Apply,
                   const std::function<bool()>& Ask = nullptr);
  // "the effect Reverse", for the effect of Command.
  static std::string EffectWorkName(const TAction* Command);
  // Plays the transformed selection; false when nothing came of the transform.
  bool PlayPreviewBuffer();
  TSampleArray TransformPreviewBuffer(TSampleArray Buffer);
  void ShowProgressWindow(int Percent);
  void HideProgressWindow();
  // Marks the active document modified and plays it when the options ask so.
  void EditDone(bool PlayAfter);
  void TileIfAsked();
  // Trim Start and Trim End: deletes Start to End, one of which is an edge.
  void DeleteToEdge(TAudioEditor2* E, int Start, int End);
  // Mixes the file (null: the clipboard) into the selection after the "Paste Mix" dialog.
  void MixIntoSelection(const std::string* Path);
  // After an undo or redo in the document: its saved state and its list entries
  // follow what it now holds.
  void UndoPositionChanged(TChildForm* Doc);
  // After an edit that cut audio out of the active document: the entries of the
  // markers that went with it leave the lists, the others follow their markers.
  void AudioCutOut();
  // The two lists show exactly the document's markers: entries of markers gone
  // leave, markers without an entry get one, and each entry takes its marker's
  // index and place (and keeps the name it has).
  void MarkerListsFollow(TChildForm* Doc);
  // The list entry of the markers' current marker, in Doc.
  void AddBookmarkEntry(TChildForm* Doc, IAudioEditor2Markers* Markers);
  void AddRegionEntry(TChildForm* Doc, IAudioEditor2Markers* Markers);
  // A new active document named "Untitled" + number, empty, in this format.
  TChildForm* NewUntitledDocument(int Rate, int Channels, TSampleSize Size = {});
  // The audio file at Path (a recording, a speech file) inserted at the cursor
  // of Doc, or, without one, into a new document of Rate and Channels that
  // starts as what it holds (nothing to undo); either is modified after.
  TChildForm* PutFileIntoDocument(TChildForm* Doc, const std::string& Path, int Rate, int Channels);
  // A new document holding what the last copy took from Source, in Source's
  // sample size and, as far as a new document takes them, its rate and channels.
  void PasteIntoNewDocument(const TAudioEditor2& Source);
  void ApplyWorkingFolderTo(TAudioEditor2* Editor);
  void BindSpeechCommands();
  void BindRecordCommand();
  // The recording window while it shows, and where its take goes: the document
  // active when it opened (null: a new one of the recording's rate and channels).
  struct TOpenRecording {
    TRecordControlForm* Window = nullptr;
    TChildForm* Target = nullptr;
    int Rate = 0, Channels = 0;
    // A close of the program dealt with the take: the opener has nothing left to do.
    bool Done = false;
  };
  // The recording file inserted at the target's cursor, or into a new document.
  TChildForm* PutTakeIntoDocument();
  // Stops the recording as "&Keep" does and puts the take into its document.
  TChildForm* KeepTakeNow();
  // The answer to the close question of Doc (null: of a take without a document):
  // a take that goes into Doc is kept on Yes. Returns the document the take went
  // into, else null.
  TChildForm* TakeAnswered(TChildForm* Doc, int Answer);
  // The close question of Doc (null: of a new document) while a take waits for
  // it: it names the take and what Yes writes.
  std::string TakeQuestion(TChildForm* Doc) const;
  // A close of the program with a take and no document: asked about as a change.
  bool QueryCloseTake();
  // At the session's end, which may end the program as soon as it is handled:
  // a take not kept by then is dropped, its file with it.
  void FinishTakeAtEnd();
  void BindAnalysisCommands();
  // The rate and channels of a recording or speech file: the active document's, or
  // without one the defaults (asked when the options want it). False on Cancel.
  bool CaptureFormat(int& Rate, int& Channels);
  void CreateMenus();
  void ReadSuiteForms();
  // The side bar's styles take the screen's hint font in place of their design font.
  void ApplyHintFont(const std::string& FontName);
  // The side bar's visibility and edge from the View commands' state.
  // Puts the View check buttons down or up with their actions in step, keeps the
  // settings and shows and places the side bar.
  void SetCommandBarButtons(bool Show, bool OnTheLeft);
  // Shows each side-bar group that has an enabled command, hides the others.
  void UpdateNavBarGroups();
  void CreateBottomPanel();
  void CreateServers();
  void CreateVolumeControls(TWinControl* Parent);
  void SetVolumeSliderValue(int Value);
  // Every non-empty line of "MRUList" becomes an entry; the limit applies at the
  // next addition.
  void LoadRecentFiles();
  // File names in the window list show their '&' as it is.
  static std::string LiteralMenuText(const std::string& Text);
  TChildForm* NewDocumentWindow();
  // A new document window with Path in it, named by the path or "Untitled" and its
  // number, its temporary folder set.
  TChildForm* OpenIntoNewDocument(const std::string& Path, bool Untitled);
  // Where the save dialog offers a document without a folder of its own.
  std::string UntitledSaveFolder();
  void Play(int Mode, bool PauseWhenPlaying);
  TAudioEditor2* EditorOf(TChildForm* Doc);
  // A held seek button: its steps since the press, and the sound following them.
  struct THeldSeek {
    std::chrono::steady_clock::time_point Since;
    int64_t Steps = 0;
    TAudioEditor2* Editor = nullptr;  // where the steps went, and the frame the last one reached
    int Frame = 0;
    bool Unsettled = false;  // the sound is still to follow the last step
  };
  // The press and the release of a seek button, whose timer makes the steps.
  void BeginHeldSeek(TTimer* Timer);
  void HeldSeekSteps(bool Forward);
  void SettleHeldSeek(TAudioEditor2* E);
  void EndHeldSeek(TTimer* Timer);
  THeldSeek HeldSeek;

  int DocumentCounter = 0;
  TOpenRecording FRecording;
  // The rate of the document the last Cut or Copy came from: ClipboardLength counts
  // its samples.
  int ClipboardRate = 0;
  // Kept from the documents' own reports, so that the idle update (one call for
  // every action) never asks the window server.
  TChildForm* FActiveDocument = nullptr;
  std::vector<TChildForm*> FDocuments;
  std::string FPendingRecentFile;
  // What reading the settings changed that the user is told once the window shows.
  std::string FSettingsNotice;
  // A session end refused because work ran is told once that work has finished:
  // a box during the work would stand in its way.
  void TellEndRefusedAfterWork(const std::string& Work);
  void EndRefusedTimerTimer(TObject* Sender);
  TTimer* FEndRefusedTimer = nullptr;
  std::string FEndRefusedWork;
  // While the session's end is asked about: the windows that showed before its
  // questions, and whether the end was given up meanwhile.
  bool FAnsweringEnd = false;
  bool FEndGivenUp = false;
  std::vector<HWND> FWindowsBeforeEnd;
  // Whether the commands were last set for a window that takes input.
  bool FCommandsFree = true;
};

extern TMainForm* MainFormInstance;
