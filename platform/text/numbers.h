// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process-wide decimal separator and the text-to-number conversion that
// honours it, as the programs' arithmetic expects.

#include <QChar>
#include <QString>

#include <optional>

namespace platform {

// Starts as the user's locale has it.
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

// Sets the separator for the life of the guard and restores it after,
// whichever way the scope is left.
class DecimalSeparatorGuard {
 public:
  explicit DecimalSeparatorGuard(QChar separator) : saved_(DecimalSeparator()) { SetDecimalSeparator(separator); }
  ~DecimalSeparatorGuard() { SetDecimalSeparator(saved_); }
  DecimalSeparatorGuard(const DecimalSeparatorGuard&) = delete;
  DecimalSeparatorGuard& operator=(const DecimalSeparatorGuard&) = delete;

 private:
  QChar saved_;
};

// Converts a decimal number written with the current separator (optional
// sign, digits, optional fraction and exponent, blanks around allowed).
// Nothing for any other text.
std::optional<long double> TextToFloat(const QString& text);
// The message of the default error box for a text that does not convert.
QString NotAFloatMessage(const QString& text);

}  // namespace platform
