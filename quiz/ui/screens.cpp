// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/ui/screens.h"

#include "platform/palette.h"
#include "quiz/base/shown_text.h"
#include "quiz/ui/look.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quiz {
namespace {

// Each panel screen (title, question, result, final) takes this whole rectangle from the origin,
// so while one is shown it covers the list screen lying on the window surface beneath the panels.
const QRect kScreenRect(0, 0, kClientWidth, kClientHeight);

// The credits of the title screen.
const QString kDepartment = QStringLiteral("Кафедра ОЛМ");
const QString kTestAuthors = QStringLiteral("преподаватели кафедры");
const QString kProgrammers = QStringLiteral("разработчики комплекта Kvarto");
const QString kPlaceAndYear = QStringLiteral("Учебная лаборатория ЦОС, 2026 г.");

// A caption is shown as written; "&" is no mnemonic here.
QString Literal(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// One line of a list or a table, bounded as every shown text is.
QString ShownLine(const QString& text) { return BoundedForDisplay(text, kMostShownLine); }

}  // namespace

// The constructor only builds and places controls and connects no signals; ContinueButton and
// AbortButton are public so the window can wire them.
TitleScreen::TitleScreen(QWidget* parent) : QFrame(parent) {
  look::StyleAsPanel(this, QStringLiteral("Panel3"), kScreenRect);
  look::MakeLabel(this, QStringLiteral("Label1"), kDepartment, {0, 10, kClientWidth, 20}, 14, Qt::AlignCenter);

  // Labels made on this inner frame use the frame's own coordinates, so their x of 0 and width of
  // 557 span the whole frame and Qt::AlignCenter centres them within it.
  QFrame* frame = look::MakePanel(this, QStringLiteral("Panel4"), {30, 40, 557, 92}, 2);
  look::MakeLabel(frame, QStringLiteral("Label2"), QStringLiteral("ЦИФРОВАЯ ФИЛЬТРАЦИЯ СИГНАЛОВ"), {0, 12, 557, 34}, 26,
                  Qt::AlignCenter);
  look::MakeLabel(frame, QStringLiteral("Label3"), QStringLiteral("Тесты по дисциплинам ОЛМ, ЦОС, РТЦС"),
                  {0, 52, 557, 26}, 17, Qt::AlignCenter);

  QLabel* lab =
      look::MakeLabel(this, QStringLiteral("Label4"),
                      QStringLiteral("Лабораторная работа №14 \"Анализ и эмпирический синтез цифровых фильтров\""),
                      {40, 146, 537, 46}, 16, Qt::AlignCenter);
  // The long title is allowed to break over lines inside its 537×46 box rather than running past
  // it on a single line.
  lab->setWordWrap(true);

  // Captions sit at x 70 with width 170, and values start at x 240 (70 + 170), so each caption is
  // followed directly by its value on rows at y 208 and 232.
  look::MakeLabel(this, QStringLiteral("Label5"), QStringLiteral("Авторы тестов: "), {70, 208, 170, 20});
  look::MakeLabel(this, QStringLiteral("Label6"), kTestAuthors, {240, 208, 320, 20});
  look::MakeLabel(this, QStringLiteral("Label9"), QStringLiteral("Программирование:"), {70, 232, 170, 20});
  look::MakeLabel(this, QStringLiteral("Label11"), kProgrammers, {240, 232, 320, 20});
  look::MakeLabel(this, QStringLiteral("Label12"), kPlaceAndYear, {0, 272, kClientWidth, 20}, 13, Qt::AlignCenter);

  ContinueButton = look::MakeButton(this, QStringLiteral("Button8"), QStringLiteral("Продолжить"), {130, 318, 160, 34});
  ContinueButton->setDefault(true);
  AbortButton =
      look::MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Прервать тестирование"), {310, 318, 190, 34});
  look::SetTextColour(AbortButton, platform::palette::kRed);
}

// ListScreen is a plain struct, not a widget; every control it makes is a child of surface, so
// Qt's parent ownership deletes them with the surface and the struct only keeps the pointers.
ListScreen::ListScreen(QWidget* surface) {
  // The strip is 28 high, which is why the list below starts at y 32.
  QFrame* strip = look::MakePanel(surface, QStringLiteral("Panel5"), {0, 0, kClientWidth, 28});
  look::MakeLabel(strip, QStringLiteral("Label13"), QStringLiteral("Выберите тест из списка:"), {8, 0, 400, 28}, 14);

  TestList = new QListWidget(surface);
  TestList->setObjectName(QStringLiteral("ListBox1"));
  TestList->setGeometry(8, 32, 601, 286);
  // With single selection at most one item can be selected, so Selected() never has to choose
  // between several.
  TestList->setSelectionMode(QAbstractItemView::SingleSelection);
  TestList->setFont(look::Arial(14));
  look::SetTextColour(TestList, platform::palette::kNavy);

  StartButton =
      look::MakeButton(surface, QStringLiteral("Button1"), QStringLiteral("Начать тест"), {240, 330, 137, 34});
}

// Replaces every item, bounding each title with ShownLine. Row i of the list shows titles[i], so a
// row from Selected() indexes the same list the caller passed in.
void ListScreen::ShowTitles(const QStringList& titles) {
  TestList->clear();
  QStringList shown;
  shown.reserve(titles.size());
  for (const QString& title : titles) shown.append(ShownLine(title));
  TestList->addItems(shown);
  // Leaves no row current after the refill, so Selected() returns nullopt until the user picks a
  // title.
  TestList->setCurrentRow(-1);
}

// Returns the row of the selected item, or nullopt when nothing is selected, including when the
// list is empty.
std::optional<int> ListScreen::Selected() const {
  const QList<QListWidgetItem*> selected = TestList->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return TestList->row(selected.first());
}

// The answer field and the options box share the same top-left (8, 220) and width, so only one of
// them is meant to be visible at a time; Present switches between them. At construction the field
// is visible and the options are hidden.
QuestionScreen::QuestionScreen(QWidget* parent) : QFrame(parent) {
  look::StyleAsPanel(this, QStringLiteral("Panel1"), kScreenRect);
  // The placeholder text only stands until ShowHeader replaces it; the two header labels split the
  // width into 8–308 and 309–609, with the time right-aligned.
  NumberLabel =
      look::MakeLabel(this, QStringLiteral("Label7"), QStringLiteral("Номер вопроса: 00 из 00"), {8, 6, 300, 22}, 14);
  TimeLabel = look::MakeLabel(this, QStringLiteral("Label8"), QStringLiteral("Время: 00 мин 00 сек"), {309, 6, 300, 22},
                              14, Qt::AlignRight | Qt::AlignVCenter);

  QuestionText = new QPlainTextEdit(this);
  QuestionText->setObjectName(QStringLiteral("Memo1"));
  QuestionText->setGeometry(8, 32, 601, 160);
  QuestionText->setReadOnly(true);
  QuestionText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // With the vertical scroll bar always present, the wrap width stays the same whether or not the
  // text is long enough to scroll.
  QuestionText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves focus on to the answer controls instead of being taken by the text box.
  QuestionText->setTabChangesFocus(true);
  QuestionText->setFont(look::Arial(15, false));

  look::MakeLabel(this, QStringLiteral("Label14"), QStringLiteral("Ответ:"), {8, 198, 100, 20}, 14);

  AnswerField = new QLineEdit(this);
  AnswerField->setObjectName(QStringLiteral("Edit5"));
  AnswerField->setGeometry(8, 220, 601, 26);
  AnswerField->setFont(look::Arial(15, false));
  // This must come after AnswerField is created, because SetAnswerBackground works on that
  // widget's palette.
  SetAnswerBackground(platform::palette::kCream);

  OptionsBox = new QScrollArea(this);
  OptionsBox->setObjectName(QStringLiteral("ScrollBox1"));
  OptionsBox->setGeometry(8, 220, 601, 104);
  // The scroll area itself takes no focus, so Tab goes straight to the check boxes inside it.
  OptionsBox->setFocusPolicy(Qt::NoFocus);
  // The contents widget is resized to the viewport, so the check boxes take the full inner width
  // and only vertical scrolling appears.
  OptionsBox->setWidgetResizable(true);
  auto* options = new QWidget;
  options->setObjectName(QStringLiteral("ScrollBox1Contents"));
  auto* stack = new QVBoxLayout(options);
  stack->setContentsMargins(6, 4, 6, 4);
  stack->setSpacing(0);
  // A fixed set of kShownOptions boxes is built once, all hidden, and named CheckBox1 upward;
  // Present reuses them for each question by showing as many as that question has.
  for (int i = 0; i < kShownOptions; ++i) {
    auto* box = new QCheckBox(options);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
    box->setFont(look::Arial(14));
    box->setMinimumHeight(19);
    look::SetTextColour(box, platform::palette::kNavy);
    box->hide();
    stack->addWidget(box);
    CheckBoxes[static_cast<size_t>(i)] = box;
  }
  // The trailing stretch keeps the visible boxes packed at the top when a question has only a few
  // options.
  stack->addStretch(1);
  OptionsBox->setWidget(options);
  OptionsBox->hide();

  AnswerButton = look::MakeButton(this, QStringLiteral("Button3"), QStringLiteral("Ответить"), {240, 332, 137, 34});
  // Both the button and Enter in the answer field emit the same AnswerGiven signal, so the window
  // handles one event whichever way the answer is given.
  connect(AnswerButton, &QPushButton::clicked, this, &QuestionScreen::AnswerGiven);
  connect(AnswerField, &QLineEdit::returnPressed, this, &QuestionScreen::AnswerGiven);
}

void QuestionScreen::ShowHeader(const QString& number, const QString& time) {
  NumberLabel->setText(number);
  TimeLabel->setText(time);
}

void QuestionScreen::Present(const PresentedQuestion& question) {
  // The text is shown as stored, within the bounds of what is laid out; its
  // CR LF pairs are line breaks.
  QuestionText->setPlainText(BoundedForDisplay(TextWithLfBreaks(question.text), kMostShownQuestion));
  // The Typed branch clears any earlier answer and shows the field. The Options branch unticks
  // every box so earlier ticks do not carry over, then shows box i only while i <
  // shownOptionCount(). With a count of 3, boxes 0–2 get captions and the rest are hidden.
  // Unrecognised changes nothing here; HideAnswerArea covers that case.
  switch (question.kind) {
    case AnswerKind::Typed:
      OptionsBox->hide();
      AnswerField->clear();
      AnswerField->show();
      break;
    case AnswerKind::Options:
      for (size_t i = 0; i < CheckBoxes.size(); ++i) {
        QCheckBox* box = CheckBoxes[i];
        box->setChecked(false);
        const bool shown = static_cast<int>(i) < question.shownOptionCount();
        // Captions are bounded like any other list line, and Literal doubles "&", so "A&B" shows
        // as written instead of underlining B.
        if (shown) box->setText(Literal(ShownLine(question.options[i].caption)));
        box->setVisible(shown);
      }
      // The options are up before the answer field goes, so a focus in the
      // answer field passes on to the first option.
      OptionsBox->show();
      AnswerField->hide();
      break;
    case AnswerKind::Unrecognised:
      break;
  }
}

void QuestionScreen::HideAnswerArea() {
  AnswerField->hide();
  OptionsBox->hide();
}

void QuestionScreen::ClearQuestion() { QuestionText->clear(); }

QString QuestionScreen::TypedAnswer() const { return AnswerField->text(); }

// Reads every box, including hidden ones; a hidden box reads false because it starts unticked,
// Present unticks all boxes, and a hidden box cannot be ticked.
OptionTicks QuestionScreen::Ticks() const {
  OptionTicks ticks{};
  for (size_t i = 0; i < CheckBoxes.size(); ++i) ticks[i] = CheckBoxes[i]->isChecked();
  return ticks;
}

// Only the Base role, the background of the text area, is changed on a copy of the field's
// palette; all other colours are kept.
void QuestionScreen::SetAnswerBackground(const QColor& colour) {
  QPalette palette = AnswerField->palette();
  palette.setColor(QPalette::Base, colour);
  AnswerField->setPalette(palette);
}

// The three set column widths sum to 486 of the grid's 601, leaving the rest to the fourth column,
// "Результат".
ResultScreen::ResultScreen(QWidget* parent) : QFrame(parent) {
  look::StyleAsPanel(this, QStringLiteral("Panel2"), kScreenRect);
  look::MakeLabel(this, QStringLiteral("Label15"), QStringLiteral("Результат выполнения теста:"), {8, 6, 400, 22}, 14);
  // The label starts empty and gets its text only from ShowResult.
  TimeUpLabel = look::MakeLabel(this, QStringLiteral("TimeUpLabel"), QString(), {409, 6, 200, 22}, 14,
                                Qt::AlignRight | Qt::AlignVCenter);
  look::SetTextColour(TimeUpLabel, platform::palette::kRed);
  QuestionTable = look::MakeGrid(this, QStringLiteral("StringGrid1"),
                                 {QStringLiteral("Вопрос №"), QStringLiteral("Данный ответ"),
                                  QStringLiteral("Правильный ответ"), QStringLiteral("Результат")},
                                 {8, 30, 601, 226});
  QuestionTable->setColumnWidth(0, 76);
  QuestionTable->setColumnWidth(1, 205);
  QuestionTable->setColumnWidth(2, 205);
  ResultLabel = look::MakeLabel(this, QStringLiteral("Label10"), QString(), {8, 262, 601, 48}, 16,
                                Qt::AlignHCenter | Qt::AlignVCenter);
  ResultLabel->setWordWrap(true);
  NextTestButton =
      look::MakeButton(this, QStringLiteral("Button6"), QStringLiteral("Выбрать следующий тест"), {105, 322, 200, 34});
  ExitButton =
      look::MakeButton(this, QStringLiteral("Button9"), QStringLiteral("Выход из программы"), {312, 322, 200, 34});
}

// Builds one grid row per QuestionRow, in order: the number in decimal, the given and correct
// answers bounded like list lines, and the word ResultWord gives for row.right.
void ResultScreen::ShowTable(const std::vector<QuestionRow>& rows) {
  std::vector<QStringList> cells;
  for (const QuestionRow& row : rows) {
    cells.push_back({QString::number(row.number), ShownLine(row.given), ShownLine(row.correct), ResultWord(row.right)});
  }
  look::ShowRows(QuestionTable, cells);
}

// The note, the text and the colour are set on every call, so an empty timeNote clears the note
// left by an earlier test and the colour never carries over.
void ResultScreen::ShowResult(const ResultText& result) {
  TimeUpLabel->setText(result.timeNote);
  ResultLabel->setText(result.text);
  switch (result.colour) {
    case ResultColour::Navy:
      look::SetTextColour(ResultLabel, platform::palette::kNavy);
      break;
    case ResultColour::Green:
      look::SetTextColour(ResultLabel, platform::palette::kGreen);
      break;
    case ResultColour::Red:
      look::SetTextColour(ResultLabel, platform::palette::kRed);
      break;
  }
}

// FinishButton starts disabled, and nothing in this file enables it.
FinalScreen::FinalScreen(QWidget* parent) : QFrame(parent) {
  look::StyleAsPanel(this, QStringLiteral("Panel6"), kScreenRect);
  look::MakeLabel(this, QStringLiteral("Label16"),
                  QStringLiteral("   Лабораторная работа №14. Результаты тестирования   "), {0, 6, kClientWidth, 22},
                  16, Qt::AlignCenter);
  TestsTable = look::MakeGrid(this, QStringLiteral("StringGrid2"),
                              {QStringLiteral("Название темы"), QStringLiteral("Результат")}, {8, 32, 601, 196});
  // The first column takes 440 of the grid's 601; the verdict column gets the rest.
  TestsTable->setColumnWidth(0, 440);

  QFrame* call = look::MakePanel(this, QStringLiteral("Panel7"), {48, 238, 521, 44}, 2);
  QLabel* callText =
      look::MakeLabel(call, QStringLiteral("Label17"), QStringLiteral("    ПРИГЛАСИТЕ К ДИСПЛЕЮ ПРЕПОДАВАТЕЛЯ !   "),
                      {0, 0, 521, 44}, 18, Qt::AlignCenter);
  look::SetTextColour(callText, platform::palette::kRed);

  CodeField = new QLineEdit(this);
  CodeField->setObjectName(QStringLiteral("MaskEdit1"));
  CodeField->setGeometry(130, 302, 160, 28);
  CodeField->setFont(look::Arial(15, false));
  // Masked input shows "*" for every character.
  CodeField->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

  FinishButton =
      look::MakeButton(this, QStringLiteral("Button10"), QStringLiteral("  Завершение работы  "), {310, 299, 190, 34});
  FinishButton->setDefault(true);
  FinishButton->setEnabled(false);
  look::SetTextColour(FinishButton, platform::palette::kRed);
}

// Titles are bounded like list lines, while verdicts are shown exactly as given.
void FinalScreen::ShowTable(const std::vector<FinalRow>& rows) {
  std::vector<QStringList> cells;
  for (const FinalRow& row : rows) cells.push_back({ShownLine(row.title), row.verdict});
  look::ShowRows(TestsTable, cells);
}

}  // namespace quiz
