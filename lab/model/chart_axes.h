// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic of the charts' axes: the range each axis spans for the data
// it shows, its label step and the one label format for all its labels.
// Plain C++, no Qt: the chart pages only hand the result to their axes.

#include "lab/model/chart_marks.h"
#include "lab/model/charts.h"

#include <cstddef>
#include <span>
#include <string>

namespace lab {

// The label step an axis uses: the desired step, widened through the 1-2-5
// sequence until at most `maxLabels` steps span the range.
double AxisStep(double range, double desired, int maxLabels = 12);

// The one printf format for every label of an axis whose labels stand at the
// multiples of `step` between `low` and `high`: plain fixed with as many
// decimals as the labels need, up to nine whole digits (past anything the
// charts reach: the time responses stop beyond 10⁶), so 0 reads "0" and 1.1·10⁶
// "1100000"; beyond that one exponent form for all ("%.1e"), so that no axis
// mixes 500000000 with 1e+09.
std::string AxisLabelFormat(double low, double high, double step);

// One axis as it is to be shown.
struct AxisSpan {
  double low = 0, high = 0, step = 0;
  std::string format;
  bool operator==(const AxisSpan&) const = default;
};

// The axis for data from `low` to `high`. Without a span of data the range
// opens by 1 on either side, or upwards only where the low end is fixed.
AxisSpan FitAxisSpan(double low, double high, double desiredStep, bool lowFixed = false);

struct ChartAxes {
  AxisSpan x, y;
};

// Both axes of a chart for the current apply's `samples`, on the scale they
// are in. The values span the current curve alone: a previous apply that grew
// without bound would flatten it to a line at 0; along n both rows of bars
// show (`previousCount` samples of the apply before, 0 while it is hidden).
// `shownMarks` is null while the chart's marks are off; when on, what they
// draw stays in sight.
ChartAxes FitChartAxes(Chart chart, std::span<const ChartSample> samples, std::size_t previousCount, bool decibels,
                       const FilterMarks* shownMarks);

}  // namespace lab
