// The waveform of a one-hour document worked through the real mouse and keys: the
// view moved along the file however it was zoomed, the selection's roads and
// whether their result comes into view, the two selection bars, a double click,
// and a region's end line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/RegionForm.h"
#include "app/TimeText.h"
#include "app/dialogs/SelectTimeForm.h"
#include "engine/document/AudioEditorPainter.h"
#include "framework/Edit.h"
#include "framework/ListView.h"
#include "framework/StringLists.h"
#include "skins/PngSpeedButton.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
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

TAudioEditorLayout LayoutOf(TAudioEditor2* E) {
  return LayoutAudioEditor(*E, E->GetClientWidth(), E->GetClientHeight());
}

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

  void OpenHour() { OpenFrames(HourFrames); }
  void OpenFrames(int Frames) {
    StartMain();
    const std::string Path = Folder + "wave.wav";
    WriteSampleWav(Path, Rate, 1, Frames, [](int Frame, int) { return Frame % 80 < 40 ? 8000 : -8000; });
    Doc = Open(Path);
    ASSERT_NE(nullptr, Doc);
    E = Doc->AudioEditor;
    ASSERT_EQ(Frames, E->GetLength());
    SetForegroundWindow(Main->GetHandle());
    Pump();
    // The document comes forward with its waveform taking the keys and the wheel.
    ASSERT_EQ(E->GetHandle(), GetFocus());
  }
  // The selection as a test sets it up.
  void Select(int Start, int End) {
    E->SetSelectionActive(false);
    E->SetCursor(Start);
    E->SetSelectionActive(true);
    E->SetSelStart(Start);
    E->SetSelEnd(End);
    Pump();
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
         // The idle moment the program's loop gives after the drag offers the button.
         Application->UpdateActions();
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
      {"Right eleven times", [&] { Keys(VK_RIGHT, 11); },
       [&](const TView& Before, int Cursor) {
         EXPECT_EQ(Cursor + 11 * (Before.Width() / 10), E->GetCursor());
         EXPECT_TRUE(ViewOf(E).Shows(E->GetCursor()));
         EXPECT_GT(E->GetViewStart(), Before.Start);
       }},
      {"Left eleven times", [&] { Keys(VK_LEFT, 11); },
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
      {"Set Selection far before the view", false, SetSelection("5:00", "5:10"), 2'400'000, 2'480'000, 2'400'000, true},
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
    if (Road.Full)
      E->ZoomFull();
    else
      E->ZoomToRange(Minute.Start, Minute.End);
    Select(S0, E0);
    E->SetFocus();
    Pump();
    const TView Before = ViewOf(E);
    Road.Apply();
    // A bar's end is the sample its position stands for; the other end stays exact.
    int Changed = Road.Shown;
    TScrollBar* Bar = nullptr;
    if (Road.End == -1) {
      Bar = Road.Start == E0 ? Doc->ScrollBarStart : Doc->ScrollBarEnd;
      Changed = BarSample(Bar);
      EXPECT_EQ(std::min(Road.Start, Changed), E->GetSelStart());
      EXPECT_EQ(std::max(Road.Start, Changed), E->GetSelEnd());
      EXPECT_FALSE(Before.Shows(Changed) && Road.ViewMoves) << Changed;
    } else {
      EXPECT_EQ(Road.Start, E->GetSelStart());
      EXPECT_EQ(Road.End, E->GetSelEnd());
    }
    EXPECT_TRUE(E->GetSelectionActive());
    const TView After = ViewOf(E);
    EXPECT_TRUE(After.Shows(Changed)) << After.Start << ".." << After.End << " " << Changed;
    EXPECT_EQ(Before.Width(), After.Width());
    EXPECT_EQ(Road.ViewMoves, After.Start != Before.Start);
    // The selected side of the changed end is in view beside it: a tenth of the
    // view of it where the view moved.
    const int Length = E->GetSelEnd() - E->GetSelStart();
    const int Shown = std::min(E->GetSelEnd(), After.End) - std::max(E->GetSelStart(), After.Start);
    EXPECT_GE(Shown, Road.ViewMoves ? std::min(Length, After.Width() / 10) : std::min(Length, 1))
        << After.Start << ".." << After.End;
    // Where the view moved, the changed end has a tenth of the view beside it
    // on its other side too, however it was changed.
    if (Road.ViewMoves) {
      EXPECT_NEAR(After.Width() / 10, Changed == E->GetSelStart() ? Changed - After.Start : After.End - Changed, 1)
          << After.Start << ".." << After.End << " " << Changed;
    }
    // A dragged bar takes the keys, and only it blinks, on its thumb.
    EXPECT_EQ(Bar ? Bar->GetHandle() : E->GetHandle(), GetFocus());
    GUITHREADINFO Info{sizeof Info};
    GetGUIThreadInfo(GetCurrentThreadId(), &Info);
    for (TScrollBar* B : {Doc->ScrollBarStart, Doc->ScrollBarEnd})
      EXPECT_EQ(B == Bar, B->GetHandle() == Info.hwndCaret);
    if (Bar) {
      SCROLLBARINFO Thumb{sizeof Thumb};
      GetScrollBarInfo(Bar->GetHandle(), OBJID_CLIENT, &Thumb);
      EXPECT_GE(Info.rcCaret.left, Thumb.xyThumbTop);
      EXPECT_LE(Info.rcCaret.right, Thumb.xyThumbBottom);
    }
  }
  SaveScreenshot("waveform-bar-dragged");
}

