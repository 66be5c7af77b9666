// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/numbers.h"

#include <QLocale>

#include <charconv>
#include <string>
#include <system_error>

namespace platform {
namespace {

QChar& Separator() {
  static QChar separator =
      QLocale::system().decimalPoint().isEmpty() ? QLatin1Char('.') : QLocale::system().decimalPoint().at(0);
  return separator;
}

}  // namespace

QChar DecimalSeparator() { return Separator(); }
void SetDecimalSeparator(QChar separator) { Separator() = separator; }

std::optional<long double> TextToFloat(const QString& text) {
  const QString trimmed = text.trimmed();
  // Only the plain form is accepted: no hex, no "inf" or "nan", and the
  // current separator, not the C library's.
  std::string plain;
  bool digits = false, separatorSeen = false, exponentSeen = false;
  for (int i = 0; i < trimmed.size(); ++i) {
    const QChar c = trimmed.at(i);
    if (c.isDigit() && c.unicode() < 128) {
      digits = true;
      plain += char(c.unicode());
    } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && (i == 0 || plain.back() == 'e')) {
      plain += char(c.unicode());
    } else if (c == Separator() && !separatorSeen && !exponentSeen) {
      separatorSeen = true;
      plain += '.';
    } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && digits && !exponentSeen) {
      exponentSeen = true;
      plain += 'e';
    } else {
      return std::nullopt;
    }
  }
  if (!digits || plain.back() == 'e' || plain.back() == '+' || plain.back() == '-') return std::nullopt;
  // from_chars reads '.' whatever the C library's numeric locale is;
  // QApplication sets that locale from the environment, and a comma locale
  // would refuse every text the programs convert.
  // It also takes no leading '+', which the text may carry.
  const char* const begin = plain.data() + (plain.front() == '+' ? 1 : 0);
  long double value = 0;
  const char* const end = plain.data() + plain.size();
  const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
  if (stop != end || error != std::errc{}) return std::nullopt;
  return value;
}

QString NotAFloatMessage(const QString& text) {
  return QStringLiteral("'%1' — недопустимое значение с плавающей точкой").arg(text);
}

}  // namespace platform
