// SPDX-License-Identifier: GPL-3.0-or-later
// One apply's worth of filter computation, and the pole computation that runs
// on every move of the cross.
#include <benchmark/benchmark.h>

#include "lab/model/chart_marks.h"
#include "lab/model/filter_model.h"
#include "lab/model/responses.h"

namespace {

const lab::FilterCoefficients kStartSet{1.5f, -0.9f, 1.0f, 0.0f, 0.0f};

void BM_ApplyAllFour(benchmark::State& state) {
  lab::ResponseBuffer buffer;
  for (auto _ : state) {
    lab::ComputeAmplitude(kStartSet, buffer);
    benchmark::DoNotOptimize(buffer);
    lab::ComputePhase(kStartSet, buffer);
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(lab::ComputeImpulse(kStartSet, buffer));
    benchmark::DoNotOptimize(lab::ComputeStep(kStartSet, buffer));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ApplyAllFour)->Unit(benchmark::kMicrosecond);

// The marks an apply computes once: the start set, a narrow resonance
// (pole radius 0.9916), and the slowest case, a pole 6e-8 inside z = 1,
// where the step is followed for the whole horizon before it gives up.
void BM_Marks(benchmark::State& state) {
  const lab::FilterCoefficients sets[3] = {
      kStartSet,
      {1.96667f, -0.98333f, 1, 0, 0},
      {lab::CrossFromPixels(116, -56).a1, lab::CrossFromPixels(116, -56).a2, 1, 0, 0}};
  const lab::FilterCoefficients& c = sets[state.range(0)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(lab::MarkAmplitude(c));
    benchmark::DoNotOptimize(lab::MarkStep(c, 90));
  }
}
BENCHMARK(BM_Marks)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_Amplitude(benchmark::State& state) {
  lab::ResponseBuffer buffer;
  for (auto _ : state) {
    lab::ComputeAmplitude(kStartSet, buffer);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_Amplitude)->Unit(benchmark::kMicrosecond);

void BM_Phase(benchmark::State& state) {
  lab::ResponseBuffer buffer;
  for (auto _ : state) {
    lab::ComputePhase(kStartSet, buffer);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_Phase)->Unit(benchmark::kMicrosecond);

void BM_ImpulseAndStep(benchmark::State& state) {
  lab::ResponseBuffer buffer;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lab::ComputeImpulse(kStartSet, buffer));
    benchmark::DoNotOptimize(lab::ComputeStep(kStartSet, buffer));
  }
}
BENCHMARK(BM_ImpulseAndStep)->Unit(benchmark::kMicrosecond);

void BM_Poles(benchmark::State& state) {
  float a1 = 1.5f, a2 = -0.9f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a1);
    benchmark::DoNotOptimize(a2);
    benchmark::DoNotOptimize(lab::ComputePoles(a1, a2));
  }
}
BENCHMARK(BM_Poles);

}  // namespace

BENCHMARK_MAIN();
