// SPDX-License-Identifier: MIT
// The GIS files on the real sheet's place: lines cut at the antimeridian as
// RFC 7946 asks, the transformation beside the CRS, and Shapefile names of any
// length as GDAL reads them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "geodesy/place.h"
#include "grid/fake_window.h"
#include "geometry/coverage.h"
#include "geometry/nomenclature.h"
#include "geometry/sheet_outline.h"
#include "output/coverage_features.h"
#include "output/exports.h"
#include "output/geojson.h"
#include "output/gis_course.h"
#include "output/kml.h"
#include "output/shapefile.h"
#include "command_output.h"
#include "outcome_words.h"

namespace hg::output {
namespace {

using hg::testing::said;

// A sheet in zone 30 over Chukotka, which the antimeridian (177° + 3°) crosses
// at about Y 30 638 000; the stations north and south of it, so that the lines
// run east–west across the meridian.
const std::array<std::string, 10> kChukotka = {"7330000", "7260000",  "30600000", "30700000", "100000",
                                               "7100000", "30650000", "7500000",  "30660000", "0.18"};

struct Sheet {
  geometry::Lattice lattice;
  std::unique_ptr<geodesy::SheetPlace> place;
  explicit Sheet(const std::array<std::string, 10>& entries) : lattice(grid::testing::latticeOf(entries)) {
    lattice.entries = entries;
    Outcome<std::unique_ptr<geodesy::SheetPlace>> placed = geodesy::placeSheet("", lattice.values, "--crs");
    EXPECT_TRUE(placed) << placed.failure().english();
    if (placed) place = std::move(placed).value();
  }
};

// The parts of a course: a LineString's one, a MultiLineString's several.
std::vector<nlohmann::json> partsOf(const nlohmann::json& geometry) {
  if (geometry["type"] == "LineString") return {geometry["coordinates"]};
  EXPECT_EQ(geometry["type"], "MultiLineString");
  return {geometry["coordinates"].begin(), geometry["coordinates"].end()};
}

TEST(Antimeridian, CoursesAreCutThereWithTheCutPointOnTheLine) {
  const Sheet sheet(kChukotka);
  ASSERT_TRUE(sheet.place);
  const grid::RunValues& v = sheet.lattice.values;
  const auto doc = nlohmann::json::parse(geoJson(geometry::singlePair(sheet.lattice), *sheet.place));
  std::size_t cuts = 0;
  for (const auto& feature : doc["features"]) {
    const std::vector<nlohmann::json> parts = partsOf(feature["geometry"]);
    const grid::Single G = feature["properties"]["line"].get<float>();
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const auto& c = parts[k];
      for (std::size_t i = 1; i < c.size(); ++i) {
        EXPECT_LE(std::abs(double(c[i][0]) - double(c[i - 1][0])), 180) << "a segment jumps across the Earth";
      }
      if (k == 0) continue;
      // The previous part ends where this one starts, at ±180 on the line.
      const auto& end = parts[k - 1].back();
      const auto& start = c.front();
      EXPECT_EQ(std::abs(double(end[0])), 180);
      EXPECT_EQ(double(start[0]), -double(end[0]));
      EXPECT_EQ(double(start[1]), double(end[1]));
      const geometry::GroundPoint cut = sheet.place->fromWgs84({double(end[1]), double(end[0])});
      EXPECT_LT(std::abs(geometry::distanceToLine(v, G, cut)), 0.02);
      ++cuts;
    }
  }
  EXPECT_GT(cuts, 10u);

  // KML likewise: a placemark of several lines, none jumping across.
  const std::string text = kml(geometry::singlePair(sheet.lattice), *sheet.place);
  EXPECT_NE(text.find("<MultiGeometry><LineString>"), std::string::npos);
  const std::string open = "<coordinates>";
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    at += open.size();
    std::istringstream points(text.substr(at, text.find('<', at) - at));
    double previous = NAN, lon = 0, lat = 0, height = 0;
    char comma = 0;
    while (points >> lon >> comma >> lat >> comma >> height) {
      if (!std::isnan(previous)) {
        EXPECT_LE(std::abs(lon - previous), 180);
      }
      previous = lon;
    }
  }
}

// Every ring and line of the files jumps nowhere across the Earth.
void expectNoJump(const nlohmann::json& geometry, std::size_t& parts) {
  const std::string type = geometry["type"];
  const auto& c = geometry["coordinates"];
  std::vector<nlohmann::json> lines;
  if (type == "LineString") lines = {c};
  if (type == "MultiLineString" || type == "Polygon") lines.assign(c.begin(), c.end());
  if (type == "MultiPolygon") {
    for (const auto& polygon : c) lines.insert(lines.end(), polygon.begin(), polygon.end());
  }
  if (type.starts_with("Multi")) parts += c.size();
  for (const auto& line : lines) {
    for (std::size_t i = 1; i < line.size(); ++i) {
      EXPECT_LE(std::abs(double(line[i][0]) - double(line[i - 1][0])), 180) << type << " jumps across the Earth";
      EXPECT_LE(std::abs(double(line[i][0])), 180);
    }
  }
}

