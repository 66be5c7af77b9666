#pragma once
// The help window: the rich-text document on working with the program,
// loaded once at start-up and shown modally.

#include <QDialog>

class QTextEdit;

namespace lab {

class TForm8 : public QDialog {
  Q_OBJECT

 public:
  // `mainWindow` is enabled again whenever the window closes.
  explicit TForm8(QWidget* mainWindow);

  // Loads prog14_1.rtf, or says in two lines that it is missing.
  void FormCreate();
  // "Закрыть".
  void SpeedButton1Click() { close(); }

 protected:
  void done(int result) override;

 private:
  // Gives the main window back.
  void FormClose();

  QWidget* mainWindow_;
  QTextEdit* RichEdit1;
};

}  // namespace lab
