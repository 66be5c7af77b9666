#include "editor/editor_window.h"

#include "editor/file_dialogs.h"
#include "platform/dialogs.h"
#include "platform/palette.h"
#include "quiz/base/shown_text.h"
#include "quiz/base/test_base.h"
#include "quiz/base/typed_answer.h"
#include "quiz/run/countdown.h"
#include "quiz/ui/look.h"
#include "quiz/ui/screens.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace editor {
namespace {

const QString kProgramCaption = QStringLiteral("Редактор тестов Kvarto");
const QString kTooLongToEdit =
    QStringLiteral("Текст слишком длинный, чтобы править его здесь: показано только начало. Файл хранит его целиком.");

// The list's columns.
enum ListColumn { kNumberColumn, kTextColumn, kKindColumn, kLinesColumn, kRemarksColumn, kListColumns };
// The answer lines' columns.
enum LineColumn { kCorrectColumn, kLineTextColumn, kShownColumn, kLineColumns };

// A text as the form shows it: CR LF pairs, which the file keeps, are the
// form's line breaks.
QString ShownText(const QString& stored) {
  return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
QString FirstLine(const QString& text) {
  const QString shown = ShownText(text).trimmed();
  if (shown.isEmpty()) return QStringLiteral("(текста нет)");
  const qsizetype end = shown.indexOf(QLatin1Char('\n'));
  const QString line = quiz::BoundedForDisplay(end < 0 ? shown : shown.left(end), quiz::kMostShownLine);
  return end < 0 ? line : line + QStringLiteral(" …");
}
// A text the form would have to lay out in full to be edited, and cannot in
// good time: the form shows its beginning, read-only.
bool TooLongToEdit(const QString& shown, qsizetype most) { return quiz::IsCutForDisplay(shown, most); }

QString KindWord(const Question& question) {
  switch (question.answerKind()) {
    case quiz::AnswerKind::Typed:
      return QStringLiteral("ввод");
    case quiz::AnswerKind::Options:
      return QStringLiteral("варианты");
    case quiz::AnswerKind::Unrecognised:
      break;
  }
  return QStringLiteral("неизвестный");
}

QLabel* Caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(quiz::look::Arial(13));
  quiz::look::SetTextColour(label, platform::palette::kNavy);
  return label;
}

QLabel* Explanation(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setFont(quiz::look::Arial(12, false));
  return label;
}

QListWidget* RemarkList(const QString& name, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setFocusPolicy(Qt::NoFocus);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setWordWrap(true);
  list->setFont(quiz::look::Arial(12, false));
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, platform::palette::kInfoYellow);
  list->setPalette(palette);
  return list;
}

void ShowRemarks(QListWidget* list, const QStringList& remarks, const QString& none) {
  list->clear();
  if (remarks.isEmpty()) {
    auto* item = new QListWidgetItem(none, list);
    item->setForeground(platform::palette::kGreen);
    return;
  }
  for (const QString& remark : remarks) {
    auto* item = new QListWidgetItem(remark, list);
    item->setForeground(platform::palette::kRed);
  }
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setFont(quiz::look::Arial(12));
  quiz::look::SetTextColour(button, platform::palette::kNavy);
  return button;
}

}  // namespace

TestEditorWindow::TestEditorWindow() : document_(TestDocument::New()) {
  setObjectName(QStringLiteral("TestEditor"));
  QPalette surface = palette();
  surface.setColor(QPalette::Window, platform::palette::kSilver);
  setPalette(surface);
  setAutoFillBackground(true);

  BuildMenus();
  auto* centre = new QWidget(this);
  auto* columns = new QHBoxLayout(centre);
  columns->setContentsMargins(6, 6, 6, 6);
  auto* left = new QVBoxLayout;
  left->addWidget(BuildSettings());
  left->addWidget(BuildQuestionList(), 1);
  columns->addLayout(left, 5);

  pages_ = new QTabWidget(centre);
  pages_->setObjectName(QStringLiteral("QuestionPages"));
  pages_->setFont(quiz::look::Arial(13));
  pages_->addTab(BuildQuestionForm(), QStringLiteral("Вопрос"));
  pages_->addTab(BuildPreview(), QStringLiteral("Как видит студент"));
  columns->addWidget(pages_, 4);
  setCentralWidget(centre);
  statusBar()->setFont(quiz::look::Arial(12, false));

  for (QWidget* field :
       {static_cast<QWidget*>(titleEdit_), static_cast<QWidget*>(questionText_), static_cast<QWidget*>(answerLines_)})
    field->installEventFilter(this);
  for (QSpinBox* field : {passMarkEdit_, minutesEdit_, countEdit_}) {
    field->installEventFilter(this);
    for (QLineEdit* inner : field->findChildren<QLineEdit*>()) inner->installEventFilter(this);
  }

  // A field left ends its typing: the next edit is an undo step of its own.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { document_.EndTyping(); });

  resize(1240, 820);
  TakeDocument(TestDocument::New());
}

