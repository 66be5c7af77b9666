// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/run/session.h"

#include "platform/text/test_printers.h"
#include "quiz/test_support/runs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace quiz {
namespace {

using namespace test_support;

// No box ticked; the fixture's questions are typed, so their marking ignores ticks.
const OptionTicks kNoTicks{};

// Three tests of two typed questions each; record k answers "k". The file
// "broken" cannot be opened.
class TestSessionTest : public testing::Test {
 protected:
  // The opener counts its calls in opened_ and reads timeLimit_ at every start, so a test can
  // change the limit between runs. draws_ is never reset, so the random source carries on across
  // runs.
  TestSessionTest()
      : session_(
            Catalogue({"a", "b", "c"}),
            [this](const CatalogueEntry& entry) -> platform::Outcome<RunSource> {
              ++opened_;
              if (entry.file == QStringLiteral("broken")) return platform::Failure(QStringLiteral("broken: bad"));
              // Every test has two typed records, asks two questions and passes at two right
              // answers.
              return SourceOf(NumberedRecords(2), 2, timeLimit_, 2);
            },
            // Record 0 first, then record 1.
            [this](int n) { return draws_++ % n; }) {}

  // Each entry's title is "Тест " followed by its file name, which the expected titles below rely
  // on.
  static TestCatalogue Catalogue(std::initializer_list<const char*> files) {
    TestCatalogue catalogue;
    for (const char* file : files) {
      catalogue.entries.push_back({QString::fromUtf8(file), QStringLiteral("Тест ") + QString::fromUtf8(file)});
    }
    return catalogue;
  }

  // Takes the selected test, answering `right` of its two questions right.
  void Take(int selected, int right) {
    ASSERT_TRUE(session_.StartRun(selected).started);
    for (int k = 0; k < 2; ++k)
      session_.Answer(k < right ? QString::number(session_.run()->presented().record) : QStringLiteral("-"), kNoTicks);
    ASSERT_TRUE(session_.run()->ended());
  }

