// SPDX-License-Identifier: GPL-3.0-or-later
// What an apply leaves for the charts: the current characteristics, the
// previous ones, and the marks of the current one.
#include "lab/model/applied_charts.h"

#include <gtest/gtest.h>

#include <vector>

namespace lab {
namespace {

// Copies a span into a vector so EXPECT_EQ compares contents, and so the first apply's values
// outlive the second Compute, which refills their storage.
std::vector<float> Copy(std::span<const float> values) { return {values.begin(), values.end()}; }

TEST(AppliedCharts, TheApplyBeforeBecomesThePreviousOne) {
  AppliedCharts charts;
  EXPECT_TRUE(charts.Empty());
  // The two filters differ only in the sign of a1, so their characteristics differ and a stale
  // copy would show.
  const FilterCoefficients first{0.5f, 0, 1, 0, 0}, second{-0.5f, 0, 1, 0, 0};
  charts.Compute(first);
  // After a single apply the swap has moved only the empty initial vectors into the previous ones.
  for (Chart chart : kCharts) EXPECT_TRUE(charts.PreviousValues(chart).empty());
  std::array<std::vector<float>, kChartCount> firstValues;
  for (Chart chart : kCharts) firstValues[IndexOf(chart)] = Copy(charts.Values(chart));

  charts.Compute(second);
  // The expected values are recomputed with the same free functions the class calls.
  ResponseBuffer buffer{};
  ComputeAmplitude(second, buffer);
  EXPECT_EQ(Copy(charts.Values(Chart::Amplitude)), std::vector<float>(buffer.begin(), buffer.end()));
  const int steps = ComputeStep(second, buffer);
  EXPECT_EQ(Copy(charts.Values(Chart::Step)), std::vector<float>(buffer.begin(), buffer.begin() + steps));
  for (Chart chart : kCharts) EXPECT_EQ(Copy(charts.PreviousValues(chart)), firstValues[IndexOf(chart)]);
  EXPECT_EQ(charts.Coefficients().a1, -0.5f);
  // The step marks carry the sample count Compute drew, and the impulse marks count exactly the
  // impulse values kept.
  EXPECT_EQ(charts.Marks().step.drawn, steps);
  EXPECT_EQ(charts.Marks().impulse.count, static_cast<int>(charts.Values(Chart::Impulse).size()));
}

TEST(ChartSamples, TheAmplitudeLeavesOutInfinitePointsAndMarksItsZeros) {
  const std::vector<float> values = {-1, 0, 0.5f};
  const std::vector<ChartSample> linear = ChartSamples(Chart::Amplitude, values, false);
  ASSERT_EQ(linear.size(), 2u);
  EXPECT_EQ(linear[0].argument, 1);
  EXPECT_TRUE(linear[0].noTransmission);
  EXPECT_EQ(linear[1].value, 0.5);
  const std::vector<ChartSample> decibels = ChartSamples(Chart::Amplitude, values, true);
  EXPECT_EQ(decibels[0].value, kDecibelFloor);
  // Other charts keep every value, −1 included.
  EXPECT_EQ(ChartSamples(Chart::Step, values, false).size(), 3u);
}

}  // namespace
}  // namespace lab
