#include "lab/workbench/chart_pages.h"

#include "lab/workbench/chart_cursor.h"

#include "platform/palette.h"

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QTimer>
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
  // Plain numbers up to nine whole digits and four decimals: students read
  // "1100000" at once, "1.1e+06" and "0.0e+00" not.
  constexpr double kPlainBelow = 1e9;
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

// The previous apply, behind the current curve: pale enough not to be taken
// for it, dark enough to see on both chart backgrounds.
constexpr QColor kPreviousColour(160, 176, 238);
// Marks and the cursor: a colour no curve has.
constexpr QColor kMarkColour(200, 0, 0);
constexpr QColor kCursorColour(96, 96, 96);

// Half the width of a bar, in samples; the previous apply's bars are wider,
// so they show on either side of the current ones.
constexpr double kHalfBar = 0.3;
constexpr double kHalfPreviousBar = 0.4;
// The bars are filled in groups of this many: the fill of one polygon costs
// about the square of the bars it spans per line of pixels, so one polygon of
// 90 tall bars took longer to paint than everything else on the page.
constexpr size_t kBarsPerGroup = 10;

// The outline of one bar per sample, along the zero line: filled to the zero
// line (the area's lower series), up or down, it gives the bars in one update
// of the chart.
QList<QPointF> BarOutline(const std::vector<ChartSample>& samples, double halfBar) {
  QList<QPointF> outline;
  outline.reserve(4 * static_cast<qsizetype>(samples.size()));
  for (const ChartSample& s : samples) {
    outline.append(QPointF(s.argument - halfBar, 0));
    outline.append(QPointF(s.argument - halfBar, s.value));
    outline.append(QPointF(s.argument + halfBar, s.value));
    outline.append(QPointF(s.argument + halfBar, 0));
  }
  return outline;
}

// The line through the samples; on the linear scale it joins the
// neighbours of a point with K = 0.
QList<QPointF> Line(const std::vector<ChartSample>& samples, bool decibels) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(samples.size()));
  for (const ChartSample& s : samples)
    if (!s.noTransmission || decibels) points.append(QPointF(s.argument, s.value));
  return points;
}

// The samples of a chart from computed values: the amplitude leaves out
// its infinite points (−1); its zeros are kept for the read-out and the
// copies, marked, and on the floor in decibels.
std::vector<ChartSample> SamplesOf(int chart, const std::vector<float>& values, bool decibels) {
  std::vector<ChartSample> samples;
  samples.reserve(values.size());
  for (int a = 0; a < static_cast<int>(values.size()); ++a) {
    const float v = values[a];
    if (chart == 0) {
      if (v < 0) continue;
      samples.push_back({a, decibels ? AmplitudeDecibels(v) : v, v == 0});
    } else {
      samples.push_back({a, v});
    }
  }
  return samples;
}

// A pair of (line, area) series ready for a chart: an area with its outline
// and zero line owned by it.
QAreaSeries* MakeBars(const QColor& colour) {
  auto* outline = new QLineSeries;
  // Without a lower series an area is filled down to the bottom of the
  // plot, which would hide every bar below zero in one block.
  auto* zero = new QLineSeries;
  auto* area = new QAreaSeries(outline, zero);
  outline->setParent(area);  // an area series does not own its outline
  zero->setParent(area);
  area->setColor(colour);
  area->setBorderColor(colour);
  area->setPen(QPen(colour, 1));
  return area;
}

void SetBars(QAreaSeries* area, const std::vector<ChartSample>& samples, double halfBar) {
  QList<QPointF> line;
  if (!samples.empty())
    line = {QPointF(samples.front().argument - halfBar, 0), QPointF(samples.back().argument + halfBar, 0)};
  area->lowerSeries()->replace(line);
  area->upperSeries()->replace(BarOutline(samples, halfBar));
}

// One group of bars, samples [first, last), drawn as the whole row would be:
// after the first group an outline starts at the right edge of the bar
// before, so the zero line runs on between the groups.
void SetBarGroup(QAreaSeries* area, const std::vector<ChartSample>& samples, size_t first, size_t last) {
  QList<QPointF> outline, line;
  if (first < last) {
    const double start = samples[first].argument - (first > 0 ? 1 - kHalfBar : kHalfBar);
    if (first > 0) outline.append(QPointF(start, 0));
    outline.append(BarOutline(std::vector<ChartSample>(samples.begin() + first, samples.begin() + last), kHalfBar));
    line = {QPointF(start, 0), QPointF(samples[last - 1].argument + kHalfBar, 0)};
  }
  area->lowerSeries()->replace(line);
  area->upperSeries()->replace(outline);
}

