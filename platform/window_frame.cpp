// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>

namespace platform {
namespace {

// From the Motif window manager's hints, which every X11 manager reads.
constexpr unsigned long kHintsFunctions = 1, kHintsDecorations = 2;
constexpr unsigned long kFunctionMove = 4, kFunctionClose = 32;
constexpr unsigned long kDecorBorder = 2, kDecorTitle = 8;

Display* QtDisplay() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

void WriteHints(QWidget* window, const MotifWmHints& hints) {
  if (!window || !window->testAttribute(Qt::WA_WState_Created) || !window->isWindow()) return;
  Display* display = QtDisplay();
  if (!display) return;
  const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  // Format 32 is passed as longs whatever the machine's width.
  const long data[5] = {long(hints.flags), long(hints.functions), long(hints.decorations), long(hints.inputMode),
                        long(hints.status)};
  XChangeProperty(display, Window(window->winId()), atom, atom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data), 5);
  XFlush(display);
}

// Qt writes its own hints when it makes the native window and again each
// time it shows it, after the widget's show event; ours follow each time.
class FrameKeeper : public QObject {
 public:
  FrameKeeper(QWidget* window, const MotifWmHints& hints) : QObject(window), window_(window), hints_(hints) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) {
      QTimer::singleShot(0, this, [this] { WriteHints(window_, hints_); });
    } else if (event->type() == QEvent::WindowStateChange &&
               (window_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
      // A manager that draws its buttons whatever the hints say (openbox
      // does) or acts on a key of its own: the window comes straight back.
      QTimer::singleShot(0, this, [this] { Restore(); });
    }
    return false;
  }

 private:
  void Restore() {
    if (!window_ || !window_->isVisible()) return;
    window_->setWindowState(Qt::WindowNoState);
    window_->show();
    window_->raise();
    window_->activateWindow();
  }

 private:
  QPointer<QWidget> window_;
  MotifWmHints hints_;
};

void UseFrame(QWidget* window, const MotifWmHints& hints) {
  if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  new FrameKeeper(window, hints);
  WriteHints(window, hints);
}

}  // namespace

MotifWmHints TitleOnlyFrameHints() {
  return {kHintsFunctions | kHintsDecorations, kFunctionMove, kDecorBorder | kDecorTitle, 0, 0};
}

MotifWmHints CloseOnlyFrameHints() {
  return {kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionClose, kDecorBorder | kDecorTitle, 0, 0};
}

void UseTitleOnlyFrame(QWidget* window) { UseFrame(window, TitleOnlyFrameHints()); }

void UseCloseOnlyFrame(QWidget* window) { UseFrame(window, CloseOnlyFrameHints()); }

}  // namespace platform
