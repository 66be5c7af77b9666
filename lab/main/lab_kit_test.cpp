// SPDX-License-Identifier: GPL-3.0-or-later
// The assembled kit on a real X display, the way a brigade works through it:
// register, move the cross, apply, look at two charts, start the test
// program from the menu, meet the exit guard, end the work in the report.
#include "lab/main/lab_program_fixture.h"
#include "platform/program_captions.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QWindow>

#include <sys/types.h>
#include <csignal>
#include <optional>

namespace lab {
namespace {

using namespace lab::test_support;

const QString kTestsCaption = platform::TestProgramCaption();

// Ends every process started from `program`: the test program has no handle
// kept by anyone, and only its teacher's code would close it otherwise.
int KillProcessesOf(const QString& program) {
  int killed = 0;
  const QString target = QFileInfo(program).canonicalFilePath();
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool numeric = false;
    const int pid = entry.toInt(&numeric);
    if (!numeric) continue;
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == target && ::kill(pid, SIGKILL) == 0)
      ++killed;
  }
  return killed;
}

class LabKit : public LabProgram {
 protected:
  void SetUp() override {
    kit = QStringLiteral(KVARTO_KIT_DIR);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    if (!QFileInfo(kit.filePath(QStringLiteral("KvartoTests"))).isExecutable())
      GTEST_SKIP() << "the kit is not assembled at " << kit.path().toStdString();
    previous = QDir::currentPath();
    QDir::setCurrent(kit.path());  // the programs find everything from here
    LabProgram::SetUp();
    // The real shell and the real window list.
    realShell.emplace(platform::ShellHook{});
    realWindows.emplace(platform::TopLevelWindowFinder{});
  }
  void TearDown() override {
    if (!previous.isEmpty()) {
      KillProcessesOf(kit.filePath(QStringLiteral("KvartoTests")));
      LabProgram::TearDown();
      QDir::setCurrent(previous);
    }
  }
  QAction* Item(const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }

  QDir kit;
  QString previous;
  std::optional<platform::ScopedShellHook> realShell;
  std::optional<platform::ScopedTopLevelWindowFinder> realWindows;
};

TEST_F(LabKit, ABrigadeWorksTestsAndEndsTheWork) {
  // The help comes up at registration with the kit's own document.
  QString helpText;
  int helpScrolledTo = -1;
  QTimer::singleShot(0, [&helpText, &helpScrolledTo] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      auto* view = Find<QTextEdit>(modal, "RichEdit1");
      helpText = view->toPlainText();
      helpScrolledTo = view->verticalScrollBar()->value();
      modal->close();
    }
  });
  ChooseCount(1);
  Type(Find<QLineEdit>(togin, "Edit1"), QStringLiteral("Сидоров"));
  Type(Find<QLineEdit>(togin, "Edit4"), QStringLiteral("ОЛМ-21"));
  Find<QToolButton>(togin, "SpeedButton1")->click();
  EXPECT_FALSE(helpText.contains(QStringLiteral("не найден")));
  EXPECT_GT(helpText.size(), 500);
  EXPECT_EQ(helpScrolledTo, 0) << "the help opens at its top";

  for (int i = 0; i < 3; ++i) Key(Qt::Key_End);
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.30000"));
  Apply();
  Key(Qt::Key_F4);
  Key(Qt::Key_F6);

  // The test program starts beside us; while its window is up, Выход is refused.
  Item("N2")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([] { return platform::TopLevelWindowExists(kTestsCaption); }, 15000))
      << "the test program's window never came up";
  Item("N6")->trigger();
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(main->isVisible());

  // The report, opened with the code, ends the work.
  QTimer::singleShot(0, [] {
    QWidget* report = QApplication::activeModalWidget();
    if (!report) return;
    QTest::keyClicks(Find<QLineEdit>(report, "Edit4"), QStringLiteral("9163"));
    EXPECT_EQ(Find<QLineEdit>(report, "LabeledEdit10")->text(), QStringLiteral("1"));
    Find<QPushButton>(report, "Button1")->click();
  });
  Item("C1")->trigger();

  EXPECT_EQ(Counters().ACombinations, 1);
  EXPECT_EQ(Counters().BCombinations, 1);
  EXPECT_EQ(Counters().AmplitudeViews, 1);
  EXPECT_EQ(Counters().PhaseViews, 0);
  EXPECT_EQ(Counters().ImpulseViews, 1);
  EXPECT_EQ(Counters().StepViews, 0);
  for (const char* name : {"N2", "N3", "N4", "C1"}) EXPECT_FALSE(Item(name)->isEnabled()) << name;
  for (const char* name : {"N10", "N7", "N9", "N6"}) EXPECT_TRUE(Item(name)->isEnabled()) << name;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Pages()->TabVisible(i)) << i;
  EXPECT_TRUE(Registration().BrigadeNames.isEmpty());

  // Once the test program has gone, Выход asks and the program ends.
  EXPECT_GE(KillProcessesOf(kit.filePath(QStringLiteral("KvartoTests"))), 1);
  ASSERT_TRUE(QTest::qWaitFor([] { return !platform::TopLevelWindowExists(kTestsCaption); }, 10000));
  answer = true;
  Item("N6")->trigger();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_FALSE(main->isVisible());
  EXPECT_FALSE(togin->isVisible());
}

// Counts the window's activations.
class ActivationCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) ++count;
    return false;
  }
};

TEST_F(LabProgram, AClickOnTheMainWindowLeavesTheKeysWithTheAboutPicture) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
  Register();
  main->findChild<QAction*>(QStringLiteral("N9"))->trigger();
  QWidget* about = TopLevel("TFormAbout");
  ASSERT_TRUE(QTest::qWaitForWindowActive(about));
  // The window system makes a clicked window the active one, modal child or not.
  ActivationCounter activations;
  main->installEventFilter(&activations);
  main->windowHandle()->requestActivate();
  ASSERT_TRUE(QTest::qWaitFor([&activations] { return activations.count > 0; }));
  EXPECT_TRUE(QTest::qWaitFor([about] { return QGuiApplication::focusWindow() == about->windowHandle(); }));
  QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Space);
  EXPECT_FALSE(about->isVisible());
  main->removeEventFilter(&activations);
}

}  // namespace
}  // namespace lab
