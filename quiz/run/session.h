// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test program's state between its screens: the catalogue, the run in
// progress or just ended, its verdict and the table of all tests taken. The
// window shows this state and turns the user's actions into calls here.

#include "platform/text/outcome.h"
#include "quiz/base/test_base.h"
#include "quiz/run/random_source.h"
#include "quiz/run/test_run.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quiz {

enum class ResultColour { Navy, Green, Red };

// The line under the per-question table; navy until the first run ends.
struct ResultText {
  QString text;
  ResultColour colour = ResultColour::Navy;
  // The line over the table: "Время вышло" when the countdown ended the run,
  // so a student sees why questions were left unanswered; else empty.
  QString timeNote;
};

// One row of the table of all tests taken; empty for the test being taken.
struct FinalRow {
  QString title;
  QString verdict;
};

bool Passes(int rightCount, int passMark);
// "Зачёт" or "Незачёт".
QString VerdictText(bool pass);
ResultText MakeResultText(int rightCount, int passMark, const QString& questionCountText);

// The records of a test for a run, or why the test cannot run, naming its
// file.
using TestOpener = std::function<platform::Outcome<RunSource>(const CatalogueEntry&)>;
// Reads the entry's file.
platform::Outcome<RunSource> OpenRunSource(const CatalogueEntry& entry);

class TestSession {
 public:
  explicit TestSession(TestCatalogue catalogue, TestOpener open = OpenRunSource, RandomBelow random = ClockSeededBelow);

  const TestCatalogue& catalogue() const { return catalogue_; }
  QStringList Titles() const;
  // The run in progress or just ended; none before the first run and after
  // moving on to the next test.
  const TestRun* run() const { return run_ ? &*run_ : nullptr; }
  const std::vector<FinalRow>& FinalTable() const { return finalTable_; }
  const ResultText& result() const { return result_; }
  // Whether "Выбрать следующий тест" leads anywhere: false once a run has
  // ended and no other test of the catalogue can start.
  bool nextTestAvailable() const { return nextTestAvailable_; }

  struct Start {
    bool started = false;
    QString error;  // a test that cannot run: the reason
  };
  // "Начать тест". Nothing happens without a valid selection, and while a
  // run is in progress or its result waits for "Выбрать следующий тест". A
  // test that cannot run leaves the catalogue with its reason; when it was
  // the last, the empty row kept for a next test goes as well.
  Start StartRun(std::optional<int> selected);
  // "Ответить". Ending the run writes the verdict.
  TestRun::Step Answer(const QString& typed, const OptionTicks& ticks);
  // One second; true when the time is up, which ends the run as its last
  // answer would.
  bool Tick();
  // "Выбрать следующий тест": the test just taken leaves the catalogue and
  // the table of tests taken gets a row for the next one.
  void ResetForNextTest();

 private:
  void Conclude();

  TestCatalogue catalogue_;
  TestOpener open_;
  RandomBelow random_;
  std::optional<TestRun> run_;
  std::vector<FinalRow> finalTable_{FinalRow{}};
  ResultText result_;
  bool nextTestAvailable_ = true;
};

}  // namespace quiz