// While the widgets go, this window is no more than a QWidget, yet the focus
// still moves and an open cell editor still commits its text: nothing may
// reach the window's slots then.
TestEditorWindow::~TestEditorWindow() {
  disconnect(focusWatch_);
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void TestEditorWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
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

QWidget* TestEditorWindow::BuildSettings() {
  auto* box = new QGroupBox(QStringLiteral("Настройки теста"), this);
  box->setObjectName(QStringLiteral("SettingsBox"));
  box->setFont(quiz::look::Arial(13));
  quiz::look::SetTextColour(box, platform::palette::kNavy);
  auto* grid = new QGridLayout(box);
  grid->setColumnStretch(2, 1);

  titleEdit_ = new QLineEdit(box);
  titleEdit_->setObjectName(QStringLiteral("TitleEdit"));
  titleEdit_->setFont(quiz::look::Arial(13, false));
  grid->addWidget(Caption(SettingName(Setting::Title), box), 0, 0);
  grid->addWidget(titleEdit_, 0, 1, 1, 2);
  connect(titleEdit_, &QLineEdit::textEdited, this, &TestEditorWindow::TitleEdited);

  struct NumberField {
    Setting setting;
    const char* name;
    QSpinBox** edit;
    QLabel** meaning;
  };
  const NumberField fields[] = {
      {Setting::PassMark, "PassMarkEdit", &passMarkEdit_, &passMarkMeaning_},
      {Setting::Minutes, "MinutesEdit", &minutesEdit_, &minutesMeaning_},
      {Setting::QuestionCount, "CountEdit", &countEdit_, &countMeaning_},
  };
  int row = 1;
  for (const NumberField& field : fields) {
    auto* edit = new QSpinBox(box);
    edit->setObjectName(QString::fromLatin1(field.name));
    edit->setFont(quiz::look::Arial(13, false));
    edit->setMinimumWidth(90);
    // A value goes to the test when typed in full (Enter or leaving the field)
    // or stepped, not at every digit.
    edit->setKeyboardTracking(false);
    QLabel* meaning = Explanation(box);
    meaning->setObjectName(QString::fromLatin1(field.name).replace(QStringLiteral("Edit"), QStringLiteral("Meaning")));
    grid->addWidget(Caption(SettingName(field.setting), box), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(meaning, row, 2);
    const Setting setting = field.setting;
    connect(edit, &QSpinBox::valueChanged, this, [this, setting](int value) { SettingEdited(setting, value); });
    *field.edit = edit;
    *field.meaning = meaning;
    ++row;
  }

  grid->addWidget(Caption(QStringLiteral("Замечания к тесту:"), box), row, 0, 1, 3);
  testRemarks_ = RemarkList(QStringLiteral("TestRemarks"), box);
  testRemarks_->setMaximumHeight(72);
  grid->addWidget(testRemarks_, row + 1, 0, 1, 3);
  return box;
}

QWidget* TestEditorWindow::BuildQuestionList() {
  auto* box = new QGroupBox(QStringLiteral("Вопросы"), this);
  box->setFont(quiz::look::Arial(13));
  quiz::look::SetTextColour(box, platform::palette::kNavy);
  auto* stack = new QVBoxLayout(box);

  questionList_ = new QTableWidget(0, kListColumns, box);
  questionList_->setObjectName(QStringLiteral("QuestionList"));
  questionList_->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Вопрос"), QStringLiteral("Вид ответа"),
                                            QStringLiteral("Ответов"), QStringLiteral("Замечания")});
  questionList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  questionList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  questionList_->setSelectionMode(QAbstractItemView::SingleSelection);
  questionList_->setTabKeyNavigation(false);
  questionList_->setWordWrap(false);
  questionList_->verticalHeader()->hide();
  questionList_->verticalHeader()->setDefaultSectionSize(22);
  questionList_->setFont(quiz::look::Arial(13, false));
  questionList_->horizontalHeader()->setFont(quiz::look::Arial(12));
  questionList_->horizontalHeader()->setHighlightSections(false);
  questionList_->horizontalHeader()->setSectionResizeMode(kTextColumn, QHeaderView::Stretch);
  questionList_->setColumnWidth(kNumberColumn, 34);
  questionList_->setColumnWidth(kKindColumn, 96);
  questionList_->setColumnWidth(kLinesColumn, 70);
  questionList_->setColumnWidth(kRemarksColumn, 90);
  stack->addWidget(questionList_, 1);
  connect(questionList_, &QTableWidget::itemSelectionChanged, this, &TestEditorWindow::ListSelectionChanged);
  // Ins and Del add and delete questions only while the list has the focus;
  // in a text field they are keys of the text.
  for (QAction* action : {addAction_, deleteAction_}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    questionList_->addAction(action);
  }

  auto* buttons = new QHBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    void (TestEditorWindow::*command)();
  } commands[] = {
      {"AddQuestionButton", "Добавить", &TestEditorWindow::AddQuestion},
      {"DuplicateQuestionButton", "Дублировать", &TestEditorWindow::DuplicateQuestion},
      {"DeleteQuestionButton", "Удалить", &TestEditorWindow::DeleteQuestion},
      {"MoveUpButton", "Выше", &TestEditorWindow::MoveQuestionUp},
      {"MoveDownButton", "Ниже", &TestEditorWindow::MoveQuestionDown},
  };
  for (const auto& command : commands) {
    QPushButton* button = Button(QString::fromLatin1(command.name), QString::fromUtf8(command.caption), box);
    connect(button, &QPushButton::clicked, this, command.command);
    buttons->addWidget(button);
  }
  stack->addLayout(buttons);
  return box;
}

