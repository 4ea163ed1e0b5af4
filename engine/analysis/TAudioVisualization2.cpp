/*
 * Draws a block of samples as a waveform or as a spectrum in several looks, and turns pointer
 * positions into read-outs. Changes to the analysis input only mark the results dirty; GetWave and
 * GetLevels recompute them when next asked, so several changes between two paints cost one
 * analysis. Painting and read-outs share the same mapping from columns to samples or bins, which
 * keeps the reported numbers in step with the picture. Pixels are composed in memory and copied to
 * the device context, and the scales are then drawn over them.
 */
#include "engine/analysis/TAudioVisualization2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/analysis/FrequencyAnalyser.h"
#include "engine/disk/EngineError.h"
#include "framework/Font.h"
#include "framework/PaintBuffer.h"
#include "framework/Unicode.h"

namespace {

// Red in the high byte, as 32-bit DIB pixels have it. This is the reverse of the COLORREF that the
// RGB macro makes for GDI calls, so the two must not be mixed.
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Mixes each colour channel on its own: t = 0 gives a, t = 1 gives b, and values outside are
// clamped.
uint32_t Blend(uint32_t a, uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto part = [&](int shift) {
    const double x = double((a >> shift) & 0xFF), y = double((b >> shift) & 0xFF);
    return uint32_t(std::lround(x + (y - x) * t)) << shift;
  };
  return part(16) | part(8) | part(0);
}

// A colour ramp through evenly spaced stops, t from 0 to 1.
uint32_t Ramp(std::initializer_list<uint32_t> stops, double t) {
  const std::vector<uint32_t> s(stops);
  t = std::clamp(t, 0.0, 1.0) * double(s.size() - 1);
  // Held at the last stop but one, so that t = 1 still has a pair to blend. With five stops, 0.6
  // becomes 2.4: the third stop blended 0.4 of the way to the fourth. At least two stops are
  // needed.
  const size_t i = std::min(s.size() - 2, size_t(t));
  return Blend(s[i], s[i + 1], t - double(i));
}

struct TLook {
  uint32_t BackTop, BackBottom, Grid;
};

TLook LookOf(int visType) {
  switch (visType) {
    case TAudioVisualization2::vtFire:
      return {Rgb(0, 0, 0), Rgb(24, 6, 0), Rgb(58, 30, 24)};
    case TAudioVisualization2::vtGlass:
      return {Rgb(8, 14, 44), Rgb(26, 42, 86), Rgb(52, 80, 122)};
    case TAudioVisualization2::vtKryptonite:
      return {Rgb(0, 0, 0), Rgb(0, 10, 0), Rgb(24, 48, 24)};
    default:
      return {Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(40, 48, 40)};
  }
}

// Steps of 1, 2 and 5 times a power of ten: the first at least min wide.
double NiceStep(double min) {
  // Starting at 1 keeps steps from falling below 1. For min = 30, p becomes 10 and the steps 10
  // and 20 are too small, so 50 is returned.
  double p = 1;
  while (p * 10 <= min) p *= 10;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (p * m >= min) return p * m;
  return p * 10;
}

std::string AxisText(double v, bool hertz) {
  // Hertz from 1000 on are shortened: 2500 gives "2.5k" and 5000 gives "5k".
  if (!hertz || v < 1000) return std::to_string(std::lround(v));
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v / 1000);
  std::string s = text;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s + "k";
}

void DrawText(HDC dc, int x, int y, const std::string& text, UINT align) {
  const std::wstring w = Utf8ToWide(text);
  SetTextAlign(dc, align);
  TextOutW(dc, x, y, w.c_str(), int(w.size()));
}

}  // namespace

TAudioVisualization2::TAudioVisualization2(TComponent* AOwner)
    : TCustomControl(AOwner), Analyser(std::make_unique<TFrequencyAnalyser>(WindowArraySize)) {
  TControlStyle style = GetControlStyle();
  style += csOpaque;
  SetControlStyle(style);
  TAudioVisualization2::SetBounds(0, 0, 300, 150);
}

TAudioVisualization2::~TAudioVisualization2() = default;

void TAudioVisualization2::Changed() {
  Dirty = true;
  Invalidate();
}

void TAudioVisualization2::ShowSamples(const TSampleArray& samples) {
  Samples = samples;
  Changed();
}

