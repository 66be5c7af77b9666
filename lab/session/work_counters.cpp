// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/session/work_counters.h"

namespace lab {

// Positions 0 and 1 are the a-texts and 2 to 4 the b-texts. Texts are compared rather than
// numbers, so "0.000" against "-0.000" counts.
void CountApply(WorkCounters& counters, const ApplyTexts& t) {
  if (t.applied[0] != t.current[0] || t.applied[1] != t.current[1]) ++counters.ACombinations;
  if (t.applied[2] != t.current[2] || t.applied[3] != t.current[3] || t.applied[4] != t.current[4])
    ++counters.BCombinations;
}

void CountView(WorkCounters& counters, FirstViewPending& pending, Chart page) {
  // The array is indexed by IndexOf(page), so its order must match that index.
  int32_t* views[kChartCount] = {&counters.AmplitudeViews, &counters.PhaseViews, &counters.ImpulseViews,
                                 &counters.StepViews};
  const size_t i = IndexOf(page);
  // An out-of-range index or a page already counted since the last apply returns without counting.
  if (i >= pending.size() || !pending[i]) return;
  ++*views[i];
  pending[i] = false;
}

int64_t CompletionPercent(const WorkCounters& c) {
  // Summed in 64 bits: the counters are 32-bit and nothing may wrap.
  const int64_t views = int64_t{c.AmplitudeViews} + c.PhaseViews + c.ImpulseViews + c.StepViews;
  // For example, 4 views give 4 * 10 / 12 = 3.
  return views * 10 / 12;
}

}  // namespace lab
