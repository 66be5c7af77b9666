// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_shell.h"
#include "platform/test_hooks.h"
#include "platform/text/test_printers.h"
#include "platform/top_level_windows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Each test works in an empty folder of its own as the current folder, and
// leaves the real shell in place.
class InTempFolder : public ::testing::Test {
 protected:
  // Stops the test if the temporary folder could not be made or entered, and records the previous
  // current folder first so TearDown can always return to it.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_.path()));
  }
  // Runs before the fixture and its QTemporaryDir are destroyed, so the process leaves the folder
  // before it is deleted.
  void TearDown() override { QDir::setCurrent(previous_); }

  // The absolute path that ResolveProgram and the shell hook are expected to produce for a name in
  // the test folder; names may carry a subfolder, as "tools/probe" does.
  QString Path(const QString& name) const { return QDir(folder_.path()).absoluteFilePath(name); }

  // Makes parent folders first so nested names work. With no content the file is empty. Without
  // `executable` the file exists but has no owner execute bit, which is what the not-executable
  // test needs.
  void Put(const QString& name, const QByteArray& content = {}, bool executable = false) {
    QFileInfo info(Path(name));
    ASSERT_TRUE(QDir().mkpath(info.absolutePath()));
    QFile file(info.absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable) {
      ASSERT_TRUE(file.setPermissions(file.permissions() | QFile::ExeOwner));
    }
  }

  QTemporaryDir folder_;
  QString previous_;
};

// --- Which file a program name means --------------------------------------

struct ProgramCase {
  // The name handed to ResolveProgram; `present` lists files created before the call.
  const char* asked;
  std::vector<const char*> present;
  const char* started;  // relative to the current folder
};

class ProgramName : public InTempFolder, public ::testing::WithParamInterface<ProgramCase> {};

// Each listed file is created empty, so only the presence of a file steers the choice between the
// bare name and the name with its suffix.
TEST_P(ProgramName, ResolvesToTheFileThatWillBeStarted) {
  const ProgramCase& c = GetParam();
  for (const char* name : c.present) Put(QString::fromUtf8(name));
  EXPECT_EQ(ResolveProgram(QString::fromUtf8(c.asked)), Path(QString::fromUtf8(c.started)));
}

// Traces: "KvartoTests.Exe" with both files present gives the bare one, because the bare file
// exists; "probe.exe" with only that file gives it, because no bare file exists but the named one
// does; ".exe" is exactly the suffix, so it is kept; "setup.exe.txt" does not end in the suffix.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramName,
    ::testing::Values(ProgramCase{"KvartoTests.exe", {"KvartoTests"}, "KvartoTests"},
                      ProgramCase{"KvartoTests.exe", {}, "KvartoTests"},
                      ProgramCase{"KvartoTests.EXE", {"KvartoTests"}, "KvartoTests"},
                      ProgramCase{"KvartoTests.Exe", {"KvartoTests", "KvartoTests.Exe"}, "KvartoTests"},
                      ProgramCase{"probe.exe", {"probe.exe"}, "probe.exe"},
                      ProgramCase{"tools/probe.exe", {"tools/probe"}, "tools/probe"},
                      ProgramCase{"KvartoTests", {"KvartoTests"}, "KvartoTests"},
                      ProgramCase{"setup.exe.txt", {}, "setup.exe.txt"}, ProgramCase{".exe", {}, ".exe"}));

// --- The hook ----------------------------------------------------------------

using ShellCall = std::pair<ShellVerb, QString>;

struct HookCase {
  ShellVerb verb;
  const char* asked;
  const char* path;  // relative to the current folder
};

class ShellHookCalls : public InTempFolder, public ::testing::WithParamInterface<HookCase> {};

// The hook always answers false, so each call must fail, yet the hook must be reached exactly
// once. StartProgram passes the path with ".exe" dropped; OpenDocument passes the name unchanged,
// spaces and Cyrillic letters included.
TEST_P(ShellHookCalls, ReceiveTheVerbAndTheAbsolutePathAndAnswerForTheShell) {
  const HookCase& c = GetParam();
  std::vector<ShellCall> calls;
  ScopedShellHook shell([&calls](ShellVerb verb, const QString& path) {
    calls.emplace_back(verb, path);
    return false;
  });
  const QString asked = QString::fromUtf8(c.asked);
  const Outcome<> answer = c.verb == ShellVerb::StartProgram ? StartProgram(asked) : OpenDocument(asked);
  EXPECT_FALSE(answer.ok());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, c.verb);
  EXPECT_EQ(calls[0].second, Path(QString::fromUtf8(c.path)));
}

