#include "quiz/base/testbase_tool.h"

#include "platform/text/access_code.h"
#include "quiz/base/file_save.h"
#include "quiz/base/packet_detail.h"
#include "quiz/base/packet_writer.h"
#include "quiz/base/shown_text.h"
#include "quiz/base/test_base.h"
#include "quiz/base/typed_number.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

#include <algorithm>
#include <map>

#include <termios.h>
#include <unistd.h>

namespace quiz {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The settings of a test, written once at the top of its source.
struct HeaderKey {
  const char16_t* name;
  int field;
};
constexpr HeaderKey kHeaderKeys[] = {{u"Название", 4}, {u"Проходной балл", 3}, {u"Время", 5}, {u"Вопросов", 6}};

const QString kFieldsKey = QStringLiteral("Поля");
const QString kQuestionKey = QStringLiteral("Вопрос");
const QString kAnswersKey = QStringLiteral("Ответы");
const QString kKindKey = QStringLiteral("Вид ответа");
const QString kFieldPrefix = QStringLiteral("Поле ");

QStringList DefaultFieldNames(qsizetype count) {
  QStringList names = {"QUESTION", "ANSWERS", "KIND", "PASSMARK", "TITLE", "TIMELIMIT", "QUESTIONS"};
  for (qsizetype i = names.size(); i < count; ++i) names.append(QStringLiteral("FIELD%1").arg(i));
  names = names.mid(0, std::max<qsizetype>(count, 0));
  return names;
}

QString TextOf(const PacketRecord& record, size_t field) {
  return field < record.size() && record[field] ? *record[field] : QString();
}

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The one place a record is made, so the record type may change freely:
// `count` fields, NULL but for the values given.
PacketRecord MakeRecord(size_t count, const std::map<int, FieldValue>& values) {
  PacketRecord record(count);
  for (const auto& [field, value] : values) {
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
  if (c < 0x20) return c != '\t';
  if (c >= 0x7F && c < 0xA0) return true;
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
    if (c == '\r' && i + 1 < value.size() && value[i + 1] == QLatin1Char('\n')) {
      ++i;
      continue;
    }
    if (NeedsEscape(value, i)) return false;
  }
  const QStringList lines = value.split(kCrLf);
  return !lines.front().trimmed().isEmpty() && !lines.back().trimmed().isEmpty();
}

// A value fit for "@Name: value": one line that reads back unchanged.
bool FitsOneLine(const QString& value) {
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
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('\\')) {
      out += text[i];
      continue;
    }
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
  const bool plain =
      !name.isEmpty() && FitsOneLine(name) && !name.contains(QLatin1Char(';')) && !name.startsWith(QLatin1Char('"'));
  return plain ? name
               : QLatin1Char('"') + QString(Escaped(name)).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                     QLatin1Char('"');
}

