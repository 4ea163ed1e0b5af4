// The document, above the store and the files: each edit makes a new
// sequence of blocks and keeps the one before in the history; it never
// writes into a block. It may include `engine/disk`, `engine/threads`,
// `engine/store`, `engine/files`, `engine/codecs`, `engine/dsp` (the sample
// rates), `engine/effects`, `engine/devices` and `framework`.
//
// The waveform editor control of one document: its audio, selection, view,
// cursor, playback, undo history, markers and tags. Positions are in frames
// ("samples" to callers); a failed call raises EAudioError and leaves the
// document as it was.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/Playback.h"
#include "engine/disk/EngineError.h"
#include "engine/disk/FileWatch.h"
#include "engine/document/AudioEditorEffects.h"
#include "engine/document/AudioEditorMarkers.h"
#include "engine/document/AudioEditorParts.h"
#include "engine/document/AudioMarker.h"
#include "engine/document/FileChangeText.h"
#include "engine/files/AudioDecoder.h"
#include "engine/files/AudioTags.h"
#include "engine/files/WavChunks.h"
#include "engine/store/FileChange.h"
#include "engine/store/HeldAudioCheck.h"
#include "engine/store/SampleArray.h"
#include "engine/store/SampleSequence.h"
#include "engine/store/SourceFile.h"
#include "framework/CustomControl.h"
#include "framework/Delegate.h"

class TMpegAudioStoreOpening;
class TWorkingSpace;

class IAudioEditor2Position {
public:
  virtual ~IAudioEditor2Position() = default;
  virtual int GetSelStart() const = 0;
  virtual void SetSelStart(int value) = 0;
  virtual int GetSelEnd() const = 0;
  virtual void SetSelEnd(int value) = 0;
  virtual int GetViewStart() const = 0;
  virtual void SetViewStart(int value) = 0;
  virtual int GetViewEnd() const = 0;
  virtual void SetViewEnd(int value) = 0;
  virtual int GetCursor() const = 0;
  virtual void SetCursor(int value) = 0;
  virtual int GetLength() const = 0;
  virtual bool GetSelectionActive() const = 0;
  virtual void SetSelectionActive(bool value) = 0;
  virtual double SamplesToMs(int64_t samples) const = 0;
  virtual int MsToSamples(double ms) const = 0;
};

class IAudioEditor2FileInfo {
public:
  virtual ~IAudioEditor2FileInfo() = default;
  virtual int GetSampleRate() const = 0;
  virtual int GetChannels() const = 0;
  virtual std::string GetTitle() const = 0;
  virtual void SetTitle(const std::string& value) = 0;
  virtual std::string GetArtist() const = 0;
  virtual void SetArtist(const std::string& value) = 0;
  virtual std::string GetAlbum() const = 0;
  virtual void SetAlbum(const std::string& value) = 0;
  virtual int GetYear() const = 0;
  virtual void SetYear(int value) = 0;
  virtual std::string GetComment() const = 0;
  virtual void SetComment(const std::string& value) = 0;
  virtual int GetGenre() const = 0;
  virtual void SetGenre(int value) = 0;
  virtual std::string GetGenreName(int index) const = 0;
  // The genre as the file names it where the list has no entry for it (a
  // name of its own, or several values joined); empty otherwise.
  virtual std::string GetGenreText() const = 0;
};

using TAudioProgressEvent = TDelegate<void(TObject* Sender, int Percent)>;
using TAudioMeterEvent = TDelegate<void(TObject* Sender, int Left, int Right)>;
using TAudioMarkerEvent = TDelegate<void(TObject* Sender, int Number)>;
using TAudioFileChangeEvent = TDelegate<void(TObject* Sender, std::string& Message)>;
using TAudioNoticeEvent = TDelegate<void(TObject* Sender, const std::string& Message)>;
// A windowed control: it takes its own mouse input (click sets the cursor,
// drag selects, shift-click extends, dragging a marker moves it and a region's
// end line sizes it, a drag held past an edge scrolls on, the wheel scrolls,
// Ctrl+wheel zooms about the pointer) and the keys that move the cursor (Left
// and Right a tenth of the view; with Ctrl, and Page Up and Page Down, the
// view a page and the cursor with it; with Shift the selection's moving end),
// and paints through PaintTo. The mouse, drag, click, enter and exit events
// are the control's own.
class TAudioEditor2 : public TCustomControl, public IAudioEditor2Position, public IAudioEditor2FileInfo {
  SONVELT_CLASS(TAudioEditor2, TCustomControl)
public:
  enum TPlayState { psIdle = 0, psPlaying = 1, psEnding = 2, psPaused = 5 };

