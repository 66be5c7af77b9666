// SPDX-License-Identifier: GPL-3.0-or-later
// The lab program as a brigade meets it: start-up, registration, the plane,
// apply, the chart pages and the counters, driven through the windows.
#include "lab/main/lab_program_fixture.h"
#include "lab/model/filter_model.h"
#include "lab/shell/welcome_window.h"
#include "lab/workbench/coefficient_page.h"

#include <QFontMetrics>
#include <QPointer>

#include <algorithm>
#include <string>

namespace lab {
namespace {

using namespace lab::test_support;

// --- Start-up ------------------------------------------------------------

TEST_F(LabProgram, CreatesItsFourWindowsInTheirFirstStates) {
  // The fixture has already run CompleteStartup, so the welcome, main, about and help windows all
  // exist. Only the first two are shown; the about window waits hidden and fully transparent,
  // centred on the screen's available area.
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("KvartoWXP - Анализ и синтез ЦФ"));
  EXPECT_TRUE(togin->isVisible());
  EXPECT_TRUE(main->isVisible());
  EXPECT_TRUE(main->isEnabled());
  QWidget* about = TopLevel("TFormAbout");
  ASSERT_NE(about, nullptr);
  EXPECT_FALSE(about->isVisible());
  EXPECT_EQ(about->windowOpacity(), 0.0);
  EXPECT_EQ(about->size(), QSize(339, 435));
  EXPECT_EQ(about->geometry().center(), about->screen()->availableGeometry().center());
  EXPECT_EQ(Find<QLabel>(about, "Image1")->pixmap().size(), QSize(339, 435));
  EXPECT_EQ(Find<QLabel>(togin, "Image1")->pixmap().size(), QSize(1024, 768));
  QWidget* help = TopLevel("TForm8");
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->isVisible());
  EXPECT_EQ(Find(main, "ClientArea")->size(), QSize(792, 525));
}

TEST_F(LabProgram, TheWorkbenchStartsWithTheCrossAtItsStartAndNoCharts) {
  // The cross starts at a1 = 1.5 and a2 = -0.9. The five applied-value fields stay empty because
  // nothing has been applied yet.
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.50000"));
  EXPECT_EQ(Text("LabeledEdit10"), QStringLiteral("-0.90000"));
  EXPECT_EQ(Mask("MaskEdit1")->EditText(), QStringLiteral("1.000"));
  EXPECT_EQ(Mask("MaskEdit2")->EditText(), QStringLiteral("0.000"));
  EXPECT_EQ(Mask("MaskEdit3")->EditText(), QStringLiteral("0.000"));
  for (const char* name : {"LabeledEdit1", "LabeledEdit2", "LabeledEdit3", "LabeledEdit4", "LabeledEdit5"})
    EXPECT_TRUE(Text(name).isEmpty()) << name;
  EXPECT_FALSE(Pages()->TabVisible(1));
  EXPECT_TRUE(Find<QPushButton>(main, "Button1")->isEnabled());
  EXPECT_EQ(Find<QGroupBox>(main, "GroupBox3")->title(), QStringLiteral("  Компл.-сопряж. полюсы  "));
  // These figures agree with the roots of z² − 1.5z + 0.9: the real part is 1.5 / 2 = 0.750, the
  // imaginary part is sqrt(0.9 − 0.5625) ≈ 0.581, and atan(0.581 / 0.750) ≈ 37.8°.
  EXPECT_EQ(Text("LabeledEdit6"), QStringLiteral(" 0.750 +/- j0.581"));
  EXPECT_EQ(Text("LabeledEdit8"), QStringLiteral("+/- 0.659    +/- 37.8 °"));
  EXPECT_TRUE(Find<QLabel>(main, "Label6")->isHidden());
  EXPECT_EQ(Counters().ACombinations, 0);
}

// --- Registration --------------------------------------------------------

TEST_F(LabProgram, ContinueNeedsTheFirstSurnameAndTheGroup) {
  // Continue is enabled only when every surname the chosen count asks for and the group are
  // filled. A group alone, and then count 2 with one surname, both leave it disabled; count 1
  // enables it until the group is cleared.
  auto* go = Find<QToolButton>(togin, "SpeedButton1");
  Type(Find<QLineEdit>(togin, "Edit4"), QStringLiteral("123"));
  EXPECT_FALSE(go->isEnabled());
  ChooseCount(2);
  Type(Find<QLineEdit>(togin, "Edit1"), QStringLiteral("Иванов"));
  EXPECT_FALSE(go->isEnabled());  // the second surname is empty
  ChooseCount(1);
  EXPECT_TRUE(go->isEnabled());
  Find<QLineEdit>(togin, "Edit4")->clear();
  EXPECT_FALSE(go->isEnabled());
}

