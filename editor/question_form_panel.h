// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form of one question: its text, the kind of answer, the answer lines
// (correct or not, their text, whether the student sees them), what the
// lines mean for that kind, and the remarks on the question. It shows the
// question the document holds and hands back the question as edited; the
// window applies it.

#include "editor/document/test_document.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace editor {

class QuestionFormPanel : public QWidget {
  Q_OBJECT

 public:
  QuestionFormPanel();

  // Shows question `current` of the document, or an empty, disabled form
  // when it is -1. Fields that already show what it holds are left alone,
  // so typing keeps its cursor.
  void Show(const TestDocument& document, int current);
  void FocusText();
  // The fields whose typing the window watches.
  QList<QWidget*> TypingFields() const;

 signals:
  // The shown question as the teacher changed it.
  void QuestionEdited(const editor::Question& question);

 private:
  void TextEdited();
  void KindChosen(int item);
  void LineEdited(int row, int column);
  void AddLine();
  void DeleteLine();

  // The question shown, as the document held it when shown.
  std::optional<Question> shown_;
  bool showing_ = false;

  QPlainTextEdit* text_ = nullptr;
  QComboBox* kindBox_ = nullptr;
  QTableWidget* lines_ = nullptr;
  QPushButton* addLineButton_ = nullptr;
  QPushButton* deleteLineButton_ = nullptr;
  QLabel* linesNote_ = nullptr;
  QListWidget* remarks_ = nullptr;
};

}  // namespace editor
