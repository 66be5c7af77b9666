// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One question as the question screen shows it, and the marking of one
// answer. Pure functions of a record's fields.

#include "quiz/base/test_base.h"
#include "quiz/base/typed_answer.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace quiz {

enum class AnswerKind { Typed, Options, Unrecognised };

struct AnswerOption {
  QString caption;
  bool correct = false;
};

// The question screen has five check boxes.
inline constexpr int kShownOptions = 5;
using OptionTicks = std::array<bool, kShownOptions>;

struct PresentedQuestion {
  int record = -1;
  QString text;  // field 0, unchanged
  AnswerKind kind = AnswerKind::Unrecognised;
  // Typed: the lines of field 1; a line with the correct marker is accepted.
  QStringList answerLines;
  // Options: every line of field 1; the first kShownOptions get check boxes.
  std::vector<AnswerOption> options;
  // For the column "Правильный ответ"; empty for an unrecognised kind.
  QString CorrectAnswerText;

  int shownOptionCount() const;
};

AnswerKind KindOf(const QString& kindField);

// Every occurrence of `marker` removed, left to right, without searching the
// text that a removal leaves again.
QString RemoveMarker(QString line, const QString& marker);

PresentedQuestion PresentQuestion(int record, const TestRecord& fields);

struct AnswerMark {
  bool right = false;
  // For the column "Данный ответ": the typed text as typed, or the ticked
  // captions joined by ", "; empty for an unrecognised kind.
  QString given;
};

// A typed answer is right when it matches an accepted line
// (TypedAnswerMatches). Ticks of hidden check boxes play no part.
AnswerMark MarkAnswer(const PresentedQuestion& question, const QString& typed, const OptionTicks& ticks);

}  // namespace quiz
