// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench/chart_items.h"

#include "platform/palette.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>

namespace lab {

namespace {

// Ticks fall on multiples of the interval counted from zero. The label format stays at six
// significant digits until FitAxis sets the span's own format.
QValueAxis* MakeAxis(const QString& title) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setGridLineVisible(true);
  axis->setGridLinePen(QPen(platform::palette::kSilver, 1, Qt::SolidLine));
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setLabelFormat(QStringLiteral("%.6g"));
  return axis;
}

}  // namespace

// The chart starts with no series and exactly one value axis per orientation, which Axis relies
// on. The view takes the chart and is parented to `page`. `page` must not have a layout yet,
// because a new one is set on it.
QChart* MakeChart(QWidget* page, const ChartLook& look) {
  auto* chart = new QChart;
  chart->setTitle(look.title);
  chart->legend()->hide();
  chart->setBackgroundBrush(look.background);
  chart->setPlotAreaBackgroundBrush(look.background);
  chart->setPlotAreaBackgroundVisible(true);
  chart->setBackgroundRoundness(0);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->addAxis(MakeAxis(look.xTitle), Qt::AlignBottom);
  chart->addAxis(MakeAxis(look.yTitle), Qt::AlignLeft);
  auto* view = new QChartView(chart, page);
  view->setObjectName(QString::fromLatin1(look.chart));
  view->setRenderHint(QPainter::Antialiasing, false);
  view->setFrameShape(QFrame::Panel);
  view->setFrameShadow(QFrame::Sunken);
  // The scene's items take no mouse input.
  view->setInteractive(false);
  // Charts redraw as a whole; a spatial index of their items only costs time
  // on every refill.
  view->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  return chart;
}

QValueAxis* Axis(QChart* chart, Qt::Orientation orientation) {
  // Holds only for charts made by MakeChart: it assumes at least one axis of that orientation, and
  // that it is a QValueAxis.
  return static_cast<QValueAxis*>(chart->axes(orientation).first());
}

void FitAxis(QValueAxis* axis, const AxisSpan& span) {
  // A larger step is set before the range and a smaller one after it. Example: step 1 over 0..1000
  // going to step 0.01 over 0..1. Setting the step first would briefly ask for 100000 ticks.
  // Setting the range first asks for only 1000.
  if (span.step >= axis->tickInterval()) {
    axis->setTickInterval(span.step);
    axis->setRange(span.low, span.high);
  } else {
    axis->setRange(span.low, span.high);
    axis->setTickInterval(span.step);
  }
  axis->setLabelFormat(QString::fromStdString(span.format));
}

QPen SeriesPen() { return QPen(platform::palette::kBlue, 2); }

// The box is added to the scene, which then holds it, and is handed back through `box`. The text
// is a child of the box, so it moves and hides with it. `z` sets how high above the curves the box
// stays.
QGraphicsSimpleTextItem* MakeLabel(QGraphicsScene* scene, QGraphicsRectItem*& box, qreal z) {
  box = new QGraphicsRectItem;
  box->setPen(QPen(kCursorColour, 1));
  box->setBrush(QColor(255, 255, 255, 225));
  box->setZValue(z);
  box->hide();
  scene->addItem(box);
  auto* label = new QGraphicsSimpleTextItem(box);
  QFont font = label->font();
  font.setPixelSize(11);
  label->setFont(font);
  label->setBrush(platform::palette::kBlack);
  return label;
}

void SetLabel(QGraphicsRectItem* box, QGraphicsSimpleTextItem* label, const QString& text) {
  constexpr qreal kPadding = 3;
  label->setText(text);
  // The text sits 3 px from the left and 2 px from the top, and the box is 2 px shorter than full
  // padding would make it. A 40×14 text gives a 46×18 box.
  label->setPos(kPadding, kPadding - 1);
  const QRectF bounds = label->boundingRect();
  box->setRect(0, 0, bounds.width() + 2 * kPadding, bounds.height() + 2 * kPadding - 2);
}

}  // namespace lab
