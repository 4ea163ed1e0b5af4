// The waveform of a one-hour document worked through the real mouse and keys: the
// view moved along the file however it was zoomed, the selection's roads and
// whether their result comes into view, the two selection bars, a double click,
// and a region's end line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/RegionForm.h"
#include "app/TimeText.h"
#include "framework/ListView.h"
#include "framework/StringLists.h"
#include "engine/AudioEditorPainter.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "app/SelectTimeForm.h"
#include "framework/Edit.h"
#include "skins/PngSpeedButton.h"
#include "tests/support/Screenshot.h"

namespace {

constexpr int Rate = 8000;
constexpr int HourFrames = 3600 * Rate;

struct TView {
  int Start, End;
  int Width() const { return End - Start; }
  bool Shows(int Frame) const { return Frame >= Start && Frame <= End; }
};

TView ViewOf(TAudioEditor2* E) { return {E->GetViewStart(), E->GetViewEnd()}; }

TAudioEditorLayout LayoutOf(TAudioEditor2* E) { return LayoutAudioEditor(*E, E->GetClientWidth(), E->GetClientHeight()); }

// The screen point over the waveform at client x.
POINT WaveAt(TAudioEditor2* E, int X) {
  const TAudioEditorLayout L = LayoutOf(E);
  POINT P{X, static_cast<LONG>((L.Wave.top + L.Wave.bottom) / 2)};
  ClientToScreen(E->GetHandle(), &P);
  return P;
}

POINT WaveAtFrame(TAudioEditor2* E, int Frame) { return WaveAt(E, LayoutOf(E).XOf(Frame)); }

void Wheel(TAudioEditor2* E, int Notches, bool Ctrl, int X = -1) {
  MoveTo(WaveAt(E, X >= 0 ? X : (LayoutOf(E).Wave.left + LayoutOf(E).Wave.right) / 2));
  if (Ctrl) SendKey(VK_CONTROL, true);
  INPUT In = ButtonInput(MOUSEEVENTF_WHEEL);
  In.mi.mouseData = static_cast<DWORD>(Notches * WHEEL_DELTA);
  SendInput(1, &In, sizeof(INPUT));
  if (Ctrl) SendKey(VK_CONTROL, false);
  Pump();
}

void Keys(WORD Key, int Times = 1, bool Ctrl = false) {
  if (Ctrl) SendKeyboardKey(VK_CONTROL, true);
  for (int I = 0; I < Times; ++I) TapKeyboardKey(Key);
  if (Ctrl) SendKeyboardKey(VK_CONTROL, false);
  Pump();
}

// A press at From, the pointer moved to To and held there for Ms, a release.
void HeldDrag(POINT From, POINT To, int Ms) {
  MoveTo(From);
  SendButton(MOUSEEVENTF_LEFTDOWN);
  Pump();
  MoveTo(POINT{(From.x + To.x) / 2, To.y});
  MoveTo(To);
  Wait(Ms);
  SendButton(MOUSEEVENTF_LEFTUP);
  Pump();
}

POINT ButtonCentre(TGraphicControl* Button) {
  POINT P{Button->GetLeft() + Button->GetWidth() / 2, Button->GetTop() + Button->GetHeight() / 2};
  ClientToScreen(Button->GetParent()->GetHandle(), &P);
  return P;
}

// The screen centre of a horizontal bar's thumb.
POINT ThumbCentre(TScrollBar* Bar) {
  SCROLLBARINFO Info{sizeof Info};
  GetScrollBarInfo(Bar->GetHandle(), OBJID_CLIENT, &Info);
  return POINT{Info.rcScrollBar.left + (Info.xyThumbTop + Info.xyThumbBottom) / 2,
               (Info.rcScrollBar.top + Info.rcScrollBar.bottom) / 2};
}

class WaveformInput : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    MainFixture::TearDown();
  }
  TChildForm* Doc = nullptr;
  TAudioEditor2* E = nullptr;

  void OpenHour() {
    StartMain();
    const std::string Path = Folder + "hour.wav";
    WriteSampleWav(Path, Rate, 1, HourFrames, [](int Frame, int) { return Frame % 80 < 40 ? 8000 : -8000; });
    Doc = Open(Path);
    ASSERT_NE(nullptr, Doc);
    E = Doc->AudioEditor;
    ASSERT_EQ(HourFrames, E->GetLength());
    SetForegroundWindow(Main->GetHandle());
    Pump();
    // The document comes forward with its waveform taking the keys and the wheel.
    ASSERT_EQ(E->GetHandle(), GetFocus());
  }

  // The cursor put by a click about the middle of the view; one click is a few
  // pixels from the last, so that no two make a double click.
  void ClickMiddle() {
    const TAudioEditorLayout L = LayoutOf(E);
    ClickAt(WaveAt(E, (L.Wave.left + L.Wave.right) / 2 + (++Clicks % 2 ? 6 : -6)));
  }
  void ClickZoomButton(TGraphicControl* Button) {
    const POINT P = ButtonCentre(Button);
    ClickAt(POINT{P.x + (++Clicks % 2 ? 6 : -6), P.y});
  }
  int Clicks = 0;
};

}  // namespace

