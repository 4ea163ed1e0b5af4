// Document windows: naming, the position display they feed, their scroll bars and
// zoom buttons, and the close question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/FormProgress.h"
#include "app/GlobalVars.h"
#include "app/TimeText.h"
#include "app/dialogs/EditID3Form.h"
#include "app/dialogs/EffectForm.h"
#include "engine/devices/TAmpBar2.h"
#include "engine/document/AudioEditorOperation.h"
#include "engine/document/AudioEditorPainter.h"
#include "framework/Button.h"
#include "framework/Dialogs.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/Label.h"
#include "framework/RangeControls.h"
#include "framework/Timer.h"
#include "framework/Unicode.h"
#include "skins/PngSpeedButton.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/Screenshot.h"

TEST_F(MainFixture, NewDocumentsAreNumberedByEveryWindowMadeSoFar) {
  StartMain();
  NewDocument(8000, 1, 100);
  NewDocument(8000, 1, 100);
  GlobalVarsRecord->OP_DefSample = 22050;
  GlobalVarsRecord->OP_DefChannel = 1;
  TChildForm* Doc = NewDocument();
  EXPECT_EQ(22050, Doc->AudioEditor->GetSampleRate());
  EXPECT_EQ(1, Doc->AudioEditor->GetChannels());
  EXPECT_EQ("Untitled3", Doc->FileName);
  EXPECT_EQ("Untitled3", Doc->GetCaption());
  EXPECT_EQ(3, Doc->GetTag());
  EXPECT_EQ(DocumentSaved, Doc->AudioEditor->GetTag());
  EXPECT_EQ(0, Doc->AudioEditor->GetLength());
}

TEST_F(MainFixture, SelectionChangesUpdateTheTimeLabelsAndScrollBars) {
  StartMain();
  TChildForm* Doc = NewDocument(44100, 2, 44100);
  TAudioEditor2* E = Doc->AudioEditor;
  E->SetSelectionActive(true);
  E->SetSelStart(22050);
  E->SetSelEnd(33075);
  Pump();
  EXPECT_EQ(FormatMsTime(500), Main->LabelStart->GetCaption());
  EXPECT_EQ(FormatMsTime(750), Main->LabelEnd->GetCaption());
  EXPECT_EQ(FormatMsTime(250), Main->LabelSelLength->GetCaption());
  EXPECT_EQ(FormatMsTime(1000), Main->LabelFileLength->GetCaption());
  EXPECT_EQ(32768, Doc->ScrollBarStart->GetPosition());
  EXPECT_EQ(49151, Doc->ScrollBarEnd->GetPosition());
  // A position change never makes a saved document modified.
  EXPECT_EQ(DocumentSaved, E->GetTag());
}

// The labels show the active document however it came forward (keys typed as a
// user types them), the one left after a close, and no document's times once
// all are closed.
TEST_F(MainFixture, TheTimeLabelsFollowTheActiveDocument) {
  StartMain();
  struct TDoc {
    TChildForm* Window;
    int SelStart, SelEnd;  // ms
    int LengthMs;
  };
  std::vector<TDoc> Docs;
  const struct { int Seconds, Start, End; } Made[] = {{1, 100, 300}, {2, 1250, 1500}, {3, 2000, 2900}};
  for (const auto& [Seconds, Start, End] : Made) {
    TChildForm* Doc = NewDocument(8000, 1, Seconds * 8000);
    TAudioEditor2* E = Doc->AudioEditor;
    E->SetSelectionActive(true);
    E->SetSelStart(Start * 8);
    E->SetSelEnd(End * 8);
    Docs.push_back({Doc, Start, End, Seconds * 1000});
  }
  auto Expect = [&](size_t Index, const char* Step) {
    SCOPED_TRACE(Step);
    Pump();
    const TDoc& D = Docs.at(Index);
    ASSERT_EQ(D.Window, Main->ActiveDocument());
    EXPECT_EQ(FormatMsTime(D.SelStart), Main->LabelStart->GetCaption());
    EXPECT_EQ(FormatMsTime(D.SelEnd), Main->LabelEnd->GetCaption());
    EXPECT_EQ(FormatMsTime(D.SelEnd - D.SelStart), Main->LabelSelLength->GetCaption());
    EXPECT_EQ(FormatMsTime(D.LengthMs), Main->LabelFileLength->GetCaption());
  };
  auto CtrlKey = [&](WORD Key, bool Shift = false) {
    SetForegroundWindow(Main->GetHandle());
    Pump();
    SendKey(VK_CONTROL, true);
    if (Shift) SendKey(VK_SHIFT, true);
    Tap(Key);
    if (Shift) SendKey(VK_SHIFT, false);
    SendKey(VK_CONTROL, false);
    Pump();
  };
  Expect(2, "the newest document");
  CtrlKey(VK_TAB);
  Expect(0, "Ctrl+Tab");
  CtrlKey(VK_F6);
  Expect(1, "Ctrl+F6");
  CtrlKey(VK_TAB, true);
  Expect(0, "Ctrl+Shift+Tab");
  CtrlKey(VK_F4);
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 2; }));
  Docs.erase(Docs.begin());
  ASSERT_NE(nullptr, Main->ActiveDocument());
  Expect(Main->ActiveDocument() == Docs[0].Window ? 0 : 1, "Ctrl+F4 closed one");
  Main->ActionCloseAll->Execute();
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 0; }));
  for (TLabel* Label : {Main->LabelStart, Main->LabelEnd, Main->LabelSelLength, Main->LabelFileLength})
    EXPECT_EQ("00:00:00.000", Label->GetCaption());
}