// A text on a light box, over the plot.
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
  label->setPos(kPadding, kPadding - 1);
  const QRectF bounds = label->boundingRect();
  box->setRect(0, 0, bounds.width() + 2 * kPadding, bounds.height() + 2 * kPadding - 2);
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
    Chart& c = charts_[i];
    c.page = pages_[i];
    c.chart = MakeChart(pages_[i], looks[i]);
    c.view = pages_[i]->findChild<QChartView*>();
    pages_[i]->installEventFilter(this);
    c.viewport = c.view->viewport();
    c.viewport->setMouseTracking(true);
    c.viewport->installEventFilter(this);
    connect(c.chart, &QChart::plotAreaChanged, this, [this, i] {
      PlaceMarksBox(i);
      HideReadout(i);
    });
  }
  amplitude_ = new QLineSeries;
  phase_ = new QLineSeries;
  QLineSeries* lines[2] = {amplitude_, phase_};
  for (int i = 0; i < 2; ++i) {
    lines[i]->setObjectName(QStringLiteral("Series%1").arg(i + 1));
    lines[i]->setPen(SeriesPen());
    lines[i]->setPointsVisible(false);
    charts_[i].chart->addSeries(lines[i]);
    lines[i]->attachAxis(Axis(charts_[i].chart, Qt::Horizontal));
    lines[i]->attachAxis(Axis(charts_[i].chart, Qt::Vertical));
    charts_[i].series = lines[i];
    charts_[i].plotted = lines[i];
  }
  QAreaSeries** bars[2] = {&impulse_, &step_};
  for (int i = 0; i < 2; ++i) {
    // The row of bars as data; the groups of bars beside it draw it.
    QAreaSeries* area = MakeBars(platform::palette::kBlue);
    area->setBrush(Qt::NoBrush);
    area->setPen(Qt::NoPen);
    area->setObjectName(QStringLiteral("Series%1").arg(i + 3));
    QChart* chart = charts_[i + 2].chart;
    chart->addSeries(area);
    area->attachAxis(Axis(chart, Qt::Horizontal));
    area->attachAxis(Axis(chart, Qt::Vertical));
    *bars[i] = area;
    charts_[i + 2].series = area->upperSeries();
    charts_[i + 2].plotted = area;
  }

  previousAction_ = new QAction(QStringLiteral("Показывать предыдущий вариант"), this);
  previousAction_->setObjectName(QStringLiteral("PreviousAction"));
  previousAction_->setCheckable(true);
  connect(previousAction_, &QAction::toggled, this, &ChartPages::SetPreviousShown);
  decibelAction_ = new QAction(QStringLiteral("Амплитуда в децибелах"), this);
  decibelAction_->setObjectName(QStringLiteral("DecibelAction"));
  decibelAction_->setCheckable(true);
  connect(decibelAction_, &QAction::toggled, this, &ChartPages::SetDecibels);
  copyAllAction_ = new QAction(QStringLiteral("Копировать все четыре графика"), this);
  copyAllAction_->setObjectName(QStringLiteral("CopyAllChartsAction"));
  connect(copyAllAction_, &QAction::triggered, this, &ChartPages::CopyAllCharts);
  copyCoefficientsAction_ = new QAction(QStringLiteral("Копировать коэффициенты"), this);
  copyCoefficientsAction_->setObjectName(QStringLiteral("CopyCoefficientsAction"));
  connect(copyCoefficientsAction_, &QAction::triggered, this, &ChartPages::CopyCoefficients);
  for (int i = 0; i < 4; ++i) AddMenu(i);
}

ChartPages::~ChartPages() = default;

