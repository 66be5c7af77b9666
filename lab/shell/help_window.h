// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help window: the rich-text document on working with the program,
// loaded once at start-up and shown modally.

#include <QDialog>

class QTextEdit;

namespace lab {

class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  // `mainWindow` is enabled again whenever the window closes.
  explicit HelpWindow(QWidget* mainWindow);

  // Loads prog14_1.rtf, or says in two lines that it is missing.
  void LoadDocument();
  // "Закрыть".
  void CloseHelp() { close(); }

 protected:
  void done(int result) override;

 private:
  // Gives the main window back.
  void GiveBackMainWindow();

  QWidget* mainWindow_;
  QTextEdit* text_;
};

}  // namespace lab
