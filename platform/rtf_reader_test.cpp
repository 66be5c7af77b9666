// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtf_reader.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace platform {
namespace {

// The document's text, paragraphs joined by '\n'; line breaks stay U+2028.
std::string TextOf(const QTextDocument& document) {
  QStringList blocks;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    blocks << block.text();
  }
  return blocks.join(u'\n').toStdString();
}

// The format of the character at `index` of the document's text.
QTextCharFormat FormatAt(QTextDocument& document, int index) {
  // QTextCursor::charFormat gives the format of the character before the cursor, hence index + 1:
  // index 0 reads position 1, the first character. Each block separator takes one position, as
  // each '\n' from TextOf takes one index, so indexes past a paragraph mark still line up.
  QTextCursor cursor(&document);
  cursor.setPosition(index + 1);
  return cursor.charFormat();
}

// EXPECT rather than ASSERT, so a failed read is reported and the caller still goes on to compare
// whatever the document holds; callers here ignore the returned text.
QString Converted(QTextDocument& document, const std::string& rtf) {
  const Outcome<> read = ReadRtf(QByteArray::fromStdString(rtf), document);
  EXPECT_TRUE(read.ok()) << read.error().toStdString();
  return read.error();
}

// One plain-text case: `name` becomes the gtest case name through RowName, so it must be letters
// and digits only and unique within its instantiation.
struct TextRow {
  const char* name;
  std::string rtf;
  std::string text;
};

// Found by gtest through argument lookup; it prints a row as its name instead of dumping the
// struct's bytes in failure messages.
void PrintTo(const TextRow& row, std::ostream* out) { *out << row.name; }

// Shared by the three parameterised suites; each row type only needs a `name` member.
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

class RtfTextTest : public testing::TestWithParam<TextRow> {};

