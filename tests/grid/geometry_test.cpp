// Whatever the sheet's place relative to the stations, every listed point lies
// on the sheet and on its line, and every drawn line that crosses the sheet
// for more than 10 cm of paper gets points.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "grid/calculation.h"
#include "grid/fake_window.h"
#include "grid/geometry_check.h"

namespace hg::grid {
namespace {

using testing::FakeWindow;
using testing::Recorder;

struct Geometry {
  const char* name;
  std::array<std::string, 10> entries;
};

// Sheets of 70 x 100 km at 1:100000 around the default stations
// A (5470000, 4280000) and B (5390000, 4410000) or their mirror image.
const Geometry kGeometries[] = {
    {"defaults", testing::kDefaultEntries},
    {"A south of B",
     {"5600000", "5530000", "4300000", "4400000", "100000", "5390000", "4280000", "5470000",
      "4410000", "0.18"}},
    {"sheet left of the line from B to A",
     {"5370000", "5300000", "4200000", "4300000", "100000", "5470000", "4280000", "5390000",
      "4410000", "0.18"}},
    {"sheet straddling the line from B to A beyond A",
     {"5550000", "5480000", "4170000", "4270000", "100000", "5470000", "4280000", "5390000",
      "4410000", "0.18"}},
    {"A on the sheet",
     {"5510000", "5440000", "4250000", "4350000", "100000", "5470000", "4280000", "5390000",
      "4410000", "0.18"}},
    {"A facing the middle of the south edge",
     {"5600000", "5530000", "4230000", "4330000", "100000", "5470000", "4280000", "5390000",
      "4410000", "0.18"}},
};

void PrintTo(const Geometry& g, std::ostream* os) { *os << g.name; }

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

INSTANTIATE_TEST_SUITE_P(Sheets, EveryGeometry, ::testing::ValuesIn(kGeometries),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return n;
                         });

}  // namespace
}  // namespace hg::grid
