// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/session/registration.h"

#include <QRegularExpression>

namespace lab {

namespace {

// A field left with blanks only would put an empty name into the report.
bool Filled(const QString& text) { return !text.trimmed().isEmpty(); }

QString Taken(const QString& text, bool enabled) { return enabled ? text.trimmed() : QString(); }

}  // namespace

bool CanContinue(const RegistrationFields& f) {
  return f.edit1Enabled && Filled(f.edit1) && (!f.edit2Enabled || Filled(f.edit2)) &&
         (!f.edit3Enabled || Filled(f.edit3)) && Filled(f.edit4);
}

EnteredNames NamesToRegister(const RegistrationFields& f) {
  return {{Taken(f.edit1, f.edit1Enabled), Taken(f.edit2, f.edit2Enabled), Taken(f.edit3, f.edit3Enabled)},
          f.edit4.trimmed()};
}

QLocale DateTimeLocale(const QLocale& system) {
  if (system.language() == QLocale::Russian) return system;
  return QLocale(QLocale::Russian, QLocale::Russia);
}

QString ShortDateText(const QDate& date, const QLocale& system) {
  return DateTimeLocale(system).toString(date, QLocale::ShortFormat);
}

QString LongTimeText(const QTime& time, const QLocale& system) {
  const QLocale locale = DateTimeLocale(system);
  // Qt's long format adds the time zone; the clock time alone is meant.
  QString format = locale.timeFormat(QLocale::LongFormat);
  format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
  return locale.toString(time, format.trimmed());
}

QString LongTimeText() { return LongTimeText(QTime::currentTime()); }

}  // namespace lab
