// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rich text (RTF) into a QTextDocument. Qt reads HTML and Markdown but not
// RTF, and the help window's document is RTF. The reader covers what help
// documents use: groups, paragraphs and line breaks, bold, italic, underline,
// strike-out, fonts and sizes, colours, paragraph alignment, indents and tab
// stops, bytes in the document's or the font's code page (Windows-1251 unless
// the document says otherwise), Unicode characters with their fallbacks, and
// list numbers. Pictures, objects, style sheets, document information and
// other destinations it does not show are skipped.
//
// Any input is safe: nesting, numbers, binary blocks and file size are all
// bounded, the work is linear in the input, and a truncated file shows what
// it has.

#include "platform/text/outcome.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace platform {

// Converts rich text into `document` (cleared first). Fails with a one-line
// reason when the bytes are not rich text.
Outcome<> ReadRtf(const QByteArray& bytes, QTextDocument& document);

// Reads the file and converts it. Fails with a one-line message for the user
// when it cannot be read or is not rich text; the document is then empty.
Outcome<> LoadRtfFile(const QString& path, QTextDocument& document);

}  // namespace platform
