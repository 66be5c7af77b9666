// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs.h"
#include "platform/labeled_edit.h"
#include "platform/masked_edit.h"
#include "platform/page_control.h"
#include "platform/paint_box.h"
#include "platform/test_hooks.h"
#include "platform/text/numbers.h"
#include "platform/warning_beep.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

// --- The masked number edit ----------------------------------------------

// The sign keys as the lab window wires them.
void WireSignKeys(MaskedEdit& edit) {
  // The edit is the connection's context, so the handler is dropped with the edit. A minus sets
  // the sign, plus or equals clears it, and any other key is left to the field itself.
  QObject::connect(&edit, &MaskedEdit::keyTyped, &edit, [&edit](QChar key) {
    if (key == QLatin1Char('-')) {
      edit.SetNegative(true);
    } else if (key == QLatin1Char('+') || key == QLatin1Char('=')) {
      edit.SetNegative(false);
    }
  });
}

// Example: start "1.050" with keys "-+" turns negative and then positive again, ending at "1.050"
// with the digits untouched.
struct SignCase {
  const char* start;
  const char* keys;  // typed one by one
  const char* shown;
};

class MaskedEditSignKeys : public ::testing::TestWithParam<SignCase> {};

TEST_P(MaskedEditSignKeys, AddOrRemoveTheMinusAndKeepTheDigits) {
  const SignCase& c = GetParam();
  MaskedEdit edit;
  WireSignKeys(edit);
  edit.SetEditText(QString::fromLatin1(c.start));
  // The keys are clicked one at a time so that each emits its own keyTyped; the loop stops at the
  // string's terminating NUL.
  for (const char* k = c.keys; *k; ++k) QTest::keyClick(&edit, *k);
  EXPECT_EQ(edit.EditText(), QString::fromLatin1(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Table, MaskedEditSignKeys,
                         ::testing::Values(SignCase{"1.050", "-", "-1.050"}, SignCase{"1.050", "--", "-1.050"},
                                           SignCase{"1.050", "-+", "1.050"}, SignCase{"1.050", "-=", "1.050"},
                                           SignCase{"0.000", "-", "-0.000"}, SignCase{"1.000", "+", "1.000"}));

// The field has a fixed layout of one whole digit and three decimals, so "5" is padded to "5.000".
TEST(MaskedEdit, ShowsUnfilledDigitsAsZero) {
  MaskedEdit edit;
  edit.SetEditText(QStringLiteral("5"));
  EXPECT_EQ(edit.EditText(), QStringLiteral("5.000"));
}

// Caret 2 stands after "1.", so the '5' overwrites the first decimal and the length stays the
// same: "1.000" becomes "1.500".
TEST(MaskedEdit, TypingADigitOverwritesInPlace) {
  MaskedEdit edit;
  edit.SetEditText(QStringLiteral("1.000"));
  edit.setFocus();
  edit.setCursorPosition(2);
  QTest::keyClick(&edit, '5');
  EXPECT_EQ(edit.EditText(), QStringLiteral("1.500"));
}

// A letter and a point typed at caret 0 both leave "1.000" exactly as it was.
TEST(MaskedEdit, LettersAndSecondPointsAreRefused) {
  MaskedEdit edit;
  edit.SetEditText(QStringLiteral("1.000"));
  edit.setCursorPosition(0);
  QTest::keyClicks(&edit, QStringLiteral("x."));
  EXPECT_EQ(edit.EditText(), QStringLiteral("1.000"));
}

// Trace: '2' overwrites the whole digit, the comma acts as the point and carries the caret past
// it, and '5' fills the first decimal, giving "2.500".
TEST(MaskedEdit, ACommaTypedActsAsThePoint) {
  MaskedEdit edit;
  edit.SetEditText(QStringLiteral("1.000"));
  edit.setCursorPosition(0);
  QTest::keyClicks(&edit, QStringLiteral("2,5"));
  EXPECT_EQ(edit.EditText(), QStringLiteral("2.500"));
}

// A number typed after its sign replaces the field's digits, wherever the
// caret stood and whatever was selected.
struct TypingCase {
  // Describes one row: the start text, where the caret stands, the keys typed and the text that
  // must result.
  const char* start;
  int caret;  // -1: everything selected with Ctrl+A
  const char* keys;
  const char* shown;
};

// gtest calls this overload to print a failing row readably, instead of dumping the struct's
// bytes.
void PrintTo(const TypingCase& c, std::ostream* os) {
  *os << c.start << " caret " << c.caret << " typed \"" << c.keys << '"';
}

class MaskedEditTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(MaskedEditTyping, GivesTheNumberTyped) {
  const TypingCase& c = GetParam();
  MaskedEdit edit;
  WireSignKeys(edit);
  edit.SetEditText(QString::fromLatin1(c.start));
  edit.setFocus();
  // A negative caret selects everything with Ctrl+A. The ASSERT stops the row if the selection
  // does not cover the whole text, so a failure is never blamed on the typing.
  if (c.caret < 0) {
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(edit.selectedText(), edit.EditText());
  } else {
    edit.setCursorPosition(c.caret);
  }
  QTest::keyClicks(&edit, QString::fromLatin1(c.keys));
  EXPECT_EQ(edit.EditText(), QString::fromLatin1(c.shown));
}

// Examples: "0.500" fully selected plus "-0.75": the minus sets the sign through WireSignKeys and
// the digits replace the old ones, giving "-0.750". "-1.250" plus "+2" clears the sign, giving
// "2.000". A lone "x" or space leaves the field as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskedEditTyping,
    ::testing::Values(TypingCase{"0.500", -1, "-0.75", "-0.750"}, TypingCase{"0.500", 0, "-0.75", "-0.750"},
                      TypingCase{"0.500", 2, "-0.75", "-0.750"}, TypingCase{"0.500", 3, "-0.75", "-0.750"},
                      TypingCase{"0.500", 5, "-0.75", "-0.750"}, TypingCase{"0.555", -1, "-0.7", "-0.700"},
                      TypingCase{"0.555", 4, "-0.7", "-0.700"}, TypingCase{"-0.500", -1, "-0.75", "-0.750"},
                      TypingCase{"-0.500", 6, "-2", "-2.000"}, TypingCase{"-1.250", -1, "+2", "2.000"},
                      TypingCase{"-1.250", 3, "=0,5", "0.500"}, TypingCase{"0.500", -1, "-,25", "-0.250"},
                      TypingCase{"0.500", -1, "0.75", "0.750"}, TypingCase{"0.500", -1, "-", "-0.500"},
                      TypingCase{"1.050", -1, "x", "1.050"}, TypingCase{"1.050", -1, " ", "1.050"}));

// Typed from the keyboard as a student would, clicking first where the caret
// is to stand: the separator jumps to the decimals, and a key the field
// cannot take beeps instead of vanishing.
struct OverwriteCase {
  // The name becomes the test's suffix through the generator further down, so it must be unique
  // and made only of letters and digits.
  const char* name;
  const char* start;
  int caret;
  const char* keys;
  const char* shown;
  // The number of warning beeps the typing must sound.
  int beeps;
};

void PrintTo(const OverwriteCase& c, std::ostream* os) {
  *os << c.start << " caret " << c.caret << " typed \"" << c.keys << '"';
}

class MaskedEditOverwrite : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(MaskedEditOverwrite, TheSeparatorJumpsToTheDecimalsAndARefusedKeyBeeps) {
  const OverwriteCase& c = GetParam();
  int beeps = 0;
  // The counting lambda is handed to ScopedWarningBeep. Declared before the edit, the guard is
  // destroyed after it.
  ScopedWarningBeep beep([&beeps] { ++beeps; });
  MaskedEdit edit;
  WireSignKeys(edit);
  edit.SetEditText(QString::fromLatin1(c.start));
  edit.setFocus();
  edit.setCursorPosition(c.caret);
  QTest::keyClicks(&edit, QString::fromLatin1(c.keys));
  EXPECT_EQ(edit.EditText(), QString::fromLatin1(c.shown));
  EXPECT_EQ(beeps, c.beeps);
}

// FifthDigitBeeps: on "0.000" at caret 0, '1' fills the whole digit and '2', '3', '4' fill the
// decimals, giving "1.234"; the '5' has no place left, so it sounds one beep. In
// SignKeysDoNotBeep, the sign keys set and clear the sign without any beep.
INSTANTIATE_TEST_SUITE_P(Table, MaskedEditOverwrite,
                         ::testing::Values(OverwriteCase{"CommaInTheMiddle", "0.000", 3, "0,25", "0.250", 0},
                                           OverwriteCase{"PointInTheMiddle", "0.000", 3, "0.25", "0.250", 0},
                                           OverwriteCase{"CommaAtTheStart", "0.000", 0, "0,25", "0.250", 0},
                                           OverwriteCase{"CommaAfterTheWholeDigit", "1.000", 1, ",5", "1.500", 0},
                                           OverwriteCase{"PointAtTheEnd", "1.234", 5, ".9", "1.934", 0},
                                           OverwriteCase{"CommaInANegativeField", "-0.000", 4, "0,25", "-0.250", 0},
                                           OverwriteCase{"FifthDigitBeeps", "0.000", 0, "12345", "1.234", 1},
                                           OverwriteCase{"DigitPastTheEndBeeps", "-1.000", 6, "7", "-1.000", 1},
                                           OverwriteCase{"LetterBeeps", "1.050", 2, "x", "1.050", 1},
                                           OverwriteCase{"SignKeysDoNotBeep", "1.050", 2, "-+=", "1.050", 0}),
                         [](const ::testing::TestParamInfo<OverwriteCase>& info) {
                           // Gives each case a readable name, such as .../FifthDigitBeeps, in
                           // place of a bare index.
                           return std::string(info.param.name);
                         });

// No focus is set, and the field is read-only. Digits, the comma and a letter all leave the text
// unchanged, and no key counts as a beep.
TEST(MaskedEdit, AReadOnlyFieldIgnoresKeysWithoutBeeping) {
  int beeps = 0;
  ScopedWarningBeep beep([&beeps] { ++beeps; });
  MaskedEdit edit;
  edit.SetEditText(QStringLiteral("1.234"));
  edit.setReadOnly(true);
  edit.setCursorPosition(0);
  QTest::keyClicks(&edit, QStringLiteral("5,6x"));
  EXPECT_EQ(edit.EditText(), QStringLiteral("1.234"));
  EXPECT_EQ(beeps, 0);
}

// --- Pasting into the masked edit ------------------------------------------

struct PasteCase {
  const char* pasted;  // UTF-8
  const char* shown;   // nullptr: refused
};

// The pasted text alone identifies a row in a failure message.
void PrintTo(const PasteCase& c, std::ostream* os) { *os << '"' << c.pasted << '"'; }

class PastedNumberTable : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PastedNumberTable, TakesOnlyANumberTheFieldShowsExactly) {
  const PasteCase& c = GetParam();
  // PastedNumber gives the text the field would show, or no value when the paste is refused.
  const std::optional<QString> shown = PastedNumber(QString::fromUtf8(c.pasted));
  if (c.shown) {
    ASSERT_TRUE(shown.has_value()) << c.pasted;
    EXPECT_EQ(*shown, QString::fromLatin1(c.shown)) << c.pasted;
  } else {
    EXPECT_FALSE(shown.has_value()) << c.pasted << " -> " << shown->toStdString();
  }
}