  explicit TAudioEditor2(TComponent* AOwner);
  ~TAudioEditor2() override;
  void Dispatch(TMessage& Message) override;
  TAudioEditor2(const TAudioEditor2&) = delete;
  TAudioEditor2& operator=(const TAudioEditor2&) = delete;

  // Documents
  // An empty document; one made for audio taken from another keeps that one's
  // sample size, so that a save writes the audio as it is.
  void NewAudioFile(int rate, int channels, TSampleSize size = {});
  void OpenAudioFile(const std::string& path, int flags = 0);
  // What the user should know about the file the last OpenAudioFile,
  // InsertFile or MixFile read although it is damaged (a truncated file's
  // missing audio, parts that could not be decoded), with what was done with
  // the rest; empty when nothing, or after a failed call.
  const std::string& GetOpenWarning() const { return OpenWarning; }
  // A WAV file's audio is read where the file lies while the document holds
  // it. When another program changed such a file, what the document still
  // holds exactly stays, and the frames the file no longer holds become
  // silence (in the undo history too). The editor finds that before it uses
  // the audio: each call that works on the document tells it first; painting
  // and playing find it too, and tell it from the queue. Where the document
  // lost audio, the call raises an error and does nothing else (a played
  // document stops); where it lost nothing, OnFileNotice tells it and the
  // call goes on. OnFileChanged comes first, when GetFileChange says what
  // happened; its handler may add to the message what it does about it.
  // The file the document names and no longer holds (coded audio, or a save
  // that keeps the samples elsewhere) is watched too: a change of it is told
  // the same way, with nothing lost. Once a save of the whole document ends,
  // it holds no file it no longer names that no other document names: those
  // are copied to working files first, or a save that wrote the very bytes
  // of the document's one file holds the new file instead. What such a file
  // lost as it was let go, where only Undo or Redo would bring it back, is
  // told by OnFileNotice when they do.
  struct TFileChange {
    std::string Text;                // for the user
    std::vector<std::string> Files;  // the files that changed where they lie, as they are named now
    bool Lost = false;               // whether the document lost audio
    // The document's own file, when only its tags changed: it stays the document's.
    std::vector<std::string> Retagged;
  };
  const TFileChange& GetFileChange() const { return FileChange; }
  // The name the user knows the document by: what is told of its files
  // names it, whichever document is in front.
  void SetDocumentName(const std::string& name) { DocumentName = name; }
  // Tells a change of the files the document reads that is still untold, as
  // every call that works on the document does first.
  void TellFileChanges();
  // Another document of this program wrote the file this one names (a save
  // the user agreed to): the document names it no more, and what that save
  // did to it is no change of another program's to tell.
  void LetGoOfNamedFile();
  // Whether the document's audio or its history is read from the file at
  // path where it lies (its own file, or one put into it).
  bool ReadsFile(const std::string& path) const;
  // The document's tags, as a save writes them.
  const TAudioTags& GetTags() const { return Tags; }
  // format: 1 WAV, 2 MP3, 6 OGG, 11 WMA. A whole document saved takes what the
  // file holds: its sample size (a WAV file's) and its channels.
  // A WAV file saved from a WAV document carries the chunks of the document's
  // file that the writer does not make, as far as they stay true: cue points,
  // labels and loops while the audio before them keeps its length and rate
  // (those inside a selection saved, moved with it), values computed from the
  // samples while the samples are the file's, an ID3 tag with the tags as
  // they are now.
  void SaveAudioFile(const std::string& path, bool selectionOnly, int format);
  // What that save would leave out of those chunks, for the user; empty when nothing.
  std::string GetChunksDroppedBySave(bool selectionOnly, int format) const;
  void InsertFile(const std::string& path);
  void ConvertFormat(int rate, int channels);

  // What a save of the whole document would write, as a token: two equal
  // revisions hold the same audio, rate and tags. An edit gives a new one, an
  // undo or redo the one of the step it goes back to; markers keep it.
  struct TRevision {
    uint64_t Audio = 0, Tags = 0;
    bool operator==(const TRevision&) const = default;
  };
  TRevision GetRevision() const { return {Revision, TagsRevision}; }

