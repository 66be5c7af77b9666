// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/test_source.h"

#include "quiz/base/packet_detail.h"
#include "quiz/base/test_base.h"
#include "quiz/base/test_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <map>

namespace quiz {
namespace {

// Line break inside a field value: EndBlock joins plain lines with it, and AppendBlock and
// FitsPlainLines split on it, so a value with a lone LF or CR cannot go out as plain lines.
const QString kCrLf = QStringLiteral("\r\n");

// The settings of a test, written once at the top of its source.
struct HeaderKey {
  const char16_t* name;
  int field;
};
// Apply accepts these only before the first «@Вопрос» and once each, and Finish copies them into
// the first record; WriteTestSource writes them in this order.
constexpr HeaderKey kHeaderKeys[] = {{u"Название", int(kTitleField)},
                                     {u"Проходной балл", int(kPassMarkField)},
                                     {u"Время", int(kTimeLimitField)},
                                     {u"Вопросов", int(kQuestionCountField)}};

const QString kFieldsKey = QStringLiteral("Поля");
const QString kQuestionKey = QStringLiteral("Вопрос");
const QString kAnswersKey = QStringLiteral("Ответы");
const QString kKindKey = QStringLiteral("Вид ответа");
const QString kFieldPrefix = QStringLiteral("Поле ");

// A test's field names, then "FIELDn" for the fields beyond them.
QStringList DefaultFieldNames(qsizetype count) {
  // Example: count 9 gives the seven test names, then FIELD7 and FIELD8; count 3 keeps QUESTION,
  // ANSWERS and KIND; a negative count gives an empty list.
  QStringList names = TestFieldNames();
  for (qsizetype i = names.size(); i < count; ++i) names.append(QStringLiteral("FIELD%1").arg(i));
  names = names.mid(0, std::max<qsizetype>(count, 0));
  return names;
}

// Directive names match in any letter case, so «@вопрос» opens a question just as «@Вопрос» does.
bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The one place a record is made, so the record type may change freely:
// `count` fields, NULL but for the values given.
PacketRecord MakeRecord(size_t count, const std::map<int, FieldValue>& values) {
  PacketRecord record(count);
  for (const auto& [field, value] : values) {
    // A field number outside 0..count-1 is dropped, so the record is exactly `count` wide whatever
    // the map holds.
    if (field >= 0 && size_t(field) < count) record[size_t(field)] = value;
  }
  return record;
}

// Field numbers a source may give: as many fields as the binary form holds,
// or as «@Поля» names. A line of a few bytes would otherwise make every
// record that wide (a million fields: seconds and hundreds of megabytes);
// a wider table, as dump writes it, lists its names, which is as long as
// the table is wide. The table as a whole is bounded by the readers' caps
// before it is made.
constexpr int kMostFields = 0xFFFF;

// ---- exact values: "@\"...\"" lines and "@NULL" ----

const QString kNullLine = QStringLiteral("@NULL");

// Characters a text line cannot show plainly: controls other than the tab,
// C1 controls and halves of a surrogate pair that stand alone.
bool NeedsEscape(const QString& text, qsizetype i) {
  const char16_t c = text[i].unicode();
  // LF and CR count as needing an escape here; FitsPlainLines passes over CR LF pairs before it
  // asks.
  if (c < 0x20) return c != '\t';
  if (c >= 0x7F && c < 0xA0) return true;
  // A high surrogate is shown plainly only with a low one right after it, and a low one only with
  // a high one right before it, so a valid pair stays as it is.
  if (QChar::isHighSurrogate(c)) return !(i + 1 < text.size() && text[i + 1].isLowSurrogate());
  if (QChar::isLowSurrogate(c)) return !(i > 0 && text[i - 1].isHighSurrogate());
  return false;
}

// A value fit for plain text lines: lines at CR LF only, nothing to escape,
// and no blank first or last line, which the reading would drop.
bool FitsPlainLines(const QString& value) {
  if (value.isEmpty()) return true;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const char16_t c = value[i].unicode();
    // A CR LF pair is a line break and is skipped. A lone CR or LF reaches NeedsEscape, which
    // refuses it, so such a value goes out as "@\"...\"" lines.
    if (c == '\r' && i + 1 < value.size() && value[i + 1] == QLatin1Char('\n')) {
      ++i;
      continue;
    }
    if (NeedsEscape(value, i)) return false;
  }
  // EndBlock drops blank lines at both ends of a plain block, so "\r\nA" would read back as "A"; a
  // value whose first or last line is empty or only spaces is refused.
  const QStringList lines = value.split(kCrLf);
  return !lines.front().trimmed().isEmpty() && !lines.back().trimmed().isEmpty();
}

// A value fit for "@Name: value": one line that reads back unchanged.
bool FitsOneLine(const QString& value) {
  // DirectiveOf trims the value after the colon, so spaces at either end would be lost.
  if (value != value.trimmed()) return false;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (NeedsEscape(value, i)) return false;
  }
  return true;
}

