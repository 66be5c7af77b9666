// SPDX-License-Identifier: GPL-3.0-or-later
// The XML form of the data packets. A general XML parser would refuse the
// usual files, whose text is in the writer's code page with no encoding
// declared, so this reader walks the markup itself and decodes the values.

#include "platform/text/windows1251.h"
#include "quiz/base/packet_detail.h"
#include "quiz/base/shown_text.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quiz::detail {
namespace {

enum class TextEncoding { Windows1251, Utf8, Latin1 };

// Only the four XML white-space characters count, so any other control byte is part of a name or
// of the text around it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Lowers ASCII letters only, so bytes above 0x7F in either code page or UTF-8 are compared
// exactly, and names outside ASCII match only byte for byte.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Matches a name from the file against a literal in any case; the sizes are compared first, so
// "Field" never matches "FIELDS".
bool SameNoCase(QByteArrayView a, const char* b) {
  const qsizetype n = qsizetype(std::strlen(b));
  if (a.size() != n) return false;
  for (qsizetype i = 0; i < n; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Matches two names from the file in any case, as when pairing an end tag with the innermost open
// element.
bool SameNoCase(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// A plain forward search from `from` that returns the offset where `needle` starts, or -1; with
// fewer bytes left than the needle's length, or `from` past the end, the loop never runs.
qsizetype Find(QByteArrayView text, const char* needle, qsizetype from) {
  const qsizetype n = qsizetype(std::strlen(needle));
  for (qsizetype i = from; i + n <= text.size(); ++i) {
    if (std::memcmp(text.data() + i, needle, size_t(n)) == 0) return i;
  }
  return -1;
}

// A name from the file as it goes into a message.
QString Shown(QByteArrayView name) { return QuotedPart(name); }

// Both views point into the document, so an attribute lives only as long as those bytes; the list
// is cleared at each start tag.
struct Attribute {
  QByteArrayView name;
  QByteArrayView value;
};

// attrName stays as raw bytes so that row attributes can be matched against it; name is the
// decoded name shown to the user, taken from fieldname when the file has one.
struct Field {
  QByteArrayView attrName;
  QString name;
  bool wide = false;  // &#N; is a Unicode character, not a byte of the code page
};

// Only the elements the packet's shape depends on get a kind; every other element is Other, kept
// on the stack for nesting and otherwise ignored.
enum class Element { DataPacket, Metadata, Fields, Field, Params, RowData, Row, Other };

// A packet nests five deep; elements of other writers may add a few levels.
// Each open element is kept until it closes, so the depth is bounded.
constexpr size_t kMaxDepth = 256;
// The attributes of one element are kept until it is read: room for a row
// that names every field of the widest packet twice over, and its RowState.
constexpr size_t kMaxAttributes = 2 * size_t(kMaxPacketFields) + 2;

// The kind decides which children mean something, and the name is what the closing tag must match.
struct Open {
  Element kind;
  QByteArrayView name;
};

// Walks the document once: stack_ tracks the open elements, FIELD elements add to fields_, ROW
// elements add to rows_, and PARAMS fills changeLog_; Read then hands all three to AssemblePacket.
class XmlPacketReader {
 public:
  XmlPacketReader(QByteArrayView doc, TextEncoding encoding, const QString& fileName)
      : doc_(doc), encoding_(encoding), fileName_(fileName) {}

  platform::Outcome<DataPacket> Read() {
    // Nothing is assembled unless the whole document parsed; error_ then holds the first failure
    // recorded.
    if (!Parse()) return platform::Failure(error_);
    return AssemblePacket(fields_, rows_, changeLog_);
  }

 private:
  bool Fail(const QString& what) {
    // Only the first failure is kept, so an outer caller failing after an inner one cannot replace
    // the more precise message.
    if (error_.isEmpty()) {
      const qsizetype end = std::min(pos_, doc_.size());
      qsizetype line = 1;
      for (qsizetype i = 0; i < end; ++i) line += doc_[i] == '\n';
      error_ = PacketError(fileName_, QStringLiteral("%1 (строка %2).").arg(what).arg(line));
    }
    return false;
  }

  bool AtText(const char* text) const {
    const qsizetype n = qsizetype(std::strlen(text));
    // Checks for the text at pos_ without moving, and is false when fewer bytes remain than the
    // text has.
    return pos_ + n <= doc_.size() && std::memcmp(doc_.data() + pos_, text, size_t(n)) == 0;
  }

  void SkipSpace() {
    while (pos_ < doc_.size() && IsSpace(doc_[pos_])) ++pos_;
  }

  // A name runs until white space or a markup character and may be empty, which each caller treats
  // as its own error; the view points into doc_.
  QByteArrayView ReadName() {
    const qsizetype start = pos_;
    while (pos_ < doc_.size()) {
      const char c = doc_[pos_];
      if (IsSpace(c) || c == '=' || c == '/' || c == '>' || c == '<' || c == '"' || c == '\'') break;
      ++pos_;
    }
    return doc_.sliced(start, pos_ - start);
  }

  // Skips to just past `terminator`.
  bool SkipPast(const char* terminator, const QString& what) {
    // Searches from pos_ onward; on success pos_ lands just after the terminator, and on failure
    // the message names what the file ended inside.
    const qsizetype at = Find(doc_, terminator, pos_);
    if (at < 0) return Fail(QStringLiteral("файл обрывается внутри %1").arg(what));
    pos_ = at + qsizetype(std::strlen(terminator));
    return true;
  }

  // Brackets are counted so that a '>' inside an internal subset does not end the declaration;
  // once a stray ']' makes depth negative, any '>' ends it.
  bool SkipDeclaration() {
    // <!DOCTYPE ...> may hold an internal subset in brackets.
    int depth = 0;
    for (; pos_ < doc_.size(); ++pos_) {
      const char c = doc_[pos_];
      if (c == '[')
        ++depth;
      else if (c == ']')
        --depth;
      else if (c == '>' && depth <= 0) {
        ++pos_;
        return true;
      }
    }
    return Fail(QStringLiteral("файл обрывается внутри объявления <!...>"));
  }

  bool Parse() {
    // Stops as soon as the root element closes, so nothing after it is read or checked.
    while (pos_ < doc_.size() && !rootClosed_) {
      if (doc_[pos_] != '<') {
        // Text between elements carries nothing in a packet.
        const void* next = std::memchr(doc_.data() + pos_, '<', size_t(doc_.size() - pos_));
        pos_ = next ? static_cast<const char*>(next) - doc_.data() : doc_.size();
        continue;
      }
      bool ok;
      // "<!--" and "<![CDATA[" are tried before the bare "<!", and "</" before a start tag, so
      // each construct reaches its own handler.
      if (AtText("<?"))
        ok = SkipPast("?>", QStringLiteral("инструкции <?...?>"));
      else if (AtText("<!--"))
        ok = SkipPast("-->", QStringLiteral("комментария <!--...-->"));
      else if (AtText("<![CDATA["))
        ok = SkipPast("]]>", QStringLiteral("блока CDATA"));
      else if (AtText("<!"))
        ok = SkipDeclaration();
      else if (AtText("</"))
        ok = ParseEndTag();
      else
        ok = ParseStartTag();
      if (!ok) return false;
    }
    // An empty document, or one holding only declarations and comments, fails here rather than
    // giving an empty packet.
    if (!rootSeen_) return Fail(QStringLiteral("в файле нет пакета данных (элемента DATAPACKET)"));
    if (!rootClosed_) return Fail(QStringLiteral("файл обрывается до конца пакета данных"));
    return true;
  }

  bool ParseEndTag() {
    // Steps over "</"; white space may stand between the name and the '>'.
    pos_ += 2;
    const QByteArrayView name = ReadName();
    SkipSpace();
    if (pos_ >= doc_.size()) return Fail(QStringLiteral("файл обрывается внутри тега </%1>").arg(Shown(name)));
    if (doc_[pos_] != '>') return Fail(QStringLiteral("неверный закрывающий тег </%1>").arg(Shown(name)));
    ++pos_;
    // Only the innermost open element can be closed; a mismatched name fails rather than closing
    // the elements outside it.
    if (!stack_.empty() && SameNoCase(stack_.back().name, name)) {
      Close();
      return true;
    }
    // Some writers closed an empty-element PARAMS a second time.
    if (SameNoCase(name, "PARAMS")) return true;
    return Fail(QStringLiteral("закрывающий тег </%1> без открывающего").arg(Shown(name)));
  }

  // Needs a non-empty stack; closing the root sets rootClosed_, which ends the loop in Parse.
  void Close() {
    if (stack_.back().kind == Element::DataPacket) rootClosed_ = true;
    stack_.pop_back();
  }

  // Collects the tag's attributes into attributes_ before Enter, because Enter reads them through
  // FindAttribute; a self-closing tag is entered and closed at once, so its field or row is still
  // read.
  bool ParseStartTag() {
    ++pos_;
    const QByteArrayView name = ReadName();
    if (name.isEmpty()) return Fail(QStringLiteral("неверный символ после «<»"));
    const QString tag = Shown(name);
    attributes_.clear();
    bool selfClosing = false;
    // A file cut off anywhere in the tag, an attribute's name included, is
    // said to end early rather than to be written wrongly.
    const auto cutOff = [&] { return Fail(QStringLiteral("файл обрывается внутри тега <%1>").arg(tag)); };
    for (;;) {
      SkipSpace();
      if (pos_ >= doc_.size()) return cutOff();
      const char c = doc_[pos_];
      if (c == '>') {
        ++pos_;
        break;
      }
      if (c == '/') {
        if (pos_ + 1 >= doc_.size()) return cutOff();
        if (doc_[pos_ + 1] != '>') return Fail(QStringLiteral("неверный конец тега <%1>").arg(tag));
        pos_ += 2;
        selfClosing = true;
        break;
      }
      const QByteArrayView attribute = ReadName();
      if (attribute.isEmpty()) return Fail(QStringLiteral("неверный символ в теге <%1>").arg(tag));
      // Checked before storing, so the list holds at most kMaxAttributes entries however long the
      // tag is.
      if (attributes_.size() >= kMaxAttributes)
        return Fail(QStringLiteral("в теге <%1> больше %2 атрибутов").arg(tag).arg(kMaxAttributes));
      SkipSpace();
      if (pos_ >= doc_.size()) return cutOff();
      if (doc_[pos_] != '=')
        return Fail(QStringLiteral("у атрибута %1 в теге <%2> нет значения").arg(Shown(attribute), tag));
      ++pos_;
      SkipSpace();
      if (pos_ >= doc_.size()) return cutOff();
      if (doc_[pos_] != '"' && doc_[pos_] != '\'')
        return Fail(QStringLiteral("значение атрибута %1 в теге <%2> не в кавычках").arg(Shown(attribute), tag));
      // Accepts either quote; the value runs to the next matching quote, so the other quote or a
      // '>' may appear inside it.
      const char quote = doc_[pos_++];
      const void* end = std::memchr(doc_.data() + pos_, quote, size_t(doc_.size() - pos_));
      if (!end) return Fail(QStringLiteral("файл обрывается внутри значения атрибута %1").arg(Shown(attribute)));
      const qsizetype endPos = static_cast<const char*>(end) - doc_.data();
      // Escapes are left as written here; Decode resolves them later, only for the attributes that
      // are used.
      attributes_.push_back({attribute, doc_.sliced(pos_, endPos - pos_)});
      pos_ = endPos + 1;
    }
    if (!Enter(name)) return false;
    if (selfClosing) Close();
    return true;
  }

  // Returns the first attribute of that name in any case; the pointer is valid until the next
  // start tag clears attributes_.
  const QByteArrayView* FindAttribute(const char* name) const {
    for (const Attribute& a : attributes_) {
      if (SameNoCase(a.name, name)) return &a.value;
    }
    return nullptr;
  }

  // The kind depends on the parent's kind, so a FIELD outside FIELDS or a ROW outside ROWDATA
  // becomes Other and is ignored.
  bool Enter(QByteArrayView name) {
    const Element parent = stack_.empty() ? Element::Other : stack_.back().kind;
    Element kind = Element::Other;
    if (stack_.empty()) {
      // The first element must be DATAPACKET, in any case.
      if (rootSeen_ || !SameNoCase(name, "DATAPACKET"))
        return Fail(QStringLiteral("это не пакет данных: корневой элемент <%1>").arg(Shown(name)));
      rootSeen_ = true;
      kind = Element::DataPacket;
    } else if (parent == Element::DataPacket && SameNoCase(name, "METADATA")) {
      kind = Element::Metadata;
    } else if (parent == Element::DataPacket && SameNoCase(name, "ROWDATA")) {
      // ROWDATA before FIELDS is refused, because each row's attributes are matched against the
      // fields known when the row is read.
      if (!fieldsSeen_) return Fail(QStringLiteral("записи стоят раньше описания полей"));
      kind = Element::RowData;
    } else if (parent == Element::Metadata && SameNoCase(name, "FIELDS")) {
      fieldsSeen_ = true;
      kind = Element::Fields;
    } else if (parent == Element::Metadata && SameNoCase(name, "PARAMS")) {
      kind = Element::Params;
      if (!ReadDatasetParams()) return false;
    } else if (parent == Element::Fields && SameNoCase(name, "FIELD")) {
      // For the same reason a field may not be added after the first row.
      if (!rows_.empty()) return Fail(QStringLiteral("поле описано после записей"));
      kind = Element::Field;
      if (!AddField()) return false;
    } else if (parent == Element::Field && SameNoCase(name, "FIELDS")) {
      return Fail(QStringLiteral("вложенные таблицы не поддерживаются"));
    } else if (parent == Element::RowData && SameNoCase(name, "ROW")) {
      kind = Element::Row;
      if (!AddRow()) return false;
    }
    // The depth is checked after the kind, so AddField or AddRow may already have run for an
    // element refused here; the failure still ends the parse.
    if (stack_.size() >= kMaxDepth) return Fail(QStringLiteral("элементы вложены глубже %1 уровней").arg(kMaxDepth));
    stack_.push_back({kind, name});
    return true;
  }

  // CHANGE_LOG is a white-space-separated list of unsigned 32-bit numbers; "1 0 4" gives 1, 0, 4,
  // and a missing attribute leaves the log empty.
  bool ReadDatasetParams() {
    const QByteArrayView* log = FindAttribute("CHANGE_LOG");
    if (!log) return true;
    qsizetype i = 0;
    while (i < log->size()) {
      if (IsSpace((*log)[i])) {
        ++i;
        continue;
      }
      std::uint64_t number = 0;
      const qsizetype start = i;
      for (; i < log->size() && (*log)[i] >= '0' && (*log)[i] <= '9'; ++i) {
        number = number * 10 + std::uint64_t((*log)[i] - '0');
        // Checked after each digit, so number never grows past 10·0xFFFFFFFF+9, which fits in 64
        // bits.
        if (number > 0xFFFFFFFFu) return Fail(QStringLiteral("неверный журнал изменений CHANGE_LOG"));
      }
      // Each number must end at white space or at the end of the value; "12a", "-1" or a lone "+"
      // fails.
      if (i == start || (i < log->size() && !IsSpace((*log)[i])))
        return Fail(QStringLiteral("неверный журнал изменений CHANGE_LOG"));
      changeLog_.push_back(std::uint32_t(number));
    }
    return true;
  }

  bool AddField() {
    const QByteArrayView* attrName = FindAttribute("attrname");
    // The message names the field by its position, since it has no name.
    if (!attrName || attrName->isEmpty())
      return Fail(QStringLiteral("у поля %1 нет имени (attrname)").arg(fields_.size()));
    if (qint64(fields_.size()) >= kMaxPacketFields) return Fail(TooManyFields());
    Field field;
    field.attrName = *attrName;
    const QByteArrayView* type = FindAttribute("fieldtype");
    const QByteArrayView* subtype = FindAttribute("subtype");
    if (type && SameNoCase(*type, "nested")) return Fail(QStringLiteral("вложенные таблицы не поддерживаются"));
    // Either marker makes the field wide, so a &#N; in it is a Unicode character rather than a
    // byte of the code page.
    field.wide = (type && SameNoCase(*type, "string.uni")) || (subtype && SameNoCase(*subtype, "WideText"));
    const QByteArrayView* shownName = FindAttribute("fieldname");
    std::optional<QString> name = Decode(shownName ? *shownName : *attrName, false);
    if (!name) return false;
    field.name = *name;
    // try_emplace keeps the first index for a repeated name, which makes the first field of a name
    // win in FieldOf; the key views doc_, so the document must outlive the reader.
    exactNames_.try_emplace(View(field.attrName), int(fields_.size()));
    // lowered_ is a buffer reused for every lowering, so lookups and insertions allocate only when
    // a name is longer than any before.
    LowerInto(field.attrName, &lowered_);
    lowerNames_.try_emplace(lowered_, int(fields_.size()));
    fields_.push_back(std::move(field));
    return true;
  }

  // The field an attribute of a row names, by its exact name first; other
  // writers' files may differ in the case of the names. The first field of
  // a name wins. Looked up in hash tables, so a row costs what its
  // attributes cost, however many fields there are.
  int FieldOf(QByteArrayView attribute) {
    // The exact name is tried before the lowered one, so a field spelled exactly as the attribute
    // wins over one that differs only in case.
    if (const auto it = exactNames_.find(View(attribute)); it != exactNames_.end()) return it->second;
    LowerInto(attribute, &lowered_);
    const auto it = lowerNames_.find(lowered_);
    return it != lowerNames_.end() ? it->second : -1;
  }

  static std::string_view View(QByteArrayView bytes) { return {bytes.data(), size_t(bytes.size())}; }

  static void LowerInto(QByteArrayView name, std::string* out) {
    out->resize(size_t(name.size()));
    for (qsizetype i = 0; i < name.size(); ++i) (*out)[size_t(i)] = Lower(name[i]);
  }

  bool AddRow() {
    // Checked before the row is built: one more row must fit within the caps for this many fields.
    if (!WithinCaps(qint64(fields_.size()), qint64(rows_.size()) + 1))
      return Fail(TooLarge(qint64(fields_.size()), qint64(rows_.size()) + 1, true));
    RawRow row;
    present_.clear();
    for (size_t a = 0; a < attributes_.size(); ++a) {
      const Attribute& attribute = attributes_[a];
      if (SameNoCase(attribute.name, "RowState")) {
        bool ok = false;
        // Spaces around the number are allowed; anything that is not an unsigned number fails.
        row.state = QByteArray(attribute.value.data(), attribute.value.size()).trimmed().toUInt(&ok);
        if (!ok) return Fail(QStringLiteral("неверное состояние записи RowState"));
        continue;
      }
      const int field = FieldOf(attribute.name);
      // Attributes that name no field are dropped here without a message.
      if (field >= 0) present_.push_back({field, int(a)});
    }
    // A field named twice takes its last value.
    std::sort(present_.begin(), present_.end());
    const auto lastOfItsField = [&](size_t i) {
      return i + 1 == present_.size() || present_[i + 1].first != present_[i].first;
    };
    qint64 values = 0;
    for (size_t i = 0; i < present_.size(); ++i) values += lastOfItsField(i);
    // Only the kept values count, and the cap covers all rows so far, checked before any value of
    // this row is decoded.
    if (!WithinValueCap(values_, values)) return Fail(TooManyValues());
    values_ += values;
    // The record is sized to every field, whether or not this row gave it a value.
    row.values = PacketRecord(fields_.size());
    row.values.reserve(size_t(values));
    for (size_t i = 0; i < present_.size(); ++i) {
      if (!lastOfItsField(i)) continue;
      const size_t field = size_t(present_[i].first);
      std::optional<QString> text = Decode(attributes_[size_t(present_[i].second)].value, fields_[field].wide);
      if (!text) return false;
      row.values.Set(field, std::move(*text));
    }
    // In a modified version a missing value is one that did not change.
    row.absentUnchanged = row.state & kRowModified;
    rows_.push_back(std::move(row));
    return true;
  }

  // Appends to out; only the UTF-8 path can fail, and it records the failure before returning
  // false.
  bool DecodeBytes(QByteArrayView bytes, QString* out) {
    switch (encoding_) {
      case TextEncoding::Windows1251:
        out->append(platform::DecodeWindows1251(bytes));
        return true;
      case TextEncoding::Latin1:
        out->append(QString::fromLatin1(bytes));
        return true;
      case TextEncoding::Utf8: {
        out->append(QString(utf8_(bytes)));
        if (utf8_.hasError()) return Fail(QStringLiteral("текст не в кодировке UTF-8, объявленной в файле"));
        return true;
      }
    }
    return true;
  }

  // An attribute value with its escapes resolved.
  std::optional<QString> Decode(QByteArrayView raw, bool wide) {
    QString out;
    if (!raw.contains('&')) {
      if (!DecodeBytes(raw, &out)) return std::nullopt;
      return out;
    }
    QByteArray pending;
    pending.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size();) {
      const qsizetype ampersand = raw.indexOf('&', i);
      const qsizetype runEnd = ampersand < 0 ? raw.size() : ampersand;
      pending.append(raw.data() + i, runEnd - i);
      i = runEnd;
      if (i == raw.size()) break;
      const char c = '&';
      // Entities are short: look no further for the ';', or a value of
      // many bare '&' would be searched to its end for each of them.
      const qsizetype semicolon = raw.first(std::min(raw.size(), i + 13)).indexOf(';', i);
      if (semicolon < 0) {
        // A bare '&' from a careless hand is kept as it stands.
        pending.append(c);
        ++i;
        continue;
      }
      const QByteArrayView entity = raw.sliced(i + 1, semicolon - i - 1);
      char plain = 0;
      if (entity == "lt")
        plain = '<';
      else if (entity == "gt")
        plain = '>';
      else if (entity == "amp")
        plain = '&';
      else if (entity == "quot")
        plain = '"';
      else if (entity == "apos")
        plain = '\'';
      if (plain) {
        pending.append(plain);
        i = semicolon + 1;
        continue;
      }
      // An unknown named entity such as &nbsp; keeps its '&' and the scan goes on after it, so the
      // name and ';' follow as plain bytes.
      if (entity.isEmpty() || entity[0] != '#') {
        pending.append(c);
        ++i;
        continue;
      }
      bool ok = false;
      const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
      const uint code =
          QByteArray(entity.data() + (hex ? 2 : 1), entity.size() - (hex ? 2 : 1)).toUInt(&ok, hex ? 16 : 10);
      // Zero, code points past U+10FFFF and surrogates have no place in the text, so the whole
      // value fails.
      if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        Fail(QStringLiteral("неверная ссылка на символ «&%1;»").arg(Shown(entity)));
        return std::nullopt;
      }
      // In a code-page field &#N; is the byte N of the code page.
      if (code < 0x80 || (!wide && code < 0x100 && encoding_ != TextEncoding::Utf8)) {
        pending.append(char(code));
      } else {
        // pending is decoded first so the bytes before the reference keep their place ahead of it.
        if (!DecodeBytes(pending, &out)) return std::nullopt;
        pending.clear();
        // By hand: the UTF-32 decoder would drop a U+FEFF as a byte order mark.
        if (QChar::requiresSurrogates(code)) {
          out.append(QChar(QChar::highSurrogate(code)));
          out.append(QChar(QChar::lowSurrogate(code)));
        } else {
          out.append(QChar(char16_t(code)));
        }
      }
      i = semicolon + 1;
    }
    if (!DecodeBytes(pending, &out)) return std::nullopt;
    return out;
  }

  QByteArrayView doc_;
  TextEncoding encoding_;
  QString fileName_;
  // Stateless, so each call to DecodeBytes stands alone and no bytes are carried from one value to
  // the next.
  QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
  qsizetype pos_ = 0;
  QString error_;
  bool rootSeen_ = false;
  bool rootClosed_ = false;
  bool fieldsSeen_ = false;
  std::vector<Open> stack_;
  std::vector<Attribute> attributes_;
  std::vector<std::pair<int, int>> present_;  // field, attribute
  // The standard tables: Qt's took microseconds an insertion on many short
  // names like F0, F1, …
  std::unordered_map<std::string_view, int> exactNames_;
  std::unordered_map<std::string, int> lowerNames_;
  std::string lowered_;
  std::vector<Field> fields_;
  std::vector<RawRow> rows_;
  // Counts values across all rows so that the cap in AddRow limits the packet, not each row.
  qint64 values_ = 0;  // kept so far, all rows
  std::vector<std::uint32_t> changeLog_;
};

// The encoding named in <?xml ... encoding="..."?>, empty when none is.
QByteArray DeclaredEncoding(QByteArrayView doc) {
  // Only a declaration at the very start, after white space, is looked at; the first "encoding" in
  // it is taken and lowered, so encoding='UTF-8' gives "utf-8".
  qsizetype i = 0;
  while (i < doc.size() && IsSpace(doc[i])) ++i;
  if (!doc.sliced(i).startsWith("<?xml")) return {};
  const qsizetype end = Find(doc, "?>", i);
  if (end < 0) return {};
  const QByteArrayView declaration = doc.sliced(i, end - i);
  const qsizetype at = Find(declaration, "encoding", 0);
  if (at < 0) return {};
  qsizetype j = at + 8;
  while (j < declaration.size() && (IsSpace(declaration[j]) || declaration[j] == '=')) ++j;
  if (j >= declaration.size() || (declaration[j] != '"' && declaration[j] != '\'')) return {};
  const char quote = declaration[j];
  const qsizetype close = declaration.indexOf(quote, j + 1);
  if (close < 0) return {};
  return declaration.sliced(j + 1, close - j - 1).toByteArray().toLower();
}

// Reads UTF-16 code units and re-encodes them as UTF-8, so the reader sees ASCII markup as single
// bytes; an odd last byte is dropped by the division.
QByteArray FromUtf16(QByteArrayView bytes, bool bigEndian) {
  QString text(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
    const auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
    text[i] = QChar(char16_t(hi << 8 | lo));
  }
  return text.toUtf8();
}

}  // namespace

// Picks the encoding from a UTF-8 mark, a UTF-16 mark, unmarked UTF-16 or the declared encoding,
// in that order; a file with none of these is read as Windows-1251.
platform::Outcome<DataPacket> ReadXmlPacket(const QByteArray& bytes, const QString& fileName,
                                            PacketEncoding* writeBackEncoding) {
  QByteArrayView doc = bytes;
  QByteArray converted;
  TextEncoding encoding = TextEncoding::Windows1251;
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.constData());
  if (bytes.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
    doc = doc.sliced(3);
    encoding = TextEncoding::Utf8;
  } else if (bytes.size() >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
    // FE FF marks big-endian and FF FE little-endian; the two mark bytes are not converted.
    converted = FromUtf16(doc.sliced(2), u[0] == 0xFE);
    doc = converted;
    encoding = TextEncoding::Utf8;
  } else if (const std::optional<bool> bigEndian = Utf16WithoutMark(doc)) {
    // Some tools write UTF-16 without the mark; the NULs beside the ASCII
    // markup tell it.
    converted = FromUtf16(doc, *bigEndian);
    doc = converted;
    encoding = TextEncoding::Utf8;
  } else {
    const QByteArray declared = DeclaredEncoding(doc);
    if (declared == "utf-8" || declared == "utf8") {
      encoding = TextEncoding::Utf8;
    } else if (declared == "iso-8859-1" || declared == "latin1") {
      encoding = TextEncoding::Latin1;
    } else if (!declared.isEmpty() && declared != "windows-1251" && declared != "cp1251" && declared != "us-ascii") {
      return platform::Failure(
          PacketError(fileName, QStringLiteral("неизвестная кодировка «%1».").arg(Shown(declared))));
    }
  }
  // Only two encodings are reported, so Latin-1 and UTF-16 files are written back as UTF-8.
  if (writeBackEncoding)
    *writeBackEncoding = encoding == TextEncoding::Windows1251 ? PacketEncoding::Windows1251 : PacketEncoding::Utf8;
  // doc points into bytes or into converted, both alive until the reader is done.
  return XmlPacketReader(doc, encoding, fileName).Read();
}

}  // namespace quiz::detail
