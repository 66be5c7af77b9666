// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu and what hangs off it: the documents, the test
// program and the exit guard, the about window, the scheme and the report
// with the end of the work.
#include "lab/main/lab_program_fixture.h"
#include "platform/program_captions.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

#include <functional>

namespace lab {
namespace {

using namespace lab::test_support;

// Adds lookups of menu actions and the about window, plus a way to act inside the modal report
// while it is up.
class LabMenu : public LabProgram {
 protected:
  QAction* Item(const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }
  // The about window is found among the top-level widgets by its object name.
  QWidget* About() { return TopLevel("TFormAbout"); }

  // Opens the report and lets `inside` act on it while it is up.
  void WithReport(const std::function<void(QDialog*)>& inside) {
    // The report is modal, so trigger() does not return until it closes. The zero timer queued
    // beforehand runs inside the report's own event loop once it is up. A failed ASSERT here
    // returns only from the lambda.
    QTimer::singleShot(0, [inside] {
      auto* report = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(report, nullptr);
      ASSERT_EQ(report->objectName(), QStringLiteral("TForm5"));
      inside(report);
      // If `inside` left the report open, closing it lets trigger() return and the test go on.
      if (report->isVisible()) report->close();
    });
    Item("C1")->trigger();
  }
  // Unlock types the access code into the report's code field.
  static void Unlock(QDialog* report) { QTest::keyClicks(Find<QLineEdit>(report, "Edit4"), QStringLiteral("9163")); }
  // EndWork unlocks the report and then presses Button1, which the later tests show ends the work.
  static void EndWork(QDialog* report) {
    Unlock(report);
    Find<QPushButton>(report, "Button1")->click();
  }
};

// --- The menu itself ---------------------------------------------------------

TEST_F(LabMenu, HasItsItemsInOrderWithTheirShortcuts) {
  struct Entry {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
  };
  // The seven top-level items in menu order; an empty {} means the item has no shortcut.
  const Entry top[] = {{"N10", "О работе с программой", Qt::Key_F2},
                       {"N3", "Схема", {}},
                       {"N4", "Лабораторное задание", {}},
                       {"N2", "Тест", {}},
                       {"C1", "Отчет", {}},
                       {"N5", "Справка", {}},
                       {"N6", "Выход", Qt::Key_F8}};
  auto* menu = Find<QMenuBar>(main, "MainMenu1");
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(actions[i]->objectName(), QLatin1String(top[i].name));
    EXPECT_EQ(actions[i]->text(), QString::fromUtf8(top[i].caption));
    EXPECT_EQ(actions[i]->shortcut(), top[i].shortcut) << top[i].name;
    EXPECT_TRUE(actions[i]->isEnabled()) << top[i].name;
  }
  // Справка, at index 5, is the one item that holds a submenu, with two entries.
  QMenu* help = actions[5]->menu();
  ASSERT_NE(help, nullptr);
  ASSERT_EQ(help->actions().size(), 2);
  EXPECT_EQ(help->actions()[0], Item("N7"));
  EXPECT_EQ(Item("N7")->text(), QStringLiteral("Справка HTML"));
  EXPECT_EQ(Item("N7")->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(help->actions()[1], Item("N9"));
  EXPECT_EQ(Item("N9")->text(), QStringLiteral("О программе..."));
  EXPECT_EQ(Item("N9")->shortcut(), QKeySequence(Qt::Key_F9));
  // The client area keeps its size under the menu.
  EXPECT_EQ(Find(main, "ClientArea")->size(), QSize(792, 525));
  // The client area begins right at the bottom of the menu bar.
  EXPECT_EQ(Find(main, "ClientArea")->y(), menu->height());
}

// Each key is checked by its effect. F1 makes one shell call to the guide, F8 asks the exit
// question once (declined), F2 opens TForm8 modally and the timer catches it, and F9 shows the
// about window, which Space closes.
TEST_F(LabMenu, TheShortcutsReachTheirItems) {
  Register();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  QTest::keyClick(main, Qt::Key_F1);
  ASSERT_EQ(shellCalls.size(), 1u);
  EXPECT_TRUE(shellCalls[0].path.endsWith(QStringLiteral("/МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm")));
  answer = false;
  QTest::keyClick(main, Qt::Key_F8);
  EXPECT_EQ(questions.size(), 1u);
  bool helpShown = false;
  QTimer::singleShot(0, [&helpShown] {
    QWidget* modal = QApplication::activeModalWidget();
    helpShown = modal && modal->objectName() == QLatin1String("TForm8");
    if (modal) modal->close();
  });
  QTest::keyClick(main, Qt::Key_F2);
  EXPECT_TRUE(helpShown);
  // Activation is requested again because the modal help took it away.
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  QTest::keyClick(main, Qt::Key_F9);
  EXPECT_TRUE(About()->isVisible());
  QTest::keyClick(About(), Qt::Key_Space);
}

// --- Documents and the test program ----------------------------------------

TEST_F(LabMenu, TheDocumentsOpenByTheirNamesInTheCurrentFolder) {
  // No registration first: the documents open from the start.
  Item("N4")->trigger();
  Item("N7")->trigger();
  ASSERT_EQ(shellCalls.size(), 2u);
  EXPECT_EQ(shellCalls[0].verb, platform::ShellVerb::OpenDocument);
  // Document paths are resolved in the current folder, not the program's own.
  EXPECT_EQ(shellCalls[0].path, QDir::current().absoluteFilePath(QStringLiteral("DF14_Zad.htm")));
  EXPECT_EQ(shellCalls[1].path, QDir::current().absoluteFilePath(QStringLiteral("МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm")));
  EXPECT_TRUE(errors.empty());
}

TEST_F(LabMenu, TestStartsTheTestProgramWithoutItsWindowsSuffix) {
  Item("N2")->trigger();
  Item("N2")->trigger();  // a second copy is the brigade's affair
  ASSERT_EQ(shellCalls.size(), 2u);
  EXPECT_EQ(shellCalls[0].verb, platform::ShellVerb::StartProgram);
  // The program is started by a bare name with no suffix, resolved in the current folder.
  EXPECT_EQ(shellCalls[0].path, QDir::current().absoluteFilePath(QStringLiteral("KvartoTests")));
  EXPECT_TRUE(errors.empty());
}

// Without the file, or without a viewer for the documents, the menu item and
// F1 did nothing a brigade could see.
struct FailureCase {
  const char* name;
  // A null item means the case is driven by the F1 key instead of a menu item.
  const char* item;  // nullptr: F1
  const char* file;
};

// Parameterised over FailureCase, reusing LabMenu's helpers.
class LabMenuFailure : public LabMenu, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LabMenuFailure, SaysSoNamingTheFile) {
  const FailureCase& c = GetParam();
  Register();
  // shellAnswer = false makes the recorded shell call report failure.
  shellAnswer = false;
  if (c.item) {
    Item(c.item)->trigger();
  } else {
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_F1);
  }
  // Exactly one attempt and exactly one message, which must name the file inside «».
  ASSERT_EQ(shellCalls.size(), 1u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.file)))) << errors[0].toStdString();
}

