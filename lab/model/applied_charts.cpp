// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/model/applied_charts.h"

#include <utility>

namespace lab {

// Each computation overwrites buffer_, so take copies out the first count values before the next
// one runs. MarkImpulse reads buffer_ before ComputeStep reuses it, so it must stay before the
// step. The swap moves the current values into previous_ and hands values the storage of the apply
// before last for assign to refill; on the first Compute the empty initial vectors become the
// previous ones.
void AppliedCharts::Compute(const FilterCoefficients& c) {
  auto take = [this](Chart chart, int count) {
    std::vector<float>& values = values_[IndexOf(chart)];
    std::vector<float>& previous = previous_[IndexOf(chart)];
    std::swap(previous, values);  // reuses the storage of the apply before last
    values.assign(buffer_.begin(), buffer_.begin() + count);
  };
  ComputeAmplitude(c, buffer_);
  take(Chart::Amplitude, kFrequencyPoints);
  ComputePhase(c, buffer_);
  take(Chart::Phase, kFrequencyPoints);
  // Time responses as bars at n = 0 .. count − 1.
  const int impulseCount = ComputeImpulse(c, buffer_);
  marks_.impulse = MarkImpulse(buffer_, impulseCount);
  take(Chart::Impulse, impulseCount);
  const int stepCount = ComputeStep(c, buffer_);
  take(Chart::Step, stepCount);
  coefficients_ = c;
  marks_.amplitude = MarkAmplitude(c);
  marks_.step = MarkStep(c, stepCount);
}

// The argument is the index, so skipped points leave gaps rather than renumbering: {−1, 0, 0.5}
// gives arguments 1 and 2. A zero is flagged noTransmission and in decibels goes through
// AmplitudeDecibels to kDecibelFloor.
std::vector<ChartSample> ChartSamples(Chart chart, std::span<const float> values, bool decibels) {
  std::vector<ChartSample> samples;
  samples.reserve(values.size());
  for (int a = 0; a < static_cast<int>(values.size()); ++a) {
    const float v = values[a];
    if (chart == Chart::Amplitude) {
      if (v < 0) continue;
      samples.push_back({a, decibels ? AmplitudeDecibels(v) : v, v == 0});
    } else {
      samples.push_back({a, v});
    }
  }
  return samples;
}

}  // namespace lab
