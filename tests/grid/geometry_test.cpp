// SPDX-License-Identifier: MIT
// Whatever the sheet's place relative to the stations, every listed point lies
// on the sheet and on its line, and every drawn line that crosses the sheet
// for more than 10 cm of paper gets points.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "grid/calculation.h"
#include "grid/fake_window.h"
#include "grid/test_sheets.h"
#include "grid/geometry_check.h"
#include "geometry/lattice.h"

namespace hg::grid {
namespace {

using geometry::DrawnLine;
using geometry::GroundPoint;
using geometry::Lattice;
using testing::FakeWindow;
using testing::Recorder;

using testing::Geometry;
using testing::kGeometries;

class EveryGeometry : public ::testing::TestWithParam<Geometry> {};

TEST_P(EveryGeometry, PointsOnSheetAndLineAndNoCrossingLineMissed) {
  FakeWindow w;
  w.entries = GetParam().entries;
  Recorder r;
  GridCalculation().run(w, &r);
  ASSERT_TRUE(r.swept);
  const RunValues& v = r.values;
  ASSERT_FALSE(r.points.empty());

  std::map<Single, int> pointsPerLine;
  for (const auto& p : r.points) {
    EXPECT_TRUE(testing::onSheetAndLine(v, p.line, p.north, p.east, 2, false))
        << "line " << p.line << " at " << p.north << ", " << p.east;
    ++pointsPerLine[p.line];
  }
  const double tenCm = 10 * double(v.c) * 1000;  // metres on the ground
  int drawn = 0;
  for (Single G = v.Gmin; G < v.Gmax; G = G + v.dG) {
    const double length = testing::lengthOnSheet(v, G);
    if (length > tenCm) {
      ++drawn;
      EXPECT_GT(pointsPerLine[G], 0) << "line " << G << " crosses " << length << " m";
    }
  }
  EXPECT_GT(drawn, 3);
}

// Each drawn line's course: its pieces start and end on the sheet's edges (or
// at the end of its possible range, a corner), every vertex is on the sheet and
// on the line, and a line that crosses the sheet has a course.
void expectCoursesEdgeToEdge(const Lattice& lattice) {
  const RunValues& v = lattice.values;
  const double cm = 0.01;
  auto onEdge = [&](GroundPoint p) {
    return std::abs(p.X - v.Xs) < cm || std::abs(p.X - v.Xn) < cm || std::abs(p.Y - v.Yw) < cm ||
           std::abs(p.Y - v.Ye) < cm;
  };
  for (const DrawnLine& line : lattice.lines) {
    const double delta = (double(line.G) * v.W - v.Dab) * 1000;
    if (testing::lengthOnSheet(v, line.G) > 10 * double(v.c) * 1000) {
      EXPECT_FALSE(line.pieces.empty()) << "line " << line.G;
    }
    for (const auto& piece : line.pieces) {
      ASSERT_GE(piece.size(), 2u);
      EXPECT_TRUE(onEdge(piece.front())) << "line " << line.G << " starts inside";
      EXPECT_TRUE(onEdge(piece.back())) << "line " << line.G << " ends inside";
      EXPECT_NEAR(rangeDifference(v, piece.front()), delta, cm) << "line " << line.G;
      EXPECT_NEAR(rangeDifference(v, piece.back()), delta, cm) << "line " << line.G;
      for (const GroundPoint& p : piece) {
        EXPECT_TRUE(p.X >= v.Xs - cm && p.X <= v.Xn + cm && p.Y >= v.Yw - cm && p.Y <= v.Ye + cm);
        EXPECT_NEAR(rangeDifference(v, p), delta, 2);  // listed points are Single
      }
    }
  }
}

using testing::latticeOf;

TEST_P(EveryGeometry, CoursesRunFromEdgeToEdge) { expectCoursesEdgeToEdge(latticeOf(GetParam().entries)); }

TEST(Lattice, DefaultRunKeepsEveryLineWithItsListedPoints) {
  const Lattice lattice = latticeOf(testing::kDefaultEntries);
  ASSERT_EQ(lattice.lines.size(), 25u);
  EXPECT_EQ(lattice.lines.front().G, 210);
  EXPECT_EQ(lattice.lines.back().G, 810);
  EXPECT_EQ(lattice.lines[1].listed.size(), 5u);
  EXPECT_EQ(lattice.lines[1].listed.front().northText, "3.833");
  EXPECT_EQ(lattice.lines[1].pieces.size(), 1u);
  // Line 210 passes through the south-west corner only.
  EXPECT_TRUE(lattice.lines.front().listed.empty());
}

// Behind station B the lines wrap round it: both arms cross the sheet.
TEST(Lattice, LineLeavingAndReenteringIsDrawnInPieces) {
  const Lattice lattice = latticeOf(
      {"5380000", "5340000", "4415000", "4460000", "100000", "5470000", "4280000", "5390000", "4410000", "0.18"});
  std::size_t split = 0;
  for (const DrawnLine& line : lattice.lines) split += line.pieces.size() >= 2;
  EXPECT_GT(split, 0u);
  expectCoursesEdgeToEdge(lattice);
}

// Over the baseline between the stations each line crosses at right angles to
// the range circles, so its range from A hardly changes along the sheet: a line
// may cross the sheet between two range steps and get no point. What is listed
// is still on the sheet and on its line.
TEST(SheetOverTheBaseline, ListedPointsAreOnSheetAndLine) {
  FakeWindow w;
  w.entries = {"5470000", "5400000", "4300000", "4400000", "100000",
               "5470000", "4280000", "5390000", "4410000", "0.18"};
  Recorder r;
  GridCalculation().run(w, &r);
  ASSERT_GT(r.points.size(), 20u);
  for (const auto& p : r.points) {
    EXPECT_TRUE(testing::onSheetAndLine(r.values, p.line, p.north, p.east, 2, false)) << p.line;
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, EveryGeometry, ::testing::ValuesIn(kGeometries), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
});

}  // namespace
}  // namespace hg::grid