TEST_F(MainFixture, ScrollBarsWriteTheSelectionInOrder) {
  StartMain();
  TChildForm* Doc = NewDocument(8000, 1, 65535);
  Doc->ScrollBarStart->SetPosition(40000);
  Doc->ScrollBarEnd->SetPosition(1000);
  TAudioEditor2* E = Doc->AudioEditor;
  EXPECT_EQ(1000, E->GetSelStart());
  EXPECT_EQ(40000, E->GetSelEnd());
  EXPECT_TRUE(E->GetSelectionActive());
  EXPECT_FALSE(Doc->UpdatingFromScrollBars);
  // While the display refresh moves the bars, nothing is written back.
  Main->RefreshingPosition = true;
  Doc->ScrollBarStart->SetPosition(5);
  Main->RefreshingPosition = false;
  EXPECT_EQ(1000, E->GetSelStart());
}

TEST_F(MainFixture, LevelReportsBelowTheFloorShowEmptyBars) {
  StartMain();
  const int Cases[][4] = {{60, 92, 0, 100}, {67, 68, 0, 4}, {0, 80, 0, 52}};
  for (const auto& C : Cases) {
    Main->ShowLevels(nullptr, C[0], C[1]);
    EXPECT_EQ(C[2], Main->LeftBar->GetValue());
    EXPECT_EQ(C[3], Main->RightBar->GetValue());
  }
}

TEST_F(MainFixture, ZoomButtonsFollowTheViewAndTheCursor) {
  StartMain();
  TChildForm* Doc = NewDocument(8000, 1, 8000);
  TAudioEditor2* E = Doc->AudioEditor;
  E->SetCursor(2000);
  Doc->ActionZoomInExecute(nullptr);
  EXPECT_EQ(1000, E->GetViewStart());
  EXPECT_EQ(5000, E->GetViewEnd());
  bool Handled = false;
  Doc->ActionListUpdate(nullptr, Handled);
  EXPECT_TRUE(Doc->ActionZoomFull->GetEnabled());
  EXPECT_TRUE(Doc->ButtonZoomFull->GetEnabled());
  EXPECT_FALSE(Doc->ActionZoomSelection->GetEnabled());
  EXPECT_FALSE(Doc->ButtonZoomSelection->GetEnabled());
  Doc->ActionZoomFullExecute(nullptr);
  Doc->ActionListUpdate(nullptr, Handled);
  EXPECT_FALSE(Doc->ActionZoomFull->GetEnabled());
  EXPECT_FALSE(Doc->ButtonZoomFull->GetEnabled());
}

namespace {

struct TCloseCase {
  const char* Name;
  bool Modified, Untitled;
  std::vector<int> Answers;
  std::string SaveName;  // "" cancels the save dialog
  bool Closes, Asked, Writes;
};

}  // namespace

