#include "lab/workbench/chart_pages.h"

#include "lab/workbench/chart_cursor.h"
#include "lab/workbench/chart_layout.h"

#include "platform/palette.h"

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <vector>

namespace lab {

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

// Sets an axis to a span, never letting the old step meet the new range: a
// small step over a wide range would lay out millions of labels in between.
void FitAxis(QValueAxis* axis, const AxisSpan& span) {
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

// The previous apply, behind the current curve: pale enough not to be taken
// for it, dark enough to see on both chart backgrounds.
constexpr QColor kPreviousColour(160, 176, 238);
// Marks and the cursor: a colour no curve has.
constexpr QColor kMarkColour(200, 0, 0);
constexpr QColor kCursorColour(96, 96, 96);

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
    ChartState& c = charts_[i];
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
  for (Chart kind : kCharts) {
    const int i = static_cast<int>(IndexOf(kind));
    ChartState& c = charts_[i];
    if (TraitsOf(kind).bars) {
      // The row of bars as data; the groups of bars beside it draw it.
      QAreaSeries* area = MakeBars(platform::palette::kBlue);
      area->setBrush(Qt::NoBrush);
      area->setPen(Qt::NoPen);
      c.series = area->upperSeries();
      c.plotted = area;
    } else {
      auto* line = new QLineSeries;
      line->setPen(SeriesPen());
      line->setPointsVisible(false);
      c.series = line;
      c.plotted = line;
    }
    c.plotted->setObjectName(QStringLiteral("Series%1").arg(i + 1));
    c.chart->addSeries(c.plotted);
    c.plotted->attachAxis(Axis(c.chart, Qt::Horizontal));
    c.plotted->attachAxis(Axis(c.chart, Qt::Vertical));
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
  if (TraitsOf(ChartAt(i)).marks) {
    auto* marks = new QAction(QStringLiteral("Отметки"), view);
    marks->setObjectName(QStringLiteral("ChartMarksAction"));
    marks->setCheckable(true);
    connect(marks, &QAction::toggled, this, [this, i](bool on) { SetMarksShown(i, on); });
    view->addAction(marks);
  }
  if (TraitsOf(ChartAt(i)).decibels) view->addAction(decibelAction_);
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
    ChartState& c = charts_[i];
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

QLineSeries* ChartPages::Series1() { return Shown(0), qobject_cast<QLineSeries*>(charts_[0].plotted); }
QLineSeries* ChartPages::Series2() { return Shown(1), qobject_cast<QLineSeries*>(charts_[1].plotted); }
QAreaSeries* ChartPages::Series3() { return Shown(2), qobject_cast<QAreaSeries*>(charts_[2].plotted); }
QAreaSeries* ChartPages::Series4() { return Shown(3), qobject_cast<QAreaSeries*>(charts_[3].plotted); }

std::span<const float> ChartPages::Values(int chart) const {
  return applied_ ? applied_->Values(ChartAt(chart)) : std::span<const float>();
}

bool ChartPages::DecibelsOn(int chart) const { return decibels_ && TraitsOf(ChartAt(chart)).decibels; }

void ChartPages::Shown(int chart) {
  if (!charts_[chart].pending) return;
  charts_[chart].pending = false;
  LayOut(chart);
}

void ChartPages::Refresh(int chart) {
  ChartState& c = charts_[chart];
  if (Values(chart).empty()) return;
  c.pending = true;
  if (c.page->isVisible()) Shown(chart);
}

void ChartPages::LayOut(int chart) {
  ChartState& c = charts_[chart];
  const Chart kind = ChartAt(chart);
  HideReadout(chart);
  const bool decibels = DecibelsOn(chart);
  c.samples = ChartSamples(kind, Values(chart), decibels);
  // Every series gets its points before the axes are fitted: a series added
  // or filled later would not move the axes, but one added after the fit
  // would reset them to its own data.
  const std::vector<ChartSample> previous = LayOutPrevious(chart);
  LayOutMarks(chart);
  if (TraitsOf(kind).bars) {
    SetBars(static_cast<QAreaSeries*>(c.plotted), c.samples, kHalfBar);
    const size_t groups = BarGroupCount(c.samples.size());
    if (c.barGroups.size() < groups) {
      while (c.barGroups.size() < groups) c.barGroups.push_back(MakeBars(platform::palette::kBlue));
      Restack(chart);
    }
    for (size_t g = 0; g < c.barGroups.size(); ++g)
      SetBarGroup(c.barGroups[g], c.samples, std::min(g * kBarsPerGroup, c.samples.size()),
                  std::min((g + 1) * kBarsPerGroup, c.samples.size()));
  } else
    c.series->replace(Line(c.samples, decibels));
  const ChartAxes axes =
      FitChartAxes(kind, c.samples, previous.size(), decibels, c.marksShown ? &applied_->Marks() : nullptr);
  FitAxis(Axis(c.chart, Qt::Horizontal), axes.x);
  FitAxis(Axis(c.chart, Qt::Vertical), axes.y);
  PlaceMarksBox(chart);
}

// The chart draws its series in the order they were added: the previous
// apply behind, the current curve, the marks on top. A series made later is
// put in its place by adding them all anew.
void ChartPages::Restack(int chart) {
  ChartState& c = charts_[chart];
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
  ChartState& c = charts_[chart];
  const std::span<const float> values = applied_->PreviousValues(ChartAt(chart));
  const bool shown = previousShown_ && !values.empty();
  if (!shown && !c.previous) return {};
  if (!c.previous) {
    if (TraitsOf(ChartAt(chart)).bars) {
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
  if (shown) samples = ChartSamples(ChartAt(chart), values, DecibelsOn(chart));
  if (c.previousBars)
    SetBars(c.previousBars, samples, kHalfPreviousBar);
  else
    c.previous->replace(Line(samples, DecibelsOn(chart)));
  return samples;
}

void ChartPages::LayOutMarks(int chart) {
  ChartState& c = charts_[chart];
  c.marksText.clear();
  const bool shown = c.marksShown && !Values(chart).empty();
  MarkLines lines;
  if (shown) {
    const FilterMarks& marks = applied_->Marks();
    switch (ChartAt(chart)) {
      case Chart::Amplitude:
        if (marks.amplitude) c.marksText = QString::fromStdString(AmplitudeMarksText(*marks.amplitude));
        break;
      case Chart::Impulse:
        c.marksText = QString::fromStdString(ImpulseMarksText(marks.impulse));
        break;
      case Chart::Step:
        c.marksText = QString::fromStdString(StepMarksText(marks.step));
        break;
      case Chart::Phase:
        break;
    }
    lines = MarkLinesOf(ChartAt(chart), marks, c.samples, DecibelsOn(chart), Values(chart).size());
  }
  if ((!lines.line.isEmpty() || !lines.point.isEmpty()) && !c.markLine) {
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
    c.markLine->replace(lines.line);
    c.markPoint->replace(lines.point);
  }
  if (!c.marksText.isEmpty() && !c.marksLabel) c.marksLabel = MakeLabel(c.view->scene(), c.marksBox, 10);
  if (c.marksLabel) {
    SetLabel(c.marksBox, c.marksLabel, c.marksText);
    c.marksBox->setVisible(!c.marksText.isEmpty());
  }
}

// The marks' text goes where it hides the least of the curve.
void ChartPages::PlaceMarksBox(int chart) {
  ChartState& c = charts_[chart];
  if (!c.marksBox || !c.marksBox->isVisible()) return;
  const QRectF plot = c.chart->plotArea().translated(c.chart->pos());
  auto at = [&c](double argument, double value) {
    return c.chart->mapToPosition(QPointF(argument, value), c.plotted) + c.chart->pos();
  };
  const std::vector<QRectF> covered = CoveredBy(c.samples, TraitsOf(ChartAt(chart)).bars, at);
  c.marksBox->setPos(LeastCoveringPlace(plot, c.marksBox->rect().size(), covered).toPoint());
}

void ChartPages::SetMarksShown(int chart, bool shown) {
  if (!TraitsOf(ChartAt(chart)).marks) return;
  ChartState& c = charts_[chart];
  if (auto* action = c.view->findChild<QAction*>(QStringLiteral("ChartMarksAction"))) action->setChecked(shown);
  if (c.marksShown == shown) return;
  c.marksShown = shown;
  Refresh(chart);
}

void ChartPages::SetDecibels(bool on) {
  decibelAction_->setChecked(on);
  if (decibels_ == on) return;
  decibels_ = on;
  const int amplitude = static_cast<int>(IndexOf(Chart::Amplitude));
  Axis(charts_[amplitude].chart, Qt::Vertical)
      ->setTitleText(on ? QStringLiteral("K(wT), дБ") : QStringLiteral("K(wT)"));
  Refresh(amplitude);
}

void ChartPages::SetPreviousShown(bool shown) {
  previousAction_->setChecked(shown);
  if (previousShown_ == shown) return;
  previousShown_ = shown;
  for (int i = 0; i < kChartCount; ++i) Refresh(i);
}

QLineSeries* ChartPages::PreviousLine(int chart) {
  Shown(chart);
  return qobject_cast<QLineSeries*>(charts_[chart].previous);
}

QString ChartPages::MarksText(int chart) const { return charts_[chart].marksText; }

QRectF ChartPages::MarksBoxRect(int chart) const {
  const ChartState& c = charts_[chart];
  if (!c.marksBox || !c.marksBox->isVisible()) return {};
  return c.view->mapFromScene(c.marksBox->sceneBoundingRect()).boundingRect();
}

// --- The read-out under the mouse -----------------------------------------

bool ChartPages::ShowReadout(int chart, int viewportX) {
  ChartState& c = charts_[chart];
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
  ChartState& c = charts_[chart];
  if (c.readoutIndex < 0) return;
  c.readoutIndex = -1;
  c.cursor->hide();
  emit readoutChanged(QString());
}

QString ChartPages::ReadoutText(int chart) const {
  const ChartState& c = charts_[chart];
  if (c.readoutIndex < 0) return {};
  return QString::fromStdString(ChartReadout(ChartAt(chart), c.samples[c.readoutIndex], chart == 0 && decibels_));
}

void ChartPages::Show(const AppliedCharts& applied) {
  applied_ = &applied;
  for (ChartState& c : charts_) c.pending = true;
  for (int i = 0; i < kChartCount; ++i)
    if (pages_[i]->isVisible()) Shown(i);
  QTimer::singleShot(0, this, &ChartPages::LayOutHiddenPages);
}

void ChartPages::LayOutHiddenPages() {
  for (int i = 0; i < kChartCount; ++i)
    if (charts_[i].pending) {
      Shown(i);
      QTimer::singleShot(0, this, &ChartPages::LayOutHiddenPages);
      return;
    }
}

}  // namespace lab
