/*
 * Keeps a gain curve as a list of points sorted by X and turns it into pixels, into values and
 * back. CurveAt is the one evaluation of the curve: GetCurve samples it for callers and PaintTo
 * samples it for the screen, so what is drawn and what is read back agree. PlotRect gives the
 * geometry that ToPixel and FromPixel share, which lets the mouse handlers find points where
 * painting put them. A left press sets Dragging, moves then go through MovePoint, and the release
 * clears it. Interpolation relies on the first point staying at X 0, the last at X 1, and X rising
 * strictly between them.
 */
#include "engine/effects/TAudioTransformDisplay2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/Canvas.h"
#include "framework/Font.h"
#include "framework/Unicode.h"

namespace {

constexpr int kScaleYWidth = 40;   // left band with the dB numbers
constexpr int kScaleXHeight = 16;  // bottom band with the X numbers
constexpr int kPadding = 4;        // keeps the end points' marks inside the plot
constexpr int kPointRadius = 2;
// Reaches further than the drawn mark: a press up to 4 pixels away in each direction still takes
// the point.
constexpr int kGrabRadius = 4;

// An opaque text call without text fills the rectangle, with no brush to create and delete. It
// leaves the context's background colour changed.
void Fill(HDC dc, const RECT& r, TColor color) {
  SetBkColor(dc, COLORREF(ColorToRGB(color)));
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// One decimal only where it tells something: 2.5 gives "2.5", while 3 gives "3" and 440.7 gives
// "441".
std::string NumberText(double v) {
  char Text[32];
  if (std::fabs(v - std::round(v)) < 1e-9 || std::fabs(v) >= 100)
    std::snprintf(Text, sizeof Text, "%.0f", v);
  else
    std::snprintf(Text, sizeof Text, "%.1f", v);
  return Text;
}

void DrawLabel(HDC dc, const std::string& text, RECT r, UINT format) {
  const std::wstring W = Utf8ToWide(text);
  ::DrawTextW(dc, W.c_str(), int(W.size()), &r, format | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

// The step of round numbers (1, 2 or 5 times a power of ten) that cuts Range into
// at most MaxParts parts.
double NiceStep(double range, int maxParts) {
  // For a range of 40 in at most 9 parts Raw is 4.44 and Power 1, so 1 and 2 are too small and the
  // step is 5. The range must be above 0 for the logarithm.
  const double Raw = range / std::max(1, maxParts);
  const double Power = std::pow(10.0, std::floor(std::log10(Raw)));
  for (double M : {1.0, 2.0, 5.0, 10.0})
    if (M * Power >= Raw) return M * Power;
  return 10 * Power;
}

}  // namespace

TAudioTransformDisplay2::TAudioTransformDisplay2(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle Style = GetControlStyle();
  Style += csOpaque;
  Style += csCaptureMouse;
  SetControlStyle(Style);
  // Dragging a point repaints often: drawn off screen first, it does not flicker.
  SetDoubleBuffered(true);
  SetColor(0x40FF40);
  TAudioTransformDisplay2::SetBounds(0, 0, 400, 200);
}

void TAudioTransformDisplay2::SetScaleYMin(double value) {
  ScaleYMin = value;
  // Points below the new minimum are moved for good: lowering the minimum again does not bring
  // their old values back.
  for (TCurvePoint& P : Points) P.Y = std::max(P.Y, value);
  Invalidate();
}

void TAudioTransformDisplay2::SetScaleYMax(double value) {
  ScaleYMax = value;
  for (TCurvePoint& P : Points) P.Y = std::min(P.Y, value);
  Invalidate();
}

void TAudioTransformDisplay2::SetLineArraySize(int value) { LineArraySize = std::max(1, value); }

// The slope at a point is that of the line between its two neighbours; an end point stands in for
// its own missing neighbour. From (0, 0) to (0.5, 10) it is 20 dB per unit of X at a steepness of
// 32, and 10 at 16.
double TAudioTransformDisplay2::Slope(size_t index) const {
  const size_t Last = Points.size() - 1;
  const size_t A = index == 0 ? 0 : index - 1, B = index == Last ? Last : index + 1;
  const double Dx = Points[B].X - Points[A].X;
  if (Dx <= 0) return 0;
  return SplineSteepnes / 32.0 * (Points[B].Y - Points[A].Y) / Dx;
}

double TAudioTransformDisplay2::CurveAt(double x) const {
  x = std::clamp(x, 0.0, 1.0);
  // Finds the first point right of x, so the segment starts one before it. At x = 1 there is none,
  // and the last point's value is returned.
  auto Next = std::upper_bound(Points.begin(), Points.end(), x, [](double v, const TCurvePoint& p) { return v < p.X; });
  if (Next == Points.end()) return Points.back().Y;
  if (Next == Points.begin()) return Points.front().Y;
  const size_t I = size_t(Next - Points.begin()) - 1;
  const TCurvePoint &P0 = Points[I], &P1 = Points[I + 1];
  const double H = P1.X - P0.X;
  if (H <= 0) return P1.Y;
  const double T = (x - P0.X) / H;
  double Y;
  if (SplineType == 0) {
    Y = P0.Y + (P1.Y - P0.Y) * T;
  } else {
    // A cubic through both points with the slopes their neighbours give.
    const double T2 = T * T, T3 = T2 * T;
    Y = (2 * T3 - 3 * T2 + 1) * P0.Y + (T3 - 2 * T2 + T) * H * Slope(I) + (-2 * T3 + 3 * T2) * P1.Y +
        (T3 - T2) * H * Slope(I + 1);
  }
  // The smooth curve can swing beyond its points between them, so it is cut off at the scale's
  // limits.
  return std::clamp(Y, ScaleYMin, ScaleYMax);
}

std::vector<float> TAudioTransformDisplay2::GetCurve() const {
  std::vector<float> Curve(static_cast<size_t>(LineArraySize));
  // A single value has no interval to divide by; 1 makes it the curve's left end.
  const double Last = LineArraySize > 1 ? LineArraySize - 1 : 1;
  for (size_t I = 0; I < Curve.size(); ++I) Curve[I] = float(CurveAt(double(I) / Last));
  return Curve;
}

RECT TAudioTransformDisplay2::PlotRect(int width, int height) const {
  RECT R{0, 0, width, height};
  if (BorderStyle != 0) InflateRect(&R, -1, -1);
  if (ScaleYVisible) R.left += kScaleYWidth;
  if (ScaleXVisible) R.bottom -= kScaleXHeight;
  InflateRect(&R, -kPadding, -kPadding);
  // At least 2 pixels each way, so that the width and height less 1 that FromPixel divides by
  // never reach 0.
  R.right = std::max(R.right, R.left + 2);
  R.bottom = std::max(R.bottom, R.top + 2);
  return R;
}

POINT TAudioTransformDisplay2::ToPixel(const RECT& plot, const TCurvePoint& p) const {
  const double W = plot.right - plot.left - 1, H = plot.bottom - plot.top - 1;
  const double Range = ScaleYMax > ScaleYMin ? ScaleYMax - ScaleYMin : 1;
  // Y is turned round because pixels count downwards: on a scale of -20 to 20 over 101 rows, 10 dB
  // lies 25 rows below the top.
  return {LONG(plot.left + std::lround(p.X * W)), LONG(plot.top + std::lround((ScaleYMax - p.Y) / Range * H))};
}

TAudioTransformDisplay2::TCurvePoint TAudioTransformDisplay2::FromPixel(const RECT& plot, int x, int y) const {
  const double W = plot.right - plot.left - 1, H = plot.bottom - plot.top - 1;
  // A pointer outside the plot counts as its nearest edge, so a drag may leave the plot.
  const double Tx = std::clamp((x - plot.left) / W, 0.0, 1.0), Ty = std::clamp((y - plot.top) / H, 0.0, 1.0);
  return {Tx, ScaleYMax - Ty * (ScaleYMax - ScaleYMin)};
}

int TAudioTransformDisplay2::PointAt(int x, int y) const {
  const RECT Plot = PlotRect(GetWidth(), GetHeight());
  for (size_t I = 0; I < Points.size(); ++I) {
    const POINT P = ToPixel(Plot, Points[I]);
    if (std::abs(P.x - x) <= kGrabRadius && std::abs(P.y - y) <= kGrabRadius) return int(I);
  }
  return -1;
}

void TAudioTransformDisplay2::MovePoint(int index, TCurvePoint to) {
  TCurvePoint& P = Points[size_t(index)];
  P.Y = std::clamp(to.Y, ScaleYMin, ScaleYMax);
  // The ends stay at the ends; the others keep their order.
  if (index > 0 && size_t(index) < Points.size() - 1) {
    const double Lo = Points[size_t(index) - 1].X, Hi = Points[size_t(index) + 1].X;
    // Keeps X strictly between the neighbours: between 0.2 and 0.6 a point stays within 0.2004 and
    // 0.5996. Equal X values would leave a segment with no width.
    const double Gap = (Hi - Lo) * 1e-3;
    P.X = std::clamp(to.X, Lo + Gap, Hi - Gap);
  }
  Invalidate();
}

void TAudioTransformDisplay2::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  const int Hit = PointAt(x, y);
  if (button == mbRight) {
    if (Hit > 0 && size_t(Hit) < Points.size() - 1) {
      Points.erase(Points.begin() + Hit);
      Invalidate();
    }
    return;
  }
  if (button != mbLeft) return;
  if (Hit >= 0) {
    Dragging = Hit;
    return;
  }
  RECT Plot = PlotRect(GetWidth(), GetHeight());
  // The padding round the plot accepts clicks too, but positions are measured on the plot itself,
  // hence the shrinking back below.
  InflateRect(&Plot, kPadding, kPadding);
  if (x < Plot.left || x >= Plot.right || y < Plot.top || y >= Plot.bottom) return;
  InflateRect(&Plot, -kPadding, -kPadding);
  const TCurvePoint P = FromPixel(Plot, x, y);
  // Only the end points may sit at 0 and 1. This also ensures that the search below finds a point,
  // at the latest the last one.
  if (P.X <= 0 || P.X >= 1) return;
  auto At = std::lower_bound(Points.begin(), Points.end(), P.X, [](const TCurvePoint& q, double v) { return q.X < v; });
  if (At->X == P.X) return;
  // The new point is dragged at once, by the index it got in the sorted list.
  Dragging = int(Points.insert(At, P) - Points.begin());
  Invalidate();
}

void TAudioTransformDisplay2::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (Dragging >= 0) MovePoint(Dragging, FromPixel(PlotRect(GetWidth(), GetHeight()), x, y));
}

void TAudioTransformDisplay2::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button == mbLeft) Dragging = -1;
}

