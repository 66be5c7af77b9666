// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test file open in the teacher's editor: the whole packet as read, so what
// the editor does not show is saved back unchanged; its settings and
// questions as the editor shows them; the edits with undo and redo; the
// checker's remarks; the preview and marking as the test program does them;
// and an atomic save in the form the file came in. No widgets: the window
// only shows this and passes the teacher's edits to it.

#include "platform/text/outcome.h"
#include "quiz/base/data_packet.h"
#include "quiz/base/file_save.h"
#include "quiz/base/packet_writer.h"
#include "quiz/base/test_base.h"
#include "quiz/run/question.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace editor {

// The settings of a test, kept in the first record.
enum class Setting { Title, PassMark, Minutes, QuestionCount };
inline constexpr Setting kSettings[] = {Setting::Title, Setting::PassMark, Setting::Minutes, Setting::QuestionCount};

// The field of the first record that holds `setting` (4, 3, 5, 6).
int SettingField(Setting setting);
// "Название", "Проходной балл", "Время, мин", "Вопросов за прогон".
QString SettingName(Setting setting);

// The values the test program accepts for a number setting, and what the
// value means in a run, for the window to enforce and explain. The title has
// no limits (minimum = maximum = 0).
struct SettingLimits {
  int minimum = 0;
  int maximum = 0;
  QString meaning;
};

// One line of field 1: its text without the marker, and whether it carries
// the correct marker (a typed answer so marked is accepted; an option so
// marked is to be ticked).
struct AnswerLine {
  QString text;
  bool correct = false;
  friend bool operator==(const AnswerLine&, const AnswerLine&) = default;
};

// One question as the editor's form shows it.
struct Question {
  QString text;  // field 0, its CR LF line breaks shown as LF
  // Field 2 as stored: quiz::kTypedKindText, quiz::kOptionsKindText or any
  // other text, kept as it is (the test program marks such a question wrong).
  QString kind;
  std::vector<AnswerLine> lines;  // field 1, split by quiz::SplitAnswerLines

  quiz::AnswerKind answerKind() const { return quiz::KindOf(kind); }
  // Whether the student sees line `line`: options from the sixth on are not
  // shown; typed answers are never shown, but all of them count.
  bool IsShown(int line) const;
  friend bool operator==(const Question&, const Question&) = default;
};

// A new question of `kind` with empty text and no lines.
Question NewQuestion(quiz::AnswerKind kind = quiz::AnswerKind::Options);

// A form a test can be saved in, for the window's "save as" choices.
struct SaveFormat {
  quiz::PacketForm form;
  quiz::PacketEncoding encoding;
  QString name;    // "XML в кодировке Windows-1251 (*.xml)" and so on
  QString suffix;  // "xml" or "cds"
};
const std::vector<SaveFormat>& SaveFormats();

class TestDocument {
 public:
  // Any file the test program reads: XML or binary, Windows-1251 or UTF-8,
  // with or without a change log; the form and encoding are noted so Save
  // writes the file back in them (XML in UTF-16 or Latin-1 as XML in UTF-8,
  // which holds all of it). Fails with the reader's message.
  static platform::Outcome<TestDocument> Open(const QString& path);
  // A new test: the seven fields of a test, one options question with two
  // empty lines, the first correct, and settings that run ("Новый тест", one
  // question asked, pass mark 1, ten minutes). No path until it is saved;
  // XML in Windows-1251.
  static TestDocument New();

  // Empty for a new test not yet saved.
  const QString& path() const { return path_; }
  // The file's name, or "Новый тест".
  QString displayName() const;
  quiz::PacketForm form() const { return form_; }
  quiz::PacketEncoding encoding() const { return encoding_; }
  // Whether the records differ from those last opened or saved.
  bool modified() const;
  // The whole table as it would be saved now.
  const quiz::DataPacket& packet() const { return packet_; }

  // ---- settings ----
  // The setting as stored; empty when NULL or when the table lacks its field.
  QString SettingText(Setting setting) const;
  // A number setting that is a decimal integer; nothing otherwise (and for
  // the title).
  std::optional<int> SettingValue(Setting setting) const;
  // Depend on the current questions. A pass mark above the number of
  // questions asked is within the limits: it is kept as typed and remarked
  // on, whichever of the two was changed last.
  SettingLimits Limits(Setting setting) const;
  // Stores `text` as given (the checker's remarks say what will not run). A
  // table without records gets its first question to hold it, and a table
  // short of the seven fields the fields it lacks.
  void SetSetting(Setting setting, const QString& text);
  void SetSettingValue(Setting setting, int value);

