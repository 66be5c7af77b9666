// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/ui/startup.h"

#include "quiz/ui/quiz_window.h"

#include <QCoreApplication>
#include <QPointer>

namespace quiz {
namespace {

QPointer<QuizWindow>& Window() {
  static QPointer<QuizWindow> window;
  return window;
}

}  // namespace

void StartKvartoTests() {
  // The name only: a display name would be appended to the window's caption,
  // which must stay exactly as it is.
  QCoreApplication::setApplicationName(QStringLiteral("Kvarto_Tests"));
  auto* window = new QuizWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  Window() = window;
}

QWidget* KvartoTestsWindow() { return Window(); }

}  // namespace quiz
