// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/ui/quiz_window.h"

#include "platform/test_hooks.h"
#include "platform/test_menus.h"
#include "platform/text/test_codes_file.h"
#include "platform/text/test_printers.h"
#include "quiz/base/packet_writer.h"
#include "quiz/base/shown_text.h"
#include "quiz/base/test_base.h"
#include "quiz/test_support/finders.h"
#include "quiz/test_support/packets.h"
#include "quiz/test_support/runs.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace quiz {
namespace {

using namespace test_support;

// Three settings that TestPacket writes into each test file: pass mark, time limit and question
// count. The defaults, "1" and "10", give a test that can be passed and that runs long enough that
// no test here reaches a time-out by accident.
struct Settings {
  QString passMark = QStringLiteral("1");
  QString timeLimit = QStringLiteral("10");
  QString questionCount;  // the number of questions when empty
};

// Each test gets a folder of its own holding "База тестов/" and runs in it,
// as the program runs in the kit's folder.
class WindowTest : public testing::Test {
 protected:
  // The window reads "База тестов/" from the current folder. So each test makes that folder inside
  // its own temporary directory and makes the directory current. It keeps the previous current
  // folder so that TearDown can restore it.
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    ASSERT_TRUE(QDir(home_.path()).mkdir(kTestFolderName));
    previous_ = QDir::currentPath();
    QDir::setCurrent(home_.path());
  }

  // The window is destroyed first, while its folder is still current. Only then is the previous
  // folder restored. The temporary directory is removed later, when the fixture itself is
  // destroyed.
  void TearDown() override {
    window_.reset();
    QDir::setCurrent(previous_);
  }

