#include "lab/workbench/chart_pages.h"

#include "platform/palette.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPen>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lab {

double AxisStep(double range, double desired, int maxLabels) {
  if (!(range > 0) || !std::isfinite(range) || desired <= 0) return desired;
  double step = desired;
  // From the desired step by ×2, ×2, ×2.5, ...: 0.25, 0.5, 1, 2.5, 5, 10 ...
  static const double kFactors[] = {2.0, 2.0, 2.5};
  for (int i = 0; range / step > maxLabels && i < 4000; ++i) step *= kFactors[i % 3];
  return step;
}

namespace {

// The fewest decimals (up to `most`) that write `value` exactly enough.
int DecimalsOf(double value, int most) {
  for (int d = 0; d < most; ++d) {
    const double scaled = value * std::pow(10.0, d);
    if (std::fabs(scaled - std::nearbyint(scaled)) <= 1e-9 * std::max(1.0, std::fabs(scaled))) return d;
  }
  return most;
}

}  // namespace

QString AxisLabelFormat(double low, double high, double step) {
  // Plain numbers up to six whole digits and four decimals read at a glance.
  constexpr double kPlainBelow = 1e6;
  constexpr int kPlainDecimals = 4;
  constexpr int kMostDecimals = 6;
  std::vector<double> labels;
  if (step > 0 && std::isfinite(low) && std::isfinite(high) && (high - low) / step < 1000) {
    const double slack = step * 1e-9;
    for (double k = std::ceil((low - slack) / step); k * step <= high + slack; ++k) labels.push_back(k * step);
  }
  if (labels.empty()) labels = {low, high};
  double largest = 0;
  int fixedDecimals = 0;
  for (double v : labels) {
    largest = std::max(largest, std::fabs(v));
    fixedDecimals = std::max(fixedDecimals, DecimalsOf(v, kMostDecimals + 1));
  }
  if (largest < kPlainBelow && fixedDecimals <= kPlainDecimals) return QStringLiteral("%.%1f").arg(fixedDecimals);
  int mantissaDecimals = 0;
  for (double v : labels) {
    if (v == 0 || !std::isfinite(v)) continue;
    const double mantissa = v / std::pow(10.0, std::floor(std::log10(std::fabs(v))));
    mantissaDecimals = std::max(mantissaDecimals, DecimalsOf(mantissa, kMostDecimals));
  }
  return QStringLiteral("%.%1e").arg(mantissaDecimals);
}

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
  axis->setGridLinePen(QPen(platform::palette::kSilver, 1, Qt::SolidLine));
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
  // Charts redraw as a whole; a spatial index of their items only costs time
  // on every refill.
  view->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  return chart;
}

QValueAxis* Axis(QChart* chart, Qt::Orientation orientation) {
  return static_cast<QValueAxis*>(chart->axes(orientation).first());
}

// Sets an axis to the data's range with its label step and format. Without
// a span of data the range opens by 1 on either side, or upwards only where
// the low end is fixed.
void FitAxis(QValueAxis* axis, double low, double high, double desiredStep, bool lowFixed = false) {
  if (!(low < high)) {
    if (!lowFixed) low -= 1;
    high = low + (lowFixed ? 1 : 2);
  }
  // Never let the old step meet the new range: a small step over a wide
  // range would lay out millions of labels in between.
  const double step = AxisStep(high - low, desiredStep);
  if (step >= axis->tickInterval()) {
    axis->setTickInterval(step);
    axis->setRange(low, high);
  } else {
    axis->setRange(low, high);
    axis->setTickInterval(step);
  }
  axis->setLabelFormat(AxisLabelFormat(low, high, step));
}

QPen SeriesPen() { return QPen(platform::palette::kBlue, 2); }

// Half the width of a bar, in samples.
constexpr double kHalfBar = 0.3;

// The outline of one bar per sample, along the zero line: filled to the zero
// line (the area's lower series), up or down, it gives the bars in one update
// of the chart.
QList<QPointF> BarOutline(const ResponseBuffer& buffer, int count) {
  QList<QPointF> outline;
  outline.reserve(4 * count);
  for (int n = 0; n < count; ++n) {
    outline.append(QPointF(n - kHalfBar, 0));
    outline.append(QPointF(n - kHalfBar, buffer[n]));
    outline.append(QPointF(n + kHalfBar, buffer[n]));
    outline.append(QPointF(n + kHalfBar, 0));
  }
  return outline;
}

}  // namespace

