// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the start-up benchmark: the least a Qt Widgets program with a
// chart does before its first frame, one window holding one chart of 361
// points. Built and probed as the programs are, so the benchmark can say how
// far above this floor each program starts.
#include "platform/display_choice.h"
#include "platform/startup_probe.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QList>
#include <QPointF>

#include <cmath>
#include <numbers>

int main(int argc, char* argv[]) {
  platform::PreferTheXDisplay();
  QApplication app(argc, argv);
  QList<QPointF> points;
  points.reserve(361);
  for (int degrees = 0; degrees <= 360; ++degrees)
    points.append(QPointF(degrees, std::cos(degrees * std::numbers::pi / 180.0)));
  auto* series = new QLineSeries;
  series->replace(points);
  auto* chart = new QChart;
  chart->addSeries(series);
  chart->createDefaultAxes();
  chart->legend()->hide();
  QChartView view(chart);
  view.resize(792, 544);
  view.show();
  platform::WatchFirstPaint(&view);
  return app.exec();
}
