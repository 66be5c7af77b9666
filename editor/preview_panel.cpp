// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/preview_panel.h"

#include "editor/panel_controls.h"
#include "platform/palette.h"
#include "quiz/base/shown_text.h"
#include "quiz/run/countdown.h"
#include "quiz/run/test_run.h"
#include "quiz/ui/look.h"
#include "quiz/ui/screens.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

QString PreviewVerdict(const quiz::PresentedQuestion& presented, const quiz::AnswerMark& mark) {
  // For an unrecognised kind `mark` is not consulted at all. No given or correct answer is listed,
  // because every answer would count as wrong.
  if (presented.kind == quiz::AnswerKind::Unrecognised)
    return QStringLiteral(
        "Программа тестирования не знает вида ответа этого вопроса и засчитает любой ответ как неверный.");
  QString verdict = mark.right ? QStringLiteral("Программа тестирования засчитала бы этот ответ: верно.")
                               : QStringLiteral("Программа тестирования не засчитала бы этот ответ: неверно.");
  // Both answers are cut to kMostShownLine before going into the label. An empty given answer is
  // written as "(пусто)" so the line never ends blank.
  const QString given = quiz::BoundedForDisplay(mark.given, quiz::kMostShownLine);
  verdict += QStringLiteral("\nДанный ответ: ") + (given.isEmpty() ? QStringLiteral("(пусто)") : given);
  verdict += QStringLiteral("\nПравильный ответ: ") +
             quiz::BoundedForDisplay(presented.CorrectAnswerText, quiz::kMostShownLine);
  return verdict;
}

PreviewPanel::PreviewPanel() {
  setObjectName(QStringLiteral("PreviewPage"));
  auto* stack = new QVBoxLayout(this);
  auto* note = Explanation(this);
  note->setText(QStringLiteral(
      "Так вопрос покажет программа тестирования. Ответьте на него и нажмите «Ответить»: ниже будет сказано, "
      "как программа оценила бы ответ."));
  stack->addWidget(note);

  // The test program's own question screen at its own size.
  auto* holder = new QWidget(this);
  // The holder has the test program's fixed client size, and the screen is its child. The preview
  // therefore lays out exactly as the test program would.
  holder->setFixedSize(quiz::kClientWidth, quiz::kClientHeight);
  screen_ = new quiz::QuestionScreen(holder);
  stack->addWidget(holder, 0, Qt::AlignHCenter);
  // The panel only passes the signal on. Marking happens in ShowMark, which needs the document and
  // the question index.
  connect(screen_, &quiz::QuestionScreen::AnswerGiven, this, &PreviewPanel::AnswerGiven);

  verdict_ = new QLabel(this);
  verdict_->setObjectName(QStringLiteral("PreviewVerdict"));
  verdict_->setWordWrap(true);
  // Plain text, so markup-like characters in a question or answer are shown literally.
  verdict_->setTextFormat(Qt::PlainText);
  verdict_->setFont(quiz::look::Arial(14));
  verdict_->setMinimumHeight(70);
  verdict_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  stack->addWidget(verdict_);
  QPushButton* again = Button(QStringLiteral("PreviewAgainButton"), QStringLiteral("Ответить заново"), this);
  connect(again, &QPushButton::clicked, this, &PreviewPanel::AgainAsked);
  stack->addWidget(again, 0, Qt::AlignLeft);
  stack->addStretch(1);
}

void PreviewPanel::Show(const TestDocument& document, int current) {
  verdict_->clear();
  // With no question, the screen is disabled and emptied. The verdict was already cleared above.
  if (current < 0) {
    screen_->setEnabled(false);
    screen_->ClearQuestion();
    return;
  }
  screen_->setEnabled(true);
  const quiz::PresentedQuestion presented = document.Preview(current);
  screen_->Present(presented);
  // The answer area is hidden because no answer could be marked right for this kind.
  if (presented.kind == quiz::AnswerKind::Unrecognised) screen_->HideAnswerArea();
  // The header always shows question 1 of the question-count setting. The time is the countdown's
  // start from the Minutes setting, and 0 minutes when that setting has no value.
  screen_->ShowHeader(quiz::QuestionNumberText(1, document.SettingText(Setting::QuestionCount)),
                      quiz::TimeText(quiz::StartCountdown(document.SettingValue(Setting::Minutes).value_or(0))));
}

void PreviewPanel::ShowMark(const TestDocument& document, int current) {
  // With no question shown there is nothing to mark, so the verdict is left as it is.
  if (current < 0) return;
  // The mark uses what is typed and ticked in the screen right now. The verdict text is built from
  // a fresh Preview of the same question.
  const quiz::AnswerMark mark = document.Mark(current, screen_->TypedAnswer(), screen_->Ticks());
  verdict_->setText(PreviewVerdict(document.Preview(current), mark));
  quiz::look::SetTextColour(verdict_, mark.right ? platform::palette::kGreen : platform::palette::kRed);
}

}  // namespace editor
