// SPDX-License-Identifier: MIT
#include "geodesy/crs.h"
#include "geodesy/cs2cs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace hg::geodesy {
namespace {

const geometry::Sheet kDefaultSheet{5600000, 5530000, 4300000, 4400000};

// Corners in the order north-west, north-east, south-west, south-east, each as {X northing, Y
// easting}; the tests match results to cs2cs rows by this index.
std::vector<GroundPoint> corners(const geometry::Sheet& s) {
  return {{s.Xn, s.Yw}, {s.Xn, s.Ye}, {s.Xs, s.Yw}, {s.Xs, s.Ye}};
}

// The leading digits of the easting name the Gauss-Kruger zone (4300000 gives zone 4, 7450000 zone
// 7). Among the systems of that zone whose area holds the sheet, defaultFor is expected to pick
// the one with the most accurate transformation to WGS 84. When none holds it, it should fall back
// to the zone's Pulkovo 1942.
TEST(DefaultSheetCrs, ZoneFromEastingAndTheMostAccurateTransformationOverTheSheet) {
  struct Case {
    const char* where;
    geometry::Sheet sheet;
    const char* code;
  };
  const Case cases[] = {
      {"default sheet, ~50.2N 18.9E: only 1942(58) holds it", kDefaultSheet, "EPSG:3334"},
      {"~52N 22E: 1942 and 1942(58) hold it, 1942(58) has Poland's 1 m transformation",
       {5790000, 5740000, 4540000, 4600000},
       "EPSG:3334"},
      {"~48N 20E: 1942(58) and 1942(83) hold it, 1942(58) only by a ballpark",
       {5340000, 5300000, 4400000, 4450000},
       "EPSG:3836"},
      {"~60.4N 21E: none holds it, the zone's Pulkovo 1942", {6720000, 6680000, 4450000, 4550000}, "EPSG:28404"},
      {"zone 7, ~54.1N 39E", {6030000, 5970000, 7450000, 7550000}, "EPSG:28407"},
  };
  // Each case checks only the chosen code, so a new system in PROJ's database could change an
  // expectation here.
  for (const Case& c : cases) {
    const auto crs = SheetCrs::defaultFor(c.sheet);
    ASSERT_TRUE(crs.has_value()) << c.where;
    EXPECT_EQ(crs->identifier(), c.code) << c.where;
  }
  EXPECT_EQ(SheetCrs::defaultFor(kDefaultSheet)->name(), "Pulkovo 1942(58) / Gauss-Kruger zone 4");
}

// Eastings that name zone 0, zone 99, a negative zone or a NaN edge give an empty optional rather
// than a thrown CrsError.
TEST(DefaultSheetCrs, NoneWhenTheEastingNamesNoKnownZone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const geometry::Sheet sheets[] = {
      {5600000, 5530000, 250000, 350000},      // zone 0
      {5600000, 5530000, 98950000, 99050000},  // zone 99
      {5600000, 5530000, -4400000, -4300000},  // negative easting
      {5600000, 5530000, nan, 4400000},
  };
  for (const geometry::Sheet& sheet : sheets)
    EXPECT_FALSE(SheetCrs::defaultFor(sheet).has_value()) << sheet.Yw << " .. " << sheet.Ye;
}

TEST(SheetCrs, NamedSystemDescribesItself) {
  const SheetCrs crs("EPSG:28404", kDefaultSheet);
  EXPECT_EQ(crs.identifier(), "EPSG:28404");
  EXPECT_EQ(crs.name(), "Pulkovo 1942 / Gauss-Kruger zone 4");
  EXPECT_DOUBLE_EQ(crs.ellipsoid().a, 6378245.0);
  EXPECT_DOUBLE_EQ(crs.ellipsoid().f, 1.0 / 298.3);
  ASSERT_TRUE(crs.areaOfUse().has_value());
  EXPECT_DOUBLE_EQ(crs.areaOfUse()->box.west, 19.57);
  // The area-of-use text is the area's name followed by its box in degrees, with two decimals and
  // E/N letters.
  EXPECT_EQ(crs.areaOfUseText(), crs.areaOfUse()->name + " (19.57°E to 24.00°E, 47.95°N to 59.44°N)");
  // rfind with position 0 is a starts-with test: the WKT2 must open with the projected system and
  // its name.
  EXPECT_EQ(crs.wkt2().rfind("PROJCRS[\"Pulkovo 1942 / Gauss-Kruger zone 4\"", 0), 0u);
  EXPECT_EQ(crs.esriWkt().rfind("PROJCS[", 0), 0u);

  // Of a compound system the horizontal part is the sheet's grid.
  EXPECT_EQ(SheetCrs("EPSG:28404+5705", kDefaultSheet).identifier(), "EPSG:28404");

  // A WKT keeps the code it carries only while it is that code's system: as
  // exported (a WKT1 has no axes) it is, with another false easting it is not.
  const std::string wkt1 = std::string(
      "PROJCS[\"Pulkovo 1942 / Gauss-Kruger zone 4\",GEOGCS[\"Pulkovo 1942\",DATUM["
      "\"Pulkovo_1942\",SPHEROID[\"Krassowsky 1940\",6378245,298.3]],PRIMEM["
      "\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],PROJECTION["
      "\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],PARAMETER["
      "\"central_meridian\",21],PARAMETER[\"scale_factor\",1],PARAMETER["
      "\"false_easting\",FE],PARAMETER[\"false_northing\",0],UNIT[\"metre\",1],"
      "AUTHORITY[\"EPSG\",\"28404\"]]");
  // The placeholder FE becomes the zone's own false easting of 4500000 in one copy and 4400000 in
  // the other. Only the first should keep the EPSG:28404 authority.
  std::string own = wkt1, edited = wkt1;
  own.replace(own.find("FE"), 2, "4500000");
  edited.replace(edited.find("FE"), 2, "4400000");
  EXPECT_EQ(SheetCrs(own, kDefaultSheet).identifier(), "EPSG:28404");
  EXPECT_EQ(SheetCrs(edited, kDefaultSheet).identifier(), "");
}

TEST(SheetCrs, DefaultSheetUsesPolandsOneMetreTransformation) {
  const SheetCrs crs("EPSG:3334", kDefaultSheet);
  EXPECT_NE(crs.transformationName().find("Pulkovo 1942(58) to WGS 84 (1)"), std::string::npos)
      << crs.transformationName();
  EXPECT_EQ(crs.transformationAccuracy(), std::optional<double>(1.0));
  // The sheet's extent in longitude and latitude: the default sheet spans roughly 18.18°E to
  // 19.61°E and 49.87°N to 50.52°N.
  const LonLatBox& area = crs.sheetArea();
  EXPECT_NEAR(area.west, 18.18, 0.01);
  EXPECT_NEAR(area.east, 19.61, 0.01);
  EXPECT_NEAR(area.south, 49.87, 0.01);
  EXPECT_NEAR(area.north, 50.52, 0.01);
}

// A PROJ string lists easting first, the EPSG system northing first: both must give the
// same places for the same X and Y.
TEST(SheetCrs, ProjStringGivesTheSamePlacesAsTheEpsgSystem) {
  // A PROJ string carries no code, so no identifier and no known transformation accuracy. Its
  // geodetic results in its own datum must still match EPSG:3334 to 1e-12 degrees at every corner.
  const SheetCrs fromString("+proj=tmerc +lat_0=0 +lon_0=21 +k=1 +x_0=4500000 +y_0=0 +ellps=krass", kDefaultSheet);
  const SheetCrs fromCode("EPSG:3334", kDefaultSheet);
  EXPECT_EQ(fromString.identifier(), "");
  EXPECT_DOUBLE_EQ(fromString.ellipsoid().a, 6378245.0);
  EXPECT_FALSE(fromString.transformationAccuracy().has_value()) << fromString.transformationName();
  for (const GroundPoint& p : corners(kDefaultSheet)) {
    const GeodeticPoint a = fromString.toGeodetic(p), b = fromCode.toGeodetic(p);
    EXPECT_NEAR(a.lat, b.lat, 1e-12);
    EXPECT_NEAR(a.lon, b.lon, 1e-12);
  }
}

TEST(SheetCrs, RefusesTextsThatAreNotAProjectedSystem) {
  struct Case {
    const char* definition;
    const char* reason;
  };
  // Each reason is a fragment of the expected message, so the full text may add names or detail
  // around it.
  const Case cases[] = {
      {"EPSG:999999", "crs not found"},
      {"no such system", "unrecognized format / unknown name"},
      {"+proj=nosuchprojection +ellps=krass", "Unknown projection"},
      {"  ", "empty"},
      {"EPSG:4326", "WGS 84) is a geographic coordinate reference system, not a projected one"},
      {"EPSG:4978", "is a geocentric coordinate reference system"},
      {"EPSG:4326+5773", "compound system whose horizontal part, WGS 84, is a geographic"},
  };
  for (const Case& c : cases) {
    // Construction must throw. Returning normally records a failure with the accepted system's
    // name; any message must contain the reason and end with a full stop.
    try {
      SheetCrs crs(c.definition, kDefaultSheet);
      ADD_FAILURE() << c.definition << " was accepted as " << crs.name();
    } catch (const CrsError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      EXPECT_EQ(message.back(), '.') << message;
    }
  }
}

TEST(SheetCrs, CornersMatchCs2cs) {
  const SheetCrs crs("EPSG:3334", kDefaultSheet);
  std::vector<std::array<double, 2>> input;
  for (const GroundPoint& p : corners(kDefaultSheet)) input.push_back({p.X, p.Y});
  // EPSG:4326 and EPSG:4179 (the grid's own Pulkovo 1942(58)) both list latitude first.
  const auto wgs84 = cs2cs("EPSG:3334", "EPSG:4326", input);
  // The test is skipped only after the WGS 84 query finds no cs2cs. The second query then must
  // return one row per corner.
  if (wgs84.empty()) GTEST_SKIP() << "cs2cs is not installed";
  const auto own = cs2cs("EPSG:3334", "EPSG:4179", input);
  ASSERT_EQ(own.size(), input.size());

  const std::vector<Wgs84Point> ours = crs.toWgs84(corners(kDefaultSheet));
  const std::vector<GeodeticPoint> ourOwn = crs.toGeodetic(corners(kDefaultSheet));
  // A tolerance of 1e-7 degrees is about a centimetre on the ground.
  for (std::size_t i = 0; i < input.size(); ++i) {
    EXPECT_NEAR(ours[i].lat, wgs84[i][0], 1e-7) << "corner " << i;
    EXPECT_NEAR(ours[i].lon, wgs84[i][1], 1e-7) << "corner " << i;
    EXPECT_NEAR(ourOwn[i].lat, own[i][0], 1e-7) << "corner " << i;
    EXPECT_NEAR(ourOwn[i].lon, own[i][1], 1e-7) << "corner " << i;
  }
}

TEST(SheetCrs, GridToGroundAndBackWithinAMillimetre) {
  const SheetCrs crs("EPSG:3334", kDefaultSheet);
  std::vector<GroundPoint> grid;
  // A 5 × 5 lattice over the whole sheet: X runs 5530000 to 5600000 in steps of 17500, Y 4300000
  // to 4400000 in steps of 25000, so the edges and corners are included.
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) grid.push_back({5530000.0 + 17500.0 * i, 4300000.0 + 25000.0 * j});
  // Both round trips, through WGS 84 and through the system's own datum, must come back within a
  // millimetre.
  const std::vector<GroundPoint> viaWgs84 = crs.fromWgs84(crs.toWgs84(grid));
  const std::vector<GroundPoint> viaOwn = crs.fromGeodetic(crs.toGeodetic(grid));
  ASSERT_EQ(viaWgs84.size(), grid.size());
  for (std::size_t k = 0; k < grid.size(); ++k) {
    EXPECT_NEAR(viaWgs84[k].X, grid[k].X, 1e-3);
    EXPECT_NEAR(viaWgs84[k].Y, grid[k].Y, 1e-3);
    EXPECT_NEAR(viaOwn[k].X, grid[k].X, 1e-3);
    EXPECT_NEAR(viaOwn[k].Y, grid[k].Y, 1e-3);
  }
}

