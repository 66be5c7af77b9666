#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace platform {

Canvas::Canvas(QImage* image, QPoint origin, std::function<void(const QRect&)> changed)
    : image_(image), origin_(origin), changed_(std::move(changed)) {}

void Canvas::Touched(const QRect& rect) {
  if (changed_) changed_(rect.translated(origin_));
}

void Canvas::PlotPixel(int x, int y) {
  int ix = x + origin_.x(), iy = y + origin_.y();
  if (ix < 0 || iy < 0 || ix >= image_->width() || iy >= image_->height()) return;
  QRgb pen = penColor_.rgb();
  if (penMode_ == PenMode::Mask) pen &= image_->pixel(ix, iy);
  image_->setPixel(ix, iy, pen | 0xff000000u);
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
  painter.setBrush(withBrush ? QBrush(brushColor_) : QBrush(Qt::NoBrush));
}

void Canvas::MoveTo(int x, int y) { position_ = QPoint(x, y); }

void Canvas::LineTo(int x, int y) {
  const QPoint from = position_;
  position_ = QPoint(x, y);
  if (penWidth_ == 1) {
    // Bresenham, so every pixel is the one the figure was measured on; the
    // end point is left out so joined segments do not overlap.
    int x0 = from.x(), y0 = from.y();
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    while (!(x0 == x && y0 == y)) {
      PlotPixel(x0, y0);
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
    Touched(QRect(from, position_).normalized());
    return;
  }
  QPainter painter(image_);
  PreparePainter(painter, true, false);
  painter.drawLine(from, position_);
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
  QPainter painter(image_);
  PreparePainter(painter, true, false);
  painter.drawPolyline(points.data(), static_cast<int>(points.size()));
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
  QPainter painter(image_);
  PreparePainter(painter, false, true);
  painter.drawRect(rect);
  // The outline as a filled frame, so every width lands on whole pixels.
  QPainterPath frame;
  frame.setFillRule(Qt::OddEvenFill);
  frame.addRect(outer);
  if (inner.isValid()) frame.addRect(inner);
  painter.fillPath(frame, penColor_);
  Touched(outer);
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  QRect rect = QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized();
  if (penWidth_ == 1) {
    QPainter painter(image_);
    PreparePainter(painter, true, true);
    painter.drawEllipse(rect);
    Touched(rect.adjusted(-1, -1, 1, 1));
    return;
  }
  // A wide pen is a band centred on the thin outline, which runs through
  // the centres of the rectangle's edge pixels. Where the band is wider than
  // the ellipse it leaves no hole: a tiny ellipse becomes a filled dot.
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
  QPainter painter(image_);
  PreparePainter(painter, true, false);
  painter.drawArc(rect, static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16)));
  Touched(rect.toAlignedRect().adjusted(-penWidth_, -penWidth_, penWidth_, penWidth_));
}

void Canvas::FillRect(const QRect& rect, const QColor& color) {
  QPainter painter(image_);
  painter.translate(origin_);
  painter.fillRect(rect, color);
  Touched(rect);
}

void Canvas::TextOut(int x, int y, const QString& text) {
  QFontMetrics metrics(font_);
  const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
  QPainter painter(image_);
  painter.translate(origin_);
  painter.setFont(font_);
  painter.fillRect(box, brushColor_);
  painter.setPen(textColor_);
  painter.drawText(QPoint(x, y + metrics.ascent()), text);
  Touched(box);
}

int Canvas::TextWidth(const QString& text) const { return QFontMetrics(font_).horizontalAdvance(text); }
int Canvas::TextHeight(const QString&) const { return QFontMetrics(font_).height(); }

}  // namespace platform