INSTANTIATE_TEST_SUITE_P(Table, ShellHookCalls,
                         ::testing::Values(HookCase{ShellVerb::StartProgram, "KvartoTests.exe", "KvartoTests"},
                                           HookCase{ShellVerb::OpenDocument, "DF14_Zad.htm", "DF14_Zad.htm"},
                                           HookCase{ShellVerb::OpenDocument, "МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm",
                                                    "МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm"}));

// Only the hook's answer decides: with a hook in place no file check runs, so missing files still
// count as started and opened.
TEST_F(InTempFolder, AHookThatSaysYesIsBelieved) {
  ScopedShellHook shell([](ShellVerb, const QString&) { return true; });
  EXPECT_TRUE(StartProgram(QStringLiteral("missing.exe")));
  EXPECT_TRUE(OpenDocument(QStringLiteral("missing.htm")));
}

// --- What a failure says --------------------------------------------------------

struct FailureCase {
  // Becomes the test's name through the name generator given to INSTANTIATE_TEST_SUITE_P.
  const char* name;
  ShellVerb verb;
  const char* asked;
  const char* present;  // a file put into the folder first, or nullptr
  const char* file;     // the name the message must show
  const char* why;      // and the words of the reason
};

class ShellFailure : public InTempFolder, public ::testing::WithParamInterface<FailureCase> {};

// The hook refuses every call, so the message depends only on whether the file is there. A missing
// file names its folder; a present one names its full path. Either way the folder appears in the
// text.
TEST_P(ShellFailure, SaysWhatDidNotStartOrOpenNamingTheFileAndWhy) {
  const FailureCase& c = GetParam();
  if (c.present) Put(QString::fromUtf8(c.present));
  ScopedShellHook shell([](ShellVerb, const QString&) { return false; });
  const QString asked = QString::fromUtf8(c.asked);
  const Outcome<> answer = c.verb == ShellVerb::StartProgram ? StartProgram(asked) : OpenDocument(asked);
  ASSERT_FALSE(answer.ok());
  EXPECT_TRUE(answer.error().contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.file))))
      << answer.error().toStdString();
  EXPECT_TRUE(answer.error().contains(QString::fromUtf8(c.why))) << answer.error().toStdString();
  // The folder looked in, so the teacher knows where the file belongs.
  EXPECT_TRUE(answer.error().contains(QDir::toNativeSeparators(folder_.path()))) << answer.error().toStdString();
}

// For example, ProgramThatDoesNotRun asks for "KvartoTests.exe". It resolves to the existing bare
// "KvartoTests", the hook refuses, and because the file exists the message gives the
// could-not-execute reason.
INSTANTIATE_TEST_SUITE_P(
    Table, ShellFailure,
    ::testing::Values(FailureCase{"ProgramMissing", ShellVerb::StartProgram, "KvartoTests.exe", nullptr, "KvartoTests",
                                  "нет файла KvartoTests"},
                      FailureCase{"ProgramThatDoesNotRun", ShellVerb::StartProgram, "KvartoTests.exe", "KvartoTests",
                                  "KvartoTests", "не удалось выполнить"},
                      FailureCase{"DocumentMissing", ShellVerb::OpenDocument, "DF14_Zad.htm", nullptr, "DF14_Zad.htm",
                                  "нет такого файла"},
                      FailureCase{"DocumentWithoutAViewer", ShellVerb::OpenDocument, "МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm",
                                  "МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm", "МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm",
                                  "не нашлось программы для просмотра"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A default-constructed Outcome is ok and carries an empty error.
TEST_F(InTempFolder, ASuccessSaysNothing) {
  ScopedShellHook shell([](ShellVerb, const QString&) { return true; });
  const Outcome<> started = StartProgram(QStringLiteral("KvartoTests.exe"));
  EXPECT_TRUE(started.ok());
  EXPECT_TRUE(started.error().isEmpty());
}

// --- The real shell ----------------------------------------------------------

TEST_F(InTempFolder, StartsAScriptAskedForByItsWindowsNameAndDoesNotWaitForIt) {
  // The script waits for a file the test writes after StartProgram returned:
  // had the call waited for the script, it would never have come back.
  Put(QStringLiteral("probe"),
      "#!/bin/sh\n"
      "while [ ! -e go ]; do sleep 0.05; done\n"
      "pwd > ran\n",
      true);
  // No hook is set, so the real shell is used. The call must return while the script is still
  // waiting for "go".
  ASSERT_TRUE(StartProgram(QStringLiteral("probe.exe")));
  Put(QStringLiteral("go"));
  // Polls for up to 10000 ms. Waiting for a non-empty file, not just an existing one, avoids
  // reading "ran" after the shell created it but before pwd wrote to it.
  ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo(Path(QStringLiteral("ran"))).size() > 0; }, 10000));
  QFile ran(Path(QStringLiteral("ran")));
  // Canonical forms are compared so that a temporary folder reached through a symlink still
  // matches what pwd printed.
  ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
  // The program runs in the current folder.
  EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(ran.readAll().trimmed())).canonicalFilePath(),
            QFileInfo(folder_.path()).canonicalFilePath());
}

