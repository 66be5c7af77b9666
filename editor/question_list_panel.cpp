// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/question_list_panel.h"

#include "editor/panel_controls.h"
#include "platform/palette.h"
#include "quiz/base/shown_text.h"
#include "quiz/ui/look.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace editor {
namespace {

// Column order of the question list. kColumns is the count and sizes both the table and the cells
// array in Show.
enum Column { kNumberColumn, kTextColumn, kKindColumn, kLinesColumn, kRemarksColumn, kColumns };

// Breaks are made LF and the text trimmed, and empty text gets a placeholder. Otherwise the first
// line is cut to kMostShownLine, with " …" added when more lines follow: "Вопрос\nещё" gives
// "Вопрос …".
QString FirstLine(const QString& text) {
  const QString shown = quiz::TextWithLfBreaks(text).trimmed();
  if (shown.isEmpty()) return QStringLiteral("(текста нет)");
  const qsizetype end = shown.indexOf(QLatin1Char('\n'));
  const QString line = quiz::BoundedForDisplay(end < 0 ? shown : shown.left(end), quiz::kMostShownLine);
  return end < 0 ? line : line + QStringLiteral(" …");
}

// The short word for the answer kind in the list. Unrecognised falls through to "неизвестный".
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

}  // namespace

QuestionListPanel::QuestionListPanel(const QuestionActions& actions, QWidget* parent)
    : QGroupBox(QStringLiteral("Вопросы"), parent) {
  setFont(quiz::look::Arial(13));
  quiz::look::SetTextColour(this, platform::palette::kNavy);
  auto* stack = new QVBoxLayout(this);

  list_ = new QTableWidget(0, kColumns, this);
  list_->setObjectName(QStringLiteral("QuestionList"));
  list_->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Вопрос"), QStringLiteral("Вид ответа"),
                                    QStringLiteral("Ответов"), QStringLiteral("Замечания")});
  // The list cannot be edited; questions change only through the form.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab leaves the table rather than stepping from cell to cell.
  list_->setTabKeyNavigation(false);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(22);
  list_->setFont(quiz::look::Arial(13, false));
  list_->horizontalHeader()->setFont(quiz::look::Arial(12));
  list_->horizontalHeader()->setHighlightSections(false);
  list_->horizontalHeader()->setSectionResizeMode(kTextColumn, QHeaderView::Stretch);
  list_->setColumnWidth(kNumberColumn, 34);
  list_->setColumnWidth(kKindColumn, 96);
  list_->setColumnWidth(kLinesColumn, 70);
  list_->setColumnWidth(kRemarksColumn, 90);
  stack->addWidget(list_, 1);
  // Rows are selected whole and one at a time, so the first selected item gives the row. A cleared
  // selection emits nothing.
  connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
    const QList<QTableWidgetItem*> selected = list_->selectedItems();
    if (!selected.isEmpty()) emit QuestionChosen(selected.first()->row());
  });
  // Ins and Del add and delete questions only while the list has the focus;
  // in a text field they are keys of the text.
  for (QAction* action : {actions.add, actions.remove}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Only actions.add and actions.remove get the list-scoped shortcut. The other actions serve
    // only the buttons below.
    list_->addAction(action);
  }

  auto* buttons = new QHBoxLayout;
  // Each entry pairs a button's object name and caption with the action it triggers.
  const struct {
    const char* name;
    const char* caption;
    QAction* action;
  } commands[] = {
      {"AddQuestionButton", "Добавить", actions.add},
      {"DuplicateQuestionButton", "Дублировать", actions.duplicate},
      {"DeleteQuestionButton", "Удалить", actions.remove},
      {"MoveUpButton", "Выше", actions.up},
      {"MoveDownButton", "Ниже", actions.down},
  };
  for (const auto& command : commands) {
    // The captions are UTF-8 byte strings holding Cyrillic text, so they need fromUtf8. The names
    // are plain ASCII.
    QPushButton* button = Button(QString::fromLatin1(command.name), QString::fromUtf8(command.caption), this);
    connect(button, &QPushButton::clicked, command.action, &QAction::trigger);
    // The button starts with the action's enabled state and follows it afterwards through
    // enabledChanged.
    button->setEnabled(command.action->isEnabled());
    connect(command.action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    buttons->addWidget(button);
  }
  stack->addLayout(buttons);
}

// setRowCount grows or trims the table. Items in rows that remain are reused and only get new
// texts, tooltips and colours.
void QuestionListPanel::Show(const TestDocument& document, int current) {
  const int count = document.questionCount();
  list_->setRowCount(count);
  for (int i = 0; i < count; ++i) {
    const Question question = document.QuestionAt(i);
    const QStringList remarks = document.QuestionRemarks(i);
    const QString cells[kColumns] = {
        QString::number(i + 1), FirstLine(question.text), KindWord(question), QString::number(question.lines.size()),
        remarks.isEmpty() ? QStringLiteral("—") : QStringLiteral("⚠ %1").arg(remarks.size())};
    for (int column = 0; column < kColumns; ++column) {
      QTableWidgetItem* item = list_->item(i, column);
      if (!item) {
        item = new QTableWidgetItem;
        list_->setItem(i, column, item);
      }
      item->setText(cells[column]);
      // The tooltip shows the whole text with LF breaks, up to kMostShownQuestion characters,
      // where the cell shows only the first line.
      if (column == kTextColumn)
        item->setToolTip(quiz::BoundedForDisplay(quiz::TextWithLfBreaks(question.text), quiz::kMostShownQuestion));
      if (column == kRemarksColumn) {
        // One remark per tooltip line, and an empty tooltip when there are none.
        item->setToolTip(remarks.join(QLatin1Char('\n')));
        item->setForeground(remarks.isEmpty() ? platform::palette::kGreen : platform::palette::kRed);
      }
      if (column == kNumberColumn || column == kLinesColumn || column == kRemarksColumn)
        item->setTextAlignment(Qt::AlignCenter);
    }
  }
  if (current >= 0) {
    // The row is selected again only when it is not current or nothing is selected. This avoids
    // selecting a row that is already shown as chosen.
    if (list_->currentRow() != current || list_->selectedItems().isEmpty()) list_->selectRow(current);
  } else {
    // With no question, the selection is cleared. The selection handler then finds no items and
    // emits nothing.
    list_->clearSelection();
  }
}

}  // namespace editor