// The view type affects the drawing only, so the analysis stays valid and a repaint is enough.
void TAudioVisualization2::SetVisType(int value) {
  if (value < vtAnalog || value > vtKryptonite) throw EAudioError("Unknown view type " + std::to_string(value) + ".");
  VisType = value;
  Invalidate();
}

void TAudioVisualization2::SetWindowArraySize(int value) {
  // A power of two shares no bit with the number below it: 64 & 63 is 0, but 48 & 47 is 32.
  if (value < 16 || value > 65536 || (value & (value - 1)) != 0)
    throw EAudioError("The analysis size " + std::to_string(value) + " is not a power of two from 16 to 65536.");
  if (value == WindowArraySize) return;
  // Made before the size is stored, so that if this raises, the old analyser and the old size
  // still match.
  Analyser = std::make_unique<TFrequencyAnalyser>(value);
  WindowArraySize = value;
  Changed();
}

void TAudioVisualization2::SetWindowFFTType(int value) {
  if (value != 0) throw EAudioError("Unknown window function " + std::to_string(value) + ".");
  WindowFFTType = value;
}

// The rate only gives the bins their frequencies; the levels do not depend on it, so nothing is
// marked dirty. The channel count does change the averaging and goes through Changed.
void TAudioVisualization2::SetSampleRate(int value) {
  if (value <= 0) throw EAudioError("The sample rate must be positive.");
  if (value == SampleRate) return;
  SampleRate = value;
  Invalidate();
}

void TAudioVisualization2::SetChannels(int value) {
  if (value <= 0) throw EAudioError("The channel count must be positive.");
  if (value == Channels) return;
  Channels = value;
  Changed();
}

// Brings Wave and Levels up to date if anything changed since the last run. Code that needs either
// should go through GetWave or GetLevels, or it may see old results.
void TAudioVisualization2::Analyse() const {
  if (!Dirty) return;
  Analyser->Analyse(Samples.data(), Samples.size(), Channels, Wave, Levels);
  Dirty = false;
}

const std::vector<float>& TAudioVisualization2::GetWave() const {
  Analyse();
  return Wave;
}

const std::vector<float>& TAudioVisualization2::GetLevels() const {
  Analyse();
  return Levels;
}

// Leaves margins for the labels: a control of 300 by 150 has its plot end at column 292 and row
// 134. The plot stays at least 2 pixels wide and high, so it can reach beyond a tiny window and
// drawing code must clip to the window as well.
TAudioVisualization2::TPlot TAudioVisualization2::PlotOf(int width, int height) {
  TPlot p{32, 6, 0, 0};
  p.Right = std::max(p.Left + 2, width - 8);
  p.Bottom = std::max(p.Top + 2, height - 16);
  return p;
}

// Maps the first column to 0 and the last to the end of the axis: the last sample index for the
// waveform, half the sample rate for a spectrum. At 44100 Hz, column 259 of 260 stands for 22050.
double TAudioVisualization2::AxisValueAt(const TPlot& plot, int column) const {
  const double span = VisType == vtAnalog ? double(WindowArraySize - 1) : SampleRate / 2.0;
  return column * span / std::max(1, plot.Width() - 1);
}

// Returns the loudest bin between this column and the next, so that a narrow peak is not skipped
// when bins outnumber columns. With 1024 frames and 260 columns, column 10 covers bins 20 and 21.
// Where columns outnumber bins, k1 is held at k0 and neighbouring columns share a bin.
int TAudioVisualization2::ColumnBin(const TPlot& plot, int column) const {
  const std::vector<float>& levels = GetLevels();
  const double bin = double(SampleRate) / WindowArraySize;
  const int last = int(levels.size()) - 1;
  const int k0 = std::clamp(int(std::lround(AxisValueAt(plot, column) / bin)), 0, last);
  const int k1 = std::clamp(int(std::lround(AxisValueAt(plot, column + 1) / bin)) - 1, k0, last);
  return int(std::max_element(levels.begin() + k0, levels.begin() + k1 + 1) - levels.begin());
}

float TAudioVisualization2::ColumnLevel(const TPlot& plot, int column) const {
  return GetLevels()[size_t(ColumnBin(plot, column))];
}

