// One apply's worth of filter computation, and the pole computation that runs
// on every move of the cross.
#include <benchmark/benchmark.h>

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
