// SPDX-License-Identifier: MIT
// A named sheet's frame in its zone: corners against PROJ's cs2cs on the
// zone's Gauss–Krüger projection of the Krasovsky ellipsoid, and the edges
// enclosing the whole trapezoid, bowed parallels included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geodesy/cs2cs.h"
#include "geodesy/sheet_frame.h"

namespace hg::geodesy {
namespace {

std::string zoneProjection(int zone) {
  return "+to +proj=tmerc +lat_0=0 +lon_0=" + std::to_string(6 * zone - 3) +
         " +k=1 +x_0=" + std::to_string(zone * 1000000 + 500000) + " +y_0=0 +ellps=krass";
}

TEST(SheetFrame, CornersAreTheZoneProjectionOfTheExactTrapezoid) {
  for (const char* name : {"M-34-37-А", "M-34", "P-35-37,38", "T-33,34,35,36", "V-57,58,59,60"}) {
    SCOPED_TRACE(name);
    const SheetFrame frame = frameSheet(geometry::parseSheetName(name), "");
    EXPECT_TRUE(frame.crs.starts_with("EPSG:")) << frame.crs;
    std::vector<std::array<double, 2>> lonLat;
    for (const FrameCorner& c : frame.corners) lonLat.push_back({c.place.lon, c.place.lat});
    const auto expected = cs2cs("+proj=longlat +ellps=krass", zoneProjection(frame.sheet.zone), lonLat);
    if (expected.empty()) GTEST_SKIP() << "PROJ's cs2cs is not installed";
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(frame.corners[i].grid.Y, expected[i][0], 0.001);
      EXPECT_NEAR(frame.corners[i].grid.X, expected[i][1], 0.001);
    }
    // North-west, north-east, south-west, south-east, exactly.
    EXPECT_EQ(frame.corners[0].place.lat, geometry::secondsToDegrees(frame.sheet.north));
    EXPECT_EQ(frame.corners[3].place.lon, geometry::secondsToDegrees(frame.sheet.east));
  }
}

TEST(SheetFrame, EdgesEncloseTheBowedParallelsInWholeMetres) {
  // Each straddles its zone's central meridian (21°, 27°, 15°), where the
  // south parallel lies furthest south, well below its corners.
  for (const char* name : {"M-34", "P-35,36", "T-33,34,35,36"}) {
    SCOPED_TRACE(name);
    const SheetFrame frame = frameSheet(geometry::parseSheetName(name), "");
    const geometry::NamedSheet& s = frame.sheet;
    const double meridian = 6.0 * s.zone - 3.0;
    const auto bottom = cs2cs("+proj=longlat +ellps=krass", zoneProjection(s.zone),
                              {{meridian, geometry::secondsToDegrees(s.south)}});
    if (bottom.empty()) GTEST_SKIP() << "PROJ's cs2cs is not installed";
    EXPECT_NEAR(frame.extremes.Xs, bottom[0][1], 0.001);
    EXPECT_LT(frame.extremes.Xs, std::min(frame.corners[2].grid.X, frame.corners[3].grid.X) - 1.0);
    // North and the sides at the corners: the parallels rise away from the meridian.
    EXPECT_NEAR(frame.extremes.Xn, std::max(frame.corners[0].grid.X, frame.corners[1].grid.X), 0.001);
    EXPECT_NEAR(frame.extremes.Ye, frame.corners[3].grid.Y, 0.001);
    EXPECT_NEAR(frame.extremes.Yw, frame.corners[2].grid.Y, 0.001);

    EXPECT_EQ(frame.edges.Xn, std::ceil(frame.extremes.Xn));
    EXPECT_EQ(frame.edges.Xs, std::floor(frame.extremes.Xs));
    EXPECT_EQ(frame.edges.Yw, std::floor(frame.extremes.Yw));
    EXPECT_EQ(frame.edges.Ye, std::ceil(frame.extremes.Ye));
    for (const GroundPoint& p : frame.ring) {
      EXPECT_TRUE(p.X >= frame.extremes.Xs && p.X <= frame.extremes.Xn && p.Y >= frame.extremes.Yw &&
                  p.Y <= frame.extremes.Ye)
          << p.X << " " << p.Y;
    }
    EXPECT_EQ(frame.ring.front().X, frame.ring.back().X);
  }
}

TEST(SheetFrame, NamedCrsAndZoneWithoutOne) {
  // Zone 4 of Pulkovo 1942 named outright: the same grid as the default.
  const SheetFrame named = frameSheet(geometry::parseSheetName("M-34-37"), "EPSG:28404");
  const SheetFrame byDefault = frameSheet(geometry::parseSheetName("M-34-37"), "");
  EXPECT_EQ(named.crs, "EPSG:28404");
  EXPECT_NEAR(named.corners[0].grid.X, byDefault.corners[0].grid.X, 0.001);
  EXPECT_NEAR(named.corners[0].grid.Y, byDefault.corners[0].grid.Y, 0.001);
  // West of Greenwich (zone 50) PROJ knows no Gauss–Krüger system of the datum.
  EXPECT_THROW(frameSheet(geometry::parseSheetName("M-20"), ""), CrsError);
}

}  // namespace
}  // namespace hg::geodesy
