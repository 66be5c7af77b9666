#include "lab/shell/pictures.h"

// Resources of a static library are linked only when named.
static void InitPictures() { Q_INIT_RESOURCE(pictures); }

namespace lab {

QPixmap WelcomePicture() {
  InitPictures();
  return QPixmap(QStringLiteral(":/lab/welcome.jpg"));
}

QPixmap AboutPicture() {
  InitPictures();
  return QPixmap(QStringLiteral(":/lab/about.jpg"));
}

}  // namespace lab
