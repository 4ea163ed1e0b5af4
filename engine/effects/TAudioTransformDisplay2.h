// A curve editor: a gain curve in dB over a horizontal scale, drawn as a spline
// through points the user places with the mouse. A left click adds a point and
// drags it, a left drag moves a point, a right click removes one; the two end
// points always exist and move only up and down. The curve is read back as
// LineArraySize values spread evenly from the left end to the right end.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "framework/Colors.h"
#include "framework/CustomControl.h"

class TAudioTransformDisplay2 : public TCustomControl {
  SONVELT_CLASS(TAudioTransformDisplay2, TCustomControl)
public:
  // X from 0 (left end) to 1 (right end), Y in dB.
  struct TCurvePoint {
    double X, Y;
  };

  explicit TAudioTransformDisplay2(TComponent* AOwner);

  // The curve's colour is the control's Color.
  TColor GetBorderColor() const { return BorderColor; }
  void SetBorderColor(TColor value) { Change(BorderColor, value); }
  TColor GetBackColor() const { return BackColor; }
  void SetBackColor(TColor value) { Change(BackColor, value); }
  TColor GetGridColor() const { return GridColor; }
  void SetGridColor(TColor value) { Change(GridColor, value); }
  TColor GetScaleColor() const { return ScaleColor; }
  void SetScaleColor(TColor value) { Change(ScaleColor, value); }
  TColor GetTextColor() const { return TextColor; }
  void SetTextColor(TColor value) { Change(TextColor, value); }
  TColor GetPointColor() const { return PointColor; }
  void SetPointColor(TColor value) { Change(PointColor, value); }
  bool GetGridVisible() const { return GridVisible; }
  void SetGridVisible(bool value) { Change(GridVisible, value); }
  bool GetScaleXVisible() const { return ScaleXVisible; }
  void SetScaleXVisible(bool value) { Change(ScaleXVisible, value); }
  bool GetScaleYVisible() const { return ScaleYVisible; }
  void SetScaleYVisible(bool value) { Change(ScaleYVisible, value); }
  // 0: none, 1: a line in BorderColor.
  int GetBorderStyle() const { return BorderStyle; }
  void SetBorderStyle(int value) { Change(BorderStyle, value); }
  // 0: straight lines between the points, 1: a smooth curve through them.
  int GetSplineType() const { return SplineType; }
  void SetSplineType(int value) { Change(SplineType, value); }
  // How steeply the smooth curve leaves its points: 0 flat, 32 by its neighbours.
  int GetSplineSteepnes() const { return SplineSteepnes; }
  void SetSplineSteepnes(int value) { Change(SplineSteepnes, value); }
  // The X scale's numbers are spaced logarithmically (when its minimum is above 0).
  bool GetLogScale() const { return LogScale; }
  void SetLogScale(bool value) { Change(LogScale, value); }
  double GetScaleXMin() const { return ScaleXMin; }
  void SetScaleXMin(double value) { Change(ScaleXMin, value); }
  double GetScaleXMax() const { return ScaleXMax; }
  void SetScaleXMax(double value) { Change(ScaleXMax, value); }
  // The curve's range in dB; points are kept inside it.
  double GetScaleYMin() const { return ScaleYMin; }
  void SetScaleYMin(double value);
  double GetScaleYMax() const { return ScaleYMax; }
  void SetScaleYMax(double value);
  const std::string& GetScaleXCaption() const { return ScaleXCaption; }
  void SetScaleXCaption(const std::string& value) { Change(ScaleXCaption, value); }
  const std::string& GetScaleYCaption() const { return ScaleYCaption; }
  void SetScaleYCaption(const std::string& value) { Change(ScaleYCaption, value); }
  int GetLineArraySize() const { return LineArraySize; }
  // At least 1.
  void SetLineArraySize(int value);

  // LineArraySize values in dB, from the left end to the right end.
  std::vector<float> GetCurve() const;
  // The points by X, the two ends included.
  const std::vector<TCurvePoint>& GetPoints() const { return Points; }
  // The curve at X (0 .. 1), in dB.
  double CurveAt(double x) const;

  // Where the points and the curve are drawn, in client coordinates.
  RECT PlotRect(int width, int height) const;
  // Draws the whole control into a device context of the given size.
  void PaintTo(HDC dc, int width, int height) const;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  template <class T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }
  POINT ToPixel(const RECT& plot, const TCurvePoint& p) const;
  TCurvePoint FromPixel(const RECT& plot, int x, int y) const;
  int PointAt(int x, int y) const;
  void MovePoint(int index, TCurvePoint to);
  double Slope(size_t index) const;
  void PaintScales(HDC dc, const RECT& plot, int width, int height) const;

  TColor BorderColor = 0x000000;
  TColor BackColor = 0x000000;
  TColor GridColor = 0x707070;
  TColor ScaleColor = clBtnFace;
  TColor TextColor = clBtnText;
  TColor PointColor = 0x00FFFF;
  bool GridVisible = true, ScaleXVisible = true, ScaleYVisible = true;
  int BorderStyle = 0;
  int SplineType = 1;
  int SplineSteepnes = 32;
  bool LogScale = false;
  double ScaleXMin = 0, ScaleXMax = 22050;
  double ScaleYMin = -20, ScaleYMax = 20;
  std::string ScaleXCaption = "Hz", ScaleYCaption = "dB";
  int LineArraySize = 1024;

  std::vector<TCurvePoint> Points{{0, 0}, {1, 0}};
  int Dragging = -1;
};
