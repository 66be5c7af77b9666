// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_window.h"

#include "editor/file_dialogs.h"
#include "editor/preview_panel.h"
#include "editor/question_form_panel.h"
#include "editor/question_list_panel.h"
#include "editor/settings_panel.h"
#include "platform/dialogs.h"
#include "platform/palette.h"
#include "quiz/base/test_base.h"
#include "quiz/ui/look.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {
namespace {

// Tail of every window title. Refresh puts the document's display name and Qt's "[*]" modified
// placeholder in front of it.
const QString kProgramCaption = QStringLiteral("Редактор тестов Kvarto");

}  // namespace

// The menus must exist before the list panel, which is handed the five question actions. Every
// panel must exist before the first Refresh, which TakeDocument runs at the end.
TestEditorWindow::TestEditorWindow() : document_(TestDocument::New()) {
  setObjectName(QStringLiteral("TestEditor"));
  // setAutoFillBackground has Qt fill the window's background from this palette's Window role.
  QPalette surface = palette();
  surface.setColor(QPalette::Window, platform::palette::kSilver);
  setPalette(surface);
  setAutoFillBackground(true);

  BuildMenus();
  auto* centre = new QWidget(this);
  auto* columns = new QHBoxLayout(centre);
  columns->setContentsMargins(6, 6, 6, 6);
  auto* left = new QVBoxLayout;
  settings_ = new SettingsPanel(this);
  left->addWidget(settings_);
  // The list panel is given the question actions built in BuildMenus, which is why BuildMenus runs
  // first; run later, these pointers would still be null here.
  list_ = new QuestionListPanel({addAction_, duplicateAction_, deleteAction_, upAction_, downAction_}, this);
  left->addWidget(list_, 1);
  // Stretch factors 5 and 4: the settings-and-list column takes five ninths of the spare width,
  // and the tab pages take four ninths.
  columns->addLayout(left, 5);

  pages_ = new QTabWidget(centre);
  pages_->setObjectName(QStringLiteral("QuestionPages"));
  pages_->setFont(quiz::look::Arial(13));
  // These pages are created without a parent; addTab reparents each one to the tab widget, which
  // then owns it.
  form_ = new QuestionFormPanel;
  pages_->addTab(form_, QStringLiteral("Вопрос"));
  preview_ = new PreviewPanel;
  pages_->addTab(preview_, QStringLiteral("Как видит студент"));
  columns->addWidget(pages_, 4);
  setCentralWidget(centre);
  statusBar()->setFont(quiz::look::Arial(12, false));

  // Each slot these first four signals reach returns early while refreshing_ is set. A panel that
  // emits while Refresh fills it again therefore does not write back into the document.
  connect(settings_, &SettingsPanel::TitleEdited, this, &TestEditorWindow::TitleEdited);
  connect(settings_, &SettingsPanel::NumberEdited, this, &TestEditorWindow::SettingEdited);
  connect(list_, &QuestionListPanel::QuestionChosen, this, &TestEditorWindow::ListSelectionChanged);
  connect(form_, &QuestionFormPanel::QuestionEdited, this, &TestEditorWindow::ChangeQuestion);
  // MarkPreviewAnswer and the restart below only show things and never touch the document, so
  // neither needs the refreshing_ guard.
  connect(preview_, &PreviewPanel::AnswerGiven, this, &TestEditorWindow::MarkPreviewAnswer);
  // Showing the same question again starts the preview afresh; the tests expect the typed answer
  // and the verdict to be cleared by it.
  connect(preview_, &PreviewPanel::AgainAsked, this, [this] { preview_->Show(document_, current_); });
  // The filter lets Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z pass these fields by, so the keys reach the
  // window's undo and redo rather than the fields' own.
  for (QWidget* field : settings_->TypingFields() + form_->TypingFields()) field->installEventFilter(this);

  // A field left ends its typing: the next edit is an undo step of its own.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { document_.EndTyping(); });

  // TakeDocument puts current_ on the first question, if there is one. It runs the first Refresh
  // now that every panel and action exists.
  resize(1240, 820);
  TakeDocument(TestDocument::New());
}

