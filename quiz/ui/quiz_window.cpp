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

TForm1::TForm1(RandomBelow random)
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
  Panel1 = new QuestionScreen(this);
  Panel2 = new ResultScreen(this);
  Panel6 = new FinalScreen(this);
  Panel3 = new TitleScreen(this);
  Panel1->hide();
  Panel2->hide();
  Panel6->hide();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);

  ConnectHandlers();
  SetTabOrder();
  FormCreate();
}

void TForm1::FormCreate() {
  // The outer size of 623 × 409 leaves this client area inside the border.
  setFixedSize(kClientWidth, kClientHeight);
  // Not at the desktop's corner, over the lab program that starts it.
  platform::CentreOnDesktop(*this);
  CatalogueLoad load = LoadCatalogue(kTestFolderName);
  session_.emplace(std::move(load.catalogue), OpenRunSource, random_);
  list_.ShowTitles(session_->Titles());
  Panel6->ShowTable(session_->FinalTable());
  // Without a test the list would be a dead end: "Прервать тестирование"
  // stays the way out.
  Panel3->Button8->setEnabled(!session_->catalogue().entries.empty());
  if (!load.error.isEmpty()) {
    // Once the window is up, so the message stands over it.
    QTimer::singleShot(0, this, [this, error = load.error] { platform::ShowError(this, error); });
  }
  list_.Button1->setFocus();
}

