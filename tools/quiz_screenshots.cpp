// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the test program's window through its five screens and saves a
// picture of each into the folder given as the first argument. Run it in a
// folder that holds "База тестов/" with at least one test.

#include "platform/dialogs.h"
#include "quiz/base/test_base.h"
#include "quiz/run/question.h"
#include "quiz/ui/quiz_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextStream>

#include <cstdio>

namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: quiz_screenshots <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "quiz_screenshots: cannot create %s\n", argv[1]);
    return 1;
  }
  QCoreApplication::setApplicationName(QStringLiteral("Kvarto_Tests"));
  // No hand is there to close a message box: messages go to stderr.
  platform::SetErrorHook(
      [](QWidget*, const QString& message) { std::fprintf(stderr, "quiz_screenshots: %s\n", qPrintable(message)); });
  quiz::QuizWindow window;
  window.show();
  // Without a window manager nobody activates the window, and the code
  // field would never see the focus.
  QApplication::setActiveWindow(&window);
  Settle();
  int failures = 0;
  auto save = [&](const char* name) {
    Settle();
    const QString path = out.filePath(QString::fromLatin1(name));
    if (!window.grab().save(path)) {
      std::fprintf(stderr, "quiz_screenshots: cannot write %s\n", qPrintable(path));
      ++failures;
    }
  };
  auto find = [&](const char* name) { return window.findChild<QWidget*>(QString::fromLatin1(name)); };

  save("tests-1-title.png");
  window.ShowTestList();
  auto* list = window.findChild<QListWidget*>(QStringLiteral("ListBox1"));
  if (list->count() == 0) {
    std::fprintf(stderr, "quiz_screenshots: no tests in \"%s\"\n", qPrintable(quiz::kTestFolderName));
    return 1;
  }
  list->setCurrentRow(0);
  save("tests-2-list.png");

  bool typedSaved = false;
  bool optionsSaved = false;
  // Tests are taken from the top of the list until a typed and an options
  // question have both been on screen.
  for (;;) {
    window.StartTest();
    if (window.TopScreen() != quiz::QuizWindow::Screen::Question) break;
    while (window.TopScreen() == quiz::QuizWindow::Screen::Question) {
      const quiz::AnswerKind kind = window.session().run()->presented().kind;
      if (kind == quiz::AnswerKind::Typed) {
        static_cast<QLineEdit*>(find("Edit5"))->setText(QStringLiteral("0.5"));
        if (!typedSaved) {
          window.TickOneSecond();
          save("tests-3-question-typed.png");
          typedSaved = true;
        }
      } else if (kind == quiz::AnswerKind::Options) {
        static_cast<QCheckBox*>(find("CheckBox1"))->setChecked(true);
        if (!optionsSaved) {
          window.TickOneSecond();
          save("tests-4-question-options.png");
          optionsSaved = true;
        }
      }
      window.SubmitAnswer();
    }
    if ((typedSaved && optionsSaved) || !window.session().nextTestAvailable()) break;
    window.ChooseNextTest();
    list->setCurrentRow(0);
  }
  save("tests-5-result.png");
  window.ShowAllResults();
  auto* code = static_cast<QLineEdit*>(find("MaskEdit1"));
  code->setFocus(Qt::MouseFocusReason);
  code->setText(QStringLiteral("12345"));
  save("tests-6-final.png");
  if (!typedSaved || !optionsSaved) {
    std::fprintf(stderr, "quiz_screenshots: no test has a %s question\n", typedSaved ? "options" : "typed");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
