// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/packet_writer.h"

#include "platform/text/windows1251.h"
#include "quiz/base/packet_detail.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quiz {
namespace {

// A field whose longest value exceeds this many units is written as a memo rather than a string of
// fixed width (see PlanFields).
constexpr int kLongestString = 255;

// Layout of one field, worked out once from every record before anything is written; both the XML
// and binary writers read it, and the binary writer may still set `wide` afterwards.
struct FieldPlan {
  QString name;
  QByteArray attrName;
  bool memo = false;
  bool wide = false;  // characters outside the code page
  int width = 1;
};

// Records shorter than the field list read as NULL in the missing fields; the static NULL lets
// every caller hold a reference.
const FieldValue& ValueAt(const PacketRecord& record, qsizetype field) {
  static const FieldValue kNull;
  return field < qsizetype(record.size()) ? record[size_t(field)] : kNull;
}

// Unpaired surrogates cannot be written in any form; they become U+FFFD.
QString Sound(const QString& text) {
  // Works on a copy; a valid high-low pair is stepped over whole, so only a lone unit such as
  // 0xD800 becomes U+FFFD.
  QString out = text;
  for (qsizetype i = 0; i < out.size(); ++i) {
    if (out[i].isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
      ++i;
    } else if (out[i].isSurrogate()) {
      out[i] = QChar::ReplacementCharacter;
    }
  }
  return out;
}

// A negative result means the character has no byte in the code page, as the callers below test.
int ByteOfWindows1251(char16_t c) { return platform::windows1251_detail::ByteOf(c); }

// Only ASCII letters and underscore, with digits allowed after the first character; an empty name
// or "RowState" in any case is refused.
bool IsPlainName(const QString& name) {
  if (name.isEmpty() || name.compare(QLatin1String("RowState"), Qt::CaseInsensitive) == 0) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

// For each field: a unique attribute name, then one pass over all records for the widest value and
// for whether it needs a memo or wide text.
std::vector<FieldPlan> PlanFields(const DataPacket& packet, PacketEncoding encoding) {
  std::vector<FieldPlan> plans;
  // Attribute names are told apart without case. A name taken already gets
  // a number: "A", "A_1", "A_2"... Each name remembers the number it last
  // needed, and the names only ever grow taken, so the search goes on from
  // there: thousands of fields of one name cost no more than as many names.
  QSet<QString> taken;
  // Example: fields "A", "a", "A" give "A", then "a_1" (the base "a" is taken), then "A_2",
  // because "A" resumes from the 1 stored for "a".
  QHash<QString, int> nextNumber;
  for (qsizetype f = 0; f < packet.fieldNames.size(); ++f) {
    FieldPlan plan;
    plan.name = packet.fieldNames[f];
    // Names that cannot stand as attribute names get a made-up one; the
    // real name then goes alongside it.
    const QString wanted = IsPlainName(plan.name) ? plan.name : QStringLiteral("xF%1").arg(f);
    const QString base = wanted.toLower();
    QString attr = wanted;
    if (taken.contains(base)) {
      int& number = nextNumber[base];
      do {
        attr = wanted + QLatin1Char('_') + QString::number(++number);
      } while (taken.contains(attr.toLower()));
    }
    taken.insert(attr.toLower());
    // The attribute is ASCII either way (a plain name or "xF" plus digits, with "_n" appended), so
    // Latin-1 loses nothing.
    plan.attrName = attr.toLatin1();
    for (const PacketRecord& record : packet.records) {
      const FieldValue& value = ValueAt(record, f);
      if (!value) continue;
      if (encoding == PacketEncoding::Windows1251 && !platform::FitsWindows1251(*value)) plan.wide = true;
      // Width counts UTF-8 bytes for a UTF-8 packet and UTF-16 units otherwise.
      const qsizetype length = encoding == PacketEncoding::Utf8 ? value->toUtf8().size() : value->size();
      // Clamped to int range; the width starts at 1, so a field of only NULLs or empty values
      // still declares a width of 1.
      plan.width = int(std::max<qsizetype>(plan.width, std::min<qsizetype>(length, 0x7FFFFFFF)));
      if (value->contains(QLatin1Char('\r')) || value->contains(QLatin1Char('\n'))) plan.memo = true;
    }
    if (plan.width > kLongestString) plan.memo = true;
    plans.push_back(std::move(plan));
  }
  return plans;
}

// ---- XML form ----

void AppendEscaped(QByteArray& out, const QString& raw, PacketEncoding encoding, bool wide) {
  // Sound runs first, so every high surrogate seen below is followed by its low surrogate.
  const QString text = Sound(raw);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&apos;";
        continue;
      case '\\':
        out += "&#092;";
        continue;
      default:
        break;
    }
    // No reference can stand for NUL; the reader keeps the byte itself.
    if (c == 0) {
      out += '\0';
      continue;
    }
    // Controls become three-digit references: tab (9) gives "&#009;", carriage return (13) gives
    // "&#013;".
    if (c < 0x20) {
      out += QByteArray("&#0") + (c < 10 ? "0" : "") + QByteArray::number(c) + ';';
    } else if (c < 0x80) {
      out += char(c);
    } else if (wide) {
      char32_t code = c;
      if (text[i].isHighSurrogate()) code = QChar::surrogateToUcs4(c, text[++i].unicode());
      out += "&#" + QByteArray::number(uint(code)) + ';';
    } else if (c == 0xFEFF) {
      // A decoder may take it for a byte order mark and drop it.
      out += "&#65279;";
    } else if (encoding == PacketEncoding::Utf8) {
      // A surrogate pair is encoded together; encoding half of it alone would give U+FFFD.
      const qsizetype pair = text[i].isHighSurrogate() ? 2 : 1;
      out += text.mid(i, pair).toUtf8();
      i += pair - 1;
    } else if (const int byte = ByteOfWindows1251(c); byte >= 0) {
      out += char(byte);
    } else {
      // Beyond the code page: in a name (never wide) a reference above 255
      // is read as the character itself.
      char32_t code = c;
      if (text[i].isHighSurrogate()) code = QChar::surrogateToUcs4(c, text[++i].unicode());
      out += "&#" + QByteArray::number(uint(code)) + ';';
    }
  }
}