// Examples: "0.7500" is taken because only a trailing zero is dropped, while "1.2345" is refused
// because the fourth decimal would be lost. "10" is refused because there is a single whole digit.
// "5." and ".5" fill in the missing side, and exponents, hex and inner spaces are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, PastedNumberTable,
    ::testing::Values(PasteCase{"-2.5", "-2.500"}, PasteCase{"0,75", "0.750"}, PasteCase{"1", "1.000"},
                      PasteCase{"+3.25", "3.250"}, PasteCase{" 9.999\n", "9.999"}, PasteCase{"\u22120.5", "-0.500"},
                      PasteCase{".5", "0.500"}, PasteCase{"5.", "5.000"}, PasteCase{"0.7500", "0.750"},
                      PasteCase{"00.5", "0.500"}, PasteCase{"-0", "-0.000"}, PasteCase{"-9,999", "-9.999"},
                      PasteCase{"1e5", nullptr}, PasteCase{"12345", nullptr}, PasteCase{"99999999", nullptr},
                      PasteCase{"10", nullptr}, PasteCase{"0.0001", nullptr}, PasteCase{"1.2345", nullptr},
                      PasteCase{"", nullptr}, PasteCase{"-", nullptr}, PasteCase{".", nullptr},
                      PasteCase{"abc", nullptr}, PasteCase{"1.2.3", nullptr}, PasteCase{"1,5.0", nullptr},
                      PasteCase{"--1", nullptr}, PasteCase{"1 5", nullptr}, PasteCase{"0x1", nullptr},
                      PasteCase{"1e0", nullptr}, PasteCase{"inf", nullptr}, PasteCase{"\u0663", nullptr},
                      PasteCase{"- 1", nullptr}));

