// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test program's one window: five screens stacked on its surface, and
// the handlers that move between them. What a handler decides lives in
// TestSession; the handlers wire the controls to it.

#include "platform/text/access_code.h"
#include "quiz/run/click_grouping.h"
#include "quiz/run/random_source.h"
#include "quiz/run/session.h"
#include "quiz/ui/screens.h"

#include <QWidget>

#include <optional>

class QTimer;

namespace quiz {

// The teacher's code that enables the finish button, kept only as its hash;
// the codes file may set another (platform/text/access_code.h).
inline constexpr char16_t kFinishCodeHash[] =
    u"sha256-i1000$4301bef1ba06596a766a827fcf5406a7$6a3ba921b3987e102fdfdb53e7e4a7b274df0e3383aafd7da20658c17ab27857";

class QuizWindow : public QWidget {
  Q_OBJECT

 public:
  // Lists the tests of "База тестов/" in the current folder. `random` gives
  // the draws of every run.
  explicit QuizWindow(RandomBelow random = ClockSeededBelow);

  enum class Screen { Title, List, Question, Result, Final };
  // The screen on top, which is the one the user sees.
  Screen TopScreen() const;
  const TestSession& session() const { return *session_; }

  // "Продолжить" on the title screen: on to the list of tests.
  void ShowTestList();
  // "Прервать тестирование" on the title screen: ends the program.
  void AbortTesting();
  // "Начать тест": starts the selected test, or names why it cannot run.
  void StartTest();
  // "Ответить": marks the answer and shows the next question or the result.
  void SubmitAnswer();
  // One second of the countdown; the result when the time is up.
  void TickOneSecond();
  // "Выбрать следующий тест": back to the list for another test.
  void ChooseNextTest();
  // "Выход из программы": the table of all tests taken.
  void ShowAllResults();
  // "Завершение работы": ends the program once the teacher's code is typed.
  void EndProgram();
  // The code field hides what is typed while it has the focus.
  void MaskCodeField();
  void UnmaskCodeField();
  // The teacher's code enables "Завершение работы".
  void CheckFinishCode(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Drops the presses that belong to the click before them (ClickGrouping).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadTests();
  void ConnectHandlers();
  void SetTabOrder();
  void ShowQuestion();
  void ShowResultScreen();
  // The table of all tests taken, from the result screen or when no test is
  // left to take; only the teacher's code leads on.
  void ShowFinalScreen();

  RandomBelow random_;
  // The code in force, read once when the window is made.
  platform::CodeHash finishCode_;
  std::optional<TestSession> session_;
  ListScreen list_;
  QuestionScreen* questionScreen_;
  ResultScreen* resultScreen_;
  FinalScreen* finalScreen_;
  TitleScreen* titleScreen_;
  QTimer* secondTimer_;
  // Over "Ответить" and the result screen's buttons, which come up under
  // the pointer when the last answer ends the run.
  ClickGrouping answerClicks_;
  // Set by the window's own two ways to end; any other close request is
  // refused once a student could leave without the teacher's code.
  bool endingOwnWay_ = false;
};

}  // namespace quiz
