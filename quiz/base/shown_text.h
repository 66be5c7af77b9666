// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bounds on what a screen lays out of a test's texts. Qt lays out a line
// without a break opportunity in time quadratic in its length, so a long run
// of letters, or a megabyte of question, would freeze the window that shows
// it. What is stored and what answers are compared with stay the full text;
// only what is shown passes through here.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace quiz {

// Runs of characters without a blank longer than this get an invisible break
// opportunity (a zero-width space) every this many characters.
inline constexpr qsizetype kLongestUnbrokenRun = 40;
// The most characters of a question's text a screen shows.
inline constexpr qsizetype kMostShownQuestion = 10000;
// The most characters of one line a screen shows: an answer line, an option,
// a cell of a table, a test's title.
inline constexpr qsizetype kMostShownLine = 1000;
// The most characters of a value quoted in a message.
inline constexpr qsizetype kLongestQuoted = 40;

// `text` as a screen lays it out: cut after `most` characters with a visible
// remark saying how much is shown, and long runs given break opportunities.
// Linear in what is kept, whatever the length of `text`.
QString BoundedForDisplay(const QString& text, qsizetype most);

// Whether BoundedForDisplay cuts `text`.
bool IsCutForDisplay(const QString& text, qsizetype most);

// The checker's remark on a question whose text, or one of the answer lines
// a screen shows, would be cut; empty when nothing is cut.
QString DisplayCutRemark(const QString& question, const QStringList& shownLines);

// A stored text, its lines broken by CR LF as test files keep them, with LF
// breaks as a text field shows them; and back. A lone CR or LF stays as it is
// on the way in.
QString TextWithLfBreaks(const QString& stored);
QString TextWithCrLfBreaks(const QString& shown);

// A value from a file as it goes into a message: at most kLongestQuoted
// characters, then "…". Bytes are shown as ASCII, others as "?"; characters
// that are not printable become "?" as well.
QString QuotedPart(QByteArrayView bytes);
QString QuotedPart(const QString& text);

}  // namespace quiz
