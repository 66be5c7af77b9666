// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the lab program through what a brigade sees and saves each screen
// as a PNG into the folder given on the command line. Run it from the kit
// folder, under a display (Xvfb will do).
#include "lab/main/main_window.h"
#include "lab/main/startup.h"
#include "platform/masked_edit.h"
#include "platform/page_control.h"
#include "platform/paint_box.h"
#include "platform/warning_beep.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

QWidget* TopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name)) return w;
  return nullptr;
}

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(40);
  }
}

bool SaveImage(const QPixmap& picture, const QDir& folder, const char* name) {
  const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  const bool ok = !picture.isNull() && picture.save(path);
  std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
  return ok;
}

bool Save(QWidget* widget, const QDir& folder, const char* name) {
  Settle();
  return SaveImage(widget ? widget->grab() : QPixmap(), folder, name);
}

// Acts on the modal window that the next handler opens, once it is up.
void OnModal(std::function<void(QWidget*)> act, int tries = 30) {
  QTimer::singleShot(100, [act, tries] {
    if (QWidget* modal = QApplication::activeModalWidget())
      act(modal);
    else if (tries > 0)
      OnModal(act, tries - 1);
  });
}

// The mouse over a chart at an argument (wT in degrees or n), half way down.
void Hover(QChartView* view, double argument) {
  QChart* chart = view->chart();
  const QPointF at = chart->mapToPosition(QPointF(argument, 0), chart->series().first());
  const QPoint point(view->mapFromScene(at).x(), view->viewport()->height() / 2);
  QMouseEvent move(QEvent::MouseMove, point, view->viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &move);
}

void LeaveChart(QChartView* view) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(view->viewport(), &leave);
}

// An action of a chart's context menu.
QAction* ChartAction(QChartView* view, const char* name) {
  for (QAction* action : view->actions())
    if (action->objectName() == QLatin1String(name)) return action;
  return nullptr;
}

