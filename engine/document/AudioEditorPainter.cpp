/*
 * Turns an audio editor's state into rectangles and GDI drawing, one full repaint per
 * PaintAudioEditor call. LayoutAudioEditor first fixes the border, the two scales, the wave area
 * and the visible frame range, and the later steps place frames on pixels through that one layout.
 * Painting runs from back to front: background, edge, selection, waveform, marker lines, the play
 * or cursor line, then the scales. The tick and label functions only compute positions and texts,
 * which the paint functions then draw. Text is measured in the DC, so a scale's font must be
 * selected into it first.
 */
#include "engine/document/AudioEditorPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/document/TAudioEditor2.h"
#include "framework/Unicode.h"

namespace {

constexpr int kScaleYWidth = 40;

// Must agree with the edge table in PaintAudioEditor: types 1 and 2 are single edges one pixel
// wide, 3 and up are double edges of two.
int BorderWidth(int type) { return type <= 0 ? 0 : type <= 2 ? 1 : 2; }

// The caller owns the font and has to delete it once it is selected out of the DC.
HFONT MakeFont(HDC dc, const TAudioEditor2Font& f) {
  // A negative height asks for the character height without internal leading: 7 points at 96 dpi
  // give -9.
  int px = -MulDiv(f.Size, GetDeviceCaps(dc, LOGPIXELSY), 72);
  return CreateFontW(px, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, Utf8ToWide(f.Name).c_str());
}

void Fill(HDC dc, const RECT& r, TColor color) {
  SetBkColor(dc, COLORREF(ColorToRGB(color)));
  // An opaque text call with no characters paints just the rectangle, so no brush is created. It
  // leaves the DC's background colour changed.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void VLine(HDC dc, int x, int top, int bottom, TColor color) {
  RECT r{x, top, x + 1, bottom};
  Fill(dc, r, color);
}

void HLine(HDC dc, int left, int right, int y, TColor color) {
  RECT r{left, y, right, y + 1};
  Fill(dc, r, color);
}

void Text(HDC dc, int x, int y, const std::string& s, UINT align) {
  std::wstring w = Utf8ToWide(s);
  SetTextAlign(dc, align);
  TextOutW(dc, x, y, w.c_str(), int(w.size()));
}

// A time of whole milliseconds as the time scale shows it: minutes and
// seconds, with the milliseconds while the ticks are closer than a second.
std::string TimeLabel(int64_t ms, int64_t stepMs) {
  char buf[48];
  // 65250 ms split into 1 minute, 5 seconds and 250 ms: "1:05" with a step of 2000, "1:05.250"
  // with a step of 500.
  const long long m = ms / 60000, s = ms % 60000 / 1000, rest = ms % 1000;
  if (stepMs % 1000 == 0)
    std::snprintf(buf, sizeof buf, "%lld:%02lld", m, s);
  else
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%03lld", m, s, rest);
  return buf;
}

// A tick step of 1, 2 or 5 times a power of ten units that leaves minGap pixels.
int64_t NiceStep(double unitsPerPixel, int minGap) {
  double want = unitsPerPixel * minGap;
  // p ends as the largest power of ten not above want, or 1 for smaller wants. With 3 units per
  // pixel and a gap of 90, want is 270 and p is 100; 100 and 200 are too small, so the step is
  // 500.
  double p = 1;
  while (p * 10 <= want) p *= 10;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (p * m >= want) return std::max<int64_t>(1, int64_t(p * m));
  return std::max<int64_t>(1, int64_t(p * 10));
}

// A step of round time in milliseconds that leaves minGap pixels: 1, 2 or 5
// times a power of ten below a second, then 1, 2, 5, 10, 15 and 30 seconds
// and minutes alike, then hours.
int64_t TimeStep(double msPerPixel, int minGap) {
  const double want = msPerPixel * minGap;
  // Up to 500 ms the decimal steps still end below a second; above that the table takes over, so
  // 100 ms per pixel with a gap of 90 wants 9000 and gets 10000.
  if (want <= 500) return NiceStep(msPerPixel, minGap);
  static const int64_t steps[] = {1000,  2000,   5000,   10000,  15000,  30000,
                                  60000, 120000, 300000, 600000, 900000, 1800000};
  for (int64_t s : steps)
    if (double(s) >= want) return s;
  // Doubling gives 1, 2, 4, 8 hours and so on: a want of 2.5 hours gets 4.
  int64_t hours = 3600000;
  while (double(hours) < want) hours *= 2;
  return hours;
}

SIZE TextSize(HDC dc, const std::string& s) {
  const std::wstring w = Utf8ToWide(s);
  SIZE size{};
  GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size);
  return size;
}