  // Editing. Undo gives back the selection and cursor the edit started from,
  // Redo those it ended with, whatever the user selected in between.
  void Undo();
  void Redo();
  bool CanUndo() const { return !UndoSteps.empty(); }
  bool CanRedo() const { return !RedoSteps.empty(); }
  // Nothing to undo or redo from here on: a document made from other audio
  // starts with what it was made of.
  void ClearUndoHistory();
  // Everything edited until the matching EndCompoundEdit is one step, which
  // starts from the selection and cursor of this call and ends with those of
  // the outermost EndCompoundEdit: a command that selects what it works on
  // first opens the step before it selects.
  void BeginCompoundEdit();
  void EndCompoundEdit();
  void CopySelection();
  void CutSelection();
  void PasteClipboard();
  void DeleteSelection();
  void PasteMix(float selectionPercent, float clipboardPercent);
  // makeRoom: where the file is longer than the selection, silence after the
  // selection first, as long as the rest of what the file holds as it is read
  // (not as its header promises), so that the audio after it follows the file.
  void MixFile(float selectionPercent, const std::string& path, float filePercent, bool makeRoom = false);
  // count frames from the selection start, or from position on (fewer at the end).
  TSampleArray GetSamples(int count) const;
  TSampleArray GetSamplesAt(int64_t position, int count) const;
  void InsertSamples(const TSampleArray& samples);

  // Playback: mode 1 plays once, 3 loops.
  void StartPlayback(int mode);
  void StopPlayback();
  void PausePlayback();
  void ResumePlayback();
  // While playing or paused: the sound goes on from frame as Play started there
  // would play it, to the document's end (looping there when it loops); from
  // the end, playing ends. Nothing when idle.
  void SetPlayPosition(int frame);
  // The same without dropping what the output holds: that (a fraction of a
  // second) is heard first, then the sound from frame on. For moves that come
  // faster than the output could be filled again for each, as a held seek
  // button's; SetPlayPosition after the last one makes the sound follow at once.
  void MovePlayPosition(int frame);
  int GetPlayState() const { return PlayState; }

  // View
  struct TViewRange {
    int64_t Start = 0, End = 0;
    bool operator==(const TViewRange&) const = default;
  };
  TViewRange GetView() const { return {ViewStart, ViewEnd}; }
  // The view ZoomToRange and ZoomOut would show, without showing it: a zoom
  // that would show the view as it is can do nothing.
  TViewRange ZoomedRange(int64_t start, int64_t end) const;
  TViewRange ZoomedOutRange() const;
  // The view of the present width from start, as far as the document lets it
  // go that way.
  TViewRange PannedRange(int64_t start) const;
  void ZoomToRange(int start, int end);
  void ZoomToSelection();
  void ZoomOut();
  void ZoomFull();
  void RefreshView();
  // Moves the view, its width kept, so that frame shows: one lying before it
  // ends up at the right edge, one after it at the left edge (or the view
  // ends with the document); a frame already in view moves nothing.
  void ScrollIntoView(int64_t frame);
  int GetTypeBorder() const { return TypeBorder; }
  void SetTypeBorder(int value);
  const std::string& GetWorkingFolder() const { return WorkingFolder; }
  // The working folder (WorkingFolder.h); empty: the default one.
  void SetWorkingFolder(const std::string& workingFolder);

  IAudioEditor2Scale* GetScaleX() { return &ScaleX; }
  IAudioEditor2Scale* GetScaleY() { return &ScaleY; }
  IAudioEditor2Colors* GetColors() { return &Colors; }
  IAudioEditor2Output* GetOutput() { return &Output; }
  TAudioEditor2Effects* GetEffects() { return &Effects; }
  IAudioEditor2Markers* GetMarkers() { return &Markers; }
  IAudioEditor2FileFormat* GetFileFormat() { return &FileFormat; }
  const IAudioEditor2Scale* GetScaleX() const { return &ScaleX; }
  const IAudioEditor2Scale* GetScaleY() const { return &ScaleY; }
  const IAudioEditor2Colors* GetColors() const { return &Colors; }