QWidget* TestEditorWindow::BuildQuestionForm() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("QuestionForm"));
  auto* stack = new QVBoxLayout(page);

  stack->addWidget(Caption(QStringLiteral("Текст вопроса:"), page));
  questionText_ = new QPlainTextEdit(page);
  questionText_->setObjectName(QStringLiteral("QuestionTextEdit"));
  questionText_->setFont(quiz::look::Arial(15, false));
  questionText_->setTabChangesFocus(true);
  questionText_->setMinimumHeight(110);
  stack->addWidget(questionText_, 2);
  connect(questionText_, &QPlainTextEdit::textChanged, this, &TestEditorWindow::QuestionTextEdited);

  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(Caption(QStringLiteral("Вид ответа:"), page));
  kindBox_ = new QComboBox(page);
  kindBox_->setObjectName(QStringLiteral("KindBox"));
  kindBox_->setFont(quiz::look::Arial(13, false));
  kindRow->addWidget(kindBox_, 1);
  stack->addLayout(kindRow);
  connect(kindBox_, &QComboBox::activated, this, &TestEditorWindow::KindChosen);

  stack->addWidget(Caption(QStringLiteral("Строки ответа:"), page));
  answerLines_ = new QTableWidget(0, kLineColumns, page);
  answerLines_->setObjectName(QStringLiteral("AnswerLines"));
  answerLines_->setHorizontalHeaderLabels(
      {QStringLiteral("Верный"), QStringLiteral("Текст"), QStringLiteral("Студент видит")});
  answerLines_->setSelectionBehavior(QAbstractItemView::SelectRows);
  answerLines_->setSelectionMode(QAbstractItemView::SingleSelection);
  answerLines_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
  answerLines_->setFont(quiz::look::Arial(13, false));
  answerLines_->horizontalHeader()->setFont(quiz::look::Arial(12));
  answerLines_->horizontalHeader()->setSectionResizeMode(kLineTextColumn, QHeaderView::Stretch);
  answerLines_->setColumnWidth(kCorrectColumn, 64);
  answerLines_->setColumnWidth(kShownColumn, 110);
  answerLines_->verticalHeader()->setDefaultSectionSize(22);
  stack->addWidget(answerLines_, 3);
  connect(answerLines_, &QTableWidget::cellChanged, this, &TestEditorWindow::AnswerLineEdited);

  auto* lineButtons = new QHBoxLayout;
  addLineButton_ = Button(QStringLiteral("AddLineButton"), QStringLiteral("Добавить строку"), page);
  deleteLineButton_ = Button(QStringLiteral("DeleteLineButton"), QStringLiteral("Удалить строку"), page);
  connect(addLineButton_, &QPushButton::clicked, this, &TestEditorWindow::AddAnswerLine);
  connect(deleteLineButton_, &QPushButton::clicked, this, &TestEditorWindow::DeleteAnswerLine);
  lineButtons->addWidget(addLineButton_);
  lineButtons->addWidget(deleteLineButton_);
  lineButtons->addStretch(1);
  stack->addLayout(lineButtons);
  linesNote_ = Explanation(page);
  linesNote_->setObjectName(QStringLiteral("LinesNote"));
  stack->addWidget(linesNote_);

  stack->addWidget(Caption(QStringLiteral("Замечания к вопросу:"), page));
  questionRemarks_ = RemarkList(QStringLiteral("QuestionRemarks"), page);
  questionRemarks_->setMaximumHeight(90);
  stack->addWidget(questionRemarks_, 1);
  return page;
}

