// SPDX-License-Identifier: MIT
// The lattice cut to a sheet's frame: courses end where they cross the ring,
// even where a line leaves and re-enters the frame within one step.
#include <gtest/gtest.h>

#include "geometry/sheet_outline.h"

namespace hg::geometry {
namespace {

SheetOutline ring(std::vector<GroundPoint> points) {
  SheetOutline outline;
  points.push_back(points.front());
  outline.ring = std::move(points);
  return outline;
}

std::vector<std::vector<GroundPoint>> clipped(const SheetOutline& outline, std::vector<GroundPoint> piece) {
  Lattice lattice;
  lattice.lines.push_back(DrawnLine{7, {}, {std::move(piece)}, {}});
  const Lattice cut = clippedToOutline(lattice, outline);
  EXPECT_EQ(cut.lines.size(), 1u);
  EXPECT_EQ(cut.lines[0].G, 7);
  return cut.lines[0].pieces;
}

void expectPoints(const std::vector<GroundPoint>& got, const std::vector<GroundPoint>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].X, expected[i].X, 1e-9) << i;
    EXPECT_NEAR(got[i].Y, expected[i].Y, 1e-9) << i;
  }
}

TEST(SheetOutline, CoursesEndOnTheFrame) {
  const SheetOutline diamond = ring({{10, 0}, {0, 10}, {-10, 0}, {0, -10}});
  EXPECT_TRUE(insideOutline(diamond, {0, 0}));
  EXPECT_FALSE(insideOutline(diamond, {6, 6}));

  // In through one step, on inside, out through another.
  auto pieces = clipped(diamond, {{-20, 0}, {-5, 0}, {5, 0}, {20, 0}});
  ASSERT_EQ(pieces.size(), 1u);
  expectPoints(pieces[0], {{-10, 0}, {-5, 0}, {5, 0}, {10, 0}});
  // In and out within one step.
  pieces = clipped(diamond, {{1, -20}, {1, 20}});
  ASSERT_EQ(pieces.size(), 1u);
  expectPoints(pieces[0], {{1, -9}, {1, 9}});
  // Wholly outside.
  EXPECT_TRUE(clipped(diamond, {{20, 20}, {30, 30}}).empty());

  // A frame with a notch: out and back in within one step makes two pieces.
  const SheetOutline notched = ring({{0, 0}, {0, 10}, {10, 10}, {10, 6}, {4, 5}, {10, 4}, {10, 0}});
  pieces = clipped(notched, {{8, -5}, {8, 15}});
  ASSERT_EQ(pieces.size(), 2u);
  expectPoints(pieces[0], {{8, 0}, {8, 4 + 1.0 / 3}});
  expectPoints(pieces[1], {{8, 5 + 2.0 / 3}, {8, 10}});
}

}  // namespace
}  // namespace hg::geometry
