#include "lab/workbench/chart_pages.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lab {

double AxisStep(double range, double desired, int maxLabels) {
  if (!(range > 0) || !std::isfinite(range) || desired <= 0) return desired;
  double step = desired;
  // From the desired step by ×2, ×2, ×2.5, ...: 0.25, 0.5, 1, 2.5, 5, 10 ...
  static const double kFactors[] = {2.0, 2.0, 2.5};
  for (int i = 0; range / step > maxLabels && i < 4000; ++i) step *= kFactors[i % 3];
  return step;
}

QColor InfoBackgroundColour() { return QColor(255, 255, 225); }
QColor CreamColour() { return QColor(255, 251, 240); }

namespace {

struct ChartLook {
  const char* page;
  const char* chart;
  QString title, xTitle, yTitle;
  QColor background;
  double xStep;  // 0: automatic
};

QValueAxis* MakeAxis(const QString& title) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setGridLineVisible(true);
  axis->setGridLinePen(QPen(QColor(192, 192, 192), 1, Qt::SolidLine));
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setLabelFormat(QStringLiteral("%.6g"));
  return axis;
}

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
  view->setInteractive(false);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  return chart;
}

QValueAxis* Axis(QChart* chart, Qt::Orientation orientation) {
  return static_cast<QValueAxis*>(chart->axes(orientation).first());
}

// Sets an axis to the data's range with its label step.
void FitAxis(QValueAxis* axis, double low, double high, double desiredStep) {
  if (!(low < high)) {
    low -= 1;
    high += 1;
  }
  axis->setRange(low, high);
  axis->setTickInterval(AxisStep(high - low, desiredStep));
}

QPen SeriesPen() { return QPen(QColor(0, 0, 255), 2); }

}  // namespace

ChartPages::ChartPages() {
  const ChartLook looks[4] = {
      {"TabSheet4", "Chart1", QStringLiteral("Амплитудно-частотная характеристика"), QStringLiteral("wT"),
       QStringLiteral("K(wT)"), InfoBackgroundColour(), 30},
      {"TabSheet5", "Chart2", QStringLiteral("Фазо-частотная характеристика"), QStringLiteral("wT"),
       QStringLiteral("F(wT)"), InfoBackgroundColour(), 30},
      {"TabSheet6", "Chart3", QStringLiteral("Импульсная характеристика"), QStringLiteral("nT"),
       QStringLiteral("G(nT)"), CreamColour(), 0},
      {"TabSheet7", "Chart4", QStringLiteral("Переходная характеристика"), QStringLiteral("nT"),
       QStringLiteral("H(nT)"), CreamColour(), 0},
  };
  for (int i = 0; i < 4; ++i) {
    pages_[i] = new QWidget;
    pages_[i]->setObjectName(QString::fromLatin1(looks[i].page));
    charts_[i] = MakeChart(pages_[i], looks[i]);
  }
  amplitude_ = new QLineSeries;
  phase_ = new QLineSeries;
  QLineSeries* lines[2] = {amplitude_, phase_};
  for (int i = 0; i < 2; ++i) {
    lines[i]->setObjectName(QStringLiteral("Series%1").arg(i + 1));
    lines[i]->setPen(SeriesPen());
    lines[i]->setPointsVisible(false);
    charts_[i]->addSeries(lines[i]);
    lines[i]->attachAxis(Axis(charts_[i], Qt::Horizontal));
    lines[i]->attachAxis(Axis(charts_[i], Qt::Vertical));
  }
  impulse_ = new QBarSet(QStringLiteral("Series3"));
  step_ = new QBarSet(QStringLiteral("Series4"));
  QBarSet* sets[2] = {impulse_, step_};
  for (int i = 0; i < 2; ++i) {
    sets[i]->setObjectName(QStringLiteral("Series%1").arg(i + 3));
    sets[i]->setColor(QColor(0, 0, 255));
    sets[i]->setBorderColor(QColor(0, 0, 255));
    auto* bars = new QBarSeries;
    bars->setBarWidth(0.6);
    bars->append(sets[i]);
    charts_[i + 2]->addSeries(bars);
    bars->attachAxis(Axis(charts_[i + 2], Qt::Horizontal));
    bars->attachAxis(Axis(charts_[i + 2], Qt::Vertical));
  }
}

void ChartPages::Fill(const FilterCoefficients& applied, ResponseBuffer& buffer) {
  amplitude_->clear();
  phase_->clear();
  impulse_->remove(0, impulse_->count());
  step_->remove(0, step_->count());

  QList<QPointF> points;
  points.reserve(kFrequencyPoints);

  // Amplitude: no point where it is 0 or the marker −1; the line joins the
  // neighbours. The vertical axis starts at 0.
  ComputeAmplitude(applied, buffer);
  double high = 0;
  for (int i = 0; i < kFrequencyPoints; ++i)
    if (buffer[i] > 0) {
      points.append(QPointF(i, buffer[i]));
      high = std::max<double>(high, buffer[i]);
    }
  amplitude_->replace(points);
  FitAxis(Axis(charts_[0], Qt::Horizontal), 0, kFrequencyPoints - 1, 30);
  FitAxis(Axis(charts_[0], Qt::Vertical), 0, high, 0.25);

  ComputePhase(applied, buffer);
  points.clear();
  double low = buffer[0];
  high = buffer[0];
  for (int i = 0; i < kFrequencyPoints; ++i) {
    points.append(QPointF(i, buffer[i]));
    low = std::min<double>(low, buffer[i]);
    high = std::max<double>(high, buffer[i]);
  }
  phase_->replace(points);
  FitAxis(Axis(charts_[1], Qt::Horizontal), 0, kFrequencyPoints - 1, 30);
  FitAxis(Axis(charts_[1], Qt::Vertical), low, high, 0.25);

  // Time responses as bars at n = 0 .. count − 1.
  auto fillBars = [&](QBarSet* set, QChart* chart, int count) {
    QList<qreal> values;
    values.reserve(count);
    double lo = 0, hi = 0;
    for (int n = 0; n < count; ++n) {
      values.append(buffer[n]);
      lo = n == 0 ? buffer[n] : std::min<double>(lo, buffer[n]);
      hi = n == 0 ? buffer[n] : std::max<double>(hi, buffer[n]);
    }
    set->append(values);
    // Bars stand on 0, so 0 is always inside the vertical range.
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    FitAxis(Axis(chart, Qt::Horizontal), -0.5, std::max(count, 1) - 0.5, 1);
    FitAxis(Axis(chart, Qt::Vertical), lo, hi, 0.25);
  };
  fillBars(impulse_, charts_[2], ComputeImpulse(applied, buffer));
  fillBars(step_, charts_[3], ComputeStep(applied, buffer));
}

}  // namespace lab
