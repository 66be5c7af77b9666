// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/startup.h"
#include "platform/display_choice.h"
#include "platform/qt_texts.h"
#include "platform/startup_probe.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

int main(int argc, char** argv) {
  platform::PreferTheXDisplay();
  QApplication app(argc, argv);
  platform::InstallRussianQtTexts();
  QPointer<QWidget> window = editor::StartKvartoTestEditor(QApplication::arguments().mid(1));
  platform::WatchFirstPaint(window);
  const int status = app.exec();
  // The window deletes itself when closed; a loop left otherwise leaves it.
  delete window.data();
  return status;
}
