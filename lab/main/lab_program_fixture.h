// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab program started in the test process, with the boxes, the beep and
// the shell replaced, for tests that drive it through its windows.
#include "lab/main/main_window.h"
#include "lab/main/startup.h"
#include "platform/desktop_shell.h"
#include "platform/dialogs.h"
#include "platform/masked_edit.h"
#include "platform/page_control.h"
#include "platform/paint_box.h"
#include "platform/status_bar.h"
#include "platform/test_hooks.h"
#include "platform/text/numbers.h"
#include "platform/text/test_finders.h"
#include "platform/text/test_printers.h"
#include "platform/top_level_windows.h"
#include "platform/warning_beep.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

namespace lab::test_support {

inline QWidget* TopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name)) return w;
  return nullptr;
}

template <typename T = QWidget>
T* Find(QWidget* window, const char* name) {
  return platform::FindChild<T>(window, name);
}

// Types any text, Cyrillic included, one key event per character.
inline void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Closes whichever modal dialog comes up next, once the event loop runs it.
inline void CloseNextModal() {
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
}

class LabProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    program = std::make_unique<KvartoWXP>();
    program->CompleteStartup();
    togin = TopLevel("Togin");
    main = static_cast<MainWindow*>(TopLevel("TForm1"));
    ASSERT_NE(togin, nullptr);
    ASSERT_NE(main, nullptr);
  }

  void TearDown() override { program.reset(); }

  void ChooseCount(int n) {
    auto* combo = Find<QComboBox>(togin, "ComboBox1");
    combo->setCurrentIndex(n - 1);
    emit combo->activated(n - 1);
  }

  void Register() {
    ChooseCount(1);
    Type(Find<QLineEdit>(togin, "Edit1"), QStringLiteral("Иванов"));
    Type(Find<QLineEdit>(togin, "Edit4"), QStringLiteral("123"));
    CloseNextModal();
    Find<QToolButton>(togin, "SpeedButton1")->click();
  }

  LabSession& Session() { return program->Session(); }
  const RegistrationInfo& Registration() { return Session().registration(); }
  const WorkCounters& Counters() { return Session().counters(); }

  QString Text(const char* name) { return Find<QLineEdit>(main, name)->text(); }
  platform::MaskedEdit* Mask(const char* name) { return Find<platform::MaskedEdit>(main, name); }
  platform::PageControl* Pages() { return Find<platform::PageControl>(main, "PageControl1"); }
  bool ChartTabsVisible() {
    for (Chart chart : kCharts)
      if (!Pages()->TabVisible(MainWindow::TabOf(chart))) return false;
    return true;
  }
  void Key(int key) { QTest::keyClick(Find<QPushButton>(main, "Button1"), Qt::Key(key)); }
  void Apply() { Find<QPushButton>(main, "Button1")->click(); }

  int beeps = 0;
  bool answer = false;
  std::vector<QString> questions;
  std::vector<QString> errors;
  struct ShellCall {
    platform::ShellVerb verb;
    QString path;
  };
  std::vector<ShellCall> shellCalls;
  bool shellAnswer = true;
  bool testsRunning = false;  // whether the test program's window is up
  std::vector<QString> lookedFor;

  // The stand-ins, for as long as the fixture lives: made after what they
  // record into, and the program after them, so it never meets a real box.
  platform::ScopedWarningBeepSwitch beepSwitch{[this] { ++beeps; }};
  platform::ScopedConfirmHook confirmHook{[this](QWidget*, const QString& question) {
    questions.push_back(question);
    return answer;
  }};
  platform::ScopedErrorHook errorHook{[this](QWidget*, const QString& message) { errors.push_back(message); }};
  platform::ScopedShellHook shellHook{[this](platform::ShellVerb verb, const QString& path) {
    shellCalls.push_back({verb, path});
    return shellAnswer;
  }};
  platform::ScopedTopLevelWindowFinder windowFinder{[this](const QString& caption) {
    lookedFor.push_back(caption);
    return testsRunning;
  }};

  std::unique_ptr<KvartoWXP> program;
  QWidget* togin = nullptr;
  MainWindow* main = nullptr;
};

}  // namespace lab::test_support
