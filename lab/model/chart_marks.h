// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the chart pages can say about the applied filter beyond drawing it:
// the marks a brigade reads off for its assignment (maximum and 0.707 band of
// the amplitude, final value, overshoot and settling of the step response,
// samples of the impulse response), the amplitude in decibels, and the texts
// of the read-out under the mouse and of the data put on the clipboard.
//
// The amplitude and step marks are computed from the coefficients as stored
// (the five-decimal texts turned into floats), in long double, never read off
// the drawn samples: a peak between whole degrees or a response that settles
// after the chart ends is still marked where it is. Plain C++, no Qt.

#include "lab/model/charts.h"
#include "lab/model/filter_model.h"
#include "lab/model/responses.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lab {

// --- The filter as the marks see it --------------------------------------

// H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 + d1·z⁻¹ + d2·z⁻²) with d1 = −a1 and
// d2 = −a2, after a pole on the unit circle that a zero meets exactly has
// been divided out of both: 1 / (1 − z⁻¹) times (1 − z⁻¹) is H ≡ 1, not a
// function that is infinite at 0°. Only poles on the circle are cancelled:
// inside it a common factor changes no mark, outside it the recursion still
// grows.
struct ReducedFilter {
  std::array<long double, 3> b{}, d{};
};
ReducedFilter ReduceFilter(const FilterCoefficients& c);

// The degrees on 0…180° where a pole of the reduced filter lies on the unit
// circle (at z = 1, z = −1, or a conjugate pair with d2 = 1), exactly at the
// stored floats; empty when none does.
std::vector<double> PoleDegreesOnCircle(const ReducedFilter& f);

// --- Amplitude ------------------------------------------------------------

// The share of the maximum that bounds the band: 1/√2, −3 dB.
inline constexpr long double kBandShare = 0.70710678118654752440L;

// The marks of K(ω) = |H(e^jω)| on 0 ≤ ωT ≤ 180° (the half 180…360° mirrors
// it and is never marked).
//
// - K² = N(c) / D(c) with c = cos ωT, where N(c) = |b0 + b1·e^−jω + b2·e^−2jω|²
//   and D(c) the same of the denominator are both quadratics in c. K is
//   largest at 0°, at 180°, or where (N/D)' = N'·D − N·D' = 0, which is a
//   quadratic in c too: its roots inside (−1, 1) and the two ends are the
//   candidates, and kMax, maxDegree are the largest of them (the lowest
//   degree where two are equal to 1e-12 of it, so a flat K is marked at 0°).
// - The band is the interval of ωT around the maximum where K ≥ Kmax/√2: its
//   edges solve N(c) − Kmax²/2·D(c) = 0, again a quadratic in c. A maximum at
//   0° gives [0, ωc], at 180° [ωc, 180°], an interior one [ω1, ω2]; where K
//   crosses the level more often, the crossings nearest the peak bound it.
// - Where a pole lies on the unit circle K → ∞: `infiniteAt` holds the
//   degrees and there is no maximum or band.
// - None when the numerator is all zero (K ≡ 0).
struct AmplitudeMarks {
  std::vector<double> infiniteAt;  // degrees; empty when K is bounded
  double kMax = 0;
  double maxDegree = 0;
  double bandLow = 0, bandHigh = 0;  // degrees
  bool Infinite() const { return !infiniteAt.empty(); }
  double BandWidth() const { return bandHigh - bandLow; }
};
std::optional<AmplitudeMarks> MarkAmplitude(const FilterCoefficients& c);

// --- Time responses -------------------------------------------------------

// The bound past which ComputeImpulse and ComputeStep stop an unstable run.
inline constexpr double kResponseCut = 1e6;
// The band about the final value a settled step response stays in.
inline constexpr double kSettlingShare = 0.05;
// How far the step response is followed at most to prove it settled.
inline constexpr long kStepHorizon = 50000;

