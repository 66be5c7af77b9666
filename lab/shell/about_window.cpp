#include "lab/shell/about_window.h"

#include "lab/shell/pictures.h"
#include "platform/desktop.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>

namespace lab {

TFormAbout::TFormAbout() {
  setObjectName(QStringLiteral("TFormAbout"));
  setWindowTitle(QStringLiteral("О программе"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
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

void TFormAbout::keyPressEvent(QKeyEvent*) { close(); }

bool TFormAbout::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) close();
  return false;
}

void TFormAbout::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  emit closed();
}

}  // namespace lab
