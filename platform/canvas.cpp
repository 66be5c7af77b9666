// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace platform {

// Coordinates are logical pixels; the image may hold more device pixels per
// logical one (its device pixel ratio). At a ratio of 1 every primitive is
// drawn as it always was. At any other ratio logical pixel x covers the
// device pixels whose centres lie in [x·ratio, (x + 1)·ratio): what fills
// whole pixels (rectangles, text boxes, thin lines) is computed on device
// pixels by that rule, so every edge lands where it lands at 1×, and
// outlines (ellipses, arcs, wide pens) are bands round the centres of the
// pixels they run on at 1×, filled at device resolution.

Canvas::Canvas(QImage* image, QPoint origin, std::function<void(const QRect&)> changed)
    : image_(image), origin_(origin), changed_(std::move(changed)) {}

qreal Canvas::Ratio() const { return image_->devicePixelRatio(); }

int Canvas::DeviceEdge(int logical) const {
  const qreal ratio = Ratio();
  if (ratio == 1) return logical;
  return static_cast<int>(std::ceil(static_cast<long double>(logical) * ratio - 0.5L));
}

QRect Canvas::DeviceRect(const QRect& rect) const {
  const QRect r = rect.translated(origin_);
  return QRect(QPoint(DeviceEdge(r.left()), DeviceEdge(r.top())),
               QPoint(DeviceEdge(r.right() + 1) - 1, DeviceEdge(r.bottom() + 1) - 1));
}

void Canvas::Touched(const QRect& rect) {
  if (changed_) changed_(rect.translated(origin_));
}

void Canvas::PlotDevice(int x, int y, QRgb colour, bool mask) {
  if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
  if (mask) colour &= image_->pixel(x, y);
  image_->setPixel(x, y, colour | 0xff000000u);
}

void Canvas::FillDevice(const QRect& rect, QRgb colour, bool mask) {
  const QRect area = rect.intersected(image_->rect());
  if (area.isEmpty()) return;
  colour |= 0xff000000u;
  if (image_->format() != QImage::Format_RGB32 && image_->format() != QImage::Format_ARGB32) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) PlotDevice(x, y, colour, mask);
    return;
  }
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image_->scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) line[x] = mask ? line[x] & colour : colour;
  }
}

void Canvas::PlotPixel(int x, int y) {
  PlotDevice(x + origin_.x(), y + origin_.y(), penColor_.rgb(), penMode_ == PenMode::Mask);
}

