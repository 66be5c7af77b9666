// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/question_form_panel.h"

#include "editor/panel_controls.h"
#include "platform/palette.h"
#include "quiz/base/shown_text.h"
#include "quiz/base/typed_answer.h"
#include "quiz/ui/look.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {
namespace {

// Column order of the lines table. kLineColumns is the count and sets the table's width in
// columns.
enum LineColumn { kCorrectColumn, kLineTextColumn, kShownColumn, kLineColumns };

// A text the form would have to lay out in full to be edited, and cannot in
// good time: the form shows its beginning, read-only.
bool TooLongToEdit(const QString& shown, qsizetype most) { return quiz::IsCutForDisplay(shown, most); }

// The note under the lines table for the chosen kind. An unrecognised kind breaks out of the
// switch to the text asking for a kind to be chosen.
QString LinesNote(quiz::AnswerKind kind) {
  switch (kind) {
    case quiz::AnswerKind::Typed:
      return quiz::kTypedAnswerRule;
    case quiz::AnswerKind::Options:
      return QStringLiteral(
          "Студент видит первые пять строк как варианты; шестая и следующие не показываются. Ответ верен, когда "
          "отмечены все верные показанные варианты и только они.");
    case quiz::AnswerKind::Unrecognised:
      break;
  }
  return QStringLiteral("Выберите вид ответа: программа тестирования не знает этого вида.");
}

// The cell at `row`, `column`, made with `flags` when the table has none yet.
QTableWidgetItem* CellOf(QTableWidget* table, int row, int column, std::optional<Qt::ItemFlags> flags) {
  // Only a newly made cell gets `flags`. An existing cell keeps its item and flags, so Show can
  // run again without replacing the items in the table.
  QTableWidgetItem* item = table->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    // With std::nullopt the cell keeps QTableWidgetItem's default flags, which include
    // ItemIsEditable.
    if (flags) item->setFlags(*flags);
    table->setItem(row, column, item);
  }
  return item;
}

}  // namespace

QuestionFormPanel::QuestionFormPanel() {
  setObjectName(QStringLiteral("QuestionForm"));
  auto* stack = new QVBoxLayout(this);

  stack->addWidget(Caption(QStringLiteral("Текст вопроса:"), this));
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("QuestionTextEdit"));
  text_->setFont(quiz::look::Arial(15, false));
  // Tab moves the focus on rather than typing a tab character into the question.
  text_->setTabChangesFocus(true);
  text_->setMinimumHeight(110);
  stack->addWidget(text_, 2);
  connect(text_, &QPlainTextEdit::textChanged, this, &QuestionFormPanel::TextEdited);

  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(Caption(QStringLiteral("Вид ответа:"), this));
  kindBox_ = new QComboBox(this);
  kindBox_->setObjectName(QStringLiteral("KindBox"));
  kindBox_->setFont(quiz::look::Arial(13, false));
  kindRow->addWidget(kindBox_, 1);
  stack->addLayout(kindRow);
  // activated fires only when the user picks an item, not when Show calls setCurrentIndex.
  // Refilling the box therefore never reports an edit.
  connect(kindBox_, &QComboBox::activated, this, &QuestionFormPanel::KindChosen);

  stack->addWidget(Caption(QStringLiteral("Строки ответа:"), this));
  // The table starts with zero rows; Show sets the row count for each question.
  lines_ = new QTableWidget(0, kLineColumns, this);
  lines_->setObjectName(QStringLiteral("AnswerLines"));
  lines_->setHorizontalHeaderLabels(
      {QStringLiteral("Верный"), QStringLiteral("Текст"), QStringLiteral("Студент видит")});
  lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lines_->setSelectionMode(QAbstractItemView::SingleSelection);
  // AnyKeyPressed lets typing on a selected cell start editing it straight away.
  lines_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  lines_->setFont(quiz::look::Arial(13, false));
  lines_->horizontalHeader()->setFont(quiz::look::Arial(12));
  lines_->horizontalHeader()->setSectionResizeMode(kLineTextColumn, QHeaderView::Stretch);
  lines_->setColumnWidth(kCorrectColumn, 64);
  lines_->setColumnWidth(kShownColumn, 110);
  lines_->verticalHeader()->setDefaultSectionSize(22);
  stack->addWidget(lines_, 3);
  // cellChanged also fires when Show sets texts and check states. LineEdited ignores those because
  // showing_ is true at that time.
  connect(lines_, &QTableWidget::cellChanged, this, &QuestionFormPanel::LineEdited);

  auto* lineButtons = new QHBoxLayout;
  addLineButton_ = Button(QStringLiteral("AddLineButton"), QStringLiteral("Добавить строку"), this);
  deleteLineButton_ = Button(QStringLiteral("DeleteLineButton"), QStringLiteral("Удалить строку"), this);
  connect(addLineButton_, &QPushButton::clicked, this, &QuestionFormPanel::AddLine);
  connect(deleteLineButton_, &QPushButton::clicked, this, &QuestionFormPanel::DeleteLine);
  lineButtons->addWidget(addLineButton_);
  lineButtons->addWidget(deleteLineButton_);
  lineButtons->addStretch(1);
  stack->addLayout(lineButtons);
  linesNote_ = Explanation(this);
  linesNote_->setObjectName(QStringLiteral("LinesNote"));
  stack->addWidget(linesNote_);

  stack->addWidget(Caption(QStringLiteral("Замечания к вопросу:"), this));
  remarks_ = RemarkList(QStringLiteral("QuestionRemarks"), this);
  remarks_->setMaximumHeight(90);
  stack->addWidget(remarks_, 1);
}