// The brightest pixel of the button's caption, right of its picture, as the
// welcome screen shows it over its background.
int CaptionBrightness(QWidget* togin, QToolButton* button) {
  // The rectangle starts past the icon plus a 6-pixel gap, so only caption pixels are sampled.
  // Grabbing Panel1 rather than the button keeps the background the caption is drawn over. The
  // result is the largest qGray value, from 0 to 255.
  const QRect caption = button->geometry().adjusted(button->iconSize().width() + 6, 0, 0, 0);
  const QImage image = Find(togin, "Panel1")->grab(caption).toImage();
  int brightest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) brightest = std::max(brightest, qGray(image.pixel(x, y)));
  return brightest;
}

TEST_F(LabProgram, ContinueLooksDisabledUntilItCanBePressed) {
  auto* go = Find<QToolButton>(togin, "SpeedButton1");
  ASSERT_FALSE(go->isEnabled());
  // This is measured before any field is filled, so the two readings differ only in the button's
  // enabled state.
  const int disabled = CaptionBrightness(togin, go);
  ChooseCount(1);
  Type(Find<QLineEdit>(togin, "Edit1"), QStringLiteral("Иванов"));
  Type(Find<QLineEdit>(togin, "Edit4"), QStringLiteral("123"));
  ASSERT_TRUE(go->isEnabled());
  const int enabled = CaptionBrightness(togin, go);
  EXPECT_GE(enabled, 240);   // a white caption
  EXPECT_LE(disabled, 160);  // a grey one
  // "Отмена" can always be pressed and is always white.
  EXPECT_GE(CaptionBrightness(togin, Find<QToolButton>(togin, "SpeedButton2")), 240);
}

TEST_F(LabProgram, TheButtonUnderTheMouseKeepsItsCaptionReadable) {
  auto* cancel = Find<QToolButton>(togin, "SpeedButton2");
  const QPoint centre = cancel->mapTo(togin, cancel->rect().center());
  // Moving first one pixel to the left and then onto the centre gives Qt a real move into the
  // button, so underMouse becomes true and the hover face is drawn.
  QTest::mouseMove(togin->windowHandle(), centre - QPoint(1, 0));
  QTest::mouseMove(togin->windowHandle(), centre);
  ASSERT_TRUE(cancel->underMouse());
  // The raised face lies under the white caption: it must stay dark.
  const QRect caption = cancel->geometry().adjusted(cancel->iconSize().width() + 6, 4, -4, -4);
  const QImage image = Find(togin, "Panel1")->grab(caption).toImage();
  int light = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) light += qGray(image.pixel(x, y)) > 160;
  EXPECT_LT(light, image.width() * image.height() / 4);
  // Moving the mouse back to the corner leaves the button, so its hover state does not carry past
  // this test.
  QTest::mouseMove(togin->windowHandle(), QPoint(1, 1));
}

// Ways of leaving the welcome screen before registering.
struct Leaving {
  // This name is used as the suffix of each generated test name by the generator at
  // INSTANTIATE_TEST_SUITE_P.
  const char* name;
  void (*leave)(QWidget* togin);
};

class LeavingTheWelcomeScreen : public LabProgram, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingTheWelcomeScreen, EndsTheProgramAtOnceWithoutAnyQuestion) {
  answer = false;  // were the exit question asked, No would keep the program up
  // QPointer turns null if the main window is deleted while the program quits, so the last check
  // accepts either deletion or hiding.
  QPointer<QWidget> mainWindow = main;
  // The leave runs from inside the event loop started by exec below, so a close that ends the
  // program can make exec return. If a question was asked instead, exit code 1 marks that.
  QTimer::singleShot(0, [this] {
    GetParam().leave(togin);
    if (!questions.empty()) QCoreApplication::exit(1);  // the question came up instead
  });
  // Only should the program hang on in some other way: not a measure of time.
  QTimer hung;
  // The timer ends exec with code 2 only if neither the leave nor a question ends it first. An
  // exec result of 0 therefore means the program quit on its own.
  hung.setSingleShot(true);
  QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(2); });
  hung.start(10000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(questions.empty());
  EXPECT_FALSE(Registration().Registered);
  EXPECT_TRUE(mainWindow.isNull() || !mainWindow->isVisible());
}

