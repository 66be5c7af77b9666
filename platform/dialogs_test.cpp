// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs.h"

#include "platform/test_hooks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace platform {
namespace {

// What the error box showed, read from inside its modal loop.
struct SeenBox {
  bool found = false;
  QRect frame;
  QRect button;  // in the box's coordinates
  bool buttonVisible = false;
  QString heading;
  QString listed;
};

// A 10 ms timer fires inside the modal loop that ShowError starts. The first time an active modal
// QDialog appears, the timer records what the box shows and closes it with done(0), so ShowError
// returns. A modal dialog with another object name, such as a plain QMessageBox, is closed too,
// but found stays false.
SeenBox ShowAndLook(const QString& message) {
  SeenBox seen;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    // Stopping first makes the lambda act on a single box only.
    watch.stop();
    if (box->objectName() == QStringLiteral("ErrorBox")) {
      seen.found = true;
      seen.frame = box->frameGeometry();
      const auto* buttons = box->findChild<QDialogButtonBox*>();
      const QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
      if (ok) {
        // mapTo gives the button's top-left in the box's own coordinates, so it can be checked
        // against a rectangle at the origin with the frame's size.
        seen.button = QRect(ok->mapTo(box, QPoint(0, 0)), ok->size());
        seen.buttonVisible = ok->isVisible();
      }
      // A hidden heading leaves the field empty, which is what the cases with an empty heading
      // expect.
      if (const auto* heading = box->findChild<QLabel*>(QStringLiteral("ErrorHeading"));
          heading && heading->isVisible())
        seen.heading = heading->text();
      if (const auto* text = box->findChild<QPlainTextEdit*>(QStringLiteral("ErrorText")))
        seen.listed = text->toPlainText();
    }
    box->done(0);
  });
  watch.start();
  ShowError(nullptr, message);
  return seen;
}

struct LongMessageCase {
  const char* name;
  std::function<QString()> message;
  const char* heading;
  qsizetype listedLines;
};

class LongErrorBox : public testing::TestWithParam<LongMessageCase> {};

// A long message scrolls inside a box that fits the screen, its OK button
// inside the box and on the screen.
TEST_P(LongErrorBox, FitsTheScreenWithItsButtonVisible) {
  const SeenBox seen = ShowAndLook(GetParam().message());
  ASSERT_TRUE(seen.found);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(seen.frame.height(), std::min(area.height(), 1024));
  EXPECT_LE(seen.frame.width(), area.width());
  EXPECT_TRUE(seen.buttonVisible);
  EXPECT_TRUE(QRect(QPoint(0, 0), seen.frame.size()).contains(seen.button)) << seen.button.y();
  EXPECT_EQ(seen.heading, QString::fromUtf8(GetParam().heading));
  // Lines are counted as newlines plus one. For TwoHundredFiles the first line becomes the heading
  // and 200 lines are listed. A one-megabyte word is a single line, so it gets no heading and is
  // listed as one line.
  EXPECT_EQ(seen.listed.count(QLatin1Char('\n')) + 1, GetParam().listedLines);
  // Every listed line is bounded, so the area lays out in good time.
  for (const QString& line : seen.listed.split(QLatin1Char('\n'))) EXPECT_LE(line.size(), 1001);
}

QString ManyUnreadableFiles() {
  QStringList lines{QStringLiteral("Эти файлы не попали в список тестов:")};
  for (int i = 1; i <= 200; ++i) lines << QStringLiteral("Файл «%1.xml»: файл не читается (ошибка системы 5).").arg(i);
  return lines.join(QLatin1Char('\n'));
}

// The cases are a long list with a heading, one huge line alone, and a short heading over one huge
// line. The name field becomes each case's test name.
INSTANTIATE_TEST_SUITE_P(
    Messages, LongErrorBox,
    testing::Values(LongMessageCase{"TwoHundredFiles", ManyUnreadableFiles,
                                    "Эти файлы не попали в список тестов:", 200},
                    LongMessageCase{"OneMegabyteWord", [] { return QString(1024 * 1024, u'x'); }, "", 1},
                    LongMessageCase{"HeadingAndAMegabyteWord",
                                    [] { return QStringLiteral("Тест нельзя начать:\n") + QString(1024 * 1024, u'x'); },
                                    "Тест нельзя начать:", 1}),
    [](const testing::TestParamInfo<LongMessageCase>& info) { return std::string(info.param.name); });

// The hook still takes every message, long ones too.
TEST(ErrorHook, TakesLongMessagesToo) {
  QString taken;
  {
    // The hook holds only while this scope lasts, so the comparison below runs with it already
    // replaced.
    const ScopedErrorHook hook([&](QWidget*, const QString& message) { taken = message; });
    ShowError(nullptr, ManyUnreadableFiles());
  }
  // The hook gets the whole message, not split into lines or cut short.
  EXPECT_EQ(taken, ManyUnreadableFiles());
}

}  // namespace
}  // namespace platform
