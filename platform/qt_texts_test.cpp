// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_texts.h"

#include "platform/dialogs.h"
#include "platform/test_menus.h"
#include "platform/text/test_printers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The test binary's main installs the translation as the programs' mains do;
// these cases check what Qt shows with it.

namespace platform {
namespace {

bool IsRussian(const QString& text) {
  return text.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))) &&
         !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

void ExpectRussian(const QStringList& texts, const QString& first) {
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(texts.front(), first);
  for (const QString& text : texts) EXPECT_TRUE(IsRussian(text)) << text.toStdString();
}

// The texts of the menu a right click on `target` (the widget itself or its
// viewport) pops up, with the widget shown.
QStringList TextsOfContextMenu(QWidget& widget, QWidget* target = nullptr) {
  widget.show();
  return ContextMenuTexts(target ? target : &widget);
}

TEST(RussianQtTexts, TheLineEditMenu) {
  QLineEdit edit(QStringLiteral("12"));
  edit.selectAll();
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  ExpectRussian(MenuTexts(*menu), QStringLiteral("Отменить действие"));
  EXPECT_TRUE(MenuTexts(*menu).contains(QStringLiteral("Вставить"))) << MenuTexts(*menu).join(u'|').toStdString();
  EXPECT_TRUE(MenuTexts(*menu).contains(QStringLiteral("Выделить всё"))) << MenuTexts(*menu).join(u'|').toStdString();
  ExpectRussian(TextsOfContextMenu(edit), QStringLiteral("Отменить действие"));
}

TEST(RussianQtTexts, ThePlainTextEditMenu) {
  QPlainTextEdit edit(QStringLiteral("12"));
  edit.selectAll();
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  ExpectRussian(MenuTexts(*menu), QStringLiteral("Отменить действие"));
  ExpectRussian(TextsOfContextMenu(edit, edit.viewport()), QStringLiteral("Отменить действие"));
}

TEST(RussianQtTexts, TheScrollBarMenu) {
  QScrollBar bar(Qt::Vertical);
  bar.resize(16, 200);
  ExpectRussian(TextsOfContextMenu(bar), QStringLiteral("Прокрутить сюда"));
}

// The texts of the buttons of the modal box `open` shows, read and closed
// from inside its loop.
QStringList TextsOfModalBox(const std::function<void()>& open) {
  QStringList texts;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      for (const QAbstractButton* button : box->buttons()) texts << button->text().remove(QLatin1Char('&'));
      box->done(0);
      watch.stop();
    }
  });
  watch.start();
  open();
  return texts;
}

// Qt's Russian translation keeps the Latin "OK"; the error box says "ОК" as
// a Russian desktop does.
TEST(RussianQtTexts, TheErrorBoxButton) {
  EXPECT_EQ(TextsOfModalBox([] { ShowError(nullptr, QStringLiteral("Ошибка")); }), QStringList{QStringLiteral("ОК")});
}

TEST(RussianQtTexts, TheQuestionBoxButtons) {
  QStringList texts = TextsOfModalBox([] { Confirm(nullptr, QStringLiteral("Выйти?")); });
  texts.sort();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
}

TEST(RussianQtTexts, AMissingTranslationIsNoError) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  EXPECT_FALSE(InstallRussianQtTexts(empty.path()));
  EXPECT_FALSE(InstallRussianQtTexts(empty.filePath(QStringLiteral("absent"))));
}

}  // namespace
}  // namespace platform
