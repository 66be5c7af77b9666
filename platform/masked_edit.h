#pragma once
// A one-line edit for a number of the form d.ddd: every digit optional, an
// unfilled digit reading '0', and an optional fixed leading minus. Typing
// overwrites digits in place; the point (and the minus) cannot be removed.

#include <QLineEdit>

namespace platform {

class MaskedEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit MaskedEdit(QWidget* parent = nullptr);

  // The text as shown: minus, point and '0' for unfilled digits included.
  QString EditText() const { return displayText(); }
  // Sets the text through the mask; extra or unfit characters are dropped.
  void SetEditText(const QString& text);
  // Adds or removes the fixed leading minus, keeping the digits.
  void SetNegative(bool negative);
  bool IsNegative() const { return negative_; }

 signals:
  // Fires when the shown text really changes, however it changed.
  void editTextChanged(const QString& text);
  // Fires for every character typed, before the edit handles it.
  void keyTyped(QChar key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void EmitIfChanged();

  bool negative_ = false;
  QString lastText_;
};

}  // namespace platform