  // ---- questions ----
  int questionCount() const { return int(packet_.records.size()); }
  Question QuestionAt(int i) const;
  // Changes question `i`; what stays the same keeps its stored form (an
  // answer line unchanged, the text unless it changed). A changed text is
  // stored with CR LF line breaks; the markers and line breaks typed into an
  // answer line are dropped (they would split it or change its tick).
  // Consecutive changes of the same one thing of a question (its text, one
  // line's text) make one undo step until EndTyping().
  void SetQuestion(int i, const Question& question);
  // Inserts before `at` (0..questionCount()); returns the new index.
  int InsertQuestion(int at, const Question& question);
  int AddQuestion(const Question& question);
  // A copy of `i` right after it; returns the copy's index.
  int DuplicateQuestion(int i);
  // Removes question `i`; the only question is kept (the settings live in
  // it), and false is returned.
  bool RemoveQuestion(int i);
  bool CanRemoveQuestion() const { return questionCount() > 1; }
  // Question `from` ends up at index `to`. The settings stay in the first
  // record whatever moves.
  void MoveQuestion(int from, int to);

  // ---- undo ----
  bool CanUndo() const;
  bool CanRedo() const;
  // What the step to undo / redo did, in Russian and in lower case:
  // "изменение текста вопроса"; empty when there is none.
  QString UndoText() const;
  QString RedoText() const;
  // Each returns the question the step touched (to select it), -1 for the
  // settings or when there was nothing to do.
  int Undo();
  int Redo();
  // The next edit starts a new undo step even if it continues the same
  // typing (the window calls it when a field loses focus).
  void EndTyping();

  // ---- checks: the remarks of kvarto-testbase check ----
  // About the test as a whole: its table and settings, and its title when
  // another test of its folder is listed under it (the folder as read when
  // the test was opened or last saved, or by ReadFolderTitles()).
  QStringList TestRemarks() const;
  // About question `i`.
  QStringList QuestionRemarks(int i) const;
  // Whether the test program would list and start this test.
  bool Runnable() const;
  // Reads again the titles of the other tests of the file's folder.
  void ReadFolderTitles();

  // ---- trying a question ----
  // Question `i` as the test program presents it.
  quiz::PresentedQuestion Preview(int i) const;
  // How the test program would mark this answer to question `i`.
  quiz::AnswerMark Mark(int i, const QString& typed, const quiz::OptionTicks& ticks) const;

  // ---- saving ----
  // Why the test cannot be saved in `form`/`encoding` exactly (Russian);
  // empty when it can.
  QString SaveProblem(quiz::PacketForm form, quiz::PacketEncoding encoding) const;
  // Into path() in form() and encoding(); a new test without a path fails.
  // What the form cannot hold is refused. The bytes are saved by
  // quiz::SaveFileAtomically, so a failure at any point leaves the old file
  // byte for byte; the file written is read back and must hold exactly the
  // records shown. Every failure is a Russian message, and the document
  // stays modified. Save() does not look at the file on the disk: ask
  // ChangedOnDisk() first.
  platform::Outcome<> Save();
  // The same into `path` in `form`/`encoding`, which become the document's.
  platform::Outcome<> SaveAs(const QString& path, quiz::PacketForm form, quiz::PacketEncoding encoding);
  // Whether the file at path() holds other bytes than those opened or last
  // saved: another teacher's save, a copy put in its place. A file that is
  // gone has nothing to lose and counts as unchanged; one that cannot be
  // read any more counts as changed.
  bool ChangedOnDisk() const;
  // "Файл «name» изменён на диске после открытия. Перезаписать?"
  QString ChangedOnDiskQuestion() const;
  // For tests: replaces write(2) in the saving of the temporary file.
  void SetWriteCallForTests(quiz::WriteCall write) { write_ = std::move(write); }

 private:
  struct Step {
    quiz::DataPacket packet;  // the records after the step
    QString text;
    // The question to select when the step is undone / redone.
    int questionBefore = -1;
    int questionAfter = -1;
    QString mergeKey;  // steps of the same key merge while typing goes on
  };

  TestDocument() = default;
  // The checker's remarks: [0] about the test, [i + 1] about question i.
  const std::vector<QStringList>& Remarks() const;
  void Apply(quiz::DataPacket next, const QString& text, int questionBefore, int questionAfter,
             const QString& mergeKey = {});

  quiz::DataPacket packet_;
  quiz::DataPacket saved_;
  QString path_;
  quiz::PacketForm form_ = quiz::PacketForm::Xml;
  quiz::PacketEncoding encoding_ = quiz::PacketEncoding::Windows1251;
  // history_[0] is the state opened; current_ indexes the state shown.
  std::vector<Step> history_;
  size_t current_ = 0;
  bool typingOpen_ = false;
  mutable std::optional<std::vector<QStringList>> remarks_;
  // The tests listed in the file's folder, this file's own entry included.
  quiz::TestCatalogue folderTests_;
  quiz::WriteCall write_;
  // What the file held when opened or last saved: its size and SHA-256.
  qint64 diskSize_ = -1;
  QByteArray diskDigest_;
};

}  // namespace editor