// The bars come after the waveform in the Tab order, and each moves its own end
// by its keys, the other end staying on its exact sample; a bar back at the
// position the selection gave it stands for the selection's sample again, also
// when its thumb springs back from a drag that strayed from the bar.
TEST_F(WaveformInput, TheSelectionBarsTakeTheKeysByTabAndKeepTheirEndsExact) {
  OpenHour();
  // 20:01.000 to 20:11.000, samples no bar position stands for exactly.
  const int S0 = 9'608'000, E0 = 9'688'000;
  Select(S0, E0);
  auto BarSample = [&](TScrollBar* Bar, int Steps) {
    return static_cast<int>(std::nearbyint(double(HourFrames) * (Bar->GetPosition() + Steps) / 65535.0));
  };
  auto ExpectSelection = [&](int Start, int End) {
    EXPECT_EQ(Start, E->GetSelStart());
    EXPECT_EQ(End, E->GetSelEnd());
  };
  const int StartOne = BarSample(Doc->ScrollBarStart, 1), EndTwoBack = BarSample(Doc->ScrollBarEnd, -2);
  ASSERT_NE(S0, BarSample(Doc->ScrollBarStart, 0));
  TapKeyboardKey(VK_TAB);
  Pump();
  ASSERT_EQ(Doc->ScrollBarStart->GetHandle(), GetFocus());
  Keys(VK_RIGHT);
  ExpectSelection(StartOne, E0);
  Keys(VK_LEFT);
  ExpectSelection(S0, E0);
  TapKeyboardKey(VK_TAB);
  Pump();
  ASSERT_EQ(Doc->ScrollBarEnd->GetHandle(), GetFocus());
  Keys(VK_LEFT, 2);
  ExpectSelection(S0, EndTwoBack);
  TapKeyboardKey(VK_TAB);
  Pump();
  EXPECT_EQ(E->GetHandle(), GetFocus());
  SendKeyboardKey(VK_SHIFT, true);
  TapKeyboardKey(VK_TAB);
  SendKeyboardKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(Doc->ScrollBarEnd->GetHandle(), GetFocus());

  struct TSpring {
    const char* Name;
    TScrollBar* Bar;
    int Along, Strayed, Below;  // pixels: first along the bar, then along or below it
  } Springs[] = {
      {"the end bar's thumb dragged right, then along the row past the bar's end", Doc->ScrollBarEnd, 40, 600, 0},
      {"the start bar's thumb dragged left, then far below the bar", Doc->ScrollBarStart, -40, -40, 300},
  };
  for (const TSpring& C : Springs) {
    SCOPED_TRACE(C.Name);
    Select(S0, E0);
    const POINT T = ThumbCentre(C.Bar);
    DragAlong(T, {POINT{T.x + C.Along / 2, T.y}, POINT{T.x + C.Along, T.y}, POINT{T.x + C.Strayed, T.y + C.Below}});
    ExpectSelection(S0, E0);
  }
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
// whole region; where a region's two lines meet on one pixel, a drag rightwards
// takes the end and grows it again, leftwards the whole region. The region
// list follows.
TEST_F(WaveformInput, ARegionsEndLineChangesItsLengthAndGrowsItBackFromItsLeast) {
  StartMain();
  TChildForm* D = NewDocument(Rate, 1, Rate);
  TAudioEditor2* Ed = D->AudioEditor;
  D->Show();
  SetForegroundWindow(Main->GetHandle());
  Pump();
  const TAudioEditorLayout L = LayoutOf(Ed);
  // The region starts on a pixel's last frame: shrunk to a frame, its two
  // lines stand side by side.
  int B = 2000;
  while (L.XOf(B + 1) == L.XOf(B)) ++B;
  IAudioEditor2Markers* M = Ed->GetMarkers();
  M->AddMarker(B, 2000, "part", "Region");
  M->SetCurrentIndex(M->GetCount());
  Main->AddRegionListItem(M);
  Pump();
  auto Drag = [&](int From, int To) {
    const POINT A = WaveAtFrame(Ed, From), Z = WaveAtFrame(Ed, To);
    DragAlong(A, {POINT{(A.x + Z.x) / 2, A.y}, Z});
    Wait(GetDoubleClickTime() + 20);
  };
  struct TCase {
    const char* Name;
    int From, To;
    int Start, Length;  // the region after, to a pixel's frames
  } Cases[] = {
      {"the end line to the right", B + 2000, B + 4000, B, 4000},
      {"the end line to the left", B + 4000, B + 1000, B, 1000},
      {"the end line before the start: a frame long", B + 1000, B - 1000, B, 1},
      {"from the start line's pixel, rightwards: the end grows it back", B, B + 3000, B, 3000},
      {"the end line before the start again", B + 3000, B - 500, B, 1},
      {"from the end line's pixel, leftwards: the whole region moves", B + 1, B - 1000, B - 1000, 1},
      {"where the lines meet, rightwards: the end grows it back", B - 1000, B + 2000, B - 1000, 3000},
      {"the start line moves the whole region", B - 1000, B + 1000, B + 1000, 3000},
  };
  const int Pixel = Rate / (L.Wave.right - L.Wave.left) + 1;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Drag(C.From, C.To);
    M->SetCurrentIndex(0);
    EXPECT_NEAR(C.Start, M->GetPosition(), 2 * Pixel);
    EXPECT_NEAR(C.Length, M->GetLength(), C.Length == 1 ? 0 : 2 * Pixel);
    EXPECT_FALSE(Ed->GetSelectionActive());
    EXPECT_EQ(SampleTimeText(Ed, M->GetPosition()) + "-" + SampleTimeText(Ed, M->GetPosition() + M->GetLength()),
              RegionFormInstance->GetList()->GetItems()->GetItem(0)->GetSubItems()->GetStrings(0));
  }
}

