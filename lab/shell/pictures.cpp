#include "lab/shell/pictures.h"

#include <QImage>

#include <future>

// Resources of a static library are linked only when named.
static void InitPictures() { Q_INIT_RESOURCE(pictures); }

namespace lab {
namespace {

const QString kWelcome = QStringLiteral(":/lab/welcome.jpg");

std::future<QImage>& PreparedWelcome() {
  static std::future<QImage> image;
  return image;
}

}  // namespace

void PrepareWelcomePicture() {
  InitPictures();
  // Images, unlike pixmaps, may be made on any thread.
  PreparedWelcome() = std::async(std::launch::async, [] { return QImage(kWelcome); });
}

QPixmap WelcomePicture() {
  InitPictures();
  if (std::future<QImage>& prepared = PreparedWelcome(); prepared.valid()) return QPixmap::fromImage(prepared.get());
  return QPixmap(kWelcome);
}

QPixmap AboutPicture() {
  InitPictures();
  return QPixmap(QStringLiteral(":/lab/about.jpg"));
}

}  // namespace lab
