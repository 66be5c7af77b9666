// SPDX-License-Identifier: GPL-3.0-or-later
// The report as the brigade meets it: locked behind the code, then open.
#include "lab/shell/report_window.h"

#include "platform/text/test_codes_file.h"
#include "platform/text/test_finders.h"
#include "platform/text/test_printers.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>

namespace lab {
namespace {

// Before every test, builds a two-surname registration and counters whose views total 5 + 4 + 2 +
// 1 = 12, then a fresh, locked window made from them.
class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    registration.BrigadeNames = QStringLiteral("Иванов Петров");
    registration.GroupNumber = QStringLiteral("ОЛМ-31");
    registration.StartTime = QStringLiteral("10:42:07");
    registration.Registered = true;
    counters = WorkCounters{3, 2, 5, 4, 2, 1};
    report = std::make_unique<ReportWindow>(nullptr, MakeWorkReport(registration, counters));
  }

  // Looks up a child by object name through platform::FindChild; T narrows the type of the result.
  template <typename T = QWidget>
  T* Find(const char* name) {
    return platform::FindChild<T>(report.get(), name);
  }
  QString Text(const char* name) { return Find<QLineEdit>(name)->text(); }
  // Visible as far as the window itself decides; the window is not shown.
  bool Shown(const char* name) { return !Find(name)->isHidden(); }
  // Sends the text as key clicks, so textChanged, and with it UnlockOnCode, fires once per
  // character.
  void TypeCode(const QString& text) { QTest::keyClicks(Find<QLineEdit>("Edit4"), text); }

  RegistrationInfo registration;
  WorkCounters counters;
  std::unique_ptr<ReportWindow> report;
};

// Mirrors the tally list in ReportWindow::ShowReport. A control added there must be added here
// too, or its visibility goes unchecked.
constexpr const char* kTallyControls[] = {"Edit1",        "Edit2",        "Edit3",        "Label1",        "Label2",
                                          "LabeledEdit1", "LabeledEdit2", "LabeledEdit9", "LabeledEdit10", "GroupBox1"};

// Checks the state that FillAndLock leaves right after construction, before anything is typed.
TEST_F(Report, OpensLockedShowingOnlyTheCodeField) {
  EXPECT_EQ(report->windowTitle(), QStringLiteral("  ВНИМАНИЕ! Для просмотра отчета введите код доступа"));
  for (const char* name : kTallyControls) EXPECT_FALSE(Shown(name)) << name;
  EXPECT_TRUE(Shown("Edit4"));
  EXPECT_EQ(Find("Edit4")->focusPolicy(), Qt::StrongFocus);
  EXPECT_FALSE(Find("Button1")->isEnabled());
  EXPECT_FALSE(Find("Button2")->isEnabled());
  // Centred by the inner bevel's width.
  EXPECT_EQ(Find("Edit4")->x(), Find("Bevel2")->width() / 2 - Find("Edit4")->width() / 2);
}

TEST_F(Report, TheCodeFieldShowsHashesForWhatIsTyped) {
  auto* code = Find<QLineEdit>("Edit4");
  EXPECT_EQ(code->echoMode(), QLineEdit::Password);
  // Queries the field's own style, which is the HashPasswordStyle set on it, rather than the
  // application's style.
  EXPECT_EQ(code->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, code), '#');
  TypeCode(QStringLiteral("12"));
  // displayText is what is drawn: one mask character for each typed character.
  EXPECT_EQ(code->displayText(), QStringLiteral("##"));
}

