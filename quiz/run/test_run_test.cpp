// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/run/test_run.h"

#include "platform/text/test_printers.h"
#include "quiz/test_support/runs.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include <sys/resource.h>

namespace quiz {
namespace {

using namespace test_support;

// Tests of TestRun driven by ScriptedRandom, which returns scripted values and counts its calls,
// and by NumberedRecords, whose record k shows "Qk" with correct answer "k". In SourceOf the
// second argument is the question count and the third the time limit in minutes, as the
// expectations show. Draws are traced through random.calls(), marks through Results and the
// question table, and time-outs through Tick. kNoTicks serves every typed answer.
const OptionTicks kNoTicks{};

// A 10-minute limit reads 9:58 at the start. The label uses the stored text "02", not the number
// 2. Only one draw is made.
TEST(TestRunTest, StartsWithQuestionOnePresentedAllMarksWrongAndTheCountdownAtFiftyEightSeconds) {
  ScriptedRandom random({1});
  RunSource source = SourceOf(NumberedRecords(3), 2, 10);
  source.questionCountText = QStringLiteral("02");
  const TestRun run(7, std::move(source), random.source());
  EXPECT_EQ(run.test(), 7);
  EXPECT_EQ(run.QuestionNumber(), 1);
  EXPECT_EQ(run.presented().record, 1);
  EXPECT_EQ(run.presented().text, QStringLiteral("Q1"));
  EXPECT_EQ(run.AskedRecords(), std::vector<int>{1});
  EXPECT_EQ(run.Results(), (std::vector<bool>{false, false}));
  EXPECT_EQ(run.QuestionLabel(), QStringLiteral("Номер вопроса: 1 из 02"));     // field 6 as stored
  EXPECT_EQ(run.QuestionLabel(), QuestionNumberText(1, QStringLiteral("02")));  // the editor's preview shows the same
  EXPECT_TRUE(run.countdown().running);
  EXPECT_EQ(run.countdown().minutes, 9);
  EXPECT_EQ(run.countdown().seconds, 58);
  EXPECT_TRUE(run.questionTable().empty());
  EXPECT_EQ(random.calls(), 1u);
}

// Trace: the constructor draws 2. Answer 1 draws 2 (asked), then 0. Answer 2 draws 2 and 0, then
// 3. Answer 3 draws 2, then 1. That is 1 + 2 + 3 + 2 = 8 calls.
TEST(TestRunTest, DrawsAgainUntilItFindsARecordNotAskedBefore) {
  ScriptedRandom random({2, 2, 0, 2, 0, 3, 2, 1});
  TestRun run(0, SourceOf(NumberedRecords(4), 4), random.source());
  for (int k = 0; k < 3; ++k) run.Answer(QString(), kNoTicks);
  EXPECT_EQ(run.AskedRecords(), (std::vector<int>{2, 0, 3, 1}));
  EXPECT_EQ(run.presented().record, 1);
  EXPECT_EQ(random.calls(), 8u);
}

// The single record is asked at the start, so every draw for question 2 finds it asked. DrawRecord
// spends all its tries and returns record 0 again.
TEST(TestRunTest, GivesUpAfterTenThousandAndOneDrawsAndAsksARecordAgain) {
  ScriptedRandom random({0});
  TestRun run(0, SourceOf(NumberedRecords(1), 3), random.source());
  EXPECT_EQ(run.Answer(QString(), kNoTicks), TestRun::Step::NextQuestion);
  EXPECT_EQ(random.calls(), 1u + kDrawTries);
  EXPECT_EQ(run.AskedRecords(), (std::vector<int>{0, 0}));
  EXPECT_EQ(run.QuestionNumber(), 2);
  EXPECT_EQ(run.presented().text, QStringLiteral("Q0"));
}

// Answers "4", "0", "3" meet records 4, 1, 3, so only the second is wrong. Ending on question 3
// draws nothing more, leaving 3 calls.
TEST(TestRunTest, AsksExactlyTheQuestionCountAndDrawsNoMore) {
  ScriptedRandom random({4, 1, 3, 0});
  TestRun run(0, SourceOf(NumberedRecords(5), 3), random.source());
  QStringList labels{run.QuestionLabel()};
  EXPECT_EQ(run.Answer(QStringLiteral("4"), kNoTicks), TestRun::Step::NextQuestion);
  labels << run.QuestionLabel();
  EXPECT_EQ(run.Answer(QStringLiteral("0"), kNoTicks), TestRun::Step::NextQuestion);
  labels << run.QuestionLabel();
  EXPECT_EQ(run.Answer(QStringLiteral("3"), kNoTicks), TestRun::Step::Ended);
  EXPECT_EQ(labels, (QStringList{QStringLiteral("Номер вопроса: 1 из 3"), QStringLiteral("Номер вопроса: 2 из 3"),
                                 QStringLiteral("Номер вопроса: 3 из 3")}));
  EXPECT_EQ(random.calls(), 3u);
  EXPECT_TRUE(run.ended());
  EXPECT_FALSE(run.countdown().running);
  EXPECT_EQ(run.Results(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(run.RightCount(), 2);
  ASSERT_EQ(run.questionTable().size(), 3u);
  const QuestionRow& second = run.questionTable()[1];
  EXPECT_EQ(second.number, 2);
  EXPECT_EQ(second.given, QStringLiteral("0"));
  EXPECT_EQ(second.correct, QStringLiteral("1"));
  EXPECT_FALSE(second.right);
  // An ended run takes no more answers and no ticks.
  EXPECT_EQ(run.Answer(QStringLiteral("x"), kNoTicks), TestRun::Step::Ended);
  EXPECT_FALSE(run.Tick());
  EXPECT_EQ(run.questionTable().size(), 3u);
}

// With a 1-minute limit, ticks 1 to 57 leave time and the 58th reports time up. The unanswered
// question 1 (record 2) gets a row with an empty answer.
TEST(TestRunTest, TimeOutBeforeAnyAnswerCountsNothingAndShowsTheQuestionOnScreenAsWrong) {
  ScriptedRandom random({2});
  TestRun run(0, SourceOf(NumberedRecords(3), 3, 1), random.source());
  for (int tick = 1; tick < 58; ++tick) ASSERT_FALSE(run.Tick()) << tick;
  EXPECT_TRUE(run.Tick());
  EXPECT_TRUE(run.ended());
  EXPECT_EQ(run.RightCount(), 0);
  ASSERT_EQ(run.questionTable().size(), 1u);
  const QuestionRow& row = run.questionTable()[0];
  EXPECT_EQ(row.number, 1);
  EXPECT_TRUE(row.given.isEmpty());
  EXPECT_EQ(row.correct, QStringLiteral("2"));
  EXPECT_FALSE(row.right);
}

// The right answer to record 0 keeps its mark. The time-out adds only question 2, on record 1.
TEST(TestRunTest, TimeOutAfterAnswersKeepsTheirMarksAndAddsOnlyTheQuestionOnScreen) {
  ScriptedRandom random({0, 1});
  TestRun run(0, SourceOf(NumberedRecords(3), 3, 1), random.source());
  run.Answer(QStringLiteral("0"), kNoTicks);
  while (!run.Tick()) {
  }
  EXPECT_EQ(run.RightCount(), 1);
  ASSERT_EQ(run.questionTable().size(), 2u);
  EXPECT_TRUE(run.questionTable()[0].right);
  EXPECT_EQ(run.questionTable()[1].number, 2);
  EXPECT_EQ(run.questionTable()[1].correct, QStringLiteral("1"));
}

// A limit of 0 starts no countdown, so Tick never ends the run.
TEST(TestRunTest, ATestWithoutTimeLimitRunsNoCountdown) {
  ScriptedRandom random({0});
  TestRun run(0, SourceOf(NumberedRecords(1), 1, 0), random.source());
  EXPECT_FALSE(run.countdown().running);
  EXPECT_FALSE(run.Tick());
}

// Ticking the first option, whose text ends in "- Правильный", marks it right. Both given and
// correct show just the letter "A".
TEST(TestRunTest, AnOptionsQuestionAfterATypedOneIsMarkedByItsTicks) {
  std::vector<TestRecord> records{
      TypedRecord(QStringLiteral("T"), QStringLiteral("x")),
      OptionsRecord(QStringLiteral("O"),
                    {QStringLiteral("A - Правильный"), QStringLiteral("B - Неправильный"), QStringLiteral("C")})};
  ScriptedRandom random({0, 1});
  TestRun run(0, SourceOf(records, 2), random.source());
  run.Answer(QStringLiteral("x"), kNoTicks);
  EXPECT_EQ(run.presented().kind, AnswerKind::Options);
  EXPECT_EQ(run.presented().shownOptionCount(), 3);
  run.Answer(QString(), {true, false, false});
  EXPECT_EQ(run.RightCount(), 2);
  EXPECT_EQ(run.questionTable()[1].given, QStringLiteral("A"));
  EXPECT_EQ(run.questionTable()[1].correct, QStringLiteral("A"));
}

// More questions than records: each record once while a fresh one is drawn,
// then repeats, each after its 10 001 tries. A mark has its place only once
// its question is answered; the rest read as wrong.
TEST(TestRunTest, AsksEveryRecordBeforeRepeatingOneAndMarksOnlyTheQuestionsAnswered) {
  // Trace: the constructor draws 1. The first answer draws 1 and 1 (asked), then 0, for 4 calls.
  // The second answer finds both records asked, so it spends kDrawTries draws and repeats record
  // 1.
  ScriptedRandom random({1, 1, 1, 0, 1});
  TestRun run(0, SourceOf(NumberedRecords(2), 4, 0), random.source());
  run.Answer(QStringLiteral("1"), kNoTicks);
  EXPECT_EQ(run.AskedRecords(), (std::vector<int>{1, 0}));
  EXPECT_EQ(random.calls(), 4u);
  EXPECT_EQ(run.Results(), (std::vector<bool>{true, false, false, false}));
  run.Answer(QStringLiteral("0"), kNoTicks);
  EXPECT_EQ(run.AskedRecords(), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(random.calls(), 4u + kDrawTries);
  EXPECT_EQ(run.Results(), (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(run.RightCount(), 2);
}

// A run keeps nothing for a question before it is asked: started with the
// largest count a file can hold, it takes no memory for the count.
TEST(TestRunTest, KeepsNothingForTheQuestionsNotYetAsked) {
  // ru_maxrss is the peak resident size in kilobytes. The check allows under 16 MiB of growth, far
  // less than one byte per question of an int-max count would take.
  const auto peakKilobytes = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  const long before = peakKilobytes();
  ScriptedRandom random({0, 1, 2});
  TestRun run(0, SourceOf(NumberedRecords(3), std::numeric_limits<int>::max(), 0), random.source());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(run.Answer(QString::number(k), kNoTicks), TestRun::Step::NextQuestion);
  EXPECT_EQ(run.RightCount(), 3);
  EXPECT_LT(peakKilobytes() - before, 16 * 1024);
}

// For n of 1, 2 and 7, 2000 draws stay in [0, n) and hit every value.
TEST(ClockSeededBelowTest, GivesEveryPositionAndNoOther) {
  for (int n : {1, 2, 7}) {
    std::set<int> seen;
    for (int draw = 0; draw < 2000; ++draw) {
      const int r = ClockSeededBelow(n);
      ASSERT_GE(r, 0);
      ASSERT_LT(r, n);
      seen.insert(r);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), n);
  }
}

}  // namespace
}  // namespace quiz
