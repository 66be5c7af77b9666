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

namespace lab {
namespace {

// Makes the main window's chart pages once the welcome screen's first frame
// is on the display: before it, they would hold the frame up; at the first
// apply, they would hold the apply up; in between, the brigade is reading
// the welcome screen.
class ChartsAfterFirstFrame : public QObject {
 public:
  ChartsAfterFirstFrame(QWindow* welcome, TForm1* main) : QObject(welcome), main_(main) {
    welcome->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      // After the frame this expose paints, and whatever is queued behind it.
      QTimer::singleShot(0, main_, [main = main_] {
        if (main) main->EnsureCharts();
      });
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<TForm1> main_;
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

  togin_ = new Togin(session_);
  main_ = new TForm1(session_);
  // The windows know nothing of one another; they are joined here.
  QObject::connect(togin_, &Togin::mainWindowWanted, main_, &QWidget::show);
  QObject::connect(togin_, &Togin::workBegins, main_, &TForm1::BeginWork);
  QObject::connect(main_, &TForm1::exitConfirmed, togin_, &QWidget::close);
  platform::CentreOnDesktop(*main_);
  // The main window lies beneath the welcome screen, which covers the screen.
  // Its native window is made now, so that it stacks below the welcome
  // screen's, but mapped only after the welcome screen: mapped first, it
  // would be painted, unseen, before the first frame the brigade sees.
  main_->winId();
  about_ = new TFormAbout(main_);
  help_ = new TForm8(main_);
  main_->SetAuxiliaryWindows(help_, about_);
  quit_ = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [this] { FreeWindows(); });
  // Covering the screen even where no window manager maximizes it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) togin_->setGeometry(screen->geometry());
  togin_->showMaximized();
  main_->show();
  new ChartsAfterFirstFrame(togin_->windowHandle(), main_);
}

KvartoWXP::~KvartoWXP() {
  QObject::disconnect(quit_);
  FreeWindows();
}

void KvartoWXP::FreeWindows() {
  delete help_;
  delete about_;
  delete main_;
  delete togin_;
}

}  // namespace lab
