// SPDX-License-Identifier: MIT
// The sheet as a value: the run's edges and scale, what lies on it, its sizes
// on paper.
#include "geometry/sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "grid/calculation.h"
#include "grid/fake_window.h"

namespace hg::geometry {
namespace {

using grid::testing::valuesOf;

// The sheet is the run's, in single precision, not the texts typed: an edge
// between two singles and a scale whose c is no decimal fraction.
TEST(Sheet, IsTheRunsSingleValuesNotTheTexts) {
  auto entries = grid::testing::kDefaultEntries;
  entries[0] = "5600000.3";  // singles lie 0.5 m apart here
  entries[4] = "33333";
  const Sheet sheet = sheetOf(valuesOf(entries));
  EXPECT_EQ(sheet.Xn, 5600000.5);
  EXPECT_EQ(sheet.c, double(grid::Single(0.33333)));
  EXPECT_NE(sheet.c, 0.33333);
  // 100 km at c km per cm: the paper's width follows the single c.
  EXPECT_EQ(sheet.widthCm(), 100000 / 1000 / double(grid::Single(0.33333)));
  EXPECT_NE(sheet.widthCm(), 100 / 0.33333);
}

TEST(Sheet, SizesOnPaperFollowTheScale) {
  auto entries = grid::testing::kDefaultEntries;
  entries[4] = "25000";
  const Sheet sheet = sheetOf(valuesOf(entries));
  EXPECT_EQ(sheet.metresPerMm(), 25);
  EXPECT_EQ(sheet.widthCm(), 400);
  EXPECT_EQ(sheet.heightMm(), 2800);
}

TEST(Sheet, ContainsItsEdgesAndWhatLiesWithinTheMargin) {
  const Sheet sheet{5600000, 5530000, 4300000, 4400000};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    GroundPoint p;
    double margin;
    bool on;
  } cases
      [] =
          {
              {{5530000, 4300000}, 0, true},  // south-west corner
              {{5600000, 4400000}, 0, true},  // north-east corner
              {{5565000, 4350000}, 0, true},
              {{5600000.001, 4350000}, 0, false},  // a millimetre north
              {{5600000.001, 4350000}, 0.002, true},
              {{5565000, 4299999.99}, 0, false},  // a centimetre west
              {{5565000, 4299999.99}, 0.001, false},
              {{5530000, 4350000}, -1, false},  // a negative margin keeps off the edges
              {{5530001, 4350000}, -1, true},
              {{nan, 4350000}, 0, false},
              {{5565000, nan}, 1e9, false},
          };
  for (const auto& c : cases) {
    EXPECT_EQ(sheet.contains(c.p, c.margin), c.on) << c.p.X << ", " << c.p.Y << " margin " << c.margin;
  }
}

}  // namespace
}  // namespace hg::geometry
