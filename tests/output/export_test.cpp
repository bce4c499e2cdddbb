#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "grid/fake_window.h"
#include "output/exports.h"
#include "output/points_table.h"

namespace hg::output {
namespace {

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
    table.point(p, LatLon{50.12345678, 18});
    table.finish(210, 814);
    EXPECT_EQ(out.str(), c.text);
  }
  // A failure's message is a JSON string whatever it holds.
  std::ostringstream out;
  PointsTable(out, TableFormat::Json).fail("'a\"b\\\x01' is not a valid floating point value.");
  EXPECT_EQ(out.str(), R"({"points":[],"error":"'a\"b\\\u0001' is not a valid floating point value."})" "\n");
}

TEST(Exports, SheetsThatCannotBeExportedAreRefusedBeforeAnyFile) {
  geometry::Lattice lattice = defaultLattice();
  EXPECT_EQ(exportRefusal(FileKind::OverlayPdf, lattice.values), "");
  grid::RunValues swapped = lattice.values;
  std::swap(swapped.Xn, swapped.Xs);
  for (FileKind kind : {FileKind::PointsCsv, FileKind::GeoJson, FileKind::OverlayPdf, FileKind::OverlaySvg}) {
    EXPECT_TRUE(exportRefusal(kind, swapped).starts_with("The sheet has no area to export"));
  }
  grid::RunValues tiny = lattice.values;
  tiny.c = 1e-6f;  // 1:0.1, far beyond any paper
  EXPECT_EQ(exportRefusal(FileKind::OverlaySvg, tiny),
            "The sheet would be more than 20 m across on paper: enter a larger scale denominator");
  EXPECT_EQ(exportRefusal(FileKind::GeoJson, tiny), "");  // the ground is the same
  grid::RunValues large = lattice.values;
  large.c = 0.0611f;  // 1:6110, 16 m x 11 m
  EXPECT_TRUE(exportRefusal(FileKind::OverlayPdf, large).starts_with("The overlay would be more than 508 cm"));
  EXPECT_EQ(exportRefusal(FileKind::OverlaySvg, large), "");

  const std::string path = ::testing::TempDir() + "never.geojson";
  std::remove(path.c_str());
  lattice.values = swapped;
  EXPECT_NE(exportFile(FileKind::GeoJson, lattice, path, ExportTools{}), "");
  EXPECT_FALSE(std::ifstream(path).good());
}

}  // namespace
}  // namespace hg::output