// Types the built-in code, then checks that opening shows exactly what the fixture registered and
// counted.
TEST_F(Report, TheRightCodeOpensTheTallyOfTheMoment) {
  TypeCode(QStringLiteral("9163"));
  EXPECT_EQ(report->windowTitle(), QStringLiteral("Отчет"));
  for (const char* name : kTallyControls) EXPECT_TRUE(Shown(name)) << name;
  EXPECT_FALSE(Shown("Edit4"));
  EXPECT_EQ(Find("Edit4")->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(Find("Button1")->isEnabled());
  EXPECT_TRUE(Find("Button2")->isEnabled());

  EXPECT_EQ(Text("LabeledEdit1"), QStringLiteral("Иванов Петров"));
  EXPECT_EQ(Text("LabeledEdit2"), QStringLiteral("ОЛМ-31"));
  EXPECT_EQ(Text("Edit2"), QStringLiteral("10:42:07"));
  // The date and the end time come from the clock, so only their presence is checked here; their
  // form is checked below.
  EXPECT_FALSE(Text("Edit1").isEmpty());
  EXPECT_FALSE(Text("Edit3").isEmpty());
  const char* expected[6] = {"3", "2", "5", "4", "2", "1"};
  for (int i = 0; i < 6; ++i) {
    const QByteArray name = "LabeledEdit" + QByteArray::number(i + 3);
    EXPECT_EQ(Text(name.constData()), QLatin1String(expected[i])) << name.constData();
    // The six counters sit inside GroupBox1, which is why hiding the group box is enough to hide
    // them.
    EXPECT_EQ(Find(name.constData())->parentWidget(), Find("GroupBox1"));
  }
  EXPECT_EQ(Text("LabeledEdit10"), QStringLiteral("10"));  // 12 views
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral(" см. в разделе \"Тест\""));
  // A LabeledEdit's caption label is named after it with Label appended. The first and last
  // entries of kCounterCaptions are checked.
  EXPECT_EQ(Find<QLabel>("LabeledEdit3Label")->text(), QStringLiteral("Сочетаний коэффициентов a :"));
  EXPECT_EQ(Find<QLabel>("LabeledEdit8Label")->text(), QStringLiteral("Переходных характеристик :"));
}

