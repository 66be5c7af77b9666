#include "lab/session/registration.h"

#include <QRegularExpression>

namespace lab {

bool CanContinue(const RegistrationFields& f) {
  return !f.edit1.isEmpty() && (!f.edit2Enabled || !f.edit2.isEmpty()) && (!f.edit3Enabled || !f.edit3.isEmpty()) &&
         !f.edit4.isEmpty();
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
