// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/shown_text.h"

#include <algorithm>

namespace quiz {
namespace {

// The break opportunity BoundedForDisplay inserts; BreaksRun counts it as a blank, so a run
// already broken by one is not broken again.
constexpr char16_t kZeroWidthSpace = 0x200B;

// Where a line may already break: a blank of any kind, or a break
// opportunity put there before.
bool BreaksRun(QChar c) { return c.isSpace() || c.unicode() == kZeroWidthSpace; }

// The length of `text` to keep: at most `most`, never splitting a surrogate
// pair.
qsizetype KeptLength(const QString& text, qsizetype most) {
  if (text.size() <= most) return text.size();
  qsizetype kept = std::max<qsizetype>(most, 0);
  // Cutting right after a high surrogate would leave half a character, so the cut moves back one
  // unit: nine letters, then a two-unit letter, with `most` 10 keep 9. A negative `most` keeps
  // nothing.
  if (kept > 0 && text[kept - 1].isHighSurrogate()) --kept;
  return kept;
}

}  // namespace

QString BoundedForDisplay(const QString& text, qsizetype most) {
  const qsizetype kept = KeptLength(text, most);
  QString shown;
  shown.reserve(kept + kept / kLongestUnbrokenRun + 64);
  // `run` counts units since the last blank or inserted break; the 41st unit of a run gets a
  // zero-width space before it and starts a new count of 1.
  qsizetype run = 0;
  for (qsizetype i = 0; i < kept; ++i) {
    const QChar c = text[i];
    if (BreaksRun(c)) {
      run = 0;
    } else if (run >= kLongestUnbrokenRun && !c.isLowSurrogate() && !c.isMark()) {
      // Not inside a surrogate pair and not before a combining mark, which
      // belongs to the character before it.
      shown += QChar(kZeroWidthSpace);
      run = 0;
    }
    // A low surrogate or a mark past the limit is counted without a break, so the break falls
    // before the next plain character instead.
    if (!BreaksRun(c)) ++run;
    shown += c;
  }
  if (kept < text.size()) {
    shown += QStringLiteral(" … [показано %1 знаков из %2]").arg(kept).arg(text.size());
  }
  return shown;
}

// True exactly when BoundedForDisplay keeps fewer units than the text has; a text of exactly
// `most` units is not cut.
bool IsCutForDisplay(const QString& text, qsizetype most) { return text.size() > most; }

QString DisplayCutRemark(const QString& question, const QStringList& shownLines) {
  const bool longQuestion = IsCutForDisplay(question, kMostShownQuestion);
  const bool longLine = std::any_of(shownLines.begin(), shownLines.end(),
                                    [](const QString& line) { return IsCutForDisplay(line, kMostShownLine); });
  if (!longQuestion && !longLine) return {};
  QStringList parts;
  if (longQuestion) parts << QStringLiteral("текст вопроса длиннее %1 знаков").arg(kMostShownQuestion);
  if (longLine) parts << QStringLiteral("строка ответа длиннее %1 знаков").arg(kMostShownLine);
  return parts.join(QStringLiteral(", ")) + QStringLiteral("; программа тестирования покажет только начало.");
}

QString QuotedPart(QByteArrayView bytes) {
  QString out;
  const qsizetype kept = std::min(bytes.size(), kLongestQuoted);
  out.reserve(kept + 1);
  for (qsizetype i = 0; i < kept; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Each byte is judged alone, so a two-byte UTF-8 letter becomes two question marks.
    out += c >= 0x20 && c < 0x7F ? QChar(c) : QChar(u'?');
  }
  if (bytes.size() > kLongestQuoted) out += QChar(u'…');
  return out;
}

QString QuotedPart(const QString& text) {
  const qsizetype kept = KeptLength(text, kLongestQuoted);
  QString out;
  out.reserve(kept + 1);
  for (qsizetype i = 0; i < kept; ++i) {
    const QChar c = text[i];
    // Surrogate halves pass as they are, since KeptLength keeps pairs whole; CR, LF, tab and line
    // or paragraph separators become '?'.
    const bool printable = c.isSurrogate() || (c.isPrint() && c.category() != QChar::Separator_Line &&
                                               c.category() != QChar::Separator_Paragraph);
    out += printable ? c : QChar(u'?');
  }
  if (kept < text.size()) out += QChar(u'…');
  return out;
}

QString TextWithLfBreaks(const QString& stored) {
  return QString(stored).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString TextWithCrLfBreaks(const QString& shown) {
  // Going to LF first keeps an existing CR LF from becoming CR CR LF: "a\nb\r\nc" gives
  // "a\r\nb\r\nc".
  return TextWithLfBreaks(shown).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

}  // namespace quiz
