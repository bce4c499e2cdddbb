// SPDX-License-Identifier: MIT
// The GIS files as a GIS reads them: GDAL's ogrinfo and ogr2ogr open them,
// PROJ's cs2cs checks their coordinates, and every straight segment of a
// course stays within 5 cm of its line by an independent reckoning.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>

#include "output/georeference.h"
#include "geodesy/cs2cs.h"
#include "geodesy/place.h"
#include "grid/fake_window.h"
#include "output/exports.h"
#include "numeric/text.h"
#include "command_output.h"
#include "outcome_words.h"

namespace hg::geodesy {
namespace {

using hg::testing::said;

bool haveGdal() { return std::system("command -v ogrinfo >/dev/null 2>&1") == 0; }

using hg::testing::commandOutput;

struct DefaultRun {
  geometry::Lattice lattice = grid::testing::latticeOf(grid::testing::kDefaultEntries);
  std::unique_ptr<SheetPlace> place;
  std::string dir = ::testing::TempDir();
  DefaultRun() {
    lattice.entries = grid::testing::kDefaultEntries;
    Outcome<std::unique_ptr<SheetPlace>> placed = placeSheet("", lattice.values, "--crs");
    EXPECT_TRUE(placed) << placed.failure().english();
    if (placed) place = std::move(placed).value();
  }
  std::string write(output::FileKind kind, const std::string& name) {
    const std::string path = dir + name;
    EXPECT_EQ(said(output::exportFile(kind, lattice, path, output::ExportTools{nullptr, place.get(), {}})), "");
    return path;
  }
};

// The extent ogrinfo reports: west, south, east, north.
std::array<double, 4> extent(const std::string& info) {
  std::smatch m;
  const std::regex pattern(R"(Extent: \(([-\d.]+), ([-\d.]+)\) - \(([-\d.]+), ([-\d.]+)\))");
  if (!std::regex_search(info, m, pattern)) return {};
  return {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

TEST(GisFiles, GdalReadsEachFileInItsReferenceAndExtent) {
  if (!haveGdal()) GTEST_SKIP() << "GDAL's ogrinfo is not installed";
  DefaultRun run;
  std::size_t pieces = 0;
  for (const auto& line : run.lattice.lines) pieces += line.pieces.size();

  const std::string geojson = commandOutput("ogrinfo -so -al " + run.write(output::FileKind::GeoJson, "l.geojson"));
  EXPECT_NE(geojson.find("ID[\"EPSG\",4326]"), std::string::npos) << geojson;
  EXPECT_NE(geojson.find("Feature Count: " + std::to_string(pieces)), std::string::npos);
  EXPECT_NE(geojson.find("line: Integer"), std::string::npos);
  const auto box = extent(geojson);
  EXPECT_TRUE(box[0] > 18.1 && box[1] > 49.8 && box[2] < 19.7 && box[3] < 50.6) << geojson;
  const std::string mercator = run.dir + "l3857.geojson";
  std::remove(mercator.c_str());
  EXPECT_EQ(std::system(("ogr2ogr -t_srs EPSG:3857 " + mercator + " " + run.dir + "l.geojson").c_str()), 0);

  const std::string shp = commandOutput("ogrinfo -so -al " + run.write(output::FileKind::Shapefile, "l.shp"));
  EXPECT_NE(shp.find("ID[\"EPSG\",3334]"), std::string::npos) << shp;
  EXPECT_NE(shp.find("Extent: (4300000.000000, 5530000.000000) - (4400000.000000, 5600000.000000)"),
            std::string::npos)
      << shp;
  EXPECT_NE(shp.find("line: Integer"), std::string::npos);

  // One placemark per piece and one per station.
  const std::string kml = commandOutput("ogrinfo -so -al " + run.write(output::FileKind::Kml, "l.kml"));
  EXPECT_NE(kml.find("Feature Count: " + std::to_string(pieces + 2)), std::string::npos) << kml;
}

// A chain's KML as a GIS and an XML reader see it: well formed, each pair a
// folder (a layer to GDAL) of its lines and slave station, named after the
// pair and describing its slave, wavelength, lines and colour; the
// document's description lists every pair.
TEST(GisFiles, AChainsKmlGivesEachPairItsFolder) {
  if (!haveGdal()) GTEST_SKIP() << "GDAL's ogrinfo is not installed";
  DefaultRun run;
  struct Slave {
    const char *x, *y, *wavelength;
  };
  const Slave slaves[] = {
      {"5390000", "4410000", "0.18"}, {"5640000", "4450000", "0.18"}, {"5500000", "4560000", "0.2"}};
  geometry::Chart chart;
  for (std::size_t n = 0; n < std::size(slaves); ++n) {
    std::array<std::string, 10> entries = grid::testing::kDefaultEntries;
    entries[7] = slaves[n].x, entries[8] = slaves[n].y, entries[9] = slaves[n].wavelength;
    geometry::Lattice lattice = grid::testing::latticeOf(entries);
    lattice.entries = entries;
    chart.pairs.push_back({"ВЩ" + std::to_string(n + 1), geometry::pairColour(n), std::move(lattice)});
  }
  const std::string path = run.dir + "chain.kml";
  ASSERT_EQ(said(output::exportFile(output::FileKind::Kml, chart, path,
                                    output::ExportTools{nullptr, run.place.get(), {}})),
            "");
  EXPECT_EQ(commandOutput("xmllint --noout " + path), "");
  std::ifstream file(path);
  const std::string kml((std::istreambuf_iterator<char>(file)), {});
  const std::string info = commandOutput("ogrinfo -so -al " + path);
  std::smatch found;
  ASSERT_TRUE(std::regex_search(kml, found, std::regex("<Document>\n<name>[^<]*</name>\n<description>([^<]*)<")));
  const std::string description = found[1];
  for (std::size_t n = 0; n < chart.pairs.size(); ++n) {
    const geometry::ChartPair& pair = chart.pairs[n];
    const grid::RunValues& v = pair.lattice.values;
    std::size_t pieces = 0;
    for (const auto& line : pair.lattice.lines) pieces += line.pieces.size();
    const std::string text = pair.name + ": xb " + slaves[n].x + ", yb " + slaves[n].y + ", wavelength_km " +
                             slaves[n].wavelength + ", lines " + numeric::singleText(v.Gmin) + " to " +
                             numeric::singleText(v.Gmax) + ", colour " + pair.colour;
    EXPECT_NE(description.find(text), std::string::npos) << description;
    EXPECT_NE(kml.find("<Folder><name>" + pair.name + "</name><description>" + text + "</description>"),
              std::string::npos)
        << text;
    // GDAL: the folder is a layer of the pair's lines and its slave.
    const std::size_t layer = info.find("Layer name: " + pair.name + "\n");
    ASSERT_NE(layer, std::string::npos) << info.substr(0, 2000);
    EXPECT_NE(info.find("Feature Count: " + std::to_string(pieces + 1), layer), std::string::npos) << pair.name;
  }
  EXPECT_EQ(description.find("xb 5390000;"), std::string::npos) << "the first pair's slave as the chart's";
}

TEST(GisFiles, CoursesAgreeWithCs2csAndStayWithinFiveCentimetresOfTheirLines) {
  DefaultRun run;
  std::ifstream file(run.write(output::FileKind::GeoJson, "lines.geojson"));
  const auto doc = nlohmann::json::parse(file);
  const grid::RunValues& v = run.lattice.values;

  // Every course vertex of the first pieces, and the midpoints of their
  // segments in longitude and latitude, back in the grid through cs2cs.
  std::vector<std::array<double, 2>> midpoints;
  std::vector<double> lines;
  for (const auto& feature : doc["features"]) {
    const auto& c = feature["geometry"]["coordinates"];
    for (std::size_t i = 1; i < c.size(); ++i) {
      midpoints.push_back(
          {(double(c[i - 1][1]) + double(c[i][1])) / 2, (double(c[i - 1][0]) + double(c[i][0])) / 2});
      lines.push_back(feature["properties"]["line"]);
    }
  }
  ASSERT_GT(midpoints.size(), 1000u);
  const auto grid = cs2cs("EPSG:4326", "EPSG:3334", midpoints);  // lat lon in, X Y out
  if (grid.empty()) GTEST_SKIP() << "cs2cs is not installed";
  double worst = 0;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const double X = grid[i][0], Y = grid[i][1];
    const double ra = std::hypot(X - v.Xa, Y - v.Ya), rb = std::hypot(X - v.Xb, Y - v.Yb);
    const double gx = (X - v.Xa) / ra - (X - v.Xb) / rb, gy = (Y - v.Ya) / ra - (Y - v.Yb) / rb;
    const double off = std::abs(ra - rb - (lines[i] * double(v.W) - v.Dab) * 1000) / std::hypot(gx, gy);
    worst = std::max(worst, off);
  }
  EXPECT_LE(worst, 0.05);

  // The vertices themselves where cs2cs puts the grid points.
  std::vector<std::array<double, 2>> vertices;
  std::vector<output::Wgs84Point> ours;
  for (const auto& piece : run.lattice.lines[5].pieces) {
    for (const auto& p : piece) {
      vertices.push_back({p.X, p.Y});
      ours.push_back(run.place->toWgs84(p));
    }
  }
  const auto theirs = cs2cs("EPSG:3334", "EPSG:4326", vertices);  // X Y in, lat lon out
  ASSERT_EQ(theirs.size(), ours.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    EXPECT_NEAR(ours[i].lat, theirs[i][0], 1e-7);
    EXPECT_NEAR(ours[i].lon, theirs[i][1], 1e-7);
  }
}

// The Shapefile's .prj carries the transformation the WGS 84 files use: GDAL
// turns its lines to WGS 84 within 1 cm of where our own transformation puts
// every vertex, for a CRS named by its EPSG code, the zone's default, a PROJ
// string bound by +towgs84 and a WKT. The GeoJSON's "crs" names what was given.
TEST(GisFiles, GdalPlacesTheShapefileWhereTheGeoJsonPutsIt) {
  if (!haveGdal()) GTEST_SKIP() << "GDAL's ogr2ogr is not installed";
  const std::string towgs84 =
      "+proj=tmerc +lat_0=0 +lon_0=21 +k=1 +x_0=4500000 +y_0=0 +ellps=krass "
      "+towgs84=23.92,-141.27,-80.9,0,0.35,0.82,-0.12 +units=m +no_defs";
  const std::string wkt = commandOutput("projinfo -q -o WKT2_2019 EPSG:3334");
  const std::pair<std::string, std::string> cases[] = {
      {"", "EPSG:3334"},  {"EPSG:3334", "EPSG:3334"}, {"EPSG:28404", "EPSG:28404"},
      {towgs84, towgs84}, {wkt, "EPSG:3334"},
  };
  int n = 0;
  for (const auto& [crs, name] : cases) {
    SCOPED_TRACE(crs.substr(0, 60));
    DefaultRun run;
    Outcome<std::unique_ptr<SheetPlace>> placed = placeSheet(crs, run.lattice.values, "--crs");
    ASSERT_TRUE(placed) << placed.failure().english();
    run.place = std::move(placed).value();
    const std::string stem = "prj" + std::to_string(n++);
    const std::string shp = run.write(output::FileKind::Shapefile, stem + ".shp");
    // The Shapefile's vertices in its grid, and as GDAL turns them to WGS 84.
    const auto read = [&](const std::string& target, const std::string& name) {
      const std::string out = run.dir + stem + name;
      std::remove(out.c_str());
      EXPECT_EQ(std::system(("ogr2ogr " + target + " -f GeoJSON -lco COORDINATE_PRECISION=10 " + out + " " + shp +
                             " 2>/dev/null")
                                .c_str()),
                0);
      std::ifstream file(out);
      std::vector<std::array<double, 2>> vertices;
      const auto doc = nlohmann::json::parse(file);
      for (const auto& feature : doc["features"]) {
        for (const auto& c : feature["geometry"]["coordinates"]) vertices.push_back({double(c[0]), double(c[1])});
      }
      return vertices;
    };
    const auto grid = read("", "-grid.geojson");
    const auto theirs = read("-t_srs EPSG:4326", "-4326.geojson");
    ASSERT_EQ(grid.size(), theirs.size());
    ASSERT_GT(grid.size(), 1000u);
    double worst = 0;
    for (std::size_t k = 0; k < grid.size(); ++k) {
      const output::Wgs84Point ours = run.place->toWgs84({grid[k][1], grid[k][0]});
      worst = std::max(worst, wgs84Distance(ours, {theirs[k][1], theirs[k][0]}));
    }
    EXPECT_LT(worst, 0.01);

    std::ifstream geojson(run.write(output::FileKind::GeoJson, stem + ".geojson"));
    const auto lines = nlohmann::json::parse(geojson);
    EXPECT_EQ(lines["features"][0]["properties"]["crs"], name);
  }
}

// A northing beyond a pole of a transverse Mercator grid is no place: the
// grid folds back there. The run is refused naming the entry.
TEST(SheetPlaces, NorthingsBeyondThePoleAreRefusedNamingTheEntry) {
  DefaultRun run;
  const grid::RunValues fine = run.lattice.values;
  struct Case {
    const char* what;
    std::function<void(grid::RunValues&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"sheet beyond the North Pole", [](grid::RunValues& v) { v.Xn = 10450000, v.Xs = 10400000; },
       "The northing of the sheet's north edge, X 10450000, lies beyond the North Pole (X 10002137.498)"},
      {"only the north edge", [](grid::RunValues& v) { v.Xn = 10010000, v.Xs = 9990000; },
       "the sheet's north edge, X 10010000"},
      {"station beyond the South Pole", [](grid::RunValues& v) { v.Xb = -10100000; },
       "The northing of station ВЩ (B), X -10100000, lies beyond the South Pole (X -10002137.498)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid::RunValues v = fine;
    c.change(v);
    for (const char* crs : {"", "EPSG:28404"}) {
      const Outcome<std::unique_ptr<SheetPlace>> placed = placeSheet(crs, v, "--crs");
      ASSERT_FALSE(placed);
      EXPECT_NE(placed.failure().english().find(c.message), std::string::npos) << placed.failure().english();
    }
    const std::optional<Failure> refused = crsFailure("EPSG:28404", &v);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->english().find(c.message), std::string::npos);
  }
  grid::RunValues north = fine;
  north.Xn = 9990000, north.Xs = 9950000;  // below the pole: a place, if far from the area of use
  EXPECT_TRUE(placeSheet("EPSG:28404", north, "--crs"));
}

TEST(GisFiles, NeedTheSheetsPlace) {
  DefaultRun run;
  grid::RunValues outside = run.lattice.values;
  outside.Yw = 300000;  // no zone: no default CRS
  outside.Ye = 400000;
  const Outcome<std::unique_ptr<SheetPlace>> none = placeSheet("", outside, "--crs");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.failure().english(),
            "The sheet's easting carries no Gauss-Kruger zone with a known coordinate reference: "
            "name the sheet's CRS in --crs");
  EXPECT_EQ(said(output::exportFile(output::FileKind::Kml, run.lattice, run.dir + "never.kml", {})),
            "The sheet's coordinate reference is not known: name it to export GIS files");
  EXPECT_TRUE(placeSheet("EPSG:28404", outside, "--crs"));  // a named CRS serves any sheet
}

}  // namespace
}  // namespace hg::geodesy
