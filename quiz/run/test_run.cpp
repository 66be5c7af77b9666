// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/run/test_run.h"

#include <algorithm>
#include <utility>

namespace quiz {

// Runs one pass through a test. The constructor draws and presents question 1 and starts the
// countdown. Answer marks the question on screen and adds a table row, then either presents a
// record from DrawRecord or ends the run. Tick advances the countdown and, at time-out, ends the
// run with a row that has no given answer. Ask keeps asked_ (indexed by record) and askedRecords_
// (in order) in step, so a draw can check freshness at once. Once EndRun sets ended_, Answer and
// Tick change nothing.
QString ResultWord(bool right) { return right ? QStringLiteral("Верно") : QStringLiteral("Неверно"); }

TestRun::TestRun(int test, RunSource source, RandomBelow random)
    : test_(test), source_(std::move(source)), random_(std::move(random)) {
  // The count is clamped at 0 so a negative RecordCount gives an empty vector rather than a huge
  // size_t; Asked then treats every record as fresh.
  asked_.assign(static_cast<size_t>(std::max(source_.settings.RecordCount, 0)), false);
  // The first draw has nothing to compare with.
  const int first = random_(source_.settings.RecordCount);
  Ask(first);
  questionNumber_ = 1;
  Present(first);
  countdown_ = StartCountdown(source_.settings.TimeLimit);
}

QString QuestionNumberText(int number, const QString& countText) {
  return QStringLiteral("Номер вопроса: ") + QString::number(number) + QStringLiteral(" из ") + countText;
}

QString TestRun::QuestionLabel() const { return QuestionNumberText(questionNumber_, source_.questionCountText); }

std::vector<bool> TestRun::Results() const {
  std::vector<bool> results = results_;
  // results_ grows only by answers, and padding happens only in this copy: with QuestionCount 4
  // and one right answer it returns {true, false, false, false}.
  if (static_cast<int>(results.size()) < source_.settings.QuestionCount)
    results.resize(static_cast<size_t>(source_.settings.QuestionCount), false);
  return results;
}

int TestRun::RightCount() const { return static_cast<int>(std::count(results_.begin(), results_.end(), true)); }

bool TestRun::Asked(int record) const {
  return record >= 0 && record < static_cast<int>(asked_.size()) && asked_[static_cast<size_t>(record)];
}

void TestRun::Ask(int record) {
  askedRecords_.push_back(record);
  if (record >= 0 && record < static_cast<int>(asked_.size())) asked_[static_cast<size_t>(record)] = true;
}

int TestRun::DrawRecord() {
  int record = 0;
  // When every record has been asked, all kDrawTries draws fail and the last record drawn is
  // returned, a repeat.
  for (int tries = 0; tries < kDrawTries; ++tries) {
    record = random_(source_.settings.RecordCount);
    if (!Asked(record)) break;
  }
  return record;
}

TestRun::Step TestRun::Answer(const QString& typed, const OptionTicks& ticks) {
  if (ended_) return Step::Ended;
  const int k = questionNumber_;
  const AnswerMark mark = MarkAnswer(presented_, typed, ticks);
  if (k <= source_.settings.QuestionCount) results_.push_back(mark.right);
  questionTable_.push_back({k, mark.given, presented_.CorrectAnswerText, mark.right});
  // The run ends on the answer to the last question, before any draw, so a 3-question run makes
  // exactly 3 random calls.
  if (k >= source_.settings.QuestionCount) {
    EndRun();
    return Step::Ended;
  }
  const int record = DrawRecord();
  questionNumber_ = k + 1;
  Ask(record);
  Present(record);
  return Step::NextQuestion;
}

bool TestRun::Tick() {
  // An ended run or a countdown with time left returns false and adds no row.
  if (ended_ || !TickCountdown(countdown_)) return false;
  // The question on screen was not answered: it shows with no given answer.
  questionTable_.push_back({questionNumber_, QString(), presented_.CorrectAnswerText, false});
  timedOut_ = true;
  EndRun();
  return true;
}

void TestRun::Present(int record) { presented_ = PresentQuestion(record, source_.record(record)); }

void TestRun::EndRun() {
  countdown_.running = false;
  ended_ = true;
}

}  // namespace quiz
