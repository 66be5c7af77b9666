// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/test_support/runs.h"

#include <algorithm>
#include <utility>

namespace quiz::test_support {

// Builds tests in memory for the test program's tests: typed and options question records, a
// RunSource that serves them by index, and random sources whose draws are known. TypedRecord
// appends kCorrectMarker to the answer, and OptionsRecord joins the lines with CR LF. SourceOf
// moves the records into its record lambda, so the source owns them, and sets RecordCount to their
// number. InOrder and ScriptedRandom keep their state in a shared_ptr, so every copy of a returned
// function advances one shared sequence of draws.
TestRecord TypedRecord(const QString& question, const QString& answer) {
  return {question, answer + kCorrectMarker, kTypedKindText};
}

TestRecord OptionsRecord(const QString& question, const QStringList& lines) {
  return {question, lines.join(QStringLiteral("\r\n")), kOptionsKindText};
}

std::vector<TestRecord> NumberedRecords(int count) {
  std::vector<TestRecord> records;
  for (int k = 0; k < count; ++k) records.push_back(TypedRecord(QStringLiteral("Q%1").arg(k), QString::number(k)));
  return records;
}

std::vector<TestRecord> OptionsRecords(int count) {
  std::vector<TestRecord> records;
  for (int k = 1; k <= count; ++k)
    records.push_back(
        OptionsRecord(QStringLiteral("Q%1").arg(k), {QStringLiteral("A - Правильный"), QStringLiteral("B")}));
  return records;
}

RunSource SourceOf(std::vector<TestRecord> records, int questionCount, int timeLimit, int passMark) {
  RunSource source;
  source.settings.PassMark = passMark;
  source.settings.TimeLimit = timeLimit;
  source.settings.QuestionCount = questionCount;
  source.settings.RecordCount = static_cast<int>(records.size());
  source.questionCountText = QString::number(questionCount);
  // at() throws std::out_of_range for any k outside 0 .. size − 1.
  source.record = [records = std::move(records)](int k) { return records.at(static_cast<size_t>(k)); };
  return source;
}

RandomBelow InOrder() {
  auto next = std::make_shared<int>(0);
  // Draw k returns k % n: with n = 3 the draws are 0, 1, 2, 0, 1, …; n must not be zero.
  return [next](int n) { return (*next)++ % n; };
}

ScriptedRandom::ScriptedRandom(std::vector<int> values)
    : state_(std::make_shared<State>(State{std::move(values), 0})) {}

RandomBelow ScriptedRandom::source() const {
  return [state = state_](int) {
    // After the last scripted value the index stays on it: values {2, 5} give 2, 5, 5, 5, …;
    // values must not be empty.
    const size_t index = std::min(state->calls, state->values.size() - 1);
    ++state->calls;
    return state->values[index];
  };
}

}  // namespace quiz::test_support