// A bookmark's or a region's line held past an edge of a zoomed view scrolls the
// view on, as a selecting drag does, and the line keeps to that edge.
TEST_F(WaveformInput, MarkerLinesHeldPastAnEdgeScrollTheView) {
  OpenHour();
  const TView Minute{14'380'000, 14'380'000 + 60 * Rate};
  IAudioEditor2Markers* M = E->GetMarkers();
  M->AddMarker(Minute.Start + 20 * Rate, 0, "mark", "Bookmark");
  M->AddMarker(Minute.Start + 30 * Rate, 10 * Rate, "part", "Region");
  struct TCase {
    const char* Name;
    int Marker;
    bool End;    // the region's end line, else the marker's (start) line
    int Beyond;  // pixels past the right (positive) or left edge
  } Cases[] = {
      {"the bookmark past the right edge", 0, false, 30},
      {"the region's end line past the right edge", 1, true, 30},
      {"the region's start line past the left edge", 1, false, -30},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    E->ZoomToRange(Minute.Start, Minute.End);
    M->SetCurrentIndex(C.Marker);
    const int Line = M->GetPosition() + (C.End ? M->GetLength() : 0);
    ASSERT_TRUE(Minute.Shows(Line));
    Pump();
    const TAudioEditorLayout L = LayoutOf(E);
    const int Edge = C.Beyond > 0 ? L.Wave.right - 1 : L.Wave.left;
    // Taken a little off the line, on the side away from the edge it goes past.
    HeldDrag(WaveAt(E, L.XOf(Line) + (C.Beyond > 0 ? -2 : 2)), WaveAt(E, Edge + C.Beyond), 600);
    const TView After = ViewOf(E);
    EXPECT_EQ(Minute.Width(), After.Width());
    if (C.Beyond > 0)
      EXPECT_GT(After.Start, Minute.Start + Minute.Width() / 4);
    else
      EXPECT_LT(After.Start, Minute.Start - Minute.Width() / 4);
    M->SetCurrentIndex(C.Marker);
    const int Moved = M->GetPosition() + (C.End ? M->GetLength() : 0);
    const int Pixel = Minute.Width() / (L.Wave.right - L.Wave.left) + 1;
    EXPECT_NEAR(C.Beyond > 0 ? After.End : After.Start, Moved, 2 * Pixel);
    // Let go there, the line stays in view and shows in the edge's column.
    EXPECT_TRUE(After.Shows(Moved)) << After.Start << ".." << After.End << " " << Moved;
    const int X = std::min(LayoutOf(E).XOf(Moved), int(L.Wave.right) - 1);
    const std::vector<COLORREF> Column =
        PaintedPixels(ScreenRectOf(E->GetHandle(), RECT{X, L.Wave.top, X + 1, L.Wave.bottom}));
    EXPECT_GT(std::count(Column.begin(), Column.end(), COLORREF(8421504)), std::ptrdiff_t(Column.size() / 2)) << X;
    EXPECT_FALSE(E->GetSelectionActive());
    Wait(GetDoubleClickTime() + 20);
  }
}

