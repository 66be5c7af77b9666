#include "platform/labeled_edit.h"
#include "platform/masked_edit.h"
#include "platform/numbers.h"
#include "platform/page_control.h"
#include "platform/paint_box.h"
#include "platform/warning_beep.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <vector>

namespace platform {
namespace {

// --- The masked number edit ----------------------------------------------

struct SignCase {
  const char* start;
  const char* keys;  // typed one by one
  const char* shown;
};

class MaskedEditSignKeys : public ::testing::TestWithParam<SignCase> {};

TEST_P(MaskedEditSignKeys, AddOrRemoveTheMinusAndKeepTheDigits) {
  const SignCase& c = GetParam();
  MaskedEdit edit;
  QObject::connect(&edit, &MaskedEdit::keyTyped, &edit, [&edit](QChar key) {
    if (key == QLatin1Char('-')) {
      edit.SetNegative(true);
    } else if (key == QLatin1Char('+') || key == QLatin1Char('=')) {
      edit.SetNegative(false);
    }
  });
  edit.SetEditText(QString::fromLatin1(c.start));
  for (const char* k = c.keys; *k; ++k) QTest::keyClick(&edit, *k);
  EXPECT_EQ(edit.EditText(), QString::fromLatin1(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Table, MaskedEditSignKeys,
                         ::testing::Values(SignCase{"1.050", "-", "-1.050"}, SignCase{"1.050", "--", "-1.050"},
                                           SignCase{"1.050", "-+", "1.050"}, SignCase{"1.050", "-=", "1.050"},
                                           SignCase{"0.000", "-", "-0.000"}, SignCase{"1.000", "+", "1.000"}));

TEST(MaskedEdit, ShowsUnfilledDigitsAsZero) {
  MaskedEdit edit;
  edit.SetEditText(QStringLiteral("5"));
  EXPECT_EQ(edit.EditText(), QStringLiteral("5.000"));
}

TEST(MaskedEdit, TypingADigitOverwritesInPlace) {
  MaskedEdit edit;
  edit.SetEditText(QStringLiteral("1.000"));
  edit.setFocus();
  edit.setCursorPosition(2);
  QTest::keyClick(&edit, '5');
  EXPECT_EQ(edit.EditText(), QStringLiteral("1.500"));
}

TEST(MaskedEdit, LettersAndSecondPointsAreRefused) {
  MaskedEdit edit;
  edit.SetEditText(QStringLiteral("1.000"));
  edit.setCursorPosition(0);
  QTest::keyClicks(&edit, QStringLiteral("x."));
  EXPECT_EQ(edit.EditText(), QStringLiteral("1.000"));
}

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

class TextToFloatTable : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(TextToFloatTable, ReadsWithTheCurrentSeparatorOnly) {
  const ConversionCase& c = GetParam();
  DecimalSeparatorGuard guard{QChar::fromLatin1(c.separator)};
  const std::optional<long double> value = TextToFloat(QString::fromLatin1(c.text));
  ASSERT_EQ(value.has_value(), c.converts) << c.text;
  if (c.converts) {
    EXPECT_DOUBLE_EQ(static_cast<double>(*value), c.value);
  }
}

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

TEST(NotAFloatMessage, QuotesTheText) {
  EXPECT_EQ(NotAFloatMessage(QStringLiteral("abc")), QStringLiteral("'abc' — недопустимое значение с плавающей точкой"));
}

// --- Page control --------------------------------------------------------

class PageControlTest : public ::testing::Test {
 protected:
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
  EXPECT_TRUE(control.SetActivePage(3));
  EXPECT_EQ(shown, std::vector<int>{3});
}

TEST_F(PageControlTest, AHiddenTabCannotBeBroughtUp) {
  control.SetTabVisible(2, false);
  EXPECT_FALSE(control.SetActivePage(2));
  EXPECT_EQ(control.currentIndex(), 0);
  EXPECT_TRUE(shown.empty());
}

TEST_F(PageControlTest, HidingTheShownTabPassesSilentlyToTheNextVisiblePage) {
  control.SetActivePage(2);
  shown.clear();
  for (int i = 1; i <= 4; ++i) control.SetTabVisible(i, false);
  EXPECT_EQ(control.currentIndex(), 0);
  EXPECT_TRUE(shown.empty());
}

TEST_F(PageControlTest, PassesToTheNextVisiblePageAfterTheHiddenOne) {
  control.SetActivePage(2);
  control.SetTabVisible(2, false);
  EXPECT_EQ(control.currentIndex(), 3);
}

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
  LabeledEdit edit(&parent, QStringLiteral("LabeledEdit6"), QStringLiteral("z1 = "), LabelPosition::Above);
  QLabel* label = parent.findChild<QLabel*>(QStringLiteral("LabeledEdit6Label"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("z1 = "));
  edit.setVisible(false);
  EXPECT_TRUE(label->isHidden());
  edit.setVisible(true);
  EXPECT_FALSE(label->isHidden());
  EXPECT_TRUE(edit.isReadOnly());
  EXPECT_EQ(edit.focusPolicy(), Qt::NoFocus);
}

// --- Paint boxes ---------------------------------------------------------

TEST(PaintBox, TwoBoxesOnOneRectangleShareOnePicture) {
  QWidget parent;
  parent.resize(100, 80);
  PaintBox under(&parent), over(&parent);
  under.setGeometry(10, 10, 50, 40);
  over.setGeometry(under.geometry());
  Canvas canvas = under.GetCanvas();
  canvas.SetPenColor(Qt::blue);
  canvas.MoveTo(0, 0);
  canvas.LineTo(5, 0);
  EXPECT_EQ(over.SurfaceImage().pixel(10, 10), qRgb(0, 0, 255));
  over.Refresh();
  EXPECT_EQ(under.SurfaceImage().pixel(10, 10), under.Background().rgb());
}

// --- Warning beep --------------------------------------------------------

TEST(WarningBeep, GoesThroughTheReplacementWhenOneIsSet) {
  int calls = 0;
  SetWarningBeepSwitch([&calls] { ++calls; });
  SwitchOffWarningBeep();
  SetWarningBeepSwitch({});
  EXPECT_EQ(calls, 1);
  // Without X11 (offscreen) the real switch does nothing and must not fail.
  SwitchOffWarningBeep();
}

}  // namespace
}  // namespace platform
