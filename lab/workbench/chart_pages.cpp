// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench/chart_pages.h"

#include "lab/model/chart_axes.h"

#include "lab/workbench/chart_cursor.h"
#include "lab/workbench/chart_items.h"
#include "lab/workbench/chart_layout.h"

#include "platform/palette.h"

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGraphicsRectItem>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <vector>

namespace lab {

// Builds the four pages in page order, each with its chart, its view, its series and its menu. The
// page is watched for Show and Hide, and the viewport for the mouse, through eventFilter. A later
// pass picks each chart's series by kind and attaches it to both axes, so positions can later be
// mapped through c.plotted. Charts are laid out lazily, once their page shows or their data is
// asked for.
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
    // MakeChart puts the view under the page, and it is found here by type.
    c.view = pages_[i]->findChild<QChartView*>();
    pages_[i]->installEventFilter(this);
    c.viewport = c.view->viewport();
    // Mouse tracking makes MouseMove arrive without a pressed button, so the read-out follows the
    // mouse.
    c.viewport->setMouseTracking(true);
    c.viewport->installEventFilter(this);
    // A new plot area moves every sample on the screen, so the marks box is placed again and the
    // cursor, now out of place, is hidden.
    connect(c.chart, &QChart::plotAreaChanged, this, [this, i] {
      PlaceMarksBox(i);
      HideReadout(i);
    });
  }
  for (Chart kind : kCharts) {
    const int i = static_cast<int>(IndexOf(kind));
    ChartState& c = charts_[i];
    // The area has no pen and no brush, so it draws nothing. Its upper series holds the whole
    // row's outline for BarValues and the copies, while the bar groups made in LayOut draw it.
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
  // The shared actions above must exist first, since every menu adds them.
  for (int i = 0; i < 4; ++i) AddMenu(i);
}

ChartPages::~ChartPages() = default;

// The menu order is marks (for charts with marks), decibels (for charts with a decibel scale),
// previous, a separator, then the copies. The shared actions belong to this object and sit in
// several views at once; the per-chart ones are owned by their view.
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

// Each bar adds four corners to the outline, and the second of them carries the bar's value.
// Indices 1, 5, 9… therefore give bars 0, 1, 2….
QList<qreal> ChartPages::BarValues(const QAreaSeries* series) {
  QList<qreal> values;
  const QList<QPointF> outline = series->upperSeries()->points();
  for (qsizetype i = 1; i < outline.size(); i += 4) values.append(outline[i].y());
  return values;
}

// Events of any other object, or of other kinds, return false and go on unchanged. Only the
// context menu is consumed.
bool ChartPages::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 4; ++i) {
    ChartState& c = charts_[i];
    if (watched == c.page) {
      if (event->type() == QEvent::Show) Shown(i);
      if (event->type() == QEvent::Hide) HideReadout(i);
    } else if (watched == c.viewport) {
      // Only x matters, because the read-out snaps to the sample whose argument is nearest.
      if (event->type() == QEvent::MouseMove)
        ShowReadout(i, static_cast<QMouseEvent*>(event)->position().toPoint().x());
      else if (event->type() == QEvent::Leave)
        HideReadout(i);
      else if (event->type() == QEvent::ContextMenu) {
        // The view leaves a right click to its scene, which has no menu.
        QMenu menu;
        // The menu shows the view's actions in the order AddMenu added them.
        menu.addActions(c.view->actions());
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      }
    }
  }
  return false;
}

// Shown first completes a pending layout, so callers read current points. qobject_cast yields null
// if the chart's series is of the other kind.
QLineSeries* ChartPages::Series1() { return Shown(0), qobject_cast<QLineSeries*>(charts_[0].plotted); }
QLineSeries* ChartPages::Series2() { return Shown(1), qobject_cast<QLineSeries*>(charts_[1].plotted); }
QAreaSeries* ChartPages::Series3() { return Shown(2), qobject_cast<QAreaSeries*>(charts_[2].plotted); }
QAreaSeries* ChartPages::Series4() { return Shown(3), qobject_cast<QAreaSeries*>(charts_[3].plotted); }

std::span<const float> ChartPages::Values(int chart) const {
  return applied_ ? applied_->Values(ChartAt(chart)) : std::span<const float>();
}

// The decibel option affects only charts whose traits allow that scale.
bool ChartPages::DecibelsOn(int chart) const { return decibels_ && TraitsOf(ChartAt(chart)).decibels; }

// Clearing pending before LayOut makes repeated calls cheap until the next apply or option change.
void ChartPages::Shown(int chart) {
  if (!charts_[chart].pending) return;
  charts_[chart].pending = false;
  LayOut(chart);
}

// Before the first apply there are no values, so nothing is marked. A hidden page keeps pending
// until it shows or LayOutHiddenPages reaches it.
void ChartPages::Refresh(int chart) {
  ChartState& c = charts_[chart];
  if (Values(chart).empty()) return;
  c.pending = true;
  if (c.page->isVisible()) Shown(chart);
}