int TAudioVisualization2::XValueAt(int x) const {
  const TPlot plot = PlotOf(GetWidth(), GetHeight());
  // A pointer in the margins reads the nearest edge column.
  const int column = std::clamp(x - plot.Left, 0, plot.Width() - 1);
  if (VisType == vtAnalog) return int(std::lround(AxisValueAt(plot, column)));
  // The frequency of the bin whose level the column shows, so that the two
  // read-outs name one bin.
  return int(std::lround(double(ColumnBin(plot, column)) * SampleRate / WindowArraySize));
}

int TAudioVisualization2::YValueAt(int x) const {
  const TPlot plot = PlotOf(GetWidth(), GetHeight());
  const int column = std::clamp(x - plot.Left, 0, plot.Width() - 1);
  double level;
  if (VisType == vtAnalog) {
    // The axis ends at WindowArraySize - 1, so the rounded index stays inside Wave.
    const float v = std::abs(GetWave()[size_t(std::lround(AxisValueAt(plot, column)))]);
    // A sample of 0 has no logarithm and reads as the bottom of the scale; 0.5 gives about -6 dB.
    level = v > 0 ? 20 * std::log10(v) : BottomLevel;
  } else {
    level = ColumnLevel(plot, column);
  }
  return int(std::lround(std::max<double>(level, BottomLevel)));
}

void TAudioVisualization2::MouseMove(TShiftState, int X, int Y) { OnMouseMove(this, X, Y, XValueAt(X), YValueAt(X)); }

void TAudioVisualization2::Paint() {
  const RECT rc = GetClientRect();
  PaintOffscreen(GetCanvas()->GetHandle(), rc.right, rc.bottom, [&](HDC mem) { PaintTo(mem, rc.right, rc.bottom); });
}

void TAudioVisualization2::PaintTo(HDC dc, int width, int height) const {
  if (width <= 0 || height <= 0) return;
  const TPlot plot = PlotOf(width, height);
  const TLook look = LookOf(VisType);
  // Drawn pixel by pixel into a buffer of our own, then copied in one go.
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), Rgb(0, 0, 0));
  // The plot can be larger than a tiny window, so rows and columns are limited by both.
  for (int y = plot.Top; y < std::min(height, plot.Bottom); ++y) {
    const uint32_t back = Blend(look.BackTop, look.BackBottom, double(y - plot.Top) / plot.Height());
    for (int x = plot.Left; x < std::min(width, plot.Right); ++x) pixels[size_t(y) * width + x] = back;
  }
  auto gridRow = [&](int y) {
    if (y >= 0 && y < height)
      for (int x = plot.Left; x < std::min(width, plot.Right); ++x) pixels[size_t(y) * width + x] = look.Grid;
  };
  auto gridColumn = [&](int x) {
    if (x >= 0 && x < width)
      for (int y = plot.Top; y < std::min(height, plot.Bottom); ++y) pixels[size_t(y) * width + x] = look.Grid;
  };
  // Grid lines where the scales carry their labels.
  if (VisType == vtAnalog) {
    // The row formulas here are those DrawScales uses for its labels; change them together.
    for (int q = 1; q < 4; ++q) gridRow(plot.Top + q * (plot.Height() - 1) / 4);
  } else {
    for (int level = TopLevel - 20; level > BottomLevel; level -= 20)
      gridRow(plot.Top + (TopLevel - level) * (plot.Height() - 1) / (TopLevel - BottomLevel));
  }
  const double span = AxisValueAt(plot, plot.Width() - 1);
  // Keeps vertical lines about 48 pixels or more apart: 22050 Hz over 260 columns needs at least
  // 4071 Hz, which becomes 5000. DrawScales computes the same step for the labels.
  const double step = NiceStep(span * 48 / std::max(1, plot.Width()));
  for (double v = step; v < span; v += step) gridColumn(plot.Left + int(std::lround(v / span * (plot.Width() - 1))));

  if (VisType == vtAnalog)
    DrawWave(pixels, width, plot);
  else
    DrawSpectrum(pixels, width, plot);

  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, so that the first row of pixels is the top one.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  SetDIBitsToDevice(dc, 0, 0, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
  // Comes after the copy, which would otherwise cover the labels and the frame.
  DrawScales(dc, plot);
}