// The date and the clock time are Russian whatever the system's locale: its
// C locale once gave "12 Dec 2026" in this Russian window.
TEST_F(Report, TheDateAndTheTimeAreWrittenTheRussianWay) {
  // Opening only makes the fields visible; their texts were set when the window was made.
  TypeCode(QStringLiteral("9163"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}$")).match(Text("Edit1")).hasMatch())
      << Text("Edit1").toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$")).match(Text("Edit3")).hasMatch())
      << Text("Edit3").toStdString();
}

// One typed text, and whether it must open the report.
struct CodeCase {
  const char* typed;
  bool opens;
};

class ReportCode : public Report, public ::testing::WithParamInterface<CodeCase> {};

// Button1's state and GroupBox1's visibility must both follow the single unlock.
TEST_P(ReportCode, OpensOnlyForTheWholeCode) {
  TypeCode(QString::fromLatin1(GetParam().typed));
  EXPECT_EQ(Find("Button1")->isEnabled(), GetParam().opens);
  EXPECT_EQ(Shown("GroupBox1"), GetParam().opens);
}

// Besides the exact code, the rows try a prefix, an extra leading digit, the digits rotated, the
// last digit off by one, and nothing typed.
INSTANTIATE_TEST_SUITE_P(Table, ReportCode,
                         ::testing::Values(CodeCase{"9163", true}, CodeCase{"916", false}, CodeCase{"09163", false},
                                           CodeCase{"1639", false}, CodeCase{"9164", false}, CodeCase{"", false}));

TEST_F(Report, DeletingTheExtraCharacterOpensAtOnce) {
  // "1634", then a 9 in front: the text never equals the code on the way.
  TypeCode(QStringLiteral("1634"));
  // Home puts the cursor before the first character, so the 9 goes in front.
  QTest::keyClick(Find("Edit4"), Qt::Key_Home);
  TypeCode(QStringLiteral("9"));
  EXPECT_EQ(Find<QLineEdit>("Edit4")->text(), QStringLiteral("91634"));
  EXPECT_FALSE(Find("Button1")->isEnabled());
  QTest::keyClick(Find("Edit4"), Qt::Key_End);
  // Deleting the last character leaves exactly the code. The textChanged from the deletion is what
  // opens the window.
  QTest::keyClick(Find("Edit4"), Qt::Key_Backspace);
  EXPECT_TRUE(Find("Button1")->isEnabled());
  EXPECT_EQ(report->windowTitle(), QStringLiteral("Отчет"));
}

// A second window is made to test Button2, because the first one has already been accepted.
TEST_F(Report, TheTwoButtonsEndOrContinueTheWork) {
  TypeCode(QStringLiteral("9163"));
  Find<QPushButton>("Button1")->click();
  EXPECT_EQ(report->result(), QDialog::Accepted);
  auto again = std::make_unique<ReportWindow>(nullptr, MakeWorkReport(registration, counters));
  QTest::keyClicks(again->findChild<QLineEdit*>(QStringLiteral("Edit4")), QStringLiteral("9163"));
  again->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
  EXPECT_EQ(again->result(), QDialog::Rejected);
}

// An institution's codes file: only a root-owned one that no one else may
// write replaces the code, and only by a line that reads right.
struct CodesFileCase {
  const char* name;
  QByteArray text;
  mode_t mode;
  uid_t owner;
  // When typed into a fresh window, this must open the report.
  const char* opensWith;
  // When typed into another fresh window, this must leave it locked.
  const char* staysLockedWith;
};

class ReportCodesFile : public ::testing::TestWithParam<CodesFileCase> {};

TEST_P(ReportCodesFile, SetsTheCodeOnlyWhenRootAloneMayWriteIt) {
  // Making files owned by root or by uid 1000 needs root, so without it the test is skipped rather
  // than failed.
  if (!platform::test::CanMakeCodesFiles()) GTEST_SKIP() << "needs root to make files of other owners";
  const CodesFileCase& row = GetParam();
  platform::test::ScopedCodesFile file(row.text, row.mode, row.owner);
  ASSERT_TRUE(file.made());
  // A new window is made for each code, because a window takes the code in force only when it is
  // constructed.
  for (const auto& [typed, opens] : {std::pair{row.opensWith, true}, std::pair{row.staysLockedWith, false}}) {
    ReportWindow report(nullptr, MakeWorkReport(RegistrationInfo{}, WorkCounters{}));
    QTest::keyClicks(report.findChild<QLineEdit*>(QStringLiteral("Edit4")), QString::fromLatin1(typed));
    EXPECT_EQ(report.findChild<QPushButton*>(QStringLiteral("Button1"))->isEnabled(), opens) << typed;
  }
}

// The codes-file line that the test helper builds for the report key and the code 2718. Most rows
// differ only in the mode and owner of the file holding it.
const QByteArray kReport2718 = platform::test::CodesLine(platform::kReportCodeKey, u"2718");

// A root-owned file at 0644 or 0600 replaces the code. Another owner, group or world write access,
// a plain code instead of a hash, or a line for the other program's key all keep the built-in
// code.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportCodesFile,
    ::testing::Values(CodesFileCase{"RootOwned", kReport2718, 0644, 0, "2718", "9163"},
                      CodesFileCase{"RootOwnedReadableByRootOnly", kReport2718, 0600, 0, "2718", "9163"},
                      CodesFileCase{"OwnedByAStudent", kReport2718, 0644, 1000, "9163", "2718"},
                      CodesFileCase{"GroupWritable", kReport2718, 0664, 0, "9163", "2718"},
                      CodesFileCase{"WorldWritable", kReport2718, 0666, 0, "9163", "2718"},
                      CodesFileCase{"PlainCodeInsteadOfAHash", "report = 2718\n", 0644, 0, "9163", "2718"},
                      CodesFileCase{"OnlyTheOtherProgramsCode",
                                    platform::test::CodesLine(platform::kFinishCodeKey, u"2718"), 0644, 0, "9163",
                                    "2718"}),
    [](const ::testing::TestParamInfo<CodesFileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lab
