#include "lab/shell/registration.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace lab {

RegistrationInfo& Registration() {
  static RegistrationInfo info;
  return info;
}

bool CanContinue(const RegistrationFields& f) {
  return !f.edit1.isEmpty() && (!f.edit2Enabled || !f.edit2.isEmpty()) &&
         (!f.edit3Enabled || !f.edit3.isEmpty()) && !f.edit4.isEmpty();
}

QString LongTimeText() {
  // Qt's long format adds the time zone; the clock time alone is meant.
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
  return QLocale::system().toString(QTime::currentTime(), format.trimmed());
}

}  // namespace lab