void TAudioVisualization2::DrawWave(std::vector<uint32_t>& pixels, int width, const TPlot& plot) const {
  const std::vector<float>& wave = GetWave();
  const int height = int(pixels.size() / size_t(width));
  auto yOf = [&](float v) {
    const double half = (plot.Height() - 1) / 2.0;
    // Louder samples beyond full scale stay on the edge rows. In a plot 128 rows high, 1 maps to
    // the first row, 0 to row 64 and -1 to row 127.
    return plot.Top + int(std::lround(half - std::clamp(v, -1.0f, 1.0f) * half));
  };
  const uint32_t line = Rgb(80, 255, 144);
  int previous = yOf(wave[0]);
  for (int c = 0; c < plot.Width(); ++c) {
    // Every sample the column spans, joined to the column before.
    const int i0 = int(std::lround(AxisValueAt(plot, c)));
    // When there are fewer samples than columns, the range would be empty; the maximum keeps one
    // sample for each column.
    const int i1 = std::max(i0, int(std::lround(AxisValueAt(plot, c + 1))) - 1);
    int lo = previous, hi = previous;
    // The last column reaches past the end of the axis: for 1024 samples on 260 columns it would
    // run to 1026, so it is cut at 1023.
    for (int i = i0; i <= std::min(i1, int(wave.size()) - 1); ++i) {
      const int y = yOf(wave[size_t(i)]);
      lo = std::min(lo, y);
      hi = std::max(hi, y);
      // The next column starts from this row, which keeps the line unbroken.
      previous = y;
    }
    const int x = plot.Left + c;
    if (x >= width) break;
    for (int y = std::max(0, lo); y <= std::min(height - 1, hi); ++y) pixels[size_t(y) * width + x] = line;
  }
}

// First finds the top row of each column, then lets the chosen look draw from those rows. The
// looks that fill columns share the bottom row, which is clipped to the window.
void TAudioVisualization2::DrawSpectrum(std::vector<uint32_t>& pixels, int width, const TPlot& plot) const {
  const int height = int(pixels.size() / size_t(width));
  const int bottom = std::min(height, plot.Bottom) - 1;
  auto yOf = [&](float level) {
    const double t = (TopLevel - double(level)) / (TopLevel - BottomLevel);
    return plot.Top + int(std::lround(std::clamp(t, 0.0, 1.0) * (plot.Height() - 1)));
  };
  // Height share of a row: 0 at the bottom of the scale, 1 at its top.
  auto share = [&](int y) { return 1.0 - double(y - plot.Top) / std::max(1, plot.Height() - 1); };
  auto put = [&](int x, int y, uint32_t colour) {
    if (x >= 0 && x < width && y >= 0 && y < height) pixels[size_t(y) * width + x] = colour;
  };
  // Has no bounds check, unlike put; callers must stay within columns and between plot.Top and
  // bottom.
  auto at = [&](int x, int y) { return pixels[size_t(y) * width + x]; };
  // Can be zero or negative when the window is narrower than the left margin; the loops below then
  // do nothing.
  const int columns = std::min(plot.Width(), width - plot.Left);
  // The row each column reaches; filled looks leave columns below the scale empty.
  std::vector<int> tops(size_t(std::max(0, columns)));
  for (int c = 0; c < columns; ++c) {
    const float level = ColumnLevel(plot, c);
    // A top below the bottom row makes the fill loops draw nothing. The line look takes the
    // clamped row instead, so that its curve has no holes.
    tops[size_t(c)] = VisType != vtLinear && level <= BottomLevel ? bottom + 1 : yOf(level);
  }

  switch (VisType) {
    case vtLinear: {
      const uint32_t line = Rgb(200, 255, 80);
      for (int c = 0; c < columns; ++c) {
        // Covers the rows between this column and the one before, which joins steep steps into one
        // line.
        const int a = tops[size_t(c)], b = c > 0 ? tops[size_t(c - 1)] : a;
        for (int y = std::min(a, b); y <= std::max(a, b); ++y) put(plot.Left + c, y, line);
      }
      break;
    }
    case vtNormal:
      for (int c = 0; c < columns; ++c) {
        // The two topmost rows of each column form a lighter cap.
        for (int y = tops[size_t(c)]; y <= bottom; ++y)
          put(plot.Left + c, y, y < tops[size_t(c)] + 2 ? Rgb(168, 208, 255) : Rgb(40, 120, 240));
      }
      break;
    case vtFire:
      for (int c = 0; c < columns; ++c) {
        // The colour follows the row and not the column's level, so only loud columns reach yellow
        // and white.
        for (int y = tops[size_t(c)]; y <= bottom; ++y)
          put(plot.Left + c, y,
              Ramp({Rgb(96, 0, 0), Rgb(255, 32, 0), Rgb(255, 160, 0), Rgb(255, 255, 64), Rgb(255, 255, 255)},
                   share(y)));
      }
      break;
    case vtGlass:
    case vtKryptonite: {
      // Bars of a few columns, each as loud as the loudest column of it and the
      // gap after it.
      const bool glass = VisType == vtGlass;
      const int bar = glass ? 5 : 4, gap = glass ? 2 : 1;
      for (int c0 = 0; c0 < columns; c0 += bar + gap) {
        // The last bar may be cut off by the edge of the plot.
        const int c1 = std::min(columns, c0 + bar);
        // Rows count downwards, so the smallest row belongs to the loudest column.
        const int top = *std::min_element(tops.begin() + c0, tops.begin() + std::min(columns, c0 + bar + gap));
        for (int c = c0; c < c1; ++c) {
          const int x = plot.Left + c;
          for (int y = plot.Top; y <= bottom; ++y) {
            if (glass) {
              if (y < top) continue;
              // Mixes 70 percent of the bar's colour over the pixel already there, so the
              // background shows through. The background must therefore be painted before.
              uint32_t body = Blend(at(x, y), Ramp({Rgb(32, 96, 192), Rgb(128, 224, 255)}, share(y)), 0.7);
              // The first column of a bar is lightened and the last darkened; the cap below
              // replaces both in its two rows.
              if (c == c0)
                body = Blend(body, Rgb(255, 255, 255), 0.45);
              else if (c == c1 - 1)
                body = Blend(body, Rgb(0, 0, 0), 0.35);
              if (y < top + 2) body = Rgb(224, 248, 255);
              put(x, y, body);
            } else {
              // LED segments: two rows lit, one dark; those above the level glow faintly.
              if ((bottom - y) % 3 == 2) continue;
              const uint32_t lit = Ramp({Rgb(16, 96, 16), Rgb(64, 255, 64), Rgb(208, 255, 144)}, share(y));
              put(x, y, y >= top ? lit : Blend(Rgb(0, 0, 0), lit, 0.12));
            }
          }
        }
      }
      break;
    }
    default:
      break;
  }
}