int TextWidth(HDC dc, const std::string& s) { return int(TextSize(dc, s).cx); }

void PaintScaleX(const TAudioEditor2& e, HDC dc, const TAudioEditorLayout& l) {
  const IAudioEditor2Scale& scale = *e.GetScaleX();
  SetTextColor(dc, COLORREF(ColorToRGB(scale.GetFont().Color)));
  const std::vector<TScaleTick> ticks = TimeScaleTicks(e, l);
  // However deep the zoom, the scale says where the view begins.
  TScaleTick edge = TimeScaleEdge(e, l);
  // Ticks come in ascending order, so only the first can stand on the edge; its own label then
  // serves and the edge label would overprint it.
  if (!ticks.empty() && ticks.front().X == edge.X) edge.Label.clear();
  // The first x where a tick's label may begin. An edge at 41 with a text 50 wide gives 41 + 2 +
  // 50 + 6 = 99, so a tick at 96 keeps only its mark and one at 97 is labelled.
  int freeFrom = int(l.ScaleX.left);
  if (!edge.Label.empty()) {
    Text(dc, edge.X + 2, l.ScaleX.top + 1, edge.Label, TA_LEFT | TA_TOP);
    freeFrom = edge.X + 2 + TextWidth(dc, edge.Label) + 6;
  }
  for (const TScaleTick& tick : ticks) {
    VLine(dc, tick.X, l.ScaleX.bottom - 4, l.ScaleX.bottom, scale.GetFont().Color);
    if (tick.X + 2 >= freeFrom) Text(dc, tick.X + 2, l.ScaleX.top + 1, tick.Label, TA_LEFT | TA_TOP);
  }
  HLine(dc, l.Inner.left, l.Inner.right, l.ScaleX.bottom - 1, e.GetColors()->Get(IAudioEditor2Colors::I));
}

void PaintScaleY(const TAudioEditor2& e, HDC dc, const TAudioEditorLayout& l) {
  const IAudioEditor2Scale& scale = *e.GetScaleY();
  SetTextColor(dc, COLORREF(ColorToRGB(scale.GetFont().Color)));
  for (const TScaleLabel& label : LevelScaleLabels(e, dc, l))
    Text(dc, label.Box.right, label.Box.top, label.Text, TA_RIGHT | TA_TOP);
  const int ch = e.GetChannels(), lane = l.LaneHeight(ch);
  for (int c = 0; c < ch; ++c) {
    const int top = l.LaneTop(c, ch);
    // The marks stand at full, half and zero level in every lane, even where LevelScaleLabels
    // dropped the label. They start one pixel right of the label boxes.
    for (int y : {top, top + lane / 4, top + lane / 2})
      HLine(dc, l.ScaleY.right - 3, l.ScaleY.right, y, scale.GetFont().Color);
  }
}

