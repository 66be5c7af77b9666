#include "platform/startup_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace platform {
namespace {

// Watches every widget of one window: a window covered by its children gets
// no paint of its own, its children do.
class FirstPaintFilter : public QObject {
 public:
  explicit FirstPaintFilter(QWidget* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
      done_ = true;
      // Report after the paint has gone through, then leave.
      QTimer::singleShot(0, [] {
        std::puts("painted");
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window_;
  bool done_ = false;
};

}  // namespace

void WatchFirstPaint(QWidget* window) {
  if (!window || qEnvironmentVariableIsEmpty("KVARTO_EXIT_AFTER_FIRST_PAINT")) return;
  qApp->installEventFilter(new FirstPaintFilter(window));
}

}  // namespace platform