// Paging through a zoomed file, down to its end and back up, by Page Down and
// Page Up and by Ctrl+Right and Ctrl+Left: each press shows the next whole view,
// every part of the file once, with the cursor inside at the column it had,
// never on the last column; at the file's end the cursor goes to the end.
TEST_F(WaveformInput, PagingThroughAZoomedFileShowsEveryPartOnceBothWays) {
  // 10.6 s at 8 kHz in views of 2.5 s: the last view reaches back into the one before.
  const int Frames = 84'800, Width = 20'000;
  OpenFrames(Frames);
  struct TWay {
    const char* Name;
    WORD Down, Up;
    bool Ctrl;
  } Ways[] = {{"Page Down and Page Up", VK_NEXT, VK_PRIOR, false},
              {"Ctrl+Right and Ctrl+Left", VK_RIGHT, VK_LEFT, true}};
  for (const TWay& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    E->ZoomToRange(0, Width);
    Pump();
    // The cursor a third into the view.
    const TAudioEditorLayout L = LayoutOf(E);
    Wait(GetDoubleClickTime() + 20);
    ClickAt(WaveAt(E, L.Wave.left + (L.Wave.right - L.Wave.left) / 3));
    const int Column = E->GetCursor();
    ASSERT_GT(Column, 0);
    for (bool Down : {true, false}) {
      SCOPED_TRACE(Down ? "down" : "up");
      std::vector<TView> Shown{ViewOf(E)};
      for (int Press = 0; Press < 10; ++Press) {
        Keys(Down ? Way.Down : Way.Up, 1, Way.Ctrl);
        const TView V = ViewOf(E), Last = Shown.back();
        EXPECT_EQ(Width, V.Width());
        const int C = E->GetCursor();
        if (V.Start == Last.Start) {
          // No farther: the cursor at the file's end.
          EXPECT_EQ(Down ? Frames : 0, C);
          break;
        }
        Shown.push_back(V);
        // The next view, without a gap; the last one ends with the file.
        EXPECT_EQ(Down ? std::min(Last.End, Frames - Width) : std::max(Last.Start - Width, 0), V.Start);
        EXPECT_TRUE(V.Shows(C)) << C;
        EXPECT_LT(LayoutOf(E).XOf(C), LayoutOf(E).Wave.right - 1) << C;
        // Up from the file's end (the last column) the cursor starts each view.
        EXPECT_EQ(V.Start + (Down ? Column : 0), C);
      }
      EXPECT_EQ(Down ? Frames : 0, Down ? Shown.back().End : Shown.back().Start);
      EXPECT_EQ(5u, Shown.size());
    }
  }
}

