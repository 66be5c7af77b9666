// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/ui/quiz_window.h"

#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/palette.h"
#include "platform/program_captions.h"
#include "platform/window_frame.h"
#include "quiz/base/test_base.h"
#include "quiz/ui/focus_watch.h"
#include "quiz/ui/look.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTableWidget>
#include <QTimer>

#include <utility>

namespace quiz {

QuizWindow::QuizWindow(RandomBelow random)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      random_(std::move(random)),
      finishCode_(platform::TeacherCode(platform::kFinishCodeKey, kFinishCodeHash)),
      list_(this) {
  setObjectName(QStringLiteral("TForm1"));
  setWindowTitle(platform::TestProgramCaption());
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, platform::palette::kSilver);
  setPalette(palette);
  setFont(look::Arial(13));
  // No buttons and no window menu in the title bar: a student cannot
  // minimise the test or close it from the frame.
  platform::UseTitleOnlyFrame(this);

  // Created bottom to top: a later screen lies over an earlier one.
  questionScreen_ = new QuestionScreen(this);
  resultScreen_ = new ResultScreen(this);
  finalScreen_ = new FinalScreen(this);
  titleScreen_ = new TitleScreen(this);
  questionScreen_->hide();
  resultScreen_->hide();
  finalScreen_->hide();

  secondTimer_ = new QTimer(this);
  secondTimer_->setObjectName(QStringLiteral("Timer1"));
  secondTimer_->setInterval(1000);

  ConnectHandlers();
  SetTabOrder();
  LoadTests();
}

void QuizWindow::LoadTests() {
  // The outer size of 623 × 409 leaves this client area inside the border.
  setFixedSize(kClientWidth, kClientHeight);
  // Not at the desktop's corner, over the lab program that starts it.
  platform::CentreOnDesktop(*this);
  CatalogueLoad load = LoadCatalogue(kTestFolderName);
  session_.emplace(std::move(load.catalogue), OpenRunSource, random_);
  list_.ShowTitles(session_->Titles());
  finalScreen_->ShowTable(session_->FinalTable());
  // Without a test the list would be a dead end: "Прервать тестирование"
  // stays the way out.
  titleScreen_->ContinueButton->setEnabled(!session_->catalogue().entries.empty());
  if (!load.error.isEmpty()) {
    // Once the window is up, so the message stands over it.
    QTimer::singleShot(0, this, [this, error = load.error] { platform::ShowError(this, error); });
  }
  list_.StartButton->setFocus();
}

void QuizWindow::ConnectHandlers() {
  connect(titleScreen_->ContinueButton, &QPushButton::clicked, this, &QuizWindow::ShowTestList);
  connect(FocusWatch::On(titleScreen_->ContinueButton), &FocusWatch::entered, this, &QuizWindow::ShowTestList);
  connect(titleScreen_->AbortButton, &QPushButton::clicked, this, &QuizWindow::AbortTesting);
  connect(list_.StartButton, &QPushButton::clicked, this, &QuizWindow::StartTest);
  connect(questionScreen_->AnswerButton, &QPushButton::clicked, this, &QuizWindow::SubmitAnswer);
  for (QPushButton* button : {questionScreen_->AnswerButton, resultScreen_->NextTestButton, resultScreen_->ExitButton})
    button->installEventFilter(this);
  connect(secondTimer_, &QTimer::timeout, this, &QuizWindow::TickOneSecond);
  connect(resultScreen_->NextTestButton, &QPushButton::clicked, this, &QuizWindow::ChooseNextTest);
  connect(resultScreen_->ExitButton, &QPushButton::clicked, this, &QuizWindow::ShowAllResults);
  connect(finalScreen_->FinishButton, &QPushButton::clicked, this, &QuizWindow::EndProgram);
  FocusWatch* finishFocus = FocusWatch::On(finalScreen_->FinishButton);
  connect(finishFocus, &FocusWatch::entered, this, &QuizWindow::EndProgram);
  connect(finishFocus, &FocusWatch::left, this, &QuizWindow::EndProgram);
  FocusWatch* codeFocus = FocusWatch::On(finalScreen_->CodeField);
  connect(codeFocus, &FocusWatch::entered, this, &QuizWindow::MaskCodeField);
  connect(codeFocus, &FocusWatch::left, this, &QuizWindow::UnmaskCodeField);
  connect(finalScreen_->CodeField, &QLineEdit::textChanged, this, &QuizWindow::CheckFinishCode);
}