// Far beyond the pole the inverse projection returns a plausible latitude with no error of
// its own; such points, and those PROJ refuses, must end in a CrsError naming the point.
TEST(SheetCrs, PointsOutsideTheProjectionFailWithTheirCoordinates) {
  const SheetCrs crs("EPSG:3334", kDefaultSheet);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    GroundPoint point;
    const char* shown;
  };
  // Points 1e9 m north or south, 1e12 m east, and a NaN northing. The expected text shows
  // coordinates without a fractional part, or says the value is not finite.
  const Case grid[] = {{{1e9, 4350000}, "X 1000000000"},
                       {{-1e9, 4350000}, "X -1000000000"},
                       {{5560000, 1e12}, "Y 1000000000000"},
                       {{nan, 4350000}, "not a finite number"}};
  for (const Case& c : grid) {
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees a CrsError. The
    // batch starts with a valid point, so one bad point must fail the whole call.
    EXPECT_THROW(
        {
          try {
            crs.toWgs84(std::vector<GroundPoint>{{5560000, 4350000}, c.point});
          } catch (const CrsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.shown), std::string::npos) << e.what();
            throw;
          }
        },
        CrsError);
    EXPECT_THROW(crs.toGeodetic(c.point), CrsError) << c.shown;
  }
  // Latitudes past ±90° are refused on the way into the grid, both from WGS 84 and from the own
  // datum.
  EXPECT_THROW(crs.fromWgs84(Wgs84Point{91.0, 19.0}), CrsError);
  EXPECT_THROW(crs.fromGeodetic(GeodeticPoint{-90.5, 19.0}), CrsError);
  // A sheet whose northing lies beyond the projection is refused at construction, not at the first
  // conversion.
  EXPECT_THROW(SheetCrs("EPSG:3334", {1e9 + 1000, 1e9, 4300000, 4400000}), CrsError);
}