// LayOut runs only after pending was set by Show or by a Refresh with values, so applied_ is never
// null here.
void ChartPages::LayOut(int chart) {
  ChartState& c = charts_[chart];
  const Chart kind = ChartAt(chart);
  // The samples are about to be replaced, and readoutIndex would otherwise point into the old
  // ones.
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
    // Groups are only added, never removed. For a group past the current row, both bounds clamp to
    // the sample count, so it gets an empty range and draws nothing.
    if (c.barGroups.size() < groups) {
      while (c.barGroups.size() < groups) c.barGroups.push_back(MakeBars(platform::palette::kBlue));
      // One restack puts the new groups between the current outline and the marks.
      Restack(chart);
    }
    for (size_t g = 0; g < c.barGroups.size(); ++g)
      SetBarGroup(c.barGroups[g], c.samples, std::min(g * kBarsPerGroup, c.samples.size()),
                  std::min((g + 1) * kBarsPerGroup, c.samples.size()));
  } else
    c.series->replace(Line(c.samples, decibels));
  // The fit sees the previous row's length and, with marks on, the marks, so a marked maximum
  // between drawn degrees stays in sight.
  const ChartAxes axes =
      FitChartAxes(kind, c.samples, previous.size(), decibels, c.marksShown ? &applied_->Marks() : nullptr);
  FitAxis(Axis(c.chart, Qt::Horizontal), axes.x);
  FitAxis(Axis(c.chart, Qt::Vertical), axes.y);
  // The box is placed after the fit, because it maps samples through the new axes.
  PlaceMarksBox(chart);
}

// The chart draws its series in the order they were added: the previous
// apply behind, the current curve, the marks on top. A series made later is
// put in its place by adding them all anew.
void ChartPages::Restack(int chart) {
  // For bars, c.previous is only the upper series of c.previousBars; the area is what sits in the
  // chart.
  ChartState& c = charts_[chart];
  QList<QAbstractSeries*> order;
  if (c.previousBars)
    order.append(c.previousBars);
  else if (c.previous)
    order.append(c.previous);
  order.append(c.plotted);
  for (QAreaSeries* group : c.barGroups) order.append(group);
  if (c.markLine) order << c.markLine << c.markPoint;
  // series() returns a copy of the list, so removing inside the loop does not disturb the walk.
  for (QAbstractSeries* s : c.chart->series()) c.chart->removeSeries(s);
  for (QAbstractSeries* s : order) {
    // Each series is attached to both axes again as it is added back.
    c.chart->addSeries(s);
    s->attachAxis(Axis(c.chart, Qt::Horizontal));
    s->attachAxis(Axis(c.chart, Qt::Vertical));
  }
}

// The series of the previous apply go behind the current ones.
std::vector<ChartSample> ChartPages::LayOutPrevious(int chart) {
  // While the option is off and nothing was made, no series is created. Once made, the series
  // stays and is emptied when it is off.
  ChartState& c = charts_[chart];
  const std::span<const float> values = applied_->PreviousValues(ChartAt(chart));
  // The previous curve shows only with the option on and a previous apply that has values.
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
  // With nothing to show, samples stays empty, and the replace below clears the series.
  if (shown) samples = ChartSamples(ChartAt(chart), values, DecibelsOn(chart));
  if (c.previousBars)
    SetBars(c.previousBars, samples, kHalfPreviousBar);
  else
    c.previous->replace(Line(samples, DecibelsOn(chart)));
  // The caller passes this length to FitChartAxes.
  return samples;
}

void ChartPages::LayOutMarks(int chart) {
  // The text is cleared first, so a chart with marks off, or the phase chart, shows none.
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
    // The lines are asked for on every chart kind, the phase chart included.
    lines = MarkLinesOf(ChartAt(chart), marks, c.samples, DecibelsOn(chart), Values(chart).size());
  }
  // The mark series are made only when there is something to draw, and then kept and emptied as
  // needed.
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
  // The label is made the first time there is text; afterwards an empty text just hides its box.
  if (!c.marksText.isEmpty() && !c.marksLabel) c.marksLabel = MakeLabel(c.view->scene(), c.marksBox, 10);
  if (c.marksLabel) {
    SetLabel(c.marksBox, c.marksLabel, c.marksText);
    c.marksBox->setVisible(!c.marksText.isEmpty());
  }
}

