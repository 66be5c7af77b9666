// SPDX-License-Identifier: GPL-3.0-or-later
// One check of a typed code against its stored hash, which the report and
// the test program's final screen run after every keystroke in the code
// field. Goal: well under 2 ms at the default rounds, so typing never lags;
// the round limit bounds what a codes file can ask for.
#include <benchmark/benchmark.h>

#include "platform/text/access_code.h"

namespace {

void CheckAtRounds(benchmark::State& state, int rounds) {
  const platform::CodeHash hash = platform::CodeHash::Make(u"1847-53-905", "0123456789abcdef", rounds);
  bool matched = false;
  for (auto _ : state) {
    matched = hash.Matches(u"1847-53-90");
    benchmark::DoNotOptimize(matched);
  }
  if (matched) state.SkipWithError("a wrong code matched");
}

void BM_CodeCheck(benchmark::State& state) { CheckAtRounds(state, platform::kCodeHashRounds); }
BENCHMARK(BM_CodeCheck)->Unit(benchmark::kMillisecond);

void BM_CodeCheckAtTheRoundLimit(benchmark::State& state) { CheckAtRounds(state, platform::kMaxCodeHashRounds); }
BENCHMARK(BM_CodeCheckAtTheRoundLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
