// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs for the test program's tests: questions and whole tests in memory, and
// random sources whose draws are known in advance.

#include "quiz/base/test_base.h"
#include "quiz/run/random_source.h"
#include "quiz/run/test_run.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quiz::test_support {

// A typed question whose one accepted answer is `answer`.
TestRecord TypedRecord(const QString& question, const QString& answer);
// An options question; `lines` carry their markers.
TestRecord OptionsRecord(const QString& question, const QStringList& lines);
// Record k is a typed question "Q<k>" with the answer "<k>".
std::vector<TestRecord> NumberedRecords(int count);
// Options questions "Q1" .. "Q<count>", each with the options "A" (right) and
// "B": a run a student answers with the same tick every time.
std::vector<TestRecord> OptionsRecords(int count);

RunSource SourceOf(std::vector<TestRecord> records, int questionCount, int timeLimit = 10, int passMark = 1);

// Draws the records in their stored order.
RandomBelow InOrder();

// Gives the scripted values in order, then repeats the last one; counts the
// draws.
class ScriptedRandom {
 public:
  explicit ScriptedRandom(std::vector<int> values);

  RandomBelow source() const;
  size_t calls() const { return state_->calls; }

 private:
  struct State {
    std::vector<int> values;
    size_t calls;
  };
  std::shared_ptr<State> state_;
};

}  // namespace quiz::test_support
