// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display_choice.h"
#include "platform/qt_texts.h"
#include "platform/startup_fonts.h"
#include "platform/startup_probe.h"
#include "quiz/ui/startup.h"

#include <QApplication>
#include <QWidget>

// Starts the test program: font configuration is read around the creation of QApplication, the X
// display is preferred, Russian Qt texts are installed, and the tests window starts with its first
// paint watched.
int main(int argc, char** argv) {
  platform::StartReadingFontConfiguration();
  platform::PreferTheXDisplay();
  QApplication app(argc, argv);
  platform::FinishReadingFontConfiguration();
  platform::InstallRussianQtTexts();
  quiz::StartKvartoTests();
  platform::WatchFirstPaint(quiz::KvartoTestsWindow());
  return app.exec();
}
