#pragma once
// What the chart pages can say about a curve beyond drawing it: the marks a
// brigade reads off for its assignment (maximum and 0.707 band of the
// amplitude, last value and overshoot of the step response, samples of the
// impulse response), the amplitude in decibels, and the texts of the read-out
// under the mouse and of the data put on the clipboard.
//
// Everything works on the ResponseBuffer the charts draw from, so a mark
// always agrees with the curve beside it. Plain C++, no Qt.

#include "lab/model/responses.h"

#include <array>
#include <optional>
#include <span>
#include <string>

namespace lab {

// --- Amplitude ------------------------------------------------------------

// The share of the maximum that bounds the band (−3 dB).
inline constexpr double kBandShare = 0.707;
// The relative difference below which two maxima are one.
inline constexpr double kSameMaximum = 1e-5;

// The marks of an amplitude curve K(wT), wT = 0..360 degrees, as
// ComputeAmplitude leaves it (−1 where a pole on the unit circle makes K
// infinite).
//
// - The maximum is taken over the drawn points (K > 0; the chart leaves out
//   the −1 points and joins their neighbours). Where several degrees share the
//   largest value (a low-pass has it at 0° and 360°, a flat curve everywhere)
//   the lowest wT is the one marked. Values within kSameMaximum of the
//   largest count as the same: the two halves of the curve mirror each other
//   about 180° and differ only by rounding, so a resonance is marked at its
//   pole's angle below 180°, not at the mirror image that rounded higher.
//   kMax is the value at the marked degree.
// - The band is the unbroken run of degrees around that maximum where
//   K ≥ 0.707·Kmax; a −1 point (infinitely large) lies inside it. Its edges
//   are interpolated linearly between the last sample inside and the first
//   outside, so they fall between whole degrees; an edge that reaches 0° or
//   360° stays there (the curve is not continued past the ends of the chart),
//   so a low-pass's band is [0°, wc] and its width wc, and a flat curve's band
//   is the whole 0°..360°.
// - No marks when no point is drawn or Kmax is 0 (an all-zero numerator).
struct AmplitudeMarks {
  float kMax = 0;
  int maxDegree = 0;
  double bandLow = 0, bandHigh = 0;            // degrees
  bool lowAtEdge = false, highAtEdge = false;  // the band runs into 0° or 360°
  double BandWidth() const { return bandHigh - bandLow; }
};
std::optional<AmplitudeMarks> MarkAmplitude(const ResponseBuffer& amplitude);

// --- Time responses -------------------------------------------------------

// The bound past which ComputeImpulse and ComputeStep stop an unstable run.
inline constexpr double kResponseCut = 1e6;

// The marks of a step response H(nT), n = 0 .. count − 1.
//
// - last: the last sample shown. When the run stopped because the sum passed
//   1e6 (an unstable filter), `cut` is set: the last value is where the
//   drawing stopped, not a settled value, and there is no overshoot.
// - overshoot: how far the response went beyond its last value, in the
//   direction of that value, in percent of |last|: (max − last)/last·100 for a
//   positive last value, (last − min)/|last|·100 for a negative one; 0 when the
//   response never passes its last value (a monotone rise). None when the last
//   value is 0 (no direction to overshoot in) or the run was cut.
struct StepMarks {
  int count = 0;
  float last = 0;
  bool cut = false;
  std::optional<double> overshootPercent;
};
std::optional<StepMarks> MarkStep(const ResponseBuffer& step, int count);

// The marks of an impulse response: how many samples the chart shows, and
// whether the run stopped at the 1e6 bound rather than by fading out or at
// 90 samples.
struct ImpulseMarks {
  int count = 0;
  bool cut = false;
};
ImpulseMarks MarkImpulse(const ResponseBuffer& impulse, int count);

// --- Scales and texts -----------------------------------------------------

// The lowest level the decibel scale shows.
inline constexpr double kDecibelFloor = -80;

// 20·lg K, never below the floor; K ≤ 0 (no transmission) sits on the floor.
// The −1 marker of an infinite K is not a level: callers leave it out.
double AmplitudeDecibels(double k);

// The four charts, in page order.
enum class ChartKind { Amplitude, Phase, Impulse, Step };

// One point as a chart shows it: wT in degrees or n, and the value on the
// chart's current scale.
struct ChartSample {
  int argument = 0;
  double value = 0;
};

// The number format of the read-out fields: five decimals, '.' separator.
std::string FormatChartValue(double value);

// The read-out of one sample under the mouse: "wT = 45°  K(wT) = 1.23456",
// "n = 3  H(nT) = 0.75000"; in decibels "wT = 45°  K = -3.01030 дБ".
std::string ChartReadout(ChartKind kind, const ChartSample& sample, bool decibels = false);

// The text of a chart's data for the clipboard: one line per point,
// "argument<TAB>value\n", the argument as a whole number, the value in the
// read-out format.
std::string ChartDataText(std::span<const ChartSample> samples);

// The applied coefficients as the summary column shows them, on one line
// under the four charts copied together: "a1 = 1.5   a2 = -0.9   b0 = 1 ...".
std::string CoefficientLine(const std::array<std::string, 5>& texts);

// The marks' texts as the charts show them, lines separated by '\n'.
std::string AmplitudeMarksText(const AmplitudeMarks& marks);
std::string StepMarksText(const StepMarks& marks);
std::string ImpulseMarksText(const ImpulseMarks& marks);

}  // namespace lab