// Every way of moving the view, from a view zoomed in each way a user zooms: the
// view keeps its width and moves along, and the cursor a key moves stays in view.
TEST_F(WaveformInput, AZoomedViewMovesAlongTheFileByWheelKeysAndADragPastAnEdge) {
  OpenHour();
  int Anchor = 0;
  struct TZoom {
    const char* Name;
    std::function<void()> Apply;
  };
  const TZoom Zooms[] = {
      {"six clicks on Zoom In about the cursor",
       [&] {
         ClickMiddle();
         for (int I = 0; I < 6; ++I) ClickZoomButton(Doc->ButtonZoomIn);
       }},
      {"a drag and Zoom To Selection",
       [&] {
         const TAudioEditorLayout L = LayoutOf(E);
         const int Mid = (L.Wave.left + L.Wave.right) / 2;
         DragAlong(WaveAt(E, Mid), {WaveAt(E, Mid + 2), WaveAt(E, Mid + 4)});
         ClickZoomButton(Doc->ButtonZoomSelection);
         ClickMiddle();
       }},
      {"Ctrl+wheel over the middle",
       [&] {
         Wheel(E, 5, true);
         ClickMiddle();
       }},
  };
  struct TWay {
    const char* Name;
    std::function<void()> Apply;
    // What the view and cursor must be, from the view, cursor and width before.
    std::function<void(const TView& Before, int Cursor)> Expect;
  };
  auto CursorShown = [&](int Moved) {
    return [&, Moved](const TView& Before, int Cursor) {
      EXPECT_EQ(std::clamp(Cursor + Moved * Before.Width(), 0, HourFrames), E->GetCursor());
      EXPECT_TRUE(ViewOf(E).Shows(E->GetCursor()));
      EXPECT_NE(Before.Start, E->GetViewStart());
    };
  };
  const TWay Ways[] = {
      {"a wheel turn down", [&] { Wheel(E, -1, false); },
       [&](const TView& Before, int) { EXPECT_EQ(Before.Start + Before.Width() / 8, E->GetViewStart()); }},
      {"two wheel turns up", [&] { Wheel(E, 2, false); },
       [&](const TView& Before, int) { EXPECT_EQ(Before.Start - 2 * (Before.Width() / 8), E->GetViewStart()); }},
      {"Right eleven times",
       [&] { Keys(VK_RIGHT, 11); },
       [&](const TView& Before, int Cursor) {
         EXPECT_EQ(Cursor + 11 * (Before.Width() / 10), E->GetCursor());
         EXPECT_TRUE(ViewOf(E).Shows(E->GetCursor()));
         EXPECT_GT(E->GetViewStart(), Before.Start);
       }},
      {"Left eleven times",
       [&] { Keys(VK_LEFT, 11); },
       [&](const TView& Before, int Cursor) {
         EXPECT_EQ(Cursor - 11 * (Before.Width() / 10), E->GetCursor());
         EXPECT_TRUE(ViewOf(E).Shows(E->GetCursor()));
         EXPECT_LT(E->GetViewStart(), Before.Start);
       }},
      {"Page Down", [&] { Keys(VK_NEXT); }, CursorShown(1)},
      {"Page Up", [&] { Keys(VK_PRIOR); }, CursorShown(-1)},
      {"Ctrl+Right", [&] { Keys(VK_RIGHT, 1, true); }, CursorShown(1)},
      {"Ctrl+Left", [&] { Keys(VK_LEFT, 1, true); }, CursorShown(-1)},
      {"a drag held past the right edge",
       [&] {
         const TAudioEditorLayout L = LayoutOf(E);
         const int X = (L.Wave.left + L.Wave.right) / 2 - 20;
         Anchor = static_cast<int>(L.FrameAt(X));
         HeldDrag(WaveAt(E, X), WaveAt(E, L.Wave.right + 30), 600);
       },
       [&](const TView& Before, int) {
         // Selected from the press on, up to the view's edge however far it went.
         EXPECT_GT(E->GetViewStart(), Before.Start + Before.Width() / 4);
         EXPECT_TRUE(E->GetSelectionActive());
         EXPECT_EQ(Anchor, E->GetSelStart());
         EXPECT_EQ(E->GetViewEnd(), E->GetSelEnd());
       }},
      {"a drag held past the left edge",
       [&] {
         const TAudioEditorLayout L = LayoutOf(E);
         const int X = (L.Wave.left + L.Wave.right) / 2 + 20;
         Anchor = static_cast<int>(L.FrameAt(X));
         HeldDrag(WaveAt(E, X), WaveAt(E, L.Wave.left - 30), 600);
       },
       [&](const TView& Before, int) {
         EXPECT_LT(E->GetViewStart(), Before.Start - Before.Width() / 4);
         EXPECT_EQ(E->GetViewStart(), E->GetSelStart());
         EXPECT_EQ(Anchor, E->GetSelEnd());
       }},
  };
  for (const TZoom& Zoom : Zooms) {
    for (const TWay& Way : Ways) {
      SCOPED_TRACE(std::string(Zoom.Name) + ", " + Way.Name);
      E->ZoomFull();
      E->SetSelectionActive(false);
      Pump();
      Zoom.Apply();
      const TView Before = ViewOf(E);
      const int Cursor = E->GetCursor();
      ASSERT_LT(Before.Width(), HourFrames / 16);
      ASSERT_GT(Before.Start, HourFrames / 4);
      ASSERT_TRUE(Before.Shows(Cursor));
      Way.Apply();
      Way.Expect(Before, Cursor);
      EXPECT_EQ(Before.Width(), ViewOf(E).Width());
      ASSERT_EQ(E->GetHandle(), GetFocus());
    }
  }
  // Ctrl+wheel keeps the frame under the pointer where it is, in and out again.
  E->ZoomFull();
  Pump();
  const int X = LayoutOf(E).Wave.left + 100;
  const int64_t Under = LayoutOf(E).FrameAt(X);
  Wheel(E, 3, true, X);
  EXPECT_EQ(HourFrames / 8, ViewOf(E).Width());
  EXPECT_NEAR(Under, LayoutOf(E).FrameAt(X), ViewOf(E).Width() / 200);
  SaveScreenshot("waveform-zoomed");
  Wheel(E, -3, true, X);
  EXPECT_EQ(HourFrames, ViewOf(E).Width());
}