// Only the UTF-8 header names an encoding; NULL values are left out of the row rather than written
// empty.
QByteArray WriteXml(const DataPacket& packet, PacketEncoding encoding) {
  const std::vector<FieldPlan> plans = PlanFields(packet, encoding);
  QByteArray out;
  out += encoding == PacketEncoding::Utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                          : "<?xml version=\"1.0\" standalone=\"yes\"?>";
  out += "  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  for (const FieldPlan& plan : plans) {
    out += "<FIELD attrname=\"" + plan.attrName + '"';
    // fieldname is written only when the attribute is made up or numbered, so a plain unique name
    // appears once.
    if (plan.name != QLatin1String(plan.attrName)) {
      out += " fieldname=\"";
      AppendEscaped(out, plan.name, encoding, false);
      out += '"';
    }
    if (plan.memo) {
      out += plan.wide ? " fieldtype=\"bin.hex\" SUBTYPE=\"WideText\"" : " fieldtype=\"bin.hex\" SUBTYPE=\"Text\"";
    } else {
      out += plan.wide ? " fieldtype=\"string.uni\"" : " fieldtype=\"string\"";
      out += " WIDTH=\"" + QByteArray::number(plan.width) + '"';
    }
    out += "/>";
  }
  out += "</FIELDS><PARAMS LCID=\"1049\"/></METADATA><ROWDATA>";
  for (const PacketRecord& record : packet.records) {
    out += "<ROW";
    for (size_t f = 0; f < plans.size(); ++f) {
      const FieldValue& value = ValueAt(record, qsizetype(f));
      if (!value) continue;  // NULL: no attribute
      out += ' ' + plans[f].attrName + "=\"";
      AppendEscaped(out, *value, encoding, plans[f].wide);
      out += '"';
    }
    out += "/>";
  }
  out += "</ROWDATA></DATAPACKET>";
  return out;
}

// ---- binary form ----

void Put16(QByteArray& out, quint32 v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void Put32(QByteArray& out, quint32 v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Writes code units unchanged, unpaired surrogates included; unlike the XML path, nothing goes
// through Sound.
QByteArray Utf16Le(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size() * 2);
  for (QChar c : text) Put16(bytes, c.unicode());
  return bytes;
}

constexpr quint32 kTypeInt32 = 0x00010004;
constexpr quint32 kTypeString1 = 0x00490001;
constexpr quint32 kTypeString2 = 0x00490002;
constexpr quint32 kTypeWideString2 = 0x004A0002;
constexpr quint32 kTypeMemo = 0x004B0004;

// Code-page bytes that happen to form UTF-8 would be read as UTF-8.
bool ReadsAsUtf8(const QByteArray& codePage) {
  bool beyondAscii = false;
  return detail::IsWellFormedUtf8(codePage, &beyondAscii) && beyondAscii;
}

// A length byte, then code-page bytes when the name fits and could not pass for UTF-8, otherwise
// UTF-8. Over 255 bytes, the tail is cut back to a character boundary.
void PutName(QByteArray& out, const QString& name) {
  QByteArray bytes = platform::EncodeWindows1251(name);
  if (!platform::FitsWindows1251(name) || ReadsAsUtf8(bytes)) bytes = Sound(name).toUtf8();
  if (bytes.size() > 255) {
    bytes.truncate(255);
    // Do not leave half a UTF-8 character behind.
    while (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80) bytes.chop(1);
    if (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) >= 0xC0) bytes.chop(1);
  }
  out += char(bytes.size());
  out += bytes;
}

