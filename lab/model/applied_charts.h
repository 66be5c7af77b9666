// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four characteristics and the marks of the current apply and the
// characteristics of the one before, computed once per apply; the chart pages
// draw them, on whatever scale they show.

#include "lab/model/chart_marks.h"
#include "lab/model/charts.h"
#include "lab/model/filter_model.h"
#include "lab/model/responses.h"

#include <array>
#include <span>
#include <vector>

namespace lab {

class AppliedCharts {
 public:
  // Computes every characteristic and the marks of `c`; those of the apply
  // before become the previous ones.
  void Compute(const FilterCoefficients& c);

  bool Empty() const { return values_[0].empty(); }
  const FilterCoefficients& Coefficients() const { return coefficients_; }
  const FilterMarks& Marks() const { return marks_; }
  // As computed, one per argument: ωT in whole degrees or n.
  std::span<const float> Values(Chart chart) const { return values_[IndexOf(chart)]; }
  // Of the apply before; empty until there was one.
  std::span<const float> PreviousValues(Chart chart) const { return previous_[IndexOf(chart)]; }

 private:
  FilterCoefficients coefficients_{};
  FilterMarks marks_;
  std::array<std::vector<float>, kChartCount> values_, previous_;
  ResponseBuffer buffer_{};  // scratch space of the computations
};

// The samples a chart shows from computed values: the amplitude leaves out
// its infinite points (−1); its zeros are kept for the read-out and the
// copies, marked, and on the floor in decibels.
std::vector<ChartSample> ChartSamples(Chart chart, std::span<const float> values, bool decibels);

}  // namespace lab