// The test checks only that the pasted text appears inside «» and that the Russian word is
// present, not the full wording.
TEST(PasteRefusedMessage, QuotesTheTextInRussian) {
  const QString message = PasteRefusedMessage(QStringLiteral("1e5"));
  EXPECT_TRUE(message.contains(QStringLiteral("«1e5»"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("нельзя"))) << message.toStdString();
}

// The field with the error box replaced and the lab window's sign keys.
class MaskedEditPaste : public ::testing::Test {
 protected:
  // Every test starts from "1.050" with focus, so simulated key clicks reach the field.
  void SetUp() override {
    edit.SetEditText(QStringLiteral("1.050"));
    edit.setFocus();
  }
  MaskedEdit edit;
  QStringList messages;
  // The lambda collects each error message instead of showing a box. This member is declared last,
  // so it is built after the edit and the list it appends to.
  ScopedErrorHook errors{[this](QWidget*, const QString& message) { messages << message; }};
};

struct PasteKeysCase {
  const char* pasted;
  int caret;  // -1: everything selected
  const char* shown;
};

void PrintTo(const PasteKeysCase& c, std::ostream* os) { *os << '"' << c.pasted << "\" caret " << c.caret; }

// The parameterised test gets both the fixture's SetUp and its collected messages.
class MaskedEditPasteKeys : public MaskedEditPaste, public ::testing::WithParamInterface<PasteKeysCase> {};

TEST_P(MaskedEditPasteKeys, TakesTheNumberWholeOrRefusesItAndKeepsTheField) {
  const PasteKeysCase& c = GetParam();
  QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
  if (c.caret < 0)
    edit.selectAll();
  else
    edit.setCursorPosition(c.caret);
  // The spy is made after SetUp and after the caret moves, so only a change caused by the paste is
  // counted.
  QSignalSpy changes(&edit, &MaskedEdit::editTextChanged);
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.EditText(), QString::fromLatin1(c.shown));
  // A refusal is inferred from the expected text equalling the start text; an accepted row must
  // therefore never paste a value that shows as "1.050".
  const bool refused = QString::fromLatin1(c.shown) == QStringLiteral("1.050");
  ASSERT_EQ(messages.size(), refused ? 1 : 0) << messages.join(u'\n').toStdString();
  if (refused) {
    EXPECT_EQ(messages[0], PasteRefusedMessage(QString::fromLatin1(c.pasted)));
  }
  // An accepted paste reports exactly one change, and a refused one reports none.
  EXPECT_EQ(changes.count(), refused ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, MaskedEditPasteKeys,
                         ::testing::Values(PasteKeysCase{"-2.5", -1, "-2.500"}, PasteKeysCase{"-2.5", 3, "-2.500"},
                                           PasteKeysCase{"0,75", 0, "0.750"}, PasteKeysCase{"1", 5, "1.000"},
                                           PasteKeysCase{"1e5", -1, "1.050"}, PasteKeysCase{"12345", 0, "1.050"},
                                           PasteKeysCase{"99999999", 2, "1.050"}, PasteKeysCase{"abc", -1, "1.050"}));

// The second paste, "2.5e3", is refused: the field keeps "-0.500" and exactly one message is
// collected across both pastes.
TEST_F(MaskedEditPaste, ShiftInsertPastesLikeCtrlV) {
  QGuiApplication::clipboard()->setText(QStringLiteral("-0,5"));
  QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(edit.EditText(), QStringLiteral("-0.500"));
  QGuiApplication::clipboard()->setText(QStringLiteral("2.5e3"));
  QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(edit.EditText(), QStringLiteral("-0.500"));
  EXPECT_EQ(messages.size(), 1);
}

// Unlike refused text, an empty clipboard raises no message at all.
TEST_F(MaskedEditPaste, AnEmptyClipboardChangesNothingAndSaysNothing) {
  QGuiApplication::clipboard()->setText(QString());
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.EditText(), QStringLiteral("1.050"));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MaskedEditPaste, TheContextMenuSpeaksRussianAndPastesByTheSameRule) {
  // The edit is shown so that the context menu event opens a visible menu.
  edit.show();
  QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&edit, &event);
  QMenu* menu = nullptr;
  // The edit creates its menu itself, so the test finds it as the visible QMenu among the
  // top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
  ASSERT_NE(menu, nullptr);
  QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
  ASSERT_NE(paste, nullptr);
  EXPECT_TRUE(paste->text().startsWith(QStringLiteral("Вст&авить"))) << paste->text().toStdString();
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) {
      // The pattern matches a label made only of Latin letters, spaces and '&' up to a tab or the
      // end of the text, such as "&Copy\tCtrl+C", which would mean an untranslated entry.
      EXPECT_FALSE(action->text().contains(QRegularExpression(QStringLiteral("^[&A-Za-z ]+(\t|$)"))))
          << action->text().toStdString();
    }
  // The clipboard holds "12345", which has too many whole digits, so the menu's paste is refused
  // by the same rule: the field keeps its text and one message is collected.
  paste->trigger();
  EXPECT_EQ(edit.EditText(), QStringLiteral("1.050"));
  EXPECT_EQ(messages.size(), 1);
  // The menu is closed so that it does not outlive the test.
  menu->close();
}

