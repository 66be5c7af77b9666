// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/shell/about_window.h"

#include "lab/shell/pictures.h"
#include "platform/desktop.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>

namespace lab {

AboutWindow::AboutWindow(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("TFormAbout"));
  setWindowTitle(QStringLiteral("О программе"));
  // A transient window modal to its owner: the window manager keeps it above
  // the owner and gives it the focus when the owner is clicked, and the owner
  // takes no input meanwhile yet keeps its look (a disabled window would grey
  // out all its texts). It is shown without waiting, so the fade can run.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setWindowModality(Qt::WindowModal);
  auto* Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  const QPixmap picture = AboutPicture();
  Image1->setPixmap(picture);
  Image1->resize(picture.size());
  Image1->installEventFilter(this);
  setFixedSize(picture.size());
  setWindowOpacity(0.0);
  platform::CentreOnDesktop(*this);
}

void AboutWindow::keyPressEvent(QKeyEvent*) { close(); }

bool AboutWindow::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) close();
  return false;
}

void AboutWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  emit closed();
}

}  // namespace lab