// Each Leaving value becomes one run of the test, named Cancel or WindowManagerClose by the lambda
// at the end.
INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTheWelcomeScreen,
    ::testing::Values(Leaving{"Cancel", [](QWidget* togin) { Find<QToolButton>(togin, "SpeedButton2")->click(); }},
                      // Alt+F4 or the window manager's close
                      Leaving{"WindowManagerClose", [](QWidget* togin) { togin->close(); }}),
    [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

TEST_F(LabProgram, TheMainWindowTakesNoInputUntilTheBrigadeRegisters) {
  // A window manager may hand it the focus or a click while the welcome
  // screen covers it; nothing must come of either.
  QStringList modals;
  QTimer closer;  // a help window brought up by a key would wait for a hand
  // With an interval of 0 the timer fires on every pass of the event loop. It closes any modal
  // other than the welcome screen and records its object name, so a stray modal fails the check
  // instead of blocking the test.
  QObject::connect(&closer, &QTimer::timeout, [&modals, this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != togin) {
      modals << modal->objectName();
      modal->close();
    }
  });
  closer.start(0);
  main->activateWindow();
  QCoreApplication::processEvents();
  // Each key goes to the window handle, as it would come from the window system. Once registered,
  // Escape would ask the exit question, which the questions check would catch.
  for (int key : {Qt::Key_Escape, Qt::Key_F8, Qt::Key_F2, Qt::Key_F9, Qt::Key_Right, Qt::Key_F10})
    QTest::keyClick(main->windowHandle(), Qt::Key(key));
  // Through the window system, as a real click comes.
  auto* box = Find<platform::PaintBox>(main, "PaintBox2");
  // The point is 30 pixels right of the plane's origin, on its a1 axis. It is mapped from the
  // paint box into main-window coordinates because the click goes to the window handle.
  const QPoint onPlane = box->mapTo(main, QPoint(main->Plane.Geometry.OriginX() + 30, main->Plane.Geometry.OriginY()));
  QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, onPlane);
  QCoreApplication::processEvents();
  closer.stop();
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(modals.isEmpty()) << modals.join(QLatin1Char(' ')).toStdString();
  EXPECT_FALSE(TopLevel("TFormAbout")->isVisible());
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.50000"));
  EXPECT_TRUE(togin->isVisible());
  // Registered, the brigade has it.
  Register();
  // Registration has closed the welcome screen, so the same click now moves the cross. 30 pixels
  // give a1 = 0.5.
  QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, onPlane);
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("0.50000"));
}