// The marks' text goes where it hides the least of the curve.
void ChartPages::PlaceMarksBox(int chart) {
  // A missing or hidden box has nothing to place.
  ChartState& c = charts_[chart];
  if (!c.marksBox || !c.marksBox->isVisible()) return;
  // The plot area is in chart coordinates, and adding the chart's position brings it to the scene,
  // where the box lives.
  const QRectF plot = c.chart->plotArea().translated(c.chart->pos());
  auto at = [&c](double argument, double value) {
    return c.chart->mapToPosition(QPointF(argument, value), c.plotted) + c.chart->pos();
  };
  // CoveredBy gathers the screen rectangles the samples occupy, and LeastCoveringPlace picks the
  // corner under the fewest of them.
  const std::vector<QRectF> covered = CoveredBy(c.samples, TraitsOf(ChartAt(chart)).bars, at);
  c.marksBox->setPos(LeastCoveringPlace(plot, c.marksBox->rect().size(), covered).toPoint());
}

void ChartPages::SetMarksShown(int chart, bool shown) {
  if (!TraitsOf(ChartAt(chart)).marks) return;
  ChartState& c = charts_[chart];
  // The menu check follows calls made from code too. Setting the same state emits no toggle.
  if (auto* action = c.view->findChild<QAction*>(QStringLiteral("ChartMarksAction"))) action->setChecked(shown);
  if (c.marksShown == shown) return;
  c.marksShown = shown;
  Refresh(chart);
}

void ChartPages::SetDecibels(bool on) {
  // When called from code with a new value, setChecked emits toggled, and the nested call does the
  // work. This call then stops at the equality check.
  decibelAction_->setChecked(on);
  if (decibels_ == on) return;
  decibels_ = on;
  // Only the amplitude chart changes its scale, title and layout.
  const int amplitude = static_cast<int>(IndexOf(Chart::Amplitude));
  Axis(charts_[amplitude].chart, Qt::Vertical)
      ->setTitleText(on ? QStringLiteral("K(wT), дБ") : QStringLiteral("K(wT)"));
  Refresh(amplitude);
}

void ChartPages::SetPreviousShown(bool shown) {
  previousAction_->setChecked(shown);
  if (previousShown_ == shown) return;
  previousShown_ = shown;
  // The previous curve can appear on all four charts, so each one is refreshed.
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
  // mapFromScene turns the rectangle into a polygon, and its bounding box gives the view
  // rectangle.
  return c.view->mapFromScene(c.marksBox->sceneBoundingRect()).boundingRect();
}

// --- The read-out under the mouse -----------------------------------------

bool ChartPages::ShowReadout(int chart, int viewportX) {
  // Shown first lays out a pending chart, so the samples match the screen.
  ChartState& c = charts_[chart];
  Shown(chart);
  if (c.samples.empty()) {
    HideReadout(chart);
    return false;
  }
  // The cursor is made on the first read-out, as a child of the view.
  if (!c.cursor) c.cursor = new ChartCursor(c.view);
  const QRectF plot = c.chart->plotArea().translated(c.chart->pos());
  const double sceneX = c.view->mapToScene(QPoint(viewportX, 0)).x();
  // mapToValue expects chart coordinates, hence the subtracted position. The y value is any point
  // inside the plot, since only x is read.
  const double x = c.chart->mapToValue(QPointF(sceneX, plot.center().y()) - c.chart->pos(), c.plotted).x();
  const int index = NearestSample(c.samples, x);
  // The same sample as before needs no redraw and no new signal.
  if (index == c.readoutIndex) return true;
  c.readoutIndex = index;
  const ChartSample* next = &c.samples[index];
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
  // The cursor exists whenever readoutIndex is 0 or more, since ShowReadout makes it before
  // setting the index.
  if (c.readoutIndex < 0) return;
  c.readoutIndex = -1;
  c.cursor->hide();
  emit readoutChanged(QString());
}

QString ChartPages::ReadoutText(int chart) const {
  const ChartState& c = charts_[chart];
  if (c.readoutIndex < 0) return {};
  // The decibel wording applies only to chart index 0 with the option on.
  return QString::fromStdString(ChartReadout(ChartAt(chart), c.samples[c.readoutIndex], chart == 0 && decibels_));
}

void ChartPages::Show(const AppliedCharts& applied) {
  // Every chart becomes pending. Visible pages are laid out now, and hidden ones after the apply
  // returns to the event loop.
  applied_ = &applied;
  for (ChartState& c : charts_) c.pending = true;
  for (int i = 0; i < kChartCount; ++i)
    if (pages_[i]->isVisible()) Shown(i);
  QTimer::singleShot(0, this, &ChartPages::LayOutHiddenPages);
}

// Each turn lays out the first pending chart and schedules the next turn. For example, with only
// page 0 visible, three turns lay out pages 1 to 3, and a fourth finds none pending and stops.
void ChartPages::LayOutHiddenPages() {
  for (int i = 0; i < kChartCount; ++i)
    if (charts_[i].pending) {
      Shown(i);
      QTimer::singleShot(0, this, &ChartPages::LayOutHiddenPages);
      return;
    }
}

}  // namespace lab
