// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A typed answer, or an accepted answer, read as a decimal number. Such
// answers are compared by value: the comparison of texts drops "." and ",",
// which would make "7.5" and "75" the same answer.

#include <QString>

#include <optional>

namespace quiz {

// The exact value of `text` when it is a decimal number, as one canonical
// text ("-7.5" for " -07,50 "); nullopt otherwise. A number is an optional
// "+" or "-", digits 0-9, and at most one decimal separator ("." or ",")
// with a digit on at least one side. Blanks and "_" make no difference, as
// they make none in the comparison of texts. No rounding: equal canonical
// texts are equal values.
std::optional<QString> DecimalNumber(const QString& text);

}  // namespace quiz
