// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <clocale>
#include <cmath>
#include <fstream>
#include <sstream>

#include "grid/fake_window.h"
#include "output/exports.h"
#include "output/gis_course.h"
#include "output/number_text.h"
#include "output/points_table.h"
#include "output/shapefile.h"
#include "outcome_words.h"

namespace hg::output {
namespace {

using hg::testing::said;

geometry::Lattice defaultLattice() { return grid::testing::latticeOf(grid::testing::kDefaultEntries); }

TEST(PointsTable, RowsAsTheListsShowThemInEachFormat) {
  const grid::ListedPoint p{235, 3833, 4141.5f, "3.833", "4.1415"};
  struct Case {
    TableFormat format;
    bool latLon;
    std::string text;
  };
  const Case cases[] = {
      {TableFormat::Tsv, false, "line\tnorth_cm\teast_cm\n235\t3.833\t4.1415\n"},
      {TableFormat::Csv, true, "line,north_cm,east_cm,lat,lon\n235,3.833,4.1415,50.1234568,18.0000000\n"},
      {TableFormat::Json, true,
       R"({"points":[{"line":"235","north":"3.833","east":"4.1415","lat":50.1234568,"lon":18.0000000}],"first":"210","end":"814"})"
       "\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    PointsTable table(out, c.format, c.latLon);
    table.line(235);
    table.point(p, Wgs84Point{50.12345678, 18});
    table.finish(210, 814);
    EXPECT_EQ(out.str(), c.text);
  }
  // A failure's message is a JSON string whatever it holds.
  std::ostringstream out;
  PointsTable(out, TableFormat::Json).fail("'a\"b\\\x01' is not a valid floating point value.");
  EXPECT_EQ(out.str(), R"({"points":[],"error":"'a\"b\\\u0001' is not a valid floating point value."})"
                       "\n");
}

TEST(Exports, SheetsThatCannotBeExportedAreRefusedBeforeAnyFile) {
  geometry::Lattice lattice = defaultLattice();
  EXPECT_EQ(said(exportRefusal(FileKind::OverlayPdf, lattice.values)), "");
  grid::RunValues swapped = lattice.values;
  std::swap(swapped.Xn, swapped.Xs);
  for (FileKind kind : {FileKind::PointsCsv, FileKind::GeoJson, FileKind::OverlayPdf, FileKind::OverlaySvg}) {
    EXPECT_TRUE(said(exportRefusal(kind, swapped)).starts_with("The sheet has no area to export"));
  }
  grid::RunValues tiny = lattice.values;
  tiny.c = 1e-6f;  // 1:0.1, far beyond any paper
  EXPECT_EQ(said(exportRefusal(FileKind::OverlaySvg, tiny)),
            "The sheet would be more than 20 m across on paper: enter a larger scale denominator");
  EXPECT_EQ(said(exportRefusal(FileKind::GeoJson, tiny)), "");  // the ground is the same
  grid::RunValues large = lattice.values;
  large.c = 0.0611f;  // 1:6110, 16 m x 11 m
  EXPECT_TRUE(said(exportRefusal(FileKind::OverlayPdf, large)).starts_with("The overlay would be more than 508 cm"));
  EXPECT_EQ(said(exportRefusal(FileKind::OverlaySvg, large)), "");

  const std::string path = ::testing::TempDir() + "never.geojson";
  std::remove(path.c_str());
  lattice.values = swapped;
  EXPECT_NE(said(exportFile(FileKind::GeoJson, lattice, path, ExportTools{})), "");
  EXPECT_FALSE(std::ifstream(path).good());
}

// The C library's numbers in a locale with a decimal comma for the life of a
// test, as a Qt application object leaves them; C again afterwards.
class CommaLocale {
 public:
  explicit CommaLocale(const char* name) : set_(std::setlocale(LC_ALL, name) != nullptr) {}
  ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
  bool set() const { return set_; }

 private:
  bool set_;
};

TEST(NumberTexts, PointDecimalsWhateverTheLocale) {
  struct Case {
    double value;
    int decimals;
    std::string text;
  };
  const Case cases[] = {
      {49.90366804, 7, "49.9036680"},
      {-179.99999996, 7, "-180.0000000"},
      {0.5, 0, "0"},
      {1.5, 0, "2"},
      {-0.0, 3, "-0.000"},
      {1e22, 1, "1" + std::string(22, '0') + ".0"},
  };
  for (const char* locale : {"C", "ru_RU.UTF-8", "de_DE.UTF-8"}) {
    const CommaLocale inLocale(locale);
    ASSERT_TRUE(inLocale.set()) << locale << " is not generated (locale-gen)";
    for (const Case& c : cases) EXPECT_EQ(fixedText(c.value, c.decimals), c.text) << locale;
    EXPECT_EQ(degreesText(18.27176324), "18.2717632") << locale;
    EXPECT_EQ(shortestText(1), "1");
    EXPECT_EQ(shortestText(0.25), "0.25");
  }
}

geometry::Chart chartOfPairs(const std::vector<std::string>& names) {
  geometry::Chart chart;
  for (const std::string& name : names) chart.pairs.push_back({name, "#d01c1c", defaultLattice()});
  return chart;
}

TEST(PointsTable, CsvQuotesWhatWouldBreakItsRows) {
  const std::pair<std::string, std::string> fields[] = {
      {"ВЩ1", "ВЩ1"},
      {"M-34, west", "\"M-34, west\""},
      {"say \"west\"", "\"say \"\"west\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"", ""},
  };
  for (const auto& [text, field] : fields) EXPECT_EQ(csvField(text), field);

  // A whole table: every row has its four fields once the quotes are read.
  const std::string table = pointsTable(chartOfPairs({"M-34, west", "ВЩ2"}), TableFormat::Csv);
  std::istringstream rows(table);
  std::string row;
  std::getline(rows, row);
  EXPECT_EQ(row, "pair,line,north_cm,east_cm");
  std::size_t quoted = 0;
  while (std::getline(rows, row)) {
    const bool first = row.starts_with("\"M-34, west\",");
    quoted += first;
    const std::string rest = first ? row.substr(13) : row.substr(row.find(',') + 1);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), ','), 2) << row;
  }
  EXPECT_EQ(quoted, 250u);
  // Tab-separated rows cannot quote: such names are refused where they are read.
  EXPECT_TRUE(checkTableName("M-34, west").ok());
  for (const char* name : {"a\tb", "a\nb", "a\rb"}) {
    const Outcome<void> taken = checkTableName(name);
    ASSERT_FALSE(taken.ok()) << name;
    EXPECT_EQ(taken.failure().code(), FailureCode::TableNameBreak) << name;
  }
}

// A stand-in for the sheet's place: the grid's metres as degrees, far enough
// from the poles and the antimeridian for the files that use it.
class FlatPlace : public Georeference {
 public:
  Wgs84Point toWgs84(geometry::GroundPoint p) const override { return {p.X / 111000, p.Y / 111000 - 20}; }
  geometry::GroundPoint fromWgs84(Wgs84Point p) const override { return {p.lat * 111000, (p.lon + 20) * 111000}; }
  std::string name() const override { return "flat"; }
  std::string identifier() const override { return ""; }
  std::string esriWkt() const override { return "LOCAL_CS[\"flat\"]"; }
};

TEST(Shapefile, CoursesOnTheLineAndNamesOfAnyLength) {
  EXPECT_EQ(shapefileText("ВЩ1"), "ВЩ1");
  std::string cyrillic;
  for (int i = 0; i < 200; ++i) cyrillic += "ж";  // 400 bytes
  EXPECT_EQ(shapefileText(cyrillic).size(), 254u);
  EXPECT_EQ(shapefileText("a" + cyrillic).size(), 253u);  // never half a letter
  EXPECT_EQ(shapefileText(std::string(300, 'a')).size(), 254u);

  // Every vertex of the plane Shapefile on its line, and no chord's midpoint
  // more than 5 cm from it.
  const geometry::Lattice lattice = defaultLattice();
  std::size_t vertices = 0, listed = 0;
  for (const geometry::DrawnLine& line : lattice.lines) {
    for (const auto& piece : line.pieces) {
      listed += piece.size();
      const std::vector<geometry::GroundPoint> course = gridCourse(lattice, line.G, piece);
      vertices += course.size();
      for (std::size_t i = 0; i < course.size(); ++i) {
        EXPECT_LT(std::abs(geometry::distanceToLine(lattice.values, line.G, course[i])), 1e-3);
        if (i == 0) continue;
        const geometry::GroundPoint middle{(course[i - 1].X + course[i].X) / 2, (course[i - 1].Y + course[i].Y) / 2};
        EXPECT_LE(std::abs(geometry::distanceToLine(lattice.values, line.G, middle)), kGisSegmentToleranceM);
      }
    }
  }
  EXPECT_GT(vertices, listed);  // densified between the listed points

  // A name longer than the field was: the Shapefile is made and holds it.
  const auto files = shapefile(chartOfPairs({cyrillic, "ВЩ2"}), FlatPlace(), "lines.shp");
  ASSERT_TRUE(files) << files.failure().english();
  ASSERT_EQ(files->count("lines.dbf"), 1u);
  EXPECT_NE(files->at("lines.dbf").find(std::string(shapefileText(cyrillic))), std::string::npos);
}

}  // namespace
}  // namespace hg::output