QString Escaped(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == '\\')
      out += QStringLiteral("\\\\");
    else if (c == '\n')
      out += QStringLiteral("\\n");
    else if (c == '\r')
      out += QStringLiteral("\\r");
    else if (c == '\t')
      out += QStringLiteral("\\t");
    else if (c == 0)
      out += QStringLiteral("\\0");
    else if (NeedsEscape(text, i))
      out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    else
      out += text[i];
  }
  return out;
}

// The text between the quotes of "@\"...\"" with its escapes resolved.
platform::Outcome<QString> Unescaped(const QString& text) {
  using platform::Failure;
  // Each backslash and the character after it become one character, and any other character is
  // copied. A failure message names the bad escape, and ExactLine or NameItems passes it on.
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('\\')) {
      out += text[i];
      continue;
    }
    // A backslash as the last character has nothing to escape.
    if (++i >= text.size())
      return Failure(QStringLiteral("строка кончается на «\\»; сама обратная косая черта пишется как \\\\."));
    switch (text[i].unicode()) {
      case '\\':
        out += QLatin1Char('\\');
        break;
      case '"':
        out += QLatin1Char('"');
        break;
      case 'n':
        out += QLatin1Char('\n');
        break;
      case 'r':
        out += QLatin1Char('\r');
        break;
      case 't':
        out += QLatin1Char('\t');
        break;
      case '0':
        out += QChar(0);
        break;
      case 'u': {
        const QString hex = text.mid(i + 1, 4);
        const bool ok = hex.size() == 4 && std::all_of(hex.begin(), hex.end(), [](QChar h) {
                          return (h >= QLatin1Char('0') && h <= QLatin1Char('9')) ||
                                 (h.toLower() >= QLatin1Char('a') && h.toLower() <= QLatin1Char('f'));
                        });
        if (!ok) return Failure(QStringLiteral("после «\\u» нужны четыре шестнадцатеричные цифры."));
        out += QChar(char16_t(hex.toUInt(nullptr, 16)));
        i += 4;
        break;
      }
      default:
        return Failure(
            QStringLiteral("неизвестная замена «\\%1»; есть \\\\, \\\", \\n, \\r, \\t, \\0 и \\uXXXX.").arg(text[i]));
    }
  }
  return out;
}

// Field names for "@Поля": a name that would not read back as it is goes in
// quotes with the escapes of "@\"...\"".
QString NameItem(const QString& name) {
  // A name goes bare only when it reads back as it is: not empty, no spaces at its ends, nothing
  // to escape, no ';' (the separator) and no leading quote (which would open a quoted name). For
  // example, "A;B" is written as "\"A;B\"".
  const bool plain =
      !name.isEmpty() && FitsOneLine(name) && !name.contains(QLatin1Char(';')) && !name.startsWith(QLatin1Char('"'));
  return plain ? name
               : QLatin1Char('"') + QString(Escaped(name)).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                     QLatin1Char('"');
}

platform::Outcome<QStringList> NameItems(const QString& list) {
  using platform::Failure;
  QStringList names;
  // A blank list gives no names at all, so «@Поля:» alone makes a table without fields.
  if (list.trimmed().isEmpty()) return names;
  qsizetype i = 0;
  for (;;) {
    while (i < list.size() && list[i].isSpace()) ++i;
    if (i < list.size() && list[i] == QLatin1Char('"')) {
      // The scan steps two over a backslash, so an escaped quote does not close the name.
      qsizetype close = i + 1;
      while (close < list.size() && list[close] != QLatin1Char('"')) close += list[close] == QLatin1Char('\\') ? 2 : 1;
      if (close >= list.size()) return Failure(QStringLiteral("у имени поля в кавычках нет закрывающей кавычки."));
      const platform::Outcome<QString> name = Unescaped(list.mid(i + 1, close - i - 1));
      if (!name) return Failure(name.error());
      names.append(*name);
      i = close + 1;
      while (i < list.size() && list[i].isSpace()) ++i;
      if (i < list.size() && list[i] != QLatin1Char(';'))
        return Failure(QStringLiteral("после имени поля в кавычках нужна «;»."));
    } else {
      const qsizetype semicolon = list.indexOf(QLatin1Char(';'), i);
      const qsizetype end = semicolon < 0 ? list.size() : semicolon;
      // A bare name runs up to the next ';' and is trimmed: "A; B ;C" gives A, B and C. A trailing
      // ';' adds an empty last name.
      names.append(list.mid(i, end - i).trimmed());
      i = end;
    }
    if (i >= list.size()) return names;
    ++i;  // past ';'
  }
}

