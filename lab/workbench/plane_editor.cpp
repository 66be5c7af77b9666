// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench/plane_editor.h"

#include "platform/palette.h"

#include <cmath>
#include <limits>

namespace lab {

int RoundPixel(long double value) { return static_cast<int>(std::nearbyint(value)); }

// For 604 × 385: CentreX 302, CentreY 192 (192.5 ties to even), QuarterX 151, QuarterY 96, base
// corners (31, 216) and (271, 216). The triangle reaches 120 pixels either side and below its
// apex, 60 pixels per unit.
PlaneGeometry PlaneGeometry::FromSize(int width, int height) {
  PlaneGeometry g;
  g.Width = width;
  g.Height = height;
  g.CentreX = RoundPixel(width / 2.0L);
  g.CentreY = RoundPixel(height / 2.0L);
  g.QuarterX = RoundPixel(g.CentreX / 2.0L);
  g.QuarterY = RoundPixel(g.CentreY / 2.0L);
  g.TriangleLeft = QPoint(g.QuarterX - 120, g.QuarterY + 120);
  g.TriangleRight = QPoint(g.QuarterX + 120, g.QuarterY + 120);
  return g;
}

void PlaneEditor::Resize(int width, int height) {
  Geometry = PlaneGeometry::FromSize(width, height);
  const PlaneGeometry& g = Geometry;
  // The first size places the cross at a fixed offset that, by the formulas below, maps to a1 =
  // 1.5, a2 = −0.9; for 604 × 385 that is (241, 210).
  if (FirstResize) {
    CrossX = g.CentreX - g.QuarterX + 90;
    CrossY = g.CentreY - g.QuarterY + 114;
    FirstResize = false;
  } else {
    // Double precision or wider, so a restored cross maps back exactly.
    CrossX = RoundPixel(60.0L * cross_->a1 + g.CentreX - g.QuarterX);
    CrossY = RoundPixel(-60.0L * cross_->a2 + g.CentreY - g.QuarterY + 60);
  }
  // The new spot is also the accepted one, so Redraw's fallback in step 3 is the resized position.
  AcceptedX = CrossX;
  AcceptedY = CrossY;
}

CrossCoefficients PlaneEditor::Map(int x, int y) const {
  // Pixels become offsets from the coefficient origin, with y flipped so that up is positive.
  return CrossFromPixels(x - Geometry.OriginX(), Geometry.OriginY() - y);
}

std::string PlaneEditor::MouseReadout(int x, int y) const {
  const CrossCoefficients c = Map(x, y);
  if (!InEditRegion(c.a1, c.a2)) return {};
  return "Мышь: a1: " + FormatFixed(c.a1, 5, 1) + ", a2: " + FormatFixed(c.a2, 5, 1);
}

PlaneReadout PlaneEditor::Redraw(platform::Canvas& figure, platform::Canvas& cross, const QColor& background,
                                 const QFont& font) {
  // 1. Erase the markers and the cross where they were last drawn.
  cross.SetPenMode(platform::PenMode::Copy);
  // Erasing redraws each old shape in the background colour at the spot stored by the previous
  // call, so the stored positions and counts must match what was last drawn; the counts are reset
  // here and rebuilt below.
  cross.SetPenWidth(1);
  cross.SetPenColor(background);
  DrawMarker(cross, MarkerX, MarkerY1);
  DrawMarker(cross, MarkerX, MarkerY2);
  DrawMarker(cross, AcceptedX, AcceptedY);
  // This clear brush stays in force through step 4, so zero circles are outlines both when erased
  // and when drawn.
  cross.SetBrushStyle(platform::BrushStyle::Clear);
  for (int i = 0; i < ZeroMarkCount; ++i) DrawZeroMarker(cross, ZeroMarks[i].x(), ZeroMarks[i].y());
  ZeroMarkCount = 0;
  for (int i = 0; i < ZeroArrowCount; ++i) DrawZeroArrow(cross, ZeroArrows[i]);
  ZeroArrowCount = 0;
  if (!ZeroLabel.isEmpty()) cross.FillRect(ZeroLabel, background);
  ZeroLabel = QRect();
  cross.SetPenColor(platform::palette::kBlack);

  // 2. The figure.
  DrawPlaneFigure(figure, Geometry, background, font);

  // 3. Accept the requested cross or put it back.
  CrossCoefficients c = Map(CrossX, CrossY);
  // A requested spot outside the edit region falls back to the last accepted one, which is mapped
  // again.
  if (!InEditRegion(c.a1, c.a2)) {
    CrossX = AcceptedX;
    CrossY = AcceptedY;
    c = Map(CrossX, CrossY);
  }
  *cross_ = c;

  PlaneReadout readout;
  readout.stable = IsStable(c.a1, c.a2);

  // 4. The zeros, under the cross and the pole markers.
  cross.SetPenColor(platform::palette::kZeroMarker);
  // A zero that fits on the Z half gets a circle; otherwise a finite, nonzero one gets an arrow at
  // the edge; any other is not drawn.
  for (int i = 0; i < zeros_.count; ++i)
    if (const std::optional<QPoint> at = ZeroMarkerPosition(Geometry, zeros_.re[i], zeros_.im[i])) {
      DrawZeroMarker(cross, at->x(), at->y());
      ZeroMarks[ZeroMarkCount++] = *at;
    } else if (const auto arrow = ZeroEdgeArrow(Geometry, zeros_.re[i], zeros_.im[i])) {
      DrawZeroArrow(cross, *arrow);
      ZeroArrows[ZeroArrowCount++] = *arrow;
    }
  // Two zeros on one spot show as one circle (or arrow): "2" says so.
  std::optional<QPoint> doubled;
  // A double zero puts "2" 6 pixels right of and 18 above the circle's centre, a double arrow 12
  // left of and 18 above its tip. The label's rectangle is kept so step 1 can fill it away next
  // time.
  if (ZeroMarkCount == 2 && ZeroMarks[0] == ZeroMarks[1]) doubled = ZeroMarks[0] + QPoint(6, -18);
  if (ZeroArrowCount == 2 && ZeroArrows[0] == ZeroArrows[1]) doubled = ZeroArrows[0][0] + QPoint(-12, -18);
  if (doubled) {
    const QString two = QStringLiteral("2");
    cross.SetFont(font);
    cross.SetTextColor(platform::palette::kZeroMarker);
    cross.SetBrushColor(background);
    cross.TextOut(doubled->x(), doubled->y(), two);
    ZeroLabel = QRect(*doubled, QSize(cross.TextWidth(two), cross.TextHeight(two)));
  }
  cross.SetBrushStyle(platform::BrushStyle::Solid);
  cross.SetPenColor(platform::palette::kBlack);

  // 5. The cross.
  cross.SetPenColor(platform::palette::kBlue);
  // Drawn after the zeros so the cross lies over them.
  DrawMarker(cross, CrossX, CrossY);
  cross.SetPenColor(platform::palette::kBlack);
  AcceptedX = CrossX;
  AcceptedY = CrossY;

  readout.a1Text = FormatFixed(c.a1, 5, 1);
  readout.a2Text = FormatFixed(c.a2, 5, 1);

  // 7, 8. Poles and their markers: only the dominant real pole is marked.
  const PoleSet poles = ComputePoles(c.a1, c.a2);
  // Real part at 60 pixels per unit from ZCentreX; for a complex pair (D < 0) the markers sit at
  // ±im, e.g. im = 0.5 puts them 30 pixels above and below the axis, otherwise both land on one
  // spot.
  const int x = RoundPixel(60.0L * poles.re) + Geometry.ZCentreX();
  int y1 = Geometry.OriginY(), y2 = Geometry.OriginY();
  if (poles.D < 0) {
    const int dy = RoundPixel(60.0L * poles.im);
    y1 = Geometry.OriginY() - dy;
    y2 = Geometry.OriginY() + dy;
  }
  cross.SetPenColor(platform::palette::kBlue);
  DrawMarker(cross, x, y1);
  DrawMarker(cross, x, y2);
  cross.SetPenColor(platform::palette::kBlack);
  MarkerX = x;
  MarkerY1 = y1;
  MarkerY2 = y2;

  readout.poles = PresentPoles(poles);
  return readout;
}

void DrawMarker(platform::Canvas& canvas, int x, int y) {
  canvas.MoveTo(x - 3, y);
  canvas.LineTo(x + 4, y);
  canvas.MoveTo(x, y - 3);
  canvas.LineTo(x, y + 4);
}

void DrawZeroMarker(platform::Canvas& canvas, int x, int y) { canvas.Ellipse(x - 4, y - 4, x + 4, y + 4); }

std::optional<QPoint> ZeroMarkerPosition(const PlaneGeometry& g, float re, float im) {
  // Zeros far off the plane are refused before rounding, so no pixel overflows.
  const long double dx = 60.0L * re, dy = 60.0L * im;
  // The negated test also refuses NaN, for which every comparison is false.
  if (!(std::fabs(dx) <= g.Width && std::fabs(dy) <= g.Height)) return {};
  const QPoint at(RoundPixel(dx) + g.ZCentreX(), g.OriginY() - RoundPixel(dy));
  constexpr int kReach = 4;  // the circle's pixels either side of its centre
  // The whole circle must fit in the Z half, never crossing CentreX into the coefficient plane.
  // E.g. im = 0.5 gives dy = 30, a centre 30 pixels above the origin row.
  if (at.x() - kReach < g.CentreX || at.x() + kReach >= g.Width || at.y() - kReach < 0 || at.y() + kReach >= g.Height)
    return {};
  return at;
}

std::optional<std::array<QPoint, 4>> ZeroEdgeArrow(const PlaneGeometry& g, float re, float im) {
  // Only zeros with no circle get an arrow; infinities and NaN are refused, and (0, 0) too, since
  // its direction has zero length.
  if (ZeroMarkerPosition(g, re, im) || !std::isfinite(re) || !std::isfinite(im) || (re == 0 && im == 0)) return {};
  // The direction in pixels (y downwards), kept wide so that 3e38 divides.
  long double vx = re, vy = -static_cast<long double>(im);
  const long double length = std::hypot(vx, vy);
  vx /= length;
  vy /= length;
  constexpr int kInset = 6;
  const long double cx = g.ZCentreX(), cy = g.OriginY();
  const long double left = g.CentreX + kInset, right = g.Width - 1 - kInset, top = kInset,
                    bottom = g.Height - 1 - kInset;
  // t is the distance along the unit direction to the nearest wall of a box inset 6 pixels inside
  // the Z half; only walls the direction heads towards are tried.
  long double t = std::numeric_limits<long double>::max();
  if (vx > 0) t = std::min(t, (right - cx) / vx);
  if (vx < 0) t = std::min(t, (left - cx) / vx);
  if (vy > 0) t = std::min(t, (bottom - cy) / vy);
  if (vy < 0) t = std::min(t, (top - cy) / vy);
  auto at = [&](long double along, long double across) {
    return QPoint(RoundPixel(cx + along * vx - across * vy), RoundPixel(cy + along * vy + across * vx));
  };
  // Tip at the wall, tail 12 back, head points 5 back and 4 to either side. For re = 100, im = 0
  // on a 604-wide plane: tip at x = 597, tail at 585, heads at (592, oy ± 4).
  return std::array<QPoint, 4>{at(t, 0), at(t - 12, 0), at(t - 5, 4), at(t - 5, -4)};
}

void DrawZeroArrow(platform::Canvas& canvas, const std::array<QPoint, 4>& arrow) {
  // Shaft from tail to tip, then a V through the tip; the same path erases the arrow in step 1 of
  // Redraw.
  const auto& [tip, tail, head1, head2] = arrow;
  canvas.MoveTo(tail.x(), tail.y());
  canvas.LineTo(tip.x(), tip.y());
  canvas.MoveTo(head1.x(), head1.y());
  canvas.LineTo(tip.x(), tip.y());
  canvas.LineTo(head2.x(), head2.y());
}

namespace {

void DrawAxis(platform::Canvas& c, QPoint from, QPoint tip, QPoint head1, QPoint head2) {
  c.MoveTo(from.x(), from.y());
  c.LineTo(tip.x(), tip.y());
  c.LineTo(head1.x(), head1.y());
  c.MoveTo(tip.x(), tip.y());
  c.LineTo(head2.x(), head2.y());
}

}  // namespace

void DrawPlaneFigure(platform::Canvas& c, const PlaneGeometry& g, const QColor& background, const QFont& font) {
  // The brush is set before the lines since the unit circle's fill uses it.
  c.SetBrushColor(background);
  DrawPlaneLines(c, g);
  DrawPlaneTexts(c, g, background, font);
}

void DrawPlaneLines(platform::Canvas& c, const PlaneGeometry& g) {
  const int qx = g.QuarterX, qy = g.QuarterY, px = g.OriginX(), zx = g.ZCentreX();
  // Every line is drawn in Mask mode; Copy is restored at the end so later drawing on this canvas
  // starts from it.
  c.SetPenMode(platform::PenMode::Mask);
  c.SetPenWidth(1);
  c.SetPenColor(platform::palette::kBlack);

  // Triangle of stability: corners (0, 1), (−2, −1), (2, −1).
  c.MoveTo(qx, qy);
  c.LineTo(g.TriangleLeft.x(), g.TriangleLeft.y());
  c.LineTo(g.TriangleRight.x(), g.TriangleRight.y());
  c.LineTo(qx, qy);
  // a2 = −a1²/4, the border between real and complex poles.
  c.Arc(px - 195, qy + 60, px + 196, qy + 630, qx + 120, qy + 120, qx - 120, qy + 120);
  // Unit circle; through the mask the fill leaves the background as it is.
  c.Ellipse(zx - 61, qy - 1, zx + 61, qy + 121);

  // The coefficient plane's a1 axis spans 140 pixels either side at row qy + 60 and its a2 axis
  // runs at qx from qy + 140 up to qy − 20; the Z axes reach 80 pixels either side of zx.
  c.SetPenColor(platform::palette::kFuchsia);
  DrawAxis(c, {px - 140, qy + 60}, {px + 140, qy + 60}, {px + 130, qy + 57}, {px + 130, qy + 63});
  DrawAxis(c, {qx, qy + 140}, {qx, qy - 20}, {qx + 3, qy - 10}, {qx - 3, qy - 10});
  DrawAxis(c, {zx - 80, qy + 60}, {zx + 80, qy + 60}, {zx + 70, qy + 57}, {zx + 70, qy + 63});
  DrawAxis(c, {zx, qy + 140}, {zx, qy - 20}, {zx + 3, qy - 10}, {zx - 3, qy - 10});
  c.SetPenColor(platform::palette::kBlack);
  c.SetPenMode(platform::PenMode::Copy);
}

void DrawPlaneTexts(platform::Canvas& c, const PlaneGeometry& g, const QColor& background, const QFont& font) {
  const int qx = g.QuarterX, qy = g.QuarterY, px = g.OriginX(), zx = g.ZCentreX();
  c.SetBrushColor(background);
  c.SetFont(font);
  c.SetTextColor(platform::palette::kBlack);
  struct Text {
    int x, y;
    const char* text;
  };
  const Text texts[] = {
      {px - 70, qy + 45, "-1"},   {px + 60, qy + 45, "1"},    {px + 130, qy + 65, "a1"}, {qx - 17, qy - 20, "a2"},
      {qx + 7, qy - 12, "1"},     {qx + 7, qy + 123, "-1"},   {zx - 70, qy + 45, "-1"},  {zx + 63, qy + 45, "1"},
      {zx + 63, qy + 65, "Re Z"}, {zx - 27, qy - 20, "Im Z"}, {zx + 7, qy - 14, "1"},    {zx + 7, qy + 123, "-1"},
  };
  for (const Text& t : texts) c.TextOut(t.x, t.y, QString::fromLatin1(t.text));
}

}  // namespace lab