// While the widgets go, this window is no more than a QWidget, yet the focus
// still moves and an open cell editor still commits its text: nothing may
// reach the window's slots then, nor a panel's, which goes before its fields.
TestEditorWindow::~TestEditorWindow() {
  // qApp outlives the window and the lambda captures this, so the focus connection is cut before
  // anything else.
  disconnect(focusWatch_);
  // Cuts every signal from any child object, searched recursively, to the window or its four
  // panels. A panel's own fields are children too, so they can no longer reach their panel while
  // it is torn down.
  const QObject* receivers[] = {this, settings_, list_, form_, preview_};
  for (QObject* child : findChildren<QObject*>())
    for (const QObject* receiver : receivers) child->disconnect(receiver);
}

void TestEditorWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
  // addAction takes functors here; the lambdas drop the bool that NewTest, OpenChosenFile,
  // SaveTest and SaveTestAs return.
  newAction_ = file->addAction(QStringLiteral("&Создать"), this, [this] { NewTest(); });
  newAction_->setShortcut(QKeySequence::New);
  openAction_ = file->addAction(QStringLiteral("&Открыть..."), this, [this] { OpenChosenFile(); });
  openAction_->setShortcut(QKeySequence::Open);
  saveAction_ = file->addAction(QStringLiteral("Со&хранить"), this, [this] { SaveTest(); });
  saveAction_->setObjectName(QStringLiteral("SaveAction"));
  saveAction_->setShortcut(QKeySequence::Save);
  saveAsAction_ = file->addAction(QStringLiteral("Сохранить &как..."), this, [this] { SaveTestAs(); });
  saveAsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  file->addSeparator();
  // close() sends a close event, so leaving the program goes through closeEvent and its question
  // about unsaved changes.
  QAction* exit = file->addAction(QStringLiteral("&Выход"), this, &QWidget::close);
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
  undoAction_ = edit->addAction(QStringLiteral("&Отменить"), this, &TestEditorWindow::Undo);
  undoAction_->setObjectName(QStringLiteral("UndoAction"));
  undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redoAction_ = edit->addAction(QStringLiteral("&Повторить"), this, &TestEditorWindow::Redo);
  redoAction_->setObjectName(QStringLiteral("RedoAction"));
  redoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // The text fields keep their own undo of what is being typed; these are
  // the test's steps, so they apply wherever the focus is.
  for (QAction* action : {undoAction_, redoAction_}) action->setShortcutContext(Qt::ApplicationShortcut);
  edit->addSeparator();
  // Insert adds a question after the selected one. Ctrl+D, Del and Ctrl+Up/Down act on the
  // selected one only, and RefreshCommands disables those that cannot apply.
  addAction_ = edit->addAction(QStringLiteral("&Добавить вопрос"), this, &TestEditorWindow::AddQuestion);
  addAction_->setShortcut(QKeySequence(Qt::Key_Insert));
  duplicateAction_ = edit->addAction(QStringLiteral("Д&ублировать вопрос"), this, &TestEditorWindow::DuplicateQuestion);
  duplicateAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  deleteAction_ = edit->addAction(QStringLiteral("&Удалить вопрос"), this, &TestEditorWindow::DeleteQuestion);
  deleteAction_->setObjectName(QStringLiteral("DeleteQuestionAction"));
  deleteAction_->setShortcut(QKeySequence::Delete);
  upAction_ = edit->addAction(QStringLiteral("Переместить в&верх"), this, &TestEditorWindow::MoveQuestionUp);
  upAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
  downAction_ = edit->addAction(QStringLiteral("Переместить в&низ"), this, &TestEditorWindow::MoveQuestionDown);
  downAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
}

// ---- files ----

bool TestEditorWindow::MayDropChanges() {
  // Nothing is asked when the document holds no unsaved change, so New, Open and close then go
  // straight on.
  if (!document_.modified()) return true;
  switch (AskToSaveChanges(this, document_.displayName())) {
    case SaveChoice::Save:
      // Save passes on SaveTest's result. A cancelled Save As dialog or a failed write therefore
      // also stops the New, Open or close that asked.
      return SaveTest();
    case SaveChoice::Discard:
      return true;
    case SaveChoice::Cancel:
      // Cancel leaves the switch, and the caller stops.
      break;
  }
  return false;
}

void TestEditorWindow::TakeDocument(TestDocument document) {
  document_ = std::move(document);
  // The first question becomes current; current_ is -1 only for a document without questions.
  current_ = document_.questionCount() > 0 ? 0 : -1;
  Refresh();
}

