// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The teachers' test editor's window: the test's settings, its list of
// questions, a form for the selected question, and a preview of it as the
// test program shows it, each a panel of its own. The window holds one
// TestDocument at a time, its menus, files and undo, and only wires: every
// edit goes to the document, and every panel is shown again from it.

#include "editor/document/test_document.h"

#include <QMainWindow>

class QAction;
class QCloseEvent;
class QTabWidget;

namespace editor {

class PreviewPanel;
class QuestionFormPanel;
class QuestionListPanel;
class SettingsPanel;

class TestEditorWindow : public QMainWindow {
 public:
  TestEditorWindow();
  ~TestEditorWindow() override;

  const TestDocument& document() const { return document_; }
  // The question the form shows; -1 when the test has none.
  int currentQuestion() const { return current_; }
  void SelectQuestion(int index);

  // The File menu's commands. Each that would drop unsaved changes asks
  // first; false when the teacher cancelled or the step failed.
  bool NewTest();
  // Opens `path` in place of the test shown; an unreadable file leaves the
  // test shown as it was and says why.
  bool OpenFile(const QString& path);
  bool OpenChosenFile();
  bool SaveTest();
  bool SaveTestAs();

  // Question commands of the Edit menu and the buttons under the list.
  void AddQuestion();
  void DuplicateQuestion();
  void DeleteQuestion();
  void MoveQuestionUp();
  void MoveQuestionDown();
  void Undo();
  void Redo();

  // The preview's "Ответить": marks what is typed or ticked there.
  void MarkPreviewAnswer();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();

  // Asks whether to save unsaved changes; true when the caller may go on.
  bool MayDropChanges();
  void TakeDocument(TestDocument document);
  // Opens `path` over the current test, whose changes are already saved or
  // given up; a file that cannot be read is named in a message.
  bool OpenWithoutAsking(const QString& path);
  // The outcome of a save: its message, or the window brought up to date
  // and the path in the status bar. True when saved.
  bool ShowSaved(const platform::Outcome<>& saved);
  // Everything shown, read again from the document; fields that already
  // show what the document holds are left alone, so typing keeps its cursor.
  void Refresh();
  void RefreshCommands();

  // The teacher's edits in the panels.
  void SettingEdited(Setting setting, int value);
  void TitleEdited(const QString& text);
  void ChangeQuestion(const Question& question);
  void ListSelectionChanged(int row);

  TestDocument document_;
  QMetaObject::Connection focusWatch_;
  int current_ = -1;
  bool refreshing_ = false;

  QAction* newAction_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* saveAsAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QAction* addAction_ = nullptr;
  QAction* duplicateAction_ = nullptr;
  QAction* deleteAction_ = nullptr;
  QAction* upAction_ = nullptr;
  QAction* downAction_ = nullptr;

  SettingsPanel* settings_ = nullptr;
  QuestionListPanel* list_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QuestionFormPanel* form_ = nullptr;
  PreviewPanel* preview_ = nullptr;
};

}  // namespace editor
