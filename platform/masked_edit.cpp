#include "platform/masked_edit.h"

#include <QKeyEvent>

namespace platform {
namespace {

// '0' in a Qt mask is an optional digit; the blank shown for it is '0' too.
const QString kPositiveMask = QStringLiteral("0.000;0");
const QString kNegativeMask = QStringLiteral("-0.000;0");

// The four digits of a shown text, unfilled ones as '0'.
QString Digits(const QString& shown) {
  QString digits;
  for (QChar c : shown)
    if (c.isDigit()) digits += c;
    else if (c == QLatin1Char(' ')) digits += QLatin1Char('0');
  return digits.leftJustified(4, QLatin1Char('0'), true);
}

}  // namespace

MaskedEdit::MaskedEdit(QWidget* parent) : QLineEdit(parent) {
  setInputMask(kPositiveMask);
  setText(QStringLiteral("0.000"));
  lastText_ = displayText();
  connect(this, &QLineEdit::textChanged, this, &MaskedEdit::EmitIfChanged);
}

void MaskedEdit::EmitIfChanged() {
  const QString now = displayText();
  if (now == lastText_) return;
  lastText_ = now;
  emit editTextChanged(now);
}

void MaskedEdit::SetEditText(const QString& text) {
  const bool negative = text.startsWith(QLatin1Char('-'));
  if (negative != negative_) {
    negative_ = negative;
    const QSignalBlocker quiet(this);
    setInputMask(negative ? kNegativeMask : kPositiveMask);
  }
  const QString digits = Digits(text);
  setText(digits.left(1) + QLatin1Char('.') + digits.mid(1));
  EmitIfChanged();
}

void MaskedEdit::SetNegative(bool negative) {
  if (negative == negative_) return;
  const QString digits = Digits(displayText());
  const int cursor = cursorPosition() + (negative ? 1 : -1);
  SetEditText((negative ? QStringLiteral("-") : QString()) + digits.left(1) + QLatin1Char('.') + digits.mid(1));
  setCursorPosition(std::max(negative ? 1 : 0, cursor));
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  if (typed.size() == 1) emit keyTyped(typed.at(0));
  // The mask then takes the key: a digit overwrites, anything else is refused.
  QLineEdit::keyPressEvent(event);
}

}  // namespace platform