TEST_F(MainFixture, CloseQuestionFlows) {
  StartMain();
  const TCloseCase Cases[] = {
      {"saved", false, false, {}, "", true, false, false},
      {"no", true, false, {IDNO}, "", true, true, false},
      {"cancel", true, false, {IDCANCEL}, "", false, true, false},
      {"yes named", true, false, {IDYES}, "", true, true, true},
      {"yes untitled", true, true, {IDYES}, "saved untitled.wav", true, true, true},
      {"yes untitled, dialog cancelled", true, true, {IDYES}, "", false, true, false},
  };
  for (const TCloseCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChildForm* Doc = C.Untitled ? NewDocument() : NewDocument(8000, 1, 800);
    if (C.Untitled) Doc->AudioEditor->NewAudioFile(8000, 1);
    // A save writes the document as it is now, 11025 Hz, over the 8 kHz file, if any.
    Doc->AudioEditor->ConvertFormat(11025, 1);
    const std::string Target = C.Untitled ? Folder + C.SaveName : Doc->FileName;
    Doc->AudioEditor->SetTag(C.Modified ? DocumentModified : DocumentSaved);
    Main->Answers.assign(C.Answers.begin(), C.Answers.end());
    Main->Questions.clear();
    if (C.Untitled) Main->SaveNames = {C.SaveName.empty() ? "" : Target};
    Main->FormatAnswers = {true};
    const int Before = Main->GetMDIChildCount();
    const std::string Caption = Doc->GetCaption();
    Doc->Close();
    Pump();
    EXPECT_EQ(C.Closes ? Before - 1 : Before, Main->GetMDIChildCount());
    ASSERT_EQ(C.Asked ? 1u : 0u, Main->Questions.size());
    if (C.Asked) {
      EXPECT_EQ("Do you want to save the changes you made to \"" + Caption + "\"?", Main->Questions[0]);
    }
    TWavHeader H;
    EXPECT_EQ(C.Writes, ReadWavHeader(Target, H) && H.Rate == 11025);
    if (!C.Closes) {
      Doc->AudioEditor->SetTag(DocumentSaved);
      Free(Doc);
      Pump();
    }
  }
}

TEST_F(MainFixture, ClosingAnInactiveModifiedDocumentSavesThatDocument) {
  StartMain();
  TChildForm* First = NewDocument(8000, 1, 800);
  TChildForm* Second = NewDocument(8000, 1, 1600);
  ASSERT_EQ(Second, Main->ActiveDocument());
  const std::string FirstName = First->FileName, SecondName = Second->FileName;
  // 800 frames at 8 kHz, converted to 16 kHz.
  First->AudioEditor->ConvertFormat(16000, 1);
  First->AudioEditor->SetTag(DocumentModified);
  Second->AudioEditor->SetTag(DocumentModified);
  Main->Answers = {IDYES};
  Main->FormatAnswers = {true};
  First->Close();
  Pump();
  TWavHeader H;
  ASSERT_TRUE(ReadWavHeader(FirstName, H));
  EXPECT_EQ(16000, H.Rate);
  EXPECT_NEAR(1600.0, H.DataBytes / (H.Channels * H.Bits / 8.0), 10.0);
  // The other file is as it was opened: 1600 frames at 8 kHz.
  ASSERT_TRUE(ReadWavHeader(SecondName, H));
  EXPECT_EQ(8000, H.Rate);
  EXPECT_EQ(3200u, H.DataBytes);
  EXPECT_EQ(1, Main->GetMDIChildCount());
  EXPECT_EQ(DocumentModified, Second->AudioEditor->GetTag());
}