  // The opener reads this at each start, so setting it changes only runs started afterwards.
  int timeLimit_ = 10;
  int opened_ = 0;
  int draws_ = 0;
  TestSession session_;
};

// No selection, −1 and 3, one past the three entries, are all rejected before the opener is
// called.
TEST_F(TestSessionTest, StartsNothingWithoutAValidSelection) {
  for (std::optional<int> selected : {std::optional<int>(), std::optional<int>(-1), std::optional<int>(3)}) {
    const TestSession::Start start = session_.StartRun(selected);
    EXPECT_FALSE(start.started);
    EXPECT_TRUE(start.error.isEmpty());
  }
  EXPECT_EQ(opened_, 0);
  EXPECT_EQ(session_.run(), nullptr);
}

// Each refusal takes its entry off the list. The table keeps its single row: "y" remains listed,
// and the first row is never dropped.
TEST_F(TestSessionTest, ATestThatCannotBeOpenedIsRefusedWithItsReasonAndLeavesTheList) {
  TestSession session(
      Catalogue({"x", "broken", "y"}),
      [](const CatalogueEntry& entry) -> platform::Outcome<RunSource> {
        if (entry.file == QStringLiteral("broken")) return platform::Failure(QStringLiteral("broken: bad"));
        return SourceOf({}, 1);
      },
      ClockSeededBelow);
  const TestSession::Start refused = session.StartRun(1);
  EXPECT_FALSE(refused.started);
  EXPECT_EQ(refused.error, QStringLiteral("broken: bad\nТест убран из списка."));
  EXPECT_EQ(session.Titles(), (QStringList{QStringLiteral("Тест x"), QStringLiteral("Тест y")}));
  // A source without records is refused too, whoever made it.
  const TestSession::Start empty = session.StartRun(0);
  EXPECT_FALSE(empty.started);
  EXPECT_TRUE(empty.error.contains(QStringLiteral("Тест x")));
  EXPECT_EQ(session.run(), nullptr);
  EXPECT_EQ(session.Titles(), QStringList{QStringLiteral("Тест y")});
  EXPECT_EQ(session.FinalTable().size(), 1u);
}

// Tests that cannot start must neither keep "Выбрать следующий тест" on
// nor, once taken away one by one, leave an empty row for a next test.
// A source made elsewhere than from a file is held to the limit of a run as
// a file is: one question more and the run would not start.
TEST_F(TestSessionTest, ASourceOfMoreQuestionsThanARunAsksIsRefused) {
  // "x" asks one question more than kMaxRunQuestions and is refused with the count in its message;
  // "y", at the limit exactly, starts. A time limit of 0 runs no countdown.
  TestSession session(
      Catalogue({"x", "y"}),
      [](const CatalogueEntry& entry) -> platform::Outcome<RunSource> {
        return SourceOf(NumberedRecords(3), entry.file == QStringLiteral("x") ? kMaxRunQuestions + 1 : kMaxRunQuestions,
                        0);
      },
      [](int) { return 0; });
  const TestSession::Start refused = session.StartRun(0);
  EXPECT_FALSE(refused.started);
  EXPECT_TRUE(refused.error.startsWith(QStringLiteral("Тест «Тест x» нельзя начать: число вопросов (поле 6) — 1001")))
      << refused.error.toStdString();
  EXPECT_EQ(session.Titles(), QStringList{QStringLiteral("Тест y")});
  // With "x" gone, "y" is at index 0.
  EXPECT_TRUE(session.StartRun(0).started);
}

// "a" ends while "c" can still open, so going on is offered. Moving on removes "a" and adds an
// empty row. Then "c" stops opening: starting "c", now at index 1, and then "b" at index 0 are
// both refused and removed. With the list empty, the empty row is dropped and only the row of "a"
// stays.
TEST_F(TestSessionTest, GoingOnIsOfferedOnlyWhileAnotherTestCanStart) {
  std::map<QString, bool> runnable{{"a", true}, {"b", false}, {"c", true}};
  TestSession session(
      Catalogue({"a", "b", "c"}),
      [&](const CatalogueEntry& entry) -> platform::Outcome<RunSource> {
        if (!runnable[entry.file]) return platform::Failure(entry.file + QStringLiteral(": нельзя"));
        return SourceOf(NumberedRecords(1), 1);
      },
      [](int) { return 0; });
  ASSERT_TRUE(session.StartRun(0).started);
  session.Answer(QStringLiteral("0"), kNoTicks);
  EXPECT_TRUE(session.nextTestAvailable());  // c can start
  session.ResetForNextTest();
  runnable["c"] = false;  // the file changed meanwhile
  EXPECT_FALSE(session.StartRun(1).started);
  EXPECT_EQ(session.Titles(), QStringList{QStringLiteral("Тест b")});
  EXPECT_FALSE(session.StartRun(0).started);
  EXPECT_TRUE(session.Titles().isEmpty());
  ASSERT_EQ(session.FinalTable().size(), 1u);  // the row kept for a next test is gone
  EXPECT_EQ(session.FinalTable()[0].title, QStringLiteral("Тест a"));

  // The only other test cannot open, so the end of the run offers no way on.
  TestSession last(
      Catalogue({"a", "b"}),
      [&](const CatalogueEntry& entry) -> platform::Outcome<RunSource> {
        if (entry.file == QStringLiteral("b")) return platform::Failure(QStringLiteral("b: нельзя"));
        return SourceOf(NumberedRecords(1), 1);
      },
      [](int) { return 0; });
  ASSERT_TRUE(last.StartRun(0).started);
  last.Answer(QStringLiteral("0"), kNoTicks);
  EXPECT_FALSE(last.nextTestAvailable());
}

// A second start during the run opens nothing. The end of the run opens the other tests to see
// whether one can start, so the count is taken afterwards; a start after the end opens nothing
// either.
TEST_F(TestSessionTest, AStartedRunCannotBeStartedAgainUntilTheUserMovesOn) {
  ASSERT_TRUE(session_.StartRun(0).started);
  EXPECT_FALSE(session_.StartRun(1).started);
  EXPECT_EQ(opened_, 1);
  session_.Answer(QStringLiteral("0"), kNoTicks);
  session_.Answer(QStringLiteral("1"), kNoTicks);
  const int opened = opened_;  // the end of the run looks for a next test
  EXPECT_FALSE(session_.StartRun(1).started);
  EXPECT_EQ(session_.run()->test(), 0);
  EXPECT_EQ(opened_, opened);
}

// Test "b" with two of two right against a pass mark of 2 gives "Зачёт" in green and fills the
// first row. Moving on removes "b" only, leaves "a" and "c" with "c" moved to index 1, and adds an
// empty row.
TEST_F(TestSessionTest, TheLastAnswerWritesTheVerdictAndTheTestsRowAndMovingOnRemovesExactlyThatTest) {
  EXPECT_EQ(session_.result().colour, ResultColour::Navy);
  Take(1, 2);
  EXPECT_EQ(session_.result().text, QStringLiteral("Зачёт. Вы ответили правильно на 2 вопросов из 2."));
  EXPECT_EQ(session_.result().colour, ResultColour::Green);
  ASSERT_EQ(session_.FinalTable().size(), 1u);
  EXPECT_EQ(session_.FinalTable()[0].title, QStringLiteral("Тест b"));
  EXPECT_EQ(session_.FinalTable()[0].verdict, QStringLiteral("Зачёт"));
  EXPECT_TRUE(session_.nextTestAvailable());

  session_.ResetForNextTest();
  EXPECT_EQ(session_.run(), nullptr);
  EXPECT_EQ(session_.Titles(), (QStringList{QStringLiteral("Тест a"), QStringLiteral("Тест c")}));
  EXPECT_EQ(session_.catalogue().entries[1].file, QStringLiteral("c"));
  ASSERT_EQ(session_.FinalTable().size(), 2u);
  EXPECT_TRUE(session_.FinalTable()[1].title.isEmpty());
}

// "c" with none right fails, "a" with two passes, and "b" with one of two fails against a pass
// mark of 2. With "b" left alone nothing else can start, so moving on is refused, "b" stays listed
// and no fourth row appears.
TEST_F(TestSessionTest, TheFinalTableListsEveryTestTakenInOrderAndTheLastTestLeavesNoWayOn) {
  Take(2, 0);
  session_.ResetForNextTest();
  Take(0, 2);
  session_.ResetForNextTest();
  Take(0, 1);
  EXPECT_FALSE(session_.nextTestAvailable());
  session_.ResetForNextTest();  // refused: no test would remain
  EXPECT_EQ(session_.Titles(), QStringList{QStringLiteral("Тест b")});
  ASSERT_EQ(session_.FinalTable().size(), 3u);
  const std::vector<std::pair<QString, QString>> expected{{QStringLiteral("Тест c"), QStringLiteral("Незачёт")},
                                                          {QStringLiteral("Тест a"), QStringLiteral("Зачёт")},
                                                          {QStringLiteral("Тест b"), QStringLiteral("Незачёт")}};
  for (size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(session_.FinalTable()[row].title, expected[row].first);
    EXPECT_EQ(session_.FinalTable()[row].verdict, expected[row].second);
  }
  EXPECT_EQ(session_.result().text, QStringLiteral("Незачёт. Вы ответили правильно на 1 вопросов из 2."));
  EXPECT_EQ(session_.result().colour, ResultColour::Red);
}

TEST_F(TestSessionTest, ATimeOutEndsTheRunAsItsLastAnswerWould) {
  // A one-minute limit and a pass mark of 0, so zero right answers pass.
  TestSession session(
      Catalogue({"only"}),
      [](const CatalogueEntry&) -> platform::Outcome<RunSource> { return SourceOf(NumberedRecords(3), 3, 1, 0); },
      ClockSeededBelow);
  ASSERT_TRUE(session.StartRun(0).started);
  // ticks counts the call that returns true as well: 60·1 − 2 = 58.
  int ticks = 1;
  while (!session.Tick()) ++ticks;
  EXPECT_EQ(ticks, 58);
  EXPECT_EQ(session.result().text, QStringLiteral("Зачёт. Вы ответили правильно на 0 вопросов из 3."));
  EXPECT_EQ(session.result().colour, ResultColour::Green);
  EXPECT_EQ(session.result().timeNote, QStringLiteral("Время вышло"));
  EXPECT_EQ(session.FinalTable()[0].title, QStringLiteral("Тест only"));
  EXPECT_EQ(session.FinalTable()[0].verdict, QStringLiteral("Зачёт"));
  // The only test was just taken, so no other can start.
  EXPECT_FALSE(session.nextTestAvailable());
  // Ticking an ended run reports nothing more.
  EXPECT_FALSE(session.Tick());
}

// The note says why questions were left: it belongs to the run the
// countdown ended, not to one ended by its last answer.
TEST_F(TestSessionTest, OnlyARunEndedByTheCountdownSaysThatTheTimeIsUp) {
  // Read by the opener at each start, so every run below has a one-minute countdown.
  timeLimit_ = 1;
  // Both questions are answered before time runs out, so there is no note.
  Take(0, 1);
  EXPECT_TRUE(session_.result().timeNote.isEmpty());
  session_.ResetForNextTest();
  // Index 0 is now "b"; it gets one answer of two, and the countdown ends it.
  ASSERT_TRUE(session_.StartRun(0).started);
  session_.Answer(QStringLiteral("0"), kNoTicks);
  while (!session_.Tick()) {
  }
  EXPECT_EQ(session_.result().timeNote, QStringLiteral("Время вышло"));
  EXPECT_TRUE(session_.run()->timedOut());
  session_.ResetForNextTest();
  // The note goes because each ended run replaces the whole ResultText, and only a timed-out run
  // sets the note again.
  Take(0, 2);
  EXPECT_TRUE(session_.result().timeNote.isEmpty());
  EXPECT_FALSE(session_.run()->timedOut());
}

// A right count, a pass mark and the expected verdict.
struct VerdictCase {
  int right;
  int passMark;
  bool pass;
};

class VerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, PassesWhenTheRightAnswersReachThePassMark) {
  const VerdictCase& c = GetParam();
  EXPECT_EQ(Passes(c.right, c.passMark), c.pass);
  const ResultText text = MakeResultText(c.right, c.passMark, QStringLiteral("5"));
  // The colour follows the verdict, and the text begins with the verdict and ". ".
  EXPECT_EQ(text.colour, c.pass ? ResultColour::Green : ResultColour::Red);
  EXPECT_TRUE(text.text.startsWith(VerdictText(c.pass) + QStringLiteral(". ")));
}