bool TestEditorWindow::NewTest() {
  if (!MayDropChanges()) return false;
  TakeDocument(TestDocument::New());
  return true;
}

// && keeps the file unread until the unsaved changes are settled. A Cancel returns false before
// OpenWithoutAsking runs.
bool TestEditorWindow::OpenFile(const QString& path) { return MayDropChanges() && OpenWithoutAsking(path); }

bool TestEditorWindow::OpenWithoutAsking(const QString& path) {
  platform::Outcome<TestDocument> opened = TestDocument::Open(path);
  // On failure document_ is left as it was, its path and unsaved edits included; only the error is
  // shown.
  if (!opened) {
    platform::ShowError(this, opened.error());
    return false;
  }
  TakeDocument(std::move(opened).value());
  return true;
}

bool TestEditorWindow::OpenChosenFile() {
  if (!MayDropChanges()) return false;
  // The dialog starts in the open file's folder. A test never saved has no path, so for it the
  // folder is chosen below instead.
  QString folder = QFileInfo(document_.path()).absolutePath();
  if (document_.path().isEmpty()) {
    // Uses kTestFolderName inside the current directory when that folder exists there, and the
    // current directory itself otherwise.
    folder = QDir::current().exists(quiz::kTestFolderName) ? QDir::current().absoluteFilePath(quiz::kTestFolderName)
                                                           : QDir::currentPath();
  }
  const QString path = ChooseFileToOpen(this, folder);
  // An empty path means the dialog was cancelled. By then the old changes may already have been
  // saved or given up.
  if (path.isEmpty()) return false;
  // The changes were saved or given up above; nothing is asked twice.
  return OpenWithoutAsking(path);
}

bool TestEditorWindow::SaveTest() {
  // A test with no file yet goes straight to the Save As dialog.
  if (document_.path().isEmpty()) return SaveTestAs();
  // Another teacher's save, or a copy put in the file's place, is not lost
  // unasked: the teacher may overwrite it, save elsewhere or do neither.
  if (document_.ChangedOnDisk() && !platform::Confirm(this, document_.ChangedOnDiskQuestion())) {
    // Declining the overwrite asks once more. A second no returns false and leaves both the file
    // on disk and the document's changes as they are.
    if (platform::Confirm(this, QStringLiteral("Сохранить тест в другой файл?"))) return SaveTestAs();
    return false;
  }
  // A non-empty problem means the document's present form and encoding cannot hold the text as it
  // stands, so nothing is written there. Save As then lets another format be chosen.
  const QString problem = document_.SaveProblem(document_.form(), document_.encoding());
  if (!problem.isEmpty()) {
    platform::ShowError(this, problem + QStringLiteral("\nСохраните тест в другом виде (\"Сохранить как...\")."));
    return SaveTestAs();
  }
  return ShowSaved(document_.Save());
}

// On failure only the message is shown and the document stays modified. On success Refresh reads
// the saved state back into the title and the modified mark before the path is shown for five
// seconds.
bool TestEditorWindow::ShowSaved(const platform::Outcome<>& saved) {
  if (!saved) {
    platform::ShowError(this, saved.error());
    return false;
  }
  Refresh();
  statusBar()->showMessage(QStringLiteral("Тест сохранён: %1").arg(QDir::toNativeSeparators(document_.path())), 5000);
  return true;
}

