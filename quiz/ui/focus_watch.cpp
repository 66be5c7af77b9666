// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/ui/focus_watch.h"

#include <QFocusEvent>
#include <QWidget>

namespace quiz {

// Installs a filter, parented to the widget so it is deleted with it, that turns the widget's
// FocusIn and FocusOut into entered and left, except those caused by window activation or a popup.
FocusWatch* FocusWatch::On(QWidget* widget) {
  auto* watch = new FocusWatch(widget);
  widget->installEventFilter(watch);
  return watch;
}

bool FocusWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (event->type() == QEvent::FocusIn) {
        emit entered();
      } else {
        emit left();
      }
    }
  }
  // The event always goes on to the widget; the filter only observes.
  return QObject::eventFilter(watched, event);
}

}  // namespace quiz