TEST_F(MaskedEditPaste, ADroppedTextFollowsTheSameRule) {
  // The application passes drops on only while a drag is under way; the
  // field takes them straight.
  QObject& field = edit;
  // Each QMimeData stays alive until its drop event has been handled, which the event requires.
  QMimeData number;
  number.setText(QStringLiteral("-0.125"));
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &number, Qt::LeftButton, Qt::NoModifier);
  field.event(&drop);
  EXPECT_EQ(edit.EditText(), QStringLiteral("-0.125"));
  QMimeData word;
  word.setText(QStringLiteral("минус"));
  QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &word, Qt::LeftButton, Qt::NoModifier);
  field.event(&refused);
  EXPECT_EQ(edit.EditText(), QStringLiteral("-0.125"));
  EXPECT_EQ(messages.size(), 1);
}

// Setting the same text and setting the same sign a second time both emit nothing; only the first
// change of sign emits, once.
TEST(MaskedEdit, ReportsAChangeOnlyWhenTheShownTextChanges) {
  MaskedEdit edit;
  edit.SetEditText(QStringLiteral("1.050"));
  QSignalSpy changes(&edit, &MaskedEdit::editTextChanged);
  edit.SetEditText(QStringLiteral("1.050"));
  EXPECT_EQ(changes.count(), 0);
  edit.SetNegative(true);
  edit.SetNegative(true);
  EXPECT_EQ(changes.count(), 1);
}

