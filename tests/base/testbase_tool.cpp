/*
 * Converts between plain-text test sources, JSON record arrays and data packets, and checks
 * packets for what would trouble the test program. SourceParser reads a source line by line: an
 * "@" directive opens a question or a field block, plain lines pile up in the open block, and
 * Finish lays each question's field map into a fixed-width packet, putting the header settings
 * into the first record. WriteTestSource writes a packet back in the same directive form, escaping
 * and choosing directives so the parser can read it again. CheckPacket inspects the table width,
 * the first record's settings and each question's answer lines; CheckTestFile runs it on a file.
 * RunTestbaseTool dispatches the build, dump and check commands and returns 0, 1 or 2 as a process
 * status.
 */
#include "tests/base/testbase_tool.h"

#include "tests/base/packet_detail.h"
#include "tests/base/packet_writer.h"
#include "tests/base/test_base.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <map>

namespace quiz {
namespace {

// Lines of a multi-line field value are joined with CR LF when parsed and split on it when
// written.
const QString kCrLf = QStringLiteral("\r\n");

// The settings of a test, written once at the top of its source.
struct HeaderKey {
  const char16_t* name;
  int field;
};
// Each header key fills one field of the first record: title 4, pass mark 3, time 5, question
// count 6.
constexpr HeaderKey kHeaderKeys[] = {
    {u"Название", 4}, {u"Проходной балл", 3}, {u"Время", 5}, {u"Вопросов", 6}};

const QString kFieldsKey = QStringLiteral("Поля");
const QString kQuestionKey = QStringLiteral("Вопрос");
const QString kAnswersKey = QStringLiteral("Ответы");
const QString kKindKey = QStringLiteral("Вид ответа");
const QString kFieldPrefix = QStringLiteral("Поле ");

// Seven known names, then FIELD7, FIELD8 and so on, cut to `count`: a count of 3 gives QUESTION,
// ANSWERS, KIND; 9 adds FIELD7 and FIELD8; a negative count gives an empty list.
QStringList DefaultFieldNames(qsizetype count) {
  QStringList names = {"QUESTION", "ANSWERS", "KIND", "PASSMARK", "TITLE", "TIMELIMIT", "QUESTIONS"};
  for (qsizetype i = names.size(); i < count; ++i) names.append(QStringLiteral("FIELD%1").arg(i));
  names = names.mid(0, std::max<qsizetype>(count, 0));
  return names;
}

// A NULL field and a field past the record's end both give empty text.
QString TextOf(const PacketRecord& record, size_t field) {
  return field < record.size() && record[field] ? *record[field] : QString();
}

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A line "@Name" or "@Name: value"; "@@" starts a text line with "@".
struct Directive {
  QString name;
  std::optional<QString> value;
};

// "@Вопрос: Сколько: два?" splits at the first colon into name "Вопрос" and value "Сколько: два?";
// "@Ответы" has no value, while "@Ответы:" has an empty one. Both parts are trimmed.
std::optional<Directive> DirectiveOf(const QString& line) {
  if (!line.startsWith(QLatin1Char('@')) || line.startsWith(QStringLiteral("@@"))) return std::nullopt;
  const QString body = line.mid(1);
  const qsizetype colon = body.indexOf(QLatin1Char(':'));
  if (colon < 0) return Directive{body.trimmed(), std::nullopt};
  return Directive{body.left(colon).trimmed(), body.mid(colon + 1).trimmed()};
}

// Each question is a map from field number to text, so fields may come in any order and any field
// never set ends up NULL. One instance parses one text.
class SourceParser {
 public:
  explicit SourceParser(const QString& fileName) : fileName_(fileName) {}

  SourceResult Parse(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // A leading byte order mark would otherwise be part of the first directive's name.
    if (!lines.isEmpty() && lines.front().startsWith(QChar(0xFEFF))) lines.front().remove(0, 1);
    // line_ counts from 1 so Fail can name the line.
    for (line_ = 1; line_ <= lines.size(); ++line_) {
      QString line = lines[line_ - 1];
      // Sources saved with CR LF line ends parse the same as LF ones.
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
      if (!Line(line)) return {std::nullopt, error_};
    }
    // The last block has no following directive to close it.
    EndBlock();
    // The loop leaves line_ one past the last line.
    --line_;
    return Finish();
  }

 private:
  // Returns false so every check can end with `return Fail(...)`; only the first error is kept.
  bool Fail(const QString& what) {
    error_ = QStringLiteral("Файл «%1», строка %2: %3").arg(fileName_).arg(line_).arg(what);
    return false;
  }