// Each copy has its own PROJ context, so a copy can work on another thread.
TEST(SheetCrs, CopyOnAnotherThreadGivesTheSameResults) {
  const SheetCrs original("EPSG:3334", kDefaultSheet);
  const std::vector<Wgs84Point> expected = original.toWgs84(corners(kDefaultSheet));
  // The copy runs on the worker while the original computes its own-datum results on this thread.
  // Each needs its own PROJ context for that overlap to be sound.
  SheetCrs copy(original);
  std::vector<Wgs84Point> onThread;
  std::vector<GeodeticPoint> ownOnThread;
  std::thread worker([&] {
    onThread = copy.toWgs84(corners(kDefaultSheet));
    ownOnThread = copy.toGeodetic(corners(kDefaultSheet));
  });
  const std::vector<GeodeticPoint> ownExpected = original.toGeodetic(corners(kDefaultSheet));
  worker.join();
  // Exact equality: the copy must repeat the original's transformation and give bit-identical
  // coordinates, not merely close ones.
  EXPECT_EQ(copy.transformationName(), original.transformationName());
  ASSERT_EQ(onThread.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(onThread[i].lon, expected[i].lon);
    EXPECT_EQ(onThread[i].lat, expected[i].lat);
    EXPECT_EQ(ownOnThread[i].lat, ownExpected[i].lat);
    EXPECT_EQ(ownOnThread[i].lon, ownExpected[i].lon);
  }
}

}  // namespace
}  // namespace hg::geodesy
