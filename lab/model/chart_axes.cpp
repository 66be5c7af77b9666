// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/model/chart_axes.h"

#include "lab/model/responses.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lab {

double AxisStep(double range, double desired, int maxLabels) {
  if (!(range > 0) || !std::isfinite(range) || desired <= 0) return desired;
  double step = desired;
  // From the desired step by ×2, ×2, ×2.5, ...: 0.25, 0.5, 1, 2.5, 5, 10 ...
  static const double kFactors[] = {2.0, 2.0, 2.5};
  for (int i = 0; range / step > maxLabels && i < 4000; ++i) step *= kFactors[i % 3];
  return step;
}

namespace {

// The fewest decimals (up to `most`) that write `value` exactly enough.
int DecimalsOf(double value, int most) {
  for (int d = 0; d < most; ++d) {
    const double scaled = value * std::pow(10.0, d);
    if (std::fabs(scaled - std::nearbyint(scaled)) <= 1e-9 * std::max(1.0, std::fabs(scaled))) return d;
  }
  return most;
}

}  // namespace

std::string AxisLabelFormat(double low, double high, double step) {
  // Plain numbers up to nine whole digits and four decimals: students read
  // "1100000" at once, "1.1e+06" and "0.0e+00" not.
  constexpr double kPlainBelow = 1e9;
  constexpr int kPlainDecimals = 4;
  constexpr int kMostDecimals = 6;
  std::vector<double> labels;
  if (step > 0 && std::isfinite(low) && std::isfinite(high) && (high - low) / step < 1000) {
    const double slack = step * 1e-9;
    for (double k = std::ceil((low - slack) / step); k * step <= high + slack; ++k) labels.push_back(k * step);
  }
  if (labels.empty()) labels = {low, high};
  double largest = 0;
  int fixedDecimals = 0;
  for (double v : labels) {
    largest = std::max(largest, std::fabs(v));
    fixedDecimals = std::max(fixedDecimals, DecimalsOf(v, kMostDecimals + 1));
  }
  if (largest < kPlainBelow && fixedDecimals <= kPlainDecimals) return "%." + std::to_string(fixedDecimals) + "f";
  int mantissaDecimals = 0;
  for (double v : labels) {
    if (v == 0 || !std::isfinite(v)) continue;
    const double mantissa = v / std::pow(10.0, std::floor(std::log10(std::fabs(v))));
    mantissaDecimals = std::max(mantissaDecimals, DecimalsOf(mantissa, kMostDecimals));
  }
  return "%." + std::to_string(mantissaDecimals) + "e";
}

AxisSpan FitAxisSpan(double low, double high, double desiredStep, bool lowFixed) {
  if (!(low < high)) {
    if (!lowFixed) low -= 1;
    high = low + (lowFixed ? 1 : 2);
  }
  const double step = AxisStep(high - low, desiredStep);
  return {low, high, step, AxisLabelFormat(low, high, step)};
}

ChartAxes FitChartAxes(Chart chart, std::span<const ChartSample> samples, std::size_t previousCount, bool decibels,
                       const FilterMarks* shownMarks) {
  const bool bars = TraitsOf(chart).bars;
  double xLow = 0, xHigh = kFrequencyPoints - 1, xStep = 30;
  if (bars) {
    xLow = -0.5;
    xHigh = static_cast<double>(std::max<std::size_t>(std::max(samples.size(), previousCount), 1)) - 0.5;
    xStep = 1;
  }
  // The amplitude starts at 0 whatever the data, bars stand on 0: 0 is in
  // the range. The phase and the decibels span their data alone.
  double yLow = 0, yHigh = 0;
  if (chart == Chart::Phase || decibels) {
    if (!samples.empty()) yLow = yHigh = samples.front().value;
  }
  for (const ChartSample& s : samples) {
    yLow = std::min(yLow, s.value);
    yHigh = std::max(yHigh, s.value);
  }
  // A flat decibel curve (b = 0 lies on the floor) gets a span of its own,
  // so that its axis has more than one label to read the level by.
  constexpr double kLeastDecibelSpan = 20;
  if (decibels && yHigh - yLow < kLeastDecibelSpan) {
    const double middle = std::max((yLow + yHigh) / 2, kDecibelFloor + kLeastDecibelSpan / 2);
    yLow = middle - kLeastDecibelSpan / 2;
    yHigh = middle + kLeastDecibelSpan / 2;
  }
  if (shownMarks) {
    // The exact maximum may lie between the drawn degrees, above the curve:
    // its dot stays in sight, wholly.
    const std::optional<AmplitudeMarks>& amplitude = shownMarks->amplitude;
    if (chart == Chart::Amplitude && amplitude && !amplitude->Infinite()) {
      const double peak = decibels ? AmplitudeDecibels(amplitude->kMax) + 1 : amplitude->kMax * 1.04;
      yHigh = std::max(yHigh, peak);
    }
    // The line at s(∞) stays in sight once the response has settled.
    const StepMarks& step = shownMarks->step;
    if (chart == Chart::Step && step.end == StepEnd::Settles && step.proven) {
      yLow = std::min(yLow, step.final);
      yHigh = std::max(yHigh, step.final);
    }
  }
  return {FitAxisSpan(xLow, xHigh, xStep),
          FitAxisSpan(yLow, yHigh, decibels ? 5 : 0.25, chart == Chart::Amplitude && !decibels)};
}

}  // namespace lab