// Each case's `name` becomes the test's suffix through the last lambda.
INSTANTIATE_TEST_SUITE_P(Table, LabMenuFailure,
                         ::testing::Values(FailureCase{"Assignment", "N4", "DF14_Zad.htm"},
                                           FailureCase{"GuideFromTheMenu", "N7", "МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm"},
                                           FailureCase{"GuideByF1", nullptr, "МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm"},
                                           FailureCase{"TestProgram", "N2", "KvartoTests"}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(LabMenu, ExitIsRefusedSilentlyWhileTheTestProgramRuns) {
  Register();
  // testsRunning stands for the test program's window being found.
  testsRunning = true;
  Item("N6")->trigger();
  // Выход looks for the test program exactly once, by its caption, and then refuses without
  // asking.
  ASSERT_EQ(lookedFor.size(), 1u);
  EXPECT_EQ(lookedFor[0], platform::TestProgramCaption());
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(main->isVisible());
  // Esc does not look for the test program: it asks at once.
  answer = false;
  // Escape asks at once, so `questions` grows while `lookedFor` stays at one.
  Key(Qt::Key_Escape);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(lookedFor.size(), 1u);
  // With the program gone and the answer yes, Выход hides both the main window and the
  // registration window.
  testsRunning = false;
  answer = true;
  Item("N6")->trigger();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_FALSE(main->isVisible());
  EXPECT_FALSE(togin->isVisible());
}

// --- About window -------------------------------------------------------------

// Records the about window's opacity at each of its paints.
class OpacityRecorder : public QObject {
 public:
  std::vector<double> seen;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // `watched` is the about window, the only object this filter is installed on.
    if (event->type() == QEvent::Paint) seen.push_back(static_cast<QWidget*>(watched)->windowOpacity());
    return false;
  }
};

// Two rounds show that a second showing starts its fade again from zero rather than from the last
// opacity.
TEST_F(LabMenu, AboutFadesInOverFiftyRepaintsAndAgainFromZero) {
  Register();
  OpacityRecorder recorder;
  About()->installEventFilter(&recorder);
  for (int round = 0; round < 2; ++round) {
    recorder.seen.clear();
    Item("N9")->trigger();
    EXPECT_TRUE(About()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), About());  // the main window is out of use
    EXPECT_EQ(About()->windowOpacity(), 1.0);
    // It first shows fully transparent, then one repaint per step.
    ASSERT_EQ(recorder.seen.size(), 51u) << "round " << round;
    EXPECT_EQ(recorder.seen[0], 0.0);
    // Step k paints at 5k/255, so step 10 is at 50/255 and step 50 at 250/255. The tolerance is
    // half of one 1/255 unit.
    for (int k = 1; k <= 50; ++k) EXPECT_NEAR(recorder.seen[k], 5.0 * k / 255.0, 0.5 / 255) << k;
    // Any key closes it, here A, and the main window is usable again.
    QTest::keyClick(About(), Qt::Key_A);
    EXPECT_FALSE(About()->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST_F(LabMenu, ThePictureStaysAboveTheMainWindowWhichTakesNoInputMeanwhile) {
  Register();
  Item("N9")->trigger();
  // The window manager keeps a transient window above its owner.
  ASSERT_NE(About()->windowHandle(), nullptr);
  EXPECT_EQ(About()->windowHandle()->transientParent(), main->windowHandle());
  // Input comes through the window system, as a real click or key does.
  auto* box = Find<platform::PaintBox>(main, "PaintBox2");
  // A point 30 pixels right of the plane's origin, mapped into the main window's coordinates.
  const QPoint point = box->mapTo(main, QPoint(main->Plane.Geometry.OriginX() + 30, main->Plane.Geometry.OriginY()));
  QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, point);
  QTest::keyClick(main->windowHandle(), Qt::Key_Right);
  QTest::keyClick(main->windowHandle(), Qt::Key_F2);
  // Neither the click, the Right key nor F2 took effect: the cross stays at 1.50000 and help does
  // not open over the picture.
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.50000"));
  EXPECT_TRUE(About()->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), About());
  QTest::keyClick(About(), Qt::Key_Escape);
  EXPECT_FALSE(About()->isVisible());
  QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, point);
  // Once the picture is gone, the same click moves the cross to 0.50000.
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("0.50000"));
}