void ChartPages::AddMenu(int i) {
  QChartView* view = charts_[i].view;
  auto separator = [view] {
    auto* line = new QAction(view);
    line->setSeparator(true);
    view->addAction(line);
  };
  if (i != 1) {
    auto* marks = new QAction(QStringLiteral("Отметки"), view);
    marks->setObjectName(QStringLiteral("ChartMarksAction"));
    marks->setCheckable(true);
    connect(marks, &QAction::toggled, this, [this, i](bool on) { SetMarksShown(i, on); });
    view->addAction(marks);
  }
  if (i == 0) view->addAction(decibelAction_);
  view->addAction(previousAction_);
  separator();
  // The copy shortcuts reach only the visible chart: the other pages' views
  // are hidden, and a hidden widget's shortcuts are off.
  auto* copyChart = new QAction(QStringLiteral("Копировать рисунок"), view);
  copyChart->setObjectName(QStringLiteral("CopyChartAction"));
  copyChart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(copyChart, &QAction::triggered, this, [this, i] { CopyChart(i); });
  view->addAction(copyChart);
  auto* copyData = new QAction(QStringLiteral("Копировать данные"), view);
  copyData->setObjectName(QStringLiteral("CopyDataAction"));
  copyData->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(copyData, &QAction::triggered, this, [this, i] { CopyData(i); });
  view->addAction(copyData);
  view->addAction(copyAllAction_);
  view->addAction(copyCoefficientsAction_);
}

QList<qreal> ChartPages::BarValues(const QAreaSeries* series) {
  QList<qreal> values;
  const QList<QPointF> outline = series->upperSeries()->points();
  for (qsizetype i = 1; i < outline.size(); i += 4) values.append(outline[i].y());
  return values;
}

bool ChartPages::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 4; ++i) {
    Chart& c = charts_[i];
    if (watched == c.page) {
      if (event->type() == QEvent::Show) Shown(i);
      if (event->type() == QEvent::Hide) HideReadout(i);
    } else if (watched == c.viewport) {
      if (event->type() == QEvent::MouseMove)
        ShowReadout(i, static_cast<QMouseEvent*>(event)->position().toPoint().x());
      else if (event->type() == QEvent::Leave)
        HideReadout(i);
      else if (event->type() == QEvent::ContextMenu) {
        // The view leaves a right click to its scene, which has no menu.
        QMenu menu;
        menu.addActions(c.view->actions());
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      }
    }
  }
  return false;
}

void ChartPages::Shown(int chart) {
  if (!charts_[chart].pending) return;
  charts_[chart].pending = false;
  LayOut(chart);
}

void ChartPages::Refresh(int chart) {
  Chart& c = charts_[chart];
  if (c.values.empty()) return;
  c.pending = true;
  if (c.page->isVisible()) Shown(chart);
}