void TForm1::ConnectHandlers() {
  connect(Panel3->Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
  connect(FocusWatch::On(Panel3->Button8), &FocusWatch::entered, this, &TForm1::Button8Click);
  connect(Panel3->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  connect(list_.Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Panel1->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  for (QPushButton* button : {Panel1->Button3, Panel2->Button6, Panel2->Button9}) button->installEventFilter(this);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(Panel2->Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(Panel2->Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
  connect(Panel6->Button10, &QPushButton::clicked, this, &TForm1::Button10Click);
  FocusWatch* finishFocus = FocusWatch::On(Panel6->Button10);
  connect(finishFocus, &FocusWatch::entered, this, &TForm1::Button10Click);
  connect(finishFocus, &FocusWatch::left, this, &TForm1::Button10Click);
  FocusWatch* codeFocus = FocusWatch::On(Panel6->MaskEdit1);
  connect(codeFocus, &FocusWatch::entered, this, &TForm1::MaskEdit1Enter);
  connect(codeFocus, &FocusWatch::left, this, &TForm1::MaskEdit1Exit);
  connect(Panel6->MaskEdit1, &QLineEdit::textChanged, this, &TForm1::MaskEdit1Change);
}

void TForm1::SetTabOrder() {
  std::vector<QWidget*> order{list_.Button1, list_.ListBox1, Panel1->Memo1, Panel1->Edit5};
  for (QCheckBox* box : Panel1->CheckBoxes) order.push_back(box);
  for (QWidget* widget : {static_cast<QWidget*>(Panel1->Button3), static_cast<QWidget*>(Panel2->StringGrid1),
                          static_cast<QWidget*>(Panel2->Button6), static_cast<QWidget*>(Panel2->Button9),
                          static_cast<QWidget*>(Panel3->Button8), static_cast<QWidget*>(Panel3->BitBtn1),
                          static_cast<QWidget*>(Panel6->Button10), static_cast<QWidget*>(Panel6->StringGrid2),
                          static_cast<QWidget*>(Panel6->MaskEdit1)}) {
    order.push_back(widget);
  }
  for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

TForm1::Screen TForm1::TopScreen() const {
  if (Panel3->isVisibleTo(this)) return Screen::Title;
  if (Panel6->isVisibleTo(this)) return Screen::Final;
  if (Panel2->isVisibleTo(this)) return Screen::Result;
  if (Panel1->isVisibleTo(this)) return Screen::Question;
  return Screen::List;
}

void TForm1::Button8Click() {
  Panel3->BitBtn1->setEnabled(false);
  Panel3->hide();
}

void TForm1::BitBtn1Click() {
  endingOwnWay_ = true;
  close();
}

// Controls under the screen on top can still take the keyboard focus; they
// act only while their own screen is the one showing.

void TForm1::Button1Click() {
  if (TopScreen() != Screen::List) return;
  const TestSession::Start start = session_->StartRun(list_.Selected());
  if (!start.error.isEmpty()) {
    // The test that cannot run has left the list.
    list_.ShowTitles(session_->Titles());
    Panel6->ShowTable(session_->FinalTable());
    platform::ShowError(this, start.error);
    if (session_->catalogue().entries.empty()) ShowFinalScreen();
  }
  if (!start.started) return;
  Panel1->show();
  ShowQuestion();
  if (session_->run()->countdown().running) {
    Timer1->start();
  } else {
    Timer1->stop();
  }
  if (Panel1->Edit5->isVisibleTo(this)) Panel1->Edit5->setFocus();
}

void TForm1::Button3Click() {
  if (TopScreen() != Screen::Question) return;
  if (Panel1->Edit5->isVisibleTo(this)) Panel1->Edit5->setFocus();
  if (session_->Answer(Panel1->Edit5->text(), Panel1->Ticks()) == TestRun::Step::Ended) {
    ShowResultScreen();
  } else {
    ShowQuestion();
  }
}

void TForm1::Timer1Timer() {
  if (!session_->run()) return;
  const bool timeUp = session_->Tick();
  Panel1->Label8->setText(TimeText(session_->run()->countdown()));
  if (timeUp) ShowResultScreen();
}

void TForm1::Button6Click() {
  if (TopScreen() != Screen::Result || !session_->nextTestAvailable()) return;
  session_->ResetForNextTest();
  list_.ShowTitles(session_->Titles());
  Panel2->ShowTable({});
  Panel6->ShowTable(session_->FinalTable());
  Panel2->hide();
  Panel1->SetAnswerBackground(QApplication::palette().color(QPalette::Base));
}

void TForm1::Button9Click() {
  if (TopScreen() != Screen::Result) return;
  ShowFinalScreen();
}

void TForm1::ShowFinalScreen() {
  Panel6->show();
  Panel6->Button10->setEnabled(false);
}

void TForm1::Button10Click() {
  if (!Panel6->Button10->isEnabled()) return;
  endingOwnWay_ = true;
  close();
}

void TForm1::MaskEdit1Enter() {
  Panel6->MaskEdit1->setEchoMode(QLineEdit::Password);
  Panel6->MaskEdit1->clear();
}

void TForm1::MaskEdit1Exit() {
  Panel6->MaskEdit1->setEchoMode(QLineEdit::Normal);
  Panel6->MaskEdit1->clear();
}

void TForm1::MaskEdit1Change(const QString& text) {
  if (!finishCode_.Matches(text)) return;
  QPushButton* finish = Panel6->Button10;
  // Typed again while the button is already enabled: the focus moves onto
  // it, which ends the program.
  if (finish->isEnabled() && finish->isVisible()) finish->setFocus(Qt::OtherFocusReason);
  finish->setEnabled(true);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Before "Продолжить" the title screen offers its own way out anyway.
  const bool mayClose = endingOwnWay_ || (TopScreen() == Screen::Title && Panel3->BitBtn1->isEnabled());
  if (!mayClose) {
    event->ignore();
    return;
  }
  Timer1->stop();
  event->accept();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Enter that no focused control took presses the default button of the
  // screen on top, if it can act.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    for (QPushButton* button : {Panel3->Button8, Panel6->Button10}) {
      if (button->isVisible() && button->isEnabled()) {
        button->click();
        return;
      }
    }
  }
  QWidget::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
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

void TForm1::ShowQuestion() {
  const TestRun& run = *session_->run();
  Panel1->Label7->setText(run.QuestionLabel());
  Panel1->Present(run.presented());
  // Whatever had the focus before, what the student types goes into the
  // answer field: left on "Ответить", a blank would answer the question
  // empty and the rest would go nowhere.
  if (Panel1->Edit5->isVisibleTo(this)) Panel1->Edit5->setFocus();
}

void TForm1::ShowResultScreen() {
  Timer1->stop();
  Panel2->ShowTable(session_->run()->questionTable());
  Panel2->ShowResult(session_->result());
  Panel2->Button6->setEnabled(session_->nextTestAvailable());
  Panel6->ShowTable(session_->FinalTable());
  // The result screen is up before the question screen goes, so the focus
  // passes on to it.
  Panel2->show();
  Panel1->hide();
}

}  // namespace quiz