TEST_P(RtfTextTest, ShowsTheTextARealReaderShows) {
  QTextDocument document;
  Converted(document, GetParam().rtf);
  EXPECT_EQ(TextOf(document), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Snippets, RtfTextTest,
    testing::Values(
        TextRow{"PlainWords", R"({\rtf1 Hello world})", "Hello world"},
        TextRow{"Paragraphs", R"({\rtf1 one\par two\par})", "one\ntwo"},
        TextRow{"EmptyParagraphsInside", R"({\rtf1 one\par\par two})", "one\n\ntwo"},
        TextRow{"LineBreak", R"({\rtf1 a\line b})", "a\u2028b"}, TextRow{"Tab", R"({\rtf1 a\tab b})", "a\tb"},
        TextRow{"SpaceAfterAWordIsItsDelimiter", R"({\rtf1 \b bold\b0  x})", "bold x"},
        TextRow{"EscapedSymbols", R"({\rtf1 \{a\}\\})", "{a}\\"},
        TextRow{"SourceLineEndsAreNotText", "{\\rtf1 a\r\nb}", "ab"},
        TextRow{"BackslashLineEndIsAParagraph", "{\\rtf1 a\\\nb}", "a\nb"},
        TextRow{"PageAndCellsBreakAsParagraphsAndTabs", R"({\rtf1 a\cell b\cell\row c\page d})", "a\tb\t\nc\nd"},
        TextRow{"HexBytesAreCyrillicByDefault", R"({\rtf1 \'e0\'c1\'b8\'a8})", "аБёЁ"},
        TextRow{"CodePage1251", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", "Привет"},
        TextRow{"CodePage1252", R"({\rtf1\ansi\ansicpg1252 \'e0\'e9})", "àé"},
        TextRow{"UnknownCodePageKeepsCyrillic", R"({\rtf1\ansicpg77777 \'e0})", "а"},
        TextRow{"FontCharsetOverridesTheDocument",
                R"({\rtf1\ansicpg1252{\fonttbl{\f0\fcharset204 Arial;}{\f1\fcharset0 Times;}})"
                R"(\f0\'e0\f1\'e0})",
                "аà"},
        TextRow{"SymbolFontBullet", R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}{\f1\'b7}\'b7})", "•·"},
        TextRow{"RawEightBitBytes", "{\\rtf1 \xe0\xe1}", "аб"},
        TextRow{"UnicodeSkipsItsFallback", R"({\rtf1 \u1072?b})", "аb"},
        TextRow{"UnicodeSkipsTwoFallbackBytes", R"({\rtf1\uc2 \u1072\'e0\'e1b})", "аb"},
        TextRow{"UnicodeWithoutFallback", R"({\rtf1\uc0 \u1072 b})", "аb"},
        TextRow{"FallbackCountIsRestoredByTheGroup", R"({\rtf1{\uc0 \u1072}\u1073?})", "аб"},
        TextRow{"FallbackEndsAtAGroup", R"({\rtf1\uc3 \u1072{x}y})", "аxy"},
        TextRow{"NegativeUnicodeSurrogatePair", R"({\rtf1 \u-10179?\u-8704?})", "\U0001F600"},
        TextRow{"LoneSurrogateIsReplaced", R"({\rtf1 \u-10179?x})", "\uFFFDx"},
        TextRow{"OutOfRangeUnicodeIsReplaced", R"({\rtf1 \u99999?x})", "\uFFFDx"},
        TextRow{"ControlBytesAreDropped", R"({\rtf1 a\'00\'07\'0d\u8233?b})", "ab"},
        TextRow{"NamedCharacters", R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\~\_})",
                "—–•‘’“”\u00a0\u2011"},
        TextRow{"ListNumbersShowAndListDefinitionsHide",
                R"({\rtf1{\pntext\f0 1.\tab}{\*\pn\pnlvlbody\pndec{\pntxta .}}text})", "1.\ttext"},
        TextRow{"OldListDefinitionHides", R"({\rtf1{\pn\pnlvlblt{\pntxtb\'b7}}x})", "x"},
        TextRow{"ListTextShowsAndListTablesHide",
                R"({\rtf1{\*\listtable{\list{\listlevel{\leveltext \'02\'00.;}}}})"
                R"({\*\listoverridetable{\listoverride\ls1}}{\listtext 2.\tab}item})",
                "2.\titem"},
        TextRow{"FontTableDoesNotLeak",
                R"({\rtf1{\fonttbl{\f0\fswiss{\*\panose 020b}Arial;}{\f1 Times New Roman;}}text})", "text"},
        TextRow{"ColourTableDoesNotLeak", R"({\rtf1{\colortbl;\red255\green0\blue0;}text})", "text"},
        TextRow{"StyleSheetAndInfoHide", R"({\rtf1{\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}text})",
                "text"},
        TextRow{"StarredDestinationsHide", R"({\rtf1{\*\generator Notes editor 2.1;}{\*\whatever xx}a})", "a"},
        TextRow{"UnknownDestinationShowsItsText", R"({\rtf1{\newword shown}})", "shown"},
        TextRow{"PictureHides", R"({\rtf1 a{\pict\wmetafile8\picw10 0102ab}b})", "ab"},
        TextRow{"BinaryDataHidesEvenWithBraces", R"({\rtf1 a{\pict\bin4 }{\}}b})", "ab"},
        TextRow{"BinaryDataInTextHides", R"({\rtf1 a\bin2 xyb})", "ab"},
        TextRow{"FieldShowsItsResult", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", "link"},
        TextRow{"HiddenTextHides", R"({\rtf1 a{\v hidden\par}b})", "ab"},
        TextRow{"TextAfterTheDocumentIsIgnored", R"({\rtf1 a}b)", "a"},
        TextRow{"TruncatedFileShowsWhatItHas", R"({\rtf1 a{\b b)", "ab"},
        TextRow{"LeadingBlanksAreAllowed", "  \r\n{\\rtf1 a}", "a"}, TextRow{"HeaderOnly", R"({\rtf)", ""}),
    RowName<TextRow>);

// Which characters of the text carry a property: 'X' yes, '.' no.
struct StyleRow {
  const char* name;
  std::string rtf;
  std::string text;
  // Each of the four strings holds one 'X' or '.' per character of `text`, the '\n' of a paragraph
  // mark included, so it must be exactly as long as `text`.
  std::string bold, italic, underline, strike;
};

void PrintTo(const StyleRow& row, std::ostream* out) { *out << row.name; }

class RtfStyleTest : public testing::TestWithParam<StyleRow> {};

// Indexes run over the paragraph mark too, so the mark's own format is checked;
// ParagraphMarkKeepsCharacterFormat relies on it staying bold.
TEST_P(RtfStyleTest, MarksExactlyTheCharactersItShould) {
  const StyleRow& row = GetParam();
  QTextDocument document;
  Converted(document, row.rtf);
  // ASSERT so that the loop below never reads positions past the document's end.
  ASSERT_EQ(TextOf(document), row.text);
  std::string bold, italic, underline, strike;
  // The loop counts bytes of `text`, which equals characters only because every row here is ASCII.
  for (int i = 0; i < static_cast<int>(row.text.size()); ++i) {
    const QTextCharFormat format = FormatAt(document, i);
    // Only the exact Bold weight counts; any other weight shows as '.'.
    bold += format.fontWeight() == QFont::Bold ? 'X' : '.';
    italic += format.fontItalic() ? 'X' : '.';
    underline += format.fontUnderline() ? 'X' : '.';
    strike += format.fontStrikeOut() ? 'X' : '.';
  }
  EXPECT_EQ(bold, row.bold);
  EXPECT_EQ(italic, row.italic);
  EXPECT_EQ(underline, row.underline);
  EXPECT_EQ(strike, row.strike);
}

INSTANTIATE_TEST_SUITE_P(
    Snippets, RtfStyleTest,
    testing::Values(
        StyleRow{"NestedGroupsRestore", R"({\rtf1 a{\b b{\i c}d}e{\ul f}{\strike g}h})", "abcdefgh", ".XXX....",
                 "..X.....", ".....X..", "......X."},
        StyleRow{"SwitchesWithZero", R"({\rtf1 \b\i\ul\strike a\b0 b\i0 c\ul0 d\strike0 e})", "abcde", "X....", "XX...",
                 "XXX..", "XXXX."},
        StyleRow{"UnderlineKindsAndNone", R"({\rtf1 \uldb a\ulnone b\ulwave c\plain d})", "abcd", "....", "....",
                 "X.X.", "...."},
        StyleRow{"PlainResetsEverything", R"({\rtf1 \b\i\ul\strike a\plain b})", "ab", "X.", "X.", "X.", "X."},
        StyleRow{"ParagraphMarkKeepsCharacterFormat", R"({\rtf1 \b a\par b})", "a\nb", "XXX", "...", "...", "..."}),
    RowName<StyleRow>);

// Expected sizes traced: no \fs yet gives 12; \fs20 gives 10; \fs31 gives 15.5; {\fs48} gives 24
// and the group's end restores 15.5; \fs0 is raised to 4; the huge value is held at 144; a bare
// \fs returns to 12.
TEST(RtfReader, FontSizeIsHalfTheParameterInPointsWithinSaneBounds) {
  QTextDocument document;
  Converted(document, R"({\rtf1 a\fs20 b\fs31 c{\fs48 d}e\fs0 f\fs99999999999999 g\fs h})");
  ASSERT_EQ(TextOf(document), "abcdefgh");
  const std::vector<double> points{12, 10, 15.5, 24, 15.5, 4, 144, 12};
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    EXPECT_DOUBLE_EQ(FormatAt(document, i).fontPointSize(), points[i]) << "character " << i;
  }
}

// \f7 is not in the table, so no family is set at all rather than \f1's being kept; \plain returns
// to the \deff0 font, Arial.
TEST(RtfReader, FontsComeFromTheFontTableAndPlainReturnsToTheDefault) {
  QTextDocument document;
  Converted(document, R"({\rtf1\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman\fcharset204 Times New Roman;})"
                      R"(\f2 Courier New;}a\f1 b\f7 c\plain d})");
  ASSERT_EQ(TextOf(document), "abcd");
  EXPECT_EQ(FormatAt(document, 0).fontFamilies().toStringList(), QStringList{"Arial"});
  EXPECT_EQ(FormatAt(document, 1).fontFamilies().toStringList(), QStringList{"Times New Roman"});
  EXPECT_FALSE(FormatAt(document, 2).hasProperty(QTextFormat::FontFamilies));
  EXPECT_EQ(FormatAt(document, 3).fontFamilies().toStringList(), QStringList{"Arial"});
}

// The table opens with ';', so entry 0 is automatic and \cf1 is the first real colour. \cf9 lies
// past the table and sets nothing. Entry 3 is clamped per channel: 300 to 255 and -5 to 0.
// \highlight and \cb both set the background.
TEST(RtfReader, ColoursComeFromTheColourTableAndZeroIsAutomatic) {
  QTextDocument document;
  Converted(document, R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue128;\red300\green-5\blue7;})"
                      R"(a\cf1 b\cf2 c\cf0 d\cf9 e{\cf3 f}{\highlight1 g}{\cb2 h}})");
  ASSERT_EQ(TextOf(document), "abcdefgh");
  EXPECT_FALSE(FormatAt(document, 0).hasProperty(QTextFormat::ForegroundBrush));
  EXPECT_EQ(FormatAt(document, 1).foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(FormatAt(document, 2).foreground().color(), QColor(0, 0, 128));
  EXPECT_FALSE(FormatAt(document, 3).hasProperty(QTextFormat::ForegroundBrush));
  EXPECT_FALSE(FormatAt(document, 4).hasProperty(QTextFormat::ForegroundBrush));
  EXPECT_EQ(FormatAt(document, 5).foreground().color(), QColor(255, 0, 7));
  EXPECT_EQ(FormatAt(document, 6).background().color(), QColor(255, 0, 0));
  EXPECT_EQ(FormatAt(document, 7).background().color(), QColor(0, 0, 128));
  EXPECT_FALSE(FormatAt(document, 4).hasProperty(QTextFormat::BackgroundBrush));
}

