// SPDX-License-Identifier: GPL-3.0-or-later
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

class WelcomeWindow : public QWidget {
  Q_OBJECT

 public:
  // Registers the brigade in `session`, which outlives the window.
  explicit WelcomeWindow(LabSession& session);

  // Handlers.
  // The brigade's size chosen: as many surname fields open for typing.
  void OpenSurnameFields();
  // Enables "Продолжить" exactly when the fields allow it.
  void UpdateContinue();
  // "Продолжить": registers the brigade and lets it begin the work.
  void RegisterBrigade();
  // "Отмена": ends the program.
  void EndProgram();
  void HandOverToMainWindow();
  // Every hiding runs HandOverToMainWindow, shown on screen or not.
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
  void ContinueOnEnter();
  // The surname and group fields as they stand.
  RegistrationFields Fields() const;

  LabSession& session_;
  QWidget* content_;
  QComboBox* brigadeSize_;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
  QToolButton* continueButton_;
  QToolButton* cancelButton_;
  bool closing_ = false;
};

}  // namespace lab
