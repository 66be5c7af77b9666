// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/run/session.h"

#include <memory>
#include <utility>

namespace quiz {

bool Passes(int rightCount, int passMark) { return rightCount >= passMark; }

QString VerdictText(bool pass) { return pass ? QStringLiteral("Зачёт") : QStringLiteral("Незачёт"); }

ResultText MakeResultText(int rightCount, int passMark, const QString& questionCountText) {
  const bool pass = Passes(rightCount, passMark);
  return {VerdictText(pass) + QStringLiteral(". Вы ответили правильно на ") + QString::number(rightCount) +
              QStringLiteral(" вопросов из ") + questionCountText + QStringLiteral("."),
          pass ? ResultColour::Green : ResultColour::Red, QString()};
}

platform::Outcome<RunSource> OpenRunSource(const CatalogueEntry& entry) {
  platform::Outcome<OpenTest> opened = OpenTestFile(entry);
  if (!opened) return platform::Failure(opened.error());
  // The run reads its records from the open test for as long as it lasts.
  auto test = std::make_shared<const OpenTest>(std::move(opened).value());
  return RunSource{test->settings(), test->questionCountText(), [test](int k) { return test->Record(k); }};
}

TestSession::TestSession(TestCatalogue catalogue, TestOpener open, RandomBelow random)
    : catalogue_(std::move(catalogue)), open_(std::move(open)), random_(std::move(random)) {}

QStringList TestSession::Titles() const {
  QStringList titles;
  for (const CatalogueEntry& entry : catalogue_.entries) titles << entry.title;
  return titles;
}

namespace {

// Whether a source can run, or why not: a source made elsewhere than from a
// file is held to what a file is.
platform::Outcome<> Runnable(const CatalogueEntry& entry, const platform::Outcome<RunSource>& opened) {
  if (!opened) return platform::Failure(opened.error());
  if (opened->settings.RecordCount < 1 || opened->settings.QuestionCount < 1)
    return platform::Failure(
        QStringLiteral("Тест «%1» нельзя начать: в нём нет вопросов (%2).").arg(entry.title, entry.file));
  if (const std::optional<QString> fault = QuestionCountFault(opened->settings.QuestionCount))
    return platform::Failure(QStringLiteral("Тест «%1» нельзя начать: %2.").arg(entry.title, *fault));
  return {};
}

}  // namespace

TestSession::Start TestSession::StartRun(std::optional<int> selected) {
  if (run_ || !selected || *selected < 0 || *selected >= static_cast<int>(catalogue_.entries.size())) return {};
  const CatalogueEntry& entry = catalogue_.entries[*selected];
  platform::Outcome<RunSource> opened = open_(entry);
  if (const platform::Outcome<> runnable = Runnable(entry, opened); !runnable) {
    // Left in the list it would only be refused again, and a list of such
    // tests would hold the student on the list screen for good.
    catalogue_.RemoveTest(*selected);
    if (catalogue_.entries.empty() && finalTable_.size() > 1 && finalTable_.back().title.isEmpty())
      finalTable_.pop_back();  // no next test will fill it
    return {false, runnable.error() + QStringLiteral("\nТест убран из списка.")};
  }
  run_.emplace(*selected, std::move(opened).value(), random_);
  return {true, {}};
}

TestRun::Step TestSession::Answer(const QString& typed, const OptionTicks& ticks) {
  if (!run_ || run_->ended()) return TestRun::Step::Ended;
  const TestRun::Step step = run_->Answer(typed, ticks);
  if (step == TestRun::Step::Ended) Conclude();
  return step;
}

bool TestSession::Tick() {
  if (!run_ || !run_->Tick()) return false;
  Conclude();
  return true;
}

void TestSession::Conclude() {
  const int right = run_->RightCount();
  const int passMark = run_->settings().PassMark;
  finalTable_.back() = {catalogue_.entries[run_->test()].title, VerdictText(Passes(right, passMark))};
  result_ = MakeResultText(right, passMark, run_->questionCountText());
  if (run_->timedOut()) result_.timeNote = QStringLiteral("Время вышло");
  // Going on is offered only if another test can really start; a list of
  // tests that cannot would leave no way to the table of tests taken.
  nextTestAvailable_ = false;
  for (int k = 0; k < static_cast<int>(catalogue_.entries.size()) && !nextTestAvailable_; ++k) {
    if (k == run_->test()) continue;
    nextTestAvailable_ = Runnable(catalogue_.entries[k], open_(catalogue_.entries[k])).ok();
  }
}

void TestSession::ResetForNextTest() {
  if (!run_ || !run_->ended() || !nextTestAvailable_) return;
  finalTable_.push_back({});
  catalogue_.RemoveTest(run_->test());
  run_.reset();
}

}  // namespace quiz
