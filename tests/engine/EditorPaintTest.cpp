#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "EngineTestSupport.h"
#include "engine/devices/TAmpBar2.h"
#include "engine/document/AudioEditorPainter.h"
#include "framework/Font.h"
#include "framework/Form.h"
#include "tests/support/MemoryDC.h"

namespace {

constexpr COLORREF kBack = 0x101010, kCursor = 0xFFFFFF, kMarker = 0x0000FF, kSel = 0xA75F05, kScale = 0x202020,
                   kWave = 0x00FF00, kZero = 0x404040, kSelWave = 0xFF00FF;

void Look(TAudioEditor2& e) {
  IAudioEditor2Colors& c = *e.GetColors();
  c.SetColorA(kBack);
  c.SetColorB(kCursor);
  c.SetColorC(kMarker);
  c.SetColorD(kSel);
  c.SetColorE(0x00FFFF);
  c.SetColorF(kScale);
  c.SetColorG(kWave);
  c.SetColorH(kZero);
  c.SetColorI(0x505050);
  c.SetColorJ(kSelWave);
}

// 8000 frames: the first half alternates +-0.5, the second half is silent.
// In a 440 x 140 control the wave area is x 40..440 (20 frames a pixel) and
// y 15..140 with its zero line at 77; +-0.5 reach y 46 and 108.
TOwned<TAudioEditor2> Fixture() {
  std::vector<float> s(8000, 0.0f);
  for (int i = 0; i < 4000; ++i) s[size_t(i)] = i % 2 ? -0.5f : 0.5f;
  auto e = EditorWith(s);
  Look(*e);
  return e;
}

}  // namespace

TEST(EditorPaint, WaveSelectionCursorAndMarkersLandOnTheirPixels) {
  auto e = Fixture();
  e->SetCursor(1000);                                    // x 90
  e->GetMarkers()->AddMarker(2000, 0, "b", "Bookmark");  // x 140
  e->SetSelectionActive(true);
  e->SetSelStart(3000);  // x 190 .. 290
  e->SetSelEnd(5000);
  TMemoryDC shot(440, 140);
  e->PaintTo(shot.DC(), 440, 140);
  struct Probe {
    const char* What;
    int X, Y;
    COLORREF Want;
  };
  const Probe probes[] = {
      {"wave", 60, 77, kWave},
      {"wave top", 60, 46, kWave},
      {"above the wave", 60, 30, kBack},
      {"wave in selection", 200, 60, kSelWave},
      {"selection above the wave", 200, 30, kSel},
      {"selected silence", 280, 30, kSel},
      {"silence is a flat line", 380, 77, kWave},
      {"around silence", 380, 100, kBack},
      {"cursor", 90, 30, kCursor},
      {"bookmark", 140, 30, kMarker},
      {"time scale", 300, 3, kScale},
      {"level scale", 10, 120, kScale},
  };
  for (const Probe& p : probes) EXPECT_EQ(shot.Pixel(p.X, p.Y), p.Want) << p.What;
}

TEST(EditorPaint, ALongFileReadOnSeveralThreadsDrawsEachSpikeInItsOwnColumn) {
  // Long enough for its blocks to be read and summarised by several threads
  // at once: every summary and every stored block must land in its place.
  constexpr int kBlocks = 48;
  const int64_t frames = int64_t(TAudioBlock::kFrames) * kBlocks - 999;
  const int64_t spikes[] = {int64_t(TAudioBlock::kFrames) * 5 + 100, int64_t(TAudioBlock::kFrames) * 29 + 60000,
                            frames - 10};
  TBytes data(size_t(frames) * 2, 0);
  std::vector<float> want(size_t(frames), 0.0f);
  for (int64_t f : spikes) {
    data[size_t(f) * 2] = 0x33;  // 29491, 0.9 of full scale
    data[size_t(f) * 2 + 1] = 0x73;
    want[size_t(f)] = 29491 / 32768.0f;
  }
  TTempFolder dir, work;
  const std::string path = dir.File("long.wav");
  WriteBytes(path, MakeWav(1, 16, 1, 8000, data));
  auto e = Make<TAudioEditor2>();
  e->SetWorkingFolder(work.Path());
  TEventLog log;
  e->OnBlockOperation = Bind(&log, &TEventLog::Block);
  e->OpenAudioFile(path, 0);
  EXPECT_TRUE(AllSamples(*e) == want);
  ASSERT_FALSE(log.Percents.empty());
  EXPECT_TRUE(std::is_sorted(log.Percents.begin(), log.Percents.end()));
  EXPECT_EQ(log.Percents.back(), 100);

  Look(*e);
  TMemoryDC shot(440, 140);
  e->PaintTo(shot.DC(), 440, 140);
  const int y = 77 - 50;  // 0.8 of the half height of 62
  std::vector<int> columns;
  for (int x = 40; x < 440; ++x)
    if (shot.Pixel(x, y) == kWave) columns.push_back(x);
  std::vector<int> wantColumns;
  for (int64_t f : spikes) wantColumns.push_back(40 + int(f * 400 / frames));
  EXPECT_EQ(columns, wantColumns);
}

