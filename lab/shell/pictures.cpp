// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/shell/pictures.h"

#include <QImage>

#include <future>

// Resources of a static library are linked only when named.
static void InitPictures() { Q_INIT_RESOURCE(pictures); }

namespace lab {
namespace {

struct Picture {
  QString path;
  std::future<QImage> prepared;
};

Picture& Welcome() {
  static Picture picture{QStringLiteral(":/lab/welcome.jpg"), {}};
  return picture;
}

Picture& About() {
  static Picture picture{QStringLiteral(":/lab/about.jpg"), {}};
  return picture;
}

void Prepare(Picture& picture) {
  // Images, unlike pixmaps, may be made on any thread.
  picture.prepared = std::async(std::launch::async, [path = picture.path] { return QImage(path); });
}

QPixmap Take(Picture& picture) {
  InitPictures();
  if (picture.prepared.valid()) return QPixmap::fromImage(picture.prepared.get());
  return QPixmap(picture.path);
}

}  // namespace

void PreparePictures() {
  InitPictures();
  Prepare(Welcome());
  Prepare(About());
}

QPixmap WelcomePicture() { return Take(Welcome()); }

QPixmap AboutPicture() { return Take(About()); }

}  // namespace lab
