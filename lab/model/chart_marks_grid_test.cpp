// SPDX-License-Identifier: GPL-3.0-or-later
// The marks against an independent brute-force reference over every cross
// position of the plane editor's 1/60 grid inside the stability triangle,
// one ctest entry per numerator. The reference knows nothing of quadratics
// in cos ω: it evaluates H(e^jω) as a complex ratio every 0.1°, refines the
// highest sample by golden-section search, finds the band's edges by
// bisection, and runs the step response for 6000 samples, all in long
// double. Each entry prints its worst differences.

#include "lab/model/chart_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iostream>
#include <vector>

namespace lab {
namespace {

using Complex = std::complex<long double>;
constexpr long double kRadian = kPi / 180;

long double Magnitude(const FilterCoefficients& f, const Complex& x) {  // x = z⁻¹
  const Complex n = Complex(f.b0) + Complex(f.b1) * x + Complex(f.b2) * x * x;
  const Complex d = 1.0L - Complex(f.a1) * x - Complex(f.a2) * x * x;
  return std::sqrt(std::norm(n) / std::norm(d));
}

long double Magnitude(const FilterCoefficients& f, long double degrees) {
  return Magnitude(f, std::polar(1.0L, -degrees * kRadian));
}

struct Reference {
  long double kMax, degree, low, high;
  bool flat;
  std::vector<long double> samples;  // every 0.1°
};

constexpr int kSteps = 1800;  // 0.1°

void Band(const FilterCoefficients& f, Reference& r);

Reference ReferenceAmplitude(const FilterCoefficients& f) {
  Reference r{};
  std::vector<long double>& k = r.samples;
  k.resize(kSteps + 1);
  // e^−jω at every sample, made once: the sines and cosines would take
  // most of the time otherwise.
  static const std::vector<Complex> kPoints = [] {
    std::vector<Complex> points(kSteps + 1);
    for (int i = 0; i <= kSteps; ++i) points[i] = std::polar(1.0L, -180.0L * i / kSteps * kRadian);
    return points;
  }();
  for (int i = 0; i <= kSteps; ++i) k[i] = Magnitude(f, kPoints[i]);
  const auto [lowest, highest] = std::minmax_element(k.begin(), k.end());
  r.flat = *highest - *lowest <= 1e-12L * *highest;
  if (r.flat) {
    r.kMax = *highest;
    r.high = 180;
    return r;
  }
  const int best = static_cast<int>(highest - k.begin());
  // Golden section on the two steps around the highest sample.
  long double a = 180.0L * std::max(best - 1, 0) / kSteps, b = 180.0L * std::min(best + 1, kSteps) / kSteps;
  const long double g = (std::sqrt(5.0L) - 1) / 2;
  for (int i = 0; i < 200 && b - a > 1e-9L; ++i) {
    const long double x1 = b - g * (b - a), x2 = a + g * (b - a);
    if (Magnitude(f, x1) >= Magnitude(f, x2))
      b = x2;
    else
      a = x1;
  }
  // The ends and the refined peak; of equal ones (to 1e-12) the lowest
  // degree, as the marks define it.
  const long double refined = (a + b) / 2;
  r.kMax = std::max({Magnitude(f, 0), Magnitude(f, refined), Magnitude(f, 180)});
  for (long double at : {180.0L, refined, 0.0L})
    if (Magnitude(f, at) >= r.kMax * (1 - 1e-12L)) r.degree = at;
  Band(f, r);
  return r;
}

// The band around r.degree, from the 0.1° samples and bisection.
void Band(const FilterCoefficients& f, Reference& r) {
  const std::vector<long double>& k = r.samples;
  const long double level = r.kMax / std::sqrt(2.0L);
  auto edge = [&](long double inside, long double outside) {
    for (int i = 0; i < 200 && std::fabs(outside - inside) > 1e-9L; ++i) {
      const long double mid = (inside + outside) / 2;
      (Magnitude(f, mid) >= level ? inside : outside) = mid;
    }
    return (inside + outside) / 2;
  };
  auto at = [](int i) { return 180.0L * i / kSteps; };
  const int peak = static_cast<int>(std::lround(r.degree / 180 * kSteps));
  int i = peak;
  while (i > 0 && k[i - 1] >= level) --i;
  r.low = i == 0 ? 0 : edge(at(i), at(i - 1));
  i = peak;
  while (i < kSteps && k[i + 1] >= level) ++i;
  r.high = i == kSteps ? 180 : edge(at(i), at(i + 1));
}

struct StepReference {
  long double final, overshoot;
  long settling;
};

StepReference ReferenceStep(const FilterCoefficients& f) {
  const long double final = (static_cast<long double>(f.b0) + f.b1 + f.b2) / (1.0L - f.a1 - f.a2);
  long double y1 = 0, y2 = 0, u1 = 0, u2 = 0, excess = 0;
  long last = -1;
  for (long n = 0; n < 6000; ++n) {
    const long double y = f.a1 * y1 + f.a2 * y2 + f.b0 + f.b1 * u1 + f.b2 * u2;
    u2 = u1;
    u1 = 1;
    y2 = y1;
    y1 = y;
    const long double e = y - final;
    excess = std::max(excess, final > 0 ? e : -e);
    if (std::fabs(e) > kSettlingShare * std::fabs(final)) last = n;
  }
  return {final, excess / std::fabs(final) * 100, last + 1};
}

// A pole exactly on the unit circle, from the roots themselves.
bool PoleOnCircle(const FilterCoefficients& f) {
  const Complex root = std::sqrt(Complex(static_cast<long double>(f.a1) * f.a1 + 4.0L * f.a2));
  for (const Complex p : {(Complex(f.a1) + root) / 2.0L, (Complex(f.a1) - root) / 2.0L})
    if (std::fabs(std::abs(p) - 1) < 1e-15L) return true;
  return false;
}

struct Numerator {
  const char* name;
  float b0, b1, b2;
};

class MarksOverTheGrid : public ::testing::TestWithParam<Numerator> {};

TEST_P(MarksOverTheGrid, AgreeWithTheBruteForceReference) {
  const Numerator& b = GetParam();
  double worstDegree = 0, worstValue = 0, worstOvershoot = 0;
  FilterCoefficients worstDegreeAt{}, worstValueAt{};
  int checked = 0, settlingOff = 0, unproven = 0;
  for (int ky = -60; ky <= 60; ++ky)
    for (int kx = -120; kx <= 120; ++kx) {
      const CrossCoefficients cross = CrossFromPixels(kx, ky);
      if (!IsStable(cross.a1, cross.a2)) continue;
      const FilterCoefficients f{cross.a1, cross.a2, b.b0, b.b1, b.b2};
      const std::optional<AmplitudeMarks> marks = MarkAmplitude(f);
      ASSERT_TRUE(marks.has_value());
      if (PoleOnCircle(f)) {
        // The table covers these; here only the verdict.
        const StepMarks step = MarkStep(f, kMaxTimeSamples);
        EXPECT_TRUE(step.end == StepEnd::PoleOnCircle || !marks->Infinite()) << kx << ' ' << ky;
        continue;
      }
      ++checked;
      ASSERT_FALSE(marks->Infinite()) << kx << ' ' << ky;
      Reference r = ReferenceAmplitude(f);
      const double valueError = static_cast<double>(std::fabs(marks->kMax - r.kMax) / r.kMax);
      // Two maxima equal to rounding may be marked at either: the marked
      // degree must then carry the reference's maximum, and the band is the
      // one around it.
      double degreeError = static_cast<double>(std::fabs(marks->maxDegree - r.degree));
      if (!r.flat && degreeError > 0.01 && Magnitude(f, marks->maxDegree) >= r.kMax * (1 - 1e-12L)) {
        r.degree = marks->maxDegree;
        Band(f, r);
        degreeError = 0;
      }
      if (r.flat) degreeError = 0;
      if (!r.flat) {
        degreeError = std::max({degreeError, static_cast<double>(std::fabs(marks->bandLow - r.low)),
                                static_cast<double>(std::fabs(marks->bandHigh - r.high))});
      }
      if (degreeError > worstDegree) {
        worstDegree = degreeError;
        worstDegreeAt = f;
      }
      if (valueError > worstValue) {
        worstValue = valueError;
        worstValueAt = f;
      }
      EXPECT_LE(degreeError, 0.01) << "a1 = " << f.a1 << ", a2 = " << f.a2 << ": marked " << marks->maxDegree << " ["
                                   << marks->bandLow << ", " << marks->bandHigh << "], reference "
                                   << static_cast<double>(r.degree) << " [" << static_cast<double>(r.low) << ", "
                                   << static_cast<double>(r.high) << "]";
      EXPECT_LE(valueError, 1e-4) << "a1 = " << f.a1 << ", a2 = " << f.a2;

      const StepMarks step = MarkStep(f, kMaxTimeSamples);
      if (b.b0 + b.b1 + b.b2 == 0) {
        EXPECT_EQ(step.end, StepEnd::ZeroFinal);
        continue;
      }
      ASSERT_EQ(step.end, StepEnd::Settles) << kx << ' ' << ky;
      const StepReference s = ReferenceStep(f);
      if (!step.proven) {
        // A pole within 1e-4 of z = 1: the reference has not settled either.
        ++unproven;
        EXPECT_EQ(s.settling, 6000) << "a1 = " << f.a1 << ", a2 = " << f.a2;
        continue;
      }
      EXPECT_LE(std::fabs(step.final - s.final), 1e-12L * std::fabs(s.final));
      const double overshootError = static_cast<double>(std::fabs(step.overshootPercent - s.overshoot));
      worstOvershoot = std::max(worstOvershoot, overshootError);
      EXPECT_LE(overshootError, std::max(1e-4L * s.overshoot, 1e-5L)) << "a1 = " << f.a1 << ", a2 = " << f.a2;
      if (step.settlingSample != s.settling) ++settlingOff;
      EXPECT_EQ(step.settlingSample, s.settling) << "a1 = " << f.a1 << ", a2 = " << f.a2;
    }
  std::cout << b.name << ": " << checked << " crosses; worst wT " << worstDegree << "° at (" << worstDegreeAt.a1 << "; "
            << worstDegreeAt.a2 << "), worst Kmax " << worstValue << " relative at (" << worstValueAt.a1 << "; "
            << worstValueAt.a2 << "), worst overshoot " << worstOvershoot << " points, settling off at " << settlingOff
            << ", not settled within the horizon (pole within 1e-4 of the circle) " << unproven << '\n';
}

INSTANTIATE_TEST_SUITE_P(Numerators, MarksOverTheGrid,
                         ::testing::Values(Numerator{"One", 1, 0, 0}, Numerator{"Delay", 0, 1, 0},
                                           Numerator{"ZeroAt1", 1, -1, 0}, Numerator{"ZeroAtMinus1", 1, 1, 0},
                                           Numerator{"BandPass", 1, 0, -1}, Numerator{"DoubleZeroAt1", 1, -2, 1},
                                           Numerator{"DoubleZeroAtMinus1", 1, 2, 1}, Numerator{"NotchAt60", 1, -1, 1},
                                           Numerator{"Negative", -1, 0.5f, 0.25f},
                                           Numerator{"Mixed", 0.5f, 0.3f, -0.2f}, Numerator{"TwoDelays", 0, 0, 1},
                                           Numerator{"Scaled", 0.01f, 0.02f, 0.01f}),
                         [](const ::testing::TestParamInfo<Numerator>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lab
