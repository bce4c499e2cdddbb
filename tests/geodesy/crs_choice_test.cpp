// SPDX-License-Identifier: MIT
// The default CRS of a sheet across the Pulkovo 1942 zones, checked against PROJ's own
// projinfo (the transformations it lists for the sheet's area) and cs2cs (where it puts
// the sheet's points); what the user is warned about; which systems are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "output/georeference.h"
#include "geodesy/crs.h"
#include "geodesy/cs2cs.h"
#include "geodesy/place.h"
#include "command_output.h"

namespace hg::geodesy {
namespace {

using hg::testing::commandOutput;

bool haveProjinfo() { return std::system("command -v projinfo >/dev/null 2>&1") == 0; }

// One transformation as projinfo's summary lists it.
struct Listed {
  std::string name;
  std::optional<double> accuracy;
  bool ballpark = false;
};

// projinfo's transformations from `crs` to WGS 84 whose area of use holds `area`, with the
// data that is installed; the best first by the same measure: a real one before a
// ballpark, then the most accurate (of equals, the one projinfo lists first).
std::optional<Listed> projinfoBest(const std::string& crs, const LonLatBox& area) {
  std::ostringstream bbox;
  bbox.imbue(std::locale::classic());
  bbox.precision(10);
  bbox << area.west << ',' << area.south << ',' << area.east << ',' << area.north;
  const std::string out = commandOutput("projinfo -s " + crs + " -t EPSG:4326 --bbox " + bbox.str() +
                                        " --spatial-test contains --grid-check discard_missing --summary");
  std::vector<Listed> listed;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("unknown id, ")) continue;
    line.erase(0, 12);
    const std::size_t comma = line.find(", ");
    Listed t;
    t.name = line.substr(0, comma);
    const std::string rest = line.substr(comma + 2);
    if (!rest.starts_with("unknown accuracy")) t.accuracy = std::stod(rest);
    t.ballpark = line.find("has ballpark transformation") != std::string::npos;
    listed.push_back(t);
  }
  if (listed.empty()) {
    ADD_FAILURE() << "projinfo listed nothing: " << out;
    return std::nullopt;
  }
  return *std::min_element(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    return std::tuple(a.ballpark, !a.accuracy, a.accuracy.value_or(0)) <
           std::tuple(b.ballpark, !b.accuracy, b.accuracy.value_or(0));
  });
}

grid::RunValues runValues(const geometry::Sheet& s, double ya, double yb) {
  grid::RunValues v;
  v.Xn = s.Xn;
  v.Xs = s.Xs;
  v.Yw = s.Yw;
  v.Ye = s.Ye;
  v.Xa = s.Xs;
  v.Ya = ya;
  v.Xb = s.Xn;
  v.Yb = yb;
  return v;
}

struct Sheet {
  const char* where;
  geometry::Sheet edges;
  const char* crs;             // the default CRS; empty for none
  const char* transformation;  // part of the transformation's name
  bool ballpark;
};

const Sheet kSheets[] = {
    {"Poland, the default sheet",
     {5600000, 5530000, 4300000, 4400000},
     "EPSG:3334",
     "Pulkovo 1942(58) to WGS 84 (1)",
     false},
    {"Poland, around Poznań",
     {5840000, 5770000, 3580000, 3680000},
     "EPSG:3333",
     "Pulkovo 1942(58) to WGS 84 (1)",
     false},
    {"Poland, around Kraków",
     {5600000, 5530000, 4380000, 4480000},
     "EPSG:3334",
     "Pulkovo 1942(58) to WGS 84 (1)",
     false},
    {"Poland, 52°N 22°E, inside the box of Russia's transformations too",
     {5790000, 5740000, 4540000, 4600000},
     "EPSG:3334",
     "Pulkovo 1942(58) to WGS 84 (1)",
     false},
    {"Germany, around Erfurt",
     {5685000, 5615000, 2590000, 2690000},
     "EPSG:3834",
     "Pulkovo 1942(83) to WGS 84 (1)",
     false},
    {"Czechia, south of Prague",
     {5560000, 5500000, 3420000, 3500000},
     "EPSG:3835",
     "Pulkovo 1942(83) to WGS 84 (5)",
     false},
    {"Russia, zone 7 south of Moscow",
     {6030000, 5970000, 7450000, 7550000},
     "EPSG:28407",
     "Pulkovo 1942 to WGS 84 (20)",
     false},
    {"9°N, near the equator: no system of the zone is made for it",
     {1030000, 960000, 4450000, 4550000},
     "EPSG:28404",
     "Ballpark",
     true},
    {"an easting without a zone", {5600000, 5530000, 250000, 350000}, "", "", false},
};