// A line "@Name" or "@Name: value"; "@@" starts a text line with "@".
struct Directive {
  QString name;
  std::optional<QString> value;
};

std::optional<Directive> DirectiveOf(const QString& line) {
  // A "@@" line is text, not a directive; Line then drops one '@'.
  if (!line.startsWith(QLatin1Char('@')) || line.startsWith(QStringLiteral("@@"))) return std::nullopt;
  const QString body = line.mid(1);
  // Only the first colon splits, so "@Название: A: B" gives the value "A: B". Without a colon the
  // value is absent, and "@Вопрос:" gives an empty one.
  const qsizetype colon = body.indexOf(QLatin1Char(':'));
  if (colon < 0) return Directive{body.trimmed(), std::nullopt};
  return Directive{body.left(colon).trimmed(), body.mid(colon + 1).trimmed()};
}

// Reads a source line by line as a state machine. records_ collects the fields each question gives
// and header_ the settings. The open block gathers one field's lines until the next directive or
// the end closes it, and Finish then builds the table. Each parser reads one text.
class SourceParser {
 public:
  explicit SourceParser(const QString& fileName) : fileName_(fileName) {}

  platform::Outcome<DataPacket> Parse(const QString& text) {
    // Splitting on LF and then chopping a CR from each line reads LF and CR LF sources alike. A
    // byte order mark is removed from the first line only.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.front().startsWith(QChar(0xFEFF))) lines.front().remove(0, 1);
    for (line_ = 1; line_ <= lines.size(); ++line_) {
      QString line = lines[line_ - 1];
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
      if (!Line(line)) return platform::Failure(error_);
    }
    // A block still open at the end of the text is stored too.
    EndBlock();
    --line_;
    return Finish();
  }

 private:
  // How the lines of a block give its value.
  enum class BlockKind { Lines, Exact, Null };

  bool Fail(const QString& what) {
    // Returns false, so a check can end with `return Fail(...)`; the message names the file and
    // the line being read.
    error_ = QStringLiteral("Файл «%1», строка %2: %3").arg(fileName_).arg(line_).arg(what);
    return false;
  }

  bool Line(const QString& line) {
    // Checked first, so a comment inside a block never becomes part of the value.
    if (line.startsWith(QStringLiteral("@#"))) return true;  // a comment anywhere
    // Outside a block these lines fall through to DirectiveOf and Apply, which refuse them as
    // unknown.
    if (inBlock_ && line.startsWith(QStringLiteral("@\""))) return ExactLine(line);
    if (inBlock_ && line == kNullLine) return NullLine();
    const std::optional<Directive> directive = DirectiveOf(line);
    if (!directive) {
      if (inBlock_) {
        if (blockKind_ != BlockKind::Lines) {
          // After "@\"...\"" or «@NULL» lines, only blank lines may follow in the same block, and
          // they are dropped.
          if (line.trimmed().isEmpty()) return true;
          return Fail(
              QStringLiteral("обычный текст после строки «@\"...\"» или «@NULL» того же поля; значение "
                             "пишется либо строками текста, либо строками «@\"...\"»."));
        }
        // Any line starting with '@' here begins with "@@", since DirectiveOf took the others; one
        // '@' is dropped.
        block_.append(line.startsWith(QLatin1Char('@')) ? line.mid(1) : line);
        return true;
      }
      // Outside a block, blank lines are skipped, and so are '#' lines, but only before the first
      // question.
      if (line.trimmed().isEmpty() || (records_.empty() && line.startsWith(QLatin1Char('#')))) return true;
      return Fail(records_.empty()
                      ? QStringLiteral("текст до первого вопроса; вопрос начинается строкой «@Вопрос».")
                      : QStringLiteral("текст вне вопроса и ответов; перед ним нужна строка «@Вопрос», «@Ответы» или "
                                       "«@Поле N»."));
    }
    // The open block is stored before the directive is applied, so a new «@Вопрос» cannot take the
    // previous field's lines.
    EndBlock();
    return Apply(*directive);
  }

