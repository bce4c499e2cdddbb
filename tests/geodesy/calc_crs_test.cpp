// SPDX-License-Identifier: MIT
// hypergrid-calc and the sheet's place: --lonlat where cs2cs puts the listed points for
// each zone's default CRS, the warnings on stderr, and --crs-info.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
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
    // Only the doubt of the default's transformation, whose own table is below.
    EXPECT_EQ(countOf(r.err, "Warning:"), countOf(r.err, "Warning: the default CRS")) << r.err;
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
  EXPECT_EQ(row,
            "role\tcrs\tname\ttransformation\taccuracy_m\tballpark\tarea_holds_sheet\toffset_m\tdisagreement_m");
  std::getline(rows, row);
  EXPECT_EQ(row,
            "chosen\tEPSG:3334\tPulkovo 1942(58) / Gauss-Kruger zone 4\tInverse of 6-degree Gauss-Kruger "
            "zone 4 + Pulkovo 1942(58) to WGS 84 (1)\t1\tno\tyes\t0.0\tnone");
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

// Where a transformation places a grid point, by PROJ's own tools alone: cs2cs from the
// grid to its geographic system, then cct through the transformation by its EPSG code.
std::optional<std::array<double, 2>> placedBy(const std::string& grid, const std::string& geographic,
                                              const std::string& operation, double X, double Y) {
  const auto own = geodesy::cs2cs(grid, geographic, {{X, Y}});
  if (own.size() != 1) return std::nullopt;
  const std::string command = "echo '" + text(own[0][0]) + " " + text(own[0][1]) + " 0 0' | cct -d 10 " + operation;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  char buffer[256] = {};
  const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
  pclose(pipe);
  std::array<double, 2> latLon{};
  if (!read || !(std::istringstream(buffer) >> latLon[0] >> latLon[1])) return std::nullopt;
  return latLon;
}

// Metres between two places a few metres apart on the WGS 84 ellipsoid.
double metresApart(const std::array<double, 2>& a, const std::array<double, 2>& b) {
  const double f = 1 / 298.257223563, e2 = f * (2 - f), lat = a[0] * std::numbers::pi / 180;
  const double w = std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
  const double meridian = 6378137.0 * (1 - e2) / (w * w * w), normal = 6378137.0 / w;
  const double north = (b[0] - a[0]) * std::numbers::pi / 180 * meridian;
  const double east = (b[1] - a[1]) * std::numbers::pi / 180 * normal * std::cos(lat);
  return std::hypot(north, east);
}

