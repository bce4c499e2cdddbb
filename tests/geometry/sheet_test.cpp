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

grid::RunValues valuesOf(const std::array<std::string, 10>& entries) {
  return grid::deriveRunValues(grid::EntryTexts(entries));
}

TEST(Sheet, HoldsTheRunsEdgesAndScale) {
  const grid::RunValues v = valuesOf(grid::testing::kDefaultEntries);
  const Sheet sheet = sheetOf(v);
  EXPECT_EQ(sheet.Xn, double(v.Xn));
  EXPECT_EQ(sheet.Xs, double(v.Xs));
  EXPECT_EQ(sheet.Yw, double(v.Yw));
  EXPECT_EQ(sheet.Ye, double(v.Ye));
  EXPECT_EQ(sheet.c, double(v.c));
  // 100 km by 70 km at 1:100 000.
  EXPECT_EQ(sheet.width(), 100000);
  EXPECT_EQ(sheet.height(), 70000);
  EXPECT_EQ(sheet.metresPerCm(), 1000);
  EXPECT_EQ(sheet.widthCm(), 100);
  EXPECT_EQ(sheet.heightCm(), 70);
  EXPECT_EQ(sheet.widthMm(), 1000);
  EXPECT_EQ(sheet.heightMm(), 700);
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
