#pragma once
// The test program's one window: five screens stacked on its surface, and
// the handlers that move between them. What a handler decides lives in
// TestSession; the handlers wire the controls to it.

#include "quiz/run/random_source.h"
#include "quiz/run/session.h"
#include "quiz/ui/screens.h"

#include <QWidget>

#include <optional>

class QTimer;

namespace quiz {

// The teacher's code that enables the finish button.
inline const QString kFinishCode = QStringLiteral("1847-53-905");

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Lists the tests of "База тестов/" in the current folder. `random` gives
  // the draws of every run.
  explicit TForm1(RandomBelow random = ClockSeededBelow);

  enum class Screen { Title, List, Question, Result, Final };
  // The screen on top, which is the one the user sees.
  Screen TopScreen() const;
  const TestSession& session() const { return *session_; }

  void Button8Click();
  void BitBtn1Click();
  void Button1Click();
  void Button3Click();
  void Timer1Timer();
  void Button6Click();
  void Button9Click();
  void Button10Click();
  void MaskEdit1Enter();
  void MaskEdit1Exit();
  void MaskEdit1Change(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();
  void ConnectHandlers();
  void SetTabOrder();
  void ShowQuestion();
  void ShowResultScreen();
  // The table of all tests taken, from the result screen or when no test is
  // left to take; only the teacher's code leads on.
  void ShowFinalScreen();

  RandomBelow random_;
  std::optional<TestSession> session_;
  ListScreen list_;
  QuestionScreen* Panel1;
  ResultScreen* Panel2;
  FinalScreen* Panel6;
  TitleScreen* Panel3;
  QTimer* Timer1;
  // Set by the window's own two ways to end; any other close request is
  // refused once a student could leave without the teacher's code.
  bool endingOwnWay_ = false;
};

}  // namespace quiz