// --- Text to number ------------------------------------------------------

struct ConversionCase {
  const char* text;
  char separator;
  bool converts;
  double value;
};

// A row gives the text, the decimal separator in force, whether the text converts and the value
// expected.
class TextToFloatTable : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(TextToFloatTable, ReadsWithTheCurrentSeparatorOnly) {
  const ConversionCase& c = GetParam();
  // The guard puts the row's separator in force for this test alone; the test at the end of this
  // section checks that it is restored.
  DecimalSeparatorGuard guard{QChar::fromLatin1(c.separator)};
  const std::optional<long double> value = TextToFloat(QString::fromLatin1(c.text));
  ASSERT_EQ(value.has_value(), c.converts) << c.text;
  if (c.converts) {
    EXPECT_DOUBLE_EQ(static_cast<double>(*value), c.value);
  }
}

// Examples: "1,5" converts only under ',' and "1.5" only under '.'. "1e3" is read as 1000, while
// "inf", "nan", "0x10", a bare "1e" and the out-of-range "1e99999" are all refused.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToFloatTable,
    ::testing::Values(ConversionCase{"1.50000", '.', true, 1.5}, ConversionCase{"-0.90000", '.', true, -0.9},
                      ConversionCase{"-0.000", '.', true, 0.0}, ConversionCase{" 2.5 ", '.', true, 2.5},
                      ConversionCase{"1e3", '.', true, 1000}, ConversionCase{"1,5", ',', true, 1.5},
                      ConversionCase{"1,5", '.', false, 0}, ConversionCase{"1.5", ',', false, 0},
                      ConversionCase{"", '.', false, 0}, ConversionCase{"-", '.', false, 0},
                      ConversionCase{".", '.', false, 0}, ConversionCase{"inf", '.', false, 0},
                      ConversionCase{"nan", '.', false, 0}, ConversionCase{"0x10", '.', false, 0},
                      ConversionCase{"1e", '.', false, 0}, ConversionCase{"1e99999", '.', false, 0},
                      ConversionCase{"1.2.3", '.', false, 0}));

