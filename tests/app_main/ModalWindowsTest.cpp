// The program's modeless windows (the Bookmark List, the Region List and
// Frequency Analysis) take no input while a modal window of the program shows:
// the Open and Save As dialogs, the save question of a closing document, an error
// box, a modal form and the batch converter's folder picker. Real clicks, double
// clicks and right clicks on them run nothing, the modal window keeps the
// activation in front of the main window, and Esc then reaches it; the windows
// are enabled again as they were, and the main window has the keys again.
// Running work stops input the same way while it lets the queue run: an effect
// and a preview with "Processing..." in front, and a new document's window
// painting before its file is read, with no progress window yet; no window takes
// a click, and the work ends by itself.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/BookmarkForm.h"
#include "app/FormProgress.h"
#include "app/RegionForm.h"
#include "app/dialogs/BatchConverterForm.h"
#include "app/dialogs/EffectForm.h"
#include "app/dialogs/FreAnalysisForm.h"
#include "engine/analysis/TAudioVisualization2.h"
#include "engine/devices/AudioOutput.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/framework_controls/RealKeys.h"
#include "tests/support/Screenshot.h"

namespace {

POINT EntryPoint(TMarkerListForm* List) {
  RECT R{LVIR_LABEL, 0, 0, 0};
  SendMessageW(List->GetList()->GetHandle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&R));
  return CentreOf(ScreenRectOf(List->GetList()->GetHandle(), R));
}

POINT CentreOfControl(TWinControl* C) {
  RECT R;
  GetWindowRect(C->GetHandle(), &R);
  return CentreOf(R);
}

// A popup menu of Thread's on screen.
bool PopupMenuShows(DWORD Thread = GetCurrentThreadId()) {
  bool Found = false;
  EnumThreadWindows(
      Thread,
      [](HWND W, LPARAM Data) -> BOOL {
        wchar_t Class[16] = {};
        GetClassNameW(W, Class, 16);
        if (IsWindowVisible(W) && lstrcmpW(Class, L"#32768") == 0) *reinterpret_cast<bool*>(Data) = true;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Found));
  return Found;
}

