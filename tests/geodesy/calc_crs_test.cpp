// SPDX-License-Identifier: MIT
// hypergrid-calc and the sheet's place: --lonlat where cs2cs puts the listed points for
// each zone's default CRS, the warnings on stderr, and --crs-info.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/calc_tool.h"
#include "cli/run_tool.h"
#include "geodesy/cs2cs.h"

namespace hg {
namespace {

struct Result {
  int status = 0;
  std::string out, err;
};

Result run(std::vector<std::string> args) {
  args.insert(args.begin(), "hypergrid-calc");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  Result r;
  r.status = cli::runCalcTool(static_cast<int>(argv.size()), argv.data(), out, err);
  r.out = out.str();
  r.err = err.str();
  cli::expectShownMessages(r.err);
  return r;
}

std::string text(double value) {
  std::ostringstream s;
  s.precision(12);
  s << value;
  return s.str();
}

// The entries of a sheet with its stations south of it, as the default run has them.
std::vector<std::string> sheetArgs(double north, double south, double west, double east) {
  return {"--north=" + text(north),       "--south=" + text(south),      "--west=" + text(west),
          "--east=" + text(east),         "--xa=" + text(south - 60000), "--ya=" + text(west - 20000),
          "--xb=" + text(south - 140000), "--yb=" + text(west + 110000)};
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct Sheet {
  const char* where;
  double north, south, west, east;
  const char* crs;
};
const Sheet kSheets[] = {
    {"Poland, the default sheet", 5600000, 5530000, 4300000, 4400000, "EPSG:3334"},
    {"Poland, around Poznań", 5840000, 5770000, 3580000, 3680000, "EPSG:3333"},
    {"Poland, around Kraków", 5600000, 5530000, 4380000, 4480000, "EPSG:3334"},
    {"Germany, around Erfurt", 5685000, 5615000, 2590000, 2690000, "EPSG:3834"},
    {"Czechia, south of Prague", 5560000, 5500000, 3420000, 3500000, "EPSG:3835"},
    {"Russia, zone 7", 6030000, 5970000, 7450000, 7550000, "EPSG:28407"},
};

// Every 50th listed point, from its latitude and longitude back into the grid by cs2cs,
// lands where its cm on the sheet put it (within their rounding: 0.001 cm is 1 m).
TEST(CalcToolPlace, Cs2csAgreesWithTheLonLatOfEachZonesDefault) {
  for (const Sheet& sheet : kSheets) {
    SCOPED_TRACE(sheet.where);
    std::vector<std::string> args = sheetArgs(sheet.north, sheet.south, sheet.west, sheet.east);
    args.push_back("--lonlat");
    const Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(countOf(r.err, "Warning:"), 0u) << r.err;
    std::istringstream rows(r.out);
    std::string row;
    std::getline(rows, row);
    ASSERT_EQ(row, "line\tnorth_cm\teast_cm\tlat\tlon");
    std::vector<std::array<double, 2>> latLon, grid;
    for (int n = 0; std::getline(rows, row); ++n) {
      std::istringstream fields(row);
      std::string line;
      double north = 0, east = 0, lat = 0, lon = 0;
      if (!(fields >> line >> north >> east >> lat >> lon) || n % 50) continue;
      latLon.push_back({lat, lon});
      grid.push_back({sheet.south + north * 1000, sheet.west + east * 1000});  // 1:100 000
    }
    ASSERT_GT(latLon.size(), 3u);
    const auto theirs = geodesy::cs2cs("EPSG:4326", sheet.crs, latLon);
    if (theirs.empty()) GTEST_SKIP() << "cs2cs is not installed";
    ASSERT_EQ(theirs.size(), grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
      EXPECT_NEAR(theirs[i][0], grid[i][0], 0.6) << "point " << i;
      EXPECT_NEAR(theirs[i][1], grid[i][1], 0.6) << "point " << i;
    }
  }
}

TEST(CalcToolPlace, WarningsOnStderrTheRunUnchanged) {
  const std::vector<std::string> equator = sheetArgs(1030000, 960000, 4450000, 4550000);
  const auto with = [&](std::vector<std::string> args, std::vector<std::string> more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const Result plain = run(equator);
  const Result lonlat = run(with(equator, {"--lonlat"}));
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(lonlat.status, 0);
  EXPECT_EQ(plain.err.find("Warning:"), std::string::npos);  // no place: nothing to say
  EXPECT_EQ(countOf(lonlat.err, "Warning: "), 2u);
  // The warnings come first; the run's own lines stay as they were.
  EXPECT_TRUE(plain.err.starts_with("Начальная ")) << plain.err;
  EXPECT_TRUE(lonlat.err.ends_with(".\n" + plain.err)) << lonlat.err;
  EXPECT_TRUE(lonlat.err.starts_with("Warning: the sheet's centre (X 995000, Y 4500000) lies outside"))
      << lonlat.err;
  EXPECT_NE(lonlat.err.find("Warning: the WGS 84 positions of Pulkovo 1942 / Gauss-Kruger zone 4 (EPSG:28404) "
                            "come from \"Inverse of 6-degree Gauss-Kruger zone 4 + Ballpark geographic offset"),
            std::string::npos)
      << lonlat.err;

  // A Shapefile stays in the grid: no word about WGS 84.
  const std::string shp = ::testing::TempDir() + "equator.shp";
  const Result grid = run(with(equator, {"--shp", shp}));
  EXPECT_EQ(grid.status, 0) << grid.err;
  EXPECT_EQ(countOf(grid.err, "Warning:"), 1u) << grid.err;
  EXPECT_EQ(grid.err.find("WGS 84 positions"), std::string::npos);

  // The default sheet in a UTM zone's grid lands far from it.
  const Result utm = run({"--crs=EPSG:32634", "--lonlat"});
  EXPECT_EQ(utm.status, 0);
  EXPECT_NE(
      utm.err.find("Warning: the sheet's centre (X 5565000, Y 4350000) lies outside the area of use of WGS 84 / "
                   "UTM zone 34N (EPSG:32634)"),
      std::string::npos)
      << utm.err;

  // Units other than metres are a usage error naming the unit.
  const Result feet = run({"--crs=EPSG:2263", "--lonlat"});
  EXPECT_EQ(feet.status, 2);
  EXPECT_NE(feet.err.find("measures its axes in US survey foot"), std::string::npos) << feet.err;
  EXPECT_EQ(feet.out, "");
}

TEST(CalcToolPlace, CrsInfoListsTheChosenAndTheOthers) {
  const Result tsv = run({"--crs-info"});
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  std::istringstream rows(tsv.out);
  std::string row;
  std::getline(rows, row);
  EXPECT_EQ(row, "role\tcrs\tname\ttransformation\taccuracy_m\tballpark\tarea_holds_sheet\toffset_m");
  std::getline(rows, row);
  EXPECT_EQ(row,
            "chosen\tEPSG:3334\tPulkovo 1942(58) / Gauss-Kruger zone 4\tInverse of 6-degree Gauss-Kruger "
            "zone 4 + Pulkovo 1942(58) to WGS 84 (1)\t1\tno\tyes\t0.0");
  int others = 0;
  while (std::getline(rows, row)) others += row.starts_with("other\tEPSG:");
  EXPECT_EQ(others, 2);

  std::vector<std::string> erfurt = sheetArgs(5685000, 5615000, 2590000, 2690000);
  erfurt.push_back("--crs-info");
  erfurt.push_back("--format=json");
  const Result json = run(erfurt);
  ASSERT_EQ(json.status, 0) << json.err;
  const auto list = nlohmann::json::parse(json.out);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["role"], "chosen");
  EXPECT_EQ(list[0]["crs"], "EPSG:3834");
  EXPECT_EQ(list[0]["accuracy_m"], 2);
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_EQ(list[i]["role"], "other");
    EXPECT_TRUE(list[i]["accuracy_m"].is_null());
    EXPECT_TRUE(list[i]["ballpark"].get<bool>());
    EXPECT_NEAR(list[i]["offset_m"].get<double>(), 137, 2) << list[i]["crs"];
  }

  // No zone and no CRS named: the message of a run that needs the place.
  const Result noZone = run({"--west=300000", "--east=400000", "--ya=280000", "--yb=410000", "--crs-info"});
  EXPECT_EQ(noZone.status, 1);
  EXPECT_NE(noZone.err.find("name the sheet's CRS in --crs"), std::string::npos) << noZone.err;
}

}  // namespace
}  // namespace hg