void PaintWave(const TAudioEditor2& e, HDC dc, const TAudioEditorLayout& l, int64_t selA, int64_t selB) {
  const IAudioEditor2Colors& colors = *e.GetColors();
  const TSampleSequence& audio = e.GetAudio();
  const int ch = audio.GetChannels();
  const int width = int(l.Wave.right - l.Wave.left);
  const int64_t frames = l.ViewEnd - l.ViewStart;
  const int lane = l.LaneHeight(ch);
  for (int c = 0; c < ch; ++c) {
    int top = l.LaneTop(c, ch);
    // Zero lines and lane separators come before the early return, so an empty document still
    // shows its lanes.
    HLine(dc, l.Wave.left, l.Wave.right, top + lane / 2, colors.Get(IAudioEditor2Colors::H));
    if (c > 0) HLine(dc, l.Wave.left, l.Wave.right, top - 1, colors.Get(IAudioEditor2Colors::I));
  }
  if (frames <= 0 || width <= 0 || audio.GetLength() == 0) return;
  // Above kGranule frames per column the peaks come from Peak; at or below it the samples
  // themselves are read once for the whole view, which bounds the read to about width times
  // kGranule frames.
  const bool summaries = frames > int64_t(width) * TAudioBlock::kGranule;
  std::vector<float> raw;
  int64_t rawEnd = std::min(l.ViewEnd + 1, audio.GetLength());
  if (!summaries) raw = audio.Read(l.ViewStart, rawEnd - l.ViewStart);
  std::vector<float> lastValue(size_t(ch), 0.0f);
  for (int x = 0; x < width; ++x) {
    // Each column covers [f0, f1), and its f1 is the next column's f0, so no frame is skipped or
    // counted twice. Zoomed in, both can be equal: with 10 frames on 40 columns, column 1 has f0 =
    // f1 = 0.
    int64_t f0 = l.ViewStart + frames * x / width;
    int64_t f1 = l.ViewStart + frames * (x + 1) / width;
    if (f0 >= audio.GetLength()) break;
    bool selected = f1 > selA && f0 < selB;
    TColor colour = colors.Get(selected ? IAudioEditor2Colors::J : IAudioEditor2Colors::G);
    for (int c = 0; c < ch; ++c) {
      float lo, hi;
      if (summaries) {
        TPeak p = audio.Peak(f0, std::max<int64_t>(1, f1 - f0), c);
        lo = p.Min;
        hi = p.Max;
      } else {
        // At least one frame per column, so a column lying within a single frame still shows that
        // frame's sample. Indexes into raw count from ViewStart, with the channels interleaved.
        int64_t a = f0 - l.ViewStart, b = std::max(f1, f0 + 1) - l.ViewStart;
        b = std::min<int64_t>(b, int64_t(raw.size() / ch));
        lo = hi = raw[size_t(a) * ch + c];
        for (int64_t f = a + 1; f < b; ++f) {
          float v = raw[size_t(f) * ch + c];
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
        // Join neighbouring columns so that a zoomed-in wave stays one line.
        if (x > 0) lo = std::min(lo, lastValue[c]), hi = std::max(hi, lastValue[c]);
        // The column's last sample, not its extreme, is where the line goes on: after 0.2, a
        // column holding only 0.8 is drawn from 0.2 to 0.8.
        lastValue[c] = raw[size_t(b - 1) * ch + c];
      }
      int top = l.LaneTop(c, ch), mid = top + lane / 2, half = lane / 2;
      // Higher levels have smaller y. Clamping keeps samples beyond full scale inside their lane:
      // with half = 50, a level of 0.5 lies 25 pixels above mid and 1.7 lies 50 above.
      int y0 = mid - int(std::lround(std::clamp(hi, -1.0f, 1.0f) * half));
      int y1 = mid - int(std::lround(std::clamp(lo, -1.0f, 1.0f) * half));
      // The bottom is exclusive, so the + 1 leaves silence one pixel high instead of nothing.
      VLine(dc, l.Wave.left + x, std::max(y0, top), std::min(y1 + 1, top + lane), colour);
    }
  }
}

}  // namespace

std::vector<TScaleTick> TimeScaleTicks(const TAudioEditor2& e, const TAudioEditorLayout& l) {
  std::vector<TScaleTick> ticks;
  const int span = int(l.Wave.right - l.Wave.left);
  const int64_t frames = l.ViewEnd - l.ViewStart, rate = e.GetSampleRate();
  if (frames <= 0 || span <= 0 || rate <= 0) return ticks;
  const double fpp = double(frames) / span;
  // As the layout places whole frames (the cursor, markers), rounding down.
  auto xOf = [&](double frame) {
    return int(l.Wave.left + std::floor((frame - double(l.ViewStart)) * span / double(frames)));
  };
  if (e.GetScaleX()->GetMode() == 1) {
    // Sample labels: whole frames.
    const int64_t step = NiceStep(fpp, 90);
    // Starts at the first multiple of step not before the view: ViewStart 1234 with step 500 gives
    // 1733 / 500 * 500 = 1500. A tick on ViewEnd would fall on Wave.right, outside the area, and
    // is dropped.
    for (int64_t f = (l.ViewStart + step - 1) / step * step; f <= l.ViewEnd; f += step)
      if (const int x = xOf(double(f)); x < l.Wave.right) ticks.push_back({x, std::to_string(f)});
    return ticks;
  }
  // Time labels fall on round times, wherever those lie between two frames
  // (a millisecond is 44.1 frames at 44.1 kHz): tick k is at k * step ms,
  // which is frame k * step * rate / 1000.
  const int64_t step = TimeStep(fpp * 1000.0 / double(rate), 90);
  // Whole thousandths keep the tick positions exact, so rounding does not add up along the scale.
  // At 44100 Hz a step of 5 ms is 220500, or 220.5 frames; a view from frame 1000 begins with k =
  // 5, at frame 1102.5 and 25 ms.
  const int64_t perTick = step * rate;  // in thousandths of a frame
  for (int64_t k = (l.ViewStart * 1000 + perTick - 1) / perTick; k * perTick <= l.ViewEnd * 1000; ++k)
    if (const int x = xOf(double(k * perTick) / 1000.0); x < l.Wave.right)
      ticks.push_back({x, TimeLabel(k * step, step)});
  return ticks;
}

