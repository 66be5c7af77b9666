// SPDX-License-Identifier: GPL-3.0-or-later
// Runs on a display of its own (xvfb-run, QT_QPA_PLATFORM=xcb): the test
// window answering what xdotool does with the X server's own pointer and
// keyboard. The server stamps the events and Qt makes the double clicks, as
// on a student's desktop.
#include "quiz/base/packet_writer.h"
#include "quiz/base/test_base.h"
#include "quiz/test_support/finders.h"
#include "quiz/test_support/packets.h"
#include "quiz/test_support/runs.h"
#include "quiz/ui/quiz_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QInputEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>

namespace quiz {
namespace {

using namespace test_support;

// The releases of buttons and keys the window has received, each once
// however far it was passed on: its server time tells them apart.
class Releases : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease ||
        (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()))
      times_.insert(static_cast<QInputEvent*>(event)->timestamp());
    return QObject::eventFilter(watched, event);
  }
  size_t count() const { return times_.size(); }

 private:
  std::set<quint64> times_;
};

class Desktop : public testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool_.isEmpty()) << "xdotool is not installed; ./kvarto installs it with the test packages";
    ASSERT_TRUE(home_.isValid());
    ASSERT_TRUE(QDir(home_.path()).mkdir(kTestFolderName));
    previous_ = QDir::currentPath();
    QDir::setCurrent(home_.path());
    qApp->installEventFilter(&releases_);
  }

  void TearDown() override {
    qApp->removeEventFilter(&releases_);
    window_.reset();
    if (!previous_.isEmpty()) QDir::setCurrent(previous_);
  }

  void WriteTest(const QString& fileName, const QString& title, const std::vector<TestRecord>& questions) {
    QFile file(QDir(home_.path()).filePath(kTestFolderName + QLatin1Char('/') + fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString count = QString::number(questions.size());
    file.write(WriteDataPacket(TestPacket(title, questions, {QStringLiteral("1"), QStringLiteral("10"), count}),
                               PacketForm::Xml));
  }

  // Opens the window with the keyboard focus and starts the first test.
  void OpenAndStart() {
    window_ = std::make_unique<QuizWindow>(InOrder());
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 10000));
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), 10000));
    window_->ShowTestList();
    FindChild<QListWidget>(*window_, "ListBox1")->setCurrentRow(0);
    window_->StartTest();
    ASSERT_EQ(window_->TopScreen(), QuizWindow::Screen::Question);
  }

  template <class T = QWidget>
  T* Find(const char* name) {
    return FindChild<T>(*window_, name);
  }

  // Runs xdotool with `args`, then takes in what it did: every event up to
  // the `releases`-th release since the last call.
  void Xdotool(const QStringList& args, size_t releases) {
    const size_t before = releases_.count();
    ASSERT_EQ(QProcess::execute(xdotool_, args), 0) << args.join(' ').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return releases_.count() >= before + releases; }, 10000))
        << releases_.count() - before << " releases of " << releases;
    QApplication::processEvents();
  }

  // The screen position of a point of `widget`, for xdotool.
  static QStringList At(QWidget* widget, QPoint point) {
    const QPoint global = widget->mapToGlobal(point);
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
            QString::number(global.y())};
  }

  void ClickOn(QWidget* widget, QPoint point) { Xdotool(At(widget, point) + QStringList{"click", "1"}, 1); }

  // The pointer within "Ответить" over "Выбрать следующий тест".
  QStringList AtAnswer() { return At(Find("Button3"), QPoint(20, 17)); }

  // The pause between two presses that belong to one click: a third of the
  // desktop's double-click interval.
  static QString WithinInterval() {
    return QString::number(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 3);
  }
  // Waits so that the next press starts a click of its own.
  static void PastInterval() { QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200); }

  QString Label() { return Find<QLabel>("Label7")->text(); }
  QString Cell(int row, int column) {
    auto* table = Find<QTableWidget>("StringGrid1");
    return table->item(row, column) ? table->item(row, column)->text() : QString();
  }

  QString xdotool_;
  QTemporaryDir home_;
  QString previous_;
  Releases releases_;
  std::unique_ptr<QuizWindow> window_;
};

