// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/run/random_source.h"

#include <chrono>
#include <cstdint>
#include <limits>

namespace quiz {
namespace {

// A cheap generator that is fine to seed anew for every draw: a bounded draw
// may take 10 001 seeds for one question.
std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

int ClockSeededBelow(int n) {
  if (n <= 1) return 0;
  std::uint64_t state = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto range = static_cast<std::uint64_t>(n);
  // Values at or above the last whole multiple of n are drawn again, so every
  // position is equally likely.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
  for (;;) {
    const std::uint64_t value = SplitMix64(state);
    if (value < limit) return static_cast<int>(value % range);
  }
}

}  // namespace quiz