void TAudioTransformDisplay2::Paint() { PaintTo(GetCanvas()->GetHandle(), GetWidth(), GetHeight()); }

void TAudioTransformDisplay2::PaintScales(HDC dc, const RECT& plot, int width, int height) const {
  RECT Inner{0, 0, width, height};
  if (BorderStyle != 0) InflateRect(&Inner, -1, -1);
  ::SetTextColor(dc, COLORREF(ColorToRGB(TextColor)));
  HPEN GridPen = CreatePen(PS_SOLID, 1, COLORREF(ColorToRGB(GridColor)));
  HGDIOBJ OldPen = SelectObject(dc, GridPen);

  // Y: round dB values.
  const double YRange = ScaleYMax - ScaleYMin;
  if (YRange > 0) {
    // At most one step per 20 pixels: 176 rows allow 8 parts, and a range of 40 dB then gets steps
    // of 5.
    const double Step = NiceStep(YRange, std::max(1, int(plot.bottom - plot.top) / 20));
    // Starts at the first multiple of Step inside the range; the small tolerances keep a line at
    // either limit from being lost to rounding.
    for (double V = std::ceil(ScaleYMin / Step - 1e-9) * Step; V <= ScaleYMax + 1e-9; V += Step) {
      const int Y = ToPixel(plot, {0, V}).y;
      if (GridVisible) {
        MoveToEx(dc, plot.left - kPadding, Y, nullptr);
        LineTo(dc, plot.right + kPadding, Y);
      }
      if (ScaleYVisible)
        DrawLabel(dc, NumberText(std::fabs(V) < 1e-9 ? 0 : V),
                  {Inner.left, Y - 7, Inner.left + kScaleYWidth - 4, Y + 7}, DT_RIGHT | DT_VCENTER);
    }
  }
  // X: evenly spaced, numbered by the scale (logarithmically when asked).
  const int Parts = std::max(1, int(plot.right - plot.left) / 80);
  const bool Log = LogScale && ScaleXMin > 0 && ScaleXMax > ScaleXMin;
  for (int K = 0; K <= Parts; ++K) {
    const double T = double(K) / Parts;
    const int X = ToPixel(plot, {T, 0}).x;
    if (GridVisible) {
      MoveToEx(dc, X, plot.top - kPadding, nullptr);
      LineTo(dc, X, plot.bottom + kPadding);
    }
    if (!ScaleXVisible) continue;
    // Lines are evenly spaced and only their numbers follow the scale: halfway from 20 to 20000
    // reads 632 logarithmically and 10010 linearly.
    const double V = Log ? ScaleXMin * std::pow(ScaleXMax / ScaleXMin, T) : ScaleXMin + T * (ScaleXMax - ScaleXMin);
    // The outer numbers are aligned inwards, so they do not run past the plot's padding.
    const UINT Align = K == 0 ? DT_LEFT : K == Parts ? DT_RIGHT : DT_CENTER;
    const int Left = K == 0 ? X - kPadding : K == Parts ? X - 100 + kPadding : X - 50;
    DrawLabel(dc, NumberText(V), {Left, Inner.bottom - kScaleXHeight, Left + 100, Inner.bottom}, Align | DT_VCENTER);
  }
  // The pen must be out of the context before it can be deleted.
  SelectObject(dc, OldPen);
  DeleteObject(GridPen);
}

