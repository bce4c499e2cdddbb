// SPDX-License-Identifier: MIT
// How good a fix is, from the command line: the fix's 2drms and crossing
// angle, the lane width of every listed point, and the coverage in the GIS
// files as GDAL reads them and on the overlay.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>
#include <vector>

#include "cli/run_tool.h"
#include "command_output.h"
#include "file_bytes.h"
#include "table_rows.h"

namespace hg::cli {
namespace {

using hg::testing::rows;

using hg::testing::readFile;

using hg::testing::commandOutput;

const std::string kExampleChart = HYPERGRID_EXAMPLES "/chain.json";

// The example chain's master and slaves with their wavelengths, metres.
struct Station {
  double X, Y, W;
};
constexpr Station kMaster{5470000, 4280000, 0};
constexpr Station kSlaves[] = {{5390000, 4410000, 180}, {5640000, 4450000, 180}, {5500000, 4560000, 200}};

// The gradient of a pair's reading in lanes per metre, by central differences
// of the reading itself.
std::array<double, 2> gradient(const Station& slave, double X, double Y) {
  const auto reading = [&](double x, double y) {
    return (std::hypot(x - kMaster.X, y - kMaster.Y) - std::hypot(x - slave.X, y - slave.Y)) / slave.W;
  };
  const double h = 0.01;
  return {(reading(X + h, Y) - reading(X - h, Y)) / (2 * h), (reading(X, Y + h) - reading(X, Y - h)) / (2 * h)};
}

// 2·√trace(σ²(HᵀH)⁻¹) over the first `pairs` slaves.
double drms2(std::size_t pairs, double sigma, double X, double Y) {
  double a = 0, b = 0, d = 0;
  for (std::size_t k = 0; k < pairs; ++k) {
    const auto g = gradient(kSlaves[k], X, Y);
    a += g[0] * g[0], b += g[0] * g[1], d += g[1] * g[1];
  }
  return 2 * sigma * std::sqrt((a + d) / (a * d - b * b));
}

TEST(CoverageTool, EachFixTellsItsDrmsAndCrossingAngle) {
  struct Case {
    std::vector<std::string> args;
    std::size_t pairs;
    double sigma;
  };
  const Case cases[] = {
      {{"--fix", "485.3,612"}, 2, 0.01},
      {{"--fix", "485.3,612", "--sigma", "0.05"}, 2, 0.05},
      {{"--fix", "485.3,612,500"}, 3, 0.01},  // three readings: all three pairs by least squares
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--chart", kExampleChart};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto table = rows(r.out);
    ASSERT_GE(table.size(), 2u);
    EXPECT_EQ(table[0], (std::vector<std::string>{"fix", "X", "Y", "north_cm", "east_cm", "drms2_m", "angle_deg"}));
    for (std::size_t i = 1; i < table.size(); ++i) {
      ASSERT_EQ(table[i].size(), 7u);
      const double X = std::stod(table[i][1]), Y = std::stod(table[i][2]);
      const double expected = drms2(c.pairs, c.sigma, X, Y);
      EXPECT_NEAR(std::stod(table[i][5]), expected, std::max(1e-3 * expected, 0.005)) << r.out;
      const auto g1 = gradient(kSlaves[0], X, Y), g2 = gradient(kSlaves[1], X, Y);
      const double angle = std::acos(std::abs(g1[0] * g2[0] + g1[1] * g2[1]) /
                                     (std::hypot(g1[0], g1[1]) * std::hypot(g2[0], g2[1]))) *
                           180 / std::numbers::pi;
      EXPECT_NEAR(std::stod(table[i][6]), angle, 0.005) << r.out;
    }
  }
  // With latitude and longitude the two columns come after them.
  const Result lonlat = run({"--chart", kExampleChart, "--fix", "485.3,612", "--lonlat"});
  EXPECT_TRUE(lonlat.out.starts_with("fix\tX\tY\tnorth_cm\teast_cm\tlat\tlon\tdrms2_m\tangle_deg\n")) << lonlat.out;
}

TEST(CoverageTool, LaneWidthOfEveryListedPointInEachFormat) {
  const Result plain = run({});
  const Result tsv = run({"--lane-width"});
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  const auto table = rows(tsv.out), before = rows(plain.out);
  ASSERT_EQ(table.size(), before.size());
  EXPECT_EQ(table[0].back(), "lane_m");
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The listed columns are the plain run's, byte for byte.
    ASSERT_EQ(std::vector<std::string>(table[i].begin(), table[i].end() - 1), before[i]);
    if (i == 0) continue;
    // 1:100000: a cm of the sheet is a km of the ground.
    const double X = 5530000 + std::stod(table[i][1]) * 1000, Y = 4300000 + std::stod(table[i][2]) * 1000;
    const auto g = gradient(kSlaves[0], X, Y);
    ASSERT_NEAR(std::stod(table[i][3]), 1 / std::hypot(g[0], g[1]), 0.006) << tsv.out;
  }
  const Result json = run({"--lane-width", "--format", "json"});
  const auto doc = nlohmann::json::parse(json.out);
  ASSERT_FALSE(doc["points"].empty());
  for (const auto& point : doc["points"]) EXPECT_TRUE(point["lane_m"].is_number());
  const Result csv = run({"--chart", kExampleChart, "--lane-width", "--format", "csv"});
  EXPECT_TRUE(csv.out.starts_with("pair,line,north_cm,east_cm,lane_m\nВЩ1,235,3.833,4.1415,"))
      << csv.out.substr(0, 80);
}

// More levels than a run draws: 101 of them.
std::string manyLevels() {
  std::string levels = "1";
  for (int k = 2; k <= 101; ++k) levels += "," + std::to_string(k);
  return levels;
}

TEST(CoverageTool, UsageErrors) {
  const std::string svg = ::testing::TempDir() + "/usage.svg";
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{"--chart", kExampleChart, "--coverage", "10"},  // nothing to draw on
           {"--coverage", "10", "--svg", svg},                                      // no chart
           {"--chart", kExampleChart, "--coverage", "10,-5", "--svg", svg},
           {"--chart", kExampleChart, "--coverage", "10,nan", "--svg", svg},
           {"--chart", kExampleChart, "--fix", "485.3,612", "--sigma", "0"},
           {"--sigma", "inf"},
           {"--chart", kExampleChart, "--coverage", manyLevels(), "--svg", svg},
           {"--chart", kExampleChart, "--coverage", "10", "--coverage-pairs", "some", "--svg", svg},
       }) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << args[1] << " " << args.back();
    EXPECT_TRUE(r.err.starts_with("Usage: hypergrid-calc")) << r.err;
  }
  // A chart of a single pair has no coverage.
  const std::string single = ::testing::TempDir() + "/single.json";
  std::ofstream(single) << R"({"sheet": {"north": "5600000", "south": "5530000", "west": "4300000",
      "east": "4400000", "scale": "100000"}, "master": {"x": "5470000", "y": "4280000"},
      "slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0.18"}]})";
  const Result one = run({"--chart", single, "--coverage", "10", "--svg", svg});
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(one.err, "The coverage needs a chart of two pairs or more.\n");
  // Two readings for a chart of one pair: a usage error before anything runs.
  const Result fix = run({"--chart", single, "--fix", "485.3,612"});
  EXPECT_EQ(fix.status, 2);
  EXPECT_TRUE(fix.err.starts_with("Usage: hypergrid-calc --fix")) << fix.err;
}