  // A "@#" comment is tested first, so it neither closes the open block nor counts as a directive.
  // Any real directive closes the open block before it is applied.
  bool Line(const QString& line) {
    if (line.startsWith(QStringLiteral("@#"))) return true;  // a comment anywhere
    const std::optional<Directive> directive = DirectiveOf(line);
    if (!directive) {
      if (inBlock_) {
        // DirectiveOf returns nothing for "@@", so "@@text" arrives here and is stored as "@text".
        block_.append(line.startsWith(QLatin1Char('@')) ? line.mid(1) : line);
        return true;
      }
      // Outside a block, blank lines are skipped anywhere and "#" lines only before the first
      // question.
      if (line.trimmed().isEmpty() || (records_.empty() && line.startsWith(QLatin1Char('#')))) return true;
      return Fail(records_.empty()
                      ? QStringLiteral("текст до первого вопроса; вопрос начинается строкой «@Вопрос».")
                      : QStringLiteral("текст вне вопроса и ответов; перед ним нужна строка «@Вопрос», «@Ответы» или "
                                       "«@Поле N»."));
    }
    EndBlock();
    return Apply(*directive);
  }

  bool Apply(const Directive& d) {
    if (Same(d.name, kQuestionKey)) {
      records_.emplace_back();
      // A new question always starts with its text block in field 0.
      return StartBlock(0, d.value);
    }
    if (Same(d.name, kTypedKindText) || Same(d.name, kOptionsKindText)) {
      if (!NeedRecord(d.name)) return false;
      // Stores the constant's own spelling, since the name matched without regard to case.
      records_.back()[2] = Same(d.name, kTypedKindText) ? kTypedKindText : kOptionsKindText;
      return StartBlock(1, d.value);
    }
    if (Same(d.name, kAnswersKey)) return NeedRecord(d.name) && StartBlock(1, d.value);
    if (Same(d.name, kKindKey)) {
      if (!NeedRecord(d.name)) return false;
      if (!d.value) return Fail(QStringLiteral("после «@Вид ответа» нужно двоеточие и сам вид ответа."));
      // Any one-line text is taken as the kind; CheckPacket judges it later.
      records_.back()[2] = *d.value;
      return true;
    }
    if (d.name.startsWith(kFieldPrefix, Qt::CaseInsensitive)) {
      bool ok = false;
      // Field numbers 0 to 1000 are accepted; the highest number used sets every record's width in
      // Finish.
      const int field = d.name.mid(kFieldPrefix.size()).trimmed().toInt(&ok);
      if (!ok || field < 0 || field > 1000) return Fail(QStringLiteral("после «@Поле» нужен номер поля, от 0."));
      return NeedRecord(d.name) && StartBlock(field, d.value);
    }
    if (Same(d.name, kFieldsKey)) {
      if (!records_.empty()) return Fail(QStringLiteral("«@Поля» пишется до первого вопроса."));
      names_.clear();
      // "@Поля: A; B" gives the names A and B and a table of two fields. An empty value leaves no
      // names at all, yet namesGiven_ still fixes the table at zero fields, so any question then
      // fails in Finish.
      for (const QString& name : d.value.value_or(QString()).split(QLatin1Char(';'))) names_.append(name.trimmed());
      if (!d.value || d.value->trimmed().isEmpty()) names_.clear();
      namesGiven_ = true;
      return true;
    }
    for (const HeaderKey& key : kHeaderKeys) {
      if (!Same(d.name, QString::fromUtf16(key.name))) continue;
      if (!records_.empty())
        return Fail(QStringLiteral("«@%1» пишется до первого вопроса.").arg(QString::fromUtf16(key.name)));
      if (!d.value) return Fail(QStringLiteral("после «@%1» нужно двоеточие и значение.").arg(QString::fromUtf16(key.name)));
      // header_ is keyed by field number, so a second "@Время" is caught here.
      if (header_.count(key.field)) return Fail(QStringLiteral("«@%1» повторяется.").arg(QString::fromUtf16(key.name)));
      header_[key.field] = *d.value;
      return true;
    }
    return Fail(QStringLiteral("неизвестная строка «@%1». Строка текста, начинающаяся с @, пишется как @@.").arg(d.name));
  }

  bool NeedRecord(const QString& name) {
    if (!records_.empty()) return true;
    return Fail(QStringLiteral("«@%1» стоит до первого вопроса; сначала нужна строка «@Вопрос».").arg(name));
  }

