// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/main/startup.h"
#include "platform/display_choice.h"
#include "platform/qt_texts.h"
#include "platform/startup_fonts.h"
#include "platform/startup_probe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  // Font configuration reading starts before the QApplication exists and finishes right after it
  // is built.
  platform::StartReadingFontConfiguration();
  // The display must be chosen before QApplication is constructed, because Qt fixes its platform
  // at construction.
  platform::PreferTheXDisplay();
  QApplication app(argc, argv);
  platform::FinishReadingFontConfiguration();
  platform::InstallRussianQtTexts();
  lab::KvartoWXP program;
  // Only the top-level window named "Togin" has its first paint watched.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == QLatin1String("Togin")) platform::WatchFirstPaint(window);
  return app.exec();
}