// Centred on the main window; one the user has pushed half off the screen
// leaves it whole on the work area, at every operation, not only the first.
TEST_F(MainFixture, LongOperationsShowTheProgressWindowCentredWithTheMainWindowDisabled) {
  StartMain();
  TChildForm* Doc = NewDocument(8000, 1, 100);
  RECT Area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0);
  const struct {
    const char* Name;
    bool Moved;
    RECT Main;  // left, top, width, height
  } Cases[] = {{"on the screen", false, {}},
               {"off the right and bottom", true, {Area.right - 300, Area.bottom - 200, 900, 620}},
               {"off the left and top", true, {Area.left - 700, Area.top - 500, 900, 620}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Moved)
      SetWindowPos(Main->GetHandle(), nullptr, C.Main.left, C.Main.top, C.Main.right, C.Main.bottom,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    // Created once, as at start-up: the progress window is shown again and again.
    if (!FormProgressInstance) FormProgressInstance = TFormProgress::Create(Application);
    for (int Operation = 1; Operation <= 2; ++Operation) {
      SCOPED_TRACE(Operation);
      // The operation that reports holds its editor.
      TAudioEditor2::THold Hold(*Doc->AudioEditor);
      Main->ShowBlockProgress(nullptr, 40);
      EXPECT_FALSE(IsWindowEnabled(Main->GetHandle()));
      ASSERT_TRUE(FormProgressInstance->GetVisible());
      EXPECT_EQ(300, FormProgressInstance->GetWidth());
      EXPECT_EQ(115, FormProgressInstance->GetHeight());
      RECT Shown{};
      GetWindowRect(FormProgressInstance->GetHandle(), &Shown);
      if (!C.Moved) {
        EXPECT_EQ(Main->GetLeft() + (Main->GetWidth() - 300) / 2, Shown.left);
        EXPECT_EQ(Main->GetTop() + (Main->GetHeight() - 115) / 2, Shown.top);
      }
      EXPECT_TRUE(Shown.left >= Area.left && Shown.top >= Area.top && Shown.right <= Area.right &&
                  Shown.bottom <= Area.bottom)
          << Shown.left << "," << Shown.top << " - " << Shown.right << "," << Shown.bottom;
      EXPECT_EQ(40, FormProgressInstance->ProgressBar->GetPosition());
      Main->HideBlockProgress(nullptr);
      EXPECT_FALSE(FormProgressInstance->GetVisible());
    }
    EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
  }
  FreeAndNil(FormProgressInstance);
}

namespace {

// What the progress window and the main window look like whenever the queue
// runs while the progress window shows.
struct TProgressSampler {
  struct TSample {
    int Width, Height, Position;
    TBorderStyle Border;
    bool MainEnabled;
  };
  std::vector<TSample> Samples;
  void Tick(TObject*) {
    TFormProgress* P = FormProgressInstance;
    if (!P->GetVisible()) return;
    Samples.push_back({P->GetWidth(), P->GetHeight(), P->ProgressBar->GetPosition(), P->GetBorderStyle(),
                       IsWindowEnabled(MainFormInstance->GetHandle()) != 0});
  }
};

}  // namespace

TEST_F(MainFixture, ALongOpenShowsItsProgressWithTheMainWindowDisabledUntilTheEnd) {
  StartMain();
  FormProgressInstance = TFormProgress::Create(Application);
  // Three hundred blocks of the editor: long enough to be watched.
  const std::string Path = Folder + "long.wav";
  WriteConstantWav(Path, 44100, 1, 300 * 65536, 1000);
  TProgressSampler Sampler;
  TTimer* Timer = TTimer::Create(nullptr);
  Timer->SetInterval(1);
  Timer->OnTimer = TNotifyEvent(&Sampler, &TProgressSampler::Tick);
  Timer->SetEnabled(true);
  TChildForm* Doc = Main->OpenDocument(Path);
  Free(Timer);
  EXPECT_EQ(300 * 65536, Doc->AudioEditor->GetLength());
  ASSERT_FALSE(Sampler.Samples.empty());
  int Last = 0;
  for (const TProgressSampler::TSample& S : Sampler.Samples) {
    EXPECT_EQ(300, S.Width);
    EXPECT_EQ(115, S.Height);
    EXPECT_EQ(bsSingle, S.Border);
    EXPECT_FALSE(S.MainEnabled);
    EXPECT_LE(Last, S.Position);
    Last = S.Position;
  }
  // The bar went all the way before the window went.
  EXPECT_EQ(100, FormProgressInstance->ProgressBar->GetPosition());
  EXPECT_FALSE(FormProgressInstance->GetVisible());
  EXPECT_EQ(0, FormProgressInstance->GetWidth());
  EXPECT_EQ(0, FormProgressInstance->GetHeight());
  EXPECT_EQ(bsNone, FormProgressInstance->GetBorderStyle());
  EXPECT_TRUE(Main->GetEnabled());
  EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
  FreeAndNil(FormProgressInstance);
}