TEST_F(LabProgram, FieldsTurnGreyAndKeepTheirTextsWhenTheCountDrops) {
  // Three slots are filled, then the count drops to 1. Edit3 keeps "В" but is disabled with a
  // non-white base, while the enabled Edit1 stays white.
  ChooseCount(3);
  Type(Find<QLineEdit>(togin, "Edit1"), QStringLiteral("А"));
  Type(Find<QLineEdit>(togin, "Edit2"), QStringLiteral("Б"));
  Type(Find<QLineEdit>(togin, "Edit3"), QStringLiteral("В"));
  Type(Find<QLineEdit>(togin, "Edit4"), QStringLiteral("1"));
  ChooseCount(1);
  auto* edit3 = Find<QLineEdit>(togin, "Edit3");
  EXPECT_FALSE(edit3->isEnabled());
  EXPECT_EQ(edit3->text(), QStringLiteral("В"));
  EXPECT_NE(edit3->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(Find<QLineEdit>(togin, "Edit1")->palette().color(QPalette::Base), QColor(Qt::white));
  // BrigadeNames joins three slots with single blanks and leaves disabled slots empty: "А" + " " +
  // "" + " " + "" gives "А  ".
  CloseNextModal();
  Find<QToolButton>(togin, "SpeedButton1")->click();
  // The grey fields' texts stay on the screen but are not the brigade's.
  EXPECT_EQ(Registration().BrigadeNames, QStringLiteral("А  "));
}

// A field of blanks would have put an empty surname or group into the report.
TEST_F(LabProgram, BlanksAloneDoNotRegisterAndBlanksAroundANameAreDropped) {
  auto* go = Find<QToolButton>(togin, "SpeedButton1");
  ChooseCount(2);
  // Blanks are typed around each value. A second surname of blanks only must keep Continue
  // disabled, even though its field is not empty.
  Type(Find<QLineEdit>(togin, "Edit1"), QStringLiteral("  Иванов "));
  Type(Find<QLineEdit>(togin, "Edit2"), QStringLiteral("   "));
  Type(Find<QLineEdit>(togin, "Edit4"), QStringLiteral(" 123 "));
  EXPECT_FALSE(go->isEnabled());
  CloseNextModal();  // in case it registers after all
  // Return in the all-blank field must not register either. The CloseNextModal just before it
  // keeps a help window from blocking should registration happen anyway.
  QTest::keyClick(Find<QLineEdit>(togin, "Edit2"), Qt::Key_Return);
  EXPECT_FALSE(Registration().Registered);
  Type(Find<QLineEdit>(togin, "Edit2"), QStringLiteral("Петров"));
  ASSERT_TRUE(go->isEnabled());
  // setText replaces the group with blanks only, which disables Continue again. The later Type
  // appends to them, leaving "  123 ", which registers as "123".
  Find<QLineEdit>(togin, "Edit4")->setText(QStringLiteral("  "));
  EXPECT_FALSE(go->isEnabled());
  Type(Find<QLineEdit>(togin, "Edit4"), QStringLiteral("123 "));
  CloseNextModal();
  go->click();
  // Trimmed names fill the three slots: "Иванов" + " " + "Петров" + " " + "" gives "Иванов Петров
  // ".
  EXPECT_EQ(Registration().BrigadeNames, QStringLiteral("Иванов Петров "));
  EXPECT_EQ(Registration().GroupNumber, QStringLiteral("123"));
}

TEST_F(LabProgram, EnterContinuesOnlyWhenContinueIsEnabled) {
  ChooseCount(1);
  Type(Find<QLineEdit>(togin, "Edit1"), QStringLiteral("Иванов"));
  // Return in a field registers only when Continue is enabled. Without a group it does nothing;
  // once the group is filled it registers, and CloseNextModal closes the help window that
  // registration brings up.
  QTest::keyClick(Find<QLineEdit>(togin, "Edit1"), Qt::Key_Return);
  EXPECT_FALSE(Registration().Registered);
  Type(Find<QLineEdit>(togin, "Edit4"), QStringLiteral("123"));
  CloseNextModal();
  QTest::keyClick(Find<QLineEdit>(togin, "Edit4"), Qt::Key_Return);
  EXPECT_TRUE(Registration().Registered);
}

TEST_F(LabProgram, ContinueRegistersSwitchesOffTheBeepAndShowsHelpOnce) {
  bool helpShown = false;
  // This is queued before the click. The help window runs modally with its own event loop, inside
  // which the lambda finds it, notes whether it is TForm8, and closes it.
  QTimer::singleShot(0, [&helpShown] {
    QWidget* modal = QApplication::activeModalWidget();
    helpShown = modal && modal->objectName() == QLatin1String("TForm8");
    if (modal) modal->close();
  });
  ChooseCount(1);
  Type(Find<QLineEdit>(togin, "Edit1"), QStringLiteral("Иванов"));
  Type(Find<QLineEdit>(togin, "Edit4"), QStringLiteral("123"));
  Find<QToolButton>(togin, "SpeedButton1")->click();
  EXPECT_TRUE(helpShown);
  // The beep hook ran exactly once across startup and this registration.
  EXPECT_EQ(beeps, 1);
  const RegistrationInfo& info = Registration();
  EXPECT_TRUE(info.Registered);
  // One surname with count 1 gives the name followed by two blanks for the two empty slots.
  EXPECT_EQ(info.BrigadeNames, QStringLiteral("Иванов  "));
  EXPECT_EQ(info.GroupNumber, QStringLiteral("123"));
  EXPECT_FALSE(info.StartTime.isEmpty());
  EXPECT_FALSE(togin->isVisible());
  EXPECT_TRUE(main->isVisible());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.50000"));
}

TEST_F(LabProgram, WithoutTheHelpFileTheHelpWindowShowsTheTwoMessageLines) {
  // No help file is present in the test process, so the view holds the two message lines joined by
  // a newline.
  auto* view = Find<QTextEdit>(TopLevel("TForm8"), "RichEdit1");
  EXPECT_EQ(view->toPlainText(), QStringLiteral(" >> Файл о работе с программой prog14_1.rtf не найден \n"
                                                " >> Cообщите об этом преподавателю или системному администратору"));
}

TEST_F(LabProgram, TheHelpWindowClosesWithEscAndGivesTheMainWindowBack) {
  auto* help = static_cast<QDialog*>(TopLevel("TForm8"));
  // The main window is disabled by hand so the test can see that closing the help window is what
  // enables it again.
  main->setEnabled(false);
  // The key is queued so that it arrives inside exec's own event loop, after the dialog is shown.
  QTimer::singleShot(0, [help] { QTest::keyClick(help, Qt::Key_Escape); });
  help->exec();
  EXPECT_FALSE(help->isVisible());
  EXPECT_TRUE(main->isEnabled());
}

TEST_F(LabProgram, TheHelpWindowClosesWithItsButtonAndItsCloseBoxToo) {
  auto* help = static_cast<QDialog*>(TopLevel("TForm8"));
  // There are two rounds on the same dialog: first its button, then close(). The main window is
  // disabled again before each round.
  for (bool button : {true, false}) {
    main->setEnabled(false);
    QTimer::singleShot(0, [help, button] {
      if (button)
        Find<QToolButton>(help, "SpeedButton1")->click();
      else
        help->close();
    });
    help->exec();
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(main->isEnabled());
  }
}

TEST_F(LabProgram, OtherKeysLeaveTheHelpWindowOpen) {
  auto* help = static_cast<QDialog*>(TopLevel("TForm8"));
  bool stillOpen = false;
  // A and F2 go to the open dialog. Its visibility is read before it is closed, so that exec can
  // return.
  QTimer::singleShot(0, [help, &stillOpen] {
    QTest::keyClick(help, Qt::Key_A);
    QTest::keyClick(help, Qt::Key_F2);
    stillOpen = help->isVisible();
    help->close();
  });
  help->exec();
  EXPECT_TRUE(stillOpen);
}

// --- The plane -----------------------------------------------------------

TEST_F(LabProgram, CursorKeysMoveTheCrossAndHideTheCharts) {
  Register();
  Apply();
  ASSERT_TRUE(ChartTabsVisible());
  // Each Right press moves a1 by 1/60: 1.5 + 0.01667 = 1.51667. Moving the cross hides every chart
  // tab and enables Apply again.
  Key(Qt::Key_Right);
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.51667"));
  EXPECT_FALSE(ChartTabsVisible());
  EXPECT_TRUE(Find<QPushButton>(main, "Button1")->isEnabled());
}

TEST_F(LabProgram, AClickPlacesTheCrossAndAMoveShowsTheReadout) {
  Register();
  auto* box = Find<platform::PaintBox>(main, "PaintBox2");
  const int ox = main->Plane.Geometry.OriginX(), oy = main->Plane.Geometry.OriginY();
  // A right click leaves the cross where it was. A left click 30 pixels right of the origin sets
  // a1 to 0.5 and a2 to 0.
  QTest::mouseClick(box, Qt::RightButton, {}, QPoint(ox + 30, oy));
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.50000"));
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(ox + 30, oy));
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("0.50000"));
  EXPECT_EQ(Text("LabeledEdit10"), QStringLiteral("0.00000"));
  // A point 71 pixels above the origin reads a2 = 71 / 60 = 1.18333 in status panel 8. One pixel
  // higher, the readout is empty.
  QTest::mouseMove(box, QPoint(ox, oy - 71));
  auto* status = Find<platform::StatusBar>(main, "StatusBar1");
  EXPECT_EQ(status->PanelText(8), QStringLiteral("Мышь: a1: 0.00000, a2: 1.18333"));
  QTest::mouseMove(box, QPoint(ox, oy - 72));
  EXPECT_EQ(status->PanelText(8), QString());
}