TEST(Antimeridian, FramesAndCoverageAreCutThereToo) {
  // The frame of a standard sheet whose east edge is 180° on its own datum
  // (beyond it in WGS 84), and the coverage of a chain across the meridian.
  const Sheet sheet(kChukotka);
  ASSERT_TRUE(sheet.place);
  std::array<std::string, 10> second = kChukotka;
  second[7] = "7700000", second[8] = "30700000";  // lines nearly parallel to the first pair's
  const geometry::Lattice other = grid::testing::latticeOf(second);
  geometry::Chart chart;
  chart.pairs.push_back({"ВЩ1", "#ff0000", sheet.lattice});
  chart.pairs.push_back({"ВЩ2", "#00ff00", other});
  const geometry::CoveragePair pairs[] = {geometry::coveragePair(sheet.lattice.values),
                                          geometry::coveragePair(other.values)};
  const geometry::CoverageMap map = geometry::coverageMap(sheet.lattice.values, pairs, 0.01,
                                                          {2, 5, 10, 20, 50, 100, 200, 500});
  ASSERT_FALSE(map.contours.empty());
  std::string text = geoJson(chart, *sheet.place, planeLines(), &map);
  std::size_t parts = 0, features = 0;
  const auto coverage = nlohmann::json::parse(text);
  for (const auto& feature : coverage["features"]) {
    const std::string kind = feature["properties"].value("kind", "");
    if (kind != "coverage" && kind != "low_angle") continue;
    ++features;
    expectNoJump(feature["geometry"], parts);
  }
  EXPECT_GT(features, 3u);
  EXPECT_GE(parts, 2u);  // one at least cut in two

  auto outline = std::make_shared<geometry::SheetOutline>();
  const double lat[] = {68, 68, 67.6666666667, 67.6666666667}, lon[] = {179, 180, 179, 180};
  for (int i : {0, 1, 3, 2, 0}) outline->ring.push_back(sheet.place->fromWgs84({lat[i], lon[i] + 0.01}));
  outline->sheet = geometry::parseSheetName("Q-60-11,12");
  chart.frame = outline;
  parts = 0;
  const auto doc = nlohmann::json::parse(geoJson(chart, *sheet.place));
  for (const auto& feature : doc["features"]) {
    if (feature["properties"].value("kind", "") != "frame") continue;
    EXPECT_EQ(feature["geometry"]["type"], "MultiPolygon");
    expectNoJump(feature["geometry"], parts);
  }
  EXPECT_EQ(parts, 2u);
  EXPECT_NE(kml(chart, *sheet.place).find("<MultiGeometry><Polygon>"), std::string::npos);
}

// A frame whose east edge lies on 180° (a sheet of the last column where the
// datum shift is none) is one polygon with that edge at 180, not a second,
// empty one along -180; a course that touches the meridian is one part.
TEST(Antimeridian, AnEdgeOnTheMeridianIsNoCut) {
  for (const double east : {180.0, 180.0 + 1e-12, 180.0 - 1e-12}) {
    const std::vector<Wgs84Point> ring = {{84, 174}, {84, east}, {84.5, east}, {84.5, 174}, {84, 174}};
    const auto parts = cutRingAtAntimeridian(ring);
    ASSERT_EQ(parts.size(), 1u) << east;
    for (const Wgs84Point& p : parts.front()) EXPECT_GT(p.lon, 0) << east;
    const std::vector<Wgs84Point> line = {{84, 179}, {84.2, east}, {84.4, 179}};
    const auto pieces = cutLineAtAntimeridian(line);
    ASSERT_EQ(pieces.size(), 1u) << east;
    const std::vector<Wgs84Point> starting = {{84, east}, {84.2, 179}};
    const auto started = cutLineAtAntimeridian(starting);
    ASSERT_EQ(started.size(), 1u) << east;
    EXPECT_GT(started.front().front().lon, 0) << east;
  }
  // A ring across the meridian is still cut in two.
  const std::vector<Wgs84Point> across = {{84, 179}, {84, -179}, {84.5, -179}, {84.5, 179}, {84, 179}};
  EXPECT_EQ(cutRingAtAntimeridian(across).size(), 2u);
}

TEST(GisProperties, TheTransformationBesideTheCrs) {
  const Sheet sheet(grid::testing::kDefaultEntries);
  ASSERT_TRUE(sheet.place);
  const auto doc = nlohmann::json::parse(geoJson(geometry::singlePair(sheet.lattice), *sheet.place));
  for (const auto& feature : doc["features"]) {
    const auto& p = feature["properties"];
    EXPECT_EQ(p["crs"], "EPSG:3334");
    EXPECT_EQ(p["transformation"], sheet.place->transformation());
    const std::optional<double> accuracy = sheet.place->accuracyMetres();
    if (accuracy) {
      EXPECT_EQ(p["accuracy_m"].get<double>(), *accuracy);
    } else {
      EXPECT_TRUE(p["accuracy_m"].is_null());
    }
  }
  const std::string text = kml(geometry::singlePair(sheet.lattice), *sheet.place);
  EXPECT_NE(text.find("; transformation " + sheet.place->transformation() + "; accuracy_m "), std::string::npos);
}

using hg::testing::commandOutput;

TEST(Shapefile, GdalReadsNamesLongerThanTheOldFieldWhole) {
  if (std::system("command -v ogrinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "GDAL's ogrinfo is not installed";
  const Sheet sheet(grid::testing::kDefaultEntries);
  ASSERT_TRUE(sheet.place);
  std::string longName;
  while (longName.size() < 300) longName += "Щ";
  geometry::Chart chart;
  chart.pairs.push_back({longName, "#d01c1c", sheet.lattice});
  chart.pairs.push_back({"ВЩ2 — the second slave, named at length", "#1a8f2e", sheet.lattice});
  const std::string path = ::testing::TempDir() + "long-names.shp";
  ASSERT_EQ(said(exportFile(FileKind::Shapefile, chart, path, ExportTools{nullptr, sheet.place.get(), {}})), "");
  const std::string info = commandOutput("ogrinfo -al -q " + path);
  EXPECT_NE(info.find("pair (String) = " + std::string(shapefileText(longName)) + "\n"), std::string::npos)
      << info.substr(0, 2000);
  EXPECT_NE(info.find("pair (String) = ВЩ2 — the second slave, named at length\n"), std::string::npos);
}

}  // namespace
}  // namespace hg::output