TEST(EditorPaint, ZoomedOutViewDrawsFromSummaries) {
  // Ten blocks of silence with one spike: at 1638 frames a pixel only the
  // summaries are read, and the spike must still show in its column.
  std::vector<float> s(size_t(TAudioBlock::kFrames) * 10, 0.0f);
  s[300000] = 0.9f;
  auto e = EditorWith(s);
  Look(*e);
  TMemoryDC shot(440, 140);
  e->PaintTo(shot.DC(), 440, 140);
  const int spikeX = 40 + int(300000LL * 400 / (TAudioBlock::kFrames * 10));
  const int y = 77 - 50;  // 0.8 of the half height of 62
  EXPECT_EQ(shot.Pixel(spikeX, y), kWave);
  EXPECT_EQ(shot.Pixel(spikeX - 3, y), kBack);
  EXPECT_EQ(shot.Pixel(spikeX + 3, y), kBack);
}

TEST(EditorPaint, ChannelsGetLanesAndTheBorderTakesTheEdge) {
  std::vector<float> s(2000);
  for (size_t i = 0; i < s.size(); i += 2) s[i] = i % 4 ? -0.9f : 0.9f;  // left loud, right silent
  auto e = EditorWith(s, 2);
  Look(*e);
  e->SetTypeBorder(4);
  TMemoryDC shot(440, 142);
  e->PaintTo(shot.DC(), 440, 142);
  // Border of two pixels (a sunken edge), scale 15 high: lanes of 61 from y 17 and 79.
  EXPECT_EQ(shot.Pixel(0, 70), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(shot.Pixel(439, 70), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.Pixel(100, 17 + 10), kWave);  // left lane, between its peaks
  EXPECT_EQ(shot.Pixel(100, 79 + 15), kBack);  // right lane: a flat line only
  EXPECT_EQ(shot.Pixel(100, 79 + 30), kWave);

  // Without audio only the zero lines show.
  auto empty = EditorWith({}, 2);
  Look(*empty);
  empty->SetTypeBorder(4);
  empty->PaintTo(shot.DC(), 440, 142);
  EXPECT_EQ(shot.Pixel(100, 17 + 30), kZero);
  EXPECT_EQ(shot.Pixel(100, 79 + 30), kZero);
  EXPECT_EQ(shot.Pixel(100, 79 + 10), kBack);
}

namespace {

struct TMouseLog {
  int Dbl = 0, ScaleX = 0, Downs = 0;
  std::vector<int> Markers;
  void DblClick(TObject*) { ++Dbl; }
  void ScaleClick(TObject*) { ++ScaleX; }
  void Down(TObject*, TMouseButton, TShiftState, int, int) { ++Downs; }
  void Marker(TObject*, int n) { Markers.push_back(n); }
};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace

TEST(EditorWindow, MouseSetsCursorSelectsExtendsAndDragsMarkers) {
  TForm* form = TForm::Create(nullptr);
  form->SetBounds(0, 0, 500, 200);
  auto* e = TAudioEditor2::Create(form);
  e->SetParent(form);
  e->SetBounds(0, 0, 440, 140);
  std::vector<float> s(8000, 0.0f);
  e->NewAudioFile(8000, 1);
  e->InsertSamples(s);
  e->ZoomFull();
  HWND w = e->GetHandle();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetParent(w), form->GetHandle());
  RECT rc;
  GetClientRect(w, &rc);
  EXPECT_EQ(rc.right, 440);
  TMouseLog log;
  e->OnDblClick = Bind(&log, &TMouseLog::DblClick);
  e->OnScaleXClick = Bind(&log, &TMouseLog::ScaleClick);
  e->OnMouseDown = Bind(&log, &TMouseLog::Down);
  e->OnChangeMarker = Bind(&log, &TMouseLog::Marker);

  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(90, 60));
  SendMessageW(w, WM_LBUTTONUP, 0, At(90, 60));
  EXPECT_EQ(e->GetCursor(), 1000);
  EXPECT_FALSE(e->GetSelectionActive());

  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(190, 60));
  SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, At(110, 60));
  SendMessageW(w, WM_LBUTTONUP, 0, At(110, 60));
  EXPECT_TRUE(e->GetSelectionActive());
  EXPECT_EQ(e->GetSelStart(), 1400);
  EXPECT_EQ(e->GetSelEnd(), 3000);

  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(290, 60));
  SendMessageW(w, WM_LBUTTONUP, MK_SHIFT, At(290, 60));
  EXPECT_EQ(e->GetSelStart(), 1400);
  EXPECT_EQ(e->GetSelEnd(), 5000);

  e->GetMarkers()->AddMarker(2000, 0, "b", "Bookmark");  // x 140
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(141, 60));
  SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, At(241, 60));
  SendMessageW(w, WM_LBUTTONUP, 0, At(241, 60));
  EXPECT_EQ(e->GetMarkers()->GetPosition(), 4000);
  ASSERT_FALSE(log.Markers.empty());
  EXPECT_EQ(log.Markers.back(), 0);
  EXPECT_EQ(e->GetSelEnd(), 5000);  // dragging a marker leaves the selection

  SendMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, At(100, 60));
  SendMessageW(w, WM_LBUTTONUP, 0, At(100, 60));
  EXPECT_EQ(e->GetSelEnd(), 5000);  // a double click is not a new click
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(300, 5));
  SendMessageW(w, WM_LBUTTONUP, 0, At(300, 5));
  EXPECT_EQ(log.Dbl, 1);
  EXPECT_EQ(log.ScaleX, 1);
  EXPECT_EQ(log.Downs, 6);

  e->ZoomToRange(0, 800);
  SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), At(100, 60));
  EXPECT_EQ(e->GetViewStart(), 100);
  EXPECT_EQ(e->GetViewEnd(), 900);
  Free(form);
  EXPECT_FALSE(IsWindow(w));
}