  bool BlockHasText() const {
    // Blank lines do not count, so they may stand before an "@\"...\"" or «@NULL» line of the same
    // block.
    return std::any_of(block_.begin(), block_.end(), [](const QString& l) { return !l.trimmed().isEmpty(); });
  }

  bool ExactLine(const QString& line) {
    if (blockKind_ == BlockKind::Null || (blockKind_ == BlockKind::Lines && BlockHasText()))
      return Fail(QStringLiteral("строка «@\"...\"» после обычного текста или «@NULL» того же поля."));
    QString body = line;
    while (!body.isEmpty() && body.back().isSpace()) body.chop(1);
    // Spaces after the closing quote were cut off just above. The shortest valid line is "@\"\"",
    // an empty piece.
    if (body.size() < 3 || !body.endsWith(QLatin1Char('"')))
      return Fail(QStringLiteral("строка «@\"...\"» должна кончаться кавычкой."));
    const platform::Outcome<QString> text = Unescaped(body.mid(2, body.size() - 3));
    if (!text) return Fail(text.error());
    blockKind_ = BlockKind::Exact;
    // The exact lines of one block join with nothing between them: "@\"a\\r\\n\"" then "@\"b\""
    // give "a\r\nb", matching how AppendBlock cuts a value.
    exact_ += *text;
    return true;
  }

  bool NullLine() {
    // «@NULL» must be the only content; a second «@NULL» fails too, since the kind is then Null.
    if (blockKind_ != BlockKind::Lines || BlockHasText())
      return Fail(QStringLiteral("«@NULL» — это всё значение поля; другого текста у поля быть не должно."));
    blockKind_ = BlockKind::Null;
    return true;
  }

  bool Apply(const Directive& d) {
    if (Same(d.name, kQuestionKey)) {
      // A question always opens a new record; every other per-question directive needs one to
      // exist already.
      records_.emplace_back();
      return StartBlock(int(kQuestionField), d.value);
    }
    if (Same(d.name, kTypedKindText) || Same(d.name, kOptionsKindText)) {
      if (!NeedRecord(d.name)) return false;
      // The kind stored is the constant, not the name as spelled, so any letter case reads back as
      // the same kind text.
      records_.back()[int(kKindField)] = Same(d.name, kTypedKindText) ? kTypedKindText : kOptionsKindText;
      return StartBlock(int(kAnswersField), d.value);
    }
    if (Same(d.name, kAnswersKey)) return NeedRecord(d.name) && StartBlock(int(kAnswersField), d.value);
    if (Same(d.name, kKindKey)) {
      if (!NeedRecord(d.name)) return false;
      if (!d.value) return Fail(QStringLiteral("после «@Вид ответа» нужно двоеточие и сам вид ответа."));
      records_.back()[int(kKindField)] = *d.value;
      return true;
    }
    if (d.name.startsWith(kFieldPrefix, Qt::CaseInsensitive)) {
      bool ok = false;
      const int field = d.name.mid(kFieldPrefix.size()).trimmed().toInt(&ok);
      // Field numbers run up to the wider of kMostFields and the «@Поля» names; with 70000 names,
      // «@Поле 69999» is accepted.
      const qsizetype most = std::max<qsizetype>(kMostFields, names_.size());
      if (!ok || field < 0 || field >= most)
        return Fail(QStringLiteral("после «@Поле» нужен номер поля, от 0 до %1.").arg(most - 1));
      return NeedRecord(d.name) && StartBlock(field, d.value);
    }
    if (Same(d.name, kFieldsKey)) {
      if (!records_.empty()) return Fail(QStringLiteral("«@Поля» пишется до первого вопроса."));
      const platform::Outcome<QStringList> names = NameItems(d.value.value_or(QString()));
      if (!names) return Fail(names.error());
      names_ = *names;
      namesGiven_ = true;
      return true;
    }
    for (const HeaderKey& key : kHeaderKeys) {
      if (!Same(d.name, QString::fromUtf16(key.name))) continue;
      if (!records_.empty())
        return Fail(QStringLiteral("«@%1» пишется до первого вопроса.").arg(QString::fromUtf16(key.name)));
      if (!d.value)
        return Fail(QStringLiteral("после «@%1» нужно двоеточие и значение.").arg(QString::fromUtf16(key.name)));
      // header_ holds each setting once; a repeat is an error rather than an overwrite.
      if (header_.count(key.field)) return Fail(QStringLiteral("«@%1» повторяется.").arg(QString::fromUtf16(key.name)));
      header_[key.field] = *d.value;
      return true;
    }
    return Fail(
        QStringLiteral("неизвестная строка «@%1». Строка текста, начинающаяся с @, пишется как @@.").arg(d.name));
  }

