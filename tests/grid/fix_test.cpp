// SPDX-License-Identifier: MIT
#include "grid/fix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hg::grid {
namespace {

double distance(Point p, Single X, Single Y) { return std::hypot(double(p.x) - X, double(p.y) - Y); }

TEST(Fix, RightHandCrossingOfTheWorkedExample) {
  const Baseline b = makeBaseline(5470000, 4280000, 5390000, 4410000);
  const Crossings c = fix(b, 100000, 120000);
  ASSERT_EQ(c.count, 2);
  EXPECT_EQ(c.point[0].x, 5504436.0f);
  EXPECT_EQ(c.point[0].y, 4373883.5f);
  for (const Point& p : c.point) {
    EXPECT_NEAR(distance(p, 5470000, 4280000), 100000, 1);
    EXPECT_NEAR(distance(p, 5390000, 4410000), 120000, 1);
  }
  // Right of the line from B to A: the cross product (B->A) x (B->P) in
  // (east, north) coordinates is negative.
  auto side = [](Point p) {
    const double ae = 4280000.0 - 4410000, an = 5470000.0 - 5390000;
    const double pe = p.y - 4410000.0, pn = p.x - 5390000.0;
    return ae * pn - an * pe;
  };
  EXPECT_LT(side(c.point[0]), 0);
  EXPECT_GT(side(c.point[1]), 0);
}

// With A south of B the direction from B to A is the true one, so both
// crossings lie at the two ranges.
TEST(Fix, StationASouthOfB) {
  const Baseline b = makeBaseline(5390000, 4280000, 5470000, 4410000);
  const Crossings c = fix(b, 100000, 120000);
  ASSERT_EQ(c.count, 2);
  for (const Point& p : c.point) {
    EXPECT_NEAR(distance(p, 5390000, 4280000), 100000, 1);
    EXPECT_NEAR(distance(p, 5470000, 4410000), 120000, 1);
  }
}

TEST(Fix, DirectionFromBToAInEveryQuadrant) {
  struct Case {
    Single X1, Y1;
    Single Tba;
  };
  const Case cases[] = {{100, 0, 0},     {0, -100, 90},     {-100, 0, 180},    {0, 100, -90},
                        {100, -100, 45}, {-100, -100, 135}, {-100, 100, -135}, {100, 100, -45}};
  for (const auto& c : cases) {
    const Baseline b = makeBaseline(c.X1, c.Y1, 0, 0);
    EXPECT_NEAR(b.Tba, c.Tba, 1e-5) << c.X1 << "," << c.Y1;
  }
}

// Where the arcsine is well conditioned its direction is kept to the bit: the
// default stations' direction is the one the published runs were made with.
TEST(Fix, DirectionOfTheDefaultStationsAsPublished) {
  EXPECT_EQ(makeBaseline(5470000, 4280000, 5390000, 4410000).Tba, 0x1.d323d6p+5f);  // 58.392498
  EXPECT_EQ(makeBaseline(1000, 0, 0, 8000).Tba, 82.8749771f);                       // the last arcsine direction
}

// Baselines within 7 degrees of east-west take their direction from the
// arctangent: it is the true direction rounded once to Single (the arcsine
// put it up to the whole angle from east-west off).
TEST(Fix, DirectionOfNearEastWestBaselines) {
  struct Case {
    Single X1, Y1, X2, Y2;
  };
  const Case cases[] = {
      {5470000, 4280000, 5470200, 5019232},
      {5400000, 4200000, 5400100, 4900000},
      {5470000, 4280000, 5390000, -4410000},
      {0, 0, 1000, 8001},
      {0, 0, -1000, -8001},
      {0, 0, 1, 1e6f},
      {0, 0, -1, -1e6f},
      {3, -2e7f, 0, 2e7f},
      {0, 0, 0.5f, -1e7f},
      {-1e-3f, 1e9f, 0, -1e9f},
  };
  for (const auto& c : cases) {
    const Single Tba = makeBaseline(c.X1, c.Y1, c.X2, c.Y2).Tba;
    const long double truth = std::atan2(static_cast<long double>(c.Y2) - c.Y1,
                                         static_cast<long double>(c.X1) - c.X2) *
                              57.295779513082320877L;
    const long double halfUnit = (std::nextafter(std::abs(Tba), 1e9f) - std::abs(Tba)) / 2.0L;
    EXPECT_LE(std::abs(Tba - truth), halfUnit * (1 + 1e-9L)) << c.X2 << ", " << c.Y2;
  }
}

TEST(Fix, NoCrossingIsNoPoint) {
  const Baseline b = makeBaseline(5470000, 4280000, 5390000, 4410000);
  EXPECT_EQ(fix(b, 10000, 10000).count, 0);                 // circles apart
  EXPECT_EQ(fix(b, 400000, 10000).count, 0);                // one inside the other
  EXPECT_EQ(fix(b, 100000, 0).count, 0);                    // range from B zero
  EXPECT_EQ(fix(b, 100000, -120000).count, 0);              // negative range
  EXPECT_EQ(fix(makeBaseline(1, 2, 1, 2), 5, 5).count, 0);  // stations coincide
}

TEST(Fix, TouchingCirclesGiveOnePoint) {
  const Baseline b = makeBaseline(1000, 0, 0, 0);
  const Crossings c = fix(b, 400, 600);  // on the baseline: angle at B exactly 0
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.point[0].x, 600);
  EXPECT_EQ(c.point[0].y, 0);
}

TEST(Fix, LevelStationsWithAShortRoundedBaseline) {
  // |Y2 - Y1| is not a Single and D rounds below it: still a direction of 90.
  const Baseline b = makeBaseline(0, -3.25f, 0, 16777215.0f);
  EXPECT_EQ(b.Tba, 90);
}

TEST(Fix, CrossingBeyondSingleRangeOverflows) {
  const Baseline b = makeBaseline(3.35e38f, 0, 3.35e38f, 1e37f);
  EXPECT_THROW(fix(b, 1e37f, 1e37f), numeric::FloatFault);
}

}  // namespace
}  // namespace hg::grid
