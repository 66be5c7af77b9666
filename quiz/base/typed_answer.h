// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a typed answer is compared with an accepted answer: the marking, the
// checker and the editor's note all go by this one rule.

#include <QString>

namespace quiz {

// The form in which a typed answer and an accepted answer are compared:
// control characters and blanks around it, blanks, "_", ";", ".", "," and
// an asterisk before "(" make no difference, nor does letter case.
QString NormaliseAnswer(const QString& answer);

// Whether `typed` matches `accepted` (a line without its marker): by value
// when both are decimal numbers (DecimalNumber, either separator), else in
// the normalised form.
bool TypedAnswerMatches(const QString& typed, const QString& accepted);

// The rule above as the teacher reads it.
inline const QString kTypedAnswerRule = QStringLiteral(
    "Ответ студента сравнивается с каждой строкой, отмеченной как верная; пробелы, «_», «;», «.», «,», «*» перед "
    "«(» и регистр букв не важны, а два числа сравниваются по значению (7,50 = 7.5, но не 75).");

}  // namespace quiz