// EXPECT_DOUBLE_EQ treats -0 and +0 as equal, so the sign is checked on its own with signbit.
TEST(TextToFloat, MinusZeroKeepsItsSign) {
  DecimalSeparatorGuard guard{QLatin1Char('.')};
  EXPECT_TRUE(std::signbit(*TextToFloat(QStringLiteral("-0.000"))));
}

TEST(DecimalSeparatorGuard, RestoresTheSeparatorItFound) {
  SetDecimalSeparator(QLatin1Char(','));
  {
    DecimalSeparatorGuard guard{QLatin1Char('.')};
    EXPECT_EQ(DecimalSeparator(), QLatin1Char('.'));
  }
  EXPECT_EQ(DecimalSeparator(), QLatin1Char(','));
}

// The full message text is compared, including the straight quotes and the dash.
TEST(NotAFloatMessage, QuotesTheText) {
  EXPECT_EQ(NotAFloatMessage(QStringLiteral("abc")),
            QStringLiteral("'abc' — недопустимое значение с плавающей точкой"));
}

// --- Page control --------------------------------------------------------

class PageControlTest : public ::testing::Test {
 protected:
  // The five pages are added before the signal is connected, so anything emitted while adding is
  // not recorded.
  void SetUp() override {
    for (int i = 0; i < 5; ++i) {
      pages.push_back(new QWidget);
      control.addTab(pages.back(), QStringLiteral("Page %1").arg(i));
    }
    QObject::connect(&control, &PageControl::pageShown, [this](int index, QWidget*) { shown.push_back(index); });
  }
  PageControl control;
  std::vector<QWidget*> pages;
  std::vector<int> shown;
};

TEST_F(PageControlTest, BringingUpAPageRaisesItsShowEvent) {
  // SetActivePage reports success, and the page is announced once with its index.
  EXPECT_TRUE(control.SetActivePage(3));
  EXPECT_EQ(shown, std::vector<int>{3});
}

// A hidden tab is refused: the current index stays 0 and no page is announced.
TEST_F(PageControlTest, AHiddenTabCannotBeBroughtUp) {
  control.SetTabVisible(2, false);
  EXPECT_FALSE(control.SetActivePage(2));
  EXPECT_EQ(control.currentIndex(), 0);
  EXPECT_TRUE(shown.empty());
}

// With page 2 shown and tabs 1 to 4 hidden, the control moves to page 0 without emitting
// pageShown.
TEST_F(PageControlTest, HidingTheShownTabPassesSilentlyToTheNextVisiblePage) {
  control.SetActivePage(2);
  shown.clear();
  for (int i = 1; i <= 4; ++i) control.SetTabVisible(i, false);
  EXPECT_EQ(control.currentIndex(), 0);
  EXPECT_TRUE(shown.empty());
}

// The control looks forward first: from hidden page 2 it moves to 3, not back to 1.
TEST_F(PageControlTest, PassesToTheNextVisiblePageAfterTheHiddenOne) {
  control.SetActivePage(2);
  control.SetTabVisible(2, false);
  EXPECT_EQ(control.currentIndex(), 3);
}

// The control is shown first so that each page's isVisible reflects what is actually on screen.
TEST_F(PageControlTest, ShowsNoPageOnceEveryTabIsHidden) {
  control.show();
  control.SetActivePage(3);
  shown.clear();
  for (int i = 0; i < 5; ++i) control.SetTabVisible(i, false);
  for (QWidget* page : pages) EXPECT_FALSE(page->isVisible());
  EXPECT_TRUE(shown.empty());
}

// --- Labelled edit -------------------------------------------------------

