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

TitleScreen::TitleScreen(QWidget* parent) : QFrame(parent) {
  look::StyleAsPanel(this, QStringLiteral("Panel3"), kScreenRect);
  look::MakeLabel(this, QStringLiteral("Label1"), kDepartment, {0, 10, kClientWidth, 20}, 14, Qt::AlignCenter);

  QFrame* frame = look::MakePanel(this, QStringLiteral("Panel4"), {30, 40, 557, 92}, 2);
  look::MakeLabel(frame, QStringLiteral("Label2"), QStringLiteral("ЦИФРОВАЯ ФИЛЬТРАЦИЯ СИГНАЛОВ"), {0, 12, 557, 34}, 26,
                  Qt::AlignCenter);
  look::MakeLabel(frame, QStringLiteral("Label3"), QStringLiteral("Тесты по дисциплинам ОЛМ, ЦОС, РТЦС"),
                  {0, 52, 557, 26}, 17, Qt::AlignCenter);

  QLabel* lab =
      look::MakeLabel(this, QStringLiteral("Label4"),
                      QStringLiteral("Лабораторная работа №14 \"Анализ и эмпирический синтез цифровых фильтров\""),
                      {40, 146, 537, 46}, 16, Qt::AlignCenter);
  lab->setWordWrap(true);

  look::MakeLabel(this, QStringLiteral("Label5"), QStringLiteral("Авторы тестов: "), {70, 208, 170, 20});
  look::MakeLabel(this, QStringLiteral("Label6"), kTestAuthors, {240, 208, 320, 20});
  look::MakeLabel(this, QStringLiteral("Label9"), QStringLiteral("Программирование:"), {70, 232, 170, 20});
  look::MakeLabel(this, QStringLiteral("Label11"), kProgrammers, {240, 232, 320, 20});
  look::MakeLabel(this, QStringLiteral("Label12"), kPlaceAndYear, {0, 272, kClientWidth, 20}, 13, Qt::AlignCenter);

  Button8 = look::MakeButton(this, QStringLiteral("Button8"), QStringLiteral("Продолжить"), {130, 318, 160, 34});
  Button8->setDefault(true);
  BitBtn1 =
      look::MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Прервать тестирование"), {310, 318, 190, 34});
  look::SetTextColour(BitBtn1, platform::palette::kRed);
}

ListScreen::ListScreen(QWidget* surface) {
  QFrame* strip = look::MakePanel(surface, QStringLiteral("Panel5"), {0, 0, kClientWidth, 28});
  look::MakeLabel(strip, QStringLiteral("Label13"), QStringLiteral("Выберите тест из списка:"), {8, 0, 400, 28}, 14);

  ListBox1 = new QListWidget(surface);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setGeometry(8, 32, 601, 286);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setFont(look::Arial(14));
  look::SetTextColour(ListBox1, platform::palette::kNavy);

  Button1 = look::MakeButton(surface, QStringLiteral("Button1"), QStringLiteral("Начать тест"), {240, 330, 137, 34});
}

void ListScreen::ShowTitles(const QStringList& titles) {
  ListBox1->clear();
  QStringList shown;
  shown.reserve(titles.size());
  for (const QString& title : titles) shown.append(ShownLine(title));
  ListBox1->addItems(shown);
  ListBox1->setCurrentRow(-1);
}

std::optional<int> ListScreen::Selected() const {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return ListBox1->row(selected.first());
}

QuestionScreen::QuestionScreen(QWidget* parent) : QFrame(parent) {
  look::StyleAsPanel(this, QStringLiteral("Panel1"), kScreenRect);
  Label7 =
      look::MakeLabel(this, QStringLiteral("Label7"), QStringLiteral("Номер вопроса: 00 из 00"), {8, 6, 300, 22}, 14);
  Label8 = look::MakeLabel(this, QStringLiteral("Label8"), QStringLiteral("Время: 00 мин 00 сек"), {309, 6, 300, 22},
                           14, Qt::AlignRight | Qt::AlignVCenter);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(8, 32, 601, 160);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setTabChangesFocus(true);
  Memo1->setFont(look::Arial(15, false));

  look::MakeLabel(this, QStringLiteral("Label14"), QStringLiteral("Ответ:"), {8, 198, 100, 20}, 14);

  Edit5 = new QLineEdit(this);
  Edit5->setObjectName(QStringLiteral("Edit5"));
  Edit5->setGeometry(8, 220, 601, 26);
  Edit5->setFont(look::Arial(15, false));
  SetAnswerBackground(platform::palette::kCream);

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setGeometry(8, 220, 601, 104);
  ScrollBox1->setFocusPolicy(Qt::NoFocus);
  ScrollBox1->setWidgetResizable(true);
  auto* options = new QWidget;
  options->setObjectName(QStringLiteral("ScrollBox1Contents"));
  auto* stack = new QVBoxLayout(options);
  stack->setContentsMargins(6, 4, 6, 4);
  stack->setSpacing(0);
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
  stack->addStretch(1);
  ScrollBox1->setWidget(options);
  ScrollBox1->hide();

  Button3 = look::MakeButton(this, QStringLiteral("Button3"), QStringLiteral("Ответить"), {240, 332, 137, 34});
}