TEST_F(LabProgram, TheStatusBarShowsEveryLegendAndTheWidestMouseReadoutWhole) {
  auto* status = Find<platform::StatusBar>(main, "StatusBar1");
  // The bar has nine panels: eight legends and, at index 8, the mouse readout. The bar is 792
  // pixels wide, the same as the client area.
  ASSERT_EQ(status->PanelCount(), 9);
  EXPECT_EQ(status->width(), 792);
  const QFontMetrics metrics(status->font());
  for (int i = 0; i < 8; ++i) {
    EXPECT_LE(metrics.horizontalAdvance(status->PanelText(i)), status->PanelTextRect(i).width()) << i;
    EXPECT_LE(status->PanelTextRect(i).right(), status->width()) << i;
  }
  // The widest text the plane writes, wherever the mouse is.
  QString widest;
  int widestAdvance = 0;
  auto* box = Find<platform::PaintBox>(main, "PaintBox2");
  // Every pixel of the paint box is tried. A text with fewer characters than the widest so far
  // gets advance 0 and is not measured, so only texts at least as long are compared in pixels.
  for (int x = 0; x < box->width(); ++x)
    for (int y = 0; y < box->height(); ++y) {
      const QString text = QString::fromStdString(main->Plane.MouseReadout(x, y));
      const int advance = text.size() < widest.size() ? 0 : metrics.horizontalAdvance(text);
      if (advance > widestAdvance) {
        widest = text;
        widestAdvance = advance;
      }
    }
  // If widest were empty, MouseReadout would have returned nothing at every pixel and the width
  // check below would test nothing.
  ASSERT_FALSE(widest.isEmpty());
  const QRect readout = status->PanelTextRect(8);
  EXPECT_LE(widestAdvance, readout.width()) << widest.toStdString();
  EXPECT_LE(readout.right(), status->width());
}