  // The field is set to empty text at once, so a block with no lines reads as empty rather than
  // NULL; EndBlock overwrites it. Opening the same field again in one question replaces the
  // earlier value.
  bool StartBlock(int field, const std::optional<QString>& firstLine) {
    inBlock_ = true;
    blockField_ = field;
    block_.clear();
    if (firstLine && !firstLine->isEmpty()) block_.append(*firstLine);
    records_.back()[field] = QString();
    return true;
  }

  // Blank lines around a block only space the source out.
  void EndBlock() {
    if (!inBlock_) return;
    inBlock_ = false;
    while (!block_.isEmpty() && block_.back().trimmed().isEmpty()) block_.removeLast();
    while (!block_.isEmpty() && block_.front().trimmed().isEmpty()) block_.removeFirst();
    // Inner blank lines stay: the lines "a", "", "b" become "a\r\n\r\nb".
    records_.back()[blockField_] = block_.join(kCrLf);
  }

  // The last key of an ordered map is its highest field number. Without "@Поля" the table is at
  // least seven fields wide: a question using "@Поле 9" makes it ten, with FIELD7 to FIELD9 named
  // by default. With names given, a field at or past their count is an error.
  SourceResult Finish() {
    int highest = -1;
    for (const auto& record : records_) {
      if (!record.empty()) highest = std::max(highest, record.rbegin()->first);
    }
    for (const auto& [field, value] : header_) highest = std::max(highest, field);
    const qsizetype count = namesGiven_ ? names_.size() : std::max<qsizetype>(7, highest + 1);
    if (highest >= count)
      return {std::nullopt, QStringLiteral("Файл «%1»: поле %2 не входит в таблицу из %3 полей, названных в «@Поля».")
                                .arg(fileName_)
                                .arg(highest)
                                .arg(count)};
    // This check also makes records_.front() below refer to an existing question.
    if (!header_.empty() && records_.empty())
      return {std::nullopt, QStringLiteral("Файл «%1»: в тесте нет ни одного вопроса («@Вопрос»).").arg(fileName_)};
    // A first-question field set both ways is rejected rather than letting one silently win.
    for (const auto& [field, value] : header_) {
      if (records_.front().count(field))
        return {std::nullopt, QStringLiteral("Файл «%1»: поле %2 первого вопроса задано дважды: в настройках теста и "
                                             "строкой «@Поле %2».")
                                  .arg(fileName_)
                                  .arg(field)};
      records_.front()[field] = value;
    }
    DataPacket packet;
    packet.fieldNames = namesGiven_ ? names_ : DefaultFieldNames(count);
    for (const auto& values : records_) {
      // Every record gets the full width; fields never set stay NULL.
      PacketRecord record(static_cast<size_t>(count));
      for (const auto& [field, value] : values) record[size_t(field)] = value;
      packet.records.push_back(std::move(record));
    }
    return {std::move(packet), QString()};
  }