void PutIntParam(QByteArray& out, const char* name, qint32 value) {
  PutName(out, QString::fromLatin1(name));
  Put32(out, kTypeInt32);
  Put32(out, quint32(value));
}

// The length counts the trailing NUL, so "Text" is written as 5 followed by five bytes.
void PutStringParam(QByteArray& out, const char* name, const QByteArray& value) {
  PutName(out, QString::fromLatin1(name));
  Put32(out, kTypeString2);
  Put16(out, quint32(value.size() + 1));
  out += value;
  out += '\0';
}

// The reader takes the text of a binary packet as UTF-8 when all of it forms
// UTF-8; in the rare packet whose code-page text does, the fields with
// letters beyond ASCII are written wide instead.
void AvoidUtf8Lookalike(const DataPacket& packet, std::vector<FieldPlan>& plans) {
  QByteArray all;
  std::vector<bool> beyondAscii(plans.size(), false);
  for (const PacketRecord& record : packet.records) {
    for (size_t f = 0; f < plans.size(); ++f) {
      const FieldValue& value = ValueAt(record, qsizetype(f));
      if (!value || plans[f].wide) continue;
      QByteArray bytes = platform::EncodeWindows1251(*value);
      // Only the bytes before a NUL are looked at, since a NUL ends the string in the binary form.
      if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) bytes.truncate(nul);
      for (char c : bytes) beyondAscii[f] = beyondAscii[f] || (c & 0x80);
      // Separate the values, so no character spans two of them.
      all += bytes + '\n';
    }
  }
  if (!ReadsAsUtf8(all)) return;
  for (size_t f = 0; f < plans.size(); ++f) {
    if (beyondAscii[f]) plans[f].wide = true;
  }
}

// Header: magic, version, field count, row count, flags, and a 16-bit row offset patched in once
// the metadata length is known. Then one descriptor per field with one parameter each, then a
// single dataset parameter.
QByteArray WriteBinary(const DataPacket& packet) {
  std::vector<FieldPlan> plans = PlanFields(packet, PacketEncoding::Windows1251);
  AvoidUtf8Lookalike(packet, plans);
  QByteArray out;
  out.append(reinterpret_cast<const char*>(detail::kBinaryMagic), 4);
  Put16(out, 1);
  Put16(out, 0);
  Put32(out, 24);
  Put16(out, quint32(plans.size()));
  Put32(out, quint32(packet.records.size()));
  // The positions are kept so that the flags and the offset can be overwritten after the
  // descriptors are written.
  const qsizetype flagsAt = out.size();
  Put32(out, 3);  // metadata included, offset of the rows valid
  const qsizetype offsetAt = out.size();
  Put16(out, 0);

  for (const FieldPlan& plan : plans) {
    PutName(out, plan.name);
    if (plan.memo) {
      Put32(out, kTypeMemo);
      Put16(out, 0);
      Put16(out, 1);
      PutStringParam(out, "SUBTYPE", plan.wide ? "WideText" : "Text");
    } else {
      Put32(out, plan.wide ? kTypeWideString2 : kTypeString1);
      Put16(out, 0);
      Put16(out, 1);
      PutIntParam(out, "WIDTH", plan.width);
    }
  }
  Put16(out, 1);
  PutIntParam(out, "LCID", 1049);

  const qsizetype rowsAt = out.size();
  // If the rows start beyond what 16 bits can hold, the offset stays 0 and the flags drop to 1,
  // marking the offset as invalid.
  if (rowsAt <= 0xFFFF) {
    out[offsetAt] = char(rowsAt & 0xFF);
    out[offsetAt + 1] = char(rowsAt >> 8);
  } else {
    out[flagsAt] = 1;
  }
  // Two status bits per field, 1 meaning NULL. With 7 fields this is (7+3)/4 = 2 bytes, and a NULL
  // field 5 sets 1<<2 in byte 1.
  const size_t statusBytes = (plans.size() + 3) / 4;
  for (const PacketRecord& record : packet.records) {
    out += '\0';  // row state: unchanged
    QByteArray status(qsizetype(statusBytes), '\0');
    for (size_t f = 0; f < plans.size(); ++f) {
      if (!ValueAt(record, qsizetype(f)))
        status[qsizetype(f >> 2)] = char(status[qsizetype(f >> 2)] | (1 << ((f & 3) * 2)));
    }
    out += status;
    for (size_t f = 0; f < plans.size(); ++f) {
      const FieldValue& value = ValueAt(record, qsizetype(f));
      if (!value) continue;
      // UTF-16 as it stands: the reader gives back even an unpaired surrogate.
      const QByteArray bytes = plans[f].wide ? Utf16Le(*value) : platform::EncodeWindows1251(*value);
      // Any value over 255 units makes its field a memo with a 4-byte length. So code-page strings
      // fit a 1-byte length, and wide strings fit a 2-byte length, at most 510 bytes.
      if (plans[f].memo)
        Put32(out, quint32(bytes.size()));
      else if (plans[f].wide)
        Put16(out, quint32(bytes.size()));
      else
        out += char(bytes.size());
      out += bytes;
    }
  }
  return out;
}

