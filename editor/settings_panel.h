// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test's settings: its title, the three numbers with what each means,
// and the remarks on the test as a whole. It shows what the document holds
// and reports what the teacher types; the window applies it.

#include "editor/document/test_document.h"

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace editor {

class SettingsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit SettingsPanel(QWidget* parent);

  // Shows the document's settings; a field that already shows its value is
  // left alone, so typing keeps its cursor.
  void Show(const TestDocument& document);
  // The fields whose typing the window watches.
  QList<QWidget*> TypingFields() const;

 signals:
  void TitleEdited(const QString& text);
  // A number typed in full or stepped; below the least value the field
  // stands for a stored text it cannot hold.
  void NumberEdited(editor::Setting setting, int value);

 private:
  struct NumberField {
    Setting setting;
    QSpinBox* edit;
    QLabel* meaning;
  };

  QLineEdit* titleEdit_ = nullptr;
  std::vector<NumberField> numbers_;
  QListWidget* remarks_ = nullptr;
};

}  // namespace editor
