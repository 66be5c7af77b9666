#include "lab/model/chart_marks.h"

#include <algorithm>
#include <cmath>

namespace lab {
namespace {

constexpr int kLastDegree = kFrequencyPoints - 1;

// One decimal for degrees and percent: the band's edges are interpolated, so
// tenths carry information, hundredths would not.
std::string Tenths(double value) { return FormatFixed(value, 1, 1); }

}  // namespace

std::optional<AmplitudeMarks> MarkAmplitude(const ResponseBuffer& k) {
  AmplitudeMarks marks;
  bool any = false;
  for (int i = 0; i < kFrequencyPoints; ++i)
    if (k[i] > 0 && (!any || k[i] > marks.kMax)) {
      marks.kMax = k[i];
      marks.maxDegree = i;
      any = true;
    }
  if (!any) return std::nullopt;
  for (int i = 0; i < marks.maxDegree; ++i)
    if (k[i] > 0 && k[i] >= marks.kMax * (1 - kSameMaximum)) {
      marks.kMax = k[i];
      marks.maxDegree = i;
      break;
    }
  const double threshold = kBandShare * marks.kMax;
  // An infinite point (−1) is above any threshold.
  auto inside = [&](int i) { return k[i] < 0 || k[i] >= threshold; };
  // The edge between the inside sample `in` and its outside neighbour `out`,
  // where the straight line between them crosses the threshold.
  auto edge = [&](int in, int out) -> double {
    if (k[in] < 0) return in;
    const double t = (k[in] - threshold) / (static_cast<double>(k[in]) - k[out]);
    return in + (out - in) * std::clamp(t, 0.0, 1.0);
  };
  int low = marks.maxDegree, high = marks.maxDegree;
  while (low > 0 && inside(low - 1)) --low;
  while (high < kLastDegree && inside(high + 1)) ++high;
  marks.lowAtEdge = low == 0;
  marks.highAtEdge = high == kLastDegree;
  marks.bandLow = marks.lowAtEdge ? 0.0 : edge(low, low - 1);
  marks.bandHigh = marks.highAtEdge ? kLastDegree : edge(high, high + 1);
  return marks;
}

std::optional<StepMarks> MarkStep(const ResponseBuffer& step, int count) {
  if (count <= 0) return std::nullopt;
  StepMarks marks;
  marks.count = count;
  marks.last = step[count - 1];
  marks.cut = std::fabs(marks.last) > kResponseCut;
  if (marks.cut || marks.last == 0) return marks;
  const auto [lowest, highest] = std::minmax_element(step.begin(), step.begin() + count);
  const double last = marks.last;
  const double beyond = last > 0 ? *highest - last : last - *lowest;
  marks.overshootPercent = std::max(0.0, beyond) / std::fabs(last) * 100.0;
  return marks;
}

ImpulseMarks MarkImpulse(const ResponseBuffer& impulse, int count) {
  ImpulseMarks marks;
  marks.count = std::max(count, 0);
  marks.cut = count > 0 && std::fabs(impulse[count - 1]) > kResponseCut;
  return marks;
}

double AmplitudeDecibels(double k) {
  if (!(k > 0)) return kDecibelFloor;
  return std::max(kDecibelFloor, 20.0 * std::log10(k));
}

std::string FormatChartValue(double value) { return FormatFixed(value, 5, 1); }

std::string ChartReadout(ChartKind kind, const ChartSample& sample, bool decibels) {
  const std::string argument = std::to_string(sample.argument);
  switch (kind) {
    case ChartKind::Amplitude:
      if (decibels) return "wT = " + argument + "°  K = " + FormatChartValue(sample.value) + " дБ";
      return "wT = " + argument + "°  K(wT) = " + FormatChartValue(sample.value);
    case ChartKind::Phase:
      return "wT = " + argument + "°  F(wT) = " + FormatChartValue(sample.value);
    case ChartKind::Impulse:
      return "n = " + argument + "  G(nT) = " + FormatChartValue(sample.value);
    case ChartKind::Step:
      return "n = " + argument + "  H(nT) = " + FormatChartValue(sample.value);
  }
  return {};
}

std::string ChartDataText(std::span<const ChartSample> samples) {
  std::string text;
  text.reserve(samples.size() * 16);
  for (const ChartSample& s : samples) {
    text += std::to_string(s.argument);
    text += '\t';
    text += FormatChartValue(s.value);
    text += '\n';
  }
  return text;
}

std::string CoefficientLine(const std::array<std::string, 5>& texts) {
  static const char* const kNames[5] = {"a1", "a2", "b0", "b1", "b2"};
  std::string line;
  for (int i = 0; i < 5; ++i) {
    if (i > 0) line += "     ";
    line += kNames[i];
    line += " = ";
    line += texts[i];
  }
  return line;
}

std::string AmplitudeMarksText(const AmplitudeMarks& marks) {
  return "Kmax = " + FormatChartValue(marks.kMax) + " при wT = " + std::to_string(marks.maxDegree) +
         "°\nПолоса K ≥ 0.707·Kmax: " + Tenths(marks.bandLow) + "° … " + Tenths(marks.bandHigh) + "°, ширина " +
         Tenths(marks.BandWidth()) + "°";
}

std::string StepMarksText(const StepMarks& marks) {
  std::string text = "Последнее значение: " + FormatChartValue(marks.last);
  if (marks.cut) return text + " (предел 10⁶)\nПеререгулирование: не определено";
  text += "\nПеререгулирование: ";
  if (!marks.overshootPercent) return text + "не определено";
  return text + Tenths(*marks.overshootPercent) + " %";
}

std::string ImpulseMarksText(const ImpulseMarks& marks) {
  std::string text = "Отсчётов: " + std::to_string(marks.count);
  if (marks.cut) text += " (до предела 10⁶)";
  return text;
}

}  // namespace lab
