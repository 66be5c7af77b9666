// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report: the brigade's tally behind an access code. From it the brigade
// returns to the work or ends it.

#include "lab/session/lab_session.h"
#include "platform/text/access_code.h"

#include <QDialog>

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class LabeledEdit;
}

namespace lab {

// The access code the teacher gives out, kept only as its hash; the codes
// file may set another (platform/text/access_code.h).
inline constexpr char16_t kReportCodeHash[] =
    u"sha256-i1000$52754fc67d86ceae34d9deab8ef2c9c8$40a2ba4ffbb787533168c8b024af42c898c44d2851501d7b88cc5c8f6399fe29";

class ReportWindow : public QDialog {
  Q_OBJECT

 public:
  // A fresh report, locked. Accepted means "end the work".
  ReportWindow(QWidget* owner, const WorkReport& report);

  // Fills the tally from `report` and locks the window.
  void FillAndLock(const WorkReport& report);
  // The code field: the whole code opens the report.
  void UnlockOnCode();
  // Open (true) shows the tally and enables the buttons; locked shows only
  // the code field.
  void ShowReport(bool value);

 private:
  // The code in force, read once for the window.
  platform::CodeHash reportCode_;
  QFrame* Bevel1;
  QFrame* Bevel2;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* codeField_;
  QLabel* Label1;
  QLabel* Label2;
  platform::LabeledEdit* LabeledEdit1;
  platform::LabeledEdit* LabeledEdit2;
  std::array<platform::LabeledEdit*, 6> counters_{};  // LabeledEdit3..LabeledEdit8
  platform::LabeledEdit* LabeledEdit9;
  platform::LabeledEdit* LabeledEdit10;
  QGroupBox* GroupBox1;
  QPushButton* Button1;
  QPushButton* Button2;
};

}  // namespace lab
