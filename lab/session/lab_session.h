// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab program's state for one run, without widgets: the brigade's
// registration, the plane's cross, the applied coefficient set and the texts
// it came from, the counters of the work done, and the apply step. The
// windows show this state and turn the brigade's actions into calls here.

#include "lab/model/applied_charts.h"
#include "lab/model/charts.h"
#include "lab/model/filter_model.h"
#include "lab/session/registration.h"
#include "lab/session/work_counters.h"

#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>

namespace lab {

// The five coefficient texts in the order a1, a2, b0, b1, b2.
using CoefficientTexts = std::array<QString, 5>;

// What an apply came to.
struct ApplyOutcome {
  bool applied = false;
  QString failedText;  // when not applied: the first text that is not a number
};

// What the report shows at one moment.
struct WorkReport {
  QString date;       // the short date
  QString startTime;  // of the registration
  QString endTime;    // the moment's long time
  QString brigadeNames;
  QString groupNumber;
  // a-, b-combinations, then amplitude, phase, impulse and step views.
  std::array<int32_t, 6> counts{};
  int64_t percent = 0;
};

WorkReport MakeWorkReport(const RegistrationInfo& registration, const WorkCounters& counters,
                          const QDateTime& now = QDateTime::currentDateTime());

class LabSession {
 public:
  const RegistrationInfo& registration() const { return registration_; }
  // "Продолжить": the three surname fields as typed, greyed ones included,
  // joined with single blanks.
  void Register(const std::array<QString, 3>& surnames, const QString& group,
                const QTime& start = QTime::currentTime());
  // The report's "Завершить выполнение": the brigade's names are forgotten;
  // the group and the start time stay.
  void EndWork();

  // The plane's cross in coefficients; the plane editor keeps it here, so it
  // survives every resize of the plane.
  CrossCoefficients& cross() { return cross_; }
  const CrossCoefficients& cross() const { return cross_; }

  const FilterCoefficients& applied() const { return applied_; }
  // The characteristics and marks of the last successful apply and of the
  // one before it, which the chart pages show.
  const AppliedCharts& charts() const { return charts_; }
  // The entries of the last apply as they were shown (the summary column);
  // empty before the first.
  const CoefficientTexts& appliedTexts() const { return appliedTexts_; }
  const WorkCounters& counters() const { return counters_; }

  // "Применить" with the entries as shown: counts a new a- and b-combination
  // against the texts of the last apply, keeps the entries as the applied
  // texts, then converts them in order with '.' as separator. A text that
  // does not convert stops the step: what converted before it stays applied,
  // and no chart view counts until an apply succeeds. A successful apply
  // makes the first view of every chart page count again and computes the
  // characteristics anew; a failed one leaves them as they were.
  ApplyOutcome Apply(const CoefficientTexts& entries);
  // An entry changed: the charts no longer show the entries, and no view
  // counts until the next apply.
  void EntriesChanged();
  // A chart page came up.
  void ChartShown(Chart page);

  WorkReport Report(const QDateTime& now = QDateTime::currentDateTime()) const {
    return MakeWorkReport(registration_, counters_, now);
  }

 private:
  RegistrationInfo registration_;
  CrossCoefficients cross_{0, 0};
  FilterCoefficients applied_;
  AppliedCharts charts_;
  CoefficientTexts appliedTexts_;
  WorkCounters counters_;
  FirstViewPending pending_{};
};

}  // namespace lab