// A sheet south of the chain, beyond the first slave: the 2drms runs from
// 22 m to thousands of metres and the lines cross at under 15° over most of it.
std::string southSheet() {
  const std::string path = ::testing::TempDir() + "/south.json";
  std::ofstream(path) << R"({"name": "south",
      "sheet": {"north": "5330000", "south": "5260000", "west": "4330000", "east": "4430000", "scale": "100000"},
      "master": {"x": "5470000", "y": "4280000"},
      "slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0.18"},
                 {"x": "5640000", "y": "4450000", "wavelength": "0.18"}]})";
  return path;
}

TEST(CoverageTool, GisFilesCarryTheContoursAndTheLowAngleAreasAsGdalReadsThem) {
  const std::string geojson = ::testing::TempDir() + "/coverage.geojson";
  const std::string kml = ::testing::TempDir() + "/coverage.kml";
  const Result r = run({"--chart", southSheet(), "--coverage", "10,30,50,100", "--geojson", geojson, "--kml", kml});
  ASSERT_EQ(r.status, 0) << r.err;

  const auto doc = nlohmann::json::parse(readFile(geojson));
  std::set<double> drawn;
  std::size_t lines = 0, areas = 0;
  for (const auto& feature : doc["features"]) {
    const auto& properties = feature["properties"];
    if (!properties.contains("kind")) {
      ++lines;  // a line of the lattice, as before
      continue;
    }
    if (properties["kind"] == "coverage") {
      drawn.insert(properties["drms2_m"].get<double>());
      EXPECT_EQ(feature["geometry"]["type"], "LineString");
      EXPECT_EQ(properties["sigma"], 0.01);
    } else {
      EXPECT_EQ(properties["kind"], "low_angle");
      EXPECT_EQ(feature["geometry"]["type"], "Polygon");
      ++areas;
    }
  }
  EXPECT_GT(lines, 0u);
  EXPECT_EQ(drawn, (std::set<double>{30, 50, 100}));  // 10 m is nowhere on this sheet
  EXPECT_GT(areas, 0u);

  if (std::system("command -v ogrinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "GDAL's ogrinfo is not installed";
  const std::string info = commandOutput("ogrinfo -ro -al -q " + geojson + " -where \"kind='coverage'\"");
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
  EXPECT_NE(info.find("drms2_m (Integer) = 50"), std::string::npos) << info.substr(0, 2000);
  EXPECT_NE(info.find("LINESTRING ("), std::string::npos);
  const std::string low = commandOutput("ogrinfo -ro -al -q " + geojson + " -where \"kind='low_angle'\"");
  EXPECT_NE(low.find("POLYGON (("), std::string::npos) << low.substr(0, 2000);
  // The areas are valid polygons, as GEOS sees them.
  const std::string valid = commandOutput(
      "ogrinfo -ro -q -dialect SQLite -sql \"SELECT SUM(ST_IsValid(geometry)) AS valid, "
      "COUNT(*) AS n FROM coverage WHERE kind = 'low_angle'\" " +
      geojson);
  EXPECT_NE(valid.find("valid (Integer) = " + std::to_string(areas)), std::string::npos) << valid;
  const std::string kmlInfo = commandOutput("ogrinfo -ro -al -q " + kml);
  EXPECT_EQ(kmlInfo.find("ERROR"), std::string::npos) << kmlInfo.substr(0, 2000);
  EXPECT_NE(kmlInfo.find("2drms 50 m"), std::string::npos);
  EXPECT_NE(kmlInfo.find("kind (String) = low_angle"), std::string::npos);
  EXPECT_NE(kmlInfo.find("POLYGON"), std::string::npos);
}

TEST(CoverageTool, OverlaysDrawTheContoursLabelledAndNameThemInTheLegend) {
  const std::string svg = ::testing::TempDir() + "/coverage.svg", pdf = ::testing::TempDir() + "/coverage.pdf";
  const Result r = run({"--chart", southSheet(), "--coverage", "30,50", "--svg", svg, "--pdf", pdf});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = readFile(svg);
  for (const char* shown : {">50 м<", ">30 м<", "Штриховка: линии ВЩ1 и ВЩ2 пересекаются под углом менее 15°"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  }
  EXPECT_GT(readFile(pdf).size(), 1000u);
  // In tiles too.
  const std::string tiles = ::testing::TempDir() + "/coverage-tiles.pdf";
  EXPECT_EQ(run({"--chart", southSheet(), "--coverage", "30,50", "--pdf", tiles, "--paper", "A3"}).status, 0);
  EXPECT_GT(readFile(tiles).size(), 1000u);
}

}  // namespace
}  // namespace hg::cli