TScaleTick TimeScaleEdge(const TAudioEditor2& e, const TAudioEditorLayout& l) {
  TScaleTick edge{int(l.Wave.left), {}};
  const int64_t rate = e.GetSampleRate();
  if (l.ViewEnd <= l.ViewStart || l.Wave.right <= l.Wave.left || rate <= 0) return edge;
  // Time is rounded to the nearest millisecond, and a step of 1 makes TimeLabel show the
  // milliseconds: frame 44123 at 44100 Hz gives 1001 ms, "0:01.001".
  if (e.GetScaleX()->GetMode() == 1)
    edge.Label = std::to_string(l.ViewStart);
  else
    edge.Label = TimeLabel((l.ViewStart * 1000 + rate / 2) / rate, 1);
  return edge;
}

std::vector<TScaleLabel> LevelScaleLabels(const TAudioEditor2& e, HDC dc, const TAudioEditorLayout& l) {
  std::vector<TScaleLabel> labels;
  const IAudioEditor2Scale& scale = *e.GetScaleY();
  const int ch = e.GetChannels(), lane = l.LaneHeight(ch);
  for (int c = 0; c < ch; ++c) {
    const int top = l.LaneTop(c, ch), bottom = std::min<int>(top + lane, int(l.ScaleY.bottom));
    // 0 and the top first; a label that does not fit in the lane beside those
    // placed before it is left out.
    const struct {
      double Level;
      int Y;
    } marks[] = {{0.0, top + lane / 2}, {1.0, top}, {0.5, top + lane / 4}};
    // Overlap is tested only against labels of the same lane, which begin here.
    const size_t first = labels.size();
    for (const auto& m : marks) {
      std::string text;
      // Mode 1 gives decibels: level 1 is 0 and 0.5 is -6. Zero has no logarithm, hence the fixed
      // text.
      if (scale.GetMode() == 1)
        text = m.Level > 0 ? std::to_string(int(std::lround(20 * std::log10(m.Level)))) : "-inf";
      else
        text = std::to_string(int(m.Level * 100));
      const SIZE size = TextSize(dc, text);
      // Centred on its mark, moved inside the lane at its ends.
      const int y = std::min(std::max(top, m.Y - int(size.cy) / 2), bottom - int(size.cy));
      const RECT box{int(l.ScaleY.right) - 4 - int(size.cx), y, int(l.ScaleY.right) - 4, y + int(size.cy)};
      bool fits = box.top >= top && box.bottom <= bottom;
      // With text 9 high in a lane of 40 from y = 0, the zero label takes 16 to 25 and the top one
      // 0 to 9; the half label would take 6 to 15 and is dropped.
      for (size_t i = first; i < labels.size() && fits; ++i)
        fits = box.bottom <= labels[i].Box.top || box.top >= labels[i].Box.bottom;
      if (fits) labels.push_back({text, box});
    }
  }
  return labels;
}

int64_t TAudioEditorLayout::FrameAt(int x) const {
  int width = int(Wave.right - Wave.left);
  if (width <= 0) return ViewStart;
  // The right edge maps to ViewEnd itself, one past the last visible frame. For a view of 1000 to
  // 2000 on 200 pixels, dx = 50 gives frame 1250.
  int64_t dx = std::clamp<int64_t>(x - Wave.left, 0, width);
  return ViewStart + (ViewEnd - ViewStart) * dx / width;
}

// Unlike FrameAt this does not clamp: frames outside the view give an x outside Wave, so callers
// must clip. ViewEnd maps to Wave.right.
int TAudioEditorLayout::XOf(int64_t frame) const {
  int64_t frames = ViewEnd - ViewStart;
  int width = int(Wave.right - Wave.left);
  if (frames <= 0) return int(Wave.left);
  return int(Wave.left + (frame - ViewStart) * width / frames);
}

int TAudioEditorLayout::LaneHeight(int channels) const {
  // The one-pixel separators between lanes are taken off before dividing: 201 pixels for 2
  // channels give lanes of 100, starting at 0 and 101. Pixels left over by the division stay
  // unused at the bottom.
  int h = int(Wave.bottom - Wave.top) - (channels - 1);
  return std::max(0, h / std::max(1, channels));
}