void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: lab_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[1]));
  folder.mkpath(QStringLiteral("."));
  // The desktop's bell stays as it is while screenshots are taken.
  platform::SetWarningBeepSwitch([] {});
  lab::KvartoWXP program;
  program.CompleteStartup();
  QWidget* togin = TopLevel("Togin");
  auto* main = static_cast<lab::MainWindow*>(TopLevel("TForm1"));
  bool ok = Save(togin, folder, "lab-1-welcome");

  auto* combo = togin->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  Type(togin->findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("Иванов"));
  Type(togin->findChild<QLineEdit*>(QStringLiteral("Edit2")), QStringLiteral("Петров"));
  Type(togin->findChild<QLineEdit*>(QStringLiteral("Edit4")), QStringLiteral("ОЛМ-21"));
  ok &= Save(togin, folder, "lab-2-registration");
  QTimer::singleShot(300, [&] {
    ok &= Save(QApplication::activeModalWidget(), folder, "lab-3-help");
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  togin->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
  ok &= Save(main, folder, "lab-4-workbench");
  // The plane's figure at twice its size, to check it pixel by pixel.
  if (auto* box = main->findChild<platform::PaintBox*>(QStringLiteral("PaintBox1"))) {
    const QImage& surface = box->SurfaceImage();  // in device pixels
    const qreal ratio = surface.devicePixelRatio();
    const QImage plane = surface.copy(QRect(box->pos() * ratio, box->size() * ratio));
    const QString path = folder.filePath(QStringLiteral("lab-4-plane-zoom.png"));
    ok &= plane.scaled(plane.size() * 2).save(path);
  }

  auto* button = main->findChild<QPushButton*>(QStringLiteral("Button1"));
  for (int i = 0; i < 4; ++i) QTest::keyClick(button, Qt::Key_PageUp);
  for (int i = 0; i < 30; ++i) QTest::keyClick(button, Qt::Key_Right);
  ok &= Save(main, folder, "lab-5-unstable");

  for (int i = 0; i < 30; ++i) QTest::keyClick(button, Qt::Key_Left);
  for (int i = 0; i < 3; ++i) QTest::keyClick(button, Qt::Key_End);
  button->click();
  ok &= Save(main, folder, "lab-6-applied");
  const char* pages[lab::kChartCount] = {"lab-7-amplitude", "lab-8-phase", "lab-9-impulse", "lab-10-step"};
  for (int i = 0; i < lab::kChartCount; ++i) {
    QTest::keyClick(button, Qt::Key(Qt::Key_F4 + i));
    ok &= Save(main, folder, pages[i]);
  }
  // What the charts offer beyond the curve, on pages already seen since the
  // apply, so nothing here counts: the read-out under the mouse, the marks,
  // the decibel scale and the copy of all four.
  auto* amplitude = main->findChild<QChartView*>(QStringLiteral("Chart1"));
  auto* impulse = main->findChild<QChartView*>(QStringLiteral("Chart3"));
  auto* step = main->findChild<QChartView*>(QStringLiteral("Chart4"));
  QTest::keyClick(button, Qt::Key_F4);
  Settle();
  Hover(amplitude, 40);
  ok &= Save(main, folder, "lab-18-readout-amplitude");
  LeaveChart(amplitude);
  ChartAction(amplitude, "ChartMarksAction")->trigger();
  ok &= Save(main, folder, "lab-20-marks-amplitude");
  ChartAction(amplitude, "ChartMarksAction")->trigger();
  ChartAction(amplitude, "DecibelAction")->trigger();
  ok &= Save(main, folder, "lab-21-decibels");
  ChartAction(amplitude, "ChartMarksAction")->trigger();
  ok &= Save(main, folder, "lab-21-decibels-marks");
  ChartAction(amplitude, "ChartMarksAction")->trigger();
  ChartAction(amplitude, "DecibelAction")->trigger();
  QTest::keyClick(button, Qt::Key_F7);
  Settle();
  Hover(step, 7);
  ok &= Save(main, folder, "lab-19-readout-step");
  LeaveChart(step);
  ChartAction(step, "ChartMarksAction")->trigger();
  ok &= Save(main, folder, "lab-22-marks-step");
  ChartAction(step, "ChartMarksAction")->trigger();
  QTest::keyClick(button, Qt::Key_F6);
  ChartAction(impulse, "ChartMarksAction")->trigger();
  ok &= Save(main, folder, "lab-23-marks-impulse");
  ChartAction(impulse, "ChartMarksAction")->trigger();
  ChartAction(impulse, "CopyAllChartsAction")->trigger();
  ok &= SaveImage(QPixmap::fromImage(QGuiApplication::clipboard()->image()), folder, "lab-26-all-charts");
  ChartAction(impulse, "CopyChartAction")->trigger();
  ok &= SaveImage(QPixmap::fromImage(QGuiApplication::clipboard()->image()), folder, "lab-27-chart-copy");

  // b1 = -2 typed over the selected field: a step response on both sides of
  // zero. Then back to 0, so the later screens show the same filter.
  if (auto* b1 = main->findChild<platform::MaskedEdit*>(QStringLiteral("MaskEdit2"))) {
    auto retype = [&](const QString& text) {
      QTest::keyClick(main, Qt::Key_F3);
      b1->setFocus();
      QTest::keyClick(b1, Qt::Key_A, Qt::ControlModifier);
      Type(b1, text);
      button->click();
    };
    retype(QStringLiteral("-2"));
    QTest::keyClick(button, Qt::Key_F6);
    ok &= Save(main, folder, "lab-9-impulse-mixed");
    QTest::keyClick(button, Qt::Key_F7);
    ok &= Save(main, folder, "lab-10-step-mixed");
    // The apply before, with b1 = 0, pale behind this one.
    ChartAction(step, "PreviousAction")->trigger();
    ok &= Save(main, folder, "lab-24-previous-step");
    QTest::keyClick(button, Qt::Key_F6);
    ok &= Save(main, folder, "lab-25-previous-impulse");
    ChartAction(step, "PreviousAction")->trigger();
    retype(QStringLiteral("=0"));
  }

  // The menu with its submenu open: a popup of its own, so the screen is taken.
  auto* menu = main->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
  auto* help = main->findChild<QAction*>(QStringLiteral("N5"));
  menu->setActiveAction(help);
  Settle();
  const QRect area = main->frameGeometry().adjusted(0, 0, 0, -300);
  ok &= SaveImage(QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()),
                  folder, "lab-11-menu");
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();

  OnModal([&](QWidget* scheme) {
    ok &= Save(scheme, folder, "lab-12-scheme");
    scheme->hide();  // covered and shown again: the second paint
    scheme->show();
    ok &= Save(scheme, folder, "lab-13-scheme-repainted");
    scheme->close();
  });
  main->findChild<QAction*>(QStringLiteral("N3"))->trigger();

  OnModal([&](QWidget* report) {
    ok &= Save(report, folder, "lab-14-report-locked");
    QTest::keyClicks(report->findChild<QLineEdit*>(QStringLiteral("Edit4")), QStringLiteral("9163"));
    ok &= Save(report, folder, "lab-15-report-open");
    report->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  });
  main->findChild<QAction*>(QStringLiteral("C1"))->trigger();
  ok &= Save(main, folder, "lab-16-work-ended");

  main->findChild<QAction*>(QStringLiteral("N9"))->trigger();
  ok &= Save(TopLevel("TFormAbout"), folder, "lab-17-about");

  // The zeros beside the poles, following b as it is typed: b1 = 1 and
  // b2 = 0.5 put them at -0.5 ± j0.5. The page itself, the work having ended.
  if (QWidget* about = TopLevel("TFormAbout")) about->close();
  for (const auto& [name, text] : {std::pair{"MaskEdit2", "1"}, std::pair{"MaskEdit3", "05"}}) {
    auto* field = main->findChild<platform::MaskedEdit*>(QString::fromLatin1(name));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    Type(field, QString::fromLatin1(text));
  }
  ok &= Save(main->findChild<QWidget*>(QStringLiteral("TabSheet3")), folder, "lab-28-zeros");
  return ok ? 0 : 1;
}