TEST(DefaultCrsAcrossTheZones, TheMostAccurateRealTransformationOverTheWholeSheet) {
  if (!haveProjinfo()) GTEST_SKIP() << "projinfo is not installed";
  for (const Sheet& sheet : kSheets) {
    SCOPED_TRACE(sheet.where);
    const std::optional<SheetCrs> crs = SheetCrs::defaultFor(sheet.edges);
    if (*sheet.crs == '\0') {
      EXPECT_FALSE(crs.has_value());
      continue;
    }
    ASSERT_TRUE(crs.has_value());
    EXPECT_EQ(crs->identifier(), sheet.crs);
    EXPECT_NE(crs->transformationName().find(sheet.transformation), std::string::npos) << crs->transformationName();
    EXPECT_EQ(crs->ballpark(), sheet.ballpark);
    // projinfo's best transformation for the same system and area is ours.
    const std::optional<Listed> best = projinfoBest(sheet.crs, crs->sheetArea());
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(crs->transformationName(), best->name);
    EXPECT_EQ(crs->transformationAccuracy(), best->accuracy);
    EXPECT_EQ(crs->ballpark(), best->ballpark || !best->accuracy);
  }
}

// Of the zone's systems whose area holds the sheet, none has a more accurate real
// transformation than the chosen one, by projinfo's list for each.
TEST(DefaultCrsAcrossTheZones, NoCandidateHasABetterTransformation) {
  if (!haveProjinfo()) GTEST_SKIP() << "projinfo is not installed";
  for (const Sheet& sheet : kSheets) {
    if (*sheet.crs == '\0' || sheet.ballpark) continue;
    SCOPED_TRACE(sheet.where);
    const std::vector<SheetCrs> candidates = SheetCrs::zoneCandidates(sheet.edges);
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates.front().identifier(), sheet.crs);
    const double chosen = *candidates.front().transformationAccuracy();
    for (const SheetCrs& other : candidates) {
      if (!other.areaHoldsSheet()) continue;
      const std::optional<Listed> best = projinfoBest(other.identifier(), other.sheetArea());
      ASSERT_TRUE(best.has_value());
      if (!best->ballpark && best->accuracy) {
        EXPECT_GE(*best->accuracy, chosen) << other.identifier();
      }
    }
  }
}

// cs2cs picks a transformation for each point on its own, and for a point outside every
// transformation's area one made for elsewhere; so the sheets here each lie within the
// area of one transformation, and the sheet served only by a ballpark is left out.
TEST(DefaultCrsAcrossTheZones, Cs2csPutsTheSheetWhereTheLonLatListsPutIt) {
  for (const Sheet& sheet : kSheets) {
    if (*sheet.crs == '\0' || sheet.ballpark) continue;
    SCOPED_TRACE(sheet.where);
    const geometry::Sheet& s = sheet.edges;
    const Outcome<std::unique_ptr<SheetPlace>> placed = placeSheet("", runValues(s, s.Yw, s.Ye), "--crs");
    ASSERT_TRUE(placed) << placed.failure().english();
    const std::unique_ptr<SheetPlace>& place = placed.value();
    const std::vector<std::array<double, 2>> points = {
        {s.Xn, s.Yw}, {s.Xn, s.Ye}, {s.Xs, s.Yw}, {s.Xs, s.Ye}, {(s.Xn + s.Xs) / 2, (s.Yw + s.Ye) / 2}};
    const auto theirs = cs2cs(sheet.crs, "EPSG:4326", points);  // X Y in, lat lon out
    if (theirs.empty()) GTEST_SKIP() << "cs2cs is not installed";
    ASSERT_EQ(theirs.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      const output::Wgs84Point ours = place->toWgs84({points[i][0], points[i][1]});
      EXPECT_NEAR(ours.lat, theirs[i][0], 1e-7) << "point " << i;
      EXPECT_NEAR(ours.lon, theirs[i][1], 1e-7) << "point " << i;
    }
  }
}