void ChartPages::LayOut(int chart) {
  Chart& c = charts_[chart];
  HideReadout(chart);
  const bool decibels = chart == 0 && decibels_;
  c.samples = SamplesOf(chart, c.values, decibels);
  // Every series gets its points before the axes are fitted: a series added
  // or filled later would not move the axes, but one added after the fit
  // would reset them to its own data.
  const std::vector<ChartSample> previous = LayOutPrevious(chart);
  LayOutMarks(chart);
  const bool bars = chart >= 2;
  if (bars) {
    SetBars(chart == 2 ? impulse_ : step_, c.samples, kHalfBar);
    const size_t groups = (c.samples.size() + kBarsPerGroup - 1) / kBarsPerGroup;
    if (c.barGroups.size() < groups) {
      while (c.barGroups.size() < groups) c.barGroups.push_back(MakeBars(platform::palette::kBlue));
      Restack(chart);
    }
    for (size_t g = 0; g < c.barGroups.size(); ++g)
      SetBarGroup(c.barGroups[g], c.samples, std::min(g * kBarsPerGroup, c.samples.size()),
                  std::min((g + 1) * kBarsPerGroup, c.samples.size()));
  } else
    c.series->replace(Line(c.samples, decibels));

  // The values span the current curve alone: a previous apply that grew
  // without bound would flatten it to a line at 0. The previous curve is
  // clipped to them; along n both rows of bars show, at most 90 samples.
  double xLow = 0, xHigh = kFrequencyPoints - 1, xStep = 30;
  if (bars) {
    xLow = -0.5;
    xHigh = std::max<int>(static_cast<int>(std::max(c.samples.size(), previous.size())), 1) - 0.5;
    xStep = 1;
  }
  // The amplitude starts at 0 whatever the data, bars stand on 0: 0 is in
  // the range. The phase and the decibels span their data alone.
  double yLow = 0, yHigh = 0;
  if (chart == 1 || decibels) {
    if (!c.samples.empty()) yLow = yHigh = c.samples.front().value;
  }
  for (const ChartSample& s : c.samples) {
    yLow = std::min(yLow, s.value);
    yHigh = std::max(yHigh, s.value);
  }
  // A flat decibel curve (b = 0 lies on the floor) gets a span of its own,
  // so that its axis has more than one label to read the level by.
  constexpr double kLeastDecibelSpan = 20;
  if (decibels && yHigh - yLow < kLeastDecibelSpan) {
    const double middle = std::max((yLow + yHigh) / 2, kDecibelFloor + kLeastDecibelSpan / 2);
    yLow = middle - kLeastDecibelSpan / 2;
    yHigh = middle + kLeastDecibelSpan / 2;
  }
  // The exact maximum may lie between the drawn degrees, above the curve:
  // its dot stays in sight, wholly.
  if (chart == 0 && c.marksShown && marks_.amplitude && !marks_.amplitude->Infinite()) {
    const double peak = decibels ? AmplitudeDecibels(marks_.amplitude->kMax) + 1 : marks_.amplitude->kMax * 1.04;
    yHigh = std::max(yHigh, peak);
  }
  // The line at s(∞) stays in sight once the response has settled.
  if (chart == 3 && c.marksShown && marks_.step.end == StepEnd::Settles && marks_.step.proven) {
    yLow = std::min(yLow, marks_.step.final);
    yHigh = std::max(yHigh, marks_.step.final);
  }
  FitAxis(Axis(c.chart, Qt::Horizontal), xLow, xHigh, xStep);
  FitAxis(Axis(c.chart, Qt::Vertical), yLow, yHigh, decibels ? 5 : 0.25, chart == 0 && !decibels);
  PlaceMarksBox(chart);
}

// The chart draws its series in the order they were added: the previous
// apply behind, the current curve, the marks on top. A series made later is
// put in its place by adding them all anew.
void ChartPages::Restack(int chart) {
  Chart& c = charts_[chart];
  QList<QAbstractSeries*> order;
  if (c.previousBars)
    order.append(c.previousBars);
  else if (c.previous)
    order.append(c.previous);
  order.append(c.plotted);
  for (QAreaSeries* group : c.barGroups) order.append(group);
  if (c.markLine) order << c.markLine << c.markPoint;
  for (QAbstractSeries* s : c.chart->series()) c.chart->removeSeries(s);
  for (QAbstractSeries* s : order) {
    c.chart->addSeries(s);
    s->attachAxis(Axis(c.chart, Qt::Horizontal));
    s->attachAxis(Axis(c.chart, Qt::Vertical));
  }
}

// The series of the previous apply go behind the current ones.
std::vector<ChartSample> ChartPages::LayOutPrevious(int chart) {
  Chart& c = charts_[chart];
  const bool shown = previousShown_ && c.hasPrevious;
  if (!shown && !c.previous) return {};
  if (!c.previous) {
    if (chart >= 2) {
      c.previousBars = MakeBars(kPreviousColour);
      c.previous = c.previousBars->upperSeries();
    } else {
      auto* line = new QLineSeries;
      line->setPen(QPen(kPreviousColour, 2));
      c.previous = line;
    }
    c.previous->setObjectName(QStringLiteral("PreviousSeries%1").arg(chart + 1));
    Restack(chart);
  }
  std::vector<ChartSample> samples;
  if (shown) samples = SamplesOf(chart, c.previousValues, chart == 0 && decibels_);
  if (c.previousBars)
    SetBars(c.previousBars, samples, kHalfPreviousBar);
  else
    c.previous->replace(Line(samples, chart == 0 && decibels_));
  return samples;
}

