// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry of the bars, the marks' lines and the marks' box, without a
// chart.
#include "lab/workbench/chart_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace lab {
namespace {

std::vector<ChartSample> Samples(int count) {
  std::vector<ChartSample> samples;
  for (int n = 0; n < count; ++n) samples.push_back({n, n % 2 ? -1.0 * n : 1.0 * n});
  return samples;
}

// Filled in groups, the bars must look as the whole row: every bar's four
// corners once, and a zero line that runs on from one group to the next.
class BarGroups : public ::testing::TestWithParam<int> {};

TEST_P(BarGroups, TogetherDrawTheWholeRowWithAnUnbrokenZeroLine) {
  const std::vector<ChartSample> samples = Samples(GetParam());
  const QList<QPointF> whole = BarOutline(samples, kHalfBar);
  QList<QPointF> joined;
  // The zero line of the first group must begin at the left edge of the bar at argument 0, which
  // is -kHalfBar; after that, each group must begin where the one before it ended.
  double zeroEnd = samples.empty() ? 0 : -kHalfBar;
  for (size_t g = 0; g < BarGroupCount(samples.size()); ++g) {
    // The last group is clamped to the row's end, so it holds only the remainder when the count is
    // not a multiple of kBarsPerGroup.
    const size_t first = g * kBarsPerGroup, last = std::min(first + kBarsPerGroup, samples.size());
    const BarGroup group = BarGroupOf(samples, first, last);
    ASSERT_EQ(group.zeroLine.size(), 2);
    EXPECT_DOUBLE_EQ(group.zeroLine[0].x(), zeroEnd) << "group " << g;
    zeroEnd = group.zeroLine[1].x();
    // A later group starts with the point at the edge of the bar before.
    joined.append(first > 0 ? group.outline.mid(1) : group.outline);
    if (first > 0) {
      // The joining point sits at the right edge of the previous bar: its argument plus half a
      // bar.
      EXPECT_DOUBLE_EQ(group.outline[0].x(), samples[first - 1].argument + kHalfBar);
    }
  }
  EXPECT_EQ(joined, whole);
  if (!samples.empty()) {
    // The last group's zero line must run out to the right edge of the last bar.
    EXPECT_DOUBLE_EQ(zeroEnd, samples.back().argument + kHalfBar);
  }
}

// The counts cover an empty row, a single bar and longer rows, which split into groups of
// kBarsPerGroup.
INSTANTIATE_TEST_SUITE_P(Counts, BarGroups, ::testing::Values(0, 1, 10, 11, 90),
                         [](const auto& info) { return "Samples" + std::to_string(info.param); });

TEST(ChartLine, LeavesOutZeroAmplitudesOnlyOnTheLinearScale) {
  // The middle sample is flagged by its third field. Line drops it on the linear scale (false) but
  // keeps all three samples on the decibel scale (true).
  const std::vector<ChartSample> samples = {{0, 1}, {1, 0, true}, {2, 0.5}};
  EXPECT_EQ(Line(samples, false), (QList<QPointF>{{0, 1}, {2, 0.5}}));
  EXPECT_EQ(Line(samples, true).size(), 3);
}

TEST(MarkLines, TheStepLineRunsAcrossTheChartOnlyWhereThereIsAFinalValue) {
  FilterMarks marks;
  // With 5 values, the line spans from -0.5 to 4.5, half a bar past the first and last bars, at
  // the settled value 2. An unstable step or a non-step chart gets no line.
  marks.step = StepMarks{StepEnd::Settles, 5, 2, 0, 3, true};
  EXPECT_EQ(MarkLinesOf(Chart::Step, marks, {}, false, 5).line, (QList<QPointF>{{-0.5, 2}, {4.5, 2}}));
  marks.step.end = StepEnd::Unstable;
  EXPECT_TRUE(MarkLinesOf(Chart::Step, marks, {}, false, 5).line.isEmpty());
  EXPECT_TRUE(MarkLinesOf(Chart::Impulse, marks, {}, false, 5).line.isEmpty());
}

TEST(MarkLines, TheBandIsOutlinedAtTheThresholdWithADotOnTheMaximum) {
  FilterMarks marks;
  // kMax 2 at argument 90, with the band from 60 to 120. The outline rises from 0 to 2·kBandShare
  // at each band edge, and the dot marks the maximum.
  marks.amplitude = AmplitudeMarks{{}, 2, 90, 60, 120};
  const std::vector<ChartSample> samples = {{0, 0.5}, {90, 2}, {180, 0.5}};
  const MarkLines lines = MarkLinesOf(Chart::Amplitude, marks, samples, false, 361);
  const double threshold = 2 * static_cast<double>(kBandShare);
  EXPECT_EQ(lines.line, (QList<QPointF>{{60, 0}, {60, threshold}, {120, threshold}, {120, 0}}));
  EXPECT_EQ(lines.point, (QList<QPointF>{{90, 2}}));
}

TEST(NearestSample, TakesTheNearestArgumentAndTheLowerOneOnATie) {
  const std::vector<ChartSample> samples = {{0, 1}, {2, 1}, {4, 1}};
  // Arguments outside the row clamp to the first or last sample. At 1, samples 0 and 2 are equally
  // near, and the lower index wins.
  EXPECT_EQ(NearestSample(samples, -3), 0);
  EXPECT_EQ(NearestSample(samples, 1), 0);  // a tie
  EXPECT_EQ(NearestSample(samples, 1.01), 1);
  EXPECT_EQ(NearestSample(samples, 3.5), 2);
  EXPECT_EQ(NearestSample(samples, 9), 2);
}

struct PlaceCase {
  const char* name;
  std::vector<QRectF> covered;
  QPointF expected;
};

class MarksBoxPlace : public ::testing::TestWithParam<PlaceCase> {};

// A plot of 200 × 100 at (0, 0), a box of 40 × 20, 6 inside the edges.
TEST_P(MarksBoxPlace, GoesWhereItHidesTheLeast) {
  // The four corners 6 inside the edges are left 6, right 200−40−6 = 154, top 6 and bottom
  // 100−20−6 = 74.
  EXPECT_EQ(LeastCoveringPlace(QRectF(0, 0, 200, 100), QSizeF(40, 20), GetParam().covered), GetParam().expected);
}

// In the last case the bottom right box is covered only by the full rectangle, while every other
// corner lies under two or three rectangles.
INSTANTIATE_TEST_SUITE_P(Cases, MarksBoxPlace,
                         ::testing::Values(PlaceCase{"NothingCoveredTopRight", {}, {154, 6}},
                                           PlaceCase{"TopRightTakenTopLeft", {QRectF(150, 0, 50, 30)}, {6, 6}},
                                           PlaceCase{"TopTakenBottomRight", {QRectF(0, 0, 200, 30)}, {154, 74}},
                                           PlaceCase{
                                               "AllTakenTheLeastCovered",
                                               {QRectF(0, 0, 200, 100), QRectF(0, 0, 200, 50), QRectF(0, 0, 100, 100)},
                                               {154, 74}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lab
