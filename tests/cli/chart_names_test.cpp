// SPDX-License-Identifier: MIT
// Names in a chart file as the tables write them: quoted in csv, refused
// where a tab-separated table could not hold them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/chart_file.h"
#include "cli/run_tool.h"

namespace hg::cli {
namespace {

// The sheet and master fields that both charts share. They are spliced between each chart's name
// and its slaves, so the two charts differ only in their names.
const std::string kSheet = R"("sheet": {"north": "5600000", "south": "5530000", "west": "4300000",
    "east": "4400000", "scale": "100000"}, "master": {"x": "5470000", "y": "4280000"})";

// Writes a list of two charts into the test's temporary folder and returns the path. The first
// chart is fixed and valid. The second takes `name` and `slaveName` as raw JSON, so the caller
// writes the quotes and escapes. Any refusal therefore falls on index [1] of the list.
std::string chartFile(const std::string& file, const std::string& name, const std::string& slaveName) {
  const std::string path = ::testing::TempDir() + "/" + file;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the path is handed back and read.
  std::ofstream(path) << "[{\"name\": \"first\", " << kSheet
                      << R"(, "slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0.18"}]},)"
                      << "{\"name\": " << name << ", " << kSheet
                      << R"(, "slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0.18", "name": )"
                      << slaveName << "}]}]";
  return path;
}

TEST(ChartNames, ATabOrLineBreakIsRefusedNamingTheField) {
  struct Case {
    std::string name, slaveName, field;
  };
  // Each "\t", "\n" or "\r" here is a JSON escape inside a raw string, so the bad character exists
  // only after the chart is parsed. The valid slave name in the first case leaves the sheet's name
  // as the only fault.
  const Case cases[] = {
      {R"("a\tb")", R"("ВЩ1")", "[1].name"},
      {R"("M-34")", R"("two\nlines")", "[1].slaves[0].name"},
      {R"("M-34")", R"("cr\r")", "[1].slaves[0].name"},
  };
  for (const Case& c : cases) {
    const std::string path = chartFile("names.json", c.name, c.slaveName);
    try {
      readCharts(path);
      ADD_FAILURE() << c.field << " was accepted";
    } catch (const ChartFileError& e) {
      // The whole message must match: the chart's path, the field's path in the JSON, and the
      // reason, joined by ": ".
      EXPECT_EQ(
          std::string(e.what()),
          path + ": " + c.field + ": must not hold a tab or a line break: a tab-separated table cannot hold it");
    }
  }
}

TEST(ChartNames, CsvRowsQuoteNamesWithCommasAndQuotes) {
  // The sheet's name holds a comma and the slave's name holds quotes, so both csv fields need
  // quoting.
  const std::string path = chartFile("quoted.json", R"("M-34, west")", R"("ВЩ \"north\"")");
  const Result r = run({"--chart", path, "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The comma makes a field quoted, and each inner quote is doubled. The numbers match the first
  // chart's row because both charts have the same sheet and slave.
  EXPECT_NE(r.out.find("\n\"M-34, west\",\"ВЩ \"\"north\"\"\",235,3.833,4.1415\n"), std::string::npos);
  EXPECT_NE(r.out.find("\nfirst,ВЩ1,235,3.833,4.1415\n"), std::string::npos);
}

}  // namespace
}  // namespace hg::cli