TEST_F(LabMenu, TheMainWindowKeepsItsLookWhileThePictureIsUp) {
  Register();
  Apply();  // the apply button greyed, as it is after every apply
  // Grabbed before the picture opens, to compare with the grab taken while it is up.
  const QImage before = main->grab().toImage();
  Item("N9")->trigger();
  const QImage during = main->grab().toImage();
  QTest::keyClick(About(), Qt::Key_Space);
  EXPECT_TRUE(before == during) << "the main window's texts changed colour under the picture";
  EXPECT_FALSE(Find<QPushButton>(main, "Button1")->isEnabled());
}

// --- Keyboard access to the menu ----------------------------------------------

TEST_F(LabMenu, F10AndAltAloneGiveTheMenuBarTheKeyboard) {
  Register();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  auto* bar = Find<QMenuBar>(main, "MainMenu1");
  QWindow* window = main->windowHandle();
  // F10 gives the bar the focus, with its first item, N10, highlighted.
  QTest::keyClick(window, Qt::Key_F10);
  EXPECT_EQ(QApplication::focusWidget(), bar);
  EXPECT_EQ(bar->activeAction(), Item("N10"));
  // Inside the menu the arrows and Esc are the menu's own.
  QTest::keyClick(window, Qt::Key_Right);
  EXPECT_EQ(bar->activeAction(), Item("N3"));
  // Right only moves the menu highlight; the cross stays at 1.50000.
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.50000"));
  QTest::keyClick(window, Qt::Key_Escape);
  // Escape inside the menu closes it without asking the exit question.
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(bar->activeAction(), nullptr);
  EXPECT_NE(QApplication::focusWidget(), bar);
  // Alt pressed and released alone does the same; Enter runs the item.
  QTest::keyClick(window, Qt::Key_Alt, Qt::AltModifier);
  EXPECT_EQ(bar->activeAction(), Item("N10"));
  bool helpShown = false;
  QTimer::singleShot(0, [&helpShown] {
    QWidget* modal = QApplication::activeModalWidget();
    helpShown = modal && modal->objectName() == QLatin1String("TForm8");
    if (modal) modal->close();
  });
  // Return runs the highlighted N10, which opens TForm8.
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_TRUE(helpShown);
  // F10 twice gives the keyboard back; the hot keys are the window's again.
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  QTest::keyClick(window, Qt::Key_F10);
  EXPECT_EQ(bar->activeAction(), Item("N10"));
  // A second F10 takes the highlight away.
  QTest::keyClick(window, Qt::Key_F10);
  EXPECT_EQ(bar->activeAction(), nullptr);
  QTest::keyClick(window, Qt::Key_Right);
  // Right now moves the cross one step, from 1.50000 to 1.51667.
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.51667"));
  answer = false;
  // Outside the menu, Escape asks to leave; the declined answer keeps the program.
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_EQ(questions.size(), 1u);
}