void QuizWindow::SetTabOrder() {
  std::vector<QWidget*> order{list_.StartButton, list_.TestList, questionScreen_->QuestionText,
                              questionScreen_->AnswerField};
  for (QCheckBox* box : questionScreen_->CheckBoxes) order.push_back(box);
  for (QWidget* widget :
       {static_cast<QWidget*>(questionScreen_->AnswerButton), static_cast<QWidget*>(resultScreen_->QuestionTable),
        static_cast<QWidget*>(resultScreen_->NextTestButton), static_cast<QWidget*>(resultScreen_->ExitButton),
        static_cast<QWidget*>(titleScreen_->ContinueButton), static_cast<QWidget*>(titleScreen_->AbortButton),
        static_cast<QWidget*>(finalScreen_->FinishButton), static_cast<QWidget*>(finalScreen_->TestsTable),
        static_cast<QWidget*>(finalScreen_->CodeField)}) {
    order.push_back(widget);
  }
  for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

QuizWindow::Screen QuizWindow::TopScreen() const {
  if (titleScreen_->isVisibleTo(this)) return Screen::Title;
  if (finalScreen_->isVisibleTo(this)) return Screen::Final;
  if (resultScreen_->isVisibleTo(this)) return Screen::Result;
  if (questionScreen_->isVisibleTo(this)) return Screen::Question;
  return Screen::List;
}

void QuizWindow::ShowTestList() {
  titleScreen_->AbortButton->setEnabled(false);
  titleScreen_->hide();
}

void QuizWindow::AbortTesting() {
  endingOwnWay_ = true;
  close();
}

// Controls under the screen on top can still take the keyboard focus; they
// act only while their own screen is the one showing.

void QuizWindow::StartTest() {
  if (TopScreen() != Screen::List) return;
  const TestSession::Start start = session_->StartRun(list_.Selected());
  if (!start.error.isEmpty()) {
    // The test that cannot run has left the list.
    list_.ShowTitles(session_->Titles());
    finalScreen_->ShowTable(session_->FinalTable());
    platform::ShowError(this, start.error);
    if (session_->catalogue().entries.empty()) ShowFinalScreen();
  }
  if (!start.started) return;
  questionScreen_->show();
  ShowQuestion();
  if (session_->run()->countdown().running) {
    secondTimer_->start();
  } else {
    secondTimer_->stop();
  }
  if (questionScreen_->AnswerField->isVisibleTo(this)) questionScreen_->AnswerField->setFocus();
}

void QuizWindow::SubmitAnswer() {
  if (TopScreen() != Screen::Question) return;
  if (questionScreen_->AnswerField->isVisibleTo(this)) questionScreen_->AnswerField->setFocus();
  if (session_->Answer(questionScreen_->AnswerField->text(), questionScreen_->Ticks()) == TestRun::Step::Ended) {
    ShowResultScreen();
  } else {
    ShowQuestion();
  }
}

void QuizWindow::TickOneSecond() {
  if (!session_->run()) return;
  const bool timeUp = session_->Tick();
  questionScreen_->TimeLabel->setText(TimeText(session_->run()->countdown()));
  if (timeUp) ShowResultScreen();
}

void QuizWindow::ChooseNextTest() {
  if (TopScreen() != Screen::Result || !session_->nextTestAvailable()) return;
  session_->ResetForNextTest();
  list_.ShowTitles(session_->Titles());
  resultScreen_->ShowTable({});
  finalScreen_->ShowTable(session_->FinalTable());
  resultScreen_->hide();
  questionScreen_->SetAnswerBackground(QApplication::palette().color(QPalette::Base));
}

void QuizWindow::ShowAllResults() {
  if (TopScreen() != Screen::Result) return;
  ShowFinalScreen();
}

void QuizWindow::ShowFinalScreen() {
  finalScreen_->show();
  finalScreen_->FinishButton->setEnabled(false);
}

void QuizWindow::EndProgram() {
  if (!finalScreen_->FinishButton->isEnabled()) return;
  endingOwnWay_ = true;
  close();
}

void QuizWindow::MaskCodeField() {
  finalScreen_->CodeField->setEchoMode(QLineEdit::Password);
  finalScreen_->CodeField->clear();
}

void QuizWindow::UnmaskCodeField() {
  finalScreen_->CodeField->setEchoMode(QLineEdit::Normal);
  finalScreen_->CodeField->clear();
}

void QuizWindow::CheckFinishCode(const QString& text) {
  if (!finishCode_.Matches(text)) return;
  QPushButton* finish = finalScreen_->FinishButton;
  // Typed again while the button is already enabled: the focus moves onto
  // it, which ends the program.
  if (finish->isEnabled() && finish->isVisible()) finish->setFocus(Qt::OtherFocusReason);
  finish->setEnabled(true);
}

void QuizWindow::closeEvent(QCloseEvent* event) {
  // Before "Продолжить" the title screen offers its own way out anyway.
  const bool mayClose = endingOwnWay_ || (TopScreen() == Screen::Title && titleScreen_->AbortButton->isEnabled());
  if (!mayClose) {
    event->ignore();
    return;
  }
  secondTimer_->stop();
  event->accept();
}

void QuizWindow::keyPressEvent(QKeyEvent* event) {
  // Enter that no focused control took presses the default button of the
  // screen on top, if it can act.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    for (QPushButton* button : {titleScreen_->ContinueButton, finalScreen_->FinishButton}) {
      if (button->isVisible() && button->isEnabled()) {
        button->click();
        return;
      }
    }
  }
  QWidget::keyPressEvent(event);
}