ChartPages::ChartPages() {
  const ChartLook looks[4] = {
      {"TabSheet4", "Chart1", QStringLiteral("Амплитудно-частотная характеристика"), QStringLiteral("wT"),
       QStringLiteral("K(wT)"), platform::palette::kInfoYellow, 30},
      {"TabSheet5", "Chart2", QStringLiteral("Фазо-частотная характеристика"), QStringLiteral("wT"),
       QStringLiteral("F(wT)"), platform::palette::kInfoYellow, 30},
      {"TabSheet6", "Chart3", QStringLiteral("Импульсная характеристика"), QStringLiteral("nT"),
       QStringLiteral("G(nT)"), platform::palette::kCream, 0},
      {"TabSheet7", "Chart4", QStringLiteral("Переходная характеристика"), QStringLiteral("nT"),
       QStringLiteral("H(nT)"), platform::palette::kCream, 0},
  };
  for (int i = 0; i < 4; ++i) {
    pages_[i] = new QWidget;
    pages_[i]->setObjectName(QString::fromLatin1(looks[i].page));
    charts_[i] = MakeChart(pages_[i], looks[i]);
    pages_[i]->installEventFilter(this);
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
  QAreaSeries** bars[2] = {&impulse_, &step_};
  for (int i = 0; i < 2; ++i) {
    auto* outline = new QLineSeries;
    // Without a lower series an area is filled down to the bottom of the
    // plot, which would hide every bar below zero in one blue block.
    auto* zero = new QLineSeries;
    auto* area = new QAreaSeries(outline, zero);
    outline->setParent(area);  // an area series does not own its outline
    zero->setParent(area);
    area->setObjectName(QStringLiteral("Series%1").arg(i + 3));
    area->setColor(platform::palette::kBlue);
    area->setBorderColor(platform::palette::kBlue);
    area->setPen(QPen(platform::palette::kBlue, 1));
    charts_[i + 2]->addSeries(area);
    area->attachAxis(Axis(charts_[i + 2], Qt::Horizontal));
    area->attachAxis(Axis(charts_[i + 2], Qt::Vertical));
    *bars[i] = area;
  }
}

QList<qreal> ChartPages::BarValues(const QAreaSeries* series) {
  QList<qreal> values;
  const QList<QPointF> outline = series->upperSeries()->points();
  for (qsizetype i = 1; i < outline.size(); i += 4) values.append(outline[i].y());
  return values;
}

bool ChartPages::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show)
    for (int i = 0; i < 4; ++i)
      if (watched == pages_[i]) Shown(i);
  return false;
}

void ChartPages::Shown(int chart) {
  Curve& curve = curves_[chart];
  if (!curve.pending) return;
  curve.pending = false;
  QXYSeries* series = chart == 0   ? static_cast<QXYSeries*>(amplitude_)
                      : chart == 1 ? static_cast<QXYSeries*>(phase_)
                      : chart == 2 ? impulse_->upperSeries()
                                   : step_->upperSeries();
  if (chart >= 2) {
    QLineSeries* zero = (chart == 2 ? impulse_ : step_)->lowerSeries();
    QList<QPointF> line;
    if (!curve.points.isEmpty()) line = {QPointF(curve.points.front().x(), 0), QPointF(curve.points.back().x(), 0)};
    zero->replace(line);
  }
  series->replace(curve.points);
  FitAxis(Axis(charts_[chart], Qt::Horizontal), curve.xLow, curve.xHigh, curve.xStep);
  // The amplitude axis starts at 0 whatever the data.
  FitAxis(Axis(charts_[chart], Qt::Vertical), curve.yLow, curve.yHigh, curve.yStep, chart == 0);
}

void ChartPages::Fill(const FilterCoefficients& applied, ResponseBuffer& buffer) {
  // Amplitude: no point where it is 0 or the marker −1; the line joins the
  // neighbours. The vertical axis starts at 0.
  ComputeAmplitude(applied, buffer);
  Curve amplitude{.points = {}, .xHigh = kFrequencyPoints - 1, .xStep = 30, .yStep = 0.25, .pending = true};
  amplitude.points.reserve(kFrequencyPoints);
  for (int i = 0; i < kFrequencyPoints; ++i)
    if (buffer[i] > 0) {
      amplitude.points.append(QPointF(i, buffer[i]));
      amplitude.yHigh = std::max<double>(amplitude.yHigh, buffer[i]);
    }
  curves_[0] = std::move(amplitude);

  ComputePhase(applied, buffer);
  Curve phase{.points = {},
              .xHigh = kFrequencyPoints - 1,
              .xStep = 30,
              .yLow = buffer[0],
              .yHigh = buffer[0],
              .yStep = 0.25,
              .pending = true};
  phase.points.reserve(kFrequencyPoints);
  for (int i = 0; i < kFrequencyPoints; ++i) {
    phase.points.append(QPointF(i, buffer[i]));
    phase.yLow = std::min<double>(phase.yLow, buffer[i]);
    phase.yHigh = std::max<double>(phase.yHigh, buffer[i]);
  }
  curves_[1] = std::move(phase);

  // Time responses as bars at n = 0 .. count − 1; bars stand on 0, so 0 is
  // always in the vertical range.
  auto bars = [&buffer](int count) {
    Curve curve{BarOutline(buffer, count), -0.5, std::max(count, 1) - 0.5, 1, 0, 0, 0.25, true};
    for (int n = 0; n < count; ++n) {
      curve.yLow = std::min<double>(curve.yLow, buffer[n]);
      curve.yHigh = std::max<double>(curve.yHigh, buffer[n]);
    }
    return curve;
  };
  curves_[2] = bars(ComputeImpulse(applied, buffer));
  curves_[3] = bars(ComputeStep(applied, buffer));

  for (int i = 0; i < 4; ++i)
    if (pages_[i]->isVisible()) Shown(i);
}

}  // namespace lab