// Each road that sets the selection, on a view zoomed to a minute, by whether its
// result lies in view: the end it changes comes into view, the view keeps its
// width, and a bar moves only its own end, the other keeping its exact sample.
TEST_F(WaveformInput, TheViewFollowsTheSelectionsChangedEnd) {
  OpenHour();
  // Samples no bar position stands for exactly.
  const int S0 = 14'400'001, E0 = 14'440'003;
  const TView Minute{14'380'000, 14'380'000 + 60 * Rate};
  auto SetSelection = [&](const char* Start, const char* End) {
    return [=, this] {
      TModalAnswers::Add("TSelectSpecifiedTimeForm", [=](TCustomForm* F) {
        auto* D = static_cast<TSelectSpecifiedTimeForm*>(F);
        D->EditStart->SetFocus();
        D->EditStart->SetText(Start);
        D->EditEnd->SetFocus();
        D->EditEnd->SetText(End);
        D->EditStart->SetFocus();
        PressKey(VK_RETURN);
      });
      SendChord(Main->ActionSelectSpecifiedTime->GetShortCut());
      ASSERT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }));
      Pump();
    };
  };
  auto DragThumb = [&](TScrollBar* Bar, int Dx) {
    return [=, this] {
      const POINT P = ThumbCentre(Bar);
      DragAlong(P, {POINT{P.x + Dx / 2, P.y}, POINT{P.x + Dx, P.y}});
    };
  };
  auto BarSample = [&](TScrollBar* Bar) {
    return static_cast<int>(std::nearbyint(double(HourFrames) * Bar->GetPosition() / 65535.0));
  };
  struct TRoad {
    const char* Name;
    bool Full;  // from the whole file in view, else from the minute
    std::function<void()> Apply;
    int Start, End;  // the selection made; -1: the bar's sample
    int Shown;       // the frame that must be in view
    bool ViewMoves;
  };
  const TRoad Roads[] = {
      {"Set Selection far after the view", false, SetSelection("50:00", "50:30"), 24'000'000, 24'240'000, 24'000'000,
       true},
      {"Set Selection far before the view", false, SetSelection("5:00", "5:10"), 2'400'000, 2'480'000, 2'400'000,
       true},
      {"Set Selection inside the view", false, SetSelection("30:00", "30:10"), 14'400'000, 14'480'000, 14'400'000,
       false},
      {"Set Selection's end far after the view", false, SetSelection("30:00", "45:00"), 14'400'000, 21'600'000,
       21'600'000, true},
      {"the start bar's thumb dragged far right", false, DragThumb(Doc->ScrollBarStart, 60), E0, -1, -1, true},
      {"the end bar's thumb dragged far left", false, DragThumb(Doc->ScrollBarEnd, -60), S0, -1, -1, true},
      {"the end bar's thumb dragged, the whole file in view", true, DragThumb(Doc->ScrollBarEnd, 30), S0, -1, -1,
       false},
      {"a double click on the waveform", false,
       [&] {
         MoveTo(WaveAtFrame(E, Minute.Start + 20 * Rate));
         INPUT Clicks[4] = {ButtonInput(MOUSEEVENTF_LEFTDOWN), ButtonInput(MOUSEEVENTF_LEFTUP),
                            ButtonInput(MOUSEEVENTF_LEFTDOWN), ButtonInput(MOUSEEVENTF_LEFTUP)};
         SendInput(4, Clicks, sizeof(INPUT));
         PumpUntil([&] { return E->GetSelEnd() == HourFrames; }, 2000);
       },
       0, HourFrames, Minute.Start, false},
  };
  for (const TRoad& Road : Roads) {
    SCOPED_TRACE(Road.Name);
    Wait(GetDoubleClickTime() + 20);
    if (Road.Full) E->ZoomFull();
    else E->ZoomToRange(Minute.Start, Minute.End);
    E->SetSelectionActive(false);
    E->SetCursor(S0);
    E->SetSelectionActive(true);
    E->SetSelStart(S0);
    E->SetSelEnd(E0);
    Pump();
    const TView Before = ViewOf(E);
    Road.Apply();
    // A bar's end is the sample its position stands for; the other end stays exact.
    int Changed = Road.Shown;
    if (Road.End == -1) {
      Changed = BarSample(Road.Start == E0 ? Doc->ScrollBarStart : Doc->ScrollBarEnd);
      EXPECT_EQ(std::min(Road.Start, Changed), E->GetSelStart());
      EXPECT_EQ(std::max(Road.Start, Changed), E->GetSelEnd());
      EXPECT_FALSE(Before.Shows(Changed) && Road.ViewMoves) << Changed;
    } else {
      EXPECT_EQ(Road.Start, E->GetSelStart());
      EXPECT_EQ(Road.End, E->GetSelEnd());
    }
    EXPECT_TRUE(E->GetSelectionActive());
    EXPECT_TRUE(ViewOf(E).Shows(Changed)) << ViewOf(E).Start << ".." << ViewOf(E).End << " " << Changed;
    EXPECT_EQ(Before.Width(), ViewOf(E).Width());
    EXPECT_EQ(Road.ViewMoves, ViewOf(E).Start != Before.Start);
    // The waveform keeps the keys; no bar shows a focus mark.
    EXPECT_EQ(E->GetHandle(), GetFocus());
    GUITHREADINFO Info{sizeof Info};
    GetGUIThreadInfo(GetCurrentThreadId(), &Info);
    EXPECT_NE(Doc->ScrollBarStart->GetHandle(), Info.hwndCaret);
    EXPECT_NE(Doc->ScrollBarEnd->GetHandle(), Info.hwndCaret);
  }
  SaveScreenshot("waveform-bar-dragged");
}