  // Writes raw bytes into the test folder. The tests use it both for well-formed packets and for
  // deliberately unreadable files. Because ASSERT_TRUE sits inside a void helper, a failed open
  // ends only this helper, not the calling test.
  void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(QDir(home_.path()).filePath(kTestFolderName + QLatin1Char('/') + fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Builds an XML data packet from the records and the settings. When the count setting is empty,
  // the question count is the number of records, so two records give the count "2".
  void WriteTest(const QString& fileName, const QString& title, const std::vector<TestRecord>& questions,
                 const Settings& settings = {}) {
    const QString count = settings.questionCount.isEmpty() ? QString::number(questions.size()) : settings.questionCount;
    const DataPacket packet = TestPacket(title, questions, {settings.passMark, settings.timeLimit, count});
    WriteBytes(fileName, WriteDataPacket(packet, PacketForm::Xml));
  }

  // Opens a window whose draws come from InOrder() and makes it the active window. Processing the
  // pending events lets the initial focus settle, because several tests check Focus() immediately
  // after opening.
  QuizWindow& Open() {
    window_ = std::make_unique<QuizWindow>(InOrder());
    window_->show();
    QApplication::setActiveWindow(window_.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QApplication::processEvents();
    return *window_;
  }

  // Looks a child up by its object name, such as "Button3" or "StringGrid1". These names come from
  // the window's own widgets.
  template <class T = QWidget>
  T* Find(const char* name) {
    return FindChild<T>(*window_, name);
  }

  // QTest clicks the middle of the button, so the click lands only if that spot lies on the screen
  // on top.
  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }

  // Continue from the title screen and start the test at `position`.
  void Start(int position) {
    // Button8 continues from the title screen, ListBox1 selects the row, and Button1 starts the
    // selected test.
    Click("Button8");
    Find<QListWidget>("ListBox1")->setCurrentRow(position);
    Click("Button1");
  }

  // The titles in list order. After a test is taken and the user goes on, the list no longer
  // contains it.
  QStringList Titles() {
    QStringList titles;
    auto* list = Find<QListWidget>("ListBox1");
    for (int row = 0; row < list->count(); ++row) titles << list->item(row)->text();
    return titles;
  }

  // A cell that holds no item reads as an empty string. This lets a row that is not yet filled
  // compare equal to {"", ""}.
  static QStringList Row(QTableWidget* grid, int row) {
    QStringList cells;
    for (int column = 0; column < grid->columnCount(); ++column) {
      cells << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
    }
    return cells;
  }

  static QStringList Headings(QTableWidget* grid) {
    QStringList headings;
    for (int column = 0; column < grid->columnCount(); ++column) {
      headings << grid->horizontalHeaderItem(column)->text();
    }
    return headings;
  }

  // The application's focus widget. The window is active after Open(), so this is the control that
  // receives typed keys.
  QWidget* Focus() const { return QApplication::focusWidget(); }

  QTemporaryDir home_;
  QString previous_;
  QStringList messages_;
  // Collects each error message instead of showing it. Tests then count the messages and check the
  // file names in them.
  platform::ScopedErrorHook errors_{[this](QWidget*, const QString& message) { messages_ << message; }};
  std::unique_ptr<QuizWindow> window_;
};

// The window is neither shown nor made active here, so the centring must already happen when the
// window is constructed.
TEST_F(WindowTest, StartsCentredOnTheDesktop) {
  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  QuizWindow window(InOrder());
  EXPECT_EQ(window.geometry().center(), desktop.center());
}

// "A.xml" sorts before "b.xml", so the list follows file names rather than titles or the order in
// which the files were written.
TEST_F(WindowTest, StartsOnTheTitleScreenOverTheListWithTheFocusOnStartTest) {
  WriteTest("b.xml", "Второй", {TypedRecord("Q", "1")});
  WriteTest("A.xml", "Первый по имени файла", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  EXPECT_EQ(window.objectName(), QStringLiteral("TForm1"));
  EXPECT_EQ(window.windowTitle(), QStringLiteral(" Тесты по теме \"Анализ и эмпирический синтез цифровых фильтров\""));
  EXPECT_EQ(window.size(), QSize(617, 377));
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Title);
  // The focus starts on "Начать тест" even though the title screen covers it; the next test tabs
  // on from there.
  EXPECT_EQ(Focus(), Find("Button1"));
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Первый по имени файла"), QStringLiteral("Второй")}));
  EXPECT_EQ(Find("ListBox1")->pos(), QPoint(8, 32));
  // The four panels each fill the whole window and lie stacked on it; the one on top is the screen
  // the user sees.
  for (const char* panel : {"Panel1", "Panel2", "Panel3", "Panel6"}) {
    EXPECT_EQ(Find(panel)->geometry(), QRect(0, 0, 617, 377)) << panel;
  }
  EXPECT_EQ(Headings(Find<QTableWidget>("StringGrid1")),
            (QStringList{QStringLiteral("Вопрос №"), QStringLiteral("Данный ответ"), QStringLiteral("Правильный ответ"),
                         QStringLiteral("Результат")}));
  EXPECT_EQ(Headings(Find<QTableWidget>("StringGrid2")),
            (QStringList{QStringLiteral("Название темы"), QStringLiteral("Результат")}));
  // The countdown ticks once per second and does not run before any test starts.
  auto* timer = Find<QTimer>("Timer1");
  EXPECT_EQ(timer->interval(), 1000);
  EXPECT_FALSE(timer->isActive());
  // The finish button starts disabled; only the teacher's code enables it.
  EXPECT_FALSE(Find("Button10")->isEnabled());
  EXPECT_TRUE(messages_.isEmpty());
}

// The tab order runs from "Начать тест" to the list and then to "Продолжить". Reaching
// "Продолжить" moves on to the list screen as if it had been pressed. The abort button is then
// disabled.
TEST_F(WindowTest, TwoTabsFromStartTestReachContinueWhichActsAsPressed) {
  WriteTest("a.xml", "Тест", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  QTest::keyClick(Focus(), Qt::Key_Tab);
  EXPECT_EQ(Focus(), Find("ListBox1"));
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Title);
  QTest::keyClick(Focus(), Qt::Key_Tab);
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::List);
  EXPECT_FALSE(Find("BitBtn1")->isEnabled());
}

// Enter pressed anywhere on the title screen, here with the focus in the list, acts as
// "Продолжить".
TEST_F(WindowTest, EnterOnTheTitleScreenPressesContinue) {
  WriteTest("a.xml", "Тест", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  Find("ListBox1")->setFocus();
  QTest::keyClick(Focus(), Qt::Key_Return);
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::List);
}

// Clicking abort only hides the window in this test; it must not be refused the way a close
// request is refused later.
TEST_F(WindowTest, AbortOnTheTitleScreenEndsTheProgram) {
  QuizWindow& window = Open();
  Click("BitBtn1");
  EXPECT_FALSE(window.isVisible());
}

// Before "Продолжить" the title screen offers its own abort button, so the window manager's close
// request is accepted.
TEST_F(WindowTest, TheWindowManagerMayCloseTheTitleScreenWhichOffersAWayOutAnyway) {
  QuizWindow& window = Open();
  EXPECT_TRUE(window.close());
}

// Once the list screen is reached, only the window's own two ways to end may close it. The close
// request returns false, and the window stays visible.
TEST_F(WindowTest, TheWindowManagerCannotCloseTheWindowAfterContinue) {
  WriteTest("a.xml", "Тест", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  Click("Button8");
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
}

// With no row selected, starting does nothing: no message appears and the list is unchanged.
TEST_F(WindowTest, StartTestWithoutASelectionDoesNothing) {
  WriteTest("a.xml", "Тест", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  Click("Button8");
  Click("Button1");
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::List);
  EXPECT_TRUE(messages_.isEmpty());
  EXPECT_EQ(Titles().size(), 1);
}

// With no test the list screen would only be a dead end with the title
// screen's way out gone.
TEST_F(WindowTest, WithoutTestsContinueIsUnavailableAndAbortStaysTheWayOut) {
  // With nothing to list, "Продолжить" is disabled. Neither a click nor Enter leaves the title
  // screen, so abort remains the only way out.
  QuizWindow& window = Open();  // no tests at all
  EXPECT_FALSE(Find("Button8")->isEnabled());
  Click("Button8");
  QTest::keyClick(Focus(), Qt::Key_Return);
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Title);
  EXPECT_TRUE(Find("BitBtn1")->isEnabled());
  Click("BitBtn1");
  EXPECT_FALSE(window.isVisible());
}

// A missing folder gives exactly one message and an empty list.
TEST_F(WindowTest, AMissingTestFolderIsReportedAndTheListIsEmpty) {
  ASSERT_TRUE(QDir(home_.path()).rmdir(kTestFolderName));
  Open();
  EXPECT_TRUE(Titles().isEmpty());
  ASSERT_EQ(messages_.size(), 1);
}

// Both broken files are named together in a single message, whatever their extension. The readable
// files are still listed in file-name order.
TEST_F(WindowTest, UnreadableFilesAreNamedInOneMessageAndEveryReadableTestIsListed) {
  WriteTest("1.xml", "Один", {TypedRecord("Q", "1")});
  WriteBytes("2.xml", "not a data packet");
  WriteTest("3.xml", "Три", {TypedRecord("Q", "1")});
  WriteBytes("4.cds", QByteArray(40, '\xff'));
  Open();
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Один"), QStringLiteral("Три")}));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("2.xml")));
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("4.cds")));
}

// The time limit "десять" is not a number. It is written only after the list was built, so the
// failure shows up when the test is started, not when files are loaded.
TEST_F(WindowTest, ATestThatFailsToOpenIsRefusedWithAMessageAndLeavesTheList) {
  WriteTest("a.xml", "Хороший", {TypedRecord("Q", "1")});
  WriteTest("b.xml", "Сломанный", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  // Broken after the list was built: a test that cannot run is not listed.
  Settings broken;
  broken.timeLimit = QStringLiteral("десять");
  WriteTest("b.xml", "Сломанный", {TypedRecord("Q", "1")}, broken);
  // Row 1 is the broken test. Starting it leaves the list screen on top and the timer off, and the
  // message says the test was removed from the list.
  Start(1);
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::List);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("b.xml")));
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("Тест убран из списка.")));
  EXPECT_EQ(Titles(), QStringList{QStringLiteral("Хороший")});
  EXPECT_FALSE(Find<QTimer>("Timer1")->isActive());
  // After the removal, the good test is row 0 and still starts normally.
  Start(0);
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Question);
}

