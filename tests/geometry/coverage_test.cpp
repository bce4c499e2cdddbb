// SPDX-License-Identifier: MIT
// How good a fix is: the 2drms, crossing angle and lane width against the
// readings' own definition, and the contours against the field they trace.
#include "geometry/coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/contours.h"
#include "grid/fake_window.h"
#include "grid/test_sheets.h"

namespace hg::geometry {
namespace {

// The example chain: the master and three slaves (wavelengths 180, 180 and 200 m).
const CoveragePair kChain[] = {
    {{5470000, 4280000}, {5390000, 4410000}, 180},
    {{5470000, 4280000}, {5640000, 4450000}, 180},
    {{5470000, 4280000}, {5500000, 4560000}, 200},
};

// The reading in lanes, up to its constant: the gradients below are its
// central differences, not the formula under test.
double reading(const CoveragePair& pair, double X, double Y) {
  return (std::hypot(X - pair.master.X, Y - pair.master.Y) - std::hypot(X - pair.slave.X, Y - pair.slave.Y)) /
         pair.wavelength;
}

struct Gradient {
  double x, y;
};

Gradient numericGradient(const CoveragePair& pair, GroundPoint p) {
  const double h = 0.01;  // metres
  return {(reading(pair, p.X + h, p.Y) - reading(pair, p.X - h, p.Y)) / (2 * h),
          (reading(pair, p.X, p.Y + h) - reading(pair, p.X, p.Y - h)) / (2 * h)};
}

// σ²(HᵀH)⁻¹ written out: the 2×2 normal matrix inverted by its adjugate.
double expectedDrms2(std::span<const CoveragePair> pairs, double sigma, GroundPoint p) {
  double a = 0, b = 0, d = 0;  // HᵀH = [a b; b d]
  for (const CoveragePair& pair : pairs) {
    const Gradient g = numericGradient(pair, p);
    a += g.x * g.x, b += g.x * g.y, d += g.y * g.y;
  }
  const double det = a * d - b * b;
  const double covXX = sigma * sigma * d / det, covYY = sigma * sigma * a / det;
  return 2 * std::sqrt(covXX + covYY);
}

double expectedAngle(const CoveragePair& one, const CoveragePair& two, GroundPoint p) {
  const Gradient g = numericGradient(one, p), h = numericGradient(two, p);
  const double cosine = std::abs(g.x * h.x + g.y * h.y) / (std::hypot(g.x, g.y) * std::hypot(h.x, h.y));
  return std::acos(std::min(1.0, cosine)) * 180 / std::numbers::pi;
}

TEST(Coverage, DrmsAngleAndLaneWidthAgreeWithTheReadingsAtPointsAroundTheChain) {
  const GroundPoint points[] = {
      {5565000, 4350000},  // the default sheet's centre
      {5530000, 4300000},  // its south-west corner
      {5600000, 4400000},  // its north-east corner
      {5430000, 4345000},  // on the first baseline
      {5300000, 4200000},  // south-west of the master, outside the chain
      {5700000, 4600000},  // beyond the second and third slaves
      {5480000, 4282000},  // 2 km from the master
  };
  for (const GroundPoint& p : points) {
    SCOPED_TRACE(testing::Message() << p.X << ", " << p.Y);
    for (const double sigma : {0.01, 0.05}) {
      const std::span<const CoveragePair> two(kChain, 2), all(kChain, 3);
      EXPECT_NEAR(drms2(two, sigma, p), expectedDrms2(two, sigma, p), 1e-3 * expectedDrms2(two, sigma, p));
      EXPECT_NEAR(drms2(all, sigma, p), expectedDrms2(all, sigma, p), 1e-3 * expectedDrms2(all, sigma, p));
      EXPECT_NEAR(fixQuality(two, sigma, p), 1 / expectedDrms2(two, sigma, p), 1e-3 / expectedDrms2(two, sigma, p));
    }
    const double angle = expectedAngle(kChain[0], kChain[1], p);
    ASSERT_TRUE(crossingAngle(kChain[0], kChain[1], p));
    EXPECT_NEAR(*crossingAngle(kChain[0], kChain[1], p), angle, std::max(1e-3 * angle, 1e-6));
    for (const CoveragePair& pair : kChain) {
      const Gradient g = numericGradient(pair, p);
      const double width = 1 / std::hypot(g.x, g.y);
      EXPECT_NEAR(laneWidth(pair, p), width, 1e-3 * width);
      const std::optional<GroundPoint> analytic = laneGradient(pair, p);
      ASSERT_TRUE(analytic);
      EXPECT_NEAR(std::hypot(analytic->X - g.x, analytic->Y - g.y), 0, 1e-3 * std::hypot(g.x, g.y));
    }
  }
  // On the first baseline the lanes are half a wavelength wide.
  EXPECT_NEAR(laneWidth(kChain[0], {5430000, 4345000}), 90, 1e-9);
  // A third pair can only help.
  const GroundPoint centre{5565000, 4350000};
  EXPECT_LT(drms2(std::span(kChain, 3), 0.01, centre), drms2(std::span(kChain, 2), 0.01, centre));
}

TEST(Coverage, WhereNoFixIsPossibleTheValuesAreInfiniteOrAbsentNeverNaN) {
  const CoveragePair& one = kChain[0];
  // The first baseline's extension beyond the master, and beyond the slave.
  const GroundPoint beyondMaster{5470000 + 80000 * 0.5, 4280000 - 130000 * 0.5};
  const GroundPoint beyondSlave{5390000 - 80000 * 0.25, 4410000 + 130000 * 0.25};
  const GroundPoint stations[] = {beyondMaster, beyondSlave, one.master, one.slave};
  for (const GroundPoint& p : stations) {
    SCOPED_TRACE(testing::Message() << p.X << ", " << p.Y);
    EXPECT_EQ(laneWidth(one, p), INFINITY);
    EXPECT_EQ(drms2(std::span(kChain, 2), 0.01, p), INFINITY);
    EXPECT_EQ(fixQuality(std::span(kChain, 2), 0.01, p), 0);
    EXPECT_FALSE(crossingAngle(kChain[0], kChain[1], p));
  }
  // All three pairs still fix a position on one baseline's extension.
  EXPECT_TRUE(std::isfinite(drms2(std::span(kChain, 3), 0.01, beyondSlave)));
  // Two pairs of the same stations run together everywhere.
  const CoveragePair same[] = {one, {one.master, one.slave, 200}};
  EXPECT_EQ(drms2(same, 0.01, {5565000, 4350000}), INFINITY);
  EXPECT_NEAR(*crossingAngle(same[0], same[1], {5565000, 4350000}), 0, 1e-9);
  // One pair alone fixes nothing.
  EXPECT_EQ(drms2(std::span(kChain, 1), 0.01, {5565000, 4350000}), INFINITY);
}

// Contours of a field whose contours are known: circles about a point.
TEST(Contours, CirclesComeOutClosedOnTheCircleAndRegionsKeepTheirHoles) {
  ContourGrid grid;
  grid.south = 0, grid.north = 120, grid.west = 0, grid.east = 140;
  grid.columns = 14, grid.rows = 12;  // cells of 10 m, coarse against the circles
  grid.tolerance = 0.05;
  const GroundPoint centre{50, 60};
  const ScalarField field = [&](GroundPoint p) { return -std::hypot(p.X - centre.X, p.Y - centre.Y); };
  const std::vector<double> nodes = sampleField(grid, field);

  const auto lines = isolines(grid, nodes, field, -30);
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<GroundPoint>& circle = lines[0];
  EXPECT_EQ(circle.front().X, circle.back().X);
  EXPECT_EQ(circle.front().Y, circle.back().Y);
  for (std::size_t i = 0; i + 1 < circle.size(); ++i) {
    for (const double t : {0.0, 0.25, 0.5, 0.75}) {
      const GroundPoint p{circle[i].X + (circle[i + 1].X - circle[i].X) * t,
                          circle[i].Y + (circle[i + 1].Y - circle[i].Y) * t};
      EXPECT_NEAR(std::hypot(p.X - centre.X, p.Y - centre.Y), 30, grid.tolerance);
    }
  }
  EXPECT_GT(ringArea2(circle), 0);  // the larger values (inside) on the left
  // Chords within the tolerance of the arc: the area short by less than it
  // times the circumference.
  EXPECT_NEAR(ringArea2(circle) / 2, std::numbers::pi * 900, 2 * std::numbers::pi * 30 * grid.tolerance);

  // A circle cut by the sheet's south edge ends there.
  const auto cut = isolines(grid, nodes, field, -55);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_NEAR(cut[0].front().X, 0, 1e-6);
  EXPECT_NEAR(cut[0].back().X, 0, 1e-6);

  // The region farther than 20 m: the rectangle with a round hole.
  const ScalarField distance = [&](GroundPoint p) { return -field(p); };
  const auto rings = regionRings(grid, sampleField(grid, distance), distance, 20);
  ASSERT_EQ(rings.size(), 2u);
  double outer = 0, hole = 0;
  for (const auto& ring : rings) (ringArea2(ring) > 0 ? outer : hole) += ringArea2(ring) / 2;
  EXPECT_NEAR(outer, 140 * 120, 1e-6);
  EXPECT_NEAR(hole, -std::numbers::pi * 400, 2 * std::numbers::pi * 20 * grid.tolerance);
}

using grid::testing::valuesOf;

// Whether the true contour of `level` passes within `reach` metres of p: the
// 2drms lies on both sides of the level within that distance, across p along
// its gradient or else at some point of the disc about p. (Its reciprocal is
// continuous, so a crossing lies between.)
bool nearContour(std::span<const CoveragePair> pairs, GroundPoint p, double level, double reach) {
  const double here = drms2(pairs, 0.01, p) - level;
  if (std::abs(here) <= 1e-9 * level) return true;
  const auto across = [&](GroundPoint q) { return (drms2(pairs, 0.01, q) - level > 0) != (here > 0); };
  const double h = 0.5;
  const double dX = drms2(pairs, 0.01, {p.X + h, p.Y}) - drms2(pairs, 0.01, {p.X - h, p.Y});
  const double dY = drms2(pairs, 0.01, {p.X, p.Y + h}) - drms2(pairs, 0.01, {p.X, p.Y - h});
  const double length = std::hypot(dX, dY);
  if (length > 0) {
    const GroundPoint n{dX / length * reach, dY / length * reach};
    if (across({p.X - n.X, p.Y - n.Y}) || across({p.X + n.X, p.Y + n.Y})) return true;
  }
  for (const double r : {reach / 4, reach / 2, reach}) {
    for (int k = 0; k < 32; ++k) {
      const double a = k * std::numbers::pi / 16;
      if (across({p.X + r * std::cos(a), p.Y + r * std::sin(a)})) return true;
    }
  }
  return false;
}

TEST(Coverage, ContoursLieWithinTheirToleranceOfTheTrueOnesOnEverySheet) {
  std::size_t sampled = 0;
  // Every test sheet at 1:100000, and the one with the master on it at
  // 1:25000 and 1:200000.
  std::vector<grid::testing::Geometry> sheets(std::begin(grid::testing::kGeometries),
                                              std::end(grid::testing::kGeometries));
  for (const char* scale : {"25000", "200000"}) {
    grid::testing::Geometry g = grid::testing::kGeometries[4];
    g.entries[4] = scale;
    sheets.push_back(g);
  }
  for (const grid::testing::Geometry& sheet : sheets) {
    for (const bool all : {false, true}) {  // two pairs; three by least squares
      SCOPED_TRACE(testing::Message() << sheet.name << " 1:" << sheet.entries[4]
                                      << (all ? ", three pairs" : ", two pairs"));
      const grid::RunValues v = valuesOf(sheet.entries);
      std::vector<CoveragePair> pairs = {coveragePair(v), kChain[1]};
      if (all) pairs.push_back(kChain[2]);
      const std::vector<double> levels = {2, 3, 5, 10, 20, 50, 200};
      const CoverageMap map = coverageMap(v, pairs, 0.01, levels, all);
      const double mm = double(v.c) * 100, reach = kCoverageToleranceMm * mm;
      // Every level's contour runs into a station, where the field has no
      // limit: within 2 mm of paper of one the tolerance is not held.
      const auto nearStation = [&](GroundPoint p) {
        for (const CoveragePair& pair : pairs) {
          for (const GroundPoint s : {pair.master, pair.slave}) {
            if (std::hypot(p.X - s.X, p.Y - s.Y) < 2 * mm) return true;
          }
        }
        return false;
      };
      ASSERT_FALSE(map.contours.empty());
      for (const CoverageContour& contour : map.contours) {
        for (std::size_t i = 0; i + 1 < contour.points.size(); ++i) {
          const GroundPoint a = contour.points[i], b = contour.points[i + 1];
          for (const double t : {0.0, 0.2, 0.4, 0.5, 0.6, 0.8}) {
            const GroundPoint p{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
            ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
            ASSERT_TRUE(p.X >= v.Xs - 1e-6 && p.X <= v.Xn + 1e-6 && p.Y >= v.Yw - 1e-6 && p.Y <= v.Ye + 1e-6);
            if (nearStation(p)) continue;
            ASSERT_TRUE(nearContour(pairs, p, contour.level, reach))
                << "level " << contour.level << " at " << p.X << ", " << p.Y << " t " << t << " chord "
                << std::hypot(b.X - a.X, b.Y - a.Y) << ": " << drms2(pairs, 0.01, p);
            ++sampled;
          }
        }
      }
      // The hatched areas are where the lines cross at under 15°: checked at
      // points of a 5 mm grid clear of the boundary by a degree.
      for (const auto& ring : map.lowAngle) {
        ASSERT_GE(ring.size(), 4u);
        for (const GroundPoint& p : ring) ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
      }
      for (double X = v.Xs + 2.5 * mm; X < v.Xn; X += 5 * mm) {
        for (double Y = v.Yw + 2.5 * mm; Y < v.Ye; Y += 5 * mm) {
          const std::optional<double> angle = crossingAngle(pairs[0], pairs[1], {X, Y});
          if (!angle || std::abs(*angle - kLowCrossingAngleDeg) < 1) continue;
          bool hatched = false;
          for (const auto& ring : map.lowAngle) hatched = hatched != insideRing(ring, {X, Y});
          ASSERT_EQ(hatched, *angle < kLowCrossingAngleDeg) << X << ", " << Y << ": " << *angle << "°";
        }
      }
    }
  }
  EXPECT_GT(sampled, 10000u);
}

TEST(Coverage, ASheetAcrossABaselineExtensionHasNoContourOnIt) {
  // The first pair's baseline runs on beyond the master across this sheet.
  const grid::RunValues v = valuesOf(grid::testing::kGeometries[3].entries);
  const std::vector<CoveragePair> pairs = {coveragePair(v), kChain[1]};
  const CoverageMap map = coverageMap(v, pairs, 0.01, {5, 10, 50, 100});
  ASSERT_FALSE(map.contours.empty());
  // Where the extension crosses the sheet's middle row.
  const double X = (double(v.Xn) + v.Xs) / 2;
  const double Y = v.Ya + (v.Ya - v.Yb) * (X - v.Xa) / (v.Xa - v.Xb);
  ASSERT_TRUE(Y > v.Yw && Y < v.Ye);
  EXPECT_EQ(drms2(pairs, 0.01, {X, Y}), INFINITY);
  const double mm = double(v.c) * 100;
  for (const CoverageContour& contour : map.contours) {
    for (const GroundPoint& p : contour.points) {
      ASSERT_TRUE(std::isfinite(drms2(pairs, 0.01, p)));
      ASSERT_GT(std::hypot(p.X - X, p.Y - Y), 0.5 * mm);
    }
  }
}

}  // namespace
}  // namespace hg::geometry
