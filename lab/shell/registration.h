#pragma once
// The brigade's registration, kept for the whole run and read by the report.

#include <QString>

namespace lab {

struct RegistrationInfo {
  QString BrigadeNames;  // the three surname fields joined with single blanks
  QString GroupNumber;
  QString StartTime;  // long time format
  bool Registered = false;
};

// The program-wide record, filled by the welcome screen.
RegistrationInfo& Registration();

// The surname and group fields as the continue rule sees them.
struct RegistrationFields {
  QString edit1, edit2, edit3, edit4;
  bool edit2Enabled = false, edit3Enabled = false;
};

// "Продолжить" is enabled exactly when this holds. The first surname's
// enabled state is not looked at; blanks count as characters.
bool CanContinue(const RegistrationFields& f);

// The system's long time format without a time zone, e.g. 10:42:07.
QString LongTimeText();

}  // namespace lab