TEST_F(LabMenu, TheKeyboardOpensTheHelpSubmenu) {
  Register();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  QWindow* window = main->windowHandle();
  QTest::keyClick(window, Qt::Key_F10);
  // Five Rights from N10 pass N3, N4, N2 and C1 to reach N5, the sixth item.
  for (int i = 0; i < 5; ++i) QTest::keyClick(window, Qt::Key_Right);
  ASSERT_EQ(Find<QMenuBar>(main, "MainMenu1")->activeAction(), Item("N5"));
  // Down opens the submenu with its first entry, N7, highlighted.
  QTest::keyClick(window, Qt::Key_Down);
  QMenu* help = Item("N5")->menu();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  EXPECT_EQ(help->activeAction(), Item("N7"));
  QTest::keyClick(help, Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
  EXPECT_TRUE(questions.empty());
}

TEST_F(LabMenu, AClickOnThePictureClosesAboutAndTheMainWindowTakesNoKeysMeanwhile) {
  Register();
  Item("N9")->trigger();
  Key(Qt::Key_Right);  // the main window is disabled: the cross stays
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.50000"));
  // A click on the picture itself closes the about window.
  QTest::mouseClick(Find(About(), "Image1"), Qt::LeftButton);
  EXPECT_FALSE(About()->isVisible());
  EXPECT_TRUE(main->isEnabled());
  Key(Qt::Key_Right);
  // With the main window enabled again, the same Right step reaches 1.51667.
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.51667"));
}

// --- Scheme -------------------------------------------------------------------

TEST_F(LabMenu, EachSchemeIsAFreshWindowOfTheMainWindow) {
  std::vector<QWidget*> opened;
  for (int i = 0; i < 2; ++i) {
    // Each trigger blocks on the modal scheme. The timer records it and closes it with Button1.
    QTimer::singleShot(0, [&opened] {
      QWidget* modal = QApplication::activeModalWidget();
      opened.push_back(modal);
      if (modal) Find<QPushButton>(modal, "Button1")->click();
    });
    Item("N3")->trigger();
  }
  ASSERT_EQ(opened.size(), 2u);
  ASSERT_NE(opened[0], nullptr);
  EXPECT_EQ(opened[0]->objectName(), QStringLiteral("TForm4"));
  // Two different objects show that each trigger builds a new scheme, parented to the main window
  // and gone once closed.
  EXPECT_NE(opened[0], opened[1]);
  EXPECT_EQ(opened[0]->parentWidget(), main);
  EXPECT_FALSE(opened[1]->isVisible());
}

// --- Report and the end of the work -----------------------------------------

TEST_F(LabMenu, ContinuingKeepsTheWorkAndTheNextReportIsLockedAndNewer) {
  Register();
  Apply();
  // F4 is pressed after one apply, so the report has one of each to show.
  Key(Qt::Key_F4);
  WithReport([this](QDialog* report) {
    Unlock(report);
    // After one apply and one F4 view, the unlocked report shows 1 in LabeledEdit5.
    EXPECT_EQ(Find<QLineEdit>(report, "LabeledEdit5")->text(), QStringLiteral("1"));
    EXPECT_EQ(Find<QLineEdit>(report, "LabeledEdit1")->text(), QStringLiteral("Иванов  "));
    // Button2 continues the work instead of ending it.
    Find<QPushButton>(report, "Button2")->click();
  });
  EXPECT_TRUE(Item("C1")->isEnabled());
  EXPECT_TRUE(ChartTabsVisible());
  Key(Qt::Key_F5);
  WithReport([](QDialog* report) {
    // The second report opens locked: GroupBox1 is hidden and the title asks for the code until
    // Unlock.
    EXPECT_FALSE(Find(report, "GroupBox1")->isVisible());
    EXPECT_EQ(report->windowTitle(), QStringLiteral("  ВНИМАНИЕ! Для просмотра отчета введите код доступа"));
    Unlock(report);
    EXPECT_EQ(Find<QLineEdit>(report, "LabeledEdit6")->text(), QStringLiteral("1"));
    EXPECT_EQ(Find<QLineEdit>(report, "LabeledEdit10")->text(), QStringLiteral("1"));
  });
  EXPECT_TRUE(ChartTabsVisible());
  // Continuing leaves the brigade's names registered.
  EXPECT_EQ(Registration().BrigadeNames, QStringLiteral("Иванов  "));
}

TEST_F(LabMenu, EndingTheWorkLeavesOnlyHelpAboutAndExit) {
  Register();
  Apply();
  Key(Qt::Key_F4);
  // The whole end of the work happens inside the modal report.
  WithReport(&LabMenu::EndWork);

  for (const char* name : {"N2", "N3", "N4", "C1"}) EXPECT_FALSE(Item(name)->isEnabled()) << name;
  for (const char* name : {"N10", "N7", "N9", "N6"}) EXPECT_TRUE(Item(name)->isEnabled()) << name;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Pages()->TabVisible(i)) << i;
  for (const char* name : {"GroupBox1", "GroupBox2", "GroupBox3"}) EXPECT_FALSE(Find(main, name)->isVisible()) << name;
  EXPECT_FALSE(Pages()->currentWidget()->isVisible());
  EXPECT_TRUE(Registration().BrigadeNames.isEmpty());
  // The names are cleared while the group number stays.
  EXPECT_EQ(Registration().GroupNumber, QStringLiteral("123"));

  const WorkCounters before = Counters();
  // F3 to F7 after the end change no counters, and AmplitudeViews stays at the 1 left by the
  // earlier F4.
  for (int key = Qt::Key_F3; key <= Qt::Key_F7; ++key) Key(key);
  EXPECT_EQ(Counters().AmplitudeViews, before.AmplitudeViews);
  EXPECT_EQ(Counters().PhaseViews, before.PhaseViews);
  EXPECT_EQ(Counters().AmplitudeViews, 1);
  EXPECT_FALSE(Pages()->currentWidget()->isVisible());
  // The report can no longer be opened.
  Item("C1")->trigger();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(LabMenu, TheReportsCloseBoxContinuesTheWork) {
  Register();
  // Closing the report by its close box acts like continuing: C1 stays enabled and the names stay
  // registered.
  WithReport([](QDialog* report) { report->close(); });
  EXPECT_TRUE(Item("C1")->isEnabled());
  EXPECT_TRUE(Pages()->TabVisible(0));
  EXPECT_EQ(Registration().BrigadeNames, QStringLiteral("Иванов  "));
}

}  // namespace
}  // namespace lab
