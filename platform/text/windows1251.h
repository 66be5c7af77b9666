// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows-1251, the code page the kit's Russian documents and test files keep
// their text in. Our own table, so reading them does not depend on which
// codecs Qt was built with. Header-only and QtCore-only, so the test base,
// which links no widgets, shares it with the rich-text reader.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <array>

namespace platform {

namespace windows1251_detail {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are А..я in order. 0x98 has
// no character of its own and maps to U+0098 so that it survives a round trip.
inline constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

inline char16_t CodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return char16_t(0x0410 + (byte - 0xC0));
  return kHighHalf[byte - 0x80];
}

// The byte of a character, or -1 when the code page has none.
inline int ByteOf(char16_t c) {
  if (c < 0x80) return c;
  if (c >= 0x0410 && c <= 0x044F) return 0xC0 + (c - 0x0410);
  static const QHash<char16_t, int> reverse = [] {
    QHash<char16_t, int> table;
    for (int i = 0; i < int(kHighHalf.size()); ++i) table.insert(kHighHalf[i], 0x80 + i);
    return table;
  }();
  return reverse.value(c, -1);
}

}  // namespace windows1251_detail

inline QString DecodeWindows1251(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i < bytes.size(); ++i)
    out[i] = QChar(windows1251_detail::CodePoint(static_cast<unsigned char>(bytes[i])));
  return text;
}

// Characters the code page lacks become '?'.
inline QByteArray EncodeWindows1251(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int b = windows1251_detail::ByteOf(text[i].unicode());
    bytes[i] = char(b < 0 ? '?' : b);
  }
  return bytes;
}

inline bool FitsWindows1251(const QString& text) {
  for (QChar c : text)
    if (windows1251_detail::ByteOf(c.unicode()) < 0) return false;
  return true;
}

}  // namespace platform