TEST(LabeledEdit, ItsLabelIsNamedAfterItAndHidesWithIt) {
  QWidget parent;
  // The label's object name is the edit's name with "Label" appended, and it is created as a child
  // of the same parent.
  LabeledEdit edit(&parent, QStringLiteral("LabeledEdit6"), QStringLiteral("z1 = "), LabelPosition::Above);
  QLabel* label = parent.findChild<QLabel*>(QStringLiteral("LabeledEdit6Label"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("z1 = "));
  edit.setVisible(false);
  EXPECT_TRUE(label->isHidden());
  edit.setVisible(true);
  EXPECT_FALSE(label->isHidden());
  EXPECT_TRUE(edit.isReadOnly());
  // The labelled edit is display-only: it is read-only and takes no focus.
  EXPECT_EQ(edit.focusPolicy(), Qt::NoFocus);
}

// --- Paint boxes ---------------------------------------------------------

TEST(PaintBox, TwoBoxesOnOneRectangleShareOnePicture) {
  // Both boxes cover the same rectangle of the parent, so they draw on one surface in the parent's
  // coordinates.
  QWidget parent;
  parent.resize(100, 80);
  PaintBox under(&parent), over(&parent);
  under.setGeometry(10, 10, 50, 40);
  over.setGeometry(under.geometry());
  Canvas canvas = under.GetCanvas();
  canvas.SetPenColor(Qt::blue);
  canvas.MoveTo(0, 0);
  canvas.LineTo(5, 0);
  // The box's point (0,0) lands on surface pixel (10,10), the box's offset within the parent; a
  // line drawn through `under` is seen through `over`.
  EXPECT_EQ(over.SurfaceImage().pixel(10, 10), qRgb(0, 0, 255));
  over.Refresh();
  // Refreshing `over` clears the shared surface, wiping the line drawn through `under`.
  EXPECT_EQ(under.SurfaceImage().pixel(10, 10), under.Background().rgb());
}

// On a screen of more device pixels than logical ones (the run of these
// tests under QT_SCALE_FACTOR=2) the shared picture has the screen's device
// pixels and reaches the screen pixel for pixel.
TEST(PaintBoxScaled, DrawsOnTheScreensDevicePixels) {
  QWidget parent;
  parent.resize(100, 80);
  const qreal ratio = parent.devicePixelRatioF();
  // A ratio of 1 means an unscaled screen. If QT_SCALE_FACTOR was set yet the ratio is still 1,
  // the test fails instead of skipping.
  if (ratio == 1) {
    ASSERT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) << "the scale asked for did not reach the screen";
    GTEST_SKIP() << "for a scaled screen (QT_SCALE_FACTOR=2)";
  }
  PaintBox box(&parent);
  box.setGeometry(10, 10, 50, 40);
  parent.show();
  box.Refresh();
  Canvas canvas = box.GetCanvas();
  canvas.SetPenColor(Qt::blue);
  canvas.MoveTo(3, 4);
  canvas.LineTo(20, 4);
  const QImage& surface = box.SurfaceImage();
  EXPECT_EQ(surface.devicePixelRatio(), ratio);
  // qCeil(x - 0.5) rounds exact halves down. With ratio 2 the surface is 200 by 160; with ratio
  // 1.5 it is 150 by 120.
  EXPECT_EQ(surface.size(), QSize(qCeil(100 * ratio - 0.5), qCeil(80 * ratio - 0.5)));
  const QImage shown = box.grab().toImage();
  ASSERT_EQ(shown.size(), QSize(qCeil(50 * ratio - 0.5), qCeil(40 * ratio - 0.5)));
  // This is the box's top-left corner in device pixels, for example (20, 20) at ratio 2.
  const QPoint offset(qCeil(10 * ratio - 0.5), qCeil(10 * ratio - 0.5));
  // The blue pixels are counted; at ratio 2 the expected count is 17 × 2 × 2 = 68.
  int blue = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      // Every grabbed pixel must equal the surface pixel at the offset, which proves the surface
      // reaches the screen pixel for pixel without resampling.
      ASSERT_EQ(shown.pixel(x, y), surface.pixel(offset + QPoint(x, y))) << x << "," << y;
      blue += shown.pixel(x, y) == qRgb(0, 0, 255);
    }
  // 17 logical pixels of line, each ratio × ratio device pixels.
  EXPECT_EQ(blue, qRound(17 * ratio * ratio));
}

// --- Warning beep --------------------------------------------------------

TEST(WarningBeep, GoesThroughTheReplacementWhenOneIsSet) {
  int calls = 0;
  // The replacement counts calls; the empty function set afterwards restores the real switch
  // before the last call.
  SetWarningBeepSwitch([&calls] { ++calls; });
  SwitchOffWarningBeep();
  SetWarningBeepSwitch({});
  EXPECT_EQ(calls, 1);
  // Without X11 (offscreen) the real switch does nothing and must not fail.
  SwitchOffWarningBeep();
}

}  // namespace
}  // namespace platform