QWidget* TestEditorWindow::BuildPreview() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("PreviewPage"));
  auto* stack = new QVBoxLayout(page);
  auto* note = Explanation(page);
  note->setText(QStringLiteral(
      "Так вопрос покажет программа тестирования. Ответьте на него и нажмите «Ответить»: ниже будет сказано, "
      "как программа оценила бы ответ."));
  stack->addWidget(note);

  // The test program's own question screen at its own size.
  auto* holder = new QWidget(page);
  holder->setFixedSize(quiz::kClientWidth, quiz::kClientHeight);
  preview_ = new quiz::QuestionScreen(holder);
  stack->addWidget(holder, 0, Qt::AlignHCenter);
  connect(preview_->AnswerButton, &QPushButton::clicked, this, &TestEditorWindow::MarkPreviewAnswer);
  connect(preview_->AnswerField, &QLineEdit::returnPressed, this, &TestEditorWindow::MarkPreviewAnswer);

  previewVerdict_ = new QLabel(page);
  previewVerdict_->setObjectName(QStringLiteral("PreviewVerdict"));
  previewVerdict_->setWordWrap(true);
  previewVerdict_->setTextFormat(Qt::PlainText);
  previewVerdict_->setFont(quiz::look::Arial(14));
  previewVerdict_->setMinimumHeight(70);
  previewVerdict_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  stack->addWidget(previewVerdict_);
  previewAgain_ = Button(QStringLiteral("PreviewAgainButton"), QStringLiteral("Ответить заново"), page);
  connect(previewAgain_, &QPushButton::clicked, this, &TestEditorWindow::RefreshPreview);
  stack->addWidget(previewAgain_, 0, Qt::AlignLeft);
  stack->addStretch(1);
  return page;
}

// ---- files ----

bool TestEditorWindow::MayDropChanges() {
  if (!document_.modified()) return true;
  switch (AskToSaveChanges(this, document_.displayName())) {
    case SaveChoice::Save:
      return SaveTest();
    case SaveChoice::Discard:
      return true;
    case SaveChoice::Cancel:
      break;
  }
  return false;
}

void TestEditorWindow::TakeDocument(TestDocument document) {
  document_ = std::move(document);
  current_ = document_.questionCount() > 0 ? 0 : -1;
  Refresh();
}

bool TestEditorWindow::NewTest() {
  if (!MayDropChanges()) return false;
  TakeDocument(TestDocument::New());
  return true;
}

bool TestEditorWindow::OpenFile(const QString& path) { return MayDropChanges() && OpenWithoutAsking(path); }

bool TestEditorWindow::OpenWithoutAsking(const QString& path) {
  platform::Outcome<TestDocument> opened = TestDocument::Open(path);
  if (!opened) {
    platform::ShowError(this, opened.error());
    return false;
  }
  TakeDocument(std::move(opened).value());
  return true;
}

bool TestEditorWindow::OpenChosenFile() {
  if (!MayDropChanges()) return false;
  QString folder = QFileInfo(document_.path()).absolutePath();
  if (document_.path().isEmpty()) {
    folder = QDir::current().exists(quiz::kTestFolderName) ? QDir::current().absoluteFilePath(quiz::kTestFolderName)
                                                           : QDir::currentPath();
  }
  const QString path = ChooseFileToOpen(this, folder);
  if (path.isEmpty()) return false;
  // The changes were saved or given up above; nothing is asked twice.
  return OpenWithoutAsking(path);
}

