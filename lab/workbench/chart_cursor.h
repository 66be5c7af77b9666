// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cursor of the read-out under the mouse: a thin vertical line at a
// sample, a dot on the curve and the sample's values beside it, over a chart
// view.
//
// It is a widget over the view's viewport that shows a picture of the chart
// taken once, with the cursor drawn on it: following the mouse repaints a few
// strips of that picture instead of the chart's filled areas, lines and
// labels. The picture is taken anew after the chart changes.

#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class QGraphicsView;

namespace lab {

class ChartCursor : public QWidget {
 public:
  explicit ChartCursor(QGraphicsView* view);

  // Shows the line at `x` across `plot` (viewport coordinates), the dot when
  // given, and `text` beside the line near the top of the plot, or where it
  // stays clear of `keepClear` (the marks' box): on the line's other side,
  // else near the bottom.
  void Place(qreal x, const QRectF& plot, std::optional<QPointF> dot, const QString& text,
             const QRectF& keepClear = {});
  QRectF LabelRect() const { return label_; }  // viewport coordinates
  // The chart below changed: its picture is taken again when next needed.
  void Invalidate();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // What the cursor covers, in whole pixels, for the repaint of its old and
  // new places.
  QRegion Covered() const;

  QGraphicsView* view_;
  QPixmap picture_;
  qreal x_ = 0;
  QRectF plot_;
  std::optional<QPointF> dot_;
  QString text_;
  QRectF label_;  // the box of the text
};

}  // namespace lab
