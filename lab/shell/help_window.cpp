// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/shell/help_window.h"

#include "platform/palette.h"
#include "platform/rtf_reader.h"
#include "platform/standard_icons.h"
#include "platform/window_frame.h"

#include <QFileInfo>
#include <QFrame>
#include <QPalette>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

namespace lab {

namespace {
// The name is relative, so QFileInfo::exists looks for it in the current working directory.
const QString kHelpFile = QStringLiteral("prog14_1.rtf");
}

// With no Qt parent the dialog is a top-level window; mainWindow_ is kept only to be re-enabled
// when the dialog closes.
HelpWindow::HelpWindow(QWidget* mainWindow) : QDialog(nullptr), mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("TForm8"));
  setWindowTitle(QStringLiteral(
      "  О работе с программой:  основные приемы, элементы меню, горячие клавиши, порядок тестирования"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setFixedSize(720, 512);
  // Closing is the only thing the frame offers a fixed-size window.
  platform::UseCloseOnlyFrame(this);
  setModal(true);
  QPalette silver = palette();
  silver.setColor(QPalette::Window, platform::palette::kSilver);
  setPalette(silver);

  text_ = new QTextEdit(this);
  text_->setObjectName(QStringLiteral("RichEdit1"));
  text_->setReadOnly(true);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The fixed 720 by 512 window leaves a 4-pixel margin around the text, then a bevel and the
  // close button below it.
  text_->setGeometry(4, 4, 712, 436);

  auto* Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(4, 448, 712, 4);

  auto* SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("Закрыть"));
  SpeedButton1->setIcon(platform::StandardIcon(QStyle::SP_DialogCloseButton));
  SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButton1->setGeometry(600, 464, 110, 32);
  connect(SpeedButton1, &QToolButton::clicked, this, &HelpWindow::CloseHelp);

  // The document loads in the constructor, so the text is in place before the window is first
  // shown.
  LoadDocument();
}

void HelpWindow::LoadDocument() {
  // When the file is missing, two message lines are shown and the method returns before the cursor
  // is moved.
  if (!QFileInfo::exists(kHelpFile)) {
    text_->append(QStringLiteral(" >> Файл о работе с программой prog14_1.rtf не найден "));
    text_->append(QStringLiteral(" >> Cообщите об этом преподавателю или системному администратору"));
    return;
  }
  // On a failed read the partly filled text is cleared and only the reader's error message is
  // left.
  if (const platform::Outcome<> loaded = platform::LoadRtfFile(kHelpFile, *text_->document()); !loaded) {
    text_->clear();
    text_->append(loaded.error());
  }
  // The reader leaves the cursor at the end; the brigade starts reading at the top.
  text_->moveCursor(QTextCursor::Start);
}

void HelpWindow::GiveBackMainWindow() {
  // The main window passed to the constructor is enabled again; without one nothing happens.
  if (mainWindow_) mainWindow_->setEnabled(true);
}

// Esc, "Закрыть" and the close box all end here.
void HelpWindow::done(int result) {
  // QDialog::done closes the dialog first, and only then does the main window get its input back.
  QDialog::done(result);
  GiveBackMainWindow();
}

}  // namespace lab
