#pragma once
// The four chart pages: amplitude, phase, impulse and step responses of the
// applied coefficient set.

#include "lab/model/filter_model.h"
#include "lab/model/responses.h"

#include <QColor>
#include <QString>

#include <array>

class QWidget;
QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QLineSeries;
class QBarSeries;
class QBarSet;
class QValueAxis;
QT_END_NAMESPACE

namespace lab {

// The label step an axis uses: the desired step, widened through the 1-2-5
// sequence until at most `maxLabels` steps span the range.
double AxisStep(double range, double desired, int maxLabels = 12);

QColor InfoBackgroundColour();
QColor CreamColour();

class ChartPages {
 public:
  // Creates TabSheet4..TabSheet7 with Chart1..Chart4 (not yet added to a
  // page control).
  ChartPages();
  std::array<QWidget*, 4> Pages() const { return pages_; }

  // Clears the four series, then computes each characteristic into `buffer`
  // and fills its series before the next one is computed.
  void Fill(const FilterCoefficients& applied, ResponseBuffer& buffer);

  QLineSeries* Series1() const { return amplitude_; }
  QLineSeries* Series2() const { return phase_; }
  QBarSet* Series3() const { return impulse_; }
  QBarSet* Series4() const { return step_; }

 private:
  std::array<QWidget*, 4> pages_{};
  QLineSeries* amplitude_ = nullptr;
  QLineSeries* phase_ = nullptr;
  QBarSet* impulse_ = nullptr;
  QBarSet* step_ = nullptr;
  std::array<QChart*, 4> charts_{};
};

}  // namespace lab