// "\super -1": the space only ends the word. "\nosupersub  a": one space ends the word and the
// other is text, at index 3, back to normal alignment.
TEST(RtfReader, SuperscriptAndSubscriptAreVerticalAlignments) {
  QTextDocument document;
  Converted(document, R"({\rtf1 z\super -1\nosupersub  a\sub 1})");
  ASSERT_EQ(TextOf(document), "z-1 a1");
  EXPECT_EQ(FormatAt(document, 0).verticalAlignment(), QTextCharFormat::AlignNormal);
  EXPECT_EQ(FormatAt(document, 1).verticalAlignment(), QTextCharFormat::AlignSuperScript);
  EXPECT_EQ(FormatAt(document, 3).verticalAlignment(), QTextCharFormat::AlignNormal);
  EXPECT_EQ(FormatAt(document, 5).verticalAlignment(), QTextCharFormat::AlignSubScript);
}

// Seven blocks: \pard returns b to left; the group around "\qc e\par" ends after e's mark, so f
// takes the \qj still in force outside; g has no \par and takes \ql. The mask drops any vertical
// flags from the comparison.
TEST(RtfReader, ParagraphsTakeTheAlignmentInForceAtTheirMark) {
  QTextDocument document;
  Converted(document, R"({\rtf1\qc a\par\pard b\par\qr c\par\qj d\par{\qc e\par}f\par\ql g})");
  const std::vector<Qt::Alignment> expected{Qt::AlignHCenter, Qt::AlignLeft,    Qt::AlignRight, Qt::AlignJustify,
                                            Qt::AlignHCenter, Qt::AlignJustify, Qt::AlignLeft};
  ASSERT_EQ(document.blockCount(), static_cast<int>(expected.size()));
  QTextBlock block = document.begin();
  for (const Qt::Alignment alignment : expected) {
    EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, alignment) << block.text().toStdString();
    block = block.next();
  }
}

