// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/test_base.h"

#include "quiz/base/packet_detail.h"
#include "quiz/base/shown_text.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace quiz {
namespace {

// A field the run needs as a number, shown as the teacher would see it.
QString Shown(const FieldValue& value) {
  // An absent field reads "пусто"; a present one is quoted and cut to kLongestQuoted characters,
  // so a megabyte setting still gives a short message.
  return value ? QStringLiteral("«%1»").arg(QuotedPart(*value)) : QStringLiteral("пусто");
}

}  // namespace

// Checks run in order and the first failure is returned: enough fields, at least one record, three
// integer settings from the first record, then the question count's range.
platform::Outcome<RunSettings> RunSettingsOf(const DataPacket& packet) {
  using platform::Failure;
  // More fields than kTestFieldCount are allowed; fewer fail.
  if (packet.fieldNames.size() < qsizetype(kTestFieldCount))
    return Failure(QStringLiteral("полей в таблице: %1, а нужно семь").arg(packet.fieldNames.size()));
  if (packet.records.empty()) return Failure(QStringLiteral("нет ни одного вопроса"));

  const PacketRecord& first = packet.records.front();
  struct Setting {
    size_t field;
    const char* meaning;
    int* target;
  };
  RunSettings run;
  TestSettings& settings = run.settings;
  for (const Setting& s : {Setting{kPassMarkField, "проходной балл", &settings.PassMark},
                           Setting{kTimeLimitField, "время на тест в минутах", &settings.TimeLimit},
                           Setting{kQuestionCountField, "число вопросов", &settings.QuestionCount}}) {
    // A missing field and a non-integer text both fail, the message giving the field's index and
    // meaning.
    const std::optional<int> number = first[s.field] ? ParseDecimalInteger(*first[s.field]) : std::nullopt;
    if (!number)
      return Failure(QStringLiteral("поле %1 первой записи (%2) — %3, а не целое число")
                         .arg(s.field)
                         .arg(QString::fromUtf8(s.meaning), Shown(first[s.field])));
    *s.target = *number;
  }
  // Only the question count is range-checked here; any int is taken as pass mark or time limit.
  if (const std::optional<QString> fault = QuestionCountFault(settings.QuestionCount)) return Failure(*fault);
  settings.RecordCount = int(packet.records.size());
  // The field's text is kept beside its parsed value.
  run.questionCountText = TextOf(first, kQuestionCountField);
  return run;
}

std::optional<QString> QuestionCountFault(int count) {
  if (count < 1) return QStringLiteral("число вопросов (поле 6) — %1, а нужен хотя бы один").arg(count);
  if (count > kMaxRunQuestions)
    return QStringLiteral("число вопросов (поле 6) — %1, а за один прогон задаётся не больше %2")
        .arg(count)
        .arg(kMaxRunQuestions);
  return std::nullopt;
}

void TestCatalogue::RemoveTest(int position) {
  // An out-of-range position is ignored.
  if (position < 0 || position >= int(entries.size())) return;
  entries.erase(entries.begin() + position);
}

QStringList ListTestFiles(const QString& folder) {
  // Listed by the system's own calls: Qt's listing leaves out, without a
  // word, names that are not UTF-8, such as the Windows-1251 names of tests
  // unpacked from a Windows archive.
  DIR* dir = ::opendir(detail::NativeFromPath(folder).constData());
  // A folder that cannot be opened lists no files.
  if (!dir) return {};
  struct Found {
    QString shown;
    QString path;
  };
  std::vector<Found> found;
  const QDir qdir(folder);
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArrayView name(entry->d_name);
    if (name.startsWith('.')) continue;  // hidden, and the folder's own links
    // A link is followed: one to a pipe, a device or a socket is a system
    // file like its target and stays out as well, as does a broken one.
    struct stat st;
    // With flags 0, fstatat follows a link, so the type tested is the target's; a failed stat
    // skips the entry.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    const QString path = qdir.filePath(detail::PathFromNative(name));
    found.push_back({detail::ShownFileName(path), path});
  }
  ::closedir(dir);
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Locale collation ignoring case decides first; names it calls equal are ordered by exact shown
  // name, then by path, so the listing comes out the same each time.
  std::sort(found.begin(), found.end(), [&](const Found& a, const Found& b) {
    const int order = collator.compare(a.shown, b.shown);
    if (order != 0) return order < 0;
    return a.shown != b.shown ? a.shown < b.shown : a.path < b.path;  // equal but for case or code: a fixed order
  });
  QStringList paths;
  paths.reserve(qsizetype(found.size()));
  for (const Found& f : found) paths.append(f.path);
  return paths;
}

