// SPDX-License-Identifier: GPL-3.0-or-later
// The programs that ship hold the teachers' built-in codes only as hashes:
// neither code may be found in them as `strings` (ASCII and UTF-8) or
// `strings -el`/`-eb` (UTF-16) would show it.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a student with a terminal would look for.
const char* const kBuiltInCodes[] = {"9163", "1847-53-905"};

// These are the byte layouts searched for. UTF-8 also covers plain ASCII, and both codes are
// ASCII.
enum class Encoding { Utf8, Utf16Le, Utf16Be, Utf32Le };
const std::pair<Encoding, const char*> kEncodings[] = {{Encoding::Utf8, "UTF-8"},
                                                       {Encoding::Utf16Le, "UTF-16LE"},
                                                       {Encoding::Utf16Be, "UTF-16BE"},
                                                       {Encoding::Utf32Le, "UTF-32LE"}};

// Builds the byte form of the text from its 16-bit units. For UTF-8 the loop ends on the first
// unit with Qt's whole conversion, and an empty text gives empty bytes in every encoding.
QByteArray Encoded(const QString& text, Encoding encoding) {
  QByteArray bytes;
  for (QChar c : text) {
    // For '1' (0x31) the unit splits into low 0x31 and high 0, so UTF-16LE gives 31 00, UTF-16BE
    // gives 00 31 and UTF-32LE gives 31 00 00 00.
    const char low = static_cast<char>(c.unicode() & 0xff), high = static_cast<char>(c.unicode() >> 8);
    switch (encoding) {
      case Encoding::Utf8:
        return text.toUtf8();
      case Encoding::Utf16Le:
        bytes.append(low).append(high);
        break;
      case Encoding::Utf16Be:
        bytes.append(high).append(low);
        break;
      case Encoding::Utf32Le:
        bytes.append(low).append(high).append('\0').append('\0');
        break;
    }
  }
  return bytes;
}

// The encodings in which `code` occurs in `bytes`.
QStringList Occurrences(const QByteArray& bytes, const char* code) {
  QStringList found;
  for (const auto& [encoding, name] : kEncodings)
    if (bytes.contains(Encoded(QString::fromLatin1(code), encoding))) found << QString::fromLatin1(name);
  return found;
}

TEST(CodeScan, FindsACodeInEveryEncodingItLooksFor) {
  for (const auto& [encoding, name] : kEncodings) {
    // Checks the scan itself: an ELF-like header, then a text holding one code in each encoding.
    // The other code must not be reported, so a scan that matched anything would fail.
    const QByteArray bytes = QByteArray(
                                 "\x7f"
                                 "ELF",
                                 4) +
                             Encoded(QStringLiteral("код 1847-53-905!"), encoding);
    EXPECT_TRUE(Occurrences(bytes, "1847-53-905").contains(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(Occurrences(bytes, "9163").isEmpty()) << name;
  }
}

// The shipped programs this build makes, as the build names them.
std::vector<std::string> ShippedPrograms() {
  std::vector<std::string> programs;
  // KVARTO_SHIPPED_PROGRAMS is a '|'-separated list of paths. Empty pieces are dropped, so an
  // empty list gives no programs.
  for (const QString& path : QString::fromUtf8(KVARTO_SHIPPED_PROGRAMS).split(u'|', Qt::SkipEmptyParts))
    programs.push_back(path.toStdString());
  return programs;
}

class ShippedProgram : public testing::TestWithParam<std::string> {};
// With no programs the suite has no instances, and this macro keeps gtest from failing on that.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedProgram);

TEST_P(ShippedProgram, HoldsNoBuiltInCodeInPlainText) {
  QFile program(QString::fromStdString(GetParam()));
  // A program missing from disk fails the test rather than passing it unread.
  ASSERT_TRUE(program.open(QIODevice::ReadOnly)) << GetParam() << " is not built";
  const QByteArray bytes = program.readAll();
  ASSERT_GT(bytes.size(), 0);
  for (const char* code : kBuiltInCodes)
    EXPECT_TRUE(Occurrences(bytes, code).isEmpty())
        << code << " in " << Occurrences(bytes, code).join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Built, ShippedProgram, testing::ValuesIn(ShippedPrograms()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = QFileInfo(QString::fromStdString(info.param)).fileName().toStdString();
                           // Test names take only letters, digits and '_', so 'a-b.c' becomes
                           // 'a_b_c'.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