bool TestEditorWindow::SaveTestAs() {
  const std::vector<SaveFormat>& formats = SaveFormats();
  // With no formats there is nothing to offer, and the result is false, as for a cancel.
  if (formats.empty()) return false;
  QStringList filters;
  int format = 0;
  // The filter matching the document's form and encoding is preselected. When none matches, the
  // first one is.
  for (size_t i = 0; i < formats.size(); ++i) {
    filters << formats[i].name;
    if (formats[i].form == document_.form() && formats[i].encoding == document_.encoding()) format = int(i);
  }
  QString suggested = document_.path();
  // A test without a file is offered its display name plus the preselected format's suffix, in the
  // tests folder when that folder exists.
  if (suggested.isEmpty()) {
    const QDir folder = QDir::current().exists(quiz::kTestFolderName) ? QDir(quiz::kTestFolderName) : QDir::current();
    suggested = folder.absoluteFilePath(document_.displayName() + QLatin1Char('.') + formats[size_t(format)].suffix);
  }
  // Loops until a file is written, the write fails or the dialog is cancelled. A format that
  // cannot hold the test reopens the dialog on the path and filter just chosen.
  for (;;) {
    SaveTarget target = ChooseSaveTarget(this, suggested, filters, format);
    if (target.path.isEmpty()) return false;
    // A format index out of range is clamped: with three formats, -1 becomes 0 and 5 becomes 2.
    const SaveFormat& chosen = formats[size_t(std::clamp(target.format, 0, int(formats.size()) - 1))];
    // A name typed without a suffix gets the chosen format's suffix. The tests give "новый" and
    // expect a path starting with "новый." followed by that suffix.
    if (QFileInfo(target.path).suffix().isEmpty()) target.path += QLatin1Char('.') + chosen.suffix;
    const QString problem = document_.SaveProblem(chosen.form, chosen.encoding);
    if (!problem.isEmpty()) {
      // Nothing is written that would read back differently; another form may hold it.
      platform::ShowError(this, problem);
      suggested = target.path;
      format = target.format;
      continue;
    }
    return ShowSaved(document_.SaveAs(target.path, chosen.form, chosen.encoding));
  }
}

