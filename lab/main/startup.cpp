#include "lab/main/startup.h"

#include "lab/main/main_window.h"
#include "lab/shell/about_window.h"
#include "lab/shell/help_window.h"
#include "lab/shell/welcome_window.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QScreen>

namespace lab {
namespace {

// The four windows that live for the whole run.
struct Windows {
  QPointer<Togin> togin;
  QPointer<TForm1> main;
  QPointer<TFormAbout> about;
  QPointer<TForm8> help;

  void Free() {
    delete help;
    delete about;
    delete main;
    delete togin;
  }
};

Windows& Current() {
  static Windows windows;
  return windows;
}

}  // namespace

void StartKvartoWXP() {
  Windows& w = Current();
  w.Free();
  // The application title; the name, not the display name, so window
  // captions stay exactly as given.
  QCoreApplication::setApplicationName(QStringLiteral("KvartoWXP - Анализ и синтез ЦФ"));
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  QApplication::setFont(font);

  w.togin = new Togin(Togin::Hooks{
      nullptr,
      [] {
        if (Current().help) Current().help->exec();
      },
      [] {
        if (Current().main) Current().main->TabSheet3Show();
      },
  });
  w.main = new TForm1([] {
    if (Current().togin) Current().togin->close();
  });
  w.togin->SetMainWindow(w.main);
  platform::CentreOnDesktop(*w.main);
  w.main->show();
  w.about = new TFormAbout(w.main);
  w.help = new TForm8(w.main);
  w.main->SetAuxiliaryWindows(w.help, w.about);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { Current().Free(); });
  // Covering the screen even where no window manager maximizes it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) w.togin->setGeometry(screen->geometry());
  w.togin->showMaximized();
}

}  // namespace lab