// At 96 dpi a pixel is 1440 / 96 = 15 twips: \li720 is 48, \fi-360 is -24, \ri1440 is 96, \sb150
// is 10 and \sa300 is 20. In the second paragraph \li-500 becomes 0 and \fi-900 becomes 0.
TEST(RtfReader, IndentsAreTwipsAtNinetySixDotsPerInch) {
  QTextDocument document;
  Converted(document, R"({\rtf1\li720\fi-360\ri1440\sb150\sa300 a\par\pard\li-500\fi-900 b})");
  const QTextBlockFormat first = document.begin().blockFormat();
  EXPECT_DOUBLE_EQ(first.leftMargin(), 48);
  EXPECT_DOUBLE_EQ(first.textIndent(), -24);
  EXPECT_DOUBLE_EQ(first.rightMargin(), 96);
  EXPECT_DOUBLE_EQ(first.topMargin(), 10);
  EXPECT_DOUBLE_EQ(first.bottomMargin(), 20);
  // A hanging indent never reaches left of the page.
  const QTextBlockFormat second = document.begin().next().blockFormat();
  EXPECT_DOUBLE_EQ(second.leftMargin(), 0);
  EXPECT_DOUBLE_EQ(second.textIndent(), 0);
}

// First paragraph: the hanging indent adds a stop at the left margin, (720 - 360) / 15 = 24;
// \tx1440 gives (1440 - 360) / 15 = 72; \tqr\tx2880 gives a right stop at (2880 - 360) / 15 = 168.
// After \pard the start is 0, so \tx1440 is 96. \deftab360 becomes the document-wide 24-pixel
// default.
TEST(RtfReader, TabStopsCountFromThePageEdgeAndAHangingIndentHasOne) {
  QTextDocument document;
  Converted(document, R"({\rtf1\deftab360\li720\fi-360\tx1440\tqr\tx2880 a\par\pard\tx1440 b})");
  // The layout measures stops from the first line's start: 720 − 360 twips.
  const QList<QTextOption::Tab> first = document.begin().blockFormat().tabPositions();
  ASSERT_EQ(first.size(), 3);
  EXPECT_EQ(first[0], QTextOption::Tab(24, QTextOption::LeftTab));
  EXPECT_EQ(first[1], QTextOption::Tab(72, QTextOption::LeftTab));
  EXPECT_DOUBLE_EQ(first[2].position, 168);
  EXPECT_EQ(first[2].type, QTextOption::RightTab);
  const QList<QTextOption::Tab> second = document.begin().next().blockFormat().tabPositions();
  ASSERT_EQ(second.size(), 1);
  EXPECT_EQ(second[0], QTextOption::Tab(96, QTextOption::LeftTab));
  EXPECT_DOUBLE_EQ(document.defaultTextOption().tabStopDistance(), 24);
}

// Each byte from 0x80 to 0xFF is escaped as \'hh, for example 0xC0 as "\'c0", and read alone.
// toRawText is compared so that nothing is translated on the way out.
TEST(RtfReader, DecodesEveryWindows1251ByteAsTheSystemConverterDoes) {
  QStringDecoder reference("windows-1251");
  if (!reference.isValid()) GTEST_SKIP() << "no windows-1251 converter in this Qt";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (byte == 0x98) continue;  // unassigned; each side has its own stand-in, both hidden
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\'%02x", byte);
    QTextDocument document;
    Converted(document, std::string("{\\rtf1 ") + escaped + "}");
    const QString expected = reference.decode(QByteArray(1, static_cast<char>(byte)));
    EXPECT_EQ(document.toRawText(), expected) << "byte " << byte;
  }
}

