#include "quiz/run/question.h"

#include "quiz/base/typed_number.h"

#include <algorithm>
#include <optional>

namespace quiz {

int PresentedQuestion::shownOptionCount() const {
  return static_cast<int>(std::min<size_t>(options.size(), kShownOptions));
}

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

QString NormaliseAnswer(const QString& answer) {
  qsizetype begin = 0;
  qsizetype end = answer.size();
  while (begin < end && answer[begin].unicode() <= 32) ++begin;
  while (end > begin && answer[end - 1].unicode() <= 32) --end;
  QString text = answer.mid(begin, end - begin);
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('_'));
  // Blanks are gone by now, so "*  (" has become "*(" as well. Replacement
  // does not look at its own output: "**(" keeps its first asterisk.
  text.replace(QLatin1String("*("), QLatin1String("("));
  text.remove(QLatin1Char(';'));
  text.remove(QLatin1Char('.'));
  text.remove(QLatin1Char(','));
  return text.toLower();
}

PresentedQuestion PresentQuestion(int record, const TestRecord& fields) {
  PresentedQuestion question;
  question.record = record;
  question.text = fields.question;
  question.kind = KindOf(fields.kind);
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
        option.correct = line.contains(kCorrectMarker);
        option.caption = RemoveMarker(line, option.correct ? kCorrectMarker : kWrongMarker);
        if (option.correct) correctCaptions << option.caption;
        question.options.push_back(option);
      }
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
      const QString given = NormaliseAnswer(typed);
      const std::optional<QString> givenNumber = DecimalNumber(typed);
      for (const QString& line : question.answerLines) {
        if (!line.contains(kCorrectMarker)) continue;
        const QString accepted = RemoveMarker(line, kCorrectMarker);
        if (givenNumber) {
          // Two numbers are compared by value: dropping the separator
          // would take "75" for "7.5".
          if (const std::optional<QString> acceptedNumber = DecimalNumber(accepted)) {
            if (*acceptedNumber != *givenNumber) continue;
            mark.right = true;
            break;
          }
        }
        if (NormaliseAnswer(accepted) == given) {
          mark.right = true;
          break;
        }
      }
      break;
    }
    case AnswerKind::Options: {
      mark.right = true;
      QStringList ticked;
      for (int i = 0; i < question.shownOptionCount(); ++i) {
        if (ticks[i] != question.options[i].correct) mark.right = false;
        if (ticks[i]) ticked << question.options[i].caption;
      }
      mark.given = ticked.join(QStringLiteral(", "));
      break;
    }
    case AnswerKind::Unrecognised:
      break;
  }
  return mark;
}

}  // namespace quiz
