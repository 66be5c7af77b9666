// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench/chart_cursor.h"

#include "platform/palette.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace lab {
namespace {

// Grey for the cursor's line and the frame of its text box; the text itself is drawn black.
constexpr QColor kCursorColour(96, 96, 96);
constexpr qreal kDotRadius = 3;
// Space on each side between the text and its box: a text 40 px wide gets a box 46 px wide.
constexpr qreal kPadding = 3;
constexpr qreal kGap = 6;  // between the line and its text

}  // namespace

// The cursor is a child of the viewport, so it stacks above the chart and works in viewport
// coordinates. Any change to the chart's scene drops the saved picture through Invalidate.
ChartCursor::ChartCursor(QGraphicsView* view) : QWidget(view->viewport()), view_(view) {
  setObjectName(QStringLiteral("ChartCursor"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Every pixel comes from the picture: nothing below needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  // Stays hidden until the first Place.
  hide();
  connect(view->scene(), &QGraphicsScene::changed, this, &ChartCursor::Invalidate);
}

// An empty picture makes paintEvent render the viewport again. A hidden cursor needs no repaint,
// because showing it paints it anyway.
void ChartCursor::Invalidate() {
  picture_ = QPixmap();
  if (isVisible()) update();
}

QRegion ChartCursor::Covered() const {
  // A strip about a pixel to either side of the line, the text box grown by a pixel for its frame,
  // and the dot's square grown for its outline.
  QRegion region(QRectF(x_ - 1, plot_.top(), 3, plot_.height()).toAlignedRect());
  region += label_.adjusted(-1, -1, 1, 1).toAlignedRect();
  if (dot_) {
    const qreal r = kDotRadius + 2;
    region += QRectF(dot_->x() - r, dot_->y() - r, 2 * r, 2 * r).toAlignedRect();
  }
  return region;
}

void ChartCursor::Place(qreal x, const QRectF& plot, std::optional<QPointF> dot, const QString& text,
                        const QRectF& keepClear) {
  QWidget* viewport = view_->viewport();
  // The cursor covers the whole viewport. After a resize the old picture no longer fits, so it is
  // dropped.
  if (geometry() != viewport->rect()) {
    setGeometry(viewport->rect());
    picture_ = QPixmap();
  }
  // The old place is repainted from the picture to erase the old cursor. A hidden cursor repaints
  // everything, since it is opaque and has never painted.
  QRegion dirty = isVisible() ? Covered() : QRegion(rect());
  // Whole pixels, on the pixel's centre, so the line stays one pixel thin.
  x_ = std::floor(x) + 0.5;
  plot_ = plot;
  // A dot that falls outside the plot is dropped.
  dot_ = dot && plot.contains(*dot) ? dot : std::nullopt;
  text_ = text;
  const QFontMetricsF metrics(font());
  const QSizeF box(metrics.horizontalAdvance(text) + 2 * kPadding, metrics.height() + 2 * kPadding);
  const qreal right = x_ + kGap, left = x_ - kGap - box.width();
  // The preferred side is right of the line when the box fits before the plot's right edge.
  // Example: right edge 500, x_ 480.5 and box width 46 give 486.5 + 46 > 500, so the box goes
  // left, at 480.5 − 6 − 46 = 428.5.
  const bool rightFits = right + box.width() <= plot.right();
  const qreal sides[2] = {rightFits ? right : left, rightFits ? left : right};
  const qreal rows[2] = {plot.top() + 4, plot.bottom() - 4 - box.height()};
  label_ = QRectF(QPointF(std::round(std::max(sides[0], plot.left())), std::round(rows[0])), box);
  // Else the first place clear of the box, beside the line and inside the plot.
  auto clear = [&](const QRectF& place) {
    return place.left() >= plot.left() && place.right() <= plot.right() && !place.intersects(keepClear);
  };
  // The places are tried top row first, and within each row the preferred side first. If none is
  // clear, the default place stays.
  if (!keepClear.isEmpty() && label_.intersects(keepClear)) {
    bool found = false;
    for (qreal row : rows)
      for (qreal side : sides) {
        const QRectF place(QPointF(std::round(side), std::round(row)), box);
        if (!found && clear(place)) {
          label_ = place;
          found = true;
        }
      }
  }
  // Both the old and the new places are repainted.
  dirty += Covered();
  show();
  update(dirty);
}

void ChartCursor::paintEvent(QPaintEvent* event) {
  QWidget* viewport = view_->viewport();
  const qreal ratio = devicePixelRatioF();
  // The picture is also retaken when the viewport's size in device pixels changes, for example on
  // a screen with another pixel ratio.
  if (picture_.isNull() || picture_.size() != viewport->size() * ratio) {
    // The viewport alone, without this widget over it.
    picture_ = QPixmap(viewport->size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(platform::palette::kWhite);
    // Only DrawWindowBackground is passed, without DrawChildren, so the cursor's own old drawing
    // is not in the picture.
    viewport->render(&picture_, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  }
  QPainter painter(this);
  // Only the dirty rectangles are copied. The source rectangle is scaled by the ratio, because the
  // picture is in device pixels.
  for (const QRect& r : event->region()) painter.drawPixmap(r, picture_, QRectF(r.topLeft() * ratio, r.size() * ratio));
  painter.setPen(QPen(kCursorColour, 1));
  painter.drawLine(QPointF(x_, plot_.top()), QPointF(x_, plot_.bottom()));
  if (dot_) {
    // Antialiasing is on for the dot only, so the box's frame, set half a pixel inside label_,
    // stays one sharp pixel wide.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(platform::palette::kWhite);
    painter.drawEllipse(*dot_, kDotRadius, kDotRadius);
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
  painter.setBrush(QColor(255, 255, 255, 235));
  painter.drawRect(label_.adjusted(0.5, 0.5, -0.5, -0.5));
  painter.setPen(platform::palette::kBlack);
  painter.drawText(label_, Qt::AlignCenter, text_);
}

}  // namespace lab