// Same pair-skipping walk as Sound, stopping at the first lone surrogate.
bool HasUnpairedSurrogate(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      ++i;
    else if (text[i].isSurrogate())
      return true;
  }
  return false;
}

// Record and field are numbered from 0, as in the loops that call this.
QString Where(size_t record, qsizetype field) { return QStringLiteral("запись %1, поле %2").arg(record).arg(field); }

}  // namespace

// Returns an empty string when the packet can be written in `form`, otherwise the first problem
// found, in Russian. The checks are field count and name length for binary, code-page names for
// Windows-1251 XML, NUL for binary values, and lone surrogates in names and in XML values.
QString PacketWriteProblem(const DataPacket& packet, PacketForm form, PacketEncoding encoding) {
  const qsizetype fields = packet.fieldNames.size();
  const bool binary = form == PacketForm::Binary;
  if (binary && fields > 0xFFFF)
    return QStringLiteral("полей %1, а двоичный пакет вмещает не больше 65 535.").arg(fields);
  for (qsizetype f = 0; f < fields; ++f) {
    const QString& name = packet.fieldNames[f];
    if (HasUnpairedSurrogate(name))
      return QStringLiteral("в имени поля %1 символ UTF-16 без пары; его нельзя записать.").arg(f);
    if (binary) {
      // Measured in code-page bytes when the name fits, otherwise in UTF-8, so a 200-letter
      // Cyrillic name passes here as 200 bytes.
      const QByteArray bytes = platform::FitsWindows1251(name) ? platform::EncodeWindows1251(name) : name.toUtf8();
      if (bytes.size() > 255)
        return QStringLiteral("имя поля %1 длиннее 255 байт, а двоичный пакет больше не вмещает.").arg(f);
    } else if (encoding == PacketEncoding::Windows1251) {
      for (QChar c : name) {
        if (c.unicode() >= 0x80 && c.unicode() < 0x100 && ByteOfWindows1251(c.unicode()) < 0)
          return QStringLiteral("в имени поля %1 символ «%2», которого нет в Windows-1251; соберите XML с --utf8.")
              .arg(f)
              .arg(c);
      }
    }
  }
  for (size_t r = 0; r < packet.records.size(); ++r) {
    const PacketRecord& record = packet.records[r];
    for (qsizetype f = 0; f < fields; ++f) {
      const FieldValue& value = ValueAt(record, f);
      if (!value) continue;
      if (binary && value->contains(QChar(0)))
        return Where(r, f) + QStringLiteral(": символ NUL, а в двоичном пакете на нём строка кончается; соберите XML.");
      if (!binary && HasUnpairedSurrogate(*value))
        return Where(r, f) + QStringLiteral(": символ UTF-16 без пары, а XML его не вмещает; соберите двоичный пакет.");
    }
  }
  return {};
}

// `encoding` only affects XML; the binary form always uses the code page or UTF-16.
QByteArray WriteDataPacket(const DataPacket& packet, PacketForm form, PacketEncoding encoding) {
  return form == PacketForm::Binary ? WriteBinary(packet) : WriteXml(packet, encoding);
}

}  // namespace quiz
