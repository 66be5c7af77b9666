// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question as the test program shows it, in the test program's own
// question screen, with what the program would make of the answer given.

#include "editor/document/test_document.h"

#include <QWidget>

class QLabel;

namespace quiz {
class QuestionScreen;
}

namespace editor {

// What the preview says of an answer the test program marked so.
QString PreviewVerdict(const quiz::PresentedQuestion& presented, const quiz::AnswerMark& mark);

class PreviewPanel : public QWidget {
  Q_OBJECT

 public:
  PreviewPanel();

  // Shows question `current` of the document unanswered, or nothing when -1.
  void Show(const TestDocument& document, int current);
  // Marks what is typed or ticked in the screen as question `current`.
  void ShowMark(const TestDocument& document, int current);

 signals:
  // "Ответить" (or Enter in the answer field) was pressed.
  void AnswerGiven();
  // "Ответить заново": the question is to be shown unanswered again.
  void AgainAsked();

 private:
  quiz::QuestionScreen* screen_ = nullptr;
  QLabel* verdict_ = nullptr;
};

}  // namespace editor
