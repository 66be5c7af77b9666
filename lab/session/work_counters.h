// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the brigade has investigated: new coefficient combinations per apply
// and the first view of each chart page after an apply.

#include "lab/model/charts.h"

#include <QString>

#include <array>
#include <cstdint>

namespace lab {

struct WorkCounters {
  int32_t ACombinations = 0;
  int32_t BCombinations = 0;
  int32_t AmplitudeViews = 0;
  int32_t PhaseViews = 0;
  int32_t ImpulseViews = 0;
  int32_t StepViews = 0;
};

// One flag per chart page: not viewed since the last apply.
using FirstViewPending = std::array<bool, kChartCount>;

// The texts an apply compares: those of the last apply (the summary column)
// against the current entries (a1, a2 from the plane, b0, b1, b2 as shown).
struct ApplyTexts {
  std::array<QString, 5> applied;
  std::array<QString, 5> current;
};

// Counts at most one a- and one b-combination for an apply.
void CountApply(WorkCounters& counters, const ApplyTexts& texts);
// Counts the first view of `page` since the last apply; a page already
// counted changes nothing.
void CountView(WorkCounters& counters, FirstViewPending& pending, Chart page);

// The share of the work done, in percent: ten per twelve chart views,
// truncated. It has no upper bound; 150 views make 125.
int64_t CompletionPercent(const WorkCounters& counters);

}  // namespace lab
