#pragma once
// What the brigade has investigated: new coefficient combinations per apply
// and the first view of each chart page after an apply.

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

// One flag per chart page (TabSheet4..TabSheet7): not viewed since the last apply.
using FirstViewPending = std::array<bool, 4>;

// The texts an apply compares: the summary fields of the last apply
// (LabeledEdit1..5) against the current entries (LabeledEdit9, LabeledEdit10,
// MaskEdit1..3 as shown).
struct ApplyTexts {
  std::array<QString, 5> applied;
  std::array<QString, 5> current;
};

// Counts at most one a- and one b-combination for an apply.
void CountApply(WorkCounters& counters, const ApplyTexts& texts);
// Counts the first view of the chart page named `pageName` since the last
// apply; any other page, or a page already counted, changes nothing.
void CountView(WorkCounters& counters, FirstViewPending& pending, const QString& pageName);

// The share of the work done, in percent: ten per twelve chart views,
// truncated. It has no upper bound; 150 views make 125.
int64_t CompletionPercent(const WorkCounters& counters);

}  // namespace lab
