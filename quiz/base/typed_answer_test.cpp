// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/typed_answer.h"

#include "platform/text/test_printers.h"

#include <gtest/gtest.h>

#include <string>

namespace quiz {
namespace {

// One row of the table below: `name` also names the test instance, `typed` and `accepted` reach
// TypedAnswerMatches decoded as UTF-8, and `matches` is the expected result.
struct MatchCase {
  const char* name;
  const char* typed;
  const char* accepted;
  bool matches;
};
// Lets gtest report a failing case by its name rather than by its bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class TypedAnswer : public testing::TestWithParam<MatchCase> {};

TEST_P(TypedAnswer, MatchesByValueOrInTheNormalisedForm) {
  EXPECT_EQ(TypedAnswerMatches(QString::fromUtf8(GetParam().typed), QString::fromUtf8(GetParam().accepted)),
            GetParam().matches);
}

// "TextJoinsDigits" and "NumberAgainstText" show why only two numbers go by value. "7,5 мс" is no
// number, so it normalises to "75мс": that matches "75мс" but not "75". In
// "EmptyAgainstPunctuation", " ._, " holds two separators and is no number, and normalising it
// leaves "".
INSTANTIATE_TEST_SUITE_P(Answers, TypedAnswer,
                         testing::Values(MatchCase{"SameText", "h(z)", "h(z)", true},
                                         MatchCase{"CaseAndBlanks", " H ( Z ) ", "h(z)", true},
                                         MatchCase{"AsteriskBeforeParenthesis", "H*(z)", "h(z)", true},
                                         MatchCase{"AsteriskElsewhere", "a*b", "ab", false},
                                         MatchCase{"NumbersByValue", "7,50", "7.5", true},
                                         MatchCase{"NumbersNotByDigits", "75", "7.5", false},
                                         MatchCase{"NumberAgainstText", "75", "7,5 мс", false},
                                         MatchCase{"TextJoinsDigits", "75мс", "7,5 мс", true},
                                         MatchCase{"EmptyAgainstPunctuation", "", " ._, ", true},
                                         MatchCase{"EmptyAgainstText", "", "a", false}),
                         [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// The teacher's wording names every character the comparison ignores and
// the comparison of numbers by value.
TEST(TypedAnswerRule, NamesWhatTheComparisonIgnores) {
  // Each ignored character must be named in the teacher's wording, in «» quotes, and must also
  // make no difference to the comparison, so the wording and the code cannot drift apart.
  for (const char* ignored : {"_", ";", ".", ","}) {
    EXPECT_TRUE(kTypedAnswerRule.contains(QStringLiteral("«%1»").arg(QLatin1String(ignored)))) << ignored;
    EXPECT_TRUE(TypedAnswerMatches(QStringLiteral("ab"), QStringLiteral("a%1b").arg(QLatin1String(ignored))))
        << ignored;
  }
  // The asterisk is named only together with "перед «(»", because an asterisk anywhere else still
  // counts, as "AsteriskElsewhere" shows.
  EXPECT_TRUE(kTypedAnswerRule.contains(QStringLiteral("«*» перед «(»")));
  EXPECT_TRUE(TypedAnswerMatches(QStringLiteral("a(b)"), QStringLiteral("a*(b)")));
  EXPECT_TRUE(kTypedAnswerRule.contains(QStringLiteral("регистр букв")));
  // The wording's example is checked against the code: "7,50" and "7.5" both become "7.5", while
  // "75" stays "75".
  EXPECT_TRUE(kTypedAnswerRule.contains(QStringLiteral("7,50 = 7.5, но не 75")));
  EXPECT_TRUE(TypedAnswerMatches(QStringLiteral("7,50"), QStringLiteral("7.5")));
  EXPECT_FALSE(TypedAnswerMatches(QStringLiteral("75"), QStringLiteral("7.5")));
}

}  // namespace
}  // namespace quiz