bool TestEditorWindow::SaveTest() {
  if (document_.path().isEmpty()) return SaveTestAs();
  // Another teacher's save, or a copy put in the file's place, is not lost
  // unasked: the teacher may overwrite it, save elsewhere or do neither.
  if (document_.ChangedOnDisk() && !platform::Confirm(this, document_.ChangedOnDiskQuestion())) {
    if (platform::Confirm(this, QStringLiteral("Сохранить тест в другой файл?"))) return SaveTestAs();
    return false;
  }
  const QString problem = document_.SaveProblem(document_.form(), document_.encoding());
  if (!problem.isEmpty()) {
    platform::ShowError(this, problem + QStringLiteral("\nСохраните тест в другом виде (\"Сохранить как...\")."));
    return SaveTestAs();
  }
  return ShowSaved(document_.Save());
}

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
  if (formats.empty()) return false;
  QStringList filters;
  int format = 0;
  for (size_t i = 0; i < formats.size(); ++i) {
    filters << formats[i].name;
    if (formats[i].form == document_.form() && formats[i].encoding == document_.encoding()) format = int(i);
  }
  QString suggested = document_.path();
  if (suggested.isEmpty()) {
    const QDir folder = QDir::current().exists(quiz::kTestFolderName) ? QDir(quiz::kTestFolderName) : QDir::current();
    suggested = folder.absoluteFilePath(document_.displayName() + QLatin1Char('.') + formats[size_t(format)].suffix);
  }
  for (;;) {
    SaveTarget target = ChooseSaveTarget(this, suggested, filters, format);
    if (target.path.isEmpty()) return false;
    const SaveFormat& chosen = formats[size_t(std::clamp(target.format, 0, int(formats.size()) - 1))];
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
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : {undoAction_, redoAction_}) {
      if (action->shortcuts().contains(pressed)) return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TestEditorWindow::closeEvent(QCloseEvent* event) {
  if (MayDropChanges()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// ---- questions ----

void TestEditorWindow::SelectQuestion(int index) {
  current_ = document_.questionCount() == 0 ? -1 : std::clamp(index, 0, document_.questionCount() - 1);
  Refresh();
}

void TestEditorWindow::AddQuestion() {
  const quiz::AnswerKind kind = current_ >= 0 && document_.QuestionAt(current_).answerKind() == quiz::AnswerKind::Typed
                                    ? quiz::AnswerKind::Typed
                                    : quiz::AnswerKind::Options;
  current_ = document_.InsertQuestion(current_ + 1, NewQuestion(kind));
  Refresh();
  pages_->setCurrentIndex(0);
  questionText_->setFocus();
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
  SelectQuestion(std::min(current_, document_.questionCount() - 1));
}

void TestEditorWindow::MoveQuestionUp() {
  if (current_ <= 0) return;
  document_.MoveQuestion(current_, current_ - 1);
  SelectQuestion(current_ - 1);
}

void TestEditorWindow::MoveQuestionDown() {
  if (current_ < 0 || current_ + 1 >= document_.questionCount()) return;
  document_.MoveQuestion(current_, current_ + 1);
  SelectQuestion(current_ + 1);
}

void TestEditorWindow::Undo() {
  if (!document_.CanUndo()) return;
  const int touched = document_.Undo();
  SelectQuestion(touched >= 0 ? touched : current_);
}

void TestEditorWindow::Redo() {
  if (!document_.CanRedo()) return;
  const int touched = document_.Redo();
  SelectQuestion(touched >= 0 ? touched : current_);
}

void TestEditorWindow::ListSelectionChanged() {
  if (refreshing_) return;
  const QList<QTableWidgetItem*> selected = questionList_->selectedItems();
  if (selected.isEmpty()) return;
  document_.EndTyping();
  SelectQuestion(selected.first()->row());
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
  document_.SetSetting(Setting::Title, text);
  Refresh();
}

void TestEditorWindow::ChangeQuestion(const Question& question) {
  if (current_ < 0) return;
  document_.SetQuestion(current_, question);
  Refresh();
}

void TestEditorWindow::QuestionTextEdited() {
  // A read-only form shows only the beginning of the text: that is no edit.
  if (refreshing_ || current_ < 0 || questionText_->isReadOnly()) return;
  Question question = document_.QuestionAt(current_);
  if (question.text == questionText_->toPlainText()) return;
  // The document stores the line breaks as the file wants them (CR LF).
  question.text = questionText_->toPlainText();
  ChangeQuestion(question);
}

void TestEditorWindow::KindChosen(int item) {
  if (refreshing_ || current_ < 0) return;
  Question question = document_.QuestionAt(current_);
  const QString kind = kindBox_->itemData(item).toString();
  if (kind == question.kind) return;
  question.kind = kind;
  ChangeQuestion(question);
}

void TestEditorWindow::AnswerLineEdited(int row, int column) {
  if (refreshing_ || current_ < 0) return;
  Question question = document_.QuestionAt(current_);
  if (row < 0 || row >= int(question.lines.size())) return;
  AnswerLine& line = question.lines[size_t(row)];
  if (column == kCorrectColumn) {
    line.correct = answerLines_->item(row, column)->checkState() == Qt::Checked;
  } else if (column == kLineTextColumn) {
    if (!(answerLines_->item(row, column)->flags() & Qt::ItemIsEditable)) return;  // only its beginning is shown
    // One line of the field: a break typed or pasted into it would split it.
    line.text =
        answerLines_->item(row, column)->text().remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  } else {
    return;
  }
  ChangeQuestion(question);
}

void TestEditorWindow::AddAnswerLine() {
  if (current_ < 0) return;
  Question question = document_.QuestionAt(current_);
  question.lines.push_back({});
  ChangeQuestion(question);
  const int row = int(question.lines.size()) - 1;
  answerLines_->setCurrentCell(row, kLineTextColumn);
  answerLines_->setFocus();
  answerLines_->editItem(answerLines_->item(row, kLineTextColumn));
}

void TestEditorWindow::DeleteAnswerLine() {
  if (current_ < 0) return;
  Question question = document_.QuestionAt(current_);
  const int row = answerLines_->currentRow();
  if (row < 0 || row >= int(question.lines.size())) return;
  question.lines.erase(question.lines.begin() + row);
  ChangeQuestion(question);
  if (answerLines_->rowCount() > 0) answerLines_->setCurrentCell(std::min(row, answerLines_->rowCount() - 1), 0);
}

// ---- what is shown ----

void TestEditorWindow::Refresh() {
  refreshing_ = true;
  if (current_ >= document_.questionCount()) current_ = document_.questionCount() - 1;
  if (current_ < 0 && document_.questionCount() > 0) current_ = 0;
  setWindowTitle(document_.displayName() + QStringLiteral("[*] — ") + kProgramCaption);
  setWindowModified(document_.modified());
  RefreshSettings();
  RefreshList();
  RefreshForm();
  RefreshPreview();
  RefreshCommands();
  refreshing_ = false;
}

void TestEditorWindow::RefreshSettings() {
  if (titleEdit_->text() != document_.SettingText(Setting::Title))
    titleEdit_->setText(document_.SettingText(Setting::Title));
  const struct {
    Setting setting;
    QSpinBox* edit;
    QLabel* meaning;
  } fields[] = {{Setting::PassMark, passMarkEdit_, passMarkMeaning_},
                {Setting::Minutes, minutesEdit_, minutesMeaning_},
                {Setting::QuestionCount, countEdit_, countMeaning_}};
  for (const auto& field : fields) {
    const SettingLimits limits = document_.Limits(field.setting);
    const int maximum = std::max(limits.minimum, limits.maximum);
    const std::optional<int> value = document_.SettingValue(field.setting);
    field.meaning->setText(limits.meaning);
    if (value && *value >= limits.minimum && *value <= maximum) {
      field.edit->setSpecialValueText(QString());
      field.edit->setRange(limits.minimum, maximum);
      field.edit->setValue(*value);
    } else {
      // What is stored is no value this field takes: it stands, as written,
      // below the least value until the teacher picks one (the remarks say why).
      const QString stored = document_.SettingText(field.setting);
      field.edit->setRange(limits.minimum > INT_MIN ? limits.minimum - 1 : limits.minimum, maximum);
      field.edit->setSpecialValueText(stored.isEmpty() ? QStringLiteral("(пусто)") : quiz::QuotedPart(stored));
      field.edit->setValue(field.edit->minimum());
    }
  }
  ShowRemarks(testRemarks_, document_.TestRemarks(),
              document_.Runnable() ? QStringLiteral("Замечаний нет.") : QStringLiteral("Тест не запустится."));
}

void TestEditorWindow::RefreshList() {
  const int count = document_.questionCount();
  questionList_->setRowCount(count);
  for (int i = 0; i < count; ++i) {
    const Question question = document_.QuestionAt(i);
    const QStringList remarks = document_.QuestionRemarks(i);
    const QString cells[kListColumns] = {
        QString::number(i + 1), FirstLine(question.text), KindWord(question), QString::number(question.lines.size()),
        remarks.isEmpty() ? QStringLiteral("—") : QStringLiteral("⚠ %1").arg(remarks.size())};
    for (int column = 0; column < kListColumns; ++column) {
      QTableWidgetItem* item = questionList_->item(i, column);
      if (!item) {
        item = new QTableWidgetItem;
        questionList_->setItem(i, column, item);
      }
      item->setText(cells[column]);
      if (column == kTextColumn)
        item->setToolTip(quiz::BoundedForDisplay(ShownText(question.text), quiz::kMostShownQuestion));
      if (column == kRemarksColumn) {
        item->setToolTip(remarks.join(QLatin1Char('\n')));
        item->setForeground(remarks.isEmpty() ? platform::palette::kGreen : platform::palette::kRed);
      }
      if (column == kNumberColumn || column == kLinesColumn || column == kRemarksColumn)
        item->setTextAlignment(Qt::AlignCenter);
    }
  }
  if (current_ >= 0) {
    if (questionList_->currentRow() != current_ || questionList_->selectedItems().isEmpty())
      questionList_->selectRow(current_);
  } else {
    questionList_->clearSelection();
  }
}

void TestEditorWindow::RefreshForm() {
  const bool any = current_ >= 0;
  for (QWidget* field :
       {static_cast<QWidget*>(questionText_), static_cast<QWidget*>(kindBox_), static_cast<QWidget*>(answerLines_),
        static_cast<QWidget*>(addLineButton_), static_cast<QWidget*>(deleteLineButton_)})
    field->setEnabled(any);
  if (!any) {
    questionText_->clear();
    kindBox_->clear();
    answerLines_->setRowCount(0);
    linesNote_->clear();
    ShowRemarks(questionRemarks_, {}, QStringLiteral("В тесте нет вопросов."));
    return;
  }
  const Question question = document_.QuestionAt(current_);
  const QString text = ShownText(question.text);
  const bool textTooLong = TooLongToEdit(text, quiz::kMostShownQuestion);
  const QString formText = textTooLong ? quiz::BoundedForDisplay(text, quiz::kMostShownQuestion) : text;
  questionText_->setReadOnly(textTooLong);
  questionText_->setToolTip(textTooLong ? kTooLongToEdit : QString());
  if (questionText_->toPlainText() != formText) questionText_->setPlainText(formText);

  kindBox_->clear();
  kindBox_->addItem(quiz::kTypedKindText, quiz::kTypedKindText);
  kindBox_->addItem(quiz::kOptionsKindText, quiz::kOptionsKindText);
  if (question.answerKind() == quiz::AnswerKind::Unrecognised)
    kindBox_->addItem(
        QStringLiteral("«%1» (программа тестирования не знает такого вида)").arg(quiz::QuotedPart(question.kind)),
        question.kind);
  kindBox_->setCurrentIndex(kindBox_->findData(question.kind));

  const bool options = question.answerKind() == quiz::AnswerKind::Options;
  const int rows = int(question.lines.size());
  answerLines_->setRowCount(rows);
  for (int row = 0; row < rows; ++row) {
    const AnswerLine& line = question.lines[size_t(row)];
    const bool shown = question.IsShown(row);
    auto* tick = answerLines_->item(row, kCorrectColumn);
    if (!tick) {
      tick = new QTableWidgetItem;
      tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      answerLines_->setItem(row, kCorrectColumn, tick);
    }
    tick->setCheckState(line.correct ? Qt::Checked : Qt::Unchecked);
    auto* text = answerLines_->item(row, kLineTextColumn);
    if (!text) {
      text = new QTableWidgetItem;
      answerLines_->setItem(row, kLineTextColumn, text);
    }
    const bool lineTooLong = TooLongToEdit(line.text, quiz::kMostShownLine);
    const QString cellText = lineTooLong ? quiz::BoundedForDisplay(line.text, quiz::kMostShownLine) : line.text;
    text->setFlags(lineTooLong ? text->flags() & ~Qt::ItemIsEditable : text->flags() | Qt::ItemIsEditable);
    text->setToolTip(lineTooLong ? kTooLongToEdit : QString());
    if (text->text() != cellText) text->setText(cellText);
    auto* seen = answerLines_->item(row, kShownColumn);
    if (!seen) {
      seen = new QTableWidgetItem;
      seen->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      answerLines_->setItem(row, kShownColumn, seen);
    }
    if (!options) {
      seen->setText(QStringLiteral("—"));
      seen->setToolTip(QStringLiteral("Ответ вводится вручную: строки студенту не показываются."));
    } else if (shown) {
      seen->setText(QStringLiteral("да"));
      seen->setToolTip(QString());
    } else {
      seen->setText(QStringLiteral("нет"));
      seen->setToolTip(QStringLiteral("Программа тестирования показывает только пять первых вариантов."));
    }
    const QBrush background = options && !shown ? QBrush(platform::palette::kSilver) : QBrush();
    for (QTableWidgetItem* item : {tick, text, seen}) item->setBackground(background);
    seen->setForeground(options && !shown ? platform::palette::kRed : platform::palette::kBlack);
  }
  switch (question.answerKind()) {
    case quiz::AnswerKind::Typed:
      linesNote_->setText(quiz::kTypedAnswerRule);
      break;
    case quiz::AnswerKind::Options:
      linesNote_->setText(QStringLiteral(
          "Студент видит первые пять строк как варианты; шестая и следующие не показываются. Ответ верен, когда "
          "отмечены все верные показанные варианты и только они."));
      break;
    case quiz::AnswerKind::Unrecognised:
      linesNote_->setText(QStringLiteral("Выберите вид ответа: программа тестирования не знает этого вида."));
      break;
  }
  ShowRemarks(questionRemarks_, document_.QuestionRemarks(current_), QStringLiteral("Замечаний нет."));
}

void TestEditorWindow::RefreshPreview() {
  previewVerdict_->clear();
  if (current_ < 0) {
    preview_->setEnabled(false);
    preview_->QuestionText->clear();
    return;
  }
  preview_->setEnabled(true);
  const quiz::PresentedQuestion presented = document_.Preview(current_);
  preview_->Present(presented);
  if (presented.kind == quiz::AnswerKind::Unrecognised) {
    preview_->AnswerField->hide();
    preview_->OptionsBox->hide();
  }
  const QString count = document_.SettingText(Setting::QuestionCount);
  preview_->NumberLabel->setText(QStringLiteral("Номер вопроса: 1 из ") + count);
  preview_->TimeLabel->setText(
      quiz::TimeText(quiz::StartCountdown(document_.SettingValue(Setting::Minutes).value_or(0))));
}

void TestEditorWindow::MarkPreviewAnswer() {
  if (current_ < 0) return;
  const quiz::PresentedQuestion presented = document_.Preview(current_);
  const quiz::AnswerMark mark = document_.Mark(current_, preview_->AnswerField->text(), preview_->Ticks());
  QString verdict;
  if (presented.kind == quiz::AnswerKind::Unrecognised) {
    verdict = QStringLiteral(
        "Программа тестирования не знает вида ответа этого вопроса и засчитает любой ответ как неверный.");
  } else {
    verdict = mark.right ? QStringLiteral("Программа тестирования засчитала бы этот ответ: верно.")
                         : QStringLiteral("Программа тестирования не засчитала бы этот ответ: неверно.");
    const QString given = quiz::BoundedForDisplay(mark.given, quiz::kMostShownLine);
    verdict += QStringLiteral("\nДанный ответ: ") + (given.isEmpty() ? QStringLiteral("(пусто)") : given);
    verdict += QStringLiteral("\nПравильный ответ: ") +
               quiz::BoundedForDisplay(presented.CorrectAnswerText, quiz::kMostShownLine);
  }
  previewVerdict_->setText(verdict);
  quiz::look::SetTextColour(previewVerdict_, mark.right ? platform::palette::kGreen : platform::palette::kRed);
}

void TestEditorWindow::RefreshCommands() {
  const QString undo = document_.UndoText();
  const QString redo = document_.RedoText();
  undoAction_->setText(undo.isEmpty() ? QStringLiteral("&Отменить") : QStringLiteral("&Отменить ") + undo);
  redoAction_->setText(redo.isEmpty() ? QStringLiteral("&Повторить") : QStringLiteral("&Повторить ") + redo);
  undoAction_->setEnabled(document_.CanUndo());
  redoAction_->setEnabled(document_.CanRedo());
  const bool any = current_ >= 0;
  duplicateAction_->setEnabled(any);
  deleteAction_->setEnabled(any && document_.CanRemoveQuestion());
  upAction_->setEnabled(current_ > 0);
  downAction_->setEnabled(any && current_ + 1 < document_.questionCount());
  findChild<QPushButton*>(QStringLiteral("DuplicateQuestionButton"))->setEnabled(any);
  findChild<QPushButton*>(QStringLiteral("DeleteQuestionButton"))->setEnabled(deleteAction_->isEnabled());
  findChild<QPushButton*>(QStringLiteral("MoveUpButton"))->setEnabled(upAction_->isEnabled());
  findChild<QPushButton*>(QStringLiteral("MoveDownButton"))->setEnabled(downAction_->isEnabled());
  if (!document_.Runnable()) {
    statusBar()->showMessage(QStringLiteral("Тест в таком виде программа тестирования не запустит: см. замечания."));
  } else if (statusBar()->currentMessage().startsWith(QStringLiteral("Тест в таком виде"))) {
    statusBar()->clearMessage();
  }
}

}  // namespace editor