void QuestionScreen::Present(const PresentedQuestion& question) {
  // The text is shown as stored, within the bounds of what is laid out; its
  // CR LF pairs are line breaks.
  Memo1->setPlainText(BoundedForDisplay(QString(question.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                        kMostShownQuestion));
  switch (question.kind) {
    case AnswerKind::Typed:
      ScrollBox1->hide();
      Edit5->clear();
      Edit5->show();
      break;
    case AnswerKind::Options:
      for (size_t i = 0; i < CheckBoxes.size(); ++i) {
        QCheckBox* box = CheckBoxes[i];
        box->setChecked(false);
        const bool shown = static_cast<int>(i) < question.shownOptionCount();
        if (shown) box->setText(Literal(ShownLine(question.options[i].caption)));
        box->setVisible(shown);
      }
      // The options are up before the answer field goes, so a focus in the
      // answer field passes on to the first option.
      ScrollBox1->show();
      Edit5->hide();
      break;
    case AnswerKind::Unrecognised:
      break;
  }
}

OptionTicks QuestionScreen::Ticks() const {
  OptionTicks ticks{};
  for (size_t i = 0; i < CheckBoxes.size(); ++i) ticks[i] = CheckBoxes[i]->isChecked();
  return ticks;
}

void QuestionScreen::SetAnswerBackground(const QColor& colour) {
  QPalette palette = Edit5->palette();
  palette.setColor(QPalette::Base, colour);
  Edit5->setPalette(palette);
}

ResultScreen::ResultScreen(QWidget* parent) : QFrame(parent) {
  look::StyleAsPanel(this, QStringLiteral("Panel2"), kScreenRect);
  look::MakeLabel(this, QStringLiteral("Label15"), QStringLiteral("Результат выполнения теста:"), {8, 6, 400, 22}, 14);
  TimeUpLabel = look::MakeLabel(this, QStringLiteral("TimeUpLabel"), QString(), {409, 6, 200, 22}, 14,
                                Qt::AlignRight | Qt::AlignVCenter);
  look::SetTextColour(TimeUpLabel, platform::palette::kRed);
  StringGrid1 = look::MakeGrid(this, QStringLiteral("StringGrid1"),
                               {QStringLiteral("Вопрос №"), QStringLiteral("Данный ответ"),
                                QStringLiteral("Правильный ответ"), QStringLiteral("Результат")},
                               {8, 30, 601, 226});
  StringGrid1->setColumnWidth(0, 76);
  StringGrid1->setColumnWidth(1, 205);
  StringGrid1->setColumnWidth(2, 205);
  Label10 = look::MakeLabel(this, QStringLiteral("Label10"), QString(), {8, 262, 601, 48}, 16,
                            Qt::AlignHCenter | Qt::AlignVCenter);
  Label10->setWordWrap(true);
  Button6 =
      look::MakeButton(this, QStringLiteral("Button6"), QStringLiteral("Выбрать следующий тест"), {105, 322, 200, 34});
  Button9 =
      look::MakeButton(this, QStringLiteral("Button9"), QStringLiteral("Выход из программы"), {312, 322, 200, 34});
}

void ResultScreen::ShowTable(const std::vector<QuestionRow>& rows) {
  std::vector<QStringList> cells;
  for (const QuestionRow& row : rows) {
    cells.push_back({QString::number(row.number), ShownLine(row.given), ShownLine(row.correct), ResultWord(row.right)});
  }
  look::ShowRows(StringGrid1, cells);
}

void ResultScreen::ShowResult(const ResultText& result) {
  TimeUpLabel->setText(result.timeNote);
  Label10->setText(result.text);
  switch (result.colour) {
    case ResultColour::Navy:
      look::SetTextColour(Label10, platform::palette::kNavy);
      break;
    case ResultColour::Green:
      look::SetTextColour(Label10, platform::palette::kGreen);
      break;
    case ResultColour::Red:
      look::SetTextColour(Label10, platform::palette::kRed);
      break;
  }
}

FinalScreen::FinalScreen(QWidget* parent) : QFrame(parent) {
  look::StyleAsPanel(this, QStringLiteral("Panel6"), kScreenRect);
  look::MakeLabel(this, QStringLiteral("Label16"),
                  QStringLiteral("   Лабораторная работа №14. Результаты тестирования   "), {0, 6, kClientWidth, 22},
                  16, Qt::AlignCenter);
  StringGrid2 = look::MakeGrid(this, QStringLiteral("StringGrid2"),
                               {QStringLiteral("Название темы"), QStringLiteral("Результат")}, {8, 32, 601, 196});
  StringGrid2->setColumnWidth(0, 440);

  QFrame* call = look::MakePanel(this, QStringLiteral("Panel7"), {48, 238, 521, 44}, 2);
  QLabel* callText =
      look::MakeLabel(call, QStringLiteral("Label17"), QStringLiteral("    ПРИГЛАСИТЕ К ДИСПЛЕЮ ПРЕПОДАВАТЕЛЯ !   "),
                      {0, 0, 521, 44}, 18, Qt::AlignCenter);
  look::SetTextColour(callText, platform::palette::kRed);

  MaskEdit1 = new QLineEdit(this);
  MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
  MaskEdit1->setGeometry(130, 302, 160, 28);
  MaskEdit1->setFont(look::Arial(15, false));
  // Masked input shows "*" for every character.
  MaskEdit1->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

  Button10 =
      look::MakeButton(this, QStringLiteral("Button10"), QStringLiteral("  Завершение работы  "), {310, 299, 190, 34});
  Button10->setDefault(true);
  Button10->setEnabled(false);
  look::SetTextColour(Button10, platform::palette::kRed);
}

void FinalScreen::ShowTable(const std::vector<FinalRow>& rows) {
  std::vector<QStringList> cells;
  for (const FinalRow& row : rows) cells.push_back({ShownLine(row.title), row.verdict});
  look::ShowRows(StringGrid2, cells);
}

}  // namespace quiz
