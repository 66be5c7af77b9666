// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the teachers' test editor with a shipped test open, a question form
// with remarks beside it, and the preview of a question answered, and saves a
// picture of each into the folder given as the first argument. Run it in a
// folder that holds "База тестов/" with at least one test. Nothing is saved
// back to the test.

#include "editor/editor_window.h"
#include "editor/startup.h"
#include "platform/dialogs.h"
#include "quiz/base/test_base.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdio>

namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: editor_screenshots <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "editor_screenshots: cannot create %s\n", argv[1]);
    return 1;
  }
  // No hand is there to close a message box: messages go to stderr.
  platform::SetErrorHook(
      [](QWidget*, const QString& message) { std::fprintf(stderr, "editor_screenshots: %s\n", qPrintable(message)); });
  const QStringList tests = quiz::ListTestFiles(quiz::kTestFolderName);
  if (tests.isEmpty()) {
    std::fprintf(stderr, "editor_screenshots: no tests in \"%s\"\n", qPrintable(quiz::kTestFolderName));
    return 1;
  }
  auto* window = static_cast<editor::TestEditorWindow*>(editor::StartKvartoTestEditor({tests.first()}));
  QApplication::setActiveWindow(window);
  Settle();
  int failures = 0;
  auto save = [&](const char* name) {
    Settle();
    const QString path = out.filePath(QString::fromLatin1(name));
    if (!window->grab().save(path)) {
      std::fprintf(stderr, "editor_screenshots: cannot write %s\n", qPrintable(path));
      ++failures;
    }
  };
  if (window->document().questionCount() == 0) {
    std::fprintf(stderr, "editor_screenshots: %s did not open\n", qPrintable(tests.first()));
    return 1;
  }
  save("editor-1-test.png");

  // An options question with a sixth line and no correct option left: the
  // form marks the line as not shown and the remarks say what is wrong.
  int options = -1;
  for (int i = 0; i < window->document().questionCount() && options < 0; ++i)
    if (window->document().QuestionAt(i).answerKind() == quiz::AnswerKind::Options) options = i;
  if (options < 0) {
    std::fprintf(stderr, "editor_screenshots: the test has no options question\n");
    return 1;
  }
  window->SelectQuestion(options);
  auto* lines = window->findChild<QTableWidget*>(QStringLiteral("AnswerLines"));
  auto* addLine = window->findChild<QPushButton*>(QStringLiteral("AddLineButton"));
  while (lines->rowCount() < 6) {
    addLine->click();
    lines->item(lines->rowCount() - 1, 1)->setText(QStringLiteral("Вариант %1").arg(lines->rowCount()));
  }
  for (int row = 0; row < lines->rowCount(); ++row) lines->item(row, 0)->setCheckState(Qt::Unchecked);
  // No selection over the sixth line, whose grey says it is not shown.
  lines->clearSelection();
  lines->setCurrentItem(nullptr);
  save("editor-2-question-remarks.png");
  // Back to the question as it was, then the preview.
  while (window->document().CanUndo()) window->Undo();
  window->SelectQuestion(options);

  window->findChild<QTabWidget*>(QStringLiteral("QuestionPages"))->setCurrentIndex(1);
  const editor::Question question = window->document().QuestionAt(options);
  for (int line = 0; line < int(question.lines.size()) && line < quiz::kShownOptions; ++line) {
    if (auto* box = window->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(line + 1)))
      box->setChecked(question.lines[size_t(line)].correct);
  }
  window->MarkPreviewAnswer();
  save("editor-3-preview.png");

  // Nothing was meant to be kept: the window closes without asking.
  while (window->document().CanUndo()) window->Undo();
  delete window;
  return failures == 0 ? 0 : 1;
}