void ChartPages::LayOutMarks(int chart) {
  Chart& c = charts_[chart];
  c.marksText.clear();
  const bool shown = c.marksShown && !c.values.empty();
  if (shown) {
    if (chart == 0) {
      if (marks_.amplitude) c.marksText = QString::fromStdString(AmplitudeMarksText(*marks_.amplitude));
    } else if (chart == 2) {
      c.marksText = QString::fromStdString(ImpulseMarksText(marks_.impulse));
    } else if (chart == 3) {
      c.marksText = QString::fromStdString(StepMarksText(marks_.step));
    }
  }
  // The lines of the marks: the band's outline at Kmax/√2 down to the axis,
  // with a dot on the maximum, or an upright line where K → ∞; s(∞) across
  // the step chart.
  QList<QPointF> line, point;
  if (shown && chart == 0 && marks_.amplitude) {
    const AmplitudeMarks& marks = *marks_.amplitude;
    const bool db = decibels_;
    auto level = [db](double k) { return db ? AmplitudeDecibels(k) : k; };
    double bottom = db ? kDecibelFloor : 0, top = bottom;
    if (!c.samples.empty()) {
      if (db) bottom = c.samples.front().value;
      for (const ChartSample& s : c.samples) {
        bottom = std::min(bottom, s.value);
        top = std::max(top, s.value);
      }
    }
    if (marks.Infinite()) {
      for (double at : marks.infiniteAt) line << QPointF(at, bottom) << QPointF(at, top) << QPointF(at, bottom);
    } else {
      const double threshold = level(marks.kMax * static_cast<double>(kBandShare));
      line = {QPointF(marks.bandLow, bottom), QPointF(marks.bandLow, threshold), QPointF(marks.bandHigh, threshold),
              QPointF(marks.bandHigh, bottom)};
      point = {QPointF(marks.maxDegree, level(marks.kMax))};
    }
  } else if (shown && chart == 3 && (marks_.step.end == StepEnd::Settles || marks_.step.end == StepEnd::ZeroFinal)) {
    const double count = static_cast<double>(c.values.size());
    line = {QPointF(-0.5, marks_.step.final), QPointF(count - 0.5, marks_.step.final)};
  }
  if ((!line.isEmpty() || !point.isEmpty()) && !c.markLine) {
    c.markLine = new QLineSeries;
    c.markLine->setObjectName(QStringLiteral("MarkLine%1").arg(chart + 1));
    c.markLine->setPen(QPen(kMarkColour, 1, Qt::DashLine));
    c.markPoint = new QScatterSeries;
    c.markPoint->setObjectName(QStringLiteral("MarkPoint%1").arg(chart + 1));
    c.markPoint->setColor(kMarkColour);
    c.markPoint->setBorderColor(kMarkColour);
    c.markPoint->setMarkerSize(8);
    Restack(chart);
  }
  if (c.markLine) {
    c.markLine->replace(line);
    c.markPoint->replace(point);
  }
  if (!c.marksText.isEmpty() && !c.marksLabel) c.marksLabel = MakeLabel(c.view->scene(), c.marksBox, 10);
  if (c.marksLabel) {
    SetLabel(c.marksBox, c.marksLabel, c.marksText);
    c.marksBox->setVisible(!c.marksText.isEmpty());
  }
}

// The marks' text goes where it hides the least of the curve: into a corner
// of the plot or the middle of its top or bottom edge.
void ChartPages::PlaceMarksBox(int chart) {
  Chart& c = charts_[chart];
  if (!c.marksBox || !c.marksBox->isVisible()) return;
  constexpr qreal kInset = 6;
  const QRectF plot = c.chart->plotArea().translated(c.chart->pos());
  const QSizeF size = c.marksBox->rect().size();
  const qreal right = plot.right() - kInset - size.width(), left = plot.left() + kInset;
  const qreal middle = plot.center().x() - size.width() / 2;
  const qreal top = plot.top() + kInset, bottom = plot.bottom() - kInset - size.height();
  const QPointF places[6] = {{right, top},    {left, top},    {middle, top},
                             {right, bottom}, {left, bottom}, {middle, bottom}};
  auto at = [&c](double argument, double value) {
    return c.chart->mapToPosition(QPointF(argument, value), c.plotted) + c.chart->pos();
  };
  // What the curve covers: the span between neighbouring points of a line,
  // the whole of a bar.
  std::vector<QRectF> covered;
  covered.reserve(c.samples.size());
  for (size_t k = 0; k < c.samples.size(); ++k) {
    const ChartSample& s = c.samples[k];
    if (chart >= 2)
      covered.push_back(QRectF(at(s.argument - kHalfBar, s.value), at(s.argument + kHalfBar, 0)).normalized());
    else if (k + 1 < c.samples.size())
      covered.push_back(QRectF(at(s.argument, s.value), at(c.samples[k + 1].argument, c.samples[k + 1].value))
                            .normalized()
                            .adjusted(-1, -1, 1, 1));
  }
  int best = 0, fewest = -1;
  for (int k = 0; k < 6; ++k) {
    const QRectF area(places[k], size);
    int hidden = 0;
    for (const QRectF& r : covered) hidden += area.intersects(r);
    if (fewest < 0 || hidden < fewest) {
      fewest = hidden;
      best = k;
    }
  }
  c.marksBox->setPos(places[best].toPoint());
}