  // IAudioEditor2Position
  int GetSelStart() const override;
  void SetSelStart(int value) override;
  int GetSelEnd() const override;
  void SetSelEnd(int value) override;
  int GetViewStart() const override { return int(ViewStart); }
  void SetViewStart(int value) override;
  int GetViewEnd() const override { return int(ViewEnd); }
  void SetViewEnd(int value) override;
  int GetCursor() const override;
  void SetCursor(int value) override;
  int GetLength() const override { return int(Audio.GetLength()); }
  bool GetSelectionActive() const override { return SelActive; }
  void SetSelectionActive(bool value) override;
  double SamplesToMs(int64_t samples) const override { return double(samples) * 1000.0 / Rate; }
  int MsToSamples(double ms) const override;

  // How the document's samples are stored: those of the file it was opened from
  // or last saved to as WAV, or those it was made with; 16-bit integers for a new
  // one or coded audio.
  TSampleSize GetSampleSize() const { return SampleSize; }
  // The channels of the file the document was opened from, when it holds them
  // as their stereo mix; 0 when it holds the file's own channels.
  int GetMixedChannels() const { return MixedChannels; }

  // IAudioEditor2FileInfo
  int GetSampleRate() const override { return Rate; }
  int GetChannels() const override { return Audio.GetChannels(); }
  std::string GetTitle() const override { return Tags.Title; }
  void SetTitle(const std::string& v) override { ChangeTag(Tags.Title, v); }
  std::string GetArtist() const override { return Tags.Artist; }
  void SetArtist(const std::string& v) override { ChangeTag(Tags.Artist, v); }
  std::string GetAlbum() const override { return Tags.Album; }
  void SetAlbum(const std::string& v) override { ChangeTag(Tags.Album, v); }
  int GetYear() const override { return Tags.Year; }
  void SetYear(int v) override { ChangeTag(Tags.Year, v); }
  std::string GetComment() const override { return Tags.Comment; }
  void SetComment(const std::string& v) override { ChangeTag(Tags.Comment, v); }
  int GetGenre() const override { return Tags.Genre; }
  void SetGenre(int v) override { ChangeTag(Tags.Genre, v >= 0 && v < kGenreCount ? v : -1); }
  std::string GetGenreName(int index) const override { return GenreName(index); }
  std::string GetGenreText() const override;

  // Draws the whole control into a device context of the given size.
  void PaintTo(HDC dc, int width, int height) const;

  // Read access for drawing, tests and the window part.
  const TSampleSequence& GetAudio() const { return Audio; }
  const TAudioMarkers& GetMarkerList() const { return MarkerList; }
  int64_t GetPlayPosition() const { return PlayPosition; }
  bool IsBusy() const { return Busy; }
  // While an operation of any editor runs, the message queue runs between its
  // blocks: no other operation starts, and no document may go or be replaced,
  // until it ends. What the user types meanwhile is dropped (PumpMessages).
  static bool AnyBusy() { return BusyCount > 0; }
  // Raises the busy error while one runs.
  static void RequireNoneBusy();
  // Holds the editor busy as its operations do, for a caller that lets the queue
  // run before it starts one on the editor.
  class THold;

  // Events
  TNotifyEvent OnChangePosition;
  TNotifyEvent OnChangePlayPosition;
  TAudioProgressEvent OnBlockOperation;
  TNotifyEvent OnEndOperation;
  TAudioMeterEvent OnMeter;          // 0 (-92 dB and below) .. 92 (full scale)
  TAudioMarkerEvent OnChangeMarker;  // a marker moved: dragged, or shifted by an edit
  TAudioMarkerEvent OnNewMarker;
  TAudioMarkerEvent OnMarkerClick;
  TNotifyEvent OnEndPlay;
  TNotifyEvent OnGainChange;  // the output volume changed
  TNotifyEvent OnScaleXClick;
  TNotifyEvent OnScaleYClick;
  TAudioFileChangeEvent OnFileChanged;
  TAudioNoticeEvent OnFileNotice;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, POINT MousePos) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