platform::Outcome<QStringList> NameItems(const QString& list) {
  using platform::Failure;
  QStringList names;
  if (list.trimmed().isEmpty()) return names;
  qsizetype i = 0;
  for (;;) {
    while (i < list.size() && list[i].isSpace()) ++i;
    if (i < list.size() && list[i] == QLatin1Char('"')) {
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
  if (!line.startsWith(QLatin1Char('@')) || line.startsWith(QStringLiteral("@@"))) return std::nullopt;
  const QString body = line.mid(1);
  const qsizetype colon = body.indexOf(QLatin1Char(':'));
  if (colon < 0) return Directive{body.trimmed(), std::nullopt};
  return Directive{body.left(colon).trimmed(), body.mid(colon + 1).trimmed()};
}

class SourceParser {
 public:
  explicit SourceParser(const QString& fileName) : fileName_(fileName) {}

  platform::Outcome<DataPacket> Parse(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.front().startsWith(QChar(0xFEFF))) lines.front().remove(0, 1);
    for (line_ = 1; line_ <= lines.size(); ++line_) {
      QString line = lines[line_ - 1];
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
      if (!Line(line)) return platform::Failure(error_);
    }
    EndBlock();
    --line_;
    return Finish();
  }

 private:
  // How the lines of a block give its value.
  enum class BlockKind { Lines, Exact, Null };

  bool Fail(const QString& what) {
    error_ = QStringLiteral("Файл «%1», строка %2: %3").arg(fileName_).arg(line_).arg(what);
    return false;
  }

  bool Line(const QString& line) {
    if (line.startsWith(QStringLiteral("@#"))) return true;  // a comment anywhere
    if (inBlock_ && line.startsWith(QStringLiteral("@\""))) return ExactLine(line);
    if (inBlock_ && line == kNullLine) return NullLine();
    const std::optional<Directive> directive = DirectiveOf(line);
    if (!directive) {
      if (inBlock_) {
        if (blockKind_ != BlockKind::Lines) {
          if (line.trimmed().isEmpty()) return true;
          return Fail(
              QStringLiteral("обычный текст после строки «@\"...\"» или «@NULL» того же поля; значение "
                             "пишется либо строками текста, либо строками «@\"...\"»."));
        }
        block_.append(line.startsWith(QLatin1Char('@')) ? line.mid(1) : line);
        return true;
      }
      if (line.trimmed().isEmpty() || (records_.empty() && line.startsWith(QLatin1Char('#')))) return true;
      return Fail(records_.empty()
                      ? QStringLiteral("текст до первого вопроса; вопрос начинается строкой «@Вопрос».")
                      : QStringLiteral("текст вне вопроса и ответов; перед ним нужна строка «@Вопрос», «@Ответы» или "
                                       "«@Поле N»."));
    }
    EndBlock();
    return Apply(*directive);
  }

  bool BlockHasText() const {
    return std::any_of(block_.begin(), block_.end(), [](const QString& l) { return !l.trimmed().isEmpty(); });
  }

  bool ExactLine(const QString& line) {
    if (blockKind_ == BlockKind::Null || (blockKind_ == BlockKind::Lines && BlockHasText()))
      return Fail(QStringLiteral("строка «@\"...\"» после обычного текста или «@NULL» того же поля."));
    QString body = line;
    while (!body.isEmpty() && body.back().isSpace()) body.chop(1);
    if (body.size() < 3 || !body.endsWith(QLatin1Char('"')))
      return Fail(QStringLiteral("строка «@\"...\"» должна кончаться кавычкой."));
    const platform::Outcome<QString> text = Unescaped(body.mid(2, body.size() - 3));
    if (!text) return Fail(text.error());
    blockKind_ = BlockKind::Exact;
    exact_ += *text;
    return true;
  }

  bool NullLine() {
    if (blockKind_ != BlockKind::Lines || BlockHasText())
      return Fail(QStringLiteral("«@NULL» — это всё значение поля; другого текста у поля быть не должно."));
    blockKind_ = BlockKind::Null;
    return true;
  }

  bool Apply(const Directive& d) {
    if (Same(d.name, kQuestionKey)) {
      records_.emplace_back();
      return StartBlock(0, d.value);
    }
    if (Same(d.name, kTypedKindText) || Same(d.name, kOptionsKindText)) {
      if (!NeedRecord(d.name)) return false;
      records_.back()[2] = Same(d.name, kTypedKindText) ? kTypedKindText : kOptionsKindText;
      return StartBlock(1, d.value);
    }
    if (Same(d.name, kAnswersKey)) return NeedRecord(d.name) && StartBlock(1, d.value);
    if (Same(d.name, kKindKey)) {
      if (!NeedRecord(d.name)) return false;
      if (!d.value) return Fail(QStringLiteral("после «@Вид ответа» нужно двоеточие и сам вид ответа."));
      records_.back()[2] = *d.value;
      return true;
    }
    if (d.name.startsWith(kFieldPrefix, Qt::CaseInsensitive)) {
      bool ok = false;
      const int field = d.name.mid(kFieldPrefix.size()).trimmed().toInt(&ok);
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
    if (firstLine && !firstLine->isEmpty()) block_.append(*firstLine);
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
    value = block_.join(kCrLf);
  }

  platform::Outcome<DataPacket> Finish() {
    using platform::Failure;
    // A NULL given for a field the table lacks holds nothing, so it needs no
    // field: a table without fields still has its records.
    int highest = -1;
    for (const auto& record : records_) {
      for (const auto& [field, value] : record) {
        if (value) highest = std::max(highest, field);
      }
    }
    for (const auto& [field, value] : header_) highest = std::max(highest, field);
    const qsizetype count = namesGiven_ ? names_.size() : std::max<qsizetype>(7, highest + 1);
    if (!detail::WithinCaps(count, qint64(records_.size())))
      return Failure(
          QStringLiteral("Файл «%1»: %2.").arg(fileName_, detail::TooLarge(count, qint64(records_.size()), false)));
    if (highest >= count)
      return Failure(QStringLiteral("Файл «%1»: поле %2 не входит в таблицу из %3 полей, названных в «@Поля».")
                         .arg(fileName_)
                         .arg(highest)
                         .arg(count));
    if (!header_.empty() && records_.empty())
      return Failure(QStringLiteral("Файл «%1»: в тесте нет ни одного вопроса («@Вопрос»).").arg(fileName_));
    for (const auto& [field, value] : header_) {
      if (records_.front().count(field))
        return Failure(QStringLiteral("Файл «%1»: поле %2 первого вопроса задано дважды: в настройках теста и "
                                      "строкой «@Поле %2».")
                           .arg(fileName_)
                           .arg(field));
      records_.front()[field] = value;
    }
    DataPacket packet;
    packet.fieldNames = namesGiven_ ? names_ : DefaultFieldNames(count);
    for (const auto& given : records_) packet.records.push_back(MakeRecord(size_t(count), given));
    return packet;
  }

  QString fileName_;
  QString error_;
  qsizetype line_ = 0;
  std::vector<std::map<int, FieldValue>> records_;
  std::map<int, QString> header_;
  QStringList names_;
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
  if (!value) {
    out += kNullLine + QLatin1Char('\n');
    return;
  }
  if (value->isEmpty()) return;
  if (FitsPlainLines(*value)) {
    for (const QString& line : value->split(kCrLf)) {
      if (line.startsWith(QLatin1Char('@'))) out += QLatin1Char('@');
      out += line + QLatin1Char('\n');
    }
    return;
  }
  qsizetype start = 0;
  for (qsizetype i = 0; i < value->size(); ++i) {
    const QChar c = (*value)[i];
    if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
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

QString WriteTestSource(const DataPacket& packet) {
  QString out;
  const qsizetype count = packet.fieldNames.size();
  if (packet.fieldNames != DefaultFieldNames(count) || count < 7) {
    QStringList items;
    for (const QString& name : packet.fieldNames) items.append(NameItem(name));
    out += QStringLiteral("@%1: %2\n").arg(kFieldsKey, items.join(QStringLiteral("; ")));
  }
  std::vector<bool> inHeader(size_t(std::max<qsizetype>(count, 0)), false);
  if (!packet.records.empty()) {
    const PacketRecord& first = packet.records.front();
    for (const HeaderKey& key : kHeaderKeys) {
      if (key.field >= count || !first[size_t(key.field)] || !FitsOneLine(*first[size_t(key.field)])) continue;
      inHeader[size_t(key.field)] = true;
      out += QStringLiteral("@%1: %2\n").arg(QString::fromUtf16(key.name), *first[size_t(key.field)]);
    }
  }
  for (size_t r = 0; r < packet.records.size(); ++r) {
    const PacketRecord& record = packet.records[r];
    const auto at = [&](size_t f) { return f < record.size() ? record[f] : FieldValue(); };
    out += QLatin1Char('\n');
    AppendBlock(out, kQuestionKey, at(0));
    const FieldValue kind = at(2);
    const FieldValue answers = at(1);
    if (kind && answers && (*kind == kTypedKindText || *kind == kOptionsKindText)) {
      AppendBlock(out, *kind, answers);
    } else {
      if (kind && FitsOneLine(*kind) && !kind->isEmpty())
        out += QStringLiteral("@%1: %2\n").arg(kKindKey, *kind);
      else if (kind)
        AppendBlock(out, kFieldPrefix + QLatin1Char('2'), kind);
      if (answers) AppendBlock(out, kAnswersKey, answers);
    }
    for (size_t f = 3; f < size_t(std::max<qsizetype>(count, 0)) && f < record.size(); ++f) {
      if (!record[f] || (r == 0 && inHeader[f])) continue;
      AppendBlock(out, kFieldPrefix + QString::number(f), record[f]);
    }
  }
  return out;
}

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
    count = std::max(count, records[r].toArray().size());
  }
  if (!detail::WithinCaps(count, records.size())) return fail(detail::TooLarge(count, records.size(), false) + '.');
  DataPacket packet;
  for (qsizetype r = 0; r < records.size(); ++r) {
    const QJsonArray given = records[r].toArray();
    std::map<int, FieldValue> values;
    for (qsizetype f = 0; f < given.size(); ++f) {
      if (given[f].isString())
        values[int(f)] = given[f].toString();
      else if (!given[f].isNull())
        return fail(QStringLiteral("в записи %1 значение %2 не строка и не null.").arg(r).arg(f));
    }
    packet.records.push_back(MakeRecord(size_t(count), values));
  }
  packet.fieldNames = DefaultFieldNames(count);
  return packet;
}

namespace {

// Whether a typed answer line matches an empty answer: the test program
// compares answers without the control characters and blanks around them and
// without any " ", "_", ";", "." and ",", so a line of nothing else accepts
// an answer of nothing.
bool AcceptsEmptyAnswer(const QString& line) {
  qsizetype begin = 0;
  qsizetype end = line.size();
  while (begin < end && line[begin].unicode() <= 32) ++begin;
  while (end > begin && line[end - 1].unicode() <= 32) --end;
  return std::all_of(line.begin() + begin, line.begin() + end,
                     [](QChar c) { return QStringView(u" _;.,").contains(c); });
}

}  // namespace

// An accepted answer that is no number but has digits on both sides of a
// ".", "," or ";": the comparison of texts drops them and the blanks, so the
// digits joined are accepted as well ("7,5 мс" accepts "75мс"). That answer,
// or nothing. A number is compared by value and needs no remark.
static std::optional<QString> JoinedNumberLookAlike(const QString& accepted) {
  if (DecimalNumber(accepted)) return std::nullopt;
  const QString compact = QString(accepted).remove(QLatin1Char(' ')).remove(QLatin1Char('_')).trimmed();
  QString joined;
  bool joins = false;
  for (qsizetype i = 0; i < compact.size(); ++i) {
    qsizetype next = i;
    while (next < compact.size() && QStringView(u".,;").contains(compact[next])) ++next;
    if (next > i && !joined.isEmpty() && joined.back().isDigit() && next < compact.size() && compact[next].isDigit()) {
      joins = true;
      i = next - 1;
      continue;
    }
    joined.append(compact[i]);
  }
  if (!joins) return std::nullopt;
  return joined;
}

std::vector<PacketRemark> PacketRemarks(const DataPacket& packet) {
  const qsizetype fields = packet.fieldNames.size();
  if (fields < 5)
    return {{-1,
             QStringLiteral("полей в таблице: %1, а нужно семь; такой файл не попадёт в список тестов.").arg(fields),
             true}};
  if (packet.records.empty()) return {{-1, QStringLiteral("нет ни одного вопроса; тест нельзя начать."), true}};
  if (fields < 7)
    return {{-1, QStringLiteral("полей в таблице: %1, а нужно семь; тест нельзя начать.").arg(fields), true}};

  std::vector<PacketRemark> problems;
  const PacketRecord& first = packet.records.front();
  std::map<int, int> settings;
  for (const auto& [field, meaning] :
       {std::pair{3, "проходной балл"}, std::pair{5, "время на тест в минутах"}, std::pair{6, "число вопросов"}}) {
    const std::optional<int> number = first[size_t(field)] ? ParseDecimalInteger(*first[size_t(field)]) : std::nullopt;
    if (number) {
      settings[field] = *number;
      continue;
    }
    problems.push_back({-1,
                        QStringLiteral("поле %1 первой записи (%2) — %3, а не целое число; тест нельзя начать.")
                            .arg(field)
                            .arg(QString::fromUtf8(meaning),
                                 first[size_t(field)] ? QStringLiteral("«%1»").arg(QuotedPart(*first[size_t(field)]))
                                                      : QStringLiteral("пусто")),
                        true});
  }
  const int records = int(packet.records.size());
  if (settings.count(6)) {
    const int count = settings[6];
    if (count < 1)
      problems.push_back({-1, QStringLiteral("число вопросов (поле 6) — %1; тест нельзя начать.").arg(count), true});
    if (count > kMaxRunQuestions)
      problems.push_back({-1, *QuestionCountFault(count) + QStringLiteral("; тест нельзя начать."), true});
    if (count > records)
      problems.push_back(
          {-1,
           QStringLiteral("вопросов за прогон (%1) больше, чем вопросов в файле (%2); вопросы будут повторяться.")
               .arg(count)
               .arg(records),
           false});
    if (settings.count(3) && settings[3] > count)
      problems.push_back({-1,
                          QStringLiteral("проходной балл (%1) больше числа вопросов (%2); тест нельзя сдать.")
                              .arg(settings[3])
                              .arg(count),
                          false});
  }
  // 0 means a pass whatever the answers, as the editor explains; below it
  // is the same pass that looks like a typing slip.
  if (settings.count(3) && settings[3] < 0)
    problems.push_back(
        {-1,
         QStringLiteral("проходной балл (%1) меньше нуля; зачёт будет при любых ответах, даже без единого верного.")
             .arg(settings[3]),
         false});
  for (int k = 0; k < records; ++k) {
    const PacketRecord& record = packet.records[size_t(k)];
    const QString kind = TextOf(record, 2);
    const QString answers = TextOf(record, 1);
    const QStringList lines = SplitAnswerLines(answers);
    const auto remark = [&](const QString& text) { problems.push_back({k, text, false}); };
    const auto correct = [&](qsizetype upTo) {
      return std::any_of(lines.begin(), lines.begin() + std::min(upTo, lines.size()),
                         [](const QString& line) { return line.contains(kCorrectMarker); });
    };
    // The question screen would show nothing to answer.
    if (TextOf(record, 0).trimmed().isEmpty())
      remark(QStringLiteral("текст вопроса пуст; студент увидит пустой вопрос."));
    // Of the lines, a screen shows the five options, or the first line as the correct answer.
    if (const QString cut = DisplayCutRemark(TextOf(record, 0), lines.mid(0, kind == kOptionsKindText ? 5 : 1));
        !cut.isEmpty())
      remark(cut);
    if (kind == kTypedKindText) {
      if (!correct(lines.size()))
        remark(QStringLiteral("нет строки ответа с пометкой «%1»; верного ответа нет.").arg(kCorrectMarker));
      for (qsizetype line = 0; line < lines.size(); ++line) {
        const QString text = QString(lines[line]).remove(kCorrectMarker);
        if (!lines[line].contains(kCorrectMarker) || !AcceptsEmptyAnswer(text)) continue;
        const QString emptyIsRight = QStringLiteral("; пустой ответ будет засчитан верным.");
        if (text.trimmed().isEmpty())
          remark(QStringLiteral("строка ответа %1 помечена как правильная, но пуста").arg(line + 1) + emptyIsRight);
        else
          remark(QStringLiteral("строка ответа %1 («%2») помечена как правильная, но при сравнении пуста: пробелы "
                                "и знаки «_», «;», «.», «,» не учитываются")
                     .arg(line + 1)
                     .arg(QuotedPart(text.trimmed())) +
                 emptyIsRight);
      }
      for (const QString& line : lines) {
        if (!line.contains(kCorrectMarker)) continue;
        const QString accepted = QString(line).remove(kCorrectMarker);
        if (const std::optional<QString> lookAlike = JoinedNumberLookAlike(accepted)) {
          remark(QStringLiteral("ответ «%1» — не число, и «.», «,», «;» в нём при сравнении не учитываются: засчитан "
                                "будет и ответ «%2». Число без единиц и слов сравнивается по значению.")
                     .arg(QuotedPart(accepted.trimmed()), QuotedPart(*lookAlike)));
          break;
        }
      }
    } else if (kind == kOptionsKindText) {
      if (lines.size() > 5)
        remark(QStringLiteral("вариантов %1, показаны будут только первые пять.").arg(lines.size()));
      if (!correct(5))
        remark(QStringLiteral("среди показанных вариантов нет правильного; верным будет ответ без отметок."));
      for (qsizetype line = 0; line < std::min<qsizetype>(lines.size(), 5); ++line) {
        const bool right = lines[line].contains(kCorrectMarker);
        if (QString(lines[line]).remove(right ? kCorrectMarker : kWrongMarker).trimmed().isEmpty())
          remark(QStringLiteral("вариант %1 без текста; студент увидит флажок без подписи.").arg(line + 1));
      }
    } else {
      remark(QStringLiteral("вид ответа «%1» — ни «%2», ни «%3»; ответ всегда будет неверным.")
                 .arg(QuotedPart(kind), kTypedKindText, kOptionsKindText));
    }
    for (qsizetype i = answers.indexOf(QLatin1Char('\n')); i >= 0; i = answers.indexOf(QLatin1Char('\n'), i + 1)) {
      if (i > 0 && answers[i - 1] == QLatin1Char('\r')) continue;
      remark(
          QStringLiteral("строки ответов разделены одним LF, без CR (так пишут в Linux); KvartoTests их разделит, "
                         "но принятый в тестах разделитель строк — CR LF."));
      break;
    }
  }
  return problems;
}

QStringList CheckPacket(const DataPacket& packet) {
  QStringList texts;
  for (const PacketRemark& remark : PacketRemarks(packet)) {
    texts.append(remark.record < 0
                     ? remark.text
                     : QStringLiteral("вопрос %1 (запись %2): ").arg(remark.record + 1).arg(remark.record) +
                           remark.text);
  }
  return texts;
}

QStringList UnusableReasons(const DataPacket& packet) {
  QStringList texts;
  for (const PacketRemark& problem : PacketRemarks(packet)) {
    if (problem.blocking) texts.append(problem.text);
  }
  return texts;
}

QStringList CheckTestFile(const QString& path) {
  const QString name = detail::ShownFileName(path);
  const platform::Outcome<QByteArray> bytes = detail::ReadPacketBytes(path, name);
  if (!bytes) return {bytes.error()};
  const platform::Outcome<DataPacket> read = ReadDataPacket(*bytes, name);
  if (!read) return {read.error()};
  QStringList problems = CheckPacket(*read);
  for (QString& problem : problems) problem = detail::PacketError(name, problem);
  return problems;
}

namespace {

// The same file by whatever path it was reached.
QString FileIdentity(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

QString SameTitleRemark(const QString& title, const QString& path, const TestCatalogue& catalogue) {
  const QString self = FileIdentity(path);
  QStringList others;
  for (const CatalogueEntry& entry : catalogue.entries) {
    if (entry.title.trimmed() == title.trimmed() && FileIdentity(entry.file) != self)
      others.append(QStringLiteral("«%1»").arg(detail::ShownFileName(entry.file)));
  }
  if (others.isEmpty()) return {};
  // A folder of copies would make each remark name every other file.
  constexpr qsizetype kNamed = 3;
  QString named = others.mid(0, kNamed).join(QStringLiteral(", "));
  if (others.size() > kNamed) named += QStringLiteral(" и ещё %1").arg(others.size() - kNamed);
  return QStringLiteral("то же название «%1» у %2 %3; в списке тестов их не различить.")
      .arg(QuotedPart(title.trimmed()),
           others.size() == 1 ? QStringLiteral("теста в файле") : QStringLiteral("тестов в файлах"), named);
}

namespace {

const char kUsage[] =
    "Использование: kvarto-testbase КОМАНДА ...\n"
    "\n"
    "  build ИСТОЧНИК ФАЙЛ [--xml|--binary] [--utf8] [--force]\n"
    "        собрать файл теста из источника (текст .txt или записи .json);\n"
    "        по умолчанию XML в Windows-1251, для ФАЙЛ.cds - двоичный пакет;\n"
    "        --utf8 - XML в UTF-8; --force - собрать и тест, который нельзя\n"
    "        начать (например, точную копию чужого пакета)\n"
    "  dump ФАЙЛ          показать файл теста как источник для build\n"
    "  dump --json ФАЙЛ   показать записи файла как массив JSON\n"
    "  check ПАПКА        проверить все файлы папки так, как их прочтёт KvartoTests\n"
    "  hash-code [КОД]    хеш кода доступа для /etc/kvarto/codes.conf; без КОД код\n"
    "                     читается со стандартного ввода (с терминала - невидимо)\n";

// Where two packets differ, for a message; empty when they do not.
QString FirstDifference(const DataPacket& made, const DataPacket& read) {
  if (made.fieldNames.size() != read.fieldNames.size())
    return QStringLiteral("полей %1, а прочитано %2").arg(made.fieldNames.size()).arg(read.fieldNames.size());
  for (qsizetype f = 0; f < made.fieldNames.size(); ++f) {
    if (made.fieldNames[f] != read.fieldNames[f]) return QStringLiteral("имя поля %1").arg(f);
  }
  if (made.records.size() != read.records.size())
    return QStringLiteral("записей %1, а прочитано %2").arg(made.records.size()).arg(read.records.size());
  for (size_t r = 0; r < made.records.size(); ++r) {
    const PacketRecord& a = made.records[r];
    const PacketRecord& b = read.records[r];
    for (size_t f = 0; f < std::max(a.size(), b.size()); ++f) {
      const FieldValue x = f < a.size() ? a[f] : FieldValue();
      const FieldValue y = f < b.size() ? b[f] : FieldValue();
      if (x != y) return QStringLiteral("запись %1, поле %2").arg(r).arg(f);
    }
  }
  return {};
}

// Why a file could not be read, in words of our own: the system's own text
// is English.
QString ReadFault(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("файла нет");
  if (info.isDir()) return QStringLiteral("это папка, а не файл");
  if (!info.isReadable()) return QStringLiteral("нет прав на чтение");
  return QStringLiteral("ошибка чтения");
}

// A source file: its bytes, and their text when they are UTF-8.
struct SourceFile {
  QByteArray bytes;
  QString text;
};

platform::Outcome<SourceFile> ReadSource(const QString& path) {
  using platform::Failure;
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    return Failure(QStringLiteral("Файл «%1» не открывается: %2.").arg(path, ReadFault(path)));
  SourceFile source{file.readAll(), {}};
  QStringDecoder utf8(QStringDecoder::Utf8);
  source.text = utf8(source.bytes);
  if (utf8.hasError())
    return Failure(QStringLiteral("Файл «%1» не в кодировке UTF-8; сохраните его в UTF-8.").arg(path));
  return source;
}

int Build(const QStringList& args, QTextStream& err) {
  QStringList paths;
  std::optional<PacketForm> form;
  bool utf8 = false, force = false;
  for (const QString& a : args) {
    if (a == QLatin1String("--xml"))
      form = PacketForm::Xml;
    else if (a == QLatin1String("--binary"))
      form = PacketForm::Binary;
    else if (a == QLatin1String("--utf8"))
      utf8 = true;
    else if (a == QLatin1String("--force"))
      force = true;
    else
      paths.append(a);
  }
  if (paths.size() != 2) {
    err << kUsage;
    return 2;
  }
  if (!form)
    form = paths[1].endsWith(QLatin1String(".cds"), Qt::CaseInsensitive) ? PacketForm::Binary : PacketForm::Xml;
  if (utf8 && *form == PacketForm::Binary) {
    err << "kvarto-testbase: двоичный пакет всегда в Windows-1251; --utf8 только для XML.\n";
    return 2;
  }
  const platform::Outcome<SourceFile> file = ReadSource(paths[0]);
  if (!file) {
    err << "kvarto-testbase: " << file.error() << '\n';
    return 1;
  }
  const bool json = paths[0].endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
  const platform::Outcome<DataPacket> source =
      json ? ParseRecordsJson(file->bytes, paths[0]) : ParseTestSource(file->text, paths[0]);
  if (!source) {
    err << "kvarto-testbase: " << source.error() << '\n';
    return 1;
  }
  const DataPacket& packet = *source;
  const auto refuse = [&](const QString& why) {
    err << "kvarto-testbase: «" << paths[1] << "» не записан: " << why << '\n';
    return 1;
  };
  const QStringList unusable = UnusableReasons(packet);
  if (!unusable.isEmpty() && !force) {
    QString why = unusable.join(QStringLiteral("; "));
    if (!json)
      why += QStringLiteral(
          "\nНастройки теста задают строки «@Название», «@Проходной балл», «@Время» и «@Вопросов» "
          "до первого вопроса.");
    return refuse(why + QStringLiteral("\nЧтобы всё же собрать такой файл, добавьте --force."));
  }
  const PacketEncoding encoding = utf8 ? PacketEncoding::Utf8 : PacketEncoding::Windows1251;
  if (const QString problem = PacketWriteProblem(packet, *form, encoding); !problem.isEmpty()) return refuse(problem);
  const QByteArray made = WriteDataPacket(packet, *form, encoding);
  // What the readers make of the file is what counts: never leave a file
  // that reads otherwise than its source, or not at all.
  const platform::Outcome<DataPacket> check = ReadDataPacket(made, paths[1]);
  if (!check) return refuse(QStringLiteral("собранный файл не читается: ") + check.error());
  if (const QString difference = FirstDifference(packet, *check); !difference.isEmpty())
    return refuse(QStringLiteral("собранный файл читается не так, как задано в источнике (%1).").arg(difference));
  if (const platform::Outcome<> saved = SaveFileAtomically(paths[1], made); !saved) {
    err << "kvarto-testbase: не удалось записать «" << paths[1] << "»: " << saved.error() << ".\n";
    return 1;
  }
  if (QFileInfo(paths[1]).fileName().startsWith(QLatin1Char('.')))
    err << "kvarto-testbase: внимание, «" << paths[1]
        << "»: имя начинается с точки, такой файл скрыт, и KvartoTests не покажет его в списке тестов.\n";
  for (const QString& problem : CheckPacket(packet))
    err << "kvarto-testbase: внимание, «" << paths[1] << "»: " << problem << '\n';
  if (unusable.isEmpty()) {
    const QString title = packet.records.empty() ? QString() : TextOf(packet.records.front(), 4);
    const QString sameTitle =
        SameTitleRemark(title, paths[1], LoadCatalogue(QFileInfo(paths[1]).absolutePath()).catalogue);
    if (!sameTitle.isEmpty()) err << "kvarto-testbase: внимание, «" << paths[1] << "»: " << sameTitle << '\n';
  }
  return 0;
}

int Dump(const QStringList& args, QTextStream& out, QTextStream& err) {
  const bool json = args.contains(QStringLiteral("--json"));
  QStringList paths = args;
  paths.removeAll(QStringLiteral("--json"));
  if (paths.size() != 1) {
    err << kUsage;
    return 2;
  }
  const platform::Outcome<DataPacket> read = ReadDataPacketFile(paths[0]);
  if (!read) {
    err << "kvarto-testbase: " << read.error() << '\n';
    return 1;
  }
  if (json)
    out << QString::fromUtf8(RecordsToJson(*read));
  else
    out << WriteTestSource(*read);
  return 0;
}

int Check(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.size() != 1) {
    err << kUsage;
    return 2;
  }
  if (!QFileInfo(args[0]).isDir()) {
    err << "kvarto-testbase: нет папки «" << args[0] << "».\n";
    return 1;
  }
  const QStringList files = ListTestFiles(args[0]);
  // Tests listed under one title are told apart by nothing the student sees.
  const TestCatalogue listed = LoadCatalogue(args[0]).catalogue;
  std::map<QString, QString> sameTitle;
  for (const CatalogueEntry& entry : listed.entries) {
    if (const QString remark = SameTitleRemark(entry.title, entry.file, listed); !remark.isEmpty())
      sameTitle[entry.file] = detail::PacketError(detail::ShownFileName(entry.file), remark);
  }
  int faulty = 0;
  for (const QString& path : files) {
    QStringList problems = CheckTestFile(path);
    if (const auto found = sameTitle.find(path); found != sameTitle.end()) problems.append(found->second);
    if (!problems.isEmpty()) ++faulty;
    for (const QString& problem : problems) out << problem << '\n';
  }
  out << "Проверено файлов: " << files.size() << ", с замечаниями: " << faulty << ".\n";
  return faulty == 0 ? 0 : 1;
}

// One line of the standard input; typed at a terminal, it is not shown, so
// the code stays off the screen (and, unlike an argument, out of the
// shell's history).
QString ReadCode(QTextStream& err) {
  termios shown{};
  const bool hide = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &shown) == 0;
  if (hide) {
    termios hidden = shown;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    err << "Код: ";
    err.flush();
  }
  QTextStream in(stdin);
  const QString code = in.readLine();
  if (hide) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
    err << '\n';
    err.flush();
  }
  return code;
}

int HashCode(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.size() > 1) {
    err << kUsage;
    return 2;
  }
  const QString code = args.isEmpty() ? ReadCode(err) : args[0];
  if (code.isEmpty()) {
    err << "kvarto-testbase: код пуст, хеш не выведен.\n";
    return 1;
  }
  out << platform::CodeHash::Make(code).ToString() << '\n';
  return 0;
}

}  // namespace

int RunTestbaseTool(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  const QString command = arguments.value(0);
  const QStringList rest = arguments.mid(1);
  int status;
  if (command == QLatin1String("build"))
    status = Build(rest, err);
  else if (command == QLatin1String("dump"))
    status = Dump(rest, out, err);
  else if (command == QLatin1String("check"))
    status = Check(rest, out, err);
  else if (command == QLatin1String("hash-code"))
    status = HashCode(rest, out, err);
  else if (command == QLatin1String("help") || command == QLatin1String("--help") || command == QLatin1String("-h")) {
    out << kUsage;
    status = 0;
  } else {
    err << kUsage;
    status = 2;
  }
  out.flush();
  err.flush();
  return status;
}

}  // namespace quiz