  bool NeedRecord(const QString& name) {
    if (!records_.empty()) return true;
    return Fail(QStringLiteral("«@%1» стоит до первого вопроса; сначала нужна строка «@Вопрос».").arg(name));
  }

  bool StartBlock(int field, const std::optional<QString>& firstLine) {
    inBlock_ = true;
    blockField_ = field;
    blockKind_ = BlockKind::Lines;
    block_.clear();
    exact_.clear();
    // A value after the colon is the block's first line; an empty one adds nothing.
    if (firstLine && !firstLine->isEmpty()) block_.append(*firstLine);
    // The field is set to an empty string at once, so a block with no lines gives an empty value,
    // not NULL. A later block for the same field of the same record replaces it.
    records_.back()[field] = QString();
    return true;
  }

  void EndBlock() {
    if (!inBlock_) return;
    inBlock_ = false;
    FieldValue& value = records_.back()[blockField_];
    switch (blockKind_) {
      case BlockKind::Exact:
        value = exact_;
        return;
      case BlockKind::Null:
        value = std::nullopt;
        return;
      case BlockKind::Lines:
        break;
    }
    // Blank lines around plain text only space the source out.
    while (!block_.isEmpty() && block_.back().trimmed().isEmpty()) block_.removeLast();
    while (!block_.isEmpty() && block_.front().trimmed().isEmpty()) block_.removeFirst();
    // Example: block lines "", "A", "B", "" become "A\r\nB".
    value = block_.join(kCrLf);
  }

  platform::Outcome<DataPacket> Finish() {
    using platform::Failure;
    // A NULL given for a field the table lacks holds nothing, so it needs no
    // field: a table without fields still has its records.
    int highest = -1;
    // highest is the largest field any record gives a non-NULL value or any setting, or -1 when
    // there is none.
    for (const auto& record : records_) {
      for (const auto& [field, value] : record) {
        if (value) highest = std::max(highest, field);
      }
    }
    for (const auto& [field, value] : header_) highest = std::max(highest, field);
    // Without «@Поля», the table has at least the seven test fields, and enough for the highest
    // field: «@Поле 9» makes ten, named as DefaultFieldNames gives them. With «@Поля», the names
    // alone fix the width.
    const qsizetype count = namesGiven_ ? names_.size() : std::max<qsizetype>(qsizetype(kTestFieldCount), highest + 1);
    // The caps are checked on the counts alone, before any record is built.
    if (!detail::WithinCaps(count, qint64(records_.size())))
      return Failure(
          QStringLiteral("Файл «%1»: %2.").arg(fileName_, detail::TooLarge(count, qint64(records_.size()), false)));
    // This can only happen with «@Поля», where the width comes from the names rather than from the
    // fields used.
    if (highest >= count)
      return Failure(QStringLiteral("Файл «%1»: поле %2 не входит в таблицу из %3 полей, названных в «@Поля».")
                         .arg(fileName_)
                         .arg(highest)
                         .arg(count));
    // A source with settings but no question fails; a source with neither gives an empty packet.
    if (!header_.empty() && records_.empty())
      return Failure(QStringLiteral("Файл «%1»: в тесте нет ни одного вопроса («@Вопрос»).").arg(fileName_));
    for (const auto& [field, value] : header_) {
      // records_ is not empty here, by the check above. A field given by «@Поле N», even as
      // «@NULL», clashes with the same setting in the header.
      if (records_.front().count(field))
        return Failure(QStringLiteral("Файл «%1»: поле %2 первого вопроса задано дважды: в настройках теста и "
                                      "строкой «@Поле %2».")
                           .arg(fileName_)
                           .arg(field));
      records_.front()[field] = value;
    }
    DataPacket packet;
    packet.fieldNames = namesGiven_ ? names_ : DefaultFieldNames(count);
    // MakeRecord gives each record exactly `count` fields; a NULL given for a field beyond them is
    // dropped.
    for (const auto& given : records_) packet.records.push_back(MakeRecord(size_t(count), given));
    return packet;
  }

