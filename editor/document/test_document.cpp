// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/document/test_document.h"

#include "quiz/base/shown_text.h"
#include "quiz/base/test_base.h"
#include "quiz/base/test_check.h"
#include "quiz/base/test_record.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <utility>

namespace editor {

using quiz::DataPacket;
using quiz::FieldValue;
using quiz::PacketEncoding;
using quiz::PacketForm;
using quiz::PacketRecord;
using quiz::TextOf;

namespace {

// Enough undo for a long session. A step keeps the whole table, sharing the
// texts with its neighbours, so its cost is by cells: a test of a hundred
// questions keeps every step; a huge table only its last few.
constexpr size_t kMaxSteps = 1000;
// The cap is 8 << 20 = 8,388,608 cells summed over every kept step. For example, a table of 10,000
// records by 7 fields costs 70,000 cells a step, so about 119 steps fit under it.
constexpr qint64 kMaxHistoryCells = qint64(8) << 20;

// A record is counted by the header's width, not by its own length. A test of 100 questions with 7
// field names costs 700 cells.
qint64 CellsOf(const DataPacket& packet) { return qint64(packet.records.size()) * packet.fieldNames.size(); }

// modified(), Apply and SaveAs all judge two tables equal by this test alone: the same field names
// in the same order and equal records.
bool SamePacket(const DataPacket& a, const DataPacket& b) {
  return a.fieldNames == b.fieldNames && a.records == b.records;
}

// Gives a table that lacks some of a test's seven fields the missing ones,
// NULL in every record, so the editor has somewhere to put what it is given.
void EnsureTestFields(DataPacket& packet) {
  // A table with seven or more fields is left as it is, extra fields included.
  const qsizetype have = packet.fieldNames.size();
  if (have >= qsizetype(quiz::kTestFieldCount)) return;
  for (qsizetype f = have; f < qsizetype(quiz::kTestFieldCount); ++f)
    packet.fieldNames.append(quiz::TestFieldNames()[f]);
  // Missing names are taken by position from TestFieldNames. A table of 4 fields therefore gets
  // names 4 to 6, and each record grows to the seven cells.
  for (PacketRecord& record : packet.records) record.resize(quiz::kTestFieldCount);
}

// A record of the packet's width with the question's fields set.
PacketRecord EmptyRecord(const DataPacket& packet) { return PacketRecord(size_t(packet.fieldNames.size())); }

// A line counts as correct when the correct marker appears anywhere in it. Otherwise the wrong
// marker is stripped. A line with neither marker keeps its text and is not correct.
AnswerLine ParseLine(const QString& line) {
  AnswerLine parsed;
  parsed.correct = line.contains(quiz::kCorrectMarker);
  parsed.text = quiz::RemoveMarker(line, parsed.correct ? quiz::kCorrectMarker : quiz::kWrongMarker);
  return parsed;
}

// The text of a line as it can be stored: one line, and no marker in it
// that would change the tick when the file is read again.
QString StorableLineText(QString text) {
  // CR LF is replaced first so that one stored break becomes one blank, not two.
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // Removal repeats until nothing changes, because removing one marker can bring together the text
  // around it into another marker.
  for (QString before; before != text;) {
    before = text;
    text = quiz::RemoveMarker(quiz::RemoveMarker(text, quiz::kCorrectMarker), quiz::kWrongMarker);
  }
  return text;
}

// The correct marker is appended to a correct line. A non-empty typed line goes unmarked. Every
// other line gets the wrong marker.
QString StoredLine(const AnswerLine& line, quiz::AnswerKind kind) {
  if (line.correct) return line.text + quiz::kCorrectMarker;
  // A typed answer without a mark is simply not accepted; an empty line
  // keeps its mark so it is not lost as a trailing break.
  if (kind == quiz::AnswerKind::Typed && !line.text.isEmpty()) return line.text;
  return line.text + quiz::kWrongMarker;
}

// Field 1 for `wanted`: lines that read the same as before keep their
// stored form, so an edit of one line does not rewrite the others.
QString ComposeAnswers(const QString& stored, const Question& wanted) {
  // Old and wanted lines are paired by index and compared by meaning, so an old line's exact
  // stored form survives when it still parses equal. Wanted lines beyond the old count are
  // composed afresh. Old lines beyond the wanted count are dropped.
  const QStringList oldLines = quiz::SplitAnswerLines(stored);
  QStringList lines;
  for (size_t j = 0; j < wanted.lines.size(); ++j) {
    const AnswerLine& line = wanted.lines[j];
    if (qsizetype(j) < oldLines.size() && ParseLine(oldLines[qsizetype(j)]) == line)
      lines.append(oldLines[qsizetype(j)]);
    else
      lines.append(StoredLine(line, wanted.answerKind()));
  }
  return lines.join(QLatin1String("\r\n"));
}

// Test files break lines with CR LF, as kvarto-testbase writes them; the
// editor's text fields with LF.
QString ShownText(const QString& stored) { return quiz::TextWithLfBreaks(stored); }
// This is the inverse of ShownText. It is applied to question text on its way into a record.
QString StoredText(const QString& shown) { return quiz::TextWithCrLfBreaks(shown); }

// Cleaning brings a wanted question into the same LF form that QuestionAt gives, so SetQuestion
// compares like with like.
Question CleanQuestion(Question question) {
  question.text = ShownText(question.text);
  for (AnswerLine& line : question.lines) line.text = StorableLineText(line.text);
  return question;
}

// What an edit of a question did, for the undo step.
struct QuestionChange {
  // The undo label of the step.
  QString text;
  // A non-empty key lets Apply fold successive edits of the same field into one step; an empty key
  // always starts a new step.
  QString mergeKey;
};

QuestionChange DescribeChange(int i, const Question& before, const Question& after) {
  const bool textChanged = before.text != after.text;
  const bool kindChanged = before.kind != after.kind;
  const bool linesChanged = before.lines != after.lines;
  if (int(textChanged) + int(kindChanged) + int(linesChanged) > 1) return {QStringLiteral("изменение вопроса"), {}};
  if (textChanged) return {QStringLiteral("изменение текста вопроса"), QStringLiteral("text %1").arg(i)};
  if (kindChanged) return {QStringLiteral("изменение вида ответа"), {}};
  const size_t n = before.lines.size();
  // A change of exactly one line in count is taken as an add or a remove, whatever else the lines
  // did.
  if (after.lines.size() == n + 1) return {QStringLiteral("добавление строки ответа"), {}};
  if (after.lines.size() + 1 == n) return {QStringLiteral("удаление строки ответа"), {}};
  if (after.lines.size() == n) {
    std::vector<size_t> changed;
    for (size_t j = 0; j < n; ++j) {
      if (before.lines[j] != after.lines[j]) changed.push_back(j);
    }
    // A flipped tick never merges, even when the text changed with it.
    if (changed.size() == 1) {
      const size_t j = changed.front();
      if (before.lines[j].correct != after.lines[j].correct)
        return {before.lines[j].text == after.lines[j].text ? QStringLiteral("изменение отметки правильного ответа")
                                                            : QStringLiteral("изменение строки ответа"),
                {}};
      return {QStringLiteral("изменение строки ответа"), QStringLiteral("line %1 %2").arg(i).arg(j)};
    }
  }
  return {QStringLiteral("изменение строк ответа"), {}};
}

// Only the first character is upper-cased; the rest is kept.
QString Capitalised(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

// The settings fields of `from` put into `to`, and what `to` had into
// `from` when asked.
void SwapSettings(PacketRecord& a, PacketRecord& b, size_t fields) {
  // Each setting field is exchanged between the two records. Indices at or past `fields` are
  // skipped, so a narrow table is never indexed beyond its width.
  for (size_t f : quiz::kSettingFields) {
    if (f >= fields) continue;
    FieldValue first = a[f];
    a.Set(f, b[f]);
    b.Set(f, std::move(first));
  }
}

// This SHA-256 of the file's bytes, together with their size, is what ChangedOnDisk compares
// against.
QByteArray DigestOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

}  // namespace

// An enum value outside the four cases falls back to the title's field.
int SettingField(Setting setting) {
  switch (setting) {
    case Setting::Title:
      return int(quiz::kTitleField);
    case Setting::PassMark:
      return int(quiz::kPassMarkField);
    case Setting::Minutes:
      return int(quiz::kTimeLimitField);
    case Setting::QuestionCount:
      return int(quiz::kQuestionCountField);
  }
  return int(quiz::kTitleField);
}

// An enum value outside the four cases gets an empty name.
QString SettingName(Setting setting) {
  switch (setting) {
    case Setting::Title:
      return QStringLiteral("Название");
    case Setting::PassMark:
      return QStringLiteral("Проходной балл");
    case Setting::Minutes:
      return QStringLiteral("Время, мин");
    case Setting::QuestionCount:
      return QStringLiteral("Вопросов за прогон");
  }
  return {};
}

// Typed answers show every line. Options show only indices from 0 to kShownOptions - 1.
bool Question::IsShown(int line) const {
  return answerKind() != quiz::AnswerKind::Options || (line >= 0 && line < quiz::kShownOptions);
}

// Any kind other than Typed becomes the options kind text.
Question NewQuestion(quiz::AnswerKind kind) {
  Question question;
  question.kind = kind == quiz::AnswerKind::Typed ? quiz::kTypedKindText : quiz::kOptionsKindText;
  return question;
}

// The list is built once, on first call. Its first entry is XML in Windows-1251.
const std::vector<SaveFormat>& SaveFormats() {
  static const std::vector<SaveFormat> formats = {
      {PacketForm::Xml, PacketEncoding::Windows1251, QStringLiteral("XML в кодировке Windows-1251 (*.xml)"),
       QStringLiteral("xml")},
      {PacketForm::Xml, PacketEncoding::Utf8, QStringLiteral("XML в кодировке UTF-8 (*.xml)"), QStringLiteral("xml")},
      {PacketForm::Binary, PacketEncoding::Windows1251, QStringLiteral("Двоичный пакет (*.cds)"),
       QStringLiteral("cds")},
  };
  return formats;
}

// ---- opening ----

platform::Outcome<TestDocument> TestDocument::Open(const QString& path) {
  // Named as ReadDataPacketFile names it: the whole path.
  platform::Outcome<QByteArray> bytes = quiz::ReadPacketFileBytes(path, path);
  // Reading errors are passed on unchanged, and no document is made.
  if (!bytes) return platform::Failure(bytes.error());
  platform::Outcome<quiz::PacketAsRead> read = quiz::ReadDataPacketWithForm(*bytes, path);
  if (!read) return platform::Failure(read.error());
  TestDocument document;
  // Saved back in the form and encoding it was read in.
  document.form_ = read->form;
  document.encoding_ = read->encoding;
  // The path is made absolute so that SaveAs can tell whether it is writing over this document's
  // own file.
  document.path_ = QFileInfo(path).absoluteFilePath();
  // The size and digest are of the exact bytes read. ChangedOnDisk compares the file later against
  // them.
  document.diskSize_ = bytes->size();
  document.diskDigest_ = DigestOf(*bytes);
  document.packet_ = std::move(read->packet);
  // The saved copy equals the table, so modified() is false right after opening.
  document.saved_ = document.packet_;
  // The first history step is the opened table. It has no label and no question, and Undo stops at
  // it.
  document.history_.push_back({document.packet_, {}, -1, -1, {}});
  // The titles of the other tests in the folder are read here for the same-title remark.
  document.ReadFolderTitles();
  return document;
}

// A new test holds one options question with one correct and one wrong empty line. Its settings
// are a pass mark of 1, 10 minutes and 1 question a run. With no path it is named "Новый тест",
// and Save refuses it until SaveAs.
TestDocument TestDocument::New() {
  TestDocument document;
  DataPacket& packet = document.packet_;
  packet.fieldNames = quiz::TestFieldNames();
  PacketRecord record(quiz::kTestFieldCount);
  record.Set(quiz::kQuestionField, QString());
  record.Set(quiz::kAnswersField, QStringLiteral("%1\r\n%2").arg(quiz::kCorrectMarker, quiz::kWrongMarker));
  record.Set(quiz::kKindField, quiz::kOptionsKindText);
  record.Set(quiz::kPassMarkField, QStringLiteral("1"));
  record.Set(quiz::kTitleField, QStringLiteral("Новый тест"));
  record.Set(quiz::kTimeLimitField, QStringLiteral("10"));
  record.Set(quiz::kQuestionCountField, QStringLiteral("1"));
  packet.records.push_back(std::move(record));
  // The new table counts as saved, so an untouched new test is not modified.
  document.saved_ = packet;
  document.history_.push_back({packet, {}, -1, -1, {}});
  return document;
}

QString TestDocument::displayName() const {
  return path_.isEmpty() ? QStringLiteral("Новый тест") : QFileInfo(path_).fileName();
}

bool TestDocument::modified() const { return !SamePacket(packet_, saved_); }

// ---- settings ----

QString TestDocument::SettingText(Setting setting) const {
  // Settings live only in the first record. An empty table has none.
  if (packet_.records.empty()) return {};
  return TextOf(packet_.records.front(), SettingField(setting));
}

std::optional<int> TestDocument::SettingValue(Setting setting) const {
  // The title has no number. A NULL field gives nothing, and so can text that ParseDecimalInteger
  // does not accept.
  if (setting == Setting::Title || packet_.records.empty()) return std::nullopt;
  const FieldValue& value = packet_.records.front()[size_t(SettingField(setting))];
  return value ? quiz::ParseDecimalInteger(*value) : std::nullopt;
}

SettingLimits TestDocument::Limits(Setting setting) const {
  // The title's limits are 0 and 0. Pass mark and minutes run from 0, the question count from 1,
  // and all three up to INT_MAX. The count's help shows the test's current number of questions.
  constexpr int kMost = std::numeric_limits<int>::max();
  switch (setting) {
    case Setting::Title:
      return {0, 0, QStringLiteral("Название теста в списке тестов, из которого студент выбирает тест.")};
    case Setting::PassMark:
      // One above the count is kept as typed, with the checker's remark:
      // the teacher may be about to raise the count.
      return {0, kMost,
              QStringLiteral("Сколько правильных ответов нужно для зачёта; не больше числа вопросов за прогон, "
                             "иначе тест нельзя сдать; 0 — зачёт при любых ответах.")};
    case Setting::Minutes:
      return {0, kMost,
              QStringLiteral("Время на весь тест в минутах; когда оно выходит, тест кончается; 0 — без ограничения "
                             "времени.")};
    case Setting::QuestionCount:
      return {1, kMost,
              QStringLiteral("Сколько вопросов задаётся за один прогон, в случайном порядке; хотя бы один. Если их "
                             "больше, чем вопросов в тесте (%1), вопросы будут повторяться.")
                  .arg(questionCount())};
  }
  return {};
}

void TestDocument::SetSetting(Setting setting, const QString& text) {
  // The same text is skipped only when the header already has the field. Otherwise the edit goes
  // on, so that EnsureTestFields widens the table and the widening becomes a step.
  if (!packet_.records.empty() && SettingText(setting) == text && packet_.fieldNames.size() > SettingField(setting))
    return;
  DataPacket next = packet_;
  EnsureTestFields(next);
  // A table without records has nowhere to keep the settings: the first
  // question is made for them.
  if (next.records.empty()) {
    // The made record takes the options kind, so it is a valid question.
    next.records.push_back(EmptyRecord(next));
    next.records.back().Set(quiz::kKindField, quiz::kOptionsKindText);
  }
  next.records.front().Set(size_t(SettingField(setting)), text);
  // The labels are indexed by int(setting), so they follow the enum's order: Title, PassMark,
  // Minutes, QuestionCount.
  static const QString texts[] = {
      QStringLiteral("изменение названия теста"), QStringLiteral("изменение проходного балла"),
      QStringLiteral("изменение времени на тест"), QStringLiteral("изменение числа вопросов за прогон")};
  // The key "setting N" merges typing in one settings field into a single step.
  Apply(std::move(next), texts[int(setting)], -1, -1, QStringLiteral("setting %1").arg(int(setting)));
}

void TestDocument::SetSettingValue(Setting setting, int value) { SetSetting(setting, QString::number(value)); }

// ---- questions ----

Question TestDocument::QuestionAt(int i) const {
  // An index out of range yields an empty Question.
  Question question;
  if (i < 0 || i >= questionCount()) return question;
  const PacketRecord& record = packet_.records[size_t(i)];
  question.text = ShownText(TextOf(record, quiz::kQuestionField));
  question.kind = TextOf(record, quiz::kKindField);
  for (const QString& line : quiz::SplitAnswerLines(TextOf(record, quiz::kAnswersField)))
    question.lines.push_back(ParseLine(line));
  return question;
}

// An index out of range, or a wanted question that cleans to the current one, makes no change.
void TestDocument::SetQuestion(int i, const Question& wanted) {
  if (i < 0 || i >= questionCount()) return;
  const Question question = CleanQuestion(wanted);
  const Question before = QuestionAt(i);
  if (question == before) return;
  DataPacket next = packet_;
  EnsureTestFields(next);
  PacketRecord& record = next.records[size_t(i)];
  // Only the fields that differ are rewritten, so untouched fields keep their stored bytes.
  if (question.text != before.text) record.Set(quiz::kQuestionField, StoredText(question.text));
  if (question.kind != before.kind) record.Set(quiz::kKindField, question.kind);
  if (question.lines != before.lines)
    record.Set(quiz::kAnswersField, ComposeAnswers(TextOf(record, quiz::kAnswersField), question));
  const QuestionChange change = DescribeChange(i, before, question);
  Apply(std::move(next), change.text, i, i, change.mergeKey);
}

int TestDocument::InsertQuestion(int at, const Question& wanted) {
  // The position is clamped, so any `at` past the end appends.
  at = std::clamp(at, 0, questionCount());
  const Question question = CleanQuestion(wanted);
  DataPacket next = packet_;
  EnsureTestFields(next);
  PacketRecord record = EmptyRecord(next);
  record.Set(quiz::kQuestionField, StoredText(question.text));
  // With no old text to match, every line takes the StoredLine form.
  record.Set(quiz::kAnswersField, ComposeAnswers({}, question));
  record.Set(quiz::kKindField, question.kind);
  next.records.insert(next.records.begin() + at, std::move(record));
  // The settings stay in the first record.
  if (at == 0 && next.records.size() > 1) SwapSettings(next.records[0], next.records[1], quiz::kTestFieldCount);
  // questionCount() is read before Apply replaces the table, so it is the old count. Appending at
  // 3 into a 3-question test gives before 2 and after 3.
  Apply(std::move(next), QStringLiteral("добавление вопроса"), std::min(at, questionCount() - 1), at);
  return at;
}

int TestDocument::AddQuestion(const Question& question) { return InsertQuestion(questionCount(), question); }

int TestDocument::DuplicateQuestion(int i) {
  if (i < 0 || i >= questionCount()) return -1;
  DataPacket next = packet_;
  PacketRecord copy = next.records[size_t(i)];
  // The copy of the first question is not first: the settings stay put.
  if (i == 0) {
    // Clearing the settings in the copy keeps record 0 the only holder of them.
    for (size_t f : quiz::kSettingFields) {
      if (f < copy.size()) copy.Set(f, std::nullopt);
    }
  }
  next.records.insert(next.records.begin() + i + 1, std::move(copy));
  Apply(std::move(next), QStringLiteral("копирование вопроса"), i, i + 1);
  return i + 1;
}

bool TestDocument::RemoveQuestion(int i) {
  if (i < 0 || i >= questionCount() || !CanRemoveQuestion()) return false;
  DataPacket next = packet_;
  // Record 1 becomes first after the erase, so it is given the settings before record 0 goes.
  if (i == 0) SwapSettings(next.records[0], next.records[1], next.fieldNames.size());
  next.records.erase(next.records.begin() + i);
  // After is the last index left when the removed question was last. Removing i = 3 of 4 gives
  // min(3, 2) = 2.
  Apply(std::move(next), QStringLiteral("удаление вопроса"), i, std::min(i, questionCount() - 2));
  return true;
}

void TestDocument::MoveQuestion(int from, int to) {
  if (from < 0 || from >= questionCount() || to < 0 || to >= questionCount() || from == to) return;
  DataPacket next = packet_;
  std::vector<PacketRecord>& records = next.records;
  // The settings go with the first place, not with the question: take them
  // into the record that will be first before it moves.
  const int nextFirst = from == 0 ? 1 : (to == 0 ? from : 0);
  if (nextFirst != 0) SwapSettings(records[0], records[size_t(nextFirst)], next.fieldNames.size());
  PacketRecord moved = std::move(records[size_t(from)]);
  records.erase(records.begin() + from);
  records.insert(records.begin() + to, std::move(moved));
  Apply(std::move(next), QStringLiteral("перемещение вопроса"), from, to);
}

// ---- undo ----

void TestDocument::Apply(DataPacket next, const QString& text, int questionBefore, int questionAfter,
                         const QString& mergeKey) {
  // An edit that changes nothing makes no step and leaves typing open.
  if (SamePacket(next, packet_)) return;
  // Every redo step past the current one is discarded by a new edit.
  history_.resize(current_ + 1);
  // Merging needs open typing, a key equal to the current step's, and a step before it to compare
  // with.
  if (typingOpen_ && !mergeKey.isEmpty() && current_ > 0 && history_[current_].mergeKey == mergeKey) {
    // Typing that brings the field back as it was is no step at all.
    if (SamePacket(next, history_[current_ - 1].packet)) {
      history_.pop_back();
      --current_;
      packet_ = std::move(next);
      remarks_.reset();
      typingOpen_ = false;
      return;
    } else {
      // The merged step keeps its label and question numbers; only its table advances.
      history_[current_].packet = next;
    }
  } else {
    history_.push_back({next, text, questionBefore, questionAfter, mergeKey});
    qint64 cells = 0;
    for (const Step& step : history_) cells += CellsOf(step.packet);
    // The oldest steps are dropped while more than 1001 steps or more than the cell cap remain,
    // but two are always kept so one undo stays possible.
    while (history_.size() > 2 && (history_.size() > kMaxSteps + 1 || cells > kMaxHistoryCells)) {
      cells -= CellsOf(history_.front().packet);
      history_.erase(history_.begin());
    }
    current_ = history_.size() - 1;
  }
  // Any keyed edit opens typing. An edit without a key closes it, so the next keyed edit starts a
  // fresh step.
  typingOpen_ = !mergeKey.isEmpty();
  packet_ = std::move(next);
  // Every change of the table drops the cached remarks, so Remarks recomputes them.
  remarks_.reset();
}

bool TestDocument::CanUndo() const { return current_ > 0; }
bool TestDocument::CanRedo() const { return current_ + 1 < history_.size(); }
QString TestDocument::UndoText() const { return CanUndo() ? history_[current_].text : QString(); }
QString TestDocument::RedoText() const { return CanRedo() ? history_[current_ + 1].text : QString(); }

// Undo closes typing, so an edit after it never merges into the restored step. It returns the
// undone step's question, clamped to the last one. A step without a question, such as a setting,
// returns -1.
int TestDocument::Undo() {
  typingOpen_ = false;
  if (!CanUndo()) return -1;
  const int question = history_[current_].questionBefore;
  --current_;
  packet_ = history_[current_].packet;
  remarks_.reset();
  return std::min(question, questionCount() - 1);
}

// Redo mirrors Undo, using the redone step's question after.
int TestDocument::Redo() {
  typingOpen_ = false;
  if (!CanRedo()) return -1;
  ++current_;
  packet_ = history_[current_].packet;
  remarks_.reset();
  return std::min(history_[current_].questionAfter, questionCount() - 1);
}

void TestDocument::EndTyping() { typingOpen_ = false; }

// ---- checks ----

// The checker runs once for each state of the table, not once for each
// question the window asks about.
const std::vector<QStringList>& TestDocument::Remarks() const {
  // The cache has one slot more than the records. Slot 0 holds the test's remarks and slot i + 1
  // those of question i, so a remark on record -1 lands in slot 0.
  if (!remarks_) {
    remarks_.emplace(packet_.records.size() + 1);
    bool listed = true;
    for (const quiz::PacketRemark& remark : quiz::PacketRemarks(packet_)) {
      if (remark.record < questionCount()) (*remarks_)[size_t(remark.record + 1)].append(Capitalised(remark.text));
      // Any blocking remark, on any record, skips the same-title check.
      if (remark.blocking) listed = false;
    }
    // Only a test that is listed can be confused with another in the list.
    if (listed) {
      const QString sameTitle = quiz::SameTitleRemark(SettingText(Setting::Title), path_, folderTests_);
      if (!sameTitle.isEmpty()) remarks_->front().append(Capitalised(sameTitle));
    }
  }
  return *remarks_;
}

QStringList TestDocument::TestRemarks() const { return Remarks().front(); }

// An index out of range gives an empty list rather than touching the cache.
QStringList TestDocument::QuestionRemarks(int i) const {
  return i >= 0 && i < questionCount() ? Remarks()[size_t(i + 1)] : QStringList();
}

bool TestDocument::Runnable() const { return quiz::RunSettingsOf(packet_).ok(); }

// ---- trying ----

quiz::PresentedQuestion TestDocument::Preview(int i) const {
  // The preview is built from the stored texts with their CR LF breaks, the same record shape the
  // bench hands to PresentQuestion.
  if (i < 0 || i >= questionCount()) return {};
  const PacketRecord& record = packet_.records[size_t(i)];
  return quiz::PresentQuestion(
      i, quiz::TestRecord{TextOf(record, quiz::kQuestionField), TextOf(record, quiz::kAnswersField),
                          TextOf(record, quiz::kKindField)});
}

// Marking goes through the same presented question as Preview, so the answer is judged against
// what is shown.
quiz::AnswerMark TestDocument::Mark(int i, const QString& typed, const quiz::OptionTicks& ticks) const {
  return quiz::MarkAnswer(Preview(i), typed, ticks);
}

// ---- saving ----

QString TestDocument::SaveProblem(PacketForm form, PacketEncoding encoding) const {
  // An empty problem means the table can be written in this form and encoding.
  const QString problem = quiz::PacketWriteProblem(packet_, form, encoding);
  if (problem.isEmpty()) return {};
  return QStringLiteral("Тест нельзя сохранить в этом виде: %1").arg(problem);
}

// Save reuses the path, form and encoding the document was opened or last saved with.
platform::Outcome<> TestDocument::Save() {
  if (path_.isEmpty())
    return platform::Failure(QStringLiteral("У нового теста ещё нет файла: сохраните его командой «Сохранить как»."));
  return SaveAs(path_, form_, encoding_);
}

platform::Outcome<> TestDocument::SaveAs(const QString& path, PacketForm form, PacketEncoding encoding) {
  if (const QString problem = SaveProblem(form, encoding); !problem.isEmpty()) return platform::Failure(problem);
  const QString name = QFileInfo(path).fileName();
  const QByteArray bytes = quiz::WriteDataPacket(packet_, form, encoding);
  // What would not read back the same is never written over a good file.
  const platform::Outcome<DataPacket> made = quiz::ReadDataPacket(bytes, name);
  if (!made || !SamePacket(*made, packet_))
    return platform::Failure(
        QStringLiteral("Тест не сохранён: записанный файл не прочитался бы так, как тест показан в редакторе."));

  if (const platform::Outcome<> saved = quiz::SaveFileAtomically(path, bytes, write_); !saved)
    return platform::Failure(QStringLiteral("Тест не сохранён: %1.").arg(saved.error()));
  // The document's own file holds these bytes now, however they read back.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // When the save overwrites the document's own file, its size and digest are updated at once. A
  // later failed check then does not make ChangedOnDisk report the document's own write.
  if (absolute == path_) {
    diskSize_ = bytes.size();
    diskDigest_ = DigestOf(bytes);
  }

  // The file is read again from disk, so what is checked is what was really stored.
  const platform::Outcome<DataPacket> back = quiz::ReadDataPacketFile(path);
  if (!back) return platform::Failure(QStringLiteral("Тест записан, но файл не читается: %1").arg(back.error()));
  if (!SamePacket(*back, packet_))
    return platform::Failure(
        QStringLiteral("Тест записан, но файл «%1» читается не так, как тест показан в редакторе.").arg(name));
  // The path, form, encoding and saved copy move to the new file only once every check has passed.
  path_ = absolute;
  diskSize_ = bytes.size();
  diskDigest_ = DigestOf(bytes);
  form_ = form;
  encoding_ = encoding;
  saved_ = packet_;
  typingOpen_ = false;
  // The file may now be in another folder, so the titles for the same-title remark are read
  // afresh.
  ReadFolderTitles();
  return {};
}

void TestDocument::ReadFolderTitles() {
  // A test without a file gets an empty catalogue, so it never draws the same-title remark.
  folderTests_ = path_.isEmpty() ? quiz::TestCatalogue() : quiz::LoadCatalogue(QFileInfo(path_).path()).catalogue;
  remarks_.reset();
}

bool TestDocument::ChangedOnDisk() const {
  // A document without a file, or without a recorded digest, never counts as changed.
  if (path_.isEmpty() || diskDigest_.isEmpty()) return false;
  const QFileInfo file(path_);
  // A file that has vanished is not reported as changed.
  if (!file.exists()) return false;
  // A regular file of a different size is changed without reading it. Otherwise its bytes are read
  // and hashed, and a failed read counts as changed.
  if (file.isFile() && file.size() != diskSize_) return true;
  const platform::Outcome<QByteArray> now = quiz::ReadPacketFileBytes(path_, displayName());
  return !now || now->size() != diskSize_ || DigestOf(*now) != diskDigest_;
}

QString TestDocument::ChangedOnDiskQuestion() const {
  // The question names the file by displayName, its file name only.
  return QStringLiteral("Файл «%1» изменён на диске после открытия. Перезаписать?").arg(displayName());
}

}  // namespace editor