// Every way through ends where the teacher can see the results: the program
// refuses the window manager's close, so a dead end could only be killed.
TEST_F(WindowTest, WhenNoTestIsLeftToStartTheTableOfTestsTakenShows) {
  // The first test is left unanswered, so it counts as "Незачёт" on the final table.
  WriteTest("a.xml", "Первый", {TypedRecord("Q", "1")});
  WriteTest("b.xml", "Второй", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  Start(0);
  Click("Button3");
  ASSERT_TRUE(Find("Button6")->isEnabled());
  Click("Button6");
  // b.xml is deleted after the list was built. Starting it fails, no test is left, and the window
  // jumps straight to the final screen instead of stranding the student on an empty list.
  ASSERT_TRUE(QFile::remove(QDir(home_.path()).filePath(kTestFolderName + QStringLiteral("/b.xml"))));
  Start(0);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("b.xml")));
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Final);
  EXPECT_FALSE(Find("Button10")->isEnabled());
  auto* finals = Find<QTableWidget>("StringGrid2");
  ASSERT_EQ(finals->rowCount(), 1);
  EXPECT_EQ(Row(finals, 0), (QStringList{"Первый", "Незачёт"}));
}

TEST_F(WindowTest, AfterTheOnlyRunnableTestGoingOnIsUnavailableAndTheTableOfTestsTakenReachable) {
  // A test with a non-numeric time limit is written next to one that runs normally.
  WriteTest("a.xml", "Нельзя начать", {TypedRecord("Q", "1")},
            Settings{QStringLiteral("1"), QStringLiteral("десять"), {}});
  WriteTest("b.xml", "Можно", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  Click("Button8");
  // The runnable test is picked by title, so the test does not depend on whether the other file
  // took a row.
  const QList<QListWidgetItem*> runnable = Find<QListWidget>("ListBox1")->findItems("Можно", Qt::MatchExactly);
  ASSERT_EQ(runnable.size(), 1);
  Find<QListWidget>("ListBox1")->setCurrentItem(runnable.front());
  Click("Button1");
  ASSERT_EQ(window.TopScreen(), QuizWindow::Screen::Question);
  QTest::keyClicks(Focus(), "1");
  Click("Button3");
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Result);
  // The only test that could run has been taken. "Выбрать следующий тест" is disabled, and
  // clicking it leaves the result screen on top; the exit button is the way on.
  EXPECT_FALSE(Find("Button6")->isEnabled());
  Click("Button6");
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Result);
  Click("Button9");
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Final);
  EXPECT_EQ(Row(Find<QTableWidget>("StringGrid2"), 0), (QStringList{"Можно", "Зачёт"}));
}

TEST_F(WindowTest, ATypedAndAnOptionsQuestionAreAskedMarkedAndShownInTheResult) {
  // The typed answer is "0,5", written with a comma. The options question has two correct captions
  // out of three.
  WriteTest("a.xml", "Фильтры",
            {TypedRecord("Чему равен b0?", "0,5"),
             OptionsRecord("Какие полюсы устойчивы?",
                           {"|z| = 0.5 - Правильный", "|z| = 1.5 - Неправильный", "|z| = 0.9 - Правильный"})},
            Settings{QStringLiteral("2"), QStringLiteral("5"), QString()});
  WriteTest("b.xml", "Другой", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  Start(0);
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Question);
  EXPECT_EQ(Find<QLabel>("Label7")->text(), QStringLiteral("Номер вопроса: 1 из 2"));
  // The clock label reads zero until the first tick fills it in, even though the timer is already
  // running.
  EXPECT_EQ(Find<QLabel>("Label8")->text(), QStringLiteral("Время: 00 мин 00 сек"));  // until the first tick
  EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Чему равен b0?"));
  EXPECT_TRUE(Find("Edit5")->isVisible());
  EXPECT_FALSE(Find("ScrollBox1")->isVisible());
  EXPECT_EQ(Focus(), Find("Edit5"));
  // The answer field is tinted cream (255, 251, 240) while a typed question is shown.
  EXPECT_EQ(Find("Edit5")->palette().color(QPalette::Base), QColor(255, 251, 240));
  EXPECT_TRUE(Find<QTimer>("Timer1")->isActive());

  // The answer " 0.5 " has surrounding blanks and a point instead of the comma. The row below
  // still marks it "Верно" and shows it exactly as typed.
  QTest::keyClicks(Focus(), " 0.5 ");
  QTest::keyClick(Focus(), Qt::Key_Return);  // no default button answers
  EXPECT_EQ(Find<QLabel>("Label7")->text(), QStringLiteral("Номер вопроса: 1 из 2"));
  Click("Button3");

  EXPECT_EQ(Find<QLabel>("Label7")->text(), QStringLiteral("Номер вопроса: 2 из 2"));
  EXPECT_FALSE(Find("Edit5")->isVisible());
  EXPECT_TRUE(Find("ScrollBox1")->isVisible());
  // The " - Правильный" suffix is cut from each caption, so the second box reads only "|z| = 1.5".
  EXPECT_EQ(Find<QCheckBox>("CheckBox2")->text(), QStringLiteral("|z| = 1.5"));
  for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3"}) {
    EXPECT_TRUE(Find(box)->isVisible()) << box;
    EXPECT_FALSE(Find<QCheckBox>(box)->isChecked()) << box;
  }
  // Three options fill three of the five boxes; the other two stay hidden.
  EXPECT_FALSE(Find("CheckBox4")->isVisible());
  EXPECT_FALSE(Find("CheckBox5")->isVisible());
  EXPECT_EQ(Focus(), Find("CheckBox1"));  // the focus passed on from the answer field
  // Clicking at (8, 8) hits each check box's indicator near its top-left corner.
  QTest::mouseClick(Find("CheckBox1"), Qt::LeftButton, {}, QPoint(8, 8));
  QTest::mouseClick(Find("CheckBox3"), Qt::LeftButton, {}, QPoint(8, 8));
  Click("Button3");

  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Result);
  EXPECT_FALSE(Find("Panel1")->isVisible());
  EXPECT_FALSE(Find<QTimer>("Timer1")->isActive());
  auto* table = Find<QTableWidget>("StringGrid1");
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(Row(table, 0), (QStringList{"1", " 0.5 ", "0,5", "Верно"}));
  // The given answer joins the ticked captions with ", ". The correct answer joins the correct
  // captions with a bare ",".
  EXPECT_EQ(Row(table, 1), (QStringList{"2", "|z| = 0.5, |z| = 0.9", "|z| = 0.5,|z| = 0.9", "Верно"}));
  auto* result = Find<QLabel>("Label10");
  EXPECT_EQ(result->text(), QStringLiteral("Зачёт. Вы ответили правильно на 2 вопросов из 2."));
  // A pass shows in green (0, 128, 0); a fail shows in red, as the test further on checks.
  EXPECT_EQ(result->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_TRUE(Find<QLabel>("TimeUpLabel")->text().isEmpty());  // the last answer ended the run
  EXPECT_TRUE(Find("Button6")->isEnabled());
}