  QString fileName_;
  QString error_;
  qsizetype line_ = 0;
  // One map per «@Вопрос», holding only the fields the source gave; the others come out NULL.
  std::vector<std::map<int, FieldValue>> records_;
  std::map<int, QString> header_;
  QStringList names_;
  // Tells «@Поля» with an empty list apart from no «@Поля» at all.
  bool namesGiven_ = false;
  bool inBlock_ = false;
  int blockField_ = 0;
  BlockKind blockKind_ = BlockKind::Lines;
  QStringList block_;
  QString exact_;
};

// A value under its directive: plain lines when they read back exactly,
// otherwise "@\"...\"" lines cut after each line break, or "@NULL".
void AppendBlock(QString& out, const QString& directive, const FieldValue& value) {
  out += QLatin1Char('@') + directive + QLatin1Char('\n');
  // NULL is written as one «@NULL» line.
  if (!value) {
    out += kNullLine + QLatin1Char('\n');
    return;
  }
  // An empty value is the directive alone, which StartBlock and EndBlock read back as an empty
  // string.
  if (value->isEmpty()) return;
  if (FitsPlainLines(*value)) {
    for (const QString& line : value->split(kCrLf)) {
      // A line starting with '@' gets a second one, so it is not read as a directive; Line turns
      // "@@" back into "@".
      if (line.startsWith(QLatin1Char('@'))) out += QLatin1Char('@');
      out += line + QLatin1Char('\n');
    }
    return;
  }
  // Otherwise the value is cut after each LF, lone CR or CR LF, and each piece goes escaped on its
  // own "@\"...\"" line: "a\nb" gives "@\"a\\n\"" and "@\"b\"".
  qsizetype start = 0;
  for (qsizetype i = 0; i < value->size(); ++i) {
    const QChar c = (*value)[i];
    if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
    // CR LF stays together in one piece.
    if (c == QLatin1Char('\r') && i + 1 < value->size() && (*value)[i + 1] == QLatin1Char('\n')) ++i;
    out += QStringLiteral("@\"") + Escaped(value->mid(start, i + 1 - start)) + QStringLiteral("\"\n");
    start = i + 1;
  }
  if (start < value->size()) out += QStringLiteral("@\"") + Escaped(value->mid(start)) + QStringLiteral("\"\n");
}

}  // namespace

platform::Outcome<DataPacket> ParseTestSource(const QString& text, const QString& fileName) {
  return SourceParser(fileName).Parse(text);
}

