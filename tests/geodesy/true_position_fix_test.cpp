// SPDX-License-Identifier: MIT
// The fix in the true model: points whose readings are reckoned here, with
// GeographicLib's geodesics on the ellipsoid of the sheet's CRS, are found
// again from those readings, starting from the plane fix.
#include <GeographicLib/Geodesic.hpp>

#include <charconv>
#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/place.h"
#include "geodesy/true_model.h"
#include "geodesy/true_position_fix.h"
#include "geometry/position_fix.h"
#include "grid/calculation.h"

namespace hg::geodesy {
namespace {

using geometry::GroundPoint;
using grid::Entry;

grid::RunValues pair(const char* Xb, const char* Yb, const char* wavelength) {
  grid::EntryTexts e = grid::EntryTexts::defaults();
  e[Entry::Xb] = Xb;
  e[Entry::Yb] = Yb;
  e[Entry::Wavelength] = wavelength;
  return grid::deriveRunValues(e);
}

class TruePositionFix : public ::testing::Test {
 protected:
  void SetUp() override {
    Outcome<std::unique_ptr<SheetPlace>> placed = placeSheet("", first, "--crs");
    ASSERT_TRUE(placed) << placed.failure().english();
    place = std::move(placed).value();
  }

  // The reading of a pair at p: (s(P, A) - s(P, B) + s(A, B)) / W.
  double reading(const grid::RunValues& v, GroundPoint p) const {
    const SheetCrs& crs = place->crs();
    const GeographicLib::Geodesic geodesic(crs.ellipsoid().a, crs.ellipsoid().f);
    const GeodeticPoint P = crs.toGeodetic({p.X, p.Y});
    const GeodeticPoint A = crs.toGeodetic({double(v.Xa), double(v.Ya)});
    const GeodeticPoint B = crs.toGeodetic({double(v.Xb), double(v.Yb)});
    double sA = 0, sB = 0, sAB = 0;
    geodesic.Inverse(P.lat, P.lon, A.lat, A.lon, sA);
    geodesic.Inverse(P.lat, P.lon, B.lat, B.lon, sB);
    geodesic.Inverse(A.lat, A.lon, B.lat, B.lon, sAB);
    // The wavelength as typed: the shortest decimal that rounds to the Single.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v.W);
    double typed = 0;
    std::from_chars(text, written.ptr, typed);
    return (sA - sB + sAB) / (typed * 1000);
  }

  const grid::RunValues first = pair("5390000", "4410000", "0.18");
  const grid::RunValues second = pair("5640000", "4450000", "0.18");
  const grid::RunValues third = pair("5500000", "4560000", "0.2");
  std::unique_ptr<SheetPlace> place;
};

// Corners, edges and the middle of the default sheet, read on two pairs of
// the example chain: each comes back within a centimetre, though the plane
// fix of the same readings lies metres off.
TEST_F(TruePositionFix, PointsComeBackFromTheirOwnTrueReadings) {
  const SheetGridEllipsoid grid(place->crs());
  const GroundPoint points[] = {{5530500, 4300500}, {5599500, 4399500}, {5565000, 4350000},
                                {5530500, 4399500}, {5599500, 4300500}, {5548000, 4371000}};
  for (const auto& [one, two] :
       {std::pair{&first, &second}, std::pair{&first, &third}, std::pair{&second, &third}}) {
    double planeOff = 0;
    for (const GroundPoint& p : points) {
      const double r1 = reading(*one, p), r2 = reading(*two, p);
      const std::vector<GroundPoint> plane = geometry::positionFix(*one, r1, *two, r2);
      ASSERT_FALSE(plane.empty()) << p.X << " " << p.Y;
      const std::optional<GroundPoint> at = trueCrossing(grid, *one, r1, *two, r2, plane.front());
      ASSERT_TRUE(at) << p.X << " " << p.Y;
      EXPECT_LT(std::hypot(at->X - p.X, at->Y - p.Y), 0.01) << p.X << " " << p.Y << ": " << at->X << " " << at->Y;
      planeOff = std::max(planeOff, std::hypot(plane.front().X - p.X, plane.front().Y - p.Y));
    }
    EXPECT_GT(planeOff, 1.0);  // the refinement is what finds them
  }
}

// Lines of one pair never cross: the search gives up instead of wandering.
TEST_F(TruePositionFix, ParallelLinesGiveNoCrossing) {
  const SheetGridEllipsoid grid(place->crs());
  EXPECT_FALSE(trueCrossing(grid, first, 300, first, 301, {5565000, 4350000}));
}

}  // namespace
}  // namespace hg::geodesy