TEST_F(WindowTest, ACountdownTicksDownAndATimeOutEndsTheRunLikeItsLastAnswer) {
  // Three questions, pass mark 1, time limit "1". Only the first question is answered before time
  // runs out.
  WriteTest("a.xml", "Единственный", {TypedRecord("Q1", "1"), TypedRecord("Q2", "2"), TypedRecord("Q3", "3")},
            Settings{QStringLiteral("1"), QStringLiteral("1"), QString()});
  QuizWindow& window = Open();
  Start(0);
  QTest::keyClicks(Focus(), "1");
  Click("Button3");
  // The tick is called directly instead of waiting for the real timer. After this first tick the
  // label reads 57 seconds.
  window.TickOneSecond();
  EXPECT_EQ(Find<QLabel>("Label8")->text(), QStringLiteral("Время: 00 мин 57 сек"));
  // Ticks 2 to 57 make 57 ticks in all, which leaves 01 on the clock. The 58th tick below reaches
  // 00 and ends the run.
  for (int tick = 2; tick < 58; ++tick) window.TickOneSecond();
  EXPECT_EQ(Find<QLabel>("Label8")->text(), QStringLiteral("Время: 00 мин 01 сек"));
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Question);
  window.TickOneSecond();
  EXPECT_EQ(Find<QLabel>("Label8")->text(), QStringLiteral("Время: 00 мин 00 сек"));
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Result);
  EXPECT_FALSE(Find<QTimer>("Timer1")->isActive());
  auto* table = Find<QTableWidget>("StringGrid1");
  ASSERT_EQ(table->rowCount(), 2);
  // The question on screen when time ran out gets a row with an empty answer marked wrong. The
  // third question was never shown, so it gets no row.
  EXPECT_EQ(Row(table, 1), (QStringList{"2", "", "2", "Неверно"}));
  EXPECT_EQ(Find<QLabel>("TimeUpLabel")->text(), QStringLiteral("Время вышло"));
  EXPECT_TRUE(Find("TimeUpLabel")->isVisible());
  EXPECT_LT(Find("TimeUpLabel")->geometry().bottom(), table->geometry().top());  // a line over the table
  auto* result = Find<QLabel>("Label10");
  // The score counts against all three questions. One right answer still meets pass mark 1, so the
  // run passes.
  EXPECT_EQ(result->text(), QStringLiteral("Зачёт. Вы ответили правильно на 1 вопросов из 3."));
  EXPECT_EQ(result->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_FALSE(Find("Button6")->isEnabled());  // it was the only test
  // The final table gets this run's row as soon as the result shows, before the exit button is
  // pressed.
  EXPECT_EQ(Row(Find<QTableWidget>("StringGrid2"), 0), (QStringList{"Единственный", "Зачёт"}));
}

TEST_F(WindowTest, GoingOnRemovesTheTakenTestEmptiesTheTableAndTheAnswerFieldLosesItsCream) {
  WriteTest("a.xml", "Первый", {TypedRecord("Q", "1")});
  WriteTest("b.xml", "Второй", {TypedRecord("Q", "1")});
  WriteTest("c.xml", "Третий", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  // The middle test is taken with no answer, so its result shows in red.
  Start(1);
  Click("Button3");
  EXPECT_EQ(Find<QLabel>("Label10")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // Going on drops "Второй" from the list, clears the selection and empties the result table. The
  // answer field's cream tint goes back to the application's base colour.
  Click("Button6");
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::List);
  EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Первый"), QStringLiteral("Третий")}));
  EXPECT_TRUE(Find<QListWidget>("ListBox1")->selectedItems().isEmpty());
  EXPECT_EQ(Find<QTableWidget>("StringGrid1")->rowCount(), 0);
  auto* finals = Find<QTableWidget>("StringGrid2");
  ASSERT_EQ(finals->rowCount(), 2);
  EXPECT_EQ(Row(finals, 0), (QStringList{"Второй", "Незачёт"}));
  // The final table keeps a blank second row, which the next taken test fills in.
  EXPECT_EQ(Row(finals, 1), (QStringList{"", ""}));
  EXPECT_EQ(Find("Edit5")->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));

  // The remaining entries still open their own files.
  Start(1);
  EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Q"));
  Click("Button3");
  EXPECT_EQ(Row(finals, 1), (QStringList{"Третий", "Незачёт"}));
}

TEST_F(WindowTest, AfterTheLastTestOnlyTheExitLeadsOnToTheFinalTableOfAllTestsTaken) {
  WriteTest("a.xml", "Первый", {TypedRecord("Q", "1")});
  WriteTest("b.xml", "Второй", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  Start(0);
  QTest::keyClicks(Focus(), "1");
  Click("Button3");
  Click("Button6");
  Start(0);
  Click("Button3");
  // No test is left, so going on is disabled and only "Выход из программы" (Button9) leads to the
  // final screen.
  EXPECT_FALSE(Find("Button6")->isEnabled());
  Click("Button9");
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Final);
  // The result panel stays visible beneath the final screen, which is placed over it.
  EXPECT_TRUE(Find("Panel2")->isVisible());  // the final screen lies over the result screen
  EXPECT_FALSE(Find("Button10")->isEnabled());
  auto* finals = Find<QTableWidget>("StringGrid2");
  ASSERT_EQ(finals->rowCount(), 2);
  EXPECT_EQ(Row(finals, 0), (QStringList{"Первый", "Зачёт"}));
  EXPECT_EQ(Row(finals, 1), (QStringList{"Второй", "Незачёт"}));
  // The final screen also refuses the window manager, so only the teacher's code ends the program.
  EXPECT_FALSE(window.close());
}

