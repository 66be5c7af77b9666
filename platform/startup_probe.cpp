// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/startup_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace platform {
namespace {

void Report() {
  std::puts("painted");
  std::fflush(stdout);
  QCoreApplication::exit(0);
}

// Watches every widget of one window: a window covered by its children gets
// no paint of its own, its children do. The first frame is painted and handed
// to the display while the window's expose is handled; the report follows at
// once, before the events queued behind it (another window's first paint)
// are handled. That expose goes to the window directly, past any filter of the
// window's own: the program ends with it.
class FirstPaintFilter : public QObject {
 public:
  explicit FirstPaintFilter(QWidget* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (done_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Expose && !exposing_ && watched == window_->windowHandle()) {
      exposing_ = true;
      watched->event(event);
      exposing_ = false;
      if (painted_) {
        done_ = true;
        Report();
      }
      return true;
    }
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
      painted_ = true;
      // A paint outside an expose: report after it has gone through.
      if (!exposing_) {
        done_ = true;
        QTimer::singleShot(0, &Report);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window_;
  bool exposing_ = false;
  bool painted_ = false;
  bool done_ = false;
};

}  // namespace

void WatchFirstPaint(QWidget* window) {
  if (!window || qEnvironmentVariableIsEmpty("KVARTO_EXIT_AFTER_FIRST_PAINT")) return;
  qApp->installEventFilter(new FirstPaintFilter(window));
}

}  // namespace platform
