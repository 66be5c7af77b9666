// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names for the rows of parameterised tests whose rows are texts, so that a
// failure reads "Texts/AnswerLines/aCrLfb" rather than ".../12".

#include <QString>

#include <string>

namespace quiz::test_support {

// `text` (UTF-8) spelt as a test name: letters and digits as they are, the
// characters that matter in answers and line breaks by name, anything else
// as its code point; "Empty" for nothing.
inline std::string TextRowName(const char* text) {
  const QString t = QString::fromUtf8(text);
  if (t.isEmpty()) return "Empty";
  std::string name;
  for (const QChar c : t) {
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) {
      name += char(u);
      continue;
    }
    switch (u) {
      case ' ':
        name += "Sp";
        break;
      case '\r':
        name += "Cr";
        break;
      case '\n':
        name += "Lf";
        break;
      case '\t':
        name += "Tab";
        break;
      case '.':
        name += "Dot";
        break;
      case ',':
        name += "Comma";
        break;
      case ';':
        name += "Semicolon";
        break;
      case '_':
        name += "Underscore";
        break;
      case '-':
        name += "Minus";
        break;
      case '+':
        name += "Plus";
        break;
      case '*':
        name += "Star";
        break;
      case '(':
        name += "Open";
        break;
      case ')':
        name += "Close";
        break;
      case '/':
        name += "Slash";
        break;
      default:
        name += 'U';
        name += QString::number(u, 16).toUpper().toStdString();
        break;
    }
  }
  return name;
}

}  // namespace quiz::test_support
