// SPDX-License-Identifier: GPL-3.0-or-later
// The charts' axes worked out without a chart: steps, label formats, and the
// span each chart gives its data.
#include "lab/model/chart_axes.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lab {

// Lets gtest print an AxisSpan in failure messages; it sits in namespace lab beside AxisSpan,
// where argument-dependent lookup finds it.
void PrintTo(const AxisSpan& span, std::ostream* os) {
  *os << span.low << " … " << span.high << " by " << span.step << " as " << span.format;
}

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

struct FormatCase {
  double low, high, step;
  const char* format;
};

class AxisLabelFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AxisLabelFormatTable, PlainWhileShortElseOneExponentForm) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(AxisLabelFormat(c.low, c.high, c.step), c.format);
}

// Past 1e9 the exponent form takes over: labels up to 5.5e9 have the mantissa 5.5, one decimal,
// while multiples of 1e9 need none. On 0 … 0.001 by 0.25 the only label is 0, so no decimals.
INSTANTIATE_TEST_SUITE_P(Table, AxisLabelFormatTable,
                         ::testing::Values(FormatCase{0, 5.7e6, 5e5, "%.0f"}, FormatCase{-2e6, 0, 5e5, "%.0f"},
                                           FormatCase{0, 1.1e6, 1e5, "%.0f"}, FormatCase{0, 1e7, 1e6, "%.0f"},
                                           FormatCase{0, 5.5e9, 5e8, "%.1e"}, FormatCase{0, 1e10, 1e9, "%.0e"},
                                           FormatCase{0, 999999, 250000, "%.0f"}, FormatCase{0, 1, 0.25, "%.2f"},
                                           FormatCase{-1.6, 1.6, 0.5, "%.1f"}, FormatCase{0, 360, 30, "%.0f"},
                                           FormatCase{-0.5, 7.5, 1, "%.0f"}, FormatCase{0, 2.5, 0.25, "%.2f"},
                                           FormatCase{0, 0.001, 0.25, "%.0f"}));

// Data without a span still gets an axis with labels to read by.
struct SpanCase {
  const char* name;
  double low, high, desired;
  bool lowFixed;
  AxisSpan expected;
};

class AxisSpanTable : public ::testing::TestWithParam<SpanCase> {};

TEST_P(AxisSpanTable, OpensAnEmptyRangeAndWidensTheStepToIt) {
  const SpanCase& c = GetParam();
  EXPECT_EQ(FitAxisSpan(c.low, c.high, c.desired, c.lowFixed), c.expected);
}

// 3 … 3 opens to 2 … 4, 8 steps of 0.25; 0 … 0 with a fixed low end opens to 0 … 1; −1.6 … 1.6 is
// 12.8 quarter steps, over 12, so 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, AxisSpanTable,
    ::testing::Values(SpanCase{"TooManyLabelsWidenTheStep", -1.6, 1.6, 0.25, false, {-1.6, 1.6, 0.5, "%.1f"}},
                      SpanCase{"OnePointOpensBothWays", 3, 3, 0.25, false, {2, 4, 0.25, "%.2f"}},
                      SpanCase{"OnePointOnAFixedLowOpensUpwards", 0, 0, 0.25, true, {0, 1, 0.25, "%.2f"}},
                      SpanCase{"WideRangeWidensTheStep", 0, 5.7e6, 0.25, true, {0, 5.7e6, 5e5, "%.0f"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Arguments are numbered from 0 in the given order.
std::vector<ChartSample> Samples(std::initializer_list<double> values) {
  std::vector<ChartSample> samples;
  int n = 0;
  for (double v : values) samples.push_back({n++, v});
  return samples;
}

// FitChartAxes reads only kMax and whether the marks are infinite; kMax 2 lifts the linear top to
// 2 × 1.04 = 2.08.
FilterMarks AmplitudePeak(double kMax) {
  FilterMarks marks;
  marks.amplitude = AmplitudeMarks{{}, kMax, 90, 60, 120};
  return marks;
}

// Both Settles and proven are needed for FitChartAxes to pull the final value into the y range.
FilterMarks StepSettlingAt(double final) {
  FilterMarks marks;
  marks.step = StepMarks{StepEnd::Settles, 3, final, 0, 2, true};
  return marks;
}

struct ChartCase {
  const char* name;
  Chart chart;
  std::vector<ChartSample> samples;
  std::size_t previousCount;
  bool decibels;
  std::optional<FilterMarks> marks;  // shown when given
  AxisSpan x, y;
};

class ChartAxesTable : public ::testing::TestWithParam<ChartCase> {};

TEST_P(ChartAxesTable, SpanTheCurrentDataAndWhatTheMarksDraw) {
  const ChartCase& c = GetParam();
  // The optional's content by address when given, else the null that FitChartAxes takes while
  // marks are off.
  const ChartAxes axes = FitChartAxes(c.chart, c.samples, c.previousCount, c.decibels, c.marks ? &*c.marks : nullptr);
  EXPECT_EQ(axes.x, c.x);
  EXPECT_EQ(axes.y, c.y);
}

// 0 … 360 by 30 is exactly 12 steps, so the desired step stands.
const AxisSpan kDegrees{0, 360, 30, "%.0f"};

// Traced: amplitude 0 … 3 is 12 quarter steps; no samples open 0 … 0 upwards to 0 … 1; phase
// starts at its first sample, so −1 … 1; flat decibels are centred at floor + 10, spanning 20 by
// 5; bars cover the 5 previous, −0.5 … 4.5; the settled line at −2 makes −2 … 1.5, 14 quarter
// steps, so 0.5; without marks it stays 0 … 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartAxesTable,
    ::testing::Values(
        ChartCase{
            "AmplitudeStartsAtZero", Chart::Amplitude, Samples({2, 3}), 0, false, {}, kDegrees, {0, 3, 0.25, "%.2f"}},
        ChartCase{"NoAmplitudeStillStartsAtZero", Chart::Amplitude, {}, 0, false, {}, kDegrees, {0, 1, 0.25, "%.2f"}},
        ChartCase{
            "PhaseSpansItsDataAlone", Chart::Phase, Samples({-1, 1}), 0, false, {}, kDegrees, {-1, 1, 0.25, "%.2f"}},
        ChartCase{"FlatDecibelsGetTwentyAboveTheFloor",
                  Chart::Amplitude,
                  Samples({kDecibelFloor, kDecibelFloor}),
                  0,
                  true,
                  {},
                  kDegrees,
                  {-80, -60, 5, "%.0f"}},
        ChartCase{"TheMarkedPeakStaysInSight",
                  Chart::Amplitude,
                  Samples({0.5, 1}),
                  0,
                  false,
                  AmplitudePeak(2),
                  kDegrees,
                  {0, 2.08, 0.25, "%.2f"}},
        ChartCase{"BarsSpanBothApplies",
                  Chart::Impulse,
                  Samples({1, 0.5}),
                  5,
                  false,
                  {},
                  {-0.5, 4.5, 1, "%.0f"},
                  {0, 1, 0.25, "%.2f"}},
        ChartCase{"TheSettledStepLineStaysInSight",
                  Chart::Step,
                  Samples({0, 1, 1.5}),
                  0,
                  false,
                  StepSettlingAt(-2),
                  {-0.5, 2.5, 1, "%.0f"},
                  {-2, 1.5, 0.5, "%.1f"}},
        ChartCase{"MarksOffDrawNothingToKeepInSight",
                  Chart::Step,
                  Samples({0, 1, 1.5}),
                  0,
                  false,
                  {},
                  {-0.5, 2.5, 1, "%.0f"},
                  {0, 1.5, 0.25, "%.2f"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lab