  QString fileName_;
  QString error_;
  qsizetype line_ = 0;
  // One map per question, in source order.
  std::vector<std::map<int, QString>> records_;
  std::map<int, QString> header_;
  QStringList names_;
  // Tells "@Поля" with an empty value apart from no "@Поля" at all.
  bool namesGiven_ = false;
  bool inBlock_ = false;
  int blockField_ = 0;
  QStringList block_;
};

// A value fit for "@Name: value": one line that reads back unchanged.
bool FitsOneLine(const QString& value) {
  // DirectiveOf trims the value, so a value with outer spaces or a line break would not read back
  // the same.
  return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')) && value == value.trimmed();
}

// The directive stands alone on its line and the value follows as a block. A leading "@" is
// doubled so the parser's escape restores it; an empty value writes only the directive, which
// reads back as empty text.
void AppendBlock(QString& out, const QString& directive, const QString& value) {
  out += QLatin1Char('@') + directive + QLatin1Char('\n');
  if (value.isEmpty()) return;
  for (const QString& line : value.split(kCrLf)) {
    if (line.startsWith(QLatin1Char('@'))) out += QLatin1Char('@');
    out += line + QLatin1Char('\n');
  }
}

}  // namespace

SourceResult ParseTestSource(const QString& text, const QString& fileName) {
  return SourceParser(fileName).Parse(text);
}

// "@Поля" is written only when the names differ from the defaults or number fewer than seven,
// since the parser pads the table to seven. inHeader marks first-record fields written as header
// lines so they are not written again as "@Поле N", which Finish would reject.
QString WriteTestSource(const DataPacket& packet) {
  QString out;
  const qsizetype count = packet.fieldNames.size();
  if (packet.fieldNames != DefaultFieldNames(count) || count < 7)
    out += QStringLiteral("@%1: %2\n").arg(kFieldsKey, packet.fieldNames.join(QStringLiteral("; ")));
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
    out += QLatin1Char('\n');
    AppendBlock(out, kQuestionKey, TextOf(record, 0));
    const FieldValue kind = record.size() > 2 ? record[2] : std::nullopt;
    const FieldValue answers = record.size() > 1 ? record[1] : std::nullopt;
    // A known kind with answers is written as one block named after the kind, which the parser
    // reads back into fields 2 and 1. Otherwise a non-empty one-line kind uses "@Вид ответа: ",
    // and any other kind becomes a "@Поле 2" block.
    if (kind && answers && (*kind == kTypedKindText || *kind == kOptionsKindText)) {
      AppendBlock(out, *kind, *answers);
    } else {
      if (kind && FitsOneLine(*kind) && !kind->isEmpty()) out += QStringLiteral("@%1: %2\n").arg(kKindKey, *kind);
      else if (kind) AppendBlock(out, kFieldPrefix + QLatin1Char('2'), *kind);
      if (answers) AppendBlock(out, kAnswersKey, *answers);
    }
    // NULL fields are left out, since any field not written reads back as NULL.
    for (size_t f = 3; f < record.size(); ++f) {
      if (!record[f] || (r == 0 && inHeader[f])) continue;
      AppendBlock(out, kFieldPrefix + QString::number(f), *record[f]);
    }
  }
  return out;
}

// One compact array per record on its own line, with null for NULL; two records give "[\n
// [...],\n  [...]\n]\n" and none give "[]\n".
QByteArray RecordsToJson(const DataPacket& packet) {
  QByteArray out = "[";
  for (size_t r = 0; r < packet.records.size(); ++r) {
    QJsonArray values;
    for (const FieldValue& v : packet.records[r]) values.append(v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null));
    out += (r == 0 ? "\n  " : ",\n  ") + QJsonDocument(values).toJson(QJsonDocument::Compact);
  }
  out += packet.records.empty() ? "]\n" : "\n]\n";
  return out;
}

// Every value must be a string or null. Records are padded with NULL to the widest one and the
// names are always the defaults: arrays of 3 and 8 values make eight fields, the last named
// FIELD7. Record and value numbers in errors count from 0.
SourceResult ParseRecordsJson(const QByteArray& json, const QString& fileName) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  const auto fail = [&](const QString& what) { return SourceResult{std::nullopt, QStringLiteral("Файл «%1»: %2").arg(fileName, what)}; };
  if (parseError.error != QJsonParseError::NoError)
    return fail(QStringLiteral("неверный JSON у символа %1 (%2).").arg(parseError.offset).arg(parseError.errorString()));
  if (!document.isArray()) return fail(QStringLiteral("нужен массив записей [[...], ...]."));
  DataPacket packet;
  qsizetype count = 0;
  const QJsonArray records = document.array();
  for (qsizetype r = 0; r < records.size(); ++r) {
    if (!records[r].isArray()) return fail(QStringLiteral("запись %1 не массив значений.").arg(r));
    const QJsonArray values = records[r].toArray();
    PacketRecord record;
    for (qsizetype f = 0; f < values.size(); ++f) {
      if (values[f].isNull()) record.push_back(std::nullopt);
      else if (values[f].isString()) record.push_back(values[f].toString());
      else return fail(QStringLiteral("в записи %1 значение %2 не строка и не null.").arg(r).arg(f));
    }
    count = std::max(count, values.size());
    packet.records.push_back(std::move(record));
  }
  for (PacketRecord& record : packet.records) record.resize(size_t(count));
  packet.fieldNames = DefaultFieldNames(count);
  return {std::move(packet), QString()};
}

