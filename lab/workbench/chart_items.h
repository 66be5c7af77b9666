// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces a chart page is built from: its chart and view in the kit's
// look, its axes, the text boxes over the plot, and the colours of what is
// drawn besides the curve.

#include "lab/model/chart_axes.h"

#include <QColor>
#include <QPen>
#include <QString>

class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QWidget;
QT_BEGIN_NAMESPACE
class QChart;
class QValueAxis;
QT_END_NAMESPACE

namespace lab {

struct ChartLook {
  const char* page;
  const char* chart;
  QString title, xTitle, yTitle;
  QColor background;
  double xStep;  // 0: automatic
};

// A chart in `look` with its two value axes, shown by a view filling `page`.
QChart* MakeChart(QWidget* page, const ChartLook& look);
QValueAxis* Axis(QChart* chart, Qt::Orientation orientation);
// Sets an axis to a span, never letting the old step meet the new range: a
// small step over a wide range would lay out millions of labels in between.
void FitAxis(QValueAxis* axis, const AxisSpan& span);

QPen SeriesPen();
// The previous apply, behind the current curve: pale enough not to be taken
// for it, dark enough to see on both chart backgrounds.
inline constexpr QColor kPreviousColour(160, 176, 238);
// Marks and the cursor: a colour no curve has.
inline constexpr QColor kMarkColour(200, 0, 0);
inline constexpr QColor kCursorColour(96, 96, 96);

// A text on a light box, over the plot, hidden until given a text.
QGraphicsSimpleTextItem* MakeLabel(QGraphicsScene* scene, QGraphicsRectItem*& box, qreal z);
void SetLabel(QGraphicsRectItem* box, QGraphicsSimpleTextItem* label, const QString& text);

}  // namespace lab
