// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/masked_edit.h"

#include "platform/dialogs.h"
#include "platform/warning_beep.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace platform {
namespace {

// '0' in a Qt mask is an optional digit; the blank shown for it is '0' too.
const QString kPositiveMask = QStringLiteral("0.000;0");
const QString kNegativeMask = QStringLiteral("-0.000;0");

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The four digits of a shown text, unfilled ones as '0'.
QString Digits(const QString& shown) {
  QString digits;
  for (QChar c : shown)
    if (c.isDigit())
      digits += c;
    else if (c == QLatin1Char(' '))
      digits += QLatin1Char('0');
  return digits.leftJustified(4, QLatin1Char('0'), true);
}

bool IsSignKey(QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('='); }

bool AllDigits(QStringView text) { return std::all_of(text.begin(), text.end(), IsDigit); }

}  // namespace

std::optional<QString> PastedNumber(const QString& pasted) {
  QStringView text = QStringView(pasted).trimmed();
  bool negative = false;
  // A minus copied from typeset text is often the minus sign, not the hyphen.
  if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QChar(0x2212))) {
    negative = true;
    text = text.mid(1);
  } else if (!text.isEmpty() && text.front() == QLatin1Char('+')) {
    text = text.mid(1);
  }
  const qsizetype point =
      std::find_if(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(','); }) -
      text.begin();
  QStringView whole = text.left(point);
  QStringView fraction = point < text.size() ? text.mid(point + 1) : QStringView();
  if (whole.size() + fraction.size() == 0 || !AllDigits(whole) || !AllDigits(fraction)) return std::nullopt;
  // Zeros in front of the whole digit and after the last decimal change
  // nothing; any other digit must find its place in d.ddd.
  while (whole.size() > 1 && whole.front() == QLatin1Char('0')) whole = whole.mid(1);
  while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0')) fraction.chop(1);
  if (whole.size() > 1 || fraction.size() > 3) return std::nullopt;
  QString shown = negative ? QStringLiteral("-") : QString();
  shown += whole.isEmpty() ? QStringLiteral("0") : whole.toString();
  shown += QLatin1Char('.') + fraction.toString().leftJustified(3, QLatin1Char('0'));
  return shown;
}

QString PasteRefusedMessage(const QString& pasted) {
  QString quoted = pasted.simplified();
  if (quoted.size() > 30) quoted = quoted.left(30) + QChar(0x2026);
  return QStringLiteral(
             "Вставить «%1» нельзя: коэффициент вводится числом от -9.999 до 9.999, "
             "не более трёх знаков после точки. Поле осталось прежним.")
      .arg(quoted);
}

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
  const QString digits = Digits(displayText());
  SetEditText((negative ? QStringLiteral("-") : QString()) + digits.left(1) + QLatin1Char('.') + digits.mid(1));
  setSelection(negative ? 1 : 0, 5);
}

void MaskedEdit::PasteText(const QString& pasted) {
  if (pasted.trimmed().isEmpty()) return;  // nothing to paste
  const std::optional<QString> number = PastedNumber(pasted);
  if (!number) {
    ShowError(window(), PasteRefusedMessage(pasted));
    return;
  }
  SetEditText(*number);
  setCursorPosition(static_cast<int>(number->size()));
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
  // The mask would scatter a pasted text over the digit places.
  if (event->matches(QKeySequence::Paste)) {
    if (!isReadOnly()) PasteText(QGuiApplication::clipboard()->text());
    event->accept();
    return;
  }
  const QString typed = event->text();
  // Shortcuts (Ctrl+A and the like) may carry their letter as text.
  const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (typed.size() != 1 || shortcut) return QLineEdit::keyPressEvent(event);
  const QChar key = typed.at(0);
  emit keyTyped(key);
  if (!key.isPrint() || isReadOnly()) return QLineEdit::keyPressEvent(event);
  event->accept();
  // The decimal key of a Russian keyboard's keypad gives ','.
  if (key == QLatin1Char('.') || key == QLatin1Char(',')) return MoveToTheDecimals();
  if (IsDigit(key)) {
    // Past the last digit the mask would drop the digit without a sign.
    if (!hasSelectedText() && cursorPosition() >= displayText().size()) return WarningBeep();
    return QLineEdit::keyPressEvent(event);
  }
  // The sign keys act through keyTyped; any other character is no part of
  // the number. Passed on, it would still blank a selection before the mask
  // refused it.
  if (!IsSignKey(key)) WarningBeep();
}

void MaskedEdit::MoveToTheDecimals() {
  // As a selection is replaced by whatever is typed over it, its digits
  // clear first: the number typed after its sign replaces the old one.
  if (hasSelectedText()) del();
  setCursorPosition(static_cast<int>(displayText().indexOf(QLatin1Char('.'))) + 1);
}

void MaskedEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The field's own menu: in Russian, and its paste goes through the rule.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool editable = !isReadOnly();
  const bool selected = hasSelectedText();
  auto add = [menu](const char* name, const QString& text, QKeySequence::StandardKey keys, bool enabled) {
    const QKeySequence sequence(keys);
    QAction* action = menu->addAction(
        sequence.isEmpty() ? text : text + QLatin1Char('\t') + sequence.toString(QKeySequence::NativeText));
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    return action;
  };
  connect(add("edit-undo", QStringLiteral("&Отменить"), QKeySequence::Undo, editable && isUndoAvailable()),
          &QAction::triggered, this, &QLineEdit::undo);
  connect(add("edit-redo", QStringLiteral("&Повторить"), QKeySequence::Redo, editable && isRedoAvailable()),
          &QAction::triggered, this, &QLineEdit::redo);
  menu->addSeparator();
  connect(add("edit-cut", QStringLiteral("Вы&резать"), QKeySequence::Cut, editable && selected), &QAction::triggered,
          this, &QLineEdit::cut);
  connect(add("edit-copy", QStringLiteral("&Копировать"), QKeySequence::Copy, selected), &QAction::triggered, this,
          &QLineEdit::copy);
  const QString clipboard = QGuiApplication::clipboard()->text();
  connect(add("edit-paste", QStringLiteral("Вст&авить"), QKeySequence::Paste, editable && !clipboard.isEmpty()),
          &QAction::triggered, this, [this] { PasteText(QGuiApplication::clipboard()->text()); });
  connect(add("delete", QStringLiteral("&Удалить"), QKeySequence::UnknownKey, editable && selected),
          &QAction::triggered, this, &QLineEdit::del);
  menu->addSeparator();
  connect(add("select-all", QStringLiteral("Выделить &всё"), QKeySequence::SelectAll, true), &QAction::triggered, this,
          &QLineEdit::selectAll);
  menu->popup(event->globalPos());
}

void MaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
  // X11 pastes the selection with the middle button.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    if (!isReadOnly()) PasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void MaskedEdit::dropEvent(QDropEvent* event) {
  if (isReadOnly() || !event->mimeData()->hasText()) return event->ignore();
  event->acceptProposedAction();
  PasteText(event->mimeData()->text());
}

}  // namespace platform
