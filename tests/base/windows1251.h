#pragma once
// Windows-1251, the code page the test files keep their Russian text in. Our
// own table, so the reader does not depend on which codecs Qt was built with.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quiz {

QString DecodeWindows1251(QByteArrayView bytes);
// Characters the code page lacks become '?'.
QByteArray EncodeWindows1251(const QString& text);
bool FitsWindows1251(const QString& text);

}  // namespace quiz
