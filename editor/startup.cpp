// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/startup.h"

#include "editor/editor_window.h"

#include <QApplication>
#include <QFont>

namespace editor {

QWidget* StartKvartoTestEditor(const QStringList& files) {
  // The name only: a display name would be appended to the window's caption.
  QCoreApplication::setApplicationName(QStringLiteral("Редактор тестов Kvarto"));
  // The kit's typeface, at a pixel size so the forms do not depend on the
  // screen's resolution.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(13);
  QApplication::setFont(font);

  auto* window = new TestEditorWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Shown first, so a message about a file stands over the window.
  window->show();
  // One after another, as the teacher would open them: a file that cannot
  // be read is named in a message and the test before it stays.
  for (const QString& file : files) window->OpenFile(file);
  // The teacher starts from the list of questions.
  if (auto* list = window->findChild<QWidget*>(QStringLiteral("QuestionList"))) list->setFocus();
  return window;
}

}  // namespace editor
