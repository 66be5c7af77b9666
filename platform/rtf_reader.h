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

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace platform {

// Converts rich text into `document` (cleared first). False, with a one-line
// reason in `error`, when the bytes are not rich text.
bool ReadRtf(const QByteArray& bytes, QTextDocument& document, QString* error);

// Reads the file and converts it. False, with a one-line message for the user
// in `message`, when it cannot be read or is not rich text.
bool LoadRtfFile(const QString& path, QTextDocument& document, QString* message);

}  // namespace platform
