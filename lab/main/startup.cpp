// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/main/startup.h"

#include "lab/main/main_window.h"
#include "lab/shell/about_window.h"
#include "lab/shell/help_window.h"
#include "lab/shell/pictures.h"
#include "lab/shell/welcome_window.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace lab {
namespace {

// Runs `then` once the window's first frame is on the display and whatever
// was queued behind it has been handled.
class AfterFirstFrame : public QObject {
 public:
  AfterFirstFrame(QWindow* window, std::function<void()> then) : QObject(window), then_(std::move(then)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, watched, std::move(then_));
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> then_;
};

}  // namespace

KvartoWXP::KvartoWXP() {
  PreparePictures();
  // The application title; the name, not the display name, so window
  // captions stay exactly as given.
  QCoreApplication::setApplicationName(QStringLiteral("KvartoWXP - Анализ и синтез ЦФ"));
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  QApplication::setFont(font);

  welcome_ = new WelcomeWindow(session_);
  // The windows know nothing of one another; they are joined here. The
  // welcome screen may speak before the rest is made.
  QObject::connect(welcome_, &WelcomeWindow::mainWindowWanted, welcome_, [this] {
    CompleteStartup();
    main_->show();
  });
  QObject::connect(welcome_, &WelcomeWindow::workBegins, welcome_, [this] {
    CompleteStartup();
    main_->BeginWork();
  });
  quit_ = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [this] { FreeWindows(); });
  // Covering the screen even where no window manager maximizes it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) welcome_->setGeometry(screen->geometry());
  welcome_->showMaximized();
  // The brigade reads the welcome screen first; the windows behind it are
  // made once it is on the display, and the chart pages after them.
  new AfterFirstFrame(welcome_->windowHandle(), [this] {
    CompleteStartup();
    if (main_) main_->EnsureCharts();
  });
}

void KvartoWXP::CompleteStartup() {
  if (main_ || !welcome_) return;
  main_ = new MainWindow(session_);
  QObject::connect(main_, &MainWindow::exitConfirmed, welcome_, &QWidget::close);
  platform::CentreOnDesktop(*main_);
  about_ = new AboutWindow(main_);
  help_ = new HelpWindow(main_);
  main_->SetAuxiliaryWindows(help_, about_);
  // The main window lies beneath the welcome screen, which covers the
  // screen; where no window manager keeps the welcome screen on top, it is
  // raised again.
  main_->show();
  if (welcome_->isVisible()) {
    welcome_->raise();
    welcome_->activateWindow();
  }
}

KvartoWXP::~KvartoWXP() {
  QObject::disconnect(quit_);
  FreeWindows();
}

void KvartoWXP::FreeWindows() {
  delete help_;
  delete about_;
  delete main_;
  delete welcome_;
}

}  // namespace lab
