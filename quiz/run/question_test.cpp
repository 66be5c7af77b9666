// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/run/question.h"

#include "quiz/test_support/row_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace quiz {
namespace {

// Copies of the kind texts, so records can be brace-initialised with a QString as their third
// field.
const QString kTyped = kTypedKindText;
const QString kOptions = kOptionsKindText;

// Field 1 from lines, as a teacher's file stores them.
QString Lines(const std::vector<const char*>& lines) {
  QStringList list;
  for (const char* line : lines) list << QString::fromUtf8(line);
  // The lines are joined by CR LF, which SplitAnswerLines splits again: two lines here give
  // answerLines of size 2.
  return list.join(QStringLiteral("\r\n"));
}

// One input of NormaliseAnswer and its expected compared form; operator<< prints the input in
// failure messages.
struct NormaliseCase {
  const char* input;
  const char* expected;
  friend std::ostream& operator<<(std::ostream& out, const NormaliseCase& c) { return out << '"' << c.input << '"'; }
};

class NormaliseAnswerTest : public testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliseAnswerTest, GivesTheComparedForm) {
  EXPECT_EQ(NormaliseAnswer(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// The cases fix the order of the rules. Outer whitespace and control characters are trimmed, inner
// blanks and underscores are dropped, then an asterisk before "(" goes, then ";", "." and "," go,
// and letters, Cyrillic ones included, are lower-cased. An inner tab and a hyphen stay.
INSTANTIATE_TEST_SUITE_P(Cases, NormaliseAnswerTest,
                         testing::Values(NormaliseCase{"", ""}, NormaliseCase{"  Abc  ", "abc"},
                                         NormaliseCase{"\t\r\n\x01 a\tb \r\n", "a\tb"},  // inner tab stays
                                         NormaliseCase{"a  b c", "abc"}, NormaliseCase{"x_y__z", "xyz"},
                                         NormaliseCase{"1;2.3,4", "1234"}, NormaliseCase{"H*(z)", "h(z)"},
                                         NormaliseCase{"H *  (z)", "h(z)"},  // blanks go before the asterisk rule
                                         NormaliseCase{"**(", "*("},         // replacement output is not searched again
                                         NormaliseCase{"*_(", "("},          // "_" goes before the asterisk rule
                                         NormaliseCase{"*;(", "*("},         // ";" goes after it
                                         NormaliseCase{"a*b", "a*b"}, NormaliseCase{"ЁЛКА Ёж", "ёлкаёж"},
                                         NormaliseCase{"Z-Плоскость", "z-плоскость"}),
                         [](const testing::TestParamInfo<NormaliseCase>& info) {
                           return test_support::TextRowName(info.param.input);
                         });

// The first line "a1 - Правильный" loses its correct marker and shows as "a1"; the second accepted
// line has no part in the shown answer.
TEST(PresentQuestionTest, TypedQuestionShowsItsFirstLineWithoutTheCorrectMarker) {
  const PresentedQuestion question =
      PresentQuestion(4, {QStringLiteral("Q?"), Lines({"a1 - Правильный", "b - Правильный"}), kTyped});
  EXPECT_EQ(question.record, 4);
  EXPECT_EQ(question.text, QStringLiteral("Q?"));
  EXPECT_EQ(question.kind, AnswerKind::Typed);
  // answerLines keeps every line with its markers, since marking needs them.
  EXPECT_EQ(question.answerLines.size(), 2);
  EXPECT_EQ(question.CorrectAnswerText, QStringLiteral("a1"));
}

// The shown answer is the first line whatever its marker; only the correct marker is removed, so a
// wrong-marked line stays whole.
TEST(PresentQuestionTest, TypedQuestionWhoseFirstLineIsWrongShowsThatLineMarkerIncluded) {
  const PresentedQuestion question =
      PresentQuestion(0, {QString(), Lines({"x - Неправильный", "y - Правильный"}), kTyped});
  EXPECT_EQ(question.CorrectAnswerText, QStringLiteral("x - Неправильный"));
}

// With no lines there is no accepted answer, so even an empty typed answer is wrong.
TEST(PresentQuestionTest, TypedQuestionWithoutLinesHasAnEmptyCorrectAnswer) {
  const PresentedQuestion question = PresentQuestion(0, {QStringLiteral("Q"), QString(), kTyped});
  EXPECT_TRUE(question.answerLines.isEmpty());
  EXPECT_TRUE(question.CorrectAnswerText.isEmpty());
  EXPECT_FALSE(MarkAnswer(question, QString(), {}).right);
}

// Options keep the order of the file, and correct captions are joined by "," without a blank,
// unlike the ", " of a given answer.
TEST(PresentQuestionTest, OptionsKeepTheirOrderAndJoinCorrectCaptionsWithABareComma) {
  const PresentedQuestion question =
      PresentQuestion(0, {QString(), Lines({"A - Правильный", "B - Неправильный", "C - Правильный"}), kOptions});
  ASSERT_EQ(question.options.size(), 3u);
  EXPECT_EQ(question.shownOptionCount(), 3);
  EXPECT_EQ(question.options[0].caption, QStringLiteral("A"));
  EXPECT_TRUE(question.options[0].correct);
  EXPECT_EQ(question.options[1].caption, QStringLiteral("B"));
  EXPECT_FALSE(question.options[1].correct);
  EXPECT_EQ(question.CorrectAnswerText, QStringLiteral("A,C"));
}

// An unmarked line is an option that is not correct, and its caption stays as written.
TEST(PresentQuestionTest, OptionsWithoutACorrectLineHaveAnEmptyCorrectAnswer) {
  const PresentedQuestion question = PresentQuestion(0, {QString(), Lines({"A", "B - Неправильный"}), kOptions});
  EXPECT_TRUE(question.CorrectAnswerText.isEmpty());
}

// "A - Неправильный - Правильный" is correct because it holds the correct marker, and only that
// marker is removed.
TEST(PresentQuestionTest, ALineWithBothMarkersIsCorrectAndKeepsTheWrongMarker) {
  const PresentedQuestion question =
      PresentQuestion(0, {QString(), Lines({"A - Неправильный - Правильный"}), kOptions});
  ASSERT_EQ(question.options.size(), 1u);
  EXPECT_TRUE(question.options[0].correct);
  EXPECT_EQ(question.options[0].caption, QStringLiteral("A - Неправильный"));
}

// Removing the one inner marker joins "A - Пра" and "вильный" into a new marker, which stays; two
// separate markers both go.
TEST(PresentQuestionTest, MarkerRemovalDoesNotSearchWhatItJoinedTogether) {
  EXPECT_EQ(RemoveMarker(QStringLiteral("A - Пра - Правильныйвильный"), kCorrectMarker),
            QStringLiteral("A - Правильный"));
  EXPECT_EQ(RemoveMarker(QStringLiteral("A - Правильный - Правильный"), kCorrectMarker), QStringLiteral("A"));
}

TEST(PresentQuestionTest, OptionsBeyondFiveAreHeldAndTheirCorrectCaptionsJoinTheCorrectAnswer) {
  const PresentedQuestion question = PresentQuestion(
      0, {QString(), Lines({"1", "2", "3", "4", "5 - Правильный", "6 - Правильный", "7", "8 - Правильный"}), kOptions});
  EXPECT_EQ(question.options.size(), 8u);
  EXPECT_EQ(question.shownOptionCount(), 5);
  EXPECT_EQ(question.CorrectAnswerText, QStringLiteral("5,6,8"));
}

TEST(PresentQuestionTest, KindTextsAreComparedExactly) {
  EXPECT_EQ(KindOf(kTyped), AnswerKind::Typed);
  EXPECT_EQ(KindOf(kOptions), AnswerKind::Options);
  // A lower-cased kind text and one with a trailing blank both fail the exact comparison.
  EXPECT_EQ(KindOf(kTyped.toLower()), AnswerKind::Unrecognised);
  EXPECT_EQ(KindOf(kTyped + QLatin1Char(' ')), AnswerKind::Unrecognised);
  // An empty kind field is Unrecognised too; such a question is never right and records no given
  // answer, even with the first box ticked.
  const PresentedQuestion question = PresentQuestion(0, {QStringLiteral("Q"), Lines({"a - Правильный"}), {}});
  EXPECT_EQ(question.kind, AnswerKind::Unrecognised);
  EXPECT_TRUE(question.CorrectAnswerText.isEmpty());
  const AnswerMark mark = MarkAnswer(question, QStringLiteral("a"), {true});
  EXPECT_FALSE(mark.right);
  EXPECT_TRUE(mark.given.isEmpty());
}

// One typed question: its answer lines with markers, the typed text and the expected mark.
struct TypedCase {
  const char* name;
  std::vector<const char*> lines;
  const char* typed;
  bool right;
  friend std::ostream& operator<<(std::ostream& out, const TypedCase& c) { return out << c.name; }
};

class TypedMarkingTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedMarkingTest, MarksTheTypedAnswer) {
  const TypedCase& c = GetParam();
  const PresentedQuestion question = PresentQuestion(0, {QString(), Lines(c.lines), kTyped});
  const AnswerMark mark = MarkAnswer(question, QString::fromUtf8(c.typed), {});
  EXPECT_EQ(mark.right, c.right);
  EXPECT_EQ(mark.given, QString::fromUtf8(c.typed));  // as typed, neither trimmed nor normalised
}

// The cases trace two rules. Texts are compared after normalisation: " h ( z )=b(z) / a(z);" and
// "H(z) = B(z)/A(z)" both become "h(z)=b(z)/a(z)". When both sides read as decimal numbers, with
// "." or ",", an optional sign and blanks removed first, their values decide instead: "75" against
// "7.5" is wrong though both normalise to "75", while "00.80" equals "0.8" and "-0,0" equals "0".
// The thirty-digit value is compared exactly. "1/2", "7..5", "7.5;" and "1e-3" are no numbers and
// keep the text rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedMarkingTest,
    testing::Values(
        TypedCase{"exact", {"0.5 - Правильный"}, "0.5", true},
        TypedCase{"blanks_case_and_punctuation", {"H(z) = B(z)/A(z) - Правильный"}, " h ( z )=b(z) / a(z);", true},
        TypedCase{"underscores_and_commas", {"y_n - Правильный"}, "y,n", true},
        TypedCase{"asterisk_before_bracket", {"b0*(1+z) - Правильный"}, "b0(1+z)", true},
        TypedCase{"asterisk_not_before_bracket_stays", {"a1*y - Правильный"}, "a1y", false},
        TypedCase{"unmarked_line_is_not_accepted", {"1 - Правильный", "2"}, "2", false},
        TypedCase{"wrong_marked_line_is_not_accepted", {"1 - Правильный", "2 - Неправильный"}, "2", false},
        TypedCase{"any_correct_line", {"1 - Правильный", "2", "3 - Правильный"}, "3", true},
        TypedCase{"empty_answer_matches_an_empty_accepted_answer", {"1", " - Правильный"}, "", true},
        TypedCase{"empty_answer_otherwise_wrong", {"1 - Правильный"}, "  ", false},
        TypedCase{"cyrillic_case", {"Ёмкость - Правильный"}, "ЁМКОСТЬ", true},
        // Numbers are compared by value, either separator, exactly.
        TypedCase{"number_with_the_other_separator", {"7.5 - Правильный"}, "7,5", true},
        TypedCase{"number_with_trailing_zeros_and_blanks", {"7.5 - Правильный"}, " 7,50 ", true},
        TypedCase{"number_with_leading_zeros", {"0.8 - Правильный"}, "00.80", true},
        TypedCase{"number_without_the_whole_zero", {"0,8 - Правильный"}, ",8", true},
        TypedCase{"number_with_its_separator_dropped", {"7.5 - Правильный"}, "75", false},
        TypedCase{"fraction_with_its_separator_dropped", {"0,8 - Правильный"}, "08", false},
        TypedCase{"whole_key_and_a_decimal_answer", {"75 - Правильный"}, "7.5", false},
        TypedCase{"number_one_digit_away", {"0.25 - Правильный"}, "0.250001", false},
        TypedCase{"negative_number", {"-0.35 - Правильный"}, "-0,350", true},
        TypedCase{"number_of_the_other_sign", {"-0.35 - Правильный"}, "0.35", false},
        TypedCase{"zero_has_no_sign", {"0 - Правильный"}, "-0,0", true},
        TypedCase{"plus_sign", {"2 - Правильный"}, "+2", true},
        TypedCase{"blanks_between_digits_still_go", {"1000 - Правильный"}, "1 000", true},
        TypedCase{"blanks_do_not_hide_a_dropped_separator", {"7.5 - Правильный"}, "7 5", false},
        TypedCase{"number_beyond_any_machine_number",
                  {"123456789012345678901234567890.5 - Правильный"},
                  "123456789012345678901234567890,50",
                  true},
        TypedCase{"number_against_a_second_numeric_line", {"0.5 - Правильный", "1/2 - Правильный"}, "0,50", true},
        TypedCase{"fraction_line_keeps_the_text_rule", {"0.5 - Правильный", "1/2 - Правильный"}, "1/2", true},
        // Where either is no number, the comparison of texts stays.
        TypedCase{"key_with_a_unit", {"7.5 мс - Правильный"}, "7,5мс", true},
        TypedCase{"answer_with_a_trailing_semicolon", {"7.5 - Правильный"}, "7.5;", true},
        TypedCase{"two_separators_are_no_number", {"7.5 - Правильный"}, "7..5", true},
        TypedCase{"exponent_is_no_number", {"0.001 - Правильный"}, "1e-3", false}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// One options question: its lines with markers, the five ticks, the expected mark and the expected
// given text.
struct OptionsCase {
  const char* name;
  std::vector<const char*> lines;
  OptionTicks ticks;
  bool right;
  const char* given;
  friend std::ostream& operator<<(std::ostream& out, const OptionsCase& c) { return out << c.name; }
};

class OptionsMarkingTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsMarkingTest, MarksTheTicks) {
  const OptionsCase& c = GetParam();
  // The typed text stays empty, since marking options reads only the ticks.
  const AnswerMark mark = MarkAnswer(PresentQuestion(0, {QString(), Lines(c.lines), kOptions}), QString(), c.ticks);
  EXPECT_EQ(mark.right, c.right);
  EXPECT_EQ(mark.given, QString::fromUtf8(c.given));
}

// "one_too_many" ticks an unmarked option and "one_too_few" misses a correct one, so both are
// wrong. The correct sixth line has no box, so no ticks at all is right. With one option shown,
// ticks 2 and 5 are neither marked nor listed in the given text.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsMarkingTest,
    testing::Values(
        OptionsCase{
            "exact", {"A - Правильный", "B - Неправильный", "C - Правильный"}, {true, false, true}, true, "A, C"},
        OptionsCase{"one_too_many", {"A - Правильный", "B - Неправильный", "C"}, {true, true, false}, false, "A, B"},
        OptionsCase{"one_too_few", {"A - Правильный", "B", "C - Правильный"}, {true, false, false}, false, "A"},
        OptionsCase{"none_ticked_none_correct", {"A", "B - Неправильный"}, {}, true, ""},
        OptionsCase{"none_ticked_one_correct", {"A", "B - Правильный"}, {}, false, ""},
        OptionsCase{"sixth_line_plays_no_part", {"1", "2", "3", "4", "5", "6 - Правильный"}, {}, true, ""},
        OptionsCase{"hidden_box_ticks_play_no_part", {"A - Правильный"}, {true, true, false, false, true}, true, "A"}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quiz
