#pragma once
// Small in-memory tests and a scripted random source for the run's tests.

#include "quiz/run/random_source.h"
#include "quiz/run/test_run.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace quiz::testing_support {

// A typed question whose one accepted answer is `answer`.
inline TestRecord TypedRecord(const QString& question, const QString& answer) {
  return {question, answer + kCorrectMarker, kTypedKindText};
}

// An options question; `lines` carry their markers.
inline TestRecord OptionsRecord(const QString& question, const QStringList& lines) {
  return {question, lines.join(QStringLiteral("\r\n")), kOptionsKindText};
}

// Record k is a typed question "Q<k>" with the answer "<k>".
inline std::vector<TestRecord> NumberedRecords(int count) {
  std::vector<TestRecord> records;
  for (int k = 0; k < count; ++k) records.push_back(TypedRecord(QStringLiteral("Q%1").arg(k), QString::number(k)));
  return records;
}

inline RunSource SourceOf(std::vector<TestRecord> records, int questionCount, int timeLimit = 10, int passMark = 1) {
  RunSource source;
  source.settings.PassMark = passMark;
  source.settings.TimeLimit = timeLimit;
  source.settings.QuestionCount = questionCount;
  source.settings.RecordCount = static_cast<int>(records.size());
  source.questionCountText = QString::number(questionCount);
  source.record = [records = std::move(records)](int k) { return records.at(static_cast<size_t>(k)); };
  return source;
}

// Gives the scripted values in order, then repeats the last one; counts the
// draws.
class ScriptedRandom {
 public:
  explicit ScriptedRandom(std::vector<int> values) : state_(std::make_shared<State>(State{std::move(values), 0})) {}

  RandomBelow source() const {
    return [state = state_](int) {
      const size_t index = std::min(state->calls, state->values.size() - 1);
      ++state->calls;
      return state->values[index];
    };
  }
  size_t calls() const { return state_->calls; }

 private:
  struct State {
    std::vector<int> values;
    size_t calls;
  };
  std::shared_ptr<State> state_;
};

}  // namespace quiz::testing_support
