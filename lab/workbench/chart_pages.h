// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four chart pages: amplitude, phase, impulse and step responses of the
// applied coefficient set, with what a brigade does with them beyond looking:
// the read-out under the mouse, the marks, the decibel scale, the previous
// apply behind the current one, and the copies for a report.

#include "lab/model/applied_charts.h"
#include "lab/model/chart_marks.h"
#include "lab/model/charts.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <span>
#include <vector>

class QAction;
class QWidget;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QLineSeries;
class QAbstractSeries;
class QAreaSeries;
class QScatterSeries;
class QValueAxis;
class QXYSeries;
QT_END_NAMESPACE

namespace lab {

class ChartCursor;

// The charts of the four pages, in page order (the index of a `Chart`). They
// show what an apply computed (`AppliedCharts`, kept by the session): an apply
// lays out the shown chart; the hidden ones follow one per turn of the event
// loop (or when a page comes up or its series is asked for first), since
// laying out four charts costs more than all four computations together, and
// the apply should not wait for it. The axes' arithmetic (`chart_axes.h`) and
// the bars' and marks' geometry (`chart_layout.h`) are worked out apart.
//
// Each chart's context menu holds its options and copy commands; the copy
// shortcuts (Ctrl+C, Ctrl+Shift+C) work while its page is the current one.
// Every option starts off, so the pages look as they always did. Nothing here
// counts as a view of a page.
class ChartPages : public QObject {
  Q_OBJECT

 public:
  // Creates TabSheet4..TabSheet7 with Chart1..Chart4 (not yet added to a
  // page control).
  ChartPages();
  ~ChartPages() override;

  std::array<QWidget*, kChartCount> Pages() const { return pages_; }

  // Shows the characteristics of `applied`, its current and previous apply;
  // `applied` outlives the pages and is asked again whenever a chart is laid
  // out.
  void Show(const AppliedCharts& applied);

  QLineSeries* Series1();
  QLineSeries* Series2();
  // The time responses are drawn as filled bars, one per sample. These series
  // hold the whole row; groups of bars beside them do the drawing.
  QAreaSeries* Series3();
  QAreaSeries* Series4();
  // The sample values a bar series shows, in order of n.
  static QList<qreal> BarValues(const QAreaSeries* series);

  // The options, as the context menus set them.
  void SetMarksShown(int chart, bool shown);  // amplitude, impulse, step
  void SetDecibels(bool on);
  void SetPreviousShown(bool shown);
  bool Decibels() const { return decibels_; }

  // The applied coefficients as a line of text, for under the four charts
  // copied together; asked for at each copy.
  void SetCoefficientText(std::function<QString()> text) { coefficientText_ = std::move(text); }

  // The samples a chart shows, on its current scale, in order of argument.
  const std::vector<ChartSample>& Samples(int chart) {
    Shown(chart);
    return charts_[chart].samples;
  }
  // The read-out under the mouse: moves the chart's cursor to the sample
  // nearest to `viewportX` (a position in its view) and says what it shows;
  // false, with the cursor hidden, when the chart shows nothing.
  bool ShowReadout(int chart, int viewportX);
  void HideReadout(int chart);
  QString ReadoutText(int chart) const;
  // The marks' text as the chart shows it; empty while the marks are off.
  QString MarksText(int chart) const;
  // Where the marks' box is, in the view's coordinates; empty while hidden.
  QRectF MarksBoxRect(int chart) const;
  QLineSeries* PreviousLine(int chart);  // the previous apply's curve

  // The copies: a chart drawn at `scale` times its size on the screen, its
  // data as text, and all four on one picture with the coefficients under
  // them. They also go on the clipboard through the copy commands.
  QImage ChartImage(int chart, qreal scale = 2);
  QString DataText(int chart);
  QImage AllChartsImage(qreal scale = 2);
  void CopyChart(int chart);
  void CopyData(int chart);
  void CopyAllCharts();
  // The applied coefficients in the standard form of the signal tools.
  QString CoefficientsText() const;
  void CopyCoefficients();

 signals:
  // The read-out under the mouse; empty when the mouse has left the chart.
  void readoutChanged(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One chart, laid out when its page comes up after an apply.
  struct ChartState {
    QWidget* page = nullptr;
    QChart* chart = nullptr;
    QChartView* view = nullptr;
    // Kept apart from the view: while the view is being destroyed its
    // viewport still sends events, and the view can no longer be asked.
    QWidget* viewport = nullptr;
    QXYSeries* series = nullptr;         // the curve, or the bars' outline
    QAbstractSeries* plotted = nullptr;  // the series in the chart, for its axes
    bool pending = false;
    std::vector<ChartSample> samples;  // as laid out, on the chart's scale
    bool marksShown = false;
    QString marksText;
    // Made when first needed, so the default look stays as it was.
    QXYSeries* previous = nullptr;
    QAreaSeries* previousBars = nullptr;
    std::vector<QAreaSeries*> barGroups;  // the bars as drawn, a few each
    QLineSeries* markLine = nullptr;
    QScatterSeries* markPoint = nullptr;
    QGraphicsRectItem* marksBox = nullptr;
    QGraphicsSimpleTextItem* marksLabel = nullptr;
    ChartCursor* cursor = nullptr;
    int readoutIndex = -1;  // into samples; −1 while hidden
  };
  // The current apply's values of a chart; none before the first.
  std::span<const float> Values(int chart) const;
  bool DecibelsOn(int chart) const;
  void Shown(int chart);
  void LayOut(int chart);
  // Returns the previous curve's samples as drawn; none while it is off.
  std::vector<ChartSample> LayOutPrevious(int chart);
  void LayOutMarks(int chart);
  void PlaceMarksBox(int chart);
  // Lays out, one per turn of the event loop, the charts whose pages are
  // hidden, so that a page comes up with its curve already in place.
  void LayOutHiddenPages();
  void AddMenu(int chart);
  void Restack(int chart);
  // Lays the chart out again when an option changed what it shows.
  void Refresh(int chart);

  std::array<QWidget*, kChartCount> pages_{};
  std::array<ChartState, kChartCount> charts_{};
  const AppliedCharts* applied_ = nullptr;
  bool decibels_ = false;
  bool previousShown_ = false;
  QAction* previousAction_ = nullptr;
  QAction* decibelAction_ = nullptr;
  QAction* copyAllAction_ = nullptr;
  QAction* copyCoefficientsAction_ = nullptr;
  std::function<QString()> coefficientText_;
};

}  // namespace lab
