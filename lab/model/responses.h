// SPDX-License-Identifier: GPL-3.0-or-later
// The four characteristics of one coefficient set: amplitude and phase on
// ωT = 0..360 whole degrees, impulse and step responses of at most 90 samples.
//
// Each result is stored as 32-bit floats; intermediates run in long double
// (80-bit extended here) and are rounded to float exactly where the lab's
// reference arithmetic rounds, so the charts match it to the last bit.
#pragma once

#include <array>

#include "lab/model/filter_model.h"

namespace lab {

inline constexpr int kFrequencyPoints = 361;
inline constexpr int kMaxTimeSamples = 90;

using ResponseBuffer = std::array<float, kFrequencyPoints>;

// |H| at i degrees; −1 where the denominator's squared magnitude is exactly 0.
void ComputeAmplitude(const FilterCoefficients& c, ResponseBuffer& out);

// arg N − arg D in radians, not unwrapped; 0 where the squared magnitude of
// the denominator is at most 1e-5 or a real part is exactly 0.
void ComputePhase(const FilterCoefficients& c, ResponseBuffer& out);

// Write h(0), h(1), … into out and return how many were written (1..90):
// the run stops once two samples in a row fall below 0.02 (after n = 3), a
// sample exceeds 10⁶ in magnitude, or 90 samples are out.
int ComputeImpulse(const FilterCoefficients& c, ResponseBuffer& out);  // returns ImpulseCount

// Running sums of the impulse response, with the same smallness rule on the
// impulse samples and the 10⁶ bound on the sum.
int ComputeStep(const FilterCoefficients& c, ResponseBuffer& out);  // returns StepCount

}  // namespace lab