// A pass mark of 0 or less passes even with no right answers.
INSTANTIATE_TEST_SUITE_P(Bounds, VerdictTest,
                         testing::Values(VerdictCase{3, 3, true}, VerdictCase{2, 3, false}, VerdictCase{5, 3, true},
                                         VerdictCase{0, 0, true}, VerdictCase{0, -2, true},
                                         VerdictCase{5, 6, false},  // a pass mark above the count never passes
                                         VerdictCase{0, 1, false}),
                         [](const testing::TestParamInfo<VerdictCase>& info) {
                           // Test names take only letters, digits and underscores, so a negative
                           // pass mark is spelled out: Right0PassMarkMinus2.
                           return "Right" + std::to_string(info.param.right) + "PassMark" +
                                  (info.param.passMark < 0 ? "Minus" : "") +
                                  std::to_string(std::abs(info.param.passMark));
                         });

// The stored count text "15" is used verbatim, and the noun stays "вопросов" for any number, "1"
// included.
TEST(ResultTextTest, UsesTheStoredQuestionCountAndTheOneWordForm) {
  EXPECT_EQ(MakeResultText(1, 4, QStringLiteral("15")).text,
            QStringLiteral("Незачёт. Вы ответили правильно на 1 вопросов из 15."));
  EXPECT_EQ(VerdictText(true), QStringLiteral("Зачёт"));
  EXPECT_EQ(VerdictText(false), QStringLiteral("Незачёт"));
}

}  // namespace
}  // namespace quiz
