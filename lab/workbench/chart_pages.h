#pragma once
// The four chart pages: amplitude, phase, impulse and step responses of the
// applied coefficient set.

#include "lab/model/filter_model.h"
#include "lab/model/responses.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <array>

class QWidget;
QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QLineSeries;
class QAreaSeries;
class QValueAxis;
QT_END_NAMESPACE

namespace lab {

// The label step an axis uses: the desired step, widened through the 1-2-5
// sequence until at most `maxLabels` steps span the range.
double AxisStep(double range, double desired, int maxLabels = 12);

// The one printf format for every label of an axis whose labels stand at the
// multiples of `step` between `low` and `high`: plain fixed with as many
// decimals as the labels need while they stay short, otherwise one exponent
// form for all ("%.1e"), so that no axis mixes 500000 with 1e+06.
QString AxisLabelFormat(double low, double high, double step);

// The charts of the four pages. An apply computes every characteristic at
// once; a chart lays its curve out when its page comes up (or when its series
// is asked for), since laying out a chart nobody sees costs more than all
// four computations together.
class ChartPages : public QObject {
 public:
  // Creates TabSheet4..TabSheet7 with Chart1..Chart4 (not yet added to a
  // page control).
  ChartPages();

  std::array<QWidget*, 4> Pages() const { return pages_; }

  // Clears the four series, then computes each characteristic into `buffer`
  // and hands it to its series before the next one is computed.
  void Fill(const FilterCoefficients& applied, ResponseBuffer& buffer);

  QLineSeries* Series1() { return Shown(0), amplitude_; }
  QLineSeries* Series2() { return Shown(1), phase_; }
  // The time responses are drawn as filled bars, one per sample.
  QAreaSeries* Series3() { return Shown(2), impulse_; }
  QAreaSeries* Series4() { return Shown(3), step_; }
  // The sample values a bar series shows, in order of n.
  static QList<qreal> BarValues(const QAreaSeries* series);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A curve handed over by Fill and not yet laid out.
  struct Curve {
    QList<QPointF> points;
    double xLow = 0, xHigh = 0, xStep = 1, yLow = 0, yHigh = 0, yStep = 1;
    bool pending = false;
  };
  void Shown(int chart);

  std::array<QWidget*, 4> pages_{};
  std::array<QChart*, 4> charts_{};
  std::array<Curve, 4> curves_{};
  QLineSeries* amplitude_ = nullptr;
  QLineSeries* phase_ = nullptr;
  QAreaSeries* impulse_ = nullptr;
  QAreaSeries* step_ = nullptr;
};

}  // namespace lab