// Each early return gives a single problem; together they ensure seven named fields before fields
// 3, 5 and 6 of the first record are read. Problems found after that are all collected.
QStringList CheckPacket(const DataPacket& packet) {
  const qsizetype fields = packet.fieldNames.size();
  if (fields < 5)
    return {QStringLiteral("полей в таблице: %1, а нужно семь; такой файл не попадёт в список тестов.").arg(fields)};
  if (packet.records.empty()) return {QStringLiteral("нет ни одного вопроса; тест нельзя начать.")};
  if (fields < 7) return {QStringLiteral("полей в таблице: %1, а нужно семь; тест нельзя начать.").arg(fields)};

  QStringList problems;
  const PacketRecord& first = packet.records.front();
  std::map<int, int> settings;
  for (const auto& [field, meaning] : {std::pair{3, "проходной балл"}, std::pair{5, "время на тест в минутах"},
                                       std::pair{6, "число вопросов"}}) {
    // A missing or non-numeric setting leaves no entry in `settings`, which skips the checks that
    // need it.
    const std::optional<int> number = first[size_t(field)] ? ParseDecimalInteger(*first[size_t(field)]) : std::nullopt;
    if (number) {
      settings[field] = *number;
      continue;
    }
    problems.append(QStringLiteral("поле %1 первой записи (%2) — %3, а не целое число; тест нельзя начать.")
                        .arg(field)
                        .arg(QString::fromUtf8(meaning),
                             first[size_t(field)] ? QStringLiteral("«%1»").arg(*first[size_t(field)]) : QStringLiteral("пусто")));
  }
  const int records = int(packet.records.size());
  if (settings.count(6)) {
    const int count = settings[6];
    if (count < 1) problems.append(QStringLiteral("число вопросов (поле 6) — %1; тест нельзя начать.").arg(count));
    if (count > records)
      problems.append(QStringLiteral("вопросов за прогон (%1) больше, чем вопросов в файле (%2); вопросы будут повторяться.")
                          .arg(count)
                          .arg(records));
    // A pass mark of 15 with 12 questions a run can never be reached.
    if (settings.count(3) && settings[3] > count)
      problems.append(QStringLiteral("проходной балл (%1) больше числа вопросов (%2); тест нельзя сдать.")
                          .arg(settings[3])
                          .arg(count));
  }
  for (int k = 0; k < records; ++k) {
    const PacketRecord& record = packet.records[size_t(k)];
    const QString kind = TextOf(record, 2);
    const QStringList lines = SplitAnswerLines(TextOf(record, 1));
    // Questions are numbered from 1 for the reader, records from 0.
    const QString where = QStringLiteral("вопрос %1 (запись %2): ").arg(k + 1).arg(k);
    // Looks for the marker among the first `upTo` lines: with seven lines and the marker only on
    // the sixth, correct(5) is false.
    const auto correct = [&](qsizetype upTo) {
      return std::any_of(lines.begin(), lines.begin() + std::min(upTo, lines.size()),
                         [](const QString& line) { return line.contains(kCorrectMarker); });
    };
    if (kind == kTypedKindText) {
      if (!correct(lines.size()))
        problems.append(where + QStringLiteral("нет строки ответа с пометкой «%1»; верного ответа нет.").arg(kCorrectMarker));
    } else if (kind == kOptionsKindText) {
      if (lines.size() > 5)
        problems.append(where + QStringLiteral("вариантов %1, показаны будут только первые пять.").arg(lines.size()));
      // Only the first five options are shown, so a correct option further down does not count.
      if (!correct(5))
        problems.append(where + QStringLiteral("среди показанных вариантов нет правильного; верным будет ответ без отметок."));
    } else {
      problems.append(where + QStringLiteral("вид ответа «%1» — ни «%2», ни «%3»; ответ всегда будет неверным.")
                                  .arg(kind, kTypedKindText, kOptionsKindText));
    }
  }
  return problems;
}

// An empty list means the file has no problems. A file that cannot be read or parsed gives just
// that one error; other problems get the file name prefix.
QStringList CheckTestFile(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  QByteArray bytes;
  QString error;
  if (!detail::ReadPacketBytes(path, name, &bytes, &error)) return {error};
  const PacketResult read = ReadDataPacket(bytes, name);
  if (!read.packet) return {read.error};
  QStringList problems = CheckPacket(*read.packet);
  for (QString& problem : problems) problem = detail::PacketError(name, problem);
  return problems;
}

