// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about picture: a borderless window that fades in over the main window
// and keeps it from use until the picture is closed.

#include <QWidget>

namespace lab {

class AboutWindow : public QWidget {
  Q_OBJECT

 public:
  // The owner stays beneath the picture and takes no input while it is up.
  explicit AboutWindow(QWidget* owner = nullptr);

 signals:
  // The window closed: the main window takes over again.
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace lab
