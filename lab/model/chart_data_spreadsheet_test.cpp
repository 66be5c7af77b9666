// SPDX-License-Identifier: GPL-3.0-or-later
// The copied chart data as a Russian spreadsheet reads it: the text goes
// through LibreOffice Calc's own import of pasted text (tab-separated,
// UTF-8, Russian locale) in a headless conversion to a flat ODF sheet, and
// every argument and value must arrive as a number, not as text.

#include "lab/model/chart_marks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace lab {
namespace {

namespace fs = std::filesystem;

struct Cell {
  std::string type, value, text;
};

// The cells of each row of the first sheet of a flat ODF spreadsheet.
std::vector<std::vector<Cell>> Rows(const std::string& xml) {
  std::vector<std::vector<Cell>> rows;
  const std::regex row(R"(<table:table-row[^>]*>([\s\S]*?)</table:table-row>)");
  const std::regex cell(R"(<table:table-cell([^>]*?)(/>|>([\s\S]*?)</table:table-cell>))");
  const std::regex type(R"re(office:value-type="([^"]*)")re"), value(R"re(office:value="([^"]*)")re");
  const std::regex repeat(R"re(table:number-columns-repeated="([0-9]+)")re");
  const std::regex paragraph(R"(<text:p>([\s\S]*?)</text:p>)");
  for (auto r = std::sregex_iterator(xml.begin(), xml.end(), row); r != std::sregex_iterator(); ++r) {
    std::vector<Cell> cells;
    const std::string inside = (*r)[1];
    for (auto c = std::sregex_iterator(inside.begin(), inside.end(), cell); c != std::sregex_iterator(); ++c) {
      const std::string attributes = (*c)[1], content = (*c)[3];
      Cell made;
      std::smatch m;
      if (std::regex_search(attributes, m, type)) made.type = m[1];
      if (std::regex_search(attributes, m, value)) made.value = m[1];
      if (std::regex_search(content, m, paragraph)) made.text = m[1];
      // Equal neighbours ("0<TAB>0") are written once with a count.
      int repeated = 1;
      if (std::regex_search(attributes, m, repeat)) repeated = std::stoi(m[1]);
      if (!made.type.empty()) cells.insert(cells.end(), repeated, made);
    }
    if (!cells.empty()) rows.push_back(cells);
  }
  return rows;
}

TEST(ChartDataInASpreadsheet, EveryArgumentAndValueIsANumberUnderTheRussianLocale) {
  // b = 1 −2 1 over 1 − 0.5·z⁻¹: K(0°) = 0 exactly, the rest positive.
  const FilterCoefficients filter{0.5f, 0, 1, -2, 1};
  ResponseBuffer k{};
  ComputeAmplitude(filter, k);
  std::vector<ChartSample> samples;
  for (int i = 0; i < kFrequencyPoints; ++i) samples.push_back({i, k[i], k[i] == 0});
  const std::string marks = AmplitudeMarksText(*MarkAmplitude(filter));
  // The students' locale writes ',' (QLocale("ru_RU").decimalPoint()).
  const std::string text = ChartDataText(Chart::Amplitude, samples, false, ",", marks);

  const fs::path folder = fs::temp_directory_path() / ("kvarto-calc-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "pasted.txt", std::ios::binary) << text;
  // Tab-separated, '"' quotes, UTF-8 (76), from line 1, standard cells,
  // Russian (1049) as the language of the numbers.
  const std::string command = "cd '" + folder.string() +
                              "' && LC_ALL=ru_RU.UTF-8 soffice --headless --norestore"
                              " -env:UserInstallation=file://" +
                              (folder / "profile").string() +
                              " --infilter='Text - txt - csv (StarCalc):9,34,76,1,,1049' --convert-to fods pasted.txt"
                              " > convert.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "LibreOffice Calc (libreoffice-calc-nogui) is needed: " << command;
  std::ifstream in(folder / "pasted.fods");
  ASSERT_TRUE(in.good()) << "no conversion; see " << (folder / "convert.log");
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::vector<Cell>> rows = Rows(xml);

  // The header, 361 points, the two lines of the marks.
  ASSERT_EQ(rows.size(), 1u + 361u + 2u);
  EXPECT_EQ(rows[0][0].type, "string");
  EXPECT_EQ(rows[0][1].type, "string");
  for (int i = 0; i < kFrequencyPoints; ++i) {
    const std::vector<Cell>& row = rows[1 + i];
    ASSERT_EQ(row.size(), 2u) << i;
    EXPECT_EQ(row[0].type, "float") << "wT = " << i << ": " << row[0].text;
    EXPECT_EQ(row[0].value, std::to_string(i));
    EXPECT_EQ(row[1].type, "float") << "wT = " << i << ": " << row[1].text;
    if (row[1].type == "float") {
      EXPECT_NEAR(std::stod(row[1].value), k[i], 1e-5) << i;  // the C locale reads the sheet's own numbers
    }
  }
  EXPECT_EQ(rows[1][1].value, "0");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lab