void Canvas::PreparePainter(QPainter& painter, bool withPen, bool withBrush) const {
  painter.translate(origin_);
  if (penMode_ == PenMode::Mask) painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  if (withPen) {
    QPen pen(penColor_, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
  } else {
    painter.setPen(Qt::NoPen);
  }
  painter.setBrush(withBrush && brushStyle_ == BrushStyle::Solid ? QBrush(brushColor_) : QBrush(Qt::NoBrush));
}

void Canvas::FillStroke(const QPainterPath& centreLine, Qt::PenCapStyle cap) {
  QPainterPathStroker stroker;
  stroker.setWidth(penWidth_);
  stroker.setCapStyle(cap);
  stroker.setJoinStyle(Qt::RoundJoin);
  QPainter painter(image_);
  PreparePainter(painter, false, false);
  // Through the centres of the pixels the 1× figure runs on.
  painter.translate(0.5, 0.5);
  painter.fillPath(stroker.createStroke(centreLine).simplified(), penColor_);
}

void Canvas::MoveTo(int x, int y) { position_ = QPoint(x, y); }

namespace {

// The pixels of a thin line from `from` to `to`, the end left out: Bresenham,
// so every pixel is the one the figure was measured on.
template <typename Plot>
void Bresenham(QPoint from, QPoint to, Plot plot) {
  int x0 = from.x(), y0 = from.y();
  const int x = to.x(), y = to.y();
  const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
  const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  while (!(x0 == x && y0 == y)) {
    plot(x0, y0);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace

void Canvas::ThinLine(QPoint from, QPoint to) {
  const qreal ratio = Ratio();
  const QRgb pen = penColor_.rgb();
  const bool mask = penMode_ == PenMode::Mask;
  const QPoint a = from + origin_, b = to + origin_;
  const int dx = b.x() - a.x(), dy = b.y() - a.y();
  if (dx == 0 && dy == 0) return;
  // Along the longer axis (u) the line covers the same whole pixels as at
  // 1×, its end left out; across it (v) a band one logical pixel wide round
  // the line through the pixel centres, as the 1× line has one pixel there.
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int au = xMajor ? a.x() : a.y(), av = xMajor ? a.y() : a.x();
  const int du = xMajor ? dx : dy, dv = xMajor ? dy : dx;
  const int first = du > 0 ? au : au + du + 1, last = du > 0 ? au + du - 1 : au;
  // The 1× pixel of each step along u, which keeps device pixels of its own
  // even where the band passes beside it.
  std::vector<int> oneTimes(static_cast<size_t>(last - first + 1));
  Bresenham(a, b, [&](int x, int y) { oneTimes[static_cast<size_t>((xMajor ? x : y) - first)] = xMajor ? y : x; });
  const long double slope = static_cast<long double>(dv) / du;
  // Only the device pixels inside the image are worked out.
  const int uEnd = std::min(DeviceEdge(last + 1), xMajor ? image_->width() : image_->height());
  for (int ku = std::max(DeviceEdge(first), 0); ku < uEnd; ++ku) {
    const long double u = (ku + 0.5L) / ratio;
    const long double v = av + 0.5L + (u - (au + 0.5L)) * slope;
    int kvFirst = static_cast<int>(std::ceil((v - 0.5L) * ratio - 0.5L));
    int kvEnd = static_cast<int>(std::ceil((v + 0.5L) * ratio - 0.5L));
    const int step = std::clamp(static_cast<int>(std::floor(u)), first, last);
    const int pixelFirst = DeviceEdge(oneTimes[static_cast<size_t>(step - first)]);
    const int pixelEnd = DeviceEdge(oneTimes[static_cast<size_t>(step - first)] + 1);
    if (kvEnd <= pixelFirst) kvEnd = pixelFirst + 1;
    if (kvFirst >= pixelEnd) kvFirst = pixelEnd - 1;
    for (int kv = kvFirst; kv < kvEnd; ++kv) xMajor ? PlotDevice(ku, kv, pen, mask) : PlotDevice(kv, ku, pen, mask);
  }
}

void Canvas::LineTo(int x, int y) {
  const QPoint from = position_;
  position_ = QPoint(x, y);
  if (penWidth_ == 1) {
    if (Ratio() != 1) {
      ThinLine(from, position_);
    } else {
      // The end point is left out so joined segments do not overlap.
      Bresenham(from, position_, [this](int px, int py) { PlotPixel(px, py); });
    }
    Touched(QRect(from, position_).normalized());
    return;
  }
  if (Ratio() != 1) {
    QPainterPath path(from);
    path.lineTo(position_);
    FillStroke(path, Qt::RoundCap);
  } else {
    QPainter painter(image_);
    PreparePainter(painter, true, false);
    painter.drawLine(from, position_);
  }
  const int grow = penWidth_;
  Touched(QRect(from, position_).normalized().adjusted(-grow, -grow, grow, grow));
}

void Canvas::Polyline(const std::vector<QPoint>& points) {
  if (points.empty()) return;
  if (penWidth_ == 1) {
    MoveTo(points[0].x(), points[0].y());
    for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].x(), points[i].y());
    return;
  }
  if (Ratio() != 1) {
    QPainterPath path(points[0]);
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    FillStroke(path, Qt::RoundCap);
  } else {
    QPainter painter(image_);
    PreparePainter(painter, true, false);
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
  }
  QRect bounds;
  for (const QPoint& p : points) bounds |= QRect(p, QSize(1, 1));
  Touched(bounds.adjusted(-penWidth_, -penWidth_, penWidth_, penWidth_));
  position_ = points.back();
}

namespace {

// The first and last pixel of a pen `width` wide centred on pixel `at`; even
// widths lean to the top left, as the wide lines do.
int PenFirst(int at, int width) { return at - width / 2; }
int PenLast(int at, int width) { return at - width / 2 + width - 1; }

}  // namespace

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  // The pixels the thin outline runs on; a wide pen is centred on them.
  const QRect rect = QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized();
  const QRect outer(QPoint(PenFirst(rect.left(), penWidth_), PenFirst(rect.top(), penWidth_)),
                    QPoint(PenLast(rect.right(), penWidth_), PenLast(rect.bottom(), penWidth_)));
  const QRect inner(QPoint(PenLast(rect.left(), penWidth_) + 1, PenLast(rect.top(), penWidth_) + 1),
                    QPoint(PenFirst(rect.right(), penWidth_) - 1, PenFirst(rect.bottom(), penWidth_) - 1));
  const bool mask = penMode_ == PenMode::Mask;
  if (brushStyle_ == BrushStyle::Solid) FillDevice(DeviceRect(rect), brushColor_.rgb(), mask);
  // The outline as a frame of four bands, so every width lands on whole pixels.
  const QRgb pen = penColor_.rgb();
  if (!inner.isValid()) {
    FillDevice(DeviceRect(outer), pen, mask);
  } else {
    FillDevice(DeviceRect(QRect(outer.topLeft(), QPoint(outer.right(), inner.top() - 1))), pen, mask);
    FillDevice(DeviceRect(QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight())), pen, mask);
    FillDevice(DeviceRect(QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom()))), pen,
               mask);
    FillDevice(DeviceRect(QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom()))), pen,
               mask);
  }
  Touched(outer);
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  QRect rect = QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized();
  if (penWidth_ == 1 && Ratio() == 1) {
    QPainter painter(image_);
    PreparePainter(painter, true, true);
    painter.drawEllipse(rect);
    Touched(rect.adjusted(-1, -1, 1, 1));
    return;
  }
  // A wide pen is a band centred on the thin outline, which runs through the
  // centres of the rectangle's edge pixels. Where the band is wider than the
  // ellipse it leaves no hole: a tiny ellipse becomes a filled dot. A thin
  // pen above 1× is such a band too, round the pixels the thin pen covers at
  // 1×, one further right and down.
  if (penWidth_ == 1) rect.adjust(0, 0, 1, 1);
  const QPointF centre((rect.left() + rect.right() + 1) / 2.0, (rect.top() + rect.bottom() + 1) / 2.0);
  const qreal rx = (rect.width() - 1) / 2.0, ry = (rect.height() - 1) / 2.0, half = penWidth_ / 2.0;
  QPainter painter(image_);
  PreparePainter(painter, false, true);
  if (rx > half && ry > half) painter.drawEllipse(centre, rx - half, ry - half);
  QPainterPath band;
  band.setFillRule(Qt::OddEvenFill);
  band.addEllipse(centre, rx + half, ry + half);
  if (rx > half && ry > half) band.addEllipse(centre, rx - half, ry - half);
  painter.fillPath(band, penColor_);
  Touched(rect.adjusted(-penWidth_, -penWidth_, penWidth_, penWidth_));
}

void Canvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  QRectF rect = QRectF(QPointF(x1, y1), QPointF(x2 - 1, y2 - 1)).normalized();
  const QPointF c = rect.center();
  // Screen y grows downwards; angles are measured counter-clockwise on screen.
  const double start = std::atan2(c.y() - y3, x3 - c.x()) * 180.0 / M_PI;
  double end = std::atan2(c.y() - y4, x4 - c.x()) * 180.0 / M_PI;
  double span = end - start;
  while (span <= 0) span += 360.0;
  const int start16 = static_cast<int>(std::lround(start * 16)), span16 = static_cast<int>(std::lround(span * 16));
  if (Ratio() != 1) {
    // At 1× the arc's pixels run from the rectangle's first pixel to the one
    // before its last: through their centres.
    const QRectF inner = rect.adjusted(0, 0, -1, -1);
    QPainterPath path;
    path.arcMoveTo(inner, start16 / 16.0);
    path.arcTo(inner, start16 / 16.0, span16 / 16.0);
    FillStroke(path, penWidth_ == 1 ? Qt::FlatCap : Qt::RoundCap);
  } else {
    QPainter painter(image_);
    PreparePainter(painter, true, false);
    painter.drawArc(rect, start16, span16);
  }
  Touched(rect.toAlignedRect().adjusted(-penWidth_, -penWidth_, penWidth_, penWidth_));
}

void Canvas::FillRect(const QRect& rect, const QColor& color) {
  FillDevice(DeviceRect(rect), color.rgb(), false);
  Touched(rect);
}

void Canvas::TextOut(int x, int y, const QString& text) {
  QFontMetrics metrics(font_);
  const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
  FillDevice(DeviceRect(box), brushColor_.rgb(), false);
  // Above 1× the painter draws the glyphs at device resolution.
  QPainter painter(image_);
  painter.translate(origin_);
  painter.setFont(font_);
  painter.setPen(textColor_);
  painter.drawText(QPoint(x, y + metrics.ascent()), text);
  Touched(box);
}

int Canvas::TextWidth(const QString& text) const { return QFontMetrics(font_).horizontalAdvance(text); }
int Canvas::TextHeight(const QString&) const { return QFontMetrics(font_).height(); }

}  // namespace platform