TEST_F(WindowTest, ControlsUnderTheScreenOnTopDoNothing) {
  WriteTest("a.xml", "Первый", {TypedRecord("Q1", "1"), TypedRecord("Q2", "2")});
  WriteTest("b.xml", "Второй", {TypedRecord("Q", "1")});
  QuizWindow& window = Open();
  Start(0);
  // "Начать тест" lies under the question screen but can still take the
  // keyboard focus.
  Find<QListWidget>("ListBox1")->setCurrentRow(1);
  // click() presses the button without a mouse, the same way a keyboard press on the covered
  // button would. The question on screen must stay Q1, and the second test must not start.
  Find<QPushButton>("Button1")->click();
  EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Q1"));
  Click("Button3");
  Click("Button3");
  Click("Button9");
  // "Выбрать следующий тест" lies under the final screen. Pressing it must neither bring back the
  // list nor remove the taken test.
  Find<QPushButton>("Button6")->click();
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Final);
  EXPECT_EQ(Titles().size(), 2);
  // Only the one taken test has a row on the final table.
  EXPECT_EQ(Find<QTableWidget>("StringGrid2")->rowCount(), 1);
}

// Qt's own menus would show English to the student.
TEST_F(WindowTest, TheEditAndScrollBarMenusAreRussian) {
  WriteTest("a.xml", "Тест", {TypedRecord("Q", "1")});
  Open();
  Start(0);
  auto* memo = Find<QPlainTextEdit>("Memo1");
  // The code field belongs to the final screen, yet it already has a context menu while the
  // question screen is shown.
  const std::pair<const char*, QWidget*> targets[] = {{"Edit5", Find("Edit5")},
                                                      {"Memo1", memo->viewport()},
                                                      {"MaskEdit1", Find("MaskEdit1")},
                                                      {"Memo1's scroll bar", memo->verticalScrollBar()}};
  for (const auto& [name, target] : targets) {
    // Each control's menu must offer at least two entries, and none of their texts may contain a
    // Latin letter.
    const QStringList texts = platform::ContextMenuTexts(target);
    EXPECT_GE(texts.size(), 2) << name;
    for (const QString& text : texts) {
      EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << name << ": " << text.toStdString();
    }
  }
}

// Takes one test with no answer and exits to the final screen. It keeps the code field and the
// finish button for the tests below.
class FinalScreenTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteTest("a.xml", "Первый", {TypedRecord("Q", "1")});
    Open();
    Start(0);
    Click("Button3");
    Click("Button9");
    code_ = Find<QLineEdit>("MaskEdit1");
    finish_ = Find<QPushButton>("Button10");
  }

  // Mouse focus is how a student reaches the field. Entering it this way must switch on masking
  // and clear the field.
  void EnterCodeField() {
    code_->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(Focus(), code_);
  }

  QLineEdit* code_ = nullptr;
  QPushButton* finish_ = nullptr;
};

