// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One pass through one test: the draw without repetition, the question on
// screen, the marks and the countdown. Records come through RunSource, so a
// run needs no file.

#include "quiz/base/test_base.h"
#include "quiz/run/countdown.h"
#include "quiz/run/question.h"
#include "quiz/run/random_source.h"

#include <QString>

#include <functional>
#include <vector>

namespace quiz {

// The question label: "Номер вопроса: 2 из 15", the count as the test file
// stores it.
QString QuestionNumberText(int number, const QString& countText);

struct RunSource {
  TestSettings settings;
  QString questionCountText;              // field 6 as stored, for the question label
  std::function<TestRecord(int)> record;  // 0 <= k < RecordCount
};

// A draw gives up looking for a fresh record after this many tries.
inline constexpr int kDrawTries = 10001;

// One row of the per-question table.
struct QuestionRow {
  int number = 0;
  QString given;
  QString correct;
  bool right = false;
};

// "Верно" or "Неверно".
QString ResultWord(bool right);

class TestRun {
 public:
  // Starts the run: question 1 presented and the countdown started.
  // RecordCount must be at least 1, and QuestionCount at most
  // kMaxRunQuestions (the catalogue refuses more); nothing is kept for a
  // question before it is asked.
  TestRun(int test, RunSource source, RandomBelow random);

  int test() const { return test_; }
  const TestSettings& settings() const { return source_.settings; }
  const QString& questionCountText() const { return source_.questionCountText; }
  int QuestionNumber() const { return questionNumber_; }
  // Entry k − 1 is the mark of question k, for k up to QuestionCount; all
  // wrong at the start.
  std::vector<bool> Results() const;
  const std::vector<int>& AskedRecords() const { return askedRecords_; }
  const PresentedQuestion& presented() const { return presented_; }
  const Countdown& countdown() const { return countdown_; }
  // Only this run's questions: one row per answer, and at a time-out one
  // more for the question that was on screen.
  const std::vector<QuestionRow>& questionTable() const { return questionTable_; }
  bool ended() const { return ended_; }
  // Whether the countdown, not the last answer, ended the run.
  bool timedOut() const { return timedOut_; }

  // "Номер вопроса: 2 из 15"
  QString QuestionLabel() const;
  int RightCount() const;

  // A record not asked before in this run, unless kDrawTries draws find none;
  // then the last one drawn.
  int DrawRecord();

  enum class Step { NextQuestion, Ended };
  // Marks the question on screen, then presents the next one or ends the run.
  Step Answer(const QString& typed, const OptionTicks& ticks);
  // One second of the countdown; true when the time is up with it, which
  // ends the run.
  bool Tick();

 private:
  bool Asked(int record) const;
  void Ask(int record);
  void Present(int record);
  void EndRun();

  int test_;
  RunSource source_;
  RandomBelow random_;
  int questionNumber_ = 1;
  std::vector<bool> results_;  // of the questions answered, in order
  std::vector<int> askedRecords_;
  std::vector<bool> asked_;  // by record, for a draw to look up at once
  PresentedQuestion presented_;
  Countdown countdown_;
  std::vector<QuestionRow> questionTable_;
  bool ended_ = false;
  bool timedOut_ = false;
};

}  // namespace quiz