// The marks of the step response s(n) = h(0) + … + h(n).
//
// - final: s(∞) = H(1) = (b0 + b1 + b2) / (1 − a1 − a2) of the reduced filter,
//   which exists only when all its poles lie strictly inside the unit circle.
// - overshoot: how far s(n) goes past s(∞) at most, on the side away from 0
//   where it started, in percent of |s(∞)|: max(s − s∞)/s∞ for s∞ > 0; 0 when
//   it never passes s(∞). Not defined for s(∞) = 0.
// - settlingSample: the first n from which on |s(n) − s(∞)| ≤ 5 %·|s(∞)|.
//
// The response is run in long double from the reduced filter's recursion
// until the rest of it provably changes neither: from n = 2 on, e(n) =
// s(n) − s(∞) obeys the homogeneous recursion, so its modes (or, for poles
// too close together to part them, the powers of its companion matrix) bound
// every later sample by the state (e(n), e(n−1)). `proven` is false when
// kStepHorizon samples did not suffice (a pole within about 1e-4 of the unit
// circle): the overshoot is then a lower bound and the settling not known.
enum class StepEnd { Settles, ZeroFinal, Unstable, PoleOnCircle };
struct StepMarks {
  StepEnd end = StepEnd::Settles;
  int drawn = 0;  // samples on the chart
  double final = 0;
  double overshootPercent = 0;
  long settlingSample = 0;
  bool proven = true;
};
StepMarks MarkStep(const FilterCoefficients& c, int drawn);

// The marks of an impulse response: how many samples the chart shows, and
// whether the run stopped at the 1e6 bound rather than by fading out or at
// 90 samples.
struct ImpulseMarks {
  int count = 0;
  bool cut = false;
};
ImpulseMarks MarkImpulse(const ResponseBuffer& impulse, int count);

// The marks of one apply, computed once when it is applied.
struct FilterMarks {
  std::optional<AmplitudeMarks> amplitude;
  StepMarks step;
  ImpulseMarks impulse;
};

// --- Scales and texts -----------------------------------------------------

// The lowest level the decibel scale shows.
inline constexpr double kDecibelFloor = -80;

// 20·lg K, never below the floor; K ≤ 0 (no transmission) sits on the floor.
// The −1 marker of an infinite K is not a level: callers leave it out.
double AmplitudeDecibels(double k);

// One point as a chart shows it: wT in degrees or n, and the value on the
// chart's current scale. `noTransmission` marks an amplitude of exactly 0:
// the linear chart leaves it out (and the decibel chart puts it on the
// floor), yet it is read out and copied, as 0 or −∞ дБ.
struct ChartSample {
  int argument = 0;
  double value = 0;
  bool noTransmission = false;
};

// The number format of the read-out fields: five decimals, '.' separator.
std::string FormatChartValue(double value);

// The read-out of one sample under the mouse: "wT = 45°  K(wT) = 1.23456",
// "wT = 45°  F(wT) = 0.12345 рад", "n = 3  H(nT) = 0.75000"; in decibels
// "wT = 45°  K = -3.01030 дБ"; where K = 0, "K(wT) = 0" and "K = −∞ дБ".
std::string ChartReadout(Chart kind, const ChartSample& sample, bool decibels = false);

// The text of a chart's data for the clipboard, as a spreadsheet in the
// user's locale reads it: one header row naming the columns and their units
// ("wT, °<TAB>K(wT), дБ"), then one row per point, the argument as a whole
// number TAB the value with five decimals and `decimalPoint` as separator
// (0 and −∞ where K = 0); the marks' lines, when given, after an empty row.
// Every row ends with '\n'.
std::string ChartDataText(Chart kind, std::span<const ChartSample> samples, bool decibels,
                          std::string_view decimalPoint, const std::string& marks = {});

// The applied coefficients as the summary column shows them, on one line
// under the four charts copied together: "a1 = 1.5   a2 = -0.9   b0 = 1 ...".
std::string CoefficientLine(const std::array<std::string, 5>& texts);

// The applied coefficients as MATLAB, Octave or scipy.signal take them, one
// comment line on this lab's sign convention, then "b = [b0, b1, b2]" and
// "a = [1, -a1, -a2]", each number the shortest text that reads back as the
// stored float, '.' as separator; every line ends with '\n'.
std::string CoefficientsForTools(const FilterCoefficients& c);

// The marks' texts as the charts show them, lines separated by '\n'.
std::string AmplitudeMarksText(const AmplitudeMarks& marks);
std::string StepMarksText(const StepMarks& marks);
std::string ImpulseMarksText(const ImpulseMarks& marks);

}  // namespace lab