void ChartPages::SetMarksShown(int chart, bool shown) {
  if (chart == 1) return;
  Chart& c = charts_[chart];
  if (auto* action = c.view->findChild<QAction*>(QStringLiteral("ChartMarksAction"))) action->setChecked(shown);
  if (c.marksShown == shown) return;
  c.marksShown = shown;
  Refresh(chart);
}

void ChartPages::SetDecibels(bool on) {
  decibelAction_->setChecked(on);
  if (decibels_ == on) return;
  decibels_ = on;
  Axis(charts_[0].chart, Qt::Vertical)->setTitleText(on ? QStringLiteral("K(wT), дБ") : QStringLiteral("K(wT)"));
  Refresh(0);
}

void ChartPages::SetPreviousShown(bool shown) {
  previousAction_->setChecked(shown);
  if (previousShown_ == shown) return;
  previousShown_ = shown;
  for (int i = 0; i < 4; ++i) Refresh(i);
}

QLineSeries* ChartPages::PreviousLine(int chart) {
  Shown(chart);
  return qobject_cast<QLineSeries*>(charts_[chart].previous);
}

QString ChartPages::MarksText(int chart) const { return charts_[chart].marksText; }

QRectF ChartPages::MarksBoxRect(int chart) const {
  const Chart& c = charts_[chart];
  if (!c.marksBox || !c.marksBox->isVisible()) return {};
  return c.view->mapFromScene(c.marksBox->sceneBoundingRect()).boundingRect();
}

// --- The read-out under the mouse -----------------------------------------

bool ChartPages::ShowReadout(int chart, int viewportX) {
  Chart& c = charts_[chart];
  Shown(chart);
  if (c.samples.empty()) {
    HideReadout(chart);
    return false;
  }
  if (!c.cursor) c.cursor = new ChartCursor(c.view);
  const QRectF plot = c.chart->plotArea().translated(c.chart->pos());
  const double sceneX = c.view->mapToScene(QPoint(viewportX, 0)).x();
  const double x = c.chart->mapToValue(QPointF(sceneX, plot.center().y()) - c.chart->pos(), c.plotted).x();
  // The nearest sample by its argument; a tie goes to the lower one.
  auto next = std::lower_bound(c.samples.begin(), c.samples.end(), x,
                               [](const ChartSample& s, double at) { return s.argument < at; });
  if (next == c.samples.end() || (next != c.samples.begin() && x - std::prev(next)->argument <= next->argument - x))
    --next;
  const int index = static_cast<int>(next - c.samples.begin());
  if (index == c.readoutIndex) return true;
  c.readoutIndex = index;
  const QPointF at = c.chart->mapToPosition(QPointF(next->argument, next->value), c.plotted) + c.chart->pos();
  const QRectF plotInView(c.view->mapFromScene(plot.topLeft()), plot.size());
  const QString text = ReadoutText(chart);
  c.cursor->Place(c.view->mapFromScene(at).x(), plotInView, QPointF(c.view->mapFromScene(at)), text,
                  MarksBoxRect(chart));
  emit readoutChanged(text);
  return true;
}

void ChartPages::HideReadout(int chart) {
  Chart& c = charts_[chart];
  if (c.readoutIndex < 0) return;
  c.readoutIndex = -1;
  c.cursor->hide();
  emit readoutChanged(QString());
}

QString ChartPages::ReadoutText(int chart) const {
  const Chart& c = charts_[chart];
  if (c.readoutIndex < 0) return {};
  return QString::fromStdString(
      ChartReadout(static_cast<ChartKind>(chart), c.samples[c.readoutIndex], chart == 0 && decibels_));
}

// --- Copies ----------------------------------------------------------------