// With the real shell, startDetached fails on a missing file. The message names the bare path,
// because ".exe" was dropped before starting.
TEST_F(InTempFolder, AMissingProgramIsNotStarted) {
  const Outcome<> started = StartProgram(QStringLiteral("KvartoTests.exe"));
  EXPECT_FALSE(started.ok());
  EXPECT_EQ(started.error(), NotStartedMessage(Path(QStringLiteral("KvartoTests"))));
}

// The file is written without the execute bit, so the real start fails even though the file
// exists.
TEST_F(InTempFolder, AFileThatMayNotBeExecutedIsNotStarted) {
  Put(QStringLiteral("KvartoTests"), "#!/bin/sh\ntouch ran\n");
  const Outcome<> started = StartProgram(QStringLiteral("KvartoTests.exe"));
  EXPECT_FALSE(started.ok());
  EXPECT_EQ(started.error(), NotStartedMessage(Path(QStringLiteral("KvartoTests"))));
}

// The isFile check fails first, so openUrl is never called and no viewer is launched.
TEST_F(InTempFolder, AMissingDocumentIsNotOpened) {
  const Outcome<> opened = OpenDocument(QStringLiteral("DF14_Zad.htm"));
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), NotOpenedMessage(Path(QStringLiteral("DF14_Zad.htm"))));
}

// The hook that SetShellHook returns is discarded. After the empty hook, the real shell fails on
// the missing file, and later tests are left with the real shell.
TEST_F(InTempFolder, AnEmptyHookGivesTheRealShellBack) {
  SetShellHook([](ShellVerb, const QString&) { return true; });
  SetShellHook({});
  EXPECT_FALSE(StartProgram(QStringLiteral("missing.exe")).ok());
}

// --- Top-level windows without a display server to ask -------------------------
// The offscreen platform lets no process see another's windows; this one's
// own are still found, so window tests run anywhere.

const QString kCaption = QStringLiteral(" Тесты по теме \"Анализ и эмпирический синтез цифровых фильтров\"");

struct CaptionCase {
  QString asked;
  bool found;
};

class OwnWindowCaption : public ::testing::TestWithParam<CaptionCase> {};

// Only the exact caption matches: losing the leading space, adding a trailing space, changing the
// letter case or asking for an empty caption all find nothing.
TEST_P(OwnWindowCaption, IsFoundOnlyWhenEqualToTheLetter) {
  QWidget shown;
  shown.setWindowTitle(kCaption);
  shown.show();
  EXPECT_EQ(TopLevelWindowExists(GetParam().asked), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Table, OwnWindowCaption,
                         ::testing::Values(CaptionCase{kCaption, true}, CaptionCase{kCaption.mid(1), false},
                                           CaptionCase{kCaption + QLatin1Char(' '), false},
                                           CaptionCase{kCaption.toUpper(), false}, CaptionCase{QString(), false}));

// The window is never shown, yet its caption must still be found.
TEST(OwnWindows, AWindowNeverShownIsFoundToo) {
  QWidget hidden;
  hidden.setWindowTitle(kCaption);
  EXPECT_TRUE(TopLevelWindowExists(kCaption));
}

// Destroying the window must remove it from the search.
TEST(OwnWindows, AWindowIsNoLongerFoundOnceDestroyed) {
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle(kCaption);
  window->show();
  window.reset();
  EXPECT_FALSE(TopLevelWindowExists(kCaption));
}

// Only the child carries the caption. The top-level parent has none, so nothing matches.
TEST(OwnWindows, AChildWidgetIsNoTopLevelWindow) {
  QWidget parent;
  auto* child = new QWidget(&parent);
  child->setWindowTitle(kCaption);
  parent.show();
  EXPECT_FALSE(TopLevelWindowExists(kCaption));
}

// While replaced, the finder answers by itself. Once emptied, the lookup falls back to this
// process's own windows, and none has the caption.
TEST(OwnWindows, AReplacedFinderAnswersUntilEmptied) {
  SetTopLevelWindowFinder([](const QString& caption) { return caption == kCaption; });
  EXPECT_TRUE(TopLevelWindowExists(kCaption));
  SetTopLevelWindowFinder({});
  EXPECT_FALSE(TopLevelWindowExists(kCaption));
}

}  // namespace
}  // namespace platform