// Shift with the arrow and page keys moves the selection's moving end as the
// keys move the cursor: from the cursor, across the other end, a page along with
// the view; a dragged selection's dragged end, and after Select All its end.
TEST_F(WaveformInput, ShiftWithTheArrowAndPageKeysMovesTheSelectionsMovingEnd) {
  OpenHour();
  const TView Minute{14'380'000, 14'380'000 + 60 * Rate};
  const int Step = Minute.Width() / 10;
  E->ZoomToRange(Minute.Start, Minute.End);
  Pump();
  ClickMiddle();
  const int C = E->GetCursor();
  auto Shifted = [](WORD Key, int Times) {
    return [=] {
      SendKeyboardKey(VK_SHIFT, true);
      for (int I = 0; I < Times; ++I) TapKeyboardKey(Key);
      SendKeyboardKey(VK_SHIFT, false);
      Pump();
    };
  };
  struct TStep {
    const char* Name;
    std::function<void()> Press;
    int Start, End;  // the selection after; the moving end is the one not at C
    int ViewStart;
  } Steps[] = {
      {"Shift+Right three times", Shifted(VK_RIGHT, 3), C, C + 3 * Step, Minute.Start},
      {"Shift+Left five times, across the cursor", Shifted(VK_LEFT, 5), C - 2 * Step, C, Minute.Start},
      {"Shift+Page Down", Shifted(VK_NEXT, 1), C, C - 2 * Step + Minute.Width(), Minute.Start + Minute.Width()},
      {"Shift+Page Up", Shifted(VK_PRIOR, 1), C - 2 * Step, C, Minute.Start},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Name);
    S.Press();
    EXPECT_TRUE(E->GetSelectionActive());
    EXPECT_EQ(S.Start, E->GetSelStart());
    EXPECT_EQ(S.End, E->GetSelEnd());
    EXPECT_EQ(S.ViewStart, E->GetViewStart());
  }
  // Without Shift the keys leave the selection.
  Keys(VK_RIGHT);
  EXPECT_FALSE(E->GetSelectionActive());
  // A drag to the right: Shift+Left takes its dragged end back, the start stays.
  Wait(GetDoubleClickTime() + 20);
  const TAudioEditorLayout L = LayoutOf(E);
  const int From = (L.Wave.left + L.Wave.right) / 2 - 60, To = From + 120;
  DragAlong(WaveAt(E, From), {WaveAt(E, From + 60), WaveAt(E, To)});
  const int Start = E->GetSelStart(), End = E->GetSelEnd();
  ASSERT_GT(End, Start + Step);
  Shifted(VK_LEFT, 1)();
  EXPECT_EQ(Start, E->GetSelStart());
  EXPECT_EQ(End - Step, E->GetSelEnd());
  // After Select All the end moves, and the view goes along to show it.
  SendChord(Main->ActionSelectAll->GetShortCut());
  Pump();
  Shifted(VK_LEFT, 1)();
  EXPECT_EQ(0, E->GetSelStart());
  EXPECT_EQ(HourFrames - Step, E->GetSelEnd());
  EXPECT_TRUE(ViewOf(E).Shows(HourFrames - Step));
}

