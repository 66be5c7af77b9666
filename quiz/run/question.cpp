// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/run/question.h"

#include "quiz/base/typed_answer.h"

#include <algorithm>

namespace quiz {

int PresentedQuestion::shownOptionCount() const {
  // No more than kShownOptions: 8 options give 5, so the result always fits an int.
  return static_cast<int>(std::min<size_t>(options.size(), kShownOptions));
}

// The whole text is compared case-sensitively, so a lower-cased or blank-padded kind text is
// Unrecognised.
AnswerKind KindOf(const QString& kindField) {
  if (kindField == kTypedKindText) return AnswerKind::Typed;
  if (kindField == kOptionsKindText) return AnswerKind::Options;
  return AnswerKind::Unrecognised;
}

QString RemoveMarker(QString line, const QString& marker) {
  // QString::remove scans the original text once, left to right, so what a
  // removal joins together is not searched again.
  return line.remove(marker);
}

PresentedQuestion PresentQuestion(int record, const TestRecord& fields) {
  PresentedQuestion question;
  question.record = record;
  question.text = fields.question;
  question.kind = KindOf(fields.kind);
  // Field 1 is split once here; the Typed branch keeps the lines and the Options branch turns each
  // line into an AnswerOption.
  const QStringList lines = SplitAnswerLines(fields.answers);
  switch (question.kind) {
    case AnswerKind::Typed:
      question.answerLines = lines;
      // The first line, marked or not; a question without lines has no
      // correct answer to show.
      if (!lines.isEmpty()) question.CorrectAnswerText = RemoveMarker(lines.first(), kCorrectMarker);
      break;
    case AnswerKind::Options: {
      QStringList correctCaptions;
      for (const QString& line : lines) {
        AnswerOption option;
        // A line holding both markers counts as correct; only the correct marker is then removed,
        // so the wrong marker stays in its caption.
        option.correct = line.contains(kCorrectMarker);
        option.caption = RemoveMarker(line, option.correct ? kCorrectMarker : kWrongMarker);
        if (option.correct) correctCaptions << option.caption;
        question.options.push_back(option);
      }
      // Every correct caption is joined, including those past the shown check boxes; no correct
      // line gives an empty text.
      question.CorrectAnswerText = correctCaptions.join(QLatin1Char(','));
      break;
    }
    case AnswerKind::Unrecognised:
      break;
  }
  return question;
}

AnswerMark MarkAnswer(const PresentedQuestion& question, const QString& typed, const OptionTicks& ticks) {
  AnswerMark mark;
  switch (question.kind) {
    case AnswerKind::Typed: {
      mark.given = typed;
      // Only lines carrying the correct marker are accepted, so unmarked and wrong-marked lines
      // never match; the first match ends the search.
      for (const QString& line : question.answerLines) {
        if (line.contains(kCorrectMarker) && TypedAnswerMatches(typed, RemoveMarker(line, kCorrectMarker))) {
          mark.right = true;
          break;
        }
      }
      break;
    }
    case AnswerKind::Options: {
      mark.right = true;
      QStringList ticked;
      // Only the shown options are compared, so ticks of hidden boxes and options past five are
      // never read; shownOptionCount() ≤ 5 keeps ticks[i] inside the array.
      for (int i = 0; i < question.shownOptionCount(); ++i) {
        // One mismatch in either direction, a box ticked that is not correct or a correct box left
        // unticked, makes the whole answer wrong.
        if (ticks[i] != question.options[i].correct) mark.right = false;
        if (ticks[i]) ticked << question.options[i].caption;
      }
      // Joined by ", ", unlike the bare comma of CorrectAnswerText.
      mark.given = ticked.join(QStringLiteral(", "));
      break;
    }
    case AnswerKind::Unrecognised:
      break;
  }
  return mark;
}

}  // namespace quiz
