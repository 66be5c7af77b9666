// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_window.h"

#include "editor/file_dialogs.h"
#include "editor/startup.h"
#include "platform/test_hooks.h"
#include "platform/text/test_printers.h"
#include "quiz/base/data_packet.h"
#include "quiz/base/packet_writer.h"
#include "quiz/base/shown_text.h"
#include "quiz/base/test_base.h"
#include "quiz/test_support/packets.h"
#include "quiz/test_support/runs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace editor {
namespace {

using ScopedSaveQuestionHook = platform::ScopedHook<SaveQuestionHook, &SetSaveQuestionHook>;
using ScopedOpenFileHook = platform::ScopedHook<FileChoiceHook, &SetOpenFileHook>;
using ScopedSaveTargetHook = platform::ScopedHook<SaveTargetHook, &SetSaveTargetHook>;

// The folder of shipped tests, named by the KVARTO_KIT_BASE macro. SetUp copies every file in it,
// and RefuseToDropChanges restores files from it.
const QString kKitBase = QString::fromUtf8(KVARTO_KIT_BASE);

// Types `text` into `widget` key by key, Cyrillic letters included.
void Type(QWidget* widget, const QString& text) {
  // Key_unknown is sent with the character as its text. The widget inserts that text, so any
  // letter, Cyrillic ones included, is typed without needing a key code of its own.
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Every test works on copies of the shipped tests in a folder of its own;
// the boxes are replaced: errors are collected, and a question about unsaved
// changes is answered with `answer` and counted.
class EditorWindowTest : public testing::Test {
 protected:
  // The copies go into home_, a temporary folder removed with the fixture, so saving never touches
  // the kit. shipped_ lists the copies in name order.
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    const QDir kit(kKitBase);
    for (const QString& name : kit.entryList(QDir::Files, QDir::Name)) {
      ASSERT_TRUE(QFile::copy(kit.filePath(name), home_.filePath(name))) << name.toStdString();
      shipped_ << home_.filePath(name);
    }
    // Several tests open shipped_[1] as a second file, so at least two shipped tests are needed.
    ASSERT_GE(shipped_.size(), 2);
  }

  // window_ is a QPointer and becomes null once the window is gone. Deleting null does nothing, so
  // a test may delete the window first.
  void TearDown() override { delete window_.data(); }

  TestEditorWindow& Start(const QStringList& files) {
    // StartKvartoTestEditor returns the window as a plainer type. The window is made active and
    // awaited so that keyboard shortcuts reach it.
    window_ = static_cast<TestEditorWindow*>(StartKvartoTestEditor(files));
    QApplication::setActiveWindow(window_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
    return *window_;
  }

  template <class T>
  T* Find(const char* name) {
    // Looks a child up by its object name. A missing child fails the test, and null is returned.
    T* child = window_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  QAction* SaveAction() { return Find<QAction>("SaveAction"); }

  // What a file reads back as, through the same reader as the test program.
  static quiz::DataPacket Read(const QString& path) {
    // Reads the file through the same reader the test program uses. A failed read fails the test
    // and gives an empty packet.
    platform::Outcome<quiz::DataPacket> packet = quiz::ReadDataPacketFile(path);
    EXPECT_TRUE(packet.ok()) << packet.error().toStdString();
    return packet ? *packet : quiz::DataPacket{};
  }

  QTemporaryDir home_;
  QStringList shipped_;
  QPointer<TestEditorWindow> window_;
  QStringList errors_;
  // Fields are built in declaration order, so errors_ exists before this hook that fills it. Error
  // boxes become collected messages.
  platform::ScopedErrorHook errorHook_{[this](QWidget*, const QString& message) { errors_ << message; }};
  // The answer every question about unsaved changes gets. It is Cancel unless a test sets another.
  SaveChoice answer_ = SaveChoice::Cancel;
  QStringList asked_;
  // Records the name of each document asked about, so tests can check that exactly one question
  // came, or none.
  ScopedSaveQuestionHook saveQuestion_{[this](QWidget*, const QString& name) {
    asked_ << name;
    return answer_;
  }};
};

TEST_F(EditorWindowTest, OpensAShippedTestAndListsEveryQuestion) {
  TestEditorWindow& window = Start({shipped_.first()});
  EXPECT_EQ(window.objectName(), QStringLiteral("TestEditor"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  const quiz::DataPacket packet = Read(shipped_.first());
  auto* list = Find<QAbstractItemView>("QuestionList");
  // The list has one row per record of the file.
  EXPECT_EQ(list->model()->rowCount(), int(packet.records.size()));
  // The first record holds the settings. Its fields 4, 3, 5 and 6 are compared with the title,
  // pass mark, minutes and count fields.
  EXPECT_EQ(Find<QLineEdit>("TitleEdit")->text(), *packet.records[0][4]);
  EXPECT_EQ(Find<QSpinBox>("PassMarkEdit")->value(), packet.records[0][3]->toInt());
  EXPECT_EQ(Find<QSpinBox>("MinutesEdit")->value(), packet.records[0][5]->toInt());
  EXPECT_EQ(Find<QSpinBox>("CountEdit")->value(), packet.records[0][6]->toInt());
  EXPECT_TRUE(window.windowTitle().startsWith(QFileInfo(shipped_.first()).fileName()))
      << window.windowTitle().toStdString();
  EXPECT_FALSE(window.isWindowModified());
  // The file's CR LF line breaks appear as plain LF in the text field.
  EXPECT_EQ(Find<QPlainTextEdit>("QuestionTextEdit")->toPlainText(),
            QString(*packet.records[0][0]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Every shipped test, whatever its form, is saved back to the records it held.
TEST_F(EditorWindowTest, EveryShippedTestSavesBackToTheSameRecords) {
  // Each shipped file in turn is opened, edited, undone and saved, then compared with what it held
  // before.
  for (const QString& file : shipped_) {
    SCOPED_TRACE(file.toStdString());
    const quiz::DataPacket before = Read(file);
    TestEditorWindow& window = Start({file});
    // A change and its undo leave the records as they were, but a step was made.
    auto* title = Find<QLineEdit>("TitleEdit");
    title->setFocus();
    // One typed letter, then Ctrl+Z sent to the window, leaves an undo step behind but the records
    // as read, so the save must write the same records back.
    QTest::keyClick(title, Qt::Key_X);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    SaveAction()->trigger();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(Read(file).records, before.records);
    // The window is deleted before the next Start, which sets window_ anew.
    delete window_.data();
  }
}

TEST_F(EditorWindowTest, EditsUndoRedoSaveAndReopen) {
  TestEditorWindow& window = Start({shipped_.first()});
  const quiz::DataPacket original = Read(shipped_.first());

  auto* count = Find<QSpinBox>("CountEdit");
  const int asked = count->value();
  count->setFocus();
  // One Down key lowers the count by exactly one and marks the window modified.
  QTest::keyClick(count, Qt::Key_Down);
  EXPECT_EQ(window.document().SettingValue(Setting::QuestionCount), asked - 1);
  EXPECT_TRUE(window.isWindowModified());

  // Question 1 is selected through the window's own method, not through the list.
  window.SelectQuestion(1);
  auto* text = Find<QPlainTextEdit>("QuestionTextEdit");
  text->setFocus();
  text->moveCursor(QTextCursor::End);
  // The document must already hold every keystroke, with the Return as a line break, before any
  // focus change.
  Type(text, QStringLiteral(" Ещё"));
  QTest::keyClick(text, Qt::Key_Return);
  Type(text, QStringLiteral("строка"));
  const QString edited = window.document().QuestionAt(1).text;
  EXPECT_TRUE(edited.endsWith(QStringLiteral(" Ещё\nстрока"))) << edited.toStdString();
  const QString originalText = QString(*original.records[1][0]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

  // The Edit menu names the step to undo; Ctrl+Z in the text field undoes the
  // test's step, all the typing at once.
  auto* undo = Find<QAction>("UndoAction");
  EXPECT_TRUE(undo->text().contains(window.document().UndoText())) << undo->text().toStdString();
  // Ctrl+Z pressed in the text field reaches the window's undo. All the typing goes back as one
  // step, both in the document and in the field.
  QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.document().QuestionAt(1).text, originalText);
  EXPECT_EQ(text->toPlainText(), originalText);
  // The second Ctrl+Z takes back the count change, the first edit, and with it the modified mark.
  QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(count->value(), asked);
  EXPECT_FALSE(window.isWindowModified());
  // Two Ctrl+Y redo both steps in order. The selection ends on question 1, the question the last
  // redo touched.
  QTest::keyClick(text, Qt::Key_Y, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(count->value(), asked - 1);
  EXPECT_EQ(window.document().QuestionAt(1).text, edited);
  EXPECT_EQ(window.currentQuestion(), 1);

  // Ctrl+S saves, as SaveAction does.
  EXPECT_TRUE(SaveAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_S)));
  // Ctrl+S sent to the window saves. There must be no error and no modified mark, and the file
  // must read back as the document's records.
  QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  EXPECT_FALSE(window.isWindowModified());
  const quiz::DataPacket saved = Read(shipped_.first());
  EXPECT_EQ(saved.records, window.document().packet().records);
  // Field 6 of the settings record holds the count as text.
  EXPECT_EQ(*saved.records[0][6], QString::number(asked - 1));
  // The file keeps the test program's CR LF line breaks.
  EXPECT_EQ(*saved.records[1][0], QString(edited).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));

  // Reopened, the window shows what was saved.
  delete window_.data();
  TestEditorWindow& again = Start({shipped_.first()});
  EXPECT_EQ(again.document().packet().records, saved.records);
  EXPECT_EQ(Find<QSpinBox>("CountEdit")->value(), asked - 1);
}

TEST_F(EditorWindowTest, SettingsKeepTheLimitsTheTestProgramApplies) {
  TestEditorWindow& window = Start({shipped_.first()});
  // For each spin box and its setting, the bounds must come from the document's Limits.
  for (const auto& [name, setting] :
       {std::pair{"PassMarkEdit", Setting::PassMark}, std::pair{"MinutesEdit", Setting::Minutes},
        std::pair{"CountEdit", Setting::QuestionCount}}) {
    SCOPED_TRACE(name);
    auto* edit = Find<QSpinBox>(name);
    const SettingLimits limits = window.document().Limits(setting);
    EXPECT_EQ(edit->minimum(), limits.minimum);
    // The spin box maximum is never below the minimum, even where the limits say otherwise.
    EXPECT_EQ(edit->maximum(), std::max(limits.minimum, limits.maximum));
    // Each spin box has a label named after it, with Edit replaced by Meaning: PassMarkEdit has
    // PassMarkMeaning.
    auto* meaning =
        window.findChild<QLabel*>(QString::fromLatin1(name).replace(QStringLiteral("Edit"), QStringLiteral("Meaning")));
    ASSERT_NE(meaning, nullptr);
    EXPECT_EQ(meaning->text(), limits.meaning);
    EXPECT_FALSE(meaning->text().isEmpty());
  }
}

// A pass mark typed above the number of questions asked is kept, with the
// test's remark, and stays when the count is raised to meet it.
TEST_F(EditorWindowTest, APassMarkAboveTheCountIsKeptAsTyped) {
  const QString path = home_.filePath(QStringLiteral("один.xml"));
  // A three-question test whose count is 1, as the remark below states, written in XML form.
  quiz::test_support::WriteFile(
      path, quiz::WriteDataPacket(quiz::test_support::MakeTest(QStringLiteral("Один"), 3, "1", "10", "1"),
                                  quiz::PacketForm::Xml));
  TestEditorWindow& window = Start({path});
  auto* passMark = Find<QSpinBox>("PassMarkEdit");
  auto* count = Find<QSpinBox>("CountEdit");
  auto* remarks = Find<QListWidget>("TestRemarks");
  const auto shown = [&] {
    QStringList texts;
    for (int i = 0; i < remarks->count(); ++i) texts << remarks->item(i)->text();
    return texts;
  };
  // The remark expected while the pass mark, 2, is above the count, 1.
  const QString remark = QStringLiteral("Проходной балл (2) больше числа вопросов (1); тест нельзя сдать.");

  passMark->setFocus();
  // Ctrl+A selects the field's text, the 2 replaces it, and Return commits it.
  QTest::keyClick(passMark, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(passMark, Qt::Key_2);
  QTest::keyClick(passMark, Qt::Key_Return);
  EXPECT_EQ(passMark->text(), QStringLiteral("2"));
  EXPECT_EQ(window.document().SettingValue(Setting::PassMark), 2);
  EXPECT_TRUE(shown().contains(remark)) << shown().join('|').toStdString();
  EXPECT_TRUE(window.isWindowModified());

  count->setFocus();
  // Neither setting is clamped to the other. Raising the count to 2 leaves the pass mark as typed
  // and only takes the remark away.
  QTest::keyClick(count, Qt::Key_Up);
  EXPECT_EQ(window.document().SettingValue(Setting::QuestionCount), 2);
  EXPECT_EQ(passMark->text(), QStringLiteral("2"));
  EXPECT_EQ(window.document().SettingValue(Setting::PassMark), 2);
  EXPECT_FALSE(shown().contains(remark)) << shown().join('|').toStdString();

  // The other order: the count lowered below the pass mark keeps both.
  QTest::keyClick(count, Qt::Key_Down);
  EXPECT_EQ(passMark->text(), QStringLiteral("2"));
  EXPECT_TRUE(shown().contains(remark)) << shown().join('|').toStdString();
}

// A setting the test program cannot read stands as written, with the
// test's remark, until the teacher picks a value.
TEST_F(EditorWindowTest, ASettingThatIsNoNumberStandsAsWrittenUntilChanged) {
  const QString path = home_.filePath(QStringLiteral("сломанный.xml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The count is written as letters, which the test program cannot read as a number.
  file.write(quiz::WriteDataPacket(quiz::test_support::MakeTest(QStringLiteral("Сломанный"), 3, "2", "10", "abc"),
                                   quiz::PacketForm::Xml));
  file.close();
  TestEditorWindow& window = Start({path});
  // Such a file still opens without an error.
  ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  auto* count = Find<QSpinBox>("CountEdit");
  auto* remarks = Find<QListWidget>("TestRemarks");
  // The spin box shows the stored text as it stands. The document counts the test as not runnable,
  // and its first remark heads the remarks list.
  EXPECT_EQ(count->text(), QStringLiteral("abc"));
  EXPECT_FALSE(window.document().Runnable());
  ASSERT_FALSE(window.document().TestRemarks().isEmpty());
  EXPECT_EQ(remarks->item(0)->text(), window.document().TestRemarks().first());
  // Opening the file alone marks nothing modified.
  EXPECT_FALSE(window.isWindowModified());

  count->setFocus();
  // One Up from an unreadable value lands on the least value, and the test becomes runnable and
  // modified.
  QTest::keyClick(count, Qt::Key_Up);
  const int least = window.document().Limits(Setting::QuestionCount).minimum;
  EXPECT_EQ(window.document().SettingValue(Setting::QuestionCount), least);
  EXPECT_EQ(count->text(), QString::number(least));
  EXPECT_EQ(count->minimum(), least);
  EXPECT_TRUE(window.document().Runnable());
  EXPECT_TRUE(window.isWindowModified());
}

// Each command that would drop the changes asks first; the answer decides.
struct DropCase {
  const char* name;
  SaveChoice answer;
  bool goesOn;      // whether the command goes on after the answer
  bool savedFirst;  // whether the changes reach the file
};

// Lets googletest print a case by its name.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class RefuseToDropChanges : public EditorWindowTest, public testing::WithParamInterface<DropCase> {};

// Each case runs New, Open and close in turn, each on a freshly copied file with one unsaved edit.
TEST_P(RefuseToDropChanges, OnNewOpenAndClose) {
  const DropCase& c = GetParam();
  answer_ = c.answer;
  // Open's file dialog answers with the second shipped test.
  ScopedOpenFileHook openHook([this](QWidget*, const QString&) { return shipped_[1]; });
  const QString file = shipped_.first();
  const quiz::DataPacket original = Read(file);
  enum Command { kNew, kOpen, kClose };
  for (Command command : {kNew, kOpen, kClose}) {
    SCOPED_TRACE(int(command));
    // The Save case writes to the file, so each command starts again from the kit's copy.
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(kKitBase + u'/' + QFileInfo(file).fileName(), file));
    // Questions asked during the previous command are forgotten.
    asked_.clear();
    TestEditorWindow& window = Start({file});
    Find<QLineEdit>("TitleEdit")->setFocus();
    // One typed letter makes the unsaved change that is asked about.
    Type(Find<QLineEdit>("TitleEdit"), QStringLiteral("!"));
    const QString changedTitle = window.document().SettingText(Setting::Title);

    bool done = false;
    switch (command) {
      case kNew:
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        // New went on when the document no longer has a path.
        done = window.document().path().isEmpty();
        break;
      case kOpen:
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        // Open went on when the second shipped test is the one loaded.
        done = window.document().path() == shipped_[1];
        break;
      case kClose:
        window.close();
        // Close went on when the window was deleted or hidden.
        done = window_.isNull() || !window.isVisible();
        break;
    }
    // Exactly one question is expected, naming the file.
    EXPECT_EQ(asked_, QStringList{QFileInfo(file).fileName()});
    EXPECT_EQ(done, c.goesOn);
    const quiz::DataPacket onDisk = Read(file);
    // The title on disk is the typed one only when the changes were saved first.
    EXPECT_EQ(*onDisk.records[0][4], c.savedFirst ? changedTitle : *original.records[0][4]);
    // After Cancel the edit and the modified mark survive.
    if (!c.goesOn) {
      EXPECT_EQ(window.document().SettingText(Setting::Title), changedTitle);
      EXPECT_TRUE(window.isWindowModified());
    }
    delete window_.data();
  }
}

// Cancel stops the command and writes nothing. Discard goes on without saving. Save writes first,
// then goes on.
INSTANTIATE_TEST_SUITE_P(Answers, RefuseToDropChanges,
                         testing::Values(DropCase{"Cancel", SaveChoice::Cancel, false, false},
                                         DropCase{"Discard", SaveChoice::Discard, true, false},
                                         DropCase{"Save", SaveChoice::Save, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// NewTest and OpenFile return true straight away, because MayDropChanges asks nothing while the
// document is unmodified.
TEST_F(EditorWindowTest, NothingIsAskedWithoutChanges) {
  TestEditorWindow& window = Start({shipped_.first()});
  EXPECT_TRUE(window.NewTest());
  EXPECT_TRUE(window.OpenFile(shipped_[1]));
  EXPECT_TRUE(asked_.isEmpty());
}

TEST_F(EditorWindowTest, PreviewMarksAsTheTestProgramWould) {
  TestEditorWindow& window = Start({shipped_.first()});
  auto* pages = Find<QTabWidget>("QuestionPages");
  auto* verdict = Find<QLabel>("PreviewVerdict");
  bool typedSeen = false;
  bool optionsSeen = false;
  // Walks the questions until one typed-answer question and one options question have each been
  // tried once.
  for (int i = 0; i < window.document().questionCount(); ++i) {
    const Question question = window.document().QuestionAt(i);
    window.SelectQuestion(i);
    // Page 1 is the preview. Edit5 is its answer field and Button3 its answer button, as the
    // clicks below use them.
    pages->setCurrentIndex(1);
    auto* answer = Find<QLineEdit>("Edit5");
    if (question.answerKind() == quiz::AnswerKind::Typed && !typedSeen) {
      typedSeen = true;
      SCOPED_TRACE("typed");
      // The answer typed is the text of the first line marked correct.
      const auto correct =
          std::find_if(question.lines.begin(), question.lines.end(), [](const AnswerLine& l) { return l.correct; });
      ASSERT_NE(correct, question.lines.end());
      EXPECT_TRUE(answer->isVisible());
      // Upper case and blanks make no difference to the test program.
      answer->setText(QStringLiteral("  ") + correct->text.toUpper() + QStringLiteral(" "));
      QTest::mouseClick(Find<QPushButton>("Button3"), Qt::LeftButton);
      EXPECT_TRUE(verdict->text().contains(QStringLiteral("верно"))) << verdict->text().toStdString();
      EXPECT_FALSE(verdict->text().contains(QStringLiteral("неверно")));
      answer->setText(QStringLiteral("заведомо не ответ"));
      // Return in the answer field marks the answer too.
      QTest::keyClick(answer, Qt::Key_Return);
      EXPECT_TRUE(verdict->text().contains(QStringLiteral("неверно"))) << verdict->text().toStdString();
    }
    if (question.answerKind() == quiz::AnswerKind::Options && !optionsSeen) {
      optionsSeen = true;
      SCOPED_TRACE("options");
      // Each shown option is ticked exactly when it is correct, up to kShownOptions of them. The
      // verdict then says what the test program would count.
      for (int line = 0; line < int(question.lines.size()) && line < quiz::kShownOptions; ++line) {
        auto* box = window.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(line + 1));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        box->setChecked(question.lines[size_t(line)].correct);
      }
      QTest::mouseClick(Find<QPushButton>("Button3"), Qt::LeftButton);
      EXPECT_TRUE(verdict->text().startsWith(QStringLiteral("Программа тестирования засчитала бы")))
          << verdict->text().toStdString();
      // Every option ticked is wrong where some option is not correct.
      for (int line = 0; line < int(question.lines.size()) && line < quiz::kShownOptions; ++line)
        window.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(line + 1))->setChecked(true);
      // With every option ticked the answer must be marked wrong. This relies on the question
      // having at least one option that is not correct.
      QTest::mouseClick(Find<QPushButton>("Button3"), Qt::LeftButton);
      EXPECT_TRUE(verdict->text().contains(QStringLiteral("неверно"))) << verdict->text().toStdString();
    }
  }
  // The first shipped test must hold both kinds of question.
  EXPECT_TRUE(typedSeen && optionsSeen);
}

TEST_F(EditorWindowTest, TheSixthOptionIsMarkedAsNotShown) {
  TestEditorWindow& window = Start({shipped_.first()});
  int options = -1;
  // Finds the first options question.
  for (int i = 0; i < window.document().questionCount() && options < 0; ++i)
    if (window.document().QuestionAt(i).answerKind() == quiz::AnswerKind::Options) options = i;
  ASSERT_GE(options, 0);
  window.SelectQuestion(options);
  auto* add = Find<QPushButton>("AddLineButton");
  auto* lines = Find<QTableWidget>("AnswerLines");
  while (lines->rowCount() < 6) QTest::mouseClick(add, Qt::LeftButton);
  // Column 2 tells whether a line is shown: "да" for the fifth line and "нет" for the sixth, as
  // IsShown(5) confirms.
  EXPECT_EQ(lines->item(4, 2)->text(), QStringLiteral("да"));
  EXPECT_EQ(lines->item(5, 2)->text(), QStringLiteral("нет"));
  EXPECT_FALSE(window.document().QuestionAt(options).IsShown(5));
}

TEST_F(EditorWindowTest, QuestionCommandsAndDelOnlyInTheList) {
  TestEditorWindow& window = Start({shipped_.first()});
  // The Del key is tried both in the text field and in the list; it must delete a character in one
  // and the question in the other.
  const int questions = window.document().questionCount();
  const QString second = window.document().QuestionAt(1).text;
  auto* text = Find<QPlainTextEdit>("QuestionTextEdit");
  auto* list = Find<QAbstractItemView>("QuestionList");
  window.SelectQuestion(1);

  // Del in the text field deletes a character, not the question.
  text->setFocus();
  text->moveCursor(QTextCursor::Start);
  // Del at the start of question 1's text removes only its first character; the question count
  // stays the same.
  QTest::keyClick(text, Qt::Key_Delete);
  EXPECT_EQ(window.document().questionCount(), questions);
  EXPECT_EQ(window.document().QuestionAt(1).text, second.mid(1));
  // Ctrl+Z gives the character back before the list is tried.
  QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);

  list->setFocus();
  // Del in the list deletes question 1. Ctrl+Z brings it back and selects it again, since it is
  // the question the undo touched.
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(window.document().questionCount(), questions - 1);
  EXPECT_EQ(list->model()->rowCount(), questions - 1);
  QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.document().QuestionAt(1).text, second);
  EXPECT_EQ(window.currentQuestion(), 1);

  // Duplicate puts the copy after question 1 and selects it at 2; Move Up then brings it to 1.
  QTest::mouseClick(Find<QPushButton>("DuplicateQuestionButton"), Qt::LeftButton);
  EXPECT_EQ(window.document().questionCount(), questions + 1);
  EXPECT_EQ(window.currentQuestion(), 2);
  EXPECT_EQ(window.document().QuestionAt(2), window.document().QuestionAt(1));
  QTest::mouseClick(Find<QPushButton>("MoveUpButton"), Qt::LeftButton);
  EXPECT_EQ(window.currentQuestion(), 1);
  list->setFocus();
  // Insert in the list adds an empty question after the selected one, at position 2.
  QTest::keyClick(list, Qt::Key_Insert);
  EXPECT_EQ(window.document().questionCount(), questions + 2);
  EXPECT_EQ(window.currentQuestion(), 2);
  EXPECT_TRUE(window.document().QuestionAt(2).text.isEmpty());
  EXPECT_EQ(list->model()->rowCount(), questions + 2);
}

// The buttons under the list do what the Edit menu's commands do and are
// offered exactly when those are: a button left enabled where its command is
// not would move or delete what may not be.
struct CommandsCase {
  const char* name;
  bool only;    // a new test, whose one question keeps the settings
  int current;  // from the end when negative
  // Whether each of the four commands should be enabled at that position.
  bool duplicate, remove, up, down;
};

class QuestionButtonsTest : public EditorWindowTest, public testing::WithParamInterface<CommandsCase> {};

TEST_P(QuestionButtonsTest, FollowTheCommands) {
  const CommandsCase& row = GetParam();
  TestEditorWindow& window = Start({shipped_.first()});
  if (row.only) {
    // New gives a test of one question, the one that keeps the settings.
    ASSERT_TRUE(window.NewTest());
    ASSERT_EQ(window.document().questionCount(), 1);
  }
  // A negative position counts from the end: -1 selects the last question.
  window.SelectQuestion(row.current < 0 ? window.document().questionCount() + row.current : row.current);
  const struct {
    const char* button;
    const char* action;
    bool enabled;
  } commands[] = {
      {"DuplicateQuestionButton", "Д&ублировать вопрос", row.duplicate},
      {"DeleteQuestionButton", "&Удалить вопрос", row.remove},
      {"MoveUpButton", "Переместить в&верх", row.up},
      {"MoveDownButton", "Переместить в&низ", row.down},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.button);
    QAction* action = nullptr;
    // The action is found by its menu text; unlike undo's and redo's, these four texts never
    // change.
    for (QAction* candidate : window.findChildren<QAction*>())
      if (candidate->text() == QString::fromUtf8(command.action)) action = candidate;
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->isEnabled(), command.enabled);
    // The button and the menu action must agree with each other and with the table.
    EXPECT_EQ(Find<QPushButton>(command.button)->isEnabled(), command.enabled);
  }
  // Adding a question is always possible.
  EXPECT_TRUE(Find<QPushButton>("AddQuestionButton")->isEnabled());
}

// The first question cannot move up and the last cannot move down. A test's only question can be
// duplicated but not deleted or moved.
INSTANTIATE_TEST_SUITE_P(Positions, QuestionButtonsTest,
                         testing::Values(CommandsCase{"First", false, 0, true, true, false, true},
                                         CommandsCase{"Middle", false, 1, true, true, true, true},
                                         CommandsCase{"Last", false, -1, true, true, true, false},
                                         CommandsCase{"OnlyQuestion", true, 0, true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorWindowTest, AnsweringThePreviewAgainClearsTheAnswerAndTheVerdict) {
  TestEditorWindow& window = Start({shipped_.first()});
  int typed = -1;
  for (int i = 0; i < window.document().questionCount() && typed < 0; ++i)
    if (window.document().QuestionAt(i).answerKind() == quiz::AnswerKind::Typed) typed = i;
  ASSERT_GE(typed, 0);
  window.SelectQuestion(typed);
  // Tab 1, the preview, must be current for its answer field to be visible.
  Find<QTabWidget>("QuestionPages")->setCurrentIndex(1);
  auto* answer = Find<QLineEdit>("Edit5");
  auto* verdict = Find<QLabel>("PreviewVerdict");
  answer->setText(QStringLiteral("заведомо не ответ"));
  // A wrong answer gives a verdict; the again button must then clear both the field and the
  // verdict.
  QTest::keyClick(answer, Qt::Key_Return);
  ASSERT_FALSE(verdict->text().isEmpty());
  QTest::mouseClick(Find<QPushButton>("PreviewAgainButton"), Qt::LeftButton);
  EXPECT_TRUE(verdict->text().isEmpty()) << verdict->text().toStdString();
  EXPECT_TRUE(answer->text().isEmpty());
  EXPECT_TRUE(answer->isVisible());
}

TEST_F(EditorWindowTest, RemarksShowLive) {
  TestEditorWindow& window = Start({shipped_.first()});
  auto* remarks = Find<QListWidget>("QuestionRemarks");
  auto* lines = Find<QTableWidget>("AnswerLines");
  // The first question starts without remarks.
  ASSERT_TRUE(window.document().QuestionRemarks(0).isEmpty());
  // No correct answer left: the checker says so beside the question and in the list.
  for (int row = 0; row < lines->rowCount(); ++row) lines->item(row, 0)->setCheckState(Qt::Unchecked);
  // With every line unchecked in column 0, no answer is correct. The remarks list beside the form
  // must show the document's remarks at once.
  const QStringList expected = window.document().QuestionRemarks(0);
  ASSERT_FALSE(expected.isEmpty());
  ASSERT_EQ(remarks->count(), expected.size());
  EXPECT_EQ(remarks->item(0)->text(), expected.first());
  auto* list = Find<QTableWidget>("QuestionList");
  // Column 4 of the question list shows how many remarks the question has.
  EXPECT_TRUE(list->item(0, 4)->text().contains(QString::number(expected.size())));
}

TEST_F(EditorWindowTest, UnreadableFileAndFailedWriteLoseNothing) {
  TestEditorWindow& window = Start({shipped_.first()});
  // One typed letter makes an unsaved change that must survive both failures.
  Type(Find<QLineEdit>("TitleEdit"), QStringLiteral("?"));
  const quiz::DataPacket shown = window.document().packet();

  const QString junk = home_.filePath(QStringLiteral("не тест.xml"));
  QFile file(junk);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("это не пакет данных");
  file.close();
  // Discard lets OpenFile past the question, so any failure comes from the read itself.
  answer_ = SaveChoice::Discard;
  // The open fails with one error naming the file. The shown test, its records and its path all
  // stay.
  EXPECT_FALSE(window.OpenFile(junk));
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_.first().contains(QStringLiteral("не тест.xml"))) << errors_.first().toStdString();
  EXPECT_EQ(window.document().packet().records, shown.records);
  EXPECT_EQ(window.document().path(), shipped_.first());

  // A folder that is not there: the write fails with a message, the test
  // stays shown and unsaved, the old file stays as it was.
  errors_.clear();
  // Save As is pointed into a folder that does not exist, using the preselected format.
  ScopedSaveTargetHook target([this](QWidget*, const QString&, const QStringList&, int format) {
    return SaveTarget{home_.filePath(QStringLiteral("нет такой папки/тест.xml")), format};
  });
  EXPECT_FALSE(window.SaveTestAs());
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(window.isWindowModified());
  EXPECT_EQ(window.document().path(), shipped_.first());
  EXPECT_EQ(window.document().packet().records, shown.records);
}

// The file changed on the disk after it was opened: the teacher is asked
// before it is overwritten, and may save elsewhere or leave both alone.
struct OverwriteCase {
  const char* name;
  std::vector<bool> answers;  // to "Перезаписать?", then to "Сохранить тест в другой файл?"
  bool overwritten;
  bool savedElsewhere;
};
void PrintTo(const OverwriteCase& c, std::ostream* os) { *os << c.name; }

class ChangedOnDiskBeforeSave : public EditorWindowTest, public testing::WithParamInterface<OverwriteCase> {};

TEST_P(ChangedOnDiskBeforeSave, AsksAndDoesWhatTheTeacherChose) {
  const QString path = shipped_.first();
  TestEditorWindow& window = Start({path});
  Type(Find<QLineEdit>("TitleEdit"), QStringLiteral("!"));
  // Another test is written over the file after it was opened, so the document finds the file
  // changed on disk.
  const QByteArray theirs = quiz::WriteDataPacket(quiz::test_support::MakeTest("Чужой"), quiz::PacketForm::Xml);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(theirs);
  }
  QStringList questions;
  size_t answered = 0;
  // Answers the questions in order from the case's list; any question beyond the list gets no.
  platform::ScopedConfirmHook confirm([&](QWidget*, const QString& question) {
    questions << question;
    return answered < GetParam().answers.size() && GetParam().answers[answered++];
  });
  const QString elsewhere = home_.filePath(QStringLiteral("другой.xml"));
  // Saving elsewhere goes to a second file in home_.
  ScopedSaveTargetHook target([&](QWidget*, const QString&, const QStringList&, int format) {
    return SaveTarget{elsewhere, format};
  });
  const bool saved = window.SaveTest();

  ASSERT_GE(questions.size(), 1);
  // The first question names the file and asks whether to overwrite it.
  EXPECT_EQ(questions[0],
            QStringLiteral("Файл «%1» изменён на диске после открытия. Перезаписать?").arg(QFileInfo(path).fileName()));
  // The Overwrite case asks once; the other cases ask twice.
  EXPECT_EQ(questions.size(), GetParam().answers.size());
  if (questions.size() > 1) {
    EXPECT_EQ(questions[1], QStringLiteral("Сохранить тест в другой файл?"));
  }
  EXPECT_EQ(saved, GetParam().overwritten || GetParam().savedElsewhere);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // When overwritten, the file holds the document; otherwise it keeps the other test byte for
  // byte.
  if (GetParam().overwritten) {
    EXPECT_EQ(Read(path).records, window.document().packet().records);
  } else {
    EXPECT_EQ(file.readAll(), theirs);
  }
  EXPECT_EQ(QFile::exists(elsewhere), GetParam().savedElsewhere);
  if (GetParam().savedElsewhere) {
    EXPECT_EQ(Read(elsewhere).records, window.document().packet().records);
  }
  // A successful save clears the modified mark; otherwise the mark stays.
  EXPECT_EQ(window.isWindowModified(), !saved);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Yes overwrites. No then yes saves elsewhere. Two noes save nothing, and SaveTest returns false.
INSTANTIATE_TEST_SUITE_P(Answers, ChangedOnDiskBeforeSave,
                         testing::Values(OverwriteCase{"Overwrite", {true}, true, false},
                                         OverwriteCase{"SaveElsewhere", {false, true}, false, true},
                                         OverwriteCase{"Cancel", {false, false}, false, false}),
                         [](const testing::TestParamInfo<OverwriteCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(EditorWindowTest, AFileUnchangedOnDiskIsSavedWithoutAQuestion) {
  TestEditorWindow& window = Start({shipped_.first()});
  Type(Find<QLineEdit>("TitleEdit"), QStringLiteral("!"));
  QStringList questions;
  platform::ScopedConfirmHook confirm([&](QWidget*, const QString& question) {
    questions << question;
    return false;
  });
  // The second save, after a further edit, must not ask either: the editor's own write does not
  // count as a change on disk.
  EXPECT_TRUE(window.SaveTest());
  Type(Find<QLineEdit>("TitleEdit"), QStringLiteral("?"));
  EXPECT_TRUE(window.SaveTest());
  EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
  EXPECT_EQ(Read(shipped_.first()).records, window.document().packet().records);
}

// A text the file's form cannot hold is not written over the file: the
// teacher is told why and offered another form, which keeps it.
TEST_F(EditorWindowTest, AFormThatCannotHoldTheTestOffersAnother) {
  // The first shipped file with .cds in its name, the binary form.
  const QString binary = shipped_.filter(QStringLiteral(".cds")).value(0);
  ASSERT_FALSE(binary.isEmpty());
  // The file's bytes before the save, compared afterwards to show that nothing was written over
  // it.
  const QByteArray before = [&] {
    QFile file(binary);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  TestEditorWindow& window = Start({binary});
  // A binary packet ends a string at NUL.
  Find<QPlainTextEdit>("QuestionTextEdit")->setPlainText(QStringLiteral("до") + QChar(0) + QStringLiteral("после"));
  ASSERT_TRUE(window.document().QuestionAt(0).text.contains(QChar(0)));
  QStringList offered;
  int xml = -1;
  // Records the offered format names and picks the XML one, for a copy in home_.
  ScopedSaveTargetHook target([&](QWidget*, const QString&, const QStringList& formats, int) {
    offered = formats;
    for (int i = 0; i < int(SaveFormats().size()); ++i)
      if (SaveFormats()[size_t(i)].form == quiz::PacketForm::Xml) xml = i;
    return SaveTarget{home_.filePath(QStringLiteral("копия.xml")), xml};
  });
  // Save finds that the present form cannot hold NUL, shows one error and falls through to Save
  // As.
  SaveAction()->trigger();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_.first().contains(QStringLiteral("NUL"))) << errors_.first().toStdString();
  EXPECT_FALSE(offered.isEmpty());
  QFile file(binary);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  // The document moves to the copy's absolute path. The copy reads back as its records, and
  // nothing is left unsaved.
  EXPECT_EQ(window.document().path(), QFileInfo(home_.filePath(QStringLiteral("копия.xml"))).absoluteFilePath());
  EXPECT_EQ(Read(window.document().path()).records, window.document().packet().records);
  EXPECT_FALSE(window.isWindowModified());
}

// Saved in the other form beside its file, the test would be listed twice
// under its title: the test's remarks say so as soon as it is saved.
TEST_F(EditorWindowTest, ACopyBesideTheFileIsRemarkedOnAfterSaveAs) {
  TestEditorWindow& window = Start({shipped_.first()});
  const QString title = window.document().SettingText(Setting::Title);
  auto* remarks = Find<QListWidget>("TestRemarks");
  const auto shown = [&] {
    QStringList texts;
    for (int i = 0; i < remarks->count(); ++i) texts << remarks->item(i)->text();
    return texts.join('|');
  };
  EXPECT_FALSE(shown().contains(QStringLiteral("То же название"))) << shown().toStdString();
  // Save As picks the binary form and writes a copy beside the original, under the same title.
  ScopedSaveTargetHook target([&](QWidget*, const QString&, const QStringList&, int format) {
    for (int i = 0; i < int(SaveFormats().size()); ++i)
      if (SaveFormats()[size_t(i)].form == quiz::PacketForm::Binary) format = i;
    return SaveTarget{home_.filePath(QStringLiteral("копия.cds")), format};
  });
  // Ctrl+Shift+S is the Save As shortcut.
  QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  ASSERT_EQ(QFileInfo(window.document().path()).fileName(), QStringLiteral("копия.cds"));
  // The remark quotes the trimmed title through QuotedPart and names the original file.
  EXPECT_TRUE(shown().contains(QStringLiteral("То же название «%1» у теста в файле «%2»")
                                   .arg(quiz::QuotedPart(title.trimmed()), QFileInfo(shipped_.first()).fileName())))
      << shown().toStdString();
}

TEST_F(EditorWindowTest, ANewTestIsSavedWhereTheTeacherChooses) {
  // Started with no files, the editor holds a new test that has no path.
  TestEditorWindow& window = Start({});
  EXPECT_TRUE(window.document().path().isEmpty());
  Type(Find<QLineEdit>("TitleEdit"), QStringLiteral("Мой тест"));
  QString offered;
  // Records the suggested path and returns a target given without a suffix.
  ScopedSaveTargetHook target([&](QWidget*, const QString& suggested, const QStringList& formats, int format) {
    offered = suggested;
    EXPECT_FALSE(formats.isEmpty());
    return SaveTarget{home_.filePath(QStringLiteral("новый")), format};
  });
  SaveAction()->trigger();
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  EXPECT_FALSE(offered.isEmpty());
  ASSERT_FALSE(window.document().path().isEmpty());
  // The chosen format's suffix is appended after a dot.
  EXPECT_TRUE(window.document().path().startsWith(home_.filePath(QStringLiteral("новый."))));
  EXPECT_EQ(Read(window.document().path()).records, window.document().packet().records);
  // The window title now begins with the new file's name.
  EXPECT_TRUE(window.windowTitle().startsWith(QFileInfo(window.document().path()).fileName()));
}

// A megabyte without blanks in a question, a long answer line and a
// megabyte of letters as the pass mark would take Qt minutes to lay out: the
// editor shows their beginnings, read-only, and saving keeps them whole.
TEST_F(EditorWindowTest, OverLongTextsShowTheirBeginningReadOnlyAndAreSavedWhole) {
  const QString word(1024 * 1024, u'x');
  const QString line(3000, u'y');
  const QString passMark(1024 * 1024, u'z');
  const QString path = home_.filePath(QStringLiteral("длинный.xml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(quiz::WriteDataPacket(
      quiz::test_support::TestPacket(QStringLiteral("Длинный"), {quiz::test_support::TypedRecord(word, line)},
                                     {passMark, QStringLiteral("10"), QStringLiteral("1")}),
      quiz::PacketForm::Xml));
  file.close();
  const quiz::DataPacket before = Read(path);
  TestEditorWindow& window = Start({path});
  ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();

  // Upper bounds for what is shown: the shown beginning, plus one character for every
  // kLongestUnbrokenRun characters of it, plus 64 to spare.
  const qsizetype mostQuestion = quiz::kMostShownQuestion + quiz::kMostShownQuestion / quiz::kLongestUnbrokenRun + 64;
  const qsizetype mostLine = quiz::kMostShownLine + quiz::kMostShownLine / quiz::kLongestUnbrokenRun + 64;
  auto* text = Find<QPlainTextEdit>("QuestionTextEdit");
  // The question text and the answer line are read-only, and each shows no more than its bound.
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_LE(text->toPlainText().size(), mostQuestion);
  auto* lines = Find<QTableWidget>("AnswerLines");
  ASSERT_EQ(lines->rowCount(), 1);
  EXPECT_FALSE(lines->item(0, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_LE(lines->item(0, 1)->text().size(), mostLine);
  // The question list's column 1 also shows only the beginning of the line.
  EXPECT_LE(Find<QTableWidget>("QuestionList")->item(0, 1)->text().size(), mostLine);
  EXPECT_LE(Find<QSpinBox>("PassMarkEdit")->text().size(), quiz::kLongestQuoted + 1);
  // A remark on the question says that its text is longer than what is shown.
  EXPECT_TRUE(window.document().QuestionRemarks(0).join(u'\n').contains(QStringLiteral("текст вопроса длиннее"),
                                                                        Qt::CaseInsensitive));
  EXPECT_FALSE(window.isWindowModified());

  // Typing into the shown beginnings changes nothing.
  text->setFocus();
  QTest::keyClick(text, Qt::Key_A);
  EXPECT_FALSE(window.isWindowModified());

  auto* title = Find<QLineEdit>("TitleEdit");
  title->setFocus();
  // A title edit makes the save write the whole file anew.
  QTest::keyClick(title, Qt::Key_X);
  SaveAction()->trigger();
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  const quiz::DataPacket after = Read(path);
  ASSERT_EQ(after.records.size(), before.records.size());
  // The settings record's fields 0, 1 and 3 come back exactly as read, long texts included.
  EXPECT_EQ(after.records[0][0], before.records[0][0]);
  EXPECT_EQ(after.records[0][1], before.records[0][1]);
  EXPECT_EQ(after.records[0][3], before.records[0][3]);
}

}  // namespace
}  // namespace editor
