// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/session/lab_session.h"

#include "lab/model/rounding.h"
#include "platform/text/numbers.h"

#include <optional>

namespace lab {

// Builds the report from the counters as they stand; the start time is the text stored at
// registration, while the date and end time are taken from now, so two calls at different moments
// differ only there.
WorkReport MakeWorkReport(const RegistrationInfo& registration, const WorkCounters& counters, const QDateTime& now) {
  WorkReport report;
  report.date = ShortDateText(now.date());
  report.startTime = registration.StartTime;
  report.endTime = LongTimeText(now.time());
  report.brigadeNames = registration.BrigadeNames;
  report.groupNumber = registration.GroupNumber;
  report.counts = {counters.ACombinations, counters.BCombinations, counters.AmplitudeViews,
                   counters.PhaseViews,    counters.ImpulseViews,  counters.StepViews};
  report.percent = CompletionPercent(counters);
  return report;
}

void LabSession::Register(const std::array<QString, 3>& surnames, const QString& group, const QTime& start) {
  registration_.Registered = true;
  registration_.BrigadeNames = surnames[0] + QLatin1Char(' ') + surnames[1] + QLatin1Char(' ') + surnames[2];
  registration_.GroupNumber = group;
  registration_.StartTime = LongTimeText(start);
}

void LabSession::EndWork() { registration_.BrigadeNames.clear(); }

ApplyOutcome LabSession::Apply(const CoefficientTexts& entries) {
  // Must run before appliedTexts_ is overwritten, since the new entries are counted against the
  // previous apply's texts.
  CountApply(counters_, {appliedTexts_, entries});
  appliedTexts_ = entries;
  const platform::DecimalSeparatorGuard point(QLatin1Char('.'));
  // Same order as CoefficientTexts; a failure partway leaves the earlier targets already written
  // into applied_ while charts_ keeps the previous results.
  float* targets[5] = {&applied_.a1, &applied_.a2, &applied_.b0, &applied_.b1, &applied_.b2};
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::optional<long double> value = platform::TextToFloat(entries[i]);
    if (!value) {
      // No chart view counts until an apply succeeds.
      pending_.fill(false);
      return {false, entries[i]};
    }
    *targets[i] = f32(*value);
  }
  // Each chart page's next view counts again.
  pending_.fill(true);
  charts_.Compute(applied_);
  return {true, {}};
}

void LabSession::EntriesChanged() { pending_.fill(false); }

// Counts only while pending_ is set by a successful Apply.
void LabSession::ChartShown(Chart page) { CountView(counters_, pending_, page); }

}  // namespace lab