// At the deepest zoom, reached by clicking Zoom In until it can do nothing, the
// time scale still tells the time of the view's left edge and Right steps a
// sample at a time. Zoom In and Zoom Out stay offered there, Zoom To Selection
// with a selection, Zoom Full while the view does not show the whole file, on the
// window's buttons and in the main window alike.
TEST_F(WaveformInput, AtTheDeepestZoomTheScaleTellsTheTimeAndRightStepsASample) {
  OpenFrames(3 * Rate);
  auto Offered = [&] {
    Application->UpdateActions();
    std::vector<bool> On;
    for (TPngSpeedButton* B : {Doc->ButtonZoomIn, Doc->ButtonZoomOut, Doc->ButtonZoomSelection, Doc->ButtonZoomFull})
      On.push_back(B->GetEnabled());
    for (TAction* A : {Main->ActionZoomIn, Main->ActionZoomOut, Main->ActionZoomToSelection, Main->ActionZoomFull})
      On.push_back(A->GetEnabled());
    return On;
  };
  using TOn = std::vector<bool>;
  // The whole file in view, nothing selected.
  EXPECT_EQ((TOn{1, 1, 0, 0, 1, 1, 0, 0}), Offered());
  ClickMiddle();
  // Zoom In until a click leaves the view as it was.
  for (int Clicks = 0, Width = -1; ViewOf(E).Width() != Width && Clicks < 40; ++Clicks) {
    Width = ViewOf(E).Width();
    ClickZoomButton(Doc->ButtonZoomIn);
  }
  EXPECT_EQ(2, ViewOf(E).Width());
  EXPECT_EQ((TOn{1, 1, 0, 1, 1, 1, 0, 1}), Offered());
  // The scale shows the time of the left edge, to the millisecond.
  const TAudioEditorLayout L = LayoutOf(E);
  const TScaleTick Edge = TimeScaleEdge(*E, L);
  const int Ms = SampleMs(E, E->GetViewStart());
  char Expected[32];
  std::snprintf(Expected, sizeof Expected, "%d:%02d.%03d", Ms / 60000, Ms / 1000 % 60, Ms % 1000);
  EXPECT_EQ(Expected, Edge.Label);
  const RECT Label =
      ScreenRectOf(E->GetHandle(), RECT{L.Wave.left + 2, L.ScaleX.top + 1, L.Wave.left + 40, L.ScaleX.bottom - 5});
  const std::vector<COLORREF> Pixels = PaintedPixels(Label);
  EXPECT_GT(std::count_if(Pixels.begin(), Pixels.end(), [&](COLORREF P) { return P != Pixels.front(); }), 10);
  // Right moves the cursor a sample at a time, and the view along with it.
  const int From = E->GetCursor();
  for (int I = 1; I <= 5; ++I) {
    Keys(VK_RIGHT);
    EXPECT_EQ(From + I, E->GetCursor());
    EXPECT_TRUE(ViewOf(E).Shows(E->GetCursor()));
  }
  SaveScreenshot("waveform-deepest-zoom");
  // A selection offers Zoom To Selection; Zoom Full goes once the whole file shows.
  Select(8000, 12000);
  EXPECT_EQ((TOn{1, 1, 1, 1, 1, 1, 1, 1}), Offered());
  ClickZoomButton(Doc->ButtonZoomSelection);
  ClickZoomButton(Doc->ButtonZoomFull);
  EXPECT_EQ((TOn{1, 1, 1, 0, 1, 1, 1, 0}), Offered());
}
