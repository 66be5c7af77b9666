// The tests that ship with the kit: every packet is what its source says, and
// the test program reads every one of them without a fault.
#include "tests/base/packet_test_support.h"
#include "tests/base/test_base.h"
#include "tests/base/testbase_tool.h"
#include "platform/windows1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace quiz {
namespace {

// Sources are .txt files in kSources; the packets built from them lie in kBase.
const QString kSources = QStringLiteral(KVARTO_SHIPPED_SOURCES);
const QString kBase = QString::fromUtf8(KVARTO_KIT_BASE);

// A failed open fails the test but still returns the text read, which is empty, so the parse that
// follows reports it as well.
QString ReadText(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

// Runs the same check as the tool's check command, then makes sure the catalogue lists one entry
// per file and each entry opens.
TEST(ShippedBase, PassesTheCheckOfEveryFile) {
  const QStringList files = ListTestFiles(kBase);
  EXPECT_GE(files.size(), 4);
  for (const QString& path : files) EXPECT_EQ(CheckTestFile(path), QStringList()) << path.toStdString();
  const CatalogueLoad load = LoadCatalogue(kBase);
  EXPECT_TRUE(load.error.isEmpty()) << load.error.toStdString();
  EXPECT_EQ(load.catalogue.entries.size(), size_t(files.size()));
  for (const CatalogueEntry& entry : load.catalogue.entries) {
    const OpenResult open = OpenTestFile(entry);
    EXPECT_TRUE(open.test) << open.error.toStdString();
  }
}

TEST(ShippedBase, EveryPacketHoldsExactlyWhatItsSourceSays) {
  const QStringList sources = QDir(kSources).entryList({"*.txt"}, QDir::Files, QDir::Name);
  EXPECT_EQ(sources.size(), ListTestFiles(kBase).size());
  int binary = 0;
  for (const QString& name : sources) {
    const QString text = ReadText(QDir(kSources).filePath(name));
    // The shipped packets are written in Windows-1251, so every character must fit that code page.
    EXPECT_TRUE(platform::FitsWindows1251(text)) << name.toStdString() << ": the code page cannot hold every character";
    const SourceResult source = ParseTestSource(text, name);
    ASSERT_TRUE(source.packet) << source.error.toStdString();
    const QString stem = QFileInfo(name).completeBaseName();
    // Each source stem must match exactly one packet, either XML or binary.
    const QStringList packets = QDir(kBase).entryList({stem + ".xml", stem + ".cds"}, QDir::Files);
    ASSERT_EQ(packets.size(), 1) << stem.toStdString() << ": no packet, or two";
    // The bool adds 0 or 1, counting the binary packets.
    binary += packets.front().endsWith(".cds");
    const PacketResult read = ReadDataPacketFile(QDir(kBase).filePath(packets.front()));
    ASSERT_TRUE(read.packet) << read.error.toStdString();
    EXPECT_EQ(read.packet->fieldNames, source.packet->fieldNames) << stem.toStdString();
    // The packet as read must equal the parsed source record for record.
    EXPECT_EQ(read.packet->records, source.packet->records) << stem.toStdString() << ": run `ninja testbase_packets`";
  }
  // At least one binary packet, but fewer than half: with five sources, one or two may be binary,
  // not three.
  EXPECT_GE(binary, 1);
  EXPECT_LT(binary * 2, sources.size());
}

// Field 2 holds the answer kind and field 1 the answer lines, as the source parser lays them out.
TEST(ShippedBase, TestsHaveTwelveToTwentyQuestionsOfBothKinds) {
  for (const QString& path : ListTestFiles(kBase)) {
    const PacketResult read = ReadDataPacketFile(path);
    ASSERT_TRUE(read.packet) << read.error.toStdString();
    const std::vector<PacketRecord>& records = read.packet->records;
    EXPECT_GE(records.size(), 12u) << path.toStdString();
    EXPECT_LE(records.size(), 20u) << path.toStdString();
    int typed = 0, options = 0;
    for (const PacketRecord& r : records) {
      typed += r[2] == kTypedKindText;
      options += r[2] == kOptionsKindText;
      if (r[2] == kOptionsKindText) {
        // A NULL answers field is split as empty text.
        const qsizetype lines = SplitAnswerLines(r[1].value_or(QString())).size();
        EXPECT_GE(lines, 2) << path.toStdString();
        EXPECT_LE(lines, 5) << path.toStdString();
      }
    }
    EXPECT_GT(typed, 0) << path.toStdString();
    EXPECT_GT(options, 0) << path.toStdString();
  }
}

}  // namespace
}  // namespace quiz
