// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The coefficient plane and z-plane editor without its widgets: geometry,
// the cross and the pole markers, and the figure drawn on two canvases (the
// figure's box and the cross's box, laid on one another).

#include "lab/model/filter_model.h"
#include "lab/model/zeros.h"
#include "platform/canvas.h"

#include <QColor>
#include <QFont>
#include <QPoint>

#include <array>
#include <optional>
#include <string>

namespace lab {

// Rounds to the nearest integer, halves to the even neighbour.
int RoundPixel(long double value);

// Derived from the paint box size; pixels in paint-box coordinates.
struct PlaneGeometry {
  int Width = 0, Height = 0;
  int CentreX = 0, CentreY = 0, QuarterX = 0, QuarterY = 0;
  QPoint TriangleLeft, TriangleRight;
  int OriginX() const { return CentreX - QuarterX; }       // a1 = 0
  int OriginY() const { return CentreY - QuarterY + 60; }  // a2 = 0, Im Z = 0
  int ZCentreX() const { return CentreX + QuarterX; }
  static PlaneGeometry FromSize(int width, int height);
};

// What the window shows after a redraw.
struct PlaneReadout {
  bool stable = true;
  std::string a1Text, a2Text;  // five decimals
  PolePresentation poles;
};

class PlaneEditor {
 public:
  // The cross's coefficients are kept in the editor itself, or in `cross`
  // (the lab session's), which outlives it.
  PlaneEditor() = default;
  explicit PlaneEditor(CrossCoefficients& cross) : cross_(&cross) {}
  PlaneEditor(const PlaneEditor&) = delete;
  PlaneEditor& operator=(const PlaneEditor&) = delete;

  const CrossCoefficients& Cross() const { return *cross_; }

  // Pixel state of the plane (all zero until the first resize).
  int CrossX = 0, CrossY = 0;
  int AcceptedX = 0, AcceptedY = 0;
  PlaneGeometry Geometry;
  int MarkerX = 0, MarkerY1 = 0, MarkerY2 = 0;
  // The centres of the zero circles drawn last.
  std::array<QPoint, 2> ZeroMarks{};
  int ZeroMarkCount = 0;
  // The edge arrows of the zeros off the drawn plane, and the box of the
  // multiplicity label ("2" beside one circle or arrow for two zeros), as
  // drawn last.
  std::array<std::array<QPoint, 4>, 2> ZeroArrows{};
  int ZeroArrowCount = 0;
  QRect ZeroLabel;
  bool FirstResize = true;

  // The numerator's zeros, circled from the next redraw on.
  void SetZeros(const ZeroSet& zeros) { zeros_ = zeros; }

  // Geometry from the paint box size; the cross to its start position on the
  // first call, restored from its a1, a2 afterwards.
  void Resize(int width, int height);
  // The redraw: erases the old cross, zero circles and markers on `cross`,
  // draws the figure on `figure`, accepts or refuses the requested cross,
  // draws the zero circles, then over them the cross and the pole markers. `background` is the boxes' colour, `font`
  // the figure's.
  PlaneReadout Redraw(platform::Canvas& figure, platform::Canvas& cross, const QColor& background, const QFont& font);
  // The status-panel text for the pointer at (x, y), empty outside the
  // accepted region.
  std::string MouseReadout(int x, int y) const;
  void RequestCross(int x, int y) {
    CrossX = x;
    CrossY = y;
  }
  void MoveCross(int dx, int dy) {
    CrossX += dx;
    CrossY += dy;
  }

 private:
  CrossCoefficients Map(int x, int y) const;

  ZeroSet zeros_;
  CrossCoefficients own_{0, 0};
  CrossCoefficients* cross_ = &own_;
};

// The plus shape of the cross and markers: arms from −3 to +4, end points
// left out, so 7 pixels each.
void DrawMarker(platform::Canvas& canvas, int x, int y);
// A zero's circle: nine pixels across, centred on (x, y), inside left as it is.
void DrawZeroMarker(platform::Canvas& canvas, int x, int y);
// Where the circle of the zero re + j·im goes, or nothing when the circle
// would not lie wholly in the z-plane's half of the box.
std::optional<QPoint> ZeroMarkerPosition(const PlaneGeometry& g, float re, float im);
// For a zero whose circle is not drawn: a short arrow (tip, tail and the two
// ends of its head) at the edge of the z-plane's half of the box, on the
// line from the plane's centre towards the zero, pointing out.
std::optional<std::array<QPoint, 4>> ZeroEdgeArrow(const PlaneGeometry& g, float re, float im);
void DrawZeroArrow(platform::Canvas& canvas, const std::array<QPoint, 4>& arrow);
// The static figure: triangle, parabola arc, unit circle, axes, texts.
void DrawPlaneFigure(platform::Canvas& canvas, const PlaneGeometry& g, const QColor& background, const QFont& font);
// Its parts: the lines, and the texts over them.
void DrawPlaneLines(platform::Canvas& canvas, const PlaneGeometry& g);
void DrawPlaneTexts(platform::Canvas& canvas, const PlaneGeometry& g, const QColor& background, const QFont& font);

}  // namespace lab
