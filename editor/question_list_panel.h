// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test's questions, one row each (number, first line, kind of answer,
// lines, remarks), with the buttons of the question commands under them.

#include "editor/document/test_document.h"

#include <QGroupBox>

class QAction;
class QTableWidget;

namespace editor {

// The window's question commands, which the buttons under the list trigger
// and follow in being enabled.
struct QuestionActions {
  QAction* add;
  QAction* duplicate;
  QAction* remove;
  QAction* up;
  QAction* down;
};

class QuestionListPanel : public QGroupBox {
  Q_OBJECT

 public:
  QuestionListPanel(const QuestionActions& actions, QWidget* parent);

  // Shows the document's questions with `current` selected (none when -1).
  void Show(const TestDocument& document, int current);

 signals:
  // The teacher selected the question at `row`.
  void QuestionChosen(int row);

 private:
  QTableWidget* list_ = nullptr;
};

}  // namespace editor