// The sheet's CRS first, then the zone's others with how far apart they put its centre.
// What the default rule knows of a zone is kept between runs in the user's cache folder; a
// kept file that is damaged or hostile (not a catalogue, a cut line, a bad number) is
// ignored and written anew, and the choice is the same as from PROJ's database.
TEST(DefaultCrsAcrossTheZones, AKeptCatalogueThatCannotBeReadIsIgnored) {
  const std::string folder = ::testing::TempDir() + "zone-cache-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder + "/hypergrid");
  const char* before = std::getenv("XDG_CACHE_HOME");
  const std::string saved = before ? before : "";
  ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  {
    std::ofstream damaged(folder + "/hypergrid/zones.txt", std::ios::binary);
    damaged << "hypergrid zone catalogue 1\nproj\tnot this release\nzone\t9\ncrs\t1\tx\t1 2 3\n\x01\xff";
  }
  // Zone 9 (48°–54° E), a zone no other test of this program asks for first.
  const geometry::Sheet sheet{5600000, 5530000, 9400000, 9500000, 1};
  const std::optional<SheetCrs> crs = SheetCrs::defaultFor(sheet);
  ASSERT_TRUE(crs);
  EXPECT_EQ(crs->identifier(), SheetCrs::zoneCandidates(sheet).front().identifier());
  std::ifstream kept(folder + "/hypergrid/zones.txt", std::ios::binary);
  std::string header;
  std::getline(kept, header);
  EXPECT_EQ(header, "hypergrid zone catalogue 1");
  const std::string rest((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_NE(rest.find("\nzone\t9\ncrs\t"), std::string::npos) << rest.substr(0, 300);
  EXPECT_EQ(rest.find('\x01'), std::string::npos);
  if (before) {
    ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
  std::filesystem::remove_all(folder);
}

TEST(CrsChoices, TheOthersOfTheZoneWithTheirOffsets) {
  const geometry::Sheet poznan = kSheets[1].edges;
  const Outcome<std::vector<CrsChoice>> chosen = crsChoices("", runValues(poznan, 3600000, 3650000), "--crs");
  ASSERT_TRUE(chosen) << chosen.failure().english();
  const std::vector<CrsChoice>& choices = chosen.value();
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_TRUE(choices[0].chosen);
  EXPECT_EQ(choices[0].identifier, "EPSG:3333");
  EXPECT_EQ(choices[0].offset, 0.0);
  for (std::size_t i = 1; i < choices.size(); ++i) {
    EXPECT_FALSE(choices[i].chosen);
    EXPECT_TRUE(choices[i].ballpark) << choices[i].identifier;
    EXPECT_NEAR(choices[i].offset, 131, 2) << choices[i].identifier;  // the ballpark's error here
  }

  // A named system comes first: the others are measured from where it puts the centre.
  const Outcome<std::vector<CrsChoice>> namedFirst = crsChoices("EPSG:3835", runValues(poznan, 3600000, 3650000),
                                                                "--crs");
  ASSERT_TRUE(namedFirst) << namedFirst.failure().english();
  const std::vector<CrsChoice>& named = namedFirst.value();
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(named[0].identifier, "EPSG:3835");
  EXPECT_EQ(named[1].identifier, "EPSG:3333");
  EXPECT_NEAR(named[1].offset, 131, 2);
  EXPECT_LT(named[2].offset, 0.01);  // the same ballpark on the same ellipsoid

  const Outcome<std::vector<CrsChoice>> none = crsChoices("", runValues(kSheets[8].edges, 300000, 300000), "--crs");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.failure().code(), FailureCode::PlaceNoZone);
  EXPECT_NE(none.failure().english().find("name the sheet's CRS in --crs"), std::string::npos);
}

TEST(PlaceWarnings, SayWhatTheUserMustKnow) {
  struct Case {
    const char* what;
    const char* crs;
    geometry::Sheet sheet;
    double ya, yb;
    bool wgs84;
    std::vector<const char*> expected;  // one part of each warning, in order
  };
  const geometry::Sheet poland = kSheets[0].edges;
  const Case cases[] = {
      {"the default sheet, its CRS named: nothing to say", "EPSG:3334", poland, 4280000, 4410000, true, {}},
      // The Czech and Slovak transformation's box holds the default sheet too, 1.4 m from
      // Poland's, which claims 1 m.
      {"the default sheet's default, doubted in WGS 84",
       "",
       poland,
       4280000,
       4410000,
       true,
       {"\"Inverse of 6-degree Gauss-Kruger zone 4 + Pulkovo 1942(83) to WGS 84 (5)\" of Pulkovo 1942(83) / "
        "Gauss-Kruger zone 4 (EPSG:3836), made for an area that also holds the sheet, places the sheet's centre "
        "1.4 m away"}},
      {"the default sheet's default, nothing shown in WGS 84", "", poland, 4280000, 4410000, false, {}},
      {"a ballpark, shown in WGS 84",
       "",
       kSheets[7].edges,
       4470000,
       4520000,
       true,
       {"lies outside the area of use of Pulkovo 1942 / Gauss-Kruger zone 4 (EPSG:28404)",
        "a ballpark or a transformation of unknown accuracy"}},
      {"a ballpark, but nothing shown in WGS 84",
       "",
       kSheets[7].edges,
       4470000,
       4520000,
       false,
       {"lies outside the area of use"}},
      {"a UTM zone far from the sheet's easting",
       "EPSG:32634",
       poland,
       4280000,
       4410000,
       true,
       {"(X 5565000, Y 4350000) lies outside the area of use of WGS 84 / UTM zone 34N"}},
      {"edges in two zones",
       "EPSG:3334",
       {5600000, 5530000, 3950000, 4050000},
       4000000,
       4010000,
       false,
       {"(X 5565000, Y 4000000) lies outside the area of use of Pulkovo 1942(58)",
        "west edge (Y 3950000) lies 550 km west of zone 4's central meridian, beyond the zone: its easting is "
        "Pulkovo 1942(58) / Gauss-Kruger zone 4 (EPSG:3334) extended, whose leading digits read 3 there"}},
      {"a station in another zone",
       "",
       poland,
       4280000,
       5410000,
       false,
       {"the easting of station ВЩ (B), Y 5410000, carries zone 5; the sheet's grid, "
        "Pulkovo 1942(58) / Gauss-Kruger zone 4 (EPSG:3334), is that of zone 4"}},
      {"a grid without zone digits says nothing of zones",
       "EPSG:2180",
       {520000, 480000, 340000, 380000},
       350000,
       5410000,
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome<std::unique_ptr<SheetPlace>> placed = placeSheet(c.crs, runValues(c.sheet, c.ya, c.yb), "--crs");
    ASSERT_TRUE(placed) << placed.failure().english();
    const std::unique_ptr<SheetPlace>& place = placed.value();
    std::vector<std::string> warnings;
    for (const Failure& warning : place->warnings(c.wgs84)) warnings.push_back(warning.english());
    ASSERT_EQ(warnings.size(), c.expected.size()) << (warnings.empty() ? "" : warnings.front());
    for (std::size_t i = 0; i < warnings.size(); ++i)
      EXPECT_NE(warnings[i].find(c.expected[i]), std::string::npos) << warnings[i];
  }
}

// The entries are metres: a system in feet or degrees would read them in its own unit.
TEST(SheetCrsUnits, SystemsNotInMetresAreRefusedNamingTheUnit) {
  struct Case {
    const char* definition;
    const char* unit;
  };
  const Case cases[] = {
      {"EPSG:2263", "measures its axes in US survey foot"},
      {"+proj=tmerc +lon_0=21 +x_0=4500000 +ellps=krass +units=ft", "measures its axes in foot"},
      {R"(PROJCS["GK zone 4 in degrees",GEOGCS["Pulkovo 1942",DATUM["Pulkovo_1942",)"
       R"(SPHEROID["Krassowsky 1940",6378245,298.3]],PRIMEM["Greenwich",0],)"
       R"(UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)"
       R"(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",21],)"
       R"(PARAMETER["scale_factor",1],PARAMETER["false_easting",4500000],)"
       R"(PARAMETER["false_northing",0],UNIT["degree",0.0174532925199433]])",
       "measures its axes in degree"},
  };
  for (const Case& c : cases) {
    const std::optional<Failure> refused = crsFailure(c.definition, nullptr);
    ASSERT_TRUE(refused) << c.definition;
    EXPECT_EQ(refused->code(), FailureCode::CrsNotMetres) << c.definition;
    EXPECT_NE(refused->english().find(c.unit), std::string::npos) << c.definition << ": " << refused->english();
    EXPECT_THROW(SheetCrs(c.definition, kSheets[0].edges), CrsError);
  }
  EXPECT_FALSE(crsFailure("+proj=tmerc +lon_0=21 +x_0=4500000 +ellps=krass +units=m", nullptr));
}

// A named CRS is checked against the user's sheet: a sheet over Prague in the Czech
// national grid, far from any Gauss–Krüger sheet.
TEST(SheetCrsUnits, ANamedSystemIsCheckedAgainstTheUsersSheet) {
  const geometry::Sheet prague{-1040000, -1050000, -750000, -740000};
  EXPECT_FALSE(crsFailure("EPSG:5514", nullptr));
  EXPECT_FALSE(crsFailure("EPSG:5514", prague));
  const SheetCrs crs("EPSG:5514", prague);
  const Wgs84Point centre = crs.toWgs84(GroundPoint{-1045000, -745000});
  EXPECT_NEAR(centre.lat, 50.08, 0.05);
  EXPECT_NEAR(centre.lon, 14.42, 0.1);
  EXPECT_TRUE(crs.areaHoldsCentre());
  const std::optional<Failure> outside = crsFailure("EPSG:5514", kSheets[0].edges);
  ASSERT_TRUE(outside);
  EXPECT_NE(outside->english().find("does not lie within the projection"), std::string::npos);
}

}  // namespace
}  // namespace hg::geodesy
