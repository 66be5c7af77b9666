// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/session/registration.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lab {
namespace {

// A row holds the four field texts, whether the second and third surname fields are enabled, and
// the expected answer. The first field keeps its default, enabled.
struct ContinueCase {
  const char *e1, *e2, *e3, *e4;
  bool e2Enabled, e3Enabled, allowed;
};

class CanContinueTable : public ::testing::TestWithParam<ContinueCase> {};

TEST_P(CanContinueTable, NeedsTheFirstSurnameEveryEnabledSurnameAndTheGroup) {
  const ContinueCase& c = GetParam();
  // The aggregate initialiser stops before edit1Enabled, so it stays true.
  EXPECT_EQ(CanContinue({QString::fromUtf8(c.e1), QString::fromUtf8(c.e2), QString::fromUtf8(c.e3),
                         QString::fromUtf8(c.e4), c.e2Enabled, c.e3Enabled}),
            c.allowed);
}

// The rows cover these cases: an empty first surname fails; one surname with a group passes; an
// enabled but empty second field fails; two filled fields pass; an enabled empty third field
// fails; a missing group fails.
INSTANTIATE_TEST_SUITE_P(Table, CanContinueTable,
                         ::testing::Values(ContinueCase{"", "", "", "123", false, false, false},
                                           ContinueCase{"Иванов", "", "", "123", false, false, true},
                                           ContinueCase{"Иванов", "", "", "123", true, false, false},
                                           ContinueCase{"Иванов", "Петров", "", "123", true, false, true},
                                           ContinueCase{"Иванов", "Петров", "", "123", true, true, false},
                                           ContinueCase{"Иванов", "", "", "", false, false, false}));

// Blanks alone are no surname and no group; around a name they do no harm.
INSTANTIATE_TEST_SUITE_P(Blanks, CanContinueTable,
                         ::testing::Values(ContinueCase{" ", " ", " ", " ", true, true, false},
                                           ContinueCase{"Иванов", "\t ", "", "123", true, false, false},
                                           ContinueCase{"Иванов", "", "", "  ", false, false, false},
                                           ContinueCase{" Иванов", " Петров ", "", " 1 ", true, false, true},
                                           ContinueCase{"Иванов", "  ", "  ", "123", false, false, true}));

// The surname and group are filled, yet disabling the first field alone turns the answer false.
TEST(CanContinue, NeedsTheFirstSurnameFieldOpen) {
  RegistrationFields fields{QStringLiteral("Иванов"), {}, {}, QStringLiteral("123")};
  EXPECT_TRUE(CanContinue(fields));
  fields.edit1Enabled = false;
  EXPECT_FALSE(CanContinue(fields));
}

// --- What continue registers ------------------------------------------------

struct NamesCase {
  const char* name;
  const char *e1, *e2, *e3, *e4;
  bool e1Enabled, e2Enabled, e3Enabled;
  const char *s1, *s2, *s3, *group;
};

class NamesToRegisterTable : public ::testing::TestWithParam<NamesCase> {};

TEST_P(NamesToRegisterTable, TakesTheEnabledFieldsWithoutTheBlanksAroundThem) {
  const NamesCase& c = GetParam();
  // The flags follow the struct's member order: edit2Enabled and edit3Enabled come before
  // edit1Enabled.
  RegistrationFields fields{QString::fromUtf8(c.e1),
                            QString::fromUtf8(c.e2),
                            QString::fromUtf8(c.e3),
                            QString::fromUtf8(c.e4),
                            c.e2Enabled,
                            c.e3Enabled,
                            c.e1Enabled};
  const EnteredNames names = NamesToRegister(fields);
  EXPECT_EQ(names.surnames[0], QString::fromUtf8(c.s1));
  EXPECT_EQ(names.surnames[1], QString::fromUtf8(c.s2));
  EXPECT_EQ(names.surnames[2], QString::fromUtf8(c.s3));
  EXPECT_EQ(names.group, QString::fromUtf8(c.group));
}

// "CountDroppedToOne" shows that typed text in disabled fields is discarded. "BlanksInsideStay"
// shows that only the outer blanks are trimmed. The lambda names each test after its row's name.
INSTANTIATE_TEST_SUITE_P(Table, NamesToRegisterTable,
                         ::testing::Values(NamesCase{"AllThree", "Иванов", "Петров", "Сидоров", "123", true, true, true,
                                                     "Иванов", "Петров", "Сидоров", "123"},
                                           NamesCase{"CountDroppedToOne", "Иванов", "Петров", "Сидоров", "123", true,
                                                     false, false, "Иванов", "", "", "123"},
                                           NamesCase{"BlanksAround", "  Иванов ", "\tПетров", "", " 12-3 ", true, true,
                                                     false, "Иванов", "Петров", "", "12-3"},
                                           NamesCase{"BlanksInsideStay", "Иванов А. И.", "", "", "1 2", true, false,
                                                     false, "Иванов А. И.", "", "", "1 2"}),
                         [](const ::testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.name); });

// --- Dates and times in the report -----------------------------------------

struct DateTimeCase {
  const char* system;  // the system locale's name
  const char* date;    // 12 December 2026
  const char* time;    // 09:05:07
};

// gtest prints a failing case by its locale name instead of the struct's raw bytes.
void PrintTo(const DateTimeCase& c, std::ostream* os) { *os << c.system; }

class DateTimeTable : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(DateTimeTable, AreWrittenTheRussianWayWhateverTheSystemSays) {
  const DateTimeCase& c = GetParam();
  // The locale is built from its name; "C" gives the C locale.
  const QLocale system(QString::fromLatin1(c.system));
  // Every system locale expects the same Russian texts: 12.12.2026 and 09:05:07.
  EXPECT_EQ(ShortDateText(QDate(2026, 12, 12), system), QString::fromLatin1(c.date));
  EXPECT_EQ(LongTimeText(QTime(9, 5, 7), system), QString::fromLatin1(c.time));
}

// A C or English system wrote "12 Dec 2026" and "9:05:07 AM" in a Russian window.
INSTANTIATE_TEST_SUITE_P(Table, DateTimeTable,
                         ::testing::Values(DateTimeCase{"C", "12.12.2026", "09:05:07"},
                                           DateTimeCase{"en_US", "12.12.2026", "09:05:07"},
                                           DateTimeCase{"de_DE", "12.12.2026", "09:05:07"},
                                           DateTimeCase{"ru_RU", "12.12.2026", "09:05:07"}));

TEST(DateTimeLocale, KeepsARussianSystemLocaleOfAnyCountry) {
  // Russian in Ukraine is returned unchanged, since only the language is checked. The C locale is
  // replaced by Russian in Russia.
  const QLocale system(QLocale::Russian, QLocale::Ukraine);
  EXPECT_EQ(DateTimeLocale(system), system);
  EXPECT_EQ(DateTimeLocale(QLocale::c()), QLocale(QLocale::Russian, QLocale::Russia));
}

}  // namespace
}  // namespace lab
