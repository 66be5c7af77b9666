// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench/chart_pages.h"

#include "lab/workbench/chart_cursor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QLocale>
#include <QPointer>
#include <QValueAxis>

#include <QApplication>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace lab {
namespace {

// The pages go to the window that shows them; whatever the charts made must
// go with them, the bars' outlines included.
TEST(ChartPagesLifetime, TheBarOutlinesGoWithThePages) {
  ChartPages charts;
  QPointer<QLineSeries> outlines[2] = {charts.Series3()->upperSeries(), charts.Series4()->upperSeries()};
  {
    QWidget window;
    for (QWidget* page : charts.Pages()) page->setParent(&window);
  }
  EXPECT_TRUE(outlines[0].isNull());
  EXPECT_TRUE(outlines[1].isNull());
}

class ChartPagesTest : public ::testing::Test {
 protected:
  int Fill(float a1, float a2, float b0, float b1, float b2) {
    applied.Compute(FilterCoefficients{a1, a2, b0, b1, b2});
    charts.Show(applied);
    return 0;
  }
  AppliedCharts applied;  // before the pages, which show it until they go
  ChartPages charts;
};

TEST_F(ChartPagesTest, TheChartsCarryTheirNames) {
  const char* pages[4] = {"TabSheet4", "TabSheet5", "TabSheet6", "TabSheet7"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(charts.Pages()[i]->objectName(), QString::fromLatin1(pages[i]));
    EXPECT_NE(charts.Pages()[i]->findChild<QChartView*>(QStringLiteral("Chart%1").arg(i + 1)), nullptr);
  }
}

TEST_F(ChartPagesTest, AllZeroNumeratorDrawsNoAmplitudeAndAFlatPhase) {
  Fill(0.5f, 0, 0, 0, 0);
  EXPECT_EQ(charts.Series1()->count(), 0);
  ASSERT_EQ(charts.Series2()->count(), 361);
  for (const QPointF& p : charts.Series2()->points()) EXPECT_EQ(p.y(), 0.0);
}

TEST_F(ChartPagesTest, APoleOnTheUnitCircleLosesOnlyTheFirstAmplitudePoint) {
  Fill(1, 0, 1, 0, 0);
  ASSERT_EQ(charts.Series1()->count(), 360);
  EXPECT_EQ(charts.Series1()->at(0).x(), 1.0);
  EXPECT_GT(charts.Series1()->at(359).y(), 5e6);
  auto* vertical = static_cast<QValueAxis*>(charts.Series1()->attachedAxes().at(1));
  EXPECT_EQ(vertical->min(), 0.0);
  EXPECT_GE(vertical->max(), charts.Series1()->at(359).y());
}

TEST_F(ChartPagesTest, TheAmplitudeAxisStartsAtZeroWhateverTheData) {
  Fill(0, 0, 1, 0, 0);  // a flat amplitude of 1
  auto* vertical = static_cast<QValueAxis*>(charts.Series1()->attachedAxes().at(1));
  EXPECT_EQ(vertical->min(), 0.0);
}

TEST_F(ChartPagesTest, TimeResponsesBecomeOneBarPerSample) {
  Fill(0.5f, 0, 1, 0, 0);
  const QList<qreal> impulse = ChartPages::BarValues(charts.Series3());
  ASSERT_GT(impulse.size(), 2);
  EXPECT_EQ(impulse[0], 1.0);
  EXPECT_EQ(impulse[1], 0.5);
  ResponseBuffer reference{};
  const FilterCoefficients filter{0.5f, 0, 1, 0, 0};
  EXPECT_EQ(impulse.size(), ComputeImpulse(filter, reference));
  const int steps = ComputeStep(filter, reference);
  const QList<qreal> step = ChartPages::BarValues(charts.Series4());
  ASSERT_EQ(step.size(), steps);
  for (int n = 0; n < steps; ++n) EXPECT_EQ(step[n], reference[n]) << n;
  // A second apply replaces the curves rather than adding to them.
  Fill(0.5f, 0, 1, 0, 0);
  EXPECT_EQ(ChartPages::BarValues(charts.Series3()), impulse);
}

// The labels an axis shows: its format at every multiple of its step.
QStringList AxisLabels(const QValueAxis* axis) {
  QStringList labels;
  const double step = axis->tickInterval();
  for (double k = std::ceil(axis->min() / step - 1e-9); k * step <= axis->max() + step * 1e-9; ++k)
    labels << QString::asprintf(axis->labelFormat().toLatin1().constData(), k * step);
  return labels;
}

struct LabelCase {
  float a1, a2, b0;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << "a1 " << c.a1 << " a2 " << c.a2 << " b0 " << c.b0; }

class ChartLabels : public ChartPagesTest, public ::testing::WithParamInterface<LabelCase> {};

// A pole on the unit circle sends the amplitude to about 5.7e6; an unstable
// pole sends the impulse past 1e6.
TEST_P(ChartLabels, EveryAxisWritesItsLabelsInOneFormat) {
  Fill(GetParam().a1, GetParam().a2, GetParam().b0, 0, 0);
  for (int i = 0; i < 4; ++i) {
    QChart* chart = charts.Pages()[i]->findChild<QChartView*>()->chart();
    if (i == 0) charts.Series1();
    if (i == 1) charts.Series2();
    if (i == 2) charts.Series3();
    if (i == 3) charts.Series4();
    for (QAbstractAxis* a : chart->axes()) {
      const QStringList labels = AxisLabels(static_cast<QValueAxis*>(a));
      const QString shown = a->titleText() + QStringLiteral(": ") + labels.join(u' ');
      ASSERT_GE(labels.size(), 2) << shown.toStdString();
      // One form: all with an exponent or none, all with as many decimals.
      auto decimals = [](const QString& label) {
        const qsizetype point = label.indexOf(u'.');
        const qsizetype end = label.contains(u'e') ? label.indexOf(u'e') : label.size();
        return point < 0 ? 0 : end - point - 1;
      };
      for (const QString& label : labels) {
        EXPECT_EQ(label.contains(u'e'), labels[0].contains(u'e')) << shown.toStdString();
        EXPECT_EQ(decimals(label), decimals(labels[0])) << shown.toStdString();
      }
      EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << shown.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ChartLabels,
                         ::testing::Values(LabelCase{1, 0, 1}, LabelCase{1.18333f, 0, 1}, LabelCase{1.18333f, -0.9f, 1},
                                           LabelCase{-0.8f, 0, 1}, LabelCase{1.5f, -0.9f, 1}));

// Every bar stands on the zero line, above it or below.
class ChartBars : public ChartPagesTest, public ::testing::WithParamInterface<int> {
 protected:
  QAreaSeries* Bars() { return GetParam() == 2 ? charts.Series3() : charts.Series4(); }
};

TEST_P(ChartBars, TheAreaIsFilledToTheZeroLine) {
  Fill(-0.8f, 0, 1, -2, 0);  // impulse and step alternate in sign
  QAreaSeries* bars = Bars();
  ASSERT_NE(bars->lowerSeries(), nullptr);
  const QList<QPointF> outline = bars->upperSeries()->points();
  const QList<QPointF> zero = bars->lowerSeries()->points();
  ASSERT_GE(zero.size(), 2);
  for (const QPointF& p : zero) EXPECT_EQ(p.y(), 0.0);
  EXPECT_EQ(zero.front().x(), outline.front().x());
  EXPECT_EQ(zero.back().x(), outline.back().x());
}

TEST_P(ChartBars, NoBlueBetweenABarAndTheFarSideOfThePlot) {
  Fill(-0.8f, 0, 1, -2, 0);
  QWidget* page = charts.Pages()[GetParam()];
  page->resize(600, 400);
  page->show();
  QAreaSeries* bars = Bars();
  const QList<qreal> values = ChartPages::BarValues(bars);
  auto* view = page->findChild<QChartView*>();
  QChart* chart = view->chart();
  const QImage image = view->viewport()->grab().toImage();
  auto colourAt = [&](double n, double y) {
    const QPoint p = view->mapFromScene(chart->mapToPosition(QPointF(n, y), bars));
    return QColor(image.pixel(p));
  };
  const QColor blue(0, 0, 255);
  auto* vertical = static_cast<QValueAxis*>(bars->attachedAxes().at(1));
  for (int n = 0; n < std::min<int>(values.size(), 6); ++n) {
    const double v = values[n];
    if (std::fabs(v) < 0.05) continue;
    // Inside the bar, half way from 0 to its value: filled.
    EXPECT_EQ(colourAt(n, v / 2), blue) << "sample " << n << " = " << v;
    // Beyond 0 on the other side, and beyond the value: not filled.
    const double other = v > 0 ? vertical->min() : vertical->max();
    if (std::fabs(other) > 0.05) {
      EXPECT_NE(colourAt(n, other / 2), blue) << "sample " << n << " = " << v;
    }
    const double far = v > 0 ? vertical->max() : vertical->min();
    if (std::fabs(far - v) > 0.05) {
      EXPECT_NE(colourAt(n, (v + far) / 2), blue) << "sample " << n << " = " << v;
    }
  }
  page->hide();
}

INSTANTIATE_TEST_SUITE_P(ImpulseAndStep, ChartBars, ::testing::Values(2, 3));

TEST_F(ChartPagesTest, WithoutAnyAmplitudeTheAxisStillStartsAtZero) {
  Fill(0.5f, 0, 0, 0, 0);
  ASSERT_EQ(charts.Series1()->count(), 0);
  auto* vertical = static_cast<QValueAxis*>(charts.Series1()->attachedAxes().at(1));
  EXPECT_EQ(vertical->min(), 0.0);
  EXPECT_GT(vertical->max(), 0.0);
}

// --- Read-out, options and copies ------------------------------------------

// A chart page shown at the design size, laid out.
class ShownChart : public ChartPagesTest {
 protected:
  QChartView* Show(int chart) {
    QWidget* page = charts.Pages()[chart];
    page->resize(616, 470);
    page->show();
    QApplication::processEvents();
    return page->findChild<QChartView*>();
  }
  // The viewport's x of an argument.
  static int XOf(QChartView* view, double argument) {
    QChart* chart = view->chart();
    const QPointF at = chart->mapToPosition(QPointF(argument, 0), chart->series().last());
    return view->mapFromScene(at).x();
  }
};

// With the marks shown, the read-out's box keeps clear of theirs wherever
// the mouse is.
TEST_F(ShownChart, TheReadOutKeepsClearOfTheMarks) {
  Fill(0.5f, 0, 1, 0, 0);
  charts.SetMarksShown(0, true);
  QChartView* view = Show(0);
  const QRectF marks = charts.MarksBoxRect(0);
  ASSERT_FALSE(marks.isEmpty());
  auto* cursor = view->findChild<ChartCursor*>(QStringLiteral("ChartCursor"));
  for (int degree = 0; degree <= 360; degree += 15) {
    ASSERT_TRUE(charts.ShowReadout(0, XOf(view, degree)));
    if (!cursor) cursor = view->findChild<ChartCursor*>(QStringLiteral("ChartCursor"));
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->LabelRect().intersects(marks)) << degree;
  }
}

struct SnapCase {
  int chart;
  double at;     // where the mouse is, as an argument
  int argument;  // the sample the cursor snaps to
};

class ReadoutSnaps : public ShownChart, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(ReadoutSnaps, ToTheNearestSampleShown) {
  Fill(0.5f, 0, 1, 0, 0);
  const SnapCase& c = GetParam();
  QChartView* view = Show(c.chart);
  QString said;
  QObject::connect(&charts, &ChartPages::readoutChanged, [&said](const QString& text) { said = text; });
  ASSERT_TRUE(charts.ShowReadout(c.chart, XOf(view, c.at)));
  const std::vector<ChartSample>& samples = charts.Samples(c.chart);
  const auto sample =
      std::find_if(samples.begin(), samples.end(), [&c](const ChartSample& s) { return s.argument == c.argument; });
  ASSERT_NE(sample, samples.end());
  const QString expected = QString::fromStdString(ChartReadout(ChartAt(c.chart), *sample, charts.Decibels()));
  EXPECT_EQ(charts.ReadoutText(c.chart), expected);
  EXPECT_EQ(said, expected);
  charts.HideReadout(c.chart);
  EXPECT_TRUE(said.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Charts, ReadoutSnaps,
                         ::testing::Values(SnapCase{0, 45, 45}, SnapCase{0, 45.1, 45}, SnapCase{1, 200, 200},
                                           SnapCase{2, 2.4, 2}, SnapCase{3, 0.3, 0}, SnapCase{3, 1000, 7},
                                           SnapCase{0, -50, 0}));

// 1 / (1 − 0.5·z⁻¹) has 8 impulse and step samples: the step's last sample
// is its rightmost. An all-zero numerator draws no amplitude, yet the
// read-out says what is there: K = 0, −∞ in decibels.
TEST_F(ShownChart, WhereKIsZeroTheReadOutSaysSo) {
  Fill(0.5f, 0, 0, 0, 0);
  QChartView* view = Show(0);
  EXPECT_EQ(charts.Series1()->count(), 0);
  ASSERT_TRUE(charts.ShowReadout(0, XOf(view, 90)));
  EXPECT_EQ(charts.ReadoutText(0), QStringLiteral("wT = 90°  K(wT) = 0"));
  charts.SetDecibels(true);
  ASSERT_TRUE(charts.ShowReadout(0, XOf(view, 90)));
  EXPECT_EQ(charts.ReadoutText(0), QStringLiteral("wT = 90°  K = −∞ дБ"));
}

TEST_F(ChartPagesTest, TheDecibelScaleShowsTwentyLgKDownToTheFloor) {
  Fill(0.5f, 0, 1, 1, 0);  // K(0°) = 2 / 0.5
  charts.SetDecibels(true);
  ASSERT_EQ(charts.Samples(0).size(), 361u);
  EXPECT_NEAR(charts.Samples(0)[0].value, 20 * std::log10(4.0), 1e-5);
  auto* vertical = static_cast<QValueAxis*>(charts.Series1()->attachedAxes().at(1));
  EXPECT_GE(vertical->max(), 20 * std::log10(4.0));
  EXPECT_GE(vertical->min(), kDecibelFloor);
  EXPECT_EQ(vertical->titleText(), QStringLiteral("K(wT), дБ"));
  // No transmission: nothing on the linear scale, the floor in decibels.
  Fill(0.5f, 0, 0, 0, 0);
  ASSERT_EQ(charts.Samples(0).size(), 361u);
  for (const ChartSample& s : charts.Samples(0)) EXPECT_EQ(s.value, kDecibelFloor);
  EXPECT_EQ(charts.Series1()->count(), 361);
  // Its axis has labels to read the floor by, not "−80" alone.
  EXPECT_EQ(vertical->min(), kDecibelFloor);
  EXPECT_GE((vertical->max() - vertical->min()) / vertical->tickInterval(), 2.0);
  charts.SetDecibels(false);
  EXPECT_EQ(charts.Series1()->count(), 0);
  EXPECT_EQ(vertical->titleText(), QStringLiteral("K(wT)"));
}

// After an unstable apply (2ⁿ, cut at 10⁶) the current stable response
// keeps its own scale on every page; the previous one is clipped to it.
TEST_F(ChartPagesTest, TheAxesFitTheCurrentResponseNotAnUnstablePreviousOne) {
  charts.SetPreviousShown(true);
  Fill(2, 0, 1, 0, 0);
  Fill(0.5f, 0, 1, 0, 0);
  const std::array<QAbstractSeries*, 4> series = {charts.Series1(), charts.Series2(), charts.Series3(),
                                                  charts.Series4()};
  for (int chart = 0; chart < 4; ++chart) {
    double highest = 0;
    for (const ChartSample& s : charts.Samples(chart)) highest = std::max(highest, std::fabs(s.value));
    auto* vertical = static_cast<QValueAxis*>(series[chart]->attachedAxes().at(1));
    EXPECT_LT(std::max(std::fabs(vertical->max()), std::fabs(vertical->min())), 2 * highest + 1) << chart;
  }
}

TEST_F(ChartPagesTest, ThePreviousApplyIsDrawnBehindOnlyWhenAsked) {
  Fill(0.5f, 0, 1, 0, 0);
  const QList<QPointF> first = charts.Series1()->points();
  Fill(-0.5f, 0, 1, 0, 0);
  EXPECT_EQ(charts.PreviousLine(0), nullptr);  // not even made while off
  charts.SetPreviousShown(true);
  QLineSeries* previous = charts.PreviousLine(0);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->points(), first);
  // Behind: the chart draws its series in order.
  QChart* chart = charts.Pages()[0]->findChild<QChartView*>()->chart();
  EXPECT_LT(chart->series().indexOf(previous), chart->series().indexOf(charts.Series1()));
  // Bars too, behind the current ones.
  QChart* impulse = charts.Pages()[2]->findChild<QChartView*>()->chart();
  QAreaSeries* bars = charts.Series3();
  ASSERT_FALSE(impulse->series().isEmpty());
  EXPECT_NE(impulse->series().first(), bars);
  auto* behind = qobject_cast<QAreaSeries*>(impulse->series().first());
  ASSERT_NE(behind, nullptr);
  EXPECT_EQ(behind->upperSeries()->objectName(), QStringLiteral("PreviousSeries3"));
  charts.SetPreviousShown(false);
  EXPECT_EQ(charts.PreviousLine(0)->count(), 0);
}

TEST_F(ChartPagesTest, MarksSayWhatTheModelComputes) {
  Fill(0.5f, 0, 1, 0, 0);
  for (int chart : {0, 2, 3}) EXPECT_TRUE(charts.MarksText(chart).isEmpty());
  charts.SetMarksShown(0, true);
  charts.SetMarksShown(2, true);
  charts.SetMarksShown(3, true);
  charts.Series1();
  charts.Series3();
  charts.Series4();
  EXPECT_EQ(charts.MarksText(0), QString::fromStdString(AmplitudeMarksText(*MarkAmplitude({0.5f, 0, 1, 0, 0}))));
  EXPECT_EQ(charts.MarksText(2), QStringLiteral("Отсчётов: 8"));
  EXPECT_EQ(charts.MarksText(3),
            QStringLiteral("s(∞) = 2.00000\nПеререгулирование: 0.00 %\nУстановление (5 %): n = 4"));
  // The line across the step chart stands at s(∞), not at the last bar (1.99219).
  QLineSeries* line = nullptr;
  for (QAbstractSeries* s : charts.Pages()[3]->findChild<QChartView*>()->chart()->series())
    if (s->objectName() == QStringLiteral("MarkLine4")) line = qobject_cast<QLineSeries*>(s);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->count(), 2);
  EXPECT_EQ(line->at(0).y(), 2.0);
  charts.SetMarksShown(3, false);
  charts.Series4();
  EXPECT_TRUE(charts.MarksText(3).isEmpty());
}

// A double zero at z = 1 (b = 1 −2 1) makes K(0°) exactly 0: the copy
// still has all 361 rows, that one reading 0.
TEST_F(ChartPagesTest, TheCopyHoldsEveryDegreeWhereKIsZeroToo) {
  Fill(0, 0, 1, -2, 1);
  const QStringList lines = charts.DataText(0).split(u'\n');
  ASSERT_EQ(lines.size(), 1 + 361 + 1);
  EXPECT_EQ(lines[0], QStringLiteral("wT, °\tK(wT)"));
  EXPECT_EQ(lines[1], QStringLiteral("0\t0"));
}

TEST_F(ChartPagesTest, EveryMenuCopiesTheCoefficientsInTheStandardForm) {
  Fill(1.5f, -0.9f, 1, 0, -1);
  for (QWidget* page : charts.Pages()) {
    QAction* action = nullptr;
    for (QAction* a : page->findChild<QChartView*>()->actions())
      if (a->objectName() == QStringLiteral("CopyCoefficientsAction")) action = a;
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Копировать коэффициенты"));
  }
  EXPECT_TRUE(charts.CoefficientsText().endsWith(QStringLiteral("b = [1, 0, -1]\na = [1, -1.5, 0.9]\n")));
}

// 1 / (1 − 1.95·z⁻¹ + 0.98333·z⁻²) peaks at 10.50°, between the drawn
// degrees and 29.5 % above the curve's highest point: the axis reaches the
// marked maximum.
TEST_F(ChartPagesTest, TheMarkedMaximumBetweenDegreesStaysInSight) {
  Fill(1.95f, -0.98333f, 1, 0, 0);
  charts.SetMarksShown(0, true);
  charts.Series1();
  const std::optional<AmplitudeMarks> marks = MarkAmplitude({1.95f, -0.98333f, 1, 0, 0});
  ASSERT_TRUE(marks.has_value());
  double drawn = 0;
  for (const ChartSample& s : charts.Samples(0)) drawn = std::max(drawn, s.value);
  ASSERT_GT(marks->kMax, 1.2 * drawn);
  auto* vertical = static_cast<QValueAxis*>(charts.Series1()->attachedAxes().at(1));
  EXPECT_GT(vertical->max(), marks->kMax);
}

struct CopyCase {
  int chart;
  const char* firstLine;
};

class ChartCopies : public ShownChart, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(ChartCopies, TheDataOneLinePerPointAndThePictureAtTwiceTheSize) {
  Fill(0.5f, 0, 1, 0, 0);
  QChartView* view = Show(GetParam().chart);
  const QStringList lines = charts.DataText(GetParam().chart).split(u'\n');
  ASSERT_GT(lines.size(), 2);
  // The header row, then the points with the locale's decimal separator.
  EXPECT_EQ(lines[1], QString::fromUtf8(GetParam().firstLine).replace(u'.', QLocale().decimalPoint()));
  EXPECT_TRUE(lines.last().isEmpty());  // every line ends with its newline
  EXPECT_EQ(lines.size() - 2, static_cast<qsizetype>(charts.Samples(GetParam().chart).size()));
  const QImage image = charts.ChartImage(GetParam().chart, 2);
  EXPECT_EQ(image.size(), view->size() * 2);
  EXPECT_EQ(image.devicePixelRatio(), 2.0);
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartCopies,
                         ::testing::Values(CopyCase{0, "0\t2.00000"}, CopyCase{1, "0\t0.00000"},
                                           CopyCase{2, "0\t1.00000"}, CopyCase{3, "0\t1.00000"}));

// Drawn at twice the size, not enlarged: a line one pixel wide on the screen
// is two wide in the copy, and the copy holds detail a doubled grab has not.
TEST_F(ShownChart, TheCopyIsDrawnAtTwiceTheResolution) {
  Fill(0.5f, 0, 1, 0, 0);
  QChartView* view = Show(0);
  const QImage copy = charts.ChartImage(0, 2).convertToFormat(QImage::Format_RGB32);
  const QImage doubled = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32).scaled(copy.size());
  EXPECT_NE(copy, doubled);
}

TEST_F(ShownChart, AllFourGoOnOnePictureWithTheCoefficientsUnder) {
  Fill(0.5f, 0, 1, 0, 0);
  QChartView* view = Show(0);
  charts.SetCoefficientText([] { return QStringLiteral("a1 = 0.5"); });
  const QSize before = view->chart()->size().toSize();
  const QImage image = charts.AllChartsImage(2);
  EXPECT_EQ(view->chart()->size().toSize(), before);  // the copy leaves the shown chart as it was
  const QSize cell = view->size() * 2;
  EXPECT_EQ(image.width(), 2 * cell.width());
  EXPECT_GT(image.height(), 2 * cell.height());
  // The line under the charts has dark pixels of its text.
  int dark = 0;
  for (int y = 2 * cell.height(); y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(dark, 20);
}

}  // namespace
}  // namespace lab