TEST(EditorWindow, APaintedWaveReachesTheScreenWhileTheThreadIsStillBusy) {
  // Wine copies a window's drawing to the screen when its thread waits for
  // input; the document must not wait for that.
  TForm* form = TForm::Create(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(20, 20, 500, 200);
  auto* e = TAudioEditor2::Create(form);
  e->SetParent(form);
  e->SetBounds(0, 0, 440, 140);
  std::vector<float> s(8000, 0.0f);
  for (int i = 0; i < 4000; ++i) s[size_t(i)] = i % 2 ? -0.5f : 0.5f;
  e->NewAudioFile(8000, 1);
  e->InsertSamples(s);
  e->ZoomFull();
  Look(*e);
  form->Show();
  POINT at{60, 77};  // on the wave (see Fixture)
  ClientToScreen(e->GetHandle(), &at);
  auto onScreen = [&] {
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return c;
  };
  ASSERT_TRUE(PumpUntil([&] { return onScreen() == kWave; }));
  e->GetColors()->SetColorG(kMarker);
  InvalidateRect(e->GetHandle(), nullptr, FALSE);
  UpdateWindow(e->GetHandle());  // paints without a pass through the message loop
  EXPECT_EQ(onScreen(), kMarker);
  Free(form);
}

TEST(AmpBar, LightsItsShareOfTicks) {
  auto bar = Make<TAmpBar2>();
  bar->SetBorderStyle(0);
  bar->SetBackColor(0x000000);
  bar->SetTickBackColor(0x303030);
  TMemoryDC shot(100, 7);
  struct Case {
    int Value, X;
    COLORREF Want;
  };
  // 25 ticks of 3 pixels and a gap.
  for (Case c : {Case{50, 1, 0x00FF00}, Case{50, 53, 0x303030}, Case{50, 3, 0x000000}, Case{100, 97, 0x0000FF},
                 Case{100, 77, 0x00FFFF}, Case{0, 1, 0x303030}, Case{250, 97, 0x0000FF}}) {
    bar->SetValue(c.Value);
    bar->PaintTo(shot.DC(), 100, 7);
    EXPECT_EQ(shot.Pixel(c.X, 3), c.Want) << c.Value << " at " << c.X;
  }
  EXPECT_EQ(bar->GetValue(), 100);  // clamped
}

namespace {

constexpr COLORREF kScaleText = RGB(168, 220, 248);

// An editor of the given rate and length with the document's own look of the
// scales: "Tahoma" 7 points in their colour.
TOwned<TAudioEditor2> ScaledEditor(int rate, int channels, int64_t frames) {
  auto e = EditorWith(std::vector<float>(size_t(frames) * channels, 0.25f), channels, rate);
  Look(*e);
  auto font = MakeOwned<TFont>();
  font->SetName("Tahoma");
  font->SetSize(7);
  font->SetColor(TColor(kScaleText));
  e->GetScaleX()->SetFont(font.get());
  e->GetScaleY()->SetFont(font.get());
  return e;
}

// The milliseconds a time label names ("m:ss" or "m:ss.mmm").
int64_t LabelMs(const std::string& label) {
  int m = 0, s = 0, ms = 0;
  const int n = std::sscanf(label.c_str(), "%d:%d.%d", &m, &s, &ms);
  EXPECT_GE(n, 2) << label;
  return (int64_t(m) * 60 + s) * 1000 + (n == 3 ? ms : 0);
}

bool RoundStep(int64_t ms) {
  for (int64_t p = 1; p <= 100; p *= 10)
    for (int64_t m : {1, 2, 5})
      if (ms == m * p) return true;
  for (int64_t s : {1, 2, 5, 10, 15, 30})
    if (ms == s * 1000 || ms == s * 60000) return true;
  return ms % 3600000 == 0;
}

}  // namespace

// The time scale's ticks stand on round times at every rate and zoom, also
// where a round time falls between two frames (11025 Hz: half a second is
// frame 5512.5): the labels step by one round step, each tick is drawn where
// its time falls, at least 90 pixels from the next.
TEST(EditorPaint, TimeScaleTicksFallOnRoundTimesAtEveryRateAndZoom) {
  struct TView {
    const char* Name;
    double From, To;  // seconds
  };
  const TView views[] = {
      {"whole", 0, 3}, {"zoomed", 0.37, 1.93}, {"close", 1.0004, 1.0137}, {"one frame wide", 2, 2.0007}};
  for (int rate : {8000, 11025, 22050, 32000, 44100, 48000, 96000})
    for (const TView& v : views)
      for (int width : {300, 700, 1000}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz, " + v.Name + ", " + std::to_string(width) + " px");
        auto e = ScaledEditor(rate, 1, int64_t(rate) * 3);
        const int start = int(std::lround(v.From * rate)), end = std::max(start + 1, int(std::lround(v.To * rate)));
        e->SetViewStart(start);
        e->SetViewEnd(end);
        TMemoryDC shot(width, 120);
        e->PaintTo(shot.DC(), width, 120);
        const TAudioEditorLayout l = LayoutAudioEditor(*e, width, 120);
        const std::vector<TScaleTick> ticks = TimeScaleTicks(*e, l);
        ASSERT_FALSE(ticks.empty());
        const int64_t span = l.Wave.right - l.Wave.left, frames = l.ViewEnd - l.ViewStart;
        int64_t step = 0;
        for (size_t i = 0; i < ticks.size(); ++i) {
          const int64_t ms = LabelMs(ticks[i].Label);
          if (i == 1) step = ms - LabelMs(ticks[0].Label);
          if (i > 1) {
            EXPECT_EQ(step, ms - LabelMs(ticks[i - 1].Label)) << ticks[i].Label;
          }
          if (i > 0) {
            EXPECT_GE(ticks[i].X - ticks[i - 1].X, 89);
          }
          // Where the time falls: frame ms * rate / 1000, a fraction of a frame included.
          const double frame = double(ms) * rate / 1000.0;
          ASSERT_GE(frame, double(l.ViewStart));
          ASSERT_LE(frame, double(l.ViewEnd));
          EXPECT_EQ(int(l.Wave.left + std::floor((frame - l.ViewStart) * span / double(frames))), ticks[i].X)
              << ticks[i].Label;
          EXPECT_EQ(kScaleText, shot.Pixel(ticks[i].X, l.ScaleX.bottom - 2)) << ticks[i].Label;
        }
        if (ticks.size() > 1) {
          EXPECT_TRUE(RoundStep(step)) << step;
          for (const TScaleTick& t : ticks) EXPECT_EQ(0, LabelMs(t.Label) % step) << t.Label;
        }
      }
  // Three seconds at 44.1 kHz in a window of 700 pixels: a tick every half
  // second (the one at the very end would stand beyond the channels).
  auto e = ScaledEditor(44100, 2, 3 * 44100);
  std::vector<std::string> labels;
  for (const TScaleTick& t : TimeScaleTicks(*e, LayoutAudioEditor(*e, 700, 200))) labels.push_back(t.Label);
  EXPECT_EQ((std::vector<std::string>{"0:00.000", "0:00.500", "0:01.000", "0:01.500", "0:02.000", "0:02.500"}), labels);
}

// The level scale's labels never overlap and stay in their channel's lane:
// in short lanes those that do not fit are left out, 0 and the top kept first.
// Nothing of the labels is drawn outside their boxes.
TEST(EditorPaint, LevelScaleLabelsThatDoNotFitAreLeftOut) {
  for (int channels : {1, 2})
    for (int height : {400, 140, 90, 70, 50, 40, 34}) {
      SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(height) + " px");
      auto e = ScaledEditor(44100, channels, 44100);
      TMemoryDC shot(300, height);
      e->PaintTo(shot.DC(), 300, height);
      const TAudioEditorLayout l = LayoutAudioEditor(*e, 300, height);
      // Measured in the font the painter selects.
      HFONT font = CreateFontW(-MulDiv(7, GetDeviceCaps(shot.DC(), LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                               L"Tahoma");
      HGDIOBJ old = SelectObject(shot.DC(), font);
      const std::vector<TScaleLabel> labels = LevelScaleLabels(*e, shot.DC(), l);
      SIZE digit{};
      GetTextExtentPoint32W(shot.DC(), L"0", 1, &digit);
      const int textHeight = digit.cy;
      SelectObject(shot.DC(), old);
      DeleteObject(font);
      const int lane = l.LaneHeight(channels);
      for (int c = 0; c < channels; ++c) {
        const int top = l.LaneTop(c, channels), bottom = top + lane;
        std::vector<std::string> texts;
        std::vector<RECT> boxes;
        for (const TScaleLabel& label : labels)
          if (label.Box.top >= top && label.Box.bottom <= bottom)
            texts.push_back(label.Text), boxes.push_back(label.Box);
        for (size_t i = 0; i < boxes.size(); ++i)
          for (size_t j = i + 1; j < boxes.size(); ++j) {
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &boxes[i], &boxes[j])) << texts[i] << " and " << texts[j];
          }
        // 0 whenever the lane holds a line of text; then the top; then 50.
        ASSERT_GT(textHeight, 0);
        if (lane >= textHeight) {
          ASSERT_FALSE(texts.empty());
        }
        if (!texts.empty()) {
          EXPECT_EQ("0", texts[0]);
        }
        if (texts.size() > 1) {
          EXPECT_EQ("100", texts[1]);
        }
        if (lane >= 7 * textHeight) {
          EXPECT_EQ(3u, texts.size());
        }
        if (lane < 2 * textHeight) {
          EXPECT_LE(texts.size(), 1u);
        }
      }
      // The scale's text colour appears only in the label boxes and the tick marks.
      for (int y = l.ScaleY.top; y < l.ScaleY.bottom; ++y)
        for (int x = l.ScaleY.left; x < l.ScaleY.right - 3; ++x) {
          if (shot.Pixel(x, y) != kScaleText) continue;
          bool inside = false;
          for (const TScaleLabel& label : labels) {
            const POINT p{x, y};
            inside = inside || PtInRect(&label.Box, p);
          }
          ASSERT_TRUE(inside) << x << "," << y;
        }
    }
}
