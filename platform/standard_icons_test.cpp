// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/standard_icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

namespace platform {
namespace {

QImage Picture(const QIcon& icon, int size, qreal ratio) {
  return icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The pictures are the style's own where no icon theme has the icon, at
// every size a button or a high-density screen asks for.
TEST(StandardIcons, AreTheStylesPicturesWithoutATheme) {
  const QString theme = QIcon::themeName();
  QIcon::setThemeName(QStringLiteral("kvarto-no-such-theme"));
  for (QStyle::StandardPixmap icon :
       {QStyle::SP_DialogOkButton, QStyle::SP_DialogCancelButton, QStyle::SP_DialogCloseButton})
    for (int size : {16, 22, 32})
      for (qreal ratio : {1.0, 2.0}) {
        const QImage ours = Picture(StandardIcon(icon), size, ratio);
        EXPECT_FALSE(ours.isNull());
        EXPECT_EQ(ours, Picture(QApplication::style()->standardIcon(icon), size, ratio))
            << "icon " << icon << ", size " << size << ", ratio " << ratio;
      }
  QIcon::setThemeName(theme);
}

}  // namespace
}  // namespace platform
