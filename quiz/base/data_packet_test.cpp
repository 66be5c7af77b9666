// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/data_packet.h"

#include "platform/text/test_printers.h"
#include "platform/text/windows1251.h"
#include "quiz/base/packet_detail.h"
#include "quiz/base/packet_writer.h"
#include "quiz/test_support/packets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace quiz {
namespace {

using namespace test_support;

using Records = std::vector<PacketRecord>;

// Tests the packet reader, the sparse PacketRecord and the writer together. XML and binary packets
// are built in memory, by hand, through BinaryBuilder or through WriteDataPacket, and then read
// back through ReadDataPacket or detail::ReadBinaryPacket. Table-driven suites compare the field
// names and records read with the expected ones. Malformed inputs must fail with a message that
// begins with the file's name. Each cap is probed from both sides: the largest table it allows
// must still read, and one more cell, row, field, value or nesting level must be refused.
DataPacket MustRead(const QByteArray& bytes) {
  platform::Outcome<DataPacket> result = ReadDataPacket(bytes, QStringLiteral("проба.xml"));
  EXPECT_TRUE(result.ok()) << result.error().toStdString();
  // A successful outcome must also carry an empty error text, not just ok().
  EXPECT_TRUE(result.error().isEmpty());
  // On failure an empty packet is returned, so the test goes on and reports its own mismatches as
  // well.
  return result.ok() ? *result : DataPacket{};
}

// Re-encodes UTF-8 source text as Windows-1251 bytes, so cases can be written readably yet reach
// the reader as a code-page file.
QByteArray Cp1251(const char* utf8) { return platform::EncodeWindows1251(QString::fromUtf8(utf8)); }

// UTF-16 without a byte order mark, as some tools write XML.
QByteArray Utf16(const char* utf8, bool bigEndian) {
  const QString text = QString::fromUtf8(utf8);
  QByteArray out;
  // Each QChar is one UTF-16 code unit, so each yields exactly two bytes, the high byte first when
  // bigEndian is set. A character outside the basic plane comes out as its two surrogate units. No
  // byte order mark is written.
  for (QChar c : text) {
    const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
    out += bigEndian ? QByteArray{1, hi} + lo : QByteArray{1, lo} + hi;
  }
  return out;
}

// An XML packet of `fields` fields and `rows` empty rows.
QByteArray EmptyRows(int fields, int rows) {
  QByteArray out = "<DATAPACKET><METADATA><FIELDS>";
  // Fields are named F0, F1 and so on, the names FullRows' attributes use. No ROW carries an
  // attribute, so every cell is NULL. EmptyRows(1000, 1048) is 1,048,000 cells, under
  // kMaxPacketCells (1,048,576); 1049 rows make 1,049,000 cells and are refused.
  for (int f = 0; f < fields; ++f) out += "<FIELD attrname=\"F" + QByteArray::number(f) + "\" fieldtype=\"string\"/>";
  out += "</FIELDS></METADATA><ROWDATA>";
  for (int r = 0; r < rows; ++r) out += "<ROW/>";
  return out + "</ROWDATA></DATAPACKET>";
}

// An XML packet of `fields` fields and `rows` rows giving each field a
// one-character value.
QByteArray FullRows(int fields, int rows) {
  QByteArray out = "<DATAPACKET><METADATA><FIELDS>";
  QByteArray row = "<ROW";
  for (int f = 0; f < fields; ++f) {
    out += "<FIELD attrname=\"F" + QByteArray::number(f) + "\" fieldtype=\"string\"/>";
    row += " F" + QByteArray::number(f) + "=\"x\"";
  }
  out += "</FIELDS></METADATA><ROWDATA>";
  // append changes row itself, so the closing /> is added once before the whole tag is repeated.
  // FullRows(16, 16384) thus holds 262,144 values, exactly kMaxPacketValues.
  out += row.append("/>").repeated(rows);
  return out + "</ROWDATA></DATAPACKET>";
}

// `count` copies of `open` inside the packet's root, never closed.
QByteArray Nested(const QByteArray& open, int count) { return "<DATAPACKET>" + open.repeated(count); }

// ------------------------------------------------------------ one record

TEST(PacketRecord, KeepsOnlyTheValuesPresentAndReadsLikeAVector) {
  // A thousand NULL fields keep no entries at all. Values are then set out of field order (900
  // before 3) and must still be found both by lookup and by iteration.
  PacketRecord record(1000);
  EXPECT_EQ(record.size(), 1000u);
  EXPECT_TRUE(record.entries().empty());
  record.Set(900, QStringLiteral("b"));
  record.Set(3, QStringLiteral("a"));
  // The empty string is kept as an entry, and setting NULL afterwards removes it again; that is
  // why only two entries remain.
  record.Set(5, QString());
  record.Set(5, std::nullopt);
  EXPECT_EQ(record.entries().size(), 2u);
  const PacketRecord& view = record;
  EXPECT_EQ(view[3], FieldValue(QStringLiteral("a")));
  EXPECT_EQ(view[900], FieldValue(QStringLiteral("b")));
  EXPECT_EQ(view[4], std::nullopt);
  // Reading at or past size() gives NULL rather than failing.
  EXPECT_EQ(view[5000], std::nullopt);
  int fields = 0, values = 0;
  // Iteration visits all 1000 fields, yielding NULL for each one without a kept value.
  for (const FieldValue& v : view) ++fields, values += v.has_value();
  EXPECT_EQ(fields, 1000);
  EXPECT_EQ(values, 2);

  // resize(10) drops field 900's value. insert at the front shifts "a" from field 3 to field 4 and
  // makes size 11, and pop_back brings it back to 10.
  record.resize(10);
  EXPECT_EQ(record, Record({nullptr, nullptr, nullptr, "a", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));
  record.insert(record.begin(), {QStringLiteral("z")});
  record.pop_back();
  EXPECT_EQ(record, Record({"z", nullptr, nullptr, nullptr, "a", nullptr, nullptr, nullptr, nullptr, nullptr}));
}

// A non-const operator[] leaves a NULL entry behind, and equality must ignore it. Assigning
// through a place past the end grows size() from 2 to 3.
TEST(PacketRecord, AMadePlaceLeftNullChangesNothing) {
  PacketRecord a = Record({"x", nullptr});
  const PacketRecord b = a;
  FieldValue& place = a[1];
  EXPECT_EQ(place, std::nullopt);
  EXPECT_EQ(a, b);
  a[2] = QStringLiteral("y");
  EXPECT_EQ(a, Record({"x", nullptr, "y"}));
  EXPECT_NE(a, b);
}

// ---------------------------------------------------------------- XML form

struct XmlCase {
  // The name doubles as the generated gtest name, so it must be a valid identifier without spaces.
  const char* name;
  QByteArray bytes;
  QStringList fieldNames;
  Records records;
};

// Lets gtest print a case by its name instead of dumping the whole byte array.
void PrintTo(const XmlCase& c, std::ostream* os) { *os << c.name; }

class XmlPacket : public testing::TestWithParam<XmlCase> {};

// In ChangeLogKeepsOnlyCurrentRecordsInTheirOrder, the RowState 8 row merges B=22 into the row
// before it, the RowState 2 row vanishes, and the RowState 4 row stays with B NULL. In
// ExactNameBeforeCase, an exact attribute name wins first. Then the last case-insensitive match
// (bb=4 over BB=3) goes to the first field so named (Bb), and the unknown X is ignored.
TEST_P(XmlPacket, ReadsTheFieldsAndTheCurrentRecords) {
  const XmlCase& c = GetParam();
  const DataPacket packet = MustRead(c.bytes);
  EXPECT_EQ(packet.fieldNames, c.fieldNames);
  // In EscapesOfEveryKind, &#200; in the code-page file comes out as И, while &#1071; and &#945;
  // take their Unicode values; the bare & of R&D is kept as it stands.
  EXPECT_EQ(packet.records, c.records);
}

// In OneLineInTheCodePage, the second ROW has no K attribute, so K is NULL, while Q="" reads as an
// empty string. NamesOutsideAsciiInFieldName shows that fieldname gives the reported name, while
// rows still use attrname, matched regardless of case (kind_ against Kind_). The change-log cases
// show that a modified row standing elsewhere takes its original's place and keeps the values it
// did not change.
INSTANTIATE_TEST_SUITE_P(
    Forms, XmlPacket,
    testing::Values(
        XmlCase{"OneLineInTheCodePage",
                Cp1251("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                       "<FIELD attrname=\"Q\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
                       "<FIELD attrname=\"K\" fieldtype=\"string\" WIDTH=\"30\"/>"
                       "<FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS><PARAMS LCID=\"1049\"/></METADATA>"
                       "<ROWDATA><ROW Q=\"Первая&#013;&#010;строка\" K=\"Выводятся варианты ответов\" N=\"5\"/>"
                       "<ROW Q=\"\" N=\"-7\"/></ROWDATA></DATAPACKET>"),
                {"Q", "K", "N"},
                {Record({"Первая\r\nстрока", "Выводятся варианты ответов", "5"}), Record({"", nullptr, "-7"})}},
        XmlCase{"IndentedUtf8WithLowerCaseAttributes",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATAPACKET Version=\"2.0\">\n  <METADATA>\n"
                "    <FIELDS>\n      <FIELD attrname=\"Q\" fieldtype=\"bin.hex\" subtype=\"Text\" />\n"
                "      <FIELD attrname=\"T\" fieldtype=\"string\" width=\"20\" />\n    </FIELDS>\n"
                "    <PARAMS />\n  </METADATA>\n  <ROWDATA>\n    <ROW Q=\"Ёлка &amp; ель\" T='Тема'/>\n"
                "  </ROWDATA>\n</DATAPACKET>\n",
                {"Q", "T"},
                {Record({"Ёлка & ель", "Тема"})}},
        XmlCase{"Utf8ByteOrderMarkWithoutDeclaration",
                "\xEF\xBB\xBF<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\"/></FIELDS>"
                "</METADATA><ROWDATA><ROW A=\"Ответ\"/></ROWDATA></DATAPACKET>",
                {"A"},
                {Record({"Ответ"})}},
        XmlCase{"EscapesOfEveryKind",
                Cp1251("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\"/>"
                       "<FIELD attrname=\"W\" fieldtype=\"string.uni\"/></FIELDS></METADATA><ROWDATA>"
                       "<ROW A=\"&lt;a&gt; &quot;b&quot; &apos;c&apos; &#092; &#009;&#200;&#x41; R&D\" "
                       "W=\"&#1071;&#945;\"/></ROWDATA></DATAPACKET>"),
                {"A", "W"},
                {Record({"<a> \"b\" 'c' \\ \tИA R&D", "Яα"})}},
        XmlCase{"NamesOutsideAsciiInFieldName",
                Cp1251("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"xF0\" fieldname=\"Вопрос\" "
                       "fieldtype=\"string\"/><FIELD attrname=\"Kind_\" fieldname=\"Kind #\" fieldtype=\"string\"/>"
                       "</FIELDS></METADATA><ROWDATA><ROW xF0=\"1\" kind_=\"2\"/></ROWDATA></DATAPACKET>"),
                {"Вопрос", "Kind #"},
                {Record({"1", "2"})}},
        XmlCase{"CommentsDoctypeAndProcessingInstructions",
                "<?xml version=\"1.0\"?><!-- made by hand --><!DOCTYPE DATAPACKET [<!ENTITY x \"y\">]>"
                "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/></FIELDS></METADATA><ROWDATA><!-- a -->"
                "<ROW A=\"1\"></ROW></ROWDATA></DATAPACKET>\r\n",
                {"A"},
                {Record({"1"})}},
        XmlCase{"ChangeLogKeepsOnlyCurrentRecordsInTheirOrder",
                "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/><FIELD attrname=\"B\"/></FIELDS>"
                "<PARAMS CHANGE_LOG=\"3 2 8 4 0 2 5 0 4\" LCID=\"1049\"/></PARAMS></METADATA><ROWDATA>"
                "<ROW A=\"first\" B=\"1\"/>"
                "<ROW RowState=\"1\" A=\"second\" B=\"2\"/>"
                "<ROW RowState=\"8\" B=\"22\"/>"
                "<ROW RowState=\"2\" A=\"gone\" B=\"4\"/>"
                "<ROW RowState=\"4\" A=\"added\"/>"
                "</ROWDATA></DATAPACKET>",
                {"A", "B"},
                {Record({"first", "1"}), Record({"second", "22"}), Record({"added", nullptr})}},
        XmlCase{"ModifiedVersionElsewhereTakesThePlaceOfItsOriginal",
                "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/></FIELDS>"
                "<PARAMS CHANGE_LOG=\"3 1 8\"/></METADATA><ROWDATA>"
                "<ROW RowState=\"1\" A=\"old\"/><ROW A=\"next\"/><ROW RowState=\"8\" A=\"new\"/>"
                "</ROWDATA></DATAPACKET>",
                {"A"},
                {Record({"new"}), Record({"next"})}},
        XmlCase{"InsertedThenModifiedWithoutALog",
                "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/><FIELD attrname=\"B\"/></FIELDS>"
                "</METADATA><ROWDATA><ROW RowState=\"5\" A=\"x\" B=\"y\"/><ROW RowState=\"12\" B=\"z\"/>"
                "<ROW RowState=\"14\" A=\"dropped\"/></ROWDATA></DATAPACKET>",
                {"A", "B"},
                {Record({"x", "z"})}},
        XmlCase{"Utf16LittleEndianWithoutByteOrderMark",
                Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<DATAPACKET><METADATA><FIELDS>"
                      "<FIELD attrname=\"A\" fieldtype=\"string\"/></FIELDS></METADATA><ROWDATA>"
                      "<ROW A=\"Ответ &#1071;\"/></ROWDATA></DATAPACKET>",
                      false),
                {"A"},
                {Record({"Ответ Я"})}},
        XmlCase{"Utf16BigEndianWithoutByteOrderMarkAfterBlanks",
                Utf16("\n <DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/></FIELDS></METADATA><ROWDATA>"
                      "<ROW A=\"Ёж\"/></ROWDATA></DATAPACKET>",
                      true),
                {"A"},
                {Record({"Ёж"})}},
        XmlCase{"ExactNameBeforeCaseAndTheLastOfARepeatedAttribute",
                "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/><FIELD attrname=\"a\"/>"
                "<FIELD attrname=\"Bb\"/><FIELD attrname=\"bB\"/></FIELDS></METADATA><ROWDATA>"
                "<ROW a=\"1\" A=\"2\" BB=\"3\" bb=\"4\" X=\"5\"/></ROWDATA></DATAPACKET>",
                {"A", "a", "Bb", "bB"},
                {Record({"2", "1", "4", nullptr})}},
        XmlCase{"ModifiedVersionElsewhereKeepsTheValuesItDidNotChange",
                "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/><FIELD attrname=\"B\"/></FIELDS>"
                "<PARAMS CHANGE_LOG=\"3 1 8\"/></METADATA><ROWDATA>"
                "<ROW RowState=\"1\" A=\"old\" B=\"kept\"/><ROW A=\"next\"/><ROW RowState=\"8\" A=\"new\"/>"
                "</ROWDATA></DATAPACKET>",
                {"A", "B"},
                {Record({"new", "kept"}), Record({"next", nullptr})}},
        XmlCase{"NoRecords",
                "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
                {"A"},
                {}}),
    [](const testing::TestParamInfo<XmlCase>& info) { return std::string(info.param.name); });

// A malformed input, its gtest name, and a fragment the Russian message must contain.
struct BadInput {
  const char* name;
  QByteArray bytes;
  const char* expected;  // part of the message
};

// Prints only the case name, since the bytes may be huge or binary.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class MalformedPacket : public testing::TestWithParam<BadInput> {};

TEST_P(MalformedPacket, IsAnErrorThatNamesTheFileAndTheFault) {
  const BadInput& c = GetParam();
  // Whatever the fault, the message must start with the file name in the form Файл «name»: .
  const platform::Outcome<DataPacket> result = ReadDataPacket(c.bytes, QStringLiteral("тест 7.xml"));
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(result.error().startsWith(QStringLiteral("Файл «тест 7.xml»: "))) << result.error().toStdString();
  EXPECT_TRUE(result.error().contains(QString::fromUtf8(c.expected))) << result.error().toStdString();
}

// A valid root and field list, to which the malformed cases append their ROWDATA.
const char kFields[] = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/></FIELDS></METADATA>";

// Each cap is hit with the least input over it. 1000×1049 cells exceed 1,048,576; 65,537 rows
// exceed the row limit the message names; 256 nested <a> under the root make 257 levels;
// 2×65,535+3 = 131,073 attributes exceed 131,072; 65,536 fields exceed 65,535; and 16×16,385 =
// 262,160 values exceed 262,144. Control bytes in a name print as ?, and a long name is cut.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedPacket,
    testing::Values(
        BadInput{"Empty", "", "пуст"}, BadInput{"NeitherForm", "Просто текст", "не похож"},
        BadInput{"OtherRoot", "<html><body/></html>", "корневой элемент <html>"},
        BadInput{"Truncated", QByteArray(kFields) + "<ROWDATA><ROW A=\"1\"/>", "обрывается до конца"},
        BadInput{"TruncatedInValue", QByteArray(kFields) + "<ROWDATA><ROW A=\"1", "внутри значения"},
        BadInput{"TruncatedInTag", QByteArray(kFields) + "<ROWDATA><ROW A=\"1\"", "внутри тега <ROW>"},
        // Cut off anywhere in a tag, the file is said to end early.
        BadInput{"TruncatedAfterAnEqualsSign",
                 "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=", "обрывается внутри тега <FIELD>"},
        BadInput{"TruncatedAfterAnAttributeName", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype",
                 "обрывается внутри тега <FIELD>"},
        BadInput{"TruncatedInAnAttributeName", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fiel",
                 "обрывается внутри тега <FIELD>"},
        BadInput{"TruncatedAfterASlash", QByteArray(kFields) + "<ROWDATA><ROW A=\"1\"/",
                 "обрывается внутри тега <ROW>"},
        BadInput{"TruncatedInAnEndTag", QByteArray(kFields) + "<ROWDATA></ROWDA", "обрывается внутри тега </ROWDA>"},
        BadInput{"UnquotedValueBeforeTheEnd", QByteArray(kFields) + "<ROWDATA><ROW A=1", "не в кавычках"},
        BadInput{"StrayEndTag", QByteArray(kFields) + "</ROWDATA></DATAPACKET>", "без открывающего"},
        BadInput{"UnquotedValue", QByteArray(kFields) + "<ROWDATA><ROW A=1/></ROWDATA></DATAPACKET>", "не в кавычках"},
        BadInput{"BadCharacterReference", QByteArray(kFields) + "<ROWDATA><ROW A=\"&#0;\"/></ROWDATA></DATAPACKET>",
                 "неверная ссылка"},
        BadInput{"RowStateNotANumber",
                 QByteArray(kFields) + "<ROWDATA><ROW RowState=\"x\" A=\"1\"/></ROWDATA></DATAPACKET>", "RowState"},
        BadInput{"RowsBeforeFields", "<DATAPACKET><ROWDATA><ROW A=\"1\"/></ROWDATA></DATAPACKET>", "раньше"},
        BadInput{"NestedTable",
                 "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"D\" fieldtype=\"nested\"/></FIELDS></METADATA>"
                 "</DATAPACKET>",
                 "вложенные"},
        BadInput{"DeclaredUtf8ButNot",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + QByteArray(kFields) +
                     "<ROWDATA><ROW A=\"\xC0\xE1\"/></ROWDATA></DATAPACKET>",
                 "UTF-8"},
        BadInput{"UnknownEncoding", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><DATAPACKET/>", "кодировка"},
        BadInput{"BadChangeLog", "<DATAPACKET><METADATA><PARAMS CHANGE_LOG=\"1 x 4\"/></METADATA></DATAPACKET>",
                 "CHANGE_LOG"},
        BadInput{"BinaryHeaderOnly", QByteArray("\x96\x19\xE0\xBD\x01\x00", 6), "обрывается"},
        BadInput{"ControlBytesInANameAreNotPrinted", "<DATA\x01\x02PACKET/>", "корневой элемент <DATA??PACKET>"},
        BadInput{"LongNameIsCut", "<" + QByteArray(100000, 'x') + "/>", "корневой элемент <xxxxxxxxxx"},
        BadInput{"MoreCellsThanATestCanUse", EmptyRows(1000, 1049), "таблица слишком велика для теста: полей 1000"},
        BadInput{"MoreRowsThanATestCanUse", EmptyRows(1, 65537), "записей не меньше 65537"},
        // Shapes that once took memory many times their size.
        BadInput{"NestedDeeperThanAnyPacket", Nested("<a>", 256), "элементы вложены глубже 256 уровней"},
        BadInput{"MoreAttributesThanARowCanName", "<DATAPACKET" + QByteArray(" a=\"\"").repeated(2 * 65535 + 3) + "/>",
                 "в теге <DATAPACKET> больше 131072 атрибутов"},
        BadInput{"MoreFieldsThanTheBinaryFormCanCount", EmptyRows(65536, 0), "полей больше 65535"},
        BadInput{"MoreValuesThanATestCanUse", FullRows(16, 16385), "заполненных значений больше 262144"}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// The counterparts of the refused cases: 255 nested levels plus the root (256), 65,535 fields and
// exactly 16×16,384 = 262,144 values must all still read.
TEST(XmlPacket, ReadsUpToTheCapsOfDepthFieldsAndValues) {
  EXPECT_EQ(MustRead(Nested("<a>", 255) + QByteArray("</a>").repeated(255) + "</DATAPACKET>").records.size(), 0u);
  EXPECT_EQ(MustRead(EmptyRows(65535, 1)).fieldNames.size(), 65535);
  const DataPacket full = MustRead(FullRows(16, 16384));
  ASSERT_EQ(full.records.size(), 16384u);
  EXPECT_EQ(full.records.back().entries().size(), 16u);
}

// A field named twice in a row takes its last value, and counts once.
TEST(XmlPacket, AFieldNamedTwiceTakesItsLastValue) {
  const DataPacket packet =
      MustRead(QByteArray(kFields) + "<ROWDATA><ROW A=\"1\" a=\"2\" A=\"3\"/></ROWDATA></DATAPACKET>");
  ASSERT_EQ(packet.records.size(), 1u);
  EXPECT_EQ(packet.records[0], Record({"3"}));
  // A single entry shows that the repeats replace the value rather than adding entries.
  EXPECT_EQ(packet.records[0].entries().size(), 1u);
}

TEST(XmlPacketError, NamesACutNameBriefly) {
  // A 100,000-character element name must be cut short in the message, keeping the message under
  // 200 characters.
  const auto result = ReadDataPacket("<" + QByteArray(100000, 'x') + "/>", QStringLiteral("a.xml"));
  EXPECT_LT(result.error().size(), 200) << result.error().toStdString();
}

TEST(XmlPacket, ManyFieldsAndEmptyRowsUpToTheCapCostNoValues) {
  // 1000×1048 = 1,048,000 cells stays under kMaxPacketCells. Each record still reports 1000 fields
  // while holding no entry.
  const DataPacket packet = MustRead(EmptyRows(1000, 1048));
  ASSERT_EQ(packet.records.size(), 1048u);
  for (const PacketRecord& record : packet.records) {
    ASSERT_EQ(record.size(), 1000u);
    ASSERT_TRUE(record.entries().empty());
  }
}

// A value of bare ampersands is kept as it stands.
TEST(XmlPacket, KeepsBareAmpersands) {
  // None of the 5000 ampersands, nor the trailing x;, forms a valid reference, so the whole run
  // must come back unchanged as text.
  const QByteArray value(5000, '&');
  const DataPacket packet =
      MustRead(QByteArray(kFields) + "<ROWDATA><ROW A=\"" + value + "x;\"/></ROWDATA></DATAPACKET>");
  ASSERT_EQ(packet.records.size(), 1u);
  EXPECT_EQ(packet.records[0][0], FieldValue(QString::fromLatin1(value + "x;")));
}

TEST(XmlPacketError, GivesTheLineOfTheFault) {
  // The stray </FIELDS> stands on the third line, counting from 1.
  const platform::Outcome<DataPacket> result =
      ReadDataPacket("<DATAPACKET>\n<METADATA>\n</FIELDS>", QStringLiteral("a.xml"));
  EXPECT_TRUE(result.error().contains(QStringLiteral("строка 3"))) << result.error().toStdString();
}

// ------------------------------------------------------------ binary form

using B = BinaryBuilder;

// Copies the double's eight bytes in the machine's own byte order, for the 8-byte fields of the
// binary rows.
QByteArray Double(double d) {
  QByteArray b(8, '\0');
  std::memcpy(b.data(), &d, 8);
  return b;
}

TEST(BinaryPacket, ReadsEachFieldTypeAsText) {
  const QByteArray memo = Cp1251("Строка 1\r\nСтрока 2\r\n");
  // One field for each type code, which the builder takes as given. The first row stores a value
  // for every field; the second marks most fields 1 and expects them NULL, while the two fields
  // marked 0 come back as empty strings.
  const QByteArray bytes =
      B().Field("ID", 0x00010004)
          .Field("SMALL", 0x00010002)
          .Field("PRICE", 0x00040008)
          .Field("FLAG", 0x00030002)
          .Field("DAY", 0x00060004)
          .Field(Cp1251("Имя"), 0x00490001, B::Parameter("WIDTH", 0x00010004, B::U32(25)), 1)
          .Field("LONG", 0x00490002, B::Parameter("WIDTH", 0x00020002, B::U16(300)), 1)
          .Field("MEMO", 0x004B0004, B::Parameter("SUBTYPE", 0x00490002, B::U16(5) + QByteArray("Text\0", 5)), 1)
          .Field("WIDE", 0x004A0002)
          .Field("BLOB", 0x004B0004, B::Parameter("SUBTYPE", 0x00490002, B::U16(7) + QByteArray("Binary\0", 7)), 1)
          .Field("MOMENT", 0x00080008)
          .Field("TIME", 0x00070004)
          .DatasetParameter(B::Parameter("LCID", 0x00010004, B::U32(1049)))
          .Row(0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
               B::U32(quint32(-42)) + B::U16(0xFFFF) + Double(2.5) + B::U16(1) + B::U32(725732) + char(7) +
                   Cp1251("Иванов") + '\0' + B::U16(3) + "abc" + B::U32(quint32(memo.size())) + memo + B::U16(4) +
                   QByteArray("\x2F\x04\x41\x00", 4) + B::U32(3) + "\x01\x02\x03" +
                   Double(725732.0 * 86400000.0 + 36000000.0) + B::U32(36000000))
          .Row(0, {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1}, QByteArray("\x01\x00", 2) + B::U16(0))
          .Build();
  // consumed reports how many bytes the binary reader used; being equal to the size means no
  // trailing bytes were left unread.
  qsizetype consumed = 0;
  const platform::Outcome<DataPacket> result = detail::ReadBinaryPacket(bytes, QStringLiteral("a.cds"), &consumed);
  ASSERT_TRUE(result.ok()) << result.error().toStdString();
  EXPECT_EQ(consumed, bytes.size());
  EXPECT_EQ(result->fieldNames, QStringList({"ID", "SMALL", "PRICE", "FLAG", "DAY", "Имя", "LONG", "MEMO", "WIDE",
                                             "BLOB", "MOMENT", "TIME"}));
  // Numbers, flags, dates and times come back as text. DAY's 725732 becomes 19871227. MOMENT, the
  // same day in milliseconds plus 36,000,000 (ten hours), becomes 19871227T10:00:00000. BLOB's
  // three bytes come back in base64.
  EXPECT_EQ(result->records,
            Records({Record({"-42", "-1", "2.5", "TRUE", "19871227", "Иванов", "abc", "Строка 1\r\nСтрока 2\r\n", "ЯA",
                             "AQID", "19871227T10:00:00000", "10:00:00000"}),
                     Record({nullptr, nullptr, nullptr, nullptr, nullptr, "", "", nullptr, nullptr, nullptr, nullptr,
                             nullptr})}));
}

TEST(BinaryPacket, AppliesTheChangeLogWithUnchangedValuesFromTheEarlierVersion) {
  // The log joins the RowState 8 row to the RowState 1 row. In the modified row, B is marked 2 and
  // is expected to take the earlier version's 1, while the RowState 2 row is dropped.
  const QByteArray bytes = B().Field("A", 0x00490001)
                               .Field("B", 0x00010004)
                               .DatasetParameter(B::Parameter(
                                   "CHANGE_LOG", 0x00820004,
                                   B::U32(6) + B::U32(2) + B::U32(1) + B::U32(8) + B::U32(3) + B::U32(0) + B::U32(2)))
                               .Row(1, {0, 0}, "\x03old" + B::U32(1))
                               .Row(8, {0, 2}, QByteArray("\x03new"))
                               .Row(2, {0, 0}, "\x04gone" + B::U32(3))
                               .Row(4, {0, 1},
                                    QByteArray("\x05"
                                               "added"))
                               .Build();
  const DataPacket packet = MustRead(bytes);
  EXPECT_EQ(packet.records, Records({Record({"new", "1"}), Record({"added", nullptr})}));
}

// The modified version stands apart from its original, so only the log
// joins them: the current version takes the original's place and its
// unchanged values.
TEST(BinaryPacket, ReadsTheChangeLogExactlyWhereTheModifiedRowStandsApart) {
  const QByteArray bytes =
      B().Field("A", 0x00490001)
          .Field("B", 0x00010004)
          .DatasetParameter(B::Parameter("CHANGE_LOG", 0x00820004, B::U32(3) + B::U32(3) + B::U32(1) + B::U32(8)))
          .Row(1, {0, 0}, "\x03old" + B::U32(1))
          .Row(0, {0, 0}, "\x04next" + B::U32(2))
          .Row(8, {0, 2}, QByteArray("\x03new"))
          .Build();
  const DataPacket packet = MustRead(bytes);
  // next stays second: the current version is placed where its original stood, not where the
  // modified row stands in the file.
  EXPECT_EQ(packet.records, Records({Record({"new", "1"}), Record({"next", "2"})}));
}

TEST(BinaryPacket, RefusesATableBeyondATestFromItsHeader) {
  struct Case {
    int columns;
    quint32 rows;
  };
  // The cases are 2×1,048,576 cells, 65,537 rows of one field, and 65,535×3000 = 196,605,000
  // cells. Each exceeds a limit from the declared row count alone.
  for (const Case& c : {Case{2, 1u << 20}, Case{1, 65537}, Case{65535, 3000}}) {
    B builder;
    for (int f = 0; f < c.columns; ++f) builder.Field("F", 0x00490001);
    // No row is stored: the refusal comes before the rows are read.
    const auto result = ReadDataPacket(builder.DeclaredRows(c.rows).Build(), QStringLiteral("big.cds"));
    EXPECT_FALSE(result.ok());
    // The message repeats the declared field and row counts.
    EXPECT_TRUE(result.error().contains(
        QStringLiteral("таблица слишком велика для теста: полей %1, записей %2").arg(c.columns).arg(c.rows)))
        << result.error().toStdString();
  }
}

TEST(BinaryPacket, ReadsATableAtTheCapKeepingOnlyItsValues) {
  // 16×65,537 = 1,048,592 cells is 16 over kMaxPacketCells. It is refused even though every field
  // is marked 1 and no value bytes follow.
  B builder;
  for (int f = 0; f < 16; ++f) builder.Field("F", 0x00490001);
  for (int r = 0; r < 65536; ++r) builder.Row(0, std::vector<int>(16, 1), QByteArray());
  builder.Row(0, std::vector<int>(16, 1), QByteArray());
  const platform::Outcome<DataPacket> over = ReadDataPacket(builder.Build(), QStringLiteral("big.cds"));
  EXPECT_FALSE(over.ok());

  // 16×65,536 = 1,048,576 cells, exactly the cap. Field 0 is marked 0 and gets the one-character
  // value x; the other fields stay NULL and cost no entries.
  B atCap;
  for (int f = 0; f < 16; ++f) atCap.Field("F", 0x00490001);
  std::vector<int> oneValue(16, 1);
  oneValue[0] = 0;
  for (int r = 0; r < 65536; ++r) atCap.Row(0, oneValue, QByteArray("\x01x"));
  const DataPacket packet = MustRead(atCap.Build());
  ASSERT_EQ(packet.records.size(), 65536u);
  EXPECT_EQ(packet.records.back(), Record({"x", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));
  EXPECT_EQ(packet.records.back().entries().size(), 1u);
}

// Each kept value costs far more than the byte a one-byte value takes in
// the file: their count is bounded before they are kept.
TEST(BinaryPacket, RefusesMoreValuesThanATestCanUseAndReadsUpToThem) {
  // Sixteen one-byte fields per row, each byte 7, so every cell is a value. 16,385 rows give
  // 262,160 values, over kMaxPacketValues; 16,384 rows give exactly 262,144.
  const auto table = [](int rows) {
    B builder;
    for (int f = 0; f < 16; ++f) builder.Field("F", 0x00010001);
    for (int r = 0; r < rows; ++r) builder.Row(0, std::vector<int>(16, 0), QByteArray(16, '\x07'));
    return builder.Build();
  };
  const platform::Outcome<DataPacket> over = ReadDataPacket(table(16385), QStringLiteral("big.cds"));
  EXPECT_FALSE(over.ok());
  EXPECT_TRUE(over.error().contains(QStringLiteral("заполненных значений больше 262144")))
      << over.error().toStdString();

  const DataPacket packet = MustRead(table(16384));
  ASSERT_EQ(packet.records.size(), 16384u);
  EXPECT_EQ(packet.records.back(),
            Record({"7", "7", "7", "7", "7", "7", "7", "7", "7", "7", "7", "7", "7", "7", "7", "7"}));
}

TEST(BinaryPacket, RefusesAFixedFieldOfNoBytes) {
  // A field declared with no value bytes must be refused, with the message naming the field.
  const auto result = ReadDataPacket(B().Field("Z", 0x00010000).Row(0, {0}, {}).Build(), QStringLiteral("z.cds"));
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(result.error().contains(QStringLiteral("поле «Z»: неверный размер значения")))
      << result.error().toStdString();
}

TEST(BinaryPacket, DecodesUtf8TextWhenTheWholePacketIsUtf8) {
  // The length byte 12 is the UTF-8 size of the six Cyrillic letters, two bytes each. The text is
  // expected to be decoded as UTF-8 here, not as Windows-1251.
  const QByteArray bytes = B().Field("A", 0x00490001).Row(0, {0}, "\x0C" + QByteArray("Вопрос")).Build();
  EXPECT_EQ(MustRead(bytes).records, Records({Record({"Вопрос"})}));
}

TEST(BinaryPacket, RefusesNestedTables) {
  // Refused from the field declaration alone; no row is needed.
  const QByteArray bytes = B().Field("D", 0x000E0001).Build();
  const platform::Outcome<DataPacket> result = ReadDataPacket(bytes, QStringLiteral("n.cds"));
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(result.error().contains(QStringLiteral("вложенные"))) << result.error().toStdString();
}

// Every cut of a good packet must be refused cleanly, wherever it falls.
TEST(BinaryPacket, EveryTruncationIsAnErrorThatNamesTheFile) {
  DataPacket packet = MakeTest(QStringLiteral("Тема"), 3);
  const QByteArray bytes = WriteDataPacket(packet, PacketForm::Binary);
  // Every proper prefix of the writer's output, from the empty one up to one byte short, must fail
  // and name the file; the full length is left out because it reads.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    const platform::Outcome<DataPacket> result = ReadDataPacket(bytes.first(n), QStringLiteral("t.cds"));
    ASSERT_FALSE(result.ok()) << "cut at " << n;
    ASSERT_TRUE(result.error().contains(QStringLiteral("«t.cds»"))) << result.error().toStdString();
  }
}

TEST(XmlPacketTruncation, EveryTruncationIsAnErrorThatNamesTheFile) {
  // The same check for the XML form: every cut of a written test must fail with the file's name.
  const QByteArray bytes = WriteDataPacket(MakeTest(QStringLiteral("Тема"), 2), PacketForm::Xml);
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    const platform::Outcome<DataPacket> result = ReadDataPacket(bytes.first(n), QStringLiteral("t.xml"));
    ASSERT_FALSE(result.ok()) << "cut at " << n;
    ASSERT_TRUE(result.error().contains(QStringLiteral("«t.xml»"))) << result.error().toStdString();
  }
}

// ------------------------------------------------------------ the writer

struct WriterCase {
  const char* name;
  PacketForm form;
  PacketEncoding encoding;
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class WrittenPacket : public testing::TestWithParam<WriterCase> {};

TEST_P(WrittenPacket, ReadsBackExactly) {
  DataPacket packet;
  // These names test that RowState and rowstate are written and read as ordinary fields, and that
  // A and a are kept apart.
  packet.fieldNames = {"QUESTION", "Ответы", "kind #1", "RowState", "rowstate", "A", "a"};
  const QString longText(300, QChar(u'ж'));
  // The records mix NULL with empty strings, line breaks, XML specials, characters Windows-1251
  // lacks and one outside the basic plane. All must read back unchanged in every form, the
  // code-page XML included.
  packet.records = {
      Record({"Вопрос с переносом\r\nи ещё строкой\r\n", "1 - Правильный\r\n2 - Неправильный", "Ёё", "", nullptr,
              "<&>\"'\\\t", "α и 😀"}),
      {longText, std::nullopt, QString(), QStringLiteral("№ «»"), QStringLiteral("x"), QStringLiteral("\n"),
       QStringLiteral("b")},
  };
  const QByteArray bytes = WriteDataPacket(packet, GetParam().form, GetParam().encoding);
  const DataPacket back = MustRead(bytes);
  EXPECT_EQ(back.fieldNames, packet.fieldNames);
  EXPECT_EQ(back.records, packet.records);
}

INSTANTIATE_TEST_SUITE_P(Forms, WrittenPacket,
                         testing::Values(WriterCase{"XmlInTheCodePage", PacketForm::Xml, PacketEncoding::Windows1251},
                                         WriterCase{"XmlInUtf8", PacketForm::Xml, PacketEncoding::Utf8},
                                         WriterCase{"Binary", PacketForm::Binary, PacketEncoding::Windows1251}),
                         [](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

TEST(WrittenXml, IsOneLineInTheCodePageWithMemoLineBreaksEscaped) {
  DataPacket packet;
  packet.fieldNames = {"Q"};
  packet.records = {Record({"Да\r\nНет"})};
  // The default XML is written on one line. A memo's CR LF becomes &#013;&#010;, the field is
  // declared bin.hex with SUBTYPE Text, and no encoding attribute is written.
  const QByteArray bytes = WriteDataPacket(packet, PacketForm::Xml);
  EXPECT_FALSE(bytes.contains('\n'));
  EXPECT_TRUE(bytes.contains(Cp1251("Да&#013;&#010;Нет")));
  EXPECT_TRUE(bytes.contains("fieldtype=\"bin.hex\" SUBTYPE=\"Text\""));
  EXPECT_FALSE(bytes.contains("encoding="));
}

TEST(WrittenBinary, IsConsumedToItsLastByte) {
  const QByteArray bytes = WriteDataPacket(MakeTest(QStringLiteral("Тема"), 4), PacketForm::Binary);
  qsizetype consumed = 0;
  // The writer's binary output must be used to its last byte, with nothing left over.
  ASSERT_TRUE(detail::ReadBinaryPacket(bytes, QStringLiteral("t.cds"), &consumed).ok());
  EXPECT_EQ(consumed, bytes.size());
}

// ------------------------------------------------------- real binary files

QString Fixture(const char* name) { return QStringLiteral(KVARTO_SHARED_FIXTURES "/") + QString::fromUtf8(name); }

class RealPacket : public testing::Test {
 protected:
  void SetUp() override {
    // Every RealPacket test is skipped, not failed, when the shared fixtures folder has no
    // README.md.
    if (!QFile::exists(Fixture("README.md"))) GTEST_SKIP() << "the shared fixtures are not here";
  }
  static DataPacket ReadWhole(const char* name, qsizetype* consumed, qsizetype* size) {
    QFile file(Fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read whole and passed straight to the binary reader, so the consumed count can
    // be compared with the file size.
    const QByteArray bytes = file.readAll();
    *size = bytes.size();
    const platform::Outcome<DataPacket> result = detail::ReadBinaryPacket(bytes, QString::fromUtf8(name), consumed);
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    return result.ok() ? *result : DataPacket{};
  }
};

TEST_F(RealPacket, TreeListReadsToItsLastByteWithItsValues) {
  qsizetype consumed = 0, size = -1;
  const DataPacket packet = ReadWhole("SampleData_GetTree2.cds", &consumed, &size);
  EXPECT_EQ(consumed, size);
  ASSERT_EQ(packet.fieldNames.size(), 14);
  EXPECT_EQ(packet.fieldNames[11], QStringLiteral("Наименование"));
  ASSERT_EQ(packet.records.size(), 24u);
  EXPECT_EQ(packet.records[1][3], FieldValue(QStringLiteral("078.505.9.0100.00 ВОБ")));
  EXPECT_EQ(packet.records[1][11], FieldValue(QStringLiteral("Ведомость оснастки")));
  EXPECT_EQ(packet.records[0][3], FieldValue(QStringLiteral("078.505.9.0100.00123")));
  EXPECT_EQ(packet.records[0][4], FieldValue(QStringLiteral("1")));
  // A field without a value reads as NULL through the const operator[].
  EXPECT_EQ(packet.records[0][11], std::nullopt);
}

TEST_F(RealPacket, StateListStepsOverItsBlobs) {
  qsizetype consumed = 0, size = -1;
  const DataPacket packet = ReadWhole("SampleData_GetStateList.cds", &consumed, &size);
  EXPECT_EQ(consumed, size);
  ASSERT_EQ(packet.fieldNames.size(), 3);
  ASSERT_EQ(packet.records.size(), 20u);
  EXPECT_EQ(packet.records[0][1], FieldValue(QStringLiteral("Аннулирован")));
  EXPECT_EQ(packet.records[1][1], FieldValue(QStringLiteral("Архив")));
}

TEST_F(RealPacket, ReadsThroughTheFileReaderToo) {
  // Takes the path-based reader instead of the byte reader, so the file-opening step is covered as
  // well.
  const platform::Outcome<DataPacket> result = ReadDataPacketFile(Fixture("SampleData_GetTree2.cds"));
  EXPECT_TRUE(result.ok()) << result.error().toStdString();
}

// The reader says which form and encoding it read, so that a file is saved
// back as it was: the binary form, XML in the code page, and XML that only
// UTF-8 can write back (UTF-8, UTF-16 with or without a mark, Latin-1).
struct FormCase {
  const char* name;
  QByteArray bytes;
  PacketForm form;
  PacketEncoding encoding;
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

QByteArray Utf16(const QByteArray& ascii, bool bigEndian, bool mark) {
  // Widens ASCII only: each byte gets a zero byte before or after it, so a byte above 127 would
  // not become its UTF-16 character. mark prepends FE FF or FF FE.
  QByteArray out = mark ? (bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2)) : QByteArray();
  for (const char c : ascii) out += bigEndian ? QByteArray(1, '\0') + c : QByteArray(1, c) + '\0';
  return out;
}

// One string field and one row, small enough to be wrapped in each declaration or encoding below.
const QByteArray kSmallXml =
    "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"4\"/>"
    "</FIELDS></METADATA><ROWDATA><ROW A=\"1\"/></ROWDATA></DATAPACKET>";

class PacketForms : public testing::TestWithParam<FormCase> {};

TEST_P(PacketForms, TheReaderReportsTheFormAndEncodingItRead) {
  const platform::Outcome<PacketAsRead> read = ReadDataPacketWithForm(GetParam().bytes, "t");
  ASSERT_TRUE(read.ok()) << read.error().toStdString();
  EXPECT_EQ(read->form, GetParam().form);
  EXPECT_EQ(read->encoding, GetParam().encoding);
  // Reporting the form must not change the records: they must equal what ReadDataPacket reads from
  // the same bytes.
  EXPECT_EQ(read->packet.records, ReadDataPacket(GetParam().bytes, "t")->records);
}

// Latin-1, UTF-8 with a mark and UTF-16 with or without one map to Utf8, while us-ascii and XML
// without a declaration map to Windows1251.
INSTANTIATE_TEST_SUITE_P(
    Files, PacketForms,
    testing::Values(FormCase{"Binary", WriteDataPacket(MakeTest("Т"), PacketForm::Binary), PacketForm::Binary,
                             PacketEncoding::Windows1251},
                    FormCase{"XmlInTheCodePage",
                             WriteDataPacket(MakeTest("Т"), PacketForm::Xml, PacketEncoding::Windows1251),
                             PacketForm::Xml, PacketEncoding::Windows1251},
                    FormCase{"XmlInUtf8", WriteDataPacket(MakeTest("Т"), PacketForm::Xml, PacketEncoding::Utf8),
                             PacketForm::Xml, PacketEncoding::Utf8},
                    FormCase{"XmlWithoutADeclaration", kSmallXml, PacketForm::Xml, PacketEncoding::Windows1251},
                    FormCase{"XmlWithAUtf8Mark", "\xEF\xBB\xBF" + kSmallXml, PacketForm::Xml, PacketEncoding::Utf8},
                    FormCase{"XmlInLatin1", "<?xml version=\"1.0\" encoding='ISO-8859-1'?>" + kSmallXml,
                             PacketForm::Xml, PacketEncoding::Utf8},
                    FormCase{"XmlInAscii", "<?xml version=\"1.0\" encoding=\"us-ascii\"?>" + kSmallXml, PacketForm::Xml,
                             PacketEncoding::Windows1251},
                    FormCase{"XmlInUtf16LittleEndianWithAMark", Utf16(kSmallXml, false, true), PacketForm::Xml,
                             PacketEncoding::Utf8},
                    FormCase{"XmlInUtf16BigEndianWithoutAMark", Utf16(kSmallXml, true, false), PacketForm::Xml,
                             PacketEncoding::Utf8}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST(PacketFile, MissingFileIsAnErrorThatNamesIt) {
  const platform::Outcome<DataPacket> result = ReadDataPacketFile(QStringLiteral("/nonexistent/тест.xml"));
  EXPECT_FALSE(result.ok());
  // The message must contain the full path as given, Cyrillic name included.
  EXPECT_TRUE(result.error().contains(QStringLiteral("/nonexistent/тест.xml"))) << result.error().toStdString();
}

// ------------------------------------------------------------ code page

}  // namespace
}  // namespace quiz
