// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/test_check.h"

#include "quiz/base/packet_detail.h"
#include "quiz/base/shown_text.h"
#include "quiz/base/test_record.h"
#include "quiz/base/typed_answer.h"
#include "quiz/base/typed_number.h"

#include <QFileInfo>

#include <algorithm>

namespace quiz {

namespace {

// Whether a typed answer line accepts an answer of nothing, as the marking
// compares them.
bool AcceptsEmptyAnswer(const QString& accepted) { return TypedAnswerMatches(QString(), accepted); }

// An accepted answer that is no number but has digits on both sides of a
// ".", "," or ";": the comparison of texts drops them and the blanks, so the
// digits joined are accepted as well ("7,5 мс" accepts "75мс"). That answer,
// or nothing. A number is compared by value and needs no remark.
std::optional<QString> JoinedNumberLookAlike(const QString& accepted) {
  // A number such as "7,5" is compared by value, so the joined digits cannot match it.
  if (DecimalNumber(accepted)) return std::nullopt;
  // Spaces and underscores are dropped first, as in the comparison: "7,5 мс" becomes "7,5мс".
  const QString compact = QString(accepted).remove(QLatin1Char(' ')).remove(QLatin1Char('_')).trimmed();
  QString joined;
  bool joins = false;
  // Builds the text the comparison would see, copying characters except separator runs that sit
  // between digits.
  for (qsizetype i = 0; i < compact.size(); ++i) {
    qsizetype next = i;
    while (next < compact.size() && QStringView(u".,;").contains(compact[next])) ++next;
    // A run is dropped only with a digit already copied before it and a digit right after it. A
    // run at either end or beside a letter is copied as text. Trace "7,5мс": "7" is copied, ","
    // sits between 7 and 5 and is skipped, then "5мс" is copied, giving "75мс".
    if (next > i && !joined.isEmpty() && joined.back().isDigit() && next < compact.size() && compact[next].isDigit()) {
      joins = true;
      // Set to next - 1 so the loop's increment lands on the digit after the run.
      i = next - 1;
      continue;
    }
    joined.append(compact[i]);
  }
  // No separator run was dropped, so the answer has no joined look-alike.
  if (!joins) return std::nullopt;
  return joined;
}

}  // namespace

QString BlockingRemark(const QString& reason) { return reason + QStringLiteral("; тест нельзя начать."); }

std::vector<PacketRemark> PacketRemarks(const DataPacket& packet) {
  // The same rule the program uses to refuse a run, so checker and program agree.
  const platform::Outcome<RunSettings> run = RunSettingsOf(packet);
  // Without its records or its fields a table has no questions to look at.
  if (!run && (packet.records.empty() || packet.fieldNames.size() < qsizetype(kTestFieldCount)))
    return {{-1, BlockingRemark(run.error()), true}};

  std::vector<PacketRemark> problems;
  // With records and all fields present, a failed run still lets each record be checked, with the
  // blocking remark first.
  if (!run) problems.push_back({-1, BlockingRemark(run.error()), true});
  const int records = int(packet.records.size());
  if (run) {
    // Example: a count of 5 over 3 records draws the repeat remark. A pass mark of 6 with a count
    // of 5 draws the cannot-pass remark.
    const int count = run->settings.QuestionCount;
    if (count > records)
      problems.push_back(
          {-1,
           QStringLiteral("вопросов за прогон (%1) больше, чем вопросов в файле (%2); вопросы будут повторяться.")
               .arg(count)
               .arg(records),
           false});
    if (run->settings.PassMark > count)
      problems.push_back({-1,
                          QStringLiteral("проходной балл (%1) больше числа вопросов (%2); тест нельзя сдать.")
                              .arg(run->settings.PassMark)
                              .arg(count),
                          false});
  }
  // 0 means a pass whatever the answers, as the editor explains; below it
  // is the same pass that looks like a typing slip.
  if (run && run->settings.PassMark < 0)
    problems.push_back(
        {-1,
         QStringLiteral("проходной балл (%1) меньше нуля; зачёт будет при любых ответах, даже без единого верного.")
             .arg(run->settings.PassMark),
         false});
  // Remarks on a record carry its zero-based index k; table remarks carry -1.
  for (int k = 0; k < records; ++k) {
    const PacketRecord& record = packet.records[size_t(k)];
    const QString kind = TextOf(record, kKindField);
    const QString answers = TextOf(record, kAnswersField);
    const QStringList lines = SplitAnswerLines(answers);
    const auto remark = [&](const QString& text) { problems.push_back({k, text, false}); };
    // Looks for the correct marker in the first upTo lines; min keeps the range inside a list
    // shorter than upTo.
    const auto correct = [&](qsizetype upTo) {
      return std::any_of(lines.begin(), lines.begin() + std::min(upTo, lines.size()),
                         [](const QString& line) { return line.contains(kCorrectMarker); });
    };
    // The question screen would show nothing to answer.
    if (TextOf(record, kQuestionField).trimmed().isEmpty())
      remark(QStringLiteral("текст вопроса пуст; студент увидит пустой вопрос."));
    // Of the lines, a screen shows the five options, or the first line as the correct answer.
    if (const QString cut =
            DisplayCutRemark(TextOf(record, kQuestionField), lines.mid(0, kind == kOptionsKindText ? 5 : 1));
        !cut.isEmpty())
      remark(cut);
    if (kind == kTypedKindText) {
      // A typed question with no marked line anywhere has no answer that counts as right.
      if (!correct(lines.size()))
        remark(QStringLiteral("нет строки ответа с пометкой «%1»; верного ответа нет.").arg(kCorrectMarker));
      for (qsizetype line = 0; line < lines.size(); ++line) {
        const QString text = QString(lines[line]).remove(kCorrectMarker);
        // Only marked lines count, and of those only the ones whose text, with the marker removed,
        // matches an empty answer.
        if (!lines[line].contains(kCorrectMarker) || !AcceptsEmptyAnswer(text)) continue;
        const QString emptyIsRight = QStringLiteral("; пустой ответ будет засчитан верным.");
        // A blank line and a line made only of ignored signs get different wording, since the
        // second looks filled in.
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
        // Only the first look-alike of a record is reported, so the break ends the scan of its
        // lines.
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
      // Only the first five options are shown, so a correct mark beyond them does not help.
      if (!correct(5))
        remark(QStringLiteral("среди показанных вариантов нет правильного; верным будет ответ без отметок."));
      for (qsizetype line = 0; line < std::min<qsizetype>(lines.size(), 5); ++line) {
        const bool right = lines[line].contains(kCorrectMarker);
        // The marker that matches the line is stripped, the correct one if present, otherwise the
        // wrong one. An option left blank after that shows only a checkbox.
        if (QString(lines[line]).remove(right ? kCorrectMarker : kWrongMarker).trimmed().isEmpty())
          remark(QStringLiteral("вариант %1 без текста; студент увидит флажок без подписи.").arg(line + 1));
      }
    } else {
      // Any other kind text matches neither screen.
      remark(QStringLiteral("вид ответа «%1» — ни «%2», ни «%3»; ответ всегда будет неверным.")
                 .arg(QuotedPart(kind), kTypedKindText, kOptionsKindText));
    }
    // Steps through every LF in the field and skips those after a CR. The first lone LF draws one
    // remark, and the break keeps it to one per record.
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
    // Record remarks are prefixed with a one-based question number and the zero-based record
    // index: record 0 reads "вопрос 1 (запись 0)".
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
    // Only blocking remarks say why a test cannot run; warnings are dropped.
    if (problem.blocking) texts.append(problem.text);
  }
  return texts;
}

QStringList CheckTestFile(const QString& path) {
  const QString name = detail::ShownFileName(path);
  const platform::Outcome<QByteArray> bytes = detail::ReadPacketBytes(path, name);
  // A read failure or a parse failure is returned alone and as it is. Only the checker's remarks
  // are wrapped with the file name.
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
  // canonicalFilePath resolves links and gives an empty string for a file that does not exist; the
  // absolute path stands in then.
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

QString SameTitleRemark(const QString& title, const QString& path, const TestCatalogue& catalogue) {
  const QString self = FileIdentity(path);
  QStringList others;
  for (const CatalogueEntry& entry : catalogue.entries) {
    // Titles are compared without surrounding blanks. The same file reached through a link or
    // another path is not counted as a second test.
    if (entry.title.trimmed() == title.trimmed() && FileIdentity(entry.file) != self)
      others.append(QStringLiteral("«%1»").arg(detail::ShownFileName(entry.file)));
  }
  if (others.isEmpty()) return {};
  // A folder of copies would make each remark name every other file.
  constexpr qsizetype kNamed = 3;
  QString named = others.mid(0, kNamed).join(QStringLiteral(", "));
  // At most three files are named. With five others, three are named and " и ещё 2" is added.
  if (others.size() > kNamed) named += QStringLiteral(" и ещё %1").arg(others.size() - kNamed);
  // One other file takes the singular phrase, more take the plural.
  return QStringLiteral("то же название «%1» у %2 %3; в списке тестов их не различить.")
      .arg(QuotedPart(title.trimmed()),
           others.size() == 1 ? QStringLiteral("теста в файле") : QStringLiteral("тестов в файлах"), named);
}

}  // namespace quiz
