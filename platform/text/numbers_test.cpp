// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace platform {
namespace {

// QApplication takes the C library's locale from the environment, so a
// Russian desktop runs the programs with a decimal comma in LC_NUMERIC.
class UnderTheRussianLocale : public ::testing::Test {
 protected:
  // setlocale(LC_ALL, nullptr) returns the locale's name in storage that the next setlocale call
  // may overwrite, so it is copied into saved_ before the switch.
  void SetUp() override {
    saved_ = std::setlocale(LC_ALL, nullptr);
    // This is an assert, not a skip: without the locale the tests would run under the old one and
    // prove nothing about the comma.
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr)
        << "the ru_RU.UTF-8 locale is missing; ./kvarto test generates it";
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST_F(UnderTheRussianLocale, TextToFloatStillReadsThePoint) {
  DecimalSeparatorGuard guard{QLatin1Char('.')};
  // With '.' as the separator the text reaches from_chars unchanged, and from_chars reads the
  // point whatever LC_NUMERIC says.
  const std::optional<long double> value = TextToFloat(QStringLiteral("1.50000"));
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, 1.5L);
}

TEST_F(UnderTheRussianLocale, TextToFloatReadsTheCommaOnlyWhereItIsTheSeparator) {
  {
    DecimalSeparatorGuard guard{QLatin1Char(',')};
    EXPECT_EQ(TextToFloat(QStringLiteral("-0,75")), -0.75L);
  }
  DecimalSeparatorGuard guard{QLatin1Char('.')};
  // Under '.' the comma is neither a digit, a sign, the separator nor an exponent, so the whole
  // text is refused rather than cut off at the comma.
  EXPECT_EQ(TextToFloat(QStringLiteral("-0,75")), std::nullopt);
}

TEST(TextToFloat, ReadsLongDoubleBeyondTheRangeOfDouble) {
  DecimalSeparatorGuard guard{QLatin1Char('.')};
  const std::optional<long double> value = TextToFloat(QStringLiteral("1e400"));
  ASSERT_TRUE(value.has_value());
  // 1e400 lies past the largest double, about 1.8e308, so a value above 1e399 shows the text was
  // not read through double.
  EXPECT_GT(*value, 1e399L);
}

// The sign and the forms strtold used to take.
TEST(TextToFloat, TakesAPlusSignAndPartialForms) {
  DecimalSeparatorGuard guard{QLatin1Char('.')};
  struct Case {
    const char* text;
    long double value;
  };
  for (const Case& c : {Case{"+2.5", 2.5L}, Case{"1e+3", 1000.0L}, Case{"+1e-1", 0.1L}, Case{".5", 0.5L},
                        Case{"5.", 5.0L}, Case{"-.25", -0.25L}}) {
    EXPECT_EQ(TextToFloat(QString::fromLatin1(c.text)), c.value) << c.text;
  }
  // '+' alone has no digit. In '+-1' the '-' follows '+', not 'e', so both texts are refused.
  EXPECT_EQ(TextToFloat(QStringLiteral("+")), std::nullopt);
  EXPECT_EQ(TextToFloat(QStringLiteral("+-1")), std::nullopt);
}

TEST(NotAFloatMessage, IsRussian) {
  EXPECT_EQ(NotAFloatMessage(QStringLiteral("1.50000")),
            QStringLiteral("'1.50000' — недопустимое значение с плавающей точкой"));
}

}  // namespace
}  // namespace platform
