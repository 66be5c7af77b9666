#include "quiz/base/test_base.h"

#include "quiz/base/packet_detail.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace quiz {
namespace {

QString TextOf(const PacketRecord& record, size_t field) {
  return field < record.size() && record[field] ? *record[field] : QString();
}

// A field the run needs as a number, shown as the teacher would see it.
QString Shown(const FieldValue& value) {
  return value ? QStringLiteral("«%1»").arg(*value) : QStringLiteral("пусто");
}

// Why a packet cannot be run as a test, empty when it can; `settings` and
// `questionCountText` are filled as far as the checks go.
QString WhyNotRunnable(const DataPacket& packet, TestSettings* settings, QString* questionCountText) {
  if (packet.records.empty()) return QStringLiteral("нет ни одного вопроса.");
  if (packet.fieldNames.size() < 7)
    return QStringLiteral("полей в таблице: %1, а нужно семь.").arg(packet.fieldNames.size());

  const PacketRecord& first = packet.records.front();
  struct Setting {
    size_t field;
    const char* meaning;
    int* target;
  };
  for (const Setting& s : {Setting{3, "проходной балл", &settings->PassMark},
                           Setting{5, "время на тест в минутах", &settings->TimeLimit},
                           Setting{6, "число вопросов", &settings->QuestionCount}}) {
    const std::optional<int> number = first[s.field] ? ParseDecimalInteger(*first[s.field]) : std::nullopt;
    if (!number)
      return QStringLiteral("поле %1 первой записи (%2) — %3, а не целое число.")
          .arg(s.field)
          .arg(QString::fromUtf8(s.meaning), Shown(first[s.field]));
    *s.target = *number;
  }
  if (settings->QuestionCount < 1)
    return QStringLiteral("число вопросов (поле 6) — %1, а нужен хотя бы один.").arg(settings->QuestionCount);
  settings->RecordCount = int(packet.records.size());
  *questionCountText = TextOf(first, 6);
  return {};
}

}  // namespace

void TestCatalogue::RemoveTest(int position) {
  if (position < 0 || position >= int(entries.size())) return;
  entries.erase(entries.begin() + position);
}

QStringList ListTestFiles(const QString& folder) {
  const QDir dir(folder);
  // Without QDir::Hidden and QDir::System, hidden files and sockets, devices
  // and broken links stay out.
  QStringList names = dir.entryList(QDir::Files, QDir::NoSort);
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
    const int order = collator.compare(a, b);
    return order != 0 ? order < 0 : a < b;  // names equal but for case: a fixed order
  });
  QStringList paths;
  paths.reserve(names.size());
  for (const QString& name : names) {
    // A link is followed: one to a pipe, a device or a socket is a system
    // file like its target and stays out as well.
    const QString path = dir.filePath(name);
    if (QFileInfo(path).isFile()) paths.append(path);
  }
  return paths;
}

CatalogueLoad LoadCatalogue(const QString& folder) {
  CatalogueLoad load;
  if (!QFileInfo(folder).isDir()) {
    load.error = QStringLiteral("Не найдена папка с тестами «%1». Тестов нет.").arg(QDir::toNativeSeparators(folder));
    return load;
  }
  QStringList failures;
  for (const QString& path : ListTestFiles(folder)) {
    const QString name = QFileInfo(path).fileName();
    QByteArray bytes;
    QString error;
    if (!detail::ReadPacketBytes(path, name, &bytes, &error)) {
      failures.append(error);
      continue;
    }
    PacketResult read = ReadDataPacket(bytes, name);
    if (!read.packet) {
      failures.append(read.error);
      continue;
    }
    if (read.packet->fieldNames.size() < 5) {
      failures.append(detail::PacketError(
          name, QStringLiteral("полей в таблице: %1, а в тесте их не меньше пяти (название теста — в пятом поле).")
                    .arg(read.packet->fieldNames.size())));
      continue;
    }
    // A test that cannot run is not listed: choosing it would lead nowhere.
    const std::vector<PacketRecord>& records = read.packet->records;
    const QString title = records.empty() ? QString() : TextOf(records.front(), 4);
    TestSettings settings;
    QString countText;
    const QString reason = WhyNotRunnable(*read.packet, &settings, &countText);
    if (!reason.isEmpty()) {
      failures.append(detail::PacketError(
          name, (title.isEmpty() ? QStringLiteral("тест нельзя начать: ")
                                 : QStringLiteral("тест «%1» нельзя начать: ").arg(title)) +
                    reason));
      continue;
    }
    load.catalogue.entries.push_back({path, title});
  }
  if (failures.size() == 1) {
    load.error = QStringLiteral("Этот файл не попал в список тестов:\n") + failures.front();
  } else if (!failures.isEmpty()) {
    load.error = QStringLiteral("Эти файлы не попали в список тестов:\n") + failures.join(QLatin1Char('\n'));
  }
  return load;
}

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
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return int(value);
}

TestRecord OpenTest::Record(int k) const {
  if (k < 0 || k >= int(records_.size())) return {};
  return records_[size_t(k)];
}

OpenResult OpenTestFile(const CatalogueEntry& entry) {
  const QString name = QFileInfo(entry.file).fileName();
  QByteArray bytes;
  QString error;
  if (!detail::ReadPacketBytes(entry.file, name, &bytes, &error)) return {std::nullopt, error};
  PacketResult read = ReadDataPacket(bytes, name);
  if (!read.packet) return {std::nullopt, read.error};

  const QString refusal =
      QStringLiteral("Тест «%1» нельзя начать: ").arg(entry.title.isEmpty() ? name : entry.title);
  const DataPacket& packet = *read.packet;
  OpenTest test;
  const QString reason = WhyNotRunnable(packet, &test.settings_, &test.questionCountText_);
  if (!reason.isEmpty()) return {std::nullopt, refusal + QStringLiteral("в файле «%1» ").arg(name) + reason};

  test.records_.reserve(packet.records.size());
  for (const PacketRecord& record : packet.records)
    test.records_.push_back({TextOf(record, 0), TextOf(record, 1), TextOf(record, 2)});
  return {std::move(test), QString()};
}

QStringList SplitAnswerLines(const QString& answers) {
  if (answers.isEmpty()) return {};
  // Files written on Linux or by other tools break lines with LF alone; a CR
  // directly before the LF belongs to the break, a lone CR is text.
  QStringList lines = answers.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].endsWith(QLatin1Char('\r'))) lines[i].chop(1);
  }
  if (answers.endsWith(QLatin1Char('\n'))) lines.removeLast();
  return lines;
}

}  // namespace quiz
