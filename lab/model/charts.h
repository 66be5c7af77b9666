// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four charts of an apply, in the order of their pages, and what sets
// them apart: whether the samples are drawn as bars or as a line, whether
// they can carry marks, and whether their scale can turn to decibels.

#include <array>
#include <cstddef>

namespace lab {

enum class Chart { Amplitude, Phase, Impulse, Step };

inline constexpr int kChartCount = 4;
inline constexpr std::array<Chart, kChartCount> kCharts = {Chart::Amplitude, Chart::Phase, Chart::Impulse, Chart::Step};

struct ChartTraits {
  bool bars;      // one bar per sample n; else a line over ωT in degrees
  bool marks;     // has marks a brigade reads off
  bool decibels;  // can be shown in decibels
};

inline constexpr std::array<ChartTraits, kChartCount> kChartTraits = {{
    {.bars = false, .marks = true, .decibels = true},    // amplitude
    {.bars = false, .marks = false, .decibels = false},  // phase
    {.bars = true, .marks = true, .decibels = false},    // impulse
    {.bars = true, .marks = true, .decibels = false},    // step
}};

constexpr std::size_t IndexOf(Chart chart) { return static_cast<std::size_t>(chart); }
constexpr const ChartTraits& TraitsOf(Chart chart) { return kChartTraits[IndexOf(chart)]; }
// The chart at `index` in page order; `index` must lie in 0..3.
constexpr Chart ChartAt(int index) { return kCharts[static_cast<std::size_t>(index)]; }

}  // namespace lab