namespace {

const char kUsage[] =
    "Использование: kvarto-testbase КОМАНДА ...\n"
    "\n"
    "  build ИСТОЧНИК ФАЙЛ [--xml|--binary] [--utf8]\n"
    "        собрать файл теста из источника (текст .txt или записи .json);\n"
    "        по умолчанию XML в Windows-1251, для ФАЙЛ.cds - двоичный пакет;\n"
    "        --utf8 - XML в UTF-8\n"
    "  dump ФАЙЛ          показать файл теста как источник для build\n"
    "  dump --json ФАЙЛ   показать записи файла как массив JSON\n"
    "  check ПАПКА        проверить все файлы папки так, как их прочтёт KvartoTests\n";

// Keeps the raw bytes for a JSON source and the decoded text for a text source. Invalid UTF-8 is
// refused rather than decoded with replacement characters.
bool ReadSource(const QString& path, QString* text, QByteArray* bytes, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Файл «%1» не открывается: %2.").arg(path, file.errorString());
    return false;
  }
  *bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  *text = utf8(*bytes);
  if (utf8.hasError()) {
    *error = QStringLiteral("Файл «%1» не в кодировке UTF-8; сохраните его в UTF-8.").arg(path);
    return false;
  }
  return true;
}

// Options may stand anywhere among the arguments, and the last of --xml and --binary wins. Status
// 2 means bad usage and 1 a failure; problems found by CheckPacket are only warnings and still
// return 0.
int Build(const QStringList& args, QTextStream& err) {
  QStringList paths;
  std::optional<PacketForm> form;
  bool utf8 = false;
  for (const QString& a : args) {
    if (a == QLatin1String("--xml")) form = PacketForm::Xml;
    else if (a == QLatin1String("--binary")) form = PacketForm::Binary;
    else if (a == QLatin1String("--utf8")) utf8 = true;
    else paths.append(a);
  }
  if (paths.size() != 2) {
    err << kUsage;
    return 2;
  }
  // Without an option the extension decides, case-insensitively: "test.CDS" becomes a binary
  // packet.
  if (!form) form = paths[1].endsWith(QLatin1String(".cds"), Qt::CaseInsensitive) ? PacketForm::Binary : PacketForm::Xml;
  if (utf8 && *form == PacketForm::Binary) {
    err << "kvarto-testbase: двоичный пакет всегда в Windows-1251; --utf8 только для XML.\n";
    return 2;
  }
  QString text, error;
  QByteArray bytes;
  if (!ReadSource(paths[0], &text, &bytes, &error)) {
    err << "kvarto-testbase: " << error << '\n';
    return 1;
  }
  const SourceResult source = paths[0].endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
                                  ? ParseRecordsJson(bytes, paths[0])
                                  : ParseTestSource(text, paths[0]);
  if (!source.packet) {
    err << "kvarto-testbase: " << source.error << '\n';
    return 1;
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves the old file as it was.
  QSaveFile out(paths[1]);
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(WriteDataPacket(*source.packet, *form, utf8 ? PacketEncoding::Utf8 : PacketEncoding::Windows1251)) < 0 ||
      !out.commit()) {
    err << "kvarto-testbase: не удалось записать «" << paths[1] << "»: " << out.errorString() << '\n';
    return 1;
  }
  for (const QString& problem : CheckPacket(*source.packet))
    err << "kvarto-testbase: внимание, «" << paths[1] << "»: " << problem << '\n';
  return 0;
}

// "--json" may stand before or after the path; the file may be in either packet form.
int Dump(const QStringList& args, QTextStream& out, QTextStream& err) {
  const bool json = args.contains(QStringLiteral("--json"));
  QStringList paths = args;
  paths.removeAll(QStringLiteral("--json"));
  if (paths.size() != 1) {
    err << kUsage;
    return 2;
  }
  const PacketResult read = ReadDataPacketFile(paths[0]);
  if (!read.packet) {
    err << "kvarto-testbase: " << read.error << '\n';
    return 1;
  }
  if (json) out << QString::fromUtf8(RecordsToJson(*read.packet));
  else out << WriteTestSource(*read.packet);
  return 0;
}

// Status is 1 when any file has a problem, so scripts can test it; the summary line is printed
// either way.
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
  int faulty = 0;
  for (const QString& path : files) {
    const QStringList problems = CheckTestFile(path);
    if (!problems.isEmpty()) ++faulty;
    for (const QString& problem : problems) out << problem << '\n';
  }
  out << "Проверено файлов: " << files.size() << ", с замечаниями: " << faulty << ".\n";
  return faulty == 0 ? 0 : 1;
}

}  // namespace

// A missing command reads as empty text and gets the usage on err with status 2. Both streams are
// flushed before returning, so output is written even when the caller exits right away.
int RunTestbaseTool(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  const QString command = arguments.value(0);
  const QStringList rest = arguments.mid(1);
  int status;
  if (command == QLatin1String("build")) status = Build(rest, err);
  else if (command == QLatin1String("dump")) status = Dump(rest, out, err);
  else if (command == QLatin1String("check")) status = Check(rest, out, err);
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
