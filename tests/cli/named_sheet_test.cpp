// SPDX-License-Identifier: MIT
// hypergrid-calc --sheet NAME: a standard sheet gives the run its edges and
// scale, --sheet-info its frame as JSON, and the GIS files its frame.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "cli/run_tool.h"
#include "command_output.h"

namespace hg::cli {
namespace {

using hg::testing::commandOutput;

// A named CRS of another zone places the sheet in its own digits, with a
// warning naming both zones; the sheet's own zone without a CRS. --crs-info
// needs only the sheet, not a run of the default stations far away.
TEST(NamedSheet, ACrsOfAnotherZoneIsSaidAndCrsInfoNeedsOnlyTheSheet) {
  // The CRS's zone is the one its eastings carry, however far the sheet lies
  // from it; a grid whose eastings carry no zone (UTM) is named by no zone.
  const struct {
    std::vector<std::string> args;
    const char* west;     // nullptr: not checked
    const char* warning;  // empty: no zone is named
  } cases[] = {
      {{"--sheet", "P-35-37,38", "--crs", "EPSG:3334", "--sheet-info"},
       "4651980",
       "Warning: sheet P-35-37,38 lies in zone 5, but the CRS EPSG:3334 is the grid of zone 4"},
      {{"--sheet", "P-35-37,38", "--sheet-info"}, "5346288", ""},
      {{"--sheet", "P-35-37,38", "--crs", "EPSG:3335", "--sheet-info"}, "5346288", ""},
      {{"--sheet", "M-37", "--crs", "EPSG:3334", "--sheet-info"},
       nullptr,
       "Warning: sheet M-37 lies in zone 7, but the CRS EPSG:3334 is the grid of zone 4"},
      {{"--sheet", "M-37", "--crs", "EPSG:32634", "--sheet-info"}, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[c.args.size() - 2]);
    const Result r = run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    if (c.west) {
      EXPECT_NE(r.out.find(std::string("\"west\":") + c.west), std::string::npos) << r.out;
    }
    if (*c.warning) {
      EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.find("is the grid of zone"), std::string::npos) << r.err;
    }
  }
  // A sheet outside the named CRS's projection is said by its edges, the CRS and both
  // zones, for the run and for --sheet-info alike.
  for (const char* info : {"--sheet-info", "--lonlat"}) {
    const Result far = run({"--sheet", "U-47-I,II,III", "--crs", "EPSG:3334", info});
    EXPECT_EQ(far.status, 1);
    EXPECT_EQ(far.err,
              "Sheet U-47-I,II,III: its edges (north 84°00′ N, south 83°20′ N, west 96°00′ E, east 99°00′ E) lie "
              "outside the projection of the CRS Pulkovo 1942(58) / Gauss-Kruger zone 4 (EPSG:3334), the grid of "
              "zone 4; the sheet lies in zone 17: name a CRS of zone 17, or none for that zone's default.\n");
  }
  const Result info = run({"--crs-info", "--sheet", "M-60"});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_TRUE(info.out.starts_with("role\tcrs\tname")) << info.out;
  EXPECT_NE(info.out.find("chosen\tEPSG:"), std::string::npos) << info.out;
}

// A chart file's standard sheet through a CRS of another zone is warned about
// as --sheet is, naming what gives the CRS; the sheet's own zone says nothing.
TEST(NamedSheet, AChartsSheetThroughACrsOfAnotherZoneIsSaid) {
  const auto chart = [](const std::string& crs) {
    const std::string path = ::testing::TempDir() + "/zone-chart.json";
    std::ofstream(path) << R"({"name":"z","sheet":"P-35-37,38",)" << (crs.empty() ? "" : "\"crs\":\"" + crs + "\",")
                        << R"("master":{"x":"6550000","y":"4700000"},)"
                        << R"("slaves":[{"x":"6500000","y":"4750000","wavelength":"0.18"}]})";
    return path;
  };
  const std::string warning =
      "Warning: sheet P-35-37,38 lies in zone 5, but the CRS EPSG:3334 is the grid of zone 4: "
      "its edges are given in zone 4's eastings; without ";
  const struct {
    std::string crs;      // the chart's own
    std::string option;   // --crs
    std::string without;  // what the warning names; empty: no warning
  } cases[] = {
      {"EPSG:3334", "", "the chart's \"crs\" the sheet is placed in zone 5's grid\n"},
      {"", "EPSG:3334", "--crs the sheet is placed in zone 5's grid\n"},
      {"EPSG:3335", "EPSG:3334", ""},  // the chart's own CRS is the sheet's zone
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crs + " / " + c.option);
    std::vector<std::string> args = {"--chart", chart(c.crs)};
    if (!c.option.empty()) args.insert(args.end(), {"--crs", c.option});
    const Result r = run(args);
    if (c.without.empty()) {
      EXPECT_EQ(r.err.find("is the grid of zone"), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.err.find(warning + c.without), std::string::npos) << r.err;
    }
  }
}