int TAudioEditorLayout::LaneTop(int ch, int channels) const { return int(Wave.top) + ch * (LaneHeight(channels) + 1); }

TAudioEditorLayout LayoutAudioEditor(const TAudioEditor2& e, int width, int height) {
  TAudioEditorLayout l;
  int b = BorderWidth(e.GetTypeBorder());
  l.Inner = RECT{b, b, std::max(b, width - b), std::max(b, height - b)};
  const TAudioEditor2Font& font = e.GetScaleX()->GetFont();
  // Room for the text plus 6 pixels: 7 points give 9 + 6 = 15, and 12 is the least.
  int scaleH = std::max(12, font.Size * 96 / 72 + 6);
  l.ScaleX =
      RECT{l.Inner.left + kScaleYWidth, l.Inner.top, l.Inner.right, std::min(l.Inner.bottom, l.Inner.top + scaleH)};
  // The limits against Inner make Wave empty, not inverted, in a control too small for the scales;
  // the zero-width checks elsewhere rely on that.
  l.ScaleY = RECT{l.Inner.left, l.ScaleX.bottom, std::min(l.Inner.right, l.Inner.left + kScaleYWidth), l.Inner.bottom};
  l.Wave = RECT{l.ScaleY.right, l.ScaleX.bottom, l.Inner.right, l.Inner.bottom};
  l.ViewStart = e.GetViewStart();
  l.ViewEnd = e.GetViewEnd();
  return l;
}

void PaintAudioEditor(const TAudioEditor2& e, HDC dc, int width, int height) {
  const IAudioEditor2Colors& colors = *e.GetColors();
  TAudioEditorLayout l = LayoutAudioEditor(e, width, height);
  RECT all{0, 0, width, height};
  Fill(dc, all, colors.Get(IAudioEditor2Colors::F));
  static const UINT edges[] = {0, BDR_SUNKENOUTER, BDR_RAISEDINNER, EDGE_RAISED, EDGE_SUNKEN};
  if (e.GetTypeBorder() > 0) DrawEdge(dc, &all, edges[std::min(e.GetTypeBorder(), 4)], BF_RECT);
  Fill(dc, l.Wave, colors.Get(IAudioEditor2Colors::A));

  int64_t selA = e.GetSelStart(), selB = e.GetSelEnd();
  if (selB > selA && selB > l.ViewStart && selA < l.ViewEnd) {
    // XOf can leave the wave area, so both sides are clipped to it. A selection narrower than a
    // pixel is still given one column.
    RECT r{std::max<int>(l.XOf(selA), int(l.Wave.left)), l.Wave.top,
           std::min<int>(std::max(l.XOf(selB), l.XOf(selA) + 1), int(l.Wave.right)), l.Wave.bottom};
    Fill(dc, r, colors.Get(IAudioEditor2Colors::D));
  }
  PaintWave(e, dc, l, selA, selB);

  // A line at the view's end frame shows on its last column.
  auto line = [&](int64_t f, TColor colour) {
    if (f >= l.ViewStart && f <= l.ViewEnd)
      VLine(dc, std::min(l.XOf(f), int(l.Wave.right) - 1), l.Wave.top, l.Wave.bottom, colour);
  };
  for (const TAudioMarker& m : e.GetMarkerList()) {
    line(m.Position, colors.Get(IAudioEditor2Colors::C));
    if (m.Length != 0) line(m.Position + m.Length, colors.Get(IAudioEditor2Colors::C));
  }
  // Outside the idle state the play position line takes the place of the cursor line.
  if (e.GetPlayState() != TAudioEditor2::psIdle)
    line(e.GetPlayPosition(), colors.Get(IAudioEditor2Colors::E));
  else
    line(e.GetCursor(), colors.Get(IAudioEditor2Colors::B));

  HFONT font = MakeFont(dc, e.GetScaleX()->GetFont());
  HGDIOBJ old = SelectObject(dc, font);
  // Fill keeps changing the background colour while ticks are drawn; transparent text does not
  // paint it behind the letters.
  SetBkMode(dc, TRANSPARENT);
  PaintScaleX(e, dc, l);
  // A font must not be deleted while selected, so the old object goes back first.
  SelectObject(dc, old);
  DeleteObject(font);
  font = MakeFont(dc, e.GetScaleY()->GetFont());
  old = SelectObject(dc, font);
  PaintScaleY(e, dc, l);
  SelectObject(dc, old);
  DeleteObject(font);
  SetBkMode(dc, OPAQUE);
}