// Both red warnings, on the plane's page and in the summary, come and go
// with the cross: into the unstable region and back out again.
TEST_F(LabProgram, TheRedWarningsFollowStability) {
  Register();
  auto* page = Find<QLabel>(main, "Label6");
  auto* summary = Find<QLabel>(main, "Label1");
  // Both labels are checked the same way: hidden exactly when the cross is stable, and holding the
  // same warning text whether shown or not.
  auto expectWarnings = [&](bool shown, const char* where) {
    for (QLabel* label : {page, summary}) {
      EXPECT_EQ(label->isHidden(), !shown) << where << ": " << label->objectName().toStdString();
      EXPECT_EQ(label->text(), CoefficientPage::UnstableWarning()) << where;
      EXPECT_EQ(label->text(), QStringLiteral("Неустойчивый режим!")) << where;
    }
  };
  // Two PageUp presses move a1 and a2 by 0.13333 each from 1.5 and -0.9, matching the values in
  // the note below.
  Key(Qt::Key_PageUp);
  Key(Qt::Key_PageUp);  // a2 = -0.76667, a1 = 1.63333: stable
  ASSERT_TRUE(IsStable(Session().cross().a1, Session().cross().a2));
  expectWarnings(false, "stable");
  // Forty Right steps add 40 / 60 = 0.66667 to a1, taking it to 2.3, which IsStable rejects. Forty
  // Left steps bring it back to the same point.
  for (int i = 0; i < 40; ++i) Key(Qt::Key_Right);
  ASSERT_FALSE(IsStable(Session().cross().a1, Session().cross().a2));
  expectWarnings(true, "unstable");
  for (int i = 0; i < 40; ++i) Key(Qt::Key_Left);
  ASSERT_TRUE(IsStable(Session().cross().a1, Session().cross().a2));
  expectWarnings(false, "stable again");
}

// --- Entry of b and apply --------------------------------------------------

TEST_F(LabProgram, ApplyCopiesTheTextsComputesAndShowsTheCharts) {
  Register();
  // Apply copies the plane's texts into LabeledEdit1 and LabeledEdit2, and the three b entries
  // into LabeledEdit3 to LabeledEdit5. It converts them into Session().applied(), shows the chart
  // tabs and disables Apply until something changes. The first apply counts one a-combination and
  // one b-combination.
  Apply();
  EXPECT_EQ(Text("LabeledEdit1"), QStringLiteral("1.50000"));
  EXPECT_EQ(Text("LabeledEdit2"), QStringLiteral("-0.90000"));
  EXPECT_EQ(Text("LabeledEdit3"), QStringLiteral("1.000"));
  EXPECT_EQ(Text("LabeledEdit4"), QStringLiteral("0.000"));
  EXPECT_EQ(Text("LabeledEdit5"), QStringLiteral("0.000"));
  EXPECT_EQ(Session().applied().a1, 1.5f);
  EXPECT_EQ(Session().applied().a2, -0.9f);
  EXPECT_EQ(Session().applied().b0, 1.0f);
  EXPECT_TRUE(ChartTabsVisible());
  EXPECT_FALSE(Find<QPushButton>(main, "Button1")->isEnabled());
  EXPECT_EQ(Counters().ACombinations, 1);
  EXPECT_EQ(Counters().BCombinations, 1);
  EXPECT_EQ(main->Charts().Series2()->count(), 361);
}

TEST_F(LabProgram, TypingADigitHidesTheChartsAndASameTextMoveDoesNot) {
  Register();
  Apply();
  // Left then Right puts a1 back at 1.5, so the second apply counts no new combination of either
  // kind.
  Key(Qt::Key_Left);
  Key(Qt::Key_Right);
  Apply();
  EXPECT_EQ(Counters().ACombinations, 1);  // back at the same point
  EXPECT_EQ(Counters().BCombinations, 1);
  auto* b1 = Mask("MaskEdit2");
  b1->setFocus();
  // Cursor position 2 lies after "0." in "0.000". The typed 5 replaces the digit there, giving
  // "0.500".
  b1->setCursorPosition(2);
  QTest::keyClick(b1, '5');
  EXPECT_EQ(b1->EditText(), QStringLiteral("0.500"));
  EXPECT_FALSE(ChartTabsVisible());
  Apply();
  EXPECT_EQ(Counters().ACombinations, 1);
  // A changed b alone adds one b-combination; the a-combination count stays at 1.
  EXPECT_EQ(Counters().BCombinations, 2);
}

TEST_F(LabProgram, TheSignKeysGiveAndTakeTheMinus) {
  Register();
  auto* b0 = Mask("MaskEdit1");
  b0->setFocus();
  // '-' puts a minus before the value and '=' removes it. Either change of text hides the charts.
  QTest::keyClick(b0, '-');
  EXPECT_EQ(b0->EditText(), QStringLiteral("-1.000"));
  Apply();
  EXPECT_EQ(Session().applied().b0, -1.0f);
  QTest::keyClick(b0, '=');
  EXPECT_EQ(b0->EditText(), QStringLiteral("1.000"));
  EXPECT_FALSE(ChartTabsVisible());
}

TEST_F(LabProgram, ApplyLeavesTheDecimalSeparatorAsItFoundIt) {
  // The guard sets the decimal separator to a comma for this test. After the apply it must still
  // be a comma, and "1.50000" must still have been read as 1.5.
  const platform::DecimalSeparatorGuard guard{QLatin1Char(',')};
  Register();
  Apply();
  EXPECT_EQ(platform::DecimalSeparator(), QLatin1Char(','));
  EXPECT_EQ(Session().applied().a1, 1.5f);
}

