#pragma once
// The report: the brigade's tally behind an access code. From it the brigade
// returns to the work or ends it.

#include "lab/session/lab_session.h"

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

// The access code the teacher gives out.
inline constexpr char kReportCode[] = "9163";

class TForm5 : public QDialog {
  Q_OBJECT

 public:
  // A fresh report, locked. Accepted means "end the work".
  TForm5(QWidget* owner, const WorkReport& report);

  // Fills the tally from `report` and locks the window.
  void FormCreate(const WorkReport& report);
  // The code field: the whole code opens the report.
  void Edit4Change();
  // Open (true) shows the tally and enables the buttons; locked shows only
  // the code field.
  void ShowReport(bool value);

 private:
  QFrame* Bevel1;
  QFrame* Bevel2;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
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