QList<QWidget*> QuestionFormPanel::TypingFields() const { return {text_, lines_}; }

void QuestionFormPanel::FocusText() { text_->setFocus(); }

void QuestionFormPanel::Show(const TestDocument& document, int current) {
  // While showing_ is true, the textChanged and cellChanged signals caused by filling the fields
  // are ignored by the handlers. It is switched off on both return paths.
  showing_ = true;
  // shown_ is a copy of the question as the document held it. Every edit handler starts from this
  // copy and changes only the field edited.
  shown_.reset();
  if (current >= 0) shown_ = document.QuestionAt(current);
  const bool any = shown_.has_value();
  // All five editing controls are enabled only when a question is shown.
  for (QWidget* field : {static_cast<QWidget*>(text_), static_cast<QWidget*>(kindBox_), static_cast<QWidget*>(lines_),
                         static_cast<QWidget*>(addLineButton_), static_cast<QWidget*>(deleteLineButton_)})
    field->setEnabled(any);
  if (!any) {
    text_->clear();
    kindBox_->clear();
    lines_->setRowCount(0);
    linesNote_->clear();
    ShowRemarks(remarks_, {}, QStringLiteral("В тесте нет вопросов."));
    showing_ = false;
    return;
  }
  const Question& question = *shown_;
  const QString text = quiz::TextWithLfBreaks(question.text);
  // Text past kMostShownQuestion is shown cut and read-only, with the tooltip explaining why.
  // TextEdited then ignores the field.
  const bool textTooLong = TooLongToEdit(text, quiz::kMostShownQuestion);
  const QString formText = textTooLong ? quiz::BoundedForDisplay(text, quiz::kMostShownQuestion) : text;
  text_->setReadOnly(textTooLong);
  text_->setToolTip(textTooLong ? kTooLongToEdit : QString());
  // setPlainText would move the cursor to the start and fire textChanged. It is skipped when the
  // field already holds the same text.
  if (text_->toPlainText() != formText) text_->setPlainText(formText);

  // The box is rebuilt every time. Each item carries its kind string as data, and an unknown kind
  // gets a third item carrying the file's own kind string. findData can then select whichever kind
  // the question has.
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
  lines_->setRowCount(rows);
  for (int row = 0; row < rows; ++row) {
    const AnswerLine& line = question.lines[size_t(row)];
    // Whether the student sees this row matters only for options. It decides the "да" or "нет" in
    // the third column and the grey row.
    const bool shown = question.IsShown(row);
    QTableWidgetItem* tick =
        CellOf(lines_, row, kCorrectColumn, Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    tick->setCheckState(line.correct ? Qt::Checked : Qt::Unchecked);
    QTableWidgetItem* cell = CellOf(lines_, row, kLineTextColumn, std::nullopt);
    const bool lineTooLong = TooLongToEdit(line.text, quiz::kMostShownLine);
    const QString cellText = lineTooLong ? quiz::BoundedForDisplay(line.text, quiz::kMostShownLine) : line.text;
    // The editable flag is set or cleared every time because a reused cell may have been cut for
    // an earlier question.
    cell->setFlags(lineTooLong ? cell->flags() & ~Qt::ItemIsEditable : cell->flags() | Qt::ItemIsEditable);
    cell->setToolTip(lineTooLong ? kTooLongToEdit : QString());
    if (cell->text() != cellText) cell->setText(cellText);
    QTableWidgetItem* seen = CellOf(lines_, row, kShownColumn, Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Third column: a dash for typed answers, where no line is shown to the student, and "да" or
    // "нет" for options.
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
    // Option rows the student never sees are grey across all three cells, with their "нет" in red.
    // All other rows get the default background and black text.
    const QBrush background = options && !shown ? QBrush(platform::palette::kSilver) : QBrush();
    for (QTableWidgetItem* item : {tick, cell, seen}) item->setBackground(background);
    seen->setForeground(options && !shown ? platform::palette::kRed : platform::palette::kBlack);
  }
  linesNote_->setText(LinesNote(question.answerKind()));
  ShowRemarks(remarks_, document.QuestionRemarks(current), QStringLiteral("Замечаний нет."));
  // showing_ is lowered only after every field, including the remarks, has been filled.
  showing_ = false;
}

void QuestionFormPanel::TextEdited() {
  // A read-only form shows only the beginning of the text: that is no edit.
  if (showing_ || !shown_ || text_->isReadOnly()) return;
  // The edit is applied to a copy and emitted. shown_ keeps the document's version until Show runs
  // again.
  Question question = *shown_;
  if (question.text == text_->toPlainText()) return;
  // The document stores the line breaks as the file wants them (CR LF).
  question.text = text_->toPlainText();
  emit QuestionEdited(question);
}

void QuestionFormPanel::KindChosen(int item) {
  // Changes made by Show itself, or made while no question is shown, are not edits.
  if (showing_ || !shown_) return;
  Question question = *shown_;
  const QString kind = kindBox_->itemData(item).toString();
  // Choosing the kind the question already has emits nothing.
  if (kind == question.kind) return;
  question.kind = kind;
  emit QuestionEdited(question);
}

void QuestionFormPanel::LineEdited(int row, int column) {
  if (showing_ || !shown_) return;
  Question question = *shown_;
  // The row must be one of the stored lines, because cellChanged can name a table row that shown_
  // does not hold.
  if (row < 0 || row >= int(question.lines.size())) return;
  AnswerLine& line = question.lines[size_t(row)];
  if (column == kCorrectColumn) {
    // The item exists because Show creates all three cells of every row.
    line.correct = lines_->item(row, column)->checkState() == Qt::Checked;
  } else if (column == kLineTextColumn) {
    if (!(lines_->item(row, column)->flags() & Qt::ItemIsEditable)) return;  // only its beginning is shown
    // One line of the field: a break typed or pasted into it would split it.
    line.text =
        lines_->item(row, column)->text().remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  } else {
    // The shown column's cells are made without ItemIsEditable, so a change there is not an edit.
    return;
  }
  emit QuestionEdited(question);
}

void QuestionFormPanel::AddLine() {
  if (!shown_) return;
  Question question = *shown_;
  // The new line is a default AnswerLine, added after the last one.
  question.lines.push_back({});
  emit QuestionEdited(question);
  // The new line's index: with 3 lines the list grows to 4, so row 3. The table has that row only
  // if handling QuestionEdited has already called Show with the longer list.
  const int row = int(question.lines.size()) - 1;
  lines_->setCurrentCell(row, kLineTextColumn);
  lines_->setFocus();
  lines_->editItem(lines_->item(row, kLineTextColumn));
}

void QuestionFormPanel::DeleteLine() {
  if (!shown_) return;
  Question question = *shown_;
  // currentRow is -1 when no row is current, and then nothing is deleted.
  const int row = lines_->currentRow();
  if (row < 0 || row >= int(question.lines.size())) return;
  question.lines.erase(question.lines.begin() + row);
  emit QuestionEdited(question);
  // The table's row count is read after the emit. The same index is selected, or the last row if
  // it fell off the end: deleting index 4 of 5 leaves 4 rows and selects row 3.
  if (lines_->rowCount() > 0) lines_->setCurrentCell(std::min(row, lines_->rowCount() - 1), 0);
}

}  // namespace editor
