// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The brigade's registration as the session keeps it for the whole run, the
// rule of the welcome screen's continue button, and the Russian dates and
// times the report writes.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <array>

namespace lab {

struct RegistrationInfo {
  QString BrigadeNames;  // the three surname fields joined with single blanks
  QString GroupNumber;
  QString StartTime;  // long time format
  bool Registered = false;
};

// The surname and group fields as the continue rule sees them. The group
// field is always enabled.
struct RegistrationFields {
  QString edit1, edit2, edit3, edit4;
  bool edit2Enabled = false, edit3Enabled = false;
  bool edit1Enabled = true;
};

// "Продолжить" is enabled exactly when this holds: every enabled surname
// field and the group field hold more than blanks, and the first surname
// field is enabled.
bool CanContinue(const RegistrationFields& f);

// What continue registers: the surnames of the enabled fields and the group
// number, without the blanks around them. A disabled field gives an empty
// surname, whatever was typed into it before the count changed.
struct EnteredNames {
  std::array<QString, 3> surnames;
  QString group;
};
EnteredNames NamesToRegister(const RegistrationFields& f);

// The locale dates and times are written in: the system's when its language
// is Russian, else Russia's. The windows speak Russian; "12 Dec 2026" or
// "10:42:07 AM" would not.
QLocale DateTimeLocale(const QLocale& system = QLocale::system());

// The short date format of that locale, e.g. 12.12.2026.
QString ShortDateText(const QDate& date, const QLocale& system = QLocale::system());

// Its long time format without a time zone, e.g. 10:42:07; the current time
// when no time is given.
QString LongTimeText(const QTime& time, const QLocale& system = QLocale::system());
QString LongTimeText();

}  // namespace lab