private:
  friend class IAudioEditor2Markers;
  friend class TAudioEditor2Effects;
  friend class IAudioEditor2Output;
  friend class IAudioEditor2Colors;
  friend class IAudioEditor2Scale;

  struct TPositions {
    int64_t SelStart, SelEnd, Cursor;
    bool SelActive;
  };
  struct TState {
    TSampleSequence Audio;
    TAudioMarkers Markers;
    int Rate;
    TPositions Positions;
    uint64_t Revision;
    int64_t KeptPositions;
    THistoryLoss Loss{};  // untold: said when the state is brought back
  };
  // A step of the history: the state it goes to, and the positions that belong
  // to the state on its other side (for an undo step, those its edit ended with).
  struct TStep {
    TState State;
    TPositions Across;
  };

  // Editing machinery
  class TOperation;  // busy guard with progress events
  TPositions Positions() const { return {SelStart, SelEnd, Cursor, SelActive}; }
  TState Snapshot() const;
  void Restore(TState&& state);
  // Before a change, inside a compound edit (every edit opens one of its own):
  // the state the edit started from becomes an undo step (one for a whole
  // compound edit); a change of the audio or rate gives a new revision.
  void RememberForUndo(bool audioChanges = true);
  // Tags are no undo step: a change is a revision of its own, which no undo
  // takes back.
  template <class T>
  void ChangeTag(T& tag, const T& value) {
    if (tag == value) return;
    tag = value;
    ++TagsRevision;
  }
  // Restores the last state of from; the present one goes onto to. command
  // names it to the user.
  void StepBack(std::vector<TStep>& from, std::vector<TStep>& to, const char* command);
  // Where the blocks of this editor's edits are stored, in WorkingFolder.
  std::shared_ptr<TWorkingSpace> WorkingSpace();
  void Replace(TSampleSequence&& audio);  // after an edit: keep view and positions inside
  // Raises OnChangeMarker for each marker that is not where it was in before
  // (a marker is known by its id: an undo may bring back other markers).
  void ReportMovedMarkers(const TAudioMarkers& before);
  void ReplaceRange(int64_t start, int64_t count, const TSampleSequence& with);
  // The decoder's audio at rate and channels; path names its file, which
  // watch holds. coded: the file's frames copied meanwhile, when it is MPEG
  // audio. held gets the file when its frames are read from there, taken as
  // how.
  TSampleSequence ReadConverted(TAudioDecoder& decoder, const std::string& path, TFileWatch& watch, int rate,
                                int channels, TOperation& op, TMpegAudioStoreOpening& coded,
                                std::shared_ptr<TSourceFile>& held, TFileCameIn how);
  // The frames of the file at path, read from there instead of copied; an
  // empty sequence when the file cannot be held or is not such a file. Once
  // it is, its own fingerprints tell a change, and watch stops.
  TSampleSequence ReadHeld(TAudioDecoder& decoder, const std::string& path, TFileWatch& watch, TOperation& op,
                           std::shared_ptr<TSourceFile>& held);
  // A file put into the document (inserted or mixed in, as how says) read at
  // its rate and channels; the file stays held while the document takes it in.
  struct TFileIn {
    TFileWatch Watch;
    std::unique_ptr<TAudioDecoder> Decoder;
    std::shared_ptr<TSourceFile> Held;
    TSampleSequence Audio;
  };
  TFileIn ReadFileIn(const std::string& path, TFileCameIn how);
  // Runs work, which reads the file at path held as watch: what it read
  // while another program changed the file is refused, whatever it found
  // and however it failed on bytes changing under it.
  [[noreturn]] static void FailChangedWhileTaken(const std::string& path) {
    throw EAudioFileChanged({path, TFileChangeKind::Changed, TFileChangeWhen::WhileTaken});
  }
  template <class F>
  static void ReadingFile(TFileWatch& watch, const std::string& path, F&& work) {
    try {
      work();
    } catch (const std::exception&) {
      if (watch.Look() != TFileWatch::TChange::None) FailChangedWhileTaken(path);
      throw;
    }
    if (watch.Look() != TFileWatch::TChange::None) FailChangedWhileTaken(path);
  }
  // The decoded frames of an MPEG audio file, decoded again from its frames
  // kept in the working files whenever they are read; an empty sequence when
  // it is not such a file or cannot be decoded block by block exactly.
  TSampleSequence ReadCoded(TAudioDecoder& decoder, TOperation& op, TMpegAudioStoreOpening& coded);
  using TPull = std::function<int64_t(float*, int64_t)>;
  TSampleSequence ConvertStream(const TPull& pull, int inRate, int inChannels, int64_t total, int rate, int channels,
                                TOperation* op);
  // audio at fromRate in the document's own format, or rate and channels.
  TSampleSequence Converted(const TSampleSequence& audio, int fromRate, int rate, int channels, TOperation* op);
  TSampleSequence Mixed(int64_t start, int64_t count, const TSampleSequence& other, float ownGain, float otherGain,
                        TOperation& op);
  void MixIn(const TSampleSequence& other, float ownPercent, float otherPercent);
  void InsertAtCursor(const TSampleSequence& audio, bool select);
  // Silence after the selection up to frames from its start, which then
  // selects them.
  void MakeRoom(int64_t frames);
  // A new or opened document: no markers, no history, the whole of it in view.
  void TakeDocument(TSampleSequence&& audio, int rate, const TAudioTags& tags);
  void Changed();
  // An edit that moves the frames from frame on (it inserts or removes audio there).
  void MoveFramesFrom(int64_t frame) { KeptPositions = std::min(KeptPositions, frame); }
  TWavChunksKept ChunksCarriedBy(bool selectionOnly, const TAudioOutputFormat& output) const;
  void Save(const std::string& path, bool selectionOnly, int format);
  // The files the document's audio and history are read from where they lie.
  std::vector<const TSourceFile*> HeldFiles() const;
  // Whether a save of the whole document to path with output keeps the coded
  // frames of the file there as they are and writes only its tags: the
  // document's audio is still what it read from that very file, which no
  // other program changed since, and output codes it as the file does.
  bool SavesTagsAlone(const std::string& path, const TAudioOutputFormat& output);
  // Where and how a WAV file holds its samples as they are, as its reader
  // finds them (unknown for other files): bytes beside them that changed are
  // its tags only while this stays the same.
  struct TSampleLayout {
    bool Known = false;
    uint64_t First = 0, Bytes = ~uint64_t(0);
    int Rate = 0, Channels = 0;
    TSampleCoding Coding = TSampleCoding::Int16;
    bool operator==(const TSampleLayout&) const = default;
  };
  static TSampleLayout SampleLayoutOf(const TAudioDecoder& decoder);
  static TSampleLayout SampleLayoutAt(const std::string& path);
  // The file a save wrote, watched by its name from its bytes as written; a
  // WAV file's samples (as layout gives them) apart from the rest.
  static TFileWatch WrittenFileWatch(const std::string& path, const TSampleLayout& layout);
  // Writes frames [start, start + count) of the audio to path, encoded as output.
  // beforeFinish runs before the file written takes its place.
  void EncodeTo(const std::string& path, const TAudioOutputFormat& output, int64_t start, int64_t count,
                const TWavChunks& carried, TOperation& op, const std::function<void()>& beforeFinish);
  // Whether two paths name the same file, as Windows compares names.
  static bool SamePath(const std::string& a, const std::string& b);
  // The file the document names: held (its audio read from there), or
  // watched by name; saved: by a save, else by the open.
  void NameHeld(std::shared_ptr<TSourceFile> file);
  void NameWatched(TFileWatch watch, bool saved);
  // Raises the busy error while one runs, and the change of a file the
  // document's audio is read from while there is one to tell.
  void CheckIdle();

  // Files changed under the document
  enum class TNotice { Now, Later };
  // Looks for a change of the files the document's audio is read from, and
  // when it finds one, switches the document to what is still exact. Now:
  // tells the change when there is one to tell, raising its error (suffix
  // added to its text) where the document lost audio or the change is of
  // the file at refuseFor; Later: leaves that to the queue. True when there
  // is one.
  bool NoticeChangedFiles(TNotice how, const char* suffix = "", const std::string* refuseFor = nullptr);
  void TakeFileChanges(uint64_t since);
  // A change of the file the document names and no longer holds.
  void LookAtNamedFile();
  // Adds text to what is to be told; files: those that changed where they lie,
  // lost: whether the document lost audio; retagged: the document's own file,
  // whose tags alone changed.
  void Tell(const std::string& text, const std::vector<std::string>& files, bool lost,
            const std::string& retagged = {});
  // work() reads the document's audio: an error that comes from a file
  // changed meanwhile becomes the change's error.
  template <class F>
  decltype(auto) Reading(F&& work) {
    try {
      return work();
    } catch (const EAudioError&) {
      NoticeChangedFiles(TNotice::Now, kFileChangeNotCarriedOut);
      throw;
    }
  }
  // The queue's look at the files comes as a timer: after every key and
  // click already waiting, so that a command the user asked for meanwhile is
  // carried out (or said not to be) by its own tell, not swallowed by a box.
  static constexpr UINT_PTR kFileChangeTimer = 0x2F0;

  // Positions and view
  int64_t Clamp(int64_t x) const;
  void SetSelection(int64_t start, int64_t end);
  void KeepViewInside(int64_t oldLength);

  // Playback
  int64_t PullPlayback(float* out, int64_t frames);
  void PlaybackTick();
  void PlaybackFinished();
  void EndPlayback();

  // Mouse and keys
  // A drag where a region's two lines meet takes its end or moves it by the
  // way the pointer first goes (EitherLine).
  enum class TDrag { None, Select, Marker, RegionEnd, EitherLine };
  enum class TMarkerLine { Start, End, Either };
  // The marker whose line lies under x (-1 when none), and which of its lines.
  int MarkerAt(int x, TMarkerLine& line);
  // The selection from the anchor to the frame under client x.
  void SelectTo(int x);
  void SelectFrames(int64_t anchor, int64_t head);
  // The end of the selection that stays while Shift and the keys move the
  // other: the end a drag or shift-click started from, the start after one set
  // otherwise; the cursor without a selection.
  int64_t SelectionAnchor() const;
  // The dragged marker's line follows the pointer at client x.
  void DragMarkerTo(int x);
  // While a drag of the selection or of a marker is held past an edge the view
  // scrolls that way on a timer, faster the farther the pointer is; what is
  // dragged follows the edge.
  void FollowDragPastEdge();
  void AutoScrollTick();
  static constexpr UINT_PTR kAutoScrollTimer = 1;  // every 40 ms
  void EndDrag();

  TSampleSequence Audio{2};
  int Rate = 44100;
  TSampleSize SampleSize;
  int MixedChannels = 0;
  TAudioTags Tags;
  // The chunks of the document's WAV file beyond its audio and tags, the
  // frame before which the document's positions are still those of the file,
  // and the revision and tags the file holds.
  TWavChunks WavChunks;
  int64_t KeptPositions = kAllPositionsKept;
  uint64_t FileRevision = 0;
  TAudioTags FileTags;
  // The coded file (MP3, OGG, WMA) the document's audio was read from whole,
  // and the revision it read; empty once the audio or that file is another.
  std::string CodedFile;
  uint64_t CodedRevision = 0;
  std::string OpenWarning;
  TFileChange FileChange;
  std::string DocumentName;
  std::shared_ptr<TSourceFile> NamedHeld;
  TFileWatch NamedWatch;
  TSampleLayout NamedLayout;  // of the file it names
  bool NamedSaved = false;
  uint64_t SeenFileChanges = 0;  // of TSourceFile::NoticeChanges
  bool FileChangePending = false, FileChangeDue = false, PlayStoppedForFileChange = false;
  TAudioMarkers MarkerList;
  int CurrentMarker = -1;

  int64_t SelStart = 0, SelEnd = 0, Cursor = 0;
  bool SelActive = false;
  int64_t ViewStart = 0, ViewEnd = 0;

  std::vector<TStep> UndoSteps, RedoSteps;
  uint64_t Revision = 0, LastRevision = 0, TagsRevision = 0;
  uint64_t LastMarkerId = 0;
  int CompoundDepth = 0;
  bool CompoundRemembered = false;
  TPositions CompoundStart{};

  std::string WorkingFolder;
  std::shared_ptr<TWorkingSpace> Space;
  int TypeBorder = 0;
  bool Busy = false;
  static inline int BusyCount = 0;
  bool TracedWaveform = false;

  std::unique_ptr<TAudioOutput> Device;
  TPlayback Playback;
  int PlayState = psIdle;
  bool PlayLoop = false;
  int64_t PlayFrom = 0, PlayTo = 0, PlayFeed = 0, PlayFed = 0, PlayPosition = 0;
  int64_t PlayStartCursor = 0;
  // (fed frame, document frame) where each run of fed audio began
  std::vector<std::pair<int64_t, int64_t>> PlaySegments;

  IAudioEditor2Scale ScaleX{*this};
  IAudioEditor2Scale ScaleY{*this};
  IAudioEditor2Colors Colors{*this};
  IAudioEditor2Output Output{*this};
  TAudioEditor2Effects Effects{*this};
  IAudioEditor2Markers Markers{*this};
  IAudioEditor2FileFormat FileFormat;
  TDrag Drag = TDrag::None;
  int64_t Anchor = 0;
  int DragMarker = -1;
  int64_t DragOffset = 0;
  int64_t PressFrame = 0;
  int DragX = 0, PressX = 0;
  bool AutoScrolling = false;
};