bool QuizWindow::eventFilter(QObject* watched, QEvent* event) {
  bool press = false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      press = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
      break;
    case QEvent::KeyPress: {
      // The keys that press a focused button.
      const int key = static_cast<QKeyEvent*>(event)->key();
      press = key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return || key == Qt::Key_Enter;
      break;
    }
    default:
      break;
  }
  if (press && !answerClicks_.StartsClick(static_cast<QInputEvent*>(event)->timestamp(),
                                          QGuiApplication::styleHints()->mouseDoubleClickInterval()))
    return true;
  return QWidget::eventFilter(watched, event);
}

void QuizWindow::ShowQuestion() {
  const TestRun& run = *session_->run();
  questionScreen_->NumberLabel->setText(run.QuestionLabel());
  questionScreen_->Present(run.presented());
  // Whatever had the focus before, what the student types goes into the
  // answer field: left on "Ответить", a blank would answer the question
  // empty and the rest would go nowhere.
  if (questionScreen_->AnswerField->isVisibleTo(this)) questionScreen_->AnswerField->setFocus();
}

void QuizWindow::ShowResultScreen() {
  secondTimer_->stop();
  resultScreen_->ShowTable(session_->run()->questionTable());
  resultScreen_->ShowResult(session_->result());
  resultScreen_->NextTestButton->setEnabled(session_->nextTestAvailable());
  finalScreen_->ShowTable(session_->FinalTable());
  // The result screen is up before the question screen goes, so the focus
  // passes on to it.
  resultScreen_->show();
  questionScreen_->hide();
}

}  // namespace quiz