QImage ChartPages::ChartImage(int chart, qreal scale) {
  Shown(chart);
  Chart& c = charts_[chart];
  // A chart has the size of its view. Every page has the size of the one
  // shown, so a chart whose page never came up is fitted to that size first,
  // as its view will do when it shows.
  for (const Chart& other : charts_)
    if (other.page->isVisible() && c.chart->size().toSize() != other.view->size()) {
      c.chart->resize(other.view->size());
      c.view->setSceneRect(c.chart->geometry());
    }
  const QSize size = c.chart->size().toSize();
  if (c.chart->layout()) c.chart->layout()->activate();
  QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(platform::palette::kWhite);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    c.view->scene()->render(&painter, QRectF(QPointF(), size), QRectF(c.chart->pos(), size));
  }
  return image;
}

QString ChartPages::DataText(int chart) {
  const std::vector<ChartSample>& samples = Samples(chart);
  return QString::fromStdString(ChartDataText(static_cast<ChartKind>(chart), samples, chart == 0 && decibels_,
                                              QLocale().decimalPoint().toStdString(),
                                              charts_[chart].marksText.toStdString()));
}

QImage ChartPages::AllChartsImage(qreal scale) {
  std::array<QImage, 4> images;
  for (int i = 0; i < 4; ++i) images[i] = ChartImage(i, scale);
  const QSize cell = images[0].deviceIndependentSize().toSize();
  const QString caption = coefficientText_ ? coefficientText_() : QString();
  QFont font = charts_[0].chart->titleFont();
  font.setBold(false);
  const int captionHeight = caption.isEmpty() ? 0 : QFontMetrics(font).height() + 12;
  QImage image(QSize(2 * cell.width(), 2 * cell.height() + captionHeight) * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(platform::palette::kWhite);
  QPainter painter(&image);
  for (int i = 0; i < 4; ++i) painter.drawImage(QPointF((i % 2) * cell.width(), (i / 2) * cell.height()), images[i]);
  if (!caption.isEmpty()) {
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(platform::palette::kBlack);
    painter.drawText(QRectF(0, 2 * cell.height(), 2 * cell.width(), captionHeight), Qt::AlignCenter, caption);
  }
  return image;
}

void ChartPages::CopyChart(int chart) { QGuiApplication::clipboard()->setImage(ChartImage(chart)); }

void ChartPages::CopyData(int chart) { QGuiApplication::clipboard()->setText(DataText(chart)); }

void ChartPages::CopyAllCharts() { QGuiApplication::clipboard()->setImage(AllChartsImage()); }

QString ChartPages::CoefficientsText() const { return QString::fromStdString(CoefficientsForTools(applied_)); }

void ChartPages::CopyCoefficients() { QGuiApplication::clipboard()->setText(CoefficientsText()); }

void ChartPages::Fill(const FilterCoefficients& applied, ResponseBuffer& buffer) {
  // The values of the last apply become the previous ones.
  auto take = [this, &buffer](int chart, int count) {
    Chart& c = charts_[chart];
    c.hasPrevious = !c.values.empty();
    c.previousValues = std::move(c.values);
    c.values.assign(buffer.begin(), buffer.begin() + count);
    c.pending = true;
  };
  ComputeAmplitude(applied, buffer);
  take(0, kFrequencyPoints);
  ComputePhase(applied, buffer);
  take(1, kFrequencyPoints);
  // Time responses as bars at n = 0 .. count − 1.
  const int impulseCount = ComputeImpulse(applied, buffer);
  marks_.impulse = MarkImpulse(buffer, impulseCount);
  take(2, impulseCount);
  const int stepCount = ComputeStep(applied, buffer);
  take(3, stepCount);
  applied_ = applied;
  marks_.amplitude = MarkAmplitude(applied);
  marks_.step = MarkStep(applied, stepCount);
  for (int i = 0; i < 4; ++i)
    if (pages_[i]->isVisible()) Shown(i);
  QTimer::singleShot(0, this, &ChartPages::LayOutHiddenPages);
}

void ChartPages::LayOutHiddenPages() {
  for (int i = 0; i < 4; ++i)
    if (charts_[i].pending) {
      Shown(i);
      QTimer::singleShot(0, this, &ChartPages::LayOutHiddenPages);
      return;
    }
}

}  // namespace lab
