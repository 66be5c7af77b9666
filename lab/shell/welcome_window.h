#pragma once
// The welcome screen: the brigade registers (one to three surnames and the
// group) and continues to the work, or leaves the program.

#include "lab/session/registration.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace lab {

class LabSession;

class Togin : public QWidget {
  Q_OBJECT

 public:
  // Registers the brigade in `session`, which outlives the window.
  explicit Togin(LabSession& session);

  // Handlers.
  // The brigade's size chosen: as many surname fields open for typing.
  void ComboBox1Select();
  // Enables "Продолжить" exactly when the fields allow it.
  void CheckIt();
  // "Продолжить": registers the brigade and lets it begin the work.
  void SpeedButton1Click();
  // "Отмена": ends the program.
  void SpeedButton2Click();
  void FormHide();
  // Every hiding runs FormHide, shown on screen or not.
  void setVisible(bool visible) override;

 signals:
  // Hidden after the brigade registered, unless the program is ending: the
  // main window is to be shown.
  void mainWindowWanted();
  // The brigade registered and the welcome screen is gone: the work begins.
  void workBegins();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Enter in a field continues when "Продолжить" could be pressed.
  void EditKeyPressEnter();
  // The surname and group fields as they stand.
  RegistrationFields Fields() const;

  LabSession& session_;
  QWidget* Panel1;
  QComboBox* ComboBox1;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  bool closing_ = false;
};

}  // namespace lab
