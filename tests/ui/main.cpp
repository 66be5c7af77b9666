#include "platform/startup_probe.h"
#include "tests/ui/startup.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quiz::StartKvartoTests();
  // The title screen covers the whole client area, so the window's own
  // surface gets no paint of its first frame: the title screen does.
  platform::WatchFirstPaint(quiz::KvartoTestsWindow()->findChild<QWidget*>(QStringLiteral("Panel3")));
  return app.exec();
}