// Border sheets (20 × 20 km about each place): the default takes the most accurate
// transformation whose area box holds the sheet, and another real one whose box holds it
// too places the centre farther than that one's stated accuracy, so the run says so. The
// distance is checked with cs2cs and cct through both transformations' EPSG codes.
TEST(CalcToolPlace, BorderSheetsWarnWhereAnotherTransformationDisagrees) {
  if (std::system("command -v cct >/dev/null 2>&1") != 0) GTEST_SKIP() << "cct is not installed";
  struct Place {
    const char* where;
    double X, Y;  // the sheet's centre
    const char *crs, *geographic, *chosen, *chosenCode;
    const char *doubtCrs, *doubtGeographic, *doubt, *doubtCode;
  };
  const Place places[] = {
      {"Brest", 5778013, 4685003, "EPSG:3334", "EPSG:4179", "Pulkovo 1942(58) to WGS 84 (1)", "EPSG:1645",
       "EPSG:28404", "EPSG:4284", "Pulkovo 1942 to WGS 84 (20)", "EPSG:5044"},
      {"Grodno", 5954126, 4686980, "EPSG:3334", "EPSG:4179", "Pulkovo 1942(58) to WGS 84 (1)", "EPSG:1645",
       "EPSG:28404", "EPSG:4284", "Pulkovo 1942 to WGS 84 (20)", "EPSG:5044"},
      {"Chișinău", 5210130, 5641438, "EPSG:3335", "EPSG:4179", "Pulkovo 1942(58) to WGS 84 (19)", "EPSG:15995",
       "EPSG:28405", "EPSG:4284", "Pulkovo 1942 to WGS 84 (20)", "EPSG:5044"},
      {"Tallinn", 6593959, 5372348, "EPSG:28405", "EPSG:4284", "Pulkovo 1942 to WGS 84 (20)", "EPSG:5044",
       "EPSG:28405", "EPSG:4284", "Pulkovo 1942 to WGS 84 (21)", "EPSG:6899"},
      {"Riga", 6318175, 5324160, "EPSG:28405", "EPSG:4284", "Pulkovo 1942 to WGS 84 (20)", "EPSG:5044", "EPSG:28405",
       "EPSG:4284", "Pulkovo 1942 to WGS 84 (6)", "EPSG:1290"},
      {"Vilnius", 6064186, 5389087, "EPSG:28405", "EPSG:4284", "Pulkovo 1942 to WGS 84 (20)", "EPSG:5044",
       "EPSG:28405", "EPSG:4284", "Pulkovo 1942 to WGS 84 (2)", "EPSG:1679"},
      {"Ústí nad Labem", 5614810, 3431411, "EPSG:3835", "EPSG:4178", "Pulkovo 1942(83) to WGS 84 (1)", "EPSG:1675",
       "EPSG:3835", "EPSG:4178", "Pulkovo 1942(83) to WGS 84 (5)", "EPSG:15998"},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.where);
    std::vector<std::string> args = sheetArgs(p.X + 10000, p.X - 10000, p.Y - 10000, p.Y + 10000);
    args.push_back("--lonlat");
    const Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(countOf(r.err, "Warning: the default CRS"), 1u) << r.err;
    const std::string warning = r.err.substr(r.err.find("Warning: the default CRS"));
    EXPECT_NE(warning.find("(" + std::string(p.crs) + ") takes \"Inverse of 6-degree Gauss-Kruger zone"),
              std::string::npos)
        << warning;
    EXPECT_NE(warning.find(" + " + std::string(p.chosen) + "\" (stated accuracy"), std::string::npos) << warning;
    EXPECT_NE(warning.find(" + " + std::string(p.doubt) + "\" of "), std::string::npos) << warning;
    EXPECT_NE(warning.find("(" + std::string(p.doubtCrs) + "), made for an area"), std::string::npos) << warning;
    const std::size_t at = warning.find("places the sheet's centre ");
    ASSERT_NE(at, std::string::npos) << warning;
    const double shown = std::stod(warning.substr(at + 26));
    const auto mine = placedBy(p.crs, p.geographic, p.chosenCode, p.X, p.Y);
    const auto theirs = placedBy(p.doubtCrs, p.doubtGeographic, p.doubtCode, p.X, p.Y);
    ASSERT_TRUE(mine && theirs);
    EXPECT_NEAR(shown, metresApart(*mine, *theirs), 0.051) << warning;

    // The same in --crs-info's column, on the doubting system's row.
    std::vector<std::string> info = sheetArgs(p.X + 10000, p.X - 10000, p.Y - 10000, p.Y + 10000);
    info.push_back("--crs-info");
    const Result table = run(info);
    ASSERT_EQ(table.status, 0) << table.err;
    std::istringstream rows(table.out);
    std::string row;
    bool found = false;
    while (std::getline(rows, row)) {
      if (row.find('\t' + std::string(p.doubtCrs) + '\t') == std::string::npos) continue;
      found = true;
      EXPECT_GE(std::stod(row.substr(row.rfind('\t') + 1)) + 0.05, shown) << row;
    }
    EXPECT_TRUE(found) << table.out;
  }

  // Named, the CRS is the user's choice of datum: nothing is doubted.
  std::vector<std::string> named = sheetArgs(5788013, 5768013, 4675003, 4695003);
  named.insert(named.end(), {"--lonlat", "--crs", "EPSG:3334"});
  EXPECT_EQ(countOf(run(named).err, "Warning:"), 0u);
}

}  // namespace
}  // namespace hg
