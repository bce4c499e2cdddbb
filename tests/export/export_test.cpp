/*
 * Tests the export of a lattice built from the default entries: as GeoJSON, one LineString feature
 * per drawn piece with coordinates in grid metres, and as a points table whose header and rows use
 * the separator given.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "geojson.h"
#include "grid/fake_window.h"
#include "points_table.h"

namespace hg::exporting {
namespace {

grid::Lattice defaultLattice() { return grid::testing::latticeOf(grid::testing::kDefaultEntries); }

TEST(GeoJson, OneLineStringPerPieceInGridMetres) {
  const grid::Lattice lattice = defaultLattice();
  const auto doc = nlohmann::json::parse(geoJson(lattice));
  EXPECT_EQ(doc["type"], "FeatureCollection");
  std::size_t pieces = 0;
  for (const auto& line : lattice.lines) pieces += line.pieces.size();
  ASSERT_EQ(doc["features"].size(), pieces);
  // More than 20 pieces, so matching counts cannot pass on a nearly empty lattice.
  ASSERT_GT(pieces, 20u);
  const auto& first = doc["features"][0];
  EXPECT_EQ(first["geometry"]["type"], "LineString");
  EXPECT_EQ(first["properties"]["line"], "235");
  for (const auto& feature : doc["features"]) {
    for (const auto& c : feature["geometry"]["coordinates"]) {
      const double east = c[0], north = c[1];
      // The default sheet's edges, with 0.01 m of slack for rounding.
      EXPECT_GE(east, 4300000 - 0.01);
      EXPECT_LE(east, 4400000 + 0.01);
      EXPECT_GE(north, 5530000 - 0.01);
      EXPECT_LE(north, 5600000 + 0.01);
    }
  }
}

TEST(PointsTable, RowsAsTheListsShowThem) {
  EXPECT_EQ(pointsHeader(','), "line,north_cm,east_cm");
  const grid::ListedPoint p{235, 3833, 4141.5f, "3.833", "4.1415"};
  // The cm fields equal the point's two texts, "3.833" and "4.1415".
  EXPECT_EQ(pointsRow(lineText(p.line), p, '\t'), "235\t3.833\t4.1415");
}

}  // namespace
}  // namespace hg::exporting