TEST_F(FinalScreenTest, TheCodeFieldMasksAndEmptiesOnEnteringAndUnmasksAndEmptiesOnLeaving) {
  // The text left over from before must not survive entering the field.
  code_->setText(QStringLiteral("left over"));
  EnterCodeField();
  EXPECT_EQ(code_->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(code_->text().isEmpty());
  QTest::keyClicks(code_, "12ab");
  EXPECT_EQ(code_->displayText(), QStringLiteral("****"));
  // Moving the focus to the table leaves the field. The field unmasks and empties, so no typed
  // code stays behind to be read.
  Find("StringGrid2")->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(code_->echoMode(), QLineEdit::Normal);
  EXPECT_TRUE(code_->text().isEmpty());
}

// Each parameter differs from the code that enables the button in one respect: a missing digit, a
// blank or missing dash, a letter instead of a digit, a leading blank, or underscores. None of
// them may enable the button, and Enter must not end the program.
class WrongCodeTest : public FinalScreenTest, public testing::WithParamInterface<const char*> {};

TEST_P(WrongCodeTest, LeavesTheFinishButtonDisabled) {
  EnterCodeField();
  QTest::keyClicks(code_, GetParam());
  EXPECT_FALSE(finish_->isEnabled());
  // Enter in the code field does nothing while the button is disabled.
  QTest::keyClick(code_, Qt::Key_Return);
  EXPECT_TRUE(window_->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Codes, WrongCodeTest,
                         testing::Values("1847-53-90", "1847 53-905", "184753-905", "1847-53-9O5", " 1847-53-905",
                                         "1847_53_905"));

TEST_F(FinalScreenTest, TheCodeEnablesTheFinishButtonAndEnterInTheCodeFieldEndsTheProgram) {
  EnterCodeField();
  // These tests run with no codes file in force, so the built-in code applies.
  QTest::keyClicks(code_, "1847-53-905");
  EXPECT_TRUE(finish_->isEnabled());
  EXPECT_TRUE(window_->isVisible());
  // Once the button is enabled, Enter in the code field ends the program.
  QTest::keyClick(code_, Qt::Key_Return);
  EXPECT_FALSE(window_->isVisible());
}

// Leaving the field empties it, but the button it enabled stays enabled.
TEST_F(FinalScreenTest, LeavingTheCodeFieldKeepsTheButtonEnabledAndMovingTheFocusOntoItEndsTheProgram) {
  EnterCodeField();
  QTest::keyClicks(code_, "1847-53-905");
  Find("StringGrid2")->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(code_->text().isEmpty());
  EXPECT_TRUE(finish_->isEnabled());
  EXPECT_TRUE(window_->isVisible());
  // Backtab from the table moves the focus back onto the finish button. Receiving the focus that
  // way ends the program without a press.
  QTest::keyClick(Focus(), Qt::Key_Backtab);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(FinalScreenTest, TypingTheCodeAgainWhileTheButtonIsEnabledEndsTheProgramAtOnce) {
  EnterCodeField();
  QTest::keyClicks(code_, "1847-53-905");
  // Deleting the last character does not end the program, even though the button stays enabled.
  QTest::keyClick(code_, Qt::Key_Backspace);
  EXPECT_TRUE(window_->isVisible());
  // Typing it back makes the field match the code again. With the button already enabled, this
  // ends the program at once.
  QTest::keyClicks(code_, "5");
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(FinalScreenTest, TheFinishButtonEndsTheProgramWhenPressed) {
  EnterCodeField();
  QTest::keyClicks(code_, "1847-53-905");
  Click("Button10");
  EXPECT_FALSE(window_->isVisible());
}

// An institution's codes file replaces the finish code only when root owns
// it and no one else may write it.
struct FinishCodesFile {
  const char* name;
  mode_t mode;
  uid_t owner;
  const char* enablesWith;
  const char* leavesDisabledWith;
};

class FinishCodesFileTest : public WindowTest, public testing::WithParamInterface<FinishCodesFile> {};

TEST_P(FinishCodesFileTest, SetsTheCodeOnlyWhenRootAloneMayWriteIt) {
  // Making files owned by other users needs root, so the test is skipped without it.
  if (!platform::test::CanMakeCodesFiles()) GTEST_SKIP() << "needs root to make files of other owners";
  const FinishCodesFile& row = GetParam();
  // The codes file holds one line that sets the finish code key to "31-41-59".
  platform::test::ScopedCodesFile file(platform::test::CodesLine(platform::kFinishCodeKey, u"31-41-59"), row.mode,
                                       row.owner);
  ASSERT_TRUE(file.made());
  WriteTest("a.xml", "Первый", {TypedRecord("Q", "1")});
  Open();
  Start(0);
  Click("Button3");
  Click("Button9");
  auto* code = Find<QLineEdit>("MaskEdit1");
  code->setFocus(Qt::MouseFocusReason);
  // The code that should not work is typed first and must leave the button disabled.
  QTest::keyClicks(code, row.leavesDisabledWith);
  EXPECT_FALSE(Find("Button10")->isEnabled());
  // The field is cleared before the code that should work is typed.
  code->clear();
  QTest::keyClicks(code, row.enablesWith);
  EXPECT_TRUE(Find("Button10")->isEnabled());
}

// A root-owned file with mode 0644 replaces the built-in code. A file owned by uid 1000, or one
// that is group-writable, is ignored, and the built-in code stays.
INSTANTIATE_TEST_SUITE_P(Table, FinishCodesFileTest,
                         testing::Values(FinishCodesFile{"RootOwned", 0644, 0, "31-41-59", "1847-53-905"},
                                         FinishCodesFile{"OwnedByAStudent", 0644, 1000, "1847-53-905", "31-41-59"},
                                         FinishCodesFile{"GroupWritable", 0664, 0, "1847-53-905", "31-41-59"}),
                         [](const testing::TestParamInfo<FinishCodesFile>& info) {
                           // The row's name becomes the suffix of the test's name.
                           return std::string(info.param.name);
                         });

TEST_F(WindowTest, AnOptionsQuestionOfSevenLinesShowsFiveAndCountsEveryCorrectCaption) {
  // Seven options with correct captions at 2, 6 and 7, but only five boxes exist.
  WriteTest("a.xml", "Много вариантов",
            {OptionsRecord("Q", {"1", "2 - Правильный", "3", "4", "5", "6 - Правильный", "7 - Правильный"})});
  Open();
  Start(0);
  for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"}) {
    EXPECT_TRUE(Find(box)->isVisible()) << box;
  }
  QTest::mouseClick(Find("CheckBox2"), Qt::LeftButton, {}, QPoint(8, 8));
  Click("Button3");
  // Options 6 and 7 have no box, yet the correct column names all three. With only "2" ticked, the
  // row still reads "Верно".
  EXPECT_EQ(Row(Find<QTableWidget>("StringGrid1"), 0), (QStringList{"1", "2", "2,6,7", "Верно"}));
}

TEST_F(WindowTest, ATypedQuestionWithoutAnswerLinesIsAskedAndMarkedWrong) {
  // A typed record with empty answer lines, pass mark 0 and time limit 0.
  WriteTest("a.xml", "Без ответа", {TestRecord{QStringLiteral("Q"), QString(), kTypedKindText}},
            Settings{QStringLiteral("0"), QStringLiteral("0"), QString()});
  QuizWindow& window = Open();
  Start(0);
  // A time limit of 0 starts no countdown.
  EXPECT_FALSE(Find<QTimer>("Timer1")->isActive());  // no time limit
  Click("Button3");
  EXPECT_EQ(window.TopScreen(), QuizWindow::Screen::Result);
  // An empty answer against empty answer lines is marked wrong, not right.
  EXPECT_EQ(Row(Find<QTableWidget>("StringGrid1"), 0), (QStringList{"1", "", "", "Неверно"}));
}

TEST_F(WindowTest, AQuestionOfUnknownKindLeavesTheAnswerAreaOfThePreviousQuestionAndIsMarkedWrong) {
  WriteTest("a.xml", "Смешанный",
            {OptionsRecord("Q1", {"A - Правильный", "B"}),
             TestRecord{QStringLiteral("Q2"), QStringLiteral("A - Правильный"), QStringLiteral("Иное")}});
  Open();
  Start(0);
  QTest::mouseClick(Find("CheckBox1"), Qt::LeftButton, {}, QPoint(8, 8));
  Click("Button3");
  EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Q2"));
  // The check boxes of Q1 stay visible, with the first one still ticked, but this answer is not
  // counted.
  EXPECT_TRUE(Find("ScrollBox1")->isVisible());
  EXPECT_TRUE(Find<QCheckBox>("CheckBox1")->isChecked());
  Click("Button3");
  // The unknown question gets empty given and correct cells and is marked wrong.
  EXPECT_EQ(Row(Find<QTableWidget>("StringGrid1"), 1), (QStringList{"2", "", "", "Неверно"}));
}

// ------------------------------------------------- the answer meant

// An options question answered with the mouse leaves the focus on
// "Ответить"; typed there, a leading blank would answer the typed question
// that follows, empty, and the digits would go into the next one.
TEST_F(WindowTest, TheAnswerFieldHasTheFocusWheneverATypedQuestionIsShown) {
  // Options questions and typed questions alternate. The options questions are answered first with
  // the mouse and later from the keyboard.
  WriteTest("a.xml", "Смешанный",
            {OptionsRecord("Q1", {"A - Правильный", "B"}), TypedRecord("Q2", "2"),
             OptionsRecord("Q3", {"A", "B - Правильный"}), OptionsRecord("Q4", {"A - Правильный", "B"}),
             TypedRecord("Q5", "5")});
  QuizWindow& window = Open();
  Start(0);
  QTest::mouseClick(Find("CheckBox1"), Qt::LeftButton, {}, QPoint(8, 8));
  Click("Button3");
  EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Q2"));
  EXPECT_EQ(Focus(), Find("Edit5"));
  QTest::keyClicks(Focus(), " 2 ");
  // Enter in the answer field does not answer, so Button3 must be clicked.
  QTest::keyClick(Focus(), Qt::Key_Return);  // no default button answers
  Click("Button3");
  // Answered from the keyboard this time: Tab to "Ответить" and Space.
  QTest::mouseClick(Find("CheckBox2"), Qt::LeftButton, {}, QPoint(8, 8));
  // The focus is put on "Ответить" as Tab would put it there, so Space presses the button.
  Find("Button3")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Focus(), Qt::Key_Space);
  EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Q4"));
  QTest::mouseClick(Find("CheckBox1"), Qt::LeftButton, {}, QPoint(8, 8));
  Find("Button3")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Focus(), Qt::Key_Space);
  EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Q5"));
  // After a keyboard answer too, the focus moves into the answer field for the typed question.
  EXPECT_EQ(Focus(), Find("Edit5"));
  QTest::keyClicks(Focus(), " 5");
  Click("Button3");
  ASSERT_EQ(window.TopScreen(), QuizWindow::Screen::Result);
  auto* table = Find<QTableWidget>("StringGrid1");
  // The blanks typed around the answer are kept in the table, and the answer still counts as
  // right.
  EXPECT_EQ(Row(table, 1), (QStringList{"2", " 2 ", "2", "Верно"}));
  EXPECT_EQ(Row(table, 4), (QStringList{"5", " 5", "5", "Верно"}));
  EXPECT_EQ(Find<QLabel>("Label10")->text(), QStringLiteral("Зачёт. Вы ответили правильно на 5 вопросов из 5."));
}

// How "Ответить" is pressed: the mouse, or Space or Enter with the focus on it.
enum class PressWay { Mouse, Space, Enter };

// The case's name labels the test, and operator<< prints it when a check fails.
struct PressCase {
  const char* name;
  PressWay way;
  friend std::ostream& operator<<(std::ostream& out, const PressCase& c) { return out << c.name; }
};

// Presses at given times of the input events' clock, as the desktop reports
// them: a double click is two presses within its double-click interval.
class SameClickTest : public WindowTest, public testing::WithParamInterface<PressCase> {
 protected:
  // Three option questions; the last one ends the run.
  void StartThreeOptionQuestions() {
    // The three options questions from OptionsRecords(3), plus a second test so that "Выбрать
    // следующий тест" stays enabled on the result screen.
    WriteTest("a.xml", "Варианты", OptionsRecords(3));
    WriteTest("b.xml", "Другой", {TypedRecord("Q", "1")});
    Open();
    Start(0);
    // Within "Ответить" and over "Выбрать следующий тест" of the result screen.
    answerPoint_ = Find("Button3")->geometry().topLeft() + QPoint(20, 17) + Find("Panel1")->pos();
    Find("Button3")->setFocus(Qt::TabFocusReason);
  }

  // One press and its release, 60 ms later, where the pointer or the focus is.
  void PressAt(ulong time, bool doubleClickEvent = false) {
    // The events are built and sent directly, so their timestamps are the ones given rather than
    // the real clock.
    if (GetParam().way == PressWay::Mouse) {
      // The target is whichever widget lies under the point at this moment. After the last answer
      // that is a button of the result screen, not Button3.
      QWidget* target = window_->childAt(answerPoint_);
      ASSERT_NE(target, nullptr);
      const QPointF local = target->mapFrom(window_.get(), answerPoint_);
      const QPointF global = window_->mapToGlobal(answerPoint_);
      QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
      press.setTimestamp(time);
      QApplication::sendEvent(target, &press);
      // The desktop follows the second press of a double click with a MouseButtonDblClick event,
      // and this imitates that.
      if (doubleClickEvent) {
        QMouseEvent again(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, {});
        again.setTimestamp(time);
        QApplication::sendEvent(target, &again);
      }
      QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
      release.setTimestamp(time + 60);
      QApplication::sendEvent(target, &release);
    } else {
      const int key = GetParam().way == PressWay::Space ? Qt::Key_Space : Qt::Key_Return;
      const QString text = GetParam().way == PressWay::Space ? QStringLiteral(" ") : QStringLiteral("\r");
      // Key presses go to the focus widget, which is "Ответить" when the press is meant as an
      // answer.
      QWidget* target = Focus();
      ASSERT_NE(target, nullptr);
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
      press.setTimestamp(time);
      QApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
      release.setTimestamp(time + 60);
      QApplication::sendEvent(target, &release);
    }
    // Processing the pending events lets the window finish any screen change before the next press
    // arrives.
    QApplication::processEvents();
  }

  // A double click: the second press a third of the interval after the first.
  void DoubleClickAt(ulong time) {
    PressAt(time);
    // For example, with a 400 ms interval the second press comes 133 ms after the first, well
    // inside the interval.
    PressAt(time + ulong(Interval() / 3), true);
  }

  // The desktop's own double-click interval, which is the bound the window groups presses by.
  static int Interval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

  QString Label() { return Find<QLabel>("Label7")->text(); }

  QPoint answerPoint_;
};

TEST_P(SameClickTest, ADoubleClickAnswersOneQuestionAndAClickAfterTheIntervalTheNext) {
  StartThreeOptionQuestions();
  ASSERT_GT(Interval(), 100);
  QTest::mouseClick(Find("CheckBox1"), Qt::LeftButton, {}, QPoint(8, 8));
  Find("Button3")->setFocus(Qt::TabFocusReason);
  const ulong start = 1'000'000;
  // Both presses of the double click answer only the first question.
  DoubleClickAt(start);
  EXPECT_EQ(Label(), QStringLiteral("Номер вопроса: 2 из 3"));
  // One interval after the second press of the double click.
  QTest::mouseClick(Find("CheckBox1"), Qt::LeftButton, {}, QPoint(8, 8));
  Find("Button3")->setFocus(Qt::TabFocusReason);
  // With a 400 ms interval this press comes at start + 133 + 400, which is past the window and
  // counts as a new click.
  PressAt(start + ulong(Interval() / 3) + ulong(Interval()));
  EXPECT_EQ(Label(), QStringLiteral("Номер вопроса: 3 из 3"));
}

// The last answer brings up the result screen, whose buttons lie where
// "Ответить" was: the second press of the double click presses none of them.
TEST_P(SameClickTest, ADoubleClickOnTheLastAnswerLeavesTheResultShowing) {
  StartThreeOptionQuestions();
  // This start is far from the previous case's times, so the two runs cannot overlap.
  const ulong start = 2'000'000;
  for (int question = 0; question < 2; ++question) {
    QTest::mouseClick(Find("CheckBox1"), Qt::LeftButton, {}, QPoint(8, 8));
    Find("Button3")->setFocus(Qt::TabFocusReason);
    // The presses are 10,000 ms apart, far beyond any double-click interval, so each one answers
    // one question.
    PressAt(start + ulong(question) * 10'000);
  }
  QTest::mouseClick(Find("CheckBox1"), Qt::LeftButton, {}, QPoint(8, 8));
  Find("Button3")->setFocus(Qt::TabFocusReason);
  // The first press answers the last question and brings up the result screen. The second press
  // falls on that screen's buttons and must be dropped.
  DoubleClickAt(start + 20'000);
  EXPECT_EQ(window_->TopScreen(), QuizWindow::Screen::Result);
  ASSERT_EQ(Find<QTableWidget>("StringGrid1")->rowCount(), 3);
  EXPECT_EQ(Find<QLabel>("Label10")->text(), QStringLiteral("Зачёт. Вы ответили правильно на 3 вопросов из 3."));
  EXPECT_EQ(Titles().size(), 2);  // "Выбрать следующий тест" was not pressed
}

INSTANTIATE_TEST_SUITE_P(Ways, SameClickTest,
                         testing::Values(PressCase{"mouse", PressWay::Mouse}, PressCase{"space", PressWay::Space},
                                         PressCase{"enter", PressWay::Enter}),
                         [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ long texts

// A megabyte without a blank would take Qt minutes to lay out: the screens
// show a bounded beginning with breaks, and marking still reads the whole.
TEST_F(WindowTest, AMegabyteWordInAQuestionAndAnOptionShowsItsBeginningAndIsMarkedOnTheWhole) {
  // One word of 1,048,576 letters, with no blank in it.
  const QString word(1024 * 1024, u'x');
  WriteTest("a.xml", "Длинный", {OptionsRecord(word, {word + QStringLiteral(" - Правильный"), QStringLiteral("B")})});
  Open();
  Start(0);
  const QString shown = Find<QPlainTextEdit>("Memo1")->toPlainText();
  // The shown text is bounded by its limit, plus one break per unbroken run, plus 64 characters of
  // slack.
  EXPECT_LE(shown.size(), kMostShownQuestion + kMostShownQuestion / kLongestUnbrokenRun + 64);
  // Each run of kLongestUnbrokenRun letters is followed by a zero-width space (U+200B), where the
  // layout may wrap.
  EXPECT_TRUE(shown.startsWith(QString(kLongestUnbrokenRun, u'x') + QChar(0x200B)));
  // The shown text ends by naming the full length: 1024 × 1024 = 1048576.
  EXPECT_TRUE(shown.endsWith(QStringLiteral("из 1048576]"))) << shown.right(40).toStdString();
  EXPECT_LE(Find<QCheckBox>("CheckBox1")->text().size(), kMostShownLine + kMostShownLine / kLongestUnbrokenRun + 64);
  QTest::mouseClick(Find("CheckBox1"), Qt::LeftButton, {}, QPoint(8, 8));
  // The ticked caption is shortened on screen, but marking matches it against the whole correct
  // caption.
  Click("Button3");
  const QStringList row = Row(Find<QTableWidget>("StringGrid1"), 0);
  EXPECT_EQ(row[3], QStringLiteral("Верно"));
  // The given and correct cells are shortened too.
  for (const int column : {1, 2}) EXPECT_LE(row[column].size(), kMostShownLine + 64) << column;
}

TEST_F(WindowTest, ALongTypedAnswerIsComparedWhole) {
  // An answer of 1500 sevens.
  const QString answer = QString(1500, u'7');
  WriteTest("a.xml", "Длинный ответ", {TypedRecord(QStringLiteral("Q"), answer)});
  Open();
  Start(0);
  Find<QLineEdit>("Edit5")->setText(answer.left(1499) + u'8');  // differs only past what the table shows
  Click("Button3");
  // The comparison covers all 1500 characters, so a difference in the last one makes the answer
  // wrong.
  EXPECT_EQ(Row(Find<QTableWidget>("StringGrid1"), 0)[3], QStringLiteral("Неверно"));
}

// A megabyte of letters as the pass mark: the test is refused at start in a
// message that quotes only its beginning.
TEST_F(WindowTest, AHugeNonNumericSettingIsQuotedShortInTheRefusal) {
  // A pass mark of 1,048,576 letters. The file is refused while the list is built, so it is never
  // listed.
  WriteTest("a.xml", "Огромный балл", {TypedRecord("Q", "1")}, Settings{QString(1024 * 1024, u'x'), "10", ""});
  Open();
  EXPECT_TRUE(Titles().isEmpty());
  ASSERT_EQ(messages_.size(), 1);
  // The single message stays under 400 characters even though the setting is a megabyte.
  EXPECT_LT(messages_[0].size(), 400) << messages_[0].left(400).toStdString();
  // The quote shows only the first kLongestQuoted letters, followed by an ellipsis and the closing
  // quotation mark.
  EXPECT_TRUE(messages_[0].contains(QString(kLongestQuoted, u'x') + QStringLiteral("…»")));
}

}  // namespace
}  // namespace quiz
