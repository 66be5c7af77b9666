#include "lab/workbench/chart_pages.h"

#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPointer>
#include <QValueAxis>

#include <QSet>
#include <cmath>

namespace lab {
namespace {

struct StepCase {
  double range, desired, step;
};

class AxisStepTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(AxisStepTable, WidensTheDesiredStepOnlyWhenTooManyLabelsWouldShow) {
  EXPECT_DOUBLE_EQ(AxisStep(GetParam().range, GetParam().desired), GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Table, AxisStepTable,
                         ::testing::Values(StepCase{360, 30, 30}, StepCase{2, 0.25, 0.25}, StepCase{3, 0.25, 0.25},
                                           StepCase{4, 0.25, 0.5}, StepCase{10, 0.25, 1}, StepCase{5.7e6, 0.25, 5e5},
                                           StepCase{0, 0.25, 0.25}));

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
    charts.Fill(FilterCoefficients{a1, a2, b0, b1, b2}, buffer);
    return 0;
  }
  ChartPages charts;
  ResponseBuffer buffer{};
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

struct FormatCase {
  double low, high, step;
  const char* format;
};

class AxisLabelFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AxisLabelFormatTable, PlainWhileShortElseOneExponentForm) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(AxisLabelFormat(c.low, c.high, c.step), QString::fromLatin1(c.format));
}

INSTANTIATE_TEST_SUITE_P(Table, AxisLabelFormatTable,
                         ::testing::Values(FormatCase{0, 5.7e6, 5e5, "%.1e"}, FormatCase{-2e6, 0, 5e5, "%.1e"},
                                           FormatCase{0, 1.1e6, 1e5, "%.1e"}, FormatCase{0, 1e7, 1e6, "%.0e"},
                                           FormatCase{0, 999999, 250000, "%.0f"}, FormatCase{0, 1, 0.25, "%.2f"},
                                           FormatCase{-1.6, 1.6, 0.5, "%.1f"}, FormatCase{0, 360, 30, "%.0f"},
                                           FormatCase{-0.5, 7.5, 1, "%.0f"}, FormatCase{0, 2.5, 0.25, "%.2f"},
                                           FormatCase{0, 0.001, 0.25, "%.0f"}));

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

}  // namespace
}  // namespace lab
