// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For window tests: what a right click shows, read without a hand to close it.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace platform {

// The texts of a menu's actions, without their shortcuts and accelerator marks.
inline QStringList MenuTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions())
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
  return texts;
}

// The texts of the menu a right click on `target` opens. Some widgets run
// their menu modally, so it is read and closed from inside that loop.
inline QStringList ContextMenuTexts(QWidget* target) {
  QStringList texts;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      texts = MenuTexts(*menu);
      menu->close();
      watch.stop();
    }
  });
  watch.start();
  const QPoint at(4, 4);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &event);
  static_cast<void>(QTest::qWaitFor([&] { return !texts.isEmpty(); }));
  return texts;
}

}  // namespace platform
