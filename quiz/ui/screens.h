// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screens of the test program's window. Each builds its controls at
// fixed positions, names them, and shows what it is given; the window
// decides when a screen shows and what its buttons do.

#include "quiz/run/question.h"
#include "quiz/run/session.h"
#include "quiz/run/test_run.h"

#include <QFrame>

#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace quiz {

// Every screen covers the client area.
inline constexpr int kClientWidth = 617;
inline constexpr int kClientHeight = 377;

// The title screen (Panel3).
class TitleScreen : public QFrame {
 public:
  explicit TitleScreen(QWidget* parent);
  QPushButton* ContinueButton;  // "Продолжить"
  QPushButton* AbortButton;     // "Прервать тестирование"
};

// The list screen lies on the window's own surface, under the panels.
struct ListScreen {
  explicit ListScreen(QWidget* surface);
  void ShowTitles(const QStringList& titles);
  // The selected position, if a title is selected.
  std::optional<int> Selected() const;

  QListWidget* TestList;
  QPushButton* StartButton;  // "Начать тест"
};

// The question screen (Panel1).
class QuestionScreen : public QFrame {
  Q_OBJECT

 public:
  explicit QuestionScreen(QWidget* parent);
  // The header over the question: its number ("Номер вопроса: …") and the
  // time left.
  void ShowHeader(const QString& number, const QString& time);
  // Shows the question with its answer area; an unrecognised kind leaves
  // the answer area as it was.
  void Present(const PresentedQuestion& question);
  // Neither the answer field nor the options: a question whose kind of
  // answer is unknown cannot be answered.
  void HideAnswerArea();
  // No question shown.
  void ClearQuestion();
  // What is typed in the answer field and which options are ticked.
  QString TypedAnswer() const;
  OptionTicks Ticks() const;
  // The answer field's background: cream, or the system's window colour.
  void SetAnswerBackground(const QColor& colour);

  QLabel* NumberLabel;  // question number
  QLabel* TimeLabel;    // time
  QPlainTextEdit* QuestionText;
  QLineEdit* AnswerField;
  QScrollArea* OptionsBox;
  std::array<QCheckBox*, kShownOptions> CheckBoxes;
  QPushButton* AnswerButton;  // "Ответить"

 signals:
  // "Ответить" pressed, or Enter in the answer field.
  void AnswerGiven();
};

// The result screen of a test (Panel2).
class ResultScreen : public QFrame {
 public:
  explicit ResultScreen(QWidget* parent);
  void ShowTable(const std::vector<QuestionRow>& rows);
  void ShowResult(const ResultText& result);

  QTableWidget* QuestionTable;
  QLabel* TimeUpLabel;  // over the table: "Время вышло" when the countdown ended the run
  QLabel* ResultLabel;
  QPushButton* NextTestButton;  // "Выбрать следующий тест"
  QPushButton* ExitButton;      // "Выход из программы"
};

// The final screen with all tests taken (Panel6).
class FinalScreen : public QFrame {
 public:
  explicit FinalScreen(QWidget* parent);
  void ShowTable(const std::vector<FinalRow>& rows);

  QTableWidget* TestsTable;
  QLineEdit* CodeField;       // the teacher's code
  QPushButton* FinishButton;  // "  Завершение работы  "
};

}  // namespace quiz