TEST_F(MainFixture, RefusingOneCloseQuestionKeepsTheProgramAndItsStoredState) {
  StartMain();
  TChildForm* First = NewDocument(8000, 1, 100);
  TChildForm* Second = NewDocument(8000, 1, 100);
  First->AudioEditor->SetTag(DocumentModified);
  Second->AudioEditor->SetTag(DocumentModified);
  const std::string MruFile = GlobalVarsRecord->UserDataFolder + "MRUList";
  DeleteFileW(Utf8ToWide(MruFile).c_str());
  Main->Answers = {IDNO, IDCANCEL};
  Main->Close();
  Pump();
  EXPECT_EQ(2u, Main->Questions.size());
  EXPECT_TRUE(Main->GetVisible());
  EXPECT_FALSE(FileExists(MruFile));
}

TEST_F(MainFixture, CloseAllAsksEachModifiedDocumentAndKeepsTheRefusedOne) {
  StartMain();
  TChildForm* First = NewDocument(8000, 1, 100);
  NewDocument(8000, 1, 100);
  TChildForm* Third = NewDocument(8000, 1, 100);
  First->AudioEditor->SetTag(DocumentModified);
  Third->AudioEditor->SetTag(DocumentModified);
  const std::string FirstCaption = First->GetCaption(), ThirdCaption = Third->GetCaption();
  Main->Answers = {IDNO, IDCANCEL};
  Main->ActionCloseAllExecute(nullptr);
  Pump();
  ASSERT_EQ(2u, Main->Questions.size());
  // From the back of the window order: the oldest window first.
  EXPECT_NE(std::string::npos, Main->Questions[0].find(FirstCaption));
  EXPECT_NE(std::string::npos, Main->Questions[1].find(ThirdCaption));
  ASSERT_EQ(1, Main->GetMDIChildCount());
  EXPECT_EQ(Third, Main->GetMDIChildren(0));
}