// Inputs a broken or hostile file may hold; each must convert quickly and
// keep the text around the damage.
const char kGarbage[] = "{\\rtf1 a\0\x01\x1b\x7f\xff\xfe b}";

// Builds `depth` opening braces, `inner`, then as many closing braces; DeepNesting asks for
// 100,000 levels.
std::string Nested(int depth, const std::string& inner) {
  return std::string(depth, '{') + inner + std::string(depth, '}');
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, RtfTextTest,
    testing::Values(TextRow{"DeepNesting", "{\\rtf1 " + Nested(100000, "x") + "y}", "xy"},
                    TextRow{"DeepNestingKeepsOuterFormatScope", "{\\rtf1 {\\v " + Nested(1000, "x") + "}y}", "y"},
                    TextRow{"HugeParameters",
                            R"({\rtf1\uc99999999999\fs-99999999999\li99999999999999 a\u-99999999999 b})", "a\uFFFD"},
                    TextRow{"BinaryLengthPastTheEnd", R"({\rtf1 a\bin999999999 bcd)", "a"},
                    TextRow{"NegativeBinaryLength", R"({\rtf1 a\bin-5 b})", "ab"},
                    TextRow{"TruncatedHexByte", R"({\rtf1 a\')", "a"}, TextRow{"HalfHexByte", R"({\rtf1 a\'e)", "a"},
                    TextRow{"BadHexByte", R"({\rtf1 a\'zzb})", "azzb"},
                    TextRow{"TrailingBackslash", "{\\rtf1 a\\", "a"},
                    TextRow{"OverlongControlWord", "{\\rtf1 a\\" + std::string(100000, 'b') + " c}", "ac"},
                    TextRow{"OverlongParameter", "{\\rtf1 a\\fs" + std::string(100000, '9') + " c}", "ac"},
                    TextRow{"UnbalancedClosingBraces", R"({\rtf1 a}}}}b)", "a"},
                    TextRow{"BinaryGarbage", std::string(kGarbage, sizeof kGarbage - 1), "a\u044f\u044e b"}),
    RowName<TextRow>);

// Even a refused read leaves the document empty; the earlier "old" text must not survive.
TEST(RtfReader, RefusesEmptyBytesAndClearsTheDocument) {
  QTextDocument document;
  document.setPlainText("old");
  const Outcome<> read = ReadRtf(QByteArray(), document);
  EXPECT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "файл пуст");
  EXPECT_TRUE(document.isEmpty());
}

// Refused: no opening group at all, a wrong first word, a UTF-8 byte-order mark before the brace,
// and a space between the brace and the backslash. Blanks before the brace are accepted elsewhere,
// but these are not.
TEST(RtfReader, RefusesTextThatIsNotRichText) {
  for (const char* bytes : {"Hello", "{\\rtx1 a}", "\xef\xbb\xbf{\\rtf1 a}", "{ \\rtf1 a}"}) {
    QTextDocument document;
    // The literal converts implicitly to QByteArray, stopping at its terminating NUL.
    const Outcome<> read = ReadRtf(bytes, document);
    EXPECT_FALSE(read.ok()) << bytes;
    EXPECT_EQ(read.error(), "это не документ в формате RTF");
  }
}

// Gives each file test its own temporary folder, and a document shared by the fixture's helpers.
class RtfFileTest : public testing::Test {
 protected:
  // Only EXPECT on open, so a failed write is reported but the path is still returned and the read
  // goes ahead.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = folder_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // Every failure message must come with an emptied document; returns the message for the caller
  // to compare.
  QString Message(const QString& path) {
    const Outcome<> loaded = LoadRtfFile(path, document_);
    EXPECT_FALSE(loaded.ok());
    EXPECT_TRUE(document_.isEmpty());
    return loaded.error();
  }

  // QTemporaryDir creates the folder on construction and removes it with its contents when the
  // fixture is destroyed.
  QTemporaryDir folder_;
  QTextDocument document_;
};

TEST_F(RtfFileTest, LoadsARichTextFile) {
  const Outcome<> loaded = LoadRtfFile(Write("prog14_1.rtf", R"({\rtf1 \'cf\'f0\'e8\'e2\'e5\'f2\par})"), document_);
  EXPECT_TRUE(loaded.ok()) << loaded.error().toStdString();
  EXPECT_EQ(TextOf(document_), "Привет");
}

// The message names only the file name, not its folder, opens with " >> " and ends with a space;
// the reason after the colon is the same text ReadRtf gives.
TEST_F(RtfFileTest, NamesTheFileAndTheReasonWhenItIsNotRichText) {
  EXPECT_EQ(Message(Write("prog14_1.rtf", "plain text")),
            " >> Файл prog14_1.rtf не удалось прочитать: это не документ в формате RTF ");
  EXPECT_EQ(Message(Write("empty.rtf", "")), " >> Файл empty.rtf не удалось прочитать: файл пуст ");
}