// The bars show the selection as it is: an emptied file has both thumbs at its start.
TEST_F(WaveformInput, AnEmptiedFileHasBothThumbsAtTheStart) {
  StartMain();
  TChildForm* D = NewDocument(Rate, 1, 4 * Rate);
  Main->ActionSelectAll->Execute();
  Pump();
  ASSERT_EQ(65535, D->ScrollBarEnd->GetPosition());
  Main->ActionDelete->Execute();
  Pump();
  ASSERT_EQ(0, D->AudioEditor->GetLength());
  for (TScrollBar* Bar : {D->ScrollBarStart, D->ScrollBarEnd}) {
    EXPECT_EQ(0, Bar->GetPosition());
    EXPECT_EQ(0, GetScrollPos(Bar->GetHandle(), SB_CTL));
  }
}

// A region's end line drags its end (the start stays) and its start line the
// whole region; the region list follows.
TEST_F(WaveformInput, ARegionsEndLineChangesItsLength) {
  StartMain();
  TChildForm* D = NewDocument(Rate, 1, Rate);
  TAudioEditor2* Ed = D->AudioEditor;
  D->Show();
  IAudioEditor2Markers* M = Ed->GetMarkers();
  M->AddMarker(2000, 2000, "part", "Region");
  M->SetCurrentIndex(M->GetCount());
  Main->AddRegionListItem(M);
  Pump();
  const TAudioEditorLayout L = LayoutOf(Ed);
  const int Y = (L.Wave.top + L.Wave.bottom) / 2;
  auto Drag = [&](int From, int To) {
    const HWND W = Ed->GetHandle();
    PostMouse(W, WM_LBUTTONDOWN, L.XOf(From), Y, MK_LBUTTON);
    PostMouse(W, WM_MOUSEMOVE, L.XOf(To), Y, MK_LBUTTON);
    PostMouse(W, WM_LBUTTONUP, L.XOf(To), Y);
    Pump();
    Wait(GetDoubleClickTime() + 20);
  };
  struct TCase {
    const char* Name;
    int From, To;
    int Start, Length;  // the region after, to a pixel's frames
  } Cases[] = {
      {"the end line to the right", 4000, 6000, 2000, 4000},
      {"the end line to the left", 6000, 3000, 2000, 1000},
      {"the end line before the start: a frame long", 3000, 1000, 2000, 1},
      {"the start line moves the whole region", 2000, 5000, 5000, 1},
  };
  const int Pixel = Rate / (L.Wave.right - L.Wave.left) + 1;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Drag(C.From, C.To);
    M->SetCurrentIndex(0);
    EXPECT_NEAR(C.Start, M->GetPosition(), Pixel);
    EXPECT_NEAR(C.Length, M->GetLength(), C.Length == 1 ? 0 : Pixel);
    EXPECT_FALSE(Ed->GetSelectionActive());
    EXPECT_EQ(SampleTimeText(Ed, M->GetPosition()) + "-" + SampleTimeText(Ed, M->GetPosition() + M->GetLength()),
              RegionFormInstance->GetList()->GetItems()->GetItem(0)->GetSubItems()->GetStrings(0));
  }
}
