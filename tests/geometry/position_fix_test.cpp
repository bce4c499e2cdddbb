// SPDX-License-Identifier: MIT
// The navigator's fix: points on the sheet come back from their own readings.
#include "geometry/position_fix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "grid/fake_window.h"

namespace hg::geometry {
namespace {

using grid::testing::valuesOf;

TEST(PositionFix, PointsOnTheSheetComeBackFromTheirReadings) {
  auto second = grid::testing::kDefaultEntries;
  second[7] = "5640000";  // another slave north-east of the sheet
  second[8] = "4450000";
  const grid::RunValues one = valuesOf(grid::testing::kDefaultEntries), two = valuesOf(second);
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> north(one.Xs, one.Xn), east(one.Yw, one.Ye);
  for (int i = 0; i < 50; ++i) {
    const GroundPoint p{north(rng), east(rng)};
    const auto crossings = positionFix(one, readingAt(one, p), two, readingAt(two, p));
    ASSERT_FALSE(crossings.empty());
    double nearest = 1e300;
    for (const GroundPoint& c : crossings) nearest = std::min(nearest, std::hypot(c.X - p.X, c.Y - p.Y));
    EXPECT_LT(nearest, 0.01) << p.X << ", " << p.Y;
  }
  // Lines far beyond the baseline's reach do not cross.
  EXPECT_TRUE(positionFix(one, 1e6, two, 500).empty());
}

}  // namespace
}  // namespace hg::geometry