// Watches, from a thread of its own, for a popup menu of the test's thread: a
// menu's own loop would hold the steps that run inside it, so the watch notes it
// and closes it with Esc.
class TPopupWatch {
public:
  TPopupWatch() : FThread(GetCurrentThreadId()), FWatch([this] { Run(); }) {}
  ~TPopupWatch() {
    FStop = true;
    FWatch.join();
  }
  bool Seen() const { return FSeen; }

private:
  void Run() {
    while (!FStop) {
      if (PopupMenuShows(FThread)) {
        FSeen = true;
        Tap(VK_ESCAPE);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  DWORD FThread;
  std::atomic<bool> FStop{false}, FSeen{false};
  std::thread FWatch;
};

class ModalWindows : public MainFixture {
protected:
  void TearDown() override {
    TTicker::Stop();
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    SetAudioOutputFactory(nullptr);
    if (Main)
      for (int I = Main->GetMDIChildCount() - 1; I >= 0; --I) {
        auto* Doc = static_cast<TChildForm*>(Main->GetMDIChildren(I));
        Doc->AudioEditor->SetTag(DocumentSaved);
        Free(Doc);
      }
    FreeAndNil(FormProgressInstance);
    MainFixture::TearDown();
  }
};

// Three blocks of the editor's work and a bit: work on it lets the queue run
// several times.
constexpr int LongFrames = 3 * 65536 + 4000;

// The visible windows of the program's forms that take input (a document takes
// what its main window takes).
std::vector<std::string> FormsTakingInput() {
  std::vector<std::string> Found;
  for (int I = 0; I < Screen->GetFormCount(); ++I) {
    TCustomForm* F = Screen->GetForms(I);
    if (!F->HandleAllocated() || GetAncestor(F->GetHandle(), GA_ROOT) != F->GetHandle()) continue;
    if (IsWindowVisible(F->GetHandle()) && IsWindowEnabled(F->GetHandle())) Found.push_back(F->ClassName());
  }
  return Found;
}

// What a click on a modeless window would have changed.
struct TLook {
  int Cursor, SelStart, SelEnd, Markers, Bookmarks, Regions, BookmarksSelected, RegionsSelected, FFTSize;
  bool operator==(const TLook&) const = default;
};

void PrintTo(const TLook& L, std::ostream* Out) {
  *Out << "{cursor " << L.Cursor << ", selection " << L.SelStart << "-" << L.SelEnd << ", markers " << L.Markers
       << ", entries " << L.Bookmarks << "/" << L.Regions << ", selected " << L.BookmarksSelected << "/"
       << L.RegionsSelected << ", FFT item " << L.FFTSize << "}";
}

}  // namespace

TEST_F(ModalWindows, TheListsAndTheAnalysisTakeNoInputUnderAModalWindow) {
  SetAudioOutputFactory([] { return CreateNullOutput(TNullOutputPace::RealTime); });
  StartMain();
  FormProgressInstance = TFormProgress::Create(Application);
  WriteConstantWav(Folder + "tone.wav", 8000, 1, LongFrames, 4000);
  WriteConstantWav(Folder + "long.wav", 8000, 1, LongFrames, 2000);
  TChildForm* Doc = Open(Folder + "tone.wav");
  TAudioEditor2* E = Doc->AudioEditor;
  IAudioEditor2Markers* Markers = E->GetMarkers();
  Markers->AddMarker(8000, 0, "mark", "Bookmark");
  Markers->SetCurrentIndex(Markers->GetCount());
  Main->AddBookmarkListItem(Markers);
  Markers->AddMarker(20000, 4000, "part", "Region");
  Markers->SetCurrentIndex(Markers->GetCount());
  Main->AddRegionListItem(Markers);
  E->SetCursor(100);
  // A selection, which Amplify would otherwise make of the whole file, long
  // enough for its work to let the queue run several times.
  E->SetSelectionActive(true);
  E->SetSelStart(1000);
  E->SetSelEnd(LongFrames - 1000);
  BookmarkFormInstance->Show();
  RegionFormInstance->Show();
  Main->ActionFrequencyAnalysis->Execute();
  // Side by side below the main window's middle, where no dialog opens over them.
  RECT M;
  GetWindowRect(Main->GetHandle(), &M);
  BookmarkFormInstance->SetBounds(M.left + 10, M.bottom - 150, 300, 140);
  RegionFormInstance->SetBounds(M.left + 320, M.bottom - 150, 300, 140);
  FreAnalysisFormInstance->SetBounds(M.right - 330, M.bottom - 200, 320, 190);
  SetForegroundWindow(Main->GetHandle());
  Pump();
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Main->GetHandle(); }));

  auto Look = [&] {
    return TLook{E->GetCursor(),
                 E->GetSelStart(),
                 E->GetSelEnd(),
                 Markers->GetCount(),
                 BookmarkFormInstance->GetList()->GetItems()->GetCount(),
                 RegionFormInstance->GetList()->GetItems()->GetCount(),
                 BookmarkFormInstance->GetList()->GetSelCount(),
                 RegionFormInstance->GetList()->GetSelCount(),
                 FreAnalysisFormInstance->ComboBoxFFTSize->GetItemIndex()};
  };
  TCustomForm* Modeless[] = {BookmarkFormInstance, RegionFormInstance, FreAnalysisFormInstance};
  auto ShownFileDialog = [] { return ShownSystemDialog([](HWND W) { return !GetDlgItem(W, 0xFFFF); }); };
  auto ShownBox = [] { return TSystemDialogAnswers::ShownBox(); };
  auto ModalForm = [](const char* Class) {
    return [Class]() -> HWND {
      TCustomForm* F = Screen->GetActiveForm();
      return F && F->ClassName() == Class && F->GetFormState().Contains(fsModal) && IsWindowVisible(F->GetHandle())
                 ? F->GetHandle()
                 : nullptr;
    };
  };
  auto Processing = []() -> HWND {
    return FormProgressInstance->GetVisible() ? FormProgressInstance->GetHandle() : nullptr;
  };
  TEffectForm* Previewing = nullptr;
  bool PreviewDialogStayed = false;
  TChildForm* Opened = nullptr;
  const struct {
    const char* Name;
    std::function<void()> Begin;  // runs until the modal window closes, or the work ends
    std::function<HWND()> Shown;
    // Running work: it ends by itself, and the window active before keeps the
    // activation (the keys wait for the end there).
    bool Work = false;
    std::function<void()> Check = nullptr;  // once the road is done
  } Roads[] = {
      {"Ctrl+O, the Open dialog",
       [&] {
         Main->RealOpenDialog = true;
         PressKeys({VK_CONTROL}, 'O');
       },
       ShownFileDialog},
      {"Save As, its dialog",
       [&] {
         Main->RealSaveDialog = true;
         Main->ActionSaveAs->Execute();
       },
       ShownFileDialog},
      {"Ctrl+F4 of a changed document, the save question",
       [&] {
         Main->RealQuestions = true;
         Main->SetModified(true);
         PressKeys({VK_CONTROL}, VK_F4);
       },
       ShownBox},
      {"Load CD without a drive, the error box",
       [&] {
         Main->RealQuestions = true;
         Main->ActionLoadCD->Execute();
       },
       ShownBox},
      {"Amplify, a modal form", [&] { Main->ActionAmplify->Execute(); }, ModalForm("TAmplifyForm")},
      {"the batch converter's Add Folder..., the folder picker over a modal form",
       [&] {
         TModalAnswers::Add("TBatchConverterForm", [](TCustomForm* F) {
           auto* Batch = static_cast<TBatchConverterForm*>(F);
           Batch->ActionAddFolder->Execute();
           Batch->SetModalResult(mrCancel);
         });
         Main->ActionBatch->Execute();
       },
       [] {
         return ShownSystemDialog(
             [](HWND W) { return FindWindowExW(W, nullptr, L"SysTreeView32", nullptr) != nullptr; });
       }},
      {"Amplify's OK, \"Processing...\" while it works",
       [&] {
         TModalAnswers::Add("TAmplifyForm", [](TCustomForm* F) {
           // The ticker is due at the work's first pass over the queue.
           Sleep(50);
           ClickButton(static_cast<TEffectForm*>(F)->ButtonOK);
         });
         Main->ActionAmplify->Execute();
       },
       Processing, true, [&] { EXPECT_NE(4000, DocSample(E, 5000)) << "the effect did not run"; }},
      {"Amplify's Preview, \"Processing...\" over the dialog while it transforms",
       [&] {
         TModalAnswers::Add("TAmplifyForm", [&](TCustomForm* F) {
           Previewing = static_cast<TEffectForm*>(F);
           Sleep(50);
           ClickButton(Previewing->ButtonPreview);
           // A click on OK while "Processing..." showed would have closed it.
           PreviewDialogStayed = Previewing->GetModalResult() == mrNone && Main->PreviewPlaying;
           ClickButton(Previewing->ButtonCancel);
         });
         Main->ActionAmplify->Execute();
       },
       Processing, true, [&] { EXPECT_TRUE(PreviewDialogStayed) << "a click reached the dialog under its preview"; }},
      {"a long file's open, its window painting before the file is read",
       [&] {
         // The ticker is due at the first pass over the queue, the new window's.
         Sleep(50);
         Main->OpenNames = {Folder + "long.wav"};
         Main->ActionOpenFile->Execute();
         Opened = Main->ActiveDocument();
       },
       [&]() -> HWND { return TAudioEditor2::AnyBusy() && !Processing() ? Main->GetHandle() : nullptr; }, true,
       [&] {
         ASSERT_NE(Doc, Opened);
         EXPECT_EQ(LongFrames, Opened->AudioEditor->GetLength());
         Free(Opened);
         Pump();
       }},
  };
  for (const auto& Road : Roads) {
    SCOPED_TRACE(Road.Name);
    // Running work shows "Processing..." in the main window's middle, in front of
    // the Bookmark List (which stays on top too) across its right part.
    const int MiddleY = (M.top + M.bottom) / 2;
    if (Road.Work)
      BookmarkFormInstance->SetBounds(M.left + 10, MiddleY - 70, (M.right - M.left) / 2 + 40, 140);
    else
      BookmarkFormInstance->SetBounds(M.left + 10, M.bottom - 150, 300, 140);
    Pump();
    const TLook Before = Look();
    bool Showed = false, ModalActive = false, ComboDropped = false;
    std::vector<bool> EnabledUnder;
    std::vector<std::string> TakingInput;
    double ModalInFront = 0;
    int Waited = 0;
    HWND Modal = nullptr;
    std::optional<TPopupWatch> Popups(std::in_place);
    TTicker::Start([&] {
      if (!Modal) {
        if (!(Modal = Road.Shown())) return false;
        Showed = true;
        const HWND Active = Road.Work ? GetActiveWindow() : Modal;
        Settle();
        for (TCustomForm* F : Modeless) EnabledUnder.push_back(IsWindowEnabled(F->GetHandle()) != 0);
        EnabledUnder.push_back(IsWindowEnabled(Main->GetHandle()) != 0);
        if (Road.Work) TakingInput = FormsTakingInput();
        for (TMarkerListForm* List :
             {static_cast<TMarkerListForm*>(BookmarkFormInstance), static_cast<TMarkerListForm*>(RegionFormInstance)}) {
          const POINT Entry = EntryPoint(List);
          SendClickAt(Entry);
          SendClickAt(Entry);  // a double click: Go To, Select
          Settle();
          SendClickAt(Entry);
          Settle();
          ClickAt(Entry, true);
          Settle();
        }
        SendClickAt(CentreOfControl(FreAnalysisFormInstance->ComboBoxFFTSize));
        Settle();
        ComboDropped = SendMessageW(FreAnalysisFormInstance->ComboBoxFFTSize->GetHandle(), CB_GETDROPPEDSTATE, 0, 0);
        const POINT View = CentreOfControl(FreAnalysisFormInstance->AudioVisualization);
        SendClickAt(View);
        SendClickAt(View);
        ClickAt(View, true);
        if (Previewing) SendClickAt(CentreOfControl(Previewing->ButtonOK));
        Settle();
        ModalActive = GetActiveWindow() == Active;
        RECT R;
        GetClientRect(Modal, &R);
        // The main window shows the painting document; the others stand in front.
        ModalInFront = Modal == Main->GetHandle() ? 1 : ShownAsPainted(Modal, ScreenRectOf(Modal, R));
        SaveScreenshot(std::string("modal-") + Road.Name);
        if (!Road.Work) Tap(VK_ESCAPE);
        return false;
      }
      // A modal window that Esc did not reach is closed for the next road.
      if (!Road.Work && IsWindow(Modal) && IsWindowVisible(Modal) && ++Waited == 100) {
        if (auto* F = dynamic_cast<TCustomForm*>(TWinControl::FindControl(Modal)))
          F->SetModalResult(mrCancel);
        else
          PostMessageW(Modal, WM_COMMAND, IDCANCEL, 0);
      }
      return false;
    });
    Road.Begin();
    TTicker::Stop();
    Previewing = nullptr;
    const bool PopupShowed = Popups->Seen();
    Popups.reset();
    Main->RealOpenDialog = Main->RealSaveDialog = Main->RealQuestions = false;
    Main->SetModified(false);
    Pump();
    ASSERT_TRUE(Showed);
    EXPECT_EQ(std::vector<bool>(4, false), EnabledUnder) << "the lists, the analysis and the main window took input";
    EXPECT_EQ(std::vector<std::string>{}, TakingInput) << "forms took input while the work ran";
    if (Road.Check) Road.Check();
    EXPECT_FALSE(PopupShowed) << "a right click opened a list's menu";
    EXPECT_FALSE(ComboDropped) << "the analysis' list dropped down";
    EXPECT_TRUE(ModalActive) << "the activation moved";
    EXPECT_GT(ModalInFront, 0.98) << "the modal window or the progress is covered";
    EXPECT_LT(Waited, 100) << "Esc did not reach the modal window";
    EXPECT_EQ(Before, Look()) << "a click beside the modal window ran";
    EXPECT_EQ(1, Main->GetMDIChildCount()) << "the document was closed";
    for (TCustomForm* F : Modeless) EXPECT_TRUE(IsWindowEnabled(F->GetHandle())) << F->GetCaption();
    EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == Main->GetHandle(); }, 1000))
        << "the main window did not get the activation back";
  }
  // Out of the modal windows, a double click on the bookmark goes to it.
  const POINT Entry = EntryPoint(BookmarkFormInstance);
  ClickAt(Entry);
  ClickAt(Entry);
  EXPECT_TRUE(PumpUntil([&] { return E->GetCursor() == 8000; }, 3000));
}