bool TestEditorWindow::eventFilter(QObject* watched, QEvent* event) {
  // The text fields would undo their own typing; Ctrl+Z and Ctrl+Y are the
  // test's steps wherever the focus is, so the fields let them pass.
  if (event->type() == QEvent::ShortcutOverride) {
    // Only ShortcutOverride events reach this cast, and Qt sends them as QKeyEvent.
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : {undoAction_, redoAction_}) {
      // Returning true keeps the override from the field, so the field cannot claim the key and
      // the application-wide action's shortcut runs instead. The comparison includes modifiers, so
      // Ctrl+Shift+Z is caught for redo.
      if (action->shortcuts().contains(pressed)) return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Ignoring the event keeps the window open after a Cancel or a failed save.
void TestEditorWindow::closeEvent(QCloseEvent* event) {
  if (MayDropChanges()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// ---- questions ----

void TestEditorWindow::SelectQuestion(int index) {
  // The index is clamped into range: with five questions, 7 selects 4 and -3 selects 0; with no
  // questions, current_ becomes -1.
  current_ = document_.questionCount() == 0 ? -1 : std::clamp(index, 0, document_.questionCount() - 1);
  Refresh();
}

void TestEditorWindow::AddQuestion() {
  // A new question takes the typed-answer kind only when it follows a typed question. After an
  // options question, or with none selected, it takes options.
  const quiz::AnswerKind kind = current_ >= 0 && document_.QuestionAt(current_).answerKind() == quiz::AnswerKind::Typed
                                    ? quiz::AnswerKind::Typed
                                    : quiz::AnswerKind::Options;
  // The question is inserted after the selected one, or at 0 when none is selected; current_ takes
  // the index InsertQuestion returns.
  current_ = document_.InsertQuestion(current_ + 1, NewQuestion(kind));
  Refresh();
  // The form tab comes forward and its text gets the focus, ready for the new question's wording.
  pages_->setCurrentIndex(0);
  form_->FocusText();
}

void TestEditorWindow::DuplicateQuestion() {
  if (current_ < 0) return;
  current_ = document_.DuplicateQuestion(current_);
  Refresh();
}

void TestEditorWindow::DeleteQuestion() {
  if (current_ < 0) return;
  // The first record keeps the settings, so a test keeps one question.
  if (!document_.RemoveQuestion(current_)) {
    statusBar()->showMessage(QStringLiteral("Единственный вопрос теста не удаляется: в нём хранятся настройки."), 5000);
    return;
  }
  // The question after the deleted one takes its place. Deleting question 1 of four keeps 1
  // selected; deleting the last, 3, selects 2.
  SelectQuestion(std::min(current_, document_.questionCount() - 1));
}

void TestEditorWindow::MoveQuestionUp() {
  if (current_ <= 0) return;
  document_.MoveQuestion(current_, current_ - 1);
  // The selection follows the moved question, which now stands one place higher.
  SelectQuestion(current_ - 1);
}

void TestEditorWindow::MoveQuestionDown() {
  if (current_ < 0 || current_ + 1 >= document_.questionCount()) return;
  document_.MoveQuestion(current_, current_ + 1);
  SelectQuestion(current_ + 1);
}

void TestEditorWindow::Undo() {
  if (!document_.CanUndo()) return;
  // Undo returns the question its step touched, or a negative number when it touched none, such as
  // for a setting. The selection then stays put, clamped if the count changed.
  const int touched = document_.Undo();
  SelectQuestion(touched >= 0 ? touched : current_);
}

void TestEditorWindow::Redo() {
  if (!document_.CanRedo()) return;
  const int touched = document_.Redo();
  SelectQuestion(touched >= 0 ? touched : current_);
}

void TestEditorWindow::ListSelectionChanged(int row) {
  // list_->Show during Refresh can emit QuestionChosen; acting on that signal would reselect in
  // the middle of a refresh.
  if (refreshing_) return;
  // Leaving a question ends its typing, so edits on the next question are an undo step of their
  // own.
  document_.EndTyping();
  SelectQuestion(row);
}

// ---- edits ----

void TestEditorWindow::SettingEdited(Setting setting, int value) {
  if (refreshing_) return;
  // Below the least value stands only the stored text the field cannot hold.
  if (value < document_.Limits(setting).minimum) return;
  if (document_.SettingValue(setting) == value) return;
  document_.SetSettingValue(setting, value);
  Refresh();
}

void TestEditorWindow::TitleEdited(const QString& text) {
  if (refreshing_) return;
  // Unlike the number settings, the title has no equality check: each emitted text is set in the
  // document.
  document_.SetSetting(Setting::Title, text);
  Refresh();
}

void TestEditorWindow::ChangeQuestion(const Question& question) {
  // With no question selected there is nothing for the form's edit to change.
  if (refreshing_ || current_ < 0) return;
  document_.SetQuestion(current_, question);
  Refresh();
}

// ---- what is shown ----

void TestEditorWindow::Refresh() {
  // The flag stays set until every panel is shown, so the edit slots drop any signal a panel emits
  // while it is being filled.
  refreshing_ = true;
  // Keeps current_ within the document: with three questions, a current_ of 5 becomes 2, and -1
  // becomes 0.
  if (current_ >= document_.questionCount()) current_ = document_.questionCount() - 1;
  if (current_ < 0 && document_.questionCount() > 0) current_ = 0;
  // Qt shows an asterisk at "[*]" while windowModified is set and hides it otherwise.
  setWindowTitle(document_.displayName() + QStringLiteral("[*] — ") + kProgramCaption);
  setWindowModified(document_.modified());
  settings_->Show(document_);
  list_->Show(document_, current_);
  form_->Show(document_, current_);
  preview_->Show(document_, current_);
  // RefreshCommands runs last, so the commands' enabled state uses the current_ just clamped
  // above.
  RefreshCommands();
  refreshing_ = false;
}

void TestEditorWindow::MarkPreviewAnswer() { preview_->ShowMark(document_, current_); }

void TestEditorWindow::RefreshCommands() {
  const QString undo = document_.UndoText();
  const QString redo = document_.RedoText();
  // The menu entries name the step they would undo or redo, whenever the document names one.
  undoAction_->setText(undo.isEmpty() ? QStringLiteral("&Отменить") : QStringLiteral("&Отменить ") + undo);
  redoAction_->setText(redo.isEmpty() ? QStringLiteral("&Повторить") : QStringLiteral("&Повторить ") + redo);
  undoAction_->setEnabled(document_.CanUndo());
  redoAction_->setEnabled(document_.CanRedo());
  const bool any = current_ >= 0;
  duplicateAction_->setEnabled(any);
  // Deleting also needs CanRemoveQuestion, so a test's only question cannot be deleted.
  deleteAction_->setEnabled(any && document_.CanRemoveQuestion());
  upAction_->setEnabled(current_ > 0);
  downAction_->setEnabled(any && current_ + 1 < document_.questionCount());
  // The message is shown without a timeout, so it stays for as long as the test cannot run. It is
  // cleared only while it is still the message shown, so a save's message is not wiped.
  if (!document_.Runnable()) {
    statusBar()->showMessage(QStringLiteral("Тест в таком виде программа тестирования не запустит: см. замечания."));
  } else if (statusBar()->currentMessage().startsWith(QStringLiteral("Тест в таком виде"))) {
    statusBar()->clearMessage();
  }
}

}  // namespace editor
