// SPDX-License-Identifier: GPL-3.0-or-later
// The help as it opens by itself after registration: whatever lies in the
// help file's place, the window is made at once and says what it cannot show.
#include "lab/shell/help_window.h"

#include "platform/text/test_finders.h"
#include "platform/text/test_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <sys/stat.h>

namespace lab {
namespace {

// The help file is read from the working folder, as in the kit.
class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    previous_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
  }
  void TearDown() override { QDir::setCurrent(previous_); }

  void Write(const QByteArray& bytes) {
    QFile file(QStringLiteral("prog14_1.rtf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  static QTextDocument* Shown(HelpWindow& help) {
    return platform::FindChild<QTextEdit>(&help, "RichEdit1")->document();
  }

  QTemporaryDir folder_;
  QString previous_;
};

TEST_F(HelpWindowTest, APipeInTheHelpFilesPlaceIsNamedNotWaitedFor) {
  ASSERT_EQ(::mkfifo("prog14_1.rtf", 0600), 0);
  HelpWindow help(nullptr);
  EXPECT_EQ(Shown(help)->toPlainText(),
            QStringLiteral(" >> Файл prog14_1.rtf не удалось прочитать: это не обычный файл (канал, устройство или "
                           "сокет) "));
}

TEST_F(HelpWindowTest, AParagraphOfOneHugeWordShowsItsBeginningAndSaysSo) {
  Write("{\\rtf1 " + QByteArray(2 * 1024 * 1024, 'x') + "}");
  HelpWindow help(nullptr);
  help.show();
  const QTextDocument* document = Shown(help);
  EXPECT_LE(document->characterCount(), 110000);
  EXPECT_TRUE(document->lastBlock().text().startsWith(QStringLiteral("… Справка показана не целиком")));
}

}  // namespace
}  // namespace lab