void TAudioTransformDisplay2::PaintTo(HDC dc, int width, int height) const {
  RECT All{0, 0, width, height};
  Fill(dc, All, ScaleColor);
  if (BorderStyle != 0) {
    HBRUSH Brush = CreateSolidBrush(COLORREF(ColorToRGB(BorderColor)));
    FrameRect(dc, &All, Brush);
    DeleteObject(Brush);
  }
  const RECT Plot = PlotRect(width, height);
  // The background covers the padding as well, so marks on the plot's edge lie wholly on it.
  RECT Back = Plot;
  InflateRect(&Back, kPadding, kPadding);
  Fill(dc, Back, BackColor);

  // Without this, text would paint a box in the colour Fill last set.
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ OldFont = SelectObject(dc, GetFont()->GetHandle());
  PaintScales(dc, Plot, width, height);

  // The captions sit in the plot's corners: the Y one at the top, the X one at the end.
  ::SetTextColor(dc, COLORREF(ColorToRGB(GetFont()->GetColor())));
  DrawLabel(dc, ScaleYCaption, {Plot.left + 2, Plot.top, Plot.right, Plot.top + 14}, DT_LEFT | DT_TOP);
  DrawLabel(dc, ScaleXCaption, {Plot.left, Plot.bottom - 14, Plot.right - 2, Plot.bottom}, DT_RIGHT | DT_BOTTOM);
  SelectObject(dc, OldFont);

  std::vector<POINT> Line;
  const int W = Plot.right - Plot.left;
  Line.reserve(size_t(W));
  // One vertex for each pixel column, the last at exactly X = 1.
  for (int I = 0; I < W; ++I) {
    const double X = W > 1 ? double(I) / (W - 1) : 0;
    Line.push_back(ToPixel(Plot, {X, CurveAt(X)}));
  }
  HPEN CurvePen = CreatePen(PS_SOLID, 1, COLORREF(ColorToRGB(GetColor())));
  HGDIOBJ OldPen = SelectObject(dc, CurvePen);
  Polyline(dc, Line.data(), int(Line.size()));
  SelectObject(dc, OldPen);
  DeleteObject(CurvePen);

  // Drawn last, so the marks lie over the curve. The added 1 makes up for the excluded right and
  // bottom edges, giving 5 by 5 pixels centred on the point.
  for (const TCurvePoint& P : Points) {
    const POINT C = ToPixel(Plot, P);
    Fill(dc, {C.x - kPointRadius, C.y - kPointRadius, C.x + kPointRadius + 1, C.y + kPointRadius + 1}, PointColor);
  }
}