// Three stereo documents of three seconds at 44.1 kHz, tiled: each shows its
// time scale on round times and level labels that fit its short lanes, as its
// own window draws them.
TEST_F(MainFixture, ThreeTiledDocumentsShowRoundTimesAndLevelLabelsThatFit) {
  StartMain();
  std::vector<TChildForm*> Docs;
  for (int I = 0; I < 3; ++I) Docs.push_back(NewDocument(44100, 2, 3 * 44100));
  Main->ActionTileHorizontalExecute(Main);
  Pump();
  for (TChildForm* Doc : Docs) {
    SCOPED_TRACE(Doc->GetCaption());
    TAudioEditor2* E = Doc->AudioEditor;
    RECT Client{};
    GetClientRect(E->GetHandle(), &Client);
    const TAudioEditorLayout L = LayoutAudioEditor(*E, Client.right, Client.bottom);
    const std::vector<TScaleTick> Ticks = TimeScaleTicks(*E, L);
    ASSERT_GE(Ticks.size(), 2u);
    for (const TScaleTick& T : Ticks) {
      int M = 0, S = 0, Ms = 0;
      ASSERT_GE(std::sscanf(T.Label.c_str(), "%d:%d.%d", &M, &S, &Ms), 2) << T.Label;
      EXPECT_EQ(0, Ms % 100) << T.Label << " is a round time";
    }
    HDC Dc = GetDC(E->GetHandle());
    HFONT Font =
        CreateFontW(-MulDiv(7, GetDeviceCaps(Dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
    HGDIOBJ Old = SelectObject(Dc, Font);
    const std::vector<TScaleLabel> Labels = LevelScaleLabels(*E, Dc, L);
    SelectObject(Dc, Old);
    DeleteObject(Font);
    ReleaseDC(E->GetHandle(), Dc);
    for (size_t I = 0; I < Labels.size(); ++I)
      for (size_t J = I + 1; J < Labels.size(); ++J) {
        RECT Overlap{};
        EXPECT_FALSE(IntersectRect(&Overlap, &Labels[I].Box, &Labels[J].Box))
            << Labels[I].Text << " " << Labels[J].Text;
      }
    EXPECT_EQ(2, std::count_if(Labels.begin(), Labels.end(), [](const TScaleLabel& T) { return T.Text == "0"; }))
        << "each channel keeps its 0";
  }
  SaveScreenshot("three-tiled-documents-44k");
}

// Amplify, Save, Ctrl+Z: the waveform is no longer what the file holds, so closing
// asks; back at the saved audio (Redo, or Undo to what was opened) nothing is lost.
// Tags are no undo step and keep the document unsaved; markers are not in the file.
TEST_F(MainFixture, UndoAndRedoAskToSaveUnlessBackAtTheSavedAudio) {
  StartMain();
  TChildForm* Doc = NewDocument(8000, 1, 8000);
  TAudioEditor2* E = Doc->AudioEditor;
  auto Amplify = [&] {
    TModalAnswers::Add("TAmplifyForm", [](TCustomForm* F) { ClickButton(static_cast<TEffectForm*>(F)->ButtonOK); });
    RunCommand(Main->ActionAmplify);
  };
  Amplify();
  Main->ActionUndoExecute(nullptr);
  EXPECT_FALSE(Doc->IsModified()) << "back at the audio opened";
  Main->ActionRedoExecute(nullptr);
  EXPECT_TRUE(Doc->IsModified());
  Main->FormatAnswers = {true};
  ASSERT_TRUE(Main->SaveDocument(false, false));
  EXPECT_FALSE(Doc->IsModified());

  // Ctrl+Z typed in the waveform, then File > Close File.
  E->SetFocus();
  {
    THeldKeys Ctrl({VK_CONTROL});
    PressKey('Z');
  }
  EXPECT_FALSE(E->CanUndo());
  EXPECT_TRUE(Doc->IsModified());
  Main->Answers = {IDCANCEL};
  Main->ActionCloseFileExecute(nullptr);
  Pump();
  ASSERT_EQ(1u, Main->Questions.size());
  EXPECT_EQ(1, Main->GetMDIChildCount());

  Main->ActionRedoExecute(nullptr);
  EXPECT_FALSE(Doc->IsModified()) << "the audio saved";
  // A bookmark is not saved in the file: set and undone, the document stays saved.
  E->GetMarkers()->AddMarker(100, 0, "mark", "Bookmark");
  Main->ActionUndoExecute(nullptr);
  EXPECT_EQ(0, E->GetMarkers()->GetCount());
  EXPECT_FALSE(Doc->IsModified());
  // New tags, then an edit undone: the tags stay, unsaved.
  TModalAnswers::Add("TEditID3Form", [](TCustomForm* F) {
    auto* D = static_cast<TEditID3Form*>(F);
    D->EditTitle->SetText("New title");
    ClickButton(D->ButtonOK);
  });
  Main->ActionEditID3Execute(nullptr);
  Amplify();
  Main->ActionUndoExecute(nullptr);
  EXPECT_EQ("New title", E->GetTitle());
  EXPECT_TRUE(Doc->IsModified());
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  Main->Questions.clear();
  Main->Answers = {IDNO};
  Main->ActionCloseFileExecute(nullptr);
  Pump();
  EXPECT_EQ(1u, Main->Questions.size());
  EXPECT_EQ(0, Main->GetMDIChildCount());
}

// A read-only file is never written over: Save, Save As onto it and the close
// question's Yes say so, naming the file, and leave the file, its attributes and
// the document's unsaved changes as they were.
TEST_F(MainFixture, SavingOntoAReadOnlyFileIsRefused) {
  StartMain();
  const std::string ReadOnly = Folder + "ro.wav";
  WriteTestWav(ReadOnly, 8000, 1, 8000);
  ASSERT_TRUE(SetFileAttributesW(Utf8ToWide(ReadOnly).c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string Bytes = FileBytes(ReadOnly);
  const std::string Refusal =
      "\"" + ReadOnly + "\" is read-only and cannot be overwritten. Save the document under another name.";
  TChildForm* Opened = Open(ReadOnly);
  TChildForm* Other = NewDocument(8000, 1, 4000);
  const std::string OtherName = Other->FileName;
  const struct {
    const char* Name;
    TChildForm* Doc;
    bool SaveAs, Close;
  } Cases[] = {
      {"save", Opened, false, false},
      {"save as onto it", Other, true, false},
      {"yes to the close question", Opened, false, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Doc->Show();
    Pump();
    C.Doc->AudioEditor->GetEffects()->SilenceSelection();
    Main->SetModified(true);
    Main->Questions.clear();
    Main->FormatsShown.clear();
    Main->SaveNames = {ReadOnly};
    Main->FormatAnswers = {true};
    if (C.Close) {
      Main->Answers = {IDYES};
      C.Doc->Close();
      Pump();
    } else {
      EXPECT_FALSE(Main->SaveDocument(C.SaveAs, false));
    }
    ASSERT_FALSE(Main->Questions.empty());
    EXPECT_EQ(Refusal, Main->Questions.back());
    EXPECT_TRUE(Main->FormatsShown.empty()) << "refused before the format is asked for";
    EXPECT_EQ(Bytes, FileBytes(ReadOnly));
    EXPECT_TRUE(FileIsReadOnly(ReadOnly));
    EXPECT_EQ(2, Main->GetMDIChildCount());
    EXPECT_TRUE(C.Doc->IsModified());
  }
  EXPECT_EQ(OtherName, Other->FileName);
  SetFileAttributesW(Utf8ToWide(ReadOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// After the refusal the save goes on in the save dialog, at a free name beside
// the read-only file (of its type), never at the read-only name; Save As offers
// the same.
TEST_F(MainFixture, SavingAReadOnlyFileGoesOnUnderAFreeNameBesideIt) {
  StartMain();
  const std::string ReadOnly = Folder + "ro.mp3", Taken = Folder + "ro(1).mp3", Free = Folder + "ro(2).mp3";
  WriteTestWav(Folder + "ro.wav", 8000, 1, 8000);
  TChildForm* Doc = Open(Folder + "ro.wav");
  Main->SaveNames = {ReadOnly};
  Main->FormatAnswers = {true};
  ASSERT_TRUE(Main->SaveDocument(true, false));
  ASSERT_TRUE(SetFileAttributesW(Utf8ToWide(ReadOnly).c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string Bytes = FileBytes(ReadOnly);
  CopyFileW(Utf8ToWide(ReadOnly).c_str(), Utf8ToWide(Taken).c_str(), TRUE);
  Doc->AudioEditor->GetEffects()->SilenceSelection();
  Main->SetModified(true);
  // The WAV type was chosen last: the name offered keeps the file's own.
  Main->SaveDialog->SetFilterIndex(1);

  // Ctrl+S: the refusal, then the dialog; cancelled, nothing is saved.
  Main->SaveProposals.clear();
  Main->Questions.clear();
  EXPECT_FALSE(Main->SaveDocument(false, false));
  EXPECT_EQ(
      std::vector<std::string>{"\"" + ReadOnly +
                               "\" is read-only and cannot be overwritten. Save the document under another name."},
      Main->Questions);
  EXPECT_EQ(std::vector<std::string>{Folder + "ro(2)"}, Main->SaveProposals);
  EXPECT_EQ(2, Main->SaveDialog->GetFilterIndex()) << "the MP3 type";
  // Save As offers the same, not the read-only name.
  Main->SaveProposals.clear();
  EXPECT_FALSE(Main->SaveDocument(true, false));
  EXPECT_EQ(std::vector<std::string>{Folder + "ro(2)"}, Main->SaveProposals);

  // Accepted, the offer is written and becomes the document's file.
  Main->Questions.clear();
  Main->SaveNames = {Free};
  Main->FormatAnswers = {true};
  EXPECT_TRUE(Main->SaveDocument(false, false));
  EXPECT_EQ(1u, Main->Questions.size());
  EXPECT_EQ(Free, Doc->FileName);
  EXPECT_FALSE(Doc->IsModified());
  EXPECT_TRUE(FileExists(Free));
  EXPECT_EQ(Bytes, FileBytes(ReadOnly));
  EXPECT_TRUE(FileIsReadOnly(ReadOnly));
  SetFileAttributesW(Utf8ToWide(ReadOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
}
