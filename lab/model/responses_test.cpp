// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/model/responses.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lab {
namespace {

constexpr float kSentinel = 12345.0f;

struct Responses {
  ResponseBuffer amplitude, phase, impulse, step;
  int impulseCount, stepCount;
};

Responses ComputeAll(const FilterCoefficients& c) {
  Responses r;
  r.impulse.fill(kSentinel);
  r.step.fill(kSentinel);
  ComputeAmplitude(c, r.amplitude);
  ComputePhase(c, r.phase);
  r.impulseCount = ComputeImpulse(c, r.impulse);
  r.stepCount = ComputeStep(c, r.step);
  return r;
}

}  // namespace

// Readable parameters in failure messages instead of raw bytes.
void PrintTo(const FilterCoefficients& c, std::ostream* os) {
  *os << "{a1=" << c.a1 << " a2=" << c.a2 << " b0=" << c.b0 << " b1=" << c.b1 << " b2=" << c.b2 << "}";
}

namespace {

std::string Describe(const FilterCoefficients& c) { return testing::PrintToString(c); }

// --- Values worked out by hand -------------------------------------------

struct FrequencyRow {
  FilterCoefficients c;
  int index;
  float amplitude, amplitudeTolerance;
  float phase, phaseTolerance;
};

class FrequencyPointTest : public testing::TestWithParam<FrequencyRow> {};

TEST_P(FrequencyPointTest, MatchesTheClosedForm) {
  const FrequencyRow& row = GetParam();
  const Responses r = ComputeAll(row.c);
  SCOPED_TRACE(Describe(row.c) + " at " + std::to_string(row.index) + " degrees");
  EXPECT_NEAR(r.amplitude[row.index], row.amplitude, row.amplitudeTolerance);
  EXPECT_NEAR(r.phase[row.index], row.phase, row.phaseTolerance);
}

INSTANTIATE_TEST_SUITE_P(Values, FrequencyPointTest,
                         testing::Values(
                             // 1/(1 − 0.5·e^(−jw)): 2 at w = 0, 1/√1.25 at 90°, 2/3 at 180°; the
                             // phase at 45° is −atan(0.5·sin45°/(1 − 0.5·cos45°)) = −0.50047.
                             FrequencyRow{{0.5f, 0, 1, 0, 0}, 0, 2.0f, 1e-6f, 0.0f, 0.0f},
                             FrequencyRow{{0.5f, 0, 1, 0, 0}, 90, 0.8944272f, 1e-6f, -0.4636476f, 1e-6f},
                             FrequencyRow{{0.5f, 0, 1, 0, 0}, 180, 0.6666667f, 1e-6f, 0.0f, 1e-5f},
                             FrequencyRow{{0.5f, 0, 1, 0, 0}, 45, 1.3571967f, 1e-6f, -0.5004740f, 1e-6f},
                             FrequencyRow{{0.5f, 0, 1, 0, 0}, 360, 2.0f, 1e-6f, 0.0f, 1e-5f},
                             // The start set: 1/(1 − 1.5 + 0.9) at 0, 1/(1 + 1.5 + 0.9) at 180°.
                             FrequencyRow{{1.5f, -0.9f, 1, 0, 0}, 0, 2.5f, 1e-5f, 0.0f, 0.0f},
                             FrequencyRow{{1.5f, -0.9f, 1, 0, 0}, 180, 0.2941176f, 1e-6f, 0.0f, 1e-5f},
                             // Pole on the unit circle at z = 1: the guard at w = 0, and at 360°
                             // the float 2π misses the pole by sin(f32(2π)) = 1.748e-7.
                             FrequencyRow{{1, 0, 1, 0, 0}, 0, -1.0f, 0.0f, 0.0f, 0.0f},
                             FrequencyRow{{1, 0, 1, 0, 0}, 360, 5.72e6f, 0.01e6f, 0.0f, 0.0f},
                             // A numerator zero at z = −1 (b0 = b1 = 1): |1 + e^(−jw)| = 2·|cos(w/2)|.
                             FrequencyRow{{0, 0, 1, 1, 0}, 90, 1.4142135f, 1e-6f, -0.7853982f, 1e-6f},
                             // The phase is arg N − arg D with each angle in (−π, π]: a pure delay
                             // e^(−jw) at 135° is −3π/4, its negative at 45° is +3π/4, and for
                             // a1 = −1.2 at 150° the denominator lies in the third quadrant.
                             FrequencyRow{{0, 0, 0, 1, 0}, 135, 1.0f, 1e-6f, -2.3561945f, 1e-6f},
                             FrequencyRow{{0, 0, 0, -1, 0}, 45, 1.0f, 1e-6f, 2.3561945f, 1e-6f},
                             FrequencyRow{{-1.2f, 0, 1, 0, 0}, 150, 1.6631155f, 1e-5f, 1.6360875f, 1e-5f}));

struct ConstantRow {
  FilterCoefficients c;
  float amplitude;
};

class ConstantResponseTest : public testing::TestWithParam<ConstantRow> {};

TEST_P(ConstantResponseTest, IsFlatAtEveryFrequencyWithZeroPhase) {
  const ConstantRow& row = GetParam();
  const Responses r = ComputeAll(row.c);
  for (int i = 0; i < kFrequencyPoints; ++i) {
    ASSERT_EQ(r.amplitude[i], row.amplitude) << "at " << i;
    ASSERT_EQ(r.phase[i], 0.0f) << "at " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Values, ConstantResponseTest,
                         testing::Values(ConstantRow{{0, 0, 1, 0, 0}, 1.0f},
                                         // A negative real gain is angle 0, not π.
                                         ConstantRow{{0, 0, -1, 0, 0}, 1.0f}, ConstantRow{{0, 0, 0, 0, 0}, 0.0f},
                                         ConstantRow{{1.5f, -0.9f, 0, 0, 0}, 0.0f}));

struct TimeRow {
  FilterCoefficients c;
  int impulseCount, stepCount;
  std::vector<float> impulseHead, stepHead;  // leading samples, to 1e-6
  float impulseLast, stepLast, lastTolerance;
};

class TimeResponseTest : public testing::TestWithParam<TimeRow> {};

TEST_P(TimeResponseTest, StopsWhereTheRulesSayWithTheRightSamples) {
  const TimeRow& row = GetParam();
  const Responses r = ComputeAll(row.c);
  SCOPED_TRACE(Describe(row.c));
  ASSERT_EQ(r.impulseCount, row.impulseCount);
  ASSERT_EQ(r.stepCount, row.stepCount);
  for (size_t n = 0; n < row.impulseHead.size(); ++n) EXPECT_NEAR(r.impulse[n], row.impulseHead[n], 1e-6) << n;
  for (size_t n = 0; n < row.stepHead.size(); ++n) EXPECT_NEAR(r.step[n], row.stepHead[n], 1e-6) << n;
  EXPECT_NEAR(r.impulse[r.impulseCount - 1], row.impulseLast, row.lastTolerance);
  EXPECT_NEAR(r.step[r.stepCount - 1], row.stepLast, row.lastTolerance);
  // The buffer has 361 entries; only the samples counted may be written.
  for (int n = r.impulseCount; n < kFrequencyPoints; ++n) ASSERT_EQ(r.impulse[n], kSentinel) << n;
  for (int n = r.stepCount; n < kFrequencyPoints; ++n) ASSERT_EQ(r.step[n], kSentinel) << n;
}

std::vector<float> Ramp(int count) {
  std::vector<float> v(count);
  for (int n = 0; n < count; ++n) v[n] = static_cast<float>(n + 1);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Values, TimeResponseTest,
    testing::Values(
        // Pure gain: the smallness rule needs n > 3, so five samples.
        TimeRow{{0, 0, 1, 0, 0}, 5, 5, {1, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, 0, 1, 0},
        TimeRow{{0, 0, 0, 0, 0}, 5, 5, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0, 0},
        // 0.5ⁿ: n = 7 is the first n > 3 with this and the previous sample
        // below 0.02 (0.0078125 and 0.015625).
        TimeRow{{0.5f, 0, 1, 0, 0},
                8,
                8,
                {1, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f},
                {1, 1.5f, 1.75f, 1.875f, 1.9375f, 1.96875f, 1.984375f, 1.9921875f},
                0.0078125f,
                1.9921875f,
                0},
        // The 0.02 threshold is held wide: a sample of f32(0.02), just below
        // it, counts as small, so h = 0.02, 0, 0.02, 0, 0.02 ends at n = 4.
        TimeRow{{0, 1, 0.02f, 0, 0},
                5,
                5,
                {0.02f, 0, 0.02f, 0, 0.02f},
                {0.02f, 0.02f, 0.04f, 0.04f, 0.06f},
                0.02f,
                0.06f,
                1e-7f},
        // Pole at z = 1: never fades, never passes 10⁶; the 90-sample cap.
        TimeRow{{1, 0, 1, 0, 0}, 90, 90, std::vector<float>(90, 1.0f), Ramp(90), 1, 90, 0},
        // 1.2ⁿ passes 10⁶ at n = 76 (1.2⁷⁶ = 1.0418e6); the sum
        // (1.2ⁿ⁺¹ − 1)/0.2 passes it first, at n = 66 (1.0103e6).
        TimeRow{{1.2f, 0, 1, 0, 0}, 77, 67, {1, 1.2f, 1.44f}, {1, 2.2f, 3.64f}, 1.0418e6f, 1.0103e6f, 0.001e6f},
        // The start set: h = 1, 1.5, 1.35, 0.675, −0.2025, … to n = 71, where
        // 0.0133 and −0.0125 are the first pair below 0.02; the step response
        // settles near 1/(1 − 1.5 + 0.9) = 2.5.
        TimeRow{{1.5f, -0.9f, 1, 0, 0},
                72,
                72,
                {1, 1.5f, 1.35f, 0.675f, -0.2025f},
                {1, 2.5f, 3.85f, 4.525f, 4.3225f},
                -0.0125f,
                2.549f,
                0.0005f}));

TEST(TimeResponseTest, StartSetEndsWithThePairThatFadedFirst) {
  ResponseBuffer h;
  const int count = ComputeImpulse({1.5f, -0.9f, 1, 0, 0}, h);
  ASSERT_EQ(count, 72);
  EXPECT_NEAR(h[70], 0.0133f, 0.0001f);
  EXPECT_NEAR(h[71], -0.0125f, 0.0001f);
}

TEST(TimeResponseTest, KeepsNothingBetweenCalls) {
  const FilterCoefficients first{1.2f, 0, 1, 0, 0}, second{0.5f, 0.2f, 1, -0.3f, 0.1f};
  const Responses before = ComputeAll(second);
  ComputeAll(first);
  const Responses after = ComputeAll(second);
  EXPECT_EQ(before.amplitude, after.amplitude);
  EXPECT_EQ(before.phase, after.phase);
  EXPECT_EQ(before.impulse, after.impulse);
  EXPECT_EQ(before.step, after.step);
}

// --- Independent double-precision evaluation --------------------------------

constexpr double kEps = std::numeric_limits<float>::epsilon() / 2;  // unit roundoff of float

double GridAngle(int i) { return static_cast<float>(i * std::numbers::pi / 180.0); }

struct Reference {
  std::complex<double> n, d;
  double nScale, dScale;  // sums of the magnitudes of the terms
};

Reference EvaluateReference(const FilterCoefficients& c, int i) {
  const std::complex<double> z1 = std::polar(1.0, -GridAngle(i));
  const std::complex<double> z2 = z1 * z1;
  return {double(c.b0) + double(c.b1) * z1 + double(c.b2) * z2, 1.0 - double(c.a1) * z1 - double(c.a2) * z2,
          std::abs(c.b0) + std::abs(c.b1) + std::abs(c.b2) + 1e-300, 1.0 + std::abs(c.a1) + std::abs(c.a2)};
}

// The difference equation in double, with the same stopping rules.
std::vector<double> ReferenceImpulse(const FilterCoefficients& c) {
  std::vector<double> h;
  double y1 = 0, y2 = 0;
  for (int n = 0; n < kMaxTimeSamples; ++n) {
    const double x0 = n == 0, x1 = n == 1, x2 = n == 2;
    const double y = c.a1 * y1 + c.a2 * y2 + c.b0 * x0 + c.b1 * x1 + c.b2 * x2;
    h.push_back(y);
    y2 = y1;
    y1 = y;
    if ((std::abs(y) < 0.02 && std::abs(y2) < 0.02 && n > 3) || std::abs(y) > 1e6) break;
  }
  return h;
}

class CrossCheckTest : public testing::TestWithParam<FilterCoefficients> {};

// Errors come from rounding cos and sin to float and from the final
// roundings; each is bounded by a few units of roundoff of the terms'
// magnitudes, relative to |D| (the conditioning near a pole).
TEST_P(CrossCheckTest, AmplitudeAgreesWithDoubleEvaluation) {
  const FilterCoefficients& c = GetParam();
  ResponseBuffer amplitude;
  ComputeAmplitude(c, amplitude);
  for (int i = 0; i < kFrequencyPoints; ++i) {
    if (amplitude[i] == -1.0f) continue;  // the exact-zero guard
    const Reference ref = EvaluateReference(c, i);
    const double h = std::abs(ref.n) / std::abs(ref.d);
    const double bound = 8 * kEps * (ref.nScale + h * ref.dScale) / std::abs(ref.d);
    ASSERT_NEAR(amplitude[i], h, bound) << Describe(c) << " at " << i;
  }
}

TEST_P(CrossCheckTest, PhaseAgreesWithDoubleEvaluationModuloTwoPi) {
  const FilterCoefficients& c = GetParam();
  ResponseBuffer phase;
  ComputePhase(c, phase);
  const auto angle = [](std::complex<double> v) { return v.imag() == 0 ? 0.0 : std::arg(v); };
  for (int i = 0; i < kFrequencyPoints; ++i) {
    const Reference ref = EvaluateReference(c, i);
    const double bound = 8 * kEps * (ref.nScale / std::abs(ref.n) + ref.dScale / std::abs(ref.d)) + 1e-6;
    // Where the guards apply or the angle is ill-conditioned, nothing to compare.
    const bool guarded = std::norm(ref.d) < 2e-5 || std::abs(ref.n.real()) < 1e-6 * ref.nScale ||
                         std::abs(ref.d.real()) < 1e-6 * ref.dScale;
    if (guarded || bound > 1e-3) continue;
    const double diff = std::remainder(phase[i] - (angle(ref.n) - angle(ref.d)), 2 * std::numbers::pi);
    ASSERT_NEAR(diff, 0.0, bound) << Describe(c) << " at " << i;
  }
}

TEST_P(CrossCheckTest, TimeResponsesAgreeWithTheDifferenceEquation) {
  const FilterCoefficients& c = GetParam();
  ResponseBuffer impulse, step;
  const int impulseCount = ComputeImpulse(c, impulse);
  const int stepCount = ComputeStep(c, step);
  const std::vector<double> h = ReferenceImpulse(c);
  ASSERT_EQ(impulseCount, static_cast<int>(h.size())) << Describe(c);
  double sum = 0, peak = 1, sumPeak = 1;
  for (int n = 0; n < stepCount; ++n) {
    sum += h[n];
    peak = std::max(peak, std::abs(h[n]));
    sumPeak = std::max(sumPeak, std::abs(sum));
    // Each step rounds once; the error grows at most linearly with n
    // relative to the largest sample so far.
    ASSERT_NEAR(impulse[n], h[n], 8 * kEps * (n + 1) * peak) << Describe(c) << " n=" << n;
    ASSERT_NEAR(step[n], sum, 8 * kEps * (n + 1) * sumPeak) << Describe(c) << " n=" << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CrossCheckTest,
                         testing::Values(FilterCoefficients{1.5f, -0.9f, 1, 0, 0},  // start set
                                         FilterCoefficients{0.5f, 0, 1, 0, 0},      // first order
                                         FilterCoefficients{-0.5f, 0, 1, 0.5f, 0},  // first order, a zero
                                         FilterCoefficients{1.2f, 0, 1, 0, 0},      // unstable, grows
                                         FilterCoefficients{-1.1f, 0, 1, 0, 0},     // unstable, alternates
                                         FilterCoefficients{0, 1, 1, 0, 0},         // apex: poles at ±1
                                         FilterCoefficients{2, -1, 1, 0, 0},        // corner: double pole at 1
                                         FilterCoefficients{-2, -1, 1, 0, 0},       // corner: double pole at −1
                                         FilterCoefficients{0.5f, 0.5f, 1, -1, 0},  // on the slanted edge
                                         FilterCoefficients{1, -0.25f, 0.25f, 0.5f, 0.25f},  // double pole at 0.5
                                         FilterCoefficients{-1, -0.5f, 0.3f, 0.2f, 0.1f},
                                         FilterCoefficients{0.95f, -0.9f, 1, 0, -1},  // resonator, zeros at ±1
                                         FilterCoefficients{-1.9f, -0.95f, 1, -2, 1},
                                         FilterCoefficients{0, -1, 1, 0, 1},                // poles and zeros at ±j
                                         FilterCoefficients{1.4f, 0.3f, 0.5f, 0.5f, 0.5f},  // unstable pair
                                         FilterCoefficients{1.5f, -0.9f, 0, 0, 0},          // all-zero numerator
                                         FilterCoefficients{0, 0, 1, 2, 1}));               // FIR, double zero at −1

}  // namespace
}  // namespace lab