void TAudioVisualization2::DrawScales(HDC dc, const TPlot& plot) const {
  HGDIOBJ oldFont = SelectObject(dc, GetFont()->GetHandle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(192, 192, 192));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // Half a text line, to centre each label on its grid row.
  const int half = int(tm.tmHeight) / 2;

  HPEN pen = CreatePen(PS_SOLID, 1, RGB(112, 112, 112));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // Without the empty brush, Rectangle would fill the plot that was just copied.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // Rectangle leaves out its right and bottom edge, so the frame lies one pixel outside the plot
  // on each side.
  Rectangle(dc, plot.Left - 1, plot.Top - 1, plot.Right + 1, plot.Bottom + 1);
  // The pen has to be out of the device context before it is deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  if (VisType == vtAnalog) {
    const char* const labels[] = {"1", "0.5", "0", "-0.5", "-1"};
    for (int q = 0; q <= 4; ++q)
      DrawText(dc, plot.Left - 4, plot.Top + q * (plot.Height() - 1) / 4 - half, labels[q], TA_RIGHT | TA_TOP);
  } else {
    for (int level = TopLevel; level >= BottomLevel; level -= 20)
      DrawText(dc, plot.Left - 4, plot.Top + (TopLevel - level) * (plot.Height() - 1) / (TopLevel - BottomLevel) - half,
               std::to_string(level), TA_RIGHT | TA_TOP);
  }
  const double span = AxisValueAt(plot, plot.Width() - 1);
  const double step = NiceStep(span * 48 / std::max(1, plot.Width()));
  // The small allowance keeps the label at the very end of the axis when repeated adding has
  // drifted slightly above it.
  for (double v = 0; v <= span + 1e-9; v += step) {
    const int x = plot.Left + int(std::lround(v / span * (plot.Width() - 1)));
    // The label at 0 starts at the plot's edge; centred, it would reach into the left margin.
    DrawText(dc, x, plot.Bottom + 2, AxisText(v, VisType != vtAnalog), v == 0 ? TA_LEFT | TA_TOP : TA_CENTER | TA_TOP);
  }
  // The font belongs to the control, so it is only deselected here and not deleted.
  SelectObject(dc, oldFont);
}