// North of 76° a sheet joins four of 6°: placed in its west zone's grid, its
// east edge lies more than 500 km east of that zone's meridian, where the
// grid's eastings carry the next zone's digits. The warning says the edge is
// the west zone's grid extended, never that it lies in the zone its digits read.
TEST(NamedSheet, AnEdgeBeyondItsZoneIsThatZonesGridExtended) {
  const struct {
    const char* sheet;
    const char* centreX;
    const char* centreY;
    const char* note;
  } cases[] = {
      {"T-57,58,59,60", "8698413", "27737553",
       "the sheet's east edge (Y 28056124) lies 556 km east of zone 27's central meridian, beyond the zone: its "
       "easting is Pulkovo 1942 / Gauss-Kruger zone 27 (EPSG:28427) extended, whose leading digits read 28 there; "
       "in zone 28's grid the same digits are another place."},
      {"T-1,2,3,4", "8698413", "31737553",
       "the sheet's east edge (Y 32056124) lies 556 km east of zone 31's central meridian, beyond the zone: its "
       "easting is Pulkovo 1942 / Gauss-Kruger zone 31 (EPSG:28431) extended, whose leading digits read 32 there; "
       "in zone 32's grid the same digits are another place."},
      {"T-37,38,39,40", "8698413", "7737553",
       "the sheet's east edge (Y 8056123) lies 556 km east of zone 7's central meridian, beyond the zone: its "
       "easting is Pulkovo 1942 / Gauss-Kruger zone 7 (EPSG:28407) extended, whose leading digits read 8 there; "
       "in zone 8's grid the same digits are another place."},
      // Two sheets of 6° joined between 60° and 76° stay within 500 km.
      {"S-57,58", "8224739", "27603016", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    const Result r = run({"--sheet", c.sheet, "--xa", c.centreX, "--ya", c.centreY, "--xb", c.centreX, "--yb",
                          std::to_string(std::stoll(c.centreY) + 100000), "--wavelength", "20", "--lonlat"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("lies in zone"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("but its east edge"), std::string::npos) << r.err;
    if (c.note) {
      EXPECT_NE(r.err.find("Warning: " + std::string(c.note) + "\n"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.find("edge (Y"), std::string::npos) << r.err;
    }
  }
}

TEST(NamedSheet, InfoGivesExactCornersAndTheEnclosingWholeMetres) {
  // A locale with a decimal comma changes nothing.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  const Result r = run({"--sheet", "m-34-37-A", "--sheet-info"});
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto info = nlohmann::json::parse(r.out);
  EXPECT_EQ(info["sheet"], "M-34-37-А");
  EXPECT_EQ(info["scale"], 50000);
  EXPECT_EQ(info["zone"], 4);
  EXPECT_EQ(info["crs"], "EPSG:3334");
  const auto& c = info["corners"];
  EXPECT_EQ(c["nw"]["lat"], 51.0);
  EXPECT_EQ(c["nw"]["lon"], 18.0);
  EXPECT_EQ(c["se"]["lat"], 50.0 + 50.0 / 60.0);
  EXPECT_EQ(c["se"]["lon"], 18.25);
  const auto& e = info["edges"];
  for (const char* corner : {"nw", "ne", "sw", "se"}) {
    const double x = c[corner]["x"], y = c[corner]["y"];
    EXPECT_TRUE(x <= e["north"] && x >= e["south"] && y >= e["west"] && y <= e["east"]) << corner;
  }
  // West of the zone's meridian the north edge rises to the east corner, the
  // south one to the west; the frame touches each edge within a metre.
  EXPECT_EQ(e["north"], std::ceil(double(c["nw"]["x"])));
  EXPECT_EQ(e["south"], std::floor(double(c["se"]["x"])));
  EXPECT_EQ(e["west"], std::floor(double(c["sw"]["y"])));
  EXPECT_EQ(e["east"], std::ceil(double(c["ne"]["y"])));
}

TEST(NamedSheet, ListsWhatTheSameEdgesAndScaleTypedInList) {
  const auto info = nlohmann::json::parse(run({"--sheet", "M-34-37-А", "--sheet-info"}).out);
  const auto text = [&](const char* edge) { return std::to_string(info["edges"][edge].get<long>()); };
  const std::vector<std::string> typed = {"--north=" + text("north"), "--south=" + text("south"),
                                          "--west=" + text("west"), "--east=" + text("east")};
  std::vector<std::string> withScale = typed;
  withScale.push_back("--scale=50000");
  const Result named = run({"--sheet", "M-34-37-А"});
  const Result byHand = run(withScale);
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.out, byHand.out);
  EXPECT_EQ(named.err, byHand.err);
  EXPECT_NE(named.out.find('\n'), named.out.rfind('\n'));  // some points are listed

  // A scale given outright is kept.
  withScale.back() = "--scale=25000";
  EXPECT_EQ(run({"--sheet", "M-34-37-А", "--scale", "25000"}).out, run(withScale).out);
}

TEST(NamedSheet, BadNamesAndClashingOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"--sheet", "M-34-145"}, 2, "a 1:100 000 sheet is numbered 1 to 144: '145'"},
      {{"--sheet", "P-35-37"},
       2,
       "between 60° and 76° a 1:100 000 sheet joins two along the parallel, as P-35-37,38"},
      {{"--sheet", "SM-34"}, 2, "northern hemisphere"},
      {{"--sheet-info"}, 2, "--sheet-info requires --sheet"},
      {{"--sheet", "M-34", "--north", "5600000"}, 2, "excludes"},
      {{"--sheet", "M-34", "--chart", "c.json"}, 2, "a chart file names its own"},
      {{"--sheet", "M-34", "--sheet-info", "--geojson", "f.geojson"}, 2, "prints the sheet alone"},
      {{"--sheet", "M-34", "--crs", "EPSG:4326"}, 2, "Usage: hypergrid-calc --crs TEXT"},
      // West of Greenwich there is no default Gauss–Krüger system.
      {{"--sheet", "M-20"}, 1, "Sheet M-20: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Result r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(NamedSheet, GisFilesCarryTheFrame) {
  if (std::system("command -v ogrinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "GDAL's ogrinfo is not installed";
  const std::string dir = ::testing::TempDir();
  const Result r = run({"--sheet", "M-34-37-А", "--geojson", dir + "frame.geojson", "--kml", dir + "frame.kml"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* file : {"frame.geojson", "frame.kml"}) {
    SCOPED_TRACE(file);
    const std::string info = commandOutput("ogrinfo -al -where \"kind='frame'\" " + dir + file);
    EXPECT_NE(info.find("sheet (String) = M-34-37-А"), std::string::npos) << info.substr(0, 2000);
    // The frame's corners as GDAL reads them: 18°–18°15′ E, 50°50′–51° N,
    // shifted by the datum less than 0.002°.
    const std::size_t polygon = info.find("POLYGON");
    ASSERT_NE(polygon, std::string::npos);
    const std::regex vertex(R"(([\d.]+) ([\d.]+))");
    double west = 180, east = -180, south = 90, north = -90;
    for (auto m = std::sregex_iterator(info.begin() + static_cast<long>(polygon), info.end(), vertex);
         m != std::sregex_iterator(); ++m) {
      const double lon = std::stod((*m)[1]), lat = std::stod((*m)[2]);
      west = std::min(west, lon), east = std::max(east, lon), south = std::min(south, lat),
      north = std::max(north, lat);
    }
    EXPECT_NEAR(west, 18.0, 0.002);
    EXPECT_NEAR(east, 18.25, 0.002);
    EXPECT_NEAR(south, 50.0 + 50.0 / 60, 0.002);
    EXPECT_NEAR(north, 51.0, 0.002);
  }
  const auto doc = nlohmann::json::parse(std::ifstream(dir + "frame.geojson"));
  const auto& frame = doc["features"].back();
  EXPECT_EQ(frame["properties"]["kind"], "frame");
  const auto& ring = frame["geometry"]["coordinates"][0];
  EXPECT_EQ(ring.front(), ring.back());
  EXPECT_GE(ring.size(), 4u * 32 + 1);
}

TEST(NamedSheet, DrawingsCarryTheFrameCornersAndName) {
  const std::string dir = ::testing::TempDir();
  const Result r = run({"--sheet", "M-34-37-А", "--svg", dir + "frame.svg", "--pdf", dir + "frame.pdf"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream file(dir + "frame.svg");
  std::stringstream svg;
  svg << file.rdbuf();
  // The SVG's texts, which Qt writes in runs of one script each.
  const std::string svgText = std::regex_replace(svg.str(), std::regex("<[^>]*>|\n"), "");
  std::string pdf = commandOutput("pdftotext " + dir + "frame.pdf -");
  if (pdf.find("not found") != std::string::npos) pdf.clear();
  for (const std::string text : {"Лист M-34-37-А", "51°00′", "50°50′", "18°00′", "18°15′"}) {
    EXPECT_NE(svgText.find(text), std::string::npos) << text;
    if (!pdf.empty()) {
      EXPECT_NE(pdf.find(text), std::string::npos) << text;
    }
  }
  // Sheets given by their edges draw no frame.
  const Result plain = run({"--svg", dir + "plain.svg"});
  std::ifstream plainFile(dir + "plain.svg");
  std::stringstream plainSvg;
  plainSvg << plainFile.rdbuf();
  EXPECT_EQ(plainSvg.str().find("Лист"), std::string::npos);
}

TEST(NamedSheet, ChartFilesNameTheirSheets) {
  const std::string dir = ::testing::TempDir();
  const std::string stations = R"("master": {"x": "5640000", "y": "4280000"},
      "slaves": [{"x": "5600000", "y": "4330000", "wavelength": "0.18"}])";
  {
    std::ofstream file(dir + "named.json");
    file << R"([{"sheet": "M-34-37-А", )" << stations << R"(}, {"sheet": "m-34-37-B", "name": "south", )" << stations
         << "}]";
  }
  const Result r = run({"--chart", dir + "named.json", "--geojson", dir + "named-{name}.geojson"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Each chart lists what the one pair lists on the named sheet, under the
  // nomenclature unless the file names the chart.
  for (const auto& [sheet, key] : {std::pair{"M-34-37-А", "M-34-37-А"}, std::pair{"M-34-37-В", "south"}}) {
    SCOPED_TRACE(sheet);
    std::istringstream single(
        run({"--sheet", sheet, "--xa=5640000", "--ya=4280000", "--xb=5600000", "--yb=4330000"}).out);
    std::string row;
    std::getline(single, row);
    std::size_t rows = 0;
    while (std::getline(single, row)) {
      EXPECT_NE(r.out.find(std::string(key) + "\tВЩ1\t" + row + "\n"), std::string::npos) << row;
      ++rows;
    }
    EXPECT_GT(rows, 0u);
  }
  const auto doc = nlohmann::json::parse(std::ifstream(dir + "named-south.geojson"));
  EXPECT_EQ(doc["features"].back()["properties"]["sheet"], "M-34-37-В");

  {
    std::ofstream file(dir + "bad-name.json");
    file << R"([{"sheet": "M-34-37-Д", )" << stations << "}]";
  }
  const Result bad = run({"--chart", dir + "bad-name.json"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("[0].sheet: a 1:50 000 sheet is lettered А, Б, В or Г: 'Д'"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace hg::cli
