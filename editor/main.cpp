#include "editor/startup.h"
#include "platform/display_choice.h"
#include "platform/qt_texts.h"
#include "platform/startup_probe.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

int main(int argc, char** argv) {
  platform::PreferTheXDisplay();
  QApplication app(argc, argv);
  platform::InstallRussianQtTexts();
  QWidget* window = editor::StartKvartoTestEditor(QApplication::arguments().mid(1));
  platform::WatchFirstPaint(window);
  return app.exec();
}