// A folder named like the help file reaches the directory case rather than the not-found case.
TEST_F(RtfFileTest, NamesTheReasonWhenTheFileCannotBeRead) {
  EXPECT_EQ(Message(folder_.filePath("absent.rtf")), " >> Файл absent.rtf не удалось прочитать: файл не найден ");
  QDir(folder_.path()).mkdir("folder.rtf");
  EXPECT_EQ(Message(folder_.filePath("folder.rtf")), " >> Файл folder.rtf не удалось прочитать: это папка, а не файл ");
}

// Only the owner's write bit is left, so reading is denied to everyone but the superuser.
TEST_F(RtfFileTest, NamesMissingPermissionWhenTheFileIsLocked) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const QString path = Write("locked.rtf", "{\\rtf1 a}");
  QFile::setPermissions(path, QFileDevice::WriteOwner);
  EXPECT_EQ(Message(path), " >> Файл locked.rtf не удалось прочитать: нет прав на чтение файла ");
}

// Put in the help file's place, a pipe would block the program that opens
// it, and the help opens by itself: it is refused at once.
TEST_F(RtfFileTest, RefusesAPipeWithoutWaitingForIt) {
  const QString path = folder_.filePath("prog14_1.rtf");
  // No writer ever opens this pipe, so any blocking open for reading would hang the test rather
  // than fail it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  EXPECT_EQ(Message(path),
            " >> Файл prog14_1.rtf не удалось прочитать: это не обычный файл (канал, устройство или сокет) ");
}

TEST_F(RtfFileTest, RefusesAFileOverEightMegabytes) {
  const QString path = Write("prog14_1.rtf", "{\\rtf1 a}");
  // One byte over 8 MiB is enough; the file holds a valid header followed by zeros, so the size
  // alone is refused.
  ASSERT_TRUE(QFile::resize(path, qint64{8} * 1024 * 1024 + 1));
  EXPECT_EQ(Message(path), " >> Файл prog14_1.rtf не удалось прочитать: файл больше 8 МБ ");
}

// ------------------------------------------------------ hostile shapes

// Shapes that once took minutes or gigabytes to show. Whatever the file
// holds, the document stays small enough to lay out in good time: no run of
// more than 40 characters without a break opportunity, at most 10,000
// paragraphs and 100,000 characters, and a last paragraph says when the file
// was not shown whole.
struct ShapeRow {
  // `rtf` builds its input when the test runs, keeping megabyte inputs out of test registration;
  // `cut` says whether the last paragraph must be the notice that not all was shown.
  const char* name;
  std::function<std::string()> rtf;
  bool cut;
};

void PrintTo(const ShapeRow& row, std::ostream* out) { *out << row.name; }

class RtfHostileShape : public testing::TestWithParam<ShapeRow> {};

