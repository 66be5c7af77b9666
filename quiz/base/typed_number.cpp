// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/typed_number.h"

namespace quiz {

std::optional<QString> DecimalNumber(const QString& text) {
  // The ends are trimmed as the comparison of texts trims them: of every
  // character up to the blank, control characters included.
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].unicode() <= 32) ++begin;
  while (end > begin && text[end - 1].unicode() <= 32) --end;

  QString whole;
  QString fraction;
  QChar sign;
  bool separatorSeen = false;
  for (qsizetype i = begin; i < end; ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char(' ') || c == QLatin1Char('_')) continue;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      (separatorSeen ? fraction : whole).append(c);
    } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
      if (separatorSeen) return std::nullopt;
      separatorSeen = true;
    } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && sign.isNull() && whole.isEmpty() && !separatorSeen) {
      sign = c;
    } else {
      return std::nullopt;
    }
  }
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;

  qsizetype leading = 0;
  while (leading < whole.size() && whole[leading] == QLatin1Char('0')) ++leading;
  whole.remove(0, leading);
  while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0')) fraction.chop(1);
  QString canonical = whole.isEmpty() ? QStringLiteral("0") : whole;
  if (!fraction.isEmpty()) canonical += QLatin1Char('.') + fraction;
  // Zero has no sign: "-0" is the same answer as "0".
  if (sign == QLatin1Char('-') && canonical != QLatin1String("0")) canonical.prepend(QLatin1Char('-'));
  return canonical;
}

}  // namespace quiz