TEST_F(LabProgram, ATextThatDoesNotConvertStopsTheApplyWithTheErrorBox) {
  Register();
  Apply();
  // Left sets the a1 text to 1.48333 and enables Apply again.
  Key(Qt::Key_Left);
  const platform::DecimalSeparatorGuard guard{QLatin1Char(',')};
  // Only a fault elsewhere could put such a text there; the step must still
  // stop cleanly.
  Find<QLineEdit>(main, "LabeledEdit10")->setText(QStringLiteral("x"));
  // Apply converts LabeledEdit9 before LabeledEdit10, so a1 is already 1.48333 when "x" fails. The
  // texts are copied before conversion, so LabeledEdit2 shows "x". The error goes to the hook, the
  // charts stay hidden and Apply stays enabled.
  Apply();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], QStringLiteral("'x' — недопустимое значение с плавающей точкой"));
  EXPECT_EQ(Session().applied().a1, 1.48333f);  // its text converted before the failing one
  EXPECT_EQ(Text("LabeledEdit2"), QStringLiteral("x"));
  EXPECT_FALSE(ChartTabsVisible());
  EXPECT_TRUE(Find<QPushButton>(main, "Button1")->isEnabled());
  EXPECT_EQ(platform::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(LabProgram, TheCrossLandsOnItsPixelsOfTheSharedPicture) {
  Register();
  auto* box = Find<platform::PaintBox>(main, "PaintBox2");
  // The paint box draws into a surface shared with the window, so the cross's coordinates are
  // offset by the box's own position. The cross is blue for 3 pixels each way from its centre, 7
  // pixels per arm, and the fourth pixel out is not blue.
  const QImage& image = box->SurfaceImage();
  const int x = box->x() + main->Plane.CrossX, y = box->y() + main->Plane.CrossY;
  for (int d = -3; d <= 3; ++d) {
    EXPECT_EQ(image.pixel(x + d, y), qRgb(0, 0, 255)) << d;
    EXPECT_EQ(image.pixel(x, y + d), qRgb(0, 0, 255)) << d;
  }
  EXPECT_NE(image.pixel(x + 4, y), qRgb(0, 0, 255));
  EXPECT_NE(image.pixel(x, y + 4), qRgb(0, 0, 255));
}

// --- Chart pages and counting ----------------------------------------------

TEST_F(LabProgram, ChartKeysDoNothingBeforeAnApply) {
  Register();
  // F4 opens АЧХ only after an apply. Before one, the page stays at 0 and nothing is counted.
  Key(Qt::Key_F4);
  EXPECT_EQ(Pages()->currentIndex(), 0);
  EXPECT_EQ(Counters().AmplitudeViews, 0);
}

TEST_F(LabProgram, EachChartPageCountsItsFirstViewAfterAnApply) {
  Register();
  Apply();
  // F4 opens page 1, F5 opens page 2 and F3 opens page 0. Going back to a page already viewed
  // since the last apply does not count again, and a tab click counts just like a key.
  Key(Qt::Key_F4);
  EXPECT_EQ(Pages()->currentIndex(), 1);
  Key(Qt::Key_F5);
  Key(Qt::Key_F4);
  EXPECT_EQ(Counters().AmplitudeViews, 1);
  EXPECT_EQ(Counters().PhaseViews, 1);
  Pages()->setCurrentIndex(3);  // a click on the tab
  EXPECT_EQ(Counters().ImpulseViews, 1);
  Key(Qt::Key_F3);
  EXPECT_EQ(Pages()->currentIndex(), 0);
}

TEST_F(LabProgram, PagesPassedWhenTheChartsHideAreNotCounted) {
  Register();
  Apply();
  Key(Qt::Key_F5);
  // Up changes a2, which hides the chart tabs and falls back from ФЧХ to page 0 without counting
  // the pages in between. After the next apply, ФЧХ counts again.
  Key(Qt::Key_Up);  // a new a2 hides the charts while ФЧХ is on display
  EXPECT_EQ(Pages()->currentIndex(), 0);
  EXPECT_EQ(Counters().PhaseViews, 1);
  EXPECT_EQ(Counters().ImpulseViews, 0);
  EXPECT_EQ(Counters().StepViews, 0);
  Apply();
  Key(Qt::Key_F5);
  EXPECT_EQ(Counters().PhaseViews, 2);
}

// Made with the main window, the chart pages would hold up the first frame:
// they come once the welcome screen is on the display, their tabs hidden, in
// their order, and nothing is counted.
TEST_F(LabProgram, TheChartPagesComeHiddenOnceTheWelcomeScreenIsUp) {
  // Right after startup only the coefficient page exists. The four chart pages are added once the
  // welcome screen is exposed and its queued events have run.
  EXPECT_EQ(Pages()->count(), 1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(togin));
  QCoreApplication::processEvents();
  const QStringList captions{QStringLiteral("Выбор коэффициентов"), QStringLiteral("АЧХ"), QStringLiteral("ФЧХ"),
                             QStringLiteral("Импульсная хар-ка"), QStringLiteral("Переходная хар-ка")};
  ASSERT_EQ(Pages()->count(), captions.size());
  for (int i = 0; i < captions.size(); ++i) EXPECT_EQ(Pages()->tabText(i), captions[i]) << i;
  // All chart tabs start hidden, the coefficient page stays current and no view has been counted.
  for (int i = 1; i < captions.size(); ++i) EXPECT_FALSE(Pages()->TabVisible(i)) << i;
  EXPECT_EQ(Pages()->currentIndex(), 0);
  EXPECT_TRUE(Find<QPushButton>(main, "Button1")->isEnabled());
  const WorkCounters& counted = Counters();
  EXPECT_EQ(counted.AmplitudeViews + counted.PhaseViews + counted.ImpulseViews + counted.StepViews, 0);
}

// The welcome screen's first frame waits for nothing else: the main, about
// and help windows (and the chart pages) come once it is on the display, or
// at once when the welcome screen is answered before that.
TEST_F(LabProgram, TheWindowsBehindTheWelcomeScreenComeAfterItsFirstFrame) {
  // A fresh program without CompleteStartup has only the welcome window. The other three appear
  // after it is exposed and events are processed.
  program.reset();
  program = std::make_unique<KvartoWXP>();
  QWidget* welcome = TopLevel("Togin");
  ASSERT_NE(welcome, nullptr);
  for (const char* name : {"TForm1", "TFormAbout", "TForm8"}) EXPECT_EQ(TopLevel(name), nullptr) << name;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome));
  QCoreApplication::processEvents();
  for (const char* name : {"TForm1", "TFormAbout", "TForm8"}) EXPECT_NE(TopLevel(name), nullptr) << name;
  auto* made = static_cast<MainWindow*>(TopLevel("TForm1"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->PageControl()->count(), 1 + kChartCount);

  program.reset();
  program = std::make_unique<KvartoWXP>();
  // In the second case mainWindowWanted is emitted before exposure, so the windows are made at
  // once. The CompleteStartup after it must not make a second TForm1.
  emit static_cast<WelcomeWindow*>(TopLevel("Togin"))->mainWindowWanted();
  ASSERT_NE(TopLevel("TForm1"), nullptr);
  EXPECT_TRUE(TopLevel("TForm1")->isVisible());
  program->CompleteStartup();  // nothing more is made
  const QWidgetList windows = QApplication::topLevelWidgets();
  EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                          [](QWidget* w) { return w->objectName() == QLatin1String("TForm1"); }),
            1);
}