// Limits traced: 10,001 blocks is 10,000 paragraphs plus the notice; the character bound is
// 100,000 characters, plus one inserted break per 40 (2,500), plus 10,001 separators, plus 100 for
// the notice. A run restarts at whitespace or a zero-width space (U+200B), the break opportunities
// counted.
TEST_P(RtfHostileShape, LeavesADocumentQtLaysOutInGoodTime) {
  QTextDocument document;
  Converted(document, GetParam().rtf());
  EXPECT_LE(document.blockCount(), 10001);
  EXPECT_LE(document.characterCount(), 100000 + 100000 / 40 + 10001 + 100);
  int run = 0, longest = 0;
  for (const QChar c : document.toPlainText()) {
    run = c.isSpace() || c.unicode() == 0x200B ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  EXPECT_LE(longest, 40);
  EXPECT_EQ(document.lastBlock().text().startsWith(QStringLiteral("… Справка показана не целиком")), GetParam().cut);
}

// Reserves once, so building inputs of millions of pieces does not reallocate repeatedly.
std::string Repeated(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Traced: 524,288 escapes give as many letters, far past 100,000, so the text is cut; 524,288 \par
// marks pass 10,000 paragraphs; 262,144 words give about 1.3 million characters. Below the bounds,
// 5,000 x's are only split into runs of 40, and 5,000 "word\line" pieces make 20,000 letters in
// one paragraph.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RtfHostileShape,
    testing::Values(
        ShapeRow{"AMegabyteWord", [] { return "{\\rtf1 " + std::string(1 << 20, 'x') + "}"; }, true},
        ShapeRow{"AShortLongWord", [] { return "{\\rtf1 " + std::string(5000, 'x') + "}"; }, false},
        ShapeRow{"TwoMegabytesOfEncodedLetters", [] { return "{\\rtf1 " + Repeated("\\'e0", 1 << 19) + "}"; }, true},
        ShapeRow{"TwoMegabytesOfParagraphs", [] { return "{\\rtf1 " + Repeated("\\par", 1 << 19) + "}"; }, true},
        ShapeRow{"AMegabyteOfWords", [] { return "{\\rtf1 " + Repeated("word ", 1 << 18) + "}"; }, true},
        ShapeRow{"LinesAndWordsBelowTheBounds", [] { return "{\\rtf1 " + Repeated("word\\line ", 5000) + "}"; },
                 false}),
    RowName<ShapeRow>);

// A colour table of millions of entries keeps its first 1,024.
TEST(RtfReader, AColourTableKeepsItsFirstThousandEntries) {
  // Two million "\red255;" entries; \cf1 falls within the kept entries and shows red, while
  // \cf1500 lies past them and sets nothing, like an unknown index.
  QTextDocument document;
  Converted(document, "{\\rtf1{\\colortbl;" + Repeated("\\red255;", 2000000) + "}{\\cf1 a}{\\cf1500 b}}");
  EXPECT_EQ(TextOf(document), "ab");
  EXPECT_EQ(FormatAt(document, 0).foreground().color(), QColor(255, 0, 0));
  EXPECT_FALSE(FormatAt(document, 1).hasProperty(QTextFormat::ForegroundBrush));
}

// A font table of a million entries keeps its first 1,024.
TEST(RtfReader, AFontTableKeepsItsFirstThousandEntries) {
  // Entry i names font i "F"; the space before the name and the ';' after it are not part of it.
  // \f5 is kept and \f999999 is past the kept entries, so it sets no family.
  std::string table;
  for (int i = 0; i < 1000000; ++i) table += "\\f" + std::to_string(i) + " F;";
  QTextDocument document;
  Converted(document, "{\\rtf1{\\fonttbl" + table + "}\\f5 a\\f999999 b}");
  EXPECT_EQ(TextOf(document), "ab");
  EXPECT_EQ(FormatAt(document, 0).fontFamilies().toStringList(), QStringList{"F"});
  EXPECT_FALSE(FormatAt(document, 1).hasProperty(QTextFormat::FontFamilies));
}

// The help document that ships in the kit, read as the help window reads it.
class KitHelpDocumentTest : public testing::Test {
 protected:
  // The document is found relative to this source file through __FILE__, so the test needs the
  // source tree; ASSERT here stops each test before its body when loading fails.
  void SetUp() override {
    const QString path = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../kit/prog14_1.rtf");
    ASSERT_TRUE(QFileInfo::exists(path)) << "the kit ships without its help document";
    const Outcome<> loaded = LoadRtfFile(path, document_);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
  }

  // The first paragraph whose text starts with `start`; invalid when none does.
  QTextBlock BlockStartingWith(const QString& start) const {
    // Returns a default-constructed block, whose isValid() is false, when no paragraph matches.
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
      if (block.text().startsWith(start)) return block;
    }
    return {};
  }

  // The format of the paragraph's first character.
  static QTextCharFormat FirstCharFormat(const QTextBlock& block) {
    // As in FormatAt, the cursor sits one past the block's start so that charFormat reads the
    // first character rather than what precedes the block.
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + 1);
    return cursor.charFormat();
  }

  QTextDocument document_;
};

// Checks the conversion as a whole: enough text, no leaked markup or font table, no replacement
// characters, and no '?' fallback left after each of the four named characters.
TEST_F(KitHelpDocumentTest, ConvertsToWordsWithoutMarkup) {
  const QString text = document_.toPlainText();
  EXPECT_GT(text.size(), 200);
  EXPECT_FALSE(text.contains("\\par")) << "control words leaked";
  EXPECT_FALSE(text.contains("fonttbl"));
  EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
  // Characters outside Windows-1251 come as \uN followed by a fallback the reader drops.
  EXPECT_TRUE(text.contains(u'\u2212')) << "no minus signs";
  for (const char16_t c : {u'\u2212', u'\u2248', u'\u00b2', u'\u2192'}) {
    EXPECT_FALSE(text.contains(QString(QChar(c)) + u'?')) << "the fallback of U+" << std::hex << int{c} << " leaked";
  }
  EXPECT_TRUE(text.contains(QRegularExpression("[А-Яа-я]{4}"))) << "no Cyrillic words";
}