// A file that cannot be read, parsed or run goes into failures and is skipped, so one bad file
// does not hide the rest.
CatalogueLoad LoadCatalogue(const QString& folder) {
  CatalogueLoad load;
  // A missing folder gives an empty catalogue with only this error.
  if (!QFileInfo(folder).isDir()) {
    load.error = QStringLiteral("Не найдена папка с тестами «%1». Тестов нет.").arg(QDir::toNativeSeparators(folder));
    return load;
  }
  QStringList failures;
  for (const QString& path : ListTestFiles(folder)) {
    const QString name = detail::ShownFileName(path);
    const platform::Outcome<QByteArray> bytes = detail::ReadPacketBytes(path, name);
    if (!bytes) {
      failures.append(bytes.error());
      continue;
    }
    const platform::Outcome<DataPacket> read = ReadDataPacket(*bytes, name);
    if (!read) {
      failures.append(read.error());
      continue;
    }
    // A test that cannot run is not listed: choosing it would lead nowhere.
    const std::vector<PacketRecord>& records = read->records;
    // With no records the title is empty, and RunSettingsOf then refuses the file anyway.
    const QString title = records.empty() ? QString() : TextOf(records.front(), kTitleField);
    if (const platform::Outcome<RunSettings> run = RunSettingsOf(*read); !run) {
      failures.append(detail::PacketError(
          name, (title.isEmpty() ? QStringLiteral("тест нельзя начать: ")
                                 : QStringLiteral("тест «%1» нельзя начать: ").arg(QuotedPart(title))) +
                    run.error() + QLatin1Char('.')));
      continue;
    }
    load.catalogue.entries.push_back({path, title});
  }
  // One failure gets the singular heading, several the plural; with none the error stays empty.
  if (failures.size() == 1) {
    load.error = QStringLiteral("Этот файл не попал в список тестов:\n") + failures.front();
  } else if (!failures.isEmpty()) {
    load.error = QStringLiteral("Эти файлы не попали в список тестов:\n") + failures.join(QLatin1Char('\n'));
  }
  return load;
}

// Accepts blanks around the number, one optional sign and ASCII digits only; leading zeros are
// fine, while "+", "" and "12a" give nothing.
std::optional<int> ParseDecimalInteger(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  const bool negative = i < t.size() && t[i] == QLatin1Char('-');
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
  if (i == t.size()) return std::nullopt;
  long long value = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping past 2^31 keeps a long digit string from overflowing and still lets "-2147483648"
    // through: its magnitude equals the bound, and negated it fits.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  // "2147483648" passes the loop but is rejected here, being positive.
  if (value > 2147483647LL) return std::nullopt;
  return int(value);
}

TestRecord OpenTest::Record(int k) const {
  // An index out of range gives a default-constructed TestRecord.
  if (k < 0 || k >= int(records_.size())) return {};
  return records_[size_t(k)];
}

// The file is read and its settings checked again at open time rather than taken from the
// catalogue, so a file changed or broken since listing is refused here.
platform::Outcome<OpenTest> OpenTestFile(const CatalogueEntry& entry) {
  using platform::Failure;
  const QString name = detail::ShownFileName(entry.file);
  const platform::Outcome<QByteArray> bytes = detail::ReadPacketBytes(entry.file, name);
  if (!bytes) return Failure(bytes.error());
  const platform::Outcome<DataPacket> read = ReadDataPacket(*bytes, name);
  if (!read) return Failure(read.error());

  // The refusal names the test by its quoted title, or by the file name when the catalogue entry
  // has none.
  const QString refusal =
      QStringLiteral("Тест «%1» нельзя начать: ").arg(entry.title.isEmpty() ? name : QuotedPart(entry.title));
  const DataPacket& packet = *read;
  platform::Outcome<RunSettings> run = RunSettingsOf(packet);
  if (!run) return Failure(refusal + QStringLiteral("в файле «%1» ").arg(name) + run.error() + QLatin1Char('.'));

  OpenTest test;
  test.settings_ = run->settings;
  test.questionCountText_ = std::move(run->questionCountText);
  test.records_.reserve(packet.records.size());
  for (const PacketRecord& record : packet.records)
    test.records_.push_back(
        {TextOf(record, kQuestionField), TextOf(record, kAnswersField), TextOf(record, kKindField)});
  return test;
}

// Example: "a\r\nb\r\n" splits into "a\r", "b\r" and ""; the loop chops both CRs and the trailing
// empty piece is dropped, giving "a" and "b".
QStringList SplitAnswerLines(const QString& answers) {
  if (answers.isEmpty()) return {};
  // Files written on Linux or by other tools break lines with LF alone; a CR
  // directly before the LF belongs to the break, a lone CR is text.
  QStringList lines = answers.split(QLatin1Char('\n'));
  // The last piece is skipped: no LF follows it, so a CR ending it is text.
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].endsWith(QLatin1Char('\r'))) lines[i].chop(1);
  }
  // Only one trailing break is dropped: "a\n\n" gives "a" and an empty line.
  if (answers.endsWith(QLatin1Char('\n'))) lines.removeLast();
  return lines;
}

}  // namespace quiz