// Answered with the mouse, an options question leaves the focus on
// "Ответить"; the typed answer that follows goes into its field.
TEST_F(Desktop, KeysTypedAfterAnOptionsQuestionAnsweredWithTheMouseGoIntoTheAnswerField) {
  WriteTest("a.xml", "Смешанный", {OptionsRecord("Q1", {"A - Правильный", "B"}), TypedRecord("Q2", "2")});
  OpenAndStart();
  ClickOn(Find("CheckBox1"), QPoint(8, 8));
  ClickOn(Find("Button3"), QPoint(60, 17));
  ASSERT_EQ(Label(), QStringLiteral("Номер вопроса: 2 из 2"));
  EXPECT_EQ(QApplication::focusWidget(), Find("Edit5"));
  // " 2 " and Enter, which answers nothing.
  Xdotool({"key", "--delay", "60", "space", "2", "space", "Return"}, 4);
  EXPECT_EQ(Find<QLineEdit>("Edit5")->text(), QStringLiteral(" 2 "));
  EXPECT_EQ(window_->TopScreen(), QuizWindow::Screen::Question);
  ClickOn(Find("Button3"), QPoint(60, 17));
  ASSERT_EQ(window_->TopScreen(), QuizWindow::Screen::Result);
  EXPECT_EQ(Cell(1, 1), QStringLiteral(" 2 "));
  EXPECT_EQ(Cell(1, 3), QStringLiteral("Верно"));
}

struct DoubleCase {
  const char* name;
  // xdotool's arguments for `count` presses with `pause` ms between them.
  QStringList (*presses)(int count, const QString& pause);
  friend std::ostream& operator<<(std::ostream& out, const DoubleCase& c) { return out << c.name; }
};

class DesktopDoubleClick : public Desktop, public testing::WithParamInterface<DoubleCase> {
 protected:
  void StartThreeOptionQuestions() {
    WriteTest("a.xml", "Варианты", OptionsRecords(3));
    WriteTest("b.xml", "Другой", {TypedRecord("Q", "1")});
    OpenAndStart();
  }

  // Ticks the right option with the mouse and leaves the pointer, and the
  // keyboard focus, on "Ответить".
  void TickAndPoint() {
    ClickOn(Find("CheckBox1"), QPoint(8, 8));
    Find("Button3")->setFocus(Qt::TabFocusReason);
    Xdotool(AtAnswer(), 0);
    PastInterval();
  }

  void Press(int count) { Xdotool(GetParam().presses(count, WithinInterval()), size_t(count)); }
};

TEST_P(DesktopDoubleClick, AnswersOneQuestionAndAPressAfterTheIntervalTheNext) {
  StartThreeOptionQuestions();
  TickAndPoint();
  Press(2);
  EXPECT_EQ(Label(), QStringLiteral("Номер вопроса: 2 из 3"));
  TickAndPoint();
  Press(1);
  EXPECT_EQ(Label(), QStringLiteral("Номер вопроса: 3 из 3"));
}

TEST_P(DesktopDoubleClick, OnTheLastQuestionLeavesTheResultShowing) {
  StartThreeOptionQuestions();
  for (int question = 0; question < 2; ++question) {
    TickAndPoint();
    Press(1);
  }
  ASSERT_EQ(Label(), QStringLiteral("Номер вопроса: 3 из 3"));
  TickAndPoint();
  Press(2);
  EXPECT_EQ(window_->TopScreen(), QuizWindow::Screen::Result);
  EXPECT_EQ(Find<QLabel>("Label10")->text(), QStringLiteral("Зачёт. Вы ответили правильно на 3 вопросов из 3."));
}

QStringList Keys(const char* key, int count, const QString& pause) {
  QStringList args{"key", "--delay", pause};
  for (int i = 0; i < count; ++i) args << QString::fromLatin1(key);
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DesktopDoubleClick,
    testing::Values(DoubleCase{"mouse",
                               [](int count, const QString& pause) {
                                 return QStringList{"click", "--repeat", QString::number(count), "--delay", pause, "1"};
                               }},
                    DoubleCase{"space", [](int count, const QString& pause) { return Keys("space", count, pause); }},
                    DoubleCase{"enter", [](int count, const QString& pause) { return Keys("Return", count, pause); }}),
    [](const testing::TestParamInfo<DoubleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quiz