// The literals are UTF-8 bytes, decoded explicitly before searching; each must appear verbatim
// somewhere in the text.
TEST_F(KitHelpDocumentTest, NamesTheProgramsOwnTexts) {
  const QString text = document_.toPlainText();
  for (const char* words :
       {"Число студентов в бригаде:", "Продолжить", "Отмена", "Неустойчивый режим!",
        "Применить новые параметры и построить графики", "Импульсная хар-ка", "Переходная хар-ка", "Справка HTML",
        "О программе...", "Завершить выполнение", "Продолжить выполнение", "Начать тест", "Зачёт", "Незачёт"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words;
  }
}

// What the help says about the rules must match what the programs do: the
// sides of the triangle are the boundary of stability, the counters compare
// with the previous apply only, the cross never reaches 1.2 on the axes, a
// typed number is compared by value and other typed answers lose their points
// and commas, but a typographic minus is never a minus.
TEST_F(KitHelpDocumentTest, StatesTheRulesAsTheProgramsKeepThem) {
  // The first list must appear word for word; the second holds phrasings that must not appear
  // anywhere in the text.
  const QString text = document_.toPlainText();
  for (const char* words :
       {"на его сторонах находится на границе устойчивости", "совпадающие с предыдущим построением", "±1.18333",
        "сравнивается с ним по значению", "В остальных вписанных ответах", "минус — клавишей «-»", "фазочастотная"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words;
  }
  for (const char* words :
       {"или на его сторонах фильтр устойчив", "повтор прежних значений", "В вписанном", "фазо-частотная"}) {
    EXPECT_FALSE(text.contains(QString::fromUtf8(words))) << words;
  }
}

// The number must not appear anywhere in the shown text.
TEST_F(KitHelpDocumentTest, KeepsTheReportsAccessCodeToTheTeacher) {
  EXPECT_FALSE(document_.toPlainText().contains("9163"));
}

// The body size is taken from an ordinary paragraph; the first block, the title, and each listed
// heading must be bold and strictly larger than it.
TEST_F(KitHelpDocumentTest, SetsTheTitleAndHeadingsInLargerBoldType) {
  const QTextBlock body = BlockStartingWith(QStringLiteral("Программа KvartoWXP"));
  ASSERT_TRUE(body.isValid());
  const double bodySize = FirstCharFormat(body).fontPointSize();
  EXPECT_EQ(FirstCharFormat(body).fontWeight(), QFont::Normal);

  const QTextBlock title = document_.begin();
  EXPECT_EQ(title.text(), "О работе с программой KvartoWXP");
  EXPECT_EQ(title.blockFormat().alignment(), Qt::AlignHCenter);
  EXPECT_EQ(FirstCharFormat(title).fontWeight(), QFont::Bold);
  EXPECT_GT(FirstCharFormat(title).fontPointSize(), bodySize);

  for (const char* heading :
       {"1. Регистрация бригады", "3. Выбор коэффициентов a1 и a2", "8. Отчет", "9. Порядок тестирования"}) {
    const QTextBlock block = BlockStartingWith(QString::fromUtf8(heading));
    ASSERT_TRUE(block.isValid()) << heading;
    // Equality, not just a prefix match, so a heading run together with body text fails here.
    EXPECT_EQ(block.text(), QString::fromUtf8(heading)) << "a heading is a paragraph of its own";
    EXPECT_EQ(FirstCharFormat(block).fontWeight(), QFont::Bold) << heading;
    EXPECT_GT(FirstCharFormat(block).fontPointSize(), bodySize) << heading;
  }
}

// A paragraph counts when it opens with "•\t" or with digits, a dot and a tab; each such paragraph
// needs a positive left margin and a negative first-line indent, and at least ten of each kind
// must exist.
TEST_F(KitHelpDocumentTest, HangsListMarksInTheLeftMargin) {
  int bullets = 0;
  int numbers = 0;
  for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    const bool bullet = text.startsWith(u"\u2022\t");
    const bool number = text.contains(QRegularExpression("^[0-9]+\\.\t"));
    if (!bullet && !number) continue;
    bullets += bullet;
    numbers += number;
    // The mark sits left of the text, and wrapped lines line up with the text.
    EXPECT_GT(block.blockFormat().leftMargin(), 0) << text.toStdString();
    EXPECT_LT(block.blockFormat().textIndent(), 0) << text.toStdString();
  }
  EXPECT_GE(bullets, 10);
  EXPECT_GE(numbers, 10);
}

TEST_F(KitHelpDocumentTest, PrintsKeyNamesInBoldAndTheWarningInRed) {
  // The first paragraph starting with the key name and a tab.
  const QTextBlock keys = BlockStartingWith(QStringLiteral("F4\t"));
  ASSERT_TRUE(keys.isValid());
  EXPECT_EQ(FirstCharFormat(keys).fontWeight(), QFont::Bold);

  const QString text = document_.toPlainText();
  // toPlainText gives each separator one character, so this index is a valid document position for
  // FormatAt.
  const int warning = text.indexOf(QStringLiteral("Неустойчивый режим!"));
  ASSERT_GE(warning, 0);
  // Only the red channel is checked: it must be exactly 204.
  EXPECT_EQ(FormatAt(document_, warning).foreground().color().red(), 204);
  EXPECT_EQ(FormatAt(document_, warning).fontWeight(), QFont::Bold);
}

}  // namespace
}  // namespace platform
