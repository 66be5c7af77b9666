// SPDX-License-Identifier: GPL-3.0-or-later
// A window of another process for the window-search test: shows one
// top-level window with the caption given and waits to be killed.
//
// platform_test_window CAPTION
#include <QGuiApplication>
#include <QStringList>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() != 2) {
    std::fputs("usage: platform_test_window CAPTION\n", stderr);
    return 2;
  }
  QWindow window;
  window.setTitle(args[1]);
  window.resize(200, 100);
  window.show();
  return app.exec();
}
