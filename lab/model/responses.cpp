// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/model/responses.h"

#include <cmath>

#include "lab/model/rounding.h"

namespace lab {
namespace {

// cos and sin of ωT and 2ωT at each whole degree, already rounded to float.
// They depend only on the index, so they are computed once per process.
struct GridPoint {
  float c1, s1, c2, s2;
};
using Grid = std::array<GridPoint, kFrequencyPoints>;

Grid MakeGrid() {
  Grid grid;
  for (int i = 0; i < kFrequencyPoints; ++i) {
    const float w = f32(static_cast<long double>(2 * i) * kPi / 360);
    const long double w1 = w;
    const long double w2 = 2.0f * w;  // the float doubled, exact
    grid[i] = {f32(std::cos(w1)), f32(std::sin(w1)), f32(std::cos(w2)), f32(std::sin(w2))};
  }
  return grid;
}

const Grid& FrequencyGrid() {
  static const Grid grid = MakeGrid();
  return grid;
}

// Numerator and denominator of H(e^jw), each part summed in the reference
// order so the rounding matches.
struct Parts {
  long double reN, imN, reD, imD;
};

Parts Evaluate(const FilterCoefficients& c, const GridPoint& g) {
  const long double a1 = c.a1, a2 = c.a2, b0 = c.b0, b1 = c.b1, b2 = c.b2;
  return {(b1 * g.c1 + b0) + b2 * g.c2, -(b1 * g.s1 + b2 * g.s2), (1.0L - a1 * g.c1) - a2 * g.c2,
          a1 * g.s1 + a2 * g.s2};
}

// Angle of re + j·im in (−π, π] from the rounded parts; a negative real part
// on the real axis stays at 0, as the reference does.
float Angle(float re, float im) {
  float angle = f32(std::atan(static_cast<long double>(im) / re));
  if (re < 0) {
    if (im > 0) angle = f32(angle + kPi);
    if (im < 0) angle = f32(angle - kPi);
  }
  return angle;
}

constexpr long double kPhaseFloor = 0.00001L;
constexpr long double kSmall = 0.02L;
constexpr float kBound = 1000000.0f;

// y(n) = a1·y(n−1) + a2·y(n−2) + b0·x(n) + b1·x(n−1) + b2·x(n−2) driven by
// the unit impulse, one sample per call, from zero state.
class ImpulseRecurrence {
 public:
  explicit ImpulseRecurrence(const FilterCoefficients& c) : c_(c) {}

  float Next() {
    const float h = f32(static_cast<long double>(c_.a1) * y1_ + static_cast<long double>(c_.a2) * y2_ +
                        static_cast<long double>(c_.b0) * x0_ + static_cast<long double>(c_.b1) * x1_ +
                        static_cast<long double>(c_.b2) * x2_);
    y2_ = y1_;
    y1_ = h;
    x2_ = x1_;
    x1_ = x0_;
    x0_ = 0;
    return h;
  }

  // Two samples in a row below the threshold, late enough that a slow start
  // is not mistaken for the end.
  bool Faded(int n) const {
    return std::fabs(static_cast<long double>(y1_)) < kSmall && std::fabs(static_cast<long double>(y2_)) < kSmall &&
           n > 3;
  }

 private:
  FilterCoefficients c_;
  float y1_ = 0, y2_ = 0;
  float x0_ = 1, x1_ = 0, x2_ = 0;
};

}  // namespace

void ComputeAmplitude(const FilterCoefficients& c, ResponseBuffer& out) {
  const Grid& grid = FrequencyGrid();
  for (int i = 0; i < kFrequencyPoints; ++i) {
    const Parts p = Evaluate(c, grid[i]);
    const float n2 = f32(p.reN * p.reN + p.imN * p.imN);
    const float d2 = f32(p.reD * p.reD + p.imD * p.imD);
    out[i] = d2 == 0 ? -1.0f : f32(std::sqrt(static_cast<long double>(n2) / d2));
  }
}

void ComputePhase(const FilterCoefficients& c, ResponseBuffer& out) {
  const Grid& grid = FrequencyGrid();
  for (int i = 0; i < kFrequencyPoints; ++i) {
    const Parts p = Evaluate(c, grid[i]);
    const float nr = f32(p.reN), ni = f32(p.imN), dr = f32(p.reD), di = f32(p.imD);
    const float d2 = f32(static_cast<long double>(dr) * dr + static_cast<long double>(di) * di);
    if (d2 <= kPhaseFloor || nr == 0 || dr == 0) {
      out[i] = 0;
      continue;
    }
    out[i] = f32(static_cast<long double>(Angle(nr, ni)) - Angle(dr, di));
  }
}

int ComputeImpulse(const FilterCoefficients& c, ResponseBuffer& out) {
  ImpulseRecurrence filter(c);
  for (int n = 0;; ++n) {
    const float h = filter.Next();
    out[n] = h;
    if (filter.Faded(n) || std::fabs(h) > kBound || n == kMaxTimeSamples - 1) return n + 1;
  }
}

int ComputeStep(const FilterCoefficients& c, ResponseBuffer& out) {
  ImpulseRecurrence filter(c);
  float sum = 0;
  for (int n = 0;; ++n) {
    const float h = filter.Next();
    sum = f32(static_cast<long double>(sum) + h);
    out[n] = sum;
    if (filter.Faded(n) || std::fabs(sum) > kBound || n == kMaxTimeSamples - 1) return n + 1;
  }
}

}  // namespace lab