// Writes «@Поля» if it is needed, then the settings that fit one line, then one group of blocks
// per record, in the directives ParseTestSource reads.
QString WriteTestSource(const DataPacket& packet) {
  QString out;
  const qsizetype count = packet.fieldNames.size();
  // Names are written when they differ from the defaults or the table has fewer than seven fields,
  // since without «@Поля» Finish makes at least seven. A three-field table therefore gets the
  // line.
  if (packet.fieldNames != DefaultFieldNames(count) || count < qsizetype(kTestFieldCount)) {
    QStringList items;
    for (const QString& name : packet.fieldNames) items.append(NameItem(name));
    out += QStringLiteral("@%1: %2\n").arg(kFieldsKey, items.join(QStringLiteral("; ")));
  }
  // Marks the settings written in the header, so the first record does not give them again as
  // «@Поле N», which Finish would refuse as given twice.
  std::vector<bool> inHeader(size_t(std::max<qsizetype>(count, 0)), false);
  if (!packet.records.empty()) {
    const PacketRecord& first = packet.records.front();
    for (const HeaderKey& key : kHeaderKeys) {
      // A setting that is NULL, absent or longer than one line stays in the first record's «@Поле
      // N» blocks instead.
      if (key.field >= count || !first[size_t(key.field)] || !FitsOneLine(*first[size_t(key.field)])) continue;
      inHeader[size_t(key.field)] = true;
      out += QStringLiteral("@%1: %2\n").arg(QString::fromUtf16(key.name), *first[size_t(key.field)]);
    }
  }
  for (size_t r = 0; r < packet.records.size(); ++r) {
    const PacketRecord& record = packet.records[r];
    // A field beyond the record's size reads as NULL.
    const auto at = [&](size_t f) { return f < record.size() ? record[f] : FieldValue(); };
    out += QLatin1Char('\n');
    AppendBlock(out, kQuestionKey, at(kQuestionField));
    const FieldValue kind = at(kKindField);
    const FieldValue answers = at(kAnswersField);
    // A kind exactly equal to one of the two kind texts, with answers that are not NULL, is
    // written as that directive over the answers; Apply sets the same text back.
    if (kind && answers && (*kind == kTypedKindText || *kind == kOptionsKindText)) {
      AppendBlock(out, *kind, answers);
    } else {
      // Any other kind goes as «@Вид ответа» when it is one non-empty line, and otherwise as a
      // «@Поле 2» block. A NULL kind is not written and reads back as NULL.
      if (kind && FitsOneLine(*kind) && !kind->isEmpty())
        out += QStringLiteral("@%1: %2\n").arg(kKindKey, *kind);
      else if (kind)
        AppendBlock(out, kFieldPrefix + QString::number(kKindField), kind);
      if (answers) AppendBlock(out, kAnswersKey, answers);
    }
    // Fields after the kind go as «@Поле N» blocks. NULL fields are skipped, since unwritten
    // fields read back as NULL.
    for (size_t f = kKindField + 1; f < size_t(std::max<qsizetype>(count, 0)) && f < record.size(); ++f) {
      if (!record[f] || (r == 0 && inHeader[f])) continue;
      AppendBlock(out, kFieldPrefix + QString::number(f), record[f]);
    }
  }
  return out;
}

// Writes one record per line in compact JSON, with NULL as null. Field names are not written, and
// an empty packet gives "[]\n".
QByteArray RecordsToJson(const DataPacket& packet) {
  QByteArray out = "[";
  for (size_t r = 0; r < packet.records.size(); ++r) {
    QJsonArray values;
    const PacketRecord& record = packet.records[r];
    for (size_t f = 0; f < record.size(); ++f)
      values.append(record[f] ? QJsonValue(*record[f]) : QJsonValue(QJsonValue::Null));
    out += (r == 0 ? "\n  " : ",\n  ") + QJsonDocument(values).toJson(QJsonDocument::Compact);
  }
  out += packet.records.empty() ? "]\n" : "\n]\n";
  return out;
}

platform::Outcome<DataPacket> ParseRecordsJson(const QByteArray& json, const QString& fileName) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  const auto fail = [&](const QString& what) {
    return platform::Failure(QStringLiteral("Файл «%1»: %2").arg(fileName, what));
  };
  if (parseError.error != QJsonParseError::NoError)
    return fail(QStringLiteral("неверный JSON у символа %1.").arg(parseError.offset));
  if (!document.isArray()) return fail(QStringLiteral("нужен массив записей [[...], ...]."));
  const QJsonArray records = document.array();
  qsizetype count = 0;
  for (qsizetype r = 0; r < records.size(); ++r) {
    if (!records[r].isArray()) return fail(QStringLiteral("запись %1 не массив значений.").arg(r));
    // The widest record sets the width of the table.
    count = std::max(count, records[r].toArray().size());
  }
  if (!detail::WithinCaps(count, records.size())) return fail(detail::TooLarge(count, records.size(), false) + '.');
  DataPacket packet;
  for (qsizetype r = 0; r < records.size(); ++r) {
    const QJsonArray given = records[r].toArray();
    std::map<int, FieldValue> values;
    // Only strings and nulls are accepted. A null field is left out of `values` and comes out
    // NULL.
    for (qsizetype f = 0; f < given.size(); ++f) {
      if (given[f].isString())
        values[int(f)] = given[f].toString();
      else if (!given[f].isNull())
        return fail(QStringLiteral("в записи %1 значение %2 не строка и не null.").arg(r).arg(f));
    }
    // A shorter record is padded with NULL: [["a"],["b",null,"c"]] gives three fields, and the
    // first record becomes "a", NULL, NULL.
    packet.records.push_back(MakeRecord(size_t(count), values));
  }
  // With fewer than seven fields, the names are the first of the test's: two fields get QUESTION
  // and ANSWERS.
  packet.fieldNames = DefaultFieldNames(count);
  return packet;
}

}  // namespace quiz
