// docs/environments.md holds a table of the catalogue for vendors and
// support; it must say what the built-in catalogue says, row for row.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "setup/ide_catalogue.h"
#include "util/text.h"

namespace hx::setup {
namespace {

// Strips spaces at both ends and a carriage return at the end, then one pair of backticks, so a
// cell like " `BDS\22.0\` " becomes BDS\22.0\.
std::string trimmed(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  // The length check keeps a lone backtick from being taken as its own closing one.
  if (s.size() >= 2 && s.front() == '`' && s.back() == '`') s = s.substr(1, s.size() - 2);
  return s;
}

// The cells of every table line whose first cell is a row number.
std::vector<std::vector<std::string>> documentedRows() {
  // If the document cannot be opened the text stays empty and no rows come back, which the size
  // checks in both tests turn into a failure.
  std::ifstream in(HX_DOCS_DIR "/environments.md");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::vector<std::string>> rows;
  for (const auto& line : text::split(text.str(), '\n')) {
    // A data row starts with a pipe, one space and a digit, as in "| 0 |". The length is tested
    // first because line[2] is read next.
    if (line.size() < 3 || line[0] != '|' || line[2] < '0' || line[2] > '9') continue;
    std::vector<std::string> cells;
    for (const auto& cell : text::split(line.substr(1), '|')) cells.push_back(trimmed(cell));
    // The closing pipe leaves an empty piece after the last column; it is not a cell.
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    rows.push_back(cells);
  }
  return rows;
}

TEST(CatalogueDoc, TheTableInTheDocsIsTheCatalogue) {
  const auto documented = documentedRows();
  const auto& catalogue = IDECatalogue();
  // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
  ASSERT_EQ(documented.size(), catalogue.size()) << "docs/environments.md lists every row once";
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const auto& row = catalogue[i];
    // The order here is the column order of the table in the document.
    const std::vector<std::string> expected = {std::to_string(i),     row.IDEName,
                                               row.ShortName,         row.RegistryKey,
                                               MakerRoot(static_cast<int>(i)), row.BorlandProductStr,
                                               row.HelpName,          row.Win64 ? "yes" : "no"};
    EXPECT_EQ(documented[i], expected) << "row " << i;
  }
}

TEST(CatalogueDoc, TheNewestRowsCarryTheKeysTheirReleasesWrite) {
  const auto documented = documentedRows();
  // Row 27 is the highest one read below. The expected texts are literals, not catalogue values,
  // so an error made in both places is still noticed.
  ASSERT_GE(documented.size(), 28u);
  EXPECT_EQ(documented[25][3], "BDS\\22.0\\");
  EXPECT_EQ(documented[26][3], "BDS\\23.0\\");
  EXPECT_EQ(documented[27][1], "RAD Studio 13 Florence for Win32 and Win64");
  EXPECT_EQ(documented[27][3], "BDS\\37.0\\");
  EXPECT_EQ(documented[27][4], "\\Software\\Embarcadero\\");
}

}  // namespace
}  // namespace hx::setup