// A main window on its own (no welcome screen) makes them at its first apply.
TEST(LabMainWindow, TheFirstApplyMakesTheChartPagesWhenNoneAreYet) {
  // With no welcome screen, nothing else adds the chart pages, so ApplyEntries does. Each page
  // made by Charts() sits at index 1 + i with its tab visible.
  LabSession session;
  MainWindow window(session);
  platform::PageControl* pages = window.PageControl();
  EXPECT_EQ(pages->count(), 1);
  window.ApplyEntries();
  ASSERT_EQ(pages->count(), 1 + kChartCount);
  const std::array<QWidget*, kChartCount> made = window.Charts().Pages();
  for (int i = 0; i < kChartCount; ++i) {
    EXPECT_EQ(pages->widget(1 + i), made[i]) << i;
    EXPECT_TRUE(pages->TabVisible(1 + i)) << i;
  }
  EXPECT_EQ(window.Charts().Series1()->count(), 361);
}

// --- Closing ---------------------------------------------------------------

TEST_F(LabProgram, EscAsksAndNoLeavesEverythingAsItWas) {
  Register();
  Apply();
  // With the confirm hook answering No, Escape asks exactly once and changes nothing: the cross,
  // the charts and the counters all stay as they were.
  answer = false;
  Key(Qt::Key_Escape);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], QStringLiteral("Завершить работу с программой KvartoWXP?"));
  EXPECT_TRUE(main->isVisible());
  EXPECT_TRUE(ChartTabsVisible());
  EXPECT_EQ(Text("LabeledEdit9"), QStringLiteral("1.50000"));
  EXPECT_EQ(Counters().ACombinations, 1);
}

TEST_F(LabProgram, YesClosesTheWelcomeScreenAndSoTheProgram) {
  Register();
  // With Yes, Escape ends the program: both the main window and the welcome screen end up hidden.
  answer = true;
  Key(Qt::Key_Escape);
  EXPECT_FALSE(main->isVisible());
  EXPECT_FALSE(togin->isVisible());
}

}  // namespace
}  // namespace lab
