// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/typed_answer.h"

#include "quiz/base/typed_number.h"

#include <optional>

namespace quiz {

QString NormaliseAnswer(const QString& answer) {
  qsizetype begin = 0;
  qsizetype end = answer.size();
  while (begin < end && answer[begin].unicode() <= 32) ++begin;
  while (end > begin && answer[end - 1].unicode() <= 32) --end;
  QString text = answer.mid(begin, end - begin);
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('_'));
  // Blanks are gone by now, so "*  (" has become "*(" as well. Replacement
  // does not look at its own output: "**(" keeps its first asterisk.
  text.replace(QLatin1String("*("), QLatin1String("("));
  text.remove(QLatin1Char(';'));
  text.remove(QLatin1Char('.'));
  text.remove(QLatin1Char(','));
  return text.toLower();
}

bool TypedAnswerMatches(const QString& typed, const QString& accepted) {
  // Two numbers are compared by value: dropping the separator would take
  // "75" for "7.5".
  if (const std::optional<QString> typedNumber = DecimalNumber(typed)) {
    if (const std::optional<QString> acceptedNumber = DecimalNumber(accepted)) return *acceptedNumber == *typedNumber;
  }
  return NormaliseAnswer(accepted) == NormaliseAnswer(typed);
}

}  // namespace quiz
