#include "platform/startup_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace platform {
namespace {

// Milliseconds since the process started, from the kernel's own start time.
double MillisecondsSinceProcessStart() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  double nowMs = now.tv_sec * 1e3 + now.tv_nsec / 1e6;
  // Field 22 of /proc/self/stat is the start time in clock ticks since boot,
  // on the same clock as CLOCK_BOOTTIME.
  FILE* stat = std::fopen("/proc/self/stat", "r");
  if (!stat) return -1;
  char buffer[1024] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
  std::fclose(stat);
  buffer[n] = 0;
  const char* p = std::strrchr(buffer, ')');
  if (!p) return -1;
  unsigned long long start = 0;
  int field = 2;
  for (const char* q = p + 1; *q; ++q) {
    if (*q == ' ') {
      ++field;
      if (field == 22) {
        start = std::strtoull(q + 1, nullptr, 10);
        break;
      }
    }
  }
  double startMs = start * 1e3 / sysconf(_SC_CLK_TCK);
  return nowMs - startMs;
}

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
        std::printf("%.1f\n", MillisecondsSinceProcessStart());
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
