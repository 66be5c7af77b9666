// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/shown_text.h"

#include "platform/text/test_printers.h"
#include "quiz/base/test_check.h"
#include "quiz/test_support/packets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quiz {
namespace {

// The zero-width space BoundedForDisplay inserts, written directly into the expected texts below.
const QChar kBreak(0x200B);

QString Repeat(QStringView piece, qsizetype times) { return piece.toString().repeated(times); }

// ------------------------------------------------------------- breaking runs

struct RunCase {
  const char* name;
  QString text;
  // What BoundedForDisplay gives under the question limit, which none of these texts reaches, so
  // only inserted breaks differ from the input.
  QString shown;
};

class LongRuns : public testing::TestWithParam<RunCase> {};

TEST_P(LongRuns, GetAnInvisibleBreakEveryFortyCharacters) {
  EXPECT_EQ(BoundedForDisplay(GetParam().text, kMostShownQuestion), GetParam().shown);
}

// Exactly the longest run allowed, so one more letter forces a break.
const QString kForty = Repeat(u"x", 40);
// U+1D400, a letter outside the basic plane: two UTF-16 units.
const QString kWide = QString::fromUtf8("\xF0\x9D\x90\x80");

// The cases trace the count: a blank or line break resets it, and a surrogate pair or combining
// mark at the limit takes the break after it rather than inside or before it.
INSTANTIATE_TEST_SUITE_P(
    Texts, LongRuns,
    testing::Values(
        RunCase{"Empty", QString(), QString()},
        RunCase{"ShortWordsStayAsTheyAre", QStringLiteral("Порядок фильтра y(n) = x(n) - a1*y(n-1)"),
                QStringLiteral("Порядок фильтра y(n) = x(n) - a1*y(n-1)")},
        RunCase{"FortyLettersStayWhole", kForty, kForty},
        RunCase{"TheFortyFirstStartsAfterABreak", kForty + u'y', kForty + kBreak + u'y'},
        RunCase{"EveryFortyOfALongRun", kForty + kForty + kForty, kForty + kBreak + kForty + kBreak + kForty},
        RunCase{"ABlankStartsTheCountAgain", kForty + u' ' + kForty, kForty + u' ' + kForty},
        RunCase{"ALineBreakStartsTheCountAgain", kForty + u'\n' + kForty, kForty + u'\n' + kForty},
        RunCase{"AWideCharacterIsNotSplit", Repeat(u"x", 39) + kWide + u'y', Repeat(u"x", 39) + kWide + kBreak + u'y'},
        RunCase{"ACombiningMarkStaysWithItsLetter", kForty + QChar(0x0301) + u'y',
                kForty + QChar(0x0301) + kBreak + u'y'}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ cutting

// Text fields show the stored CR LF breaks as LF, and store them back as
// CR LF; a lone LF typed into a field is a break too.
struct BreakCase {
  const char* name;
  const char* stored;
  const char* shown;
};
// Lets gtest show a failing case by its name alone.
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class LineBreaks : public testing::TestWithParam<BreakCase> {};

// One table serves both directions, so each case must round-trip; a lone LF or CR in a case would
// not.
TEST_P(LineBreaks, AreLfOnTheScreenAndCrLfInTheFile) {
  EXPECT_EQ(TextWithLfBreaks(QString::fromUtf8(GetParam().stored)), QString::fromUtf8(GetParam().shown));
  EXPECT_EQ(TextWithCrLfBreaks(QString::fromUtf8(GetParam().shown)), QString::fromUtf8(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(Texts, LineBreaks,
                         testing::Values(BreakCase{"NoBreak", "a", "a"}, BreakCase{"OneBreak", "a\r\nb", "a\nb"},
                                         BreakCase{"EmptyLine", "a\r\n\r\nb", "a\n\nb"},
                                         BreakCase{"TrailingBreak", "a\r\n", "a\n"}),
                         [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// A lone LF does not round-trip, since it comes back as CR LF, so it is tested on its own.
TEST(LineBreaks, ALoneLfIsStoredAsCrLf) { EXPECT_EQ(TextWithCrLfBreaks(QStringLiteral("a\nb\r\nc")), "a\r\nb\r\nc"); }

TEST(BoundedForDisplay, CutsALongTextAndSaysHowMuchIsShown) {
  const QString text = Repeat(u"слово ", 4000);  // 24,000 characters
  const QString shown = BoundedForDisplay(text, kMostShownQuestion);
  // Every sixth character is a blank, so no breaks are inserted and the first 10000 characters
  // come out unchanged.
  EXPECT_TRUE(shown.startsWith(text.left(kMostShownQuestion)));
  // The remark counts UTF-16 units: 10000 kept of 24000.
  EXPECT_TRUE(shown.endsWith(QStringLiteral(" … [показано 10000 знаков из 24000]"))) << shown.right(60).toStdString();
  EXPECT_TRUE(IsCutForDisplay(text, kMostShownQuestion));
  EXPECT_FALSE(IsCutForDisplay(text.left(kMostShownQuestion), kMostShownQuestion));
}

TEST(BoundedForDisplay, NeverSplitsACharacterWhereItCuts) {
  // Units 0 to 8 are 'a', units 9 and 10 the two halves of kWide, so a cut at 10 would fall
  // between them.
  const QString text = Repeat(u"a", 9) + kWide + Repeat(u"b", 10);
  const QString shown = BoundedForDisplay(text, 10);
  // KeptLength backs off to 9, and the remark reports the 9 actually kept.
  EXPECT_TRUE(shown.startsWith(Repeat(u"a", 9) + QStringLiteral(" … [показано 9 знаков"))) << shown.toStdString();
}

// Whatever the input, what goes to the layout is bounded: a 4-million-letter
// word comes out no longer than the limit, its breaks and the remark.
TEST(BoundedForDisplay, WhatIsLaidOutIsBoundedWhateverTheInput) {
  for (const qsizetype most : {kMostShownQuestion, kMostShownLine}) {
    // Four million units of one letter, with no blank anywhere to reset the run count.
    const QString shown = BoundedForDisplay(QString(4 * 1024 * 1024, u'x'), most);
    // The same bound BoundedForDisplay reserves: for 10000, at most 10000 letters, 250 breaks and
    // 64 units of remark.
    EXPECT_LE(shown.size(), most + most / kLongestUnbrokenRun + 64) << most;
    qsizetype run = 0, longest = 0;
    for (const QChar c : shown) {
      // Counts runs as the function does; the remark's own blanks reset the count too.
      run = c == kBreak || c.isSpace() ? 0 : run + 1;
      longest = std::max(longest, run);
    }
    // All letters are plain, so no surrogate or mark defers a break and no run passes 40.
    EXPECT_LE(longest, kLongestUnbrokenRun) << most;
  }
}

// ------------------------------------------------------------------ remarks

struct CutRemarkCase {
  const char* name;
  QString question;
  QStringList lines;
  const char* expected;  // empty: no remark
};

class CutRemark : public testing::TestWithParam<CutRemarkCase> {};

TEST_P(CutRemark, NamesWhatAScreenWouldCut) {
  EXPECT_EQ(DisplayCutRemark(GetParam().question, GetParam().lines), QString::fromUtf8(GetParam().expected));
}

// A text at the limit is not cut, one unit over is; when both parts are over they are joined by a
// comma before the common ending.
INSTANTIATE_TEST_SUITE_P(
    Texts, CutRemark,
    testing::Values(CutRemarkCase{"NothingLong", QStringLiteral("Вопрос"), {QStringLiteral("1 - Правильный")}, ""},
                    CutRemarkCase{
                        "QuestionAtTheLimit", QString(kMostShownQuestion, u'x'), {QString(kMostShownLine, u'x')}, ""},
                    CutRemarkCase{"LongQuestion",
                                  QString(kMostShownQuestion + 1, u'x'),
                                  {},
                                  "текст вопроса длиннее 10000 знаков; программа тестирования покажет только начало."},
                    CutRemarkCase{"LongLine",
                                  QStringLiteral("Вопрос"),
                                  {QStringLiteral("a"), QString(kMostShownLine + 1, u'x')},
                                  "строка ответа длиннее 1000 знаков; программа тестирования покажет только начало."},
                    CutRemarkCase{"Both",
                                  QString(kMostShownQuestion + 1, u'x'),
                                  {QString(kMostShownLine + 1, u'x')},
                                  "текст вопроса длиннее 10000 знаков, строка ответа длиннее 1000 знаков; программа "
                                  "тестирования покажет только начало."}),
    [](const testing::TestParamInfo<CutRemarkCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ quoting

struct QuoteCase {
  const char* name;
  QString text;
  QString quoted;
};

class Quoted : public testing::TestWithParam<QuoteCase> {};

TEST_P(Quoted, KeepsAMessageShort) { EXPECT_EQ(QuotedPart(GetParam().text), GetParam().quoted); }

// A cut at 40 appends '…'; CR, LF and tab each become their own '?', and a wide letter at units 39
// and 40 is dropped whole.
INSTANTIATE_TEST_SUITE_P(
    Texts, Quoted,
    testing::Values(QuoteCase{"Short", QStringLiteral("десять"), QStringLiteral("десять")},
                    QuoteCase{"AtTheLimit", kForty, kForty},
                    QuoteCase{"Long", QString(1024 * 1024, u'x'), kForty + u'…'},
                    QuoteCase{"LineBreaksAndControls", QStringLiteral("1\r\n2\t3"), QStringLiteral("1??2?3")},
                    QuoteCase{"WideCharacterAtTheCut", Repeat(u"x", 39) + kWide, Repeat(u"x", 39) + u'…'}),
    [](const testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

TEST(QuotedBytes, ShowPrintableAsciiAndCutAfterForty) {
  // Bytes 0x01, 0xC3 and 0xA9 each become '?', the last two separately though they form one UTF-8
  // letter.
  EXPECT_EQ(QuotedPart(QByteArrayView("a\x01\xC3\xA9z")), QStringLiteral("a???z"));
  const QByteArray huge(65535, 'n');
  // 65535 bytes are cut to 40, followed by the ellipsis.
  EXPECT_EQ(QuotedPart(QByteArrayView(huge)), QString(40, u'n') + u'…');
}

// ------------------------------------------------------------- the checker

struct CheckerCase {
  const char* name;
  std::function<DataPacket()> packet;
  const char* expected;  // nullptr: no remark on cut texts
};

class CheckerOnCutTexts : public testing::TestWithParam<CheckerCase> {};

TEST_P(CheckerOnCutTexts, RemarksOnlyWhereAScreenCuts) {
  const QString problems = CheckPacket(GetParam().packet()).join(u'\n');
  // With no expected text, only the remark's common ending must be absent, so other problems the
  // packet has do not fail the case.
  if (!GetParam().expected) {
    EXPECT_FALSE(problems.contains(QStringLiteral("покажет только начало"))) << problems.toStdString();
    return;
  }
  // A substring of the joined list, so other problems reported alongside do not matter.
  EXPECT_TRUE(problems.contains(QString::fromUtf8(GetParam().expected))) << problems.toStdString();
}

// A one-record test from MakeTest, with the first three fields of record 0 replaced by the given
// question, answers and kind texts.
DataPacket WithFields(const QString& question, const QString& answers, const QString& kind) {
  DataPacket packet = test_support::MakeTest(QStringLiteral("Т"), 1, "1", "10", "1");
  packet.records[0][0] = question;
  packet.records[0][1] = answers;
  packet.records[0][2] = kind;
  return packet;
}

// One unit over the line limit, so any place a screen shows it draws a remark.
const QString kLongLine(kMostShownLine + 1, u'y');

// By these cases the checker remarks only on lines a screen shows: the first option line and the
// first typed line draw a remark, a sixth option line and a second accepted typed line do not.
INSTANTIATE_TEST_SUITE_P(
    Packets, CheckerOnCutTexts,
    testing::Values(
        CheckerCase{"LongQuestion",
                    [] { return WithFields(QString(kMostShownQuestion + 1, u'x'), "1 - Правильный", kTypedKindText); },
                    "вопрос 1 (запись 0): текст вопроса длиннее 10000 знаков"},
        CheckerCase{"LongFirstOption",
                    [] { return WithFields("Q", kLongLine + " - Правильный\r\nB", kOptionsKindText); },
                    "вопрос 1 (запись 0): строка ответа длиннее 1000 знаков"},
        CheckerCase{
            "LongSixthOptionIsNeverShown",
            [] { return WithFields("Q", "1 - Правильный\r\n2\r\n3\r\n4\r\n5\r\n" + kLongLine, kOptionsKindText); },
            nullptr},
        CheckerCase{"LongFirstTypedLineIsShownAsTheCorrectAnswer",
                    [] { return WithFields("Q", kLongLine + " - Правильный", kTypedKindText); },
                    "строка ответа длиннее 1000 знаков"},
        CheckerCase{"LongSecondTypedLineIsNeverShown",
                    [] { return WithFields("Q", "1 - Правильный\r\n" + kLongLine + " - Правильный", kTypedKindText); },
                    nullptr}),
    [](const testing::TestParamInfo<CheckerCase>& info) { return std::string(info.param.name); });

// A megabyte pass mark is quoted by its first 40 characters, in the
// checker's words as in the test program's refusal.
TEST(CheckerOnCutTexts, QuotesAHugeSettingByItsBeginning) {
  // The expected message below places this text in field 3, the pass mark.
  const std::string huge(1024 * 1024, 'x');
  const QStringList problems = CheckPacket(test_support::MakeTest(QStringLiteral("Т"), 3, huge.c_str()));
  // ASSERT, since indexing problems[0] needs exactly one problem.
  ASSERT_EQ(problems.size(), 1);
  // Only kLongestQuoted characters and '…' are quoted, so the message stays short whatever the
  // setting's length.
  EXPECT_EQ(problems[0], QStringLiteral("поле 3 первой записи (проходной балл) — «") + QString(kLongestQuoted, u'x') +
                             QStringLiteral("…», а не целое число; тест нельзя начать."));
}

}  // namespace
}  // namespace quiz
