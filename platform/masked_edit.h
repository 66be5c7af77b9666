// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line edit for a number of the form d.ddd: every digit optional, an
// unfilled digit reading '0', and an optional fixed leading minus. Typing
// overwrites digits in place; the point (and the minus) cannot be removed.
// The decimal separator typed ('.' or ',') moves the caret past the point; a
// key the field cannot take (a digit past the last place, a letter) sounds
// the warning beep and changes nothing.

#include <QLineEdit>
#include <QString>

#include <optional>

namespace platform {

// What a pasted text becomes in the field: the text as the field shows it
// ("-2.500" for "-2,5"), or nothing when the text is no number the field can
// show exactly (an exponent, more than one whole digit, more than three
// significant decimals, anything else). Blanks around it are ignored.
std::optional<QString> PastedNumber(const QString& pasted);
// The message that refuses such a text.
QString PasteRefusedMessage(const QString& pasted);

class MaskedEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit MaskedEdit(QWidget* parent = nullptr);

  // The text as shown: minus, point and '0' for unfilled digits included.
  QString EditText() const { return displayText(); }
  // Sets the text through the mask; extra or unfit characters are dropped.
  void SetEditText(const QString& text);
  // The sign keys: adds or removes the fixed leading minus, keeping the
  // digits, and selects the digits, so that a number typed after its sign
  // replaces them ("-0.75" typed anywhere gives -0.750).
  void SetNegative(bool negative);
  bool IsNegative() const { return negative_; }
  // Replaces the whole text by a pasted number, or refuses the text with an
  // error message (platform::ShowError) and keeps the field as it is.
  void PasteText(const QString& pasted);

 signals:
  // Fires when the shown text really changes, however it changed.
  void editTextChanged(const QString& text);
  // Fires for every character typed, before the edit handles it.
  void keyTyped(QChar key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void EmitIfChanged();
  // Where '.' or ',' typed puts the caret: on the first decimal.
  void MoveToTheDecimals();

  bool negative_ = false;
  QString lastText_;
};

}  // namespace platform
