// SPDX-License-Identifier: GPL-3.0-or-later
// The binary form of the data packets: a header, the field descriptors with
// their parameters, then the rows, everything little-endian. Every read is
// checked against the end of the buffer first.

#include "platform/text/windows1251.h"
#include "quiz/base/packet_detail.h"
#include "quiz/base/shown_text.h"

#include <QDate>

#include <cmath>
#include <cstring>

namespace quiz::detail {
namespace {

// Base types of the type word (bits 16..21).
enum BaseType : unsigned {
  // Values of the 6 bits that BaseOf takes from the type word; FixedText and ReadField choose on
  // them.
  kInt = 1,
  kUInt = 2,
  kBool = 3,
  kFloat = 4,
  kBcd = 5,
  kDate = 6,
  kTime = 7,
  kTimeStamp = 8,
  kZString = 9,
  kUnicode = 10,
  kBytes = 11,
  kAdt = 12,
  kArray = 13,
  kNested = 14,
  kSqlTimeStamp = 17,
  kFmtBcd = 18,
  kSingle = 27,
  kTimeStampOffset = 36,
};
// Type-word flags. kVariableLength: a length prefix of SizeOf bytes comes first. kArrayFlag: a
// 4-byte count and the elements come first. kEmbeddedTable: refused. kBlobLeftOut: high bit of a
// 4-byte length, meaning no bytes follow.
constexpr quint32 kVariableLength = 0x400000;
constexpr quint32 kArrayFlag = 0x800000;
constexpr quint32 kEmbeddedTable = 0x4000000;
constexpr quint32 kBlobLeftOut = 0x80000000u;

unsigned BaseOf(quint32 type) { return (type >> 16) & 0x3F; }
// For a fixed type this is the value's size in bytes; for a variable-length type it is the width
// of the length prefix.
unsigned SizeOf(quint32 type) { return type & 0xFFFF; }

enum class TextKind { None, CodePage, Wide };

struct Field {
  QString name;
  quint32 type = 0;
  TextKind text = TextKind::None;  // how a variable-length value reads as text
};

// Text whose code page is decided once the whole packet is seen.
struct PendingText {
  // row indexes rows_ and field indexes the row's values. bytes points into the reader's data_,
  // which is still alive when DecodeTexts runs at the end of Parse.
  std::uint32_t row;
  std::uint32_t field;
  QByteArrayView bytes;
};

quint64 LittleEndian(const char* p, unsigned size) {
  quint64 v = 0;
  // Builds the value from the last byte down. For example, bytes 34 12 with size 2 give 0x1234.
  // Only sizes up to 8 fit.
  for (unsigned i = size; i-- > 0;) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}

bool IsAscii(QByteArrayView bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

QByteArrayView CutAtNul(QByteArrayView bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  return nul < 0 ? bytes : bytes.first(nul);
}

QString CutAtNul(QString text) {
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0) text.truncate(nul);
  return text;
}

QString FromUtf16Le(QByteArrayView bytes) {
  // An odd trailing byte is dropped by the halving, and the text ends at the first NUL character.
  QString text(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) text[i] = QChar(char16_t(LittleEndian(bytes.data() + 2 * i, 2)));
  return CutAtNul(text);
}

QString DecodeName(QByteArrayView bytes) {
  bool beyondAscii = false;
  // Most writers use the code page; some use UTF-8, which code-page text of
  // any length practically never forms by chance.
  if (IsWellFormedUtf8(bytes, &beyondAscii) && beyondAscii) return QString::fromUtf8(bytes);
  return platform::DecodeWindows1251(bytes);
}

QString Number(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

QString Hex(QByteArrayView bytes) { return QString::fromLatin1(bytes.toByteArray().toHex()); }

// The x87 80-bit format, decoded by hand so the result does not depend on
// the compiler's long double.
QString Extended(const char* p) {
  // The 64-bit mantissa holds the integer bit itself, and the exponent has a bias of 16383. For
  // example, 1.0 is mantissa 0x8000000000000000 with exponent 16383, which gives 2^63 ×
  // 2^(16383−16383−63) = 1. An exponent of 0 is taken as 1.
  const quint64 mantissa = LittleEndian(p, 8);
  const unsigned signExponent = unsigned(LittleEndian(p + 8, 2));
  const int exponent = int(signExponent & 0x7FFF);
  const bool negative = signExponent & 0x8000;
  long double v;
  // Shifting left drops the integer bit: any other set bit means NaN, otherwise the value is
  // infinite.
  if (exponent == 0x7FFF)
    v = mantissa << 1 ? NAN : INFINITY;
  else
    v = std::ldexp(static_cast<long double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
  return Number(double(negative ? -v : v));
}

// Packed decimal: precision, sign and places, then two digits a byte.
QString Bcd(QByteArrayView bytes) {
  // Example: precision 4, sign byte 0x02, digits 0x12 0x34 give "1234", split as "12" and "34", so
  // the text is "12.34". A sign byte of 0x82 would give "-12.34".
  if (bytes.size() < 2) return Hex(bytes);
  const int precision = static_cast<unsigned char>(bytes[0]);
  const int signPlaces = static_cast<unsigned char>(bytes[1]);
  const int places = signPlaces & 0x3F;
  // There are two digits a byte after the two leading bytes. A precision needing more digits, or
  // more places than digits, falls back to hex.
  if (precision > 2 * (bytes.size() - 2) || places > precision) return Hex(bytes);
  QString digits;
  for (int i = 0; i < precision; ++i) {
    const auto b = static_cast<unsigned char>(bytes[2 + i / 2]);
    const int d = i % 2 == 0 ? b >> 4 : b & 0xF;
    if (d > 9) return Hex(bytes);
    digits += QChar(u'0' + d);
  }
  QString whole = digits.left(precision - places), fraction = digits.right(places);
  while (whole.size() > 1 && whole.startsWith(u'0')) whole.remove(0, 1);
  if (whole.isEmpty()) whole = QStringLiteral("0");
  while (fraction.endsWith(u'0')) fraction.chop(1);
  const QString text = fraction.isEmpty() ? whole : whole + u'.' + fraction;
  // A zero never gets a minus sign, even with the sign bit set.
  return (signPlaces & 0x80) && text != QLatin1String("0") ? u'-' + text : text;
}

// Dates count days with 0001-01-01 as day 1, written as the XML form does.
QString DateText(qint64 day) {
  // The bound keeps huge counts out of addDays. Out-of-range or invalid days are printed as plain
  // numbers. Day 2 gives "00010102".
  if (day < -4000000 || day > 4000000) return QString::number(day);
  const QDate date = QDate(1, 1, 1).addDays(day - 1);
  return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString::number(day);
}

QString TimeText(qint64 ms) {
  if (ms < 0 || ms >= 86400000) return QString::number(ms);
  // Milliseconds after midnight. 3723004 gives "01:02:03004": the milliseconds follow the seconds
  // without a separator.
  return QString::asprintf("%02d:%02d:%02d%03d", int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60),
                           int(ms % 1000));
}

QString TimeStampText(double ms) {
  if (!std::isfinite(ms) || std::fabs(ms) > 1e15) return Number(ms);
  // floor keeps the time of day non-negative: a negative count falls on an earlier day with a
  // positive remainder.
  const double day = std::floor(ms / 86400000.0);
  return DateText(qint64(day)) + u'T' + TimeText(qint64(ms - day * 86400000.0));
}

QString SqlTimeStampText(const char* p) {
  // Year as a signed 16-bit number, then five unsigned 16-bit fields, then a 32-bit fraction
  // printed modulo 1000. Only the first 16 bytes are read.
  return QString::asprintf("%04d%02u%02uT%02u:%02u:%02u%03u", int(qint16(LittleEndian(p, 2))),
                           unsigned(LittleEndian(p + 2, 2)), unsigned(LittleEndian(p + 4, 2)),
                           unsigned(LittleEndian(p + 6, 2)), unsigned(LittleEndian(p + 8, 2)),
                           unsigned(LittleEndian(p + 10, 2)), unsigned(LittleEndian(p + 12, 4) % 1000));
}

// Any base or size not handled below falls through to hex, so every fixed value gets some text.
QString FixedText(quint32 type, QByteArrayView bytes) {
  const unsigned size = unsigned(bytes.size());
  const char* p = bytes.data();
  switch (BaseOf(type)) {
    case kInt:
      if (size == 1 || size == 2 || size == 4 || size == 8) {
        const quint64 raw = LittleEndian(p, size);
        const unsigned shift = 64 - 8 * size;
        // Shifting left then arithmetically right extends the sign: a 1-byte 0xFF gives 64 − 8 =
        // 56 both ways and ends as −1.
        return QString::number(qint64(raw << shift) >> shift);
      }
      break;
    case kUInt:
      if (size == 1 || size == 2 || size == 4 || size == 8) return QString::number(LittleEndian(p, size));
      break;
    case kBool: {
      bool set = false;
      // Any non-zero byte makes the value TRUE.
      for (char c : bytes) set = set || c != 0;
      return set ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    case kFloat:
    case kSingle:
      if (size == 4) {
        float f;
        std::memcpy(&f, p, 4);
        return Number(f);
      }
      if (size == 8) {
        double d;
        std::memcpy(&d, p, 8);
        return Number(d);
      }
      if (size == 10) return Extended(p);
      break;
    case kBcd:
    case kFmtBcd:
      return Bcd(bytes);
    case kDate:
      if (size == 4) return DateText(qint32(LittleEndian(p, 4)));
      break;
    case kTime:
      if (size == 4) return TimeText(qint32(LittleEndian(p, 4)));
      break;
    case kTimeStamp:
      if (size == 8) {
        double d;
        std::memcpy(&d, p, 8);
        return TimeStampText(d);
      }
      break;
    case kSqlTimeStamp:
    case kTimeStampOffset:
      if (size >= 16) return SqlTimeStampText(p);
      break;
    default:
      break;
  }
  return Hex(bytes);
}

// Where in the packet a read is, for a message; put into words only when
// one is needed, since every value of every row is read with one.
struct Where {
  const char* text;  // UTF-8, with %1 for the index when there is one
  qint64 index = -1;
  QString Text() const {
    const QString t = QString::fromUtf8(text);
    return index < 0 ? t : t.arg(index);
  }
};

class BinaryPacketReader {
 public:
  BinaryPacketReader(QByteArrayView data, const QString& fileName) : data_(data), fileName_(fileName) {}

  platform::Outcome<DataPacket> Read(qsizetype* consumed) {
    if (!Parse()) return platform::Failure(error_);
    // Filled only on success: the offset just past the last row, so the caller can find what
    // follows the packet.
    if (consumed) *consumed = pos_;
    return AssemblePacket(fields_, rows_, changeLog_);
  }

 private:
  bool Fail(const QString& what) {
    // pos_ is the offset of the failing read, since Take does not advance when it fails.
    error_ = PacketError(fileName_, QStringLiteral("%1 (байт %2).").arg(what).arg(pos_));
    return false;
  }

  bool Take(qint64 n, QByteArrayView* out, Where where) {
    // Comparing against the bytes left, instead of adding n to pos_, keeps a huge length from
    // overflowing. A quint64 length that turns negative is caught by n < 0.
    if (n < 0 || n > data_.size() - pos_) return Fail(QStringLiteral("файл обрывается %1").arg(where.Text()));
    *out = data_.sliced(pos_, qsizetype(n));
    pos_ += qsizetype(n);
    return true;
  }

  bool Int(unsigned size, quint64* value, Where where) {
    QByteArrayView bytes;
    if (!Take(size, &bytes, where)) return false;
    *value = LittleEndian(bytes.data(), size);
    return true;
  }

  // One value of `type`; `leftOut` tells a blob the writer did not include.
  bool Value(quint32 type, QByteArrayView* out, bool* leftOut, Where where) {
    *leftOut = false;
    const unsigned size = SizeOf(type);
    if (type & kArrayFlag) {
      quint64 count;
      if (!Int(4, &count, where)) return false;
      const quint32 element = type & ~kArrayFlag;
      const qsizetype start = pos_;
      if (!(element & kVariableLength)) {
        // The count is at most 2^32−1 and the size at most 65535, so the product fits in qint64
        // and Take checks it against the bytes left.
        if (!Take(qint64(count) * size, out, where)) return false;
      } else {
        // Each element takes at least its length prefix, so the count is
        // bounded by the bytes left.
        for (quint64 i = 0; i < count; ++i) {
          QByteArrayView ignored;
          bool left;
          // Each element is walked only to move pos_; the whole span from start is what is
          // returned.
          if (!Value(element, &ignored, &left, where)) return false;
        }
      }
      *out = data_.sliced(start, pos_ - start);
      return true;
    }
    if (!(type & kVariableLength)) return Take(size, out, where);
    if (size != 1 && size != 2 && size != 4)
      return Fail(QStringLiteral("неверная ширина длины значения %1").arg(where.Text()));
    quint64 length;
    if (!Int(size, &length, where)) return false;
    // A left-out blob has no bytes after its length, and *out is not set.
    if (size == 4 && (length & kBlobLeftOut)) {
      *leftOut = true;
      return true;
    }
    return Take(qint64(length), out, where);
  }

  // A parameter of a field or of the packet: name, type word and value.
  bool Parameter(QByteArray* name, quint32* type, QByteArrayView* value, Where where) {
    quint64 length, word;
    QByteArrayView bytes;
    // Layout: a 1-byte name length, the name, a 4-byte type word, then a value read by Value.
    if (!Int(1, &length, where) || !Take(qint64(length), &bytes, where) || !Int(4, &word, where)) return false;
    *name = bytes.toByteArray();
    *type = quint32(word);
    if (BaseOf(*type) == kAdt || BaseOf(*type) == kNested || (*type & kEmbeddedTable))
      return Fail(QStringLiteral("составной параметр %1").arg(where.Text()));
    bool leftOut;
    return Value(*type, value, &leftOut, where);
  }

  bool Parse() {
    QByteArrayView header;
    // Magic at bytes 0..3, header size at 8..11, column count at 12..13, row count at 14..17,
    // flags at 18..21.
    if (!Take(24, &header, Where{"внутри заголовка"})) return false;
    if (std::memcmp(header.data(), kBinaryMagic, 4) != 0) return Fail(QStringLiteral("это не двоичный пакет данных"));
    const quint64 headerSize = LittleEndian(header.data() + 8, 4);
    const unsigned columns = unsigned(LittleEndian(header.data() + 12, 2));
    const quint64 rowCount = LittleEndian(header.data() + 14, 4);
    const quint64 flags = LittleEndian(header.data() + 18, 4);
    // Reading goes on at the stated header size, which skips any header bytes past the 24 read
    // here.
    if (headerSize < 24 || headerSize > quint64(data_.size()))
      return Fail(QStringLiteral("неверный размер заголовка: %1").arg(headerSize));
    if (!(flags & 1)) return Fail(QStringLiteral("в пакете нет описания полей"));
    // Refused before anything is kept: the header tells the table's size.
    if (!WithinCaps(columns, qint64(rowCount))) return Fail(TooLarge(columns, qint64(rowCount), false));
    pos_ = qsizetype(headerSize);

    for (unsigned c = 0; c < columns; ++c) {
      if (!ReadField(c)) return false;
    }
    quint64 count;
    if (!Int(2, &count, Where{"в параметрах пакета"})) return false;
    for (quint64 i = 0; i < count; ++i) {
      QByteArray name;
      quint32 type;
      QByteArrayView value;
      if (!Parameter(&name, &type, &value, Where{"в параметрах пакета"})) return false;
      // `value` holds the elements, the array's count already read.
      if (name == "CHANGE_LOG" && (type & kArrayFlag) && !(type & kVariableLength) && SizeOf(type) == 4) {
        // The count was already consumed by Value, so 4-byte steps over value give the entries.
        // Any tail shorter than 4 bytes is ignored.
        for (qsizetype at = 0; at + 4 <= value.size(); at += 4)
          changeLog_.push_back(std::uint32_t(LittleEndian(value.data() + at, 4)));
      }
    }
    for (quint64 r = 0; r < rowCount; ++r) {
      if (!ReadRow(r)) return false;
    }
    DecodeTexts();
    return true;
  }

  bool ReadField(unsigned c) {
    const Where where{"в описании поля %1", c};
    // Layout: a 1-byte name length, the name, a 4-byte type, 2-byte attributes, a 2-byte parameter
    // count, then the parameters. Only SUBTYPE is kept.
    quint64 length, type, attributes, count;
    QByteArrayView name;
    if (!Int(1, &length, where) || !Take(qint64(length), &name, where) || !Int(4, &type, where) ||
        !Int(2, &attributes, where) || !Int(2, &count, where))
      return false;
    Field field;
    field.name = DecodeName(name);
    field.type = quint32(type);
    QByteArray subtype;
    for (quint64 i = 0; i < count; ++i) {
      QByteArray parameter;
      quint32 parameterType;
      QByteArrayView value;
      if (!Parameter(&parameter, &parameterType, &value, where)) return false;
      if (parameter == "SUBTYPE") subtype = CutAtNul(value).toByteArray();
    }
    const unsigned base = BaseOf(field.type);
    if (base == kAdt || base == kArray || base == kNested || (field.type & (kArrayFlag | kEmbeddedTable)))
      return Fail(QStringLiteral("поле «%1»: вложенные таблицы и составные поля не поддерживаются")
                      .arg(QuotedPart(field.name)));
    if (!(field.type & kVariableLength) && SizeOf(field.type) == 0)
      return Fail(QStringLiteral("поле «%1»: неверный размер значения, 0 байт").arg(QuotedPart(field.name)));
    if (field.type & kVariableLength) {
      const unsigned size = SizeOf(field.type);
      if (size != 1 && size != 2 && size != 4)
        return Fail(QStringLiteral("поле «%1»: неверная ширина длины значения").arg(QuotedPart(field.name)));
      // Only variable-length fields become text: zero-terminated strings in the code page, Unicode
      // as UTF-16, and bytes when SUBTYPE says text. Any other variable-length field is shown in
      // base64.
      if (base == kZString)
        field.text = TextKind::CodePage;
      else if (base == kUnicode)
        field.text = TextKind::Wide;
      else if (base == kBytes && (subtype == "Text" || subtype == "Formatted"))
        field.text = TextKind::CodePage;
      else if (base == kBytes && subtype == "WideText")
        field.text = TextKind::Wide;
    }
    fields_.push_back(std::move(field));
    return true;
  }

  bool ReadRow(quint64 r) {
    const Where where{"в записи %1", qint64(r)};
    quint64 state;
    QByteArrayView status;
    // A 1-byte state, then 2 status bits per field with four fields a byte, low bits first. For
    // example, 5 fields take (5 + 3) / 4 = 2 bytes, and field 4 is bits 0..1 of the second byte.
    if (!Int(1, &state, where) || !Take(qint64((fields_.size() + 3) / 4), &status, where)) return false;
    // The status bits tell how many values follow, so a packet of too many
    // is refused before they are kept.
    qint64 values = 0;
    for (size_t c = 0; c < fields_.size(); ++c)
      values += ((static_cast<unsigned char>(status[qsizetype(c >> 2)]) >> ((c & 3) * 2)) & 3) == 0;
    // values_ counts the values of all rows so far, so the limit covers the whole packet, not one
    // row.
    if (!WithinValueCap(values_, values)) return Fail(TooManyValues());
    values_ += values;
    RawRow row;
    row.state = unsigned(state);
    row.status = status;
    row.values = PacketRecord(fields_.size());
    row.values.reserve(size_t(values));
    for (size_t c = 0; c < fields_.size(); ++c) {
      const unsigned bits = (static_cast<unsigned char>(status[qsizetype(c >> 2)]) >> ((c & 3) * 2)) & 3;
      if (bits != 0) continue;  // NULL or not changed: no data follows
      const Field& field = fields_[c];
      QByteArrayView bytes;
      bool leftOut;
      if (!Value(field.type, &bytes, &leftOut, where)) return false;
      // A left-out blob keeps the empty place the record was made with.
      if (leftOut) continue;
      switch (field.text) {
        case TextKind::CodePage: {
          // ASCII reads the same in either code page; other text gets a
          // place now and its characters once the code page is known.
          const QByteArrayView text = CutAtNul(bytes);
          if (IsAscii(text)) {
            row.values.Set(c, QString::fromLatin1(text));
          } else {
            row.values.Set(c, QString());
            // rows_.size() is the index this row will have once it is pushed at the end of
            // ReadRow.
            pending_.push_back({std::uint32_t(rows_.size()), std::uint32_t(c), text});
          }
          break;
        }
        case TextKind::Wide:
          row.values.Set(c, FromUtf16Le(bytes));
          break;
        case TextKind::None:
          row.values.Set(c, (field.type & kVariableLength) ? QString::fromLatin1(bytes.toByteArray().toBase64())
                                                           : FixedText(field.type, bytes));
          break;
      }
    }
    rows_.push_back(std::move(row));
    return true;
  }

  // The code page is Windows-1251 unless all the text of the packet is UTF-8.
  void DecodeTexts() {
    // beyondAscii is never reset inside the loop, so it is true if any pending text has a
    // multi-byte sequence. With no pending text the second loop does nothing.
    bool utf8 = true, beyondAscii = false;
    for (const PendingText& t : pending_) {
      if (!IsWellFormedUtf8(t.bytes, &beyondAscii)) {
        utf8 = false;
        break;
      }
    }
    utf8 = utf8 && beyondAscii;
    for (const PendingText& t : pending_)
      rows_[t.row].values[t.field] = utf8 ? QString::fromUtf8(t.bytes) : platform::DecodeWindows1251(t.bytes);
  }

  QByteArrayView data_;
  QString fileName_;
  qsizetype pos_ = 0;
  QString error_;
  std::vector<Field> fields_;
  std::vector<RawRow> rows_;
  qint64 values_ = 0;  // kept so far, all rows
  std::vector<PendingText> pending_;
  std::vector<std::uint32_t> changeLog_;
};

}  // namespace

// A lead byte must be ASCII, C2..DF, E0..EF or F0..F4, and each following byte must have the form
// 10xxxxxx. C0, C1, F5 and above, and a lone continuation byte are refused. *beyondAscii is only
// ever set to true, and it may already be set when false is returned.
bool IsWellFormedUtf8(QByteArrayView bytes, bool* beyondAscii) {
  for (qsizetype i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    int follow = c < 0x80                   ? 0
                 : (c >= 0xC2 && c <= 0xDF) ? 1
                 : (c >= 0xE0 && c <= 0xEF) ? 2
                 : (c >= 0xF0 && c <= 0xF4) ? 3
                                            : -1;
    if (follow < 0) return false;
    if (follow > 0) *beyondAscii = true;
    // A lead byte too close to the end for its following bytes is refused. For example, a final
    // 0xD0 needs one more byte.
    if (i + follow >= bytes.size() && follow > 0) return false;
    for (int k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += 1 + follow;
  }
  return true;
}

platform::Outcome<DataPacket> ReadBinaryPacket(const QByteArray& bytes, const QString& fileName, qsizetype* consumed) {
  // The reader reads from a view of `bytes`; it and its views do not outlive this call.
  return BinaryPacketReader(bytes, fileName).Read(consumed);
}

}  // namespace quiz::detail
