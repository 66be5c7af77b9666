// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells when a control receives or loses the input focus. Focus that comes
// and goes with the activation of the whole window, or with a popup, is no
// move between controls and is not reported.

#include <QObject>

class QWidget;

namespace quiz {

class FocusWatch : public QObject {
  Q_OBJECT

 public:
  // The watch lives as long as `widget`.
  static FocusWatch* On(QWidget* widget);

 signals:
  void entered();
  void left();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace quiz
