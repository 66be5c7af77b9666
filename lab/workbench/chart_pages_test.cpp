#include "lab/workbench/chart_pages.h"

#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChartView>
#include <QLineSeries>
#include <QPointer>
#include <QValueAxis>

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
                                           StepCase{4, 0.25, 0.5}, StepCase{10, 0.25, 1},
                                           StepCase{5.7e6, 0.25, 5e5}, StepCase{0, 0.25, 0.25}));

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

}  // namespace
}  // namespace lab
